// Paper geometry at 600 dpi on the monochrome printer's model: standard papers from the
// model's image area, custom sizes from their row with the model's margins only where it
// gives them.
#include <platform/spooler.h>

#include "session/devmode_create.h"
#include "devmode_fixture.h"
#include "model/paper_geometry.h"
#include "qsvl/capabilities.h"
#include "model/public_fields.h"
#include "settings/units.h"
#include "settings/change_flags.h"
#include "settings/code_tables.h"
#include "settings/custom_sizes.h"
#include "settings/name_tables.h"

namespace {

constexpr DWORD kA4 = 9;
constexpr DWORD kCustomSlot0 = 384;

TEST(MasterToDots, ExactIntegerScaling) {
    struct Row {
        LONG master, resolution, dots;
    };
    const Row rows[] = {
        {14032, 600, 7016}, {9920, 600, 4960}, {1199, 600, 599}, {1200, 0, 0},
        {0x7FFFFFFF, 1, 1789569}, {2147483000, 2400, static_cast<LONG>(2147483000LL * 2400 / 1200)},
    };
    for (const Row& r : rows) EXPECT_EQ(CfgMasterToDots(r.master, r.resolution), r.dots) << r.master << " " << r.resolution;
}

class PaperGeometryTest : public DevmodeTest {
protected:
    void SetUp() override {
        DevmodeTest::SetUp();
        ctx = Open(ReferenceModel("QSVLM4020.PPD"));
        ASSERT_NE(ctx, nullptr);
        ASSERT_NE(ctx->devmode, nullptr);
        dm = ctx->devmode;
        ASSERT_EQ(Value(ctx, Item::zdmDstResolutionW), 600);
        LeWrite16(dm + kDmOrientation, DMORIENT_PORTRAIT);
    }
    std::vector<LONG> Items(WORD first) {
        std::vector<LONG> v;
        for (WORD id = first; id < first + 6; ++id) v.push_back(Value(ctx, id));
        return v;
    }
    // A custom size in 1/1200 inch in the source and output custom-size settings.
    void SetCustomSize(LONG width, LONG length) {
        CfgSetItemValue(ctx, Item::wdmSrcFreeSizeWidth, width);
        CfgSetItemValue(ctx, Item::wdmSrcFreeSizeLength, length);
        CfgSetItemValue(ctx, Item::wdmFreeSizeWidth, width);
        CfgSetItemValue(ctx, Item::wdmFreeSizeLength, length);
        // The size is the user's slot 0, as the rows hold it once the slots were read.
        StoStoreFreeSizeRow(ctx, 0);
        CfgRaiseChangeFlags(ctx, 0x4000000);
    }
    SettingsContext* ctx = nullptr;
    BYTE* dm = nullptr;
};

TEST_F(PaperGeometryTest, A4FromTheImageArea) {
    LeWrite32(dm + kDmFields, DM_PAPERLENGTH | DM_PAPERWIDTH);
    ASSERT_EQ(CfgComputeSourceGeometry(kA4, Item::dmPaperSize, ctx, dm), 1);
    EXPECT_EQ(Items(40), (std::vector<LONG>{7016, 4961, 6816, 4761, 100, 100}));
    EXPECT_EQ(LeRead16(dm + kDmPaperLength), 2970);
    EXPECT_EQ(LeRead16(dm + kDmPaperWidth), 2100);
    EXPECT_EQ(LeRead32(dm + kDmFields), static_cast<DWORD>(DM_PAPERSIZE));
    ASSERT_EQ(CfgComputeOutputGeometry(kA4, Item::zdmOutPaperSize, ctx, dm), 1);
    EXPECT_EQ(Items(47), (std::vector<LONG>{7016, 4961, 6816, 4761, 100, 100}));
}

TEST_F(PaperGeometryTest, UnknownPaperKeepsThePreviousGeometry) {
    for (WORD id = 40; id <= 52; ++id) CfgSetItemValue(ctx, id, 77);
    const DWORD fields = LeRead32(dm + kDmFields);
    EXPECT_EQ(CfgComputeSourceGeometry(0x3FF, Item::dmPaperSize, ctx, dm), 0);
    EXPECT_EQ(CfgComputeOutputGeometry(0x3FF, Item::zdmOutPaperSize, ctx, dm), 0);
    EXPECT_EQ(Items(40), std::vector<LONG>(6, 77));
    EXPECT_EQ(Items(47), std::vector<LONG>(6, 77));
    EXPECT_EQ(LeRead32(dm + kDmFields), fields);
}

TEST_F(PaperGeometryTest, CustomSizeWithoutModelMarginsAt600Dpi) {
    SetCustomSize(9920, 14032);
    LeWrite32(dm + kDmFields, 0);
    ASSERT_EQ(CfgComputeSourceGeometry(kCustomSlot0, Item::dmPaperSize, ctx, dm), 1);
    // The model gives no image area for custom sizes: no margins.
    EXPECT_EQ(Items(40), (std::vector<LONG>{7016, 4960, 7016, 4960, 0, 0}));
    EXPECT_EQ(Value(ctx, Item::zdmFuncSelectFreeShortOver), 0);
    EXPECT_EQ(LeRead16(dm + kDmPaperLength), CfgDotsToUserUnits(kUnitTenthMm, 14032, 1200));
    EXPECT_EQ(LeRead16(dm + kDmPaperWidth), CfgDotsToUserUnits(kUnitTenthMm, 9920, 1200));
    EXPECT_EQ(LeRead32(dm + kDmFields), static_cast<DWORD>(DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH));

    // The output paper "same as the source" on a custom source copies 40-45.
    LeWrite16(dm + kDmPaperSize, kCustomSlot0);
    ASSERT_EQ(CfgComputeOutputGeometry(1024, Item::zdmOutPaperSize, ctx, dm), 1);
    EXPECT_EQ(Items(47), Items(40));
}

TEST_F(PaperGeometryTest, CustomSizeTurnedForLandscape) {
    SetCustomSize(9920, 14032);
    LeWrite16(dm + kDmOrientation, DMORIENT_LANDSCAPE);
    ASSERT_EQ(CfgComputeSourceGeometryRotated(kCustomSlot0, Item::dmPaperSize, ctx, dm), 1);
    EXPECT_EQ(Value(ctx, Item::zdmSrcPaperLengthDot), 4960);
    EXPECT_EQ(Value(ctx, Item::zdmSrcPaperWidthDot), 7016);
    // The public length and width keep the paper's own sides.
    EXPECT_EQ(LeRead16(dm + kDmPaperLength), CfgDotsToUserUnits(kUnitTenthMm, 14032, 1200));
}

// A saved size chosen as the output paper is turned as the custom-size dialog's feed button
// saved it with its slot, whatever the page's orientation: these contexts are the graphics
// driver's. The output custom size takes y for lengths and x for widths.
TEST_F(PaperGeometryTest, OutputSavedSizeTurnsAsItsSlotWasSavedFromTheDialog) {
    struct Case {
        const char* button;  // the custom-size dialog's feed button chosen for the slot
        WORD page;           // the page's orientation
        bool turned;
    } cases[] = {
        {"IDC_FREESIZE_RADIO_LANDSCAPE", DMORIENT_PORTRAIT, true},
        {"IDC_FREESIZE_RADIO_LANDSCAPE", DMORIENT_LANDSCAPE, true},
        {"IDC_FREESIZE_RADIO_PORTRAIT", DMORIENT_LANDSCAPE, false},
        {"IDC_FREESIZE_RADIO_PORTRAIT", DMORIENT_PORTRAIT, false},
    };
    CfgSetItemValue(ctx, Item::zdmDstResolutionH, 1200);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + (c.page == DMORIENT_LANDSCAPE ? " landscape page" : " portrait page"));
        const SymbolRow* button = CfgFindSymbolByName(c.button);
        ASSERT_NE(button, nullptr);
        ASSERT_EQ(button->settingId, Item::wdmFreeSizeOrient);
        CfgSetItemEncoded(ctx, Item::wdmFreeSizeOrient, button->modelValue);
        SetCustomSize(9920, 14032);  // the slot keeps the button's orientation
        CfgSetItemValue(ctx, Item::wdmFreeSizeOrient, 0);  // the dialog moved on
        LeWrite16(dm + kDmOrientation, c.page);
        ASSERT_EQ(CfgComputeOutputGeometryRotated(kCustomSlot0, Item::zdmOutPaperSize, ctx, dm), 1);
        // Width 9920 as the length at 1200 and length 14032 as the width at 600, when turned.
        EXPECT_EQ(Value(ctx, Item::zdmDstPaperLengthDot), c.turned ? 9920 : 14032);
        EXPECT_EQ(Value(ctx, Item::zdmDstPaperWidthDot), c.turned ? 7016 : 4960);
    }
}

