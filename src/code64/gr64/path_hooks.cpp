// The path hooks: strokes, fills and stroke-and-fills. Each selects the printer's line state,
// brush, colours, raster operation and clip for the call and writes the path as one path
// record; paths the printer is not given (too many curves with the simplify setting, wide
// styled lines, pattern pens) go back to the engine.
#include "path_hooks.h"

#include <new>

#include "device_record.h"
#include "driver_hooks.h"
#include "path_records.h"
#include "state_brush.h"
#include "state_caches.h"
#include "state_clip.h"
#include "state_lines.h"
#include "stream_inputs.h"
#include "stream_records.h"

namespace {

constexpr ULONG kPatternColor = 0xFFFFFFFF;  // iSolidColor of a hatch or pattern brush
constexpr DWORD kWhite = 0xFFFFFF;
constexpr SHORT kPurposeFill = 0;
constexpr SHORT kPurposeStroke = 1;
constexpr SHORT kPurposeStrokeFill = 3;

BOOL DdiError(DWORD error) {
    SetLastError(error);
    return static_cast<BOOL>(DDI_ERROR);
}

DWORD HostMatched(const BRUSHOBJ* brush) { return (brush->flColorType & BR_HOST_ICM) != 0 ? 1 : 0; }

// The common head of the path hooks; true when the hook has already answered in *result.
bool HookHead(SURFOBJ* pso, PrinterDevice** pdev, BOOL* result) {
    *pdev = GrPdevFromSurface(pso);
    if (*pdev == nullptr) {
        *result = DdiError(ERROR_INVALID_PARAMETER);
        return true;
    }
    if ((*pdev)->noOutput != 0) {
        *result = TRUE;
        return true;
    }
    if (((*pdev)->flags & kPdevWriteFailed) != 0) {
        *result = FALSE;
        return true;
    }
    return false;
}

// The background mode of a fill: the state's, except that a 24-bit pattern is always opaque.
DWORD FillMode(const RealizedBrush* brush, const ColorState& state) {
    return brush->kind == kBrushKindPattern ? kColorModeOpaque : static_cast<DWORD>(state.mode);
}

// Background mode, raster operation, clip and colour state of a path, the colour record
// first (fills) or last (strokes): TRUE, or FALSE when a record cannot be appended or the clip
// cannot be given.
BOOL SelectRopClipColor(PrinterDevice* pdev, DWORD mode, MIX mix, CLIPOBJ* clip, ColorState& state, bool colorFirst) {
    GrSwapStateColors(&state);
    if (colorFirst && !GrSetColor(pdev, &state)) return FALSE;
    if (!GrSetBkMode(pdev, mode)) return FALSE;
    if (!GrSetRop(pdev, GrMapRop2(static_cast<BYTE>(mix & 0xFF)))) return FALSE;
    if (GrSelectClip(pdev, clip) == -1) return FALSE;
    return colorFirst ? TRUE : GrSetColor(pdev, &state);
}

}  // namespace

BOOL GrStrokePath(PrinterDevice* pdev, SURFOBJ* pso, PATHOBJ* path, CLIPOBJ* clip, XFORMOBJ* xform, BRUSHOBJ* brush,
                  POINTL* brushOrigin, LINEATTRS* lineAttrs, MIX mix) {
    // A pattern pen is drawn by the engine.
    if (brush == nullptr || brush->iSolidColor == kPatternColor) return FALSE;
    LineAttr attr{};
    int geometric = 0;
    if (!GrConvertLineAttrs(pdev, lineAttrs, brush->iSolidColor, xform, &attr, &geometric)) return FALSE;
    if (!GrSelectLineAttrs(pdev, &attr)) return FALSE;

    const RealizedBrush* realized = GrSelectBrush(pdev, pso, brush, brushOrigin);
    if (realized == nullptr || !GrSetPattern(pdev, realized)) return DdiError(ERROR_NOT_ENOUGH_MEMORY);
    ColorState state{};
    GrMixToBrushState(pdev, static_cast<WORD>(mix), &state, 0);
    state.first = brush->iSolidColor;
    state.second = kWhite;
    state.third = 0;
    state.thirdSwitch = 0;
    state.purpose = kPurposeStroke;
    state.hostMatched = HostMatched(brush);
    if (!SelectRopClipColor(pdev, static_cast<DWORD>(state.mode), mix, clip, state, false)) return FALSE;

    if (GrIsSimplePath(pdev, path) != 0 || geometric == 0)
        return GrEncodePath(pdev, path, kPathStroke) != nullptr ? TRUE : FALSE;
    return EngStrokePath(pso, path, clip, xform, brush, brushOrigin, lineAttrs, mix);
}

BOOL GrFillPath(PrinterDevice* pdev, SURFOBJ* pso, PATHOBJ* path, CLIPOBJ* clip, BRUSHOBJ* brush, POINTL* brushOrigin,
                MIX mix, FLONG options) {
    if (brush == nullptr) return FALSE;
    const RealizedBrush* realized = GrSelectBrush(pdev, pso, brush, brushOrigin);
    if (realized == nullptr || !GrSetPattern(pdev, realized)) return DdiError(ERROR_NOT_ENOUGH_MEMORY);
    ColorState state{};
    GrMixToBrushState(pdev, static_cast<WORD>(mix), &state, 0);
    state.first = realized->foreground;
    state.second = realized->background;
    state.third = 0;
    state.thirdSwitch = 0;
    state.purpose = kPurposeFill;
    state.hostMatched = HostMatched(brush);
    if (!SelectRopClipColor(pdev, FillMode(realized, state), mix, clip, state, true)) return FALSE;

    const BYTE mode = (options & FP_WINDINGMODE) != 0 ? kPathFillWinding : kPathFillAlternate;
    if (GrIsSimplePath(pdev, path) != 0) return GrEncodePath(pdev, path, mode) != nullptr ? TRUE : FALSE;
    return EngFillPath(pso, path, clip, brush, brushOrigin, mix, options);
}

