// Brush realisation: the engine's hatch styles and pattern bitmaps become the printer's 32 x 32
// patterns (record 0x40). A pattern of two colours becomes a one-bit pattern with a foreground
// and a background colour, any other a 24-bit pattern. 8 x 8 patterns are magnified or
// repeated to fill 32 x 32; other sizes are stretched by the engine or repeated at one dot a
// pixel. The pattern bitmap is outside input: every read is checked against its cjBits first,
// and a pattern whose bits do not hold what is read is refused.
#include "state_brush_realize.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>

#include "device_record.h"
#include "driver_hooks.h"
#include "image_blt.h"
#include "stream_inputs.h"

namespace {

using Pattern1 = std::array<BYTE, kPattern1BitBytes>;
using Pattern24 = std::array<BYTE, kPattern24BitBytes>;

constexpr DWORD kRow1Bytes = kPatternSide / 8;  // 4
constexpr DWORD kRow24Bytes = kPatternSide * 3;  // 96
constexpr LONG kSmallSide = 8;                   // the 8 x 8 patterns read at fixed steps
constexpr DWORD kBlack = 0;
constexpr DWORD kWhite = 0xFFFFFF;

// The six hatch styles, 8 x 8, one byte a row, most significant bit leftmost, 1 on the lines.
constexpr BYTE kHatches[HS_DDI_MAX][8] = {
    {0x00, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00},  // HS_HORIZONTAL
    {0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08},  // HS_VERTICAL
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},  // HS_FDIAGONAL
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // HS_BDIAGONAL
    {0x08, 0x08, 0x08, 0x08, 0xFF, 0x08, 0x08, 0x08},  // HS_CROSS
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // HS_DIAGCROSS
};

void SetDot(Pattern1& p, DWORD x, DWORD y) { p[y * kRow1Bytes + x / 8] |= static_cast<BYTE>(0x80u >> (x % 8)); }

template <std::size_t N>
void ReverseRows(std::array<BYTE, N>& p) {
    constexpr std::size_t row = N / kPatternSide;
    for (std::size_t i = 0; i < kPatternSide / 2; ++i)
        std::swap_ranges(p.begin() + i * row, p.begin() + (i + 1) * row, p.begin() + (kPatternSide - 1 - i) * row);
}

ULONG BitsPerPixel(ULONG format) {
    switch (format) {
    case BMF_1BPP: return 1;
    case BMF_4BPP: return 4;
    case BMF_8BPP: return 8;
    case BMF_16BPP: return 16;
    case BMF_24BPP: return 24;
    case BMF_32BPP: return 32;
    default: return 0;
    }
}

// The rows of a pattern bitmap as the realisation reads them: `rows` rows `step` bytes apart
// from pvBits, each at least `rowBytes` long. Null when the bits do not hold them.
const BYTE* CheckedBits(const SURFOBJ* pattern, std::size_t rows, std::size_t step, std::size_t rowBytes) {
    if (pattern->pvBits == nullptr || rows == 0) return nullptr;
    if ((rows - 1) * step + rowBytes > pattern->cjBits) return nullptr;
    return static_cast<const BYTE*>(pattern->pvBits);
}

bool IsSmall(const SURFOBJ* pattern) {
    return pattern->sizlBitmap.cx == kSmallSide && pattern->sizlBitmap.cy == kSmallSide;
}

// Index-to-colour translation of a pattern: the XLATEOBJ's table when it has one, else the
// format's gray ramp (as the engine reads an indexed bitmap without a translation).
struct Translation {
    const ULONG* table = nullptr;
    ULONG entries = 0;
    ULONG format = 0;

    Translation(const XLATEOBJ* xlate, ULONG bitmapFormat) : format(bitmapFormat) {
        if (xlate != nullptr && xlate->pulXlate != nullptr && xlate->cEntries > 0) {
            table = xlate->pulXlate;
            entries = xlate->cEntries;
        }
    }
    DWORD operator()(ULONG index) const {
        if (table != nullptr) return index < entries ? table[index] : kBlack;
        const ULONG v = format == BMF_4BPP ? (index & 0x0F) * 17 : index & 0xFF;
        return (v << 16) | (v << 8) | v;
    }
};

