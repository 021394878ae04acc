// Presets and quality sets of the user interface: slot bounds, applying a slot with its name,
// comment, cache and stamp, writing slots and their list entries, user preset file names,
// read-only entries, the refresh after an upgrade, the quality list and the rule sections of
// the installation's default files.
#include "setup/preset_lists.h"

#include <gtest/gtest.h>

#include <platform/user_control.h>
#include <platform/windows.h>

#include <fstream>
#include <string>
#include <vector>

#include "entry/ui_context.h"
#include "qsvl/presets.h"
#include "qsvl/session.h"
#include "qsvl/settings.h"
#include "root_files.h"
#include "qsvl/model_record.h"
#include "settings/change_flags.h"
#include "settings/language.h"
#include "setup/settings_files.h"
#include "store/context_paths.h"
#include "store/stamps.h"
#include "ui_fixture.h"

namespace {

class PresetListTest : public UiPrinterTest {
protected:
    void SetUp() override {
        UiPrinterTest::SetUp();
        CreateDirectoryW(kShared, nullptr);
        printer = NewPrinter();
        ctx = Keep(UiCreateContext(printer, printer, nullptr, 0, kUiKindEntry));
        ASSERT_NE(ctx, nullptr);
        ini = CfgGetIniPath(ctx);
        section = CfgGetPrinterName(ctx);
        PlatClearShownMessageBoxes();
    }

    static constexpr const char16_t* kShared = u"C:\\_qsvl";

    void List(const std::u16string& key, const std::u16string& value) { WriteIniKey(ini, section, key, value); }
    std::u16string List(const std::u16string& key) { return ReadIniKey(ini, section, key); }

    void SetText(WORD id, const std::u16string& text) {
        ASSERT_NE(CfgSetItemString(ctx, CfgFindItem(ctx, id), text.c_str()), nullptr);
    }
    std::u16string Text(WORD id) {
        WCHAR text[600] = {};
        CfgGetItemString(ctx, CfgFindItem(ctx, id), text);
        return text;
    }
    ULONG_PTR Value(WORD id) { return CfgGetItemValue(ctx, id); }
    void SetValue(WORD id, ULONG_PTR value) { CfgSetItemValue(ctx, id, value); }

    // A preset file of the current settings, listed in the slot.
    void SavedSlot(int slot, const std::u16string& path, const std::u16string& name) {
        const std::u16string key = u"PresetList" + U16(std::to_string(slot));
        List(key, path);
        List(key + u"Name", name);
        ASSERT_TRUE(UiSavePresetFileByKey(ctx, key.c_str()));
    }

    // Whether the settings-file load of the user interface is built yet (its stand-in
    // refuses every call): the steps after a load are tested once it is.
    bool LoaderBuilt() {
        SetLastError(0);
        UiLoadSettingsFile(printer, u"C:\\_qsvl\\absent.vst", kPresetFileFlags, ctx);
        const bool built = GetLastError() != ERROR_CALL_NOT_IMPLEMENTED;
        CfgSetLastError(ctx, 0);
        return built;
    }

    size_t Boxes() {
        const size_t n = PlatShownMessageBoxes().size();
        PlatClearShownMessageBoxes();
        return n;
    }

