// List boxes, the check box and the radio button. Lists hold the values of the bound setting
// that are not hidden, each item's data the value id, and commit a choice through the change
// cycle; the check list instead toggles one on/off setting per row (the row's setting id is
// its index in the control's plain list of setting ids) and writes it directly.
#include "controls/list_kinds.h"

#include <platform/prsht.h>

#include <string>
#include <string_view>
#include <vector>

#include "controls/control_kinds.h"
#include "controls/scroll_kinds.h"
#include "model/judge_eval.h"
#include "qsvl/presets.h"
#include "qsvl/settings.h"
#include "settings/history.h"
#include "settings/item_access.h"
#include "settings/page_table.h"
#include "setup/preset_lists.h"
#include "controls/picture_kinds.h"
#include "modules/module_services.h"
#include "modules/settings_pictures.h"
#include "sheet/change_cycle.h"
#include "sheet/item_hooks.h"
#include "sheet/page_refresh.h"
#include "store/presets.h"

namespace {

// Taken as the capacity of the text buffers, terminator included. LB_GETTEXT is sent only when
// LB_GETTEXTLEN reports less than this, so a text of 1024 characters still fits with its zero and
// one of 1025 is left out.
constexpr int kTextChars = 1025;
constexpr DWORD kComposeItem = 1;
constexpr DWORD kComposePictureList = 9;
constexpr DWORD kPresetTextName = 1;

// There is one buffer per work record: the next text loaded replaces the last, so a caller has to
// hand the text on (to the list, a message box or the drawing) before anything else fills it.
WCHAR* SharedText(SettingsContext* ctx) { return ctx->work->textBuffer; }

// The entry test of the handlers that touch the window. It also covers ctx->work, which SharedText
// and the frame state are read through without a further check.
bool Ready(SettingsContext* ctx, const ControlEntry* entry) {
    return ctx != nullptr && ctx->work != nullptr && entry != nullptr && entry->window != nullptr;
}

// The page window that holds the control (its dialog).
HWND DialogOf(PageEntry* page, const ControlEntry* entry) {
    // Without a page window the control's direct parent stands in, so the dialog-button calls
    // still get a window that owns the control id.
    return page != nullptr && page->window != nullptr ? page->window : GetParent(entry->window);
}

// Returns the first row whose data equals the value, or -1. The -1 can go straight into
// LB_SETCURSEL, which then clears the selection. A failed LB_GETCOUNT gives -1 as the count, so
// the loop does not run.
int FindItemByData(HWND list, LONG value) {
    const int count = static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i)
        if (static_cast<LONG>(SendMessageW(list, LB_GETITEMDATA, i, 0)) == value) return i;
    return -1;
}

LONG ItemData(HWND list, int index) { return static_cast<LONG>(SendMessageW(list, LB_GETITEMDATA, index, 0)); }

void AddItem(HWND list, LPCWSTR text, WORD value) {
    // The data goes to the index LB_ADDSTRING returns, not to the last row, because a sorted list
    // may insert the text anywhere. A negative result means that no row was added.
    const LRESULT at = SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    if (at >= 0) SendMessageW(list, LB_SETITEMDATA, static_cast<WPARAM>(at), value);
}

// A nonzero result of the value's condition means disabled. A control without a node has no
// conditions, so its values count as enabled.
bool ValueDisabled(SettingsContext* ctx, const ControlEntry* entry, LONG value) {
    return entry->node != nullptr && MdlEvalNodeItem(entry->node, static_cast<WORD>(value), ctx) != 0;
}

// The refuse word and the disabled-value picture of a type-4 record (0 without one).
struct ChoiceRecord {
    WORD refuse = 0;
    WORD picture = 0;
};
ChoiceRecord ChoiceOf(const ControlEntry* entry) {
    ChoiceRecord r;
    WORD count = 0;
    const WORD* w = UiKindRecordWords(entry, kUiRecordChoiceList, &count);
    // Word 4 is read below, so a record needs at least five words. A missing or shorter one leaves
    // both fields 0, which turns off the refusal in UiListCommand and the marking of disabled
    // values in UiOwnerListMessage.
    if (w != nullptr && count >= 5) {
        r.refuse = w[2];
        r.picture = w[4];
    }
    return r;
}

