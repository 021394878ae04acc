// The exports of the conversion, capability, printer-event and upgrade entries.
#pragma once

#include <platform/windows.h>

extern "C" {
BOOL WINAPI DrvConvertDevMode(LPWSTR printerName, DEVMODEW* in, DEVMODEW* out, LONG* size, DWORD mode);
DWORD WINAPI DrvDeviceCapabilities(HANDLE printer, LPWSTR deviceName, WORD index, void* output, DEVMODEW* devmode);
BOOL WINAPI DrvPrinterEvent(LPWSTR printerName, int event, DWORD flags, LPARAM param);
BOOL WINAPI DrvUpgradePrinter(DWORD level, LPBYTE info);
}
