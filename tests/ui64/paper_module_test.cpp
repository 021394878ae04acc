// The custom paper size and unit module: the change actions that bind the size-input dialog
// and keep custom sizes upright, the custom paper size dialog's ten slots, and the unit
// dialog's carry-over of the custom paper size between millimetres and inches.
#include "drawn_rows.h"
#include "module_fixture.h"

#include "controls/control_kinds.h"
#include "model/judge_eval.h"
#include "model/node_queries.h"
#include "modules/paper_module.h"
#include "qsvl/presets.h"
#include "settings/custom_sizes.h"
#include "setup/stamp_lists.h"
#include "sheet/change_cycle.h"
#include "sheet/page_refresh.h"

namespace {

class ColourPaperModuleTest : public ModuleTest {
protected:
    LONG Stored(WORD id) { return static_cast<LONG>(CfgGetItemValue(ctx_, id)); }
    void Store(WORD id, LONG v) { CfgSetItemValue(ctx_, id, static_cast<ULONG_PTR>(static_cast<LONG_PTR>(v))); }
    HWND Item(HWND dialog, WORD id) { return GetDlgItem(dialog, id); }
    // The custom paper size dialog with the slots loaded and slot n chosen by the person.
    HWND OpenSlotDialogAt(int slot) {
        if (!UiLoadFreeSizeList(ctx_)) return nullptr;
        HWND dialog = OpenPage(Page::QXD_IDD_DIALOG_FREESIZE);
        if (dialog == nullptr || !PlatChooseListItem(Item(dialog, Control::QXD_IDC_FREESIZE_CHOICE_ENTRY), slot))
            return nullptr;
        PlatPumpMessages();
        return dialog;
    }
    // Sheets open the printer's contexts with its device mode, whose slots the store keeps.
    SettingsContext* SheetContext() { return UiCreateContext(printer_, printer_, nullptr, 1, kUiKindEntry); }
    bool UseSheetContext() {
        UiReleaseContextMode(ctx_, 0);
        ctx_ = SheetContext();
        if (ctx_ == nullptr || ctx_->devmode == nullptr) return false;
        UiInitTables(ctx_);
        return true;
    }
    COLORREF DrawnRowBackground(HWND dialog, int row) {
        return DrawListRowCorner(dialog, GetDlgItem(dialog, Control::QXD_IDC_FREESIZE_CHOICE_ENTRY),
                                 Control::QXD_IDC_FREESIZE_CHOICE_ENTRY, row, 0, 200, 20);
    }
};

// After the upright action every custom size has length >= width; the slot being edited is
// written back only when its own pair was turned.
TEST_F(ColourPaperModuleTest, UprightActionTurnsEveryWideSizeAndWritesBackOnlyTheEditedSlot) {
    ASSERT_TRUE(UiLoadFreeSizeList(ctx_));
    struct Case {
        LONG slot[2], paper[2], print[2];  // {length, width}
        bool slotWritten;
    };
    const Case cases[] = {
        {{6000, 9000}, {14000, 9000}, {14000, 9000}, true},
        {{9000, 6000}, {9000, 14000}, {5000, 7000}, false},
        {{7000, 7000}, {8000, 8000}, {8000, 8001}, false},
    };
    for (const Case& c : cases) {
        UiCurrentFreeSizeRow(ctx_) = 2;
        FreeSizeRow* row = StoGetFreeSizeRow(ctx_, 2);
        ASSERT_NE(row, nullptr);
        row->length = 1;
        row->width = 1;
        Store(Item::wdmFreeSizeLength, c.slot[0]);
        Store(Item::wdmFreeSizeWidth, c.slot[1]);
        Store(Item::zdmPaperFreeSizeLength, c.paper[0]);
        Store(Item::zdmPaperFreeSizeWidth, c.paper[1]);
        Store(Item::zdmPrintFreeSizeLength, c.print[0]);
        Store(Item::zdmPrintFreeSizeWidth, c.print[1]);
        UiRunChangeAction(ctx_, kUiFuncFreeLength);
        EXPECT_EQ(Stored(Item::wdmFreeSizeLength), std::max(c.slot[0], c.slot[1]));
        EXPECT_EQ(Stored(Item::wdmFreeSizeWidth), std::min(c.slot[0], c.slot[1]));
        EXPECT_EQ(Stored(Item::zdmPaperFreeSizeLength), std::max(c.paper[0], c.paper[1]));
        EXPECT_EQ(Stored(Item::zdmPaperFreeSizeWidth), std::min(c.paper[0], c.paper[1]));
        EXPECT_EQ(Stored(Item::zdmPrintFreeSizeLength), std::max(c.print[0], c.print[1]));
        EXPECT_EQ(Stored(Item::zdmPrintFreeSizeWidth), std::min(c.print[0], c.print[1]));
        if (c.slotWritten) {
            EXPECT_EQ(row->length, c.slot[1]);
            EXPECT_EQ(row->width, c.slot[0]);
        } else {
            EXPECT_EQ(row->length, 1);
        }
    }
}

// The inch size of inch custom paper is turned upright too; with millimetres it is left alone.
TEST_F(ColourPaperModuleTest, UprightActionTurnsTheInchSizeOnlyForInchCustomPaper) {
    Store(Item::dmPaperSize, 256);
    Store(Item::wdmInputFreeSizeType, 1);
    for (const LONG unit : {1, 0}) {
        Store(Item::zdmDspUnit, unit);
        Store(Item::zdmPaperINCHLength, 500);
        Store(Item::zdmPaperINCHWidth, 800);
        UiRunChangeAction(ctx_, kUiFuncFreeLength);
        EXPECT_EQ(Stored(Item::zdmPaperINCHLength), unit == 1 ? 800 : 500) << unit;
        EXPECT_EQ(Stored(Item::zdmPaperINCHWidth), unit == 1 ? 500 : 800) << unit;
    }
}

// The paper and print actions point every size control of the input dialog at the custom
// paper size or the custom print size.
TEST_F(ColourPaperModuleTest, PaperAndPrintActionsBindTheInputDialog) {
    struct Row {
        WORD control, paper, print;
    };
    const Row rows[] = {
        {Control::QXD_IDC_FREE_EDIT_LENGTH1, Item::zdmPaperFreeSizeLength, Item::zdmPrintFreeSizeLength},
        {Control::QXD_IDC_FREE_SPIN_LENGTH3, Item::zdmPaperFreeSizeLength, Item::zdmPrintFreeSizeLength},
        {Control::QXD_IDC_FREE_EDIT_WIDTH2, Item::zdmPaperFreeSizeWidth, Item::zdmPrintFreeSizeWidth},
        {Control::QXD_IDC_FREE_SPIN_WIDTH1, Item::zdmPaperFreeSizeWidth, Item::zdmPrintFreeSizeWidth},
        {Control::QXD_IDC_FREE_CHOICE_SOURCETRAY, Item::zdmPaperFreeSizeTray, Item::zdmPrintFreeSizeTray},
    };
    for (const WORD code : {kUiFuncPrint, kUiFuncPaper, kUiFuncPrint}) {
        UiRunChangeAction(ctx_, code);
        for (const Row& r : rows) {
            ControlEntry* entry = ControlOf(Page::QXD_IDD_DIALOG_FREESIZE_INPUT, r.control);
            ASSERT_NE(entry, nullptr) << r.control;
            ASSERT_NE(entry->item, nullptr) << r.control;
            EXPECT_EQ(entry->item->id, code == kUiFuncPaper ? r.paper : r.print) << r.control;
            EXPECT_EQ(entry->item->stateWord & 3u, 1u) << "the next refresh shows the new setting";
        }
    }
}

// The slot list holds the ten slots and starts at slot 0; choosing a slot writes the slot
// being left back and loads the chosen one into the dialog's settings.
TEST_F(ColourPaperModuleTest, SlotListStartsAtSlotZeroAndWritesTheLeftSlotBack) {
    ASSERT_TRUE(UiLoadFreeSizeList(ctx_));
    UiCurrentFreeSizeRow(ctx_) = 7;
    HWND dialog = OpenPage(Page::QXD_IDD_DIALOG_FREESIZE);
    ASSERT_NE(dialog, nullptr);
    HWND list = Item(dialog, Control::QXD_IDC_FREESIZE_CHOICE_ENTRY);
    const std::vector<std::u16string> rows = Items(list);
    ASSERT_EQ(rows.size(), 10u);
    for (const std::u16string& row : rows)
        EXPECT_EQ(row.substr(row.size() - 4), u" mm)") << "the captions are decorated with the slot's size";
    EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(UiCurrentFreeSizeRow(ctx_), 0);
    EXPECT_EQ(Stored(Item::wdmFreeSizeWidth), StoGetFreeSizeRow(ctx_, 0)->width);

    Store(Item::wdmFreeSizeWidth, 5000);  // the person edits slot 0
    ASSERT_TRUE(PlatChooseListItem(list, 3));
    PlatPumpMessages();
    EXPECT_EQ(UiCurrentFreeSizeRow(ctx_), 3);
    EXPECT_EQ(StoGetFreeSizeRow(ctx_, 0)->width, 5000);
    EXPECT_EQ(Stored(Item::wdmFreeSizeWidth), StoGetFreeSizeRow(ctx_, 3)->width);
    DestroyWindow(dialog);

    HWND again = OpenPage(Page::QXD_IDD_DIALOG_FREESIZE);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(SendMessageW(Item(again, Control::QXD_IDC_FREESIZE_CHOICE_ENTRY), LB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(UiCurrentFreeSizeRow(ctx_), 0);
    DestroyWindow(again);
}

// The list highlights the slot being edited, not merely the row the list has selected.
TEST_F(ColourPaperModuleTest, SlotListHighlightsTheEditedSlot) {
    HWND dialog = OpenSlotDialogAt(3);
    ASSERT_NE(dialog, nullptr);
    HWND list = Item(dialog, Control::QXD_IDC_FREESIZE_CHOICE_ENTRY);
    SendMessageW(list, LB_SETCURSEL, 5, 0);  // selected without a notification
    EXPECT_EQ(DrawnRowBackground(dialog, 3), GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(DrawnRowBackground(dialog, 5), GetSysColor(COLOR_WINDOW));
    DestroyWindow(dialog);
}

// The list's rows are drawn with the slots' names as they are now: a name typed for a slot
// shows in its row at once, and Defaults gives every row its caption back; each row keeps its
// slot, and the list the slot being edited.
TEST_F(ColourPaperModuleTest, SlotRowsShowTheNamesTypedAndThoseDefaultsGiveBack) {
    ASSERT_TRUE(UseSheetContext());
    UiBindPageTable(ctx_, nullptr);
    HWND dialog = OpenSlotDialogAt(3);
    ASSERT_NE(dialog, nullptr);
    HWND list = Item(dialog, Control::QXD_IDC_FREESIZE_CHOICE_ENTRY);
    // The row's text as drawn: the pixels that are not its background (the highlight of the
    // slot being edited or the list's own), so that rows drawn in either colours compare.
    const auto drawn = [&](int row) {
        const std::vector<COLORREF> pixels =
            DrawListRow(dialog, list, Control::QXD_IDC_FREESIZE_CHOICE_ENTRY, row, 0, 200, 20);
        std::vector<bool> ink;
        for (COLORREF p : pixels) ink.push_back(p != pixels.back());
        return ink;
    };
    const std::vector<bool> captioned = drawn(3);
    SetDlgItemTextW(dialog, Control::QXD_IDC_FREESIZE_EDIT_NAME, u"Menu card");
    PlatPumpMessages();
    const std::vector<bool> named = drawn(3);
    EXPECT_NE(named, captioned);
    EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 3);
    DestroyWindow(dialog);

    // Opened again in the same sheet, the row shows the name kept; Defaults gives it its
    // caption again.
    dialog = OpenPage(Page::QXD_IDD_DIALOG_FREESIZE);
    ASSERT_NE(dialog, nullptr);
    list = Item(dialog, Control::QXD_IDC_FREESIZE_CHOICE_ENTRY);
    EXPECT_EQ(drawn(3), named);
    PlatClickWindow(Item(dialog, Control::QXD_IDC_FREESIZE_BUTTON_DEFAULT));
    PlatPumpMessages();
    ASSERT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), 10);
    EXPECT_EQ(drawn(3), captioned);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(SendMessageW(list, LB_GETITEMDATA, static_cast<WPARAM>(i), 0), 109 + i);
    EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 0);
    DestroyWindow(dialog);
}

