// Scroll bars, the painted slider, the trackbar and the spin bars, driven as a person uses
// them: arrows clicked, keys pressed on the focused bar, values read back from the bars and
// the settings.
#include "controls/scroll_kinds.h"

#include "lists_fixture.h"
#include "settings/units.h"

namespace {

class ScrollKindsTest : public ListsKindsTest {
protected:
    // The brightness slider of the colour-balance dialog, taking the node of its numeric edit.
    ControlEntry* Slider() {
        OpenPage(Page::QXD_IDD_DIALOG_USER_BALANCE);
        ControlEntry* slider = Bind(Control::QXD_IDC_USER_QUALITY_SCROLLBAR_BRIGHTNESS, u"SCROLLBAR", SBS_HORZ,
                                    RECT{10, 10, 210, 30}, Control::QXD_IDC_USER_QUALITY_EDIT_BRIGHTNESS);
        RouteTo({{slider, UiScrollMessage, nullptr}});
        return slider;
    }
    // Shows the slider's value, as the page's refresh does after a commit.
    void Show(ControlEntry* slider) { UiShowSliderPos(ctx, Page(), slider); }
};

TEST_F(ScrollKindsTest, BarsTakeTheRangeOfTheirNodeAndWithoutOneZeroTo200) {
    ControlEntry* slider = Slider();
    EXPECT_EQ(UiInitScrollBar(ctx, Page(), slider), 1);
    EXPECT_EQ(ScrollRange(slider), std::make_pair(0, 100));

    slider->node = nullptr;
    EXPECT_EQ(UiInitScrollBar(ctx, Page(), slider), 1);
    EXPECT_EQ(ScrollRange(slider), std::make_pair(0, 200));

    // Without a setting nothing is done and Init answers 0.
    SendMessageW(slider->window, SBM_SETRANGE, 5, 7);
    slider->item = nullptr;
    EXPECT_EQ(UiInitScrollBar(ctx, Page(), slider), 0);
    EXPECT_EQ(ScrollRange(slider), std::make_pair(5, 7));
    EXPECT_EQ(UiShowSliderPos(ctx, Page(), slider), 0);
}

TEST_F(ScrollKindsTest, AReversedSliderShowsItsValueFromTheRightEnd) {
    ControlEntry* slider = Slider();
    UiInitScrollBar(ctx, Page(), slider);
    struct Case {
        bool reversed;
        LONG value;
        int position;
    };
    for (const Case c : {Case{false, 0, 0}, Case{false, 30, 30}, Case{true, 0, 100}, Case{true, 30, 70},
                         Case{true, 100, 0}}) {
        SCOPED_TRACE(testing::Message() << c.reversed << " " << c.value);
        ReverseSliders(c.reversed ? std::vector<WORD>{slider->controlId} : std::vector<WORD>{});
        SetValue(slider, c.value);
        Show(slider);
        EXPECT_EQ(ScrollPos(slider), c.position);
    }
    // A disabled control's bar is disabled when its value is shown.
    EXPECT_TRUE(IsWindowEnabled(slider->window));
    slider->stateFlags = 0x4;
    Show(slider);
    EXPECT_FALSE(IsWindowEnabled(slider->window));
}

TEST_F(ScrollKindsTest, ArrowsHomeEndAndTrackingCommitTheSteppedClampedValue) {
    ControlEntry* slider = Slider();
    if (!CycleBuilt(slider)) GTEST_SKIP() << "the change cycle is not built yet";
    UiInitScrollBar(ctx, Page(), slider);

    // Reversed at 0 the thumb stands at the right; the left arrow raises the value one line step.
    ReverseSliders({slider->controlId});
    SetValue(slider, 0);
    Show(slider);
    PlatClick(slider->window, POINT{3, 10});
    EXPECT_EQ(Value(slider), 1);

    // Home and End move the bar by one unit, not to its ends.
    ReverseSliders({});
    SetValue(slider, 50);
    Show(slider);
    SetFocus(slider->window);
    PlatPressKey(VK_HOME);
    EXPECT_EQ(Value(slider), 49);
    Show(slider);
    PlatPressKey(VK_END);
    EXPECT_EQ(Value(slider), 50);
    // The change's page refresh moved the bar to the stored value: the next End steps on.
    PlatPressKey(VK_END);
    EXPECT_EQ(Value(slider), 51);

    // A tracked position beyond the range is clamped before it is committed.
    SendMessageW(Page()->window, WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, 300), reinterpret_cast<LPARAM>(slider->window));
    EXPECT_EQ(Value(slider), 100);
    SendMessageW(Page()->window, WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, static_cast<WORD>(-5)),
                 reinterpret_cast<LPARAM>(slider->window));
    EXPECT_EQ(Value(slider), 0);
}

