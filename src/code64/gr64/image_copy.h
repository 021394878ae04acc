// Bitmaps sent as image records: a bitmap (part) placed in a destination rectangle (also each
// finished band) and the 24-bit part shortcut.
#pragma once

#include <platform/winddi.h>
#include <platform/windows.h>

struct PrinterDevice;

// Sends a bitmap (part) as an image record placed in the destination rectangle.
BOOL GrCopyImage(PrinterDevice* pdev, XLATEOBJ* xlate, SURFOBJ* source, POINTL* sourcePoint, RECTL* destination);

// A part of a 24-bit bitmap (the destination's size at the source point) as one record; null
// when the part does not lie inside the bitmap or cannot be appended.
BYTE* GrSendImage24Part(PrinterDevice* pdev, SURFOBJ* source, POINTL* sourcePoint, RECTL* destination);
