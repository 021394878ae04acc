// Settings history: saved copies of the device-mode buffer, and the default section.
// To be completed with the settings history (snapshots, preset entries).
#pragma once

#include "qsvl/context.h"

// Pushes a copy of the current device-mode buffer into history slot 0 (event 26).
void CfgPushDevmodeHistory(SettingsContext* ctx);
// Drops slot 0; with restore non-zero copies it back over the current buffer first (event 27).
void CfgPopDevmodeHistory(SettingsContext* ctx, BOOL restore);
// 1 when the printer's ".DefaultSection" was read into the current device mode, else 0.
LONG CfgReadDefaultSection(SettingsContext* ctx);
// Writes the current settings into the ".DefaultSection"; 1, or 0 without buffers.
LONG CfgWriteDefaultSection(SettingsContext* ctx);
