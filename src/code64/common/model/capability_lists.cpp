// Capability lists: a setting's value list walked in model order, the values the model
// does not disable kept, and each value code turned into the public id (the device-mode
// value of its SymbolTable row), its resource name or its paper size.
#include "qsvl/capabilities.h"

#include <cstring>

#include "model/judge_eval.h"
#include "model/node_queries.h"
#include "qsvl/model_record.h"
#include "settings/compiled_tables.h"
#include "settings/custom_sizes.h"
#include "settings/hook_dispatch.h"
#include "settings/item_access.h"
#include "settings/name_tables.h"
#include "settings/units.h"

namespace {

// Answer of the list functions for a null context, a missing or unsuitable node and a walk that
// keeps nothing, so they do not return 0 for an empty list. The resolution list does not use it
// and answers with its fallback entry instead.
constexpr LONG kNoList = -1;
constexpr DWORD kCurrentCustomSize = 256;
constexpr int kSlotNameChars = 64;

// Without a context, or with one that has no record yet, the compiled-in template stands in.
// Callers dereference the result unchecked, which is why the size limits, the copies limit and the
// landscape rotation also work with a null context.
const ModelRecord* RecordOf(const SettingsContext* ctx) {
    return ctx != nullptr && ctx->modelRecord != nullptr ? ctx->modelRecord : CfgGetModelRecordTemplate();
}

// The type word carries flag bits beside the kind; they must be masked off before a comparison
// with a kType constant can match.
WORD KindOf(const ModelNode* n) { return MdlNodeTypeWord(n) & static_cast<WORD>(~kTypeFlagMask); }

// The node of a list setting when it has the kind and a non-empty value list.
const ModelNode* ListNode(SettingsContext* ctx, WORD itemId, WORD kind) {
    const ModelNode* n = MdlGetItemNode(itemId, ctx);
    if (n == nullptr || MdlNodeItemId(n) == 0 || KindOf(n) != kind || MdlNodeValueData(n) == nullptr) return nullptr;
    return n;
}

// The judge answers non-zero for a value that is disabled under the current settings, so 0 means
// the value may be offered.
bool Enabled(const ModelNode* n, WORD code, SettingsContext* ctx) { return MdlEvalNodeJudge(n, code, ctx) == 0; }

// The answer word of a list event: non-zero lists disabled values too.
DWORD EventAnswer(SettingsContext* ctx, LONG event) {
    // Starts at 0 so that, when no module writes an answer, the caller goes on filtering out
    // disabled values.
    DWORD answer = 0;
    CfgDispatchEvent(ctx, event, &answer);
    return answer;
}

// Rows with flag 0 are free names, not values of a setting, so their stored value must not be
// handed out as a public id.
const SymbolRow* UsableSymbol(WORD itemId, WORD code) {
    const SymbolRow* row = CfgFindSymbolByKey(itemId, code);
    return row != nullptr && row->flag != 0 ? row : nullptr;
}

WCHAR* Entry(WCHAR* names, LONG stride, LONG index) {
    // Both factors are widened before the multiplication so that a long list with a wide stride
    // cannot overflow a LONG. With a stride of 24, entry 3 starts at character 72. The stride must
    // be positive; the callers check that before they come here.
    WCHAR* e = names + static_cast<size_t>(index) * static_cast<size_t>(stride);
    // The whole slot is cleared, so an entry for which no text is found reads as an empty string
    // and no old buffer content stays behind a short name.
    std::memset(e, 0, static_cast<size_t>(stride) * sizeof(WCHAR));
    return e;
}

// Covers the user's slots only. The current custom size is not in this range, so
// CfgListPaperDimensions tests for it separately.
bool IsUserSize(LONG_PTR stored) { return stored >= kFirstUserSizeCode && stored <= kLastUserSizeCode; }

// A user custom size's slot name: its caption, 8-bit text, as at most 64 wide characters
// with the terminator.
void SlotName(SettingsContext* ctx, LONG code, WCHAR* out, LONG stride) {
    const LONG slot = StoFreeSizePaperToSlot(code);
    // Must run before the row is read, as the caption is taken from the row this call is asked to
    // fill.
    StoFillCurrentSizeRow(ctx, code, slot);
    const FreeSizeRow* row = StoGetFreeSizeRow(ctx, slot);
    if (row == nullptr) return;
    const int chars = stride < kSlotNameChars ? static_cast<int>(stride) : kSlotNameChars;
    // The caption is measured with strnlen because a text that fills all 64 bytes has no
    // terminator to stop at.
    CfgAnsiFieldToWide(out, row->caption, strnlen(row->caption, sizeof row->caption), chars);
    // Ends the text even when it was cut. With a stride of 24, chars is 24 and the terminator goes
    // to out[23], leaving 23 characters of name; a larger stride still gives at most 63.
    out[chars - 1] = 0;
}

DWORD ToTenthMm(LONG master) {
    // Zero and negative sizes become 0 here, before the cast to DWORD could turn a negative one
    // into a huge length.
    return master <= 0 ? 0 : CfgDotsToUserUnits(kUnitTenthMm, static_cast<DWORD>(master), kMasterUnitsPerInch);
}

// The metric display range of a custom-size dimension, rounded inward as the display limits
// are: a limit whose master equivalent lies outside the model's range moves one step in.
void MetricRange(LONG low, LONG high, DWORD* minimum, DWORD* maximum) {
    const auto master = [](DWORD tenths) {
        return static_cast<LONG>(CfgUserUnitsToDots(kUnitTenthMm, tenths, kMasterUnitsPerInch));
    };
    DWORD top = ToTenthMm(high);
    // Converting to tenths may round up past the limit, so the result is converted back and
    // compared. If high becomes 2970 tenths and 2970 converts back to more than high, the top is
    // 2969. The test for 0 keeps the unsigned value from wrapping.
    if (top > 0 && master(top) > high) --top;
    DWORD bottom = ToTenthMm(low);
    // The mirror case: if low becomes 900 tenths but 900 converts back to less than low, the
    // bottom is 901.
    if (master(bottom) < low) ++bottom;
    *minimum = bottom;
    *maximum = top;
}

DWORD Clamp(DWORD v, DWORD low, DWORD high) { return v < low ? low : (v > high ? high : v); }

// {width, length} in tenths of a millimetre of the model's smallest or largest paper.
void Extent(SettingsContext* ctx, bool maximum, DWORD* width, DWORD* length) {
    // The limit is converted once more on its own and then clamped into the inward-rounded range,
    // so a reported extreme converts back to a size within the model's limits. In the example of
    // MetricRange a maximum that converts to 2970 is reported as 2969.
    const ModelRecord* r = RecordOf(ctx);
    DWORD wLow = 0, wHigh = 0, lLow = 0, lHigh = 0;
    MetricRange(static_cast<LONG>(r->customWidthMin), static_cast<LONG>(r->customWidthMax), &wLow, &wHigh);
    MetricRange(static_cast<LONG>(r->customLengthMin), static_cast<LONG>(r->customLengthMax), &lLow, &lHigh);
    const LONG w = static_cast<LONG>(maximum ? r->customWidthMax : r->customWidthMin);
    const LONG l = static_cast<LONG>(maximum ? r->customLengthMax : r->customLengthMin);
    *width = Clamp(ToTenthMm(w), wLow, wHigh);
    *length = Clamp(ToTenthMm(l), lLow, lHigh);
}

// Gives the value record that holds a numeric setting's minimum and maximum, or null when the
// setting has no node or its node is of another kind, such as a pick list.
const BYTE* NumericRecord(SettingsContext* ctx, WORD itemId) {
    const ModelNode* n = MdlGetItemNode(itemId, ctx);
    if (n == nullptr || KindOf(n) != kTypeNumeric) return nullptr;
    return MdlNodeValueData(n);
}

// One square resolution as the single entry of the list: its resolution code in code mode,
// else the pair {dpi, dpi}. A caller sizes its buffer by the count, so code mode writes one
// value, never the pair.
LONG OneResolution(DWORD dpi, DWORD* buffer, LONG mode) {
    // A null buffer is a size query; the answer counts entries, not DWORDs, so outside code mode
    // the caller must provide two DWORDs for each entry.
    if (buffer == nullptr) return 1;
    if (mode == kResolutionCodes) {
        buffer[0] = MdlFindResolutionCode(static_cast<WORD>(dpi), static_cast<WORD>(dpi));
    } else {
        buffer[0] = dpi;
        buffer[1] = dpi;
    }
    return 1;
}

// The fallback of the resolution list: the ModelRecord's resolution as the one entry.
LONG FallbackResolution(SettingsContext* ctx, DWORD* buffer, LONG mode) {
    return OneResolution(static_cast<DWORD>(RecordOf(ctx)->fallbackResolution), buffer, mode);
}

}  // namespace

