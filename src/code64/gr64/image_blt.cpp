// Images of the bit-block transfers: sources placed with a raster operation or stretched, sent
// from their own bits when the printer reads their format and extent, otherwise through a
// temporary engine bitmap; masked transfers as a one-bit mask image followed by the picture;
// the direct path for stretches whose temporary bitmap cannot be made; and those temporary
// bitmaps.
#include "image_blt.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "device_record.h"
#include "image_encode.h"
#include "state_caches.h"
#include "stream_chunks.h"
#include "stream_records.h"

namespace {

constexpr std::int64_t kMaxRecordBytes = 0x7FFFFFFF;
constexpr DWORD kMaskRopSourceOver = 0xAACC;  // source where the mask is 1
constexpr DWORD kMaskRopDestOver = 0xCCAA;    // source where the mask is 0
constexpr BYTE kMaskImageRop = 0xEE;
constexpr BYTE kMaskedPictureRop = 0x88;
constexpr ULONG kWhite = 0xFFFFFF;
constexpr std::uint64_t kHalveAboveBytes = 0xA00000;

bool IsMaskTransfer(DWORD rop4, const SURFOBJ* mask) {
    return mask != nullptr && (rop4 == kMaskRopSourceOver || rop4 == kMaskRopDestOver);
}

LONG Magnitude(LONG v) { return v == static_cast<LONG>(0x80000000) ? 0x7FFFFFFF : (v < 0 ? -v : v); }

// A bitmap the hooks may read: an engine bitmap with bits, a size and a format whose rows
// its row step holds.
bool IsReadableBitmap(const SURFOBJ* so) {
    if (so == nullptr || so->iType != STYPE_BITMAP || so->pvScan0 == nullptr) return false;
    if (so->sizlBitmap.cx < 0 || so->sizlBitmap.cy < 0) return false;
    const LONG rowBytes = GrRowBytes(so->iBitmapFormat, so->sizlBitmap.cx);
    if (rowBytes == 0 && so->sizlBitmap.cx != 0) return false;
    // Pixels of a row may not reach past the row step (rows of a caller's bitmap can be tight).
    const std::int64_t bits = static_cast<std::int64_t>(so->sizlBitmap.cx) *
                              (so->iBitmapFormat == BMF_1BPP   ? 1
                               : so->iBitmapFormat == BMF_4BPP ? 4
                               : so->iBitmapFormat == BMF_8BPP ? 8
                               : so->iBitmapFormat == BMF_16BPP ? 16
                               : so->iBitmapFormat == BMF_24BPP ? 24
                                                                : 32);
    return std::llabs(static_cast<std::int64_t>(so->lDelta)) >= (bits + 7) / 8;
}

// The mask's rectangle of w x h pixels from its origin; false when it leaves the LONG range.
bool MaskRect(const POINTL& origin, LONG w, LONG h, RECTL* out) {
    const std::int64_t right = static_cast<std::int64_t>(origin.x) + w;
    const std::int64_t bottom = static_cast<std::int64_t>(origin.y) + h;
    if (right > 0x7FFFFFFF || bottom > 0x7FFFFFFF) return false;
    *out = RECTL{origin.x, origin.y, static_cast<LONG>(right), static_cast<LONG>(bottom)};
    return true;
}

// What an image call took, released on every path.

// A white one-bit bitmap of w x h.
SURFOBJ* WhiteMask(PrinterDevice* pdev, HSURF* handle, LONG w, LONG h) {
    SURFOBJ* so = GrCreateTempSurface(pdev, handle, w, h, BMF_1BPP);
    if (so != nullptr && !EngEraseSurface(so, nullptr, kWhite)) {
        GrFreeTempSurface(so, *handle);
        *handle = nullptr;
        return nullptr;
    }
    return so;
}

// The mask of a masked transfer as a one-bit image at (x, y, w, h) drawn with 0xEE, after
// which the picture follows with 0x88. The mask bitmap holds the mask's part for the
// picture's data size (bitsW x bitsH), copied from the mask rectangle, or stretched to that
// size when a shrunk picture is smaller than the rectangle; 0xCCAA sends it inverted.
BOOL SendMaskImage(PrinterDevice* pdev, SURFOBJ* mask, const RECTL& maskRect, DWORD rop4, LONG x, LONG y, LONG w,
                   LONG h, LONG bitsW, LONG bitsH) {
    HSURF handle = nullptr;
    SURFOBJ* bits = WhiteMask(pdev, &handle, bitsW, bitsH);
    if (bits == nullptr) return FALSE;
    RECTL target{0, 0, bitsW, bitsH};
    RECTL from = maskRect;
    POINTL origin{maskRect.left, maskRect.top};
    const DWORD copyRop = rop4 == kMaskRopSourceOver ? 0xCCCC : 0x6666;
    const bool sameSize = maskRect.right - maskRect.left == bitsW && maskRect.bottom - maskRect.top == bitsH;
    BOOL ok = sameSize ? EngBitBlt(bits, mask, nullptr, nullptr, nullptr, &target, &origin, nullptr, nullptr, nullptr,
                                   copyRop)
                       : EngStretchBltROP(bits, mask, nullptr, nullptr, nullptr, nullptr, nullptr, &target, &from,
                                          nullptr, COLORONCOLOR, nullptr, copyRop);
    if (ok) ok = GrSetRop(pdev, kMaskImageRop);
    if (ok) {
        GrImageData image;
        image.x = x;
        image.y = y;
        image.width = w;
        image.height = h;
        image.pixelsPerRow = static_cast<DWORD>(bitsW);
        image.rows = static_cast<DWORD>(bitsH);
        image.format = kImageDepth1;
        image.pixels = static_cast<const BYTE*>(bits->pvScan0);
        image.bottomUp = (bits->fjBitmap & BMF_TOPDOWN) == 0;
        image.stride = bits->lDelta;
        ok = GrSendImageRecord(pdev, image);
    }
    GrFreeTempSurface(bits, handle);
    return ok && GrSetRop(pdev, kMaskedPictureRop);
}


// Where the stream's end is, to tell whether a failed encoder appended anything.
struct StreamMark {
    StreamChunk* chunk;
    BYTE* pos;
    LONG records;
    explicit StreamMark(const CommandStream& s)
        : chunk(s.current), pos(s.current != nullptr ? s.current->pos : nullptr), records(s.records) {}
    bool operator==(const StreamMark&) const = default;
};

}  // namespace

