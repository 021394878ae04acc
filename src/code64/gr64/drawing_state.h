// The drawing state that the page flow and the band loop touch: the raster-operation cache,
// the clip cache, the glyph cache and the per-page state caches, the band image sender, the
// wide-to-8-bit conversion and the job credentials of the document start.
#pragma once

#include <platform/winddi.h>
#include <platform/windows.h>

struct PrinterDevice;
struct SettingsContext;

// ---- Raster operation ---------------------------------------------------------------------

// The ternary raster operation of a 32-bit raster-operation code (bits 16-23).
inline DWORD GrRop3FromRop(DWORD rop) { return (rop >> 16) & 0xFF; }
// Selects a raster operation: record 0x31 when the cache does not already hold its low byte.
// FALSE when the record cannot be appended; the cache then stays as it was.
BOOL GrSetRop(PrinterDevice* pdev, DWORD rop);

// ---- Clip ---------------------------------------------------------------------------------

// What the printer's clip is.
constexpr DWORD kClipNone = 0;
constexpr DWORD kClipRect = 1;
constexpr DWORD kClipComplex = 3;

// The one-entry clip cache (a record from the PrinterDevice's pool). valid goes to 0 at every
// page start; kind survives it, so that the first unclipped drawing of a page still turns a
// clip of the previous page off.
struct GrClipCache {
    DWORD valid;
    DWORD clipId;       // iUniq of the cached complex clip
    BYTE* lastRecord;   // the clip record the printer holds
    DWORD kind;         // kClipNone, kClipRect or kClipComplex
    RECTL rect;         // the clip rectangle of kClipRect
};

// The clip cache of a PrinterDevice (from its pool), valid 0 and kind kClipNone; null when
// the pool is exhausted.
void* GrCreateClipCache(PrinterDevice* pdev);
// valid := 0 (a null cache is ignored); the kind stays.
void GrResetClipCache(void* cache);
// Gives the cache back to the pool; always null.
void* GrFreeClipCache(PrinterDevice* pdev, void* cache);
// The cached clip record for a clip of this kind, or null: kClipRect matches the rectangle
// (whatever the id), kClipComplex the id. Only a valid cache matches.
BYTE* GrFindClip(void* cache, DWORD clipId, DWORD kind, const RECTL* rect);
// Remembers the record the printer now holds; 1, or 0 for a null cache.
int GrStoreClip(void* cache, DWORD clipId, BYTE* record, DWORD kind, const RECTL* rect);
// Gives the printer the clip of a drawing call: the record in force, 0 without a clip, -1 on
// failure.
LONG_PTR GrSelectClip(PrinterDevice* pdev, CLIPOBJ* clip);

// ---- Images -------------------------------------------------------------------------------

// Sends a bitmap (part) as an image record placed in the destination rectangle.
BOOL GrCopyImage(PrinterDevice* pdev, XLATEOBJ* xlate, SURFOBJ* source, POINTL* sourcePoint, RECTL* destination);

// ---- Glyph cache and page state -----------------------------------------------------------

// A downloaded glyph: the key of the glyph cache, chained in its bucket (from the pool).
struct GrGlyphEntry {
    DWORD fontId;
    WORD generation;
    WORD code;
    GrGlyphEntry* next;
    signed char codeKind;  // 2 UTF-16 codes, 3 glyph indices
};

// Empties the glyph cache (its entries go back to the pool) and advances its generation
// number, wrapping at 16 bits; TRUE (an invalid PrinterDevice is left alone).
BOOL GrClearGlyphCache(PrinterDevice* pdev);
// Clears the valid flags of the per-page drawing state caches and of the clip cache; the
// values they remember stay.
void GrResetPageStateCaches(PrinterDevice* pdev);

// ---- Text and job -------------------------------------------------------------------------

// UTF-16 text (inputBytes bytes) as 8-bit text of the machine's ANSI code page: the number
// of bytes written (never more than inputBytes, so an output of inputBytes bytes always
// suffices); no terminator. Every caller passes mode 0x80.
int GrUnicodeToAnsi(char* out, LPCWSTR in, int inputBytes, BYTE mode);

// The job's credentials from the job-control component, written into the settings; always
// TRUE (a missing component never stops a job).
BOOL GrRefreshJobCredentials(SettingsContext* settings, HANDLE printer, DWORD jobId);
