// Settings scenarios: the time code and its base-36 names, the scenario folder and its file
// names, the content of the main, preset, quality-set and list files, a failed export, and
// the bounded removal of a scenario.
#include "setup/scenario_files.h"

#include <gtest/gtest.h>

#include <platform/control.h>
#include <platform/windows.h>

#include <string>
#include <vector>

#include "entry/ui_context.h"
#include "qsvl/presets.h"
#include "qsvl/session.h"
#include "qsvl/settings.h"
#include "root_files.h"
#include "settings/language.h"
#include "store/free_sizes.h"
#include "store/settings_files.h"
#include "store/stamps.h"
#include "ui_fixture.h"

namespace {

// Builds a printer whose settings, presets and quality sets live in known INI files, runs the
// scenario functions on it, and reads the results back key by key. The usual path is Lists to lay
// down the source entries, MakeName to get the main file's path and create its folder, then
// UiExportScenarioFile with both paths. The export reads the counts and entries from the printer's
// INI at that moment, so a test changes the INI to change the outcome. Members are public because
// the captureless lambdas in one test reach them through a ScenarioTest reference.
class ScenarioTest : public UiPrinterTest {
public:
    void SetUp() override {
        UiPrinterTest::SetUp();
        // CreateDirectoryW makes one level per call, so C:\Users has to exist before C:\Users\me.
        CreateDirectoryW(u"C:\\_qsvl", nullptr);
        CreateDirectoryW(u"C:\\Users", nullptr);
        CreateDirectoryW(u"C:\\Users\\me", nullptr);
        printer = NewPrinter();
        ctx = Keep(UiCreateContext(printer, printer, nullptr, 0, kUiKindEntry));
        ASSERT_NE(ctx, nullptr);
        ini = CfgGetIniPath(ctx);
        section = CfgGetPrinterName(ctx);
        language = CfgGetLanguageCode(ctx);
        // The clock is pinned because both the folder stamp 20080805120000 and the code KIJYO0 in
        // the file names come from local time. A test that needs a second scenario moves it on
        // itself.
        PlatSetLocalTime(ClockTime(2008, 8, 5, 12, 0, 0));
    }

    static bool Exists(const std::u16string& path) {
        return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
    }
    static std::u16string N(int n) { return U16(std::to_string(n)); }

    // A printer whose lists and per-printer INI hold everything a scenario copies: the
    // presets and quality sets (each file with its printer section), ten custom-size slots
    // and the stamps.
    void Lists(int presets, int qualities, int stamps) {
        WriteIniKey(ini, section, u"Count", N(presets));
        for (int i = 0; i < presets; ++i) {
            const std::u16string file = u"C:\\_qsvl\\p" + N(i) + u".vst";
            WriteIniKey(ini, section, u"PresetList" + N(i), file);
            WriteIniKey(ini, section, u"PresetList" + N(i) + u"Name", u"Preset " + N(i));
            WriteIniKey(ini, section, u"PresetList" + N(i) + u"Comment", u"About " + N(i));
            // The value differs per index (preset 1 gets 101, quality set 1 gets 601), so a file
            // copied under the wrong number shows up in the expectations.
            WriteIniKey(file, section, u"zdmScaleH", N(100 + i));
        }
        WriteIniKey(ini, section, u"QualityCount", N(qualities));
        for (int i = 0; i < qualities; ++i) {
            const std::u16string file = u"C:\\_qsvl\\q" + N(i) + u".vsr";
            WriteIniKey(ini, section, u"QualityList" + N(i), file);
            WriteIniKey(ini, section, u"QualityList" + N(i) + u"Name", u"Quality " + N(i));
            WriteIniKey(file, section, u"zdmDstResolutionW", N(600 + i));
        }
        // The ten slots are written whatever the arguments are, since the export fails when one is
        // missing.
        for (int slot = 0; slot < 10; ++slot) WriteIniKey(ini, FreeSize(slot), u"wdmFreeSizeName", u"Size " + N(slot));
        ASSERT_TRUE(StoWriteStampCount(ctx, stamps));
        for (int stamp = 0; stamp < stamps; ++stamp) WriteIniKey(ini, Stamp(stamp), u"wdmWmString", u"Stamp " + N(stamp));
    }
    // The section name is built by the same formatter the store uses, so the tests do not repeat
    // its format.
    std::u16string FreeSize(int slot) {
        WCHAR name[48];
        StoFormatFreeSizeSection(name, slot, ctx);
        return name;
    }
    std::u16string Stamp(int n) {
        WCHAR name[48];
        StoFormatStampSection(name, n, ctx);
        return name;
    }
    std::u16string MakeName(const std::u16string& exported, BOOL* made = nullptr) {
        // The buffer starts as "?" so that an empty result proves the function cleared it on
        // failure; a zeroed buffer would look empty either way.
        WCHAR main[MAX_PATH] = {u'?'};
        const BOOL ok = UiMakeExportFileName(exported.c_str(), main, MAX_PATH, ctx);
        if (made != nullptr) *made = ok;
        return main;
    }

