// Text of a font with an escapement: the run is rasterised level first and then turned
// counter-clockwise (as the screen shows it) by the escapement around the text's reference
// point; every pixel of the turned run takes the coverage of the level pixel it comes from.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "gdi_internal.h"
#include "text_draw.h"

namespace plat::gdi {

void DrawTurnedRun(Dc& dc, const Region& allowed, Face* face, std::u16string_view text, LONG x, LONG top,
                   const std::vector<LONG>* advances, LONG escapement, POINT pivot) {
    Bitmap* target = Target(dc);
    if (target == nullptr || face == nullptr || text.empty()) return;
    TEXTMETRICW tm{};
    Metrics(face, tm);
    // The level run's coverage, with room for overhangs on either side.
    const GlyphRun run = Measure(face, text);
    const LONG pad = tm.tmHeight;
    const LONG left = x - pad, upper = top - pad;
    const LONG width = run.width + 2 * pad, height = tm.tmHeight + 2 * pad;
    std::vector<BYTE> coverage(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    Render(face, text, x, top + tm.tmAscent, advances, [&](LONG px, LONG py, BYTE c) {
        const LONG cx = px - left, cy = py - upper;
        if (cx < 0 || cy < 0 || cx >= width || cy >= height) return;
        BYTE& cell = coverage[static_cast<size_t>(cy) * static_cast<size_t>(width) + static_cast<size_t>(cx)];
        cell = std::max(cell, c);
    });
    const double angle = escapement / 10.0 * std::numbers::pi / 180.0;
    const double cosine = std::cos(angle), sine = std::sin(angle);
    // Level (dx, dy) from the pivot lands at (dx cos + dy sin, -dx sin + dy cos).
    const auto turn = [&](double dx, double dy) {
        return std::pair<double, double>{dx * cosine + dy * sine, -dx * sine + dy * cosine};
    };
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool first = true;
    for (const auto& [cx, cy] : {std::pair<LONG, LONG>{left, upper}, {left + width, upper}, {left, upper + height},
                                 {left + width, upper + height}}) {
        const auto [tx, ty] = turn(cx - pivot.x, cy - pivot.y);
        minX = first ? tx : std::min(minX, tx);
        maxX = first ? tx : std::max(maxX, tx);
        minY = first ? ty : std::min(minY, ty);
        maxY = first ? ty : std::max(maxY, ty);
        first = false;
    }
    const DWORD ink = ToRgb(dc.state.textColor);
    for (LONG ty = static_cast<LONG>(std::floor(minY)); ty <= static_cast<LONG>(std::ceil(maxY)); ++ty)
        for (LONG tx = static_cast<LONG>(std::floor(minX)); tx <= static_cast<LONG>(std::ceil(maxX)); ++tx) {
            const LONG px = pivot.x + tx, py = pivot.y + ty;
            if (!allowed.Contains(px, py)) continue;
            // The level pixel this one comes from: the inverse turn of its centre.
            const double rx = tx + 0.5, ry = ty + 0.5;
            const double lx = rx * cosine - ry * sine, ly = rx * sine + ry * cosine;
            const LONG sx = static_cast<LONG>(std::floor(pivot.x + lx)) - left;
            const LONG sy = static_cast<LONG>(std::floor(pivot.y + ly)) - upper;
            if (sx < 0 || sy < 0 || sx >= width || sy >= height) continue;
            const BYTE c = coverage[static_cast<size_t>(sy) * static_cast<size_t>(width) + static_cast<size_t>(sx)];
            if (c == 0) continue;
            if (c == 255) {
                target->Set(px, py, ink);
                continue;
            }
            const DWORD d = target->Get(px, py);
            DWORD out = 0;
            for (int shift = 0; shift < 24; shift += 8) {
                const DWORD a = (ink >> shift) & 0xFF, b = (d >> shift) & 0xFF;
                out |= ((a * c + b * (255 - c) + 127) / 255) << shift;
            }
            target->Set(px, py, out);
        }
}

}  // namespace plat::gdi