// With null ids the same walk only counts, so a caller can ask for the size first and fill the
// array with a second call. The array must have room for the whole count, since no capacity is
// passed in.
LONG CfgListBinIds(SettingsContext* ctx, WORD* ids) {
    if (ctx == nullptr) return kNoList;
    const DWORD all = EventAnswer(ctx, kEventPaperSourceList);
    const ModelNode* n = ListNode(ctx, Item::dmDefaultSource, kTypePickSlot);
    if (n == nullptr) return kNoList;
    LONG count = 0;
    for (const BYTE* e = MdlNodeValueData(n); e != nullptr; e = MdlValueNext(e)) {
        const SymbolRow* row = UsableSymbol(Item::dmDefaultSource, MdlValueCode(e));
        // The lookup comes before the filter, so a value without a usable symbol ends the whole
        // list with kNoList even if that value is disabled.
        if (row == nullptr) return kNoList;
        if (all == 0 && !Enabled(n, MdlValueCode(e), ctx)) continue;
        if (ids != nullptr) ids[count] = static_cast<WORD>(row->storedValue);
        ++count;
    }
    return count > 0 ? count : kNoList;
}

// Walks the same node in the same order and with the same filter as CfgListBinIds, so name i
// belongs to id i as long as the settings do not change between the two calls. Keep both loops in
// step. The stride matters only when there is a buffer to fill.
LONG CfgListBinNames(SettingsContext* ctx, WCHAR* names, LONG stride) {
    if (ctx == nullptr || (names != nullptr && stride <= 0)) return kNoList;
    const DWORD all = EventAnswer(ctx, kEventPaperSourceList);
    const ModelNode* n = ListNode(ctx, Item::dmDefaultSource, kTypePickSlot);
    if (n == nullptr) return kNoList;
    LONG count = 0;
    for (const BYTE* e = MdlNodeValueData(n); e != nullptr; e = MdlValueNext(e)) {
        if (all == 0 && !Enabled(n, MdlValueCode(e), ctx)) continue;
        // The model's value code also serves as the resource id of the name, so no symbol row is
        // needed here.
        if (names != nullptr) CfgLoadResourceText(ctx, MdlValueCode(e), Entry(names, stride, count), stride, TRUE);
        ++count;
    }
    return count > 0 ? count : kNoList;
}

