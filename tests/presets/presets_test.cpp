// Preset and quality lists, the preset cache, built-in presets and preset loads.
#include <cstring>
#include <vector>

#include "presets_fixture.h"
#include "session/devmode_merge.h"
#include "qsvl/session.h"
#include "settings/change_flags.h"
#include "settings/language.h"
#include "store/default_section.h"
#include "store/folders.h"
#include "store/stamps.h"
#include "root_files.h"
#include "model_context.h"
#include "test_contexts.h"
#include "test_paths.h"
#include "test_printers.h"

namespace {

TEST(PresetKeys, FormatAsListed) {
    struct Case {
        LONG n, part;
        const char16_t* key;
    };
    const Case cases[] = {{0, 0, u"PresetList0"}, {3, 1, u"PresetList3Name"}, {15, 2, u"PresetList15Comment"},
                          {-1, 0, u"PresetList-1"}, {7, 5, u"PresetList7"}};
    for (const Case& c : cases) {
        WCHAR out[32];
        StoFormatPresetKey(out, c.n, c.part);
        EXPECT_EQ(std::u16string(out), c.key);
    }
    WCHAR q[32];
    StoFormatQualityKey(q, 12);
    EXPECT_EQ(std::u16string(q), u"QualityList12");
}

using PresetListTest = PresetStoreTest;

TEST_F(PresetListTest, AppendWritesEntryThenCountAndClearKeepsEntries) {
    EXPECT_EQ(StoReadPresetCount(ctx), 0);
    EXPECT_EQ(StoReadQualityCount(ctx), 0);
    ASSERT_EQ(CfgAppendPresetEntry(ctx, u"C:\\p\\a.vst", u"Alpha", u"first"), 1);
    EXPECT_EQ(IniKey(u"PresetList0"), u"C:\\p\\a.vst");
    EXPECT_EQ(IniKey(u"PresetList0Name"), u"Alpha");
    EXPECT_EQ(IniKey(u"PresetList0Comment"), u"first");
    EXPECT_EQ(IniKey(u"Count"), u"1");
    ASSERT_EQ(CfgAppendPresetEntry(ctx, u"C:\\p\\b.vst", u"Beta", u""), 1);
    EXPECT_EQ(IniKey(u"PresetList1"), u"C:\\p\\b.vst");
    EXPECT_EQ(StoReadPresetCount(ctx), 2);

    ASSERT_EQ(CfgClearPresetList(ctx), 1);
    EXPECT_EQ(IniKey(u"Count"), u"0");
    EXPECT_EQ(IniKey(u"PresetList1"), u"C:\\p\\b.vst") << "entries past the count stay";
    ASSERT_EQ(CfgAppendPresetEntry(ctx, u"C:\\p\\c.vst", u"Gamma", u""), 1);
    EXPECT_EQ(IniKey(u"PresetList0"), u"C:\\p\\c.vst") << "a later append overwrites entry 0";
}

// An entry holding a line break is refused before anything is written: a line break in a title
// would start a key line of its own, and the list keeps the entries it had. Other control
// characters stay inside their line and are written as given.
TEST_F(PresetListTest, AnEntryWithALineBreakIsRefusedAndWritesNothing) {
    ASSERT_EQ(CfgAppendPresetEntry(ctx, u"C:\\p\\a.vst", u"Alpha", u"first"), 1);
    struct Case {
        const char16_t *file, *name, *comment;
    };
    const Case cases[] = {
        {u"C:\\p\\b.vst", u"Title\r\nPresetNum=99", u""},
        {u"C:\\p\\b.vst", u"Title", u"a\rcomment"},
        {u"C:\\p\\b.vst\nCount=9", u"Title", u""},
    };
    for (const Case& c : cases) {
        SetLastError(ERROR_SUCCESS);
        EXPECT_EQ(CfgAppendPresetEntry(ctx, c.file, c.name, c.comment), 0);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
        EXPECT_EQ(StoReadPresetCount(ctx), 1);
        for (const char16_t* key : {u"PresetList1", u"PresetList1Name", u"PresetList1Comment", u"PresetNum"})
            EXPECT_FALSE(IniKey(key).has_value()) << U8(key);
        EXPECT_EQ(IniKey(u"PresetList0Name"), u"Alpha");
    }
    ASSERT_EQ(CfgAppendPresetEntry(ctx, u"C:\\p\\b.vst", u"Tab\there\x07", u"del\x7F"), 1);
    EXPECT_EQ(IniKey(u"PresetList1Name"), u"Tab\there\x07");
    EXPECT_EQ(IniKey(u"PresetList1Comment"), u"del\x7F");
    EXPECT_EQ(StoReadPresetCount(ctx), 2);
}

TEST_F(PresetListTest, RemovingMovesLaterEntriesDownAndRefusesBuiltInOnes) {
    for (LONG n = 0; n < 4; ++n) AddEntry(n, u"C:\\_qsvl\\p" + std::u16string(1, char16_t(u'0' + n)) + u".vst");
    SetIniKey(u"Count", u"4");
    // p2.vst says it is read-only.
    ASSERT_TRUE(WritePrivateProfileStringW(u"Office A", u"Readonly", u"1", u"C:\\_qsvl\\p2.vst"));

    struct Case {
        LONG n;
        bool builtIn;
    };
    for (const Case& c : {Case{0, true}, Case{1, false}, Case{2, true}, Case{3, false}})
        EXPECT_EQ(StoIsBuiltInPreset(ctx, c.n), c.builtIn ? TRUE : FALSE) << c.n;

    CfgSetLastError(ctx, 0);
    EXPECT_FALSE(StoRemovePresetEntry(ctx, 0));
    EXPECT_EQ(CfgGetLastError(ctx), static_cast<LONG>(ERROR_ACCESS_DENIED));
    EXPECT_FALSE(StoRemovePresetEntry(ctx, 2));
    EXPECT_FALSE(StoRemovePresetEntry(ctx, 4)) << "past the list";
    EXPECT_FALSE(StoRemovePresetEntry(ctx, -1));
    EXPECT_EQ(StoReadPresetCount(ctx), 4);

    ASSERT_TRUE(StoRemovePresetEntry(ctx, 1));
    EXPECT_EQ(StoReadPresetCount(ctx), 3);
    EXPECT_EQ(IniKey(u"PresetList1"), u"C:\\_qsvl\\p2.vst");
    EXPECT_EQ(IniKey(u"PresetList1Name"), u"name C:\\_qsvl\\p2.vst");
    EXPECT_EQ(IniKey(u"PresetList2"), u"C:\\_qsvl\\p3.vst");
    EXPECT_EQ(IniKey(u"PresetList2Comment"), u"comment C:\\_qsvl\\p3.vst");
    EXPECT_TRUE(StoIsBuiltInPreset(ctx, 1)) << "the read-only preset moved down with its mark";
}

class PresetCacheTest : public PresetStoreTest {
protected:
    // A preset-class bit field, found in the table.
    ItemDescriptor* PresetBitField() {
        for (SHORT i = 0; i < ctx->itemTable->count; ++i) {
            ItemDescriptor& d = ctx->itemTable->rows[i];
            const DWORD kind = ItemKind(d.typeWord);
            if ((d.stateWord & (3u << 2)) != 0 && kind >= 16 && kind <= 47 && CfgGetItemAddress(ctx, &d) != nullptr)
                return &d;
        }
        return nullptr;
    }
    ItemDescriptor* PresetNumber() {
        for (SHORT i = 0; i < ctx->itemTable->count; ++i) {
            ItemDescriptor& d = ctx->itemTable->rows[i];
            const DWORD kind = ItemKind(d.typeWord);
            if ((d.stateWord & (3u << 2)) != 0 && kind >= 3 && kind <= 6 && CfgGetItemAddress(ctx, &d) != nullptr)
                return &d;
        }
        return nullptr;
    }
};

TEST_F(PresetCacheTest, PackAndUnpackRestoreThePresetItemsOnly) {
    ItemDescriptor* number = PresetNumber();
    ASSERT_NE(number, nullptr);
    ASSERT_EQ(Item(Item::dmCopies)->stateWord & (15u << 2), 0u) << "copies are in no class";
    EXPECT_EQ(StoCachePresetSlot(ctx, u"PresetList2", 1), 0) << "nothing packed yet";

    CfgWriteItemRaw(ctx, number, 1);
    Set(Item::dmCopies, 4);
    EXPECT_EQ(StoCachePresetSlot(ctx, u"PresetList2", 2), 0);
    CfgWriteItemRaw(ctx, number, 0);
    Set(Item::dmCopies, 9);

    EXPECT_EQ(StoCachePresetSlot(ctx, u"PresetList5", 1), 0) << "another slot";
    EXPECT_EQ(StoCachePresetSlot(ctx, u"presetlist2", 1), 0) << "keys compare with case";
    EXPECT_EQ(StoCachePresetSlot(ctx, u"PresetList16", 2), 0);
    EXPECT_EQ(CfgReadItemRaw(ctx, number), 0u);
    EXPECT_EQ(StoCachePresetSlot(ctx, u"PresetList2", 1), 1);
    EXPECT_EQ(CfgReadItemRaw(ctx, number), 1u);
    EXPECT_EQ(Value(Item::dmCopies), 9u) << "settings outside the classes stay";

    // A list change empties the cache.
    ASSERT_EQ(CfgAppendPresetEntry(ctx, u"C:\\x.vst", u"x", u""), 1);
    EXPECT_EQ(StoCachePresetSlot(ctx, u"PresetList2", 1), 0);
}

TEST_F(PresetCacheTest, UnpackedBitFieldKeepsTheOtherBitsOfItsWord) {
    ItemDescriptor* field = PresetBitField();
    ASSERT_NE(field, nullptr);
    const DWORD bit = 1u << (ItemKind(field->typeWord) - 16);
    const DWORD width = ItemSize(field->typeWord);
    BYTE* at = CfgGetItemAddress(ctx, field);
    auto word = [&] {
        DWORD v = 0;
        std::memcpy(&v, at, width);
        return v;
    };
    auto setWord = [&](DWORD v) { std::memcpy(at, &v, width); };

    // A bit of the same word that no marked setting owns.
    DWORD owned = 0;
    for (SHORT i = 0; i < ctx->itemTable->count; ++i) {
        const ItemDescriptor& d = ctx->itemTable->rows[i];
        const DWORD kind = ItemKind(d.typeWord);
        if ((d.stateWord & ((3u << 2) | (3u << 6))) != 0 && kind >= 16 && kind <= 47 &&
            CfgGetItemAddress(ctx, &d) == at)
            owned |= 1u << (kind - 16);
    }
    DWORD other = 0;
    for (DWORD b = 0; b < 8 * width && other == 0; ++b)
        if ((owned & (1u << b)) == 0) other = 1u << b;
    ASSERT_NE(other, 0u) << "every bit of the word belongs to a marked setting";

    setWord(bit);
    StoCachePresetSlot(ctx, u"PresetList1", 2);
    // The field's bit is cleared and the unowned bit is set meanwhile.
    setWord(other);
    ASSERT_EQ(StoCachePresetSlot(ctx, u"PresetList1", 1), 1);
    EXPECT_EQ(word() & bit, bit) << "the field's own bit comes back";
    EXPECT_EQ(word() & other, other) << "the other bit keeps its new value";
}

TEST_F(PresetCacheTest, WidenedStampMarksNeverOverflowTheSlot) {
    ASSERT_EQ(StoCachePresetSlot(ctx, u"PresetList0", 2), 0);
    // A stamp transfer gives 1022-1032 the stamp mark: the walk grows.
    std::vector<DWORD> kept;
    for (WORD id = Item::wdmWmLinePitch; id <= Item::wdmWmSecretPattern; ++id) {
        kept.push_back(Item(id)->stateWord);
        Item(id)->stateWord = (Item(id)->stateWord & ~(3u << 6)) | (1u << 6);
    }
    EXPECT_EQ(StoCachePresetSlot(ctx, u"PresetList0", 1), 0) << "a slot packed under other marks is not unpacked";
    EXPECT_EQ(StoCachePresetSlot(ctx, u"PresetList0", 2), 0);  // repacks at the new size (ASan watches)
    EXPECT_EQ(StoCachePresetSlot(ctx, u"PresetList0", 1), 1);
    StoCachePresetSlot(ctx, nullptr, 3);
    EXPECT_EQ(StoCachePresetSlot(ctx, u"PresetList0", 1), 0);
}

TEST_F(PresetListTest, LoadByIndexOutsideTheSlotsChangesNothing) {
    SetIniKey(u"PresetList0", u"C:\\_qsvl\\zero.vst");
    const std::vector<BYTE> before(ctx->devmode, ctx->devmode + kDevmodeBufferSize);
    for (LONG n : {-1, 16, 100}) {
        EXPECT_FALSE(StoLoadPresetByIndex(ctx, n)) << n;
        EXPECT_EQ(std::vector<BYTE>(ctx->devmode, ctx->devmode + kDevmodeBufferSize), before) << n;
    }
}

TEST_F(PresetListTest, DefaultSectionMissingReadsNothing) {
    const std::vector<BYTE> before(ctx->devmode, ctx->devmode + kDevmodeBufferSize);
    EXPECT_EQ(CfgReadDefaultSection(ctx), 0);
    EXPECT_EQ(std::vector<BYTE>(ctx->devmode, ctx->devmode + kDevmodeBufferSize), before);
}

TEST_F(PresetListTest, PresetLoadFallsBackToTheFirstEntryAndFixesTheStamp) {
    // PresetList0 names a file holding copies... of the preset class: the watermark on, stamp 5.
    Set(Item::zdmFuncSelectWaterMark, 1);
    Set(Item::zdmWmID, 5);
    ASSERT_TRUE(StoSaveSettingsFile(printer, u"C:\\_qsvl\\zero.vst", SF_PRESET, ctx));
    SetIniKey(u"PresetList0", u"C:\\_qsvl\\zero.vst");
    SetIniKey(u"PresetList3", u"");
    ASSERT_TRUE(StoWriteStampCount(ctx, 3));
    Set(Item::zdmWmID, 1);

    EXPECT_TRUE(StoLoadPresetByKey(ctx, u"PresetList3"));
    EXPECT_EQ(Value(Item::zdmFuncSelectWaterMark), 0u) << "stamp 5 is past the count of 3";
    EXPECT_EQ(Value(Item::zdmWmID), 0u);
    EXPECT_EQ(StoCachePresetSlot(ctx, u"PresetList3", 1), 1) << "the load packed its slot";
}

// A preset carries its stamp by number alone: the stamp's kind is no preset setting. Applied
// to settings that had no stamp yet (kind 0), the preset's listed stamp is loaded all the same,
// so that its kind and text are those the job prints, not a stamp switched on with none.
TEST_F(PresetListTest, APresetsStampIsLoadedIntoSettingsThatHadNone) {
    struct Case {
        ULONG_PTR kindBefore;
        ULONG_PTR kindAfter;
    };
    // Kind 2 (an image stamp) reloads as written; kind 0 reloads too; a security pattern (128),
    // which no stamp list holds, stays.
    const Case cases[] = {{0, 1}, {2, 1}, {128, 128}};
    Set(Item::zdmWmKind, 1);
    ASSERT_TRUE(StoSaveStamp(ctx, 1));
    ASSERT_TRUE(StoWriteStampCount(ctx, 3));
    Set(Item::zdmFuncSelectWaterMark, 1);
    Set(Item::zdmWmID, 1);
    ASSERT_TRUE(StoSaveSettingsFile(printer, u"C:\\_qsvl\\stamped.vst", SF_PRESET, ctx));
    SetIniKey(u"PresetList1", u"C:\\_qsvl\\stamped.vst");
    for (const Case& c : cases) {
        Set(Item::zdmFuncSelectWaterMark, 0);
        Set(Item::zdmWmID, 0);
        Set(Item::zdmWmKind, c.kindBefore);
        EXPECT_TRUE(StoLoadPresetByKey(ctx, u"PresetList1")) << c.kindBefore;
        EXPECT_EQ(Value(Item::zdmFuncSelectWaterMark), 1u) << c.kindBefore;
        EXPECT_EQ(Value(Item::zdmWmID), 1u) << c.kindBefore;
        EXPECT_EQ(Value(Item::zdmWmKind), c.kindAfter) << c.kindBefore;
    }
}

// The store's loader, which the command line applies presets with, reads a preset saved
// while the printer showed another display language as the sheets do; the header still
// refuses a file of another machine or version. Either way the printer keeps its language.
TEST_F(PresetListTest, LoadByIndexTakesAPresetOfAnotherDisplayLanguageOnly) {
    struct Case {
        const char* what;
        ULONG_PTR savedUnder, appliedUnder;
        const char16_t* headerKey;  // a header key changed after saving, or null
        const char16_t* headerValue;
        bool applies;
    };
    const Case cases[] = {
        {"English preset on a printer switched to German", 1, 4, nullptr, nullptr, true},
        {"German preset on a printer switched back to English", 4, 1, nullptr, nullptr, true},
        {"same language", 4, 4, nullptr, nullptr, true},
        {"another machine's file under another language", 1, 4, u"VstMachine", u"9999", false},
        {"another version family under another language", 1, 4, u"VstVersion", u"499", false},
        {"a language the driver does not know", 1, 4, u"VstLanguage", u"77", false},
    };
    const LPCWSTR file = u"C:\\_qsvl\\other.vst";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Set(Item::zdmLanguageID, c.savedUnder);
        Set(Item::zdmDspLanguageID, c.savedUnder);
        Set(Item::zdmFuncSelectNup, 1);
        DeleteFileW(file);
        ASSERT_TRUE(StoSaveSettingsFile(printer, file, SF_PRESET, ctx));
        if (c.headerKey != nullptr) ASSERT_TRUE(WritePrivateProfileStringW(u"Office A", c.headerKey, c.headerValue, file));
        SetIniKey(u"PresetList1", file);
        SetIniKey(u"Count", u"2");

        Set(Item::zdmLanguageID, c.appliedUnder);
        Set(Item::zdmDspLanguageID, c.appliedUnder);
        Set(Item::zdmFuncSelectNup, 0);
        StoLoadPresetByIndex(ctx, 1);
        EXPECT_EQ(CfgGetLastError(ctx), c.applies ? kSfErrorNone : kSfErrorHeader);
        EXPECT_EQ(Value(Item::zdmFuncSelectNup), c.applies ? 1u : 0u);
        EXPECT_EQ(Value(Item::zdmLanguageID), c.appliedUnder);
        EXPECT_EQ(Value(Item::zdmDspLanguageID), c.appliedUnder);
    }
}

