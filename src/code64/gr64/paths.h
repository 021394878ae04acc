// Paths, lines and geometry: the path records of strokes and fills (also used for clip
// regions and glyph outlines), the line attributes, and the small integer geometry that text
// and fonts share.
#pragma once

#include <platform/winddi.h>
#include <platform/windows.h>

struct PrinterDevice;

// One path record for the whole path in the given mode (0-5, with the closed and subpath
// bits added here), or null when it cannot be written.
BYTE* GrEncodePath(PrinterDevice* pdev, PATHOBJ* path, BYTE mode);
// 1 when the driver takes the path on as it is: always without the simplify setting,
// otherwise when it has at most 5000 curves.
DWORD GrIsSimplePath(PrinterDevice* pdev, PATHOBJ* path);
