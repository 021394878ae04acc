// Feature module 3: custom paper sizes and the display unit. The two binding tables point the
// free-size input dialog's controls at the custom paper size or the custom print size; the
// upright pairs are the custom sizes kept with length >= width. The slot rows themselves, their
// INI sections and the size limits are the settings library's (settings/custom_sizes.h,
// store/free_size_limits.h); this module moves the dialogs' settings to and from them.
#include "modules/paper_module.h"


#include "controls/control_kinds.h"
#include "entry/ui_context.h"
#include "model/node_queries.h"
#include "modules/module_hooks.h"
#include "qsvl/model.h"
#include "qsvl/settings.h"
#include "session/feature_modules.h"
#include "settings/custom_sizes.h"
#include "settings/item_access.h"
#include "settings/page_table.h"
#include "settings/units.h"
#include "setup/stamp_lists.h"
#include "sheet/control_values.h"
#include "sheet/item_hooks.h"
#include "sheet/page_proc.h"
#include "sheet/page_refresh.h"
#include "store/resource_text.h"
#include "table_ids.h"


namespace {

// Binding of the input dialog's controls: {control, setting for the paper, setting for the print size}.
struct SizeBinding {
    WORD controlId;
    // A row gives one control both of its possible settings; ApplyBindings picks the same column
    // for the whole table, so the dialog edits either the paper size or the print size, not a mix.
    WORD paperItem;
    WORD printItem;
};
// The second orientation radios of the input dialog; no page of this product's templates has them.
constexpr WORD kSecondOrientationRadios[2] = {3073, 3074};
// The input dialog's orientation radios: the radio list of the custom size's feed orientation
// (portrait, landscape). Radio lists have no control names of their own.
constexpr WORD kOrientationRadios[2] = {3767, 3768};
// Several controls may share a setting: the three length edits and three length spins of a column
// lead to one value, and both radios of an orientation pair store into one item.
constexpr SizeBinding kSizeBindings[] = {
    {Control::QXD_IDC_FREE_EDIT_LENGTH1, Item::zdmPaperFreeSizeLength, Item::zdmPrintFreeSizeLength},
    {Control::QXD_IDC_FREE_EDIT_LENGTH2, Item::zdmPaperFreeSizeLength, Item::zdmPrintFreeSizeLength},
    {Control::QXD_IDC_FREE_EDIT_LENGTH3, Item::zdmPaperFreeSizeLength, Item::zdmPrintFreeSizeLength},
    {Control::QXD_IDC_FREE_SPIN_LENGTH1, Item::zdmPaperFreeSizeLength, Item::zdmPrintFreeSizeLength},
    {Control::QXD_IDC_FREE_SPIN_LENGTH2, Item::zdmPaperFreeSizeLength, Item::zdmPrintFreeSizeLength},
    {Control::QXD_IDC_FREE_SPIN_LENGTH3, Item::zdmPaperFreeSizeLength, Item::zdmPrintFreeSizeLength},
    {Control::QXD_IDC_FREE_EDIT_WIDTH1, Item::zdmPaperFreeSizeWidth, Item::zdmPrintFreeSizeWidth},
    {Control::QXD_IDC_FREE_EDIT_WIDTH2, Item::zdmPaperFreeSizeWidth, Item::zdmPrintFreeSizeWidth},
    {Control::QXD_IDC_FREE_EDIT_WIDTH3, Item::zdmPaperFreeSizeWidth, Item::zdmPrintFreeSizeWidth},
    {Control::QXD_IDC_FREE_SPIN_WIDTH1, Item::zdmPaperFreeSizeWidth, Item::zdmPrintFreeSizeWidth},
    {Control::QXD_IDC_FREE_SPIN_WIDTH2, Item::zdmPaperFreeSizeWidth, Item::zdmPrintFreeSizeWidth},
    {Control::QXD_IDC_FREE_SPIN_WIDTH3, Item::zdmPaperFreeSizeWidth, Item::zdmPrintFreeSizeWidth},
    {Control::QXD_IDC_FREE_CHOICE_SOURCETRAY, Item::zdmPaperFreeSizeTray, Item::zdmPrintFreeSizeTray},
    {kOrientationRadios[0], Item::zdmPaperFreeSizeOrient, Item::zdmPrintFreeSizeOrient},
    {kOrientationRadios[1], Item::zdmPaperFreeSizeOrient, Item::zdmPrintFreeSizeOrient},
    {kSecondOrientationRadios[0], Item::wdmPaperFreeSizeOrient2, Item::wdmPrintFreeSizeOrient2},
    {kSecondOrientationRadios[1], Item::wdmPaperFreeSizeOrient2, Item::wdmPrintFreeSizeOrient2},
};

// Custom sizes kept upright: {length, width}. The first is the slot being edited.
struct UprightPair {
    // The order inside the pair matters: KeepSizesUpright swaps the two values whenever the first
    // is smaller than the second.
    WORD lengthItem;
    WORD widthItem;
};
// The edited slot has to stay first, because KeepSizesUpright writes a slot row back for the first
// entry alone; the other two pairs are plain settings without a row.
constexpr UprightPair kUprightPairs[] = {
    {Item::wdmFreeSizeLength, Item::wdmFreeSizeWidth},
    {Item::zdmPaperFreeSizeLength, Item::zdmPaperFreeSizeWidth},
    {Item::zdmPrintFreeSizeLength, Item::zdmPrintFreeSizeWidth},
};

// Resolution handed to CfgDotsToUserUnits when a master length is turned into tenths of a
// millimetre: 1200 units are one inch, so 254 tenths.
constexpr DWORD kMasterDpi = 1200;       // master units per inch
constexpr DWORD kSlotCaptionChars = 1025;

// The custom paper size dialog's edits and spins.
constexpr WORD kSlotEdits[] = {Control::QXD_IDC_FREESIZE_EDIT_LENGTH_MM,   Control::QXD_IDC_FREESIZE_EDIT_WIDTH_MM,
                               Control::QXD_IDC_FREESIZE_EDIT_NAME,        Control::QXD_IDC_FREESIZE_EDIT_LENGTH_INCH,
                               Control::QXD_IDC_FREESIZE_EDIT_WIDTH_INCH,  Control::QXD_IDC_FREESIZE_EDIT_WIDTH_MISC,
                               Control::QXD_IDC_FREESIZE_EDIT_LENGTH_MISC};
// Spins are listed apart from edits because they report through WM_VSCROLL, while edits send
// WM_COMMAND with a notification code; UiFreeSizeItemHook tests each list for its own message.
constexpr WORD kSlotSpins[] = {Control::QXD_IDC_FREESIZE_SPIN_LENGTH_MM,   Control::QXD_IDC_FREESIZE_SPIN_WIDTH_MM,
                               Control::QXD_IDC_FREESIZE_SPIN_LENGTH_INCH, Control::QXD_IDC_FREESIZE_SPIN_WIDTH_INCH,
                               Control::QXD_IDC_FREESIZE_SPIN_WIDTH_MISC,  Control::QXD_IDC_FREESIZE_SPIN_LENGTH_MISC};
// The input dialog's edits and spins, and its controls that sync the inch size.
constexpr WORD kInputEdits[] = {Control::QXD_IDC_FREE_EDIT_LENGTH1, Control::QXD_IDC_FREE_EDIT_LENGTH2,
                                Control::QXD_IDC_FREE_EDIT_LENGTH3, Control::QXD_IDC_FREE_EDIT_WIDTH1,
                                Control::QXD_IDC_FREE_EDIT_WIDTH2,  Control::QXD_IDC_FREE_EDIT_WIDTH3};
// Handled like the slot dialog's spins, but a change here ends in the bound setting and no slot
// row is written.
constexpr WORD kInputSpins[] = {Control::QXD_IDC_FREE_SPIN_LENGTH1, Control::QXD_IDC_FREE_SPIN_LENGTH2,
                                Control::QXD_IDC_FREE_SPIN_LENGTH3, Control::QXD_IDC_FREE_SPIN_WIDTH1,
                                Control::QXD_IDC_FREE_SPIN_WIDTH2,  Control::QXD_IDC_FREE_SPIN_WIDTH3};
// These controls can change the size or its tray and orientation without an edit or spin message,
// so UiFreeSizeInputItemHook syncs the inch copies after them.
constexpr WORD kInputSyncControls[] = {Control::QXD_IDC_FREE_CHOICE_SOURCETRAY, kOrientationRadios[0],
                                       kOrientationRadios[1], Control::QXD_IDC_FREE_BUTTON_DEFAULT};



LONG Stored(SettingsContext* ctx, WORD id) { return static_cast<LONG>(CfgGetItemValue(ctx, id)); }
// The value is widened as a signed number, so -1 is stored with all bits set and Stored reads it
// back as -1.
void Store(SettingsContext* ctx, WORD id, LONG value) {
    CfgSetItemValue(ctx, id, static_cast<ULONG_PTR>(static_cast<LONG_PTR>(value)));
}

// Sizes shown in inches with the custom paper chosen.
bool CustomPaperInInches(SettingsContext* ctx) {
    return StoIsCustomPaperSelected(ctx) != FALSE;
}
// Any value other than 1 counts as not editing the paper, which turns off the inch syncing and the
// carry-over after a unit change.
bool InputEditsPaper(SettingsContext* ctx) { return Stored(ctx, Item::wdmInputFreeSizeType) == 1; }

// Returns a reference, so assigning to the result moves the edited slot in the context itself.
LONG& CurrentRow(SettingsContext* ctx) { return UiCurrentFreeSizeRow(ctx); }

// Tells whether a command comes from this control, whatever its notification code; callers that
// care about the code test the high word themselves.
bool OwnCommand(const ControlEntry* entry, UINT message, WPARAM wParam) {
    return message == WM_COMMAND && LOWORD(wParam) == entry->controlId;
}

// Rebinds the whole table in one go, so that length, width, tray and orientation all belong to the
// same size afterwards.
void ApplyBindings(SettingsContext* ctx, bool paper) {
    for (const SizeBinding& b : kSizeBindings) UiRebindControlEverywhere(ctx, b.controlId, paper ? b.paperItem : b.printItem);
}

// Keeps every custom size upright; the edited slot is written back when it was turned.
void KeepSizesUpright(SettingsContext* ctx) {
    // Marks the pass over the edited slot; it is cleared at the end of that pass whether or not
    // the size was turned.
    bool first = true;
    for (const UprightPair& p : kUprightPairs) {
        const LONG length = Stored(ctx, p.lengthItem);
        const LONG width = Stored(ctx, p.widthItem);
        // A length of 2000 with a width of 3000 becomes 3000 by 2000. Equal sides fail the strict
        // comparison, so a square size is neither stored again nor written to its row.
        if (length < width) {
            Store(ctx, p.lengthItem, width);
            Store(ctx, p.widthItem, length);
            // Must follow both stores: the call is given a row number and no sizes, so writing
            // earlier would save a half-swapped pair.
            if (first) StoStoreFreeSizeRow(ctx, CurrentRow(ctx));
        }
        first = false;
    }
    // The inch copies of the paper size are separate settings and are turned by the same rule, or
    // they could disagree with the master sizes turned above.
    if (CustomPaperInInches(ctx) && InputEditsPaper(ctx)) {
        const LONG length = Stored(ctx, Item::zdmPaperINCHLength);
        const LONG width = Stored(ctx, Item::zdmPaperINCHWidth);
        if (length < width) {
            Store(ctx, Item::zdmPaperINCHLength, width);
            Store(ctx, Item::zdmPaperINCHWidth, length);
        }
    }
}

// Limits a value to a range, testing the maximum first. With value 5, minimum 10 and maximum 3,
// the value drops to 3 and is then raised to 10.
LONG Clamp(LONG value, LONG minimum, LONG maximum) {
    if (value > maximum) value = maximum;
    if (value < minimum) value = minimum;  // the minimum wins when the two cross
    return value;
}

// The result is null when the page has no such list or its window does not exist yet, so callers
// have to test it before sending messages.
HWND SlotList(SettingsContext* ctx, PageEntry* page) {
    ControlEntry* list = CfgFindControlByCtrlId(ctx, page, Control::QXD_IDC_FREESIZE_CHOICE_ENTRY);
    return list != nullptr ? list->window : nullptr;
}

// After an edit or spin changed the slot: the slot being edited stays selected and is written back.
int SlotEdited(SettingsContext* ctx, PageEntry* page) {
    HWND list = SlotList(ctx, page);
    // The list is filled in slot order, so the slot number serves as the row index. LB_SETCURSEL
    // sends no LBN_SELCHANGE, so this does not start another slot change.
    if (list != nullptr) SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(CurrentRow(ctx)), 0);
    StoStoreFreeSizeRow(ctx, CurrentRow(ctx));
    if (list != nullptr) InvalidateRect(list, nullptr, TRUE);
    return 1;
}

