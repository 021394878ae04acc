// Drawing surfaces of a PDEV, the band loop, and the driver directory.
#include "device_surface.h"

#include <cstring>
#include <string_view>

#include "state_caches.h"
#include "driver_entry.h"
#include "image_encode.h"
#include "device_record.h"

namespace {

// Characters before the terminator, at most limit + 1 (so that "longer than limit" shows).
SIZE_T BoundedLength(const WCHAR* text, SIZE_T limit) {
    SIZE_T n = 0;
    while (n <= limit && text[n] != 0) ++n;
    return n;
}

}  // namespace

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
// Driver directory and PATH

BOOL GrAddToPath(PrinterDevice* pdev, const WCHAR* directory) {
    if (pdev == nullptr || directory == nullptr) return FALSE;
    const SIZE_T dirLength = BoundedLength(directory, kGrDriverDirChars);
    if (dirLength >= kGrDriverDirChars) return FALSE;
    static const WCHAR kPath[] = u"PATH";

    WCHAR first[kGrPathBufferChars];
    WCHAR* path = first;
    SIZE_T capacity = kGrPathBufferChars;
    WCHAR* extra = nullptr;
    // 0 is a missing or an empty PATH; both count as empty.
    DWORD got = GetEnvironmentVariableW(kPath, first, kGrPathBufferChars);
    if (got == 0) first[0] = 0;
    if (got + dirLength >= kGrPathBufferChars - 1) {
        // Too long for the first buffer (got is then the size PATH needs): read it again into
        // one that also holds the separator and the directory.
        capacity = static_cast<SIZE_T>(got) + dirLength + 2;
        extra = static_cast<WCHAR*>(GrPoolAlloc(pdev->pool, capacity * sizeof(WCHAR)));
        if (extra == nullptr) return FALSE;
        got = GetEnvironmentVariableW(kPath, extra, static_cast<DWORD>(capacity));
        if (got == 0) extra[0] = 0;
        path = extra;
    }
    // PATH may have grown between the two reads: never append past the buffer.
    if (got >= capacity || static_cast<SIZE_T>(got) + dirLength + 2 > capacity) {
        GrPoolFree(pdev->pool, extra);
        return FALSE;
    }
    const std::u16string_view current(path, got);
    BOOL ok = TRUE;
    if (current.find(std::u16string_view(directory, dirLength)) == std::u16string_view::npos) {
        path[got] = u';';
        std::memcpy(path + got + 1, directory, dirLength * sizeof(WCHAR));
        path[got + 1 + dirLength] = 0;
        ok = SetEnvironmentVariableW(kPath, path);
    }
    GrPoolFree(pdev->pool, extra);
    return ok;
}

BOOL GrGetDriverDirectory(PrinterDevice* pdev, HANDLE printer, WCHAR* buffer, BOOL withLibrary) {
    if (buffer == nullptr) return FALSE;
    buffer[0] = 0;
    if (pdev == nullptr || pdev->pool == nullptr) return FALSE;

    // 1. The driver path from DRIVER_INFO_2, sized by a first call.
    DWORD needed = 0;
    GetPrinterDriverW(printer, nullptr, 2, nullptr, 0, &needed);
    if (needed < sizeof(DRIVER_INFO_2W)) return FALSE;
    auto* info = static_cast<BYTE*>(GrPoolAlloc(pdev->pool, needed));
    if (info == nullptr) return FALSE;
    if (!GetPrinterDriverW(printer, nullptr, 2, info, needed, &needed)) {
        GrPoolFree(pdev->pool, info);
        return FALSE;
    }
    DRIVER_INFO_2W driver;
    std::memcpy(&driver, info, sizeof driver);
    SIZE_T length = kGrMaxDriverPathChars + 1;
    if (driver.pDriverPath != nullptr) {
        // A string inside the answer must end inside it.
        const auto* start = reinterpret_cast<const BYTE*>(driver.pDriverPath);
        SIZE_T limit = kGrMaxDriverPathChars;
        if (start >= info && start < info + needed) {
            const SIZE_T room = static_cast<SIZE_T>(info + needed - start) / sizeof(WCHAR);
            if (room == 0) limit = 0;
            else if (room - 1 < limit) limit = room - 1;
        }
        length = BoundedLength(driver.pDriverPath, limit);
        if (length <= limit && driver.pDriverPath[length] == 0) {
            std::memcpy(buffer, driver.pDriverPath, length * sizeof(WCHAR));
            buffer[length] = 0;
        } else {
            length = kGrMaxDriverPathChars + 1;
        }
    }
    GrPoolFree(pdev->pool, info);
    if (length > kGrMaxDriverPathChars) {
        buffer[0] = 0;
        return FALSE;
    }
    SIZE_T cut = length;
    while (cut > 0 && buffer[cut - 1] != u'\\') --cut;
    if (cut == 0) {
        buffer[0] = 0;
        return FALSE;
    }
    const SIZE_T dirLength = cut - 1;
    buffer[dirLength] = 0;

    // 2. The directory goes on PATH; a PATH that cannot be changed does not fail the lookup.
    GrAddToPath(pdev, buffer);

    // 3. The output library's full path.
    if (withLibrary) {
        const WCHAR* name = pdev->outputLibraryName;
        if (name == nullptr) {
            buffer[0] = 0;
            return FALSE;
        }
        const SIZE_T nameLength = BoundedLength(name, kGrDriverDirChars);
        if (dirLength + 1 + nameLength + 1 > kGrDriverDirChars) {
            buffer[0] = 0;
            return FALSE;
        }
        buffer[dirLength] = u'\\';
        std::memcpy(buffer + dirLength + 1, name, nameLength * sizeof(WCHAR));
        buffer[dirLength + 1 + nameLength] = 0;
    }
    return TRUE;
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
