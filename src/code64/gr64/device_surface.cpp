// Drawing surfaces of a PDEV and the band loop.
#include "device_surface.h"

#include <cstring>
#include <string_view>

#include "device_record.h"
#include "driver_hooks.h"
#include "image_copy.h"
#include "image_encode.h"
#include "state_caches.h"
#include "state_clip.h"

// ---------------------------------------------------------------------------
// Band geometry, surface format and hooks

LONG GrBandHeight(LONG surfaceWidth, LONG surfaceHeight) {
    const LONG rowBytes = ((surfaceWidth + 31) / 32) * 4;
    if (rowBytes <= 0) return surfaceHeight;
    const LONG rows = (307200 / rowBytes / 32 + 1) * 32;
    return rows < surfaceHeight ? rows : surfaceHeight;
}

ULONG GrSurfaceFormat(const PrinterDevice* pdev) {
    if (!GrIsMonochromePage(pdev)) return BMF_24BPP;
    // The band bitmap of a monochrome page is always 1-bit; the device surface only when
    // the settings ask for it.
    return (pdev->banding != 0 || pdev->monoSurface != 0) ? BMF_1BPP : BMF_24BPP;
}

FLONG GrSurfaceHooks(const PrinterDevice* pdev) {
    if (pdev->banding != 0) return kGrBandHooks;
    return pdev->hookChoice != 0 ? kGrDeviceHooks : kGrDeviceHooks | HOOK_STRETCHBLTROP;
}

// ---------------------------------------------------------------------------
// Hooks

namespace {

// The band bitmap goes back to white (0xFF bytes) before each band is rendered.
void WhitenBand(SURFOBJ* band) {
    if (band->pvBits != nullptr && band->cjBits != 0) std::memset(band->pvBits, 0xFF, band->cjBits);
}

constexpr DWORD kNoMoreBands = 0xFFFFFFFF;

}  // namespace

extern "C" HSURF APIENTRY DrvEnableSurface(DHPDEV dhpdev) {
    PrinterDevice* pdev = GrPdevFromHandle(dhpdev);
    if (pdev == nullptr) return nullptr;
    const ULONG format = GrSurfaceFormat(pdev);
    HSURF surface = nullptr;
    if (pdev->banding != 0) {
        if (pdev->surfaceWidth <= 0 || pdev->surfaceHeight <= 0) return nullptr;
        const SIZEL size{pdev->surfaceWidth, GrBandHeight(pdev->surfaceWidth, pdev->surfaceHeight)};
        const LONG rowBytes = GrRowBytes(format, size.cx);
        if (rowBytes == 0) return nullptr;
        surface = reinterpret_cast<HSURF>(EngCreateBitmap(size, rowBytes, format, BMF_TOPDOWN, nullptr));
        if (surface == nullptr) return nullptr;
        if (!EngMarkBandingSurface(surface)) {
            EngDeleteSurface(surface);
            return nullptr;
        }
    } else {
        const SIZEL size{pdev->surfaceWidth, pdev->surfaceHeight};
        surface = EngCreateDeviceSurface(reinterpret_cast<DHSURF>(pdev), size, format);
        if (surface == nullptr) return nullptr;
    }
    if (!EngAssociateSurface(surface, pdev->hdev, GrSurfaceHooks(pdev))) {
        EngDeleteSurface(surface);
        return nullptr;
    }
    // A second enable replaces the first surface rather than losing it.
    if (pdev->surface != nullptr) EngDeleteSurface(pdev->surface);
    pdev->surface = surface;
    return surface;
}

extern "C" void APIENTRY DrvDisableSurface(DHPDEV dhpdev) {
    // An invalid record is ignored without a last error.
    auto* pdev = reinterpret_cast<PrinterDevice*>(dhpdev);
    if (!GrIsValidPdev(pdev)) return;
    if (pdev->surface != nullptr) {
        EngDeleteSurface(pdev->surface);
        pdev->surface = nullptr;
    }
}

extern "C" BOOL APIENTRY DrvStartBanding(SURFOBJ* pso, POINTL* pptl) {
    PrinterDevice* pdev = GrPdevFromSurface(pso);
    if (pdev == nullptr) return FALSE;
    if (pptl == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // 2. A spooled page whose start the engine did not announce is started here.
    if (pdev->emfSpool != 0 && pdev->pageStartedInBand == 0) {
        if (!DrvStartPage(pso)) return FALSE;
    }
    pdev->pageStartedInBand = 0;
    // 3. The first band is at the page's origin.
    pdev->bandX = 0;
    pdev->bandY = 0;
    pdev->bandCount = 0;
    pptl->x = 0;
    pptl->y = 0;
    // 4. Bands are plain copies without a clip.
    if (GrSelectClip(pdev, nullptr) == -1) return FALSE;
    if (!GrSetRop(pdev, GrRop3FromRop(0xCC0020))) return FALSE;
    // 5. A white band to render into.
    WhitenBand(pso);
    return TRUE;
}

extern "C" BOOL APIENTRY DrvNextBand(SURFOBJ* pso, POINTL* pptl) {
    PrinterDevice* pdev = GrPdevFromSurface(pso);
    if (pdev == nullptr) return FALSE;
    // After the last band there is no band to send.
    if (pptl == nullptr || (pdev->bandX == kNoMoreBands && pdev->bandY == kNoMoreBands)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // 2. The band just rendered.
    pdev->bandCount += 1;
    const LONG bandWidth = pdev->surfaceWidth;
    const LONG bandHeight = GrBandHeight(pdev->surfaceWidth, pdev->surfaceHeight);
    const auto bandX = static_cast<LONG>(pdev->bandX);
    const auto bandY = static_cast<LONG>(pdev->bandY);
    RECTL rendered{bandX, bandY, bandX + bandWidth, bandY + bandHeight};
    // 3. The next band, or none when this one reaches the page bottom.
    const bool last = static_cast<LONGLONG>(bandY) + bandHeight >= pdev->surfaceHeight || bandHeight <= 0;
    const POINTL next = last ? POINTL{-1, -1} : POINTL{bandX, bandY + bandHeight};
    // 4. The band goes out as an image, then back to white.
    POINTL origin{0, 0};
    GrCopyImage(pdev, nullptr, pso, &origin, &rendered);
    WhitenBand(pso);
    // 5.
    pdev->bandX = static_cast<DWORD>(next.x);
    pdev->bandY = static_cast<DWORD>(next.y);
    *pptl = next;
    return last ? DrvSendPage(pso) : TRUE;
}
