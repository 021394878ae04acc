// The page refresh: hidden and disabled windows from the model's conditions, the refresh that
// a refresh in progress drops, preset tracking to "settings of my own", the preset icon list's
// repaint, lock pictures, and the focus leaving a control that became disabled.
#include <gtest/gtest.h>

#include "cycle_fixture.h"
#include "modules/module_hooks.h"
#include "setup/preset_lists.h"
#include "sheet/change_cycle.h"
#include "sheet/page_refresh.h"
#include "sheet/table_init.h"

using namespace cycle_test;

namespace {

bool Visible(HWND h) { return (GetWindowLongW(h, GWL_STYLE) & WS_VISIBLE) != 0; }
bool Enabled(HWND h) { return (GetWindowLongW(h, GWL_STYLE) & WS_DISABLED) == 0; }
bool NeedsPaint(HWND h) {
    RECT r{};
    return GetUpdateRect(h, &r, FALSE) != FALSE;
}

}  // namespace

TEST_F(CycleTest, RefreshShowsTheModelsHiddenAndDisabledStates) {
    PageEntry* finish = Page(Page::QXD_IDD_FINISH);
    ControlEntry* staple = Bind(finish, Control::QXD_IDC_FINISH_CHOICE_STAPLE);
    PageEntry* edit = Page(Page::QXD_IDD_EDIT);
    ControlEntry* duplex = Bind(edit, Control::QXD_IDC_EDIT_CHOICE_DUPLEX);

    Set(Item::zdmFuncSelectSort, 0);
    Set(Item::zdmMediaType, Resource::IDS_MEDIATYPE_TRANSPARENCY);
    // The refresh of one page clears the change marks, so the second page is refreshed fully.
    UiRefreshPage(ctx, finish, 0);
    EXPECT_FALSE(Visible(staple->window));
    EXPECT_EQ(staple->stateFlags & 0xFu, 1u | (1u << 2));  // hidden, and so disabled
    UiRefreshPage(ctx, edit, 1);
    EXPECT_TRUE(Visible(duplex->window));
    EXPECT_FALSE(Enabled(duplex->window));
    EXPECT_EQ(duplex->stateFlags & 0xFu, 1u << 2);

    Set(Item::zdmFuncSelectSort, 1);
    Set(Item::zdmMediaType, Resource::IDS_MEDIATYPE_NORMAL);
    UiRefreshPage(ctx, finish, 1);
    UiRefreshPage(ctx, edit, 1);
    EXPECT_TRUE(Visible(staple->window));
    EXPECT_TRUE(Enabled(staple->window));
    EXPECT_TRUE(Enabled(duplex->window));
    EXPECT_EQ(staple->stateFlags & 0xFu, 0u);

    // Every change mark is cleared at the end of a refresh.
    Set(Item::zdmMediaType, Resource::IDS_MEDIATYPE_THICK);
    UiRefreshPage(ctx, edit, 0);
    EXPECT_FALSE(UiSettingChanged(ctx, Item::zdmMediaType));
}

// A control is greyed by its own node alone: a label before a greyed box keeps the state its
// own node gives it (here none), whatever the box beside it shows.
TEST_F(CycleTest, ALabelTakesItsOwnStateNotItsFields) {
    PageEntry* edit = Page(Page::QXD_IDD_EDIT);
    ControlEntry* label = Bind(edit, Control::QXD_IDC_EDIT_STATIC_DUPLEX_TERM, u"STATIC", SS_LEFT);
    ControlEntry* duplex = Bind(edit, Control::QXD_IDC_EDIT_CHOICE_DUPLEX);
    ASSERT_EQ(GetWindow(label->window, GW_HWNDNEXT), duplex->window);
    SetWindowTextW(label->window, u"Two-sided printing:");
    Set(Item::zdmMediaType, Resource::IDS_MEDIATYPE_TRANSPARENCY);
    UiRefreshPage(ctx, edit, 1);
    EXPECT_FALSE(Enabled(duplex->window));
    EXPECT_TRUE(Enabled(label->window));
}

