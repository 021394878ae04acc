// Covers, slip sheets and chapters: the page text parser and sort as tables of cases, and the
// chapter dialog driven as a person would (typing pages, the add and delete actions, answers to
// the confirmations, OK and Cancel), the tray combos' marks and the list's drawing.
#include <platform/gdi.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "entry/ui_messages.h"
#include "chapter_rows.h"
#include "module_fixture.h"
#include "root_files.h"
#include "controls/picture_kinds.h"
#include "modules/chapter_pages.h"
#include "modules/cover_module.h"
#include "settings/history.h"
#include "settings/hook_dispatch.h"
#include "settings/status_bytes.h"
#include "sheet/dialog_launcher.h"
#include "sheet/frame_accessors.h"
#include "sheet/item_hooks.h"
#include "sheet/page_refresh.h"
#include "store/chapters.h"

namespace {

using Row = ChapterRow;

// ---- The page text ------------------------------------------------------------------------

struct Parsed {
    // UiParsePageValues gives the number of values, or -1 when it refuses the text. In that case
    // the error field holds the id of the message to show, and both vectors stay empty.
    LONG count = 0;
    DWORD error = 0;
    std::vector<LONG> values;
    std::vector<std::u16string> texts;
};

// Runs the parser on buffers of full size and copies out the part it reports as used. The limit of
// 100 is large enough for the tests that are not about the number of pages.
Parsed ParseText(const std::u16string& text, LONG kind, LONG max = 100) {
    // The slots start at -1, a value that is no page and no end mark, so a slot the parser never
    // wrote cannot pass for a 0 in the check below.
    std::vector<LONG> values(kUiPageValueSlots, -1);
    std::vector<UiRangeText> ranges(kUiPageValueSlots);
    Parsed out;
    out.count = UiParsePageValues(text.c_str(), kind, max, values.data(), ranges.data(), &out.error);
    for (LONG i = 0; i < out.count; ++i) {
        out.values.push_back(values[i]);
        out.texts.emplace_back(ranges[i]);
    }
    // A refused text has count -1, which is no valid offset into the values, so the tail is
    // examined only after a successful parse.
    if (out.count >= 0) {
        EXPECT_TRUE(std::all_of(values.begin() + out.count, values.end(), [](LONG v) { return v == 0; }))
            << "the values end at their first 0";
    }
    return out;
}

// These cases fix three rules of the result: ranges come before single pages, a reversed range is
// turned round, and a page already read is dropped. So "1,4-6,9" gives 4, 5, 6, 1, 9, and
// "4-6,5-8" gives 4 to 8 with 5 and 6 once.
TEST(CoversPageTextTest, ValuesOfTheTextInTheOrderRead) {
    struct Case {
        std::u16string text;
        LONG kind;
        std::vector<LONG> values;
        std::vector<std::u16string> texts;  // checked for the range kind only
    };
    // For the range kind a range yields one value, its first page, and its text in ascending form:
    // "9-7" becomes value 7 with text "7-9". A range of one page shrinks to that page, so "4-4"
    // has the text "4". A single comma at the end and leading zeros are accepted.
    const std::vector<Case> cases = {
        {u"", 0, {}, {}},
        {u"3", 0, {3}, {}},
        {u"5-3", 0, {3, 4, 5}, {}},
        {u"1-3,2", 0, {1, 2, 3}, {}},
        {u"7,2,7", 0, {7, 2}, {}},
        {u"1,4-6,9", 0, {4, 5, 6, 1, 9}, {}},
        {u"4-6,5-8", 0, {4, 5, 6, 7, 8}, {}},
        {u"1,", 0, {1}, {}},
        {u"007", 0, {7}, {}},
        {u"2-4", 3, {2}, {u"2-4"}},
        {u"4-4", 3, {4}, {u"4"}},
        {u"9-7,3,12-20", 3, {7, 12, 3}, {u"7-9", u"12-20", u"3"}},
        {u"30000", 0, {30000}, {}},
    };
    for (const Case& c : cases) {
        const Parsed p = ParseText(c.text, c.kind);
        EXPECT_EQ(p.error, 0u) << U8(c.text);
        EXPECT_EQ(p.values, c.values) << U8(c.text);
        // The table leaves the texts empty for kind 0, so they can be compared only where the kind
        // is the range kind.
        if (c.kind == kUiChapterKindRange) EXPECT_EQ(p.texts, c.texts) << U8(c.text);
    }
}

// The refusals fall into two groups: texts whose form or page numbers are wrong (pages run from 1
// to 30000), and well-formed texts that give more entries than the caller's limit or the value
// array can take.
TEST(CoversPageTextTest, MalformedTextsAndTooManyPagesAreRefused) {
    struct Case {
        std::u16string text;
        LONG kind;
        LONG max;
        DWORD error;
    };
    // The limit counts entries, not pages. "1-6" of kind 0 is six entries against 5, while
    // "1-2,4-5,7-8" of the range kind is three against 2. 4294967297 is 2 to the power 32 plus 1,
    // so a 32-bit sum that wrapped would read it as the valid page 1.
    const std::vector<Case> cases = {
        {u"1,,2", 0, 100, kUiMsgBadPageText},   {u",1", 0, 100, kUiMsgBadPageText},
        {u"-5", 0, 100, kUiMsgBadPageText},     {u"5-", 0, 100, kUiMsgBadPageText},
        {u"1-2-3", 0, 100, kUiMsgBadPageText},  {u"0", 0, 100, kUiMsgBadPageText},
        {u"30001", 0, 100, kUiMsgBadPageText},  {u"1--2", 0, 100, kUiMsgBadPageText},
        {u"1-,2", 0, 100, kUiMsgBadPageText},   {u"3,-5", 0, 100, kUiMsgBadPageText},
        {u",-5", 0, 100, kUiMsgBadPageText},    {u"0-4", 3, 100, kUiMsgBadPageText},
        {u"2-30001", 0, 100, kUiMsgBadPageText},
        // A number far past the last page stays past it rather than wrapping.
        {u"99999999999999999999", 0, 100, kUiMsgBadPageText},
        {u"4294967297", 0, 100, kUiMsgBadPageText},
        {u"1-6", 0, 5, kUiMsgTooManyPages},     {u"1-2,4-5,7-8", 3, 2, kUiMsgTooManyPages},
        // The list may allow more entries than the value array holds: the array's bound holds.
        {u"1-30000", 0, 5000, kUiMsgTooManyPages}, {u"1-30000", 0, 511, kUiMsgTooManyPages},
    };
    for (const Case& c : cases) {
        const Parsed p = ParseText(c.text, c.kind, c.max);
        EXPECT_EQ(p.count, -1) << U8(c.text);
        EXPECT_EQ(p.error, c.error) << U8(c.text);
    }
    // Exactly as many pages as the array holds pass.
    const Parsed full = ParseText(u"1-511", 0, 5000);
    // One slot is kept back for the 0 that ends the values, so the most that fits is one less than
    // the number of slots: 511 pages.
    EXPECT_EQ(full.count, kUiPageValueSlots - 1);
    // Single pages past the array's bound are refused too.
    std::u16string many;
    // Builds "1,2,3" and so on up to two more pages than there are slots. With a limit of 5000
    // only the array's bound can refuse it, this time on the path for single pages instead of
    // ranges.
    for (int i = 1; i <= kUiPageValueSlots + 2; ++i) many += (i > 1 ? u"," : u"") + U16(std::to_string(i));
    EXPECT_EQ(ParseText(many, 0, 5000).error, kUiMsgTooManyPages);
}

// The result is the index of the first character that is not accepted, or -1 when there is none:
// in "1-2." the full stop is at index 3. Only the ASCII digits count, so the Arabic-Indic digit
// one is refused at index 0. Misplaced commas and dashes are left to the parser.
TEST(CoversPageTextTest, OnlyDigitsCommasAndDashesAreAccepted) {
    const std::vector<std::pair<std::u16string, LONG>> cases = {
        {u"", -1}, {u"1,2-3", -1}, {u"1a", 1}, {u" 1", 0}, {u"1;2", 1}, {u"1-2.", 3}, {u"\u0661", 0}};
    for (const auto& [text, at] : cases) EXPECT_EQ(UiFindBadPageChar(text.c_str()), at) << U8(text);
}

// Kind 0 sorts the values and leaves the texts where they are, as the first case shows with its a,
// b, c. For the range kind each text must move with its value: 9, 1, 5 becomes 1, 5, 9 and "9-10"
// goes from the first place to the last.
TEST(CoversPageTextTest, SortKeepsRangeTextsWithTheirValues) {
    struct Case {
        LONG kind;
        std::vector<LONG> values;
        std::vector<std::u16string> texts;
        std::vector<LONG> sorted;
        std::vector<std::u16string> sortedTexts;
    };
    const std::vector<Case> cases = {
        {0, {9, 1, 5}, {u"a", u"b", u"c"}, {1, 5, 9}, {u"a", u"b", u"c"}},
        {3, {9, 1, 5}, {u"9-10", u"1", u"5-7"}, {1, 5, 9}, {u"1", u"5-7", u"9-10"}},
        {3, {4}, {u"4-6"}, {4}, {u"4-6"}},
        {0, {8, 7, 6, 5, 4, 3, 2, 1}, {}, {1, 2, 3, 4, 5, 6, 7, 8}, {}},
    };
    for (const Case& c : cases) {
        // The fill value 77 stands in the slots past the used ones, so the zeros expected there
        // afterwards can only have been written by the sort.
        std::vector<LONG> values(kUiPageValueSlots, 77);
        std::vector<UiRangeText> ranges(kUiPageValueSlots);
        std::memset(ranges.data(), 0, ranges.size() * sizeof(UiRangeText));
        std::copy(c.values.begin(), c.values.end(), values.begin());
        // The copy member of a string writes no end mark. The cleared buffer supplies it, and the
        // limit of one less than the text's size keeps the last character free for it.
        for (size_t i = 0; i < c.texts.size(); ++i) c.texts[i].copy(ranges[i], kChapterRangeChars - 1);
        UiSortPageValuesOfKind(c.kind, values.data(), static_cast<LONG>(c.values.size()), ranges.data());
        EXPECT_TRUE(std::equal(c.sorted.begin(), c.sorted.end(), values.begin()));
        EXPECT_TRUE(std::all_of(values.begin() + static_cast<long>(c.sorted.size()), values.end(),
                                [](LONG v) { return v == 0; }));
        for (size_t i = 0; i < c.sortedTexts.size(); ++i) EXPECT_EQ(std::u16string(ranges[i]), c.sortedTexts[i]);
    }
}

// ---- The chapter dialog ---------------------------------------------------------------------

class CoversChapterTest : public ModuleTest {
protected:
    // The copier with the chapter dialog's entries, which the reference model leaves out.
    std::string ModelText() const override { return ReferenceModelWithChapters(Model()); }
    void SetUp() override {
        ModuleTest::SetUp();
        // The list sizes as the printer's INI section gives them (read again when the pages bind).
        ASSERT_TRUE(WritePrivateProfileStringW(CfgGetPrinterName(ctx_), u"wdmChapterMax", u"5", CfgGetIniPath(ctx_)));
        ASSERT_TRUE(WritePrivateProfileStringW(CfgGetPrinterName(ctx_), u"wdmChapterTrayMax", u"2", CfgGetIniPath(ctx_)));
        // The items get the same sizes as the INI section, so that tests which open no page also
        // run with five entries and two trays. A test that opens a page has to live with the INI
        // sizes, since binding reads them again.
        Store(Item::wdmChapterMax, 5);
        Store(Item::wdmChapterTrayMax, 2);
        Store(Item::wdmChapterNum, 0);
        // The starting settings for new rows: kind 0, tray value 2, print value 1. Rows expected
        // by the tests repeat these numbers.
        NewEntries(0, 2, 1);
    }
    // The cast goes through LONG_PTR so that a negative value keeps its sign in 64 bits: -1 is
    // stored with all bits set, and Stored narrows it to -1 again.
    void Store(WORD id, LONG value) { CfgSetItemValue(ctx_, id, static_cast<ULONG_PTR>(static_cast<LONG_PTR>(value))); }
    LONG Stored(WORD id) { return static_cast<LONG>(CfgGetItemValue(ctx_, id)); }
    // Sets what the next add action will give its rows. Rows already in the list are not touched.
    void NewEntries(LONG kind, LONG tray, LONG print) {
        Store(Item::wdmChapterKind, kind);
        Store(Item::wdmChapterTray, tray);
        Store(Item::wdmChapterPrint, print);
    }
    // Replaces the stored rows directly, without the dialog's checks. It returns nothing because
    // ASSERT_NE can be used only in a function without a result. A failed assertion ends this
    // helper, not the test that called it.
    void Fill(const std::vector<Row>& rows) {
        // The count is written before the entries are asked for, because the store hands entries
        // out up to that count. Entries relies on the same rule: it reads on until the store
        // returns null.
        Store(Item::wdmChapterNum, static_cast<LONG>(rows.size()));
        LONG i = 0;
        for (const Row& r : rows) {
            ChapterEntry* e = StoGetChapterEntry(ctx_, i++);
            ASSERT_NE(e, nullptr);
            *e = ChapterEntry{r.page, r.tray, r.kind, r.print, {}};
            // The entry has just been set with an empty range, so the copied text is closed by the
            // zeros already there. Copying at most one character less than the size keeps the last
            // zero.
            r.range.copy(e->range, kChapterRangeChars - 1);
        }
    }
    // Reads the list from the store and not from the list box, so a test sees what is really kept
    // even when the box still has five rows.
    std::vector<Row> Entries() {
        std::vector<Row> out;
        for (LONG i = 0; const ChapterEntry* e = StoGetChapterEntry(ctx_, i); ++i)
            out.push_back({e->page, e->tray, e->kind, e->print, RangeText(*e)});
        return out;
    }
    // A helper that returns a value cannot use ASSERT, so a failed open is only noted here. The
    // caller must check for null before it uses the window.
    HWND OpenChapter() {
        HWND dialog = OpenPage(Page::QXD_IDD_DIALOG_CHAPTER);
        EXPECT_NE(dialog, nullptr);
        return dialog;
    }
    static HWND List(HWND dialog) { return GetDlgItem(dialog, Control::QXD_IDC_CHAPTER_CHOICE_CHAPTER); }
    // A person clicks into the page field, empties it and types the pages.
    static void TypePages(HWND dialog, std::u16string_view text) {
        HWND edit = GetDlgItem(dialog, Control::QXD_IDC_CHAPTER_PAGE);
        SetWindowTextW(edit, u"");
        // PlatTypeText is given no window, so the field needs the focus before the typing starts.
        // The old text is emptied first, or the new pages would be mixed with it.
        SetFocus(edit);
        PlatTypeText(text);
    }
    // The change action the dialog's buttons set, through the context's module hooks.
    void Action(WORD code) { CfgDispatchItemHook(ctx_, code); }
    // Loads the expected text by its id through the product's own loader, so the tests compare
    // which message was shown and do not depend on its wording.
    std::u16string Message(UINT id) {
        WCHAR text[kMessageTextChars] = {};
        UiLoadDecoratedString(ctx_, id, text, kMessageTextChars);
        return text;
    }
    // The order of the ids is the order in which the boxes must have appeared, and the number of
    // ids is the number of boxes.
    std::vector<std::u16string> Messages(std::initializer_list<UINT> ids) {
        std::vector<std::u16string> out;
        for (UINT id : ids) out.push_back(Message(id));
        return out;
    }
};

TEST_F(CoversChapterTest, TypedPagesAreAddedInOrderAndTheLastRowIsSelected) {
    HWND dialog = OpenChapter();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(Items(List(dialog)).size(), 5u) << "one row per possible entry";
    TypePages(dialog, u"5-3");
    Action(kUiCodeChapterAdd);
    EXPECT_TRUE(ShownTexts().empty());
    // The typed "5-3" arrives as pages 3, 4 and 5 with the settings made in SetUp. The last of
    // them is row index 2, which the selection must show.
    EXPECT_EQ(Entries(), (std::vector<Row>{{3, 2, 0, 1, u""}, {4, 2, 0, 1, u""}, {5, 2, 0, 1, u""}}));
    EXPECT_EQ(SendMessageW(List(dialog), LB_GETCURSEL, 0, 0), 2);

    // The same page again takes the new settings; a page typed twice is added once.
    NewEntries(0, 3, 2);
    TypePages(dialog, u"1,4,1");
    Action(kUiCodeChapterAdd);
    // Page 4 was in the list and changes from tray 2 and print 1 to tray 3 and print 2, page 1 is
    // new, and pages 3 and 5 keep their settings. That makes four rows of the five allowed and two
    // trays, exactly the number allowed.
    EXPECT_EQ(Entries(), (std::vector<Row>{{1, 3, 0, 2, u""}, {3, 2, 0, 1, u""}, {4, 3, 0, 2, u""}, {5, 2, 0, 1, u""}}));

    // An empty text adds nothing and says nothing.
    TypePages(dialog, u"");
    Action(kUiCodeChapterAdd);
    EXPECT_TRUE(ShownTexts().empty());
    EXPECT_EQ(Stored(Item::wdmChapterNum), 4);
}

TEST_F(CoversChapterTest, RangeEntriesKeepTheirTexts) {
    HWND dialog = OpenChapter();
    ASSERT_NE(dialog, nullptr);
    NewEntries(3, 2, 1);
    // The ranges are typed out of order on purpose: the list must be sorted by first page, 2, 6,
    // 12, with each text still beside its own page. A single page gets a text too, "12", because
    // the kind is the range kind.
    TypePages(dialog, u"6-9,2-4,12");
    Action(kUiCodeChapterAdd);
    EXPECT_TRUE(ShownTexts().empty());
    EXPECT_EQ(Entries(), (std::vector<Row>{{2, 2, 3, 1, u"2-4"}, {6, 2, 3, 1, u"6-9"}, {12, 2, 3, 1, u"12"}}));
}

// Each case is built to break one rule, so the message shown tells which check refused it. A
// refusal must change no row, not even for those pages of the text that would have been
// acceptable.
TEST_F(CoversChapterTest, RefusedTextsShowTheirMessageAndLeaveTheListAsItWas) {
    // The before rows are what the list holds when the text is typed. The kind, tray and print
    // values are the settings of the new rows, and cover says whether the cover function is
    // switched on.
    struct Case {
        std::u16string text;
        std::vector<Row> before;
        LONG kind, tray, print;
        bool cover;
        UINT message;
    };
    const std::vector<Row> some = {{2, 2, 0, 1, u""}, {8, 2, 0, 1, u""}};
    const std::vector<Row> full = {{1, 2, 0, 1, u""}, {2, 2, 0, 1, u""}, {3, 2, 0, 1, u""}, {4, 2, 0, 1, u""},
                                   {5, 2, 0, 1, u""}};
    // An overlap is refused in both directions: the new range 5-9 over the stored page 8, and the
    // new page 3 inside the stored range 2-5. In the cover case the stored page 8 is outside 1-3,
    // so only the start at page 1 can be the reason. In the last case tray 2 is in use with print
    // value 1 and is asked for with 2.
    const std::vector<Case> cases = {
        {u"1a", some, 0, 2, 1, false, kUiMsgBadPageChar},
        {u"1,,2", some, 0, 2, 1, false, kUiMsgBadPageText},
        {u"30001", some, 0, 2, 1, false, kUiMsgBadPageText},
        {u"1-2-3", some, 0, 2, 1, false, kUiMsgBadPageText},
        {u"9", full, 0, 2, 1, false, kUiMsgTooManyPages},
        {u"1-6", some, 0, 2, 1, false, kUiMsgTooManyPages},
        {u"5-9", some, 3, 2, 1, false, kUiMsgPageOverlap},
        {u"1-3", {{8, 2, 0, 1, u""}}, 3, 2, 1, true, kUiMsgCoverStart},
        {u"3", {{2, 2, 3, 1, u"2-5"}}, 0, 2, 1, false, kUiMsgPageOverlap},
        // Stored trays 2, 3 and 5 are three trays; two are allowed.
        {u"4,6", {{2, 2, 0, 1, u""}, {8, 3, 0, 1, u""}}, 0, 5, 1, false, kUiMsgTooManyTrays},
        {u"5", some, 0, 2, 2, false, kUiMsgPrintConflict},
    };
    HWND dialog = OpenChapter();
    ASSERT_NE(dialog, nullptr);
    // The cover type stays the same for the whole table. Only the switch set in the loop decides
    // whether a cover takes part.
    Store(Item::zdmCoverType, 2);
    for (const Case& c : cases) {
        // The rows are laid out anew for each case, so that no case depends on what the one before
        // it left behind.
        Fill(c.before);
        NewEntries(c.kind, c.tray, c.print);
        Store(Item::zdmFuncSelectCover, c.cover ? 1 : 0);
        // The record of shown boxes grows until it is cleared. Without this the comparison would
        // also see the messages of earlier cases.
        PlatClearShownMessageBoxes();
        TypePages(dialog, c.text);
        // Typing leaves the focus in the page field. It is moved away here so that the check below
        // proves the refusal itself brought it back.
        SetFocus(dialog);
        Action(kUiCodeChapterAdd);
        EXPECT_EQ(ShownTexts(), Messages({c.message})) << U8(c.text);
        EXPECT_EQ(Entries(), c.before) << U8(c.text);
        EXPECT_EQ(GetFocus(), GetDlgItem(dialog, Control::QXD_IDC_CHAPTER_PAGE)) << U8(c.text) << ": back to the text";
    }
    // The record was last cleared in the final case, so this is the box of that case. Its owner
    // must be the dialog, so that it stands in front of it, and its title is the printer's name.
    const auto boxes = PlatShownMessageBoxes();
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().owner, dialog);
    EXPECT_EQ(boxes.back().caption, std::u16string(CfgGetPrinterName(ctx_)));
    EXPECT_NE(boxes.back().style & MB_ICONWARNING, 0u);
}

