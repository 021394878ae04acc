// The print quality forced for paper too large in device dots, with and without the
// resolution lock, and the scaled-source and output-size limits.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "model/derived_values.h"
#include "model_context.h"
#include "model/quality_cap.h"
#include "test_paths.h"

namespace {

// A model without paper: the geometry the test writes stays as written.
const char kModel[] = "*OpenUI *QXD_IDC_PRESET_EDIT_COPIES: Numeric\n*NumericValue: \"1 1 1 999\"\n*CloseUI\n";

class QualityCapTest : public ModelContextTest {
protected:
    void SetUp() override {
        ModelContextTest::SetUp();
        ctx = ContextFor(kModel);
        ASSERT_NE(ctx, nullptr);
        for (WORD id : {Item::dmFields, Item::zdmFuncSelectScale, Item::zdmFuncSelectNup, Item::zdmScaleType,
                        Item::zdmNUPPOSTKind, Item::zdmNUPType, Item::zdmLock000InfoBitResolution})
            Set(id, 0);
        Set(Item::dmPaperSize, 9);
        Set(Item::zdmOutPaperSize, 9);
        Geometry(10000, 10000, 10000, 10000);
    }
    void Set(WORD id, LONG v) { CfgSetItemValue(ctx, id, static_cast<ULONG_PTR>(static_cast<DWORD>(v))); }
    LONG Get16(WORD id) { return static_cast<SHORT>(CfgGetItemValue(ctx, id) & 0xFFFF); }
    void Geometry(LONG srcW, LONG srcL, LONG dstW, LONG dstL) {
        Set(Item::zdmSrcPaperWidthDot, srcW);
        Set(Item::zdmSrcPaperLengthDot, srcL);
        Set(Item::zdmDstPaperWidthDot, dstW);
        Set(Item::zdmDstPaperLengthDot, dstL);
    }

