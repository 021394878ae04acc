// Test fixture for the outside-program interfaces: a fresh machine root, the library's
// process state, the interface levels at their start values, and printers on the reference
// models whose model INI (QXDRV2.ini in the driver directory) states the interface level.
// Sessions a test leaves open are closed when it ends.
#pragma once

#include <gtest/gtest.h>

#include <platform/control.h>
#include <platform/windows.h>

#include <cstring>
#include <string>

#include "api/api_frame.h"
#include "qsvl/context.h"
#include "session/image_cache.h"
#include "settings_fixture.h"
#include "test_paths.h"
#include "test_printers.h"

class ApiSessionTest : public PrinterContextsTest {
protected:
    void SetUp() override {
        PrinterContextsTest::SetUp();
        ApiSetLevel(kApiInitialLevel);
        ApiSetPrinterLevel(kApiInitialPrinterLevel);
    }
    void TearDown() override {
        ApiCloseAllSessions();
        ApiSetLevel(kApiInitialLevel);
        ApiSetPrinterLevel(kApiInitialPrinterLevel);
        PrinterContextsTest::TearDown();
    }

    // Writes the model INI of the driver directory with the interface keys; a negative
    // level leaves the level key out.
    static void WriteModelIni(int level, int func1 = 0) {
        std::string text = "[QSVLAPI]\r\n";
        if (level >= 0) text += "QSVLAPIVer=" + std::to_string(level) + "\r\n";
        text += "QSVLAPIFunc1=" + std::to_string(func1) + "\r\n";
        ASSERT_TRUE(WriteRootFile(std::u16string(kDriverDirectory) + u"QXDRV2.ini", text));
    }

    // Installs a printer on a reference model (file under models/) and closes the handle
    // the installation opened; the name is what outside programs pass in.
    static void InstallReference(const std::string& name, const char* modelFile = "QSVLC4525.PPD") {
        TestPrinter printer;
        printer.name = U16(name);
        printer.driverName = u"QSVL Reference Driver";
        printer.dataFile = u"C:\\Models\\" + U16(modelFile);
        const std::string text = ReferenceModelText(modelFile);
        ASSERT_FALSE(text.empty()) << modelFile;
        // The common settings folder that a driver installation makes.
        CreateDirectoryW(u"C:\\_qsvl", nullptr);
        HANDLE h = InstallPrinterWithModel(printer, text);
        ASSERT_NE(h, nullptr) << name;
        ClosePrinter(h);
    }

    // A printer named name on the model, the interface at level 16 and a session on it.
    DWORD OpenSession(const std::string& name, const char* modelFile = "QSVLC4525.PPD", int level = 16) {
        WriteModelIni(level);
        InstallReference(name, modelFile);
        BYTE request[8] = {};
        const LONG wanted = kApiMaxLevel;
        std::memcpy(request + 4, &wanted, sizeof wanted);
        EXPECT_EQ(QSVLDrvCheckAPIVer(name.c_str()), level > 16 ? 16 : level);
        EXPECT_EQ(QSVLDrvInit(1, request), 1);
        const DWORD session = QSVLDrvEnable(name.c_str());
        EXPECT_NE(session, 0u);
        return session;
    }
};
