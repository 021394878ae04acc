// Refusing stand-ins of the set-up services declared in pending_remote.h.
#include "setup/pending_remote.h"

namespace {

BOOL Refuse() {
    SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
    return FALSE;
}

}  // namespace

LPCWSTR UiGetIniSectionName(SettingsContext* /*ctx*/) {
    SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
    return nullptr;
}

BOOL UiSavePresetFileByIndex(SettingsContext* /*ctx*/, DWORD /*slot*/) { return Refuse(); }

BOOL UiSaveQualitySetFileByIndex(SettingsContext* /*ctx*/, DWORD /*index*/) { return Refuse(); }

BOOL UiLoadSettingsFile(HANDLE /*printer*/, LPCWSTR /*file*/, DWORD /*flags*/, SettingsContext* /*ctx*/) {
    return Refuse();
}

BOOL UiCommitDocumentSettings(SettingsContext* /*ctx*/) { return Refuse(); }
