// Paths, lines and geometry. (Being written.)
#include "paths.h"

#include "printer_device.h"

BYTE* GrEncodePath(PrinterDevice*, PATHOBJ*, BYTE) { return nullptr; }
DWORD GrIsSimplePath(PrinterDevice*, PATHOBJ*) { return 1; }
