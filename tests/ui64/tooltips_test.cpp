// Balloon tooltips of the pages, with the controlled clock and a settable pointer: a balloon
// waits hidden for the page's one-second timer and is shown only while the pointer stays on
// its control; asking again for the same point keeps it; a close request spares a waiting one.
#include "page_proc_fixture.h"

#include <platform/gdi.h>

namespace {

constexpr UINT kThreeLines = 60101;  // test strings of QXUITUS.DLL
constexpr UINT kOneLine = 60102;
constexpr UINT kCarriageReturn = 60103;
constexpr UINT kNoText = 60199;  // an id without text

class PageProcTooltipsTest : public PageProcTest {
protected:
    void SetUp() override {
        PageProcTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        PageProcTemplate t(WS_POPUP | WS_VISIBLE, 200, 120);
        t.Control(PageProcTemplate::kButton, IDOK, BS_PUSHBUTTON | WS_TABSTOP, 10, 10, 60, 14, u"OK");
        t.Control(PageProcTemplate::kButton, IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 10, 40, 60, 14, u"Cancel");
        page_ = OpenPage(Page::QXD_IDD_DIALOG_UNIT, t);
        ASSERT_NE(page_, nullptr);
        PlatPumpMessages();
        ok_ = ControlOf(Page::QXD_IDD_DIALOG_UNIT, IDOK);
        cancel_ = ControlOf(Page::QXD_IDD_DIALOG_UNIT, IDCANCEL);
        ASSERT_NE(ok_, nullptr);
        ASSERT_NE(cancel_, nullptr);
        ASSERT_NE(ok_->window, nullptr);
        ok_->tooltipString = kOneLine;
        cancel_->tooltipString = kThreeLines;
        ShowWindow(ok_->window, SW_SHOW);
        ShowWindow(cancel_->window, SW_SHOW);
        SetFocus(ok_->window);
    }
    void TearDown() override {
        ok_->tooltipString = 0;
        cancel_->tooltipString = 0;
        PageProcTest::TearDown();
    }
    static POINT Centre(HWND window) {
        RECT r{};
        GetWindowRect(window, &r);
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    // The pointer rests on the control and asks for its balloon there.
    void Rest(ControlEntry* entry, POINT at) {
        SetCursorPos(at.x, at.y);
        UiShowTooltip(ctx_, entry, page_, at.x, at.y);
    }
    HWND Balloon() { return Frame().balloonWindow; }

    HWND page_ = nullptr;
    ControlEntry* ok_ = nullptr;
    ControlEntry* cancel_ = nullptr;
};

TEST_F(PageProcTooltipsTest, ABalloonWaitsForTheTimerAndShowsWhileThePointerStays) {
    Rest(ok_, Centre(ok_->window));
    HWND balloon = Balloon();
    ASSERT_NE(balloon, nullptr);
    EXPECT_FALSE(IsWindowVisible(balloon));
    EXPECT_NE(Frame().balloonTimer, 0u);
    EXPECT_EQ(Frame().balloonControlId, IDOK);
    WCHAR text[100] = {};
    GetWindowTextW(balloon, text, 100);
    EXPECT_EQ(std::u16string(text), Text(kOneLine));

    // A close request while it waits leaves it.
    UiShowTooltip(ctx_, nullptr, page_, 0, 0);
    EXPECT_EQ(Balloon(), balloon);
    EXPECT_TRUE(IsWindow(balloon));

    PlatAdvanceTime(999);
    EXPECT_FALSE(IsWindowVisible(balloon));
    PlatAdvanceTime(1);
    EXPECT_TRUE(IsWindowVisible(balloon));
    EXPECT_EQ(Frame().balloonTimer, 0u);

    // Shown, it goes at the next close request, and the fields are cleared.
    UiShowTooltip(ctx_, nullptr, page_, 0, 0);
    EXPECT_FALSE(IsWindow(balloon));
    EXPECT_EQ(Balloon(), nullptr);
    EXPECT_EQ(Frame().balloonControlId, 0);
}

TEST_F(PageProcTooltipsTest, ABalloonStaysHiddenWhenThePointerLeftItsControl) {
    Rest(ok_, Centre(ok_->window));
    HWND balloon = Balloon();
    ASSERT_NE(balloon, nullptr);
    const POINT away = Centre(cancel_->window);
    SetCursorPos(away.x, away.y);
    PlatAdvanceTime(1000);
    EXPECT_TRUE(IsWindow(balloon));
    EXPECT_FALSE(IsWindowVisible(balloon));
    // And when the focus is outside the page, the balloon is not shown either.
    UiShowTooltip(ctx_, nullptr, page_, 0, 0);
    HWND elsewhere = CreateWindowExW(0, u"BUTTON", u"x", WS_POPUP | WS_VISIBLE, 500, 500, 20, 20, nullptr, nullptr,
                                     nullptr, nullptr);
    HWND child = CreateWindowExW(0, u"BUTTON", u"y", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, elsewhere, nullptr, nullptr,
                                 nullptr);
    Rest(ok_, Centre(ok_->window));
    SetFocus(child);
    PlatAdvanceTime(1000);
    ASSERT_NE(Balloon(), nullptr);
    EXPECT_FALSE(IsWindowVisible(Balloon()));
}

TEST_F(PageProcTooltipsTest, AskingAgainForTheSamePointKeepsTheTimer) {
    const POINT at = Centre(ok_->window);
    Rest(ok_, at);
    HWND balloon = Balloon();
    PlatAdvanceTime(600);
    Rest(ok_, at);
    EXPECT_EQ(Balloon(), balloon);
    PlatAdvanceTime(400);
    EXPECT_TRUE(IsWindowVisible(balloon)) << "the timer was not restarted";
}

TEST_F(PageProcTooltipsTest, AMoveAlongTheBalloonsAxisMakesANewOne) {
    // The printer picture takes its index from y; other controls that are no combos from x.
    PageProcTemplate t(WS_POPUP | WS_VISIBLE, 200, 120);
    t.Control(PageProcTemplate::kStatic, Control::QXD_IDC_BASIC_BMP_PRINTER, SS_LEFT, 10, 10, 100, 60, u"");
    t.Control(PageProcTemplate::kButton, IDOK, BS_PUSHBUTTON, 120, 10, 60, 14, u"OK");
    HWND basic = OpenPage(Page::QXD_IDD_BASIC, t);
    ASSERT_NE(basic, nullptr);
    PlatPumpMessages();
    ControlEntry* picture = ControlOf(Page::QXD_IDD_BASIC, Control::QXD_IDC_BASIC_BMP_PRINTER);
    ASSERT_NE(picture, nullptr);
    ASSERT_NE(picture->window, nullptr);
    picture->tooltipString = kOneLine;
    struct Case {
        ControlEntry* entry;
        HWND page;
        int dx, dy;
        bool renewed;
    };
    const Case cases[] = {
        {picture, basic, 0, 5, true},
        {picture, basic, 5, 0, false},
        {ok_, page_, 5, 0, true},
        {ok_, page_, 0, 3, false},
    };
    for (const Case& c : cases) {
        UiShowTooltip(ctx_, nullptr, c.page, 0, 0);
        const POINT at = Centre(c.entry->window);
        UiShowTooltip(ctx_, c.entry, c.page, at.x, at.y);
        HWND first = Balloon();
        ASSERT_NE(first, nullptr);
        UiShowTooltip(ctx_, c.entry, c.page, at.x + c.dx, at.y + c.dy);
        EXPECT_EQ(Balloon() != first, c.renewed) << c.entry->controlId << " " << c.dx << "," << c.dy;
        EXPECT_EQ(IsWindow(first) == FALSE, c.renewed);
    }
    picture->tooltipString = 0;
}

TEST_F(PageProcTooltipsTest, TheBalloonFitsItsLinesAndKeepsInsideTheWorkArea) {
    const int screenW = GetSystemMetrics(SM_CXSCREEN);
    const int screenH = GetSystemMetrics(SM_CYSCREEN);
    // Balloon sizes for one and for three lines at a point far from every edge.
    UiShowTooltip(ctx_, ok_, page_, 100, 100);
    RECT one{};
    GetWindowRect(Balloon(), &one);
    UiShowTooltip(ctx_, nullptr, page_, 0, 0);
    PlatAdvanceTime(1000);  // the waiting one is dropped at its timer
    UiShowTooltip(ctx_, nullptr, page_, 0, 0);
    UiShowTooltip(ctx_, cancel_, page_, 100, 100);
    RECT three{};
    GetWindowRect(Balloon(), &three);
    EXPECT_EQ(one.left, 100);
    EXPECT_EQ(one.top, 100);
    const LONG lineHeight = (one.bottom - one.top) - 6;
    EXPECT_GT(lineHeight, 0);
    EXPECT_EQ(three.bottom - three.top, 3 * lineHeight + 6) << "a line per line feed";
    EXPECT_GT(three.right - three.left, one.right - one.left) << "as wide as its widest line";
    const LONG width = three.right - three.left - 8;
    const LONG height = three.bottom - three.top - 6;

    struct Case {
        RECT taskbar;  // empty: no taskbar
        POINT at;
        POINT expected;
    };
    const Case cases[] = {
        // No taskbar: the screen's edges.
        {{0, 0, 0, 0}, {screenW - 5, screenH - 5}, {screenW - width - 16, screenH - height - 12}},
        // A taskbar at the bottom bounds the bottom.
        {{0, screenH - 40, screenW, screenH}, {50, screenH - 45}, {50, screenH - 40 - height - 12}},
        // A taskbar on the right bounds the right.
        {{screenW - 60, 0, screenW, screenH}, {screenW - 70, 300}, {screenW - 60 - width - 16, 300}},
        // Nothing overflows: the point is kept.
        {{0, screenH - 40, screenW, screenH}, {400, 300}, {400, 300}},
    };
    WNDCLASSW tray{};
    tray.lpfnWndProc = DefWindowProcW;
    tray.lpszClassName = u"Shell_TrayWnd";
    RegisterClassW(&tray);
    for (const Case& c : cases) {
        HWND bar = nullptr;
        if (c.taskbar.right > c.taskbar.left)
            bar = CreateWindowExW(0, u"Shell_TrayWnd", u"", WS_POPUP | WS_VISIBLE, c.taskbar.left, c.taskbar.top,
                                  c.taskbar.right - c.taskbar.left, c.taskbar.bottom - c.taskbar.top, nullptr, nullptr,
                                  nullptr, nullptr);
        UiShowTooltip(ctx_, nullptr, page_, 0, 0);
        PlatAdvanceTime(1000);
        UiShowTooltip(ctx_, nullptr, page_, 0, 0);
        UiShowTooltip(ctx_, cancel_, page_, c.at.x, c.at.y);
        RECT r{};
        GetWindowRect(Balloon(), &r);
        EXPECT_EQ(r.left, c.expected.x) << c.at.x << "," << c.at.y;
        EXPECT_EQ(r.top, c.expected.y) << c.at.x << "," << c.at.y;
        if (bar != nullptr) DestroyWindow(bar);
    }
}

// Only a line feed starts a new line; a tooltip string without text still gets its balloon.
TEST_F(PageProcTooltipsTest, OnlyLineFeedsBreakABalloonAndAnEmptyTextHasOne) {
    UiShowTooltip(ctx_, ok_, page_, 100, 100);
    RECT one{};
    GetWindowRect(Balloon(), &one);
    const UINT ids[] = {kCarriageReturn, kNoText};
    for (const UINT id : ids) {
        UiShowTooltip(ctx_, nullptr, page_, 0, 0);
        PlatAdvanceTime(1000);
        UiShowTooltip(ctx_, nullptr, page_, 0, 0);
        ASSERT_EQ(Balloon(), nullptr);
        cancel_->tooltipString = id;
        UiShowTooltip(ctx_, cancel_, page_, 100, 100);
        ASSERT_NE(Balloon(), nullptr) << id;
        RECT r{};
        GetWindowRect(Balloon(), &r);
        EXPECT_EQ(r.bottom - r.top, one.bottom - one.top) << id << ": one line";
    }
}

TEST_F(PageProcTooltipsTest, AShownBalloonIsPaintedPaleYellow) {
    Rest(ok_, Centre(ok_->window));
    PlatAdvanceTime(1000);
    HWND balloon = Balloon();
    ASSERT_TRUE(IsWindowVisible(balloon));
    RECT client{};
    GetClientRect(balloon, &client);
    HDC dc = GetDC(balloon);
    // The top-left corner lies outside the text, which is inset by 2 pixels.
    EXPECT_EQ(GetPixel(dc, 1, 1), RGB(255, 255, 216));
    EXPECT_EQ(GetPixel(dc, client.right - 2, client.bottom - 2), RGB(255, 255, 216));
    // Some text is drawn in black.
    bool dark = false;
    for (int x = 2; x < client.right - 2 && !dark; ++x)
        for (int y = 2; y < client.bottom - 2 && !dark; ++y)
            if (GetPixel(dc, x, y) != RGB(255, 255, 216)) dark = true;
    EXPECT_TRUE(dark);
    ReleaseDC(balloon, dc);
}

TEST_F(PageProcTooltipsTest, ControlsWithoutTooltipGetNoBalloonAndCommandsCloseIt) {
    ok_->tooltipString = 0;
    Rest(ok_, Centre(ok_->window));
    EXPECT_EQ(Balloon(), nullptr);
    ok_->tooltipString = kOneLine;
    Rest(ok_, Centre(ok_->window));
    PlatAdvanceTime(1000);
    HWND balloon = Balloon();
    ASSERT_TRUE(IsWindowVisible(balloon));
    // Any command of the page closes a shown balloon.
    SendMessageW(page_, WM_COMMAND, MAKEWPARAM(Control::QXD_IDC_UNIT_GROUP_UNIT, BN_CLICKED), 0);
    EXPECT_FALSE(IsWindow(balloon));
}

// A grey control's balloon is its tooltip string as for any control: the message that tells why
// it is grey (its information or lock message) is no balloon, and the pointer resting on the
// grey control over the page makes none of it.
TEST_F(PageProcTooltipsTest, AGreyControlShowsItsTooltipNotWhyItIsGrey) {
    EnableWindow(ok_->window, FALSE);
    ok_->infoMessageId = kThreeLines;
    ok_->tooltipString = 0;
    const POINT at = Centre(ok_->window);
    SetCursorPos(at.x, at.y);
    POINT client = at;
    ScreenToClient(page_, &client);
    SendMessageW(page_, WM_MOUSEMOVE, 0, MAKELPARAM(client.x, client.y));
    PlatAdvanceTime(1000);
    EXPECT_EQ(Balloon(), nullptr) << "the pointer on a grey control";
    Rest(ok_, at);
    EXPECT_EQ(Balloon(), nullptr) << "no tooltip string, no balloon";
    ok_->tooltipString = kOneLine;
    Rest(ok_, at);
    PlatAdvanceTime(1000);
    HWND balloon = Balloon();
    ASSERT_NE(balloon, nullptr);
    WCHAR text[64] = {};
    GetWindowTextW(balloon, text, 64);
    WCHAR expected[64] = {};
    CfgLoadResourceText(ctx_, kOneLine, expected, 64, FALSE);
    EXPECT_EQ(std::u16string(text), std::u16string(expected));
    ok_->infoMessageId = 0;
    EnableWindow(ok_->window, TRUE);
}

}  // namespace
