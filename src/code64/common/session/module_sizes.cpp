// Feature module 3: custom-size input. Its event hook keeps the inch values of a custom
// paper size (zdmPaperINCHLength, zdmPaperINCHWidth in 1/100 inch) in step with the
// custom-size dialogs and the device mode, answers the dialogs' limit questions, and puts
// the edited custom-size rows back into the slot settings. The limits come from the
// store's custom-size limit tables (store/free_size_limits.h).
#include <climits>

#include "model/node_queries.h"
#include "model/paper_geometry.h"
#include "qsvl/context.h"
#include "qsvl/le_bytes.h"
#include "qsvl/model.h"
#include "qsvl/model_image.h"
#include "qsvl/model_record.h"
#include "session/feature_modules.h"
#include "settings/compiled_tables.h"
#include "settings/custom_sizes.h"
#include "settings/hook_dispatch.h"
#include "settings/item_access.h"
#include "settings/page_table.h"
#include "settings/units.h"
#include "store/free_size_limits.h"

#include "table_ids.h"
namespace {

constexpr SHORT kCustomSizePage = Page::QXD_IDD_DIALOG_FREESIZE;
constexpr SHORT kSizeInputPage = Page::QXD_IDD_DIALOG_FREESIZE_INPUT;
constexpr WORD kPaperSizeControl = Control::QXD_IDC_PRESET_CHOICE_PAPERSIZE;
constexpr WORD kPrintSizeControls[2] = {Control::QXD_IDC_PRESET_CHOICE_PRINTSIZE, Control::QXD_IDC_BASIC_CHOICE_PRINTSIZE};
constexpr LONG kUserSlots = 10;

// The edits and spins of the size-input dialog (page 1041), length first.
constexpr WORD kInputLengthEdits[3] = {Control::QXD_IDC_FREE_EDIT_LENGTH1, Control::QXD_IDC_FREE_EDIT_LENGTH2,
                                       Control::QXD_IDC_FREE_EDIT_LENGTH3};
constexpr WORD kInputWidthEdits[3] = {Control::QXD_IDC_FREE_EDIT_WIDTH1, Control::QXD_IDC_FREE_EDIT_WIDTH2,
                                      Control::QXD_IDC_FREE_EDIT_WIDTH3};
constexpr WORD kInputLengthSpins[3] = {Control::QXD_IDC_FREE_SPIN_LENGTH1, Control::QXD_IDC_FREE_SPIN_LENGTH2,
                                       Control::QXD_IDC_FREE_SPIN_LENGTH3};
constexpr WORD kInputWidthSpins[3] = {Control::QXD_IDC_FREE_SPIN_WIDTH1, Control::QXD_IDC_FREE_SPIN_WIDTH2,
                                      Control::QXD_IDC_FREE_SPIN_WIDTH3};
// The edits and spins of the custom-size dialog (page 1017) in millimetre, inch and other units.
constexpr WORD kSizeLengthControls[6] = {
    Control::QXD_IDC_FREESIZE_EDIT_LENGTH_MM,   Control::QXD_IDC_FREESIZE_EDIT_LENGTH_INCH,
    Control::QXD_IDC_FREESIZE_EDIT_LENGTH_MISC, Control::QXD_IDC_FREESIZE_SPIN_LENGTH_MM,
    Control::QXD_IDC_FREESIZE_SPIN_LENGTH_INCH, Control::QXD_IDC_FREESIZE_SPIN_LENGTH_MISC};
constexpr WORD kSizeWidthControls[6] = {
    Control::QXD_IDC_FREESIZE_EDIT_WIDTH_MM,   Control::QXD_IDC_FREESIZE_EDIT_WIDTH_INCH,
    Control::QXD_IDC_FREESIZE_EDIT_WIDTH_MISC, Control::QXD_IDC_FREESIZE_SPIN_WIDTH_MM,
    Control::QXD_IDC_FREESIZE_SPIN_WIDTH_INCH, Control::QXD_IDC_FREESIZE_SPIN_WIDTH_MISC};
// The edits that take plain numbers (event 51).
constexpr WORD kNumberEdits[12] = {
    Control::QXD_IDC_FREESIZE_EDIT_LENGTH_MM,   Control::QXD_IDC_FREESIZE_EDIT_WIDTH_MM,
    Control::QXD_IDC_FREESIZE_EDIT_LENGTH_INCH, Control::QXD_IDC_FREESIZE_EDIT_WIDTH_INCH,
    Control::QXD_IDC_FREESIZE_EDIT_WIDTH_MISC,  Control::QXD_IDC_FREESIZE_EDIT_LENGTH_MISC,
    Control::QXD_IDC_FREE_EDIT_LENGTH1,         Control::QXD_IDC_FREE_EDIT_LENGTH2,
    Control::QXD_IDC_FREE_EDIT_LENGTH3,         Control::QXD_IDC_FREE_EDIT_WIDTH1,
    Control::QXD_IDC_FREE_EDIT_WIDTH2,          Control::QXD_IDC_FREE_EDIT_WIDTH3};

template <size_t N>
bool IsOneOf(WORD id, const WORD (&ids)[N]) {
    for (WORD x : ids)
        if (x == id) return true;
    return false;
}

LONG Get(SettingsContext* ctx, WORD id) { return static_cast<LONG>(CfgGetItemValue(ctx, id)); }
void Set(SettingsContext* ctx, WORD id, LONG value) {
    CfgSetItemValue(ctx, id, static_cast<ULONG_PTR>(static_cast<LONG_PTR>(value)));
}

// Inch custom paper: the custom paper size in inches, and the paper size (not the print
// size) being entered.
bool InchCustomPaper(SettingsContext* ctx) {
    return StoIsCustomPaperSelected(ctx) && Get(ctx, Item::wdmInputFreeSizeType) == 1;
}

// The inch setting an edit (or, with spins, a spin) of the size-input dialog stands for; 0 for others.
WORD InchItemOf(const ControlEntry* control, bool spins) {
    if (control == nullptr) return 0;
    const WORD id = control->controlId;
    if (spins ? IsOneOf(id, kInputLengthSpins) : IsOneOf(id, kInputLengthEdits)) return Item::zdmPaperINCHLength;
    if (spins ? IsOneOf(id, kInputWidthSpins) : IsOneOf(id, kInputWidthEdits)) return Item::zdmPaperINCHWidth;
    return 0;
}

// A 16-bit public field of a device-mode buffer, read and written in place.
BYTE* PublicField(SettingsContext* ctx, BYTE* devmode, WORD id) {
    const ItemDescriptor* d = CfgFindItem(ctx, id);
    return (devmode != nullptr && d != nullptr) ? CfgGetItemAddressIn(devmode, d) : nullptr;
}

// 0.1 mm to 1/100 inch, truncated.
LONG TenthsMmToHundredthsInch(LONG x) { return x * 100 / 254; }
// 1/100 inch to 0.1 mm, raised until the way back gives the inch value again.
LONG HundredthsInchToTenthsMm(LONG x) {
    LONG mm = x * 254 / 100;
    while (TenthsMmToHundredthsInch(mm) < x) ++mm;
    return mm;
}

void TakeDevmodeSize(SettingsContext* ctx, BYTE* devmode) {
    const BYTE* length = PublicField(ctx, devmode, Item::dmPaperLength);
    const BYTE* width = PublicField(ctx, devmode, Item::dmPaperWidth);
    if (length != nullptr) Set(ctx, Item::zdmPaperINCHLength, TenthsMmToHundredthsInch(static_cast<SHORT>(LeRead16(length))));
    if (width != nullptr) Set(ctx, Item::zdmPaperINCHWidth, TenthsMmToHundredthsInch(static_cast<SHORT>(LeRead16(width))));
}

void GiveDevmodeSize(SettingsContext* ctx, BYTE* devmode) {
    BYTE* length = PublicField(ctx, devmode, Item::dmPaperLength);
    BYTE* width = PublicField(ctx, devmode, Item::dmPaperWidth);
    if (length != nullptr)
        LeWrite16(length, static_cast<WORD>(HundredthsInchToTenthsMm(Get(ctx, Item::zdmPaperINCHLength))));
    if (width != nullptr)
        LeWrite16(width, static_cast<WORD>(HundredthsInchToTenthsMm(Get(ctx, Item::zdmPaperINCHWidth))));
}

// The Numeric range (1/1200 inch) of a setting's model node; unbounded without one.
void NodeRange(SettingsContext* ctx, WORD itemId, LONG* low, LONG* high) {
    *low = INT_MIN;
    *high = INT_MAX;
    const ModelNode* n = MdlGetItemNode(itemId, ctx);
    if (n == nullptr || (MdlNodeTypeWord(n) & ~kTypeFlagMask) != kTypeNumeric) return;
    const BYTE* data = MdlNodeValueData(n);
    if (data == nullptr) return;
    *low = ImgI32(data, kNumericMin);
    *high = ImgI32(data, kNumericMax);
}

// The display value kept inside the control's range where the size itself is inside the
// model's range.
LONG KeepInControlRange(SettingsContext* ctx, const ControlEntry* control, WORD sizeItem, LONG size, LONG display) {
    LONG minimum = INT_MIN;
    LONG maximum = INT_MAX;
    CfgGetControlRange(ctx, control, &minimum, &maximum);
    LONG low = 0, high = 0;
    NodeRange(ctx, sizeItem, &low, &high);
    if (size <= high && display > maximum) display = maximum;
    if (size >= low && display < minimum) display = minimum;
    return display;
}

// Event 47: the custom-size dialog closed. While the user interface shows its pages, the
// edited rows become the slot settings, and the control that opened the dialog takes the
// paper change of its kind.
void ApplyEditedSizes(SettingsContext* ctx, const CfgPageControlEvent* e) {
    if (ctx == nullptr || ctx->work == nullptr || e == nullptr) return;
    if (e->page != nullptr && e->page->pageId == kCustomSizePage && ctx->work->customSizeFlag != 0)
        for (LONG n = 0; n < kUserSlots; ++n) StoApplyFreeSizeRow(ctx, n);
    if (e->control == nullptr) return;
    const WORD id = e->control->controlId;
    if (id == kPaperSizeControl)
        CfgApplyPaperChange(ctx, kPaperChangeSourceSlot);
    else if (id == kPrintSizeControls[0] || id == kPrintSizeControls[1])
        CfgApplyPaperChange(ctx, kPaperChangeOutputSlot);
}

}  // namespace

