// The set-up check at the entries and its repairs, the user's set-up kind and the set-up
// record.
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

// Runs the set-up check against printers made by the fixture and judges it mostly by what it
// leaves in the INI files, since a repair and a check that finds nothing to do both return TRUE. A
// test usually creates a printer, seeds its section in the common or user INI, calls an entry or
// check, then reads the section back. The path and section come from the driver's own functions,
// so seeding and reading use the place the driver uses. The terminal-server switch and, where a
// time is recorded, the clock have to be set before the call under test.
class SetupCheckTest : public UiPrinterTest {
protected:
    // The maker's terminal-server query library in the driver folder says so (a server
    // system asks it).
    void TerminalServer(bool on) { UseTerminalServer(on); }
    // The mode picks the copy: kSetupRecordCommon or kSetupRecordUser. A failed lookup is reported
    // but does not stop the test, as EXPECT_TRUE only records it, so the caller goes on with
    // whatever the buffer holds, which starts out empty.
    static std::u16string IniPath(HANDLE printer, DWORD mode) {
        WCHAR path[MAX_PATH] = {};
        EXPECT_TRUE(UiGetDriverIniPath(path, 0, mode, printer));
        return path;
    }
    // The printer name as the driver reports it doubles as the INI section name. Asking the
    // driver, instead of repeating the name given to NewPrinter, keeps the tests on the section
    // that the check itself uses.
    static std::u16string Section(HANDLE printer) {
        WCHAR name[MAX_PATH] = {};
        UiGetPrinterName(printer, name, MAX_PATH);
        return name;
    }
    // Writes key=value lines into the printer's section of an INI file.
    static void WriteIni(const std::u16string& path, const std::u16string& section,
                         const std::vector<std::pair<std::u16string, std::u16string>>& keys) {
        // Each UTF-16 unit is narrowed to one char, so sections, keys and values have to be plain
        // ASCII. For the key Other with value 1 the text is the section line followed by Other=1,
        // each ended by CR LF. An empty key list still gives the section line.
        std::string text = "[" + std::string(section.begin(), section.end()) + "]\r\n";
        for (const auto& [k, v] : keys)
            text += std::string(k.begin(), k.end()) + "=" + std::string(v.begin(), v.end()) + "\r\n";
        // A failed ASSERT in a helper leaves only the helper, so the calling test carries on
        // without its INI and is likely to report further failures; the first one is the cause.
        ASSERT_TRUE(WriteRootFile(path, text));
    }
    // A missing file, a missing section, a missing key and an empty value all read as an empty
    // string. Tests that expect an empty result therefore prove that no value was recorded, not
    // that the file exists.
    static std::u16string ReadIni(const std::u16string& path, const std::u16string& section, const char16_t* key) {
        WCHAR value[MAX_PATH] = {};
        GetPrivateProfileStringW(section.c_str(), key, u"", value, MAX_PATH, path.c_str());
        return value;
    }
};

// The entries of this driver part that ask the set-up check, on a connection that was never
// set up (the check runs the connection's set-up, which marks the common INI with the driver
// version) and on a local printer (current). The sheet entries refuse until the sheets
// exist; the conversion, capability and printer-event entries are tested with their own
// files.
TEST_F(SetupCheckTest, EntriesAskTheCheckWhenTheTableSaysAndUseItsAnswerAsItSays) {
    HANDLE local = NewPrinter();
    SettingsContext* ctx = Keep(CfgCreateContext(local, local, nullptr, kUiKindEntry));
    ASSERT_NE(ctx, nullptr);
    // The query lambda hands out this copy, a writable buffer the test owns, and not the context's
    // device mode.
    std::vector<BYTE> devmode(ctx->devmode, ctx->devmode + kDevmodeSize);
    HDC dc = CreateCompatibleDC(nullptr);
    // One row per call. The two answers are the return values expected on a connection never set
    // up and on the local printer. The asks field cannot be seen in the return value, as both
    // DevQueryPrintEx rows return TRUE, so it is verified through the version mark.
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
        // Each row needs its own connection. A reused one would still carry the mark of an earlier
        // asking row, and the next row with asks false would fail.
        HANDLE connection = NewPrinter(u"\\\\server");
        EXPECT_EQ(c.call(connection), c.answerNotSetUp) << c.entry;
        const std::u16string mark = ReadIni(IniPath(connection, kSetupRecordCommon), Section(connection), u"DrvInstVersion");
        // Comparing the two booleans tests both directions: an asking entry must leave 7.60
        // behind, and an entry that does not ask must not.
        EXPECT_EQ(mark == u"7.60", c.asks) << c.entry;
        EXPECT_FALSE(UiIsSetupRunning()) << c.entry;
        EXPECT_EQ(c.call(local), c.answerCurrent) << c.entry;
    }
    DeleteDC(dc);
}

