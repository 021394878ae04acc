// DllMain of the user-interface driver and its worker, and the shell-process test.
//
// The loader calls the exported DllMain at process attach and detach (the library has no
// separate entry point), so the attach work has run before any entry creates a context. A
// program that links the driver's objects without a loader gets the locks from the
// settings library's first use (CfgEnsureProcessAttached).
#include "entry/ui_entries.h"

#include <platform/windows.h>

#include "qsvl/process_attach.h"
#include "qsvl/settings.h"

#define UI_EXPORT extern "C" __attribute__((visibility("default")))

BOOL UiDllMainWork(HINSTANCE module, DWORD reason, LPVOID reserved) {
    (void)reserved;
    switch (reason) {
    case DLL_PROCESS_ATTACH:
        // The module handle (the sheets' icon instance) and the locks of the context caches.
        CfgProcessAttach(module);
        break;
    case DLL_PROCESS_DETACH:
        // The image cache first, then every parked context (a destroyed context never
        // frees its image), then the locks and the settings mutex.
        CfgProcessDetach();
        break;
    default:
        // Thread attach and detach change nothing.
        break;
    }
    return TRUE;
}

HINSTANCE UiGetModuleHandle() { return CfgGetModuleHandle(); }

UI_EXPORT BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID reserved) {
    return UiDllMainWork(module, reason, reserved);
}

namespace {

// Whether the running executable is the shell in the Windows folder, compared without
// regard to case; both buffers hold MAX_PATH + 1 characters.
BOOL SameAsShellPath(WCHAR* image, WCHAR* shell) {
    const DWORD n = GetModuleFileNameW(nullptr, image, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return FALSE;
    const UINT w = GetWindowsDirectoryW(shell, MAX_PATH);
    if (w == 0 || w >= MAX_PATH) return FALSE;
    static constexpr char16_t kShell[] = u"\\explorer.exe";
    size_t at = w;
    for (const char16_t* c = kShell; *c != 0; ++c) {
        // The joined path must fit in MAX_PATH characters with its terminator.
        if (at + 1 >= MAX_PATH) return FALSE;
        shell[at++] = *c;
    }
    shell[at] = 0;
    return lstrcmpiW(image, shell) == 0 ? TRUE : FALSE;
}

}  // namespace

BOOL UiIsExplorerProcess() {
    // Zero-filled blocks; a block that cannot be had answers "not the shell".
    auto* image = static_cast<WCHAR*>(CfgAlloc((MAX_PATH + 1) * sizeof(WCHAR)));
    auto* shell = static_cast<WCHAR*>(CfgAlloc((MAX_PATH + 1) * sizeof(WCHAR)));
    BOOL same = FALSE;
    if (image != nullptr && shell != nullptr) same = SameAsShellPath(image, shell);
    CfgFreeBuffer(shell);
    CfgFreeBuffer(image);
    return same;
}
