// Memory and tick helpers used throughout the settings library.
#include <platform/windows.h>

#include "settings/cfg_alloc.h"

void* CfgAlloc(SIZE_T n) { return GlobalAlloc(GPTR, n); }

void CfgFreeBuffer(void* block) {
    if (block != nullptr) GlobalFree(block);
}

DWORD CfgGetTickCount() { return GetTickCount(); }
