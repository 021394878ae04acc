// The rule callbacks of the PerFieldRuleTable. Each one tests the field's stored value
// (check mode only) and otherwise writes its replacement through the row's own
// descriptor; a descriptor of another setting is never written.
#include "model/validity.h"
#include "qsvl/model_record.h"
#include "session/per_field_rules.h"
#include "settings/code_tables.h"
#include "settings/item_access.h"
#include "settings/language.h"
#include "settings/units.h"

namespace {

constexpr DWORD kMarginLimitTenthMm = 500;  // 50 mm

// The context's own record comes first; the template stands in when there is no context or it has
// no record.
const ModelRecord* RecordOf(const SettingsContext* ctx) {
    return ctx && ctx->modelRecord ? ctx->modelRecord : CfgGetModelRecordTemplate();
}

// Guards each write: the descriptor must carry the id of the rule's row, or a replacement would
// land in another setting.
bool CanWrite(WORD itemId, const ItemDescriptor* d, const SettingsContext* ctx) {
    return ctx != nullptr && d != nullptr && d->id == itemId;
}

// Writes the replacement (stored form); 0 when written, 1 when the descriptor is not
// the row's and nothing could be written.
LONG Replace(WORD itemId, ItemDescriptor* d, SettingsContext* ctx, LONG_PTR value) {
    if (!CanWrite(itemId, d, ctx)) return 1;
    // The cast through DWORD drops the sign extension: a replacement of -1 is handed over as
    // 0xFFFFFFFF, not as a 64-bit -1.
    CfgWriteItemRaw(ctx, d, static_cast<ULONG_PTR>(static_cast<DWORD>(value)));
    return 0;
}

// The common pattern: check mode keeps an accepted value, otherwise the replacement.
LONG KeepOrReplace(bool accepted, WORD itemId, ItemDescriptor* d, LONG mode, SettingsContext* ctx,
                   LONG_PTR replacement) {
    // Outside check mode the accepted flag is ignored and the replacement is written even over a
    // good value. A result of 1 means the field was left as it was, 0 that it was written.
    if (mode == kPerFieldCheck && accepted) return 1;
    return Replace(itemId, d, ctx, replacement);
}

// Both the item ids and the limits are inclusive. isSigned tells InRowRange how to read the stored
// 32 bits.
struct SignedRange {
    WORD first;
    WORD last;
    LONG low;
    LONG high;
    bool isSigned;
};
constexpr SignedRange kRanges[] = {
    {89, 90, 20, 400, false},    // zdmScaleH, zdmScaleV
    {116, 116, 6, 100, false},   // zdmHFFontPoint
    {138, 143, -50, 50, true},   // brightness, contrast, saturation, colour balance
    {399, 402, 1, 9, true},      // zdmGammaC to zdmGammaK
    {411, 411, 1, 99, true},     // zdmSeparationSheetCycle
};

// Signedness matters for stored negatives: item 138 with 0xFFFFFFCE reads as -50 and passes, while
// an unsigned reading would be far above 50.
bool InRowRange(WORD itemId, DWORD value) {
    for (const SignedRange& r : kRanges) {
        if (itemId < r.first || itemId > r.last) continue;
        if (r.isSigned) {
            const LONG v = static_cast<LONG>(value);
            return v >= r.low && v <= r.high;
        }
        return value >= static_cast<DWORD>(r.low) && value <= static_cast<DWORD>(r.high);
    }
    // An item without a row is never in range, so CfgRuleInRange gives it the default.
    return false;
}

}  // namespace

BOOL CfgIsModelMachineId(ULONG_PTR value) {
    const ModelRecord* r = CfgGetModelRecordTemplate();
    return r != nullptr && static_cast<LONG_PTR>(value) == r->machineId ? TRUE : FALSE;
}

// Takes no notice of the mode or the stored value: the default is written in check mode too.
LONG CfgRuleWriteDefault(WORD itemId, DWORD, ItemDescriptor* d, LONG def, LONG, SettingsContext* ctx) {
    return Replace(itemId, d, ctx, def);
}

LONG CfgRuleFlagDefault(WORD itemId, DWORD, ItemDescriptor* d, LONG def, LONG, SettingsContext* ctx) {
    // The version field takes its value from the model record instead of the row's default.
    if (itemId == Item::zdmQSVLVer) return Replace(itemId, d, ctx, RecordOf(ctx)->qsvlVersion);
    return Replace(itemId, d, ctx, def);
}

LONG CfgRuleMachineId(WORD itemId, DWORD value, ItemDescriptor* d, LONG, LONG mode, SettingsContext* ctx) {
    // Both the test and the replacement use the template record, not the context's own.
    return KeepOrReplace(CfgIsModelMachineId(value), itemId, d, mode, ctx, CfgGetModelRecordTemplate()->machineId);
}

LONG CfgRulePresetNo(WORD itemId, DWORD value, ItemDescriptor* d, LONG def, LONG mode, SettingsContext* ctx) {
    // Accepts 0 to 127 and any value whose low byte is 0xFF, so 255 and 0xFFFFFFFF are kept while
    // 128 gives way to the default.
    return KeepOrReplace(value <= 127 || (value & 0xFF) == 0xFF, itemId, d, mode, ctx, def);
}

