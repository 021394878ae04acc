// Previews of a stamp (watermark) and of the copy guard's masking text, drawn into the page
// picture of an open picture composition: the stamp's text or image in its font, angle,
// colour, density, frame and position, or repeated over the page.
#pragma once

#include <platform/windows.h>

#include "qsvl/context.h"

// Sine and cosine of whole degrees (any integer, taken modulo 360), times 100 and rounded.
LONG UiStampSin(LONG degrees);
LONG UiStampCos(LONG degrees);
// (x, y) turned by the degrees around (0, 0) with the tables, integer division by 100.
POINT UiRotateStampPoint(POINT p, LONG degrees);
// The top-left corner of a cell of cw by ch in an area of w by h for a position code (0 centre,
// 2 top centre, 4 top right, 8 bottom left, 16 bottom centre, 32 bottom right, else top left).
POINT UiPlaceStampCell(DWORD code, LONG cw, LONG ch, LONG w, LONG h);

// A stamp cell: its size, the four corners of its text box in the order a frame joins them,
// and where the text starts.
struct UiStampCell {
    LONG width;
    LONG height;
    POINT corners[4];
    POINT origin;
};
// The cell of a stamp text of tw by th pixels at an angle in degrees: the text box gets 2 and 10
// pixels of margin; a circle frame makes it a square with room for the circle.
UiStampCell UiMeasureStampCell(LONG tw, LONG th, LONG angle, BOOL circle);
// The cell of the copy guard's masking text: the text's own box turned, its origin the turned
// top-left corner.
UiStampCell UiMeasureMaskCell(LONG tw, LONG th, LONG angle);

// The drawing colour of a colour code (1 red, 2 green, 3 blue, 4 green and blue, 5 red and
// blue, 6 red and green, other grey) at a density of 0..scale: grey 255 x (scale - density) / scale.
COLORREF UiStampColour(LONG code, LONG density, LONG scale);
// The font height of a stamp of that many points on a page whose short side is that many whole
// inches (a page under one inch counts as one inch): at least 3 at an angle, else at least 2.
LONG UiStampFontHeight(LONG points, LONG shortInches, LONG angle);

// The stamp preview of a page picture (control with a preview record): the stamp described by
// the settings the record names, drawn into the page image of W by H pixels centred in the
// rectangle of the open composition. 0 when nothing was drawn, else 1.
int UiPaintStampZoomLens(SettingsContext* ctx, ControlEntry* entry, LONG width, LONG height, HDC dc, const RECT* rect);
// The copy-guard preview of the printed and the copied page of the copy-guard dialog, drawn
// into the page image as the stamp preview: the control id, or 0 when nothing was drawn.
DWORD UiPaintCopyProtectZoomLens(SettingsContext* ctx, ControlEntry* entry, LONG width, LONG height, HDC dc,
                             const RECT* rect);
