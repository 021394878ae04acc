// Value validity against the model's nodes, the repairs of rejected values, and the
// fallback ranges of the public device-mode fields.
#include "model/validity.h"

#include "model/judge_eval.h"
#include "model/node_queries.h"
#include "qsvl/model_image.h"
#include "settings/code_tables.h"
#include "settings/devmode_header.h"
#include "settings/item_access.h"

namespace {

// Type settings whose disabled values count only while their function is switched on.
struct GatedType {
    WORD item;
    WORD gate;
};
// For example, a type of setting 94 that the model disables is still accepted while setting 58 is
// off, since it then has no effect. ListCheckFull is the only user of this table.
constexpr GatedType kGatedTypes[] = {
    {94, 58},    // zdmDuplexType by zdmFuncSelectDuplex
    {120, 62},   // zdmPunchType by zdmFuncSelectPunch
    {121, 63},   // zdmStapleType by zdmFuncSelectStaple
    {511, 78},   // zdmFoldType by zdmFuncSelectFold
    {522, 516},  // zdmCopyProtectTileMask by zdmCopyProtectFuncSelectMaskPattern
};

// Strips the flag bits so that the kind can be compared directly. A missing node gives 0, which
// callers treat as no known kind.
WORD NodeKind(const ModelNode* n) { return n ? static_cast<WORD>(MdlNodeTypeWord(n) & ~kTypeFlagMask) : 0; }

bool IsListKind(WORD kind) {
    return kind == kTypePickOne || kind == kTypePickMany || kind == kTypePickPage || kind == kTypePickSlot;
}

bool HasValueMap(const ItemDescriptor* d) { return d && d->side && d->side->valueMap; }

bool InValueList(const ModelNode* n, WORD code) {
    for (const BYTE* e = MdlNodeValueData(n); e; e = MdlValueNext(e))
        if (MdlValueCode(e) == code) return true;
    return false;
}

// The outputs are written only when the answer is true, so callers must not use them otherwise.
bool NumericRange(const ModelNode* n, LONG* lo, LONG* hi) {
    if (n == nullptr || NodeKind(n) != kTypeNumeric || MdlNodeValueData(n) == nullptr) return false;
    *lo = ImgI32(MdlNodeValueData(n), kNumericMin);
    *hi = ImgI32(MdlNodeValueData(n), kNumericMax);
    return true;
}

LONG NumericCheck(const ModelNode* n, LONG v) {
    LONG lo = 0, hi = 0;
    // Both ends belong to the range. A numeric node without range data rejects every value.
    return NumericRange(n, &lo, &hi) && lo <= v && v <= hi ? 1 : 0;
}

// Step of the list checks for a setting with a value map: 0 rejects a stored value the
// map does not know; otherwise the value becomes the model's value. *decoded is the
// translation (0 without a map).
bool TranslateThroughMap(const SettingsContext* ctx, const ItemDescriptor* d, LONG* v, DWORD* decoded) {
    *decoded = 0;
    if (!HasValueMap(d)) return true;
    const DWORD stored = static_cast<DWORD>(*v);
    const DWORD m = static_cast<DWORD>(CfgDecodeItemValue(ctx, d, stored));
    // A decoded value equal to the stored one is ambiguous: the map may translate the value to
    // itself or may not know it at all. The second question tells the two apart.
    if (m == stored && !CfgIsMappedValue(ctx, d, stored)) return false;
    *decoded = m;
    *v = static_cast<LONG>(m);
    return true;
}

// The setting as a whole is neither disabled nor hidden, and it is switched on.
bool GateIsOn(WORD gate, SettingsContext* ctx) {
    const ModelNode* g = MdlGetItemNode(gate, ctx);
    // A switch the model does not have counts as off, so the types it governs are never reported
    // as disabled.
    if (g == nullptr) return false;
    if (MdlEvalNodeJudge(g, 0, ctx) != 0 || MdlEvalNodeItem(g, 0, ctx) != 0) return false;
    return static_cast<DWORD>(CfgGetItemValue(ctx, gate)) != 0;
}

LONG StoredOrientation(const SettingsContext* ctx) {
    return static_cast<SHORT>(CfgGetItemValue(ctx, Item::dmOrientation));
}

// zdmNUPType was found in its value list: keep zdmNUPPOSTKind and the type in step.
void ApplyNupRule(const ModelNode* n, LONG passed, WORD v, SettingsContext* ctx) {
    if (!GateIsOn(Item::zdmFuncSelectNup, ctx)) return;
    const LONG m = static_cast<LONG>(CfgGetItemValue(ctx, Item::zdmNUPPOSTKind));
    const LONG o = CfgGetNupKindOfType(passed);
    const bool portrait = StoredOrientation(ctx) == 1;
    const LONG r = portrait ? 1 : 3;
    // Type and kind agree. Only kinds 1, 10 and 11 have a replacement that depends on the
    // orientation, and it is written only when the model disables the present type: kind 10 in
    // portrait becomes type 161, in landscape 163.
    if (o == m) {
        if (m != 1 && m != 10 && m != 11) return;
        if (MdlEvalNodeJudge(n, v, ctx) == 0) return;
        const LONG type = m == 1 ? r : m == 10 ? (portrait ? 161 : 163) : (portrait ? 129 : 130);
        CfgSetItemValue(ctx, Item::zdmNUPType, static_cast<ULONG_PTR>(type));
        return;
    }
    switch (m) {
        case 1: case 2: case 3: case 4: case 9: case 10: case 11:
            // When they disagree the type wins: kind 2 with type 65 turns the kind into 3. If the
            // type belongs to kind 1, it is also reset to 1 for portrait or 3 for landscape. A
            // type of no known kind changes nothing.
            if (o != 0) CfgSetItemValue(ctx, Item::zdmNUPPOSTKind, static_cast<ULONG_PTR>(o));
            if (o == 1) CfgSetItemValue(ctx, Item::zdmNUPType, static_cast<ULONG_PTR>(r));
            break;
        default: break;
    }
}

// Answers 0 for a value that is not listed, 1 for an accepted one, 4 for a disabled one and 5 for
// a hidden one. The order of the tests decides which answer wins.
LONG ListCheckFull(ItemDescriptor* d, WORD id, LONG passed, SettingsContext* ctx, const ModelNode* n) {
    LONG v = passed;
    DWORD decoded = 0;
    if (!TranslateThroughMap(ctx, d, &v, &decoded)) return 0;
    // Without a value list the map alone decides, and a value that translates to 0 is rejected, as
    // is every value of a setting without a map.
    if (n == nullptr || MdlNodeValueData(n) == nullptr) return decoded != 0 ? 1 : 0;
    const WORD code = static_cast<WORD>(v);
    if (!InValueList(n, code)) return 0;
    // The gated types leave here, so the hidden test further down is not applied to them.
    for (const GatedType& g : kGatedTypes)
        if (g.item == id) return GateIsOn(g.gate, ctx) && MdlEvalNodeJudge(n, code, ctx) != 0 ? 4 : 1;
    // A listed N-up type is accepted even if the model disables it, because ApplyNupRule has
    // already adjusted the settings where needed.
    if (id == Item::zdmNUPType) {
        ApplyNupRule(n, passed, code, ctx);
        return 1;
    }
    const bool matchingMode = id == Item::zdmColorMatchingMode || (id >= Item::wdmColorMatchingText && id <= Item::wdmColorMatchingImage);
    // These codes must still be in the node's list, but they skip the disabled and hidden tests.
    // The range is compared with the stored value, not with the translated one.
    if (matchingMode && passed >= 200 && passed <= 215) return 1;
    // Disabled is asked before hidden, so a value that is both answers 4. That matters to
    // CfgValidateItemValue, which lets hidden values stand but may replace disabled ones.
    if (MdlEvalNodeJudge(n, code, ctx) != 0) return 4;
    if (MdlEvalNodeItem(n, code, ctx) != 0) return 5;
    return 1;
}

// Shared head of the four checks: 2 or 3 ends the check, 0 goes on with d and n set.
LONG CheckHead(WORD id, SettingsContext* ctx, ItemDescriptor** d, const ModelNode** n) {
    *d = ctx ? CfgFindItem(ctx, id) : nullptr;
    if (*d == nullptr || (*d)->nameKey == 0) return kValidityNoKey;
    *n = MdlGetItemNode(id, ctx);
    if (*n == nullptr || MdlNodeTypeWord(*n) == kTypeUnknown) return kValidityNoNode;
    return 0;
}

// zdmPresetNo keeps slots 0-127 and the stored "none" byte; anything else becomes slot 0.
void ApplyPresetRule(SettingsContext* ctx, LONG value) {
    LONG w = value;
    // Numbers counted from the base become plain slots first, so base + 3 is tested as slot 3.
    if (w >= kPresetNumberBase && w <= kPresetNumberBase + 15)
        w -= kPresetNumberBase;
    else if (w == kPresetNumberNone)
        w = 255;
    // The unsigned comparison keeps negative numbers from passing as small slots. A value whose
    // low byte is 0xFF counts as "none". In both cases nothing is written and the stored value
    // stays.
    if (static_cast<DWORD>(w) <= 127 || (w & 0xFF) == 0xFF) return;
    CfgSetItemEncoded(ctx, Item::zdmPresetNo, 0);
}

LONG Signed16(LONG v) { return static_cast<SHORT>(v); }

// Acceptor: 1 accept, 0 reject; without a model answer the fallback decides.
LONG Accept(LONG answer, LONG value, LONG (*fallback)(LONG)) {
    if (answer == kValidityAllowed) return 1;
    if (answer == kValidityNoKey || answer == kValidityNoNode) return fallback ? fallback(value) : 0;
    return 0;
}

// Gives 0 to 9 for the ten consecutive custom codes and -1 for any other code.
LONG SlotOfCode(LONG code) {
    return code >= static_cast<LONG>(kFirstCustomSizeCode) && code <= static_cast<LONG>(kFirstCustomSizeCode) + 9
               ? code - static_cast<LONG>(kFirstCustomSizeCode)
               : -1;
}

}  // namespace

