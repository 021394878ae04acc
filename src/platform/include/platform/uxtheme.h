// Visual styles of the platform stand-in: the theme calls of the visual-styles library, served
// by LoadLibraryW("uxtheme.dll") and GetProcAddress as on Windows (and callable directly).
//
// One theme is installed: its "Tab" class draws the tab body (part TABP_PANE, 9) as a plain
// face halfway between the button face (COLOR_BTNFACE) and white, which a person tells from
// the dialog face behind it. Themes are active unless a test turns them off
// (PlatSetThemesActive, user_control.h); while they are off OpenThemeData answers null.
#pragma once

#include <platform/gdi.h>
#include <platform/wintypes.h>

using HTHEME = HANDLE;

#define TABP_PANE 9
#ifndef E_HANDLE
#define E_HANDLE (static_cast<HRESULT>(0x80070006L))
#endif
#ifndef ERROR_NOT_FOUND
#define ERROR_NOT_FOUND 1168L
#endif

extern "C" {

// Whether visual styles are on for the session.
BOOL WINAPI IsThemeActive();
// The theme data of a semicolon-separated class list for a window (the window may be null);
// null when themes are off or no class is known (ERROR_NOT_FOUND, as E_PROP_ID_UNSUPPORTED
// says on Windows). Known classes: "Tab".
HTHEME WINAPI OpenThemeData(HWND hwnd, LPCWSTR pszClassList);
// Frees theme data; E_HANDLE for a handle that is none.
HRESULT WINAPI CloseThemeData(HTHEME hTheme);
// Draws a part in a state over the rectangle, within the clip rectangle when one is given.
// Parts the theme does not draw answer E_INVALIDARG and draw nothing.
HRESULT WINAPI DrawThemeBackground(HTHEME hTheme, HDC hdc, int iPartId, int iStateId, const RECT* pRect,
                                   const RECT* pClipRect);

}  // extern "C"
