// The user-interface driver's DllMain: at process attach the settings library's process
// state (module handle, locks); at detach its image cache, parked contexts and locks.
#include <platform/windows.h>

#include "qsvl/process_attach.h"

extern "C" __attribute__((visibility("default"))) BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID reserved) {
    (void)reserved;
    if (reason == DLL_PROCESS_ATTACH) CfgProcessAttach(module);
    if (reason == DLL_PROCESS_DETACH) CfgProcessDetach();
    return TRUE;
}
