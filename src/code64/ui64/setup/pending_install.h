// Set-up services of other concerns that the installation defaults, the printer set-up and
// the set-up check call. Each is declared as its owner declares it; the definitions here
// refuse (ERROR_CALL_NOT_IMPLEMENTED, answer 0) until the owner's file replaces them.
#pragma once

#include <platform/windows.h>

#include "qsvl/context.h"

// Driver INI, model database INI and the user lists.
BOOL UiRunExpandFilePrograms(SettingsContext* ctx);
BOOL UiCopyDriverIniKeys(SettingsContext* ctx, DWORD mode, LPCWSTR value);
BOOL UiWriteModelDatabase(SettingsContext* ctx);
BOOL UiUpdateModelDatabase(SettingsContext* ctx);
BOOL UiRepairListsFromModel(SettingsContext* ctx);
BOOL UiReloadUserLists(HANDLE printer, SettingsContext* ctx);
BOOL UiCopyVstVersion(LPCWSTR iniPath, LPCWSTR modelIniPath, SettingsContext* ctx);
BOOL UiCopyModelLists(LPCWSTR iniPath, LPCWSTR modelIniPath, SettingsContext* ctx);
BOOL UiCopyPrinterInformation(LPCWSTR section, LPCWSTR iniPath, LPCWSTR modelIniPath);
BOOL UiApplyDefaultFreeSizes(LPCWSTR iniPath, LPCWSTR modelIniPath, SettingsContext* ctx);
BOOL UiWriteUserJobMergePaths(HANDLE printer);

// Machine-wide installation INI and user preference INI.
BOOL UiLoadUserIniDefaults(LPCWSTR printerName, SettingsContext* ctx);
BOOL UiApplyModelIniFolderKeys(HANDLE printer, LPCWSTR section, SettingsContext* ctx);
BOOL UiApplySystemIniFolderKeys(HANDLE printer, LPCWSTR section);
BOOL UiSystemIniHasInstallData(LPCWSTR printerName);
BOOL UiDriverIniHasInstallData(LPCWSTR printerName, HANDLE printer);
BOOL UiContextSystemIniHasInstallData(SettingsContext* ctx);
BOOL UiApplySystemIniKeys(SettingsContext* ctx);
BOOL UiWriteBatchInstallDoneEx(LPCWSTR iniPath, LPCWSTR section, DWORD value, BOOL toPrinterData,
                               SettingsContext* ctx);
LPCWSTR UiGetSystemIniPath(SettingsContext* ctx);
// The context's installation marks that the machine-wide keys leave: the authentication
// bits (0x01 mode, 0x02 secure mode, 0x04 network key, 0x08 empty network key, 0x10 user
// name, 0x20 empty user name) and whether an installation user code was applied.
DWORD UiGetInstallAuthBits(SettingsContext* ctx);
BOOL UiIsInstallUserCodeApplied(SettingsContext* ctx);

// Presets and quality sets.
BOOL UiCopyDefaultFileSections(SettingsContext* ctx);
BOOL UiClearQualityList(SettingsContext* ctx);
BOOL UiAcceptListEntry(LPCWSTR file, SettingsContext* ctx);
BOOL UiReadDefaultQualityName(LPCWSTR file, LPCWSTR section, WCHAR* buffer, DWORD size);
BOOL UiAddQualityEntry(LPCWSTR file, LPCWSTR name, SettingsContext* ctx);

// Settings files and stamps of the user interface.
BOOL UiLoadSettingsFile(HANDLE printer, LPCWSTR path, DWORD flags, SettingsContext* ctx);
DWORD UiReadFileStampCount(LPCWSTR file, LPCWSTR section, SettingsContext* ctx);
BOOL UiLoadFileStamp(LPCWSTR file, DWORD n, SettingsContext* ctx);

// Printer data of the user interface and the job-control component.
BOOL UiWriteHelpFileName(SettingsContext* ctx);
BOOL UiWritePrinterNameMarker(HANDLE printer);
BOOL UiWriteDriverName(HANDLE printer);
BOOL UiWriteDefaultFontTableOnce(HANDLE printer, SettingsContext* ctx);
BOOL UiSaveDefaultFontLists(HANDLE printer, SettingsContext* ctx);
BOOL UiSaveSetupDeviceSettings(HANDLE printer, SettingsContext* ctx);
BOOL UiWriteLockDefaultData(HANDLE printer, SettingsContext* ctx);
BOOL UiWriteLogFileName(DWORD printLog, SettingsContext* ctx);
DWORD UiJcInit(SettingsContext* ctx);
DWORD UiJcPushItemsOnce(SettingsContext* ctx, DWORD mask);
DWORD UiJcResetItems(SettingsContext* ctx, DWORD mask);
BOOL UiJcClearItems(SettingsContext* ctx, DWORD mask);
BOOL UiSaveJcItems(SettingsContext* ctx, DWORD mask);
BOOL UiJcSetupUserCode(SettingsContext* ctx);

// Print-server configuration.
BOOL UiConnectRemoteConfigEx(SettingsContext* ctx);
BOOL UiClearServerInformation(SettingsContext* ctx);
BOOL UiGetServerDevmode(SettingsContext* ctx, BYTE* devmode, BYTE* serverType);
