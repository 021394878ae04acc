// What the scroll bar, trackbar, up-down, tab and tooltip controls share: their state record
// kept behind a pointer in the window's extra bytes, the font slot, notifications to the
// parent, the colours the parent chooses, and plain 3-D drawing with the system colours.
#pragma once

#include "user_internal.h"

#include <platform/gdi.h>

#include <algorithm>
#include <functional>
#include <string>

namespace plat::user::bars {

// Extra-byte slots: the state record at 0, the font at 8 (as the other standard controls).
constexpr int kStateSlot = 0;
constexpr int kFontSlot = 8;
// A held scroll-bar arrow or trackbar channel repeats: the first repeat after kFirstRepeat,
// then every kRepeat, on the repeat timer.
constexpr UINT kFirstRepeat = 250;
constexpr UINT kRepeat = 50;
constexpr UINT_PTR kRepeatTimer = 1;

// The control's state record, or null before WM_NCCREATE and after WM_NCDESTROY.
template <typename S>
S* StateOf(HWND hwnd) {
    return reinterpret_cast<S*>(GetWindowLongPtrW(hwnd, kStateSlot));
}

// Makes the record on WM_NCCREATE and frees it on WM_NCDESTROY; true when the message was one
// of them (its answer is then DefWindowProcW's).
template <typename S>
bool Lifetime(HWND hwnd, UINT msg) {
    if (msg == WM_NCCREATE) {
        if (!StateOf<S>(hwnd)) SetWindowLongPtrW(hwnd, kStateSlot, reinterpret_cast<LONG_PTR>(new S()));
        return true;
    }
    if (msg == WM_NCDESTROY) {
        delete StateOf<S>(hwnd);
        SetWindowLongPtrW(hwnd, kStateSlot, 0);
        return true;
    }
    return false;
}

inline DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE)); }

// The font the control draws with: the one set by WM_SETFONT, else the GUI font.
inline HFONT FontOf(HWND hwnd) {
    const auto f = reinterpret_cast<HFONT>(GetWindowLongPtrW(hwnd, kFontSlot));
    return f ? f : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

// WM_SETFONT and WM_GETFONT; true when handled.
inline bool FontMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (msg == WM_SETFONT) {
        SetWindowLongPtrW(hwnd, kFontSlot, static_cast<LONG_PTR>(wParam));
        if (LOWORD(lParam)) InvalidateRect(hwnd, nullptr, TRUE);
        result = 0;
        return true;
    }
    if (msg == WM_GETFONT) {
        result = GetWindowLongPtrW(hwnd, kFontSlot);
        return true;
    }
    return false;
}

// Sends WM_NOTIFY with the header filled in to `to` (the parent when null); answers its reply.
inline LRESULT Notify(HWND from, UINT code, NMHDR* hdr, HWND to = nullptr) {
    NMHDR plain{};
    if (!hdr) hdr = &plain;
    hdr->hwndFrom = from;
    hdr->idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(from));
    hdr->code = code;
    if (!to) to = GetParent(from);
    if (!to) return 0;
    return SendMessageW(to, WM_NOTIFY, hdr->idFrom, reinterpret_cast<LPARAM>(hdr));
}

// WM_HSCROLL or WM_VSCROLL to the parent, as scroll bars and their kin send it.
inline void ScrollNotify(HWND from, bool vertical, WORD code, WORD pos) {
    HWND parent = GetParent(from);
    if (parent)
        SendMessageW(parent, vertical ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, pos), reinterpret_cast<LPARAM>(from));
}

// The brush the parent chooses through WM_CTLCOLOR* (the system's when it leaves it).
inline HBRUSH ParentBrush(HWND hwnd, HDC dc, UINT ctlColorMessage) {
    HWND parent = GetParent(hwnd);
    LRESULT brush = 0;
    if (parent) brush = SendMessageW(parent, ctlColorMessage, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(hwnd));
    return brush ? reinterpret_cast<HBRUSH>(brush) : DefaultControlColor(ctlColorMessage, dc);
}

inline void FillSys(HDC dc, const RECT& r, int color) { FillRect(dc, &r, GetSysColorBrush(color)); }

inline void Line(HDC dc, int x0, int y0, int x1, int y1, int color) {
    HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(color));
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, x0, y0, nullptr);
    LineTo(dc, x1, y1);
    SelectObject(dc, old);
    DeleteObject(pen);
}

// A raised (or sunken) 3-D edge inside the rectangle: light top and left, dark bottom and right.
inline void Edge(HDC dc, const RECT& r, bool raised) {
    if (r.right - r.left < 2 || r.bottom - r.top < 2) return;
    const int light = raised ? COLOR_BTNHIGHLIGHT : COLOR_3DDKSHADOW;
    const int dark = raised ? COLOR_3DDKSHADOW : COLOR_BTNHIGHLIGHT;
    Line(dc, r.left, r.bottom - 1, r.left, r.top, light);
    Line(dc, r.left, r.top, r.right - 1, r.top, light);
    Line(dc, r.right - 1, r.top, r.right - 1, r.bottom - 1, dark);
    Line(dc, r.right - 1, r.bottom - 1, r.left - 1, r.bottom - 1, dark);
}

