// Refusing forms of services built elsewhere (see pending_sysini.h).
#include "setup/pending_sysini.h"

namespace {

DWORD Refuse() {
    SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
    // Becomes FALSE in the BOOL functions below, whose callers find the reason only in the
    // thread's last error.
    return 0;
}

}  // namespace

DWORD UiJcPushItemsOnce(SettingsContext*, DWORD) {
    SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
    // Here 0 means success, so the error itself is returned; Refuse()'s 0 would report the items
    // as written.
    return ERROR_CALL_NOT_IMPLEMENTED;
}
BOOL UiLoadJcItems(SettingsContext*, DWORD) { return Refuse(); }
BOOL UiSaveJcItems(SettingsContext*, DWORD) { return Refuse(); }
BOOL UiReadSettingFromPrinterData(HANDLE, SettingsContext*, ItemDescriptor*) { return Refuse(); }
BOOL UiInstallDefaultQualitySets(LPCWSTR, LPCWSTR, DWORD, SettingsContext*) { return Refuse(); }