SURFOBJ* GrCreateTempSurface(PrinterDevice* pdev, HSURF* out, LONG width, LONG height, ULONG bitmapFormat) {
    if (out != nullptr) *out = nullptr;
    if (pdev == nullptr || width <= 0 || height <= 0) return nullptr;
    const LONG rowBytes = GrRowBytes(bitmapFormat, width);
    if (rowBytes == 0) return nullptr;
    const SIZEL size{width, height};
    auto handle = reinterpret_cast<HSURF>(EngCreateBitmap(size, rowBytes, bitmapFormat, BMF_TOPDOWN | BMF_NOZEROINIT,
                                                           nullptr));
    if (handle == nullptr) return nullptr;
    if (!EngAssociateSurface(handle, pdev->hdev, 0)) {
        EngDeleteSurface(handle);
        return nullptr;
    }
    SURFOBJ* surface = EngLockSurface(handle);
    if (surface == nullptr) {
        EngDeleteSurface(handle);
        return nullptr;
    }
    if (out != nullptr) *out = handle;
    return surface;
}

void GrFreeTempSurface(SURFOBJ* surface, HSURF handle) {
    if (surface != nullptr) EngUnlockSurface(surface);
    if (handle != nullptr) EngDeleteSurface(handle);
}

GrImageResources::~GrImageResources() {
    GrFreeTempSurface(temp, tempHandle);
    if (palette != nullptr) GrPoolFree(pdev->pool, palette);
}

BOOL GrSendBitmap(PrinterDevice* pdev, GrImageResources& held, XLATEOBJ* xlate, SURFOBJ* used, DWORD format, LONG x,
                  LONG y, LONG w, LONG h, LONG srcX, LONG srcY, LONG pixelsPerRow, LONG rows) {
    if (!GrBuildImagePalette(pdev, xlate, used->iBitmapFormat, format & kImageDepthMask, &held.palette)) return FALSE;
    GrImageData image;
    image.x = x;
    image.y = y;
    image.width = w;
    image.height = h;
    image.srcX = srcX;
    image.srcY = srcY;
    image.pixelsPerRow = static_cast<DWORD>(pixelsPerRow);
    image.rows = static_cast<DWORD>(rows);
    image.format = format;
    if (xlate != nullptr && (xlate->flXlate & XO_HOST_ICM) != 0) image.format |= kImageHostMatched;
    image.pixels = static_cast<const BYTE*>(used->pvScan0);
    image.palette = held.palette;
    image.bottomUp = (used->fjBitmap & BMF_TOPDOWN) == 0;
    image.stride = used->lDelta;
    return GrSendImageRecord(pdev, image);
}

