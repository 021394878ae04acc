// The property-sheet exports and their workers. The document and device sheets, the
// document properties without a sheet and the printer properties are not built yet: each
// worker refuses plainly with its export's failure value (-1 or FALSE) and
// ERROR_CALL_NOT_IMPLEMENTED until the sheets exist.
#include <platform/windows.h>

#include "entry/ui_entries.h"

#define UI_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

template <typename T>
T NotBuilt(T failure) {
    SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
    return failure;
}

}  // namespace

LONG_PTR UiDocumentPropertySheetsWork(void* info, LPARAM param) {
    (void)info;
    (void)param;
    return NotBuilt<LONG_PTR>(-1);
}

LONG_PTR UiDevicePropertySheetsWork(void* info, LPARAM param) {
    (void)info;
    (void)param;
    return NotBuilt<LONG_PTR>(-1);
}

LONG UiDocumentPropertiesWork(HWND owner, HANDLE printer, LPWSTR deviceName, DEVMODEW* out, DEVMODEW* in, DWORD mode) {
    (void)owner;
    (void)printer;
    (void)deviceName;
    (void)out;
    (void)in;
    (void)mode;
    return NotBuilt<LONG>(-1);
}

LONG UiAdvancedDocumentPropertiesWork(HWND owner, HANDLE printer, LPWSTR deviceName, DEVMODEW* out, DEVMODEW* in) {
    (void)owner;
    (void)printer;
    (void)deviceName;
    (void)out;
    (void)in;
    return NotBuilt<LONG>(-1);
}

BOOL UiPrinterPropertiesWork(HWND owner, HANDLE printer) {
    (void)owner;
    (void)printer;
    return NotBuilt<BOOL>(FALSE);
}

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
