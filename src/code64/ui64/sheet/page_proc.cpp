// The page and dialog procedure: every property page and modal dialog of the user interface
// runs UiDialogProc. A message goes first to the item hooks of the page, then to the table
// below it (by message), and the controls' kinds see what the page itself does not answer.
#include "sheet/page_proc.h"

#include <platform/prsht.h>
#include <platform/version.h>

#include <string>
#include <vector>

#include "entry/ui_context.h"
#include "qsvl/presets.h"
#include "qsvl/session.h"
#include "qsvl/settings.h"
#include "settings/change_flags.h"
#include "settings/hook_dispatch.h"
#include "settings/item_access.h"
#include "settings/page_table.h"
#include "setup/preset_lists.h"
#include "controls/control_kinds.h"
#include "modules/module_services.h"
#include "sheet/change_cycle.h"
#include "sheet/dialog_launcher.h"
#include "sheet/help_texts.h"
#include "sheet/item_hooks.h"
#include "sheet/page_refresh.h"
#include "sheet/table_init.h"
#include "sheet/tooltips.h"
#include "store/host.h"
#include "store/resource_text.h"
#include "table_ids.h"

namespace {

SettingsContext* ContextOf(HWND window) {
    return reinterpret_cast<SettingsContext*>(GetWindowLongPtrW(window, DWLP_USER));
}

// Screen point of a message's client-coordinate lParam.
POINT ScreenPoint(HWND window, LPARAM lParam) {
    POINT p{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
    ClientToScreen(window, &p);
    return p;
}

// Step 2 of the page procedure's WM_INITDIALOG: the user-preset buttons beside the sheet's
// OK, asked for by bits 31 (a button 11111) and 30 (OK becomes 22222) of the change-flag word.
void AddPresetButtons(SettingsContext* ctx, HWND page) {
    DWORD flags = CfgGetChangeFlags(ctx);
    if ((flags & (kUiChangeAddPresetButton | kUiChangeRelabelOk)) == 0) return;
    HWND sheet = GetParent(page);
    HWND ok = sheet != nullptr ? GetDlgItem(sheet, IDOK) : nullptr;
    if (ok == nullptr) return;

    const RECT okRect = UiChildRect(ok, sheet);
    const int width = okRect.right - okRect.left;
    const int height = okRect.bottom - okRect.top;
    const int wide = width * 4 / 3;
    const int left = okRect.right - wide;
    MoveWindow(ok, left, okRect.top, wide, height, TRUE);
    // The button pitch is taken from the widened OK: the distance from Cancel's left to OK's
    // new left, so that a button of OK's new size one pitch left of it keeps the gap that OK
    // keeps from Cancel instead of lying under OK.
    int pitch = wide;
    if (HWND cancel = GetDlgItem(sheet, IDCANCEL)) pitch = UiChildRect(cancel, sheet).left - left;

    WCHAR* text = ctx->work->textBuffer;
    if ((flags & kUiChangeAddPresetButton) && (flags & kUiChangeRelabelOk)) {
        CfgLoadResourceText(ctx, kUiStrSavePresetAsButton, text, 1025, FALSE);
        const LONG_PTR style = GetWindowLongPtrW(ok, GWL_STYLE) & ~static_cast<LONG_PTR>(BS_DEFPUSHBUTTON);
        const LONG_PTR exStyle = GetWindowLongPtrW(ok, GWL_EXSTYLE);
        HWND button = CreateWindowExW(static_cast<DWORD>(exStyle), u"BUTTON", text, static_cast<DWORD>(style),
                                      left - pitch, okRect.top, wide, height, sheet,
                                      reinterpret_cast<HMENU>(static_cast<ULONG_PTR>(kUiCmdSavePresetAs)),
                                      reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(ok, GWLP_HINSTANCE)), nullptr);
        if (button != nullptr) {
            SetWindowLongPtrW(button, GWLP_WNDPROC, GetWindowLongPtrW(ok, GWLP_WNDPROC));
            SetWindowLongPtrW(button, GWLP_USERDATA, GetWindowLongPtrW(ok, GWLP_USERDATA));
            SendMessageW(button, WM_SETFONT, static_cast<WPARAM>(SendMessageW(ok, WM_GETFONT, 0, 0)), TRUE);
        }
        CfgClearChangeFlags(ctx, kUiChangeAddPresetButton);
    }
    flags = CfgGetChangeFlags(ctx);
    if (flags & kUiChangeAddPresetButton) {
        CfgLoadResourceText(ctx, kUiStrSavePresetAsButton, text, 1025, FALSE);
        SetWindowTextW(ok, text);
        SetWindowLongPtrW(ok, GWLP_ID, kUiCmdSavePresetAs);
        CfgClearChangeFlags(ctx, kUiChangeAddPresetButton);
    } else if (flags & kUiChangeRelabelOk) {
        CfgLoadResourceText(ctx, kUiStrSavePresetButton, text, 1025, FALSE);
        SetWindowTextW(ok, text);
        SetWindowLongPtrW(ok, GWLP_ID, kUiCmdSavePreset);
        CfgClearChangeFlags(ctx, kUiChangeRelabelOk);
    }
    CfgRaiseChangeFlags(ctx, kUiChangeUserPresetMode);
    UiResetForeignSubclass(ctx, sheet);
}

// WM_MEASUREITEM: the hooks first, then the cell size of the control id.
INT_PTR MeasureItem(WPARAM wParam, LPARAM lParam) {
    if (UiRunItemHooks(nullptr, nullptr, nullptr, WM_MEASUREITEM, wParam, lParam) == 1) return 1;
    auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
    if (measure == nullptr) return 1;
    for (const UiCellSizeRow* row = UiGetControlMetricTable(); row != nullptr && row->controlId != 0; ++row) {
        if (static_cast<UINT>(row->controlId) != measure->CtlID) continue;
        if (row->width > 0) measure->itemWidth = static_cast<UINT>(row->width);
        if (row->height > 0) measure->itemHeight = static_cast<UINT>(row->height);
        break;
    }
    return 1;
}

BOOL IsVistaOrLater() {
    OSVERSIONINFOW v{};
    v.dwOSVersionInfoSize = sizeof v;
    return StoGetOsVersion(&v) && v.dwMajorVersion >= 6;
}

// The help button (command 9) and PSN_HELP: the help text kept under the page's help id,
// shown over the page (no help program opens the help file here).
void ShowPageHelp(SettingsContext* ctx, const PageEntry* page, HWND window) {
    UiShowHelpText(ctx, window, UiPageHelpText(ctx, page));
}

INT_PTR InitPage(SettingsContext* ctx, PageEntry* page, HWND window) {
    ctx->work->frame.layoutPending = 1;
    EnableWindow(window, FALSE);
    if (IsVistaOrLater())
        SetWindowLongPtrW(window, GWL_EXSTYLE, GetWindowLongPtrW(window, GWL_EXSTYLE) & ~WS_EX_CONTEXTHELP);
    WCHAR title[2] = {};
    if (GetWindowTextW(window, title, 2) == 0)
        if (LPCWSTR name = CfgGetPrinterName(ctx)) SetWindowTextW(window, name);
    UiBindPageTable(ctx, nullptr);
    UiResetForeignSubclass(ctx, window);
    for (int i = 0; i < page->controlCount; ++i) {
        ControlEntry* entry = &page->controls[i];
        entry->window = GetDlgItem(window, entry->controlId);
        entry->savedWndProc = nullptr;
        UiInitControl(ctx, page, entry);
    }
    PostMessageW(window, kUiMsgFitPage, 0, 0);
    return TRUE;
}

// The Defaults buttons of the document pages.
constexpr WORD kPageDefaultButtons[] = {
    Control::QXD_IDC_PRESET_BUTTON_DEFAULT, Control::QXD_IDC_BASIC_BUTTON_DEFAULT,
    Control::QXD_IDC_EDIT_BUTTON_DEFAULT,   Control::QXD_IDC_FINISH_BUTTON_DEFAULT,
    Control::QXD_IDC_OTHERS_BUTTON_DEFAULT, Control::QXD_IDC_PRINTQUALITY_BUTTON_DEFAULT,
};

// A command that writes settings with the values they hold changes nothing, so it marks
// nothing: what every setting holds is kept before the command, and when the command leaves
// each one as it was, the change marks it set go again (those set before stay). The preset
// box then keeps the current preset and its name instead of calling the settings changed. A
// page's Defaults on a page at its defaults is such a command, and so is the reload of the
// preset a person has just chosen on the first page. The stamp's own settings (its text,
// font, kind) count only while a stamp prints: the Layout page's Defaults loads the data of
// the stamp it chooses even while the stamp stays off.
class UnchangedWrites {
public:
    UnchangedWrites(SettingsContext* ctx, bool watch) : ctx_(ctx) {
        if (!watch || ctx == nullptr || ctx->devmode == nullptr || ctx->itemTable == nullptr) return;
        stampOn_ = StampOn(ctx);
        for (SHORT i = 0; i < ctx->itemTable->count; ++i)
            rows_.push_back({ctx->itemTable->rows[i].stateWord & kMarks, Bytes(ctx, ctx->itemTable->rows[i])});
    }
    // After the command: the marks it set go when nothing changed.
    void Forget() const {
        if (rows_.empty() || ctx_->itemTable == nullptr || static_cast<size_t>(ctx_->itemTable->count) != rows_.size())
            return;
        const bool stampCounts = stampOn_ || StampOn(ctx_);
        for (SHORT i = 0; i < ctx_->itemTable->count; ++i) {
            const ItemDescriptor& d = ctx_->itemTable->rows[i];
            const bool stampData = (d.stateWord & kStampClass) != 0 && (d.stateWord & kPresetClass) == 0;
            if ((stampCounts || !stampData) && Bytes(ctx_, d) != rows_[static_cast<size_t>(i)].bytes) return;
        }
        for (SHORT i = 0; i < ctx_->itemTable->count; ++i) {
            DWORD& state = ctx_->itemTable->rows[i].stateWord;
            state = (state & ~kMarks) | rows_[static_cast<size_t>(i)].marks;
        }
    }

private:
    static constexpr DWORD kMarks = 0x3;              // state bits 0-1: the change mark
    static constexpr DWORD kPresetClass = 0x3u << 2;  // the setting is held by presets
    static constexpr DWORD kStampClass = 0x3u << 6;   // the setting is held by the stamp list
    struct Row {
        DWORD marks;
        std::string bytes;
    };
    static std::string Bytes(SettingsContext* ctx, const ItemDescriptor& d) {
        const BYTE* at = CfgGetItemAddress(ctx, &d);
        const DWORD size = ItemSize(d.typeWord);
        return at != nullptr ? std::string(reinterpret_cast<const char*>(at), size) : std::string();
    }
    static bool StampOn(SettingsContext* ctx) { return CfgGetItemValue(ctx, Item::zdmFuncSelectWaterMark) != 0; }

