// The DLL main routine of the settings-services library. At attach it sets up its own
// lock, then the settings library's process state (CfgProcessAttach); at detach it
// closes the sessions still open, releases the settings library's state (image cache,
// parked contexts, then their locks) and its own lock last. A program that links the
// library without a loader that calls DllMain gets the settings library's locks from the
// first export it calls (CfgEnsureProcessAttached).
#include "dll_main.h"

#include "api/api_frame.h"
#include "qsvl/process_attach.h"

namespace {

CRITICAL_SECTION g_interfaceLock;
bool g_interfaceLockCreated = false;

}  // namespace

HINSTANCE ExcGetModuleHandle() { return CfgGetModuleHandle(); }

extern "C" __attribute__((visibility("default"))) BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID reserved) {
    (void)reserved;
    switch (reason) {
    case DLL_PROCESS_ATTACH:
        InitializeCriticalSection(&g_interfaceLock);
        g_interfaceLockCreated = true;
        CfgProcessAttach(module);
        break;
    case DLL_PROCESS_DETACH:
        // Sessions the program left open go first: their contexts are then destroyed
        // with the parked ones.
        ApiCloseAllSessions();
        CfgProcessDetach();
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