// The tray and the feed orientation a person chooses for a slot are written back to the slot
// being edited at once, as its name and size are, and to no other slot: the tray combo's own
// handling stores the choice (the module answers 0 for it), and the change actions of both
// write the slot back. With no row selected, the slot being edited is still the one written.
TEST_F(ColourPaperModuleTest, TrayAndFeedChosenAreWrittenBackToTheEditedSlot) {
    // The feed orientation's buttons: "Landscape" (stored 2, turned), then "Portrait" (stored 1).
    constexpr WORD kFeedRadios[2] = {3543, 3542};
    for (const bool selected : {true, false}) {
        SCOPED_TRACE(selected ? "row selected" : "no row selected");
        HWND dialog = OpenSlotDialogAt(4);
        ASSERT_NE(dialog, nullptr);
        HWND list = Item(dialog, Control::QXD_IDC_FREESIZE_CHOICE_ENTRY);
        if (!selected) SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
        const FreeSizeRow other = *StoGetFreeSizeRow(ctx_, 5);
        const SHORT tray = StoGetFreeSizeRow(ctx_, 4)->tray;
        HWND trays = Item(dialog, Control::QXD_IDC_FREESIZE_CHOICE_SOURCETRAY);
        const LRESULT shown = SendMessageW(trays, CB_GETCURSEL, 0, 0);
        ASSERT_TRUE(PlatChooseListItem(trays, shown == 0 ? 1 : 0));
        PlatPumpMessages();
        EXPECT_NE(StoGetFreeSizeRow(ctx_, 4)->tray, tray);
        EXPECT_EQ(StoGetFreeSizeRow(ctx_, 4)->tray, Stored(Item::wdmFreeSizeTray));
        PlatClickWindow(Item(dialog, kFeedRadios[selected ? 0 : 1]));
        PlatPumpMessages();
        EXPECT_EQ(StoGetFreeSizeRow(ctx_, 4)->orientation, selected ? 2 : 1);
        EXPECT_EQ(StoGetFreeSizeRow(ctx_, 5)->tray, other.tray);
        EXPECT_EQ(StoGetFreeSizeRow(ctx_, 5)->orientation, other.orientation);
        EXPECT_EQ(StoGetFreeSizeRow(ctx_, 5)->width, other.width);
        EXPECT_EQ(UiFreeSizeItemHook(ctx_, Page(Page::QXD_IDD_DIALOG_FREESIZE),
                                     ControlOf(Page::QXD_IDD_DIALOG_FREESIZE, Control::QXD_IDC_FREESIZE_CHOICE_SOURCETRAY),
                                     WM_COMMAND, MAKEWPARAM(Control::QXD_IDC_FREESIZE_CHOICE_SOURCETRAY, CBN_SELCHANGE),
                                     reinterpret_cast<LPARAM>(trays)),
                  0);
        DestroyWindow(dialog);
    }
}

