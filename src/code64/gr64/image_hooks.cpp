// The engine's bit-block transfer hooks on the printer surface. Fills without a source become
// a rectangle record with the current brush; everything with a source bitmap becomes an image
// record. In banding mode the engine draws into the band bitmap itself.
#include <new>

#include "device_record.h"
#include "driver_hooks.h"
#include "image_blt.h"
#include "image_copy.h"
#include "path_records.h"
#include "state_brush.h"
#include "state_caches.h"
#include "state_clip.h"
#include "stream_inputs.h"
#include "stream_records.h"

namespace {

constexpr DWORD kWhite = 0xFFFFFF;
constexpr DWORD kRopLeaveDestination = 0xAAAA;
constexpr DWORD kRopMaskedCopy = 0xCCAA;
constexpr BYTE kRopCopy = 0xCC;
constexpr SHORT kColorPurposeImage = 4;

// The common head: the PrinterDevice of a hook's surface, or null when the hook has already
// answered in *result (invalid device: FALSE; no output wanted: TRUE; a failed write: FALSE).
PrinterDevice* HookHead(const SURFOBJ* surface, BOOL* result) {
    PrinterDevice* pdev = GrPdevFromSurface(surface);  // sets ERROR_INVALID_PARAMETER
    if (pdev == nullptr) {
        *result = FALSE;
        return nullptr;
    }
    if (pdev->noOutput != 0) {
        *result = TRUE;
        return nullptr;
    }
    if ((pdev->flags & kPdevWriteFailed) != 0) {
        *result = FALSE;
        return nullptr;
    }
    return pdev;
}

// Background mode of a transfer: transparent when the background operation leaves the
// destination alone.
DWORD ModeOfRop4(DWORD rop4) { return ((rop4 >> 8) & 0xFF) == 0xAA ? 1 : 2; }

// 1 when the brush object's colours were matched by the host, 0 without a brush object.
DWORD HostMatched(const BRUSHOBJ* pbo) { return pbo != nullptr && (pbo->flColorType & BR_HOST_ICM) != 0 ? 1 : 0; }

// The brush and pattern of an image transfer (DrvBitBlt's source path and DrvStretchBltROP)
// and the colour state they give: the brush's colours, white without a brush, purpose image.
bool SelectImageBrush(PrinterDevice* pdev, SURFOBJ* target, BRUSHOBJ* pbo, POINTL* origin, ColorState* state) {
    *state = ColorState{};
    RealizedBrush* brush = nullptr;
    if (pbo != nullptr) {
        brush = GrSelectBrush(pdev, target, pbo, origin);
        if (brush != nullptr && !GrSetPattern(pdev, brush)) return false;
    }
    state->first = brush != nullptr ? brush->foreground : kWhite;
    state->second = brush != nullptr ? brush->background : kWhite;
    return true;
}

// Sends the colour state of an image transfer.
bool SetImageColors(PrinterDevice* pdev, BRUSHOBJ* pbo, ColorState* state) {
    GrSwapStateColors(state);
    state->purpose = kColorPurposeImage;
    state->hostMatched = HostMatched(pbo);
    return GrSetColor(pdev, state) != FALSE;
}

// The scratch solid brush with the given colours.
RealizedBrush* ScratchBrush(PrinterDevice* pdev, DWORD foreground, DWORD background) {
    auto* brush = new (pdev->scratchBrush) RealizedBrush{};
    brush->kind = kBrushKindSolid;
    brush->foreground = foreground;
    brush->background = background;
    return brush;
}

// The complex-clip shortcut of a brush fill: a clip region too complex to send as a path is
// turned off and its spans over the target sent instead. True when that was done.
bool FillBySpans(PrinterDevice* pdev, CLIPOBJ* pco, RECTL* target) {
    if (pdev->simplifyClip == 0 || pco == nullptr || pco->iDComplexity != DC_COMPLEX) return false;
    PATHOBJ* path = CLIPOBJ_ppoGetPath(pco);
    if (path == nullptr) return false;
    bool done = false;
    if (GrIsSimplePath(pdev, path) == 0) {
        done = GrSelectClip(pdev, nullptr) != -1 && GrSendClipSpans(&pdev->stream, pco, target) != nullptr;
    }
    EngDeletePath(path);
    return done;
}

BOOL BrushFill(PrinterDevice* pdev, SURFOBJ* target, CLIPOBJ* pco, RECTL* prclTrg, BRUSHOBJ* pbo, POINTL* origin,
               DWORD rop4) {
    const auto fg = static_cast<BYTE>(rop4 & 0xFF);
    // a. The brush: black or white for the two constant operations.
    RealizedBrush* brush = nullptr;
    if (fg == 0x00 || fg == 0xFF) {
        brush = ScratchBrush(pdev, fg == 0x00 ? 0 : kWhite, kWhite);
    } else if (fg == 0x55 && pbo == nullptr) {
        brush = ScratchBrush(pdev, kWhite, kWhite);
    } else if (pbo != nullptr) {
        brush = GrSelectBrush(pdev, target, pbo, origin);
    }
    // b.
    if (brush == nullptr || !GrSetPattern(pdev, brush)) return FALSE;
    // c. Colours, mix and background mode.
    ColorState state{};
    GrMixToBrushState(pdev, GrMixFromRop4(rop4), &state, 0);
    state.first = brush->foreground;
    state.second = brush->background;
    state.third = 0;
    state.thirdSwitch = 0;
    state.purpose = 0;
    GrSwapStateColors(&state);
    state.hostMatched = HostMatched(pbo);
    if (!GrSetColor(pdev, &state) || !GrSetBkMode(pdev, static_cast<DWORD>(state.mode))) return FALSE;
    // d.
    if (!GrSetRop(pdev, GrMapRop2(kGrPatternRopTable[fg]))) return FALSE;
    // e and f.
    if (FillBySpans(pdev, pco, prclTrg)) return TRUE;
    if (GrSelectClip(pdev, pco) == -1) return FALSE;
    return GrEncodeRectCommand(&pdev->stream, *prclTrg, *prclTrg, kRectFill) != nullptr;
}

}  // namespace

