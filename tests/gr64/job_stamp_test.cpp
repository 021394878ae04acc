// The job's text stamp: where it stands on the page, which pages carry it, how wide its font
// makes it, and a whole job through the engine whose pages carry the stamp the user stored
// and chose, with its frame, circle or outlined letters.
#include <platform/engine_host.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "job_stamp.h"
#include "job_stamp_image.h"
#include "print_job_fixture.h"
#include "root_files.h"
#include "qsvl/settings.h"
#include "store/stamps.h"
#include "table_ids.h"

namespace {

using print_job_test::kJobFile;
using print_job_test::PrintJobTest;

constexpr LONG kWidth = 4900;   // a Letter page's printable area at 600 dpi
constexpr LONG kLength = 6400;
constexpr LONG kDpi = 600;

GrStamp Stamp(LONG position, LONG angle, LONG points = 36) {
    GrStamp s;
    s.text = u"CONFIDENTIAL";
    s.position = position;
    s.angle = angle;
    s.points = points;
    return s;
}

bool Within(const RECTL& r) { return r.left >= 0 && r.top >= 0 && r.right <= kWidth && r.bottom <= kLength; }
LONG MidX(const RECTL& r) { return (r.left + r.right) / 2; }
LONG MidY(const RECTL& r) { return (r.top + r.bottom) / 2; }

// Each place of the position list lands in its part of the page, straight or turned.
TEST(StampPlaces, EachPositionLandsInItsPartOfThePage) {
    struct Row {
        LONG position;
        int col;  // 0 left, 1 middle, 2 right
        int row;  // 0 top, 1 middle, 2 bottom
    };
    const Row rows[] = {
        {kStampCentre, 1, 1},     {kStampTopLeft, 0, 0},     {kStampTopCentre, 1, 0},
        {kStampTopRight, 2, 0},   {kStampBottomLeft, 0, 2},  {kStampBottomCentre, 1, 2},
        {kStampBottomRight, 2, 2},
    };
    for (LONG angle : {0L, 45L, 90L, 300L}) {
        for (const Row& r : rows) {
            SCOPED_TRACE("position " + std::to_string(r.position) + " angle " + std::to_string(angle));
            const std::vector<GrStampPlace> places = GrPlaceStamp(Stamp(r.position, angle), kWidth, kLength, kDpi);
            ASSERT_EQ(places.size(), 1u);
            const RECTL& b = places[0].bounds;
            EXPECT_TRUE(Within(b)) << b.left << "," << b.top << "," << b.right << "," << b.bottom;
            const LONG x = MidX(b), y = MidY(b);
            EXPECT_EQ(x < kWidth / 3 ? 0 : x > 2 * kWidth / 3 ? 2 : 1, r.col) << x;
            EXPECT_EQ(y < kLength / 3 ? 0 : y > 2 * kLength / 3 ? 2 : 1, r.row) << y;
            if (r.col == 1) EXPECT_NEAR(x, kWidth / 2, 1);
            if (r.row == 1) EXPECT_NEAR(y, kLength / 2, 1);
        }
    }
}

// A straight stamp starts at the top left of its box; one turned by 90 degrees reads upwards,
// so it starts at the bottom left; at 45 degrees it starts on the box's left edge.
TEST(StampPlaces, TheRunStartsWhereTheTurnedTextBegins) {
    GrStampPlace p = GrPlaceStamp(Stamp(kStampTopLeft, 0), kWidth, kLength, kDpi).at(0);
    EXPECT_EQ(p.x, p.bounds.left);
    EXPECT_EQ(p.y, p.bounds.top);
    p = GrPlaceStamp(Stamp(kStampCentre, 90), kWidth, kLength, kDpi).at(0);
    EXPECT_EQ(p.x, p.bounds.left);
    EXPECT_EQ(p.y, p.bounds.bottom);
    p = GrPlaceStamp(Stamp(kStampCentre, 45), kWidth, kLength, kDpi).at(0);
    EXPECT_EQ(p.x, p.bounds.left);
    EXPECT_GT(p.y, MidY(p.bounds));
}

// A repeated stamp covers the page with copies that do not overlap, the parts of them on the
// page; a stamp larger than the page, not repeated, stands once in its middle.
TEST(StampPlaces, ARepeatedStampCoversThePageAndALargeOneIsCentred) {
    const std::vector<GrStampPlace> tiles =
        GrPlaceStamp(Stamp(kStampTopLeft | kStampTiled, 0, 24), kWidth, kLength, kDpi);
    ASSERT_GT(tiles.size(), 4u);
    for (size_t i = 0; i < tiles.size(); ++i) {
        EXPECT_TRUE(Within(tiles[i].bounds)) << i;
        for (size_t j = i + 1; j < tiles.size(); ++j) {
            const RECTL& a = tiles[i].bounds;
            const RECTL& b = tiles[j].bounds;
            EXPECT_TRUE(a.right <= b.left || b.right <= a.left || a.bottom <= b.top || b.bottom <= a.top)
                << i << " overlaps " << j;
        }
    }

    const std::vector<GrStampPlace> large = GrPlaceStamp(Stamp(kStampBottomRight, 0, 1000), kWidth, kLength, kDpi);
    ASSERT_EQ(large.size(), 1u);
    EXPECT_NEAR(MidX(large[0].bounds), kWidth / 2, 1);
    EXPECT_NEAR(MidY(large[0].bounds), kLength / 2, 1);
    EXPECT_TRUE(GrPlaceStamp(Stamp(kStampCentre, 0), 0, kLength, kDpi).empty());
    GrStamp empty = Stamp(kStampCentre, 0);
    empty.text.clear();
    EXPECT_TRUE(GrPlaceStamp(empty, kWidth, kLength, kDpi).empty());
}

// A repeated text runs over the whole page however large it is: copies in every direction
// from the place chosen, those at the edges cut off there (their bounds are the part on the
// page, their runs start off it), so that the copies reach all four edges.
TEST(StampPlaces, ARepeatedTextReachesEveryEdgeWhateverItsSize) {
    struct Row {
        LONG points;
        LONG angle;
        LONG position;
        size_t least;  // at least this many copies
    };
    const Row rows[] = {
        {24, 0, kStampTopLeft, 20},     {72, 45, kStampCentre, 4},      {150, 0, kStampCentre, 4},
        {100, 30, kStampBottomRight, 2}, {400, 90, kStampCentre, 2},     {1000, 0, kStampTopCentre, 1},
    };
    // The copies stand a gap apart: the edges are reached to within that gap.
    const LONG gap = kDpi / 6;
    for (const Row& r : rows) {
        SCOPED_TRACE("points " + std::to_string(r.points) + " angle " + std::to_string(r.angle));
        const std::vector<GrStampPlace> tiles =
            GrPlaceStamp(Stamp(r.position | kStampTiled, r.angle, r.points), kWidth, kLength, kDpi);
        ASSERT_GE(tiles.size(), r.least);
        RECTL reach{kWidth, kLength, 0, 0};
        bool cut = false;
        for (const GrStampPlace& t : tiles) {
            EXPECT_TRUE(Within(t.bounds)) << t.bounds.left << "," << t.bounds.top << "," << t.bounds.right << ","
                                          << t.bounds.bottom;
            EXPECT_LT(t.bounds.left, t.bounds.right);
            EXPECT_LT(t.bounds.top, t.bounds.bottom);
            reach = {std::min(reach.left, t.bounds.left), std::min(reach.top, t.bounds.top),
                     std::max(reach.right, t.bounds.right), std::max(reach.bottom, t.bounds.bottom)};
            cut = cut || t.x < 0 || t.y < 0 || t.x > kWidth || t.y > kLength;
        }
        EXPECT_LE(reach.left, gap);
        EXPECT_LE(reach.top, gap);
        EXPECT_GE(reach.right, kWidth - gap);
        EXPECT_GE(reach.bottom, kLength - gap);
        if (r.points >= 150) EXPECT_TRUE(cut) << "a large text's outer copies start off the page";
    }
    // Larger than half the page: not one copy, but one in the middle and parts of the others
    // around it.
    const std::vector<GrStampPlace> large = GrPlaceStamp(Stamp(kStampCentre | kStampTiled, 0, 150), kWidth, kLength, kDpi);
    const GrStampPlace* middle = nullptr;
    for (const GrStampPlace& t : large)
        if (std::abs(MidX(t.bounds) - kWidth / 2) <= 1 && std::abs(MidY(t.bounds) - kLength / 2) <= 1) middle = &t;
    EXPECT_NE(middle, nullptr) << "the place chosen is one of the copies";
    EXPECT_GT(large.size(), 2u);

}

// A repeated picture is laid out as a repeated text is: from the place chosen, copies a
// picture and a sixth of an inch apart in every direction, those at the edges cut off there,
// so that even a picture larger than half the page repeats and reaches all four edges.
TEST(StampPlaces, ARepeatedPictureRepeatsAsATextDoesWhateverItsSize) {
    struct Row {
        LONG width, height;
        LONG position;
        size_t least;
    };
    const Row rows[] = {
        {kWidth * 2 / 3, kLength * 2 / 3, kStampCentre, 9},
        {kWidth, kLength, kStampTopLeft, 1},
        {3125, 2083, kStampCentre, 9},
        {300, 200, kStampBottomRight, 100},
        {kWidth / 2, 50, kStampTopCentre, 20},
        {12, 12, kStampCentre, 2000},
        {1, 1, kStampTopLeft, 2000},
    };
    const LONG gap = kDpi / 6;
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.width) + " x " + std::to_string(r.height) + " at " + std::to_string(r.position));
        GrStamp picture;
        picture.kind = kStampKindImage;
        picture.imageWidth = r.width;
        picture.imageHeight = r.height;
        picture.position = r.position | kStampTiled;
        const std::vector<GrStampPlace> tiles = GrPlaceStamp(picture, kWidth, kLength, kDpi);
        ASSERT_GE(tiles.size(), r.least);
        RECTL reach{kWidth, kLength, 0, 0};
        for (const GrStampPlace& t : tiles) {
            EXPECT_TRUE(Within(t.bounds));
            EXPECT_LT(t.bounds.left, t.bounds.right);
            EXPECT_LT(t.bounds.top, t.bounds.bottom);
            reach = {std::min(reach.left, t.bounds.left), std::min(reach.top, t.bounds.top),
                     std::max(reach.right, t.bounds.right), std::max(reach.bottom, t.bounds.bottom)};
            // On one grid: a whole number of steps of the picture and the gap from the first.
            EXPECT_EQ((t.x - tiles[0].x) % (r.width + gap), 0) << t.x;
            EXPECT_EQ((t.y - tiles[0].y) % (r.height + gap), 0) << t.y;
        }
        EXPECT_LE(reach.left, gap);
        EXPECT_LE(reach.top, gap);
        EXPECT_GE(reach.right, kWidth - gap);
        EXPECT_GE(reach.bottom, kLength - gap);
        // The place chosen is one of the copies, and the same as the picture's single place.
        picture.position = r.position;
        const GrStampPlace single = GrPlaceStamp(picture, kWidth, kLength, kDpi).at(0);
        bool found = false;
        for (const GrStampPlace& t : tiles) found = found || (t.x == single.x && t.y == single.y);
        EXPECT_TRUE(found) << single.x << "," << single.y;
    }
}

