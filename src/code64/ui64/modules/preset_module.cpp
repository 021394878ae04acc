// The preset module: its item hook (preset combos, name edits, maintenance buttons, the preset
// page's list and buttons, the maintenance dialog and the save-preset dialog), its event hook
// (the maintenance buttons' enable states) and the list helpers over the printer's section of
// the per-printer settings INI.
#include "modules/preset_module.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "controls/control_kinds.h"
#include "controls/scroll_kinds.h"
#include "entry/ui_messages.h"
#include "modules/module_hooks.h"
#include "modules/settings_summary.h"
#include "modules/module_services.h"
#include "qsvl/presets.h"
#include "qsvl/session.h"
#include "qsvl/settings.h"
#include "settings/change_flags.h"
#include "settings/compiled_tables.h"
#include "settings/item_access.h"
#include "settings/page_table.h"
#include "setup/device_query.h"
#include "setup/preset_lists.h"
#include "setup/printer_data.h"
#include "setup/rename_refresh.h"
#include "sheet/change_cycle.h"
#include "sheet/control_values.h"
#include "sheet/dialog_launcher.h"
#include "sheet/item_hooks.h"
#include "sheet/page_proc.h"
#include "sheet/page_refresh.h"
#include "sheet/tooltips.h"
#include "store/ini_access.h"
#include "store/install_presets.h"
#include "store/item_store.h"
#include "store/presets.h"
#include "store/resource_text.h"
#include "store/stamps.h"
#include "table_ids.h"

namespace {

// Messages and strings of the module.
constexpr UINT kMsgNameElsewhere = 10052;   // the name belongs to another slot
constexpr UINT kMsgListFull = 10049;        // sixteen presets and the name is new
constexpr UINT kStrCopyPrefix = 564;      // "Copy of ": the save dialog's name of an existing preset
// The sheet of the document pages the change button opens, starting at the edit page.
constexpr DWORD kDocumentSheetPages = 16;
// The feature that lets the utility button ask the print-notification library first.
constexpr int kFeaturePrintNotification = 1;
// Change-flag bits this module consumes.
constexpr DWORD kChangeRunNodeActions = 0x20000000u;   // low 16 bits: the control whose node actions run
// Logical value of "the current settings are no listed preset".
constexpr LONG kNoPresetValue = kUiPresetValueBase - 1;
// Longest resource text that names a list key.
constexpr int kKeyTextChars = 33;
// The maintenance list shows at most this many rows; the add button stops there.
constexpr LRESULT kMaxRows = kPresetSlots;
// Snapshot mode of StoCachePresetSlot that frees every cached slot.
constexpr LONG kDiscardSnapshots = 3;

// Each preset combo, name edit and maintenance button, and the page whose refused command
// sends focus to which name edit.
constexpr WORD kPresetCombos[] = {
    Control::QXD_IDC_BASIC_CHOICE_PRESETNAME,        Control::QXD_IDC_EDIT_CHOICE_PRESETNAME,
    Control::QXD_IDC_FINISH_CHOICE_PRESETNAME,       Control::QXD_IDC_MASTERPRINT_CHOICE_PRESETNAME,
    Control::QXD_IDC_MASTERPRINT2_CHOICE_PRESETNAME, Control::QXD_IDC_OTHERS_CHOICE_PRESETNAME,
    Control::QXD_IDC_CVRMARK_CHOICE_PRESETNAME,
};
// The hook handles these edits when they lose the focus. An edit left out of the list would go
// through the page tests instead, and the preset controls would not be refreshed after its name
// changed.
constexpr WORD kNameEdits[] = {
    Control::QXD_IDC_BASIC_EDIT_NAME,       Control::QXD_IDC_EDIT_EDIT_NAME,        Control::QXD_IDC_FINISH_EDIT_NAME,
    Control::QXD_IDC_MASTERPRINT_EDIT_NAME, Control::QXD_IDC_MASTERPRINT2_EDIT_NAME, Control::QXD_IDC_OTHERS_EDIT_NAME,
    Control::QXD_IDC_CVRMARK_EDIT_NAME,
};
// The hook tests this list before it looks at the page, so the preset page's own maintenance
// button also goes through MaintenanceButton and needs no case in PresetPage.
constexpr WORD kMaintenanceButtons[] = {
    Control::QXD_IDC_PRESET_BUTTON_MAINTENANCE,      Control::QXD_IDC_BASIC_BUTTON_MAINTENANCE,
    Control::QXD_IDC_EDIT_BUTTON_MAINTENANCE,        Control::QXD_IDC_FINISH_BUTTON_MAINTENANCE,
    Control::QXD_IDC_MASTERPRINT_BUTTON_MAINTENANCE, Control::QXD_IDC_MASTERPRINT2_BUTTON_MAINTENANCE,
    Control::QXD_IDC_OTHERS_BUTTON_MAINTENANCE,      Control::QXD_IDC_CVRMARK_BUTTON_MAINTENANCE,
};
// Pairs a page with the edit that gets the focus when a command on that page is refused.
struct FocusRow {
    WORD pageId;
    WORD controlId;
};
// UiPresetItemHook searches this from the top and stops at the first matching page. A page without
// a row here gets the answer 0, which leaves its refusal to other handlers.
constexpr FocusRow kRefusedFocus[] = {
    {Page::QXD_IDD_DIALOG_SAVE_PRESET, Control::QXD_IDC_SAVE_PRESET_EDIT_PRESETNAME},
    {Page::QXD_IDD_BASIC, Control::QXD_IDC_BASIC_EDIT_NAME},
    {Page::QXD_IDD_EDIT, Control::QXD_IDC_EDIT_EDIT_NAME},
    {Page::QXD_IDD_FINISH, Control::QXD_IDC_FINISH_EDIT_NAME},
    {Page::QXD_IDD_OTHERS, Control::QXD_IDC_OTHERS_EDIT_NAME},
    {Page::QXD_IDD_CVRMARK, Control::QXD_IDC_CVRMARK_EDIT_NAME},
    {Page::QXD_IDD_MASTERPRINT, Control::QXD_IDC_MASTERPRINT_EDIT_NAME},
    {Page::QXD_IDD_MASTERPRINT2, Control::QXD_IDC_MASTERPRINT2_EDIT_NAME},
};

// The offset of the first file name in the last file dialog's answer (process-wide).
DWORD g_openFileNameOffset = 0;

// True for a command from the control itself. A menu command handed to the same control carries
// another id in the low word and fails the test.
bool IsCommandOf(const UiItemMessage* m, WORD id) { return m->message == WM_COMMAND && LOWORD(m->wParam) == id; }

// Callers test this for null before they read or write a key.
LPCWSTR Ini(SettingsContext* ctx) { return CfgGetIniPath(ctx); }
LPCWSTR Section(SettingsContext* ctx) { return UiGetIniSectionName(ctx); }

// The setting holds kUiPresetValueBase plus the slot, so slot 3 is stored as the base + 3. The
// base - 1 means no listed preset, and subtracting the base then gives slot -1, which callers have
// to allow for.
LONG PresetNumber(SettingsContext* ctx) { return static_cast<LONG>(CfgGetItemDecoded(ctx, Item::zdmPresetNo)); }
void SetPresetNumber(SettingsContext* ctx, LONG value) {
    CfgSetItemEncoded(ctx, Item::zdmPresetNo, static_cast<ULONG_PTR>(value));
}
// The stored count is held to 0..kPresetSlots, so a bad number cannot drive a loop past the slots;
// a stored -2 reads as 0.
LONG PresetCount(SettingsContext* ctx) { return std::clamp<LONG>(StoReadPresetCount(ctx), 0, kPresetSlots); }

// Run by the helpers that move, rewrite or remove an entry, so that a cached copy of a slot does
// not outlive the change in the INI.
void DiscardSnapshots(SettingsContext* ctx) { StoCachePresetSlot(ctx, nullptr, kDiscardSnapshots); }

// Returns the button that was pressed, which matters when the caller passes MB_YESNO, as
// SavePresetOk does.
int Warn(SettingsContext* ctx, HWND owner, UINT id, WORD buttons = MB_OK) {
    return UiMessageBoxStyle(ctx, owner, id, MB_ICONWARNING, buttons);
}

// A null dialog or an absent control leaves the focus where it is.
void FocusItem(HWND dialog, WORD controlId) {
    if (HWND item = dialog != nullptr ? GetDlgItem(dialog, controlId) : nullptr) SetFocus(item);
}

// The key a preset list row holds as its text (at most 32 characters); false when the row has
// none or it does not fit.
bool RowKey(HWND list, DWORD row, WCHAR (&key)[kKeyTextChars + 8]) {
    // Cleared first, so the key is an empty string on each path that answers false before reading
    // the row.
    key[0] = 0;
    if (list == nullptr) return false;
    const LRESULT length = SendMessageW(list, LB_GETTEXTLEN, row, 0);
    // LB_GETTEXTLEN answers LB_ERR (-1) for a bad row, which the lower bound catches. LB_GETTEXT
    // takes no buffer size, so the upper bound is what keeps it inside the array: 32 characters
    // and the terminator use 33 of the 41 places.
    if (length <= 0 || length >= kKeyTextChars) return false;
    SendMessageW(list, LB_GETTEXT, row, reinterpret_cast<LPARAM>(key));
    return key[0] != 0;
}

// key + "Name" or + "Comment".
std::u16string WithPart(const WCHAR* key, DWORD which) {
    // The key ABC gives ABCName or ABCComment. A selector other than kUiPresetTextComment counts
    // as the name.
    std::u16string out(key);
    out += which == kUiPresetTextComment ? u"Comment" : u"Name";
    return out;
}

// Zero-filled, so a helper that writes nothing leaves an empty string. The vector frees the memory
// on each return path of its user.
std::vector<WCHAR> Buffer() { return std::vector<WCHAR>(kUiPresetTextChars, 0); }

// The PageEntry of the preset page and its list (either may be missing).
ControlEntry* PresetPageList(SettingsContext* ctx, PageEntry** page) {
    *page = CfgFindPage(ctx, static_cast<SHORT>(Page::QXD_IDD_PRESET));
    // The page pointer is set even when the list is absent, so the return value alone tells
    // whether both are there.
    return *page != nullptr ? CfgFindControlByCtrlId(ctx, *page, Control::QXD_IDC_PRESET_ICONLIST) : nullptr;
}

// The change cycle of the preset page's list after a module changed the current preset.
void NotifyPresetList(SettingsContext* ctx, LONG value) {
    // Does nothing without the preset page or its list, so callers on other pages need no test of
    // their own.
    PageEntry* page = nullptr;
    if (ControlEntry* list = PresetPageList(ctx, &page)) UiOnValueChanged(ctx, page, list, value, 0);
}

// Loads slot s, makes it the current preset and runs the preset list's change cycle.
void LoadAsCurrent(SettingsContext* ctx, LONG slot) {
    // The number is set before the cycle runs, so code reached from the cycle already reads the
    // new preset. Slot -1 makes the number kNoPresetValue, the state of changed settings that
    // match no listed preset.
    UiLoadPresetByIndex(ctx, static_cast<int>(slot));
    SetPresetNumber(ctx, kUiPresetValueBase + slot);
    NotifyPresetList(ctx, kUiPresetValueBase + slot);
}

// Selecting slot s in a page's list: its settings loaded, the list's setting, the change cycle.
void SelectSlot(SettingsContext* ctx, PageEntry* page, ControlEntry* list, LONG slot) {
    // Unlike LoadAsCurrent, this sets the value through the list control it is given, not through
    // the preset number. The settings are loaded even when there is no list control.
    UiLoadPresetByIndex(ctx, static_cast<int>(slot));
    if (list == nullptr) return;
    UiSetControlValue(ctx, list, kUiPresetValueBase + slot);
    UiOnValueChanged(ctx, page, list, kUiPresetValueBase + slot, 0);
}

// ---- Preset combos of the document pages ------------------------------------------------

void FillPresetCombo(SettingsContext* ctx, ControlEntry* entry) {
    HWND combo = entry->window;
    // The box is emptied first, so that filling it again does not add a second set of rows.
    SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    const LONG count = PresetCount(ctx);
    LPCWSTR section = Section(ctx);
    LPCWSTR ini = Ini(ctx);
    // The rows come from the control's model node. The id of a node value does two jobs: it names
    // the resource text that serves as the INI key, and it is the logical value of the preset.
    std::vector<UiNodeValue> values(kUiMaxNodeValues);
    const int n = UiListNodeValues(ctx, entry, values.data(), kUiMaxNodeValues);
    std::vector<WCHAR> name = Buffer();
    // The limit is compared with the rows really added, not with i, because a node value without a
    // key is skipped. With a count of 3 and one skipped value, the loop goes on to the fourth
    // value.
    for (int i = 0; i < n && SendMessageW(combo, CB_GETCOUNT, 0, 0) < count; ++i) {
        WCHAR key[kKeyTextChars + 8] = {};
        CfgLoadResourceText(ctx, values[i].id, key, kKeyTextChars, FALSE);
        if (key[0] == 0 || section == nullptr || ini == nullptr) continue;
        name[0] = 0;
        StoReadIniString(section, WithPart(key, kUiPresetTextName).c_str(), u"", name.data(), kUiPresetTextChars, ini);
        // A preset without a stored name still gets a row with empty text, so the rows after it
        // keep their places.
        const LRESULT row = SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.data()));
        // PresetComboCommand reads this data back to learn which preset the row stands for. A
        // negative answer from CB_ADDSTRING means there is no row to mark.
        if (row >= 0) SendMessageW(combo, CB_SETITEMDATA, static_cast<WPARAM>(row), values[i].id);
    }
    // Settings changed since a preset was chosen are no listed preset: no row is selected.
    const LONG number = PresetNumber(ctx);
    // The base + 2 selects row 2. kNoPresetValue gives -1, and the box stays without a selection.
    const LONG selected = number - kUiPresetValueBase;
    if (selected >= 0) SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
}

