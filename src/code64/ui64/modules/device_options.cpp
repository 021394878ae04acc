// Feature module 5: the device-options dialog. The option list is an owner-drawn list box whose
// rows (item data = option key) the list kind fills from the model; this module draws each row
// with its check picture and switches an option through the option dependency table below. The
// tray list is an owner-drawn report list view built here: one row per tray the model allows,
// four cells (name, paper size, orientation picture, media), and the editors beside it show and
// change the selected tray's settings.
#include "modules/device_options.h"

#include <platform/commctrl.h>
#include <platform/prsht.h>

#include <vector>

#include "controls/control_kinds.h"
#include "controls/list_kinds.h"
#include "controls/picture_kinds.h"
#include "controls/scroll_kinds.h"
#include "model/judge_eval.h"
#include "model/public_fields.h"
#include "modules/module_hooks.h"
#include "modules/settings_pictures.h"
#include "qsvl/settings.h"
#include "settings/item_access.h"
#include "settings/page_table.h"
#include "sheet/control_values.h"
#include "sheet/item_hooks.h"
#include "sheet/page_refresh.h"
#include "store/chapters.h"
#include "table_ids.h"

namespace {

// ---- The option dependency table ----------------------------------------------------------------
// One row per switchable option: the settings that mark it installed, the settings written with
// it when it is switched on or off, and which parts of the dialog are redrawn after a switch.

constexpr OptionSettingValue kOneStepCountOff[] = {{Item::zdm1StepOptionNum, 0}, {0, 0}};
// Mailbox and finisher exclude each other: switching on option 148 clears zdmOutputOptionType14,
// and switching on 413 clears zdmOutputOptionTypeMailbox2 through kFinisherOn. A new output option
// that cannot stand beside these two needs an entry in both lists. The {0, 0} entry ends a list
// for WriteList, so it must stay last.
constexpr OptionSettingValue kMailboxOn[] = {
    {Item::zdmOutputOptionTypeUpperBin, 0}, {Item::zdmOutputOptionType14, 0}, {0, 0}};
constexpr OptionSettingValue kFinisherOn[] = {{Item::zdmOutputOptionTypeMailbox2, 0}, {0, 0}};
// The memory sizes are the logical values of zdmPrinterMemory, whose value map gives each
// stored size (64, 128 ... MB) the string id of its name.
constexpr OptionSettingValue kMemoryOff[] = {
    {Item::zdmMemoryType, 1}, {Item::zdmPrinterMemory, Resource::IDS_OPTION_RAM64}, {0, 0}};

// Rows that share a setting exclude each other by its value. Options 143 and 144 both need
// zdmSourceOptionType1Step at 1 and differ in zdm1StepOptionNum, 1 or 2, so installing 144 over
// 143 makes 143 read as not installed without any list. The memory rows work the same way through
// zdmPrinterMemory. The row with key 0 ends every walk over the table.
constexpr OptionRule kOptionRules[] = {
    {143, Item::zdmSourceOptionType1Step, 1, Item::zdm1StepOptionNum, 1, nullptr, nullptr, nullptr, kOneStepCountOff, 1, 1},
    {144, Item::zdmSourceOptionType1Step, 1, Item::zdm1StepOptionNum, 2, nullptr, nullptr, nullptr, kOneStepCountOff, 1, 1},
    {8, Item::zdmSourceOptionTypeMulti, 1, 0, 0, nullptr, nullptr, nullptr, nullptr, 1, 1},
    {148, Item::zdmOutputOptionTypeMailbox2, 1, 0, 0, nullptr, nullptr, kMailboxOn, nullptr, 0, 1},
    {413, Item::zdmOutputOptionType14, 1, 0, 0, nullptr, nullptr, kFinisherOn, nullptr, 0, 1},
    {146, Item::zdmSourceOptionTypeDuplex, 1, 0, 0, nullptr, nullptr, nullptr, nullptr, 0, 1},
    {145, Item::zdmOutputOptionTypeHDD, 1, 0, 0, nullptr, nullptr, nullptr, nullptr, 0, 1},
    {346, Item::zdmPrinterMemory, Resource::IDS_OPTION_RAM64, 0, 0, nullptr, nullptr, nullptr, kMemoryOff, 0, 1},
    {350, Item::zdmPrinterMemory, Resource::IDS_OPTION_RAM128, 0, 0, nullptr, nullptr, nullptr, kMemoryOff, 0, 1},
    {354, Item::zdmPrinterMemory, Resource::IDS_OPTION_RAM192, 0, 0, nullptr, nullptr, nullptr, kMemoryOff, 0, 1},
    {356, Item::zdmPrinterMemory, Resource::IDS_OPTION_RAM256, 0, 0, nullptr, nullptr, nullptr, kMemoryOff, 0, 1},
    {360, Item::zdmPrinterMemory, Resource::IDS_OPTION_RAM320, 0, 0, nullptr, nullptr, nullptr, kMemoryOff, 0, 1},
    {362, Item::zdmPrinterMemory, Resource::IDS_OPTION_RAM384, 0, 0, nullptr, nullptr, nullptr, kMemoryOff, 0, 1},
    {0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr, 0, 0},
};

// Options without a table row that are grey while the remote output option is missing.
constexpr DWORD kRemoteOptionFirst = 285;
constexpr DWORD kRemoteOptionLast = 288;

// Radio buttons of the tray orientation (their list's value is the checked button's id).
constexpr WORD kPortraitRadio = 2173;
constexpr WORD kLandscapeRadio = 2175;

// Trays have settings 0-31 in each per-tray block (zdmTrayField0 + n ...).
constexpr DWORD kTrayCount = 32;
// String of the first tray-list column's header; the others follow.
constexpr UINT kTrayColumnHeader = 6001;
constexpr int kTrayColumns = 4;
// Orientation pictures of a tray row: the first for the short edge fed first.
constexpr DWORD kTrayOrientPicture = 6193;
// Feed type whose orientation pictures are swapped.
constexpr ULONG_PTR kFeedLongEdge = 1;
// The tray value the tray list starts from before the model's first usable tray is found.
constexpr LONG kFirstTrayValue = 2;

// Also the size passed for the context's shared text buffer, so that buffer must hold at least
// this many characters; DrawTrayRow copies exactly this many out of it.
constexpr int kTextChars = 1025;
// Pictures are composed over what is already drawn in the item.
constexpr DWORD kComposeOverItem = kPictureKeepBackground;
constexpr DWORD kComposeItemMode = 1;

LONG Logical(SettingsContext* ctx, WORD id) { return static_cast<LONG>(CfgGetItemDecoded(ctx, id)); }

// The value is widened with its sign, so a negative LONG reads back unchanged through Logical;
// SwitchSelectedOption can write such a value for a moment when it switches a memory option off.
void WriteLogical(SettingsContext* ctx, WORD id, LONG value) {
    CfgSetItemEncoded(ctx, id, static_cast<ULONG_PTR>(static_cast<LONG_PTR>(value)));
}

// Accepts a null list, which is how a rule says that nothing else is written, and stops at item id
// 0. Entries are written in order, so a later entry for the same setting wins.
void WriteList(SettingsContext* ctx, const OptionSettingValue* list) {
    for (; list != nullptr && list->itemId != 0; ++list) WriteLogical(ctx, list->itemId, list->value);
}

// Writes only the settings that mark the option installed. The rule's onList is left to the
// caller, so an option installed by UiApplyOptionGroups does not clear the options its onList
// names.
void Install(SettingsContext* ctx, const OptionRule* rule) {
    WriteLogical(ctx, rule->setting, rule->value);
    if (rule->setting2 != 0) WriteLogical(ctx, rule->setting2, rule->value2);
}

// A rule without a condition is never grey. Drawing and switching both ask here, so a row that
// looks grey because of its rule also refuses the click.
bool GreyByRule(SettingsContext* ctx, const OptionRule* rule) {
    return rule->greyCondition != nullptr && Logical(ctx, rule->greyCondition->itemId) == rule->greyCondition->value;
}

bool Disabled(const ControlEntry* entry) { return UiIsEntryDisabled(entry); }

// One buffer for the whole context: the next text loaded through it replaces the last, so a text
// needed for longer has to be copied, as DrawTrayRow does with the tray name.
WCHAR* Text(SettingsContext* ctx) { return ctx->work->textBuffer; }

// Answers null for a control that has no window yet, so callers can send messages to the result
// after a single null check. The scope Control with the control ids stays reachable, because a
// name before :: is looked up only among namespaces and types.
ControlEntry* Control(SettingsContext* ctx, PageEntry* page, WORD id) {
    ControlEntry* entry = CfgFindControlByCtrlId(ctx, page, id);
    return entry != nullptr && entry->window != nullptr ? entry : nullptr;
}

// PSM_CHANGED goes to the property sheet, which is the parent of the page window, and tells it
// that this page has unsaved changes, so that it enables Apply.
void MarkSheetChanged(PageEntry* page) {
    if (page != nullptr && page->window != nullptr)
        SendMessageW(GetParent(page->window), PSM_CHANGED, reinterpret_cast<WPARAM>(page->window), 0);
}

void Invalidate(ControlEntry* entry) {
    if (entry != nullptr && entry->window != nullptr) InvalidateRect(entry->window, nullptr, TRUE);
}

// Tray number of a tray value; false for one outside the per-tray settings.
bool TrayOf(LONG trayValue, DWORD* tray) {
    const DWORD n = CfgMapTrayKeyToTray(static_cast<WORD>(trayValue));
    // The output is written only on success, so a caller has to test the answer before it uses the
    // tray number as an offset; a number of 32 or more would reach past the per-tray block into
    // other settings.
    if (n >= kTrayCount) return false;
    *tray = n;
    return true;
}

// Relies on the ids of each per-tray block being consecutive: tray 3 of the block starting at
// zdmTrayOrient0 is zdmTrayOrient0 + 3. The tray number must come from TrayOf, which keeps it
// within 0-31.
WORD TrayItem(WORD first, DWORD tray) { return static_cast<WORD>(first + tray); }

// The tray editors take the settings of the tray of that value.
void ShowTray(SettingsContext* ctx, PageEntry* page, LONG trayValue) {
    DWORD t = 0;
    // For a value without per-tray settings the editors keep what they show.
    if (!TrayOf(trayValue, &t)) return;
    if (ControlEntry* e = CfgFindControlByCtrlId(ctx, page, Control::QXD_IDC_OPTION_CHOICE_PAPERSIZE))
        UiSetControlValue(ctx, e, Logical(ctx, TrayItem(Item::zdmTray1Paper, t)));
    if (ControlEntry* e = CfgFindControlByCtrlId(ctx, page, Control::QXD_IDC_OPTION_CHOICE_PAPERMEDIA))
        UiSetControlValue(ctx, e, Logical(ctx, TrayItem(Item::zdmTray1Media, t)));
    // The setting holds 0 or non-zero while the radio pair holds a button id, so the value is
    // translated here: 0 gives 2173, anything else 2175. OrientationMessage does the reverse.
    if (ControlEntry* e = CfgFindControlByCtrlId(ctx, page, kPortraitRadio))
        UiSetControlValue(ctx, e, Logical(ctx, TrayItem(Item::zdmTrayOrient0, t)) != 0 ? kLandscapeRadio : kPortraitRadio);
    if (ControlEntry* e = CfgFindControlByCtrlId(ctx, page, Control::QXD_IDC_OPTION_CHOICE_TRAYLOCK))
        UiSetControlValue(ctx, e, Logical(ctx, TrayItem(Item::zdmTrayLock0, t)));
}

// Tray number of the tray list's current setting.
bool SelectedTray(SettingsContext* ctx, PageEntry* page, DWORD* tray) {
    // Reads the list's setting, not the selected row, so it works without a list window; it needs
    // only the control's entry and its item.
    ControlEntry* list = CfgFindControlByCtrlId(ctx, page, Control::QXD_IDC_OPTION_CHOICE_SOURCE);
    return list != nullptr && list->item != nullptr && TrayOf(UiGetControlValue(ctx, list), tray);
}

ControlEntry* TrayList(SettingsContext* ctx, PageEntry* page) {
    return Control(ctx, page, Control::QXD_IDC_OPTION_CHOICE_SOURCE);
}

void RebuildTrayList(SettingsContext* ctx, PageEntry* page) {
    ControlEntry* list = TrayList(ctx, page);
    if (list == nullptr) return;
    // The rows have to go first: FillTrayList returns at once while the list still has any, and
    // the old rows would stay.
    SendMessageW(list->window, LVM_DELETEALLITEMS, 0, 0);
    UiInitControl(ctx, page, list);
}

// ---- Option list ------------------------------------------------------------------------------

void DrawFocus(const DRAWITEMSTRUCT* d) {
    // DrawFocusRect inverts, so drawing it a second time at the same place removes it. That is why
    // a focus action draws even when the row has just lost the focus. After a full redraw the old
    // rectangle is gone, and the focus state alone asks for a new one.
    if ((d->itemAction & ODA_FOCUS) != 0 || (d->itemState & ODS_FOCUS) != 0) DrawFocusRect(d->hDC, &d->rcItem);
}

void DrawOptionRow(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, const DRAWITEMSTRUCT* d) {
    // The item data is the option key and also the string id of the option's name; only its low
    // word counts.
    const DWORD key = static_cast<WORD>(d->itemData);
    DWORD picture = kUiCheckPictureOff;
    bool grey = Disabled(entry);
    // A key without a rule is still drawn, with the unchecked picture. Among those keys only
    // 285-288 can turn grey by themselves, while zdmOutputOptionTypeRemote is 0.
    if (const OptionRule* rule = UiFindOptionRule(key, 0)) {
        if (GreyByRule(ctx, rule)) grey = true;
        if (UiIsOptionInstalled(ctx, rule)) picture = kUiCheckPictureOn;
    } else if (key >= kRemoteOptionFirst && key <= kRemoteOptionLast &&
               Logical(ctx, Item::zdmOutputOptionTypeRemote) == 0) {
        grey = true;
    }
    HDC dc = d->hDC;
    const COLORREF background = GetSysColor(grey ? COLOR_BTNFACE : COLOR_WINDOW);
    RECT item = d->rcItem;
    if (HBRUSH brush = CreateSolidBrush(background)) {
        FillRect(dc, &item, brush);
        DeleteObject(brush);
    }
    const COLORREF keptBackground = SetBkColor(dc, background);
    WCHAR* text = Text(ctx);
    CfgLoadResourceText(ctx, static_cast<UINT>(key), text, kTextChars, TRUE);
    const int length = lstrlenW(text);
    SIZE extent{};
    GetTextExtentPoint32W(dc, text, length, &extent);
    SetTextColor(dc, GetSysColor(grey ? COLOR_GRAYTEXT : COLOR_MENUTEXT));
    // The text starts two text heights from the left edge, which leaves room for the check
    // picture: with a height of 16 it begins 32 pixels in. ETO_OPAQUE fills the whole row with the
    // background colour, so the picture has to be composed after this call or it would be painted
    // over.
    ExtTextOutW(dc, item.left + 2 * extent.cy, (item.top + item.bottom - extent.cy) / 2, ETO_CLIPPED | ETO_OPAQUE,
                &item, text, static_cast<UINT>(length), nullptr);
    // Dimming comes last because it depends on both results above: a grey row still shows whether
    // its option is installed.
    if (grey) picture = picture == kUiCheckPictureOn ? kUiCheckPictureOnDim : kUiCheckPictureOffDim;
    UiComposePicture(ctx, page, entry, dc, &item, 0, 0, picture, kComposeOverItem, kComposeItemMode);
    SetTextColor(dc, GetSysColor(COLOR_MENUTEXT));
    SetBkColor(dc, keptBackground);
}

// A click or the space bar on the option list: the selected row's option is switched when its
// rule allows it; the page is refreshed in every case.
void SwitchSelectedOption(SettingsContext* ctx, PageEntry* page, ControlEntry* entry) {
    const LRESULT row = SendMessageW(entry->window, LB_GETCURSEL, 0, 0);
    const OptionRule* rule = nullptr;
    // LB_GETCURSEL answers LB_ERR, which is negative, when no row is selected. The rule then stays
    // null and only the refresh below takes place.
    if (row >= 0)
        rule = UiFindOptionRule(static_cast<WORD>(SendMessageW(entry->window, LB_GETITEMDATA, static_cast<WPARAM>(row), 0)), 0);
    if (rule != nullptr && !Disabled(entry) && !GreyByRule(ctx, rule)) {
        if (UiIsOptionInstalled(ctx, rule)) {
            // For a two-state option this turns 1 into 0. For a memory option the value is a
            // string id and the result means nothing, so the off list has to be written
            // afterwards: kMemoryOff puts zdmPrinterMemory back to RAM64. Switching RAM128 off
            // thus leaves RAM64 installed, and switching RAM64 off leaves it as it is.
            WriteLogical(ctx, rule->setting, 1 - rule->value);
            WriteList(ctx, rule->offList);
        } else {
            Install(ctx, rule);
            WriteList(ctx, rule->onList);
        }
        // Runs after the switch is fully written, because it judges the installed state from the
        // settings, and before the redraws, because options it installs can ask for redraws that
        // the switched rule does not.
        const DWORD flags = UiApplyOptionGroups(ctx, rule);
        if (rule->repaintOptionList != 0 || (flags & kOptionRepaintOptions) != 0) Invalidate(entry);
        if (rule->rebuildTrayList != 0 || (flags & kOptionRebuildTrays) != 0) RebuildTrayList(ctx, page);
    }
    UiSetControlValue(ctx, entry, 0);
    UiDispatchControlCommand(ctx, page, entry, MAKEWPARAM(0, LBN_SELCHANGE), 0);
    MarkSheetChanged(page);
    UiRefreshPage(ctx, page, 0);
}

int OptionListMessage(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, UINT message, WPARAM wParam,
                      LPARAM lParam) {
    switch (message) {
        case WM_DRAWITEM: {
            const auto* d = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            if (d == nullptr) return 0;
            // A pure focus change skips the row and only toggles the focus rectangle. Item data 0
            // is no option key, so such a row is not drawn either.
            if ((d->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) != 0 && d->itemData != 0)
                DrawOptionRow(ctx, page, entry, d);
            DrawFocus(d);
            return 1;
        }
        case WM_CHAR:
            if (wParam != u' ') return 0;
            [[fallthrough]];
        case WM_LBUTTONUP: SwitchSelectedOption(ctx, page, entry); return 0;
        default: return 0;
    }
}

// ---- Tray list --------------------------------------------------------------------------------

void InsertTrayColumns(SettingsContext* ctx, ControlEntry* entry) {
    RECT client{};
    GetClientRect(entry->window, &client);
    for (int i = 0; i < kTrayColumns; ++i) {
        // Replaces column i instead of adding one, so filling the list again after its rows were
        // deleted still leaves four columns. On the first fill there is nothing to delete and the
        // message simply fails.
        SendMessageW(entry->window, LVM_DELETECOLUMN, static_cast<WPARAM>(i), 0);
        CfgLoadResourceText(ctx, kTrayColumnHeader + static_cast<UINT>(i), Text(ctx), kTextChars, TRUE);
        LVCOLUMNW column{};
        column.mask = LVCF_TEXT | LVCF_WIDTH;
        // Equal integer shares of the client width: 402 pixels give four columns of 100, with 2
        // pixels left over at the right.
        column.cx = (client.right - client.left) / kTrayColumns;
        column.pszText = Text(ctx);
        SendMessageW(entry->window, LVM_INSERTCOLUMNW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&column));
    }
}