TEST_F(ScrollKindsTest, ScrollMessagesOfOtherBarsAndOfDisabledBarsAreLeftAlone) {
    ControlEntry* slider = Slider();
    UiInitScrollBar(ctx, Page(), slider);
    SetValue(slider, 40);
    Show(slider);
    HWND other = CreateWindowExW(0, u"SCROLLBAR", u"", WS_CHILD | SBS_HORZ, 0, 40, 100, 20, Page()->window, nullptr,
                                 nullptr, nullptr);
    EXPECT_EQ(UiScrollMessage(ctx, Page(), slider, WM_HSCROLL, SB_LINERIGHT, reinterpret_cast<LPARAM>(other)), 0);
    slider->stateFlags = 0x4;
    EXPECT_EQ(UiScrollMessage(ctx, Page(), slider, WM_HSCROLL, SB_LINERIGHT, reinterpret_cast<LPARAM>(slider->window)), 0);
    EXPECT_EQ(Value(slider), 40);
}

// The minus and plus of a slider's end buttons are drawn in the menu text colour, the bar
// enabled or not.
TEST_F(ScrollKindsTest, ASlidersMinusAndPlusAreDrawnInTheMenuTextColour) {
    ControlEntry* slider = Slider();
    UiInitScrollBar(ctx, Page(), slider);
    SetValue(slider, 40);
    const int w = UiGetArrowWidth();
    const auto inkOfLeftButton = [&](COLORREF colour) {
        int n = 0;
        HDC dc = GetDC(slider->window);
        for (int x = 0; x < w; ++x)
            for (int y = 0; y < 20; ++y) n += GetPixel(dc, x, y) == colour ? 1 : 0;
        ReleaseDC(slider->window, dc);
        return n;
    };
    struct Case {
        BOOL enabled;
        int ink;
        int other;
    };
    for (const Case c : {Case{TRUE, COLOR_MENUTEXT, COLOR_GRAYTEXT}, Case{FALSE, COLOR_MENUTEXT, COLOR_GRAYTEXT}}) {
        SCOPED_TRACE(c.enabled);
        EnableWindow(slider->window, c.enabled);
        UiPaintSlider(ctx, Page(), slider);
        EXPECT_GT(inkOfLeftButton(GetSysColor(c.ink)), 0);
        EXPECT_EQ(inkOfLeftButton(GetSysColor(c.other)), 0);
    }
}

TEST_F(ScrollKindsTest, PressingASliderArrowPutsAPressedButtonOverThatArrowOnly) {
    ControlEntry* slider = Slider();
    UiInitScrollBar(ctx, Page(), slider);
    const int w = UiGetArrowWidth();
    RECT bar{};
    GetWindowRect(slider->window, &bar);
    struct Case {
        int x;
        bool popup;
        LONG left;  // screen x of the popup
    };
    for (const Case c : {Case{1, true, bar.left}, Case{w, true, bar.left}, Case{100, false, 0},
                         Case{199, true, bar.right - w}}) {
        SCOPED_TRACE(c.x);
        HWND popup = reinterpret_cast<HWND>(1);
        EXPECT_EQ(UiScrollMessage(ctx, reinterpret_cast<PageEntry*>(&popup), slider, WM_LBUTTONDOWN, MK_LBUTTON,
                                  MAKELPARAM(c.x, 10)),
                  0);
        if (!c.popup) {
            EXPECT_EQ(popup, nullptr);
            continue;
        }
        ASSERT_NE(popup, nullptr);
        EXPECT_TRUE(IsWindowVisible(popup));
        RECT r{};
        GetWindowRect(popup, &r);
        EXPECT_EQ(r.left, c.left);
        EXPECT_EQ(r.top, bar.top);
        EXPECT_EQ(r.right - r.left, w);
        EXPECT_EQ(r.bottom - r.top, bar.bottom - bar.top);
        DestroyWindow(popup);
    }
}

