// The commands a page or dialog answers itself: the close commands (OK, Cancel, Yes, No,
// Close) with each dialog's own checks, the user-preset commands 11111 (save as a new preset)
// and 22222 (save the current preset), and the sheet's Apply.
#include <platform/prsht.h>

#include <cstring>
#include <string_view>

#include "entry/ui_context.h"
#include "entry/ui_messages.h"
#include "model/judge_eval.h"
#include "qsvl/presets.h"
#include "qsvl/session.h"
#include "qsvl/settings.h"
#include "settings/change_flags.h"
#include "settings/compiled_tables.h"
#include "settings/hook_dispatch.h"
#include "settings/item_access.h"
#include "settings/page_table.h"
#include "setup/preset_lists.h"
#include "setup/printer_data.h"
#include "setup/setup.h"
#include "setup/stamp_lists.h"
#include "sheet/page_proc.h"
#include "controls/control_kinds.h"
#include "modules/module_services.h"
#include "sheet/change_cycle.h"
#include "sheet/dialog_launcher.h"
#include "sheet/item_hooks.h"
#include "sheet/page_refresh.h"
#include "sheet/table_init.h"
#include "store/default_section.h"
#include "store/host.h"
#include "store/ini_access.h"
#include "store/resource_text.h"
#include "table_ids.h"

