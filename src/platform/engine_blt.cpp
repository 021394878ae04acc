// Bit-block transfers of the graphics engine stand-in: the 256 ternary raster operations on
// bitmap surfaces, with a pattern from a brush, a source read through a colour translation
// and a one-bit mask choosing between the two operations of a quaternary code; and the same
// after a nearest-pixel stretch. Operands are checked (known surfaces, bitmap formats,
// rectangles inside what they are read from) before any pixel is read; the source and mask
// values are gathered before the target is written, so a source that is the target itself
// is read as it was.
#include <platform/windows.h>
#include <platform/winddi.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine_pixels.h"

using namespace plateng;

namespace {

// A ternary raster operation applied bitwise: bit (p * 4 + s * 2 + d) of rop3 is the result
// for pattern bit p, source bit s and destination bit d.
ULONG Rop3(BYTE rop3, ULONG p, ULONG s, ULONG d) {
    ULONG result = 0;
    for (int i = 0; i < 8; ++i) {
        if ((rop3 & (1u << i)) == 0) continue;
        result |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
    }
    return result;
}

bool UsesSource(BYTE rop3) { return (((rop3 >> 2) ^ rop3) & 0x33) != 0; }
bool UsesPattern(BYTE rop3) { return (((rop3 >> 4) ^ rop3) & 0x0F) != 0; }

ULONG PixelMask(ULONG format) {
    const ULONG bpp = BitsPerPixel(format);
    return bpp >= 32 ? 0xFFFFFFFFu : ((1u << bpp) - 1u);
}

bool Intersect(RECTL& r, const RECTL& with) {
    r.left = std::max(r.left, with.left);
    r.top = std::max(r.top, with.top);
    r.right = std::min(r.right, with.right);
    r.bottom = std::min(r.bottom, with.bottom);
    return r.left < r.right && r.top < r.bottom;
}

bool IsBitmap(SURFOBJ* so) {
    return so != nullptr && IsLiveSurface(so) && so->iType == STYPE_BITMAP && BitsPerPixel(so->iBitmapFormat) != 0 &&
           so->pvScan0 != nullptr && so->sizlBitmap.cx >= 0 && so->sizlBitmap.cy >= 0;
}

// A colour translation's table, or none (then the formats' default palettes apply).
struct Translation {
    const ULONG* table = nullptr;
    ULONG size = 0;
    explicit Translation(const XLATEOBJ* xlo) {
        if (xlo != nullptr && (xlo->flXlate & XO_TABLE) != 0 && xlo->pulXlate != nullptr && xlo->cEntries > 0) {
            table = xlo->pulXlate;
            size = xlo->cEntries;
        }
    }
    ULONG operator()(ULONG from, ULONG to, ULONG pixel) const {
        if (table != nullptr) return pixel < size ? table[pixel] : 0u;
        if (from == to) return pixel;
        return FromRgb(to, ToRgb(from, pixel));
    }
};

// The pattern operand: a solid colour, or a pattern bitmap repeated from the brush origin.
struct Pattern {
    ULONG solid = 0;
    SURFOBJ* bits = nullptr;
    Translation xlate{nullptr};
    POINTL origin{0, 0};

