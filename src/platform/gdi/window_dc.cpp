// Device contexts of the screen and of windows: GetDC, GetWindowDC, ReleaseDC, and the
// painting cycle (BeginPaint, EndPaint, InvalidateRect, UpdateWindow).
#include "gdi_internal.h"

namespace plat::gdi {

// Windows have no surfaces until the window records exist to hang them on.
Bitmap* WindowSurface(HWND) { return nullptr; }

}  // namespace plat::gdi

using namespace plat::gdi;

namespace {

HDC ScreenDc() {
    GdiLock lock(Mutex());
    auto dc = std::make_unique<Dc>();
    dc->kind = DcKind::Screen;
    return AddDc(std::move(dc));
}

BOOL NoWindow() {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
}

}  // namespace

extern "C" {

HDC WINAPI GetDC(HWND hWnd) {
    if (hWnd == nullptr) return ScreenDc();
    NoWindow();
    return nullptr;
}

HDC WINAPI GetWindowDC(HWND hWnd) { return GetDC(hWnd); }

int WINAPI ReleaseDC(HWND hWnd, HDC hDC) {
    (void)hWnd;
    GdiLock lock(Mutex());
    Dc* dc = FindDc(hDC);
    if (dc == nullptr || dc->kind == DcKind::Memory) return 0;
    RemoveDc(hDC);
    return 1;
}

HDC WINAPI BeginPaint(HWND hWnd, LPPAINTSTRUCT lpPaint) {
    (void)hWnd;
    (void)lpPaint;
    NoWindow();
    return nullptr;
}

BOOL WINAPI EndPaint(HWND hWnd, const PAINTSTRUCT* lpPaint) {
    (void)hWnd;
    (void)lpPaint;
    return NoWindow();
}

BOOL WINAPI InvalidateRect(HWND hWnd, const RECT* lpRect, BOOL bErase) {
    (void)hWnd;
    (void)lpRect;
    (void)bErase;
    return NoWindow();
}

BOOL WINAPI ValidateRect(HWND hWnd, const RECT* lpRect) {
    (void)hWnd;
    (void)lpRect;
    return NoWindow();
}

BOOL WINAPI GetUpdateRect(HWND hWnd, LPRECT lpRect, BOOL bErase) {
    (void)hWnd;
    (void)lpRect;
    (void)bErase;
    return NoWindow();
}

BOOL WINAPI UpdateWindow(HWND hWnd) {
    (void)hWnd;
    return NoWindow();
}

BOOL WINAPI RedrawWindow(HWND hWnd, const RECT* lprcUpdate, HRGN hrgnUpdate, UINT flags) {
    (void)hWnd;
    (void)lprcUpdate;
    (void)hrgnUpdate;
    (void)flags;
    return NoWindow();
}

}  // extern "C"