// The brush of a list's background: button face while the control is disabled.
int ListBrush(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, LPARAM lParam) {
    // For WM_CTLCOLORLISTBOX lParam is the handle of the list that asks, so a message meant for
    // another list of the page is left alone.
    if (reinterpret_cast<HWND>(lParam) != entry->window || page == nullptr || page->window == nullptr) return 0;
    HANDLE brush = UiIsEntryDisabled(entry) ? ctx->work->frame.buttonFaceBrush : GetStockObject(WHITE_BRUSH);
    SetWindowLongPtrW(page->window, DWLP_MSGRESULT, reinterpret_cast<LONG_PTR>(brush));
    return 1;
}

const DRAWITEMSTRUCT* DrawItemFor(const ControlEntry* entry, LPARAM lParam) {
    const auto* d = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
    // Either the control id or the window is enough to claim the item; null tells the caller that
    // the message belongs to another control.
    if (d == nullptr || (d->CtlID != entry->controlId && d->hwndItem != entry->window)) return nullptr;
    return d;
}

// False for an action that is purely a focus change. The item is then not painted again, and
// FocusRect alone switches the rectangle.
bool DrawsEntire(const DRAWITEMSTRUCT* d) { return (d->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) != 0; }

void FocusRect(const DRAWITEMSTRUCT* d) {
    // DrawFocusRect inverts pixels, so a second call on the same rectangle removes it. A focus
    // action therefore toggles it, both on gain and on loss, while a freshly painted item gets it
    // back only if it has the focus.
    if ((d->itemAction & ODA_FOCUS) != 0 || (d->itemState & ODS_FOCUS) != 0) DrawFocusRect(d->hDC, &d->rcItem);
}

void FillColour(HDC dc, const RECT& r, DWORD colour) {
    if (HBRUSH brush = CreateSolidBrush(colour)) {
        FillRect(dc, &r, brush);
        DeleteObject(brush);
    }
}

// Text drawn clipped and opaque from x, centred vertically in the item.
void ItemText(HDC dc, const RECT& r, int x, LPCWSTR text) {
    SIZE size{};
    const int n = lstrlenW(text);
    GetTextExtentPoint32W(dc, text, n, &size);
    // For example, a text 14 pixels high in an item from 100 to 120 starts at y = 100 + (20 - 14)
    // / 2 = 103.
    const int y = r.top + (r.bottom - r.top - size.cy) / 2;
    // ETO_OPAQUE fills the whole rectangle with the background colour, not just the text's own
    // area. Callers must set that colour first and draw a picture in the same row after the text,
    // or the fill would wipe it out.
    ExtTextOutW(dc, x, y, ETO_CLIPPED | ETO_OPAQUE, &r, text, static_cast<UINT>(n), nullptr);
}

// The setting of a check list's row (the control's plain list of setting ids), 0 for none.
WORD RowSetting(const ControlEntry* entry, LONG row) {
    // The range check also takes the -1 of LB_GETCURSEL when no row is selected, so callers may
    // pass that result unchecked and test for 0.
    if (entry->list == nullptr || entry->list->values == nullptr || row < 0 || row >= entry->list->count) return 0;
    return entry->list->values[row];
}

void MarkSheetChanged(PageEntry* page) {
    if (page == nullptr || page->window == nullptr) return;
    // The property sheet is the parent of the page window; PSM_CHANGED makes it enable its Apply
    // button.
    SendMessageW(GetParent(page->window), PSM_CHANGED, reinterpret_cast<WPARAM>(page->window), 0);
}

}  // namespace

// ---- Plain and owner-drawn lists -------------------------------------------------------------

