// Process attach and detach of the settings-services library.
#pragma once

#include <platform/windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID reserved);

// The library's module handle, kept at process attach.
HINSTANCE ExcGetModuleHandle();
