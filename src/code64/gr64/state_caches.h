// The per-page state caches of the printer's raster operation, background mode, brush pattern
// and colour: each setter appends its record only when the printer does not already hold
// that state on the current page.
#pragma once

#include <platform/winddi.h>
#include <platform/windows.h>

#include "stream_inputs.h"

struct CommandStream;
struct PrinterDevice;

// The ternary raster operation of a 32-bit raster-operation code (bits 16-23).
inline DWORD GrRop3FromRop(DWORD rop) { return (rop >> 16) & 0xFF; }
// Selects a raster operation: record 0x31 when the cache does not already hold its low byte.
// FALSE when the record cannot be appended; the cache then stays as it was.
BOOL GrSetRop(PrinterDevice* pdev, DWORD rop);

// Records 0x32, 0x40 and 0x30, each only when the printer does not already hold the state.
// FALSE when the record cannot be appended (or for a null brush or state); the cache then
// stays as it was.
// The background mode (0x32).
BOOL GrSetBkMode(PrinterDevice* pdev, DWORD mode);
// The brush pattern (0x40).
BOOL GrSetPattern(PrinterDevice* pdev, const RealizedBrush* brush);
// The colours of a drawing call (0x30).
BOOL GrSetColor(PrinterDevice* pdev, const ColorState* state);