// Takes the stored type, not the model's code. For example 38 gives kind 2 and 130 gives kind 11;
// 0 means that the type belongs to no known kind.
LONG CfgGetNupKindOfType(LONG t) {
    switch (t) {
        case 1: case 2: case 3: return 1;
        case 33: case 34: case 37: case 38: return 2;
        case 65: case 66: case 69: case 70: return 3;
        case 97: case 98: case 101: case 102: return 4;
        case 161: case 162: case 163: case 164: return 10;
        case 129: case 130: return 11;
        case 32769: case 32770: case 32771: return 9;
        default: return 0;
    }
}

LONG CfgCheckNodeValue(ItemDescriptor* d, WORD id, LONG value, SettingsContext* ctx, const ModelNode* n) {
    if (ctx == nullptr) return 0;
    const WORD kind = NodeKind(n);
    // A setting without a node, or with a node of another kind, has nothing to be tested against
    // and is accepted.
    LONG a = 1;
    if (IsListKind(kind))
        a = ListCheckFull(d, id, value, ctx, n);
    else if (kind == kTypeBoolean)
        a = value == 0 || value == 1 ? 1 : 0;
    else if (kind == kTypeNumeric)
        a = NumericCheck(n, value);
    // These two values stand outside the model's lists. The test comes last so that it overrides
    // any rejection above, including disabled and hidden.
    if ((id == Item::zdmUserPrintMacro && value == 160) || (id == Item::zdmColorMode && value == 255)) a = 1;
    return a;
}

