// Menus as a person sees them: while the shortcut-menu loop runs each open menu is a popup
// window of the menu class that paints its rows (the highlighted one, separators, check
// marks, grayed items, submenu arrows), gone when the loop ends; a window's menu bar takes
// its strip under the caption, answers HTMENU and is painted there.
#include "user_fixture.h"

#include <platform/gdi.h>
#include <platform/user_control.h>

#include <filesystem>
#include <functional>

using namespace usertest;

namespace {

// Collects the menu windows open on the current thread; #32768 is the window class Windows uses
// for menus. The callback is a plain function pointer and cannot capture, so the vector travels
// through the LPARAM.
std::vector<HWND> MenuWindows() {
    std::vector<HWND> out;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND w, LPARAM p) -> BOOL {
            WCHAR cls[16] = {};
            GetClassNameW(w, cls, 16);
            if (std::u16string_view(cls) == u"#32768") reinterpret_cast<std::vector<HWND>*>(p)->push_back(w);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&out));
    return out;
}

// Paints a window through the renderer, then answers whether some pixel of a rectangle (window
// coordinates) has the colour.
class MenuPixels {
public:
    // The image file is removed at once; it is requested only to make the window paint. The object
    // keeps no copy of the pixels: Count reads them from the window's DC on each call, so the
    // window must still be open then.
    explicit MenuPixels(HWND w) : w_(w) {
        const std::string png = (std::filesystem::temp_directory_path() / "menu_painting_test.png").string();
        EXPECT_TRUE(PlatPaintWindowToPng(w, png));
        std::filesystem::remove(png);
    }
    bool Has(RECT r, COLORREF c) const { return Count(r, c) > 0; }
    int Count(RECT r, COLORREF c) const {
        // A window DC has its origin at the outer corner of the window, frame included, which is
        // why rectangles are given in window coordinates. The right and bottom edges are excluded.
        HDC dc = GetWindowDC(w_);
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) n += GetPixel(dc, x, y) == c;
        ReleaseDC(w_, dc);
        return n;
    }

private:
    HWND w_;
};

// The client area of a window in its window coordinates.
RECT ClientArea(HWND w) {
    // Moves the client rectangle by the distance between the two origins. With the window at (150,
    // 160) and its client origin at (153, 163) on screen, it starts at (3, 3).
    RECT wr{}, c{};
    GetWindowRect(w, &wr);
    GetClientRect(w, &c);
    POINT o{0, 0};
    ClientToScreen(w, &o);
    OffsetRect(&c, o.x - wr.left, o.y - wr.top);
    return c;
}

