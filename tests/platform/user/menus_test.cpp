// Menus: item records by command and position, item information, templates from a module
// and from memory, and the shortcut-menu loop with scripted choices.
#include "user_fixture.h"

#include <platform/kernel.h>
#include <platform/resources.h>

#include "test_paths.h"

using namespace usertest;

namespace {

// The flags decide whether item is a command id or a position. The buffer is zeroed first, so a
// call that writes nothing yields an empty string, and text longer than 63 characters comes back
// cut, because the 64th place is for the terminator.
std::u16string MenuText(HMENU m, UINT item, UINT flags) {
    WCHAR buffer[64] = {};
    GetMenuStringW(m, item, buffer, 64, flags);
    return buffer;
}

// GoogleTest builds a new fixture for each test, so a test may delete items or destroy both menus
// without touching the next one. Once attached, recent_ belongs to menu_ and goes when its item is
// deleted or menu_ is destroyed.
class MenuTest : public UserTest {
protected:
    // File: Open (101), Recent >, separator, Exit (103); Recent: One (111, checked), Two (112, grayed).
    void SetUp() override {
        UserTest::SetUp();
        // The submenu is built first because its handle is needed when the parent's second item is
        // appended.
        recent_ = CreatePopupMenu();
        ASSERT_TRUE(AppendMenuW(recent_, MF_STRING | MF_CHECKED, 111, u"One"));
        ASSERT_TRUE(AppendMenuW(recent_, MF_STRING | MF_GRAYED, 112, u"Two"));
        menu_ = CreatePopupMenu();
        ASSERT_TRUE(AppendMenuW(menu_, MF_STRING, 101, u"&Open"));
        // With MF_POPUP the id argument carries the submenu's handle instead of a command, which
        // is why this item has no id to look up later.
        ASSERT_TRUE(AppendMenuW(menu_, MF_POPUP, reinterpret_cast<UINT_PTR>(recent_), u"&Recent"));
        ASSERT_TRUE(AppendMenuW(menu_, MF_SEPARATOR, 0, nullptr));
        ASSERT_TRUE(AppendMenuW(menu_, MF_STRING, 103, u"E&xit"));
    }
    HMENU menu_ = nullptr;
    HMENU recent_ = nullptr;
};

// The queries come first and the state changes last, since the later expectations depend on the
// check and gray bits that SetUp left on 111 and 112.
TEST_F(MenuTest, ItemsAnswerByPositionAndByCommandThroughSubmenus) {
    EXPECT_EQ(GetMenuItemCount(menu_), 4);
    EXPECT_EQ(GetMenuItemID(menu_, 0), 101u);
    EXPECT_EQ(GetMenuItemID(menu_, 1), static_cast<UINT>(-1)) << "a submenu item has no command id";
    EXPECT_EQ(GetMenuItemID(menu_, 2), 0u) << "a separator";
    EXPECT_EQ(GetMenuItemID(menu_, 9), static_cast<UINT>(-1));
    EXPECT_EQ(GetSubMenu(menu_, 1), recent_);
    EXPECT_EQ(GetSubMenu(menu_, 0), nullptr);
    EXPECT_EQ(MenuText(menu_, 112, MF_BYCOMMAND), u"Two") << "by command reaches into submenus";
    EXPECT_EQ(MenuText(menu_, 3, MF_BYPOSITION), u"E&xit");
    // The length counts the ampersand: "&Open" is 5 characters, not 4.
    EXPECT_EQ(GetMenuStringW(menu_, 101, nullptr, 0, MF_BYCOMMAND), 5) << "no buffer answers the length";
    WCHAR small[3] = {};
    // The size includes the terminator, so a buffer of 3 holds two characters and the return value
    // is the 2 copied, not the full length of 5.
    EXPECT_EQ(GetMenuStringW(menu_, 101, small, 3, MF_BYCOMMAND), 2);
    EXPECT_EQ(std::u16string(small), u"&O");

    // States: MF_* bits, a submenu's item count in the high byte, -1 for a missing item.
    EXPECT_EQ(GetMenuState(menu_, 111, MF_BYCOMMAND), static_cast<UINT>(MF_CHECKED));
    EXPECT_EQ(GetMenuState(menu_, 112, MF_BYCOMMAND), static_cast<UINT>(MF_GRAYED));
    // recent_ holds two items, so the high byte is 2: MF_POPUP (0x10) with 2 << 8 gives 0x210.
    EXPECT_EQ(GetMenuState(menu_, 1, MF_BYPOSITION), static_cast<UINT>(MF_POPUP | (2 << 8)));
    EXPECT_EQ(GetMenuState(menu_, 2, MF_BYPOSITION), static_cast<UINT>(MF_SEPARATOR));
    EXPECT_EQ(GetMenuState(menu_, 999, MF_BYCOMMAND), static_cast<UINT>(-1));

    // The return value is the state before the call. This one reports the check mark from SetUp,
    // and the next reports the unchecked state that this one left behind.
    EXPECT_EQ(CheckMenuItem(menu_, 111, MF_BYCOMMAND | MF_UNCHECKED), static_cast<DWORD>(MF_CHECKED));
    EXPECT_EQ(CheckMenuItem(menu_, 111, MF_BYCOMMAND | MF_CHECKED), static_cast<DWORD>(MF_UNCHECKED));
    // MF_BYCOMMAND is 0, so leaving it out still looks 999 up as a command id.
    EXPECT_EQ(CheckMenuItem(menu_, 999, MF_CHECKED), static_cast<DWORD>(-1));
    EXPECT_EQ(EnableMenuItem(menu_, 112, MF_BYCOMMAND | MF_ENABLED), MF_GRAYED);
    // Position 0 is the item with command 101; the change made by position is then read back by
    // command.
    EXPECT_EQ(EnableMenuItem(menu_, 0, MF_BYPOSITION | MF_DISABLED), MF_ENABLED);
    EXPECT_EQ(GetMenuState(menu_, 101, MF_BYCOMMAND), static_cast<UINT>(MF_DISABLED));
    EXPECT_EQ(EnableMenuItem(menu_, 999, MF_GRAYED), -1);
}

// The steps build on each other: each insertion shifts the positions that later lines use, so
// adding or moving one means recounting the indexes below.
TEST_F(MenuTest, InsertModifyDeleteAndRemove) {
    // The items were 101, Recent, separator, 103. Inserting before 103 puts 102 at index 3 and
    // moves 103 to index 4.
    ASSERT_TRUE(InsertMenuW(menu_, 103, MF_BYCOMMAND | MF_STRING, 102, u"&Save"));
    EXPECT_EQ(GetMenuItemID(menu_, 3), 102u) << "inserted before the item with that command";
    ASSERT_TRUE(InsertMenuW(menu_, 0, MF_BYPOSITION | MF_STRING, 100, u"&New"));
    // Position -1 means the end, so 199 lands behind 103 and the menu now has seven items.
    ASSERT_TRUE(InsertMenuW(menu_, static_cast<UINT>(-1), MF_BYPOSITION | MF_STRING, 199, u"Last"));
    EXPECT_EQ(GetMenuItemID(menu_, GetMenuItemCount(menu_) - 1), 199u);
    ASSERT_TRUE(InsertMenuW(recent_, 112, MF_BYCOMMAND | MF_STRING, 110, u"Zero"));
    EXPECT_EQ(GetMenuItemID(recent_, 1), 110u) << "inserted in the submenu that holds the command";

    // ModifyMenuW replaces the id along with text and state, so 101 stops existing here and the
    // second attempt to modify it has to fail.
    ASSERT_TRUE(ModifyMenuW(menu_, 101, MF_BYCOMMAND | MF_STRING | MF_GRAYED, 201, u"Open..."));
    EXPECT_EQ(MenuText(menu_, 201, MF_BYCOMMAND), u"Open...");
    EXPECT_EQ(GetMenuState(menu_, 201, MF_BYCOMMAND), static_cast<UINT>(MF_GRAYED));
    EXPECT_FALSE(ModifyMenuW(menu_, 101, MF_BYCOMMAND | MF_STRING, 1, u"gone"));

    // RemoveMenu keeps a submenu alive, DeleteMenu destroys it.
    HMENU sub = CreatePopupMenu();
    // The new submenu becomes the last item, which lets the next line find it at count - 1.
    ASSERT_TRUE(AppendMenuW(menu_, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), u"Sub"));
    ASSERT_TRUE(RemoveMenu(menu_, static_cast<UINT>(GetMenuItemCount(menu_) - 1), MF_BYPOSITION));
    EXPECT_TRUE(IsMenu(sub));
    const int before = GetMenuItemCount(menu_);
    // Recent started at index 1 and moved to 2 when "&New" was inserted at the front.
    ASSERT_TRUE(DeleteMenu(menu_, 2, MF_BYPOSITION));  // &Recent
    EXPECT_EQ(GetMenuItemCount(menu_), before - 1);
    EXPECT_FALSE(IsMenu(recent_));
    EXPECT_FALSE(DeleteMenu(menu_, 999, MF_BYCOMMAND));

