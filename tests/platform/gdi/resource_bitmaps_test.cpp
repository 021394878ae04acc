// Bitmaps of the resource modules are GDI bitmaps: they select into a memory DC and draw
// with BitBlt and StretchBlt.
#include <platform/gdi.h>
#include <platform/kernel.h>
#include <platform/resources.h>

#include <gtest/gtest.h>

#include "canvas.h"
#include "machine_root.h"
#include "table_ids.h"

namespace {

class GdiResourceBitmaps : public MachineRootTest {};

TEST_F(GdiResourceBitmaps, LoadedBitmapsDrawThroughAMemoryDc) {
    // The staple pictures are pictures of the string modules.
    HMODULE pictures = LoadLibraryW(u"QXRESUS.DLL");
    ASSERT_NE(pictures, nullptr);
    HBITMAP staples = LoadBitmapW(pictures, MAKEINTRESOURCEW(Resource::IDB_E_STP_2L_P));
    ASSERT_NE(staples, nullptr);
    EXPECT_EQ(GetObjectType(staples), DWORD(OBJ_BITMAP));
    HDC source = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(source, staples);
    ASSERT_NE(old, nullptr);

    // The picture (16 x 14): the transparent colour around the white sheet from x 3 with a
    // dark edge, the staples at x 5-6; drawn at an offset, then at double size.
    Canvas canvas(100, 100);
    ASSERT_TRUE(BitBlt(canvas.dc(), 10, 20, 16, 14, source, 0, 0, SRCCOPY));
    struct Case {
        int x, y;
        COLORREF colour;
    };
    const Case copied[] = {{10, 20, RGB(0xCC, 0x00, 0x33)}, {13, 27, RGB(64, 64, 64)}, {18, 27, kWhite},
                           {15, 23, RGB(40, 40, 40)},       {9, 20, kWhite},           {26, 34, kWhite}};
    for (const Case& c : copied) EXPECT_EQ(canvas.At(c.x, c.y), c.colour) << c.x << "," << c.y;

    canvas.Fill(kWhite);
    ASSERT_TRUE(StretchBlt(canvas.dc(), 0, 0, 32, 28, source, 0, 0, 16, 14, SRCCOPY));
    EXPECT_EQ(canvas.At(0, 0), RGB(0xCC, 0x00, 0x33));
    EXPECT_EQ(canvas.At(10, 6), RGB(40, 40, 40)) << "a staple, twice as large";
    EXPECT_EQ(canvas.At(16, 14), kWhite);
    const RECT inked = canvas.Inked();
    EXPECT_EQ(inked.right, 32);
    EXPECT_EQ(inked.bottom, 28);

    EXPECT_FALSE(DeleteObject(staples)) << "still selected";
    SelectObject(source, old);
    EXPECT_TRUE(DeleteObject(staples));
    DeleteDC(source);
    FreeLibrary(pictures);
}

}  // namespace
