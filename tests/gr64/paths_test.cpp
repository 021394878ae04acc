// Path records and the path hooks: the bytes of a path record, one record per subpath for
// closed strokes, glyph outlines, the simple-path limit, and what the stroke, fill and
// stroke-and-fill hooks send or give back to the engine.
#include <algorithm>
#include <cstring>
#include <vector>

#include "path_fixture.h"
#include "device_record.h"
#include "driver_hooks.h"
#include "path_records.h"
#include "state_page.h"
#include "stream_records.h"

namespace {

using namespace path_test;

// Checks path encoding on two levels: the record encoder called directly, then the stroke, fill
// and stroke-and-fill hooks, which put state and colour records in front of the path record. A
// test builds a path, makes the call and takes the records out of the stream, so the next check
// sees just what later calls append. Byte 2 of a path record holds the mode and flag bits, and the
// weight at byte 24 is worked out by hand from the path's lines, curves and subpaths. Where a path
// is the engine's to draw, the tests read the hook's return value and the engine call counters
// instead.
constexpr MIX kCopyPen = 0x0D0D;  // R2_COPYPEN over R2_COPYPEN

class PathsTest : public PathFixture {};

// The path data of one subpath: count, start, then {0, x, y} per line.
std::vector<std::int32_t> Words(const std::vector<std::uint8_t>& rec, size_t from) {
    std::vector<std::int32_t> out;
    // The offset is in bytes and moves by whole words. A tail shorter than four bytes would be
    // dropped without notice, so tests that care about the exact length check the record's size as
    // well.
    for (size_t i = from; i + 4 <= rec.size(); i += 4) out.push_back(GetS32(rec.data() + i));
    return out;
}

TEST_F(PathsTest, ARectangleIsOneRecordOfStraightLines) {
    PlatPath path;
    AddRect(path, 10, 20, 30, 40);
    ASSERT_NE(GrEncodePath(pdev_, path.object(), kPathFillAlternate), nullptr);
    const auto recs = TakeRecords();
    ASSERT_EQ(recs.size(), 1u);
    const auto& r = recs[0].bytes;
    // 28 bytes of head, 12 for the subpath's count and start point, then 12 for each of the four
    // lines, 88 in all. The size is asserted first because the checks below index into the bytes.
    ASSERT_EQ(r.size(), 28u + 12 + 4 * 12);
    EXPECT_EQ(r[0], 0x12);
    EXPECT_EQ(r[1], 0);
    EXPECT_EQ(r[2], kPathFillAlternate | kPathClosedBit);
    EXPECT_EQ(r[3], 0);
    // Byte 8 is where the bounds begin, in whole dots, while the points further on are in
    // sixteenths: x 10 is 10 in the bounds and 160 as a coordinate. The fourth line leads back to
    // the start point.
    EXPECT_EQ(Words(r, 8), (std::vector<std::int32_t>{
                               10, 20, 30, 40,  // bounds in dots
                               15,              // weight: 3 * 4 + 3
                               4, 160, 320,     // count, start point in 28.4
                               0, 480, 320, 0, 480, 640, 0, 160, 640, 0, 160, 320}));
}

// Bounds round toward minus infinity, not toward zero. The smallest x is -33 sixteenths, about
// -2.06 dots, and becomes -3; the smallest y, -17, becomes -2. The largest values go down too: 95
// gives 5 and 37 gives 2. The points themselves keep their exact sixteenths.
TEST_F(PathsTest, PointsKeepTheirSixteenthsAndBoundsRoundDown) {
    PlatPath path;
    path.MoveTo(POINTFIX{-1, 37});
    path.LineTo({POINTFIX{-33, -17}, POINTFIX{95, 0}});
    ASSERT_NE(GrEncodePath(pdev_, path.object(), kPathStroke), nullptr);
    const auto recs = TakeRecords();
    ASSERT_EQ(recs.size(), 1u);
    // The path is never closed, so the mode stands alone without kPathClosedBit.
    EXPECT_EQ(recs[0].bytes[2], kPathStroke);
    EXPECT_EQ(Words(recs[0].bytes, 8),
              (std::vector<std::int32_t>{-3, -2, 5, 2, 9, 2, -1, 37, 0, -33, -17, 0, 95, 0}));
}

TEST_F(PathsTest, BezierCurvesGoAsGroupsOfThreePoints) {
    PlatPath path;
    path.MoveTo(PlatFix(0, 0));
    path.BezierTo({PlatFix(1, 2), PlatFix(3, 4), PlatFix(5, 6)});
    path.LineTo({PlatFix(7, 7)});
    ASSERT_NE(GrEncodePath(pdev_, path.object(), kPathFillWinding), nullptr);
    const auto recs = TakeRecords();
    ASSERT_EQ(recs.size(), 1u);
    const auto& r = recs[0].bytes;
    // One curve is enough to change the opcode from 0x12, used for paths of straight lines alone,
    // to 0x11.
    EXPECT_EQ(r[0], 0x11);
    EXPECT_EQ(r[2], kPathFillWinding);
    EXPECT_EQ(GetS32(r.data() + 24), 7 + 3 + 3);
    // The count of 2 is of elements, not of points: a curve is tag 1 with three points, a line is
    // tag 0 with one.
    EXPECT_EQ(Words(r, 28), (std::vector<std::int32_t>{2, 0, 0, 1, 16, 32, 48, 64, 80, 96, 0, 112, 112}));
}

// The same two closed subpaths are encoded twice, because the mode decides the split: a fill needs
// them together in one record, while a stroke gets a record for each.
TEST_F(PathsTest, SeveralClosedSubpathsAreOneFillButOneStrokePerSubpath) {
    PlatPath path;
    AddRect(path, 0, 0, 10, 10);
    path.MoveTo(PlatFix(20, 20));
    path.BezierTo({PlatFix(21, 20), PlatFix(22, 21), PlatFix(22, 22)});
    path.Close();

    ASSERT_NE(GrEncodePath(pdev_, path.object(), kPathFillAlternate), nullptr);
    auto recs = TakeRecords();
    ASSERT_EQ(recs.size(), 1u);
    EXPECT_EQ(recs[0].bytes[0], 0x11);
    EXPECT_EQ(recs[0].bytes[2], kPathFillAlternate | kPathClosedBit | kPathSubpathsBit);
    // Four lines give 12, the curve 7, two subpaths 6, and a path of several subpaths 1 more: 26.
    // Closing the curve adds no line and no weight; it shows only in the flag.
    EXPECT_EQ(GetS32(recs[0].bytes.data() + 24), 3 * 4 + 7 + 3 * 2 + 1);

    // With two records written, the pointer returned is that of the first one, the rectangle's,
    // hence 0x12 although the curve's record follows it.
    BYTE* first = GrEncodePath(pdev_, path.object(), kPathStroke);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first[0], 0x12);
    recs = TakeRecords();
    ASSERT_EQ(recs.size(), 2u);
    struct Expect {
        std::uint8_t opcode;
        std::int32_t weight;
        size_t size;
    } expect[] = {{0x12, 15, 28 + 12 + 48}, {0x11, 10, 28 + 12 + 28}};
    // Split records are weighed and given an opcode one by one: the rectangle is 12 + 3 = 15 with
    // 0x12, the curve 7 + 3 = 10 with 0x11. The extra 1 for several subpaths is gone, and so is
    // kPathSubpathsBit.
    for (size_t i = 0; i < 2; ++i) {
        const auto& r = recs[i].bytes;
        EXPECT_EQ(r[0], expect[i].opcode) << i;
        EXPECT_EQ(r[2], kPathStroke | kPathClosedBit) << i;
        EXPECT_EQ(GetS32(r.data() + 24), expect[i].weight) << i;
        EXPECT_EQ(r.size(), expect[i].size) << i;
        // Every record carries the bounds of the whole path.
        EXPECT_EQ(Words(r, 8).front(), 0);
        // Byte 16 is the right bound. It is 22 even in the rectangle's record, whose own right
        // edge is 10, since the bounds are not worked out again for each subpath.
        EXPECT_EQ(GetS32(r.data() + 16), 22) << i;
    }
}