    // The variable keeps its old value after the menu is gone, and the checks below use that stale
    // handle on purpose.
    ASSERT_TRUE(DestroyMenu(menu_));
    EXPECT_FALSE(IsMenu(menu_));
    // Clearing the last error first proves that the code read afterwards was set by the call in
    // between.
    SetLastError(0);
    EXPECT_EQ(GetMenuItemCount(menu_), -1);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_MENU_HANDLE));
    EXPECT_FALSE(AppendMenuW(menu_, MF_STRING, 1, u"x"));
    EXPECT_FALSE(AppendMenuW(sub, MF_POPUP, 0x12345678, u"not a menu")) << "a popup item needs a live menu";
    // RemoveMenu detached this menu from its parent, so destroying menu_ did not take it along and
    // it has to be destroyed by itself.
    DestroyMenu(sub);
}

// One item is written with every field the mask names, read back by command and by position, then
// partly changed. The last part checks how the record's size and a missing item are refused.
TEST_F(MenuTest, ItemInformationRoundTrips) {
    MENUITEMINFOW mi{};
    mi.cbSize = sizeof(mi);
    // A field counts only if its bit is in the mask; a value filled in without its bit would be
    // ignored.
    mi.fMask = MIIM_STRING | MIIM_ID | MIIM_STATE | MIIM_DATA | MIIM_FTYPE;
    mi.fType = MFT_RADIOCHECK;
    mi.fState = MFS_CHECKED | MFS_DEFAULT;
    mi.wID = 150;
    mi.dwItemData = 0xABCDEF;
    WCHAR text[] = u"&Print";
    mi.dwTypeData = text;
    // TRUE makes the 1 a position, so "&Print" goes between "&Open" and "&Recent" and pushes the
    // submenu item to position 2, where it is read further down.
    ASSERT_TRUE(InsertMenuItemW(menu_, 1, TRUE, &mi));

    MENUITEMINFOW out{};
    out.cbSize = sizeof(out);
    out.fMask = MIIM_STRING | MIIM_ID | MIIM_STATE | MIIM_DATA | MIIM_FTYPE | MIIM_SUBMENU;
    // dwTypeData is still null here, so the string is not copied and cch returns its length, 6 for
    // "&Print".
    ASSERT_TRUE(GetMenuItemInfoW(menu_, 150, FALSE, &out));
    EXPECT_EQ(out.cch, 6u) << "no buffer: the length";
    EXPECT_EQ(out.wID, 150u);
    EXPECT_EQ(out.fState, static_cast<UINT>(MFS_CHECKED | MFS_DEFAULT));
    EXPECT_EQ(out.fType, static_cast<UINT>(MFT_RADIOCHECK));
    EXPECT_EQ(out.dwItemData, 0xABCDEFu);
    EXPECT_EQ(out.hSubMenu, nullptr);
    WCHAR buffer[4] = {};
    out.dwTypeData = buffer;
    // cch works both ways: going in it is the buffer size with the terminator, coming out the
    // characters copied. A size of 4 gives "&Pr" and 3.
    out.cch = 4;
    ASSERT_TRUE(GetMenuItemInfoW(menu_, 1, TRUE, &out));
    EXPECT_EQ(std::u16string(buffer), u"&Pr");
    EXPECT_EQ(out.cch, 3u);

    MENUITEMINFOW sub{};
    sub.cbSize = sizeof(sub);
    sub.fMask = MIIM_SUBMENU;
    ASSERT_TRUE(GetMenuItemInfoW(menu_, 2, TRUE, &sub));
    EXPECT_EQ(sub.hSubMenu, recent_);

    // Only the fields of the mask change.
    MENUITEMINFOW change{};
    change.cbSize = sizeof(change);
    change.fMask = MIIM_STATE;
    // The state is replaced as a whole, not merged: the check mark and default bit set at
    // insertion are gone when the state is read back. MFS_GRAYED holds both the grayed and the
    // disabled bit.
    change.fState = MFS_GRAYED;
    ASSERT_TRUE(SetMenuItemInfoW(menu_, 150, FALSE, &change));
    EXPECT_EQ(MenuText(menu_, 150, MF_BYCOMMAND), u"&Print");
    EXPECT_EQ(GetMenuState(menu_, 150, MF_BYCOMMAND), static_cast<UINT>(MFS_GRAYED)) << "grayed and disabled";

    // The record before hbmpItem is accepted; any other size is refused.
    change.cbSize = offsetof(MENUITEMINFOW, hbmpItem);
    EXPECT_TRUE(SetMenuItemInfoW(menu_, 150, FALSE, &change));
    // 44 is neither of the two accepted sizes, so the call must fail on the size even though item
    // 150 exists.
    change.cbSize = 44;
    SetLastError(0);
    EXPECT_FALSE(SetMenuItemInfoW(menu_, 150, FALSE, &change));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    // The valid size is put back so that the next failure comes from the missing item and not from
    // the record.
    change.cbSize = sizeof(change);
    SetLastError(0);
    EXPECT_FALSE(GetMenuItemInfoW(menu_, 777, FALSE, &change));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MENU_ITEM_NOT_FOUND));
}

