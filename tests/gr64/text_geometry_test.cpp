// Integer geometry: the tangent and sine tables, the arctangent in whole degrees, sine and
// cosine per degree, float scaling and the integer hypotenuse; and the wide-to-8-bit
// conversion of names.
#include <gtest/gtest.h>

#include <platform/control.h>

#include <cstdint>
#include <cmath>
#include <limits>

#include "text_convert.h"
#include "text_font_select.h"
#include "text_geometry.h"

#include <string>

namespace {

// Units below 0x80 and U+0080 itself are their own byte; every other unit goes through the
// code page on its own (one or two bytes). The byte length counts whole units only.
TEST(UnicodeToAnsi, ByCodePage) {
    struct Case {
        UINT codePage;
        std::u16string in;
        int inputBytes;  // -1: the whole text
        std::string out;
    };
    // A count that ends inside a unit drops that unit: 3 bytes of "Ab" cover A and half of b, so
    // only A comes out. A count of 4 takes two of the three units.
    const Case cases[] = {
        {1252, u"Arial", -1, "Arial"},
        {1252, u"\u0080", -1, "\x80"},
        {1252, u"\u007F\u0080\u0081", 4, "\x7F\x80"},
        {1252, u"Caf\u00E9 \u20AC", -1, "Caf\xE9 \x80"},
        {1252, u"Ab", 3, "A"},
        {932, u"\u0080", -1, "\x80"},
        {932, u"a\u3042", -1, "a\x82\xA0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.codePage) + " " + c.out);
        ASSERT_TRUE(PlatSetAnsiCodePage(c.codePage));
        const int bytes = c.inputBytes < 0 ? static_cast<int>(2 * c.in.size()) : c.inputBytes;
        // One byte longer than the input, so out[n] can be read even when n equals the input
        // length. No expected text contains '#', so a '#' after the result proves that nothing was
        // written there.
        std::string out(static_cast<std::size_t>(bytes) + 1, '#');
        const int n = GrUnicodeToAnsi(out.data(), c.in.c_str(), bytes, 0x80);
        // Must stop the test here: a negative n cast to size_t would index far outside the buffer
        // below.
        ASSERT_GE(n, 0);
        EXPECT_EQ(out.substr(0, static_cast<std::size_t>(n)), c.out);
        EXPECT_EQ(out[static_cast<std::size_t>(n)], '#');  // no terminator
    }
    // The last case leaves code page 932 set, so 1252 is put back for the tests that follow.
    PlatSetAnsiCodePage(1252);
}

constexpr double kPi = 3.14159265358979323846;

// The tangent table steps by tenths of a degree from 0.0 to 44.9, scaled by 32767; the sine table
// steps by whole degrees from 0 to 90, scaled by 16384. Index 300 is therefore 30.0 degrees: 32767
// * 0.57735 gives 18918.
TEST(GeometryTables, SizesAndTellingRows) {
    EXPECT_EQ(sizeof kGrTangentTable / sizeof kGrTangentTable[0], 450u);
    EXPECT_EQ(sizeof kGrSineTable / sizeof kGrSineTable[0], 91u);
    struct Row {
        int index;
        long value;
    };
    for (Row r : {Row{0, 0}, Row{1, 57}, Row{100, 5778}, Row{300, 18918}, Row{449, 32653}})
        EXPECT_EQ(kGrTangentTable[r.index], r.value) << r.index;
    // 21 degrees is 5871, where rounding would give 5872; 47 degrees rounds down.
    for (Row r : {Row{0, 0}, Row{21, 5871}, Row{30, 8192}, Row{47, 11982}, Row{90, 16384}})
        EXPECT_EQ(kGrSineTable[r.index], r.value) << r.index;
}

TEST(GeometryTables, EveryOtherEntryFollowsItsFormula) {
    for (int t = 0; t < 450; ++t)
        EXPECT_EQ(kGrTangentTable[t], std::lround(32767.0 * std::tan(t / 10.0 * kPi / 180.0))) << t;
    // Entry 21 is left out because it is the one that is not rounded: the formula gives just over
    // 5871.5. Its stored value is pinned in the test above.
    for (int d = 0; d <= 90; ++d)
        if (d != 21) EXPECT_EQ(kGrSineTable[d], std::lround(16384.0 * std::sin(d * kPi / 180.0))) << d;
}

// The sine table ends at 90 degrees, so other angles must be folded back into it with the right
// signs. 210 is 180 + 30, which negates both values of 30 degrees; -90 must equal 270, and 360
// must equal 0.
TEST(Geometry, SineAndCosineByQuadrant) {
    struct Case {
        LONG degrees, sine, cosine;
    } cases[] = {
        {0, 0, 16384},      {21, 5871, 15296},  {30, 8192, 14189},  {90, 16384, 0},
        {150, 8192, -14189}, {180, 0, -16384},  {210, -8192, -14189}, {270, -16384, 0},
        {300, -14189, 8192}, {359, -286, 16382}, {360, 0, 16384},    {-90, -16384, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GrSinDegrees(c.degrees), c.sine) << c.degrees;
        EXPECT_EQ(GrCosDegrees(c.degrees), c.cosine) << c.degrees;
    }
}

// Only the low 16 bits of each argument count, read as signed: 0x10001 acts as 1 and 0xFFFF as -1,
// hence 0 and 180 degrees. The origin gives 0. 577/1000 is the tangent of about 29.98 degrees, so
// the expected 30 also rules out plain truncation.
TEST(Geometry, ArctangentOnTheAxesDiagonalsAndAsSixteenBitValues) {
    struct Case {
        LONG x, y, degrees;
    } cases[] = {
        {5, 0, 0},    {-5, 0, 180},  {0, 0, 0},      {0, 7, 90},     {0, -7, -90},
        {3, 3, 45},   {-3, 3, 135},  {-3, -3, -135}, {3, -3, -45},   {1000, 577, 30},
        {577, 1000, 60}, {-1000, 577, 150}, {0x10001, 0, 0}, {0xFFFF, 0, 180}, {-32768, 1, 180},
    };
    for (const Case& c : cases) EXPECT_EQ(GrAtan2Degrees(c.x, c.y), c.degrees) << c.x << "," << c.y;
}

TEST(Geometry, ArctangentStaysWithinADegreeOfTheTrueAngle) {
    // Steps of 7 and 11 from -300 never land on 0, so this grid misses both axes; the test above
    // covers them.
    for (LONG x = -300; x <= 300; x += 7) {
        for (LONG y = -300; y <= 300; y += 11) {
            // std::atan2 takes y first, while GrAtan2Degrees takes x first.
            const double exact = std::atan2(static_cast<double>(y), static_cast<double>(x)) * 180.0 / kPi;
            const LONG got = GrAtan2Degrees(x, y);
            // The ray just below the negative x axis is -180 as well as 180.
            const double diff = std::fabs(got - exact);
            // At (-300, -3) the exact angle is about -179.4; an answer of 180 differs by 359.4,
            // and going the other way round the circle leaves 0.6.
            EXPECT_LE(std::fmin(diff, 360.0 - diff), 1.0) << x << "," << y;
        }
    }
}

// The entry found is strictly below the target: 57 is itself entry 1, so it yields index 0, and 58
// yields 1. Target 0 has nothing below it and still gives 0, while a target past the table gives
// the last index.
TEST(Geometry, AtanSearchFindsTheEntryJustBelowTheTarget) {
    EXPECT_EQ(GrAtanSearch(0, 450, 0), 0);
    EXPECT_EQ(GrAtanSearch(0, 450, 40000), 449);
    // Stopping at the last entry keeps t + 1 inside the table, since an entry strictly below that
    // target has index 448 at most.
    for (LONG target = 1; target <= kGrTangentTable[449]; ++target) {
        const LONG t = GrAtanSearch(0, 450, target);
        ASSERT_LT(kGrTangentTable[t], target) << target;
        ASSERT_GE(kGrTangentTable[t + 1], target) << target;
    }
}

// 1.5 * 3 is 4.5 and becomes 4, and -4.5 becomes -4 rather than -5. NaN gives 0 and results
// outside 32 bits stop at the nearest limit; a bare cast of such values to an integer is undefined
// in C++.
TEST(Geometry, ScaleFloatTruncatesTowardZeroAndHoldsItsRange) {
    EXPECT_EQ(GrScaleFloat(1.5f, 3), 4);
    EXPECT_EQ(GrScaleFloat(-1.5f, 3), -4);
    EXPECT_EQ(GrScaleFloat(0.5f, -3), -1);
    EXPECT_EQ(GrScaleFloat(0.999f, 1), 0);
    EXPECT_EQ(GrScaleFloat(std::numeric_limits<float>::quiet_NaN(), 2), 0);
    EXPECT_EQ(GrScaleFloat(1e10f, 1000), INT32_MAX);
    EXPECT_EQ(GrScaleFloat(-1e10f, 1000), INT32_MIN);
}

// 3 and 5 give 5.83, so 6. The squares of 100000 and of 46341 do not fit in a signed 32-bit
// integer, so the sum needs a wider type. For INT32_MIN twice the root itself is too large and the
// result stops at INT32_MAX.
TEST(Geometry, IntegerHypotenuseIsTheCeilingOfTheRoot) {
    struct Case {
        LONG a, b, r;
    } cases[] = {
        {0, -7, 7},  {-5, 0, 5},  {0, 0, 0},     {3, 4, 5},  {3, 5, 6},  {1, 1, 2},
        {-6, -8, 10}, {100000, 100000, 141422}, {46341, 1, 46342}, {INT32_MIN, INT32_MIN, INT32_MAX},
    };
    for (const Case& c : cases) EXPECT_EQ(GrIntHypot(c.a, c.b), c.r) << c.a << "," << c.b;
}

// The escapement of a font's transform in whole degrees, 0 to 359. Transforms of large fonts
// at high resolution give products beyond 16 bits; they keep their direction instead of
// wrapping.
TEST(Geometry, TextAngleKeepsItsDirectionBeyondSixteenBits) {
    struct Case {
        const char* name;
        float m11, m12;
        SHORT angle;
    };
    // A negative eM12 turns the text upwards, so -0.05 is 90 and +0.05 is 270. The elements are
    // scaled by 5000: 10.0 becomes 50000, which in signed 16 bits would be -15536 and turn upright
    // text to 180.
    const Case cases[] = {
        {"upright", 0.05f, 0.0f, 0},
        {"turned up a quarter", 0.0f, -0.05f, 90},
        {"upside down", -0.05f, 0.0f, 180},
        {"turned down a quarter", 0.0f, 0.05f, 270},
        {"forty-five degrees", 0.05f, -0.05f, 45},
        {"upright, 50000 in 16 bits would read negative", 10.0f, 0.0f, 0},
        {"forty-five degrees at scale 20", 20.0f, -20.0f, 45},
        {"three hundred fifteen at scale 20", 20.0f, 20.0f, 315},
        {"huge quarter turn", 0.0f, -1000.0f, 90},
    };
    for (const Case& c : cases) {
        XFORML x{};
        x.eM11 = c.m11;
        x.eM12 = c.m12;
        x.eM22 = 1.0f;
        EXPECT_EQ(GrTextAngle(x), c.angle) << c.name;
    }
}

TEST(Geometry, MirroredTransformsHaveDiagonalsOfOppositeSign) {
    struct Case {
        float m11, m22;
        bool mirrored;
    };
    // Two negative diagonals are a half turn, not a mirror. The signs are compared after scaling
    // by 5000 and truncating, so 0.0001 becomes 0.5, then 0, and counts as a zero diagonal.
    const Case cases[] = {
        {1.0f, 1.0f, false}, {-1.0f, 1.0f, true},  {1.0f, -1.0f, true}, {-1.0f, -1.0f, false},
        {0.0f, -1.0f, false},  // a zero diagonal is no mirror
        {0.0001f, -1.0f, false},  // truncated to 0 at 5000
        {30.0f, -30.0f, true},    // beyond 16 bits
    };
    for (const Case& c : cases) {
        XFORML x{};
        x.eM11 = c.m11;
        x.eM22 = c.m22;
        EXPECT_EQ(GrIsMirroredXform(x), c.mirrored) << c.m11 << " " << c.m22;
    }
}

}  // namespace
