// Text runs, glyph cells and glyph outlines: the TrueType path of a string.
#include "text_glyph_send.h"

#include <algorithm>

#include "device_record.h"
#include "path_records.h"
#include "stream_records.h"
#include "text_geometry.h"

namespace {

// Puts a string on the device's stream as one run of codes, as a cell per glyph, or as an outline
// per glyph. The run sender falls back to cells when the string's length, angle or spacing does
// not suit a run. GrGatherGlyphs turns the engine's placement into a list of handles, positions
// and codes, which the cell and outline senders walk and the run sender turns into advances.
// Coordinates are worked out in 64 bits and checked or clamped before they are narrowed.
bool FitsShort(long long v) { return v >= -32767 && v <= 32767; }
bool FitsLong(long long v) { return v >= -2147483647ll - 1 && v <= 2147483647ll; }

// The index counts glyphs, so this takes one character per glyph; without characters the handle's
// low 16 bits serve as the code.
WORD CodeAt(const STROBJ* str, ULONG i, HGLYPH hg) {
    return str->pwszOrg != nullptr ? static_cast<WORD>(str->pwszOrg[i]) : static_cast<WORD>(hg);
}

}  // namespace

// The list can be shorter than cGlyphs when the enumeration ends early, so callers must use its
// size. The flag stays true for a null or empty string and becomes false when the positions come
// straight from pgp.
std::vector<TextGlyph> GrGatherGlyphs(STROBJ* str, bool* firstBatchEmpty) {
    std::vector<TextGlyph> out;
    if (firstBatchEmpty != nullptr) *firstBatchEmpty = true;
    if (str == nullptr || str->cGlyphs == 0) return out;
    const bool fixed = (str->flAccel & SO_FLAG_DEFAULT_PLACEMENT) != 0 && str->ulCharInc != 0;
    const bool alongX = (str->flAccel & SO_HORIZONTAL) != 0;
    auto take = [&](const GLYPHPOS* gp, ULONG count) {
        for (ULONG k = 0; k < count && out.size() < str->cGlyphs; ++k) {
            POINTL p = gp[k].ptl;
            if (fixed) {
                const long long step = static_cast<long long>(k) * str->ulCharInc;
                // With a fixed increment, positions are counted from the batch's first glyph and
                // the others' own coordinate on that axis is ignored: a first x of 100 and an
                // increment of 12 put k = 3 at 136.
                const long long v = (alongX ? gp[0].ptl.x : gp[0].ptl.y) + step;
                const LONG held = static_cast<LONG>(std::clamp<long long>(v, -2147483647ll - 1, 2147483647ll));
                (alongX ? p.x : p.y) = held;
            }
            // The size so far is the index in the whole string, which keeps codes in step across
            // batches, while k restarts in each.
            const ULONG i = static_cast<ULONG>(out.size());
            out.push_back(TextGlyph{gp[k].hg, p, CodeAt(str, i, gp[k].hg)});
        }
    };
    if (str->pgp != nullptr) {
        take(str->pgp, str->cGlyphs);
        if (firstBatchEmpty != nullptr) *firstBatchEmpty = false;
        return out;
    }
    // The engine keeps the enumeration's position in the string object, so it is rewound before
    // the first batch is asked for.
    STROBJ_vEnumStart(str);
    BOOL more = TRUE;
    bool first = true;
    while (more && out.size() < str->cGlyphs) {
        ULONG count = 0;
        GLYPHPOS* gp = nullptr;
        more = STROBJ_bEnum(str, &count, &gp);
        if (gp == nullptr) break;
        if (first && firstBatchEmpty != nullptr) *firstBatchEmpty = count == 0;
        first = false;
        take(gp, count);
    }
    return out;
}