TEST_F(MenuTest, RadioItemsAndTheDefaultItem) {
    HMENU m = CreatePopupMenu();
    // Item 1 starts checked so that the radio call has a mark to clear, and item 4 exists but
    // stays outside the range 1 to 3 used below.
    for (UINT id = 1; id <= 4; ++id) AppendMenuW(m, MF_STRING | (id == 1 ? MF_CHECKED : 0), id, u"x");
    ASSERT_TRUE(CheckMenuRadioItem(m, 1, 3, 2, MF_BYCOMMAND));
    EXPECT_EQ(GetMenuState(m, 1, MF_BYCOMMAND), static_cast<UINT>(MF_UNCHECKED));
    EXPECT_EQ(GetMenuState(m, 2, MF_BYCOMMAND), static_cast<UINT>(MF_CHECKED));
    MENUITEMINFOW mi{};
    mi.cbSize = sizeof(mi);
    mi.fMask = MIIM_FTYPE;
    // The radio call also changes the item's type to a radio mark, which GetMenuState does not
    // show, so the type is read through the item record.
    GetMenuItemInfoW(m, 2, FALSE, &mi);
    EXPECT_EQ(mi.fType & MFT_RADIOCHECK, static_cast<UINT>(MFT_RADIOCHECK));
    EXPECT_FALSE(CheckMenuRadioItem(m, 1, 3, 4, MF_BYCOMMAND)) << "the item to check lies outside the range";

    EXPECT_EQ(GetMenuDefaultItem(m, FALSE, 0), static_cast<UINT>(-1));
    ASSERT_TRUE(SetMenuDefaultItem(m, 3, FALSE));
    EXPECT_EQ(GetMenuDefaultItem(m, FALSE, 0), 3u);
    // TRUE asks for the position instead of the id: item 3 sits at index 2.
    EXPECT_EQ(GetMenuDefaultItem(m, TRUE, 0), 2u);
    // Here TRUE makes the 0 a position, so item 1 becomes the default and item 3 must lose the
    // bit.
    ASSERT_TRUE(SetMenuDefaultItem(m, 0, TRUE));
    EXPECT_EQ(GetMenuState(m, 3, MF_BYCOMMAND) & MF_DEFAULT, 0u) << "one default item at a time";
    EnableMenuItem(m, 1, MF_BYCOMMAND | MF_GRAYED);
    EXPECT_EQ(GetMenuDefaultItem(m, FALSE, 0), static_cast<UINT>(-1)) << "a disabled default is not answered";
    EXPECT_EQ(GetMenuDefaultItem(m, FALSE, GMDI_USEDISABLED), 1u);
    EXPECT_FALSE(SetMenuDefaultItem(m, 77, FALSE));
    ASSERT_TRUE(SetMenuDefaultItem(m, static_cast<UINT>(-1), FALSE));
    // Item 1 is still grayed, so without GMDI_USEDISABLED the answer would be -1 anyway. With the
    // flag, -1 proves that the default was cleared.
    EXPECT_EQ(GetMenuDefaultItem(m, FALSE, GMDI_USEDISABLED), static_cast<UINT>(-1));
    DestroyMenu(m);
}

