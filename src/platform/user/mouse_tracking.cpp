// TrackMouseEvent: per thread, one tracked window with its requests. WM_MOUSEHOVER comes once
// the mouse has rested the hover time inside the hover rectangle (a thread timer on the
// controlled clock, restarted whenever the mouse leaves the rectangle); WM_MOUSELEAVE once
// the mouse is no longer over the window. Each request is answered once and then ends, as
// documented. Also the system parameters the hover and the controls read.
#include "bars_common.h"

#include <platform/user_control.h>

#include <map>

namespace plat::user {
namespace {

constexpr UINT kHoverTime = 400;
constexpr UINT kHoverWidth = 4;
constexpr UINT kHoverHeight = 4;

struct Tracking {
    HWND hwnd = nullptr;
    DWORD flags = 0;  // TME_HOVER, TME_LEAVE, TME_NONCLIENT still pending
    UINT hoverTime = kHoverTime;
    RECT hoverRect{};  // screen coordinates
    UINT_PTR timer = 0;
};

std::map<DWORD, Tracking>& Table() {
    static std::map<DWORD, Tracking> table;
    return table;
}

RECT HoverRectAround(POINT screen) {
    return RECT{screen.x - static_cast<LONG>(kHoverWidth / 2), screen.y - static_cast<LONG>(kHoverHeight / 2),
                screen.x + static_cast<LONG>(kHoverWidth / 2) + 1, screen.y + static_cast<LONG>(kHoverHeight / 2) + 1};
}

WPARAM KeysNow() {
    WPARAM k = 0;
    if (KeyStateOf(VK_LBUTTON) & 0x8000) k |= MK_LBUTTON;
    if (KeyStateOf(VK_RBUTTON) & 0x8000) k |= MK_RBUTTON;
    if (KeyStateOf(VK_MBUTTON) & 0x8000) k |= MK_MBUTTON;
    if (KeyStateOf(VK_SHIFT) & 0x8000) k |= MK_SHIFT;
    if (KeyStateOf(VK_CONTROL) & 0x8000) k |= MK_CONTROL;
    return k;
}

// Whether the mouse at a screen point is over the tracked window (its client area unless
// TME_NONCLIENT).
bool Over(const Tracking& t, POINT screen) {
    HWND under = WindowFromPoint(screen);
    // The deepest child under the point decides.
    if (under) {
        for (;;) {
            POINT local = screen;
            ScreenToClient(under, &local);
            HWND child = ChildWindowFromPointEx(under, local, CWP_SKIPINVISIBLE | CWP_SKIPTRANSPARENT);
            if (!child || child == under) break;
            under = child;
        }
    }
    if (under != t.hwnd) return false;
    if (t.flags & TME_NONCLIENT) return true;
    RECT client{};
    GetClientRect(t.hwnd, &client);
    POINT local = screen;
    ScreenToClient(t.hwnd, &local);
    return PtInRect(&client, local) != FALSE;
}

void StopTimer(Tracking& t) {
    if (t.timer) KillTimer(nullptr, t.timer);
    t.timer = 0;
}

void CALLBACK HoverTimer(HWND, UINT, UINT_PTR id, DWORD);

void StartTimer(Tracking& t, POINT screen) {
    StopTimer(t);
    t.hoverRect = HoverRectAround(screen);
    t.timer = SetTimer(nullptr, 0, t.hoverTime, HoverTimer);
}

void CALLBACK HoverTimer(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    HWND post = nullptr;
    POINT at{};
    {
        Guard g(Lock());
        auto it = Table().find(CurrentThreadId());
        if (it == Table().end() || it->second.timer != id) return;
        Tracking& t = it->second;
        t.timer = 0;
        POINT screen{};
        GetCursorPos(&screen);
        if (!(t.flags & TME_HOVER) || !IsWindow(t.hwnd)) return;
        if (!PtInRect(&t.hoverRect, screen) || !Over(t, screen)) return;
        t.flags &= ~static_cast<DWORD>(TME_HOVER);
        post = t.hwnd;
        at = screen;
        ScreenToClient(post, &at);
    }
    PostMessageW(post, WM_MOUSEHOVER, KeysNow(), MAKELPARAM(at.x, at.y));
}

}  // namespace

namespace {

void TrackingSaw(POINT screen) {
    HWND leave = nullptr;
    {
        Guard g(Lock());
        auto it = Table().find(CurrentThreadId());
        if (it == Table().end() || !it->second.flags) return;
        Tracking& t = it->second;
        if (!IsWindow(t.hwnd)) {
            StopTimer(t);
            Table().erase(it);
            return;
        }
        if (!Over(t, screen)) {
            // Leaving ends every request of the window.
            if (t.flags & TME_LEAVE) leave = t.hwnd;
            StopTimer(t);
            t.flags = 0;
        } else if ((t.flags & TME_HOVER) && !PtInRect(&t.hoverRect, screen)) {
            StartTimer(t, screen);
        }
    }
    if (leave) PostMessageW(leave, WM_MOUSELEAVE, 0, 0);
}

}  // namespace

void MouseTrackingSaw(HWND, LRESULT, POINT screen) {
    TrackingSaw(screen);
    bars::TooltipsSawMouse(screen);
}

void ResetMouseTracking() {
    Guard g(Lock());
    Table().clear();
}

}  // namespace plat::user

