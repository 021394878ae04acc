// The drawing state that the drawing hooks, the page flow and the band loop touch: the state
// caches of raster operation, background mode, brush pattern and colour, brush selection and
// realisation, the clip cache, the glyph cache and the per-page reset, the band image sender,
// the wide-to-8-bit conversion and the job credentials of the document start.
#pragma once

#include <platform/winddi.h>
#include <platform/windows.h>

#include "stream_inputs.h"

struct CommandStream;
struct PrinterDevice;
struct SettingsContext;

// ---- Raster operation ---------------------------------------------------------------------

// The ternary raster operation of a 32-bit raster-operation code (bits 16-23).
inline DWORD GrRop3FromRop(DWORD rop) { return (rop >> 16) & 0xFF; }
// Selects a raster operation: record 0x31 when the cache does not already hold its low byte.
// FALSE when the record cannot be appended; the cache then stays as it was.
BOOL GrSetRop(PrinterDevice* pdev, DWORD rop);

// ---- Brush, colour and background mode --------------------------------------------------

// The brush of a drawing call: the engine's realisation of a hatch or pattern brush (null
// when it has none), else the PrinterDevice's scratch solid brush filled with the colour.
// Either way its host-matched field follows BR_HOST_ICM. Null for a null brush.
RealizedBrush* GrSelectBrush(PrinterDevice* pdev, SURFOBJ* target, BRUSHOBJ* brush, POINTL* origin);
// The mix (low byte), mode (1 when the background mix is R2_NOP, else 2) and third-colour
// switch (request 1) of a colour state; 1.
int GrMixToBrushState(PrinterDevice* pdev, WORD mixWord, ColorState* state, int thirdRequest);
// Exchanges bits 0-7 and 16-23 of a colour.
void GrSwapColorBytes(DWORD* color);
// Swaps the first and second colours, and the third when it is not 0.
void GrSwapStateColors(ColorState* state);
// The mix word of a rop4: background mix (pattern-only code of bits 8-15) high, foreground
// mix (bits 0-7) low; 0 for a code that is not pattern-only.
WORD GrMixFromRop4(DWORD rop4);
// The transform's scale in 24.8 fixed point (mean of |eM11| and |eM22|), -1 for the identity,
// a null transform or one the engine does not answer.
LONG GrGetXformScale(XFORMOBJ* xform);

// Records 0x32, 0x40 and 0x30, each only when the printer does not already hold the state.
// FALSE when the record cannot be appended (or for a null brush or state); the cache then
// stays as it was.
BOOL GrSetBkMode(PrinterDevice* pdev, DWORD mode);
BOOL GrSetPattern(PrinterDevice* pdev, const RealizedBrush* brush);
BOOL GrSetColor(PrinterDevice* pdev, const ColorState* state);

// ---- Brush realisation --------------------------------------------------------------------

constexpr DWORD kPatternSide = 32;
constexpr DWORD kPattern1BitBytes = kPatternSide * kPatternSide / 8;  // 128
constexpr DWORD kPattern24BitBytes = kPatternSide * kPatternSide * 3;  // 3072

// 1 when the 64 pixels of an 8 x 8 BMF_24BPP pattern (192 bytes from bits) hold at most two
// colours: colors[0] the first pixel's (byte 0 high), colors[1] the other one or 0. 0 for
// any other format or a null argument.
int GrTwoColorPattern(const BYTE* bits, ULONG format, DWORD colors[2]);
// The 32 x 32 24-bit pattern (3072 bytes into out) of a pattern that is not 8 x 8, stretched
// by the engine to a square of 4, 8, 16 or 32 dots and repeated; 1, or 0 when it was not
// stretched (an 8 x 8 pattern, or a failure).
int GrStretchPattern(PrinterDevice* pdev, SURFOBJ* pattern, XLATEOBJ* xlate, BYTE* out);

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
// The clip region's spans for the bounds, one per dot row of each clip rectangle, as span
// records; the last record, or null when there was no span or a record could not be added.
BYTE* GrSendClipSpans(CommandStream* stream, CLIPOBJ* clip, const RECTL* bounds);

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

// ---- Text -------------------------------------------------------------------------

// UTF-16 text (inputBytes bytes) as 8-bit text of the machine's ANSI code page: the number
// of bytes written (never more than inputBytes, so an output of inputBytes bytes always
// suffices); no terminator. Every caller passes mode 0x80.
int GrUnicodeToAnsi(char* out, LPCWSTR in, int inputBytes, BYTE mode);