TEST_F(MenuTest, WindowMenuBars) {
    HWND top = TopLevel();
    HWND child = Child(top, 5);
    HMENU bar = CreateMenu();
    EXPECT_EQ(GetMenu(top), nullptr);
    ASSERT_TRUE(SetMenu(top, bar));
    EXPECT_EQ(GetMenu(top), bar);
    EXPECT_FALSE(SetMenu(child, bar));
    EXPECT_EQ(GetDlgCtrlID(child), 5) << "a child's slot stays its id";
    DestroyMenu(bar);
    EXPECT_EQ(GetMenu(top), nullptr) << "a destroyed menu is no window's menu";
}

// ---- Templates ----------------------------------------------------------------------------

struct MenuTemplate {
    // The four zero bytes are the template header: a version word of 0 for the standard format and
    // a word of 0 for the offset to the first item.
    std::vector<BYTE> bytes{0, 0, 0, 0};
    // Appends one item and returns the builder for chaining. The format has no id for a popup, so
    // the argument is dropped there. Items that follow a popup are its children until one carries
    // MF_END, so the caller must put the nesting in the right order.
    MenuTemplate& Item(WORD option, WORD id, const char16_t* text) {
        Put(option);
        if (!(option & MF_POPUP)) Put(id);
        for (; *text; ++text) Put(*text);
        Put(0);
        return *this;
    }
    // Words are stored low byte first: MF_END | MF_GRAYED is 0x0081 and becomes the bytes 81 00.
    void Put(WORD w) {
        bytes.push_back(static_cast<BYTE>(w & 0xFF));
        bytes.push_back(static_cast<BYTE>(w >> 8));
    }
};

