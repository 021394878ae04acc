// The modules' UI item hooks and their order, the frame's own page texts, the value-picture
// and button-caption tables, and the named controls refreshed after a change elsewhere.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame_fixture.h"
#include "qsvl/presets.h"
#include "session/feature_modules.h"
#include "sheet/control_values.h"
#include "sheet/item_hooks.h"

namespace {

// What the test hooks saw: module number, message and the module data they were given.
struct HookCall {
    int module;
    UINT message;
    PageEntry* page;
    ControlEntry* control;
    WPARAM wParam;
    LPARAM lParam;
    void* data;
};
// Calls are appended as they happen, so an index here is a position in the asking order. The list
// is a global because the hooks are plain functions with no fixture to write to.
std::vector<HookCall> g_hookCalls;

// The hook's arguments do not say which module is being asked, so the number is fixed as a
// template argument. Each pair of module and answer yields a separate function that fits a hook
// slot.
template <int Module, LONG Answer>
LONG RecordingHook(SettingsContext*, void* message, void* data) {
    const auto* m = static_cast<const UiItemMessage*>(message);
    g_hookCalls.push_back({Module, m->message, m->page, m->control, m->wParam, m->lParam, data});
    return Answer;
}

// Adds real windows to the base fixture's pages, so handlers that look up a control by window or
// by id have something to find.
class FrameHooksTest : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        g_hookCalls.clear();
    }
    void TearDown() override {
        // Pages lose their window handles before the windows are destroyed, so no page names a
        // dead window when the base tear-down runs last.
        for (PageEntry* page : openPages_) page->window = nullptr;
        for (HWND w : windows_) DestroyWindow(w);
        FrameTest::TearDown();
    }
    // The page with a window of its own, as while the page is shown; none when not found.
    PageEntry* OpenPage(SettingsContext* ctx, WORD pageId) {
        // The window is attached to the context's own page entry, not to a copy, so code that
        // reaches the page through the context sees it as open.
        PageEntry* page = FramePage(ctx, pageId);
        if (page == nullptr) return nullptr;
        page->window = Window(u"Static");
        openPages_.push_back(page);
        return page;
    }
    // With a parent, the menu argument of CreateWindowExW is the child's control id. Without one
    // it would be a menu handle, so top-level windows must keep the default id of 0.
    HWND Window(LPCWSTR cls, HWND parent = nullptr, int id = 0, DWORD style = 0) {
        HWND w = CreateWindowExW(0, cls, u"", (parent ? WS_CHILD : WS_OVERLAPPED) | style, 0, 0, 200, 100, parent,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
        // ASSERT_NE cannot be used in a function that returns a value, so a failure is recorded
        // and the null handle is still returned.
        EXPECT_NE(w, nullptr);
        // Only top-level windows are kept for tear-down, because DestroyWindow takes the children
        // down with their parent.
        if (parent == nullptr) windows_.push_back(w);
        return w;
    }
    static std::u16string Text(HWND w) {
        // The zeroed buffer reads as empty text if the call fails. Longer captions are cut at 255
        // characters.
        WCHAR text[256] = {};
        GetWindowTextW(w, text, 256);
        return text;
    }

private:
    std::vector<HWND> windows_;
    std::vector<PageEntry*> openPages_;
};

TEST(FrameHooksTables, CompiledInTablesHaveTheirRows) {
    LONG count = 0;
    const FeatureModule* inUse = CfgGetFeatureModuleTable(&count);
    const FeatureModule* core = CfgGetLibraryFeatureModuleTable();
    const auto rows = UiGetFeatureModuleRows();
    // Both counts are fatal checks because the loop and rows[4] below index the tables without
    // further tests.
    ASSERT_EQ(rows.size(), 10u);
    ASSERT_EQ(count, 10);
    // This compares addresses, so an equal copy of the table would not pass.
    EXPECT_EQ(inUse, rows.data()) << "the driver's contexts copy the user interface's table";
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(rows[i].dataSize, core[i].dataSize) << "module " << i << " gets the data block its hooks use";
    EXPECT_EQ(rows[4].dataSize, 8);
    EXPECT_EQ(UiGetValuePictureTable().size(), 4u);
    EXPECT_EQ(UiGetButtonCaptionTable().size(), 24u);
}

