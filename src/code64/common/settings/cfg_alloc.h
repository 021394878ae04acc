// Memory and tick helpers of the whole settings library.
#pragma once

#include <platform/wintypes.h>

// Zero-filled block of n bytes from the process heap, or none.
void* CfgAlloc(SIZE_T n);
// Frees a block of CfgAlloc; none is ignored.
void CfgFreeBuffer(void* block);
// The tick count the context caches stamp their entries with.
DWORD CfgGetTickCount();
