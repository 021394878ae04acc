// Set-up services the UI frame calls that are built elsewhere at the same time; until they
// land these refuse with ERROR_CALL_NOT_IMPLEMENTED.
#pragma once

#include <platform/windows.h>

#include "qsvl/context.h"

// Reloads the printer's default font-substitution table into the context; 1 or 0.
BOOL UiLoadDefaultFontTables(HANDLE printer, SettingsContext* ctx);
// The print-server configuration connect with the larger import; 0 or 1.
BOOL UiConnectRemoteConfigEx(SettingsContext* ctx);
