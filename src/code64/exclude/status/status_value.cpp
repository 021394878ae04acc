// Handlers of this family are not built yet: each refuses (-1).
#include "status/status_handlers.h"

LONG StatusSetValue(DWORD, DWORD, BYTE*, BYTE*, LONG) { return -1; }
LONG StatusVerifyValue(DWORD, DWORD, BYTE*, BYTE*, LONG) { return -1; }
LONG StatusGetValue(DWORD, DWORD, BYTE*, DWORD) { return -1; }
LONG StatusVerifyAlways(DWORD, DWORD, BYTE*, BYTE*, LONG) { return -1; }
