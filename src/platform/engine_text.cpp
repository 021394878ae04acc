// Strings of the graphics engine stand-in: STROBJ layout from a realised font's advances,
// its glyph-position batches (STROBJ_bEnum), and the engine's own drawing of a string into a
// bitmap surface (EngTextOut), which the banded route of a print job relies on.
#include "engine_pixels.h"
#include "engine_text_internal.h"

#include <platform/windows.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <vector>

// Lays a string out as glyph positions in a STROBJ, hands those positions out in batches and
// paints the glyphs into a bitmap surface. The PlatString constructor fills one Record under the
// font lock, then enters it in a table keyed by the address of its STROBJ; the STROBJ functions
// get back from that bare pointer to the Record through the table. EngTextOut works through the
// same enumeration calls, so it sees the batches any other caller would. The enumeration cursor
// lives in the Record, so a string has one enumeration at a time, begun with STROBJ_vEnumStart.
struct PlatString::Record {
    STROBJ object{};
    std::u16string codes;
    // Sized once in the constructor and not resized later: each GLYPHPOS points into defs, and pgp
    // and the batches point into glyphs. Those pointers last as long as the PlatString.
    std::vector<GLYPHPOS> glyphs;
    std::vector<GLYPHDEF> defs;
    // Glyphs handed out per STROBJ_bEnum call; 0 means all that remain at once.
    ULONG batch = 0;
    // Index of the next glyph to hand out; equal to glyphs.size() once the enumeration is used up.
    size_t cursor = 0;
};

namespace {

struct StringTables {
    std::mutex lock;
    // The key is the address of the object inside the Record it maps to. The table does not own
    // the records; the PlatString destructor deletes them.
    std::map<STROBJ*, PlatString::Record*> strings;
};

StringTables& Tables() {
    static StringTables t;
    return t;
}

std::atomic<int> g_textOutCalls{0};

// Rounds 26.6 fixed point to whole pixels, halves away from zero: 96 (1.5) gives 2 and -96 gives
// -2. The shift is applied to a non-negative value, which keeps both signs symmetric.
LONG RoundFix26(FT_Pos v) { return static_cast<LONG>(v >= 0 ? (v + 32) >> 6 : -((-v + 32) >> 6)); }

// A rectangle of 64-bit sums held to the 32-bit range (glyphs of a test may lie anywhere).
RECTL Rect64(long long l, long long t, long long r, long long b) {
    auto hold = [](long long v) { return static_cast<LONG>(std::clamp<long long>(v, -2147483647ll - 1, 2147483647ll)); };
    return RECTL{hold(l), hold(t), hold(r), hold(b)};
}

// Grows box to take in r, ignoring rectangles without area. While empty is set the first rectangle
// replaces box; otherwise its initial zeros would stretch the result to the point 0,0.
void Unite(RECTL& box, const RECTL& r, bool& empty) {
    if (r.left >= r.right || r.top >= r.bottom) return;
    if (empty) {
        box = r;
        empty = false;
        return;
    }
    box.left = std::min(box.left, r.left);
    box.top = std::min(box.top, r.top);
    box.right = std::max(box.right, r.right);
    box.bottom = std::max(box.bottom, r.bottom);
}

}  // namespace

