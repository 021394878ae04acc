// Where windows are: rectangles and their frames, moving and sizing with the position
// messages, coordinate mapping, hit testing by point, showing, hiding and enabling, and the
// rectangle arithmetic of the platform.
#include "user_internal.h"

#include "../plat_internal.h"

#include <algorithm>

namespace plat::user {
namespace {

// The size comes from the stored rect and the position from WindowOrigin, because a child's rect
// is kept relative to its parent. With rect {10, 20, 110, 70} and an origin of (210, 120) the
// result is {210, 120, 310, 170}.
void ScreenRect(const Window& w, RECT& r) {
    const POINT o = WindowOrigin(w);
    r = {o.x, o.y, o.x + (w.rect.right - w.rect.left), o.y + (w.rect.bottom - w.rect.top)};
}

bool ContainsScreenPoint(const Window& w, POINT pt) {
    RECT r;
    ScreenRect(w, r);
    return PtInRect(&r, pt) != FALSE;
}

// The deepest visible, enabled window at a screen point below `hwnd` (which contains it).
HWND DeepestAt(HWND hwnd, POINT pt) {
    // Runs under the caller's lock; WindowFromPoint takes it before descending, so the child lists
    // hold still during the walk.
    auto w = Find(hwnd, false);
    if (!w) return nullptr;
    // Children are stored front to back, so the first hit is the one on top. A hidden or disabled
    // child is passed over, and the point falls to a sibling behind it or to the parent.
    for (HWND c : w->children) {
        auto child = Find(c, false);
        if (!child || !(child->style & WS_VISIBLE) || (child->style & WS_DISABLED)) continue;
        if (ContainsScreenPoint(*child, pt)) return DeepestAt(c, pt);
    }
    return hwnd;
}

}  // namespace

// The frame the window's styles draw, as DefWindowProc answers WM_NCCALCSIZE.
void FrameInsets(DWORD style, DWORD exStyle, RECT& insets) {
    int border = 0;
    // One border width is chosen, the sizing frame winning over the dialog frame and that over the
    // thin border. The edge styles then add to it: WS_THICKFRAME with WS_EX_CLIENTEDGE gives 4 + 2
    // = 6 on each side.
    if (style & WS_THICKFRAME)
        border = GetSystemMetrics(SM_CXFRAME);
    else if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME))
        border = GetSystemMetrics(SM_CXDLGFRAME);
    else if (style & WS_BORDER)
        border = GetSystemMetrics(SM_CXBORDER);
    if (exStyle & WS_EX_CLIENTEDGE) border += GetSystemMetrics(SM_CXEDGE);
    if (exStyle & WS_EX_STATICEDGE) border += GetSystemMetrics(SM_CXBORDER);
    insets = {border, border, border, border};
    // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME, so both must be set; a plain bit test
    // would give a merely bordered window a title bar. A caption without a sizing frame yields 3
    // at the sides and 3 + 23 = 26 at the top.
    if ((style & WS_CAPTION) == WS_CAPTION) insets.top += GetSystemMetrics(SM_CYCAPTION);
    if (style & WS_VSCROLL) insets.right += GetSystemMetrics(SM_CXVSCROLL);
    if (style & WS_HSCROLL) insets.bottom += GetSystemMetrics(SM_CYHSCROLL);
}

}  // namespace plat::user

using namespace plat;
using namespace plat::user;

