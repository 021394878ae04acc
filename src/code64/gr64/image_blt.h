// Images of the bit-block transfer hooks: a source bitmap placed with a raster operation
// (GrBltImage), stretched (GrStretchImage), or, when no temporary bitmap can be made for a
// stretch, sent from its own rows (GrSendImageDirect); and the temporary bitmaps a source is
// converted in.
#pragma once

#include <platform/winddi.h>
#include <platform/windows.h>

#include "image_encode.h"

struct PrinterDevice;

// The colour adjustment a halftoned stretch uses when the caller gives none.
constexpr COLORADJUSTMENT kGrDefaultColorAdjustment{24, 0, 0, 10000, 10000, 10000, 0, 10000, 0, 0, 0, 0};

// Sends one image record with GrEncodeImage, falling back to GrEncodeImageRows when the
// first encoder appended nothing. FALSE when no complete record went into the stream; a
// record left incomplete marks the stream's writes as failed, so that the page is not
// reported as printed.
BOOL GrSendImageRecord(PrinterDevice* pdev, const GrImageData& image);

// What an image call takes (a temporary bitmap, a palette from the pool), released on every
// path when the call returns.
struct GrImageResources {
    PrinterDevice* pdev;
    SURFOBJ* temp = nullptr;
    HSURF tempHandle = nullptr;
    BYTE* palette = nullptr;
    explicit GrImageResources(PrinterDevice* p) : pdev(p) {}
    ~GrImageResources();
    GrImageResources(const GrImageResources&) = delete;
    GrImageResources& operator=(const GrImageResources&) = delete;
};

// The image of a bitmap (a source or a temporary one) placed at (x, y, w, h): its palette
// (into held), row order and host matching, then GrSendImageRecord.
BOOL GrSendBitmap(PrinterDevice* pdev, GrImageResources& held, XLATEOBJ* xlate, SURFOBJ* used, DWORD format, LONG x,
                  LONG y, LONG w, LONG h, LONG srcX, LONG srcY, LONG pixelsPerRow, LONG rows);

// The source rectangle of a bitmap stretched onto the destination (edges in reverse mirror
// the picture), with a mask transfer for rop4 0xAACC and 0xCCAA.
BOOL GrStretchImage(PrinterDevice* pdev, XLATEOBJ* xlate, SURFOBJ* source, COLORADJUSTMENT* adjustment,
                    POINTL* halftoneOrigin, RECTL* destination, RECTL* sourceRect, SURFOBJ* mask,
                    POINTL* maskOrigin, DWORD rop4);
// A bitmap placed at the target rectangle from the source point (the source path of
// DrvBitBlt), with a mask transfer for rop4 0xAACC and 0xCCAA.
BOOL GrBltImage(PrinterDevice* pdev, XLATEOBJ* xlate, SURFOBJ* source, RECTL* target, POINTL* sourcePoint,
                SURFOBJ* mask, POINTL* maskOrigin, DWORD rop4);
// The source rectangle of an 8-, 24- or 32-bit bitmap as one record without a temporary
// bitmap (32-bit rows converted one at a time, halved when large); null for other formats,
// a rectangle outside the bitmap, or a record that cannot be written.
BYTE* GrSendImageDirect(PrinterDevice* pdev, SURFOBJ* source, RECTL* sourceRect, RECTL* destination,
                        XLATEOBJ* xlate, COLORADJUSTMENT* adjustment, POINTL* halftoneOrigin, bool grayRamp);

// A temporary engine bitmap (top-down, not zero-filled, tied to the PrinterDevice's engine
// device without hooks), locked; null (and nothing left behind) on any failure.
SURFOBJ* GrCreateTempSurface(PrinterDevice* pdev, HSURF* out, LONG width, LONG height, ULONG bitmapFormat);
// Unlocks and deletes a temporary bitmap; null arguments are ignored.
void GrFreeTempSurface(SURFOBJ* surface, HSURF handle);
