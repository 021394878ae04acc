// ExtEscape: a DC hands an escape to the driver behind it. The stand-in's DCs draw into
// bitmaps and have no printer driver; a host or test gives a DC one with
// PlatGdiSetEscapeHandler, as creating a printer DC would.
#include <platform/gdi.h>
#include <platform/gdi_control.h>

#include <map>

#include "gdi_internal.h"

namespace {

using namespace plat::gdi;

std::map<HDC, PlatEscapeHandler>& Handlers() {
    static std::map<HDC, PlatEscapeHandler> handlers;
    return handlers;
}

}  // namespace

void plat::gdi::ForgetEscapeHandler(HDC hdc) { Handlers().erase(hdc); }

bool PlatGdiSetEscapeHandler(HDC dc, PlatEscapeHandler handler) {
    GdiLock lock(Mutex());
    if (FindDc(dc) == nullptr) return false;
    if (handler)
        Handlers()[dc] = std::move(handler);
    else
        Handlers().erase(dc);
    return true;
}

int WINAPI ExtEscape(HDC hdc, int iEscape, int cjInput, LPCSTR lpInData, int cjOutput, LPSTR lpOutData) {
    PlatEscapeHandler handler;
    {
        GdiLock lock(Mutex());
        if (FindDc(hdc) == nullptr) {
            SetLastError(ERROR_INVALID_HANDLE);
            return -1;
        }
        const auto it = Handlers().find(hdc);
        if (it == Handlers().end()) return 0;
        handler = it->second;
    }
    if (cjInput < 0 || cjOutput < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    const auto* in = reinterpret_cast<const BYTE*>(lpInData);
    auto* out = reinterpret_cast<BYTE*>(lpOutData);
    // The driver is called without the lock: it may draw on the DC.
    return handler(iEscape, in, in == nullptr ? 0 : cjInput, out, out == nullptr ? 0 : cjOutput);
}
