// Stand-in of the maker's terminal-server query library. Its one entry answers the
// DWORD value "IsTSE" under HKLM\SOFTWARE\QSVL Stand-ins\QXTSE (0 when absent).
#include <platform/windows.h>

extern "C" __attribute__((visibility("default"))) LONG _IsTSE_WMICOM_QSVL_Printer_Driver() {
    DWORD value = 0;
    DWORD size = sizeof value;
    DWORD type = 0;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\QSVL Stand-ins\\QXTSE", 0, KEY_READ, &key) != ERROR_SUCCESS)
        return 0;
    const LONG status = RegQueryValueExW(key, u"IsTSE", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
    RegCloseKey(key);
    return (status == ERROR_SUCCESS && type == REG_DWORD) ? static_cast<LONG>(value) : 0;
}
