// Icons of a resource module: loaded shared or own, drawn with the mask keeping the target
// where the icon is transparent, at its own size, the standard size or stretched.
#include "user_fixture.h"

#include <platform/resources.h>

#include "test_paths.h"

namespace usertest {
namespace {

// The paper grey is unlike the icons' red, blue and green and unlike black, so a pixel that was
// left alone can be told from one that was drawn.
constexpr COLORREF kPaper = RGB(200, 200, 200);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kGreen = RGB(0, 160, 0);

class Icons : public UserTest {
protected:
    // The module name is registered before LoadLibraryW asks for it. A failed ASSERT leaves SetUp
    // early, yet GoogleTest still runs TearDown, so the handles below start out null.
    void SetUp() override {
        UserTest::SetUp();
        ASSERT_TRUE(PlatRegisterModule(u"QXUSERTEST.DLL", BuiltLibrary("qxusertest")));
        module = LoadLibraryW(u"QXUSERTEST.DLL");
        ASSERT_NE(module, nullptr);
        dc = CreateCompatibleDC(nullptr);
        BITMAPINFO bi{};
        // The negative height makes the 100 x 100 section top-down, with 32 bits a pixel.
        bi.bmiHeader = {sizeof(BITMAPINFOHEADER), 100, -100, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        bitmap = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, nullptr, nullptr, 0);
        kept = SelectObject(dc, bitmap);
        Clear();
    }
    void TearDown() override {
        // The DC's first bitmap goes back in before the deletes, because GDI does not delete a
        // bitmap that is still selected into a DC.
        SelectObject(dc, kept);
        DeleteObject(bitmap);
        DeleteDC(dc);
        FreeLibrary(module);
        UserTest::TearDown();
    }
    // Repaints the whole target between draws, so that pixels of an earlier draw cannot satisfy a
    // later check. FillRect leaves out the right and bottom edges, so this covers 0 to 99.
    void Clear() {
        HBRUSH brush = CreateSolidBrush(kPaper);
        const RECT all{0, 0, 100, 100};
        FillRect(dc, &all, brush);
        DeleteObject(brush);
    }
    HMODULE module = nullptr;
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ kept = nullptr;
};

TEST_F(Icons, TheIconsPixelsLandWhereItIsDrawn) {
    HICON icon = LoadIconW(module, MAKEINTRESOURCEW(9100));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(LoadIconW(module, MAKEINTRESOURCEW(9100)), icon) << "shared";
    ASSERT_TRUE(DrawIcon(dc, 10, 20, icon));
    // The icon's square covers (4, 4)-(27, 27) of its 32 x 32, the blue middle (12, 12)-(19, 19).
    struct Case {
        // Target positions are icon positions plus (10, 20): the square's corners (4, 4) and (27,
        // 27) land on (14, 24) and (37, 47), with paper one pixel further out.
        int x, y;
        COLORREF colour;
    } cases[] = {
        {10, 20, kPaper}, {13, 23, kPaper}, {14, 24, kRed},   {37, 47, kRed},  {38, 48, kPaper},
        {22, 32, kBlue},  {29, 39, kBlue},  {30, 40, kRed},   {41, 51, kPaper}, {9, 19, kPaper},
    };
    for (const Case& c : cases) EXPECT_EQ(GetPixel(dc, c.x, c.y), c.colour) << c.x << "," << c.y;
    EXPECT_TRUE(DestroyIcon(icon)) << "a shared icon answers TRUE and stays";
    Clear();
    EXPECT_TRUE(DrawIcon(dc, 0, 0, icon));
    EXPECT_EQ(GetPixel(dc, 4, 4), kRed);
}

TEST_F(Icons, SizesAndOwnIcons) {
    // A 16 x 16 icon: DrawIcon draws it at the standard 32 x 32; DrawIconEx at its own size
    // or as asked.
    HANDLE own = LoadImageW(module, MAKEINTRESOURCEW(9101), IMAGE_ICON, 0, 0, 0);
    ASSERT_NE(own, nullptr);
    auto icon = static_cast<HICON>(own);
    // Zero width and height without DI_DEFAULTSIZE mean the icon's own size, so the green runs
    // from 2 to 15.
    ASSERT_TRUE(DrawIconEx(dc, 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL));
    EXPECT_EQ(GetPixel(dc, 1, 1), kPaper);
    EXPECT_EQ(GetPixel(dc, 2, 2), kGreen);
    EXPECT_EQ(GetPixel(dc, 15, 15), kGreen);
    EXPECT_EQ(GetPixel(dc, 16, 16), kPaper);
    Clear();
    // Doubling moves the green's first pixel from 2 to 4, and its last column becomes 30 and 31.
    ASSERT_TRUE(DrawIcon(dc, 0, 0, icon));
    EXPECT_EQ(GetPixel(dc, 3, 3), kPaper);
    EXPECT_EQ(GetPixel(dc, 4, 4), kGreen);
    EXPECT_EQ(GetPixel(dc, 31, 31), kGreen);
    EXPECT_EQ(GetPixel(dc, 32, 32), kPaper);
    Clear();
    ASSERT_TRUE(DrawIconEx(dc, 0, 0, icon, 64, 48, 0, nullptr, DI_NORMAL));
    EXPECT_EQ(GetPixel(dc, 63, 47), kGreen);
    EXPECT_EQ(GetPixel(dc, 64, 47), kPaper);
    // Only the image: copied, transparent corners included.
    Clear();
    ASSERT_TRUE(DrawIconEx(dc, 0, 0, icon, 0, 0, 0, nullptr, DI_IMAGE));
    // Clear had just painted this corner grey, so black shows that the image was copied without
    // its mask.
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 0, 0));
    EXPECT_TRUE(DestroyIcon(icon));
    SetLastError(0);
    EXPECT_FALSE(DrawIcon(dc, 0, 0, icon)) << "destroyed";
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_CURSOR_HANDLE));
}

TEST_F(Icons, MissingIcons) {
    SetLastError(0);
    EXPECT_EQ(LoadIconW(module, MAKEINTRESOURCEW(9199)), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_RESOURCE_NAME_NOT_FOUND));
    EXPECT_EQ(LoadImageW(module, MAKEINTRESOURCEW(9199), IMAGE_ICON, 0, 0, 0), nullptr);
    EXPECT_EQ(LoadImageW(module, u"C:\\x.ico", IMAGE_ICON, 0, 0, LR_LOADFROMFILE), nullptr);
    // This is the error of the file load just above, not of the missing resource before it.
    EXPECT_EQ(GetLastError(), DWORD(ERROR_CALL_NOT_IMPLEMENTED));
    EXPECT_NE(LoadIconW(nullptr, MAKEINTRESOURCEW(32512)), nullptr) << "system icons stay handles";
    EXPECT_FALSE(DrawIcon(dc, 0, 0, nullptr));
}

}  // namespace
}  // namespace usertest