// The paper's saved size takes its slot's feed as the custom-size dialog stored it, and the
// models name that value by the saved-size feed's own names (the job's CUSTOMFEED line).
TEST_F(PaperGeometryTest, ASavedSizesFeedReachesThePapersFeedUnderItsOwnName) {
    struct Case {
        const char* dialog;  // the custom-size dialog's feed button
        const char* paper;   // the name of the paper's saved-size feed
    } cases[] = {{"IDC_FREESIZE_RADIO_LANDSCAPE", "DMORIENT_LANDSCAPE"}, {"IDC_FREESIZE_RADIO_PORTRAIT", "DMORIENT_PORTRAIT"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialog);
        const SymbolRow* button = CfgFindSymbolByName(c.dialog);
        ASSERT_NE(button, nullptr);
        ASSERT_EQ(button->settingId, Item::wdmFreeSizeOrient);
        SetCustomSize(9920, 14032);
        CfgSetItemEncoded(ctx, Item::wdmFreeSizeOrient, button->modelValue);
        StoStoreFreeSizeRow(ctx, 0);
        CfgSetItemValue(ctx, Item::wdmSrcFreeSizeOrient, 7);  // whatever the paper held before
        ASSERT_EQ(CfgComputeSourceGeometry(kCustomSlot0, Item::dmPaperSize, ctx, dm), 1);
        const DWORD feed = static_cast<DWORD>(CfgGetItemDecoded(ctx, Item::wdmSrcFreeSizeOrient));
        EXPECT_TRUE(CfgIsValueInItemDomain(Item::wdmSrcFreeSizeOrient, feed)) << feed;
        const SymbolRow* name = CfgFindSymbolByKey(Item::wdmSrcFreeSizeOrient, static_cast<WORD>(feed));
        ASSERT_NE(name, nullptr) << feed;
        EXPECT_STREQ(name->name, c.paper);
    }
}

