// The tooltip control: tools read back through its messages, the tip shown after the initial
// delay while the mouse rests on a tool and hidden after the auto-pop delay, when the mouse
// leaves or a button is pressed (on the controlled clock), its text (given, asked for,
// prefixes) and size, activation, tracking tips, the painted tip and the tip in the picture of
// its window.
#include "bars_fixture.h"

#include <cstdlib>

using namespace usertest;

namespace {

// Drives a tooltip window through its messages and checks what a person would see, with time moved
// by the test instead of by a real clock. The fixture makes one child window to carry the tools;
// tests fill a tool record, add it to a fresh tip, then hover, move, press or advance the clock.
// Results come back as the tip's shown text, as the notifications the parent collected, or as
// pixels. Delays add up across calls, so the order and the milliseconds of the hover and advance
// steps are part of what is tested. The last tests look at a picture of the parent window with its
// popups in it.
class TooltipTest : public BarsTest {
protected:
    void SetUp() override {
        BarsTest::SetUp();
        tool_ = Child(parent_, 5, WS_VISIBLE, RECT{20, 20, 220, 120});
        ASSERT_NE(tool_, nullptr);
    }
    // The default style lets tips show even when the parent is not the active window. Passing 0
    // takes that away, which one test needs. The tip is owned by parent_ and starts hidden, as
    // WS_VISIBLE is not set.
    HWND Tip(DWORD style = TTS_ALWAYSTIP) {
        return CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | style, CW_USEDEFAULT, CW_USEDEFAULT,
                               CW_USEDEFAULT, CW_USEDEFAULT, parent_, nullptr, nullptr, nullptr);
    }
    // The tool is named by the pair of tool_ and id, so a second record with the same id addresses
    // the same tool in update, query and delete messages. The lParam is derived from the id (id 1
    // gives 41), which lets a test tell that the value came back from the right tool. The text
    // pointer is stored as given and must outlive the message.
    TTTOOLINFOW Info(UINT_PTR id, const char16_t* text, RECT r = {0, 0, 100, 50}, UINT flags = TTF_SUBCLASS) {
        TTTOOLINFOW ti{};
        ti.cbSize = sizeof ti;
        ti.uFlags = flags;
        ti.hwnd = tool_;
        ti.uId = id;
        ti.rect = r;
        ti.lpszText = const_cast<LPWSTR>(reinterpret_cast<LPCWSTR>(text));
        ti.lParam = 40 + static_cast<LPARAM>(id);
        return ti;
    }
    // The record is taken by value, so its address is that of a local copy. That is enough because
    // SendMessageW returns after the message is handled.
    static bool Add(HWND tip, TTTOOLINFOW ti) { return SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti)) != 0; }
    // Folds visibility and text into one value: a hidden tip gives "<hidden>" even if it still
    // holds text, so a single comparison fails both for a wrong text and for a wrong state. Texts
    // longer than 255 characters would be cut.
    static std::u16string Shown(HWND tip) {
        if (!IsWindowVisible(tip)) return u"<hidden>";
        WCHAR buffer[256] = {};
        GetWindowTextW(tip, buffer, 256);
        return std::u16string(reinterpret_cast<const char16_t*>(buffer));
    }
    HWND tool_ = nullptr;
};

