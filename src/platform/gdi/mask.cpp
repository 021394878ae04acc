// Shape masks through cairo. Shapes are filled into an 8-bit alpha surface
// with smoothing off, so a pixel is either in the shape or not, as GDI draws. The small
// shapes every sheet draws come from a compiled-in table of cairo's own masks instead.
//
// Cairo and the libraries it needs are loaded at the first shape, not when the platform is:
// a process that draws nothing (most commands) does not pay for loading them.
#include "mask.h"

#include "../library_table.h"

#include <cairo.h>
#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <mutex>

namespace plat::gdi {

namespace {

// The cairo functions GDI uses, found in the library at first use.
struct Cairo {
#define QSVL_CAIRO_FUNCTIONS(X)                                                                             \
    X(cairo_image_surface_create) X(cairo_create) X(cairo_set_antialias) X(cairo_translate) X(cairo_destroy)  \
    X(cairo_surface_flush) X(cairo_image_surface_get_data) X(cairo_image_surface_get_stride)                \
    X(cairo_surface_destroy) X(cairo_move_to) X(cairo_line_to) X(cairo_set_fill_rule) X(cairo_close_path)   \
    X(cairo_fill) X(cairo_set_line_width) X(cairo_set_line_cap) X(cairo_set_line_join) X(cairo_stroke)      \
    X(cairo_save) X(cairo_scale) X(cairo_arc) X(cairo_restore)
#define QSVL_CAIRO_POINTER(name) decltype(&::name) name = nullptr;
    QSVL_CAIRO_FUNCTIONS(QSVL_CAIRO_POINTER)
#undef QSVL_CAIRO_POINTER
};

// The loaded library's functions, or null when cairo cannot be loaded (no shape is drawn then).
const Cairo* LoadCairo() {
    static const Cairo* loaded = plat::OpenLibraryTable<Cairo>("libcairo.so.2", [](void* library, Cairo* table) {
        bool all = true;
        QSVL_CAIRO_FUNCTIONS(QSVL_LIBRARY_FIND)
        return all;
    });
    return loaded;
}
#undef QSVL_CAIRO_FUNCTIONS

struct Box {
    double x0, y0, x1, y1;
};

// The mask's place and size for a shape within box: one pixel more on each side.
Mask Frame(Box box) {
    Mask m;
    m.x0 = static_cast<LONG>(std::floor(box.x0)) - 1;
    m.y0 = static_cast<LONG>(std::floor(box.y0)) - 1;
    m.width = std::max<LONG>(0, static_cast<LONG>(std::ceil(box.x1)) + 1 - m.x0);
    m.height = std::max<LONG>(0, static_cast<LONG>(std::ceil(box.y1)) + 1 - m.y0);
    if (m.width == 0 || m.height == 0 || m.width > 0x8000 || m.height > 0x8000) m.width = m.height = 0;
    return m;
}

// The compiled-in mask of a shape of that kind within box, whose numbers (relative to the
// mask's first pixel) are values; false when the table has no such shape.
bool FromTable(char kind, Box box, const double* values, size_t count, Mask& out) {
    Mask m = Frame(box);
    if (m.width == 0) return false;
    for (const KnownMask& known : KnownMasks()) {
        if (known.kind != kind || known.width != m.width || known.height != m.height) continue;
        if (!std::equal(values, values + count, known.values)) continue;
        m.covered.resize(size_t(m.width) * size_t(m.height));
        for (size_t i = 0; i < m.covered.size(); ++i) m.covered[i] = known.rows[i] == '#' ? 0xFF : 0;
        out = std::move(m);
        return true;
    }
    return false;
}

Mask Rasterise(Box box, const std::function<void(const Cairo&, cairo_t*)>& draw) {
    Mask m = Frame(box);
    if (m.width == 0) return m;
    const Cairo* api = LoadCairo();
    if (api == nullptr) {
        m.width = m.height = 0;
        return m;
    }
    const Cairo& c = *api;
    cairo_surface_t* surface = c.cairo_image_surface_create(CAIRO_FORMAT_A8, m.width, m.height);
    cairo_t* cr = c.cairo_create(surface);
    c.cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    c.cairo_translate(cr, -m.x0, -m.y0);
    draw(c, cr);
    c.cairo_destroy(cr);
    c.cairo_surface_flush(surface);
    const unsigned char* data = c.cairo_image_surface_get_data(surface);
    const int stride = c.cairo_image_surface_get_stride(surface);
    m.covered.resize(size_t(m.width) * size_t(m.height));
    for (LONG y = 0; y < m.height; ++y)
        std::memcpy(&m.covered[size_t(y) * size_t(m.width)], data + size_t(y) * size_t(stride), size_t(m.width));
    c.cairo_surface_destroy(surface);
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

void Trace(const Cairo& c, cairo_t* cr, const Outline& o) {
    for (size_t i = 0; i < o.size(); ++i) {
        if (i == 0)
            c.cairo_move_to(cr, o[i].first, o[i].second);
        else
            c.cairo_line_to(cr, o[i].first, o[i].second);
    }
}

}  // namespace

Mask FillPolygons(const std::vector<Outline>& polygons, bool winding) {
    if (!winding && polygons.size() == 1 && polygons[0].size() == 3) {
        const Box box = Bounds(polygons, 1);
        const Mask frame = Frame(box);
        double values[6];
        for (size_t i = 0; i < 3; ++i) {
            values[2 * i] = polygons[0][i].first - frame.x0;
            values[2 * i + 1] = polygons[0][i].second - frame.y0;
        }
        Mask known;
        if (FromTable('P', box, values, 6, known)) return known;
    }
    return DrawPolygons(polygons, winding);
}

Mask DrawPolygons(const std::vector<Outline>& polygons, bool winding) {
    return Rasterise(Bounds(polygons, 1), [&](const Cairo& c, cairo_t* cr) {
        c.cairo_set_fill_rule(cr, winding ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
        for (const Outline& o : polygons) {
            Trace(c, cr, o);
            c.cairo_close_path(cr);
        }
        c.cairo_fill(cr);
    });
}

Mask StrokeLine(const Outline& points, double width, bool closed) {
    return Rasterise(Bounds({points}, width), [&](const Cairo& c, cairo_t* cr) {
        c.cairo_set_line_width(cr, width);
        c.cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        c.cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        Trace(c, cr, points);
        if (closed) c.cairo_close_path(cr);
        c.cairo_stroke(cr);
    });
}

Mask FillEllipse(double cx, double cy, double rx, double ry) {
    if (rx <= 0 || ry <= 0) return Mask{};
    const Box box{cx - rx, cy - ry, cx + rx, cy + ry};
    const Mask frame = Frame(box);
    const double values[4] = {cx - frame.x0, cy - frame.y0, rx, ry};
    Mask known;
    if (FromTable('E', box, values, 4, known)) return known;
    return DrawEllipse(cx, cy, rx, ry);
}

Mask DrawEllipse(double cx, double cy, double rx, double ry) {
    if (rx <= 0 || ry <= 0) return Mask{};
    return Rasterise(Box{cx - rx, cy - ry, cx + rx, cy + ry}, [&](const Cairo& c, cairo_t* cr) {
        c.cairo_save(cr);
        c.cairo_translate(cr, cx, cy);
        c.cairo_scale(cr, rx, ry);
        c.cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        c.cairo_restore(cr);
        c.cairo_fill(cr);
    });
}

}  // namespace plat::gdi
