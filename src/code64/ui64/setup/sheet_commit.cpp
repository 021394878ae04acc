// The commit of the property sheets: an apply of the document or the device sheet, the finish
// of the settings when a sheet closes, and the output device mode handed back to the caller
// (without the job items, with the collate fields the caller and the model allow).
#include <platform/compstui.h>
#include <platform/windows.h>

#include <cstddef>
#include <cstring>

#include "entry/convert_devmode.h"
#include "entry/ui_context.h"
#include "model/public_fields.h"
#include "qsvl/le_bytes.h"
#include "qsvl/session.h"
#include "qsvl/settings.h"
#include "session/context.h"
#include "settings/item_access.h"
#include "setup/job_control.h"
#include "setup/rename_refresh.h"
#include "setup/printer_data.h"
#include "store/item_store.h"
#include "store/job_control.h"
#include "table_ids.h"

namespace {

constexpr LONG kFinishOnClose = 3;
constexpr LONG kFinishOnApply = 4;
constexpr ULONG_PTR kCallSourceProperty = 1;  // zdmCallSrc: called from the sheets' own entry
constexpr WORD kAuthFilledNetworkKey = 4;
constexpr DWORD kPresetRefreshAfterCommit = 1;

constexpr size_t kFieldsOffset = offsetof(DEVMODEW, dmFields);
constexpr size_t kCollateOffset = offsetof(DEVMODEW, dmCollate);

UiSheetState* SheetOf(SettingsContext* ctx) {
    return ctx != nullptr && ctx->work != nullptr ? &ctx->work->sheet : nullptr;
}

// The collate fields of a device mode from the model's sort offer and zdmFuncSelectSort.
void SetCollate(SettingsContext* ctx, BYTE* devmode) {
    DWORD fields = LeRead32(devmode + kFieldsOffset);
    if (CfgIsSortAvailable(ctx)) {
        fields |= DM_COLLATE;
        LeWrite16(devmode + kCollateOffset, CfgGetItemValue(ctx, Item::zdmFuncSelectSort) != 0 ? 1 : 0);
    } else {
        fields &= ~static_cast<DWORD>(DM_COLLATE);
        LeWrite16(devmode + kCollateOffset, 0);
    }
    LeWrite32(devmode + kFieldsOffset, fields);
}

// The caller's own collate choice stands when its input asked for collation and the call came
// from an application (or the system is Windows 2000 before service pack 4).
bool KeepsCallerCollate(SettingsContext* ctx, const BYTE* input) {
    if (input == nullptr || (LeRead32(input + kFieldsOffset) & DM_COLLATE) == 0) return false;
    return UiIsWin2000PreSp4() || CfgGetItemValue(ctx, Item::zdmCallSrc) != kCallSourceProperty;
}

void ConvertIntoOutput(SettingsContext* ctx, const UiSheetState& sheet) {
    if (sheet.outputDevmode == nullptr) return;
    UiConvertDevmodeSized(ctx->devmode, sheet.inputDevmode, sheet.outputDevmode);
    if (!CfgIsSortAvailable(ctx) || !KeepsCallerCollate(ctx, sheet.inputDevmode)) SetCollate(ctx, sheet.outputDevmode);
}

// The names of the mailbox bins belong to the printer, not to a document: the device sheet's
// Tray names page and the tray-names dialog of a document sheet's initial settings both name
// them, and every output list shows them. A document sheet keeps for the printer the names it
// changed (against the names it opened with); the rest of the printer's settings stay the
// device sheet's. 0 when a name could not be written.
BOOL SaveRenamedBins(SettingsContext* ctx) {
    BOOL saved = TRUE;
    for (WORD id = Item::wdmPrintPostTray1Name; id <= Item::wdmPrintPostTray9Name; ++id) {
        ItemDescriptor* d = CfgFindItem(ctx, id);
        if (d == nullptr) continue;
        const BYTE* now = CfgGetItemAddress(ctx, d);
        const BYTE* opened = CfgGetDefaultItemAddress(ctx, d);
        const DWORD size = ItemSize(d->typeWord);
        if (now == nullptr || opened == nullptr || std::memcmp(now, opened, size) == 0) continue;
        if (!StoSaveItem(ctx->printer, ctx, d, CfgGetIniPath(ctx))) saved = FALSE;
    }
    return saved;
}

// Finish of the document settings with the mode: the device mode, the output and the stored
// settings of sections 3 and 1.
BOOL FinishDocument(SettingsContext* ctx, LONG mode) {
    CfgFinishDevmode(ctx->devmode, ctx, mode);
    UiWriteOutputDevmode(ctx);
    // Every stored setting of the work section and of the device mode's own section (the
    // action bits, the program-interface flag, the front functions, the print type). The user
    // code is kept by job control, never in the INI.
    const BOOL saved = StoSaveAllItems(ctx->printer, ctx);
    return SaveRenamedBins(ctx) && saved ? TRUE : FALSE;
}

}  // namespace

