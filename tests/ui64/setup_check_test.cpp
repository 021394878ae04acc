// The set-up check at the entries, the user's set-up kind and the set-up record.
#include <gtest/gtest.h>

#include <platform/control.h>
#include <platform/gdi.h>
#include <platform/ini.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "entry/ui_context.h"
#include "entry/ui_entries.h"
#include "qsvl/session.h"
#include "setup/setup.h"
#include "stand_in_script.h"
#include "store/host.h"
#include "ui_fixture.h"

namespace {

class SetupCheckTest : public UiPrinterTest {
protected:
    // The maker's terminal-server query library in the driver folder says so (a server
    // system asks it).
    void TerminalServer(bool on) {
        PlatSetTerminalServer(on);
        ASSERT_TRUE(PlatRegisterModule(u"QXTSE.dll", BuiltLibrary("qxtse")));
        ASSERT_TRUE(WriteRootFile(std::u16string(kDriverDirectory) + u"QXTSE.dll", "stand-in"));
        ScriptStandInDword(u"SOFTWARE\\QSVL Stand-ins\\QXTSE", u"IsTSE", on ? 1 : 0);
        StoResetHostState();
    }
    static std::u16string IniPath(HANDLE printer, DWORD mode) {
        WCHAR path[MAX_PATH] = {};
        EXPECT_TRUE(UiGetDriverIniPath(path, 0, mode, printer));
        return path;
    }
    static std::u16string Section(HANDLE printer) {
        WCHAR name[MAX_PATH] = {};
        UiGetPrinterName(printer, name, MAX_PATH);
        return name;
    }
    // Writes key=value lines into the printer's section of an INI file.
    static void WriteIni(const std::u16string& path, const std::u16string& section,
                         const std::vector<std::pair<std::u16string, std::u16string>>& keys) {
        std::string text = "[" + std::string(section.begin(), section.end()) + "]\r\n";
        for (const auto& [k, v] : keys)
            text += std::string(k.begin(), k.end()) + "=" + std::string(v.begin(), v.end()) + "\r\n";
        ASSERT_TRUE(WriteRootFile(path, text));
    }
    static std::u16string ReadIni(const std::u16string& path, const std::u16string& section, const char16_t* key) {
        WCHAR value[MAX_PATH] = {};
        GetPrivateProfileStringW(section.c_str(), key, u"", value, MAX_PATH, path.c_str());
        return value;
    }
};

// The entries of this driver part that ask the set-up check, on a connection that was never
// set up (the check answers 0 and leaves ERROR_CALL_NOT_IMPLEMENTED) and on a local printer
// (current). The sheet entries refuse until the sheets exist; the conversion, capability and
// printer-event entries are tested with their own files.
TEST_F(SetupCheckTest, EntriesAskTheCheckWhenTheTableSaysAndUseItsAnswerAsItSays) {
    HANDLE local = NewPrinter();
    HANDLE connection = NewPrinter(u"\\\\server");
    SettingsContext* ctx = Keep(CfgCreateContext(local, local, nullptr, kUiKindEntry));
    ASSERT_NE(ctx, nullptr);
    std::vector<BYTE> devmode(ctx->devmode, ctx->devmode + kDevmodeSize);
    HDC dc = CreateCompatibleDC(nullptr);
    struct Case {
        const char* entry;
        std::function<LONG_PTR(HANDLE)> call;
        LONG_PTR answerNotSetUp;
        LONG_PTR answerCurrent;
        bool asks;
    };
    auto query = [&devmode](HANDLE printer, bool withDevmode) {
        DEVQUERYPRINT_INFO q{};
        q.cbSize = sizeof q;
        q.Level = 1;
        q.hPrinter = printer;
        q.pDevMode = withDevmode ? reinterpret_cast<DEVMODEW*>(devmode.data()) : nullptr;
        return static_cast<LONG_PTR>(DevQueryPrintEx(&q));
    };
    auto event = [dc](HANDLE printer, int code) {
        return static_cast<LONG_PTR>(DrvDocumentEvent(printer, dc, code, 0, nullptr, 0, nullptr));
    };
    const Case cases[] = {
        {"DevQueryPrintEx with a device mode", [&](HANDLE p) { return query(p, true); }, TRUE, TRUE, true},
        {"DevQueryPrintEx without one", [&](HANDLE p) { return query(p, false); }, TRUE, TRUE, false},
        {"DrvDocumentEvent STARTPAGE", [&](HANDLE p) { return event(p, DOCUMENTEVENT_STARTPAGE); }, 1, 1, true},
        {"DrvDocumentEvent CREATEDCPRE", [&](HANDLE p) { return event(p, DOCUMENTEVENT_CREATEDCPRE); }, 1, 1, false},
        {"DrvDocumentEvent ENDPAGE", [&](HANDLE p) { return event(p, DOCUMENTEVENT_ENDPAGE); }, 0, 0, false},
    };
    for (const Case& c : cases) {
        constexpr DWORD kNotBuilt = ERROR_CALL_NOT_IMPLEMENTED;
        SetLastError(0);
        EXPECT_EQ(c.call(connection), c.answerNotSetUp) << c.entry;
        if (c.asks)
            EXPECT_EQ(GetLastError(), kNotBuilt) << c.entry;
        else
            EXPECT_NE(GetLastError(), kNotBuilt) << c.entry;
        SetLastError(0);
        EXPECT_EQ(c.call(local), c.answerCurrent) << c.entry;
        EXPECT_NE(GetLastError(), kNotBuilt) << c.entry;
    }
    DeleteDC(dc);
}

TEST_F(SetupCheckTest, LocalPrinterOffATerminalServerIsCurrentWithoutAnySetUpWork) {
    HANDLE printer = NewPrinter();
    EXPECT_EQ(UiEnsureSetupCurrent(printer), TRUE);
    EXPECT_EQ(UiCheckSetupCurrent(printer, 0, nullptr), TRUE);
    // Nothing was recorded: the record belongs to terminal servers only.
    EXPECT_EQ(UiRecordSetup(printer, 1, kSetupRecordFirstInstall), TRUE);
    EXPECT_FALSE(ReadRootFile(IniPath(printer, kSetupRecordCommon)).has_value());
}

TEST_F(SetupCheckTest, ConnectionCheckComparesTheBatchMarkAndDriverVersion) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::u16string, std::u16string>> keys;
        BOOL answer;
    };
    const Case cases[] = {
        {"never set up: the connection set-up is needed", {}, FALSE},
        {"set up by this driver", {{u"BatchInstallDone", u"1"}, {u"DrvInstVersion", u"7.60"}}, TRUE},
        {"set up by this driver, other letter case", {{u"BatchInstallDone", u"1"}, {u"DrvInstVersion", u"7.60"}}, TRUE},
        {"set up by an older driver: default files needed", {{u"BatchInstallDone", u"1"}, {u"DrvInstVersion", u"7.00"}}, FALSE},
    };
    for (const Case& c : cases) {
        HANDLE printer = NewPrinter(u"\\\\server");
        if (!c.keys.empty()) WriteIni(IniPath(printer, kSetupRecordCommon), Section(printer), c.keys);
        SetLastError(0);
        EXPECT_EQ(UiEnsureSetupCurrent(printer), c.answer) << c.what;
        EXPECT_EQ(GetLastError(), c.answer ? 0u : static_cast<DWORD>(ERROR_CALL_NOT_IMPLEMENTED)) << c.what;
        // Without the connection flag the same printer needs nothing.
        EXPECT_EQ(UiCheckSetupCurrent(printer, 0, nullptr), TRUE) << c.what;
    }
}

