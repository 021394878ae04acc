/*
 * Answers FALSE with ERROR_CALL_NOT_IMPLEMENTED to both calls, leaving printer and context
 * untouched.
 */
#include "setup/pending_frame.h"

BOOL UiLoadDefaultFontTables(HANDLE, SettingsContext*) {
    SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
    return FALSE;
}

BOOL UiConnectRemoteConfigEx(SettingsContext*) {
    SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
    return FALSE;
}