int UiInitListBox(SettingsContext* ctx, PageEntry*, ControlEntry* entry) {
    if (!Ready(ctx, entry) || entry->item == nullptr) return 0;
    SendMessageW(entry->window, LB_RESETCONTENT, 0, 0);
    UiNodeValue values[kUiMaxNodeValues];
    const int n = UiListNodeValues(ctx, entry, values, kUiMaxNodeValues);
    for (int i = 0; i < n; ++i) {
        if (values[i].hidden) continue;
        // One id serves twice: it names the caption string here and becomes the row's data below,
        // by which UiShowListSelection later finds the row of the current value.
        CfgLoadResourceText(ctx, values[i].id, SharedText(ctx), kTextChars, TRUE);
        AddItem(entry->window, SharedText(ctx), values[i].id);
    }
    return 0;
}

int UiShowListSelection(SettingsContext* ctx, PageEntry*, ControlEntry* entry) {
    if (!Ready(ctx, entry) || entry->item == nullptr) return 0;
    // A current value that is hidden or absent from the list gives -1, and the selection is
    // cleared. LB_SETCURSEL sends no LBN_SELCHANGE, so showing a value does not come back as a
    // choice in UiListCommand.
    const int match = FindItemByData(entry->window, UiEntryValue(ctx, entry));
    if (match < 0 || SendMessageW(entry->window, LB_GETCURSEL, 0, 0) != match)
        SendMessageW(entry->window, LB_SETCURSEL, static_cast<WPARAM>(match), 0);
    return 1;
}

int UiListCommand(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, WPARAM wParam, LPARAM) {
    if (!Ready(ctx, entry) || HIWORD(wParam) != LBN_SELCHANGE) return 0;
    const int selected = static_cast<int>(SendMessageW(entry->window, LB_GETCURSEL, 0, 0));
    if (selected < 0) return 0;
    const LONG chosen = ItemData(entry->window, selected);
    const LONG old = UiEntryValue(ctx, entry);
    // Choosing the current value again ends here, without starting a change cycle.
    if (chosen == old) return 0;
    // A disabled value is turned down only if the record has a refuse word and the entry has a
    // message to explain it. If either is missing, the value is committed like an enabled one.
    if (ValueDisabled(ctx, entry, chosen) && ChoiceOf(entry).refuse != 0 && entry->infoMessageId != 0) {
        CfgLoadResourceText(ctx, entry->infoMessageId, SharedText(ctx), kTextChars, TRUE);
        MessageBoxW(entry->window, SharedText(ctx), u"Information", MB_ICONINFORMATION);
        // The list box has already moved its selection, while the setting still holds the old
        // value. With old value 3 and refused value 5, the row with data 3 is selected again and
        // nothing is written.
        SendMessageW(entry->window, LB_SETCURSEL, static_cast<WPARAM>(FindItemByData(entry->window, old)), 0);
        return 1;
    }
    UiCommitControlValue(ctx, page, entry, chosen);
    return 1;
}

void UiMeasureBoundList(SettingsContext* ctx, ControlEntry* entry) {
    // The style bit alone does not identify a list box: CBS_OWNERDRAWFIXED of a combo box has the
    // same value. That is why the class name is compared below as well.
    if (!Ready(ctx, entry) || (GetWindowLongPtrW(entry->window, GWL_STYLE) & LBS_OWNERDRAWFIXED) == 0) return;
    WCHAR cls[16] = {};
    GetClassNameW(entry->window, cls, 16);
    if (std::u16string_view(cls) != u"ListBox") return;
    MEASUREITEMSTRUCT measure{};
    measure.CtlType = ODT_LISTBOX;
    measure.CtlID = entry->controlId;
    RECT client{};
    GetClientRect(entry->window, &client);
    measure.itemWidth = static_cast<UINT>(client.right);
    // The height the frame gave when the list was made.
    measure.itemHeight = static_cast<UINT>(SendMessageW(entry->window, LB_GETITEMHEIGHT, 0, 0));
    // The hooks get neither page nor entry here, so they have to recognise the list by its control
    // id. Only a result of 1 counts as an answer; otherwise the list keeps the height it has.
    if (UiRunItemHooks(ctx, nullptr, nullptr, WM_MEASUREITEM, entry->controlId, reinterpret_cast<LPARAM>(&measure)) == 1)
        SendMessageW(entry->window, LB_SETITEMHEIGHT, 0, MAKELPARAM(measure.itemHeight, 0));
}

