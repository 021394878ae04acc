// What the frame holds for the controls it draws, on the colour copier's own pages: the
// button-face brush made at binding goes with its context; list rows a module measures; the
// pictures the lists of the option dialog draw.
#include <platform/commctrl.h>
#include <platform/gdi_control.h>

#include <algorithm>

#include "controls/control_kinds.h"
#include "module_fixture.h"
#include "qsvl/session.h"
#include "session/feature_modules.h"

namespace {

class FrameResourcesTest : public ModuleTest {};

TEST_F(FrameResourcesTest, TheButtonFaceBrushGoesWithItsContext) {
    SettingsContext* other = UiCreateContext(printer_, printer_, nullptr, 0, kUiKindEntry);
    ASSERT_NE(other, nullptr);
    UiInitTables(other);
    const size_t before = PlatGdiLiveObjects();
    // Binding the pages makes the brush; a second binding keeps the same one.
    for (int pass = 0; pass < 2; ++pass) {
        other->currentPageId = static_cast<SHORT>(Page::QXD_IDD_DIALOG_INIT);
        HWND dialog = CreateDialogParamW(CfgLoadStringModule(other), MAKEINTRESOURCEW(Page::QXD_IDD_DIALOG_INIT),
                                         nullptr, UiDialogProc, reinterpret_cast<LPARAM>(other));
        ASSERT_NE(dialog, nullptr);
        PlatPumpMessages();
        DestroyWindow(dialog);
    }
    HGDIOBJ brush = other->work->frame.buttonFaceBrush;
    ASSERT_NE(brush, nullptr);
    EXPECT_EQ(GetObjectType(brush), static_cast<DWORD>(OBJ_BRUSH));
    EXPECT_EQ(PlatGdiLiveObjects(), before + 1) << "one brush, whatever the number of bindings";
    UiReleaseContextMode(other, kReleaseDestroy);
    EXPECT_EQ(GetObjectType(brush), 0u) << "the brush is deleted";
    EXPECT_EQ(PlatGdiLiveObjects(), before);
}

// The quality-set list of the print-quality page has rows of twice the height the frame gives
// an owner-drawn list: the colour module's answer, asked once the page knows its context.
TEST_F(FrameResourcesTest, QualitySetListRowsAreTwiceAsHigh) {
    HWND frame = CreateWindowExW(0, u"Static", u"", WS_POPUP | WS_VISIBLE, 0, 0, 1200, 800, nullptr, nullptr,
                                 nullptr, nullptr);
    auto rowHeight = [&] {
        HWND page = OpenPage(Page::QXD_IDD_PRINTQUALITY, frame);
        EXPECT_NE(page, nullptr);
        HWND list = page != nullptr ? GetDlgItem(page, Control::QXD_IDC_PRINTQUALITY_CHOICE_USER_TYPE) : nullptr;
        const LRESULT height = list != nullptr ? SendMessageW(list, LB_GETITEMHEIGHT, 0, 0) : 0;
        // Binding the list again (a refresh re-initialises it) keeps its height.
        ControlEntry* entry = ControlOf(Page::QXD_IDD_PRINTQUALITY, Control::QXD_IDC_PRINTQUALITY_CHOICE_USER_TYPE);
        if (entry != nullptr) UiInitControl(ctx_, Page(Page::QXD_IDD_PRINTQUALITY), entry);
        EXPECT_EQ(list != nullptr ? SendMessageW(list, LB_GETITEMHEIGHT, 0, 0) : 0, height);
        if (page != nullptr) DestroyWindow(page);
        return height;
    };
    // Without the colour module's item hook the list keeps the frame's height.
    constexpr int kColourRow = 2;
    FeatureModule& colour = ctx_->work->hookList->modules[kColourRow];
    const FeatureControlHook hook = colour.controlHook;
    colour.controlHook = nullptr;
    const LRESULT plain = rowHeight();
    colour.controlHook = hook;
    ASSERT_GT(plain, 0);
    EXPECT_EQ(rowHeight(), 2 * plain);
    DestroyWindow(frame);
}

// --- Pictures of the option dialog's lists ---

class FramePicturesTest : public FrameResourcesTest {
protected:
    HWND OpenOptions() {
        dialog_ = OpenPage(Page::QXD_IDD_DIALOG_OPTION);
        if (dialog_ != nullptr) ShowWindow(dialog_, SW_SHOW);
        PlatPumpMessages();
        return dialog_;
    }
    // Whether a pixel of that colour lies in the rectangle of the DC.
    static bool Has(HDC dc, const RECT& r, COLORREF colour) {
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                if (GetPixel(dc, x, y) == colour) return true;
        return false;
    }
    // The bounding box of the pixels of that colour in the rectangle (empty when none).
    static RECT Box(HDC dc, const RECT& r, COLORREF colour) {
        RECT box{r.right, r.bottom, r.left, r.top};
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                if (GetPixel(dc, x, y) == colour) {
                    box.left = std::min<LONG>(box.left, x);
                    box.top = std::min<LONG>(box.top, y);
                    box.right = std::max<LONG>(box.right, x + 1);
                    box.bottom = std::max<LONG>(box.bottom, y + 1);
                }
        return box;
    }
    HWND dialog_ = nullptr;
};

// An option row draws its check box left of its name: framed, ticked when the option is
// installed, in grey where the row cannot be used.
TEST_F(FramePicturesTest, OptionRowsDrawTheirCheckBoxes) {
    ASSERT_NE(OpenOptions(), nullptr);
    ControlEntry* list = ControlOf(Page::QXD_IDD_DIALOG_OPTION, Control::QXD_IDC_OPTION_CHOICE_OPTION);
    ASSERT_NE(list, nullptr);
    constexpr COLORREF kNone = 0xFFFFFFFF;
    struct Case {
        const char* what;
        LONG installed;
        bool disabled;
        COLORREF frame;
        COLORREF tick;  // kNone: no tick
    };
    const Case cases[] = {
        {"installed", 1, false, RGB(96, 96, 96), RGB(0, 0, 0)},
        {"missing", 0, false, RGB(96, 96, 96), kNone},
        {"installed, list disabled", 1, true, RGB(160, 160, 160), RGB(128, 128, 128)},
        {"missing, list disabled", 0, true, RGB(160, 160, 160), kNone},
    };
    constexpr int kWidth = 200, kHeight = 16;
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bits = CreateCompatibleBitmap(screen, kWidth, kHeight);
    HGDIOBJ kept = SelectObject(dc, bits);
    const WORD keptState = list->stateFlags;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetValue(Item::zdmOutputOptionType14, c.installed);
        list->stateFlags = c.disabled ? static_cast<WORD>(keptState | 0x4) : static_cast<WORD>(keptState & ~0xC);
        DRAWITEMSTRUCT d{};
        d.CtlType = ODT_LISTBOX;
        d.CtlID = Control::QXD_IDC_OPTION_CHOICE_OPTION;
        d.itemAction = ODA_DRAWENTIRE;
        d.hwndItem = GetDlgItem(dialog_, Control::QXD_IDC_OPTION_CHOICE_OPTION);
        d.hDC = dc;
        d.rcItem = RECT{0, 0, kWidth, kHeight};
        d.itemData = 413;  // the finisher's option key
        SendMessageW(dialog_, WM_DRAWITEM, Control::QXD_IDC_OPTION_CHOICE_OPTION, reinterpret_cast<LPARAM>(&d));
        // The box lies in the room left of the name (twice the text height).
        const RECT room{0, 0, 2 * kHeight, kHeight};
        const RECT frame = Box(dc, room, c.frame);
        EXPECT_FALSE(IsRectEmpty(&frame)) << "the box is drawn";
        EXPECT_EQ(frame.right - frame.left, frame.bottom - frame.top) << "a square";
        if (c.tick == kNone) {
            EXPECT_FALSE(Has(dc, frame, RGB(0, 0, 0)));
            EXPECT_FALSE(Has(dc, frame, RGB(128, 128, 128)));
        } else {
            EXPECT_TRUE(Has(dc, frame, c.tick)) << "the tick";
        }
    }
    list->stateFlags = keptState;
    SelectObject(dc, kept);
    DeleteObject(bits);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
}