LONG StoGetControlSizeLimits(SettingsContext* ctx, const ControlEntry* control, LONG* minimum, LONG* maximum) {
    if (ctx == nullptr || control == nullptr) return 0;
    const WORD id = control->controlId;
    LONG tray = 0, orientation = 0;
    bool length = false;
    if (IsOneOf(id, kSizeLengthControls) || IsOneOf(id, kSizeWidthControls)) {
        tray = Get(ctx, Item::wdmFreeSizeTray);
        orientation = Get(ctx, Item::wdmFreeSizeOrient);
        length = IsOneOf(id, kSizeLengthControls);
    } else if (IsOneOf(id, kInputLengthEdits) || IsOneOf(id, kInputWidthEdits) || IsOneOf(id, kInputLengthSpins) ||
               IsOneOf(id, kInputWidthSpins)) {
        const bool paper = Get(ctx, Item::wdmInputFreeSizeType) == 1;
        tray = Get(ctx, paper ? Item::zdmPaperFreeSizeTray : Item::zdmPrintFreeSizeTray);
        orientation = Get(ctx, paper ? Item::zdmPaperFreeSizeOrient : Item::zdmPrintFreeSizeOrient);
        length = IsOneOf(id, kInputLengthEdits) || IsOneOf(id, kInputLengthSpins);
    } else {
        return 0;
    }
    return StoGetFreeSizeLimits(ctx, tray, orientation, minimum, maximum, length ? TRUE : FALSE);
}

