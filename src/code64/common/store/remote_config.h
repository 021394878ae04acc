// The record of one remote-configuration (print-server import) operation and the entries of
// the remote-configuration component. The user-interface driver fills the record; the
// settings store reads the printer-data entries and the server printer's name from it.
// Every entry answers 0 for success, except XMGetServerType, whose low byte is the server
// type.
#pragma once

#include <platform/version.h>
#include <platform/wintypes.h>

// Slot 1: the size of a server file (0: nothing to copy). serverPrinterName is given only
// for a source path that begins with "%%Driver%%".
using XMRegFileGetSizeProc = LONG (*)(void* handle, BYTE serverType, const char* sourcePath, BYTE one,
                                      const char* serverPrinterName, DWORD* size);
// Slot 2 (bound, not called).
using XMRegFileGetDataProc = LONG (*)(void* handle, BYTE serverType, const char* sourcePath, DWORD size,
                                      BYTE* buffer);
// Slots 4 and 3: a value of the server printer's data.
using XMGetPrinterDataSizeProc = LONG (*)(void* handle, BYTE serverType, LPCWSTR serverPrinterName, const char* keyName,
                                          const char* valueName, DWORD* size);
using XMGetPrinterDataProc = LONG (*)(void* handle, BYTE serverType, LPCWSTR serverPrinterName, const char* keyName,
                                      const char* valueName, DWORD size, BYTE* buffer);
// Slots 6 and 5: the server printer's device mode.
using XMDevmodeSizeProc = LONG (*)(void* handle, BYTE serverType, const char* serverPrinterName, DWORD* size);
using XMDevmodeProc = LONG (*)(void* handle, BYTE serverType, const char* serverPrinterName, DWORD size,
                               BYTE* buffer);
// Slot 7: hands the local printer's device mode to the driver's conversion entry.
using XMSetDevmodeProc = LONG (*)(BYTE serverType, LPCWSTR printerName, LPCWSTR driverPath, const char* entryName,
                                  DWORD zero1, DWORD zero2);
// Slot 8 (bound, not called).
using XMSaveDevmodeClearProc = LONG (*)(LPCWSTR printerName, BYTE serverType);
// Slot 9: copies a server file to a local path.
using XMGetDataFileProc = LONG (*)(void* handle, BYTE serverType, const char* sourcePath, const char* targetPath,
                                   void* none1, void* none2, DWORD size);
// Slot 10: ends the connection.
using XMPrintConfigDisConnectProc = LONG (*)(void* handle, BYTE* connectionRecord, BYTE serverType);
// Slot 11 (bound, not called).
using XMPrintConfigConnectProc = LONG (*)(BYTE serverType, void** handle, BYTE* connectionRecord);
// Slot 12: connects to the server named by the server buffer.
using XMPrintConfigConnectExProc = LONG (*)(BYTE serverType, void** handle, BYTE* connectionRecord,
                                            BYTE* serverBuffer, DWORD* value);
// Slot 13: clears what the server keeps for this client printer.
using XMSaveInformationClearProc = LONG (*)(LPCWSTR printerName, BYTE serverType);
// Slot 14: the server's system version.
using XMClientOSTypeProc = LONG (*)(void* handle, BYTE serverType, OSVERSIONINFOW* version);
// Slot 15: the server type of the printer, its name on the server and the server buffer.
using XMGetServerTypeProc = DWORD (*)(LPCWSTR printerName, DWORD nameBytes, DWORD bufferBytes,
                                      WCHAR* serverPrinterName, BYTE* serverBuffer);

constexpr DWORD kRemoteNameChars = 260;
constexpr DWORD kRemoteServerBufferBytes = 512;
constexpr DWORD kRemoteConnectionBytes = 514;

struct RemoteConfigState {
    void* handle;                       // the component's opaque connection handle
    BYTE serverType;
    WCHAR serverPrinterName[260];       // read by the item store
    WCHAR serverPrinterNameCopy[260];   // read by the state take-over
    char keyName[260];                  // 8-bit path A; the store puts "PrinterDriverData" here
    char valueName[260];                // 8-bit path B; the store puts the value asked for here
    XMGetPrinterDataSizeProc getPrinterDataSize;  // slot 4
    XMGetPrinterDataProc getPrinterData;          // slot 3
    // The other entries, by slot.
    XMRegFileGetSizeProc regFileGetSize;              // 1
    XMRegFileGetDataProc regFileGetData;              // 2
    XMDevmodeProc devmode;                            // 5
    XMDevmodeSizeProc devmodeSize;                    // 6
    XMSetDevmodeProc setDevmode;                      // 7
    XMSaveDevmodeClearProc saveDevmodeClear;          // 8
    XMGetDataFileProc getDataFile;                    // 9
    XMPrintConfigDisConnectProc disconnect;           // 10
    XMPrintConfigConnectProc connect;                 // 11
    XMPrintConfigConnectExProc connectEx;             // 12
    XMSaveInformationClearProc saveInformationClear;  // 13
    XMClientOSTypeProc clientOsType;                  // 14
    XMGetServerTypeProc getServerType;                // 15
    HMODULE library;
    BOOL noConnect;                     // the component answered type 19 (stored as 17)
    char serverPrinterNameAnsi[260];
    BYTE serverBuffer[kRemoteServerBufferBytes];
    BYTE connection[kRemoteConnectionBytes];
    OSVERSIONINFOW serverVersion;       // 276 bytes
    WCHAR path1[260];
    WCHAR path2[260];
};
