// The device-options dialog on the colour copier: options switched by a click or the space bar
// through the option dependency table, how each option row is drawn, the tray list built from
// the model's trays, and the editors of the selected tray.
#include <platform/commctrl.h>

#include <string>
#include <utility>
#include <vector>

#include "controls/list_kinds.h"
#include "drawn_rows.h"
#include "module_fixture.h"
#include "modules/device_options.h"
#include "modules/settings_pictures.h"
#include "sheet/control_values.h"
#include "store/chapters.h"

namespace {

using Settings = std::vector<std::pair<WORD, LONG>>;

// Drives the real options dialog through window messages and compares the settings store, the
// control values and the drawn pixels with what a test expects. OpenOptions must run first: it
// fills dialog_, and every control lookup here goes through that handle. Settings can be written
// before opening, to shape what the dialog builds, or afterwards, to change the state the next
// click works from.
class OptionsDeviceOptionsTest : public ModuleTest {
protected:
    HWND OpenOptions() {
        // The handle may be null, so it is returned for the caller to assert on; a test that went
        // on without that check would send its messages to no window.
        dialog_ = OpenPage(Page::QXD_IDD_DIALOG_OPTION);
        // Shown as a person sees it: the list view lays its rows out under its visible header.
        if (dialog_ != nullptr) ShowWindow(dialog_, SW_SHOW);
        PlatPumpMessages();
        return dialog_;
    }
    HWND Dlg(WORD controlId) const { return GetDlgItem(dialog_, controlId); }
    HWND OptionList() const { return Dlg(Control::QXD_IDC_OPTION_CHOICE_OPTION); }
    HWND TrayList() const { return Dlg(Control::QXD_IDC_OPTION_CHOICE_SOURCE); }

    // The option list's row of that option; a row the model does not offer is added as the list
    // kind adds its rows (an empty text and the option key as item data).
    int OptionRow(WORD key) {
        // Searches by item data, not by text, because the option key is what a row stands for. An
        // added row stays in the list, so a second call with the same key finds it instead of
        // adding another.
        HWND list = OptionList();
        const LRESULT n = SendMessageW(list, LB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < n; ++i)
            if (SendMessageW(list, LB_GETITEMDATA, static_cast<WPARAM>(i), 0) == key) return static_cast<int>(i);
        const LRESULT at = SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u""));
        // The index comes from the LB_ADDSTRING answer and not from the old count, since a sorting
        // list box may insert the row anywhere.
        SendMessageW(list, LB_SETITEMDATA, static_cast<WPARAM>(at), key);
        return static_cast<int>(at);
    }
    void Set(const Settings& settings) {
        // Written in the listed order without clicking a row, so a case can start from a
        // combination that clicks would not produce.
        for (const auto& [id, value] : settings) SetValue(id, value);
    }
    // Item data of the tray list's rows, in order.
    std::vector<LONG> TrayRows() const {
        std::vector<LONG> rows;
        const LRESULT n = SendMessageW(TrayList(), LVM_GETITEMCOUNT, 0, 0);
        for (LRESULT i = 0; i < n; ++i) {
            LVITEMW item{};
            // Only lParam is asked for, so no text buffer is needed; the zeroed iSubItem addresses
            // the row itself.
            item.mask = LVIF_PARAM;
            item.iItem = static_cast<int>(i);
            SendMessageW(TrayList(), LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
            rows.push_back(static_cast<LONG>(item.lParam));
        }
        return rows;
    }
    // A click on the tray list's row.
    void ClickTrayRow(int row) {
        RECT r{};
        // LVM_GETITEMRECT reads the wanted part of the row from the left field before it
        // overwrites the rectangle, so this must be set before the call.
        r.left = LVIR_BOUNDS;
        // A failed ASSERT leaves only this helper: the click is not made, but the calling test
        // runs on and fails at its next check.
        ASSERT_TRUE(SendMessageW(TrayList(), LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r)));
        // Four pixels in from the left edge and halfway down the row: a row from 20 to 36 is
        // clicked at y = 28.
        PlatClick(TrayList(), POINT{r.left + 4, (r.top + r.bottom) / 2});
    }
    // Each tray setting is a run of consecutive ids, one per tray, and first is the start of the
    // run. The tray's source value is mapped to its offset: offset 2 gives first + 2. The cast
    // undoes the promotion to int.
    static WORD Tray(WORD first, WORD trayValue) {
        return static_cast<WORD>(first + CfgMapTrayKeyToTray(trayValue));
    }
    // Reads what the dialog holds for the control, not a setting of the store; for the tray list
    // that is the source value of the chosen tray.
    LONG ControlValue(WORD controlId) { return UiGetControlValue(ctx_, ControlOf(Page::QXD_IDD_DIALOG_OPTION, controlId)); }

    HWND dialog_ = nullptr;
};

// One switch of an option row: the settings before, and those that must hold after it.
struct SwitchCase {
    const char* what;
    // Serves both as the item data that finds the row and as the key of the rule in the dependency
    // table.
    WORD key;
    Settings before;
    // Only the settings listed here are compared, so a case says nothing about the others it may
    // have changed.
    Settings after;
};

