// The printer font of a TrueType face that the substitution table does not name: the
// resident device font of the face's class (sans, serif, fixed pitch or symbol), the class
// read from what the font enumeration says of the face.
#pragma once

#include <platform/wintypes.h>

#include <string>
#include <string_view>
#include <vector>

#include "qsvl/settings.h"

enum class CfgFontClass : BYTE { Sans = 0, Serif = 1, Mono = 2, Symbol = 3 };

// The class of a face from its enumerated pitch and family and character set: the symbol
// set first, then fixed pitch or the modern kind, then the roman kind; anything else is sans.
CfgFontClass CfgFontClassOf(BYTE pitchAndFamily, BYTE charSet);

// The resident device font of a class: of the device fonts whose name has the class's word
// ("Serif" in a name without "Sans", "Mono", "Symbol"), the one of fewest words, the first
// of those; device font 0 for sans and for a class the printer has no font of. Empty when the
// printer has no device fonts.
std::u16string CfgClassPrinterFont(SettingsContext* ctx, CfgFontClass fontClass);

// A font name of a font list or of a half of a substitution-table row: 32 UTF-16 units,
// little-endian, up to the first zero.
std::u16string CfgFontNameAt(const BYTE* field);

// Device font 0, the printer's own default; empty when it has none.
std::u16string CfgFirstDeviceFont(SettingsContext* ctx);

// Whether the substitution table has a row for the face (the first 32 units of its name
// compared), and that row's printer font.
bool CfgFontTableRow(SettingsContext* ctx, std::u16string_view face, std::u16string* printerFont);

struct CfgTrueTypeFamily {
    std::u16string face;  // at most 32 units, as the table holds it
    CfgFontClass fontClass;
};

// The TrueType families this machine has, as the screen's font enumeration gives them,
// vertical (@) faces left out, each once.
std::vector<CfgTrueTypeFamily> CfgMachineTrueTypeFamilies();