int UiInitOwnerList(SettingsContext* ctx, PageEntry* page, ControlEntry* entry) {
    if (!Ready(ctx, entry) || entry->item == nullptr) return 0;
    SendMessageW(entry->window, LB_RESETCONTENT, 0, 0);
    UiNodeValue values[kUiMaxNodeValues];
    const int n = UiListNodeValues(ctx, entry, values, kUiMaxNodeValues);
    // The value id in the row's data is what counts here: selection, disabled state and value
    // picture are worked out from it.
    for (int i = 0; i < n; ++i)
        if (!values[i].hidden) AddItem(entry->window, u"", values[i].id);
    // LB_RESETCONTENT dropped the selection, so it is set again once the rows exist.
    UiShowListSelection(ctx, page, entry);
    return 0;
}

int UiOwnerListMessage(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, UINT message, WPARAM,
                       LPARAM lParam) {
    if (!Ready(ctx, entry)) return 0;
    if (message == WM_CTLCOLORLISTBOX) return ListBrush(ctx, page, entry, lParam);
    if (message != WM_DRAWITEM) return 0;
    const DRAWITEMSTRUCT* d = DrawItemFor(entry, lParam);
    if (d == nullptr) return 0;
    // A row whose data is 0 is not painted; it can only get the focus rectangle.
    if (DrawsEntire(d) && d->itemData != 0) {
        const bool disabled = UiIsEntryDisabled(entry);
        const bool selected = (d->itemState & ODS_SELECTED) != 0;
        // Disabled takes precedence over selected, so a selected row of a disabled list shows no
        // highlight.
        const DWORD background = GetSysColor(disabled ? COLOR_BTNFACE : selected ? COLOR_HIGHLIGHT : COLOR_WINDOW);
        FillColour(d->hDC, d->rcItem, background);
        RECT item = d->rcItem;
        const WORD value = static_cast<WORD>(d->itemData);
        WCHAR* text = SharedText(ctx);
        // Emptied first, so that a row whose text is too long is drawn without text instead of
        // with whatever the shared buffer held before.
        text[0] = 0;
        if (SendMessageW(entry->window, LB_GETTEXTLEN, d->itemID, 0) < kTextChars)
            SendMessageW(entry->window, LB_GETTEXT, d->itemID, reinterpret_cast<LPARAM>(text));
        const DWORD ink = GetSysColor(disabled ? COLOR_GRAYTEXT : selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT);
        if ((entry->optionFlags & kUiListDrawsPictures) != 0) {
            // The row is its value's picture, drawn over the row's background.
            UiFrameState& frame = ctx->work->frame;
            // The frame state is shared by the picture drawing of the sheet, so the row's colour
            // is lent to it for this one call and the former value put back.
            const DWORD kept = frame.pictureBackground;
            frame.pictureBackground = background;
            const DWORD picture = value;  // a picture list's item data is its picture
            if (picture != 0) UiComposePicture(ctx, page, entry, d->hDC, &item, 0, 0, picture, kComposePictureList, 0);
            frame.pictureBackground = kept;
        } else {
            SetBkColor(d->hDC, background);
            SetTextColor(d->hDC, ink);
            const ChoiceRecord choice = ChoiceOf(entry);
            // The row height doubles as the width of the picture's square. In a row 20 pixels high
            // starting at x = 0, the picture takes 0 to 20 and the text begins at 20.
            const int height = item.bottom - item.top;
            if (choice.refuse != 0 && choice.picture != 0 && ValueDisabled(ctx, entry, value)) {
                // A refused value: grey text after a square with the disabled-value picture.
                SetTextColor(d->hDC, GetSysColor(COLOR_GRAYTEXT));
                ItemText(d->hDC, item, item.left + height, text);
                RECT square{item.left, item.top, item.left + height, item.bottom};
                UiFrameState& frame = ctx->work->frame;
                // The picture call below gets no window and has no parameter for a device context,
                // so the item's one is passed through frame.paintDC and the earlier one restored
                // afterwards.
                HANDLE kept = frame.paintDC;
                frame.paintDC = d->hDC;
                UiDrawSettingsPicture(ctx, page, entry, nullptr, &square, choice.picture, kComposeItem, 0);
                frame.paintDC = kept;
            } else {
                ItemText(d->hDC, item, item.left, text);
            }
            SetTextColor(d->hDC, GetSysColor(COLOR_MENUTEXT));
            SetBkColor(d->hDC, background);
        }
    }
    FocusRect(d);
    return 1;
}