// Closed subpaths are what splits a stroke. These two open lines share a record that has
// kPathSubpathsBit but not kPathClosedBit, and weigh 6 for the lines, 6 for the subpaths and 1 for
// there being several, 13 in all.
TEST_F(PathsTest, OpenSubpathsOfAStrokeStayInOneRecord) {
    PlatPath path;
    path.MoveTo(PlatFix(0, 0));
    path.LineTo({PlatFix(5, 0)});
    path.MoveTo(PlatFix(0, 5));
    path.LineTo({PlatFix(5, 5)});
    ASSERT_NE(GrEncodePath(pdev_, path.object(), kPathStroke), nullptr);
    const auto recs = TakeRecords();
    ASSERT_EQ(recs.size(), 1u);
    EXPECT_EQ(recs[0].bytes[2], kPathStroke | kPathSubpathsBit);
    EXPECT_EQ(GetS32(recs[0].bytes.data() + 24), 3 * 2 + 3 * 2 + 1);
}

TEST_F(PathsTest, MalformedPathsAppendNothing) {
    PlatPath notThrees;
    notThrees.MoveTo(PlatFix(0, 0));
    notThrees.LineTo({PlatFix(1, 1)});
    // Two points cannot make a curve, which takes three. The valid line before them means the
    // encoder meets the error only after data it could already have written.
    notThrees.BezierTo({PlatFix(1, 2), PlatFix(3, 4)});
    EXPECT_EQ(GrEncodePath(pdev_, notThrees.object(), kPathFillAlternate), nullptr);
    EXPECT_EQ(GrEncodePathPerSubpath(pdev_, notThrees.object(), kPathStroke), nullptr);
    EXPECT_EQ(GrEncodePath(pdev_, nullptr, kPathFillAlternate), nullptr);
    // A refused path must leave no partial record behind, or the bytes of the next record would
    // follow a broken one.
    EXPECT_EQ(TakeAll(), Bytes{});
}