TEST_F(MenuTest, TemplatesInMemory) {
    MenuTemplate t;
    // MF_END on "Cu&t" closes the Edit popup, so the next item is back at the top level, and the
    // MF_END on "&Help" closes the whole template. That leaves two top items with three below the
    // first.
    t.Item(MF_POPUP, 0, u"&Edit").Item(MF_CHECKED, 7, u"&Undo").Item(0, 0, u"").Item(MF_END | MF_GRAYED, 8, u"Cu&t");
    t.Item(MF_END, 9, u"&Help");
    HMENU m = LoadMenuIndirectW(t.bytes.data());
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(GetMenuItemCount(m), 2);
    HMENU edit = GetSubMenu(m, 0);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(GetMenuItemCount(edit), 3);
    EXPECT_EQ(GetMenuState(edit, 1, MF_BYPOSITION), static_cast<UINT>(MF_SEPARATOR)) << "id 0 without text";
    // The search starts at the top menu although 8 lies inside Edit.
    EXPECT_EQ(GetMenuState(m, 8, MF_BYCOMMAND), static_cast<UINT>(MF_GRAYED));
    EXPECT_EQ(MenuText(m, 9, MF_BYCOMMAND), u"&Help");
    DestroyMenu(m);
    EXPECT_FALSE(IsMenu(edit));

    // The first word is 1 here, where MenuTemplate writes 0. That version marks the extended
    // format, which the loader refuses as invalid data.
    std::vector<BYTE> extended{1, 0, 4, 0, 0, 0, 0, 0};
    SetLastError(0);
    EXPECT_EQ(LoadMenuIndirectW(extended.data()), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_DATA));
}

TEST_F(MenuTest, MenuResourcesRoundTripThroughLoadMenu) {
    ASSERT_TRUE(PlatRegisterModule(u"QXUSERTEST.DLL", BuiltLibrary("qxusertest")));
    HMODULE module = LoadLibraryW(u"QXUSERTEST.DLL");
    ASSERT_NE(module, nullptr);
    HMENU m = LoadMenuW(module, MAKEINTRESOURCEW(300));
    ASSERT_NE(m, nullptr);
    // The resource has one popup at the top, and the items proper begin one level below it in
    // context.
    ASSERT_EQ(GetMenuItemCount(m), 1);
    HMENU context = GetSubMenu(m, 0);
    EXPECT_EQ(MenuText(m, 0, MF_BYPOSITION), u"Context");
    ASSERT_EQ(GetMenuItemCount(context), 5);
    EXPECT_EQ(GetMenuState(context, 402, MF_BYCOMMAND), static_cast<UINT>(MF_GRAYED));
    EXPECT_EQ(GetMenuState(context, 2, MF_BYPOSITION), static_cast<UINT>(MF_SEPARATOR));
    HMENU view = GetSubMenu(context, 3);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(GetMenuState(view, 411, MF_BYCOMMAND), static_cast<UINT>(MF_CHECKED));
    // The path down is m, item 0 (context), item 3 (view), item 2 (sort), so the lookup of 422
    // from m below has to pass through three submenus.
    HMENU sort = GetSubMenu(view, 2);
    ASSERT_NE(sort, nullptr);
    EXPECT_EQ(MenuText(sort, 421, MF_BYCOMMAND), u"&Name");
    EXPECT_EQ(GetMenuState(m, 422, MF_BYCOMMAND), static_cast<UINT>(MF_DISABLED)) << "INACTIVE, three levels down";
    // The nested popup is at index 3. Finding 403 at index 4 shows that the reader returned to the
    // right level after the inner END markers.
    EXPECT_EQ(GetMenuItemID(context, 4), 403u) << "the item after a nested popup's END";
    DestroyMenu(m);

    SetLastError(0);
    EXPECT_EQ(LoadMenuW(module, MAKEINTRESOURCEW(301)), nullptr);
    // The test asks for some error and does not fix which one.
    EXPECT_NE(GetLastError(), 0u);
    FreeLibrary(module);
}