void FillSlotList(SettingsContext* ctx, PageEntry* page, ControlEntry* entry) {
    const LONG slots = StoGetFreeSizeSlotCount(ctx);
    // A list that already has a row for each slot is left alone, which keeps the current slot and
    // its selection when the dialog is initialised again.
    if (SendMessageW(entry->window, LB_GETCOUNT, 0, 0) == slots) return;
    SendMessageW(entry->window, LB_RESETCONTENT, 0, 0);
    for (LONG i = 0; i < slots; ++i) {
        WCHAR caption[kSlotCaptionChars] = {};
        CfgLoadResourceText(ctx, kUiFreeSizeFirstCaption + static_cast<UINT>(i), caption, kSlotCaptionChars, TRUE);
        const LRESULT row = SendMessageW(entry->window, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(caption));
        // The row carries the caption's string id, not the text: DrawSlotRow loads the text from
        // it and subtracts the first id to get the slot. LB_ADDSTRING answers a negative value
        // when it fails, and then there is no row to mark.
        if (row >= 0)
            SendMessageW(entry->window, LB_SETITEMDATA, static_cast<WPARAM>(row),
                         static_cast<LPARAM>(kUiFreeSizeFirstCaption + static_cast<UINT>(i)));
    }
    // Slot 0 becomes current before its values are loaded, so that a write-back caused by the
    // following steps goes to the slot whose values are in the settings.
    CurrentRow(ctx) = 0;
    SendMessageW(entry->window, LB_SETCURSEL, 0, 0);
    StoRestoreFreeSizeItems(ctx, 0);
    // Setting the selection by message raises no notification, so the selection change is
    // dispatched by hand to let the control's own handling take in slot 0.
    UiDispatchControlCommand(ctx, page, entry, MAKEWPARAM(0, LBN_SELCHANGE), reinterpret_cast<LPARAM>(entry->window));
}