    ULONG At(ULONG targetFormat, LONG x, LONG y) const {
        if (bits == nullptr) return solid;
        const std::int64_t w = bits->sizlBitmap.cx, h = bits->sizlBitmap.cy;
        const auto px = static_cast<LONG>(((std::int64_t(x) - origin.x) % w + w) % w);
        const auto py = static_cast<LONG>(((std::int64_t(y) - origin.y) % h + h) % h);
        return xlate(bits->iBitmapFormat, targetFormat, GetPixel(bits->iBitmapFormat, Row(*bits, py), px));
    }
};

// The pattern of a brush; false (with the error set) when there is none to use.
bool PatternOf(BRUSHOBJ* pbo, const POINTL* origin, Pattern* out) {
    if (pbo == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    if (origin != nullptr) out->origin = *origin;
    if (pbo->iSolidColor != 0xFFFFFFFFu) {
        out->solid = pbo->iSolidColor;
        return true;
    }
    SURFOBJ* bits = nullptr;
    XLATEOBJ* xlate = nullptr;
    if (!BrushPattern(pbo, &bits, &xlate) || !IsBitmap(bits) || bits->sizlBitmap.cx == 0 || bits->sizlBitmap.cy == 0) {
        SetLastError(ERROR_NOT_SUPPORTED);  // hatch brushes and unknown brushes
        return false;
    }
    out->bits = bits;
    out->xlate = Translation(xlate);
    return true;
}

bool ClipAllowed(const CLIPOBJ* pco) {
    return pco == nullptr || pco->iDComplexity == DC_TRIVIAL || pco->iDComplexity == DC_RECT;
}

// Writes the area of the target: each pixel gets the foreground operation where the mask
// value is 1, else the background one. source and mask hold one value per area pixel (row
// by row); either may be empty when no operation reads it.
void Combine(SURFOBJ& dst, const RECTL& area, BYTE fg, BYTE bg, const Pattern* pattern,
             const std::vector<ULONG>& source, const std::vector<BYTE>& mask) {
    const ULONG df = dst.iBitmapFormat;
    const ULONG keep = PixelMask(df);
    std::size_t i = 0;
    for (LONG y = area.top; y < area.bottom; ++y) {
        BYTE* row = Row(dst, y);
        for (LONG x = area.left; x < area.right; ++x, ++i) {
            const BYTE rop = mask.empty() || mask[i] != 0 ? fg : bg;
            const ULONG s = source.empty() ? 0u : source[i];
            const ULONG p = pattern != nullptr ? pattern->At(df, x, y) : 0u;
            SetPixel(df, row, x, Rop3(rop, p, s, GetPixel(df, row, x)) & keep);
        }
    }
}

std::int64_t Span(LONG a, LONG b) { return std::int64_t(b) - a; }

}  // namespace

extern "C" BOOL APIENTRY EngBitBlt(SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                                   RECTL* prclTrg, POINTL* pptlSrc, POINTL* pptlMask, BRUSHOBJ* pbo,
                                   POINTL* pptlBrush, ROP4 rop4) {
    const auto fg = static_cast<BYTE>(rop4 & 0xFF);
    const auto bg = static_cast<BYTE>((rop4 >> 8) & 0xFF);
    const bool needMask = fg != bg;
    const bool needSource = UsesSource(fg) || UsesSource(bg);
    const bool needPattern = UsesPattern(fg) || UsesPattern(bg);
    if (psoTrg == nullptr || prclTrg == nullptr || !IsLiveSurface(psoTrg)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (psoTrg->iType != STYPE_BITMAP || !ClipAllowed(pco)) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    if (!IsBitmap(psoTrg) || (needSource && (!IsBitmap(psoSrc) || pptlSrc == nullptr)) ||
        (needMask && (!IsBitmap(psoMask) || psoMask->iBitmapFormat != BMF_1BPP || pptlMask == nullptr))) {
        SetLastError(psoSrc != nullptr && psoSrc->iType != STYPE_BITMAP && IsLiveSurface(psoSrc) ? ERROR_NOT_SUPPORTED
                                                                                               : ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const RECTL target = *prclTrg;
    if (target.left > target.right || target.top > target.bottom) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Pattern pattern;
    if (needPattern && !PatternOf(pbo, pptlBrush, &pattern)) return FALSE;

    // The area: the target rectangle cut to the target, the clip, the source and the mask.
    RECTL area = target;
    auto clampL = [](std::int64_t v) { return static_cast<LONG>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX)); };
    auto coverage = [&](const SURFOBJ* so, const POINTL& at) {
        const std::int64_t dx = std::int64_t(at.x) - target.left, dy = std::int64_t(at.y) - target.top;
        return RECTL{clampL(-dx), clampL(-dy), clampL(so->sizlBitmap.cx - dx), clampL(so->sizlBitmap.cy - dy)};
    };
    if (!Intersect(area, RECTL{0, 0, psoTrg->sizlBitmap.cx, psoTrg->sizlBitmap.cy}) ||
        (pco != nullptr && pco->iDComplexity == DC_RECT && !Intersect(area, pco->rclBounds)) ||
        (needSource && !Intersect(area, coverage(psoSrc, *pptlSrc))) ||
        (needMask && !Intersect(area, coverage(psoMask, *pptlMask))))
        return TRUE;

    const LONG width = area.right - area.left;
    const LONG height = area.bottom - area.top;
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    std::vector<ULONG> source;
    std::vector<BYTE> mask;
    if (needSource) {
        const Translation xlate(pxlo);
        source.reserve(count);
        const LONG sx = static_cast<LONG>(area.left + (std::int64_t(pptlSrc->x) - target.left));
        const LONG sy = static_cast<LONG>(area.top + (std::int64_t(pptlSrc->y) - target.top));
        for (LONG y = 0; y < height; ++y) {
            const BYTE* row = Row(*psoSrc, sy + y);
            for (LONG x = 0; x < width; ++x)
                source.push_back(xlate(psoSrc->iBitmapFormat, psoTrg->iBitmapFormat,
                                       GetPixel(psoSrc->iBitmapFormat, row, sx + x)));
        }
    }
    if (needMask) {
        mask.reserve(count);
        const LONG mx = static_cast<LONG>(area.left + (std::int64_t(pptlMask->x) - target.left));
        const LONG my = static_cast<LONG>(area.top + (std::int64_t(pptlMask->y) - target.top));
        for (LONG y = 0; y < height; ++y) {
            const BYTE* row = Row(*psoMask, my + y);
            for (LONG x = 0; x < width; ++x) mask.push_back(static_cast<BYTE>(GetPixel(BMF_1BPP, row, mx + x)));
        }
    }
    Combine(*psoTrg, area, fg, bg, needPattern ? &pattern : nullptr, source, mask);
    MarkChanged(psoTrg);
    return TRUE;
}

extern "C" BOOL APIENTRY EngStretchBltROP(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco,
                                          XLATEOBJ* pxlo, COLORADJUSTMENT*, POINTL* pptlHTOrg, RECTL* prclDest,
                                          RECTL* prclSrc, POINTL* pptlMask, ULONG, BRUSHOBJ* pbo, DWORD rop4) {
    const auto fg = static_cast<BYTE>(rop4 & 0xFF);
    const auto bg = static_cast<BYTE>((rop4 >> 8) & 0xFF);
    const bool needMask = fg != bg;
    const bool needPattern = UsesPattern(fg) || UsesPattern(bg);
    if (psoDest == nullptr || psoSrc == nullptr || prclDest == nullptr || prclSrc == nullptr ||
        !IsLiveSurface(psoDest) || !IsLiveSurface(psoSrc)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (psoDest->iType != STYPE_BITMAP || psoSrc->iType != STYPE_BITMAP || !ClipAllowed(pco)) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    const RECTL d = *prclDest;
    const RECTL s = *prclSrc;
    // The source rectangle must be well ordered and inside the source; the destination may be
    // given in reverse (a mirrored picture) but not empty.
    if (!IsBitmap(psoDest) || !IsBitmap(psoSrc) || d.left == d.right || d.top == d.bottom || s.left >= s.right ||
        s.top >= s.bottom || s.left < 0 || s.top < 0 || s.right > psoSrc->sizlBitmap.cx ||
        s.bottom > psoSrc->sizlBitmap.cy) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const std::int64_t sw = Span(s.left, s.right), sh = Span(s.top, s.bottom);
    if (needMask) {
        if (!IsBitmap(psoMask) || psoMask->iBitmapFormat != BMF_1BPP || pptlMask == nullptr || pptlMask->x < 0 ||
            pptlMask->y < 0 || pptlMask->x + sw > psoMask->sizlBitmap.cx || pptlMask->y + sh > psoMask->sizlBitmap.cy) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
    }
    Pattern pattern;
    if (needPattern && !PatternOf(pbo, pptlHTOrg, &pattern)) return FALSE;

    const bool mirrorX = d.right < d.left;
    const bool mirrorY = d.bottom < d.top;
    const RECTL box{std::min(d.left, d.right), std::min(d.top, d.bottom), std::max(d.left, d.right),
                    std::max(d.top, d.bottom)};
    const std::int64_t dw = Span(box.left, box.right), dh = Span(box.top, box.bottom);
    RECTL area = box;
    if (!Intersect(area, RECTL{0, 0, psoDest->sizlBitmap.cx, psoDest->sizlBitmap.cy}) ||
        (pco != nullptr && pco->iDComplexity == DC_RECT && !Intersect(area, pco->rclBounds)))
        return TRUE;

    // Each destination pixel takes the source (and mask) pixel under its centre.
    auto sourceX = [&](LONG x) {
        auto off = static_cast<LONG>(((std::int64_t(x) - box.left) * 2 + 1) * sw / (2 * dw));
        return mirrorX ? static_cast<LONG>(sw - 1 - off) : off;
    };
    auto sourceY = [&](LONG y) {
        auto off = static_cast<LONG>(((std::int64_t(y) - box.top) * 2 + 1) * sh / (2 * dh));
        return mirrorY ? static_cast<LONG>(sh - 1 - off) : off;
    };
    const std::size_t count =
        static_cast<std::size_t>(area.right - area.left) * static_cast<std::size_t>(area.bottom - area.top);
    const Translation xlate(pxlo);
    std::vector<ULONG> source;
    std::vector<BYTE> mask;
    source.reserve(count);
    if (needMask) mask.reserve(count);
    for (LONG y = area.top; y < area.bottom; ++y) {
        const LONG oy = sourceY(y);
        const BYTE* in = Row(*psoSrc, s.top + oy);
        const BYTE* maskRow = needMask ? Row(*psoMask, pptlMask->y + oy) : nullptr;
        for (LONG x = area.left; x < area.right; ++x) {
            const LONG ox = sourceX(x);
            source.push_back(xlate(psoSrc->iBitmapFormat, psoDest->iBitmapFormat,
                                   GetPixel(psoSrc->iBitmapFormat, in, s.left + ox)));
            if (needMask) mask.push_back(static_cast<BYTE>(GetPixel(BMF_1BPP, maskRow, pptlMask->x + ox)));
        }
    }
    Combine(*psoDest, area, fg, bg, needPattern ? &pattern : nullptr, source, mask);
    MarkChanged(psoDest);
    return TRUE;
}
