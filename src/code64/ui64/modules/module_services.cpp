// Refusals of the feature-module services that are not built yet (see module_services.h).
#include "modules/module_services.h"

void UiReadPresetListText(HWND list, DWORD row, DWORD which, WCHAR* buffer) {
    (void)list;
    (void)row;
    (void)which;
    if (buffer != nullptr) buffer[0] = 0;
    SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
}

int UiSelectPresetAndNotify(SettingsContext* ctx, HWND window, LONG preferred) {
    (void)ctx;
    (void)window;
    (void)preferred;
    SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
    return -1;
}

void UiLoadSheetExtension(SettingsContext* ctx) {
    (void)ctx;
    SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
}

void UiUnloadSheetExtension(SettingsContext* ctx) { (void)ctx; }
