// Window records: the documented message order of creation and destruction, handles that
// never name a second window, classes, window longs, subclassing, relations and Z order,
// rectangles and coordinate mapping, and window text.
#include "user_fixture.h"

#include <algorithm>

using namespace usertest;

namespace {

using WindowsTest = UserTest;

// The top-level window is made without WS_VISIBLE, so its list ends at WM_MOVE with no showing
// messages. That list is unfiltered, so an additional message would fail the comparison too.
TEST_F(WindowsTest, CreationSendsItsMessagesInOrder) {
    HWND top = TopLevel();
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(MessagesOf(top), (std::vector<UINT>{WM_GETMINMAXINFO, WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE}));

    Log().clear();
    HWND child = Child(top, 7, 0);
    ASSERT_NE(child, nullptr);
    // A child gets no WM_GETMINMAXINFO; its parent hears of it after its WM_CREATE.
    EXPECT_EQ(MessagesOf(nullptr, {WM_GETMINMAXINFO, WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE, WM_PARENTNOTIFY}),
              (std::vector<UINT>{WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE, WM_PARENTNOTIFY}));
    // The reference points into the log's vector, which may reallocate when another message is
    // logged. Read it before making further window calls.
    const Logged& notify = Log()[std::find_if(Log().begin(), Log().end(), [](const Logged& l) { return l.message == WM_PARENTNOTIFY; }) - Log().begin()];
    EXPECT_EQ(notify.hwnd, top);
    // WM_PARENTNOTIFY packs the event in the low word and the child's id in the high word, here
    // the 7 given to Child.
    EXPECT_EQ(LOWORD(notify.wParam), WM_CREATE);
    EXPECT_EQ(HIWORD(notify.wParam), 7);
    EXPECT_EQ(reinterpret_cast<HWND>(notify.lParam), child);

    // WS_VISIBLE shows the window at the end of creation, with WM_SHOWWINDOW.
    Log().clear();
    // The top window has not been shown yet. The child has its own WS_VISIBLE style but counts as
    // visible only once its parent is shown, which the ShowWindow below does without touching the
    // child.
    HWND shown = Child(top, 8, WS_VISIBLE);
    const auto order = MessagesOf(shown, {WM_CREATE, WM_SHOWWINDOW});
    EXPECT_EQ(order, (std::vector<UINT>{WM_CREATE, WM_SHOWWINDOW}));
    EXPECT_TRUE(IsWindowVisible(shown) == FALSE) << "the parent is hidden";
    ShowWindow(top, SW_SHOW);
    EXPECT_TRUE(IsWindowVisible(shown));
}

TEST_F(WindowsTest, CreationHandsTheCreateRecordAndTakesTheText) {
    int param = 5;
    const CREATESTRUCTW* seen = nullptr;
    CREATESTRUCTW copy{};
    // An answer replaces DefWindowProcW, so this one must call it itself: its result lets creation
    // go on, and the default handling stores the caption. The record is copied because the pointer
    // is good only during the send.
    Answers()[WM_NCCREATE] = [&](HWND h, WPARAM w, LPARAM l) {
        seen = reinterpret_cast<const CREATESTRUCTW*>(l);
        copy = *seen;
        return DefWindowProcW(h, WM_NCCREATE, w, l);
    };
    HWND top = CreateWindowExW(WS_EX_TOOLWINDOW, kLogClass, u"caption", WS_POPUP, 3, 4, 50, 60, nullptr, nullptr, nullptr, &param);
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(copy.lpCreateParams, &param);
    EXPECT_EQ(copy.x, 3);
    EXPECT_EQ(copy.cy, 60);
    EXPECT_EQ(copy.dwExStyle, static_cast<DWORD>(WS_EX_TOOLWINDOW));
    WCHAR text[32];
    // The count leaves out the terminator: "caption" has 7 characters.
    EXPECT_EQ(GetWindowTextW(top, text, 32), 7);
    EXPECT_EQ(std::u16string(text), u"caption");
}

TEST_F(WindowsTest, RefusedCreationLeavesNoWindow) {
    struct Case {
        UINT message;
        LRESULT answer;
        std::vector<UINT> expected;  // what the window received
    };
    // A refusal at WM_NCCREATE comes before WM_CREATE, so the window gets WM_NCDESTROY without
    // WM_DESTROY. A refusal at WM_CREATE undoes a window that was already set up, so both are
    // sent.
    const Case cases[] = {
        {WM_NCCREATE, FALSE, {WM_GETMINMAXINFO, WM_NCCREATE, WM_NCDESTROY}},
        {WM_CREATE, -1, {WM_GETMINMAXINFO, WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_DESTROY, WM_NCDESTROY}},
    };
    for (const Case& c : cases) {
        Log().clear();
        // Without this the WM_NCCREATE refusal of the first case would still stop the second one
        // before it reached WM_CREATE.
        Answers().clear();
        Answers()[c.message] = [&](HWND, WPARAM, LPARAM) { return c.answer; };
        EXPECT_EQ(TopLevel(), nullptr) << c.message;
        ASSERT_FALSE(Log().empty());
        // TopLevel returned null, so the handle of the refused window can be learned only from the
        // first message it logged.
        HWND made = Log().front().hwnd;
        EXPECT_EQ(MessagesOf(made), c.expected) << c.message;
        EXPECT_FALSE(IsWindow(made));
        EXPECT_TRUE(PlatAllWindows().empty());
    }
}

// The tree is top with children a and b, a1 below a, and a popup owned by top. WM_DESTROY walks it
// from the parent down (top, a, a1, b), while WM_NCDESTROY comes back from the leaves up (a1, a,
// b, top).
TEST_F(WindowsTest, DestructionSendsDestroyParentsFirstAndNcDestroyChildrenFirst) {
    HWND top = TopLevel();
    HWND a = Child(top, 1);
    HWND a1 = Child(a, 11);
    HWND b = Child(top, 2);
    HWND owned = CreateWindowExW(0, kLogClass, u"owned", WS_POPUP, 0, 0, 10, 10, top, nullptr, nullptr, nullptr);
    ASSERT_EQ(GetWindow(owned, GW_OWNER), top);
    std::vector<std::pair<HWND, UINT>> seen;
    Log().clear();
    ASSERT_TRUE(DestroyWindow(top));
    for (const Logged& l : Log())
        if (l.message == WM_DESTROY || l.message == WM_NCDESTROY) seen.emplace_back(l.hwnd, l.message);
    const std::vector<std::pair<HWND, UINT>> expected = {
        {owned, WM_DESTROY}, {owned, WM_NCDESTROY},  // owned windows go first
        {top, WM_DESTROY},   {a, WM_DESTROY},        {a1, WM_DESTROY},   {b, WM_DESTROY},
        {a1, WM_NCDESTROY},  {a, WM_NCDESTROY},      {b, WM_NCDESTROY},  {top, WM_NCDESTROY},
    };
    EXPECT_EQ(seen, expected);
    for (HWND h : {top, a, a1, b, owned}) EXPECT_FALSE(IsWindow(h));
}

TEST_F(WindowsTest, DestroyedHandlesStayDeadAndAreNeverGivenAgain) {
    HWND first = TopLevel();
    ASSERT_TRUE(DestroyWindow(first));
    EXPECT_FALSE(IsWindow(first));
    // GetWindowLongPtrW returns 0 both for a failure and for a stored 0, so the error is cleared
    // first and decides which it was.
    SetLastError(0);
    EXPECT_EQ(GetWindowLongPtrW(first, GWLP_USERDATA), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
    EXPECT_EQ(SendMessageW(first, WM_GETTEXTLENGTH, 0, 0), 0);
    EXPECT_FALSE(PostMessageW(first, WM_USER, 0, 0));
    EXPECT_FALSE(DestroyWindow(first));
    // Repeated creation and destruction gives the handle allocator many chances to reuse the freed
    // place. The old value must not come back, or a stale handle would name a stranger's window.
    for (int i = 0; i < 200; ++i) {
        HWND h = TopLevel();
        ASSERT_NE(h, first);
        DestroyWindow(h);
    }
}

TEST_F(WindowsTest, WindowsAskDuringWmDestroyAreStillWindows) {
    HWND top = TopLevel();
    HWND child = Child(top, 3);
    bool childAlive = false;
    Answers()[WM_DESTROY] = [&](HWND h, WPARAM, LPARAM) {
        // The child's own WM_DESTROY arrives through the same answer, so the test on h keeps it
        // from overwriting what was seen while the top window was being destroyed.
        if (h == top) childAlive = IsWindow(child) && GetDlgItem(top, 3) == child;
        return 0;
    };
    DestroyWindow(top);
    EXPECT_TRUE(childAlive);
}

// SetUp has already registered this name with a null module, so the same pair is refused. Changing
// hInstance alone makes it a different class, and a wrong cbSize is refused whatever the rest
// says.
TEST_F(WindowsTest, ClassesAreKeptPerModuleAndRefusedTwice) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = LoggingProc;
    wc.lpszClassName = kLogClass;
    SetLastError(0);
    EXPECT_EQ(RegisterClassExW(&wc), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_ALREADY_EXISTS));
    // Another module may have a class of the same name.
    wc.hInstance = reinterpret_cast<HINSTANCE>(0x400000);
    EXPECT_NE(RegisterClassExW(&wc), 0);
    wc.cbSize = 0;
    EXPECT_EQ(RegisterClassExW(&wc), 0);