TEST_F(PathsTest, AnUnderstatedCurveCountStillGetsRoomForTheData) {
    // Lone start points need room the curve count does not foresee.
    PlatPath path;
    for (LONG i = 0; i < 50; ++i) path.MoveTo(PlatFix(i, i));
    // The count is forced to zero while 50 subpaths remain, so a buffer sized from cCurves alone
    // would be too small. Each start point still takes 12 bytes for a count of zero, x and y: 28 +
    // 600 = 628 bytes.
    path.object()->cCurves = 0;
    ASSERT_NE(GrEncodePath(pdev_, path.object(), kPathClip), nullptr);
    const auto recs = TakeRecords();
    ASSERT_EQ(recs.size(), 1u);
    EXPECT_EQ(recs[0].bytes.size(), 28u + 50 * 12);
    EXPECT_EQ(GetS32(recs[0].bytes.data() + 24), 3 * 50 + 1);
}

TEST_F(PathsTest, AFailedReservationGivesNull) {
    PlatPath path;
    AddRect(path, 0, 0, 4, 4);
    // The path is well formed and the stream is broken only after it is built, so the null below
    // comes from the reservation and not from the path.
    BreakStream();
    EXPECT_EQ(GrEncodePath(pdev_, path.object(), kPathFillAlternate), nullptr);
    Recover();
}

TEST_F(PathsTest, TheSimplePathLimitIsFiveThousandCurves) {
    // This PATHOBJ has no points behind it, so the answer can rest only on its curve count and on
    // simplifyClip. Until simplifyClip is set, 5001 curves still pass; after that the limit
    // includes 5000 itself.
    PATHOBJ path{0, 5001};
    EXPECT_EQ(GrIsSimplePath(pdev_, &path), 1u);
    pdev_->simplifyClip = 1;
    EXPECT_EQ(GrIsSimplePath(pdev_, &path), 0u);
    path.cCurves = 5000;
    EXPECT_EQ(GrIsSimplePath(pdev_, &path), 1u);
}