TEST_F(CoversChapterTest, DeleteAsksAndKeepsTheSelectionWhereARowRemains) {
    HWND dialog = OpenChapter();
    ASSERT_NE(dialog, nullptr);
    Fill({{2, 2, 0, 1, u""}, {4, 2, 0, 1, u""}, {6, 2, 0, 1, u""}});
    HWND list = List(dialog);

    // Cancelled: nothing changes.
    SendMessageW(list, LB_SETCURSEL, 1, 0);
    // The action asks inside its own call, so the answer has to be waiting before the action is
    // sent. The same holds for the other scripted answers in this file.
    PlatScriptMessageBoxAnswers({IDCANCEL});
    Action(kUiCodeChapterDelete);
    EXPECT_EQ(ShownTexts(), Messages({kUiMsgConfirmDelete}));
    EXPECT_EQ(PlatShownMessageBoxes().back().style & (MB_TYPEMASK | MB_ICONMASK), UINT{MB_OKCANCEL})
        << "OK and Cancel, no icon";
    EXPECT_EQ(Entries().size(), 3u);

    // A middle row: the next row takes its place under the selection.
    PlatScriptMessageBoxAnswers({IDOK});
    Action(kUiCodeChapterDelete);
    EXPECT_EQ(Entries(), (std::vector<Row>{{2, 2, 0, 1, u""}, {6, 2, 0, 1, u""}}));
    // Page 6 has moved up to index 1, so the selection keeps its index while the row under it
    // changes.
    EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 1);

    // The last row in use: the row before it is selected.
    PlatScriptMessageBoxAnswers({IDOK});
    Action(kUiCodeChapterDelete);
    EXPECT_EQ(Entries(), (std::vector<Row>{{2, 2, 0, 1, u""}}));
    // Deleting page 6 leaves index 1 without an entry, so the selection steps back to page 2 at
    // index 0.
    EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 0);
    // One row remains, yet the saved count is 2: the number of rows there were before this last
    // delete.
    EXPECT_EQ(ctx_->work->savedChapterCount, 2);

    // Delete all, cancelled and then confirmed.
    Fill({{2, 2, 0, 1, u""}, {4, 2, 0, 1, u""}});
    SendMessageW(list, LB_SETCURSEL, 1, 0);
    PlatClearShownMessageBoxes();
    // The answers are used in order: the first delete-all is cancelled and must leave both rows,
    // the second is confirmed and empties the list.
    PlatScriptMessageBoxAnswers({IDCANCEL, IDOK});
    Action(kUiCodeChapterDeleteAll);
    EXPECT_EQ(Entries().size(), 2u);
    Action(kUiCodeChapterDeleteAll);
    EXPECT_EQ(ShownTexts(), Messages({kUiMsgConfirmDeleteAll, kUiMsgConfirmDeleteAll}));
    EXPECT_EQ(PlatShownMessageBoxes().back().style & (MB_TYPEMASK | MB_ICONMASK), UINT{MB_OKCANCEL});
    EXPECT_TRUE(Entries().empty());
    // With no entries left the selection goes to the first row of the box and does not vanish.
    EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 0);
}