// A preset is loaded only when a person picks one: the selection changed, or a row was chosen
// from the open list. The box's other notifications (focus, the list opening or closing) load
// nothing, whatever the box reads at that moment: while the sheet closes, the box that had
// the focus reports losing it after its list is gone, and then reads row 0 with no data.
LONG PresetComboCommand(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, WPARAM wParam) {
    const DWORD code = UiGetNotifyCode(wParam);
    if (code != CBN_SELCHANGE && code != CBN_SELENDOK) return 1;
    const LRESULT row = SendMessageW(entry->window, CB_GETCURSEL, 0, 0);
    // Without a selected row the box answers CB_ERR (-1), and nothing is loaded.
    if (row < 0 || row >= kPresetSlots) return 1;
    const auto chosen = static_cast<LONG>(SendMessageW(entry->window, CB_GETITEMDATA, static_cast<WPARAM>(row), 0));
    // Row data outside the preset values, such as the CB_ERR of a row that is gone, is not taken
    // for a preset.
    if (chosen < kUiPresetValueBase || chosen >= kUiPresetValueBase + kPresetSlots) return 1;
    // One pick can send both CBN_SELENDOK and CBN_SELCHANGE. The first stores the value further
    // down, so the second finds nothing new and does not load the preset a second time.
    if (chosen == UiGetControlValue(ctx, entry)) return 1;
    DiscardSnapshots(ctx);
    // The settings are loaded first, then the box's value and the preset page's list follow. The
    // refresh comes last, so that it shows the finished state.
    UiLoadPresetByIndex(ctx, static_cast<int>(row));
    UiSetControlValue(ctx, entry, chosen);
    NotifyPresetList(ctx, chosen);
    UiRefreshPresetControls(ctx);
    UiRefreshPage(ctx, page, 1);
    // PSM_CHANGED tells the property sheet, the parent of the page window, that this page holds
    // changes not yet applied; the sheet then enables its Apply button.
    if (page->window != nullptr)
        SendMessageW(GetParent(page->window), PSM_CHANGED, reinterpret_cast<WPARAM>(page->window), 0);
    return 1;
}

// ---- Maintenance buttons of the pages ---------------------------------------------------

ControlEntry* MaintenanceList(SettingsContext* ctx) {
    // The entry is found through the page table and not through a window, so MaintenanceButton can
    // use its setting before the dialog opens and after it has closed.
    PageEntry* page = CfgFindPage(ctx, static_cast<SHORT>(Page::QXD_IDD_MAINTENANCE));
    return page != nullptr ? CfgFindControlByCtrlId(ctx, page, Control::QXD_IDC_MAINTENANCE_ICONLIST) : nullptr;
}