    HANDLE printer = nullptr;
    SettingsContext* ctx = nullptr;
    // Source files keep their settings under `section`, the printer name. Scenario files keep them
    // under `language`, so exported values are read back from there.
    std::u16string ini, section, language;
};

// Each month counts as 31 days and each year as 372. For 5 August 2008, 12:00, that gives 38 * 372
// + 7 * 31 + 4 = 14357 days, and 14357 * 86400 + 43200 = 1240488000 seconds.
TEST_F(ScenarioTest, TimeCodesAreSecondsOfThirtyOneDayMonthsModuloTwoToThe32) {
    struct Case {
        SYSTEMTIME at;
        unsigned long long seconds;  // computed wide, then taken modulo 2^32
        const char16_t* digits;
    };
    auto wide = [](unsigned long long y, unsigned long long mo, unsigned long long d, unsigned long long h,
                   unsigned long long mi, unsigned long long s) {
        // The arithmetic is done in 64 bits and reduced at the end. The last second of 2110 comes
        // to 4531852799, which leaves 236885503 after the wrap; the function has to return the
        // same from a DWORD.
        return (((((y - 1970) * 372 + (mo - 1) * 31 + (d - 1)) * 24 + h) * 60 + mi) * 60 + s) % 4294967296ull;
    };
    const Case cases[] = {
        {ClockTime(2008, 8, 5, 12, 0, 0), 1240488000ull, u"KIJYO0"},
        {ClockTime(1970, 1, 1, 0, 0, 0), 0, u"000000"},
        {ClockTime(2040, 1, 1, 0, 0, 0), wide(2040, 1, 1, 0, 0, 0), nullptr},   // past 2^31
        {ClockTime(2110, 12, 31, 23, 59, 59), wide(2110, 12, 31, 23, 59, 59), nullptr},  // past 2^32
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at.wYear);
        EXPECT_EQ(UiComputeTimeCode(&c.at), static_cast<DWORD>(c.seconds));
        if (c.digits != nullptr) {
            WCHAR out[7] = {};
            UiFormatBase36Stamp(UiComputeTimeCode(&c.at), out);
            EXPECT_EQ(std::u16string(out), c.digits);
        }
    }
    struct Digits {
        DWORD code;
        const char16_t* want;
    };
    // Six base-36 digits hold 36^6 = 2176782336 values, so that code wraps to 000000 while a DWORD
    // still goes higher. The largest DWORD leaves 2118184959 after the wrap, which is Z141Z3.
    for (const Digits& d : {Digits{35, u"00000Z"}, Digits{36, u"000010"}, Digits{2176782335u, u"ZZZZZZ"},
                            Digits{2176782336u, u"000000"}, Digits{4294967295u, u"Z141Z3"}}) {
        WCHAR out[7] = {};
        UiFormatBase36Stamp(d.code, out);
        EXPECT_EQ(std::u16string(out), d.want) << d.code;
    }
}

