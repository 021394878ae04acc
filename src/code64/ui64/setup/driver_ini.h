// The driver's INI files at set-up, upgrade and first use: the per-printer settings INI
// filled from the model INI (printer keys, lists, printer information, default custom
// sizes), the repair of incomplete custom-size and stamp lists, the machine-wide model
// database INI ("qxmdb.ini" in the system directory), the expansion programs the model INI
// names, and the refresh of the user lists after an upgrade.
#pragma once

#include <platform/windows.h>

#include "qsvl/context.h"

// Modes of UiCopyDriverIniKeys: 0 set-up and rename (every model key copied), 1 the
// default settings file given as value, 2 refresh (a key is written only when the model
// value is empty).
constexpr DWORD kDriverIniKeysSetup = 0;
constexpr DWORD kDriverIniKeysDefaultVst = 1;
constexpr DWORD kDriverIniKeysRefresh = 2;

// Fills the printer section of the per-printer settings INI from the model INI's language
// section by the preset-key table, then saves every stored setting. 1, or 0 when the INI
// path, the printer name, the language code (modes 0, 2) or the value (mode 1) is missing.
BOOL UiCopyDriverIniKeys(SettingsContext* ctx, DWORD mode, LPCWSTR value);
// Mode 2 of UiCopyDriverIniKeys.
BOOL UiRefreshDriverIniKeys(SettingsContext* ctx);
// The two default folders ("\VMP", "\PREVIEW" in the per-user settings folder) in the
// printer's section of the per-user copy of the per-printer settings INI; 1 when written.
BOOL UiWriteUserJobMergePaths(HANDLE printer);

// Copies the custom-size and stamp lists and the list keys of the model INI (source) into
// the per-printer settings INI (target) unless the target already holds lists of the
// driver's settings-file version family. 1, 0 when a path, the printer name or the
// language code is missing.
BOOL UiCopyModelLists(LPCWSTR iniPath, LPCWSTR modelIniPath, SettingsContext* ctx);
// Copies the language section's "VstVersion"; 1 when copied.
BOOL UiCopyVstVersion(LPCWSTR iniPath, LPCWSTR modelIniPath, SettingsContext* ctx);
// Copies "MELVOINFO" of the section; 1 when written.
BOOL UiCopyPrinterInformation(LPCWSTR section, LPCWSTR iniPath, LPCWSTR modelIniPath);
// Takes the custom sizes of the model's default settings file into the per-printer
// settings INI and marks the model INI "BatchInstallDone" (its write time kept). 1 when the
// model INI names a default settings file, else 0.
BOOL UiApplyDefaultFreeSizes(LPCWSTR iniPath, LPCWSTR modelIniPath, SettingsContext* ctx);
// Rebuilds the custom-size and stamp lists of the per-printer settings INI from the model
// INI when an entry lacks a value. 1, 0 when a path, the printer name or the language code
// is missing.
BOOL UiRepairListsFromModel(SettingsContext* ctx);

// The model database. Each answers 0 when no model name is found (the database unchanged).
BOOL UiWriteModelDatabaseAll(SettingsContext* ctx);   // the numbered models "Models1", "Models2", ...
BOOL UiWriteModelDatabase(SettingsContext* ctx);      // the numbered models, else the single one
BOOL UiCheckModelDatabaseAll(SettingsContext* ctx);   // rewrites when a numbered model's entry differs
BOOL UiUpdateModelDatabase(SettingsContext* ctx);     // the check twin of UiWriteModelDatabase
// "LoadDll32" and "Version32" of the model's section of the installer INI.
BOOL UiReadInstallerModule(WCHAR* loader, DWORD loaderSize, WCHAR* version, DWORD versionSize,
                           SettingsContext* ctx);
// "LoadDll", "ResDll" and "Version" of the model's section of the database INI at the path.
BOOL UiReadModelDatabaseEntry(WCHAR* loader, DWORD loaderSize, WCHAR* resource, DWORD resourceSize,
                              WCHAR* version, DWORD versionSize, LPCWSTR databasePath, SettingsContext* ctx);
// The text after its leading blanks; none stays none.
LPCWSTR UiSkipBlanks(LPCWSTR text);

// Starts the expansion programs of the model INI's "Expand File" section, hidden, one
// after the other, waiting for each to end, from the printer-driver directory (or a folder
// below it); a value that leads out of that directory is skipped.
void UiRunExpandFilePrograms(SettingsContext* ctx);

// After an upgrade: reloads the printer-data settings, refreshes the printer keys, and
// rewrites the preset and quality-set files, the stamps and the custom sizes. 1.
BOOL UiReloadUserLists(HANDLE printer, SettingsContext* ctx);
// 1 when the key's integer value is neither 0 nor 0x7FFF (its default when missing); 0
// without a section.
BOOL UiIsIniFlagSet(LPCWSTR file, LPCWSTR section, LPCWSTR key);
