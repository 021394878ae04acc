// Lines, shapes and rectangle fills. Every pixel goes through the DC's clip and a raster
// operation: pens and shape interiors mix by the DC's ROP2, FillRect and PatBlt by a ROP3.
// A rectangle covers its left and top edges, not its right and bottom ones.
#include <algorithm>
#include <cstdlib>

#include "gdi_internal.h"
#include "mask.h"

namespace plat::gdi {

// Draws pixels, lines, shapes and fills on the bitmap behind a DC. Most exported calls go through
// Draw, which takes the lock, finds the DC and builds a Painter holding the target, the allowed
// region and the mix for that one call. Coordinates are turned into surface coordinates before any
// pixel is touched. Pens and shape interiors then go pixel by pixel through Plot and PlotBrush,
// while rectangle and region fills go through FillDeviceRect, which hands single colours to
// MixRect. These mixes follow Rop3, where bit i of the code is the result for pattern, source and
// destination bits equal to bits 2, 1 and 0 of i.
DWORD Rop3(BYTE rop3, DWORD p, DWORD s, DWORD d) {
    DWORD result = 0;
    for (int i = 0; i < 8; ++i) {
        if (((rop3 >> i) & 1) == 0) continue;
        // Selects the bit positions where the three inputs match combination i. For 0xF0 the set
        // bits are 4 to 7, which together cover every position where p is 1, so the result is p.
        result |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
    }
    // The complements also set the top byte, which is no part of a colour.
    return result & 0xFFFFFF;
}

// Spreads the four-entry table over eight entries by ignoring the source. R2_COPYPEN is 13, so the
// table is 12 (binary 1100), set where P is 1, which gives 0xF0. R2_NOT is 6, so the table is 5,
// set where D is 0, which gives 0x55.
BYTE Rop2AsRop3(int rop2) {
    const unsigned table = static_cast<unsigned>(rop2 - 1) & 15;  // bit (P << 1 | D)
    BYTE rop3 = 0;
    for (int i = 0; i < 8; ++i) {
        const int p = (i >> 2) & 1;
        const int d = i & 1;
        if ((table >> ((p << 1) | d)) & 1) rop3 = static_cast<BYTE>(rop3 | (1 << i));
    }
    return rop3;
}

// Callers may pass a system colour index plus one in place of a brush: COLOR_WINDOW + 1 is 6 and
// becomes index 5. Null passes through unchanged, and real handles must lie above this range.
HBRUSH BrushArgument(HBRUSH hbr) {
    const auto value = reinterpret_cast<ULONG_PTR>(hbr);
    if (value >= 1 && value <= COLOR_MENUBAR + 1) return GetSysColorBrush(static_cast<int>(value - 1));
    return hbr;
}

// An empty result means the pixel is left alone. Positions are surface coordinates, so hatches and
// patterns line up across neighbouring shapes instead of starting afresh at each one.
std::optional<DWORD> BrushColour(Dc& dc, HBRUSH brush, LONG x, LONG y) {
    Object* o = Find(brush, OBJ_BRUSH);
    if (o == nullptr) return std::nullopt;
    const LOGBRUSH& b = o->brush;
    switch (b.lbStyle) {
    case BS_SOLID:
        return ToRgb(brush == Stock(DC_BRUSH) ? dc.state.dcBrushColor : b.lbColor);
    case BS_HATCHED: {
        // The mask also wraps negative positions correctly: -1 gives 7.
        const LONG px = x & 7;
        const LONG py = y & 7;
        bool on = false;
        switch (b.lbHatch) {
        case HS_HORIZONTAL: on = py == 7; break;
        case HS_VERTICAL: on = px == 7; break;
        case HS_FDIAGONAL: on = px == py; break;
        case HS_BDIAGONAL: on = px + py == 7; break;
        case HS_CROSS: on = px == 7 || py == 7; break;
        case HS_DIAGCROSS: on = px == py || px + py == 7; break;
        default: break;
        }
        if (on) return ToRgb(b.lbColor);
        // Pixels between the hatch lines take the background colour in opaque mode and stay
        // untouched in transparent mode.
        if (dc.state.bkMode == OPAQUE) return ToRgb(dc.state.bkColor);
        return std::nullopt;
    }
    case BS_PATTERN: {
        const Bitmap* pattern = FindBitmap(o->pattern);
        if (pattern == nullptr) return std::nullopt;
        // The remainder of a negative number is negative in C++, so the width is added and the
        // remainder taken again: for width 8, -3 stays -3, becomes 5, and ends as 5.
        const LONG px = ((x % pattern->width) + pattern->width) % pattern->width;
        const LONG py = ((y % pattern->height) + pattern->height) % pattern->height;
        const DWORD rgb = pattern->Get(px, py);
        // A monochrome pattern draws its 0 bits in the text colour and its 1 bits in the background.
        if (pattern->bitsPixel == 1) return ToRgb(rgb != 0 ? dc.state.bkColor : dc.state.textColor);
        return rgb;
    }
    default:
        return std::nullopt;
    }
}

// Looks the brush up once, so a solid one costs no lookup per pixel. The result is a uniform
// colour, uniform with no colour (paint nothing), or not uniform (ask At for each pixel). It
// points at the DC and must not outlive it.
BrushPaint ResolveBrush(Dc& dc, HBRUSH brush) {
    BrushPaint paint;
    paint.dc = &dc;
    paint.brush = brush;
    Object* o = Find(brush, OBJ_BRUSH);
    if (o == nullptr) return paint;  // no brush: nothing to paint anywhere
    switch (o->brush.lbStyle) {
    case BS_SOLID:
        paint.colour = ToRgb(brush == Stock(DC_BRUSH) ? dc.state.dcBrushColor : o->brush.lbColor);
        return paint;
    case BS_HATCHED:
    case BS_PATTERN:
        paint.uniform = false;
        return paint;
    default:
        return paint;
    }
}

std::optional<DWORD> BrushPaint::At(LONG x, LONG y) const {
    return uniform ? colour : BrushColour(*dc, brush, x, y);
}

namespace {

// One colour mixed by a raster operation into a rectangle of the bitmap, a row at a time.
// With no source, each bit of the result depends on that bit of the pattern colour (fixed
// here) and of the destination only, so the mix is the result for a destination bit of 0 or
// of 1, chosen bit by bit.
void MixRect(Bitmap& target, LONG x0, LONG y0, LONG x1, LONG y1, BYTE rop3, DWORD p) {
    // FillDeviceRect does not test its intersections, so rectangles that miss each other arrive
    // here with crossed edges and end here.
    if (x0 >= x1 || y0 >= y1) return;
    // For DSTINVERT, zero is 0xFFFFFF and one is 0, so each destination bit is flipped.
    const DWORD zero = Rop3(rop3, p, 0, 0);
    const DWORD one = Rop3(rop3, p, 0, 0xFFFFFF);
    // Equal results mean the destination has no influence, and the loops can write without
    // reading.
    const bool readsDest = zero != one;
    if (target.bitsPixel == 24 || target.bitsPixel == 32) {
        const size_t bytes = target.bitsPixel / 8;
        const BYTE b0 = BYTE(zero), g0 = BYTE(zero >> 8), r0 = BYTE(zero >> 16);
        const BYTE b1 = BYTE(one), g1 = BYTE(one >> 8), r1 = BYTE(one >> 16);
        for (LONG y = y0; y < y1; ++y) {
            // Nothing checks the position here: the rectangle must already be cut to the surface.
            BYTE* px = target.top + static_cast<ptrdiff_t>(y) * target.step + static_cast<size_t>(x0) * bytes;
            BYTE* const end = px + static_cast<size_t>(x1 - x0) * bytes;
            if (readsDest) {
                for (; px != end; px += bytes) {
                    // A destination bit of 0 takes its bit from b0, a 1 from b1. The bytes lie in
                    // the order blue, green, red; at 32 bits the fourth byte keeps its value.
                    px[0] = BYTE((b0 & ~px[0]) | (b1 & px[0]));
                    px[1] = BYTE((g0 & ~px[1]) | (g1 & px[1]));
                    px[2] = BYTE((r0 & ~px[2]) | (r1 & px[2]));
                }
            } else {
                for (; px != end; px += bytes) {
                    px[0] = b0;
                    px[1] = g0;
                    px[2] = r0;
                }
            }
        }
        return;
    }
    // Other depths go through Get and Set, with the same choice made on whole colours.
    for (LONG y = y0; y < y1; ++y)
        for (LONG x = x0; x < x1; ++x) {
            if (readsDest) {
                const DWORD d = target.Get(x, y);
                target.Set(x, y, (zero & ~d) | (one & d));
            } else {
                target.Set(x, y, zero);
            }
        }
}

}  // namespace

// Takes r in surface coordinates. The allowed region must lie within the surface, as Drawable
// ensures, because MixRect writes without bounds checks.
void FillDeviceRect(Dc& dc, const Region& allowed, RECT r, HBRUSH brush, BYTE rop3) {
    Bitmap* target = Target(dc);
    if (target == nullptr) return;
    // The high four bits of the code are the results for a pattern bit of 1, the low four for 0.
    // PATCOPY (0xF0) has F and 0, so it needs the brush; DSTINVERT (0x55) has 5 and 5, so the
    // brush may be null.
    const bool usesPattern = ((rop3 >> 4) & 0x0F) != (rop3 & 0x0F);
    const BrushPaint paint = usesPattern ? ResolveBrush(dc, brush) : BrushPaint{};
    // A null or missing brush paints nothing, even where the operation would also change the
    // destination.
    if (usesPattern && paint.uniform && !paint.colour) return;
    for (const RECT& a : allowed.rects) {
        const LONG x0 = std::max(a.left, r.left), x1 = std::min(a.right, r.right);
        const LONG y0 = std::max(a.top, r.top), y1 = std::min(a.bottom, r.bottom);
        if (paint.uniform) {
            MixRect(*target, x0, y0, x1, y1, rop3, usesPattern ? *paint.colour : 0);
            continue;
        }
        // A hatch or pattern brush: a colour (or none) per pixel.
        for (LONG y = y0; y < y1; ++y)
            for (LONG x = x0; x < x1; ++x) {
                const auto colour = paint.At(x, y);
                if (!colour) continue;
                target->Set(x, y, Rop3(rop3, *colour, 0, target->Get(x, y)));
            }
    }
}

}  // namespace plat::gdi

