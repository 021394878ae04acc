// Refusing forms of the functions declared in pending_jcpd.h.
#include "setup/pending_jcpd.h"

BOOL UiRunPresetRefresh(SettingsContext* /*ctx*/, DWORD /*mode*/) {
    SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
    return FALSE;
}

HWND UiGetPageWindow(SettingsContext* /*ctx*/, DWORD /*pageId*/) {
    SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
    return nullptr;
}