TEST_F(PathsTest, GlyphOutlinesAreMovedIntoTheirCell) {
    PlatPath path;
    path.MoveTo(PlatFix(100, 200));
    path.LineTo({PlatFix(110, 200)});
    path.BezierTo({PlatFix(110, 210), PlatFix(105, 215), PlatFix(100, 210)});
    path.Close();
    // The buffer is sized for this path's curve count and used again by the failing calls below.
    // It stays the caller's throughout, whatever the encoder returns, and goes back to the
    // record's pool at the end.
    BYTE* buffer = GrAllocPathPoints(pdev_, path.object()->cCurves);
    ASSERT_NE(buffer, nullptr);
    BOOL closed = FALSE;
    // The offsets are in sixteenths like the points: -100 * 16 and -200 * 16 move the start (100,
    // 200) to (0, 0), and (110, 200) becomes (160, 0).
    const DWORD n = GrEncodeGlyphPath(pdev_, path.object(), &closed, buffer, -100 * 16, -200 * 16);
    // Glyph data has no record head: 4 bytes of weight, 12 for count and start, 12 for the line
    // and 28 for the curve, 56 in all. Without a flag byte, closure is handed back through the
    // BOOL.
    ASSERT_EQ(n, 4u + 12 + 12 + 28);
    EXPECT_TRUE(closed);
    const std::vector<std::uint8_t> bytes(buffer, buffer + n);
    EXPECT_EQ(Words(bytes, 0),
              (std::vector<std::int32_t>{3 + 7 + 3, 2, 0, 0, 0, 160, 0, 1, 160, 160, 80, 240, 0, 160}));

    // Bezier points not in threes, or an outline larger than the buffer for the curve count,
    // give 0.
    PlatPath broken;
    broken.MoveTo(PlatFix(0, 0));
    broken.BezierTo({PlatFix(1, 1)});
    EXPECT_EQ(GrEncodeGlyphPath(pdev_, broken.object(), &closed, buffer, 0, 0), 0u);
    // The successful call above left this TRUE, so FALSE here shows that a failing call writes it
    // too.
    EXPECT_FALSE(closed);
    PlatPath many;
    // Eight lone start points need 4 + 8 * 12 = 100 bytes, but a start point does not add to
    // cCurves, so the room worked out from that count is too small.
    for (LONG i = 0; i < 8; ++i) many.MoveTo(PlatFix(i, 0));
    EXPECT_EQ(GrEncodeGlyphPath(pdev_, many.object(), &closed, buffer, 0, 0), 0u);
    // A point moved out of the 32-bit range.
    EXPECT_EQ(GrEncodeGlyphPath(pdev_, path.object(), &closed, buffer, 0x7FFFFFFF, 0), 0u);
    GrPoolFree(pdev_->pool, buffer);
}

// ---- Hooks ------------------------------------------------------------------------------

LINEATTRS CosmeticPen() {
    // Without LA_GEOMETRIC in fl the line is cosmetic, and its width is the integer member of the
    // union, in device pixels.
    LINEATTRS la{};
    la.elWidth.l = 1;
    return la;
}

// LA_GEOMETRIC makes the float member of the width union the valid one. Setting the flag and the
// other member together would give a meaningless width.
LINEATTRS GeometricPen(float width) {
    LINEATTRS la{};
    la.fl = LA_GEOMETRIC;
    la.elWidth.e = width;
    la.eMiterLimit = 10;
    return la;
}

// The colour reads as 0xRRGGBB in these tests: 0x112233 is expected in the stream as the bytes 11,
// 22, 33.
BRUSHOBJ Solid(ULONG color) {
    BRUSHOBJ b{};
    b.iSolidColor = color;
    return b;
}

