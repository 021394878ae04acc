// GDI objects: selection answers, stock objects, the records GetObjectW fills, and handles
// that are refused once deleted or while selected.
#include <platform/gdi.h>
#include <platform/gdi_control.h>
#include <platform/kernel.h>

#include <gtest/gtest.h>

#include "canvas.h"

namespace {

// Each SelectObject answer is the object it displaced, so the checks chain: the first round of
// calls must hand back the stock defaults, and the second round, which puts stock objects in, must
// hand back the handles created here.
TEST(GdiObjects, SelectObjectAnswersThePreviousObjectOfItsKind) {
    HDC dc = CreateCompatibleDC(nullptr);
    ASSERT_NE(dc, nullptr);
    // A new DC starts with the black pen, the white brush, the system font, a 1x1 bitmap.
    EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), GetStockObject(BLACK_PEN));
    EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), GetStockObject(SYSTEM_FONT));
    BITMAP initial{};
    // GetObjectW answers the number of bytes it wrote, so comparing with the record's size proves
    // that the whole BITMAP was filled before its fields are read.
    ASSERT_EQ(GetObjectW(GetCurrentObject(dc, OBJ_BITMAP), sizeof initial, &initial), int(sizeof initial));
    EXPECT_EQ(initial.bmWidth, 1);
    EXPECT_EQ(initial.bmHeight, 1);
    EXPECT_EQ(initial.bmBitsPixel, 1);

    HPEN pen = CreatePen(PS_SOLID, 2, kRed);
    HBRUSH brush = CreateSolidBrush(kBlue);
    HFONT font = CreateFontW(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, u"Tahoma");
    HBITMAP bitmap = CreateBitmap(4, 4, 1, 32, nullptr);
    EXPECT_EQ(SelectObject(dc, pen), GetStockObject(BLACK_PEN));
    EXPECT_EQ(SelectObject(dc, brush), GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(SelectObject(dc, font), GetStockObject(SYSTEM_FONT));
    // The DC's first bitmap is not fetched from the stock table, so its handle is kept here; it is
    // the only way to put it back and free the created bitmap for deletion.
    HGDIOBJ firstBitmap = SelectObject(dc, bitmap);
    EXPECT_EQ(GetObjectType(firstBitmap), DWORD(OBJ_BITMAP));
    // Besides checking the answers, these four calls take every created object out of the DC. A
    // selected object refuses deletion, so the loop at the end depends on them.
    EXPECT_EQ(SelectObject(dc, GetStockObject(NULL_PEN)), pen);
    EXPECT_EQ(SelectObject(dc, GetStockObject(NULL_BRUSH)), brush);
    EXPECT_EQ(SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT)), font);
    EXPECT_EQ(SelectObject(dc, firstBitmap), bitmap);

    // A region selects as the clip and answers its complexity.
    HRGN region = CreateRectRgn(0, 0, 2, 2);
    // For a region the result is a complexity code cast to a handle, not a previous object, so it
    // must not be selected back or deleted. One rectangle gives SIMPLEREGION.
    EXPECT_EQ(reinterpret_cast<LONG_PTR>(SelectObject(dc, region)), SIMPLEREGION);

    // The region was never taken out of the DC, yet it can be deleted while the DC still lives:
    // selecting it as the clip does not tie up the handle as it does for pens or bitmaps.
    for (HGDIOBJ o : {HGDIOBJ(pen), HGDIOBJ(brush), HGDIOBJ(font), HGDIOBJ(bitmap), HGDIOBJ(region)})
        EXPECT_TRUE(DeleteObject(o));
    EXPECT_TRUE(DeleteDC(dc));
}

