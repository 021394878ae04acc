// The tab control: items read back through its own messages, selection and focus with their
// documented answers, layout from the font's extents and the display area, and the
// notifications of clicks and keys with a refusal through TCN_SELCHANGING's answer.
#include "bars_fixture.h"

#include <platform/uxtheme.h>

#include "sheet_pages.h"

using namespace usertest;

namespace {

class TabControlTest : public BarsTest {
protected:
    // Item i gets lParam 1000 + i, which still identifies it after insertions have shifted the
    // indexes. The default size is 300 by 200, which the display area test relies on.
    HWND MakeTabs(std::initializer_list<const char16_t*> names, DWORD style = 0, RECT r = {10, 10, 310, 210}) {
        HWND tabs = Make(WC_TABCONTROLW, style, r);
        EXPECT_NE(tabs, nullptr);
        int i = 0;
        for (const char16_t* name : names) {
            TCITEMW item{};
            item.mask = TCIF_TEXT | TCIF_PARAM;
            // The same field receives text in TCM_GETITEMW, so it is not const; for an insertion
            // the text is only read.
            item.pszText = const_cast<LPWSTR>(reinterpret_cast<LPCWSTR>(name));
            item.lParam = 1000 + i;
            EXPECT_EQ(SendMessageW(tabs, TCM_INSERTITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item)), i);
            ++i;
        }
        return tabs;
    }
    static std::u16string TextOf(HWND tabs, int index) {
        WCHAR buffer[64] = {};
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        item.pszText = buffer;
        item.cchTextMax = 64;
        if (!SendMessageW(tabs, TCM_GETITEMW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item))) return u"<none>";
        return std::u16string(reinterpret_cast<const char16_t*>(buffer));
    }
    // The rectangle is in the control's own coordinates. It does not include the lift of the
    // selected tab, which is painted above it.
    static RECT ItemRect(HWND tabs, int index) {
        RECT r{};
        EXPECT_TRUE(SendMessageW(tabs, TCM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r)));
        return r;
    }
};

TEST_F(TabControlTest, ItemsReadBackAndInsertionKeepsTheSelectedItem) {
    HWND tabs = MakeTabs({u"Paper", u"Finishing"});
    EXPECT_EQ(SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0), 2);
    EXPECT_EQ(SendMessageW(tabs, TCM_GETCURSEL, 0, 0), 0) << "the first item inserted is selected";
    // Inserting past the end appends; inserting before the selection moves the selection along.
    TCITEMW item{};
    item.mask = TCIF_TEXT | TCIF_IMAGE | TCIF_STATE;
    item.pszText = const_cast<LPWSTR>(u"Layout");
    item.iImage = 3;
    item.dwState = TCIS_HIGHLIGHTED;
    item.dwStateMask = TCIS_HIGHLIGHTED;
    // 99 is past the end, so the item lands at index 2, and the answer is that real index, not the
    // one asked for.
    EXPECT_EQ(SendMessageW(tabs, TCM_INSERTITEMW, 99, reinterpret_cast<LPARAM>(&item)), 2);
    // The order is now Layout, Paper, Finishing, Layout. Paper stays selected, so the selection
    // index goes from 0 to 1.
    EXPECT_EQ(SendMessageW(tabs, TCM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)), 0);
    EXPECT_EQ(SendMessageW(tabs, TCM_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(TextOf(tabs, 1), u"Paper");
    EXPECT_EQ(TextOf(tabs, 3), u"Layout");
    EXPECT_EQ(TextOf(tabs, 4), u"<none>");

    // Each mask field reads back; the state through its mask; text truncated to the buffer.
    TCITEMW out{};
    // Four places hold three characters and the terminator, so "Finishing" reads back as "Fin".
    WCHAR small[4] = {};
    out.mask = TCIF_TEXT | TCIF_PARAM | TCIF_IMAGE | TCIF_STATE;
    out.pszText = small;
    out.cchTextMax = 4;
    out.dwStateMask = TCIS_HIGHLIGHTED | TCIS_BUTTONPRESSED;
    // Item 2 is Finishing, inserted second and so carrying 1001. MakeTabs gave it no image, which
    // reads back as -1.
    ASSERT_TRUE(SendMessageW(tabs, TCM_GETITEMW, 2, reinterpret_cast<LPARAM>(&out)));
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(small)), u"Fin");
    EXPECT_EQ(out.lParam, 1001);
    EXPECT_EQ(out.iImage, -1);
    EXPECT_EQ(out.dwState, 0u);
    // Item 0 is highlighted, but only the pressed state is asked for, so the answer must be 0.
    out.dwStateMask = TCIS_BUTTONPRESSED;
    ASSERT_TRUE(SendMessageW(tabs, TCM_GETITEMW, 0, reinterpret_cast<LPARAM>(&out)));
    EXPECT_EQ(out.dwState, 0u) << "the state answered only under the mask";
    EXPECT_EQ(out.iImage, 3);

    // Setting changes only what the mask names.
    TCITEMW set{};
    set.mask = TCIF_PARAM;
    set.lParam = 77;
    ASSERT_TRUE(SendMessageW(tabs, TCM_SETITEMW, 1, reinterpret_cast<LPARAM>(&set)));
    EXPECT_EQ(TextOf(tabs, 1), u"Paper");
    // With the mask cut to TCIF_PARAM, only lParam is read back.
    out.mask = TCIF_PARAM;
    SendMessageW(tabs, TCM_GETITEMW, 1, reinterpret_cast<LPARAM>(&out));
    EXPECT_EQ(out.lParam, 77);
    EXPECT_FALSE(SendMessageW(tabs, TCM_SETITEMW, 9, reinterpret_cast<LPARAM>(&set)));

    // Deleting the selected item leaves none selected; deleting before it moves it.
    EXPECT_TRUE(SendMessageW(tabs, TCM_DELETEITEM, 0, 0));
    // The Layout tab before Paper is gone, so the selection moves from 1 to 0. The next deletion
    // of index 0 hits Paper itself and leaves -1.
    EXPECT_EQ(SendMessageW(tabs, TCM_GETCURSEL, 0, 0), 0);
    EXPECT_TRUE(SendMessageW(tabs, TCM_DELETEITEM, 0, 0));
    EXPECT_EQ(SendMessageW(tabs, TCM_GETCURSEL, 0, 0), -1);
    // Two items are left, so index 5 does not exist.
    EXPECT_FALSE(SendMessageW(tabs, TCM_DELETEITEM, 5, 0));
    EXPECT_TRUE(SendMessageW(tabs, TCM_DELETEALLITEMS, 0, 0));
    EXPECT_EQ(SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0), 0);
    EXPECT_TRUE(notes_.empty()) << "messages from the program notify nothing";
}

