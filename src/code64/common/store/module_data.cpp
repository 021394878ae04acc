/*
 * Short steps between a settings context and the layers below it: INI values go into items, an
 * event goes out to the modules, and name keys lead to model nodes. They share no state beyond the
 * context they are given, and a context or node that is missing gives a neutral answer in most of
 * them.
 */
#include "store/module_data.h"

#include <initializer_list>

#include "model/judge_eval.h"
#include "qsvl/model.h"
#include "settings/compiled_tables.h"
#include "settings/hook_dispatch.h"
#include "settings/item_access.h"
#include "store/context_paths.h"
#include "store/ini_access.h"

// The chapter list's sizes (how many entries and distinct chapter trays the machine handles)
// from their keys in the printer's section of the per-printer settings INI; 0 without a key.
void StoLoadListCounts(SettingsContext* ctx) {
    if (ctx == nullptr || ctx->work == nullptr) return;
    for (WORD id : {Item::wdmChapterMax, Item::wdmChapterTrayMax}) {
        LPCWSTR key = CfgGetItemFieldName(ctx, id);
        if (key == nullptr) continue;
        const UINT v = StoReadIniInt(CfgGetPrinterName(ctx), key, 0, CfgGetIniPath(ctx));
        // The casts through INT and LONG_PTR carry the sign into 64 bits: a key of -1 is stored as
        // -1, not as 4294967295.
        CfgSetItemValue(ctx, id, static_cast<ULONG_PTR>(static_cast<LONG_PTR>(static_cast<INT>(v))));
    }
}

LONG CfgLoadModuleData(SettingsContext* ctx) {
    DWORD answer = 1;
    CfgDispatchEvent(ctx, kEventLoadModuleData, &answer);
    return static_cast<LONG>(answer);
}

BOOL CfgSaveWorkItems(SettingsContext* ctx) {
    if (ctx == nullptr || ctx->work == nullptr) return FALSE;
    constexpr LONG kWorkSection = 3;
    constexpr DWORD kSaveFlags = 2;
    return StoSaveItems(ctx->printer, ctx, kWorkSection, kSaveFlags);
}

const ModelNode* CfgFindKeyNode(SettingsContext* ctx, WORD nameKey) {
    if (ctx == nullptr || nameKey == 0) return nullptr;
    return MdlFindNodeByKey(nameKey, ctx);
}

LONG CfgIsKeyNodeDisabled(SettingsContext* ctx, WORD nameKey) {
    const ModelNode* node = CfgFindKeyNode(ctx, nameKey);
    // Key 0 and unknown keys answer 0, so a setting without a node in the model counts as not
    // disabled.
    return node != nullptr ? MdlEvalNodeJudge(node, 0, ctx) : 0;
}

const BYTE* CfgGetNextListValue(const ModelNode* node, const BYTE* entry) {
    if (node == nullptr || entry == nullptr) return nullptr;
    // The type word holds more than the kind, so it is masked before the comparison.
    const WORD kind = MdlNodeTypeWord(node) & kTypeKindMask;
    if (kind != kTypePickOne && kind != kTypePickMany) return nullptr;
    return MdlValueNext(entry);
}

void CfgSetTrayItemValue(DWORD /*trayCode*/, WORD itemId, ULONG_PTR value, SettingsContext* ctx) {
    if (ctx != nullptr && ctx->devmode != nullptr) CfgSetItemValue(ctx, itemId, value);
}

BOOL CfgIsFeatureBit15Set() { return CfgTestFeatureBit(15) ? TRUE : FALSE; }
