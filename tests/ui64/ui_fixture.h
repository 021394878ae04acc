// Fixtures of the user-interface driver's tests: printers with a small model whose string
// module is the test module QXUITUS.DLL (the product's strings plus message formats and long
// texts of the tests), and helpers for their printer data.
#pragma once

#include <gtest/gtest.h>

#include <platform/control.h>
#include <platform/user_control.h>
#include <platform/windows.h>

#include <optional>
#include <string>
#include <vector>

#include "qsvl/process_attach.h"
#include "stand_in_script.h"
#include "store/host.h"
#include "root_files.h"
#include "settings_fixture.h"
#include "test_paths.h"
#include "test_printers.h"

// The driver's registry value "_QSVLDirectory" (the configured shared settings folder).
inline void SetDriverFolderRegValue(const std::u16string& text) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\MELVO\\QsvlDrv", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExW(key, u"_QSVLDirectory", 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                   static_cast<DWORD>((text.size() + 1) * sizeof(WCHAR)));
    RegCloseKey(key);
}

class UiPrinterTest : public PrinterContextsTest {
protected:
    void SetUp() override {
        PrinterContextsTest::SetUp();
        // Every test starts with no windows and no message-box answers left by an earlier one.
        PlatResetWindowSystem();
        ASSERT_TRUE(WriteRootFile(std::u16string(kDriverDirectory) + u"QXUITUS.DLL", "test string module\n"));
        ASSERT_TRUE(PlatRegisterModule(u"QXUITUS.DLL", BuiltLibrary("qxuitus")));
    }

    // A printer (a connection when a server is named) with a small model whose string module
    // is QXUITUS.DLL.
    HANDLE NewPrinter(const std::u16string& server = u"") {
        const std::u16string n = U16(std::to_string(PrinterCount()));
        TestPrinter printer;
        printer.name = u"UI Printer " + n;
        printer.driverName = u"QSVL Test Driver " + n;
        printer.dataFile = u"C:\\Models\\UI" + n + u".PPD";
        printer.server = server;
        HANDLE h = KeepNewPrinter(InstallPrinterWithModel(
            printer, "*FileVersion: 7.60\n*UIResDLLName: \"QXUITUS.DLL\"\n*OpenUI *QXD_IDC_PRESET_EDIT_COPIES: Numeric\n"
                     "*NumericValue: \"1 1 1 999\"\n*CloseUI\n"));
        EXPECT_NE(h, nullptr);
        return h;
    }

    static void SetText(HANDLE printer, const char16_t* name, const std::u16string& value) {
        ASSERT_EQ(SetPrinterDataW(printer, const_cast<LPWSTR>(name), REG_SZ,
                                  reinterpret_cast<BYTE*>(const_cast<char16_t*>(value.c_str())),
                                  static_cast<DWORD>((value.size() + 1) * sizeof(char16_t))),
                  static_cast<DWORD>(ERROR_SUCCESS));
    }
    // A printer-data value of at most 16 bytes as stored; none when it cannot be read.
    static std::optional<std::vector<BYTE>> PrinterDataBytes(HANDLE printer, const char16_t* name) {
        BYTE buffer[16] = {};
        DWORD type = 0, needed = 0;
        if (GetPrinterDataW(printer, const_cast<LPWSTR>(name), &type, buffer, sizeof buffer, &needed) !=
            ERROR_SUCCESS)
            return std::nullopt;
        return std::vector<BYTE>(buffer, buffer + needed);
    }
    static void SetDword(HANDLE printer, const char16_t* name, DWORD value) {
        ASSERT_EQ(SetPrinterDataW(printer, const_cast<LPWSTR>(name), REG_DWORD, reinterpret_cast<BYTE*>(&value),
                                  sizeof value),
                  static_cast<DWORD>(ERROR_SUCCESS));
    }
    // One key of an INI file written through the profile functions, and read back ("<none>"
    // when the key is missing).
    static void WriteIniKey(const std::u16string& file, const std::u16string& section, const std::u16string& key,
                            const std::u16string& value) {
        ASSERT_TRUE(WritePrivateProfileStringW(section.c_str(), key.c_str(), value.c_str(), file.c_str()));
    }
    static std::u16string ReadIniKey(const std::u16string& file, const std::u16string& section,
                                     const std::u16string& key) {
        WCHAR value[1100] = {};
        GetPrivateProfileStringW(section.c_str(), key.c_str(), u"<none>", value, 1100, file.c_str());
        return value;
    }
};

// Terminal-server mode as the maker's query library in the driver folder reports it (a
// server system asks it).
inline void UseTerminalServer(bool on) {
    PlatSetTerminalServer(on);
    ASSERT_TRUE(PlatRegisterModule(u"QXTSE.dll", BuiltLibrary("qxtse")));
    ASSERT_TRUE(WriteRootFile(std::u16string(kDriverDirectory) + u"QXTSE.dll", "stand-in"));
    ScriptStandInDword(u"SOFTWARE\\QSVL Stand-ins\\QXTSE", u"IsTSE", on ? 1 : 0);
    StoResetHostState();
}


// A local time of the controlled clock, and the clock set to one.
inline SYSTEMTIME ClockTime(WORD year, WORD month, WORD day, WORD hour, WORD minute, WORD second) {
    SYSTEMTIME t{};
    t.wYear = year;
    t.wMonth = month;
    t.wDay = day;
    t.wHour = hour;
    t.wMinute = minute;
    t.wSecond = second;
    return t;
}
inline void SetLocalClock(WORD year, WORD month, WORD day, WORD hour, WORD minute, WORD second) {
    PlatSetLocalTime(ClockTime(year, month, day, hour, minute, second));
}