TEST_F(CoversChapterTest, ListActionsWithoutTheDialogsWindowNeedNoList) {
    // Adding reads no text and deleting one entry finds no selection; deleting all needs neither.
    Fill({{2, 2, 0, 1, u""}});
    // An OK is ready for each of the two delete codes, so the row that survives the single delete
    // is not kept merely because of a Cancel.
    PlatScriptMessageBoxAnswers({IDOK, IDOK});
    for (WORD code : {kUiCodeChapterAdd, kUiCodeChapterDelete}) {
        // The result 1 says that the code belongs to this module, even when there was nothing to
        // do without a window. An unknown code gives 0, as the last check shows.
        EXPECT_EQ(UiCoverChangeAction(ctx_, code, nullptr), 1);
        EXPECT_EQ(Entries().size(), 1u) << code;
    }
    EXPECT_EQ(UiCoverChangeAction(ctx_, kUiCodeChapterDeleteAll, nullptr), 1);
    EXPECT_TRUE(Entries().empty());
    EXPECT_EQ(UiCoverChangeAction(ctx_, 299, nullptr), 0) << "not a code of this module";
}

// The five codes from 303 to 307 stand in the order of this array: code 303 + k copies the media
// type of media[k] to the others. Changing the order here would pair the codes with the wrong
// source.
TEST_F(CoversChapterTest, MediaTypeCopyGoesToTheOtherFourMediaTypes) {
    const WORD media[] = {Item::zdmCoverMediaType, Item::zdmBackCoverMediaType, Item::zdmMPInputMediaType,
                          Item::zdmChapterMediaType, Item::zdmReverseCoverMediaType};
    for (int k = 0; k < 5; ++k) {
        // Back to 1 in each round. Otherwise the 4 left by the round before would pass the check
        // without any copying.
        for (WORD id : media) Store(id, 1);
        Store(media[k], 4);
        Action(static_cast<WORD>(303 + k));
        for (WORD id : media) EXPECT_EQ(Stored(id), 4) << "code " << 303 + k << " item " << id;
    }
}

