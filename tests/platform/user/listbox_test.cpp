// The list box: items and their data, sort order, stale indexes, selection kinds and how
// they survive deletions, a person's clicks and keys with their notifications, owner-drawn
// items and the messages their owner gets, the top index and painting.
#include "controls_fixture.h"

namespace {

using namespace usertest;

class ListBoxTest : public ControlTest {
protected:
    // LBS_NOINTEGRALHEIGHT keeps the size that was asked for; otherwise the list box would shrink
    // to whole rows. The check is EXPECT_NE because ASSERT macros work only in functions returning
    // void.
    HWND MakeList(DWORD style, RECT r = {10, 10, 160, 110}) {
        HWND l = Make(u"ListBox", style | LBS_NOINTEGRALHEIGHT, u"", r);
        EXPECT_NE(l, nullptr);
        return l;
    }
    // The strings go in through LB_ADDSTRING, so a sorted list places each one itself and the
    // order given here need not be the order of the items.
    static void Add(HWND l, std::initializer_list<const char16_t*> items) {
        for (const char16_t* s : items) SendMessageW(l, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    }
    static std::vector<std::u16string> Items(HWND l) {
        std::vector<std::u16string> out;
        const LRESULT n = SendMessageW(l, LB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < n; ++i) {
            // LB_GETTEXT is not told the size of the buffer, so test items must stay below 64
            // characters, counting the closing null.
            WCHAR buf[64] = {};
            SendMessageW(l, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buf));
            out.emplace_back(buf);
        }
        return out;
    }
    // The point is in client coordinates and depends on the top index, so it has to be asked for
    // again after the list scrolls.
    static POINT CentreOf(HWND l, int i) {
        RECT r{};
        SendMessageW(l, LB_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r));
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
};

TEST_F(ListBoxTest, ItemsSortCaseInsensitivelyAndStaleIndexesFail) {
    HWND l = MakeList(LBS_SORT);
    Add(l, {u"pear", u"Apple", u"banana", u"apricot"});
    EXPECT_EQ(Items(l), (std::vector<std::u16string>{u"Apple", u"apricot", u"banana", u"pear"}));
    // With "banana" at index 2, the equal "BANANA" goes to 3 and "pear" moves on to 4.
    EXPECT_EQ(SendMessageW(l, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"BANANA")), 3) << "after the equal item";
    // LB_INSERTSTRING ignores the sort order.
    EXPECT_EQ(SendMessageW(l, LB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(u"zebra")), 0);
    // Index -1 appends: five sorted items and "zebra" make six, so the new one gets index 6.
    EXPECT_EQ(SendMessageW(l, LB_INSERTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(u"end")), 6);
    EXPECT_EQ(SendMessageW(l, LB_GETCOUNT, 0, 0), 7);
    // Index 1 is "Apple" now that "zebra" sits at 0, hence a length of 5.
    EXPECT_EQ(SendMessageW(l, LB_GETTEXTLEN, 1, 0), 5);
    struct Stale {
        UINT msg;
        WPARAM index;
    };
    WCHAR buf[64];
    RECT r;
    // There are seven items, so 7 is the first stale index. LB_INSERTSTRING is tried with 9
    // because inserting at 7 would be a valid append, and -2 is used because -1 has a meaning of
    // its own in several messages.
    for (const Stale& s : {Stale{LB_GETTEXT, 7}, Stale{LB_GETTEXTLEN, 7}, Stale{LB_GETITEMDATA, 9}, Stale{LB_GETSEL, 7},
                           Stale{LB_DELETESTRING, 7}, Stale{LB_SETITEMDATA, 8}, Stale{LB_INSERTSTRING, 9},
                           Stale{LB_GETITEMRECT, 7}, Stale{LB_SETTOPINDEX, 7}, Stale{LB_SETCARETINDEX, 7},
                           Stale{LB_GETTEXT, static_cast<WPARAM>(-2)}}) {
        // LB_GETITEMRECT writes a RECT, so it gets one; the other messages can share the text
        // buffer.
        LPARAM lp = s.msg == LB_GETITEMRECT ? reinterpret_cast<LPARAM>(&r) : reinterpret_cast<LPARAM>(buf);
        EXPECT_EQ(SendMessageW(l, s.msg, s.index, lp), LB_ERR) << std::hex << s.msg << " " << s.index;
    }
    // Seven less one is six, which also shows that the stale delete and insert above changed
    // nothing.
    EXPECT_EQ(SendMessageW(l, LB_DELETESTRING, 0, 0), 6) << "answers the items left";
    SendMessageW(l, LB_RESETCONTENT, 0, 0);
    EXPECT_EQ(SendMessageW(l, LB_GETCOUNT, 0, 0), 0);
    EXPECT_EQ(SendMessageW(l, LB_GETCURSEL, 0, 0), LB_ERR);
}

