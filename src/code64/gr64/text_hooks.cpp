// The text hooks. DrvTextOut paints the opaque rectangle, selects the text colour, raster
// operation and clip, selects the font and sends the glyphs in the form the font and the
// settings call for, then the underline and strike-out rectangles. Banding devices leave the
// string to the engine, which draws it into the band.
#include <new>

#include "device_record.h"
#include "driver_hooks.h"
#include "state_brush.h"
#include "state_caches.h"
#include "state_clip.h"
#include "stream_inputs.h"
#include "stream_records.h"
#include "text_font_select.h"
#include "text_glyph_send.h"

namespace {

constexpr ULONG kPatternColor = 0xFFFFFFFF;
constexpr DWORD kWhite = 0xFFFFFF;

DWORD HostMatched(const BRUSHOBJ* brush) {
    return brush != nullptr && (brush->flColorType & BR_HOST_ICM) != 0 ? 1 : 0;
}

bool IsEmpty(const RECTL& r) { return r.left == r.right || r.top == r.bottom; }

// The colours of a brush in a text colour state: a solid brush (or none: black) is one colour
// on white, a pattern brush its realisation's two colours.
void BrushColors(const BRUSHOBJ* brush, const RealizedBrush* realized, ColorState* state) {
    if (brush == nullptr || brush->iSolidColor != kPatternColor) {
        state->mode = 1;
        state->first = brush == nullptr ? 0 : brush->iSolidColor;
        state->second = kWhite;
    } else {
        state->mode = kColorModeOpaque;
        state->first = realized != nullptr ? realized->foreground : kWhite;
        state->second = realized != nullptr ? realized->background : kWhite;
    }
    state->third = 0;
    state->thirdSwitch = 0;
    state->purpose = kColorPurposeText;
    state->hostMatched = HostMatched(brush);
}

BOOL SelectTextState(PrinterDevice* pdev, ColorState& state) {
    GrSwapStateColors(&state);
    if (!GrSetColor(pdev, &state)) return FALSE;
    if (!GrSetBkMode(pdev, static_cast<DWORD>(state.mode))) return FALSE;
    return GrSetRop(pdev, GrMixToRop(static_cast<BYTE>(state.mix & 0xFF)));
}

// The opaque rectangle, painted in its brush's colours. The brush is realised for its colours
// only: its pattern is not selected. A pattern brush the engine could not realise paints the
// rectangle white (both colours white).
BOOL PaintOpaque(PrinterDevice* pdev, SURFOBJ* pso, const RECTL& rect, BRUSHOBJ* brush, POINTL* origin, MIX mix) {
    ColorState state{};
    GrMixToBrushState(pdev, static_cast<WORD>(mix), &state, 0);
    const RealizedBrush* realized = GrSelectBrush(pdev, pso, brush, origin);
    BrushColors(brush, realized, &state);
    if (!SelectTextState(pdev, state)) return FALSE;
    return GrEncodeRectCommand(&pdev->stream, rect, rect, kRectFill) != nullptr ? TRUE : FALSE;
}

// The text colour. The foreground brush is realised and selected as the pattern; a brush the
// engine cannot realise fails the string, as the text would otherwise print in no colour.
// Without a foreground brush the text is black (a solid black brush is selected so that the
// pattern in force is a solid one).
BOOL SelectForeground(PrinterDevice* pdev, SURFOBJ* pso, BRUSHOBJ* brush, POINTL* origin, MIX mix) {
    ColorState state{};
    GrMixToBrushState(pdev, static_cast<WORD>(mix), &state, 0);
    BRUSHOBJ black{};
    black.iSolidColor = 0;
    const RealizedBrush* realized = GrSelectBrush(pdev, pso, brush != nullptr ? brush : &black, origin);
    if (!GrSetPattern(pdev, realized)) return FALSE;
    BrushColors(brush, realized, &state);
    return SelectTextState(pdev, state);
}

}  // namespace

