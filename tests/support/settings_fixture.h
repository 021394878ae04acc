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

#include "context.h"
#include "host.h"
#include "machine_root.h"
#include "test_contexts.h"
#include "test_printers.h"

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
        TestPrinter printer;
        printer.name = name;
        printer.server = server;
        printer.dataFile = dataFile;
        printer.attributes = attributes;
        HANDLE h = InstallTestPrinter(printer);
        EXPECT_NE(h, nullptr) << U8(name);
        if (h != nullptr) handles_.push_back(h);
        return h;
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
        SettingsContext* c = CreateTablesContext(printer, kind, flags);
        EXPECT_NE(c, nullptr);
        if (c != nullptr) contexts_.push_back(c);
        return c;
    }

private:
    std::vector<SettingsContext*> contexts_;
    std::vector<HANDLE> handles_;
};