TEST_F(ListBoxTest, SingleSelectionFollowsDeletionsAndInsertions) {
    HWND l = MakeList(0);
    Add(l, {u"a", u"b", u"c", u"d"});
    // The selected item is "c". Deleting "a" moves it from 2 to 1, inserting "z" moves it back to
    // 2, and deleting index 2 then removes "c" itself.
    EXPECT_EQ(SendMessageW(l, LB_SETCURSEL, 2, 0), 2);
    SendMessageW(l, LB_DELETESTRING, 0, 0);
    EXPECT_EQ(SendMessageW(l, LB_GETCURSEL, 0, 0), 1) << "the same item, one place up";
    SendMessageW(l, LB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(u"z"));
    EXPECT_EQ(SendMessageW(l, LB_GETCURSEL, 0, 0), 2);
    SendMessageW(l, LB_DELETESTRING, 2, 0);
    EXPECT_EQ(SendMessageW(l, LB_GETCURSEL, 0, 0), LB_ERR) << "the selected item is gone";
    SendMessageW(l, LB_SETCURSEL, 1, 0);
    EXPECT_EQ(SendMessageW(l, LB_SETCURSEL, static_cast<WPARAM>(-1), 0), LB_ERR) << "-1 clears and answers LB_ERR";
    EXPECT_EQ(SendMessageW(l, LB_GETCURSEL, 0, 0), LB_ERR);
    // Clearing and failing both answer LB_ERR, so the return value cannot tell them apart;
    // LB_GETCURSEL above confirms the clearing.
    EXPECT_EQ(SendMessageW(l, LB_SETCURSEL, 10, 0), LB_ERR);
    EXPECT_EQ(SendMessageW(l, LB_GETSEL, 1, 0), 0);
    // Multiple-selection messages do not apply to a single-selection list.
    for (UINT msg : {LB_SETSEL, LB_GETSELCOUNT, LB_GETSELITEMS, LB_SELITEMRANGE, LB_SELITEMRANGEEX})
        EXPECT_EQ(SendMessageW(l, msg, 0, 0), LB_ERR) << std::hex << msg;
}

TEST_F(ListBoxTest, FindingWrapsFromTheItemAfterTheStart) {
    HWND l = MakeList(0);
    Add(l, {u"alpha", u"beta", u"Alphabet", u"gamma"});
    struct Case {
        UINT msg;
        int start;
        const char16_t* text;
        LRESULT found;
    };
    // Start -1 searches from the top. From 0, "ALP" is looked for from index 1 and found at 2;
    // from 2 the search wraps to 0. An exact search from 0 passes "Alphabet" and comes all the way
    // round to 0. The order of the rows matters at the end: the select of "g" must come before the
    // failing one, whose effect on the selection is checked below.
    const Case cases[] = {
        {LB_FINDSTRING, -1, u"alp", 0},      {LB_FINDSTRING, 0, u"ALP", 2},       {LB_FINDSTRING, 2, u"alp", 0},
        {LB_FINDSTRING, -1, u"x", LB_ERR},   {LB_FINDSTRINGEXACT, -1, u"ALPHA", 0}, {LB_FINDSTRINGEXACT, 0, u"alpha", 0},
        {LB_FINDSTRINGEXACT, -1, u"alp", LB_ERR}, {LB_SELECTSTRING, 0, u"g", 3},   {LB_SELECTSTRING, -1, u"none", LB_ERR},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SendMessageW(l, c.msg, static_cast<WPARAM>(c.start), reinterpret_cast<LPARAM>(c.text)), c.found)
            << std::hex << c.msg << " " << std::dec << c.start;
    EXPECT_EQ(SendMessageW(l, LB_GETCURSEL, 0, 0), 3) << "a failed LB_SELECTSTRING keeps the selection";
}

