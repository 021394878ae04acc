// Image lists: strips cut into images, masks by colour and by bitmap, drawing with and
// without transparency, removal, dead handles, and the views drawing their item images.
#include <platform/commctrl.h>
#include <platform/gdi.h>
#include <platform/user.h>

#include <gtest/gtest.h>

#include "user_fixture.h"
#include "view_notes.h"

namespace {

using namespace usertest;

// Red and blue tell which image of the strip was drawn, green is the untouched target, and magenta
// is the colour passed as the mask.
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kMagenta = RGB(255, 0, 255);

// A strip of two 4x4 images: red and blue, each with a magenta pixel at (1, 1).
HBITMAP Strip() {
    // The bitmap is made for the screen DC because a new memory DC holds a monochrome bitmap, and
    // one compatible with that would have no colours. The caller owns the result and deletes it.
    HDC screen = GetDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 8, 4);
    ReleaseDC(nullptr, screen);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) SetPixel(dc, x, y, x < 4 ? kRed : kBlue);
    SetPixel(dc, 1, 1, kMagenta);
    // Column 5 is column 1 of the second image, which starts at x = 4.
    SetPixel(dc, 5, 1, kMagenta);
    SelectObject(dc, old);
    DeleteDC(dc);
    return bitmap;
}

// A memory DC of 8x8 green pixels to draw into.
struct Target {
    Target() {
        HDC screen = GetDC(nullptr);
        bitmap = CreateCompatibleBitmap(screen, 8, 8);
        ReleaseDC(nullptr, screen);
        dc = CreateCompatibleDC(nullptr);
        old = SelectObject(dc, bitmap);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) SetPixel(dc, x, y, kGreen);
    }
    ~Target() {
        // The old bitmap is selected back first, since a bitmap cannot be deleted while a DC holds
        // it.
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
    HBITMAP bitmap;
    HDC dc;
    HGDIOBJ old;
};

using ImageListTest = UserTest;

TEST_F(ImageListTest, AStripIsCutIntoImagesAndTheMaskColourIsTransparent) {
    // There is room for two images at first and growth by two, so the second strip makes the list
    // grow. Each 8-pixel strip gives 8 / 4 = 2 images: 0 and 2 are red, 1 and 3 blue.
    HIMAGELIST list = ImageList_Create(4, 4, ILC_COLOR32 | ILC_MASK, 2, 2);
    ASSERT_NE(list, nullptr);
    HBITMAP strip = Strip();
    EXPECT_EQ(ImageList_AddMasked(list, strip, kMagenta), 0);
    EXPECT_EQ(ImageList_AddMasked(list, strip, kMagenta), 2) << "answers the first new index";
    EXPECT_EQ(ImageList_GetImageCount(list), 4);
    int cx = 0, cy = 0;
    ASSERT_TRUE(ImageList_GetIconSize(list, &cx, &cy));
    EXPECT_EQ(cx, 4);
    EXPECT_EQ(cy, 4);

    Target t;
    // Drawn at (2, 2), the image covers 2 to 5 both ways. Its magenta pixel (1, 1) falls on (3,
    // 3), and (6, 6) is the first pixel past its corner.
    ASSERT_TRUE(ImageList_Draw(list, 1, t.dc, 2, 2, ILD_TRANSPARENT));
    EXPECT_EQ(GetPixel(t.dc, 2, 2), kBlue);
    EXPECT_EQ(GetPixel(t.dc, 3, 3), kGreen) << "the masked pixel lets the target show";
    EXPECT_EQ(GetPixel(t.dc, 6, 6), kGreen) << "outside the image";
    // With a background colour, ILD_NORMAL fills the masked pixels with it.
    EXPECT_EQ(ImageList_SetBkColor(list, kRed), CLR_NONE);
    ASSERT_TRUE(ImageList_Draw(list, 1, t.dc, 2, 2, ILD_NORMAL));
    // Image 1 holds no red, so this red can come only from the background colour.
    EXPECT_EQ(GetPixel(t.dc, 3, 3), kRed);
    // ILD_MASK draws the mask itself: black where the image is opaque, white where it is
    // transparent.
    ASSERT_TRUE(ImageList_Draw(list, 0, t.dc, 0, 0, ILD_MASK));
    EXPECT_EQ(GetPixel(t.dc, 0, 0), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(t.dc, 1, 1), RGB(255, 255, 255));

    EXPECT_TRUE(ImageList_Remove(list, 0));
    EXPECT_EQ(ImageList_GetImageCount(list), 3);
    // Three images are left at indexes 0 to 2, so 3 is one past the end.
    EXPECT_FALSE(ImageList_Draw(list, 3, t.dc, 0, 0, ILD_NORMAL));
    // Index -1 removes all images but keeps the list itself alive.
    EXPECT_TRUE(ImageList_Remove(list, -1));
    EXPECT_EQ(ImageList_GetImageCount(list), 0);
    EXPECT_TRUE(ImageList_Destroy(list));
    // A destroyed list is no list.
    EXPECT_FALSE(ImageList_Destroy(list));
    EXPECT_EQ(ImageList_Add(list, strip, nullptr), -1);
    EXPECT_EQ(ImageList_GetImageCount(list), 0);
    DeleteObject(strip);
}

