// Set-up services that the device query and the print-server import call and that are built
// elsewhere at the same time. Until they are, each refuses with ERROR_CALL_NOT_IMPLEMENTED.
#pragma once

#include <platform/windows.h>

#include "qsvl/context.h"

// The section of the current printer settings in the per-printer settings INI.
LPCWSTR UiGetIniSectionName(SettingsContext* ctx);
// Writes the current settings into preset file `slot`, respectively quality-set file `index`.
BOOL UiSavePresetFileByIndex(SettingsContext* ctx, DWORD slot);
BOOL UiSaveQualitySetFileByIndex(SettingsContext* ctx, DWORD index);
// The user interface's settings-file load.
BOOL UiLoadSettingsFile(HANDLE printer, LPCWSTR file, DWORD flags, SettingsContext* ctx);
// Commits the document settings of a closing document sheet.
BOOL UiCommitDocumentSettings(SettingsContext* ctx);