// Changing the unit to inches and back keeps a custom length that is the option's default
// exactly; another value is carried over through the inch value and comes back close.
TEST_F(ColourPaperModuleTest, UnitRoundTripKeepsTheDefaultSizeInMasterUnits) {
    constexpr WORD kInchRadio = 3514;  // the unit dialog's "Inch" button
    constexpr WORD kMmRadio = 3513;
    Store(Item::dmPaperSize, 256);
    Store(Item::wdmInputFreeSizeType, 1);
    Store(Item::zdmDspUnit, 0);
    Store(Item::wdmDspUnit, 0);
    Store(Item::zdmPaperFreeSizeLength, 14031);  // the length option's default
    Store(Item::zdmPaperFreeSizeWidth, 8000);
    UiBindPageTable(ctx_, nullptr);
    ASSERT_TRUE(UiIsFreeSizeDefaultValue(ctx_, 14031, 1));
    ASSERT_FALSE(UiIsFreeSizeDefaultValue(ctx_, 8000, 0));

    RunDialog(Page::QXD_IDD_DIALOG_UNIT, {[&](HWND d) { PlatClickWindow(GetDlgItem(d, kInchRadio)); },
                                          [&](HWND d) { PlatClickWindow(GetDlgItem(d, IDOK)); }});
    ASSERT_EQ(Stored(Item::zdmDspUnit), 1);
    EXPECT_EQ(Stored(Item::wdmDspUnit), 1);
    EXPECT_EQ(Stored(Item::zdmPaperINCHLength), 1170);  // 14031 / 12, rounded up
    EXPECT_EQ(Stored(Item::zdmPaperINCHWidth), 666);    // 8000 / 1200 inch in whole 0.1 mm, then 1/100 inch

    RunDialog(Page::QXD_IDD_DIALOG_UNIT, {[&](HWND d) { PlatClickWindow(GetDlgItem(d, kMmRadio)); },
                                          [&](HWND d) { PlatClickWindow(GetDlgItem(d, IDOK)); }});
    ASSERT_EQ(Stored(Item::zdmDspUnit), 0);
    EXPECT_EQ(Stored(Item::zdmPaperFreeSizeLength), 14031);
    EXPECT_NEAR(Stored(Item::zdmPaperFreeSizeWidth), 8000, 12);
}