TEST_F(SetupCheckTest, UserSetupKindFollowsTheRecordsOfBothCopies) {
    TerminalServer(true);
    struct Case {
        const char* what;
        std::optional<std::vector<std::pair<std::u16string, std::u16string>>> user;  // none: no user INI
        std::vector<std::pair<std::u16string, std::u16string>> common;
        DWORD adminChange;
        DWORD kind;
    };
    const Case cases[] = {
        {"no user copy", std::nullopt, {{u"DrvInstTime", u"20261214101010"}}, 0, kUserSetupNoCopy},
        {"neither has a record", std::vector<std::pair<std::u16string, std::u16string>>{{u"Other", u"1"}}, {}, 0,
         kUserSetupCompareVersions},
        {"only the common copy has one", std::vector<std::pair<std::u16string, std::u16string>>{{u"Other", u"1"}},
         {{u"DrvInstTime", u"20261214101010"}}, 0, kUserSetupNoUserRecord},
        {"user record a second newer", std::vector<std::pair<std::u16string, std::u16string>>{{u"DrvInstTime", u"20261214101011"}},
         {{u"DrvInstTime", u"20261214101010"}}, 1, kUserSetupCurrent},
        {"common newer after an administrator change",
         std::vector<std::pair<std::u16string, std::u16string>>{{u"DrvInstTime", u"20261214101010"}},
         {{u"DrvInstTime", u"20261214101011"}, {u"DrvInstType", u"2"}}, 1, kUserSetupCommonRenewed},
        {"common first installation newer",
         std::vector<std::pair<std::u16string, std::u16string>>{{u"DrvInstTime", u"20261214101010"}},
         {{u"DrvInstTime", u"20261214101011"}, {u"DrvFirstInstTime", u"20261214101011"}, {u"DrvInstType", u"2"}}, 0,
         kUserSetupCommonRenewed},
        {"common set up again by an ordinary set-up",
         std::vector<std::pair<std::u16string, std::u16string>>{{u"DrvInstTime", u"20261214101010"}},
         {{u"DrvInstTime", u"20261214101011"}, {u"DrvInstType", u"1"}}, 0, kUserSetupCommonRenewed},
        {"conversion, user version equal",
         std::vector<std::pair<std::u16string, std::u16string>>{{u"DrvInstTime", u"20261214101010"}, {u"DrvInstVersion", u"7.60"}},
         {{u"DrvInstTime", u"20261214101011"}, {u"DrvInstType", u"2"}}, 0, kUserSetupCurrent},
        {"conversion, user major smaller though minor greater",
         std::vector<std::pair<std::u16string, std::u16string>>{{u"DrvInstTime", u"20261214101010"}, {u"DrvInstVersion", u"6.99"}},
         {{u"DrvInstTime", u"20261214101011"}, {u"DrvInstType", u"2"}}, 0, kUserSetupCompareVersions},
        {"conversion, user major greater",
         std::vector<std::pair<std::u16string, std::u16string>>{{u"DrvInstTime", u"20261214101010"}, {u"DrvInstVersion", u"8.00"}},
         {{u"DrvInstTime", u"20261214101011"}, {u"DrvInstType", u"2"}}, 0, kUserSetupCurrent},
    };
    for (const Case& c : cases) {
        HANDLE printer = NewPrinter();
        if (c.user) WriteIni(IniPath(printer, kSetupRecordUser), Section(printer), *c.user);
        WriteIni(IniPath(printer, kSetupRecordCommon), Section(printer), c.common);
        if (c.adminChange != 0) SetDword(printer, u"AdminChange", c.adminChange);
        DWORD kind = 99;
        EXPECT_EQ(UiGetUserSetupKind(printer, &kind, nullptr), TRUE) << c.what;
        EXPECT_EQ(kind, c.kind) << c.what;
    }
}

