// The colour a property-sheet page shows behind its controls, found the way a program finds
// it: while themes are active and the common controls are 6.00 or later, what the "Tab"
// theme draws for the tab body (DrawThemeBackground, TABP_PANE); otherwise the button face.
// Tests compare a page's pixels with it, never with a colour written out.
#pragma once

#include <platform/commctrl.h>
#include <platform/gdi.h>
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