TEST_F(FrameHooksTest, ModulesAreAskedInOrderUntilOneAnswers) {
    SettingsContext* ctx = NewContext();
    ASSERT_NE(ctx, nullptr);
    HookList* list = ctx->work->hookList;
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count, 10);
    // The hooks are installed out of order, so the recorded order can only come from the slot
    // positions. Module 2 declines with 0, module 4 answers 1, and module 7 would also answer but
    // must not be reached.
    list->modules[7].controlHook = RecordingHook<7, 1>;
    list->modules[2].controlHook = RecordingHook<2, 0>;
    list->modules[4].controlHook = RecordingHook<4, 1>;
    list->modules[9].controlHook = nullptr;  // an empty slot is passed over

    PageEntry* page = FramePage(ctx, Page::QXD_IDD_BASIC);
    ControlEntry* control = FrameControl(ctx, Page::QXD_IDD_BASIC, Control::QXD_IDC_BASIC_CHOICE_PRESETNAME);
    // The modules that keep their own hooks have to decline this message too, or module 4 would
    // not be the one that answers. The two parameters are distinct values that must arrive
    // unchanged.
    EXPECT_EQ(UiRunItemHooks(ctx, page, control, WM_COMMAND, 0x10001, 0x20), 1);
    ASSERT_EQ(g_hookCalls.size(), 2u) << "the module after the answering one is not asked";
    EXPECT_EQ(g_hookCalls[0].module, 2);
    EXPECT_EQ(g_hookCalls[1].module, 4);
    const HookCall& call = g_hookCalls[1];
    EXPECT_EQ(call.message, static_cast<UINT>(WM_COMMAND));
    EXPECT_EQ(call.page, page);
    EXPECT_EQ(call.control, control);
    EXPECT_EQ(call.wParam, 0x10001u);
    EXPECT_EQ(call.lParam, 0x20);
    EXPECT_EQ(call.data, list->modules[4].data);
    EXPECT_NE(call.data, nullptr);

    // Nobody answers: 0 after every module with a hook was asked.
    g_hookCalls.clear();
    // With every recording hook now declining, the walk goes on to the end of the list: modules 2,
    // 4 and 7 are recorded, and the empty slot 9 is reached as well.
    list->modules[4].controlHook = RecordingHook<4, 0>;
    list->modules[7].controlHook = RecordingHook<7, 0>;
    list->modules[0].controlHook = nullptr;  // the preset module places the focus on this page
    EXPECT_EQ(UiDispatchItemHooks(ctx, page, nullptr, 32775, 5, 0), 0);
    ASSERT_EQ(g_hookCalls.size(), 3u);
    EXPECT_EQ(g_hookCalls[2].module, 7);
    EXPECT_EQ(g_hookCalls[2].message, 32775u);
}

TEST_F(FrameHooksTest, WithoutContextOnlyTheFrameIsAsked) {
    SettingsContext* ctx = NewContext();
    ASSERT_NE(ctx, nullptr);
    ctx->work->hookList->modules[0].controlHook = RecordingHook<0, 1>;
    // Without a context there is no hook list to walk, so the hook installed in ctx stays silent.
    // The same message sent with ctx below gets its answer of 1.
    EXPECT_EQ(UiRunItemHooks(nullptr, nullptr, nullptr, WM_MEASUREITEM, 0, 0), 0);
    EXPECT_TRUE(g_hookCalls.empty());
    EXPECT_EQ(UiRunItemHooks(ctx, nullptr, nullptr, WM_MEASUREITEM, 0, 0), 1);
    EXPECT_EQ(g_hookCalls.size(), 1u);
}

