// DefWindowProcW: what a window does with a message its procedure leaves to the system.
#include "user_internal.h"

#include "../plat_internal.h"

#include <algorithm>

using namespace plat;
using namespace plat::user;

namespace {

// Works in screen coordinates. The stored client rectangle is relative to the window's own corner,
// so it is copied under the lock and then shifted by the window's position. The tests run from the
// inside out: client, menu bar, caption, scroll bars. What is left inside the window, such as the
// corner below and right of the client area, counts as border.
LRESULT HitTest(HWND hwnd, POINT screen) {
    RECT wr;
    if (!GetWindowRect(hwnd, &wr) || !PtInRect(&wr, screen)) return HTNOWHERE;
    DWORD style = 0;
    RECT client{};
    {
        Guard g(Lock());
        auto w = Find(hwnd, false);
        if (!w) return HTNOWHERE;
        style = w->style;
        client = w->client;
    }
    OffsetRect(&client, wr.left, wr.top);
    if (PtInRect(&client, screen)) return HTCLIENT;
    const int menuBar = MenuBarHeight(hwnd);
    if (menuBar > 0 && screen.y < client.top && screen.y >= client.top - menuBar && screen.x >= client.left &&
        screen.x < client.right)
        return HTMENU;
    // The caption sits directly above the menu bar. With a client top of 50, a menu bar of 20 and
    // a caption height of 22, rows 30 to 49 are menu, rows 8 to 29 are caption, and the rows above
    // are border.
    const int captionBottom = client.top - menuBar;
    if ((style & WS_CAPTION) == WS_CAPTION && screen.y < captionBottom && screen.y >= captionBottom - GetSystemMetrics(SM_CYCAPTION))
        return HTCAPTION;
    if ((style & WS_VSCROLL) && screen.x >= client.right && screen.y >= client.top && screen.y < client.bottom) return HTVSCROLL;
    if ((style & WS_HSCROLL) && screen.y >= client.bottom && screen.x >= client.left && screen.x < client.right) return HTHSCROLL;
    return HTBORDER;
}

}  // namespace