    WNDCLASSEXW info{};
    info.cbSize = sizeof(info);
    EXPECT_NE(GetClassInfoExW(nullptr, u"BUTTON", &info), 0) << "system classes match without case";
    EXPECT_NE(GetClassInfoExW(nullptr, MAKEINTRESOURCEW(0x8002), &info), 0) << "the dialog class by atom";
    EXPECT_EQ(info.cbWndExtra, DLGWINDOWEXTRA);

    SetLastError(0);
    EXPECT_EQ(CreateWindowExW(0, u"NoSuchClass", u"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_DOES_NOT_EXIST));

    HWND w = TopLevel();
    // A class stays registered while a window of it exists; once w is destroyed the same call
    // succeeds.
    EXPECT_FALSE(UnregisterClassW(kLogClass, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_HAS_WINDOWS));
    DestroyWindow(w);
    EXPECT_TRUE(UnregisterClassW(kLogClass, nullptr));
    // The null-module log class is gone by now, so the parent has to be of a system class. The
    // child asks for "button" in lower case to show that the name returned comes from the class
    // and not from the caller.
    HWND holder = CreateWindowExW(0, u"Static", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    WCHAR name[8];
    EXPECT_EQ(GetClassNameW(Child(holder, 1, 0, {0, 0, 1, 1}, u"button"), name, 8), 6);
    EXPECT_EQ(std::u16string(name), u"Button") << "the registered spelling";
}

TEST_F(WindowsTest, WindowLongsAndExtraBytes) {
    HWND top = TopLevel();
    HWND child = Child(top, 42);
    EXPECT_EQ(GetWindowLongPtrW(child, GWLP_ID), 42);
    EXPECT_EQ(GetDlgCtrlID(child), 42);
    EXPECT_EQ(GetWindowLongPtrW(child, GWLP_HWNDPARENT), reinterpret_cast<LONG_PTR>(top));

    // A nonzero error is planted so that the check below proves the successful call cleared it.
    SetLastError(77);
    EXPECT_EQ(SetWindowLongPtrW(top, GWLP_USERDATA, 0x1234), 0);
    EXPECT_EQ(GetLastError(), 0u) << "an old value of 0 is told from a failure by a cleared error";
    EXPECT_EQ(GetWindowLongPtrW(top, GWLP_USERDATA), 0x1234);

    struct Case {
        int index;
        bool fits;
    };
    // The class has 32 extra bytes: a pointer-sized long fits at 0..24.
    for (const Case c : {Case{0, true}, Case{24, true}, Case{25, false}, Case{32, false}, Case{-100, false}}) {
        SetLastError(0);
        // Eight bytes at 24 cover 24 to 31, the last of the 32; at 25 they would reach byte 32.
        // The ranges at 0 and 24 do not overlap, so both still hold 0 before the write.
        const LONG_PTR old = SetWindowLongPtrW(top, c.index, 0x55AA);
        if (c.fits) {
            EXPECT_EQ(old, 0) << c.index;
            EXPECT_EQ(GetWindowLongPtrW(top, c.index), 0x55AA) << c.index;
        } else {
            EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_INDEX)) << c.index;
        }
    }
    // A four-byte long fits up to 28. It reads 0 because the 0x55AA stored at 24 occupies the low
    // half of that eight-byte value, leaving bytes 28 to 31 zero; 29 is one too far.
    EXPECT_EQ(GetWindowLongW(top, 28), 0);
    EXPECT_EQ(GetWindowLongW(top, 29), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_INDEX));