// A slot row: the slot being edited is highlighted, whichever row the list has selected.
int DrawSlotRow(SettingsContext* ctx, ControlEntry* entry, const DRAWITEMSTRUCT* draw) {
    // A request that concerns the focus alone is declined; the row is painted for a full draw or a
    // selection change.
    if (draw == nullptr || (draw->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) == 0) return 0;
    const ULONG_PTR data = draw->itemData;
    // A row without a string id has no caption to load, so it is reported as handled with nothing
    // painted.
    if (data == 0) return 1;
    const bool disabled = !IsWindowEnabled(entry->window);
    // With the first caption id plus 2 as item data the difference is 2, so the row is highlighted
    // while slot 2 is being edited.
    const bool current = static_cast<LONG>(data) - static_cast<LONG>(kUiFreeSizeFirstCaption) == CurrentRow(ctx);
    // The disabled state is tested first, so a disabled list shows no highlight, not even for the
    // current slot.
    const int back = disabled ? COLOR_BTNFACE : current ? COLOR_HIGHLIGHT : COLOR_WINDOW;
    const int fore = disabled ? COLOR_GRAYTEXT : current ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT;
    HDC dc = draw->hDC;
    RECT r = draw->rcItem;
    FillRect(dc, &r, GetSysColorBrush(back));
    WCHAR text[kSlotCaptionChars] = {};
    CfgLoadResourceText(ctx, static_cast<UINT>(data), text, kSlotCaptionChars, TRUE);
    const COLORREF oldText = SetTextColor(dc, GetSysColor(fore));
    const COLORREF oldBack = SetBkColor(dc, GetSysColor(back));
    SIZE extent{};
    UiMeasureText(dc, text, &extent);
    // Centres the text vertically: a row 20 pixels high with text of 14 starts 3 pixels below the
    // top. Taller text starts above the row and is cut off by ETO_CLIPPED.
    const int y = r.top + ((r.bottom - r.top) - extent.cy) / 2;
    UINT length = 0;
    while (text[length] != 0) ++length;
    ExtTextOutW(dc, r.left, y, ETO_CLIPPED, &r, text, length, nullptr);
    // The device context belongs to the list box and serves its other rows too, so the colours
    // found in it are put back.
    SetTextColor(dc, oldText);
    SetBkColor(dc, oldBack);
    // DrawFocusRect inverts pixels, so a second call on the same rectangle would erase the first.
    // The two conditions share one call, made after the background and text are done.
    if ((draw->itemAction & ODA_FOCUS) != 0 || (draw->itemState & ODS_FOCUS) != 0) DrawFocusRect(dc, &r);
    return 1;
}

