// Installation default settings files: the default settings file a new printer starts
// with (named by the machine-wide installation INI or by the model INI), what survives its
// load, its preset, quality-set, custom-size and stamp lists, the copy of the driver's
// installation files, and the merge of the model INI into the per-printer settings INI.
// Paths are MAX_PATH characters.
#pragma once

#include <platform/windows.h>

#include "qsvl/context.h"

// Flags of the quality-set installer (the preset installer reads the same word).
constexpr DWORD kQualityList = 0x001;         // clear the printer's list, add an entry per file
constexpr DWORD kQualityPutInPlace = 0x002;   // copy the listed files from the driver folder
constexpr DWORD kQualityConvert = 0x010;      // convert a listed file into its own file
constexpr DWORD kQualityDeleteOwn = 0x020;    // delete the own file afterwards
constexpr DWORD kQualityInstallRun = 0x100;   // retry copies, fetch missing own files, mark done
constexpr DWORD kQualityKeepOwn = 0x1000;     // keep an existing own file as it is

// Applies the installation default file of the machine-wide installation INI; 1 when it was
// applied. Once entered, the installation is recorded as done ("BatchInstallDone" in the
// machine-wide INI, the per-printer settings INI and printer data, "DefaultVstName") and its
// one-shot "DefaultVst" deleted whether or not the file could be applied: a named file that
// failed is reported (debug output) rather than tried again at every set-up. A usable file
// whose lists do not install leaves the device mode as it was before the load (the lists
// already written stay) and answers 0, but is still recorded as the printer's "DefaultVst"
// with the kept authentication modes put back; its custom sizes and stamps are not loaded.
BOOL UiApplyInstallDefaultFile(DWORD flags, SettingsContext* ctx, BOOL upgrade);
// Applies the driver's own default file ("vsb") named by the model INI; 1 (0 only when
// memory fails).
BOOL UiApplyDriverDefaultFile(DWORD flags, DWORD type, SettingsContext* ctx);
// Printer items, presets and quality sets of a default file; 1 when both lists installed.
BOOL UiApplyDefaultFileLists(LPCWSTR file, LPCWSTR section, DWORD flags, SettingsContext* ctx);
// Loads a default file's settings and printer items; 1.
BOOL UiLoadDefaultSettingsFile(LPCWSTR file, LPCWSTR section, SettingsContext* ctx);
BOOL UiImportFilePrinterItems(LPCWSTR file, DWORD flags, SettingsContext* ctx);
// Custom sizes and stamps of a default file into the printer's lists; 1.
BOOL UiLoadFileFreeSizes(LPCWSTR file, LPCWSTR section, SettingsContext* ctx);
BOOL UiLoadFileStamps(LPCWSTR file, LPCWSTR section, SettingsContext* ctx);
// Copies the driver's installation files and pre-installs the model's default presets and
// quality sets; non-zero (0 only when memory fails).
BOOL UiInstallDefaultFiles(SettingsContext* ctx, DWORD flags);
// Copies the files "Installfiles%u" of the INI's section names from the driver folder.
// Destinations stay inside the folders the names' macros give: a destination with a ".."
// or "." part, or on another drive than the system's, is skipped. 1.
BOOL UiCopyInstallFiles(LPCWSTR iniPath, LPCWSTR section, SettingsContext* ctx);
// Installs the quality sets a default file lists; 1 when every listed file was handled
// (with kQualityPutInPlace: put in place and its own file present afterwards).
BOOL UiInstallDefaultQualitySets(LPCWSTR file, LPCWSTR section, DWORD flags, SettingsContext* ctx);
// The model INI merged into the per-printer settings INI (lists, or the version only);
// 1 (0 when a path cannot be had).
BOOL UiMergeInstallDefaultsIni(HANDLE printer, DWORD spare, DWORD versionOnly, SettingsContext* ctx);
BOOL UiMergeModelIni(HANDLE printer, DWORD spare, DWORD versionOnly, SettingsContext* ctx);
// "DefaultVst" of the model INI's language section, or of the per-printer settings INI's
// printer section, into buffer (MAX_PATH); 1 when a non-empty name was read.
BOOL UiReadModelDefaultVst(WCHAR* buffer, SettingsContext* ctx);
BOOL UiReadPrinterDefaultVst(WCHAR* buffer, SettingsContext* ctx);
// 1 when the per-printer INI's language section has no "VstVersion" (*missing = 1) or one
// of another version family than the model record's settings-file version.
BOOL UiIsDriverIniVersionStale(LPCWSTR iniPath, LPCWSTR modelIniPath, DWORD* missing, SettingsContext* ctx);
// A settings file name with an extension of 1 to 3 characters that exists.
BOOL UiIsUsableSettingsFile(LPCWSTR file);

// Copies a file of the driver folder to the destination. A destination without a drive is
// the system folder's copy. Mode 1 copies only a missing destination; other modes replace
// it when it is not current: time mode 0 when the last-write times differ, 1 when the
// source is newer. 1 when the destination is current or was copied.
BOOL UiCopyFromDriverDirEx(LPCWSTR destination, LPCWSTR sourceName, DWORD mode, SettingsContext* ctx,
                           DWORD timeMode);
