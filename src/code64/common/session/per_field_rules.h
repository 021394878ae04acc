// The PerFieldRuleTable: a compiled-in rule for each private device-mode field that
// the model description cannot address (its descriptor has no name key). A row names
// the field, its callback (or none) and its default in stored form.
//
// The walk over the private fields runs a row's callback in one of two modes: reset
// (1) writes the field's replacement, check (2) keeps a valid value and writes the
// replacement only over an invalid one.
#pragma once

#include "qsvl/context.h"

constexpr LONG kPerFieldReset = 1;
constexpr LONG kPerFieldCheck = 2;

// (ItemId, stored value, descriptor, row default, mode, context) -> 1 the value stays,
// 0 the callback wrote a value. Every write goes through the row's own descriptor.
using PerFieldCallback = LONG (*)(WORD itemId, DWORD value, ItemDescriptor* d, LONG defaultValue, LONG mode,
                                  SettingsContext* ctx);

struct PerFieldRule {
    DWORD itemId;
    PerFieldCallback callback;
    LONG defaultValue;
};

// One row for each of 35-615, then 647, then 679-696, in ascending ItemId order.
constexpr int kPerFieldRuleCount = 600;
constexpr int kPerFieldCallbackCount = 163;

const PerFieldRule* CfgGetPerFieldRuleTable();
// The row of the ItemId, or none.
const PerFieldRule* CfgFindPerFieldRule(WORD itemId);

// 1 when the value, widened to 64 bits, is the compiled-in ModelRecord's machine id.
BOOL CfgIsModelMachineId(ULONG_PTR value);

// The callbacks, by family.
LONG CfgRuleWriteDefault(WORD itemId, DWORD value, ItemDescriptor* d, LONG def, LONG mode, SettingsContext* ctx);
LONG CfgRuleFlagDefault(WORD itemId, DWORD value, ItemDescriptor* d, LONG def, LONG mode, SettingsContext* ctx);
LONG CfgRuleMachineId(WORD itemId, DWORD value, ItemDescriptor* d, LONG def, LONG mode, SettingsContext* ctx);
LONG CfgRulePresetNo(WORD itemId, DWORD value, ItemDescriptor* d, LONG def, LONG mode, SettingsContext* ctx);
LONG CfgRuleResolution(WORD itemId, DWORD value, ItemDescriptor* d, LONG def, LONG mode, SettingsContext* ctx);
LONG CfgRuleOutPaperSize(WORD itemId, DWORD value, ItemDescriptor* d, LONG def, LONG mode, SettingsContext* ctx);
LONG CfgRuleKeepAny(WORD itemId, DWORD value, ItemDescriptor* d, LONG def, LONG mode, SettingsContext* ctx);
LONG CfgRuleInDomain(WORD itemId, DWORD value, ItemDescriptor* d, LONG def, LONG mode, SettingsContext* ctx);
LONG CfgRuleInDomainModelDefault(WORD itemId, DWORD value, ItemDescriptor* d, LONG def, LONG mode,
                                 SettingsContext* ctx);
LONG CfgRuleInRange(WORD itemId, DWORD value, ItemDescriptor* d, LONG def, LONG mode, SettingsContext* ctx);
LONG CfgRuleMargin(WORD itemId, DWORD value, ItemDescriptor* d, LONG def, LONG mode, SettingsContext* ctx);
LONG CfgRuleInputTray(WORD itemId, DWORD value, ItemDescriptor* d, LONG def, LONG mode, SettingsContext* ctx);
LONG CfgRuleLanguage(WORD itemId, DWORD value, ItemDescriptor* d, LONG def, LONG mode, SettingsContext* ctx);
LONG CfgRuleDisplayLanguage(WORD itemId, DWORD value, ItemDescriptor* d, LONG def, LONG mode, SettingsContext* ctx);
LONG CfgRuleNoChange(WORD itemId, DWORD value, ItemDescriptor* d, LONG def, LONG mode, SettingsContext* ctx);