ControlEntry* StoFindUsableSizeOption(SettingsContext* ctx, PageEntry* page, BOOL length) {
    if (ctx == nullptr || page == nullptr) return nullptr;
    for (WORD id : length ? kInputLengthEdits : kInputWidthEdits) {
        ControlEntry* c = CfgFindControlByCtrlId(ctx, page, id);
        if (c != nullptr && (c->stateFlags & 3u) == 0) return c;
    }
    return nullptr;
}

void StoSyncInchPaperSize(SettingsContext* ctx) {
    if (ctx == nullptr) return;
    const LONG lengthMaster = Get(ctx, Item::zdmPaperFreeSizeLength);
    const LONG widthMaster = Get(ctx, Item::zdmPaperFreeSizeWidth);
    LONG length = CfgMasterToDisplayUnits(ctx, 0, lengthMaster);
    LONG width = CfgMasterToDisplayUnits(ctx, 0, widthMaster);
    PageEntry* page = CfgFindPage(ctx, kSizeInputPage);
    ControlEntry* lengthEdit = StoFindUsableSizeOption(ctx, page, TRUE);
    ControlEntry* widthEdit = StoFindUsableSizeOption(ctx, page, FALSE);
    if (lengthEdit == nullptr || widthEdit == nullptr) return;
    length = KeepInControlRange(ctx, lengthEdit, Item::zdmPaperFreeSizeLength, lengthMaster, length);
    width = KeepInControlRange(ctx, widthEdit, Item::zdmPaperFreeSizeWidth, widthMaster, width);
    if (Get(ctx, Item::zdmPaperINCHLength) != length) Set(ctx, Item::zdmPaperINCHLength, length);
    if (Get(ctx, Item::zdmPaperINCHWidth) != width) Set(ctx, Item::zdmPaperINCHWidth, width);
}