// Puts back the settings that RefreshFromDevice saved while the maintenance dialog was open.
// Presets loaded in the dialog after the refresh may have replaced them.
void RestoreSavedValues(SettingsContext* ctx) {
    UiSavedValue* list = ctx->work->frame.savedValueList;
    if (list == nullptr) return;
    // A saved row is an index into this table, so it is checked against the table's present size
    // before the write.
    ItemTable* table = ctx->itemTable;
    for (const UiSavedValue* v = list; !(v->row == 0 && v->value == 0); ++v)
        if (table != nullptr && v->row >= 0 && v->row < table->count)
            CfgWriteItemEncoded(ctx, &table->rows[v->row], static_cast<ULONG_PTR>(v->value));
    // Freed once applied, so the values are put back a single time. The tray, output and paper
    // size boxes are refreshed afterwards because the values just written can change what they
    // show.
    UiFreeSavedValueList(ctx);
    UiRefreshSourceTrayCombos(ctx);
    UiRefreshOutputCombos(ctx);
    UiRefreshPaperSizeCombos(ctx);
}

// Runs the maintenance dialog and carries the current preset in and out of it through the setting
// of the dialog's list. The order matters: hand over the current preset, run the dialog, put back
// the saved values, then load the slot the dialog left selected.
LONG MaintenanceButton(SettingsContext* ctx, const UiItemMessage* m) {
    ControlEntry* list = MaintenanceList(ctx);
    const LONG current = PresetNumber(ctx);
    if (list != nullptr && list->item != nullptr) CfgWriteItemEncoded(ctx, list->item, static_cast<ULONG_PTR>(current));
    UiLoadPresetByIndex(ctx, static_cast<int>(current - kUiPresetValueBase));
    NotifyPresetList(ctx, current);

    // The dialog runs inside this call. The code below relies on it being closed again, because it
    // reads the final selection.
    UiDispatchControlCommand(ctx, m->page, m->control, m->wParam, m->lParam);

    RestoreSavedValues(ctx);
    // The slot the dialog left selected becomes the current preset; none selected (the
    // settings were changed and no slot was chosen) loads nothing and keeps the changes, and
    // only a slot past the list's end falls back to the first.
    LONG slot = (list != nullptr && list->item != nullptr
                     ? static_cast<LONG>(CfgReadItemDecoded(ctx, list->item))
                     : current) -
                kUiPresetValueBase;
    // With five presets, a selected slot 4 is kept, slot 5 becomes 0, and -1 stays -1, so
    // LoadAsCurrent leaves the number at kNoPresetValue.
    if (slot >= PresetCount(ctx)) slot = 0;
    if (slot < 0) slot = -1;
    LoadAsCurrent(ctx, slot);
    UiRefreshPresetControls(ctx);
    UiRefreshPage(ctx, m->page, 1);
    return 1;
}

// ---- The preset page ----------------------------------------------------------------------

bool ControlEnabled(SettingsContext* ctx, PageEntry* page, WORD id) {
    ControlEntry* entry = CfgFindControlByCtrlId(ctx, page, id);
    // Bits 2 and 3 of the flags hold the disabled state, and 0 means usable. UiPresetEventHook
    // writes the same two bits, so both places have to change together. An absent control counts
    // as disabled.
    return entry != nullptr && ((entry->stateFlags >> 2) & 3u) == 0;
}

void PresetListMenu(SettingsContext* ctx, const UiItemMessage* m) {
    HWND list = m->control->window;
    if (list == nullptr || !IsWindowEnabled(list)) return;
    // A simulated left click selects the row under the pointer first, so that the menu acts on the
    // row that was right-clicked.
    SendMessageW(list, WM_LBUTTONDOWN, m->wParam, m->lParam);
    SendMessageW(list, WM_LBUTTONUP, m->wParam, m->lParam);
    // This function owns the loaded menu. DestroyMenu at the end also frees the popup inside it,
    // which needs no call of its own.
    HMENU menu = LoadMenuW(CfgLoadStringModule(ctx), MAKEINTRESOURCEW(kUiPresetMenuId));
    if (menu == nullptr) return;
    if (HMENU popup = GetSubMenu(menu, 0)) {
        // Item 0 opens the maintenance dialog, item 1 changes the preset.
        if (!ControlEnabled(ctx, m->page, Control::QXD_IDC_PRESET_BUTTON_MAINTENANCE))
            EnableMenuItem(popup, 0, MF_BYPOSITION | MF_GRAYED);
        if (!ControlEnabled(ctx, m->page, Control::QXD_IDC_PRESET_BUTTON_CHANGE))
            EnableMenuItem(popup, 1, MF_BYPOSITION | MF_GRAYED);
        // The message gives signed 16-bit coordinates relative to the list, while TrackPopupMenu
        // needs screen coordinates. The chosen item reaches the page window as a WM_COMMAND.
        POINT at{static_cast<SHORT>(LOWORD(m->lParam)), static_cast<SHORT>(HIWORD(m->lParam))};
        ClientToScreen(list, &at);
        TrackPopupMenu(popup, TPM_LEFTBUTTON, at.x, at.y, 0, m->page->window, nullptr);
    }
    DestroyMenu(menu);
}

// The answer is 0 in each case, so the list's ordinary handling still follows. Commands are posted
// and not run here, so the dialog they open starts after the present message is finished.
LONG PresetListMessage(SettingsContext* ctx, const UiItemMessage* m) {
    HWND page = m->page->window;
    switch (m->message) {
        // A menu choice becomes the command of the matching button, so menu, double click and
        // button share one route.
        case WM_COMMAND:
            if (LOWORD(m->wParam) == kUiCmdPresetMenuChange)
                PostMessageW(page, WM_COMMAND, Control::QXD_IDC_PRESET_BUTTON_CHANGE, 0);
            else if (LOWORD(m->wParam) == kUiCmdPresetMenuMaintenance)
                PostMessageW(page, WM_COMMAND, Control::QXD_IDC_PRESET_BUTTON_MAINTENANCE, 0);
            break;
        case WM_LBUTTONDBLCLK:
            if (ControlEnabled(ctx, m->page, Control::QXD_IDC_PRESET_BUTTON_CHANGE))
                PostMessageW(page, WM_COMMAND, Control::QXD_IDC_PRESET_BUTTON_CHANGE, 0);
            break;
        case WM_RBUTTONDOWN: PresetListMenu(ctx, m); break;
        default: break;
    }
    return 0;
}

// After a cancelled change sheet the stamp of the watermark is checked again: a listed stamp of
// kinds 1-3 is loaded; otherwise the watermark goes off.
void RecheckWatermark(SettingsContext* ctx) {
    const LONG stamp = static_cast<LONG>(CfgGetItemDecoded(ctx, Item::zdmWmID));
    const LONG kind = static_cast<LONG>(CfgGetItemDecoded(ctx, Item::zdmWmKind));
    const bool on = CfgGetItemDecoded(ctx, Item::zdmFuncSelectWaterMark) != 0;
    // Stamps count from 0: with three of them, stamp 2 is listed and stamp 3 is not.
    const bool listed = stamp >= 0 && stamp < StoReadStampCount(ctx);
    if (on && listed && kind >= 1 && kind <= 3) {
        StoLoadStamp(ctx, stamp);
        CfgSetItemEncoded(ctx, Item::zdmWmID, static_cast<ULONG_PTR>(stamp));
    } else if (!on || !listed) {
        // Reached when the watermark is off or its stamp is not listed. A listed stamp that is on
        // but has a kind outside 1-3 takes neither branch and keeps its settings.
        CfgSetItemEncoded(ctx, Item::zdmFuncSelectWaterMark, 0);
        CfgSetItemEncoded(ctx, Item::zdmWmID, 0);
    }
}