TEST_F(TabControlTest, SetCurSelAnswersThePreviousSelectionWithoutNotifying) {
    HWND tabs = MakeTabs({u"A", u"B", u"C"});
    EXPECT_EQ(SendMessageW(tabs, TCM_SETCURSEL, 2, 0), 0);
    EXPECT_EQ(SendMessageW(tabs, TCM_SETCURSEL, 1, 0), 2);
    // Index 3 is one past the last of three tabs. The -1 is a refusal: selection and focus both
    // stay at 1, as the next two lines check.
    EXPECT_EQ(SendMessageW(tabs, TCM_SETCURSEL, 3, 0), -1) << "out of range";
    EXPECT_EQ(SendMessageW(tabs, TCM_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(SendMessageW(tabs, TCM_GETCURFOCUS, 0, 0), 1);
    EXPECT_TRUE(notes_.empty());
    // Setting the focus of tabs selects the tab as a person would, with the notifications.
    SendMessageW(tabs, TCM_SETCURFOCUS, 0, 0);
    EXPECT_EQ(SendMessageW(tabs, TCM_GETCURSEL, 0, 0), 0);
    // Unlike TCM_SETCURSEL, this message notifies although the program sent it: first the
    // question, then the change.
    EXPECT_EQ(Codes(WM_NOTIFY), (std::vector<UINT>{TCN_SELCHANGING, TCN_SELCHANGE}));
}

TEST_F(TabControlTest, TabsAreSizedFromTheFontAndTheDisplayAreaLiesBelowThem) {
    HWND tabs = MakeTabs({u"W", u"WWWWWWWWWW"});
    const RECT a = ItemRect(tabs, 0);
    const RECT b = ItemRect(tabs, 1);
    EXPECT_EQ(a.top, b.top);
    EXPECT_EQ(b.left, a.right) << "tabs follow each other";
    EXPECT_GT(b.right - b.left, a.right - a.left);
    // The text width decides: ten times the letter is wider than the minimum width.
    HDC dc = CreateCompatibleDC(nullptr);
    // The expected width is measured with the font the tabs use by default, so the test holds
    // whatever the font's real extents are.
    SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    SIZE ten{};
    GetTextExtentPoint32W(dc, u"WWWWWWWWWW", 10, &ten);
    DeleteDC(dc);
    // The 12 is 6 px on each side of the text.
    EXPECT_EQ(b.right - b.left, ten.cx + 12) << "text plus the default padding on both sides";

    // This is the control's full size. FALSE turns it into the area left for a page; TRUE goes the
    // other way and must give back exactly the same rectangle.
    RECT display{0, 0, 300, 200};
    SendMessageW(tabs, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&display));
    EXPECT_GE(display.top, a.bottom) << "the display area starts below the tabs";
    EXPECT_GT(display.left, 0);
    EXPECT_LT(display.right, 300);
    RECT back = display;
    SendMessageW(tabs, TCM_ADJUSTRECT, TRUE, reinterpret_cast<LPARAM>(&back));
    EXPECT_EQ(back.left, 0);
    EXPECT_EQ(back.top, 0);
    EXPECT_EQ(back.right, 300);
    EXPECT_EQ(back.bottom, 200);

    // TCM_SETITEMSIZE fixes the height (and, with TCS_FIXEDWIDTH, the width).
    SendMessageW(tabs, TCM_SETITEMSIZE, 0, MAKELPARAM(50, 30));
    // The low word is the width, the high word the height. This control lacks TCS_FIXEDWIDTH, so
    // only the height of 30 is checked.
    EXPECT_EQ(ItemRect(tabs, 0).bottom - ItemRect(tabs, 0).top, 30);
    HWND fixed = MakeTabs({u"W", u"WWWWWWWWWW"}, TCS_FIXEDWIDTH);
    // No size has been set yet: the style alone makes both tabs equally wide, although one text is
    // ten times as long.
    EXPECT_EQ(ItemRect(fixed, 0).right - ItemRect(fixed, 0).left, ItemRect(fixed, 1).right - ItemRect(fixed, 1).left);
    SendMessageW(fixed, TCM_SETITEMSIZE, 0, MAKELPARAM(50, 0));
    EXPECT_EQ(ItemRect(fixed, 1).right - ItemRect(fixed, 1).left, 50);
}

TEST_F(TabControlTest, MultilineTabsWrapIntoRowsWithTheSelectedRowNextToThePage) {
    HWND tabs = MakeTabs({u"First page", u"Second page", u"Third page", u"Fourth page", u"Fifth page"}, TCS_MULTILINE,
                         RECT{0, 0, 180, 200});
    // How many rows there are depends on the font, so the test asks only for two or more. With a
    // single row the comparisons below would show nothing, hence the ASSERT.
    const LRESULT rows = SendMessageW(tabs, TCM_GETROWCOUNT, 0, 0);
    ASSERT_GE(rows, 2);
    // The same names in the same width without TCS_MULTILINE stay in one row, so it is the style
    // that wraps them.
    HWND single = MakeTabs({u"First page", u"Second page", u"Third page", u"Fourth page", u"Fifth page"}, 0,
                           RECT{0, 0, 180, 200});
    EXPECT_EQ(SendMessageW(single, TCM_GETROWCOUNT, 0, 0), 1);
    // Item 0 is selected: its row is the lowest.
    const int lowest = ItemRect(tabs, 0).top;
    // A larger top is lower on the screen. Equal is allowed because other tabs may share the row
    // of item 0.
    for (int i = 1; i < 5; ++i) EXPECT_LE(ItemRect(tabs, i).top, lowest);
    SendMessageW(tabs, TCM_SETCURSEL, 4, 0);
    EXPECT_GT(ItemRect(tabs, 4).top, ItemRect(tabs, 0).top) << "the selected tab's row moved down";
}

TEST_F(TabControlTest, ClicksAndKeysNotifyAndTheParentMayRefuse) {
    // The style is also needed further down: the click gives the tabs the focus, and the key
    // presses go to whatever has it.
    HWND tabs = MakeTabs({u"A", u"B", u"C"}, TCS_FOCUSONBUTTONDOWN);
    const RECT b = ItemRect(tabs, 1);
    const POINT inB{(b.left + b.right) / 2, (b.top + b.bottom) / 2};

    PlatClick(tabs, inB);
    EXPECT_EQ(SendMessageW(tabs, TCM_GETCURSEL, 0, 0), 1);
    // NM_CLICK comes last, after the selection has changed.
    EXPECT_EQ(Codes(WM_NOTIFY), (std::vector<UINT>{TCN_SELCHANGING, TCN_SELCHANGE, NM_CLICK}));
    EXPECT_EQ(GetFocus(), tabs) << "TCS_FOCUSONBUTTONDOWN";

    // A non-zero answer to TCN_SELCHANGING keeps the selection; the click is still reported.
    notes_.clear();
    // TCM_GETCURSEL answers -1 or an index, so -2 left over would mean the handler never ran.
    int askedAt = -2;
    // The handler asks the control for its selection in the middle of the notification. Index 1
    // shows that the change has not happened yet while the parent can still refuse.
    notifyAnswers_[TCN_SELCHANGING] = [&](const NMHDR* h) -> LRESULT {
        askedAt = static_cast<int>(SendMessageW(h->hwndFrom, TCM_GETCURSEL, 0, 0));
        return TRUE;
    };
    const RECT c = ItemRect(tabs, 2);
    PlatClick(tabs, POINT{(c.left + c.right) / 2, (c.top + c.bottom) / 2});
    EXPECT_EQ(askedAt, 1) << "asked before the change";
    EXPECT_EQ(SendMessageW(tabs, TCM_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(Codes(WM_NOTIFY), (std::vector<UINT>{TCN_SELCHANGING, NM_CLICK}));
    // Without this the refusal would also stop the key presses below from changing the selection.
    notifyAnswers_.clear();

    // Keys: arrows move by one and stop at the ends; Ctrl+Tab goes round, Ctrl+Shift+Tab back.
    notes_.clear();
    // The refused click left 1 selected. The keys then lead to 2, to 2 again at the end, round to
    // 0 with Ctrl+Tab, back round to 2 with Shift added, and to 1 with Left.
    PlatPressKey(VK_RIGHT);
    EXPECT_EQ(SendMessageW(tabs, TCM_GETCURSEL, 0, 0), 2);
    PlatPressKey(VK_RIGHT);
    EXPECT_EQ(SendMessageW(tabs, TCM_GETCURSEL, 0, 0), 2);
    PlatKeyDown(VK_CONTROL);
    PlatPressKey(VK_TAB);
    EXPECT_EQ(SendMessageW(tabs, TCM_GETCURSEL, 0, 0), 0);
    PlatKeyDown(VK_SHIFT);
    PlatPressKey(VK_TAB);
    // Both keys are let go before Left, so that it arrives as a plain arrow. Releases add nothing
    // to the expected list.
    PlatKeyUp(VK_SHIFT);
    PlatKeyUp(VK_CONTROL);
    EXPECT_EQ(SendMessageW(tabs, TCM_GETCURSEL, 0, 0), 2);
    PlatPressKey(VK_LEFT);
    EXPECT_EQ(SendMessageW(tabs, TCM_GETCURSEL, 0, 0), 1);
    // Every key down reaches the focused control, Shift and Ctrl too (TCN_KEYDOWN alone).
    const std::vector<UINT> expected = {TCN_KEYDOWN, TCN_SELCHANGING, TCN_SELCHANGE,  // right
                                        TCN_KEYDOWN,                                  // right at the end
                                        TCN_KEYDOWN,                                  // Ctrl
                                        TCN_KEYDOWN, TCN_SELCHANGING, TCN_SELCHANGE,  // Ctrl+Tab
                                        TCN_KEYDOWN,                                  // Shift
                                        TCN_KEYDOWN, TCN_SELCHANGING, TCN_SELCHANGE,  // Ctrl+Shift+Tab
                                        TCN_KEYDOWN, TCN_SELCHANGING, TCN_SELCHANGE};  // left
    // Seven key downs and four changes of two notifications each make 15 entries. The step that
    // could not move gives TCN_KEYDOWN alone.
    EXPECT_EQ(Codes(WM_NOTIFY), expected);
}

TEST_F(TabControlTest, TheSelectedTabIsPaintedRaisedIntoThePage) {
    HWND tabs = MakeTabs({u"A", u"B"});
    const RECT a = ItemRect(tabs, 0);
    const RECT b = ItemRect(tabs, 1);
    const COLORREF highlight = GetSysColor(COLOR_BTNHIGHLIGHT);
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    const COLORREF page = PageBackground();
    const int midA = (a.left + a.right) / 2;
    const int midB = (b.left + b.right) / 2;
    // The selected tab's top edge is lifted above the others; under it the page's edge is open.
    EXPECT_EQ(At(tabs, midA, a.top - 2), highlight);
    EXPECT_EQ(At(tabs, midB, b.top - 2), face);
    EXPECT_EQ(At(tabs, midB, b.top), highlight);
    EXPECT_EQ(At(tabs, midB, b.bottom), highlight) << "the page's top edge under an unselected tab";
    EXPECT_EQ(At(tabs, midA, a.bottom), page) << "no edge under the selected tab";
    // The same columns are read again with the selection moved, so the lift and the open edge are
    // shown to follow it.
    SendMessageW(tabs, TCM_SETCURSEL, 1, 0);
    EXPECT_EQ(At(tabs, midA, a.top - 2), face);
    EXPECT_EQ(At(tabs, midB, b.top - 2), highlight);
    EXPECT_EQ(At(tabs, midA, a.bottom), highlight);
}

// The panel that holds the pages, and the selected tab that opens into it, are the tab body
// while the controls draw with visual styles, and the button face without them; unselected
// tabs and the room beside the tabs are the face either way.
TEST_F(TabControlTest, ThePanelAndTheSelectedTabAreTheTabBodyWithVisualStyles) {
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    struct Case {
        const char* what;
        bool themes;
        DWORD major, minor;  // the common controls' version
        bool body;
    } cases[] = {
        {"visual styles", true, 6, 0, true},
        {"themes off", false, 6, 0, false},
        {"the common controls before 6.00", true, 5, 82, false},
    };
    for (const Case& c : cases) {
        // Themes and version are set before the tabs are made, and each case makes its own
        // control, so nothing carries over from an earlier one.
        PlatSetThemesActive(c.themes);
        PlatSetCommonControlsVersion(c.major, c.minor);
        HWND tabs = MakeTabs({u"Paper", u"Finishing"});
        const COLORREF shown = c.body ? PageBackground() : face;
        if (c.body) EXPECT_NE(shown, face) << "a person tells the tab body from the face";
        const RECT selected = ItemRect(tabs, 0);
        const RECT other = ItemRect(tabs, 1);
        RECT client{};
        GetClientRect(tabs, &client);
        // TCM_ADJUSTRECT changes the rectangle in place, so it works on a copy; the untouched
        // client rectangle is needed for the points near the edge.
        RECT panel = client;
        SendMessageW(tabs, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&panel));
        EXPECT_EQ(At(tabs, (panel.left + panel.right) / 2, (panel.top + panel.bottom) / 2), shown) << c.what;
        EXPECT_EQ(At(tabs, client.left + 2, client.bottom - 3), shown) << c.what << ": inside the panel's frame";
        // The points in the tabs lie close to the lower left corner, to stay off the text.
        EXPECT_EQ(At(tabs, selected.left + 1, selected.bottom - 2), shown) << c.what << ": the selected tab";
        EXPECT_EQ(At(tabs, other.left + 2, other.bottom - 2), face) << c.what << ": an unselected tab";
        // Two short names do not fill the 300 px, so the strip at the right end holds no tab.
        EXPECT_EQ(At(tabs, client.right - 3, other.top + 2), face) << c.what << ": beside the tabs";
        // The next case puts its tabs at the same place, so this control has to go first.
        DestroyWindow(tabs);
    }
}

TEST_F(TabControlTest, OwnerDrawnTabsAskTheParentToDrawEachItem) {
    HWND tabs = MakeTabs({u"A", u"B"}, TCS_OWNERDRAWFIXED);
    std::vector<DRAWITEMSTRUCT> drawn;
    // The structure is copied because the pointer is good only while the message is being handled.
    Answers()[WM_DRAWITEM] = [&](HWND, WPARAM, LPARAM lp) -> LRESULT {
        drawn.push_back(*reinterpret_cast<const DRAWITEMSTRUCT*>(lp));
        return TRUE;
    };
    InvalidateRect(tabs, nullptr, TRUE);
    // The colour is of no interest here; the call is made for the painting it brings about.
    At(tabs, 0, 0);
    // Exactly two: one request for each tab in a single paint. The ASSERT also guards the indexing
    // below.
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].CtlID, 100u);
    EXPECT_EQ(drawn[0].itemID, 0u);
    EXPECT_EQ(drawn[0].itemState & ODS_SELECTED, static_cast<UINT>(ODS_SELECTED));
    EXPECT_EQ(drawn[1].itemState & ODS_SELECTED, 0u);
    // itemData is the lParam that MakeTabs gave the second item, 1000 + 1.
    EXPECT_EQ(drawn[1].itemData, 1001u);
    EXPECT_EQ(drawn[1].hwndItem, tabs);
}

}  // namespace