// There is one glyph entry per UTF-16 unit, so a surrogate pair takes two. When the font is not
// found the entries stay zeroed, but the string is still registered and can be enumerated.
PlatString::PlatString(PlatFont& font, const PlatStringSpec& spec) : record_(new Record) {
    Record* r = record_;
    r->codes = spec.text;
    r->batch = spec.batch;
    const size_t n = spec.text.size();
    r->glyphs.resize(n);
    r->defs.resize(n);
    r->object.cGlyphs = static_cast<ULONG>(n);
    r->object.pwszOrg = r->codes.empty() ? nullptr : r->codes.data();
    FONTOBJ* pfo = font.object();
    {
        // Held through the whole layout, since the face's transform and glyph slot change with
        // every load. It is released before the table lock is taken, so the two are not nested
        // here.
        std::lock_guard guard(plateng::FontLock());
        PlatFont::Record* f = pfo == nullptr ? nullptr : plateng::FindFont(pfo);
        if (f != nullptr) {
            const PlatFontSpec& fs = plateng::FontSpecOf(f);
            FT_Face face = plateng::FontFace(f);
            const bool fixedPitch = FT_IS_FIXED_WIDTH(face) != 0;
            // A whole number of turns (0, 3600, -3600) counts as upright. Other angles and
            // mirrored fonts get neither the horizontal flag nor a layout cell.
            const bool upright = fs.escapement % 3600 == 0 && !fs.mirrored;
            FLONG accel = spec.extraAccel;
            if (spec.glyphIndices) accel |= SO_GLYPHINDEX_TEXTOUT;
            if (spec.vertical) {
                accel |= SO_VERTICAL;
            } else if (upright) {
                accel |= SO_HORIZONTAL;
            }
            // Pen position in 26.6 from the origin, y down.
            FT_Pos penX = 0;
            FT_Pos penY = 0;
            LONG fixedAdvance = 0;
            bool empty = true;
            RECTL box{};
            const LONG ascent = RoundFix26(face->size->metrics.ascender);
            // FreeType gives the descender as negative below the baseline; negated, it can be
            // added to a y that grows downwards.
            const LONG descent = RoundFix26(-face->size->metrics.descender);
            for (size_t i = 0; i < n; ++i) {
                const HGLYPH hg = spec.glyphIndices ? spec.text[i] : FT_Get_Char_Index(face, spec.text[i]);
                GLYPHPOS& gp = r->glyphs[i];
                gp.hg = hg;
                gp.pgdf = &r->defs[i];
                // Given positions count only when there is exactly one per glyph; with any other
                // number the pen places the glyphs.
                if (spec.positions.size() == n) {
                    gp.ptl = spec.positions[i];
                } else {
                    // Only the accumulated pen is rounded, so fractions do not drift: advances of
                    // 672 (10.5 pixels) put glyphs at offsets 0, 11, 21 and 32.
                    gp.ptl = POINTL{spec.origin.x + RoundFix26(penX), spec.origin.y + RoundFix26(penY)};
                }
                const GLYPHBITS* gb = plateng::FontGlyphBits(f, hg);
                r->defs[i].pgb = const_cast<GLYPHBITS*>(gb);
                // The advance at the font's size and transform (the bitmap may have been
                // rendered earlier, so the glyph is loaded again).
                FT_Vector adv{0, 0};
                FT_Set_Transform(face, const_cast<FT_Matrix*>(&plateng::FontMatrix(f)), nullptr);
                // The loaded advance has the face's current transform applied, hence the call just
                // before. If the load fails the advance stays zero and, outside vertical text, the
                // next glyph starts at the same place.
                if (FT_Load_Glyph(face, hg, FT_LOAD_DEFAULT | FT_LOAD_TARGET_MONO) == 0) adv = face->glyph->advance;
                if (spec.vertical) {
                    penY += static_cast<FT_Pos>(fs.emPixels) * 64;
                } else if (upright && fixedPitch) {
                    // Fixed-pitch advances are rounded before they are added, so that every step
                    // equals the increment reported in ulCharInc: 474 (about 7.4 pixels) gives
                    // offsets 0, 7 and 14.
                    fixedAdvance = RoundFix26(adv.x);
                    penX += static_cast<FT_Pos>(fixedAdvance) * 64;
                } else {
                    penX += adv.x;
                    // FreeType's y grows upwards and the pen's downwards, hence the subtraction.
                    penY -= adv.y;
                }
                // Positions near the ends of the 32-bit range: the cell is computed in 64 bits.
                RECTL cell{};
                const long long px = gp.ptl.x;
                const long long py = gp.ptl.y;
                if (spec.vertical) {
                    cell = Rect64(px, py - ascent, px + fs.emPixels, py - ascent + fs.emPixels);
                } else if (upright) {
                    // At least one pixel wide, so that a glyph without advance still counts; Unite
                    // would drop an empty cell.
                    cell = Rect64(px, py - ascent, px + std::max<LONG>(RoundFix26(adv.x), 1), py + descent);
                }
                Unite(box, cell, empty);
                // The ink can reach outside the cell, and for rotated text, which has no cell, it
                // is the only contribution to the box.
                if (gb != nullptr) {
                    const long long x = static_cast<long long>(gp.ptl.x) + gb->ptlOrigin.x;
                    const long long y = static_cast<long long>(gp.ptl.y) + gb->ptlOrigin.y;
                    Unite(box, Rect64(x, y, x + gb->sizlBitmap.cx, y + gb->sizlBitmap.cy), empty);
                }
            }
            // Promises the driver evenly spaced glyphs, so any supplied positions rule it out,
            // even a list of the wrong length that the loop did not use.
            if (upright && fixedPitch && !spec.vertical && spec.positions.empty() && fixedAdvance > 0) {
                accel |= SO_FLAG_DEFAULT_PLACEMENT;
                r->object.ulCharInc = static_cast<ULONG>(fixedAdvance);
            }
            r->object.flAccel = accel;
            r->object.rclBkGround = empty ? RECTL{spec.origin.x, spec.origin.y, spec.origin.x, spec.origin.y} : box;
        }
    }
    // With a batch size set, pgp stays null and the glyphs can be reached only through
    // STROBJ_bEnum.
    r->object.pgp = (r->batch == 0 && n > 0) ? r->glyphs.data() : nullptr;
    StringTables& t = Tables();
    std::lock_guard guard(t.lock);
    t.strings[&r->object] = r;
}