// Opens the document sheet for the current settings and, if a preset was added there, makes that
// one current. The change flags are raised before the sheet opens because they are meant for it.
LONG ChangeButton(SettingsContext* ctx, const UiItemMessage* m) {
    // Has to be read before the sheet opens: the comparison with the count afterwards is how this
    // function learns that a preset was added.
    const LONG before = StoReadPresetCount(ctx);
    const LONG number = PresetNumber(ctx);
    // For a writable slot the add button is requested only while the list has room, together with
    // the new OK label. A slot that is not writable requests the add button alone, whatever the
    // count.
    if (UiIsPresetSlotWritable(ctx, static_cast<int>(number - kUiPresetValueBase)))
        CfgRaiseChangeFlags(ctx, before == kPresetSlots ? kUiChangeRelabelOk : kUiChangeAddPresetButton | kUiChangeRelabelOk);
    else
        CfgRaiseChangeFlags(ctx, kUiChangeAddPresetButton);
    // With no listed preset, the list's actions are run here directly, so that they take effect
    // before the sheet opens.
    if (number == kNoPresetValue) {
        PageEntry* page = nullptr;
        if (ControlEntry* list = PresetPageList(ctx, &page))
            UiRunNodeActionList(ctx, page, list->node, static_cast<DWORD>(static_cast<WORD>(list->changeAction)));
    }
    // The commit flag and the preset count are read below, after the sheet has closed.
    UiShowDialog(ctx, kDocumentSheetPages, Page::QXD_IDD_EDIT, m->page->window);
    if (ctx->work->frame.commitFlag == 0) RecheckWatermark(ctx);
    const LONG after = StoReadPresetCount(ctx);
    // Four presets before and five after mean that slot 4 is new. It is loaded, and the number
    // becomes the base + 4, since kNoPresetValue is the base - 1. Another difference in the count
    // leaves the current preset alone.
    if (after == before + 1 && after > 0 && after <= kPresetSlots) {
        UiLoadPresetByIndex(ctx, static_cast<int>(after - 1));
        SetPresetNumber(ctx, after + kNoPresetValue);
        NotifyPresetList(ctx, after + kNoPresetValue);
    }
    if (m->control->window != nullptr) InvalidateRect(m->control->window, nullptr, TRUE);
    return 1;
}

LONG PresetPage(SettingsContext* ctx, const UiItemMessage* m) {
    if (m->control == nullptr) {
        const DWORD flags = CfgGetChangeFlags(ctx);
        // A message for the page itself is the moment to run the actions requested through the
        // change flags; the low word names the control. The flag is cleared even when that control
        // is absent, so the request does not return with the next message.
        if (flags & kChangeRunNodeActions) {
            if (ControlEntry* c = CfgFindControlByCtrlId(ctx, m->page, LOWORD(flags)))
                UiRunNodeActionList(ctx, m->page, c->node, static_cast<DWORD>(static_cast<WORD>(c->changeAction)));
            CfgClearChangeFlags(ctx, kChangeRunNodeActions);
        }
        return 0;
    }
    const WORD id = m->control->controlId;
    if (id == Control::QXD_IDC_PRESET_ICONLIST) return PresetListMessage(ctx, m);
    if (!IsCommandOf(m, id)) return 0;
    switch (id) {
        case Control::QXD_IDC_PRESET_BUTTON_DEFAULT:
            // The standard preset becomes the current one and the page shows it; the answer 0
            // lets the button's own command follow (the model's actions put back what no preset
            // holds), then the frame's steps of a control command.
            LoadAsCurrent(ctx, 0);
            UiRefreshPresetControls(ctx);
            UiRefreshPage(ctx, m->page, 1);
            return 0;
        case Control::QXD_IDC_PRESET_BUTTON_UTILITY:
            // Without the feature, the answer 0 leaves the button to its ordinary handling. With
            // it, the query comes first and the command is dispatched here, so the answer 1 keeps
            // the command from running twice.
            if (CfgIsFeatureEnabled(ctx, kFeaturePrintNotification) != 1) return 0;
            CfgQueryPrintNotification(ctx, 1);
            UiDispatchControlCommand(ctx, m->page, m->control, m->wParam, m->lParam);
            return 1;
        case Control::QXD_IDC_PRESET_BUTTON_CHANGE: return ChangeButton(ctx, m);
        default: return 0;
    }
}

// ---- The maintenance dialog -------------------------------------------------------------

HWND ListWindow(SettingsContext* ctx, PageEntry* page, ControlEntry** entry) {
    *entry = CfgFindControlByCtrlId(ctx, page, Control::QXD_IDC_MAINTENANCE_ICONLIST);
    // The entry is handed out even when its window is null, so callers test the returned window
    // before they use the list.
    return *entry != nullptr ? (*entry)->window : nullptr;
}

// After a move or delete: the row's name and comment go to the edits' settings.
LONG MaintenanceTail(SettingsContext* ctx, PageEntry* page, HWND list, DWORD row, DWORD full) {
    std::vector<WCHAR> text = Buffer();
    UiReadPresetListText(list, row, kUiPresetTextName, text.data());
    UiSetControlText(ctx, Control::QXD_IDC_MAINTENANCE_EDIT_PRESETNAME, text.data());
    // One buffer serves both texts, because UiReadPresetListText empties it before it reads.
    UiReadPresetListText(list, row, kUiPresetTextComment, text.data());
    UiSetControlText(ctx, Control::QXD_IDC_MAINTENANCE_EDIT_HELP, text.data());
    UiRefreshPage(ctx, page, full);
    return 1;
}

// Swaps the selected entry with its neighbour and moves the selection along. Of five rows, row 3
// goes to 2 or to 4. Row 0 keeps its place, so moving back from row 1 is refused.
LONG MoveEntry(SettingsContext* ctx, PageEntry* page, bool back) {
    ControlEntry* entry = nullptr;
    HWND list = ListWindow(ctx, page, &entry);
    if (list == nullptr) return 1;
    const auto sel = static_cast<LONG>(SendMessageW(list, LB_GETCURSEL, 0, 0));
    const auto rows = static_cast<LONG>(SendMessageW(list, LB_GETCOUNT, 0, 0));
    LONG target = sel;
    if (back && sel > 0) target = sel - 1;
    if (!back && sel < rows - 1) target = sel + 1;
    // The last row moving on leaves the target equal to the selection. Without a selection, LB_ERR
    // (-1) fails the test for a positive row.
    if (target == sel || sel <= 0 || target <= 0) return 1;
    UiSwapPresetEntries(ctx, list, static_cast<DWORD>(sel), static_cast<DWORD>(target));
    UiRefreshPresetControls(ctx);
    // The row keys stay where they are and the data stored under them changes places, so the
    // selection has to move to stay on the same preset.
    SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(target), 0);
    UiSetControlValue(ctx, entry, kUiPresetValueBase + target);
    return MaintenanceTail(ctx, page, list, static_cast<DWORD>(target), 0);
}

// Carries the selected entry to the end by swapping it with each one after it, then removes the
// last row. With five rows and row 2 selected, rows 2 and 3 and then 3 and 4 are swapped, and row
// 4 is removed, so the others keep their order.
LONG DeleteEntry(SettingsContext* ctx, PageEntry* page, ControlEntry* button) {
    ControlEntry* entry = nullptr;
    HWND list = ListWindow(ctx, page, &entry);
    if (list == nullptr) return 1;
    auto sel = static_cast<LONG>(SendMessageW(list, LB_GETCURSEL, 0, 0));
    const auto rows = static_cast<LONG>(SendMessageW(list, LB_GETCOUNT, 0, 0));
    if (sel == 0) return 0;
    if (sel < 0 || sel >= rows) return 1;
    // The check of the button's node can stop the deletion. It comes before the first swap, so a
    // stopped deletion leaves the entries untouched.
    if (UiCheckNodeAfterChange(ctx, page, button->node) != 1) return 1;
    for (LONG i = sel; i < rows - 1; ++i)
        UiSwapPresetEntries(ctx, list, static_cast<DWORD>(i), static_cast<DWORD>(i + 1));
    UiRemoveLastPresetEntry(ctx, list, static_cast<DWORD>(rows - 1));
    UiRefreshPresetControls(ctx);
    // The variable rows still holds the count before the removal. Deleting row 4 of five selects
    // row 3, while deleting row 2 keeps 2 selected, which now holds the former row 3.
    if (sel >= rows - 1) sel = rows - 2;
    SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(sel), 0);
    SelectSlot(ctx, page, entry, sel);
    return MaintenanceTail(ctx, page, list, static_cast<DWORD>(sel), 1);
}