extern "C" BOOL APIENTRY DrvBitBlt(SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                                   RECTL* prclTrg, POINTL* pptlSrc, POINTL* pptlMask, BRUSHOBJ* pbo,
                                   POINTL* pptlBrush, ROP4 rop4) {
    BOOL result = FALSE;
    PrinterDevice* pdev = HookHead(psoTrg, &result);
    if (pdev == nullptr) return result;
    if (pdev->banding != 0) {
        return EngBitBlt(psoTrg, psoSrc, psoMask, pco, pxlo, prclTrg, pptlSrc, pptlMask, pbo, pptlBrush, rop4);
    }
    if (rop4 == kRopLeaveDestination) return TRUE;
    if (prclTrg == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const auto fg = static_cast<BYTE>(rop4 & 0xFF);
    if (psoSrc == nullptr || fg == 0x00 || fg == 0xFF) return BrushFill(pdev, psoTrg, pco, prclTrg, pbo, pptlBrush, rop4);

    // The source path: brush, background mode and raster operation, then the colours. The
    // colour state starts cleared and keeps no mode, as the stretch with an operation has it.
    ColorState state{};
    if (!SelectImageBrush(pdev, psoTrg, pbo, pptlBrush, &state)) return FALSE;
    if (!GrSetBkMode(pdev, ModeOfRop4(rop4))) return FALSE;
    if (!GrSetRop(pdev, rop4 == kRopMaskedCopy && psoMask == nullptr ? kRopCopy : rop4)) return FALSE;
    if (!SetImageColors(pdev, pbo, &state)) return FALSE;
    if (GrSelectClip(pdev, pco) == -1) return FALSE;
    return GrBltImage(pdev, pxlo, psoSrc, prclTrg, pptlSrc, psoMask, pptlMask, rop4);
}

extern "C" BOOL APIENTRY DrvCopyBits(SURFOBJ* psoDest, SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclDest,
                                     POINTL* pptlSrc) {
    if (psoDest == nullptr || psoSrc == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // A read back from the printer surface: the printer keeps no picture, so the bitmap gets white.
    if (psoSrc->iType != STYPE_BITMAP) return EngEraseSurface(psoDest, prclDest, 0xFFFFFFFF);
    // Only the printer surface takes copies (the band bitmap hooks none).
    if (psoDest->iType != STYPE_DEVICE) return FALSE;
    BOOL result = FALSE;
    PrinterDevice* pdev = HookHead(psoDest, &result);
    if (pdev == nullptr) return result;
    if (prclDest == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!GrSetRop(pdev, kRopCopy) || GrSelectClip(pdev, pco) == -1) return FALSE;
    return GrCopyImage(pdev, pxlo, psoSrc, pptlSrc, prclDest);
}

extern "C" BOOL APIENTRY DrvStretchBlt(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco,
                                       XLATEOBJ* pxlo, COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDest,
                                       RECTL* prclSrc, POINTL* pptlMask, ULONG iMode) {
    BOOL result = FALSE;
    PrinterDevice* pdev = HookHead(psoDest, &result);
    if (pdev == nullptr) return result;
    const bool monochrome = pdev->colorProcess == 1 && pdev->color == 1;
    if (pdev->banding != 0) {
        return EngStretchBlt(psoDest, psoSrc, psoMask, pco, pxlo, pca, pptlHTOrg, prclDest, prclSrc, pptlMask,
                             monochrome ? static_cast<ULONG>(HALFTONE) : iMode);
    }
    if (psoSrc == nullptr || psoSrc->iType != STYPE_BITMAP) return FALSE;
    if (pdev->monoSurface != 0 && monochrome) {
        COLORADJUSTMENT defaults = kGrDefaultColorAdjustment;
        return EngStretchBlt(psoDest, psoSrc, psoMask, pco, pxlo, pca != nullptr ? pca : &defaults, pptlHTOrg,
                             prclDest, prclSrc, pptlMask, HALFTONE);
    }
    if (GrSelectClip(pdev, pco) == -1 || !GrSetRop(pdev, kRopCopy)) return FALSE;
    return GrStretchImage(pdev, pxlo, psoSrc, pca, pptlHTOrg, prclDest, prclSrc, psoMask, pptlMask,
                          psoMask != nullptr ? kRopMaskedCopy : 0xCCCC);
}

extern "C" BOOL APIENTRY DrvStretchBltROP(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco,
                                          XLATEOBJ* pxlo, COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDest,
                                          RECTL* prclSrc, POINTL* pptlMask, ULONG iMode, BRUSHOBJ* pbo, DWORD rop4) {
    BOOL result = FALSE;
    PrinterDevice* pdev = HookHead(psoDest, &result);
    if (pdev == nullptr) return result;
    if (pdev->banding != 0) {
        return EngStretchBltROP(psoDest, psoSrc, psoMask, pco, pxlo, pca, pptlHTOrg, prclDest, prclSrc, pptlMask,
                                iMode, pbo, rop4);
    }
    if (psoSrc == nullptr || psoSrc->iType != STYPE_BITMAP) return FALSE;
    if (!GrSetBkMode(pdev, ModeOfRop4(rop4))) return FALSE;
    // Only a brush object brings a pattern and colours; without one the colours in force stay.
    ColorState state{};
    if (pbo != nullptr &&
        (!SelectImageBrush(pdev, psoDest, pbo, pptlHTOrg, &state) || !SetImageColors(pdev, pbo, &state))) {
        return FALSE;
    }
    if (!GrSetRop(pdev, rop4 == kRopMaskedCopy && psoMask == nullptr ? kRopCopy : rop4)) return FALSE;
    if (GrSelectClip(pdev, pco) == -1) return FALSE;
    return GrStretchImage(pdev, pxlo, psoSrc, pca, pptlHTOrg, prclDest, prclSrc, psoMask, pptlMask, rop4);
}
