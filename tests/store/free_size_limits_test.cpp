// Custom-size limits from the configuration's tables, and the size texts and custom-size
// controls that show them. This program is linked with the tests' configuration
// (tests/support/configuration), whose default table gives tray 1 portrait 148-432 by
// 90-297 mm (5.83-17.01 by 3.54-11.69 in).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "resource_context.h"
#include "qsvl/presets.h"
#include "settings/custom_sizes.h"
#include "settings/fitted_papers.h"
#include "model/node_queries.h"
#include "settings/item_access.h"
#include "settings/name_tables.h"
#include "settings/page_table.h"
#include "settings/units.h"
#include "store/free_size_limits.h"
#include "store/resource_text.h"

namespace {

constexpr ULONG_PTR kMetric = 0;
constexpr ULONG_PTR kInch = 1;

class FreeSizeLimitsTest : public ResourceContextTest {
protected:
    void Set(WORD id, ULONG_PTR v) { CfgSetItemValue(ctx, id, v); }
    std::u16string Text(UINT id) {
        WCHAR buffer[256] = {};
        CfgLoadResourceText(ctx, id, buffer, 256, TRUE);
        return buffer;
    }
};

TEST_F(FreeSizeLimitsTest, TheProgramCarriesTheTestsConfiguration) {
    const std::vector<DWORD> fitted(CfgGetFittedPaperList().begin(), CfgGetFittedPaperList().end());
    EXPECT_EQ(fitted, (std::vector<DWORD>{11, kFittedPaperSeparator, 12, 0}));
    EXPECT_EQ(StoGetFreeSizeLimitRows().size(), 6u);
    ASSERT_EQ(StoGetFreeSizeModelTables().size(), 1u);
    EXPECT_EQ(StoGetFreeSizeModelTables()[0].modelMask, 0x80000000u);
    ASSERT_EQ(StoGetFreeSizeAlternateSources().size(), 1u);
    EXPECT_EQ(StoGetFreeSizeAlternateSources()[0].itemId, Item::zdmSourceOptionTypeDuplex);
    const FreeSizeLimitRow& first = StoGetFreeSizeLimitRows()[0];
    EXPECT_EQ(first.limits[1][1], 2970) << "metric width maximum";
    EXPECT_EQ(first.limits[2][0], 583) << "inch length minimum";
}

TEST_F(FreeSizeLimitsTest, LookupTakesTheFirstRowOfTheTrayOrientationAndPlatform) {
    Set(Item::zdmDspUnit, kMetric);
    // A listed source with its setting on; feature bit 15 is off in this build, so the first
    // matching row still serves.
    Set(Item::zdmSourceOptionTypeDuplex, 1);
    struct Case {
        LONG tray, orientation;
        BOOL length;
        LONG found, minimum, maximum;  // display units (0.1 mm)
    } cases[] = {
        {1, 1, TRUE, 1, 1480, 4320},
        {1, 1, FALSE, 1, 900, 2970},
        {1, 2, TRUE, 1, 1000, 2000},   // the Windows NT row
        {2, 1, TRUE, 1, 2000, 3000},   // the Windows 9x row is passed over
        {3, 1, TRUE, 0, -7, -7},       // no row: outputs untouched
        {1, 3, FALSE, 0, -7, -7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "tray " << c.tray << " orientation " << c.orientation << " length "
                                        << c.length);
        LONG low = -7, high = -7;
        EXPECT_EQ(StoGetFreeSizeLimits(ctx, c.tray, c.orientation, &low, &high, c.length), c.found);
        if (c.found == 0) {
            EXPECT_EQ(low, -7);
            EXPECT_EQ(high, -7);
            continue;
        }
        EXPECT_EQ(CfgMasterToDisplayUnits(ctx, 0, low), c.minimum);
        EXPECT_EQ(CfgMasterToDisplayUnits(ctx, 0, high), c.maximum);
        EXPECT_LE(CfgDisplayToMasterUnits(ctx, 0, c.minimum), low) << "the minimum is rounded down";
        EXPECT_GE(CfgDisplayToMasterUnits(ctx, 0, c.maximum), high) << "the maximum is rounded up";
    }
    EXPECT_EQ(StoFindModelNameIndex(ctx), nullptr) << "the test model is not at position 32";
    EXPECT_EQ(StoGetFreeSizeLimits(nullptr, 1, 1, nullptr, nullptr, TRUE), 0);
}

// A listed source (the tests' configuration lists tray 2 with the duplex option's setting)
// takes the next matching row while its setting is on, or, with the tray lock on, while the
// small-paper tray is locked; the product feature bit then decides (off in this build).
TEST_F(FreeSizeLimitsTest, AListedSourceTakesTheNextRowByItsSettingOrTheTrayLock) {
    struct Case {
        LONG tray;
        ULONG_PTR setting, trayLock, smallPaperTray;
        bool next;
    } cases[] = {
        {2, 0, 0, 0, false}, {2, 1, 0, 0, true}, {2, 0, 1, 1, true},  {2, 0, 1, 0, false},
        {2, 0, 0, 1, false}, {2, 1, 1, 0, true}, {1, 1, 1, 1, false},  // tray 1 is not listed
    };
    for (const Case& c : cases) {
        Set(Item::zdmSourceOptionTypeDuplex, c.setting);
        Set(Item::zdmLock000InfoBitTray, c.trayLock);
        Set(Item::zdmLockInfoLockSmallPaperTray, c.smallPaperTray);
        EXPECT_EQ(StoTakesNextFreeSizeLimitRow(ctx, c.tray) != FALSE, c.next)
            << "tray " << c.tray << " setting " << c.setting << " lock " << c.trayLock << " small "
            << c.smallPaperTray;
        Set(Item::zdmDspUnit, kMetric);
        LONG low = 0, high = 0;
        ASSERT_EQ(StoGetFreeSizeLimits(ctx, 2, 1, &low, &high, TRUE), 1);
        EXPECT_EQ(CfgMasterToDisplayUnits(ctx, 0, low), 2000) << "feature bit 15 is off: the first row serves";
    }
}

TEST_F(FreeSizeLimitsTest, CustomSizeControlsTakeTheirRangeFromTheLimits) {
    Set(Item::zdmDspUnit, kMetric);
    Set(Item::wdmFreeSizeTray, 1);
    Set(Item::wdmFreeSizeOrient, 1);
    PageEntry* page = CfgFindPage(ctx, Page::QXD_IDD_DIALOG_FREESIZE);
    ASSERT_NE(page, nullptr);
    struct Case {
        WORD control;
        LONG tray, minimum, maximum;  // 0.1 mm
    } cases[] = {
        {Control::QXD_IDC_FREESIZE_EDIT_LENGTH_MM, 1, 1480, 4320},
        {Control::QXD_IDC_FREESIZE_SPIN_WIDTH_MM, 1, 900, 2970},
        {Control::QXD_IDC_FREESIZE_EDIT_LENGTH_MM, 3, -5, -5},  // no limits: the range stays as it was
    };
    for (const Case& c : cases) {
        Set(Item::wdmFreeSizeTray, static_cast<ULONG_PTR>(c.tray));
        ControlEntry* control = CfgFindControlByCtrlId(ctx, page, c.control);
        ASSERT_NE(control, nullptr) << c.control;
        LONG minimum = -5, maximum = -5;
        CfgGetControlRange(ctx, control, &minimum, &maximum);
        EXPECT_EQ(minimum, c.minimum) << "control " << c.control << " tray " << c.tray;
        EXPECT_EQ(maximum, c.maximum) << "control " << c.control << " tray " << c.tray;
    }
}

TEST_F(FreeSizeLimitsTest, SizeRangeTextsShowTheLimitsOfTheEditedTrayAndOrientation) {
    struct Case {
        SHORT page;
        ULONG_PTR inputType;  // 1: the paper size is entered on page 1041, else the print size
        ULONG_PTR unit;
        UINT id;
        const char16_t* text;
    } cases[] = {
        {Page::QXD_IDD_DIALOG_FREESIZE, 0, kMetric, 13273, u"Length (148 - 432)"},
        {Page::QXD_IDD_DIALOG_FREESIZE, 0, kMetric, 13276, u"Width (90 to 297)"},
        {Page::QXD_IDD_DIALOG_FREESIZE, 0, kInch, 13274, u"Length (5.83 to 17.01)"},
        {Page::QXD_IDD_DIALOG_FREESIZE, 0, kInch, 13275, u"Width (3.54 - 11.69)"},
        {Page::QXD_IDD_DIALOG_FREESIZE_INPUT, 1, kMetric, 13273, u"Length (148 - 432)"},
        {Page::QXD_IDD_DIALOG_FREESIZE_INPUT, 0, kMetric, 13273, u"Length (100 - 200)"},
        {0, 1, kMetric, 13273, u"Length (0 - 0)"},
    };
    // Page 1017 edits tray 1 portrait; page 1041 the paper size on tray 1 portrait, the
    // print size on tray 1 landscape, each feed as its dialog's buttons store it.
    const SymbolRow* slotUpright = CfgFindSymbolByName("IDC_FREESIZE_RADIO_PORTRAIT");
    const SymbolRow* typedUpright = CfgFindSymbolByName("IDC_FREE_RADIO_PORTRAIT");
    const SymbolRow* typedTurned = CfgFindSymbolByName("IDC_FREE_RADIO_LANDSCAPE");
    ASSERT_TRUE(slotUpright && typedUpright && typedTurned);
    Set(Item::wdmFreeSizeTray, 1);
    CfgSetItemEncoded(ctx, Item::wdmFreeSizeOrient, slotUpright->modelValue);
    Set(Item::zdmPaperFreeSizeTray, 1);
    CfgSetItemEncoded(ctx, Item::zdmPaperFreeSizeOrient, typedUpright->modelValue);
    Set(Item::zdmPrintFreeSizeTray, 1);
    CfgSetItemEncoded(ctx, Item::zdmPrintFreeSizeOrient, typedTurned->modelValue);
    for (const Case& c : cases) {
        ctx->currentPageId = c.page;
        Set(Item::wdmInputFreeSizeType, c.inputType);
        Set(Item::zdmDspUnit, c.unit);
        EXPECT_EQ(Text(c.id), c.text) << "page " << c.page << " id " << c.id;
    }
    // A tray without limits shows zeros.
    ctx->currentPageId = Page::QXD_IDD_DIALOG_FREESIZE;
    Set(Item::zdmDspUnit, kMetric);
    Set(Item::wdmFreeSizeTray, 3);
    EXPECT_EQ(Text(13273), u"Length (0 - 0)");
}

TEST_F(FreeSizeLimitsTest, SlotSizeTextsAreClampedToTheLimitsOfTheSlotsTray) {
    Set(Item::zdmDspUnit, kMetric);
    struct Case {
        SHORT tray;
        LONG width, length;  // 1/1200 inch
        const char16_t* text;
    } cases[] = {
        // 500 mm wide and 50 mm long on tray 1 portrait: cut to 297 and raised to 148 mm.
        {1, 23622, 2362, u"Banner(297.0 x 148.0 mm)"},
        {1, 10200, 13200, u"Banner(215.9 x 279.4 mm)"},  // inside the limits
        {3, 23622, 2362, u"Banner(500.0 x 50.0 mm)"},    // no limits on tray 3
    };
    for (const Case& c : cases) {
        FreeSizeRow* row = StoGetFreeSizeRow(ctx, 0);
        ASSERT_NE(row, nullptr);
        std::memset(row->name, 0, sizeof row->name);
        std::strncpy(row->name, "Banner", sizeof row->name - 1);
        row->width = c.width;
        row->length = c.length;
        row->tray = c.tray;
        row->orientation = 1;
        EXPECT_EQ(Text(109), c.text) << "tray " << c.tray << " " << c.width << " x " << c.length;
    }
}

}  // namespace

