// The list-view control in report view: columns mirrored in its header, items with texts,
// data and states, the order of LVN_ITEMCHANGING/LVN_ITEMCHANGED for selection moves by
// clicks, keys and messages, refusals, deletion notifications, callback texts, sorting,
// owner-drawn rows, hit tests of painted rows and the painted selection.
#include <platform/commctrl.h>
#include <platform/gdi.h>
#include <platform/user.h>
#include <platform/user_control.h>

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "user_fixture.h"
#include "view_notes.h"

namespace {

using namespace usertest;

// Fixture for one list-view per test. The helpers all send to list_, so Make, or Fill which calls
// it, has to run before any of them. What the control reports collects in rec_, which tests empty
// just before the step whose notes they want to compare.
class ListViewTest : public UserTest {
protected:
    void SetUp() override {
        UserTest::SetUp();
        // Installed before the windows are created, so the recorder is in place when the list
        // sends its first notification.
        rec_.Install();
        top_ = TopLevel(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
        ASSERT_NE(top_, nullptr);
    }

    HWND Make(DWORD style, DWORD exStyle = 0) {
        list_ = Child(top_, 200, WS_VISIBLE | WS_TABSTOP | LVS_REPORT | style, RECT{0, 0, 240, 160}, WC_LISTVIEWW);
        EXPECT_NE(list_, nullptr);
        // The message takes a mask and a value. Passing the same bits for both turns on exactly
        // these extended styles and leaves the others as they were.
        if (exStyle) SendMessageW(list_, LVM_SETEXTENDEDLISTVIEWSTYLE, exStyle, exStyle);
        return list_;
    }
    // Returns the index the control settled on, which can differ from `at`; the column tests rely
    // on that.
    int AddColumn(int at, const char16_t* text, int width) {
        LVCOLUMNW c{};
        c.mask = LVCF_TEXT | LVCF_WIDTH;
        c.pszText = const_cast<LPWSTR>(text);
        c.cx = width;
        return static_cast<int>(SendMessageW(list_, LVM_INSERTCOLUMNW, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&c)));
    }
    int AddRow(int at, const char16_t* text, LPARAM param, UINT state = 0) {
        LVITEMW it{};
        // LVIF_STATE goes in only for a non-zero state, so a plain row is inserted without any
        // state change to announce. The same bits serve as state and mask below.
        it.mask = LVIF_TEXT | LVIF_PARAM | (state ? LVIF_STATE : 0);
        it.iItem = at;
        it.pszText = const_cast<LPWSTR>(text);
        it.lParam = param;
        it.state = state;
        it.stateMask = state;
        return static_cast<int>(SendMessageW(list_, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&it)));
    }
    UINT StateOf(int i, UINT mask = 0xFFFF) {
        return static_cast<UINT>(SendMessageW(list_, LVM_GETITEMSTATE, static_cast<WPARAM>(i), mask));
    }
    // `mask` picks the bits to touch and `state` gives their new values, so a state of 0 with a
    // mask of LVIS_SELECTED deselects. An index of -1 addresses every row at once.
    BOOL SetState(int i, UINT state, UINT mask) {
        LVITEMW it{};
        it.state = state;
        it.stateMask = mask;
        return static_cast<BOOL>(SendMessageW(list_, LVM_SETITEMSTATE, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&it)));
    }
    std::u16string Text(int i, int sub = 0) {
        // Zeroed up front, so the result is an empty string if the control writes nothing. Texts
        // are cut at 63 characters plus the terminator.
        WCHAR buffer[64] = {};
        LVITEMW it{};
        it.iSubItem = sub;
        it.pszText = buffer;
        it.cchTextMax = 64;
        SendMessageW(list_, LVM_GETITEMTEXTW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&it));
        return buffer;
    }
    RECT RowRect(int i, int code = LVIR_BOUNDS) {
        // LVM_GETITEMRECT reads which part of the row is wanted from the `left` member, then
        // overwrites the whole rectangle with the answer.
        RECT r{code, 0, 0, 0};
        EXPECT_TRUE(SendMessageW(list_, LVM_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r)));
        return r;
    }
    // Three trays in two columns, as a settings page fills its list.
    void Fill(DWORD style = 0, DWORD exStyle = 0) {
        Make(style, exStyle);
        AddColumn(0, u"Tray", 100);
        AddColumn(1, u"Paper", 100);
        AddRow(0, u"Tray 1", 101);
        AddRow(1, u"Tray 2", 102);
        AddRow(2, u"Tray 3", 103);
        // Only row 0 gets a text in the second column; the cells of the other two rows stay empty,
        // which later checks depend on.
        LVITEMW it{};
        it.iSubItem = 1;
        it.pszText = const_cast<LPWSTR>(u"A4");
        SendMessageW(list_, LVM_SETITEMTEXTW, 0, reinterpret_cast<LPARAM>(&it));
        // Drops the notes caused by filling the list, so a test starts with an empty record.
        rec_.notes.clear();
    }
    // The state changes seen: item, old state, new state (LVN_ITEMCHANGED only).
    std::vector<std::array<int, 3>> Changes() {
        std::vector<std::array<int, 3>> out;
        for (const ViewNote& n : rec_.Of(LVN_ITEMCHANGED))
            out.push_back({n.item, static_cast<int>(n.uOld & 0xFF), static_cast<int>(n.uNew & 0xFF)});
        return out;
    }

    HWND top_ = nullptr;
    HWND list_ = nullptr;
    // `notes` keeps the notifications in order of arrival; `answers` maps a notification code to a
    // function whose result is returned to the control.
    NoteRecorder rec_;
};

