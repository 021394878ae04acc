// The DLL main routine of the settings-services library. At attach it sets up its own
// lock and the settings library's cache locks; at detach it frees the image cache, then
// the parked contexts, and only then the locks that guarded them.
#include "dll_main.h"

#include "qsvl/model.h"
#include "qsvl/session.h"

namespace {

HINSTANCE g_module = nullptr;
CRITICAL_SECTION g_interfaceLock;
bool g_interfaceLockCreated = false;

}  // namespace

HINSTANCE ExcGetModuleHandle() { return g_module; }

extern "C" __attribute__((visibility("default"))) BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID reserved) {
    (void)reserved;
    switch (reason) {
    case DLL_PROCESS_ATTACH:
        g_module = module;
        InitializeCriticalSection(&g_interfaceLock);
        g_interfaceLockCreated = true;
        StoInitLocks();
        break;
    case DLL_PROCESS_DETACH:
        MdlFreeImageCache();
        CfgExpireContexts(TRUE);
        StoTermLocks();
        if (g_interfaceLockCreated) {
            DeleteCriticalSection(&g_interfaceLock);
            g_interfaceLockCreated = false;
        }
        break;
    default:
        break;
    }
    return TRUE;
}
