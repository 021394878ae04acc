// Visual styles of the platform stand-in: the theme calls of the visual-styles library, served
// by LoadLibraryW("uxtheme.dll") and GetProcAddress as on Windows (and callable directly).
//
// One theme is installed: its "Tab" class draws the tab body (part TABP_PANE, 9) as a plain
// face halfway between the button face (COLOR_BTNFACE) and white, which a person tells from
// the dialog face behind it. Themes are active unless a test turns them off
// (PlatSetThemesActive, user_control.h); while they are off OpenThemeData answers null.
//
// A dialog whose texture is the tab body (EnableThemeDialogTexture with ETDT_ENABLETAB, as the
// property sheet does for each of its pages) paints its background in the tab body while
// themes are on, and gives its statics, check boxes, radio buttons and group boxes a brush of
// it (the dialog manager's answer to WM_CTLCOLORDLG, WM_CTLCOLORSTATIC and WM_CTLCOLORBTN).
// The theme's own dialog texture is the plain button face.
#pragma once

#include <platform/gdi.h>
#include <platform/wintypes.h>

using HTHEME = HANDLE;

#define TABP_PANE 9
#ifndef E_HANDLE
#define E_HANDLE (static_cast<HRESULT>(0x80070006L))
#endif
#ifndef E_NOTIMPL
#define E_NOTIMPL (static_cast<HRESULT>(0x80004001L))
#endif
#ifndef ERROR_NOT_FOUND
#define ERROR_NOT_FOUND 1168L
#endif

// EnableThemeDialogTexture's flags.
#define ETDT_DISABLE 0x00000001
#define ETDT_ENABLE 0x00000002
#define ETDT_USETABTEXTURE 0x00000004
#define ETDT_ENABLETAB (ETDT_ENABLE | ETDT_USETABTEXTURE)
#define ETDT_USEAEROWIZARDTABTEXTURE 0x00000008
#define ETDT_ENABLEAEROWIZARDTAB (ETDT_ENABLE | ETDT_USEAEROWIZARDTABTEXTURE)
#define ETDT_VALIDBITS (ETDT_DISABLE | ETDT_ENABLE | ETDT_USETABTEXTURE | ETDT_USEAEROWIZARDTABTEXTURE)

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
// Turns a dialog's background texture on (ETDT_ENABLE) or off (ETDT_DISABLE) and chooses the
// tab body as the texture (ETDT_USETABTEXTURE; ETDT_ENABLETAB does both). E_HANDLE for a
// window that is none; E_INVALIDARG for no flag, unknown bits, or ETDT_DISABLE with
// ETDT_ENABLE; E_NOTIMPL for the wizard texture, which this theme does not draw.
HRESULT WINAPI EnableThemeDialogTexture(HWND hwnd, DWORD dwFlags);
// Whether the dialog's background texture is on (the window's choice; the texture shows only
// while themes are active).
BOOL WINAPI IsThemeDialogTextureEnabled(HWND hwnd);

}  // extern "C"
