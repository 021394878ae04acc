// Visual styles and the common controls' version: served by LoadLibraryW under the system
// libraries' names, the "Tab" theme's pane drawn as a face lighter than the dialog's, and
// nothing themed while themes are off.
#include "user_fixture.h"

#include <platform/gdi_control.h>
#include <platform/uxtheme.h>

namespace usertest {
namespace {

class Themes : public UserTest {
protected:
    void TearDown() override {
        PlatSetThemesActive(true);
        UserTest::TearDown();
    }
};

// A 40 x 30 picture filled with the dialog face.
struct Face {
    Face() {
        dc = CreateCompatibleDC(nullptr);
        BITMAPINFO bi{};
        bi.bmiHeader = {sizeof(BITMAPINFOHEADER), 40, -30, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        bitmap = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, nullptr, nullptr, 0);
        kept = SelectObject(dc, bitmap);
        const RECT all{0, 0, 40, 30};
        FillRect(dc, &all, reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1)));
    }
    ~Face() {
        SelectObject(dc, kept);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ kept = nullptr;
};

TEST_F(Themes, TheTabPaneIsALighterFaceWithinTheClip) {
    EXPECT_TRUE(IsThemeActive());
    HWND window = TopLevel();
    HTHEME theme = OpenThemeData(window, u"Tab");
    ASSERT_NE(theme, nullptr);
    Face face;
    const COLORREF dialog = GetSysColor(COLOR_BTNFACE);
    const RECT pane{5, 5, 35, 25};
    const RECT clip{0, 0, 20, 30};
    EXPECT_EQ(DrawThemeBackground(theme, face.dc, TABP_PANE, 0, &pane, &clip), S_OK);
    const COLORREF body = GetPixel(face.dc, 10, 10);
    EXPECT_NE(body, dialog) << "a person tells the pane from the dialog";
    EXPECT_GT(GetRValue(body) + GetGValue(body) + GetBValue(body),
              GetRValue(dialog) + GetGValue(dialog) + GetBValue(dialog))
        << "lighter";
    struct Case {
        int x, y;
        bool pane;
    } cases[] = {{5, 5, true}, {19, 24, true}, {4, 10, false}, {20, 10, false}, {10, 25, false}, {30, 10, false}};
    for (const Case& c : cases) EXPECT_EQ(GetPixel(face.dc, c.x, c.y), c.pane ? body : dialog) << c.x << "," << c.y;
    // Other parts are not drawn.
    Face other;
    EXPECT_EQ(DrawThemeBackground(theme, other.dc, 1, 0, &pane, nullptr), E_INVALIDARG);
    EXPECT_EQ(GetPixel(other.dc, 10, 10), dialog);
    EXPECT_EQ(CloseThemeData(theme), S_OK);
    EXPECT_EQ(CloseThemeData(theme), E_HANDLE);
    EXPECT_EQ(DrawThemeBackground(theme, other.dc, TABP_PANE, 0, &pane, nullptr), E_HANDLE);
}

TEST_F(Themes, ClassesAndTheSwitch) {
    struct Case {
        const char16_t* classes;
        bool opens;
    } cases[] = {{u"Tab", true}, {u"tab", true}, {u"Button;Tab", true}, {u" Tab ", true}, {u"Button", false},
                 {u"", false},   {u"Tabs", false}};
    for (const Case& c : cases) {
        HTHEME theme = OpenThemeData(nullptr, c.classes);
        EXPECT_EQ(theme != nullptr, c.opens);
        if (theme != nullptr) CloseThemeData(theme);
    }
    PlatSetThemesActive(false);
    EXPECT_FALSE(IsThemeActive());
    EXPECT_EQ(OpenThemeData(nullptr, u"Tab"), nullptr);
    PlatSetThemesActive(true);
    HTHEME theme = OpenThemeData(nullptr, u"Tab");
    EXPECT_NE(theme, nullptr);
    CloseThemeData(theme);
}

TEST_F(Themes, TheSystemLibrariesServeTheirEntries) {
    HMODULE themes = LoadLibraryW(u"uxtheme.dll");
    ASSERT_NE(themes, nullptr);
    for (const char* name : {"IsThemeActive", "OpenThemeData", "CloseThemeData", "DrawThemeBackground"})
        EXPECT_NE(GetProcAddress(themes, name), nullptr) << name;
    EXPECT_TRUE(FreeLibrary(themes));

    HMODULE controls = LoadLibraryW(u"COMCTL32");
    ASSERT_NE(controls, nullptr);
    using GetVersionFn = HRESULT (*)(DLLVERSIONINFO*);
    auto get = reinterpret_cast<GetVersionFn>(reinterpret_cast<void (*)()>(GetProcAddress(controls, "DllGetVersion")));
    ASSERT_NE(get, nullptr);
    DLLVERSIONINFO info{sizeof info, 0, 0, 0, 0};
    EXPECT_EQ(get(&info), S_OK);
    EXPECT_EQ(info.dwMajorVersion, 6u);
    EXPECT_EQ(info.dwMinorVersion, 0u);
    DLLVERSIONINFO small{12, 0, 0, 0, 0};
    EXPECT_EQ(get(&small), E_INVALIDARG);
    EXPECT_TRUE(FreeLibrary(controls));
    EXPECT_EQ(LoadLibraryW(u"otherlib.dll"), nullptr) << "only the libraries the platform serves";
}

}  // namespace
}  // namespace usertest