LONG AddFiles(SettingsContext* ctx, PageEntry* page, const UiItemMessage* m) {
    ControlEntry* entry = nullptr;
    HWND list = ListWindow(ctx, page, &entry);
    // A full list does not even open the file dialog.
    if (list == nullptr || SendMessageW(list, LB_GETCOUNT, 0, 0) >= kMaxRows) return 1;
    UiDispatchControlCommand(ctx, page, m->control, m->wParam, m->lParam);
    // The command dispatched above leaves its outcome in the commit flag; with 0 no file is added.
    if (ctx->work->frame.commitFlag != 0) UiAddPresetFilesFromDialog(ctx, page, list);
    UiRefreshPage(ctx, page, 1);
    return 1;
}

// A setting the refresh keeps for the return of the dialog: a savable option bit or custom
// media setting that holds a number. The list keeps each value as a number, and a text setting
// read as a number is its text's address, which written back would copy from anywhere.
bool KeptByRefresh(SettingsContext* ctx, const ItemDescriptor& d) {
    const DWORD kind = ItemKind(d.typeWord);
    const bool number = (kind >= 1 && kind <= 6) || (kind >= 16 && kind <= 47);
    return number && (StoIsSavableBitField(&d) || StoIsSavableWorkId(ctx, &d));
}

// Queries the device, saves the settings to keep, rewrites the default presets and selects one.
// The values are saved after the query and before a preset is loaded, so they reflect the query
// and not a preset. MaintenanceButton applies them once the dialog is closed.
LONG RefreshFromDevice(SettingsContext* ctx, PageEntry* page, ControlEntry* button) {
    UiQueryDeviceOptions(ctx, page->window);
    UiShowTooltip(ctx, button, page->window, 0, 0);
    // A second refresh in the same dialog replaces the first one's list, which would leak if it
    // were not freed here.
    UiFreeSavedValueList(ctx);
    ItemTable* table = ctx->itemTable;
    // The first pass counts and the second fills the list with the same test, so the two agree on
    // the size. One more entry is allocated for the end of the list.
    LONG count = 0;
    for (SHORT i = 0; table != nullptr && i < table->count; ++i)
        if (KeptByRefresh(ctx, table->rows[i])) ++count;
    if (count > 0) {
        auto* list = static_cast<UiSavedValue*>(CfgAlloc(sizeof(UiSavedValue) * static_cast<size_t>(count + 1)));
        // Without memory the refresh goes on, and there is nothing to put back later.
        if (list != nullptr) {
            LONG n = 0;
            for (SHORT i = 0; i < table->count; ++i)
                if (KeptByRefresh(ctx, table->rows[i]))
                    list[n++] = {i, static_cast<LONG>(CfgReadItemDecoded(ctx, &table->rows[i]))};
            list[n] = {0, 0};
            // The frame holds the list from here on, and UiFreeSavedValueList releases it.
            ctx->work->frame.savedValueList = list;
        }
    }
    UiRefreshDefaultPresets(ctx, 1);
    // The list was written again: the later of two presets of one name is selected, and the
    // message this posts asks for a new name; else the first preset. Its settings are loaded.
    LONG slot = UiSelectPresetAndNotify(ctx, page->window, -1);
    // The answer -1 means that no two names are equal.
    if (slot < 0) slot = 0;
    UiRefreshPresetControls(ctx);
    ControlEntry* entry = nullptr;
    HWND list = ListWindow(ctx, page, &entry);
    // LB_SETCURSEL sends no selection notification, so SelectSlot has to load the settings and run
    // the change cycle explicitly.
    if (list != nullptr) SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(slot), 0);
    if (HWND edit = GetDlgItem(page->window, Control::QXD_IDC_MAINTENANCE_EDIT_PRESETNAME)) {
        SetFocus(edit);
        // The whole name is selected, so that typing replaces it.
        SendMessageW(edit, EM_SETSEL, 0, -1);
    }
    SelectSlot(ctx, page, entry, slot);
    UiRefreshPage(ctx, page, 1);
    return 1;
}

LONG NameOrCommentEdit(SettingsContext* ctx, PageEntry* page, const UiItemMessage* m) {
    const DWORD code = UiGetNotifyCode(m->wParam);
    // While the user types, the text is just dispatched. The preset itself is saved when the edit
    // loses the focus.
    if (code == EN_CHANGE) {
        UiDispatchControlCommand(ctx, page, m->control, m->wParam, m->lParam);
        return 1;
    }
    if (code != EN_KILLFOCUS) return 0;
    // Dispatched before the check and the save, so that both work with the text as it was last
    // typed.
    UiDispatchControlCommand(ctx, page, m->control, m->wParam, m->lParam);
    ControlEntry* entry = nullptr;
    HWND list = ListWindow(ctx, page, &entry);
    if (list == nullptr) return 1;
    const auto sel = static_cast<LONG>(SendMessageW(list, LB_GETCURSEL, 0, 0));
    // Slot 0 is passed over and never saved from here. The check answers 0 when there is a name;
    // for an empty one it warns, and nothing is saved.
    if (sel > 0 && UiCheckPresetNameNotEmpty(ctx, page, list, static_cast<DWORD>(sel)) == 0)
        UiSavePresetByIndex(ctx, static_cast<int>(sel));
    return 1;
}

LONG MaintenanceMessage(SettingsContext* ctx, const UiItemMessage* m) {
    PageEntry* page = m->page;
    if (m->control == nullptr) {
        // Posted by UiSelectPresetAndNotify when a refresh finds two presets of one name; wParam
        // is the later slot. After the warning that row is selected and loaded, so that a name
        // typed next belongs to it.
        if (m->message == kUiMsgPresetNameClash) {
            const auto slot = static_cast<LONG>(m->wParam);
            Warn(ctx, page->window, kMsgNameElsewhere);
            FocusItem(page->window, Control::QXD_IDC_MAINTENANCE_EDIT_PRESETNAME);
            ControlEntry* entry = nullptr;
            HWND list = ListWindow(ctx, page, &entry);
            if (list != nullptr) SendMessageW(list, LB_SETCURSEL, m->wParam, 0);
            // The slot arrives as a message parameter, so its range is checked before it is used
            // to load settings.
            if (slot >= 0 && slot < kPresetSlots) SelectSlot(ctx, page, entry, slot);
            UiRefreshPage(ctx, page, 1);
            return 1;
        }
        // A list a refresh saved and nobody applied is freed, not forgotten.
        if (m->message == WM_INITDIALOG) UiFreeSavedValueList(ctx);
        return 0;
    }
    const WORD id = m->control->controlId;
    if (id == Control::QXD_IDC_MAINTENANCE_ICONLIST) return 0;
    // The status box shows the selected preset's settings: the summary is written into it
    // whenever it paints.
    if (id == Control::QXD_IDC_MAINTENANCE_STATUS) {
        if (m->message == WM_PAINT) UiPaintSummaryText(ctx, page, m->control);
        return 0;
    }
    // For the buttons and edits just their own commands matter; the answer 0 passes other messages
    // on.
    if (m->message != WM_COMMAND || LOWORD(m->wParam) != id) return 0;
    switch (id) {
        case Control::QXD_IDC_MAINTENANCE_BUTTON_MOVEBACK: return MoveEntry(ctx, page, true);
        case Control::QXD_IDC_MAINTENANCE_BUTTON_MOVENEXT: return MoveEntry(ctx, page, false);
        case Control::QXD_IDC_MAINTENANCE_BUTTON_PRESET_DELETE: return DeleteEntry(ctx, page, m->control);
        case Control::QXD_IDC_MAINTENANCE_BUTTON_PRESET_LOAD: return AddFiles(ctx, page, m);
        case Control::QXD_IDC_MAINTENANCE_BUTTON_REFRESH: return RefreshFromDevice(ctx, page, m->control);
        case Control::QXD_IDC_MAINTENANCE_EDIT_PRESETNAME:
        case Control::QXD_IDC_MAINTENANCE_EDIT_HELP: return NameOrCommentEdit(ctx, page, m);
        default: return 0;
    }
}

// ---- The save-preset dialog -------------------------------------------------------------