TEST_F(CycleTest, FixedHidingRules) {
    PageEntry* others = Page(Page::QXD_IDD_OTHERS);
    ControlEntry* spool = Bind(others, Control::QXD_IDC_OTHERS_CHOICE_EMFSPOOL);
    spool->node = MdlFindNodeByKey(NameKey::QXD_IDC_EDIT_CHOICE_DUPLEX, ctx);  // any node hides it
    UiRefreshPage(ctx, others, 1);
    EXPECT_FALSE(Visible(spool->window));

    // The option dialog's Cancel button while the set-up shows the dialog.
    PageEntry* option = Page(Page::QXD_IDD_DIALOG_OPTION);
    ControlEntry* cancel = Bind(option, IDCANCEL, u"BUTTON", BS_PUSHBUTTON);
    UiRefreshPage(ctx, option, 1);
    EXPECT_TRUE(Visible(cancel->window));
    ctx->work->frame.setupOptionDialogActive = 1;
    UiRefreshPage(ctx, option, 1);
    EXPECT_FALSE(Visible(cancel->window));
    ctx->work->frame.setupOptionDialogActive = 0;
}

TEST_F(CycleTest, ATemplateShownAsASheetPageHidesItsOwnDialogButtons) {
    // The tray names template is a device-sheet page and a dialog of the initial settings:
    // as a dialog it shows its OK, Cancel and Help, as a page of the sheet only its own
    // controls, the sheet's buttons end it.
    PageEntry* names = Page(Page::QXD_IDD_DIALOG_PRINTPOST);
    ASSERT_NE(names, nullptr);
    const struct {
        WORD id;
        bool inSheet;
    } cases[] = {{IDOK, false}, {IDCANCEL, false}, {IDHELP, false},
                 {static_cast<WORD>(Control::QXD_IDC_PRINTPOST_BUTTON_DEFAULT), true}};
    for (const auto& c : cases) ASSERT_NE(Bind(names, c.id, u"BUTTON", BS_PUSHBUTTON), nullptr) << c.id;
    auto visible = [&](WORD id) { return Visible(GetDlgItem(names->window, id)); };

    UiRefreshPage(ctx, names, 1);
    for (const auto& c : cases) EXPECT_TRUE(visible(c.id)) << "dialog, control " << c.id;

    // The same controls on a page window that is a child of the sheet.
    HWND sheet = CreateWindowExW(0, u"STATIC", u"sheet", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, nullptr, nullptr,
                                 nullptr, nullptr);
    ASSERT_NE(sheet, nullptr);
    SetWindowLongW(names->window, GWL_STYLE, (GetWindowLongW(names->window, GWL_STYLE) & ~WS_POPUP) | WS_CHILD);
    SetParent(names->window, sheet);
    UiRefreshPage(ctx, names, 1);
    for (const auto& c : cases) EXPECT_EQ(visible(c.id), c.inSheet) << "sheet page, control " << c.id;
    SetParent(names->window, nullptr);
    DestroyWindow(sheet);
}

TEST_F(CycleTest, ARefreshDuringARefreshIsDroppedAndLayoutWaits) {
    PageEntry* finish = Page(Page::QXD_IDD_FINISH);
    ControlEntry* staple = Bind(finish, Control::QXD_IDC_FINISH_CHOICE_STAPLE);
    Set(Item::zdmFuncSelectSort, 0);

    ctx->work->frame.refreshBusy = 1;
    UiRefreshPage(ctx, finish, 1);
    EXPECT_TRUE(Visible(staple->window));
    EXPECT_TRUE(UiSettingChanged(ctx, Item::zdmFuncSelectSort));  // nothing done, nothing deferred
    EXPECT_EQ(ctx->work->frame.refreshBusy, 1);

    ctx->work->frame.refreshBusy = 0;
    ctx->work->frame.layoutPending = 1;
    UiRefreshPage(ctx, finish, 1);
    EXPECT_TRUE(Visible(staple->window));

    ctx->work->frame.layoutPending = 0;
    UiRefreshPage(ctx, finish, 1);
    EXPECT_FALSE(Visible(staple->window));
    EXPECT_EQ(ctx->work->frame.refreshBusy, 0);
}

