// The combo box: its parts (field, edit, drop-down list), the CB_ messages answered by its
// list, a person opening, choosing and cancelling with the notifications in their order,
// keys on a closed list, the edit field's notifications, owner-drawn fields and sizes.
#include "controls_fixture.h"

namespace {

using namespace usertest;

// Real combo boxes are created under a parent window, driven by messages or simulated mouse and
// keyboard input, and checked through their answers and the notifications the parent logged. Tests
// clear the log just before the action of interest, so that the expected code lists hold that
// action alone. Handlers placed in Answers() let a test play the parent's part in measuring,
// drawing and deleting items. The drop-down list is a window of its own, reached through
// PlatComboList or the combo box info.
class ComboTest : public ControlTest {
protected:
    // For a drop-down kind the height of r is that of the field with its list dropped, not of the
    // closed window. The check is an EXPECT because a fatal assertion cannot be used in a function
    // that returns a value.
    HWND MakeCombo(DWORD style, RECT r = {10, 10, 160, 160}, int id = 100) {
        HWND c = Make(u"ComboBox", style | WS_TABSTOP, u"", r, id);
        EXPECT_NE(c, nullptr);
        return c;
    }
    static void Add(HWND c, std::initializer_list<const char16_t*> items) {
        for (const char16_t* s : items) SendMessageW(c, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    }
    static COMBOBOXINFO Info(HWND c) {
        COMBOBOXINFO info{};
        // The size must be filled in before the call, as it tells the receiver which structure it
        // was given.
        info.cbSize = sizeof(info);
        EXPECT_TRUE(SendMessageW(c, CB_GETCOMBOBOXINFO, 0, reinterpret_cast<LPARAM>(&info)));
        return info;
    }
    static std::u16string ClassOf(HWND h) {
        WCHAR buf[32] = {};
        GetClassNameW(h, buf, 32);
        return buf;
    }
};

TEST_F(ComboTest, PartsOfEachKind) {
    HWND dropdown = MakeCombo(CBS_DROPDOWN);
    const COMBOBOXINFO d = Info(dropdown);
    ASSERT_NE(d.hwndItem, dropdown);
    EXPECT_EQ(ClassOf(d.hwndItem), u"Edit");
    EXPECT_EQ(GetDlgCtrlID(d.hwndItem), 1001);
    EXPECT_EQ(GetParent(d.hwndItem), dropdown);
    EXPECT_EQ(ClassOf(d.hwndList), u"ComboLBox");
    EXPECT_EQ(PlatComboList(dropdown), d.hwndList);
    EXPECT_FALSE(IsWindowVisible(d.hwndList));
    EXPECT_FALSE(GetWindowLongPtrW(d.hwndList, GWL_STYLE) & WS_CHILD) << "the drop-down list is a pop-up";
    EXPECT_EQ(d.stateButton, 0u);
    // The window is as tall as its field; the dropped rectangle keeps the height asked for.
    RECT w{};
    GetWindowRect(dropdown, &w);
    // The closed window is 6 pixels taller than its field; SelectionFieldHeight relies on the same
    // margin when a field of 30 gives a window of 36.
    EXPECT_EQ(w.bottom - w.top, SendMessageW(dropdown, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0) + 6);
    RECT dropped{};
    SendMessageW(dropdown, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
    EXPECT_EQ(dropped.top, w.top);
    // The rectangle asked for runs from 10 to 160, so 150 is both its height and its width.
    EXPECT_EQ(dropped.bottom - dropped.top, 150);
    EXPECT_EQ(SendMessageW(dropdown, CB_GETDROPPEDWIDTH, 0, 0), 150);
    EXPECT_EQ(SendMessageW(dropdown, CB_SETDROPPEDWIDTH, 220, 0), 220);
    EXPECT_EQ(SendMessageW(dropdown, CB_SETDROPPEDWIDTH, 40, 0), 150) << "never narrower than the combo box";

    HWND list = MakeCombo(CBS_DROPDOWNLIST, RECT{10, 50, 160, 200}, 101);
    EXPECT_EQ(Info(list).hwndItem, list) << "a drop-down list has no edit control";
    // The list is a pop-up and there is no edit control, so this kind has no child window at all.
    EXPECT_EQ(GetWindow(list, GW_CHILD), nullptr);
    EXPECT_EQ(SendMessageW(list, CB_LIMITTEXT, 5, 0), CB_ERR);
    EXPECT_EQ(SendMessageW(list, CB_GETEDITSEL, 0, 0), CB_ERR);

    HWND simple = MakeCombo(CBS_SIMPLE, RECT{200, 10, 300, 150}, 102);
    const COMBOBOXINFO s = Info(simple);
    // A simple combo box shows its list permanently as a child, and so reports its button as
    // invisible.
    EXPECT_EQ(GetParent(s.hwndList), simple);
    EXPECT_TRUE(IsWindowVisible(s.hwndList));
    EXPECT_EQ(s.stateButton, static_cast<DWORD>(STATE_SYSTEM_INVISIBLE));
    RECT sw{};
    GetWindowRect(simple, &sw);
    EXPECT_EQ(sw.bottom - sw.top, 140) << "a simple combo box keeps its height";
}

TEST_F(ComboTest, ListMessagesAndTheField) {
    HWND c = MakeCombo(CBS_DROPDOWNLIST | CBS_SORT);
    // Sorting ignores case, so the order becomes Apple, fig, pear, at indexes 0, 1 and 2 in the
    // checks that follow.
    Add(c, {u"pear", u"Apple", u"fig"});
    EXPECT_EQ(SendMessageW(c, CB_GETCOUNT, 0, 0), 3);
    WCHAR buf[16] = {};
    SendMessageW(c, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(buf));
    EXPECT_EQ(std::u16string(buf), u"Apple");
    EXPECT_EQ(SendMessageW(c, CB_GETLBTEXTLEN, 2, 0), 4);
    EXPECT_EQ(SendMessageW(c, CB_GETCURSEL, 0, 0), CB_ERR);
    EXPECT_EQ(TextOf(c), u"");
    EXPECT_EQ(SendMessageW(c, CB_SETCURSEL, 1, 0), 1);
    EXPECT_EQ(TextOf(c), u"fig") << "the field shows the selected item";
    // A start of -1 searches from the first item, and a prefix in either case is enough: "PE"
    // finds pear at 2.
    EXPECT_EQ(SendMessageW(c, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(u"PE")), 2);
    EXPECT_EQ(TextOf(c), u"pear");
    EXPECT_EQ(SendMessageW(c, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(u"kiwi")), CB_ERR);
    // A search that finds nothing leaves the selection as it was, unlike the out-of-range
    // CB_SETCURSEL below, which clears it.
    EXPECT_EQ(SendMessageW(c, CB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(SendMessageW(c, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(u"FIG")), 1);
    SendMessageW(c, CB_SETITEMDATA, 1, 99);
    EXPECT_EQ(SendMessageW(c, CB_GETITEMDATA, 1, 0), 99);
    // With three items, index 3 is the first invalid one; the messages must refuse it without
    // touching the list.
    for (UINT msg : {CB_GETLBTEXTLEN, CB_GETITEMDATA, CB_SETITEMDATA, CB_DELETESTRING})
        EXPECT_EQ(SendMessageW(c, msg, 3, 0), CB_ERR) << std::hex << msg;
    EXPECT_EQ(SendMessageW(c, CB_SETCURSEL, 7, 0), CB_ERR);
    EXPECT_EQ(TextOf(c), u"");
    SendMessageW(c, CB_SETCURSEL, 2, 0);
    // Deleting Apple returns the two items left. The selection stays on pear, whose index drops
    // from 2 to 1.
    EXPECT_EQ(SendMessageW(c, CB_DELETESTRING, 0, 0), 2);
    EXPECT_EQ(SendMessageW(c, CB_GETCURSEL, 0, 0), 1);
    // WM_SETTEXT on a drop-down list selects the item it names.
    EXPECT_EQ(SendMessageW(c, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(u"fig")), TRUE);
    // fig has moved to index 0 since Apple was deleted.
    EXPECT_EQ(SendMessageW(c, CB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(SendMessageW(c, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(u"none")), CB_ERR);
    SendMessageW(c, CB_RESETCONTENT, 0, 0);
    EXPECT_EQ(SendMessageW(c, CB_GETCOUNT, 0, 0), 0);
    EXPECT_EQ(SendMessageW(c, CB_GETCURSEL, 0, 0), CB_ERR);
}

TEST_F(ComboTest, APersonChoosesFromTheDropDownList) {
    HWND c = MakeCombo(CBS_DROPDOWNLIST);
    Add(c, {u"one", u"two", u"three"});
    SendMessageW(c, CB_SETCURSEL, 0, 0);
    std::u16string textAtSelChange;
    Answers()[WM_COMMAND] = [&](HWND, WPARAM wp, LPARAM) {
        if (HIWORD(wp) == CBN_SELCHANGE) textAtSelChange = TextOf(c);
        return 0;
    };
    Log().clear();
    ASSERT_TRUE(PlatChooseListItem(c, 2));
    // CBN_SETFOCUS leads because the combo box did not have the focus yet. The choice is reported
    // and accepted before the list closes.
    EXPECT_EQ(Codes(), (std::vector<WORD>{CBN_SETFOCUS, CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}));
    EXPECT_EQ(SendMessageW(c, CB_GETCURSEL, 0, 0), 2);
    EXPECT_FALSE(SendMessageW(c, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_FALSE(IsWindowVisible(PlatComboList(c)));
    // The open list holds the mouse, so closing it has to release the capture.
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(TextOf(c), u"three");
    EXPECT_EQ(GetFocus(), c);

    // Opened with the mouse, the list sits under the field and holds the mouse.
    Log().clear();
    PlatClickWindow(c);
    EXPECT_TRUE(SendMessageW(c, CB_GETDROPPEDSTATE, 0, 0));
    HWND list = PlatComboList(c);
    EXPECT_TRUE(IsWindowVisible(list));
    EXPECT_EQ(Info(c).stateButton, static_cast<DWORD>(STATE_SYSTEM_PRESSED));
    RECT field{}, lr{};
    GetWindowRect(c, &field);
    GetWindowRect(list, &lr);
    EXPECT_EQ(lr.top, field.bottom);
    EXPECT_EQ(lr.left, field.left);
    // A click outside the list cancels.
    PlatClick(parent_, POINT{350, 250});
    // No CBN_SETFOCUS this time, as the focus stayed here after the first choice. Nothing was
    // picked, so there is no CBN_SELCHANGE either.
    EXPECT_EQ(Codes(), (std::vector<WORD>{CBN_DROPDOWN, CBN_SELENDCANCEL, CBN_CLOSEUP}));
    EXPECT_FALSE(SendMessageW(c, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_EQ(SendMessageW(c, CB_GETCURSEL, 0, 0), 2);
}

TEST_F(ComboTest, KeysOpenMoveAndCancel) {
    HWND c = MakeCombo(CBS_DROPDOWNLIST);
    Add(c, {u"a", u"b", u"c", u"d"});
    SendMessageW(c, CB_SETCURSEL, 1, 0);
    SetFocus(c);
    Log().clear();
    PlatPressKey(VK_DOWN);  // closed: moves the selection
    EXPECT_EQ(SendMessageW(c, CB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(TextOf(c), u"c");
    EXPECT_EQ(Codes(), (std::vector<WORD>{CBN_SELCHANGE}));
    Log().clear();
    PlatPressKey(VK_F4);
    EXPECT_TRUE(SendMessageW(c, CB_GETDROPPEDSTATE, 0, 0));
    PlatPressKey(VK_DOWN);
    // In an open list the arrow key moves the selection at once, from 2 to 3, before anything is
    // accepted.
    EXPECT_EQ(SendMessageW(c, CB_GETCURSEL, 0, 0), 3);
    PlatPressKey(VK_ESCAPE);
    EXPECT_FALSE(SendMessageW(c, CB_GETDROPPEDSTATE, 0, 0));
    // The one CBN_SELCHANGE comes from the arrow key; putting the old selection back on Escape
    // sends no second one.
    EXPECT_EQ(Codes(), (std::vector<WORD>{CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELENDCANCEL, CBN_CLOSEUP}));
    EXPECT_EQ(SendMessageW(c, CB_GETCURSEL, 0, 0), 2) << "Escape puts back the selection the list opened with";
    Log().clear();
    PlatKeyDown(VK_MENU);
    PlatPressKey(VK_DOWN);
    PlatKeyUp(VK_MENU);
    EXPECT_TRUE(SendMessageW(c, CB_GETDROPPEDSTATE, 0, 0)) << "Alt+Down opens";
    PlatPressKey(VK_UP);
    PlatPressKey(VK_RETURN);
    EXPECT_EQ(Codes(), (std::vector<WORD>{CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}));
    // Starting from 2, Alt+Down opens without moving and Up goes to 1. Had Alt+Down moved as well,
    // the result would be 2.
    EXPECT_EQ(SendMessageW(c, CB_GETCURSEL, 0, 0), 1);
    // The dialog code query carries the key message in its lParam, so the answer can depend on the
    // key. Enter is claimed while the list is open and left to the dialog while it is closed.
    MSG enter{c, WM_KEYDOWN, VK_RETURN, 0, 0, {}};
    EXPECT_FALSE(SendMessageW(c, WM_GETDLGCODE, VK_RETURN, reinterpret_cast<LPARAM>(&enter)) & DLGC_WANTMESSAGE);
    SendMessageW(c, CB_SHOWDROPDOWN, TRUE, 0);
    EXPECT_TRUE(SendMessageW(c, WM_GETDLGCODE, VK_RETURN, reinterpret_cast<LPARAM>(&enter)) & DLGC_WANTMESSAGE)
        << "an open list keeps Enter from the dialog";
    SendMessageW(c, CB_SHOWDROPDOWN, FALSE, 0);
    EXPECT_FALSE(SendMessageW(c, CB_GETDROPPEDSTATE, 0, 0));
}

TEST_F(ComboTest, TheEditFieldOfADropDown) {
    HWND c = MakeCombo(CBS_DROPDOWN | CBS_AUTOHSCROLL);
    Add(c, {u"alpha", u"beta"});
    HWND edit = Info(c).hwndItem;
    SetFocus(c);
    EXPECT_EQ(GetFocus(), edit) << "the combo box hands its focus to the field";
    Log().clear();
    PlatTypeText(u"xy");
    // Two typed characters give two pairs, with the update notification ahead of the change
    // notification in each.
    EXPECT_EQ(Codes(), (std::vector<WORD>{CBN_EDITUPDATE, CBN_EDITCHANGE, CBN_EDITUPDATE, CBN_EDITCHANGE}));
    EXPECT_EQ(TextOf(c), u"xy");
    Log().clear();
    SendMessageW(c, CB_SETCURSEL, 1, 0);
    EXPECT_TRUE(Codes().empty()) << "the combo box's own writes to the field are not edits";
    EXPECT_EQ(TextOf(c), u"beta");
    DWORD a = 0, b = 0;
    SendMessageW(c, CB_GETEDITSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
    EXPECT_EQ(a, 0u);
    EXPECT_EQ(b, 4u) << "a chosen item's text is selected";
    // The low word is the start and the high word the end, so this selects characters 1 up to 3.
    EXPECT_TRUE(SendMessageW(c, CB_SETEDITSEL, 0, MAKELPARAM(1, 3)));
    SendMessageW(c, CB_GETEDITSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
    EXPECT_EQ(std::make_pair(a, b), std::make_pair(DWORD{1}, DWORD{3}));
    // 0xFFFF in the low word is -1 when read as a signed 16-bit start.
    SendMessageW(c, CB_SETEDITSEL, 0, MAKELPARAM(0xFFFF, 0));
    SendMessageW(c, CB_GETEDITSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
    EXPECT_EQ(a, b) << "-1 as the start removes the selection";
    SendMessageW(c, CB_LIMITTEXT, 6, 0);
    // Puts the caret after "beta" so that typing appends. Four characters plus "12" reach the
    // limit of 6, and the "3" is refused.
    SendMessageW(c, CB_SETEDITSEL, 0, MAKELPARAM(4, 4));
    PlatTypeText(u"123");
    EXPECT_EQ(TextOf(c), u"beta12");
    // The open list follows what is typed.
    SetWindowTextW(c, u"");
    SendMessageW(c, CB_SHOWDROPDOWN, TRUE, 0);
    PlatTypeText(u"al");
    // Asks the list itself, where the typed prefix has picked alpha at index 0.
    EXPECT_EQ(SendMessageW(PlatComboList(c), LB_GETCURSEL, 0, 0), 0);
    SendMessageW(c, CB_SHOWDROPDOWN, FALSE, 0);
}

TEST_F(ComboTest, FocusNotificationsCoverTheWholeCombo) {
    HWND c = MakeCombo(CBS_DROPDOWN);
    HWND other = Make(u"Button", BS_PUSHBUTTON, u"b", RECT{200, 10, 260, 40}, 200);
    Log().clear();
    SetFocus(c);
    // Moving the focus from the combo box to its own edit field is not leaving it, so the three
    // moves yield just one CBN_SETFOCUS and one CBN_KILLFOCUS.
    SetFocus(Info(c).hwndItem);
    SetFocus(other);
    EXPECT_EQ(Codes(), (std::vector<WORD>{CBN_SETFOCUS, CBN_KILLFOCUS}));
    // Leaving while the list is open cancels it first.
    SetFocus(c);
    SendMessageW(c, CB_SHOWDROPDOWN, TRUE, 0);
    // Cleared after the list has opened, so the expected codes cover nothing but the departure.
    Log().clear();
    SetFocus(other);
    EXPECT_EQ(Codes(), (std::vector<WORD>{CBN_SELENDCANCEL, CBN_CLOSEUP, CBN_KILLFOCUS}));
}

TEST_F(ComboTest, SelectionFieldHeight) {
    HWND c = MakeCombo(CBS_DROPDOWNLIST);
    // Index -1 stands for the selection field, while 0 asks for the height of the list's items;
    // the two are kept apart.
    const LRESULT field = SendMessageW(c, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0);
    const LRESULT item = SendMessageW(c, CB_GETITEMHEIGHT, 0, 0);
    EXPECT_GT(field, 0);
    EXPECT_GT(item, 0);
    EXPECT_EQ(SendMessageW(c, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), 30), CB_OKAY);
    EXPECT_EQ(SendMessageW(c, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0), 30);
    RECT w{};
    GetWindowRect(c, &w);
    EXPECT_EQ(w.bottom - w.top, 36);
    EXPECT_EQ(SendMessageW(c, CB_GETITEMHEIGHT, 0, 0), item) << "the list's items keep their height";
    EXPECT_EQ(SendMessageW(c, CB_SETITEMHEIGHT, 0, 12), CB_OKAY);
    EXPECT_EQ(SendMessageW(c, CB_GETITEMHEIGHT, 0, 0), 12);
    // A height of zero is refused with CB_ERR.
    EXPECT_EQ(SendMessageW(c, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), 0), CB_ERR);
}

TEST_F(ComboTest, OwnerDrawnFieldAndList) {
    std::vector<MEASUREITEMSTRUCT> measured;
    std::vector<DRAWITEMSTRUCT> drawn;
    // Both handlers must be in place before the combo box is created, because the measuring
    // requests arrive during creation.
    Answers()[WM_MEASUREITEM] = [&](HWND, WPARAM, LPARAM lp) {
        auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lp);
        // The copy is taken before the height is filled in, so measured holds the request as the
        // control sent it.
        measured.push_back(*m);
        m->itemHeight = m->itemID == static_cast<UINT>(-1) ? 24 : 18;
        return TRUE;
    };
    Answers()[WM_DRAWITEM] = [&](HWND, WPARAM, LPARAM lp) {
        drawn.push_back(*reinterpret_cast<const DRAWITEMSTRUCT*>(lp));
        return TRUE;
    };
    HWND c = MakeCombo(CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS);
    ASSERT_EQ(measured.size(), 2u);
    EXPECT_EQ(measured[0].itemID, static_cast<UINT>(-1)) << "the field first";
    EXPECT_EQ(measured[0].CtlType, static_cast<UINT>(ODT_COMBOBOX));
    EXPECT_EQ(measured[1].itemID, 0u);
    EXPECT_EQ(SendMessageW(c, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0), 24);
    EXPECT_EQ(SendMessageW(c, CB_GETITEMHEIGHT, 0, 0), 18);
    Add(c, {u"a", u"b"});
    SendMessageW(c, CB_SETITEMDATA, 1, 0x77);
    SendMessageW(c, CB_SETCURSEL, 1, 0);
    // Adding and selecting items may have painted already; clearing here leaves the one forced
    // repaint. The list is closed, so that paint draws just the field, with the selected item's
    // index and data.
    drawn.clear();
    InvalidateRect(c, nullptr, TRUE);
    UpdateWindow(c);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].itemID, 1u);
    EXPECT_EQ(drawn[0].itemData, 0x77u);
    EXPECT_TRUE(drawn[0].itemState & ODS_COMBOBOXEDIT);
    EXPECT_EQ(drawn[0].hwndItem, c);
    EXPECT_EQ(drawn[0].CtlID, 100u);
    // The open list's items are drawn by the combo box's parent too, in the combo's name.
    drawn.clear();
    Log().clear();
    SendMessageW(c, CB_SHOWDROPDOWN, TRUE, 0);
    UpdateWindow(PlatComboList(c));
    // The colour request of the list also goes to the combo box's parent, once for this paint.
    EXPECT_EQ(MessagesOf(parent_, {WM_CTLCOLORLISTBOX}).size(), 1u);
    std::vector<UINT> listItems;
    // Opening the list may repaint the field as well, so field entries are left out and the two
    // list items remain, in order.
    for (const auto& d : drawn)
        if (!(d.itemState & ODS_COMBOBOXEDIT)) {
            EXPECT_EQ(d.CtlType, static_cast<UINT>(ODT_COMBOBOX));
            EXPECT_EQ(d.hwndItem, c);
            listItems.push_back(d.itemID);
        }
    EXPECT_EQ(listItems, (std::vector<UINT>{0, 1}));
}

TEST_F(ComboTest, DeletedItemsWithDataAreReportedInTheCombosName) {
    HWND c = MakeCombo(CBS_DROPDOWNLIST);
    Add(c, {u"a", u"b", u"c"});
    // Items 0 and 2 get data and item 1 keeps none, which is what separates reported deletions
    // from silent ones.
    SendMessageW(c, CB_SETITEMDATA, 0, 10);
    SendMessageW(c, CB_SETITEMDATA, 2, 30);
    std::vector<DELETEITEMSTRUCT> deleted;
    Answers()[WM_DELETEITEM] = [&](HWND, WPARAM, LPARAM lp) {
        deleted.push_back(*reinterpret_cast<const DELETEITEMSTRUCT*>(lp));
        return TRUE;
    };
    SendMessageW(c, CB_DELETESTRING, 0, 0);
    ASSERT_EQ(deleted.size(), 1u);
    EXPECT_EQ(deleted[0].CtlType, static_cast<UINT>(ODT_COMBOBOX));
    EXPECT_EQ(deleted[0].hwndItem, c);
    EXPECT_EQ(deleted[0].itemData, 10u);
    // Taken while the combo box still exists, since the test needs the list's handle after its
    // owner is gone.
    HWND list = PlatComboList(c);
    DestroyWindow(c);
    EXPECT_FALSE(IsWindow(list)) << "the drop-down list goes with its combo box";
    // Destroying the combo box drops b and c. b has no data and goes unreported; c, now at index 1
    // after the earlier deletion, brings the total to two.
    ASSERT_EQ(deleted.size(), 2u);
    EXPECT_EQ(deleted[1].itemID, 1u);
    EXPECT_EQ(deleted[1].itemData, 30u);
}

TEST_F(ComboTest, SimpleComboListClicksChooseDirectly) {
    HWND c = MakeCombo(CBS_SIMPLE, RECT{10, 10, 160, 150});
    Add(c, {u"red", u"green", u"blue"});
    Log().clear();
    ASSERT_TRUE(PlatChooseListItem(c, 1));
    EXPECT_EQ(SendMessageW(c, CB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(TextOf(c), u"green");
    const auto codes = Codes();
    EXPECT_NE(std::find(codes.begin(), codes.end(), CBN_SELCHANGE), codes.end());
    // The list of a simple combo box is permanently open, so a choice in it involves no
    // CBN_DROPDOWN.
    EXPECT_EQ(std::count(codes.begin(), codes.end(), CBN_DROPDOWN), 0);
    Log().clear();
    HWND list = PlatComboList(c);
    RECT r{};
    // The item's rectangle is in the list's client coordinates, so its vertical middle gives a
    // point that surely hits item 2.
    SendMessageW(list, LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&r));
    PlatDoubleClick(list, POINT{5, (r.top + r.bottom) / 2});
    EXPECT_EQ(Codes().back(), CBN_DBLCLK);
    // Three items end at index 2, so choosing index 3 must fail.
    EXPECT_FALSE(PlatChooseListItem(c, 3));
}

}  // namespace
