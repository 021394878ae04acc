// The FeatureModuleTable: optional features hook into the core through item codes and
// events. Every context holds its own copy (the HookList) with its own module data.
#pragma once

#include "cfg_context.h"

using FeatureItemHook = LONG (*)(SettingsContext* ctx, WORD itemCode, void* data);
using FeatureControlHook = LONG (*)(SettingsContext* ctx, void* message, void* data);
using FeatureEventHook = LONG (*)(SettingsContext* ctx, LONG event, void* param, void* data);

struct FeatureModule {
    LONG_PTR dataSize;
    void* data;
    FeatureItemHook itemHook;
    FeatureControlHook controlHook;
    FeatureEventHook eventHook;
};

struct HookList {
    FeatureModule* modules;
    LONG count;
};

constexpr LONG kEventContextCreated = 1;
constexpr LONG kEventContextDestroyed = 2;

const FeatureModule* CfgGetFeatureModuleTable(LONG* count);
BOOL CfgCreateHookList(SettingsContext* ctx);
void CfgFreeHookList(SettingsContext* ctx);
void CfgDispatchItemHook(SettingsContext* ctx, WORD itemCode);
void CfgDispatchEvent(SettingsContext* ctx, LONG event, void* param);
