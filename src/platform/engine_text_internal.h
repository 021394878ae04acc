// What the engine stand-in's strings and text drawing use of its fonts.
#pragma once

#include <platform/engine_text_control.h>
#include <platform/winddi.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <mutex>

namespace plateng {

// Held while a font's record or its FreeType face is used.
std::mutex& FontLock();
// The record of a live font, or null (the lock held).
PlatFont::Record* FindFont(FONTOBJ* pfo);
// The glyph's bitmap, rendered on first use; null when FreeType cannot (the lock held).
const GLYPHBITS* FontGlyphBits(PlatFont::Record* r, HGLYPH hg);
FT_Face FontFace(PlatFont::Record* r);
const FT_Matrix& FontMatrix(PlatFont::Record* r);
const PlatFontSpec& FontSpecOf(PlatFont::Record* r);
const IFIMETRICS* FontMetrics(PlatFont::Record* r);

}  // namespace plateng