extern "C" {

BOOL WINAPI GetWindowRect(HWND hWnd, LPRECT lpRect) {
    const auto w = Find(hWnd);
    if (!w || lpRect == nullptr) return FALSE;
    Guard g(Lock());
    ScreenRect(*w, *lpRect);
    return TRUE;
}

// The client rect is stored relative to the window's top left corner, so its size alone is
// reported and left and top are 0 here.
BOOL WINAPI GetClientRect(HWND hWnd, LPRECT lpRect) {
    Guard g(Lock());
    const Window* w = FindLocked(hWnd);
    if (!w || lpRect == nullptr) return FALSE;
    *lpRect = {0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
    return TRUE;
}

// The null insert-after handle has no effect, because SWP_NOZORDER keeps the stacking order as it
// is.
BOOL WINAPI MoveWindow(HWND hWnd, int X, int Y, int nWidth, int nHeight, BOOL bRepaint) {
    return SetWindowPos(hWnd, nullptr, X, Y, nWidth, nHeight,
                        SWP_NOZORDER | SWP_NOACTIVATE | (bRepaint ? 0u : static_cast<UINT>(SWP_NOREDRAW)));
}

// Works in stages: fill a WINDOWPOS, let the window change it, have WM_NCCALCSIZE work out the
// client area, store the rectangles, restack and set visibility, then report and repaint. No guard
// of this function is held while a message is sent. A handler may destroy the window, so it is
// looked up again by handle before each later stage that writes to it.
BOOL WINAPI SetWindowPos(HWND hWnd, HWND hWndInsertAfter, int X, int Y, int cx, int cy, UINT uFlags) {
    WINDOWPOS pos{};
    RECT oldRect{};
    RECT oldClient{};
    {
        const auto w = Find(hWnd);
        if (!w) return FALSE;
        Guard g(Lock());
        oldRect = w->rect;
        oldClient = w->client;
        pos.hwnd = hWnd;
        pos.hwndInsertAfter = hWndInsertAfter;
        // Whatever the flags leave alone is filled from the current rect, since the new rect is
        // later built from all four values. Moving a 100 by 50 window to (30, 40) with SWP_NOSIZE
        // therefore gives {30, 40, 130, 90}. Negative sizes become 0.
        pos.x = (uFlags & SWP_NOMOVE) ? w->rect.left : X;
        pos.y = (uFlags & SWP_NOMOVE) ? w->rect.top : Y;
        pos.cx = (uFlags & SWP_NOSIZE) ? w->rect.right - w->rect.left : std::max(cx, 0);
        pos.cy = (uFlags & SWP_NOSIZE) ? w->rect.bottom - w->rect.top : std::max(cy, 0);
        pos.flags = uFlags;
        // Showing a visible window or hiding a hidden one is dropped from the flags, so the focus
        // and repaint steps below run for a real change of visibility.
        if ((uFlags & SWP_SHOWWINDOW) && (w->style & WS_VISIBLE)) pos.flags &= ~static_cast<UINT>(SWP_SHOWWINDOW);
        if ((uFlags & SWP_HIDEWINDOW) && !(w->style & WS_VISIBLE)) pos.flags &= ~static_cast<UINT>(SWP_HIDEWINDOW);
    }
    // The handler gets a pointer to pos and may rewrite it. From here on pos is what counts, not
    // the arguments.
    if (!(pos.flags & SWP_NOSENDCHANGING)) SendMessageW(hWnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
    const bool sized = !(pos.flags & SWP_NOSIZE) || (pos.flags & SWP_FRAMECHANGED);
    if (sized || !(pos.flags & SWP_NOMOVE)) {
        NCCALCSIZE_PARAMS calc{};
        // On entry the first rectangle is the proposed window rect, the second the old window rect
        // and the third the old client rect in the same coordinates. The handler replaces the
        // first with the new client rect.
        calc.rgrc[0] = {pos.x, pos.y, pos.x + pos.cx, pos.y + pos.cy};
        calc.rgrc[1] = oldRect;
        calc.rgrc[2] = {oldRect.left + oldClient.left, oldRect.top + oldClient.top, oldRect.left + oldClient.right,
                        oldRect.top + oldClient.bottom};
        calc.lppos = &pos;
        SendMessageW(hWnd, WM_NCCALCSIZE, TRUE, reinterpret_cast<LPARAM>(&calc));
        Guard g(Lock());
        auto w = Find(hWnd, false);
        if (!w) return FALSE;
        w->rect = {pos.x, pos.y, pos.x + pos.cx, pos.y + pos.cy};
        const RECT& c = calc.rgrc[0];
        // The answer is made relative to the window's corner, and max keeps the width and height
        // from going negative. For a window at (100, 50) sized 200 by 100 with insets 4, 27, 4, 4,
        // the handler returns {104, 77, 296, 146} and {4, 27, 196, 96} is stored.
        w->client = {c.left - pos.x, c.top - pos.y, std::max(c.left, c.right) - pos.x, std::max(c.top, c.bottom) - pos.y};
    }
    {
        Guard g(Lock());
        auto w = Find(hWnd, false);
        if (!w) return FALSE;
        if (!(pos.flags & SWP_NOZORDER)) {
            // A window is stacked among its parent's children, or among the top-level windows when
            // it has no parent.
            std::vector<HWND>* siblings = &TopLevelWindows();
            if (w->parent) {
                if (auto p = Find(w->parent, false)) siblings = &p->children;
            }
            // The handle is taken out first so that it appears once in the list after the insert.
            siblings->erase(std::remove(siblings->begin(), siblings->end(), hWnd), siblings->end());
            auto after = pos.hwndInsertAfter;
            // The front of the list is the top of the stack, the order in which the hit tests walk
            // it.
            if (after == HWND_TOP || after == HWND_TOPMOST || after == HWND_NOTOPMOST) {
                siblings->insert(siblings->begin(), hWnd);
            } else if (after == HWND_BOTTOM) {
                siblings->push_back(hWnd);
            } else {
                // The window goes directly behind the named sibling: with A, B, C, placing C after
                // A leaves A, B after the removal and then A, C, B. A handle that is not in the
                // list puts the window on top.
                auto it = std::find(siblings->begin(), siblings->end(), after);
                siblings->insert(it == siblings->end() ? siblings->begin() : it + 1, hWnd);
            }
        }
        if (pos.flags & SWP_SHOWWINDOW) w->style |= WS_VISIBLE;
        if (pos.flags & SWP_HIDEWINDOW) w->style &= ~static_cast<DWORD>(WS_VISIBLE);
        // What WM_WINDOWPOSCHANGED reports as unchanged.
        if (w->rect.left == oldRect.left && w->rect.top == oldRect.top) pos.flags |= SWP_NOMOVE;
        // With SWP_FRAMECHANGED the size is not marked as unchanged here, since the client area
        // may differ even though the outer size is the same.
        if (w->rect.right - w->rect.left == oldRect.right - oldRect.left &&
            w->rect.bottom - w->rect.top == oldRect.bottom - oldRect.top && !(pos.flags & SWP_FRAMECHANGED))
            pos.flags |= SWP_NOSIZE;
    }
    if (pos.flags & SWP_HIDEWINDOW) FocusLeaving(hWnd);
    SendMessageW(hWnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
    // A window that comes into view is painted whole; one that leaves it uncovers what its
    // parent has under it.
    if ((pos.flags & SWP_SHOWWINDOW) && !(pos.flags & SWP_NOREDRAW)) InvalidateRect(hWnd, nullptr, TRUE);
    if ((pos.flags & SWP_HIDEWINDOW) && !(pos.flags & SWP_NOREDRAW)) {
        if (HWND parent = GetParent(hWnd); parent && (GetWindowLongPtrW(hWnd, GWL_STYLE) & WS_CHILD)) {
            RECT r{};
            GetWindowRect(hWnd, &r);
            // The screen rect is treated as two points, its corners, and moved into the parent's
            // client coordinates, which InvalidateRect expects.
            MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
            InvalidateRect(parent, &r, TRUE);
        }
    }
    return TRUE;
}

// A null or desktop handle stands for the screen, with origin (0, 0). From a window whose client
// origin is (104, 77) to the screen, the point (10, 10) becomes (114, 87) and the result packs 104
// in the low word and 77 in the high word. With no points given, the offset is still returned.
int WINAPI MapWindowPoints(HWND hWndFrom, HWND hWndTo, LPPOINT lpPoints, UINT cPoints) {
    POINT from{0, 0};
    POINT to{0, 0};
    {
        Guard g(Lock());
        if (hWndFrom && hWndFrom != GetDesktopWindow()) {
            auto w = Find(hWndFrom);
            if (!w) return 0;
            from = ClientOrigin(*w);
        }
        if (hWndTo && hWndTo != GetDesktopWindow()) {
            auto w = Find(hWndTo);
            if (!w) return 0;
            to = ClientOrigin(*w);
        }
    }
    const LONG dx = from.x - to.x;
    const LONG dy = from.y - to.y;
    for (UINT i = 0; lpPoints && i < cPoints; ++i) {
        lpPoints[i].x += dx;
        lpPoints[i].y += dy;
    }
    // An offset of zero also returns 0, the same value as a bad handle. Clearing the last error
    // lets a caller who checks it recognise success.
    SetLastError(ERROR_SUCCESS);
    return MAKELONG(static_cast<WORD>(static_cast<SHORT>(dx)), static_cast<WORD>(static_cast<SHORT>(dy)));
}

BOOL WINAPI ClientToScreen(HWND hWnd, LPPOINT lpPoint) {
    const auto w = Find(hWnd);
    if (!w || lpPoint == nullptr) return FALSE;
    Guard g(Lock());
    const POINT o = ClientOrigin(*w);
    lpPoint->x += o.x;
    lpPoint->y += o.y;
    return TRUE;
}

BOOL WINAPI ScreenToClient(HWND hWnd, LPPOINT lpPoint) {
    const auto w = Find(hWnd);
    if (!w || lpPoint == nullptr) return FALSE;
    Guard g(Lock());
    const POINT o = ClientOrigin(*w);
    lpPoint->x -= o.x;
    lpPoint->y -= o.y;
    return TRUE;
}

// Grows a wanted client rect to the window rect by the same insets FrameInsets gives for the
// frame. Scroll bar styles are masked out, so the caller must add room for them. For WS_THICKFRAME
// with WS_CAPTION, {0, 0, 100, 100} becomes {-4, -27, 104, 104}, and a menu moves the top to -47.
BOOL WINAPI AdjustWindowRectEx(LPRECT lpRect, DWORD dwStyle, BOOL bMenu, DWORD dwExStyle) {
    if (lpRect == nullptr) return FALSE;
    RECT in;
    FrameInsets(dwStyle & ~static_cast<DWORD>(WS_VSCROLL | WS_HSCROLL), dwExStyle, in);
    lpRect->left -= in.left;
    lpRect->top -= in.top + (bMenu ? GetSystemMetrics(SM_CYMENU) : 0);
    lpRect->right += in.right;
    lpRect->bottom += in.bottom;
    return TRUE;
}

HWND WINAPI WindowFromPoint(POINT Point) {
    Guard g(Lock());
    for (HWND h : TopLevelWindows()) {
        auto w = Find(h, false);
        if (!w || !(w->style & WS_VISIBLE)) continue;
        // A disabled top-level window is returned itself without a search of its children, whereas
        // DeepestAt passes over disabled children.
        if (ContainsScreenPoint(*w, Point)) return (w->style & WS_DISABLED) ? h : DeepestAt(h, Point);
    }
    return nullptr;
}

// Tests direct children without descending further. The point is in the parent's client
// coordinates and is compared with the child rects as stored, with no mapping. A point outside the
// client area gives null, and one that hits no child gives the parent.
HWND WINAPI ChildWindowFromPointEx(HWND hwnd, POINT pt, UINT flags) {
    Guard g(Lock());
    auto w = Find(hwnd);
    if (!w) return nullptr;
    RECT client;
    // GetClientRect takes the lock again while it is held here, so the lock must allow the same
    // thread to enter twice.
    GetClientRect(hwnd, &client);
    if (!PtInRect(&client, pt)) return nullptr;
    for (HWND c : w->children) {
        auto child = Find(c, false);
        if (!child) continue;
        if ((flags & CWP_SKIPINVISIBLE) && !(child->style & WS_VISIBLE)) continue;
        if ((flags & CWP_SKIPDISABLED) && (child->style & WS_DISABLED)) continue;
        if ((flags & CWP_SKIPTRANSPARENT) && (child->exStyle & WS_EX_TRANSPARENT)) continue;
        if (PtInRect(&child->rect, pt)) return c;
    }
    return hwnd;
}

HWND WINAPI ChildWindowFromPoint(HWND hWndParent, POINT Point) {
    return ChildWindowFromPointEx(hWndParent, Point, CWP_ALL);
}

// Returns the earlier visibility, not success. WM_SHOWWINDOW is sent on a change only, and its
// handler may destroy the window, hence the IsWindow checks.
BOOL WINAPI ShowWindow(HWND hWnd, int nCmdShow) {
    bool wasVisible = false;
    bool topLevel = false;
    {
        const auto w = Find(hWnd);
        if (!w) return FALSE;
        Guard g(Lock());
        wasVisible = (w->style & WS_VISIBLE) != 0;
        topLevel = !(w->style & WS_CHILD);
    }
    const bool show = nCmdShow != SW_HIDE;
    if (show != wasVisible) {
        SendMessageW(hWnd, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
        if (!IsWindow(hWnd)) return wasVisible;
    }
    const bool activate = show && topLevel && nCmdShow != SW_SHOWNA && nCmdShow != SW_SHOWNOACTIVATE &&
                          nCmdShow != SW_SHOWMINNOACTIVE && nCmdShow != SW_MINIMIZE;
    UINT flags = SWP_NOMOVE | SWP_NOSIZE | (show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW);
    if (!activate) flags |= SWP_NOACTIVATE | SWP_NOZORDER;
    // A window that is already visible still passes through here when it is to be activated, which
    // raises it to the top. SetWindowPos then drops the show flag, so this causes no full repaint.
    if (show != wasVisible || activate) SetWindowPos(hWnd, HWND_TOP, 0, 0, 0, 0, flags);
    if (activate && IsWindow(hWnd)) ActivateWindow(hWnd, WA_ACTIVE);
    return wasVisible ? TRUE : FALSE;
}

BOOL WINAPI IsWindowVisible(HWND hWnd) {
    Guard g(Lock());
    // A window counts as visible when its own style and those of its ancestors have WS_VISIBLE. A
    // missing handle anywhere on the way up ends the loop with FALSE.
    for (const Window* w = FindLocked(hWnd, false); w; w = w->parent ? FindLocked(w->parent, false) : nullptr) {
        if (!(w->style & WS_VISIBLE)) return FALSE;
        if (!w->parent) return TRUE;
    }
    return FALSE;
}

BOOL WINAPI EnableWindow(HWND hWnd, BOOL bEnable) {
    bool wasDisabled = false;
    {
        const auto w = Find(hWnd);
        if (!w) return FALSE;
        Guard g(Lock());
        wasDisabled = (w->style & WS_DISABLED) != 0;
        if (bEnable)
            w->style &= ~static_cast<DWORD>(WS_DISABLED);
        else
            w->style |= WS_DISABLED;
    }
    // Nothing changed, so no messages are sent. The result is whether the window was disabled
    // before, in this case as in the others.
    if (wasDisabled == !bEnable) return wasDisabled ? TRUE : FALSE;
    if (!bEnable) {
        SendMessageW(hWnd, WM_CANCELMODE, 0, 0);
        // A disabled window cannot keep the keyboard focus.
        HWND focus = GetFocus();
        if (focus && IsSelfOrDescendant(hWnd, focus)) SetFocus(nullptr);
    }
    SendMessageW(hWnd, WM_ENABLE, bEnable ? TRUE : FALSE, 0);
    return wasDisabled ? TRUE : FALSE;
}

BOOL WINAPI IsWindowEnabled(HWND hWnd) {
    const auto w = Find(hWnd, false);
    if (!w) return FALSE;
    Guard g(Lock());
    return (w->style & WS_DISABLED) ? FALSE : TRUE;
}

// The product is formed in 64 bits, so two large factors do not overflow before the division. 7 *
// 1 / 2 is 3 remainder 1, and twice 1 reaches 2, so the result is 4; -7 gives -4. A zero
// denominator or a quotient outside int returns -1, which can also be a genuine result.
int WINAPI MulDiv(int nNumber, int nNumerator, int nDenominator) {
    if (nDenominator == 0) return -1;
    const long long product = static_cast<long long>(nNumber) * nNumerator;
    long long q = product / nDenominator;
    const long long r = product % nDenominator;
    // Halves round away from zero.
    if (2 * (r < 0 ? -r : r) >= (nDenominator < 0 ? -static_cast<long long>(nDenominator) : nDenominator))
        q += ((product < 0) != (nDenominator < 0)) ? -1 : 1;
    if (q > 0x7FFFFFFF || q < -0x7FFFFFFFLL - 1) return -1;
    return static_cast<int>(q);
}

BOOL WINAPI SetRect(LPRECT lprc, int xLeft, int yTop, int xRight, int yBottom) {
    if (lprc == nullptr) return FALSE;
    *lprc = {xLeft, yTop, xRight, yBottom};
    return TRUE;
}

BOOL WINAPI SetRectEmpty(LPRECT lprc) { return SetRect(lprc, 0, 0, 0, 0); }

BOOL WINAPI CopyRect(LPRECT lprcDst, const RECT* lprcSrc) {
    if (lprcDst == nullptr || lprcSrc == nullptr) return FALSE;
    *lprcDst = *lprcSrc;
    return TRUE;
}

// Negative amounts shrink: {0, 0, 10, 10} by -6 becomes {6, 6, 4, 4}, which IsRectEmpty reports as
// empty.
BOOL WINAPI InflateRect(LPRECT lprc, int dx, int dy) {
    if (lprc == nullptr) return FALSE;
    lprc->left -= dx;
    lprc->right += dx;
    lprc->top -= dy;
    lprc->bottom += dy;
    return TRUE;
}

BOOL WINAPI OffsetRect(LPRECT lprc, int dx, int dy) {
    if (lprc == nullptr) return FALSE;
    lprc->left += dx;
    lprc->right += dx;
    lprc->top += dy;
    lprc->bottom += dy;
    return TRUE;
}

// Null, zero-sized and inverted rectangles all count as empty.
BOOL WINAPI IsRectEmpty(const RECT* lprc) {
    return lprc == nullptr || lprc->right <= lprc->left || lprc->bottom <= lprc->top;
}

BOOL WINAPI IntersectRect(LPRECT lprcDst, const RECT* lprcSrc1, const RECT* lprcSrc2) {
    if (lprcDst == nullptr || lprcSrc1 == nullptr || lprcSrc2 == nullptr) return FALSE;
    // The result is built in a local first, so the destination may be one of the sources.
    // Rectangles that merely touch do not intersect: {0, 0, 10, 10} and {10, 0, 20, 10} give left
    // 10 and right 10, which is empty.
    RECT r{std::max(lprcSrc1->left, lprcSrc2->left), std::max(lprcSrc1->top, lprcSrc2->top),
           std::min(lprcSrc1->right, lprcSrc2->right), std::min(lprcSrc1->bottom, lprcSrc2->bottom)};
    if (IsRectEmpty(lprcSrc1) || IsRectEmpty(lprcSrc2) || IsRectEmpty(&r)) {
        SetRectEmpty(lprcDst);
        return FALSE;
    }
    *lprcDst = r;
    return TRUE;
}

BOOL WINAPI UnionRect(LPRECT lprcDst, const RECT* lprcSrc1, const RECT* lprcSrc2) {
    if (lprcDst == nullptr || lprcSrc1 == nullptr || lprcSrc2 == nullptr) return FALSE;
    const bool e1 = IsRectEmpty(lprcSrc1);
    const bool e2 = IsRectEmpty(lprcSrc2);
    if (e1 && e2) {
        SetRectEmpty(lprcDst);
        return FALSE;
    }
    // An empty source is ignored rather than merged, otherwise {0, 0, 0, 0} would stretch the
    // union to the origin.
    if (e1) {
        *lprcDst = *lprcSrc2;
    } else if (e2) {
        *lprcDst = *lprcSrc1;
    } else {
        *lprcDst = {std::min(lprcSrc1->left, lprcSrc2->left), std::min(lprcSrc1->top, lprcSrc2->top),
                    std::max(lprcSrc1->right, lprcSrc2->right), std::max(lprcSrc1->bottom, lprcSrc2->bottom)};
    }
    return TRUE;
}

// The right and bottom edges lie outside: {0, 0, 10, 10} holds (9, 9) but not (10, 9), so
// adjoining windows never both claim a point.
BOOL WINAPI PtInRect(const RECT* lprc, POINT pt) {
    return lprc != nullptr && pt.x >= lprc->left && pt.x < lprc->right && pt.y >= lprc->top && pt.y < lprc->bottom;
}

BOOL WINAPI EqualRect(const RECT* lprc1, const RECT* lprc2) {
    return lprc1 && lprc2 && lprc1->left == lprc2->left && lprc1->top == lprc2->top && lprc1->right == lprc2->right &&
           lprc1->bottom == lprc2->bottom;
}

// FrameInsets and AdjustWindowRectEx take their widths from here, so changing a frame value
// changes the client area of windows. An index that is not listed gives 0.
int WINAPI GetSystemMetrics(int nIndex) {
    // A 96-DPI screen of 1920 by 1080 with the classic frame sizes.
    switch (nIndex) {
        case SM_CXSCREEN: case SM_CXFULLSCREEN: return 1920;
        case SM_CYSCREEN: return 1080;
        case SM_CYFULLSCREEN: return 1080 - 23;
        case SM_CXVSCROLL: case SM_CYHSCROLL: case SM_CYVSCROLL: case SM_CXHSCROLL: return 17;
        case SM_CYVTHUMB: case SM_CXHTHUMB: return 17;
        case SM_CYCAPTION: return 23;
        case SM_CXBORDER: case SM_CYBORDER: return 1;
        case SM_CXDLGFRAME: case SM_CYDLGFRAME: return 3;
        case SM_CXFRAME: case SM_CYFRAME: return 4;
        case SM_CXEDGE: case SM_CYEDGE: return 2;
        case SM_CXICON: case SM_CYICON: case SM_CXCURSOR: case SM_CYCURSOR: return 32;
        case SM_CXSMICON: case SM_CYSMICON: return 16;
        case SM_CYMENU: return 20;
        case SM_CXMIN: return 136;
        case SM_CYMIN: return 39;
        case SM_CXSIZE: return 36;
        case SM_CYSIZE: return 22;
        case SM_CXDOUBLECLK: case SM_CYDOUBLECLK: case SM_CXDRAG: case SM_CYDRAG: return 4;
        case SM_CXMENUCHECK: case SM_CYMENUCHECK: return 13;
        case SM_MOUSEPRESENT: return 1;
        case SM_CMOUSEBUTTONS: return 3;
        case SM_SWAPBUTTON: return 0;
        case SM_REMOTESESSION: return 0;
        default: return 0;
    }
}

}  // extern "C"