LONG SavePresetOk(SettingsContext* ctx, HWND dialog) {
    // Decides where the preset will be saved and leaves that in the preset number. The answer 1
    // keeps the dialog open after a refusal, and 0 lets it close.
    std::vector<WCHAR> name = Buffer();
    UiGetControlText(ctx, Control::QXD_IDC_MAINTENANCE_EDIT_PRESETNAME, name.data());
    const LONG number = PresetNumber(ctx);
    const LONG current = number - kUiPresetValueBase;
    LONG slot = UiFindPresetIndexByName(ctx, name.data(), current);
    auto refuse = [&](UINT message) {
        Warn(ctx, dialog, message);
        FocusItem(dialog, Control::QXD_IDC_SAVE_PRESET_EDIT_PRESETNAME);
        return 1;
    };
    // A listed preset is current, so it stays in its own slot. With slot 3 current, an unknown
    // name gives slot 3, and so does its own name, but the name of slot 5 is refused.
    if (number >= kUiPresetValueBase) {
        if (slot < 0) slot = current;
        else if (slot != current) return refuse(kMsgNameElsewhere);
    }
    // The slot can still be -1 here just when no preset is current, because the branch above fills
    // it in otherwise. A new name then needs a free slot.
    if (StoReadPresetCount(ctx) >= kPresetSlots && slot < 0) return refuse(kMsgListFull);
    // Slot 0 holds the fallback settings: it is never saved over, whatever its file says. The
    // save that follows the dialog writes slots 1-15 only, so accepting slot 0 here would
    // close the dialog as if saved while nothing was written.
    if (slot == 0 || (slot > 0 && !UiIsPresetSlotWritable(ctx, static_cast<int>(slot))))
        return refuse(kUiMsgPresetSlotReadOnly);
    // Changed settings saved under a listed name would replace that preset, so the user is asked.
    // The answer No returns to the name edit with the dialog still open.
    if (slot >= 1 && number == kNoPresetValue &&
        Warn(ctx, dialog, kUiMsgPresetNameTaken, MB_YESNO) == IDNO) {
        FocusItem(dialog, Control::QXD_IDC_SAVE_PRESET_EDIT_PRESETNAME);
        return 1;
    }
    // kNoPresetValue means that the name is new. Otherwise the number points at the slot to write:
    // agreeing to replace slot 5 stores the base + 5.
    SetPresetNumber(ctx, slot < 0 ? kNoPresetValue : kUiPresetValueBase + slot);
    return 0;
}

LONG SavePresetPage(SettingsContext* ctx, const UiItemMessage* m) {
    if (m->control != nullptr) return 0;
    // A request that is used up once: the number is set to no listed preset, so SavePresetOk
    // treats the settings as new and asks before it replaces a listed name. Clearing the flag
    // keeps later messages from resetting the number again.
    if (CfgGetChangeFlags(ctx) & kUiChangePresetSave) {
        SetPresetNumber(ctx, kNoPresetValue);
        CfgClearChangeFlags(ctx, kUiChangePresetSave);
    }
    if (m->message == WM_INITDIALOG) {
        UiInitSavePresetDialog(ctx);
        return 0;
    }
    if (m->message == WM_COMMAND && LOWORD(m->wParam) == IDOK) return SavePresetOk(ctx, m->page->window);
    return 0;
}

// ---- Adding settings files -------------------------------------------------------------

// The file name of a path without folder and extension.
std::u16string NameFromPath(std::u16string_view path) {
    // Either kind of slash ends the folder, and just the last dot starts the extension:
    // C:\in\a.b.cfg gives a.b. A name without a dot is kept whole.
    const size_t slash = path.find_last_of(u"\\/");
    std::u16string_view name = slash == std::u16string_view::npos ? path : path.substr(slash + 1);
    const size_t dot = name.rfind(u'.');
    if (dot != std::u16string_view::npos) name = name.substr(0, dot);
    return std::u16string(name);
}

}  // namespace

// ---- The maintenance dialog's item handling ---------------------------------------------

LONG UiMaintenanceItemHook(SettingsContext* ctx, PageEntry* page, ControlEntry* control, UINT message, WPARAM wParam,
                           LPARAM lParam) {
    // The control may be null here; MaintenanceMessage takes that as a message for the page
    // itself.
    if (ctx == nullptr || ctx->work == nullptr || page == nullptr) return 0;
    const UiItemMessage m{page, control, message, wParam, lParam};
    return MaintenanceMessage(ctx, &m);
}

// ---- Helpers ---------------------------------------------------------------------------

BOOL UiSwapIniValues(SettingsContext* ctx, LPCWSTR section, LPCWSTR keyA, LPCWSTR keyB) {
    LPCWSTR ini = ctx != nullptr ? Ini(ctx) : nullptr;
    if (ini == nullptr || section == nullptr || keyA == nullptr || keyB == nullptr) return FALSE;
    auto* a = static_cast<WCHAR*>(CfgAlloc(kUiPresetTextChars * sizeof(WCHAR)));
    auto* b = static_cast<WCHAR*>(CfgAlloc(kUiPresetTextChars * sizeof(WCHAR)));
    BOOL ok = FALSE;
    if (a != nullptr && b != nullptr) {
        // Both values are read before either is written, since the first write replaces one of
        // them. A key that is absent reads as empty, and that empty text is stored under the other
        // key.
        StoReadIniString(section, keyA, u"", a, kUiPresetTextChars, ini);
        StoReadIniString(section, keyB, u"", b, kUiPresetTextChars, ini);
        ok = StoWriteIniString(section, keyA, b, ini) && StoWriteIniString(section, keyB, a, ini);
    }
    CfgFreeBuffer(a);
    CfgFreeBuffer(b);
    return ok;
}

BOOL UiSwapPresetEntries(SettingsContext* ctx, HWND list, DWORD rowA, DWORD rowB) {
    WCHAR keyA[kKeyTextChars + 8];
    WCHAR keyB[kKeyTextChars + 8];
    if (ctx == nullptr || !RowKey(list, rowA, keyA) || !RowKey(list, rowB, keyB)) return FALSE;
    LPCWSTR section = Section(ctx);
    // The value under the key, the name and the comment have to move together to keep an entry
    // whole. In the loop the swap stands before the old result, so one failure does not skip the
    // remaining swaps but is still reported.
    BOOL ok = UiSwapIniValues(ctx, section, keyA, keyB);
    for (DWORD which : {kUiPresetTextName, kUiPresetTextComment})
        ok = UiSwapIniValues(ctx, section, WithPart(keyA, which).c_str(), WithPart(keyB, which).c_str()) && ok;
    DiscardSnapshots(ctx);
    return ok;
}

BOOL UiWritePresetText(SettingsContext* ctx, HWND list, DWORD row, LPCWSTR name, LPCWSTR comment) {
    WCHAR key[kKeyTextChars + 8];
    if (ctx == nullptr || !RowKey(list, row, key) || Ini(ctx) == nullptr) return FALSE;
    // A null name or comment is stored as empty text. The comment is not written when writing the
    // name failed.
    const BOOL ok =
        StoWriteIniString(Section(ctx), WithPart(key, kUiPresetTextName).c_str(), name ? name : u"", Ini(ctx)) &&
        StoWriteIniString(Section(ctx), WithPart(key, kUiPresetTextComment).c_str(), comment ? comment : u"", Ini(ctx));
    DiscardSnapshots(ctx);
    return ok;
}

// The row has to be the last one, because the count decides how many entries are listed. Emptying
// a middle row would leave a gap there and drop the last entry from the list, which is why
// DeleteEntry swaps first.
BOOL UiRemoveLastPresetEntry(SettingsContext* ctx, HWND list, DWORD row) {
    WCHAR key[kKeyTextChars + 8];
    if (ctx == nullptr || !RowKey(list, row, key) || Ini(ctx) == nullptr) return FALSE;
    LPCWSTR section = Section(ctx);
    LPCWSTR ini = Ini(ctx);
    BOOL ok = StoWriteIniString(section, key, u"", ini);
    for (DWORD which : {kUiPresetTextName, kUiPresetTextComment})
        ok = StoWriteIniString(section, WithPart(key, which).c_str(), u"", ini) && ok;
    // The count never goes below an empty list, whatever the INI held.
    const LONG count = std::max<LONG>(static_cast<LONG>(StoReadIniInt(section, u"Count", 0, ini)) - 1, 0);
    WCHAR number[16];
    StoFormatDecimal(number, count);
    ok = StoWriteIniString(section, u"Count", number, ini) && ok;
    DiscardSnapshots(ctx);
    return ok;
}

