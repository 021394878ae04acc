// Brush selection for a drawing call and the small conversions the drawing hooks share:
// mixes from raster operations, the colour state's mix and mode, colour byte order, and the
// transform scale that geometric line widths are multiplied by.
#pragma once

#include <platform/winddi.h>
#include <platform/windows.h>

#include "stream_inputs.h"

struct CommandStream;
struct PrinterDevice;

// The brush of a drawing call: the engine's realisation of a hatch or pattern brush (null
// when it has none), else the PrinterDevice's scratch solid brush filled with the colour.
// Either way its host-matched field follows BR_HOST_ICM. Null for a null brush.
RealizedBrush* GrSelectBrush(PrinterDevice* pdev, SURFOBJ* target, BRUSHOBJ* brush, POINTL* origin);
// The mix (low byte), mode (1 when the background mix is R2_NOP, else 2) and third-colour
// switch (request 1) of a colour state; 1.
int GrMixToBrushState(PrinterDevice* pdev, WORD mixWord, ColorState* state, int thirdRequest);
// Exchanges bits 0-7 and 16-23 of a colour.
void GrSwapColorBytes(DWORD* color);
// Swaps the first and second colours, and the third when it is not 0.
void GrSwapStateColors(ColorState* state);
// The mix word of a rop4: background mix (pattern-only code of bits 8-15) high, foreground
// mix (bits 0-7) low; 0 for a code that is not pattern-only.
WORD GrMixFromRop4(DWORD rop4);
// The transform's scale in 24.8 fixed point (mean of |eM11| and |eM22|), -1 for the identity,
// a null transform or one the engine does not answer.
LONG GrGetXformScale(XFORMOBJ* xform);
