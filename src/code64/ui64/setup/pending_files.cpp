// Refusing definitions of the functions declared in pending_files.h.
#include "setup/pending_files.h"

DWORD UiJcPullItems(SettingsContext* ctx, DWORD mask) {
    (void)ctx;
    (void)mask;
    SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
    return ERROR_CALL_NOT_IMPLEMENTED;
}
