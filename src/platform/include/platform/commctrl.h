// Common-control services of the window system: window subclassing by procedure and id.
// (The common controls themselves come with their class procedures.)
#pragma once

#include <platform/user.h>

// The version record of a system library (DllGetVersion): cbSize is set by the caller.
typedef struct _DLLVERSIONINFO {
    DWORD cbSize;
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformID;
} DLLVERSIONINFO;
static_assert(sizeof(DLLVERSIONINFO) == 20);
#define DLLVER_PLATFORM_NT 0x00000002

using SUBCLASSPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM, UINT_PTR uIdSubclass, DWORD_PTR dwRefData);

extern "C" {

// Installs (or, for a procedure and id already installed, updates the reference data of) a
// subclass of the window; the newest subclass sees messages first and hands on with
// DefSubclassProc. Each subclass is keyed by its procedure and id. FALSE for a window that
// is not a window of the calling thread.
BOOL WINAPI SetWindowSubclass(HWND hWnd, SUBCLASSPROC pfnSubclass, UINT_PTR uIdSubclass, DWORD_PTR dwRefData);
BOOL WINAPI GetWindowSubclass(HWND hWnd, SUBCLASSPROC pfnSubclass, UINT_PTR uIdSubclass, DWORD_PTR* pdwRefData);
BOOL WINAPI RemoveWindowSubclass(HWND hWnd, SUBCLASSPROC pfnSubclass, UINT_PTR uIdSubclass);
// The common controls' version, served as the entry "DllGetVersion" of "comctl32.dll": 6.0
// (the controls with visual styles) unless a test chose another (PlatSetCommonControlsVersion,
// user_control.h). E_INVALIDARG unless cbSize is 20.
HRESULT WINAPI DllGetVersion(DLLVERSIONINFO* pdvi);
// Passes the message to the next subclass, or to the window procedure below the chain.
LRESULT WINAPI DefSubclassProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);

}  // extern "C"

// The common controls' records, messages and notifications, a header per family.
#include <platform/commctrl_bars.h>
#include <platform/commctrl_views.h>
