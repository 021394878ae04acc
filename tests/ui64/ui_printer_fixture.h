// Test fixture of the user-interface driver's entries: a fresh machine root, the driver's
// DllMain around each test, and printers on the reference models (local, connection,
// batch-installed) with the job-control stand-in in the driver directory.
#pragma once

#include <gtest/gtest.h>

#include <platform/control.h>
#include <platform/windows.h>

#include <string>
#include <vector>

#include "entry/ui_context.h"
#include "entry/ui_entries.h"
#include "machine_root.h"
#include "qsvl/context.h"
#include "qsvl/session.h"
#include "root_files.h"
#include "setup/setup.h"
#include "store/host.h"
#include "store/job_control.h"
#include "test_paths.h"
#include "test_printers.h"

class UiEntryPrinterTest : public MachineRootTest {
protected:
    void SetUp() override {
        StoResetHostState();
        ASSERT_TRUE(DllMain(nullptr, DLL_PROCESS_ATTACH, nullptr));
        CreateDirectoryW(u"C:\\_qsvl", nullptr);
    }
    void TearDown() override {
        DllMain(nullptr, DLL_PROCESS_DETACH, nullptr);
        StoResetHostState();
    }

    // Installs a printer on a reference model; server names a print server for a connection.
    // A driver has one model file: printers of two models need two drivers, or the second
    // installation gives the first printer the second model. The first reference model's
    // driver keeps the plain name the tests' model INIs use.
    static std::u16string ReferenceDriverName(const char* model) {
        const std::string file = model;
        if (file == "QSVLC4525.PPD") return u"QSVL Reference Driver";
        return u"QSVL Reference Driver " + U16(file.substr(0, file.rfind('.')));
    }

    static void Install(const std::u16string& name, const char* model = "QSVLC4525.PPD",
                        const std::u16string& server = u"", std::vector<BYTE> devMode = {}) {
        InstallWithText(name, model, ReferenceModelText(model), server, std::move(devMode));
    }
    // The same with the model file's text given (a reference model with entries added).
    static void InstallWithText(const std::u16string& name, const char* model, const std::string& text,
                                const std::u16string& server = u"", std::vector<BYTE> devMode = {}) {
        TestPrinter printer;
        printer.name = name;
        printer.driverName = ReferenceDriverName(model);
        printer.dataFile = u"C:\\Models\\" + U16(model);
        printer.server = server;
        printer.devMode = std::move(devMode);
        HANDLE h = InstallPrinterWithModel(printer, text);
        ASSERT_NE(h, nullptr);
        ClosePrinter(h);
    }

    static HANDLE Open(const std::u16string& name) {
        HANDLE h = nullptr;
        std::u16string n = name;
        EXPECT_TRUE(OpenPrinterW(n.data(), &h, nullptr));
        return h;
    }

    // The printer's device mode as its own context builds it (1236 bytes).
    static std::vector<BYTE> ContextDevmode(const std::u16string& name) {
        HANDLE h = Open(name);
        SettingsContext* ctx = CfgCreateContextEx(h, h, nullptr, 0, 0, 0, nullptr);
        std::vector<BYTE> dm;
        if (ctx != nullptr && ctx->devmode != nullptr) dm.assign(ctx->devmode, ctx->devmode + kDevmodeSize);
        if (ctx != nullptr) CfgReleaseContext(ctx, kReleaseDestroy);
        ClosePrinter(h);
        return dm;
    }

    static void SetPrinterDword(const std::u16string& printer, const std::u16string& value, DWORD data) {
        HANDLE h = Open(printer);
        ASSERT_EQ(SetPrinterDataW(h, const_cast<LPWSTR>(value.c_str()), REG_DWORD, reinterpret_cast<BYTE*>(&data),
                                  sizeof data),
                  static_cast<DWORD>(ERROR_SUCCESS));
        ClosePrinter(h);
    }

    static void SetPrinterByte(const std::u16string& printer, const std::u16string& value, BYTE data) {
        HANDLE h = Open(printer);
        ASSERT_EQ(SetPrinterDataW(h, const_cast<LPWSTR>(value.c_str()), REG_BINARY, &data, 1),
                  static_cast<DWORD>(ERROR_SUCCESS));
        ClosePrinter(h);
    }

    // A printer-data value's bytes, or none when the printer does not hold it.
    static std::vector<BYTE> PrinterValue(const std::u16string& printer, const char16_t* value) {
        HANDLE h = Open(printer);
        DWORD type = 0, needed = 0;
        std::vector<BYTE> data(1024);
        const DWORD status = GetPrinterDataW(h, const_cast<LPWSTR>(value), &type, data.data(),
                                             static_cast<DWORD>(data.size()), &needed);
        ClosePrinter(h);
        if (status != ERROR_SUCCESS) return {};
        data.resize(needed);
        return data;
    }
    // The path of the printer's settings INI in its shared settings folder.
    static std::u16string SettingsIniPath(const std::u16string& printer) {
        HANDLE h = Open(printer);
        WCHAR ini[MAX_PATH] = {};
        EXPECT_TRUE(UiGetDriverIniPath(ini, 0, 0, h));
        ClosePrinter(h);
        return ini;
    }
    static BOOL RunSetup(const std::u16string& printer, BYTE* out, DWORD type) {
        HANDLE h = Open(printer);
        const BOOL ran = UiRunSetup(h, out, type);
        ClosePrinter(h);
        return ran;
    }

    // The job-control stand-in as the driver directory holds it.
    static void InstallJobControl() {
        ASSERT_TRUE(PlatRegisterModule(kJcComponentFile, BuiltLibrary("qxjc64")));
        ASSERT_TRUE(WriteRootFile(std::u16string(kDriverDirectory) + kJcComponentFile, "stand-in"));
    }
};