// The unit in force is noted when the margin dialog's Unit button opens the unit dialog (the
// model's actions of the button), so that the dialog's OK compares the unit chosen with the
// unit the sheet showed; opening the dialog itself notes nothing.
TEST_F(ColourPaperModuleTest, TheUnitButtonNotesTheUnitInForceAndTheUnitDialogNotesNothing) {
    for (LONG unit : {1, 0}) {
        SCOPED_TRACE(unit);
        Store(Item::zdmDspUnit, unit);
        Store(Item::wdmDspUnit, 1 - unit);
        EXPECT_EQ(MdlApplyActionsByKey(NameKey::QXD_IDC_MARGIN_BUTTON_UNIT, 0, ctx_), Page::QXD_IDD_DIALOG_UNIT);
        EXPECT_EQ(Stored(Item::wdmDspUnit), unit);
        EXPECT_EQ(Stored(Item::zdmDspUnit), unit);
    }
    Store(Item::zdmDspUnit, 1);
    Store(Item::wdmDspUnit, 0);
    UiBindPageTable(ctx_, nullptr);
    RunDialog(Page::QXD_IDD_DIALOG_UNIT, {[&](HWND d) { PlatClickWindow(GetDlgItem(d, IDCANCEL)); }});
    EXPECT_EQ(Stored(Item::wdmDspUnit), 0);
}

