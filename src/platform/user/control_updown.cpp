// The up-down control: a position in a range (which may run backwards), a buddy window that
// shows the position as text (UDS_SETBUDDYINT) and is read back from it, alignment against
// the buddy, accelerations for held arrows on the controlled clock, and the notifications of
// each step: UDN_DELTAPOS first (a non-zero answer refuses the step), then WM_VSCROLL (or
// WM_HSCROLL with UDS_HORZ) SB_THUMBPOSITION with the new position; SB_ENDSCROLL at release.
#include "bars_common.h"

#include <algorithm>
#include <string>
#include <vector>

namespace plat::user {
namespace {

using namespace bars;

// A held arrow repeats more slowly than a scroll bar's (kFirstRepeat, then every kArrowRepeat).
constexpr UINT kArrowRepeat = 100;

// Per-window state, fetched with StateOf. min and max keep the order they were set in, so code
// that needs bounds goes through Low and High.
struct UpDownState {
    int min = 100;  // the documented default range runs from 100 down to 0
    int max = 0;
    int pos = 0;
    int base = 10;
    HWND buddy = nullptr;
    // Pairs of seconds held and increment, searched by Increment. UDM_SETACCEL refuses an empty
    // list, so there is always at least one entry.
    std::vector<UDACCEL> accels{{0, 1}, {2, 5}, {5, 20}};
    int held = 0;  // +1 the up arrow, -1 the down arrow, 0 none
    ULONGLONG heldSince = 0;
    // Set by an arrow key going down and cleared when it comes up, so a run of key repeats ends in
    // a single SB_ENDSCROLL.
    bool keyStep = false;
};

LRESULT CALLBACK BuddyProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);

bool Horizontal(HWND hwnd) { return (StyleOf(hwnd) & UDS_HORZ) != 0; }

// Builds the text from the last digit to the first, inserting each at the front. Hexadecimal
// ignores the sign and shows the 32-bit pattern with at least four digits: 26 becomes 0x001A and
// -1 becomes 0xFFFFFFFF.
std::u16string Format(HWND hwnd, const UpDownState& s, int value) {
    std::u16string out;
    if (s.base == 16) {
        static const char16_t digits[] = u"0123456789ABCDEF";
        auto v = static_cast<unsigned>(value) & 0xFFFFFFFFu;
        std::u16string hex;
        do {
            hex.insert(hex.begin(), digits[v & 0xF]);
            v >>= 4;
        } while (v);
        while (hex.size() < 4) hex.insert(hex.begin(), u'0');
        return u"0x" + hex;
    }
    const bool negative = value < 0;
    // Widened before the negation, since the magnitude of the smallest int does not fit in an int.
    unsigned long long v = negative ? -static_cast<long long>(value) : value;
    int count = 0;
    const bool group = !(StyleOf(hwnd) & UDS_NOTHOUSANDS);
    do {
        // count is the number of digits already written, so a comma goes in just before the fourth
        // and seventh digits from the right: 1234567 gives 1,234,567, while 123 gets none.
        if (group && count && count % 3 == 0) out.insert(out.begin(), u',');
        out.insert(out.begin(), static_cast<char16_t>(u'0' + v % 10));
        v /= 10;
        ++count;
    } while (v);
    if (negative) out.insert(out.begin(), u'-');
    return out;
}

// The buddy's text as a number in the control's base (thousands separators allowed).
bool Parse(const std::u16string& text, int base, int& out) {
    size_t i = 0;
    size_t end = text.size();
    while (i < end && text[i] == u' ') ++i;
    while (end > i && text[end - 1] == u' ') --end;
    bool negative = false;
    if (i < end && text[i] == u'-') {
        negative = true;
        ++i;
    }
    if (base == 16 && end - i > 2 && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) i += 2;
    if (i >= end) return false;
    long long v = 0;
    for (; i < end; ++i) {
        const char16_t c = text[i];
        int d = -1;
        if (c >= u'0' && c <= u'9') d = c - u'0';
        else if (base == 16 && c >= u'a' && c <= u'f') d = c - u'a' + 10;
        else if (base == 16 && c >= u'A' && c <= u'F') d = c - u'A' + 10;
        else if (c == u',' && base == 10) continue;
        if (d < 0) return false;
        v = v * base + d;
        // Testing after each digit keeps v far below the limit of long long, however long the text
        // is.
        if (v > 0x7FFFFFFFLL) return false;
    }
    out = static_cast<int>(negative ? -v : v);
    return true;
}

int Low(const UpDownState& s) { return std::min(s.min, s.max); }
int High(const UpDownState& s) { return std::max(s.min, s.max); }

void ShowInBuddy(HWND hwnd, const UpDownState& s) {
    if (!(StyleOf(hwnd) & UDS_SETBUDDYINT) || !s.buddy || !IsWindow(s.buddy)) return;
    const std::u16string text = Format(hwnd, s, s.pos);
    SetWindowTextW(s.buddy, reinterpret_cast<LPCWSTR>(text.c_str()));
}

// Reads the position back from the buddy's text; false when the text is not a number.
bool ReadBuddy(HWND hwnd, UpDownState& s) {
    // With no text to read, the stored position stands and counts as valid.
    if (!(StyleOf(hwnd) & UDS_SETBUDDYINT) || !s.buddy || !IsWindow(s.buddy)) return true;
    const int length = GetWindowTextLengthW(s.buddy);
    std::u16string text(static_cast<size_t>(length) + 1, u'\0');
    GetWindowTextW(s.buddy, reinterpret_cast<LPWSTR>(text.data()), length + 1);
    text.resize(static_cast<size_t>(length));
    int value = 0;
    // Text outside the range is refused rather than clamped, and s.pos keeps its last good value.
    if (!Parse(text, s.base, value) || value < Low(s) || value > High(s)) return false;
    s.pos = value;
    return true;
}

// Places the control against its buddy (UDS_ALIGNRIGHT / UDS_ALIGNLEFT), narrowing the buddy.
void Align(HWND hwnd, UpDownState& s) {
    const DWORD style = StyleOf(hwnd);
    if (!(style & (UDS_ALIGNRIGHT | UDS_ALIGNLEFT)) || !s.buddy || !IsWindow(s.buddy)) return;
    RECT b{};
    GetWindowRect(s.buddy, &b);
    RECT me{};
    GetWindowRect(hwnd, &me);
    HWND parent = GetParent(s.buddy);
    POINT topLeft{b.left, b.top};
    // GetWindowRect gives screen coordinates, but SetWindowPos places a child in its parent's
    // client coordinates. The same point serves both windows, so they are expected to share a
    // parent.
    if (parent) ScreenToClient(parent, &topLeft);
    const int width = me.right - me.left;
    // The control's width is carved out of the buddy: a 100-wide buddy and a 16-wide control leave
    // a buddy of 84. A buddy narrower than the control ends at width 0.
    const int buddyWidth = std::max(0, static_cast<int>(b.right - b.left) - width);
    const int height = b.bottom - b.top;
    if (style & UDS_ALIGNRIGHT) {
        SetWindowPos(s.buddy, nullptr, topLeft.x, topLeft.y, buddyWidth, height, SWP_NOZORDER | SWP_NOACTIVATE);
        SetWindowPos(hwnd, nullptr, topLeft.x + buddyWidth, topLeft.y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    } else {
        SetWindowPos(hwnd, nullptr, topLeft.x, topLeft.y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
        SetWindowPos(s.buddy, nullptr, topLeft.x + width, topLeft.y, buddyWidth, height, SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

// Swaps the buddy and returns the old handle. The old one is unhooked first; the new one is
// resized before the position is written to it. A null or dead handle just detaches.
HWND SetBuddy(HWND hwnd, UpDownState& s, HWND buddy) {
    HWND previous = s.buddy;
    // The control's own handle is the subclass id, so controls sharing a buddy stay apart. Removal
    // must pass the same procedure and id, and simply fails if none was installed.
    if (previous && IsWindow(previous)) RemoveWindowSubclass(previous, BuddyProc, reinterpret_cast<UINT_PTR>(hwnd));
    s.buddy = buddy && IsWindow(buddy) ? buddy : nullptr;
    if (s.buddy) {
        if (StyleOf(hwnd) & UDS_ARROWKEYS)
            SetWindowSubclass(s.buddy, BuddyProc, reinterpret_cast<UINT_PTR>(hwnd), reinterpret_cast<DWORD_PTR>(hwnd));
        Align(hwnd, s);
        ShowInBuddy(hwnd, s);
    }
    return previous;
}

// The last entry whose time has passed wins, so the list must be in rising order of seconds. With
// the default list, 3000 ms gives 5, because the 5-second entry is not due yet; 0 ms gives 1.
UINT Increment(const UpDownState& s, ULONGLONG heldMs) {
    UINT inc = 1;
    for (const UDACCEL& a : s.accels)
        if (static_cast<ULONGLONG>(a.nSec) * 1000 <= heldMs) inc = a.nInc;
    return inc;
}

// One step of an arrow (+1 up, -1 down): the buddy read back, UDN_DELTAPOS, then the move.
void Step(HWND hwnd, int arrow, ULONGLONG heldMs) {
    UpDownState* s = StateOf<UpDownState>(hwnd);
    if (!s) return;
    // The result is ignored: unreadable text means the step starts from the last good position.
    ReadBuddy(hwnd, *s);
    // The up arrow moves towards max, whichever end that is. In the default range from 100 down to
    // 0 it lowers the position, so 50 goes to 49.
    const int towardsMax = s->max >= s->min ? 1 : -1;
    NMUPDOWN nm{};
    nm.iPos = s->pos;
    nm.iDelta = arrow * towardsMax * static_cast<int>(Increment(*s, heldMs));
    // The handler may also rewrite iDelta, and the value it leaves is what gets applied.
    if (Notify(hwnd, UDN_DELTAPOS, &nm.hdr) != 0) return;
    // The notification runs the parent's code, which may have destroyed the control or changed its
    // position, so the state is fetched anew and s->pos, not nm.iPos, is the base.
    s = StateOf<UpDownState>(hwnd);
    if (!s) return;
    long long next = static_cast<long long>(s->pos) + nm.iDelta;
    if (next < Low(*s) || next > High(*s)) {
        // Wrapping lands on the opposite end and drops the excess: in 0 to 10, a step of 5 from 8
        // gives 0, not 2.
        if (StyleOf(hwnd) & UDS_WRAP) next = next < Low(*s) ? High(*s) : Low(*s);
        else next = std::clamp<long long>(next, Low(*s), High(*s));
    }
    // At the end of the range the parent has seen UDN_DELTAPOS but gets no scroll message.
    if (next == s->pos) return;
    s->pos = static_cast<int>(next);
    ShowInBuddy(hwnd, *s);
    ScrollNotify(hwnd, !Horizontal(hwnd), SB_THUMBPOSITION, static_cast<WORD>(s->pos));
}

void EndScroll(HWND hwnd) { ScrollNotify(hwnd, !Horizontal(hwnd), SB_ENDSCROLL, 0); }

// Which arrow a point is on: the upper (or, with UDS_HORZ, right) half is the up arrow.
int ArrowAt(HWND hwnd, POINT pt) {
    RECT r{};
    GetClientRect(hwnd, &r);
    if (!PtInRect(&r, pt)) return 0;
    if (Horizontal(hwnd)) return pt.x >= r.right / 2 ? 1 : -1;
    return pt.y < r.bottom / 2 ? 1 : -1;
}

// Installed on the buddy by SetBuddy under UDS_ARROWKEYS, with the control's handle as ref. The up
// and down keys become steps of the control and are hidden from the buddy; if the control is gone
// or disabled, they go through to the buddy.
LRESULT CALLBACK BuddyProc(HWND buddy, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR ref) {
    HWND updown = reinterpret_cast<HWND>(ref);
    if ((msg == WM_KEYDOWN || msg == WM_KEYUP) && (wParam == VK_UP || wParam == VK_DOWN) && IsWindow(updown) &&
        IsWindowEnabled(updown)) {
        if (msg == WM_KEYDOWN) {
            if (UpDownState* s = StateOf<UpDownState>(updown)) s->keyStep = true;
            Step(updown, wParam == VK_UP ? 1 : -1, 0);
        } else if (UpDownState* s = StateOf<UpDownState>(updown); s && s->keyStep) {
            s->keyStep = false;
            EndScroll(updown);
        }
        return 0;
    }
    // Claims the arrows from the dialog manager, which would otherwise use them to move the focus,
    // and keeps the buddy's own codes.
    if (msg == WM_GETDLGCODE) return DefSubclassProc(buddy, msg, wParam, lParam) | DLGC_WANTARROWS;
    return DefSubclassProc(buddy, msg, wParam, lParam);
}

void Paint(HWND hwnd, UpDownState& s) {
    PAINTSTRUCT ps{};
    HDC dc = BeginPaint(hwnd, &ps);
    if (!dc) return;
    RECT r{};
    GetClientRect(hwnd, &r);
    const bool horizontal = Horizontal(hwnd);
    RECT up = r;
    RECT down = r;
    if (horizontal) {
        up.left = down.right = r.right / 2;
    } else {
        up.bottom = down.top = r.bottom / 2;
    }
    const bool enabled = IsWindowEnabled(hwnd) != FALSE;
    for (int arrow : {1, -1}) {
        const RECT& part = arrow > 0 ? up : down;
        FillSys(dc, part, COLOR_BTNFACE);
        Edge(dc, part, s.held != arrow);
        const int dir = horizontal ? (arrow > 0 ? 3 : 2) : (arrow > 0 ? 0 : 1);
        Arrow(dc, part, dir, enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
    }
    EndPaint(hwnd, &ps);
}

// Backs both set messages: it clamps, redisplays and returns the position before the change,
// without sending UDN_DELTAPOS or a scroll message.
LRESULT SetPosition(HWND hwnd, UpDownState& s, long long value) {
    const int previous = s.pos;
    s.pos = static_cast<int>(std::clamp<long long>(value, Low(s), High(s)));
    ShowInBuddy(hwnd, s);
    InvalidateRect(hwnd, nullptr, FALSE);
    return previous;
}

}  // namespace

LRESULT CALLBACK UpDownProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NCDESTROY) {
        // The subclass holds this window's handle, so it comes off the buddy before Lifetime is
        // given the message.
        if (UpDownState* s = StateOf<UpDownState>(hwnd); s && s->buddy && IsWindow(s->buddy))
            RemoveWindowSubclass(s->buddy, BuddyProc, reinterpret_cast<UINT_PTR>(hwnd));
    }
    if (Lifetime<UpDownState>(hwnd, msg)) return DefWindowProcW(hwnd, msg, wParam, lParam);
    LRESULT result = 0;
    if (FontMessage(hwnd, msg, wParam, lParam, result)) return result;
    UpDownState* s = StateOf<UpDownState>(hwnd);
    if (!s) return DefWindowProcW(hwnd, msg, wParam, lParam);
    switch (msg) {
        case WM_CREATE:
            // UDS_AUTOBUDDY: the sibling just before the control in the Z order.
            if (StyleOf(hwnd) & UDS_AUTOBUDDY) SetBuddy(hwnd, *s, GetWindow(hwnd, GW_HWNDPREV));
            return 0;
        case UDM_SETRANGE:
            // Each end is a signed 16-bit half, max in the low word and min in the high one; the
            // cast through SHORT keeps negatives, so 0xFFFF reads as -1.
            s->max = static_cast<SHORT>(LOWORD(lParam));
            s->min = static_cast<SHORT>(HIWORD(lParam));
            return 0;
        case UDM_GETRANGE: return MAKELRESULT(static_cast<WORD>(s->max), static_cast<WORD>(s->min));
        case UDM_SETRANGE32:
            s->min = static_cast<int>(wParam);
            s->max = static_cast<int>(lParam);
            return 0;
        case UDM_GETRANGE32:
            if (wParam) *reinterpret_cast<int*>(wParam) = s->min;
            if (lParam) *reinterpret_cast<int*>(lParam) = s->max;
            return 0;
        case UDM_SETPOS: return static_cast<WORD>(SetPosition(hwnd, *s, static_cast<SHORT>(LOWORD(lParam))));
        case UDM_SETPOS32: return SetPosition(hwnd, *s, static_cast<int>(lParam));
        case UDM_GETPOS: {
            const bool ok = ReadBuddy(hwnd, *s);
            return MAKELRESULT(static_cast<WORD>(s->pos), ok ? 0 : 1);
        }
        case UDM_GETPOS32: {
            const bool ok = ReadBuddy(hwnd, *s);
            if (lParam) *reinterpret_cast<BOOL*>(lParam) = ok ? FALSE : TRUE;
            return s->pos;
        }
        case UDM_SETBUDDY: return reinterpret_cast<LRESULT>(SetBuddy(hwnd, *s, reinterpret_cast<HWND>(wParam)));
        case UDM_GETBUDDY: return reinterpret_cast<LRESULT>(s->buddy);
        case UDM_SETACCEL: {
            const auto* accels = reinterpret_cast<const UDACCEL*>(lParam);
            if (!accels || wParam == 0) return FALSE;
            s->accels.assign(accels, accels + wParam);
            return TRUE;
        }
        case UDM_GETACCEL: {
            auto* out = reinterpret_cast<UDACCEL*>(lParam);
            // Copies no more than the caller has room for, yet returns the full count, so a call
            // with wParam 0 tells the size needed.
            const size_t n = std::min<size_t>(wParam, s->accels.size());
            if (out) std::copy_n(s->accels.begin(), n, out);
            return static_cast<LRESULT>(s->accels.size());
        }
        case UDM_SETBASE: {
            if (wParam != 10 && wParam != 16) return 0;
            const int previous = s->base;
            s->base = static_cast<int>(wParam);
            ShowInBuddy(hwnd, *s);
            return previous;
        }
        case UDM_GETBASE: return s->base;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK: {
            const int arrow = ArrowAt(hwnd, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            if (!arrow || !IsWindowEnabled(hwnd)) return 0;
            SetCapture(hwnd);
            s->held = arrow;
            s->heldSince = GetTickCount64();
            InvalidateRect(hwnd, nullptr, FALSE);
            Step(hwnd, arrow, 0);
            SetTimer(hwnd, kRepeatTimer, kFirstRepeat, nullptr);
            return 0;
        }
        case WM_LBUTTONUP:
        case WM_CAPTURECHANGED: {
            if (!s->held) return 0;
            // Cleared first, because ReleaseCapture sends WM_CAPTURECHANGED back into this case;
            // the nested call then finds 0 and leaves, and SB_ENDSCROLL goes out once.
            s->held = 0;
            KillTimer(hwnd, kRepeatTimer);
            if (msg == WM_LBUTTONUP && GetCapture() == hwnd) ReleaseCapture();
            InvalidateRect(hwnd, nullptr, FALSE);
            EndScroll(hwnd);
            return 0;
        }
        case WM_TIMER:
            if (wParam != kRepeatTimer) break;
            // A handler run by the first Step can end the press before WM_LBUTTONDOWN starts the
            // timer; the timer then stops itself here.
            if (!s->held) {
                KillTimer(hwnd, kRepeatTimer);
                return 0;
            }
            // Replaces the first delay under the same timer id. It comes before Step so that a
            // release during the notification still kills the timer.
            SetTimer(hwnd, kRepeatTimer, kArrowRepeat, nullptr);
            {
                // Repeats only while the mouse stays on the held arrow.
                POINT pt{};
                GetCursorPos(&pt);
                ScreenToClient(hwnd, &pt);
                // The time runs from the press even while the mouse is off the arrow, so on its
                // return the repeat resumes at the increment reached by then.
                if (ArrowAt(hwnd, pt) == s->held) Step(hwnd, s->held, GetTickCount64() - s->heldSince);
            }
            return 0;
        case WM_KEYDOWN:
            if (wParam == VK_UP || wParam == VK_DOWN) {
                s->keyStep = true;
                Step(hwnd, wParam == VK_UP ? 1 : -1, 0);
            }
            return 0;
        case WM_KEYUP:
            if (s->keyStep) {
                s->keyStep = false;
                EndScroll(hwnd);
            }
            return 0;
        case WM_GETDLGCODE: return DLGC_WANTARROWS;
        case WM_ENABLE: InvalidateRect(hwnd, nullptr, FALSE); return 0;
        // Paint fills both halves, which cover the whole client area, so there is nothing left to
        // erase.
        case WM_ERASEBKGND: return 1;
        case WM_PAINT: Paint(hwnd, *s); return 0;
        default: break;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

}  // namespace plat::user