// The replacement is the print quality if the model accepts it, and otherwise the record's default
// for the axis. This rule does its own checks first, so the quality is looked up only when a write
// can follow.
LONG CfgRuleResolution(WORD itemId, DWORD value, ItemDescriptor* d, LONG, LONG mode, SettingsContext* ctx) {
    if (mode == kPerFieldCheck && CfgIsValueInItemDomain(itemId, value)) return 1;
    if (!CanWrite(itemId, d, ctx)) return 1;
    // dmPrintQuality is a signed 16-bit field in which Windows uses negative numbers for named
    // qualities, so the sign has to be restored before the test.
    const LONG quality = static_cast<SHORT>(CfgGetItemValue(ctx, Item::dmPrintQuality));
    const ModelRecord* r = RecordOf(ctx);
    // Only zdmDstResolutionH takes the Y default; any other item given to this rule takes X.
    LONG_PTR replacement = itemId == Item::zdmDstResolutionH ? r->defaultOutputResolutionY : r->defaultOutputResolutionX;
    if (CfgAcceptQuality(quality, ctx)) replacement = quality;
    return Replace(itemId, d, ctx, replacement);
}

LONG CfgRuleOutPaperSize(WORD itemId, DWORD value, ItemDescriptor* d, LONG def, LONG mode, SettingsContext* ctx) {
    // The paper test reads a 16-bit paper code: a value beyond 16 bits is no paper.
    const bool paper = value <= 0x7FFF && CfgIsFallbackPaper(static_cast<LONG>(value));
    // The same-as-source code is accepted by its own comparison, so it need not pass the paper
    // test.
    return KeepOrReplace(paper || value == kSameAsSourceSizeCode, itemId, d, mode, ctx, def);
}

LONG CfgRuleKeepAny(WORD itemId, DWORD, ItemDescriptor* d, LONG def, LONG mode, SettingsContext* ctx) {
    // In check mode any stored value stays; in other modes the default is written.
    return KeepOrReplace(true, itemId, d, mode, ctx, def);
}

LONG CfgRuleInDomain(WORD itemId, DWORD value, ItemDescriptor* d, LONG def, LONG mode, SettingsContext* ctx) {
    return KeepOrReplace(CfgIsValueInItemDomain(itemId, value), itemId, d, mode, ctx, def);
}

LONG CfgRuleInDomainModelDefault(WORD itemId, DWORD value, ItemDescriptor* d, LONG, LONG mode,
                                 SettingsContext* ctx) {
    const ModelRecord* r = RecordOf(ctx);
    // Every item but zdmDspUnit gets the print-area default, so a further item using this rule
    // needs a branch of its own.
    const LONG_PTR replacement = itemId == Item::zdmDspUnit ? r->defaultDisplayUnit : r->defaultExtPrintArea;
    return KeepOrReplace(CfgIsValueInItemDomain(itemId, value), itemId, d, mode, ctx, replacement);
}

LONG CfgRuleInRange(WORD itemId, DWORD value, ItemDescriptor* d, LONG def, LONG mode, SettingsContext* ctx) {
    return KeepOrReplace(InRowRange(itemId, value), itemId, d, mode, ctx, def);
}

LONG CfgRuleMargin(WORD itemId, DWORD value, ItemDescriptor* d, LONG def, LONG mode, SettingsContext* ctx) {
    // Stays false outside check mode, where KeepOrReplace does not look at it, and without a
    // context, where Replace writes nothing.
    bool within = false;
    if (mode == kPerFieldCheck && ctx != nullptr) {
        // A resolution of 0 read from the device mode gives a limit of 0 dots.
        const DWORD resolution = static_cast<DWORD>(CfgGetItemValue(ctx, Item::zdmDstResolutionW));
        // The limit is compared in dots and so grows with the resolution: 50 mm at 600 dots per
        // inch is about 1181 dots.
        within = value <= CfgUserUnitsToDots(kUnitTenthMm, kMarginLimitTenthMm, resolution);
    }
    return KeepOrReplace(within, itemId, d, mode, ctx, def);
}

LONG CfgRuleInputTray(WORD itemId, DWORD value, ItemDescriptor* d, LONG def, LONG mode, SettingsContext* ctx) {
    // The bound is tested first, so CfgIsFallbackSource is never asked about a negative number or
    // one wider than 16 bits.
    const bool tray = value <= 0x7FFF && CfgIsFallbackSource(static_cast<LONG>(value));
    return KeepOrReplace(tray, itemId, d, mode, ctx, def);
}

// The row's default is not used: the replacement is the model record's language, while
// CfgRuleDisplayLanguage takes the record's separate display language.
LONG CfgRuleLanguage(WORD itemId, DWORD value, ItemDescriptor* d, LONG, LONG mode, SettingsContext* ctx) {
    return KeepOrReplace(CfgIsLanguageNumber(value), itemId, d, mode, ctx, RecordOf(ctx)->defaultLanguageId);
}

LONG CfgRuleDisplayLanguage(WORD itemId, DWORD value, ItemDescriptor* d, LONG, LONG mode, SettingsContext* ctx) {
    return KeepOrReplace(CfgIsLanguageNumber(value), itemId, d, mode, ctx, RecordOf(ctx)->defaultDisplayLanguageId);
}

// Answers 1, as for a kept value, in every mode, so the field is never written.
LONG CfgRuleNoChange(WORD, DWORD, ItemDescriptor*, LONG, LONG, SettingsContext*) { return 1; }
