// Least forms of the two text hooks, whose work comes with the text output (the drawing and
// brush hooks have theirs in image_hooks, path_hooks and state_brush_realize).
// Each validates its device record first, as every hook does, then answers as a call the
// driver does not support yet: DrvTextOut follows the common head of the drawing hooks (no
// output wanted: success; a failed write: failure) and otherwise fails with
// ERROR_NOT_SUPPORTED.
#include "device_record.h"
#include "driver_hooks.h"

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

}  // namespace

// Glyph bitmaps for every font until the text output chooses per font.
extern "C" ULONG APIENTRY DrvGetGlyphMode(DHPDEV dhpdev, FONTOBJ*) {
    if (GrPdevFromHandle(dhpdev) == nullptr) return 0;
    return kGlyphModeBits;
}
extern "C" BOOL APIENTRY DrvTextOut(SURFOBJ* pso, STROBJ*, FONTOBJ*, CLIPOBJ*, RECTL*, RECTL*, BRUSHOBJ*, BRUSHOBJ*,
                                    POINTL*, MIX) {
    return PendingDrawing(pso);
}