class MenuPaintingTest : public UserTest {
protected:
    struct MenuPaintingRow {
        UINT flags;
        // Holds a command id, or the submenu handle when the flags include MF_POPUP.
        UINT_PTR idOrMenu;
        const char16_t* text;
    };
    static HMENU Popup(std::initializer_list<MenuPaintingRow> rows) {
        HMENU m = CreatePopupMenu();
        for (const MenuPaintingRow& r : rows) EXPECT_TRUE(AppendMenuW(m, r.flags, r.idOrMenu, r.text));
        return m;
    }
    // Open (101) with an accelerator, Recent > {One (111, checked), Two (112, grayed)}, a
    // separator, Exit (103).
    void SetUp() override {
        UserTest::SetUp();
        // Built first because its handle goes into menu_ as the target of the Recent row.
        recent_ = Popup({{MF_STRING | MF_CHECKED, 111, u"One"}, {MF_STRING | MF_GRAYED, 112, u"Two"}});
        menu_ = Popup({{MF_STRING, 101, u"&Open\tCtrl+O"},
                       {MF_POPUP, reinterpret_cast<UINT_PTR>(recent_), u"&Recent"},
                       {MF_SEPARATOR, 0, nullptr},
                       {MF_STRING, 103, u"E&xit"}});
        owner_ = TopLevel(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
        ASSERT_NE(owner_, nullptr);
    }
    // Runs `look` at each WM_MENUSELECT of an item (not the closing one) during a loop that
    // chooses `choice`.
    void Track(UINT choice, const std::function<void(WPARAM)>& look) {
        Answers()[WM_MENUSELECT] = [&](HWND, WPARAM wp, LPARAM lp) -> LRESULT {
            // When a menu closes, WM_MENUSELECT arrives with a null menu handle. Skipping it means
            // `look` runs only while the menus are still on screen.
            if (lp != 0) look(wp);
            return 0;
        };
        // The choice has to be queued beforehand, because TrackPopupMenu does not return until the
        // loop has ended. With TPM_RETURNCMD it returns the chosen id, so a non-zero result means
        // something was chosen.
        PlatScriptMenuChoices({choice});
        ASSERT_TRUE(TrackPopupMenu(menu_, TPM_RETURNCMD, 150, 160, 0, owner_, nullptr));
        Answers().erase(WM_MENUSELECT);
    }
    HMENU menu_ = nullptr;
    HMENU recent_ = nullptr;
    HWND owner_ = nullptr;
};

TEST_F(MenuPaintingTest, TheOpenMenuIsAPopupWindowPaintedRowByRow) {
    // An ASSERT inside the lambda leaves only the lambda, and the lambda might never run. The
    // count checked at the end shows that it ran exactly once.
    int looked = 0;
    Track(103, [&](WPARAM) {
        ++looked;
        const std::vector<HWND> open = MenuWindows();
        ASSERT_EQ(open.size(), 1u);
        HWND popup = open[0];
        EXPECT_TRUE(IsWindowVisible(popup));
        RECT wr{};
        GetWindowRect(popup, &wr);
        EXPECT_EQ(wr.left, 150);
        EXPECT_EQ(wr.top, 160);
        const RECT c = ClientArea(popup);
        const int width = c.right - c.left;
        // Rows: Open, Recent, the separator (9 px), Exit; the text rows share one height.
        const int row = (c.bottom - c.top - 9) / 3;
        ASSERT_GT(row, 0);
        const MenuPixels px(popup);
        const COLORREF hot = GetSysColor(COLOR_HIGHLIGHT);
        const RECT open_ = {c.left, c.top, c.right, c.top + row};
        const RECT recent = {c.left, c.top + row, c.right, c.top + 2 * row};
        const RECT separator = {c.left, c.top + 2 * row, c.right, c.top + 2 * row + 9};
        const RECT exit = {c.left, c.top + 2 * row + 9, c.right, c.bottom};
        // More than half of the row's pixels must have the highlight colour, which leaves room for
        // the text drawn over it.
        EXPECT_GT(2 * px.Count(exit, hot), width * (exit.bottom - exit.top)) << "the chosen row is highlighted";
        EXPECT_TRUE(px.Has(exit, GetSysColor(COLOR_HIGHLIGHTTEXT)));
        for (const RECT& r : {open_, recent, separator}) EXPECT_FALSE(px.Has(r, hot));
        // The separator is an etched line, so both its dark and its light colour have to appear.
        EXPECT_TRUE(px.Has(separator, GetSysColor(COLOR_BTNSHADOW)));
        EXPECT_TRUE(px.Has(separator, GetSysColor(COLOR_BTNHIGHLIGHT)));
        // The accelerator is drawn at the right, the submenu arrow in the last column.
        EXPECT_TRUE(px.Has(RECT{c.right - 60, open_.top, c.right - 18, open_.bottom}, GetSysColor(COLOR_MENUTEXT)));
        // The last 18 pixels are kept for the submenu arrow: empty of text colour in the Open row,
        // used in the Recent row. The first 20 pixels are the check mark column in the same way.
        EXPECT_FALSE(px.Has(RECT{c.right - 18, open_.top, c.right, open_.bottom}, GetSysColor(COLOR_MENUTEXT)));
        EXPECT_TRUE(px.Has(RECT{c.right - 18, recent.top, c.right, recent.bottom}, GetSysColor(COLOR_MENUTEXT)));
        EXPECT_FALSE(px.Has(RECT{c.left, open_.top, c.left + 20, open_.bottom}, GetSysColor(COLOR_MENUTEXT)))
            << "no check mark";
    });
    EXPECT_EQ(looked, 1);
    EXPECT_TRUE(MenuWindows().empty()) << "the window closes with the loop";
}

TEST_F(MenuPaintingTest, ASubmenuOpensBesideItsRowWithChecksAndGrayedItems) {
    // Choosing 111 passes through two selections: first the Recent row in menu_, then One in the
    // submenu. Only at the second are both windows open.
    std::vector<WPARAM> seen;
    Track(111, [&](WPARAM wp) {
        seen.push_back(wp);
        const std::vector<HWND> open = MenuWindows();
        if (seen.size() == 1) {
            EXPECT_EQ(open.size(), 1u) << "the submenu opens after its row is selected";
            return;
        }
        ASSERT_EQ(open.size(), 2u);
        // The order of enumeration is not relied on. A menu window keeps its menu handle at offset
        // 0 of its extra data, and comparing that with menu_ tells the two windows apart.
        HWND top = reinterpret_cast<HMENU>(GetWindowLongPtrW(open[0], 0)) == menu_ ? open[0] : open[1];
        HWND sub = top == open[0] ? open[1] : open[0];
        RECT topRect{}, subRect{};
        GetWindowRect(top, &topRect);
        GetWindowRect(sub, &subRect);
        const RECT tc = ClientArea(top);
        const int row = (tc.bottom - tc.top - 9) / 3;
        EXPECT_EQ(subRect.left, topRect.right);
        EXPECT_EQ(subRect.top, topRect.top + tc.top + row) << "beside the Recent row";
        const MenuPixels topPx(top);
        EXPECT_TRUE(topPx.Has(RECT{tc.left, tc.top + row, tc.right, tc.top + 2 * row}, GetSysColor(COLOR_HIGHLIGHT)))
            << "the row of the open submenu stays highlighted";
        const MenuPixels px(sub);
        const RECT c = ClientArea(sub);
        // There is no separator here, so the client area is simply split into two equal rows.
        const int subRow = (c.bottom - c.top) / 2;
        const RECT one{c.left, c.top, c.right, c.top + subRow};
        const RECT two{c.left, c.top + subRow, c.right, c.bottom};
        // One is the chosen and therefore highlighted row, so its check mark is drawn in the
        // highlighted text colour and not in the ordinary menu colour.
        EXPECT_TRUE(px.Has(RECT{c.left, one.top, c.left + 20, one.bottom}, GetSysColor(COLOR_HIGHLIGHTTEXT)))
            << "the check mark of the highlighted checked row";
        EXPECT_FALSE(px.Has(RECT{c.left, two.top, c.left + 20, two.bottom}, GetSysColor(COLOR_MENUTEXT)));
        EXPECT_TRUE(px.Has(two, GetSysColor(COLOR_GRAYTEXT)));
        EXPECT_FALSE(px.Has(two, GetSysColor(COLOR_MENUTEXT))) << "a grayed row draws no ordinary text";
    });
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_TRUE(MenuWindows().empty());
}

TEST_F(MenuPaintingTest, AWindowsMenuBarTakesItsStripAndIsPainted) {
    HWND w = TopLevel(WS_OVERLAPPEDWINDOW | WS_VISIBLE, u"with menu");
    RECT before{};
    GetClientRect(w, &before);
    HMENU bar = CreateMenu();
    ASSERT_TRUE(AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(menu_), u"&File"));
    ASSERT_TRUE(AppendMenuW(bar, MF_STRING | MF_GRAYED, 201, u"&Help"));
    ASSERT_TRUE(SetMenu(w, bar));
    RECT after{};
    GetClientRect(w, &after);
    // The outer window keeps its size, so the bar's height comes off the client area.
    EXPECT_EQ(after.bottom, before.bottom - GetSystemMetrics(SM_CYMENU));
    const RECT c = ClientArea(w);
    // The bar lies directly above the client area and spans its full width, in window coordinates.
    const RECT strip{c.left, c.top - GetSystemMetrics(SM_CYMENU), c.right, c.top};
    RECT wr{};
    GetWindowRect(w, &wr);
    // WM_NCHITTEST expects screen coordinates, so the window's position is added to points given
    // relative to the window.
    auto hit = [&](int x, int y) { return SendMessageW(w, WM_NCHITTEST, 0, MAKELPARAM(wr.left + x, wr.top + y)); };
    EXPECT_EQ(hit(strip.left + 5, strip.top + 5), HTMENU);
    EXPECT_EQ(hit(strip.left + 5, strip.top - 5), HTCAPTION);
    EXPECT_EQ(hit(c.left + 5, c.top + 5), HTCLIENT);

    const MenuPixels px(w);
    EXPECT_TRUE(px.Has(strip, GetSysColor(COLOR_MENUTEXT)));
    EXPECT_TRUE(px.Has(strip, GetSysColor(COLOR_GRAYTEXT)));
    // A band one pixel high, five pixels above the bar, must still show the caption colour.
    EXPECT_TRUE(px.Has(RECT{strip.left, strip.top - 5, strip.right, strip.top - 4}, GetSysColor(COLOR_ACTIVECAPTION)))
        << "the caption above the bar";
    // Without the menu the strip goes back to the client area.
    ASSERT_TRUE(SetMenu(w, nullptr));
    GetClientRect(w, &after);
    EXPECT_EQ(after.bottom, before.bottom);
    // The bar was detached above, so the window no longer refers to it. Destroying it also
    // destroys the submenus attached to it, menu_ and recent_.
    DestroyMenu(bar);
}

}  // namespace
