// Keyboard focus, activation, mouse capture, cursors and icons. Focus, activation and capture
// belong to a thread, as they belong to a thread's input queue on Windows.
#include "user_internal.h"

#include "../plat_internal.h"

#include <platform/resources.h>

#include <algorithm>

namespace plat::user {
namespace {

// One instance serves all threads and is only touched with Lock() held. The cursor handle
// currently set is not here; it sits in each thread's queue.
struct CursorTable {
    std::map<std::pair<HINSTANCE, ULONG_PTR>, HICON> loaded;  // module resources by id
    std::map<std::pair<HINSTANCE, std::u16string>, HICON> named;
    ULONG_PTR next = 0x30000;  // module cursors and icons; system ones are 0x20000 + id
    POINT position{};
    int showCount = 0;
};

CursorTable& Cursors() {
    static CursorTable table;
    return table;
}

// The handle is only a number that identifies the resource. Asking twice for the same module
// resource yields the same handle, because the first request stores it in the table.
HICON LoadShared(HINSTANCE instance, LPCWSTR name, LPCWSTR type) {
    if (name == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (instance == nullptr) {
        // System cursors and icons have ids of 32512 and above.
        if (!IS_INTRESOURCE(name) || reinterpret_cast<ULONG_PTR>(name) < 32512) {
            SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
            return nullptr;
        }
        // The two bases keep a cursor and an icon with the same id apart: id 32512 (0x7F00) gives
        // 0x27F00 as a cursor and 0x2FF00 as an icon.
        const ULONG_PTR kind = type == RT_GROUP_CURSOR ? 0x20000 : 0x28000;
        return reinterpret_cast<HICON>(kind + reinterpret_cast<ULONG_PTR>(name));
    }
    if (FindResourceW(instance, name, type) == nullptr) return nullptr;  // its error stands
    Guard g(Lock());
    CursorTable& t = Cursors();
    // Integer ids fit in 16 bits, so bit 0x10000 is free to mark non-cursors: id 5 is keyed as 5
    // for a cursor and 0x10005 for an icon. Named resources use a prefix for the same purpose.
    // Indexing the map creates a null entry for a new key, and that null is what triggers the
    // numbering below.
    HICON* slot = IS_INTRESOURCE(name) ? &t.loaded[{instance, reinterpret_cast<ULONG_PTR>(name) | (type == RT_GROUP_CURSOR ? 0 : 0x10000)}]
                                       : &t.named[{instance, std::u16string(type == RT_GROUP_CURSOR ? u"C:" : u"I:") + Upper(View(name))}];
    if (*slot == nullptr) {
        *slot = reinterpret_cast<HICON>(t.next);
        t.next += 2;
    }
    return *slot;
}

void SendFocusChange(HWND from, HWND to) {
    if (from && IsWindow(from)) SendMessageW(from, WM_KILLFOCUS, reinterpret_cast<WPARAM>(to), 0);
    // Checked only now, since the WM_KILLFOCUS handler may have destroyed this window.
    if (to && IsWindow(to)) SendMessageW(to, WM_SETFOCUS, reinterpret_cast<WPARAM>(from), 0);
}

}  // namespace

// Numbering starts again too, so a module handle issued before the reset can be issued afterwards
// for another resource.
void ResetCursors() {
    Guard g(Lock());
    Cursors() = CursorTable{};
}

// The queue is updated before any message goes out, so a handler that asks for the active window
// sees the new one, and one that activates the same window again returns at once. A non-null hwnd
// must be top-level, because it is put into the top-level list unchecked.
void ActivateWindow(HWND hwnd, int how) {
    auto q = CurrentQueue();
    HWND old = nullptr;
    {
        Guard g(Lock());
        old = q->active;
        if (old == hwnd) return;
        q->active = hwnd;
        if (hwnd) {
            auto& top = TopLevelWindows();
            // Removing before inserting moves the window to the front without leaving a duplicate.
            top.erase(std::remove(top.begin(), top.end(), hwnd), top.end());
            top.insert(top.begin(), hwnd);
        }
    }
    if (old && IsWindow(old)) {
        SendMessageW(old, WM_NCACTIVATE, FALSE, 0);
        SendMessageW(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), reinterpret_cast<LPARAM>(hwnd));
    }
    if (hwnd && IsWindow(hwnd)) {
        SendMessageW(hwnd, WM_NCACTIVATE, TRUE, 0);
        SendMessageW(hwnd, WM_ACTIVATE, MAKEWPARAM(how, 0), reinterpret_cast<LPARAM>(old));
    } else {
        // Nothing active: nothing keeps the focus.
        HWND focus = nullptr;
        {
            Guard g(Lock());
            focus = q->focus;
            q->focus = nullptr;
        }
        SendFocusChange(focus, nullptr);
    }
}

// Works on the calling thread's queue. The state is copied under the lock, then capture, focus and
// activation are given up in that order with the lock released, as each step sends messages.
void FocusLeaving(HWND hwnd) {
    auto q = CurrentQueue();
    HWND focus = nullptr;
    HWND capture = nullptr;
    HWND active = nullptr;
    HWND parent = nullptr;
    HWND owner = nullptr;
    {
        Guard g(Lock());
        focus = q->focus;
        capture = q->capture;
        active = q->active;
        if (auto w = Find(hwnd, false)) {
            // Stays null for a window that is not a child, and SetFocus(nullptr) then simply drops
            // the focus.
            parent = (w->style & WS_CHILD) ? w->parent : nullptr;
            owner = w->owner;
        }
    }
    if (capture && IsSelfOrDescendant(hwnd, capture)) ReleaseCapture();
    if (focus && IsSelfOrDescendant(hwnd, focus)) SetFocus(parent);
    if (active && active == hwnd) {
        // The owner takes over, else the next visible top-level window of the thread.
        HWND next = nullptr;
        if (owner && IsWindowVisible(owner) && IsWindowEnabled(owner)) {
            next = owner;
        } else {
            Guard g(Lock());
            // Activation moves windows to the front, so this scan prefers the most recently
            // activated one. If none qualifies, next stays null and ActivateWindow clears both
            // activation and focus.
            for (HWND h : TopLevelWindows()) {
                auto w = Find(h, false);
                if (h != hwnd && w && w->threadId == CurrentThreadId() && (w->style & WS_VISIBLE) &&
                    !(w->style & WS_DISABLED) && !w->destroying) {
                    next = h;
                    break;
                }
            }
        }
        ActivateWindow(next, WA_ACTIVE);
    }
}

}  // namespace plat::user