// The tray list's orientation column shows a page standing or lying as the tray's orientation
// and the machine's feed ask: turned, the page lies where the feed is the long edge (feed type
// 1); straight, where it is not.
TEST_F(FramePicturesTest, TrayRowsDrawTheirOrientationPage) {
    ASSERT_NE(OpenOptions(), nullptr);
    HWND trays = GetDlgItem(dialog_, Control::QXD_IDC_OPTION_CHOICE_SOURCE);
    ASSERT_NE(trays, nullptr);
    ASSERT_GT(SendMessageW(trays, LVM_GETITEMCOUNT, 0, 0), 0);
    LVITEMW item{};
    item.mask = LVIF_PARAM;
    ASSERT_TRUE(SendMessageW(trays, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item)));
    const WORD orientation =
        static_cast<WORD>(Item::zdmTrayOrient0 + CfgMapTrayKeyToTray(static_cast<WORD>(item.lParam)));
    const bool longFeed = CfgGetItemDecoded(ctx_, Item::zdmMachineTypeFeed) == 1;
    RECT row{};
    row.left = LVIR_BOUNDS;
    ASSERT_TRUE(SendMessageW(trays, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&row)));
    RECT cell = row;
    cell.left = row.left + static_cast<LONG>(SendMessageW(trays, LVM_GETCOLUMNWIDTH, 0, 0) +
                                             SendMessageW(trays, LVM_GETCOLUMNWIDTH, 1, 0));
    cell.right = cell.left + static_cast<LONG>(SendMessageW(trays, LVM_GETCOLUMNWIDTH, 2, 0));
    for (LONG turned : {0, 1}) {
        SCOPED_TRACE(turned);
        CfgSetItemValue(ctx_, orientation, turned);
        InvalidateRect(trays, nullptr, TRUE);
        UpdateWindow(trays);
        HDC dc = GetDC(trays);
        const RECT page = Box(dc, cell, RGB(0, 0, 0));
        ReleaseDC(trays, dc);
        ASSERT_FALSE(IsRectEmpty(&page)) << "a page is drawn in the orientation column";
        const bool lying = turned != 0 ? longFeed : !longFeed;
        EXPECT_EQ(page.right - page.left > page.bottom - page.top, lying);
    }
}

}  // namespace