extern "C" ULONG APIENTRY DrvGetGlyphMode(DHPDEV dhpdev, FONTOBJ*) {
    if (GrPdevFromHandle(dhpdev) == nullptr) return 0;
    return FO_GLYPHBITS;
}

namespace {

BOOL DrawString(SURFOBJ* pso, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, RECTL* prclExtra, RECTL* prclOpaque,
                BRUSHOBJ* pboFore, BRUSHOBJ* pboOpaque, POINTL* pptlOrg, MIX mix) {
    if (pso == nullptr || pstro == nullptr || pfo == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    PrinterDevice* pdev = GrPdevFromSurface(pso);
    if (pdev == nullptr) return FALSE;
    const IFIMETRICS* ifi = FONTOBJ_pifi(pfo);
    if (ifi == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (pdev->noOutput != 0) return TRUE;
    if ((pdev->flags & kPdevWriteFailed) != 0) return FALSE;
    if (pdev->banding != 0) {
        POINTL zero{0, 0};
        return EngTextOut(pso, pstro, pfo, pco, prclExtra, prclOpaque, pboFore, pboOpaque,
                          pptlOrg != nullptr ? pptlOrg : &zero, mix);
    }

    if (GrSelectClip(pdev, pco) == -1) return FALSE;
    if (pboOpaque != nullptr && prclOpaque != nullptr && !IsEmpty(*prclOpaque) &&
        !PaintOpaque(pdev, pso, *prclOpaque, pboOpaque, pptlOrg, mix))
        return FALSE;
    if (!SelectForeground(pdev, pso, pboFore, pptlOrg, mix)) return FALSE;

    XFORMOBJ* xo = FONTOBJ_pxoGetXform(pfo);
    if (xo == nullptr) return FALSE;
    TextGeometry geometry{};
    XFORML xform{};
    if (XFORMOBJ_iGetXform(xo, &xform) == DDI_ERROR) return FALSE;
    GrComputeTextGeometry(ifi, xform, &geometry);

    FontSpec spec{};
    BOOL sent = FALSE;
    if (pdev->deviceFontMode == 0 || GrSpecialOutputMode(pdev)) {
        if (!GrBuildTrueTypeFontSpec(pdev, pstro, pfo, ifi, geometry, &spec)) return FALSE;
        sent = spec.kind == kFontKindRun ? GrSendTextRun(pdev, pfo, pstro, geometry.metrics, geometry.ascent, &spec)
                                         : GrSendGlyphOutlines(pdev, pfo, pstro);
    } else {
        if (!GrBuildBitmapFontSpec(pdev, pstro, pfo, ifi, geometry, &spec)) return FALSE;
        sent = spec.kind == kFontKindRun ? GrSendTextRun(pdev, pfo, pstro, geometry.metrics, geometry.ascent, &spec)
                                         : GrSendBitmapText(pdev, pfo, pstro, geometry, &spec);
    }
    if (!sent) return FALSE;

    if (prclExtra != nullptr) {
        for (const RECTL* r = prclExtra; !IsEmpty(*r); ++r)
            if (GrEncodeRectCommand(&pdev->stream, *r, *r, kRectFill) == nullptr) return FALSE;
    }
    return TRUE;
}

}  // namespace

// The hook lets no exception out: work arrays that cannot be allocated fail the string with
// ERROR_NOT_ENOUGH_MEMORY, leaving the records already appended in the stream.
extern "C" BOOL APIENTRY DrvTextOut(SURFOBJ* pso, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, RECTL* prclExtra,
                                    RECTL* prclOpaque, BRUSHOBJ* pboFore, BRUSHOBJ* pboOpaque, POINTL* pptlOrg,
                                    MIX mix) {
    try {
        return DrawString(pso, pstro, pfo, pco, prclExtra, prclOpaque, pboFore, pboOpaque, pptlOrg, mix);
    } catch (const std::bad_alloc&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
}
