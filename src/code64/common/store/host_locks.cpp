// The machine-wide settings mutex and the two critical sections of the context caches.
#include <mutex>

#include "qsvl/context.h"
#include "session/context.h"
#include "store/host.h"

namespace {

HANDLE g_settingsMutex = nullptr;
CRITICAL_SECTION g_locks[2];
DWORD g_lockCreated[2] = {0, 0};
constexpr DWORD kSpinCount = 4000;
constexpr const WCHAR* kSetupMutexName = u"Global\\QsvlMutexTse";

bool UsesMutex(const SettingsContext* ctx) {
    return ctx == nullptr || ctx->work == nullptr || ctx->work->useSettingsMutex != 0;
}

}  // namespace

HANDLE StoCreateSetupMutex() {
    // Every process of every logon (the spooler, applications, outside programs, services)
    // must be able to open and wait on the mutex, so its DACL grants Everyone the rights to
    // wait on it and release it - and nothing more: a null DACL would also let anyone change
    // its security or take its ownership and lock every other process out.
    SID_IDENTIFIER_AUTHORITY world = SECURITY_WORLD_SID_AUTHORITY;
    PSID everyone = nullptr;
    if (!AllocateAndInitializeSid(&world, 1, SECURITY_WORLD_RID, 0, 0, 0, 0, 0, 0, 0, &everyone)) return nullptr;
    HANDLE mutex = nullptr;
    // The ACL with its one entry: the header, the entry without its first SID word, the SID.
    const DWORD aclSize = sizeof(ACL) + sizeof(ACCESS_ALLOWED_ACE) - sizeof(DWORD) + GetLengthSid(everyone);
    auto* acl = static_cast<PACL>(LocalAlloc(LPTR, aclSize));
    SECURITY_DESCRIPTOR descriptor;
    if (acl != nullptr && InitializeAcl(acl, aclSize, ACL_REVISION) &&
        AddAccessAllowedAce(acl, ACL_REVISION, kSetupMutexRights, everyone) &&
        InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION) &&
        SetSecurityDescriptorDacl(&descriptor, TRUE, acl, FALSE)) {
        SECURITY_ATTRIBUTES attributes{sizeof(SECURITY_ATTRIBUTES), &descriptor, FALSE};
        mutex = CreateMutexW(&attributes, FALSE, kSetupMutexName);
        // Made by another process: opening it for every right is refused by its DACL, so it
        // is opened for the rights the DACL grants.
        if (mutex == nullptr && GetLastError() == ERROR_ACCESS_DENIED)
            mutex = OpenMutexW(kSetupMutexRights, FALSE, kSetupMutexName);
    }
    if (acl != nullptr) LocalFree(acl);
    FreeSid(everyone);
    return mutex;
}

void StoAcquireSetupMutex(const SettingsContext* ctx) {
    if (!UsesMutex(ctx)) return;
    if (g_settingsMutex == nullptr) g_settingsMutex = StoCreateSetupMutex();
    // An abandoned mutex counts as taken: its owner died, the settings are ours now.
    if (g_settingsMutex != nullptr) WaitForSingleObject(g_settingsMutex, INFINITE);
}

void StoReleaseSetupMutex(const SettingsContext* ctx) {
    if (g_settingsMutex != nullptr && UsesMutex(ctx)) ReleaseMutex(g_settingsMutex);
}

void StoInitLocks() {
    CfgResetContextCache();
    for (int i = 0; i < 2; ++i)
        g_lockCreated[i] = InitializeCriticalSectionAndSpinCount(&g_locks[i], kSpinCount) ? 1 : 0;
    g_settingsMutex = nullptr;
}

void StoTermLocks() {
    for (int i = 0; i < 2; ++i) {
        if (g_lockCreated[i] == 1) {
            DeleteCriticalSection(&g_locks[i]);
            g_lockCreated[i] = 0;
        }
    }
    if (g_settingsMutex != nullptr) {
        CloseHandle(g_settingsMutex);
        g_settingsMutex = nullptr;
    }
}

void StoEnterLock(int n) {
    if (n != 1 && n != 2) return;
    if (g_lockCreated[n - 1] == 0) {
        // Created on first use when process attach did not create it; two threads
        // arriving at once must not both initialise it.
        static std::mutex creation;
        std::lock_guard<std::mutex> guard(creation);
        if (g_lockCreated[n - 1] == 0)
            g_lockCreated[n - 1] = InitializeCriticalSectionAndSpinCount(&g_locks[n - 1], kSpinCount) ? 1 : 0;
    }
    if (g_lockCreated[n - 1] == 1) EnterCriticalSection(&g_locks[n - 1]);
}

void StoLeaveLock(int n) {
    if (n != 1 && n != 2) return;
    if (g_lockCreated[n - 1] == 1) LeaveCriticalSection(&g_locks[n - 1]);
}