TEST_F(FrameHooksTest, OptionDialogRadioTextsSwapWithTheFeedType) {
    SettingsContext* ctx = NewContext();
    ASSERT_NE(ctx, nullptr);
    PageEntry* page = OpenPage(ctx, Page::QXD_IDD_DIALOG_OPTION);
    ASSERT_NE(page, nullptr);
    // Both radio buttons are children of the page window and carry the ids under which the handler
    // looks for them.
    HWND first = Window(u"Button", page->window, 2173, BS_AUTORADIOBUTTON);
    HWND second = Window(u"Button", page->window, 2175, BS_AUTORADIOBUTTON);

    const struct {
        LONG feed;
        const char16_t* first;
        const char16_t* second;
    } cases[] = {{0, u"Long edge first", u"Short edge first"}, {1, u"Short edge first", u"Long edge first"}};
    for (const auto& c : cases) {
        // The feed type is stored before each call because the texts are chosen when WM_INITDIALOG
        // is handled. Feed 0 puts the long edge first and feed 1 the short edge.
        CfgSetItemValue(ctx, Item::zdmMachineTypeFeed, static_cast<ULONG_PTR>(c.feed));
        EXPECT_EQ(UiBuiltInItemHandler(ctx, page, nullptr, WM_INITDIALOG), 0) << "the frame never consumes";
        EXPECT_EQ(Text(first), c.first) << c.feed;
        EXPECT_EQ(Text(second), c.second) << c.feed;
    }
    // Control-level calls and other messages leave the texts alone.
    SetWindowTextW(first, u"kept");
    UiBuiltInItemHandler(ctx, page, CfgFindControlByCtrlId(ctx, page, 2173), WM_INITDIALOG);
    UiBuiltInItemHandler(ctx, page, nullptr, WM_COMMAND);
    EXPECT_EQ(Text(first), u"kept");

    // The swap is the Options page's alone: the bypass tray's orientation dialog keeps its own
    // radio texts whatever the feed type.
    PageEntry* bypass = OpenPage(ctx, Page::QXD_IDD_DIALOG_ORIENTATION);
    ASSERT_NE(bypass, nullptr);
    HWND portrait = Window(u"Button", bypass->window, 65, BS_AUTORADIOBUTTON);
    HWND landscape = Window(u"Button", bypass->window, 66, BS_AUTORADIOBUTTON);
    for (LONG feed : {0, 1}) {
        // The texts are written again in each round, so a change made under one feed type cannot
        // carry over into the check of the other.
        SetWindowTextW(portrait, u"Portrait");
        SetWindowTextW(landscape, u"Landscape");
        CfgSetItemValue(ctx, Item::zdmMachineTypeFeed, static_cast<ULONG_PTR>(feed));
        EXPECT_EQ(UiBuiltInItemHandler(ctx, bypass, nullptr, WM_INITDIALOG), 0);
        EXPECT_EQ(Text(portrait), u"Portrait") << feed;
        EXPECT_EQ(Text(landscape), u"Landscape") << feed;
    }
}

TEST_F(FrameHooksTest, EditPageKeepsItsPagesPerSheetCaptionWithoutTheFeature) {
    SettingsContext* ctx = NewContext();
    ASSERT_NE(ctx, nullptr);
    PageEntry* page = OpenPage(ctx, Page::QXD_IDD_EDIT);
    ASSERT_NE(page, nullptr);
    HWND nup = Window(u"Static", page->window, Control::QXD_IDC_EDIT_CHOICE_NUP);
    SetWindowTextW(nup, u"Pages per sheet");
    // This goes through the whole module chain rather than the frame's handler alone, so no module
    // may answer or touch the caption.
    EXPECT_EQ(UiRunItemHooks(ctx, page, nullptr, WM_INITDIALOG, 0, 0), 0);
    EXPECT_EQ(Text(nup), u"Pages per sheet");
}

TEST_F(FrameHooksTest, ValuePicturesFollowTheControlsState) {
    SettingsContext* ctx = NewContext();
    ASSERT_NE(ctx, nullptr);
    // The lookups take no context, so bare entries with only a control id filled in are enough.
    ControlEntry colour{};
    colour.controlId = Control::QXD_IDC_ILLEGALCOPY_PROTECT_CHOICE_COLOR;
    ControlEntry other{};
    other.controlId = Control::QXD_IDC_ILLEGALCOPY_PROTECT_CHOICE_PATTERN_TYPE;
    const struct {
        DWORD value, picture, disabled;
    } rows[] = {{13137, 7447, 7451}, {13138, 7446, 7450}, {13139, 7445, 7449}, {13140, 7448, 7452}};
    HWND combo = Window(u"Static");
    colour.window = combo;
    // The same window is switched between enabled and disabled, so only its state can change the
    // result. For example, 13137 gives 7447 while enabled and 7451 while disabled.
    for (const auto& r : rows) {
        EnableWindow(combo, TRUE);
        EXPECT_EQ(UiFindValuePicture(&colour, r.value), r.picture) << r.value;
        EnableWindow(combo, FALSE);
        EXPECT_EQ(UiFindValuePicture(&colour, r.value), r.disabled) << r.value;
        EXPECT_EQ(UiFindValueBalloon(&colour, r.value), 0u);
        EXPECT_EQ(UiFindValuePicture(&other, r.value), 0u);
    }
    // 13141 is one past the last listed value. A value without a row gives 0, even on the right
    // control.
    EXPECT_EQ(UiFindValuePicture(&colour, 13141), 0u);
    EXPECT_EQ(UiFindValuePicture(&colour, 0), 0u);
    // Without a window the control's disabled code decides.
    colour.window = nullptr;
    // The loop left the real window disabled, but the entry no longer points to it. Bit 0x4 alone
    // therefore selects 7451, and clearing it brings back 7447.
    colour.stateFlags = 0x4;
    EXPECT_EQ(UiFindValuePicture(&colour, 13137), 7451u);
    colour.stateFlags = 0;
    EXPECT_EQ(UiFindValuePicture(&colour, 13137), 7447u);
}

