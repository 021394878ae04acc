// Drawing surfaces of a PDEV, the band loop, and the lookup of the driver directory.
#pragma once

#include <platform/windows.h>

struct PrinterDevice;

// Rows of a band for a page of this width and height: about 300 KB of 1-bit data rounded up
// to whole 32-row steps, never more than the page height.
LONG GrBandHeight(LONG surfaceWidth, LONG surfaceHeight);

// Characters a driver-directory buffer must hold.
constexpr DWORD kGrDriverDirChars = 260;

// The printer's driver directory into buffer (at least kGrDriverDirChars characters), also
// put on the process's PATH; with withLibrary the full path of the output library
// (directory + "\" + outputLibraryName).
BOOL GrGetDriverDirectory(PrinterDevice* pdev, HANDLE printer, WCHAR* buffer, BOOL withLibrary);