TEST(StampPages, FirstPageOnlyAndThePageRange) {
    struct Row {
        bool firstOnly;
        LONG start, end, page;
        bool printed;
    };
    const Row rows[] = {
        {false, 1, 9999, 1, true}, {false, 1, 9999, 5, true}, {true, 1, 9999, 1, true},
        {true, 1, 9999, 2, false}, {false, 2, 3, 1, false},   {false, 2, 3, 3, true},
        {false, 2, 3, 4, false},   {false, 0, 0, 7, true},    {false, 1, 9999, 0, false},
    };
    for (const Row& r : rows) {
        GrStamp s = Stamp(kStampCentre, 0);
        s.firstPageOnly = r.firstOnly;
        s.startPage = r.start;
        s.endPage = r.end;
        EXPECT_EQ(GrStampOnPage(s, r.page), r.printed)
            << r.firstOnly << " " << r.start << "-" << r.end << " page " << r.page;
    }
}

// A two-sided job whose stamp is not printed on both sides of the sheet carries it on the
// front sides: with one page to a side pages 1, 3, 5...; with pages per sheet the pages of
// every other side. The page range still holds.
TEST(StampPages, FrontSidesOnlyOfATwoSidedJob) {
    struct Row {
        LONG pagesPerSide;
        LONG start, end;
        const char* printed;  // pages 1-9: 1 printed, 0 not
    };
    const Row rows[] = {
        {1, 1, 9999, "101010101"}, {2, 1, 9999, "110011001"}, {4, 1, 9999, "111100001"},
        {1, 2, 9999, "001010101"}, {1, 3, 5, "001010000"},    {0, 1, 9999, "101010101"},
    };
    for (const Row& r : rows) {
        GrStamp s = Stamp(kStampCentre, 0);
        s.frontOnly = true;
        s.pagesPerSide = r.pagesPerSide;
        s.startPage = r.start;
        s.endPage = r.end;
        std::string got;
        for (LONG page = 1; page <= 9; ++page) got += GrStampOnPage(s, page) ? '1' : '0';
        EXPECT_EQ(got, r.printed) << r.pagesPerSide << " a side, pages " << r.start << "-" << r.end;
    }
}

// A frame, a circle or an outline takes room around the text: the box of each place grows in
// that order and still lies on the page, at the edges and in the middle, straight or turned.
TEST(StampPlaces, EffectsWidenTheBoxAndStayOnThePage) {
    for (LONG angle : {0L, 30L, 90L}) {
        for (LONG position : {kStampCentre, kStampTopLeft, kStampBottomRight}) {
            SCOPED_TRACE("angle " + std::to_string(angle) + " position " + std::to_string(position));
            LONG previous = 0;
            for (LONG effect : {kStampEffectNone, kStampEffectOutline, kStampEffectFrame, kStampEffectCircle}) {
                GrStamp s = Stamp(position, angle);
                s.effect = effect;
                const std::vector<GrStampPlace> places = GrPlaceStamp(s, kWidth, kLength, kDpi);
                ASSERT_EQ(places.size(), 1u);
                const RECTL& b = places[0].bounds;
                EXPECT_TRUE(Within(b)) << "effect " << effect;
                const LONG area = (b.right - b.left) * (b.bottom - b.top);
                EXPECT_GT(area, previous) << "effect " << effect;
                previous = area;
                // The text stays in the middle of what is drawn around it.
                EXPECT_NEAR(places[0].cx, MidX(b), 1);
                EXPECT_NEAR(places[0].cy, MidY(b), 1);
            }
        }
    }
}

// The stamp's width comes from its font: narrow letters make a narrow stamp, wide ones a
// wide stamp, where the estimate gave both one width; the advances add up to the extent.
TEST(StampMeasure, TheFontGivesEachCharacterItsWidth) {
    GrStamp narrow = Stamp(kStampCentre, 0), wide = Stamp(kStampCentre, 0);
    narrow.face = wide.face = u"QSVL Sans";
    narrow.text = u"iiiiii";
    wide.text = u"WWWWWW";
    EXPECT_EQ(GrStampTextExtent(narrow, 100).width, GrStampTextExtent(wide, 100).width) << "the estimate";
    ASSERT_TRUE(GrMeasureStamp(&narrow));
    ASSERT_TRUE(GrMeasureStamp(&wide));
    ASSERT_EQ(narrow.advances.size(), 6u);
    EXPECT_LT(GrStampTextExtent(narrow, 100).width * 2, GrStampTextExtent(wide, 100).width);
    // Half the width draws half as wide; bold draws wider.
    GrStamp half = wide;
    half.widthPercent = 50;
    EXPECT_NEAR(GrStampTextExtent(half, 100).width * 2, GrStampTextExtent(wide, 100).width, 1e-6);
    GrStamp bold = wide;
    bold.bold = true;
    ASSERT_TRUE(GrMeasureStamp(&bold));
    EXPECT_GE(GrStampTextExtent(bold, 100).width, GrStampTextExtent(wide, 100).width);
    // Nothing to measure.
    GrStamp empty = Stamp(kStampCentre, 0);
    empty.text.clear();
    EXPECT_FALSE(GrMeasureStamp(&empty));
    EXPECT_TRUE(empty.advances.empty());
    EXPECT_FALSE(GrMeasureStamp(nullptr));
}