TEST_F(PaperGeometryTest, CustomSizeIsClampedToTheModelRecordLimits) {
    SetCustomSize(20000, 1000);
    ASSERT_EQ(CfgComputeSourceGeometry(kCustomSlot0, Item::dmPaperSize, ctx, dm), 1);
    LONG minW = 0, maxW = 0, minL = 0, maxL = 0;
    ASSERT_TRUE(CfgGetFreeSizeDisplayLimits(ctx, Item::wdmFreeSizeWidth, &minW, &maxW));
    ASSERT_TRUE(CfgGetFreeSizeDisplayLimits(ctx, Item::wdmFreeSizeLength, &minL, &maxL));
    EXPECT_EQ(Value(ctx, Item::zdmSrcPaperWidthDot), CfgMasterToDots(CfgDisplayToMasterUnits(ctx, 0, maxW), 600));
    EXPECT_EQ(Value(ctx, Item::zdmSrcPaperLengthDot), CfgMasterToDots(CfgDisplayToMasterUnits(ctx, 0, minL), 600));
    EXPECT_LE(CfgDisplayToMasterUnits(ctx, 0, maxW), 14412);
    EXPECT_GE(CfgDisplayToMasterUnits(ctx, 0, minL), 6992);
}

TEST_F(PaperGeometryTest, SourceFromPublicDimensions) {
    LeWrite16(dm + kDmPrintQuality, 600);
    LeWrite16(dm + kDmPaperLength, 2970);
    LeWrite16(dm + kDmPaperWidth, 2100);
    CfgSetSourceGeometryFromDims(dm, ctx);
    const LONG length = static_cast<LONG>(CfgUserUnitsToDots(kUnitTenthMm, 2970, 600));
    const LONG width = static_cast<LONG>(CfgUserUnitsToDots(kUnitTenthMm, 2100, 600));
    EXPECT_NEAR(length, 7016, 2);
    // The user-defined size has no image area in this model: no margins.
    EXPECT_EQ(Items(40), (std::vector<LONG>{length, width, length, width, 0, 0}));
}