// One row per tray the model allows (the first becomes the list's setting); the usable flag of
// every tray follows.
void FillTrayList(SettingsContext* ctx, PageEntry* page, ControlEntry* entry) {
    // A list that already has rows is not filled twice, and nothing is built while a refresh is
    // running. To get new rows, the caller must empty the list first, as RebuildTrayList does.
    if (SendMessageW(entry->window, LVM_GETITEMCOUNT, 0, 0) > 0 || ctx->work->frame.refreshBusy != 0) return;
    InsertTrayColumns(ctx, entry);
    // Stays the list's setting when the model allows no tray at all; the list then has no rows,
    // but ShowTray below still has a value to work with.
    UiSetControlValue(ctx, entry, kFirstTrayValue);
    bool first = true;
    for (DWORD v : UiListNodeValueIds(entry->node)) {
        if (v == 0) break;
        DWORD n = 0;
        const bool known = TrayOf(static_cast<LONG>(v), &n);
        LONG usable = 0;
        // A judge result of 0 means the model allows the tray. A refused tray gets no row, but its
        // usable flag is still brought to 0 below.
        if (MdlEvalNodeJudge(entry->node, static_cast<WORD>(v), ctx) == 0) {
            // The setting is changed before the row is inserted. The row then starts out selected,
            // and a selection notice for it finds the value already current, so TrayListMessage
            // does not refresh the page in the middle of the fill.
            if (first) UiSetControlValue(ctx, entry, static_cast<LONG>(v));
            first = false;
            CfgLoadResourceText(ctx, v, Text(ctx), kTextChars, TRUE);
            LVITEMW row{};
            row.mask = LVIF_TEXT | LVIF_PARAM | LVIF_STATE;
            // The current row count is the next free index, so the rows keep the order of the
            // node's value list even though refused trays are skipped.
            row.iItem = static_cast<int>(SendMessageW(entry->window, LVM_GETITEMCOUNT, 0, 0));
            row.pszText = Text(ctx);
            row.lParam = static_cast<LPARAM>(v);
            row.stateMask = LVIS_SELECTED;
            row.state = UiGetControlValue(ctx, entry) == static_cast<LONG>(v) ? LVIS_SELECTED : 0;
            SendMessageW(entry->window, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&row));
            usable = 1;
        }
        // Writes only when the flag holds the opposite value: a usable tray with 0 stored becomes
        // 1, one with 1 stored is not written again. A tray without per-tray settings has no flag
        // to write.
        if (known && Logical(ctx, TrayItem(Item::zdmTrayField0, n)) == 1 - usable)
            WriteLogical(ctx, TrayItem(Item::zdmTrayField0, n), usable);
    }
    ShowTray(ctx, page, UiGetControlValue(ctx, entry));
}

