// Control values and their display texts: reads and writes through a control's descriptor,
// the text setting of a control by id, the display text of a setting's current value, and
// the tray kept with a custom paper size.
#include "sheet/control_values.h"

#include <algorithm>
#include <string>
#include <vector>

#include "modules/paper_module.h"
#include "entry/ui_messages.h"
#include "model/judge_eval.h"
#include "model/validity.h"
#include "qsvl/model_image.h"
#include "settings/custom_sizes.h"
#include "settings/display_names.h"
#include "settings/item_access.h"
#include "settings/units.h"
#include "sheet/frame_accessors.h"
#include "sheet/table_init.h"
#include "store/resource_text.h"
#include "table_ids.h"

namespace {

// String resource ids that FormatValue loads undecorated: the on and off texts of a boolean node,
// and the text shown when zdmWmKind is outside 1 to 3.
constexpr UINT kTextOn = 370;
constexpr UINT kTextOff = 371;
constexpr UINT kTextNoStamp = 96;
// Stamp kinds of zdmWmKind and the controls whose texts name the stamp of each.
constexpr LONG kStampCharacter = 1;
constexpr LONG kStampImage = 2;
constexpr LONG kStampOverlay = 3;
// This array and kStampNameControls are both indexed by stamp kind minus kStampCharacter, so their
// rows must stay in the order of the kinds, without gaps: kind 2 takes row 1 of each.
constexpr const char16_t* kStampKindTexts[] = {u"文字ｽﾀﾝﾌﾟ", u"ｲﾒｰｼﾞｽﾀﾝﾌﾟ", u"合成"};
constexpr WORD kStampNameControls[] = {Control::QXD_IDC_STAMP_CHAR_EDIT_NAME, Control::QXD_IDC_STAMP_IMAGE_EDIT_NAME,
                                       Control::QXD_IDC_OVERLAY_EDIT_NAME};

// Modes of UiGetCustomSizeTray.
constexpr DWORD kTrayRead = 0;
constexpr DWORD kTrayApply = 1;

// UiGetControlText and UiSetControlText ask this before touching the string, so a setting of
// another type is neither read nor written as text.
bool IsTextKind(DWORD typeWord) { return CfgItemTextFits(typeWord, u""); }

// The first control with that id in page order, or none.
ControlEntry* FindControlAnywhere(const SettingsContext* ctx, DWORD controlId) {
    const PageTable* table = ctx ? ctx->pageTable : nullptr;
    if (table == nullptr) return nullptr;
    for (SHORT p = 0; p < table->count; ++p) {
        const PageEntry& page = table->pages[p];
        // A page that has a control count but no control array is skipped rather than
        // dereferenced.
        for (SHORT i = 0; i < page.controlCount && page.controls; ++i)
            if (page.controls[i].controlId == controlId) return &page.controls[i];
    }
    return nullptr;
}

// A text setting read whole, whatever its field size.
std::u16string ReadText(const SettingsContext* ctx, const ItemDescriptor* d) {
    // The length comes from the setting's own type word, with 8 zeroed characters to spare. The
    // result is then built up to the first zero, so the padding does not end up in it.
    std::vector<WCHAR> text(ItemSize(d->typeWord) + 8, 0);
    CfgGetItemString(ctx, d, text.data());
    return std::u16string(text.data());
}

// Widening byte by byte is enough here, because std::to_string gives only ASCII digits and a minus
// sign.
std::u16string Number(LONG value) {
    const std::string s = std::to_string(value);
    return std::u16string(s.begin(), s.end());
}

std::u16string LoadText(SettingsContext* ctx, UINT id, DWORD size, bool decorate) {
    // At least one character is allocated, so a size of 0 still leaves a terminated, empty string
    // to return.
    std::vector<WCHAR> text(std::max<DWORD>(size, 1), 0);
    if (decorate)
        UiLoadDecoratedString(ctx, id, text.data(), static_cast<int>(text.size()));
    else
        CfgLoadResourceText(ctx, id, text.data(), static_cast<int>(text.size()), FALSE);
    return std::u16string(text.data());
}

// The buffer starts zeroed and UiGetControlText leaves it alone when no page has the control, so
// that case gives an empty text.
std::u16string ControlText(SettingsContext* ctx, WORD controlId) {
    WCHAR text[kUiControlTextChars] = {};
    UiGetControlText(ctx, controlId, text);
    return std::u16string(text);
}

// Picks the text in two stages: first by the kind of the key's model node, then, when that kind is
// not handled, by the setting's id for the two stamp settings. Anything left reads as a plain
// number. A stamp setting whose node has a handled kind therefore never reaches the stamp texts.
std::u16string FormatValue(SettingsContext* ctx, DWORD nameKey, DWORD size) {
    ItemDescriptor* d = nameKey != 0 ? CfgFindItemByKey(ctx, static_cast<WORD>(nameKey)) : nullptr;
    // The node of the key itself tells how the value reads; a key without one reads as the
    // kinds below the switch.
    const ModelNode* node = UiGetNodeByNameKey(ctx, nameKey);
    // Without a descriptor the value counts as 0, so a boolean node then reads as off. The cast
    // through DWORD keeps the low 32 bits and reads them as signed: 0xFFFFFFFF becomes -1.
    const LONG value = d ? static_cast<LONG>(static_cast<DWORD>(CfgReadItemDecoded(ctx, d))) : 0;
    const WORD kind = node ? static_cast<WORD>(ImgU16(node, kNodeTypeWord) & kTypeKindMask) : 0;
    switch (kind) {
    case kTypePickOne:
    case kTypePickMany: {
        const DWORD shown = UiMapDisplayName(static_cast<DWORD>(value));
        std::u16string text = LoadText(ctx, shown, size, true);
        // The fallback names the stored value, not the mapped one in shown, so the text points at
        // what the setting really holds.
        if (text.empty()) text = Number(value) + u" is not string-ID";
        return text;
    }
    case kTypeBoolean:
        return LoadText(ctx, value != 0 ? kTextOn : kTextOff, size, false);
    case kTypeNumeric: {
        std::u16string text;
        // Length settings are converted from master to display units before formatting. The scale,
        // 10 for metric and 100 otherwise, has to agree with the unit that conversion uses.
        if (d && (d->changeWord & kUiItemLength)) {
            WCHAR number[kFixedPointChars] = {};
            CfgFormatFixedPoint(number, CfgIsMetricUnit(ctx) ? 10 : 100, CfgMasterToDisplayUnits(ctx, 0, value), ctx);
            text = number;
        } else {
            text = Number(value);
        }
        // The unit's string id is cut to a WORD before widening, so an id stored as a negative
        // 16-bit number does not sign-extend: -1 gives 65535, not 4294967295.
        if (const BYTE* numeric = ImgPtr(node, kNodeValues))
            text += LoadText(ctx, static_cast<UINT>(static_cast<WORD>(ImgI16(numeric, kNumericUnit))), size, true);
        return text;
    }
    case kTypeString:
        return d ? ReadText(ctx, d) : std::u16string();
    default:
        break;
    }
    // Must come before the id tests below, which dereference d.
    if (d == nullptr) return Number(value);
    if (d->id == Item::zdmWmKind) {
        if (value >= kStampCharacter && value <= kStampOverlay) return kStampKindTexts[value - kStampCharacter];
        return LoadText(ctx, kTextNoStamp, size, false);
    }
    // The text is not the id's number but the content of the name control belonging to the current
    // zdmWmKind: kind 3 reads the third entry of kStampNameControls.
    if (d->id == Item::zdmWmID) {
        const auto stampKind = static_cast<LONG>(static_cast<DWORD>(CfgGetItemValue(ctx, Item::zdmWmKind)));
        if (stampKind >= kStampCharacter && stampKind <= kStampOverlay)
            return ControlText(ctx, kStampNameControls[stampKind - kStampCharacter]);
        return LoadText(ctx, kTextNoStamp, size, false);
    }
    return Number(value);
}

}  // namespace