// The three pattern bytes (engine order: bits 0-7 first) of pixel x of a row.
void PixelBytes(ULONG format, const BYTE* row, LONG x, const Translation& xlate, BYTE* out) {
    DWORD color = 0;
    switch (format) {
    case BMF_4BPP: color = xlate((x & 1) ? (row[x / 2] & 0x0F) : (row[x / 2] >> 4)); break;
    case BMF_8BPP: color = xlate(row[x]); break;
    case BMF_16BPP: {
        // 5-5-5, low byte first; each channel scaled as c * 255 / 32.
        const DWORD v = row[2 * x] | (DWORD(row[2 * x + 1]) << 8);
        auto channel = [v](int shift) { return ((v >> shift) & 0x1F) * 255 / 32; };
        color = channel(0) | (channel(5) << 8) | (channel(10) << 16);
        break;
    }
    case BMF_24BPP: std::memcpy(out, row + 3 * x, 3); return;
    case BMF_32BPP: std::memcpy(out, row + 4 * x, 3); return;
    default: break;
    }
    out[0] = static_cast<BYTE>(color);
    out[1] = static_cast<BYTE>(color >> 8);
    out[2] = static_cast<BYTE>(color >> 16);
}

struct Realization {
    WORD kind = kBrushKindHatch;
    WORD bitsPerPixel = 1;
    DWORD foreground = kBlack;
    DWORD background = kWhite;
    const BYTE* data = nullptr;
    DWORD dataBytes = 0;
};

// Copies the realisation into brush memory of the engine and hands it to the BRUSHOBJ.
BOOL StoreRealization(BRUSHOBJ* brush, const Realization& r) {
    auto* memory = static_cast<BYTE*>(BRUSHOBJ_pvAllocRbrush(brush, sizeof(RealizedBrush) + r.dataBytes));
    if (memory == nullptr) return FALSE;
    auto* header = new (memory) RealizedBrush{};
    header->kind = r.kind;
    header->foreground = r.foreground;
    header->background = r.background;
    header->bitsPerPixel = r.bitsPerPixel;
    header->side = static_cast<WORD>(kPatternSide);
    std::memcpy(memory + sizeof(RealizedBrush), r.data, r.dataBytes);
    brush->pvRbrush = memory;
    return TRUE;
}

// One-bit pattern of a BMF_1BPP bitmap; the 1 bits mark the pixels of index 0.
bool OneBitFromMono(const SURFOBJ* pattern, Pattern1& out) {
    out.fill(0);
    if (IsSmall(pattern)) {
        // Eight rows 4 bytes apart; each pixel 2 x 2 dots, the 16 x 16 result tiled twice.
        const BYTE* bits = CheckedBits(pattern, kSmallSide, 4, 1);
        if (bits == nullptr) return false;
        for (DWORD y = 0; y < kPatternSide; ++y) {
            const BYTE row = static_cast<BYTE>(~bits[((y / 2) % kSmallSide) * 4]);
            for (DWORD x = 0; x < kPatternSide; ++x)
                if (row & (0x80u >> ((x / 2) % kSmallSide))) SetDot(out, x, y);
        }
        return true;
    }
    // Any other size: repeated at one dot a pixel, then inverted.
    const LONG width = pattern->sizlBitmap.cx, height = pattern->sizlBitmap.cy;
    const std::size_t step = static_cast<std::size_t>(std::abs(static_cast<long long>(pattern->lDelta)));
    const std::size_t usedWidth = static_cast<std::size_t>(std::min<LONG>(width, kPatternSide));
    const std::size_t rowBytes = (usedWidth + 7) / 8;
    const std::size_t rows = static_cast<std::size_t>(std::min<LONG>(height, kPatternSide));
    if (step < rowBytes) return false;
    const BYTE* bits = CheckedBits(pattern, rows, step, rowBytes);
    if (bits == nullptr) return false;
    for (DWORD y = 0; y < kPatternSide; ++y) {
        const BYTE* row = bits + (y % static_cast<DWORD>(height)) * step;
        for (DWORD x = 0; x < kPatternSide; ++x) {
            const DWORD px = x % static_cast<DWORD>(width);
            if (row[px / 8] & (0x80u >> (px % 8))) SetDot(out, x, y);
        }
    }
    for (BYTE& b : out) b = static_cast<BYTE>(~b);
    return true;
}

// One-bit pattern of an 8 x 8 24-bit bitmap of two colours: the 1 bits mark the first
// pixel's colour; the colours in engine order.
bool OneBitFromTwoColors(const SURFOBJ* pattern, Pattern1& out, DWORD* foreground, DWORD* background) {
    out.fill(0);
    const BYTE* bits = CheckedBits(pattern, kSmallSide, 24, 24);
    if (bits == nullptr) return false;
    auto colorAt = [](const BYTE* p) { return DWORD(p[0]) | (DWORD(p[1]) << 8) | (DWORD(p[2]) << 16); };
    *foreground = colorAt(bits);
    *background = kBlack;
    for (DWORD i = 1; i < 64; ++i) {
        if (colorAt(bits + 3 * i) != *foreground) {
            *background = colorAt(bits + 3 * i);
            break;
        }
    }
    for (DWORD y = 0; y < kPatternSide; ++y) {
        const BYTE* row = bits + ((y / 2) % kSmallSide) * 24;
        for (DWORD x = 0; x < kPatternSide; ++x)
            if (colorAt(row + 3 * ((x / 2) % kSmallSide)) == *foreground) SetDot(out, x, y);
    }
    return true;
}

