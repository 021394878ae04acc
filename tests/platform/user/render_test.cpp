// The window-tree renderer and how dialogs, buttons and statics paint themselves: pixels of
// small regions (a check box's mark, the default button's frame, a pushed button, a group
// box's caption breaking its frame, the dialog background, the caption bar), the colour and
// owner-draw messages sent to the parent as documented, a whole property sheet painted, and
// the description of a window tree.
#include "user_fixture.h"

#include <platform/gdi.h>
#include <platform/gdi_control.h>
#include <platform/prsht.h>
#include <platform/uxtheme.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "sheet_pages.h"

using namespace usertest;

namespace {

constexpr WORD kStaple = 101;
constexpr WORD kGroup = 103;
constexpr WORD kLabel = 104;
constexpr WORD kOwner = 105;
constexpr WORD kRadio = 106;
constexpr WORD kDimLabel = 107;
constexpr WORD kDimBox = 108;
constexpr WORD kPush = 109;

struct Seen {
    std::vector<DRAWITEMSTRUCT> drawItems;
    std::vector<std::pair<WPARAM, LPARAM>> staticColours;
    HBRUSH yellow = nullptr;
    HBRUSH red = nullptr;
};
Seen* g_seen = nullptr;

INT_PTR CALLBACK PaintingDialog(HWND, UINT msg, WPARAM w, LPARAM l) {
    switch (msg) {
        case WM_INITDIALOG: return FALSE;
        case WM_DRAWITEM: {
            const auto* d = reinterpret_cast<const DRAWITEMSTRUCT*>(l);
            g_seen->drawItems.push_back(*d);
            FillRect(d->hDC, &d->rcItem, g_seen->red);
            return TRUE;
        }
        case WM_CTLCOLORSTATIC:
            if (GetDlgCtrlID(reinterpret_cast<HWND>(l)) != kLabel) return FALSE;
            g_seen->staticColours.push_back({w, l});
            return reinterpret_cast<INT_PTR>(g_seen->yellow);
        default: return FALSE;
    }
}

// A pixel of a window's client area as the last picture left it.
COLORREF Pixel(HWND hwnd, int x, int y) { return WindowPixel(hwnd, x, y); }

class RenderTest : public UserTest {
protected:
    void SetUp() override {
        UserTest::SetUp();
        seen.yellow = CreateSolidBrush(RGB(255, 255, 0));
        seen.red = CreateSolidBrush(RGB(255, 0, 0));
        g_seen = &seen;
        dir = std::filesystem::temp_directory_path() / ("qsvl-render-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        UserTest::TearDown();
        DeleteObject(seen.yellow);
        DeleteObject(seen.red);
        g_seen = nullptr;
        std::filesystem::remove_all(dir);
    }
    HWND Dialog() {
        TemplateBuilder t(DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 200, 90, u"Finishing");
        t.Control(TemplateBuilder::kButton, kStaple, BS_AUTOCHECKBOX | WS_TABSTOP, 7, 7, 80, 10, u"&Staple")
            .Control(TemplateBuilder::kStatic, kLabel, SS_LEFT, 7, 25, 40, 8, u"Copies:")
            .Control(TemplateBuilder::kButton, kGroup, BS_GROUPBOX, 100, 7, 90, 40, u"Finishing")
            .Control(TemplateBuilder::kButton, IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 7, 70, 50, 14, u"OK")
            .Control(TemplateBuilder::kButton, IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 62, 70, 50, 14, u"Cancel")
            .Control(TemplateBuilder::kButton, kOwner, BS_OWNERDRAW, 120, 70, 30, 14, u"");
        dialogTemplate = t;
        return CreateDialogIndirectParamW(nullptr, dialogTemplate.Get(), nullptr, PaintingDialog, 0);
    }
    std::string Png(const char* name) {
        const std::string path = (dir / name).string();
        return path;
    }
    static bool IsPng(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        char magic[8] = {};
        in.read(magic, 8);
        return in && std::string(magic + 1, 3) == "PNG";
    }

    Seen seen;
    std::filesystem::path dir;
    TemplateBuilder dialogTemplate{0, 0, 0, u""};
};

TEST_F(RenderTest, ACheckedBoxShowsItsMarkAndAnUncheckedOneDoesNot) {
    HWND dlg = Dialog();
    ASSERT_NE(dlg, nullptr);
    HWND box = GetDlgItem(dlg, kStaple);
    RECT client;
    GetClientRect(box, &client);
    const int top = (client.bottom - 13) / 2;
    // A pixel of the tick's first stroke.
    const POINT mark{3 + 1, top + 5 + 1 + 1};
    CheckDlgButton(dlg, kStaple, BST_CHECKED);
    ASSERT_TRUE(PlatPaintWindowToPng(dlg, Png("checked.png")));
    EXPECT_TRUE(IsPng(Png("checked.png")));
    EXPECT_EQ(Pixel(box, mark.x, mark.y), GetSysColor(COLOR_WINDOWTEXT));
    EXPECT_EQ(Pixel(box, 1, top + 1), GetSysColor(COLOR_3DDKSHADOW));  // the box's sunken edge

    CheckDlgButton(dlg, kStaple, BST_UNCHECKED);
    ASSERT_TRUE(PlatPaintWindowToPng(dlg, Png("unchecked.png")));
    EXPECT_EQ(Pixel(box, mark.x, mark.y), GetSysColor(COLOR_WINDOW));
}

TEST_F(RenderTest, TheDefaultButtonHasItsFrameAndAPushedButtonIsSunken) {
    HWND dlg = Dialog();
    HWND ok = GetDlgItem(dlg, IDOK);
    HWND cancel = GetDlgItem(dlg, IDCANCEL);
    RECT client;
    GetClientRect(ok, &client);
    const int mid = client.bottom / 2;
    ASSERT_TRUE(PlatPaintWindowToPng(dlg, Png("buttons.png")));
    EXPECT_EQ(Pixel(ok, 0, mid), GetSysColor(COLOR_WINDOWFRAME));
    EXPECT_EQ(Pixel(ok, 1, mid), GetSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(Pixel(cancel, 0, mid), GetSysColor(COLOR_BTNHIGHLIGHT));
    RECT cc;
    GetClientRect(cancel, &cc);
    EXPECT_EQ(Pixel(cancel, cc.right - 1, mid), GetSysColor(COLOR_3DDKSHADOW));
    // Some of the label is drawn in the button text colour, in the middle of the button.
    int ink = 0;
    for (int x = 0; x < cc.right; ++x)
        for (int y = 3; y < cc.bottom - 3; ++y) ink += Pixel(cancel, x, y) == GetSysColor(COLOR_BTNTEXT);
    EXPECT_GT(ink, 5);

    SendMessageW(cancel, BM_SETSTATE, TRUE, 0);
    ASSERT_TRUE(PlatPaintWindowToPng(dlg, Png("pushed.png")));
    EXPECT_EQ(Pixel(cancel, 0, mid), GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(Pixel(cancel, cc.right - 1, mid), GetSysColor(COLOR_BTNSHADOW));
}

TEST_F(RenderTest, AGroupBoxCaptionBreaksItsFrame) {
    HWND dlg = Dialog();
    HWND group = GetDlgItem(dlg, kGroup);
    ASSERT_TRUE(PlatPaintWindowToPng(dlg, Png("group.png")));
    HDC dc = GetDC(group);
    SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(group, WM_GETFONT, 0, 0)));
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    ReleaseDC(group, dc);
    RECT client;
    GetClientRect(group, &client);
    const int line = tm.tmHeight / 2;
    EXPECT_EQ(Pixel(group, client.right - 6, line), GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(Pixel(group, client.right - 6, line + 1), GetSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(Pixel(group, 0, client.bottom / 2), GetSysColor(COLOR_BTNSHADOW));
    // Under the caption the line is gone; the caption's letters are there.
    EXPECT_NE(Pixel(group, 7, line), GetSysColor(COLOR_BTNSHADOW));
    int ink = 0;
    for (int x = 8; x < 60; ++x)
        for (int y = 0; y < tm.tmHeight; ++y) ink += Pixel(group, x, y) == GetSysColor(COLOR_BTNTEXT);
    EXPECT_GT(ink, 10);
}

TEST_F(RenderTest, ParentsChooseColoursAndDrawOwnerDrawnButtons) {
    HWND dlg = Dialog();
    HWND label = GetDlgItem(dlg, kLabel);
    HWND owner = GetDlgItem(dlg, kOwner);
    ASSERT_TRUE(PlatPaintWindowToPng(dlg, Png("colours.png")));
    // The dialog's background is the face colour, the static's the parent's brush.
    RECT dr;
    GetClientRect(dlg, &dr);
    EXPECT_EQ(Pixel(dlg, dr.right - 2, dr.bottom - 2), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(Pixel(label, 0, 0), RGB(255, 255, 0));
    ASSERT_FALSE(seen.staticColours.empty());
    EXPECT_EQ(seen.staticColours.back().second, reinterpret_cast<LPARAM>(label));
    EXPECT_NE(seen.staticColours.back().first, 0u);

    ASSERT_EQ(seen.drawItems.size(), 1u);
    const DRAWITEMSTRUCT& d = seen.drawItems[0];
    EXPECT_EQ(d.CtlType, static_cast<UINT>(ODT_BUTTON));
    EXPECT_EQ(d.CtlID, kOwner);
    EXPECT_EQ(d.itemAction, static_cast<UINT>(ODA_DRAWENTIRE));
    EXPECT_EQ(d.itemState, 0u);
    EXPECT_EQ(d.hwndItem, owner);
    RECT oc;
    GetClientRect(owner, &oc);
    EXPECT_TRUE(EqualRect(&d.rcItem, &oc));
    EXPECT_EQ(Pixel(owner, oc.right / 2, oc.bottom / 2), RGB(255, 0, 0));

    // A disabled owner-drawn button is told so.
    EnableWindow(owner, FALSE);
    ASSERT_TRUE(PlatPaintWindowToPng(owner, Png("owner.png")));
    EXPECT_EQ(seen.drawItems.back().itemState, static_cast<UINT>(ODS_DISABLED));
}

TEST_F(RenderTest, TheCaptionBarCarriesTheTitle) {
    HWND dlg = Dialog();
    ASSERT_TRUE(PlatPaintWindowToPng(dlg, Png("caption.png")));
    HDC dc = GetWindowDC(dlg);
    RECT wr, cr;
    GetWindowRect(dlg, &wr);
    GetClientRect(dlg, &cr);
    POINT origin{0, 0};
    ClientToScreen(dlg, &origin);
    const int captionY = origin.y - wr.top - GetSystemMetrics(SM_CYCAPTION) / 2;
    const int right = origin.x - wr.left + cr.right - 4;
    EXPECT_EQ(GetPixel(dc, right, captionY), GetSysColor(COLOR_ACTIVECAPTION));
    int ink = 0;
    for (int x = origin.x - wr.left + 4; x < origin.x - wr.left + 60; ++x)
        for (int y = captionY - 6; y < captionY + 6; ++y) ink += GetPixel(dc, x, y) == GetSysColor(COLOR_CAPTIONTEXT);
    EXPECT_GT(ink, 10);
    ReleaseDC(dlg, dc);
}

// The picture of a top-level window is its whole surface, and that of a child window its own
// part of it: the same file as a 24-bit copy of the window's pixels written out.
TEST_F(RenderTest, APictureHoldsTheWindowsPixelsAndNothingElse) {
    HWND dlg = Dialog();
    ASSERT_NE(dlg, nullptr);
    CheckDlgButton(dlg, kStaple, BST_CHECKED);
    auto contents = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    for (HWND window : {dlg, GetDlgItem(dlg, kGroup)}) {
        ASSERT_TRUE(PlatPaintWindowToPng(window, Png("painted.png")));
        RECT r{};
        GetWindowRect(window, &r);
        const int w = r.right - r.left, h = r.bottom - r.top;
        HDC source = GetWindowDC(window);
        HBITMAP copy = CreateBitmap(w, h, 1, 24, nullptr);
        HDC memory = CreateCompatibleDC(source);
        HGDIOBJ old = SelectObject(memory, copy);
        ASSERT_TRUE(BitBlt(memory, 0, 0, w, h, source, 0, 0, SRCCOPY));
        SelectObject(memory, old);
        DeleteDC(memory);
        ReleaseDC(window, source);
        ASSERT_TRUE(PlatGdiWritePng(copy, Png("copied.png")));
        DeleteObject(copy);
        const std::string painted = contents(Png("painted.png"));
        EXPECT_TRUE(IsPng(Png("painted.png")));
        EXPECT_EQ(painted, contents(Png("copied.png"))) << (window == dlg ? "the dialog" : "the group box");
    }
    DestroyWindow(dlg);
}

INT_PTR CALLBACK PlainPage(HWND, UINT msg, WPARAM, LPARAM) { return msg == WM_INITDIALOG; }

void PaintSheet(HWND sheet, void* path) {
    EXPECT_TRUE(PlatPaintWindowToPng(sheet, *static_cast<std::string*>(path)));
    HWND ok = GetDlgItem(sheet, IDOK);
    RECT client;
    GetClientRect(ok, &client);
    EXPECT_EQ(Pixel(ok, 0, client.bottom / 2), GetSysColor(COLOR_WINDOWFRAME));
    HWND page = PropSheet_GetCurrentPageHwnd(sheet);
    HWND box = GetDlgItem(page, kStaple);
    RECT boxClient;
    GetClientRect(box, &boxClient);
    EXPECT_EQ(Pixel(box, 0, (boxClient.bottom - 13) / 2 + 6), GetSysColor(COLOR_BTNSHADOW));
    // The page shows its background beside its check box.
    RECT pageClient;
    GetClientRect(page, &pageClient);
    EXPECT_EQ(Pixel(page, pageClient.right - 3, pageClient.bottom - 3), PageBackground());
    PropSheet_PressButton(sheet, PSBTN_CANCEL);
}

TEST_F(RenderTest, AWholePropertySheetIsPainted) {
    TemplateBuilder page(DS_SETFONT | WS_CHILD | WS_CAPTION, 180, 80, u"General");
    page.Control(TemplateBuilder::kButton, kStaple, BS_AUTOCHECKBOX | WS_TABSTOP, 7, 7, 80, 10, u"&Staple");
    PROPSHEETPAGEW p{};
    p.dwSize = sizeof(p);
    p.dwFlags = PSP_DLGINDIRECT;
    p.pResource = page.Get();
    p.pfnDlgProc = PlainPage;
    HPROPSHEETPAGE handle = CreatePropertySheetPageW(&p);
    PROPSHEETHEADERW h{};
    h.dwSize = sizeof(h);
    h.pszCaption = u"Printer";
    h.dwFlags = PSH_PROPTITLE;
    h.nPages = 1;
    h.phpage = &handle;
    std::string path = Png("sheet.png");
    PlatSetModalIdleHook(PaintSheet, &path);
    EXPECT_EQ(PropertySheetW(&h), 0);
    PlatSetModalIdleHook(nullptr, nullptr);
    EXPECT_TRUE(IsPng(path));
}

// A page of a property sheet stands on the tab body while the controls draw with visual
// styles: its background, the tab control's panel around it, the selected tab, and behind the
// statics, check boxes, radio buttons and the group box's caption, enabled or not. Push
// buttons keep the button face, and so does the sheet around the tab control. Without visual
// styles, and on a plain dialog made from the same template, all of it is the button face.
TEST_F(RenderTest, APageAndTheControlsOnItStandOnTheTabBody) {
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    auto layout = [](DWORD style) {
        TemplateBuilder t(DS_SETFONT | style, 200, 90, u"General");
        t.Control(TemplateBuilder::kButton, kStaple, BS_AUTOCHECKBOX | WS_TABSTOP, 7, 7, 80, 10, u"&Staple")
            .Control(TemplateBuilder::kStatic, kLabel, SS_LEFT, 7, 22, 80, 8, u"Copies:")
            .Control(TemplateBuilder::kButton, kRadio, BS_AUTORADIOBUTTON, 7, 34, 80, 10, u"&Portrait")
            .Control(TemplateBuilder::kStatic, kDimLabel, SS_LEFT | WS_DISABLED, 7, 50, 80, 8, u"Punch:")
            .Control(TemplateBuilder::kButton, kDimBox, BS_AUTOCHECKBOX | WS_DISABLED, 7, 62, 80, 10, u"P&unch")
            .Control(TemplateBuilder::kButton, kGroup, BS_GROUPBOX, 100, 7, 90, 40, u"Finishing")
            .Control(TemplateBuilder::kButton, kPush, BS_PUSHBUTTON | WS_TABSTOP, 100, 60, 60, 14, u"Options...");
        return t;
    };
    struct Case {
        const char* what;
        bool sheet;  // a page of a property sheet, else a plain dialog
        bool themes;
        DWORD major, minor;  // the common controls' version
        bool body;           // the page stands on the tab body
    } cases[] = {
        {"a sheet's page with visual styles", true, true, 6, 0, true},
        {"a sheet's page with themes off", true, false, 6, 0, false},
        {"a sheet's page with the common controls before 6.00", true, true, 5, 82, false},
        {"a plain dialog", false, true, 6, 0, false},
    };
    for (const Case& c : cases) {
        PlatSetThemesActive(c.themes);
        PlatSetCommonControlsVersion(c.major, c.minor);
        const COLORREF shown = c.body ? PageBackground() : face;
        if (c.body) ASSERT_NE(shown, face) << "a person tells the tab body from the face";
        TemplateBuilder pageTemplate = layout(WS_CHILD | WS_CAPTION);
        TemplateBuilder dialogTemplate = layout(WS_POPUP | WS_CAPTION | WS_VISIBLE);
        HWND top = nullptr;
        HWND page = nullptr;
        if (c.sheet) {
            top = OnePageSheet(pageTemplate.Get(), PlainPage);
            page = PropSheet_GetCurrentPageHwnd(top);
        } else {
            top = CreateDialogIndirectParamW(nullptr, dialogTemplate.Get(), nullptr, PlainPage, 0);
            page = top;
        }
        ASSERT_NE(page, nullptr) << c.what;
        EXPECT_EQ(IsThemeDialogTextureEnabled(page), c.sheet && c.major >= 6 ? TRUE : FALSE) << c.what;
        ASSERT_TRUE(PlatPaintWindowToPng(top, Png("page.png"))) << c.what;

        // Room no control paints: the bottom right corner of each control, the caption's
        // gap in the group box's frame line, the middle of the page's empty lower part.
        HDC dc = GetDC(page);
        SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(page, WM_GETFONT, 0, 0)));
        TEXTMETRICW tm{};
        GetTextMetricsW(dc, &tm);
        ReleaseDC(page, dc);
        RECT pageClient{};
        GetClientRect(page, &pageClient);
        EXPECT_EQ(Pixel(page, pageClient.right / 2, pageClient.bottom - 3), shown) << c.what << ": the page";
        for (WORD id : {kStaple, kLabel, kRadio, kDimLabel, kDimBox}) {
            HWND control = GetDlgItem(page, id);
            RECT r{};
            GetClientRect(control, &r);
            EXPECT_EQ(Pixel(control, r.right - 2, r.bottom - 2), shown) << c.what << ": control " << id;
        }
        EXPECT_EQ(Pixel(GetDlgItem(page, kGroup), 7, tm.tmHeight / 2), shown) << c.what << ": the caption's gap";
        HWND push = GetDlgItem(page, kPush);
        RECT pushClient{};
        GetClientRect(push, &pushClient);
        EXPECT_EQ(Pixel(push, 4, pushClient.bottom / 2), face) << c.what << ": a push button's face";

        if (c.sheet) {
            // The tab control's panel between its frame and the page, the selected tab, and the
            // sheet's own face beside the tabs and around the tab control.
            HWND tab = PropSheet_GetTabControl(top);
            RECT pageRect{};
            GetWindowRect(page, &pageRect);
            MapWindowPoints(nullptr, tab, reinterpret_cast<POINT*>(&pageRect), 2);
            EXPECT_EQ(Pixel(tab, pageRect.left - 2, (pageRect.top + pageRect.bottom) / 2), shown)
                << c.what << ": the panel around the page";
            RECT item{};
            ASSERT_TRUE(SendMessageW(tab, TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&item)));
            EXPECT_EQ(Pixel(tab, item.left + 1, item.bottom - 2), shown) << c.what << ": the selected tab";
            RECT tabClient{};
            GetClientRect(tab, &tabClient);
            EXPECT_EQ(Pixel(tab, tabClient.right - 3, item.top + 2), face) << c.what << ": beside the tabs";
            RECT sheetClient{};
            GetClientRect(top, &sheetClient);
            EXPECT_EQ(Pixel(top, 2, sheetClient.bottom - 2), face) << c.what << ": the sheet";
        }
        DestroyWindow(top);
    }
}

// A page's own answer to WM_CTLCOLORSTATIC wins over the tab body, and the page's answers
// set the colours on the DC the control draws with: the button text on the tab body.
TEST_F(RenderTest, APagesOwnColourAnswerWinsOverTheTabBody) {
    TemplateBuilder pageTemplate(DS_SETFONT | WS_CHILD | WS_CAPTION, 180, 60, u"General");
    pageTemplate.Control(TemplateBuilder::kStatic, kLabel, SS_LEFT, 7, 7, 80, 8, u"Copies:")
        .Control(TemplateBuilder::kStatic, kDimLabel, SS_LEFT, 7, 22, 80, 8, u"Punch:");
    // The page's procedure answers yellow behind kLabel and nothing for the other.
    HWND sheet = OnePageSheet(pageTemplate.Get(), PaintingDialog);
    ASSERT_NE(sheet, nullptr);
    HWND page = PropSheet_GetCurrentPageHwnd(sheet);
    ASSERT_TRUE(PlatPaintWindowToPng(sheet, Png("own.png")));
    EXPECT_EQ(Pixel(GetDlgItem(page, kLabel), 0, 0), RGB(255, 255, 0));
    EXPECT_EQ(Pixel(GetDlgItem(page, kDimLabel), 0, 0), PageBackground());
    HDC dc = GetDC(page);
    SetTextColor(dc, RGB(1, 2, 3));
    SetBkColor(dc, RGB(4, 5, 6));
    const auto answer = reinterpret_cast<HBRUSH>(
        SendMessageW(page, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(GetDlgItem(page, kDimLabel))));
    EXPECT_NE(answer, nullptr);
    EXPECT_EQ(GetTextColor(dc), GetSysColor(COLOR_BTNTEXT));
    EXPECT_EQ(GetBkColor(dc), PageBackground());
    LOGBRUSH record{};
    ASSERT_EQ(GetObjectW(answer, sizeof(record), &record), static_cast<int>(sizeof(record)));
    EXPECT_EQ(record.lbColor, PageBackground());
    ReleaseDC(page, dc);
    DestroyWindow(sheet);
}

TEST_F(RenderTest, TheDescriptionNamesEachWindowAndItsState) {
    TemplateBuilder t(DS_SETFONT | WS_POPUP | WS_CAPTION, 120, 50, u"Box");
    t.Control(TemplateBuilder::kButton, kStaple, BS_AUTOCHECKBOX | WS_TABSTOP, 7, 7, 60, 10, u"&Staple")
        .Control(TemplateBuilder::kStatic, kLabel, SS_LEFT | WS_DISABLED, 7, 20, 40, 8, u"Copies:")
        .Control(TemplateBuilder::kButton, IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 63, 30, 50, 14, u"OK");
    HWND dlg = CreateDialogIndirectParamW(nullptr, t.Get(), nullptr, PaintingDialog, 0);
    ASSERT_NE(dlg, nullptr);
    CheckDlgButton(dlg, kStaple, BST_CHECKED);
    ShowWindow(GetDlgItem(dlg, IDOK), SW_HIDE);
    SetFocus(GetDlgItem(dlg, kStaple));
    RECT s{7, 7, 67, 17};
    MapDialogRect(dlg, &s);
    const std::string text = PlatDescribeWindowTree(dlg);
    char staple[160];
    std::snprintf(staple, sizeof(staple), "  Button #101 \"&Staple\" (%ld,%ld %ldx%ld) visible enabled checked focused\n",
                  static_cast<long>(s.left), static_cast<long>(s.top), static_cast<long>(s.right - s.left),
                  static_cast<long>(s.bottom - s.top));
    const size_t first = text.find('\n');
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(text.rfind("#32770 \"Box\" (", 0), 0u) << text;
    EXPECT_NE(text.find(" hidden enabled\n"), std::string::npos) << text;  // the dialog before ShowWindow
    EXPECT_NE(text.find(staple), std::string::npos) << text;
    EXPECT_NE(text.find("  Static #104 \"Copies:\" ("), std::string::npos) << text;
    EXPECT_NE(text.find(") visible disabled\n"), std::string::npos) << text;
    EXPECT_NE(text.find(") hidden enabled default\n"), std::string::npos) << text;
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 4);
    EXPECT_EQ(PlatDescribeWindowTree(nullptr), "");
}

}  // namespace
