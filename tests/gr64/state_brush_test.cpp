// Brush realisation (hatches, one-bit and 24-bit patterns of every bitmap format, magnified,
// repeated or stretched to 32 x 32), the refusal of pattern bitmaps that do not hold what they
// claim, and the dithering answer.
#include <array>

#include "brush_fixture.h"
#include "driver_hooks.h"
#include "state_brush_realize.h"
#include "state_caches.h"
#include "stream_inputs.h"
#include "test_paths.h"

namespace {

// Expected as the background when no translation is passed, and for a 24-bit realisation.
constexpr DWORD kWhite = 0xFFFFFF;

class BrushTest : public BrushFixture {
protected:
    // Realises a brush through the hook; the realisation, or null when the hook fails.
    const RealizedBrush* Realize(PlatBrush& brush, SURFOBJ* pattern, XLATEOBJ* xlate, ULONG hatch) {
        // The mask argument stays null in these tests. The result is read back from the brush
        // object, so use the pointer no longer than the PlatBrush that holds it.
        if (!DrvRealizeBrush(brush.object(), target_, pattern, nullptr, xlate, hatch)) return nullptr;
        return static_cast<const RealizedBrush*>(brush.object()->pvRbrush);
    }
    // Sets the target alone. Hatch, pattern and translation go straight to the hook as arguments
    // of Realize.
    PlatBrushSpec Spec() {
        PlatBrushSpec spec;
        spec.target = target_;
        return spec;
    }

    // A one-bit row of 32 dots takes 4 bytes, so row y starts at byte 4 * y. Nothing is checked
    // here: r must not be null and y must stay below 32.
    static Bytes Row1(const RealizedBrush* r, DWORD y) {
        const BYTE* p = GrBrushPatternData(r) + 4 * y;
        return Bytes(p, p + 4);
    }
    // The highest bit of a byte is its leftmost dot. Dot (10, 1) is in byte 4 + 1 = 5, shifted
    // right by 7 - 2 = 5.
    static bool Dot1(const RealizedBrush* r, DWORD x, DWORD y) {
        return (GrBrushPatternData(r)[4 * y + x / 8] >> (7 - x % 8)) & 1;
    }
    // A 24-bit row takes 32 * 3 = 96 bytes, and the first byte of a dot ends up lowest. Dot (1, 1)
    // starts at byte 99; bytes 1, 2, 3 there read as 0x030201.
    static DWORD Dot24(const RealizedBrush* r, DWORD x, DWORD y) {
        const BYTE* p = GrBrushPatternData(r) + 96 * y + 3 * x;
        return p[0] | (DWORD(p[1]) << 8) | (DWORD(p[2]) << 16);
    }
    // The null assertion leaves this helper but not the test that called it, so callers must test
    // r again before they read its dots. Bitmaps that end up as one bit are expected to carry the
    // hatch kind too.
    static void ExpectOneBit(const RealizedBrush* r, DWORD foreground, DWORD background) {
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->kind, kBrushKindHatch);
        EXPECT_EQ(r->bitsPerPixel, 1);
        EXPECT_EQ(r->side, 32);
        EXPECT_EQ(r->foreground, foreground);
        EXPECT_EQ(r->background, background);
    }
    // The colours are in the dots themselves here, so foreground and background are expected at
    // fixed values whatever the pattern holds. As in ExpectOneBit, a null r ends the helper and
    // not the calling test.
    static void ExpectTwentyFourBit(const RealizedBrush* r) {
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->kind, kBrushKindPattern);
        EXPECT_EQ(r->bitsPerPixel, 24);
        EXPECT_EQ(r->side, 32);
        EXPECT_EQ(r->foreground, 0u);
        EXPECT_EQ(r->background, kWhite);
    }

    // An 8 x 8 24-bit pattern whose pixel (x, y) has the colour f(x, y) (engine order).
    template <typename F>
    SURFOBJ* Pattern24(F colorOf, bool topDown = true) {
        // Eight pixels of 3 bytes make a row of 24. Byte i of a pixel takes bits 8 * i and up of
        // its colour, so 0x123456 is stored as 56 34 12, the order in which Dot24 reads it back.
        std::vector<Bytes> rows(8, Bytes(24));
        for (DWORD y = 0; y < 8; ++y)
            for (DWORD x = 0; x < 8; ++x)
                for (int i = 0; i < 3; ++i) rows[y][3 * x + i] = static_cast<BYTE>(colorOf(x, y) >> (8 * i));
        return Pattern(8, 8, BMF_24BPP, rows, topDown);
    }

    // The table points into the caller's vector and copies nothing, so the vector must outlive the
    // XLATEOBJ and must not grow after this call.
    static XLATEOBJ Table(std::vector<ULONG>& entries) {
        XLATEOBJ x{};
        x.flXlate = XO_TABLE;
        x.cEntries = static_cast<ULONG>(entries.size());
        x.pulXlate = entries.data();
        return x;
    }
};