namespace {

// Asked afresh at every Apply: the system's version is a fact of the machine, not of the
// process's first look at it.
bool IsNt5OrLater() {
    OSVERSIONINFOW v{};
    return StoGetOsVersion(&v) && v.dwMajorVersion >= 5;
}

// Change action BUILT_IN_FUNC_LOCK_UPDATE_PRNMETHOD, given to the modules' value hooks when a
// document page commits.
constexpr WORD kActionLockUpdatePrintMethod = 326;

LONG ItemNumber(SettingsContext* ctx, WORD id) { return static_cast<LONG>(CfgGetItemValue(ctx, id)); }
// The preset number is read as its logical value: slot n is kUiPresetValueBase + n.
LONG PresetNumber(SettingsContext* ctx) {
    return static_cast<LONG>(CfgReadItemDecoded(ctx, CfgFindItem(ctx, Item::zdmPresetNo)));
}

void ForgetWindows(PageEntry* page) {
    page->window = nullptr;
    for (int i = 0; i < page->controlCount; ++i) page->controls[i].window = nullptr;
}

// A warning box captioned with the printer name.
int Warn(SettingsContext* ctx, HWND owner, UINT id, WORD buttons = MB_OK) {
    return UiMessageBoxStyle(ctx, owner, id, MB_ICONWARNING, buttons);
}

// The image file of the stamp dialog must be a bitmap file with a 40-byte info header.
BOOL IsUsableBitmapFile(HWND window) {
    WCHAR path[MAX_PATH] = {};
    GetDlgItemTextW(window, Control::QXD_IDC_STAMP_IMAGE_EDIT_FILE, path, MAX_PATH);
    HANDLE file = INVALID_HANDLE_VALUE;
    const BOOL ok = CfgOpenBmpFile(path, &file);
    // The check only needs the answer: the opened file is closed again at once.
    if (file != INVALID_HANDLE_VALUE && file != nullptr) CloseHandle(file);
    return ok;
}

BOOL IsUsableOverlayFile(PageEntry* page, HWND window) {
    WCHAR path[MAX_PATH] = {};
    GetDlgItemTextW(window, Control::QXD_IDC_OVERLAY_EDIT_FILE, path, MAX_PATH);
    if (path[0] == 0 || !UiFileExists(path)) return FALSE;
    // The extension test reads the name's last four characters (".vpo").
    const size_t length = std::u16string_view(path).size();
    return UiMatchFileExtension(page, length >= 4 ? path + length - 4 : path);
}

// The preset slot the maintenance dialog found repeating another's name, selected and loaded
// so that the user renames it; answers 1 when it stopped the close.
BOOL SelectRepeatedPreset(SettingsContext* ctx, PageEntry* page, HWND window) {
    const int slot = UiSelectPresetAndNotify(ctx, window, -1);
    if (slot < 0) return FALSE;
    ControlEntry* list = CfgFindControlByCtrlId(ctx, page, Control::QXD_IDC_MAINTENANCE_ICONLIST);
    if (list != nullptr && list->window != nullptr) SendMessageW(list->window, LB_SETCURSEL, static_cast<WPARAM>(slot), 0);
    if (HWND edit = GetDlgItem(window, Control::QXD_IDC_MAINTENANCE_EDIT_PRESETNAME)) {
        SetFocus(edit);
        SendMessageW(edit, EM_SETSEL, 0, -1);
    }
    UiLoadPresetByIndex(ctx, slot);
    if (list != nullptr) {
        if (list->item != nullptr) CfgWriteItemEncoded(ctx, list->item, static_cast<ULONG_PTR>(slot + kUiPresetValueBase));
        UiOnValueChanged(ctx, page, list, slot + kUiPresetValueBase, 0);
    }
    UiRefreshPage(ctx, page, 1);
    ctx->work->frame.commitFlag = 0;
    return TRUE;
}

// Step 3 of command 22222: the name in the maintenance dialog's edit decides the slot. 1 when
// the save may go on (zdmPresetNo names the slot to save into).
BOOL ChooseSlotByName(SettingsContext* ctx, HWND window) {
    WCHAR* name = ctx->work->textBuffer;
    name[0] = 0;
    CfgGetItemString(ctx, CfgFindItem(ctx, Item::wdmPresetName), name);
    if (name[0] == 0) {
        Warn(ctx, window, kUiMsgPresetNameEmpty);
        return FALSE;
    }
    const LONG current = PresetNumber(ctx) - kUiPresetValueBase;
    const LONG slot = UiFindPresetIndexByName(ctx, name, current);
    // The target is the slot of that name, else the current slot under its new name; slot 0
    // (the fallback settings) and read-only slots are never written.
    const LONG target = slot >= 0 ? slot : current;
    if (target == 0 || (target > 0 && !UiIsPresetSlotWritable(ctx, static_cast<int>(target)))) {
        Warn(ctx, window, kUiMsgPresetSlotReadOnly);
        return FALSE;
    }
    if (slot >= 0 && slot != current) {
        if (Warn(ctx, window, kUiMsgPresetNameTaken, MB_YESNO) != IDYES) return FALSE;
        CfgSetItemEncoded(ctx, Item::zdmPresetNo, static_cast<ULONG_PTR>(slot + kUiPresetValueBase));
    }
    return TRUE;
}

// Step 5: the slot the save writes. A preset number below the first slot asks for a new
// entry: a new user file appended to the list. 0 when no slot can take the save (the list is
// full, or the entry could not be written): nothing may be saved over an existing preset.
BOOL PrepareSlot(SettingsContext* ctx) {
    const LONG number = PresetNumber(ctx);
    if (number >= kUiPresetValueBase) return UiEnsurePresetSlotFile(ctx, static_cast<int>(number - kUiPresetValueBase));
    const LONG before = StoReadPresetCount(ctx);
    if (before < 0 || before >= kPresetSlots) return FALSE;
    WCHAR file[MAX_PATH] = {};
    if (!UiMakeUserPresetFileName(ctx, file, MAX_PATH)) return FALSE;
    WCHAR name[40] = {};
    WCHAR comment[520] = {};
    CfgGetItemString(ctx, CfgFindItem(ctx, Item::wdmPresetName), name);
    CfgGetItemString(ctx, CfgFindItem(ctx, Item::wdmPresetComment), comment);
    if (!CfgAppendPresetEntry(ctx, file, name, comment)) return FALSE;
    const LONG count = StoReadPresetCount(ctx);
    if (count != before + 1) return FALSE;  // the append was skipped: the last slot is someone else's
    CfgSetItemEncoded(ctx, Item::zdmPresetNo, static_cast<ULONG_PTR>(count + kUiPresetValueBase - 1));
    return TRUE;
}

}  // namespace