BOOL GrSendImageRecord(PrinterDevice* pdev, const GrImageData& image) {
    const GrImageOutput output = GrImageOutputOf(pdev);
    const StreamMark before(pdev->stream);
    if (GrEncodeImage(&pdev->stream, output, image) != nullptr) return TRUE;
    if ((pdev->flags & kPdevWriteFailed) != 0) return FALSE;
    if (StreamMark(pdev->stream) == before) {
        if (GrEncodeImageRows(&pdev->stream, output, image) != nullptr) return TRUE;
        if ((pdev->flags & kPdevWriteFailed) != 0 || StreamMark(pdev->stream) == before) return FALSE;
    }
    // Part of a record went in: a second one after it would be read as its rows.
    pdev->flags |= kPdevWriteFailed;
    return FALSE;
}

BOOL GrStretchImage(PrinterDevice* pdev, XLATEOBJ* xlate, SURFOBJ* source, COLORADJUSTMENT* adjustment,
                    POINTL* halftoneOrigin, RECTL* destination, RECTL* sourceRect, SURFOBJ* mask,
                    POINTL* maskOrigin, DWORD rop4) {
    if (!GrIsValidPdev(pdev) || destination == nullptr || sourceRect == nullptr || !IsReadableBitmap(source)) {
        return FALSE;
    }
    // 1. The source rectangle cut to the bitmap; the destination's position and signed extent.
    const LONG cx = source->sizlBitmap.cx, cy = source->sizlBitmap.cy;
    auto clamp = [](LONG v, LONG hi) { return v < 0 ? 0 : (v > hi ? hi : v); };
    RECTL src{clamp(sourceRect->left, cx), clamp(sourceRect->top, cy), clamp(sourceRect->right, cx),
              clamp(sourceRect->bottom, cy)};
    LONG sw = src.right - src.left, sh = src.bottom - src.top;
    const std::int64_t dw64 = static_cast<std::int64_t>(destination->right) - destination->left;
    const std::int64_t dh64 = static_cast<std::int64_t>(destination->bottom) - destination->top;
    if (std::llabs(dw64) > 0x7FFFFFFF || std::llabs(dh64) > 0x7FFFFFFF) return FALSE;
    const LONG dw = static_cast<LONG>(dw64), dh = static_cast<LONG>(dh64);
    const LONG x = destination->left < destination->right ? destination->left : destination->right;
    const LONG y = destination->top < destination->bottom ? destination->top : destination->bottom;
    const LONG adw = Magnitude(dw), adh = Magnitude(dh);
    // A reversed or empty source rectangle: no bitmap of its size can be made, and the stretch
    // fails. An empty destination still has its source's pixels: they are sent to a rectangle
    // of no width or height.
    if (sw <= 0 || sh <= 0) return FALSE;

    // 2. A temporary bitmap for formats the printer cannot read, parts and mirrored pictures.
    DWORD depth = kImageDepth24;
    const bool native = GrDepthCodeOf(source->iBitmapFormat, &depth);
    const ULONG tempFormat = native ? source->iBitmapFormat : static_cast<ULONG>(BMF_24BPP);
    bool needTemp = !native || sw != cx || sh != cy || dw < 0 || dh < 0;

    // 4. Under a plain copy a large 24- or 32-bit source is shrunk to the destination first.
    const PdevStateCaches& caches = pdev->stateCaches;
    if (caches.ropValid != 0 && caches.ropValue == 0xCC &&
        (source->iBitmapFormat == BMF_24BPP || source->iBitmapFormat == BMF_32BPP) && dw != 0 && dh != 0 &&
        (adw < sw || adh < sh)) {
        needTemp = true;
        sw = adw;
        sh = adh;
    }

    // 5. A masked transfer sends its mask first, then the picture drawn over white.
    const bool masked = IsMaskTransfer(rop4, mask);
    if (masked) {
        needTemp = true;
        if (maskOrigin == nullptr || !IsReadableBitmap(mask) || mask->iBitmapFormat != BMF_1BPP) return FALSE;
        RECTL maskRect{};
        if (!MaskRect(*maskOrigin, src.right - src.left, src.bottom - src.top, &maskRect)) return FALSE;
        if (!SendMaskImage(pdev, mask, maskRect, rop4, x, y, adw, adh, sw, sh)) return FALSE;
    }

    GrImageResources held(pdev);
    SURFOBJ* used = source;
    DWORD format = depth;
    LONG srcX = src.left, srcY = src.top;
    if (needTemp) {
        // 6. sw x sh in the temporary format; when it cannot be made, the direct path for 8-,
        // 24- and 32-bit sources, else smaller sizes down to a fifth.
        LONG tw = sw, th = sh;
        held.temp = GrCreateTempSurface(pdev, &held.tempHandle, tw, th, tempFormat);
        if (held.temp == nullptr) {
            const ULONG f = source->iBitmapFormat;
            if ((f == BMF_8BPP || f == BMF_24BPP || f == BMF_32BPP) && !masked) {
                return GrSendImageDirect(pdev, source, &src, destination, xlate, adjustment, halftoneOrigin,
                                         GrIsGrayRamp(xlate, f)) != nullptr;
            }
            for (LONG divisor = 2; divisor <= 5 && held.temp == nullptr; ++divisor) {
                tw = sw / divisor;
                th = sh / divisor;
                if (tw == 0 || th == 0) return FALSE;
                held.temp = GrCreateTempSurface(pdev, &held.tempHandle, tw, th, tempFormat);
            }
            if (held.temp == nullptr) return FALSE;
            format |= kImageReduced;
        }
        // The picture lands mirrored in the temporary bitmap when the destination is.
        RECTL target{dw < 0 ? tw : 0, dh < 0 ? th : 0, dw < 0 ? 0 : tw, dh < 0 ? 0 : th};
        XLATEOBJ* convert = tempFormat == source->iBitmapFormat ? nullptr : xlate;
        BOOL ok = FALSE;
        if (masked) {
            RECTL all{0, 0, tw, th};
            ok = EngEraseSurface(held.temp, &all, kWhite) &&
                 EngStretchBltROP(held.temp, source, mask, nullptr, convert, adjustment, halftoneOrigin, &target, &src,
                                  maskOrigin, COLORONCOLOR, nullptr, rop4);
        } else {
            ok = EngStretchBlt(held.temp, source, nullptr, nullptr, convert, adjustment, halftoneOrigin, &target, &src,
                               nullptr, COLORONCOLOR);
        }
        if (!ok) return FALSE;
        used = held.temp;
        sw = tw;
        sh = th;
        srcX = 0;
        srcY = 0;
    }
    // 7 and 8.
    return GrSendBitmap(pdev, held, xlate, used, format, x, y, adw, adh, srcX, srcY, sw, sh);
}