TEST_F(BrushTest, AMonochromeCheckerboardIsMagnifiedTwice) {
    // Entry 0 is expected as the foreground and entry 1 as the background, because the realised 1
    // bits stand for index 0.
    std::vector<ULONG> colors{0x000000, kWhite};
    XLATEOBJ xlate = Table(colors);
    for (bool topDown : {true, false}) {
        SCOPED_TRACE(topDown ? "top-down" : "bottom-up");
        std::vector<Bytes> rows;
        // Even rows are 10101010 and odd rows 01010101. Turning the bitmap upside down would
        // exchange the two, so the bottom-up pass shows whether the row order is respected.
        for (int y = 0; y < 8; ++y) rows.push_back(Bytes{static_cast<BYTE>(y % 2 ? 0x55 : 0xAA)});
        PlatBrush brush(Spec());
        const RealizedBrush* r = Realize(brush, Pattern(8, 8, BMF_1BPP, rows, topDown), &xlate, HS_DDI_MAX);
        ExpectOneBit(r, 0x000000, kWhite);
        if (r == nullptr) continue;
        for (DWORD y = 0; y < 32; ++y) {
            // Source row 0 is 0xAA, indices 1 0 1 0 and so on. Index 0 gives a 1 bit, so this
            // inverts to 0101, and doubling each dot gives 00110011 = 0x33. Each source row fills
            // two dot rows, hence y / 2.
            const BYTE v = (y / 2) % 2 == 0 ? 0x33 : 0xCC;
            EXPECT_EQ(Row1(r, y), (Bytes{v, v, v, v})) << y;
        }
        // The pattern data is 32 rows of 4 bytes, 128 in all, allocated together with the
        // RealizedBrush.
        EXPECT_EQ(brush.AllocatedBytes(), sizeof(RealizedBrush) + 128);
    }
}

TEST_F(BrushTest, AMonochromePatternTakesItsColoursFromTheTranslation) {
    // One lit pixel at (1, 2): after magnification dots 2-3 of rows 4-5, in each 16 x 16 tile.
    std::vector<Bytes> rows(8, Bytes{0xFF});
    // 0xBF is 10111111: the cleared bit is pixel 1 of row 2. The lit pixel is therefore the one of
    // index 0, which comes out as a 1 bit in the foreground colour.
    rows[2][0] = 0xBF;
    std::vector<ULONG> colors{0x0000FF, 0x00FF00};
    XLATEOBJ xlate = Table(colors);
    struct Case {
        const char* name;
        XLATEOBJ* xlate;
        DWORD foreground, background;
    };
    // The same bitmap goes through twice. With the table the colours are entries 0 and 1; with a
    // null translation they fall back to black on white, while the dots stay the same.
    for (const Case& c : {Case{"table", &xlate, 0x0000FF, 0x00FF00}, Case{"none", nullptr, 0, kWhite}}) {
        SCOPED_TRACE(c.name);
        PlatBrush brush(Spec());
        // The hatch argument is 7 here and not HS_DDI_MAX, and the bitmap is still what must be
        // realised.
        const RealizedBrush* r = Realize(brush, Pattern(8, 8, BMF_1BPP, rows), c.xlate, 7);
        ExpectOneBit(r, c.foreground, c.background);
        if (r == nullptr) continue;
        // The column test holds for x = 2, 3, 18 and 19 and the row test for y = 4, 5, 20 and 21,
        // which makes four lit squares of 2 x 2 dots.
        for (DWORD y = 0; y < 32; ++y)
            for (DWORD x = 0; x < 32; ++x)
                EXPECT_EQ(Dot1(r, x, y), (x % 16) / 2 == 1 && (y % 16) / 2 == 2) << x << "," << y;
    }
}

TEST_F(BrushTest, OtherMonochromeSizesAreRepeatedAtOneDotAPixel) {
    // 3 x 5 pixels; the realised 1 bits mark the pixels of index 0.
    const std::vector<Bytes> rows{{0x80}, {0x40}, {0x20}, {0xC0}, {0x00}};
    // No translation is passed, so the colours are the black and white defaults.
    PlatBrush brush(Spec());
    const RealizedBrush* r = Realize(brush, Pattern(3, 5, BMF_1BPP, rows), nullptr, HS_DDI_MAX);
    ExpectOneBit(r, 0, kWhite);
    ASSERT_NE(r, nullptr);
    // Neither 3 nor 5 divides 32, so the last copy is cut off at the edge: dot 31 shows column 31
    // % 3 = 1 and row 31 shows source row 31 % 5 = 1.
    for (DWORD y = 0; y < 32; ++y)
        for (DWORD x = 0; x < 32; ++x) {
            // Three pixels fit in the first byte of a row, so the other bytes are not looked at.
            // For x = 4 the column is 1 and the shift 6.
            const bool set = (rows[y % 5][0] >> (7 - x % 3)) & 1;
            EXPECT_EQ(Dot1(r, x, y), !set) << x << "," << y;
        }
}

