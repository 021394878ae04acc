// Line attributes: the engine's pen as the printer's line state, and the records that give
// that state to the printer.
#pragma once

#include <cstddef>

#include <platform/winddi.h>
#include <platform/windows.h>

struct PrinterDevice;

// The printer's line state as the pen conversion produces it.
struct LineAttr {
    WORD reserved;
    WORD styleUnit;   // device units of one bit of the dash mask
    WORD join;        // 0 round, 1 bevel, 2 miter
    WORD endCap;      // 0 round, 1 butt, 2 square
    WORD width;       // device units, at least 1
    WORD stylePhase;  // start offset into the dash mask in bits; its low byte is sent
    DWORD miterLimit; // 8.8 fixed point
    DWORD dashMask;   // most significant bit first: 1 draws; 0xFFFFFFFF is solid
    DWORD color;      // the pen's solid colour
};

// Default miter limit (10.0) and the limits of a given one (1.0 to 32767.0), in 8.8.
constexpr DWORD kDefaultMiterLimit = 2560;
constexpr DWORD kSolidDashMask = 0xFFFFFFFF;

// Converts the engine's pen into the printer's line state; 1, or 0 when the line cannot be
// drawn by the printer (only geometric lines fail). *geometric is 1 for a geometric line.
int GrConvertLineAttrs(PrinterDevice* pdev, const LINEATTRS* lineAttrs, DWORD color, XFORMOBJ* xform, LineAttr* out,
                       int* geometric);
// Appends the line-state records (0x33-0x36) that differ from what the printer holds; FALSE
// when one cannot be appended.
BOOL GrSelectLineAttrs(PrinterDevice* pdev, const LineAttr* attr);