// ---- Bitmap files of image stamps. ----

void Put16(std::string& b, size_t at, unsigned v) {
    b[at] = static_cast<char>(v & 0xFF);
    b[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}
void Put32(std::string& b, size_t at, std::uint32_t v) {
    Put16(b, at, v & 0xFFFF);
    Put16(b, at + 2, v >> 16);
}

// A bitmap file of width x height pixels at bits per pixel (a grey palette of 2^bits colours
// below 24 bits), every pixel the value pixel (a palette index, or 0xRRGGBB), bottom up
// unless topDown, at 96 pixels per inch.
std::string Bmp(int width, int height, unsigned bits, std::uint32_t pixel, bool topDown = false) {
    const unsigned colours = bits <= 8 ? 1u << bits : 0;
    const size_t stride = (static_cast<size_t>(width) * bits + 31) / 32 * 4;
    const size_t offset = 54 + 4 * colours;
    std::string b(offset + stride * height, '\0');
    b[0] = 'B';
    b[1] = 'M';
    Put32(b, 2, static_cast<std::uint32_t>(b.size()));
    Put32(b, 10, static_cast<std::uint32_t>(offset));
    Put32(b, 14, 40);
    Put32(b, 18, static_cast<std::uint32_t>(width));
    Put32(b, 22, static_cast<std::uint32_t>(topDown ? -height : height));
    Put16(b, 26, 1);
    Put16(b, 28, bits);
    Put32(b, 38, 3780);  // 96 pixels per inch
    Put32(b, 42, 3780);
    for (unsigned i = 0; i < colours; ++i) {
        const auto g = static_cast<char>(colours > 1 ? i * 255 / (colours - 1) : 0);
        b[54 + 4 * i] = b[55 + 4 * i] = b[56 + 4 * i] = g;
    }
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            char* row = b.data() + offset + stride * y;
            if (bits >= 24) {
                char* px = row + static_cast<size_t>(x) * (bits / 8);
                px[0] = static_cast<char>(pixel & 0xFF);  // blue
                px[1] = static_cast<char>((pixel >> 8) & 0xFF);
                px[2] = static_cast<char>((pixel >> 16) & 0xFF);
            } else {
                const size_t bit = static_cast<size_t>(x) * bits;
                row[bit / 8] = static_cast<char>(row[bit / 8] | (pixel << (8 - bits - bit % 8)));
            }
        }
    return b;
}

