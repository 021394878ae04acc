// Image stamps and overlays on the job's pages: the bitmap file of an image stamp read and
// drawn as image records; what cannot be printed reported in the job's debug output.
#pragma once

#include <platform/windows.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "job_stamp.h"

struct PrinterDevice;

// Bounds of the bitmap files an image stamp prints.
constexpr LONG kGrStampBitmapMaxSide = 20000;
constexpr DWORD kGrStampBitmapMaxBytes = 64u * 1024u * 1024u;
// A tiled picture repeats its pixels in every copy: a page's copies stop at this many bytes
// of pixels.
constexpr std::uint64_t kGrTiledImageBytes = 64ull * 1024 * 1024;

// A bitmap file's picture as 24-bit rows (blue, green, red), top row first.
struct GrStampBitmap {
    LONG width = 0;
    LONG height = 0;
    LONG stride = 0;  // bytes of one row, a multiple of 4
    double pixelsPerInchX = 96.0;
    double pixelsPerInchY = 96.0;
    std::vector<BYTE> rows;
};

// Reads a bitmap file's bytes: a 40-byte information header, 1, 4, 8, 24 or 32 bits per
// pixel, uncompressed, at most kGrStampBitmapMaxSide pixels on a side, every row within the
// file. False with *why (what is wrong with the file, as a sentence's predicate) otherwise.
bool GrParseStampBitmap(const BYTE* data, std::size_t size, GrStampBitmap* out, std::string* why);
// The picture with at most width x height pixels: a side with more pixels than that is
// reduced, each new pixel the average of the pixels it stands for; a side with fewer stays.
// The stamp's copies then send no more pixels than the dots they cover.
GrStampBitmap GrReduceStampBitmap(const GrStampBitmap& in, LONG width, LONG height);
// Reads the bitmap file at a Windows path (at most kGrStampBitmapMaxBytes).
bool GrLoadStampBitmap(const std::u16string& path, GrStampBitmap* out, std::string* why);
// Writes one line about a stamp file that is not printed to the job's debug output.
void GrReportStampProblem(const GrStamp& stamp, LONG page, const std::string& what);
// How many of a page's copies of a picture are drawn, given the bytes of pixels each copy
// sends: the first ones while their sum stays within kGrTiledImageBytes, and always the first.
std::size_t GrStampImageCopies(const std::vector<std::uint64_t>& bytes);
// The part of one copy of a picture that lies on the printable area: the bitmap's pixels that
// show and the box of dots they are drawn into, at the scale of the whole copy. The box runs
// past the area by less than one pixel where a pixel is cut (the clip of a tiled stamp cuts
// it there); a copy wholly on the area is the whole bitmap in the copy's own box.
struct GrStampCopyPart {
    RECTL pixels;  // columns and rows of the bitmap, right and bottom excluded
    RECTL dots;    // the box on the page
};
// The part of a copy of a bitmap of pixelsWide x pixelsHigh drawn at (x, y) as width x height
// dots on an area of areaWidth x areaLength dots; false when nothing of it is on the area.
bool GrStampCopyOnArea(LONG x, LONG y, LONG width, LONG height, LONG pixelsWide, LONG pixelsHigh, LONG areaWidth,
                       LONG areaLength, GrStampCopyPart* out);
// The first page a stamp is printed on.
LONG GrFirstStampPage(const GrStamp& stamp);
// Draws an image stamp on the device's current page at each of its places, its size its own
// pixels at their resolution times the stamp's size (at most the printable area). A tiled
// image covers the area as a tiled text does, under the same clip, each copy at its edges
// sending only its pixels that show. A file that cannot be read is reported on the stamp's
// first page and draws nothing. FALSE only when a record cannot be added.
BOOL GrSendImageStamp(PrinterDevice* pdev, GrStamp& stamp);