extern "C" LRESULT WINAPI DefWindowProcW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    // The window's scroll bars see the message first. When they take it, their answer in `bar` is
    // returned and the switch below is not reached.
    if (LRESULT bar = 0; WindowScrollBarMessage(hWnd, Msg, wParam, lParam, bar)) return bar;
    switch (Msg) {
        case WM_NCCREATE: {
            const auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lParam);
            Guard g(Lock());
            if (auto w = Find(hWnd, false); w && cs && cs->lpszName) {
                // A name that is a resource ordinal (0xFFFF, id) is not text.
                if (cs->lpszName[0] != 0xFFFF) w->text = View(cs->lpszName);
            }
            return TRUE;
        }
        case WM_NCCALCSIZE: {
            DWORD style = 0;
            DWORD exStyle = 0;
            {
                Guard g(Lock());
                auto w = Find(hWnd, false);
                if (!w) return 0;
                style = w->style;
                exStyle = w->exStyle;
            }
            RECT in;
            // The frame's insets depend on both styles, so they are copied out under the lock
            // first. The menu bar's height is added to the top inset, which keeps the client area
            // below the bar.
            FrameInsets(style, exStyle, in);
            in.top += MenuBarHeight(hWnd);
            // lParam has two layouts: with wParam set it points to NCCALCSIZE_PARAMS, whose first
            // rectangle is the one to shrink, otherwise to a plain RECT.
            RECT* r = wParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0] : reinterpret_cast<RECT*>(lParam);
            if (r) {
                r->left += in.left;
                r->top += in.top;
                // A window smaller than its frame gets an empty client area, not an inverted one.
                // With left 0, right 10 and insets of 8, left becomes 8 and right is max(8, 2) =
                // 8.
                r->right = std::max(r->left, r->right - in.right);
                r->bottom = std::max(r->top, r->bottom - in.bottom);
            }
            return 0;
        }
        case WM_SETTEXT: {
            Guard g(Lock());
            auto w = Find(hWnd, false);
            if (!w) return FALSE;
            w->text = View(reinterpret_cast<LPCWSTR>(lParam));
            return TRUE;
        }
        case WM_GETTEXT: {
            Guard g(Lock());
            auto w = Find(hWnd, false);
            if (!w) return 0;
            // The buffer size is capped before the cast, because a larger WPARAM would turn into a
            // negative or truncated int.
            return CopyTextOut(w->text, reinterpret_cast<LPWSTR>(lParam), static_cast<int>(std::min<WPARAM>(wParam, 0x7FFFFFFF)));
        }
        case WM_GETTEXTLENGTH: {
            Guard g(Lock());
            auto w = Find(hWnd, false);
            // The length leaves out the terminating null, so a caller needs a buffer one character
            // larger for WM_GETTEXT.
            return w ? static_cast<LRESULT>(w->text.size()) : 0;
        }
        case WM_CLOSE: DestroyWindow(hWnd); return 0;
        case WM_PAINT: {  // validates the update region
            PAINTSTRUCT ps{};
            // The empty paint cycle matters: while the update region stays invalid, the system
            // keeps producing WM_PAINT for the window.
            if (BeginPaint(hWnd, &ps) != nullptr) EndPaint(hWnd, &ps);
            return 0;
        }
        case WM_NCPAINT: PaintNonClient(hWnd); return 0;
        case WM_ERASEBKGND: {  // the class's background brush, if it has one
            const auto brush = reinterpret_cast<HBRUSH>(GetClassLongPtrW(hWnd, GCLP_HBRBACKGROUND));
            RECT client{};
            // Returning 0 says the background was not erased, so a window without a brush leaves
            // that work to its painting code.
            if (brush == nullptr || !GetClientRect(hWnd, &client)) return 0;
            return FillRect(reinterpret_cast<HDC>(wParam), &client, brush) ? 1 : 0;
        }
        case WM_SYSCOMMAND:
            // The low four bits of the command are used by the system and must be masked off:
            // 0xF063 & 0xFFF0 is 0xF060, SC_CLOSE. Closing goes through WM_CLOSE so that the
            // window's own procedure can still refuse it.
            if ((wParam & 0xFFF0) == SC_CLOSE) SendMessageW(hWnd, WM_CLOSE, 0, 0);
            return 0;
        case WM_WINDOWPOSCHANGED: {
            // Tells the window of its new place: WM_MOVE, then WM_SIZE.
            const auto* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
            if (pos == nullptr) return 0;
            RECT client{};
            GetClientRect(hWnd, &client);
            POINT origin{0, 0};
            {
                Guard g(Lock());
                // The client rectangle is relative to the window, so the two offsets add up: a
                // window at (100, 50) with its client area at (8, 30) reports (108, 80). Both
                // positions are read under the lock, which is released before the messages below
                // run other procedures.
                if (auto w = Find(hWnd, false)) origin = {w->rect.left + w->client.left, w->rect.top + w->client.top};
            }
            // A procedure that handles WM_WINDOWPOSCHANGED without passing it on gets neither
            // WM_MOVE nor WM_SIZE from here. The flags suppress the message for the part that did
            // not change.
            if (!(pos->flags & SWP_NOMOVE)) SendMessageW(hWnd, WM_MOVE, 0, MAKELPARAM(origin.x, origin.y));
            if (!(pos->flags & SWP_NOSIZE))
                SendMessageW(hWnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
            return 0;
        }
        case WM_NCHITTEST: return HitTest(hWnd, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        case WM_SETCURSOR: {
            // The parent decides first; in the client area the class cursor is set.
            HWND parent = nullptr;
            HCURSOR cursor = nullptr;
            {
                Guard g(Lock());
                auto w = Find(hWnd, false);
                if (!w) return FALSE;
                if (w->style & WS_CHILD) parent = w->parent;
                cursor = w->cls->cursor;
            }
            if (parent && SendMessageW(parent, WM_SETCURSOR, wParam, lParam)) return TRUE;
            if (LOWORD(lParam) == HTCLIENT) {
                SetCursor(cursor);
                return TRUE;
            }
            // HTERROR is negative while LOWORD is unsigned, so the hit code has to be cast to
            // SHORT for the comparison to match.
            if (static_cast<SHORT>(LOWORD(lParam)) != HTERROR) SetCursor(LoadCursorW(nullptr, IDC_ARROW));
            return FALSE;
        }
        case WM_MOUSEACTIVATE: {
            HWND parent = GetParent(hWnd);
            if (parent && (GetWindowLongPtrW(hWnd, GWL_STYLE) & WS_CHILD)) {
                const LRESULT r = SendMessageW(parent, WM_MOUSEACTIVATE, wParam, lParam);
                // Zero is not one of the MA_ answers, so it means the parent did not decide and
                // the default below applies.
                if (r) return r;
            }
            return MA_ACTIVATE;
        }
        case WM_ACTIVATE:
            // An activated window takes the focus unless it is minimised.
            if (LOWORD(wParam) != WA_INACTIVE && !HIWORD(wParam)) SetFocus(hWnd);
            return 0;
        case WM_RBUTTONUP: {
            POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            // The click arrives in client coordinates, but WM_CONTEXTMENU carries screen
            // coordinates.
            ClientToScreen(hWnd, &pt);
            SendMessageW(hWnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hWnd), MAKELPARAM(pt.x, pt.y));
            return 0;
        }
        case WM_CONTEXTMENU:
        case WM_HELP: {
            // A child hands these to its parent; a top-level window to its owner for WM_HELP.
            const LONG_PTR style = GetWindowLongPtrW(hWnd, GWL_STYLE);
            HWND up = (style & WS_CHILD) ? GetParent(hWnd) : (Msg == WM_HELP ? GetWindow(hWnd, GW_OWNER) : nullptr);
            // wParam is passed on unchanged, so an ancestor that shows the menu still learns which
            // window was clicked. If that ancestor also leaves the message to this function, it
            // climbs another level, until there is no window above to ask.
            if (up) SendMessageW(up, Msg, wParam, lParam);
            return Msg == WM_HELP ? TRUE : 0;
        }
        case WM_SYSKEYDOWN:
        case WM_KEYUP:
        case WM_KEYDOWN:
            // Shift+F10, and the release of the application key, ask for the shortcut menu
            // at no point (-1, -1).
            if ((Msg != WM_KEYUP && wParam == VK_F10 && (KeyStateOf(VK_SHIFT) & 0x8000)) || (Msg == WM_KEYUP && wParam == VK_APPS)) {
                // The DWORD cast fills the low 32 bits with ones, and GET_X_LPARAM and
                // GET_Y_LPARAM then both read -1.
                SendMessageW(hWnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hWnd), static_cast<LPARAM>(static_cast<DWORD>(-1)));
                return 0;
            }
            if (Msg == WM_KEYDOWN && wParam == VK_F1) {
                HELPINFO info{};
                info.cbSize = sizeof(info);
                info.iContextType = HELPINFO_WINDOW;
                info.iCtrlId = GetDlgCtrlID(hWnd);
                info.hItemHandle = hWnd;
                GetCursorPos(&info.MousePos);
                // The HELPINFO lives on this stack frame. That works because SendMessageW returns
                // after the message is handled; a posted message would carry a dangling pointer.
                SendMessageW(hWnd, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
            }
            return 0;
        case WM_NOTIFYFORMAT: return lParam == NF_QUERY ? NFR_UNICODE : 0;
        case WM_CTLCOLORMSGBOX:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORDLG:
        case WM_CTLCOLORSCROLLBAR:
        case WM_CTLCOLORSTATIC: return reinterpret_cast<LRESULT>(DefaultControlColor(Msg, reinterpret_cast<HDC>(wParam)));
        // For WM_GETDLGCODE, 0 means the window claims no keys, so the dialog manager is free to
        // use Tab, arrows and letters for navigation.
        case WM_GETDLGCODE:
        case WM_GETFONT:
        case WM_PARENTNOTIFY:
        default: return 0;
    }
}