// Each case is stepped up and then down again, so the decrement is checked as the exact inverse,
// including ZZZZZZ wrapping to 000000 and back.
TEST_F(ScenarioTest, Base36NamesStepUpWithCarriesAndDownWithBorrows) {
    struct Case {
        const char16_t* before;
        const char16_t* after;
    };
    const Case cases[] = {
        {u"KIJYO0", u"KIJYO1"}, {u"KIJYO9", u"KIJYOA"}, {u"KIJYOZ", u"KIJYP0"},
        {u"00ZZZZ", u"010000"}, {u"ZZZZZZ", u"000000"}, {u"A9ZZZZ", u"AA0000"},
    };
    for (const Case& c : cases) {
        WCHAR digits[7] = {};
        // copy() writes no terminator; the zeroed seventh element supplies it.
        std::u16string(c.before).copy(digits, 6);
        UiIncrementBase36Name(digits);
        EXPECT_EQ(std::u16string(digits), c.after) << std::string(c.before, c.before + 6);
        UiDecrementBase36Name(digits);
        EXPECT_EQ(std::u16string(digits), c.before);
    }
}

TEST_F(ScenarioTest, AnExportWritesTheMainPresetQualityAndListFiles) {
    Lists(3, 2, 1);
    // Only preset 1 gets rule sections, so preset 0 can show below that none are invented for a
    // source without them.
    WriteIniKey(u"C:\\_qsvl\\p1.vst", u"condition", u"ConditionOption0_0", u"A4");
    WriteIniKey(u"C:\\_qsvl\\p1.vst", u"disable", u"Other Driver", u"1");
    const std::u16string exported = u"C:\\Users\\me\\Office.vst";
    BOOL made = FALSE;
    const std::u16string main = MakeName(exported, &made);
    ASSERT_TRUE(made);
    const std::u16string folder = u"C:\\_qsvl\\qsvl\\20080805120000Office";
    // The name is Q, the six-digit time code KIJYO0, then 1. Preset 1 has the same stem, and only
    // the extension, .vsb against .vsd, keeps the two apart.
    EXPECT_EQ(main, folder + u"\\QKIJYO01.vsb");
    EXPECT_TRUE(Exists(folder));

    // The printer settings go into the main file first and the export then adds to that same file.
    // Other tests export without this step, so the export does not need it to succeed.
    ASSERT_TRUE(StoSaveSettingsFile(printer, main.c_str(), SF_LANGSAVE, ctx));
    ASSERT_TRUE(UiExportScenarioFile(exported.c_str(), main.c_str(), ctx));

    // The main file: the lists as default files, the header, the printer settings, the
    // custom sizes and the stamps.
    EXPECT_EQ(ReadIniKey(main, language, u"NumDeficonfiles"), u"3");
    // List keys count from 1 while the file names count from 0, so Deficonfiles1 names the file
    // ending in 0. The key after the last one must be absent.
    EXPECT_EQ(ReadIniKey(main, language, u"Deficonfiles1"), u"%sysdir%QKIJYO00.vsd");
    EXPECT_EQ(ReadIniKey(main, language, u"Deficonfiles3"), u"%sysdir%QKIJYO02.vsd");
    EXPECT_EQ(ReadIniKey(main, language, u"Deficonfiles4"), u"<none>");
    EXPECT_EQ(ReadIniKey(main, language, u"NumDefqualityfiles"), u"2");
    EXPECT_EQ(ReadIniKey(main, language, u"Defqualityfiles1"), u"%sysdir%QKIJYO10.vsq");
    EXPECT_EQ(ReadIniKey(main, language, u"Defqualityfiles2"), u"%sysdir%QKIJYO11.vsq");
    EXPECT_NE(ReadIniKey(main, language, u"VstMachine"), u"<none>");
    EXPECT_NE(ReadIniKey(main, language, u"zdmLockDstResolutionBoth"), u"<none>");
    EXPECT_NE(ReadIniKey(main, language, u"wdmPrintPostTray1Name"), u"<none>");
    EXPECT_EQ(ReadIniKey(main, language, u"zdmLogCode"), u"<none>");
    EXPECT_EQ(ReadIniKey(main, language, u"FreeSizeCount"), u"10");
    EXPECT_EQ(ReadIniKey(main, FreeSize(9), u"wdmFreeSizeName"), u"Size 9");
    EXPECT_EQ(ReadIniKey(main, language, u"StampCount"), u"1");
    EXPECT_EQ(ReadIniKey(main, Stamp(0), u"wdmWmString"), u"Stamp 0");
    EXPECT_EQ(ReadIniKey(main, u"ScenarioInstallData", u"DriverType"), u"QSVL");
    EXPECT_EQ(ReadIniKey(main, u"ScenarioInstallData", u"VstFileOSVersion"), u"1");
    EXPECT_EQ(ReadIniKey(main, u"ScenarioInstallData", u"DriverVersion"), u"7.60");
    EXPECT_EQ(ReadIniKey(main, u"ScenarioInstallData", u"DrvInst"), std::u16string(CfgGetDriverName(ctx)));
    // The main file records the path the user exported to, not its own path in the scenario
    // folder.
    EXPECT_EQ(ReadIniKey(main, u"ScenarioInstallData", u"DefaultVstName"), exported);

    // Preset files: the preset's settings, name and comment in the language section, its
    // rule sections when it has them.
    const std::u16string p1 = folder + u"\\QKIJYO01.vsd";
    EXPECT_EQ(ReadIniKey(p1, language, u"zdmScaleH"), u"101");
    EXPECT_EQ(ReadIniKey(p1, language, u"setname"), u"Preset 1");
    EXPECT_EQ(ReadIniKey(p1, language, u"setcomment"), u"About 1");
    EXPECT_EQ(ReadIniKey(p1, u"condition", u"ConditionOption0_0"), u"A4");
    EXPECT_EQ(ReadIniKey(p1, u"disable", u"Other Driver"), u"1");
    // Preset 0 had no condition section in its source file.
    EXPECT_EQ(ReadIniKey(folder + u"\\QKIJYO00.vsd", u"condition", u"ConditionOption0_0"), u"<none>");
    EXPECT_EQ(ReadIniKey(p1, u"ScenarioInstallData", u"DriverType"), u"QSVL");
    // Quality-set files carry the time code plus one.
    const std::u16string q1 = folder + u"\\QKIJYO11.vsq";
    EXPECT_EQ(ReadIniKey(q1, language, u"zdmDstResolutionW"), u"601");
    EXPECT_EQ(ReadIniKey(q1, language, u"qualityname"), u"Quality 1");
    EXPECT_EQ(ReadIniKey(q1, u"ScenarioInstallData", u"DrvInst"), std::u16string(CfgGetDriverName(ctx)));

    // The list file names the main file, then the presets, then the quality sets.
    const std::u16string list = u"C:\\Users\\me\\Office.lst";
    // The list file lies beside the exported file, with the extension changed to .lst.
    EXPECT_EQ(ReadIniKey(list, u"ScenarioInstallData", u"MELVOQSVLDriverFileList"), u"1");
    EXPECT_EQ(ReadIniKey(list, u"ScenarioInstallData", u"DefaultVst"), main);
    EXPECT_EQ(ReadIniKey(list, u"ScenarioInstallData", u"OtherFiles1"), folder + u"\\QKIJYO00.vsd");
    EXPECT_EQ(ReadIniKey(list, u"ScenarioInstallData", u"OtherFiles3"), folder + u"\\QKIJYO02.vsd");
    // Numbering runs on across the two kinds: three presets take 1 to 3, so the first quality set
    // is 4, and with two sets 6 must be missing.
    EXPECT_EQ(ReadIniKey(list, u"ScenarioInstallData", u"OtherFiles4"), folder + u"\\QKIJYO10.vsq");
    EXPECT_EQ(ReadIniKey(list, u"ScenarioInstallData", u"OtherFiles5"), folder + u"\\QKIJYO11.vsq");
    EXPECT_EQ(ReadIniKey(list, u"ScenarioInstallData", u"OtherFiles6"), u"<none>");
    EXPECT_EQ(ReadIniKey(list, u"ScenarioInstallData", u"DriverType"), u"QSVL");
    // The exported file carries the installation data too.
    EXPECT_EQ(ReadIniKey(exported, u"ScenarioInstallData", u"DriverType"), u"QSVL");

    // A second export of the same file with fewer presets leaves no stale entry in the list.
    WriteIniKey(ini, section, u"Count", u"1");
    WriteIniKey(ini, section, u"QualityCount", u"0");
    // One second later the code is KIJYO1, which gives the second scenario its own folder and file
    // names. Preset 0 then becomes QKIJYO10.vsd.
    PlatSetLocalTime(ClockTime(2008, 8, 5, 12, 0, 1));
    const std::u16string second = MakeName(exported);
    ASSERT_TRUE(UiExportScenarioFile(exported.c_str(), second.c_str(), ctx));
    EXPECT_EQ(ReadIniKey(list, u"ScenarioInstallData", u"DefaultVst"), second);
    EXPECT_EQ(ReadIniKey(list, u"ScenarioInstallData", u"OtherFiles1"),
              u"C:\\_qsvl\\qsvl\\20080805120001Office\\QKIJYO10.vsd");
    // The first export left OtherFiles1 to OtherFiles5 in this list, so a missing second entry
    // shows that the old ones were cleared.
    EXPECT_EQ(ReadIniKey(list, u"ScenarioInstallData", u"OtherFiles2"), u"<none>");
}

