// Scroll bars: the documented clamping of range, page and position for the control and for a
// window's own bars, the requests a person's clicks, held buttons (on the controlled clock),
// thumb drags and keys send to the parent, and where the thumb is painted.
#include "bars_fixture.h"

using namespace usertest;

namespace {

// The control repeats a held arrow or page area after 250 ms, then every 50 ms.
constexpr UINT kFirstRepeat = 250;
constexpr UINT kRepeat = 50;

// The tests name notes by scroll code and position, so they depend on notes_ being in order of
// arrival and on clearing it between steps.
class ScrollBarTest : public BarsTest {
protected:
    // The default bar is 200 by 17. With a 17 px arrow at each end the shaft runs from x 17 up to
    // 183, and the x values written into the tests rely on that.
    HWND Bar(DWORD style = SBS_HORZ, RECT r = {10, 10, 210, 27}) { return Make(u"ScrollBar", style, r); }
    // A failed read is recorded but does not stop the test; the caller then gets whatever is in
    // the zeroed record.
    static SCROLLINFO Info(HWND w, int bar) {
        SCROLLINFO si{};
        si.cbSize = sizeof si;
        si.fMask = SIF_ALL;
        EXPECT_TRUE(GetScrollInfo(w, bar, &si));
        return si;
    }
    // The answer is the position after clamping, not the one before. Values whose flag is missing
    // from mask are ignored, so callers pass 0 for them.
    static int Set(HWND w, int bar, UINT mask, int min, int max, UINT page, int pos) {
        SCROLLINFO si{};
        si.cbSize = sizeof si;
        si.fMask = mask;
        si.nMin = min;
        si.nMax = max;
        si.nPage = page;
        si.nPos = pos;
        return SetScrollInfo(w, bar, &si, TRUE);
    }
    // Keeps only the scroll messages, in the order they came. Tests that want complete silence
    // check notes_ itself, since other messages are dropped here.
    std::vector<std::pair<UINT, int>> Requests() const {
        std::vector<std::pair<UINT, int>> out;
        for (const Note& n : notes_)
            if (n.message == WM_HSCROLL || n.message == WM_VSCROLL) out.emplace_back(n.code, n.pos);
        return out;
    }
};

TEST_F(ScrollBarTest, RangePageAndPositionAreClampedAlikeForTheControlAndAWindowsBars) {
    struct Case {
        int min, max;
        UINT page;
        int pos;
        UINT wantPage;
        int wantPos;
    };
    // Both ends of a range count, so 0 to 100 holds 101 units. A page of 10 gives a last position
    // of 100 - 9 = 91; a page of 500 is cut to 101, which leaves 100 - 100 = 0.
    const Case cases[] = {
        {0, 100, 0, 150, 0, 100},     // no page: up to max
        {0, 100, 10, 150, 10, 91},    // max - (page - 1)
        {0, 100, 1, 100, 1, 100},     // a page of one takes nothing off
        {0, 100, 500, 50, 101, 0},    // the page is at most the whole range
        {-50, 50, 20, -80, 20, -50},  // below the minimum
        {10, 10, 0, 3, 0, 10},        // an empty range
    };
    HWND control = Bar();
    HWND window = Child(parent_, 200, WS_VISIBLE | WS_VSCROLL, RECT{0, 100, 100, 200});
    for (HWND target : {control, window}) {
        const int bar = target == control ? SB_CTL : SB_VERT;
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << (bar == SB_CTL ? "control " : "window ") << c.min << ".." << c.max
                                            << " page " << c.page << " pos " << c.pos);
            // SIF_DISABLENOSCROLL keeps the window's bar in place for the rows where nothing can
            // scroll (the page of 500 and the range 10 to 10). Without it those rows would hide
            // the bar halfway through the table.
            EXPECT_EQ(Set(target, bar, SIF_ALL | SIF_DISABLENOSCROLL, c.min, c.max, c.page, c.pos), c.wantPos);
            const SCROLLINFO si = Info(target, bar);
            EXPECT_EQ(si.nMin, c.min);
            EXPECT_EQ(si.nMax, c.max);
            EXPECT_EQ(si.nPage, c.wantPage);
            EXPECT_EQ(si.nPos, c.wantPos);
            EXPECT_EQ(GetScrollPos(target, bar), c.wantPos);
        }
        // SetScrollPos answers the previous position and clamps; the range call clamps too.
        Set(target, bar, SIF_ALL, 0, 100, 10, 20);
        EXPECT_EQ(SetScrollPos(target, bar, 95, TRUE), 20);
        EXPECT_EQ(GetScrollPos(target, bar), 91);
        // The page of 10 survives the range call, so the position 91 is pulled down to 50 - 9 =
        // 41.
        EXPECT_TRUE(SetScrollRange(target, bar, 0, 50, TRUE));
        EXPECT_EQ(GetScrollPos(target, bar), 41);
        int lo = -1, hi = -1;
        EXPECT_TRUE(GetScrollRange(target, bar, &lo, &hi));
        EXPECT_EQ(lo, 0);
        EXPECT_EQ(hi, 50);
    }
    // The control's messages answer the previous position.
    EXPECT_EQ(SendMessageW(control, SBM_SETPOS, 30, FALSE), 41);
    // The answer 30 is the position before the new range. With the page still 10, the range 0 to
    // 20 then clamps it to 20 - 9 = 11, which the next message reads.
    EXPECT_EQ(SendMessageW(control, SBM_SETRANGE, 0, 20), 30);
    EXPECT_EQ(SendMessageW(control, SBM_GETPOS, 0, 0), 11);
    EXPECT_TRUE(notes_.empty()) << "setting never notifies";
}