// Three equal strokes show how state is cached. The first sends the line state 0x33 to 0x36 ahead
// of all else and the path last, the second finds nothing changed, and the third follows a reset
// of the page caches.
TEST_F(PathsTest, ACosmeticStrokeSendsItsLineStateOncePerPage) {
    PlatPath path;
    AddRect(path, 1, 1, 9, 9);
    BRUSHOBJ pen = Solid(0x112233);
    LINEATTRS la = CosmeticPen();
    ASSERT_EQ(DrvStrokePath(target_, path.object(), nullptr, nullptr, &pen, nullptr, &la, kCopyPen), TRUE);
    auto recs = TakeRecords();
    const std::vector<std::uint8_t> ops = Opcodes(recs);
    ASSERT_FALSE(ops.empty());
    EXPECT_EQ(std::vector<std::uint8_t>(ops.begin(), ops.begin() + 4),
              (std::vector<std::uint8_t>{0x33, 0x34, 0x35, 0x36}));
    EXPECT_EQ(ops.back(), 0x12);
    EXPECT_EQ(std::count(ops.begin(), ops.end(), 0x30), 1);
    EXPECT_EQ(std::count(ops.begin(), ops.end(), 0x12), 1);
    const auto& p = recs.back().bytes;
    EXPECT_EQ(p[2], kPathStroke | kPathClosedBit);
    EXPECT_EQ(GetS32(p.data() + 24), 15);
    EXPECT_EQ(GetS32(p.data() + 28), 4);
    // The pen's colour goes first (red byte first), white second.
    for (const PageRecord& r : recs) {
        if (r.opcode != 0x30) continue;
        ASSERT_GE(r.bytes.size(), 10u);
        EXPECT_EQ(r.bytes[4], 0x11);
        EXPECT_EQ(r.bytes[5], 0x22);
        EXPECT_EQ(r.bytes[6], 0x33);
        EXPECT_EQ(r.bytes[7], 0xFF);
    }

    // A stroke sends its colour after the background mode and raster operation.
    const auto color = std::find(ops.begin(), ops.end(), 0x30);
    // 0x30 was counted once above, so it has a real position. A missing 0x31 or 0x32 would be
    // found at the end, behind it, and fail the comparison, so these lines also prove that both
    // were sent.
    EXPECT_GT(color, std::find(ops.begin(), ops.end(), 0x31));
    EXPECT_GT(color, std::find(ops.begin(), ops.end(), 0x32));

    // Again on the same page: only the path.
    ASSERT_EQ(DrvStrokePath(target_, path.object(), nullptr, nullptr, &pen, nullptr, &la, kCopyPen), TRUE);
    EXPECT_EQ(Opcodes(TakeRecords()), (std::vector<std::uint8_t>{0x12}));
    // On a new page the line state goes again.
    GrResetPageStateCaches(pdev_);
    ASSERT_EQ(DrvStrokePath(target_, path.object(), nullptr, nullptr, &pen, nullptr, &la, kCopyPen), TRUE);
    const auto again = Opcodes(TakeRecords());
    EXPECT_EQ(std::count(again.begin(), again.end(), 0x33), 1);
}

TEST_F(PathsTest, FillModesFollowTheOptions) {
    PlatPath path;
    AddRect(path, 0, 0, 5, 5);
    BRUSHOBJ brush = Solid(0x00FF00);
    struct Case {
        FLONG options;
        std::uint8_t mode;
    } cases[] = {{FP_ALTERNATEMODE, kPathFillAlternate}, {FP_WINDINGMODE, kPathFillWinding}};
    for (const Case& c : cases) {
        ASSERT_EQ(DrvFillPath(target_, path.object(), nullptr, &brush, nullptr, kCopyPen, c.options), TRUE);
        const auto recs = TakeRecords();
        ASSERT_FALSE(recs.empty());
        EXPECT_EQ(recs.back().opcode, 0x12);
        EXPECT_EQ(recs.back().bytes[2], c.mode | kPathClosedBit);
        const auto ops = Opcodes(recs);
        // Line state belongs to strokes; a fill must not send 0x33 even though it shares the path
        // record format.
        EXPECT_EQ(std::count(ops.begin(), ops.end(), 0x33), 0);
    }
}

