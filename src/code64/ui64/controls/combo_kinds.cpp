// Combo boxes of settings. The items are the values of the bound setting's node that are not
// hidden, in the node's order, each with its value id as item data and its name (the string
// of that id) as text. A choice is stored through the change cycle; a value whose Item
// condition holds is disabled and, when the control's type-4 record asks for it, refused
// with the control's information message.
#include "controls/combo_kinds.h"

#include <iterator>

#include "controls/control_kinds.h"
#include "controls/picture_kinds.h"
#include "model/judge_eval.h"
#include "qsvl/settings.h"
#include "settings/hook_dispatch.h"
#include "settings/item_access.h"
#include "table_ids.h"
#include "modules/paper_module.h"
#include "modules/settings_pictures.h"
#include "sheet/change_cycle.h"
#include "sheet/control_values.h"
#include "sheet/item_hooks.h"
#include "sheet/tooltips.h"

namespace {

// The type-4 record: the type word, a reserved word, the refuse word, a reserved word and
// the picture drawn beside disabled values.
constexpr DWORD kRecordChoices = 4;
constexpr size_t kRefuseWord = 2;
constexpr size_t kDisabledPictureWord = 4;
constexpr DWORD kDisabledMask = 0xC;
constexpr DWORD kChangeMarkMask = 0x3;
constexpr DWORD kDrawKeepBackground = 1;
constexpr DWORD kIntoCallerDC = 1;

bool Is16Bit(const ItemDescriptor* item) {
    const DWORD kind = ItemKind(item->typeWord);
    return kind == 2 || kind == 5;
}

HWND ComboOf(const ControlEntry* entry, LPARAM lParam) {
    return entry->window != nullptr ? entry->window : reinterpret_cast<HWND>(lParam);
}

// A word of the type-4 record, 0 when the control has none or it is too short.
WORD ChoiceWord(const ControlEntry* entry, size_t index) {
    const WORD* record = UiGetKindRecord(entry, kRecordChoices);
    return record != nullptr && index < entry->list->count ? record[index] : 0;
}

bool ValueDisabled(SettingsContext* ctx, const ControlEntry* entry, ULONG_PTR value) {
    return entry->node != nullptr && MdlEvalNodeItem(entry->node, static_cast<WORD>(value), ctx) != 0;
}

void Select(HWND combo, int index) {
    if (static_cast<int>(SendMessageW(combo, CB_GETCURSEL, 0, 0)) != index) SendMessageW(combo, CB_SETCURSEL, index, 0);
}

// The item's text into the shared text buffer, empty when it would not fit.
void LoadItemText(SettingsContext* ctx, HWND combo, UINT item) {
    WCHAR* text = ctx->work->textBuffer;
    text[0] = 0;
    const LRESULT length = SendMessageW(combo, CB_GETLBTEXTLEN, item, 0);
    if (length >= 0 && length < static_cast<LRESULT>(std::size(ctx->work->textBuffer)))
        SendMessageW(combo, CB_GETLBTEXT, item, reinterpret_cast<LPARAM>(text));
}

// A value's picture in the square at the item's left, through the shared paint DC.
void DrawItemPicture(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, HDC dc, const RECT& item,
                     DWORD picture) {
    const RECT square{item.left, item.top, item.left + (item.bottom - item.top), item.bottom};
    ctx->work->frame.paintDC = dc;
    UiDrawSettingsPicture(ctx, page, entry, nullptr, &square, picture, kDrawKeepBackground, kIntoCallerDC);
    ctx->work->frame.paintDC = nullptr;
}

void DrawItemText(HDC dc, const RECT& item, LONG left, const WCHAR* text, const SIZE& extent) {
    const LONG top = item.top + (item.bottom - item.top - extent.cy) / 2;
    ExtTextOutW(dc, left, top, ETO_CLIPPED | ETO_OPAQUE, &item, text, static_cast<UINT>(lstrlenW(text)), nullptr);
}

}  // namespace