// The carried-over inch value is kept inside the width edit's range.
TEST_F(ColourPaperModuleTest, UnitChangeClampsTheCarriedSizeToTheEditsRange) {
    Store(Item::dmPaperSize, 256);
    Store(Item::wdmInputFreeSizeType, 1);
    Store(Item::wdmDspUnit, 0);
    Store(Item::zdmDspUnit, 1);
    UiBindPageTable(ctx_, nullptr);
    // The width option of the model: 4250 to 14412 (1/1200 in), 3.55 to 12.01 inch inward.
    Store(Item::zdmPaperFreeSizeWidth, 30000);
    UiUnitDialogOk(ctx_);
    EXPECT_EQ(Stored(Item::zdmPaperINCHWidth), 1201);
    Store(Item::wdmDspUnit, 0);
    Store(Item::zdmPaperFreeSizeWidth, 1200);
    UiUnitDialogOk(ctx_);
    EXPECT_EQ(Stored(Item::zdmPaperINCHWidth), 355);
    // An accepted dialog without a change of unit carries nothing.
    Store(Item::zdmPaperINCHWidth, 123);
    UiUnitDialogOk(ctx_);
    EXPECT_EQ(Stored(Item::zdmPaperINCHWidth), 123);
}

// A slot edited in the dialog and kept with OK is what a later sheet (a context of its own)
// reads back: its name, its size and its feed orientation, whose radio buttons write the slot
// back as the boxes do. Cancel drops every edit of the dialog.
TEST_F(ColourPaperModuleTest, SlotKeptWithOkIsReadByALaterSheetAndCancelDropsIt) {
    constexpr WORD kLandscapeRadio = 3543;  // the feed orientation's "Landscape" button
    ASSERT_TRUE(UseSheetContext());
    Store(Item::zdmDspUnit, 1);  // inches: the dialog shows the inch boxes
    ASSERT_TRUE(UiLoadFreeSizeList(ctx_));
    UiBindPageTable(ctx_, nullptr);
    const FreeSizeRow before = *StoGetFreeSizeRow(ctx_, 3);
    struct Case {
        WORD button;
        const char* name;  // the slot's name a later sheet reads
        LONG length;       // 1/1200 inch
        SHORT orientation;
    };
    const Case cases[] = {
        {IDCANCEL, before.name, before.length, before.orientation},
        {IDOK, "Menu card", 13200, 2},  // turned: fed long edge first
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button == IDOK ? "OK" : "Cancel");
        RunDialog(Page::QXD_IDD_DIALOG_FREESIZE,
                  {[&](HWND d) { PlatChooseListItem(GetDlgItem(d, Control::QXD_IDC_FREESIZE_CHOICE_ENTRY), 3); },
                   [&](HWND d) {
                       SetDlgItemTextW(d, Control::QXD_IDC_FREESIZE_EDIT_NAME, u"Menu card");
                       SetDlgItemTextW(d, Control::QXD_IDC_FREESIZE_EDIT_LENGTH_INCH, u"11");
                       PlatClickWindow(GetDlgItem(d, kLandscapeRadio));
                   },
                   [&](HWND d) { PlatClickWindow(GetDlgItem(d, c.button)); }});
        SettingsContext* later = SheetContext();
        ASSERT_NE(later, nullptr);
        StoLoadAllFreeSizes(later);
        const FreeSizeRow* row = StoGetFreeSizeRow(later, 3);
        ASSERT_NE(row, nullptr);
        EXPECT_STREQ(row->name, c.name);
        EXPECT_EQ(row->length, c.length);
        EXPECT_EQ(row->orientation, c.orientation);
        UiReleaseContextMode(later, 0);
    }
}

