// The table of the ten feature modules and the HookList a context builds from it: each
// context copies the table and gives every module with a data size its own zero-filled
// data block. Dispatch through the HookList is in settings/hook_dispatch.cpp.
#include "session/feature_modules.h"
#include "settings/hook_dispatch.h"


#include "settings/cfg_alloc.h"
#include "settings/custom_sizes.h"
#include "settings/item_access.h"
#include "store/chapters.h"
#include "store/color_profiles.h"
#include "store/presets.h"
#include "store/setting_locks.h"
#include "store/settings_files.h"
#include "store/stamps.h"

namespace {

LONG NoControl(SettingsContext*, void*, void*) { return 0; }

const FeatureModule kModules[kFeatureModuleCount] = {
    {0, nullptr, CfgNullValueHook, NoControl, CfgNullEventHook},              // 0
    {0, nullptr, CfgStampValueHook, NoControl, CfgNullEventHook},             // 1 stamp save
    {0, nullptr, StoCmmActionHook, NoControl, StoCmmEventHook},               // 2 colour-profile list
    {0, nullptr, CfgNullValueHook, NoControl, StoSizeInputEventHook},         // 3 custom-size input
    {8, nullptr, CfgCoverMediaItemHook, NoControl, CfgPageListEventHook},     // 4 covers, page lists, chapters
    {0, nullptr, CfgNullValueHook, NoControl, CfgNullEventHook},              // 5
    {0, nullptr, CfgNullValueHook, NoControl, CfgTtfEventHook},               // 6 TrueType substitution
    {0, nullptr, CfgNullValueHook, NoControl, CfgNullEventHook},              // 7
    {0, nullptr, StoLockItemHook, NoControl, StoLockEventHook},               // 8 setting locks
    {0, nullptr, CfgSeparationItemHook, NoControl, CfgMiscEventHook},         // 9 separation sheets, misc
};

constexpr WORD kFirstCmmHookItem = Item::wdmJudgeHookUcf20;
constexpr WORD kLastCmmHookItem = Item::wdmJudgeHookUcf215;
constexpr WORD kFirstSeparationHookItem = Item::wdmJudgeHookUcf90;
constexpr WORD kLastSeparationHookItem = Item::wdmJudgeHookUcf915;

}  // namespace

LONG CfgNullValueHook(SettingsContext*, WORD, void*) { return 0; }
LONG CfgNullEventHook(SettingsContext*, LONG, void*, void*) { return 0; }

namespace {
const FeatureModule* g_moduleTable = nullptr;
}  // namespace

void CfgUseFeatureModuleTable(const FeatureModule* table) { g_moduleTable = table; }

const FeatureModule* CfgGetFeatureModuleTable(LONG* count) {
    if (count) *count = kFeatureModuleCount;
    return g_moduleTable != nullptr ? g_moduleTable : kModules;
}

const FeatureModule* CfgGetLibraryFeatureModuleTable() { return kModules; }

BOOL CfgCreateHookList(SettingsContext* ctx) {
    if (ctx == nullptr || ctx->work == nullptr) return FALSE;
    WorkRecord* w = ctx->work;
    w->chapterEntries = nullptr;
    w->chapterCapacity = 0;
    w->pageListsLoaded = 0;
    StoCachePresetSlot(ctx, nullptr, 0);
    // Without memory the context has no HookList and every dispatch does nothing.
    auto* list = static_cast<HookList*>(CfgAlloc(sizeof(HookList)));
    if (list == nullptr) return TRUE;
    LONG count = 0;
    const FeatureModule* table = CfgGetFeatureModuleTable(&count);
    list->modules = static_cast<FeatureModule*>(CfgAlloc(static_cast<SIZE_T>(count) * sizeof(FeatureModule)));
    if (list->modules == nullptr) {
        CfgFreeBuffer(list);
        return TRUE;
    }
    list->count = count;
    for (LONG i = 0; i < count; ++i) {
        list->modules[i] = table[i];
        list->modules[i].data = nullptr;
        if (table[i].dataSize > 0) list->modules[i].data = CfgAlloc(static_cast<SIZE_T>(table[i].dataSize));
    }
    w->hookList = list;
    CfgDispatchEvent(ctx, kEventContextCreated, nullptr);
    return TRUE;
}

void CfgFreeHookList(SettingsContext* ctx) {
    if (ctx == nullptr || ctx->work == nullptr) return;
    StoFreeChapterEntries(ctx);
    StoFreeFreeSizeRows(ctx);
    StoCachePresetSlot(ctx, nullptr, 3);
    HookList* list = ctx->work->hookList;
    if (list == nullptr) return;
    CfgDispatchEvent(ctx, kEventContextDestroyed, nullptr);
    for (LONG i = 0; i < list->count; ++i) CfgFreeBuffer(list->modules[i].data);
    CfgFreeBuffer(list->modules);
    CfgFreeBuffer(list);
    ctx->work->hookList = nullptr;
}

LONG CfgEvalJudgeHookItem(SettingsContext* ctx, WORD itemId) {
    if (ctx == nullptr) return 0;
    if (itemId >= kFirstCmmHookItem && itemId <= kLastCmmHookItem) return StoQueryCmmControlState(ctx, itemId);
    if (itemId == kFirstSeparationHookItem) {
        // Separation sheets make sense only when fewer copies than a cycle are printed.
        const auto copies = static_cast<SHORT>(CfgGetItemValue(ctx, Item::dmCopies));
        const auto cycle = static_cast<SHORT>(CfgGetItemValue(ctx, Item::zdmSeparationSheetCycle));
        return copies < cycle ? 1 : 0;
    }
    return 0;  // 1404-1418 and every other id
}