TEST_F(CycleTest, AChangeWhileAPresetIsSelectedMakesTheSettingsOwn) {
    // The work setting of the maintenance dialog's comment box (it has no name of its own).
    constexpr WORD kMaintenanceCommentText = 1545;
    struct Case {
        const char* name;
        WORD pageId;
        WORD setting;
        LONG value;
        LONG uiMode;
        bool own;
    };
    const Case cases[] = {
        {"media on the setup page", Page::QXD_IDD_PRESET, Item::zdmMediaType, Resource::IDS_MEDIATYPE_THICK, 0, true},
        {"copies", Page::QXD_IDD_PRESET, Item::dmCopies, 3, 0, true},
        {"the preset name", Page::QXD_IDD_PRESET, Item::wdmPresetName, 0, 0, false},
        {"the text of the maintenance dialog's comment box", Page::QXD_IDD_PRESET, kMaintenanceCommentText, 0, 0,
         false},
        {"the mode change", Page::QXD_IDD_PRESET, Item::zdmUIModeChange, 1, 0, false},
        {"the log code", Page::QXD_IDD_PRESET, Item::zdmLogCode, 1, 0, false},
        {"the chapter number", Page::QXD_IDD_PRESET, Item::wdmChapterNum, 1, 0, false},
        {"on the maintenance page", Page::QXD_IDD_MAINTENANCE, Item::zdmMediaType, Resource::IDS_MEDIATYPE_THICK, 0,
         false},
        {"on the save-preset page", Page::QXD_IDD_DIALOG_SAVE_PRESET, Item::zdmMediaType,
         Resource::IDS_MEDIATYPE_THICK, 0, false},
        {"in another UI mode", Page::QXD_IDD_PRESET, Item::zdmMediaType, Resource::IDS_MEDIATYPE_THICK, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PageEntry* page = Page(c.pageId);
        Set(Item::zdmPresentUIMode, c.uiMode);
        Set(Item::zdmPresetNo, 119 + 5);
        CfgSetItemString(ctx, CfgFindItem(ctx, Item::wdmPresetName), u"Brochure");
        CfgSetItemString(ctx, CfgFindItem(ctx, Item::wdmPresetComment), u"two-sided, stapled");
        ClearMarks();
        ItemDescriptor* changed = CfgFindItem(ctx, c.setting);
        if (ItemKind(changed->typeWord) == ItemKind(CfgFindItem(ctx, Item::wdmPresetName)->typeWord))
            CfgSetItemString(ctx, changed, u"Changed");
        else
            Set(c.setting, c.value);
        UiRefreshPage(ctx, page, 0);
        WCHAR name[64] = {}, comment[300] = {};
        CfgGetItemString(ctx, CfgFindItem(ctx, Item::wdmPresetName), name);
        CfgGetItemString(ctx, CfgFindItem(ctx, Item::wdmPresetComment), comment);
        if (c.own) {
            EXPECT_EQ(Get(Item::zdmPresetNo), 118);
            EXPECT_EQ(std::u16string(name), u"");
            EXPECT_EQ(std::u16string(comment), u"");
        } else {
            EXPECT_EQ(Get(Item::zdmPresetNo), 119 + 5);
            EXPECT_EQ(std::u16string(comment), u"two-sided, stapled");
        }
    }
}

TEST_F(CycleTest, ChangingOnlyCopiesDoesNotRepaintThePresetIcons) {
    PageEntry* page = Page(Page::QXD_IDD_PRESET);
    ControlEntry* icons = Bind(page, Control::QXD_IDC_PRESET_ICONLIST, u"LISTBOX", 0);
    ASSERT_EQ(icons->controlKind, 50u);
    UiRefreshPage(ctx, page, 1);
    ValidateRect(icons->window, nullptr);

    Set(Item::dmCopies, 4);
    UiRefreshPage(ctx, page, 0);
    EXPECT_FALSE(NeedsPaint(icons->window));

    Set(Item::dmCopies, 5);
    Set(Item::zdmFuncSelectDuplex, 1);
    UiRefreshPage(ctx, page, 0);
    EXPECT_TRUE(NeedsPaint(icons->window));
}

TEST_F(CycleTest, LockPicturesArePlacedBesideLockedControlsAndRemoved) {
    PageEntry* edit = Page(Page::QXD_IDD_EDIT);
    ControlEntry* duplex = Bind(edit, Control::QXD_IDC_EDIT_CHOICE_DUPLEX);
    duplex->lockMessageId = 1;
    duplex->lockSetting = static_cast<SHORT>(Item::zdmFuncSelectNup);
    UiRefreshPage(ctx, edit, 1);
    EXPECT_EQ(UiFindLockPicture(edit, duplex), nullptr);

    Set(Item::zdmFuncSelectNup, 1);
    UiRefreshPage(ctx, edit, 1);
    HWND picture = UiFindLockPicture(edit, duplex);
    ASSERT_NE(picture, nullptr);
    RECT control{}, lock{};
    GetWindowRect(duplex->window, &control);
    GetWindowRect(picture, &lock);
    EXPECT_EQ(lock.right - lock.left, 20);
    EXPECT_EQ(lock.bottom - lock.top, 20);
    EXPECT_EQ(lock.left, control.left - 20);
    EXPECT_EQ(lock.top, control.top);  // a control higher than 20 pixels: top-aligned
    const LONG style = GetWindowLongW(picture, GWL_STYLE);
    EXPECT_EQ(style & (WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP), WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP);
    EXPECT_EQ(style & SS_TYPEMASK, SS_BITMAP);
    EXPECT_EQ(GetWindow(duplex->window, GW_HWNDNEXT), picture);  // right after the control
    EXPECT_NE(UiGetLockPictureBaseProc(), nullptr);
    // What the picture does not handle itself the static answers: a dialog asks it for its
    // keys, and its font is the one it was given.
    EXPECT_EQ(SendMessageW(picture, WM_GETDLGCODE, 0, 0), static_cast<LRESULT>(DLGC_STATIC));
    HFONT font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    SendMessageW(picture, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(picture, WM_GETFONT, 0, 0)), font);
    UiRefreshPage(ctx, edit, 1);
    EXPECT_EQ(UiFindLockPicture(edit, duplex), picture);  // one picture, kept

    Set(Item::zdmFuncSelectNup, 0);
    UiRefreshPage(ctx, edit, 1);
    EXPECT_EQ(UiFindLockPicture(edit, duplex), nullptr);
    EXPECT_FALSE(IsWindow(picture));

    // A control of at most 20 pixels gets its picture bottom-aligned.
    SetWindowPos(duplex->window, nullptr, 0, 0, 140, 16, SWP_NOMOVE | SWP_NOZORDER);
    Set(Item::zdmFuncSelectNup, 1);
    UiRefreshPage(ctx, edit, 1);
    picture = UiFindLockPicture(edit, duplex);
    ASSERT_NE(picture, nullptr);
    GetWindowRect(duplex->window, &control);
    GetWindowRect(picture, &lock);
    EXPECT_EQ(lock.bottom, control.bottom);
}