LONG UiFindPresetIndexByName(SettingsContext* ctx, LPCWSTR name, LONG preferred) {
    if (ctx == nullptr || name == nullptr) return -1;
    LPCWSTR section = UiGetIniSectionName(ctx);
    LPCWSTR ini = CfgGetIniPath(ctx);
    if (section == nullptr || ini == nullptr) return -1;
    const LONG count = StoReadPresetCount(ctx);
    LONG first = -1;
    for (LONG i = 0; i < count && i < kPresetSlots; ++i) {
        WCHAR key[40];
        WCHAR text[261] = {};
        StoFormatPresetKey(key, i, 1);
        StoReadIniString(section, key, u"", text, 261, ini);
        if (std::u16string_view(text) != std::u16string_view(name)) continue;
        if (i == preferred) return i;
        if (first < 0) first = i;
    }
    return first;
}

BOOL UiCheckPageAccepts(SettingsContext* ctx, PageEntry* page) {
    UiFrameState& frame = ctx->work->frame;
    ControlEntry probe{};
    probe.node = ctx->modelImage != nullptr ? MdlFindNodeByKey(page->nameKey, ctx) : nullptr;
    const LONG saved = frame.commitFlag;
    frame.commitFlag = 1;
    const BOOL refused = UiOnValueChanged(ctx, page, &probe, 0, 0);
    const BOOL accepted = !refused && frame.commitFlag != 0;
    frame.commitFlag = saved;
    return accepted;
}

INT_PTR UiRunCloseCommand(SettingsContext* ctx, PageEntry* page, HWND window, WORD command) {
    UiFrameState& frame = ctx->work->frame;
    ControlEntry* control = CfgFindControlByCtrlId(ctx, page, command);
    if (page->pageId == static_cast<SHORT>(Page::QXD_IDD_DIALOG_OPTION) && ItemNumber(ctx, Item::zdmBiDirect) == 1)
        control = CfgFindControlByCtrlId(ctx, page, IDOK);
    if (command == IDOK) {
        if (HWND ok = GetDlgItem(window, IDOK)) SetFocus(ok);
        // A deferred conflict message waits: it comes first, and the dialog stays.
        MSG waiting{};
        if (PeekMessageW(&waiting, window, kUiMsgDeferredConflict, kUiMsgDeferredConflict, PM_NOREMOVE)) return 0;
    }
    if (control != nullptr && UiOnValueChanged(ctx, page, control, 0, 0)) {
        UiRefreshPage(ctx, page, 0);
        return 0;
    }
    frame.commitFlag = (command == IDCANCEL || command == IDNO) ? 0 : 1;

    const WORD pageId = static_cast<WORD>(page->pageId);
    if (pageId == Page::QXD_IDD_DIALOG_FREESIZE_INPUT) {
        if (command == IDOK && control != nullptr)
            UiRunNodeActionList(ctx, page, control->node, static_cast<WORD>(control->changeAction));
    } else if (pageId == Page::QXD_IDD_DIALOG_FREESIZE) {
        if (command == IDOK) {
            if (control != nullptr) UiRunNodeActionList(ctx, page, control->node, static_cast<WORD>(control->changeAction));
            UiStoreAllFreeSizes(ctx);
            UiRunChangeAction(ctx, 1);
            UiRefreshPaperSizeCombos(ctx);
        } else {
            // The edits are dropped: the stored sizes are read again.
            CfgClearChangeFlags(ctx, kUiChangeCustomSizesLoaded);
            StoLoadAllFreeSizes(ctx);
        }
    } else if (pageId == Page::QXD_IDD_DIALOG_OPTION) {
        if (command == IDOK || ItemNumber(ctx, Item::zdmBiDirect) == 1) {
            frame.commitFlag = 1;
            UiRefreshSourceTrayCombos(ctx);
            UiRefreshOutputCombos(ctx);
        }
    } else if (pageId == Page::QXD_IDD_MAINTENANCE) {
        // Close is the dialog's one button that ends it; Enter and Escape close it alike. The
        // focus goes to Close first, so that a name or comment being typed is stored.
        HWND item = GetDlgItem(window, IDCLOSE);
        if (item != nullptr) SetFocus(item);
        if (command == IDCLOSE && (item == nullptr || GetFocus() != item)) return 1;
        if (SelectRepeatedPreset(ctx, page, window)) return 0;
    } else if (pageId == Page::QXD_IDD_DIALOG_STAMP_IMAGE) {
        if (command == IDOK && !IsUsableBitmapFile(window)) {
            Warn(ctx, window, kUiMsgBadImageFile);
            frame.commitFlag = 0;
            return 0;
        }
    } else if (pageId == Page::QXD_IDD_DIALOG_OVERLAY) {
        if (command == IDOK && !IsUsableOverlayFile(page, window)) {
            Warn(ctx, window, kUiMsgBadImageFile);
            frame.commitFlag = 0;
            return 0;
        }
    } else {
        UiCloseCommandEvent event{page, control, command};
        CfgDispatchEvent(ctx, kUiEventDialogClosed, &event);
    }
    ForgetWindows(page);
    if ((page->flags & kUiPageFileDialogKinds) == 0) {
        EndDialog(window, command);
        return 1;
    }
    return 0;
}

