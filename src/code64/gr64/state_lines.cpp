// Line attributes: the engine's pen (LINEATTRS) as the printer's line state (width, end cap,
// join, miter limit and a 32-bit dash mask), and the records that give that state to the
// printer when it differs from what the printer holds.
//
// The dash mask holds one period of the style in 32 bits, most significant bit first. The
// style's lengths (in device units) are scaled to add up to at most 32; when they add up to
// more, each mask bit stands for several device units (the style unit).
#include "state_lines.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "device_record.h"
#include "state_brush.h"
#include "stream_chunks.h"
#include "stream_records.h"

namespace {

constexpr DWORD kMaskBits = 32;
constexpr DWORD kMaxStyleUnit = 255;
// Device units of one step of a cosmetic style: the resolution divided by this.
constexpr LONG kCosmeticStyleDivisor = 50;
// Style lengths are held below this, so that their sums stay far inside 64 bits.
constexpr std::uint64_t kMaxStyleLength = 0x7FFFFFFF;

// The integer part of a float, held inside 0..kMaxStyleLength (NaN and negatives give 0).
std::uint64_t TruncLength(float e) {
    if (!(e > 0.0f)) return 0;
    if (e >= static_cast<float>(kMaxStyleLength)) return kMaxStyleLength;
    return static_cast<std::uint64_t>(e);
}

// The integer part of a float as a signed width, held inside the 32-bit range.
LONG TruncWidth(float e) {
    if (std::isnan(e)) return 0;
    if (e >= 2147483647.0f) return 0x7FFFFFFF;
    if (e <= -2147483648.0f) return static_cast<LONG>(-2147483647 - 1);
    return static_cast<LONG>(e);
}

// Work arrays from the PrinterDevice's pool, given back when the holder goes.
class WorkArray {
public:
    WorkArray(PrinterDevice* pdev, std::uint64_t count) : pdev_(pdev) {
        if (count == 0 || count > 0x10000000ull) return;
        data_ = static_cast<DWORD*>(GrPoolAlloc(pdev->pool, static_cast<SIZE_T>(count * sizeof(DWORD))));
    }
    ~WorkArray() {
        if (data_ != nullptr) GrPoolFree(pdev_->pool, data_);
    }
    WorkArray(const WorkArray&) = delete;
    WorkArray& operator=(const WorkArray&) = delete;
    DWORD* get() const { return data_; }

private:
    PrinterDevice* pdev_;
    DWORD* data_ = nullptr;
};

// Writes `bits` copies of `bit` from mask position *pos down; never past the 32 bits.
void PutBits(DWORD* mask, DWORD* pos, std::uint64_t bits, bool bit) {
    while (bits-- > 0 && *pos < kMaskBits) {
        if (bit) *mask |= 0x80000000u >> *pos;
        ++*pos;
    }
}

// The dash mask, unit and phase of a styled line (step 5 to 9 of the conversion). Answers 1
// (a solid line stays when the style gives no dashes) or 0 when the line cannot be drawn.
int ConvertDashes(PrinterDevice* pdev, const LINEATTRS& la, bool geometric, LONG scale, LineAttr* out) {
    const int failure = geometric ? 0 : 1;  // a cosmetic line is drawn solid instead
    if (out->width != 1) return 0;
    ULONG n = la.cstyle;
    if (n <= 1) return 1;

    // Each style element in device units.
    const auto length = [&](const FLOAT_LONG& v) -> std::uint64_t {
        if (!geometric) {
            const LONG unit = static_cast<LONG>(pdev->resolution) / kCosmeticStyleDivisor;
            const std::uint64_t l = v.l > 0 ? static_cast<std::uint64_t>(v.l) : 0;
            const std::uint64_t u = unit > 0 ? static_cast<std::uint64_t>(unit) : 0;
            return std::min(l * u, kMaxStyleLength);
        }
        std::uint64_t l = TruncLength(v.e);
        if (scale > 0) l = std::min((l * static_cast<std::uint64_t>(scale)) >> 8, kMaxStyleLength);
        return l;
    };

    const FLOAT_LONG* style = la.pstyle;
    std::uint64_t phaseSource = 0;
    if ((la.fl & LA_STARTGAP) != 0) {
        phaseSource = geometric ? (TruncLength(style[0].e) & 0xFF) : (static_cast<DWORD>(style[0].l) & 0xFF);
        ++style;
        --n;
        if (n <= 1) return 1;
    }

    WorkArray work(pdev, n);
    DWORD* len = work.get();
    if (len == nullptr) return failure;
    std::uint64_t sum = 0;
    for (ULONG i = 0; i < n; ++i) {
        len[i] = static_cast<DWORD>(length(style[i]));
        sum += len[i];
    }
    if (sum == 0) return 1;
    out->stylePhase = static_cast<WORD>(phaseSource * kMaskBits / sum);

    // A zero length takes its neighbour's: the next one's, the last element the previous one's.
    for (ULONG i = 0; i < n; ++i)
        if (len[i] == 0) len[i] = i + 1 < n ? len[i + 1] : len[i - 1];
    std::uint64_t total = 0;
    for (ULONG i = 0; i < n; ++i) total += len[i];

    if (total > kMaskBits) {
        std::uint64_t unit = total / kMaskBits;
        if (unit > kMaxStyleUnit) {
            if (geometric) return 0;
            unit = kMaxStyleUnit;
        }
        out->styleUnit = static_cast<WORD>(unit);
        std::uint64_t scaled = 0;
        for (ULONG i = 0; i < n; ++i) {
            DWORD v = static_cast<DWORD>((static_cast<std::uint64_t>(len[i]) * kMaskBits / total) & 0xFF);
            if (v == 0) v = 1;
            len[i] = v;
            scaled += v;
        }
        if (scaled > kMaskBits) {
            out->stylePhase = 0;
            out->styleUnit = 1;
            return failure;
        }
        for (ULONG i = 0; scaled < kMaskBits; i = (i + 1) % n, ++scaled) ++len[i];
        DWORD others = 0;
        for (ULONG i = 0; i + 1 < n; ++i) others += len[i];
        len[n - 1] = kMaskBits - others;
        total = kMaskBits;
    } else {
        out->styleUnit = 1;
    }

    // Repeats of the style within the 32 bits, and the bits left over.
    std::uint64_t k = kMaskBits / total;
    std::uint64_t r = kMaskBits % total;
    WorkArray repeated(pdev, k > 1 ? static_cast<std::uint64_t>(n) * k : 0);
    if (k > 1 && repeated.get() != nullptr) {
        const std::uint64_t m = static_cast<std::uint64_t>(n) * k;
        DWORD* rep = repeated.get();
        for (std::uint64_t i = 0; i < m; ++i)
            rep[i] = len[i % n] + static_cast<DWORD>(r / m) + (i < r % m ? 1u : 0u);
        len = rep;
        n = static_cast<ULONG>(m);
        k = 1;
        r = 0;
    }

    DWORD mask = 0;
    DWORD pos = 0;
    bool last = true;
    for (ULONG i = 0; i < n; ++i) {
        const bool draws = (i % 2) == 0;
        std::uint64_t bits = static_cast<std::uint64_t>(len[i]) * k;
        if (r > 0) {
            ++bits;
            --r;
        }
        PutBits(&mask, &pos, bits, draws);
        last = draws;
    }
    // What remains of the period repeats the last bit.
    while (r > 0 && pos < kMaskBits) {
        PutBits(&mask, &pos, 1, last);
        --r;
    }
    out->dashMask = mask;
    return 1;
}

}  // namespace

