// The drawing records that the page command encoders read: the colour state, the realised
// brush, the font description and a glyph bitmap's size. They are the driver's own records
// (not exchanged with the engine), laid out in the field order the drawing code fills.
#pragma once

#include <cstddef>

#include <platform/windows.h>

#include <platform/winddi.h>

static_assert(sizeof(RECTL) == 16);

// Colour state: what one drawing call hands on for the colour record (0x30). The colours are
// held byte-swapped, so that their low byte is the first byte on the wire.
struct ColorState {
    WORD mix;           // foreground mix
    SHORT mode;         // 1 transparent, 2 opaque (two colours)
    DWORD second;       // background colour
    DWORD first;        // foreground colour
    DWORD third;        // stroke colour of a stroke-and-fill
    SHORT thirdSwitch;  // non-zero: the third colour is sent
    SHORT purpose;      // 0 fill, 1 stroke, 2 text, 3 stroke and fill, 4 image
    DWORD hostMatched;  // 1: the colours were matched by the host
};
constexpr SHORT kColorPurposeText = 2;
constexpr SHORT kColorModeOpaque = 2;

// Realised brush header; the pattern data follows it directly (none for a solid brush). The
// engine keeps the realisations of hatch and pattern brushes; solid brushes use the
// PrinterDevice's scratch brush.
struct RealizedBrush {
    WORD kind;          // 0 solid, 2 one-bit pattern (hatches, two-colour patterns), 3 24-bit pattern
    DWORD foreground;   // engine colour of the 1 bits, or of a solid brush
    DWORD background;   // engine colour of the 0 bits
    WORD bitsPerPixel;  // 1 or 24 (0 for a solid brush)
    WORD side;          // 16, 32 or 64 dots (0 for a solid brush)
    DWORD hostMatched;  // 1 when the brush's colours were matched by the host
};
constexpr WORD kBrushKindSolid = 0;
constexpr WORD kBrushKindHatch = 2;
constexpr WORD kBrushKindPattern = 3;

// The pattern data that follows a realised brush's header.
inline const BYTE* GrBrushPatternData(const RealizedBrush* brush) {
    return reinterpret_cast<const BYTE*>(brush) + sizeof(RealizedBrush);
}

// The current font of a string, cleared to zero before it is filled.
constexpr std::size_t kFontSpecNameBytes = 260;
struct FontSpec {
    BYTE italic;
    BYTE bold;
    signed char kind;  // 1-5: how the string is sent
    BYTE vertical;
    BYTE reservedOption;
    BYTE charset;
    BYTE pitchAndFamily;
    BYTE boldAgain;
    SHORT weight;
    SHORT angle;
    SHORT height;
    SHORT width;
    SHORT averageWidth;
    char familyName[kFontSpecNameBytes];
    char faceName[kFontSpecNameBytes];
    SHORT extent;
    WORD defaultChar;
    DWORD fontId;
    WORD generation;
    BYTE codeKind;  // 2 UTF-16 characters, 3 glyph indices
};

struct GlyphBitmapSize {
    DWORD width;
    DWORD height;
};