// What the bitmap reader takes, what it turns away and why; each row is a bitmap file, or a
// change of one.
TEST(StampBitmap, TheReaderTakesPlainBitmapsAndSaysWhatIsWrongWithOthers) {
    struct Row {
        const char* what;
        std::string bytes;
        const char* why;  // null: read, and every pixel is white
    };
    auto with = [](std::string b, size_t at, std::uint32_t v, bool wide = true) {
        if (wide) Put32(b, at, v); else Put16(b, at, v);
        return b;
    };
    const std::string good = Bmp(5, 3, 24, 0xFFFFFF);
    const Row rows[] = {
        {"24 bits", good, nullptr},
        {"32 bits", Bmp(5, 3, 32, 0xFFFFFF), nullptr},
        {"8 bits", Bmp(5, 3, 8, 255), nullptr},
        {"4 bits", Bmp(5, 3, 4, 15), nullptr},
        {"1 bit", Bmp(9, 3, 1, 1), nullptr},
        {"top down", Bmp(5, 3, 24, 0xFFFFFF, true), nullptr},
        {"empty", "", "is not a bitmap file"},
        {"no BM", with(good, 0, 0x4141, false), "is not a bitmap file"},
        {"header only", good.substr(0, 40), "is not a bitmap file"},
        {"core header", with(good, 14, 12), "information header of 12 bytes"},
        {"two planes", with(good, 26, 2, false), "2 colour planes"},
        {"16 bits", with(good, 28, 16, false), "16 bits per pixel"},
        {"compressed", with(good, 30, 1), "is compressed"},
        {"no width", with(good, 18, 0), "pixels"},
        {"too wide", with(good, 18, 100000), "at most 20000"},
        {"too many colours", with(Bmp(5, 3, 4, 1), 46, 17), "palette colours"},
        {"rows cut short", good.substr(0, good.size() - 1), "ends before its pixels"},
        {"pixels before the palette", with(Bmp(5, 3, 8, 1), 10, 54), "ends before its pixels"},
        {"huge offset", with(good, 10, 0xFFFFFFF0u), "ends before its pixels"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        GrStampBitmap bitmap;
        std::string why;
        const bool read = GrParseStampBitmap(reinterpret_cast<const BYTE*>(r.bytes.data()), r.bytes.size(), &bitmap, &why);
        if (r.why == nullptr) {
            ASSERT_TRUE(read) << why;
            EXPECT_EQ(bitmap.height, 3);
            ASSERT_EQ(bitmap.rows.size(), static_cast<size_t>(bitmap.stride) * 3);
            for (LONG y = 0; y < bitmap.height; ++y)
                for (LONG x = 0; x < bitmap.width * 3; ++x)
                    ASSERT_EQ(bitmap.rows[static_cast<size_t>(y * bitmap.stride + x)], 0xFF) << x << "," << y;
            EXPECT_NEAR(bitmap.pixelsPerInchX, 96.0, 0.1);
        } else {
            EXPECT_FALSE(read);
            EXPECT_NE(why.find(r.why), std::string::npos) << why;
        }
    }
}

// The copies of a tiled picture stop before their pixels pass the page's bound; the first
// copy is drawn whatever its size, and copies cut at the edges count only what they send.
TEST(StampBitmap, TiledCopiesStopAtTheBoundOfTheirPixels) {
    using Bytes = std::vector<std::uint64_t>;
    constexpr std::uint64_t kTenth = kGrTiledImageBytes / 10;
    struct Row {
        const char* what;
        Bytes bytes;
        size_t drawn;
    };
    const Row rows[] = {
        {"400 small", Bytes(400, 100), 400},
        {"400 of a tenth", Bytes(400, kTenth), 10},
        {"3 of a tenth", Bytes(3, kTenth), 3},
        {"400 of the bound", Bytes(400, kGrTiledImageBytes), 1},
        {"400 of three bounds", Bytes(400, kGrTiledImageBytes * 3), 1},
        {"empty copies", Bytes(5, 0), 5},
        {"none", Bytes{}, 0},
        {"cut copies count their part", {kTenth * 9, kTenth / 2, kTenth / 2, kTenth / 2}, 3},
        {"a whole copy after small ones", {1, 1, kGrTiledImageBytes, 1}, 2},
        {"no wrap round", {kGrTiledImageBytes, ~std::uint64_t{0}, 1}, 1},
    };
    for (const Row& r : rows) EXPECT_EQ(GrStampImageCopies(r.bytes), r.drawn) << r.what;
}

// The part of a copy of a picture on the printable area: a copy on the area is its whole
// bitmap in its own box; one cut at an edge sends the pixels that show, drawn at the whole
// copy's scale into a box that covers the part on the area and runs past it by less than a
// pixel; one off the area sends nothing.
TEST(StampBitmap, ACopyCutAtTheAreasEdgesSendsThePixelsThatShow) {
    constexpr LONG kArea = 1000;
    struct Row {
        const char* what;
        LONG x, y, width, height, pixelsWide, pixelsHigh;
        bool shows;
    };
    const Row rows[] = {
        {"inside", 100, 200, 300, 150, 60, 30, true},
        {"cut on the left", -130, 10, 300, 150, 60, 30, true},
        {"cut on the right and bottom", 850, 900, 300, 150, 60, 30, true},
        {"cut on every side", -57, -33, 1200, 1100, 7, 9, true},
        {"fewer dots than pixels", -40, 0, 100, 50, 333, 77, true},
        {"one dot on the area", -299, 999, 300, 150, 60, 30, true},
        {"off on the left", -300, 10, 300, 150, 60, 30, false},
        {"off below", 10, 1000, 300, 150, 60, 30, false},
        {"no pixels", 10, 10, 300, 150, 0, 30, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        GrStampCopyPart part{};
        const bool shows =
            GrStampCopyOnArea(r.x, r.y, r.width, r.height, r.pixelsWide, r.pixelsHigh, kArea, kArea, &part);
        ASSERT_EQ(shows, r.shows);
        if (!shows) continue;
        // Within the bitmap and not empty.
        EXPECT_GE(part.pixels.left, 0);
        EXPECT_GE(part.pixels.top, 0);
        EXPECT_LE(part.pixels.right, r.pixelsWide);
        EXPECT_LE(part.pixels.bottom, r.pixelsHigh);
        EXPECT_LT(part.pixels.left, part.pixels.right);
        EXPECT_LT(part.pixels.top, part.pixels.bottom);
        // Within the copy's box, covering what of it is on the area, past it by less than a pixel.
        const RECTL on{std::max<LONG>(r.x, 0), std::max<LONG>(r.y, 0), std::min<LONG>(r.x + r.width, kArea),
                       std::min<LONG>(r.y + r.height, kArea)};
        EXPECT_GE(part.dots.left, r.x);
        EXPECT_GE(part.dots.top, r.y);
        EXPECT_LE(part.dots.right, r.x + r.width);
        EXPECT_LE(part.dots.bottom, r.y + r.height);
        EXPECT_LE(part.dots.left, on.left);
        EXPECT_LE(part.dots.top, on.top);
        EXPECT_GE(part.dots.right, on.right);
        EXPECT_GE(part.dots.bottom, on.bottom);
        const double dotsX = static_cast<double>(r.width) / r.pixelsWide, dotsY = static_cast<double>(r.height) / r.pixelsHigh;
        EXPECT_LT(on.left - part.dots.left, dotsX + 1);
        EXPECT_LT(on.top - part.dots.top, dotsY + 1);
        EXPECT_LT(part.dots.right - on.right, dotsX + 1);
        EXPECT_LT(part.dots.bottom - on.bottom, dotsY + 1);
        // The whole copy's scale: its pixels take as many dots as they do in the whole copy.
        EXPECT_NEAR(part.dots.right - part.dots.left, (part.pixels.right - part.pixels.left) * dotsX, 1.0);
        EXPECT_NEAR(part.dots.bottom - part.dots.top, (part.pixels.bottom - part.pixels.top) * dotsY, 1.0);
        // A copy on the area is itself, whole.
        if (on.left == r.x && on.top == r.y && on.right == r.x + r.width && on.bottom == r.y + r.height) {
            EXPECT_EQ(part.pixels.right - part.pixels.left, r.pixelsWide);
            EXPECT_EQ(part.pixels.bottom - part.pixels.top, r.pixelsHigh);
            EXPECT_EQ(part.dots.left, r.x);
            EXPECT_EQ(part.dots.right, r.x + r.width);
        }
    }
    EXPECT_FALSE(GrStampCopyOnArea(0, 0, 10, 10, 5, 5, kArea, kArea, nullptr));
}

// A picture of more pixels than dots is reduced: each new pixel the average of those it
// stands for, a side only ever made smaller, its size on the page kept.
TEST(StampBitmap, ALargePictureIsReducedToTheDotsItCovers) {
    // A row of blue values (one byte of each pixel; green and red 0).
    auto picture = [](LONG width, LONG height, std::vector<BYTE> blues) {
        GrStampBitmap b;
        b.width = width;
        b.height = height;
        b.stride = (width * 3 + 3) / 4 * 4;
        b.rows.assign(static_cast<size_t>(b.stride * height), 0);
        for (LONG y = 0; y < height; ++y)
            for (LONG x = 0; x < width; ++x) b.rows[static_cast<size_t>(y * b.stride + 3 * x)] = blues[static_cast<size_t>(y * width + x)];
        return b;
    };
    struct Row {
        const char* what;
        GrStampBitmap in;
        LONG width, height;
        LONG outWidth, outHeight;
        std::vector<BYTE> blues;  // of the result, row by row
    };
    const Row rows[] = {
        {"halves", picture(4, 2, {0, 0, 255, 255, 0, 0, 255, 255}), 2, 1, 2, 1, {0, 255}},
        {"three into one", picture(3, 1, {0, 90, 255}), 1, 1, 1, 1, {115}},
        {"only as wide", picture(4, 2, {10, 20, 30, 40, 50, 60, 70, 80}), 2, 10, 2, 2, {15, 35, 55, 75}},
        {"uneven columns", picture(5, 1, {0, 0, 100, 200, 200}), 2, 1, 2, 1, {0, 167}},
        {"smaller stays", picture(2, 2, {1, 2, 3, 4}), 10, 10, 2, 2, {1, 2, 3, 4}},
        {"a side of at least one", picture(2, 2, {1, 2, 3, 4}), 0, -5, 1, 1, {3}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        const GrStampBitmap out = GrReduceStampBitmap(r.in, r.width, r.height);
        ASSERT_EQ(out.width, r.outWidth);
        ASSERT_EQ(out.height, r.outHeight);
        ASSERT_EQ(out.stride % 4, 0);
        ASSERT_GE(out.stride, out.width * 3);
        ASSERT_EQ(out.rows.size(), static_cast<size_t>(out.stride * out.height));
        std::vector<BYTE> blues;
        for (LONG y = 0; y < out.height; ++y)
            for (LONG x = 0; x < out.width; ++x) {
                blues.push_back(out.rows[static_cast<size_t>(y * out.stride + 3 * x)]);
                EXPECT_EQ(out.rows[static_cast<size_t>(y * out.stride + 3 * x + 1)], 0);
            }
        EXPECT_EQ(blues, r.blues);
        // The same inches on the page.
        EXPECT_NEAR(out.width / out.pixelsPerInchX, r.in.width / r.in.pixelsPerInchX, 1e-9);
        EXPECT_NEAR(out.height / out.pixelsPerInchY, r.in.height / r.in.pixelsPerInchY, 1e-9);
    }
}

// Rows turn the right way up, and colours keep their channels.
TEST(StampBitmap, RowsComeTopFirstInBlueGreenRed) {
    std::string b = Bmp(1, 2, 24, 0x000000);
    // Bottom up: the file's first row is the picture's bottom one; make it red.
    b[54 + 2] = static_cast<char>(0xFF);
    GrStampBitmap bitmap;
    ASSERT_TRUE(GrParseStampBitmap(reinterpret_cast<const BYTE*>(b.data()), b.size(), &bitmap, nullptr));
    EXPECT_EQ(bitmap.rows[static_cast<size_t>(bitmap.stride) + 2], 0xFF) << "the bottom row is red";
    EXPECT_EQ(bitmap.rows[2], 0x00) << "the top row is black";
}

// ---- Whole jobs. ----

struct StoredStamp {
    const char16_t* text;
    LONG position;
    LONG angle;
    LONG colour;      // index of the colour list
    LONG firstPage;   // wdmWmPage
    LONG effect = 0;  // wdmWmEffect
    LONG kind = 1;    // zdmWmKind
    const char16_t* file = u"";  // wdmWmImage
    LONG size = 100;  // wdmWmFontScale: an image's size in per cent
    LONG opaque = 0;  // wdmWmOpaque
    LONG bothSides = 0;  // wdmWMPrinterStamp2PlanePrint
    LONG duplex = 0;     // zdmFuncSelectDuplex of the job
};

class StampJobTest : public PrintJobTest {
protected:
    void SetUp() override {
        PrintJobTest::SetUp();
        // The settings folder an installation makes: the stamp list's INI lives there.
        CreateDirectoryW(u"C:\\_qsvl", nullptr);
    }

    // Stores the stamp as stamp 0 of the printer's list and answers the device mode an
    // application passes with the stamp chosen (or not).
    std::vector<BYTE> StoreAndChoose(const std::u16string& printer, const StoredStamp& stamp, bool on) {
        HANDLE h = nullptr;
        EXPECT_TRUE(OpenPrinterW(const_cast<LPWSTR>(printer.c_str()), &h, nullptr));
        SettingsContext* ctx = CfgCreateContextEx(h, h, nullptr, 0, 0, 0, nullptr);
        std::vector<BYTE> devmode;
        if (ctx != nullptr && ctx->devmode != nullptr) {
            CfgSetItemValue(ctx, Item::zdmWmKind, static_cast<ULONG_PTR>(stamp.kind));
            CfgSetItemString(ctx, CfgFindItem(ctx, Item::wdmWmImage), stamp.file);
            CfgSetItemString(ctx, CfgFindItem(ctx, Item::wdmWmImageName), u"Test image");
            Raw(ctx, Item::wdmWmFontScale, stamp.size);
            CfgSetItemString(ctx, CfgFindItem(ctx, Item::wdmWmChar), stamp.text);
            CfgSetItemString(ctx, CfgFindItem(ctx, Item::wdmWmCharName), u"Test stamp");
            CfgSetItemString(ctx, CfgFindItem(ctx, Item::wdmWmFontName), u"QSVL Sans");
            Raw(ctx, Item::wdmWmPosi, stamp.position);
            Raw(ctx, Item::wdmWmAngle, stamp.angle);
            Raw(ctx, Item::wdmWmColor, stamp.colour);
            Raw(ctx, Item::wdmWmDensity, 100);
            Raw(ctx, Item::wdmWmFontPoint, 48);
            Raw(ctx, Item::wdmWmFontStyle, 1);
            Raw(ctx, Item::wdmWmPage, stamp.firstPage);
            Raw(ctx, Item::wdmWmEffect, stamp.effect);
            Raw(ctx, Item::wdmWmOpaque, stamp.opaque);
            Raw(ctx, Item::wdmWmStartPage, 1);
            Raw(ctx, Item::wdmWmEndPage, 9999);
            Raw(ctx, Item::wdmWMPrinterStamp2PlanePrint, stamp.bothSides);
            EXPECT_TRUE(StoSaveStamp(ctx, 0));
            // The list keeps the box: what the settings hold later is not what the job prints.
            Raw(ctx, Item::wdmWMPrinterStamp2PlanePrint, stamp.bothSides != 0 ? 0 : 1);
            // Two-sided as an application asks for it (long-edge binding) and as the sheet keeps it.
            CfgSetItemValue(ctx, Item::dmDuplex, stamp.duplex != 0 ? DMDUP_VERTICAL : DMDUP_SIMPLEX);
            CfgSetItemValue(ctx, Item::zdmFuncSelectDuplex, static_cast<ULONG_PTR>(stamp.duplex));
            // What the stamp list leaves in the settings: another text, which the job must not
            // print; the job loads the chosen stamp from the list.
            CfgSetItemString(ctx, CfgFindItem(ctx, Item::wdmWmChar), u"NOT THIS");
            CfgSetItemValue(ctx, Item::zdmFuncSelectWaterMark, on ? 1 : 0);
            CfgSetItemValue(ctx, Item::zdmWmID, 0);
            devmode.assign(ctx->devmode, ctx->devmode + 1236);
        }
        if (ctx) CfgReleaseContext(ctx, kReleaseDestroy);
        ClosePrinter(h);
        return devmode;
    }
    static void Raw(SettingsContext* ctx, WORD id, LONG value) {
        CfgWriteItemRaw(ctx, CfgFindItem(ctx, id), static_cast<ULONG_PTR>(value));
    }

    static std::string Codes(const std::u16string& s) {
        std::string out;
        char buffer[8];
        for (char16_t c : s) {
            std::snprintf(buffer, sizeof buffer, "0x%04X", static_cast<unsigned>(c));
            out += (out.empty() ? "" : ",") + std::string(buffer);
        }
        return out;
    }

    // The image records, page by page.
    static std::vector<std::vector<std::string>> ImageRecords(const std::string& text) {
        std::vector<std::vector<std::string>> pages;
        std::istringstream lines(text);
        std::string line;
        while (std::getline(lines, line)) {
            if (line.find(" 0x60 begin-page ") != std::string::npos) pages.emplace_back();
            if (!pages.empty() && line.find(" 0x20 image ") != std::string::npos) pages.back().push_back(line);
        }
        return pages;
    }

    // The text-run lines of the stamp's text, page by page (one entry per page).
    static std::vector<std::vector<std::string>> StampRuns(const std::string& text, const std::u16string& stamp) {
        std::vector<std::vector<std::string>> pages;
        std::istringstream lines(text);
        std::string line;
        const std::string codes = "text=" + Codes(stamp);
        while (std::getline(lines, line)) {
            if (line.find(" 0x60 begin-page ") != std::string::npos) pages.emplace_back();
            if (!pages.empty() && line.find(" 0x52 text-run ") != std::string::npos &&
                line.size() >= codes.size() && line.compare(line.size() - codes.size(), codes.size(), codes) == 0)
                pages.back().push_back(line);
        }
        return pages;
    }

    static long Field(const std::string& line, const std::string& name) {
        std::smatch m;
        if (!std::regex_search(line, m, std::regex(" " + name + "=(-?[0-9]+)"))) return -1;
        return std::stol(m[1]);
    }
    static long BeginPageWidth(const std::string& text) {
        std::smatch m;
        if (!std::regex_search(text, m, std::regex(" begin-page width=([0-9]+) length=([0-9]+)"))) return -1;
        return std::stol(m[1]);
    }
};

TEST_F(StampJobTest, TheChosenStampIsDrawnOnEveryPageOnBothModels) {
    for (const char* model : {"QSVLC4525.PPD", "QSVLM4020.PPD"}) {
        SCOPED_TRACE(model);
        const std::u16string printer = Printer(model);
        const StoredStamp stamp{u"SECRET", kStampTopLeft, 0, 3, 0};
        const std::string text = Print(printer, StoreAndChoose(printer, stamp, true), 2);
        const auto pages = StampRuns(text, stamp.text);
        ASSERT_EQ(pages.size(), 2u) << text;
        for (const auto& runs : pages) {
            ASSERT_EQ(runs.size(), 1u) << text;
            // Top left: in the left quarter and the top quarter of the page.
            const long width = BeginPageWidth(text);
            EXPECT_GE(Field(runs[0], "x"), 0);
            EXPECT_LT(Field(runs[0], "x"), width / 4) << runs[0];
            EXPECT_GE(Field(runs[0], "y"), 0);
            EXPECT_LT(Field(runs[0], "y"), width / 4) << runs[0];
        }
        EXPECT_EQ(text.find(Codes(u"NOT THIS")), std::string::npos) << "the stamp comes from the list";
        // Its font: the stamp's face, bold, straight; its colour blue, grey on the monochrome
        // printer.
        EXPECT_NE(text.find("weight=700 angle=0 width=400 height=400 extent=0 defaultChar=0x0000 face=\"QSVL Sans\""),
                  std::string::npos)
            << text;
        const bool mono = std::string(model) == "QSVLM4020.PPD";
        // The last colour record before the stamp's run.
        const std::string beforeRun = text.substr(0, text.find(pages[0][0]));
        const std::regex colourRecord(" 0x30 color [^\n]*first=0x([0-9A-F]{6})");
        std::string last;
        for (auto it = std::sregex_iterator(beforeRun.begin(), beforeRun.end(), colourRecord);
             it != std::sregex_iterator(); ++it)
            last = (*it)[1];
        ASSERT_EQ(last.size(), 6u) << beforeRun;
        if (mono) {
            EXPECT_TRUE(last.substr(0, 2) == last.substr(2, 2) && last.substr(2, 2) == last.substr(4, 2)) << last;
        } else {
            EXPECT_NE(last.substr(0, 2), last.substr(4, 2)) << "blue is not grey: " << last;
        }
    }
}

TEST_F(StampJobTest, FirstPageOnlyTurnedAndOff) {
    const std::u16string printer = Printer("QSVLC4525.PPD");
    const StoredStamp first{u"DRAFT", kStampCentre, 45, 1, 1};
    std::string text = Print(printer, StoreAndChoose(printer, first, true), 3);
    auto pages = StampRuns(text, first.text);
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(pages[0].size(), 1u);
    EXPECT_TRUE(pages[1].empty());
    EXPECT_TRUE(pages[2].empty());
    EXPECT_NE(text.find("weight=700 angle=45 "), std::string::npos);

    // The stamp switched off: no page carries it, and the pages are those of a job without it.
    text = Print(printer, StoreAndChoose(printer, first, false), 2);
    pages = StampRuns(text, first.text);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_TRUE(pages[0].empty());
    EXPECT_TRUE(pages[1].empty());
    EXPECT_EQ(text.find("face=\"QSVL Sans\""), std::string::npos);
}

// Each effect as page records after the stamp's text: a frame is a closed stroked path of
// four lines, a circle one of four curves, both as wide as the stroke record says; outlined
// letters are the text eight times in the stamp's colour around it and once in white on top.
// The run's advances are the font's, not one width for every letter.
TEST_F(StampJobTest, EachEffectIsDrawnAroundTheText) {
    const std::u16string printer = Printer("QSVLC4525.PPD");
    struct Row {
        LONG effect;
        const char* record;  // the path record drawn after the run, or null
        size_t runs;
    };
    const Row rows[] = {
        {kStampEffectNone, nullptr, 1},
        {kStampEffectFrame, " 0x12 path-lines ", 1},
        {kStampEffectCircle, " 0x11 path-curves ", 1},
        {kStampEffectOutline, nullptr, 9},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("effect " + std::to_string(row.effect));
        StoredStamp stamp{u"WAIT", kStampCentre, 30, 1, 0};
        stamp.effect = row.effect;
        const std::string text = Print(printer, StoreAndChoose(printer, stamp, true), 1);
        const auto pages = StampRuns(text, stamp.text);
        ASSERT_EQ(pages.size(), 1u) << text;
        ASSERT_EQ(pages[0].size(), row.runs) << text;
        const std::string& first = pages[0][0];
        // W is wider than I: the font's advances, not one estimate for all four letters.
        std::smatch advances;
        ASSERT_TRUE(std::regex_search(first, advances, std::regex(" advances=(-?[0-9]+),(-?[0-9]+),(-?[0-9]+),")))
            << first;
        EXPECT_GT(std::stol(advances[1]), 2 * std::stol(advances[3])) << first;
        const std::string afterRuns = text.substr(text.find(pages[0].back()));
        const bool stroked = afterRuns.find(" 0x12 path-lines ") != std::string::npos ||
                             afterRuns.find(" 0x11 path-curves ") != std::string::npos;
        if (row.record != nullptr) {
            const size_t at = afterRuns.find(row.record);
            ASSERT_NE(at, std::string::npos) << afterRuns;
            const std::string path = afterRuns.substr(at, afterRuns.find('\n', at) - at);
            // Stroked (mode 0) and closed (0x08): the line state before it has its width.
            EXPECT_NE(path.find("mode=0x08"), std::string::npos) << path;
            EXPECT_NE(afterRuns.find(" 0x33 line-style "), std::string::npos) << afterRuns;
        } else {
            EXPECT_FALSE(stroked) << afterRuns;
        }
        if (row.effect == kStampEffectOutline) {
            // The last colour before the last run is white; the copies around it stand apart.
            const std::string beforeLast = text.substr(0, text.find(pages[0].back()));
            const size_t colour = beforeLast.rfind(" 0x30 color ");
            ASSERT_NE(colour, std::string::npos);
            EXPECT_NE(beforeLast.find("first=0xFFFFFF", colour), std::string::npos) << beforeLast.substr(colour);
            EXPECT_NE(Field(pages[0][0], "x"), Field(pages[0][8], "x"));
        }
    }
}

// An opaque stamp first fills a white box behind each place of its text (a closed filled path
// of four lines, in white), so the page does not show through; a transparent one draws only
// its letters. The box holds the text's place, with or without a frame, straight or turned,
// once for each place of a tiled stamp.
TEST_F(StampJobTest, AnOpaqueStampClearsTheBoxBehindItsText) {
    const std::u16string printer = Printer("QSVLC4525.PPD");
    struct Row {
        LONG effect;
        LONG angle;
        LONG position;
    };
    const Row rows[] = {
        {kStampEffectNone, 0, kStampCentre},
        {kStampEffectFrame, 30, kStampTopLeft},
        {kStampEffectNone, 0, kStampCentre | kStampTiled},
    };
    const auto fills = [](const std::string& text) {
        std::vector<std::string> out;
        const std::regex fill(" 0x12 path-lines [^\n]*mode=0x0A[^\n]*");
        for (auto it = std::sregex_iterator(text.begin(), text.end(), fill); it != std::sregex_iterator(); ++it)
            out.push_back(it->str());
        return out;
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("effect " + std::to_string(row.effect) + " position " + std::to_string(row.position));
        StoredStamp stamp{u"HOLD", row.position, row.angle, 1, 0};
        stamp.effect = row.effect;
        const std::string clear = Print(printer, StoreAndChoose(printer, stamp, true), 1);
        stamp.opaque = 1;
        const std::string opaque = Print(printer, StoreAndChoose(printer, stamp, true), 1);
        const auto runs = StampRuns(opaque, stamp.text);
        ASSERT_EQ(runs.size(), 1u) << opaque;
        ASSERT_FALSE(runs[0].empty()) << opaque;
        ASSERT_EQ(StampRuns(clear, stamp.text).at(0).size(), runs[0].size());
        // One white box more than the transparent stamp's job per place, all before the text.
        const std::string beforeRuns = opaque.substr(0, opaque.find(runs[0][0]));
        ASSERT_EQ(fills(opaque).size(), fills(clear).size() + runs[0].size()) << opaque;
        ASSERT_EQ(fills(beforeRuns).size(), fills(opaque).size()) << "the boxes come before the letters";
        const std::string box = fills(beforeRuns).back();
        const size_t colour = beforeRuns.rfind(" 0x30 color ", beforeRuns.find(box));
        ASSERT_NE(colour, std::string::npos) << beforeRuns;
        EXPECT_NE(beforeRuns.find("first=0xFFFFFF", colour), std::string::npos) << beforeRuns.substr(colour);
        // The last box is that of the last place, whose run starts inside it.
        std::smatch b;
        ASSERT_TRUE(std::regex_search(box, b, std::regex(" bounds=\\((-?[0-9]+),(-?[0-9]+),(-?[0-9]+),(-?[0-9]+)\\)")))
            << box;
        const std::string& last = runs[0].back();
        const long x = Field(last, "x"), y = Field(last, "y");
        EXPECT_TRUE(x >= std::stol(b[1]) && x <= std::stol(b[3]) && y >= std::stol(b[2]) && y <= std::stol(b[4]))
            << box << " / " << last;
    }
}

// An image stamp prints its bitmap file as an image record at its place on every page: its
// own size at its resolution times the stamp's size. A missing or broken file leaves the
// pages as they are and says why once in the job's output; the job still prints.
TEST_F(StampJobTest, AnImageStampPrintsItsBitmapOrSaysWhyNot) {
    const std::u16string printer = Printer("QSVLC4525.PPD");
    ASSERT_TRUE(WriteRootFile(u"C:\\_qsvl\\logo.bmp", Bmp(96, 48, 24, 0x2040C0)));
    ASSERT_TRUE(WriteRootFile(u"C:\\_qsvl\\broken.bmp", Bmp(96, 48, 24, 0x2040C0).substr(0, 200)));
    struct Row {
        const char16_t* file;
        LONG size;
        const char* said;  // null: printed, 200 x 100 dots at 600 dpi times size / 100
    };
    const Row rows[] = {
        {u"C:\\_qsvl\\logo.bmp", 100, nullptr},
        {u"C:\\_qsvl\\logo.bmp", 50, nullptr},
        {u"C:\\_qsvl\\gone.bmp", 100, "\"C:\\_qsvl\\gone.bmp\" does not exist; page 1 "},
        {u"C:\\_qsvl\\broken.bmp", 100, "\"C:\\_qsvl\\broken.bmp\" ends before its pixels do; page 1 "},
    };
    const std::string base = Print(printer, {}, 2);
    const size_t baseImages = ImageRecords(base).at(0).size();
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.said ? row.said : "printed") + " size " + std::to_string(row.size));
        StoredStamp stamp{u"", kStampBottomRight, 0, 0, 0};
        stamp.kind = kStampKindImage;
        stamp.file = row.file;
        stamp.size = row.size;
        const std::vector<BYTE> devmode = StoreAndChoose(printer, stamp, true);
        testing::internal::CaptureStderr();
        const std::string text = Print(printer, devmode, 2);
        const std::string said = testing::internal::GetCapturedStderr();
        const auto pages = ImageRecords(text);
        ASSERT_EQ(pages.size(), 2u) << text;
        if (row.said != nullptr) {
            EXPECT_EQ(pages[0].size(), baseImages);
            EXPECT_EQ(pages[1].size(), baseImages);
            EXPECT_NE(said.find(row.said), std::string::npos) << said;
            EXPECT_EQ(said.find("page 2"), std::string::npos) << "said once: " << said;
            continue;
        }
        EXPECT_EQ(said.find("qsvlgr: the stamp image"), std::string::npos) << said;
        for (const auto& images : pages) {
            ASSERT_EQ(images.size(), baseImages + 1) << text;
            const std::string& image = images.back();
            EXPECT_EQ(Field(image, "width"), 96) << image;
            EXPECT_EQ(Field(image, "rows"), 48) << image;
            EXPECT_EQ(Field(image, "dstWidth"), 600 * row.size / 100) << image;
            EXPECT_EQ(Field(image, "dstHeight"), 300 * row.size / 100) << image;
            // Bottom right: in the right half and the lower half of the page.
            const long width = BeginPageWidth(text);
            EXPECT_GT(Field(image, "dstX"), width / 2) << image;
            EXPECT_GT(Field(image, "dstY"), width / 2) << image;
        }
    }
}

