#include "ini_access.h"

#include <platform/windows.h>

void StoNormalizeIniSection(WCHAR* out, LPCWSTR section) {
    size_t i = 0;
    if (section != nullptr) {
        for (; i < 260 && section[i] != 0; ++i) {
            const WCHAR c = section[i];
            out[i] = (c == u'[' || c == u']') ? u',' : c;
        }
    }
    out[i] = 0;
}

UINT StoReadIniInt(LPCWSTR section, LPCWSTR key, INT defaultValue, LPCWSTR file) {
    WCHAR normal[261];
    StoNormalizeIniSection(normal, section);
    return GetPrivateProfileIntW(section ? normal : nullptr, key, defaultValue, file);
}

DWORD StoReadIniString(LPCWSTR section, LPCWSTR key, LPCWSTR defaultValue, WCHAR* buffer, DWORD size, LPCWSTR file) {
    WCHAR normal[261];
    StoNormalizeIniSection(normal, section);
    return GetPrivateProfileStringW(section ? normal : nullptr, key, defaultValue, buffer, size, file);
}

BOOL StoWriteIniString(LPCWSTR section, LPCWSTR key, LPCWSTR value, LPCWSTR file) {
    WCHAR normal[261];
    StoNormalizeIniSection(normal, section);
    const BOOL ok = WritePrivateProfileStringW(section ? normal : nullptr, key, value, file);
    WritePrivateProfileStringW(nullptr, nullptr, nullptr, file);
    return ok;
}