// Answers 1 when the message was dealt with here and 0 to leave it to the normal handling; without
// a list window there is nothing to do.
int SlotListHook(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, UINT message, WPARAM wParam,
                 LPARAM lParam) {
    if (entry->window == nullptr) return 0;
    if (message == WM_INITDIALOG) {
        FillSlotList(ctx, page, entry);
        return 1;
    }
    if (message == WM_DRAWITEM) return DrawSlotRow(ctx, entry, reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
    if (!OwnCommand(entry, message, wParam)) return 0;
    switch (HIWORD(wParam)) {
    case LBN_SELCHANGE: {
        // Going from slot 0 to slot 2 runs in this order: the command is dispatched, row 0 is
        // written, slot 2 becomes current and its values are loaded, then the command is
        // dispatched again.
        UiDispatchControlCommand(ctx, page, entry, wParam, lParam);
        StoStoreFreeSizeRow(ctx, CurrentRow(ctx));  // the slot being left is written back first
        const LRESULT row = SendMessageW(entry->window, LB_GETCURSEL, 0, 0);
        // LB_GETCURSEL answers -1 when nothing is selected; the old slot then stays current and
        // its values remain in the settings.
        if (row >= 0 && row < StoGetFreeSizeSlotCount(ctx)) {
            CurrentRow(ctx) = static_cast<LONG>(row);
            StoRestoreFreeSizeItems(ctx, CurrentRow(ctx));
            // The first dispatch ran with the old slot's settings; this one runs with the values
            // just loaded for the new slot.
            UiDispatchControlCommand(ctx, page, entry, wParam, lParam);
            // The highlight follows the current slot and not the list's selection, so both the row
            // left and the row entered need repainting.
            InvalidateRect(entry->window, nullptr, TRUE);
            UiRefreshPage(ctx, page, 0);
        }
        return 1;
    }
    case LBN_SETFOCUS:
        // Getting the focus puts the selection back on the edited slot; a negative row means no
        // slot is current, and the selection is left as it is.
        if (CurrentRow(ctx) >= 0) {
            SendMessageW(entry->window, LB_SETCURSEL, static_cast<WPARAM>(CurrentRow(ctx)), 0);
            SendMessageW(page->window, WM_LBUTTONDOWN, 0, 0);
            SendMessageW(page->window, WM_LBUTTONUP, 0, 0);
        }
        return 1;
    case LBN_KILLFOCUS: return 1;
    default: return 0;
    }
}

// The default button: every slot back to the model's defaults, then slot 0 shown.
int ResetAllSlots(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, WPARAM wParam, LPARAM lParam) {
    UiLoadFreeSizeList(ctx);
    const LONG slots = StoGetFreeSizeSlotCount(ctx);
    // The dialog has one set of slot settings, so each slot passes through it in turn: load the
    // slot, run the button's own command on it, write it back under the same number.
    for (LONG i = 0; i < slots; ++i) {
        StoRestoreFreeSizeItems(ctx, i);
        UiDispatchControlCommand(ctx, page, entry, wParam, lParam);
        CurrentRow(ctx) = i;
        StoStoreFreeSizeRow(ctx, i);
    }
    HWND list = SlotList(ctx, page);
    LONG row = 0;
    if (list != nullptr) {
        SendMessageW(list, LB_SETCURSEL, 0, 0);
        const LRESULT selected = SendMessageW(list, LB_GETCURSEL, 0, 0);
        // Without a list, or with one that reports no selection, row stays 0.
        if (selected >= 0) row = static_cast<LONG>(selected);
    }
    CurrentRow(ctx) = row;
    // The loop leaves the last slot's values in the settings: with five slots these are slot 4's.
    // They are replaced by those of the slot now current, or the next write-back would put them
    // into the wrong row.
    StoRestoreFreeSizeItems(ctx, row);
    if (list != nullptr) InvalidateRect(list, nullptr, TRUE);
    UiRefreshPage(ctx, page, 0);
    return 1;
}

// Both notifications count, so a value is taken over while it is typed and once more when the edit
// loses the focus.
bool EditNotification(WPARAM wParam) { return HIWORD(wParam) == EN_KILLFOCUS || HIWORD(wParam) == EN_CHANGE; }
// Spins send WM_VSCROLL to their parent, so the page sees the scrolling of several controls; the
// source window tells them apart.
bool ScrollFromOwnWindow(const ControlEntry* entry, UINT message, WPARAM wParam, LPARAM lParam) {
    return message == WM_VSCROLL && entry->window != nullptr && UiIsFromControl(wParam, lParam, entry->window);
}

// The length (or width) of the custom paper carried over between master units and inches.
struct UnitCarry {
    // The inch item is a second copy of the master item's size. The flag, 1 for the length and 0
    // for the width, selects the edit whose default and limits apply.
    WORD masterItem;
    WORD inchItem;
    DWORD lengthFlag;
};
// Just the custom paper size is listed, which is why UiUnitDialogOk stops before the conversion
// when the input dialog edits the print size.
constexpr UnitCarry kUnitCarries[] = {
    {Item::zdmPaperFreeSizeLength, Item::zdmPaperINCHLength, 1},
    {Item::zdmPaperFreeSizeWidth, Item::zdmPaperINCHWidth, 0},
};

}  // namespace

