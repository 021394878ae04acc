// Text of a font with an escapement turns counter-clockwise around its reference point.
#include <platform/gdi.h>

#include <gtest/gtest.h>

#include "canvas.h"

namespace {

// The bounds start inverted, so the first inked pixel replaces all four; 1000 has to stay above
// any coordinate scanned. Without ink they remain inverted and count is 0.
struct InkBox {
    LONG left = 1000, top = 1000, right = -1, bottom = -1;
    int count = 0;
};

InkBox Ink(const Canvas& canvas, int width, int height) {
    InkBox box;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (canvas.At(x, y) != RGB(255, 255, 255)) {
                ++box.count;
                box.left = std::min<LONG>(box.left, x);
                box.top = std::min<LONG>(box.top, y);
                // Right and bottom are exclusive: a lone pixel at 5, 7 gives the box 5, 7, 6, 8.
                box.right = std::max<LONG>(box.right, x + 1);
                box.bottom = std::max<LONG>(box.bottom, y + 1);
            }
    return box;
}

TEST(GdiTurnedText, TheEscapementTurnsTheRunAroundItsReferencePoint) {
    struct Case {
        int escapement;
        bool wide;          // the ink is wider than high
        int side;           // where the run goes from the point: 0 right, 1 up, 2 left, 3 down
    };
    // The point is the centre of the canvas, leaving 80 pixels for the run in each direction.
    constexpr int kSize = 160, kX = 80, kY = 80;
    // Escapements are tenths of a degree: 900 is a quarter turn, and 3600, a full turn, must
    // behave like 0.
    for (const Case& c : {Case{0, true, 0}, Case{900, false, 1}, Case{1800, true, 2}, Case{2700, false, 3},
                          Case{3600, true, 0}}) {
        Canvas canvas(kSize, kSize);
        // The orientation equals the escapement, so the letters turn together with their baseline.
        HFONT font = CreateFontW(-16, 0, c.escapement, c.escapement, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0,
                                 u"MS Shell Dlg");
        HGDIOBJ kept = SelectObject(canvas.dc(), font);
        SetBkMode(canvas.dc(), TRANSPARENT);
        SIZE extent{};
        ASSERT_TRUE(GetTextExtentPoint32W(canvas.dc(), u"HHHHHH", 6, &extent));
        ASSERT_TRUE(TextOutW(canvas.dc(), kX, kY, u"HHHHHH", 6));
        const InkBox ink = Ink(canvas, kSize, kSize);
        SelectObject(canvas.dc(), kept);
        DeleteObject(font);
        SCOPED_TRACE(c.escapement);
        ASSERT_GT(ink.count, 0);
        EXPECT_EQ(ink.right - ink.left > ink.bottom - ink.top, c.wide);
        // The run's length is kept whatever its direction.
        EXPECT_NEAR(std::max(ink.right - ink.left, ink.bottom - ink.top), extent.cx, 4);
        // Checks that the ink stays on the expected side of the point, give or take a pixel: at
        // 900 it must end by y 81.
        switch (c.side) {
            case 0: EXPECT_GE(ink.left, kX - 1); break;
            case 1: EXPECT_LE(ink.bottom, kY + 1); break;
            case 2: EXPECT_LE(ink.right, kX + 1); break;
            case 3: EXPECT_GE(ink.top, kY - 1); break;
        }
    }
}

}  // namespace
