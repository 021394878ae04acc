// Least forms of the printer-data lists. To be completed with the font lists, the
// custom-media list, the locked default data, the user functions and the client
// folder value; until then these read nothing and report that nothing was there.
#include "store/printer_data_lists.h"

#include "model/node_queries.h"
#include "settings/item_access.h"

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

// To be completed with the lock values of a server printer.
BOOL StoLoadLockValues(HANDLE /*printer*/, SettingsContext* /*ctx*/) { return FALSE; }

// A companion program is installed when its machine-wide key holds a non-zero 4-byte value.
BOOL StoIsCompanionInstalled(DWORD kind, SettingsContext* /*ctx*/) {
    LPCWSTR key = nullptr;
    LPCWSTR value = nullptr;
    if (kind == 2) {
        key = u"Software\\MELVO\\ToolMix\\JobBinder";
        value = u"INSTALL_COUNT";
    } else if (kind == 8) {
        key = u"Software\\MELVO\\ToolMix\\Preview";
        value = u"VERSION";
    } else {
        return FALSE;
    }
    HKEY h = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key, 0, KEY_READ, &h) != ERROR_SUCCESS) return FALSE;
    BYTE data[4] = {};
    DWORD type = 0, size = sizeof(data);
    const LSTATUS status = RegQueryValueExW(h, value, nullptr, &type, data, &size);
    RegCloseKey(h);
    return status == ERROR_SUCCESS && size == sizeof(data) && (data[0] | data[1] | data[2] | data[3]) != 0 ? TRUE
                                                                                                          : FALSE;
}

// The custom-function settings answer their stored value; every other setting 0.
ULONG_PTR StoIsOptionListItem(SettingsContext* ctx, WORD itemId) {
    constexpr WORD kFirstCustomFunc = Item::wdmCustomFunc0;
    constexpr WORD kLastCustomFunc = Item::wdmCustomFunc31;
    if (ctx == nullptr || ctx->devmode == nullptr || itemId < kFirstCustomFunc || itemId > kLastCustomFunc) return 0;
    return CfgGetItemValue(ctx, itemId);
}
