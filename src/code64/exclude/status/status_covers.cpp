// Handlers of this family are not built yet: each refuses (-1).
#include "status/status_handlers.h"

LONG StatusSetFrontCover(DWORD, DWORD, BYTE*, BYTE*, LONG) { return -1; }
LONG StatusVerifyFrontCover(DWORD, DWORD, BYTE*, BYTE*, LONG) { return -1; }
LONG StatusGetFrontCover(DWORD, DWORD, BYTE*, DWORD) { return -1; }
LONG StatusSetMarkPaper(DWORD, DWORD, BYTE*, BYTE*, LONG) { return -1; }
LONG StatusVerifyMarkPaper(DWORD, DWORD, BYTE*, BYTE*, LONG) { return -1; }
LONG StatusGetMarkPaper(DWORD, DWORD, BYTE*, DWORD) { return -1; }
LONG StatusSetBackCover(DWORD, DWORD, BYTE*, BYTE*, LONG) { return -1; }
LONG StatusVerifyBackCover(DWORD, DWORD, BYTE*, BYTE*, LONG) { return -1; }
LONG StatusGetBackCover(DWORD, DWORD, BYTE*, DWORD) { return -1; }
LONG StatusSetReverseCover(DWORD, DWORD, BYTE*, BYTE*, LONG) { return -1; }
LONG StatusVerifyReverseCover(DWORD, DWORD, BYTE*, BYTE*, LONG) { return -1; }
LONG StatusGetReverseCover(DWORD, DWORD, BYTE*, DWORD) { return -1; }
LONG StatusSetCoverMedia(DWORD, DWORD, BYTE*, BYTE*, LONG) { return -1; }
LONG StatusGetCoverMedia(DWORD, DWORD, BYTE*, DWORD) { return -1; }
