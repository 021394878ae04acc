// Calls of the settings core into the custom-size store: the ten custom-size slots and
// the per-model size limits of the custom-size dialogs.
#pragma once

#include "cfg_context.h"

// Loads custom-size slot n (0-9) into the current custom-size settings and the slot's own.
void StoLoadFreeSizeSlot(SettingsContext* ctx, LONG slot);
// Limits in 1/1200 inch of a width or length control of the custom-size dialogs; 1 with
// limits, 0 (outputs untouched) for any other control.
LONG StoGetControlSizeLimits(SettingsContext* ctx, const ControlEntry* control, LONG* minimum, LONG* maximum);
