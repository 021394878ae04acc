// Printer data of the user-interface driver and the commit of its property sheets.
//
// Beside the settings the store keeps item by item, the user interface keeps values of its own
// in the printer's data and the registry: the driver's file names, the printer-name marker,
// the help and print-log files, the permission word, the default font-substitution table and
// the locked settings. Every value read from printer data is read at its fixed size; a value
// of another size counts as missing. Every write reports 0 when the spooler or the registry
// refuses and leaves the other values alone.
#pragma once

#include <platform/windows.h>

#include <string>
#include <string_view>

#include "qsvl/context.h"

// ---- Plain printer-data access -----------------------------------------------------------

// A printer-data value of exactly `size` bytes (any type).
bool UiReadPrinterDataExact(HANDLE printer, LPCWSTR name, void* out, DWORD size);
// A REG_SZ value without its terminator (the spooler's other programs read these by size) or
// with it.
bool UiWritePrinterTextUnterminated(HANDLE printer, LPCWSTR name, LPCWSTR text);
bool UiWritePrinterText(HANDLE printer, LPCWSTR name, LPCWSTR text);

// ---- Printer data and registry values ----------------------------------------------------

// "SPLUserModePrinterDriver" and "DriverIniFileName" from the ModelRecord (a missing name is
// skipped), then "DriverGRFileName" and "DriverEDFileName" (not counted); 1 when the first two
// were written.
BOOL UiWriteDriverFileNames(HANDLE printer, SettingsContext* ctx);
// "Permission" as REG_DWORD: exactly 4 bytes are taken; any other size is refused.
BOOL UiWritePermission(HANDLE printer, const BYTE* data, DWORD size);
// "AuthenticationMode" read as 4 bytes.
BOOL UiGetAuthenticationMode(HANDLE printer, DWORD* out);
// "QSVLPrinterName" and "DriverName" from the printer's level-2 information.
BOOL UiWritePrinterNameMarker(HANDLE printer);
// "QSVLPrinterName" into the buffer of 522 bytes, always terminated; without a buffer into the
// saved printer name of the context's WorkRecord (the same size). 0 when neither is there: the
// WorkRecord belongs to a context, so the context is the third argument.
BOOL UiReadPrinterNameMarker(HANDLE printer, WCHAR* buffer, SettingsContext* ctx = nullptr);
BOOL UiWriteDriverName(HANDLE printer);
// "HelpFileName": the file-name part of the installed driver's help file.
BOOL UiWriteHelpFileName(SettingsContext* ctx);
// "HelpFileName" of the printer into the buffer (size in characters, always terminated).
BOOL UiGetHelpFileNameFor(WCHAR* buffer, DWORD size, HANDLE printer);
// The print-log registry defaults, then with the flag "LogFileName" (the driver file's name
// with the extension "log").
BOOL UiEnsurePrintLogDefaults();
BOOL UiWriteLogFileName(DWORD printLog, SettingsContext* ctx);
// A value under HKLM\key (created when missing); the driver key "SOFTWARE\MELVO\QsvlDrv" for
// texts (size in bytes, terminator included).
BOOL UiWriteMachineRegValue(LPCWSTR key, LPCWSTR valueName, const BYTE* data, DWORD size, DWORD type);
BOOL UiWriteDriverRegValue(LPCWSTR valueName, LPCWSTR text, DWORD size);
// HKLM "Software\MELVO\QsvlDrvCustomSetup" "SaveDeviceSetup" is on.
BOOL UiIsSaveDeviceSetup(SettingsContext* ctx);
// The printer's level-2 information carries a device mode.
BOOL UiHasPrinterDevmode(HANDLE printer);
// One setting in printer data under its field name instead of its usual value name.
BOOL UiReadSettingFromPrinterData(HANDLE printer, SettingsContext* ctx, ItemDescriptor* d);
BOOL UiWriteSettingToPrinterData(HANDLE printer, SettingsContext* ctx, ItemDescriptor* d);
// Removes the field-name copy of one setting from printer data (a missing value is fine).
BOOL UiDeleteSettingFromPrinterData(HANDLE printer, SettingsContext* ctx, WORD itemId);
// The user-interface driver's text handed to the INI functions: every '[' and ']' becomes ','.
void UiSanitizeIniValue(WCHAR* text);
// A copy of a text with each '[' and ']' written as ','; none gives an empty text. Names
// and comments the user interface writes into INI files go through it; paths do not (a
// changed path would name another file).
std::u16string UiSanitizedIniText(std::u16string_view text);
std::u16string UiSanitizedIniText(LPCWSTR text);

