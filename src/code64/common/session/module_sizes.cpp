// Feature module 3: custom-size input. Its event hook keeps the inch values of a custom
// paper size (zdmPaperINCHLength, zdmPaperINCHWidth in 1/100 inch) in step with the
// custom-size dialogs and the device mode, answers the dialogs' limit questions, and puts
// the edited custom-size rows back into the slot settings. The custom-size limit tables
// (per model, tray, orientation and platform) live here too.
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
#include "store/host.h"

#include "table_ids.h"
namespace {

constexpr SHORT kCustomSizePage = Page::QXD_IDD_DIALOG_FREESIZE;
constexpr SHORT kSizeInputPage = Page::QXD_IDD_DIALOG_FREESIZE_INPUT;
constexpr WORD kPaperSizeControl = Control::QXD_IDC_PRESET_CHOICE_PAPERSIZE;
constexpr WORD kPrintSizeControls[2] = {Control::QXD_IDC_PRESET_CHOICE_PRINTSIZE, Control::QXD_IDC_BASIC_CHOICE_PRINTSIZE};
constexpr LONG kUserSlots = 10;
constexpr LONG kCustomPaperCode = 256;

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

// Inch custom paper: the custom paper size, sizes shown in inches, and the paper size (not
// the print size) being entered.
bool InchCustomPaper(SettingsContext* ctx) {
    return Get(ctx, Item::dmPaperSize) == kCustomPaperCode && !CfgIsMetricUnit(ctx) &&
           Get(ctx, Item::wdmInputFreeSizeType) == 1;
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

// Custom-size limit tables. A row: platform (1 Windows 9x, 2 Windows NT, 3 both), tray,
// orientation, then {minimum, maximum} in display units of length and width for metric,
// then for inch; a row of tray 0 ends a table. The model tables are picked by a mask of
// model positions; the source rows name sources whose limits come from the next matching
// row while their setting is on. This configuration has no rows: every lookup finds no
// limits and the controls' own ranges apply.
struct FreeSizeLimitRow {
    WORD platform;
    WORD tray;
    WORD orientation;
    LONG limits[4][2];
};
struct FreeSizeModelTable {
    DWORD modelMask;
    const FreeSizeLimitRow* rows;
};
struct FreeSizeSourceRow {
    WORD sourceKey;
    WORD itemId;
};

constexpr FreeSizeLimitRow kDefaultLimitRows[] = {{0, 0, 0, {}}};
constexpr FreeSizeModelTable kModelLimitTables[] = {{0, nullptr}};
constexpr FreeSizeSourceRow kAlternateSources[] = {{0, 0}};

// Position (1-based) of the driver name in the ModelRecord's model-variant list; 0 when absent.
LONG ModelPosition(SettingsContext* ctx) {
    const ModelRecord* r = ctx->modelRecord;
    if (r == nullptr || r->modelVariants == nullptr) return 0;
    LPCWSTR driver = CfgGetDriverName(ctx);
    if (driver == nullptr) return 0;
    const ModelVariantList* list = r->modelVariants;
    for (WORD i = 0; i < list->count && i < 32; ++i) {
        LPCWSTR name = list->entries[i].name;
        if (name == nullptr) continue;
        size_t k = 0;
        while (name[k] != 0 && name[k] == driver[k]) ++k;
        if (name[k] == 0 && driver[k] == 0) return i + 1;
    }
    return 0;
}

bool RowMatches(const FreeSizeLimitRow& row, LONG tray, LONG orientation, WORD platform) {
    return row.tray == tray && row.orientation == orientation && (row.platform == 3 || row.platform == platform);
}

// Whether a tray's limits come from the second matching row: the tray is a listed source
// whose setting is on.
bool UsesAlternateRow(SettingsContext* ctx, LONG tray) {
    if (!CfgTestFeatureBit(15)) return false;
    for (const FreeSizeSourceRow* s = kAlternateSources; s->itemId != 0; ++s)
        if (s->sourceKey == tray && Get(ctx, s->itemId) != 0) return true;
    return false;
}

}  // namespace

const void* StoFindModelNameIndex(SettingsContext* ctx) {
    if (ctx == nullptr) return nullptr;
    const LONG position = ModelPosition(ctx);
    if (position == 0) return nullptr;
    for (const FreeSizeModelTable* t = kModelLimitTables; t->rows != nullptr; ++t)
        if (t->modelMask & (1u << (position - 1))) return t->rows;
    return nullptr;
}

LONG StoGetFreeSizeLimits(SettingsContext* ctx, LONG tray, LONG orientation, LONG* minimum, LONG* maximum,
                          BOOL length) {
    if (ctx == nullptr) return 0;
    const auto* rows = static_cast<const FreeSizeLimitRow*>(StoFindModelNameIndex(ctx));
    if (rows == nullptr) rows = kDefaultLimitRows;
    const WORD platform = StoIsWin9x() ? 1 : 2;
    const FreeSizeLimitRow* found = nullptr;
    bool skipFirst = UsesAlternateRow(ctx, tray);
    for (const FreeSizeLimitRow* r = rows; r->tray != 0; ++r) {
        if (!RowMatches(*r, tray, orientation, platform)) continue;
        if (skipFirst) {
            skipFirst = false;
            continue;
        }
        found = r;
        break;
    }
    if (found == nullptr) return 0;
    const int pair = (CfgIsMetricUnit(ctx) ? 0 : 2) + (length ? 0 : 1);
    // Limits in 1/1200 inch on whole display units: the minimum rounded down, the maximum up.
    const LONG low = CfgDisplayToMasterUnits(ctx, 0, found->limits[pair][0]);
    const LONG high = CfgDisplayToMasterUnits(ctx, 0, found->limits[pair][1]);
    if (minimum) *minimum = CfgDisplayToMasterUnits(ctx, 0, CfgMasterToDisplayUnits(ctx, 0, low));
    if (maximum) {
        LONG up = CfgMasterToDisplayUnits(ctx, 0, high);
        if (CfgDisplayToMasterUnits(ctx, 0, up) < high) ++up;
        *maximum = CfgDisplayToMasterUnits(ctx, 0, up);
    }
    return 1;
}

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