LONG CfgCheckItemValue(ItemDescriptor* d, WORD id, LONG value, SettingsContext* ctx) {
    if (ctx == nullptr) return 0;
    return CfgCheckNodeValue(d, id, value, ctx, MdlGetItemNode(id, ctx));
}

// Simpler than CfgCheckNodeValue: a disabled value is plainly rejected, hidden values are not
// singled out, and neither the gates nor the N-up rule take part.
LONG CfgCheckNodeValueBasic(ItemDescriptor* d, WORD id, LONG value, SettingsContext* ctx) {
    if (ctx == nullptr) return 0;
    const ModelNode* n = MdlGetItemNode(id, ctx);
    const WORD kind = MdlGetNodeType(id, ctx);
    if (IsListKind(kind)) {
        LONG v = value;
        DWORD decoded = 0;
        if (!TranslateThroughMap(ctx, d, &v, &decoded)) return 0;
        if (n == nullptr || MdlNodeValueData(n) == nullptr) return decoded != 0 ? 1 : 0;
        const WORD code = static_cast<WORD>(v);
        if (!InValueList(n, code)) return 0;
        return MdlEvalNodeJudge(n, code, ctx) != 0 ? 0 : 1;
    }
    if (kind == kTypeBoolean) return value == 0 || value == 1 ? 1 : 0;
    if (kind == kTypeNumeric) return NumericCheck(n, value);
    return 1;
}