TEST_F(CycleTest, WithoutPermissionInTheDefaultsModeAControlNeverShowsALock) {
    PageEntry* edit = Page(Page::QXD_IDD_EDIT);
    ControlEntry* duplex = Bind(edit, Control::QXD_IDC_EDIT_CHOICE_DUPLEX);
    duplex->lockMessageId = 1;
    duplex->infoMessageId = 7;
    duplex->lockSetting = static_cast<SHORT>(Item::zdmFuncSelectNup);
    Set(Item::zdmFuncSelectNup, 1);
    Set(Item::zdmOSKind, 2);
    Set(Item::zdmNoPermission, 1);
    Set(Item::zdmCallSrc, 1);
    UiRefreshPage(ctx, edit, 1);
    EXPECT_EQ(UiFindLockPicture(edit, duplex), nullptr);
    EXPECT_EQ(duplex->lockMessageId, 0);
    EXPECT_EQ(duplex->infoMessageId, 0);
    EXPECT_EQ(duplex->lockSetting, 0);
    // For good: with permission back the control stays without a lock.
    Set(Item::zdmNoPermission, 0);
    UiRefreshPage(ctx, edit, 1);
    EXPECT_EQ(UiFindLockPicture(edit, duplex), nullptr);
}

// A lock picture stands beside a locked control, greyed or not, and beside a control greyed
// by a rule (two-sided printing on transparencies) that carries the message explaining it
// (the picture shows that message); the restriction dialog's controls (aux bit 0) show theirs
// while they are disabled. Enabled and not locked, a control has none.
TEST_F(CycleTest, ALockPictureStandsBesideALockedControlAndAGreyedOneWithItsMessage) {
    PageEntry* edit = Page(Page::QXD_IDD_EDIT);
    ControlEntry* duplex = Bind(edit, Control::QXD_IDC_EDIT_CHOICE_DUPLEX);
    ASSERT_NE(duplex->infoMessageId, 0) << "the table gives the control its explanation";
    duplex->lockMessageId = 1;
    duplex->lockSetting = static_cast<SHORT>(Item::zdmFuncSelectNup);
    struct Case {
        bool greyed, locked, restricted, picture;
    };
    for (const Case& c : {Case{true, false, false, true}, Case{true, true, false, true}, Case{false, true, false, true},
                          Case{true, false, false, true}, Case{false, false, false, false},
                          Case{true, false, true, true}, Case{false, false, true, false}}) {
        Set(Item::zdmMediaType, c.greyed ? Resource::IDS_MEDIATYPE_TRANSPARENCY : Resource::IDS_MEDIATYPE_NORMAL);
        Set(Item::zdmFuncSelectNup, c.locked ? 1 : 0);
        duplex->auxFlags = c.restricted ? (duplex->auxFlags | 1u) : (duplex->auxFlags & ~1u);
        UiRefreshPage(ctx, edit, 0);
        const std::string what = std::string(c.greyed ? "greyed" : "enabled") + (c.locked ? ", locked" : "") +
                                 (c.restricted ? ", restricted" : "");
        ASSERT_EQ(Enabled(duplex->window), !c.greyed) << what;
        EXPECT_EQ(UiFindLockPicture(edit, duplex) != nullptr, c.picture) << what;
    }
}