TEST_F(TooltipTest, ToolsReadBackThroughTheirMessages) {
    HWND tip = Tip();
    ASSERT_NE(tip, nullptr);
    EXPECT_TRUE(GetWindowLongPtrW(tip, GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_FALSE(IsWindowVisible(tip));
    ASSERT_TRUE(Add(tip, Info(1, u"Open")));
    TTTOOLINFOW v1 = Info(2, u"Close", RECT{0, 50, 100, 100});
    v1.cbSize = TTTOOLINFOW_V1_SIZE;
    ASSERT_TRUE(Add(tip, v1)) << "the oldest record size";
    // A size of 20 matches no known record layout, so the tool is refused and the count below
    // stays at the two accepted before it.
    TTTOOLINFOW tiny = Info(3, u"x");
    tiny.cbSize = 20;
    EXPECT_FALSE(Add(tip, tiny));
    EXPECT_EQ(SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0), 2);

    WCHAR buffer[80] = {};
    TTTOOLINFOW q{};
    q.cbSize = sizeof q;
    q.hwnd = tool_;
    q.uId = 1;
    q.lpszText = buffer;
    // The query finds the tool by hwnd and uId and writes the text through lpszText, so that
    // pointer must lead to a real buffer before the call.
    ASSERT_TRUE(SendMessageW(tip, TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&q)));
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(buffer)), u"Open");
    EXPECT_EQ(q.rect.right, 100);
    EXPECT_EQ(q.lParam, 41);
    EXPECT_EQ(q.uFlags, static_cast<UINT>(TTF_SUBCLASS));

    // Text updated, read back with TTM_GETTEXTW (its wParam the buffer's size).
    TTTOOLINFOW update = Info(1, u"Open a file");
    SendMessageW(tip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&update));
    // Five characters hold four letters and the terminator, so "Open a file" comes back as "Open".
    // This equals the first text by its letters, but here it is the new text cut to the buffer.
    WCHAR small[5] = {};
    q.lpszText = small;
    SendMessageW(tip, TTM_GETTEXTW, 5, reinterpret_cast<LPARAM>(&q));
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(small)), u"Open");
    // The null text does no harm to the tool, as this message takes the rectangle from the record;
    // the enumeration below reads the new left edge, 5.
    TTTOOLINFOW moved = Info(1, nullptr, RECT{5, 5, 10, 10});
    SendMessageW(tip, TTM_NEWTOOLRECTW, 0, reinterpret_cast<LPARAM>(&moved));
    TTTOOLINFOW e{};
    e.cbSize = sizeof e;
    ASSERT_TRUE(SendMessageW(tip, TTM_ENUMTOOLSW, 0, reinterpret_cast<LPARAM>(&e)));
    EXPECT_EQ(e.uId, 1u);
    EXPECT_EQ(e.rect.left, 5);
    // Indexes start at 0, so with two tools index 2 is the first one past the end.
    EXPECT_FALSE(SendMessageW(tip, TTM_ENUMTOOLSW, 2, reinterpret_cast<LPARAM>(&e)));
    // q still names tool 1, so that tool is deleted, and the same record then finds nothing.
    SendMessageW(tip, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&q));
    EXPECT_EQ(SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0), 1);
    EXPECT_FALSE(SendMessageW(tip, TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&q)));

    // Delays: from the double-click time, set together or one by one, -1 back to the default.
    EXPECT_EQ(SendMessageW(tip, TTM_GETDELAYTIME, TTDT_INITIAL, 0), 500);
    EXPECT_EQ(SendMessageW(tip, TTM_GETDELAYTIME, TTDT_AUTOPOP, 0), 5000);
    EXPECT_EQ(SendMessageW(tip, TTM_GETDELAYTIME, TTDT_RESHOW, 0), 100);
    SendMessageW(tip, TTM_SETDELAYTIME, TTDT_AUTOMATIC, MAKELPARAM(200, 0));
    EXPECT_EQ(SendMessageW(tip, TTM_GETDELAYTIME, TTDT_AUTOPOP, 0), 2000);
    EXPECT_EQ(SendMessageW(tip, TTM_GETDELAYTIME, TTDT_RESHOW, 0), 40);
    SendMessageW(tip, TTM_SETDELAYTIME, TTDT_INITIAL, MAKELPARAM(-1, 0));
    EXPECT_EQ(SendMessageW(tip, TTM_GETDELAYTIME, TTDT_INITIAL, 0), 500);
    // The answer is the previous width, where -1 means no limit was set; the second call therefore
    // answers the 150 of the first.
    EXPECT_EQ(SendMessageW(tip, TTM_SETMAXTIPWIDTH, 0, 150), -1);
    EXPECT_EQ(SendMessageW(tip, TTM_SETMAXTIPWIDTH, 0, 100), 150);
}