LONG CfgListItemValueIds(SettingsContext* ctx, WORD* ids, WORD itemId) {
    if (ctx == nullptr) return kNoList;
    const bool paper = itemId == Item::dmPaperSize;
    const ModelNode* n = ListNode(ctx, itemId, paper ? kTypePickPage : kTypePickOne);
    if (n == nullptr) return kNoList;
    LONG count = 0;
    for (const BYTE* e = MdlNodeValueData(n); e != nullptr; e = MdlValueNext(e)) {
        // Only paper sizes are filtered by the judge. For any other setting the full value list is
        // returned, whatever the current settings disable.
        if (paper && !Enabled(n, MdlValueCode(e), ctx)) continue;
        const SymbolRow* row = UsableSymbol(itemId, MdlValueCode(e));
        // For paper this is reached after the filter, so a disabled paper without a symbol is
        // merely skipped, while an enabled one makes the whole list fail.
        if (row == nullptr) return kNoList;
        if (ids != nullptr) ids[count] = static_cast<WORD>(row->storedValue);
        ++count;
    }
    return count > 0 ? count : kNoList;
}

LONG CfgListItemValueNames(SettingsContext* ctx, WCHAR* names, LONG stride, WORD itemId) {
    if (ctx == nullptr || (names != nullptr && stride <= 0)) return kNoList;
    // The slot captions come from the user's stored sizes, so these must be loaded before the
    // walk.
    StoLoadAllFreeSizes(ctx);
    const bool paper = itemId == Item::dmPaperSize;
    const ModelNode* n = ListNode(ctx, itemId, paper ? kTypePickPage : kTypePickOne);
    if (n == nullptr) return kNoList;
    LONG count = 0;
    for (const BYTE* e = MdlNodeValueData(n); e != nullptr; e = MdlValueNext(e)) {
        const WORD code = MdlValueCode(e);
        if (paper && !Enabled(n, code, ctx)) continue;
        if (names != nullptr) {
            WCHAR* out = Entry(names, stride, count);
            const SymbolRow* row = CfgFindSymbolByKey(itemId, code);
            // A user slot shows its own caption. Other values, including one without a symbol row,
            // take the resource text of their code.
            if (row != nullptr && IsUserSize(row->storedValue))
                SlotName(ctx, static_cast<LONG>(row->storedValue), out, stride);
            else
                CfgLoadResourceText(ctx, code, out, stride, TRUE);
        }
        ++count;
    }
    return count > 0 ? count : kNoList;
}