using namespace plat::gdi;

namespace {

// The pen of a DC as drawing needs it.
struct Pen {
    // Stays true for a missing or PS_NULL pen; the other fields then keep their defaults and must
    // not be used to draw.
    bool null = true;
    UINT style = PS_SOLID;
    LONG width = 1;
    DWORD rgb = 0;
};

Pen PenOf(Dc& dc) {
    Pen pen;
    Object* o = Find(dc.state.pen, OBJ_PEN);
    if (o == nullptr || o->pen.lopnStyle == PS_NULL) return pen;
    pen.null = false;
    pen.style = o->pen.lopnStyle;
    // A pen of width 0 draws one pixel wide.
    pen.width = std::max<LONG>(1, o->pen.lopnWidth.x);
    // The stock DC pen takes its colour from the DC, not from the pen object.
    pen.rgb = ToRgb(dc.state.pen == Stock(DC_PEN) ? dc.state.dcPenColor : o->pen.lopnColor);
    return pen;
}

bool BrushIsNull(HBRUSH brush) {
    Object* o = Find(brush, OBJ_BRUSH);
    return o == nullptr || o->brush.lbStyle == BS_NULL;
}

// One drawing call's view of a DC: its target, the pixels it may touch, and its mix.
struct Painter {
    Dc& dc;
    Bitmap* target;
    // In surface coordinates and never beyond the target, so a pixel that passes Contains can be
    // written.
    Region allowed;
    BYTE rop;
    std::optional<BrushPaint> brush;  // the DC's brush, looked up at its first use