TEST_F(CoversChapterTest, DeleteButtonIsDisabledOnAnEmptyRow) {
    Fill({{2, 2, 0, 1, u""}});
    HWND dialog = OpenChapter();
    ASSERT_NE(dialog, nullptr);
    HWND button = GetDlgItem(dialog, Control::QXD_IDC_CHAPTER_BUTTON_DELL);
    ASSERT_TRUE(PlatChooseListItem(List(dialog), 0));
    EXPECT_TRUE(Enabled(button));
    ASSERT_TRUE(PlatChooseListItem(List(dialog), 3));
    EXPECT_FALSE(Enabled(button)) << "row 4 holds no entry";
    // Going back to the filled row shows that the button is enabled again by a selection and does
    // not stay disabled after an empty row.
    ASSERT_TRUE(PlatChooseListItem(List(dialog), 0));
    EXPECT_TRUE(Enabled(button));
}

TEST_F(CoversChapterTest, CancelPutsBackTheListOfTheDialogsStartAndOkCountsTheTrays) {
    Fill({{2, 2, 0, 1, u""}, {4, 2, 0, 1, u""}});
    const std::vector<Row> before = Entries();
    // Builds the steps of one visit to the dialog: type two pages, add them, choose the first row
    // with an OK waiting, delete it, and press the given button. The button id is captured by
    // value because the steps run after this lambda has returned.
    auto addAndClose = [this](int button) {
        return std::vector<std::function<void(HWND)>>{
            [](HWND d) { TypePages(d, u"6,8"); },
            [this](HWND) { Action(kUiCodeChapterAdd); },
            [](HWND d) {
                SendMessageW(List(d), LB_SETCURSEL, 0, 0);
                PlatScriptMessageBoxAnswers({IDOK});
            },
            [this](HWND) { Action(kUiCodeChapterDelete); },
            [button](HWND d) { PlatClickWindow(GetDlgItem(d, button)); },
        };
    };
    NewEntries(0, 3, 1);
    // The steps are queued before the dialog is shown, because they have to run while it is open.
    // The last one presses a button to close it, and the checks follow once UiShowDialog has
    // returned.
    StartSteps(addAndClose(IDCANCEL));
    UiShowDialog(ctx_, 0, Page::QXD_IDD_DIALOG_CHAPTER, nullptr);
    // Inside the dialog the rows went from 2, 4 to 2, 4, 6, 8 and then, after the delete, to 4, 6,
    // 8. Cancel must bring back 2 and 4 with their settings.
    EXPECT_EQ(Entries(), before) << "added and deleted rows are undone together with the count";

    // The tray count is cleared so that the 2 expected below must come from this OK and not from
    // an earlier count.
    Store(Item::wdmChapterTrayNum, 0);
    StartSteps(addAndClose(IDOK));
    UiShowDialog(ctx_, 0, Page::QXD_IDD_DIALOG_CHAPTER, nullptr);
    EXPECT_EQ(Entries(), (std::vector<Row>{{4, 2, 0, 1, u""}, {6, 3, 0, 1, u""}, {8, 3, 0, 1, u""}}));
    // Page 4 still uses tray value 2, and pages 6 and 8 share tray value 3. That makes two trays,
    // listed in the order in which the rows first use them.
    EXPECT_EQ(Stored(Item::wdmChapterTrayNum), 2);
    EXPECT_EQ(Stored(Item::wdmChapterUseTray1), 2);
    EXPECT_EQ(Stored(Item::wdmChapterUseTray2), 3);
}

