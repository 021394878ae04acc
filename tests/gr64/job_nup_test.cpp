// Pages per sheet: the cell each page takes on its sheet in each order the lists offer, and a
// whole job whose pages name their cells and carry their borders.
#include <platform/engine_host.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "job_nup.h"
#include "print_job_fixture.h"
#include "root_files.h"
#include "qsvl/settings.h"
#include "table_ids.h"

namespace {

using print_job_test::kJobFile;
using print_job_test::PrintJobTest;

constexpr LONG kWidth = 4900;  // a Letter page's printable area at 600 dpi
constexpr LONG kLength = 6400;

struct Cell {
    LONG col;
    LONG row;
};

// The place of each page on the sheet, as (column, row), for every kind of order: the
// models' codes (portrait and landscape lists) and what a person sees in the list's picture.
TEST(NupCells, EachOrderPutsThePagesWhereItsPictureShows) {
    struct Row {
        LONG type;
        LONG width, length;  // the sheet's printable area
        LONG columns, rows;
        std::vector<Cell> cells;  // page 0, 1, ... of the sheet
    };
    const Row rows[] = {
        // Two pages halve the longer side: one above the other, or side by side.
        {1, kWidth, kLength, 1, 2, {{0, 0}, {0, 1}}},
        {2, kWidth, kLength, 1, 2, {{0, 1}, {0, 0}}},
        {3, kLength, kWidth, 2, 1, {{0, 0}, {1, 0}}},
        {2, kLength, kWidth, 2, 1, {{1, 0}, {0, 0}}},
        // Four: across, right to left, down, down from the right.
        {33, kWidth, kLength, 2, 2, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}},
        {37, kWidth, kLength, 2, 2, {{1, 0}, {0, 0}, {1, 1}, {0, 1}}},
        {34, kWidth, kLength, 2, 2, {{0, 0}, {0, 1}, {1, 0}, {1, 1}}},
        {38, kWidth, kLength, 2, 2, {{1, 0}, {1, 1}, {0, 0}, {0, 1}}},
        // Nine and sixteen: the first pages of the grid and one further in.
        {65, kWidth, kLength, 3, 3, {{0, 0}, {1, 0}, {2, 0}, {0, 1}}},
        {66, kWidth, kLength, 3, 3, {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}}},
        {69, kWidth, kLength, 3, 3, {{2, 0}, {1, 0}, {0, 0}, {2, 1}}},
        {102, kWidth, kLength, 4, 4, {{3, 0}, {3, 1}, {3, 2}, {3, 3}, {2, 0}, {2, 1}}},
        {98, kLength, kWidth, 4, 4, {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 0}}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE("type " + std::to_string(r.type) + " on " + std::to_string(r.width) + " x " +
                     std::to_string(r.length));
        GrNupLayout layout;
        ASSERT_TRUE(GrNupLayoutOfType(r.type, r.width, r.length, &layout));
        EXPECT_EQ(layout.columns, r.columns);
        EXPECT_EQ(layout.rows, r.rows);
        EXPECT_EQ(layout.pages, r.columns * r.rows);
        for (size_t i = 0; i < r.cells.size(); ++i) {
            const RECTL c = GrNupCell(layout, static_cast<LONG>(i), r.width, r.length);
            const Cell want = r.cells[i];
            EXPECT_EQ(c.left, r.width * want.col / r.columns) << "page " << i;
            EXPECT_EQ(c.top, r.length * want.row / r.rows) << "page " << i;
            EXPECT_EQ(c.right, r.width * (want.col + 1) / r.columns) << "page " << i;
            EXPECT_EQ(c.bottom, r.length * (want.row + 1) / r.rows) << "page " << i;
        }
        // The next sheet starts again at the first cell.
        const RECTL first = GrNupCell(layout, 0, r.width, r.length);
        const RECTL again = GrNupCell(layout, layout.pages, r.width, r.length);
        EXPECT_TRUE(first.left == again.left && first.top == again.top && first.right == again.right &&
                    first.bottom == again.bottom);
    }
}