TEST_F(TooltipTest, TheTipShowsAfterTheInitialDelayAndPopsAfterTheAutoPopDelay) {
    HWND tip = Tip();
    Add(tip, Info(1, u"Save"));
    // Stops one millisecond short of the 500 ms initial delay, so the next single step pins the
    // exact moment of showing. The same is done below with 4999 and 1 for the auto-pop delay.
    PlatHover(tool_, POINT{10, 10}, 499);
    EXPECT_EQ(Shown(tip), u"<hidden>");
    PlatAdvanceTime(1);
    EXPECT_EQ(Shown(tip), u"Save");
    EXPECT_EQ(Codes(WM_NOTIFY), (std::vector<UINT>{TTN_SHOW}));
    EXPECT_EQ(notes_[0].from, tip);
    TTTOOLINFOW current{};
    current.cbSize = sizeof current;
    ASSERT_TRUE(SendMessageW(tip, TTM_GETCURRENTTOOLW, 0, reinterpret_cast<LPARAM>(&current)));
    EXPECT_EQ(current.uId, 1u);
    // Below the mouse.
    RECT r{};
    GetWindowRect(tip, &r);
    POINT mouse{};
    GetCursorPos(&mouse);
    EXPECT_GT(r.top, mouse.y);
    PlatAdvanceTime(4999);
    EXPECT_EQ(Shown(tip), u"Save");
    PlatAdvanceTime(1);
    EXPECT_EQ(Shown(tip), u"<hidden>");
    EXPECT_EQ(Codes(WM_NOTIFY), (std::vector<UINT>{TTN_SHOW, TTN_POP}));
    // With a null record the message just answers whether there is a current tool, and after the
    // pop there is none.
    EXPECT_FALSE(SendMessageW(tip, TTM_GETCURRENTTOOLW, 0, 0));
}

TEST_F(TooltipTest, LeavingThePressingAButtonOrDeactivatingHidesTheTip) {
    HWND tip = Tip();
    Add(tip, Info(1, u"First"));
    Add(tip, Info(2, u"Second", RECT{100, 0, 200, 50}));
    PlatHover(tool_, POINT{10, 10}, 500);
    ASSERT_EQ(Shown(tip), u"First");
    // Onto the next tool: the tip goes, and the next comes after the shorter reshow delay.
    PlatHover(tool_, POINT{150, 10}, 99);
    EXPECT_EQ(Shown(tip), u"<hidden>");
    PlatAdvanceTime(1);
    EXPECT_EQ(Shown(tip), u"Second");
    // Out of the window.
    PlatMouseMove(parent_, POINT{350, 250});
    EXPECT_EQ(Shown(tip), u"<hidden>");
    EXPECT_EQ(Codes(WM_NOTIFY), (std::vector<UINT>{TTN_SHOW, TTN_POP, TTN_SHOW, TTN_POP}));

    // A press hides it and it stays away while the mouse stays on the tool.
    PlatHover(tool_, POINT{10, 10}, 500);
    ASSERT_EQ(Shown(tip), u"First");
    PlatMouseDown(tool_, POINT{10, 10}, VK_LBUTTON);
    EXPECT_EQ(Shown(tip), u"<hidden>");
    PlatMouseUp(tool_, POINT{10, 10}, VK_LBUTTON);
    // Moving from x 10 to 12 stays inside the first tool, so the press still counts and even 2000
    // ms, four times the initial delay, brings nothing.
    PlatHover(tool_, POINT{12, 10}, 2000);
    EXPECT_EQ(Shown(tip), u"<hidden>");

    // Deactivated, nothing shows; active again, it does.
    PlatMouseMove(parent_, POINT{350, 250});
    SendMessageW(tip, TTM_ACTIVATE, FALSE, 0);
    PlatHover(tool_, POINT{10, 10}, 1000);
    EXPECT_EQ(Shown(tip), u"<hidden>");
    SendMessageW(tip, TTM_ACTIVATE, TRUE, 0);
    // The mouse leaves and comes back so that the hover enters the tool anew and starts a full
    // initial delay.
    PlatMouseMove(parent_, POINT{350, 250});
    PlatHover(tool_, POINT{10, 10}, 500);
    EXPECT_EQ(Shown(tip), u"First");
}