// Two kinds of run are possible: one advance shared by the whole string, which needs no glyph
// positions, or one advance per code, measured between neighbouring glyphs.
BOOL GrSendTextRun(PrinterDevice* pdev, FONTOBJ*, STROBJ* str, const TextMetrics& metrics, LONG ascent,
                   const FontSpec* spec) {
    const RECTL& bg = str->rclBkGround;
    // A run counts its codes in 16 bits: longer strings go glyph by glyph.
    if (str->cGlyphs > kMaxRunGlyphs) return GrSendGlyphCells(pdev, str, metrics, ascent, spec, nullptr);
    std::vector<WORD> codes(str->cGlyphs);
    // This route gathers no glyphs, so it needs the string's own characters. The limit of 32767
    // lets the increment, and its negation for a reversed string, fit a SHORT.
    if ((str->flAccel & SO_FLAG_DEFAULT_PLACEMENT) != 0 && str->ulCharInc != 0 &&
        (str->pwszOrg != nullptr || str->cGlyphs == 0) && str->ulCharInc <= 32767) {
        SHORT advance = static_cast<SHORT>(str->ulCharInc);
        if ((str->flAccel & SO_REVERSED) != 0) advance = static_cast<SHORT>(-advance);
        for (ULONG i = 0; i < str->cGlyphs; ++i) codes[i] = str->pwszOrg[i];
        return GrEncodeTextRun(&pdev->stream, bg, bg.left, bg.top, codes.data(), &advance, str->cGlyphs, 1) != nullptr
                   ? TRUE
                   : FALSE;
    }
    const bool horizontal = (str->flAccel & SO_HORIZONTAL) != 0;
    const bool vertical = (str->flAccel & SO_VERTICAL) != 0;
    // An advance runs along one axis only, so a rotated string, or one marked neither horizontal
    // nor vertical, is placed cell by cell.
    if (spec->angle != 0 || !(horizontal || vertical)) return GrSendGlyphCells(pdev, str, metrics, ascent, spec, nullptr);

    bool firstBatchEmpty = true;
    const std::vector<TextGlyph> glyphs = GrGatherGlyphs(str, &firstBatchEmpty);
    // Glyphs the engine did not hand out have no code of their own without the string's
    // characters: such a string goes as the cells of the glyphs there are.
    bool runs = str->pwszOrg != nullptr || glyphs.size() == str->cGlyphs;
    // One advance per code; the glyphs after the last gathered one advance by 0.
    std::vector<SHORT> advances(str->cGlyphs, 0);
    // Glyphs at x 10, 22 and 31 on one baseline give advances 12, 9 and 0. A step off the
    // baseline, or one too large for a SHORT, ends the loop and rules the run out.
    for (std::size_t k = 0; runs && k + 1 < glyphs.size(); ++k) {
        const POINTL& a = glyphs[k].pos;
        const POINTL& b = glyphs[k + 1].pos;
        long long d = 0;
        if (horizontal) {
            runs = a.y == b.y;
            d = static_cast<long long>(b.x) - a.x;
        } else {
            runs = a.x == b.x;
            d = static_cast<long long>(b.y) - a.y;
        }
        runs = runs && FitsShort(d);
        // A value cut short by this cast is never sent, because runs is already false by then.
        advances[k] = static_cast<SHORT>(d);
    }
    // The gathered list is handed on so that the cells need no second enumeration.
    if (!runs) return GrSendGlyphCells(pdev, str, metrics, ascent, spec, &glyphs);
    // Indexing glyphs is in range here: without characters, runs holds only if the list has
    // cGlyphs entries.
    for (std::size_t k = 0; k < str->cGlyphs; ++k)
        codes[k] = str->pwszOrg != nullptr ? static_cast<WORD>(str->pwszOrg[k]) : glyphs[k].code;
    // The run starts at the first glyph, lifted by the ascent; at the background's corner when
    // the engine's first batch held no glyph.
    LONG startX = bg.left;
    LONG startY = bg.top;
    if (!firstBatchEmpty && !glyphs.empty()) {
        const long long y = static_cast<long long>(glyphs[0].pos.y) - ascent;
        if (!FitsLong(y)) return GrSendGlyphCells(pdev, str, metrics, ascent, spec, &glyphs);
        startX = glyphs[0].pos.x;
        startY = static_cast<LONG>(y);
    }
    return GrEncodeTextRun(&pdev->stream, bg, startX, startY, codes.data(), advances.data(), str->cGlyphs,
                           str->cGlyphs) != nullptr
               ? TRUE
               : FALSE;
}

