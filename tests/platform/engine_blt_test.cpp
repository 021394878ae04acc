// Engine bit-block transfers: ternary raster operations against their Boolean formulas per
// pixel, pattern brushes tiled from the brush origin, quaternary operations with a mask,
// translation of the source, overlapping copies, stretching with mirroring, and the operands
// the engine refuses.
#include <platform/ddi_control.h>
#include <platform/windows.h>
#include <platform/winddi.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// Runs the engine's block transfers on small bitmaps and compares the resulting pixels with values
// worked out independently in the test. Bitmap creates and locks a surface and records it in the
// fixture, and Gray fills an 8-bit one from a function of the coordinates. Row, At and SetBit then
// reach the pixels directly through the locked surface. Tests never release surfaces themselves:
// TearDown unlocks them, deletes them and checks that the engine's count of live surfaces is back
// where it began. Calls that must fail are checked for their last error, for an untouched target,
// or for both.
class EngineBltTest : public ::testing::Test {
protected:
    void SetUp() override { before_ = PlatDdiLiveSurfaceCount(); }
    void TearDown() override {
        // Locks are released before the surfaces they belong to are deleted; the SURFOBJ pointers
        // are not to be used after that.
        for (SURFOBJ* so : locked_) EngUnlockSurface(so);
        for (HSURF s : made_) EngDeleteSurface(s);
        // Compared with the count taken in SetUp rather than with zero, so surfaces that were
        // alive before the test do not matter.
        EXPECT_EQ(PlatDdiLiveSurfaceCount(), before_);
    }

    SURFOBJ* Bitmap(LONG cx, LONG cy, ULONG format) {
        // No row width and no bits are given, so the engine chooses the stride and owns the
        // storage. Pixel access therefore has to go through lDelta.
        HBITMAP b = EngCreateBitmap(SIZEL{cx, cy}, 0, format, BMF_TOPDOWN, nullptr);
        if (b == nullptr) return nullptr;
        auto s = reinterpret_cast<HSURF>(b);
        // Recorded before locking, so the surface is deleted at the end whatever the lock returns.
        made_.push_back(s);
        SURFOBJ* so = EngLockSurface(s);
        locked_.push_back(so);
        return so;
    }
    // An 8-bit bitmap whose pixel (x, y) is f(x, y).
    SURFOBJ* Gray(LONG cx, LONG cy, const std::function<BYTE(LONG, LONG)>& f) {
        SURFOBJ* so = Bitmap(cx, cy, BMF_8BPP);
        for (LONG y = 0; y < cy; ++y)
            for (LONG x = 0; x < cx; ++x) Row(so, y)[x] = f(x, y);
        return so;
    }
    // Steps by lDelta, not by the width, because rows may be padded: a 1-bit row of 9 pixels needs
    // two bytes but usually takes up more.
    static BYTE* Row(SURFOBJ* so, LONG y) { return static_cast<BYTE*>(so->pvScan0) + y * so->lDelta; }
    static BYTE At(SURFOBJ* so, LONG x, LONG y) { return Row(so, y)[x]; }
    static int Bit(SURFOBJ* so, LONG x, LONG y) { return (Row(so, y)[x / 8] >> (7 - x % 8)) & 1; }
    static void SetBit(SURFOBJ* so, LONG x, LONG y, int v) {
        BYTE& b = Row(so, y)[x / 8];
        // The leftmost pixel is the highest bit of its byte. For x = 10 that is byte 1 and mask
        // 0x80 >> 2 = 0x20.
        const BYTE m = static_cast<BYTE>(0x80 >> (x % 8));
        b = static_cast<BYTE>(v ? (b | m) : (b & ~m));
    }

    std::vector<HSURF> made_;
    std::vector<SURFOBJ*> locked_;
    size_t before_ = 0;
};

// Pixel values that together hold every combination of pattern, source and destination bits.
BYTE SourceOf(LONG x, LONG y) { return static_cast<BYTE>(x * 37 + y * 11); }
// Multiplication binds tighter than the XOR, and the result is cut to a byte. At (1, 1) this gives
// 13 ^ 71 = 0x4A, and SourceOf gives 48 = 0x30, so SRCINVERT must leave 0x7A there.
BYTE DestOf(LONG x, LONG y) { return static_cast<BYTE>(x * 13 ^ y * 71); }
constexpr BYTE kPatternColor = 0x5C;