TEST_F(OptionsDeviceOptionsTest, ClickingAnOptionRowSwitchesItThroughItsRule) {
    // The cases share one dialog and run in order, so a setting that a case leaves out of its
    // before list keeps the value the previous case left. "64 MB over 128 MB", for instance, names
    // no memory type and starts with the one from the case above it. Reordering cases can
    // therefore change what they start from.
    const std::vector<SwitchCase> cases = {
        {"the installed 64 MB row stays on, with memory type 1", 346,
         {{Item::zdmPrinterMemory, Resource::IDS_OPTION_RAM64}, {Item::zdmMemoryType, 0}},
         {{Item::zdmPrinterMemory, Resource::IDS_OPTION_RAM64}, {Item::zdmMemoryType, 1}}},
        {"64 MB over 128 MB", 346, {{Item::zdmPrinterMemory, Resource::IDS_OPTION_RAM128}},
         {{Item::zdmPrinterMemory, Resource::IDS_OPTION_RAM64}}},
        {"384 MB over 64 MB", 362, {{Item::zdmPrinterMemory, Resource::IDS_OPTION_RAM64}},
         {{Item::zdmPrinterMemory, Resource::IDS_OPTION_RAM384}}},
        {"an installed 256 MB row goes back to 64 MB", 356,
         {{Item::zdmPrinterMemory, Resource::IDS_OPTION_RAM256}, {Item::zdmMemoryType, 0}},
         {{Item::zdmPrinterMemory, Resource::IDS_OPTION_RAM64}, {Item::zdmMemoryType, 1}}},
        {"the mailbox switches off the upper bin and the finisher", 148,
         {{Item::zdmOutputOptionTypeMailbox2, 0}, {Item::zdmOutputOptionTypeUpperBin, 1}, {Item::zdmOutputOptionType14, 1}},
         {{Item::zdmOutputOptionTypeMailbox2, 1}, {Item::zdmOutputOptionTypeUpperBin, 0}, {Item::zdmOutputOptionType14, 0}}},
        {"the finisher switches off the mailbox", 413,
         {{Item::zdmOutputOptionType14, 0}, {Item::zdmOutputOptionTypeMailbox2, 1}},
         {{Item::zdmOutputOptionType14, 1}, {Item::zdmOutputOptionTypeMailbox2, 0}}},
        {"the finisher switched off leaves the mailbox off", 413,
         {{Item::zdmOutputOptionType14, 1}, {Item::zdmOutputOptionTypeMailbox2, 0}},
         {{Item::zdmOutputOptionType14, 0}, {Item::zdmOutputOptionTypeMailbox2, 0}}},
        {"one feed unit switched on", 143, {{Item::zdmSourceOptionType1Step, 0}, {Item::zdm1StepOptionNum, 0}},
         {{Item::zdmSourceOptionType1Step, 1}, {Item::zdm1StepOptionNum, 1}}},
        {"two feed units over one", 144, {{Item::zdmSourceOptionType1Step, 1}, {Item::zdm1StepOptionNum, 1}},
         {{Item::zdmSourceOptionType1Step, 1}, {Item::zdm1StepOptionNum, 2}}},
        {"two feed units switched off clear the unit count", 144,
         {{Item::zdmSourceOptionType1Step, 1}, {Item::zdm1StepOptionNum, 2}},
         {{Item::zdmSourceOptionType1Step, 0}, {Item::zdm1StepOptionNum, 0}}},
        {"the bypass tray", 8, {{Item::zdmSourceOptionTypeMulti, 0}}, {{Item::zdmSourceOptionTypeMulti, 1}}},
        {"the duplex unit off", 146, {{Item::zdmSourceOptionTypeDuplex, 1}}, {{Item::zdmSourceOptionTypeDuplex, 0}}},
        {"the hard disk on", 145, {{Item::zdmOutputOptionTypeHDD, 0}}, {{Item::zdmOutputOptionTypeHDD, 1}}},
    };
    ASSERT_NE(OpenOptions(), nullptr);
    for (const SwitchCase& c : cases) {
        // The state is written behind the open dialog, so the click has to decide between on and
        // off from the stored setting, not from what was true when the page opened.
        Set(c.before);
        ASSERT_TRUE(PlatChooseListItem(OptionList(), OptionRow(c.key))) << c.what;
        for (const auto& [id, value] : c.after) EXPECT_EQ(Value(id), value) << c.what << ": setting " << id;
    }
}

// Ticking an option that cannot be installed with one already installed takes the other out
// through the rule's on list, without a question: the option list is repainted, so the change
// shows. Switching an option off touches nothing else.
struct TakeOutCase {
    const char* what;
    WORD key;
    Settings before;
    Settings after;
};

TEST_F(OptionsDeviceOptionsTest, AnOptionThatCannotBeInstalledWithAnotherTakesItOutWithoutAQuestion) {
    // The first two cases start with the conflicting option installed and expect it gone. The last
    // two have no conflict to resolve: one installs the mailbox with the finisher already out, the
    // other removes the finisher and expects the mailbox not to come back.
    const std::vector<TakeOutCase> cases = {
        {"the mailbox over the finisher", 148,
         {{Item::zdmOutputOptionTypeMailbox2, 0}, {Item::zdmOutputOptionType14, 1}, {Item::zdmOutputOptionTypeUpperBin, 1}},
         {{Item::zdmOutputOptionTypeMailbox2, 1}, {Item::zdmOutputOptionType14, 0}, {Item::zdmOutputOptionTypeUpperBin, 0}}},
        {"the finisher over the mailbox", 413, {{Item::zdmOutputOptionType14, 0}, {Item::zdmOutputOptionTypeMailbox2, 1}},
         {{Item::zdmOutputOptionType14, 1}, {Item::zdmOutputOptionTypeMailbox2, 0}}},
        {"the mailbox alone", 148, {{Item::zdmOutputOptionTypeMailbox2, 0}, {Item::zdmOutputOptionType14, 0}},
         {{Item::zdmOutputOptionTypeMailbox2, 1}, {Item::zdmOutputOptionType14, 0}}},
        {"the finisher switched off", 413, {{Item::zdmOutputOptionType14, 1}, {Item::zdmOutputOptionTypeMailbox2, 0}},
         {{Item::zdmOutputOptionType14, 0}, {Item::zdmOutputOptionTypeMailbox2, 0}}},
    };
    ASSERT_NE(OpenOptions(), nullptr);
    for (const TakeOutCase& c : cases) {
        Set(c.before);
        // The record is emptied before each click, so a box found afterwards belongs to this case.
        // No answers are lined up, because no question is expected.
        PlatClearShownMessageBoxes();
        PlatScriptMessageBoxAnswers({});
        ASSERT_TRUE(PlatChooseListItem(OptionList(), OptionRow(c.key))) << c.what;
        EXPECT_TRUE(PlatShownMessageBoxes().empty()) << c.what;
        for (const auto& [id, value] : c.after) EXPECT_EQ(Value(id), value) << c.what << ": setting " << id;
    }
}