int UiFindComboItem(const ControlEntry* entry, HWND combo, ULONG_PTR value) {
    if (entry == nullptr || combo == nullptr) return CB_ERR;
    if (entry->item != nullptr && Is16Bit(entry->item)) value &= 0xFFFF;
    const int count = static_cast<int>(SendMessageW(combo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i)
        if (static_cast<ULONG_PTR>(SendMessageW(combo, CB_GETITEMDATA, i, 0)) == value) return i;
    return CB_ERR;
}

int UiInitCombo(SettingsContext* ctx, PageEntry* page, ControlEntry* entry) {
    if (ctx == nullptr || ctx->work == nullptr || entry == nullptr || entry->item == nullptr) return 0;
    HWND combo = entry->window;
    SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    WCHAR* text = ctx->work->textBuffer;
    for (const DWORD value : UiListNodeValueIds(entry->node)) {
        if (MdlEvalNodeJudge(entry->node, static_cast<WORD>(value), ctx) != 0) continue;
        CfgLoadResourceText(ctx, value, text, static_cast<int>(std::size(ctx->work->textBuffer)),
                            TRUE);
        const LRESULT index = SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
        if (index >= 0) SendMessageW(combo, CB_SETITEMDATA, static_cast<WPARAM>(index), value);
    }
    UiSelectComboValue(ctx, page, entry);
    return 0;
}

int UiSelectComboValue(SettingsContext* ctx, PageEntry* /*page*/, ControlEntry* entry) {
    if (entry == nullptr || entry->item == nullptr || entry->window == nullptr) return 0;
    // A value the list does not hold (a choice set to -1) selects no row.
    Select(entry->window, UiFindComboItem(entry, entry->window, CfgReadItemDecoded(ctx, entry->item)));
    return 1;
}

int UiShowDrawnCombo(SettingsContext* ctx, PageEntry* /*page*/, ControlEntry* entry) {
    if (entry == nullptr || entry->item == nullptr || entry->window == nullptr) return 0;
    if ((entry->item->stateWord & kChangeMarkMask) == 0) return 0;
    const int index = UiFindComboItem(entry, entry->window, CfgReadItemDecoded(ctx, entry->item));
    if (index == CB_ERR) return 0;
    Select(entry->window, index);
    return 1;
}

namespace {

// ControlEntry::auxFlags: the selection moved while the combo's list was open; the row already
// selected was chosen again from the open list.
constexpr DWORD kAuxPickMoved = 0x4;
constexpr DWORD kAuxPickedAgain = 0x8;

// A row picked again: a combo reports no selection change when the row chosen from its open
// list is the one already selected, only that the choice was made (CBN_SELENDOK). The pick
// runs the change cycle as a choice of the same value does, without a store, so that a
// choice whose follow-up opens a dialog (the custom paper size) opens it again. It runs once
// the list has closed (CBN_CLOSEUP), so that a dialog it opens does not find the list still
// holding the mouse.
int PickedAgain(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, LPARAM lParam) {
    if ((entry->auxFlags & kAuxPickedAgain) == 0) return 0;
    entry->auxFlags &= ~kAuxPickedAgain;
    HWND combo = ComboOf(entry, lParam);
    const LRESULT selected = SendMessageW(combo, CB_GETCURSEL, 0, 0);
    if (selected == CB_ERR) return 0;
    const auto chosen = static_cast<LONG>(SendMessageW(combo, CB_GETITEMDATA, static_cast<WPARAM>(selected), 0));
    if (chosen != UiGetControlValue(ctx, entry)) return 0;
    UiOnValueChanged(ctx, page, entry, chosen, 0);
    return 1;
}

}  // namespace

int UiComboCommand(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, WPARAM wParam, LPARAM lParam) {
    const UINT code = UiGetNotifyCode(wParam);
    if (code != CBN_SELCHANGE && code != CBN_DROPDOWN && code != CBN_SELENDOK && code != CBN_CLOSEUP) return 0;
    if (ctx == nullptr || ctx->work == nullptr || page == nullptr || entry == nullptr) return 0;
    if (ctx->currentPageId != page->pageId) return 0;
    switch (code) {
    case CBN_DROPDOWN: entry->auxFlags &= ~(kAuxPickMoved | kAuxPickedAgain); return 0;
    case CBN_SELENDOK:
        if ((entry->auxFlags & kAuxPickMoved) == 0) entry->auxFlags |= kAuxPickedAgain;
        entry->auxFlags &= ~kAuxPickMoved;
        return 0;
    case CBN_CLOSEUP: return PickedAgain(ctx, page, entry, lParam);
    default: break;
    }
    entry->auxFlags |= kAuxPickMoved;
    HWND combo = ComboOf(entry, lParam);
    const LONG old = UiGetControlValue(ctx, entry);
    const LRESULT selected = SendMessageW(combo, CB_GETCURSEL, 0, 0);
    if (selected == CB_ERR) return 0;
    const auto chosen = static_cast<LONG>(SendMessageW(combo, CB_GETITEMDATA, static_cast<WPARAM>(selected), 0));

    if (ValueDisabled(ctx, entry, static_cast<ULONG_PTR>(chosen)) && ChoiceWord(entry, kRefuseWord) != 0 &&
        entry->infoMessageId != 0) {
        WCHAR* text = ctx->work->textBuffer;
        CfgLoadResourceText(ctx, entry->infoMessageId, text, static_cast<int>(std::size(ctx->work->textBuffer)),
                            TRUE);
        MessageBoxW(combo, text, kRefusedChoiceCaption, MB_ICONINFORMATION);
        Select(combo, UiFindComboItem(entry, combo, static_cast<ULONG_PTR>(old)));
        return 1;
    }
    if (chosen == old) {
        // The same value again: the constraint check and the refresh run without a store.
        UiOnValueChanged(ctx, page, entry, chosen, 0);
        return 1;
    }
    UiCommitControlValue(ctx, page, entry, chosen);
    if (UiGetControlValue(ctx, entry) != old) {
        // The settings core's handler of this event marks the page, so its record is the page.
        CfgPageEvent changed{page};
        CfgDispatchEvent(ctx, kEventComboChanged, &changed);
    }
    return 1;
}

int UiDrawnComboMessage(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, UINT message, WPARAM /*wParam*/,
                        LPARAM lParam) {
    if (message != WM_DRAWITEM) return 0;
    auto* draw = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
    if (draw == nullptr || ctx == nullptr || ctx->work == nullptr || entry == nullptr) return 1;
    HDC dc = draw->hDC;
    const RECT& item = draw->rcItem;
    if ((draw->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) != 0) {
        HWND combo = ComboOf(entry, reinterpret_cast<LPARAM>(draw->hwndItem));
        WCHAR* text = ctx->work->textBuffer;
        text[0] = 0;
        if (draw->itemID != static_cast<UINT>(-1)) LoadItemText(ctx, combo, draw->itemID);
        SIZE extent{};
        UiMeasureText(dc, text, &extent);

        const bool controlDisabled = (entry->stateFlags & kDisabledMask) != 0;
        const bool selected = (draw->itemState & ODS_SELECTED) != 0;
        const COLORREF keptBackground = GetBkColor(dc);
        if (controlDisabled) {
            SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
        } else if (selected) {
            SetBkColor(dc, GetSysColor(COLOR_HIGHLIGHT));
            if (SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0) != 0 && page != nullptr) {
                // The balloon of the highlighted value, beside the open list at the item's height
                // (a point of the screen, where the popup goes).
                RECT frame{};
                GetWindowRect(combo, &frame);
                POINT at{frame.right, frame.bottom + item.top};
                UiShowTooltipAt(ctx, entry, page->window, at.x, at.y, static_cast<int>(draw->itemID));
            }
        } else {
            SetBkColor(dc, GetSysColor(COLOR_WINDOW));
        }

        const LONG square = item.bottom - item.top;
        const ULONG_PTR value = draw->itemData;
        const DWORD disabledPicture = ChoiceWord(entry, kDisabledPictureWord);
        if (ValueDisabled(ctx, entry, value) && ChoiceWord(entry, kRefuseWord) != 0 && disabledPicture != 0) {
            SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
            DrawItemText(dc, item, item.left + square, text, extent);
            DrawItemPicture(ctx, page, entry, dc, item, disabledPicture);
        } else {
            const DWORD picture = UiFindValuePicture(entry, static_cast<DWORD>(value));
            SetTextColor(dc, GetSysColor(controlDisabled ? COLOR_GRAYTEXT
                                         : selected      ? COLOR_HIGHLIGHTTEXT
                                                         : COLOR_MENUTEXT));
            DrawItemText(dc, item, picture != 0 ? item.left + square : item.left, text, extent);
            if (picture != 0) DrawItemPicture(ctx, page, entry, dc, item, picture);
        }
        SetTextColor(dc, GetSysColor(COLOR_MENUTEXT));
        SetBkColor(dc, keptBackground);
    }
    if ((draw->itemAction & ODA_FOCUS) != 0 || (draw->itemState & ODS_FOCUS) != 0) DrawFocusRect(dc, &item);
    return 1;
}
