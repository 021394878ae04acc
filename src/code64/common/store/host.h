// The library's contact with its host: printer and driver information, the version
// of the system, terminal-server mode, administrator rights, the settings mutex and
// the two critical sections of the context caches.
#pragma once

#include <platform/windows.h>

#include "qsvl/context.h"
#include "qsvl/session.h"

// Printer information: zero-filled blocks the caller frees with CfgFreeBuffer.
void* StoGetDriverInfo(HANDLE printer, DWORD level);
void StoCachePrinterInfo(const PRINTER_INFO_2W* info, SettingsContext* ctx);
BOOL StoTestPrinterAttribute(DWORD mask, SettingsContext* ctx);
BOOL StoIsPrinterBidiEnabled(SettingsContext* ctx);
BOOL StoIsRemotePrinter(SettingsContext* ctx);
BOOL StoQueryRemotePrinter(SettingsContext* ctx);
BOOL StoIsRemotePrinterName(HANDLE printer);

// Operating system.
BOOL StoGetOsVersion(OSVERSIONINFOW* info);
BOOL StoIsNt5OrLater();
BOOL StoIsServerOrNt6();
BOOL StoIsNt6OrLater();
BOOL StoIsWin9x();
BOOL StoIsWin98OrMe();

// Terminal server and rights.
BOOL StoDetectTerminalServer(HANDLE printer);
BOOL StoIsTerminalServer(HANDLE printer);
BOOL StoHasAdminRights(const SettingsContext* ctx);
BOOL StoIsAdminToken();

// Settings mutex and cache locks.
HANDLE StoCreateSetupMutex();
void StoAcquireSetupMutex(const SettingsContext* ctx);
void StoReleaseSetupMutex(const SettingsContext* ctx);
void StoEnterLock(int n);
void StoLeaveLock(int n);

// Forgets the per-process answers (NT 5 and terminal-server state); for tests that
// change the host facts within one process.
void StoResetHostState();