TEST_F(OptionsDeviceOptionsTest, TheSpaceBarSwitchesTheSelectedOptionAndAnUnknownRowNothing) {
    // Starting from 0 makes each step visible: the click gives 1, the space bar gives 0, and the
    // letter key has to leave 0.
    SetValue(Item::zdmOutputOptionTypeHDD, 0);
    ASSERT_NE(OpenOptions(), nullptr);
    const int hdd = OptionRow(145);
    ASSERT_TRUE(PlatChooseListItem(OptionList(), hdd));
    ASSERT_EQ(Value(Item::zdmOutputOptionTypeHDD), 1);
    // Key presses go to the window with the focus, and the space bar acts on the row selected by
    // the click above.
    SetFocus(OptionList());
    PlatPressKey(VK_SPACE);
    EXPECT_EQ(Value(Item::zdmOutputOptionTypeHDD), 0) << "space switches the selected row again";
    PlatPressKey('A');
    EXPECT_EQ(Value(Item::zdmOutputOptionTypeHDD), 0) << "other keys switch nothing";

    // A row without a rule (a remote option) switches no setting.
    const LONG remote = Value(Item::zdmOutputOptionTypeRemote);
    ASSERT_TRUE(PlatChooseListItem(OptionList(), OptionRow(286)));
    EXPECT_EQ(Value(Item::zdmOutputOptionTypeRemote), remote);
    // The hard disk was the previous selection, so this also shows that moving to a row without a
    // rule does not switch the row that was left.
    EXPECT_EQ(Value(Item::zdmOutputOptionTypeHDD), 0);
}