    HANDLE printer = nullptr;
    SettingsContext* ctx = nullptr;
    std::u16string ini;
    std::u16string section;
};

TEST_F(PresetListTest, SlotsOutsideTheListAreRefusedAndClearTheCurrentName) {
    List(u"Count", u"1");
    SavedSlot(0, u"C:\\_qsvl\\first.vst", u"First");
    for (int slot : {-1, 16, 100}) {
        SCOPED_TRACE(slot);
        SetText(Item::wdmPresetName, u"Kept");
        SetText(Item::wdmPresetComment, u"Comment");
        EXPECT_FALSE(UiLoadPresetByIndex(ctx, slot));
        EXPECT_EQ(Text(Item::wdmPresetName), u"");
        EXPECT_EQ(Text(Item::wdmPresetComment), u"");
        EXPECT_FALSE(UiSavePresetByIndex(ctx, slot));
        EXPECT_FALSE(UiSavePresetFileByIndex(ctx, slot));
        EXPECT_FALSE(UiEnsurePresetSlotFile(ctx, slot));
        EXPECT_FALSE(UiIsPresetSlotWritable(ctx, slot));
        EXPECT_FALSE(UiLoadDefaultPresetFile(ctx, slot));
    }
    EXPECT_EQ(List(u"PresetList16"), u"<none>");
    EXPECT_EQ(Boxes(), 0u);
}

TEST_F(PresetListTest, SavingWritesTheFileAndTheListNameAndCommentInTheCodePage) {
    List(u"Count", u"2");
    List(u"PresetList1", u"C:\\_qsvl\\office.vst");
    SetText(Item::wdmPresetName, u"Caf\u00e9 draft");
    SetText(Item::wdmPresetComment, u"Two-sided, \u00bd size");
    SetValue(Item::zdmScaleH, 150);
    ASSERT_TRUE(UiSavePresetByIndex(ctx, 1));

    EXPECT_EQ(List(u"PresetList1Name"), u"Caf\u00e9 draft");
    EXPECT_EQ(List(u"PresetList1Comment"), u"Two-sided, \u00bd size");
    EXPECT_NE(ReadIniKey(u"C:\\_qsvl\\office.vst", section, u"VstMachine"), u"<none>");
    EXPECT_EQ(ReadIniKey(u"C:\\_qsvl\\office.vst", section, u"zdmScaleH"), u"150");

    // A slot without a file writes nothing, not even the name.
    SetText(Item::wdmPresetName, u"Lost");
    EXPECT_FALSE(UiSavePresetByKey(ctx, u"PresetList5"));
    EXPECT_EQ(List(u"PresetList5Name"), u"<none>");

    // The buffers are the device mode's own bytes.
    SetText(Item::wdmPresetName, u"Office");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(UiGetPresetNameBuffer(ctx))), "Office");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(UiGetPresetCommentBuffer(ctx))), "Two-sided, \xbd size");
    EXPECT_EQ(std::u16string(UiGetIniSectionName(ctx)), section);
}

// Every name and comment the sheets write into the INI files holds each bracket as a comma:
// a saved preset (its file and its list entry), a quality set and a new quality-list entry.
// A path is written as it is, since another text would name another file.
TEST_F(PresetListTest, BracketsInNamesAndCommentsAreWrittenAsCommas) {
    List(u"Count", u"2");
    List(u"PresetList1", u"C:\\_qsvl\\draft.vst");
    List(u"QualityList1", u"C:\\_qsvl\\plain.vst");
    SetText(Item::wdmPresetName, u"Draft [v2]");
    SetText(Item::wdmPresetComment, u"see ]x[");
    ASSERT_TRUE(UiSavePresetByIndex(ctx, 1));
    SetText(Item::wdmUserSetName, u"[Fine]");
    ASSERT_TRUE(UiSaveQualitySet(ctx, u"QualityList1"));
    ASSERT_TRUE(UiAppendQualityListEntry(ctx, u"C:\\_qsvl\\[q].vsq", u"Fine [600]"));
    struct Row {
        const char* what;
        std::u16string got;
        const char16_t* want;
    };
    for (const Row& row : {
             Row{"preset name in the list", List(u"PresetList1Name"), u"Draft ,v2,"},
             Row{"preset comment in the list", List(u"PresetList1Comment"), u"see ,x,"},
             Row{"preset name in its file", ReadIniKey(u"C:\\_qsvl\\draft.vst", section, u"wdmPresetName"),
                 u"Draft ,v2,"},
             Row{"preset comment in its file",
                 ReadIniKey(u"C:\\_qsvl\\draft.vst", section, u"wdmPresetComment"), u"see ,x,"},
             Row{"the name the sheet shows after the save", Text(Item::wdmPresetName), u"Draft ,v2,"},
             Row{"quality set name in the list", List(u"QualityList1Name"), u",Fine,"},
             Row{"new quality entry's name", List(u"QualityList0Name"), u"Fine ,600,"},
             Row{"new quality entry's path", List(u"QualityList0"), u"C:\\_qsvl\\[q].vsq"},
             Row{"preset path", List(u"PresetList1"), u"C:\\_qsvl\\draft.vst"},
         }) {
        EXPECT_EQ(row.got, std::u16string(row.want)) << row.what;
    }
}

