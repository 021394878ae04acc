// Whether a value is acceptable for a setting: the model's node governs when it has
// one (value list, Boolean or Numeric kind, disable and hide conditions); compiled-in
// fallback ranges govern the public device-mode fields the model says nothing about.
//
// Answers: 0 not allowed, 1 allowed (for the repairing checks also: repaired), 2 the
// setting has no descriptor or no name key, 3 the model has no node for it (or the
// node's type word is exactly the unknown-type flag). The full node check further
// answers 4 (disabled by the node's Judge condition) and 5 (hidden by its Item
// condition); hidden values count as allowed.
#pragma once

#include "qsvl/context.h"

struct ModelNode;

constexpr LONG kValidityRejected = 0;
constexpr LONG kValidityAllowed = 1;
constexpr LONG kValidityNoKey = 2;
constexpr LONG kValidityNoNode = 3;
constexpr LONG kValidityDisabled = 4;
constexpr LONG kValidityHidden = 5;

// Logical values of zdmPresetNo: 119-134 for slots 0-15, 118 for no preset (stored 255).
constexpr LONG kPresetNumberBase = 119;
constexpr LONG kPresetNumberNone = 118;

// Apply flags of the latest merge that steer the repairs.
constexpr DWORD kApplyKeepDisabled = 0x80000;
constexpr DWORD kApplyRepairToRange = 0x40000000;

// Repairing checks: answers 1, 2 or 3 (the basic one also 0).
LONG CfgValidateItemValue(WORD itemId, LONG value, SettingsContext* ctx);
LONG CfgValidateItemValueBasic(WORD itemId, LONG value, SettingsContext* ctx);

// Answering checks: 0, 1, 2 or 3; they never change anything.
LONG CfgIsValueAllowed(WORD itemId, LONG value, SettingsContext* ctx);
LONG CfgIsValueAllowedBasic(WORD itemId, LONG value, SettingsContext* ctx);

// Node checks. The full check may write zdmNUPPOSTKind and zdmNUPType (N-up rule).
LONG CfgCheckNodeValue(ItemDescriptor* d, WORD itemId, LONG value, SettingsContext* ctx, const ModelNode* node);
LONG CfgCheckItemValue(ItemDescriptor* d, WORD itemId, LONG value, SettingsContext* ctx);
LONG CfgCheckNodeValueBasic(ItemDescriptor* d, WORD itemId, LONG value, SettingsContext* ctx);
void CfgRepairItemValue(SettingsContext* ctx, ItemDescriptor* d, WORD itemId, LONG value);
LONG CfgGetNupKindOfType(LONG nupType);

// Public-field acceptors: 1 accept, 0 reject.
LONG CfgAcceptSource(LONG value, SettingsContext* ctx);
LONG CfgAcceptOrientation(LONG value, SettingsContext* ctx);
LONG CfgIsPaperSizeAllowed(LONG value, SettingsContext* ctx);
LONG CfgAcceptQuality(LONG value, SettingsContext* ctx);
LONG CfgAcceptDuplex(LONG value, SettingsContext* ctx);
LONG CfgAcceptColor(LONG value, SettingsContext* ctx);
LONG CfgAcceptTTOption(LONG value, SettingsContext* ctx);
LONG CfgAcceptICMMethod(LONG value, SettingsContext* ctx);
LONG CfgAcceptICMIntent(LONG value, SettingsContext* ctx);
LONG CfgAcceptMediaType(LONG value, SettingsContext* ctx);
LONG CfgAcceptDitherType(LONG value, SettingsContext* ctx);
LONG CfgAcceptFormName(LONG value, SettingsContext* ctx);

// Fallback ranges used when the model does not govern a public field: 1 or 0. The
// 16-bit fields compare the value as a signed 16-bit number.
LONG CfgIsFallbackSource(LONG value);
LONG CfgIsOneOrTwo(LONG value);
LONG CfgIsFallbackPaper(LONG value);
LONG CfgIsFallbackQuality(LONG value);
LONG CfgIsFallbackDuplex(LONG value);
LONG CfgIsFallbackTTOption(LONG value);
LONG CfgIsFallbackICMMethod(LONG value);
LONG CfgIsFallbackICMIntent(LONG value);
LONG CfgIsFallbackMediaType(LONG value);
LONG CfgIsFallbackDitherType(LONG value);
LONG CfgIsQualityLevel(LONG value);

// Paper codes: custom-size slots 0-9 are 384-393, slot 10 is 256, slot 11 is 448;
// 1024 is the output size "same as the source paper".
constexpr DWORD kFirstCustomSizeCode = 384;
constexpr DWORD kCustomSizeSlot10Code = 256;
constexpr DWORD kCustomSizeSlot11Code = 448;
constexpr DWORD kSameAsSourceSizeCode = 1024;
LONG CfgIsDefinedCustomSize(LONG code, SettingsContext* ctx);
LONG CfgIsSameAsSourceSize(LONG code);
LONG CfgIsCustomSizeCode(LONG code);
// Slot 0-9 of the stored dmPaperSize / zdmOutPaperSize, or -1.
LONG CfgGetPaperSlot(SettingsContext* ctx);
LONG CfgGetOutPaperSlot(SettingsContext* ctx);

// The model's value of one setting, written through its descriptor (encoded write).
void CfgSetItemDefault(SettingsContext* ctx, ItemDescriptor* d);
