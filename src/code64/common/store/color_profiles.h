// The colour-profile list and its judge-hook items.
#pragma once

#include "qsvl/context.h"

// 0 or 1 for the judge-hook items 1291-1306.
LONG StoQueryCmmControlState(SettingsContext* ctx, WORD itemId);