    SettingsContext* ctx_;
    bool stampOn_ = false;
    std::vector<Row> rows_;
};

// A control's command: the first control whose kind takes it, then the preset list's
// reload on the preset page, PSM_CHANGED and the refresh.
INT_PTR ControlCommand(SettingsContext* ctx, PageEntry* page, HWND window, WPARAM wParam, LPARAM lParam) {
    bool defaults = false;
    for (WORD id : kPageDefaultButtons) defaults = defaults || id == LOWORD(wParam);
    const UnchangedWrites unchanged(ctx, defaults);
    ControlEntry* taken = nullptr;
    for (int i = 0; i < page->controlCount; ++i) {
        ControlEntry* entry = &page->controls[i];
        if (entry->window == nullptr) continue;
        if (UiRouteControlCommand(ctx, page, entry, wParam, lParam) == 1) {
            taken = entry;
            break;
        }
    }
    if (taken == nullptr) return 0;

    const LONG slot =
        static_cast<LONG>(CfgReadItemDecoded(ctx, CfgFindItem(ctx, Item::zdmPresetNo))) - kUiPresetValueBase;
    if (page->pageId == static_cast<SHORT>(Page::QXD_IDD_PRESET) &&
        taken->controlId == Control::QXD_IDC_PRESET_ICONLIST && slot >= 0 && slot < kPresetSlots) {
        // Loading a preset keeps the paper source, media type, output tray and colour the
        // user chose on this sheet.
        static constexpr WORD kKept[] = {Item::dmDefaultSource, Item::zdmMediaType, Item::zdmOutputTrayID,
                                         Item::dmColor};
        ULONG_PTR values[4] = {};
        for (size_t k = 0; k < 4; ++k) values[k] = CfgReadItemDecoded(ctx, CfgFindItem(ctx, kKept[k]));
        // The list's change cycle has loaded the chosen preset already: loading it again
        // changes nothing and leaves it the current preset.
        const UnchangedWrites reload(ctx, true);
        UiLoadPresetByIndex(ctx, slot);
        for (size_t k = 0; k < 4; ++k)
            if (ItemDescriptor* d = CfgFindItem(ctx, kKept[k])) CfgWriteItemEncoded(ctx, d, values[k]);
        UiRunNodeActionList(ctx, page, taken->node, static_cast<DWORD>(static_cast<WORD>(taken->changeAction)));
        reload.Forget();
    }
    unchanged.Forget();
    const BOOL changed = UiAnySettingChanged(ctx);
    if (changed) SendMessageW(GetParent(window), PSM_CHANGED, reinterpret_cast<WPARAM>(window), 0);
    // Defaults that changed settings show the whole page again: a preset they loaded writes
    // its name and comment where no change mark follows them.
    UiRefreshPage(ctx, page, defaults && changed ? 1 : 0);
    return 1;
}

INT_PTR Command(SettingsContext* ctx, PageEntry* page, HWND window, WPARAM wParam, LPARAM lParam) {
    UiShowTooltip(ctx, nullptr, window, 0, 0);
    if (page == nullptr) return 0;
    const WORD id = LOWORD(wParam);
    ControlEntry* control = CfgFindControlByCtrlId(ctx, page, id);
    const BOOL flagged = control != nullptr && (control->optionFlags & kUiControlSavesPreset) != 0;
    const WORD command = flagged ? kUiCmdSavePresetAs : id;
    // A help button beside a box shows what the box takes.
    if (HIWORD(wParam) == BN_CLICKED && UiShowHelpText(ctx, window, UiBoxHelpText(id))) return 0;
    switch (command) {
        case kUiCmdSavePresetAs:
        case kUiCmdSavePreset: return UiRunPresetCommand(ctx, page, window, command, control, flagged);
        case kUiCmdPressOk: PropSheet_PressButton(GetParent(window), PSBTN_OK); return 0;
        case IDOK:
        case IDCANCEL:
        case IDYES:
        case IDNO:
        case IDCLOSE: return UiRunCloseCommand(ctx, page, window, command);
        case IDHELP: ShowPageHelp(ctx, page, window); return 0;
        default: return ControlCommand(ctx, page, window, wParam, lParam);
    }
}

INT_PTR Notify(SettingsContext* ctx, PageEntry* page, HWND window, LPARAM lParam) {
    UiShowTooltip(ctx, nullptr, window, 0, 0);
    const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header == nullptr || page == nullptr) return 0;
    switch (header->code) {
        case PSN_RESET: ctx->work->frame.commitFlag = 0; return 0;
        case PSN_APPLY: return UiApplyPage(ctx, page, window);
        case PSN_SETACTIVE:
            ctx->currentPageId = page->pageId;
            UiRefreshPage(ctx, page, 1);
            return 0;
        case PSN_HELP: ShowPageHelp(ctx, page, window); return 0;
        default: {
            // A control's own notification (a list view's item change) goes to that control.
            ControlEntry* entry = CfgFindControlByCtrlId(ctx, page, static_cast<WORD>(header->idFrom));
            if (entry != nullptr && entry->window != nullptr && entry->window == header->hwndFrom)
                return UiRouteControlMessage(ctx, page, entry, WM_NOTIFY, header->idFrom, lParam) == 1 ? 1 : 0;
            return 0;
        }
    }
}

