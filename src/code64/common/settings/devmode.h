// Building the device-mode buffer of a context.
#pragma once

#include "cfg_context.h"

// A new device-mode buffer for the context (open modes 0-3), or none.
BYTE* CfgCreateDevmode(SettingsContext* ctx, WORD openMode);