TEST_F(OptionsDeviceOptionsTest, ADisabledOptionListSwitchesNothing) {
    SetValue(Item::zdmOutputOptionType14, 0);
    ASSERT_NE(OpenOptions(), nullptr);
    ControlEntry* list = ControlOf(Page::QXD_IDD_DIALOG_OPTION, Control::QXD_IDC_OPTION_CHOICE_OPTION);
    ASSERT_NE(list, nullptr);
    const int row = OptionRow(413);
    // LB_SETCURSEL selects without notifying the parent, so nothing is switched yet. For the same
    // reason the control's value has to be set by hand on the next line; a real click would do
    // both.
    SendMessageW(OptionList(), LB_SETCURSEL, static_cast<WPARAM>(row), 0);
    UiSetControlValue(ctx_, list, 413);
    list->stateFlags |= 0x4;  // the model disabled the control
    // Only the button release is sent. The same message is repeated once the flag is cleared, so
    // the state flag is the only difference between the two attempts.
    SendMessageW(OptionList(), WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
    EXPECT_EQ(Value(Item::zdmOutputOptionType14), 0);
    // Clears 0x4 together with 0x8. The complement is an int, hence the cast back to the width of
    // the flags.
    list->stateFlags &= static_cast<WORD>(~0xC);
    SendMessageW(OptionList(), WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
    EXPECT_EQ(Value(Item::zdmOutputOptionType14), 1) << "enabled again, the same click switches";
}

// How an option row looks: its background and the check picture left of its name.
struct RowLook {
    const char* what;
    WORD key;
    Settings settings;
    // Makes the test set bit 0x4 in the list's state flags before the row is drawn.
    bool listDisabled;
    int background;  // system colour
    DWORD picture;
};

TEST_F(OptionsDeviceOptionsTest, OptionRowsShowTheirStateAndGreyWhereTheyCannotBeUsed) {
    // Grey has two separate causes here. A disabled list greys its rows whether installed or
    // missing, while a remote option is grey in an enabled list as long as the remote output is 0.
    // With the remote output at 1 the remote row turns to the normal background but stays
    // unticked.
    const std::vector<RowLook> cases = {
        {"an installed option", 413, {{Item::zdmOutputOptionType14, 1}}, false, COLOR_WINDOW, kUiCheckPictureOn},
        {"a missing option", 413, {{Item::zdmOutputOptionType14, 0}}, false, COLOR_WINDOW, kUiCheckPictureOff},
        {"an installed option of a disabled list", 413, {{Item::zdmOutputOptionType14, 1}}, true, COLOR_BTNFACE,
         kUiCheckPictureOnDim},
        {"a missing option of a disabled list", 145, {{Item::zdmOutputOptionTypeHDD, 0}}, true, COLOR_BTNFACE,
         kUiCheckPictureOffDim},
        {"a remote option without the remote output", 285, {{Item::zdmOutputOptionTypeRemote, 0}}, false,
         COLOR_BTNFACE, kUiCheckPictureOffDim},
        {"a remote option with the remote output", 288, {{Item::zdmOutputOptionTypeRemote, 1}}, false, COLOR_WINDOW,
         kUiCheckPictureOff},
    };
    ASSERT_NE(OpenOptions(), nullptr);
    ControlEntry* list = ControlOf(Page::QXD_IDD_DIALOG_OPTION, Control::QXD_IDC_OPTION_CHOICE_OPTION);
    ASSERT_NE(list, nullptr);
    constexpr int kWidth = 200, kHeight = 16;
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HDC expected = CreateCompatibleDC(screen);
    // Made from the screen DC on purpose: a new memory DC holds a one-by-one monochrome bitmap,
    // and a bitmap compatible with it would have no colours to compare.
    HBITMAP bits = CreateCompatibleBitmap(screen, kWidth, kHeight);
    HBITMAP expectedBits = CreateCompatibleBitmap(screen, kWidth, kHeight);
    // The bitmaps the DCs came with are kept because a bitmap cannot be deleted while it is
    // selected; they go back in before the clean-up below.
    HGDIOBJ keptBits = SelectObject(dc, bits);
    HGDIOBJ keptExpected = SelectObject(expected, expectedBits);
    const WORD keptState = list->stateFlags;
    for (const RowLook& c : cases) {
        Set(c.settings);
        // Each case starts from the kept flags, so a disabled case does not leak into the next
        // one.
        list->stateFlags = c.listDisabled ? static_cast<WORD>(keptState | 0x4) : static_cast<WORD>(keptState & ~0xC);
        // Stands in for the message an owner-drawn list sends to its parent, and therefore goes to
        // the dialog. The row is identified by itemData, so itemID can stay 0 for every option.
        // itemState stays zero, which means neither selected nor focused, so the plain background
        // is expected and not the highlight.
        DRAWITEMSTRUCT d{};
        d.CtlType = ODT_LISTBOX;
        d.CtlID = Control::QXD_IDC_OPTION_CHOICE_OPTION;
        d.itemID = 0;
        d.itemAction = ODA_DRAWENTIRE;
        d.hwndItem = OptionList();
        d.hDC = dc;
        d.rcItem = RECT{0, 0, kWidth, kHeight};
        d.itemData = c.key;
        SendMessageW(dialog_, WM_DRAWITEM, Control::QXD_IDC_OPTION_CHOICE_OPTION, reinterpret_cast<LPARAM>(&d));
        // Samples x = 198, y = 8, close to the right edge, where neither the check picture nor the
        // start of the name lies.
        EXPECT_EQ(GetPixel(dc, kWidth - 2, kHeight / 2), GetSysColor(c.background)) << c.what;

        // The picture as the composer draws it on that background.
        RECT all{0, 0, kWidth, kHeight};
        // The reference is filled with the background the row should have, since the picture is
        // composed to keep what lies under it; another fill would show up as differing pixels.
        HBRUSH brush = CreateSolidBrush(GetSysColor(c.background));
        FillRect(expected, &all, brush);
        DeleteObject(brush);
        // Goes through the same composer with the expected picture number, so the check holds
        // whatever the picture looks like and fails only when another picture or position was
        // used.
        UiComposePicture(ctx_, Page(Page::QXD_IDD_DIALOG_OPTION), list, expected, &all, 0, 0, c.picture,
                         kPictureKeepBackground, 1);
        TEXTMETRICW metrics{};
        // The compared strip depends on the text height: a height of 16 compares columns 0 to 30
        // and stops before the name, which the reference does not contain. The row's width caps it
        // for a large font.
        GetTextMetricsW(dc, &metrics);
        int differing = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < 2 * metrics.tmHeight - 1 && x < kWidth; ++x)
                differing += GetPixel(dc, x, y) != GetPixel(expected, x, y) ? 1 : 0;
        EXPECT_EQ(differing, 0) << c.what << ": picture " << c.picture;
    }
    // The loop above uses only EXPECT, so a failed case still reaches this clean-up. The flags are
    // restored first, then each bitmap is deselected before it is deleted; created DCs are
    // deleted, while the screen DC is released.
    list->stateFlags = keptState;
    SelectObject(dc, keptBits);
    SelectObject(expected, keptExpected);
    DeleteObject(bits);
    DeleteObject(expectedBits);
    DeleteDC(dc);
    DeleteDC(expected);
    ReleaseDC(nullptr, screen);
}

TEST_F(OptionsDeviceOptionsTest, TheTrayListHoldsTheTraysTheModelAllowsAndKeepsTheirUsableFlags) {
    SetValue(Item::zdmSourceOptionTypeBank, 0);
    // Both flags are seeded with the opposite of what is expected: tray 3 is marked usable without
    // its unit and tray 2 unusable although it is listed. The checks below can pass only if
    // building the list rewrites them.
    SetValue(Tray(Item::zdmTrayField0, Resource::IDS_SOURCE_TRAY3), 1);
    SetValue(Tray(Item::zdmTrayField0, Resource::IDS_SOURCE_TRAY2), 0);
    ASSERT_NE(OpenOptions(), nullptr);
    const std::vector<LONG> rows = TrayRows();
    EXPECT_EQ(rows, (std::vector<LONG>{Resource::IDS_SOURCE_TRAY1, Resource::IDS_SOURCE_TRAY2, Resource::IDS_SOURCE_MULTI}));
    EXPECT_EQ(Value(Tray(Item::zdmTrayField0, Resource::IDS_SOURCE_TRAY3)), 0) << "a tray without its unit";
    EXPECT_EQ(Value(Tray(Item::zdmTrayField0, Resource::IDS_SOURCE_TRAY2)), 1) << "a listed tray";
    EXPECT_EQ(ControlValue(Control::QXD_IDC_OPTION_CHOICE_SOURCE), Resource::IDS_SOURCE_TRAY1) << "the first row is chosen";
    ASSERT_FALSE(rows.empty());
    // The answer is masked with the last argument, so it equals LVIS_SELECTED exactly when row 0
    // is selected. The control value above could be right without the row being highlighted.
    EXPECT_EQ(SendMessageW(TrayList(), LVM_GETITEMSTATE, 0, LVIS_SELECTED), LVIS_SELECTED);

    // Four columns with their headers.
    for (int i = 0; i < 4; ++i) {
        WCHAR text[64] = {};
        LVCOLUMNW column{};
        column.mask = LVCF_TEXT;
        // For a query the caller supplies the buffer and its size in characters; the list view
        // copies the header text into it.
        column.pszText = text;
        column.cchTextMax = 64;
        ASSERT_TRUE(SendMessageW(TrayList(), LVM_GETCOLUMNW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&column)));
        // The headers are consecutive strings: column 0 shows 6001 and column 3 shows 6004.
        EXPECT_EQ(std::u16string(text), String(6001 + i));
    }
}