// Text and item data of a tray row into the shared text buffer.
LONG TrayRow(SettingsContext* ctx, HWND list, int index) {
    LVITEMW row{};
    row.mask = LVIF_TEXT | LVIF_PARAM;
    row.iItem = index;
    row.pszText = Text(ctx);
    row.cchTextMax = kTextChars;
    // Emptied first, so that a row that cannot be read leaves an empty name along with the answer
    // 0, and not the text of an earlier load.
    Text(ctx)[0] = 0;
    if (!SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&row))) return 0;
    return static_cast<LONG>(row.lParam);
}

// The name of a tray's paper or media: the string of the tray setting's value as the editor's
// setting decodes it.
void TrayValueText(SettingsContext* ctx, PageEntry* page, WORD editor, WORD trayItem, WCHAR* out) {
    out[0] = 0;
    ControlEntry* e = CfgFindControlByCtrlId(ctx, page, editor);
    const ULONG_PTR value = CfgGetItemDecoded(ctx, trayItem);
    // The tray setting's value is passed through the editor's own item, so the list shows the same
    // name as the combo. Without that control or its item, the value itself is taken as the string
    // id.
    const ULONG_PTR id = e != nullptr && e->item != nullptr ? CfgDecodeItemValue(ctx, e->item, value) : value;
    CfgLoadResourceText(ctx, static_cast<UINT>(id), out, kTextChars, TRUE);
}

