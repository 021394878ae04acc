// GDI's test control (gdi_control.h).
#include <platform/gdi_control.h>

#include "gdi_internal.h"
#include "mask.h"

using namespace plat::gdi;

// Saves a DC's surface or a bitmap as a PNG and counts live objects plus DCs, both under the GDI
// lock, for tests.
bool PlatGdiWritePng(HGDIOBJ bitmapOrDc, const std::string& hostPath) {
    GdiLock lock(Mutex());
    const Bitmap* bitmap = nullptr;
    // The handle is tried as a DC first, then as a bitmap.
    if (Dc* dc = FindDc(static_cast<HDC>(bitmapOrDc)); dc != nullptr)
        bitmap = Target(*dc);
    else
        bitmap = FindBitmap(bitmapOrDc);
    if (bitmap == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    if (!WritePng(*bitmap, hostPath)) {
        SetLastError(ERROR_WRITE_FAULT);
        return false;
    }
    return true;
}

size_t PlatGdiLiveObjects() {
    GdiLock lock(Mutex());
    return LiveObjectCount() + LiveDcCount();
}
