// A window's own scroll bars (WS_VSCROLL, WS_HSCROLL): the strips of its non-client area that
// WM_NCCALCSIZE gives them (right of and below the client area, with a plain corner where
// both meet), painted and hit-tested like the ScrollBar control (bars_common.h), and the
// mouse on them: a press on an arrow or a page area sends that request to the window at once
// and repeats it on the clock while the mouse stays on the part; a thumb drag sends
// SB_THUMBTRACK for each new position and SB_THUMBPOSITION when released; every hold ends
// with SB_ENDSCROLL. The requests are WM_VSCROLL/WM_HSCROLL with lParam 0, sent to the window
// itself; the window moves its bar (SetScrollInfo), the bar never moves by itself.
#include "bars_common.h"

namespace plat::user {
namespace {

using namespace bars;

constexpr UINT_PTR kWindowBarTimer = 0xFFF1;
// System commands of the bars and the non-client button messages they hear.
constexpr WPARAM kScVScroll = 0xF070;  // SC_VSCROLL
constexpr WPARAM kScHScroll = 0xF080;  // SC_HSCROLL
constexpr UINT kNcLButtonUp = 0x00A2;  // WM_NCLBUTTONUP
constexpr UINT kNcLButtonDblClk = 0x00A3;  // WM_NCLBUTTONDBLCLK

// One mouse, so at most one bar held at a time.
struct Hold {
    HWND hwnd = nullptr;
    int bar = SB_VERT;
    ScrollPart part = ScrollPart::None;
    POINT mouse{};  // from the bar's top-left corner
    int grab = 0;
    bool tracking = false;
};
Hold g_hold;

// The window's bar state, or the default of a window that never set one (0 to 100).
ScrollData BarData(HWND hwnd, int bar) {
    ScrollData copy;
    if (!UseWindowBar(hwnd, bar, [&](ScrollData& d) { copy = d; })) copy.max = 100;
    return copy;
}

// The client rectangle in window coordinates.
RECT ClientInWindow(HWND hwnd) {
    RECT wr{}, client{};
    GetWindowRect(hwnd, &wr);
    GetClientRect(hwnd, &client);
    POINT origin{0, 0};
    ClientToScreen(hwnd, &origin);
    OffsetRect(&client, origin.x - wr.left, origin.y - wr.top);
    return client;
}

// The bar's strip in window coordinates (empty when the window does not show it).
RECT BarRect(HWND hwnd, int bar) {
    const DWORD style = static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE));
    const RECT c = ClientInWindow(hwnd);
    if (bar == SB_VERT && (style & WS_VSCROLL)) return RECT{c.right, c.top, c.right + GetSystemMetrics(SM_CXVSCROLL), c.bottom};
    if (bar == SB_HORZ && (style & WS_HSCROLL)) return RECT{c.left, c.bottom, c.right, c.bottom + GetSystemMetrics(SM_CYHSCROLL)};
    return RECT{0, 0, 0, 0};
}

ScrollGeometry Measure(const RECT& r, int bar, const ScrollData& d, int pos) {
    const bool vertical = bar == SB_VERT;
    const int w = r.right - r.left;
    const int h = r.bottom - r.top;
    return MeasureScroll(vertical ? h : w, vertical ? w : h, vertical, d, pos);
}

// A screen point from the bar's own top-left corner.
POINT BarPoint(HWND hwnd, const RECT& bar, POINT screen) {
    RECT wr{};
    GetWindowRect(hwnd, &wr);
    return POINT{screen.x - wr.left - bar.left, screen.y - wr.top - bar.top};
}

bool BarEnabled(HWND hwnd, const ScrollData& d) {
    return IsWindowEnabled(hwnd) && (d.disabled & ESB_DISABLE_BOTH) != ESB_DISABLE_BOTH;
}

void Request(HWND hwnd, int bar, WORD code, int pos = 0) {
    SendMessageW(hwnd, bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, static_cast<WORD>(pos)), 0);
}

void CALLBACK Repeat(HWND hwnd, UINT, UINT_PTR id, DWORD);

// One step of a held arrow or page area, while the mouse is still on the part it pressed
// (a page area ends where the moving thumb reaches the mouse).
void Step() {
    const HWND hwnd = g_hold.hwnd;
    const RECT r = BarRect(hwnd, g_hold.bar);
    const ScrollData d = BarData(hwnd, g_hold.bar);
    const ScrollGeometry g = Measure(r, g_hold.bar, d, d.pos);
    if (HitScrollPart(g, g_hold.mouse) != g_hold.part || ScrollArrowDisabled(d, g_hold.part)) return;
    Request(hwnd, g_hold.bar, ScrollCodeOf(g_hold.part));
}

void CALLBACK Repeat(HWND hwnd, UINT, UINT_PTR id, DWORD) {
    if (g_hold.hwnd != hwnd || g_hold.part == ScrollPart::None || g_hold.tracking) {
        KillTimer(hwnd, id);
        return;
    }
    SetTimer(hwnd, kWindowBarTimer, kRepeat, Repeat);
    Step();
}

