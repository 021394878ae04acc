// The state of the bidirectional option query as the item store sees it: the
// "BidiFlag" of the printer's data and of the per-printer state INI "QXSTATE.ini".
// To be completed with the bidirectional query state.
#pragma once

#include "settings/cfg_context.h"

BOOL StoIsBidiFlagInIni(SettingsContext* ctx);
BOOL StoLoadPrinterStateIni(SettingsContext* ctx);
BOOL StoRewriteBidiFlag(SettingsContext* ctx);
void StoClearPrinterStateSection(SettingsContext* ctx);
