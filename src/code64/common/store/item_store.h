// Loading and saving the stored settings of a context.
#pragma once

#include "cfg_context.h"

// Loads the printer's stored settings into the context's device-mode buffer.
BOOL StoRestoreDeviceQueryState(SettingsContext* ctx);
// Frees the font lists that the context's device mode holds and clears their references.
void StoFreeFontBuffers(SettingsContext* ctx);