LONG CfgListPaperDimensions(SettingsContext* ctx, CfgPaperDimension* pairs) {
    if (ctx == nullptr) return kNoList;
    StoLoadAllFreeSizes(ctx);
    const ModelNode* n = ListNode(ctx, Item::dmPaperSize, kTypePickPage);
    if (n == nullptr) return kNoList;
    LONG count = 0;
    for (const BYTE* e = MdlNodeValueData(n); e != nullptr; e = MdlValueNext(e)) {
        const WORD code = MdlValueCode(e);
        if (!Enabled(n, code, ctx)) continue;
        if (pairs != nullptr) {
            const SymbolRow* row = CfgFindSymbolByKey(Item::dmPaperSize, code);
            const FreeSizeRow* slot = nullptr;
            // The current custom size is included here, unlike in the name list: its name is a
            // fixed resource text, but its dimensions live in a row of the context just as those
            // of a user slot do.
            if (row != nullptr && (IsUserSize(row->storedValue) || row->storedValue == kCurrentCustomSize)) {
                const LONG stored = static_cast<LONG>(row->storedValue);
                const LONG index = StoFreeSizePaperToSlot(stored);
                StoFillCurrentSizeRow(ctx, stored, index);
                slot = StoGetFreeSizeRow(ctx, index);
            }
            if (slot != nullptr) {
                // Rows hold 1/1200 inch, so a width of 10200, which is 8.5 inches, is listed as
                // 2159 tenths of a millimetre.
                pairs[count].width = static_cast<LONG>(ToTenthMm(slot->width));
                pairs[count].length = static_cast<LONG>(ToTenthMm(slot->length));
            } else {
                // Ordinary papers, and custom ones whose row cannot be had, take the dimensions in
                // the model's value record, copied without conversion.
                pairs[count].width = ImgI32(e, kPaperWidth);
                pairs[count].length = ImgI32(e, kPaperLength);
            }
        }
        ++count;
    }
    return count > 0 ? count : kNoList;
}

LONG CfgListItemValueDwords(SettingsContext* ctx, DWORD* ids, WORD itemId) {
    return ctx != nullptr ? MdlListEnabledValueCodes(ctx, ids, itemId) : kNoList;
}