// 24-bit pattern of any bitmap format; false when the bits do not hold what is read.
bool TwentyFourBit(PrinterDevice* pdev, SURFOBJ* pattern, XLATEOBJ* xlate, Pattern24& out) {
    out.fill(0);
    const ULONG format = pattern->iBitmapFormat;
    const ULONG bpp = BitsPerPixel(format);
    if (bpp == 0 || format == BMF_1BPP) return true;  // a format without a reading: all zero
    const Translation translate(xlate, format);
    if (IsSmall(pattern)) {
        // Eight rows at the 8-pixel row size, repeated four times across and down.
        const std::size_t step = kSmallSide * bpp / 8;
        const BYTE* bits = CheckedBits(pattern, kSmallSide, step, step);
        if (bits == nullptr) return false;
        for (DWORD y = 0; y < kPatternSide; ++y) {
            const BYTE* row = bits + (y % kSmallSide) * step;
            for (DWORD x = 0; x < kPatternSide; ++x)
                PixelBytes(format, row, static_cast<LONG>(x % kSmallSide), translate, &out[y * kRow24Bytes + 3 * x]);
        }
        return true;
    }
    // Other sizes are stretched by the engine (indexed formats through their translation);
    // when that fails, repeated at one dot a pixel in storage order.
    const bool indexed = format == BMF_4BPP || format == BMF_8BPP;
    if (GrStretchPattern(pdev, pattern, indexed ? xlate : nullptr, out.data()) == 1) return true;
    const LONG width = pattern->sizlBitmap.cx, height = pattern->sizlBitmap.cy;
    const std::size_t step = static_cast<std::size_t>(std::abs(static_cast<long long>(pattern->lDelta)));
    const std::size_t usedWidth = static_cast<std::size_t>(std::min<LONG>(width, kPatternSide));
    const std::size_t rowBytes = (usedWidth * bpp + 7) / 8;
    const std::size_t rows = static_cast<std::size_t>(std::min<LONG>(height, kPatternSide));
    if (step < rowBytes) return false;
    const BYTE* bits = CheckedBits(pattern, rows, step, rowBytes);
    if (bits == nullptr) return false;
    for (DWORD y = 0; y < kPatternSide; ++y) {
        const BYTE* row = bits + (y % static_cast<DWORD>(height)) * step;
        for (DWORD x = 0; x < kPatternSide; ++x)
            PixelBytes(format, row, static_cast<LONG>(x % static_cast<DWORD>(width)), translate,
                       &out[y * kRow24Bytes + 3 * x]);
    }
    return true;
}

// A pattern stored bottom-up was read from its bottom row: the rows are put back in order.
// A stretched pattern was reversed once for its negative lDelta and comes back here upright.
bool IsBottomUp(const SURFOBJ* pattern) { return (pattern->fjBitmap & BMF_TOPDOWN) == 0; }

BOOL Refuse() {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
}

}  // namespace

int GrTwoColorPattern(const BYTE* bits, ULONG format, DWORD colors[2]) {
    if (bits == nullptr || colors == nullptr || format != BMF_24BPP) return 0;
    auto colorAt = [bits](DWORD i) {
        return (DWORD(bits[3 * i]) << 16) | (DWORD(bits[3 * i + 1]) << 8) | DWORD(bits[3 * i + 2]);
    };
    colors[0] = colorAt(0);
    colors[1] = 0;
    bool haveSecond = false;
    for (DWORD i = 1; i < 64; ++i) {
        const DWORD c = colorAt(i);
        if (c == colors[0] || (haveSecond && c == colors[1])) continue;
        if (haveSecond) return 0;
        colors[1] = c;
        haveSecond = true;
    }
    return 1;
}

