// Test fixture for the settings library: a fresh machine root with the library's locks,
// printers added to the root's spooler, and tables-only contexts that carry a device-mode
// buffer of their own (so settings can be read and written without a printer model).
// Everything a test makes through it is released when the test ends.
#pragma once

#include <gtest/gtest.h>

#include <platform/control.h>
#include <platform/windows.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "qsvl/context.h"
#include "store/host.h"
#include "session/image_cache.h"
#include "machine_root.h"
#include "root_files.h"
#include "test_contexts.h"
#include "test_paths.h"
#include "test_printers.h"

// Fixture base: a fresh machine root with the settings library's locks and an empty image
// cache. The printers and contexts a test hands to Keep are closed and released when it ends.
class PrinterContextsTest : public MachineRootTest {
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
        StoResetHostState();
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

// Printers with the test driver and tables-only contexts.
class SettingsTest : public PrinterContextsTest {
protected:
    // Adds a printer with the test driver (a model file that does not exist unless the
    // test writes it) and opens it.
    HANDLE AddPrinter(const std::u16string& name, const std::u16string& server = u"",
                      const std::u16string& dataFile = u"QSVLTEST.PPD", DWORD attributes = 0) {
        TestPrinter printer;
        printer.name = name;
        printer.server = server;
        printer.dataFile = dataFile;
        printer.attributes = attributes;
        HANDLE h = KeepNewPrinter(InstallTestPrinter(printer));
        EXPECT_NE(h, nullptr) << U8(name);
        return h;
    }
    HANDLE OpenTestPrinter(const std::u16string& name) {
        HANDLE h = nullptr;
        EXPECT_TRUE(OpenPrinterW(const_cast<LPWSTR>(name.c_str()), &h, nullptr));
        return Keep(h);
    }
    // Installs printer NAME with the colour reference model, its description file written
    // as DATAFILE in the driver folder, and opens it.
    HANDLE AddReferencePrinter(const std::u16string& name, const std::u16string& dataFile) {
        std::ifstream in(SourcePath("models/QSVLC4525.PPD"), std::ios::binary);
        EXPECT_TRUE(in.good());
        const std::string model((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_TRUE(WriteRootFile(u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\" + dataFile, model));
        PlatPrinterSpec spec;
        spec.name = name;
        spec.driver.name = u"QSVL C4525";
        spec.driver.driverPath = u"qsvlgr.dll";
        spec.driver.dataFile = dataFile;
        spec.driver.configFile = u"qsvlui.dll";
        EXPECT_TRUE(PlatAddPrinter(spec));
        return OpenTestPrinter(name);
    }
    // A tables-only context with a zero-filled device-mode buffer of its own; released
    // with the test.
    SettingsContext* TablesContext(HANDLE printer = nullptr, LONG kind = 0, WORD flags = 4) {
        SettingsContext* c = Keep(CreateTablesContext(printer, kind, flags));
        EXPECT_NE(c, nullptr);
        return c;
    }
};