TEST_F(PresetListTest, ApplyingASlotTakesItsListNameAndIsCachedUntilAnyPresetIsWritten) {
    // Nothing listed at all: nothing is applied, the current name stays.
    SetText(Item::wdmPresetName, u"Typed");
    EXPECT_FALSE(UiLoadPresetByIndex(ctx, 1));
    EXPECT_EQ(Text(Item::wdmPresetName), u"Typed");

    List(u"Count", u"3");
    SavedSlot(0, u"C:\\_qsvl\\first.vst", u"First");
    SavedSlot(1, u"C:\\_qsvl\\second.vst", u"Second");
    List(u"PresetList1Comment", u"Morning jobs");

    EXPECT_TRUE(UiLoadPresetByIndex(ctx, 1));
    EXPECT_EQ(Text(Item::wdmPresetName), u"Second");
    EXPECT_EQ(Text(Item::wdmPresetComment), u"Morning jobs");

    // The second apply in this context takes the cached copy: the list is not read again.
    List(u"PresetList1Name", u"Renamed");
    SetText(Item::wdmPresetName, u"Typed");
    EXPECT_TRUE(UiLoadPresetByIndex(ctx, 1));
    EXPECT_EQ(Text(Item::wdmPresetName), u"Second");

    // Writing any slot drops every cached copy.
    EXPECT_TRUE(UiSavePresetFileByIndex(ctx, 0));
    EXPECT_TRUE(UiLoadPresetByIndex(ctx, 1));
    EXPECT_EQ(Text(Item::wdmPresetName), u"Renamed");
    EXPECT_EQ(Boxes(), 0u);
}

TEST_F(PresetListTest, TheStampReferenceIsRepairedAfterEveryApply) {
    struct Case {
        const char* what;
        ULONG_PTR watermark, kind, id;
        LONG stamps;
        ULONG_PTR wantWatermark, wantId;
    };
    const Case cases[] = {
        {"stamp number equal to the count", 1, 1, 2, 2, 0, 0},
        {"stamp number past the count", 1, 3, 7, 2, 0, 0},
        {"listed stamp of a listed kind", 1, 2, 1, 3, 1, 1},
        {"listed stamp of another kind stays as loaded", 1, 4, 1, 3, 1, 1},
        {"watermark off", 0, 1, 1, 3, 0, 0},
        {"no stamps at all", 1, 1, 0, 0, 0, 0},
    };
    List(u"Count", u"2");
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(StoWriteStampCount(ctx, c.stamps));
        SetValue(Item::zdmFuncSelectWaterMark, c.watermark);
        SetValue(Item::zdmWmKind, c.kind);
        SetValue(Item::zdmWmID, c.id);
        // A file of its own per case, so that no cached slot answers.
        SavedSlot(1, u"C:\\_qsvl\\stamp" + U16(std::to_string(n++)) + u".vst", u"Stamped");
        UiLoadPresetByIndex(ctx, 1);
        EXPECT_EQ(Value(Item::zdmFuncSelectWaterMark), c.wantWatermark);
        EXPECT_EQ(Value(Item::zdmWmID), c.wantId);
    }
}

TEST_F(PresetListTest, AFileThatFailsToLoadShowsTheMessageKeepsTheEntryAndAppliesTheFirstPreset) {
    if (!LoaderBuilt()) GTEST_SKIP() << "the user interface's settings-file load is not built yet";
    List(u"Count", u"4");
    SetValue(Item::zdmScaleH, 150);
    SavedSlot(0, u"C:\\_qsvl\\first.vst", u"First");
    List(u"PresetList3", u"C:\\_qsvl\\gone.vst");
    List(u"PresetList3Name", u"Gone");

    SetValue(Item::zdmScaleH, 77);
    EXPECT_FALSE(UiLoadPresetByIndex(ctx, 3));
    const std::vector<PlatShownMessageBox> shown = PlatShownMessageBoxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, section);
    EXPECT_EQ(shown[0].style, static_cast<UINT>(MB_ICONWARNING | MB_OK));
    EXPECT_EQ(Value(Item::zdmScaleH), 150u);
    EXPECT_EQ(List(u"PresetList3"), u"C:\\_qsvl\\gone.vst");
    EXPECT_EQ(Text(Item::wdmPresetName), u"Gone");
    PlatClearShownMessageBoxes();
    // The failed slot is not cached: the next apply tries its file again and says so again.
    EXPECT_FALSE(UiLoadPresetByIndex(ctx, 3));
    EXPECT_EQ(Boxes(), 1u);

    // An empty entry takes the first preset's file without a message.
    List(u"PresetList2", u"");
    SetValue(Item::zdmScaleH, 77);
    EXPECT_FALSE(UiLoadPresetByIndex(ctx, 2));
    EXPECT_EQ(Value(Item::zdmScaleH), 150u);
    EXPECT_EQ(Boxes(), 0u);
}

