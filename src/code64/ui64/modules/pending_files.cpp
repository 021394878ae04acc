// Refusing stand-ins of other modules' functions that the settings-file dialogs call (see
// pending_files.h).
#include "modules/pending_files.h"

WCHAR* UiGetOpenFileBuffer(SettingsContext* ctx) {
    (void)ctx;
    SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
    return nullptr;
}

void UiSetOpenFileNameOffset(SettingsContext* ctx, DWORD offset) {
    (void)ctx;
    (void)offset;
    SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
}

UINT_PTR UiProfileFileDialogHook(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    (void)window;
    (void)message;
    (void)wParam;
    (void)lParam;
    SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
    return 0;
}