LONG StoSizeInputEventHook(SettingsContext* ctx, LONG event, void* param, void*) {
    if (ctx == nullptr) return 0;
    if (event == kEventCustomSizesEdited) {
        // The graphics driver has no custom-size dialog: the event is not its own.
        if (CfgIsGraphicsDriverContext(ctx)) return 0;
        ApplyEditedSizes(ctx, static_cast<const CfgPageControlEvent*>(param));
        return 1;
    }
    switch (event) {
    case kEventSizeEditShown:
    case kEventSizeEditRefreshed:
    case kEventSizeEditTyped:
    case kEventSizeEditChanged:
    case kEventSizeEditAccepted:
    case kEventSizeSync:
    case kEventSizeSpinMoved:
    case kEventMergeTookPublic:
    case kEventSourcePaperGeometry:
    case kEventSizeLimits:
    case kEventSizeEditIsNumber:
        break;
    default:
        return 0;  // the record of another event is not read
    }
    auto* e = static_cast<CfgSizeInputEvent*>(param);
    auto* control = e != nullptr ? static_cast<ControlEntry*>(e->target) : nullptr;
    switch (event) {
    case kEventSizeEditShown:
    case kEventSizeEditRefreshed:
        if (InchCustomPaper(ctx) && e != nullptr)
            if (const WORD item = InchItemOf(control, false)) e->value = static_cast<ULONG_PTR>(Get(ctx, item));
        return 1;
    case kEventSizeEditTyped:
        if (InchCustomPaper(ctx) && e != nullptr)
            if (const WORD item = InchItemOf(control, false)) Set(ctx, item, static_cast<LONG>(e->value));
        return 1;
    case kEventSizeEditChanged:
    case kEventSizeEditAccepted:
        if (InchCustomPaper(ctx) && e != nullptr)
            if (const WORD item = InchItemOf(control, false))
                Set(ctx, item, CfgMasterToDisplayUnits(ctx, 0, static_cast<LONG>(e->value)));
        return 1;
    case kEventSizeSync:
        if (InchCustomPaper(ctx)) StoSyncInchPaperSize(ctx);
        return 1;
    case kEventSizeSpinMoved:
        if (InchCustomPaper(ctx) && e != nullptr)
            if (const WORD item = InchItemOf(control, true)) Set(ctx, item, static_cast<LONG>(e->value));
        return 1;
    case kEventMergeTookPublic:
        if (InchCustomPaper(ctx) && e != nullptr) TakeDevmodeSize(ctx, static_cast<BYTE*>(e->target));
        return 1;
    case kEventSourcePaperGeometry:
        if (InchCustomPaper(ctx) && e != nullptr) {
            GiveDevmodeSize(ctx, static_cast<BYTE*>(e->target));
            e->value = 1;
        }
        return 1;
    case kEventSizeLimits: {
        LONG minimum = 0, maximum = 0;
        if (e != nullptr && StoGetControlSizeLimits(ctx, control, &minimum, &maximum) == 1) {
            e->value = static_cast<ULONG_PTR>(static_cast<LONG_PTR>(minimum));
            e->maximum = static_cast<ULONG_PTR>(static_cast<LONG_PTR>(maximum));
            e->limitsGiven = 1;
        }
        return 1;
    }
    case kEventSizeEditIsNumber:
        if (e != nullptr && control != nullptr && IsOneOf(control->controlId, kNumberEdits)) e->value = 1;
        return 1;
    default:
        return 0;
    }
}