// Every path returns at least 1, because whatever prevents a list leads to the single fallback
// resolution. The count depends on the mode: code mode keeps non-square resolutions and repeats
// that pair mode drops, so the size query and the filling call must use the same mode.
LONG CfgListResolutions(SettingsContext* ctx, DWORD* buffer, LONG mode) {
    if (ctx == nullptr) return FallbackResolution(ctx, buffer, mode);
    const DWORD all = EventAnswer(ctx, kEventResolutionList);
    WORD setting = Item::zdmDstResolutionW;
    const DWORD v = static_cast<DWORD>(CfgGetItemValue(ctx, Item::zdmDstResolutionW));
    const ModelNode* n = MdlGetItemNode(setting, ctx);
    auto usable = [v](const ModelNode* node) {
        if (node == nullptr) return false;
        const WORD kind = KindOf(node);
        // A numeric node has no list to walk, so it is usable only while the current width
        // resolution v is non-zero and can serve as the one entry.
        return (kind == kTypePickOne && MdlNodeValueData(node) != nullptr) || (kind == kTypeNumeric && v != 0);
    };
    if (!usable(n)) return FallbackResolution(ctx, buffer, mode);
    // A numeric width setting lists no choices, so the combined setting is tried instead. If that
    // one is numeric too, the current width resolution is reported as a single square entry.
    if (KindOf(n) == kTypeNumeric) {
        setting = Item::zdmDstResolutionBoth;
        n = MdlGetItemNode(setting, ctx);
        if (!usable(n)) return FallbackResolution(ctx, buffer, mode);
    }
    if (KindOf(n) == kTypeNumeric) return OneResolution(v, buffer, mode);
    LONG count = 0;
    DWORD lastX = 0, lastY = 0;
    bool hadSquare = false;
    for (const BYTE* e = MdlNodeValueData(n); e != nullptr; e = MdlValueNext(e)) {
        const WORD code = MdlValueCode(e);
        // The two settings differ in what the stored value means: for the width setting it is the
        // dpi itself, for the combined one it is a key that MdlFindResolutionRow turns into a dpi
        // pair.
        const SymbolRow* row = setting == Item::zdmDstResolutionW ? UsableSymbol(setting, code)
                                                                  : CfgFindSymbolByKey(setting, code);
        if (row == nullptr) return FallbackResolution(ctx, buffer, mode);
        const ResolutionRow* resolution = nullptr;
        if (setting == Item::zdmDstResolutionBoth) {
            resolution = MdlFindResolutionRow(static_cast<WORD>(row->storedValue));
            // Like a missing symbol, this gives up the whole list, even for a disabled value.
            // Entries already written are abandoned: the fallback overwrites the first one and the
            // returned count of 1 covers only that.
            if (resolution == nullptr) return FallbackResolution(ctx, buffer, mode);
        }
        if (all == 0 && !Enabled(n, code, ctx)) continue;
        if (setting == Item::zdmDstResolutionW) {
            const WORD dpi = static_cast<WORD>(row->storedValue);
            if (mode == kResolutionCodes) {
                if (buffer != nullptr) buffer[count] = MdlFindResolutionCode(dpi, dpi);
            } else if (buffer != nullptr) {
                // Entry i of the pair form occupies elements 2i and 2i + 1, while code mode uses
                // one element for each entry.
                buffer[2 * count] = dpi;
                buffer[2 * count + 1] = dpi;
            }
            ++count;
        } else if (mode == kResolutionCodes) {
            if (buffer != nullptr) buffer[count] = resolution->code;
            ++count;
        } else {
            // Pairs: square resolutions only, a repeat of the pair just listed left out.
            if (resolution->dpiX != resolution->dpiY) continue;
            // Both pairs are square here, so one equal side means the same resolution. For
            // 600x600, 600x1200, 600x600, 1200x1200 the second is skipped as non-square, the third
            // as a repeat, and two entries remain. Only the last listed pair is compared, so 600,
            // 1200, 600 gives three. hadSquare keeps the initial zeros from counting as a listed
            // pair.
            if (hadSquare && (resolution->dpiX == lastX || resolution->dpiY == lastY)) continue;
            hadSquare = true;
            lastX = resolution->dpiX;
            lastY = resolution->dpiY;
            if (buffer != nullptr) {
                buffer[2 * count] = lastX;
                buffer[2 * count + 1] = lastY;
            }
            ++count;
        }
    }
    return count > 0 ? count : FallbackResolution(ctx, buffer, mode);
}

LONG CfgListResolutionCodes(SettingsContext* ctx, DWORD* buffer) {
    return CfgListResolutions(ctx, buffer, kResolutionCodes);
}

// Any code other than kPaperExtentMaximum asks for the minimum. The result packs the length into
// the high word and the width into the low word: 2100 by 2970 tenths gives 0x0B9A0834. The
// optional array receives the same two values, width first.
DWORD CfgGetPaperExtent(SettingsContext* ctx, WORD* out, LONG code) {
    DWORD width = 0, length = 0;
    Extent(ctx, code == kPaperExtentMaximum, &width, &length);
    if (out != nullptr) {
        out[0] = static_cast<WORD>(width);
        out[1] = static_cast<WORD>(length);
    }
    return (length << 16) | (width & 0xFFFF);
}

// Reports the same extents as CfgGetPaperExtent but as full DWORDs. It answers TRUE even without a
// context, when the template's limits are used, and without an output array.
BOOL CfgGetCustomSizeLimit(SettingsContext* ctx, DWORD* out, LONG flag) {
    DWORD width = 0, length = 0;
    Extent(ctx, flag != 0, &width, &length);
    if (out != nullptr) {
        out[0] = width;
        out[1] = length;
    }
    return TRUE;
}