TEST_F(ImageListTest, AMaskBitmapMarksTransparencyAndListsWithoutMasksDrawEverything) {
    HBITMAP strip = Strip();
    // A bitmap created without bits has undefined content, so the loop below writes every pixel:
    // the top row white, the rest black.
    HBITMAP mask = CreateBitmap(8, 4, 1, 1, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, mask);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) SetPixel(dc, x, y, y == 0 ? RGB(255, 255, 255) : RGB(0, 0, 0));
    // A bitmap can be selected into one DC at a time, so the mask is released before the list has
    // to read it.
    SelectObject(dc, old);
    DeleteDC(dc);

    HIMAGELIST masked = ImageList_Create(4, 4, ILC_MASK, 1, 1);
    EXPECT_EQ(ImageList_Add(masked, strip, mask), 0);
    HIMAGELIST plain = ImageList_Create(4, 4, ILC_COLOR32, 1, 1);
    EXPECT_EQ(ImageList_AddMasked(plain, strip, kMagenta), 0);
    Target t;
    ImageList_Draw(masked, 0, t.dc, 0, 0, ILD_TRANSPARENT);
    EXPECT_EQ(GetPixel(t.dc, 0, 0), kGreen) << "white in the mask";
    EXPECT_EQ(GetPixel(t.dc, 0, 1), kRed);
    // Drawing at (4, 4) keeps clear of the first image, which covers 0 to 3. The strip's magenta
    // pixel (1, 1) then lands on (5, 5).
    ImageList_Draw(plain, 0, t.dc, 4, 4, ILD_TRANSPARENT);
    EXPECT_EQ(GetPixel(t.dc, 5, 5), kMagenta) << "a list without ILC_MASK keeps every pixel";
    HIMAGELIST wide = ImageList_Create(16, 16, ILC_MASK, 1, 1);
    // A strip 8 pixels wide holds no whole image of 16, so nothing is added.
    EXPECT_EQ(ImageList_AddMasked(wide, strip, kMagenta), -1) << "a strip narrower than one image";
    ImageList_Destroy(wide);
    ImageList_Destroy(masked);
    ImageList_Destroy(plain);
    DeleteObject(strip);
    DeleteObject(mask);
}

TEST_F(ImageListTest, TheViewsDrawTheirItemImagesBeforeTheLabels) {
    HWND top = TopLevel(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    HWND tree = Child(top, 1, WS_VISIBLE, RECT{0, 0, 200, 100}, WC_TREEVIEWW);
    HIMAGELIST list = ImageList_Create(4, 4, ILC_MASK, 2, 2);
    HBITMAP strip = Strip();
    ImageList_AddMasked(list, strip, kMagenta);
    TVINSERTSTRUCTW in{};
    in.hParent = TVI_ROOT;
    in.hInsertAfter = TVI_LAST;
    in.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    in.item.pszText = const_cast<LPWSTR>(u"item");
    in.item.iImage = 0;
    in.item.iSelectedImage = 1;
    auto item = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&in)));
    RECT before{};
    // TVM_GETITEMRECT reads the item handle from the start of the RECT that it then fills, so the
    // handle is copied in before each call. TRUE asks for the label's rectangle alone, not the
    // whole row.
    std::memcpy(&before, &item, sizeof item);
    ASSERT_TRUE(SendMessageW(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&before)));
    // The answer is the list that was set before, and here there was none.
    EXPECT_EQ(SendMessageW(tree, TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(list)), 0);
    EXPECT_EQ(SendMessageW(tree, TVM_GETIMAGELIST, TVSIL_NORMAL, 0), reinterpret_cast<LRESULT>(list));
    RECT after{};
    std::memcpy(&after, &item, sizeof item);
    ASSERT_TRUE(SendMessageW(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&after)));
    EXPECT_EQ(after.left, before.left + 4 + 3) << "the label moves right of the image";
    // Works back from the label: 3 pixels of gap, then 4 of image. Vertically the image is centred
    // in the row, so its top is the middle less half of 4.
    const int imageX = after.left - 3 - 4;
    const int imageY = (after.top + after.bottom) / 2 - 2;
    EXPECT_EQ(PaintedPixel(tree, imageX, imageY), kRed);
    EXPECT_EQ(PaintedPixel(tree, imageX + 1, imageY + 1), GetSysColor(COLOR_WINDOW)) << "transparent";
    // The caret shows its selected image.
    SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
    EXPECT_EQ(PaintedPixel(tree, imageX, imageY), kBlue);
    // The tree goes first because it still refers to the list, which the test owns and destroys
    // itself.
    DestroyWindow(tree);
    ImageList_Destroy(list);
    DeleteObject(strip);
}

}  // namespace