// The custom paper size dialog shows the length and width boxes of the display unit only, and
// never the third unit's boxes, the roll-paper orientations or the unit button.
TEST_F(ColourPaperModuleTest, SlotDialogShowsTheBoxesOfTheDisplayUnitOnly) {
    constexpr WORD kRollPaperRadio = 3544;  // "Portrait, roll paper 1"
    struct Case {
        LONG unit;  // zdmDspUnit: 0 millimetres, 1 inches
        WORD shownLength, hiddenLength, shownWidth;
    };
    const Case cases[] = {
        {0, Control::QXD_IDC_FREESIZE_EDIT_LENGTH_MM, Control::QXD_IDC_FREESIZE_EDIT_LENGTH_INCH,
         Control::QXD_IDC_FREESIZE_EDIT_WIDTH_MM},
        {1, Control::QXD_IDC_FREESIZE_EDIT_LENGTH_INCH, Control::QXD_IDC_FREESIZE_EDIT_LENGTH_MM,
         Control::QXD_IDC_FREESIZE_EDIT_WIDTH_INCH},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unit);
        Store(Item::zdmDspUnit, c.unit);
        HWND dialog = OpenSlotDialogAt(0);
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(Shown(Item(dialog, c.shownLength)));
        EXPECT_TRUE(Shown(Item(dialog, c.shownWidth)));
        EXPECT_FALSE(Shown(Item(dialog, c.hiddenLength)));
        for (WORD never : {Control::QXD_IDC_FREESIZE_EDIT_LENGTH_MISC, Control::QXD_IDC_FREESIZE_EDIT_WIDTH_MISC,
                           Control::QXD_IDC_FREESIZE_BUTTON_UNIT, kRollPaperRadio})
            EXPECT_FALSE(Shown(Item(dialog, never))) << never;
        DestroyWindow(dialog);
    }
}

}  // namespace