// ---- Fonts -------------------------------------------------------------------------------

// The default font-substitution table ("DefFontTableNum", "TTFontDefTable%d",
// "DevFontDefTable%d") into zdmFontTableNum / zdmFontTable.
BOOL UiLoadDefaultFontTables(HANDLE printer, SettingsContext* ctx);
// Section-2 settings, then the changed font lists; the set-up's form takes the model's lists.
BOOL UiSaveDeviceSettings(HANDLE printer, SettingsContext* ctx);
BOOL UiSaveSetupDeviceSettings(HANDLE printer, SettingsContext* ctx);
BOOL UiSaveDefaultFontLists(HANDLE printer, SettingsContext* ctx);
// The model's table as the default table, when "DefFontTableNum" cannot be read.
BOOL UiWriteDefaultFontTableOnce(HANDLE printer, SettingsContext* ctx);
// Deletes "TTFontTable%d" and "DevFontTable%d" for 1 .. "LastFontTableNum".
BOOL UiDeleteFontTables(HANDLE printer);

// ---- Locks -------------------------------------------------------------------------------

// "LockDefaultData" (the device-mode buffer size) from and to the context's lock copy; 0
// without a lock copy.
BOOL UiReadLockDefaultData(HANDLE printer, SettingsContext* ctx);
BOOL UiWriteLockDefaultData(HANDLE printer, SettingsContext* ctx);
// The lock-info byte of zdmLock000InfoBitDefault ("zdmLock000InfoBit") or
// zdmLock001InfoBitColor ("zdmLock001InfoBit"); 0 for another ItemId or a missing buffer.
BOOL UiReadLockInfoBits(HANDLE printer, BYTE* out, DWORD itemId);
// The lock bits of a print server's printer (the packed "zdmLock000InfoBit" and
// "zdmLock001InfoBit" bytes) and the values they lock, then the lock events of the quality
// sets and presets; the last set-up step of a connection.
void UiTakeServerLocks(HANDLE printer, SettingsContext* ctx);
// The 4-byte values of the locked settings, each only when its lock is on.
BOOL UiWriteLockedValues(HANDLE printer, SettingsContext* ctx);

// ---- Commit of the property sheets -------------------------------------------------------

// Sheet kinds and the document call's mode bits.
constexpr WORD kUiSheetDocument = 1;
constexpr WORD kUiSheetDevice = 2;
constexpr DWORD kUiModeUpdate = 1;
constexpr DWORD kUiModeCopy = 2;
// Kind of the contexts of the document property sheets.
constexpr LONG kUiKindDocumentSheet = 0x2000000;

// The apply of a sheet: commit, keep the applied state as the cancel point, read the job
// items back and report the result to the sheet library.
LONG UiCommitSheet(SettingsContext* ctx);
// The device sheet's authentication hand-over: the network key goes to the job-control
// component only while it is filled and used; otherwise it is emptied in the settings, the
// shared text buffer and the advanced page's edit, and the emptied key is pushed.
void UiHandOverNetworkKey(SettingsContext* ctx);
// Finish of the document settings when the sheet closes (mode 3).
void UiCommitDocumentSettings(SettingsContext* ctx);
BOOL UiCommitDeviceSettings(SettingsContext* ctx);
// The caller's output device mode, without the job items, with the collate rule applied.
BOOL UiWriteOutputDevmode(SettingsContext* ctx);