TEST_F(MenuTest, CursorsFromTheResourceModule) {
    ASSERT_TRUE(PlatRegisterModule(u"QXUSERTEST.DLL", BuiltLibrary("qxusertest")));
    HMODULE module = LoadLibraryW(u"QXUSERTEST.DLL");
    ASSERT_NE(module, nullptr);
    HCURSOR first = LoadCursorW(module, MAKEINTRESOURCEW(9000));
    HCURSOR second = LoadCursorW(module, MAKEINTRESOURCEW(9001));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(LoadCursorW(module, MAKEINTRESOURCEW(9000)), first) << "a shared cursor: one handle";
    EXPECT_NE(first, LoadCursorW(nullptr, IDC_ARROW));
    SetLastError(0);
    EXPECT_EQ(LoadCursorW(module, MAKEINTRESOURCEW(9002)), nullptr);
    EXPECT_NE(GetLastError(), 0u);

    // The image carries its hot spot ahead of a picture of twice the height (image and mask).
    HRSRC image = FindResourceW(module, MAKEINTRESOURCEW(9001), RT_CURSOR);
    ASSERT_NE(image, nullptr);
    // The pointer leads into the loaded module's own data: nothing has to be freed, but it must be
    // read before FreeLibrary.
    const auto* data = static_cast<const BYTE*>(LockResource(LoadResource(module, image)));
    ASSERT_NE(data, nullptr);
    WORD hot[2];
    LONG size[2];
    std::memcpy(hot, data, sizeof(hot));
    // The two hot spot words fill bytes 0 to 3 and the bitmap header starts at 4 with its own
    // 4-byte size, so width and height are at 8 and 12. Copying avoids reading through a
    // misaligned pointer.
    std::memcpy(size, data + 8, sizeof(size));
    EXPECT_EQ(hot[0], 3);
    EXPECT_EQ(hot[1], 5);
    EXPECT_EQ(size[0], 8);
    EXPECT_EQ(size[1], 16);

    // The previous cursor is kept and set again before the module is released, so the module's
    // cursor does not stay current.
    HCURSOR before = SetCursor(first);
    EXPECT_EQ(GetCursor(), first);
    EXPECT_EQ(SetCursor(before), first);
    FreeLibrary(module);
}

// ---- The shortcut-menu loop -------------------------------------------------------------

const std::vector<UINT> kMenuMessages = {WM_ENTERMENULOOP, WM_INITMENU,       WM_INITMENUPOPUP, WM_MENUSELECT,
                                         WM_UNINITMENUPOPUP, WM_EXITMENULOOP, WM_COMMAND};

TEST_F(MenuTest, TheLoopTellsTheOwnerInOrderAndPostsTheCommand) {
    HWND owner = TopLevel();
    // Messages from creating the window are dropped, because the log is read by position from its
    // end further down.
    Log().clear();
    PlatScriptMenuChoices({103});
    ASSERT_TRUE(TrackPopupMenu(menu_, TPM_RIGHTBUTTON, 40, 50, 0, owner, nullptr));
    EXPECT_EQ(MessagesOf(owner, kMenuMessages),
              (std::vector<UINT>{WM_ENTERMENULOOP, WM_INITMENU, WM_INITMENUPOPUP, WM_MENUSELECT, WM_MENUSELECT,
                                 WM_UNINITMENUPOPUP, WM_EXITMENULOOP}))
        << "WM_COMMAND is posted, not sent";
    const auto& log = Log();
    // Returns a copy of the first match, or an empty record if there is none. As copies, the
    // results stay valid when the log is cleared later, and for WM_MENUSELECT the first match is
    // the highlight of the chosen item, not the closing one.
    const auto find = [&](UINT msg) {
        for (const Logged& l : log)
            if (l.message == msg) return l;
        return Logged{};
    };
    EXPECT_EQ(find(WM_ENTERMENULOOP).wParam, static_cast<WPARAM>(TRUE)) << "a shortcut menu";
    EXPECT_EQ(find(WM_INITMENUPOPUP).wParam, reinterpret_cast<WPARAM>(menu_));
    const Logged select = find(WM_MENUSELECT);
    EXPECT_EQ(LOWORD(select.wParam), 103);
    EXPECT_EQ(select.lParam, reinterpret_cast<LPARAM>(menu_));
    // The last three entries are the closing WM_MENUSELECT, WM_UNINITMENUPOPUP and
    // WM_EXITMENULOOP. Anything logged after the loop ended would shift this index.
    const Logged closing = log[log.size() - 3];
    EXPECT_EQ(closing.message, static_cast<UINT>(WM_MENUSELECT));
    EXPECT_EQ(HIWORD(closing.wParam), 0xFFFF) << "the menu closes";
    EXPECT_EQ(closing.lParam, 0);

    Log().clear();
    // The command is still in the queue when TrackPopupMenu returns; it reaches the window
    // procedure when the messages are pumped.
    PlatPumpMessages();
    ASSERT_EQ(MessagesOf(owner, {WM_COMMAND}).size(), 1u);
    EXPECT_EQ(Log().back().wParam, MAKEWPARAM(103, 0)) << "a menu's command: high word 0, no control";
    EXPECT_EQ(Log().back().lParam, 0);

    const auto shown = PlatShownMenus();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].owner, owner);
    EXPECT_EQ(shown[0].at.x, 40);
    EXPECT_EQ(shown[0].chosen, 103u);
    ASSERT_EQ(shown[0].items.size(), 4u);
    EXPECT_EQ(shown[0].items[0].text, u"&Open");
    EXPECT_TRUE(shown[0].items[1].popup);
    EXPECT_EQ(shown[0].items[2].type, static_cast<UINT>(MFT_SEPARATOR));
}

