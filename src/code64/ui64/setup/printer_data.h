// Printer data of the user-interface driver: exact-size reads, text values with and without
// their terminator, the stored device mode's presence, the lock-info bytes and the driver's
// file names.
#pragma once

#include <platform/windows.h>

#include "qsvl/context.h"

// Reads a printer-data value of exactly `size` bytes; a value of another size counts as
// missing.
bool UiReadPrinterDataExact(HANDLE printer, LPCWSTR name, void* out, DWORD size);
// Writes a REG_SZ value without its terminator (the spooler's other programs read these by
// size) or with it.
bool UiWritePrinterTextUnterminated(HANDLE printer, LPCWSTR name, LPCWSTR text);
bool UiWritePrinterText(HANDLE printer, LPCWSTR name, LPCWSTR text);

// The printer's level-2 information carries a device mode.
BOOL UiHasPrinterDevmode(HANDLE printer);
// The lock-info byte of zdmLock000InfoBitDefault (10418) or zdmLock001InfoBitColor (10426)
// from printer data; 0 for another ItemId, a missing buffer or a value that cannot be read.
BOOL UiReadLockInfoBits(HANDLE printer, BYTE* out, WORD itemId);
// Printer data of the driver's file names; 1 when the first two were written.
BOOL UiWriteDriverFileNames(HANDLE printer, SettingsContext* ctx);