// The order is the reverse of a stroke's, where the colour comes after 0x31 and 0x32.
TEST_F(PathsTest, AFillSendsItsColourBeforeModeAndRasterOperation) {
    PlatPath path;
    AddRect(path, 0, 0, 5, 5);
    BRUSHOBJ brush = Solid(0x00FF00);
    ASSERT_EQ(DrvFillPath(target_, path.object(), nullptr, &brush, nullptr, kCopyPen, FP_ALTERNATEMODE), TRUE);
    const auto ops = Opcodes(TakeRecords());
    const auto color = std::find(ops.begin(), ops.end(), 0x30);
    ASSERT_NE(color, ops.end());
    EXPECT_LT(color, std::find(ops.begin(), ops.end(), 0x31));
    EXPECT_LT(color, std::find(ops.begin(), ops.end(), 0x32));
}

// With both brushes solid, one path record does the fill and the stroke. The pen's colour then
// travels as the third colour of the colour record, marked by kColorThird in byte 2.
TEST_F(PathsTest, StrokeAndFillSendsThreeColoursAndOneRecord) {
    PlatPath path;
    AddRect(path, 0, 0, 5, 5);
    BRUSHOBJ pen = Solid(0x0000FF);
    BRUSHOBJ fill = Solid(0x00FF00);
    LINEATTRS la = CosmeticPen();
    ASSERT_EQ(DrvStrokeAndFillPath(target_, path.object(), nullptr, nullptr, &pen, &la, &fill, nullptr, kCopyPen,
                                   FP_WINDINGMODE),
              TRUE);
    const auto recs = TakeRecords();
    ASSERT_FALSE(recs.empty());
    EXPECT_EQ(recs.back().bytes[2], kPathStrokeFillWinding | kPathClosedBit);
    const auto ops = Opcodes(recs);
    EXPECT_EQ(std::count(ops.begin(), ops.end(), 0x12), 1);
    // Without this flag the loop would pass when no colour record was sent at all.
    bool sawColor = false;
    for (const PageRecord& r : recs) {
        if (r.opcode != 0x30) continue;
        sawColor = true;
        EXPECT_EQ(r.bytes.size(), 16u);
        EXPECT_NE(r.bytes[2] & kColorThird, 0);
        EXPECT_EQ(r.bytes[10], 0x00);  // third colour: the pen's, red byte first
        EXPECT_EQ(r.bytes[11], 0x00);
        EXPECT_EQ(r.bytes[12], 0xFF);
    }
    EXPECT_TRUE(sawColor);
}

TEST_F(PathsTest, PatternPensAndBrokenPathsAreLeftToTheEngine) {
    PlatPath path;
    AddRect(path, 0, 0, 5, 5);
    PlatBrushSpec spec;
    spec.target = target_;
    spec.hatch = HS_CROSS;
    PlatBrush hatch(spec);
    LINEATTRS la = CosmeticPen();
    // FALSE hands the stroke back to the engine, so nothing may be in the stream by then;
    // otherwise the engine's own drawing would come on top of leftovers.
    EXPECT_EQ(DrvStrokePath(target_, path.object(), nullptr, nullptr, hatch.object(), nullptr, &la, kCopyPen), FALSE);
    EXPECT_EQ(TakeAll(), Bytes{});

    // A pattern fill with a solid pen: the fill, then the stroke, as two records.
    BRUSHOBJ pen = Solid(0);
    ASSERT_EQ(DrvStrokeAndFillPath(target_, path.object(), nullptr, nullptr, &pen, &la, hatch.object(), nullptr,
                                   kCopyPen, FP_ALTERNATEMODE),
              TRUE);
    // The order matters as much as the modes: the stroke has to come second so that the fill does
    // not paint over its inner half.
    std::vector<std::uint8_t> modes;
    for (const PageRecord& r : TakeRecords())
        if (r.opcode == 0x12) modes.push_back(r.bytes[2]);
    EXPECT_EQ(modes, (std::vector<std::uint8_t>{kPathFillAlternate | kPathClosedBit, kPathStroke | kPathClosedBit}));

    PlatPath broken;
    broken.MoveTo(PlatFix(0, 0));
    broken.BezierTo({PlatFix(1, 1), PlatFix(2, 2)});
    EXPECT_EQ(DrvStrokePath(target_, broken.object(), nullptr, nullptr, &pen, nullptr, &la, kCopyPen), FALSE);
    EXPECT_EQ(DrvFillPath(target_, broken.object(), nullptr, &pen, nullptr, kCopyPen, FP_ALTERNATEMODE), FALSE);
    // The hooks only returned FALSE; they did not call the engine's path functions themselves, as
    // they do for long paths.
    EXPECT_EQ(PlatDdiPathCalls().stroke + PlatDdiPathCalls().fill, 0);
}

