// Test fixture for the settings library: a fresh machine root with the library's locks,
// printers added to the root's spooler, and tables-only contexts that carry a device-mode
// buffer of their own (so settings can be read and written without a printer model).
// Everything a test makes through it is released when the test ends.
#pragma once

#include <gtest/gtest.h>

#include <platform/control.h>
#include <platform/windows.h>

#include <string>
#include <vector>

#include "qsvl/context.h"
#include "settings/cfg_alloc.h"
#include "store/host.h"
#include "machine_root.h"

class SettingsTest : public MachineRootTest {
protected:
    void SetUp() override {
        MachineRootTest::SetUp();
        StoResetHostState();
        StoInitLocks();
    }
    void TearDown() override {
        for (SettingsContext* c : contexts_) CfgReleaseContext(c, kReleaseDestroy);
        contexts_.clear();
        CfgExpireContexts(TRUE);
        for (HANDLE h : handles_) ClosePrinter(h);
        handles_.clear();
        StoTermLocks();
        StoResetHostState();
        MachineRootTest::TearDown();
    }
    // Adds a printer with the test driver (a model file that does not exist unless the
    // test writes it) and opens it.
    HANDLE AddPrinter(const std::u16string& name, const std::u16string& server = u"",
                      const std::u16string& dataFile = u"QSVLTEST.PPD", DWORD attributes = 0) {
        PlatPrinterSpec spec;
        spec.name = name;
        spec.serverName = server;
        spec.attributes = attributes;
        spec.driver.name = u"QSVL Test Driver";
        spec.driver.driverPath = u"qsvlgr.dll";
        spec.driver.dataFile = dataFile;
        spec.driver.configFile = u"qsvlui.dll";
        EXPECT_TRUE(PlatAddPrinter(spec));
        return OpenTestPrinter(name);
    }
    HANDLE OpenTestPrinter(const std::u16string& name) {
        HANDLE h = nullptr;
        EXPECT_TRUE(OpenPrinterW(const_cast<LPWSTR>(name.c_str()), &h, nullptr));
        if (h != nullptr) handles_.push_back(h);
        return h;
    }
    // A tables-only context with a zero-filled device-mode buffer of its own; released
    // with the test.
    SettingsContext* TablesContext(HANDLE printer = nullptr, LONG kind = 0, WORD flags = 4) {
        SettingsContext* c = CfgCreateContextEx(printer, printer, nullptr, flags, kind, 0, nullptr);
        EXPECT_NE(c, nullptr);
        if (c == nullptr) return nullptr;
        c->devmode = static_cast<BYTE*>(CfgAlloc(kDevmodeBufferSize));
        contexts_.push_back(c);
        return c;
    }

private:
    std::vector<SettingsContext*> contexts_;
    std::vector<HANDLE> handles_;
};