TEST_F(OptionsDeviceOptionsTest, OnlyOptionsThatAskForItRebuildTheTrayList) {
    SetValue(Item::zdmSourceOptionTypeBank, 0);
    SetValue(Item::zdmSourceOptionType1Step, 0);
    SetValue(Item::zdmOutputOptionTypeHDD, 0);
    ASSERT_NE(OpenOptions(), nullptr);
    ASSERT_EQ(TrayRows().size(), 3u);
    // Changing the setting alone does not touch the open list, which is now out of date with its
    // three rows. That makes a rebuild visible: tray 3 appears only when the list is built again.
    SetValue(Item::zdmSourceOptionTypeBank, 1);  // the unit reported meanwhile
    ASSERT_TRUE(PlatChooseListItem(OptionList(), OptionRow(145)));
    EXPECT_EQ(TrayRows().size(), 3u) << "the hard disk leaves the tray list as it is";
    // The feed unit's setting was 0, so this click installs it. The rebuilt list picks up the bank
    // set above, and tray 3 is also marked usable, as checked last.
    ASSERT_TRUE(PlatChooseListItem(OptionList(), OptionRow(144)));
    EXPECT_EQ(TrayRows(), (std::vector<LONG>{Resource::IDS_SOURCE_TRAY1, Resource::IDS_SOURCE_TRAY2,
                                             Resource::IDS_SOURCE_TRAY3, Resource::IDS_SOURCE_MULTI}))
        << "a feed unit rebuilds it";
    EXPECT_EQ(Value(Tray(Item::zdmTrayField0, Resource::IDS_SOURCE_TRAY3)), 1);
}

TEST_F(OptionsDeviceOptionsTest, TheEditorsShowAndChangeTheSelectedTray) {
    const WORD tray2 = Resource::IDS_SOURCE_TRAY2;
    // The two trays get opposite values, so an editor that shows the wrong tray gives itself away:
    // orientation 0 checks button 2173 and 1 checks button 2175.
    SetValue(Tray(Item::zdmTrayOrient0, tray2), 1);
    SetValue(Tray(Item::zdmTrayLock0, tray2), 1);
    SetValue(Tray(Item::zdmTrayOrient0, Resource::IDS_SOURCE_TRAY1), 0);
    SetValue(Tray(Item::zdmTrayLock0, Resource::IDS_SOURCE_TRAY1), 0);
    ASSERT_NE(OpenOptions(), nullptr);
    EXPECT_EQ(IsDlgButtonChecked(dialog_, 2173), BST_CHECKED) << "tray 1 is fed portrait";
    EXPECT_EQ(IsDlgButtonChecked(dialog_, Control::QXD_IDC_OPTION_CHOICE_TRAYLOCK), BST_UNCHECKED);

    // Row 1 is tray 2, because the list starts with tray 1 and tray 2.
    ClickTrayRow(1);
    EXPECT_EQ(ControlValue(Control::QXD_IDC_OPTION_CHOICE_SOURCE), tray2);
    EXPECT_EQ(IsDlgButtonChecked(dialog_, 2175), BST_CHECKED) << "tray 2 is fed landscape";
    EXPECT_EQ(IsDlgButtonChecked(dialog_, Control::QXD_IDC_OPTION_CHOICE_TRAYLOCK), BST_CHECKED);

    // The editors write to tray 2 only.
    PlatClickWindow(Dlg(2173));
    EXPECT_EQ(Value(Tray(Item::zdmTrayOrient0, tray2)), 0);
    // The lock is a toggle, so the click takes it from the seeded 1 to 0.
    PlatClickWindow(Dlg(Control::QXD_IDC_OPTION_CHOICE_TRAYLOCK));
    EXPECT_EQ(Value(Tray(Item::zdmTrayLock0, tray2)), 0);
    HWND paper = Dlg(Control::QXD_IDC_OPTION_CHOICE_PAPERSIZE);
    const LRESULT papers = SendMessageW(paper, CB_GETCOUNT, 0, 0);
    ASSERT_GT(papers, 1);
    // Picks an entry other than the current one so that choosing it is a real change: index 1 when
    // 0 is selected, otherwise 0. With no selection CB_GETCURSEL gives -1, which also leads to 0.
    // This is why at least two papers are required above.
    const int other = SendMessageW(paper, CB_GETCURSEL, 0, 0) == 0 ? 1 : 0;
    // The item data is the paper's setting value, which is what must arrive in the tray's paper
    // setting.
    const LONG chosen = static_cast<LONG>(SendMessageW(paper, CB_GETITEMDATA, static_cast<WPARAM>(other), 0));
    ASSERT_TRUE(PlatChooseListItem(paper, other));
    EXPECT_EQ(Value(Tray(Item::zdmTray1Paper, tray2)), chosen);
    EXPECT_EQ(Value(Tray(Item::zdmTrayOrient0, Resource::IDS_SOURCE_TRAY1)), 0);
    EXPECT_EQ(Value(Tray(Item::zdmTrayLock0, Resource::IDS_SOURCE_TRAY1)), 0);

    // Back on tray 1 the editors show tray 1 again.
    ClickTrayRow(0);
    EXPECT_EQ(ControlValue(Control::QXD_IDC_OPTION_CHOICE_SOURCE), Resource::IDS_SOURCE_TRAY1);
    EXPECT_EQ(IsDlgButtonChecked(dialog_, 2173), BST_CHECKED);
}

