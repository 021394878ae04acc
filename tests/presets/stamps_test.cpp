// Stamps: the count, the sections and the store of the stamp class.
#include <string>

#include "presets_fixture.h"
#include "session/feature_modules.h"
#include "settings/change_flags.h"
#include "settings/language.h"
#include "store/settings_files.h"
#include "store/stamps.h"

namespace {

class StampTest : public PresetStoreTest {
protected:
    std::u16string Code() {
        LPCWSTR code = CfgGetLanguageCode(ctx);
        return (code != nullptr && code[0] != 0) ? code : u"us";
    }
    std::u16string Section(LONG n) {
        WCHAR out[48];
        StoFormatStampSection(out, n, ctx);
        return out;
    }
    bool SectionHasKey(LONG n, WORD item) { return IniKey(CfgGetItemFieldName(ctx, item), Section(n)).has_value(); }
};

TEST_F(StampTest, SectionNamesCarryTheLanguageCode) {
    EXPECT_EQ(Section(2), u"Stamp2" + Code());
    EXPECT_EQ(Section(256), u"Stamp256" + Code());
    CfgSetItemValue(ctx, Item::zdmLanguageID, CfgLanguageCodeToNumber(u"gm"));
    ASSERT_EQ(std::u16string(CfgGetLanguageCode(ctx)), u"gm");
    EXPECT_EQ(Section(0), u"Stamp0gm");
}

TEST_F(StampTest, CountIsReadAndWrittenInTheLanguageSection) {
    EXPECT_EQ(StoReadStampCount(ctx), 0);
    ASSERT_TRUE(StoWriteStampCount(ctx, 12));
    EXPECT_EQ(IniKey(u"StampCount", Code()), u"12");
    EXPECT_EQ(StoReadStampCount(ctx), 12);
}

// Moved here from the feature-module tests; it now also checks the stamps were stored.
TEST_F(StampTest, StampCountFollowsTheStampsSaved) {
    EXPECT_EQ(StoReadStampCount(ctx), 0);
    ASSERT_TRUE(StoSaveStamp(ctx, 4));
    EXPECT_EQ(StoReadStampCount(ctx), 5);
    EXPECT_EQ(CfgGetItemDecoded(ctx, Item::zdmWmID), 4u);
    ASSERT_TRUE(StoSaveStamp(ctx, 2));
    ASSERT_TRUE(StoSaveStamp(ctx, kStampNotCounted));
    EXPECT_EQ(StoReadStampCount(ctx), 5);
    for (LONG n : {4, 2, 256}) {
        EXPECT_TRUE(IniKey(u"VstVersion", Section(n)).has_value()) << n;
        EXPECT_TRUE(SectionHasKey(n, Item::zdmWmKind)) << n;
    }
    for (LONG n : {0, 1, 3}) EXPECT_FALSE(IniKey(u"VstVersion", Section(n)).has_value()) << "no section for " << n;
}

TEST_F(StampTest, StoredStampLoadsBackAndSetsItsNumber) {
    Set(Item::zdmWmKind, 2);
    ASSERT_TRUE(StoSaveStamp(ctx, 1));
    Set(Item::zdmWmKind, 1);
    Set(Item::zdmWmID, 0);
    ASSERT_TRUE(StoLoadStamp(ctx, 1));
    EXPECT_EQ(Value(Item::zdmWmKind), 2u);
    EXPECT_EQ(Value(Item::zdmWmID), 1u);
    EXPECT_FALSE(StoLoadStamp(ctx, 7)) << "a stamp past the list loads nothing";
}

TEST_F(StampTest, TheStampSaveCodeSavesTheCurrentStampWhenItIsOnAndListed) {
    ASSERT_TRUE(StoWriteStampCount(ctx, 3));
    struct Case {
        WORD code;
        ULONG_PTR on, id;
        LONG answer;
        bool saved;
    };
    const Case cases[] = {
        {kCodeStampSave, 1, 1, 1, true},    // on, and below the count: saved as that number
        {kCodeStampSave, 1, 0, 1, true},
        {kCodeStampSave, 1, 3, 1, false},   // the count itself is past the list
        {kCodeStampSave, 1, 200, 1, false},
        {kCodeStampSave, 0, 2, 1, false},   // watermark off: answered, nothing saved
        {kCodeStampSave + 1, 1, 2, 0, false},  // another code: not answered
    };
    for (const Case& c : cases) {
        const std::u16string section = Section(static_cast<LONG>(c.id));
        WritePrivateProfileStringW(section.c_str(), nullptr, nullptr, IniPath().c_str());
        Set(Item::zdmFuncSelectWaterMark, c.on);
        Set(Item::zdmWmID, c.id);
        EXPECT_EQ(CfgStampValueHook(ctx, c.code, nullptr), c.answer) << c.code << " id " << c.id;
        EXPECT_EQ(IniKey(u"VstVersion", section).has_value(), c.saved) << c.code << " on " << c.on << " id " << c.id;
        EXPECT_EQ(StoReadStampCount(ctx), 3) << "saving a listed stamp keeps the count";
    }
}

// A plain load of a settings file saved while the printer showed another display language is
// refused by the file's header: the load answers with the header's error, nothing of the file
// is read, and the printer's lists and language stay as they were.
TEST_F(StampTest, APlainLoadOfAnotherLanguagesFileIsRefusedByItsHeader) {
    const ULONG_PTR us = CfgLanguageCodeToNumber(u"us");
    const ULONG_PTR gm = CfgLanguageCodeToNumber(u"gm");
    ASSERT_NE(us, gm);
    const LPCWSTR file = u"C:\\_qsvl\\g.vst";

    Set(Item::zdmLanguageID, us);
    Set(Item::zdmDspLanguageID, us);
    ASSERT_TRUE(StoWriteStampCount(ctx, 6));
    Set(Item::zdmLanguageID, gm);
    Set(Item::zdmDspLanguageID, gm);
    Set(Item::zdmFuncSelectWaterMark, 1);
    Set(Item::zdmWmKind, 2);
    Set(Item::zdmWmID, 9);
    Set(Item::dmCopies, 7);
    ASSERT_TRUE(StoSaveSettingsFile(printer, file, 0, ctx));
    ASSERT_EQ(GetPrivateProfileIntW(CfgGetDriverName(ctx), u"VstLanguage", 0, file), static_cast<UINT>(gm));

    Set(Item::zdmLanguageID, us);
    Set(Item::zdmDspLanguageID, us);
    Set(Item::zdmFuncSelectWaterMark, 0);
    Set(Item::zdmWmKind, 1);
    Set(Item::dmCopies, 1);
    StoLoadSettingsFile(printer, file, 0, ctx);
    EXPECT_EQ(CfgGetLastError(ctx), kSfErrorHeader);
    EXPECT_EQ(Value(Item::dmCopies), 1u);
    EXPECT_EQ(Value(Item::zdmFuncSelectWaterMark), 0u);
    EXPECT_EQ(Value(Item::zdmWmKind), 1u);
    EXPECT_EQ(Value(Item::zdmLanguageID), us);
    EXPECT_EQ(Value(Item::zdmDspLanguageID), us);
    EXPECT_EQ(StoReadStampCount(ctx), 6);
    EXPECT_FALSE(IniKey(u"VstVersion", u"Stamp6us").has_value());
}

}  // namespace