// An opaque image stamp covers the page with all its pixels (a plain copy); one that is not
// opaque is multiplied into the page (source and destination), so that the page shows through
// its white.
TEST_F(StampJobTest, AnImageStampCoversThePageOnlyWhenOpaque) {
    const std::u16string printer = Printer("QSVLC4525.PPD");
    ASSERT_TRUE(WriteRootFile(u"C:\\_qsvl\\logo.bmp", Bmp(96, 48, 24, 0x2040C0)));
    struct Row {
        LONG opaque;
        LONG position;
        const char* rop;
    };
    const Row rows[] = {
        {0, kStampCentre, "rop=0x88"},
        {1, kStampCentre, "rop=0xCC"},
        {0, kStampTopLeft | kStampTiled, "rop=0x88"},
        {1, kStampTopLeft | kStampTiled, "rop=0xCC"},
    };
    const size_t base = ImageRecords(Print(printer, {}, 1)).at(0).size();
    for (const Row& r : rows) {
        SCOPED_TRACE("opaque " + std::to_string(r.opaque) + " position " + std::to_string(r.position));
        StoredStamp stamp{u"", r.position, 0, 0, 0};
        stamp.kind = kStampKindImage;
        stamp.file = u"C:\\_qsvl\\logo.bmp";
        stamp.opaque = r.opaque;
        const std::string text = Print(printer, StoreAndChoose(printer, stamp, true), 1);
        const auto pages = ImageRecords(text);
        ASSERT_EQ(pages.size(), 1u);
        ASSERT_GT(pages[0].size(), base) << text;
        // The raster operation in force at the stamp's first image record.
        const std::string before = text.substr(0, text.find(pages[0][base]));
        const size_t rop = before.rfind(" 0x31 rop ");
        ASSERT_NE(rop, std::string::npos) << before;
        EXPECT_EQ(before.substr(rop + 10, 8), r.rop) << before.substr(rop);
    }
}

