// Settings files seen from the user interface: every load of a settings file goes through
// UiLoadSettingsFile, which wraps the settings library's reader (section choice, kept
// settings, repairs, the job-control hand-over, the merge) and shows the locked-settings
// message; the export text file and the driver's default settings file are written here.
#pragma once

#include <platform/windows.h>

#include <string>

#include "qsvl/context.h"

// Message shown when a full load would change a locked setting (insert: the file's path).
constexpr UINT kUiMsgLockedSettingsDiffer = 12041;

// Loads the file with the reader's flags (the read bit is added). 1 when settings were taken
// from the file; 0 when it was unreadable, refused by the locked-settings check, written in
// a format this driver does not read (header mismatch), or its authentication and lock
// items failed. The context's last error holds the reader's code: 0 done, 1 header
// mismatch, 2 unreadable, 3 a locked setting differs. A quality-set file of a foreign format
// is rebuilt from the driver's quality file of the same name when there is one, and then
// loaded.
BOOL UiLoadSettingsFile(HANDLE printer, LPCWSTR path, DWORD flags, SettingsContext* ctx);

// The name of the first section of the file that carries a settings-file header (whichever
// printer or model wrote it), or none.
std::u16string UiFileHeaderSection(LPCWSTR path);

// 1 when the setting is not locked (or not one of the locked settings) or the file's value
// under the key of the section matches it; 0 otherwise.
BOOL UiCheckFileSettingMatches(SettingsContext* ctx, LPCWSTR file, LPCWSTR section, LPCWSTR key, DWORD setting);

// Writes the header and the printer items into the language section of the default
// settings file that the model INI names ("DefaultVst"); 1, also when there is none.
BOOL UiSaveDefaultSettingsFile(SettingsContext* ctx);

// The resident settings into the export text file, in the driver's name unless the flags
// ask for more than a plain write; the writer's answer.
BOOL UiExportSettingsFile(HANDLE printer, LPCWSTR path, DWORD flags, SettingsContext* ctx);
// The resident settings into "QXEXPORT.txt" of the shared settings folder (the given path
// only when that one cannot be built); the writer's answer.
BOOL UiWriteExportTextFile(HANDLE printer, LPCWSTR path, DWORD flags, SettingsContext* ctx);
