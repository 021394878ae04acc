// What the driver tells the engine about the device when a PDEV is created: the GDIINFO
// and DEVINFO records, the halftone pattern size, the default palette, and the table that
// pairs character sets with ANSI code pages for the default font.
#pragma once

#include <platform/winddi.h>
#include <platform/windows.h>

#include <array>

struct PrinterDevice;

// One row of the code-page table.
struct CharsetCodePage {
    BYTE charset;
    WORD codePage;
};
extern const std::array<CharsetCodePage, 14> kCharsetCodePages;

// Dither cell sizes by halftone pattern size index (width and height alike).
extern const std::array<USHORT, 16> kDitherSizes;

// Modes of GrMapCharsetCodePage.
constexpr int kMapByCharset = 1;
constexpr int kMapByCodePage = 2;

// Fills the caller's GDIINFO: min(size, sizeof(GDIINFO)) bytes; nothing for a null record.
void GrFillGdiInfo(PrinterDevice* pdev, ULONG size, GDIINFO* gdiInfo);
// Fills the caller's DEVINFO (min(size, sizeof(DEVINFO)) bytes) and makes the default
// palette; FALSE when the palette cannot be made.
BOOL GrFillDevInfo(PrinterDevice* pdev, ULONG size, DEVINFO* devInfo, ULONG patternSize);
// The halftone pattern size index for the resolution (two steps smaller with smaller).
ULONG GrHalftonePatternSize(ULONG xResolution, ULONG yResolution, BOOL smaller);
// The code-page table's row of a character set (kMapByCharset) or code page (kMapByCodePage).
BOOL GrMapCharsetCodePage(UINT value, CharsetCodePage* out, int mode);
// The engine's ANSI code page.
UINT GrGetAnsiCodePage();