TEST_F(ScrollBarTest, DefaultsAndWindowsWithoutBars) {
    HWND control = Bar();
    // Starting from -1 shows that the call really wrote the zeros expected below.
    int lo = -1, hi = -1;
    GetScrollRange(control, SB_CTL, &lo, &hi);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 0) << "a control starts with an empty range";
    HWND withBar = Child(parent_, 200, WS_VISIBLE | WS_HSCROLL);
    GetScrollRange(withBar, SB_HORZ, &lo, &hi);
    EXPECT_EQ(hi, 100) << "a window's bar starts at 0 to 100";
    HWND plain = Child(parent_, 201);
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_ALL;
    // Cleared first, so the error read below can only come from the failing call.
    SetLastError(0);
    EXPECT_FALSE(GetScrollInfo(plain, SB_VERT, &si));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_SCROLLBARS));
    // This window does have the bar asked for, so the size alone makes the call fail.
    si.cbSize = 3;
    EXPECT_FALSE(GetScrollInfo(withBar, SB_HORZ, &si)) << "a record of the wrong size";
}

TEST_F(ScrollBarTest, AWindowsBarShowsOnlyWhileItCanScroll) {
    HWND w = Child(parent_, 200, WS_VISIBLE, RECT{0, 0, 100, 100});
    RECT client{};
    GetClientRect(w, &client);
    EXPECT_EQ(client.right, 100);
    // The window was created without WS_VSCROLL; setting a range that can scroll adds the style.
    // 200 units with a page of 100 leave positions 0 to 100.
    Set(w, SB_VERT, SIF_RANGE | SIF_PAGE, 0, 199, 100, 0);
    EXPECT_TRUE(GetWindowLongPtrW(w, GWL_STYLE) & WS_VSCROLL);
    GetClientRect(w, &client);
    EXPECT_EQ(client.right, 100 - GetSystemMetrics(SM_CXVSCROLL)) << "the bar takes its room from the client area";
    // The exact limit: 0 to 99 is 100 units, just what the page covers. One unit more and the bar
    // would stay.
    Set(w, SB_VERT, SIF_RANGE | SIF_PAGE, 0, 99, 100, 0);
    EXPECT_FALSE(GetWindowLongPtrW(w, GWL_STYLE) & WS_VSCROLL) << "a page covering the range hides the bar";
    // The call before hid the bar, so this one brings it back; only then can the next show that
    // the flag keeps it.
    Set(w, SB_VERT, SIF_RANGE | SIF_PAGE | SIF_DISABLENOSCROLL, 0, 199, 100, 0);
    Set(w, SB_VERT, SIF_RANGE | SIF_PAGE | SIF_DISABLENOSCROLL, 0, 99, 100, 0);
    EXPECT_TRUE(GetWindowLongPtrW(w, GWL_STYLE) & WS_VSCROLL) << "SIF_DISABLENOSCROLL keeps it, disabled";
    // EnableScrollBar answers whether it changed anything. FALSE here shows that the second Set
    // had already disabled both arrows, and the TRUE on the next line that they could be enabled
    // again.
    EXPECT_FALSE(EnableScrollBar(w, SB_VERT, ESB_DISABLE_BOTH)) << "already disabled";
    EXPECT_TRUE(EnableScrollBar(w, SB_VERT, ESB_ENABLE_BOTH));
    EXPECT_TRUE(ShowScrollBar(w, SB_BOTH, FALSE));
    EXPECT_FALSE(GetWindowLongPtrW(w, GWL_STYLE) & (WS_VSCROLL | WS_HSCROLL));
}

