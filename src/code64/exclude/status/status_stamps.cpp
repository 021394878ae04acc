// Handlers of this family are not built yet: each refuses (-1).
#include "status/status_handlers.h"

LONG StatusSetStamp(DWORD, DWORD, BYTE*, BYTE*, LONG) { return -1; }
LONG StatusGetStamp(DWORD, DWORD, BYTE*, DWORD) { return -1; }
LONG StatusSetStampSelect(DWORD, DWORD, BYTE*, BYTE*, LONG) { return -1; }
LONG StatusGetStampSelect(DWORD, DWORD, BYTE*, DWORD) { return -1; }