// ---- Check list --------------------------------------------------------------------------------

int UiCheckListMessage(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, UINT message, WPARAM wParam,
                       LPARAM lParam) {
    if (!Ready(ctx, entry)) return 0;
    switch (message) {
    case WM_DRAWITEM: {
        if (wParam != entry->controlId) return 0;
        const auto* d = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (d == nullptr) return 0;
        if (DrawsEntire(d) && d->itemData != 0) {
            // Two ids meet in a row: the row index finds the setting that is switched, while the
            // item data gives the caption and the value whose condition dims it. The rows must
            // therefore stand in the same order as the control's setting list.
            const WORD setting = RowSetting(entry, static_cast<LONG>(d->itemID));
            const bool on = setting != 0 && CfgGetItemValue(ctx, setting) != 0;
            const bool dim = UiIsEntryDisabled(entry) || ValueDisabled(ctx, entry, static_cast<LONG>(d->itemData));
            const DWORD background = GetSysColor(dim ? COLOR_BTNFACE : COLOR_WINDOW);
            FillColour(d->hDC, d->rcItem, background);
            WCHAR* text = SharedText(ctx);
            CfgLoadResourceText(ctx, static_cast<UINT>(d->itemData), text, kTextChars, TRUE);
            TEXTMETRICW metrics{};
            GetTextMetricsW(d->hDC, &metrics);
            SetBkColor(d->hDC, background);
            SetTextColor(d->hDC, GetSysColor(dim ? COLOR_GRAYTEXT : COLOR_MENUTEXT));
            // Two text heights are left free for the check picture, for example 32 pixels with a
            // 16-pixel font. The picture is composed after the text because the opaque text fills
            // the entire row.
            ItemText(d->hDC, d->rcItem, d->rcItem.left + 2 * metrics.tmHeight, text);
            const WORD picture = on ? (dim ? kUiCheckPictureOnDim : kUiCheckPictureOn)
                                    : (dim ? kUiCheckPictureOffDim : kUiCheckPictureOff);
            RECT item = d->rcItem;
            UiComposePicture(ctx, page, entry, d->hDC, &item, 0, 0, picture, kComposeItem, 0);
        }
        FocusRect(d);
        return 1;
    }
    case WM_CHAR:
    case WM_LBUTTONUP: {
        // WM_CHAR and the mouse release share the toggle, but of the keys only the space bar may
        // switch a row.
        if (message == WM_CHAR && wParam != u' ') return 0;
        const LONG row = static_cast<LONG>(SendMessageW(entry->window, LB_GETCURSEL, 0, 0));
        const WORD setting = RowSetting(entry, row);
        // The row's value condition greys the row but leaves it switchable while the list is enabled.
        if (row < 0 || setting == 0 || UiIsEntryDisabled(entry)) return 0;
        // 0 becomes 1, and a nonzero value of whatever size becomes 0.
        CfgSetItemEncoded(ctx, setting, CfgGetItemValue(ctx, setting) == 0 ? 1 : 0);
        // Drawing reads the settings and conditions anew, so repainting the whole list shows the
        // new check mark and also rows whose condition changed with this setting.
        InvalidateRect(entry->window, nullptr, TRUE);
        // The write above bypasses UiCommitControlValue, so the sheet has to be told of the change
        // here.
        MarkSheetChanged(page);
        // The result is 0 even after a toggle, so UiRouteControlMessage does not post a repaint of
        // the page for it.
        return 0;
    }
    case WM_CTLCOLORLISTBOX: return ListBrush(ctx, page, entry, lParam);
    default: return 0;
    }
}

// ---- Preset list --------------------------------------------------------------------------------

