// The exports of the conversion, capability, printer-event and upgrade entries: each hands
// its arguments unchanged to its worker and returns the worker's answer.
#include <platform/winddiui.h>

#include "entry/convert_exports.h"
#include "entry/convert_devmode.h"
#include "entry/device_caps.h"
#include "entry/printer_events.h"

#define QSVL_UI_EXPORT extern "C" __attribute__((visibility("default")))

QSVL_UI_EXPORT BOOL WINAPI DrvConvertDevMode(LPWSTR printerName, DEVMODEW* in, DEVMODEW* out, LONG* size, DWORD mode) {
    return UiConvertDevModeWork(printerName, in, out, size, mode);
}

QSVL_UI_EXPORT DWORD WINAPI DrvDeviceCapabilities(HANDLE printer, LPWSTR deviceName, WORD index, void* output,
                                                  DEVMODEW* devmode) {
    return UiDeviceCapabilitiesWork(printer, deviceName, index, output, devmode);
}

QSVL_UI_EXPORT BOOL WINAPI DrvPrinterEvent(LPWSTR printerName, int event, DWORD flags, LPARAM param) {
    return UiPrinterEventWork(printerName, event, flags, param);
}

QSVL_UI_EXPORT BOOL WINAPI DrvUpgradePrinter(DWORD level, LPBYTE info) { return UiUpgradePrinterWork(level, info); }