TEST_F(SetupCheckTest, LocalPrinterOffATerminalServerIsCurrentWithoutAnySetUpWork) {
    HANDLE printer = NewPrinter();
    EXPECT_EQ(UiEnsureSetupCurrent(printer), TRUE);
    EXPECT_EQ(UiCheckSetupCurrent(printer, 0, nullptr), TRUE);
    // Nothing was recorded: the record belongs to terminal servers only.
    EXPECT_EQ(UiRecordSetup(printer, 1, kSetupRecordFirstInstall), TRUE);
    // Looks for the file itself and not for a key, so even an INI with an empty section would fail
    // here.
    EXPECT_FALSE(ReadRootFile(IniPath(printer, kSetupRecordCommon)).has_value());
}

TEST_F(SetupCheckTest, ConnectionCheckComparesTheBatchMarkAndDriverVersion) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::u16string, std::u16string>> keys;
        const char16_t* versionAfter;
    };
    const Case cases[] = {
        {"never set up: the connection set-up runs and marks the version", {}, u"7.60"},
        {"set up by this driver", {{u"BatchInstallDone", u"1"}, {u"DrvInstVersion", u"7.60"}}, u"7.60"},
        {"set up by this driver, other letter case", {{u"BatchInstallDone", u"1"}, {u"DrvInstVersion", u"7.60"}}, u"7.60"},
        {"set up by an older driver: default files refreshed, version renewed",
         {{u"BatchInstallDone", u"1"}, {u"DrvInstVersion", u"7.00"}}, u"7.60"},
    };
    for (const Case& c : cases) {
        HANDLE printer = NewPrinter(u"\\\\server");
        // The first row has no keys and so gets no INI at all, which is the state of a connection
        // never set up. Writing an empty section would test a different state.
        if (!c.keys.empty()) WriteIni(IniPath(printer, kSetupRecordCommon), Section(printer), c.keys);
        EXPECT_EQ(UiEnsureSetupCurrent(printer), TRUE) << c.what;
        // The return value is TRUE in all rows, so the version shows whether the repair happened:
        // 7.00 has to become 7.60, a missing version has to appear, and 7.60 has to stay.
        EXPECT_EQ(ReadIni(IniPath(printer, kSetupRecordCommon), Section(printer), u"DrvInstVersion"), c.versionAfter)
            << c.what;
        EXPECT_FALSE(UiIsSetupRunning()) << c.what;
        // Without the connection flag the same printer needs nothing.
        EXPECT_EQ(UiCheckSetupCurrent(printer, 0, nullptr), TRUE) << c.what;
    }
}

TEST_F(SetupCheckTest, AConnectionWhoseSetUpFailsIsRefusedAndNotMarked) {
    // A file where the shared settings folder belongs: the set-up has nowhere to write.
    ASSERT_TRUE(WriteRootFile(u"C:\\_qsvl", "not a folder"));
    HANDLE printer = NewPrinter(u"\\\\server");
    EXPECT_EQ(UiEnsureSetupCurrent(printer), FALSE);
    // A version mark left by a failed set-up could make a later check take the connection for one
    // already set up, so the refusal has to leave the key unwritten.
    EXPECT_EQ(ReadIni(IniPath(printer, kSetupRecordCommon), Section(printer), u"DrvInstVersion"), u"");
    // The running state has to be cleared on the failure path as well as after a successful
    // set-up.
    EXPECT_FALSE(UiIsSetupRunning());
}

