// Drawing surfaces of a PDEV and the band loop.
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

// The surface format and hooks DrvEnableSurface gives a PDEV (band bitmap or device surface).
ULONG GrSurfaceFormat(const PrinterDevice* pdev);
FLONG GrSurfaceHooks(const PrinterDevice* pdev);
