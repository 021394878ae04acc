// Coverage masks of shapes (rasterised without smoothing, as GDI draws), the only part of
// GDI that uses the 2D library, kept behind this plain interface; and PNG output (libpng).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "gdi_internal.h"

namespace plat::gdi {

struct Mask {
    LONG x0 = 0;  // surface position of the mask's first pixel
    LONG y0 = 0;
    LONG width = 0;
    LONG height = 0;
    std::vector<BYTE> covered;  // one byte per pixel, non-zero where the shape is

    bool At(LONG x, LONG y) const {
        x -= x0;
        y -= y0;
        return x >= 0 && y >= 0 && x < width && y < height && covered[size_t(y) * size_t(width) + size_t(x)] != 0;
    }
};

using Outline = std::vector<std::pair<double, double>>;  // points in surface coordinates

// Pixels whose centres lie inside the polygons (even-odd or winding rule).
Mask FillPolygons(const std::vector<Outline>& polygons, bool winding);
// Pixels under a line of the given width along the points, with round ends and joins.
Mask StrokeLine(const Outline& points, double width, bool closed);
// Pixels whose centres lie inside the ellipse of that centre and radii.
Mask FillEllipse(double cx, double cy, double rx, double ry);
// The same shapes always drawn by the 2D library, leaving out the table below.
Mask DrawPolygons(const std::vector<Outline>& polygons, bool winding);
Mask DrawEllipse(double cx, double cy, double rx, double ry);

// A small shape whose mask is compiled in (known_masks.cpp): its kind ('P' a triangle filled
// by the even-odd rule, 'E' an ellipse), its numbers relative to the mask's first pixel (the
// triangle's corners as x, y pairs; the ellipse's centre and radii) and its rows of '#'
// (covered) and '.' pixels.
struct KnownMask {
    char kind;
    double values[6];
    LONG width;
    LONG height;
    const char* rows;
};
const std::vector<KnownMask>& KnownMasks();

// Writes the bitmap as a PNG file at a host path; false when the file cannot be written.
bool WritePng(const Bitmap& bitmap, const std::string& path);

}  // namespace plat::gdi