TEST_F(ScrollBarTest, ClicksAskTheParentToScrollAndTheControlDoesNotMoveByItself) {
    HWND bar = Bar();  // 200 x 17: arrows of 17 at each end
    Set(bar, SB_CTL, SIF_ALL, 0, 100, 10, 50);
    struct Case {
        int x;
        UINT code;
    };
    // The arrows cover 0 to 16 and 183 to 199. At position 50 the thumb sits near the middle, so
    // 25 and 175 fall on the bare shaft on either side of it.
    for (const Case& c : {Case{5, SB_LINELEFT}, Case{195, SB_LINERIGHT}, Case{25, SB_PAGELEFT}, Case{175, SB_PAGERIGHT}}) {
        notes_.clear();
        PlatClick(bar, POINT{c.x, 8});
        // A click is a press and a release: the press sends the request, the release SB_ENDSCROLL.
        // Both carry position 0, as only the thumb codes bring a position.
        EXPECT_EQ(Requests(), (std::vector<std::pair<UINT, int>>{{c.code, 0}, {SB_ENDSCROLL, 0}})) << "at x " << c.x;
        EXPECT_EQ(notes_.front().message, static_cast<UINT>(WM_HSCROLL));
        EXPECT_EQ(notes_.front().from, bar);
    }
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 50) << "the parent moves the position, not the control";

    // A disabled arrow does nothing; a vertical bar sends WM_VSCROLL.
    notes_.clear();
    EXPECT_TRUE(SendMessageW(bar, SBM_ENABLE_ARROWS, ESB_DISABLE_LEFT, 0));
    // The same point asked for SB_LINELEFT in the loop above. Now not even SB_ENDSCROLL may
    // arrive.
    PlatClick(bar, POINT{5, 8});
    EXPECT_TRUE(notes_.empty());
    HWND vertical = Bar(SBS_VERT, RECT{300, 10, 317, 210});
    Set(vertical, SB_CTL, SIF_ALL, 0, 100, 10, 0);
    // The bar is 200 high, so y 195 is in the lower arrow. SB_LINEDOWN and SB_LINERIGHT have the
    // same value, so it is the message that tells the two directions apart.
    PlatClick(vertical, POINT{8, 195});
    ASSERT_FALSE(notes_.empty());
    EXPECT_EQ(notes_.front().message, static_cast<UINT>(WM_VSCROLL));
    EXPECT_EQ(notes_.front().code, static_cast<UINT>(SB_LINEDOWN));
}

