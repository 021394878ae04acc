// Drawing surfaces of a PDEV, the band loop, and the lookup of the driver directory.
#pragma once

#include <platform/winddi.h>
#include <platform/windows.h>

struct PrinterDevice;

// Rows of a band for a page of this width and height: about 300 KB of 1-bit data rounded up
// to whole 32-row steps, never more than the page height.
LONG GrBandHeight(LONG surfaceWidth, LONG surfaceHeight);

// Hooks of the band bitmap: the engine renders everything else into it.
constexpr FLONG kGrBandHooks = HOOK_BITBLT | HOOK_STRETCHBLT | HOOK_TEXTOUT;
// Hooks of the device surface; HOOK_STRETCHBLTROP joins them unless hookChoice is set.
constexpr FLONG kGrDeviceHooks = HOOK_BITBLT | HOOK_STRETCHBLT | HOOK_TEXTOUT | HOOK_STROKEPATH | HOOK_FILLPATH |
                                 HOOK_STROKEANDFILLPATH | HOOK_COPYBITS;
static_assert(kGrBandHooks == 0xB && kGrDeviceHooks == 0x4EB);

// The surface format and hooks DrvEnableSurface gives a PDEV.
ULONG GrSurfaceFormat(const PrinterDevice* pdev);
FLONG GrSurfaceHooks(const PrinterDevice* pdev);

// Characters a driver-directory buffer must hold.
constexpr DWORD kGrDriverDirChars = 260;
// A driver path longer than this is refused.
constexpr DWORD kGrMaxDriverPathChars = 240;
// Characters of the first buffer PATH is read into.
constexpr DWORD kGrPathBufferChars = 4096;

// The printer's driver directory into buffer (at least kGrDriverDirChars characters), also
// put on the process's PATH; with withLibrary the full path of the output library
// (directory + "\" + outputLibraryName). On FALSE the buffer holds an empty string.
BOOL GrGetDriverDirectory(PrinterDevice* pdev, HANDLE printer, WCHAR* buffer, BOOL withLibrary);

// Appends ";" and directory to the process's PATH unless PATH already contains it (a missing
// PATH counts as empty). Buffers beyond the first come from the pool. FALSE when PATH could
// not be read or set; PATH is then left as it was.
BOOL GrAddToPath(PrinterDevice* pdev, const WCHAR* directory);
