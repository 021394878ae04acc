// The compiled-in masks of the controls' small shapes are cairo's own: each shape of the table,
// placed at pixel centres anywhere on a surface, gives byte for byte the mask cairo draws for
// it, and shapes the table does not hold are still drawn.
#include "mask.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using plat::gdi::DrawEllipse;
using plat::gdi::DrawPolygons;
using plat::gdi::FillEllipse;
using plat::gdi::FillPolygons;
using plat::gdi::KnownMask;
using plat::gdi::KnownMasks;
using plat::gdi::Mask;
using plat::gdi::Outline;

// A mask as rows of '#' and '.', with its place, for a readable failure.
std::string Picture(const Mask& m) {
    std::string text = "at " + std::to_string(m.x0) + "," + std::to_string(m.y0) + "\n";
    for (LONG y = 0; y < m.height; ++y) {
        for (LONG x = 0; x < m.width; ++x) text += m.covered[size_t(y) * size_t(m.width) + size_t(x)] ? '#' : '.';
        text += '\n';
    }
    return text;
}

void ExpectSame(const Mask& table, const Mask& drawn, const std::string& what) {
    EXPECT_EQ(table.x0, drawn.x0) << what;
    EXPECT_EQ(table.y0, drawn.y0) << what;
    EXPECT_EQ(table.width, drawn.width) << what;
    EXPECT_EQ(table.height, drawn.height) << what;
    EXPECT_TRUE(table.covered == drawn.covered) << what << "\ntable:\n" << Picture(table) << "cairo:\n" << Picture(drawn);
}

// Places the shapes land on: near the origin, far out, and left of and above it.
constexpr LONG kPlaces[][2] = {{0, 0}, {1, 2}, {37, 5}, {1040, 590}, {-9, -13}, {20000, 3}};

TEST(KnownMasksTest, EveryShapeOfTheTableIsTheMaskCairoDrawsWhereverItLies) {
    ASSERT_FALSE(KnownMasks().empty());
    for (const KnownMask& known : KnownMasks()) {
        ASSERT_EQ(std::strlen(known.rows), size_t(known.width) * size_t(known.height));
        for (const auto& place : kPlaces) {
            const double dx = place[0], dy = place[1];
            std::string what = std::string(1, known.kind) + " moved by " + std::to_string(place[0]) + "," +
                               std::to_string(place[1]);
            if (known.kind == 'P') {
                Outline outline;
                for (int i = 0; i < 3; ++i) outline.emplace_back(known.values[2 * i] + dx, known.values[2 * i + 1] + dy);
                ExpectSame(FillPolygons({outline}, false), DrawPolygons({outline}, false), what);
            } else {
                ASSERT_EQ(known.kind, 'E');
                const double cx = known.values[0] + dx, cy = known.values[1] + dy;
                ExpectSame(FillEllipse(cx, cy, known.values[2], known.values[3]),
                           DrawEllipse(cx, cy, known.values[2], known.values[3]), what);
            }
        }
    }
}

// Shapes near the table's but not in it are drawn, not taken from it: a corner half a pixel
// off, the other fill rule, an ellipse off the pixel centres or of another size.
TEST(KnownMasksTest, ShapesTheTableDoesNotHoldAreDrawn) {
    const Outline arrow = {{102.5, 202.5}, {110.5, 202.5}, {106.5, 206.5}};
    const Outline shifted = {{102.5, 202.5}, {110.5, 202.5}, {106.5, 207.0}};
    ExpectSame(FillPolygons({shifted}, false), DrawPolygons({shifted}, false), "corner off the table's");
    ExpectSame(FillPolygons({arrow}, true), DrawPolygons({arrow}, true), "winding rule");
    ExpectSame(FillPolygons({arrow, shifted}, false), DrawPolygons({arrow, shifted}, false), "two outlines");
    struct Ellipse {
        double cx, cy, rx, ry;
    };
    for (const Ellipse& e : {Ellipse{50.25, 50.5, 6.5, 6.5}, Ellipse{50, 50, 6.5, 6.5}, Ellipse{50.5, 50.5, 6.5, 5.5},
                             Ellipse{50.5, 50.5, 9.5, 9.5}})
        ExpectSame(FillEllipse(e.cx, e.cy, e.rx, e.ry), DrawEllipse(e.cx, e.cy, e.rx, e.ry),
                   "ellipse " + std::to_string(e.cx) + " " + std::to_string(e.rx) + " " + std::to_string(e.ry));
    // The drawn ones are real shapes, not empty masks.
    const Mask big = FillEllipse(50.5, 50.5, 9.5, 9.5);
    EXPECT_TRUE(big.At(50, 50));
    EXPECT_FALSE(big.At(41, 41));
}

}  // namespace
