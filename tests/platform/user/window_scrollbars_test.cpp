// A window's own scroll bars: the strips WM_NCCALCSIZE gives them and their hit-test codes,
// the requests a person's clicks, held presses (on the controlled clock) and thumb drags send
// to the window itself, bars that cannot act, and the bars the renderer paints.
#include "bars_fixture.h"

#include <platform/user_control.h>

#include <filesystem>

using namespace usertest;

namespace {

// A window's bars repeat like the control: after 250 ms, then every 50 ms.
constexpr UINT kFirstRepeat = 250;
constexpr UINT kRepeat = 50;

// A 120 x 120 child with both bars at (20, 20) of the parent: its client area is 103 x 103,
// the vertical bar is x 103-119, y 0-102 (arrows of 17 at both ends), the horizontal bar
// y 103-119, x 0-102; (103, 103) is the corner where they meet.
class WindowBarsTest : public BarsTest {
protected:
    HWND Scrolled(DWORD bars = WS_VSCROLL | WS_HSCROLL) {
        HWND w = Child(parent_, 300, WS_VISIBLE | bars, RECT{20, 20, 140, 140});
        EXPECT_NE(w, nullptr);
        return w;
    }
    static void Set(HWND w, int bar, int min, int max, UINT page, int pos) {
        SCROLLINFO si{};
        si.cbSize = sizeof si;
        si.fMask = SIF_ALL;
        si.nMin = min;
        si.nMax = max;
        si.nPage = page;
        si.nPos = pos;
        SetScrollInfo(w, bar, &si, TRUE);
    }
    // The requests the window's own bars sent (to the window itself, lParam 0).
    std::vector<std::pair<UINT, int>> Requests(HWND w, UINT message) const {
        std::vector<std::pair<UINT, int>> out;
        for (const Note& n : notes_) {
            if (n.message != message) continue;
            EXPECT_EQ(n.from, nullptr) << "a window's own bar names no control";
            out.emplace_back(n.code, n.pos);
        }
        return out;
    }
    static LRESULT HitAt(HWND w, POINT client) {
        ClientToScreen(w, &client);
        return SendMessageW(w, WM_NCHITTEST, 0, MAKELPARAM(client.x, client.y));
    }
    // A pixel of the window's whole area (window coordinates) after WM_NCPAINT.
    static COLORREF Frame(HWND w, int x, int y) {
        SendMessageW(w, WM_NCPAINT, 1, 0);
        HDC dc = GetWindowDC(w);
        const COLORREF c = GetPixel(dc, x, y);
        ReleaseDC(w, dc);
        return c;
    }
};

TEST_F(WindowBarsTest, TheBarsTakeTheirStripsAndAnswerTheirHitCodes) {
    HWND w = Scrolled();
    RECT client{};
    GetClientRect(w, &client);
    EXPECT_EQ(client.right, 120 - GetSystemMetrics(SM_CXVSCROLL));
    EXPECT_EQ(client.bottom, 120 - GetSystemMetrics(SM_CYHSCROLL));
    struct Case {
        POINT at;  // client coordinates
        LRESULT hit;
    };
    for (const Case& c : {Case{{50, 50}, HTCLIENT}, Case{{110, 5}, HTVSCROLL}, Case{{110, 100}, HTVSCROLL},
                          Case{{5, 110}, HTHSCROLL}, Case{{100, 110}, HTHSCROLL}})
        EXPECT_EQ(HitAt(w, c.at), c.hit) << c.at.x << "," << c.at.y;
}

TEST_F(WindowBarsTest, ClicksSendRequestsToTheWindowItselfAndMoveNothing) {
    HWND w = Scrolled();
    Set(w, SB_VERT, 0, 99, 10, 45);
    Set(w, SB_HORZ, 0, 99, 10, 45);
    struct Case {
        POINT at;
        UINT message;
        UINT code;
    };
    const Case cases[] = {
        {{110, 5}, WM_VSCROLL, SB_LINEUP},    {{110, 97}, WM_VSCROLL, SB_LINEDOWN},
        {{110, 20}, WM_VSCROLL, SB_PAGEUP},   {{110, 85}, WM_VSCROLL, SB_PAGEDOWN},
        {{5, 110}, WM_HSCROLL, SB_LINELEFT},  {{97, 110}, WM_HSCROLL, SB_LINERIGHT},
        {{20, 110}, WM_HSCROLL, SB_PAGELEFT}, {{85, 110}, WM_HSCROLL, SB_PAGERIGHT},
    };
    for (const Case& c : cases) {
        notes_.clear();
        PlatClick(w, c.at);
        EXPECT_EQ(Requests(w, c.message), (std::vector<std::pair<UINT, int>>{{c.code, 0}, {SB_ENDSCROLL, 0}}))
            << c.at.x << "," << c.at.y;
        EXPECT_TRUE(Requests(w, c.message == WM_VSCROLL ? WM_HSCROLL : WM_VSCROLL).empty());
        EXPECT_EQ(GetCapture(), nullptr);
    }
    EXPECT_EQ(GetScrollPos(w, SB_VERT), 45) << "the window moves its bar, the bar does not";
    EXPECT_EQ(GetScrollPos(w, SB_HORZ), 45);
    // A click in the client area is the window's own.
    notes_.clear();
    PlatClick(w, POINT{50, 50});
    EXPECT_TRUE(Requests(w, WM_VSCROLL).empty());
}

TEST_F(WindowBarsTest, BarsThatCannotActIgnoreTheMouse) {
    HWND w = Scrolled();
    Set(w, SB_VERT, 0, 99, 10, 45);
    Set(w, SB_HORZ, 0, 99, 10, 45);
    EnableScrollBar(w, SB_VERT, ESB_DISABLE_UP);
    EnableScrollBar(w, SB_HORZ, ESB_DISABLE_BOTH);
    PlatClick(w, POINT{110, 5});  // the disabled up arrow
    PlatClick(w, POINT{50, 110});
    EXPECT_TRUE(notes_.empty());
    PlatClick(w, POINT{110, 97});
    EXPECT_EQ(Requests(w, WM_VSCROLL).front().first, static_cast<UINT>(SB_LINEDOWN)) << "the other arrow still acts";
    // A disabled window's bars do nothing either.
    notes_.clear();
    EnableWindow(w, FALSE);
    PlatClick(w, POINT{110, 97});
    EXPECT_TRUE(notes_.empty());
}

TEST_F(WindowBarsTest, AHeldArrowRepeatsOnTheClockUntilReleased) {
    HWND w = Scrolled(WS_VSCROLL);
    Set(w, SB_VERT, 0, 99, 10, 45);
    PlatMouseMove(w, POINT{110, 114});
    PlatMouseDown(w, POINT{110, 114}, VK_LBUTTON);
    EXPECT_EQ(GetCapture(), w);
    EXPECT_EQ(Requests(w, WM_VSCROLL).size(), 1u) << "the first step comes at once";
    PlatAdvanceTime(kFirstRepeat - 1);
    EXPECT_EQ(Requests(w, WM_VSCROLL).size(), 1u);
    PlatAdvanceTime(1 + 3 * kRepeat);
    EXPECT_EQ(Requests(w, WM_VSCROLL).size(), 5u);
    // Off the arrow the hold waits; back on it, it steps again.
    PlatMouseMove(w, POINT{50, 50});
    PlatAdvanceTime(2 * kRepeat);
    EXPECT_EQ(Requests(w, WM_VSCROLL).size(), 5u);
    PlatMouseMove(w, POINT{110, 114});
    PlatAdvanceTime(kRepeat);
    EXPECT_EQ(Requests(w, WM_VSCROLL).size(), 6u);
    PlatMouseUp(w, POINT{110, 114}, VK_LBUTTON);
    const auto r = Requests(w, WM_VSCROLL);
    ASSERT_EQ(r.size(), 7u);
    for (size_t i = 0; i + 1 < r.size(); ++i) EXPECT_EQ(r[i].first, static_cast<UINT>(SB_LINEDOWN));
    EXPECT_EQ(r.back().first, static_cast<UINT>(SB_ENDSCROLL));
    PlatAdvanceTime(10 * kRepeat);
    EXPECT_EQ(Requests(w, WM_VSCROLL).size(), 7u) << "released: no more";
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(WindowBarsTest, AHeldPageAreaStopsWhereTheMovingThumbReachesTheMouse) {
    HWND w = Scrolled(WS_VSCROLL);  // a 120 px bar: shaft 86 px from y 17
    Set(w, SB_VERT, 0, 99, 20, 0);  // thumb of 17 px at the top
    Answers()[WM_VSCROLL] = [this, w](HWND hwnd, WPARAM wp, LPARAM lp) -> LRESULT {
        notes_.push_back({WM_VSCROLL, LOWORD(wp), static_cast<SHORT>(HIWORD(wp)), reinterpret_cast<HWND>(lp)});
        if (hwnd == w && LOWORD(wp) == SB_PAGEDOWN) SetScrollPos(w, SB_VERT, GetScrollPos(w, SB_VERT) + 20, TRUE);
        return 0;
    };
    PlatMouseMove(w, POINT{110, 70});
    PlatMouseDown(w, POINT{110, 70}, VK_LBUTTON);
    PlatAdvanceTime(kFirstRepeat + 20 * kRepeat);
    PlatMouseUp(w, POINT{110, 70}, VK_LBUTTON);
    const auto r = Requests(w, WM_VSCROLL);
    ASSERT_GE(r.size(), 2u);
    EXPECT_EQ(r.back().first, static_cast<UINT>(SB_ENDSCROLL));
    // The thumb (17 px, travelling 69 px for positions 0-80) starts at y 17 + 69 * pos / 80:
    // 34 at 20, 51 at 40, 68 at 60, where it covers y 70.
    EXPECT_EQ(r.size(), 4u) << "three pages down, then the thumb is under the mouse";
    EXPECT_EQ(GetScrollPos(w, SB_VERT), 60);
}

TEST_F(WindowBarsTest, DraggingTheThumbTracksAndEndsWithItsPosition) {
    HWND w = Scrolled(WS_HSCROLL);  // horizontal bar 120 px: shaft 86, no page: thumb 17 px
    Set(w, SB_HORZ, 0, 69, 0, 0);
    PlatMouseMove(w, POINT{20, 110});
    PlatMouseDown(w, POINT{20, 110}, VK_LBUTTON);
    EXPECT_TRUE(notes_.empty()) << "grabbing the thumb asks nothing yet";
    PlatMouseMove(w, POINT{20 + 69, 110});  // the whole travel of 69 px
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_TRACKPOS | SIF_POS;
    GetScrollInfo(w, SB_HORZ, &si);
    EXPECT_EQ(si.nTrackPos, 69);
    EXPECT_EQ(si.nPos, 0) << "the position waits for the window";
    PlatMouseMove(w, POINT{20 + 200, 300});  // far outside: still the end
    PlatMouseMove(w, POINT{20 + 30, 110});
    PlatMouseUp(w, POINT{20 + 30, 110}, VK_LBUTTON);
    EXPECT_EQ(Requests(w, WM_HSCROLL), (std::vector<std::pair<UINT, int>>{
                                           {SB_THUMBTRACK, 69}, {SB_THUMBTRACK, 30}, {SB_THUMBPOSITION, 30}, {SB_ENDSCROLL, 0}}));
    EXPECT_EQ(GetCapture(), nullptr);
    // Losing the capture ends a hold too.
    notes_.clear();
    PlatMouseDown(w, POINT{5, 110}, VK_LBUTTON);
    ReleaseCapture();
    EXPECT_EQ(Requests(w, WM_HSCROLL), (std::vector<std::pair<UINT, int>>{{SB_LINELEFT, 0}, {SB_ENDSCROLL, 0}}));
    PlatAdvanceTime(kFirstRepeat + kRepeat);
    EXPECT_EQ(Requests(w, WM_HSCROLL).size(), 2u);
    PlatMouseUp(w, POINT{5, 110}, VK_LBUTTON);
}

TEST_F(WindowBarsTest, TheBarsArePaintedWithTheirThumbWhereThePositionIs) {
    HWND w = Scrolled();
    Set(w, SB_VERT, 0, 99, 0, 0);
    Set(w, SB_HORZ, 0, 99, 0, 99);
    const COLORREF highlight = GetSysColor(COLOR_BTNHIGHLIGHT);
    const COLORREF shaft = GetSysColor(COLOR_SCROLLBAR);
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    ASSERT_NE(shaft, face);
    // Vertical: thumb edge at the top of the shaft (y 17), shaft further down.
    EXPECT_EQ(Frame(w, 110, 17), highlight);
    EXPECT_EQ(Frame(w, 110, 80), shaft);
    // Horizontal: position 99 puts the thumb at the right end of the shaft (x 69-85).
    EXPECT_EQ(Frame(w, 30, 110), shaft);
    EXPECT_EQ(Frame(w, 69, 104), highlight);
    EXPECT_EQ(Frame(w, 110, 110), face) << "the corner";
    SetScrollPos(w, SB_VERT, 99, TRUE);
    EXPECT_EQ(Frame(w, 110, 20), shaft);
    EXPECT_EQ(Frame(w, 104, 69), highlight);

    // The renderer paints a child's bars with the rest of the tree.
    HWND other = Child(parent_, 301, WS_VISIBLE | WS_VSCROLL, RECT{200, 20, 260, 140});
    Set(other, SB_VERT, 0, 99, 0, 0);
    const std::string png = (std::filesystem::temp_directory_path() / "window_bars_test.png").string();
    ASSERT_TRUE(PlatPaintWindowToPng(parent_, png));
    std::filesystem::remove(png);
    HDC dc = GetWindowDC(other);
    EXPECT_EQ(GetPixel(dc, 50, 17), highlight);
    EXPECT_EQ(GetPixel(dc, 50, 80), shaft);
    ReleaseDC(other, dc);
}

}  // namespace