void EndHold() {
    const Hold held = g_hold;
    g_hold = Hold{};
    if (held.hwnd == nullptr) return;
    KillTimer(held.hwnd, kWindowBarTimer);
    if (GetCapture() == held.hwnd) ReleaseCapture();
    if (held.tracking) Request(held.hwnd, held.bar, SB_THUMBPOSITION, BarData(held.hwnd, held.bar).trackPos);
    Request(held.hwnd, held.bar, SB_ENDSCROLL);
}

void StartHold(HWND hwnd, int bar, POINT screen) {
    const RECT r = BarRect(hwnd, bar);
    if (IsRectEmpty(&r)) return;
    const ScrollData d = BarData(hwnd, bar);
    if (!BarEnabled(hwnd, d) || !ScrollCanMove(d)) return;
    const ScrollGeometry g = Measure(r, bar, d, d.pos);
    const POINT at = BarPoint(hwnd, r, screen);
    const ScrollPart part = HitScrollPart(g, at);
    if (part == ScrollPart::None || ScrollArrowDisabled(d, part)) return;
    EndHold();
    g_hold.hwnd = hwnd;
    g_hold.bar = bar;
    g_hold.part = part;
    g_hold.mouse = at;
    SetCapture(hwnd);
    if (part == ScrollPart::Thumb) {
        g_hold.tracking = true;
        g_hold.grab = (g.vertical ? at.y : at.x) - g.thumbStart;
        UseWindowBar(hwnd, bar, [](ScrollData& s) { s.trackPos = s.pos; });
        return;
    }
    Request(hwnd, bar, ScrollCodeOf(part));
    if (g_hold.hwnd == hwnd) SetTimer(hwnd, kWindowBarTimer, kFirstRepeat, Repeat);
}

void MoveHold(POINT screen) {
    const HWND hwnd = g_hold.hwnd;
    const RECT r = BarRect(hwnd, g_hold.bar);
    g_hold.mouse = BarPoint(hwnd, r, screen);
    if (!g_hold.tracking) return;
    const ScrollData d = BarData(hwnd, g_hold.bar);
    const int next = ScrollTrackPos(Measure(r, g_hold.bar, d, d.pos), d, g_hold.mouse, g_hold.grab);
    if (next == d.trackPos) return;
    UseWindowBar(hwnd, g_hold.bar, [&](ScrollData& s) { s.trackPos = next; });
    Request(hwnd, g_hold.bar, SB_THUMBTRACK, next);
}

}  // namespace

void PaintWindowScrollBars(HWND hwnd, HDC dc) {
    for (int bar : {SB_VERT, SB_HORZ}) {
        const RECT r = BarRect(hwnd, bar);
        if (IsRectEmpty(&r)) continue;
        const ScrollData d = BarData(hwnd, bar);
        const bool held = g_hold.hwnd == hwnd && g_hold.bar == bar;
        const ScrollGeometry g = Measure(r, bar, d, held && g_hold.tracking ? d.trackPos : d.pos);
        const ScrollPart pressed =
            held && !g_hold.tracking && HitScrollPart(g, g_hold.mouse) == g_hold.part ? g_hold.part : ScrollPart::None;
        PaintScrollParts(dc, r, g, d, pressed, BarEnabled(hwnd, d), GetSysColorBrush(COLOR_SCROLLBAR));
    }
    // The corner where both bars meet is plain face colour.
    const DWORD style = static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE));
    if ((style & WS_VSCROLL) && (style & WS_HSCROLL)) {
        const RECT c = ClientInWindow(hwnd);
        FillSys(dc, RECT{c.right, c.bottom, c.right + GetSystemMetrics(SM_CXVSCROLL), c.bottom + GetSystemMetrics(SM_CYHSCROLL)},
                COLOR_BTNFACE);
    }
}

bool WindowScrollBarMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    result = 0;
    switch (msg) {
        case WM_NCLBUTTONDOWN:
        case kNcLButtonDblClk:
            if (wParam != HTVSCROLL && wParam != HTHSCROLL) return false;
            SendMessageW(hwnd, WM_SYSCOMMAND, (wParam == HTVSCROLL ? kScVScroll : kScHScroll) | wParam, lParam);
            return true;
        case WM_SYSCOMMAND: {
            const WPARAM command = wParam & 0xFFF0;
            if (command != kScVScroll && command != kScHScroll) return false;
            StartHold(hwnd, command == kScVScroll ? SB_VERT : SB_HORZ, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            return true;
        }
        case WM_NCMOUSEMOVE:
            if (g_hold.hwnd != hwnd) return false;
            MoveHold(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            return true;
        case kNcLButtonUp:
            if (g_hold.hwnd != hwnd) return false;
            MoveHold(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            EndHold();
            return true;
        case WM_CAPTURECHANGED:
            if (g_hold.hwnd != hwnd || reinterpret_cast<HWND>(lParam) == hwnd) return false;
            EndHold();
            return true;
        default: return false;
    }
}

LRESULT WindowScrollBarHeld(HWND hwnd) {
    if (hwnd == nullptr || g_hold.hwnd != hwnd) return 0;
    return g_hold.bar == SB_VERT ? HTVSCROLL : HTHSCROLL;
}

void ResetWindowScrollBars() { g_hold = Hold{}; }

}  // namespace plat::user
