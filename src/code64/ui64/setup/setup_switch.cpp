// The UI frame's common-folder switch: on while set-up routines run.
#include "setup/setup.h"

namespace {

LONG g_setupRunning = 0;

}  // namespace

void UiSetSetupRunning(BOOL on) { g_setupRunning = on ? 1 : 0; }

BOOL UiIsSetupRunning() { return g_setupRunning == 1 ? TRUE : FALSE; }
