// Following a printer's new name, and the one-time refresh of its preset list from the
// presets its default settings file lists.
#pragma once

#include <platform/windows.h>

#include "qsvl/context.h"

// Modes of UiRunPresetRefresh: 0 the document sheet entry (asks with the first-use
// dialog), 1 after the device set-up was saved or committed (silent), 2 the device sheet
// entry while the device was not queried.
constexpr DWORD kPresetRefreshDocument = 0;
constexpr DWORD kPresetRefreshSilent = 1;
constexpr DWORD kPresetRefreshDevice = 2;

// Carries the printer's state over to its new name when printer data "QSVLPrinterName"
// names another printer (or is missing). 1 when the follow-up ran and the set-up record
// was written, else 0.
BOOL UiFollowPrinterRename(SettingsContext* ctx);
// 1 when printer data "ClientName" is present and not empty.
BOOL UiIsClientCopy(SettingsContext* ctx);
// The one-time refresh marked by "PresetRefresh"; 1.
BOOL UiRunPresetRefresh(SettingsContext* ctx, DWORD mode);
// Rebuilds the preset list without the presets the default settings file no longer
// allows and imports its default presets. With ask, the user confirms a removal. 1 when
// the list was rebuilt and the defaults imported, else 0.
BOOL UiRefreshDefaultPresets(SettingsContext* ctx, DWORD ask);
