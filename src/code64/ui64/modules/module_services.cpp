// Refusals of the feature-module services that are not built yet (see module_services.h).
#include "modules/module_services.h"

#include "store/file_utils.h"

BOOL UiFileExists(LPCWSTR path) { return path != nullptr && StoFileExists(path); }

BOOL UiMatchFileExtension(PageEntry* page, LPCWSTR extension) {
    (void)page;
    (void)extension;
    SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
    return FALSE;
}

int UiIsFileDialogPage(PageEntry* page) {
    if (page == nullptr) return 0;
    return (page->flags & 0x3F00u) != 0 || (page->flags & 0x8000u) != 0;
}

LPCWSTR UiGetFileDialogFilter(PageEntry* page) {
    (void)page;
    SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
    return nullptr;
}

void UiPrepareFileDialog(SettingsContext* ctx, PageEntry* page, OPENFILENAMEW* dialog) {
    (void)ctx;
    (void)page;
    (void)dialog;
    SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
}

int UiRunFileDialog(SettingsContext* ctx, PageEntry* page, OPENFILENAMEW* dialog, WCHAR* fileBuffer) {
    (void)ctx;
    (void)page;
    (void)dialog;
    (void)fileBuffer;
    SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
    return 0;
}

UINT_PTR UiFileDialogHookProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    (void)window;
    (void)message;
    (void)wParam;
    (void)lParam;
    return 0;
}

void UiLoadSheetExtension(SettingsContext* ctx) {
    (void)ctx;
    SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
}

void UiUnloadSheetExtension(SettingsContext* ctx) { (void)ctx; }
