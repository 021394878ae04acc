// The drawing state that the page flow and the band loop touch: the raster-operation cache,
// the clip cache, the glyph cache and the per-page state caches, the band image sender, the
// wide-to-8-bit conversion and the job credentials of the document start.
#pragma once

#include <platform/winddi.h>
#include <platform/windows.h>

struct PrinterDevice;
struct SettingsContext;

// The ternary raster operation of a 32-bit raster-operation code (bits 16-23).
inline DWORD GrRop3FromRop(DWORD rop) { return (rop >> 16) & 0xFF; }
// Selects a raster operation: record 0x31 when the cache does not already hold its low byte.
BOOL GrSetRop(PrinterDevice* pdev, DWORD rop);

// The clip cache of a PrinterDevice (from its pool).
void* GrCreateClipCache(PrinterDevice* pdev);
void GrResetClipCache(void* cache);
void* GrFreeClipCache(PrinterDevice* pdev, void* cache);
// Gives the printer the clip of a drawing call: the record in force, 0 without a clip, -1 on
// failure.
LONG_PTR GrSelectClip(PrinterDevice* pdev, CLIPOBJ* clip);

// Sends a bitmap (part) as an image record placed in the destination rectangle.
BOOL GrCopyImage(PrinterDevice* pdev, XLATEOBJ* xlate, SURFOBJ* source, POINTL* sourcePoint, RECTL* destination);

// Empties the glyph cache and advances its generation number.
BOOL GrClearGlyphCache(PrinterDevice* pdev);
// Clears the valid flags of the per-page drawing state caches.
void GrResetPageStateCaches(PrinterDevice* pdev);

// UTF-16 text (inputBytes bytes) as 8-bit text of the machine's ANSI code page: the number
// of bytes written (never more than inputBytes, so an output of inputBytes bytes always
// suffices); no terminator. Every caller passes mode 0x80.
int GrUnicodeToAnsi(char* out, LPCWSTR in, int inputBytes, BYTE mode);

// The job's credentials from the job-control component, written into the settings; always
// TRUE (a missing component never stops a job).
BOOL GrRefreshJobCredentials(SettingsContext* settings, HANDLE printer, DWORD jobId);
