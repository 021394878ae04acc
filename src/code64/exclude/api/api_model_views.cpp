// How the model's conditions see a setting: its effective node (the node of its control
// while that control's page is shown), whether an option, control or value is available,
// the value lists of a list setting, and the adjust-object variants of quality settings.
#include <cstring>

#include "api/api_checks.h"
#include "model/judge_eval.h"
#include "model/node_queries.h"
#include "qsvl/context.h"
#include "qsvl/model.h"
#include "qsvl/settings.h"
#include "settings/code_tables.h"
#include "settings/message_table.h"
#include "settings/name_tables.h"
#include "settings/page_table.h"
#include "settings/setting_rules.h"
#include "store/module_data.h"
#include "table_ids.h"

// The adjust-object table: quality settings that have text, line and image variants.
// Rows are {page, control, base, text, line, image}; the first row with a base counts.
const ApiAdjustObjectRow ApiAdjustObjectTable[kApiAdjustObjectRows + 1] = {
    {1021, 2258, Item::zdmDitherType, Item::wdmDitherTypeText, Item::wdmDitherTypeLine, Item::wdmDitherTypeImage},
    {1021, 2256, Item::zdmColorMatchingMode, Item::wdmColorMatchingText, Item::wdmColorMatchingLine, Item::wdmColorMatchingImage},
    {1021, 2260, Item::zdmColorMode, Item::wdmColorModeText, Item::wdmColorModeLine, Item::wdmColorModeImage},
    {1021, 2574, Item::zdmICMIntent, Item::wdmICMIntentText, Item::wdmICMIntentLine, Item::wdmICMIntentImage},
    {1021, 2820, Item::zdmQualityFuncColorRevision, Item::wdmQualityFuncTextColorRevision,
     Item::wdmQualityFuncLineColorRevision, Item::wdmQualityFuncImageColorRevision},
    {1038, 2264, Item::zdmBrightness, Item::wdmBrightnessText, Item::wdmBrightnessLine, Item::wdmBrightnessImage},
    {1038, 2267, Item::zdmContrast, Item::wdmContrastText, Item::wdmContrastLine, Item::wdmContrastImage},
    {1038, 2270, Item::zdmSaturation, Item::wdmSaturationText, Item::wdmSaturationLine, Item::wdmSaturationImage},
    {1038, 2273, Item::zdmColorBalanceR, Item::wdmColorBalanceRText, Item::wdmColorBalanceRLine, Item::wdmColorBalanceRImage},
    {1038, 2275, Item::zdmColorBalanceG, Item::wdmColorBalanceGText, Item::wdmColorBalanceGLine, Item::wdmColorBalanceGImage},
    {1038, 2277, Item::zdmColorBalanceB, Item::wdmColorBalanceBText, Item::wdmColorBalanceBLine, Item::wdmColorBalanceBImage},
    {1038, 2263, Item::zdmBrightness, Item::wdmBrightnessText, Item::wdmBrightnessLine, Item::wdmBrightnessImage},
    {1038, 2266, Item::zdmContrast, Item::wdmContrastText, Item::wdmContrastLine, Item::wdmContrastImage},
    {1038, 2269, Item::zdmSaturation, Item::wdmSaturationText, Item::wdmSaturationLine, Item::wdmSaturationImage},
    {1038, 2272, Item::zdmColorBalanceR, Item::wdmColorBalanceRText, Item::wdmColorBalanceRLine, Item::wdmColorBalanceRImage},
    {1038, 2274, Item::zdmColorBalanceG, Item::wdmColorBalanceGText, Item::wdmColorBalanceGLine, Item::wdmColorBalanceGImage},
    {1038, 2276, Item::zdmColorBalanceB, Item::wdmColorBalanceBText, Item::wdmColorBalanceBLine, Item::wdmColorBalanceBImage},
    {0, 0, 0, 0, 0, 0},
};

