// Least forms of the hooks whose work belongs to later areas of the driver (drawing, text,
// brushes, colour transforms).
// Each validates its device record first, as every hook does, then answers as a call the
// driver does not support yet: the drawing hooks follow the common head (no output
// wanted: success; a failed write: failure) and otherwise fail with ERROR_NOT_SUPPORTED.
// The font queries give their final answers: the driver offers no device fonts.
#include "gr_entry.h"
#include "printer_device.h"

namespace {

// The common head of a drawing hook; true when the hook has already answered in *result.
bool DrawingHead(const SURFOBJ* pso, BOOL* result) {
    PrinterDevice* pdev = GrPdevFromSurface(pso);
    if (pdev == nullptr) {
        *result = FALSE;
        return true;
    }
    if (pdev->noOutput != 0) {
        *result = TRUE;
        return true;
    }
    if ((pdev->flags & kPdevWriteFailed) != 0) {
        *result = FALSE;
        return true;
    }
    return false;
}

BOOL NotYet() {
    SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
}

// A drawing hook not yet supported.
BOOL PendingDrawing(const SURFOBJ* pso) {
    BOOL result = FALSE;
    if (DrawingHead(pso, &result)) return result;
    return NotYet();
}

constexpr ULONG kGlyphModeBits = 1;     // FO_GLYPHBITS
constexpr ULONG kDitherHalftone = 2;    // DCR_HALFTONE
constexpr ULONG kFontTreeKernPairs = 2; // QFT_KERNPAIRS
constexpr ULONG kFontTreeGlyphSet = 3;  // QFT_GLYPHSET
constexpr ULONG kWidthsGet = 0;         // QAW_GETWIDTHS
constexpr ULONG kWidthsGetEasy = 1;     // QAW_GETEASYWIDTHS
constexpr LONG kFontDataError = static_cast<LONG>(0xFFFFFFFF);  // FD_ERROR

// The kerning-pair list of a device without fonts: only the all-zero terminator
// (FD_KERNINGPAIR: two 16-bit glyph handles and a 16-bit adjustment).
const WORD kEmptyKerningPairs[3] = {0, 0, 0};

}  // namespace

// To be completed with bit-block transfers and raster images.
extern "C" BOOL APIENTRY DrvBitBlt(SURFOBJ* psoTrg, SURFOBJ*, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, RECTL*, POINTL*, POINTL*,
                                   BRUSHOBJ*, POINTL*, ROP4) {
    return PendingDrawing(psoTrg);
}
extern "C" BOOL APIENTRY DrvStretchBlt(SURFOBJ* psoDest, SURFOBJ*, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, COLORADJUSTMENT*,
                                       POINTL*, RECTL*, RECTL*, POINTL*, ULONG) {
    return PendingDrawing(psoDest);
}
extern "C" BOOL APIENTRY DrvCopyBits(SURFOBJ* psoDest, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, RECTL*, POINTL*) {
    return PendingDrawing(psoDest);
}
extern "C" BOOL APIENTRY DrvStretchBltROP(SURFOBJ* psoDest, SURFOBJ*, SURFOBJ*, CLIPOBJ*, XLATEOBJ*,
                                          COLORADJUSTMENT*, POINTL*, RECTL*, RECTL*, POINTL*, ULONG, BRUSHOBJ*,
                                          DWORD) {
    return PendingDrawing(psoDest);
}

// To be completed with paths, lines and geometry.
extern "C" BOOL APIENTRY DrvStrokePath(SURFOBJ* pso, PATHOBJ*, CLIPOBJ*, XFORMOBJ*, BRUSHOBJ*, POINTL*, LINEATTRS*,
                                       MIX) {
    return PendingDrawing(pso);
}
extern "C" BOOL APIENTRY DrvFillPath(SURFOBJ* pso, PATHOBJ*, CLIPOBJ*, BRUSHOBJ*, POINTL*, MIX, FLONG) {
    return PendingDrawing(pso);
}
extern "C" BOOL APIENTRY DrvStrokeAndFillPath(SURFOBJ* pso, PATHOBJ*, CLIPOBJ*, XFORMOBJ*, BRUSHOBJ*, LINEATTRS*,
                                              BRUSHOBJ*, POINTL*, MIX, FLONG) {
    return PendingDrawing(pso);
}

// To be completed with brush realisation and dithering.
extern "C" BOOL APIENTRY DrvRealizeBrush(BRUSHOBJ*, SURFOBJ* psoTarget, SURFOBJ*, SURFOBJ*, XLATEOBJ*, ULONG) {
    return PendingDrawing(psoTarget);
}
extern "C" ULONG APIENTRY DrvDitherColor(DHPDEV dhpdev, ULONG, ULONG, ULONG*) {
    if (GrPdevFromHandle(dhpdev) == nullptr) return 0;
    return kDitherHalftone;
}

// To be completed with text output and TrueType handling.
extern "C" ULONG APIENTRY DrvGetGlyphMode(DHPDEV dhpdev, FONTOBJ*) {
    if (GrPdevFromHandle(dhpdev) == nullptr) return 0;
    return kGlyphModeBits;
}
extern "C" BOOL APIENTRY DrvTextOut(SURFOBJ* pso, STROBJ*, FONTOBJ*, CLIPOBJ*, RECTL*, RECTL*, BRUSHOBJ*, BRUSHOBJ*,
                                    POINTL*, MIX) {
    return PendingDrawing(pso);
}

// Device-font queries of a device that offers no fonts.
extern "C" PIFIMETRICS APIENTRY DrvQueryFont(DHPDEV, ULONG_PTR, ULONG, ULONG_PTR* pid) {
    if (pid != nullptr) *pid = 0;
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
}
extern "C" PVOID APIENTRY DrvQueryFontTree(DHPDEV dhpdev, ULONG_PTR, ULONG, ULONG iMode, ULONG_PTR* pid) {
    if (pid != nullptr) *pid = 0;
    if (GrPdevFromHandle(dhpdev) == nullptr) return nullptr;
    if (iMode == kFontTreeKernPairs) return const_cast<WORD*>(kEmptyKerningPairs);
    if (iMode == kFontTreeGlyphSet) return nullptr;
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
}
extern "C" LONG APIENTRY DrvQueryFontData(DHPDEV, FONTOBJ*, ULONG, HGLYPH, GLYPHDATA*, PVOID, ULONG) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return kFontDataError;
}
extern "C" BOOL APIENTRY DrvQueryAdvanceWidths(DHPDEV dhpdev, FONTOBJ*, ULONG iMode, HGLYPH*, PVOID, ULONG cGlyphs) {
    if (!GrIsValidPdev(reinterpret_cast<PrinterDevice*>(dhpdev))) return FALSE;
    if (iMode != kWidthsGet && iMode != kWidthsGetEasy) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (cGlyphs == 0) return TRUE;
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
}

// To be completed with the colour-transform hooks.
extern "C" HANDLE APIENTRY DrvIcmCreateColorTransform(DHPDEV dhpdev, LPLOGCOLORSPACEW, PVOID, ULONG, PVOID, ULONG,
                                                      PVOID, ULONG, DWORD) {
    if (GrPdevFromHandle(dhpdev) == nullptr) return nullptr;
    NotYet();
    return nullptr;
}
extern "C" BOOL APIENTRY DrvIcmDeleteColorTransform(DHPDEV dhpdev, HANDLE) {
    if (GrPdevFromHandle(dhpdev) == nullptr) return FALSE;
    return NotYet();
}