BOOL GrBltImage(PrinterDevice* pdev, XLATEOBJ* xlate, SURFOBJ* source, RECTL* target, POINTL* sourcePoint,
                SURFOBJ* mask, POINTL* maskOrigin, DWORD rop4) {
    // 1. Operands checked before any pixel is read.
    if (!GrIsValidPdev(pdev) || target == nullptr || sourcePoint == nullptr || !IsReadableBitmap(source)) return FALSE;
    const std::int64_t w64 = static_cast<std::int64_t>(target->right) - target->left;
    const std::int64_t h64 = static_cast<std::int64_t>(target->bottom) - target->top;
    if (std::llabs(w64) > 0x7FFFFFFF || std::llabs(h64) > 0x7FFFFFFF) return FALSE;
    const LONG x = w64 < 0 ? target->right : target->left;
    const LONG y = h64 < 0 ? target->bottom : target->top;
    const LONG w = static_cast<LONG>(w64), h = static_cast<LONG>(h64);
    const LONG aw = Magnitude(w), ah = Magnitude(h);
    // An empty target: no bitmap of its size can be made, and the transfer fails.
    if (aw == 0 || ah == 0) return FALSE;
    const LONG cx = source->sizlBitmap.cx, cy = source->sizlBitmap.cy;
    DWORD depth = kImageDepth24;
    const bool native = GrDepthCodeOf(source->iBitmapFormat, &depth);
    const ULONG tempFormat = native ? source->iBitmapFormat : static_cast<ULONG>(BMF_24BPP);
    const bool masked = IsMaskTransfer(rop4, mask);
    // Sent from its own bits, the whole bitmap goes with the source point; the point must lie
    // inside it with the target's extent.
    bool needTemp = !native || w != cx || h != cy || masked;
    if (!needTemp && (sourcePoint->x != 0 || sourcePoint->y != 0)) needTemp = true;

    // 2. The mask image first.
    if (masked) {
        if (maskOrigin == nullptr || !IsReadableBitmap(mask) || mask->iBitmapFormat != BMF_1BPP) return FALSE;
        RECTL maskRect{};
        if (!MaskRect(*maskOrigin, aw, ah, &maskRect)) return FALSE;
        if (!SendMaskImage(pdev, mask, maskRect, rop4, x, y, aw, ah, aw, ah)) return FALSE;
    }

    GrImageResources held(pdev);
    SURFOBJ* used = source;
    LONG srcX = sourcePoint->x, srcY = sourcePoint->y, dataW = cx, dataH = cy;
    if (needTemp) {
        // 3. |w| x |h| from the source point; what the source does not cover stays white.
        held.temp = GrCreateTempSurface(pdev, &held.tempHandle, aw, ah, tempFormat);
        if (held.temp == nullptr) return FALSE;
        RECTL all{0, 0, aw, ah};
        POINTL from = *sourcePoint;
        XLATEOBJ* convert = tempFormat == source->iBitmapFormat ? nullptr : xlate;
        if (!EngEraseSurface(held.temp, &all, kWhite)) return FALSE;
        const BOOL ok = masked ? EngBitBlt(held.temp, source, mask, nullptr, convert, &all, &from, maskOrigin, nullptr,
                                           nullptr, rop4)
                               : EngBitBlt(held.temp, source, nullptr, nullptr, convert, &all, &from, nullptr, nullptr,
                                           nullptr, 0xCCCC);
        if (!ok) return FALSE;
        used = held.temp;
        srcX = 0;
        srcY = 0;
        dataW = aw;
        dataH = ah;
    }
    // 4.
    return GrSendBitmap(pdev, held, xlate, used, depth | kImageFromBitBlt, x, y, aw, ah, srcX, srcY, dataW, dataH);
}