PlatString::~PlatString() {
    StringTables& t = Tables();
    {
        // Unregistered before the delete, so that a lookup under this lock cannot find a freed
        // record.
        std::lock_guard guard(t.lock);
        t.strings.erase(&record_->object);
    }
    delete record_;
}

STROBJ* PlatString::object() { return &record_->object; }
const std::vector<GLYPHPOS>& PlatString::glyphs() const { return record_->glyphs; }

int PlatDdiTextOutCalls() { return g_textOutCalls.load(); }
void PlatDdiResetTextOutCalls() { g_textOutCalls = 0; }

extern "C" void APIENTRY STROBJ_vEnumStart(STROBJ* pstro) {
    StringTables& t = Tables();
    std::lock_guard guard(t.lock);
    const auto it = t.strings.find(pstro);
    if (it != t.strings.end()) it->second->cursor = 0;
}

// Returns TRUE only while more glyphs remain, so the last batch arrives together with FALSE and
// must be used before the result is tested. Five glyphs in batches of two give 2 TRUE, 2 TRUE, 1
// FALSE, and a further call 0 FALSE.
extern "C" BOOL APIENTRY STROBJ_bEnum(STROBJ* pstro, ULONG* pc, PGLYPHPOS* ppgpos) {
    if (pc != nullptr) *pc = 0;
    if (ppgpos != nullptr) *ppgpos = nullptr;
    StringTables& t = Tables();
    std::lock_guard guard(t.lock);
    const auto it = t.strings.find(pstro);
    if (it == t.strings.end() || pc == nullptr || ppgpos == nullptr) return FALSE;
    PlatString::Record* r = it->second;
    const size_t total = r->glyphs.size();
    if (r->cursor >= total) return FALSE;
    const size_t take = r->batch == 0 ? total - r->cursor : std::min<size_t>(r->batch, total - r->cursor);
    *pc = static_cast<ULONG>(take);
    *ppgpos = r->glyphs.data() + r->cursor;
    r->cursor += take;
    return r->cursor < total ? TRUE : FALSE;
}

extern "C" DWORD APIENTRY STROBJ_dwGetCodePage(STROBJ*) { return GetACP(); }

namespace {

// The rectangles a drawing may touch: the surface cut by the clip.
std::vector<RECTL> ClipRects(SURFOBJ* pso, CLIPOBJ* pco) {
    const RECTL all{0, 0, pso->sizlBitmap.cx, pso->sizlBitmap.cy};
    std::vector<RECTL> rects;
    if (pco == nullptr || pco->iDComplexity == DC_TRIVIAL) {
        rects.push_back(all);
    } else if (pco->iDComplexity == DC_RECT) {
        rects.push_back(pco->rclBounds);
    } else {
        // A complex region is fetched in groups of up to 16 rectangles, in any order; the struct
        // mirrors the count-then-rectangles layout that the call fills.
        CLIPOBJ_cEnumStart(pco, FALSE, CT_RECTANGLES, CD_ANY, 0);
        struct {
            ULONG c;
            RECTL arcl[16];
        } batch{};
        BOOL more = TRUE;
        while (more) {
            more = CLIPOBJ_bEnum(pco, sizeof batch, reinterpret_cast<ULONG*>(&batch));
            for (ULONG i = 0; i < batch.c && i < 16; ++i) rects.push_back(batch.arcl[i]);
        }
    }
    // Later pixel writes rely on this cut to stay within the surface. A rectangle wholly outside
    // ends up with left >= right or top >= bottom and matches no pixel.
    for (RECTL& r : rects) {
        r.left = std::max(r.left, all.left);
        r.top = std::max(r.top, all.top);
        r.right = std::min(r.right, all.right);
        r.bottom = std::min(r.bottom, all.bottom);
    }
    return rects;
}

bool Inside(const std::vector<RECTL>& rects, LONG x, LONG y) {
    for (const RECTL& r : rects)
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
    return false;
}

// rect may reach past the surface, because only its overlap with the already cut clip rectangles
// is painted.
void FillClipped(SURFOBJ* pso, const std::vector<RECTL>& clip, const RECTL& rect, ULONG color) {
    for (const RECTL& c : clip) {
        const LONG l = std::max(rect.left, c.left), t = std::max(rect.top, c.top);
        const LONG rr = std::min(rect.right, c.right), b = std::min(rect.bottom, c.bottom);
        for (LONG y = t; y < b; ++y) {
            BYTE* row = plateng::Row(*pso, y);
            for (LONG x = l; x < rr; ++x) plateng::SetPixel(pso->iBitmapFormat, row, x, color);
        }
    }
}

}  // namespace

