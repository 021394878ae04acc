// The installed font files GDI draws with (fonts.cpp).
#pragma once

#include <string>
#include <vector>

#include <platform/gdi_control.h>

#include "gdi_internal.h"

namespace plat::gdi {

struct FontFile {
    std::string path;
    long index = 0;  // face within the file
    std::u16string family;
    std::u16string style;
    bool italic = false;
    LONG weight = FW_NORMAL;
    bool fixedPitch = false;
    BYTE familyKind = FF_SWISS;  // FF_ROMAN, FF_SWISS, FF_MODERN, FF_SCRIPT or FF_DECORATIVE
    std::vector<BYTE> charsets;  // character sets the font covers, first the main one
};

// A family the font enumeration lists: the face name it is listed by, and the installed
// family whose files draw it (the same name for an installed family no listed face covers).
struct ListedFamily {
    std::u16string name;
    std::u16string family;
};
// What the screen lists, by name: the TrueType faces of a Windows fonts folder that an
// installed family stands in for, with the installed families none of them is drawn with.
const std::vector<ListedFamily>& ListedFamilies();
// The faces of an installed family a regular, bold, italic and bold italic font is drawn
// with, each once, the regular one first.
std::vector<const FontFile*> Styles(std::u16string_view family);
// The em square, cell height and average character width of a face's font, in its design units.
void NotionalMetrics(Face* face, UINT& em, UINT& cellHeight, UINT& averageWidth);

// Every scalable face under the system font folders, in a stable order.
const std::vector<FontFile>& Catalogue();
// The scalable faces of the font files under the folders, folder by folder and by path
// within one. With a cache file (none when empty), a font file whose size, modification
// time, inode and device are those the cache holds is described from it without being
// opened; the cache is rewritten when any of that differs or a file came or went.
std::vector<FontFile> ScanFontFolders(const std::vector<std::string>& folders, const std::string& cacheFile);
// Where the underline (below the baseline) and strike-out line (above it) of a face go.
void Decorations(Face* face, LONG& underlineOffset, LONG& thickness, LONG& strikeOffset);
// The families a test added (PlatSetExtraFontFamilies), reported after the installed ones.
std::vector<PlatFontFamily> ExtraFontFamilies();
// Whether the enumeration leaves the installed families out (PlatHideInstalledFontFamilies).
bool InstalledFontFamiliesHidden();

}  // namespace plat::gdi
