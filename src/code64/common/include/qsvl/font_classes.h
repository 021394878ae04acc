// Font names of the font lists and the rows of the substitution table (a TrueType face the
// table does not name prints with device font 0).
#pragma once

#include <platform/wintypes.h>

#include <string>
#include <string_view>

#include "qsvl/settings.h"

// A font name of a font list or of a half of a substitution-table row: 32 UTF-16 units,
// little-endian, up to the first zero.
std::u16string CfgFontNameAt(const BYTE* field);

// Whether the substitution table has a row for the face (the first 32 units of its name
// compared), and that row's printer font.
bool CfgFontTableRow(SettingsContext* ctx, std::u16string_view face, std::u16string* printerFont);
