// Printer-data and INI marks the conversion, event and capability entries read and write:
// the batch-installation mark, the stored device mode's presence, the lock-info bytes, the
// driver's file names, the machine-wide installation INI's data for a printer, and the
// job-control calls of the printer events.
#pragma once

#include <platform/windows.h>

#include "qsvl/context.h"

// Printer data "BatchInstallDone" (4 bytes) is present and not 0.
BOOL UiIsBatchInstallDone(HANDLE printer);
// "BatchInstallDone" of the INI's section := value.
BOOL UiWriteBatchInstallDone(LPCWSTR iniPath, LPCWSTR section, DWORD value);
// The printer's level-2 information carries a device mode.
BOOL UiHasPrinterDevmode(HANDLE printer);
// The lock-info byte of zdmLock000InfoBitDefault (10418) or zdmLock001InfoBitColor (10426)
// from printer data; 0 for another ItemId, a missing buffer or a value that cannot be read.
BOOL UiReadLockInfoBits(HANDLE printer, BYTE* out, WORD itemId);
// Printer data of the driver's file names; 1 when the first two were written.
BOOL UiWriteDriverFileNames(HANDLE printer, SettingsContext* ctx);
// The machine-wide installation INI ("QSVL.ini" in the system folder) into the buffer of
// MAX_PATH characters.
WCHAR* UiBuildSystemIniPath(WCHAR* buffer, DWORD size);
// 1 when that INI exists, the printer's section is not empty and holds installation data.
BOOL UiSystemIniSectionHasData(HANDLE printer);

// The job-control component for the context's printer: open, write the items of a mask,
// notify with a code, close. 0 or the component's error.
DWORD UiJcOpen(SettingsContext* ctx);
DWORD UiJcPushItems(SettingsContext* ctx, DWORD mask);
DWORD UiJcNotify(SettingsContext* ctx, DWORD code);
DWORD UiJcClose(SettingsContext* ctx);
