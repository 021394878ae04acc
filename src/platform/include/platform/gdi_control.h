// Test control of GDI: pictures of what was drawn, and the count of live objects.
#pragma once

#include <platform/gdi.h>

#include <functional>
#include <string>
#include <vector>

// Writes a bitmap, or the bitmap a DC draws into, as a PNG file at a host path; false
// (ERROR_INVALID_HANDLE) when the handle is neither, or when the file cannot be written.
bool PlatGdiWritePng(HGDIOBJ bitmapOrDc, const std::string& hostPath);
// How many objects (not counting stock objects) and DCs are alive: a leak shows as growth.
size_t PlatGdiLiveObjects();
// The records GDI keeps for windows: the surfaces of top-level windows, the windows' update
// regions (kept once a window was invalidated or validated, even when empty), and the window
// DCs (GetDC, GetWindowDC, BeginPaint) not released. A destroyed window leaves none of them.
struct PlatGdiWindowRecords {
    size_t surfaces = 0;
    size_t updateRegions = 0;
    size_t windowDcs = 0;
    bool operator==(const PlatGdiWindowRecords&) const = default;
};
PlatGdiWindowRecords PlatGdiWindowRecordCounts();
// A window whose update region is not empty (null when none): the message loop sends it
// WM_PAINT when its queue is empty, as GetMessageW does on Windows.
HWND PlatGdiWindowToPaint();

// ---- Display depth -----------------------------------------------------------------------
// The display's bits per pixel: 32 (true colour, the default) or 8 (a palette device:
// GetDeviceCaps answers BITSPIXEL 8, NUMCOLORS 20, SIZEPALETTE 256 and RC_PALETTE in
// RASTERCAPS, and GetNearestColor maps to the DC's palette). Other values are refused
// (false). Surfaces keep 32-bit pixels either way. Process-wide: a test sets it back.
bool PlatGdiSetDisplayBitsPerPixel(int bitsPerPixel);

// ---- Printer escapes ------------------------------------------------------------------
// The driver side of a DC for ExtEscape, as a printer DC has one: the handler gets the
// escape, the input bytes (cjInput of them, none when null) and the output buffer, and its
// answer is ExtEscape's. An empty handler takes it away. False when the DC does not exist.
using PlatEscapeHandler = std::function<int(int escape, const BYTE* in, int inSize, BYTE* out, int outSize)>;
bool PlatGdiSetEscapeHandler(HDC dc, PlatEscapeHandler handler);

// ---- Font families ----------------------------------------------------------------------
// A family a test adds to what EnumFontFamiliesW and EnumFontFamiliesExW report, after the
// installed fonts: its face name and font type (RASTER_FONTTYPE, DEVICE_FONTTYPE,
// TRUETYPE_FONTTYPE), and the pitch and family and character set its LOGFONTW reports; it is
// drawn with the default face. An empty list takes them away.
struct PlatFontFamily {
    std::u16string face;
    DWORD fontType;
    BYTE pitchAndFamily = 0;
    BYTE charSet = 1;  // DEFAULT_CHARSET
};
void PlatSetExtraFontFamilies(std::vector<PlatFontFamily> families);
// With true, the enumeration reports the families a test added and none of the installed
// fonts (which drawing still uses), so that what depends on this machine's families does not.
void PlatHideInstalledFontFamilies(bool hide);
