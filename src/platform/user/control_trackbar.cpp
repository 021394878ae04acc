// The trackbar: a range, a position clamped into it, line and page sizes, tick marks (set one
// by one or every n-th with TBS_AUTOTICKS), a selection range and buddy windows at its ends.
// Unlike a scroll bar it moves its own position, then tells the parent with WM_HSCROLL or
// WM_VSCROLL: keys, clicks in the channel (page steps, repeated while held) and thumb drags,
// each ended by TB_ENDTRACK.
#include "bars_common.h"

#include <algorithm>
#include <vector>

namespace plat::user {
namespace {

using namespace bars;

constexpr int kMargin = 8;        // from each end of the control to the channel's ends
// An odd number, so the thumb has 5 pixels on each side of its centre pixel.
constexpr int kThumbBreadth = 11;  // along the channel
constexpr int kChannelWidth = 4;

// Holds min <= max and pos between them; code that changes any of the three ends with ClampAll or
// a value already clamped.
struct TrackbarState {
    int min = 0;
    int max = 100;
    int pos = 0;
    int line = 1;
    int page = -1;  // -1: a fifth of the range
    int ticFreq = 1;
    // Inner marks only: Paint adds the two ends itself and TBM_GETNUMTICS counts them in. Marks
    // set by message are appended as they come, so the list need not be sorted.
    std::vector<int> tics;  // the tick marks between the ends
    int selStart = 0;
    int selEnd = 0;
    int thumbLength = 0;  // 0: from the control's size
    HWND buddyLeft = nullptr;
    HWND buddyRight = nullptr;
    // A held button: page steps towards the mouse, or the thumb dragged.
    enum class Hold { None, PageUp, PageDown, Thumb } hold = Hold::None;
    // The last mouse position during a hold. The repeat timer brings no position of its own, so
    // PageStep reads this one.
    POINT mouse{};
    // Distance from the thumb's centre to the point where it was pressed, subtracted while
    // dragging so the thumb does not jump to the mouse.
    int grab = 0;
    // Set by a key that moved the slider, so that only the release of such a key reports
    // TB_ENDTRACK.
    bool keyDown = false;
};

// A range of 0 to 100 gives a page of 20. The minimum of 1 keeps short ranges moving: for 0 to 3
// the division alone would give 0.
int PageOf(const TrackbarState& s) { return s.page >= 0 ? s.page : std::max(1, (s.max - s.min) / 5); }

// Replaces the marks with every n-th position strictly between the ends: 0 to 100 with a frequency
// of 25 gives 25, 50 and 75. Without TBS_AUTOTICKS the marks set by message are left alone.
void RebuildAutoTics(HWND hwnd, TrackbarState& s) {
    if (!(StyleOf(hwnd) & TBS_AUTOTICKS)) return;
    s.tics.clear();
    // A step of 0 would keep the loop below from ending.
    if (s.ticFreq <= 0) return;
    // Counted in 64 bits, so stepping past a maximum near the top of int does not overflow.
    for (long long p = static_cast<long long>(s.min) + s.ticFreq; p < s.max; p += s.ticFreq) s.tics.push_back(static_cast<int>(p));
}

void ClampAll(TrackbarState& s) {
    // std::clamp requires its bounds in order, so a reversed range is first collapsed onto its
    // minimum.
    if (s.max < s.min) s.max = s.min;
    s.pos = std::clamp(s.pos, s.min, s.max);
}

// One set of client-coordinate measurements, shared by painting, hit testing and dragging so that
// they agree.
struct Layout {
    bool vertical = false;
    RECT channel{};
    RECT thumb{};
    int from = 0;  // the first and last pixel positions of the thumb's centre
    int to = 0;
};

// Takes the position as a parameter because Paint also uses it to find the pixel of tick marks and
// selection ends. Everything is computed as if horizontal and turned at the end.
Layout Measure(HWND hwnd, const TrackbarState& s, int pos) {
    Layout l;
    const DWORD style = StyleOf(hwnd);
    l.vertical = (style & TBS_VERT) != 0;
    RECT r{};
    GetClientRect(hwnd, &r);
    const int along = l.vertical ? r.bottom : r.right;
    const int across = l.vertical ? r.right : r.bottom;
    // A length that was set wins; otherwise it follows the control's depth: 20 pixels give 12, and
    // 30 give the limit of 21.
    const int thumbLength = s.thumbLength > 0 ? s.thumbLength : std::clamp(across - 8, 6, 21);
    int thumbTop = 4;  // ticks below (or right)
    if (style & TBS_BOTH) thumbTop = (across - thumbLength) / 2;
    else if (style & TBS_TOP) thumbTop = std::max(0, across - thumbLength - 4);
    l.from = kMargin + kThumbBreadth / 2;
    // A 200 pixel control gives centres from 13 to 186. The max keeps the order in a control too
    // short for its margins.
    l.to = std::max(l.from, along - kMargin - kThumbBreadth / 2 - 1);
    const int centre = thumbTop + thumbLength / 2;
    const int span = s.max - s.min;
    // With centres from 13 to 186 and a range of 0 to 100, position 25 lies at 13 + 173 * 25 / 100
    // = 56. The product is taken in 64 bits, and an empty range stays at the first pixel.
    const int at = l.from + (span > 0 ? static_cast<int>(static_cast<long long>(l.to - l.from) * (pos - s.min) / span) : 0);
    RECT channel{kMargin, centre - kChannelWidth / 2, along - kMargin, centre + kChannelWidth / 2};
    RECT thumb{at - kThumbBreadth / 2, thumbTop, at + kThumbBreadth / 2 + 1, thumbTop + thumbLength};
    // Swapping x and y turns the layout upright, which puts the minimum at the top.
    if (l.vertical) {
        channel = {channel.top, channel.left, channel.bottom, channel.right};
        thumb = {thumb.top, thumb.left, thumb.bottom, thumb.right};
    }
    l.channel = channel;
    l.thumb = thumb;
    return l;
}

// The inverse of Measure. Adding half the pixel length before dividing rounds to the nearest
// position, and pixels beyond the ends are clamped to the range.
int PosAt(const TrackbarState& s, const Layout& l, int pixel) {
    // Avoids a division by zero when the control has no room or the range is empty.
    if (l.to <= l.from || s.max <= s.min) return s.min;
    const long long span = s.max - s.min;
    return std::clamp(static_cast<int>(s.min + ((pixel - l.from) * span + (l.to - l.from) / 2) / (l.to - l.from)), s.min, s.max);
}

// Only the two thumb codes carry a position, and just its low 16 bits: 70000 arrives as 4464. For
// the other codes, or wide ranges, the parent has to ask with TBM_GETPOS.
void Report(HWND hwnd, WORD code, int pos = 0) {
    const bool withPos = code == TB_THUMBTRACK || code == TB_THUMBPOSITION;
    ScrollNotify(hwnd, (StyleOf(hwnd) & TBS_VERT) != 0, code, static_cast<WORD>(withPos ? pos : 0));
}

// Moves the position by a request and tells the parent.
void Move(HWND hwnd, TrackbarState& s, WORD code) {
    switch (code) {
        case TB_LINEUP: s.pos -= s.line; break;
        case TB_LINEDOWN: s.pos += s.line; break;
        case TB_PAGEUP: s.pos -= PageOf(s); break;
        case TB_PAGEDOWN: s.pos += PageOf(s); break;
        case TB_TOP: s.pos = s.min; break;
        case TB_BOTTOM: s.pos = s.max; break;
        default: break;
    }
    // Steps may overshoot and are cut back here: 95 plus a page of 20 becomes 115 and then 100.
    // The clamp comes before Report, so a parent that asks at once reads the new position.
    ClampAll(s);
    InvalidateRect(hwnd, nullptr, TRUE);
    Report(hwnd, code, s.pos);
}

// One page step towards the held mouse, while the thumb has not reached it.
void PageStep(HWND hwnd, TrackbarState& s) {
    // Measured anew for each step, since the previous one moved the thumb.
    const Layout l = Measure(hwnd, s, s.pos);
    const int at = l.vertical ? s.mouse.y : s.mouse.x;
    const int thumbFrom = l.vertical ? l.thumb.top : l.thumb.left;
    const int thumbTo = l.vertical ? l.thumb.bottom : l.thumb.right;
    // The direction is fixed by the press. If a step carries the thumb past the mouse, stepping
    // stops instead of turning back.
    if (s.hold == TrackbarState::Hold::PageUp && at < thumbFrom) Move(hwnd, s, TB_PAGEUP);
    if (s.hold == TrackbarState::Hold::PageDown && at >= thumbTo) Move(hwnd, s, TB_PAGEDOWN);
}

// Sets the buddies against the ends of the control, centred across it. For a trackbar from (100,
// 50) to (300, 80), a left buddy of 40 by 20 goes to (60, 55).
void PlaceBuddies(HWND hwnd, const TrackbarState& s) {
    RECT me{};
    GetWindowRect(hwnd, &me);
    HWND parent = GetParent(hwnd);
    const bool vertical = (StyleOf(hwnd) & TBS_VERT) != 0;
    for (HWND buddy : {s.buddyLeft, s.buddyRight}) {
        if (!buddy || !IsWindow(buddy)) continue;
        RECT b{};
        GetWindowRect(buddy, &b);
        const int w = b.right - b.left;
        const int h = b.bottom - b.top;
        POINT at{};
        if (vertical) at = {(me.left + me.right - w) / 2, buddy == s.buddyLeft ? me.top - h : me.bottom};
        else at = {buddy == s.buddyLeft ? me.left - w : me.right, (me.top + me.bottom - h) / 2};
        // The positions were worked out on screen, while a child window is placed in its parent's
        // client coordinates.
        if (parent) ScreenToClient(parent, &at);
        SetWindowPos(buddy, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

void Paint(HWND hwnd, TrackbarState& s) {
    PAINTSTRUCT ps{};
    HDC dc = BeginPaint(hwnd, &ps);
    if (!dc) return;
    RECT r{};
    GetClientRect(hwnd, &r);
    const DWORD style = StyleOf(hwnd);
    // Fills the whole client area, which is needed because WM_ERASEBKGND erases nothing. The parts
    // are then drawn from back to front, with the thumb over channel and selection.
    FillRect(dc, &r, ParentBrush(hwnd, dc, WM_CTLCOLORSTATIC));
    const Layout l = Measure(hwnd, s, s.pos);
    FillSys(dc, l.channel, COLOR_WINDOW);
    Edge(dc, l.channel, false);
    if ((style & TBS_ENABLESELRANGE) && s.selEnd > s.selStart) {
        // The selection's ends are found as the centres of a thumb placed at each value, so they
        // line up with the tick marks and the real thumb.
        const Layout a = Measure(hwnd, s, s.selStart);
        const Layout b = Measure(hwnd, s, s.selEnd);
        RECT sel = l.channel;
        InflateRect(&sel, -1, -1);
        if (l.vertical) {
            sel.top = (a.thumb.top + a.thumb.bottom) / 2;
            sel.bottom = (b.thumb.top + b.thumb.bottom) / 2;
        } else {
            sel.left = (a.thumb.left + a.thumb.right) / 2;
            sel.right = (b.thumb.left + b.thumb.right) / 2;
        }
        FillSys(dc, sel, COLOR_HIGHLIGHT);
    }
    if (!(style & TBS_NOTICKS)) {
        std::vector<int> marks{s.min, s.max};
        marks.insert(marks.end(), s.tics.begin(), s.tics.end());
        for (int p : marks) {
            const Layout m = Measure(hwnd, s, p);
            const int c = l.vertical ? (m.thumb.top + m.thumb.bottom) / 2 : (m.thumb.left + m.thumb.right) / 2;
            // Before means above or left of the thumb, after means below or right. TBS_BOTH turns
            // on both sides, TBS_TOP alone only the first, and neither style only the second.
            const bool before = (style & (TBS_TOP | TBS_BOTH)) != 0;
            const bool after = !(style & TBS_TOP) || (style & TBS_BOTH);
            if (l.vertical) {
                if (after) Line(dc, l.thumb.right + 1, c, l.thumb.right + 4, c, COLOR_BTNTEXT);
                if (before) Line(dc, l.thumb.left - 4, c, l.thumb.left - 1, c, COLOR_BTNTEXT);
            } else {
                if (after) Line(dc, c, l.thumb.bottom + 1, c, l.thumb.bottom + 4, COLOR_BTNTEXT);
                if (before) Line(dc, c, l.thumb.top - 4, c, l.thumb.top - 1, COLOR_BTNTEXT);
            }
        }
    }
    if (!(style & TBS_NOTHUMB)) {
        FillSys(dc, l.thumb, s.hold == TrackbarState::Hold::Thumb ? COLOR_3DLIGHT : COLOR_BTNFACE);
        Edge(dc, l.thumb, true);
    }
    if (GetFocus() == hwnd) {
        RECT focus = r;
        DrawFocusRect(dc, &focus);
    }
    EndPaint(hwnd, &ps);
}

LRESULT Mouse(HWND hwnd, TrackbarState& s, UINT msg, LPARAM lParam) {
    const POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    const Layout l = Measure(hwnd, s, s.pos);
    switch (msg) {
        case WM_LBUTTONDOWN: {
            SetFocus(hwnd);
            // Capture keeps moves and the release coming here when the mouse leaves the control
            // during a hold.
            SetCapture(hwnd);
            s.mouse = pt;
            if (PtInRect(&l.thumb, pt) && !(StyleOf(hwnd) & TBS_NOTHUMB)) {
                s.hold = TrackbarState::Hold::Thumb;
                const int centre = l.vertical ? (l.thumb.top + l.thumb.bottom) / 2 : (l.thumb.left + l.thumb.right) / 2;
                // With the centre at 56, a press at 60 stores 4; dragging to 100 then looks up the
                // position for pixel 96.
                s.grab = (l.vertical ? pt.y : pt.x) - centre;
                InvalidateRect(hwnd, nullptr, TRUE);
                return 0;
            }
            const int at = l.vertical ? pt.y : pt.x;
            const int thumbFrom = l.vertical ? l.thumb.top : l.thumb.left;
            s.hold = at < thumbFrom ? TrackbarState::Hold::PageUp : TrackbarState::Hold::PageDown;
            // The first step happens at once; the timer adds more after the longer first pause.
            PageStep(hwnd, s);
            SetTimer(hwnd, kRepeatTimer, kFirstRepeat, nullptr);
            return 0;
        }
        case WM_MOUSEMOVE: {
            if (s.hold == TrackbarState::Hold::None) return 0;
            s.mouse = pt;
            // In a page hold only the mouse position is recorded, and the timer does the stepping.
            if (s.hold != TrackbarState::Hold::Thumb) return 0;
            const int next = PosAt(s, l, (l.vertical ? pt.y : pt.x) - s.grab);
            // Many pixels can map to one position, so the parent hears only of real changes.
            if (next != s.pos) {
                s.pos = next;
                InvalidateRect(hwnd, nullptr, TRUE);
                Report(hwnd, TB_THUMBTRACK, next);
            }
            return 0;
        }
        case WM_LBUTTONUP: {
            if (s.hold == TrackbarState::Hold::None) return 0;
            const bool thumb = s.hold == TrackbarState::Hold::Thumb;
            // Cleared before the capture is released, because that sends WM_CAPTURECHANGED, which
            // would otherwise report a second TB_ENDTRACK.
            s.hold = TrackbarState::Hold::None;
            KillTimer(hwnd, kRepeatTimer);
            if (GetCapture() == hwnd) ReleaseCapture();
            InvalidateRect(hwnd, nullptr, TRUE);
            if (thumb) Report(hwnd, TB_THUMBPOSITION, s.pos);
            Report(hwnd, TB_ENDTRACK);
            return 0;
        }
        default: return 0;
    }
}

LRESULT Key(HWND hwnd, TrackbarState& s, WPARAM key) {
    const bool downIsLeft = (StyleOf(hwnd) & TBS_DOWNISLEFT) != 0;
    WORD code = 0;
    switch (key) {
        case VK_LEFT: code = TB_LINEUP; break;
        case VK_RIGHT: code = TB_LINEDOWN; break;
        // TBS_DOWNISLEFT swaps only the up and down arrows: Down then lowers the position, as Left
        // does, instead of raising it.
        case VK_UP: code = downIsLeft ? TB_LINEDOWN : TB_LINEUP; break;
        case VK_DOWN: code = downIsLeft ? TB_LINEUP : TB_LINEDOWN; break;
        case VK_PRIOR: code = TB_PAGEUP; break;
        case VK_NEXT: code = TB_PAGEDOWN; break;
        case VK_HOME: code = TB_TOP; break;
        case VK_END: code = TB_BOTTOM; break;
        default: return 0;
    }
    // A held key repeats and moves again each time, but its release gives a single TB_ENDTRACK.
    s.keyDown = true;
    Move(hwnd, s, code);
    return 0;
}

void Redraw(HWND hwnd, WPARAM redraw) {
    if (redraw) InvalidateRect(hwnd, nullptr, TRUE);
}

}  // namespace

LRESULT CALLBACK TrackbarProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (Lifetime<TrackbarState>(hwnd, msg)) return DefWindowProcW(hwnd, msg, wParam, lParam);
    LRESULT result = 0;
    if (FontMessage(hwnd, msg, wParam, lParam, result)) return result;
    TrackbarState* s = StateOf<TrackbarState>(hwnd);
    if (!s) return DefWindowProcW(hwnd, msg, wParam, lParam);
    // For messages whose lParam is one full number. Those that pack two values read the words of
    // lParam instead.
    const auto lp = static_cast<int>(lParam);
    switch (msg) {
        // With the starting range and frequency this gives a TBS_AUTOTICKS control 99 marks, from
        // 1 to 99.
        case WM_CREATE: RebuildAutoTics(hwnd, *s); break;
        case TBM_GETPOS: return s->pos;
        case TBM_GETRANGEMIN: return s->min;
        case TBM_GETRANGEMAX: return s->max;
        case TBM_SETPOS:
        case TBM_SETPOSNOTIFY:
            s->pos = lp;
            ClampAll(*s);
            // The notifying form redraws and reports in every case; for the plain form wParam says
            // whether to redraw, and the parent is not told.
            if (msg == TBM_SETPOSNOTIFY) {
                InvalidateRect(hwnd, nullptr, TRUE);
                Report(hwnd, TB_THUMBPOSITION, s->pos);
            } else {
                Redraw(hwnd, wParam);
            }
            return 0;
        case TBM_SETRANGE:
            // Both ends are signed 16-bit words here. A wider range needs TBM_SETRANGEMIN and
            // TBM_SETRANGEMAX.
            s->min = static_cast<SHORT>(LOWORD(lParam));
            s->max = static_cast<SHORT>(HIWORD(lParam));
            ClampAll(*s);
            RebuildAutoTics(hwnd, *s);
            Redraw(hwnd, wParam);
            return 0;
        case TBM_SETRANGEMIN:
        case TBM_SETRANGEMAX:
            (msg == TBM_SETRANGEMIN ? s->min : s->max) = lp;
            // The end just set wins and pushes the other along: a minimum of 150 on a range of 0
            // to 100 makes both 150, and the position follows.
            if (msg == TBM_SETRANGEMIN && s->max < s->min) s->max = s->min;
            if (msg == TBM_SETRANGEMAX && s->min > s->max) s->min = s->max;
            ClampAll(*s);
            RebuildAutoTics(hwnd, *s);
            Redraw(hwnd, wParam);
            return 0;
        case TBM_SETTIC:
            if (lp < s->min || lp > s->max) return FALSE;
            s->tics.push_back(lp);
            InvalidateRect(hwnd, nullptr, TRUE);
            return TRUE;
        case TBM_GETTIC:
            if (wParam >= s->tics.size()) return -1;
            return s->tics[wParam];
        // The 2 stands for the marks at the ends, which are drawn but not stored.
        case TBM_GETNUMTICS: return (StyleOf(hwnd) & TBS_NOTICKS) ? 0 : static_cast<LRESULT>(s->tics.size() + 2);
        // Points straight into the stored list, so it is valid only until the marks are next
        // changed.
        case TBM_GETPTICS: return s->tics.empty() ? 0 : reinterpret_cast<LRESULT>(s->tics.data());
        case TBM_CLEARTICS:
            s->tics.clear();
            Redraw(hwnd, wParam);
            return 0;
        case TBM_SETTICFREQ:
            s->ticFreq = static_cast<int>(wParam);
            RebuildAutoTics(hwnd, *s);
            InvalidateRect(hwnd, nullptr, TRUE);
            return 0;
        case TBM_SETSEL:
            // Selection ends are signed words clamped into the range. Paint shows nothing unless
            // the end lies beyond the start.
            s->selStart = std::clamp(static_cast<int>(static_cast<SHORT>(LOWORD(lParam))), s->min, s->max);
            s->selEnd = std::clamp(static_cast<int>(static_cast<SHORT>(HIWORD(lParam))), s->min, s->max);
            Redraw(hwnd, wParam);
            return 0;
        case TBM_SETSELSTART:
        case TBM_SETSELEND:
            (msg == TBM_SETSELSTART ? s->selStart : s->selEnd) = std::clamp(lp, s->min, s->max);
            Redraw(hwnd, wParam);
            return 0;
        case TBM_GETSELSTART: return s->selStart;
        case TBM_GETSELEND: return s->selEnd;
        case TBM_CLEARSEL:
            s->selStart = s->selEnd = 0;
            Redraw(hwnd, wParam);
            return 0;
        case TBM_SETPAGESIZE: {
            // Returns the page in effect, so an automatic one is reported as its computed size.
            // Setting a negative value goes back to automatic.
            const int previous = PageOf(*s);
            s->page = lp;
            return previous;
        }
        case TBM_GETPAGESIZE: return PageOf(*s);
        case TBM_SETLINESIZE: {
            const int previous = s->line;
            s->line = lp;
            return previous;
        }
        case TBM_GETLINESIZE: return s->line;
        case TBM_GETTHUMBRECT:
        case TBM_GETCHANNELRECT: {
            auto* out = reinterpret_cast<RECT*>(lParam);
            if (!out) return 0;
            const Layout l = Measure(hwnd, *s, s->pos);
            *out = msg == TBM_GETTHUMBRECT ? l.thumb : l.channel;
            return 0;
        }
        case TBM_SETTHUMBLENGTH:
            // The length is stored only under TBS_FIXEDLENGTH. A value of 0 returns to the length
            // taken from the control's size.
            if (StyleOf(hwnd) & TBS_FIXEDLENGTH) s->thumbLength = static_cast<int>(wParam);
            InvalidateRect(hwnd, nullptr, TRUE);
            return 0;
        case TBM_GETTHUMBLENGTH: {
            const Layout l = Measure(hwnd, *s, s->pos);
            return l.vertical ? l.thumb.right - l.thumb.left : l.thumb.bottom - l.thumb.top;
        }
        case TBM_SETBUDDY: {
            // A non-zero wParam picks the buddy at the left or top end. The new one is placed at
            // once, and the previous handle is returned.
            HWND& slot = wParam ? s->buddyLeft : s->buddyRight;
            HWND previous = slot;
            slot = reinterpret_cast<HWND>(lParam);
            PlaceBuddies(hwnd, *s);
            return reinterpret_cast<LRESULT>(previous);
        }
        case TBM_GETBUDDY: return reinterpret_cast<LRESULT>(wParam ? s->buddyLeft : s->buddyRight);
        // Without this a dialog would use the arrow keys to move the focus between controls.
        case WM_GETDLGCODE: return DLGC_WANTARROWS;
        case WM_LBUTTONDOWN:
        case WM_MOUSEMOVE:
        case WM_LBUTTONUP: return Mouse(hwnd, *s, msg, lParam);
        case WM_CAPTURECHANGED:
            // Capture lost to another window ends the hold as a release would. After a normal
            // release hold is already None, so nothing is reported twice.
            if (s->hold != TrackbarState::Hold::None && reinterpret_cast<HWND>(lParam) != hwnd) {
                s->hold = TrackbarState::Hold::None;
                KillTimer(hwnd, kRepeatTimer);
                Report(hwnd, TB_ENDTRACK);
            }
            return 0;
        case WM_TIMER:
            if (wParam != kRepeatTimer) break;
            if (s->hold == TrackbarState::Hold::PageUp || s->hold == TrackbarState::Hold::PageDown) {
                // Setting the same timer id again replaces the first, longer pause with the repeat
                // interval.
                SetTimer(hwnd, kRepeatTimer, kRepeat, nullptr);
                PageStep(hwnd, *s);
            } else {
                KillTimer(hwnd, kRepeatTimer);
            }
            return 0;
        case WM_KEYDOWN: return Key(hwnd, *s, wParam);
        case WM_KEYUP:
            if (s->keyDown) {
                s->keyDown = false;
                Report(hwnd, TB_ENDTRACK);
            }
            return 0;
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
        case WM_ENABLE: InvalidateRect(hwnd, nullptr, TRUE); return 0;
        case WM_SIZE:
        // The buddies are moved along with the control, and the message still goes on to the
        // default procedure.
        case WM_MOVE: PlaceBuddies(hwnd, *s); break;
        case WM_ERASEBKGND: return 1;
        case WM_PAINT: Paint(hwnd, *s); return 0;
        default: break;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

}  // namespace plat::user
