// The printer's default settings: section "<printer name>.DefaultSection" of the
// per-printer settings INI, moved with the settings-file transfer.
#pragma once

#include "qsvl/context.h"

// 1 when the default section exists (its zdmMachineID key is not empty) and was read into
// the current device mode, else 0.
LONG CfgReadDefaultSection(SettingsContext* ctx);
// Writes the current settings into the default section; 1, or 0 when a buffer could not
// be had or the write failed.
LONG CfgWriteDefaultSection(SettingsContext* ctx);