int UiInitPresetList(SettingsContext* ctx, PageEntry* page, ControlEntry* entry) {
    if (!Ready(ctx, entry) || entry->item == nullptr) return 0;
    SendMessageW(entry->window, LB_RESETCONTENT, 0, 0);
    const LONG presets = StoReadPresetCount(ctx);
    UiNodeValue values[kUiMaxNodeValues];
    const int n = UiListNodeValues(ctx, entry, values, kUiMaxNodeValues);
    for (int i = 0; i < n; ++i) {
        // Rows already added are counted, not values visited, so hidden values use up none of the
        // presets. With 3 presets and the first of 5 values hidden, values 2, 3 and 4 are listed.
        // A count of 0 leaves the list empty.
        if (SendMessageW(entry->window, LB_GETCOUNT, 0, 0) >= presets) break;
        if (values[i].hidden) continue;
        CfgLoadResourceText(ctx, values[i].id, SharedText(ctx), kTextChars, TRUE);
        AddItem(entry->window, SharedText(ctx), values[i].id);
    }
    UiShowListSelection(ctx, page, entry);
    return 0;
}

namespace {

// The key text of a preset row into the shared text buffer (empty when it does not fit).
LPCWSTR PresetKey(SettingsContext* ctx, HWND list, int row) {
    WCHAR* text = SharedText(ctx);
    text[0] = 0;
    // For a row that does not exist LB_GETTEXTLEN returns -1, which passes the test, but
    // LB_GETTEXT then fails as well and the text stays empty.
    if (SendMessageW(list, LB_GETTEXTLEN, static_cast<WPARAM>(row), 0) < kTextChars)
        SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(text));
    return text;
}

}  // namespace

int UiPresetListCommand(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, WPARAM wParam, LPARAM) {
    // Unlike UiListCommand, this handler does not compare with the current value: a selection
    // message for the current preset loads that preset again.
    if (!Ready(ctx, entry) || entry->item == nullptr || HIWORD(wParam) != LBN_SELCHANGE) return 0;
    const int selected = static_cast<int>(SendMessageW(entry->window, LB_GETCURSEL, 0, 0));
    if (selected < 0) return 0;
    StoCachePresetSlot(ctx, nullptr, 3);
    // Must come before the preset is loaded, since this is the state a refusal returns to. Both
    // branches below pop exactly once, which keeps the history balanced.
    CfgPushDevmodeHistory(ctx);
    UiLoadPresetByKey(ctx, PresetKey(ctx, entry->window, selected));
    const LONG chosen = ItemData(entry->window, selected);
    // Written after the load, so that the bound setting names the chosen row whatever value the
    // preset brought for it.
    CfgWriteItemEncoded(ctx, entry->item, static_cast<ULONG_PTR>(chosen));
    if (!UiOnValueChanged(ctx, page, entry, chosen, 0)) {
        // Accepted: FALSE discards the saved state and keeps the new settings, whereas TRUE in the
        // other branch brings the saved state back.
        CfgPopDevmodeHistory(ctx, FALSE);
    } else {
        // Refused: back to the settings before the choice, then to the list's first preset.
        CfgPopDevmodeHistory(ctx, TRUE);
        MessageBeep(0xFFFFFFFFu);
        UiLoadPresetByKey(ctx, PresetKey(ctx, entry->window, 0));
        CfgWriteItemEncoded(ctx, entry->item, static_cast<ULONG_PTR>(ItemData(entry->window, 0)));
        // The fallback does not pass through UiOnValueChanged, so the node's actions are started
        // here, and only if one of these two settings has a nonzero default.
        if (CfgGetDefaultItemValue(ctx, Item::zdmHiddenFunc13) != 0 || CfgGetDefaultItemValue(ctx, Item::zdmHiddenFunc14) != 0)
            UiRunNodeActionList(ctx, page, entry->node, static_cast<DWORD>(entry->changeAction));
        // The list still highlights the refused row; this moves the selection to the row of the
        // value just written.
        UiShowListSelection(ctx, page, entry);
    }
    // Runs after acceptance and refusal alike, because in both cases a preset was loaded that may
    // have changed other settings of the page.
    UiRefreshPage(ctx, page, 1);
    return 1;
}

