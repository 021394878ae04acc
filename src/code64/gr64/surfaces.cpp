// Drawing surfaces, the band loop and the driver directory. (Being written.)
#include "surfaces.h"

#include "gr_entry.h"
#include "printer_device.h"

// Rows are padded to 32 bits. The "+ 1" adds a step even when the division is exact: a width of
// 4800 gives 600 bytes a row, 512 rows fill 307200 bytes, and the result is 17 * 32 = 544 rows.
LONG GrBandHeight(LONG surfaceWidth, LONG surfaceHeight) {
    const LONG rowBytes = ((surfaceWidth + 31) / 32) * 4;
    // A zero width gives zero row bytes, which must not reach the division below.
    if (rowBytes <= 0) return surfaceHeight;
    const LONG rows = (307200 / rowBytes / 32 + 1) * 32;
    return rows < surfaceHeight ? rows : surfaceHeight;
}

BOOL GrGetDriverDirectory(PrinterDevice*, HANDLE, WCHAR*, BOOL) { return FALSE; }

extern "C" HSURF APIENTRY DrvEnableSurface(DHPDEV dhpdev) {
    GrPdevFromHandle(dhpdev);
    return nullptr;
}
extern "C" void APIENTRY DrvDisableSurface(DHPDEV) {}
extern "C" BOOL APIENTRY DrvStartBanding(SURFOBJ* pso, POINTL*) { return GrPdevFromSurface(pso) != nullptr; }
extern "C" BOOL APIENTRY DrvNextBand(SURFOBJ* pso, POINTL*) { return GrPdevFromSurface(pso) != nullptr; }
