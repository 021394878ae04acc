// The stamp list and the custom-size list of the user interface: deleting a stamp, the
// refreshes, the model INI's defaults and counts, and loading one entry of a file's list.
#include <gtest/gtest.h>

#include <platform/control.h>

#include <cstring>
#include <string>
#include <vector>

#include "entry/ui_context.h"
#include "qsvl/presets.h"
#include "qsvl/session.h"
#include "qsvl/settings.h"
#include "root_files.h"
#include "settings/change_flags.h"
#include "settings/custom_sizes.h"
#include "settings/item_access.h"
#include "settings/language.h"
#include "settings/name_tables.h"
#include "setup/install_defaults.h"
#include "setup/stamp_lists.h"
#include "store/context_paths.h"
#include "store/free_sizes.h"
#include "store/list_sections.h"
#include "store/settings_files.h"
#include "store/stamps.h"
#include "ui_files_fixture.h"

namespace {

class StampListTest : public UiFilesFixture {
protected:
    std::u16string StampSection(LONG n) {
        WCHAR out[48];
        StoFormatStampSection(out, n, ctx);
        return out;
    }
    std::u16string FreeSizeSection(LONG n) {
        WCHAR out[48];
        StoFormatFreeSizeSection(out, n, ctx);
        return out;
    }
    // Stores stamps whose angles are the given values as stamps 0, 1, ...
    void StoreStamps(const std::vector<ULONG_PTR>& angles) {
        for (size_t i = 0; i < angles.size(); ++i) {
            Set(Item::wdmWmAngle, angles[i]);
            ASSERT_TRUE(StoSaveStamp(ctx, static_cast<LONG>(i)));
        }
        ASSERT_EQ(StoReadStampCount(ctx), static_cast<LONG>(angles.size()));
    }
    std::u16string StampAngle(LONG n) { return IniText(StampSection(n), Key(Item::wdmWmAngle), settingsIni); }
};

TEST_F(StampListTest, LanguageSectionIsTheDisplayLanguageCode) {
    EXPECT_EQ(language, std::u16string(CfgGetLanguageCode(ctx)));
    EXPECT_EQ(StampSection(2), u"Stamp2" + language);
}

TEST_F(StampListTest, DeletingAStampMovesTheLaterOnesUpAndKeepsTheSettings) {
    struct Case {
        const char* what;
        DWORD deleted;
        std::vector<std::u16string> angles;  // of stamps 0 .. count - 1 afterwards
    };
    const Case cases[] = {
        {"first of three", 0, {u"20", u"30"}},
        {"middle of three", 1, {u"10", u"30"}},
        {"last of three: only the count drops", 2, {u"10", u"20"}},
    };
    for (const Case& c : cases) {
        StoreStamps({10, 20, 30});
        Set(Item::wdmWmAngle, 99);
        Set(Item::zdmWmID, 5);
        EXPECT_TRUE(UiDeleteStampEntry(ctx, c.deleted)) << c.what;
        EXPECT_EQ(StoReadStampCount(ctx), 2) << c.what;
        for (size_t i = 0; i < c.angles.size(); ++i) EXPECT_EQ(StampAngle(static_cast<LONG>(i)), c.angles[i]) << c.what;
        EXPECT_EQ(StampAngle(2), u"30") << c.what << ": the old last section stays beyond the count";
        EXPECT_EQ(Value(Item::wdmWmAngle), 99u) << c.what;
        EXPECT_EQ(Value(Item::zdmWmID), 5u) << c.what;
    }
}

TEST_F(StampListTest, DeletingOutsideTheListChangesNothing) {
    EXPECT_FALSE(UiDeleteStampEntry(ctx, 0)) << "an empty list";
    EXPECT_EQ(IniText(language, u"StampCount", settingsIni), u"\x1") << "the count is not written";
    StoreStamps({10, 20});
    EXPECT_FALSE(UiDeleteStampEntry(ctx, 2));
    EXPECT_FALSE(UiDeleteStampEntry(ctx, 0xFFFFFFFFu));
    EXPECT_EQ(StoReadStampCount(ctx), 2);
    EXPECT_EQ(StampAngle(0), u"10");
    EXPECT_EQ(StampAngle(1), u"20");
}

TEST_F(StampListTest, RefreshStoresEveryStampAgainAndLeavesTheSettings) {
    StoreStamps({10, 20});
    // A stamp whose section lacks a key gets it back from the current format.
    ASSERT_TRUE(WritePrivateProfileStringW(StampSection(1).c_str(), Key(Item::wdmWmDensity).c_str(), nullptr,
                                           settingsIni.c_str()));
    // The count names a stamp that has no section: it is not made up from other settings.
    ASSERT_TRUE(StoWriteStampCount(ctx, 3));
    Set(Item::wdmWmAngle, 77);
    EXPECT_TRUE(UiRefreshStampList(ctx));
    EXPECT_EQ(StampAngle(0), u"10");
    EXPECT_EQ(StampAngle(1), u"20");
    EXPECT_NE(IniText(StampSection(1), Key(Item::wdmWmDensity), settingsIni), u"\x1");
    EXPECT_EQ(IniText(StampSection(2), u"VstVersion", settingsIni), u"\x1");
    EXPECT_EQ(StoReadStampCount(ctx), 3);
    EXPECT_EQ(Value(Item::wdmWmAngle), 77u);
}

// An installation default file's stamps become the printer's: a stamp whose section lacks a
// key is stored with what it holds; one whose section is missing leaves the printer's stamp.
TEST_F(StampListTest, AFilesStampsAreStoredAlsoWhenASectionLacksAKey) {
    const std::u16string file = u"C:\\files\\install.vsb";
    StoreStamps({10, 20, 30});
    for (LONG n : {0, 1}) {
        std::vector<WCHAR> text(65536, 0);
        ASSERT_GT(GetPrivateProfileSectionW(StampSection(n).c_str(), text.data(), 65536, settingsIni.c_str()), 0u);
        ASSERT_TRUE(WritePrivateProfileSectionW(StampSection(n).c_str(), text.data(), file.c_str()));
    }
    WriteIniKey(StampSection(0), Key(Item::wdmWmAngle), u"45", file);
    WriteIniKey(StampSection(1), Key(Item::wdmWmAngle), u"60", file);
    ASSERT_TRUE(WritePrivateProfileStringW(StampSection(1).c_str(), Key(Item::wdmWmDensity).c_str(), nullptr,
                                           file.c_str()));
    WriteIniKey(u"us", u"StampCount", u"3", file);
    EXPECT_TRUE(UiLoadFileStamps(file.c_str(), u"us", ctx));
    EXPECT_EQ(StampAngle(0), u"45");
    EXPECT_EQ(StampAngle(1), u"60") << "a section lacking a key is stored";
    EXPECT_EQ(StampAngle(2), u"30") << "no section in the file: the printer's stamp stays";
}

TEST_F(StampListTest, StampCountsOfTheModelAndOfAFile) {
    EXPECT_EQ(UiReadModelStampCount(ctx), 0u);
    WriteIniKey(language, u"StampCount", u"4", modelIni);
    EXPECT_EQ(UiReadModelStampCount(ctx), 4u);
    WriteIniKey(language, u"StampCount", u"-2", modelIni);
    EXPECT_EQ(UiReadModelStampCount(ctx), 0u);

    const std::u16string file = u"C:\\files\\stamps.vsb";
    EXPECT_EQ(UiReadFileStampCount(file.c_str(), u"us", ctx), 0u);
    WriteIniKey(u"us", u"StampCount", u"6", file);
    EXPECT_EQ(UiReadFileStampCount(file.c_str(), u"us", ctx), 6u);
    EXPECT_EQ(UiReadFileStampCount(file.c_str(), u"gm", ctx), 0u);
}

TEST_F(StampListTest, OneStampOfTheModelOrOfAFileLoadsIntoTheCurrentSettings) {
    const std::u16string file = u"C:\\files\\stamps.vsb";
    // Stamp sections as the store writes them, then copied into the other files.
    StoreStamps({10, 20});
    for (LONG n : {0, 1}) {
        std::vector<WCHAR> text(65536, 0);
        ASSERT_GT(GetPrivateProfileSectionW(StampSection(n).c_str(), text.data(), 65536, settingsIni.c_str()), 0u);
        ASSERT_TRUE(WritePrivateProfileSectionW(StampSection(n).c_str(), text.data(), modelIni.c_str()));
        ASSERT_TRUE(WritePrivateProfileSectionW(StampSection(n).c_str(), text.data(), file.c_str()));
    }
    WriteIniKey(StampSection(1), Key(Item::wdmWmAngle), u"45", modelIni);
    WriteIniKey(StampSection(1), Key(Item::wdmWmAngle), u"60", file);
    WriteIniKey(u"Odd", u"VstVersion", IniText(StampSection(0), u"VstVersion", file), file);
    WriteIniKey(u"Odd", Key(Item::wdmWmAngle), u"75", file);

    Set(Item::wdmWmAngle, 1);
    EXPECT_TRUE(UiLoadModelStamp(ctx, 1));
    EXPECT_EQ(Value(Item::wdmWmAngle), 45u);
    EXPECT_TRUE(UiLoadFileStamp(file.c_str(), 1, ctx));
    EXPECT_EQ(Value(Item::wdmWmAngle), 60u);
    // A section holding only some stamp keys gives those and answers 0: not all were there.
    EXPECT_FALSE(UiLoadFileStampSection(file.c_str(), u"Odd", ctx));
    EXPECT_EQ(CfgGetLastError(ctx), 0);
    EXPECT_EQ(Value(Item::wdmWmAngle), 75u);
    EXPECT_TRUE(UiLoadModelStampSection(ctx, StampSection(0).c_str()));
    EXPECT_EQ(Value(Item::wdmWmAngle), 10u);
    EXPECT_EQ(std::u16string(CfgGetPrinterName(ctx)), printerName);

    // A file that cannot be read loads nothing.
    EXPECT_FALSE(UiLoadFileStamp(u"C:\\files\\none.vsb", 1, ctx));
    EXPECT_FALSE(ReadRootFile(u"C:\\files\\none.vsb").has_value()) << "the load does not create the file";
    // Nor does an entry the file does not hold.
    EXPECT_FALSE(UiLoadFileStamp(file.c_str(), 5, ctx));
    EXPECT_FALSE(UiLoadModelStamp(ctx, 5));
    EXPECT_EQ(Value(Item::wdmWmAngle), 10u);
    EXPECT_EQ(std::u16string(CfgGetPrinterName(ctx)), printerName);
}

TEST_F(StampListTest, ModelFreeSizeCountIsTenOrNothing) {
    struct Case {
        const char16_t* value;  // null: key absent
        DWORD count;
    };
    const Case cases[] = {{nullptr, 0}, {u"10", 10}, {u"9", 0}, {u"11", 0}, {u"ten", 0}};
    for (const Case& c : cases) {
        ASSERT_TRUE(WritePrivateProfileStringW(language.c_str(), u"FreeSizeCount", c.value, modelIni.c_str()));
        EXPECT_EQ(UiReadModelFreeSizeCount(ctx), c.count) << (c.value ? U8(c.value) : "absent");
    }
    EXPECT_TRUE(UiWriteFreeSizeCount(ctx, 10));
    EXPECT_EQ(IniText(language, u"FreeSizeCount", settingsIni), u"10");
}

TEST_F(StampListTest, FreeSizeDefaultsComeFromTheModelElseA4AndTheCaptionNamesEachSlot) {
    // Slot 3 of the model sizes its own slot (its name there is not taken: the defaults name
    // every slot by its caption); slot 5 gives only its tray.
    WriteIniKey(FreeSizeSection(3), Key(Item::wdmFreeSizeName), u"Menu card", modelIni);
    WriteIniKey(FreeSizeSection(3), Key(Item::wdmFreeSizeWidth), u"5000", modelIni);
    WriteIniKey(FreeSizeSection(3), Key(Item::wdmFreeSizeLength), u"7000", modelIni);
    WriteIniKey(FreeSizeSection(3), Key(Item::wdmFreeSizeTray), u"2", modelIni);
    WriteIniKey(FreeSizeSection(3), Key(Item::wdmFreeSizeOrient), u"2", modelIni);
    WriteIniKey(FreeSizeSection(5), Key(Item::wdmFreeSizeTray), u"6", modelIni);
    ASSERT_TRUE(UiLoadFreeSizeList(ctx));
    for (LONG i = 0; i < 10; ++i) {
        const FreeSizeRow* row = StoGetFreeSizeRow(ctx, i);
        ASSERT_NE(row, nullptr);
        const bool own = i == 3;
        EXPECT_EQ(row->width, own ? 5000 : 9921) << i;
        EXPECT_EQ(row->length, own ? 7000 : 14031) << i;
        EXPECT_EQ(row->tray, own ? 2 : i == 5 ? 6 : 4) << i;
        EXPECT_EQ(row->orientation, own ? 2 : 1) << i;
        // The driver's default feeds A4 upright: the custom-size dialog shows it by its upright
        // button, and the model's 2 by the turned one.
        const SymbolRow* button = CfgFindSymbolByName(own ? "IDC_FREESIZE_RADIO_LANDSCAPE" : "IDC_FREESIZE_RADIO_PORTRAIT");
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(CfgDecodeItemValue(ctx, CfgFindItem(ctx, Item::wdmFreeSizeOrient), static_cast<ULONG_PTR>(row->orientation)),
                  button->modelValue)
            << i;
        const std::string caption = "Custom size " + std::to_string(i + 1);
        EXPECT_EQ(std::string(row->name), caption) << i;
        EXPECT_EQ(std::string(row->caption), caption) << i;
        // The decorated caption names the slot by its name, then gives its size in brackets
        // right after it (no blank is put between them).
        EXPECT_EQ(std::string(row->caption2).rfind(std::string(row->name) + "(", 0), 0u) << i << ": " << row->caption2;
    }
}

TEST_F(StampListTest, StoringAllFreeSizesWritesEverySlotAndKeepsTheSettings) {
    ASSERT_TRUE(UiLoadFreeSizeList(ctx));
    StoGetFreeSizeRow(ctx, 7)->width = 8000;
    Set(Item::wdmFreeSizeWidth, 1234);
    EXPECT_TRUE(UiStoreAllFreeSizes(ctx));
    for (LONG i = 0; i < 10; ++i) {
        EXPECT_EQ(IniText(FreeSizeSection(i), Key(Item::wdmFreeSizeWidth), settingsIni), i == 7 ? u"8000" : u"9921")
            << i;
        EXPECT_EQ(IniText(FreeSizeSection(i), Key(Item::wdmFreeSizeOrient), settingsIni), u"1") << i;
    }
    EXPECT_EQ(Value(Item::wdmFreeSizeWidth), 1234u);

    // The refresh loads and stores each slot again; a slot without a section stays without.
    ASSERT_TRUE(WritePrivateProfileStringW(FreeSizeSection(9).c_str(), nullptr, nullptr, settingsIni.c_str()));
    WriteIniKey(FreeSizeSection(2), Key(Item::wdmFreeSizeLength), u"9000", settingsIni);
    EXPECT_TRUE(UiRefreshFreeSizeList(ctx));
    EXPECT_EQ(IniText(FreeSizeSection(2), Key(Item::wdmFreeSizeLength), settingsIni), u"9000");
    EXPECT_EQ(IniText(FreeSizeSection(9), u"VstVersion", settingsIni), u"\x1");
    EXPECT_EQ(Value(Item::wdmFreeSizeWidth), 1234u);
}

TEST_F(StampListTest, ModelFreeSizeLoadLeavesWhatTheSectionLacksEmpty) {
    // A model slot section as the store writes it, without its width key.
    Set(Item::wdmFreeSizeWidth, 4000);
    Set(Item::wdmFreeSizeLength, 6000);
    {
        PrinterSectionScope scope(ctx, FreeSizeSection(4).c_str());
        ASSERT_TRUE(StoSaveSettingsFile(printer, modelIni.c_str(), SF_FREESIZE, ctx));
    }
    ASSERT_TRUE(WritePrivateProfileStringW(FreeSizeSection(4).c_str(), Key(Item::wdmFreeSizeWidth).c_str(), nullptr,
                                           modelIni.c_str()));
    Set(Item::wdmFreeSizeWidth, 1);
    Set(Item::wdmFreeSizeLength, 1);
    // The answer says a key was missing; what the section holds is taken all the same.
    EXPECT_FALSE(UiLoadModelFreeSize(ctx, 4));
    EXPECT_EQ(CfgGetLastError(ctx), 0);
    EXPECT_EQ(Value(Item::wdmFreeSizeWidth), 0u);
    EXPECT_EQ(Value(Item::wdmFreeSizeLength), 6000u);
    EXPECT_EQ(IniText(CfgGetPrinterName(ctx), u"VstVersion", modelIni), u"\x1");
}

}  // namespace