TEST_F(TooltipTest, WithoutAlwaysTipOnlyTheActiveWindowsToolsShowTips) {
    HWND tip = Tip(0);
    Add(tip, Info(1, u"Save"));
    // A second top-level window takes the activation away from parent_, whose tool is then hovered
    // for twice the initial delay in vain.
    HWND other = TopLevel(WS_POPUP | WS_VISIBLE, u"other", RECT{600, 600, 700, 700});
    SetActiveWindow(other);
    PlatHover(tool_, POINT{10, 10}, 1000);
    EXPECT_EQ(Shown(tip), u"<hidden>");
    SetActiveWindow(parent_);
    PlatMouseMove(parent_, POINT{350, 250});
    PlatHover(tool_, POINT{10, 10}, 500);
    EXPECT_EQ(Shown(tip), u"Save");
}

TEST_F(TooltipTest, TextIsAskedForWithPrefixesRemovedAndWrapsAtTheMaximumWidth) {
    HWND tip = Tip();
    TTTOOLINFOW ti = Info(1, nullptr);
    ti.lpszText = LPSTR_TEXTCALLBACKW;
    Add(tip, ti);
    LPARAM askedWith = 0;
    // The tip asks for the text at the moment it is about to show, hence TTN_GETDISPINFOW before
    // TTN_SHOW. The answer is written into the notification's own szText, so the const of the
    // header has to be cast away. The copy includes the terminator, as std::end of the array lies
    // after it.
    notifyAnswers_[TTN_GETDISPINFOW] = [&](const NMHDR* h) -> LRESULT {
        auto* di = const_cast<NMTTDISPINFOW*>(reinterpret_cast<const NMTTDISPINFOW*>(h));
        askedWith = di->lParam;
        const char16_t text[] = u"&Print && preview";
        std::copy(std::begin(text), std::end(text), reinterpret_cast<char16_t*>(di->szText));
        return 0;
    };
    PlatHover(tool_, POINT{10, 10}, 500);
    EXPECT_EQ(Shown(tip), u"Print & preview");
    EXPECT_EQ(askedWith, 41);
    EXPECT_EQ(Codes(WM_NOTIFY), (std::vector<UINT>{TTN_GETDISPINFOW, TTN_SHOW}));
    ti.lpszText = LPSTR_TEXTCALLBACKW;
    WCHAR buffer[80] = {};
    TTTOOLINFOW q = Info(1, nullptr);
    q.lpszText = buffer;
    SendMessageW(tip, TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&q));
    // The tool reports the callback marker itself in place of a text, so the pointer in q is
    // replaced and the buffer is left out of it.
    EXPECT_EQ(q.lpszText, LPSTR_TEXTCALLBACKW);

    // A second tip serves the same window, with its tool at x 100 to 200 so that it does not
    // overlap the first tip's tool at 0 to 100.
    HWND plain = Tip(TTS_ALWAYSTIP | TTS_NOPREFIX);
    const char16_t* longText = u"A rather long tip text that needs more than one line";
    Add(plain, Info(7, longText, RECT{100, 0, 200, 50}));
    PlatHover(tool_, POINT{150, 10}, 100 + 500);
    ASSERT_EQ(Shown(plain), longText);
    RECT single{};
    GetWindowRect(plain, &single);
    // The tip is popped and shown again so that its size is worked out under the new width. The
    // single-line width above 200 proves that a limit of 120 has to wrap the text; 16 leaves room
    // for margins, and 8 is allowed off the doubled height because margins are not repeated for
    // each line.
    SendMessageW(plain, TTM_POP, 0, 0);
    SendMessageW(plain, TTM_SETMAXTIPWIDTH, 0, 120);
    SendMessageW(plain, TTM_POPUP, 0, 0);
    RECT wrapped{};
    GetWindowRect(plain, &wrapped);
    EXPECT_LE(wrapped.right - wrapped.left, 120 + 16);
    EXPECT_GE(wrapped.bottom - wrapped.top, 2 * (single.bottom - single.top) - 8) << "several lines";
    EXPECT_GT(single.right - single.left, 200);
}