TEST_F(ScenarioTest, SixteenPresetsAreNamedWithTheirBase36Index) {
    Lists(16, 0, 0);
    const std::u16string exported = u"C:\\Users\\me\\All.vst";
    const std::u16string main = MakeName(exported);
    ASSERT_TRUE(UiExportScenarioFile(exported.c_str(), main.c_str(), ctx));
    // This string runs on into the file name, up to the time code's last digit; the loop adds the
    // index character and the extension.
    const std::u16string folder = u"C:\\_qsvl\\qsvl\\20080805120000All\\QKIJYO0";
    const char16_t seventh[] = u"0123456789ABCDEF";
    for (int i = 0; i < 16; ++i) {
        SCOPED_TRACE(i);
        const std::u16string file = folder + seventh[i] + u".vsd";
        EXPECT_EQ(ReadIniKey(file, language, u"setname"), u"Preset " + N(i));
        EXPECT_EQ(ReadIniKey(u"C:\\Users\\me\\All.lst", u"ScenarioInstallData", u"OtherFiles" + N(i + 1)), file);
    }
    EXPECT_EQ(ReadIniKey(main, language, u"Deficonfiles16"), u"%sysdir%QKIJYO0F.vsd");

    // More entries than one name character can number: no scenario rather than files that
    // overwrite each other.
    WriteIniKey(ini, section, u"QualityCount", u"37");
    EXPECT_FALSE(UiExportScenarioFile(exported.c_str(), main.c_str(), ctx));
}