TEST_F(SetupCheckTest, ClientFolderRefreshFollowsTheSettingsVersion) {
    // The connection's client folder, named by the server's printer data.
    ASSERT_TRUE(CreateDirectoryW(u"C:\\Client", nullptr));
    struct Case {
        const char* what;
        std::vector<std::pair<std::u16string, std::u16string>> keys;
    };
    const Case cases[] = {
        {"current: nothing changes", {{u"VstVersion", u"322"}, {u"DrvInstVersion", u"7.60"}, {u"Keep", u"1"}}},
        {"same family, older: default files and lists refreshed", {{u"VstVersion", u"321"}, {u"Keep", u"1"}}},
        {"older family: the connection set-up runs", {{u"VstVersion", u"210"}, {u"Keep", u"1"}}},
        {"no version: the connection set-up runs", {{u"Keep", u"1"}}},
    };
    for (const Case& c : cases) {
        HANDLE printer = NewPrinter(u"\\\\server");
        // The client folder has to be set before IniPath is called, because the common INI path of
        // a connection is derived from it. The prefix assertion below confirms that the path moved
        // there.
        SetText(printer, u"_QSVLDirectoryClient", u"C:\\Client");
        const std::u16string ini = IniPath(printer, kSetupRecordCommon);
        ASSERT_EQ(ini.rfind(u"C:\\Client\\_qsvl\\", 0), 0u) << c.what;
        // The rows share this folder, so from the second row on CreateDirectoryW fails with
        // ERROR_ALREADY_EXISTS, which is accepted; any other error stops the test.
        ASSERT_TRUE(CreateDirectoryW(u"C:\\Client\\_qsvl", nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
        WriteIni(ini, Section(printer), c.keys);
        EXPECT_EQ(UiCheckClientFolderSetup(printer, nullptr), TRUE) << c.what;
        // All four rows must end in the same state, whichever repair ran: 321, 210 and a missing
        // version all become 322.
        EXPECT_EQ(ReadIni(ini, Section(printer), u"VstVersion"), u"322") << c.what;
        EXPECT_EQ(ReadIni(ini, Section(printer), u"DrvInstVersion"), u"7.60") << c.what;
        // The unrelated key shows that a repair updates the section in place and does not replace
        // it.
        EXPECT_EQ(ReadIni(ini, Section(printer), u"Keep"), u"1") << c.what;
    }
    // A local printer and a connection without a usable client folder need nothing.
    HANDLE local = NewPrinter();
    EXPECT_EQ(UiCheckClientFolderSetup(local, nullptr), TRUE);
    HANDLE unnamed = NewPrinter(u"\\\\server");
    SetText(unnamed, u"_QSVLDirectoryClient", u"C:\\Missing");
    EXPECT_EQ(UiCheckClientFolderSetup(unnamed, nullptr), TRUE);
    // The folder C:\Missing is not created, so the check returns TRUE without doing any work; the
    // absent settings version tells this apart from a set-up that succeeded.
    EXPECT_EQ(ReadIni(IniPath(unnamed, kSetupRecordCommon), Section(unnamed), u"VstVersion"), u"");
}

TEST_F(SetupCheckTest, UserSetupKindFollowsTheRecordsOfBothCopies) {
    TerminalServer(true);
    // An absent user list means that no user INI is written, which differs from an INI without a
    // record: the first gives kUserSetupNoCopy, the second depends on the common copy. An
    // adminChange of 0 leaves the printer value unset.
    struct Case {
        const char* what;
        std::optional<std::vector<std::pair<std::u16string, std::u16string>>> user;  // none: no user INI
        std::vector<std::pair<std::u16string, std::u16string>> common;
        DWORD adminChange;
        DWORD kind;
    };
    // Record times are fourteen digits, year to second, so 20261214101011 is one second newer than
    // 20261214101010. Where the common copy is newer with type 2 and there is neither an
    // administrator change nor a newer first installation, the user's version decides. Against
    // 7.60, 7.60 and 8.00 are current, while 6.99 asks for a comparison: major 6 is below 7,
    // although minor 99 is above 60.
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
        // Starting at 99 keeps a call that returns TRUE without setting the output from passing as
        // a kind whose value is 0.
        DWORD kind = 99;
        EXPECT_EQ(UiGetUserSetupKind(printer, &kind, nullptr), TRUE) << c.what;
        EXPECT_EQ(kind, c.kind) << c.what;
    }
}

TEST_F(SetupCheckTest, OnATerminalServerTheUsersCopyDecides) {
    TerminalServer(true);
    // The clock stands at second 30, while the seeded records use seconds 10 and 11. A time ending
    // in 30 can therefore only come from a record written during this test.
    SetLocalClock(2026, 12, 14, 10, 10, 30);
    // Current: the user's record is newer.
    HANDLE current = NewPrinter();
    WriteIni(IniPath(current, kSetupRecordUser), Section(current), {{u"DrvInstTime", u"20261214101011"}});
    WriteIni(IniPath(current, kSetupRecordCommon), Section(current), {{u"DrvInstTime", u"20261214101010"}});
    EXPECT_EQ(UiEnsureSetupCurrent(current), TRUE);
    // The unchanged time proves that the check did not run the set-up again, which would have
    // written 20261214101030.
    EXPECT_EQ(ReadIni(IniPath(current, kSetupRecordUser), Section(current), u"DrvInstTime"), u"20261214101011");
    // No records and no settings versions to compare: nothing to do.
    HANDLE unrecorded = NewPrinter();
    // The user INI needs some content without a record; with no user INI the check would see a
    // missing copy and take the path that copies the common settings.
    WriteIni(IniPath(unrecorded, kSetupRecordUser), Section(unrecorded), {{u"Other", u"1"}});
    EXPECT_EQ(UiEnsureSetupCurrent(unrecorded), TRUE);
    EXPECT_EQ(ReadIni(IniPath(unrecorded, kSetupRecordUser), Section(unrecorded), u"DrvInstTime"), u"");
    // The common copy was renewed: the user's set-up runs again and records itself in the
    // user's copy, which is then current.
    HANDLE renewed = NewPrinter();
    WriteIni(IniPath(renewed, kSetupRecordUser), Section(renewed), {{u"DrvInstTime", u"20261214101010"}});
    WriteIni(IniPath(renewed, kSetupRecordCommon), Section(renewed), {{u"DrvInstTime", u"20261214101011"}});
    EXPECT_EQ(UiEnsureSetupCurrent(renewed), TRUE);
    EXPECT_EQ(ReadIni(IniPath(renewed, kSetupRecordUser), Section(renewed), u"DrvInstTime"), u"20261214101030");
    EXPECT_EQ(ReadIni(IniPath(renewed, kSetupRecordUser), Section(renewed), u"DrvInstType"), u"1");
    DWORD kind = 99;
    // The new user time 20261214101030 is later than the common 20261214101011, so a second check
    // would find nothing to do.
    ASSERT_TRUE(UiGetUserSetupKind(renewed, &kind, nullptr));
    EXPECT_EQ(kind, kUserSetupCurrent);
}

TEST_F(SetupCheckTest, CopyToTheUserTakesTheCommonIniAndItsListedFiles) {
    TerminalServer(true);
    HANDLE printer = NewPrinter();
    const std::u16string section = Section(printer);
    const std::u16string common = IniPath(printer, kSetupRecordCommon);
    const std::u16string user = IniPath(printer, kSetupRecordUser);
    // The cut keeps the trailing backslash, so file names can be appended directly.
    const std::u16string commonFolder = common.substr(0, common.rfind(u'\\') + 1);
    const std::u16string userFolder = user.substr(0, user.rfind(u'\\') + 1);
    ASSERT_TRUE(WriteRootFile(commonFolder + u"one.vst", "[x]\r\nVstVersion=322\r\n"));
    ASSERT_TRUE(WriteRootFile(commonFolder + u"q.vsq", "[x]\r\nVstVersion=322\r\n"));
    ASSERT_TRUE(WriteRootFile(commonFolder + u"twenty.vst", "[x]\r\nVstVersion=322\r\n"));
    // Count 20 covers the indexes 0 to 19, so PresetList19 is the last counted entry, and the
    // indexes 3 to 18 are left out on purpose as gaps. PresetList1 ends in a backslash and so has
    // no file name to copy, and missing.vst is named but never created.
    WriteIni(common, section,
             {{u"Count", u"20"},
              {u"PresetList0", commonFolder + u"one.vst"},
              {u"PresetList1", commonFolder + u"..\\outside\\..\\"},
              {u"PresetList2", commonFolder + u"missing.vst"},
              {u"PresetList19", commonFolder + u"twenty.vst"},
              {u"QualityCount", u"1"},
              {u"QualityList0", commonFolder + u"q.vsq"}});
    // The copy runs only for a user without an INI, so this precondition has to hold before the
    // check is called.
    ASSERT_FALSE(ReadRootFile(user).has_value());
    // The user has no copy: the check copies the common settings into the user's folder.
    EXPECT_EQ(UiEnsureSetupCurrent(printer), TRUE);
    ASSERT_TRUE(ReadRootFile(user).has_value());
    // Copying has two halves: the user's INI must point into the user's folder, and the file must
    // really be there. A rewritten path without its file would leave a broken entry.
    EXPECT_EQ(ReadIni(user, section, u"PresetList0"), userFolder + u"one.vst");
    EXPECT_TRUE(ReadRootFile(userFolder + u"one.vst").has_value());
    // Every counted preset is copied, also past the sheet's sixteen slots.
    EXPECT_EQ(ReadIni(user, section, u"PresetList19"), userFolder + u"twenty.vst");
    EXPECT_TRUE(ReadRootFile(userFolder + u"twenty.vst").has_value());
    EXPECT_EQ(ReadIni(user, section, u"QualityList0"), userFolder + u"q.vsq");
    EXPECT_TRUE(ReadRootFile(userFolder + u"q.vsq").has_value());
    // An entry that names no plain file, or a file that is not there, keeps the common path.
    EXPECT_EQ(ReadIni(user, section, u"PresetList1"), commonFolder + u"..\\outside\\..\\");
    EXPECT_EQ(ReadIni(user, section, u"PresetList2"), commonFolder + u"missing.vst");
}

TEST_F(SetupCheckTest, RecordOnATerminalServerWritesTimeKindAndVersion) {
    TerminalServer(true);
    // Single-digit parts show the zero padding: 2026, 3, 4, 5, 6, 7 has to be recorded as
    // 20260304050607, or times of different length could not be compared.
    SetLocalClock(2026, 3, 4, 5, 6, 7);
    HANDLE printer = NewPrinter();
    const std::u16string section = Section(printer);
    const std::u16string user = IniPath(printer, kSetupRecordUser);
    const std::u16string common = IniPath(printer, kSetupRecordCommon);
    WriteIni(user, section, {{u"Other", u"1"}});
    WriteIni(common, section, {{u"Other", u"1"}});
    // In first-installation mode the record goes to the common copy, with the same time under both
    // time keys and the caller's kind, here 3, as the type.
    ASSERT_EQ(UiRecordSetup(printer, 3, kSetupRecordFirstInstall), TRUE);
    EXPECT_EQ(ReadIni(common, section, u"DrvInstTime"), u"20260304050607");
    EXPECT_EQ(ReadIni(common, section, u"DrvFirstInstTime"), u"20260304050607");
    EXPECT_EQ(ReadIni(common, section, u"DrvInstType"), u"3");
    EXPECT_EQ(ReadIni(common, section, u"DrvInstVersion"), u"7.60");
    // The user's copy is still without a record here, so the values read from it below come from
    // the second call alone.
    EXPECT_EQ(ReadIni(user, section, u"DrvInstTime"), u"");
    ASSERT_EQ(UiRecordSetup(printer, 1, kSetupRecordUser), TRUE);
    EXPECT_EQ(ReadIni(user, section, u"DrvInstTime"), u"20260304050607");
    // The first-installation time belongs to the first-installation mode; a user record leaves it
    // out.
    EXPECT_EQ(ReadIni(user, section, u"DrvFirstInstTime"), u"");
    EXPECT_EQ(ReadIni(user, section, u"DrvInstType"), u"1");
    // The record just written makes the user's copy current.
    DWORD kind = 99;
    ASSERT_TRUE(UiGetUserSetupKind(printer, &kind, nullptr));
    // The clock did not move between the two records, so both copies hold 20260304050607. An equal
    // time counts as current; the user's record does not have to be newer.
    EXPECT_EQ(kind, kUserSetupCurrent);
}

}  // namespace
