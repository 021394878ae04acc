// Refusing stand-ins until the previews are built.
#include "modules/pending_stamps.h"

int UiDrawStampPreview(SettingsContext*, ControlEntry*, LONG, LONG, HDC, RECT*) {
    SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
    return 0;
}

DWORD UiDrawCopyGuardPreview(SettingsContext*, ControlEntry*, LONG, LONG, HDC, RECT*) {
    SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
    return 0;
}
