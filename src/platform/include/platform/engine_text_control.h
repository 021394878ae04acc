// Fonts and strings of the graphics engine stand-in, for tests and the host (driver code
// never calls these): a realised font over a font file at a size and transform, and a string
// laid out in it, whose FONTOBJ and STROBJ the engine's font and string services know while
// the objects live.
#pragma once

#include <platform/winddi.h>

#include <string>
#include <string_view>
#include <vector>

// The font file of a named face ("sans", "serif", "mono", "gothic"), or the name itself
// when it is not one of those (a path to a font file); empty when the named file is missing.
std::string PlatFontFile(std::string_view face);

struct PlatFontSpec {
    std::string face;        // "sans", "serif", "mono", "gothic" or a font file's path
    LONG emPixels = 0;       // em height in device units
    LONG escapement = 0;     // tenths of a degree, counter-clockwise on the page
    bool mirrored = false;   // the font's x axis runs right to left
    FLONG simulations = 0;   // FO_SIM_BOLD, FO_SIM_ITALIC (flags only; glyphs are not changed)
    // When not empty, the family and face names the font presents instead of the file's own
    // (a test can show the driver a name such as "EUDC" over a real font file). The name is
    // part of the realisation's identity.
    std::u16string familyName;
    std::u16string faceName;
};

// A realised font. Its identity (iUniq, names, fsType, metrics) comes from the font file;
// iUniq also tells apart sizes and transforms of one file.
class PlatFont {
public:
    explicit PlatFont(const PlatFontSpec& spec);
    ~PlatFont();
    PlatFont(const PlatFont&) = delete;
    PlatFont& operator=(const PlatFont&) = delete;

    // False when the file could not be read or the size is not usable; object() is then null.
    bool ok() const;
    FONTOBJ* object();
    // The glyph of a UTF-16 code (0 when the face has none).
    HGLYPH GlyphOf(char16_t code) const;
    // Replaces what FONTOBJ_cGetGlyphs(FO_GLYPHBITS) answers for one glyph: any origin and
    // size with the given rows (a test may hand the driver empty, huge or odd bitmaps).
    void OverrideGlyphBits(HGLYPH hg, POINTL origin, SIZEL size, const std::vector<BYTE>& rows);
    // While set, FONTOBJ_cGetGlyphs answers 0 for every glyph.
    void FailGlyphs(bool fail);

    struct Record;

private:
    Record* record_;
};

struct PlatStringSpec {
    std::u16string text;
    POINTL origin{};              // the first glyph's position on the baseline
    bool vertical = false;        // top to bottom, one em a glyph
    bool glyphIndices = false;    // pwszOrg holds the glyph indices (SO_GLYPHINDEX_TEXTOUT)
    ULONG batch = 0;              // 0: pgp holds every glyph; n: STROBJ_bEnum gives n at a time
    std::vector<POINTL> positions;  // when given (one per code), these positions as they are
    FLONG extraAccel = 0;         // flags added to flAccel
};

// A string laid out in a font: positions from the face's advances (fixed-pitch faces get
// default placement with ulCharInc), rclBkGround from the glyph cells.
class PlatString {
public:
    PlatString(PlatFont& font, const PlatStringSpec& spec);
    ~PlatString();
    PlatString(const PlatString&) = delete;
    PlatString& operator=(const PlatString&) = delete;

    STROBJ* object();
    const std::vector<GLYPHPOS>& glyphs() const;

    struct Record;

private:
    Record* record_;
};

// Strings drawn by EngTextOut since the last reset.
int PlatDdiTextOutCalls();
void PlatDdiResetTextOutCalls();
