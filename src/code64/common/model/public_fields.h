// The public DEVMODEW fields: defaults and acceptance against the model, the public
// duplex, media type and resolution kept in step with the private settings, and small
// helpers around the model's rules.
#pragma once

#include <platform/spooler_driver.h>

#include "qsvl/context.h"
#include "qsvl/settings.h"

// Byte offsets of the public fields used here.
constexpr DWORD kDmSpecVersion = 64;
constexpr DWORD kDmDriverVersion = 66;
constexpr DWORD kDmSize = 68;
constexpr DWORD kDmDriverExtra = 70;
constexpr DWORD kDmFields = 72;
constexpr DWORD kDmOrientation = 76;
constexpr DWORD kDmPaperSize = 78;
constexpr DWORD kDmPaperLength = 80;
constexpr DWORD kDmPaperWidth = 82;
constexpr DWORD kDmScale = 84;
constexpr DWORD kDmCopies = 86;
constexpr DWORD kDmDefaultSource = 88;
constexpr DWORD kDmPrintQuality = 90;
constexpr DWORD kDmColor = 92;
constexpr DWORD kDmDuplex = 94;
constexpr DWORD kDmCollate = 100;
constexpr DWORD kDmYResolution = 96;
constexpr DWORD kDmTTOption = 98;
constexpr DWORD kDmFormName = 102;
constexpr DWORD kDmICMMethod = 188;
constexpr DWORD kDmICMIntent = 192;
constexpr DWORD kDmMediaType = 196;
constexpr DWORD kDmDitherType = 200;

// Checks every public field of the context's current device mode in DEVMODEW order,
// giving the ModelRecord's default where the model rejects a value.
void CfgDefaultPublicFields(BYTE* devmode, LONG mode, SettingsContext* ctx);
void CfgCheckPublicFields(LONG mode, SettingsContext* ctx);

// The public fields kept in step with the private settings.
void CfgSyncPublicMediaType(BYTE* devmode, SettingsContext* ctx);
// The form name follows the paper: dmFormName := the name of the spooler's form of dmPaperSize
// (built-in form n is paper size n). A paper with no form there (a custom size) names none: a
// name the forms database gives another paper is emptied and DM_FORMNAME cleared; a name it
// does not know (the caller's own form) is left. Without a readable database nothing changes.
void CfgSyncPublicFormName(BYTE* devmode, SettingsContext* ctx);
// The printer's forms database (level 1 records) in one buffer the caller frees with
// CfgFreeBuffer, and the number of forms; null (count 0) when it cannot be read.
FORM_INFO_1W* CfgEnumForms(HANDLE printer, DWORD* count);
void CfgSyncResolutionFromQuality(BYTE* devmode, SettingsContext* ctx);
void CfgSyncResolutionFromDst(BYTE* devmode, SettingsContext* ctx);

// Small helpers around the model's rules.
LONG CfgGetActiveWatermarkId(SettingsContext* ctx);
LONG CfgGetActiveUserMacro(SettingsContext* ctx);
// 1 when sorting can be chosen: the model offers it (CfgModelOffersSort).
BOOL CfgIsSortAvailable(SettingsContext* ctx);
LONG CfgEvaluateAllNodes(SettingsContext* ctx);
LONG CfgApplyItemNodeActions(SettingsContext* ctx, WORD itemId);
void CfgNotifySettingsChanged(SettingsContext* ctx);
void CfgNotifyEvent13(SettingsContext* ctx);
LONG CfgGetFixedResolution(SettingsContext* ctx);

// 1 when the PJL option values of zdmSortType offer sorting under the installed options:
// anything but the single value 0.
BOOL CfgModelOffersSort(SettingsContext* ctx);
// Refreshes the device mode after settings were changed through PJL variables: the forced
// print quality, the resolution from it, the source and output geometry and every node's
// actions. Answers 0.
LONG CfgApplyPjlOptionDefaults(SettingsContext* ctx);