TEST_F(OptionsDeviceOptionsTest, TheRuleTableAnswersByKeyAndGroupsInstallAMember) {
    for (WORD key : {143, 144, 8, 148, 413, 146, 145, 346, 350, 354, 356, 360, 362}) {
        const OptionRule* rule = UiFindOptionRule(key, 0);
        ASSERT_NE(rule, nullptr) << key;
        EXPECT_EQ(rule->key, key);
        EXPECT_EQ(rule->greyCondition, nullptr) << key;
        EXPECT_EQ(rule->group, nullptr) << key;
    }
    int rows = 0;
    // The table ends with a row whose key is 0. Together with the loop above, the count shows that
    // the table holds exactly the 13 listed keys; a new rule needs its key added there and this
    // number raised.
    for (const OptionRule* r = UiGetOptionRuleTable(0); r->key != 0; ++r) ++rows;
    EXPECT_EQ(rows, 13);
    // Key 0 marks the end of the table and must not be found as a rule. Key 285 is one of the
    // remote options, which have no rule.
    EXPECT_EQ(UiFindOptionRule(0, 0), nullptr);
    EXPECT_EQ(UiFindOptionRule(285, 0), nullptr);
    EXPECT_EQ(UiFindOptionRule(147, 0), nullptr);
    // No row has a group: nothing is installed and no part of the dialog is asked for.
    SetValue(Item::zdmOutputOptionTypeHDD, 0);
    // Returning 0 is not enough on its own; the hard disk is set to 0 first so that an unwanted
    // installation would show.
    EXPECT_EQ(UiApplyOptionGroups(ctx_, UiFindOptionRule(145, 0)), 0u);
    EXPECT_EQ(Value(Item::zdmOutputOptionTypeHDD), 0);
}

// --- Pictures: the check boxes of the option rows and the pages of the tray rows ---

// Whether a pixel of that colour lies in the rectangle of the DC.
bool HasColour(HDC dc, const RECT& r, COLORREF colour) {
    // The right and bottom edges are exclusive, so an empty rectangle gives false. The colour must
    // match exactly; a blended edge pixel does not count.
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            if (GetPixel(dc, x, y) == colour) return true;
    return false;
}
// The bounding box of the pixels of that colour in the rectangle (empty when none): the first
// and last rows and columns that hold one.
RECT ColourBox(HDC dc, const RECT& r, COLORREF colour) {
    // Each edge moves inward until its outermost row or column holds the colour. Pixels at x 3 to
    // 12 and y 2 to 11 give {3, 2, 13, 12}: right and bottom are exclusive, so the differences are
    // the true width and height of 10.
    RECT box{};
    auto row = [&](LONG y) { return HasColour(dc, RECT{r.left, y, r.right, y + 1}, colour); };
    auto column = [&](LONG x) { return HasColour(dc, RECT{x, r.top, x + 1, r.bottom}, colour); };
    LONG top = r.top, bottom = r.bottom, left = r.left, right = r.right;
    while (top < bottom && !row(top)) ++top;
    while (bottom > top && !row(bottom - 1)) --bottom;
    while (left < right && !column(left)) ++left;
    while (right > left && !column(right - 1)) --right;
    // Checking the height is enough, since a row that holds the colour means some column does too.
    // When no pixel matches, top has run down to bottom and the box stays all zero, which
    // IsRectEmpty reports as empty.
    if (top < bottom) box = RECT{left, top, right, bottom};
    return box;
}