// Reads through ctx->work without a test, so callers need a context with its work data; the slot
// dialog's hook and the value hook check both before they get here.
LONG& UiCurrentFreeSizeRow(SettingsContext* ctx) { return ctx->work->frame.currentFreeSizeRow; }

void UiRebindControlItem(SettingsContext* ctx, ControlEntry* entry, WORD itemId) {
    if (ctx == nullptr || entry == nullptr) return;
    // An unknown setting id leaves the control bound to its former setting.
    ItemDescriptor* item = CfgFindItem(ctx, itemId);
    if (item == nullptr) return;
    entry->item = item;
    // Replaces the low two bits of the state word by 01 and keeps the others: 0x7 becomes 0x5.
    item->stateWord = (item->stateWord & ~0x3u) | 0x1u;
}

// Walks on after a match, since the same control id may occur on several pages and each occurrence
// has to point to the same setting.
void UiRebindControlEverywhere(SettingsContext* ctx, WORD controlId, WORD itemId) {
    if (ctx == nullptr || ctx->pageTable == nullptr) return;
    for (SHORT p = 0; p < ctx->pageTable->count; ++p) {
        PageEntry* page = &ctx->pageTable->pages[p];
        for (SHORT c = 0; c < page->controlCount; ++c)
            if (page->controls[c].controlId == controlId) UiRebindControlItem(ctx, &page->controls[c], itemId);
    }
}

// Takes the maximum before the minimum, the reverse of UiGetFreeSizeDisplayLimits, and both are
// LONG pointers, so the compiler does not notice a swap. Either may be null; on FALSE neither is
// written.
BOOL UiGetFreeSizeRange(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, LONG* maximum, LONG* minimum) {
    if (ctx == nullptr || page == nullptr || entry == nullptr) return FALSE;
    if (page->pageId != Page::QXD_IDD_DIALOG_FREESIZE && page->pageId != Page::QXD_IDD_DIALOG_FREESIZE_INPUT)
        return FALSE;
    LONG low = 0, high = 0;
    if (StoGetControlSizeLimits(ctx, entry, &low, &high) != 1) return FALSE;
    if (minimum != nullptr) *minimum = low;
    if (maximum != nullptr) *maximum = high;
    return TRUE;
}

