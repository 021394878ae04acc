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
// Administrator rights: the token's answer, or 1 for a context created with the rights
// test skipped (creation flag 0x200). Without a context the token always answers.
BOOL StoHasAdminRights(const SettingsContext* ctx);
// Whether the caller's token passes an access check against a descriptor that grants
// access to BUILTIN\Administrators only; any failed step answers 0.
BOOL StoIsAdminToken();

// What the administrator test holds while it runs. StoFreeAdminCheck releases every piece
// that is set (ACL, descriptor, SID, token), reverts the impersonation when it took place
// and clears the record, so that a second call does nothing; the test runs it on every way
// out, an exception included.
struct StoAdminCheck {
    PACL acl;
    PSECURITY_DESCRIPTOR descriptor;
    PSID admins;
    HANDLE token;
    BOOL impersonated;
};
void StoFreeAdminCheck(StoAdminCheck* check);

// Settings mutex and cache locks. The mutex "Global\QsvlMutexTse" is open to every process
// of every logon for waiting and releasing (kSetupMutexRights to Everyone) and to nobody for
// more; none when a security step or the creation fails.
constexpr DWORD kSetupMutexRights = SYNCHRONIZE | MUTEX_MODIFY_STATE;
HANDLE StoCreateSetupMutex();
void StoAcquireSetupMutex(const SettingsContext* ctx);
void StoReleaseSetupMutex(const SettingsContext* ctx);
// The settings mutex held for the life of the scope: taken and given back as the two calls
// above do (a context created without the mutex declines it; without a context it is always
// taken).
class SetupMutexScope {
public:
    explicit SetupMutexScope(const SettingsContext* ctx = nullptr) : ctx_(ctx) { StoAcquireSetupMutex(ctx_); }
    ~SetupMutexScope() { StoReleaseSetupMutex(ctx_); }
    SetupMutexScope(const SetupMutexScope&) = delete;
    SetupMutexScope& operator=(const SetupMutexScope&) = delete;

private:
    const SettingsContext* ctx_;
};
void StoEnterLock(int n);
void StoLeaveLock(int n);

// Forgets the per-process answers (NT 5 and terminal-server state); for tests that
// change the host facts within one process.
void StoResetHostState();
