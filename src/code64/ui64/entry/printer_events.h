// Printer events (DrvPrinterEvent) and the driver upgrade (DrvUpgradePrinter): the set-up
// for a new connection or a printer being initialised, the clean-up when a connection or a
// printer is removed, and the driver file names after an upgrade.
#pragma once

#include <platform/windows.h>

BOOL UiPrinterEventWork(LPWSTR printerName, int event, DWORD flags, LPARAM param);
BOOL UiOnAddConnection(LPWSTR printerName);
BOOL UiOnDeleteConnection(LPWSTR printerName);
BOOL UiOnInitialize(LPWSTR printerName);
BOOL UiOnDeletePrinter(LPWSTR printerName);
BOOL UiUpgradePrinterWork(DWORD level, LPBYTE info);

// The spooler's own security context around an event: the client's token, and back.
HANDLE UiRevertToSelf();
BOOL UiImpersonateClient(HANDLE token);

// The job-control notifications of the removal of a connection and of a printer.
constexpr DWORD kJcDeleteConnectionCodes[] = {2, 3, 4, 5, 8, 9, 10};
constexpr DWORD kJcDeletePrinterCodes[] = {256, 257, 258};
