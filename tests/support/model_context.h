// Test fixture: a printer whose description file is a small model written by the test,
// and a full SettingsContext on it with the compiled image (the model and settings suites).
#pragma once

#include <gtest/gtest.h>

#include <platform/control.h>
#include <platform/windows.h>

#include <string>
#include <vector>

#include "context.h"
#include "host.h"
#include "image_cache.h"
#include "item_access.h"
#include "machine_root.h"
#include "test_contexts.h"
#include "test_printers.h"

class ModelContextTest : public MachineRootTest {
protected:
    void SetUp() override {
        StoResetHostState();
        StoInitLocks();
        MdlFreeImageCache();
    }
    void TearDown() override {
        for (SettingsContext* c : contexts_) CfgReleaseContext(c, kReleaseDestroy);
        for (HANDLE h : handles_) ClosePrinter(h);
        MdlFreeImageCache();
        StoTermLocks();
    }
    // A full context on a printer whose model is the text (FileVersion 7.60 is put first).
    SettingsContext* ContextFor(const std::string& model) {
        const std::u16string n = U16(std::to_string(contexts_.size()));
        TestPrinter printer;
        printer.name = u"P" + n;
        printer.driverName = u"QSVL Test Driver " + printer.name;
        printer.dataFile = u"C:\\Models\\M" + n + u".PPD";
        HANDLE h = InstallPrinterWithModel(printer, "*FileVersion: 7.60\n" + model);
        EXPECT_NE(h, nullptr);
        handles_.push_back(h);
        SettingsContext* ctx = CreateModelContext(h, kKindCapabilities);
        EXPECT_NE(ctx, nullptr);
        if (ctx != nullptr) contexts_.push_back(ctx);
        return ctx;
    }

private:
    std::vector<HANDLE> handles_;
    std::vector<SettingsContext*> contexts_;
};