int GrConvertLineAttrs(PrinterDevice* pdev, const LINEATTRS* lineAttrs, DWORD color, XFORMOBJ* xform, LineAttr* out,
                       int* geometric) {
    if (geometric != nullptr) *geometric = 0;
    if (pdev == nullptr || lineAttrs == nullptr || out == nullptr) return 0;
    const LINEATTRS& la = *lineAttrs;
    std::memset(out, 0, sizeof *out);
    out->dashMask = kSolidDashMask;
    out->styleUnit = 1;

    const bool isGeometric = (la.fl & LA_GEOMETRIC) != 0;
    LONG scale = -1;
    if (!isGeometric) {
        out->width = 1;
    } else {
        if (geometric != nullptr) *geometric = 1;
        LONG w = TruncWidth(la.elWidth.e);
        if (w == 0) w = la.elWidth.l;  // a width held as an integer
        if (w < 1) {
            out->width = 1;
            // No scale was needed for the width; the dashes are scaled by the transform all
            // the same, as those of wider lines are.
            scale = GrGetXformScale(xform);
        } else {
            scale = GrGetXformScale(xform);
            if (scale == 0) return 0;
            WORD width = 0;
            if (scale == -1) {
                width = static_cast<WORD>(w);
            } else {
                width = static_cast<WORD>((static_cast<std::int64_t>(w) * scale) >> 8);
            }
            out->width = width == 0 ? 1 : width;
        }
        out->join = la.iJoin == JOIN_BEVEL ? 1 : la.iJoin == JOIN_MITER ? 2 : 0;
        out->endCap = la.iEndCap == ENDCAP_SQUARE ? 2 : la.iEndCap == ENDCAP_BUTT ? 1 : 0;
    }

    const bool styled = (la.fl & LA_STYLED) != 0;
    if (isGeometric || styled) {
        float limit = la.eMiterLimit;
        if (!(limit >= 1.0f)) limit = 1.0f;
        if (limit > 32767.0f) limit = 32767.0f;
        out->miterLimit = static_cast<DWORD>(limit * 256.0f);
    } else {
        out->miterLimit = kDefaultMiterLimit;
    }
    out->color = color;

    if ((isGeometric || styled) && la.pstyle != nullptr && la.cstyle != 0) {
        if (ConvertDashes(pdev, la, isGeometric, scale, out) == 0) return 0;
    }
    return 1;
}

