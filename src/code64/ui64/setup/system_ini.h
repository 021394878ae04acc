// The machine-wide installation INI ("QSVL.ini" in the system directory, one section per
// printer name). An administrator or an installation tool leaves one-shot keys there: a
// default settings file, a user code, identities and authentication settings, the shared
// settings folder and the spool folder. The set-up applies each key once and deletes it;
// the file also carries the marks "BatchInstallDone" and "DrvInstSet". The folder and spool
// keys may stand in the printer's section of the model INI too.
#pragma once

#include <platform/windows.h>

#include "qsvl/context.h"

// Bits of the WorkRecord's installAuthBits: which authentication values the installation
// keys gave or cleared (the default settings file keeps them).
constexpr BYTE kInstallAuthMode = 0x01;
constexpr BYTE kInstallAuthSecureMode = 0x02;
constexpr BYTE kInstallAuthNetworkKey = 0x04;
constexpr BYTE kInstallAuthNetworkKeyCleared = 0x08;
constexpr BYTE kInstallAuthUserName = 0x10;
constexpr BYTE kInstallAuthUserNameCleared = 0x20;

// Job-control rows the identity keys fill, and the rows handed over at the next ordinary
// context after an installation.
constexpr DWORD kJcMaskUserCode = 0x1;
constexpr DWORD kJcMaskOwner = 0x2;
constexpr DWORD kJcMaskUserId = 0x8;
constexpr DWORD kJcMaskAuthUserName = 0x800;
constexpr DWORD kJcMaskNetworkKey = 0x2000;
constexpr DWORD kJcMaskInstallHandOver = 0x389E;
// Notice code telling the component that the authentication user name was emptied.
constexpr DWORD kJcNoticeUserNameCleared = 9;

// Paths. The buffer gets the path when it holds at least MAX_PATH characters (empty when the
// path does not fit); the context form keeps it in the WorkRecord.
WCHAR* UiBuildSystemIniPath(WCHAR* buffer, DWORD size);
LPCWSTR UiGetSystemIniPath(SettingsContext* ctx);

// Installation data: "DefaultVst" not empty; "SetUserCode", "SetAuthenticationMode",
// "SetAuthenticationSecureMode", "SetAuthenticationNetworkKey", "SetAuthenticationUserName",
// "QSVLDirectory" or "QSVLDirectoryClient" present (even empty); "SetUserID" or "SetOwnerID"
// not empty.
// 1 when the section holds none; 0 when it holds some, or without a section or memory.
BOOL UiIsInstallSectionEmpty(LPCWSTR iniPath, LPCWSTR section);
// 1 when the machine-wide installation INI (the model INI) exists and the printer's section
// holds installation data.
BOOL UiSystemIniHasInstallData(LPCWSTR printerName);
BOOL UiDriverIniHasInstallData(LPCWSTR printerName, HANDLE printer);
BOOL UiContextSystemIniHasInstallData(SettingsContext* ctx);
// As UiSystemIniHasInstallData, and the section is not empty; the name from the handle.
BOOL UiSystemIniSectionHasData(HANDLE printer);

// Applies the keys of the printer's section at set-up: the default file's presets and
// quality sets, the user code, the identities, the spool folder. 0 when the INI does not
// exist or its installation data names no default file (the installation then counts as
// done), 1 otherwise.
BOOL UiApplySystemIniKeys(SettingsContext* ctx);
// "SetUserCode": digits set the user code, an empty value clears it; 1.
BOOL UiApplyInstallUserCode(LPCWSTR iniPath, LPCWSTR section, SettingsContext* ctx);
// The identity and authentication keys; 1 when any was present.
BOOL UiApplyInstallIdentity(LPCWSTR iniPath, LPCWSTR section, SettingsContext* ctx);
// "QSVLDirectory" into the registry and, for a local printer, "QSVLDirectoryClient" into
// printer data; both deleted keeping the file's time. 1.
BOOL UiApplyDataFolderKeys(HANDLE printer, LPCWSTR section, LPCWSTR iniPath);
BOOL UiApplyModelIniFolderKeys(HANDLE printer, LPCWSTR section, SettingsContext* ctx);
BOOL UiApplySystemIniFolderKeys(HANDLE printer, LPCWSTR section);
// "SpoolDirectory" into the registry ("SpoolDirectoryAll" = "ON") or printer data; 1.
BOOL UiApplySpoolDirectoryKeys(LPCWSTR iniPath, LPCWSTR section, SettingsContext* ctx);

// Marks. "BatchInstallDone" of a section (and, when asked, of the printer's data); 1 when
// written. The printer-data mark is present (4 bytes) and not 0.
BOOL UiWriteBatchInstallDone(LPCWSTR iniPath, LPCWSTR section, DWORD value);
BOOL UiWriteBatchInstallDoneEx(LPCWSTR iniPath, LPCWSTR section, DWORD value, DWORD toPrinterData,
                               SettingsContext* ctx);
BOOL UiReadBatchInstallDone(HANDLE printer, DWORD* value);
BOOL UiIsBatchInstallDone(HANDLE printer);
// "DrvInstSet": 1 when present and neither 0 nor 0x7FFF.
BOOL UiWriteDrvInstSet(LPCWSTR iniPath, LPCWSTR section, DWORD value);
BOOL UiReadDrvInstSet(LPCWSTR iniPath, LPCWSTR section);

// At an ordinary context (open mode 0): a pending "DrvInstSet" hands the installed identity
// items (and a user code kept in printer data) to the job-control component once, then the
// mark is reset. 1 when a hand-over ran.
BOOL UiHandOverInstallItems(SettingsContext* ctx);