// The device sheet's authentication hand-over: the network key goes to the component only
// while it is filled and used; otherwise the key is emptied everywhere it is shown and the
// emptied key is pushed.
void UiHandOverNetworkKey(SettingsContext* ctx) {
    const WORD filled = UiGetAuthFilledMask(ctx, kAuthFilledNetworkKey);
    UiJcOpen(ctx);
    if ((filled & kAuthFilledNetworkKey) == 0) {
        if (ItemDescriptor* d = CfgFindItem(ctx, Item::wdmAuthenticationNetworkKey)) CfgSetItemString(ctx, d, u"");
        std::memset(ctx->work->textBuffer, 0, sizeof ctx->work->textBuffer);
        if (HWND page = UiGetPageWindow(ctx, Page::QXD_IDD_ADVANCED))
            SetDlgItemTextW(page, Control::QXD_IDC_ADVANCED_EDIT_NETWORK_KEY, u"");
    }
    UiJcPushItems(ctx, kUiJcNetworkKey);
    if (CfgGetItemDecoded(ctx, Item::zdmPrnFuncAuthenticationMode) == 0)
        CfgSetItemValue(ctx, Item::zdmPrnFuncAuthenticationSecureMode, 0);
    UiJcClose(ctx);
}

LONG UiCommitSheet(SettingsContext* ctx) {
    UiSheetState* sheet = SheetOf(ctx);
    if (sheet == nullptr || ctx->devmode == nullptr) return 0;
    const ULONG_PTR presentMode = CfgGetItemValue(ctx, Item::zdmPresentUIMode);
    sheet->applied = 1;

    LONG result = 0;
    if (sheet->kind == kUiSheetDevice) {
        UiHandOverNetworkKey(ctx);
        UiCommitUserCode(ctx);
        UiRunPresetRefresh(ctx, kPresetRefreshAfterCommit);
        result = UiCommitDeviceSettings(ctx);
    } else {
        UiJcOpen(ctx);
        UiJcPushItems(ctx, kUiJcDocumentApply);
        UiJcPullItems(ctx, kUiJcUserCode);
        UiJcClose(ctx);
        result = FinishDocument(ctx, kFinishOnApply);
    }

    // The applied state becomes the point a later cancel returns to.
    CfgFreeDefaultDevmodeLists(ctx);
    CfgSaveDefaultDevmode(ctx);
    StoReadJobControlItems(ctx, kUiJcAllJobItems);
    CfgSetItemValue(ctx, Item::zdmPresentUIMode, presentMode);

    if (sheet->callback != nullptr) {
        const bool report = sheet->kind == kUiSheetDevice || (sheet->mode & (kUiModeUpdate | kUiModeCopy)) != 0;
        if (sheet->kind == kUiSheetDevice) {
            PRINTER_INFO_7W entry{nullptr, DSPRINT_UPDATE};
            SetPrinterW(ctx->printer, 7, reinterpret_cast<BYTE*>(&entry), 0);
        }
        if (report) sheet->callback(sheet->handle, CPSFUNC_SET_RESULT, 0, CPSUI_OK);
    }
    return result;
}

void UiCommitDocumentSettings(SettingsContext* ctx) {
    if (SheetOf(ctx) == nullptr || ctx->devmode == nullptr) return;
    FinishDocument(ctx, kFinishOnClose);
}

BOOL UiCommitDeviceSettings(SettingsContext* ctx) {
    if (SheetOf(ctx) == nullptr || ctx->devmode == nullptr) return FALSE;
    CfgFinishDevmode(ctx->devmode, ctx, kFinishOnClose);
    return UiSaveDeviceSettings(ctx->printer, ctx);
}

BOOL UiWriteOutputDevmode(SettingsContext* ctx) {
    UiSheetState* sheet = SheetOf(ctx);
    if (sheet == nullptr || ctx->devmode == nullptr) return FALSE;
    if ((sheet->mode & (kUiModeUpdate | kUiModeCopy)) == 0) return TRUE;
    // User code, owner, passwords, identity, document name and the authentication texts never
    // leave with a device mode.
    UiJcClearItems(ctx, kUiJcAllJobItems);
    const bool documentKind = (ctx->work->kind & kUiKindDocumentSheet) != 0;
    // A device mode merged without a finish still names the form of the paper it holds.
    CfgSyncPublicFormName(ctx->devmode, ctx);
    ConvertIntoOutput(ctx, *sheet);
    if ((sheet->mode & kUiModeCopy) == 0 && !documentKind) SetCollate(ctx, ctx->devmode);
    return TRUE;
}
