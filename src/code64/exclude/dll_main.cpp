// The DLL main routine of the settings-services library. At attach it sets up the settings
// library's process state (CfgProcessAttach); at detach it closes the sessions still open
// and releases the settings library's state (image cache, parked contexts, then their
// locks). A program that links the library without a loader that calls DllMain gets the
// settings library's locks from the first export it calls (CfgEnsureProcessAttached).
#include "dll_main.h"

#include "api/api_frame.h"
#include "qsvl/process_attach.h"

HINSTANCE ExcGetModuleHandle() { return CfgGetModuleHandle(); }

extern "C" __attribute__((visibility("default"))) BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID reserved) {
    (void)reserved;
    switch (reason) {
    case DLL_PROCESS_ATTACH:
        CfgProcessAttach(module);
        break;
    case DLL_PROCESS_DETACH:
        // Sessions the program left open go first: their contexts are then destroyed
        // with the parked ones.
        ApiCloseAllSessions();
        CfgProcessDetach();
        break;
    default:
        break;
    }
    return TRUE;
}
