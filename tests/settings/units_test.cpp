// Unit conversions, custom-size limits and the paper-size rules.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "qsvl/context.h"
#include "settings/cfg_alloc.h"
#include "settings/code_tables.h"
#include "settings/fitted_papers.h"
#include "settings/item_access.h"
#include "store/host.h"
#include "machine_root.h"
#include "model/node_queries.h"
#include "model/paper_geometry.h"
#include "qsvl/model_image.h"
#include "settings/units.h"

namespace {

constexpr DWORD kMax = 0xFFFFFFFFu;

// Values pass through master units of 1200 per inch, rounded down to an even number, before they
// are scaled to the resolution. With flag 1, 500 tenths of a millimetre are 500 * 1200 / 254 =
// 2362 master units, so 1181 dots at 600 dpi.
TEST(UnitsTest, UserUnitsToDots) {
    struct Case {
        DWORD flag, value, resolution, dots;
        const char* why;
    };
    // Flag 3 carries both unit bits and is read as tenths of a millimetre: 101 * 1200 / 254 is
    // 477, made even 476. Read as hundredths of an inch it would give 1212.
    const Case cases[] = {
        {1, 500, 600, 1181, "50 mm: master 2362 converts back to 499, not above 500"},
        {2, 101, 1200, 1212, "1.01 inch is master 1212, even and exact"},
        {1, 1, 1200, 4, "master 4 converts back to 0 tenths; 4 is even"},
        {3, 101, 1200, 476, "bit 0 is tested first"},
        {2, 100, 600, 600, "one inch at 600 dpi"},
        {1, 2540, 600, 6000, "ten inches in tenths of a millimetre"},
        {1, 0, 600, 0, "zero"},
        {0, 500, 600, 0, "no unit bit"},
        {4, 500, 600, 0, "no unit bit"},
        {1, 500, 0, 0, "zero resolution"},
        {2, kMax, 1200, kMax, "the dots saturate"},
        {2, kMax, 100, kMax, "master 12 x kMax is exact on the way back down"},
        {1, kMax, 600, kMax, "the dots saturate"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CfgUserUnitsToDots(c.flag, c.value, c.resolution), c.dots) << c.why;
}

// The way back rounds up, to the smallest user value whose master units reach the given dots. kMax
// dots at 1200 dpi are 357913941.25 hundredths of an inch and become 357913942.
TEST(UnitsTest, DotsToUserUnits) {
    struct Case {
        DWORD flag, dots, resolution, value;
        const char* why;
    };
    const Case cases[] = {
        {1, 4, 1200, 1, "0 tenths is master 0, below 4; 1 tenth is master 4"},
        {1, 1181, 600, 500, "back to 50 mm"},
        {2, 1212, 1200, 101, "exact"},
        {2, 1213, 1200, 102, "a dot more needs the next hundredth"},
        {1, 0, 600, 0, "zero"},
        {1, 600, 0, 0, "zero resolution"},
        {0, 600, 600, 0, "no unit bit"},
        {2, kMax, 1, kMax, "no value covers 1200 x kMax master units"},
        {2, kMax, 1200, 357913942, "kMax master units"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CfgDotsToUserUnits(c.flag, c.dots, c.resolution), c.value) << c.why;
}

// The round trip never claims more than the user gave, and both directions are monotonic.
TEST(UnitsTest, RoundTripKeepsCoverageAndOrder) {
    for (DWORD flag : {1u, 2u}) {
        for (DWORD resolution : {300u, 600u, 1200u}) {
            DWORD previousDots = 0;
            DWORD previousValue = 0;
            for (DWORD v = 0; v <= 3000; ++v) {
                const DWORD dots = CfgUserUnitsToDots(flag, v, resolution);
                ASSERT_GE(dots, previousDots) << flag << "/" << resolution << ": " << v;
                ASSERT_LE(CfgDotsToUserUnits(flag, dots, resolution), v) << flag << "/" << resolution << ": " << v;
                // The loop counter serves here as a dot count, so this checks the order of the
                // reverse direction on its own, not the round trip.
                const DWORD back = CfgDotsToUserUnits(flag, v, resolution);
                ASSERT_GE(back, previousValue);
                previousDots = dots;
                previousValue = back;
            }
        }
    }
}

// The two conversions round in opposite directions: hundredths of an inch to tenths of a
// millimetre goes up, the reverse goes down. 253 tenths are 99.6 hundredths and become 99.
TEST(UnitsTest, InchAndMillimetreTexts) {
    EXPECT_EQ(CfgHundredthInchToTenthMm(100), 254u);
    EXPECT_EQ(CfgTenthMmToHundredthInch(254), 100u);
    EXPECT_EQ(CfgTenthMmToHundredthInch(253), 99u);
    EXPECT_EQ(CfgHundredthInchToTenthMm(0), 0u);
    EXPECT_EQ(CfgHundredthInchToTenthMm(kMax), kMax) << "saturates";
    EXPECT_EQ(CfgTenthMmToHundredthInch(kMax), 1690932005u) << "no overflow on the way";
    for (DWORD x = 0; x < 3000; ++x) {
        const DWORD r = CfgHundredthInchToTenthMm(x);
        ASSERT_GE(CfgTenthMmToHundredthInch(r), x) << x;
        // For x = 1 the exact 2.54 goes up to 3; 3 tenths convert back to 1 and 2 tenths to 0, so
        // 3 is the smallest match. The r == 0 test comes first because r - 1 would wrap to kMax.
        ASSERT_TRUE(r == 0 || CfgTenthMmToHundredthInch(r - 1) < x) << "the smallest such value: " << x;
    }
}

// The ratio is first * second / third with the fraction dropped: 7016 * 100 / 4960 is 141.45 and
// gives 141. A zero divisor is answered with -1.
TEST(UnitsTest, ScaleRatio) {
    EXPECT_EQ(CfgScaleRatio(500, 100, 0), -1);
    EXPECT_EQ(CfgScaleRatio(7016, 100, 4960), 141);
    EXPECT_EQ(CfgScaleRatio(-50, 100, 200), -25);
    EXPECT_EQ(CfgScaleRatio(0x7FFFFFFF, 100, 1), 0x7FFFFFFF) << "saturates instead of wrapping";
    EXPECT_EQ(CfgScaleRatio(0x7FFFFFFF, 100, 1000), 214748364) << "64-bit intermediate";
}

// Gives the tests a context with a devmode buffer, whose settings they read and write by item id.
// The base fixture and the store locks are set up before the context is created and taken down
// after it is released.
class UnitsContextTest : public MachineRootTest {
protected:
    void SetUp() override {
        MachineRootTest::SetUp();
        StoInitLocks();
        ctx = CfgCreateContextEx(nullptr, nullptr, nullptr, 4, 0, 0, nullptr);
        ASSERT_NE(ctx, nullptr);
        ctx->devmode = static_cast<BYTE*>(CfgAlloc(kDevmodeBufferSize));
        ASSERT_NE(ctx->devmode, nullptr);
    }
    void TearDown() override {
        // A test may have pointed this at an image held in a local variable, which is gone by the
        // time TearDown runs, so the pointer is cleared before the release.
        ctx->modelImage = nullptr;
        CfgReleaseContext(ctx, kReleaseDestroy);
        StoTermLocks();
        MachineRootTest::TearDown();
    }
    void Set(WORD id, ULONG_PTR value) { CfgSetItemValue(ctx, id, value); }
    ULONG_PTR Get(WORD id) { return CfgGetItemValue(ctx, id); }
    void Metric(bool metric) { Set(Item::zdmDspUnit, metric ? 0 : 1); }
    SettingsContext* ctx = nullptr;
};

TEST_F(UnitsContextTest, FreeSizeDisplayLimits) {
    struct Case {
        bool metric;
        WORD item;
        LONG minimum, maximum;
    };
    const Case cases[] = {
        {true, 916, 900, 3050},   // 14412 first gives 3051, whose master 14414 lies outside
        {true, 917, 1480, 4570},
        {false, 916, 355, 1201},
        {false, 917, 583, 1799},
    };
    for (const Case& c : cases) {
        Metric(c.metric);
        LONG minimum = -1;
        LONG maximum = -1;
        EXPECT_TRUE(CfgGetFreeSizeDisplayLimits(ctx, c.item, &minimum, &maximum));
        EXPECT_EQ(minimum, c.minimum) << c.item << (c.metric ? " metric" : " inch");
        EXPECT_EQ(maximum, c.maximum) << c.item << (c.metric ? " metric" : " inch");
    }
    // The loop ended in inches, so the length maximum is 1799 here and not the metric 4570.
    LONG only = 0;
    EXPECT_TRUE(CfgGetFreeSizeDisplayLimits(ctx, Item::wdmFreeSizeLength, nullptr, &only)) << "either output may be omitted";
    EXPECT_EQ(only, 1799);
    LONG untouched = 77;
    EXPECT_FALSE(CfgGetFreeSizeDisplayLimits(ctx, Item::wdmFreeSizeTray, &untouched, &untouched));
    EXPECT_EQ(untouched, 77);
}

// With an item id of 0 the number passed in is converted; a real id brings the stored setting into
// play, as the source in one direction and the target in the other. Negative input becomes 0.
TEST_F(UnitsContextTest, MasterAndDisplayUnits) {
    Metric(true);
    EXPECT_EQ(CfgMasterToDisplayUnits(ctx, 0, 14412), 3051);
    EXPECT_EQ(CfgMasterToDisplayUnits(ctx, 0, -5), 0);
    EXPECT_EQ(CfgDisplayToMasterUnits(ctx, 0, -5), 0);
    EXPECT_EQ(CfgDisplayToMasterUnits(ctx, 0, 3050), 14408);
    Set(Item::wdmFreeSizeWidth, 4250);
    EXPECT_EQ(CfgMasterToDisplayUnits(ctx, Item::wdmFreeSizeWidth, 999999), 900) << "with an ItemId the setting's value is converted";
    EXPECT_EQ(CfgDisplayToMasterUnits(ctx, Item::wdmFreeSizeLength, 1480), 6992);
    EXPECT_EQ(Get(Item::wdmFreeSizeLength), 6992u) << "and the result is stored into it";

    Metric(false);
    EXPECT_EQ(CfgMasterToDisplayUnits(ctx, 0, 1212), 101);
    EXPECT_EQ(CfgDisplayToMasterUnits(ctx, 0, 101), 1212);
    // Twelve times this value passes the signed limit. The result is the largest even LONG, so
    // saturation still respects the rounding to even master units.
    EXPECT_EQ(CfgDisplayToMasterUnits(ctx, 0, 0x7FFFFFFF), 0x7FFFFFFE) << "beyond the signed range: saturated";
    EXPECT_EQ(CfgMasterToDisplayUnits(ctx, 0, 0x7FFFFFFF), 178956971);
}

// A hand-made image holding one Numeric node, enough for the node queries.
struct NumericImage {
    std::vector<BYTE> block;
    // Header, node and numeric record lie one after another in a single zeroed block, so fields
    // not written below read as 0. The vector is not resized afterwards, which keeps the pointers
    // into it valid; the object must outlive its use by a context.
    NumericImage(WORD itemId, LONG minimum, LONG maximum) : block(kImageHeaderSize + kNodeSize + kNumericSize, 0) {
        BYTE* node = block.data() + kImageHeaderSize;
        BYTE* record = node + kNodeSize;
        ImgPutPtr(block.data(), MdlNodeSlotOffset(itemId), node);
        ImgPutPtr(block.data(), kImgNodeList, node);
        ImgPutU16(node, kNodeItemId, itemId);
        ImgPutU16(node, kNodeTypeWord, kTypeNumeric);
        ImgPutPtr(node, kNodeValues, record);
        ImgPutU32(record, kNumericMin, static_cast<DWORD>(minimum));
        ImgPutU32(record, kNumericMax, static_cast<DWORD>(maximum));
    }
    const ModelImage* Image() const { return reinterpret_cast<const ModelImage*>(block.data()); }
};

// Both ends move to a display unit inside the node's range: 4250 is 354.17 hundredths of an inch
// and goes up to 355, while 14412 in metric stops at 3050 because 3051 would convert back to
// 14414.
TEST_F(UnitsContextTest, ControlRangeFromTheNodeRoundsInward) {
    NumericImage image(98, 4250, 14412);
    ctx->modelImage = image.Image();
    ItemRow row{};
    row.id = 98;
    ControlEntry control{};
    control.descriptor = &row;
    Metric(true);
    LONG minimum = -1;
    LONG maximum = -1;
    CfgGetControlRange(ctx, &control, &minimum, &maximum);
    EXPECT_EQ(minimum, 900);
    EXPECT_EQ(maximum, 3050);
    Metric(false);
    CfgGetControlRange(ctx, &control, &minimum, &maximum);
    EXPECT_EQ(minimum, 355);
    EXPECT_EQ(maximum, 1201);

    row.id = 99;  // no node: the outputs stay as they are
    minimum = maximum = 5;
    CfgGetControlRange(ctx, &control, &minimum, &maximum);
    EXPECT_EQ(minimum, 5);
    EXPECT_EQ(maximum, 5);
}

TEST_F(UnitsContextTest, InchRegion) {
    struct Case {
        BYTE driverType, locale;
        DWORD hidden16;
        BOOL inch;
    };
    // With hidden16 at 0 the region is inch only if driver type and locale are both 1. With
    // hidden16 at 1 the answer is turned round: 1/1 becomes FALSE and 0/0 becomes TRUE.
    const Case cases[] = {
        {1, 1, 0, TRUE}, {0, 1, 0, FALSE}, {1, 0, 0, FALSE}, {0, 0, 0, FALSE},
        {1, 1, 1, FALSE}, {0, 0, 1, TRUE}, {0, 1, 1, TRUE},
    };
    for (const Case& c : cases) {
        Set(Item::zdmDriverType, c.driverType);
        Set(Item::zdmLocaleID, c.locale);
        Set(Item::zdmHiddenFunc16, c.hidden16);
        EXPECT_EQ(CfgIsInchRegion(ctx), c.inch) << int(c.driverType) << "/" << int(c.locale) << "/" << c.hidden16;
    }
}

TEST_F(UnitsContextTest, OutputPaperSize) {
    struct Case {
        bool inch;
        DWORD out;
        DWORD expected;
    };
    // In these rows 1025, 1026 and 1028 come out as paper 1 for inch or 9 for metric, 1024 takes
    // the source paper, here 5, and 8 and 1029 pass through unchanged.
    const Case cases[] = {
        {true, 1026, 1}, {false, 1026, 9}, {true, 1025, 1}, {false, 1028, 9},
        {false, 1024, 5}, {true, 1024, 5}, {false, 8, 8}, {false, 1029, 1029},
    };
    Set(Item::dmPaperSize, 5);
    for (const Case& c : cases) {
        Set(Item::zdmDriverType, c.inch ? 1 : 0);
        Set(Item::zdmLocaleID, 1);
        Set(Item::zdmOutPaperSize, c.out);
        EXPECT_EQ(CfgGetOutputPaperSize(ctx), c.expected) << c.out << (c.inch ? " inch" : " metric");
    }
}

// With no paper listed, the fit checks answer FALSE even for a source that differs from the
// target, and output code 1024 resolves to the source paper 11 itself.
TEST_F(UnitsContextTest, StandardSizeFitNeverHoldsWithTheEmptyFittedList) {
    Set(Item::zdmFrontFunc, 8);      // zdmFrontFunc bit 3
    Set(Item::zdmExtOutput2A4Fit, 1);
    Set(Item::zdmOutPaperSize, 1024);
    Set(Item::zdmPrnMethod, 0);
    Set(Item::zdmFuncSelectScale, 0);
    Set(Item::dmPaperSize, 11);       // A5: differs from the A4 target
    const std::vector<DWORD> fitted(CfgGetFittedPaperList().begin(), CfgGetFittedPaperList().end());
    EXPECT_EQ(fitted, (std::vector<DWORD>{kFittedPaperSeparator, 0})) << "the product's list has no rows";
    EXPECT_FALSE(CfgIsStandardFitSource(ctx, 11)) << "the compiled-in list is empty";
    EXPECT_FALSE(CfgNeedsStandardSizeFit(ctx));
    EXPECT_FALSE(CfgEvalFitOutputSizeRule(ctx));
    EXPECT_EQ(CfgGetOutputPaperSize(ctx), 11u);
}

class PaperChangeTest : public UnitsContextTest {
protected:
    void Dots(LONG srcWidth, LONG srcLength, LONG dstWidth, LONG dstLength) {
        // Going through DWORD keeps a negative LONG from being sign-extended when it widens to a
        // 64-bit ULONG_PTR.
        Set(Item::zdmSrcPaperWidthDot, static_cast<DWORD>(srcWidth));
        Set(Item::zdmSrcPaperLengthDot, static_cast<DWORD>(srcLength));
        Set(Item::zdmDstPaperWidthDot, static_cast<DWORD>(dstWidth));
        Set(Item::zdmDstPaperLengthDot, static_cast<DWORD>(dstLength));
    }
    void Zoom(DWORD h, DWORD v) {
        Set(Item::zdmScaleH, h);
        Set(Item::zdmScaleV, v);
    }
};

// The zoom is the smaller of the width and length ratios in percent, written to both axes. From
// 4960 x 7016 to 7016 x 9920 the ratios are 141.45 and 141.39, so the zoom is 141. One dot to 1000
// would need 100000 percent, more than 16 bits hold, so the old zoom stays.
TEST_F(PaperChangeTest, ZoomFollowsThePaperChange) {
    struct Case {
        const char* what;
        DWORD out;
        DWORD scaleOn, scaleType;
        LONG srcW, srcL, dstW, dstL;
        ULONG_PTR zoom;
    };
    const Case cases[] = {
        {"same as source, scaling off", 1024, 0, 1, 4960, 7016, 4960, 7016, 100},
        {"same as source, fit scaling", 1024, 1, 2, 4960, 7016, 7016, 9920, 141},
        {"same as source, manual scaling", 1024, 1, 1, 4960, 7016, 7016, 9920, 77},
        {"fit to A4 from A3", 1026, 0, 0, 7016, 9920, 4960, 7016, 70},
        {"the smaller ratio wins", 1025, 0, 0, 1000, 1000, 500, 2000, 50},
        {"zero source width", 1025, 0, 0, 0, 7016, 4960, 7016, 77},
        {"zero source length", 1024, 1, 2, 4960, 0, 4960, 7016, 77},
        {"zero destination", 1025, 0, 0, 4960, 7016, 0, 0, 77},
        {"beyond the 16-bit zoom", 1025, 0, 0, 1, 1, 1000, 1000, 77},
        {"another output paper", 8, 0, 1, 4960, 7016, 7016, 9920, 77},
    };
    for (const Case& c : cases) {
        Set(Item::dmPaperSize, 9);
        Set(Item::zdmOutPaperSize, c.out);
        Set(Item::zdmFuncSelectScale, c.scaleOn);
        Set(Item::zdmScaleType, c.scaleType);
        Dots(c.srcW, c.srcL, c.dstW, c.dstL);
        // No ratio in the table comes to 77, so finding it afterwards means the zoom was left
        // alone. It is set again for each row because the row before may have changed it.
        Zoom(77, 77);
        CfgApplyPaperChange(ctx, 1);
        EXPECT_EQ(Get(Item::zdmScaleH), c.zoom) << c.what;
        EXPECT_EQ(Get(Item::zdmScaleV), c.zoom) << c.what;
    }
}

// With output 1024 and scaling off, kind 1 sets the zoom to 100 in the first row of the test
// above, so 77 here shows that the other kinds were ignored.
TEST_F(PaperChangeTest, OtherKindsLeaveTheZoomAlone) {
    Set(Item::zdmOutPaperSize, 1024);
    Set(Item::zdmFuncSelectScale, 0);
    Zoom(77, 77);
    for (int kind : {0, 2, 3, 4, 5}) {
        CfgApplyPaperChange(ctx, kind);
        EXPECT_EQ(Get(Item::zdmScaleH), 77u) << kind;
    }
    // A null context must be tolerated; the check is simply that the call returns.
    CfgApplyPaperChange(nullptr, 1);
}

}  // namespace
