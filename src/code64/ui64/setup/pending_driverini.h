// Set-up services of other set-up files that the driver INI, the rename follow-up and the
// preset refresh call. They refuse until their own files land: each answers 0 (or does
// nothing) with ERROR_CALL_NOT_IMPLEMENTED.
#pragma once

#include <platform/windows.h>

#include "qsvl/context.h"

// Printer data of the user-interface driver.
BOOL UiWritePrinterNameMarker(HANDLE printer);
BOOL UiWriteDriverName(HANDLE printer);
// Presets and quality sets.
void UiRefreshPresetFiles(SettingsContext* ctx);
void UiRefreshQualitySetFiles(SettingsContext* ctx);
// Stamps and custom sizes.
void UiRefreshStampList(SettingsContext* ctx);
void UiRefreshFreeSizeList(SettingsContext* ctx);
void UiLoadModelFreeSize(SettingsContext* ctx, DWORD slot);
void UiLoadModelStamp(SettingsContext* ctx, DWORD n);
// Default settings files.
BOOL UiApplyDriverDefaultFile(DWORD flags, int type, SettingsContext* ctx);
BOOL UiReadPrinterDefaultVst(WCHAR* path, SettingsContext* ctx);
// User preference INI.
BOOL UiWriteUserIni(LPCWSTR printerName, SettingsContext* ctx);
