// INI profile access of the settings library. Section names are normalised ('[' and
// ']' become ','), and every write is flushed to the file at once.
#pragma once

#include <platform/wintypes.h>
#include "qsvl/session.h"

void StoNormalizeIniSection(WCHAR* out, LPCWSTR section);  // out holds 261 characters
// A text of an INI file into buffer (size characters), or the default; its length.
DWORD StoReadIniString(LPCWSTR section, LPCWSTR key, LPCWSTR defaultValue, WCHAR* buffer, DWORD size, LPCWSTR file);
// A key with '[', ']', '=' or a line break is refused (0, nothing written): it would
// change the file's structure instead of one value.
BOOL StoWriteIniString(LPCWSTR section, LPCWSTR key, LPCWSTR value, LPCWSTR file);