// Each object's values are work settings, which no device mode carries: a context takes them
// from the quality set the list names while that set is in use, and, with "User settings" off,
// while adjustment by object is on (the user-quality sheet's OK saved them into that set).
// Only the set's work settings are taken: the dithering for all objects stays the document's.
TEST_F(PresetListTest, ObjectValuesComeFromTheSetTheListNames) {
    const LPCWSTR file = u"C:\\_qsvl\\objects.vst";
    Set(Item::wdmDitherTypeLine, 3);
    Set(Item::wdmColorMatchingImage, 2);
    Set(Item::zdmDitherType, 4);
    ASSERT_TRUE(StoSaveSettingsFile(printer, file, SF_QUALITY, ctx));
    SetIniKey(u"QualityList2", file);
    SetIniKey(u"QualityList1", u"");

    struct Case {
        const char* what;
        ULONG_PTR inUse, byObject, listed;
        bool taken;
    };
    const Case cases[] = {
        {"set in use, by object", 1, 1, 34, true},
        {"set in use, for all objects", 1, 0, 34, true},
        {"switch off, by object", 0, 1, 34, true},
        {"switch off, for all objects", 0, 0, 34, false},
        {"switch off, by object, the list names a set without a file", 0, 1, 33, false},
        {"switch off, by object, the list names no set", 0, 1, 40, false},
        {"switch off, by object, below the sets", 0, 1, 31, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Set(Item::wdmDitherTypeLine, 10);
        Set(Item::wdmColorMatchingImage, 0);
        Set(Item::zdmDitherType, 10);
        Set(Item::zdmUseUserMacro, c.inUse);
        Set(Item::zdmAdjustMode, c.byObject);
        Set(Item::zdmUserPrintMacro, c.listed);
        CfgApplyQualityMacro(ctx);
        EXPECT_EQ(Value(Item::wdmDitherTypeLine), c.taken ? 3u : 10u);
        EXPECT_EQ(Value(Item::wdmColorMatchingImage), c.taken ? 2u : 0u);
        EXPECT_EQ(Value(Item::zdmDitherType), 10u);
    }
}

// The user macro names its quality set by its logical value (135 is the first set): a plain
// store writes that set's settings, and a plain load keeps what it read in that set.
TEST_F(PresetListTest, PlainFilesTakeTheQualitySetOfTheUserMacro) {
    const LPCWSTR quality = u"C:\\_qsvl\\macro.vst";
    const LPCWSTR plain = u"C:\\_qsvl\\plain.vst";
    Set(Item::zdmUseUserMacro, 1);
    Set(Item::zdmUserPrintMacro, 34);  // logical 137: the third set (a set holds the macro too)
    Set(Item::zdmBrightness, 4);
    ASSERT_TRUE(StoSaveSettingsFile(printer, quality, SF_QUALITY, ctx));
    SetIniKey(u"QualityList2", quality);

    Set(Item::zdmBrightness, 7);
    ASSERT_TRUE(StoSaveSettingsFile(printer, plain, 0, ctx));
    EXPECT_EQ(Value(Item::zdmBrightness), 7u) << "the context keeps its own settings";
    Set(Item::zdmBrightness, 0);
    ASSERT_TRUE(StoLoadSettingsFile(printer, plain, 0, ctx));
    EXPECT_EQ(Value(Item::zdmBrightness), 4u) << "the file holds the set's settings";

    // A file whose settings differ from the set's: the load stores them into the set.
    ASSERT_TRUE(WritePrivateProfileStringW(CfgGetDriverName(ctx), u"zdmBrightness", u"9", plain));
    ASSERT_TRUE(StoLoadSettingsFile(printer, plain, 0, ctx));
    Set(Item::zdmUseUserMacro, 0);
    Set(Item::zdmBrightness, 0);
    ASSERT_TRUE(StoLoadQualityEntry(ctx, 2));
    EXPECT_EQ(Value(Item::zdmBrightness), 9u);
}

// A quality-list key that names no file loads nothing and says so, and the set's name is read
// all the same, for the set as for its shared copy: both answer as the settings file load does
// for a path without a drive letter (0, last error 0). A save under the empty key stores nothing.
TEST_F(PresetListTest, AnEmptyQualityKeyLoadsNothingButTheSetsName) {
    SetIniKey(u"QualityList3", u"");
    SetIniKey(u"QualityList3Name", u"Drafts");
    using Load = BOOL (*)(SettingsContext*, LPCWSTR);
    for (Load load : {Load{StoLoadQualityFile}, Load{StoLoadSharedQualityFile}}) {
        CfgSetItemString(ctx, Item(Item::wdmUserSetName), u"before");
        CfgSetLastError(ctx, 7);
        EXPECT_FALSE(load(ctx, u"QualityList3"));
        EXPECT_EQ(CfgGetLastError(ctx), 0);
        WCHAR name[300] = {};
        CfgGetItemString(ctx, Item(Item::wdmUserSetName), name);
        EXPECT_EQ(std::u16string(name), u"Drafts");
    }
    CfgSetLastError(ctx, 7);
    EXPECT_FALSE(StoSaveQualityFile(ctx, u"QualityList3"));
    EXPECT_EQ(CfgGetLastError(ctx), 0);
}

// A set's shared copy is the list file's name with the extension "vsq" in the settings folder,
// read from the language's section without a header; the set's own file is not read, and the
// set's name comes from the list.
TEST_F(PresetListTest, ASharedQualitySetIsReadFromTheSettingsFolderCopy) {
    WCHAR folder[MAX_PATH] = {};
    ASSERT_GT(StoGetCommonFolder(folder, MAX_PATH, ctx), 0u);
    std::u16string copy(folder);
    if (copy.back() != u'\\') copy += u'\\';
    copy += u"fine.vsq";
    const std::u16string language = CfgGetLanguageCode(ctx);
    ASSERT_TRUE(WritePrivateProfileStringW(language.c_str(), u"zdmBrightness", u"6", copy.c_str()));
    const LPCWSTR own = u"C:\\_qsvl\\fine.vst";
    ASSERT_TRUE(WritePrivateProfileStringW(CfgGetPrinterName(ctx), u"zdmBrightness", u"2", own));
    SetIniKey(u"QualityList1", own);
    SetIniKey(u"QualityList1Name", u"Fine");
    Set(Item::zdmBrightness, 0);
    CfgSetLastError(ctx, 7);
    EXPECT_TRUE(StoLoadSharedQualityEntry(ctx, 1));
    EXPECT_EQ(CfgGetLastError(ctx), 0);
    EXPECT_EQ(Value(Item::zdmBrightness), 6u);
    WCHAR name[300] = {};
    CfgGetItemString(ctx, Item(Item::wdmUserSetName), name);
    EXPECT_EQ(std::u16string(name), u"Fine");
}

// A quality file whose header is refused is rebuilt from the driver's quality file of the same
// name; the load answers 1 and the last error tells of the refusal. Without that file the
// user's file stays as it is.
TEST_F(PresetListTest, ARefusedQualityFileIsRebuiltFromTheDriversCopy) {
    const LPCWSTR file = u"C:\\_qsvl\\fine.vst";
    const std::u16string driverDir = CfgGetDriverDir(ctx);
    ASSERT_FALSE(driverDir.empty());
    CreateDirectoryW(driverDir.c_str(), nullptr);
    const std::u16string shipped = driverDir + u"fine.vsq";
    ASSERT_TRUE(WritePrivateProfileStringW(u"Office A", u"VstVersion", u"322", file));
    ASSERT_TRUE(WritePrivateProfileStringW(u"Office A", u"VstMachine", u"1", file));
    ASSERT_TRUE(WritePrivateProfileStringW(u"Office A", u"zdmBrightness", u"3", file));
    const auto key = [&](LPCWSTR name) {
        WCHAR text[64] = {};
        GetPrivateProfileStringW(u"Office A", name, u"<none>", text, 64, file);
        return std::u16string(text);
    };

    EXPECT_TRUE(StoLoadSettingsFile(printer, file, SF_QUALITY, ctx));
    EXPECT_EQ(CfgGetLastError(ctx), kSfErrorHeader);
    EXPECT_EQ(key(u"VstMachine"), u"1") << "no driver copy: the file is left alone";

    ASSERT_TRUE(WritePrivateProfileStringW(CfgGetLanguageCode(ctx), u"zdmBrightness", u"5", shipped.c_str()));
    Set(Item::zdmBrightness, 0);
    EXPECT_TRUE(StoLoadSettingsFile(printer, file, SF_QUALITY, ctx));
    EXPECT_EQ(CfgGetLastError(ctx), kSfErrorHeader);
    EXPECT_EQ(key(u"zdmBrightness"), u"5");
    EXPECT_NE(key(u"VstMachine"), u"1");
    EXPECT_EQ(Value(Item::zdmBrightness), 0u) << "the rebuild leaves the context as it was";
    EXPECT_TRUE(StoLoadSettingsFile(printer, file, SF_QUALITY, ctx));
    EXPECT_EQ(CfgGetLastError(ctx), kSfErrorNone);
    EXPECT_EQ(Value(Item::zdmBrightness), 5u);
}

TEST_F(PresetListTest, DefaultSectionRoundTrip) {
    Set(Item::dmCopies, 6);
    ASSERT_EQ(CfgWriteDefaultSection(ctx), 1);
    Set(Item::dmCopies, 1);
    ASSERT_EQ(CfgReadDefaultSection(ctx), 1);
    EXPECT_EQ(Value(Item::dmCopies), 6u);
    EXPECT_EQ(std::u16string(CfgGetPrinterName(ctx)), u"Office A") << "the printer name comes back";
}

}  // namespace

namespace {

// A quality set of a printer with a full model: a number the model does not offer (a
// dithering the list does not hold) is applied as the file holds it.
class ModelQualityLoadTest : public ColourModelPrinterTest {};

TEST_F(ModelQualityLoadTest, ANumberTheModelDoesNotOfferIsAppliedAsTheQualitySetHoldsIt) {
    const LPCWSTR file = u"C:\\_qsvl\\set.vst";
    const std::u16string ini = CfgGetIniPath(ctx);
    ASSERT_TRUE(StoSaveSettingsFile(printer, file, SF_QUALITY, ctx));
    ASSERT_TRUE(WritePrivateProfileStringW(CfgGetPrinterName(ctx), u"zdmDitherType", u"99", file));
    ASSERT_TRUE(WritePrivateProfileStringW(CfgGetPrinterName(ctx), u"QualityList0", file, ini.c_str()));
    EXPECT_TRUE(StoLoadQualityEntry(ctx, 0));
    EXPECT_EQ(CfgGetLastError(ctx), 0);
    EXPECT_EQ(CfgGetItemValue(ctx, Item::zdmDitherType), 99u);
}

}  // namespace
