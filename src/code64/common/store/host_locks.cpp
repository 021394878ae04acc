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

bool UsesMutex(const SettingsContext* ctx) {
    return ctx == nullptr || ctx->work == nullptr || ctx->work->useSettingsMutex != 0;
}

}  // namespace

HANDLE StoCreateSetupMutex() {
    // Default security: the mutex is open to the processes of the user and the system
    // that share this machine's settings, not to every logon of the machine.
    return CreateMutexW(nullptr, FALSE, u"Global\\QsvlMutexTse");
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