// The display language says only which texts the sheets show: a preset saved while the
// printer showed one language applies after a switch to another, in both directions, and
// the printer keeps showing the language it was switched to. A file of another machine is
// still refused.
TEST_F(PresetListTest, APresetSavedUnderOneDisplayLanguageAppliesUnderAnother) {
    if (!LoaderBuilt()) GTEST_SKIP() << "the user interface's settings-file load is not built yet";
    struct Case {
        const char* what;
        ULONG_PTR savedUnder, appliedUnder;
        bool otherMachine;
        bool applies;
    };
    const Case cases[] = {
        {"English preset on a printer switched to German", 1, 4, false, true},
        {"German preset on a printer switched back to English", 4, 1, false, true},
        {"same language", 4, 4, false, true},
        {"another machine's file under another language", 1, 4, true, false},
    };
    List(u"Count", u"2");
    SetValue(Item::zdmScaleH, 150);
    SavedSlot(0, u"C:\\_qsvl\\first.vst", u"First");
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::u16string file = u"C:\\_qsvl\\saved" + U16(std::to_string(n++)) + u".vst";
        SetValue(Item::zdmLanguageID, c.savedUnder);
        SetValue(Item::zdmDspLanguageID, c.savedUnder);
        SetValue(Item::zdmScaleH, 63);
        SavedSlot(1, file, u"Mine");
        if (c.otherMachine) WriteIniKey(file, section, u"VstMachine", u"9999");

        SetValue(Item::zdmLanguageID, c.appliedUnder);
        SetValue(Item::zdmDspLanguageID, c.appliedUnder);
        SetValue(Item::zdmScaleH, 100);
        PlatClearShownMessageBoxes();
        EXPECT_EQ(UiLoadPresetByIndex(ctx, 1), c.applies ? TRUE : FALSE);
        EXPECT_EQ(Value(Item::zdmScaleH), c.applies ? 63u : 150u);
        EXPECT_EQ(Boxes(), c.applies ? 0u : 1u);
        // The preset stays listed, and the printer keeps its display language.
        EXPECT_EQ(List(u"PresetList1"), file);
        EXPECT_EQ(Text(Item::wdmPresetName), u"Mine");
        EXPECT_EQ(Value(Item::zdmLanguageID), c.appliedUnder);
        EXPECT_EQ(Value(Item::zdmDspLanguageID), c.appliedUnder);
    }
}

// A slot whose file cannot be written keeps the name and comment its file was saved with:
// the list never names settings the file does not hold.
TEST_F(PresetListTest, ASaveWhoseFileCannotBeWrittenLeavesTheEntrysNameAndComment) {
    List(u"Count", u"2");
    List(u"PresetList1", u"C:\\no such folder\\mine.vst");
    List(u"PresetList1Name", u"Office");
    List(u"PresetList1Comment", u"Stapled");
    SetText(Item::wdmPresetName, u"Booklet");
    SetText(Item::wdmPresetComment, u"Folded");
    EXPECT_FALSE(UiSavePresetByIndex(ctx, 1));
    EXPECT_EQ(List(u"PresetList1Name"), u"Office");
    EXPECT_EQ(List(u"PresetList1Comment"), u"Stapled");
}