    Log().clear();
    // Setting the style returns the old one and tells the window before and after the change. The
    // log is cleared first so that creation messages do not mix in.
    const LONG_PTR oldStyle = GetWindowLongPtrW(child, GWL_STYLE);
    EXPECT_EQ(SetWindowLongPtrW(child, GWL_STYLE, oldStyle | WS_TABSTOP), oldStyle);
    EXPECT_EQ(MessagesOf(child), (std::vector<UINT>{WM_STYLECHANGING, WM_STYLECHANGED}));
    EXPECT_TRUE(GetWindowLongPtrW(child, GWL_STYLE) & WS_TABSTOP);
}

// Subclass procedures of the chain tests: each writes its mark and hands on.
std::string g_trail;
// The procedure that ReplacedProc took the place of. A window procedure has no parameter to carry
// it, so it is kept here and must be set before a message reaches ReplacedProc.
WNDPROC g_previous = nullptr;
LRESULT CALLBACK ReplacedProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_USER) g_trail += "R";
    return CallWindowProcW(g_previous, h, m, w, l);
}
// Writes the reference data into the trail, so the test can see which value was in force when the
// message passed.
LRESULT CALLBACK FirstSub(HWND h, UINT m, WPARAM w, LPARAM l, UINT_PTR id, DWORD_PTR ref) {
    if (m == WM_USER) g_trail += "1:" + std::to_string(ref) + " ";
    return DefSubclassProc(h, m, w, l);
}
// Writes one mark before the nested send and one after it, so the trail shows where the inner run
// sits. The inner message carries wParam 1, which keeps the nesting to one level.
LRESULT CALLBACK SecondSub(HWND h, UINT m, WPARAM w, LPARAM l, UINT_PTR id, DWORD_PTR ref) {
    if (m == WM_USER) {
        g_trail += "2 ";
        // A message sent from inside the chain starts the chain again at the top.
        if (w == 0) SendMessageW(h, WM_USER, 1, 0);
        g_trail += "| ";
    }
    return DefSubclassProc(h, m, w, l);
}