// A picture of more pixels than the dots its copies cover sends no more pixels than dots, so
// that its repeated copies fit the page's bound on pixels and cover the page.
TEST_F(StampJobTest, ALargePictureSendsNoMorePixelsThanDots) {
    const std::u16string printer = Printer("QSVLM4020.PPD");
    // 1500 x 1000 pixels at 96 an inch, printed at 10 %: 937 x 625 dots at 600 dpi.
    ASSERT_TRUE(WriteRootFile(u"C:\\_qsvl\\photo.bmp", Bmp(1500, 1000, 24, 0x808080)));
    const size_t base = ImageRecords(Print(printer, {}, 1)).at(0).size();
    for (const LONG position : {kStampCentre, kStampCentre | kStampTiled}) {
        SCOPED_TRACE("position " + std::to_string(position));
        StoredStamp stamp{u"", position, 0, 0, 0};
        stamp.kind = kStampKindImage;
        stamp.file = u"C:\\_qsvl\\photo.bmp";
        stamp.size = 10;
        stamp.opaque = 1;
        const std::string text = Print(printer, StoreAndChoose(printer, stamp, true), 1);
        const auto pages = ImageRecords(text);
        ASSERT_EQ(pages.size(), 1u);
        ASSERT_GT(pages[0].size(), base);
        if ((position & kStampTiled) != 0) EXPECT_GE(pages[0].size() - base, 30u) << "every copy on the page";
        for (size_t i = base; i < pages[0].size(); ++i) {
            const std::string& image = pages[0][i];
            EXPECT_LE(Field(image, "width"), Field(image, "dstWidth")) << image;
            EXPECT_LE(Field(image, "rows"), Field(image, "dstHeight")) << image;
        }
        if ((position & kStampTiled) == 0) EXPECT_NEAR(Field(pages[0][base], "dstWidth"), 937, 1) << pages[0][base];
    }
}

