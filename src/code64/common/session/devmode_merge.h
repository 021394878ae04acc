// Applying an incoming device mode to a context: copying it in, deciding the private
// part, converting older private versions step by step, merging and validating the
// public fields, and refreshing the derived settings afterwards.
#pragma once

#include "qsvl/context.h"
#include "qsvl/session.h"

// Apply flags given to CfgApplyDevmode.
constexpr DWORD kApplyMergeApi = 0x2000000;
constexpr DWORD kApplyPrompt = 0x4;
constexpr DWORD kApplySettingsFile = 0x10000000;
constexpr DWORD kApplyKeepJobNotify = 0x400000;
constexpr DWORD kApplyFinish = 0x40000000;
constexpr DWORD kApplyQualityName = 0x80000;
// Groups that gate single steps of a merge.
constexpr DWORD kApplyGroupLocks = 0xC220004;
constexpr DWORD kApplyGroupUiPlugins = 0x10220004;
constexpr DWORD kApplyGroupIdentPlugin = 0x1023000C;
constexpr DWORD kApplyGroupEvaluate = 0x1D220004;

// Outcome of comparing two private versions.
constexpr LONG kVersionCurrent = 0;
constexpr LONG kVersionConvert = 1;
constexpr LONG kVersionIncompatible = 2;

// Byte count given for an incoming device mode whose caller did not say how many
// bytes it holds: its own dmSize + dmDriverExtra are then taken as its extent.
constexpr SIZE_T kUnknownDevmodeBytes = static_cast<SIZE_T>(-1);

// The apply flags of the latest merge of the context (0 before any).
DWORD CfgGetApplyFlags(const SettingsContext* ctx);

// Copy an incoming device mode into a 1236-byte work copy; bytes copied or -1.
LONG CfgCopyIncomingDevmode(const BYTE* incoming, BYTE* work);
LONG CfgCopyIncomingDevmodeBounded(const BYTE* incoming, SIZE_T incomingBytes, BYTE* work);
LONG CfgCopyDevmodeParts(const BYTE* incoming, BYTE* work);
LONG CfgCopyDevmodePartsBounded(const BYTE* incoming, SIZE_T incomingBytes, BYTE* work);

LONG CfgCheckDevmodeVersion(const BYTE* devmode);
// The private version word of a device mode (at dmSize + 137), 0 when it has none.
LONG CfgCompareVersions(DWORD stored, DWORD required);

LONG CfgUpgradeDevmode(const BYTE* devmode, SettingsContext* ctx);

void CfgMergePublicFields(BYTE* current, const BYTE* incoming, SettingsContext* ctx);
void CfgMergePrintQuality(BYTE* current, const BYTE* incoming, SettingsContext* ctx);
void CfgReconcilePublicFields(BYTE* current, const BYTE* incoming, SettingsContext* ctx);

void CfgRefreshDerivedFields(BYTE* devmode, SettingsContext* ctx, LONG mode);
void CfgApplyQualityMacro(SettingsContext* ctx);
// The quality-list entry the user print macro selects ("QualityList%d" with this number), or
// -1 when the macro is off or names no entry: 32-39 select entries 0-7, and in the graphics
// driver's context 160 also selects entry 128.
LONG CfgGetQualityMacroEntry(SettingsContext* ctx);
// The quality-list entry whose work settings hold the values by object while no set is in use:
// with "User settings" off and adjustment by object on, the entry the list names (32-39 select
// entries 0-7); -1 otherwise.
LONG CfgGetObjectValuesEntry(SettingsContext* ctx);

LONG CfgRefreshDefaultDevmode(SettingsContext* ctx);
void CfgValidateItemRange(SettingsContext* ctx, WORD first, WORD last);

// dmDuplex kept in step with the private duplex settings (left alone for a custom duplex
// option list that holds another value).
void CfgSyncPublicDuplex(BYTE* devmode, SettingsContext* ctx);
