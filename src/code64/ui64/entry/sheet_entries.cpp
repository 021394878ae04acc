// The property-sheet exports; their workers are the sheets of sheet/property_sheets.cpp.
#include <platform/windows.h>

#include "entry/ui_entries.h"

// Publishes five entry points with C linkage, each passing its arguments unchanged and in the same
// order to one worker and returning that worker's result as it is. The macro gives them unmangled
// names and default visibility, so they can be found by name. Nothing is checked or kept here:
// null handles and pointers reach the workers.
#define UI_EXPORT extern "C" __attribute__((visibility("default")))

UI_EXPORT LONG_PTR WINAPI DrvDocumentPropertySheets(void* info, LPARAM param) {
    return UiDocumentPropertySheetsWork(info, param);
}

UI_EXPORT LONG_PTR WINAPI DrvDevicePropertySheets(void* info, LPARAM param) {
    return UiDevicePropertySheetsWork(info, param);
}

UI_EXPORT LONG WINAPI DrvDocumentProperties(HWND owner, HANDLE printer, LPWSTR deviceName, DEVMODEW* out, DEVMODEW* in,
                                            DWORD mode) {
    return UiDocumentPropertiesWork(owner, printer, deviceName, out, in, mode);
}

UI_EXPORT LONG WINAPI DrvAdvancedDocumentProperties(HWND owner, HANDLE printer, LPWSTR deviceName, DEVMODEW* out,
                                                    DEVMODEW* in) {
    return UiAdvancedDocumentPropertiesWork(owner, printer, deviceName, out, in);
}

UI_EXPORT BOOL WINAPI PrinterProperties(HWND owner, HANDLE printer) { return UiPrinterPropertiesWork(owner, printer); }
