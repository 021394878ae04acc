// Pages per sheet: the pages the application draws are put several to a printed sheet. The job
// header tells the printer how many (NUP=); the driver names, at the start of each page, the
// cell of the sheet the page goes to, in the order the person chose, and draws a border round
// the page when asked.
#pragma once

#include <platform/winddi.h>
#include <platform/windows.h>

struct PrinterDevice;
struct SettingsContext;

// The order the pages take on the sheet.
enum class GrNupOrder {
    kAcross,           // left to right, then down (one column: top to bottom)
    kBackward,         // right to left, then down (one column: bottom to top)
    kDown,             // top to bottom, then the next column to the right
    kDownFromRight,    // top to bottom, the columns from the right
};

struct GrNupLayout {
    LONG pages = 1;    // pages per sheet: 2, 4, 9 or 16
    LONG columns = 1;
    LONG rows = 1;
    GrNupOrder order = GrNupOrder::kAcross;
    bool borders = false;
};

// The layout of an N-up type (zdmNUPType) on a sheet whose printable area is width x length:
// false for a type that puts no pages together (off, a poster, an unknown type). Two pages
// share the longer side of the sheet.
bool GrNupLayoutOfType(LONG type, LONG width, LONG length, GrNupLayout* layout);
// The job's layout: false while pages per sheet is off or makes a poster.
bool GrReadNup(SettingsContext* settings, LONG width, LONG length, GrNupLayout* layout);
// The cell of the index-th page on its sheet (counted from 0 in the chosen order, taken modulo
// the pages per sheet), in dots of the sheet's printable area width x length. The cells tile
// the area without gaps or overlaps.
RECTL GrNupCell(const GrNupLayout& layout, LONG index, LONG width, LONG length);

// After a page's begin record: the placement of the device's current page (pdev->pageCount)
// on its sheet, when pages per sheet is on. TRUE when sent or nothing to send.
BOOL GrSendNupPlace(PrinterDevice* pdev);
// Before a page's end: the border round the page when pages per sheet draws borders.
BOOL GrSendNupBorder(PrinterDevice* pdev, SURFOBJ* pso);