TEST_F(ScenarioTest, AMissingListEntryFailsTheExportBeforeTheListFileIsWritten) {
    struct Case {
        const char* what;
        void (*breakIt)(ScenarioTest&);
    };
    // Each case removes something the counts still promise. A null key and null value make
    // WritePrivateProfileStringW delete the whole section, which is how a slot or a stamp goes
    // missing.
    const Case cases[] = {
        {"a preset file without settings", [](ScenarioTest& t) { DeleteFileW(u"C:\\_qsvl\\p1.vst"); }},
        {"a preset entry without a file",
         [](ScenarioTest& t) { t.WriteIniKey(t.ini, t.section, u"PresetList0", u""); }},
        {"a quality-set file without settings", [](ScenarioTest& t) { DeleteFileW(u"C:\\_qsvl\\q0.vsr"); }},
        {"a custom-size slot missing",
         [](ScenarioTest& t) { WritePrivateProfileStringW(t.FreeSize(4).c_str(), nullptr, nullptr, t.ini.c_str()); }},
        {"a stamp missing",
         [](ScenarioTest& t) { WritePrivateProfileStringW(t.Stamp(1).c_str(), nullptr, nullptr, t.ini.c_str()); }},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Everything is laid down again each round, so only the current break can make the export
        // fail.
        Lists(2, 1, 2);
        c.breakIt(*this);
        // A new name per round means no list file from another round can be found. n has already
        // moved on by the time it is used below, hence n - 1.
        const std::u16string exported = u"C:\\Users\\me\\Broken" + N(n++) + u".vst";
        const std::u16string main = MakeName(exported);
        EXPECT_FALSE(UiExportScenarioFile(exported.c_str(), main.c_str(), ctx));
        EXPECT_FALSE(Exists(u"C:\\Users\\me\\Broken" + N(n - 1) + u".lst"));
    }
}