// Only the two scales are moved to the nearer end of their range: with a range of 25 to 400, 10
// becomes 25 and 500 becomes 400. Other settings, and scales without a range, take the default.
void CfgRepairItemValue(SettingsContext* ctx, ItemDescriptor* d, WORD id, LONG value) {
    if (ctx == nullptr || d == nullptr) return;
    if (id == Item::zdmScaleH || id == Item::zdmScaleV) {
        LONG lo = 0, hi = 0;
        if (NumericRange(MdlGetItemNode(id, ctx), &lo, &hi)) {
            if (value < lo) {
                // Going through DWORD keeps a negative bound from being sign-extended into the
                // upper half of the 64-bit argument.
                CfgWriteItemEncoded(ctx, d, static_cast<ULONG_PTR>(static_cast<DWORD>(lo)));
                return;
            }
            if (value > hi) {
                CfgWriteItemEncoded(ctx, d, static_cast<ULONG_PTR>(static_cast<DWORD>(hi)));
                return;
            }
        }
    }
    CfgSetItemDefault(ctx, d);
}

// An answer of 1 does not mean that value was accepted: it may have been replaced by a repair or a
// default. Callers have to read the setting again to learn what is stored.
LONG CfgValidateItemValue(WORD id, LONG value, SettingsContext* ctx) {
    ItemDescriptor* d = nullptr;
    const ModelNode* n = nullptr;
    if (const LONG head = CheckHead(id, ctx, &d, &n)) return head;
    const LONG a = CfgCheckNodeValue(d, id, value, ctx, n);
    if (a == kValidityAllowed || a == kValidityHidden) return 1;
    // Handled before the general repair because the preset has its own rule and must not receive
    // the model's default.
    if (id == Item::zdmPresetNo) {
        ApplyPresetRule(ctx, value);
        return 1;
    }
    const DWORD flags = CfgGetApplyFlags(ctx);
    // With this flag a disabled value stays stored. Values that are not listed at all are still
    // replaced below.
    if (a == kValidityDisabled && (flags & kApplyKeepDisabled)) return 1;
    if (flags & kApplyRepairToRange)
        CfgRepairItemValue(ctx, d, id, value);
    else
        CfgSetItemDefault(ctx, d);
    return 1;
}

LONG CfgValidateItemValueBasic(WORD id, LONG value, SettingsContext* ctx) {
    ItemDescriptor* d = nullptr;
    const ModelNode* n = nullptr;
    if (const LONG head = CheckHead(id, ctx, &d, &n)) return head;
    if (CfgCheckNodeValueBasic(d, id, value, ctx) == 1) return 1;
    // For a mapped setting whose type word has one of the two low bits set, nothing is repaired;
    // the answer only tells whether the map knows the value.
    if (HasValueMap(d) && (MdlNodeTypeWord(n) & 3) != 0)
        return CfgIsMappedValue(ctx, d, static_cast<DWORD>(value)) ? 1 : 0;
    if (id == Item::zdmPresetNo) {
        ApplyPresetRule(ctx, value);
        return 1;
    }
    CfgSetItemDefault(ctx, d);
    return 1;
}