    SettingsContext* ctx = nullptr;
};

TEST_F(QualityCapTest, CapsHighQualityOnlyForLargePaperAndLoadShare) {
    struct Case {
        LONG quality, loadShare, srcW, srcL, dstW, dstL;
        WORD forced;
    };
    for (const Case& c : std::vector<Case>{
             {1200, 3, 100, 100, 30709, 100, 600},
             {1200, 2, 100, 100, 30709, 100, 0},
             {1200, 1, 100, 100, 30709, 100, 0},
             {1200, 0, 100, 100, 30709, 100, 0},
             {1200, 255, 100, 100, 100, 30709, 600},
             {1200, 3, 30708, 30708, 30708, 30708, 0},
             {1200, 3, 30709, 100, 100, 100, 600},        // the source too large
             {601, 3, 100, 100, 30709, 100, 600},
             {600, 3, 40000, 40000, 40000, 40000, 0},     // 600 is never capped
             {0, 3, 40000, 40000, 40000, 40000, 0},
             {-1, 3, 100, 100, 30709, 100, 600},          // quality codes count as above 600
             {-3, 3, 100, 100, 100, 100, 0},
             {1200, 3, 100, 100, -1, 100, 600},           // output dots compared unsigned
             {1200, 3, -5, 100, 100, 100, 0}}) {          // source dots compared signed
        Set(Item::dmPrintQuality, c.quality);
        Set(Item::zdmLoadShare, c.loadShare);
        Geometry(c.srcW, c.srcL, c.dstW, c.dstL);
        EXPECT_EQ(MdlGetForcedPrintQuality(ctx, FALSE), c.forced) << c.quality << " share " << c.loadShare;
        // The destination resolution follows the public quality.
        EXPECT_EQ(Get16(Item::zdmDstResolutionW), c.quality);
        EXPECT_EQ(MdlGetForcedDstResolution(ctx, FALSE), c.forced);
    }
}

TEST_F(QualityCapTest, DestinationFlagTakesTheQualityFromTheDestinationResolution) {
    Set(Item::zdmLoadShare, 3);
    Geometry(100, 100, 30709, 100);
    Set(Item::dmPrintQuality, 300);
    Set(Item::zdmDstResolutionW, 1200);
    EXPECT_EQ(MdlGetForcedDstResolution(ctx, TRUE), 600);
    EXPECT_EQ(Get16(Item::dmPrintQuality), 1200);
    EXPECT_EQ(MdlGetDerivedValue(ctx, 835), 0);
    Set(Item::zdmLoadShare, 2);
    EXPECT_EQ(MdlGetDerivedValue(ctx, 835), 1);  // QXD_ResolutionOverCheck: nothing capped
    Set(Item::zdmLoadShare, 3);
    Geometry(100, 100, 100, 100);
    EXPECT_EQ(MdlGetDerivedValue(ctx, 835), 1);
}

TEST_F(QualityCapTest, ScaledSourceLimit) {
    struct Case {
        LONG scale, type, h, v, nup, kind, nupType, w, l;
        BOOL within;
    };
    for (const Case& c : std::vector<Case>{
             {1, 1, 200, 100, 0, 0, 0, 10000, 16000, FALSE},        // type 1: h on both sides
             {1, 0, 200, 100, 0, 0, 0, 10000, 16000, TRUE},
             {1, 0, 100, 200, 0, 0, 0, 10000, 16000, FALSE},
             {1, 2, 400, 400, 0, 0, 0, 20000, 20000, TRUE},         // type 2: none
             {1, 0, 3, 3, 0, 0, 0, 1023617, 100, TRUE},             // 30708.51 truncates to 30708
             {1, 0, 101, 101, 0, 0, 0, 30405, 100, FALSE},          // 30709.05
             {0, 0, 0, 0, 1, 9, 0x8001, 20000, 14000, TRUE},         // 20000 x 28000
             {0, 0, 0, 0, 1, 9, 0x8002, 20000, 14000, FALSE},        // 40000 x 28000
             {0, 0, 0, 0, 1, 9, 0x8001, 14000, 20000, TRUE},         // 28000 x 20000
             {0, 0, 0, 0, 1, 9, 0x8001, 16000, 16000, FALSE},        // equal: the length doubles
             {0, 0, 0, 0, 1, 9, 0x8000, 31000, 100, FALSE},          // no poster factor
             {0, 0, 0, 0, 1, 8, 0x8003, 20000, 14000, TRUE},         // not poster kind
             {0, 0, 0, 0, 0, 9, 0x8003, 20000, 14000, TRUE},         // N-up off
             {1, 0, 100, 100, 1, 9, 0x8003, 20000, 14000, TRUE}}) {  // scaling wins
        Set(Item::zdmScaleType, 0);
        Set(Item::zdmScaleH, c.h);
        Set(Item::zdmScaleV, c.v);
        Set(Item::zdmScaleType, c.type);
        Set(Item::zdmFuncSelectScale, c.scale);
        Set(Item::zdmFuncSelectNup, c.nup);
        Set(Item::zdmNUPPOSTKind, c.kind);
        Set(Item::zdmNUPType, c.nupType);
        Set(Item::zdmSrcPaperWidthDot, c.w);
        Set(Item::zdmSrcPaperLengthDot, c.l);
        EXPECT_EQ(MdlIsScaledSourceWithinLimit(ctx), c.within)
            << c.w << "x" << c.l << " scale " << c.scale << "/" << c.type << " poster " << c.kind << "/" << c.nupType;
    }
}

TEST_F(QualityCapTest, ResolutionLock) {
    struct Case {
        BOOL destination, exact;
        LONG lockCode, previous;
        WORD forced;
        LONG targetAfter;
    };
    for (const Case& c : std::vector<Case>{
             {FALSE, FALSE, 4, 1200, 600, 1200}, {FALSE, TRUE, 4, 1200, 600, 1200},
             {FALSE, FALSE, 4, 600, 0, 1200},    {FALSE, TRUE, 4, 600, 0, 1200},
             {FALSE, FALSE, 4, 400, 600, 1200},  {FALSE, TRUE, 4, 400, 0, 1200},
             {FALSE, FALSE, 4, -1, 600, 1200},   {FALSE, TRUE, 4, -1, 600, 1200},
             {TRUE, FALSE, 4, 400, 600, 1200},   {TRUE, TRUE, 4, 400, 0, 1200},
             {FALSE, FALSE, 3, 1200, 0, 600},    {TRUE, TRUE, 2, 1200, 0, 400},
             {FALSE, FALSE, 99, 1200, 600, 1200},  // no row: the lock is not in force
             {FALSE, FALSE, 99, 400, 0, 400}}) {
        Set(Item::zdmLock000InfoBitResolution, 1);
        Set(Item::zdmLockDstResolutionBoth, c.lockCode);
        Set(Item::zdmLoadShare, 3);
        Geometry(100, 100, 30709, 100);
        const WORD target = c.destination ? Item::zdmDstResolutionW : Item::dmPrintQuality;
        Set(Item::dmPrintQuality, 300);
        Set(Item::zdmDstResolutionW, 300);
        Set(target, c.previous);
        EXPECT_EQ(MdlComputeResolutionCap(ctx, c.destination, c.exact), c.forced)
            << "dest " << c.destination << " exact " << c.exact << " code " << c.lockCode << " previous " << c.previous;
        EXPECT_EQ(Get16(target), c.targetAfter);
        EXPECT_EQ(Get16(Item::dmPrintQuality), Get16(Item::zdmDstResolutionW));
    }
    // Without the lock bit the locked code is ignored.
    Set(Item::zdmLock000InfoBitResolution, 0);
    Set(Item::zdmLockDstResolutionBoth, 4);
    Set(Item::dmPrintQuality, 400);
    EXPECT_EQ(MdlGetForcedPrintQuality(ctx, FALSE), 0);
    EXPECT_EQ(Get16(Item::dmPrintQuality), 400);
}

TEST_F(QualityCapTest, OutputSizeLimit) {
    struct Case {
        LONG w, l;
        BOOL within;
    };
    for (const Case& c : std::vector<Case>{{30708, 30708, TRUE}, {30709, 1, FALSE}, {1, 30709, FALSE},
                                           {-1, 1, FALSE}, {0, 0, TRUE}}) {
        Set(Item::zdmDstPaperWidthDot, c.w);
        Set(Item::zdmDstPaperLengthDot, c.l);
        EXPECT_EQ(MdlIsOutputSizeWithinLimit(ctx), c.within) << c.w << "x" << c.l;
    }
}

// On the colour reference model the geometry comes from the model's paper, so a stale
// oversize in the device mode does not force anything.
TEST_F(QualityCapTest, ReferenceModelRecomputesTheGeometry) {
    std::ifstream in(SourcePath("models/QSVLC4525.PPD"), std::ios::binary);
    ASSERT_TRUE(in.good());
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string version = "*FileVersion: 7.60\n";
    const size_t at = text.find(version);
    ASSERT_NE(at, std::string::npos);
    text.erase(at, version.size());
    SettingsContext* ref = ContextFor(text);
    ASSERT_NE(ref, nullptr);
    ASSERT_NE(ref->modelImage, nullptr);
    const DWORD paper = static_cast<DWORD>(CfgGetItemValue(ref, Item::dmPaperSize));
    CfgSetItemValue(ref, Item::zdmOutPaperSize, paper);
    CfgSetItemValue(ref, Item::dmFields, CfgGetItemValue(ref, Item::dmFields) & ~0xCu);
    CfgSetItemValue(ref, Item::dmPrintQuality, 1200);
    CfgSetItemValue(ref, Item::zdmLoadShare, 3);
    CfgSetItemValue(ref, Item::zdmLock000InfoBitResolution, 0);
    CfgSetItemValue(ref, Item::zdmFuncSelectScale, 0);
    CfgSetItemValue(ref, Item::zdmFuncSelectNup, 0);
    for (WORD id : {Item::zdmSrcPaperWidthDot, Item::zdmSrcPaperLengthDot, Item::zdmDstPaperWidthDot,
                    Item::zdmDstPaperLengthDot})
        CfgSetItemValue(ref, id, 40000);
    EXPECT_EQ(MdlGetForcedPrintQuality(ref, FALSE), 0) << "paper " << paper;
    EXPECT_LT(CfgGetItemValue(ref, Item::zdmDstPaperWidthDot), 30709u);
    EXPECT_GT(CfgGetItemValue(ref, Item::zdmDstPaperWidthDot), 0u);
    EXPECT_LT(CfgGetItemValue(ref, Item::zdmSrcPaperLengthDot), 30709u);
}

}  // namespace
