// Refusing stand-ins of services another set-up concern provides (see pending_presets.h).
#include "setup/pending_presets.h"

BOOL UiLoadSettingsFile(HANDLE /*printer*/, LPCWSTR /*path*/, DWORD /*flags*/, SettingsContext* /*ctx*/) {
    SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
    return FALSE;
}
