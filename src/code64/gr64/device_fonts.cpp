// The device-font queries of a device that offers the engine no fonts. Every hook validates
// its PrinterDevice first. A face index would name a device font only within 1..fontCount,
// and the count is always 0, so the queries that need a face (metrics, glyph data, advance
// widths) always refuse it; the kerning-pair tree is the empty list and the glyph-set tree
// is absent.
#include "device_fonts.h"

#include "device_record.h"
#include "driver_hooks.h"

namespace {

constexpr ULONG kFontTreeKernPairs = 2;  // QFT_KERNPAIRS
constexpr ULONG kFontTreeGlyphSet = 3;   // QFT_GLYPHSET
constexpr ULONG kWidthsGet = 0;          // QAW_GETWIDTHS
constexpr ULONG kWidthsGetEasy = 1;      // QAW_GETEASYWIDTHS
constexpr LONG kFontDataError = static_cast<LONG>(0xFFFFFFFF);  // FD_ERROR

}  // namespace

const WORD kGrEmptyKerningPairs[3] = {0, 0, 0};

void GrFreeDeviceFonts(PrinterDevice* pdev) {
    if (pdev == nullptr || pdev->deviceFonts == nullptr) return;
    delete static_cast<GrDeviceFontTable*>(pdev->deviceFonts);
    pdev->deviceFonts = nullptr;
    pdev->fontCount = 0;
}

// An invalid record or a face that names no device font (every face): null with
// ERROR_INVALID_PARAMETER.
extern "C" PIFIMETRICS APIENTRY DrvQueryFont(DHPDEV, ULONG_PTR, ULONG, ULONG_PTR* pid) {
    if (pid != nullptr) *pid = 0;
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
}

// The kerning pairs are the empty list whatever the face; no glyph set is offered (null
// without an error code); any other tree is refused.
extern "C" PVOID APIENTRY DrvQueryFontTree(DHPDEV dhpdev, ULONG_PTR, ULONG, ULONG iMode, ULONG_PTR* pid) {
    if (pid != nullptr) *pid = 0;
    if (GrPdevFromHandle(dhpdev) == nullptr) return nullptr;
    if (iMode == kFontTreeKernPairs) return const_cast<WORD*>(kGrEmptyKerningPairs);
    if (iMode == kFontTreeGlyphSet) return nullptr;
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
}

// Glyph data exists only for device fonts: FD_ERROR with ERROR_INVALID_PARAMETER.
extern "C" LONG APIENTRY DrvQueryFontData(DHPDEV, FONTOBJ*, ULONG, HGLYPH, GLYPHDATA*, PVOID, ULONG) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return kFontDataError;
}

// An invalid record is FALSE without an error code; an unknown mode is refused; no glyphs
// is success without touching the output; widths of any face are refused, as no face is a
// device font.
extern "C" BOOL APIENTRY DrvQueryAdvanceWidths(DHPDEV dhpdev, FONTOBJ*, ULONG iMode, HGLYPH*, PVOID,
                                               ULONG cGlyphs) {
    if (!GrIsValidPdev(reinterpret_cast<const PrinterDevice*>(dhpdev))) return FALSE;
    if (iMode != kWidthsGet && iMode != kWidthsGetEasy) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (cGlyphs == 0) return TRUE;
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
}