using namespace plat::user;

extern "C" {

BOOL WINAPI TrackMouseEvent(LPTRACKMOUSEEVENT lpEventTrack) {
    if (!lpEventTrack || lpEventTrack->cbSize != sizeof(TRACKMOUSEEVENT)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    TRACKMOUSEEVENT& tme = *lpEventTrack;
    const DWORD thread = CurrentThreadId();
    if (tme.dwFlags & TME_QUERY) {
        Guard g(Lock());
        auto it = Table().find(thread);
        if (it == Table().end() || !it->second.flags) {
            tme.dwFlags = 0;
            tme.hwndTrack = nullptr;
            tme.dwHoverTime = 0;
        } else {
            tme.dwFlags = it->second.flags;
            tme.hwndTrack = it->second.hwnd;
            tme.dwHoverTime = it->second.hoverTime;
        }
        return TRUE;
    }
    if (!IsWindow(tme.hwndTrack)) return FALSE;
    const DWORD asked = tme.dwFlags & (TME_HOVER | TME_LEAVE | TME_NONCLIENT);
    HWND leaveNow = nullptr;
    {
        Guard g(Lock());
        Tracking& t = Table()[thread];
        if (tme.dwFlags & TME_CANCEL) {
            if (t.hwnd == tme.hwndTrack) {
                t.flags &= ~(asked & (TME_HOVER | TME_LEAVE));
                if (!(t.flags & TME_HOVER)) StopTimer(t);
            }
            return TRUE;
        }
        if (t.hwnd != tme.hwndTrack) {
            StopTimer(t);
            t = Tracking{};
            t.hwnd = tme.hwndTrack;
        }
        t.flags = (t.flags & ~static_cast<DWORD>(TME_NONCLIENT)) | asked;
        POINT screen{};
        GetCursorPos(&screen);
        if (asked & TME_HOVER) {
            t.hoverTime = tme.dwHoverTime == HOVER_DEFAULT ? kHoverTime : tme.dwHoverTime;
            StartTimer(t, screen);
        }
        // A leave request for a window the mouse is not over is answered at once.
        if ((asked & TME_LEAVE) && !Over(t, screen)) {
            leaveNow = t.hwnd;
            StopTimer(t);
            t.flags = 0;
        }
    }
    if (leaveNow) PostMessageW(leaveNow, WM_MOUSELEAVE, 0, 0);
    return TRUE;
}

BOOL WINAPI SystemParametersInfoW(UINT uiAction, UINT, PVOID pvParam, UINT) {
    UINT value = 0;
    switch (uiAction) {
        case SPI_GETMOUSEHOVERTIME: value = kHoverTime; break;
        case SPI_GETMOUSEHOVERWIDTH: value = kHoverWidth; break;
        case SPI_GETMOUSEHOVERHEIGHT: value = kHoverHeight; break;
        case SPI_GETKEYBOARDDELAY: value = 1; break;
        default: SetLastError(ERROR_INVALID_PARAMETER); return FALSE;
    }
    if (!pvParam) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *static_cast<UINT*>(pvParam) = value;
    return TRUE;
}

}  // extern "C"