TEST_F(MenuTest, ChoicesRefusedDismissedAndReturned) {
    HWND owner = TopLevel();
    struct Case {
        const char* name;
        std::vector<UINT> script;
        UINT flags;
        BOOL answer;
        UINT command;  // WM_COMMAND posted (0: none)
    };
    const Case cases[] = {
        {"no script dismisses", {}, 0, TRUE, 0},
        {"explicit dismissal", {kPlatMenuDismiss, 101}, 0, TRUE, 0},
        {"a grayed item is refused, the next choice taken", {112, 101}, 0, TRUE, 101},
        {"a grayed item alone dismisses", {112}, 0, TRUE, 0},
        {"an unknown id is refused", {555, 103}, 0, TRUE, 103},
        {"a submenu's item", {111}, 0, TRUE, 111},
        {"TPM_RETURNCMD answers the id", {101}, TPM_RETURNCMD, 101, 0},
        {"TPM_RETURNCMD answers 0 when dismissed", {}, TPM_RETURNCMD, 0, 0},
        {"TPM_NONOTIFY sends nothing", {101}, TPM_NONOTIFY, TRUE, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case relies on starting from its own script: the explicit dismissal leaves its 101
        // untaken, and that must not become a choice in a later case.
        PlatScriptMenuChoices(c.script);
        Log().clear();
        // With TPM_RETURNCMD the BOOL result carries the chosen id, so the table can hold 101 as
        // an answer.
        EXPECT_EQ(TrackPopupMenu(menu_, c.flags, 0, 0, 0, owner, nullptr), c.answer);
        if (c.flags & TPM_NONOTIFY) EXPECT_TRUE(MessagesOf(owner, kMenuMessages).empty());
        // The loop's sent messages are cleared before pumping, so the last log entry can be read
        // as the posted command.
        Log().clear();
        PlatPumpMessages();
        const auto commands = MessagesOf(owner, {WM_COMMAND});
        if (c.command) {
            ASSERT_EQ(commands.size(), 1u);
            EXPECT_EQ(LOWORD(Log().back().wParam), c.command);
        } else {
            EXPECT_TRUE(commands.empty());
        }
    }
    SetLastError(0);
    EXPECT_FALSE(TrackPopupMenu(reinterpret_cast<HMENU>(0x99), 0, 0, 0, 0, owner, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_MENU_HANDLE));
    EXPECT_FALSE(TrackPopupMenu(menu_, 0, 0, 0, 0, reinterpret_cast<HWND>(0x1234), nullptr));
}

TEST_F(MenuTest, SubmenusOpenOnTheWayToAChoice) {
    HWND owner = TopLevel();
    PlatScriptMenuChoices({111});
    Log().clear();
    ASSERT_EQ(TrackPopupMenu(menu_, TPM_RETURNCMD, 0, 0, 0, owner, nullptr), 111);
    std::vector<Logged> menuLog;
    // The loop's other messages, such as WM_ENTERMENULOOP, are left out so the indexes below count
    // openings, highlights and closings: 0 and 2 are openings, 1 and 3 highlights, 5 and 6
    // closings.
    for (const Logged& l : Log())
        if (l.message == WM_INITMENUPOPUP || l.message == WM_UNINITMENUPOPUP || l.message == WM_MENUSELECT) menuLog.push_back(l);
    ASSERT_EQ(menuLog.size(), 7u);
    EXPECT_EQ(menuLog[0].message, static_cast<UINT>(WM_INITMENUPOPUP));
    EXPECT_EQ(menuLog[1].message, static_cast<UINT>(WM_MENUSELECT));
    EXPECT_EQ(menuLog[1].wParam, MAKEWPARAM(1, MF_POPUP | MF_HILITE)) << "the popup item by position";
    EXPECT_EQ(menuLog[2].message, static_cast<UINT>(WM_INITMENUPOPUP));
    EXPECT_EQ(menuLog[2].wParam, reinterpret_cast<WPARAM>(recent_));
    // The low word is the submenu's position in its parent, here 1, and the high word FALSE says
    // it is not the window menu.
    EXPECT_EQ(menuLog[2].lParam, MAKELPARAM(1, FALSE));
    EXPECT_EQ(menuLog[3].wParam, MAKEWPARAM(111, MF_CHECKED | MF_HILITE));
    EXPECT_EQ(menuLog[3].lParam, reinterpret_cast<LPARAM>(recent_));
    EXPECT_EQ(menuLog[5].wParam, reinterpret_cast<WPARAM>(recent_)) << "the submenu closes first";
    EXPECT_EQ(menuLog[6].wParam, reinterpret_cast<WPARAM>(menu_));
    const auto shown = PlatShownMenus();
    // Each menu that opened has its own record, the parent first and the submenu second.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].menu, recent_);
    EXPECT_EQ(shown[1].items[0].state, static_cast<UINT>(MFS_CHECKED));
    EXPECT_EQ(shown[1].items[1].state, static_cast<UINT>(MF_GRAYED));
}

TEST_F(MenuTest, TheOwnerChangesItemsInWmInitMenuPopupBeforeTheChoice) {
    HWND owner = TopLevel();
    // The owner enables "Two" and renames "Exit" as the submenu or menu opens.
    Answers()[WM_INITMENUPOPUP] = [this](HWND, WPARAM wParam, LPARAM) -> LRESULT {
        HMENU m = reinterpret_cast<HMENU>(wParam);
        // The handler runs once for menu_ and then for recent_. If 112 were still grayed when the
        // choice is made, it would be refused and the call would answer 0.
        if (m == recent_) EnableMenuItem(m, 112, MF_BYCOMMAND | MF_ENABLED);
        // The id is passed again because ModifyMenuW replaces it too; another value here would
        // renumber the item.
        if (m == menu_) ModifyMenuW(m, 103, MF_BYCOMMAND | MF_STRING, 103, u"&Quit");
        return 0;
    };
    PlatScriptMenuChoices({112});
    EXPECT_EQ(TrackPopupMenu(menu_, TPM_RETURNCMD, 0, 0, 0, owner, nullptr), 112);
    const auto shown = PlatShownMenus();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].items[3].text, u"&Quit") << "the record holds what the menu showed";
    EXPECT_EQ(shown[1].items[1].state, 0u);
}