TEST_F(PresetListTest, UserPresetNamesSkipFilesThatCarryASettingsHeaderForAnyPrinter) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, std::u16string>> files;  // number, its section holding "VstMachine"
        std::u16string other;                               // a file without the header, or ""
        std::u16string want;
    };
    const std::u16string mine = u"UI Printer 0";
    const Case cases[] = {
        {"five taken", {{0, mine}, {1, mine}, {2, mine}, {3, mine}, {4, mine}}, u"", u"C:\\_qsvl\\user0005.vst"},
        {"a gap", {{0, mine}, {2, mine}}, u"", u"C:\\_qsvl\\user0001.vst"},
        {"a file without the header is free", {}, u"C:\\_qsvl\\user0000.vst", u"C:\\_qsvl\\user0000.vst"},
        {"another printer's file is taken", {{0, u"Other Printer"}}, u"", u"C:\\_qsvl\\user0001.vst"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int i = 0; i < 8; ++i) DeleteFileW((u"C:\\_qsvl\\user000" + U16(std::to_string(i)) + u".vst").c_str());
        for (const auto& [number, sect] : c.files)
            WriteIniKey(u"C:\\_qsvl\\user000" + U16(std::to_string(number)) + u".vst", sect, u"VstMachine", u"141");
        if (!c.other.empty()) WriteIniKey(c.other, mine, u"zdmScaleH", u"100");
        WCHAR name[1025] = {u'?'};
        ASSERT_TRUE(UiMakeUserPresetFileName(ctx, name, 1025));
        EXPECT_EQ(std::u16string(name), c.want);
    }
    WCHAR tiny[10] = {u'?'};
    EXPECT_FALSE(UiMakeUserPresetFileName(ctx, tiny, 10));
    EXPECT_EQ(tiny[0], 0);
}

