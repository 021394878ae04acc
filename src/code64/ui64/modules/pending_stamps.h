// Functions of other modules that this module calls, built elsewhere at the same time.
#pragma once

#include <platform/windows.h>

#include "qsvl/context.h"

// The stamp and copy-guard previews drawn into the page picture of a composition.
int UiDrawStampPreview(SettingsContext* ctx, ControlEntry* entry, LONG width, LONG height, HDC dc, RECT* rect);
DWORD UiDrawCopyGuardPreview(SettingsContext* ctx, ControlEntry* entry, LONG width, LONG height, HDC dc, RECT* rect);
