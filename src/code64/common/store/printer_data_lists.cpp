// Least forms of the printer-data lists. To be completed with the font lists, the
// custom-media list, the locked default data, the user functions and the client
// folder value; until then these read nothing and report that nothing was there.
#include "printer_data_lists.h"

#include <platform/windows.h>

// To be completed with the client folder value ("%SYSTEMROOT%", "%USERPROFILE%" and
// plain folders); until then no client folder is known.
int StoReadFolderValue(HANDLE /*printer*/, LPCWSTR /*valueName*/, WCHAR* buffer, DWORD size) {
    if (buffer != nullptr && size > 0) buffer[0] = 0;
    return 0;
}

BOOL StoReadDriverRegValue(LPCWSTR valueName, BYTE* buffer, DWORD size) {
    if (valueName == nullptr || buffer == nullptr || size == 0) return FALSE;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\MELVO\\QsvlDrv", 0, KEY_READ, &key) != ERROR_SUCCESS)
        return FALSE;
    DWORD type = 0;
    DWORD n = size;
    const LONG status = RegQueryValueExW(key, valueName, nullptr, &type, buffer, &n);
    RegCloseKey(key);
    return status == ERROR_SUCCESS ? TRUE : FALSE;
}

// To be completed with the three font lists.
BOOL StoLoadFontLists(HANDLE /*printer*/, SettingsContext* /*ctx*/) { return FALSE; }

// To be completed with the custom-media list.
BOOL StoLoadCustomMedia(HANDLE /*printer*/, SettingsContext* /*ctx*/) { return FALSE; }
BOOL StoSaveCustomMedia(HANDLE /*printer*/, SettingsContext* /*ctx*/) { return TRUE; }

// To be completed with the locked default data.
BOOL StoLoadLockDefaultData(HANDLE /*printer*/, SettingsContext* ctx) {
    return (ctx && ctx->work && ctx->work->lockDevmode) ? TRUE : FALSE;
}

// To be completed with the user functions and the "Enabled" setting.
void StoLoadUserFunctions(SettingsContext* /*ctx*/) {}
void StoLoadSettingsEnabled(SettingsContext* /*ctx*/) {}
