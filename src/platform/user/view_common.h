// Shared helpers of the tree-view, list-view and header controls: their state object kept
// behind the window's first extra slot, WM_NOTIFY to the parent, the control's font and
// line metrics, and plain drawing of texts and check boxes.
#pragma once

#include "user_internal.h"

#include <platform/gdi.h>

#include <algorithm>
#include <string>
#include <string_view>

namespace plat::user::views {

// The state object of a control lives from WM_NCCREATE to WM_NCDESTROY; its pointer sits at
// extra offset 0. Null once the window is gone, so a caller re-reads it after any message it
// sends out (the parent may destroy the control meanwhile).
template <typename T>
T* StateOf(HWND hwnd) {
    return reinterpret_cast<T*>(GetWindowLongPtrW(hwnd, 0));
}
template <typename T>
void AttachState(HWND hwnd) {
    SetWindowLongPtrW(hwnd, 0, reinterpret_cast<LONG_PTR>(new T()));
}
template <typename T>
void DetachState(HWND hwnd) {
    delete StateOf<T>(hwnd);
    SetWindowLongPtrW(hwnd, 0, 0);
}

inline DWORD Style(HWND hwnd) { return static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE)); }

// The side of the check boxes the views draw for their items' state images 1 and 2.
constexpr int kCheckSize = 13;

// Fills the header's sender fields and sends WM_NOTIFY to the parent; answers its result
// (0 without a parent).
inline LRESULT Notify(HWND hwnd, UINT code, NMHDR* hdr) {
    hdr->hwndFrom = hwnd;
    hdr->idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(hwnd));
    hdr->code = code;
    HWND parent = GetParent(hwnd);
    if (!parent) return 0;
    return SendMessageW(parent, WM_NOTIFY, hdr->idFrom, reinterpret_cast<LPARAM>(hdr));
}
inline LRESULT NotifyPlain(HWND hwnd, UINT code) {
    NMHDR hdr{};
    return Notify(hwnd, code, &hdr);
}

// Focus arriving or leaving: the control repaints (its selection colours change) and tells
// its parent with NM_SETFOCUS or NM_KILLFOCUS. Answers false for other messages.
inline bool FocusMessage(HWND hwnd, UINT msg, bool& focused) {
    if (msg != WM_SETFOCUS && msg != WM_KILLFOCUS) return false;
    focused = msg == WM_SETFOCUS;
    InvalidateRect(hwnd, nullptr, TRUE);
    NotifyPlain(hwnd, focused ? NM_SETFOCUS : NM_KILLFOCUS);
    return true;
}

// The font the control draws with: the one set by WM_SETFONT, else the system font.
inline HFONT FontOr(HFONT font) { return font ? font : static_cast<HFONT>(GetStockObject(SYSTEM_FONT)); }

// The height of a line of text in a font (its cell height).
inline int TextHeight(HFONT font) {
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, FontOr(font));
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return tm.tmHeight > 0 ? static_cast<int>(tm.tmHeight) : 16;
}

// The width of a text in a font.
inline int TextWidth(HFONT font, std::u16string_view text) {
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, FontOr(font));
    SIZE size{};
    GetTextExtentPoint32W(dc, text.data(), static_cast<int>(text.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return static_cast<int>(size.cx);
}

inline void Fill(HDC dc, const RECT& r, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

// A single line of text inside a rectangle, clipped, with an ellipsis where it is too long.
inline void DrawLabel(HDC dc, std::u16string_view text, RECT r, COLORREF colour, UINT align = DT_LEFT) {
    SetTextColor(dc, colour);
    SetBkMode(dc, TRANSPARENT);
    DrawTextW(dc, text.data(), static_cast<int>(text.size()), &r,
              align | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
}

// A check box square of `size` pixels at (x, y), ticked when `checked`.
inline void DrawCheckBox(HDC dc, int x, int y, int size, bool checked) {
    const RECT box{x, y, x + size, y + size};
    Fill(dc, box, GetSysColor(COLOR_WINDOW));
    HBRUSH frame = CreateSolidBrush(GetSysColor(COLOR_WINDOWTEXT));
    FrameRect(dc, &box, frame);
    DeleteObject(frame);
    if (!checked) return;
    HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_WINDOWTEXT));
    HGDIOBJ old = SelectObject(dc, pen);
    for (int d = 0; d < 2; ++d) {
        MoveToEx(dc, x + 2, y + size / 2 + d - 1, nullptr);
        LineTo(dc, x + size / 2 - 1, y + size - 3 + d);
        LineTo(dc, x + size - 2, y + 2 + d);
    }
    SelectObject(dc, old);
    DeleteObject(pen);
}

// A WM_PAINT cycle: BeginPaint now; Prepare fills the client area and selects the control's
// font; the font is put back and EndPaint called when the scope ends.
class PaintScope {
public:
    explicit PaintScope(HWND hwnd) : hwnd_(hwnd), dc_(BeginPaint(hwnd, &ps_)) {}
    ~PaintScope() {
        if (oldFont_) SelectObject(dc_, oldFont_);
        EndPaint(hwnd_, &ps_);
    }
    PaintScope(const PaintScope&) = delete;
    PaintScope& operator=(const PaintScope&) = delete;
    RECT Prepare(HFONT font, COLORREF background) {
        RECT client{};
        GetClientRect(hwnd_, &client);
        Fill(dc_, client, background);
        oldFont_ = SelectObject(dc_, FontOr(font));
        return client;
    }
    HDC dc() const { return dc_; }

private:
    HWND hwnd_;
    PAINTSTRUCT ps_{};
    HDC dc_;
    HGDIOBJ oldFont_ = nullptr;
};

// The first row a vertical scroll request leaves at the top (rows of the view, `page` of them
// in view): lines, pages, the ends, a thumb position, or wheel notches of three lines.
inline int ScrolledTop(UINT msg, WPARAM wParam, int top, int page, int rows) {
    int next = top;
    if (msg == WM_MOUSEWHEEL) {
        const int delta = static_cast<SHORT>(HIWORD(wParam));
        next = top - (delta / 120) * 3;
    } else {
        switch (LOWORD(wParam)) {
            case SB_LINEUP: next = top - 1; break;
            case SB_LINEDOWN: next = top + 1; break;
            case SB_PAGEUP: next = top - std::max(1, page); break;
            case SB_PAGEDOWN: next = top + std::max(1, page); break;
            case SB_TOP: next = 0; break;
            case SB_BOTTOM: next = rows; break;
            case SB_THUMBPOSITION:
            case SB_THUMBTRACK: next = HIWORD(wParam); break;
            default: break;
        }
    }
    return std::clamp(next, 0, std::max(0, rows - std::max(1, page)));
}

// The modifier keys of the moment, as a key-notification's flags word and as booleans.
inline bool CtrlDown() { return (GetKeyState(VK_CONTROL) & 0x8000) != 0; }
inline bool ShiftDown() { return (GetKeyState(VK_SHIFT) & 0x8000) != 0; }

}  // namespace plat::user::views
