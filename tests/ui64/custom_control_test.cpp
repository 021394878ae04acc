// The custom-control procedure: click areas of the printer picture and the hand cursor over
// them, the tray lock, clickable lists, arrow-key stepping of numeric edits, the slider's
// spent arrows, and the small helpers (cell sizes, combo selection by data, numeric keys).
#include <gtest/gtest.h>

#include <climits>

#include "custom_fixture.h"
#include "model/judge_eval.h"
#include "settings/custom_sizes.h"
#include "settings/units.h"

namespace {

// Tests a window procedure by sending real messages to controls bound to page entries, then
// reading back cursors, combo selections, stored values and popup windows. A test opens a page
// first and binds its controls after, because the bindings belong to the open page. Settings,
// state flags, the cursor and the saved cursor live on between steps, so the table-driven tests
// set or clear them before each case. The picture map, cell size, key and combo helpers are also
// called directly, and the page tests then reach the same regions through hovering and clicking.
class CustomControlTest : public CustomPageTest {
protected:
    // The printer picture of page 1002 with its tray and output combos (items with data).
    struct PrinterPage {
        ControlEntry* picture;
        ControlEntry* tray;
        ControlEntry* output;
    };
    // Both combos start on their first item, so the tray selection reads 1 and the output
    // selection reads 339 until something changes them. The tests use these two values to tell
    // "nothing was chosen" from a choice.
    PrinterPage OpenPrinterPage() {
        OpenPage(Page::QXD_IDD_BASIC);
        PrinterPage p{};
        p.picture = Bind(kUiCtrlPrinterPicture, u"STATIC", 0, RECT{10, 10, 180, 140});
        p.tray = Bind(kUiCtrlTrayCombo, u"COMBOBOX", CBS_DROPDOWNLIST, RECT{200, 10, 320, 120});
        p.output = Bind(kUiCtrlOutputCombo, u"COMBOBOX", CBS_DROPDOWNLIST, RECT{200, 130, 320, 240});
        // The data differ from the item positions, so data 5 sits at index 3 and a mix-up of index
        // and data would show. Data 4 is left out on purpose of the list and serves as the value
        // that cannot be selected.
        for (LONG data : {1, 2, 3, 5, 8}) AddItem(p.tray->window, data);
        for (LONG data : {339, 29, 30}) AddItem(p.output->window, data);
        SendMessageW(p.tray->window, CB_SETCURSEL, 0, 0);
        SendMessageW(p.output->window, CB_SETCURSEL, 0, 0);
        return p;
    }
    static void AddItem(HWND combo, LONG data) {
        const std::u16string text = u"value " + U16(std::to_string(data));
        // The index returned by the insertion is the one the data is attached to; the two calls
        // must stay paired in this order.
        const LRESULT i = SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
        SendMessageW(combo, CB_SETITEMDATA, static_cast<WPARAM>(i), data);
    }
    static LONG SelectedData(HWND combo) {
        const LRESULT i = SendMessageW(combo, CB_GETCURSEL, 0, 0);
        // A combo with nothing selected answers a negative index, which is turned into -1 here
        // rather than passed on as an item index.
        return i < 0 ? -1 : static_cast<LONG>(SendMessageW(combo, CB_GETITEMDATA, static_cast<WPARAM>(i), 0));
    }
    // The hit-test message carries screen coordinates, hence the conversion from client ones. The
    // tests rely on the cursor being switched while this message is answered; no mouse move is
    // sent.
    LRESULT Hover(HWND w, POINT client) { return SendMessageW(w, WM_NCHITTEST, 0, ScreenPoint(w, client)); }
    // Button messages carry client coordinates, unlike the hit test. The queue is pumped
    // afterwards so that anything posted by the click is handled before the caller checks the
    // result.
    static void Click(HWND w, POINT client) {
        SendMessageW(w, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(client.x, client.y));
        SendMessageW(w, WM_LBUTTONUP, 0, MAKELPARAM(client.x, client.y));
        PlatPumpMessages();
    }
};

TEST_F(CustomControlTest, TheTrayMapHitsRegionsWhoseOptionsAreFitted) {
    struct Case {
        POINT at;
        LONG step1, step1Count, multi;
        WORD value;   // 0: no hit
    };
    // Tray regions are half open: with the multi option fitted, x 124 still gives tray 2 while 125
    // gives nothing. Other regions depend on options: (80,105) gives tray 5 only when the
    // first-step option is set and its count is 2, and (140,80) gives tray 8 only with the multi
    // option.
    const Case cases[] = {
        {{80, 80}, 0, 0, 0, 2},     {{70, 78}, 0, 0, 0, 2},   {{125, 80}, 0, 0, 0, 0},  {{80, 89}, 0, 0, 0, 0},
        {{80, 95}, 1, 0, 0, 3},     {{80, 105}, 1, 1, 0, 0},  {{80, 105}, 1, 2, 0, 5},  {{80, 105}, 0, 2, 0, 0},
        {{140, 80}, 0, 0, 0, 0},    {{140, 80}, 0, 0, 1, 8},  {{124, 80}, 0, 0, 1, 2},  {{-60, 80}, 1, 2, 1, 0},
    };
    for (const Case& c : cases) {
        // All three options are written for each case, since a value left from the previous row
        // would fit or remove a region.
        SetValue(Item::zdmSourceOptionType1Step, c.step1);
        SetValue(Item::zdm1StepOptionNum, c.step1Count);
        SetValue(Item::zdmSourceOptionTypeMulti, c.multi);
        RECT region{};
        const UiPictureHitRow* row = UiHitTestPictureMap(ctx, &region, c.at, UiGetPictureHitTableA(0));
        EXPECT_EQ(row ? row->value : 0, c.value) << c.at.x << "," << c.at.y;
        // The region is checked only after a hit, where it must enclose the point: left edge
        // included, right edge excluded.
        if (row != nullptr) {
            EXPECT_GE(c.at.x, region.left);
            EXPECT_LT(c.at.x, region.right);
        }
    }
}

TEST_F(CustomControlTest, PointsLeftOfAPictureEdgeAndShiftedRegionsAreHit) {
    // With the option set, the region moves by 100 across and 5 down. No length is passed with
    // this table or the map below, so each ends in a row of zeros.
    const UiPictureShiftRow shifts[] = {{Item::zdmSourceOptionTypeMulti, 100, 5}, {0, 0, 0}};
    // The first region runs from -10 down to -40, with its left greater than its right. The lower
    // x belongs to it and the higher does not: -40 and -25 hit, -10 and -41 miss, and 25 shows
    // that the sign is not ignored.
    const UiPictureHitRow map[] = {
        {141, RECT{-10, 0, -40, 10}, 0, 7, 0, 0, nullptr},
        {141, RECT{0, 20, 10, 30}, 0, 9, 0, 0, shifts},
        {141, RECT{0, 0, 0, 0}, 0, 0, 0, 0, nullptr},
    };
    struct Case {
        POINT at;
        LONG multi;
        WORD value;
    };
    // The shifted region covers x 100 to 109 and y 25 to 34, so (105,34) hits only because of the
    // downward shift. Its old place at (5,25) no longer answers while the option is on.
    const Case cases[] = {
        {{-40, 5}, 0, 7}, {{-25, 0}, 0, 7}, {{-10, 5}, 0, 0}, {{-41, 5}, 0, 0}, {{-25, 10}, 0, 0}, {{25, 5}, 0, 0},
        {{5, 25}, 0, 9},  {{5, 25}, 1, 0},  {{105, 25}, 1, 9}, {{105, 34}, 1, 9}, {{105, 25}, 0, 0},
    };
    for (const Case& c : cases) {
        SetValue(Item::zdmSourceOptionTypeMulti, c.multi);
        RECT region{};
        const UiPictureHitRow* row = UiHitTestPictureMap(ctx, &region, c.at, map);
        EXPECT_EQ(row ? row->value : 0, c.value) << c.at.x << "," << c.at.y << " multi " << c.multi;
        // The region handed back is the shifted one, not the rectangle written in the map.
        if (row != nullptr && row->value == 9 && c.multi == 1) EXPECT_EQ(region.left, 100);
    }
    // A missing map is answered with no hit, even when no region is wanted either.
    EXPECT_EQ(UiHitTestPictureMap(ctx, nullptr, POINT{1, 1}, nullptr), nullptr);
}

TEST_F(CustomControlTest, CellSizesNumericKeysAndComboSelectionByData) {
    const UiCellSizeRow* icons = UiFindCellSize(Control::QXD_IDC_PRESET_ICONLIST);
    ASSERT_NE(icons, nullptr);
    EXPECT_EQ(icons->width, 108);
    EXPECT_EQ(icons->height, 107);
    ASSERT_NE(UiFindCellSize(Control::QXD_IDC_MAINTENANCE_ICONLIST), nullptr);
    EXPECT_EQ(UiFindCellSize(Control::QXD_IDC_MAINTENANCE_ICONLIST)->width, 108);
    // Ids without a row in the size table give null, so callers must test the result before
    // reading a width or height.
    EXPECT_EQ(UiFindCellSize(0), nullptr);
    EXPECT_EQ(UiFindCellSize(64999), nullptr);

    struct Key {
        WCHAR c;
        bool european;
        BOOL numeric;
    };
    // The decimal separator depends on the language setting: with the european case the comma is
    // accepted and the point refused, otherwise the reverse. Backspace counts as numeric because
    // it arrives as a character too, and refusing it would stop the user from deleting. A minus
    // sign is refused.
    const Key keys[] = {{u'0', false, TRUE}, {u'9', false, TRUE}, {VK_BACK, false, TRUE}, {u'.', false, TRUE},
                        {u',', false, FALSE}, {u',', true, TRUE}, {u'.', true, FALSE}, {u'-', false, FALSE},
                        {u'a', false, FALSE}, {u' ', true, FALSE}};
    for (const Key& k : keys) {
        SetValue(Item::zdmLanguageID, k.european ? 4 : 1);
        EXPECT_EQ(UiIsNumericChar(ctx, k.c), k.numeric) << static_cast<int>(k.c) << " european " << k.european;
    }

    PrinterPage p = OpenPrinterPage();
    UiSelectComboByData(ctx, page, kUiCtrlTrayCombo, 5);
    EXPECT_EQ(SelectedData(p.tray->window), 5);
    UiSelectComboByData(ctx, page, kUiCtrlTrayCombo, 4);
    EXPECT_EQ(SelectedData(p.tray->window), 5) << "no item has the data: the selection stays";
    UiSelectComboByData(ctx, page, 1, 2);   // no such control on the page
    EXPECT_EQ(SelectedData(p.tray->window), 5);
}

TEST_F(CustomControlTest, ThePrinterPictureShowsTheHandOverUsableTrayAndOutputSpots) {
    PrinterPage p = OpenPrinterPage();
    // The answer stays an ordinary client hit; the hand, the saved cursor and the tooltip number
    // are side effects of the same message. The tooltip takes the value of the spot, here tray 2.
    EXPECT_EQ(Hover(p.picture->window, POINT{80, 80}), HTCLIENT);
    EXPECT_EQ(GetCursor(), hand);
    EXPECT_EQ(p.picture->tooltipString, 2);
    EXPECT_EQ(ctx->work->frame.savedCursor, arrow);
    // Staying on a spot keeps the hand (and the cursor it replaced).
    Hover(p.picture->window, POINT{81, 81});
    EXPECT_EQ(GetCursor(), hand);
    EXPECT_EQ(ctx->work->frame.savedCursor, arrow);
    EXPECT_EQ(SendMessageW(p.picture->window, WM_SETCURSOR, 0, 0), 1) << "the hand is kept";

    // Leaving the spots puts the saved cursor back and then clears it, so the next spot entered
    // can save the cursor afresh.
    Hover(p.picture->window, POINT{5, 5});
    EXPECT_EQ(GetCursor(), arrow);
    EXPECT_EQ(ctx->work->frame.savedCursor, nullptr);
    EXPECT_EQ(p.picture->tooltipString, 0);

    Hover(p.picture->window, POINT{80, 45});
    EXPECT_EQ(GetCursor(), hand);
    EXPECT_EQ(p.picture->tooltipString, 339);

    // A disabled combo disables its spots; a hidden or disabled picture has none.
    struct Case {
        DWORD trayState, pictureState;
        POINT at;
        bool hand;
    };
    // The tray combo's state affects only the tray spots: with state 4 the output spot at (80,45)
    // still gives the hand. The last row clears both states, which shows that the spot comes back
    // and leaves the picture usable for the link checks below.
    const Case cases[] = {
        {4, 0, {80, 80}, false}, {8, 0, {80, 80}, false}, {4, 0, {80, 45}, true},
        {0, 1, {80, 80}, false}, {0, 4, {80, 80}, false}, {0, 0, {80, 80}, true},
    };
    for (const Case& c : cases) {
        // Moving off the spots first drops the hand of the previous case, so the cursor checked
        // below was decided under the new states.
        Hover(p.picture->window, POINT{5, 5});
        p.tray->stateFlags = c.trayState;
        p.picture->stateFlags = c.pictureState;
        Hover(p.picture->window, c.at);
        EXPECT_EQ(GetCursor() == hand, c.hand) << c.trayState << " " << c.pictureState << " " << c.at.y;
    }
    // A picture linked to a hidden control offers nothing.
    ControlEntry* linked = nullptr;
    // The linked control may belong to another page than the open one, so all pages are searched
    // until the first match.
    for (SHORT i = 0; i < ctx->pageTable->count && linked == nullptr; ++i)
        linked = CfgFindControlByCtrlId(ctx, &ctx->pageTable->pages[i], Control::QXD_IDC_BASIC_BMP_EXTENSIONS);
    ASSERT_NE(linked, nullptr);
    p.picture->link = Control::QXD_IDC_BASIC_BMP_EXTENSIONS;
    linked->stateFlags = 1;
    Hover(p.picture->window, POINT{5, 5});
    Hover(p.picture->window, POINT{80, 80});
    EXPECT_EQ(GetCursor(), arrow);
    linked->stateFlags = 0;
    Hover(p.picture->window, POINT{80, 80});
    EXPECT_EQ(GetCursor(), hand);
}

TEST_F(CustomControlTest, ClicksOnThePrinterPictureChooseTraysAndOutputsUnlessLockedOrDisabled) {
    PrinterPage p = OpenPrinterPage();
    // Fits the option that opens the region at (140,80), which the clicks below use for tray 8.
    SetValue(Item::zdmSourceOptionTypeMulti, 1);
    Click(p.picture->window, POINT{80, 80});
    EXPECT_EQ(SelectedData(p.tray->window), 2);
    Click(p.picture->window, POINT{140, 80});
    EXPECT_EQ(SelectedData(p.tray->window), 8);
    Click(p.picture->window, POINT{100, 45});
    EXPECT_EQ(SelectedData(p.output->window), 339);
    Click(p.picture->window, POINT{100, 33});   // mailbox bins not fitted
    EXPECT_EQ(SelectedData(p.output->window), 339);
    // The same point that was just ignored now selects output 29, so the option is read at the
    // time of the click.
    SetValue(Item::zdmOutputOptionTypeMailbox2, 1);
    Click(p.picture->window, POINT{100, 33});
    EXPECT_EQ(SelectedData(p.output->window), 29);

    // The tray lock lets only the locked tray be chosen.
    ItemDescriptor* source = CfgFindItem(ctx, Item::dmDefaultSource);
    ASSERT_NE(source, nullptr);
    CfgSetDefaultItemValue(ctx, Item::zdmLock000InfoBitTray, 1);
    // The locked tray is stored in encoded form, so tray 2 goes through the encoder of the source
    // item. The check below decodes it again to make sure the lock really names tray 2 before any
    // click is judged.
    CfgSetDefaultItemValue(ctx, Item::wdmLock001Info, CfgEncodeItemValue(ctx, source, 2));
    ASSERT_EQ(CfgDecodeItemValue(ctx, source, CfgGetDefaultItemValue(ctx, Item::wdmLock001Info)), 2u);
    // Back to tray 1, so that a refused click is told apart from one that selected tray 8 or tray
    // 2.
    SendMessageW(p.tray->window, CB_SETCURSEL, 0, 0);
    Click(p.picture->window, POINT{140, 80});
    EXPECT_EQ(SelectedData(p.tray->window), 1) << "another tray than the locked one";
    Click(p.picture->window, POINT{80, 80});
    EXPECT_EQ(SelectedData(p.tray->window), 2);

    // Nothing is chosen through a disabled combo or a hidden picture.
    CfgSetDefaultItemValue(ctx, Item::zdmLock000InfoBitTray, 0);
    SendMessageW(p.tray->window, CB_SETCURSEL, 0, 0);
    p.tray->stateFlags = 4;
    Click(p.picture->window, POINT{80, 80});
    EXPECT_EQ(SelectedData(p.tray->window), 1);
    p.tray->stateFlags = 0;
    p.picture->stateFlags = 1;
    Click(p.picture->window, POINT{80, 80});
    EXPECT_EQ(SelectedData(p.tray->window), 1);
}

TEST_F(CustomControlTest, AValuePictureOffersTheHandOnlyOverValuesThatAreOffered) {
    OpenPage(Page::QXD_IDD_EDIT);
    // The edge pictures' hot spots: 32 by 32 pixels at the control's corner.
    ControlEntry* e = Bind(Control::QXD_IDC_EDIT_EDIT_MARGIN, u"STATIC", 0, RECT{10, 10, 110, 80}, Item::zdmDuplexType);
    ASSERT_NE(e->node, nullptr);
    // The kind and the link are set by hand to make this static control behave as a picture that
    // stands for a value.
    e->controlKind = 2;
    e->link = Control::QXD_IDC_PRINTTYPE_EDIT_DOCUMENT;
    constexpr WORD kLeftEdge = 6249;   // the value and picture IDB_E_DUP_L_L
    const UiPictureRow* row = UiFindPictureRow(kLeftEdge);
    ASSERT_NE(row, nullptr);
    ASSERT_GT(row->width, 20);
    struct Case {
        LONG duplex;
        POINT at;
        bool hand;
    };
    const Case cases[] = {
        {0, {10, 10}, true}, {0, {60, 60}, false}, {1, {10, 10}, false}, {0, {0, 0}, true}, {1, {0, 0}, false},
    };
    for (const Case& c : cases) {
        SetValue(Item::zdmFuncSelectDuplex, c.duplex);
        // A nonzero result from either evaluation means that the value is not offered. The case
        // table is tied to this here: duplex 1 withdraws the value and duplex 0 offers it, so a
        // later cursor mismatch points at the procedure and not at the model.
        ASSERT_EQ(MdlEvalNodeJudge(e->node, kLeftEdge, ctx) != 0 || MdlEvalNodeItem(e->node, kLeftEdge, ctx) != 0, c.duplex == 1);
        // This point lies inside the control but outside the 32 by 32 hot spot, so it clears the
        // hand before the point under test.
        Hover(e->window, POINT{90, 60});
        Hover(e->window, c.at);
        EXPECT_EQ(GetCursor() == hand, c.hand) << "duplex " << c.duplex << " at " << c.at.x;
    }
}

TEST_F(CustomControlTest, OwnerDrawnListsShowTheHandOnlyWhileUsable) {
    OpenPage(Page::QXD_IDD_DIALOG_FREESIZE);
    ControlEntry* list = Bind(Control::QXD_IDC_FREESIZE_CHOICE_ENTRY, u"LISTBOX", 0, RECT{10, 10, 120, 90});
    ASSERT_EQ(list->controlKind, 47u);
    struct Case {
        DWORD state;
        bool hand;
    };
    // The pointer stays on one point throughout, so a list that becomes unusable must lose the
    // hand without any movement. The final usable case also leaves the hand on, which the
    // pressed-hand step below starts from.
    for (const Case& c : {Case{0, true}, Case{1, false}, Case{2, false}, Case{4, false}, Case{0, true}}) {
        list->stateFlags = c.state;
        Hover(list->window, POINT{20, 20});
        EXPECT_EQ(GetCursor() == hand, c.hand) << c.state;
    }
    // A left button held on the hand shows the pressed hand; the release gives the hand back.
    SendMessageW(list->window, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(20, 20));
    EXPECT_EQ(GetCursor(), pressed);
    SendMessageW(list->window, WM_LBUTTONUP, 0, MAKELPARAM(20, 20));
    EXPECT_EQ(GetCursor(), hand);
}

// Any window of the page that is none of its controls and lies under the pointer keeps the
// hand away, wherever it stands in the z-order and whether or not it is shown.
TEST_F(CustomControlTest, AWindowOfThePageThatIsNoControlKeepsTheHandAway) {
    OpenPage(Page::QXD_IDD_DIALOG_FREESIZE);
    ControlEntry* list = Bind(Control::QXD_IDC_FREESIZE_CHOICE_ENTRY, u"LISTBOX", 0, RECT{10, 10, 120, 90});
    ASSERT_EQ(list->controlKind, 47u);
    // Shows that the list gives the hand at this point on its own, so its absence in the loop can
    // only come from the added window.
    Hover(list->window, POINT{20, 20});
    ASSERT_EQ(GetCursor(), hand);
    struct Case {
        bool below;
        bool shown;
    };
    for (const Case& c : {Case{true, true}, Case{false, false}, Case{true, false}}) {
        // Clears both the cursor and the saved one, so that a hand left from the round before
        // cannot be mistaken for a new one.
        SetCursor(nullptr);
        ctx->work->frame.savedCursor = nullptr;
        // A plain child of the page without a control entry, large enough to cover the whole list
        // and so the tested point.
        HWND other = CreateWindowExW(0, u"STATIC", u"", WS_CHILD | (c.shown ? WS_VISIBLE : 0), 0, 0, 200, 120,
                                     page->window, nullptr, nullptr, nullptr);
        ASSERT_NE(other, nullptr);
        // The place in the z-order is set explicitly, and the flags keep position, size and
        // activation unchanged.
        SetWindowPos(other, c.below ? HWND_BOTTOM : HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        Hover(list->window, POINT{20, 20});
        EXPECT_NE(GetCursor(), hand) << (c.below ? "below" : "above") << (c.shown ? ", shown" : ", hidden");
        DestroyWindow(other);
    }
}

TEST_F(CustomControlTest, ArrowKeysStepANumericEditWithinItsRange) {
    OpenPage(Page::QXD_IDD_EDIT);
    ControlEntry* e = Bind(Control::QXD_IDC_EDIT_EDIT_MARGIN, u"EDIT", ES_AUTOHSCROLL, RECT{10, 10, 200, 30});
    ASSERT_EQ(e->item->id, Item::zdmShiftMarginX);   // range 0 to 300
    e->optionFlags = 0;
    PlatPumpMessages();
    struct Case {
        LONG before;
        UINT key;
        DWORD flags;
        LONG after;
        bool paints;
    };
    // A step stops at the range ends, and a value already outside is pulled back in: 400 with the
    // up key becomes 300, not 401. A repaint is expected only when the stored value changes, so
    // 300 with the up key paints nothing.
    const Case cases[] = {
        {300, VK_UP, 0, 300, false}, {299, VK_UP, 0, 300, true},  {0, VK_DOWN, 0, 0, false},
        {1, VK_DOWN, 0, 0, true},    {150, VK_UP, 0, 151, true},  {150, VK_UP, kCtrlFlagNoArrowStep, 150, false},
        {400, VK_UP, 0, 300, true},
    };
    for (const Case& c : cases) {
        e->optionFlags = c.flags;
        SetValue(Item::zdmShiftMarginX, c.before);
        // Cleared after the value is set and just before the key, so that only paints caused by
        // the key are counted. Paint messages come through the queue, which is why it is pumped
        // before the count is read.
        PaintTicks().clear();
        SendMessageW(e->window, WM_KEYDOWN, c.key, 0);
        PlatPumpMessages();
        EXPECT_EQ(Value(Item::zdmShiftMarginX), c.after) << c.before << " key " << c.key;
        EXPECT_EQ(!PaintTicks().empty(), c.paints) << c.before << " key " << c.key;
    }
}

TEST_F(CustomControlTest, ArrowKeysStepALengthByOneDisplayUnitUpToTheSizeLimit) {
    ASSERT_TRUE(CfgIsMetricUnit(ctx));
    OpenPage(Page::QXD_IDD_DIALOG_FREESIZE);
    ControlEntry* e = Bind(Control::QXD_IDC_FREESIZE_EDIT_WIDTH_MM, u"EDIT", ES_AUTOHSCROLL, RECT{10, 10, 200, 30});
    // The node's range, unless the custom sizes' table has limits for the tray.
    LONG low = 4250, high = 14412;
    // The two limits are passed in with the node's range as defaults and may be overwritten; the
    // expectations below therefore use the variables and not fixed numbers.
    StoGetControlSizeLimits(ctx, e, &low, &high);
    // Leaves room above the start value, so the first step is tested without touching the upper
    // limit.
    ASSERT_LT(9921 + 100, high);
    // The value is stored in master units, while one key press moves it by one display unit; this
    // is that unit converted.
    const LONG step = CfgDisplayToMasterUnits(ctx, 0, 1);
    ASSERT_GT(step, 0);
    SetValue(Item::wdmFreeSizeWidth, 9921);
    SendMessageW(e->window, WM_KEYDOWN, VK_UP, 0);
    EXPECT_EQ(Value(Item::wdmFreeSizeWidth), 9921 + step);
    // One below the limit, a step may not overshoot: with a limit of 14412 the value goes from
    // 14411 to exactly 14412, however large the step is.
    SetValue(Item::wdmFreeSizeWidth, high - 1);
    SendMessageW(e->window, WM_KEYDOWN, VK_UP, 0);
    EXPECT_EQ(Value(Item::wdmFreeSizeWidth), high);
    SendMessageW(e->window, WM_KEYDOWN, VK_UP, 0);
    EXPECT_EQ(Value(Item::wdmFreeSizeWidth), high);
    SetValue(Item::wdmFreeSizeWidth, low);
    SendMessageW(e->window, WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(Value(Item::wdmFreeSizeWidth), low);
}

// The visible popup windows: the pressed-arrow image of a slider is one.
BOOL CALLBACK CountPopup(HWND window, LPARAM count) {
    // The count travels through the enumeration as a pointer in the message-sized parameter.
    // Returning TRUE afterwards keeps the enumeration going to the last window.
    if ((GetWindowLongW(window, GWL_STYLE) & WS_POPUP) != 0 && IsWindowVisible(window)) ++*reinterpret_cast<int*>(count);
    return TRUE;
}
// Top-level windows of other owners can be counted too, so a result means something only when
// compared with an earlier count.
int VisiblePopups() {
    int count = 0;
    EnumWindows(&CountPopup, reinterpret_cast<LPARAM>(&count));
    return count;
}

// The scroll bar's own procedure, counting the presses that reach it (without tracking them)
// and the popups shown while it holds the press.
int g_sliderDowns = 0;
int g_popupsWhilePressed = 0;
// Must be set before the counting procedure is installed, as all messages other than the press are
// forwarded through it.
WNDPROC g_scrollBarProc = nullptr;
LRESULT CALLBACK CountingSliderProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_LBUTTONDOWN) {
        ++g_sliderDowns;
        // The popup count has to be taken here, during the press, because the arrow image is gone
        // again once the sender gets control back.
        g_popupsWhilePressed = VisiblePopups();
        return 0;
    }
    return CallWindowProcW(g_scrollBarProc, window, message, wParam, lParam);
}

TEST_F(CustomControlTest, ASliderArrowAtItsEndAnswersAnErrorAndKeepsTheClick) {
    OpenPage(Page::QXD_IDD_DIALOG_USER_BALANCE);
    ControlEntry* e = Bind(Control::QXD_IDC_USER_QUALITY_SCROLLBAR_BRIGHTNESS, u"SCROLLBAR", SBS_HORZ, RECT{10, 10, 210, 30}, Item::zdmShiftMarginX);
    ASSERT_EQ(e->controlKind, 84u);
    ASSERT_NE(e->node, nullptr);   // range 0 to 300
    // The entry's saved procedure is where the custom procedure passes on what it does not keep.
    // Replacing it puts the counter behind the code under test, so a press that is swallowed never
    // gets counted.
    g_scrollBarProc = e->savedWndProc;
    e->savedWndProc = &CountingSliderProc;
    // This is a width and hides the fixture's cursor of the same name within this test. The check
    // below makes sure that x 1 and x 199 of the 200 pixel wide bar fall on its arrows.
    const int arrow = GetSystemMetrics(SM_CXHSCROLL);
    ASSERT_GT(arrow, 2);
    const POINT left{1, 5}, right{199, 5}, middle{100, 5};
    struct Case {
        LONG value;
        POINT at;
        bool spent;
    };
    // An arrow is spent only at its own end of the range: at 0 the left one is, while the right
    // one still works, and at 300 it is the other way round. The middle of the bar is never spent,
    // even at an end value.
    const Case cases[] = {
        {0, left, true},      {1, left, false},  {300, right, true}, {299, right, false},
        {0, middle, false},   {300, middle, false}, {300, left, false}, {0, right, false},
    };
    // A copy, not a reference, so that changes made to the page's record during a press can be
    // detected.
    const PageEntry before = *page;
    const int popups = VisiblePopups();
    for (const Case& c : cases) {
        SetValue(Item::zdmShiftMarginX, c.value);
        const LRESULT hit = SendMessageW(e->window, WM_NCHITTEST, 0, ScreenPoint(e->window, c.at));
        EXPECT_EQ(hit == HTERROR, c.spent) << c.value << " at " << c.at.x;
        g_sliderDowns = 0;
        // Starts at the baseline because a spent press never reaches the counting procedure, and
        // the number would otherwise be left over from the case before.
        g_popupsWhilePressed = popups;
        SendMessageW(e->window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(c.at.x, c.at.y));
        EXPECT_EQ(g_sliderDowns, c.spent ? 0 : 1) << c.value << " at " << c.at.x;
        // A press on an arrow shows the pressed arrow while the bar holds the press, and takes
        // it away after; the page's record is left as it was.
        const bool onArrow = !c.spent && c.at.x != middle.x;
        EXPECT_EQ(g_popupsWhilePressed, popups + (onArrow ? 1 : 0)) << c.value << " at " << c.at.x;
        EXPECT_EQ(VisiblePopups(), popups) << c.value << " at " << c.at.x;
        EXPECT_EQ(page->pageId, before.pageId);
        EXPECT_EQ(page->nameKey, before.nameKey);
        EXPECT_EQ(page->flags, before.flags);
        EXPECT_EQ(page->window, before.window);
    }
    // A hidden slider takes no clicks.
    e->stateFlags = 1;
    g_sliderDowns = 0;
    SendMessageW(e->window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 5));
    EXPECT_EQ(g_sliderDowns, 0);
}

TEST_F(CustomControlTest, AWindowWithoutItsEntryOrPageIsLeftAlone) {
    OpenPage(Page::QXD_IDD_EDIT);
    ControlEntry* e = Bind(Control::QXD_IDC_EDIT_EDIT_MARGIN, u"EDIT", ES_AUTOHSCROLL, RECT{10, 10, 200, 30});
    e->optionFlags = 0;
    // Off its page (the page window unknown to the context) the edit is a plain edit.
    page->window = nullptr;
    SetValue(Item::zdmShiftMarginX, 10);
    SendMessageW(e->window, WM_KEYDOWN, VK_UP, 0);
    EXPECT_EQ(Value(Item::zdmShiftMarginX), 10);
    SetFocus(e->window);
    PlatTypeText(u"ab");
    EXPECT_EQ(Text(e->window), u"ab");
    page->window = dialog;
    // Without its entry the window answers nothing.
    SetWindowLongPtrW(e->window, GWLP_USERDATA, 0);
    EXPECT_EQ(SendMessageW(e->window, WM_GETTEXTLENGTH, 0, 0), 0);
    // The entry is put back so that later messages to the window find it again.
    SetWindowLongPtrW(e->window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(e));
}

}  // namespace