TEST_F(WindowsTest, SubclassChainRunsNewestFirstDownToTheWindowProcedure) {
    HWND top = TopLevel();
    // The result depends on wParam, which shows that the window procedure's answer comes back
    // through the whole chain: 0 gives 100 and 5 gives 105.
    Answers()[WM_USER] = [](HWND, WPARAM w, LPARAM) {
        g_trail += "P ";
        return static_cast<LRESULT>(100 + w);
    };
    g_trail.clear();
    g_previous = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(top, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ReplacedProc)));
    EXPECT_EQ(g_previous, LoggingProc);
    ASSERT_TRUE(SetWindowSubclass(top, FirstSub, 1, 10));
    ASSERT_TRUE(SetWindowSubclass(top, SecondSub, 2, 20));
    // The update keeps the entry's place in the chain: SecondSub still runs first below, although
    // FirstSub was set last.
    ASSERT_TRUE(SetWindowSubclass(top, FirstSub, 1, 11)) << "the same procedure and id update the reference data";
    DWORD_PTR ref = 0;
    EXPECT_TRUE(GetWindowSubclass(top, FirstSub, 1, &ref));
    EXPECT_EQ(ref, 11u);

    EXPECT_EQ(SendMessageW(top, WM_USER, 0, 0), 100);
    // The outer SecondSub writes "2 ", the nested message runs the chain from the top and writes
    // "2 | 1:11 RP ", and then the outer call goes on with "| 1:11 RP ".
    EXPECT_EQ(g_trail, "2 2 | 1:11 RP | 1:11 RP ");

    g_trail.clear();
    // Removal goes by procedure and id, so a second attempt finds nothing. With SecondSub gone
    // there is no nested send, and the trail holds a single run.
    EXPECT_TRUE(RemoveWindowSubclass(top, SecondSub, 2));
    EXPECT_FALSE(RemoveWindowSubclass(top, SecondSub, 2));
    EXPECT_EQ(SendMessageW(top, WM_USER, 5, 0), 105);
    EXPECT_EQ(g_trail, "1:11 RP ");
    EXPECT_TRUE(RemoveWindowSubclass(top, FirstSub, 1));
    // With the last subclass removed, the window's procedure reads as the one that was in place
    // before subclassing began.
    EXPECT_EQ(GetWindowLongPtrW(top, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(ReplacedProc));
}

