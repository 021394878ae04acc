// InitCommonControls and InitCommonControlsEx: the common control classes are registered
// with the system classes, so initialising only checks the record and answers.
#include "user_internal.h"

extern "C" {

void WINAPI InitCommonControls() {
    plat::user::Guard g(plat::user::Lock());
    plat::user::RegisterSystemClasses();
}

BOOL WINAPI InitCommonControlsEx(const INITCOMMONCONTROLSEX* picce) {
    if (picce == nullptr || picce->dwSize != sizeof(INITCOMMONCONTROLSEX)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    InitCommonControls();
    return TRUE;
}

}  // extern "C"