namespace {

// A size typed beyond the range of its box is pulled back to the range's end when the box
// loses the focus; a size at the end stays. The range is the box's own model node's: the
// settings the boxes are bound to are not named by the nodes, so the range of the setting
// alone would leave the boxes unbounded.
TEST_F(ColourPaperModuleTest, TypedSizesArePulledIntoTheBoxRange) {
    Store(Item::dmPaperSize, 256);
    Store(Item::wdmInputFreeSizeType, 1);
    Store(Item::zdmDspUnit, 1);
    UiBindPageTable(ctx_, nullptr);
    UiRunChangeAction(ctx_, kUiFuncPaper);
    HWND dialog = OpenPage(Page::QXD_IDD_DIALOG_FREESIZE_INPUT);
    ASSERT_NE(dialog, nullptr);
    ControlEntry* length = ControlOf(Page::QXD_IDD_DIALOG_FREESIZE_INPUT, Control::QXD_IDC_FREE_EDIT_LENGTH1);
    ASSERT_NE(length, nullptr);
    LONG minimum = 0, maximum = 0;
    CfgGetControlRange(ctx_, length, &minimum, &maximum);
    EXPECT_EQ(minimum, 583);   // 6992 / 1200 inch, rounded inward
    EXPECT_EQ(maximum, 1799);  // 21590 / 1200 inch, rounded inward
    struct Case {
        const char16_t* typed;
        LONG stored;  // 1/1200 inch
        const char16_t* shown;
    };
    const Case cases[] = {
        {u"18.00", 21588, u"17.99"},  // above: the range's last whole hundredth
        {u"17.99", 21588, u"17.99"},  // the end of the range stays
        {u"5.82", 6996, u"5.83"},     // below: the range's first whole hundredth
        {u"5.83", 6996, u"5.83"},
    };
    HWND box = GetDlgItem(dialog, Control::QXD_IDC_FREE_EDIT_LENGTH1);
    HWND other = GetDlgItem(dialog, Control::QXD_IDC_FREE_EDIT_WIDTH1);
    for (const Case& c : cases) {
        SetFocus(box);
        SendMessageW(box, EM_SETSEL, 0, -1);
        PlatTypeText(c.typed);
        SetFocus(other);
        PlatPumpMessages();
        EXPECT_EQ(Stored(Item::zdmPaperFreeSizeLength), c.stored) << U8(c.typed);
        WCHAR text[32] = {};
        GetWindowTextW(box, text, 32);
        EXPECT_EQ(std::u16string(text), c.shown) << U8(c.typed);
    }
    DestroyWindow(dialog);
}

}  // namespace

