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
    // A plain modeless dialog with no control.
    HWND Dialog() {
        return CreateDialogIndirectParamW(nullptr, plain_.Get(), nullptr,
                                          [](HWND, UINT msg, WPARAM, LPARAM) -> INT_PTR { return msg == WM_INITDIALOG; }, 0);
    }
    TemplateBuilder plain_{DS_SETFONT | WS_POPUP | WS_CAPTION, 120, 60, u"Plain"};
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

// EnableThemeDialogTexture's flags, one call after another on one dialog: what each call
// answers and whether the texture is on after it; the tab body texture, once chosen, is kept
// until the texture is turned off.
TEST_F(Themes, ADialogsTextureIsTurnedOnAndOffByItsFlags) {
    HWND dialog = Dialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(IsThemeDialogTextureEnabled(dialog)) << "off until asked for";
    struct Call {
        DWORD flags;
        HRESULT answer;
        BOOL enabled;  // after the call
        bool tabBody;  // the dialog answers the tab body to WM_CTLCOLORSTATIC after the call
    } calls[] = {
        {ETDT_ENABLE, S_OK, TRUE, false},  // the theme's own dialog texture: the plain face
        {ETDT_USETABTEXTURE, S_OK, TRUE, true},
        {ETDT_DISABLE, S_OK, FALSE, false},
        {ETDT_ENABLE, S_OK, TRUE, false},  // turning it off forgot the tab body
        {ETDT_ENABLETAB, S_OK, TRUE, true},
        {0, E_INVALIDARG, TRUE, true},
        {0x10, E_INVALIDARG, TRUE, true},
        {ETDT_ENABLE | ETDT_DISABLE, E_INVALIDARG, TRUE, true},
        {ETDT_ENABLEAEROWIZARDTAB, E_NOTIMPL, TRUE, true},
        {ETDT_DISABLE | ETDT_USETABTEXTURE, S_OK, FALSE, false},
        {ETDT_ENABLE, S_OK, TRUE, true},  // the tab body chosen while off
    };
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    for (size_t i = 0; i < std::size(calls); ++i) {
        const Call& c = calls[i];
        EXPECT_EQ(EnableThemeDialogTexture(dialog, c.flags), c.answer) << "call " << i;
        EXPECT_EQ(IsThemeDialogTextureEnabled(dialog), c.enabled) << "call " << i;
        // What the dialog manager answers a static of the dialog.
        Face canvas;
        const auto brush = reinterpret_cast<HBRUSH>(
            SendMessageW(dialog, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(canvas.dc), 0));
        ASSERT_NE(brush, nullptr) << "call " << i;
        const RECT all{0, 0, 40, 30};
        FillRect(canvas.dc, &all, brush);
        EXPECT_EQ(GetPixel(canvas.dc, 3, 3) != face, c.tabBody) << "call " << i;
    }
    EXPECT_EQ(EnableThemeDialogTexture(nullptr, ETDT_ENABLETAB), E_HANDLE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
    EXPECT_FALSE(IsThemeDialogTextureEnabled(nullptr));
}

// The tab body shows only while themes are active, and only for the messages of the dialog's
// background, statics and buttons; edits, list boxes and scroll bars keep their colours.
TEST_F(Themes, ATexturedDialogAnswersTheTabBodyToItsBackgroundStaticsAndButtons) {
    HWND dialog = Dialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(EnableThemeDialogTexture(dialog, ETDT_ENABLETAB), S_OK);
    HTHEME theme = OpenThemeData(dialog, u"Tab");
    ASSERT_NE(theme, nullptr);
    Face pane;
    const RECT all{0, 0, 40, 30};
    ASSERT_EQ(DrawThemeBackground(theme, pane.dc, TABP_PANE, 0, &all, nullptr), S_OK);
    CloseThemeData(theme);
    const COLORREF body = GetPixel(pane.dc, 1, 1);
    struct Case {
        UINT message;
        bool themes;
        COLORREF shown;
    } cases[] = {
        {WM_CTLCOLORDLG, true, body},
        {WM_CTLCOLORSTATIC, true, body},
        {WM_CTLCOLORBTN, true, body},
        {WM_CTLCOLOREDIT, true, GetSysColor(COLOR_WINDOW)},
        {WM_CTLCOLORLISTBOX, true, GetSysColor(COLOR_WINDOW)},
        {WM_CTLCOLORSCROLLBAR, true, GetSysColor(COLOR_SCROLLBAR)},
        {WM_CTLCOLORDLG, false, GetSysColor(COLOR_BTNFACE)},
        {WM_CTLCOLORSTATIC, false, GetSysColor(COLOR_BTNFACE)},
        {WM_CTLCOLORBTN, false, GetSysColor(COLOR_BTNFACE)},
    };
    for (const Case& c : cases) {
        PlatSetThemesActive(c.themes);
        Face canvas;
        const auto brush = reinterpret_cast<HBRUSH>(
            SendMessageW(dialog, c.message, reinterpret_cast<WPARAM>(canvas.dc), 0));
        ASSERT_NE(brush, nullptr) << std::hex << c.message;
        FillRect(canvas.dc, &all, brush);
        EXPECT_EQ(GetPixel(canvas.dc, 3, 3), c.shown) << std::hex << c.message << " themes " << c.themes;
    }
}

TEST_F(Themes, TheSystemLibrariesServeTheirEntries) {
    HMODULE themes = LoadLibraryW(u"uxtheme.dll");
    ASSERT_NE(themes, nullptr);
    for (const char* name : {"IsThemeActive", "OpenThemeData", "CloseThemeData", "DrawThemeBackground",
                             "EnableThemeDialogTexture", "IsThemeDialogTextureEnabled"})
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
