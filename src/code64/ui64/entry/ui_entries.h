// The user-interface driver's exports and their workers. Each export hands its arguments,
// unchanged, to its worker and returns the worker's answer.
#pragma once

#include <platform/windows.h>
#include <platform/winddiui.h>

// Exports (ordinals 1-12): DevQueryPrintEx, DllMain, DrvAdvancedDocumentProperties,
// DrvConvertDevMode, DrvDeviceCapabilities, DrvDevicePropertySheets, DrvDocumentEvent,
// DrvDocumentProperties, DrvDocumentPropertySheets, DrvPrinterEvent, DrvUpgradePrinter,
// PrinterProperties. DrvConvertDevMode, DrvDeviceCapabilities, DrvPrinterEvent and
// DrvUpgradePrinter are defined with their workers in their own files.
extern "C" {
BOOL WINAPI DevQueryPrintEx(PDEVQUERYPRINT_INFO info);
BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID reserved);
LONG WINAPI DrvAdvancedDocumentProperties(HWND owner, HANDLE printer, LPWSTR deviceName, DEVMODEW* out,
                                          DEVMODEW* in);
LONG_PTR WINAPI DrvDevicePropertySheets(void* info, LPARAM param);
int WINAPI DrvDocumentEvent(HANDLE printer, HDC dc, int event, ULONG inSize, PVOID in, ULONG outSize, PVOID out);
LONG WINAPI DrvDocumentProperties(HWND owner, HANDLE printer, LPWSTR deviceName, DEVMODEW* out, DEVMODEW* in,
                                  DWORD mode);
LONG_PTR WINAPI DrvDocumentPropertySheets(void* info, LPARAM param);
BOOL WINAPI PrinterProperties(HWND owner, HANDLE printer);
}

// DllMain's worker: attach keeps the module handle and creates the locks; detach frees the
// image cache, destroys every parked context and deletes the locks. Always TRUE.
BOOL UiDllMainWork(HINSTANCE module, DWORD reason, LPVOID reserved);
// The module handle kept at process attach.
HINSTANCE UiGetModuleHandle();
// 1 when the running program is the shell in the Windows folder (compared without case).
BOOL UiIsExplorerProcess();

// Document events: 1 DOCUMENTEVENT_SUCCESS for the events answered, 0 for the others.
int UiDocumentEventWork(HANDLE printer, HDC dc, int event, ULONG inSize, PVOID in, ULONG outSize, PVOID out);
// Loads the resource texts anew and sends them to the graphics driver with escape 122.
void UiSendResourceTexts(HANDLE printer, HDC dc);
// The escape module: the driver folder + "HelpFileName" with the extension "dll"; kept in
// *module once loaded.
HMODULE UiLoadEscapeModule(HANDLE printer, HMODULE* module);
// LoadStringW of the escape module's string into the field, or 0 when there is no module.
int UiLoadEscapeText(HANDLE printer, HMODULE* module, UINT id, WCHAR* text, int capacity);

// The resource-text table escape 122 carries: rows of 526 bytes {u16 key, u16 string id,
// 261 UTF-16 units}, ended by a row whose key is 0.
constexpr int kUiEscapeResourceTexts = 122;
constexpr int kUiResourceTextChars = 261;
struct UiResourceTextRow {
    WORD key;
    WORD stringId;
    WCHAR text[kUiResourceTextChars];
};
static_assert(sizeof(UiResourceTextRow) == 526);
constexpr int kUiResourceTextRows = 3;
// The process-wide table (kUiResourceTextRows rows and the end row).
const UiResourceTextRow* UiGetResourceTextTable();

// Print query: TRUE when the job's device mode can be printed on the printer.
BOOL UiDevQueryPrintWork(PDEVQUERYPRINT_INFO info);

// Property-sheet workers (sheet/property_sheets.cpp). The sheet workers take a
// PROPSHEETUI_INFO, or none for the document properties without a sheet; -1 on failure.
// The document-properties workers answer the device-mode size when there is nothing to do,
// IDOK/IDCANCEL (1/0 for the advanced call) or -1; the printer properties TRUE when accepted.
LONG_PTR UiDocumentPropertySheetsWork(void* info, LPARAM param);
LONG_PTR UiDevicePropertySheetsWork(void* info, LPARAM param);
LONG UiDocumentPropertiesWork(HWND owner, HANDLE printer, LPWSTR deviceName, DEVMODEW* out, DEVMODEW* in, DWORD mode);
LONG UiAdvancedDocumentPropertiesWork(HWND owner, HANDLE printer, LPWSTR deviceName, DEVMODEW* out, DEVMODEW* in);
BOOL UiPrinterPropertiesWork(HWND owner, HANDLE printer);