TEST_F(SetupCheckTest, OnATerminalServerTheUsersCopyDecides) {
    TerminalServer(true);
    // The user has no copy (the user's INI, shared by the printers, is not there yet): the
    // copy into the user's folder is needed.
    HANDLE missing = NewPrinter();
    SetLastError(0);
    EXPECT_EQ(UiEnsureSetupCurrent(missing), FALSE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CALL_NOT_IMPLEMENTED));
    // Current: the user's record is newer.
    HANDLE current = NewPrinter();
    WriteIni(IniPath(current, kSetupRecordUser), Section(current), {{u"DrvInstTime", u"20261214101011"}});
    WriteIni(IniPath(current, kSetupRecordCommon), Section(current), {{u"DrvInstTime", u"20261214101010"}});
    EXPECT_EQ(UiEnsureSetupCurrent(current), TRUE);
    // No records and no settings versions to compare: nothing to do.
    HANDLE unrecorded = NewPrinter();
    WriteIni(IniPath(unrecorded, kSetupRecordUser), Section(unrecorded), {{u"Other", u"1"}});
    EXPECT_EQ(UiEnsureSetupCurrent(unrecorded), TRUE);
    // The common copy was renewed: the user's set-up must run again.
    HANDLE renewed = NewPrinter();
    WriteIni(IniPath(renewed, kSetupRecordUser), Section(renewed), {{u"DrvInstTime", u"20261214101010"}});
    WriteIni(IniPath(renewed, kSetupRecordCommon), Section(renewed), {{u"DrvInstTime", u"20261214101011"}});
    EXPECT_EQ(UiEnsureSetupCurrent(renewed), FALSE);
}

TEST_F(SetupCheckTest, RecordOnATerminalServerWritesTimeKindAndVersion) {
    TerminalServer(true);
    SYSTEMTIME t{};
    t.wYear = 2026;
    t.wMonth = 3;
    t.wDay = 4;
    t.wHour = 5;
    t.wMinute = 6;
    t.wSecond = 7;
    PlatSetLocalTime(t);
    HANDLE printer = NewPrinter();
    const std::u16string section = Section(printer);
    const std::u16string user = IniPath(printer, kSetupRecordUser);
    const std::u16string common = IniPath(printer, kSetupRecordCommon);
    WriteIni(user, section, {{u"Other", u"1"}});
    WriteIni(common, section, {{u"Other", u"1"}});
    ASSERT_EQ(UiRecordSetup(printer, 3, kSetupRecordFirstInstall), TRUE);
    EXPECT_EQ(ReadIni(common, section, u"DrvInstTime"), u"20260304050607");
    EXPECT_EQ(ReadIni(common, section, u"DrvFirstInstTime"), u"20260304050607");
    EXPECT_EQ(ReadIni(common, section, u"DrvInstType"), u"3");
    EXPECT_EQ(ReadIni(common, section, u"DrvInstVersion"), u"7.60");
    EXPECT_EQ(ReadIni(user, section, u"DrvInstTime"), u"");
    ASSERT_EQ(UiRecordSetup(printer, 1, kSetupRecordUser), TRUE);
    EXPECT_EQ(ReadIni(user, section, u"DrvInstTime"), u"20260304050607");
    EXPECT_EQ(ReadIni(user, section, u"DrvFirstInstTime"), u"");
    EXPECT_EQ(ReadIni(user, section, u"DrvInstType"), u"1");
    // The record just written makes the user's copy current.
    DWORD kind = 99;
    ASSERT_TRUE(UiGetUserSetupKind(printer, &kind, nullptr));
    EXPECT_EQ(kind, kUserSetupCurrent);
}

TEST_F(SetupCheckTest, RunSetupRefusesUntilThePrinterSetUpExists) {
    HANDLE printer = NewPrinter();
    SetLastError(0);
    EXPECT_EQ(UiRunSetup(printer, nullptr, 0), FALSE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CALL_NOT_IMPLEMENTED));
}

}  // namespace