// Fills two elements in each array, width then length, in the model's own units and not in the
// tenths of a millimetre that CfgGetCustomSizeLimit reports. Both arrays are required; if either
// is null nothing is written.
void CfgGetModelSizeLimits(SettingsContext* ctx, LONG* minimum, LONG* maximum) {
    if (minimum == nullptr || maximum == nullptr) return;
    minimum[0] = CfgGetModelMinWidth(ctx);
    minimum[1] = CfgGetModelMinLength(ctx);
    maximum[0] = CfgGetModelMaxWidth(ctx);
    maximum[1] = CfgGetModelMaxLength(ctx);
}

LONG CfgGetModelMinWidth(SettingsContext* ctx) { return static_cast<LONG>(RecordOf(ctx)->customWidthMin); }
LONG CfgGetModelMinLength(SettingsContext* ctx) { return static_cast<LONG>(RecordOf(ctx)->customLengthMin); }
LONG CfgGetModelMaxWidth(SettingsContext* ctx) { return static_cast<LONG>(RecordOf(ctx)->customWidthMax); }
LONG CfgGetModelMaxLength(SettingsContext* ctx) { return static_cast<LONG>(RecordOf(ctx)->customLengthMax); }

LONG CfgGetMaxCopies(SettingsContext* ctx) {
    // The model's numeric range for copies takes precedence; the record's value serves only when
    // there is no context or no such numeric node.
    if (const BYTE* numeric = ctx != nullptr ? NumericRecord(ctx, Item::dmCopies) : nullptr)
        return ImgI32(numeric, kNumericMax);
    return static_cast<LONG>(RecordOf(ctx)->maxCopies);
}

// Element 0 of each array is the horizontal scale, element 1 the vertical. Both settings must have
// a numeric record even when only one array is asked for, and on FALSE neither array has been
// touched.
BOOL CfgGetZoomRange(SettingsContext* ctx, WORD* minimum, WORD* maximum) {
    if (ctx == nullptr || (minimum == nullptr && maximum == nullptr)) return FALSE;
    const BYTE* h = NumericRecord(ctx, Item::zdmScaleH);
    const BYTE* v = NumericRecord(ctx, Item::zdmScaleV);
    if (h == nullptr || v == nullptr) return FALSE;
    if (minimum != nullptr) {
        minimum[0] = static_cast<WORD>(ImgI32(h, kNumericMin));
        minimum[1] = static_cast<WORD>(ImgI32(v, kNumericMin));
    }
    if (maximum != nullptr) {
        maximum[0] = static_cast<WORD>(ImgI32(h, kNumericMax));
        maximum[1] = static_cast<WORD>(ImgI32(v, kNumericMax));
    }
    return TRUE;
}

BOOL CfgGetMarginRanges(SettingsContext* ctx, LONG* oddMin, LONG* oddMax, LONG* evenMin, LONG* evenMax) {
    if (ctx == nullptr || (oddMin == nullptr && oddMax == nullptr && evenMin == nullptr && evenMax == nullptr))
        return FALSE;
    auto range = [ctx](WORD itemId, LONG* low, LONG* high) {
        // A side for which the caller wants nothing counts as a success, so a model without that
        // margin's record does not fail a request for the other one.
        if (low == nullptr && high == nullptr) return true;
        const BYTE* numeric = NumericRecord(ctx, itemId);
        if (numeric == nullptr) return false;
        if (low != nullptr) *low = ImgI32(numeric, kNumericMin);
        if (high != nullptr) *high = ImgI32(numeric, kNumericMax);
        return true;
    };
    // The odd range is written before the even one is looked up, so after FALSE the odd outputs
    // may already hold values; callers should use none of them.
    if (!range(Item::zdmMarginOdd, oddMin, oddMax)) return FALSE;
    return range(Item::zdmMarginEven, evenMin, evenMax) ? TRUE : FALSE;
}

BOOL CfgHasDuplexUnit(SettingsContext* ctx) {
    return ctx != nullptr && CfgGetItemValue(ctx, Item::zdmSourceOptionTypeDuplex) != 0 ? TRUE : FALSE;
}

LONG CfgGetLandscapeRotation(SettingsContext* ctx) { return static_cast<LONG>(RecordOf(ctx)->landscapeRotation); }