TEST_F(ScrollKindsTest, TheTrackbarShowsTheRangeAndWritesWhereThePersonMovesIt) {
    OpenPage(Page::QXD_IDD_DIALOG_USER_BALANCE);
    ControlEntry* bar = Bind(Control::QXD_IDC_USER_QUALITY_SCROLLBAR_BRIGHTNESS, TRACKBAR_CLASSW, 0,
                             RECT{10, 10, 210, 40}, Control::QXD_IDC_USER_QUALITY_EDIT_BRIGHTNESS);
    bar->controlKind = 85;
    RouteTo({{bar, UiTrackbarMessage, nullptr}});
    SetValue(bar, 42);
    EXPECT_EQ(UiInitTrackbar(ctx, Page(), bar), 1);
    EXPECT_EQ(SendMessageW(bar->window, TBM_GETRANGEMIN, 0, 0), 0);
    EXPECT_EQ(SendMessageW(bar->window, TBM_GETRANGEMAX, 0, 0), 100);
    EXPECT_EQ(SendMessageW(bar->window, TBM_GETPOS, 0, 0), 42);

    SetFocus(bar->window);
    PlatPressKey(VK_RIGHT);
    EXPECT_EQ(Value(bar), 43);
    PlatPressKey(VK_END);
    EXPECT_EQ(Value(bar), 100);

    SetValue(bar, 7);
    UiShowTrackbarPos(ctx, Page(), bar);
    EXPECT_EQ(SendMessageW(bar->window, TBM_GETPOS, 0, 0), 7);
}

TEST_F(ScrollKindsTest, ALengthSpinStepsInDisplayUnitsAndStores1200thInch) {
    struct Case {
        LONG unit;          // zdmDspUnit: 0 metric (0.1 mm), 1 inch (0.01 inch)
        int maximum;        // 2400/1200 inch in display units
        int shown;          // 1200/1200 inch
        LONG stored;        // one unit up, in 1/1200 inch
    };
    for (const Case c : {Case{0, 508, 254, 1204}, Case{1, 200, 100, 1212}}) {
        SCOPED_TRACE(c.unit);
        sheetChanged.clear();
        CfgSetItemValue(ctx, Item::zdmDspUnit, static_cast<ULONG_PTR>(c.unit));
        PageEntry* page = OpenPage(Page::QXD_IDD_DIALOG_MARGIN);
        ControlEntry* spin = Bind(Control::QXD_IDC_MARGIN_SPIN_MARGIN, u"SCROLLBAR", SBS_VERT, RECT{10, 10, 30, 60});
        ASSERT_NE(spin->optionFlags & 0x80000000u, 0u);
        // The page shows the written value again (its refresh) before the next message arrives.
        RouteTo({{spin,
                  [](SettingsContext* c, PageEntry* p, ControlEntry* e, UINT m, WPARAM w, LPARAM l) -> int {
                      const int handled = UiSpinMessage(c, p, e, m, w, l);
                      if (handled != 0) UiShowSpinValue(c, p, e);
                      return handled;
                  },
                  nullptr}});
        SetValue(spin, 1200);
        EXPECT_EQ(UiInitSpin(ctx, page, spin), 0);
        UiShowSpinValue(ctx, page, spin);
        EXPECT_EQ(ScrollRange(spin), std::make_pair(0, c.maximum));
        EXPECT_EQ(ScrollPos(spin), c.shown);

        PlatClick(spin->window, POINT{10, 3});  // the up arrow
        EXPECT_EQ(Value(spin), c.stored);
        ASSERT_FALSE(sheetChanged.empty());
        for (HWND named : sheetChanged) EXPECT_EQ(named, page->window);
        EXPECT_EQ(ScrollPos(spin), c.shown + 1);

        PlatClick(spin->window, POINT{10, 47});  // the down arrow, twice
        PlatClick(spin->window, POINT{10, 47});
        EXPECT_EQ(ScrollPos(spin), c.shown - 1);
        EXPECT_EQ(Value(spin), CfgDisplayToMasterUnits(ctx, 0, c.shown - 1));

        // Down at the bottom of the range stays there; a disabled spin takes no steps.
        SetValue(spin, 0);
        UiShowSpinValue(ctx, page, spin);
        PlatClick(spin->window, POINT{10, 47});
        EXPECT_EQ(Value(spin), 0);
        spin->stateFlags = 0x4;
        UiShowSpinValue(ctx, page, spin);
        EXPECT_FALSE(IsWindowEnabled(spin->window));
        EXPECT_EQ(UiSpinMessage(ctx, page, spin, WM_VSCROLL, SB_LINEUP, reinterpret_cast<LPARAM>(spin->window)), 0);
    }
}

}  // namespace