INT_PTR UiRunPresetCommand(SettingsContext* ctx, PageEntry* page, HWND window, WORD command, ControlEntry* control,
                           BOOL flagged) {
    if (command == kUiCmdSavePresetAs) CfgRaiseChangeFlags(ctx, kUiChangePresetSave);
    if (!UiCheckPageAccepts(ctx, page)) {
        CfgClearChangeFlags(ctx, kUiChangePresetSave);
        UiRefreshPage(ctx, page, 0);
        return 0;
    }
    // The list's first entry is the standard settings that a preset failing to load falls back
    // to, and the sheets never write it: a preset saved into an empty list (one the driver's
    // default settings file did not fill) would take that place and keep none of its settings.
    if (StoReadPresetCount(ctx) <= 0) {
        CfgClearChangeFlags(ctx, kUiChangePresetSave);
        Warn(ctx, window, kUiMsgPresetNoStandard);
        UiRunItemHooks(ctx, page, control, kUiHookRefused, 0, 0);
        return 0;
    }
    if (command == kUiCmdSavePreset && !ChooseSlotByName(ctx, window)) {
        UiRunItemHooks(ctx, page, control, kUiHookRefused, 0, 0);
        return 0;
    }
    // The save dialog is a dialog wherever it is asked for: the pages of a nested sheet carry
    // the sheet bits in their flags, which would open another sheet instead.
    if (command == kUiCmdSavePresetAs && UiShowDialog(ctx, 0, Page::QXD_IDD_DIALOG_SAVE_PRESET, window) == IDCANCEL)
        return 0;

    HCURSOR previous = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    if (!PrepareSlot(ctx)) {
        SetCursor(previous);
        UiRunItemHooks(ctx, page, control, kUiHookRefused, 0, 0);
        UiRefreshPage(ctx, page, 0);
        return 0;
    }
    const LONG slot = PresetNumber(ctx) - kUiPresetValueBase;
    if (slot > 0 && slot < kPresetSlots) UiSavePresetByIndex(ctx, static_cast<int>(slot));
    UiRefreshPresetControls(ctx);
    CfgSetItemEncoded(ctx, Item::zdmPresetNo, static_cast<ULONG_PTR>(slot + kUiPresetValueBase));
    if (!flagged) {
        CfgClearChangeFlags(ctx, kUiChangeUserPresetMode);
        PostMessageW(window, WM_COMMAND, kUiCmdPressOk, 0);
    }
    SetCursor(previous);
    UiRefreshPage(ctx, page, 0);
    return 0;
}

namespace {

// The first other page of the sheet, shown at least once, that refuses its settings (its
// message shown); none when every one accepts.
PageEntry* OtherPageRefusing(SettingsContext* ctx, const PageEntry* page, HWND sheet) {
    PageTable* table = ctx->pageTable;
    if (table == nullptr || table->pages == nullptr || sheet == nullptr) return nullptr;
    for (SHORT i = 0; i < table->count; ++i) {
        PageEntry* other = &table->pages[i];
        if (other == page || other->window == nullptr || GetParent(other->window) != sheet) continue;
        if (!UiCheckPageAccepts(ctx, other)) return other;
    }
    return nullptr;
}

}  // namespace

