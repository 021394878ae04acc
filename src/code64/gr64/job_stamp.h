// The stamp (watermark) of a job: the text stamp the user chose is drawn on each page it
// applies to, as page records of its own after the page's drawing: its colour, its font
// (face, size, width, style and angle) and one text run per place it stands.
#pragma once

#include <platform/winddi.h>
#include <platform/windows.h>

#include <string>
#include <vector>

struct PrinterDevice;
struct SettingsContext;

// Where a stamp stands (the low six bits of its position): the middle of the page or one of
// six places along its top and bottom edges. Bit 6 repeats it over the whole page.
constexpr LONG kStampCentre = 0;
constexpr LONG kStampTopLeft = 1;
constexpr LONG kStampTopCentre = 2;
constexpr LONG kStampTopRight = 3;
constexpr LONG kStampBottomLeft = 4;
constexpr LONG kStampBottomCentre = 5;
constexpr LONG kStampBottomRight = 6;
constexpr LONG kStampTiled = 0x40;

// A text stamp as the job prints it.
struct GrStamp {
    std::u16string text;
    std::u16string face;
    LONG position = kStampCentre;  // one of the places above, with kStampTiled or not
    bool firstPageOnly = false;
    LONG startPage = 1;            // the pages it is printed on, counted from 1
    LONG endPage = 9999;
    LONG points = 72;              // the text's size in points
    LONG widthPercent = 100;       // the width of its characters against their height
    LONG angle = 0;                // degrees, counter-clockwise
    bool bold = false;
    bool italic = false;
    DWORD colour = 0;              // engine colour (red in the low byte), the density applied
};

// One place a stamp's text stands on the page: the start of the run (the top of its first
// character cell) and the box the turned text takes up, in dots of the printable area.
struct GrStampPlace {
    LONG x;
    LONG y;
    RECTL bounds;
};

// The job's stamp: false when the stamp is off, is not a text stamp, or has no text.
bool GrReadStamp(SettingsContext* settings, GrStamp* stamp);
// Whether the stamp is printed on page n (counted from 1).
bool GrStampOnPage(const GrStamp& stamp, LONG page);
// The height of the stamp's characters in dots at a resolution.
LONG GrStampHeightDots(const GrStamp& stamp, LONG resolution);
// The places of the stamp on a printable area of width x length dots: one, or for a tiled
// stamp as many as cover the area. Each box lies within the area where the text fits it.
std::vector<GrStampPlace> GrPlaceStamp(const GrStamp& stamp, LONG width, LONG length, LONG resolution);
// Draws the job's stamp on the device's current page (pdev->pageCount) when it applies;
// TRUE when it was drawn or has nothing to draw, FALSE when a record could not be added.
BOOL GrSendPageStamp(PrinterDevice* pdev, SURFOBJ* pso);