INT_PTR ContextHelp(SettingsContext* ctx, PageEntry* page, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    UiShowTooltip(ctx, nullptr, window, 0, 0);
    HWND target = window;
    if (message == WM_HELP) {
        const auto* info = reinterpret_cast<const HELPINFO*>(lParam);
        if (info != nullptr && info->hItemHandle != nullptr) target = static_cast<HWND>(info->hItemHandle);
    } else {
        target = reinterpret_cast<HWND>(wParam);
        if (page != nullptr) {
            const POINT p{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
            if (ControlEntry* entry = UiControlFromPoint(page, p.x, p.y)) {
                if (entry->optionFlags & kUiControlNoContextHelp) return 1;
                target = entry->window;
            }
        }
    }
    UiShowContextHelp(window, target, message);
    return 1;
}

INT_PTR Paint(SettingsContext* ctx, PageEntry* page, HWND window) {
    if (page == nullptr || page->window == nullptr) return 0;
    if (UiAnySettingChanged(ctx)) {
        UiRefreshPage(ctx, page, 0);
        return 0;
    }
    PAINTSTRUCT ps{};
    BeginPaint(window, &ps);
    const BOOL dirty = !IsRectEmpty(&ps.rcPaint);
    if (dirty) UiRefreshPage(ctx, page, 0);
    EndPaint(window, &ps);
    return 0;
}

// Mouse buttons and moves: the control holding the capture, else the visible control under
// the pointer, sees them first; a move elsewhere closes the balloon.
INT_PTR Mouse(SettingsContext* ctx, PageEntry* page, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (page == nullptr) return 0;
    ControlEntry* entry = nullptr;
    if (HWND capture = GetCapture()) entry = UiFindControlByHwnd(ctx, page, capture);
    const POINT p = ScreenPoint(window, lParam);
    if (entry == nullptr) entry = UiControlFromPoint(page, p.x, p.y);
    if (entry != nullptr) {
        if (UiRouteControlMessage(ctx, page, entry, message, wParam, lParam) == 1) return 0;
        if (ctx->work->frame.balloonControlId != 0 && entry->controlId == ctx->work->frame.balloonControlId) return 0;
    }
    if (message == WM_MOUSEMOVE) UiShowTooltip(ctx, nullptr, window, 0, 0);
    return 0;
}

// Any other message: the controls' kinds, by control id for WM_DRAWITEM.
INT_PTR ControlsMessage(SettingsContext* ctx, PageEntry* page, HWND window, UINT message, WPARAM wParam,
                        LPARAM lParam) {
    if (page == nullptr) return 0;
    for (int i = 0; i < page->controlCount; ++i) {
        ControlEntry* entry = &page->controls[i];
        if (entry->window == nullptr) continue;
        if (message == WM_DRAWITEM && entry->controlId != LOWORD(wParam)) continue;
        if (UiRouteControlMessage(ctx, page, entry, message, wParam, lParam) != 1) continue;
        if (message == WM_CTLCOLORSCROLLBAR || message == WM_CTLCOLORLISTBOX)
            return GetWindowLongPtrW(window, DWLP_MSGRESULT);
        return 1;
    }
    return 0;
}

}  // namespace

