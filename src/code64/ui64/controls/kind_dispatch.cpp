// Binding controls to their kinds and handing them the page's messages: the item hooks of
// the feature modules see every call first; what they leave goes to the slot of the
// control's kind. Also the control under a screen point and the value step of a clicked
// picture.
#include <platform/windows.h>

#include <vector>

#include "controls/control_kinds.h"
#include "controls/picture_kinds.h"
#include "model/judge_eval.h"
#include "qsvl/settings.h"
#include "sheet/change_cycle.h"
#include "sheet/control_values.h"
#include "sheet/item_hooks.h"
#include "sheet/tooltips.h"
#include "table_ids.h"

namespace {

// Item-hook code of a control's value being shown (the code of WM_PAINT).
constexpr UINT kHookShowValue = WM_PAINT;
// The themed slider, whose clicks the custom-control procedure serves.
constexpr DWORD kKindThemedSlider = 84;
// Hidden code of a control that takes no routed messages (bits 0-1 of its state).
constexpr DWORD kHiddenMask = 0x3;
constexpr DWORD kHiddenCode = 1;

void RepaintPage(const PageEntry* page) {
    if (page != nullptr && page->window != nullptr) PostMessageW(page->window, WM_PAINT, 0, 0);
}

}  // namespace

int UiInitControl(SettingsContext* ctx, PageEntry* page, ControlEntry* entry) {
    if (entry == nullptr) return 0;
    if (UiRunItemHooks(ctx, page, entry, WM_INITDIALOG, 0, 0) != 0) return 0;
    const ControlKind* kind = UiFindControlKind(entry->controlKind);
    if (kind == nullptr) return 0;
    // A window is subclassed once: the page procedure clears the saved procedure before it
    // binds a new window, so a second call for the same window leaves it alone.
    if (kind->windowProc != nullptr && entry->savedWndProc == nullptr && entry->window != nullptr) {
        SetWindowLongPtrW(entry->window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(entry));
        entry->savedWndProc = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(entry->window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(kind->windowProc)));
        UiMeasureBoundList(ctx, entry);
    }
    return kind->init != nullptr ? kind->init(ctx, page, entry) : 0;
}

int UiShowControlValue(SettingsContext* ctx, PageEntry* page, ControlEntry* entry) {
    if (entry == nullptr) return 0;
    if (UiRunItemHooks(ctx, page, entry, kHookShowValue, 0, 0) != 0) return 0;
    const ControlKind* kind = UiFindControlKind(entry->controlKind);
    return kind != nullptr && kind->show != nullptr ? kind->show(ctx, page, entry) : 0;
}

int UiDispatchControlCommand(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, WPARAM wParam,
                             LPARAM lParam) {
    if (entry == nullptr) return 0;
    const ControlKind* kind = UiFindControlKind(entry->controlKind);
    return kind != nullptr && kind->command != nullptr ? kind->command(ctx, page, entry, wParam, lParam) : 0;
}

int UiDispatchControlMessage(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, UINT message, WPARAM wParam,
                             LPARAM lParam) {
    if (entry == nullptr) return 0;
    if (message == WM_LBUTTONDOWN && entry->controlKind == kKindThemedSlider) return 0;
    const ControlKind* kind = UiFindControlKind(entry->controlKind);
    return kind != nullptr && kind->message != nullptr ? kind->message(ctx, page, entry, message, wParam, lParam) : 0;
}

int UiRouteControlCommand(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, WPARAM wParam, LPARAM lParam) {
    if (entry == nullptr) return 0;
    int result = UiRunItemHooks(ctx, page, entry, WM_COMMAND, wParam, lParam);
    if (result == 0 && entry->controlId == LOWORD(wParam))
        result = UiDispatchControlCommand(ctx, page, entry, wParam, lParam);
    if (result != 0) RepaintPage(page);
    return result;
}

int UiRouteControlMessage(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, UINT message, WPARAM wParam,
                          LPARAM lParam) {
    if (entry == nullptr) return 0;
    if (message == WM_RBUTTONDOWN && entry->controlId == Control::QXD_IDC_PRESET_ICONLIST) return 0;
    if ((entry->stateFlags & kHiddenMask) == kHiddenCode) return 0;
    int result = UiRunItemHooks(ctx, page, entry, message, wParam, lParam);
    if (result == 0) result = UiDispatchControlMessage(ctx, page, entry, message, wParam, lParam);
    if (result != 0 && message != WM_DRAWITEM && message != WM_CTLCOLORLISTBOX && message != WM_CTLCOLORSCROLLBAR)
        RepaintPage(page);
    return result;
}

DWORD UiGetNotifyCode(WPARAM wParam) { return HIWORD(wParam); }

BOOL UiIsFromControl(WPARAM /*wParam*/, LPARAM lParam, HWND window) {
    return reinterpret_cast<HWND>(lParam) == window ? TRUE : FALSE;
}

ControlEntry* UiControlFromPoint(PageEntry* page, LONG x, LONG y) {
    if (page == nullptr || page->controls == nullptr) return nullptr;
    for (int i = page->controlCount - 1; i >= 0; --i) {
        ControlEntry* entry = &page->controls[i];
        if (entry->window == nullptr || (entry->stateFlags & kHiddenMask) != 0) continue;
        RECT r{};
        if (!GetWindowRect(entry->window, &r)) continue;
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return entry;
    }
    return nullptr;
}

// Activate slot of the value pictures and icons: the bound setting takes the next value of
// its node that is not hidden, after the last one the first again. The change cycle is left
// to the caller.
int UiActivateNextValue(SettingsContext* ctx, PageEntry* /*page*/, ControlEntry* entry, UINT /*message*/,
                        WPARAM /*wParam*/, LPARAM /*lParam*/) {
    if (entry == nullptr || entry->node == nullptr || entry->item == nullptr) return 0;
    const ModelNode* node = entry->node;
    const std::vector<DWORD> ids = UiListNodeValueIds(node);
    const DWORD current = static_cast<DWORD>(CfgReadItemDecoded(ctx, entry->item));
    size_t at = 0;
    while (at < ids.size() && ids[at] != current) ++at;
    if (at == ids.size()) return 0;
    // The walk ends on the current value itself when no other one qualifies.
    for (size_t step = 1; step <= ids.size(); ++step) {
        const DWORD id = ids[(at + step) % ids.size()];
        if (MdlEvalNodeJudge(node, static_cast<WORD>(id), ctx) != 0) continue;
        CfgWriteItemEncoded(ctx, entry->item, id);
        return 1;
    }
    return 0;
}