// Does not repair the rejected value, unlike CfgValidateItemValue, and reports disabled values as
// not allowed.
LONG CfgIsValueAllowed(WORD id, LONG value, SettingsContext* ctx) {
    ItemDescriptor* d = nullptr;
    const ModelNode* n = nullptr;
    if (const LONG head = CheckHead(id, ctx, &d, &n)) return head;
    const LONG a = CfgCheckNodeValue(d, id, value, ctx, n);
    return a == kValidityAllowed || a == kValidityHidden ? 1 : 0;
}

LONG CfgIsValueAllowedBasic(WORD id, LONG value, SettingsContext* ctx) {
    ItemDescriptor* d = nullptr;
    const ModelNode* n = nullptr;
    if (const LONG head = CheckHead(id, ctx, &d, &n)) return head;
    return CfgCheckNodeValueBasic(d, id, value, ctx);
}

// Fallback ranges.
LONG CfgIsFallbackSource(LONG value) {
    const LONG v = Signed16(value);
    return (v >= 1 && v <= 15) || CfgIsValueInItemDomain(Item::dmDefaultSource, static_cast<DWORD>(v)) ? 1 : 0;
}
LONG CfgIsOneOrTwo(LONG value) {
    const LONG v = Signed16(value);
    return v == 1 || v == 2 ? 1 : 0;
}
LONG CfgIsFallbackPaper(LONG value) {
    const LONG v = Signed16(value);
    return (v >= 1 && v <= 118) || CfgIsValueInItemDomain(Item::dmPaperSize, static_cast<DWORD>(v)) ? 1 : 0;
}
LONG CfgIsFallbackQuality(LONG value) {
    return CfgIsValueInItemDomain(Item::dmPrintQuality, static_cast<DWORD>(Signed16(value))) ? 1 : 0;
}
LONG CfgIsFallbackDuplex(LONG value) {
    const LONG v = Signed16(value);
    return v >= 1 && v <= 3 ? 1 : 0;
}
LONG CfgIsFallbackTTOption(LONG value) {
    const LONG v = Signed16(value);
    return v >= 1 && v <= 4 ? 1 : 0;
}
LONG CfgIsFallbackICMMethod(LONG value) {
    return (value >= 1 && value <= 4) || CfgIsValueInItemDomain(Item::dmICMMethod, static_cast<DWORD>(value)) ? 1 : 0;
}
LONG CfgIsFallbackICMIntent(LONG value) {
    return (value >= 1 && value <= 2) || CfgIsValueInItemDomain(Item::dmICMIntent, static_cast<DWORD>(value)) ? 1 : 0;
}
LONG CfgIsFallbackMediaType(LONG value) {
    return (value >= 1 && value <= 3) || CfgIsValueInItemDomain(Item::dmMediaType, static_cast<DWORD>(value)) ? 1 : 0;
}
LONG CfgIsFallbackDitherType(LONG value) {
    return (value >= 1 && value <= 4) || value == 10 ||
                   CfgIsValueInItemDomain(Item::dmDitherType, static_cast<DWORD>(value))
               ? 1
               : 0;
}
LONG CfgIsQualityLevel(LONG value) {
    const LONG v = Signed16(value);
    return v >= -4 && v <= -1 ? 1 : 0;
}