TEST_F(BrushTest, TwentyFourBitPatternsOfAtMostTwoColoursBecomeOneBit) {
    // In engine order, as Pattern24 takes them and as the realised foreground and background
    // report them.
    const DWORD a = 0x123456, b = 0xABCDEF;
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas below capture nothing and spell out the same
        // two values as a and b.
        DWORD (*color)(DWORD x, DWORD y);
        bool oneBit;
        DWORD foreground, background;
    };
    // The colour of pixel (0, 0) becomes the foreground and the other one the background; the
    // second case swaps the two to show it. With one colour the background is 0, not white. The
    // third colour of the last case is at (7, 7) alone, so the test for two colours has to reach
    // the last pixel.
    const Case cases[] = {
        {"two colours", [](DWORD x, DWORD y) { return (x + y) % 3 == 0 ? 0x123456u : 0xABCDEFu; }, true, a, b},
        {"second colour first", [](DWORD x, DWORD) { return x == 0 ? 0xABCDEFu : 0x123456u; }, true, b, a},
        {"one colour", [](DWORD, DWORD) { return 0x123456u; }, true, a, 0},
        {"three colours",
         [](DWORD x, DWORD y) { return x == 7 && y == 7 ? 0x0F0F0Fu : (x % 2 ? 0x123456u : 0xABCDEFu); }, false, 0,
         kWhite},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        PlatBrush brush(Spec());
        const RealizedBrush* r = Realize(brush, Pattern24(k.color), nullptr, HS_DDI_MAX);
        ASSERT_NE(r, nullptr);
        if (k.oneBit) {
            ExpectOneBit(r, k.foreground, k.background);
            // One-bit results are magnified twice like monochrome bitmaps: dot 17 comes from pixel
            // (17 / 2) % 8 = 0. A dot is 1 where the pixel has the foreground colour, so the
            // one-colour pattern must be all ones.
            for (DWORD y = 0; y < 32; ++y)
                for (DWORD x = 0; x < 32; ++x)
                    EXPECT_EQ(Dot1(r, x, y), k.color((x / 2) % 8, (y / 2) % 8) == k.foreground) << x << "," << y;
        } else {
            // Not magnified: the 8 x 8 pattern repeated four times each way.
            ExpectTwentyFourBit(r);
            for (DWORD y = 0; y < 32; ++y)
                for (DWORD x = 0; x < 32; ++x) EXPECT_EQ(Dot24(r, x, y), k.color(x % 8, y % 8)) << x << "," << y;
        }
    }
}

// GrTwoColorPattern is called directly on 64 packed pixels of 3 bytes. Its colours have the
// opposite byte order to Dot24: bytes 11 22 33 give 0x112233 here, where Dot24 would give
// 0x332211.
TEST_F(BrushTest, TwoColourTestReadsColoursWithTheFirstByteHigh) {
    std::array<BYTE, 192> bits{};
    for (size_t i = 0; i < 64; ++i) {
        bits[3 * i] = 0x11;
        bits[3 * i + 1] = 0x22;
        bits[3 * i + 2] = 0x33;
    }
    // Both entries start at 9 so that the checks show both are written: the first with the colour
    // found, the second with 0 when there is no other colour.
    DWORD colors[2] = {9, 9};
    EXPECT_EQ(GrTwoColorPattern(bits.data(), BMF_24BPP, colors), 1);
    EXPECT_EQ(colors[0], 0x112233u);
    EXPECT_EQ(colors[1], 0u);
    // Byte 100 is 3 * 33 + 1, the middle byte of pixel 33, so the second colour reads 0x114433.
    bits[100] = 0x44;  // pixel 33 differs
    EXPECT_EQ(GrTwoColorPattern(bits.data(), BMF_24BPP, colors), 1);
    EXPECT_EQ(colors[0], 0x112233u);
    EXPECT_EQ(colors[1], 0x114433u);
    // Byte 190 is 3 * 63 + 1. The third colour is in the very last pixel, so the answer turns to 0
    // only if the whole pattern is examined.
    bits[190] = 0x55;  // pixel 63: a third colour
    EXPECT_EQ(GrTwoColorPattern(bits.data(), BMF_24BPP, colors), 0);
    EXPECT_EQ(GrTwoColorPattern(bits.data(), BMF_8BPP, colors), 0);
    EXPECT_EQ(GrTwoColorPattern(nullptr, BMF_24BPP, colors), 0);
}