INT_PTR UiPageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_INITDIALOG) return UiDialogProc(window, message, wParam, lParam);
    const auto* sheetPage = reinterpret_cast<const PROPSHEETPAGEW*>(lParam);
    SettingsContext* ctx = sheetPage != nullptr ? reinterpret_cast<SettingsContext*>(sheetPage->lParam) : nullptr;
    if (ctx == nullptr || ctx->work == nullptr) return FALSE;
    if (!(sheetPage->dwFlags & PSP_DLGINDIRECT) && IS_INTRESOURCE(sheetPage->pszTemplate))
        ctx->currentPageId = static_cast<WORD>(reinterpret_cast<ULONG_PTR>(sheetPage->pszTemplate));
    const INT_PTR result = UiDialogProc(window, message, wParam, reinterpret_cast<LPARAM>(ctx));
    AddPresetButtons(ctx, window);
    // The children stay hidden until the fit message has laid them out.
    for (HWND child = GetWindow(window, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT))
        ShowWindow(child, SW_HIDE);
    return result;
}

INT_PTR UiDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_MEASUREITEM) return MeasureItem(wParam, lParam);

    SettingsContext* ctx = nullptr;
    PageEntry* page = nullptr;
    if (message == WM_INITDIALOG) {
        ctx = reinterpret_cast<SettingsContext*>(lParam);
        if (ctx == nullptr || ctx->work == nullptr) return FALSE;
        SetWindowLongPtrW(window, DWLP_USER, reinterpret_cast<LONG_PTR>(ctx));
        page = CfgFindPage(ctx, static_cast<SHORT>(ctx->currentPageId));
        if (page != nullptr) {
            page->window = window;
            if (ctx->work->frame.firstPageId == 0) ctx->work->frame.firstPageId = static_cast<WORD>(page->pageId);
        }
        UiBindPageTable(ctx, nullptr);
    } else {
        ctx = ContextOf(window);
        if (ctx == nullptr || ctx->work == nullptr) return FALSE;
        page = UiFindPageByHwnd(ctx, window);
    }
    UiFrameState& frame = ctx->work->frame;
    if (message == WM_COMMAND) frame.lastCommandId = LOWORD(wParam);
    UiClearPendingOnClose(ctx, message, wParam, message == WM_NOTIFY ? reinterpret_cast<NMHDR*>(lParam) : nullptr,
                          0);
    if (UiRunItemHooks(ctx, page, nullptr, message, wParam, lParam) == 1) {
        if (page != nullptr) UiRefreshPage(ctx, page, 0);
        return message == WM_PAINT ? 0 : 1;
    }

    switch (message) {
        case WM_INITDIALOG: return page != nullptr ? InitPage(ctx, page, window) : TRUE;
        case kUiMsgFitPage: UiFitPage(ctx, window); return 0;
        case WM_TIMER: UiBalloonTimer(ctx, window); return 0;
        case WM_COMMAND: return Command(ctx, page, window, wParam, lParam);
        case WM_NOTIFY: return Notify(ctx, page, window, lParam);
        case WM_CONTEXTMENU:
        case WM_HELP: return ContextHelp(ctx, page, window, message, wParam, lParam);
        case WM_PAINT: return Paint(ctx, page, window);
        case WM_ERASEBKGND:
            UiShowTooltip(ctx, nullptr, window, 0, 0);
            if (page != nullptr && page->window != nullptr) UiRefreshPage(ctx, page, 0);
            return 0;
        case WM_NCPAINT:
        case WM_LBUTTONDBLCLK: return 0;
        case WM_RBUTTONDBLCLK:
            if (page != nullptr && (wParam & (MK_CONTROL | MK_SHIFT)) == (MK_CONTROL | MK_SHIFT)) {
                const POINT p = ScreenPoint(window, lParam);
                ControlEntry* entry = UiControlFromPoint(page, p.x, p.y);
                if (entry != nullptr && (entry->optionFlags & kUiControlNoContextHelp)) {
                    CfgPageControlEvent event{page, entry};
                    CfgDispatchEvent(ctx, kUiEventHiddenControlClick, &event);
                }
            }
            return 0;
        case kUiMsgDeferredConflict: {
            ControlEntry* entry = page != nullptr ? CfgFindControlByCtrlId(ctx, page, LOWORD(wParam)) : nullptr;
            if (entry != nullptr && lParam != 0) {
                UiShowConflictMessage(ctx, reinterpret_cast<const BYTE*>(lParam), window);
                if (entry->window != nullptr) SetFocus(entry->window);
            }
            return 0;
        }
        case WM_RBUTTONUP:
        case WM_MOUSEMOVE:
        case WM_LBUTTONUP: return Mouse(ctx, page, window, message, wParam, lParam);
        default: return ControlsMessage(ctx, page, window, message, wParam, lParam);
    }
}