// An overlay's file holds a form the printer keeps, in a format the driver does not read: the
// pages print without it and the job's output says so, or says the file is missing.
TEST_F(StampJobTest, AnOverlayIsReportedAndThePagesPrint) {
    const std::u16string printer = Printer("QSVLM4020.PPD");
    ASSERT_TRUE(WriteRootFile(u"C:\\_qsvl\\form.vpo", "form"));
    for (const char16_t* file : {u"C:\\_qsvl\\form.vpo", u"C:\\_qsvl\\none.vpo"}) {
        StoredStamp stamp{u"", kStampCentre, 0, 0, 0};
        stamp.kind = kStampKindOverlay;
        stamp.file = file;
        const std::vector<BYTE> devmode = StoreAndChoose(printer, stamp, true);
        testing::internal::CaptureStderr();
        const std::string text = Print(printer, devmode, 1);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(ImageRecords(text).size(), 1u) << text;
        const bool exists = std::u16string(file).find(u"form") != std::u16string::npos;
        EXPECT_NE(said.find(exists ? "cannot draw" : "does not exist"), std::string::npos) << said;
        EXPECT_NE(said.find("qsvlgr: the overlay"), std::string::npos) << said;
    }
}

// Two-sided printing: the stamp is on the front sides (pages 1 and 3) unless the stamp list
// keeps its "both sides" box ticked; a one-sided job carries it on every page either way.
TEST_F(StampJobTest, ATwoSidedJobCarriesTheStampOnTheSidesItsBoxAsksFor) {
    struct Row {
        LONG duplex;
        LONG bothSides;
        std::vector<size_t> runs;  // the stamp's runs on pages 1-4
    };
    const Row rows[] = {
        {1, 0, {1, 0, 1, 0}},
        {1, 1, {1, 1, 1, 1}},
        {0, 0, {1, 1, 1, 1}},
    };
    for (const char* model : {"QSVLC4525.PPD", "QSVLM4020.PPD"}) {
        const std::u16string printer = Printer(model);
        for (const Row& r : rows) {
            SCOPED_TRACE(std::string(model) + " duplex " + std::to_string(r.duplex) + " both sides " +
                         std::to_string(r.bothSides));
            StoredStamp stamp{u"SIDES", kStampCentre, 0, 1, 0};
            stamp.duplex = r.duplex;
            stamp.bothSides = r.bothSides;
            const std::string text = Print(printer, StoreAndChoose(printer, stamp, true), 4);
            const auto pages = StampRuns(text, stamp.text);
            ASSERT_EQ(pages.size(), 4u) << text;
            std::vector<size_t> runs;
            for (const auto& p : pages) runs.push_back(p.size());
            EXPECT_EQ(runs, r.runs);
        }
    }
}