// Focused is 1 and selected is 2, so this is 3. It is an int so that it fits the arrays Changes
// returns without a narrowing conversion.
constexpr int kSelFocus = LVIS_SELECTED | LVIS_FOCUSED;

TEST_F(ListViewTest, RecordsKeepTheirWindowsLayouts) {
    // These are the sizes with 8-byte pointers. NMLISTVIEW, for example, is a 24-byte NMHDR, five
    // 4-byte fields and an 8-byte point, 52 in all, then 4 bytes of padding and an 8-byte lParam,
    // giving 64.
    EXPECT_EQ(sizeof(LVITEMW), 88u);
    EXPECT_EQ(sizeof(LVCOLUMNW), 56u);
    EXPECT_EQ(sizeof(NMLISTVIEW), 64u);
    EXPECT_EQ(sizeof(NMITEMACTIVATE), 72u);
    EXPECT_EQ(sizeof(NMLVDISPINFOW), 112u);
    EXPECT_EQ(sizeof(HDITEMW), 72u);
    // This record is packed to single bytes: 24 for NMHDR, 2 for the key and 4 for the flags make
    // 30. With natural alignment the flags would start at 28 and the size would be 32.
    EXPECT_EQ(sizeof(NMLVKEYDOWN), 30u);
}

TEST_F(ListViewTest, ColumnsLiveInTheHeaderAndReadBack) {
    Make(0);
    EXPECT_EQ(AddColumn(0, u"Name", 80), 0);
    EXPECT_EQ(AddColumn(5, u"Size", 60), 1) << "past the end appends";
    // Inserting at 1 pushes Size to index 2, so the order is now Name (80), Kind (40), Size (60).
    // The header and width checks below use these positions.
    EXPECT_EQ(AddColumn(1, u"Kind", 40), 1);
    HWND header = reinterpret_cast<HWND>(SendMessageW(list_, LVM_GETHEADER, 0, 0));
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(GetParent(header), list_);
    EXPECT_EQ(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0), 3);
    WCHAR buffer[32] = {};
    HDITEMW hd{};
    hd.mask = HDI_TEXT | HDI_WIDTH;
    hd.pszText = buffer;
    hd.cchTextMax = 32;
    ASSERT_TRUE(SendMessageW(header, HDM_GETITEMW, 1, reinterpret_cast<LPARAM>(&hd)));
    EXPECT_EQ(std::u16string(buffer), u"Kind");
    EXPECT_EQ(hd.cxy, 40);
    EXPECT_EQ(SendMessageW(list_, LVM_GETCOLUMNWIDTH, 2, 0), 60);

    ASSERT_TRUE(SendMessageW(list_, LVM_SETCOLUMNWIDTH, 1, MAKELPARAM(55, 0)));
    EXPECT_EQ(SendMessageW(list_, LVM_GETCOLUMNWIDTH, 1, 0), 55);
    RECT item{};
    ASSERT_TRUE(SendMessageW(header, HDM_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&item)));
    // Column 2 starts where the first two end: 80 for Name plus the new 55 for Kind, 135 in total.
    EXPECT_EQ(item.left, 80 + 55) << "the header follows the width";
    // The last column sized to the header fills the rest of the client area.
    ASSERT_TRUE(SendMessageW(list_, LVM_SETCOLUMNWIDTH, 2, LVSCW_AUTOSIZE_USEHEADER));
    RECT client{};
    GetClientRect(list_, &client);
    EXPECT_EQ(SendMessageW(list_, LVM_GETCOLUMNWIDTH, 2, 0), client.right - 80 - 55);

    // Removing Name moves Kind to 0 and Size to 1, which makes index 2 the first invalid one for
    // the failing read below.
    ASSERT_TRUE(SendMessageW(list_, LVM_DELETECOLUMN, 0, 0));
    EXPECT_EQ(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0), 2);
    LVCOLUMNW c{};
    c.mask = LVCF_TEXT | LVCF_WIDTH;
    c.pszText = buffer;
    c.cchTextMax = 32;
    ASSERT_TRUE(SendMessageW(list_, LVM_GETCOLUMNW, 0, reinterpret_cast<LPARAM>(&c)));
    EXPECT_EQ(std::u16string(buffer), u"Kind");
    EXPECT_FALSE(SendMessageW(list_, LVM_GETCOLUMNW, 2, reinterpret_cast<LPARAM>(&c)));
    EXPECT_FALSE(SendMessageW(list_, LVM_DELETECOLUMN, 7, 0));
}

