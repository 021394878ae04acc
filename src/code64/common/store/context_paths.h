// The names and paths a context keeps: printer, driver and model names, the INI and
// model-data paths, the driver folder and the localized resource file.
#pragma once

#include "qsvl/context.h"
#include "qsvl/session.h"

// Cached names and paths; each points into the WorkRecord.
LPCWSTR CfgCacheLanguageCode(SettingsContext* ctx);
LPCWSTR CfgCacheHelpLanguageCode(SettingsContext* ctx);
BOOL CfgGetIniPathFor(WCHAR* buffer, int mode, HANDLE printer);
LPCWSTR CfgGetModelDataPath(SettingsContext* ctx);
LPCWSTR CfgGetLocalizedFilePath(SettingsContext* ctx);
LPCWSTR CfgGetDriverFilePath(SettingsContext* ctx, LPCWSTR fileName);
BOOL CfgIsJapaneseResource(SettingsContext* ctx);
LPCWSTR CfgReadModelName(SettingsContext* ctx);
// The user locale's country group: the first digit of its country code when it is 1, 2 or 5
// (the regions of Letter paper and inches), else 0.
WORD CfgReadLocaleCountry();
DWORD CfgApplyLocaleDefaults(SettingsContext* ctx);
WCHAR* CfgGetPrinterNameCopy(HANDLE printer);
