// Dispatch of item codes and events through a context's HookList. Dispatch visits the
// modules in table order and stops at the first hook that answers non-zero; a module
// without a hook is passed over.
#include "settings/hook_dispatch.h"

void CfgDispatchItemHook(SettingsContext* ctx, WORD itemCode) {
    if (ctx == nullptr || ctx->work == nullptr || ctx->work->hookList == nullptr) return;
    HookList* list = ctx->work->hookList;
    for (LONG i = 0; i < list->count; ++i) {
        FeatureModule& m = list->modules[i];
        if (m.itemHook != nullptr && m.itemHook(ctx, itemCode, m.data) != 0) return;
    }
}

void CfgDispatchEvent(SettingsContext* ctx, LONG event, void* param) {
    if (ctx == nullptr || ctx->work == nullptr || ctx->work->hookList == nullptr) return;
    HookList* list = ctx->work->hookList;
    for (LONG i = 0; i < list->count; ++i) {
        FeatureModule& m = list->modules[i];
        if (m.eventHook != nullptr && m.eventHook(ctx, event, param, m.data) != 0) return;
    }
}