// ETO_OPAQUE fills the cell with the device context's background colour, so the caller has to set
// that first; an empty text still clears the cell. Clipping keeps a long name out of the next
// column.
void CellText(HDC dc, const RECT& cell, int y, LPCWSTR text) {
    ExtTextOutW(dc, cell.left, y, ETO_CLIPPED | ETO_OPAQUE, &cell, text, static_cast<UINT>(lstrlenW(text)), nullptr);
}

void DrawTrayRow(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, const DRAWITEMSTRUCT* d) {
    HDC dc = d->hDC;
    const bool disabled = Disabled(entry);
    const bool selected = (d->itemState & ODS_SELECTED) != 0;
    const COLORREF background = GetSysColor(disabled ? COLOR_BTNFACE : selected ? COLOR_HIGHLIGHT : COLOR_WINDOW);
    const COLORREF keptBackground = SetBkColor(dc, background);
    const COLORREF keptText =
        SetTextColor(dc, GetSysColor(disabled ? COLOR_GRAYTEXT : selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
    const LONG v = TrayRow(ctx, entry->window, static_cast<int>(d->itemID));
    // Copied because the shared buffer may be overwritten by other text loads before the name is
    // drawn.
    std::vector<WCHAR> name(Text(ctx), Text(ctx) + kTextChars);
    std::vector<WCHAR> cellText(kTextChars);
    SIZE extent{};
    GetTextExtentPoint32W(dc, name.data(), lstrlenW(name.data()), &extent);
    // Centres one line of text for all columns, measured on the tray name: a row from 20 to 40
    // with a text height of 14 puts the text at (20 + 40 - 14) / 2 = 23.
    const int y = (d->rcItem.top + d->rcItem.bottom - extent.cy) / 2;
    DWORD n = 0;
    const bool known = TrayOf(v, &n);
    RECT cell = d->rcItem;
    // Starts with an empty cell at the row's left edge; each pass moves the left side to the
    // previous right side and adds the column's current width, so columns the user has resized are
    // followed.
    cell.right = cell.left;
    for (int j = 0; j < kTrayColumns; ++j) {
        cell.left = cell.right;
        cell.right = cell.left + static_cast<LONG>(SendMessageW(entry->window, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(j), 0));
        switch (j) {
            case 0: CellText(dc, cell, y, name.data()); break;
            case 1:
            case 3:
                // The cell is painted even for a tray without settings, as an empty text, so
                // nothing from an earlier drawing remains.
                cellText[0] = 0;
                if (known)
                    TrayValueText(ctx, page,
                                  j == 1 ? Control::QXD_IDC_OPTION_CHOICE_PAPERSIZE : Control::QXD_IDC_OPTION_CHOICE_PAPERMEDIA,
                                  TrayItem(j == 1 ? Item::zdmTray1Paper : Item::zdmTray1Media, n), cellText.data());
                CellText(dc, cell, y, cellText.data());
                break;
            default: {
                // This column has no text whose opaque background would clear it, so it is filled
                // by hand before the picture is composed over it.
                if (HBRUSH brush = CreateSolidBrush(background)) {
                    FillRect(dc, &cell, brush);
                    DeleteObject(brush);
                }
                if (!known) break;
                const bool longEdge = CfgGetItemDecoded(ctx, Item::zdmMachineTypeFeed) == kFeedLongEdge;
                const bool landscape = CfgGetItemValue(ctx, TrayItem(Item::zdmTrayOrient0, n)) != 0;
                // The feed type swaps the two pictures. With feed type 1 portrait takes 6193 and
                // landscape 6194; with any other, portrait takes 6194 and landscape 6193.
                const DWORD picture = kTrayOrientPicture + ((landscape ? longEdge : !longEdge) ? 1 : 0);
                RECT area = cell;
                UiComposePicture(ctx, page, entry, dc, &area, 0, 0, picture, kComposeOverItem, kComposeItemMode);
                break;
            }
        }
    }
    SetTextColor(dc, keptText);
    SetBkColor(dc, keptBackground);
}

int TrayListMessage(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, UINT message, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG: FillTrayList(ctx, page, entry); return 1;
        case WM_NOTIFY: {
            const auto* nm = reinterpret_cast<const NMLISTVIEW*>(lParam);
            if (nm == nullptr || nm->hdr.code != static_cast<UINT>(LVN_ITEMCHANGED)) return 1;
            CfgNotifySettingsChanged(ctx);
            // Moving the selection sends one notice for the row that loses it and one for the row
            // that gains it; only the second goes on.
            if ((nm->uNewState & LVIS_SELECTED) == 0) return 1;
            const LONG v = TrayRow(ctx, entry->window, nm->iItem);
            // Value 0 means the row could not be read. A value equal to the setting comes from a
            // selection the code made itself or from a repeated notice, and stopping here keeps
            // the page refresh from running again without a change.
            if (v != 0 && v != UiGetControlValue(ctx, entry)) {
                UiSetControlValue(ctx, entry, v);
                ShowTray(ctx, page, v);
                UiRefreshPage(ctx, page, 0);
            }
            return 1;
        }
        case WM_DRAWITEM: {
            const auto* d = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            if (d == nullptr) return 0;
            if ((d->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) != 0) DrawTrayRow(ctx, page, entry, d);
            DrawFocus(d);
            return 1;
        }
        case WM_COMMAND: return 1;
        default: return 0;
    }
}

// ---- Tray editors -----------------------------------------------------------------------------

// A paper, media or lock editor's change goes to the selected tray's setting.
int TrayEditorCommand(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, WPARAM wParam, LPARAM lParam,
                      WORD firstTrayItem) {
    // The command is dispatched before the editor's value is read for the tray, so that the value
    // stored below is the one after the change. With no valid tray selected nothing is stored,
    // though the tray list is still redrawn.
    UiDispatchControlCommand(ctx, page, entry, wParam, lParam);
    DWORD t = 0;
    if (SelectedTray(ctx, page, &t)) WriteLogical(ctx, TrayItem(firstTrayItem, t), UiGetControlValue(ctx, entry));
    Invalidate(TrayList(ctx, page));
    return 1;
}

// Serves WM_COMMAND and WM_PAINT of both radio buttons. A command always stores and refreshes. A
// paint only brings the tray's setting into line with the checked button and answers 0, without
// marking the sheet as changed.
int OrientationMessage(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, UINT message, WPARAM wParam,
                       LPARAM lParam) {
    const bool command = message == WM_COMMAND;
    if (command) UiDispatchControlCommand(ctx, page, entry, wParam, lParam);
    DWORD t = 0;
    if (SelectedTray(ctx, page, &t)) {
        const LONG o = UiGetControlValue(ctx, entry) == kPortraitRadio ? 0 : 1;
        const WORD id = TrayItem(Item::zdmTrayOrient0, t);
        // During painting the setting is written only when it differs; otherwise each paint of a
        // radio button would make the tray list redraw as well.
        if (Logical(ctx, id) != o || command) {
            WriteLogical(ctx, id, o);
            Invalidate(TrayList(ctx, page));
        }
    }
    if (!command) return 0;
    MarkSheetChanged(page);
    UiRefreshPage(ctx, page, 1);
    return 1;
}

// The option list only needs repainting, since its rows stay the same, but the tray list is built
// anew because which trays the model allows may have changed. Both follow the dispatch, so they
// show the settings as the command left them.
int DefaultButton(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, WPARAM wParam, LPARAM lParam) {
    UiDispatchControlCommand(ctx, page, entry, wParam, lParam);
    MarkSheetChanged(page);
    Invalidate(Control(ctx, page, Control::QXD_IDC_OPTION_CHOICE_OPTION));
    RebuildTrayList(ctx, page);
    UiRefreshPage(ctx, page, 1);
    return 1;
}

}  // namespace