TEST(GdiObjects, DeletedAndSelectedHandlesAreRefused) {
    // Count of live objects before anything is created; the last check compares against it, so an
    // object left behind by any step fails the test.
    const size_t before = PlatGdiLiveObjects();
    HDC dc = CreateCompatibleDC(nullptr);
    HPEN pen = CreatePen(PS_SOLID, 1, kRed);
    HBITMAP bitmap = CreateBitmap(2, 2, 1, 32, nullptr);
    SelectObject(dc, pen);
    HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    EXPECT_FALSE(DeleteObject(pen)) << "a selected pen stays";
    EXPECT_FALSE(DeleteObject(bitmap)) << "a selected bitmap stays";

    // A bitmap sits in one DC at a time.
    HDC other = CreateCompatibleDC(nullptr);
    // The first DC still holds this bitmap, so the second one refuses it and answers null.
    EXPECT_EQ(SelectObject(other, bitmap), nullptr);
    DeleteDC(other);

    // Putting the old pen and bitmap back releases the created ones. The same DeleteObject calls
    // that were refused above now succeed.
    SelectObject(dc, GetStockObject(BLACK_PEN));
    SelectObject(dc, oldBitmap);
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_TRUE(DeleteObject(bitmap));
    // Cleared so that the error code read below can only come from the second DeleteObject on the
    // pen.
    SetLastError(0);
    EXPECT_FALSE(DeleteObject(pen));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    // A deleted handle gives each call's own failure value: null from SelectObject, 0 bytes from
    // GetObjectW and type 0 from GetObjectType.
    EXPECT_EQ(SelectObject(dc, pen), nullptr);
    LOGPEN record{};
    EXPECT_EQ(GetObjectW(pen, sizeof record, &record), 0);
    EXPECT_EQ(GetObjectType(pen), 0u);
    EXPECT_TRUE(DeleteDC(dc));
    // A DC handle is refused after deletion too: the second DeleteDC fails, and setting an
    // attribute through it answers CLR_INVALID.
    EXPECT_FALSE(DeleteDC(dc));
    EXPECT_EQ(SetTextColor(dc, kRed), CLR_INVALID);
    EXPECT_EQ(PlatGdiLiveObjects(), before);
}

TEST(GdiObjects, StockObjectsSurviveDeleteObjectAndKeepTheirHandles) {
    for (int id : {WHITE_BRUSH, LTGRAY_BRUSH, GRAY_BRUSH, DKGRAY_BRUSH, BLACK_BRUSH, NULL_BRUSH, WHITE_PEN, BLACK_PEN,
                   NULL_PEN, OEM_FIXED_FONT, ANSI_FIXED_FONT, ANSI_VAR_FONT, SYSTEM_FONT, DEVICE_DEFAULT_FONT,
                   DEFAULT_PALETTE, SYSTEM_FIXED_FONT, DEFAULT_GUI_FONT, DC_BRUSH, DC_PEN}) {
        HGDIOBJ stock = GetStockObject(id);
        ASSERT_NE(stock, nullptr) << id;
        // DeleteObject reports success on a stock object but leaves it alone, which the next two
        // checks prove: the same handle comes back for the id, and it still has a type.
        EXPECT_TRUE(DeleteObject(stock)) << id;
        EXPECT_EQ(GetStockObject(id), stock) << id;
        EXPECT_NE(GetObjectType(stock), 0u) << id;
    }
    // The stock ids have a gap here: NULL_PEN is 8 and OEM_FIXED_FONT is 10.
    EXPECT_EQ(GetStockObject(9), nullptr) << "no stock object 9";
    LOGBRUSH gray{};
    ASSERT_EQ(GetObjectW(GetStockObject(LTGRAY_BRUSH), sizeof gray, &gray), int(sizeof gray));
    EXPECT_EQ(gray.lbStyle, UINT(BS_SOLID));
    EXPECT_EQ(gray.lbColor, RGB(192, 192, 192));
    // Brushes of system colours behave like stock objects: deletion answers TRUE, and the record
    // can still be read through the same handle afterwards.
    HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
    EXPECT_TRUE(DeleteObject(face));
    LOGBRUSH faceRecord{};
    ASSERT_EQ(GetObjectW(face, sizeof faceRecord, &faceRecord), int(sizeof faceRecord));
    EXPECT_EQ(faceRecord.lbColor, GetSysColor(COLOR_BTNFACE));
}