TEST_F(ListViewTest, ItemsReadBackWhatWasInserted) {
    Fill();
    EXPECT_EQ(SendMessageW(list_, LVM_GETITEMCOUNT, 0, 0), 3);
    EXPECT_EQ(AddRow(9, u"Tray 4", 104), 3) << "past the end appends";
    // Inserting at the front moves every row down by one: Bypass, Tray 1, Tray 2, Tray 3, Tray 4.
    // All indexes from here on refer to this order.
    EXPECT_EQ(AddRow(0, u"Bypass", 100), 0);
    WCHAR buffer[8] = {};
    LVITEMW it{};
    it.mask = LVIF_TEXT | LVIF_PARAM;
    it.iItem = 1;
    it.pszText = buffer;
    // The size counts the terminator, so 5 leaves room for four characters of "Tray 1".
    it.cchTextMax = 5;
    ASSERT_TRUE(SendMessageW(list_, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&it)));
    EXPECT_EQ(std::u16string(buffer), u"Tray") << "cut to the buffer";
    EXPECT_EQ(it.lParam, 101);
    // The sub-item text was set on row 0 and has moved to row 1 along with its item.
    EXPECT_EQ(Text(1, 1), u"A4");
    EXPECT_EQ(Text(2, 1), u"");
    it.iItem = 5;
    EXPECT_FALSE(SendMessageW(list_, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&it)));

    LVFINDINFOW find{};
    find.flags = LVFI_PARAM;
    find.lParam = 103;
    // A start of -1 searches from the first row. The item data 103 belongs to Tray 3, now at index
    // 3.
    EXPECT_EQ(SendMessageW(list_, LVM_FINDITEMW, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&find)), 3);
    find.flags = LVFI_STRING;
    // A string search needs the whole text to match but ignores case, so the lower-case spelling
    // finds "Tray 2".
    find.psz = u"tray 2";
    EXPECT_EQ(SendMessageW(list_, LVM_FINDITEMW, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&find)), 2);
    find.flags = LVFI_PARTIAL;
    find.psz = u"Tray";
    // The start row itself is left out. Row 2 also begins with "Tray", yet the answer is 3.
    EXPECT_EQ(SendMessageW(list_, LVM_FINDITEMW, 2, reinterpret_cast<LPARAM>(&find)), 3) << "after the start";
}

TEST_F(ListViewTest, ASortedListPlacesRowsByTheirText) {
    Make(LVS_SORTDESCENDING);
    AddColumn(0, u"Name", 100);
    EXPECT_EQ(AddRow(0, u"beta", 2), 0);
    EXPECT_EQ(AddRow(0, u"Alpha", 1), 1) << "below beta, whatever index was asked";
    // gamma sorts highest, so it goes to the top although index 5 was asked for, and the rows
    // become gamma, beta, Alpha.
    EXPECT_EQ(AddRow(5, u"gamma", 3), 0);
    EXPECT_EQ(Text(0), u"gamma");
    EXPECT_EQ(Text(2), u"Alpha");
}