// An option row draws its check box left of its name: framed, ticked when the option is
// installed, in grey where the row cannot be used.
TEST_F(OptionsDeviceOptionsTest, OptionRowsDrawTheirCheckBoxes) {
    ASSERT_NE(OpenOptions(), nullptr);
    ControlEntry* list = ControlOf(Page::QXD_IDD_DIALOG_OPTION, Control::QXD_IDC_OPTION_CHOICE_OPTION);
    ASSERT_NE(list, nullptr);
    // The same value GetPixel returns for a point outside the DC, so it must not be passed to the
    // colour search; the loop branches on it first.
    constexpr COLORREF kNone = 0xFFFFFFFF;
    struct Case {
        const char* what;
        LONG installed;
        bool disabled;
        COLORREF frame;
        COLORREF tick;  // kNone: no tick
    };
    // The tick colours differ from the frame colours in every case, so the box measured from the
    // frame colour is not stretched by the tick.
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
        // This setting belongs to key 413, the row drawn below, so it decides whether the tick
        // appears.
        SetValue(Item::zdmOutputOptionType14, c.installed);
        list->stateFlags = c.disabled ? static_cast<WORD>(keptState | 0x4) : static_cast<WORD>(keptState & ~0xC);
        DRAWITEMSTRUCT d{};
        d.CtlType = ODT_LISTBOX;
        d.CtlID = Control::QXD_IDC_OPTION_CHOICE_OPTION;
        d.itemAction = ODA_DRAWENTIRE;
        d.hwndItem = OptionList();
        d.hDC = dc;
        d.rcItem = RECT{0, 0, kWidth, kHeight};
        d.itemData = 413;  // the finisher's option key
        SendMessageW(dialog_, WM_DRAWITEM, Control::QXD_IDC_OPTION_CHOICE_OPTION, reinterpret_cast<LPARAM>(&d));
        // The box lies in the room left of the name (twice the text height).
        const RECT room{0, 0, 2 * kHeight, kHeight};
        const RECT frame = ColourBox(dc, room, c.frame);
        EXPECT_FALSE(IsRectEmpty(&frame)) << "the box is drawn";
        EXPECT_EQ(frame.right - frame.left, frame.bottom - frame.top) << "a square";
        if (c.tick == kNone) {
            // Both tick colours are ruled out, so a tick drawn in the wrong shade for the list's
            // state fails as well.
            EXPECT_FALSE(HasColour(dc, frame, RGB(0, 0, 0)));
            EXPECT_FALSE(HasColour(dc, frame, RGB(128, 128, 128)));
        } else {
            EXPECT_TRUE(HasColour(dc, frame, c.tick)) << "the tick";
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
TEST_F(OptionsDeviceOptionsTest, TrayRowsDrawTheirOrientationPage) {
    ASSERT_NE(OpenOptions(), nullptr);
    HWND trays = TrayList();
    ASSERT_NE(trays, nullptr);
    ASSERT_GT(SendMessageW(trays, LVM_GETITEMCOUNT, 0, 0), 0);
    // With iItem left at 0 this asks for the first row, and its item data tells which tray's
    // orientation has to be changed below.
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
    // The orientation column is the third, so the widths of the first two are skipped. With a row
    // starting at 0 and widths of 80, 60 and 50, the cell runs from 140 to 190.
    cell.left = row.left + static_cast<LONG>(SendMessageW(trays, LVM_GETCOLUMNWIDTH, 0, 0) +
                                             SendMessageW(trays, LVM_GETCOLUMNWIDTH, 1, 0));
    cell.right = cell.left + static_cast<LONG>(SendMessageW(trays, LVM_GETCOLUMNWIDTH, 2, 0));
    for (LONG turned : {0, 1}) {
        SCOPED_TRACE(turned);
        CfgSetItemValue(ctx_, orientation, turned);
        // The value is written directly to the store, so the list is invalidated by hand;
        // UpdateWindow then paints at once, before the pixels are read.
        InvalidateRect(trays, nullptr, TRUE);
        UpdateWindow(trays);
        HDC dc = GetDC(trays);
        const RECT page = ColourBox(dc, cell, RGB(0, 0, 0));
        // Released before the ASSERT, because a failing one leaves the test immediately and would
        // keep the DC.
        ReleaseDC(trays, dc);
        ASSERT_FALSE(IsRectEmpty(&page)) << "a page is drawn in the orientation column";
        // With feed type 1 the turned page lies and the straight one stands; with another feed
        // type it is the other way round. A page counts as lying only when it is strictly wider
        // than tall.
        const bool lying = turned != 0 ? longFeed : !longFeed;
        EXPECT_EQ(page.right - page.left > page.bottom - page.top, lying);
    }
}

// The picture above each orientation button shows the page as that button's text says it
// goes in: lying (wider than tall) over "Long edge first", standing over "Short edge first",
// on a machine of either feed, whose buttons swap their texts.
TEST_F(OptionsDeviceOptionsTest, EachOrientationPictureShowsThePageAsItsButtonSaysItIsFed) {
    struct Case {
        WORD picture;
        WORD button;
    };
    const Case cases[] = {
        {Control::QXD_IDC_OPTION_BMP_PORTLAIT, 2173},
        {Control::QXD_IDC_OPTION_BMP_LANDSCAPE, 2175},
    };
    const std::u16string longEdge = String(13725);
    const std::u16string shortEdge = String(13724);
    // The raw value is kept, not the decoded one, so that the same form can be written back at the
    // end.
    const LONG keptFeed = static_cast<LONG>(CfgGetItemValue(ctx_, Item::zdmMachineTypeFeed));
    for (LONG feed : {0, 1}) {
        SCOPED_TRACE(feed);
        // Set before the page is opened, so that both the button texts and the pictures are made
        // for this feed.
        CfgSetItemValue(ctx_, Item::zdmMachineTypeFeed, static_cast<ULONG_PTR>(feed));
        ASSERT_NE(OpenOptions(), nullptr);
        for (const Case& c : cases) {
            HWND picture = Dlg(c.picture);
            ASSERT_NE(picture, nullptr);
            WCHAR text[64] = {};
            GetWindowTextW(Dlg(c.button), text, 64);
            const std::u16string said(text);
            // Any other text would count as short edge in the comparison below, so it is ruled out
            // here.
            ASSERT_TRUE(said == longEdge || said == shortEdge) << c.button;
            HDC dc = RepaintedDC(picture);
            RECT client{};
            GetClientRect(picture, &client);
            const RECT page = ColourBox(dc, client, RGB(0, 0, 0));
            ReleaseDC(picture, dc);
            // The options module leaves the pictures to the frame's picture painting.
            EXPECT_EQ(UiOptionDialogItemHandler(ctx_, Page(Page::QXD_IDD_DIALOG_OPTION),
                                                ControlOf(Page::QXD_IDD_DIALOG_OPTION, c.picture), WM_PAINT, 0, 0),
                      0)
                << c.picture;
            ASSERT_FALSE(IsRectEmpty(&page)) << "a page is drawn above button " << c.button;
            EXPECT_EQ(page.right - page.left > page.bottom - page.top, said == longEdge)
                << "button " << c.button << " feeds the page by its " << (said == longEdge ? "long" : "short") << " edge";
        }
        // The next pass needs a page built for the other feed. The handle is cleared as well, so
        // that no lookup can use the destroyed window.
        DestroyWindow(dialog_);
        dialog_ = nullptr;
    }
    CfgSetItemValue(ctx_, Item::zdmMachineTypeFeed, static_cast<ULONG_PTR>(keptFeed));
}


// The Options page's Defaults on each reference printer. A person installs every option the page
// lists and changes the memory and each listed tray's paper, paper type, orientation and lock;
// Defaults then puts back what the new printer has, and the options it leaves installed agree
// with the option dependency table (no option installed beside one its rule switches off).
class OptionsPageDefaultsTest : public OptionsDeviceOptionsTest, public ::testing::WithParamInterface<const char*> {
protected:
    // Gives the base fixture the printer of the current test parameter, so the same test body runs
    // once for each name in the instantiation.
    const char* Model() const override { return GetParam(); }

    // Every setting the page reaches: those of the dependency table and those of each tray.
    std::vector<WORD> PageSettings() const {
        std::vector<WORD> ids = {Item::zdmPrinterMemory};
        // A list ends with item id 0 and may also be null, so both ends are checked.
        auto addList = [&ids](const OptionSettingValue* list) {
            for (; list != nullptr && list->itemId != 0; ++list) ids.push_back(list->itemId);
        };
        for (const OptionRule* r = UiGetOptionRuleTable(0); r->key != 0; ++r) {
            ids.push_back(r->setting);
            // A second setting of 0 means the rule has none. A setting named by several rules is
            // listed more than once, which does no harm: both readings use the same id list and
            // are compared by position.
            if (r->setting2 != 0) ids.push_back(r->setting2);
            addList(r->onList);
            addList(r->offList);
        }
        // Takes all 32 offsets of the five tray settings, 160 ids, and not just the listed trays,
        // so a change to a tray the page does not show is noticed too.
        for (WORD n = 0; n < 32; ++n)
            for (WORD first : {Item::zdmTrayField0, Item::zdmTray1Paper, Item::zdmTray1Media, Item::zdmTrayOrient0,
                               Item::zdmTrayLock0})
                ids.push_back(static_cast<WORD>(first + n));
        return ids;
    }
    std::vector<LONG> Values(const std::vector<WORD>& ids) {
        std::vector<LONG> values;
        for (WORD id : ids) values.push_back(Value(id));
        return values;
    }
    // An installed option whose switch-on list does not hold contradicts the table.
    void ExpectOptionsAgreeWithTheirRules(const char* when) {
        for (const OptionRule* r = UiGetOptionRuleTable(0); r->key != 0; ++r) {
            // A rule constrains other settings only while its option is installed. An installed
            // finisher, for example, requires the mailbox to be 0.
            if (!UiIsOptionInstalled(ctx_, r)) continue;
            for (const OptionSettingValue* e = r->onList; e != nullptr && e->itemId != 0; ++e)
                EXPECT_EQ(Value(e->itemId), e->value) << when << ": option " << r->key << " beside setting " << e->itemId;
        }
    }
};

TEST_P(OptionsPageDefaultsTest, DefaultsPutsBackTheOptionsAndTraysOfANewPrinter) {
    const std::vector<WORD> ids = PageSettings();
    // Read before the page opens and before anything is changed; this is the state Defaults has to
    // bring back.
    const std::vector<LONG> fresh = Values(ids);
    ExpectOptionsAgreeWithTheirRules("a new printer");
    ASSERT_NE(OpenOptions(), nullptr);

    const LRESULT rows = SendMessageW(OptionList(), LB_GETCOUNT, 0, 0);
    ASSERT_GT(rows, 0);
    int installed = 0;
    for (LRESULT i = 0; i < rows; ++i) {
        const OptionRule* rule = UiFindOptionRule(static_cast<DWORD>(SendMessageW(OptionList(), LB_GETITEMDATA, i, 0)), 0);
        // A row skipped here is not counted, so the comparison after the loop fails if a listed
        // row has no rule or was already installed.
        if (rule == nullptr || UiIsOptionInstalled(ctx_, rule)) continue;
        ASSERT_TRUE(PlatChooseListItem(OptionList(), static_cast<int>(i)));
        // Counted directly after its own click, because a later click may take the option out
        // again through its rule. The total is therefore the number of successful installations,
        // not of options installed together at the end.
        installed += UiIsOptionInstalled(ctx_, rule) ? 1 : 0;
    }
    EXPECT_EQ(installed, rows) << "every option the page lists was installed";
    SetValue(Item::zdmPrinterMemory, Resource::IDS_OPTION_RAM64);
    for (LONG tray : TrayRows()) {
        SetValue(Tray(Item::zdmTray1Paper, static_cast<WORD>(tray)), Resource::IDS_PAPERSIZE_A5);
        SetValue(Tray(Item::zdmTray1Media, static_cast<WORD>(tray)), Resource::IDS_MEDIATYPE_THICK);
        SetValue(Tray(Item::zdmTrayOrient0, static_cast<WORD>(tray)), 1);
        SetValue(Tray(Item::zdmTrayLock0, static_cast<WORD>(tray)), 1);
    }
    // Without a difference at this point, the comparison after Defaults would pass even if the
    // button did nothing.
    ASSERT_NE(Values(ids), fresh);

    PlatClickWindow(Dlg(Control::QXD_IDC_OPTION_BUTTON_DEFAULT));
    PlatPumpMessages();
    const std::vector<LONG> after = Values(ids);
    // Compared one by one, not as whole vectors, so that a failure names each setting that was not
    // put back.
    for (size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(after[i], fresh[i]) << "setting " << ids[i];
    ExpectOptionsAgreeWithTheirRules("after Defaults");
}

INSTANTIATE_TEST_SUITE_P(ReferencePrinters, OptionsPageDefaultsTest, ::testing::Values("QSVLC4525.PPD", "QSVLM4020.PPD"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             // Takes five characters from position 4, so "QSVLC4525.PPD" becomes
                             // "C4525". The dot has to be left out, since a test name may hold
                             // only letters, digits and underscores, and the names must differ
                             // from each other.
                             return std::string(info.param).substr(4, 5);
                         });

}  // namespace