TEST_F(PathsTest, LongPathsGoToTheEngineWhenSimplifying) {
    PlatPath path;
    path.MoveTo(PlatFix(0, 0));
    std::vector<POINTFIX> points;
    // One line more than the limit of 5000. The start point is not counted, so cCurves is exactly
    // 5001.
    for (LONG i = 1; i <= 5001; ++i) points.push_back(PlatFix(i % 50, i % 40));
    path.LineTo(points);
    ASSERT_EQ(path.object()->cCurves, 5001u);
    pdev_->simplifyClip = 1;
    BRUSHOBJ pen = Solid(0);
    LINEATTRS cosmetic = CosmeticPen();
    LINEATTRS geometric = GeometricPen(2);

    // A cosmetic line is still encoded.
    ASSERT_EQ(DrvStrokePath(target_, path.object(), nullptr, nullptr, &pen, nullptr, &cosmetic, kCopyPen), TRUE);
    EXPECT_EQ(Opcodes(TakeRecords()).back(), 0x12);
    EXPECT_EQ(PlatDdiPathCalls().stroke, 0);

    // The member pointer does two jobs: it picks the hook to call in the loop and then names the
    // engine counter that must have gone up.
    struct Case {
        const char* name;
        int PlatPathCalls::*counter;
    } cases[] = {{"geometric stroke", &PlatPathCalls::stroke},
                 {"fill", &PlatPathCalls::fill},
                 {"geometric stroke and fill", &PlatPathCalls::strokeAndFill}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Counters add up over calls, so each case starts from zero to be able to expect exactly
        // 1.
        PlatDdiResetPathCalls();
        BOOL ok = FALSE;
        if (c.counter == &PlatPathCalls::stroke)
            ok = DrvStrokePath(target_, path.object(), nullptr, nullptr, &pen, nullptr, &geometric, kCopyPen);
        else if (c.counter == &PlatPathCalls::fill)
            ok = DrvFillPath(target_, path.object(), nullptr, &pen, nullptr, kCopyPen, FP_ALTERNATEMODE);
        else
            ok = DrvStrokeAndFillPath(target_, path.object(), nullptr, nullptr, &pen, &geometric, &pen, nullptr,
                                      kCopyPen, FP_ALTERNATEMODE);
        EXPECT_EQ(ok, TRUE);
        EXPECT_EQ(PlatDdiPathCalls().*c.counter, 1);
        const auto ops = Opcodes(TakeRecords());
        // The hook answers TRUE because the engine call did the drawing; a 0x12 record as well
        // would draw the path twice.
        EXPECT_EQ(std::count(ops.begin(), ops.end(), 0x12), 0);
    }

    // 5000 curves are still the driver's.
    path.object()->cCurves = 5000;
    // Only the count was lowered; the path still holds its 5001 lines. The choice between driver
    // and engine follows cCurves and not the points.
    PlatDdiResetPathCalls();
    ASSERT_EQ(DrvFillPath(target_, path.object(), nullptr, &pen, nullptr, kCopyPen, FP_ALTERNATEMODE), TRUE);
    EXPECT_EQ(PlatDdiPathCalls().fill, 0);
    EXPECT_EQ(Opcodes(TakeRecords()).back(), 0x12);
}

