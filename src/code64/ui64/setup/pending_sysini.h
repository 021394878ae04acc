// Services of other set-up areas that the installation and user preference INIs call and
// that are being built alongside them. Until those land, each answers 0 with
// ERROR_CALL_NOT_IMPLEMENTED (pending_sysini.cpp).
#pragma once

#include <platform/windows.h>

#include "qsvl/context.h"

// Job control: open, write the masked items and close again; 0 or the component's error.
DWORD UiJcPushItemsOnce(SettingsContext* ctx, DWORD mask);
// The settings of the masked job-control rows from and into printer data under their field
// names.
BOOL UiLoadJcItems(SettingsContext* ctx, DWORD mask);
BOOL UiSaveJcItems(SettingsContext* ctx, DWORD mask);
// One setting read from printer data under its field name; 1 when it was read.
BOOL UiReadSettingFromPrinterData(HANDLE printer, SettingsContext* ctx, ItemDescriptor* d);

// The quality sets a default settings file lists, installed with the flags; 1 when every
// listed file was handled.
BOOL UiInstallDefaultQualitySets(LPCWSTR file, LPCWSTR section, DWORD flags, SettingsContext* ctx);