void UiReadPresetListText(HWND list, DWORD row, DWORD which, WCHAR* buffer) {
    if (buffer == nullptr) return;
    // The buffer needs room for kUiPresetTextChars characters. It is emptied first, so each early
    // return leaves an empty string.
    buffer[0] = 0;
    HWND page = list != nullptr ? GetParent(list) : nullptr;
    // No context is passed in, so it is taken from the dialog that is the parent of the list. That
    // dialog has to keep the context in its DWLP_USER slot.
    auto* ctx = page != nullptr ? reinterpret_cast<SettingsContext*>(GetWindowLongPtrW(page, DWLP_USER)) : nullptr;
    WCHAR key[kKeyTextChars + 8];
    if (ctx == nullptr || ctx->work == nullptr || !RowKey(list, row, key)) return;
    LPCWSTR ini = Ini(ctx);
    LPCWSTR section = Section(ctx);
    if (ini == nullptr || section == nullptr) return;
    StoReadIniString(section, WithPart(key, which).c_str(), u"", buffer, kUiPresetTextChars, ini);
}

LONG UiFindDuplicatePresetName(SettingsContext* ctx, HWND window) {
    (void)window;
    LPCWSTR ini = ctx != nullptr ? Ini(ctx) : nullptr;
    LPCWSTR section = ctx != nullptr ? Section(ctx) : nullptr;
    if (ini == nullptr || section == nullptr) return -1;
    const LONG count = PresetCount(ctx);
    std::vector<std::u16string> names;
    for (LONG i = 0; i < count; ++i) {
        WCHAR key[40];
        // Names are read into 261 places, so the comparison below covers at most 260 characters
        // and a terminator.
        WCHAR name[261] = {};
        StoFormatPresetKey(key, i, 1);
        StoReadIniString(section, key, u"", name, 261, ini);
        names.emplace_back(name);
    }
    // For the names A, B, B, A the first equal pair is 0 and 3, so 3 is returned. The comparison
    // is exact: upper and lower case differ, and two empty names count as equal.
    for (LONG i = 0; i < count; ++i)
        for (LONG j = i + 1; j < count; ++j)
            if (names[static_cast<size_t>(i)] == names[static_cast<size_t>(j)]) return j;
    return -1;
}

int UiSelectPresetAndNotify(SettingsContext* ctx, HWND window, LONG preferred) {
    (void)preferred;
    const LONG slot = UiFindDuplicatePresetName(ctx, window);
    // Posted and not sent, so the refresh that calls this finishes before the warning opens.
    if (slot >= 0 && window != nullptr) PostMessageW(window, kUiMsgPresetNameClash, static_cast<WPARAM>(slot), 0);
    return static_cast<int>(slot);
}

int UiCheckPresetNameNotEmpty(SettingsContext* ctx, PageEntry* page, HWND list, DWORD row) {
    std::vector<WCHAR> name = Buffer();
    // The setting is tested and not the text in the edit's window, so the caller has to dispatch
    // the edit's command first.
    CfgGetItemString(ctx, CfgFindItem(ctx, Item::wdmPresetName), name.data());
    if (name[0] != 0) return 0;
    HWND owner = page != nullptr ? page->window : nullptr;
    Warn(ctx, owner, kUiMsgPresetNameEmpty);
    FocusItem(owner, Control::QXD_IDC_MAINTENANCE_EDIT_PRESETNAME);
    // Keeps the nameless preset selected, so that the name typed next goes to it.
    if (list != nullptr) SendMessageW(list, LB_SETCURSEL, row, 0);
    return 1;
}

void UiInitSavePresetDialog(SettingsContext* ctx) {
    std::vector<WCHAR> name = Buffer();
    UiGetControlText(ctx, Control::QXD_IDC_EDIT_EDIT_NAME, name.data());
    std::vector<WCHAR> text = Buffer();
    // The prefix and the name are joined in one buffer. With a prefix of 8 characters and the name
    // Draft, the name starts at place 8 and the terminator goes to place 13.
    CfgLoadResourceText(ctx, kStrCopyPrefix, text.data(), static_cast<int>(kUiPresetTextChars), TRUE);
    const size_t prefix = std::u16string_view(text.data()).size();
    std::u16string_view rest(name.data());
    // The name is shortened so that prefix, name and terminator fit. Without this a long name
    // would be copied past the end of the buffer.
    rest = rest.substr(0, kUiPresetTextChars - 1 - prefix);
    std::copy(rest.begin(), rest.end(), text.begin() + static_cast<std::ptrdiff_t>(prefix));
    text[prefix + rest.size()] = 0;
    // The joined text is proposed just when the name belongs to a listed preset; a new name needs
    // no prefix to tell it apart.
    if (UiFindPresetIndexByName(ctx, name.data(), PresetNumber(ctx) - kUiPresetValueBase) >= 0)
        UiSetControlText(ctx, Control::QXD_IDC_SAVE_PRESET_EDIT_PRESETNAME, text.data());
}

BOOL UiAddPresetFile(SettingsContext* ctx, PageEntry* page, LPCWSTR path) {
    if (ctx == nullptr || path == nullptr || path[0] == 0) return FALSE;
    std::vector<WCHAR> name = Buffer();
    std::vector<WCHAR> comment = Buffer();
    std::vector<WCHAR> section = Buffer();
    if (LPCWSTR printer = CfgGetPrinterName(ctx)) {
        // The settings file is read under a section named after the printer. The name is shortened
        // by one place for the terminator and then passed through UiSanitizeIniValue.
        std::u16string_view p(printer);
        p = p.substr(0, kUiPresetTextChars - 1);
        std::copy(p.begin(), p.end(), section.begin());
    }
    UiSanitizeIniValue(section.data());
    StoReadIniString(section.data(), u"wdmPresetName", u"", name.data(), kUiPresetTextChars, path);
    StoReadIniString(section.data(), u"wdmPresetComment", u"", comment.data(), kUiPresetTextChars, path);
    // A file that holds no preset name is listed under its file name, so draft.cfg becomes draft.
    if (name[0] == 0) {
        const std::u16string fromFile = NameFromPath(path).substr(0, kUiPresetTextChars - 1);
        std::copy(fromFile.begin(), fromFile.end(), name.begin());
        name[fromFile.size()] = 0;
    }
    // Nothing is loaded or refreshed unless the entry was added.
    if (!CfgAppendPresetEntry(ctx, path, name.data(), comment.data())) return FALSE;
    // The new entry is the last one. If the count is now 5, it is slot 4, and count +
    // kNoPresetValue gives the base + 4.
    const LONG count = PresetCount(ctx);
    if (count <= 0) return FALSE;
    ControlEntry* list = page != nullptr ? CfgFindControlByCtrlId(ctx, page, Control::QXD_IDC_MAINTENANCE_ICONLIST)
                                         : nullptr;
    UiLoadPresetByIndex(ctx, static_cast<int>(count - 1));
    if (list != nullptr) {
        UiSetControlValue(ctx, list, count + kNoPresetValue);
        UiOnValueChanged(ctx, page, list, count + kNoPresetValue, 0);
    }
    UiRefreshPresetControls(ctx);
    // Set once more after the refresh, so that the list's setting ends on the new preset.
    if (list != nullptr) UiSetControlValue(ctx, list, count + kNoPresetValue);
    return TRUE;
}

void UiAddPresetFiles(SettingsContext* ctx, PageEntry* page, HWND list, LPCWSTR buffer, DWORD nameOffset) {
    (void)list;
    // Offset 0 is refused because the folder's length, the offset - 1, would wrap around to a huge
    // number.
    if (ctx == nullptr || buffer == nullptr || nameOffset == 0) return;
    const std::u16string_view all(buffer);
    if (nameOffset > all.size()) return;
    // For C:\in a.cfg b.cfg with offset 6, the folder is the 5 characters C:\in before the blank,
    // and the names are a.cfg and b.cfg.
    const std::u16string_view folder = all.substr(0, nameOffset - 1);
    std::u16string_view names = all.substr(nameOffset);
    while (!names.empty()) {
        const size_t blank = names.find(u' ');
        const std::u16string_view name = names.substr(0, blank);
        if (!name.empty()) {
            std::u16string path(folder);
            // A drive root already ends in a backslash, so a second one is not added.
            if (path.empty() || path.back() != u'\\') path += u'\\';
            path += name;
            // Counted again for each file, because an added file takes a slot. When the list is
            // full, the remaining names are dropped.
            if (PresetCount(ctx) >= kPresetSlots) break;
            UiAddPresetFile(ctx, page, path.c_str());
        }
        if (blank == std::u16string_view::npos) break;
        names = names.substr(blank + 1);
    }
}