std::span<const UiDisplayNameRow> UiGetDisplayNameTable() { return CfgGetDisplayNameTable(); }

DWORD UiMapDisplayName(DWORD valueCode) { return CfgMapDisplayName(valueCode); }

// A control without a setting also answers 0, so the caller cannot tell it from a stored 0.
LONG UiGetControlValue(SettingsContext* ctx, ControlEntry* entry) {
    const ItemDescriptor* d = UiFindControlItem(ctx, entry);
    return d ? static_cast<LONG>(static_cast<DWORD>(CfgReadItemDecoded(ctx, d))) : 0;
}

void UiSetControlValue(SettingsContext* ctx, ControlEntry* entry, LONG value) {
    ItemDescriptor* d = UiFindControlItem(ctx, entry);
    if (d == nullptr) return;
    // A value the setting's field cannot hold is refused rather than wrapped.
    const auto stored = static_cast<DWORD>(CfgEncodeItemValue(ctx, d, static_cast<DWORD>(value)));
    // One fitting reading is enough, signed or unsigned: the pattern 0xFFFFFFFF is tried as -1 and
    // as 4294967295. A refusal is silent and the old value stays.
    if (!CfgItemValueFits(d->typeWord, static_cast<LONG>(stored)) && !CfgItemValueFits(d->typeWord, stored)) return;
    CfgWriteItemRaw(ctx, d, stored);
}