// Paints in a fixed order: opaque rectangle, glyphs, extra rectangles. The order matters because
// the opaque fill would cover glyphs drawn before it.
extern "C" BOOL APIENTRY EngTextOut(SURFOBJ* pso, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, RECTL* prclExtra,
                                    RECTL* prclOpaque, BRUSHOBJ* pboFore, BRUSHOBJ* pboOpaque, POINTL*, MIX) {
    if (pso == nullptr || pstro == nullptr || pfo == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Needs a bitmap in memory and a solid foreground; 0xFFFFFFFF marks a brush without a solid
    // colour. The refusal comes before the call is counted or a pixel is touched.
    if (pso->iType != STYPE_BITMAP || pso->pvScan0 == nullptr ||
        (pboFore != nullptr && pboFore->iSolidColor == 0xFFFFFFFFu)) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    ++g_textOutCalls;
    const std::vector<RECTL> clip = ClipRects(pso, pco);
    if (prclOpaque != nullptr && pboOpaque != nullptr && pboOpaque->iSolidColor != 0xFFFFFFFFu)
        FillClipped(pso, clip, *prclOpaque, pboOpaque->iSolidColor);
    const ULONG fore = pboFore != nullptr ? pboFore->iSolidColor : 0;
    // An earlier enumeration may have left the cursor at the end, in which case nothing would be
    // drawn.
    STROBJ_vEnumStart(pstro);
    BOOL more = TRUE;
    while (more) {
        ULONG count = 0;
        GLYPHPOS* gp = nullptr;
        more = STROBJ_bEnum(pstro, &count, &gp);
        for (ULONG i = 0; i < count; ++i) {
            HGLYPH hg = gp[i].hg;
            GLYPHDATA* gd = nullptr;
            // The bits are asked of pfo by glyph handle, not read through the position's pgdf. A
            // glyph the font cannot supply is skipped and the rest are still drawn.
            if (FONTOBJ_cGetGlyphs(pfo, FO_GLYPHBITS, 1, &hg, reinterpret_cast<PVOID*>(&gd)) != 1 || gd == nullptr)
                continue;
            const GLYPHBITS* gb = gd->gdf.pgb;
            const LONG cx = gb->sizlBitmap.cx, cy = gb->sizlBitmap.cy;
            if (cx <= 0 || cy <= 0 || cx > 0x10000 || cy > 0x10000) continue;
            // Rows are padded to whole bytes: a glyph 10 pixels wide takes 2 bytes per row.
            const LONG rowBytes = (cx + 7) / 8;
            const LONG x0 = gp[i].ptl.x + gb->ptlOrigin.x;
            const LONG y0 = gp[i].ptl.y + gb->ptlOrigin.y;
            for (LONG y = 0; y < cy; ++y) {
                const LONG py = y0 + y;
                // Rows off the surface are dropped before their address is computed; columns are
                // checked by Inside.
                if (py < 0 || py >= pso->sizlBitmap.cy) continue;
                BYTE* row = plateng::Row(*pso, py);
                const BYTE* src = gb->aj + static_cast<std::ptrdiff_t>(y) * rowBytes;
                for (LONG x = 0; x < cx; ++x) {
                    // The highest bit is the leftmost pixel: x = 10 tests mask 0x20 of byte 1.
                    // Clear bits leave the background as it is.
                    if ((src[x >> 3] & (0x80 >> (x & 7))) == 0) continue;
                    const LONG px = x0 + x;
                    if (Inside(clip, px, py)) plateng::SetPixel(pso->iBitmapFormat, row, px, fore);
                }
            }
        }
    }
    if (prclExtra != nullptr) {
        // The array carries no count; the caller must end it with a rectangle of zero width or
        // height.
        for (const RECTL* r = prclExtra; r->left != r->right && r->top != r->bottom; ++r)
            FillClipped(pso, clip, *r, fore);
    }
    return TRUE;
}