BYTE* GrSendImageDirect(PrinterDevice* pdev, SURFOBJ* source, RECTL* sourceRect, RECTL* destination,
                        XLATEOBJ* xlate, COLORADJUSTMENT* adjustment, POINTL* halftoneOrigin, bool grayRamp) {
    if (!GrIsValidPdev(pdev) || sourceRect == nullptr || destination == nullptr || !IsReadableBitmap(source)) {
        return nullptr;
    }
    // 1. Bytes a pixel in and out, and the palette of an 8-bit source.
    std::int64_t bytesIn = 0, bytesOut = 3, paletteBytes = 0;
    BYTE formatByte = kImageNoPalette | static_cast<BYTE>(kImageDepth24);
    switch (source->iBitmapFormat) {
    case BMF_24BPP: bytesIn = 3; break;
    case BMF_32BPP: bytesIn = 4; break;
    case BMF_8BPP:
        bytesIn = bytesOut = 1;
        if (xlate != nullptr && xlate->pulXlate != nullptr && !grayRamp) paletteBytes = 768;
        formatByte = static_cast<BYTE>(kImageDepth8) | (paletteBytes == 0 ? kImageNoPalette : 0);
        break;
    default: return nullptr;
    }
    // 2. Destination and source as position and extent; the source must lie in the bitmap.
    const std::int64_t w = std::llabs(static_cast<std::int64_t>(destination->right) - destination->left);
    const std::int64_t h = std::llabs(static_cast<std::int64_t>(destination->bottom) - destination->top);
    const LONG x = destination->left < destination->right ? destination->left : destination->right;
    const LONG y = destination->top < destination->bottom ? destination->top : destination->bottom;
    const LONG sx = sourceRect->left < sourceRect->right ? sourceRect->left : sourceRect->right;
    const LONG sy = sourceRect->top < sourceRect->bottom ? sourceRect->top : sourceRect->bottom;
    std::int64_t sw = std::llabs(static_cast<std::int64_t>(sourceRect->right) - sourceRect->left);
    std::int64_t sh = std::llabs(static_cast<std::int64_t>(sourceRect->bottom) - sourceRect->top);
    if (w > 0x7FFFFFFF || h > 0x7FFFFFFF || sw == 0 || sh == 0 || sx < 0 || sy < 0 ||
        sx + sw > source->sizlBitmap.cx || sy + sh > source->sizlBitmap.cy) {
        return nullptr;
    }
    // 4. A large 32-bit source, or one drawn smaller, goes at half size.
    const bool converted = source->iBitmapFormat == BMF_32BPP;
    const std::uint64_t fullBytes = static_cast<std::uint64_t>(sw) * static_cast<std::uint64_t>(sh) * 3;
    const bool halved = converted && ((w < sw && h < sh) || fullBytes > kHalveAboveBytes);
    const LONG fullW = static_cast<LONG>(sw);
    const LONG step = halved ? 2 : 1;
    if (halved) {
        sw /= 2;
        sh /= 2;
        if (sw == 0 || sh == 0) return nullptr;
    }
    const std::int64_t rowBytes = (sw * bytesOut + 3) & ~std::int64_t{3};
    const std::int64_t header = (paletteBytes + 59) & ~std::int64_t{3};
    if (rowBytes > kMaxRecordBytes || sh > (kMaxRecordBytes - header) / rowBytes) return nullptr;
    const std::int64_t total = header + rowBytes * sh;

    // One-row 24-bit bitmap the 32-bit rows are converted in (made before anything is appended).
    SURFOBJ* rowBitmap = nullptr;
    HSURF rowHandle = nullptr;
    if (converted) {
        rowBitmap = GrCreateTempSurface(pdev, &rowHandle, fullW, 1, BMF_24BPP);
        if (rowBitmap == nullptr) return nullptr;
    }
    struct Release {
        SURFOBJ* so;
        HSURF handle;
        ~Release() { GrFreeTempSurface(so, handle); }
    } release{rowBitmap, rowHandle};

    // 3. The header and palette.
    BYTE* record = GrReserveCommand(&pdev->stream, static_cast<std::size_t>(header));
    if (record == nullptr) return nullptr;
    std::memset(record, 0, static_cast<std::size_t>(header));
    record[0] = kOpImage;
    record[1] = halved ? 0x02 : 0x00;
    record[2] = formatByte;
    GrPut32(record + 4, static_cast<std::uint32_t>(total));
    GrPutRect(record + 8, RECTL{x, y, static_cast<LONG>(x + w), static_cast<LONG>(y + h)});
    GrPut32(record + 32, static_cast<std::uint32_t>(sw));
    GrPut32(record + 36, static_cast<std::uint32_t>(sh));
    GrPut32(record + 40, static_cast<std::uint32_t>(x));
    GrPut32(record + 44, static_cast<std::uint32_t>(y));
    GrPut32(record + 48, static_cast<std::uint32_t>(w));
    GrPut32(record + 52, static_cast<std::uint32_t>(h));
    if (paletteBytes != 0) {
        const ULONG entries = xlate->cEntries < 256 ? xlate->cEntries : 256;
        for (ULONG i = 0; i < entries; ++i) {
            const ULONG v = xlate->pulXlate[i];
            record[56 + 3 * i] = static_cast<BYTE>(v);
            record[56 + 3 * i + 1] = static_cast<BYTE>(v >> 8);
            record[56 + 3 * i + 2] = static_cast<BYTE>(v >> 16);
        }
    }
    // 4 and 5. Each row in its own reservation.
    const auto* scan0 = static_cast<const BYTE*>(source->pvScan0);
    for (std::int64_t r = 0; r < sh; ++r) {
        const LONG row = static_cast<LONG>(sy + r * step);
        BYTE* out = GrReserveCommand(&pdev->stream, static_cast<std::size_t>(rowBytes));
        if (out == nullptr) {
            pdev->flags |= kPdevWriteFailed;  // the record is incomplete
            return nullptr;
        }
        std::memset(out, 0, static_cast<std::size_t>(rowBytes));
        if (converted) {
            RECTL to{0, 0, fullW, 1};
            RECTL from{sx, row, sx + fullW, row + 1};
            if (!EngStretchBlt(rowBitmap, source, nullptr, nullptr, xlate, adjustment, halftoneOrigin, &to, &from,
                               nullptr, COLORONCOLOR)) {
                pdev->flags |= kPdevWriteFailed;
                return nullptr;
            }
            const auto* in = static_cast<const BYTE*>(rowBitmap->pvScan0);
            for (std::int64_t i = 0; i < sw; ++i) std::memcpy(out + 3 * i, in + 3 * i * step, 3);
        } else {
            const BYTE* in = scan0 + static_cast<std::int64_t>(row) * source->lDelta + sx * bytesIn;
            std::memcpy(out, in, static_cast<std::size_t>(sw * bytesIn));
        }
    }
    return record;
}
