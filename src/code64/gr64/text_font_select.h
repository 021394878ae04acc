// The current font of a string: its metrics from the font's transform, the FontSpec that the
// font records and glyph senders read, the choice of how the string travels (a run of codes,
// outlines, or bitmap glyphs) and the font-selection cache that suppresses repeated font
// records within a page.
#pragma once

#include <platform/winddi.h>
#include <platform/windows.h>

#include "stream_inputs.h"

struct PrinterDevice;

// How a string is sent (FontSpec::kind).
constexpr signed char kFontKindRun = 2;       // codes, the font selected by name
constexpr signed char kFontKindOutline = 4;   // glyph outlines
constexpr signed char kFontKindBitmap = 5;    // downloaded bitmap glyphs
constexpr BYTE kCodeKindUnicode = 2;
constexpr BYTE kCodeKindGlyphIndex = 3;

// Device sizes of a font's em, from its notional-to-device transform.
struct TextMetrics {
    LONG emX;
    LONG emY;
};

// The notional-to-device transform of a font and what DrvTextOut derives from it.
struct TextGeometry {
    XFORML xform;
    TextMetrics metrics;
    LONG ascent;
};

// emX, emY and the ascent of a font (IFIMETRICS in notional units, transform to device).
void GrComputeTextGeometry(const IFIMETRICS* ifi, const XFORML& xform, TextGeometry* out);
// The escapement in whole degrees, 0 to 359. Values that do not fit 16 bits are halved
// together first, which keeps their direction.
SHORT GrTextAngle(const XFORML& xform);
// True when the transform mirrors the font (eM11 and eM22 of opposite signs).
bool GrIsMirroredXform(const XFORML& xform);
// The device raster operation of a mix (0xCC above 16).
BYTE GrMixToRop(BYTE mix);
// True when a special output mode is in force (print method 5, the API flag or the device-mode
// block judge).
bool GrSpecialOutputMode(const PrinterDevice* pdev);

// Fill the FontSpec for the TrueType path (kind 2 or 4) and append the font record unless the
// font-selection cache already holds the font; FALSE when the record cannot be appended.
BOOL GrBuildTrueTypeFontSpec(PrinterDevice* pdev, STROBJ* str, FONTOBJ* font, const IFIMETRICS* ifi,
                             const TextGeometry& geometry, FontSpec* out);
// The same in text-bitmap mode: kind 5 with the bitmap font record, or kind 2 with the font
// record for the printer's resident Japanese faces.
BOOL GrBuildBitmapFontSpec(PrinterDevice* pdev, STROBJ* str, FONTOBJ* font, const IFIMETRICS* ifi,
                           const TextGeometry& geometry, FontSpec* out);
