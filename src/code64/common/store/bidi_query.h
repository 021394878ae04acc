// The bidirectional option query and its code maps.
#pragma once

#include "qsvl/context.h"

// Stored tray value for a device tray code (0 when not listed).
DWORD StoMapTrayValue(DWORD deviceTrayCode);
// 1 success, 0 failure.
BOOL StoQueryBidiOptions(SettingsContext* ctx, void* state, DWORD flags);
BOOL StoQueryBidiOptionsFromUi(SettingsContext* ctx, void* state);
