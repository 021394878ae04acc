// Test fixture for the outside-program interfaces: a fresh machine root, the library's
// process attach and detach (its DllMain), the interface levels at their start values, and printers on the reference
// models whose model INI (QXDRV2.ini in the driver directory) states the interface level.
// The printers' user-interface driver (qsvlui.dll) is installed, since opening a session
// asks the spooler for the default device mode through it; the fixture keeps it loaded.
// Sessions a test leaves open are closed when it ends.
#pragma once

#include <gtest/gtest.h>

#include <platform/control.h>
#include <platform/windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "api/api_frame.h"
#include "qsvl/context.h"
#include "session/image_cache.h"
#include "dll_main.h"
#include "machine_root.h"
#include "root_files.h"
#include "store/host.h"
#include "test_paths.h"
#include "test_printers.h"

class ApiSessionTest : public MachineRootTest {
protected:
    void SetUp() override {
        StoResetHostState();
        InstallUserInterfaceDriver();
        ASSERT_TRUE(DllMain(nullptr, DLL_PROCESS_ATTACH, nullptr));
        ApiSetLevel(kApiInitialLevel);
        ApiSetPrinterLevel(kApiInitialPrinterLevel);
    }
    void TearDown() override {
        // The detach closes the sessions a test left open and destroys every context.
        DllMain(nullptr, DLL_PROCESS_DETACH, nullptr);
        ApiSetLevel(kApiInitialLevel);
        ApiSetPrinterLevel(kApiInitialPrinterLevel);
        StoResetHostState();
        if (uiDriver_ != nullptr) FreeLibrary(uiDriver_);
        uiDriver_ = nullptr;
    }

    // The user-interface driver in the driver directory and the module map, loaded once for
    // the test so that every session's probe finds it loaded.
    void InstallUserInterfaceDriver() {
        ASSERT_TRUE(PlatRegisterModule(u"qsvlui.dll", BuiltLibrary("qsvlui")));
        ASSERT_TRUE(WriteRootFile(std::u16string(kDriverDirectory) + u"qsvlui.dll", "installed"));
        uiDriver_ = LoadLibraryW(u"qsvlui.dll");
        ASSERT_NE(uiDriver_, nullptr) << PlatLastModuleError();
    }
    HMODULE uiDriver_ = nullptr;

    // Writes the model INI of the driver directory with the interface keys; a negative
    // level leaves the level key out.
    static void WriteModelIni(int level, int func1 = 0) {
        std::string text = "[QSVLAPI]\r\n";
        if (level >= 0) text += "QSVLAPIVer=" + std::to_string(level) + "\r\n";
        text += "QSVLAPIFunc1=" + std::to_string(func1) + "\r\n";
        ASSERT_TRUE(WriteRootFile(std::u16string(kDriverDirectory) + u"QXDRV2.ini", text));
    }

    // Installs a printer on a reference model (file under models/) with the installed
    // options named (printer-data names, see TestPrinter) and closes the handle the
    // installation opened; the name is what outside programs pass in.
    static void InstallReference(const std::string& name, const char* modelFile = "QSVLC4525.PPD",
                                 const std::vector<std::u16string>& options = {}) {
        TestPrinter printer;
        printer.name = U16(name);
        printer.driverName = u"QSVL Reference Driver";
        printer.dataFile = u"C:\\Models\\" + U16(modelFile);
        printer.installedOptions = options;
        const std::string text = ReferenceModelText(modelFile);
        ASSERT_FALSE(text.empty()) << modelFile;
        // The common settings folder that a driver installation makes.
        CreateDirectoryW(u"C:\\_qsvl", nullptr);
        HANDLE h = InstallPrinterWithModel(printer, text);
        ASSERT_NE(h, nullptr) << name;
        ClosePrinter(h);
    }

    // A printer named name on the model with the installed options named, the interface at
    // level 16 and a session on it.
    DWORD OpenSession(const std::string& name, const char* modelFile = "QSVLC4525.PPD", int level = 16,
                      const std::vector<std::u16string>& options = {}) {
        WriteModelIni(level);
        InstallReference(name, modelFile, options);
        const QsvlInitRequest request{0, kApiMaxLevel};
        EXPECT_EQ(QSVLDrvCheckAPIVer(name.c_str()), level > 16 ? 16 : level);
        EXPECT_EQ(QSVLDrvInit(1, &request), 1);
        const DWORD session = QSVLDrvEnable(name.c_str());
        EXPECT_NE(session, 0u);
        return session;
    }
};