TEST_F(BrushTest, HatchesAreMagnifiedFourTimes) {
    // The order is the reverse of the one for one-bit pattern bitmaps, where entry 0 gives the
    // foreground.
    std::vector<ULONG> colors{0x00FF00, 0x0000FF};  // background, foreground
    XLATEOBJ xlate = Table(colors);
    struct Case {
        ULONG hatch;
        DWORD row;
        Bytes bytes;
    };
    // One hatch dot becomes 4 x 4 dots, so one hex digit of a row is one hatch column. The cross
    // has its lines at hatch row 4 (rows 16 to 19) and column 4 (dots 16 to 19, the 0xF0 in byte
    // 2). For HS_DIAGCROSS, row 14 is hatch row 14 / 4 = 3, where the diagonals are in columns 3
    // and 4: the 0x0F of byte 1 and the 0xF0 of byte 2.
    const Case cases[] = {
        {HS_CROSS, 0, {0x00, 0x00, 0xF0, 0x00}},       {HS_CROSS, 15, {0x00, 0x00, 0xF0, 0x00}},
        {HS_CROSS, 16, {0xFF, 0xFF, 0xFF, 0xFF}},      {HS_CROSS, 19, {0xFF, 0xFF, 0xFF, 0xFF}},
        {HS_CROSS, 20, {0x00, 0x00, 0xF0, 0x00}},      {HS_HORIZONTAL, 3, {0, 0, 0, 0}},
        {HS_HORIZONTAL, 17, {0xFF, 0xFF, 0xFF, 0xFF}}, {HS_VERTICAL, 31, {0x00, 0x00, 0xF0, 0x00}},
        {HS_FDIAGONAL, 0, {0xF0, 0, 0, 0}},            {HS_FDIAGONAL, 31, {0, 0, 0, 0x0F}},
        {HS_BDIAGONAL, 0, {0, 0, 0, 0x0F}},            {HS_DIAGCROSS, 2, {0xF0, 0, 0, 0x0F}},
        {HS_DIAGCROSS, 14, {0, 0x0F, 0xF0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "hatch " << c.hatch << " row " << c.row);
        PlatBrush brush(Spec());
        const RealizedBrush* r = Realize(brush, nullptr, &xlate, c.hatch);
        ExpectOneBit(r, 0x0000FF, 0x00FF00);
        if (r != nullptr) EXPECT_EQ(Row1(r, c.row), c.bytes);
    }
    // Without a translation a hatch is black on white too.
    PlatBrush plain(Spec());
    ExpectOneBit(Realize(plain, nullptr, nullptr, HS_CROSS), 0, kWhite);
}

TEST_F(BrushTest, EightByEightPatternsOfEveryFormatAreRepeatedFourTimes) {
    std::vector<ULONG> colors{0x000000, 0x112233, 0x445566};
    XLATEOBJ xlate = Table(colors);
    struct Case {
        const char* name;
        ULONG format;
        Bytes firstRow;   // the pattern's first row; the other rows are zero
        DWORD pixel0, pixel1;  // colours of the first two pixels
        DWORD zero;       // colour of a zero pixel
    };
    // In the 4-bit case 0x12 means indices 1 and 2. In the 8-bit case index 9 is past the three
    // entries and gives 0. The 16-bit pixels are stored low byte first, 0x7FFF and 0x001F, and a
    // full five-bit field comes out as 0xF7. For 32 bits the fourth byte of a pixel is dropped.
    // The 16- and 32-bit colours come from the pixel and not from the table.
    const Case cases[] = {
        {"4 bit, high nibble first", BMF_4BPP, {0x12, 0, 0, 0}, 0x112233, 0x445566, 0},
        {"8 bit", BMF_8BPP, {2, 9, 0, 0, 0, 0, 0, 0}, 0x445566, 0 /*beyond the table*/, 0},
        {"16 bit 5-5-5", BMF_16BPP, {0xFF, 0x7F, 0x1F, 0x00}, 0xF7F7F7, 0x0000F7, 0},
        {"32 bit, first three bytes", BMF_32BPP, {1, 2, 3, 4, 5, 6, 7, 8}, 0x030201, 0x070605, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Bytes> rows(8);
        rows[0] = c.firstRow;
        PlatBrush brush(Spec());
        const RealizedBrush* r = Realize(brush, Pattern(8, 8, c.format, rows), &xlate, HS_DDI_MAX);
        ExpectTwentyFourBit(r);
        if (r == nullptr) continue;
        // Looks at the tiles on the diagonal. For t = 3 the dots are (24, 24), (25, 24) and (25,
        // 25), which must be pixels (0, 0), (1, 0) and (1, 1) of the pattern; the last is in a
        // zero row.
        for (DWORD t = 0; t < 4; ++t) {
            EXPECT_EQ(Dot24(r, 8 * t, 8 * t), c.pixel0);
            EXPECT_EQ(Dot24(r, 8 * t + 1, 8 * t), c.pixel1);
            EXPECT_EQ(Dot24(r, 8 * t + 1, 8 * t + 1), c.zero);
        }
        // 32 rows of 96 bytes make 3072.
        EXPECT_EQ(brush.AllocatedBytes(), sizeof(RealizedBrush) + 3072);
    }
}

TEST_F(BrushTest, LargerPatternsAreStretchedInOnePiece) {
    // A 12 x 12 pattern whose column x has colour table[x]: stretched to 32 dots across, each
    // column appears in order and the last one ends the row (it is not repeated).
    std::vector<ULONG> colors;
    // The colours rise from 0x010101 for column 0 to 0x0C0C0C for column 11, so a comparison of
    // neighbouring dots is enough to check the column order.
    for (ULONG i = 0; i < 12; ++i) colors.push_back(0x010101 * (i + 1));
    XLATEOBJ xlate = Table(colors);
    std::vector<Bytes> rows(12, Bytes{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
    std::vector<DWORD> first;
    for (bool topDown : {true, false}) {
        SCOPED_TRACE(topDown ? "top-down" : "bottom-up");
        PlatBrush brush(Spec());
        const RealizedBrush* r = Realize(brush, Pattern(12, 12, BMF_8BPP, rows, topDown), &xlate, HS_DDI_MAX);
        ExpectTwentyFourBit(r);
        if (r == nullptr) continue;
        EXPECT_EQ(Dot24(r, 0, 0), colors[0]);
        EXPECT_EQ(Dot24(r, 31, 0), colors[11]);
        // Twelve columns in a row have eleven changes between them. A second copy of the pattern
        // would make the colour fall back to 0x010101 and fail the rising check.
        ULONG seen = 0;
        for (DWORD x = 1; x < 32; ++x) {
            EXPECT_GE(Dot24(r, x, 0), Dot24(r, x - 1, 0)) << x;
            if (Dot24(r, x, 0) != Dot24(r, x - 1, 0)) ++seen;
        }
        EXPECT_EQ(seen, 11u);
        // All source rows are equal, so a column must keep its colour from top to bottom after the
        // stretch.
        for (DWORD y = 1; y < 32; ++y) EXPECT_EQ(Dot24(r, 5, y), Dot24(r, 5, 0)) << y;
    }

    // Rows stored bottom-up come out in the same order as top-down ones.
    std::vector<Bytes> striped;
    // Row y holds index y throughout, so unlike the columns above this pattern shows a wrong row
    // order.
    for (BYTE y = 0; y < 12; ++y) striped.push_back(Bytes(12, y));
    std::vector<Bytes> out;
    for (bool topDown : {true, false}) {
        PlatBrush brush(Spec());
        const RealizedBrush* r = Realize(brush, Pattern(12, 12, BMF_8BPP, striped, topDown), &xlate, HS_DDI_MAX);
        ASSERT_NE(r, nullptr);
        // The data is copied because the brush goes out of scope at the end of the pass, before
        // the two results are compared.
        out.emplace_back(GrBrushPatternData(r), GrBrushPatternData(r) + 3072);
        // Equal results alone would also pass if both came out upside down; this check pins the
        // top row to index 0.
        EXPECT_EQ(Dot24(r, 0, 0), colors[0]);
    }
    EXPECT_EQ(out[0], out[1]);
}

TEST_F(BrushTest, SmallPatternsAreStretchedToASquareAndRepeated) {
    // 3 x 3 pixels become 8 x 8 dots, repeated four times each way.
    std::vector<ULONG> colors{0x0000AA, 0x00BB00, 0xCC0000};
    XLATEOBJ xlate = Table(colors);
    const std::vector<Bytes> rows(3, Bytes{0, 1, 2});
    PlatBrush brush(Spec());
    const RealizedBrush* r = Realize(brush, Pattern(3, 3, BMF_8BPP, rows), &xlate, HS_DDI_MAX);
    ExpectTwentyFourBit(r);
    ASSERT_NE(r, nullptr);
    // Dots 0, 4 and 7 are one sample for each source column; dot 4 falls in column 4 * 3 / 8 = 1.
    EXPECT_EQ(Dot24(r, 0, 0), colors[0]);
    EXPECT_EQ(Dot24(r, 4, 0), colors[1]);
    EXPECT_EQ(Dot24(r, 7, 0), colors[2]);
    // The first tile is the reference: dot (9, 10), for example, must equal dot (1, 2).
    for (DWORD y = 0; y < 32; ++y)
        for (DWORD x = 8; x < 32; ++x) EXPECT_EQ(Dot24(r, x, y), Dot24(r, x % 8, y % 8)) << x << "," << y;

    // A 24-bit pattern is stretched without translation; 16 x 16 stays 32 after b = 32.
    std::vector<Bytes> wide(16, Bytes(48, 0));
    // The lowest byte of pixel (0, 0), with every other byte 0. Doubled from 16 to 32, this pixel
    // covers dots 0 and 1 each way and dot 2 belongs to its neighbour. The table is passed as
    // well, and 0x42 must come out unchanged.
    wide[0][0] = 0x42;
    PlatBrush deep(Spec());
    const RealizedBrush* d = Realize(deep, Pattern(16, 16, BMF_24BPP, wide), &xlate, HS_DDI_MAX);
    ExpectTwentyFourBit(d);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(Dot24(d, 0, 0), 0x42u);
    EXPECT_EQ(Dot24(d, 1, 1), 0x42u);
    EXPECT_EQ(Dot24(d, 2, 0), 0u);
}

TEST_F(BrushTest, WithoutTheStretchPatternsAreRepeatedAtOneDotAPixel) {
    std::vector<ULONG> colors{0x0000AA, 0x00BB00, 0xCC0000};
    XLATEOBJ xlate = Table(colors);
    const std::vector<Bytes> rows{{0, 1, 2}, {1, 2, 0}, {2, 0, 1}};
    // Created before surfaces are made to fail, so that the failure meets the stretch and not the
    // making of the pattern.
    SURFOBJ* pattern = Pattern(3, 3, BMF_8BPP, rows);
    ASSERT_NE(pattern, nullptr);
    BYTE scratch[3072];
    PlatDdiFailSurfaces(true);  // no temporary bitmap
    // The 0 says that nothing was stretched. The realisation that follows must then fall back to
    // repeating the pattern instead of failing.
    EXPECT_EQ(GrStretchPattern(pdev_, pattern, &xlate, scratch), 0);
    PlatBrush brush(Spec());
    const RealizedBrush* r = Realize(brush, pattern, &xlate, HS_DDI_MAX);
    // Switched back before the assertion on r, which may leave the test early.
    PlatDdiFailSurfaces(false);
    ExpectTwentyFourBit(r);
    ASSERT_NE(r, nullptr);
    // Dot (31, 31) is row 1, column 1 of the source: index 2, so 0xCC0000. The rows differ from
    // one another, so exchanged rows and columns or a wrong row step would show.
    for (DWORD y = 0; y < 32; ++y)
        for (DWORD x = 0; x < 32; ++x) EXPECT_EQ(Dot24(r, x, y), colors[rows[y % 3][x % 3]]) << x << "," << y;

    // Surfaces can be created again here, so the 0 is due to the size.
    EXPECT_EQ(GrStretchPattern(pdev_, Pattern(8, 8, BMF_8BPP, {}), &xlate, scratch), 0);  // 8 x 8 is not stretched
}

TEST_F(BrushTest, PatternsThatDoNotHoldWhatIsReadAreRefused) {
    // Hand-made surfaces whose bits are shorter than they claim.
    std::array<BYTE, 256> bits{};
    // Fills the SURFOBJ by hand so that size, format, byte count and row step can contradict each
    // other. Every surface points into the same 256-byte array, whatever cj claims.
    auto handMade = [&bits](LONG cx, LONG cy, ULONG format, ULONG cj, LONG delta) {
        SURFOBJ so{};
        so.sizlBitmap = SIZEL{cx, cy};
        so.iBitmapFormat = format;
        so.pvBits = bits.data();
        so.pvScan0 = bits.data();
        so.cjBits = cj;
        so.lDelta = delta;
        so.fjBitmap = BMF_TOPDOWN;
        return so;
    };
    struct Case {
        const char* name;
        SURFOBJ pattern;
    };
    // An 8 x 8 one-bit pattern with 4-byte rows needs 32 bytes, the 24-bit one 192 and the 32-bit
    // one 256, one more than it claims. A row of 40 one-bit pixels takes 5 bytes but the rows are
    // 2 apart. In the 9 x 40 case the last row starts at 39 * 4 = 156, past the 64 bytes claimed.
    Case cases[] = {
        {"8 x 8 one-bit in 16 bytes", handMade(8, 8, BMF_1BPP, 16, 4)},
        {"8 x 8 24-bit in 100 bytes", handMade(8, 8, BMF_24BPP, 100, 24)},
        {"8 x 8 32-bit in 255 bytes", handMade(8, 8, BMF_32BPP, 255, 32)},
        {"one-bit rows closer than a row", handMade(40, 2, BMF_1BPP, 256, 2)},
        {"one-bit rows beyond the bits", handMade(9, 40, BMF_1BPP, 64, 4)},
        {"no bits", handMade(8, 8, BMF_1BPP, 0, 4)},
        {"empty", handMade(0, 8, BMF_1BPP, 256, 4)},
        {"negative height", handMade(8, -8, BMF_8BPP, 256, 8)},
    };
    // Index 5 is the "no bits" case, as handMade always sets pvBits. A case inserted before it
    // would shift this index.
    cases[5].pattern.pvBits = nullptr;
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlatBrush brush(Spec());
        // Cleared first, so that the error code checked below comes from this call and not from
        // the case before.
        SetLastError(0);
        EXPECT_EQ(Realize(brush, &c.pattern, nullptr, HS_DDI_MAX), nullptr);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
        EXPECT_EQ(brush.AllocatedBytes(), 0u);
        EXPECT_EQ(brush.object()->pvRbrush, nullptr);
    }

    // An unknown format holds nothing to read: a black 24-bit pattern.
    SURFOBJ odd = handMade(8, 8, 99, 256, 8);
    PlatBrush brush(Spec());
    const RealizedBrush* r = Realize(brush, &odd, nullptr, HS_DDI_MAX);
    ExpectTwentyFourBit(r);
    if (r != nullptr)
        for (DWORD i = 0; i < 3072; ++i) ASSERT_EQ(GrBrushPatternData(r)[i], 0) << i;
}

TEST_F(BrushTest, RealisationFailures) {
    const std::vector<Bytes> rows(8, Bytes{0xAA});
    SURFOBJ* pattern = Pattern(8, 8, BMF_1BPP, rows);
    SURFOBJ* loose = Bitmap(8, 8, BMF_24BPP, BMF_TOPDOWN);  // tied to no device
    ASSERT_NE(loose, nullptr);
    PlatBrush brush(Spec());

    SetLastError(0);
    // The device is reached through the target surface, so a target without one is refused even
    // though the pattern is good.
    EXPECT_FALSE(DrvRealizeBrush(brush.object(), loose, pattern, nullptr, nullptr, HS_DDI_MAX));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_FALSE(DrvRealizeBrush(brush.object(), nullptr, pattern, nullptr, nullptr, HS_CROSS));
    EXPECT_FALSE(DrvRealizeBrush(nullptr, target_, pattern, nullptr, nullptr, HS_CROSS));
    // HS_DDI_MAX asks for the pattern bitmap, so a null pattern leaves nothing to realise.
    EXPECT_FALSE(DrvRealizeBrush(brush.object(), target_, nullptr, nullptr, nullptr, HS_DDI_MAX));  // no pattern
    PlatDdiFailBrushMemory(true);
    // HS_CROSS and HS_DDI_MAX take the hatch and the bitmap route, and both must report that no
    // memory was given.
    for (ULONG hatch : {ULONG(HS_CROSS), ULONG(HS_DDI_MAX)})
        EXPECT_FALSE(DrvRealizeBrush(brush.object(), target_, pattern, nullptr, nullptr, hatch)) << hatch;
    EXPECT_EQ(brush.object()->pvRbrush, nullptr);
}

TEST_F(BrushTest, RealisedPatternsGoToThePrinterWhole) {
    // The zero pixels, the 1 in pixel (0, 0) and the 2 in pixel (1, 1) are three colours, one too
    // many for the one-bit form.
    std::vector<Bytes> rows(8, Bytes(24, 0));
    rows[0][0] = 1;
    rows[1][3] = 2;  // three colours: a 24-bit pattern
    PlatBrushSpec spec = Spec();
    spec.pattern = Pattern(8, 8, BMF_24BPP, rows);
    PlatBrush deep(spec);
    PlatBrush hatch(Spec());
    struct Case {
        PlatBrush* brush;
        ULONG hatch;
        Bytes head;
        size_t total;
    };
    // Bytes 4 and 5 of the record are the data length, low byte first: 0x0080 is 128 and 0x0C00 is
    // 3072. With the 6 bytes before the data and rounding up to a multiple of 4, 134 becomes 136
    // and 3078 becomes 3080. Byte 1 differs between one-bit and 24-bit data.
    const Case cases[] = {
        {&hatch, HS_CROSS, {0x40, 0x80, 32, 1, 0x80, 0x00}, 136},
        {&deep, HS_DDI_MAX, {0x40, 0x81, 32, 1, 0x00, 0x0C}, 3080},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.total);
        const RealizedBrush* r = Realize(*c.brush, c.brush == &deep ? spec.pattern : nullptr, nullptr, c.hatch);
        ASSERT_NE(r, nullptr);
        ASSERT_TRUE(GrSetPattern(pdev_, r));
        const Bytes sent = Take();
        ASSERT_EQ(sent.size(), c.total);
        EXPECT_EQ(Bytes(sent.begin(), sent.begin() + 6), c.head);
        const size_t data = c.total == 136 ? 128 : 3072;
        // The data follows the 6-byte head unchanged, so it is compared with the realisation byte
        // for byte.
        EXPECT_EQ(Bytes(sent.begin() + 6, sent.begin() + 6 + static_cast<std::ptrdiff_t>(data)),
                  Bytes(GrBrushPatternData(r), GrBrushPatternData(r) + data));
    }
}

TEST_F(BrushTest, EveryColourIsLeftToHalftoning) {
    ULONG dither[8] = {};
    for (ULONG rgb : {0x000000u, 0xFFFFFFu, 0x123456u, 0xFFFFFFFFu})
        EXPECT_EQ(DrvDitherColor(reinterpret_cast<DHPDEV>(pdev_), 0, rgb, dither), static_cast<ULONG>(DCR_HALFTONE));
    EXPECT_EQ(dither[0], 0u);  // no dither pattern is written
    // Without a device the answer is 0, which differs from DCR_HALFTONE, so a caller can tell the
    // two apart.
    EXPECT_EQ(DrvDitherColor(nullptr, 0, 0, dither), 0u);
}

}  // namespace

#include <platform/engine_host.h>

namespace {

// The engine asks the loaded driver library to realise a brush drawn during a job.
class BrushJobTest : public GrDriverTest {
protected:
    void SetUp() override {
        GrDriverTest::SetUp();
        // The libraries are registered under the names by which they are to be loaded, before a
        // test adds a printer or runs a job.
        ASSERT_TRUE(PlatRegisterModule(u"qsvlgr.dll", BuiltLibrary("qsvlgr")));
        ASSERT_TRUE(PlatRegisterModule(u"QXSPOOL.DLL", BuiltLibrary("qxspool")));
        ASSERT_TRUE(WriteRootFile(u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\QXSPOOL.DLL", "stand-in"));
        HKEY k = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\QSVL Stand-ins\\QXSPOOL", 0, nullptr, 0, KEY_WRITE,
                                  nullptr, &k, nullptr),
                  ERROR_SUCCESS);
        const std::u16string path = u"C:\\Jobs\\brush.spl";
        // The size of a registry string is given in bytes and includes the closing null: 17
        // characters and the null make 18 * 2 = 36.
        RegSetValueExW(k, u"JobFile", 0, REG_SZ, reinterpret_cast<const BYTE*>(path.c_str()),
                       static_cast<DWORD>((path.size() + 1) * sizeof(char16_t)));
        RegCloseKey(k);
    }
};

TEST_F(BrushJobTest, TheEngineRealisesBrushesThroughTheLoadedDriver) {
    AddReferencePrinter("QSVLC4525.PPD");
    PlatPrintJob job;
    job.printerName = u"GrPrinter0";
    job.pages = 1;
    int realised = 0;
    HDEV device = nullptr;
    job.draw = [&](PlatPageCanvas& canvas) {
        // Kept for the check after the job, when the handle is used again on another surface.
        device = canvas.surface->hdev;
        PlatBrushSpec spec;
        spec.target = canvas.surface;
        spec.hatch = HS_CROSS;
        PlatBrush brush(spec);
        // BRUSHOBJ_pvGetRbrush makes the engine call the driver's realisation hook on first use.
        // The second call below must return the same pointer without another realisation, which
        // RealizeCalls confirms.
        const auto* r = static_cast<const RealizedBrush*>(BRUSHOBJ_pvGetRbrush(brush.object()));
        if (r == nullptr) return false;
        EXPECT_EQ(r->kind, kBrushKindHatch);
        EXPECT_EQ(r->side, 32);
        // Byte 0 of row 16, where the horizontal line of the cross begins.
        EXPECT_EQ(GrBrushPatternData(r)[16 * 4], 0xFF);
        EXPECT_EQ(BRUSHOBJ_pvGetRbrush(brush.object()), r);
        realised += brush.RealizeCalls();
        return true;
    };
    PlatPrintResult result;
    ASSERT_TRUE(PlatRunPrintJob(job, result)) << result.failedCall << " " << result.lastError;
    // One page and one brush give one realisation. A count of 0 would mean that the drawing
    // function never reached its end.
    EXPECT_EQ(realised, 1);

    // After the job the device's hooks are forgotten.
    ASSERT_NE(device, nullptr);
    HBITMAP b = EngCreateBitmap(SIZEL{4, 4}, 0, BMF_24BPP, BMF_TOPDOWN, nullptr);
    ASSERT_NE(b, nullptr);
    // Ties a fresh bitmap to the handle of the finished job. The brush aimed at it must get no
    // realisation, since the driver is no longer reached through that handle.
    ASSERT_TRUE(EngAssociateSurface(reinterpret_cast<HSURF>(b), device, 0));
    SURFOBJ* loose = EngLockSurface(reinterpret_cast<HSURF>(b));
    PlatBrushSpec spec;
    spec.target = loose;
    spec.hatch = HS_CROSS;
    PlatBrush brush(spec);
    EXPECT_EQ(BRUSHOBJ_pvGetRbrush(brush.object()), nullptr);
    // The lock is given back before the bitmap is deleted.
    EngUnlockSurface(loose);
    EngDeleteSurface(reinterpret_cast<HSURF>(b));
}

}  // namespace
