// The state of the bidirectional option query as the item store sees it: the
// "BidiFlag" of the printer's data and of the per-printer state INI "QXSTATE.ini".
// To be completed with the bidirectional query state.
#pragma once

#include "qsvl/context.h"
#include "qsvl/session.h"

BOOL StoRewriteBidiFlag(SettingsContext* ctx);
void StoClearPrinterStateSection(SettingsContext* ctx);
