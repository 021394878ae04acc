// Functions of other set-up and sheet concerns that the printer-data and job-control steps
// call, declared here until their own headers land; each refuses plainly meanwhile.
#pragma once

#include <platform/windows.h>

#include "qsvl/context.h"

// The default-preset refresh after a device commit (mode 1).
BOOL UiRunPresetRefresh(SettingsContext* ctx, DWORD mode);
// The window of a page of the context's sheet while it exists, or none.
HWND UiGetPageWindow(SettingsContext* ctx, DWORD pageId);
