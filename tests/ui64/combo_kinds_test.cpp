// Combo boxes of settings: filling from the node's values, showing the value, choosing
// (refused disabled values, re-choosing the current one) and the owner-drawn items.
#include "kinds_fixture.h"

#include "controls/combo_kinds.h"

namespace kinds_test {
namespace {

// Fixture for one print-size combo. A test calls MakeCombo first, because Fill, Choose and the
// readers all send to that window. The record, the list and the entry are members because they
// point into one another: entry.list to list, and list to the words of record.
class KindsComboTest : public KindsTest {
protected:
    // A combo of the print size; with `fill` its items are the three values, as the
    // initialisation makes them.
    void MakeCombo(DWORD kind, DWORD style = 0) {
        // The id 2023 must be the same in the window, in the entry and in the command Choose
        // builds.
        combo = MakeControl(u"COMBOBOX", 2023, CBS_DROPDOWNLIST | style, {10, 10, 160, 120});
        entry = Entry(kind, 2023, combo);
        BindPrintSize(entry);
    }
    // Adds the items by hand, so tests of showing and choosing need no UiInitCombo. No sorting
    // style is asked for, so the indices are 0 for "same", 1 for A4 and 2 for A3, which the tests
    // use as plain numbers.
    void Fill() {
        for (const DWORD value : {Resource::IDS_PRINTSIZE_SAME, Resource::IDS_PAPERSIZE_A4, Resource::IDS_PAPERSIZE_A3}) {
            const std::u16string text = Text(value);
            const LRESULT index = SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
            // The value travels as item data; the text is only what the user sees.
            SendMessageW(combo, CB_SETITEMDATA, static_cast<WPARAM>(index), value);
        }
    }
    std::vector<DWORD> ItemData() const {
        std::vector<DWORD> data;
        const int count = static_cast<int>(SendMessageW(combo, CB_GETCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) data.push_back(static_cast<DWORD>(SendMessageW(combo, CB_GETITEMDATA, i, 0)));
        return data;
    }
    std::vector<std::u16string> Items() const {
        std::vector<std::u16string> texts;
        const int count = static_cast<int>(SendMessageW(combo, CB_GETCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            // CB_GETLBTEXT is given no buffer size, so a name must fit in 1024 characters plus its
            // terminator.
            WCHAR text[1025] = {};
            SendMessageW(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
            texts.emplace_back(text);
        }
        return texts;
    }
    // CB_GETCURSEL answers CB_ERR, which is -1, when nothing is selected; the tables below use -1
    // for that.
    int Selection() const { return static_cast<int>(SendMessageW(combo, CB_GETCURSEL, 0, 0)); }
    // CB_SETCURSEL sends no CBN_SELCHANGE by itself, so the command is passed to the handler
    // directly. The result is the handler's answer, 1 when it dealt with the command.
    int Choose(int index) {
        SendMessageW(combo, CB_SETCURSEL, index, 0);
        return UiComboCommand(ctx, &page, &entry, MAKEWPARAM(2023, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
    }
    // The refuse record: refuse disabled values, with the picture 7006 beside them.
    void Refusing(WORD refuse = 1, WORD picture = 7006) {
        // Word 0 is the record type, 4 for combos; word 2 switches refusing on and word 4 is the
        // picture. A second call rewrites the same words, so a test can change the record halfway.
        record = {4, 0, refuse, 0, picture};
        list = {5, record.data()};
        entry.list = &list;
    }

    HWND combo = nullptr;
    ControlEntry entry{};
    std::array<WORD, 5> record{};
    ControlList list{};
};

TEST_F(KindsComboTest, TheItemsAreTheShownValuesInNodeOrderWithTheCurrentOneSelected) {
    if (!ValueWalkBuilt()) GTEST_SKIP() << "the node value walk is not joined to this build";
    MakeCombo(43);
    using namespace Resource;
    // The number of copies steers which values the node shows: 1 shows all three, 2 hides A4, 3
    // hides A4 and disables A3, 6 leaves only A3. So with 3 copies A3 is still listed, at index 1.
    struct Case {
        ULONG_PTR copies;
        DWORD current;
        std::vector<DWORD> items;
        int selected;
    } cases[] = {
        {1, IDS_PAPERSIZE_A4, {IDS_PRINTSIZE_SAME, IDS_PAPERSIZE_A4, IDS_PAPERSIZE_A3}, 1},
        {3, IDS_PAPERSIZE_A3, {IDS_PRINTSIZE_SAME, IDS_PAPERSIZE_A3}, 1},  // a disabled value is listed
        {2, IDS_PAPERSIZE_A4, {IDS_PRINTSIZE_SAME, IDS_PAPERSIZE_A3}, -1},  // the current value is hidden
        {6, IDS_PAPERSIZE_A3, {IDS_PAPERSIZE_A3}, 0},
    };
    for (const Case& c : cases) {
        CfgSetItemValue(ctx, Item::dmCopies, c.copies);
        SetValue(entry, c.current);
        // The same combo is initialised for each case without being emptied here. The first case
        // leaves three items and the second expects exactly two, so the initialisation must drop
        // the old ones.
        EXPECT_EQ(UiInitCombo(ctx, &page, &entry), 0);
        EXPECT_EQ(ItemData(), c.items) << c.copies;
        std::vector<std::u16string> texts;
        for (DWORD v : c.items) texts.push_back(Text(v));
        EXPECT_EQ(Items(), texts) << "each value by its name";
        EXPECT_EQ(Selection(), c.selected) << c.copies;
    }
}

TEST_F(KindsComboTest, AComboWithoutSettingIsLeftAsTheDialogMadeIt) {
    MakeCombo(43);
    // Without an item there is no value to list or compare, so all three calls must answer 0 and
    // leave the text and selection the dialog set.
    entry.item = nullptr;
    SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"module text"));
    SendMessageW(combo, CB_SETCURSEL, 0, 0);
    EXPECT_EQ(UiInitCombo(ctx, &page, &entry), 0);
    EXPECT_EQ(UiSelectComboValue(ctx, &page, &entry), 0);
    EXPECT_EQ(UiShowDrawnCombo(ctx, &page, &entry), 0);
    EXPECT_EQ(Items(), std::vector<std::u16string>{u"module text"});
    EXPECT_EQ(Selection(), 0);
}

TEST_F(KindsComboTest, ThePlainComboShowsTheValueOrNoSelection) {
    MakeCombo(43);
    Fill();
    using namespace Resource;
    // The order matters: A5 has no item and comes after a case that selected index 0, so -1 proves
    // that the old selection is cleared and not merely kept. A4 then shows that a selection can
    // come back.
    struct Case {
        DWORD value;
        int selected;
    } cases[] = {{IDS_PAPERSIZE_A3, 2}, {IDS_PRINTSIZE_SAME, 0}, {IDS_PAPERSIZE_A5, -1}, {IDS_PAPERSIZE_A4, 1}};
    for (const Case& c : cases) {
        SetValue(entry, c.value);
        UiSelectComboValue(ctx, &page, &entry);
        EXPECT_EQ(Selection(), c.selected) << c.value;
    }
}

TEST_F(KindsComboTest, ASixteenBitSettingComparesItsLowWordOnly) {
    combo = MakeControl(u"COMBOBOX", 2024, CBS_DROPDOWNLIST, {10, 10, 160, 120});
    entry = Entry(43, 2024, combo);
    BindPrintQuality(entry);
    // Items 0 and 1 share the low word 0xFFFF. Expecting index 1 for the value 0xFFFF shows that
    // the setting is cut to its low word while the item data is compared in full, so 0x1FFFF does
    // not match.
    for (const DWORD data : {0x1FFFFu, 0xFFFFu, 600u}) {
        const LRESULT index = SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"x"));
        SendMessageW(combo, CB_SETITEMDATA, static_cast<WPARAM>(index), data);
    }
    CfgSetItemValue(ctx, Item::dmPrintQuality, 0xFFFF);
    UiSelectComboValue(ctx, &page, &entry);
    EXPECT_EQ(Selection(), 1);
    CfgSetItemValue(ctx, Item::dmPrintQuality, 600);
    UiSelectComboValue(ctx, &page, &entry);
    EXPECT_EQ(Selection(), 2);
}

TEST_F(KindsComboTest, TheDrawnComboFollowsTheValueOnlyWhenItChanged) {
    MakeCombo(48, CBS_OWNERDRAWFIXED | CBS_HASSTRINGS);
    Fill();
    // Start from index 0, so that following the value to A3 would be visible as a move to index 2.
    SendMessageW(combo, CB_SETCURSEL, 0, 0);
    SetValue(entry, Resource::IDS_PAPERSIZE_A3);
    // Both low bits are cleared after SetValue, so no change mark is left over from setting the
    // value.
    entry.item->stateWord &= ~0x3u;
    UiShowDrawnCombo(ctx, &page, &entry);
    EXPECT_EQ(Selection(), 0) << "no change mark: left alone";
    // Bit 0 alone is enough to make the combo follow the value.
    entry.item->stateWord |= 0x1;
    UiShowDrawnCombo(ctx, &page, &entry);
    EXPECT_EQ(Selection(), 2);
    SetValue(entry, Resource::IDS_PAPERSIZE_A5);
    // The mark is set again so that the unchanged selection can only come from the missing A5
    // item. The plain combo drops to -1 in the same situation.
    entry.item->stateWord |= 0x1;
    UiShowDrawnCombo(ctx, &page, &entry);
    EXPECT_EQ(Selection(), 2) << "a value without item leaves the selection";
}

TEST_F(KindsComboTest, OnlyASelectionChangeOnTheCurrentPageIsTaken) {
    MakeCombo(43);
    Fill();
    SetValue(entry, Resource::IDS_PRINTSIZE_SAME);
    // Item 1 is A4 while the stored value is "same", so any command wrongly taken would change the
    // value checked at the end.
    SendMessageW(combo, CB_SETCURSEL, 1, 0);
    EXPECT_EQ(UiComboCommand(ctx, &page, &entry, MAKEWPARAM(2023, CBN_SELENDOK), 0), 0);
    EXPECT_EQ(UiComboCommand(ctx, &page, &entry, MAKEWPARAM(2023, CBN_DROPDOWN), 0), 0);
    // The right notification is sent while another page is current, then the page id is put back
    // so that the last case fails for its own reason.
    ctx->currentPageId = kPageId + 1;
    EXPECT_EQ(UiComboCommand(ctx, &page, &entry, MAKEWPARAM(2023, CBN_SELCHANGE), 0), 0);
    ctx->currentPageId = kPageId;
    // Index -1 clears the selection, so this selection change has no item to take a value from.
    SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    EXPECT_EQ(UiComboCommand(ctx, &page, &entry, MAKEWPARAM(2023, CBN_SELCHANGE), 0), 0);
    EXPECT_EQ(Value(entry), static_cast<LONG>(Resource::IDS_PRINTSIZE_SAME));
}

TEST_F(KindsComboTest, ADisabledChoiceIsRefusedWithTheInformationBoxAndSnapsBack) {
    // Reading the control's value is needed to find the item to go back to, so the final selection
    // is checked only when that part is built.
    const bool values = ControlValuesBuilt();
    MakeCombo(43);
    Fill();
    Refusing();
    entry.infoMessageId = Resource::IDS_PAPERSIZE_B5;
    CfgSetItemValue(ctx, Item::dmCopies, 3);  // A3 disabled
    SetValue(entry, Resource::IDS_PRINTSIZE_SAME);
    RecordHooks();
    // Cleared after the set-up has written its values, so a mark found later could only come from
    // the refused choice.
    ctx->work->dirty = 0;
    PlatClearShownMessageBoxes();
    // The answer has to be queued before the choice, because the box is shown inside the handler.
    PlatScriptMessageBoxAnswers({IDOK});

    // A refused choice still answers 1: the command was dealt with, although nothing was stored.
    EXPECT_EQ(Choose(2), 1);
    const std::vector<PlatShownMessageBox> boxes = PlatShownMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, Text(Resource::IDS_PAPERSIZE_B5));
    EXPECT_EQ(boxes[0].caption, u"Information");
    EXPECT_EQ(boxes[0].style, static_cast<UINT>(MB_ICONINFORMATION));
    EXPECT_EQ(boxes[0].owner, combo);
    EXPECT_EQ(Value(entry), static_cast<LONG>(Resource::IDS_PRINTSIZE_SAME));
    EXPECT_EQ(ctx->work->dirty, 0u) << "nothing was stored";
    EXPECT_FALSE(HasEvent(kEventComboChanged));
    if (values) EXPECT_EQ(Selection(), 0) << "back on the previous value";
}

TEST_F(KindsComboTest, ADisabledChoiceIsTakenWithoutRefuseWordOrMessage) {
    if (!ValueWalkBuilt() || !ControlValuesBuilt()) GTEST_SKIP() << "the change cycle is not joined to this build";
    MakeCombo(43);
    Fill();
    CfgSetItemValue(ctx, Item::dmCopies, 3);  // A3 disabled
    struct Case {
        WORD refuse;
        WORD message;
    } cases[] = {{0, Resource::IDS_PAPERSIZE_B5}, {1, 0}};
    // Refusing needs both parts. The first case has a message but refuse word 0, the second has
    // refuse word 1 but message id 0; each lets the disabled A3 through without a box.
    for (const Case& c : cases) {
        Refusing(c.refuse);
        entry.infoMessageId = c.message;
        // Going back to "same" before each choice makes A3 afterwards proof of a fresh store.
        SetValue(entry, Resource::IDS_PRINTSIZE_SAME);
        PlatClearShownMessageBoxes();
        EXPECT_EQ(Choose(2), 1);
        EXPECT_TRUE(PlatShownMessageBoxes().empty());
        EXPECT_EQ(Value(entry), static_cast<LONG>(Resource::IDS_PAPERSIZE_A3)) << c.refuse << " " << c.message;
    }
    // With no record at all there is no refuse word to read, so a message id alone does not block
    // the choice.
    entry.list = nullptr;
    entry.infoMessageId = Resource::IDS_PAPERSIZE_B5;
    SetValue(entry, Resource::IDS_PRINTSIZE_SAME);
    EXPECT_EQ(Choose(2), 1);
    EXPECT_EQ(Value(entry), static_cast<LONG>(Resource::IDS_PAPERSIZE_A3)) << "no record";
}

TEST_F(KindsComboTest, ReChoosingTheCurrentValueStoresNothingAndRaisesNoChange) {
    MakeCombo(43);
    Fill();
    SetValue(entry, Resource::IDS_PAPERSIZE_A4);
    RecordHooks();
    PlatClearShownMessageBoxes();
    const LONG old = ControlValuesBuilt() ? Value(entry) : 0;
    // The stand-in of the value read answers 0 until the frame's is joined; choose that value.
    const std::vector<DWORD> data = ItemData();
    // The index is looked up by item data rather than assumed: when the value reads as A4 this
    // finds index 1, the item already current.
    const auto at = std::find(data.begin(), data.end(), static_cast<DWORD>(old));
    if (at == data.end()) GTEST_SKIP() << "the control values are not joined to this build";
    EXPECT_EQ(Choose(static_cast<int>(at - data.begin())), 1);
    EXPECT_EQ(Value(entry), static_cast<LONG>(Resource::IDS_PAPERSIZE_A4));
    EXPECT_TRUE(PlatShownMessageBoxes().empty());
    EXPECT_FALSE(HasEvent(kEventComboChanged));
}

TEST_F(KindsComboTest, AChangedValueMarksThePage) {
    if (!ControlValuesBuilt()) GTEST_SKIP() << "the change cycle is not joined to this build";
    MakeCombo(43);
    Fill();
    SetValue(entry, Resource::IDS_PRINTSIZE_SAME);
    RecordHooks();
    // Index 1 is A4, which differs from the stored "same", so this choice goes through the whole
    // change.
    EXPECT_EQ(Choose(1), 1);
    EXPECT_EQ(Value(entry), static_cast<LONG>(Resource::IDS_PAPERSIZE_A4));
    // Searched by code because the log may hold other events around this one.
    const auto event = std::find_if(Log().events.begin(), Log().events.end(),
                                    [](const HookLog::Event& e) { return e.code == kEventComboChanged; });
    ASSERT_NE(event, Log().events.end());
    EXPECT_EQ(event->first, &page);
    EXPECT_EQ(entry.controlKind, 43u) << "the event record is the page's, never the control's";
}

// Owner-drawn items, drawn into a bitmap of 160 x 20 pixels.
class KindsDrawnComboTest : public KindsComboTest {
protected:
    // Each test starts with a filled combo of kind 48 and a bitmap exactly one item in size, so
    // pixel positions are item positions.
    void SetUp() override {
        KindsComboTest::SetUp();
        MakeCombo(48, CBS_OWNERDRAWFIXED | CBS_HASSTRINGS);
        Fill();
        canvas = std::make_unique<Canvas>(160, 20);
        dc = canvas->dc();
        font = PlainFont();
        SelectObject(dc, font);
    }
    void TearDown() override {
        // The canvas goes before the font because the font is still selected into its DC, and GDI
        // does not properly delete an object that is selected.
        canvas.reset();
        DeleteObject(font);
        KindsComboTest::TearDown();
    }
    // Builds the draw request itself and aims it at the bitmap, so the result can be read back
    // with GetPixel. The item data comes from the combo, as Windows would supply it.
    int DrawItem(UINT index, UINT action, UINT state) {
        const auto data = static_cast<ULONG_PTR>(SendMessageW(combo, CB_GETITEMDATA, index, 0));
        DRAWITEMSTRUCT draw{ODT_COMBOBOX, 2023, index, action, state, combo, dc, {0, 0, 160, 20}, data};
        return UiDrawnComboMessage(ctx, &page, &entry, WM_DRAWITEM, 2023, reinterpret_cast<LPARAM>(&draw));
    }
    // The leftmost column holding the colour, -1 when none does.
    int FirstColumnOf(COLORREF color) const {
        // Columns are the outer loop, so the first hit is the leftmost. The match is exact; a
        // blended glyph edge does not count.
        for (int x = 0; x < 160; ++x)
            for (int y = 0; y < 20; ++y)
                if (GetPixel(dc, x, y) == color) return x;
        return -1;
    }
    std::unique_ptr<Canvas> canvas;
    HDC dc = nullptr;
    HFONT font = nullptr;
};

TEST_F(KindsDrawnComboTest, ItemColoursFollowSelectionAndTheControlsState) {
    // A control state of 0x4 or 0x8 wins over the item state: the last case is selected yet grey,
    // not highlighted.
    struct Case {
        DWORD controlState;
        UINT itemState;
        int background;
        int text;
    } cases[] = {
        {0x0, 0, COLOR_WINDOW, COLOR_MENUTEXT},
        {0x0, ODS_SELECTED, COLOR_HIGHLIGHT, COLOR_HIGHLIGHTTEXT},
        {0x4, 0, COLOR_BTNFACE, COLOR_GRAYTEXT},
        {0x8, ODS_SELECTED, COLOR_BTNFACE, COLOR_GRAYTEXT},
    };
    for (const Case& c : cases) {
        entry.stateFlags = c.controlState;
        // An arbitrary colour that the drawing must restore afterwards.
        SetBkColor(dc, RGB(1, 2, 3));
        EXPECT_EQ(DrawItem(0, ODA_DRAWENTIRE, c.itemState), 1);
        // Column 155 is near the right edge, clear of the short text, so it shows the background.
        EXPECT_EQ(GetPixel(dc, 155, 10), GetSysColor(c.background)) << c.controlState << " " << c.itemState;
        const int ink = FirstColumnOf(GetSysColor(c.text));
        EXPECT_GE(ink, 0);
        EXPECT_LT(ink, 10) << "without a picture the text starts at the item's left";
        // The text colour is not restored but left at the menu text colour, even after a
        // highlighted or grey item.
        EXPECT_EQ(GetTextColor(dc), GetSysColor(COLOR_MENUTEXT));
        EXPECT_EQ(GetBkColor(dc), RGB(1, 2, 3)) << "the background colour is given back";
    }
}

TEST_F(KindsDrawnComboTest, ADisabledValueWithItsPictureIsGreyAndMovedRight) {
    Refusing();
    CfgSetItemValue(ctx, Item::dmCopies, 3);  // A3 disabled
    EXPECT_EQ(DrawItem(2, ODA_DRAWENTIRE, 0), 1);
    EXPECT_GE(FirstColumnOf(GetSysColor(COLOR_GRAYTEXT)), 20) << "one item height right of the left edge";
    // No pixel in the normal text colour may remain anywhere in the item.
    EXPECT_EQ(FirstColumnOf(GetSysColor(COLOR_MENUTEXT)), -1);
    // Without the disabled-value picture the value is drawn as any other.
    Refusing(1, 0);
    // The copies are still 3, so A3 is still disabled; the missing picture alone brings back the
    // normal look.
    EXPECT_EQ(DrawItem(2, ODA_DRAWENTIRE, 0), 1);
    EXPECT_LT(FirstColumnOf(GetSysColor(COLOR_MENUTEXT)), 10);
}

TEST_F(KindsDrawnComboTest, FocusIsMarkedAndOnlyDrawItemIsAnswered) {
    const RECT all{0, 0, 160, 20};
    // The bitmap is prefilled so that each pixel the focus drawing touches can be told apart.
    UiFillSolidRect(dc, &all, RGB(1, 2, 3));
    EXPECT_EQ(DrawItem(0, ODA_FOCUS, 0), 1);
    int marked = 0;
    // A focus rectangle is dotted, so only some of column 0 changes; the test asks for at least
    // one pixel.
    for (int y = 0; y < 20; ++y) marked += GetPixel(dc, 0, y) != RGB(1, 2, 3) ? 1 : 0;
    EXPECT_GT(marked, 0) << "the focus rectangle";
    EXPECT_EQ(GetPixel(dc, 80, 10), RGB(1, 2, 3)) << "a focus change alone does not draw the item";
    MEASUREITEMSTRUCT measure{ODT_COMBOBOX, 2023, 0, 0, 0, 0};
    EXPECT_EQ(UiDrawnComboMessage(ctx, &page, &entry, WM_MEASUREITEM, 2023, reinterpret_cast<LPARAM>(&measure)), 0);
    EXPECT_EQ(UiDrawnComboMessage(ctx, &page, &entry, WM_CTLCOLORLISTBOX, 0, 0), 0);
}

}  // namespace
}  // namespace kinds_test
