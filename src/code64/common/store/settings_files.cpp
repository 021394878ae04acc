// Saved-settings files: the transfer. Interface declared first; every call fails until
// its body lands.
#include "store/settings_files.h"

#include "settings/change_flags.h"
#include "store/ini8_text.h"

namespace {
BOOL NotBuilt(SettingsContext* ctx) {
    if (ctx != nullptr) CfgSetLastError(ctx, kSfErrorUnreadable);
    return FALSE;
}
}  // namespace

BOOL StoTransferFileItems(HANDLE, LPCWSTR, DWORD, SettingsContext* ctx) { return NotBuilt(ctx); }
BOOL StoChooseTransferSection(SettingsContext*, DWORD, WCHAR*, DWORD) { return FALSE; }
BOOL StoWriteVstHeader(SettingsContext*, LPCWSTR, LPCWSTR, BOOL, char*, DWORD*, DWORD) { return FALSE; }
BOOL StoCheckVstHeader(LPCWSTR, LPCWSTR, DWORD, SettingsContext*, const char*, char*, DWORD*, DWORD, LONG) {
    return FALSE;
}
BOOL StoIsSameVersionFamily(WORD a, WORD b) { return a / 100 == b / 100; }
BOOL StoWriteAllSettingsText(SettingsContext*) { return FALSE; }
BOOL StoTransferPrinterItems(LPCWSTR, DWORD, SettingsContext*) { return FALSE; }
BOOL StoTransferItemRange(LPCWSTR, DWORD, SettingsContext*, LPCWSTR, WORD, WORD) { return FALSE; }
BOOL StoLoadSettingsFile(HANDLE, LPCWSTR, DWORD, SettingsContext* ctx) { return NotBuilt(ctx); }
BOOL StoSaveSettingsFile(HANDLE, LPCWSTR, DWORD, SettingsContext* ctx) { return NotBuilt(ctx); }
BOOL StoSaveSettingsFileLocked(HANDLE, LPCWSTR, DWORD, SettingsContext* ctx) { return NotBuilt(ctx); }
BOOL StoTransferAuthAndLockItems(LPCWSTR, DWORD, SettingsContext*, WORD, WORD) { return FALSE; }
BOOL StoCheckLockedSettings(SettingsContext*, LPCWSTR, LPCWSTR) { return FALSE; }
BOOL StoCheckLockedSetting(SettingsContext*, LPCWSTR, LPCWSTR, size_t) { return FALSE; }
BOOL StoSetAsideCustomMedia(SettingsContext*) { return FALSE; }
void StoRestoreKeptSettings(SettingsContext*) {}
BOOL StoIsFileEnabledForModel(LPCWSTR, SettingsContext*) { return FALSE; }
BOOL StoCheckFileConditions(LPCWSTR, SettingsContext*) { return FALSE; }
BOOL StoCheckFileWatermarkOff(LPCWSTR, SettingsContext*) { return FALSE; }
BOOL StoAddSettingsFileEntry(LPCWSTR, LPCWSTR, LPCWSTR, DWORD, SettingsContext*) { return FALSE; }
void StoConvertSettingsFile(LPCWSTR, LPCWSTR, DWORD, SettingsContext*) {}
BOOL StoHasVstVersion(LPCWSTR, SettingsContext*) { return FALSE; }
BOOL StoExpandPathMacros(WCHAR*, DWORD, LONG, SettingsContext*) { return FALSE; }
BOOL StoResolveListFileName(WCHAR*, DWORD, SettingsContext*) { return FALSE; }
BOOL StoMakeReadOnlyListPath(WCHAR*, LPCWSTR, DWORD, SettingsContext*) { return FALSE; }
BOOL StoGetDriverQualityFilePath(WCHAR*, LPCWSTR, DWORD, SettingsContext*) { return FALSE; }
BOOL StoSetVsdExtension(WCHAR*, LPCWSTR, DWORD, SettingsContext*) { return FALSE; }

BOOL StoLoadIni8File(LPCWSTR, std::string& image, DWORD) {
    image.clear();
    return FALSE;
}
const char* StoFindIni8Section(LPCWSTR, const char*) { return nullptr; }
LONG StoReadIni8Int(LPCWSTR, LONG defaultValue, const char*, DWORD*) { return defaultValue; }
BOOL StoBeginIni8Section(DWORD*, LPCWSTR, char*, DWORD) { return FALSE; }
BOOL StoMergeIni8Section(SettingsContext* ctx, LPCWSTR, LPCWSTR, const char*, DWORD) { return NotBuilt(ctx); }
