// Queries of the model and of derived settings that the settings core calls.
#pragma once

#include "cfg_context.h"

// 1 when the printed sheet is landscape: N-up and booklet-style duplex layouts turn
// the sheet against the page orientation.
LONG MdlIsSheetLandscape(const SettingsContext* ctx);
