// The user-interface driver's record of a remote-configuration (print-server import)
// connection, as the settings store reads it, and the entries of the
// remote-configuration component. The component answers 0 for success.
#pragma once

#include <platform/wintypes.h>

using XMGetPrinterDataSizeProc = LONG (*)(void* handle, BYTE serverType, LPCWSTR serverPrinterName, const char* keyName,
                                          const char* valueName, DWORD* size);
using XMGetPrinterDataProc = LONG (*)(void* handle, BYTE serverType, LPCWSTR serverPrinterName, const char* keyName,
                                      const char* valueName, DWORD size, BYTE* buffer);

struct RemoteConfigState {
    void* handle;                       // the component's opaque connection handle
    BYTE serverType;
    WCHAR serverPrinterName[260];       // read by the item store
    WCHAR serverPrinterNameCopy[260];   // read by the state take-over
    char keyName[260];                  // filled by the store: "PrinterDriverData"
    char valueName[260];                // filled by the store: the value asked for
    XMGetPrinterDataSizeProc getPrinterDataSize;
    XMGetPrinterDataProc getPrinterData;
};