TEST_F(PresetListTest, SlotsNamingAReadOnlyListCopyGetAUserFileBeforeAWrite) {
    struct Case {
        const char* what;
        std::u16string listed;
        std::u16string want;
    };
    const Case cases[] = {
        {"no file yet", u"", u"C:\\_qsvl\\user0000.vst"},
        {"a list copy", u"C:\\_qsvl\\shipped.vsr", u"C:\\_qsvl\\user0000.vst"},
        {"a list copy in capitals", u"C:\\_qsvl\\SHIPPED.VSR", u"C:\\_qsvl\\user0000.vst"},
        {"a user file", u"C:\\_qsvl\\mine.vst", u"C:\\_qsvl\\mine.vst"},
        {"a name too short to judge", u"ar", u"ar"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        List(u"PresetList4", c.listed);
        EXPECT_TRUE(UiEnsurePresetSlotFile(ctx, 4));
        EXPECT_EQ(List(u"PresetList4"), c.want);
    }
}

TEST_F(PresetListTest, OnlyAReadonlyMarkOfOneInThePrintersSectionMakesAFileReadOnly) {
    struct Case {
        const char* what;
        std::u16string sect, value;
        BOOL writable;
    };
    const Case cases[] = {
        {"marked", u"UI Printer 0", u"1", FALSE},
        {"another printer's mark", u"Other Printer", u"1", TRUE},
        {"another value", u"UI Printer 0", u"2", TRUE},
        {"not a number", u"UI Printer 0", u"yes", TRUE},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::u16string file = u"C:\\_qsvl\\ro" + U16(std::to_string(n++)) + u".vst";
        WriteIniKey(file, c.sect, u"Readonly", c.value);
        EXPECT_EQ(UiIsPresetFileWritable(ctx, file.c_str()), c.writable);
        List(u"PresetList2", file);
        EXPECT_EQ(UiIsPresetSlotWritable(ctx, 2), c.writable);
    }
    EXPECT_TRUE(UiIsPresetFileWritable(ctx, u"C:\\_qsvl\\absent.vst"));
}

TEST_F(PresetListTest, TheRefreshRewritesEveryPresetKeepsReadOnlyMarksAndRestoresTheSettings) {
    List(u"Count", u"2");
    List(u"PresetList0", u"C:\\_qsvl\\first.vsr");
    List(u"PresetList0Name", u"First");
    List(u"PresetList1", u"C:\\_qsvl\\second.vst");
    List(u"PresetList1Name", u"Second");
    // Files of an older driver: another header version, one of them marked read-only.
    WriteIniKey(u"C:\\_qsvl\\first.vsr", section, u"VstVersion", u"210");
    WriteIniKey(u"C:\\_qsvl\\first.vsr", section, u"Readonly", u"1");
    WriteIniKey(u"C:\\_qsvl\\second.vst", section, u"VstVersion", u"210");
    SetValue(Item::zdmScaleH, 123);
    SetText(Item::wdmPresetName, u"Current");

    EXPECT_TRUE(UiRefreshPresetFiles(ctx));
    const std::u16string version = U16(std::to_string(ctx->modelRecord->settingsFileVersion));
    for (const char16_t* file : {u"C:\\_qsvl\\first.vsr", u"C:\\_qsvl\\second.vst"}) {
        EXPECT_EQ(ReadIniKey(file, section, u"VstVersion"), version);
        EXPECT_NE(ReadIniKey(file, section, u"zdmScaleH"), u"<none>");
    }
    EXPECT_EQ(ReadIniKey(u"C:\\_qsvl\\first.vsr", section, u"Readonly"), u"1");
    EXPECT_EQ(ReadIniKey(u"C:\\_qsvl\\second.vst", section, u"Readonly"), u"<none>");
    EXPECT_EQ(List(u"PresetList0Name"), u"First");
    EXPECT_EQ(List(u"PresetList1Name"), u"Second");
    EXPECT_EQ(Value(Item::zdmScaleH), 123u);
    EXPECT_EQ(Text(Item::wdmPresetName), u"Current");
}

TEST_F(PresetListTest, QualityEntriesAppendWithoutLimitAndNameless) {
    ASSERT_TRUE(UiClearQualityList(ctx));
    for (int i = 0; i < 20; ++i) {
        const std::u16string file = u"C:\\_qsvl\\q" + U16(std::to_string(i)) + u".vsr";
        ASSERT_TRUE(UiAddQualityEntry(file.c_str(), i == 3 ? u"" : (i == 4 ? nullptr : u"Fine"), ctx));
    }
    EXPECT_EQ(List(u"QualityCount"), u"20");
    EXPECT_EQ(List(u"QualityList19"), u"C:\\_qsvl\\q19.vsr");
    EXPECT_EQ(List(u"QualityList19Name"), u"Fine");
    EXPECT_EQ(List(u"QualityList3Name"), u"NoName");
    EXPECT_EQ(List(u"QualityList4Name"), u"NoName");
    EXPECT_TRUE(UiAcceptListEntry(u"C:\\anything.vsd", ctx));

    // A count that is not a count starts the list over.
    List(u"QualityCount", u"-4");
    ASSERT_TRUE(UiAppendQualityListEntry(ctx, u"C:\\_qsvl\\n.vsr", u"Normal"));
    EXPECT_EQ(List(u"QualityList0"), u"C:\\_qsvl\\n.vsr");
    EXPECT_EQ(List(u"QualityCount"), u"1");

    ASSERT_TRUE(UiClearQualityList(ctx));
    EXPECT_EQ(List(u"QualityCount"), u"0");

    struct Key {
        DWORD n;
        BOOL name;
        const char16_t* want;
    };
    for (const Key& k : {Key{0, FALSE, u"QualityList0"}, Key{12, TRUE, u"QualityList12Name"},
                         Key{4294967295u, TRUE, u"QualityList-1Name"}}) {
        WCHAR key[32] = {};
        UiFormatQualityListKey(key, k.n, k.name);
        EXPECT_EQ(std::u16string(key), k.want);
    }
}

TEST_F(PresetListTest, QualitySetsAreWrittenWithTheirNameAndNamedFromTheirDefaultFile) {
    const std::u16string language = CfgGetLanguageCode(ctx);
    List(u"QualityCount", u"2");
    List(u"QualityList0", u"C:\\Drivers\\fine.vsr");
    List(u"QualityList1", u"C:\\_qsvl\\plain.vst");
    WriteIniKey(u"C:\\_qsvl\\fine.vsq", language, u"qualityname", u"Fine lines");

    EXPECT_TRUE(UiReadQualitySetName(ctx, 0));
    EXPECT_EQ(Text(Item::wdmUserSetName), u"Fine lines");
    // No default file: the name is empty.
    EXPECT_TRUE(UiReadQualitySetNameByKey(ctx, u"QualityList1"));
    EXPECT_EQ(Text(Item::wdmUserSetName), u"");
    // No entry, so no default file either: the name is empty too.
    SetText(Item::wdmUserSetName, u"Kept");
    EXPECT_TRUE(UiReadQualitySetName(ctx, 7));
    EXPECT_EQ(Text(Item::wdmUserSetName), u"");

    WCHAR name[8] = {u'?'};
    EXPECT_TRUE(UiReadDefaultQualityName(u"C:\\_qsvl\\fine.vsq", language.c_str(), name, 8));
    EXPECT_EQ(std::u16string(name), u"Fine li");
    EXPECT_FALSE(UiReadDefaultQualityName(u"C:\\_qsvl\\none.vsq", language.c_str(), name, 8));
    EXPECT_EQ(name[0], 0);

    SetText(Item::wdmUserSetName, u"Drafts");
    SetValue(Item::zdmScaleH, 140);
    ASSERT_TRUE(UiSaveQualitySet(ctx, u"QualityList1"));
    EXPECT_EQ(List(u"QualityList1Name"), u"Drafts");
    EXPECT_NE(ReadIniKey(u"C:\\_qsvl\\plain.vst", section, u"zdmDstResolutionW"), u"<none>");
    EXPECT_EQ(ReadIniKey(u"C:\\_qsvl\\plain.vst", section, u"zdmScaleH"), u"<none>");  // quality settings only
    EXPECT_TRUE(UiSaveQualitySetFileByIndex(ctx, 1));
    EXPECT_FALSE(UiSaveQualitySetFileByIndex(ctx, 5));
    EXPECT_FALSE(UiSaveQualitySet(ctx, u"QualityList5"));
    EXPECT_EQ(List(u"QualityList5Name"), u"<none>");
}

TEST_F(PresetListTest, AQualitySetSavedForTheFirstTimeGetsAUserFileOfItsOwn) {
    // The printer's first preset already holds user0000.vst: each new set takes the next free
    // user file, the count grows to take the set in and never shrinks, and a set that names a
    // file keeps it.
    const std::u16string taken = List(u"PresetList0");
    List(u"QualityCount", u"3");
    List(u"QualityList0", u"C:\\_qsvl\\kept.vst");
    struct Case {
        DWORD index;
        const char16_t* count;  // "QualityCount" afterwards
    } cases[] = {{2, u"3"}, {5, u"6"}, {0, u"6"}};
    std::vector<std::u16string> files;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "set " << c.index);
        WCHAR key[32];
        StoFormatQualityKey(key, static_cast<LONG>(c.index));
        ASSERT_TRUE(UiEnsureQualitySetFile(ctx, c.index));
        const std::u16string file = List(key);
        EXPECT_EQ(List(u"QualityCount"), c.count);
        if (c.index == 0) {
            EXPECT_EQ(file, u"C:\\_qsvl\\kept.vst");
            continue;
        }
        EXPECT_NE(file, taken);
        for (const std::u16string& earlier : files) EXPECT_NE(file, earlier);
        files.push_back(file);
        SetText(Item::wdmUserSetName, u"Mine");
        ASSERT_TRUE(UiSaveQualitySet(ctx, key));
        EXPECT_NE(ReadIniKey(file, section, u"VstMachine"), u"<none>");
        EXPECT_EQ(List(std::u16string(key) + u"Name"), u"Mine");
        // Asked again, the set keeps the file it has.
        ASSERT_TRUE(UiEnsureQualitySetFile(ctx, c.index));
        EXPECT_EQ(List(key), file);
    }
}

