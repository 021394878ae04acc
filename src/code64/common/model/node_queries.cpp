// Node lookup and node queries over the context's relocated ModelImage.
#include "model/node_queries.h"

#include <algorithm>
#include <cstring>

#include "model/judge_eval.h"
#include "model/validity.h"
#include "settings/cfg_alloc.h"
#include "settings/compiled_tables.h"
#include "settings/custom_sizes.h"
#include "settings/item_access.h"
#include "settings/name_tables.h"
#include "settings/units.h"

namespace {

// A null context yields a null image, so callers test one pointer to cover both a missing context
// and a missing model.
const ModelImage* ImageOf(const SettingsContext* ctx) { return ctx ? ctx->modelImage : nullptr; }

// Clears the flag bits, so a type word that carries flags still compares equal to the plain kType
// constants.
WORD Kind(WORD typeWord) { return typeWord & static_cast<WORD>(~kTypeFlagMask); }

// Current value of a node by the low byte of its type word; the node's fields are read
// the same way in a relocated image and in a parse-time record.
LONG NodeValue(const void* node) {
    // A missing node and a node without value data both read as 0, so the result alone can't tell
    // "absent" from a real value of 0.
    if (node == nullptr) return 0;
    const BYTE* data = ImgPtr(node, kNodeValues);
    if (data == nullptr) return 0;
    switch (ImgU16(node, kNodeTypeWord) & kTypeKindMask) {
        case kTypePickOne: {
            // The current choice is kept as a position, not a code. The loop counts it down along
            // the list: index 2 fails on the first two entries and returns the code of the third.
            // An index past the end of the list gives 0.
            WORD index = ImgU16(node, kNodeCurrentIndex);
            for (const BYTE* e = data; e; e = ImgPtr(e, kValueNext))
                if (index-- == 0) return ImgU16(e, kValueCode);
            return 0;
        }
        case kTypeBoolean: return ImgI32(data, kBooleanValue);
        case kTypeNumeric: return ImgI32(data, kNumericDefault);
        // Read as an unsigned 16-bit value, so it comes back as 0 to 65535 and never negative.
        case kTypeString: return ImgU16(data, kStringDefault);
        default: return 0;
    }
}

// Looks the code up among the choices of the dmPaperSize node, in decoded form. The first entry
// wins if a code occurs twice; null means no such node or no such paper.
const BYTE* FindPaperEntry(const SettingsContext* ctx, WORD code) {
    const ModelNode* node = MdlFindNode(Item::dmPaperSize, ctx);
    for (const BYTE* e = node ? MdlNodeValueData(node) : nullptr; e; e = MdlValueNext(e))
        if (MdlValueCode(e) == code) return e;
    return nullptr;
}

// A geometry record may depend on another setting, named by its key. Key 0 means no condition. A
// key that matches no item makes the condition fail, so the record is passed over. The setting's
// decoded value is cut to 16 bits before it is compared with the stored one.
bool GeometryConditionHolds(SettingsContext* ctx, const BYTE* g) {
    const WORD key = ImgU16(g, kGeoCondKey);
    if (key == 0) return true;
    const ItemDescriptor* d = CfgFindItemByKey(ctx, key);
    return d != nullptr && static_cast<WORD>(CfgReadItemDecoded(ctx, d)) == ImgU16(g, kGeoCondValue);
}

// Fills a 32-character field. The last position is overwritten with a terminator, so at most 31
// characters of a longer name remain. A null name leaves the field as it was.
void CopyName(WCHAR* out, const char* name) {
    if (name == nullptr) return;
    CfgAnsiFieldToWide(out, name, std::strlen(name), 32);
    out[31] = 0;
}

// Builds a list that the caller owns, allocated with CfgAlloc. Once an image is found, *count is
// set to 0 before anything else can fail; without an image it is not touched.
MdlFontListRecord* FontList(SettingsContext* ctx, LONG* count, size_t arraySlot, size_t countSlot) {
    const ModelImage* image = ImageOf(ctx);
    if (image == nullptr) return nullptr;
    const BYTE* array = ImgPtr(image, arraySlot);
    const LONG n = ImgI32(image, countSlot);
    if (count) *count = 0;
    if (array == nullptr || n <= 0) return nullptr;
    auto* out = static_cast<MdlFontListRecord*>(CfgAlloc(sizeof(MdlFontListRecord) * size_t(n)));
    if (out == nullptr) return nullptr;
    for (LONG i = 0; i < n; ++i) {
        // The array holds pointers at a stride of 8 bytes. A null one is skipped but still
        // counted, so record i always belongs to array element i.
        const BYTE* font = ImgPtr(array, 8 * size_t(i));
        if (font == nullptr) continue;
        out[i].number = ImgI32(font, kFontId);
        CopyName(out[i].name, reinterpret_cast<const char*>(ImgPtr(font, kFontName)));
    }
    if (count) *count = n;
    return out;
}

// Looks up an axis only if at least one of its two outputs is wanted, so a model lacking the other
// axis still succeeds. X is done first: if Y then fails, the X outputs have already been written
// although the result is false.
bool MarginRange(SettingsContext* ctx, WORD idX, WORD idY, LONG* minX, LONG* maxX, LONG* minY, LONG* maxY) {
    if (!minX && !maxX && !minY && !maxY) return false;
    auto range = [&](WORD id, LONG* lo, LONG* hi) {
        const ModelNode* n = MdlGetItemNode(id, ctx);
        // Only a Numeric node with a value record has limits to read; for other kinds the same
        // offsets would not mean minimum and maximum.
        if (n == nullptr || Kind(MdlNodeTypeWord(n)) != kTypeNumeric || MdlNodeValueData(n) == nullptr) return false;
        if (lo) *lo = ImgI32(MdlNodeValueData(n), kNumericMin);
        if (hi) *hi = ImgI32(MdlNodeValueData(n), kNumericMax);
        return true;
    };
    if ((minX || maxX) && !range(idX, minX, maxX)) return false;
    if ((minY || maxY) && !range(idY, minY, maxY)) return false;
    return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// Node lookup.

const ModelNode* MdlFindNode(WORD itemId, const SettingsContext* ctx) {
    const ModelImage* image = ImageOf(ctx);
    if (image == nullptr || itemId == 0) return nullptr;
    const size_t slot = MdlNodeSlotOffset(itemId);
    const ModelNode* found = nullptr;
    // Items with a slot of their own in the image are read from it directly. An empty slot means
    // there is no node, and the list is not searched in that case.
    if (slot != 0) {
        found = reinterpret_cast<const ModelNode*>(ImgPtr(image, slot));
    } else {
        // Items without a slot are found by walking the node list, and the first node with the id
        // is taken, whatever its variant or conditions.
        for (const ModelNode* n = MdlFirstNode(image); n && found == nullptr; n = MdlNodeNext(n))
            if (MdlNodeItemId(n) == itemId) found = n;
    }
    return found;
}

// Finds a node whose conditions hold under the current settings. Bit 1 of tests asks for the judge
// condition and bit 2 for the item condition, so 3 demands both and 0 accepts the plain lookup
// unchecked. An evaluator result of 0 means the condition does not rule the node out.
const ModelNode* MdlFindValidNode(WORD itemId, SettingsContext* ctx, DWORD tests) {
    const ModelNode* node = MdlFindNode(itemId, ctx);
    if (tests == 0 || node == nullptr) return node;
    auto valid = [&](const ModelNode* n) {
        const NodeConditionBlock* b = MdlNodeBlock(n);
        if ((tests & 1) && MdlEvalBlockJudge(b, 0, ctx) != 0) return false;
        if ((tests & 2) && MdlEvalBlockItem(b, 0, ctx) != 0) return false;
        return true;
    };
    if (valid(node)) return node;
    // The plain lookup gives just one node, while several may share an item id. When that one is
    // ruled out, the whole list is searched for another that passes, but only among nodes of
    // variant 0.
    for (const ModelNode* n = MdlFirstNode(ImageOf(ctx)); n; n = MdlNodeNext(n))
        if (MdlNodeItemId(n) == itemId && MdlNodeVariant(n) == 0 && valid(n)) return n;
    return nullptr;
}

// For nearly every item this is the plain lookup. For the free-size width and length it briefly
// changes a setting in the context, which is why the context can't be const here.
const ModelNode* MdlGetItemNode(WORD itemId, SettingsContext* ctx) {
    if (itemId != Item::zdmPaperFreeSizeWidth && itemId != Item::zdmPaperFreeSizeLength) return MdlFindNode(itemId, ctx);
    // The free-size width and length have a node per input type; the input one is asked.
    // The setting is put back raw so the query leaves no change behind.
    ItemDescriptor* d = CfgFindItem(ctx, Item::wdmInputFreeSizeType);
    // Without the input type item there is nothing to switch, so the node is chosen under the
    // settings as they stand.
    if (d == nullptr) return MdlFindValidNode(itemId, ctx, 1);
    const ULONG_PTR saved = CfgReadItemRaw(ctx, d);
    // The node conditions are evaluated against the context, so the 1 must be in place before the
    // search. The old value is written back after it, whether or not a node was found.
    CfgWriteItemRaw(ctx, d, 1);
    const ModelNode* node = MdlFindValidNode(itemId, ctx, 1);
    CfgWriteItemRaw(ctx, d, saved);
    return node;
}

const NodeConditionBlock* MdlGetNodeBlock(WORD itemId, const SettingsContext* ctx) {
    const ModelNode* n = MdlFindNode(itemId, ctx);
    return n ? MdlNodeBlock(n) : nullptr;
}

// A node whose whole type word equals kTypeUnknown counts as absent. The lookup is the one of
// MdlGetItemNode, so free-size items are judged for the input type.
LONG MdlHasItemNode(SettingsContext* ctx, WORD itemId) {
    const ModelNode* n = MdlGetItemNode(itemId, ctx);
    return n != nullptr && MdlNodeTypeWord(n) != kTypeUnknown;
}

// Takes a row index of the item table rather than an item id; an index outside 0 to count - 1
// gives null.
const ModelNode* MdlGetNodeByItemIndex(SettingsContext* ctx, LONG index) {
    if (ctx == nullptr || ctx->itemTable == nullptr || index < 0 || index >= ctx->itemTable->count) return nullptr;
    return MdlGetItemNode(ctx->itemTable->rows[index].id, ctx);
}

// ---------------------------------------------------------------------------
// Node contents.

WORD MdlGetNodeType(WORD itemId, const SettingsContext* ctx) {
    const ModelNode* n = MdlFindNode(itemId, ctx);
    return n ? Kind(MdlNodeTypeWord(n)) : 0;
}

// Keeps the flag bits that MdlGetNodeType removes, so compare the result with a kType constant
// only after masking.
WORD MdlGetNodeRawType(WORD itemId, const SettingsContext* ctx) {
    const ModelNode* n = MdlFindNode(itemId, ctx);
    return n ? MdlNodeTypeWord(n) : 0;
}

LONG MdlGetNodeValue(WORD itemId, const SettingsContext* ctx) { return NodeValue(MdlFindNode(itemId, ctx)); }

const BYTE* MdlGetNodeValues(WORD itemId, const SettingsContext* ctx, WORD* currentIndex) {
    const ModelNode* n = MdlFindNode(itemId, ctx);
    if (n == nullptr) return nullptr;
    // The index is written only for kinds whose lowest bit is set. For the others the caller's
    // variable keeps its value, so it should be initialised before the call.
    if (currentIndex && (Kind(MdlNodeTypeWord(n)) & 1)) *currentIndex = MdlNodeCurrentIndex(n);
    return MdlNodeValueData(n);
}

// Returns -1 without a node, 0 for a node that is not a list, and otherwise the number of entries,
// enabled or not.
LONG MdlCountNodeValues(WORD itemId, const SettingsContext* ctx) {
    const ModelNode* n = MdlFindNode(itemId, ctx);
    if (n == nullptr) return -1;
    const WORD low = MdlNodeTypeWord(n) & kTypeKindMask;
    if (low != kTypePickOne && low != kTypePickMany) return 0;
    LONG count = 0;
    for (const BYTE* e = MdlNodeValueData(n); e; e = MdlValueNext(e)) ++count;
    return count;
}

// A missing node or condition block gives -1; otherwise the evaluator's result is passed on
// unchanged.
LONG MdlEvalValueJudge(WORD itemId, WORD valueCode, SettingsContext* ctx) {
    const NodeConditionBlock* b = MdlGetNodeBlock(itemId, ctx);
    return b ? MdlEvalBlockValueJudge(b, valueCode, ctx) : -1;
}

// Writes the stored values from the symbol table, not the model's own codes, of the entries whose
// judge evaluates to 0. With a null out it only counts, so a caller can size its buffer first. The
// result is never 0: an empty outcome is reported as -1.
LONG MdlListEnabledValueCodes(SettingsContext* ctx, DWORD* out, WORD itemId) {
    const ModelNode* n = MdlGetItemNode(itemId, ctx);
    if (n == nullptr || Kind(MdlNodeTypeWord(n)) != kTypePickOne || MdlNodeValueData(n) == nullptr) return -1;
    LONG stored = 0;
    for (const BYTE* e = MdlNodeValueData(n); e; e = MdlValueNext(e)) {
        const SymbolRow* row = CfgFindSymbolByKey(itemId, MdlValueCode(e));
        // An entry without a named symbol fails the whole query, even if it would be disabled.
        // Values stored before it stay in out, so out is meaningful only when the result is
        // positive.
        if (row == nullptr || row->name == nullptr) return -1;
        if (MdlEvalNodeJudge(n, MdlValueCode(e), ctx) == 0) {
            if (out) out[stored] = static_cast<DWORD>(row->storedValue);
            ++stored;
        }
    }
    return stored ? stored : -1;
}

LONG MdlGetShiftMarginRange(SettingsContext* ctx, LONG* minX, LONG* maxX, LONG* minY, LONG* maxY) {
    // X limits come from the node of item 96 and Y limits from that of item 97. Null outputs are
    // allowed, but not all four.
    return MarginRange(ctx, 96, 97, minX, maxX, minY, maxY) ? 1 : 0;
}

LONG MdlGetCreepMarginRange(SettingsContext* ctx, LONG* minX, LONG* maxX, LONG* minY, LONG* maxY) {
    return MarginRange(ctx, 691, 692, minX, maxX, minY, maxY) ? 1 : 0;
}

// The name is not copied: the pointer leads into the image's data and must not be used after the
// image is gone.
LPCWSTR MdlGetUiResDllName(const SettingsContext* ctx) {
    const ModelImage* image = ImageOf(ctx);
    return image ? reinterpret_cast<LPCWSTR>(ImgPtr(image, kImgResDllName)) : nullptr;
}

// ---------------------------------------------------------------------------
// Resolution codes.

const ResolutionRow* MdlFindResolutionRow(WORD code) {
    // The table ends with a row of code 0. Zero is therefore never a real resolution, and the
    // lookups below can return it for "not found".
    if (code == 0) return nullptr;
    for (const ResolutionRow* r = CfgGetResolutionTable(); r->code != 0; ++r)
        if (r->code == code) return r;
    return nullptr;
}

WORD MdlFindResolutionCode(WORD dpiX, WORD dpiY) {
    if (dpiX == 0 || dpiY == 0) return 0;
    // Both directions must match in order: a request for 600 by 300 does not find a row of 300 by
    // 600.
    for (const ResolutionRow* r = CfgGetResolutionTable(); r->code != 0; ++r)
        if (r->dpiX == dpiX && r->dpiY == dpiY) return r->code;
    return 0;
}

// Gives the first row with this horizontal resolution, whatever its vertical one.
// MdlFindResolutionCodeAfter continues from the code returned.
WORD MdlFindResolutionCodeByX(WORD dpiX) {
    if (dpiX == 0) return 0;
    for (const ResolutionRow* r = CfgGetResolutionTable(); r->code != 0; ++r)
        if (r->dpiX == dpiX) return r->code;
    return 0;
}

// Steps through the rows that share a horizontal resolution: start with MdlFindResolutionCodeByX
// and pass each result back in until 0 comes. The position is found again from the code, so this
// relies on a code standing in just one row.
WORD MdlFindResolutionCodeAfter(WORD dpiX, WORD code) {
    const ResolutionRow* row = MdlFindResolutionRow(code);
    if (dpiX == 0 || row == nullptr) return 0;
    for (const ResolutionRow* r = row + 1; r->code != 0; ++r)
        if (r->dpiX == dpiX) return r->code;
    return 0;
}

// ---------------------------------------------------------------------------
// Paper geometry.

LONG MdlGetPaperExtent(SettingsContext* ctx, MdlSize* out) { return MdlGetPaperSize(ctx, out, 0); }

// Measures a paper from the model's list, turned to the current orientation. The itemId only
// selects which setting supplies the paper code; 0 means the setting named by the paper node
// itself. The entry is always sought in the dmPaperSize list, and out is untouched when the result
// is 0.
LONG MdlGetPaperSize(SettingsContext* ctx, MdlSize* out, WORD itemId) {
    const ModelNode* node = MdlFindNode(Item::dmPaperSize, ctx);
    if (node == nullptr || out == nullptr) return 0;
    WORD code;
    if (itemId != 0) {
        code = static_cast<WORD>(CfgGetItemDecoded(ctx, itemId));
    } else {
        const ItemDescriptor* d = CfgFindItemByKey(ctx, static_cast<WORD>(MdlNodeNameKey(node)));
        if (d == nullptr) return 0;
        code = static_cast<WORD>(CfgReadItemDecoded(ctx, d));
    }
    const BYTE* e = FindPaperEntry(ctx, code);
    if (e == nullptr) return 0;
    LONG w = ImgI32(e, kPaperWidth), l = ImgI32(e, kPaperLength);
    // Landscape exchanges the sides: a paper stored as 2100 by 2970 is reported as 2970 by 2100.
    if (CfgGetItemValue(ctx, Item::dmOrientation) == 2) std::swap(w, l);  // stored DMORIENT_LANDSCAPE
    out->width = w;
    out->length = l;
    return 1;
}

// Finds the printable area for the current resolution and orientation. The first pass wants a
// record that matches both; the second accepts another orientation and turns it. The first
// matching record wins in either pass, so their order in the model matters. Either output may be
// null.
LONG MdlGetPaperImageArea(SettingsContext* ctx, MdlRect* area, MdlSize* paper, WORD paperCode) {
    if (MdlFindNode(Item::dmPaperSize, ctx) == nullptr) return 0;
    const WORD resolution = static_cast<WORD>(CfgGetItemDecoded(ctx, Item::zdmDstResolutionW));
    const WORD orientation = static_cast<WORD>(CfgGetItemDecoded(ctx, Item::dmOrientation));
    const BYTE* e = FindPaperEntry(ctx, paperCode);
    if (e == nullptr) return 0;
    const BYTE* first = ImgPtr(e, kPaperGeometry);
    for (const BYTE* g = first; g; g = ImgPtr(g, kGeoNext)) {
        if (ImgU16(g, kGeoResolution) != resolution || ImgU16(g, kGeoOrientation) != orientation ||
            !GeometryConditionHolds(ctx, g))
            continue;
        // Records hold a corner and an extent, while the rectangle takes edges: left 50 with width
        // 2000 gives a right edge of 2050.
        if (area) *area = {ImgI32(g, kGeoLeft), ImgI32(g, kGeoTop), ImgI32(g, kGeoLeft) + ImgI32(g, kGeoWidth),
                           ImgI32(g, kGeoTop) + ImgI32(g, kGeoHeight)};
        if (paper) *paper = {ImgI32(g, kGeoPaperWidth), ImgI32(g, kGeoPaperLength)};
        return 1;
    }
    // No record for the orientation: the one of the other orientation, turned a quarter.
    for (const BYTE* g = first; g; g = ImgPtr(g, kGeoNext)) {
        // The first pass has already failed, so a record that matches here is for a different
        // orientation. Its axes are exchanged: left 50, top 80, width 2000 and height 2900 become
        // left 80, top 50, right 2980 and bottom 2050.
        if (ImgU16(g, kGeoResolution) != resolution || !GeometryConditionHolds(ctx, g)) continue;
        if (area) *area = {ImgI32(g, kGeoTop), ImgI32(g, kGeoLeft), ImgI32(g, kGeoTop) + ImgI32(g, kGeoHeight),
                           ImgI32(g, kGeoLeft) + ImgI32(g, kGeoWidth)};
        if (paper) *paper = {ImgI32(g, kGeoPaperLength), ImgI32(g, kGeoPaperWidth)};
        return 1;
    }
    return 0;
}

// Finds the first listed paper with these dimensions that is also allowed as output paper, and
// returns its stored code, or 0 if there is none.
WORD MdlFindPaperSizeByDimensions(SettingsContext* ctx, LONG width, LONG length, BOOL tolerant) {
    const ModelNode* node = MdlFindNode(Item::dmPaperSize, ctx);
    if (node == nullptr) return 0;
    const LONG t = tolerant ? 17 : 0;
    ItemDescriptor* d = CfgFindItemByKey(ctx, static_cast<WORD>(MdlNodeNameKey(node)));
    // The tolerance works upwards only. With t at 17, an entry 2100 wide accepts 2100 to 2117 but
    // neither 2099 nor 2118.
    auto fits = [t](LONG W, LONG L, LONG a, LONG b) { return W <= a && a <= W + t && L <= b && b <= L + t; };
    for (const BYTE* e = MdlNodeValueData(node); e; e = MdlValueNext(e)) {
        const LONG W = ImgI32(e, kPaperWidth), L = ImgI32(e, kPaperLength);
        // The sides are also tried exchanged, so a sheet given in landscape finds its portrait
        // entry.
        if (!fits(W, L, width, length) && !fits(W, L, length, width)) continue;
        // The list holds decoded codes. The tests below and the caller work with the stored form,
        // so the code is encoded first; without a descriptor it is used as it is.
        const WORD code = static_cast<WORD>(d ? CfgEncodeItemValue(ctx, d, MdlValueCode(e)) : MdlValueCode(e));
        // These codes are passed over even if the dimensions match, and the search goes on to
        // later entries.
        if (code == 256 || (code >= 384 && code <= 393)) continue;
        // Permission is asked for the output paper setting, not the source paper. Results 0, 2 and
        // 3 turn the entry down.
        const LONG allowed = CfgIsValueAllowed(Item::zdmOutPaperSize, code, ctx);
        if (allowed == 0 || allowed == 2 || allowed == 3) continue;
        return code;
    }
    return 0;
}

namespace {

// The DM_PAPERSIZE bit of dmFields, which says that dmPaperSize has been set.
constexpr DWORD kFieldPaperSize = 0x2;
// The output paper value for which MdlGetOutputPaperSize measures the input paper instead.
constexpr LONG kSameAsSource = 1024;

// A width and length in 1/1200 inch as 0.1 mm, turned for landscape when asked.
void CustomSizeOf(SettingsContext* ctx, DWORD width, DWORD length, MdlSize* out, bool turn) {
    // For example, 1200 units are one inch and become 254.
    out->width = static_cast<LONG>(CfgDotsToUserUnits(1, width, 1200));
    out->length = static_cast<LONG>(CfgDotsToUserUnits(1, length, 1200));
    if (turn && CfgGetItemValue(ctx, Item::dmOrientation) == 2) std::swap(out->width, out->length);
}

// The current custom size: settings 916 and 917.
void CurrentCustomSize(SettingsContext* ctx, MdlSize* out, bool turn) {
    CustomSizeOf(ctx, static_cast<DWORD>(CfgGetItemValue(ctx, Item::wdmFreeSizeWidth)),
                 static_cast<DWORD>(CfgGetItemValue(ctx, Item::wdmFreeSizeLength)), out, turn);
}

// The slot's FreeSizeRow filled from the current custom size (paper for 256, print for 448):
// its width and length. False when the row cannot be had.
bool FilledRowSize(SettingsContext* ctx, LONG code, LONG slot, MdlSize* out, bool turn) {
    // Filling comes before reading, so the row shows the current size rather than what the slot
    // held before. It also means that measuring changes the slot.
    StoFillCurrentSizeRow(ctx, code, slot);
    const FreeSizeRow* row = StoGetFreeSizeRow(ctx, slot);
    if (row == nullptr) return false;
    CustomSizeOf(ctx, static_cast<DWORD>(row->width), static_cast<DWORD>(row->length), out, turn);
    return true;
}

}  // namespace

// Measures a custom paper as output or, with input set, as source. This is not a pure query:
// depending on the branch it refills the slot's row or loads the slot into the current size
// settings. Output sizes are not turned here, while input sizes taken from a slot follow the
// orientation.
LONG MdlGetCustomPaperSize(SettingsContext* ctx, MdlSize* out, LONG code, BOOL input) {
    // Like every paper query, it measures only for a model that describes the paper.
    if (ctx == nullptr || out == nullptr || MdlFindNode(Item::dmPaperSize, ctx) == nullptr) return 0;
    const LONG slot = StoFreeSizePaperToSlot(code);
    if (!input) {
        // The row of code 448 is filled from the current print size and measured; any other
        // slot is loaded into the settings.
        if (code == 448) return FilledRowSize(ctx, code, slot, out, false) ? 1 : 0;
        StoLoadFreeSizeSlot(ctx, slot);
        CurrentCustomSize(ctx, out, false);
        return 1;
    }
    const DWORD fields = static_cast<DWORD>(CfgGetItemValue(ctx, Item::dmFields));
    const LONG paper = static_cast<SHORT>(CfgGetItemValue(ctx, Item::dmPaperSize));
    // A paper chosen by code other than 256 is measured through its slot: the row is filled,
    // loaded into the settings and read from there, in that order. With the field bit clear, or
    // for 256, the size comes from the row alone or from the dmPaperWidth and dmPaperLength
    // settings.
    if ((fields & kFieldPaperSize) && paper != 256) {
        StoFillCurrentSizeRow(ctx, code, slot);
        StoLoadFreeSizeSlot(ctx, slot);
        CurrentCustomSize(ctx, out, true);
    } else if (CfgGetItemValue(ctx, Item::zdmFuncSelectFreeShortOver) == 1) {
        if (!FilledRowSize(ctx, code, slot, out, true)) return 0;
    } else {
        // These two are already in 0.1 mm, as in DEVMODE, so they are neither converted nor
        // turned.
        out->width = static_cast<SHORT>(CfgGetItemValue(ctx, Item::dmPaperWidth));
        out->length = static_cast<SHORT>(CfgGetItemValue(ctx, Item::dmPaperLength));
    }
    return 1;
}

// Custom codes must be sorted out first, because their size comes from the settings and slots and
// not from the model's paper list. The raw value is tested here, while MdlGetPaperSize works with
// the decoded one.
LONG MdlGetInputPaperSize(SettingsContext* ctx, MdlSize* out) {
    const ModelNode* node = MdlFindNode(Item::dmPaperSize, ctx);
    if (node == nullptr || out == nullptr) return 0;
    const ItemDescriptor* d = CfgFindItemByKey(ctx, static_cast<WORD>(MdlNodeNameKey(node)));
    if (d == nullptr) return 0;
    const LONG code = static_cast<LONG>(CfgReadItemRaw(ctx, d));
    if (CfgIsCustomSizeCode(code)) return MdlGetCustomPaperSize(ctx, out, code, TRUE);
    return MdlGetPaperSize(ctx, out, 0);
}

LONG MdlGetOutputPaperSize(SettingsContext* ctx, MdlSize* out) {
    if (ctx == nullptr || out == nullptr) return 0;
    const LONG code = static_cast<SHORT>(CfgGetItemValue(ctx, Item::zdmOutPaperSize));
    // This and the custom test come before the swap below, as neither case needs the source paper
    // setting changed.
    if (code == kSameAsSource) return MdlGetInputPaperSize(ctx, out);
    if (CfgIsCustomSizeCode(code)) return MdlGetCustomPaperSize(ctx, out, code, FALSE);
    // The output paper is measured as if it were the source paper.
    const ULONG_PTR source = CfgGetItemValue(ctx, Item::dmPaperSize);
    CfgSetItemValue(ctx, Item::dmPaperSize, static_cast<ULONG_PTR>(code));
    const LONG result = MdlGetInputPaperSize(ctx, out);
    // The source paper is put back whatever the measurement returned, so no early return may be
    // added between the two writes.
    CfgSetItemValue(ctx, Item::dmPaperSize, source);
    return result;
}

// ---------------------------------------------------------------------------
// Font lists.

MdlFontListRecord* MdlGetDeviceFontList(SettingsContext* ctx, LONG* count) {
    return FontList(ctx, count, kImgDeviceFonts, kImgDeviceFontCount);
}

MdlFontListRecord* MdlGetFontCartridgeList(SettingsContext* ctx, LONG* count) {
    return FontList(ctx, count, kImgFontCartridge, kImgFontCartridgeCount);
}

// Returns name pairs in a list that the caller owns. Unlike the two lists above, *count is written
// only on success, so test the pointer before using it.
MdlFontSubstRecord* MdlGetFontSubstList(SettingsContext* ctx, LONG* count) {
    const ModelNode* node = MdlFirstNode(ImageOf(ctx));
    while (node && MdlNodeTypeWord(node) != kTypeFontTbl) node = MdlNodeNext(node);
    if (node == nullptr) return nullptr;
    // Only the first entry with a nonzero count is used; later entries of the node are not merged
    // in.
    const BYTE* e = MdlNodeValueData(node);
    while (e && ImgI32(e, kFontTblCount) == 0) e = MdlValueNext(e);
    if (e == nullptr) return nullptr;
    const LONG n = ImgI32(e, kFontTblCount);
    const BYTE* first = ImgPtr(e, kFontTblFirst);
    const BYTE* second = ImgPtr(e, kFontTblSecond);
    // The two name arrays run in parallel, so both must be there for a pair to make sense.
    if (n <= 0 || first == nullptr || second == nullptr) return nullptr;
    auto* out = static_cast<MdlFontSubstRecord*>(CfgAlloc(sizeof(MdlFontSubstRecord) * size_t(n)));
    if (out == nullptr) return nullptr;
    for (LONG i = 0; i < n; ++i) {
        CopyName(out[i].first, reinterpret_cast<const char*>(ImgPtr(first, 8 * size_t(i))));
        CopyName(out[i].second, reinterpret_cast<const char*>(ImgPtr(second, 8 * size_t(i))));
    }
    if (count) *count = n;
    return out;
}

// Gives the same name as MdlGetUiResDllName, for callers that hold an image but no context.
LPCWSTR MdlGetResourceLibraryName(const ModelImage* image) {
    return image ? reinterpret_cast<LPCWSTR>(ImgPtr(image, kImgResDllName)) : nullptr;
}

// ---------------------------------------------------------------------------
// Ranges of numeric controls.

namespace {

// The Numeric record of a setting's model node, or none.
const BYTE* NumericRecordOf(SettingsContext* ctx, WORD itemId) {
    // ControlItemId returns 0 when it finds no item, and that ends here as "no record".
    if (itemId == 0) return nullptr;
    const ModelNode* node = MdlGetItemNode(itemId, ctx);
    if (node == nullptr || (MdlNodeTypeWord(node) & ~kTypeFlagMask) != kTypeNumeric) return nullptr;
    return MdlNodeValueData(node);
}

// A descriptor already bound to the control is preferred; the name key is looked up only without
// one.
WORD ControlItemId(const SettingsContext* ctx, const ControlEntry* control) {
    if (control->descriptor != nullptr) return control->descriptor->id;
    const ItemDescriptor* d = CfgFindItemByKey(ctx, control->nameKey);
    return d ? d->id : 0;
}

}  // namespace

// Tries three sources in order: the size limits of the control, its own node, then the node of its
// setting. If none has a range, both outputs keep their values, so callers should preset them.
void CfgGetControlRange(SettingsContext* ctx, const ControlEntry* control, LONG* minimum, LONG* maximum) {
    if (ctx == nullptr || control == nullptr) return;
    LONG low = 0;
    LONG high = 0;
    if (StoGetControlSizeLimits(ctx, control, &low, &high) == 1) {
        if (minimum) *minimum = CfgMasterToDisplayUnits(ctx, 0, low);
        if (maximum) *maximum = CfgMasterToDisplayUnits(ctx, 0, high);
        return;
    }
    // The control's own node first: the custom size's boxes are bound to their nodes by the
    // boxes' own names, which the size settings' names do not lead back to.
    const ModelNode* own = control->node;
    // The own node counts only if it is Numeric. Another kind, or one without a record, falls
    // through to the setting's node.
    const BYTE* record = own != nullptr && (MdlNodeTypeWord(own) & ~kTypeFlagMask) == kTypeNumeric
                             ? MdlNodeValueData(own)
                             : nullptr;
    if (record == nullptr) record = NumericRecordOf(ctx, ControlItemId(ctx, control));
    if (record == nullptr) return;
    CfgInwardDisplayRange(ctx, ImgI32(record, kNumericMin), ImgI32(record, kNumericMax), minimum, maximum);
}
