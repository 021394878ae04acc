// The glyph cache: which glyphs the printer holds from downloads of the current page, keyed
// by font id, generation, code and code kind in 1024 chained buckets.
#pragma once

#include <platform/windows.h>

#include "state_page.h"

struct PrinterDevice;

// (font id + generation + code) & 0x3FF.
int GrGlyphBucket(const PrinterDevice* pdev, DWORD fontId, WORD generation, WORD code);
// 1 when the bucket's chain holds the key; 0 otherwise and for a bucket outside 0-1023.
int GrFindGlyph(const PrinterDevice* pdev, int bucket, DWORD fontId, WORD generation, WORD code,
                signed char codeKind);
// Appends the key at the end of the bucket's chain: the entry, or null for a bucket outside
// 0-1023 or when memory runs out. Entries of cleared pages are reused first.
GrGlyphEntry* GrAddGlyph(PrinterDevice* pdev, int bucket, DWORD fontId, WORD generation, WORD code,
                         signed char codeKind);