// A repeated text larger than half the page is repeated all the same: its copies reach past
// the page's edges, where a clip of the printable area cuts them off.
TEST_F(StampJobTest, ALargeRepeatedTextIsRepeatedAndCutAtTheEdges) {
    const std::u16string printer = Printer("QSVLC4525.PPD");
    StoredStamp stamp{u"LARGER THAN HALF THE PAGE", kStampCentre | kStampTiled, 0, 1, 0};
    const std::string text = Print(printer, StoreAndChoose(printer, stamp, true), 1);
    const auto pages = StampRuns(text, stamp.text);
    ASSERT_EQ(pages.size(), 1u);
    ASSERT_GE(pages[0].size(), 4u) << text;
    const long width = BeginPageWidth(text);
    bool off = false;
    for (const std::string& run : pages[0]) off = off || Field(run, "x") < 0 || Field(run, "x") > width;
    EXPECT_TRUE(off) << "copies start off the page";
    // The clip of the printable area comes before the stamp's runs.
    const std::string before = text.substr(0, text.find(pages[0][0]));
    EXPECT_NE(before.find(" 0x10 rect kind=5 rect=(0,0," + std::to_string(width) + ","), std::string::npos) << before;
}

// A small tiled picture covers the whole page with copies under the clip of the printable
// area, down to its bottom edge; a copy runs past the area's edges by less than one of its
// pixels (25 dots here).
TEST_F(StampJobTest, ATiledPictureCoversThePage) {
    const std::u16string printer = Printer("QSVLM4020.PPD");
    ASSERT_TRUE(WriteRootFile(u"C:\\_qsvl\\dot.bmp", Bmp(4, 4, 24, 0)));
    const size_t base = ImageRecords(Print(printer, {}, 1)).at(0).size();
    StoredStamp stamp{u"", kStampCentre | kStampTiled, 0, 0, 0};
    stamp.kind = kStampKindImage;
    stamp.file = u"C:\\_qsvl\\dot.bmp";
    stamp.size = 400;
    const std::string text = Print(printer, StoreAndChoose(printer, stamp, true), 1);
    const auto pages = ImageRecords(text);
    ASSERT_EQ(pages.size(), 1u);
    ASSERT_GE(pages[0].size(), base + 20) << text;
    const long width = BeginPageWidth(text);
    std::smatch m;
    ASSERT_TRUE(std::regex_search(text, m, std::regex(" begin-page width=[0-9]+ length=([0-9]+)")));
    const long length = std::stol(m[1]);
    long right = 0, bottom = 0;
    for (size_t i = base; i < pages[0].size(); ++i) {
        const long x = Field(pages[0][i], "dstX"), y = Field(pages[0][i], "dstY");
        EXPECT_GT(x, -25) << pages[0][i];
        EXPECT_GT(y, -25) << pages[0][i];
        EXPECT_LT(x + Field(pages[0][i], "dstWidth"), width + 25) << pages[0][i];
        EXPECT_LT(y + Field(pages[0][i], "dstHeight"), length + 25) << pages[0][i];
        right = std::max(right, x + Field(pages[0][i], "dstWidth"));
        bottom = std::max(bottom, y + Field(pages[0][i], "dstHeight"));
    }
    // Copies 100 dots wide, a sixth of an inch (100 dots) apart.
    EXPECT_GE(right, width - 100);
    EXPECT_GE(bottom, length - 100) << "the copies reach the bottom of the page";
    const std::string before = text.substr(0, text.find(pages[0][base]));
    EXPECT_NE(before.find(" 0x10 rect kind=5 rect=(0,0," + std::to_string(width) + ","), std::string::npos) << before;
}

// A repeated picture larger than half the page repeats as a repeated text does: the copy at
// the place chosen whole, and around it copies cut at the printable area's edges, under a clip
// of the area, each sending only its pixels that show, together reaching all four edges. A
// two-sided job carries it on the front sides only unless its "both sides" box is ticked.
TEST_F(StampJobTest, ALargeRepeatedPictureIsRepeatedAndCutAtTheEdges) {
    const std::u16string printer = Printer("QSVLC4525.PPD");
    // 500 x 400 pixels at 96 per inch: 3125 x 2500 dots at 600 dpi, two thirds of the page wide.
    ASSERT_TRUE(WriteRootFile(u"C:\\_qsvl\\large.bmp", Bmp(500, 400, 24, 0x2040C0)));
    const size_t base = ImageRecords(Print(printer, {}, 1)).at(0).size();
    struct Row {
        LONG duplex;
        LONG bothSides;
        std::vector<size_t> copies;  // the stamp's image records on pages 1 and 2
    };
    const Row rows[] = {
        {0, 0, {9, 9}},
        {1, 0, {9, 0}},
        {1, 1, {9, 9}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE("duplex " + std::to_string(r.duplex) + " both sides " + std::to_string(r.bothSides));
        StoredStamp stamp{u"", kStampCentre | kStampTiled, 0, 0, 0};
        stamp.kind = kStampKindImage;
        stamp.file = u"C:\\_qsvl\\large.bmp";
        stamp.duplex = r.duplex;
        stamp.bothSides = r.bothSides;
        const std::string text = Print(printer, StoreAndChoose(printer, stamp, true), 2);
        const auto pages = ImageRecords(text);
        ASSERT_EQ(pages.size(), 2u) << text;
        std::vector<size_t> copies;
        for (const auto& p : pages) copies.push_back(p.size() - base);
        ASSERT_EQ(copies, r.copies) << text;

        const long width = BeginPageWidth(text);
        std::smatch m;
        ASSERT_TRUE(std::regex_search(text, m, std::regex(" begin-page width=[0-9]+ length=([0-9]+)")));
        const long length = std::stol(m[1]);
        const std::string before = text.substr(0, text.find(pages[0][base]));
        EXPECT_NE(before.rfind(" 0x10 rect kind=5 rect=(0,0," + std::to_string(width) + "," + std::to_string(length) + ")"),
                  std::string::npos)
            << "the clip of the printable area comes before the copies";
        // A pixel is 6.25 dots: a cut copy runs past an edge by less than 7.
        size_t whole = 0;
        RECTL reach{static_cast<LONG>(width), static_cast<LONG>(length), 0, 0};
        for (size_t i = base; i < pages[0].size(); ++i) {
            const std::string& image = pages[0][i];
            const long x = Field(image, "dstX"), y = Field(image, "dstY");
            const long w = Field(image, "dstWidth"), h = Field(image, "dstHeight");
            const long pixels = Field(image, "width"), rows = Field(image, "rows");
            EXPECT_GT(x, -7) << image;
            EXPECT_GT(y, -7) << image;
            EXPECT_LT(x + w, width + 7) << image;
            EXPECT_LT(y + h, length + 7) << image;
            // Each copy at the whole picture's scale.
            EXPECT_NEAR(w, pixels * 6.25, 1.0) << image;
            EXPECT_NEAR(h, rows * 6.25, 1.0) << image;
            if (pixels == 500 && rows == 400) {
                ++whole;
                EXPECT_NEAR(x + w / 2, width / 2, 1) << "the whole copy stands where it was put: " << image;
                EXPECT_NEAR(y + h / 2, length / 2, 1) << image;
            }
            reach = {std::min<LONG>(reach.left, x), std::min<LONG>(reach.top, y),
                     std::max<LONG>(reach.right, x + w), std::max<LONG>(reach.bottom, y + h)};
        }
        EXPECT_EQ(whole, 1u);
        EXPECT_LE(reach.left, 0);
        EXPECT_LE(reach.top, 0);
        EXPECT_GE(reach.right, width);
        EXPECT_GE(reach.bottom, length);
    }
}

}  // namespace