TEST_F(TooltipTest, AWholeWindowToolCentresItsTipBelowTheWindow) {
    HWND tip = Tip();
    HWND button = Child(parent_, 6, WS_VISIBLE, RECT{250, 20, 350, 60});
    TTTOOLINFOW ti{};
    ti.cbSize = sizeof ti;
    // With TTF_IDISHWND the uId is a window handle and the tool is that whole window, so no
    // rectangle is given.
    ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS | TTF_CENTERTIP;
    ti.hwnd = parent_;
    ti.uId = reinterpret_cast<UINT_PTR>(button);
    ti.lpszText = const_cast<LPWSTR>(u"Whole");
    ASSERT_TRUE(Add(tip, ti));
    // The button is 100 by 40 and the mouse rests near its lower right corner. A tip placed by the
    // mouse would miss both the button's bottom edge and its centre.
    PlatHover(button, POINT{90, 35}, 500);
    ASSERT_EQ(Shown(tip), u"Whole");
    RECT b{}, r{};
    GetWindowRect(button, &b);
    GetWindowRect(tip, &r);
    EXPECT_EQ(r.top, b.bottom);
    // Halving two odd sums can differ by one pixel, hence the tolerance.
    EXPECT_LE(std::abs((r.left + r.right) / 2 - (b.left + b.right) / 2), 1);
    // Its notifications go to the window named in hwnd, with the tool's id.
    ASSERT_FALSE(notes_.empty());
    EXPECT_EQ(notes_.back().code, static_cast<UINT>(TTN_SHOW));
}

TEST_F(TooltipTest, TrackingTipsShowWhereTheyAreToldAndStay) {
    HWND tip = Tip();
    TTTOOLINFOW ti = Info(9, u"Tracked", RECT{}, TTF_TRACK | TTF_ABSOLUTE);
    Add(tip, ti);
    PlatHover(tool_, POINT{10, 10}, 1000);
    EXPECT_EQ(Shown(tip), u"<hidden>") << "tracking tools ignore the mouse";
    // The position is set before activation, so the tip first appears there. TTF_ABSOLUTE makes
    // its corner land on exactly that point.
    SendMessageW(tip, TTM_TRACKPOSITION, 0, MAKELPARAM(300, 200));
    SendMessageW(tip, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&ti));
    EXPECT_EQ(Shown(tip), u"Tracked");
    RECT r{};
    GetWindowRect(tip, &r);
    EXPECT_EQ(r.left, 300);
    EXPECT_EQ(r.top, 200);
    SendMessageW(tip, TTM_TRACKPOSITION, 0, MAKELPARAM(320, 210));
    GetWindowRect(tip, &r);
    EXPECT_EQ(r.left, 320);
    // Four times the default auto-pop delay of 5000.
    PlatAdvanceTime(20000);
    EXPECT_EQ(Shown(tip), u"Tracked") << "no auto-pop for a tracking tip";
    SendMessageW(tip, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&ti));
    EXPECT_EQ(Shown(tip), u"<hidden>");
}

TEST_F(TooltipTest, TheShownTipIsPaintedInTheInfoColours) {
    HWND tip = Tip();
    Add(tip, Info(1, u"Save"));
    PlatHover(tool_, POINT{10, 10}, 500);
    ASSERT_EQ(Shown(tip), u"Save");
    RECT r{};
    GetClientRect(tip, &r);
    // One pixel in from the left and bottom edges is inside the frame but clear of the text.
    EXPECT_EQ(At(tip, 1, r.bottom - 2), GetSysColor(COLOR_INFOBK));
    EXPECT_EQ(At(tip, 0, 0), GetSysColor(COLOR_WINDOWFRAME));
}

// A pixel of a picture.
COLORREF PictureAt(HBITMAP picture, int x, int y) {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, picture);
    const COLORREF c = GetPixel(dc, x, y);
    // The bitmap must be out of the DC before the caller deletes it or selects it elsewhere.
    SelectObject(dc, old);
    DeleteDC(dc);
    return c;
}