BOOL GrFillThenStroke(PrinterDevice* pdev, SURFOBJ* pso, PATHOBJ* path, CLIPOBJ* clip, XFORMOBJ* xform,
                      BRUSHOBJ* stroke, LINEATTRS* lineAttrs, BRUSHOBJ* fill, POINTL* brushOrigin, MIX mix,
                      FLONG options) {
    const BOOL filled = GrFillPath(pdev, pso, path, clip, fill, brushOrigin, mix, options);
    if (filled != TRUE) return filled;
    return GrStrokePath(pdev, pso, path, clip, xform, stroke, brushOrigin, lineAttrs, mix);
}

namespace {

BOOL StrokeAndFill(PrinterDevice* pdev, SURFOBJ* pso, PATHOBJ* path, CLIPOBJ* clip, XFORMOBJ* xform, BRUSHOBJ* stroke,
                   LINEATTRS* lineAttrs, BRUSHOBJ* fill, POINTL* brushOrigin, MIX mix, FLONG options) {
    if (stroke == nullptr || fill == nullptr) return FALSE;
    // Pattern brushes are drawn as a fill and a stroke of their own.
    if (fill->iSolidColor == kPatternColor || stroke->iSolidColor == kPatternColor)
        return GrFillThenStroke(pdev, pso, path, clip, xform, stroke, lineAttrs, fill, brushOrigin, mix, options);
    LineAttr attr{};
    int geometric = 0;
    if (!GrConvertLineAttrs(pdev, lineAttrs, stroke->iSolidColor, xform, &attr, &geometric)) return FALSE;
    const bool simple = GrIsSimplePath(pdev, path) != 0;
    if (!simple && geometric == 0)
        return GrFillThenStroke(pdev, pso, path, clip, xform, stroke, lineAttrs, fill, brushOrigin, mix, options);

    if (!GrSelectLineAttrs(pdev, &attr)) return FALSE;
    const RealizedBrush* realized = GrSelectBrush(pdev, pso, fill, brushOrigin);
    if (realized == nullptr || !GrSetPattern(pdev, realized)) return DdiError(ERROR_NOT_ENOUGH_MEMORY);
    ColorState state{};
    GrMixToBrushState(pdev, static_cast<WORD>(mix), &state, 1);
    state.first = realized->foreground;
    state.second = realized->background;
    state.third = stroke->iSolidColor;
    state.thirdSwitch = 1;
    state.purpose = kPurposeStrokeFill;
    state.hostMatched = HostMatched(fill);
    if (!SelectRopClipColor(pdev, FillMode(realized, state), mix, clip, state, false)) return FALSE;

    const BYTE mode = (options & FP_WINDINGMODE) != 0 ? kPathStrokeFillWinding : kPathStrokeFillAlternate;
    if (simple) return GrEncodePath(pdev, path, mode) != nullptr ? TRUE : FALSE;
    return EngStrokeAndFillPath(pso, path, clip, xform, stroke, lineAttrs, fill, brushOrigin, mix, options);
}

}  // namespace

// The hooks let no exception out: a failed allocation fails the call.
extern "C" BOOL APIENTRY DrvStrokePath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pbo,
                                       POINTL* pptlBrushOrg, LINEATTRS* plineattrs, MIX mix) {
    PrinterDevice* pdev = nullptr;
    BOOL result = FALSE;
    if (HookHead(pso, &pdev, &result)) return result;
    try {
        return GrStrokePath(pdev, pso, ppo, pco, pxo, pbo, pptlBrushOrg, plineattrs, mix);
    } catch (const std::bad_alloc&) {
        return FALSE;
    }
}

extern "C" BOOL APIENTRY DrvFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* pptlBrushOrg,
                                     MIX mix, FLONG flOptions) {
    PrinterDevice* pdev = nullptr;
    BOOL result = FALSE;
    if (HookHead(pso, &pdev, &result)) return result;
    try {
        return GrFillPath(pdev, pso, ppo, pco, pbo, pptlBrushOrg, mix, flOptions);
    } catch (const std::bad_alloc&) {
        return FALSE;
    }
}

extern "C" BOOL APIENTRY DrvStrokeAndFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo,
                                              BRUSHOBJ* pboStroke, LINEATTRS* plineattrs, BRUSHOBJ* pboFill,
                                              POINTL* pptlBrushOrg, MIX mixFill, FLONG flOptions) {
    PrinterDevice* pdev = nullptr;
    BOOL result = FALSE;
    if (HookHead(pso, &pdev, &result)) return result;
    try {
        return StrokeAndFill(pdev, pso, ppo, pco, pxo, pboStroke, plineattrs, pboFill, pptlBrushOrg, mixFill,
                             flOptions);
    } catch (const std::bad_alloc&) {
        return FALSE;
    }
}
