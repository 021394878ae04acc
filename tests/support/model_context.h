// Test fixture: a printer whose description file is a small model written by the test,
// and a full SettingsContext on it with the compiled image.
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
        const std::u16string path = u"C:\\Models\\M" + U16(std::to_string(contexts_.size())) + u".PPD";
        EXPECT_TRUE(WriteRootFile(path, "*FileVersion: 7.60\n" + model));
        PlatPrinterSpec spec;
        spec.name = u"P" + U16(std::to_string(contexts_.size()));
        spec.driver.name = u"QSVL Test Driver " + spec.name;
        spec.driver.driverPath = u"qsvlgr.dll";
        spec.driver.dataFile = path;
        spec.driver.configFile = u"qsvlui.dll";
        EXPECT_TRUE(PlatAddPrinter(spec));
        HANDLE h = nullptr;
        EXPECT_TRUE(OpenPrinterW(const_cast<LPWSTR>(spec.name.c_str()), &h, nullptr));
        handles_.push_back(h);
        SettingsContext* ctx = CfgCreateContextEx(h, h, nullptr, 0, kKindCapabilities, 0, nullptr);
        EXPECT_NE(ctx, nullptr);
        if (ctx == nullptr) return nullptr;
        contexts_.push_back(ctx);
        // Until device modes are built at creation, the context gets a zero-filled buffer.
        if (ctx->devmode == nullptr) ctx->devmode = static_cast<BYTE*>(CfgAlloc(kDevmodeBufferSize));
        return ctx;
    }

private:
    std::vector<HANDLE> handles_;
    std::vector<SettingsContext*> contexts_;
};