INT_PTR UiApplyPage(SettingsContext* ctx, PageEntry* page, HWND window) {
    UiFrameState& frame = ctx->work->frame;
    HWND sheet = GetParent(window);
    frame.applyBusy = 1;
    if (CfgGetChangeFlags(ctx) & kUiChangeUserPresetMode) {
        // In user-preset mode Apply is the preset command of the sheet's button.
        SetWindowLongPtrW(window, DWLP_MSGRESULT, PSNRET_INVALID_NOCHANGEPAGE);
        const WORD command = GetDlgItem(sheet, kUiCmdSavePreset) != nullptr ? kUiCmdSavePreset : kUiCmdSavePresetAs;
        PostMessageW(window, WM_COMMAND, command, 0);
        frame.applyBusy = 0;
        return 1;
    }
    frame.commitFlag = 1;
    if (!UiCheckPageAccepts(ctx, page)) {
        HWND current = PropSheet_GetCurrentPageHwnd(sheet);
        if (PageEntry* shown = UiFindPageByHwnd(ctx, current)) UiRefreshPage(ctx, shown, 1);
        SetWindowLongPtrW(window, DWLP_MSGRESULT, PSNRET_INVALID_NOCHANGEPAGE);
        frame.applyBusy = 0;
        return 1;
    }
    SetWindowLongPtrW(window, DWLP_MSGRESULT, PSNRET_NOERROR);
    frame.commitFlag = 1;

    const BOOL document = (page->flags & kUiPageDocument) != 0;
    const BOOL device = (page->flags & kUiPageDevice) != 0;
    const BOOL commits = ((page->flags & kUiPageCommitsOutsideUiMode) && ItemNumber(ctx, Item::zdmPresentUIMode) != 1) ||
                         document || device;
    if (commits && static_cast<WORD>(page->pageId) == frame.firstPageId) {
        // The commit stores the settings of every page of the sheet, and the sheet asks its
        // pages in order: a later page that refuses must be heard before anything is stored.
        if (PageEntry* refusing = OtherPageRefusing(ctx, page, sheet)) {
            const LRESULT index = PropSheet_HwndToIndex(sheet, refusing->window);
            if (index >= 0) PropSheet_SetCurSel(sheet, nullptr, index);
            SetWindowLongPtrW(window, DWLP_MSGRESULT, PSNRET_INVALID_NOCHANGEPAGE);
            frame.applyBusy = 0;
            return 1;
        }
        const BOOL locks = CfgIsFeatureEnabled(ctx, kFeatureSettingLock);
        const BOOL lockDataToWrite = device && locks && ItemNumber(ctx, Item::zdmLockInfoLockInfo) == 0 &&
                                     frame.lockDataChanged != 0;
        if (document && locks) CfgDispatchItemHook(ctx, kActionLockUpdatePrintMethod);
        if (lockDataToWrite && ItemNumber(ctx, Item::zdmLock000InfoBitTray) == 0)
            CfgSetItemEncoded(ctx, Item::zdmLockInfoLockSmallPaperTray, 0);
        if (IsNt5OrLater()) {
            PropSheet_UnChanged(sheet, window);
            CfgSetItemEncoded(ctx, Item::wdmUIStart, 0);
            UiCommitSheet(ctx);
            CfgSetItemEncoded(ctx, Item::wdmUIStart, 1);
        } else {
            // Systems before Windows 5 take the settings from the sheet's final reason only.
            CfgSetItemEncoded(ctx, Item::wdmUIStart, 0);
        }
        UiClearChangeMarks(ctx);
        UiRefreshPage(ctx, page, 1);
        if (document) CfgDispatchEvent(ctx, kUiEventDocumentApplied, nullptr);
        if (lockDataToWrite) {
            CfgDispatchEvent(ctx, kEventRefreshLocks2, nullptr);
            CfgDispatchEvent(ctx, kEventRefreshLocks, nullptr);
            if (ItemNumber(ctx, Item::zdmLock000InfoBitDefault) != 0 && ctx->work->lockDevmode != nullptr) {
                std::memcpy(ctx->work->lockDevmode, ctx->devmode, CfgGetDevmodeBufferSize());
                UiWriteLockDefaultData(ctx->printer, ctx);
                CfgWriteDefaultSection(ctx);
                CfgDispatchEvent(ctx, kUiEventLockDefaultsStored, nullptr);
            } else {
                CfgDispatchEvent(ctx, kUiEventLockDefaultsOff, nullptr);
            }
            if (UiIsLocalPrinter(ctx->printer)) UiWriteLockedValues(ctx->printer, ctx);
            frame.lockDataChanged = 0;
        }
    }
    frame.applyBusy = 0;
    return 1;
}
