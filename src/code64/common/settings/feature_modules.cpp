// The table of the ten feature modules and the dispatch through a context's HookList.
// The modules' own handlers are to be completed with the features they serve; until
// then every hook answers 0 ("not handled") and dispatch runs through all ten.
#include "feature_modules.h"

#include "context.h"

namespace {

LONG StubItem(SettingsContext*, WORD, void*) { return 0; }
LONG StubControl(SettingsContext*, void*, void*) { return 0; }
LONG StubEvent(SettingsContext*, LONG, void*, void*) { return 0; }

const FeatureModule kModules[10] = {
    {0, nullptr, StubItem, StubControl, StubEvent},  // 0
    {0, nullptr, StubItem, StubControl, StubEvent},  // 1 stamp save
    {0, nullptr, StubItem, StubControl, StubEvent},  // 2 colour-profile list
    {0, nullptr, StubItem, StubControl, StubEvent},  // 3 custom-size input
    {8, nullptr, StubItem, StubControl, StubEvent},  // 4 cover media types, page lists and chapters
    {0, nullptr, StubItem, StubControl, StubEvent},  // 5
    {0, nullptr, StubItem, StubControl, StubEvent},  // 6 control state
    {0, nullptr, StubItem, StubControl, StubEvent},  // 7
    {0, nullptr, StubItem, StubControl, StubEvent},  // 8 setting locks
    {0, nullptr, StubItem, StubControl, StubEvent},  // 9 separation sheets and miscellaneous
};

}  // namespace

const FeatureModule* CfgGetFeatureModuleTable(LONG* count) {
    if (count) *count = 10;
    return kModules;
}

BOOL CfgCreateHookList(SettingsContext* ctx) {
    if (ctx == nullptr || ctx->work == nullptr) return FALSE;
    auto* list = static_cast<HookList*>(CfgAlloc(sizeof(HookList)));
    if (list == nullptr) return FALSE;
    list->modules = static_cast<FeatureModule*>(CfgAlloc(sizeof kModules));
    if (list->modules == nullptr) {
        CfgFreeBuffer(list);
        return FALSE;
    }
    list->count = 10;
    for (int i = 0; i < 10; ++i) {
        list->modules[i] = kModules[i];
        if (kModules[i].dataSize > 0) list->modules[i].data = CfgAlloc(static_cast<SIZE_T>(kModules[i].dataSize));
    }
    ctx->work->hookList = list;
    CfgDispatchEvent(ctx, kEventContextCreated, nullptr);
    return TRUE;
}

void CfgFreeHookList(SettingsContext* ctx) {
    if (ctx == nullptr || ctx->work == nullptr || ctx->work->hookList == nullptr) return;
    CfgDispatchEvent(ctx, kEventContextDestroyed, nullptr);
    HookList* list = ctx->work->hookList;
    for (int i = 0; i < list->count; ++i) CfgFreeBuffer(list->modules[i].data);
    CfgFreeBuffer(list->modules);
    CfgFreeBuffer(list);
    ctx->work->hookList = nullptr;
}

void CfgDispatchItemHook(SettingsContext* ctx, WORD itemCode) {
    if (ctx == nullptr || ctx->work == nullptr || ctx->work->hookList == nullptr) return;
    HookList* list = ctx->work->hookList;
    for (int i = 0; i < list->count; ++i) {
        FeatureModule& m = list->modules[i];
        if (m.itemHook && m.itemHook(ctx, itemCode, m.data) != 0) return;
    }
}

void CfgDispatchEvent(SettingsContext* ctx, LONG event, void* param) {
    if (ctx == nullptr || ctx->work == nullptr || ctx->work->hookList == nullptr) return;
    HookList* list = ctx->work->hookList;
    for (int i = 0; i < list->count; ++i) {
        FeatureModule& m = list->modules[i];
        if (m.eventHook && m.eventHook(ctx, event, param, m.data) != 0) return;
    }
}
