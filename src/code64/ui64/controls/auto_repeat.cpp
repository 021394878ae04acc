// The auto-repeat of a repeating push button: one step at the press, then, after a delay of
// three timer periods, a step every period while the pointer stays on the button (a repeat
// started from the keyboard ignores the pointer), until the stop message arrives. The loop
// waits on the thread's queue between messages and dispatches everything it does not
// consume, so the rest of the sheet keeps working.
#include "controls/custom_control.h"
#include "controls/button_kinds.h"
#include "controls/control_kinds.h"
#include "controls/picture_kinds.h"
#include "controls/scroll_kinds.h"
#include "sheet/change_cycle.h"
#include "sheet/item_hooks.h"
#include "sheet/tooltips.h"

namespace {

void Step(SettingsContext* ctx, PageEntry* page, ControlEntry* entry) {
    UiStepLinkedControls(ctx, page, entry);
    PostMessageW(page->window, WM_PAINT, 0, 0);
}

}  // namespace

LRESULT UiRunAutoRepeat(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, HWND window, WPARAM started) {
    Step(ctx, page, entry);
    if (SetTimer(window, kUiAutoRepeatTimer, kUiAutoRepeatPeriod, nullptr) == 0) return 0;
    LONG delay = kUiAutoRepeatDelayTicks;
    bool inside = true;
    const bool keyboard = started == WM_KEYDOWN;
    MSG msg{};
    while (IsWindow(window)) {
        const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got == -1) break;
        if (got == 0) {
            // The thread is quitting: leave the quit for the loop that owns it.
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (msg.message == kUiMsgAutoRepeat && msg.hwnd == window) break;
        if (msg.message == WM_MOUSEMOVE && !keyboard && msg.hwnd != nullptr) {
            POINT p{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
            ClientToScreen(msg.hwnd, &p);
            inside = UiControlFromPoint(page, p.x, p.y) == entry;
        } else if (msg.message == WM_TIMER && msg.hwnd == window && msg.wParam == kUiAutoRepeatTimer) {
            if (delay > 0) --delay;
            else if (inside) Step(ctx, page, entry);
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    if (IsWindow(window)) KillTimer(window, kUiAutoRepeatTimer);
    return 0;
}