void UiAddPresetFilesFromDialog(SettingsContext* ctx, PageEntry* page, HWND list) {
    if (ctx == nullptr || UiGetOpenFileBuffer(ctx) == nullptr) return;
    // Works on a copy, so the terminator set in its last place does not alter the frame's buffer.
    // That buffer has to hold at least kUiPresetTextChars characters, because that many are copied
    // whatever the text's length.
    std::vector<WCHAR> answer(UiGetOpenFileBuffer(ctx), UiGetOpenFileBuffer(ctx) + kUiPresetTextChars);
    answer.back() = 0;
    const DWORD offset = UiGetOpenFileNameOffset(ctx);
    const size_t length = std::u16string_view(answer.data()).size();
    // Several files come as the folder, a blank, then the names: the first name starts
    // right after that blank.
    if (offset > 0 && offset < length && answer[offset - 1] == u' ')
        UiAddPresetFiles(ctx, page, list, answer.data(), offset);
    else if (length > 0)
        UiAddPresetFile(ctx, page, answer.data());
}

WCHAR* UiGetOpenFileBuffer(SettingsContext* ctx) {
    // The caller gets the frame's own buffer and must not free it.
    return ctx != nullptr && ctx->work != nullptr ? ctx->work->frame.openFileBuffer : nullptr;
}

void UiSetOpenFileNameOffset(SettingsContext* ctx, DWORD offset) {
    (void)ctx;
    // The context is ignored: there is one offset for the process, and it belongs to the file
    // dialog that stored it last. It has to be read before another dialog replaces it.
    g_openFileNameOffset = offset;
}

DWORD UiGetOpenFileNameOffset(SettingsContext* ctx) {
    (void)ctx;
    return g_openFileNameOffset;
}

void UiFreeSavedValueList(SettingsContext* ctx) {
    if (ctx == nullptr || ctx->work == nullptr) return;
    CfgFreeBuffer(ctx->work->frame.savedValueList);
    // Set to null so that a second call does not hand the same memory to CfgFreeBuffer.
    ctx->work->frame.savedValueList = nullptr;
}

// ---- Hooks -----------------------------------------------------------------------------

LONG UiPresetItemHook(SettingsContext* ctx, void* message, void* data) {
    (void)data;
    auto* m = static_cast<UiItemMessage*>(message);
    if (ctx == nullptr || ctx->work == nullptr || m == nullptr || m->page == nullptr) return 0;
    PageEntry* page = m->page;

    // Tested before the controls, so that a refusal is not handled as an ordinary message of the
    // control that came with it.
    if (m->message == kUiHookRefused) {
        // Only the preset pages' refusals are answered here: the colour and advanced modules
        // place the focus on their own pages after a refusal.
        for (const FocusRow& row : kRefusedFocus) {
            if (!UiIsPage(page, row.pageId)) continue;
            FocusItem(page->window, row.controlId);
            return 1;
        }
        return 0;
    }
    if (m->control != nullptr) {
        ControlEntry* c = m->control;
        const WORD id = c->controlId;
        if (UiIsOneOf(kPresetCombos, id)) {
            if (m->message == WM_INITDIALOG) {
                // Without a setting or a window there is nothing to fill, and the answer 0 leaves
                // the message to the ordinary handling.
                if (c->item == nullptr || c->window == nullptr) return 0;
                FillPresetCombo(ctx, c);
                return 1;
            }
            if (IsCommandOf(m, id) && c->window != nullptr) return PresetComboCommand(ctx, page, c, m->wParam);
            return 0;
        }
        if (UiIsOneOf(kNameEdits, id)) {
            if (!IsCommandOf(m, id) || UiGetNotifyCode(m->wParam) != EN_KILLFOCUS) return 0;
            // The command runs first, so the refresh of the preset controls works with the new
            // name. The answer 1 keeps the command from being dispatched again.
            UiDispatchControlCommand(ctx, page, c, m->wParam, m->lParam);
            UiRefreshPresetControls(ctx);
            return 1;
        }
        if (UiIsOneOf(kMaintenanceButtons, id) && IsCommandOf(m, id)) return MaintenanceButton(ctx, m);
    }
    // What the control lists did not take is sorted by page. The control may be null from here on,
    // which means a message for the page itself.
    if (UiIsPage(page, Page::QXD_IDD_PRESET)) return PresetPage(ctx, m);
    if (UiIsPage(page, Page::QXD_IDD_MAINTENANCE))
        return UiMaintenanceItemHook(ctx, page, m->control, m->message, m->wParam, m->lParam);
    if (UiIsPage(page, Page::QXD_IDD_DIALOG_SAVE_PRESET)) return SavePresetPage(ctx, m);
    return 0;
}

LONG UiPresetEventHook(SettingsContext* ctx, LONG event, void* param, void* data) {
    (void)data;
    // Frees a list that a refresh saved and that was not applied before the context ended.
    if (event == kEventContextDestroyed) {
        UiFreeSavedValueList(ctx);
        return 0;
    }
    if (event != kEventControlState || param == nullptr || ctx == nullptr) return 0;
    auto* e = static_cast<CfgControlStateEvent*>(param);
    ControlEntry* control = e->control;
    PageEntry* page = e->page;
    if (control == nullptr || page == nullptr) return 0;
    const WORD id = control->controlId;
    if (id != Control::QXD_IDC_MAINTENANCE_BUTTON_MOVEBACK && id != Control::QXD_IDC_MAINTENANCE_BUTTON_MOVENEXT &&
        id != Control::QXD_IDC_MAINTENANCE_BUTTON_PRESET_DELETE && id != Control::QXD_IDC_MAINTENANCE_BUTTON_PRESET_LOAD &&
        id != Control::QXD_IDC_MAINTENANCE_BUTTON_PRESET_SAVE)
        return 0;
    ControlEntry* list = CfgFindControlByCtrlId(ctx, page, Control::QXD_IDC_MAINTENANCE_ICONLIST);
    if (list == nullptr || list->item == nullptr) return 0;
    // The slot comes from the list's setting. It is -1 when the settings are no listed preset,
    // which disables the buttons for moving, deleting and saving.
    const LONG e0 = static_cast<LONG>(CfgReadItemDecoded(ctx, list->item)) - kUiPresetValueBase;
    const LONG count = StoReadPresetCount(ctx);
    // Adding depends on the rows shown, the same count that AddFiles tests, while moving and
    // deleting depend on the stored count. A list without a window counts as empty.
    const LRESULT rows = list->window != nullptr ? SendMessageW(list->window, LB_GETCOUNT, 0, 0) : 0;
    bool enabled = false;
    switch (id) {
        // Row 0 is fixed. With five presets, moving back works for slots 2-4, moving on for 1-3
        // and deleting for 1-4, which matches what MoveEntry and DeleteEntry accept.
        case Control::QXD_IDC_MAINTENANCE_BUTTON_MOVEBACK: enabled = e0 >= 2 && e0 < count; break;
        case Control::QXD_IDC_MAINTENANCE_BUTTON_MOVENEXT: enabled = e0 >= 1 && e0 < count - 1; break;
        case Control::QXD_IDC_MAINTENANCE_BUTTON_PRESET_DELETE: enabled = e0 >= 1 && e0 < count; break;
        case Control::QXD_IDC_MAINTENANCE_BUTTON_PRESET_LOAD: enabled = rows < kMaxRows; break;
        default: enabled = e0 >= 0; break;
    }
    // Just bits 2 and 3 are replaced, with 0 for usable and 4 for disabled; the control's other
    // flags are kept.
    control->stateFlags = static_cast<WORD>((control->stateFlags & ~0xCu) | (enabled ? 0u : 0x4u));
    e->answered = 1;
    return 1;
}