// Every layout's cells tile the sheet: no two overlap and together they cover it, also on an
// area that does not divide evenly.
TEST(NupCells, TheCellsOfASheetTileItWithoutGapsOrOverlaps) {
    for (LONG type : {1L, 2L, 3L, 33L, 34L, 37L, 38L, 65L, 66L, 69L, 70L, 97L, 98L, 101L, 102L}) {
        for (const auto& [w, l] : {std::pair<LONG, LONG>{kWidth, kLength}, {4961, 7016}, {7016, 4961}}) {
            SCOPED_TRACE("type " + std::to_string(type) + " on " + std::to_string(w) + " x " + std::to_string(l));
            GrNupLayout layout;
            ASSERT_TRUE(GrNupLayoutOfType(type, w, l, &layout));
            long long area = 0;
            std::vector<RECTL> cells;
            for (LONG i = 0; i < layout.pages; ++i) {
                const RECTL c = GrNupCell(layout, i, w, l);
                ASSERT_TRUE(c.left >= 0 && c.top >= 0 && c.right <= w && c.bottom <= l && c.left < c.right &&
                            c.top < c.bottom);
                for (const RECTL& o : cells)
                    EXPECT_FALSE(c.left < o.right && o.left < c.right && c.top < o.bottom && o.top < c.bottom)
                        << "page " << i << " overlaps another";
                area += static_cast<long long>(c.right - c.left) * (c.bottom - c.top);
                cells.push_back(c);
            }
            EXPECT_EQ(area, static_cast<long long>(w) * l);
        }
    }
}

// Off, a poster and codes no list offers put no pages together.
TEST(NupCells, PostersAndUnknownTypesHaveNoLayout) {
    GrNupLayout layout;
    for (LONG type : {0L, 4L, 35L, 32769L, 32770L, 32771L, -1L})
        EXPECT_FALSE(GrNupLayoutOfType(type, kWidth, kLength, &layout)) << type;
}

class NupJobTest : public PrintJobTest {
protected:
    // The records of each page, page by page (from its begin-page record on).
    static std::vector<std::string> Pages(const std::string& text) {
        std::vector<std::string> pages;
        std::istringstream lines(text);
        std::string line;
        while (std::getline(lines, line)) {
            if (line.find(" 0x60 begin-page ") != std::string::npos) pages.emplace_back();
            if (!pages.empty()) pages.back() += line + "\n";
        }
        return pages;
    }
};

// Four pages to a sheet, in two orders, with and without borders: each page names its place
// and cell right after its begin record (the fifth starts the next sheet), and a bordered page
// ends with a closed stroked frame round its printable area. Off, no page is placed.
TEST_F(NupJobTest, EachPageNamesItsCellInTheChosenOrderAndCarriesItsBorder) {
    const std::u16string printer = Printer("QSVLC4525.PPD");
    struct Row {
        LONG type;
        LONG line;
        std::vector<Cell> cells;
    };
    const Row rows[] = {
        {33, 1, {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0, 0}}},
        {34, 0, {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {0, 0}}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE("type " + std::to_string(r.type) + " borders " + std::to_string(r.line));
        const std::string text = Print(printer,
                                       DevmodeWith(printer, {{Item::zdmFuncSelectNup, 1},
                                                             {Item::zdmNUPPOSTKind, 2},
                                                             {Item::zdmNUPType, static_cast<ULONG_PTR>(r.type)},
                                                             {Item::zdmNUPLine, static_cast<ULONG_PTR>(r.line)}}),
                                       5);
        const std::vector<std::string> pages = Pages(text);
        ASSERT_EQ(pages.size(), 5u) << text;
        std::smatch size;
        ASSERT_TRUE(std::regex_search(pages[0], size, std::regex("begin-page width=([0-9]+) length=([0-9]+)")));
        const long w = std::stol(size[1]), l = std::stol(size[2]);
        for (size_t i = 0; i < pages.size(); ++i) {
            SCOPED_TRACE("page " + std::to_string(i + 1));
            std::smatch m;
            ASSERT_TRUE(std::regex_search(pages[i], m,
                                          std::regex("\n[^\n]*0x62 page-place place=([0-9]+) pages=4 columns=2 rows=2 "
                                                     "cell=\\((-?[0-9]+),(-?[0-9]+),(-?[0-9]+),(-?[0-9]+)\\)")))
                << pages[i];
            // Right after the begin record.
            EXPECT_EQ(pages[i].find('\n') + 1, static_cast<size_t>(m.position(0)) + 1) << pages[i];
            EXPECT_EQ(std::stol(m[1]), static_cast<long>(i % 4));
            EXPECT_EQ(std::stol(m[2]), w * r.cells[i].col / 2);
            EXPECT_EQ(std::stol(m[3]), l * r.cells[i].row / 2);
            EXPECT_EQ(std::stol(m[4]), w * (r.cells[i].col + 1) / 2);
            EXPECT_EQ(std::stol(m[5]), l * (r.cells[i].row + 1) / 2);
            // The border: the page's last path, closed and stroked, over the whole area.
            const size_t frame = pages[i].rfind(" 0x12 path-lines mode=0x08 bounds=(0,0," + std::to_string(w) + "," +
                                                std::to_string(l) + ")");
            EXPECT_EQ(frame != std::string::npos, r.line != 0) << pages[i];
        }
    }
    const std::string off = Print(printer, DevmodeWith(printer, Item::zdmFuncSelectNup, 0), 2);
    EXPECT_EQ(off.find("page-place"), std::string::npos) << off;
}

}  // namespace
