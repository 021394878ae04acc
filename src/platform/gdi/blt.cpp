// Bit-block transfers between DCs: BitBlt and StretchBlt with any of the 256 raster
// operations, TransparentBlt with a key colour. Source pixels are read before any is
// written, so a transfer within one bitmap sees the bitmap as it was.
#include <algorithm>
#include <cstdlib>

#include "gdi_internal.h"

using namespace plat::gdi;

namespace {

bool UsesSource(BYTE rop3) { return ((rop3 >> 2) & 0x33) != (rop3 & 0x33); }

// A source pixel as the destination sees it: monochrome sources take the destination's
// text colour for 0 and background colour for 1; a monochrome destination takes 1 where
// the colour equals the source DC's background colour.
DWORD Convert(DWORD rgb, const Bitmap& from, Dc& srcDc, const Bitmap& to, Dc& dstDc) {
    if (from.bitsPixel == 1 && to.bitsPixel != 1) return ToRgb(rgb != 0 ? dstDc.state.bkColor : dstDc.state.textColor);
    if (from.bitsPixel != 1 && to.bitsPixel == 1) return rgb == ToRgb(srcDc.state.bkColor) ? 0xFFFFFF : 0;
    return rgb;
}

struct Transfer {
    Dc* dst = nullptr;
    Dc* src = nullptr;
    Bitmap* dstBits = nullptr;
    Bitmap* srcBits = nullptr;
};

bool Open(HDC hdcDest, HDC hdcSrc, bool needSource, Transfer& t) {
    t.dst = FindDc(hdcDest);
    if (t.dst == nullptr) return false;
    t.dstBits = Target(*t.dst);
    if (t.dstBits == nullptr) return false;
    if (!needSource) return true;
    t.src = FindDc(hdcSrc);
    if (t.src == nullptr) return false;
    t.srcBits = Target(*t.src);
    return t.srcBits != nullptr;
}

// Maps destination pixel i of n onto source pixel of m (mirrored when the signs differ).
LONG MapAxis(LONG i, LONG n, LONG m, bool mirror) {
    LONG k = static_cast<LONG>((static_cast<long long>(i) * 2 + 1) * m / (2LL * n));
    if (mirror) k = m - 1 - k;
    return k;
}

BOOL Stretch(HDC hdcDest, int xDest, int yDest, int wDest, int hDest, HDC hdcSrc, int xSrc, int ySrc, int wSrc,
             int hSrc, DWORD rop, std::optional<COLORREF> key) {
    GdiLock lock(Mutex());
    const BYTE rop3 = BYTE(rop >> 16);
    const bool needSource = key.has_value() || UsesSource(rop3);
    Transfer t;
    if (!Open(hdcDest, hdcSrc, needSource, t)) return FALSE;
    if (wDest == 0 || hDest == 0 || (needSource && (wSrc == 0 || hSrc == 0))) return TRUE;
    const LONG dw = std::abs(wDest), dh = std::abs(hDest);
    const LONG sw = std::abs(wSrc), sh = std::abs(hSrc);
    const POINT d0 = ToSurface(*t.dst, wDest < 0 ? xDest + wDest + 1 : xDest, hDest < 0 ? yDest + hDest + 1 : yDest);
    POINT s0{};
    if (needSource) s0 = ToSurface(*t.src, wSrc < 0 ? xSrc + wSrc + 1 : xSrc, hSrc < 0 ? ySrc + hSrc + 1 : ySrc);
    const bool mirrorX = (wDest < 0) != (wSrc < 0);
    const bool mirrorY = (hDest < 0) != (hSrc < 0);
    // A plain copy between two 32-bit bitmaps at the same size (pictures and the painted
    // windows): each span of the allowed region takes the source's colour bytes as they are,
    // which is what the general path below gives, without reading each pixel into a copy.
    if (rop3 == 0xCC && !key && t.srcBits != t.dstBits && t.srcBits->bitsPixel == 32 && t.dstBits->bitsPixel == 32 &&
        dw == sw && dh == sh && !mirrorX && !mirrorY) {
        const Bitmap& from = *t.srcBits;
        Bitmap& to = *t.dstBits;
        for (const RECT& r : Drawable(*t.dst).rects) {
            // Destination x and y whose source pixel lies inside the source bitmap.
            const LONG left = std::max({r.left, d0.x, d0.x - s0.x});
            const LONG right = std::min({r.right, d0.x + dw, d0.x - s0.x + from.width});
            const LONG top = std::max({r.top, d0.y, d0.y - s0.y});
            const LONG bottom = std::min({r.bottom, d0.y + dh, d0.y - s0.y + from.height});
            if (left >= right) continue;
            for (LONG y = top; y < bottom; ++y) {
                const BYTE* in = from.top + static_cast<ptrdiff_t>(s0.y + (y - d0.y)) * from.step +
                                 static_cast<ptrdiff_t>(s0.x + (left - d0.x)) * 4;
                BYTE* out = to.top + static_cast<ptrdiff_t>(y) * to.step + static_cast<ptrdiff_t>(left) * 4;
                for (LONG x = left; x < right; ++x, in += 4, out += 4) {
                    out[0] = in[0];
                    out[1] = in[1];
                    out[2] = in[2];
                }
            }
        }
        return TRUE;
    }
    // Read every source pixel the transfer needs first.
    std::vector<std::optional<DWORD>> source;
    if (needSource) {
        source.resize(size_t(dw) * size_t(dh));
        for (LONG j = 0; j < dh; ++j)
            for (LONG i = 0; i < dw; ++i) {
                const LONG sx = s0.x + MapAxis(i, dw, sw, mirrorX);
                const LONG sy = s0.y + MapAxis(j, dh, sh, mirrorY);
                if (!t.srcBits->Inside(sx, sy)) continue;
                const DWORD raw = t.srcBits->Get(sx, sy);
                if (key && raw == ToRgb(*key)) continue;
                source[size_t(j) * size_t(dw) + size_t(i)] = Convert(raw, *t.srcBits, *t.src, *t.dstBits, *t.dst);
            }
    }
    const Region allowed = Drawable(*t.dst);
    const bool usesPattern = ((rop3 >> 4) & 0x0F) != (rop3 & 0x0F);
    const BrushPaint brush = usesPattern ? ResolveBrush(*t.dst, t.dst->state.brush) : BrushPaint{};
    for (LONG j = 0; j < dh; ++j)
        for (LONG i = 0; i < dw; ++i) {
            const LONG x = d0.x + i, y = d0.y + j;
            if (!allowed.Contains(x, y)) continue;
            DWORD s = 0;
            if (needSource) {
                const auto& sample = source[size_t(j) * size_t(dw) + size_t(i)];
                if (!sample) continue;
                s = *sample;
            }
            DWORD p = 0;
            if (usesPattern) {
                const auto colour = brush.At(x, y);
                if (!colour) continue;
                p = *colour;
            }
            t.dstBits->Set(x, y, Rop3(rop3, p, s, t.dstBits->Get(x, y)));
        }
    return TRUE;
}

}  // namespace

