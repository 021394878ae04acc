// Bitmaps sent as image records: a bitmap (part) placed in a destination rectangle (also each
// finished band), and the 24-bit part shortcut.
#include "image_copy.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "device_record.h"
#include "image_blt.h"
#include "image_encode.h"
#include "stream_chunks.h"
#include "stream_records.h"

namespace {

constexpr std::int64_t kMaxRecordBytes = 0x7FFFFFFF;

// A destination rectangle as position and extent (the smaller edges, absolute sizes); false
// when an extent does not fit a LONG.
bool Normalise(const RECTL& r, LONG* x, LONG* y, LONG* w, LONG* h) {
    const std::int64_t dw = std::llabs(static_cast<std::int64_t>(r.right) - r.left);
    const std::int64_t dh = std::llabs(static_cast<std::int64_t>(r.bottom) - r.top);
    if (dw > 0x7FFFFFFF || dh > 0x7FFFFFFF) return false;
    *x = r.left < r.right ? r.left : r.right;
    *y = r.top < r.bottom ? r.top : r.bottom;
    *w = static_cast<LONG>(dw);
    *h = static_cast<LONG>(dh);
    return true;
}

LONG Magnitude(LONG v) { return v == static_cast<LONG>(0x80000000) ? 0x7FFFFFFF : (v < 0 ? -v : v); }


}  // namespace

BYTE* GrSendImage24Part(PrinterDevice* pdev, SURFOBJ* source, POINTL* sourcePoint, RECTL* destination) {
    if (!GrIsValidPdev(pdev) || source == nullptr || destination == nullptr || source->pvScan0 == nullptr) {
        return nullptr;
    }
    if (source->iBitmapFormat != BMF_24BPP) return nullptr;
    LONG x = 0, y = 0, w = 0, h = 0;
    if (!Normalise(*destination, &x, &y, &w, &h)) return nullptr;
    const LONG sx = sourcePoint != nullptr ? sourcePoint->x : 0;
    const LONG sy = sourcePoint != nullptr ? sourcePoint->y : 0;
    const std::int64_t cx = Magnitude(source->sizlBitmap.cx);
    const std::int64_t cy = Magnitude(source->sizlBitmap.cy);
    // The part must lie inside the bitmap, and the bitmap's rows must hold its width.
    if (sx < 0 || sy < 0 || sx + static_cast<std::int64_t>(w) > cx || sy + static_cast<std::int64_t>(h) > cy) {
        return nullptr;
    }
    if (std::llabs(static_cast<std::int64_t>(source->lDelta)) < cx * 3) return nullptr;
    const std::int64_t rowBytes = (static_cast<std::int64_t>(w) * 3 + 3) & ~std::int64_t{3};
    const std::int64_t total = static_cast<std::int64_t>(kImageHeaderBytes) + rowBytes * h;
    if (total > kMaxRecordBytes) return nullptr;
    BYTE* record = GrReserveCommand(&pdev->stream, static_cast<std::size_t>(total));
    if (record == nullptr) return nullptr;
    std::memset(record, 0, static_cast<std::size_t>(total));
    record[0] = kOpImage;
    record[2] = kImageNoPalette | static_cast<BYTE>(kImageDepth24);
    GrPut32(record + 4, static_cast<std::uint32_t>(total));
    GrPutRect(record + 8, RECTL{x, y, x + w, y + h});
    GrPut32(record + 32, static_cast<std::uint32_t>(w));
    GrPut32(record + 36, static_cast<std::uint32_t>(h));
    GrPut32(record + 40, static_cast<std::uint32_t>(x));
    GrPut32(record + 44, static_cast<std::uint32_t>(y));
    GrPut32(record + 48, static_cast<std::uint32_t>(w));
    GrPut32(record + 52, static_cast<std::uint32_t>(h));
    BYTE* out = record + kImageHeaderBytes;
    const auto* scan0 = static_cast<const BYTE*>(source->pvScan0);
    for (LONG row = 0; row < h; ++row, out += rowBytes) {
        const BYTE* src =
            scan0 + (static_cast<std::int64_t>(sy) + row) * source->lDelta + static_cast<std::int64_t>(sx) * 3;
        std::memcpy(out, src, static_cast<std::size_t>(w) * 3);
    }
    return record;
}

BOOL GrCopyImage(PrinterDevice* pdev, XLATEOBJ* xlate, SURFOBJ* source, POINTL* sourcePoint, RECTL* destination) {
    if (!GrIsValidPdev(pdev) || source == nullptr || destination == nullptr) return FALSE;
    // 1. Destination, source point and source size.
    LONG x = 0, y = 0, w = 0, h = 0;
    if (!Normalise(*destination, &x, &y, &w, &h)) return FALSE;
    const LONG sx = sourcePoint != nullptr ? sourcePoint->x : 0;
    const LONG sy = sourcePoint != nullptr ? sourcePoint->y : 0;
    const LONG cx = Magnitude(source->sizlBitmap.cx);
    const LONG cy = Magnitude(source->sizlBitmap.cy);

    // 2. Sent from the source's own bits when the printer reads its format and the extent
    // matches from the bitmap's origin; otherwise through a temporary bitmap.
    DWORD depth = kImageDepth24;
    const bool native = GrDepthCodeOf(source->iBitmapFormat, &depth);
    const bool sameExtent = w == cx && h == cy;
    if (!sameExtent && source->iBitmapFormat == BMF_24BPP && cx > 0 && cy > 0 &&
        GrSendImage24Part(pdev, source, sourcePoint, destination) != nullptr) {
        return TRUE;
    }
    const bool needTemp = !native || source->sizlBitmap.cx < 0 || !sameExtent || sx != 0 || sy != 0 ||
                          source->pvScan0 == nullptr;

    GrImageResources held(pdev);
    SURFOBJ* used = source;
    if (needTemp) {
        // 4. The part of the source that exists, copied (and converted) to (0, 0).
        if (sx < 0 || sy < 0) return FALSE;
        if (static_cast<std::int64_t>(cx) - sx < w) w = cx - sx;
        if (static_cast<std::int64_t>(cy) - sy < h) h = cy - sy;
        if (w <= 0 || h <= 0) return FALSE;  // nothing of the source lies there: no bitmap
        const ULONG tempFormat = native ? source->iBitmapFormat : static_cast<ULONG>(BMF_24BPP);
        held.temp = GrCreateTempSurface(pdev, &held.tempHandle, w, h, tempFormat);
        if (held.temp == nullptr) return FALSE;
        RECTL target{0, 0, w, h};
        POINTL from{sx, sy};
        if (!EngCopyBits(held.temp, source, nullptr, tempFormat == source->iBitmapFormat ? nullptr : xlate, &target,
                         &from)) {
            return FALSE;
        }
        used = held.temp;
    }
    if (w == 0 || h == 0) return TRUE;

    // 3 and 5. Palette (none for a gray ramp), pixels, row order and host matching. An image
    // that could not be appended whole is reported, never taken as sent.
    return GrSendBitmap(pdev, held, xlate, used, depth, x, y, w, h, 0, 0, w, h);
}
