// The chapter list operations: inserting pages with their checks, deleting the selected
// entry, clearing and comparing lists.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "chapter_rows.h"
#include "settings/page_table.h"
#include "store/chapters.h"
#include "store_fixture.h"

namespace {

using Row = ChapterRow;

// These tests write a chapter list straight into the context, run one list operation and read the
// whole list back to compare it. The number of entries in force is the value of wdmChapterNum, so
// the fill sets it first and the read-back ends where the entry lookup returns null. Settings for
// new entries are held in the context too, and an insert applies them to the pages it is given.
// Each test therefore sets list, new-entry settings and any cover or selection before the call.
class ChaptersTest : public StoreContextTest {
protected:
    // Limits of five entries and three trays let short lists reach the refusals for too many
    // chapters and too many trays.
    void SetUp() override {
        StoreContextTest::SetUp();
        Set(Item::wdmChapterMax, 5);
        Set(Item::wdmChapterTrayMax, 3);
        NewEntries(0, 1, 1);
    }
    // Overwrites the list without the insert checks, so a test can start from any rows. The count
    // goes first because the lookup hands out entries only below it.
    void Fill(const std::vector<Row>& rows) {
        Set(Item::wdmChapterNum, rows.size());
        LONG i = 0;
        for (const Row& r : rows) {
            ChapterEntry* e = StoGetChapterEntry(ctx, i++);
            ASSERT_NE(e, nullptr);
            *e = ChapterEntry{r.page, r.tray, r.kind, r.print, {}};
            // The copy adds no terminator; the entry was just zeroed, and stopping at 15
            // characters leaves the last of the 16 as the ending zero.
            r.range.copy(e->range, 15);
        }
    }
    // Walks up from index 0 until the lookup returns null, so a wrong wdmChapterNum shows up as
    // missing or extra rows.
    std::vector<Row> List() {
        std::vector<Row> out;
        for (LONG i = 0; const ChapterEntry* e = StoGetChapterEntry(ctx, i); ++i)
            out.push_back({e->page, e->tray, e->kind, e->print, RangeText(*e)});
        return out;
    }
    void NewEntries(LONG kind, LONG tray, LONG print) {
        Set(Item::wdmChapterKind, kind);
        // Going through LONG_PTR extends the sign, so a negative tray would stay negative at
        // pointer width.
        CfgSetItemValue(ctx, Item::wdmChapterTray, static_cast<ULONG_PTR>(static_cast<LONG_PTR>(tray)));
        Set(Item::wdmChapterPrint, print);
    }
    LONG Insert(std::vector<LONG> pages, std::vector<std::u16string> ranges = {}, ChapterRefusal* why = nullptr) {
        // The page array carries no length; a zero page ends it. The vector is a by-value copy, so
        // the caller's list is not changed.
        pages.push_back(0);
        std::vector<std::array<WCHAR, kChapterRangeChars>> texts(ranges.size());
        for (size_t i = 0; i < ranges.size(); ++i) {
            // Each text gets its own fixed-width row, zero-filled so that it ends properly. Row i
            // belongs to page i.
            texts[i].fill(0);
            ranges[i].copy(texts[i].data(), kChapterRangeChars - 1);
        }
        using RangeText = const WCHAR(*)[kChapterRangeChars];
        // Without ranges a null pointer is passed, not an empty table.
        return StoInsertChapterPages(ctx, pages.data(),
                                     ranges.empty() ? nullptr : reinterpret_cast<RangeText>(texts.data()), why);
    }
};

TEST_F(ChaptersTest, PagesMergeInOrderAndARepeatedPageTakesTheNewSettings) {
    Fill({{3, 1, 0, 1, u""}, {8, 1, 1, 0, u""}});
    EXPECT_EQ(Insert({5}), 0);
    EXPECT_EQ(List(), (std::vector<Row>{{3, 1, 0, 1, u""}, {5, 1, 0, 1, u""}, {8, 1, 1, 0, u""}}));
    EXPECT_EQ(Value(Item::wdmChapterNum), 3u);
    // Tray 2 is needed here: pages 3 and 5 already use tray 1 with print mode 1, and mode 2 on
    // that tray would be a print conflict.
    NewEntries(0, 2, 2);
    EXPECT_EQ(Insert({8}), 0);
    EXPECT_EQ(List(), (std::vector<Row>{{3, 1, 0, 1, u""}, {5, 1, 0, 1, u""}, {8, 2, 0, 2, u""}}));
    // Several pages at once, out of the list's pages, one of them twice.
    NewEntries(2, 3, 1);
    // The doubled 9 must become one entry: three entries plus pages 1 and 9 make exactly the five
    // allowed, while counting 9 twice would make six.
    EXPECT_EQ(Insert({1, 9, 9}), 0);
    EXPECT_EQ(List(), (std::vector<Row>{{1, 0, 2, 0, u""}, {3, 1, 0, 1, u""}, {5, 1, 0, 1, u""}, {8, 2, 0, 2, u""},
                                        {9, 0, 2, 0, u""}}))
        << "kinds other than 0 and 3 carry no tray or print mode";
}

TEST_F(ChaptersTest, RefusalsLeaveTheListAsItWas) {
    struct Case {
        const char* what;
        std::vector<Row> before;
        LONG kind, tray, print;
        std::vector<LONG> pages;
        std::vector<std::u16string> ranges;
        bool cover;
        ChapterRefusal why;
    };
    // Each row breaks one rule. For example, 4-6 shares pages 5 and 6 with 5-9, and 4-8 is refused
    // both around a range 5-6 and around a single chapter starting at 6.
    const std::vector<Case> cases = {
        {"full list", {{1, 1, 1, 0, u""}, {2, 1, 1, 0, u""}, {3, 1, 1, 0, u""}, {4, 1, 1, 0, u""}, {5, 1, 1, 0, u""}},
         1, 1, 0, {6}, {}, false, ChapterRefusal::TooMany},
        {"range overlaps a range", {{5, 1, 3, 1, u"5-9"}}, 3, 1, 1, {4}, {u"4-6"}, false, ChapterRefusal::Overlap},
        {"range encloses a range", {{5, 1, 3, 1, u"5-6"}}, 3, 1, 1, {4}, {u"4-8"}, false, ChapterRefusal::Overlap},
        {"start inside a range", {{5, 1, 3, 1, u"5-9"}}, 3, 1, 1, {7}, {u"7-12"}, false, ChapterRefusal::Overlap},
        {"range covers a chapter start", {{6, 1, 0, 1, u""}}, 3, 1, 1, {4}, {u"4-8"}, false, ChapterRefusal::Overlap},
        {"range text not a number", {{2, 1, 0, 1, u""}}, 3, 1, 1, {4}, {u"4-x"}, false, ChapterRefusal::BadPage},
        {"range ends before it starts", {{2, 1, 0, 1, u""}}, 3, 1, 1, {9}, {u"9-4"}, false, ChapterRefusal::BadPage},
        {"range from page 1 under a cover", {{4, 1, 0, 1, u""}}, 3, 1, 1, {1}, {u"1-2"}, true, ChapterRefusal::CoverStart},
        // Stored trays 2, 3, 5 and 6 are four different trays.
        {"a fourth tray", {{2, 2, 0, 1, u""}, {3, 3, 0, 1, u""}, {4, 5, 0, 1, u""}}, 0, 6, 1, {6}, {}, false, ChapterRefusal::TooManyTrays},
        {"print modes 1 and 2 on one tray", {{2, 1, 0, 1, u""}}, 0, 1, 2, {6}, {}, false, ChapterRefusal::PrintConflict},
    };
    for (const Case& c : cases) {
        Fill(c.before);
        NewEntries(c.kind, c.tray, c.print);
        Set(Item::zdmFuncSelectCover, c.cover ? 1 : 0);
        Set(Item::zdmCoverType, 2);
        // 99 is a value no count could give here, so finding it afterwards proves the tray count
        // was not rewritten.
        Set(Item::wdmChapterTrayNum, 99);
        ChapterRefusal why = ChapterRefusal::None;
        EXPECT_EQ(Insert(c.pages, c.ranges, &why), 1) << c.what;
        EXPECT_EQ(why, c.why) << c.what;
        EXPECT_EQ(List(), c.before) << c.what;
        EXPECT_EQ(Value(Item::wdmChapterNum), c.before.size()) << c.what;
        EXPECT_EQ(Value(Item::wdmChapterTrayNum), 99u) << c.what << ": a refused list counts no trays";
    }
}

TEST_F(ChaptersTest, RangesThatDoNotMeetAreTakenWithTheirTexts) {
    Fill({{5, 1, 3, 1, u"5-9"}});
    NewEntries(3, 2, 1);
    // 10-12 begins on the page right after 5-9, so the two touch without sharing a page. A text
    // with a single number, "20", is also a valid range.
    EXPECT_EQ(Insert({10, 20}, {u"10-12", u"20"}), 0);
    EXPECT_EQ(List(), (std::vector<Row>{{5, 1, 3, 1, u"5-9"}, {10, 2, 3, 1, u"10-12"}, {20, 2, 3, 1, u"20"}}));
    // A cover of type 1 lets a range start at page 1.
    Set(Item::zdmFuncSelectCover, 1);
    Set(Item::zdmCoverType, 1);
    EXPECT_EQ(Insert({1}, {u"1-3"}), 0);
    EXPECT_EQ(List().front(), (Row{1, 2, 3, 1, u"1-3"}));
}

TEST_F(ChaptersTest, ChapterStartTraysAreCountedIntoTheirSettings) {
    // Stored trays 5 and 7 are trays 2 and 25; a kind-1 entry's tray does not count.
    Fill({{2, 5, 0, 1, u""}, {3, 6, 1, 0, u""}});
    NewEntries(0, 7, 1);
    EXPECT_EQ(Insert({5, 9}), 0);
    NewEntries(0, 5, 1);
    // Tray 5 is already in use at page 2, so this entry adds no third tray; it also fills the list
    // to its limit of five.
    EXPECT_EQ(Insert({12}), 0);
    EXPECT_EQ(StoMapChapterTray(ctx, 5), 2u);
    EXPECT_EQ(StoMapChapterTray(ctx, 7), 25u);
    EXPECT_EQ(Value(Item::wdmChapterTrayNum), 2u);
    // The slots keep the stored tray numbers 5 and 7, not the mapped 2 and 25. An unused slot
    // reads 0.
    EXPECT_EQ(static_cast<SHORT>(Value(Item::wdmChapterUseTray1)), 5);
    EXPECT_EQ(static_cast<SHORT>(Value(Item::wdmChapterUseTray2)), 7);
    EXPECT_EQ(static_cast<SHORT>(Value(Item::wdmChapterUseTray3)), 0);
}

TEST_F(ChaptersTest, DeleteRemovesTheSelectedEntry) {
    Fill({{2, 1, 0, 1, u""}, {4, 1, 0, 1, u""}, {6, 1, 0, 1, u""}});
    ctx->work->chapterSelection = 1;
    EXPECT_EQ(StoDeleteChapterEntry(ctx), 0);
    EXPECT_EQ(List(), (std::vector<Row>{{2, 1, 0, 1, u""}, {6, 1, 0, 1, u""}}));
    // The saved count is the one from before the delete: 3, although two entries remain.
    EXPECT_EQ(ctx->work->savedChapterCount, 3);
    // A selection outside the list removes nothing.
    for (LONG s : {-1, 2, 7}) {
        ctx->work->chapterSelection = s;
        EXPECT_EQ(StoDeleteChapterEntry(ctx), 1) << s;
        EXPECT_EQ(List().size(), 2u) << s;
    }
    // Without the chapter dialog's choice list the delete is refused.
    PageEntry* page = CfgFindPage(ctx, Page::QXD_IDD_DIALOG_CHAPTER);
    ASSERT_NE(page, nullptr);
    const SHORT kept = page->controlCount;
    // With no controls on the page the choice list cannot be found. The selection is valid, so the
    // missing control alone causes the refusal, and the count must be put back for the delete
    // further down.
    page->controlCount = 0;
    ctx->work->chapterSelection = 0;
    EXPECT_EQ(StoDeleteChapterEntry(ctx), 1);
    page->controlCount = kept;
    EXPECT_EQ(List().size(), 2u);
    // The last entry of a full list.
    Fill({{1, 1, 1, 0, u""}, {2, 1, 1, 0, u""}, {3, 1, 1, 0, u""}, {4, 1, 1, 0, u""}, {5, 1, 1, 0, u""}});
    ctx->work->chapterSelection = 4;
    // Index 4 is the last slot of the full list, so no entry follows it to move down.
    EXPECT_EQ(StoDeleteChapterEntry(ctx), 0);
    EXPECT_EQ(Value(Item::wdmChapterNum), 4u);
    EXPECT_EQ(List().back().page, 4);
}

TEST_F(ChaptersTest, ClearEmptiesAndCompareIgnoresRangeTexts) {
    Fill({{2, 1, 3, 1, u"2-3"}, {7, 2, 0, 2, u""}});
    std::vector<ChapterEntry> a(6), b(6);
    // Copies both entries from the address of the first, which relies on the list being one
    // contiguous array. The other four entries of each buffer stay zero.
    std::memcpy(a.data(), StoGetChapterEntry(ctx, 0), 2 * sizeof(ChapterEntry));
    b = a;
    EXPECT_EQ(StoChapterEntriesDiffer(ctx, a.data(), b.data()), 0);
    b[0].range[2] = u'9';
    EXPECT_EQ(StoChapterEntriesDiffer(ctx, a.data(), b.data()), 0) << "range texts are not compared";
    struct Field {
        const char* name;
        void (*change)(ChapterEntry&);
    };
    for (const Field& f : {Field{"page", [](ChapterEntry& e) { e.page = 9; }},
                           Field{"tray", [](ChapterEntry& e) { e.tray = 9; }},
                           Field{"kind", [](ChapterEntry& e) { e.kind = 9; }},
                           Field{"print", [](ChapterEntry& e) { e.print = 9; }}}) {
        // Starting again from equal lists makes the changed field the only difference. It is
        // changed in entry 1, the last one counted, so the comparison must reach the end.
        b = a;
        f.change(b[1]);
        EXPECT_EQ(StoChapterEntriesDiffer(ctx, a.data(), b.data()), 1) << f.name;
    }
    b = a;
    b[2].page = 5;  // beyond wdmChapterNum
    EXPECT_EQ(StoChapterEntriesDiffer(ctx, a.data(), b.data()), 0);
    // A missing list counts as different.
    EXPECT_EQ(StoChapterEntriesDiffer(ctx, nullptr, b.data()), 1);
    // A count above the list's size compares no further than wdmChapterMax entries.
    Set(Item::wdmChapterNum, 400);
    // Undoes the change to entry 2, which a count of 400 would now bring into the comparison. The
    // buffers hold six entries, so the cap of five also keeps the reads inside them.
    b = a;
    EXPECT_EQ(StoChapterEntriesDiffer(ctx, a.data(), b.data()), 0);
    Set(Item::wdmChapterNum, 2);

    EXPECT_EQ(StoClearChapterEntries(ctx), 0);
    EXPECT_EQ(Value(Item::wdmChapterNum), 0u);
    EXPECT_EQ(ctx->work->savedChapterCount, 2);
    // Raising the count again makes the old slots reachable, which shows that clearing wiped the
    // entries and did not just set the count to 0.
    Set(Item::wdmChapterNum, 2);
    EXPECT_EQ(StoGetChapterEntry(ctx, 0)->page, 0);
    EXPECT_EQ(StoGetChapterEntry(ctx, 1)->range[0], 0);
}

TEST_F(ChaptersTest, KeysReadAndWriteOneValueOfAnEntry) {
    // Indexes start at 0 but key names at 1: index 2 is stored under wdmChapterTray3. The value -3
    // checks that the sign survives the text form.
    ASSERT_TRUE(StoWriteChapterInt(ctx, 2, kChapterKeyTray, -3, nullptr));
    EXPECT_EQ(IniKey(u"wdmChapterTray3"), u"-3");
    EXPECT_EQ(StoReadChapterInt(ctx, 2, kChapterKeyTray, nullptr), -3);
    // No key was written for this entry, and a missing number reads as 0.
    EXPECT_EQ(StoReadChapterInt(ctx, 5, kChapterKeyPage, nullptr), 0);
    ASSERT_TRUE(StoWriteChapterText(ctx, 0, kChapterKeyRange, u"12-14", nullptr));
    // One place more than the range holds, because a text of the full 16 characters still needs
    // its terminator.
    WCHAR text[kChapterRangeChars + 1];
    EXPECT_EQ(StoReadChapterText(ctx, 0, kChapterKeyRange, nullptr, text), 5);
    EXPECT_EQ(std::u16string(text), u"12-14");
    // A longer text in the file is cut to the range's 16 characters.
    SetIniKey(u"wdmChapterPageRange1", u"1234567890-1234567890");
    EXPECT_EQ(StoReadChapterText(ctx, 0, kChapterKeyRange, nullptr, text), 16);
    EXPECT_EQ(std::u16string(text).size(), 16u);
}

}  // namespace
