// Handlers of this family are not built yet: each refuses (-1).
#include "status/status_handlers.h"

LONG StatusSetCopyProtect(DWORD, DWORD, BYTE*, BYTE*, LONG) { return -1; }
LONG StatusVerifyCopyProtect(DWORD, DWORD, BYTE*, BYTE*, LONG) { return -1; }
LONG StatusGetCopyProtect(DWORD, DWORD, BYTE*, DWORD) { return -1; }