using namespace plat;
using namespace plat::user;

extern "C" {

// Null drops the focus. The result is the previous focus window, so null can mean either failure
// or that nothing had the focus.
HWND WINAPI SetFocus(HWND hWnd) {
    auto q = CurrentQueue();
    HWND old = nullptr;
    if (hWnd) {
        const auto w = Find(hWnd);
        if (!w) return nullptr;
        if (w->threadId != CurrentThreadId()) {
            SetLastError(ERROR_ACCESS_DENIED);
            return nullptr;
        }
        // A window in a hidden or disabled top-level window cannot take the focus.
        HWND root = RootOf(hWnd);
        {
            Guard g(Lock());
            old = q->focus;
        }
        if (old == hWnd) return old;
        // Activating first lets the window receive WM_ACTIVATE on its root before its own
        // WM_SETFOCUS.
        if (root && root != q->active) ActivateWindow(root, WA_ACTIVE);
        // Activation handlers ran in between and may have destroyed the target.
        if (!IsWindow(hWnd)) return nullptr;
    }
    {
        Guard g(Lock());
        // Read again because an activation handler may have moved the focus. If it already chose
        // hWnd, returning here avoids a second WM_SETFOCUS.
        old = q->focus;
        if (old == hWnd) return old;
        q->focus = hWnd;
    }
    SendFocusChange(old, hWnd);
    return old;
}

// The queue may still hold the handle of a window that is gone; that is reported as null.
HWND WINAPI GetFocus() {
    auto q = CurrentQueue();
    Guard g(Lock());
    return q->focus && IsWindow(q->focus) ? q->focus : nullptr;
}

HWND WINAPI SetActiveWindow(HWND hWnd) {
    auto q = CurrentQueue();
    HWND old = nullptr;
    {
        Guard g(Lock());
        old = q->active;
    }
    if (hWnd && !Find(hWnd)) return nullptr;
    // A child is resolved to its top-level window, since only those become active.
    ActivateWindow(hWnd ? RootOf(hWnd) : nullptr, WA_ACTIVE);
    return old;
}

HWND WINAPI GetActiveWindow() {
    auto q = CurrentQueue();
    Guard g(Lock());
    return q->active && IsWindow(q->active) ? q->active : nullptr;
}

BOOL WINAPI SetForegroundWindow(HWND hWnd) {
    if (!Find(hWnd)) return FALSE;
    ActivateWindow(RootOf(hWnd), WA_ACTIVE);
    return TRUE;
}

// Foreground and active are the same thing here, answered from the calling thread's queue.
HWND WINAPI GetForegroundWindow() { return GetActiveWindow(); }

HWND WINAPI SetCapture(HWND hWnd) {
    auto q = CurrentQueue();
    if (!Find(hWnd)) return nullptr;
    HWND old = nullptr;
    {
        Guard g(Lock());
        old = q->capture;
        q->capture = hWnd;
    }
    // The new owner is already recorded when the old one is told. Capturing the same window again
    // sends nothing.
    if (old && old != hWnd && IsWindow(old)) SendMessageW(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hWnd));
    return old;
}