TEST_F(ScenarioTest, LongBaseNamesAreCutToTheRoomTheSharedFolderLeaves) {
    const std::u16string longName(60, u'n');
    struct Case {
        size_t folderLength;  // of the shared settings folder
        bool made;
        size_t baseLength;    // of the base name in the scenario folder's name
    };
    // The fixed part takes 34 characters: 6 for "\qsvl\", 14 for the date stamp, 1 separator, 12
    // for the file name and 1 for the terminator. With a 226-character folder that is exactly 260,
    // so the base name shrinks to nothing; one character more and the path cannot fit.
    const Case cases[] = {
        {8, true, 60},     // "C:\_qsvl": room enough
        {200, true, 26},   // 260 - (200 + 34)
        {226, true, 0},    // no room left for the name, the stamp alone names the folder
        {227, false, 0},   // no scenario path fits at all
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folderLength);
        // The drive prefix "C:\" counts for 3 of the wanted length, and the rest is filled with
        // one long folder name.
        const std::u16string shared =
            c.folderLength == 8 ? u"C:\\_qsvl" : u"C:\\" + std::u16string(c.folderLength - 3, u'd');
        SetDriverFolderRegValue(c.folderLength == 8 ? u"" : shared);
        BOOL made = FALSE;
        const std::u16string main = MakeName(u"C:\\Users\\me\\" + longName + u".vst", &made);
        EXPECT_EQ(made != FALSE, c.made);
        if (!c.made) {
            // When no path fits, the buffer comes back empty, so the caller has nothing to open or
            // delete.
            EXPECT_EQ(main, u"");
            continue;
        }
        EXPECT_EQ(main, shared + u"\\qsvl\\20080805120000" + longName.substr(0, c.baseLength) + u"\\QKIJYO01.vsb");
        // 260 includes the terminator, so the longest path allowed has 259 characters. The
        // 200-character case reaches exactly that: 200 + 33 + 26.
        EXPECT_LT(main.size(), 260u);
        EXPECT_TRUE(Exists(main.substr(0, main.rfind(u'\\'))));
    }
}