TEST_F(CoversChapterTest, TrayListCountsEachTrayOnceAndKeepsTheFirstSlotPastEight) {
    // Room for the twelve rows built below. No page is opened in this test, so the 5 of the INI
    // section is not read over it.
    Store(Item::wdmChapterMax, 14);
    // Stored tray values of ten different trays (by their tray numbers).
    std::vector<SHORT> trays;
    std::vector<DWORD> numbers;
    // Different stored values can stand for the same tray, so a value is taken only if its tray
    // number has not been seen yet. The numbers are compared modulo 32, the same reduction that
    // forms a tray's bit in the tray-set test below. The upper bound ends the search, and the
    // assertion after it reports a shortfall.
    for (SHORT stored = 0; stored < 2000 && trays.size() < 10; ++stored) {
        const DWORD n = StoMapChapterTray(ctx_, stored) % 32;
        if (std::find(numbers.begin(), numbers.end(), n) != numbers.end()) continue;
        numbers.push_back(n);
        trays.push_back(stored);
    }
    ASSERT_EQ(trays.size(), 10u) << "the model's tray values name ten trays";
    std::vector<Row> rows;
    for (SHORT i = 0; i < 10; ++i) rows.push_back({static_cast<SHORT>(i + 1), trays[i], 0, 1, u""});
    rows.push_back({20, trays[9], 3, 1, u"20-22"});  // a range's tray is no chapter-start tray
    rows.push_back({30, trays[0], 0, 1, u""});       // a tray used again counts once
    Fill(rows);
    const WORD slots[] = {Item::wdmChapterUseTray1, Item::wdmChapterUseTray2, Item::wdmChapterUseTray3,
                          Item::wdmChapterUseTray4, Item::wdmChapterUseTray5, Item::wdmChapterUseTray6,
                          Item::wdmChapterUseTray7, Item::wdmChapterUseTray8};
    UiRebuildChapterTrayList(ctx_);
    // The count goes on past the eight slots and past the two trays allowed for typing: ten trays
    // are counted, while only the first eight, in row order, have a slot to be stored in.
    EXPECT_EQ(Stored(Item::wdmChapterTrayNum), 10);
    for (int k = 0; k < 8; ++k) EXPECT_EQ(Stored(slots[k]), trays[k]) << "slot " << k + 1 << " keeps its tray";
}

TEST_F(CoversChapterTest, ChapterSwitchWarnsOnceWhenAnEntryFeedsFromTheMainTray) {
    // Two of the three rows use tray value 5. The matching case must still give one message and
    // not one for each row.
    Fill({{2, 3, 0, 1, u""}, {4, 5, 0, 1, u""}, {6, 5, 0, 1, u""}});
    HWND page = OpenPage(Page::QXD_IDD_CVRMARK);
    ASSERT_NE(page, nullptr);
    HWND check = GetDlgItem(page, Control::QXD_IDC_CVRMARK_CHOICE_CHAPTER);
    ASSERT_NE(check, nullptr);
    struct Case {
        LONG source;
        bool warned;
    };
    // Stored main sources: 2 is tray 3 (the entries' tray value 5), 4 the bypass, 7 automatic.
    for (const Case c : {Case{2, true}, Case{4, false}, Case{7, false}}) {
        Store(Item::dmDefaultSource, c.source);
        // The setting and the check mark are both put back to off, so that the click below always
        // switches the function on, which is when the warning is due.
        Store(Item::zdmFuncSelectChapter, 0);
        CheckDlgButton(page, Control::QXD_IDC_CVRMARK_CHOICE_CHAPTER, BST_UNCHECKED);
        PlatClearShownMessageBoxes();
        PlatClickWindow(check);
        EXPECT_EQ(ShownTexts(), c.warned ? Messages({kUiMsgChapterOnMainTray}) : std::vector<std::u16string>{})
            << "main tray " << c.source;
    }
}

TEST_F(CoversChapterTest, RowsAreDrawnInFiveColumnsWithTheSelectionColour) {
    Fill({{3, 2, 0, 1, u""}, {7, 2, 3, 2, u"7-9"}});
    HWND dialog = OpenChapter();
    ASSERT_NE(dialog, nullptr);
    PageEntry* page = Page(Page::QXD_IDD_DIALOG_CHAPTER);
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    // The bitmap is made from the screen's context. A new memory context holds a monochrome
    // bitmap, and one compatible with it could not show the colours compared below.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 320, 20);
    HGDIOBJ old = SelectObject(dc, bitmap);
    // Calls the drawing routine as an owner-draw message would, with the whole bitmap as the row's
    // rectangle, so the pixel positions below are counted from the row's own corner.
    auto draw = [&](UINT row, UINT state) {
        DRAWITEMSTRUCT d{};
        d.CtlType = ODT_LISTBOX;
        d.itemID = row;
        d.itemAction = ODA_DRAWENTIRE;
        d.itemState = state;
        d.hDC = dc;
        d.rcItem = RECT{0, 0, 320, 20};
        UiDrawChapterListItem(ctx_, page, ControlOf(Page::QXD_IDD_DIALOG_CHAPTER, Control::QXD_IDC_CHAPTER_CHOICE_CHAPTER), &d);
    };
    draw(0, ODS_SELECTED);
    // A pixel of empty background in the first column, and the column rules at 24-1, 50-1, 142-1, 246-1.
    EXPECT_EQ(GetPixel(dc, 20, 2), GetSysColor(COLOR_HIGHLIGHT));
    // The second row is drawn over the first on the same bitmap, so the window colour expected at
    // the same pixel also shows that a row repaints its whole background.
    draw(1, 0);
    EXPECT_EQ(GetPixel(dc, 20, 2), GetSysColor(COLOR_WINDOW));
    // Five columns need four rules between them. Each rule is the last pixel of its column, so the
    // column that ends at 24 has its rule at 23.
    for (int x : {23, 49, 141, 245}) EXPECT_NE(GetPixel(dc, x, 2), GetSysColor(COLOR_WINDOW)) << "rule at " << x;
    EXPECT_NE(GetPixel(dc, 300, 19), GetSysColor(COLOR_WINDOW)) << "the bottom line";
    // A bitmap cannot be deleted while it is selected into a context, so the old one goes back
    // first.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
}

// Takes a snapshot with one row, changes the list to two other rows, and goes back to the
// snapshot.
TEST_F(CoversChapterTest, HistorySnapshotAndRestoreCarryTheRows) {
    Fill({{2, 2, 0, 1, u""}});
    CfgPushDevmodeHistory(ctx_);
    Fill({{5, 3, 0, 2, u""}, {6, 3, 0, 2, u""}});
    CfgPopDevmodeHistory(ctx_, TRUE);
    ASSERT_GE(ctx_->work->chapterCapacity, 1);
    EXPECT_EQ(ctx_->work->chapterEntries[0].page, 2);
    // This slot held page 6 just before the restore. The 0 shows that slots beyond the restored
    // rows are cleared and not merely hidden by a smaller count.
    EXPECT_EQ(ctx_->work->chapterEntries[1].page, 0);
}