// A null list makes the function gather the glyphs itself; a given list is only read and stays the
// caller's.
BOOL GrSendGlyphCells(PrinterDevice* pdev, STROBJ* str, const TextMetrics& metrics, LONG ascent, const FontSpec* spec,
                      const std::vector<TextGlyph>* given) {
    std::vector<TextGlyph> gathered;
    if (given == nullptr) {
        gathered = GrGatherGlyphs(str);
        given = &gathered;
    }
    // Moves from the baseline to the cell's origin along the rotated ascent. The table values are
    // scaled by 16384, hence the shift by 14: an ascent of 80 gives (0, 80) at 0 degrees and (80,
    // 0) at 90.
    const long long dx = (static_cast<long long>(ascent) * GrSinDegrees(spec->angle)) >> 14;
    const long long dy = (static_cast<long long>(ascent) * GrCosDegrees(spec->angle)) >> 14;
    for (const TextGlyph& g : *given) {
        const long long x = g.pos.x - dx;
        const long long y = g.pos.y - dy;
        // The far corner is checked as well as the origin, since both are narrowed to LONG for the
        // cell.
        if (!FitsLong(x) || !FitsLong(y) || !FitsLong(x + metrics.emX) || !FitsLong(y + metrics.emY)) return FALSE;
        const RECTL cell{static_cast<LONG>(x), static_cast<LONG>(y), static_cast<LONG>(x + metrics.emX),
                         static_cast<LONG>(y + metrics.emY)};
        if (GrEncodeGlyphCell(&pdev->stream, cell, cell.left, cell.top, g.code) == nullptr) return FALSE;
    }
    return TRUE;
}

BOOL GrSendGlyphOutlines(PrinterDevice* pdev, FONTOBJ* font, STROBJ* str) {
    for (const TextGlyph& g : GrGatherGlyphs(str)) {
        HGLYPH hg = g.hg;
        GLYPHDATA* data = nullptr;
        if (FONTOBJ_cGetGlyphs(font, FO_PATHOBJ, 1, &hg, reinterpret_cast<PVOID*>(&data)) == 0 || data == nullptr ||
            data->gdf.ppo == nullptr)
            return FALSE;
        PATHOBJ* path = data->gdf.ppo;
        RECTFX bounds{};
        PATHOBJ_vGetBounds(path, &bounds);
        // Path bounds are in 28.4 fixed point, so the shift by 4 yields whole device units,
        // rounded down: 24 (1.5) becomes 1 and -24 becomes -2.
        const long long left = static_cast<long long>(g.pos.x) + (bounds.xLeft >> 4);
        const long long top = static_cast<long long>(g.pos.y) + (bounds.yTop >> 4);
        const long long right = left + ((static_cast<long long>(bounds.xRight) - bounds.xLeft) >> 4);
        const long long bottom = top + ((static_cast<long long>(bounds.yBottom) - bounds.yTop) >> 4);
        if (!FitsLong(left) || !FitsLong(top) || !FitsLong(right) || !FitsLong(bottom)) return FALSE;
        BYTE* points = GrAllocPathPoints(pdev, path->cCurves);
        if (points == nullptr) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return FALSE;
        }
        BOOL closed = FALSE;
        // The negated corner of the bounds goes along in the path's own 28.4 units, unlike the
        // cell, which is in whole units.
        const DWORD length = GrEncodeGlyphPath(pdev, path, &closed, points, -bounds.xLeft, -bounds.yTop);
        BOOL ok = TRUE;
        // A glyph whose path encodes to no bytes gets no record, and the string carries on with
        // the next one.
        if (length != 0) {
            const RECTL cell{static_cast<LONG>(left), static_cast<LONG>(top), static_cast<LONG>(right),
                             static_cast<LONG>(bottom)};
            ok = GrEncodeGlyphOutline(&pdev->stream, cell, cell.left, cell.top, g.code, points, length) != nullptr;
        }
        // The points are released before ok is tested, so a failed record does not keep the
        // buffer.
        GrPoolFree(pdev->pool, points);
        if (!ok) return FALSE;
    }
    return TRUE;
}