TEST_F(EngineBltTest, TernaryOperationsMatchTheirFormulasOnEveryPixel) {
    // An operation code paired with the formula it stands for. Both bytes of the code are equal
    // here, so foreground and background operation agree and no mask is needed.
    struct Case {
        const char* name;
        ROP4 rop4;
        std::function<unsigned(unsigned p, unsigned s, unsigned d)> formula;
    };
    // Each code byte can be recomputed by putting P = 0xF0, S = 0xCC and D = 0xAA into its
    // formula. SRCAND gives 0xCC & 0xAA = 0x88; for 0xB8, (0xAA ^ 0xF0) & 0xCC = 0x48, and 0x48 ^
    // 0xF0 = 0xB8. Use the same check when adding a case.
    const std::vector<Case> cases = {
        {"BLACKNESS", 0x0000, [](unsigned, unsigned, unsigned) { return 0u; }},
        {"NOTSRCERASE", 0x1111, [](unsigned, unsigned s, unsigned d) { return ~(s | d); }},
        {"NOTSRCCOPY", 0x3333, [](unsigned, unsigned s, unsigned) { return ~s; }},
        {"SRCERASE", 0x4444, [](unsigned, unsigned s, unsigned d) { return s & ~d; }},
        {"DSTINVERT", 0x5555, [](unsigned, unsigned, unsigned d) { return ~d; }},
        {"PATINVERT", 0x5A5A, [](unsigned p, unsigned, unsigned d) { return p ^ d; }},
        {"SRCINVERT", 0x6666, [](unsigned, unsigned s, unsigned d) { return s ^ d; }},
        {"SRCAND", 0x8888, [](unsigned, unsigned s, unsigned d) { return s & d; }},
        {"DPSxx", 0x9696, [](unsigned p, unsigned s, unsigned d) { return p ^ s ^ d; }},
        {"DSTCOPY", 0xAAAA, [](unsigned, unsigned, unsigned d) { return d; }},
        {"MERGEPAINT", 0xBBBB, [](unsigned, unsigned s, unsigned d) { return ~s | d; }},
        {"DSPDxax", 0xB8B8, [](unsigned p, unsigned s, unsigned d) { return ((d ^ p) & s) ^ p; }},
        {"MERGECOPY", 0xC0C0, [](unsigned p, unsigned s, unsigned) { return p & s; }},
        {"SRCCOPY", 0xCCCC, [](unsigned, unsigned s, unsigned) { return s; }},
        {"DSPDxax (0xE2)", 0xE2E2, [](unsigned p, unsigned s, unsigned d) { return ((d ^ p) & s) ^ d; }},
        {"SRCPAINT", 0xEEEE, [](unsigned, unsigned s, unsigned d) { return s | d; }},
        {"PATCOPY", 0xF0F0, [](unsigned p, unsigned, unsigned) { return p; }},
        {"PATPAINT", 0xFBFB, [](unsigned p, unsigned s, unsigned d) { return p | ~s | d; }},
        {"WHITENESS", 0xFFFF, [](unsigned, unsigned, unsigned) { return 0xFFu; }},
    };
    PlatBrush brush(PlatBrushSpec{kPatternColor});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // New surfaces for each case, because the transfer overwrites the destination that the
        // formula takes as input. They pile up until TearDown.
        SURFOBJ* src = Gray(16, 16, SourceOf);
        SURFOBJ* dst = Gray(16, 16, DestOf);
        RECTL r{0, 0, 16, 16};
        POINTL from{0, 0};
        // The brush is passed for every code, including those that ignore the pattern. The
        // formulas work on whole unsigned values, so a complement sets high bits too; these are
        // masked off before the comparison below.
        ASSERT_TRUE(EngBitBlt(dst, src, nullptr, nullptr, nullptr, &r, &from, nullptr, brush.object(), nullptr, c.rop4));
        for (LONG y = 0; y < 16; ++y)
            for (LONG x = 0; x < 16; ++x)
                ASSERT_EQ(At(dst, x, y), static_cast<BYTE>(c.formula(kPatternColor, SourceOf(x, y), DestOf(x, y)) & 0xFF))
                    << x << "," << y;
    }
}