// This failure differs from a path that does not fit: the return value is also FALSE, but the
// complete path is still handed back.
TEST_F(ScenarioTest, AFolderThatCannotBeMadeStillGivesThePathToCleanUp) {
    SetDriverFolderRegValue(u"C:\\missing\\deeper");
    BOOL made = TRUE;
    const std::u16string main = MakeName(u"C:\\Users\\me\\Office.vst", &made);
    EXPECT_FALSE(made);
    EXPECT_EQ(main, u"C:\\missing\\deeper\\qsvl\\20080805120000Office\\QKIJYO01.vsb");
    // The missing parent folders must not be created along the way.
    EXPECT_FALSE(Exists(u"C:\\missing"));
}

TEST_F(ScenarioTest, DeletingRemovesOnlyAScenarioFolderTheListNames) {
    // A scenario made by an export.
    Lists(1, 0, 0);
    const std::u16string exported = u"C:\\Users\\me\\Office.vst";
    const std::u16string main = MakeName(exported);
    ASSERT_TRUE(UiExportScenarioFile(exported.c_str(), main.c_str(), ctx));
    const std::u16string folder = main.substr(0, main.rfind(u'\\'));
    ASSERT_TRUE(Exists(folder + u"\\QKIJYO00.vsd"));
    // The call takes the exported .vst path; the .lst beside it names the main file, and that
    // file's folder is the one removed.
    ASSERT_TRUE(UiDeleteScenarioFiles(exported.c_str(), ctx));
    EXPECT_FALSE(Exists(folder));
    EXPECT_FALSE(Exists(u"C:\\Users\\me\\Office.lst"));

    // Lists that name any other folder lose only themselves.
    ASSERT_TRUE(CreateDirectoryW(u"C:\\Keep", nullptr));
    // This succeeds only if C:\_qsvl\qsvl outlived the deletion above, since CreateDirectoryW
    // needs the parent. Removing a scenario must therefore stop at its own folder.
    ASSERT_TRUE(CreateDirectoryW(u"C:\\_qsvl\\qsvl\\a", nullptr));
    ASSERT_TRUE(CreateDirectoryW(u"C:\\_qsvl\\qsvl\\a\\b", nullptr));
    const char16_t* planted[] = {
        u"C:\\Keep\\file.txt",               // anywhere on the disk
        u"C:\\_qsvl\\kept.vsb",              // the shared folder itself
        u"C:\\_qsvl\\qsvl\\..\\..\\Keep\\file.txt",  // climbing out
        u"C:\\_qsvl\\qsvl\\a\\b\\file.txt",  // deeper than a scenario folder
        u"C:\\_qsvl\\qsvl/a\\file.txt",      // another separator
    };
    // The plain path of the file each planted entry leads to, index by index. The entry with ".."
    // resolves to C:\Keep\file.txt, and the one with a forward slash to the file directly in
    // folder a.
    const char16_t* kept[] = {u"C:\\Keep\\file.txt", u"C:\\_qsvl\\kept.vsb", u"C:\\Keep\\file.txt",
                              u"C:\\_qsvl\\qsvl\\a\\b\\file.txt", u"C:\\_qsvl\\qsvl\\a\\file.txt"};
    for (size_t i = 0; i < std::size(planted); ++i) {
        SCOPED_TRACE(i);
        // The file is written anew each round, so it is certain to exist before the deletion is
        // tried.
        ASSERT_TRUE(WriteRootFile(kept[i], "data"));
        WriteIniKey(u"C:\\Users\\me\\Planted.lst", u"ScenarioInstallData", u"DefaultVst", planted[i]);
        // Refusing the folder still counts as success, because the list file itself is removed.
        EXPECT_TRUE(UiDeleteScenarioFiles(u"C:\\Users\\me\\Planted.vst", ctx));
        EXPECT_TRUE(Exists(kept[i]));
        EXPECT_FALSE(Exists(u"C:\\Users\\me\\Planted.lst"));
    }

    // No list file: nothing else goes.
    EXPECT_TRUE(UiDeleteScenarioFiles(u"C:\\Keep\\file.vst", ctx));
    EXPECT_TRUE(Exists(u"C:\\Keep\\file.txt"));
}

}  // namespace