TEST_F(CycleTest, TheFocusLeavesAControlThatBecameDisabled) {
    PageEntry* edit = Page(Page::QXD_IDD_EDIT);
    ControlEntry* duplex = Bind(edit, Control::QXD_IDC_EDIT_CHOICE_DUPLEX);
    ControlEntry* nup = Bind(edit, Control::QXD_IDC_EDIT_CHOICE_NUP);
    ASSERT_EQ(GetWindow(duplex->window, GW_HWNDNEXT), nup->window);
    // Without a message to explain it the disabled control gets no lock picture beside it, so
    // the next enabled sibling is the other control.
    duplex->infoMessageId = 0;
    duplex->lockMessageId = 0;
    UiRefreshPage(ctx, edit, 1);
    SetFocus(duplex->window);
    ASSERT_EQ(GetFocus(), duplex->window);
    Set(Item::zdmMediaType, Resource::IDS_MEDIATYPE_TRANSPARENCY);
    UiRefreshPage(ctx, edit, 0);
    EXPECT_FALSE(Enabled(duplex->window));
    EXPECT_EQ(GetFocus(), nup->window);
    // A focus on an enabled control stays.
    Set(Item::zdmMediaType, Resource::IDS_MEDIATYPE_NORMAL);
    UiRefreshPage(ctx, edit, 0);
    EXPECT_EQ(GetFocus(), nup->window);
}