TEST_F(PresetListTest, TheQualityRefreshRewritesEachSetAndRestoresTheSettings) {
    List(u"QualityCount", u"3");
    List(u"QualityList0", u"C:\\_qsvl\\a.vst");
    List(u"QualityList0Name", u"Alpha");
    List(u"QualityList1", u"");  // an entry without a file is passed over
    List(u"QualityList2", u"C:\\_qsvl\\b.vst");
    List(u"QualityList2Name", u"Beta");
    WriteIniKey(u"C:\\_qsvl\\a.vst", section, u"VstVersion", u"210");
    SetText(Item::wdmUserSetName, u"Current");
    SetValue(Item::zdmScaleH, 120);

    EXPECT_TRUE(UiRefreshQualitySetFiles(ctx));
    const std::u16string version = U16(std::to_string(ctx->modelRecord->settingsFileVersion));
    EXPECT_EQ(ReadIniKey(u"C:\\_qsvl\\a.vst", section, u"VstVersion"), version);
    EXPECT_EQ(ReadIniKey(u"C:\\_qsvl\\b.vst", section, u"VstVersion"), version);
    EXPECT_EQ(List(u"QualityList0Name"), u"Alpha");
    EXPECT_EQ(List(u"QualityList2Name"), u"Beta");
    EXPECT_EQ(List(u"QualityList1Name"), u"<none>");
    EXPECT_EQ(Text(Item::wdmUserSetName), u"Current");
    EXPECT_EQ(Value(Item::zdmScaleH), 120u);
}