// The buffer must hold kUiControlTextChars characters; longer texts are cut to leave room for the
// terminator. A control found without a text setting still answers 1, with the text "wrong". On 0
// nothing is written.
int UiGetControlText(SettingsContext* ctx, DWORD controlId, WCHAR* buffer) {
    const ControlEntry* entry = FindControlAnywhere(ctx, controlId);
    if (entry == nullptr || buffer == nullptr) return 0;
    const ItemDescriptor* d = UiFindControlItem(ctx, entry);
    const std::u16string text = d && IsTextKind(d->typeWord) ? ReadText(ctx, d) : std::u16string(u"wrong");
    const size_t n = std::min<size_t>(text.size(), kUiControlTextChars - 1);
    std::copy_n(text.begin(), n, buffer);
    buffer[n] = 0;
    return 1;
}

void UiSetControlText(SettingsContext* ctx, DWORD controlId, LPCWSTR text) {
    ItemDescriptor* d = UiFindControlItem(ctx, FindControlAnywhere(ctx, controlId));
    if (d == nullptr || text == nullptr || !IsTextKind(d->typeWord)) return;
    CfgSetItemString(ctx, d, text);
}

void UiFormatItemValue(SettingsContext* ctx, DWORD nameKey, WCHAR* buffer, DWORD size) {
    if (buffer == nullptr || size == 0) return;
    // Emptied before the context is checked, so the caller gets a terminated string even when ctx
    // is null.
    buffer[0] = 0;
    if (ctx == nullptr) return;
    const std::u16string text = FormatValue(ctx, nameKey, size);
    // size counts characters including the terminator: with size 8 at most 7 are copied, with size
    // 1 none.
    const size_t n = std::min<size_t>(text.size(), size - 1);
    std::copy_n(text.begin(), n, buffer);
    buffer[n] = 0;
}

// The answer depends on the mode: reading gives the row's tray, applying gives 1. A 0 means a code
// that is no custom size, an unknown mode or no row, but in read mode it can also be a stored tray
// of 0.
LONG UiGetCustomSizeTray(SettingsContext* ctx, DWORD paperCode, DWORD mode) {
    if (ctx == nullptr || !CfgIsCustomSizeCode(static_cast<LONG>(paperCode))) return 0;
    if (mode != kTrayRead && mode != kTrayApply) return 0;
    const LONG slot = StoFreeSizePaperToSlot(static_cast<LONG>(paperCode));
    // Runs in both modes and ahead of the fetch, so the tray used below is the one the row holds
    // after this fill.
    StoFillCurrentSizeRow(ctx, static_cast<LONG>(paperCode), slot);
    const FreeSizeRow* row = StoGetFreeSizeRow(ctx, slot);
    if (row == nullptr) return 0;
    if (mode == kTrayRead) return row->tray;
    CfgSetItemValue(ctx, Item::dmDefaultSource, static_cast<ULONG_PTR>(static_cast<LONG>(row->tray)));
    return 1;
}
