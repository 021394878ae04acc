// Colour dithering: the driver leaves every colour to the engine's halftoning.
#include "driver_entry.h"
#include "device_record.h"

extern "C" ULONG APIENTRY DrvDitherColor(DHPDEV dhpdev, ULONG, ULONG, ULONG*) {
    if (GrPdevFromHandle(dhpdev) == nullptr) return 0;
    return DCR_HALFTONE;
}
