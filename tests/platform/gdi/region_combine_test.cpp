// Regions combined from many overlapping rectangles (as a window's update region grows) hold
// exactly the pixels the combining mode gives, pixel by pixel, and come out in one canonical
// list whatever order their rectangles were added in.
#include "gdi_internal.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using plat::gdi::Combine;
using plat::gdi::Region;

bool Expected(bool a, bool b, int mode) {
    switch (mode) {
    case RGN_AND: return a && b;
    case RGN_OR: return a || b;
    case RGN_XOR: return a != b;
    case RGN_DIFF: return a && !b;
    default: return a;
    }
}

bool SameList(const Region& a, const Region& b) {
    if (a.rects.size() != b.rects.size()) return false;
    for (size_t i = 0; i < a.rects.size(); ++i) {
        const RECT &x = a.rects[i], &y = b.rects[i];
        if (x.left != y.left || x.top != y.top || x.right != y.right || x.bottom != y.bottom) return false;
    }
    return true;
}

// A region of count rectangles inside 0..40, added one by one, in the given order.
Region Union(const std::vector<RECT>& rects, bool reversed) {
    Region out;
    for (size_t k = 0; k < rects.size(); ++k)
        out = Combine(out, Region::Of(rects[reversed ? rects.size() - 1 - k : k]), RGN_OR);
    return out;
}

TEST(RegionCombineTest, ManyRectanglesCombineToTheirPixelsInOneCanonicalList) {
    std::mt19937 random(20261215);
    std::uniform_int_distribution<LONG> coordinate(-2, 40);
    std::uniform_int_distribution<int> howMany(1, 12);
    auto rectangles = [&] {
        std::vector<RECT> rects(size_t(howMany(random)));
        for (RECT& r : rects) {
            const LONG x1 = coordinate(random), x2 = coordinate(random), y1 = coordinate(random), y2 = coordinate(random);
            r = RECT{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
        }
        return rects;
    };
    for (int round = 0; round < 150; ++round) {
        const std::vector<RECT> ra = rectangles(), rb = rectangles();
        const Region a = Union(ra, false), b = Union(rb, false);
        ASSERT_TRUE(SameList(a, Union(ra, true))) << "round " << round << ": the order of adding changed the list";
        for (int mode : {RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF, RGN_COPY}) {
            const Region out = Combine(a, b, mode);
            int wrong = 0;
            for (LONG y = -3; y < 42; ++y)
                for (LONG x = -3; x < 42; ++x)
                    wrong += out.Contains(x, y) != Expected(a.Contains(x, y), b.Contains(x, y), mode);
            EXPECT_EQ(wrong, 0) << "round " << round << ", mode " << mode;
            for (const RECT& r : out.rects)
                EXPECT_TRUE(r.left < r.right && r.top < r.bottom) << "round " << round << ": an empty rectangle";
        }
    }
}

}  // namespace
