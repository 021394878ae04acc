// The job's text stamp: where it stands on the page, which pages carry it, how wide its font
// makes it, and a whole job through the engine whose pages carry the stamp the user stored
// and chose, with its frame, circle or outlined letters.
#include <platform/engine_host.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "job_stamp.h"
#include "print_job_fixture.h"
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

// A repeated stamp covers the page with copies that stay on it and do not overlap; a stamp
// larger than the page stands once in its middle.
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

// ---- Whole jobs. ----

struct StoredStamp {
    const char16_t* text;
    LONG position;
    LONG angle;
    LONG colour;      // index of the colour list
    LONG firstPage;   // wdmWmPage
    LONG effect = 0;  // wdmWmEffect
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
            CfgSetItemValue(ctx, Item::zdmWmKind, 1);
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
            Raw(ctx, Item::wdmWmStartPage, 1);
            Raw(ctx, Item::wdmWmEndPage, 9999);
            EXPECT_TRUE(StoSaveStamp(ctx, 0));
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

    // Prints pages of a job and answers its decoded text.
    std::string Print(const std::u16string& printer, std::vector<BYTE> devmode, int pages) {
        PlatPrintJob job;
        job.printerName = printer;
        job.devmode = std::move(devmode);
        job.pages = pages;
        PlatPrintResult result;
        EXPECT_TRUE(PlatRunPrintJob(job, result)) << result.failedCall << " " << result.lastError;
        const auto bytes = ReadRootFile(kJobFile);
        std::string text;
        if (bytes.has_value()) BlockTypes(*bytes, &text);
        DeleteFileW(kJobFile);
        return text;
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

}  // namespace