// A filled triangle pointing in a direction (0 up, 1 down, 2 left, 3 right) centred in r.
inline void Arrow(HDC dc, const RECT& r, int direction, int color) {
    const int cx = (r.left + r.right) / 2;
    const int cy = (r.top + r.bottom) / 2;
    const int s = std::max(2, std::min(r.right - r.left, r.bottom - r.top) / 4);
    POINT p[3];
    switch (direction) {
        case 0: p[0] = {cx - s, cy + s / 2}; p[1] = {cx + s, cy + s / 2}; p[2] = {cx, cy - s / 2}; break;
        case 1: p[0] = {cx - s, cy - s / 2}; p[1] = {cx + s, cy - s / 2}; p[2] = {cx, cy + s / 2}; break;
        case 2: p[0] = {cx + s / 2, cy - s}; p[1] = {cx + s / 2, cy + s}; p[2] = {cx - s / 2, cy}; break;
        default: p[0] = {cx - s / 2, cy - s}; p[1] = {cx - s / 2, cy + s}; p[2] = {cx + s / 2, cy}; break;
    }
    HBRUSH brush = GetSysColorBrush(color);
    HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(color));
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    Polygon(dc, p, 3);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(pen);
}

// Measures text in a font (a memory DC, so measuring never touches a window's surface).
inline SIZE TextSize(HFONT font, std::u16string_view text) {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    SIZE s{0, 0};
    GetTextExtentPoint32W(dc, reinterpret_cast<LPCWSTR>(text.data()), static_cast<int>(text.size()), &s);
    if (text.empty()) {
        TEXTMETRICW tm{};
        GetTextMetricsW(dc, &tm);
        s.cy = tm.tmHeight;
    }
    SelectObject(dc, old);
    DeleteDC(dc);
    return s;
}

// Tooltips hear of every mouse move of the window system: a tip whose tool's window the
// mouse left hides (control_tooltip.cpp).
void TooltipsSawMouse(POINT screen);

inline int ClampInt(long long v, int lo, int hi) {
    if (v < lo) return lo;
    if (v > hi) return hi;
    return static_cast<int>(v);
}

// ---- Scroll bars: the ScrollBar control and a window's own bars (control_scrollbar.cpp) ----
// Each keeps a range, a page, a position (clamped into [min, max - max(page - 1, 0)]), the
// position its thumb is dragged to and which arrows are disabled.
constexpr int kMinThumb = 8;
struct ScrollData {
    int min = 0;
    int max = 0;
    UINT page = 0;
    int pos = 0;
    int trackPos = 0;
    UINT disabled = ESB_ENABLE_BOTH;  // ESB_DISABLE_* arrows
};
int ScrollMaxPos(const ScrollData& d);
void ScrollClamp(ScrollData& d);
bool ScrollCanMove(const ScrollData& d);

enum class ScrollPart { None, LineUp, PageUp, Thumb, PageDown, LineDown };
// A bar's layout along its length: two arrows as long as the bar is broad (at most half the
// length each), the thumb between them in proportion to the page (no thumb when the bar
// cannot move or the shaft is shorter than kMinThumb).
struct ScrollGeometry {
    bool vertical = false;
    int length = 0;
    int arrow = 0;
    int thumbStart = 0;
    int thumbLength = 0;  // 0: no thumb
};
ScrollGeometry MeasureScroll(int length, int breadth, bool vertical, const ScrollData& d, int pos);
// The part under a point given from the bar's own top-left corner.
ScrollPart HitScrollPart(const ScrollGeometry& g, POINT pt);
// SB_LINEUP, SB_LINEDOWN, SB_PAGEUP, SB_PAGEDOWN for the held part, else SB_ENDSCROLL.
WORD ScrollCodeOf(ScrollPart p);
bool ScrollArrowDisabled(const ScrollData& d, ScrollPart p);
// The position a thumb grabbed `grab` pixels from its start and dragged to pt stands for.
int ScrollTrackPos(const ScrollGeometry& g, const ScrollData& d, POINT pt, int grab);
// Paints a bar into r: the shaft, both arrows (the pressed one sunken, grey when they cannot
// act) and the thumb.
void PaintScrollParts(HDC dc, const RECT& r, const ScrollGeometry& g, const ScrollData& d, ScrollPart pressed,
                      bool enabled, HBRUSH shaft);
// Runs `use` on a window's own bar (SB_HORZ or SB_VERT) under the window system's lock; false
// when the window has no bar state (the bar then shows the default range 0 to 100).
bool UseWindowBar(HWND hwnd, int nBar, const std::function<void(ScrollData&)>& use);

}  // namespace plat::user::bars
