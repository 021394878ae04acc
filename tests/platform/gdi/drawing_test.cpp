// Drawing into memory DCs, read back pixel by pixel: rectangles cover their left and top
// edges but not their right and bottom ones, lines leave out their end point, raster
// operations combine bit by bit, and clipping keeps pixels out.
#include <platform/gdi.h>
#include <platform/gdi_control.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "canvas.h"

namespace {

// Inked reports exclusive right and bottom edges, so the expected numbers are those of the RECT
// itself. The box alone would also fit a hollow or ragged shape; the count of 7 * 8 = 56 red
// pixels shows that it is filled throughout.
TEST(GdiDrawing, FillRectCoversLeftAndTopButNotRightAndBottom) {
    Canvas canvas(20, 20);
    HBRUSH red = CreateSolidBrush(kRed);
    const RECT r{3, 4, 10, 12};
    EXPECT_TRUE(FillRect(canvas.dc(), &r, red));
    const RECT inked = canvas.Inked();
    EXPECT_EQ(inked.left, 3);
    EXPECT_EQ(inked.top, 4);
    EXPECT_EQ(inked.right, 10);
    EXPECT_EQ(inked.bottom, 12);
    EXPECT_EQ(canvas.Count(kRed), 7 * 8);
    // A system colour index plus one stands for its brush.
    const RECT corner{0, 0, 1, 1};
    // The one added to the index keeps system colour 0 apart from a null brush handle. The cast
    // value is not a GDI object, so there is nothing to delete afterwards.
    EXPECT_TRUE(FillRect(canvas.dc(), &corner, reinterpret_cast<HBRUSH>(COLOR_HIGHLIGHT + 1)));
    EXPECT_EQ(canvas.At(0, 0), GetSysColor(COLOR_HIGHLIGHT));
    DeleteObject(red);
}

TEST(GdiDrawing, RectangleFramesWithThePenAndFillsWithTheBrush) {
    Canvas canvas(20, 20);
    HDC dc = canvas.dc();
    HPEN pen = CreatePen(PS_SOLID, 1, kRed);
    HBRUSH brush = CreateSolidBrush(kBlue);
    SelectObject(dc, pen);
    SelectObject(dc, brush);
    // The box covers columns 2 to 7 and rows 2 to 6, and the one-pixel frame lies inside it. So
    // (7, 6) is a red corner, while (8, 4) and (4, 7) sit on the excluded edges and stay white.
    EXPECT_TRUE(Rectangle(dc, 2, 2, 8, 7));
    struct Case {
        int x, y;
        COLORREF colour;
    };
    const Case framed[] = {{2, 2, kRed}, {7, 2, kRed}, {7, 6, kRed}, {2, 6, kRed}, {4, 2, kRed},
                           {3, 3, kBlue}, {6, 5, kBlue}, {8, 4, kWhite}, {4, 7, kWhite}, {1, 1, kWhite}};
    for (const Case& c : framed) EXPECT_EQ(canvas.At(c.x, c.y), c.colour) << c.x << "," << c.y;

    // Without a pen the fill is one pixel narrower and shorter.
    SelectObject(dc, GetStockObject(NULL_PEN));
    // With a pen this box would reach column 14 and row 13. Without one the fill ends at column 13
    // and row 12, which is why (14, 12) and (13, 13) are expected white.
    EXPECT_TRUE(Rectangle(dc, 10, 10, 15, 14));
    const Case bare[] = {{10, 10, kBlue}, {13, 12, kBlue}, {14, 12, kWhite}, {13, 13, kWhite}};
    for (const Case& c : bare) EXPECT_EQ(canvas.At(c.x, c.y), c.colour) << c.x << "," << c.y;
    // The stock objects go in first because a pen or brush must not be deleted while a DC still
    // has it selected.
    SelectObject(dc, GetStockObject(BLACK_PEN));
    SelectObject(dc, GetStockObject(WHITE_BRUSH));
    DeleteObject(pen);
    DeleteObject(brush);
}

TEST(GdiDrawing, LinesLeaveOutTheirEndPointAndMoveThePosition) {
    Canvas canvas(20, 20);
    HDC dc = canvas.dc();
    // Starting from -1 makes the check for 0 meaningful: it passes only if MoveToEx wrote the old
    // position, which is the origin in a new DC.
    POINT previous{-1, -1};
    EXPECT_TRUE(MoveToEx(dc, 2, 3, &previous));
    EXPECT_EQ(previous.x, 0);
    // From column 2 up to but not including column 12 is 12 - 2 = 10 pixels, the number counted
    // below.
    EXPECT_TRUE(LineTo(dc, 12, 3));
    EXPECT_EQ(canvas.At(2, 3), kBlack);
    EXPECT_EQ(canvas.At(11, 3), kBlack);
    EXPECT_EQ(canvas.At(12, 3), kWhite) << "the end point is not drawn";
    EXPECT_EQ(canvas.Count(kBlack), 10);
    // The next line starts where the last ended; a diagonal steps one pixel per pixel.
    EXPECT_TRUE(LineTo(dc, 17, 8));
    // The diagonal covers (12, 3) to (16, 7). Its first pixel is the one the horizontal line left
    // out, so joined lines leave no gap and draw no pixel twice.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(canvas.At(12 + i, 3 + i), kBlack) << i;
    EXPECT_EQ(canvas.At(17, 8), kWhite);
    // This move serves to read the position back: it is (17, 8), the end point that LineTo left
    // undrawn but still made current.
    MoveToEx(dc, 0, 0, &previous);
    EXPECT_EQ(previous.x, 17);
    EXPECT_EQ(previous.y, 8);

    // A polyline draws its segments without touching the position.
    const POINT zigzag[] = {{1, 15}, {5, 15}, {5, 19}};
    // The first segment leaves out (5, 15), but the second starts there and draws it. Only the
    // last point of the whole polyline, (5, 19), stays white.
    EXPECT_TRUE(Polyline(dc, zigzag, 3));
    EXPECT_EQ(canvas.At(1, 15), kBlack);
    EXPECT_EQ(canvas.At(5, 15), kBlack);
    EXPECT_EQ(canvas.At(5, 18), kBlack);
    EXPECT_EQ(canvas.At(5, 19), kWhite);
}

TEST(GdiDrawing, BinaryRasterOperationsMixThePenWithTheSurface) {
    struct Case {
        int rop2;
        COLORREF before;
        COLORREF after;
    };
    // A red pen over a surface that shares one bit pattern with it in the red channel.
    const COLORREF surface = RGB(128, 200, 255);
    // The pen is (255, 0, 0), so each result can be worked out channel by channel. For XOR, 255 ^
    // 128 = 127, 0 ^ 200 = 200 and 0 ^ 255 = 255; R2_NOTXORPEN inverts that to (128, 55, 0). The
    // AND of R2_MASKPEN keeps just the 128 in red, and the OR of R2_MERGEPEN raises red to 255 and
    // leaves the rest.
    const Case cases[] = {
        {R2_COPYPEN, surface, kRed},
        {R2_XORPEN, surface, RGB(127, 200, 255)},
        {R2_NOT, surface, RGB(127, 55, 0)},
        {R2_BLACK, surface, kBlack},
        {R2_WHITE, surface, kWhite},
        {R2_NOP, surface, surface},
        {R2_MASKPEN, surface, RGB(128, 0, 0)},
        {R2_MERGEPEN, surface, RGB(255, 200, 255)},
        {R2_NOTCOPYPEN, surface, RGB(0, 255, 255)},
        {R2_NOTXORPEN, surface, RGB(128, 55, 0)},
    };
    for (const Case& c : cases) {
        // A new canvas for each case gives both an unmixed surface and a DC still in its default
        // mode, which the check of SetROP2's return value relies on.
        Canvas canvas(4, 4, c.before);
        HPEN pen = CreatePen(PS_SOLID, 1, kRed);
        SelectObject(canvas.dc(), pen);
        EXPECT_EQ(SetROP2(canvas.dc(), c.rop2), R2_COPYPEN);
        MoveToEx(canvas.dc(), 0, 1, nullptr);
        // The end point is left out, so aiming at column 4, one past the canvas, inks the full row
        // from 0 to 3. Row 2 is the untouched neighbour.
        LineTo(canvas.dc(), 4, 1);
        EXPECT_EQ(canvas.At(2, 1), c.after) << c.rop2;
        EXPECT_EQ(canvas.At(2, 2), c.before) << c.rop2;
        SelectObject(canvas.dc(), GetStockObject(BLACK_PEN));
        DeleteObject(pen);
    }
}

TEST(GdiDrawing, InvertingAndFocusFramesUndoThemselves) {
    Canvas canvas(12, 12, RGB(10, 20, 30));
    const RECT r{2, 2, 10, 9};
    // Inverting replaces each channel v by 255 - v, so (10, 20, 30) becomes (245, 235, 225), and a
    // second pass gives the old value back.
    EXPECT_TRUE(InvertRect(canvas.dc(), &r));
    EXPECT_EQ(canvas.At(2, 2), RGB(245, 235, 225));
    EXPECT_EQ(canvas.At(10, 9), RGB(10, 20, 30));
    EXPECT_TRUE(InvertRect(canvas.dc(), &r));
    // 144 is the whole 12 x 12 canvas, so this shows that no pixel, inside or outside the
    // rectangle, kept a changed colour.
    EXPECT_EQ(canvas.Count(RGB(10, 20, 30)), 144);

    EXPECT_TRUE(DrawFocusRect(canvas.dc(), &r));
    // Counts the pixels that differ from the background. The rectangle is 8 wide and 7 high, so a
    // solid frame would have 2 * 8 + 2 * 5 = 26 pixels and fail the upper limit. The loose range
    // leaves open which pixel the dots start on.
    const int dotted = 144 - canvas.Count(RGB(10, 20, 30));
    EXPECT_GT(dotted, 8);
    EXPECT_LT(dotted, 26) << "every other pixel of the frame";
    EXPECT_EQ(canvas.At(5, 5), RGB(10, 20, 30)) << "the inside stays";
    // The focus frame is mixed in by XOR, so drawing it again with the same rectangle is the way
    // to erase it; a different rectangle would leave dots behind.
    EXPECT_TRUE(DrawFocusRect(canvas.dc(), &r));
    EXPECT_EQ(canvas.Count(RGB(10, 20, 30)), 144);

    HBRUSH red = CreateSolidBrush(kRed);
    EXPECT_TRUE(FrameRect(canvas.dc(), &r, red));
    EXPECT_EQ(canvas.At(2, 5), kRed);
    EXPECT_EQ(canvas.At(9, 8), kRed);
    EXPECT_EQ(canvas.At(3, 3), RGB(10, 20, 30));
    // Two full rows of 8, and two columns of 5 because the corners already belong to the rows.
    EXPECT_EQ(canvas.Count(kRed), 2 * 8 + 2 * 5);
    DeleteObject(red);
}

TEST(GdiDrawing, EllipsesAndPolygonsStayInsideTheirBounds) {
    Canvas canvas(30, 30);
    HDC dc = canvas.dc();
    HBRUSH blue = CreateSolidBrush(kBlue);
    SelectObject(dc, blue);
    EXPECT_TRUE(Ellipse(dc, 4, 6, 24, 20));
    const RECT inked = canvas.Inked();
    EXPECT_GE(inked.left, 4);
    EXPECT_GE(inked.top, 6);
    EXPECT_LE(inked.right, 24);
    EXPECT_LE(inked.bottom, 20);
    // Together with the limits above this pins the left edge to 4 or 5 and the right edge to 23 or
    // 24. The rounding of the curve has one pixel of play, but an ellipse drawn clearly too small
    // fails.
    EXPECT_LE(inked.left, 5);
    EXPECT_GE(inked.right, 23);
    EXPECT_EQ(canvas.At(14, 13), kBlue) << "the middle is filled";
    EXPECT_EQ(canvas.At(4, 6), kWhite) << "the corner of the box is outside";
    // No pen was selected, so the outline comes from the DC's default black pen.
    EXPECT_EQ(canvas.At(14, 6), kBlack) << "the top of the outline";

    canvas.Fill(kWhite);
    // The slanted side runs along x + y = 22, so (5, 5) is inside and (18, 18) far outside. The
    // points do not return to the start: the side down column 2 is the one Polygon adds to close
    // the figure.
    const POINT triangle[] = {{2, 2}, {20, 2}, {2, 20}};
    EXPECT_TRUE(Polygon(dc, triangle, 3));
    EXPECT_EQ(canvas.At(5, 5), kBlue);
    EXPECT_EQ(canvas.At(18, 18), kWhite);
    EXPECT_EQ(canvas.At(2, 10), kBlack) << "the closing edge is drawn";
    SelectObject(dc, GetStockObject(WHITE_BRUSH));
    DeleteObject(blue);
}

TEST(GdiDrawing, ClippingKeepsDrawingInsideTheRegion) {
    Canvas canvas(20, 20);
    HDC dc = canvas.dc();
    HBRUSH red = CreateSolidBrush(kRed);
    const RECT all{0, 0, 20, 20};

    HRGN region = CreateRectRgn(5, 5, 10, 10);
    EXPECT_EQ(SelectClipRgn(dc, region), SIMPLEREGION);
    DeleteObject(region);  // the DC keeps its own copy
    // Taking the 2 x 2 corner out of the 5 x 5 square leaves an L, which one rectangle cannot
    // describe. The L still reaches columns 5 and 9, so the bounding box read below keeps the
    // square's left and right.
    EXPECT_EQ(ExcludeClipRect(dc, 5, 5, 7, 7), COMPLEXREGION);
    FillRect(dc, &all, red);
    EXPECT_EQ(GetPixel(dc, 5, 5), CLR_INVALID) << "GetPixel answers only inside the clip";
    RECT box{};
    EXPECT_EQ(GetClipBox(dc, &box), COMPLEXREGION);
    EXPECT_EQ(box.left, 5);
    EXPECT_EQ(box.right, 10);

    // A null region removes the clip, and the whole surface is again one rectangle. The fill asked
    // for all 400 pixels, but 5 * 5 less the 2 * 2 corner leaves 21 red.
    EXPECT_EQ(SelectClipRgn(dc, nullptr), SIMPLEREGION);
    EXPECT_EQ(canvas.Count(kRed), 25 - 4);
    EXPECT_EQ(canvas.At(5, 5), kWhite);
    EXPECT_EQ(canvas.At(9, 9), kRed);
    EXPECT_EQ(canvas.At(10, 10), kWhite);
    canvas.Fill(kWhite);
    EXPECT_EQ(IntersectClipRect(dc, 0, 0, 3, 4), SIMPLEREGION);
    FillRect(dc, &all, red);
    EXPECT_EQ(canvas.Count(kRed), 12);
    // Intersecting narrows the clip already set instead of replacing it. The 3 x 4 corner and this
    // block share no pixel, so the clip is now empty, and even (1, 1), which was painted red,
    // can't be read through the DC.
    EXPECT_EQ(IntersectClipRect(dc, 10, 10, 12, 12), NULLREGION);
    EXPECT_EQ(GetPixel(dc, 1, 1), CLR_INVALID) << "outside the clip";
    DeleteObject(red);
}

TEST(GdiDrawing, RegionsCombineAsSetsOfPixels) {
    HRGN a = CreateRectRgn(0, 0, 10, 10);
    HRGN b = CreateRectRgn(5, 5, 15, 15);
    // CombineRgn needs an existing region to write to. It replaces whatever that holds, so this
    // empty one serves for each of the cases.
    HRGN out = CreateRectRgn(0, 0, 0, 0);
    struct Case {
        int mode;
        int complexity;
        POINT inside;
        POINT outside;
        RECT box;
    };
    // The squares overlap in 5 to 10 on both axes. Where the outcome is not a rectangle, the
    // bounding box says little, so the points decide: (12, 2) lies in the box of the union but in
    // neither square, and (7, 7) in the overlap must drop out of both XOR and DIFF. RGN_COPY takes
    // the first region and ignores the second.
    const Case cases[] = {
        {RGN_AND, SIMPLEREGION, {7, 7}, {2, 2}, {5, 5, 10, 10}},
        {RGN_OR, COMPLEXREGION, {12, 12}, {12, 2}, {0, 0, 15, 15}},
        {RGN_XOR, COMPLEXREGION, {2, 2}, {7, 7}, {0, 0, 15, 15}},
        {RGN_DIFF, COMPLEXREGION, {2, 7}, {7, 7}, {0, 0, 10, 10}},
        {RGN_COPY, SIMPLEREGION, {7, 7}, {12, 12}, {0, 0, 10, 10}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CombineRgn(out, a, b, c.mode), c.complexity) << c.mode;
        EXPECT_TRUE(PtInRegion(out, c.inside.x, c.inside.y)) << c.mode;
        EXPECT_FALSE(PtInRegion(out, c.outside.x, c.outside.y)) << c.mode;
        RECT box{};
        GetRgnBox(out, &box);
        EXPECT_EQ(box.left, c.box.left) << c.mode;
        EXPECT_EQ(box.top, c.box.top) << c.mode;
        EXPECT_EQ(box.right, c.box.right) << c.mode;
        EXPECT_EQ(box.bottom, c.box.bottom) << c.mode;
    }
    // Two halves that make a rectangle are a simple region again.
    HRGN left = CreateRectRgn(0, 0, 5, 10);
    HRGN right = CreateRectRgn(5, 0, 10, 10);
    EXPECT_EQ(CombineRgn(out, left, right, RGN_OR), SIMPLEREGION);
    // The halves meet at x = 5, but a right edge is exclusive, so column 5 belongs to the second
    // alone and nothing is shared.
    EXPECT_EQ(CombineRgn(out, left, right, RGN_AND), NULLREGION);
    for (HRGN r : {a, b, out, left, right}) DeleteObject(r);
    // The handles have just been deleted, and the call must report that through its result.
    EXPECT_EQ(CombineRgn(out, a, b, RGN_OR), ERROR);
}

TEST(GdiDrawing, BitBltCombinesSourcePatternAndDestination) {
    Canvas source(4, 4, RGB(0, 255, 0));
    SetPixel(source.dc(), 1, 1, kRed);
    struct Case {
        DWORD rop;
        COLORREF destination;
        COLORREF atRed;    // where the source is red
        COLORREF atGreen;  // where the source is green
    };
    const COLORREF d = RGB(0, 0, 255);
    // Source and destination colours have no channel in common, so OR and XOR agree and AND gives
    // black. Red with blue, for example, gives (255, 0, 255). DSTINVERT, BLACKNESS and WHITENESS
    // do not depend on the source, hence their equal columns.
    const Case cases[] = {
        {SRCCOPY, d, kRed, RGB(0, 255, 0)},
        {SRCPAINT, d, RGB(255, 0, 255), RGB(0, 255, 255)},
        {SRCAND, d, kBlack, kBlack},
        {SRCINVERT, d, RGB(255, 0, 255), RGB(0, 255, 255)},
        {NOTSRCCOPY, d, RGB(0, 255, 255), RGB(255, 0, 255)},
        {DSTINVERT, d, RGB(255, 255, 0), RGB(255, 255, 0)},
        {BLACKNESS, d, kBlack, kBlack},
        {WHITENESS, d, kWhite, kWhite},
    };
    for (const Case& c : cases) {
        Canvas target(6, 6, c.destination);
        // Source (0, 0) lands on (2, 2), so the red pixel at (1, 1) lands on (3, 3). The block
        // ends at column and row 4, which makes (1, 1) and (5, 5) its diagonal neighbours outside.
        EXPECT_TRUE(BitBlt(target.dc(), 2, 2, 3, 3, source.dc(), 0, 0, c.rop)) << std::hex << c.rop;
        EXPECT_EQ(target.At(3, 3), c.atRed) << std::hex << c.rop;
        EXPECT_EQ(target.At(2, 2), c.atGreen) << std::hex << c.rop;
        EXPECT_EQ(target.At(5, 5), c.destination) << "outside the block " << std::hex << c.rop;
        EXPECT_EQ(target.At(1, 1), c.destination) << std::hex << c.rop;
    }
    // PATCOPY takes the DC's brush.
    Canvas target(6, 6);
    HBRUSH brush = CreateSolidBrush(kBlue);
    SelectObject(target.dc(), brush);
    EXPECT_TRUE(PatBlt(target.dc(), 0, 0, 2, 2, PATCOPY));
    EXPECT_EQ(target.At(1, 1), kBlue);
    EXPECT_EQ(target.At(2, 2), kWhite);
    SelectObject(target.dc(), GetStockObject(WHITE_BRUSH));
    DeleteObject(brush);
}

TEST(GdiDrawing, StretchAndTransparentTransfers) {
    Canvas source(2, 2, kRed);
    SetPixel(source.dc(), 1, 0, kBlue);  // top right
    Canvas target(8, 8);
    // Each source pixel grows to a 4 x 4 block. The blue one fills columns 4 to 7 of rows 0 to 3,
    // so (4, 3) is its inner corner and (3, 4), diagonally across the centre, is red.
    EXPECT_TRUE(StretchBlt(target.dc(), 0, 0, 8, 8, source.dc(), 0, 0, 2, 2, SRCCOPY));
    EXPECT_EQ(target.At(0, 0), kRed);
    EXPECT_EQ(target.At(7, 0), kBlue);
    EXPECT_EQ(target.At(4, 3), kBlue);
    EXPECT_EQ(target.At(3, 4), kRed);
    // A negative width mirrors.
    EXPECT_TRUE(StretchBlt(target.dc(), 7, 0, -8, 8, source.dc(), 0, 0, 2, 2, SRCCOPY));
    // The destination starts at column 7 and runs left to column 0, so the source's left column
    // lands on the right and its blue right column on the left.
    EXPECT_EQ(target.At(0, 0), kBlue);
    EXPECT_EQ(target.At(7, 0), kRed);

    target.Fill(kWhite);
    EXPECT_TRUE(TransparentBlt(target.dc(), 0, 0, 2, 2, source.dc(), 0, 0, 2, 2, kRed));
    EXPECT_EQ(target.At(0, 0), kWhite) << "the key colour leaves the destination";
    EXPECT_EQ(target.At(1, 0), kBlue);
}

TEST(GdiDrawing, MonochromeBitmapsTakeTheDcColours) {
    // A monochrome mask: 0 bits draw in the text colour, 1 bits in the background colour.
    const BYTE rows[] = {0x80, 0, 0x40, 0};  // word-aligned rows: pixel 0 set, then pixel 1 set
    HBITMAP mask = CreateBitmap(2, 2, 1, 1, rows);
    HDC maskDc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(maskDc, mask);
    EXPECT_EQ(GetPixel(maskDc, 0, 0), kWhite);
    EXPECT_EQ(GetPixel(maskDc, 1, 0), kBlack);
    Canvas target(2, 2);
    SetTextColor(target.dc(), kRed);
    SetBkColor(target.dc(), kBlue);
    // The colours come from the destination DC, not from the mask's. The first row has bits 1 and
    // 0 and so turns blue then red; the second has 0 and 1, which puts blue at (1, 1).
    EXPECT_TRUE(BitBlt(target.dc(), 0, 0, 2, 2, maskDc, 0, 0, SRCCOPY));
    EXPECT_EQ(target.At(0, 0), kBlue);
    EXPECT_EQ(target.At(1, 0), kRed);
    EXPECT_EQ(target.At(1, 1), kBlue);

    // Colour to monochrome: the source's background colour becomes white, the rest black.
    SetBkColor(target.dc(), kRed);
    // Here the background colour of the source DC decides. It was changed to red, the colour the 0
    // bits had been drawn in, so the mask comes back inverted: (1, 0) is now white and (0, 0)
    // black.
    EXPECT_TRUE(BitBlt(maskDc, 0, 0, 2, 2, target.dc(), 0, 0, SRCCOPY));
    EXPECT_EQ(GetPixel(maskDc, 1, 0), kWhite);
    EXPECT_EQ(GetPixel(maskDc, 0, 0), kBlack);
    SelectObject(maskDc, old);
    DeleteDC(maskDc);
    DeleteObject(mask);
}

TEST(GdiDrawing, DibSectionsKeepTheirRowOrderInMemory) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = 2;
    info.bmiHeader.biHeight = 3;  // bottom-up
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(bits, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, dib);
    SetPixel(dc, 1, 0, kRed);  // top row: the last row in memory
    const auto* words = static_cast<const DWORD*>(bits);
    // Row 2 in memory times 2 pixels a row, plus column 1, is word 5. A DIB word holds red in its
    // high colour byte, the reverse of a COLORREF, so red reads 0xFF0000; the mask drops the
    // fourth byte, which carries no colour. Word 1 is where the pixel would be if rows ran
    // top-down.
    EXPECT_EQ(words[2 * 2 + 1] & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(words[1] & 0xFFFFFF, 0u);
    // Bits written by the caller show through the DC.
    static_cast<DWORD*>(bits)[0] = 0x0000FF;  // bottom-left, blue
    EXPECT_EQ(GetPixel(dc, 0, 2), kBlue);
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(dib);
}

TEST(GdiDrawing, HatchAndPatternBrushesRepeatOverTheSurface) {
    struct Case {
        int hatch;
        int inked;  // pixels of an 8x8 cell in the hatch colour
    };
    // A row and a column of 8 cross in one shared pixel, giving 15. The two diagonals of an
    // even-sized cell pass each other without sharing one, giving 16.
    const Case cases[] = {{HS_HORIZONTAL, 8}, {HS_VERTICAL, 8}, {HS_FDIAGONAL, 8}, {HS_BDIAGONAL, 8},
                          {HS_CROSS, 15}, {HS_DIAGCROSS, 16}};
    for (const Case& c : cases) {
        Canvas canvas(16, 16, kBlue);
        HBRUSH hatch = CreateHatchBrush(c.hatch, kRed);
        SetBkMode(canvas.dc(), TRANSPARENT);
        const RECT all{0, 0, 16, 16};
        FillRect(canvas.dc(), &all, hatch);
        // The canvas holds exactly four 8 x 8 cells, so the count is the same wherever the pattern
        // starts.
        EXPECT_EQ(canvas.Count(kRed), 4 * c.inked) << c.hatch;
        EXPECT_EQ(canvas.Count(kBlue), 256 - 4 * c.inked) << "transparent gaps " << c.hatch;
        SetBkMode(canvas.dc(), OPAQUE);
        SetBkColor(canvas.dc(), kWhite);
        FillRect(canvas.dc(), &all, hatch);
        EXPECT_EQ(canvas.Count(kWhite), 256 - 4 * c.inked) << "opaque gaps " << c.hatch;
        DeleteObject(hatch);
    }

    // A pattern brush tiles its bitmap from the surface origin, and outlives the bitmap.
    Canvas tile(2, 2, kRed);
    SetPixel(tile.dc(), 1, 1, kBlue);
    HBRUSH pattern = CreatePatternBrush(tile.bitmap());
    Canvas canvas(6, 6);
    const RECT part{1, 1, 6, 6};
    FillRect(canvas.dc(), &part, pattern);
    // Counting from the surface origin, (1, 1) takes tile pixel (1, 1), which is blue. Tiling from
    // the rectangle's own corner would put the red tile pixel (0, 0) there instead.
    EXPECT_EQ(canvas.At(1, 1), kBlue);
    EXPECT_EQ(canvas.At(2, 2), kRed);
    EXPECT_EQ(canvas.At(3, 3), kBlue);
    EXPECT_EQ(canvas.At(0, 0), kWhite);
    LOGBRUSH record{};
    GetObjectW(pattern, sizeof record, &record);
    EXPECT_EQ(record.lbStyle, UINT(BS_PATTERN));
    DeleteObject(pattern);
}

TEST(GdiDrawing, GetDIBitsReadsRowsInTheAskedOrder) {
    Canvas canvas(3, 2);
    SetPixel(canvas.dc(), 0, 0, kRed);   // top left
    SetPixel(canvas.dc(), 2, 1, kBlue);  // bottom right
    HDC screen = GetDC(nullptr);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    // With no buffer and a bit count of 0, the call just fills in the header. The fields are then
    // changed to ask for another layout than the bitmap's own.
    EXPECT_EQ(GetDIBits(screen, canvas.bitmap(), 0, 2, nullptr, &info, DIB_RGB_COLORS), 2) << "describes";
    EXPECT_EQ(info.bmiHeader.biWidth, 3);
    EXPECT_EQ(info.bmiHeader.biBitCount, 32);
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biHeight = 2;  // bottom-up: the bottom row first, rows of 12 bytes
    BYTE rows[24] = {};
    ASSERT_EQ(GetDIBits(screen, canvas.bitmap(), 0, 2, rows, &info, DIB_RGB_COLORS), 2);
    // Three pixels of 3 bytes make 9, padded to 12 so that rows end on a 4-byte boundary. Bytes go
    // blue, green, red: the third pixel starts at 6 with its blue, and the red of the second row's
    // first pixel is at 12 + 2.
    EXPECT_EQ(rows[6], 0xFF) << "blue of the bottom-right pixel, first row";
    EXPECT_EQ(rows[12 + 2], 0xFF) << "red of the top-left pixel, second row";
    EXPECT_EQ(rows[12 + 0], 0x00);
    ReleaseDC(nullptr, screen);
}

TEST(GdiDrawing, PicturesAreWrittenAsPngFiles) {
    Canvas canvas(5, 3);
    SetPixel(canvas.dc(), 0, 0, kRed);
    const std::string path = (std::filesystem::temp_directory_path() / "qsvl_gdi_picture_test.png").string();
    std::filesystem::remove(path);
    ASSERT_TRUE(PlatGdiWritePng(canvas.dc(), path));
    ASSERT_TRUE(PlatGdiWritePng(canvas.bitmap(), path));
    FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    // These 24 bytes are the 8-byte signature, the first chunk's length and type, then width at 16
    // and height at 20. Both are big-endian, so small values show in the last of their four bytes.
    unsigned char head[24] = {};
    ASSERT_EQ(std::fread(head, 1, sizeof head, f), sizeof head);
    std::fclose(f);
    EXPECT_EQ(std::memcmp(head + 1, "PNG", 3), 0);
    EXPECT_EQ(head[16 + 3], 5) << "width in the header";
    EXPECT_EQ(head[20 + 3], 3) << "height in the header";
    std::filesystem::remove(path);
    EXPECT_FALSE(PlatGdiWritePng(nullptr, path));
}

}  // namespace
