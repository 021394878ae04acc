// Memory and tick helpers of the whole settings library.
#pragma once

#include <platform/wintypes.h>
#include "qsvl/settings.h"

// Zero-filled block of n bytes from the process heap, or none.
// Frees a block of CfgAlloc; none is ignored.
// The tick count the context caches stamp their entries with.
DWORD CfgGetTickCount();