BOOL UiAnySettingChanged(SettingsContext* ctx) {
    if (ctx == nullptr || ctx->itemTable == nullptr) return FALSE;
    for (SHORT i = 0; i < ctx->itemTable->count; ++i)
        if (ctx->itemTable->rows[i].stateWord & 0x3) return TRUE;
    return FALSE;
}

void UiClearChangeMarks(SettingsContext* ctx) {
    if (ctx == nullptr || ctx->itemTable == nullptr) return;
    for (SHORT i = 0; i < ctx->itemTable->count; ++i) ctx->itemTable->rows[i].stateWord &= ~0x3u;
}

void UiFitPage(SettingsContext* ctx, HWND window) {
    if (ctx == nullptr || ctx->work == nullptr) return;
    PageEntry* page = UiFindPageByHwnd(ctx, window);
    RECT client{};
    GetClientRect(window, &client);
    const int availableWidth = client.right - 3;
    const int availableHeight = client.bottom - 3;

    int largestRight = 0;
    int largestBottom = 0;
    for (HWND child = GetWindow(window, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        const RECT r = UiChildRect(child, window);
        if (r.right > largestRight) largestRight = r.right;
        if (r.bottom > largestBottom) largestBottom = r.bottom;
    }
    if (largestRight > 0 && largestBottom > 0 && availableWidth > 0 && availableHeight > 0 &&
        (largestRight != availableWidth || largestBottom != availableHeight)) {
        for (HWND child = GetWindow(window, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
            const RECT r = UiChildRect(child, window);
            const int left = MulDiv(r.left, availableWidth, largestRight);
            const int top = MulDiv(r.top, availableHeight, largestBottom);
            const int right = MulDiv(r.right, availableWidth, largestRight);
            const int bottom = MulDiv(r.bottom, availableHeight, largestBottom);
            MoveWindow(child, left, top, right - left, bottom - top, TRUE);
        }
    }

    // Children that are no controls of the page are shown here; the controls are shown or
    // hidden by the refresh.
    for (HWND child = GetWindow(window, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT))
        if (page == nullptr || UiFindControlByHwnd(ctx, page, child) == nullptr) ShowWindow(child, SW_SHOW);
    EnableWindow(window, TRUE);
    ctx->work->frame.layoutPending = 0;
    UiClearChangeMarks(ctx);
    if (page != nullptr) UiRefreshPage(ctx, page, 1);
}

RECT UiChildRect(HWND child, HWND parent) {
    RECT r{};
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    return r;
}
