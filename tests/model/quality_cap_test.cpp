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

namespace {

constexpr WORD kFields = 6, kPaperSize = 8, kPrintQuality = 14, kDstResolutionW = 38, kSrcLength = 40,
               kSrcWidth = 41, kOutPaperSize = 46, kDstLength = 47, kDstWidth = 48, kFuncSelectScale = 55,
               kFuncSelectNup = 56, kScaleType = 87, kScaleH = 89, kScaleV = 90, kPosterKind = 91, kNupType = 92,
               kLoadShare = 227, kLockResolution = 10425, kLockResolutionCode = 10434;

// A model without paper: the geometry the test writes stays as written.
const char kModel[] = "*OpenUI *QXD_IDC_PRESET_EDIT_COPIES: Numeric\n*NumericValue: \"1 1 1 999\"\n*CloseUI\n";

class QualityCapTest : public ModelContextTest {
protected:
    void SetUp() override {
        ModelContextTest::SetUp();
        ctx = ContextFor(kModel);
        ASSERT_NE(ctx, nullptr);
        for (WORD id : {kFields, kFuncSelectScale, kFuncSelectNup, kScaleType, kPosterKind, kNupType, kLockResolution})
            Set(id, 0);
        Set(kPaperSize, 9);
        Set(kOutPaperSize, 9);
        Geometry(10000, 10000, 10000, 10000);
    }
    void Set(WORD id, LONG v) { CfgSetItemValue(ctx, id, static_cast<ULONG_PTR>(static_cast<DWORD>(v))); }
    LONG Get16(WORD id) { return static_cast<SHORT>(CfgGetItemValue(ctx, id) & 0xFFFF); }
    void Geometry(LONG srcW, LONG srcL, LONG dstW, LONG dstL) {
        Set(kSrcWidth, srcW);
        Set(kSrcLength, srcL);
        Set(kDstWidth, dstW);
        Set(kDstLength, dstL);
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
        Set(kPrintQuality, c.quality);
        Set(kLoadShare, c.loadShare);
        Geometry(c.srcW, c.srcL, c.dstW, c.dstL);
        EXPECT_EQ(MdlGetForcedPrintQuality(ctx, FALSE), c.forced) << c.quality << " share " << c.loadShare;
        // The destination resolution follows the public quality.
        EXPECT_EQ(Get16(kDstResolutionW), c.quality);
        EXPECT_EQ(MdlGetForcedDstResolution(ctx, FALSE), c.forced);
    }
}

TEST_F(QualityCapTest, DestinationFlagTakesTheQualityFromTheDestinationResolution) {
    Set(kLoadShare, 3);
    Geometry(100, 100, 30709, 100);
    Set(kPrintQuality, 300);
    Set(kDstResolutionW, 1200);
    EXPECT_EQ(MdlGetForcedDstResolution(ctx, TRUE), 600);
    EXPECT_EQ(Get16(kPrintQuality), 1200);
    EXPECT_EQ(MdlGetDerivedValue(ctx, 835), 0);
    Set(kLoadShare, 2);
    EXPECT_EQ(MdlGetDerivedValue(ctx, 835), 1);  // QXD_ResolutionOverCheck: nothing capped
    Set(kLoadShare, 3);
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
        Set(kScaleType, 0);
        Set(kScaleH, c.h);
        Set(kScaleV, c.v);
        Set(kScaleType, c.type);
        Set(kFuncSelectScale, c.scale);
        Set(kFuncSelectNup, c.nup);
        Set(kPosterKind, c.kind);
        Set(kNupType, c.nupType);
        Set(kSrcWidth, c.w);
        Set(kSrcLength, c.l);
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
        Set(kLockResolution, 1);
        Set(kLockResolutionCode, c.lockCode);
        Set(kLoadShare, 3);
        Geometry(100, 100, 30709, 100);
        const WORD target = c.destination ? kDstResolutionW : kPrintQuality;
        Set(kPrintQuality, 300);
        Set(kDstResolutionW, 300);
        Set(target, c.previous);
        EXPECT_EQ(MdlComputeResolutionCap(ctx, c.destination, c.exact), c.forced)
            << "dest " << c.destination << " exact " << c.exact << " code " << c.lockCode << " previous " << c.previous;
        EXPECT_EQ(Get16(target), c.targetAfter);
        EXPECT_EQ(Get16(kPrintQuality), Get16(kDstResolutionW));
    }
    // Without the lock bit the locked code is ignored.
    Set(kLockResolution, 0);
    Set(kLockResolutionCode, 4);
    Set(kPrintQuality, 400);
    EXPECT_EQ(MdlGetForcedPrintQuality(ctx, FALSE), 0);
    EXPECT_EQ(Get16(kPrintQuality), 400);
}

TEST_F(QualityCapTest, OutputSizeLimit) {
    struct Case {
        LONG w, l;
        BOOL within;
    };
    for (const Case& c : std::vector<Case>{{30708, 30708, TRUE}, {30709, 1, FALSE}, {1, 30709, FALSE},
                                           {-1, 1, FALSE}, {0, 0, TRUE}}) {
        Set(kDstWidth, c.w);
        Set(kDstLength, c.l);
        EXPECT_EQ(MdlIsOutputSizeWithinLimit(ctx), c.within) << c.w << "x" << c.l;
    }
}

// On the colour reference model the geometry comes from the model's paper, so a stale
// oversize in the device mode does not force anything.
TEST_F(QualityCapTest, ReferenceModelRecomputesTheGeometry) {
    std::ifstream in(std::string(QSVL_SOURCE_DIR) + "/models/QSVLC4525.PPD", std::ios::binary);
    ASSERT_TRUE(in.good());
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string version = "*FileVersion: 7.60\n";
    const size_t at = text.find(version);
    ASSERT_NE(at, std::string::npos);
    text.erase(at, version.size());
    SettingsContext* ref = ContextFor(text);
    ASSERT_NE(ref, nullptr);
    ASSERT_NE(ref->modelImage, nullptr);
    const DWORD paper = static_cast<DWORD>(CfgGetItemValue(ref, kPaperSize));
    CfgSetItemValue(ref, kOutPaperSize, paper);
    CfgSetItemValue(ref, kFields, CfgGetItemValue(ref, kFields) & ~0xCu);
    CfgSetItemValue(ref, kPrintQuality, 1200);
    CfgSetItemValue(ref, kLoadShare, 3);
    CfgSetItemValue(ref, kLockResolution, 0);
    CfgSetItemValue(ref, kFuncSelectScale, 0);
    CfgSetItemValue(ref, kFuncSelectNup, 0);
    for (WORD id : {kSrcWidth, kSrcLength, kDstWidth, kDstLength}) CfgSetItemValue(ref, id, 40000);
    EXPECT_EQ(MdlGetForcedPrintQuality(ref, FALSE), 0) << "paper " << paper;
    EXPECT_LT(CfgGetItemValue(ref, kDstWidth), 30709u);
    EXPECT_GT(CfgGetItemValue(ref, kDstWidth), 0u);
    EXPECT_LT(CfgGetItemValue(ref, kSrcLength), 30709u);
}

}  // namespace