TEST_F(PresetListTest, DefaultFilesGetTheirRuleSectionsFromTheBundle) {
    const std::u16string language = CfgGetLanguageCode(ctx);
    const std::u16string model = CfgGetModelDataPath(ctx);
    const std::u16string defaults = u"C:\\_qsvl\\default.vst";
    const std::u16string bundle = u"C:\\_qsvl\\rules.ini";
    WriteIniKey(model, language, u"DefaultVst", defaults);
    WriteIniKey(defaults, language, u"Deficonfiles0", bundle);
    WriteIniKey(defaults, language, u"NumDeficonfiles", u"3");
    WriteIniKey(defaults, language, u"Deficonfiles1", u"%sysdir%p1.vsd");
    WriteIniKey(defaults, language, u"Deficonfiles2", u"..\\..\\escape.vsd");  // the system folder's second parent
    WriteIniKey(defaults, language, u"Deficonfiles3", u"%sysdir%p3.vsd");
    WriteIniKey(defaults, language, u"Defqualityfiles0", bundle);
    WriteIniKey(defaults, language, u"NumDefqualityfiles", u"1");
    WriteIniKey(defaults, language, u"Defqualityfiles1", u"%sysdir%q1.vsq");
    WriteIniKey(bundle, u"conditionp1", u"ConditionOption0_0", u"A4");
    WriteIniKey(bundle, u"disablep1", u"Other Driver", u"1");
    WriteIniKey(bundle, language + u"p1", u"setname", u"Booklet");
    WriteIniKey(bundle, language + u"q1", u"qualityname", u"Photo");
    WriteIniKey(bundle, u"conditionq1", u"ConditionOption0_0", u"A3");
    WriteIniKey(bundle, u"conditionescape", u"x", u"1");

    ASSERT_TRUE(UiCopyDefaultFileSections(ctx));
    EXPECT_EQ(ReadIniKey(u"C:\\_qsvl\\p1.vsd", u"condition", u"ConditionOption0_0"), u"A4");
    EXPECT_EQ(ReadIniKey(u"C:\\_qsvl\\p1.vsd", u"disable", u"Other Driver"), u"1");
    EXPECT_EQ(ReadIniKey(u"C:\\_qsvl\\p1.vsd", language, u"setname"), u"Booklet");
    // A file the bundle has no sections for gets none; quality files only their language section.
    EXPECT_EQ(GetFileAttributesW(u"C:\\_qsvl\\p3.vsd"), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(ReadIniKey(u"C:\\_qsvl\\q1.vsq", language, u"qualityname"), u"Photo");
    EXPECT_EQ(ReadIniKey(u"C:\\_qsvl\\q1.vsq", u"condition", u"ConditionOption0_0"), u"<none>");
    // The driver's own list may name a file by the system folder's parents.
    EXPECT_EQ(ReadIniKey(u"C:\\escape.vsd", u"condition", u"x"), u"1");
    // The default settings file itself is left alone.
    EXPECT_EQ(ReadIniKey(defaults, u"condition", u"ConditionOption0_0"), u"<none>");

    // Without a default settings file there is nothing to do.
    WriteIniKey(model, language, u"DefaultVst", u"");
    EXPECT_TRUE(UiCopyDefaultFileSections(ctx));
}

}  // namespace
