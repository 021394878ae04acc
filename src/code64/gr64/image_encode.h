// Image records (0x20): the encoders that write a bitmap's rows into the command stream, the
// row-size and depth rules of the engine's bitmap formats, and the gray-ramp test and palette
// of a colour translation.
#pragma once

#include <cstddef>

#include <platform/winddi.h>
#include <platform/windows.h>

#include "stream_chunks.h"

struct PrinterDevice;

// Bits of the image format word (the encoders' argument): the depth code in bits 0-3; the
// low byte goes to record byte [2], bits 8-15 to [3], bits 16-23 to [1].
constexpr DWORD kImageDepth1 = 0;
constexpr DWORD kImageDepth4 = 1;
constexpr DWORD kImageDepth8 = 2;
constexpr DWORD kImageDepth24 = 4;
constexpr DWORD kImageDepthMask = 0x0F;
constexpr DWORD kImageFromBitBlt = 0x80;
constexpr DWORD kImageHostMatched = 0x800;
constexpr DWORD kImageReduced = 0x20000;

// Record byte [2] flags, and [3]'s band flag.
constexpr BYTE kImageGray = 0x10;
constexpr BYTE kImageNoPalette = 0x20;
constexpr BYTE kImageBanded = 0x04;

// Rows are reserved at most this many bytes at a time.
constexpr DWORD kImagePieceBytes = 0x100000;

// How the PrinterDevice wants images written.
struct GrImageOutput {
    bool banding = false;     // [3] gets 0x04
    bool monochrome = false;  // 24-bit colour goes as 8-bit gray
    bool whole = false;       // the whole record in one reservation (GrEncodeImageWhole)
};
// How this PrinterDevice wants its images written.
GrImageOutput GrImageOutputOf(const PrinterDevice* pdev);
// The special output mode of text and images: printMethod 5, apiUse or devmodeBlock.
bool GrIsSpecialOutputMode(const PrinterDevice* pdev);

// One image's arguments. The pixels are read row by row from pixels: row r starts at
// pixels + r * step, where step is stride when it is non-zero (a bitmap's lDelta) and
// otherwise the record's row bytes, negated when bottomUp is set.
struct GrImageData {
    LONG x = 0;  // destination
    LONG y = 0;
    LONG width = 0;
    LONG height = 0;
    LONG srcX = 0;  // first pixel and row of the data the printer uses
    LONG srcY = 0;
    DWORD pixelsPerRow = 0;
    DWORD rows = 0;
    DWORD format = 0;  // format word
    const BYTE* pixels = nullptr;
    const BYTE* palette = nullptr;  // GrImagePaletteBytes(depth) bytes, or null for none
    bool bottomUp = false;
    LONG stride = 0;
};

// The record's row bytes for a depth code and width: ((width * bits + 31) / 32) * 4; 0 for
// a width that does not fit.
DWORD GrImageRowBytes(DWORD depthCode, DWORD pixelsPerRow);

// Writes an image record; null when the record cannot be written (then GrEncodeImageRows is
// the fallback). Converts 24-bit colour to gray for monochrome output and reserves the rows
// in pieces of at most kImagePieceBytes; with output.whole it is GrEncodeImageWhole.
BYTE* GrEncodeImage(CommandStream* stream, const GrImageOutput& output, const GrImageData& image);
// The same record in one reservation, without gray conversion.
BYTE* GrEncodeImageWhole(CommandStream* stream, const GrImageOutput& output, const GrImageData& image);
// The same record with one reservation per row; no band flag, no bit-block-transfer flag.
BYTE* GrEncodeImageRows(CommandStream* stream, const GrImageOutput& output, const GrImageData& image);

// Bytes of one row of a bitmap of this engine format, rounded up to 4; 0 for an unknown
// format or a width that does not fit.
LONG GrRowBytes(ULONG bitmapFormat, LONG width);
// The depth code of an engine format; false (and kImageDepth24) when the printer cannot read
// the format and the image goes through a 24-bit temporary bitmap.
bool GrDepthCodeOf(ULONG bitmapFormat, DWORD* depthCode);

// True when the translation maps a 1-, 4- or 8-bit source onto an even gray ramp
// (entry i = v * 0x010101, v = i * 255 / (entries - 1)); such a palette is not sent.
bool GrIsGrayRamp(const XLATEOBJ* xlate, ULONG bitmapFormat);
// The palette of an indexed image from its translation into *palette: GrImagePaletteBytes
// (depthCode) bytes from the pool, each entry the low three bytes of a pulXlate value (bits
// 0-7 first), the entries beyond cEntries zero. *palette stays null for a 24-bit image, a
// gray ramp, or a translation without a table. False only when the pool is exhausted.
bool GrBuildImagePalette(PrinterDevice* pdev, const XLATEOBJ* xlate, ULONG bitmapFormat, DWORD depthCode,
                         BYTE** palette);
