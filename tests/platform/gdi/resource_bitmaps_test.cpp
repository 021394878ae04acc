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
    HMODULE pictures = LoadLibraryW(u"QXRCSXX.DLL");
    ASSERT_NE(pictures, nullptr);
    HBITMAP staples = LoadBitmapW(pictures, MAKEINTRESOURCEW(Resource::IDB_E_STP_2L_P));
    ASSERT_NE(staples, nullptr);
    EXPECT_EQ(GetObjectType(staples), DWORD(OBJ_BITMAP));
    HDC source = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(source, staples);
    ASSERT_NE(old, nullptr);

    // The picture: a grey field, the white sheet from x 12 with a black edge, the staples
    // at x 15-16; drawn at an offset, then at half size.
    Canvas canvas(100, 100);
    ASSERT_TRUE(BitBlt(canvas.dc(), 10, 20, 64, 64, source, 0, 0, SRCCOPY));
    struct Case {
        int x, y;
        COLORREF colour;
    };
    const Case copied[] = {{10, 20, RGB(0xC0, 0xC0, 0xC0)}, {22, 50, kBlack}, {40, 50, kWhite},
                           {25, 42, RGB(0x00, 0x40, 0xA0)}, {9, 20, kWhite},  {74, 84, kWhite}};
    for (const Case& c : copied) EXPECT_EQ(canvas.At(c.x, c.y), c.colour) << c.x << "," << c.y;

    canvas.Fill(kWhite);
    ASSERT_TRUE(StretchBlt(canvas.dc(), 0, 0, 32, 32, source, 0, 0, 64, 64, SRCCOPY));
    EXPECT_EQ(canvas.At(0, 0), RGB(0xC0, 0xC0, 0xC0));
    EXPECT_EQ(canvas.At(15, 15), kWhite);
    const RECT inked = canvas.Inked();
    EXPECT_EQ(inked.right, 32);
    EXPECT_EQ(inked.bottom, 32);

    EXPECT_FALSE(DeleteObject(staples)) << "still selected";
    SelectObject(source, old);
    EXPECT_TRUE(DeleteObject(staples));
    DeleteDC(source);
    FreeLibrary(pictures);
}

}  // namespace
