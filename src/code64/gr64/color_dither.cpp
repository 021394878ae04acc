// Colour dithering: the driver leaves every colour to the engine's halftoning.
#include "device_record.h"
#include "driver_hooks.h"

extern "C" ULONG APIENTRY DrvDitherColor(DHPDEV dhpdev, ULONG, ULONG, ULONG*) {
    if (GrPdevFromHandle(dhpdev) == nullptr) return 0;
    return DCR_HALFTONE;
}
