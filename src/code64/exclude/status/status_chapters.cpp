// Handlers of this family are not built yet: each refuses (-1).
#include "status/status_handlers.h"

LONG StatusSetChapters(DWORD, DWORD, BYTE*, BYTE*, LONG) { return -1; }
LONG StatusVerifyChapters(DWORD, DWORD, BYTE*, BYTE*, LONG) { return -1; }
LONG StatusGetChapters(DWORD, DWORD, BYTE*, DWORD) { return -1; }