// Public-field acceptors. The 16-bit fields are taken as signed 16-bit values whatever
// the caller widened them to.
LONG CfgAcceptSource(LONG value, SettingsContext* ctx) {
    value = Signed16(value);
    return Accept(CfgIsValueAllowedBasic(Item::dmDefaultSource, value, ctx), value, CfgIsFallbackSource);
}
// Uses the validating check, unlike the other acceptors, so a rejected orientation can be replaced
// by the model's default and still answer 1.
LONG CfgAcceptOrientation(LONG value, SettingsContext* ctx) {
    value = Signed16(value);
    return Accept(CfgValidateItemValueBasic(Item::dmOrientation, value, ctx), value, CfgIsOneOrTwo);
}
LONG CfgIsPaperSizeAllowed(LONG value, SettingsContext* ctx) {
    value = Signed16(value);
    // No fallback is given, so a model without a paper size node accepts no paper here.
    return Accept(CfgIsValueAllowedBasic(Item::dmPaperSize, value, ctx), value, nullptr);
}
LONG CfgAcceptQuality(LONG value, SettingsContext* ctx) {
    value = Signed16(value);
    return Accept(CfgIsValueAllowedBasic(Item::dmPrintQuality, value, ctx), value, CfgIsFallbackQuality);
}
LONG CfgAcceptDuplex(LONG value, SettingsContext* ctx) {
    value = Signed16(value);
    return Accept(CfgIsValueAllowedBasic(Item::dmDuplex, value, ctx), value, CfgIsFallbackDuplex);
}
LONG CfgAcceptColor(LONG value, SettingsContext* ctx) {
    value = Signed16(value);
    return Accept(CfgIsValueAllowedBasic(Item::dmColor, value, ctx), value, CfgIsOneOrTwo);
}
LONG CfgAcceptTTOption(LONG value, SettingsContext* ctx) {
    value = Signed16(value);
    return Accept(CfgIsValueAllowedBasic(Item::dmTTOption, value, ctx), value, CfgIsFallbackTTOption);
}
// This field and the three after it are 32 bits wide, so the value is not narrowed first.
LONG CfgAcceptICMMethod(LONG value, SettingsContext* ctx) {
    return Accept(CfgIsValueAllowedBasic(Item::dmICMMethod, value, ctx), value, CfgIsFallbackICMMethod);
}
LONG CfgAcceptICMIntent(LONG value, SettingsContext* ctx) {
    return Accept(CfgIsValueAllowedBasic(Item::dmICMIntent, value, ctx), value, CfgIsFallbackICMIntent);
}
LONG CfgAcceptMediaType(LONG value, SettingsContext* ctx) {
    return Accept(CfgIsValueAllowedBasic(Item::dmMediaType, value, ctx), value, CfgIsFallbackMediaType);
}
LONG CfgAcceptDitherType(LONG value, SettingsContext* ctx) {
    return Accept(CfgIsValueAllowedBasic(Item::dmDitherType, value, ctx), value, CfgIsFallbackDitherType);
}
// Form names are not tested against the model; each one is accepted.
LONG CfgAcceptFormName(LONG, SettingsContext*) { return 1; }

// Paper codes.
LONG CfgIsCustomSizeCode(LONG code) {
    return SlotOfCode(code) >= 0 || code == static_cast<LONG>(kCustomSizeSlot10Code) ||
                   code == static_cast<LONG>(kCustomSizeSlot11Code)
               ? 1
               : 0;
}
LONG CfgIsDefinedCustomSize(LONG code, SettingsContext*) { return code != 0 && CfgIsCustomSizeCode(code) ? 1 : 0; }
LONG CfgIsSameAsSourceSize(LONG code) { return code == static_cast<LONG>(kSameAsSourceSizeCode) ? 1 : 0; }
LONG CfgGetPaperSlot(SettingsContext* ctx) {
    // The public paper size is a signed 16-bit field and is narrowed before the comparison, while
    // the output paper size below is compared at its full 32 bits.
    return ctx ? SlotOfCode(static_cast<SHORT>(CfgGetItemValue(ctx, Item::dmPaperSize))) : -1;
}
LONG CfgGetOutPaperSlot(SettingsContext* ctx) {
    return ctx ? SlotOfCode(static_cast<LONG>(CfgGetItemValue(ctx, Item::zdmOutPaperSize))) : -1;
}

// The default is whatever value the model's node gives for the setting under the current context.
// It is written in encoded form, through DWORD so that no sign reaches the upper half.
void CfgSetItemDefault(SettingsContext* ctx, ItemDescriptor* d) {
    if (ctx == nullptr || d == nullptr) return;
    CfgWriteItemEncoded(ctx, d, static_cast<ULONG_PTR>(static_cast<DWORD>(MdlGetNodeValue(d->id, ctx))));
}