// The same table serves every model id. Callers may walk it until the row with key 0.
const OptionRule* UiGetOptionRuleTable(DWORD /*modelId*/) { return kOptionRules; }

// Key 0 is refused because it marks the end of the table; the answer is null for it and for a key
// without a row. The pointer leads into the constant table, so two lookups of one key can be
// compared by address.
const OptionRule* UiFindOptionRule(DWORD key, DWORD modelId) {
    if (key == 0) return nullptr;
    for (const OptionRule* rule = UiGetOptionRuleTable(modelId); rule->key != 0; ++rule)
        if (rule->key == key) return rule;
    return nullptr;
}

// Both settings have to match when the rule has a second one: with zdmSourceOptionType1Step at 1
// and zdm1StepOptionNum at 2, option 144 is installed and 143 is not.
BOOL UiIsOptionInstalled(SettingsContext* ctx, const OptionRule* rule) {
    if (ctx == nullptr || rule == nullptr) return FALSE;
    if (Logical(ctx, rule->setting) != rule->value) return FALSE;
    return rule->setting2 == 0 || Logical(ctx, rule->setting2) == rule->value2 ? TRUE : FALSE;
}

// Makes sure that each installed option with a group has at least one installed member of that
// group, and installs one when none is. The answer collects the redraws those added options need.
// The table is walked once, so an option installed here has its own group checked only when its
// row comes later.
DWORD UiApplyOptionGroups(SettingsContext* ctx, const OptionRule* switched) {
    DWORD flags = 0;
    if (ctx == nullptr) return flags;
    for (const OptionRule* r = UiGetOptionRuleTable(0); r->key != 0; ++r) {
        if (r->group == nullptr || !UiIsOptionInstalled(ctx, r)) continue;
        bool satisfied = false;
        for (const OptionGroupMember* m = r->group; m->marker != 0 && !satisfied; ++m) {
            const OptionRule* member = UiFindOptionRule(m->key, 0);
            satisfied = member != nullptr && UiIsOptionInstalled(ctx, member);
        }
        if (satisfied || r->group[0].marker == 0) continue;
        const OptionRule* first = UiFindOptionRule(r->group[0].key, 0);
        // The first member is preferred, unless it is the option just switched: installing it
        // again would undo the user's click. The second member takes its place then, and with a
        // group of one nothing is installed.
        if (first == nullptr || first == switched)
            first = r->group[1].marker != 0 ? UiFindOptionRule(r->group[1].key, 0) : nullptr;
        if (first == nullptr) continue;
        Install(ctx, first);
        if (first->rebuildTrayList != 0) flags |= kOptionRebuildTrays;
        if (first->repaintOptionList != 0) flags |= kOptionRepaintOptions;
    }
    return flags;
}