namespace {

// Page flags under which a control's own node stands for the setting.
constexpr DWORD kPageBindsControlNode = 0x1 | 0x20;

// Both sides are masked with kTypeKindMask, so only the kind bits decide and other bits of the
// type word do not matter. There is no null check here: callers test the node first.
bool IsListNode(const ModelNode* n) {
    const WORD kind = MdlNodeTypeWord(n) & kTypeKindMask;
    return kind == (kTypePickOne & kTypeKindMask) || kind == (kTypePickMany & kTypeKindMask);
}

// The control a setting is bound to through the control-reference table, and its page.
ControlEntry* BoundControl(SettingsContext* ctx, WORD setting, PageEntry** pageOut) {
    const ItemControlRef* ref = CfgFindItemControlRef(setting);
    // A row with page 0 or control 0 counts as unbound, the same as no row at all.
    if (ref == nullptr || ref->pageId == 0 || ref->controlId == 0) return nullptr;
    PageEntry* page = CfgFindPage(ctx, static_cast<SHORT>(ref->pageId));
    if (page == nullptr) return nullptr;
    // The page is handed out before the control is looked up, so it can be set although the
    // function then returns null. Callers may rely on it only when they got a control.
    if (pageOut != nullptr) *pageOut = page;
    return CfgFindControlByCtrlId(ctx, page, ref->controlId);
}

}  // namespace

// Tries the bound control's node first and falls back to the setting's own item node at each step
// that fails: no binding, a page without the right flags, a disabled page, or a control key
// without a node. The result can still be null, so callers must test it.
const ModelNode* ApiGetEffectiveNode(SettingsContext* ctx, WORD setting) {
    if (ctx == nullptr || ctx->modelImage == nullptr) return nullptr;
    PageEntry* page = nullptr;
    if (ControlEntry* control = BoundControl(ctx, setting, &page)) {
        // Either flag bit is enough: page flags 0x20 or 0x21 pass, 0x02 does not. The page's own
        // name key must not be disabled either.
        if ((page->flags & kPageBindsControlNode) != 0 && CfgIsKeyNodeDisabled(ctx, page->nameKey) == 0) {
            if (const ModelNode* n = MdlFindNodeByNameKey(control->nameKey, ctx)) return n;
        }
    }
    return MdlGetItemNode(setting, ctx);
}

// A null node counts as not disabled. The value argument is 0 here, where ApiIsValueAvailable
// passes a value code.
BOOL ApiIsNodeDisabled(SettingsContext* ctx, const ModelNode* node) {
    return node != nullptr && MdlEvalNodeJudge(node, 0, ctx) != 0 ? TRUE : FALSE;
}

BOOL ApiIsNodeHidden(SettingsContext* ctx, const ModelNode* node) {
    return node != nullptr && MdlEvalNodeItem(node, 0, ctx) != 0 ? TRUE : FALSE;
}

// Since both helpers answer FALSE for a null node, a setting without a node, or a null context,
// counts as usable. ApiIsOptionAvailable answers FALSE in those cases, so the two are not
// interchangeable.
BOOL ApiIsSettingUsable(SettingsContext* ctx, WORD setting) {
    const ModelNode* n = ApiGetEffectiveNode(ctx, setting);
    return !ApiIsNodeDisabled(ctx, n) && !ApiIsNodeHidden(ctx, n) ? TRUE : FALSE;
}

void ApiBindControlNode(SettingsContext* ctx, WORD setting) {
    // The template page table must not be written to, so a context that still points at it is left
    // alone.
    if (ctx == nullptr || ctx->pageTable == nullptr || ctx->pageTable == CfgGetTemplatePageTable()) return;
    ControlEntry* control = BoundControl(ctx, setting, nullptr);
    if (control == nullptr) return;
    // The context's own copy of the page table keeps the node in the control's node slot.
    control->reserved1 = reinterpret_cast<LONG_PTR>(MdlFindNodeByNameKey(control->nameKey, ctx));
}

// Judges the setting's own item node, not the effective one, and needs a control that carries that
// node's name key. Only the disabling condition is evaluated; a hidden option can still be
// available.
BOOL ApiIsOptionAvailable(SettingsContext* ctx, WORD setting) {
    if (ctx == nullptr) return FALSE;
    const ModelNode* n = MdlGetItemNode(setting, ctx);
    if (n == nullptr) return FALSE;
    if (CfgFindControlByKey(ctx, nullptr, static_cast<WORD>(MdlNodeNameKey(n))) == nullptr) return FALSE;
    return MdlEvalNodeJudge(n, 0, ctx) == 0 ? TRUE : FALSE;
}

BOOL ApiIsOptionAvailableOnPage(SettingsContext* ctx, WORD setting, WORD pageId) {
    if (ctx == nullptr) return FALSE;
    const ModelNode* n = MdlGetItemNode(setting, ctx);
    PageEntry* page = CfgFindPage(ctx, static_cast<SHORT>(pageId));
    if (n == nullptr || page == nullptr) return FALSE;
    // The search is confined to the given page, so a control with the same key on another page
    // does not help; ApiIsOptionAvailable passes no page here.
    if (CfgFindControlByKey(ctx, page, static_cast<WORD>(MdlNodeNameKey(n))) == nullptr) return FALSE;
    return MdlEvalNodeJudge(n, 0, ctx) == 0 ? TRUE : FALSE;
}