// The hook answers 1 when it has handled a message and 0 when the message is left to others. It
// must claim the painting of these statics on their own dialogs and nothing else.
TEST_F(CoversChapterTest, TrayStaticsOfEachDialogArePaintedByTheModule) {
    struct Case {
        WORD page;
        std::vector<WORD> statics;
    };
    // The chapter dialog uses the same ids as the cover dialog for its two lines about the normal
    // pages, so an id alone does not tell which dialog a static belongs to.
    const std::vector<Case> cases = {
        {Page::QXD_IDD_DIALOG_COVER,
         {Control::QXD_IDC_COVER_STATIC_TRAY1_COVER, Control::QXD_IDC_COVER_STATIC_TRAY2_COVER,
          Control::QXD_IDC_COVER_STATIC_TRAY1_NORMAL, Control::QXD_IDC_COVER_STATIC_TRAY2_NORMAL}},
        {Page::QXD_IDD_DIALOG_MARK,
         {Control::QXD_IDC_MARK_STATIC_TRAY1_MARK, Control::QXD_IDC_MARK_STATIC_TRAY2_MARK}},
        {Page::QXD_IDD_DIALOG_BACKCOVER,
         {Control::QXD_IDC_BACKCOVER_STATIC_TRAY1_BACKCOVER, Control::QXD_IDC_BACKCOVER_STATIC_TRAY2_BACKCOVER}},
        {Page::QXD_IDD_DIALOG_REVERSECOVER,
         {Control::QXD_IDC_REVERSECOVER_STATIC_TRAY1_REVERSECOVER,
          Control::QXD_IDC_REVERSECOVER_STATIC_TRAY2_REVERSECOVER}},
        {Page::QXD_IDD_DIALOG_CHAPTER,
         {Control::QXD_IDC_CHAPTER_STATIC_TRAY1_COVER, Control::QXD_IDC_CHAPTER_STATIC_TRAY2_COVER,
          Control::QXD_IDC_COVER_STATIC_TRAY1_NORMAL, Control::QXD_IDC_COVER_STATIC_TRAY2_NORMAL}},
    };
    for (const Case& c : cases) {
        HWND window = OpenPage(c.page);
        ASSERT_NE(window, nullptr) << c.page;
        PageEntry* page = Page(c.page);
        for (WORD id : c.statics) {
            ControlEntry* entry = ControlOf(c.page, id);
            ASSERT_NE(entry, nullptr) << c.page << "/" << id;
            UiItemMessage paint{page, entry, WM_PAINT, 0, 0};
            EXPECT_EQ(UiCoverItemHook(ctx_, &paint, nullptr), 1) << c.page << "/" << id;
            UiItemMessage move{page, entry, WM_MOUSEMOVE, 0, 0};
            EXPECT_EQ(UiCoverItemHook(ctx_, &move, nullptr), 0) << c.page << "/" << id;
            // The low word of a command's WPARAM is the id of the control that sent it. With id +
            // 1 it names a neighbour, so the message is not about this static.
            UiItemMessage other{page, entry, WM_COMMAND, static_cast<WPARAM>(id + 1), 0};
            EXPECT_EQ(UiCoverItemHook(ctx_, &other, nullptr), 0) << "a command of another control";
        }
        // A message without a control entry concerns the page as a whole. The hook must give it
        // back without looking into the missing entry.
        UiItemMessage pageLevel{page, nullptr, WM_PAINT, 0, 0};
        EXPECT_EQ(UiCoverItemHook(ctx_, &pageLevel, nullptr), 0);
        DestroyWindow(window);
    }
    // The same static on a page this module does not serve is left to others.
    PageEntry* basic = Page(Page::QXD_IDD_BASIC);
    ASSERT_NE(basic, nullptr);
    // Only the control id is filled in, and it is one the hook paints on the cover dialog. The
    // page is the one thing that differs, so the page must be what decides.
    ControlEntry fake{};
    fake.controlId = Control::QXD_IDC_COVER_STATIC_TRAY1_COVER;
    UiItemMessage elsewhere{basic, &fake, WM_PAINT, 0, 0};
    EXPECT_EQ(UiCoverItemHook(ctx_, &elsewhere, nullptr), 0);
}

// ---- Tray combos -----------------------------------------------------------------------------

class CoversTrayTest : public CoversChapterTest {
protected:
    // The cover dialogs' combos have no node in the reference model: the test gives a combo the
    // source tray's node and setting, as a model with a cover tray choice would.
    void GiveSourceTrays(ControlEntry* entry) {
        entry->node = UiGetNodeByNameKey(ctx_, NameKey::QXD_IDC_PRESET_CHOICE_SOURCETRAY);
        entry->item = CfgFindItem(ctx_, Item::dmDefaultSource);
        ASSERT_NE(entry->node, nullptr);
        ASSERT_NE(entry->item, nullptr);
    }
    // Turns a tray's resource id into the number a setting stores for it, using the coding of the
    // paper source. The default-tray settings in the tests below are written in the same coding.
    LONG StoredOf(DWORD valueId) {
        return static_cast<LONG>(CfgEncodeItemValue(ctx_, CfgFindItem(ctx_, Item::dmDefaultSource), valueId));
    }
};

TEST_F(CoversTrayTest, ReportedDefaultTrayIsMarked) {
    HWND dialog = OpenPage(Page::QXD_IDD_DIALOG_COVER);
    ASSERT_NE(dialog, nullptr);
    ControlEntry* combo = ControlOf(Page::QXD_IDD_DIALOG_COVER, Control::QXD_IDC_COVER_CHOICE_TRAY);
    ASSERT_NE(combo, nullptr);
    GiveSourceTrays(combo);
    const DWORD tray2 = Resource::IDS_SOURCE_TRAY2;
    Store(Item::zdmCoverDefTray, StoredOf(tray2));
    // The marked entry is the tray's name, three spaces and the mark's text. The whole string is
    // searched for, so a change in the spacing fails the test as well.
    const std::u16string marked = String(tray2) + u"   " + String(kUiMarkCoverTray);
    struct Case {
        BYTE bidi;
        bool marked;
    };
    // The marked case comes first on purpose: the combo is filled again for the later ones, so a
    // mark that stayed from the earlier filling would be found. 0x02 is a reported bit that does
    // not belong to the cover tray, and 0x00 reports nothing.
    for (const Case c : {Case{0x01, true}, Case{0x02, false}, Case{0x00, false}}) {
        UiSetBidiFunc(ctx_, c.bidi);
        EXPECT_EQ(UiFillTrayCombo(ctx_, Page(Page::QXD_IDD_DIALOG_COVER), combo, Item::zdmCoverDefTray,
                                  kUiBidiCoverTray, kUiMarkCoverTray),
                  1);
        const auto items = Items(combo->window);
        ASSERT_FALSE(items.empty());
        const bool found = std::find(items.begin(), items.end(), marked) != items.end();
        EXPECT_EQ(found, c.marked) << "bidi " << int(c.bidi);
        // Counts the mark over the whole list, so that a mark on a second tray is noticed even
        // when the right one is found.
        EXPECT_EQ(std::count_if(items.begin(), items.end(),
                                [&](const std::u16string& s) { return s.find(String(kUiMarkCoverTray)) != s.npos; }),
                  c.marked ? 1 : 0);
    }
}

