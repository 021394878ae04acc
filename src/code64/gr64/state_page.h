// The glyph cache and the per-page reset of the drawing state caches.
#pragma once

#include <platform/windows.h>

struct PrinterDevice;

// A downloaded glyph: the key of the glyph cache, chained in its bucket (from the pool).
struct GrGlyphEntry {
    DWORD fontId;
    WORD generation;
    WORD code;
    GrGlyphEntry* next;
    signed char codeKind;  // 2 UTF-16 codes, 3 glyph indices
};

// Empties the glyph cache (its entries go to the record's free list, for the next page's
// glyphs; the pool frees them with the record) and advances its generation
// number, wrapping at 16 bits; TRUE (an invalid PrinterDevice is left alone).
BOOL GrClearGlyphCache(PrinterDevice* pdev);
// Clears the valid flags of the per-page drawing state caches and of the clip cache; the
// values they remember stay.
void GrResetPageStateCaches(PrinterDevice* pdev);
