// Handlers of this family are not built yet: each refuses (-1).
#include "status/status_handlers.h"

LONG StatusGetAuthMode(DWORD, DWORD, BYTE*, DWORD) { return -1; }
LONG StatusSetAuthentication(DWORD, DWORD, BYTE*, BYTE*, LONG) { return -1; }
LONG StatusGetAuthentication(DWORD, DWORD, BYTE*, DWORD) { return -1; }
LONG StatusSetNetworkKey(DWORD, DWORD, BYTE*, BYTE*, LONG) { return -1; }
LONG StatusVerifyNetworkKey(DWORD, DWORD, BYTE*, BYTE*, LONG) { return -1; }
LONG StatusGetNetworkKey(DWORD, DWORD, BYTE*, DWORD) { return -1; }