// A new printer of either reference model stores both zooms at 100 and within their range, so
// the paper follow-up that a page runs when one of its number boxes loses the focus (output
// paper the same as the source, zoom off) finds nothing to change.
TEST_F(DevmodeTest, NewPrinterZoomsAreValidAndTheFollowUpKeepsThem) {
    static constexpr WORD kKept[] = {Item::dmPaperSize,        Item::zdmOutPaperSize, Item::zdmFuncSelectScale,
                                     Item::zdmScaleType,       Item::zdmScaleH,       Item::zdmScaleV,
                                     Item::zdmSrcPaperWidthDot, Item::zdmDstPaperWidthDot};
    for (const char* model : {"QSVLC4525.PPD", "QSVLM4020.PPD"}) {
        SCOPED_TRACE(model);
        SettingsContext* ctx = Open(ReferenceModel(model));
        ASSERT_NE(ctx, nullptr);
        EXPECT_EQ(Value(ctx, Item::zdmScaleH), 100);
        EXPECT_EQ(Value(ctx, Item::zdmScaleV), 100);
        WORD minimum[2] = {}, maximum[2] = {};
        ASSERT_TRUE(CfgGetZoomRange(ctx, minimum, maximum));
        EXPECT_EQ(minimum[1], minimum[0]);
        EXPECT_EQ(maximum[1], maximum[0]);
        EXPECT_GE(Value(ctx, Item::zdmScaleV), minimum[1]);
        EXPECT_LE(Value(ctx, Item::zdmScaleV), maximum[1]);

        ASSERT_EQ(static_cast<DWORD>(Value(ctx, Item::zdmOutPaperSize)), kOutPaperSameAsSource);
        ASSERT_EQ(Value(ctx, Item::zdmFuncSelectScale), 0);
        std::vector<LONG> before;
        for (WORD id : kKept) before.push_back(Value(ctx, id));
        CfgApplyPaperChange(ctx, kPaperChangeGeometry);
        std::vector<LONG> after;
        for (WORD id : kKept) after.push_back(Value(ctx, id));
        EXPECT_EQ(after, before);
    }
}

// The two-sided switch of a new printer agrees with the public duplex field: on exactly when
// that field asks for more than one side.
TEST_F(DevmodeTest, NewPrinterTwoSidedSwitchAgreesWithThePublicField) {
    for (const char* model : {"QSVLC4525.PPD", "QSVLM4020.PPD"}) {
        SCOPED_TRACE(model);
        SettingsContext* ctx = Open(ReferenceModel(model));
        ASSERT_NE(ctx, nullptr);
        const LONG duplex = Value(ctx, Item::dmDuplex);
        EXPECT_EQ(duplex, DMDUP_SIMPLEX);
        EXPECT_EQ(Value(ctx, Item::zdmFuncSelectDuplex), duplex != DMDUP_SIMPLEX ? 1 : 0);
    }
}

}  // namespace
