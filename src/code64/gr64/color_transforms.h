// Colour transforms of a PrinterDevice (the engine's device colour management).
#pragma once

struct PrinterDevice;

// Deletes the record's colour transform and closes its profile, each when there is one.
void GrReleaseColorTransform(PrinterDevice* pdev);
