// Drawing state touched by the page flow and the band loop. (Being written.)
#include "drawing_state.h"

#include "printer_device.h"

BOOL GrSetRop(PrinterDevice*, DWORD) { return TRUE; }
void* GrCreateClipCache(PrinterDevice*) { return nullptr; }
void GrResetClipCache(void*) {}
void* GrFreeClipCache(PrinterDevice*, void*) { return nullptr; }
LONG_PTR GrSelectClip(PrinterDevice*, CLIPOBJ*) { return 0; }
BOOL GrCopyImage(PrinterDevice*, XLATEOBJ*, SURFOBJ*, POINTL*, RECTL*) { return TRUE; }
BOOL GrClearGlyphCache(PrinterDevice* pdev) {
    if (pdev != nullptr) ++pdev->glyphGeneration;
    return TRUE;
}
void GrResetPageStateCaches(PrinterDevice* pdev) {
    if (pdev != nullptr) pdev->stateCaches = PdevStateCaches{};
}