// Success is the control's name key, which callers can use as well as test. With neither check
// flag set, the answer only says that the control exists on the page and has a key.
LONG ApiIsControlAvailable(SettingsContext* ctx, WORD pageId, WORD controlId, DWORD flags) {
    if (ctx == nullptr) return 0;
    PageEntry* page = CfgFindPage(ctx, static_cast<SHORT>(pageId));
    if (page == nullptr) return 0;
    ControlEntry* control = CfgFindControlByCtrlId(ctx, page, controlId);
    // A control with key 0 is refused because 0 is also the failure answer.
    if (control == nullptr || control->nameKey == 0) return 0;
    const WORD key = control->nameKey;
    // The two comparisons differ on purpose for a key without a block: a negative answer passes
    // this test but fails the next one, which accepts nothing but 0.
    if ((flags & kApiCheckJudge) != 0 && MdlEvalJudgeByKey(key, 0, ctx) > 0) return 0;  // no block: nothing disables it
    if ((flags & kApiCheckItem) != 0 && MdlEvalItemByKey(key, 0, ctx) != 0) return 0;  // no block: not shown
    return key;
}

BOOL ApiIsValueAvailable(SettingsContext* ctx, WORD setting, WORD value, DWORD flags) {
    // The setting needs an item node of its own, even though the conditions are then evaluated on
    // the effective node, which may be the control's.
    if (ctx == nullptr || MdlGetItemNode(setting, ctx) == nullptr) return FALSE;
    const ModelNode* n = ApiGetEffectiveNode(ctx, setting);
    if (n == nullptr) return FALSE;
    // The value is not looked up in the node's list; it is only handed to the conditions, so with
    // no check flag set any value passes.
    if ((flags & kApiCheckJudge) != 0 && MdlEvalNodeJudge(n, value, ctx) != 0) return FALSE;
    if ((flags & kApiCheckItem) != 0 && MdlEvalNodeItem(n, value, ctx) != 0) return FALSE;
    return TRUE;
}

// Walks the effective node's list in order and returns the code of the first value whose stored
// value equals publicId; 0 means none. Whether that value is disabled or hidden is not tested.
WORD ApiFindValueByPublicId(SettingsContext* ctx, WORD setting, WORD publicId) {
    const ModelNode* n = ApiGetEffectiveNode(ctx, setting);
    if (n == nullptr || !IsListNode(n)) return 0;
    for (const BYTE* e = MdlNodeValueData(n); e != nullptr; e = MdlValueNext(e)) {
        const SymbolRow* row = CfgFindSymbolByKey(setting, MdlValueCode(e));
        if (row == nullptr) return 0;
        if (row->flag != 0 && static_cast<WORD>(row->storedValue) == publicId) return MdlValueCode(e);
    }
    return 0;
}

namespace {

// Whether list walking takes a value: with flag 1 only values that are neither disabled
// nor hidden.
bool TakesValue(SettingsContext* ctx, const ModelNode* n, WORD code, DWORD flags) {
    if ((flags & 0x1) == 0) return true;
    return MdlEvalNodeJudge(n, code, ctx) == 0 && MdlEvalNodeItem(n, code, ctx) == 0;
}

}  // namespace

// Returns the number of values taken, or -1; an empty result is also -1, never 0. With a null out
// it only counts and ignores capacity, so a caller can size its array first.
LONG ApiListValueIds(SettingsContext* ctx, WORD setting, WORD* out, size_t capacity, DWORD flags) {
    if (ctx == nullptr) return -1;
    const ModelNode* n = MdlGetItemNode(setting, ctx);
    if (n == nullptr || !IsListNode(n) || MdlNodeValueData(n) == nullptr) return -1;
    size_t count = 0;
    for (const BYTE* e = MdlNodeValueData(n); e != nullptr; e = MdlValueNext(e)) {
        const WORD code = MdlValueCode(e);
        if (!TakesValue(ctx, n, code, flags)) continue;
        const SymbolRow* row = CfgFindSymbolByKey(setting, code);
        // One taken value without a usable symbol row fails the whole list. Values that TakesValue
        // rejected were skipped before this point and cannot cause it.
        if (row == nullptr || row->flag == 0) return -1;
        if (out != nullptr) {
            // With capacity 2 and three taken values, out[0] and out[1] are written and the third
            // gives -1, so after a failure the array may be partly filled.
            if (count >= capacity) return -1;
            out[count] = static_cast<WORD>(row->storedValue);
        }
        ++count;
    }
    return count > 0 ? static_cast<LONG>(count) : -1;
}

