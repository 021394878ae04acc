// The clip cache and the clip record a drawing call needs (none, a rectangle or a clip path).
#pragma once

#include <platform/winddi.h>
#include <platform/windows.h>


struct CommandStream;
struct PrinterDevice;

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
// A clip rectangle (0x10 of kind 5) into the PrinterDevice's stream; null without a record.
BYTE* GrEncodeClipRect(PrinterDevice* pdev, const RECTL& rect);
// Gives the printer the clip of a drawing call: the record in force, 0 without a clip, -1 on
// failure.
LONG_PTR GrSelectClip(PrinterDevice* pdev, CLIPOBJ* clip);
// The clip region's spans for the bounds, one per dot row of each clip rectangle, as span
// records; the last record, or null when there was no span or a record could not be added.
BYTE* GrSendClipSpans(CommandStream* stream, CLIPOBJ* clip, const RECTL* bounds);
