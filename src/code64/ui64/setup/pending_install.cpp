// Refusing stand-ins of the services declared in pending_install.h.
#include "setup/pending_install.h"

namespace {

// A service of another concern that is not in this build.
template <typename T>
T Refuse(T failure) {
    // T follows from the argument, so each service names the failure value in its own return type:
    // FALSE, DWORD{0} or a null string pointer. The error code is the same for all of them.
    SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
    return failure;
}

}  // namespace

// The parameters have no names because nothing reads them: here and in the services below, the
// context, printer handle and buffers stay exactly as the caller passed them.
BOOL UiRunExpandFilePrograms(SettingsContext*) { return Refuse(FALSE); }

BOOL UiCopyDriverIniKeys(SettingsContext*, DWORD, LPCWSTR) { return Refuse(FALSE); }

BOOL UiWriteModelDatabase(SettingsContext*) { return Refuse(FALSE); }

BOOL UiUpdateModelDatabase(SettingsContext*) { return Refuse(FALSE); }

BOOL UiRepairListsFromModel(SettingsContext*) { return Refuse(FALSE); }

BOOL UiReloadUserLists(HANDLE, SettingsContext*) { return Refuse(FALSE); }

BOOL UiCopyVstVersion(LPCWSTR, LPCWSTR, SettingsContext*) { return Refuse(FALSE); }

BOOL UiCopyModelLists(LPCWSTR, LPCWSTR, SettingsContext*) { return Refuse(FALSE); }

BOOL UiCopyPrinterInformation(LPCWSTR, LPCWSTR, LPCWSTR) { return Refuse(FALSE); }

BOOL UiApplyDefaultFreeSizes(LPCWSTR, LPCWSTR, SettingsContext*) { return Refuse(FALSE); }

BOOL UiWriteUserJobMergePaths(HANDLE) { return Refuse(FALSE); }

BOOL UiLoadUserIniDefaults(LPCWSTR, SettingsContext*) { return Refuse(FALSE); }

BOOL UiApplyModelIniFolderKeys(HANDLE, LPCWSTR, SettingsContext*) { return Refuse(FALSE); }

BOOL UiApplySystemIniFolderKeys(HANDLE, LPCWSTR) { return Refuse(FALSE); }

// FALSE here equals the answer for a printer without installation data; only the last error tells
// the two apart. The same holds for the next two queries.
BOOL UiSystemIniHasInstallData(LPCWSTR) { return Refuse(FALSE); }

BOOL UiDriverIniHasInstallData(LPCWSTR, HANDLE) { return Refuse(FALSE); }

BOOL UiContextSystemIniHasInstallData(SettingsContext*) { return Refuse(FALSE); }

BOOL UiApplySystemIniKeys(SettingsContext*) { return Refuse(FALSE); }

BOOL UiWriteBatchInstallDoneEx(LPCWSTR, LPCWSTR, DWORD, BOOL, SettingsContext*) { return Refuse(FALSE); }

// The cast makes T an LPCWSTR; a bare nullptr would make it the null pointer's own type. Callers
// get null, not an empty string, so they have to test it before reading characters.
LPCWSTR UiGetSystemIniPath(SettingsContext*) { return Refuse(static_cast<LPCWSTR>(nullptr)); }

// Zero has none of the authentication bits set, so a caller testing, say, 0x04 for the network key
// takes the branch for a key that was not set.
DWORD UiGetInstallAuthBits(SettingsContext*) { return Refuse(DWORD{0}); }

BOOL UiIsInstallUserCodeApplied(SettingsContext*) { return Refuse(FALSE); }

BOOL UiCopyDefaultFileSections(SettingsContext*) { return Refuse(FALSE); }

BOOL UiClearQualityList(SettingsContext*) { return Refuse(FALSE); }

BOOL UiAcceptListEntry(LPCWSTR, SettingsContext*) { return Refuse(FALSE); }

// The buffer is not even terminated on this path, so a caller has to initialise it or check the
// result before reading a name from it.
BOOL UiReadDefaultQualityName(LPCWSTR, LPCWSTR, WCHAR*, DWORD) { return Refuse(FALSE); }

BOOL UiAddQualityEntry(LPCWSTR, LPCWSTR, SettingsContext*) { return Refuse(FALSE); }

BOOL UiLoadSettingsFile(HANDLE, LPCWSTR, DWORD, SettingsContext*) { return Refuse(FALSE); }

// A count of 0 means a loop over the stamps runs no pass, so UiLoadFileStamp is not reached from
// it.
DWORD UiReadFileStampCount(LPCWSTR, LPCWSTR, SettingsContext*) { return Refuse(DWORD{0}); }

BOOL UiLoadFileStamp(LPCWSTR, DWORD, SettingsContext*) { return Refuse(FALSE); }

BOOL UiWriteHelpFileName(SettingsContext*) { return Refuse(FALSE); }

BOOL UiWritePrinterNameMarker(HANDLE) { return Refuse(FALSE); }

BOOL UiWriteDriverName(HANDLE) { return Refuse(FALSE); }

BOOL UiWriteDefaultFontTableOnce(HANDLE, SettingsContext*) { return Refuse(FALSE); }

BOOL UiSaveDefaultFontLists(HANDLE, SettingsContext*) { return Refuse(FALSE); }

BOOL UiSaveSetupDeviceSettings(HANDLE, SettingsContext*) { return Refuse(FALSE); }

BOOL UiWriteLockDefaultData(HANDLE, SettingsContext*) { return Refuse(FALSE); }

BOOL UiWriteLogFileName(DWORD, SettingsContext*) { return Refuse(FALSE); }

DWORD UiJcInit(SettingsContext*) { return Refuse(DWORD{0}); }

DWORD UiJcPushItemsOnce(SettingsContext*, DWORD) { return Refuse(DWORD{0}); }

DWORD UiJcResetItems(SettingsContext*, DWORD) { return Refuse(DWORD{0}); }

BOOL UiJcClearItems(SettingsContext*, DWORD) { return Refuse(FALSE); }

BOOL UiSaveJcItems(SettingsContext*, DWORD) { return Refuse(FALSE); }

BOOL UiJcSetupUserCode(SettingsContext*) { return Refuse(FALSE); }

BOOL UiConnectRemoteConfigEx(SettingsContext*) { return Refuse(FALSE); }

BOOL UiClearServerInformation(SettingsContext*) { return Refuse(FALSE); }

// Neither byte buffer is written, so their contents mean something only after a nonzero answer.
BOOL UiGetServerDevmode(SettingsContext*, BYTE*, BYTE*) { return Refuse(FALSE); }