namespace {

// The range texts over (or under) the size boxes of the two size dialogs: one static for each
// printer and unit on one place, of which the printer's model shows the one of the display
// unit. Each range text a person reads is the range the box beside it keeps a typed size in.
class PaperRangeTextsTest : public ModuleTest, public ::testing::WithParamInterface<const char*> {
protected:
    const char* Model() const override { return GetParam(); }
    void Store(WORD id, LONG v) { CfgSetItemValue(ctx_, id, static_cast<ULONG_PTR>(static_cast<LONG_PTR>(v))); }
    // The two numbers of a range text in display units (0.1 mm or 0.01 inch): "(5.83 to 17.99 in)"
    // reads 583 and 1799.
    static std::vector<LONG> Limits(const std::u16string& text, LONG scale) {
        std::vector<LONG> limits;
        const auto digit = [&](size_t i) { return i < text.size() && text[i] >= u'0' && text[i] <= u'9'; };
        for (size_t i = 0; i < text.size();) {
            if (!digit(i)) {
                ++i;
                continue;
            }
            LONG value = 0;
            for (; digit(i); ++i) value = value * 10 + (text[i] - u'0');
            value *= scale;
            if (i < text.size() && text[i] == u'.' && digit(i + 1)) {
                ++i;
                for (LONG place = scale / 10; digit(i); ++i, place /= 10) value += (text[i] - u'0') * place;
            }
            limits.push_back(value);
        }
        return limits;
    }
};

TEST_P(PaperRangeTextsTest, EachBoxShowsItsPrintersRangeInTheDisplayUnit) {
    // The range statics of each dialog: the colour copier's in millimetres (the statics with
    // names of their own), then its in inches, the monochrome printer's in millimetres and in
    // inches.
    struct Statics {
        WORD page;
        WORD length[4];
        WORD width[4];
        WORD lengthBox[2];  // millimetres, inches
        WORD widthBox[2];
    };
    const Statics dialogs[] = {
        {Page::QXD_IDD_DIALOG_FREESIZE,
         {Control::QXD_IDC_FREESIZE_STATIC_LENGTHRANGE, 4601, 4603, 4605},
         {Control::QXD_IDC_FREESIZE_STATIC_WIDTHRANGE, 4602, 4604, 4606},
         {Control::QXD_IDC_FREESIZE_EDIT_LENGTH_MM, Control::QXD_IDC_FREESIZE_EDIT_LENGTH_INCH},
         {Control::QXD_IDC_FREESIZE_EDIT_WIDTH_MM, Control::QXD_IDC_FREESIZE_EDIT_WIDTH_INCH}},
        {Page::QXD_IDD_DIALOG_FREESIZE_INPUT,
         {Control::QXD_IDC_FREE_STATIC_LENGTHRANGE, 4611, 4613, 4615},
         {Control::QXD_IDC_FREE_STATIC_WIDTHRANGE, 4612, 4614, 4616},
         {Control::QXD_IDC_FREE_EDIT_LENGTH1, Control::QXD_IDC_FREE_EDIT_LENGTH1},
         {Control::QXD_IDC_FREE_EDIT_WIDTH1, Control::QXD_IDC_FREE_EDIT_WIDTH1}},
    };
    const bool colour = std::string(GetParam()) == "QSVLC4525.PPD";
    struct Case {
        LONG unit;  // zdmDspUnit: 0 millimetres, 1 inches
        const char16_t* texts[2][2];  // {length, width} of the size dialog, then of the input dialog
    };
    const Case cases[] = {
        {0, {{u"(148.0 to 457.0 mm)", u"(90.0 to 305.0 mm)"}, {u"Length (148 to 457 mm)", u"Width (90 to 305 mm)"}}},
        {1, {{u"(5.83 to 17.99 in)", u"(3.55 to 12.01 in)"}, {u"Length (5.83 to 17.99 in)", u"Width (3.55 to 12.01 in)"}}},
        {0, {{u"(127.0 to 356.0 mm)", u"(76.1 to 216.0 mm)"}, {u"Length (127 to 356 mm)", u"Width (76.1 to 216 mm)"}}},
        {1, {{u"(5.00 to 14.01 in)", u"(3.00 to 8.50 in)"}, {u"Length (5.00 to 14.01 in)", u"Width (3.00 to 8.50 in)"}}},
    };
    Store(Item::dmPaperSize, 256);
    Store(Item::wdmInputFreeSizeType, 1);
    ASSERT_TRUE(UiLoadFreeSizeList(ctx_));
    UiBindPageTable(ctx_, nullptr);
    UiRunChangeAction(ctx_, kUiFuncPaper);
    for (size_t variant = colour ? 0 : 2; variant < (colour ? 2u : 4u); ++variant) {
        const Case& c = cases[variant];
        Store(Item::zdmDspUnit, c.unit);
        for (size_t d = 0; d < std::size(dialogs); ++d) {
            const Statics& s = dialogs[d];
            SCOPED_TRACE(std::to_string(s.page) + (c.unit == 0 ? " mm" : " in"));
            HWND dialog = OpenPage(s.page);
            ASSERT_NE(dialog, nullptr);
            for (int dimension = 0; dimension < 2; ++dimension) {
                const WORD* statics = dimension == 0 ? s.length : s.width;
                for (size_t k = 0; k < 4; ++k)
                    EXPECT_EQ(Shown(GetDlgItem(dialog, statics[k])), k == variant) << statics[k];
                const std::u16string text = Text(GetDlgItem(dialog, statics[variant]));
                EXPECT_EQ(text, c.texts[d][dimension]);
                // The numbers read are the box's own range in the display unit.
                const WORD box = (dimension == 0 ? s.lengthBox : s.widthBox)[c.unit];
                ASSERT_TRUE(Shown(GetDlgItem(dialog, box))) << box;
                LONG minimum = 0, maximum = 0;
                CfgGetControlRange(ctx_, ControlOf(s.page, box), &minimum, &maximum);
                EXPECT_EQ(Limits(text, c.unit == 0 ? 10 : 100), (std::vector<LONG>{minimum, maximum}));
            }
            DestroyWindow(dialog);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(ReferencePrinters, PaperRangeTextsTest, ::testing::Values("QSVLC4525.PPD", "QSVLM4020.PPD"));

}  // namespace