BOOL WINAPI ReleaseCapture() {
    auto q = CurrentQueue();
    HWND old = nullptr;
    {
        Guard g(Lock());
        old = q->capture;
        // Cleared before the message is sent, so a WM_CAPTURECHANGED handler that releases again
        // finds null and the calls do not recurse.
        q->capture = nullptr;
    }
    if (old && IsWindow(old)) SendMessageW(old, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

HWND WINAPI GetCapture() {
    auto q = CurrentQueue();
    Guard g(Lock());
    return q->capture && IsWindow(q->capture) ? q->capture : nullptr;
}

HCURSOR WINAPI LoadCursorW(HINSTANCE hInstance, LPCWSTR lpCursorName) {
    return LoadShared(hInstance, lpCursorName, RT_GROUP_CURSOR);
}

HICON WINAPI LoadIconW(HINSTANCE hInstance, LPCWSTR lpIconName) {
    // A module's icon is read into the icon table at the standard icon size (icons.cpp).
    if (hInstance != nullptr) return LoadModuleIcon(hInstance, lpIconName, 32, true);
    return LoadShared(hInstance, lpIconName, MAKEINTRESOURCEW(14));  // RT_GROUP_ICON
}

HCURSOR WINAPI SetCursor(HCURSOR hCursor) {
    auto q = CurrentQueue();
    Guard g(Lock());
    HCURSOR old = q->cursor;
    q->cursor = hCursor;
    return old;
}

HCURSOR WINAPI GetCursor() {
    auto q = CurrentQueue();
    Guard g(Lock());
    return q->cursor;
}

// Reports the point last stored by SetCursorPos, or (0, 0) if there was none since start or reset.
BOOL WINAPI GetCursorPos(LPPOINT lpPoint) {
    if (lpPoint == nullptr) return FALSE;
    Guard g(Lock());
    *lpPoint = Cursors().position;
    return TRUE;
}

BOOL WINAPI SetCursorPos(int X, int Y) {
    Guard g(Lock());
    Cursors().position = {X, Y};
    return TRUE;
}

// Returns the new count, not the old: from 0, hiding twice gives -1 and -2, and it takes two shows
// to get back to 0. The count is shared by all threads.
int WINAPI ShowCursor(BOOL bShow) {
    Guard g(Lock());
    return bShow ? ++Cursors().showCount : --Cursors().showCount;
}

// Shared cursors (all this system hands out) are never destroyed; icons: icons.cpp.
BOOL WINAPI DestroyCursor(HCURSOR hCursor) { return hCursor != nullptr; }

}  // extern "C"