TEST_F(PathsTest, TheHooksCommonHead) {
    PlatPath path;
    AddRect(path, 0, 0, 5, 5);
    BRUSHOBJ pen = Solid(0);
    LINEATTRS la = CosmeticPen();
    SURFOBJ stranger{};
    // Clearing the error first makes sure that the code read below was set by this call.
    SetLastError(0);
    // A surface without a record gives DDI_ERROR, which is -1 and so differs from the FALSE that
    // leaves a path to the engine. A null surface is answered the same way.
    EXPECT_EQ(DrvStrokePath(&stranger, path.object(), nullptr, nullptr, &pen, nullptr, &la, kCopyPen),
              static_cast<BOOL>(DDI_ERROR));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(DrvFillPath(nullptr, path.object(), nullptr, &pen, nullptr, kCopyPen, 0), static_cast<BOOL>(DDI_ERROR));

    // Suppressed output counts as success, so the engine carries on, while an earlier write
    // failure makes the hook return FALSE. Neither case, nor the bad surfaces above, may append a
    // byte.
    pdev_->noOutput = 1;
    EXPECT_EQ(DrvFillPath(target_, path.object(), nullptr, &pen, nullptr, kCopyPen, 0), TRUE);
    pdev_->noOutput = 0;
    pdev_->flags |= kPdevWriteFailed;
    EXPECT_EQ(DrvStrokeAndFillPath(target_, path.object(), nullptr, nullptr, &pen, &la, &pen, nullptr, kCopyPen, 0),
              FALSE);
    pdev_->flags &= ~kPdevWriteFailed;
    EXPECT_EQ(TakeAll(), Bytes{});
}

TEST_F(PathsTest, AStrokeWhoseClipCannotBeGivenFails) {
    PlatPath path;
    AddRect(path, 0, 0, 5, 5);
    PlatClip clip({{0, 0, 2, 2}, {3, 3, 5, 5}}, DC_COMPLEX, 9);
    BRUSHOBJ pen = Solid(0);
    LINEATTRS la = CosmeticPen();
    // The stroke must not go out unclipped when the engine cannot supply the clip's path, so the
    // hook fails as a whole.
    PlatDdiFailClipPaths(true);
    EXPECT_EQ(DrvStrokePath(target_, path.object(), clip.object(), nullptr, &pen, nullptr, &la, kCopyPen), FALSE);
    PlatDdiFailClipPaths(false);
    ASSERT_EQ(DrvStrokePath(target_, path.object(), clip.object(), nullptr, &pen, nullptr, &la, kCopyPen), TRUE);
    std::vector<std::uint8_t> modes;
    for (const PageRecord& r : TakeRecords())
        if (r.opcode == 0x12) modes.push_back(r.bytes[2]);
    // The list covers both attempts, so the failed one left no path record, and the clip was not
    // taken as already sent. Two clip rectangles share one record, unlike the closed subpaths of a
    // stroke.
    EXPECT_EQ(modes, (std::vector<std::uint8_t>{kPathClip | kPathClosedBit | kPathSubpathsBit,
                                                kPathStroke | kPathClosedBit}));
}

// A path without a subpath is sent as its record with no path data, and the fill succeeds.
TEST_F(PathsTest, AnEmptyPathSendsItsEmptyRecord) {
    PlatPath empty;
    // An empty path is not an error: it gives a record, where a malformed path gives null.
    ASSERT_NE(GrEncodePath(pdev_, empty.object(), kPathFillAlternate), nullptr);
    auto recs = TakeRecords();
    ASSERT_EQ(recs.size(), 1u);
    // Just the head, without even a subpath count. Neither the closed bit nor the subpaths bit is
    // set, yet the weight is 3, as if there were one subpath.
    ASSERT_EQ(recs[0].bytes.size(), 28u);
    EXPECT_EQ(recs[0].bytes[0], 0x12);
    EXPECT_EQ(recs[0].bytes[2], kPathFillAlternate);
    EXPECT_EQ(Words(recs[0].bytes, 24), (std::vector<std::int32_t>{3})) << "weight: one subpath's 3";

    BRUSHOBJ brush = Solid(0);
    EXPECT_EQ(DrvFillPath(target_, empty.object(), nullptr, &brush, nullptr, kCopyPen, FP_ALTERNATEMODE), TRUE);
    recs = TakeRecords();
    ASSERT_FALSE(recs.empty());
    EXPECT_EQ(recs.back().bytes.size(), 28u);
}

}  // namespace
