/*
 * Each call sets the last error and returns 0, which RefreshControl takes as "not hidden" from
 * UiGetControlHideState.
 */
#include "sheet/pending_frame.h"

int UiInitControl(SettingsContext*, PageEntry*, ControlEntry*) {
    SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
    return 0;
}

DWORD UiGetControlHideState(SettingsContext*, const ModelNode*, DWORD) {
    SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
    return 0;
}
