// How a string's glyphs travel once its font is selected: a run of codes with advances
// (0x52), one cell per glyph (0x51), one outline per glyph (0x51 with path data), or bitmap
// glyphs (0x53, 0x54, 0x55, 0x57) with the glyph cache. Every sender fails when a record
// cannot be appended whole, so text is never lost while success is reported.
#pragma once

#include <platform/winddi.h>
#include <platform/windows.h>

#include <vector>

#include "stream_inputs.h"
#include "text_font_select.h"

struct PrinterDevice;

// A glyph of a string: its engine handle, position and code (pwszOrg, or the handle when
// the string carries none).
struct TextGlyph {
    HGLYPH hg;
    POINTL pos;
    WORD code;
};

// Every glyph of the string, at most cGlyphs, in order: from pgp when given, else by the
// batches of STROBJ_bEnum. Glyphs with default placement get the batch's first position plus
// their place in the batch times ulCharInc. firstBatchEmpty, when given, tells whether the
// engine's first batch held no glyph (so also for a string of none).
std::vector<TextGlyph> GrGatherGlyphs(STROBJ* str, bool* firstBatchEmpty = nullptr);

// Kind 2: one run record when the advances allow, else one cell per glyph.
BOOL GrSendTextRun(PrinterDevice* pdev, FONTOBJ* font, STROBJ* str, const TextMetrics& metrics, LONG ascent,
                   const FontSpec* spec);
// One cell record per glyph (positions gathered when none are given).
BOOL GrSendGlyphCells(PrinterDevice* pdev, STROBJ* str, const TextMetrics& metrics, LONG ascent, const FontSpec* spec,
                      const std::vector<TextGlyph>* glyphs);
// Kind 4: one outline record per glyph; FALSE when an outline cannot be obtained.
BOOL GrSendGlyphOutlines(PrinterDevice* pdev, FONTOBJ* font, STROBJ* str);

// Kind 5: a glyph run of downloaded glyphs for upright horizontal text in a cacheable font,
// else glyph by glyph.
BOOL GrSendBitmapText(PrinterDevice* pdev, FONTOBJ* font, STROBJ* str, const TextGeometry& geometry,
                      const FontSpec* spec);
// One bitmap-glyph record per glyph: 0x53 (a hit refers to the downloaded glyph) when the cache
// is allowed, else 0x57.
BOOL GrSendBitmapGlyphs(PrinterDevice* pdev, FONTOBJ* font, STROBJ* str, const TextGeometry& geometry,
                        bool cacheAllowed, const FontSpec* spec);
// Download records (0x54) for the string's glyphs the cache does not hold.
BOOL GrDownloadGlyphs(PrinterDevice* pdev, FONTOBJ* font, STROBJ* str, const FontSpec* spec);
// Downloads, then one glyph-run record (0x55) placing every glyph.
BOOL GrSendGlyphRun(PrinterDevice* pdev, FONTOBJ* font, STROBJ* str, const TextGeometry& geometry,
                    const FontSpec* spec);

// The most glyphs a run record (0x52, 0x55) counts.
constexpr ULONG kMaxRunGlyphs = 0xFFFF;