int UiOptionDialogItemHandler(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, UINT message, WPARAM wParam,
                              LPARAM lParam) {
    if (ctx == nullptr || ctx->work == nullptr || page == nullptr || entry == nullptr) return 0;
    // Both messages carry the id of the sending control in wParam, so those from other controls
    // are turned away. Drawing, mouse and key messages pass, as their wParam has another meaning.
    if ((message == WM_COMMAND || message == WM_NOTIFY) && LOWORD(wParam) != entry->controlId) return 0;
    switch (entry->controlId) {
        case Control::QXD_IDC_OPTION_CHOICE_OPTION: return OptionListMessage(ctx, page, entry, message, wParam, lParam);
        case Control::QXD_IDC_OPTION_CHOICE_SOURCE: return TrayListMessage(ctx, page, entry, message, lParam);
        case Control::QXD_IDC_OPTION_CHOICE_PAPERSIZE:
        case Control::QXD_IDC_OPTION_CHOICE_PAPERMEDIA:
            // Only a changed selection counts; the combo's other notices, such as opening its
            // list, must not write to the tray.
            if (message != WM_COMMAND || HIWORD(wParam) != CBN_SELCHANGE) return 0;
            return TrayEditorCommand(ctx, page, entry, wParam, lParam,
                                     entry->controlId == Control::QXD_IDC_OPTION_CHOICE_PAPERSIZE ? Item::zdmTray1Paper
                                                                                                  : Item::zdmTray1Media);
        case Control::QXD_IDC_OPTION_CHOICE_TRAYLOCK:
            if (message != WM_COMMAND) return 0;
            return TrayEditorCommand(ctx, page, entry, wParam, lParam, Item::zdmTrayLock0);
        case kPortraitRadio:
        case kLandscapeRadio:
            if (message != WM_COMMAND && message != WM_PAINT) return 0;
            return OrientationMessage(ctx, page, entry, message, wParam, lParam);
        case Control::QXD_IDC_OPTION_BUTTON_DEFAULT:
            if (message != WM_COMMAND) return 0;
            return DefaultButton(ctx, page, entry, wParam, lParam);
        default: return 0;
    }
}

// The hook sees item messages of other pages too and answers 0 for them; only the option page's go
// on to the handler.
LONG UiOptionItemHook(SettingsContext* ctx, void* message, void* /*data*/) {
    const auto* m = static_cast<const UiItemMessage*>(message);
    if (m == nullptr || m->page == nullptr || m->page->pageId != static_cast<SHORT>(Page::QXD_IDD_DIALOG_OPTION))
        return 0;
    return UiOptionDialogItemHandler(ctx, m->page, m->control, m->message, m->wParam, m->lParam);
}
