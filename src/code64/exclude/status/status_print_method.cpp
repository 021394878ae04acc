// Handlers of this family are not built yet: each refuses (-1).
#include "status/status_handlers.h"

LONG StatusSetPrintMethod(DWORD, DWORD, BYTE*, BYTE*, LONG) { return -1; }
LONG StatusVerifyPrintMethod(DWORD, DWORD, BYTE*, BYTE*, LONG) { return -1; }
LONG StatusGetPrintMethod(DWORD, DWORD, BYTE*, DWORD) { return -1; }
LONG StatusSetUserId(DWORD, DWORD, BYTE*, BYTE*, LONG) { return -1; }
LONG StatusGetUserId(DWORD, DWORD, BYTE*, DWORD) { return -1; }
LONG StatusSetPrintAction(DWORD, DWORD, BYTE*, BYTE*, LONG) { return -1; }
LONG StatusVerifyPrintAction(DWORD, DWORD, BYTE*, BYTE*, LONG) { return -1; }
LONG StatusGetPrintAction(DWORD, DWORD, BYTE*, DWORD) { return -1; }