BOOL GrSelectLineAttrs(PrinterDevice* pdev, const LineAttr* attr) {
    if (!GrIsValidPdev(pdev) || attr == nullptr) return FALSE;
    PdevStateCaches& c = pdev->stateCaches;
    CommandStream* s = &pdev->stream;
    const BYTE unit = static_cast<BYTE>(attr->styleUnit);
    const BYTE phase = static_cast<BYTE>(attr->stylePhase);
    const BYTE cap = static_cast<BYTE>(attr->endCap == 1 || attr->endCap == 2 ? attr->endCap : 0);
    const BYTE join = static_cast<BYTE>(attr->join == 1 || attr->join == 2 ? attr->join : 0);
    const bool all = c.lineValid == 0;

    if (all || c.lineWidth != attr->width || c.lineDashMask != attr->dashMask || c.lineUnit != unit) {
        if (GrEncodeLineStyle(s, attr->width, attr->dashMask, unit) == nullptr) return FALSE;
        c.lineWidth = attr->width;
        c.lineDashMask = attr->dashMask;
        c.lineUnit = unit;
    }
    if (all || c.linePhase != phase) {
        if (GrEncodeLineStylePhase(s, phase) == nullptr) return FALSE;
        c.linePhase = phase;
    }
    if (all || c.lineCap != cap) {
        if (GrEncodeLineCap(s, cap) == nullptr) return FALSE;
        c.lineCap = cap;
    }
    if (all || c.lineJoin != join || c.lineMiterLimit != attr->miterLimit) {
        if (GrEncodeLineJoin(s, join, attr->miterLimit) == nullptr) return FALSE;
        c.lineJoin = join;
        c.lineMiterLimit = attr->miterLimit;
    }
    c.lineValid = 1;
    return TRUE;
}
