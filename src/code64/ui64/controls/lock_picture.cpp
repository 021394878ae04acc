// The lock picture: a small static beside a locked control (the page refresh places it) that
// shows the lock picture, turns the pointer into a hand over itself and, when clicked or its space key
// released, explains in a message box why the control cannot be changed.
#include <platform/windows.h>

#include "controls/control_kinds.h"
#include "qsvl/settings.h"
#include "settings/page_table.h"
#include <iterator>
#include "modules/settings_pictures.h"
#include "sheet/change_cycle.h"
#include "sheet/control_values.h"
#include "sheet/item_hooks.h"
#include "sheet/tooltips.h"

WNDPROC g_uiLockStaticProc = nullptr;

namespace {

// The picture the lock pictures show, drawn over the page's background.
constexpr DWORD kLockPictureId = 7006;
constexpr DWORD kDrawKeepBackground = 1;
// Aux flag of a control locked by its lock setting.
constexpr DWORD kAuxLocked = 0x1;

// The lock picture that got the focus and still has to draw its focus rectangle.
HWND g_focusPending = nullptr;

LRESULT PassOn(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (g_uiLockStaticProc != nullptr) return CallWindowProcW(g_uiLockStaticProc, window, message, wParam, lParam);
    return DefWindowProcW(window, message, wParam, lParam);
}

SettingsContext* ContextOf(HWND window) {
    HWND parent = GetParent(window);
    return parent != nullptr ? reinterpret_cast<SettingsContext*>(GetWindowLongPtrW(parent, DWLP_USER)) : nullptr;
}

WorkRecord* WorkOf(SettingsContext* ctx) { return ctx != nullptr ? ctx->work : nullptr; }

// The parent's area under the picture is painted again, background included.
void InvalidateUnder(HWND window) {
    HWND parent = GetParent(window);
    if (parent == nullptr) return;
    RECT r{};
    GetWindowRect(window, &r);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    InvalidateRect(parent, &r, TRUE);
}

void Paint(HWND window, SettingsContext* ctx, PageEntry* page, ControlEntry* entry) {
    PAINTSTRUCT ps{};
    HDC dc = BeginPaint(window, &ps);
    UiDrawSettingsPicture(ctx, page, entry, window, nullptr, kLockPictureId, kDrawKeepBackground, 0);
    if (g_focusPending == window && GetFocus() == window) {
        RECT client{};
        GetClientRect(window, &client);
        DrawFocusRect(dc, &client);
        g_focusPending = nullptr;
    }
    EndPaint(window, &ps);
}

// The lock message while the control is locked, else its information message.
void Explain(SettingsContext* ctx, ControlEntry* entry) {
    WorkRecord* work = WorkOf(ctx);
    if (work == nullptr || entry == nullptr) return;
    const bool locked = (entry->auxFlags & kAuxLocked) != 0 || UiIsControlLocked(ctx, entry) != 0;
    const DWORD id = locked ? static_cast<WORD>(entry->lockMessageId) : entry->infoMessageId;
    CfgLoadResourceText(ctx, id, work->textBuffer, static_cast<int>(std::size(work->textBuffer)), TRUE);
    MessageBoxW(entry->window, work->textBuffer, work->printerName, MB_ICONINFORMATION);
}

}  // namespace

LRESULT CALLBACK UiLockPictureProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* entry = reinterpret_cast<ControlEntry*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    SettingsContext* ctx = ContextOf(window);
    WorkRecord* work = WorkOf(ctx);
    switch (message) {
    case WM_NCPAINT:
        return 0;
    case WM_SETFOCUS:
        g_focusPending = window;
        InvalidateUnder(window);
        return PassOn(window, message, wParam, lParam);
    case WM_KILLFOCUS:
        InvalidateUnder(window);
        return PassOn(window, message, wParam, lParam);
    case WM_PAINT: {
        PageEntry* page = ctx != nullptr ? CfgFindPage(ctx, static_cast<SHORT>(ctx->currentPageId)) : nullptr;
        if (ctx == nullptr || page == nullptr || entry == nullptr) break;
        Paint(window, ctx, page, entry);
        return 0;
    }
    case WM_NCHITTEST: {
        RECT r{};
        GetWindowRect(window, &r);
        const POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        if (!PtInRect(&r, at)) break;
        if (work != nullptr && GetCursor() != static_cast<HCURSOR>(work->frame.handCursor)) {
            work->frame.savedCursor = SetCursor(static_cast<HCURSOR>(work->frame.handCursor));
            SetCapture(window);
        }
        return HTCLIENT;
    }
    case WM_MOUSEMOVE: {
        RECT client{};
        GetClientRect(window, &client);
        const POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        if (PtInRect(&client, at)) return 1;
        ReleaseCapture();
        break;
    }
    case WM_LBUTTONDOWN:
        if (work != nullptr) SetCursor(static_cast<HCURSOR>(work->frame.pressedHandCursor));
        break;
    case WM_KEYUP:
        if (wParam != VK_SPACE) break;
        [[fallthrough]];
    case WM_LBUTTONUP:
        if (work != nullptr) SetCursor(static_cast<HCURSOR>(work->frame.handCursor));
        Explain(ctx, entry);
        break;
    default:
        break;
    }
    return PassOn(window, message, wParam, lParam);
}