// A list whose value was just corrected (module event 67, taken by the advanced module for
// the control that sent the last command) keeps its items through the next refresh that
// would rebuild it for a stale state; the refresh after that rebuilds it again. The page's
// own flags stay as they are.
TEST_F(CycleTest, ACorrectedListKeepsItsItemsThroughTheNextRefresh) {
    PageEntry* preset = Page(Page::QXD_IDD_PRESET);
    ControlEntry* media = Bind(preset, Control::QXD_IDC_PRESET_CHOICE_MEDIATYPE, u"COMBOBOX", CBS_DROPDOWNLIST);
    ASSERT_NE(media, nullptr);
    ASSERT_NE(media->node, nullptr);
    HWND combo = media->window;
    // A first stale refresh builds the list from the node's values.
    UiRefreshPage(ctx, preset, 1);
    media->stateFlags ^= 0x4u;
    UiRefreshPage(ctx, preset, 0);
    const auto texts = [combo] {
        std::vector<std::u16string> out;
        const LRESULT n = SendMessageW(combo, CB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < n; ++i) {
            WCHAR text[1025] = {};
            SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
            out.emplace_back(text);
        }
        return out;
    };
    const std::vector<std::u16string> built = texts();
    ASSERT_EQ(built.size(), 3u);
    const DWORD pageFlags = preset->flags;
    struct Step {
        const char* what;
        bool raised;  // event 67 before the refresh
        WORD lastCommand;
        bool kept;
    };
    const Step steps[] = {
        {"corrected", true, Control::QXD_IDC_PRESET_CHOICE_MEDIATYPE, true},
        {"the refresh after", false, 0, false},
        {"another control sent the command", true, Control::QXD_IDC_PRESET_CHOICE_SOURCETRAY2, false},
        {"nothing corrected", false, 0, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"marker"));
        if (s.raised) {
            ctx->work->frame.lastCommandId = s.lastCommand;
            CfgPageEvent corrected{preset};
            EXPECT_EQ(UiAdvancedEventHook(ctx, kEventPageFlags, &corrected, nullptr), 1);
        }
        EXPECT_EQ(preset->flags, pageFlags);
        // The list's disabled state no longer matches its conditions: the refresh rebuilds
        // such a list unless it is kept.
        media->stateFlags ^= 0x4u;
        ASSERT_TRUE(UiEnableStateStale(ctx, preset, media));
        UiRefreshPage(ctx, preset, 0);
        std::vector<std::u16string> expected = built;
        if (s.kept) expected.push_back(u"marker");
        EXPECT_EQ(texts(), expected);
        if (s.kept) SendMessageW(combo, CB_DELETESTRING, expected.size() - 1, 0);
    }
}

// The sheet preview is repainted when a setting of the stamp it shows changes while stamps are
// on (its record names them). Its layers come from its node in the model, which this model does
// not give it: without one, the sheet's settings (orientation, paper, N-up), which the record
// does not name, repaint nothing, stamp or not (the reference models' preview repaints through
// its layers' conditions: SheetPreviewTest).
TEST_F(CycleTest, ThePreviewIsRepaintedWhenTheStampItShowsChanges) {
    UiInitTables(ctx);
    PageEntry* page = Page(Page::QXD_IDD_EDIT);
    ControlEntry* preview = Bind(page, Control::QXD_IDC_BASIC_STATIC_PREVIEW, u"STATIC", 0);
    ASSERT_NE(preview->list, nullptr);
    struct Case {
        WORD setting;
        LONG value;
        bool stampOn, repainted;
    };
    const Case cases[] = {
        {Item::wdmWmColor, 3, true, true},           {Item::wdmWmDensity, 40, true, true},
        {Item::wdmWmEffect, 2, true, true},          {Item::wdmWmPosi, 16, true, true},
        {Item::wdmWmOpaque, 1, true, true},          {Item::zdmWmKind, 2, true, true},
        {Item::wdmWmColor, 3, false, false},         {Item::dmOrientation, 2, false, false},
        {Item::dmOrientation, 2, true, false},       {Item::dmPaperSize, 9, false, false},
        {Item::zdmFuncSelectNup, 1, false, false},   {Item::zdmFuncSelectNup, 1, true, false},
        {Item::zdmNUPType, 0x40, false, false},      {Item::zdmDstPaperWidthDot, 777, false, false},
        {Item::dmCopies, 3, true, false},
    };
    for (const Case& c : cases) {
        Set(Item::zdmFuncSelectWaterMark, c.stampOn ? 1 : 0);
        const LONG kept = Get(c.setting);
        UiRefreshPage(ctx, page, 1);
        ValidateRect(preview->window, nullptr);
        Set(c.setting, c.value);
        UiRefreshPage(ctx, page, 0);
        EXPECT_EQ(NeedsPaint(preview->window), c.repainted) << c.setting << (c.stampOn ? " stamp on" : " stamp off");
        Set(c.setting, kept);
    }
}