TEST_F(ListViewTest, InsertingASelectedRowAnnouncesItAndSelectionReadsBack) {
    Make(LVS_SINGLESEL);
    AddColumn(0, u"Tray", 100);
    AddRow(0, u"Tray 1", 101);
    AddRow(1, u"Tray 2", 102, LVIS_SELECTED);
    // Codes with a list keeps only those codes, in order. The first row has no state and gives
    // just LVN_INSERTITEM; the second is inserted first and only then goes through the changing
    // and changed pair for its selection.
    EXPECT_EQ(rec_.Codes({LVN_INSERTITEM, LVN_ITEMCHANGING, LVN_ITEMCHANGED}),
              (std::vector<UINT>{LVN_INSERTITEM, LVN_INSERTITEM, LVN_ITEMCHANGING, LVN_ITEMCHANGED}));
    const ViewNote changed = rec_.Of(LVN_ITEMCHANGED).at(0);
    EXPECT_EQ(changed.item, 1);
    EXPECT_EQ(changed.uNew, static_cast<UINT>(LVIS_SELECTED));
    EXPECT_EQ(changed.uChanged, static_cast<UINT>(LVIF_STATE));
    // The note carries the item data given at insertion, so it is already stored when the state
    // change is announced.
    EXPECT_EQ(changed.param, 102);
    EXPECT_EQ(SendMessageW(list_, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 1);
    EXPECT_EQ(SendMessageW(list_, LVM_GETSELECTEDCOUNT, 0, 0), 1);
}

TEST_F(ListViewTest, AClickDeselectsTheOldRowBeforeSelectingTheNew) {
    Fill(LVS_SINGLESEL);
    ASSERT_TRUE(SetState(0, kSelFocus, kSelFocus));
    rec_.notes.clear();
    const RECT row = RowRect(2);
    PlatClick(list_, POINT{row.left + 10, row.top + 2});
    // Each row changes once, with both bits together: row 0 goes from 3 to 0, then row 2 from 0 to
    // 3. A parent that reads the selection between the two notes finds none.
    EXPECT_EQ(Changes(), (std::vector<std::array<int, 3>>{{0, kSelFocus, 0}, {2, 0, kSelFocus}}));
    // Each change is offered for refusal before it is made. NM_CLICK comes last, so its handler
    // already sees the new selection.
    EXPECT_EQ(rec_.Codes({LVN_ITEMCHANGING, LVN_ITEMCHANGED, NM_CLICK}),
              (std::vector<UINT>{LVN_ITEMCHANGING, LVN_ITEMCHANGED, LVN_ITEMCHANGING, LVN_ITEMCHANGED, NM_CLICK}));
    EXPECT_EQ(rec_.Of(NM_CLICK).at(0).item, 2);
    EXPECT_EQ(GetFocus(), list_);
    EXPECT_EQ(SendMessageW(list_, LVM_GETSELECTIONMARK, 0, 0), 2);

    // A refusal of the new row's change leaves it unselected.
    rec_.answers[LVN_ITEMCHANGING] = [](NMHDR* hdr) -> LRESULT {
        // TRUE refuses the change. Only row 1 is refused; the deselection of row 2 passes through
        // the same handler and has to be let through.
        return reinterpret_cast<NMLISTVIEW*>(hdr)->iItem == 1 ? TRUE : FALSE;
    };
    rec_.notes.clear();
    const RECT row1 = RowRect(1);
    PlatClick(list_, POINT{row1.left + 10, row1.top + 2});
    EXPECT_EQ(StateOf(1, LVIS_SELECTED), 0u);
    // The old row is deselected before the new one is asked about, so the refusal does not bring
    // it back and the list ends with no row selected.
    EXPECT_EQ(Changes(), (std::vector<std::array<int, 3>>{{2, kSelFocus, 0}}));
}

TEST_F(ListViewTest, ProgrammaticStatesNotifyEachRowAndMoveTheFocus) {
    Fill();
    ASSERT_TRUE(SetState(-1, LVIS_SELECTED, LVIS_SELECTED));
    EXPECT_EQ(SendMessageW(list_, LVM_GETSELECTEDCOUNT, 0, 0), 3);
    EXPECT_EQ(Changes().size(), 3u);
    rec_.notes.clear();
    ASSERT_TRUE(SetState(1, LVIS_FOCUSED, LVIS_FOCUSED));
    ASSERT_TRUE(SetState(2, LVIS_FOCUSED, LVIS_FOCUSED));
    const int sel = LVIS_SELECTED;
    // Focusing row 1 adds the focus bit to its selection (2 to 3). Focusing row 2 first takes the
    // bit from row 1 (3 to 2) and then gives it to row 2 (2 to 3). The selection bits stay
    // untouched.
    EXPECT_EQ(Changes(), (std::vector<std::array<int, 3>>{{1, sel, kSelFocus}, {1, kSelFocus, sel}, {2, sel, kSelFocus}}))
        << "one focused row";
    EXPECT_EQ(SendMessageW(list_, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED), 2);
    // The search begins after the given row, so from 0 it finds 1. LVNI_ABOVE turns it upwards,
    // and from the last row it ends with -1 instead of wrapping round.
    EXPECT_EQ(SendMessageW(list_, LVM_GETNEXTITEM, 0, LVNI_SELECTED), 1);
    EXPECT_EQ(SendMessageW(list_, LVM_GETNEXTITEM, 2, LVNI_SELECTED | LVNI_ABOVE), 1);
    EXPECT_EQ(SendMessageW(list_, LVM_GETNEXTITEM, 2, LVNI_SELECTED), -1);
    rec_.notes.clear();
    ASSERT_TRUE(SetState(-1, 0, LVIS_SELECTED));
    EXPECT_EQ(SendMessageW(list_, LVM_GETSELECTEDCOUNT, 0, 0), 0);
    EXPECT_EQ(Changes().size(), 3u);
    EXPECT_FALSE(SetState(7, LVIS_SELECTED, LVIS_SELECTED));
}

TEST_F(ListViewTest, DeletionNotifiesAndAnAnswerSilencesThePerRowNotes) {
    Fill();
    ASSERT_TRUE(SendMessageW(list_, LVM_DELETEITEM, 1, 0));
    ASSERT_EQ(rec_.Of(LVN_DELETEITEM).size(), 1u);
    // The deletion note still carries the item data, which lets a parent release whatever it
    // attached to the row.
    EXPECT_EQ(rec_.Of(LVN_DELETEITEM)[0].param, 102);
    EXPECT_EQ(Text(1), u"Tray 3");
    EXPECT_FALSE(SendMessageW(list_, LVM_DELETEITEM, 5, 0));
    rec_.notes.clear();
    ASSERT_TRUE(SendMessageW(list_, LVM_DELETEALLITEMS, 0, 0));
    // Two rows are left after the single deletion. The note for the whole list comes first, with
    // -1 as its item because it concerns no single row, followed by one note per row.
    EXPECT_EQ(rec_.Codes(), (std::vector<UINT>{LVN_DELETEALLITEMS, LVN_DELETEITEM, LVN_DELETEITEM}));
    EXPECT_EQ(rec_.notes[0].item, -1);
    EXPECT_EQ(SendMessageW(list_, LVM_GETITEMCOUNT, 0, 0), 0);

    AddRow(0, u"x", 1);
    AddRow(1, u"y", 2);
    // Answering TRUE here tells the control that the parent does not want the per-row deletion
    // notes, so only the first note is recorded.
    rec_.answers[LVN_DELETEALLITEMS] = [](NMHDR*) -> LRESULT { return TRUE; };
    rec_.notes.clear();
    ASSERT_TRUE(SendMessageW(list_, LVM_DELETEALLITEMS, 0, 0));
    EXPECT_EQ(rec_.Codes(), (std::vector<UINT>{LVN_DELETEALLITEMS}));
}

TEST_F(ListViewTest, CallbackTextsAreAskedOfTheParentPerCell) {
    Fill();
    LVITEMW it{};
    it.mask = LVIF_TEXT;
    it.iItem = 1;
    // This is a marker value and not a string. The control keeps it for the cell and asks the
    // parent with LVN_GETDISPINFOW when the text is needed.
    it.pszText = LPSTR_TEXTCALLBACKW;
    ASSERT_TRUE(SendMessageW(list_, LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&it)));
    // Only the sub-item index changes; the same record marks the second cell of row 1 as a
    // callback too.
    it.iSubItem = 1;
    ASSERT_TRUE(SendMessageW(list_, LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&it)));
    rec_.answers[LVN_GETDISPINFOW] = [](NMHDR* hdr) -> LRESULT {
        auto* di = reinterpret_cast<NMLVDISPINFOW*>(hdr);
        const std::u16string text = di->item.iSubItem == 0 ? u"named" : u"Letter";
        // The text is written into the buffer the control supplies, with its terminator added by
        // hand on the next line.
        std::copy(text.begin(), text.end(), di->item.pszText);
        di->item.pszText[text.size()] = 0;
        return 0;
    };
    EXPECT_EQ(Text(1), u"named");
    EXPECT_EQ(Text(1, 1), u"Letter");
    EXPECT_EQ(Text(0), u"Tray 1") << "other rows keep their own text";
    const auto asked = rec_.Of(LVN_GETDISPINFOW);
    // One request for each of the two callback cells read; reading row 0 asks nothing because its
    // text is stored in the control.
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1].item, 1);
    EXPECT_EQ(asked[1].subItem, 1);
}