TEST_F(EngineBltTest, OnlyTheTargetRectangleInsideClipAndSourceChanges) {
    SURFOBJ* src = Gray(4, 4, [](LONG, LONG) { return BYTE{0x11}; });
    SURFOBJ* dst = Gray(10, 10, [](LONG, LONG) { return BYTE{0xEE}; });
    // Target (2,2)-(9,9) from source point (1,1): the 4x4 source covers (2,2)-(5,5) only;
    // the clip rectangle cuts the left column away.
    RECTL r{2, 2, 9, 9};
    // Starting at (1, 1) leaves three source columns and three rows, which is why the copy ends at
    // 5 and not at 6.
    POINTL from{1, 1};
    CLIPOBJ clip{};
    // With DC_RECT the bounds below limit the drawing. Only their left edge matters here, as the
    // other edges lie at or beyond the border of the bitmap.
    clip.iDComplexity = DC_RECT;
    clip.rclBounds = RECTL{3, 0, 10, 10};
    ASSERT_TRUE(EngBitBlt(dst, src, nullptr, &clip, nullptr, &r, &from, nullptr, nullptr, nullptr, 0xCCCC));
    for (LONG y = 0; y < 10; ++y)
        for (LONG x = 0; x < 10; ++x) {
            // Six pixels change: columns 3 and 4 in rows 2 to 4. Pixels the source cannot supply
            // keep their old value although they lie inside the target rectangle.
            const bool inside = x >= 3 && x < 5 && y >= 2 && y < 5;
            EXPECT_EQ(At(dst, x, y), inside ? 0x11 : 0xEE) << x << "," << y;
        }
}

TEST_F(EngineBltTest, PatternBrushTilesFromTheBrushOrigin) {
    // The four cells hold 1, 2 in the first row and 3, 4 in the second, so each value identifies
    // its cell.
    SURFOBJ* pattern = Gray(2, 2, [](LONG x, LONG y) { return static_cast<BYTE>(1 + x + 2 * y); });
    PlatBrushSpec spec;
    spec.pattern = pattern;
    PlatBrush brush(spec);
    SURFOBJ* dst = Gray(6, 4, [](LONG, LONG) { return BYTE{0}; });
    RECTL r{0, 0, 6, 4};
    POINTL origin{1, 0};
    // PATCOPY reads no source, so both the source surface and the source point may be null.
    ASSERT_TRUE(EngBitBlt(dst, nullptr, nullptr, nullptr, nullptr, &r, nullptr, nullptr, brush.object(), &origin, 0xF0F0));
    for (LONG y = 0; y < 4; ++y)
        for (LONG x = 0; x < 6; ++x) {
            // Moving the origin to x = 1 makes x - 1 negative in the first column, and the
            // remainder in C++ is then negative too. Adding 2 corrects that: for x = 0, -1 becomes
            // 1, so the first pixel shows the pattern's second column, value 2.
            const LONG px = ((x - 1) % 2 + 2) % 2, py = y % 2;
            EXPECT_EQ(At(dst, x, y), 1 + px + 2 * py) << x << "," << y;
        }
}