TEST_F(FrameHooksTest, ButtonCaptionLookupRemembersTheLastId) {
    SettingsContext* ctx = NewContext();
    ASSERT_NE(ctx, nullptr);
    // There are three outcomes: a string id, kUiEmptyCaption for a button listed without a text,
    // and 0 for a control that has no caption row.
    const struct {
        WORD control;
        DWORD caption;
    } cases[] = {
        {Control::QXD_IDC_PRESET_BUTTON_CHANGE, 13187},
        {Control::QXD_IDC_BASIC_BUTTON_MAINTENANCE, kUiEmptyCaption},
        {Control::QXD_IDC_MAINTENANCE_BUTTON_MOVEBACK, 13189},
        {Control::QXD_IDC_MASTERPRINT2_BUTTON_PRESETSAVE, kUiEmptyCaption},
        {Control::QXD_IDC_PRESET_ICONLIST, 0},
    };
    for (const auto& c : cases) {
        ControlEntry entry{};
        entry.controlId = c.control;
        // 777 is none of the expected results, so the lookup has to overwrite it in every case,
        // including with 0 when nothing is found.
        ctx->work->frame.buttonCaptionId = 777;
        EXPECT_EQ(UiLoadButtonCaptionId(ctx, &entry), c.caption) << c.control;
        EXPECT_EQ(ctx->work->frame.buttonCaptionId, c.caption) << c.control;
    }
    ctx->work->frame.buttonCaptionId = 13187;
    UiClearButtonCaptionId(ctx);
    EXPECT_EQ(ctx->work->frame.buttonCaptionId, 0);
}

TEST_F(FrameHooksTest, IconListPastTheLastPresetFallsBackToTheFirst) {
    SettingsContext* ctx = NewContext();
    ASSERT_NE(ctx, nullptr);
    ASSERT_NE(CfgAppendPresetEntry(ctx, u"first.qps", u"First", u""), 0);
    ASSERT_NE(CfgAppendPresetEntry(ctx, u"second.qps", u"Second", u""), 0);
    ASSERT_EQ(StoReadPresetCount(ctx), 2);
    PageEntry* page = FramePage(ctx, Page::QXD_IDD_PRESET);
    ASSERT_NE(page, nullptr);

    // Only an open page's list is corrected.
    WriteStored(ctx, Item::zdmPresetNo, 5);
    UiRefreshPresetControls(ctx);
    EXPECT_EQ(ReadStored(ctx, Item::zdmPresetNo), 5);

    ASSERT_EQ(OpenPage(ctx, Page::QXD_IDD_PRESET), page);
    const struct {
        LONG stored, after;
    } cases[] = {{5, 0}, {2, 0}, {1, 1}, {0, 0}, {-1, -1}};
    // Stored numbers 5 and 2 are at or past the count of 2 and become 0. The valid 1 and 0 stay,
    // and so does -1, which is not treated as past the end.
    for (const auto& c : cases) {
        WriteStored(ctx, Item::zdmPresetNo, c.stored);
        UiRefreshPresetControls(ctx);
        EXPECT_EQ(ReadStored(ctx, Item::zdmPresetNo), c.after) << c.stored;
    }
}

TEST_F(FrameHooksTest, StampTypeComboIsEmptiedWhileAWatermarkIsActive) {
    SettingsContext* ctx = NewContext();
    ASSERT_NE(ctx, nullptr);
    PageEntry* page = OpenPage(ctx, Page::QXD_IDD_EDIT);
    ControlEntry* entry = FrameControl(ctx, Page::QXD_IDD_EDIT, Control::QXD_IDC_EDIT_CHOICE_STAMP_TYPE);
    ASSERT_NE(page, nullptr);
    ASSERT_NE(entry, nullptr);
    HWND combo = Window(u"ComboBox", page->window, Control::QXD_IDC_EDIT_CHOICE_STAMP_TYPE, CBS_DROPDOWNLIST);
    // The refresh finds the combo through the control entry, so the handle has to be stored there
    // and not just exist under the page.
    entry->window = combo;
    SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"Confidential"));
    SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"Draft"));

    CfgSetItemValue(ctx, Item::zdmFuncSelectWaterMark, 0);
    UiRefreshStampTypeCombo(ctx);
    EXPECT_EQ(SendMessageW(combo, CB_GETCOUNT, 0, 0), 2);

    CfgSetItemValue(ctx, Item::zdmFuncSelectWaterMark, 1);
    UiRefreshStampTypeCombo(ctx);
    EXPECT_EQ(SendMessageW(combo, CB_GETCOUNT, 0, 0), 0);
    // Tear-down resets only the page windows, so the control's handle is cleared here before the
    // combo is destroyed along with its parent.
    entry->window = nullptr;
}

}  // namespace
