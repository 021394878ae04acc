// Shape masks and PNG files through cairo. Shapes are filled into an 8-bit alpha surface
// with smoothing off, so a pixel is either in the shape or not, as GDI draws.
#include "mask.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

namespace plat::gdi {

namespace {

struct Box {
    double x0, y0, x1, y1;
};

Mask Rasterise(Box box, const std::function<void(cairo_t*)>& draw) {
    Mask m;
    m.x0 = static_cast<LONG>(std::floor(box.x0)) - 1;
    m.y0 = static_cast<LONG>(std::floor(box.y0)) - 1;
    m.width = std::max<LONG>(0, static_cast<LONG>(std::ceil(box.x1)) + 1 - m.x0);
    m.height = std::max<LONG>(0, static_cast<LONG>(std::ceil(box.y1)) + 1 - m.y0);
    if (m.width == 0 || m.height == 0 || m.width > 0x8000 || m.height > 0x8000) {
        m.width = m.height = 0;
        return m;
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, m.width, m.height);
    cairo_t* cr = cairo_create(surface);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_translate(cr, -m.x0, -m.y0);
    draw(cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    m.covered.resize(size_t(m.width) * size_t(m.height));
    for (LONG y = 0; y < m.height; ++y)
        std::memcpy(&m.covered[size_t(y) * size_t(m.width)], data + size_t(y) * size_t(stride), size_t(m.width));
    cairo_surface_destroy(surface);
    return m;
}

Box Bounds(const std::vector<Outline>& outlines, double margin) {
    Box b{1e9, 1e9, -1e9, -1e9};
    for (const Outline& o : outlines)
        for (const auto& [x, y] : o) {
            b.x0 = std::min(b.x0, x - margin);
            b.y0 = std::min(b.y0, y - margin);
            b.x1 = std::max(b.x1, x + margin);
            b.y1 = std::max(b.y1, y + margin);
        }
    if (b.x0 > b.x1) return Box{0, 0, 0, 0};
    return b;
}

void Trace(cairo_t* cr, const Outline& o) {
    for (size_t i = 0; i < o.size(); ++i) {
        if (i == 0)
            cairo_move_to(cr, o[i].first, o[i].second);
        else
            cairo_line_to(cr, o[i].first, o[i].second);
    }
}

}  // namespace

Mask FillPolygons(const std::vector<Outline>& polygons, bool winding) {
    return Rasterise(Bounds(polygons, 1), [&](cairo_t* cr) {
        cairo_set_fill_rule(cr, winding ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
        for (const Outline& o : polygons) {
            Trace(cr, o);
            cairo_close_path(cr);
        }
        cairo_fill(cr);
    });
}

Mask StrokeLine(const Outline& points, double width, bool closed) {
    return Rasterise(Bounds({points}, width), [&](cairo_t* cr) {
        cairo_set_line_width(cr, width);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        Trace(cr, points);
        if (closed) cairo_close_path(cr);
        cairo_stroke(cr);
    });
}

Mask FillEllipse(double cx, double cy, double rx, double ry) {
    if (rx <= 0 || ry <= 0) return Mask{};
    return Rasterise(Box{cx - rx, cy - ry, cx + rx, cy + ry}, [&](cairo_t* cr) {
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_scale(cr, rx, ry);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        cairo_restore(cr);
        cairo_fill(cr);
    });
}

bool WritePng(const Bitmap& bitmap, const std::string& path) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, bitmap.width, bitmap.height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return false;
    }
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (LONG y = 0; y < bitmap.height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + size_t(y) * size_t(stride));
        for (LONG x = 0; x < bitmap.width; ++x) row[x] = 0xFF000000u | bitmap.Get(x, y);
    }
    cairo_surface_mark_dirty(surface);
    const bool ok = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return ok;
}

}  // namespace plat::gdi