TEST_F(EngineBltTest, MaskChoosesTheForegroundOperationWhereItsBitIsSet) {
    SURFOBJ* src = Gray(8, 2, [](LONG, LONG) { return BYTE{0x40}; });
    SURFOBJ* dst = Gray(8, 2, [](LONG, LONG) { return BYTE{0x0F}; });
    // One column and one row larger than the area drawn, because reading starts at (1, 1).
    SURFOBJ* mask = Bitmap(9, 2, BMF_1BPP);
    // Sets columns 1, 4 and 7 of the mask. Shifted by the mask point, these fall on target pixels
    // 0, 3 and 6, which take the source value 0x40. Ignoring the mask point would select other
    // pixels.
    for (LONG x = 0; x < 9; ++x) SetBit(mask, x, 1, x % 3 == 1);  // read from (1, 1)
    RECTL r{0, 0, 8, 1};
    POINTL from{0, 0}, maskAt{1, 1};
    // 0xAACC: source where the mask is 1, destination elsewhere; 0x66 (XOR) would differ.
    ASSERT_TRUE(EngBitBlt(dst, src, mask, nullptr, nullptr, &r, &from, &maskAt, nullptr, nullptr, 0xAACC));
    for (LONG x = 0; x < 8; ++x) EXPECT_EQ(At(dst, x, 0), (x + 1) % 3 == 1 ? 0x40 : 0x0F) << x;
    for (LONG x = 0; x < 8; ++x) EXPECT_EQ(At(dst, x, 1), 0x0F) << "row outside the target, " << x;
    // The two operations differ and no mask is given: refused, nothing drawn.
    SetLastError(0);
    // The same call without the mask. The earlier cases could do without one only because their
    // two operations were equal.
    EXPECT_FALSE(EngBitBlt(dst, src, nullptr, nullptr, nullptr, &r, &from, nullptr, nullptr, nullptr, 0xAACC));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST_F(EngineBltTest, SourceIsTranslatedIntoTheTargetFormat) {
    SURFOBJ* src = Bitmap(8, 1, BMF_1BPP);
    Row(src, 0)[0] = 0xA0;  // pixels 0 and 2 set
    SURFOBJ* dst = Bitmap(4, 1, BMF_24BPP);
    // Indexed by the source pixel: a clear bit becomes 0x112233 and a set bit 0x445566.
    ULONG table[2] = {0x00112233, 0x00445566};
    XLATEOBJ xlate{};
    xlate.flXlate = XO_TABLE;
    xlate.cEntries = 2;
    xlate.pulXlate = table;
    RECTL r{0, 0, 4, 1};
    POINTL from{0, 0};
    ASSERT_TRUE(EngBitBlt(dst, src, nullptr, nullptr, &xlate, &r, &from, nullptr, nullptr, nullptr, 0xCCCC));
    // Each 24-bit pixel is stored lowest byte first, so 0x445566 appears as 66 55 44. The source
    // bits 1, 0, 1, 0 make the two colours alternate.
    const BYTE expected[12] = {0x66, 0x55, 0x44, 0x33, 0x22, 0x11, 0x66, 0x55, 0x44, 0x33, 0x22, 0x11};
    EXPECT_EQ(0, std::memcmp(Row(dst, 0), expected, sizeof expected));
}

TEST_F(EngineBltTest, OverlappingCopyReadsTheSourceAsItWas) {
    SURFOBJ* so = Gray(8, 1, [](LONG x, LONG) { return static_cast<BYTE>(x); });
    RECTL r{1, 0, 8, 1};
    POINTL from{0, 0};
    // Source and target are the same surface, one pixel apart. Copying from left to right in place
    // would reread pixels just written and spread the first 0 over the row; the expected row is 0,
    // 0, 1, 2, 3, 4, 5, 6.
    ASSERT_TRUE(EngBitBlt(so, so, nullptr, nullptr, nullptr, &r, &from, nullptr, nullptr, nullptr, 0xCCCC));
    for (LONG x = 1; x < 8; ++x) EXPECT_EQ(At(so, x, 0), x - 1);
}

TEST_F(EngineBltTest, RefusedOperandsLeaveTheTargetAlone) {
    SURFOBJ* src = Gray(4, 4, [](LONG, LONG) { return BYTE{1}; });
    SURFOBJ* dst = Gray(4, 4, [](LONG, LONG) { return BYTE{9}; });
    HSURF device = EngCreateDeviceSurface(reinterpret_cast<DHSURF>(0x10), SIZEL{4, 4}, BMF_24BPP);
    ASSERT_NE(device, nullptr);
    // Created without the Bitmap helper, so it has to be added to the fixture's lists by hand, or
    // the live count in TearDown would not match.
    made_.push_back(device);
    SURFOBJ* deviceObject = EngLockSurface(device);
    locked_.push_back(deviceObject);
    // A structure of the right type that did not come from EngLockSurface; the engine must
    // recognise that it does not know it.
    SURFOBJ notASurface{};
    CLIPOBJ complex{};
    complex.iDComplexity = DC_COMPLEX;
    PlatBrushSpec hatch;
    hatch.hatch = HS_CROSS;
    PlatBrush hatchBrush(hatch);
    RECTL r{0, 0, 4, 4}, reversed{4, 0, 0, 4};
    POINTL from{0, 0};
    // The operands that vary between refusals. Arguments that are missing or malformed expect
    // ERROR_INVALID_PARAMETER; well-formed ones of a kind the engine does not handle expect
    // ERROR_NOT_SUPPORTED.
    struct Case {
        const char* name;
        SURFOBJ* target;
        SURFOBJ* source;
        CLIPOBJ* clip;
        RECTL* rect;
        BRUSHOBJ* brush;
        ROP4 rop4;
        DWORD error;
    };
    // Every row departs from a workable call in one respect, so the error belongs to that operand.
    // Keep this when adding rows.
    const Case cases[] = {
        {"unknown target", &notASurface, src, nullptr, &r, nullptr, 0xCCCC, ERROR_INVALID_PARAMETER},
        {"unknown source", dst, &notASurface, nullptr, &r, nullptr, 0xCCCC, ERROR_INVALID_PARAMETER},
        {"no source for a copy", dst, nullptr, nullptr, &r, nullptr, 0xCCCC, ERROR_INVALID_PARAMETER},
        {"no brush for a pattern", dst, nullptr, nullptr, &r, nullptr, 0xF0F0, ERROR_INVALID_PARAMETER},
        {"hatch brush", dst, nullptr, nullptr, &r, hatchBrush.object(), 0xF0F0, ERROR_NOT_SUPPORTED},
        {"complex clip", dst, src, &complex, &r, nullptr, 0xCCCC, ERROR_NOT_SUPPORTED},
        {"device target", deviceObject, src, nullptr, &r, nullptr, 0xCCCC, ERROR_NOT_SUPPORTED},
        {"reversed rectangle", dst, src, nullptr, &reversed, nullptr, 0xCCCC, ERROR_INVALID_PARAMETER},
        {"no rectangle", dst, src, nullptr, nullptr, nullptr, 0xCCCC, ERROR_INVALID_PARAMETER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetLastError(0);
        EXPECT_FALSE(EngBitBlt(c.target, c.source, nullptr, c.clip, nullptr, c.rect, &from, nullptr, c.brush, nullptr,
                               c.rop4));
        EXPECT_EQ(GetLastError(), c.error);
        // The destination holds 9 and the source 1, so even a partial copy that reached the first
        // pixel would show.
        EXPECT_EQ(At(dst, 0, 0), 9);
    }
}

TEST_F(EngineBltTest, StretchWithOperationMirrorsAndStretchesTheMask) {
    SURFOBJ* src = Gray(2, 1, [](LONG x, LONG) { return static_cast<BYTE>(10 + x); });
    SURFOBJ* dst = Gray(4, 2, [](LONG, LONG) { return BYTE{0}; });
    RECTL s{0, 0, 2, 1};
    // Left is greater than right, which asks for mirroring. EngBitBlt refuses such a rectangle, as
    // the test above shows, but the stretching call accepts it.
    RECTL mirrored{4, 0, 0, 2};  // right to left
    ASSERT_TRUE(EngStretchBltROP(dst, src, nullptr, nullptr, nullptr, nullptr, nullptr, &mirrored, &s, nullptr,
                                 COLORONCOLOR, nullptr, 0xCCCC));
    // The source pixels 10 and 11 are each doubled and their order is reversed; the single source
    // row fills both target rows.
    const BYTE mirroredRow[4] = {11, 11, 10, 10};
    for (LONG y = 0; y < 2; ++y) EXPECT_EQ(0, std::memcmp(Row(dst, y), mirroredRow, 4)) << y;

    // The mask is read in source coordinates and stretched with the picture.
    SURFOBJ* mask = Bitmap(2, 1, BMF_1BPP);
    // Only the second mask pixel is set. Stretched from two to four columns the mask reads 0, 0,
    // 1, 1, so the left half keeps 0x77 and the right half takes the source value 11.
    SetBit(mask, 1, 0, 1);
    SURFOBJ* out = Gray(4, 1, [](LONG, LONG) { return BYTE{0x77}; });
    RECTL d{0, 0, 4, 1};
    POINTL maskAt{0, 0};
    ASSERT_TRUE(EngStretchBltROP(out, src, mask, nullptr, nullptr, nullptr, nullptr, &d, &s, &maskAt, COLORONCOLOR,
                                 nullptr, 0xAACC));
    const BYTE maskedRow[4] = {0x77, 0x77, 11, 11};
    EXPECT_EQ(0, std::memcmp(Row(out, 0), maskedRow, 4));

    // A source rectangle outside the source, or a mask too small for it, is refused.
    RECTL outside{0, 0, 3, 1};
    SetLastError(0);
    EXPECT_FALSE(EngStretchBltROP(out, src, nullptr, nullptr, nullptr, nullptr, nullptr, &d, &outside, nullptr,
                                  COLORONCOLOR, nullptr, 0xCCCC));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    // Starting at column 1, the two-column source rectangle would need mask columns 1 and 2, but
    // the mask ends after column 1.
    POINTL late{1, 0};
    EXPECT_FALSE(EngStretchBltROP(out, src, mask, nullptr, nullptr, nullptr, nullptr, &d, &s, &late, COLORONCOLOR,
                                  nullptr, 0xAACC));
    // Still the row from the masked stretch, so neither refused call has drawn anything.
    EXPECT_EQ(0, std::memcmp(Row(out, 0), maskedRow, 4));
}

}  // namespace