TEST(GdiObjects, GetObjectFillsEachKindsRecord) {
    HPEN pen = CreatePen(PS_DASH, 1, RGB(1, 2, 3));
    LOGPEN lp{};
    // A null buffer asks only for the size the record needs.
    EXPECT_EQ(GetObjectW(pen, 0, nullptr), int(sizeof(LOGPEN)));
    ASSERT_EQ(GetObjectW(pen, sizeof lp, &lp), int(sizeof lp));
    EXPECT_EQ(lp.lopnStyle, UINT(PS_DASH));
    // lopnWidth is a POINT, of which only x carries the pen's width.
    EXPECT_EQ(lp.lopnWidth.x, 1);
    EXPECT_EQ(lp.lopnColor, RGB(1, 2, 3));

    HBRUSH hatch = CreateHatchBrush(HS_CROSS, RGB(9, 8, 7));
    LOGBRUSH lb{};
    ASSERT_EQ(GetObjectW(hatch, sizeof lb, &lb), int(sizeof lb));
    EXPECT_EQ(lb.lbStyle, UINT(BS_HATCHED));
    EXPECT_EQ(lb.lbHatch, ULONG_PTR(HS_CROSS));
    EXPECT_EQ(lb.lbColor, RGB(9, 8, 7));

    LOGFONTW asked{};
    asked.lfHeight = -13;
    asked.lfWeight = FW_BOLD;
    asked.lfItalic = 1;
    std::u16string_view name = u"Courier New";
    // The copy brings no terminator; the zeroed LOGFONTW supplies it. The comparison below builds
    // its view up to that terminator, so both records must end the name with one.
    std::copy(name.begin(), name.end(), asked.lfFaceName);
    HFONT font = CreateFontIndirectW(&asked);
    LOGFONTW got{};
    ASSERT_EQ(GetObjectW(font, sizeof got, &got), int(sizeof got));
    EXPECT_EQ(got.lfHeight, -13);
    EXPECT_EQ(got.lfWeight, FW_BOLD);
    EXPECT_EQ(got.lfItalic, 1);
    EXPECT_EQ(std::u16string_view(got.lfFaceName), name);

    // A device-dependent bitmap's rows are word aligned; a DIB section's are DWORD aligned,
    // hand out their bits, and fill a DIBSECTION when there is room for one.
    HBITMAP ddb = CreateBitmap(3, 5, 1, 1, nullptr);
    BITMAP bm{};
    ASSERT_EQ(GetObjectW(ddb, sizeof bm, &bm), int(sizeof bm));
    EXPECT_EQ(bm.bmWidth, 3);
    EXPECT_EQ(bm.bmHeight, 5);
    // Three pixels of 1 bit take 3 bits, rounded up to a 16-bit word: 2 bytes.
    EXPECT_EQ(bm.bmWidthBytes, 2);
    EXPECT_EQ(bm.bmBitsPixel, 1);
    EXPECT_EQ(bm.bmBits, nullptr);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = 3;
    info.bmiHeader.biHeight = 5;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(dib, nullptr);
    ASSERT_NE(bits, nullptr);
    DIBSECTION ds{};
    ASSERT_EQ(GetObjectW(dib, sizeof ds, &ds), int(sizeof ds));
    // Three pixels of 24 bits take 9 bytes, rounded up to a multiple of four: 12.
    EXPECT_EQ(ds.dsBm.bmWidthBytes, 12);
    EXPECT_EQ(ds.dsBm.bmBits, bits);
    EXPECT_EQ(ds.dsBmih.biHeight, 5);
    EXPECT_EQ(ds.dsBmih.biBitCount, 24);
    // The buffer size chooses the record: the same bitmap filled a whole DIBSECTION above and now
    // fills only a BITMAP, still with its bits pointer. A size below a BITMAP gets 0.
    ASSERT_EQ(GetObjectW(dib, sizeof bm, &bm), int(sizeof bm));
    EXPECT_EQ(bm.bmBits, bits);
    EXPECT_EQ(GetObjectW(dib, 4, &bm), 0) << "too small for a BITMAP";

    for (HGDIOBJ o : {HGDIOBJ(pen), HGDIOBJ(hatch), HGDIOBJ(font), HGDIOBJ(ddb), HGDIOBJ(dib)}) EXPECT_TRUE(DeleteObject(o));
}