// A tray gets a mark in one of two ways. Either its default setting matches, with the bit for that
// default reported and the tray limit reaching its slot, or the tray's bit is in a tray set. The
// last case has limit 0 and no reported bit, so only the set can give its mark.
TEST_F(CoversTrayTest, ChapterTraysAreMarkedByReportedTrayOrTraySet) {
    const DWORD tray1 = Resource::IDS_SOURCE_TRAY1;
    const DWORD tray3 = Resource::IDS_SOURCE_TRAY3;
    struct Case {
        LONG trayMax;
        BYTE bidi;
        WORD defaultTray;
        DWORD traySet;  // zdmTrayChapterSep2
        DWORD value;
        DWORD mark;
    };
    // A tray set keeps one bit per tray, at the position of the tray's number modulo 32.
    const DWORD bitOfTray3 = 1u << (CfgMapTrayKeyToTray(static_cast<WORD>(tray3)) % 32);
    const std::vector<Case> cases = {
        {1, 0x04, Item::zdmChapterDefTray1, 0, tray1, kUiMarkChapterTray1},
        {1, 0x00, Item::zdmChapterDefTray1, 0, tray1, 0},
        {0, 0x04, Item::zdmChapterDefTray1, 0, tray1, 0},  // no chapter slot: its default is not read
        {2, 0x08, Item::zdmChapterDefTray2, 0, tray1, kUiMarkChapterTray2},
        {3, 0x10, Item::zdmChapterDefTray3, 0, tray1, kUiMarkChapterTray3},
        {0, 0x00, Item::zdmChapterDefTray1, bitOfTray3, tray3, kUiMarkChapterTray2},
    };
    for (const Case& c : cases) {
        // No default may match by chance, so the three are set to -1 before the one under test is
        // written further down.
        for (WORD id : {Item::zdmChapterDefTray1, Item::zdmChapterDefTray2, Item::zdmChapterDefTray3}) Store(id, -1);
        Store(Item::zdmTrayChapterSep1, 0);
        Store(Item::zdmTrayChapterSep2, static_cast<LONG>(c.traySet));
        Store(Item::zdmTrayChapterSep3, 0);
        // No page is opened in this test, so the limit of the INI section does not replace this
        // one.
        Store(Item::wdmChapterTrayMax, c.trayMax);
        Store(c.defaultTray, StoredOf(c.value));
        UiSetBidiFunc(ctx_, c.bidi);
        // The tray is passed in both its forms: as a stored value, like those in the default
        // settings, and as a tray number, like those that select a bit of a tray set.
        EXPECT_EQ(UiChapterTrayMark(ctx_, StoredOf(c.value), CfgMapTrayKeyToTray(static_cast<WORD>(c.value))), c.mark)
            << "tray max " << c.trayMax << " bidi " << int(c.bidi);
    }
}

}  // namespace

// ---- The tray lines of the cover and slip-sheet dialogs ------------------------------------------

namespace {

// The pixels of the first `width` columns of a window's client area.
std::vector<COLORREF> Pixels(HWND w, int width) {
    RECT r{};
    GetClientRect(w, &r);
    HDC dc = GetDC(w);
    std::vector<COLORREF> out;
    for (int y = 0; y < r.bottom; ++y)
        for (int x = 0; x < width && x < r.right; ++x) out.push_back(GetPixel(dc, x, y));
    ReleaseDC(w, dc);
    return out;
}

// The first columns of a tray line as it painted itself, and the same columns with `expected`
// drawn there as the line draws its text (the page's font, vertically centred, on the button
// face): they are equal when the line begins with that text. `after` columns past the text
// are compared too (blank after a text that stands alone).
struct LinePixels {
    std::vector<COLORREF> painted;
    std::vector<COLORREF> drawn;
};
// Takes two pictures of the same window, first as the line paints itself and then as this helper
// draws the expected text. Because both use the same window and font, the comparison does not
// depend on font metrics written down in the test.
LinePixels PaintedAndDrawn(HWND dialog, HWND line, const std::u16string& expected, int after) {
    // Forces a fresh painting, so a setting changed since the last one is taken up, and so that
    // whatever an earlier call of this helper drew on the line is gone.
    InvalidateRect(line, nullptr, TRUE);
    UpdateWindow(line);
    PlatPumpMessages();
    HFONT font = reinterpret_cast<HFONT>(SendMessageW(dialog, WM_GETFONT, 0, 0));
    HDC dc = GetDC(line);
    HGDIOBJ old = font != nullptr ? SelectObject(dc, font) : nullptr;
    // The width of the expected text in the dialog's font decides how many columns are compared.
    // It must be measured with that font selected, or the cut would fall in the wrong place.
    SIZE size{};
    GetTextExtentPoint32W(dc, expected.c_str(), static_cast<int>(expected.size()), &size);
    if (old != nullptr) SelectObject(dc, old);
    ReleaseDC(line, dc);
    LinePixels out;
    // This capture has to come before the drawing below, which covers the line's own pixels.
    out.painted = Pixels(line, size.cx + after);

    RECT r{};
    GetClientRect(line, &r);
    dc = GetDC(line);
    old = font != nullptr ? SelectObject(dc, font) : nullptr;
    FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    SetTextColor(dc, GetSysColor(COLOR_MENUTEXT));
    SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
    ExtTextOutW(dc, 0, (r.bottom - size.cy) / 2, ETO_CLIPPED, &r, expected.c_str(),
                static_cast<UINT>(expected.size()), nullptr);
    if (old != nullptr) SelectObject(dc, old);
    ReleaseDC(line, dc);
    out.drawn = Pixels(line, size.cx + after);
    return out;
}

}  // namespace

