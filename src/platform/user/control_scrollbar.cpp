// Scroll bars: the ScrollBar control and a window's own horizontal and vertical bars. Each
// keeps a range, a page, a position (clamped into [min, max - max(page - 1, 0)]), the
// position its thumb is dragged to and which arrows are disabled. The control turns a
// person's clicks, drags and keys into WM_HSCROLL/WM_VSCROLL requests to its parent; the
// parent moves the position (the control never moves it by itself). The layout, hit test and
// painting of a bar are shared with a window's own bars in its non-client area
// (window_scrollbars.cpp).
#include "bars_common.h"

#include <algorithm>

namespace plat::user {
namespace bars {

// The last position still shows a full page, so a range of 0 to 100 with page 10 stops at 100 - 9
// = 91. A page of 0 or 1 takes nothing off and the end stays 100.
int ScrollMaxPos(const ScrollData& d) { return d.max - std::max(static_cast<int>(d.page) - 1, 0); }

// Every change of range, page or position ends here. The page is cut to the span first, because a
// larger one would put ScrollMaxPos below min.
void ScrollClamp(ScrollData& d) {
    // Counted in 64 bits, since max - min + 1 can overflow an int for wide ranges.
    const long long span = static_cast<long long>(d.max) - d.min + 1;
    // A range whose max is below min has no room for a page.
    if (span <= 0) d.page = 0;
    else if (d.page > span) d.page = static_cast<UINT>(span);
    // The outer max lets min win when the limits cross, so a reversed range leaves the position at
    // min.
    d.pos = std::max(d.min, std::min(d.pos, ScrollMaxPos(d)));
}

// False when the page covers the whole range: 0 to 49 with page 50 gives a last position of 0,
// equal to min.
bool ScrollCanMove(const ScrollData& d) { return ScrollMaxPos(d) > d.min; }

// Works along the bar's axis only. With length 200, breadth 20, range 0 to 99, page 50 and pos 25,
// the arrows take 20 each and the shaft is 160. The thumb is 160 * 50 / 100 = 80 long and, with 50
// positions to travel, starts at 20 + 80 * 25 / 50 = 60.
ScrollGeometry MeasureScroll(int length, int breadth, bool vertical, const ScrollData& d, int pos) {
    ScrollGeometry g;
    g.vertical = vertical;
    g.length = length;
    // Arrows are square until the bar is too short for two of them; then each takes half the
    // length.
    g.arrow = std::min(breadth, g.length / 2);
    const int shaft = g.length - 2 * g.arrow;
    // Leaves before any thumb field is computed, so a bar that can't move or has too little shaft
    // has no thumb. It also keeps travel below from being a zero divisor.
    if (!ScrollCanMove(d) || shaft < kMinThumb) return g;
    const long long span = static_cast<long long>(d.max) - d.min + 1;
    // Without a page there is no proportion to show, so the thumb is as long as the bar is broad.
    g.thumbLength = d.page ? static_cast<int>(shaft * static_cast<long long>(d.page) / span) : breadth;
    g.thumbLength = std::max(kMinThumb, std::min(g.thumbLength, shaft));
    const long long travel = static_cast<long long>(ScrollMaxPos(d)) - d.min;
    // Uses the caller's pos instead of d.pos, which lets a drag draw the thumb at its track
    // position.
    g.thumbStart = g.arrow + static_cast<int>((shaft - g.thumbLength) * (static_cast<long long>(pos) - d.min) / travel);
    return g;
}

// Only the coordinate along the bar counts, so a mouse that slips off sideways during a hold still
// hits the same part. Each part owns its first pixel and not the one after its end.
ScrollPart HitScrollPart(const ScrollGeometry& g, POINT pt) {
    const int at = g.vertical ? pt.y : pt.x;
    if (at < 0 || at >= g.length) return ScrollPart::None;
    if (at < g.arrow) return ScrollPart::LineUp;
    if (at >= g.length - g.arrow) return ScrollPart::LineDown;
    // With no thumb the space between the arrows belongs to no part, and clicks there do nothing.
    if (g.thumbLength == 0) return ScrollPart::None;
    if (at < g.thumbStart) return ScrollPart::PageUp;
    if (at >= g.thumbStart + g.thumbLength) return ScrollPart::PageDown;
    return ScrollPart::Thumb;
}

// The up codes serve horizontal bars too, since SB_LINELEFT and SB_PAGELEFT have the same values.
// Thumb requests don't pass through here: Mouse and EndHold name their codes themselves.
WORD ScrollCodeOf(ScrollPart p) {
    switch (p) {
        case ScrollPart::LineUp: return SB_LINEUP;
        case ScrollPart::LineDown: return SB_LINEDOWN;
        case ScrollPart::PageUp: return SB_PAGEUP;
        case ScrollPart::PageDown: return SB_PAGEDOWN;
        default: return SB_ENDSCROLL;
    }
}

// Only the two arrows can be disabled this way; for the page areas and the thumb the answer is
// false.
bool ScrollArrowDisabled(const ScrollData& d, ScrollPart p) {
    return (p == ScrollPart::LineUp && (d.disabled & ESB_DISABLE_UP)) ||
           (p == ScrollPart::LineDown && (d.disabled & ESB_DISABLE_DOWN));
}

// The inverse of the thumbStart formula in MeasureScroll. For a thumb of 80 on a shaft of 160
// after an arrow of 20, grabbed 5 from its start, a mouse at 65 gives at = 40, and (40 * 50 + 40)
// / 80 = 25 in a travel of 50.
int ScrollTrackPos(const ScrollGeometry& g, const ScrollData& d, POINT pt, int grab) {
    const int shaft = g.length - 2 * g.arrow - g.thumbLength;
    // Taking off the grab offset keeps the thumb from jumping its start to the mouse when a drag
    // begins.
    const int at = (g.vertical ? pt.y : pt.x) - grab - g.arrow;
    const long long travel = static_cast<long long>(ScrollMaxPos(d)) - d.min;
    // A thumb that fills the shaft has nowhere to go, and the division below would be by zero.
    if (shaft <= 0) return d.min;
    // Adding half the shaft rounds to the nearest position; the clamp handles a mouse dragged past
    // either end.
    return ClampInt(d.min + (static_cast<long long>(at) * travel + shaft / 2) / shaft, d.min, ScrollMaxPos(d));
}

void PaintScrollParts(HDC dc, const RECT& r, const ScrollGeometry& g, const ScrollData& d, ScrollPart pressed,
                      bool enabled, HBRUSH shaft) {
    // The shaft goes down first over the whole bar, and the arrows and thumb are painted on top of
    // it.
    FillRect(dc, &r, shaft);
    // Turns a stretch along the bar into a rectangle across its full breadth, so the code below
    // needs no separate vertical and horizontal cases.
    auto span = [&](int from, int to) {
        return g.vertical ? RECT{r.left, r.top + from, r.right, r.top + to} : RECT{r.left + from, r.top, r.left + to, r.bottom};
    };
    const RECT up = span(0, g.arrow);
    const RECT down = span(g.length - g.arrow, g.length);
    for (const auto& [rect, part] : {std::pair{up, ScrollPart::LineUp}, std::pair{down, ScrollPart::LineDown}}) {
        FillSys(dc, rect, COLOR_BTNFACE);
        Edge(dc, rect, pressed != part);
        // An arrow is greyed by a disabled bar, by its own disable flag, or because there is
        // nothing to scroll.
        const bool off = !enabled || ScrollArrowDisabled(d, part) || !ScrollCanMove(d);
        const int dir = g.vertical ? (part == ScrollPart::LineUp ? 0 : 1) : (part == ScrollPart::LineUp ? 2 : 3);
        Arrow(dc, rect, dir, off ? COLOR_GRAYTEXT : COLOR_BTNTEXT);
    }
    // A disabled bar shows its shaft without a thumb, even when its range could scroll.
    if (g.thumbLength > 0 && enabled) {
        const RECT thumb = span(g.thumbStart, g.thumbStart + g.thumbLength);
        FillSys(dc, thumb, COLOR_BTNFACE);
        Edge(dc, thumb, true);
    }
}

}  // namespace bars

namespace {

using namespace bars;

// Applies the fields the mask names; answers the position.
int Apply(ScrollData& d, const SCROLLINFO& si) {
    // All the fields are stored before the single clamp, so a position sent together with a wider
    // range is checked against the new range and not cut to the old one.
    if (si.fMask & SIF_RANGE) {
        d.min = si.nMin;
        d.max = si.nMax;
    }
    if (si.fMask & SIF_PAGE) d.page = si.nPage;
    if (si.fMask & SIF_POS) d.pos = si.nPos;
    ScrollClamp(d);
    return d.pos;
}

void Fill(const ScrollData& d, SCROLLINFO& si) {
    if (si.fMask & SIF_RANGE) {
        si.nMin = d.min;
        si.nMax = d.max;
    }
    if (si.fMask & SIF_PAGE) si.nPage = d.page;
    if (si.fMask & SIF_POS) si.nPos = d.pos;
    // A caller with the shorter structure has no nTrackPos field, and writing it would run past
    // the end of its memory.
    if ((si.fMask & SIF_TRACKPOS) && si.cbSize >= sizeof(SCROLLINFO)) si.nTrackPos = d.trackPos;
}

// Accepts the full structure and the one without its last int, nTrackPos. A null pointer or
// another size is refused.
bool ValidInfo(const SCROLLINFO* si) {
    return si && (si->cbSize == sizeof(SCROLLINFO) || si->cbSize == sizeof(SCROLLINFO) - sizeof(int));
}

// ---- The control -----------------------------------------------------------------------------
using Part = ScrollPart;

// The state of one control between messages. A held part other than None means a press is in
// progress; tracking is set only while that part is the thumb, and grab counts only then.
struct ScrollBarState {
    ScrollData data;
    Part held = Part::None;
    // The last place seen during a hold, kept because the repeat timer's message brings no mouse
    // position for Step to test.
    POINT mouse{};
    int grab = 0;  // where the thumb was grabbed, from its start
    bool tracking = false;
    // Set by keys that Key turns into requests, so the key-up sends SB_ENDSCROLL only after one of
    // those.
    bool keyDown = false;
};

// Takes pos apart from d, so hit tests can use the real position while Paint uses the dragged one.
ScrollGeometry Measure(HWND hwnd, const ScrollData& d, int pos) {
    RECT r{};
    GetClientRect(hwnd, &r);
    const bool vertical = (StyleOf(hwnd) & SBS_VERT) != 0;
    return MeasureScroll(vertical ? r.bottom : r.right, vertical ? r.right : r.bottom, vertical, d, pos);
}

// The position is cut to 16 bits, so 70000 arrives as 4464. During a drag the parent can read the
// full value with SIF_TRACKPOS.
void Request(HWND hwnd, WORD code, int pos = 0) {
    ScrollNotify(hwnd, (StyleOf(hwnd) & SBS_VERT) != 0, code, static_cast<WORD>(pos));
}

// One step of a held part: arrows while the mouse is on them, page areas while the mouse is
// still beyond the thumb (the parent moves the thumb towards it).
void Step(HWND hwnd, ScrollBarState& s) {
    // Measured afresh each time, because the parent may have moved the position since the last
    // step. With a thumb at 60 to 140 and the mouse held at 170, paging goes on until the thumb
    // covers 170; the hit then becomes Thumb and the requests stop.
    const ScrollGeometry g = Measure(hwnd, s.data, s.data.pos);
    if (HitScrollPart(g, s.mouse) != s.held || ScrollArrowDisabled(s.data, s.held)) return;
    Request(hwnd, ScrollCodeOf(s.held));
}

void Paint(HWND hwnd, ScrollBarState& s) {
    PAINTSTRUCT ps{};
    HDC dc = BeginPaint(hwnd, &ps);
    if (!dc) return;
    RECT r{};
    GetClientRect(hwnd, &r);
    const HBRUSH shaft = ParentBrush(hwnd, dc, WM_CTLCOLORSCROLLBAR);
    // During a drag the thumb follows the mouse even if the parent hasn't changed the position.
    const ScrollGeometry g = Measure(hwnd, s.data, s.tracking ? s.data.trackPos : s.data.pos);
    // A held arrow looks pressed only if the last known mouse place is over it.
    const Part pressed = s.held != Part::None && HitScrollPart(g, s.mouse) == s.held ? s.held : Part::None;
    PaintScrollParts(dc, r, g, s.data, pressed, IsWindowEnabled(hwnd) != FALSE, shaft);
    EndPaint(hwnd, &ps);
}

// Ends a press for both a button release and a lost capture. The parent gets the final thumb
// position first, if there was a drag, and then SB_ENDSCROLL.
void EndHold(HWND hwnd, ScrollBarState& s) {
    KillTimer(hwnd, kRepeatTimer);
    const Part held = s.held;
    const bool tracking = s.tracking;
    // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED back to this window. That
    // handler would otherwise enter EndHold again and send the closing requests twice.
    s.held = Part::None;
    s.tracking = false;
    if (GetCapture() == hwnd) ReleaseCapture();
    InvalidateRect(hwnd, nullptr, FALSE);
    // A button released without a press that took hold here sends nothing to the parent.
    if (held == Part::None) return;
    if (tracking) Request(hwnd, SB_THUMBPOSITION, s.data.trackPos);
    Request(hwnd, SB_ENDSCROLL);
}

LRESULT Mouse(HWND hwnd, ScrollBarState& s, UINT msg, LPARAM lParam) {
    const POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    switch (msg) {
        case WM_LBUTTONDOWN:
        // The second press of a fast pair arrives as a double click and must count as another
        // press.
        case WM_LBUTTONDBLCLK: {
            if (!IsWindowEnabled(hwnd)) return 0;
            const ScrollGeometry g = Measure(hwnd, s.data, s.data.pos);
            const Part part = HitScrollPart(g, pt);
            if (part == Part::None || ScrollArrowDisabled(s.data, part) || !ScrollCanMove(s.data)) return 0;
            if (StyleOf(hwnd) & WS_TABSTOP) SetFocus(hwnd);
            // Capture keeps moves and the release coming here when the mouse leaves the control.
            SetCapture(hwnd);
            s.held = part;
            s.mouse = pt;
            if (part == Part::Thumb) {
                s.tracking = true;
                s.data.trackPos = s.data.pos;
                // A thumb starting at 60 and pressed at 65 gives a grab of 5, which ScrollTrackPos
                // takes off again on each move.
                s.grab = (g.vertical ? pt.y : pt.x) - g.thumbStart;
                return 0;
            }
            // The first step happens at once; the timer then waits kFirstRepeat before repeating,
            // and WM_TIMER goes on at kRepeat.
            Request(hwnd, ScrollCodeOf(part));
            SetTimer(hwnd, kRepeatTimer, kFirstRepeat, nullptr);
            InvalidateRect(hwnd, nullptr, FALSE);
            return 0;
        }
        case WM_MOUSEMOVE: {
            if (s.held == Part::None) return 0;
            s.mouse = pt;
            // For arrows and page areas the move only updates the place that Step tests.
            if (!s.tracking) return 0;
            // The dragged thumb's place gives the track position.
            const ScrollGeometry g = Measure(hwnd, s.data, s.data.pos);
            const int next = ScrollTrackPos(g, s.data, pt, s.grab);
            // Moves too small to reach another position send no request. The new value is stored
            // before the request, so a parent that asks for SIF_TRACKPOS while handling it gets
            // this one.
            if (next != s.data.trackPos) {
                s.data.trackPos = next;
                InvalidateRect(hwnd, nullptr, FALSE);
                Request(hwnd, SB_THUMBTRACK, next);
            }
            return 0;
        }
        case WM_LBUTTONUP:
            s.mouse = pt;
            EndHold(hwnd, s);
            return 0;
        default: return 0;
    }
}

// Both arrow pairs work whatever the bar's direction. Other keys return before keyDown is set.
LRESULT Key(HWND hwnd, ScrollBarState& s, WPARAM key) {
    WORD code = SB_ENDSCROLL;
    switch (key) {
        case VK_UP:
        case VK_LEFT: code = SB_LINEUP; break;
        case VK_DOWN:
        case VK_RIGHT: code = SB_LINEDOWN; break;
        case VK_PRIOR: code = SB_PAGEUP; break;
        case VK_NEXT: code = SB_PAGEDOWN; break;
        case VK_HOME: code = SB_TOP; break;
        case VK_END: code = SB_BOTTOM; break;
        default: return 0;
    }
    s.keyDown = true;
    Request(hwnd, code);
    return 0;
}

}  // namespace

LRESULT CALLBACK ScrollBarProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (Lifetime<ScrollBarState>(hwnd, msg)) return DefWindowProcW(hwnd, msg, wParam, lParam);
    LRESULT result = 0;
    if (FontMessage(hwnd, msg, wParam, lParam, result)) return result;
    ScrollBarState* s = StateOf<ScrollBarState>(hwnd);
    // Messages that come while the window has no state get the default handling.
    if (!s) return DefWindowProcW(hwnd, msg, wParam, lParam);
    ScrollData& d = s->data;
    const BOOL redraw = TRUE;
    switch (msg) {
        // The messages that set values send no scroll request, so a parent can use them while
        // handling WM_HSCROLL or WM_VSCROLL without starting a loop.
        case SBM_SETPOS: {
            const int previous = d.pos;
            d.pos = static_cast<int>(wParam);
            ScrollClamp(d);
            if (lParam) InvalidateRect(hwnd, nullptr, FALSE);
            return previous;
        }
        case SBM_GETPOS: return d.pos;
        case SBM_SETRANGE:
        case SBM_SETRANGEREDRAW: {
            // Taken before the clamp, which may move the position: with no page, going from 0 to
            // 100 at 80 to a range of 0 to 50 leaves 50 but answers 80.
            const int previous = d.pos;
            d.min = static_cast<int>(wParam);
            d.max = static_cast<int>(lParam);
            ScrollClamp(d);
            if (msg == SBM_SETRANGEREDRAW) InvalidateRect(hwnd, nullptr, FALSE);
            return previous;
        }
        case SBM_GETRANGE:
            if (wParam) *reinterpret_cast<LPINT>(wParam) = d.min;
            if (lParam) *reinterpret_cast<LPINT>(lParam) = d.max;
            return 0;
        case SBM_ENABLE_ARROWS: {
            const UINT next = static_cast<UINT>(wParam) & ESB_DISABLE_BOTH;
            // FALSE means the arrows were already in that state and nothing is repainted.
            if (next == d.disabled) return FALSE;
            d.disabled = next;
            InvalidateRect(hwnd, nullptr, FALSE);
            return TRUE;
        }
        case SBM_SETSCROLLINFO: {
            const auto* si = reinterpret_cast<const SCROLLINFO*>(lParam);
            // An unusable structure changes nothing and still answers the current position.
            if (!ValidInfo(si)) return d.pos;
            Apply(d, *si);
            if (wParam) InvalidateRect(hwnd, nullptr, FALSE);
            return d.pos;
        }
        case SBM_GETSCROLLINFO: {
            auto* si = reinterpret_cast<SCROLLINFO*>(lParam);
            if (!ValidInfo(si)) return FALSE;
            Fill(d, *si);
            return TRUE;
        }
        // Without this a dialog would use the arrow keys to move the focus between its controls.
        case WM_GETDLGCODE: return DLGC_WANTARROWS;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_MOUSEMOVE:
        case WM_LBUTTONUP: return Mouse(hwnd, *s, msg, lParam);
        case WM_CAPTURECHANGED:
            // Another window took the mouse, so no button release may come and the hold ends here.
            // When EndHold itself released the capture, held is already None.
            if (s->held != Part::None && reinterpret_cast<HWND>(lParam) != hwnd) EndHold(hwnd, *s);
            return 0;
        case WM_TIMER:
            if (wParam != kRepeatTimer) break;
            // A timer message already queued when the hold ended can still arrive, and must not
            // step.
            if (s->held == Part::None) {
                KillTimer(hwnd, kRepeatTimer);
                return 0;
            }
            // Setting the same timer again replaces the longer first delay. It comes before Step,
            // so if the parent's handling ends the hold, the KillTimer in EndHold has the last
            // word.
            SetTimer(hwnd, kRepeatTimer, kRepeat, nullptr);
            Step(hwnd, *s);
            return 0;
        case WM_KEYDOWN: return Key(hwnd, *s, wParam);
        case WM_KEYUP:
            if (s->keyDown) {
                s->keyDown = false;
                Request(hwnd, SB_ENDSCROLL);
            }
            return 0;
        case WM_ENABLE: InvalidateRect(hwnd, nullptr, redraw); return 0;
        case WM_ERASEBKGND: {
            // The background is the shaft, in the brush the parent answers for it: an owner that
            // paints the arrows and thumb itself over its own WM_PAINT keeps a track under them
            // (a parent that draws its own track answers the null brush).
            RECT r{};
            GetClientRect(hwnd, &r);
            HDC dc = reinterpret_cast<HDC>(wParam);
            if (dc != nullptr) FillRect(dc, &r, ParentBrush(hwnd, dc, WM_CTLCOLORSCROLLBAR));
            return 1;
        }
        case WM_PAINT: Paint(hwnd, *s); return 0;
        default: break;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

}  // namespace plat::user

// ---- The scroll-bar functions: the control's messages, or a window's own bars --------------
using namespace plat;
using namespace plat::user;

namespace {

struct WindowScrollBars {
    // Indexed directly by SB_HORZ (0) and SB_VERT (1), so callers check nBar before reaching it.
    ScrollData bar[2];
    WindowScrollBars() {
        for (ScrollData& d : bar) d.max = 100;  // a window's bars start at 0 to 100
    }
};

// Runs `use` on the window's own bar (SB_HORZ or SB_VERT), made on first use; false with
// ERROR_NO_SCROLLBARS when not `create` and the window has no such bar and never had one.
template <typename Use>
bool WithWindowBar(HWND hwnd, int nBar, bool create, Use use) {
    if (nBar != SB_HORZ && nBar != SB_VERT) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    // The lock is held while `use` runs, so callbacks only read or change the data; calls that
    // send messages wait until this function has returned.
    Guard g(Lock());
    auto w = Find(hwnd);
    if (!w) return false;
    if (!w->scrollBars) {
        const DWORD styleBit = nBar == SB_VERT ? WS_VSCROLL : WS_HSCROLL;
        // A window with the style bit gets its bars with the starting values even when the caller
        // only reads.
        if (!create && !(w->style & styleBit)) {
            SetLastError(ERROR_NO_SCROLLBARS);
            return false;
        }
        // Both bars are made together, so afterwards reading either one succeeds whatever the
        // style says.
        w->scrollBars = std::make_shared<WindowScrollBars>();
    }
    use(static_cast<WindowScrollBars*>(w->scrollBars.get())->bar[nBar]);
    return true;
}

}  // namespace

// Unlike WithWindowBar, this never makes the bars and sets no error code itself; false leaves
// `use` uncalled.
bool plat::user::bars::UseWindowBar(HWND hwnd, int nBar, const std::function<void(ScrollData&)>& use) {
    if (nBar != SB_HORZ && nBar != SB_VERT) return false;
    Guard g(Lock());
    auto w = Find(hwnd, false);
    if (!w || !w->scrollBars) return false;
    use(static_cast<WindowScrollBars*>(w->scrollBars.get())->bar[nBar]);
    return true;
}

namespace {

// A window's bar shows while it can scroll (unless SIF_DISABLENOSCROLL keeps it, disabled).
void FitWindowBar(HWND hwnd, int nBar, bool disableNoScroll) {
    bool scrollable = false;
    // The answer is carried out of the callback so that ShowScrollBar, which changes the style and
    // frame, runs after the lock is released.
    WithWindowBar(hwnd, nBar, true, [&](ScrollData& d) {
        scrollable = ScrollCanMove(d);
        if (disableNoScroll) d.disabled = scrollable ? ESB_ENABLE_BOTH : ESB_DISABLE_BOTH;
    });
    if (disableNoScroll) {
        // A bar that can't scroll keeps its present visibility here, with both arrows disabled.
        if (scrollable) ShowScrollBar(hwnd, nBar, TRUE);
        return;
    }
    ShowScrollBar(hwnd, nBar, scrollable ? TRUE : FALSE);
}

}  // namespace

extern "C" {

int WINAPI SetScrollInfo(HWND hwnd, int nBar, LPCSCROLLINFO lpsi, BOOL redraw) {
    // The control checks the structure itself in SBM_SETSCROLLINFO, so it is passed on unexamined.
    if (nBar == SB_CTL) return static_cast<int>(SendMessageW(hwnd, SBM_SETSCROLLINFO, static_cast<WPARAM>(redraw), reinterpret_cast<LPARAM>(lpsi)));
    if (!ValidInfo(lpsi)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    int pos = 0;
    if (!WithWindowBar(hwnd, nBar, true, [&](ScrollData& d) { pos = Apply(d, *lpsi); })) return 0;
    // Only the range and the page decide whether a bar can scroll, so a change of position alone
    // leaves its visibility as it is.
    if (lpsi->fMask & (SIF_RANGE | SIF_PAGE)) FitWindowBar(hwnd, nBar, (lpsi->fMask & SIF_DISABLENOSCROLL) != 0);
    return pos;
}

BOOL WINAPI GetScrollInfo(HWND hwnd, int nBar, LPSCROLLINFO lpsi) {
    if (nBar == SB_CTL) return static_cast<BOOL>(SendMessageW(hwnd, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(lpsi)));
    // For a window's own bar the mask must ask for at least one field; a mask with none is an
    // error.
    if (!ValidInfo(lpsi) || !(lpsi->fMask & SIF_ALL)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return WithWindowBar(hwnd, nBar, false, [&](ScrollData& d) { Fill(d, *lpsi); }) ? TRUE : FALSE;
}

int WINAPI SetScrollPos(HWND hWnd, int nBar, int nPos, BOOL bRedraw) {
    if (nBar == SB_CTL) return static_cast<int>(SendMessageW(hWnd, SBM_SETPOS, static_cast<WPARAM>(nPos), bRedraw));
    // Stays 0 when there is no such window or bar, which can't be told from a real position of 0.
    int previous = 0;
    WithWindowBar(hWnd, nBar, true, [&](ScrollData& d) {
        previous = d.pos;
        d.pos = nPos;
        ScrollClamp(d);
    });
    return previous;
}

int WINAPI GetScrollPos(HWND hWnd, int nBar) {
    if (nBar == SB_CTL) return static_cast<int>(SendMessageW(hWnd, SBM_GETPOS, 0, 0));
    int pos = 0;
    WithWindowBar(hWnd, nBar, false, [&](ScrollData& d) { pos = d.pos; });
    return pos;
}

BOOL WINAPI SetScrollRange(HWND hWnd, int nBar, int nMinPos, int nMaxPos, BOOL bRedraw) {
    // The width must fit in an int, and the subtraction is widened because it could overflow
    // itself: -1 to 0x7FFFFFFF is one too wide and is refused.
    if (static_cast<long long>(nMaxPos) - nMinPos > 0x7FFFFFFF) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (nBar == SB_CTL) {
        // Checked here because the message answers a previous position, in which 0 would not
        // reveal a failed send.
        if (!IsWindow(hWnd)) return FALSE;
        SendMessageW(hWnd, bRedraw ? SBM_SETRANGEREDRAW : SBM_SETRANGE, static_cast<WPARAM>(nMinPos), nMaxPos);
        return TRUE;
    }
    if (!WithWindowBar(hWnd, nBar, true, [&](ScrollData& d) {
            d.min = nMinPos;
            d.max = nMaxPos;
            ScrollClamp(d);
        }))
        return FALSE;
    // Equal ends hide a window's bar.
    if (nMinPos == nMaxPos) ShowScrollBar(hWnd, nBar, FALSE);
    return TRUE;
}

BOOL WINAPI GetScrollRange(HWND hWnd, int nBar, LPINT lpMinPos, LPINT lpMaxPos) {
    if (!lpMinPos || !lpMaxPos) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *lpMinPos = *lpMaxPos = 0;
    // Both outputs are already 0, so a failure from here on leaves the caller with 0 and 0 instead
    // of stale values.
    if (nBar == SB_CTL) {
        if (!IsWindow(hWnd)) return FALSE;
        SendMessageW(hWnd, SBM_GETRANGE, reinterpret_cast<WPARAM>(lpMinPos), reinterpret_cast<LPARAM>(lpMaxPos));
        return TRUE;
    }
    WithWindowBar(hWnd, nBar, false, [&](ScrollData& d) {
        *lpMinPos = d.min;
        *lpMaxPos = d.max;
    });
    // The result rests on the window alone: one without this bar answers TRUE with a range of 0 to
    // 0.
    return IsWindow(hWnd);
}

BOOL WINAPI ShowScrollBar(HWND hWnd, int wBar, BOOL bShow) {
    if (wBar == SB_CTL) {
        if (!IsWindow(hWnd)) return FALSE;
        // A scroll bar control is a window of its own, so it is shown or hidden as a whole and no
        // style bits of a parent change.
        ShowWindow(hWnd, bShow ? SW_SHOW : SW_HIDE);
        return TRUE;
    }
    DWORD bits = 0;
    if (wBar == SB_HORZ || wBar == SB_BOTH) bits |= WS_HSCROLL;
    if (wBar == SB_VERT || wBar == SB_BOTH) bits |= WS_VSCROLL;
    if (!bits) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!IsWindow(hWnd)) return FALSE;
    const DWORD style = static_cast<DWORD>(GetWindowLongPtrW(hWnd, GWL_STYLE));
    const DWORD next = bShow ? (style | bits) : (style & ~bits);
    // The frame is recalculated only when a bit really changes, which spares repeated calls with
    // the same state a new layout.
    if (next != style) {
        SetWindowLongPtrW(hWnd, GWL_STYLE, static_cast<LONG_PTR>(next));
        // The client area gives the bars their room, or takes it back.
        SetWindowPos(hWnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    }
    return TRUE;
}

BOOL WINAPI EnableScrollBar(HWND hWnd, UINT wSBflags, UINT wArrows) {
    const UINT arrows = wArrows & ESB_DISABLE_BOTH;
    if (wSBflags == SB_CTL) {
        if (!IsWindow(hWnd)) return FALSE;
        // Disabling both arrows disables the control; enabling both enables it again.
        if (arrows == ESB_DISABLE_BOTH) EnableWindow(hWnd, FALSE);
        // Disabling just one arrow leaves the control's enabled state alone. The answer reports
        // only whether the arrow flags changed.
        if (arrows == ESB_ENABLE_BOTH) EnableWindow(hWnd, TRUE);
        return static_cast<BOOL>(SendMessageW(hWnd, SBM_ENABLE_ARROWS, arrows, 0));
    }
    bool changed = false;
    bool ok = true;
    for (int bar : {SB_HORZ, SB_VERT}) {
        if (wSBflags != static_cast<UINT>(bar) && wSBflags != SB_BOTH) continue;
        // The call stands before `&& ok`, so with SB_BOTH the vertical bar is still updated if the
        // horizontal one failed.
        ok = WithWindowBar(hWnd, bar, true, [&](ScrollData& d) {
                 changed = changed || d.disabled != arrows;
                 d.disabled = arrows;
             }) && ok;
    }
    // TRUE needs both success and a real change; setting the flags a bar already has answers
    // FALSE.
    return ok && changed ? TRUE : FALSE;
}

}  // extern "C"
