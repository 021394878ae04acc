// Install presets, the user code, the print-notification query and the small helpers.
#include <sys/stat.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/control.h"
#include "model_context.h"
#include "presets_fixture.h"
#include "root_files.h"
#include "test_paths.h"
#include "qsvl/session.h"
#include "store/context_paths.h"
#include "store/install_presets.h"
#include "store/settings_files.h"
#include "store/module_data.h"

namespace {

// Checks how default preset files are matched, imported and screened, how a printer's user code is
// loaded, and how print-notification support is queried. The import tests list files in the model
// INI's Presets section, run the import, and then look at the printer's preset list, the section's
// done mark and the read-only list copies. The user-code tests work on a common INI with one
// section per printer, and the notification tests set a library's answers through the registry
// before each query. Many cases first plant a value that differs from the expected one, so that a
// call that does nothing fails.
TEST(PresetRecords, FileNamesMatchInTheirFirstEightCharactersWithoutCase) {
    PresetRecord records[3] = {};
    const char16_t* files[3] = {u"C:\\a\\Office.vst", u"D:\\b\\BOOKLET_LONGNAME.vst", u"plain.vst"};
    for (int i = 0; i < 3; ++i) std::char_traits<char16_t>::copy(records[i].file, files[i], std::char_traits<char16_t>::length(files[i]) + 1);
    struct Case {
        const char16_t* name;
        LONG index;
    };
    // The folder is ignored and eight characters count, the dot included. Both long booklet names
    // give "booklet_" and match, whereas "BOOKLET.vst" has a dot in eighth place and misses;
    // "plain2.v" likewise differs from "plain.vs".
    const Case cases[] = {{u"X:\\other\\office.vst", 0},   {u"booklet_other.vst", 1}, {u"BOOKLET.vst", -1},
                          {u"Plain.vst", 2},                {u"plain2.vst", -1},       {u"", -1}};
    for (const Case& c : cases) {
        // The -7 shows that a miss leaves the caller's index untouched.
        LONG index = -7;
        EXPECT_EQ(UiFindPresetFileIndex(c.name, 3, records, &index), c.index >= 0 ? TRUE : FALSE)
            << std::string(c.name, c.name + std::char_traits<char16_t>::length(c.name));
        EXPECT_EQ(index, c.index >= 0 ? c.index : -7) << std::string(c.name, c.name + std::char_traits<char16_t>::length(c.name));
        // The index pointer is optional; the answer is the same without it.
        EXPECT_EQ(UiFindPresetFileIndex(c.name, 3, records, nullptr), c.index >= 0 ? TRUE : FALSE);
    }
    EXPECT_FALSE(UiFindPresetFileIndex(u"a.vst", 3, nullptr, nullptr));
    EXPECT_FALSE(UiFindPresetFileIndex(nullptr, 3, records, nullptr));
}

class InstallPresetTest : public PresetStoreTest {
protected:
    std::u16string Model() { return u"C:\\_qsvl\\model.ini"; }
    // Returns void because a fatal gtest assertion needs that. A failed write ends this helper but
    // not the test that called it.
    void ModelKey(const std::u16string& key, const std::u16string& value) {
        ASSERT_TRUE(WritePrivateProfileStringW(u"Presets", key.c_str(), value.c_str(), Model().c_str()));
    }
    std::optional<std::u16string> ModelValue(const std::u16string& key) {
        WCHAR b[300] = {};
        // The default "\x1" comes back only when the key is missing, which keeps a missing key
        // apart from one with an empty value.
        GetPrivateProfileStringW(u"Presets", key.c_str(), u"\x1", b, 300, Model().c_str());
        if (std::u16string(b) == u"\x1") return std::nullopt;
        return std::u16string(b);
    }
};

TEST_F(InstallPresetTest, NameAndCommentOfAPresetFileAnswerWhetherTheCommentHasText) {
    WCHAR name[260] = u"old", comment[260] = u"old";
    // Nothing has been written yet, and both buffers still lose their "old" text, so a caller
    // never sees leftovers from an earlier file.
    EXPECT_FALSE(UiReadPresetNameComment(Model().c_str(), u"Presets", name, comment));
    EXPECT_EQ(std::u16string(name), u"");
    EXPECT_EQ(std::u16string(comment), u"");
    ModelKey(u"setname", u"Booklet");
    // A name alone still answers FALSE, because the result speaks for the comment only. The name
    // is filled in all the same.
    EXPECT_FALSE(UiReadPresetNameComment(Model().c_str(), u"Presets", name, comment));
    EXPECT_EQ(std::u16string(name), u"Booklet");
    ModelKey(u"setcomment", u"Two-sided");
    EXPECT_TRUE(UiReadPresetNameComment(Model().c_str(), u"Presets", name, comment));
    EXPECT_EQ(std::u16string(comment), u"Two-sided");
    // The comment buffer may be null; the answer is then FALSE even though the file has a comment
    // by now.
    EXPECT_FALSE(UiReadPresetNameComment(Model().c_str(), u"Presets", name, nullptr));
    EXPECT_TRUE(UiWriteIniInt(Model().c_str(), u"Presets", -3, u"Level"));
    EXPECT_EQ(ModelValue(u"Level"), std::u16string(u"-3"));
}

TEST_F(InstallPresetTest, SectionWithoutFilesAnswersOneAndChangesNothing) {
    SetIniKey(u"Count", u"2");
    ModelKey(u"Other", u"1");
    // A missing file count and a count of 0 take the same way out: success, the two existing
    // presets kept, and no done mark written to the section.
    EXPECT_TRUE(StoImportDefaultConfigFiles(Model().c_str(), u"Presets", kImportAsPresets | kImportKeepList, ctx, 0, nullptr));
    ModelKey(u"NumDeficonfiles", u"0");
    EXPECT_TRUE(StoImportDefaultConfigFiles(Model().c_str(), u"Presets", kImportAsPresets | kImportKeepList, ctx, 0, nullptr));
    EXPECT_EQ(StoReadPresetCount(ctx), 2);
    EXPECT_FALSE(ModelValue(u"DrvInstPresetDone").has_value());
    // Without the keep flag the list is emptied first.
    EXPECT_TRUE(StoImportDefaultConfigFiles(Model().c_str(), u"Presets", kImportAsPresets, ctx, 0, nullptr));
    EXPECT_EQ(StoReadPresetCount(ctx), 0);
}

TEST_F(InstallPresetTest, InstallationMarksTheSection) {
    ModelKey(u"NumDeficonfiles", u"1");
    // The entry has no extension and leads to no preset, yet the section is marked. The mark
    // therefore says that the installation went through the list, not that it added something.
    ModelKey(u"Deficonfiles1", u"nothing-here");
    EXPECT_TRUE(StoImportDefaultConfigFiles(Model().c_str(), u"Presets", 0x141, ctx, 0, nullptr));
    EXPECT_EQ(ModelValue(u"DrvInstPresetDone"), u"1");
}

// An installation enters the listed files its driver does not disable as presets, under the
// names of their read-only list copies, with the name and comment the files carry.
TEST_F(InstallPresetTest, InstallationEntersTheEnabledFilesAsPresets) {
    const std::u16string dir = CfgGetDriverDir(ctx);
    const std::u16string staple = dir + u"\\staple.vss";
    const std::u16string booklet = dir + u"\\booklet.vss";
    ASSERT_TRUE(WritePrivateProfileStringW(u"Presets", u"setname", u"Stapled", staple.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringW(u"Presets", u"setcomment", u"Top left", staple.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringW(u"Presets", u"setname", u"Booklet", booklet.c_str()));
    // A file opts out for a driver through a key with that driver's name in its own disable
    // section.
    ASSERT_TRUE(WritePrivateProfileStringW(u"disable", u"QSVL Test Driver", u"1", booklet.c_str()));
    ModelKey(u"NumDeficonfiles", u"3");
    ModelKey(u"Deficonfiles1", staple);
    ModelKey(u"Deficonfiles2", booklet);
    ModelKey(u"Deficonfiles3", u"no-extension");
    ASSERT_TRUE(StoImportDefaultConfigFiles(Model().c_str(), u"Presets", kImportAsPresets | kImportModelOnly |
                                                                             kImportInstallation, ctx, 0, nullptr));
    // Of the three listed entries only staple.vss counts: booklet.vss is disabled for this driver
    // and the third entry has no extension.
    ASSERT_EQ(StoReadPresetCount(ctx), 1);
    WCHAR copy[MAX_PATH] = {};
    // The expected path is built with the store's own function, since the preset must point at the
    // list copy and not at the listed file.
    ASSERT_TRUE(StoMakeReadOnlyListPath(copy, staple.c_str(), MAX_PATH, ctx));
    // The second argument of Key selects the field of preset 0: 0 is the file, 1 the name, 2 the
    // comment.
    EXPECT_EQ(IniKey(Key(0, 0)), std::u16string(copy));
    EXPECT_EQ(IniKey(Key(0, 1)), u"Stapled");
    EXPECT_EQ(IniKey(Key(0, 2)), u"Top left");
    EXPECT_EQ(ModelValue(u"DrvInstPresetDone"), u"1");
}

// The import's file flags on one listed file of the driver directory whose settings (in its
// language section) turn scaling on: putting it in place writes its read-only list copy,
// converting rewrites the copy from it, an existing copy is kept when asked, and the copy
// can be deleted afterwards.
class ImportFlagsTest : public InstallPresetTest {
protected:
    void SetUp() override {
        InstallPresetTest::SetUp();
        listed = std::u16string(CfgGetDriverDir(ctx)) + u"scaled.vss";  // the folder ends in a backslash
        // Scaling is on only while the listed file is saved and is switched off again below. Later
        // a 1 in the list copy must come from the listed file, and a 0 means that the stale copy
        // survived.
        Set(Item::zdmFuncSelectScale, 1);
        ASSERT_TRUE(StoSaveSettingsFile(printer, listed.c_str(), SF_PRESET | SF_LANGSAVE, ctx));
        ASSERT_TRUE(WritePrivateProfileStringW(u"Presets", u"setname", u"Scaled", listed.c_str()));
        Set(Item::zdmFuncSelectScale, 0);
        WCHAR copy[MAX_PATH] = {};
        ASSERT_TRUE(StoMakeReadOnlyListPath(copy, listed.c_str(), MAX_PATH, ctx));
        listCopy = copy;
        ModelKey(u"NumDeficonfiles", u"1");
        ModelKey(u"Deficonfiles1", u"scaled.vss");  // a plain name is looked for in the driver directory
    }
    bool CopyExists() { return GetFileAttributesW(listCopy.c_str()) != INVALID_FILE_ATTRIBUTES; }
    // The scaling switch the list copy holds, or none.
    std::optional<std::u16string> CopyScale() {
        WCHAR b[32] = {};
        GetPrivateProfileStringW(u"Office A", u"zdmFuncSelectScale", u"\x1", b, 32, listCopy.c_str());
        // A missing file and a missing key both give none, so callers that need to tell them apart
        // also ask CopyExists.
        if (!CopyExists() || std::u16string(b) == u"\x1") return std::nullopt;
        return std::u16string(b);
    }
    // A list copy of an earlier import whose scaling is off.
    void StaleCopy() { ASSERT_TRUE(StoSaveSettingsFile(printer, listCopy.c_str(), SF_PRESET, ctx)); }

    std::u16string listed, listCopy;
};

TEST_F(ImportFlagsTest, FileFlagsWriteKeepAndDeleteTheListCopy) {
    struct Case {
        const char* what;
        bool staleCopy;
        DWORD flags;
        bool copyAfter;
        const char16_t* scale;  // the copy's scaling switch afterwards
    } cases[] = {
        {"put in place writes the missing copy", false, kImportPutInPlace, true, u"1"},
        {"put in place rewrites an existing copy", true, kImportPutInPlace, true, u"1"},
        {"an existing copy is kept when asked", true, kImportPutInPlace | kImportKeepListCopy, true, u"0"},
        {"presets converted into their copies", true, kImportAsPresets | kImportConvert, true, u"1"},
        {"presets without conversion leave the copy", true, kImportAsPresets, true, u"0"},
        {"the copy is deleted afterwards", true, kImportPutInPlace | kImportDeleteListCopy, false, nullptr},
        {"deleted without a copy to delete", false, kImportDeleteListCopy, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts without a copy, because one left by the case before would hide whether
        // this import wrote it.
        DeleteFileW(listCopy.c_str());
        if (c.staleCopy) StaleCopy();
        // Confirms the starting state: a stale copy with a readable scaling switch, or no copy at
        // all.
        ASSERT_EQ(CopyScale().has_value(), c.staleCopy);
        EXPECT_TRUE(StoImportDefaultConfigFiles(Model().c_str(), u"Presets", c.flags, ctx, 0, nullptr));
        EXPECT_EQ(CopyExists(), c.copyAfter);
        // Cases that end without a copy have no switch to compare and carry a null here.
        if (c.scale != nullptr) EXPECT_EQ(CopyScale(), std::u16string(c.scale));
        // The listed file has scaling on, so a 1 here would mean that its settings had stayed
        // behind in the context.
        EXPECT_EQ(Value(Item::zdmFuncSelectScale), 0u) << "the context's settings stay as they were";
    }
}

// A refresh for the model (not the installation, the list kept) adds listed files after the
// first and rewrites a list copy whose header is not of exactly this settings-file version.
TEST_F(ImportFlagsTest, ARefreshRewritesAListCopyOfAnotherVersion) {
    ModelKey(u"NumDeficonfiles", u"2");
    // The first entry is a filler that a refresh skips; it puts scaled.vss in second place, where
    // it is added.
    ModelKey(u"Deficonfiles1", u"first.vss");
    ModelKey(u"Deficonfiles2", u"scaled.vss");
    struct Case {
        const char16_t* version;
        const char16_t* scale;
    } cases[] = {{u"322", u"0"}, {u"321", u"1"}, {u"401", u"1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.version, c.version + 3));
        // The import keeps the list, so without this the presets of earlier cases would still be
        // there and the count of 1 would not belong to this case.
        CfgClearPresetList(ctx);
        StaleCopy();
        // Must come after StaleCopy, which writes the whole file anew; this then changes just the
        // version in the finished copy.
        ASSERT_TRUE(WritePrivateProfileStringW(u"Office A", u"VstVersion", c.version, listCopy.c_str()));
        EXPECT_TRUE(StoImportDefaultConfigFiles(Model().c_str(), u"Presets",
                                                kImportAsPresets | kImportModelOnly | kImportKeepList, ctx, 0, nullptr));
        EXPECT_EQ(StoReadPresetCount(ctx), 1) << "the first listed file is not added by a refresh";
        EXPECT_EQ(CopyScale(), std::u16string(c.scale));
    }
}

// A preset is allowed unless the settings it loads make the preset control's alert hold: the
// model's preset list (zdmPresetNo) warns while scaling is on.
const char kPresetAlertModel[] =
    "*OpenUI *QXD_IDC_BASIC_CHOICE_SCALE: Numeric\n*NumericValue: \"0 0 0 1\"\n*CloseUI\n"
    "*OpenUI *QXD_IDC_PRESET_ICONLIST: Numeric\n*NumericValue: \"0 0 0 99\"\n*CloseUI\n"
    "*Judge Judge1: QXD_IDC_BASIC_CHOICE_SCALE > 0\n"
    "*Alert Alert1: { Judge1 QXD_ScaleIllegalMessage MB_ICONSTOP MB_OK AlertAtOnce NULL }\n"
    "*Exclusive: { QXD_IDC_PRESET_ICONLIST NULL NULL NULL Alert1 NULL NULL NULL }\n";

class DefaultPresetAllowedTest : public ModelContextTest {};

TEST_F(DefaultPresetAllowedTest, APresetRaisingThePresetListsAlertIsRefusedAndTheSettingsStay) {
    SettingsContext* ctx = ContextFor(kPresetAlertModel);
    ASSERT_NE(ctx, nullptr);
    CreateDirectoryW(u"C:\\_qsvl", nullptr);
    const char16_t* scaled = u"C:\\_qsvl\\scaled.vst";
    const char16_t* plain = u"C:\\_qsvl\\plain.vst";
    // The two files are saved from one context and differ in the scaling switch: 1 makes Judge1
    // hold and raises Alert1 on the preset list, 0 does not.
    CfgSetItemValue(ctx, Item::zdmFuncSelectScale, 1);
    ASSERT_TRUE(StoSaveSettingsFile(ctx->printer, scaled, SF_PRESET, ctx));
    CfgSetItemValue(ctx, Item::zdmFuncSelectScale, 0);
    ASSERT_TRUE(StoSaveSettingsFile(ctx->printer, plain, SF_PRESET, ctx));
    // Taken after scaling is back at 0, so a check that left the scaled preset loaded would show
    // up as a difference in the buffer.
    const std::vector<BYTE> before(ctx->devmode, ctx->devmode + kDevmodeBufferSize);
    struct Case {
        const char16_t* file;
        BOOL allowed;
    } cases[] = {
        {scaled, FALSE},
        {plain, TRUE},
        {u"C:\\_qsvl\\missing.vst", TRUE},  // a failed load leaves nothing to refuse
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StoCheckDefaultPresetAllowed(c.file, ctx), c.allowed) << std::string(c.file, c.file + 20);
        EXPECT_TRUE(std::equal(before.begin(), before.end(), ctx->devmode)) << "the device mode is put back";
    }
    // A null name is refused, unlike the name of a missing file, which is allowed.
    EXPECT_FALSE(StoCheckDefaultPresetAllowed(nullptr, ctx));
}

class UserCodeTest : public PresetStoreTest {
protected:
    std::u16string UserIni() {
        WCHAR b[300] = {};
        // EXPECT is used because fatal gtest assertions cannot stand in a function that returns a
        // value.
        EXPECT_NE(StoBuildCommonFolderPath(b, 300, u"QXUSER.ini", ctx), nullptr);
        return b;
    }
    // The section is a parameter because the file holds both the printer's own section and a
    // common one for the most recent code.
    std::optional<std::u16string> UserKey(const std::u16string& section, const std::u16string& key) {
        WCHAR b[300] = {};
        GetPrivateProfileStringW(section.c_str(), key.c_str(), u"\x1", b, 300, UserIni().c_str());
        if (std::u16string(b) == u"\x1") return std::nullopt;
        return std::u16string(b);
    }
    void PutUserKey(const std::u16string& section, const std::u16string& key, const std::u16string& value) {
        ASSERT_TRUE(WritePrivateProfileStringW(section.c_str(), key.c_str(), value.c_str(), UserIni().c_str()));
    }
    std::u16string Text(WORD id) {
        WCHAR b[1100] = {};
        CfgGetItemString(ctx, Item(id), b);
        return b;
    }
};

TEST_F(UserCodeTest, MissingFileIsCreatedWithEmptyValues) {
    // A code and a switch are already set, so the test also shows that the load replaces them with
    // empty values instead of keeping what the context had.
    CfgSetItemString(ctx, Item(Item::zdmLogCode), u"999");
    Set(Item::zdmLogCodeUse, 1);
    ASSERT_TRUE(StoLoadUserCode(ctx));
    EXPECT_EQ(UserKey(u"Office A", u"UserCode"), u"0");
    EXPECT_EQ(UserKey(u"Office A", u"UserCodeString"), u"");
    EXPECT_EQ(UserKey(u"MELVO UserCode", u"MRUUserCode"), u"");
    EXPECT_EQ(Value(Item::zdmLogCodeUse), 0u);
    EXPECT_EQ(Text(Item::zdmLogCode), u"");
    EXPECT_EQ(Text(Item::zdmDllLogCode), u"");
}

TEST_F(UserCodeTest, CodeInUseIsReadWithItsFixMark) {
    // With "UserCode" at 1 the code is in use: the switch goes on, the text reaches both code
    // items, and "UserCodeFIX" sets the fix mark.
    PutUserKey(u"Office A", u"UserCode", u"1");
    PutUserKey(u"Office A", u"UserCodeString", u"4711");
    PutUserKey(u"Office A", u"UserCodeFIX", u"1");
    ASSERT_TRUE(StoLoadUserCode(ctx));
    EXPECT_EQ(Value(Item::zdmLogCodeUse), 1u);
    EXPECT_EQ(Text(Item::zdmLogCode), u"4711");
    EXPECT_EQ(Text(Item::zdmDllLogCode), u"4711");
    EXPECT_EQ(Value(Item::zdmUserCodeFIX), 1u);
}

// The most recent code becomes the printer's code, and the second load (which finds
// "UserCode") reads it back from there, whatever the most recent code is by then. The file is
// shared by every user of the machine, one code per printer: writing and reading a code keep
// its access as it was.
TEST_F(UserCodeTest, RecentCodeIsKeptForTheNextLoadInTheSharedFile) {
    // Writes only the recent code. The printer's section has no "UserCode" key yet, and that is
    // what makes the load fall back to this value.
    PutUserKey(u"MELVO UserCode", u"MRUUserCode", u"1234");
    const std::string host = HostPathOf(UserIni());
    // The file exists on the host only after the key above is written, so the mode cannot be set
    // earlier.
    ASSERT_EQ(::chmod(host.c_str(), 0644), 0);
    ASSERT_TRUE(StoLoadUserCode(ctx));
    EXPECT_EQ(Text(Item::zdmLogCode), u"1234");
    EXPECT_EQ(Text(Item::zdmDllLogCode), u"1234");
    // The recent code is only offered: it fills the text items and the printer's section, but the
    // use switch stays 0.
    EXPECT_EQ(Value(Item::zdmLogCodeUse), 0u);
    EXPECT_EQ(UserKey(u"Office A", u"UserCode"), u"0");
    EXPECT_EQ(UserKey(u"Office A", u"UserCodeString"), u"1234");
    struct stat st {};
    ASSERT_EQ(::stat(host.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u) << "the shared file keeps its access";

    PutUserKey(u"MELVO UserCode", u"MRUUserCode", u"5678");
    // With the item blanked and the recent code now 5678, the expected 1234 can only come from the
    // printer's own "UserCodeString".
    CfgSetItemString(ctx, Item(Item::zdmLogCode), u"");
    ASSERT_TRUE(StoLoadUserCode(ctx));
    EXPECT_EQ(Text(Item::zdmLogCode), u"1234") << "the second load lost the code";
    EXPECT_EQ(Text(Item::zdmDllLogCode), u"1234");
    ASSERT_EQ(::stat(host.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u) << "reading the code keeps the access";
}

TEST_F(PresetStoreTest, WithoutNotificationLibraryTheSupportIsOffAndTheSettingsStay) {
    // Support and switches all start at 1. The query must clear the two support items alone, so
    // the user's choice is still there once a library is available.
    Set(Item::zdmSupportFunc2SelectJobComplete, 1);
    Set(Item::zdmSupportFunc2SelectJobErr, 1);
    Set(Item::zdmFunc2SelectJobComplete, 1);
    Set(Item::zdmFunc2SelectJobErr, 1);
    CfgQueryPrintNotification(ctx, 0);
    EXPECT_EQ(Value(Item::zdmSupportFunc2SelectJobComplete), 0u);
    EXPECT_EQ(Value(Item::zdmSupportFunc2SelectJobErr), 0u);
    EXPECT_EQ(Value(Item::zdmFunc2SelectJobComplete), 1u);
    EXPECT_EQ(Value(Item::zdmFunc2SelectJobErr), 1u);
}

TEST_F(PresetStoreTest, SmallHelpers) {
    EXPECT_FALSE(CfgIsFeatureBit15Set());
    EXPECT_EQ(CfgIsKeyNodeDisabled(ctx, 0), 0);
    EXPECT_EQ(CfgFindKeyNode(ctx, 0), nullptr);
    // A tray number is passed, yet for this item the value lands in the ordinary setting, where
    // Value reads it.
    CfgSetTrayItemValue(3, Item::dmCopies, 5, ctx);
    EXPECT_EQ(Value(Item::dmCopies), 5u);
    EXPECT_TRUE(StoLoadUserCodeIfEnabled(ctx));
    SetIniKey(CfgGetItemFieldName(ctx, Item::wdmChapterMax), u"40");
    StoLoadListCounts(ctx);
    EXPECT_EQ(Value(Item::wdmChapterMax), 40u);
}

// The chapter list's sizes are the printer's section's, 0 without a key there, whatever the
// model data INI's driver section declares.
TEST_F(PresetStoreTest, TheChapterListSizesComeFromThePrintersSectionOnly) {
    LPCWSTR model = CfgGetModelDataPath(ctx);
    LPCWSTR driver = CfgGetDriverName(ctx);
    ASSERT_TRUE(model != nullptr && model[0] != 0 && driver != nullptr);
    std::u16string folder(model);
    // Cuts the path at its last backslash to get the folder, which has to exist first because
    // writing a profile string does not create folders.
    folder.resize(folder.rfind(u'\\'));
    CreateDirectoryW(folder.c_str(), nullptr);
    // The driver section offers 50 and 3 as wrong answers; either showing up below would mean that
    // the load had read the model data.
    ASSERT_TRUE(WritePrivateProfileStringW(driver, u"wdmChapterMax", u"50", model));
    ASSERT_TRUE(WritePrivateProfileStringW(driver, u"wdmChapterTrayMax", u"3", model));
    // Starting from 7 separates a real 0 from an item that the load never touched: a missing key
    // has to write 0.
    Set(Item::wdmChapterMax, 7);
    Set(Item::wdmChapterTrayMax, 7);
    StoLoadListCounts(ctx);
    EXPECT_EQ(Value(Item::wdmChapterMax), 0u);
    EXPECT_EQ(Value(Item::wdmChapterTrayMax), 0u);

    // With keys in the printer's section the same call now gives 40 and 2, while the model data
    // still says 50 and 3.
    SetIniKey(u"wdmChapterMax", u"40");
    SetIniKey(u"wdmChapterTrayMax", u"2");
    StoLoadListCounts(ctx);
    EXPECT_EQ(Value(Item::wdmChapterMax), 40u);
    EXPECT_EQ(Value(Item::wdmChapterTrayMax), 2u);
}

// The print-notification library answers the support bits, and unless only the capability
// is asked, the switches; a failed capability call clears the support and leaves the switches.
class PrintNotificationTest : public PresetStoreTest {
protected:
    void SetUp() override {
        // The base fixture comes first. The library is then put in the system directory and its
        // name tied to the built module, so it can be loaded by the time a test sends its query.
        PresetStoreTest::SetUp();
        WCHAR system[MAX_PATH] = {};
        ASSERT_NE(GetSystemDirectoryW(system, MAX_PATH), 0u);
        ASSERT_TRUE(WriteRootFile(std::u16string(system) + u"\\XMPNInf.dll", "stand-in\n"));
        ASSERT_TRUE(PlatRegisterModule(u"XMPNInf.dll", BuiltLibrary("xmpninf")));
    }
    // Stores one of the library's answers as a DWORD in the registry. Values stay until they are
    // overwritten, so a test has to set all four for each case.
    void Script(const char16_t* name, DWORD value) {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\QSVL Stand-ins\\XMPNINF", 0, nullptr, 0,
                                  KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
        RegCloseKey(key);
    }
    void Switches(ULONG_PTR complete, ULONG_PTR error) {
        Set(Item::zdmFunc2SelectJobComplete, complete);
        Set(Item::zdmFunc2SelectJobErr, error);
    }
};

TEST_F(PrintNotificationTest, TheLibraryAnswersSupportAndSwitches) {
    struct Case {
        const char* what;
        DWORD capability, capabilityResult, value, valueResult, flags;
        ULONG_PTR supportComplete, supportError, complete, error;
    };
    // Bit 0 stands for completion and bit 1 for errors, in the capability and in the value.
    // Capability 2 with value 1 thus gives support 0 and 1 and switches 1 and 0. A result other
    // than 0 is a failure, and flags 1 asks for the capability alone.
    const Case cases[] = {
        {"both supported, both on", 3, 0, 3, 0, 0, 1, 1, 1, 1},
        {"errors only, completion on", 2, 0, 1, 0, 0, 0, 1, 1, 0},
        {"capability only", 3, 0, 0, 0, 1, 1, 1, 1, 1},
        {"value call fails: switches stay", 1, 0, 0, 5, 0, 1, 0, 1, 1},
        {"capability call fails: no support", 3, 7, 0, 0, 0, 0, 0, 1, 1},
    };
    for (const Case& c : cases) {
        Script(u"Capability", c.capability);
        Script(u"CapabilityResult", c.capabilityResult);
        Script(u"Value", c.value);
        Script(u"ValueResult", c.valueResult);
        // The switches start on, so a 0 afterwards must be the library's answer. In the
        // capability-only case the library's value is 0, and the switches staying at 1 shows that
        // it was not applied.
        Switches(1, 1);
        // Support starts on as well, which makes the clearing after a failed capability call
        // visible.
        Set(Item::zdmSupportFunc2SelectJobComplete, 1);
        Set(Item::zdmSupportFunc2SelectJobErr, 1);
        CfgQueryPrintNotification(ctx, c.flags);
        EXPECT_EQ(Value(Item::zdmSupportFunc2SelectJobComplete), c.supportComplete) << c.what;
        EXPECT_EQ(Value(Item::zdmSupportFunc2SelectJobErr), c.supportError) << c.what;
        EXPECT_EQ(Value(Item::zdmFunc2SelectJobComplete), c.complete) << c.what;
        EXPECT_EQ(Value(Item::zdmFunc2SelectJobErr), c.error) << c.what;
    }
}

}  // namespace