int UiPresetListMessage(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, UINT message, WPARAM,
                        LPARAM lParam) {
    if (!Ready(ctx, entry) || message != WM_DRAWITEM) return 0;
    const DRAWITEMSTRUCT* d = DrawItemFor(entry, lParam);
    // An action that only concerns the focus ends here, before a preset is loaded.
    if (d == nullptr || !DrawsEntire(d)) return 0;
    // Each icon previews its own preset: the preset is loaded between a history push and a
    // restoring pop, and the item table (change marks) and the written-flag are kept around
    // them, so that painting leaves the settings exactly as they were.
    ItemTable* marks = CfgSnapshotItemTable(ctx);
    // Loading a preset and writing items may set this flag, so it is saved before the first of
    // them and put back last, after the pop and the table restore.
    const DWORD dirty = ctx->work->dirty;
    CfgPushDevmodeHistory(ctx);
    const bool selected = (d->itemState & ODS_SELECTED) != 0;
    const WORD kept[] = {Item::dmDefaultSource, Item::zdmMediaType, Item::zdmOutputTrayID, Item::dmColor};
    ULONG_PTR keptValues[4] = {};
    // Read before the preset is loaded, because the load overwrites them. A setting the table
    // lacks is skipped here and again when writing back.
    for (int i = 0; i < 4; ++i)
        if (const ItemDescriptor* k = CfgFindItem(ctx, kept[i])) keptValues[i] = CfgReadItemRaw(ctx, k);
    UiLoadPresetByKey(ctx, PresetKey(ctx, entry->window, static_cast<int>(d->itemID)));
    // When the selected row is repainted, its icon shows the preset with the present values of
    // these four settings laid over it. A pure selection action skips this, so the icon of a row
    // just chosen shows the preset's own values.
    if (selected && d->itemAction != ODA_SELECT)
        for (int i = 0; i < 4; ++i)
            if (ItemDescriptor* k = CfgFindItem(ctx, kept[i])) CfgWriteItemRaw(ctx, k, keptValues[i]);
    UiRunNodeActionList(ctx, page, entry->node, static_cast<DWORD>(entry->changeAction));

    UiFrameState& frame = ctx->work->frame;
    const DWORD keptBackground = frame.pictureBackground;
    if (d->itemData != 0) {
        const bool disabled = UiIsEntryDisabled(entry);
        const DWORD background = disabled ? GetSysColor(COLOR_BTNFACE)
                                          : selected ? GetSysColor(COLOR_HIGHLIGHT) : RGB(255, 255, 255);
        frame.pictureBackground = background;
        FillColour(d->hDC, d->rcItem, background);
        // Filled with zeros, so DrawTextW finds a terminator even if no name is written.
        std::vector<WCHAR> name(kTextChars, 0);
        UiReadPresetListText(entry->window, d->itemID, kPresetTextName, name.data());
        // WM_GETFONT returns null for a window that uses the system font; the device context then
        // keeps its font, and nothing has to be selected back.
        HGDIOBJ font = page != nullptr && page->window != nullptr
                           ? reinterpret_cast<HGDIOBJ>(SendMessageW(page->window, WM_GETFONT, 0, 0))
                           : nullptr;
        HGDIOBJ oldFont = font != nullptr ? SelectObject(d->hDC, font) : nullptr;
        TEXTMETRICW metrics{};
        GetTextMetricsW(d->hDC, &metrics);
        // The name strip is the text height plus 4 pixels at the bottom of the item. With a
        // 16-pixel font and an item from 0 to 100 it spans 80 to 100, which leaves 0 to 80 for the
        // preview.
        RECT strip{d->rcItem.left, d->rcItem.bottom - (metrics.tmHeight + 4), d->rcItem.right, d->rcItem.bottom};
        const int oldMode = SetBkMode(d->hDC, TRANSPARENT);
        SetTextColor(d->hDC, disabled ? GetSysColor(COLOR_GRAYTEXT)
                                      : selected ? GetSysColor(COLOR_HIGHLIGHTTEXT) : RGB(0, 0, 0));
        DrawTextW(d->hDC, name.data(), -1, &strip, DT_CENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
        SetBkMode(d->hDC, oldMode);
        if (oldFont != nullptr) SelectObject(d->hDC, oldFont);
        RECT preview{d->rcItem.left, d->rcItem.top, d->rcItem.right, strip.top};
        // The icon is the picture of the linked control (the sheet preview), found in any page.
        if (ControlEntry* linked = entry->link != 0 ? CfgFindControlByCtrlId(ctx, nullptr, entry->link) : nullptr)
            UiDrawValuePicture(ctx, page, linked, d->hDC, &preview);
    }
    frame.pictureBackground = keptBackground;
    // The steps are undone in reverse: settings first, then the change marks, then the flag. Each
    // exit after the push has to pass here, or the previewed preset would stay in force.
    CfgPopDevmodeHistory(ctx, TRUE);
    CfgRestoreItemTable(ctx, marks);
    ctx->work->dirty = dirty;
    FocusRect(d);
    return 1;
}

// ---- Check box and radio button ------------------------------------------------------------------

int UiShowCheckBox(SettingsContext* ctx, PageEntry* page, ControlEntry* entry) {
    if (!Ready(ctx, entry)) return 0;
    // The value is used directly as the button state: 0 is BST_UNCHECKED and 1 is BST_CHECKED.
    CheckDlgButton(DialogOf(page, entry), entry->controlId, static_cast<UINT>(UiEntryValue(ctx, entry)));
    return 1;
}

int UiCheckBoxCommand(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, WPARAM wParam, LPARAM) {
    if (!Ready(ctx, entry)) return 0;
    const bool checked = IsDlgButtonChecked(DialogOf(page, entry), LOWORD(wParam)) != BST_UNCHECKED;
    const LONG value = UiEntryValue(ctx, entry);
    // Commits only when button and setting disagree: checked with value 0 writes 1, unchecked with
    // value 1 writes 0. A command that comes while both agree changes nothing, and neither does a
    // value other than 0 and 1.
    if ((!checked && value == 1) || (checked && value == 0)) {
        UiCommitControlValue(ctx, page, entry, value == 0 ? 1 : 0);
        return 1;
    }
    return 0;
}

int UiToggleCheckBox(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, UINT, WPARAM, LPARAM) {
    // The toggle starts from the setting instead of the button state, so the control needs no
    // window here.
    if (ctx == nullptr || entry == nullptr) return 0;
    UiCommitControlValue(ctx, page, entry, UiEntryValue(ctx, entry) == 0 ? 1 : 0);
    return 1;
}

int UiShowRadio(SettingsContext* ctx, PageEntry* page, ControlEntry* entry) {
    if (!Ready(ctx, entry)) return 0;
    // A radio button's control id is also the value it stands for. Buttons bound to one setting
    // thus each work out their own state, and showing one does not clear the others.
    const bool chosen = static_cast<WORD>(UiEntryValue(ctx, entry)) == entry->controlId;
    CheckDlgButton(DialogOf(page, entry), entry->controlId, chosen ? BST_CHECKED : BST_UNCHECKED);
    return 1;
}

int UiRadioCommand(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, WPARAM, LPARAM) {
    if (!Ready(ctx, entry)) return 0;
    const bool checked = IsDlgButtonChecked(DialogOf(page, entry), entry->controlId) != BST_UNCHECKED;
    const bool chosen = static_cast<WORD>(UiEntryValue(ctx, entry)) == entry->controlId;
    // Either mismatch commits the same value, the button's own id; this handler has no value that
    // would mean nothing chosen.
    if ((!checked && chosen) || (checked && !chosen)) {
        UiCommitControlValue(ctx, page, entry, entry->controlId);
        return 1;
    }
    return 0;
}

int UiSelectRadio(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, UINT, WPARAM, LPARAM) {
    if (ctx == nullptr || entry == nullptr) return 0;
    // Commits without comparing first, so activating the button already chosen also goes to the
    // change cycle.
    UiCommitControlValue(ctx, page, entry, entry->controlId);
    return 1;
}