// Converts the size limits to display units when the page is one of the free-size dialogs, and
// otherwise falls back on the control's model node. When neither source applies the outputs keep
// what the caller put in them, so callers set them beforehand.
void UiGetFreeSizeDisplayLimits(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, LONG* minimum,
                                LONG* maximum) {
    if (ctx == nullptr || entry == nullptr) return;
    LONG low = 0, high = 0;
    if (UiGetFreeSizeRange(ctx, page, entry, &high, &low)) {
        if (minimum != nullptr) *minimum = CfgMasterToDisplayUnits(ctx, 0, low);
        if (maximum != nullptr) *maximum = CfgMasterToDisplayUnits(ctx, 0, high);
        return;
    }
    // The control's own model node: its numeric range, rounded inward to whole display units.
    const ModelNode* node = entry->node;
    // The minimum and maximum offsets apply to the value record of a numeric node, so the type is
    // checked, with its flag bits masked off, before the record is read.
    if (node == nullptr || (MdlNodeTypeWord(node) & ~kTypeFlagMask) != kTypeNumeric) return;
    const BYTE* record = MdlNodeValueData(node);
    if (record == nullptr) return;
    CfgInwardDisplayRange(ctx, ImgI32(record, kNumericMin), ImgI32(record, kNumericMax), minimum, maximum);
}

// Compares a master-unit value with the default in the model node of the input dialog's length or
// width edit. If the edit, its node or a numeric record is missing the answer is FALSE, and the
// value is treated as one the user entered.
BOOL UiIsFreeSizeDefaultValue(SettingsContext* ctx, LONG value, DWORD lengthFlag) {
    if (ctx == nullptr) return FALSE;
    PageEntry* page = CfgFindPage(ctx, Page::QXD_IDD_DIALOG_FREESIZE_INPUT);
    ControlEntry* edit = StoFindUsableSizeOption(ctx, page, lengthFlag != 0 ? TRUE : FALSE);
    if (edit == nullptr || edit->node == nullptr) return FALSE;
    if ((MdlNodeTypeWord(edit->node) & ~kTypeFlagMask) != kTypeNumeric) return FALSE;
    const BYTE* record = MdlNodeValueData(edit->node);
    return record != nullptr && ImgI32(record, kNumericDefault) == value ? TRUE : FALSE;
}

// Routes by control id. For edits and spins the control's own handling is run from here and 1 is
// returned, so that the slot can be written afterwards; messages not dealt with return 0.
int UiFreeSizeItemHook(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, UINT message, WPARAM wParam,
                       LPARAM lParam) {
    if (ctx == nullptr || ctx->work == nullptr || page == nullptr || entry == nullptr) return 0;
    const WORD id = entry->controlId;
    if (id == Control::QXD_IDC_FREESIZE_CHOICE_ENTRY) return SlotListHook(ctx, page, entry, message, wParam, lParam);
    // The tray: the selected slot is written back before the combo's own handling stores the
    // choice, whose change action writes the slot being edited again with the new tray.
    if (id == Control::QXD_IDC_FREESIZE_CHOICE_SOURCETRAY) {
        if (!OwnCommand(entry, message, wParam)) return 0;
        HWND list = SlotList(ctx, page);
        // Writes the row selected in the list, or passes -1 when there is no list window.
        StoStoreFreeSizeRow(ctx, list != nullptr ? static_cast<LONG>(SendMessageW(list, LB_GETCURSEL, 0, 0)) : -1);
        return 0;
    }
    if (UiIsOneOf(kSlotEdits, id)) {
        if (!OwnCommand(entry, message, wParam) || !EditNotification(wParam)) return 0;
        // The dispatch has to come first: it brings the typed value into the slot settings, which
        // SlotEdited then writes to the row.
        UiDispatchControlCommand(ctx, page, entry, wParam, lParam);
        return SlotEdited(ctx, page);
    }
    if (UiIsOneOf(kSlotSpins, id)) {
        if (!ScrollFromOwnWindow(entry, message, wParam, lParam)) return 0;
        UiDispatchControlMessage(ctx, page, entry, message, wParam, lParam);
        return SlotEdited(ctx, page);
    }
    if (id == Control::QXD_IDC_FREESIZE_BUTTON_DEFAULT && OwnCommand(entry, message, wParam))
        return ResetAllSlots(ctx, page, entry, wParam, lParam);
    return 0;
}

// Differs from the slot dialog's hook in that its controls are bound to the paper or print size
// directly, so there is no row to write back.
int UiFreeSizeInputItemHook(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, UINT message, WPARAM wParam,
                            LPARAM lParam) {
    if (ctx == nullptr || page == nullptr || entry == nullptr) return 0;
    const WORD id = entry->controlId;
    if (UiIsOneOf(kInputEdits, id)) {
        if (!OwnCommand(entry, message, wParam) || !EditNotification(wParam)) return 0;
        UiDispatchControlCommand(ctx, page, entry, wParam, lParam);
        return 1;
    }
    if (UiIsOneOf(kInputSpins, id)) {
        if (!ScrollFromOwnWindow(entry, message, wParam, lParam)) return 0;
        UiDispatchControlMessage(ctx, page, entry, message, wParam, lParam);
        return 1;
    }
    if (UiIsOneOf(kInputSyncControls, id) && OwnCommand(entry, message, wParam) && CustomPaperInInches(ctx) &&
        InputEditsPaper(ctx)) {
        // The control's new value must be in the settings before the inch size is synced from
        // them, hence this order. While the print size is edited the branch is skipped and the
        // control gets its normal handling.
        UiDispatchControlCommand(ctx, page, entry, wParam, lParam);
        StoSyncInchPaperSize(ctx);
        return 1;
    }
    return 0;
}

