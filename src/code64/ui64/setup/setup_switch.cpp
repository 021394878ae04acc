// The UI frame's common-folder switch: on while set-up routines run.
#include "setup/setup.h"

// Process-wide, set and cleared on the calling thread of a set-up path: every context created
// while it is 1 takes the per-printer settings INI from the shared settings folder.
LONG UiSetupRunning = 0;

void UiSetSetupRunning(BOOL on) { UiSetupRunning = on ? 1 : 0; }

BOOL UiIsSetupRunning() { return UiSetupRunning == 1 ? TRUE : FALSE; }