// A tray line names the tray that its dialog's tray list (or, for the line of the other pages,
// the paper source) chooses: its first columns read exactly as that tray's name followed by
// the name's separator, drawn in the page's font. A source that names no one tray (automatic
// selection) shows its name alone.
TEST_F(CoversTrayTest, EachTrayLineNamesTheTrayItsDialogChooses) {
    // The setting is the item that chooses the tray, and valueId is the resource id of the tray's
    // name. The flag nameAlone marks a source for which no separator and no paper name follow.
    struct Case {
        const char* what;
        WORD page;
        WORD line;
        WORD setting;
        DWORD valueId;
        bool nameAlone;
    };
    const Case cases[] = {
        {"cover from tray 2", Page::QXD_IDD_DIALOG_COVER, Control::QXD_IDC_COVER_STATIC_TRAY1_COVER,
         Item::zdmCoverInputTray, Resource::IDS_SOURCE_TRAY2, false},
        {"cover from the bypass tray", Page::QXD_IDD_DIALOG_COVER, Control::QXD_IDC_COVER_STATIC_TRAY1_COVER,
         Item::zdmCoverInputTray, Resource::IDS_SOURCE_MULTI, false},
        {"slip sheets from tray 1", Page::QXD_IDD_DIALOG_MARK, Control::QXD_IDC_MARK_STATIC_TRAY1_MARK,
         Item::zdmMPInputTray, Resource::IDS_SOURCE_TRAY1, false},
        {"slip sheets from tray 2", Page::QXD_IDD_DIALOG_MARK, Control::QXD_IDC_MARK_STATIC_TRAY1_MARK,
         Item::zdmMPInputTray, Resource::IDS_SOURCE_TRAY2, false},
        {"other pages from tray 2", Page::QXD_IDD_DIALOG_COVER, Control::QXD_IDC_COVER_STATIC_TRAY1_NORMAL,
         Item::dmDefaultSource, Resource::IDS_SOURCE_TRAY2, false},
        {"other pages by automatic selection", Page::QXD_IDD_DIALOG_MARK,
         Control::QXD_IDC_COVER_STATIC_TRAY1_NORMAL, Item::dmDefaultSource, Resource::IDS_SOURCE_AUTO, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ItemDescriptor* item = CfgFindItem(ctx_, c.setting);
        ASSERT_NE(item, nullptr);
        // The tables hold resource ids, while the setting needs its stored form, so the id is
        // encoded first. This is done before the dialog opens, so the line already finds the
        // choice.
        CfgSetItemValue(ctx_, c.setting, CfgEncodeItemValue(ctx_, item, c.valueId));
        HWND dialog = OpenPage(c.page);
        ASSERT_NE(dialog, nullptr);
        HWND line = GetDlgItem(dialog, c.line);
        ASSERT_NE(line, nullptr);
        ControlEntry* entry = ControlOf(c.page, c.line);
        ASSERT_NE(entry, nullptr);

        WCHAR name[261] = {};
        CfgLoadResourceText(ctx_, c.valueId, name, 261, FALSE);
        WCHAR separator[261] = {};
        CfgLoadResourceText(ctx_, 854, separator, 261, FALSE);
        // An empty name would leave no tray name to compare, and the test could pass without
        // showing anything.
        ASSERT_NE(name[0], 0);
        const std::u16string expected = std::u16string(name) + (c.nameAlone ? u"" : separator);
        // After a name that stands alone, six more columns are compared and must be blank.
        // Otherwise the comparison ends with the separator, because the paper name that follows is
        // not part of this test.
        const LinePixels pixels = PaintedAndDrawn(dialog, line, expected, c.nameAlone ? 6 : 0);
        EXPECT_TRUE(pixels.painted == pixels.drawn)
            << (c.nameAlone ? "the line shows the source's name and nothing after it" : "the line begins with the tray's name");
        DestroyWindow(dialog);
    }
}

// The first tray line of each dialog (and the line of the other pages) shows the tray's whole
// paper name, never one cut short with an ellipsis: the paper the tray holds by default and
// the one with the widest name the device options offer.
TEST_F(CoversTrayTest, EachTrayLineShowsTheWholePaperName) {
    // Here source is the combo whose item chooses the tray for the line. The combo for the other
    // pages is not on the dialog itself.
    struct Case {
        const char* what;
        WORD page;
        WORD line;
        WORD source;
    };
    const Case cases[] = {
        {"cover", Page::QXD_IDD_DIALOG_COVER, Control::QXD_IDC_COVER_STATIC_TRAY1_COVER,
         Control::QXD_IDC_COVER_CHOICE_TRAY},
        {"other pages", Page::QXD_IDD_DIALOG_COVER, Control::QXD_IDC_COVER_STATIC_TRAY1_NORMAL,
         Control::QXD_IDC_PRESET_CHOICE_SOURCETRAY},
        {"slip sheets", Page::QXD_IDD_DIALOG_MARK, Control::QXD_IDC_MARK_STATIC_TRAY1_MARK,
         Control::QXD_IDC_MARK_CHOICE_TRAY},
        {"back cover", Page::QXD_IDD_DIALOG_BACKCOVER, Control::QXD_IDC_BACKCOVER_STATIC_TRAY1_BACKCOVER,
         Control::QXD_IDC_BACKCOVER_CHOICE_TRAY},
        {"reverse cover", Page::QXD_IDD_DIALOG_REVERSECOVER,
         Control::QXD_IDC_REVERSECOVER_STATIC_TRAY1_REVERSECOVER, Control::QXD_IDC_REVERSECOVER_CHOICE_TRAY},
        {"chapters", Page::QXD_IDD_DIALOG_CHAPTER, Control::QXD_IDC_CHAPTER_STATIC_TRAY1_COVER,
         Control::QXD_IDC_CHAPTER_CHOICE_TRAY},
    };
    const DWORD tray1 = Resource::IDS_SOURCE_TRAY1;
    // The paper settings of the trays follow one another, so the tray's number is added to the id
    // of the first one.
    const WORD paperSetting = static_cast<WORD>(Item::zdmTray1Paper + CfgMapTrayKeyToTray(static_cast<WORD>(tray1)));
    // The paper choice of the device options supplies two things: the list of papers that can be
    // offered, and the item whose coding turns a paper into its stored value and back.
    const ControlEntry* paperChoice = ControlOf(Page::QXD_IDD_DIALOG_OPTION, Control::QXD_IDC_OPTION_CHOICE_PAPERSIZE);
    ASSERT_NE(paperChoice, nullptr);
    ASSERT_NE(paperChoice->descriptor, nullptr);
    ItemDescriptor* paperItem = CfgFindItem(ctx_, paperChoice->descriptor->id);
    ASSERT_NE(paperItem, nullptr);
    const std::u16string separator = String(854);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HWND dialog = OpenPage(c.page);
        ASSERT_NE(dialog, nullptr);
        ControlEntry* source = ControlOf(c.page, c.source);
        // The paper source combo belongs to the basic page, so it is looked up there when the
        // dialog has none of that id.
        if (source == nullptr) source = ControlOf(Page::QXD_IDD_BASIC, c.source);
        ASSERT_NE(source, nullptr);
        // A combo without an item has no tray choice in the model. It borrows the node and the
        // item of the paper source, and the line below then writes to that setting.
        if (source->item == nullptr) GiveSourceTrays(source);
        CfgSetItemValue(ctx_, source->item->id, CfgEncodeItemValue(ctx_, source->item, tray1));
        HWND line = GetDlgItem(dialog, c.line);
        ASSERT_NE(line, nullptr);

        // The widest paper name in the dialog's font, and the tray's own paper.
        HFONT font = reinterpret_cast<HFONT>(SendMessageW(dialog, WM_GETFONT, 0, 0));
        HDC dc = GetDC(line);
        HGDIOBJ old = SelectObject(dc, font);
        DWORD widest = 0;
        LONG widestWidth = 0;
        // Widths are measured in the dialog's font, since the longest name in characters need not
        // be the widest in pixels. Among equal widths the first paper is kept, and with no
        // measurable paper the id stays 0 and the assertion below stops the test.
        for (DWORD paper : UiListNodeValueIds(paperChoice->node)) {
            const std::u16string text = String(paper);
            SIZE size{};
            GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
            if (size.cx > widestWidth) {
                widest = paper;
                widestWidth = size.cx;
            }
        }
        SelectObject(dc, old);
        ReleaseDC(line, dc);
        ASSERT_NE(widest, 0u);
        const DWORD ownPaper = static_cast<DWORD>(CfgDecodeItemValue(ctx_, paperItem, CfgGetItemValue(ctx_, paperSetting)));
        for (DWORD paper : {ownPaper, widest}) {
            // The dialog is already open when the paper changes. The helper makes the line paint
            // itself again, so it has to read the new setting at that moment.
            CfgSetItemValue(ctx_, paperSetting, CfgEncodeItemValue(ctx_, paperItem, paper));
            const std::u16string expected = String(tray1) + separator + String(paper);
            // The expected text runs from the tray's name to the end of the paper's name. A name
            // cut short with an ellipsis would differ in its last columns, and a line too narrow
            // for the text would fail in the same way if it shortened the name to fit.
            const LinePixels pixels = PaintedAndDrawn(dialog, line, expected, 0);
            EXPECT_TRUE(pixels.painted == pixels.drawn) << "the line shows the whole paper name of " << paper;
        }
        DestroyWindow(dialog);
    }
}