// Carries the custom paper size over when the display unit changes. It answers 0 on each path, so
// the normal handling of the OK button still follows.
int UiUnitDialogOk(SettingsContext* ctx) {
    if (ctx == nullptr) return 0;
    const BYTE before = static_cast<BYTE>(Stored(ctx, Item::wdmDspUnit));
    const BYTE now = static_cast<BYTE>(Stored(ctx, Item::zdmDspUnit));
    if (before == now) return 0;
    // Recorded before the early return below, so the unit is also taken over when the print size
    // is being edited, and a second OK with the same unit does nothing.
    Store(ctx, Item::wdmDspUnit, now);
    if (!InputEditsPaper(ctx)) return 0;
    PageEntry* input = CfgFindPage(ctx, Page::QXD_IDD_DIALOG_FREESIZE_INPUT);
    if (CustomPaperInInches(ctx)) {
        for (const UnitCarry& c : kUnitCarries) {
            const LONG master = Stored(ctx, c.masterItem);
            LONG inches = 0;
            // A default size is converted directly, without the detour through tenths of a
            // millimetre and without clamping.
            if (UiIsFreeSizeDefaultValue(ctx, master, c.lengthFlag)) {
                inches = CfgMasterToDisplayUnits(ctx, 0, master);
            } else {
                // Example: 2400 master units at 1200 per inch are 508 tenths of a millimetre,
                // which are 200 hundredths of an inch. A negative size is taken as 0, because the
                // conversion works on an unsigned number.
                const DWORD tenthMm = CfgDotsToUserUnits(kUnitTenthMm, static_cast<DWORD>(master < 0 ? 0 : master), kMasterDpi);
                inches = static_cast<LONG>(CfgTenthMmToHundredthInch(tenthMm));
                if (ControlEntry* edit = StoFindUsableSizeOption(ctx, input, c.lengthFlag != 0 ? TRUE : FALSE)) {
                    // Both limits start at the value itself, so Clamp changes nothing if no limits
                    // are found.
                    LONG minimum = inches, maximum = inches;
                    UiGetFreeSizeDisplayLimits(ctx, input, edit, &minimum, &maximum);
                    inches = Clamp(inches, minimum, maximum);
                }
            }
            Store(ctx, c.inchItem, inches);
        }
    } else if (UiIsUserSizeInMm(ctx)) {
        for (const UnitCarry& c : kUnitCarries) {
            const LONG master = Stored(ctx, c.masterItem);
            // A master size still at its default is kept as it is, so converting there and back
            // cannot shift it by a rounding error.
            if (UiIsFreeSizeDefaultValue(ctx, master, c.lengthFlag)) continue;
            const DWORD inches = static_cast<DWORD>(Stored(ctx, c.inchItem));
            // Example: 850 hundredths of an inch are 2159 tenths of a millimetre, which correspond
            // to 10200 master units.
            LONG result = CfgDisplayToMasterUnits(ctx, 0, static_cast<LONG>(CfgHundredthInchToTenthMm(inches)));
            if (ControlEntry* edit = StoFindUsableSizeOption(ctx, input, c.lengthFlag != 0 ? TRUE : FALSE)) {
                LONG minimum = 0, maximum = 0;
                UiGetFreeSizeDisplayLimits(ctx, input, edit, &minimum, &maximum);
                // The limits arrive in display units while the result is in master units, so they
                // are converted before the comparison.
                result = Clamp(result, CfgDisplayToMasterUnits(ctx, 0, minimum), CfgDisplayToMasterUnits(ctx, 0, maximum));
            }
            Store(ctx, c.masterItem, result);
        }
    }
    return 0;
}

// Reacts to change-action codes by rebinding the input controls, turning sizes upright, fetching a
// size's tray or writing the edited slot. Unknown codes answer 0, which leaves them to another
// handler.
LONG UiPaperModuleValueHook(SettingsContext* ctx, WORD code, void*) {
    if (ctx == nullptr || ctx->work == nullptr) return 0;
    switch (code) {
    case kUiFuncPaper: ApplyBindings(ctx, true); return 1;
    case kUiFuncPrint: ApplyBindings(ctx, false); return 1;
    case kUiFuncFreeLength: KeepSizesUpright(ctx); return 1;
    case kUiFuncFreeSetPaper:
        // This case and the next differ in the setting that supplies the size: the document's
        // paper size here, the output paper size there.
        UiGetCustomSizeTray(ctx, static_cast<DWORD>(Stored(ctx, Item::dmPaperSize)), 1);
        return 1;
    case kUiFuncFreeSetPrint:
        UiGetCustomSizeTray(ctx, static_cast<DWORD>(Stored(ctx, Item::zdmOutPaperSize)), 1);
        return 1;
    case kUiFuncFreeRegist: StoStoreFreeSizeRow(ctx, CurrentRow(ctx)); return 1;
    default: return 0;
    }
}