TEST_F(ScrollBarTest, AHeldArrowRepeatsOnTheClockUntilReleased) {
    HWND bar = Bar();
    Set(bar, SB_CTL, SIF_ALL, 0, 100, 10, 50);
    PlatMouseMove(bar, POINT{195, 8});
    PlatMouseDown(bar, POINT{195, 8}, VK_LBUTTON);
    EXPECT_EQ(Requests().size(), 1u) << "the first step comes at once";
    PlatAdvanceTime(kFirstRepeat - 1);
    EXPECT_EQ(Requests().size(), 1u) << "nothing before the first delay";
    // The 1 ms completes the delay of 250 and gives the second request; the 200 ms after it give
    // four more, so 1 + 1 + 4 = 6.
    PlatAdvanceTime(1 + 4 * kRepeat);
    EXPECT_EQ(Requests().size(), 6u) << "one at the delay, then one each repeat";
    PlatMouseUp(bar, POINT{195, 8}, VK_LBUTTON);
    const auto r = Requests();
    // The release adds SB_ENDSCROLL as the seventh entry. The loop below stops one short of it.
    ASSERT_EQ(r.size(), 7u);
    for (size_t i = 0; i + 1 < r.size(); ++i) EXPECT_EQ(r[i].first, static_cast<UINT>(SB_LINERIGHT));
    EXPECT_EQ(r.back().first, static_cast<UINT>(SB_ENDSCROLL));
    // 500 ms would bring ten more requests if the timer were still running.
    PlatAdvanceTime(10 * kRepeat);
    EXPECT_EQ(Requests().size(), 7u) << "released: no more";
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(ScrollBarTest, DraggingTheThumbTracksAndEndsWithItsPosition) {
    HWND bar = Bar();  // shaft 166 px; no page: the thumb is 17 px
    // The thumb travels 166 - 17 = 149 px and the range is 0 to 149, so one pixel is one position.
    // The thumb starts at x 17, which puts the grab at 20 inside it.
    Set(bar, SB_CTL, SIF_ALL, 0, 149, 0, 0);
    PlatMouseMove(bar, POINT{20, 8});
    PlatMouseDown(bar, POINT{20, 8}, VK_LBUTTON);
    EXPECT_TRUE(notes_.empty()) << "grabbing the thumb asks nothing yet";
    PlatMouseMove(bar, POINT{20 + 149, 8});  // the whole travel of 149 px
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_TRACKPOS | SIF_POS;
    GetScrollInfo(bar, SB_CTL, &si);
    EXPECT_EQ(si.nTrackPos, 149);
    EXPECT_EQ(si.nPos, 0) << "the position waits for the parent";
    // The position follows the distance from the grab point, not the pointer's own x: 20 + 74
    // gives 74.
    PlatMouseMove(bar, POINT{20 + 74, 8});
    PlatMouseUp(bar, POINT{20 + 74, 8}, VK_LBUTTON);
    // Each move sends one SB_THUMBTRACK. The release sends the final position once more as
    // SB_THUMBPOSITION, and SB_ENDSCROLL closes with 0.
    EXPECT_EQ(Requests(), (std::vector<std::pair<UINT, int>>{
                              {SB_THUMBTRACK, 149}, {SB_THUMBTRACK, 74}, {SB_THUMBPOSITION, 74}, {SB_ENDSCROLL, 0}}));
}

TEST_F(ScrollBarTest, KeysOfTheFocusedBarAskForStepsPagesAndEnds) {
    HWND bar = Make(u"ScrollBar", SBS_VERT | WS_TABSTOP, RECT{10, 10, 27, 210});
    Set(bar, SB_CTL, SIF_ALL, 0, 100, 10, 50);
    // PlatPressKey names no window, so the keys reach the bar only through the focus.
    SetFocus(bar);
    for (auto [key, code] : {std::pair{VK_DOWN, SB_LINEDOWN}, std::pair{VK_UP, SB_LINEUP}, std::pair{VK_NEXT, SB_PAGEDOWN},
                             std::pair{VK_PRIOR, SB_PAGEUP}, std::pair{VK_HOME, SB_TOP}, std::pair{VK_END, SB_BOTTOM}}) {
        notes_.clear();
        PlatPressKey(static_cast<UINT>(key));
        EXPECT_EQ(Requests(), (std::vector<std::pair<UINT, int>>{{static_cast<UINT>(code), 0}, {SB_ENDSCROLL, 0}}))
            << "key " << key;
    }
}

TEST_F(ScrollBarTest, TheThumbIsPaintedWhereThePositionIs) {
    HWND bar = Bar();
    // Without a page the thumb is 17 px wide: x 17 to 33 at position 0 and 166 to 182 at position
    // 100. The columns 25 and 175 each lie inside one of these, and row 0 is the thumb's light top
    // edge.
    Set(bar, SB_CTL, SIF_ALL, 0, 100, 0, 0);
    const COLORREF highlight = GetSysColor(COLOR_BTNHIGHLIGHT);
    const COLORREF shaft = GetSysColor(COLOR_SCROLLBAR);
    EXPECT_EQ(At(bar, 25, 0), highlight) << "the thumb's edge at the start of the shaft";
    EXPECT_EQ(At(bar, 175, 0), shaft);
    SetScrollPos(bar, SB_CTL, 100, TRUE);
    EXPECT_EQ(At(bar, 25, 0), shaft);
    EXPECT_EQ(At(bar, 175, 0), highlight) << "the thumb at the end of the shaft";
    // The parent's WM_CTLCOLORSCROLLBAR brush paints the shaft.
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    Answers()[WM_CTLCOLORSCROLLBAR] = [red](HWND, WPARAM, LPARAM) -> LRESULT { return reinterpret_cast<LRESULT>(red); };
    InvalidateRect(bar, nullptr, TRUE);
    // The thumb is still at the far end, so x 25 is bare shaft.
    EXPECT_EQ(At(bar, 25, 8), RGB(255, 0, 0));
    // The answer goes before the brush does; a later paint would otherwise be handed a deleted
    // brush.
    Answers().erase(WM_CTLCOLORSCROLLBAR);
    DeleteObject(red);
}

// An owner that paints a bar's arrows and thumb itself (a slider) draws over the bar's erased
// background: the shaft in the parent's brush is the track under the thumb, unless the parent
// answers the null brush (it draws a track picture of its own).
LRESULT CALLBACK ThumbOnly(HWND hwnd, UINT msg, WPARAM w, LPARAM l, UINT_PTR, DWORD_PTR) {
    // Only painting is taken over. WM_ERASEBKGND still goes to the control, and that is what lays
    // the shaft.
    if (msg != WM_PAINT) return DefSubclassProc(hwnd, msg, w, l);
    PAINTSTRUCT ps{};
    // BeginPaint sends WM_ERASEBKGND when an erase is pending, so the track is there before the
    // thumb is filled in. That is why the test invalidates with TRUE.
    HDC dc = BeginPaint(hwnd, &ps);
    RECT thumb{90, 0, 110, 17};
    FillRect(dc, &thumb, GetSysColorBrush(COLOR_BTNFACE));
    EndPaint(hwnd, &ps);
    return 0;
}

TEST_F(ScrollBarTest, AnOwnerPaintedSliderKeepsItsTrackUnderTheThumb) {
    HBRUSH page = CreateSolidBrush(RGB(10, 200, 10));
    // The parent's background gets a colour of its own, so a pixel tells whether the shaft or the
    // page shows. WM_ERASEBKGND passes the device context in wParam, and 1 says the erasing is
    // done.
    Answers()[WM_ERASEBKGND] = [page](HWND h, WPARAM w, LPARAM) -> LRESULT {
        RECT r{};
        GetClientRect(h, &r);
        FillRect(reinterpret_cast<HDC>(w), &r, page);
        return 1;
    };
    HWND bar = Bar();
    Set(bar, SB_CTL, SIF_ALL, 0, 100, 0, 50);
    ASSERT_TRUE(SetWindowSubclass(bar, ThumbOnly, 1, 0));
    InvalidateRect(bar, nullptr, TRUE);
    // ThumbOnly fills x 90 to 109 whatever the position is; 40 and 160 are shaft on either side of
    // it.
    EXPECT_EQ(At(bar, 100, 8), GetSysColor(COLOR_BTNFACE)) << "the thumb";
    EXPECT_EQ(At(bar, 40, 8), GetSysColor(COLOR_SCROLLBAR)) << "the track left of the thumb";
    EXPECT_EQ(At(bar, 160, 8), GetSysColor(COLOR_SCROLLBAR)) << "the track right of the thumb";

    Answers()[WM_CTLCOLORSCROLLBAR] = [](HWND, WPARAM, LPARAM) -> LRESULT {
        return reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
    };
    // The parent is invalidated and not just the bar: a null brush paints nothing, so the old
    // shaft pixels go only when the page is painted over them.
    InvalidateRect(parent_, nullptr, TRUE);
    EXPECT_EQ(At(bar, 40, 8), RGB(10, 200, 10)) << "the null brush leaves what lies under the bar";
    // The order matters: the erase answer holds the page brush, so the answers and the bar go
    // first and the brush last.
    Answers().erase(WM_CTLCOLORSCROLLBAR);
    Answers().erase(WM_ERASEBKGND);
    RemoveWindowSubclass(bar, ThumbOnly, 1);
    DestroyWindow(bar);
    DeleteObject(page);
}

}  // namespace