// The picture of a window holds what a person sees over it: the tip shown on hover, where it
// stands, in the info colours with its text; a hidden tip leaves the window's own pixels.
TEST_F(TooltipTest, TheTipShownOnHoverIsInThePictureOfItsWindow) {
    HWND tip = Tip();
    Add(tip, Info(1, u"Manage presets"));
    PlatHover(tool_, POINT{10, 10}, 500);
    ASSERT_EQ(Shown(tip), u"Manage presets");
    RECT window{}, r{};
    GetWindowRect(parent_, &window);
    GetWindowRect(tip, &r);
    HBITMAP picture = PlatPaintWindowPicture(parent_);
    ASSERT_NE(picture, nullptr);
    // The picture starts at the window's own corner, so screen coordinates are shifted by it.
    const int left = r.left - window.left, top = r.top - window.top;
    EXPECT_EQ(PictureAt(picture, left, top), GetSysColor(COLOR_WINDOWFRAME)) << "the tip's frame";
    EXPECT_EQ(PictureAt(picture, left + 2, r.bottom - window.top - 2), GetSysColor(COLOR_INFOBK));
    // Counts pixels in the exact text colour within the frame; the low threshold avoids depending
    // on the font's shapes.
    int text = 0;
    for (int y = top + 1; y < r.bottom - window.top - 1; ++y)
        for (int x = left + 1; x < r.right - window.left - 1; ++x)
            text += PictureAt(picture, x, y) == GetSysColor(COLOR_INFOTEXT) ? 1 : 0;
    EXPECT_GT(text, 20) << "the tip's text";
    DeleteObject(picture);

    PlatMouseMove(parent_, POINT{390, 290});
    ASSERT_EQ(Shown(tip), u"<hidden>");
    picture = PlatPaintWindowPicture(parent_);
    ASSERT_NE(picture, nullptr);
    EXPECT_NE(PictureAt(picture, left + 2, r.bottom - window.top - 2), GetSysColor(COLOR_INFOBK));
    DeleteObject(picture);
}

// A balloon its owner paints by hand and closes when the owner repaints (a page's balloon)
// is in the picture: the popups are taken before the window is painted for it.
TEST_F(TooltipTest, APopupItsOwnerClosesOnARepaintIsStillInThePicture) {
    HWND balloon = CreateWindowExW(0, u"STATIC", u"", WS_POPUP | WS_BORDER, 60, 70, 80, 20, parent_, nullptr, nullptr,
                                   nullptr);
    ASSERT_NE(balloon, nullptr);
    ShowWindow(balloon, SW_SHOWNOACTIVATE);
    HDC dc = GetDC(balloon);
    RECT all{0, 0, 80, 20};
    HBRUSH yellow = CreateSolidBrush(RGB(255, 255, 216));
    FillRect(dc, &all, yellow);
    ReleaseDC(balloon, dc);
    // Without this the pending paint of the static control could cover the yellow drawn by hand.
    ValidateRect(balloon, nullptr);
    // The handler holds balloon by reference and clears it, so a second erase does not destroy it
    // again and the test can see that the repaint closed it.
    Answers()[WM_ERASEBKGND] = [&balloon](HWND h, WPARAM w, LPARAM) -> LRESULT {
        if (balloon != nullptr) DestroyWindow(balloon);
        balloon = nullptr;
        RECT r{};
        GetClientRect(h, &r);
        FillRect(reinterpret_cast<HDC>(w), &r, GetSysColorBrush(COLOR_BTNFACE));
        return 1;
    };
    RECT window{};
    GetWindowRect(parent_, &window);
    HBITMAP picture = PlatPaintWindowPicture(parent_);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(balloon, nullptr) << "the repaint closed it";
    // The point is the middle of the 80 by 20 balloon, moved from screen to picture coordinates.
    EXPECT_EQ(PictureAt(picture, 60 - window.left + 40, 70 - window.top + 10), RGB(255, 255, 216));
    DeleteObject(picture);
    // The handler refers to a local of this test, so it must be gone before the test returns and
    // the window erases again.
    Answers().erase(WM_ERASEBKGND);
    DeleteObject(yellow);
}

}  // namespace