// A saved size's caption in the lists reads as its name followed by its size in the display
// unit with every digit of that unit (0.1 mm, 0.01 in); German writes a decimal comma in the size
// only, never in the name. A slot's size outside its tray's limits shows clamped (above).
TEST_F(FreeSizeLimitsTest, SlotCaptionsNameTheSlotThenItsSizeInTheDisplayUnit) {
    struct Case {
        ULONG_PTR unit;
        ULONG_PTR language;  // zdmLanguageID: 1 English, 3 German (a decimal comma)
        const char* name;
        LONG width, length;  // 1/1200 inch, on tray 3 (no limits)
        const char16_t* text;
    } cases[] = {
        {kMetric, 1, "Postcard", 4724, 6992, u"Postcard(100.0 x 148.0 mm)"},
        {kMetric, 1, "Half letter", 6600, 10200, u"Half letter(139.7 x 215.9 mm)"},
        {kInch, 1, "Half letter", 6600, 10200, u"Half letter(5.50 x 8.50 in)"},
        {kInch, 1, "Photo 5x7", 6000, 8400, u"Photo 5x7(5.00 x 7.00 in)"},
        {kInch, 1, "Oficio", 10205, 16063, u"Oficio(8.51 x 13.39 in)"},
        {kMetric, 3, "Format 1.5", 6600, 10200, u"Format 1.5(139,7 x 215,9 mm)"},
        {kMetric, 1, "Ends in space ", 4724, 6992, u"Ends in space (100.0 x 148.0 mm)"},
        {kMetric, 1, "", 4724, 6992, u"(100.0 x 148.0 mm)"},
    };
    for (const Case& c : cases) {
        Set(Item::zdmDspUnit, c.unit);
        Set(Item::zdmLanguageID, c.language);
        FreeSizeRow* row = StoGetFreeSizeRow(ctx, 2);
        ASSERT_NE(row, nullptr);
        std::memset(row->name, 0, sizeof row->name);
        std::strncpy(row->name, c.name, sizeof row->name - 1);
        row->width = c.width;
        row->length = c.length;
        row->tray = 3;
        row->orientation = 1;
        EXPECT_EQ(Text(111), c.text) << c.name;
    }
}
