// Property-sheet pages as tests make and look at them: a modeless sheet of one page made from a
// template, a pixel of a window as the last painting left it, and the colour a page shows
// behind its controls, found the way a program finds it: while themes are active and the
// common controls are 6.00 or later, what the "Tab" theme draws for the tab body
// (DrawThemeBackground, TABP_PANE); otherwise the button face. Tests compare a page's pixels
// with it, never with a colour written out.
#pragma once

#include <platform/commctrl.h>
#include <platform/gdi.h>
#include <platform/prsht.h>
#include <platform/uxtheme.h>

inline COLORREF PageBackground() {
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    DLLVERSIONINFO version{sizeof(DLLVERSIONINFO), 0, 0, 0, 0};
    if (!IsThemeActive() || DllGetVersion(&version) != S_OK || version.dwMajorVersion < 6) return face;
    HTHEME theme = OpenThemeData(nullptr, u"Tab");
    if (theme == nullptr) return face;
    HDC dc = CreateCompatibleDC(nullptr);
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), 1, -1, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    HBITMAP pixel = CreateDIBSection(dc, &info, DIB_RGB_COLORS, nullptr, nullptr, 0);
    HGDIOBJ kept = SelectObject(dc, pixel);
    const RECT one{0, 0, 1, 1};
    COLORREF body = face;
    if (DrawThemeBackground(theme, dc, TABP_PANE, 0, &one, nullptr) == S_OK) body = GetPixel(dc, 0, 0);
    SelectObject(dc, kept);
    DeleteObject(pixel);
    DeleteDC(dc);
    CloseThemeData(theme);
    return body;
}

// A pixel of a window's client area as the last painting left it.
inline COLORREF WindowPixel(HWND window, int x, int y) {
    HDC dc = GetDC(window);
    const COLORREF c = GetPixel(dc, x, y);
    ReleaseDC(window, dc);
    return c;
}

// A modeless property sheet captioned "Printer" whose one page is made from the template with
// the procedure; null when the sheet cannot be made. The caller destroys the sheet.
inline HWND OnePageSheet(const DLGTEMPLATE* page, DLGPROC procedure) {
    PROPSHEETPAGEW p{};
    p.dwSize = sizeof(p);
    p.dwFlags = PSP_DLGINDIRECT;
    p.pResource = page;
    p.pfnDlgProc = procedure;
    PROPSHEETHEADERW h{};
    h.dwSize = sizeof(h);
    h.dwFlags = PSH_PROPSHEETPAGE | PSH_MODELESS;
    h.pszCaption = u"Printer";
    h.nPages = 1;
    h.ppsp = &p;
    return reinterpret_cast<HWND>(PropertySheetW(&h));
}