    // Everything is read once here, so a callback must not change the DC's bitmap, clip or ROP2
    // and expect the painter to follow.
    explicit Painter(Dc& d) : dc(d), target(Target(d)), allowed(Drawable(d)), rop(Rop2AsRop3(d.state.rop2)) {}

    void Plot(LONG x, LONG y, DWORD rgb) {
        if (target == nullptr || !allowed.Contains(x, y)) return;
        target->Set(x, y, Rop3(rop, rgb, 0, target->Get(x, y)));
    }
    void PlotBrush(LONG x, LONG y) {
        if (target == nullptr || !allowed.Contains(x, y)) return;
        // Calls that paint no interior never look the brush up; the others do it once.
        if (!brush) brush = ResolveBrush(dc, dc.state.brush);
        const auto colour = brush->At(x, y);
        if (colour) target->Set(x, y, Rop3(rop, *colour, 0, target->Get(x, y)));
    }
    void FillMask(const Mask& m, const Mask* except) {
        for (LONG y = m.y0; y < m.y0 + m.height; ++y)
            for (LONG x = m.x0; x < m.x0 + m.width; ++x)
                if (m.At(x, y) && (except == nullptr || !except->At(x, y))) PlotBrush(x, y);
    }
    // A closed shape: the interior (inside the pen's band) with the brush, the band with the pen.
    void Shape(const Pen& pen, const Mask& outer, const Mask& inner) {
        // With a pen, the inner mask gets the brush and the outer mask minus the inner gets the
        // pen. No pixel is then mixed twice, which matters for operations such as R2_XORPEN, where
        // a second mix would undo the first. Without a pen the brush takes the whole outer mask.
        if (!BrushIsNull(dc.state.brush)) FillMask(pen.null ? outer : inner, nullptr);
        if (!pen.null) PenMask(outer, pen.rgb, &inner);
    }
    void PenMask(const Mask& m, DWORD rgb, const Mask* except) {
        for (LONG y = m.y0; y < m.y0 + m.height; ++y)
            for (LONG x = m.x0; x < m.x0 + m.width; ++x)
                if (m.At(x, y) && (except == nullptr || !except->At(x, y))) Plot(x, y, rgb);
    }
};

// Whether the n-th pixel of a styled one-pixel line is drawn (dashes, dots).
bool StyleOn(UINT style, LONG n) {
    switch (style) {
    // Dashes are 18 pixels on and 6 off; dots are 3 on and 3 off.
    case PS_DASH: return n % 24 < 18;
    case PS_DOT: return n % 6 < 3;
    case PS_DASHDOT: {
        const LONG k = n % 24;
        // 9 on, 6 off, 3 on, 6 off.
        return k < 9 || (k >= 15 && k < 18);
    }
    case PS_DASHDOTDOT: {
        const LONG k = n % 24;
        // 9 on, 3 off, then twice 3 on and 3 off.
        return k < 9 || (k >= 12 && k < 15) || (k >= 18 && k < 21);
    }
    default: return true;
    }
}

// A line from a to b (surface coordinates), leaving out b itself, as GDI lines do.
void Line(Painter& painter, const Pen& pen, POINT a, POINT b) {
    if (pen.null) return;
    if (pen.width > 1) {
        // Runs through pixel centres, hence the halves. Wide lines ignore the pen's style, and the
        // mask lets each pixel be mixed once even where the stroke is thick.
        const Mask m = StrokeLine({{a.x + 0.5, a.y + 0.5}, {b.x + 0.5, b.y + 0.5}}, pen.width, false);
        painter.PenMask(m, pen.rgb, nullptr);
        return;
    }
    // Bresenham's algorithm, with dy kept negative so that one error term serves all directions.
    // From (0,0) to (3,1) err starts at 3 - 1 = 2 and the pixels drawn are (0,0), (1,0) and (2,1);
    // (3,1) ends the loop undrawn.
    const LONG dx = std::abs(b.x - a.x), dy = -std::abs(b.y - a.y);
    const LONG sx = a.x < b.x ? 1 : -1, sy = a.y < b.y ? 1 : -1;
    LONG err = dx + dy;
    LONG x = a.x, y = a.y;
    // Equal end points draw nothing. The count n restarts with each line, so a dash pattern begins
    // anew at every segment of a polyline.
    for (LONG n = 0; !(x == b.x && y == b.y); ++n) {
        if (StyleOn(pen.style, n))
            painter.Plot(x, y, pen.rgb);
        else if (painter.dc.state.bkMode == OPAQUE)
            painter.Plot(x, y, ToRgb(painter.dc.state.bkColor));
        const LONG e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

// Sorts the corners first, so reversed edges describe the same rectangle: left 10 and right 4
// become 4 to 10. Callers for which a reversed rectangle is empty must test for that beforehand.
RECT SurfaceRect(Dc& dc, int left, int top, int right, int bottom) {
    const POINT a = ToSurface(dc, std::min(left, right), std::min(top, bottom));
    const POINT b = ToSurface(dc, std::max(left, right), std::max(top, bottom));
    return RECT{a.x, a.y, b.x, b.y};
}

// The lock covers both the building of the painter and the callback, which keeps the target and
// region valid while f draws.
template <typename F>
BOOL Draw(HDC hdc, F f) {
    GdiLock lock(Mutex());
    Dc* dc = FindDc(hdc);
    if (dc == nullptr) return FALSE;
    Painter painter(*dc);
    return f(*dc, painter);
}

}  // namespace

extern "C" {

COLORREF WINAPI SetPixel(HDC hdc, int x, int y, COLORREF color) {
    GdiLock lock(Mutex());
    Dc* dc = FindDc(hdc);
    if (dc == nullptr) return CLR_INVALID;
    Bitmap* target = Target(*dc);
    const POINT p = ToSurface(*dc, x, y);
    if (target == nullptr || !Drawable(*dc).Contains(p.x, p.y)) return CLR_INVALID;
    // Written directly, without the ROP2 mix that lines and shapes use.
    target->Set(p.x, p.y, ToRgb(color));
    // Read back from the bitmap, so the caller gets the colour as stored, which can differ from
    // the one requested at low depths.
    return ToColorref(target->Get(p.x, p.y));
}

COLORREF WINAPI GetPixel(HDC hdc, int x, int y) {
    GdiLock lock(Mutex());
    Dc* dc = FindDc(hdc);
    if (dc == nullptr) return CLR_INVALID;
    Bitmap* target = Target(*dc);
    const POINT p = ToSurface(*dc, x, y);
    if (target == nullptr || !Drawable(*dc).Contains(p.x, p.y)) return CLR_INVALID;
    return ToColorref(target->Get(p.x, p.y));
}

BOOL WINAPI MoveToEx(HDC hdc, int x, int y, LPPOINT lppt) {
    GdiLock lock(Mutex());
    Dc* dc = FindDc(hdc);
    if (dc == nullptr) return FALSE;
    if (lppt != nullptr) *lppt = dc->state.position;
    // Kept in logical coordinates and converted when LineTo draws, so moving the viewport origin
    // in between moves the line's start as well.
    dc->state.position = POINT{x, y};
    return TRUE;
}

BOOL WINAPI LineTo(HDC hdc, int x, int y) {
    return Draw(hdc, [&](Dc& dc, Painter& painter) {
        const POINT from = dc.state.position;
        Line(painter, PenOf(dc), ToSurface(dc, from.x, from.y), ToSurface(dc, x, y));
        // The new position is the end point that Line left out, so the next LineTo starts by
        // drawing it.
        dc.state.position = POINT{x, y};
        return TRUE;
    });
}

BOOL WINAPI Polyline(HDC hdc, const POINT* apt, int cpt) {
    if (apt == nullptr || cpt < 2) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return Draw(hdc, [&](Dc& dc, Painter& painter) {
        const Pen pen = PenOf(dc);
        // Each segment omits its end and the next one supplies it; the last point of the polyline
        // stays undrawn.
        for (int i = 0; i + 1 < cpt; ++i)
            Line(painter, pen, ToSurface(dc, apt[i].x, apt[i].y), ToSurface(dc, apt[i + 1].x, apt[i + 1].y));
        return TRUE;
    });
}

BOOL WINAPI Polygon(HDC hdc, const POINT* apt, int cpt) {
    if (apt == nullptr || cpt < 2) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return Draw(hdc, [&](Dc& dc, Painter& painter) {
        Outline outline;
        for (int i = 0; i < cpt; ++i) {
            const POINT p = ToSurface(dc, apt[i].x, apt[i].y);
            outline.emplace_back(p.x + 0.5, p.y + 0.5);
        }
        // The fill comes before the outline, so the pen ends up on top along the edges.
        if (!BrushIsNull(dc.state.brush)) painter.FillMask(FillPolygons({outline}, false), nullptr);
        const Pen pen = PenOf(dc);
        for (int i = 0; i < cpt; ++i) {
            const POINT& a = apt[i];
            // The index wraps to 0 after the last point, which closes the outline.
            const POINT& b = apt[(i + 1) % cpt];
            Line(painter, pen, ToSurface(dc, a.x, a.y), ToSurface(dc, b.x, b.y));
        }
        return TRUE;
    });
}

BOOL WINAPI Rectangle(HDC hdc, int left, int top, int right, int bottom) {
    return Draw(hdc, [&](Dc& dc, Painter& painter) {
        const RECT r = SurfaceRect(dc, left, top, right, bottom);
        const Pen pen = PenOf(dc);
        // Anything under two pixels in either direction draws nothing but still succeeds.
        if (r.right - r.left < 2 || r.bottom - r.top < 2) return TRUE;
        // Without a pen the interior is one pixel smaller each way; with one, the frame
        // lies inside the rectangle and the interior inside the frame.
        const LONG w = pen.null ? 0 : pen.width;
        // For 0 to 10 the interior is 0 to 9 without a pen and 3 to 7 with a pen of width 3. A pen
        // of width 6 gives 6 to 4: no interior is painted, and the frame loop below covers the
        // whole rectangle.
        const RECT inner = pen.null ? RECT{r.left, r.top, r.right - 1, r.bottom - 1}
                                    : RECT{r.left + w, r.top + w, r.right - w, r.bottom - w};
        if (!BrushIsNull(dc.state.brush))
            for (LONG y = inner.top; y < inner.bottom; ++y)
                for (LONG x = inner.left; x < inner.right; ++x) painter.PlotBrush(x, y);
        if (pen.null) return TRUE;
        if (pen.width == 1) {
            const POINT c[4] = {{r.left, r.top}, {r.right - 1, r.top}, {r.right - 1, r.bottom - 1}, {r.left, r.bottom - 1}};
            // Going round the corners, each side leaves its end to the next, so every corner is
            // drawn once.
            for (int i = 0; i < 4; ++i) Line(painter, pen, c[i], c[(i + 1) % 4]);
            return TRUE;
        }
        for (LONG y = r.top; y < r.bottom; ++y)
            for (LONG x = r.left; x < r.right; ++x)
                if (x < inner.left || x >= inner.right || y < inner.top || y >= inner.bottom) painter.Plot(x, y, pen.rgb);
        return TRUE;
    });
}

BOOL WINAPI Ellipse(HDC hdc, int left, int top, int right, int bottom) {
    return Draw(hdc, [&](Dc& dc, Painter& painter) {
        const RECT r = SurfaceRect(dc, left, top, right, bottom);
        const Pen pen = PenOf(dc);
        const double cx = (r.left + r.right) / 2.0, cy = (r.top + r.bottom) / 2.0;
        const double rx = (r.right - r.left) / 2.0, ry = (r.bottom - r.top) / 2.0;
        const double w = pen.null ? 0 : pen.width;
        // The inner ellipse shares the centre and loses the pen's width from each radius, which
        // puts the band inside the bounds. With a pen wider than the radius the radii passed are
        // negative.
        painter.Shape(pen, FillEllipse(cx, cy, rx, ry), FillEllipse(cx, cy, rx - w, ry - w));
        return TRUE;
    });
}

BOOL WINAPI RoundRect(HDC hdc, int left, int top, int right, int bottom, int width, int height) {
    return Draw(hdc, [&](Dc& dc, Painter& painter) {
        const RECT r = SurfaceRect(dc, left, top, right, bottom);
        const Pen pen = PenOf(dc);
        // Limits the corner to half the rectangle: a corner width of 30 on a rectangle 20 wide
        // gives a radius of 10, so opposite arcs just meet.
        const double rx = std::min<double>(std::abs(width), r.right - r.left) / 2.0;
        const double ry = std::min<double>(std::abs(height), r.bottom - r.top) / 2.0;
        // The shape: the rectangle with quarter ellipses cut at the corners.
        auto shape = [&](double inset) {
            Mask m = FillPolygons({{{r.left + inset, r.top + inset}, {r.right - inset, r.top + inset},
                                    {r.right - inset, r.bottom - inset}, {r.left + inset, r.bottom - inset}}},
                                  false);
            // The inner shape keeps the corner centres and shortens the radii, so the band follows
            // the curve.
            const double erx = rx - inset, ery = ry - inset;
            for (LONG y = m.y0; y < m.y0 + m.height; ++y)
                for (LONG x = m.x0; x < m.x0 + m.width; ++x) {
                    const double px = x + 0.5, py = y + 0.5;
                    // The nearest point of the area between the corner centres; between the arcs
                    // it is the pixel itself.
                    const double ccx = px < r.left + rx ? r.left + rx : px > r.right - rx ? r.right - rx : px;
                    const double ccy = py < r.top + ry ? r.top + ry : py > r.bottom - ry ? r.bottom - ry : py;
                    // Pixels outside the corner squares stay covered. Once the inset uses up a
                    // radius, the inner corner is square.
                    if (ccx == px || ccy == py || erx <= 0 || ery <= 0) continue;
                    const double ex = (px - ccx) / erx, ey = (py - ccy) / ery;
                    // With left and top 0 and radii 5, pixel (0,0) has its centre at 0.5, so ex
                    // and ey are -0.9 and their squares add up to 1.62: it is cut away.
                    if (ex * ex + ey * ey > 1) m.covered[size_t(y - m.y0) * size_t(m.width) + size_t(x - m.x0)] = 0;
                }
            return m;
        };
        const double w = pen.null ? 0 : pen.width;
        painter.Shape(pen, shape(0), shape(w));
        return TRUE;
    });
}

BOOL WINAPI PatBlt(HDC hdc, int x, int y, int w, int h, DWORD rop) {
    return Draw(hdc, [&](Dc& dc, Painter& painter) {
        // The operation's code is the third byte of rop: PATCOPY gives 0xF0. A negative width or
        // height extends the other way: x 10 and w -4 cover 6 to 10.
        FillDeviceRect(dc, painter.allowed, SurfaceRect(dc, x, y, x + w, y + h), dc.state.brush, BYTE(rop >> 16));
        return TRUE;
    });
}

int WINAPI FillRect(HDC hDC, const RECT* lprc, HBRUSH hbr) {
    if (lprc == nullptr) return FALSE;
    return Draw(hDC, [&](Dc& dc, Painter& painter) -> BOOL {
        HBRUSH brush = BrushArgument(hbr);
        if (Find(brush, OBJ_BRUSH) == nullptr) return FALSE;
        // Tested before SurfaceRect, which would sort reversed edges and fill a rectangle that
        // counts as empty.
        if (lprc->right <= lprc->left || lprc->bottom <= lprc->top) return TRUE;
        FillDeviceRect(dc, painter.allowed, SurfaceRect(dc, lprc->left, lprc->top, lprc->right, lprc->bottom), brush,
                       BYTE(PATCOPY >> 16));
        return TRUE;
    });
}

int WINAPI FrameRect(HDC hDC, const RECT* lprc, HBRUSH hbr) {
    if (lprc == nullptr) return FALSE;
    return Draw(hDC, [&](Dc& dc, Painter& painter) -> BOOL {
        HBRUSH brush = BrushArgument(hbr);
        if (Find(brush, OBJ_BRUSH) == nullptr) return FALSE;
        if (lprc->right <= lprc->left || lprc->bottom <= lprc->top) return TRUE;
        const RECT r = SurfaceRect(dc, lprc->left, lprc->top, lprc->right, lprc->bottom);
        const BYTE rop = BYTE(PATCOPY >> 16);
        FillDeviceRect(dc, painter.allowed, RECT{r.left, r.top, r.right, r.top + 1}, brush, rop);
        FillDeviceRect(dc, painter.allowed, RECT{r.left, r.bottom - 1, r.right, r.bottom}, brush, rop);
        // The sides leave out the first and last rows, already painted above. For a frame one or
        // two pixels high they come out empty and MixRect drops them.
        FillDeviceRect(dc, painter.allowed, RECT{r.left, r.top + 1, r.left + 1, r.bottom - 1}, brush, rop);
        FillDeviceRect(dc, painter.allowed, RECT{r.right - 1, r.top + 1, r.right, r.bottom - 1}, brush, rop);
        return TRUE;
    });
}

BOOL WINAPI InvertRect(HDC hDC, const RECT* lprc) {
    if (lprc == nullptr) return FALSE;
    return Draw(hDC, [&](Dc& dc, Painter& painter) {
        // No brush is needed, since DSTINVERT ignores the pattern. A reversed rectangle is sorted
        // and inverted, not treated as empty.
        FillDeviceRect(dc, painter.allowed, SurfaceRect(dc, lprc->left, lprc->top, lprc->right, lprc->bottom), nullptr,
                       BYTE(DSTINVERT >> 16));
        return TRUE;
    });
}

// A dotted frame drawn by inverting every other pixel, so that drawing it twice removes it.
BOOL WINAPI DrawFocusRect(HDC hDC, const RECT* lprc) {
    if (lprc == nullptr) return FALSE;
    return Draw(hDC, [&](Dc& dc, Painter& painter) {
        const RECT r = SurfaceRect(dc, lprc->left, lprc->top, lprc->right, lprc->bottom);
        if (painter.target == nullptr || r.right - r.left < 1 || r.bottom - r.top < 1) return TRUE;
        auto invert = [&](LONG x, LONG y) {
            // The choice rests on surface coordinates, so a second call at the same place hits the
            // same pixels and restores them.
            if (((x + y) & 1) != 0 || !painter.allowed.Contains(x, y)) return;
            painter.target->Set(x, y, ~painter.target->Get(x, y) & 0xFFFFFF);
        };
        for (LONG x = r.left; x < r.right; ++x) {
            invert(x, r.top);
            // In a rectangle one row high, both edges are the same row; inverting it twice would
            // leave nothing visible.
            if (r.bottom - 1 > r.top) invert(x, r.bottom - 1);
        }
        // The corners belong to the rows above, so the columns skip them to avoid inverting them
        // back.
        for (LONG y = r.top + 1; y < r.bottom - 1; ++y) {
            invert(r.left, y);
            if (r.right - 1 > r.left) invert(r.right - 1, y);
        }
        return TRUE;
    });
}

BOOL WINAPI FillRgn(HDC hdc, HRGN hrgn, HBRUSH hbr) {
    return Draw(hdc, [&](Dc& dc, Painter& painter) -> BOOL {
        Object* region = Find(hrgn, OBJ_REGION);
        HBRUSH brush = BrushArgument(hbr);
        if (region == nullptr || Find(brush, OBJ_BRUSH) == nullptr) return FALSE;
        // A copy, so that shifting it to surface coordinates leaves the caller's region object
        // unchanged.
        Region area = region->region;
        const POINT zero = ToSurface(dc, 0, 0);
        area.Offset(zero.x, zero.y);
        const Region allowed = Combine(painter.allowed, area, RGN_AND);
        // The box only bounds the fill; the region's real shape is already in allowed.
        FillDeviceRect(dc, allowed, area.Box(), brush, BYTE(PATCOPY >> 16));
        return TRUE;
    });
}

}  // extern "C"
