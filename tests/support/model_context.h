// Test fixtures on printers with models, for the model and settings suites.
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

// Fixture base for tests on printers with models: the settings library's locks and an empty
// image cache in a fresh machine root. The printers and contexts a test hands to Keep are
// closed and released when it ends.
class ModelPrinterTest : public MachineRootTest {
protected:
    void SetUp() override {
        StoResetHostState();
        StoInitLocks();
        MdlFreeImageCache();
    }
    void TearDown() override {
        for (SettingsContext* c : contexts_) CfgReleaseContext(c, kReleaseDestroy);
        contexts_.clear();
        CfgExpireContexts(TRUE);
        for (HANDLE h : handles_) ClosePrinter(h);
        handles_.clear();
        MdlFreeImageCache();
        StoTermLocks();
    }
    SettingsContext* Keep(SettingsContext* ctx) {
        if (ctx != nullptr) contexts_.push_back(ctx);
        return ctx;
    }
    HANDLE Keep(HANDLE printer) {
        if (printer != nullptr) handles_.push_back(printer);
        return printer;
    }
    // How many printers the test has installed through the fixture, for unique names.
    size_t PrinterCount() const { return printers_; }
    HANDLE KeepNewPrinter(HANDLE printer) {
        ++printers_;
        return Keep(printer);
    }

private:
    std::vector<HANDLE> handles_;
    std::vector<SettingsContext*> contexts_;
    size_t printers_ = 0;
};

// A printer whose description file is a small model written by the test, and a full
// capabilities context on it.
class ModelContextTest : public ModelPrinterTest {
protected:
    // A full context on a printer whose model is the text (FileVersion 7.60 is put first).
    SettingsContext* ContextFor(const std::string& model) {
        const std::u16string n = U16(std::to_string(PrinterCount()));
        TestPrinter printer;
        printer.name = u"P" + n;
        printer.driverName = u"QSVL Test Driver " + printer.name;
        printer.dataFile = u"C:\\Models\\M" + n + u".PPD";
        HANDLE h = KeepNewPrinter(InstallPrinterWithModel(printer, "*FileVersion: 7.60\n" + model));
        EXPECT_NE(h, nullptr);
        SettingsContext* ctx = Keep(CreateModelContext(h, kKindCapabilities));
        EXPECT_NE(ctx, nullptr);
        return ctx;
    }
};
