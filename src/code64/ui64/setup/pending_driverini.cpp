// Refusing forms of set-up services other set-up files provide (see pending_driverini.h).
#include "setup/pending_driverini.h"

namespace {

// The debug text goes out first and the error code is set last, so nothing in here can replace the
// code before the caller reads it with GetLastError. The text is passed on as it is, so each
// caller supplies its own line break.
BOOL Refuse(const char16_t* what) {
    OutputDebugStringW(what);
    SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
    return FALSE;
}

}  // namespace

BOOL UiWritePrinterNameMarker(HANDLE) { return Refuse(u"qsvlui: UiWritePrinterNameMarker is not built\n"); }
BOOL UiWriteDriverName(HANDLE) { return Refuse(u"qsvlui: UiWriteDriverName is not built\n"); }
// The FALSE is dropped here, as in the other void services, so the last error is the caller's only
// sign of the refusal.
void UiRefreshPresetFiles(SettingsContext*) { Refuse(u"qsvlui: UiRefreshPresetFiles is not built\n"); }
void UiRefreshQualitySetFiles(SettingsContext*) { Refuse(u"qsvlui: UiRefreshQualitySetFiles is not built\n"); }
void UiRefreshStampList(SettingsContext*) { Refuse(u"qsvlui: UiRefreshStampList is not built\n"); }
void UiRefreshFreeSizeList(SettingsContext*) { Refuse(u"qsvlui: UiRefreshFreeSizeList is not built\n"); }
void UiLoadModelFreeSize(SettingsContext*, DWORD) { Refuse(u"qsvlui: UiLoadModelFreeSize is not built\n"); }
void UiLoadModelStamp(SettingsContext*, DWORD) { Refuse(u"qsvlui: UiLoadModelStamp is not built\n"); }
BOOL UiApplyDriverDefaultFile(DWORD, int, SettingsContext*) {
    return Refuse(u"qsvlui: UiApplyDriverDefaultFile is not built\n");
}
BOOL UiReadPrinterDefaultVst(WCHAR* path, SettingsContext*) {
    // Ends the caller's string at once, so a caller that ignores the result reads an empty path
    // and not leftover characters. A null pointer is allowed.
    if (path != nullptr) path[0] = 0;
    return Refuse(u"qsvlui: UiReadPrinterDefaultVst is not built\n");
}
BOOL UiWriteUserIni(LPCWSTR, SettingsContext*) { return Refuse(u"qsvlui: UiWriteUserIni is not built\n"); }
