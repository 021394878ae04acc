// The printer's driver directory and the process's PATH.
#pragma once

#include <platform/windows.h>

struct PrinterDevice;

// Characters a driver-directory buffer must hold.
constexpr DWORD kGrDriverDirChars = 260;
// A driver path longer than this is refused.
constexpr DWORD kGrMaxDriverPathChars = 240;
// Characters of the first buffer PATH is read into.
constexpr DWORD kGrPathBufferChars = 4096;

// The printer's driver directory into buffer (at least kGrDriverDirChars characters), also
// put on the process's PATH; with withLibrary the full path of the output library
// (directory + "\" + outputLibraryName). On FALSE the buffer holds an empty string.
BOOL GrGetDriverDirectory(PrinterDevice* pdev, HANDLE printer, WCHAR* buffer, BOOL withLibrary);

// Appends ";" and directory to the process's PATH unless PATH already contains it (a missing
// PATH counts as empty). Buffers beyond the first come from the pool. FALSE when PATH could
// not be read or set; PATH is then left as it was.
BOOL GrAddToPath(PrinterDevice* pdev, const WCHAR* directory);