// A positive result puts `a` after `b`. For 101 and 103 it returns 1, so 103 comes first and the
// order is descending.
int CALLBACK DescendingParams(LPARAM a, LPARAM b, LPARAM) { return a < b ? 1 : a > b ? -1 : 0; }
// For indexes 0 and 1 it returns 1 - 0 = 1, which puts index 1 first. Two even indexes compare as
// equal.
int CALLBACK OddIndexesFirst(LPARAM a, LPARAM b, LPARAM) { return static_cast<int>((b % 2) - (a % 2)); }

TEST_F(ListViewTest, SortingHandsItemDataOrIndexesToTheCallback) {
    Fill();
    ASSERT_TRUE(SendMessageW(list_, LVM_SORTITEMS, 0, reinterpret_cast<LPARAM>(DescendingParams)));
    EXPECT_EQ(Text(0), u"Tray 3");
    EXPECT_EQ(Text(2), u"Tray 1");
    EXPECT_EQ(Text(2, 1), u"A4") << "sub-items travel with their row";
    // This message hands the callback current row indexes instead of item data. The order is Tray
    // 3, Tray 2, Tray 1, so index 1 is Tray 2. With item data, 101 and 103 would be the odd ones
    // and Tray 2 would end up last.
    ASSERT_TRUE(SendMessageW(list_, LVM_SORTITEMSEX, 0, reinterpret_cast<LPARAM>(OddIndexesFirst)));
    EXPECT_EQ(Text(0), u"Tray 2") << "index 1 of the order before";
}

