// The colour-profile list. To be completed with the profile list and its control
// states; until then no judge-hook item holds.
#include "store/color_profiles.h"

LONG StoQueryCmmControlState(SettingsContext*, WORD) { return 0; }