TEST_F(ListBoxTest, ItemDataAndDeleteItemMessages) {
    HWND l = MakeList(0);
    Add(l, {u"a", u"b", u"c"});
    // Only "a" and "c" get data; "b" is left without so that its deletion can be compared with
    // theirs.
    SendMessageW(l, LB_SETITEMDATA, 0, 0x1111);
    SendMessageW(l, LB_SETITEMDATA, 2, 0x3333);
    EXPECT_EQ(SendMessageW(l, LB_GETITEMDATA, 2, 0), 0x3333);
    std::vector<std::pair<UINT, ULONG_PTR>> deleted;
    // The handler refers to locals of this test by reference, so the list is destroyed explicitly
    // further down, while they still exist.
    Answers()[WM_DELETEITEM] = [&](HWND, WPARAM, LPARAM lp) {
        const auto* d = reinterpret_cast<const DELETEITEMSTRUCT*>(lp);
        EXPECT_EQ(d->CtlType, static_cast<UINT>(ODT_LISTBOX));
        EXPECT_EQ(d->CtlID, 100u);
        EXPECT_EQ(d->hwndItem, l);
        deleted.emplace_back(d->itemID, d->itemData);
        return TRUE;
    };
    SendMessageW(l, LB_DELETESTRING, 1, 0);
    EXPECT_TRUE(deleted.empty()) << "an item without data goes quietly";
    // After "b" has gone, "c" sits at index 1, and the owner is told that index with the item's
    // data 0x3333.
    SendMessageW(l, LB_DELETESTRING, 1, 0);
    EXPECT_EQ(deleted, (std::vector<std::pair<UINT, ULONG_PTR>>{{1u, 0x3333}}));
    SendMessageW(l, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"d"));
    SendMessageW(l, LB_SETITEMDATA, static_cast<WPARAM>(-1), 7);  // every item
    deleted.clear();
    DestroyWindow(l);
    // The items left are "a" and "d". The 7 has replaced the 0x1111 that "a" had before.
    EXPECT_EQ(deleted, (std::vector<std::pair<UINT, ULONG_PTR>>{{0u, 7}, {1u, 7}})) << "destruction deletes each item";
}

TEST_F(ListBoxTest, MultipleAndExtendedSelectionMessages) {
    HWND l = MakeList(LBS_EXTENDEDSEL);
    Add(l, {u"0", u"1", u"2", u"3", u"4", u"5"});
    // LB_SETSEL takes the flag in wParam and the index in lParam, the other way round from
    // messages such as LB_SETITEMDATA.
    SendMessageW(l, LB_SETSEL, TRUE, 1);
    SendMessageW(l, LB_SELITEMRANGE, TRUE, MAKELPARAM(3, 4));
    EXPECT_EQ(SendMessageW(l, LB_GETSELCOUNT, 0, 0), 3);
    int items[8] = {};
    EXPECT_EQ(SendMessageW(l, LB_GETSELITEMS, 2, reinterpret_cast<LPARAM>(items)), 2) << "only as many as asked";
    EXPECT_EQ(SendMessageW(l, LB_GETSELITEMS, 8, reinterpret_cast<LPARAM>(items)), 3);
    EXPECT_EQ((std::vector<int>(items, items + 3)), (std::vector<int>{1, 3, 4}));
    // Of the selected items 1, 3 and 4, the range 2 to 4 takes away the last two and leaves 1.
    SendMessageW(l, LB_SELITEMRANGEEX, 4, 2);  // first > last deselects the range
    EXPECT_EQ(SendMessageW(l, LB_GETSELCOUNT, 0, 0), 1);
    SendMessageW(l, LB_SELITEMRANGEEX, 0, 5);
    EXPECT_EQ(SendMessageW(l, LB_GETSELCOUNT, 0, 0), 6);
    // An index of -1 applies the flag to every item.
    SendMessageW(l, LB_SETSEL, FALSE, static_cast<LPARAM>(-1));
    EXPECT_EQ(SendMessageW(l, LB_GETSELCOUNT, 0, 0), 0);
    // LB_SETCURSEL belongs to single-selection lists, so it fails here although index 1 exists.
    EXPECT_EQ(SendMessageW(l, LB_SETCURSEL, 1, 0), LB_ERR);
    EXPECT_EQ(SendMessageW(l, LB_SETSEL, TRUE, 6), LB_ERR);
    SendMessageW(l, LB_SETSEL, TRUE, 5);
    SendMessageW(l, LB_DELETESTRING, 0, 0);
    // Item 5 was selected and became item 4 when item 0 was deleted.
    EXPECT_EQ(SendMessageW(l, LB_GETSEL, 4, 0), 1) << "selection moves with its item";
}

