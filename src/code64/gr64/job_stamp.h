// The stamp (watermark) of a job: the text stamp the user chose is drawn on each page it
// applies to, as page records of its own after the page's drawing: its colour, its font
// (face, size, width, style and angle), one text run per place it stands and the frame or
// circle around it, or its outlined letters.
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

// The kinds of stamp (zdmWmKind): a text, an image from a bitmap file, an overlay file.
constexpr LONG kStampKindText = 1;
constexpr LONG kStampKindImage = 2;
constexpr LONG kStampKindOverlay = 3;

// What is drawn with a text stamp's letters (wdmWmEffect).
constexpr LONG kStampEffectNone = 0;
constexpr LONG kStampEffectFrame = 1;    // a rectangle around the text, turned with it
constexpr LONG kStampEffectCircle = 2;   // an ellipse around the text, turned with it
constexpr LONG kStampEffectOutline = 3;  // the letters drawn as their outlines

// A stamp as the job prints it.
struct GrStamp {
    LONG kind = kStampKindText;
    std::u16string text;
    // An image stamp's or overlay's file (a Windows path), and the image's size on the page in
    // dots once its file was read (GrSendPageStamp).
    std::u16string file;
    LONG imageWidth = 0;
    LONG imageHeight = 0;
    std::u16string face;
    LONG position = kStampCentre;  // one of the places above, with kStampTiled or not
    bool firstPageOnly = false;
    LONG startPage = 1;            // the pages it is printed on, counted from 1
    LONG endPage = 9999;
    // A two-sided job whose stamp is not printed on both sides of the sheet: the stamp stands on
    // the front sides only. pagesPerSide pages go to one side (pages per sheet, else 1).
    bool frontOnly = false;
    LONG pagesPerSide = 1;
    LONG points = 72;              // the text's size in points
    LONG widthPercent = 100;       // the width of its characters against their height; an
                                   // image stamp's size against its own
    LONG angle = 0;                // degrees, counter-clockwise
    bool bold = false;
    bool italic = false;
    DWORD colour = 0;              // engine colour (red in the low byte), the density applied
    LONG effect = kStampEffectNone;
    // An opaque stamp clears the box behind its text (and inside its frame or circle) to white
    // before the letters are drawn, and an opaque image covers the page with all its pixels:
    // the page's drawing does not show through them. A stamp that is not opaque is drawn over
    // the page: an image's pixels are multiplied into it, so that its white leaves it as it is.
    bool opaque = false;
    // The advance of each character in character heights at 100 % width, as the font gives
    // it (GrMeasureStamp); empty: 0.6 of the height for every character.
    std::vector<double> advances;
};

// One place a stamp's text stands on the page: the start of the run (the top of its first
// character cell), the middle of the text and the box the turned text with its frame, circle
// or outline takes up, in dots of the printable area.
struct GrStampPlace {
    LONG x;
    LONG y;
    RECTL bounds;
    LONG cx = 0;
    LONG cy = 0;
};

// The text's width and height in dots at a character height (advances measured or estimated).
struct GrStampExtent {
    double width;
    double height;
};
GrStampExtent GrStampTextExtent(const GrStamp& stamp, LONG height);
// The gap between the text and its frame or circle, the frame's line width and the outline's
// width, in dots, for a character height.
LONG GrStampEffectGap(LONG height);
LONG GrStampLineWidth(LONG height);
// Measures the stamp's characters with the font machinery the page's text goes through (a
// screen-compatible device context and the stamp's face, style and a reference height) and
// fills stamp->advances; false (advances left empty) when the font cannot be had.
bool GrMeasureStamp(GrStamp* stamp);

// The job's stamp: false when the stamp is off, of no known kind, or a text stamp without text.
bool GrReadStamp(SettingsContext* settings, GrStamp* stamp);
// Whether the stamp is printed on page n (counted from 1): within its pages, and on a front
// side when it is printed on the front sides only.
bool GrStampOnPage(const GrStamp& stamp, LONG page);
// The height of the stamp's characters in dots at a resolution.
LONG GrStampHeightDots(const GrStamp& stamp, LONG resolution);
// The places of the stamp on a printable area of width x length dots: one, or for a tiled
// stamp as many as cover the area. A single place's box lies within the area where the text
// (or the image, imageWidth x imageHeight, never turned) fits it. A tiled text or image
// repeats from its chosen place across the whole area, a box and a sixth of an inch apart,
// the copies at the edges running over it (the drawing clips them there; their bounds are
// the part on the area).
std::vector<GrStampPlace> GrPlaceStamp(const GrStamp& stamp, LONG width, LONG length, LONG resolution);
// Gives the printer the clip a stamp is drawn under: none for a single stamp, the printable
// area for a tiled one, whose outer copies it cuts off. As GrSelectClip: -1 on failure.
LONG_PTR GrSelectStampClip(PrinterDevice* pdev, const GrStamp& stamp);
// Draws the job's stamp on the device's current page (pdev->pageCount) when it applies;
// TRUE when it was drawn or has nothing to draw, FALSE when a record could not be added.
// (Defined with the image stamps, job_stamp_image.cpp, which hands text stamps to
// GrSendTextStamp.)
BOOL GrSendPageStamp(PrinterDevice* pdev, SURFOBJ* pso);
// Draws a text stamp read by GrReadStamp on the device's current page.
BOOL GrSendTextStamp(PrinterDevice* pdev, SURFOBJ* pso, GrStamp& stamp);
