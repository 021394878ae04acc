// Test support: settings contexts for tests and fuzz targets. Free of GoogleTest; the
// caller releases what it gets with CfgReleaseContext.
#pragma once

#include <platform/windows.h>

#include "qsvl/context.h"

// A tables-only context (open mode 4 unless flags say otherwise) with a zero-filled
// device-mode buffer of its own, so settings can be read and written without a model;
// null when it cannot be made.
SettingsContext* CreateTablesContext(HANDLE printer, LONG kind = 0, WORD flags = 4);

// A full context on the printer with its model compiled; given a zero-filled device-mode
// buffer when creation left it none (a capabilities context builds no device mode). Null
// when it cannot be made.
SettingsContext* CreateModelContext(HANDLE printer, LONG kind, WORD flags = 0);

// The small model of the fuzz targets: one Numeric setting.
inline constexpr char kFuzzModel[] =
    "*FileVersion: 7.60\n"
    "*OpenUI *QXD_IDC_PRESET_EDIT_COPIES: Numeric\n"
    "*NumericValue: \"1 1 1 999\"\n"
    "*CloseUI\n";
// For fuzz targets: the library's locks, the printer "Fuzz Printer" of the driver "QSVL Fuzz
// Driver" with the model text as C:\Models\FUZZ.PPD, and a full capabilities context on it
// that has a device mode; null when any step fails.
SettingsContext* CreateFuzzModelContext(const char* modelText);