TEST(GdiObjects, CompatibleBitmapsFollowWhatTheDcHolds) {
    HDC screen = GetDC(nullptr);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSX), 96);
    EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSY), 96);
    EXPECT_EQ(GetDeviceCaps(screen, BITSPIXEL), 32);
    HDC memory = CreateCompatibleDC(screen);
    struct Case {
        HDC dc;
        int cx, cy;
        LONG width;
        WORD bits;
    };
    // A fresh memory DC holds a monochrome bitmap, so its compatible bitmaps are monochrome;
    // an empty size gives a 1x1 monochrome bitmap.
    const Case cases[] = {{screen, 10, 4, 10, 32}, {memory, 10, 4, 10, 1}, {screen, 0, 4, 1, 1}};
    // The third case asks for 0 x 4 on the 32-bit screen and still expects width 1 and depth 1, so
    // an empty size overrides the depth of the DC.
    for (const Case& c : cases) {
        HBITMAP b = CreateCompatibleBitmap(c.dc, c.cx, c.cy);
        ASSERT_NE(b, nullptr);
        BITMAP bm{};
        GetObjectW(b, sizeof bm, &bm);
        EXPECT_EQ(bm.bmWidth, c.width) << c.cx;
        EXPECT_EQ(bm.bmBitsPixel, c.bits) << c.cx;
        EXPECT_TRUE(DeleteObject(b));
    }
    DeleteDC(memory);
    EXPECT_EQ(ReleaseDC(nullptr, screen), 1);
    // The DC was already given back, so a second release answers 0.
    EXPECT_EQ(ReleaseDC(nullptr, screen), 0);
}

TEST(GdiObjects, SaveAndRestoreBringBackTheSelectionAndAttributes) {
    Canvas canvas(8, 8);
    HDC dc = canvas.dc();
    HPEN red = CreatePen(PS_SOLID, 1, kRed);
    SetTextColor(dc, kBlue);
    // SaveDC answers the new level, counted from 1. The state saved here has blue text, the black
    // pen, opaque background and the full 8x8 clip.
    const int first = SaveDC(dc);
    EXPECT_EQ(first, 1);
    SelectObject(dc, red);
    SetTextColor(dc, kRed);
    SetBkMode(dc, TRANSPARENT);
    IntersectClipRect(dc, 0, 0, 2, 2);
    EXPECT_EQ(SaveDC(dc), 2);
    SetROP2(dc, R2_XORPEN);
    // A negative level counts back from the latest save, so -1 undoes only what followed the
    // second SaveDC. The raster operation returns to R2_COPYPEN, while the red text, set before
    // that save, stays.
    EXPECT_TRUE(RestoreDC(dc, -1));
    EXPECT_EQ(GetROP2(dc), R2_COPYPEN);
    EXPECT_EQ(GetTextColor(dc), kRed);
    // A positive level names a save directly. This one goes back past the pen, text colour,
    // background mode and clip changes together.
    EXPECT_TRUE(RestoreDC(dc, first));
    EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), GetStockObject(BLACK_PEN));
    EXPECT_EQ(GetTextColor(dc), kBlue);
    EXPECT_EQ(GetBkMode(dc), OPAQUE);
    RECT clip{};
    EXPECT_EQ(GetClipBox(dc, &clip), SIMPLEREGION);
    EXPECT_EQ(clip.right, 8) << "the clip came back with the state";
    // Restoring a level also drops it from the stack, so it cannot be restored twice.
    EXPECT_FALSE(RestoreDC(dc, 1)) << "level 1 was used up";
    // This succeeds only because restoring level 1 put the black pen back and so deselected the
    // red one.
    EXPECT_TRUE(DeleteObject(red));
}

TEST(GdiObjects, SystemColoursComeFromTheDefaultTable) {
    struct Case {
        int index;
        COLORREF colour;
    };
    const Case cases[] = {{COLOR_WINDOW, RGB(255, 255, 255)},   {COLOR_WINDOWTEXT, RGB(0, 0, 0)},
                          {COLOR_BTNFACE, RGB(240, 240, 240)},  {COLOR_BTNSHADOW, RGB(160, 160, 160)},
                          {COLOR_HIGHLIGHT, RGB(0, 120, 215)},  {COLOR_GRAYTEXT, RGB(109, 109, 109)},
                          {COLOR_3DDKSHADOW, RGB(105, 105, 105)}, {COLOR_INFOBK, RGB(255, 255, 225)}};
    for (const Case& c : cases) EXPECT_EQ(GetSysColor(c.index), c.colour) << c.index;
    EXPECT_EQ(GetSysColor(COLOR_3DFACE), GetSysColor(COLOR_BTNFACE));
    // No system colour has index 25, so there is no brush for it.
    EXPECT_EQ(GetSysColorBrush(25), nullptr);
    // Repeated calls must give one shared brush, not a new one each time, or callers that never
    // delete it would leak.
    EXPECT_EQ(GetSysColorBrush(COLOR_WINDOW), GetSysColorBrush(COLOR_WINDOW));
}

}  // namespace
