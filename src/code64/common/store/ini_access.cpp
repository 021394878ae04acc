/*
 * Wraps the Windows private-profile calls so that a section name is normalised before it reaches
 * them. A null section is passed on as null, since the normaliser would turn it into an empty
 * name. A write first refuses a key that StoIsSafeIniName rejects, and flushes the file
 * afterwards.
 */
#include "store/ini_access.h"

#include <platform/windows.h>

#include "store/host.h"
#include "store/paths.h"

void StoNormalizeIniSection(WCHAR* out, LPCWSTR section) {
    size_t o = 0;
    if (section != nullptr) {
        // Windows 9x profile functions would misread a double-byte character; such
        // characters are left out there. Longer names are cut to 260 characters.
        const bool dbcs = StoIsWin9x() != FALSE;
        for (size_t i = 0; o < 260 && section[i] != 0; ++i) {
            const WCHAR c = section[i];
            if (dbcs && IsDBCSLeadByte(static_cast<BYTE>(c & 0xFF))) {
                // The following character is dropped too, but not the terminator, or the loop
                // would run past the end of the name.
                if (section[i + 1] != 0) ++i;
                continue;
            }
            out[o++] = (c == u'[' || c == u']') ? u',' : c;
        }
    }
    out[o] = 0;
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
    if (key != nullptr && !StoIsSafeIniName(key)) return FALSE;
    WCHAR normal[261];
    StoNormalizeIniSection(normal, section);
    const BOOL ok = WritePrivateProfileStringW(section ? normal : nullptr, key, value, file);
    // With all names null this writes no value and only flushes the cached file; ok keeps the
    // answer of the real write.
    WritePrivateProfileStringW(nullptr, nullptr, nullptr, file);
    return ok;
}