TEST_F(WindowsTest, ChildrenKeepCreationOrderAndMoveInZOrder) {
    HWND top = TopLevel();
    HWND a = Child(top, 1);
    HWND b = Child(top, 2);
    HWND c = Child(top, 3);
    // Walks the siblings from the top of the Z order down, starting at the first child.
    auto order = [&] {
        std::vector<HWND> out;
        for (HWND h = GetWindow(top, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) out.push_back(h);
        return out;
    };
    EXPECT_EQ(order(), (std::vector<HWND>{a, b, c}));
    EXPECT_EQ(GetWindow(a, GW_HWNDPREV), nullptr);
    EXPECT_EQ(GetWindow(b, GW_HWNDLAST), c);
    // The position and size zeros are ignored because of the two SWP flags; just the order
    // changes. New children were added at the bottom, so c has to move from last to first.
    SetWindowPos(c, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(order(), (std::vector<HWND>{c, a, b}));
    // The second argument names the window to stand directly below, so c goes under a, not above
    // it.
    SetWindowPos(c, a, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(order(), (std::vector<HWND>{a, c, b}));
    SetWindowPos(a, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(order(), (std::vector<HWND>{c, b, a}));
    EXPECT_EQ(GetTopWindow(top), c);

    EXPECT_TRUE(IsChild(top, b));
    EXPECT_FALSE(IsChild(b, top));
    HWND grand = Child(b, 9);
    EXPECT_EQ(GetAncestor(grand, GA_ROOT), top);
    EXPECT_EQ(GetParent(grand), b);
    // With neither class nor title given, any child matches, so the answer is the first in Z
    // order.
    EXPECT_EQ(FindWindowExW(top, nullptr, nullptr, nullptr), c);
    HWND popup = CreateWindowExW(0, kLogClass, u"p", WS_POPUP, 0, 0, 5, 5, grand, nullptr, nullptr, nullptr);
    EXPECT_EQ(GetParent(popup), top) << "a popup's parent is its owner, the root of the window given";
    EXPECT_EQ(FindWindowW(kLogClass, u"p"), popup);
}

// Each 200 x 100 window must lose exactly its frame. With WS_CAPTION the client area is 200 - 3 -
// 3 = 194 wide and 100 - 26 - 3 = 71 high, and its origin on the screen is (53, 86).
TEST_F(WindowsTest, RectanglesFramesAndCoordinateMapping) {
    struct Case {
        DWORD style;
        DWORD exStyle;
        RECT insets;  // left, top, right, bottom of the frame
    };
    const Case cases[] = {
        {WS_POPUP, 0, {0, 0, 0, 0}},
        {WS_POPUP | WS_BORDER, 0, {1, 1, 1, 1}},
        {WS_POPUP | WS_CAPTION, 0, {3, 26, 3, 3}},  // a caption brings a dialog frame
        {WS_POPUP | WS_THICKFRAME, WS_EX_CLIENTEDGE, {6, 6, 6, 6}},
        {WS_POPUP | WS_VSCROLL | WS_HSCROLL, 0, {0, 0, 17, 17}},
        {WS_POPUP, WS_EX_DLGMODALFRAME, {3, 3, 3, 3}},
    };
    for (const Case& c : cases) {
        HWND w = CreateWindowExW(c.exStyle, kLogClass, u"", c.style, 50, 60, 200, 100, nullptr, nullptr, nullptr, nullptr);
        RECT client{};
        GetClientRect(w, &client);
        EXPECT_EQ(client.right, 200 - c.insets.left - c.insets.right) << std::hex << c.style;
        EXPECT_EQ(client.bottom, 100 - c.insets.top - c.insets.bottom) << std::hex << c.style;
        POINT origin{0, 0};
        ClientToScreen(w, &origin);
        EXPECT_EQ(origin.x, 50 + c.insets.left);
        EXPECT_EQ(origin.y, 60 + c.insets.top);
        // The reverse direction: growing the client rectangle by the frame must give back the
        // window size. AdjustWindowRectEx does not count scroll bars, so the case with them is
        // left out.
        RECT adjusted{0, 0, client.right, client.bottom};
        AdjustWindowRectEx(&adjusted, c.style & ~static_cast<DWORD>(WS_VSCROLL | WS_HSCROLL), FALSE, c.exStyle);
        if (!(c.style & (WS_VSCROLL | WS_HSCROLL))) {
            EXPECT_EQ(adjusted.right - adjusted.left, 200) << std::hex << c.style;
            EXPECT_EQ(adjusted.bottom - adjusted.top, 100) << std::hex << c.style;
        }
        DestroyWindow(w);
    }

    HWND top = TopLevel(WS_POPUP | WS_BORDER, u"t", {100, 200, 400, 500});
    HWND child = Child(top, 1, WS_VISIBLE, {10, 20, 60, 50});
    RECT wr{};
    GetWindowRect(child, &wr);
    // The parent's left edge 100, its border 1 and the child's offset 10 make 111; the top is 200
    // + 1 + 20 = 221, and the right edge is 111 + 50 = 161.
    EXPECT_EQ(wr.left, 111);
    EXPECT_EQ(wr.top, 221);
    EXPECT_EQ(wr.right, 161);
    POINT pts[2] = {{0, 0}, {5, 5}};
    // Maps between the two client areas, so the parent's border plays no part: the child's offset
    // (10, 20) is added, and y 5 becomes 25.
    MapWindowPoints(child, top, pts, 2);
    EXPECT_EQ(pts[0].x, 10);
    EXPECT_EQ(pts[1].y, 25);
    POINT back{111, 221};
    ScreenToClient(child, &back);
    EXPECT_EQ(back.x, 0);
    EXPECT_EQ(back.y, 0);

    Log().clear();
    MoveWindow(child, 30, 40, 70, 20, TRUE);
    EXPECT_EQ(MessagesOf(child), (std::vector<UINT>{WM_WINDOWPOSCHANGING, WM_NCCALCSIZE, WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE}));
    // WM_SIZE is the last message of the move and carries the client size. This child has no
    // frame, so that equals the 70 x 20 asked for.
    const Logged size = Log().back();
    EXPECT_EQ(LOWORD(size.lParam), 70);
    EXPECT_EQ(HIWORD(size.lParam), 20);
}

TEST_F(WindowsTest, ShowingAndEnablingTellTheWindow) {
    HWND top = TopLevel(WS_POPUP);
    HWND child = Child(top, 1, 0);
    Log().clear();
    EXPECT_FALSE(ShowWindow(child, SW_SHOW));
    // The answer follows the child's own visible state, not the hidden parent's: the first call
    // made it visible. The second call changes nothing, so a single WM_SHOWWINDOW is logged.
    EXPECT_TRUE(ShowWindow(child, SW_SHOW)) << "answers the earlier visibility";
    EXPECT_EQ(MessagesOf(child, {WM_SHOWWINDOW}), (std::vector<UINT>{WM_SHOWWINDOW}));
    EXPECT_FALSE(IsWindowVisible(child));
    ShowWindow(top, SW_SHOWNORMAL);
    EXPECT_TRUE(IsWindowVisible(child));
    EXPECT_EQ(GetActiveWindow(), top);

    // The child must hold the focus first, or the check that disabling takes it away would prove
    // nothing.
    SetFocus(child);
    Log().clear();
    EXPECT_FALSE(EnableWindow(child, FALSE));
    EXPECT_FALSE(IsWindowEnabled(child));
    EXPECT_NE(GetFocus(), child) << "a disabled window loses the focus";
    EXPECT_TRUE(EnableWindow(child, TRUE)) << "answers that it was disabled";
    const auto enable = MessagesOf(child, {WM_ENABLE});
    // One WM_ENABLE for disabling and one for enabling again.
    EXPECT_EQ(enable.size(), 2u);
}

TEST_F(WindowsTest, TextIsCutToTheCallersBuffer) {
    HWND top = TopLevel(WS_POPUP, u"");
    EXPECT_TRUE(SetWindowTextW(top, u"Paper size"));
    EXPECT_EQ(GetWindowTextLengthW(top), 10);
    // The x filling ensures that the terminator after "Paper" was written by the call. Six places
    // hold five characters and that terminator.
    WCHAR small[6] = {u'x', u'x', u'x', u'x', u'x', u'x'};
    EXPECT_EQ(GetWindowTextW(top, small, 6), 5);
    EXPECT_EQ(std::u16string(small), u"Paper");
    // A buffer of no length is answered without asking the window, so the log below holds one
    // WM_GETTEXT for the two calls.
    EXPECT_EQ(GetWindowTextW(top, small, 0), 0);
    EXPECT_EQ(MessagesOf(top, {WM_SETTEXT, WM_GETTEXTLENGTH, WM_GETTEXT}),
              (std::vector<UINT>{WM_SETTEXT, WM_GETTEXTLENGTH, WM_GETTEXT}));
}

}  // namespace

namespace {

TEST_F(WindowsTest, AClickThroughAGroupBoxReachesTheControlBelowIt) {
    HWND top = TopLevel(WS_POPUP | WS_VISIBLE);
    // The group box is created first, so it lies above the check box it surrounds in Z order;
    // it answers HTTRANSPARENT and the click goes on to its siblings below.
    HWND group = Child(top, 10, WS_VISIBLE | BS_GROUPBOX, {5, 5, 200, 120}, u"Button", u"Finishing");
    HWND check = Child(top, 11, WS_VISIBLE | BS_AUTOCHECKBOX, {20, 30, 150, 50}, u"Button", u"Staple");
    ASSERT_NE(group, nullptr);
    ASSERT_NE(check, nullptr);
    // The check box lies wholly inside the group box, so a click on it meets the group box first.
    PlatClickWindow(check);
    PlatPumpMessages();
    EXPECT_EQ(SendMessageW(check, BM_GETCHECK, 0, 0), BST_CHECKED);

    // Inside the group box but on no control: nothing below takes it, the parent does.
    Log().clear();
    // The point is inside the group box (to 200, 120) but right of and below the check box (to
    // 150, 50). The check state staying as it was shows that the click did not land there.
    PlatClick(top, POINT{180, 100});
    PlatPumpMessages();
    EXPECT_FALSE(MessagesOf(top, {WM_LBUTTONDOWN}).empty());
    EXPECT_EQ(SendMessageW(check, BM_GETCHECK, 0, 0), BST_CHECKED);
}

}  // namespace