// The untyped message must point to a UiItemMessage, as it is cast without a check. The page id
// decides which dialog's hook gets it.
LONG UiPaperModuleItemHook(SettingsContext* ctx, void* message, void*) {
    auto* m = static_cast<UiItemMessage*>(message);
    if (ctx == nullptr || m == nullptr || m->page == nullptr) return 0;
    switch (m->page->pageId) {
    case Page::QXD_IDD_DIALOG_FREESIZE:
        return UiFreeSizeItemHook(ctx, m->page, m->control, m->message, m->wParam, m->lParam);
    case Page::QXD_IDD_DIALOG_FREESIZE_INPUT:
        return UiFreeSizeInputItemHook(ctx, m->page, m->control, m->message, m->wParam, m->lParam);
    case Page::QXD_IDD_DIALOG_UNIT:
        // A null control marks a message for the page itself, so the unit is applied for the
        // dialog's OK command and not for commands of single controls.
        if (m->control == nullptr && m->message == WM_COMMAND && LOWORD(m->wParam) == IDOK) return UiUnitDialogOk(ctx);
        return 0;
    default: return 0;
    }
}

namespace {

// The length and width boxes of each unit: {edit, spin} pairs, length first.
struct UnitBoxes {
    WORD lengthEdit, lengthSpin, widthEdit, widthSpin;
};
// Must list its controls in the same order as kInchBoxes, because UiFreeSizeControlsSharePlace
// pairs the two by position.
constexpr UnitBoxes kMillimetreBoxes = {Control::QXD_IDC_FREESIZE_EDIT_LENGTH_MM, Control::QXD_IDC_FREESIZE_SPIN_LENGTH_MM,
                                        Control::QXD_IDC_FREESIZE_EDIT_WIDTH_MM, Control::QXD_IDC_FREESIZE_SPIN_WIDTH_MM};
constexpr UnitBoxes kInchBoxes = {Control::QXD_IDC_FREESIZE_EDIT_LENGTH_INCH, Control::QXD_IDC_FREESIZE_SPIN_LENGTH_INCH,
                                  Control::QXD_IDC_FREESIZE_EDIT_WIDTH_INCH, Control::QXD_IDC_FREESIZE_SPIN_WIDTH_INCH};
// The roll-paper radios (radio lists 21 and 22, whose names carry no control id of their own).
constexpr WORD kRollPaperRadios[] = {3544, 3545, 3546, 3547};
// The controls the models never show in the dialog (no roll paper, no third unit, no unit
// button): the rows closing up around them treat them as sharing the place of what is shown.
constexpr WORD kNeverShown[] = {
    kRollPaperRadios[0], kRollPaperRadios[1], kRollPaperRadios[2], kRollPaperRadios[3],
    Control::QXD_IDC_FREESIZE_EDIT_LENGTH_MISC,   Control::QXD_IDC_FREESIZE_SPIN_LENGTH_MISC,
    Control::QXD_IDC_FREESIZE_EDIT_WIDTH_MISC,    Control::QXD_IDC_FREESIZE_SPIN_WIDTH_MISC,
    Control::QXD_IDC_FREESIZE_BMP_PORTRAIT_ROLL1, Control::QXD_IDC_FREESIZE_BMP_LANDSCAPE_ROLL1,
    Control::QXD_IDC_FREESIZE_BMP_LANDSCAPE_ROLL2, Control::QXD_IDC_FREESIZE_BMP_PORTRAIT_ROLL2,
    Control::QXD_IDC_FREESIZE_BUTTON_UNIT,
};

}  // namespace

// Symmetric in its two controls, and limited to the custom paper size dialog. A control from the
// never-shown list shares its place with whatever it is compared with.
bool UiFreeSizeControlsSharePlace(WORD pageId, WORD a, WORD b) {
    if (pageId != Page::QXD_IDD_DIALOG_FREESIZE) return false;
    if (UiIsOneOf(kNeverShown, a) || UiIsOneOf(kNeverShown, b)) return true;
    const WORD mm[] = {kMillimetreBoxes.lengthEdit, kMillimetreBoxes.lengthSpin, kMillimetreBoxes.widthEdit,
                       kMillimetreBoxes.widthSpin};
    const WORD inch[] = {kInchBoxes.lengthEdit, kInchBoxes.lengthSpin, kInchBoxes.widthEdit, kInchBoxes.widthSpin};
    // Pairs by index: the millimetre length edit shares its place with the inch length edit, but
    // not with the inch length spin or the inch width edit.
    for (size_t i = 0; i < std::size(mm); ++i)
        if ((a == mm[i] && b == inch[i]) || (a == inch[i] && b == mm[i])) return true;
    return false;
}
