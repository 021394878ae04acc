// The machine-wide installation INI and the batch-installation mark.
#include "setup/system_ini.h"

#include <platform/spooler_driver.h>

#include <cstring>
#include <initializer_list>
#include <iterator>
#include <string>

#include "qsvl/settings.h"
#include "setup/printer_data.h"
#include "store/ini_access.h"

BOOL UiIsBatchInstallDone(HANDLE printer) {
    DWORD value = 0;
    return UiReadPrinterDataExact(printer, u"BatchInstallDone", &value, sizeof value) && value != 0;
}

BOOL UiWriteBatchInstallDone(LPCWSTR iniPath, LPCWSTR section, DWORD value) {
    if (iniPath == nullptr || section == nullptr) return FALSE;
    WCHAR text[16] = {};
    DWORD n = value;
    int len = 0;
    WCHAR digits[16];
    do {
        digits[len++] = static_cast<WCHAR>(u'0' + n % 10);
        n /= 10;
    } while (n != 0);
    for (int i = 0; i < len; ++i) text[i] = digits[len - 1 - i];
    return StoWriteIniString(section, u"BatchInstallDone", text, iniPath);
}

WCHAR* UiBuildSystemIniPath(WCHAR* buffer, DWORD size) {
    if (buffer == nullptr || size < MAX_PATH) return buffer;
    const UINT n = GetSystemDirectoryW(buffer, size);
    constexpr char16_t kName[] = u"\\QSVL.ini";
    if (n == 0 || n + std::size(kName) > size) {
        buffer[0] = 0;
        return buffer;
    }
    std::memcpy(buffer + n, kName, sizeof kName);
    return buffer;
}

BOOL UiSystemIniSectionHasData(HANDLE printer) {
    WCHAR path[MAX_PATH] = {};
    UiBuildSystemIniPath(path, MAX_PATH);
    if (path[0] == 0 || GetFileAttributesW(path) == INVALID_FILE_ATTRIBUTES) return FALSE;
    auto* info = static_cast<PRINTER_INFO_2W*>(StoGetPrinterInfo(printer, 2));
    if (info == nullptr || info->pPrinterName == nullptr) {
        CfgFreeBuffer(info);
        return FALSE;
    }
    std::u16string section(info->pPrinterName);
    CfgFreeBuffer(info);
    WCHAR head[16] = {};
    if (GetPrivateProfileSectionW(section.c_str(), head, 16, path) == 0) return FALSE;
    WCHAR value[261] = {};
    auto read = [&](LPCWSTR key, LPCWSTR fallback) {
        StoReadIniString(section.c_str(), key, fallback, value, 261, path);
        return std::u16string(value);
    };
    if (!read(u"DefaultVst", u"").empty()) return TRUE;
    for (LPCWSTR key : {u"SetUserCode", u"SetAuthenticationMode", u"SetAuthenticationSecureMode",
                        u"SetAuthenticationNetworkKey", u"SetAuthenticationUserName", u"QSVLDirectory",
                        u"QSVLDirectoryClient"})
        if (read(key, u"*") != u"*") return TRUE;
    return !read(u"SetUserID", u"").empty() || !read(u"SetOwnerID", u"").empty();
}