TEST_F(ListBoxTest, ClicksSelectAndNotifyOnlyForAPerson) {
    HWND l = MakeList(LBS_NOTIFY);
    Add(l, {u"a", u"b", u"c"});
    // Drops what creating and filling the list has logged, so that Codes below sees just the steps
    // under test.
    Log().clear();
    SendMessageW(l, LB_SETCURSEL, 1, 0);
    EXPECT_TRUE(Codes().empty()) << "a program's selection is not notified";
    PlatClick(l, CentreOf(l, 2));
    EXPECT_EQ(SendMessageW(l, LB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(Codes(), (std::vector<WORD>{LBN_SETFOCUS, LBN_SELCHANGE}));
    Log().clear();
    PlatDoubleClick(l, CentreOf(l, 0));
    // LBN_SELCHANGE is expected twice although the selection goes from 2 to 0 once, and LBN_DBLCLK
    // comes last. There is no LBN_SETFOCUS because the earlier click already gave the list the
    // focus.
    EXPECT_EQ(Codes(), (std::vector<WORD>{LBN_SELCHANGE, LBN_SELCHANGE, LBN_DBLCLK}));
    Log().clear();
    SetFocus(parent_);
    EXPECT_EQ(Codes(), (std::vector<WORD>{LBN_KILLFOCUS}));

    // The id 101 keeps this list's notifications apart from those of the first one.
    HWND quiet = Make(u"ListBox", LBS_NOINTEGRALHEIGHT, u"", RECT{200, 10, 300, 100}, 101);
    Add(quiet, {u"a", u"b"});
    Log().clear();
    PlatClick(quiet, CentreOf(quiet, 1));
    EXPECT_EQ(SendMessageW(quiet, LB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(Codes(101), (std::vector<WORD>{LBN_SETFOCUS})) << "without LBS_NOTIFY only focus is told";
}

TEST_F(ListBoxTest, ExtendedSelectionWithShiftAndControl) {
    HWND l = MakeList(LBS_EXTENDEDSEL | LBS_NOTIFY);
    Add(l, {u"0", u"1", u"2", u"3", u"4"});
    // The plain click sets the anchor at 1; the click with Shift then selects from there to 3 and
    // moves the caret but not the anchor.
    PlatClick(l, CentreOf(l, 1));
    PlatKeyDown(VK_SHIFT);
    PlatClick(l, CentreOf(l, 3));
    // The key is released at once because a held Shift would change what the later clicks do.
    PlatKeyUp(VK_SHIFT);
    int items[8] = {};
    ASSERT_EQ(SendMessageW(l, LB_GETSELITEMS, 8, reinterpret_cast<LPARAM>(items)), 3);
    EXPECT_EQ((std::vector<int>(items, items + 3)), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(SendMessageW(l, LB_GETANCHORINDEX, 0, 0), 1);
    EXPECT_EQ(SendMessageW(l, LB_GETCARETINDEX, 0, 0), 3);
    PlatKeyDown(VK_CONTROL);
    // With Control the click toggles item 2 alone, so 1 and 3 stay selected.
    PlatClick(l, CentreOf(l, 2));
    PlatKeyUp(VK_CONTROL);
    EXPECT_EQ(SendMessageW(l, LB_GETSEL, 2, 0), 0);
    EXPECT_EQ(SendMessageW(l, LB_GETSELCOUNT, 0, 0), 2);
    PlatClick(l, CentreOf(l, 4));
    EXPECT_EQ(SendMessageW(l, LB_GETSELCOUNT, 0, 0), 1) << "a plain click selects only its item";

    HWND multi = Make(u"ListBox", LBS_MULTIPLESEL | LBS_NOINTEGRALHEIGHT, u"", RECT{200, 10, 300, 100}, 101);
    Add(multi, {u"a", u"b", u"c"});
    PlatClick(multi, CentreOf(multi, 0));
    PlatClick(multi, CentreOf(multi, 2));
    EXPECT_EQ(SendMessageW(multi, LB_GETSELCOUNT, 0, 0), 2) << "each click toggles its item";
    PlatClick(multi, CentreOf(multi, 0));
    EXPECT_EQ(SendMessageW(multi, LB_GETSEL, 0, 0), 0);
}

TEST_F(ListBoxTest, KeysMoveTheSelectionAndKeepTheCaretInView) {
    HWND l = MakeList(LBS_NOTIFY, RECT{10, 10, 160, 70});
    for (int i = 0; i < 20; ++i) {
        // Even indexes start with "e" and odd ones with "o", so a typed letter has to skip a row.
        // The last letter makes each text different.
        const std::u16string text = (i % 2 ? u"odd " : u"even ") + std::u16string(1, static_cast<char16_t>(u'a' + i));
        SendMessageW(l, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
    const LRESULT h = SendMessageW(l, LB_GETITEMHEIGHT, 0, 0);
    ASSERT_GT(h, 0);
    RECT client{};
    GetClientRect(l, &client);
    // The division drops a partly visible row, so this counts full rows only.
    const int visible = static_cast<int>(client.bottom / h);
    SetFocus(l);
    Log().clear();
    PlatPressKey(VK_HOME);
    PlatPressKey(VK_DOWN);
    EXPECT_EQ(SendMessageW(l, LB_GETCURSEL, 0, 0), 1);
    PlatPressKey(VK_END);
    EXPECT_EQ(SendMessageW(l, LB_GETCURSEL, 0, 0), 19);
    EXPECT_EQ(SendMessageW(l, LB_GETTOPINDEX, 0, 0), 20 - visible);
    PlatPressKey(VK_END);
    // Home, Down and the first End each move the selection; the second End finds it already on 19
    // and adds no code.
    EXPECT_EQ(Codes(), (std::vector<WORD>{LBN_SELCHANGE, LBN_SELCHANGE, LBN_SELCHANGE})) << "no change, no notification";
    PlatPressKey(VK_PRIOR);
    // Page Up moves one row less than a page, but at least one row when the list shows a single
    // row or none.
    EXPECT_EQ(SendMessageW(l, LB_GETCURSEL, 0, 0), 19 - std::max(1, visible - 1));
    PlatPressKey(VK_HOME);
    EXPECT_EQ(SendMessageW(l, LB_GETTOPINDEX, 0, 0), 0);
    // The search begins after the current item 0, so it finds "odd b" at 1. The second "o" begins
    // after 1, passes the even item at 2 and stops at 3.
    PlatTypeText(u"o");
    EXPECT_EQ(SendMessageW(l, LB_GETCURSEL, 0, 0), 1) << "a typed letter finds the next item starting with it";
    PlatTypeText(u"o");
    EXPECT_EQ(SendMessageW(l, LB_GETCURSEL, 0, 0), 3);
}

TEST_F(ListBoxTest, WantKeyboardInputAsksTheOwner) {
    HWND l = MakeList(LBS_WANTKEYBOARDINPUT | LBS_NOTIFY);
    Add(l, {u"a", u"b", u"c", u"d"});
    SendMessageW(l, LB_SETCURSEL, 0, 0);
    // The handler captures this by reference, so each new value below is the owner's reply to the
    // next key.
    LRESULT answer = -2;
    std::vector<WPARAM> asked;
    Answers()[WM_VKEYTOITEM] = [&](HWND, WPARAM wp, LPARAM lp) {
        EXPECT_EQ(reinterpret_cast<HWND>(lp), l);
        asked.push_back(wp);
        return answer;
    };
    SetFocus(l);
    PlatPressKey(VK_DOWN);
    EXPECT_EQ(SendMessageW(l, LB_GETCURSEL, 0, 0), 0) << "-2: the owner handled the key";
    ASSERT_EQ(asked.size(), 1u);
    // The low word is the key and the high word the caret index, which is 0 here.
    EXPECT_EQ(asked[0], MAKEWPARAM(VK_DOWN, 0));
    answer = -1;
    PlatPressKey(VK_DOWN);
    EXPECT_EQ(SendMessageW(l, LB_GETCURSEL, 0, 0), 1) << "-1: the list does what it would";
    // From 1 the Down key would lead to 2, so reaching 3 proves that the owner's index was taken.
    answer = 3;
    PlatPressKey(VK_DOWN);
    EXPECT_EQ(SendMessageW(l, LB_GETCURSEL, 0, 0), 3) << "an index: the list goes there";
}

TEST_F(ListBoxTest, TopIndexItemRectsAndPoints) {
    HWND l = MakeList(0, RECT{10, 10, 160, 70});
    for (int i = 0; i < 10; ++i) SendMessageW(l, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"item"));
    // A fixed height of 20 frees the numbers below from the font's size.
    SendMessageW(l, LB_SETITEMHEIGHT, 0, MAKELPARAM(20, 0));
    EXPECT_EQ(SendMessageW(l, LB_GETITEMHEIGHT, 0, 0), 20);
    // The refused height changes nothing: the rectangles below still count in rows of 20.
    EXPECT_EQ(SendMessageW(l, LB_SETITEMHEIGHT, 0, MAKELPARAM(300, 0)), LB_ERR);
    RECT client{};
    GetClientRect(l, &client);
    const int visible = client.bottom / 20;
    SendMessageW(l, LB_SETTOPINDEX, 9, 0);
    EXPECT_EQ(SendMessageW(l, LB_GETTOPINDEX, 0, 0), 10 - visible) << "no further than a full last page";
    // With 2 at the top, item 3 is the second row, from 20 to 40, and item 0 lies two rows above
    // the client area, at (0 - 2) * 20 = -40.
    SendMessageW(l, LB_SETTOPINDEX, 2, 0);
    RECT r{};
    SendMessageW(l, LB_GETITEMRECT, 3, reinterpret_cast<LPARAM>(&r));
    EXPECT_EQ(r.top, 20);
    EXPECT_EQ(r.bottom, 40);
    SendMessageW(l, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r));
    EXPECT_EQ(r.top, -40) << "items above the top lie above the client area";
    // y = 25 lies in the second row, which is item 2 + 1 = 3. The high word is 0 for a point
    // inside the client area and 1 for one outside, as with y = 500.
    EXPECT_EQ(SendMessageW(l, LB_ITEMFROMPOINT, 0, MAKELPARAM(5, 25)), MAKELONG(3, 0));
    EXPECT_EQ(HIWORD(SendMessageW(l, LB_ITEMFROMPOINT, 0, MAKELPARAM(5, 500))), 1);
    SendMessageW(l, WM_VSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(SendMessageW(l, LB_GETTOPINDEX, 0, 0), 3);
    SendMessageW(l, WM_VSCROLL, SB_TOP, 0);
    EXPECT_EQ(SendMessageW(l, LB_GETTOPINDEX, 0, 0), 0);
    EXPECT_TRUE(PlatChooseListItem(l, 8));
    EXPECT_EQ(SendMessageW(l, LB_GETCURSEL, 0, 0), 8);
    // Item 8 is in view only if the top index is at least 8 - visible + 1.
    EXPECT_GE(SendMessageW(l, LB_GETTOPINDEX, 0, 0), 8 - visible + 1);
    EXPECT_FALSE(PlatChooseListItem(l, 10));
}

class OwnerDrawTest : public ListBoxTest {
protected:
    // The owner's answers are installed before any list exists, because a fixed owner-drawn list
    // asks for its item height while it is being created.
    void SetUp() override {
        ListBoxTest::SetUp();
        Answers()[WM_MEASUREITEM] = [this](HWND, WPARAM, LPARAM lp) {
            auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lp);
            // The copy is taken before the height is filled in, so it records what the list sent.
            // The height answered is 10 plus the item's data: 10 for data 0, 15 for data 5.
            measured.push_back(*m);
            m->itemHeight = 10 + static_cast<UINT>(m->itemData);
            return TRUE;
        };
        Answers()[WM_DRAWITEM] = [this](HWND, WPARAM, LPARAM lp) {
            // The copied structure outlives the message, but its hDC is meant for use during the
            // message, so tests should look at the other fields.
            drawn.push_back(*reinterpret_cast<const DRAWITEMSTRUCT*>(lp));
            return TRUE;
        };
    }
    std::vector<MEASUREITEMSTRUCT> measured;
    std::vector<DRAWITEMSTRUCT> drawn;
};

TEST_F(OwnerDrawTest, FixedItemsAreMeasuredOnceAndDrawnWithTheirState) {
    HWND l = MakeList(LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOTIFY);
    ASSERT_EQ(measured.size(), 1u) << "measured once, at creation";
    EXPECT_EQ(measured[0].CtlType, static_cast<UINT>(ODT_LISTBOX));
    EXPECT_EQ(measured[0].CtlID, 100u);
    EXPECT_EQ(SendMessageW(l, LB_GETITEMHEIGHT, 0, 0), 10);
    Add(l, {u"a", u"b", u"c"});
    SendMessageW(l, LB_SETITEMDATA, 1, 0x42);
    // Adding three items and setting data has not made the list ask for the height again.
    EXPECT_EQ(measured.size(), 1u);
    drawn.clear();
    InvalidateRect(l, nullptr, TRUE);
    UpdateWindow(l);
    ASSERT_EQ(drawn.size(), 3u);
    for (UINT i = 0; i < 3; ++i) {
        EXPECT_EQ(drawn[i].itemID, i);
        EXPECT_EQ(drawn[i].itemAction, static_cast<UINT>(ODA_DRAWENTIRE));
        EXPECT_EQ(drawn[i].hwndItem, l);
        EXPECT_EQ(drawn[i].rcItem.top, static_cast<LONG>(10 * i));
        EXPECT_EQ(drawn[i].rcItem.bottom - drawn[i].rcItem.top, 10);
    }
    EXPECT_EQ(drawn[1].itemData, 0x42u);
    SendMessageW(l, LB_SETCURSEL, 0, 0);
    drawn.clear();
    PlatClick(l, CentreOf(l, 2));
    // Focus arrives (the caret item gains the focus), then the selection moves.
    bool oldDeselected = false, newSelected = false;
    // The click causes several draws, for focus as well as selection, so the two expected ones are
    // looked for wherever they come.
    for (const auto& d : drawn) {
        if (d.itemAction == ODA_SELECT && d.itemID == 0 && !(d.itemState & ODS_SELECTED)) oldDeselected = true;
        if (d.itemAction == ODA_SELECT && d.itemID == 2 && (d.itemState & ODS_SELECTED)) newSelected = true;
    }
    EXPECT_TRUE(oldDeselected);
    EXPECT_TRUE(newSelected);
    EXPECT_TRUE(drawn.back().itemState & ODS_FOCUS);
    WCHAR text[8] = {};
    SendMessageW(l, LB_GETTEXT, 2, reinterpret_cast<LPARAM>(text));
    EXPECT_EQ(std::u16string(text), u"c") << "LBS_HASSTRINGS keeps the strings";
}

TEST_F(OwnerDrawTest, VariableItemsAreMeasuredEachWithTheirData) {
    HWND l = MakeList(LBS_OWNERDRAWVARIABLE);
    // Drops anything measured during creation, so the entries below belong to the two added items.
    measured.clear();
    // In a list without strings lParam is not a pointer but the item's data, here 5 and then 20.
    SendMessageW(l, LB_ADDSTRING, 0, 5);
    SendMessageW(l, LB_ADDSTRING, 0, 20);
    ASSERT_EQ(measured.size(), 2u);
    EXPECT_EQ(measured[1].itemID, 1u);
    EXPECT_EQ(measured[1].itemData, 20u);
    EXPECT_EQ(SendMessageW(l, LB_GETITEMHEIGHT, 0, 0), 15);
    EXPECT_EQ(SendMessageW(l, LB_GETITEMHEIGHT, 1, 0), 30);
    EXPECT_EQ(SendMessageW(l, LB_GETITEMHEIGHT, 2, 0), LB_ERR);
    // Without LBS_HASSTRINGS the item is its data.
    EXPECT_EQ(SendMessageW(l, LB_GETITEMDATA, 1, 0), 20);
    // LB_GETTEXT copies the data value instead of characters, so the buffer is a ULONG_PTR.
    ULONG_PTR data = 0;
    SendMessageW(l, LB_GETTEXT, 1, reinterpret_cast<LPARAM>(&data));
    EXPECT_EQ(data, 20u);
    EXPECT_EQ(SendMessageW(l, LB_FINDSTRING, static_cast<WPARAM>(-1), 20), 1);
    RECT r{};
    SendMessageW(l, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&r));
    // The second item starts where the first ends, at 15, and its own height of 30 takes it to 45.
    EXPECT_EQ(r.top, 15);
    EXPECT_EQ(r.bottom, 45);
}

TEST_F(OwnerDrawTest, SortingWithoutStringsAsksTheOwnerToCompare) {
    std::vector<COMPAREITEMSTRUCT> compared;
    Answers()[WM_COMPAREITEM] = [&](HWND, WPARAM, LPARAM lp) -> LRESULT {
        const auto* c = reinterpret_cast<const COMPAREITEMSTRUCT*>(lp);
        compared.push_back(*c);
        // The values are compared rather than subtracted, because a difference of unsigned values
        // would wrap round instead of turning negative.
        return c->itemData1 < c->itemData2 ? -1 : c->itemData1 > c->itemData2 ? 1 : 0;
    };
    HWND l = MakeList(LBS_OWNERDRAWFIXED | LBS_SORT);
    for (ULONG_PTR v : {30u, 10u, 20u, 40u}) SendMessageW(l, LB_ADDSTRING, 0, static_cast<LPARAM>(v));
    std::vector<LRESULT> order;
    for (int i = 0; i < 4; ++i) order.push_back(SendMessageW(l, LB_GETITEMDATA, static_cast<WPARAM>(i), 0));
    EXPECT_EQ(order, (std::vector<LRESULT>{10, 20, 30, 40}));
    ASSERT_FALSE(compared.empty());
    // An item still being placed has no index, so it is passed as -1. The first value, 30, had
    // nothing to be compared with.
    EXPECT_EQ(compared[0].itemID1, static_cast<UINT>(-1)) << "the new item is the first one";
    EXPECT_EQ(compared[0].CtlType, static_cast<UINT>(ODT_LISTBOX));
    EXPECT_EQ(compared[0].hwndItem, l);
}

TEST_F(ListBoxTest, PaintFillsTheSelectedRowWithTheHighlight) {
    HWND l = MakeList(0);
    Add(l, {u"first", u"second", u"third"});
    SendMessageW(l, LB_SETCURSEL, 1, 0);
    Log().clear();
    UpdateWindow(l);
    EXPECT_EQ(MessagesOf(parent_, {WM_CTLCOLORLISTBOX}).size(), 1u);
    RECT r{};
    SendMessageW(l, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&r));
    // The pixel is near the right end of the row, away from the short label, so it shows the row's
    // background and not the text.
    EXPECT_EQ(Pixel(l, r.right - 3, r.top + 1), GetSysColor(COLOR_HIGHLIGHT));
    SendMessageW(l, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r));
    EXPECT_EQ(Pixel(l, r.right - 3, r.top + 1), GetSysColor(COLOR_WINDOW));
    // The parent's brush paints the background.
    HBRUSH green = CreateSolidBrush(RGB(0, 200, 0));
    Answers()[WM_CTLCOLORLISTBOX] = [green](HWND, WPARAM, LPARAM) { return reinterpret_cast<LRESULT>(green); };
    InvalidateRect(l, nullptr, TRUE);
    UpdateWindow(l);
    EXPECT_EQ(Pixel(l, r.right - 3, r.top + 1), RGB(0, 200, 0));
    // The list is destroyed before the brush is deleted, since the parent's handler hands that
    // brush out for as long as the list may paint.
    DestroyWindow(l);
    DeleteObject(green);
}

}  // namespace