int GrStretchPattern(PrinterDevice* pdev, SURFOBJ* pattern, XLATEOBJ* xlate, BYTE* out) {
    if (pdev == nullptr || pattern == nullptr || out == nullptr || IsSmall(pattern)) return 0;
    const LONG w = pattern->sizlBitmap.cx, h = pattern->sizlBitmap.cy;
    if (w <= 0 || h <= 0) return 0;
    const LONG side = w <= 2 ? 4 : w <= 4 ? 8 : w <= 10 ? 16 : 32;
    HSURF handle = nullptr;
    SURFOBJ* temp = GrCreateTempSurface(pdev, &handle, side, side, BMF_24BPP);
    if (temp == nullptr) return 0;
    RECTL source{0, 0, w, h};
    RECTL target{0, 0, side, side};
    if (!EngStretchBlt(temp, pattern, nullptr, nullptr, xlate, nullptr, nullptr, &target, &source, nullptr,
                       COLORONCOLOR)) {
        GrFreeTempSurface(temp, handle);
        return 0;
    }
    const auto* scan0 = static_cast<const BYTE*>(temp->pvScan0);
    for (DWORD y = 0; y < kPatternSide; ++y) {
        const BYTE* row = scan0 + static_cast<std::ptrdiff_t>(y % side) * temp->lDelta;
        for (DWORD x = 0; x < kPatternSide; ++x)
            std::memcpy(out + y * kRow24Bytes + 3 * x, row + 3 * (x % side), 3);
    }
    GrFreeTempSurface(temp, handle);
    if (pattern->lDelta < 0) {
        for (DWORD i = 0; i < kPatternSide / 2; ++i) {
            BYTE* row = out + i * kRow24Bytes;
            std::swap_ranges(row, row + kRow24Bytes, out + (kPatternSide - 1 - i) * kRow24Bytes);
        }
    }
    return 1;
}

extern "C" BOOL APIENTRY DrvRealizeBrush(BRUSHOBJ* pbo, SURFOBJ* psoTarget, SURFOBJ* psoPattern, SURFOBJ*,
                                         XLATEOBJ* pxlo, ULONG iHatch) {
    PrinterDevice* pdev = GrPdevFromSurface(psoTarget);
    if (pdev == nullptr || pbo == nullptr) return Refuse();
    const ULONG* table = pxlo != nullptr && pxlo->pulXlate != nullptr && pxlo->cEntries >= 2 ? pxlo->pulXlate : nullptr;

    if (iHatch < HS_DDI_MAX) {
        // Each hatch pixel becomes 4 x 4 dots: the 8 x 8 hatch fills 32 x 32 once.
        Pattern1 bits{};
        for (DWORD y = 0; y < kPatternSide; ++y)
            for (DWORD x = 0; x < kPatternSide; ++x)
                if (kHatches[iHatch][y / 4] & (0x80u >> (x / 4))) SetDot(bits, x, y);
        Realization r;
        r.foreground = table != nullptr ? table[1] : kBlack;
        r.background = table != nullptr ? table[0] : kWhite;
        r.data = bits.data();
        r.dataBytes = kPattern1BitBytes;
        return StoreRealization(pbo, r);
    }
    if (psoPattern == nullptr) return FALSE;
    if (psoPattern->sizlBitmap.cx <= 0 || psoPattern->sizlBitmap.cy <= 0) return Refuse();

    DWORD two[2] = {};
    const bool twoColors = psoPattern->iBitmapFormat == BMF_24BPP && IsSmall(psoPattern) &&
                           CheckedBits(psoPattern, kSmallSide, 24, 24) != nullptr &&
                           GrTwoColorPattern(static_cast<const BYTE*>(psoPattern->pvBits), BMF_24BPP, two) == 1;
    if (psoPattern->iBitmapFormat == BMF_1BPP || twoColors) {
        Pattern1 bits{};
        Realization r;
        if (twoColors) {
            if (!OneBitFromTwoColors(psoPattern, bits, &r.foreground, &r.background)) return Refuse();
        } else {
            if (!OneBitFromMono(psoPattern, bits)) return Refuse();
            r.foreground = table != nullptr ? table[0] : kBlack;
            r.background = table != nullptr ? table[1] : kWhite;
        }
        if (IsBottomUp(psoPattern)) ReverseRows(bits);
        r.data = bits.data();
        r.dataBytes = kPattern1BitBytes;
        return StoreRealization(pbo, r);
    }

    Pattern24 bits{};
    if (!TwentyFourBit(pdev, psoPattern, pxlo, bits)) return Refuse();
    if (IsBottomUp(psoPattern)) ReverseRows(bits);
    Realization r;
    r.kind = kBrushKindPattern;
    r.bitsPerPixel = 24;
    r.data = bits.data();
    r.dataBytes = kPattern24BitBytes;
    return StoreRealization(pbo, r);
}