extern "C" {

BOOL WINAPI BitBlt(HDC hdc, int x, int y, int cx, int cy, HDC hdcSrc, int x1, int y1, DWORD rop) {
    if (cx < 0 || cy < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return Stretch(hdc, x, y, cx, cy, hdcSrc, x1, y1, cx, cy, rop, std::nullopt);
}

BOOL WINAPI StretchBlt(HDC hdcDest, int xDest, int yDest, int wDest, int hDest, HDC hdcSrc, int xSrc, int ySrc,
                       int wSrc, int hSrc, DWORD rop) {
    return Stretch(hdcDest, xDest, yDest, wDest, hDest, hdcSrc, xSrc, ySrc, wSrc, hSrc, rop, std::nullopt);
}

BOOL WINAPI TransparentBlt(HDC hdcDest, int xoriginDest, int yoriginDest, int wDest, int hDest, HDC hdcSrc,
                           int xoriginSrc, int yoriginSrc, int wSrc, int hSrc, UINT crTransparent) {
    if (wDest < 0 || hDest < 0 || wSrc < 0 || hSrc < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return Stretch(hdcDest, xoriginDest, yoriginDest, wDest, hDest, hdcSrc, xoriginSrc, yoriginSrc, wSrc, hSrc, SRCCOPY,
                   COLORREF(crTransparent & 0xFFFFFF));
}

}  // extern "C"