TEST_F(ListViewTest, KeysMoveTheSelectionAndToggleChecks) {
    Fill(0, LVS_EX_CHECKBOXES);
    // The keys go to the focused window, and the arrow keys start from the focused row, so both
    // are set up before the first key.
    SetFocus(list_);
    ASSERT_TRUE(SetState(0, kSelFocus, kSelFocus));
    rec_.notes.clear();
    PlatPressKey(VK_DOWN);
    EXPECT_EQ(Changes(), (std::vector<std::array<int, 3>>{{0, kSelFocus, 0}, {1, 0, kSelFocus}}));
    EXPECT_EQ(rec_.Of(LVN_KEYDOWN).at(0).key, VK_DOWN);
    PlatPressKey(VK_END);
    EXPECT_EQ(SendMessageW(list_, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 2);

    // Space checks the selected row: the state image goes from 1 (unchecked) to 2.
    EXPECT_EQ(StateOf(2, LVIS_STATEIMAGEMASK), INDEXTOSTATEIMAGEMASK(1));
    PlatPressKey(VK_SPACE);
    EXPECT_EQ(StateOf(2, LVIS_STATEIMAGEMASK), INDEXTOSTATEIMAGEMASK(2));

    // Shift+Home selects the range from the mark; Ctrl+A selects everything.
    PlatKeyDown(VK_SHIFT);
    PlatPressKey(VK_HOME);
    PlatKeyUp(VK_SHIFT);
    EXPECT_EQ(SendMessageW(list_, LVM_GETSELECTEDCOUNT, 0, 0), 3);
    PlatPressKey(VK_DOWN);
    EXPECT_EQ(SendMessageW(list_, LVM_GETSELECTEDCOUNT, 0, 0), 1);
    PlatKeyDown(VK_CONTROL);
    PlatPressKey('A');
    PlatKeyUp(VK_CONTROL);
    EXPECT_EQ(SendMessageW(list_, LVM_GETSELECTEDCOUNT, 0, 0), 3);
}

TEST_F(ListViewTest, CtrlAndShiftClicksExtendAMultipleSelection) {
    Fill();
    PlatClick(list_, POINT{10, RowRect(0).top + 2});
    PlatKeyDown(VK_CONTROL);
    // With Ctrl held the click adds row 2 and moves the focus there, while row 0 stays selected
    // and row 1 between them is not touched.
    PlatClick(list_, POINT{10, RowRect(2).top + 2});
    PlatKeyUp(VK_CONTROL);
    EXPECT_EQ(StateOf(0, LVIS_SELECTED), static_cast<UINT>(LVIS_SELECTED));
    EXPECT_EQ(StateOf(1, LVIS_SELECTED), 0u);
    EXPECT_EQ(StateOf(2, kSelFocus), static_cast<UINT>(kSelFocus));
    // A plain click reduces the selection to row 0 and makes it the anchor, from which the Shift
    // click then takes in all three rows.
    PlatClick(list_, POINT{10, RowRect(0).top + 2});
    PlatKeyDown(VK_SHIFT);
    PlatClick(list_, POINT{10, RowRect(2).top + 2});
    PlatKeyUp(VK_SHIFT);
    EXPECT_EQ(SendMessageW(list_, LVM_GETSELECTEDCOUNT, 0, 0), 3);
    // A click below the rows drops the selection.
    RECT client{};
    GetClientRect(list_, &client);
    PlatClick(list_, POINT{10, client.bottom - 2});
    EXPECT_EQ(SendMessageW(list_, LVM_GETSELECTEDCOUNT, 0, 0), 0);
    // A double click on a row selects and activates it.
    rec_.notes.clear();
    PlatDoubleClick(list_, POINT{10, RowRect(1).top + 2});
    // The click is reported before the double click, and the activation follows both.
    EXPECT_EQ(rec_.Codes({NM_CLICK, NM_DBLCLK, LVN_ITEMACTIVATE}),
              (std::vector<UINT>{NM_CLICK, NM_DBLCLK, LVN_ITEMACTIVATE}));
    EXPECT_EQ(rec_.Of(NM_DBLCLK).at(0).item, 1);
    EXPECT_EQ(StateOf(1, kSelFocus), static_cast<UINT>(kSelFocus));
}

TEST_F(ListViewTest, HitTestsFindThePaintedRowsAndCells) {
    Fill(0, LVS_EX_FULLROWSELECT);
    const RECT r1 = RowRect(1);
    const RECT r2 = RowRect(2);
    EXPECT_EQ(r2.top, r1.bottom);
    EXPECT_GT(r1.top, 0) << "below the header";
    EXPECT_EQ(r1.right, 200) << "as wide as the columns";
    LVHITTESTINFO hit{};
    // 150 lies in the second column, which spans 100 to 199.
    hit.pt = POINT{150, r1.top + 1};
    EXPECT_EQ(SendMessageW(list_, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit)), 1);
    EXPECT_EQ(hit.iSubItem, 1);
    EXPECT_EQ(hit.flags, static_cast<UINT>(LVHT_ONITEMLABEL));
    // One pixel above row 1 is the last line of row 0, since the rows adjoin without a gap.
    hit.pt = POINT{10, r1.top - 1};
    EXPECT_EQ(SendMessageW(list_, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), 0);
    hit.pt = POINT{10, r2.bottom + 1};
    EXPECT_EQ(SendMessageW(list_, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), -1);
    EXPECT_EQ(hit.flags, static_cast<UINT>(LVHT_NOWHERE));
    // On entry `left` names the part wanted and `top` the sub-item index; on return the record
    // holds the cell's rectangle.
    RECT sub{LVIR_BOUNDS, 1, 0, 0};
    ASSERT_TRUE(SendMessageW(list_, LVM_GETSUBITEMRECT, 2, reinterpret_cast<LPARAM>(&sub)));
    EXPECT_EQ(sub.left, 100);
    EXPECT_EQ(sub.top, r2.top);
    // Rows that do not fit are scrolled to.
    const int perPage = static_cast<int>(SendMessageW(list_, LVM_GETCOUNTPERPAGE, 0, 0));
    ASSERT_GT(perPage, 1);
    // This brings the list to perPage + 5 rows, the last at perPage + 4. Showing that one at the
    // bottom of a full page puts row 5 at the top: with 8 per page, rows 5 to 12 are visible.
    // FALSE asks for the whole row, not a part of it.
    for (int i = 3; i < perPage + 5; ++i) AddRow(i, u"more", i);
    ASSERT_TRUE(SendMessageW(list_, LVM_ENSUREVISIBLE, static_cast<WPARAM>(perPage + 4), FALSE));
    EXPECT_EQ(SendMessageW(list_, LVM_GETTOPINDEX, 0, 0), 5);
    EXPECT_EQ(RowRect(5).top, r1.top - (r1.bottom - r1.top)) << "the top row sits below the header";
}

