// Least forms of the custom-size store calls: to be completed with the custom paper
// sizes (slots) and the custom-size input module, and then moved to the store.
#include "free_size_calls.h"

void StoLoadFreeSizeSlot(SettingsContext*, LONG) {}
LONG StoGetControlSizeLimits(SettingsContext*, const ControlEntry*, LONG*, LONG*) { return 0; }