// Uses the same node, order and filter as ApiListValueIds, so when both succeed with the same
// flags, name i belongs to id i. No symbol row is needed here.
LONG ApiListValueNames(SettingsContext* ctx, WORD setting, char* out, size_t stride, size_t capacity, DWORD flags) {
    // Stride 0 would make stride - 1 wrap around below, and the upper limit keeps the casts to int
    // in range. Neither matters when only counting.
    if (ctx == nullptr || (out != nullptr && (stride == 0 || stride > 0x10000))) return -1;
    const ModelNode* n = MdlGetItemNode(setting, ctx);
    if (n == nullptr || !IsListNode(n) || MdlNodeValueData(n) == nullptr) return -1;
    size_t count = 0;
    for (const BYTE* e = MdlNodeValueData(n); e != nullptr; e = MdlValueNext(e)) {
        const WORD code = MdlValueCode(e);
        if (!TakesValue(ctx, n, code, flags)) continue;
        if (out != nullptr) {
            if (count >= capacity) return -1;
            WCHAR wide[512] = {};
            // The text length is bounded by the smaller of stride and the local buffer: stride 32
            // gives 32, stride 600 gives 512.
            const int cap = static_cast<int>(stride < std::size(wide) ? stride : std::size(wide));
            CfgLoadResourceText(ctx, code, wide, cap, TRUE);
            char* slot = out + count * stride;
            // Names lie in fixed slots: with stride 32 the second starts at out + 32. Clearing the
            // slot first leaves no old bytes behind a short name, and its last byte, slot[31], is
            // kept for the terminator.
            std::memset(slot, 0, stride);
            CfgWideToAnsi(slot, wide, static_cast<int>(stride - 1));
            slot[stride - 1] = 0;
        }
        ++count;
    }
    return count > 0 ? static_cast<LONG>(count) : -1;
}

BOOL ApiTestValueMessage(SettingsContext* ctx, WORD setting, WORD stringId, WORD value, LONG mode) {
    if (ctx == nullptr) return FALSE;
    const ModelNode* n = MdlGetItemNode(setting, ctx);
    if (n == nullptr) return FALSE;
    const ULONG_PTR kept = CfgGetItemValue(ctx, setting);
    // In mode 1 the value must be in place before the evaluation, because MdlEvalNodeChoice takes
    // no value argument. In other modes value is unused and the current settings are judged.
    if (mode == 1) CfgSetItemValue(ctx, setting, value);
    const LONG result = MdlEvalNodeChoice(n, ctx);
    // A positive result is the key of a message row; the answer is TRUE only when that row carries
    // the string id asked for.
    if (result > 0) {
        const MessageRow* message = CfgFindMessageByKey(ctx, static_cast<WORD>(result));
        if (message != nullptr && message->stringId == stringId) {
            if (mode == 1) CfgSetItemValue(ctx, setting, kept);
            return TRUE;
        }
    }
    return FALSE;
}

WORD ApiMapAdjustObjectItem(WORD setting, LONG column) {
    // A column outside 0..2 leaves the setting as it is, as does a setting without a table row.
    if (column < 0 || column > 2) return setting;
    // The all-zero last row ends the walk and must stay last. zdmBrightness appears twice, under
    // controls 2264 and 2263; the first row wins, and both name the same variants.
    for (const ApiAdjustObjectRow* r = ApiAdjustObjectTable; r->base != 0; ++r) {
        if (r->base != setting) continue;
        return column == 0 ? r->text : column == 1 ? r->line : r->image;
    }
    return setting;
}

WORD ApiGetAdjustedItem(SettingsContext* ctx, WORD setting) {
    // Variants apply only while zdmAdjustMode is 1. With mode 1 and zdmAdjustObject 2,
    // zdmBrightness becomes wdmBrightnessImage; with any other mode it stays zdmBrightness.
    if (ctx == nullptr || CfgGetItemValue(ctx, Item::zdmAdjustMode) != 1) return setting;
    return ApiMapAdjustObjectItem(setting, static_cast<LONG>(CfgGetItemValue(ctx, Item::zdmAdjustObject)));
}