TEST_F(ListViewTest, TheSelectionIsPaintedAcrossTheRowWithFullRowSelect) {
    Fill(LVS_SHOWSELALWAYS, LVS_EX_FULLROWSELECT);
    SetFocus(list_);
    ASSERT_TRUE(SetState(1, kSelFocus, kSelFocus));
    const RECT row = RowRect(1);
    const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
    // The pixel is in the second column, so it has the highlight colour only if the selection
    // covers the full row. That cell is empty in row 1, so no glyph can be under the pixel.
    EXPECT_EQ(PaintedPixel(list_, 150, row.top + 1), highlight);
    EXPECT_EQ(PaintedPixel(list_, 150, RowRect(0).top + 1), GetSysColor(COLOR_WINDOW));
    // The columns end at 200 and the list is 240 wide, so 220 is inside the control but past the
    // row.
    EXPECT_EQ(PaintedPixel(list_, 220, row.top + 1), GetSysColor(COLOR_WINDOW)) << "right of the columns";
    // Without focus, LVS_SHOWSELALWAYS keeps the selection in the face colour.
    SetFocus(top_);
    EXPECT_EQ(PaintedPixel(list_, 150, row.top + 1), GetSysColor(COLOR_BTNFACE));
}

TEST_F(ListViewTest, OwnerDrawnRowsAreMeasuredAndDrawnByTheParent) {
    std::vector<DRAWITEMSTRUCT> drawn;
    MEASUREITEMSTRUCT measured{};
    // Set before Fill because the control asks for the row height early. The copy is taken before
    // the height is written, so `measured` shows what the control sent.
    Answers()[WM_MEASUREITEM] = [&](HWND, WPARAM, LPARAM lParam) -> LRESULT {
        auto* mi = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        measured = *mi;
        mi->itemHeight = 24;
        return TRUE;
    };
    Answers()[WM_DRAWITEM] = [&](HWND, WPARAM, LPARAM lParam) -> LRESULT {
        // The record is copied since it is valid only during the message. The checks afterwards
        // use its plain fields and never its device context.
        drawn.push_back(*reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
        return TRUE;
    };
    Fill(LVS_OWNERDRAWFIXED | LVS_SINGLESEL);
    SetState(1, LVIS_SELECTED, LVIS_SELECTED);
    // Paints at once instead of waiting for the message loop. The selection is set beforehand, so
    // a single pass draws all three rows with their final states.
    UpdateWindow(list_);
    EXPECT_EQ(measured.CtlType, static_cast<UINT>(ODT_LISTVIEW));
    EXPECT_EQ(measured.CtlID, 200u);
    ASSERT_EQ(drawn.size(), 3u);
    for (UINT i = 0; i < 3; ++i) {
        const DRAWITEMSTRUCT& d = drawn[i];
        EXPECT_EQ(d.CtlType, static_cast<UINT>(ODT_LISTVIEW));
        EXPECT_EQ(d.itemID, i);
        EXPECT_EQ(d.itemAction, static_cast<UINT>(ODA_DRAWENTIRE));
        EXPECT_EQ(d.itemData, 101u + i);
        EXPECT_EQ(d.hwndItem, list_);
        EXPECT_EQ(d.rcItem.bottom - d.rcItem.top, 24);
        EXPECT_EQ(d.rcItem.right, 200);
        EXPECT_EQ((d.itemState & ODS_SELECTED) != 0, i == 1);
    }
    EXPECT_EQ(drawn[1].rcItem.top, drawn[0].rcItem.bottom);
    // Both handlers refer to local variables of this test, so they are taken out at its end.
    Answers().erase(WM_MEASUREITEM);
    Answers().erase(WM_DRAWITEM);
}

TEST_F(ListViewTest, ACaptionClickIsAColumnClick) {
    Fill();
    HWND header = reinterpret_cast<HWND>(SendMessageW(list_, LVM_GETHEADER, 0, 0));
    RECT caption{};
    ASSERT_TRUE(SendMessageW(header, HDM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&caption)));
    // The click goes to the header window, a child of the list. The list turns it into its own
    // column note, so `from` below is the list, and the item is -1 because no row is involved.
    PlatClick(header, POINT{caption.left + 5, caption.top + 3});
    const auto clicks = rec_.Of(LVN_COLUMNCLICK);
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0].subItem, 1);
    EXPECT_EQ(clicks[0].item, -1);
    EXPECT_EQ(clicks[0].from, list_);
}

}  // namespace