TEST_F(MenuTest, DefWindowProcAsksForTheShortcutMenu) {
    HWND owner = TopLevel(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    HWND child = Child(owner, 3);
    // The keyboard requests below go to the window with the focus, so the child must have it
    // before the loop runs.
    SetFocus(child);
    Log().clear();
    PlatRightClick(child, POINT{5, 6});
    auto menus = MessagesOf(nullptr, {WM_CONTEXTMENU});
    ASSERT_EQ(menus.size(), 2u) << "the child, then its parent";
    POINT screen{5, 6};
    // The click is given in client coordinates while WM_CONTEXTMENU carries screen coordinates, so
    // the expected point has to be converted.
    ClientToScreen(child, &screen);
    // The search result is used without a check because the assertion above has already found two
    // such messages in the log.
    const Logged first = *std::find_if(Log().begin(), Log().end(), [](const Logged& l) { return l.message == WM_CONTEXTMENU; });
    EXPECT_EQ(first.hwnd, child);
    EXPECT_EQ(first.wParam, reinterpret_cast<WPARAM>(child));
    EXPECT_EQ(first.lParam, MAKELPARAM(screen.x, screen.y));

    for (const bool appsKey : {false, true}) {
        SCOPED_TRACE(appsKey ? "application key" : "Shift+F10");
        Log().clear();
        if (appsKey) {
            PlatPressKey(VK_APPS);
        } else {
            // Shift is held around the whole F10 press and released after it, so the next round
            // starts with no key down.
            PlatKeyDown(VK_SHIFT);
            PlatPressKey(VK_F10);
            PlatKeyUp(VK_SHIFT);
        }
        const auto it = std::find_if(Log().begin(), Log().end(), [](const Logged& l) { return l.message == WM_CONTEXTMENU; });
        ASSERT_NE(it, Log().end());
        EXPECT_EQ(it->hwnd, child);
        // The -1 passes through DWORD first, so in a 64-bit LPARAM the expected value is
        // 0xFFFFFFFF with the upper half zero, not a full-width -1.
        EXPECT_EQ(it->lParam, static_cast<LPARAM>(static_cast<DWORD>(-1))) << "from the keyboard: no point";
        EXPECT_EQ(MessagesOf(child, {WM_CONTEXTMENU}).size(), 1u);
    }
    Log().clear();
    PlatPressKey(VK_F10);
    EXPECT_TRUE(MessagesOf(nullptr, {WM_CONTEXTMENU}).empty()) << "F10 alone is no request";
}

}  // namespace
