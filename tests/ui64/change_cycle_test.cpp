// The change cycle: alerts answered through scripted message boxes, their resolutions, the
// refusal that takes a value back, node actions with a stop, preset tracking, and the
// hidden, disabled and locked queries on the model's conditions.
#include <gtest/gtest.h>

#include "cycle_fixture.h"
#include "model/node_queries.h"
#include "model/public_fields.h"
#include "settings/change_flags.h"
#include "settings/message_table.h"
#include "sheet/change_cycle.h"
#include "sheet/page_refresh.h"

using namespace cycle_test;

namespace {

struct AlertCase {
    const char* name;
    WORD controlId;
    WORD pageId;
    WORD setting;
    std::vector<std::pair<WORD, LONG>> before;  // settings set before the change
    int answer;                                 // scripted message-box answer
    UINT style;                                 // style of the box shown
    int refused;
    std::vector<std::pair<WORD, LONG>> after;   // settings expected afterwards
};

}  // namespace

TEST_F(CycleTest, AlertAnswersAcceptOrRefuseTheChangeAndRunTheirResolution) {
    const std::vector<AlertCase> cases = {
        {"ok keeps duplex and makes the media plain", Control::QXD_IDC_EDIT_CHOICE_DUPLEX, Page::QXD_IDD_EDIT,
         Item::zdmFuncSelectDuplex, {{Item::zdmMediaType, Resource::IDS_MEDIATYPE_TRANSPARENCY}}, IDOK,
         MB_OKCANCEL | MB_ICONEXCLAMATION, 0,
         {{Item::zdmMediaType, Resource::IDS_MEDIATYPE_NORMAL}, {Item::zdmFuncSelectNup, 0}}},
        {"cancel refuses and runs the cancel resolution", Control::QXD_IDC_EDIT_CHOICE_DUPLEX, Page::QXD_IDD_EDIT,
         Item::zdmFuncSelectDuplex, {{Item::zdmMediaType, Resource::IDS_MEDIATYPE_TRANSPARENCY}}, IDCANCEL,
         MB_OKCANCEL | MB_ICONEXCLAMATION, 1,
         {{Item::zdmMediaType, Resource::IDS_MEDIATYPE_TRANSPARENCY}, {Item::zdmFuncSelectNup, 1}}},
        // Only OK of an OK/Cancel box and an information box accept: Yes refuses the change
        // too, and its resolution still runs.
        {"yes refuses the staple and its resolution turns sorting on", Control::QXD_IDC_FINISH_CHOICE_STAPLE,
         Page::QXD_IDD_FINISH, Item::zdmFuncSelectStaple, {{Item::zdmFuncSelectSort, 0}}, IDYES,
         MB_YESNO | MB_ICONQUESTION, 1, {{Item::zdmFuncSelectSort, 1}}},
        {"no refuses and turns the staple off", Control::QXD_IDC_FINISH_CHOICE_STAPLE, Page::QXD_IDD_FINISH,
         Item::zdmFuncSelectStaple, {{Item::zdmFuncSelectSort, 0}}, IDNO, MB_YESNO | MB_ICONQUESTION, 1,
         {{Item::zdmFuncSelectSort, 0}, {Item::zdmFuncSelectStaple, 0}}},
        {"an information box with OK only accepts", Control::QXD_IDC_EDIT_CHOICE_NUP, Page::QXD_IDD_EDIT,
         Item::zdmFuncSelectNup, {}, IDOK, MB_OK | MB_ICONINFORMATION, 0, {{Item::zdmFuncSelectNup, 1}}},
    };
    for (const AlertCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& [id, value] : c.before) Set(id, value);
        PageEntry* page = Page(c.pageId);
        ControlEntry* entry = Bind(page, c.controlId);
        ASSERT_NE(entry->node, nullptr);
        events.clear();
        PlatClearShownMessageBoxes();
        PlatScriptMessageBoxAnswers({c.answer});
        Set(c.setting, 1);  // the control stored its value itself (store 0)
        EXPECT_EQ(UiOnValueChanged(ctx, page, entry, 1, 0), c.refused);
        const auto boxes = PlatShownMessageBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].style, c.style);
        EXPECT_EQ(boxes[0].owner, page->window);
        EXPECT_EQ(boxes[0].caption, u"Cycle Printer");  // the message row names no caption
        EXPECT_FALSE(boxes[0].text.empty());
        EXPECT_EQ(EventCount(kUiEventChangeRefused), static_cast<size_t>(c.refused));
        for (const auto& [id, value] : c.after) EXPECT_EQ(Get(id), value) << id;
        // Put the settings back for the next case.
        Set(Item::zdmFuncSelectDuplex, 0);
        Set(Item::zdmFuncSelectNup, 0);
        Set(Item::zdmFuncSelectStaple, 0);
        Set(Item::zdmFuncSelectSort, 1);
        Set(Item::zdmMediaType, Resource::IDS_MEDIATYPE_NORMAL);
    }
}

// A box that could not be shown answers 0 (here: its owner window is gone). An information box
// with OK only tells and asks nothing, so its change stands; a box that asks refuses.
TEST_F(CycleTest, AnAlertAnsweringZeroRefusesUnlessItOnlyInforms) {
    struct Case {
        const char* name;
        WORD controlId;
        WORD pageId;
        WORD setting;
        std::vector<std::pair<WORD, LONG>> before;
        int refused;
    };
    const Case cases[] = {
        {"an information box keeps the N-up", Control::QXD_IDC_EDIT_CHOICE_NUP, Page::QXD_IDD_EDIT,
         Item::zdmFuncSelectNup, {}, 0},
        {"an OK/Cancel box takes two-sided printing back", Control::QXD_IDC_EDIT_CHOICE_DUPLEX, Page::QXD_IDD_EDIT,
         Item::zdmFuncSelectDuplex, {{Item::zdmMediaType, Resource::IDS_MEDIATYPE_TRANSPARENCY}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& [id, value] : c.before) Set(id, value);
        PageEntry* page = Page(c.pageId);
        ControlEntry* entry = Bind(page, c.controlId);
        ASSERT_NE(entry->node, nullptr);
        HWND shown = page->window;
        HWND gone = CreateWindowExW(0, u"STATIC", u"gone", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        DestroyWindow(gone);
        page->window = gone;
        events.clear();
        PlatClearShownMessageBoxes();
        Set(c.setting, 0);
        EXPECT_EQ(UiCommitControlValue(ctx, page, entry, 1), c.refused);
        EXPECT_TRUE(PlatShownMessageBoxes().empty());
        EXPECT_EQ(Get(c.setting), c.refused != 0 ? 0 : 1);
        EXPECT_EQ(EventCount(kUiEventChangeRefused), static_cast<size_t>(c.refused));
        page->window = shown;
        Set(c.setting, 0);
        Set(Item::zdmMediaType, Resource::IDS_MEDIATYPE_NORMAL);
    }
}

// A refused change gets its old value back before the answer's resolution runs, so the
// resolution's conditions read the old value: Retry's "N-up off while sorting is off" finds
// sorting on again and does nothing. Whatever the answer, the change is refused and told.
TEST_F(CycleTest, ARefusedChangeGetsItsOldValueBackBeforeTheResolutionRuns) {
    struct RetryCase {
        const char* name;
        int answer;
    };
    const RetryCase cases[] = {
        {"retry", IDRETRY},
        {"cancel", IDCANCEL},
    };
    PageEntry* page = Page(Page::QXD_IDD_FINISH);
    ControlEntry* sort = Bind(page, Control::QXD_IDC_FINISH_CHOICE_SORT);
    ASSERT_NE(sort->node, nullptr);
    for (const RetryCase& c : cases) {
        SCOPED_TRACE(c.name);
        Set(Item::zdmFuncSelectSort, 1);
        Set(Item::zdmFuncSelectNup, 1);
        events.clear();
        PlatClearShownMessageBoxes();
        PlatScriptMessageBoxAnswers({c.answer});
        EXPECT_EQ(UiCommitControlValue(ctx, page, sort, 0), 1);
        ASSERT_EQ(PlatShownMessageBoxes().size(), 1u);
        EXPECT_EQ(PlatShownMessageBoxes()[0].style, static_cast<UINT>(MB_RETRYCANCEL | MB_ICONEXCLAMATION));
        EXPECT_EQ(Get(Item::zdmFuncSelectSort), 1);
        EXPECT_EQ(Get(Item::zdmFuncSelectNup), 1);
        EXPECT_EQ(EventCount(kUiEventChangeRefused), 1u);
    }
}

TEST_F(CycleTest, AStopBoxRefusesTheChangeWhateverTheAnswer) {
    PageEntry* page = Page(Page::QXD_IDD_PRESET);
    ControlEntry* copies = Bind(page, Control::QXD_IDC_PRESET_EDIT_COPIES, u"EDIT", 0);
    copies->controlKind = 43;  // shown at once, not deferred like the numeric edit
    Set(Item::dmCopies, 9);
    PlatScriptMessageBoxAnswers({IDOK});
    EXPECT_EQ(UiOnValueChanged(ctx, page, copies, 9, 0), 1);
    ASSERT_EQ(PlatShownMessageBoxes().size(), 1u);
    EXPECT_EQ(PlatShownMessageBoxes()[0].style, static_cast<UINT>(MB_OK | MB_ICONSTOP));
    EXPECT_EQ(EventCount(kUiEventChangeRefused), 1u);
}

TEST_F(CycleTest, ARefusedStoredChangeRestoresTheOldValueAndTellsTheItemHooks) {
    PageEntry* page = Page(Page::QXD_IDD_EDIT);
    ControlEntry* duplex = Bind(page, Control::QXD_IDC_EDIT_CHOICE_DUPLEX);
    if (!Linked([&] { UiGetControlValue(ctx, duplex); }) || !Linked([&] { UiRunItemHooks(ctx, page, duplex, 0, 0, 0); }))
        GTEST_SKIP() << "the control value access and item hooks are not linked in yet";
    Set(Item::zdmMediaType, Resource::IDS_MEDIATYPE_TRANSPARENCY);
    PlatScriptMessageBoxAnswers({IDCANCEL});
    itemHooks.clear();
    EXPECT_EQ(UiCommitControlValue(ctx, page, duplex, 1), 1);
    EXPECT_EQ(Get(Item::zdmFuncSelectDuplex), 0);
    EXPECT_EQ(EventCount(kUiEventChangeRefused), 1u);
    bool told = false;
    for (const SeenItemHook& h : itemHooks)
        if (h.message == kUiHookRefused) {
            told = true;
            EXPECT_EQ(h.page, page);
            EXPECT_EQ(h.control, duplex);
            EXPECT_EQ(h.wParam, static_cast<WPARAM>(CfgFindMessageByName(ctx, "QXD_DuplexOnMessage")->key));
        }
    EXPECT_TRUE(told);

    // Accepted: the new value stays.
    PlatScriptMessageBoxAnswers({IDOK});
    EXPECT_EQ(UiCommitControlValue(ctx, page, duplex, 1), 0);
    EXPECT_EQ(Get(Item::zdmFuncSelectDuplex), 1);
}

TEST_F(CycleTest, ANumericEditDefersItsAlertToThePage) {
    PageEntry* page = Page(Page::QXD_IDD_PRESET);
    ControlEntry* copies = Bind(page, Control::QXD_IDC_PRESET_EDIT_COPIES, u"EDIT", 0);
    ASSERT_EQ(copies->controlKind, 63u);
    Set(Item::dmCopies, 7);
    // The deferred answer counts as OK; a stop box with OK alone still refuses.
    EXPECT_EQ(UiOnValueChanged(ctx, page, copies, 7, 0), 1);
    EXPECT_TRUE(PlatShownMessageBoxes().empty());
    MSG msg{};
    ASSERT_TRUE(PeekMessageW(&msg, page->window, kUiMsgDeferredConflict, kUiMsgDeferredConflict, PM_REMOVE));
    EXPECT_EQ(msg.wParam, static_cast<WPARAM>(Control::QXD_IDC_PRESET_EDIT_COPIES));
    const BYTE* alert = reinterpret_cast<const BYTE*>(msg.lParam);
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(ImgU16(alert, kAlMessage), CfgFindMessageByName(ctx, "QXD_CopiesIllegalMessage")->key);
}

TEST_F(CycleTest, AMessageKeyWithoutRowShowsNothingAndAnswersZero) {
    // A hand-made alert entry whose key no MessageTable row has.
    alignas(8) BYTE alert[kAlertSize] = {};
    ImgPutU16(alert, kAlMessage, 399);
    ImgPutU16(alert, kAlButtons, MB_OKCANCEL);
    PageEntry* page = Page(Page::QXD_IDD_EDIT);
    EXPECT_EQ(UiShowConflictMessage(ctx, alert, page->window), 0);
    EXPECT_TRUE(PlatShownMessageBoxes().empty());
    EXPECT_EQ(UiFindHoldingAlert(alert, ctx), alert);  // no condition holds
    EXPECT_EQ(UiApplyAlertResolution(nullptr, alert, IDOK, ctx), 0u);
}

// The model's node actions reached without a page (by node, by name key, by setting, as the
// device-mode merge reaches them) run the built-in function an action names, as the change
// cycle does; the pseudo setting itself is never written.
TEST_F(CycleTest, NodeActionEntryPointsRunBuiltInFunctions) {
    const ModelNode* media = MdlGetItemNode(Item::zdmMediaType, ctx);
    ASSERT_NE(media, nullptr);
    const WORD key = static_cast<WORD>(ImgI16(MdlNodeBlock(media), kBlkNameKey));
    struct Row {
        const char* what;
        std::function<LONG()> run;
    };
    const Row rows[] = {
        {"by node", [&] { return MdlApplyNodeActions(media, ctx); }},
        {"by name key", [&] { return MdlApplyActionsByKey(key, 0, ctx); }},
        {"by setting", [&] { return CfgApplyItemNodeActions(ctx, Item::zdmMediaType); }},
        {"every node", [&] { return CfgEvaluateAllNodes(ctx) != 0 ? 0 : -1; }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Set(Item::zdmMediaType, Resource::IDS_MEDIATYPE_THICK);
        Set(Item::dmCopies, 1);
        Set(Item::wdmBuiltInFunc, 0);
        CfgClearChangeFlags(ctx, 0x10000000);
        EXPECT_EQ(row.run(), 0);
        EXPECT_EQ(Get(Item::dmCopies), 2);
        EXPECT_NE(CfgGetChangeFlags(ctx) & 0x10000000, 0u) << "the built-in function did not run";
        EXPECT_EQ(Get(Item::wdmBuiltInFunc), 0) << "the pseudo setting was written";
    }
}

TEST_F(CycleTest, NodeActionsRunTheirBlocksBuiltInFunctionsAndStopAtADialog) {
    PageEntry* page = Page(Page::QXD_IDD_PRESET);
    ControlEntry* media = Bind(page, Control::QXD_IDC_PRESET_CHOICE_MEDIATYPE, u"COMBOBOX", CBS_DROPDOWNLIST);
    ASSERT_NE(media->node, nullptr);
    const DWORD flagsBefore = CfgGetChangeFlags(ctx);
    CfgClearChangeFlags(ctx, 0x10000000);

    // Thick media: the preset-save flag through the built-in function, two copies, no dialog.
    Set(Item::zdmMediaType, Resource::IDS_MEDIATYPE_THICK);
    Set(Item::dmCopies, 1);
    EXPECT_EQ(UiOnValueChanged(ctx, page, media, Resource::IDS_MEDIATYPE_THICK, 0), 0);
    EXPECT_EQ(Get(Item::dmCopies), 2);
    EXPECT_NE(CfgGetChangeFlags(ctx) & 0x10000000, 0u);
    EXPECT_EQ(EventCount(kUiEventNodeActions), 1u);
    // The event's record names the page and the control bound to the node, never the node
    // itself: the custom-size module reads a control out of it.
    EXPECT_EQ(nodeEventPage, page);
    EXPECT_EQ(nodeEventControl, media);
    EXPECT_EQ(ctx->work->frame.actionDialogGuard, 0);

    // Film: the stop action names the finishing dialog, which the actions open under a guard
    // that holds while the dialog is open. Once the dialog has returned, however it ended, the
    // guard is gone (a file dialog that takes its file ends without the OK that clears it on
    // other dialogs): the same control's actions run and open the dialog again.
    Set(Item::zdmMediaType, Resource::IDS_MEDIATYPE_TRANSPARENCY);
    const BYTE* blocks = ImgPtr(MdlNodeBlock(media->node), kBlkTransact);
    EXPECT_EQ(UiRunNodeActions(blocks, ctx), static_cast<DWORD>(Page::QXD_IDD_FINISH));
    EXPECT_TRUE(UiRunNodeActionList(ctx, page, media->node, 0));
    EXPECT_EQ(ctx->work->frame.actionDialogGuard, 0);
    EXPECT_EQ(ctx->work->frame.actionDialogNode, nullptr);
    events.clear();
    EXPECT_TRUE(UiRunNodeActionList(ctx, page, media->node, 0));
    EXPECT_EQ(EventCount(kUiEventNodeActions), 1u);
    // A guard another node's open dialog holds stays: this node's actions run under it and
    // give it back when their dialog returns.
    int other = 0;
    ctx->work->frame.actionDialogGuard = 1;
    ctx->work->frame.actionDialogNode = reinterpret_cast<const ModelNode*>(&other);
    EXPECT_TRUE(UiRunNodeActionList(ctx, page, media->node, 0));
    EXPECT_EQ(ctx->work->frame.actionDialogGuard, 1);
    EXPECT_EQ(ctx->work->frame.actionDialogNode, reinterpret_cast<const ModelNode*>(&other));
    // The node whose dialog is open does not run its actions again.
    events.clear();
    ctx->work->frame.actionDialogNode = media->node;
    EXPECT_FALSE(UiRunNodeActionList(ctx, page, media->node, 0));
    EXPECT_EQ(EventCount(kUiEventNodeActions), 0u);
    ctx->work->frame.actionDialogGuard = 0;
    ctx->work->frame.actionDialogNode = nullptr;
    (void)flagsBefore;
}

TEST_F(CycleTest, CheckAfterAModuleChangeShowsTheAlertAndAppliesTheAnswer) {
    PageEntry* page = Page(Page::QXD_IDD_FINISH);
    ControlEntry* staple = Bind(page, Control::QXD_IDC_FINISH_CHOICE_STAPLE);
    EXPECT_EQ(UiCheckNodeAfterChange(ctx, page, staple->node), 0);  // no alert holds
    EXPECT_TRUE(PlatShownMessageBoxes().empty());
    Set(Item::zdmFuncSelectStaple, 1);
    Set(Item::zdmFuncSelectSort, 0);
    PlatScriptMessageBoxAnswers({IDNO});
    EXPECT_EQ(UiCheckNodeAfterChange(ctx, page, staple->node), IDNO);
    EXPECT_EQ(Get(Item::zdmFuncSelectStaple), 0);
    EXPECT_EQ(UiCheckNodeAfterChange(ctx, nullptr, nullptr), 0);
}

TEST_F(CycleTest, PresetTrackingLoadsTheNewSlotAndSelectsItInTheList) {
    PageEntry* page = Page(Page::QXD_IDD_PRESET);
    ControlEntry* list = Bind(page, Control::QXD_IDC_PRESET_ICONLIST, u"LISTBOX", LBS_NOTIFY);
    for (int i = 0; i < 16; ++i) SendMessageW(list->window, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"preset"));
    Set(Item::zdmPresetNo, 119 + 3);
    EXPECT_EQ(UiTrackPresetChange(ctx, page, 118), list);
    EXPECT_EQ(SendMessageW(list->window, LB_GETCURSEL, 0, 0), 3);
    EXPECT_EQ(Get(Item::zdmPresetNo), 119 + 3);
    // Unchanged: nothing happens.
    SendMessageW(list->window, LB_SETCURSEL, 0, 0);
    EXPECT_EQ(UiTrackPresetChange(ctx, page, 119 + 3), nullptr);
    EXPECT_EQ(SendMessageW(list->window, LB_GETCURSEL, 0, 0), 0);
}

// ---------------------------------------------------------------------------
// Hidden, disabled and locked states.

TEST_F(CycleTest, HiddenAndDisabledCodesFollowTheModelConditions) {
    PageEntry* edit = Page(Page::QXD_IDD_EDIT);
    PageEntry* finish = Page(Page::QXD_IDD_FINISH);
    PageEntry* sort = Page(Page::QXD_IDD_DIALOG_SORT);
    ControlEntry* duplex = Bind(edit, Control::QXD_IDC_EDIT_CHOICE_DUPLEX);
    ControlEntry* staple = Bind(finish, Control::QXD_IDC_FINISH_CHOICE_STAPLE);
    ControlEntry* rotation = Bind(sort, Radio("IDC_SORT_RADIO_ROTATION"), u"BUTTON", BS_AUTORADIOBUTTON);
    ControlEntry* shift = Bind(sort, Radio("IDC_SORT_RADIO_SHIFT"), u"BUTTON", BS_AUTORADIOBUTTON);
    struct Case {
        const char* name;
        LONG media, sort, nup;
        DWORD duplexDisabled, stapleHidden, rotationDisabled, shiftHidden, shiftDisabled;
    };
    const Case cases[] = {
        {"plain", Resource::IDS_MEDIATYPE_NORMAL, 1, 0, 0, 0, 0, 0, 0},
        {"film", Resource::IDS_MEDIATYPE_TRANSPARENCY, 1, 0, 1, 0, 0, 1, 0},
        {"thick, sort off", Resource::IDS_MEDIATYPE_THICK, 0, 0, 0, 1, 1, 0, 0},
        {"n-up disables the whole list", Resource::IDS_MEDIATYPE_NORMAL, 1, 1, 0, 0, 1, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Set(Item::zdmMediaType, c.media);
        Set(Item::zdmFuncSelectSort, c.sort);
        Set(Item::zdmFuncSelectNup, c.nup);
        EXPECT_EQ(UiGetControlEnableState(ctx, edit, duplex), c.duplexDisabled);
        EXPECT_EQ(UiGetControlHideState(ctx, staple->node, staple->controlId), c.stapleHidden);
        EXPECT_EQ(UiGetControlEnableState(ctx, sort, rotation), c.rotationDisabled);
        EXPECT_EQ(UiGetControlHideState(ctx, shift->node, shift->controlId), c.shiftHidden);
        EXPECT_EQ(UiGetControlEnableState(ctx, sort, shift), c.shiftDisabled);
    }
    // The EMF spool check box is hidden whenever it has a node; without one it never is.
    PageEntry* others = Page(Page::QXD_IDD_OTHERS);
    ControlEntry* spool = Bind(others, Control::QXD_IDC_OTHERS_CHOICE_EMFSPOOL);
    EXPECT_EQ(UiGetControlHideState(ctx, duplex->node, spool->controlId), 1u);
    EXPECT_EQ(UiGetControlHideState(ctx, nullptr, spool->controlId), 0u);
    // A control without node keeps its disabled code.
    spool->node = nullptr;
    spool->stateFlags = 2u << 2;
    EXPECT_EQ(UiGetControlEnableState(ctx, others, spool), 2u);
}

TEST_F(CycleTest, ASwitchGreysWhatItTurnsOnOnlyThroughTheModelsConditions) {
    // This model gives none of these controls a node: with their switch off they keep the
    // code they have, and the sheet greys nothing by a rule of its own.
    struct Case {
        WORD page, control, switchSetting;
    };
    const Case cases[] = {
        {Page::QXD_IDD_EDIT, Control::QXD_IDC_EDIT_CHOICE_STAMP_TYPE, Item::zdmFuncSelectWaterMark},
        {Page::QXD_IDD_EDIT, Control::QXD_IDC_EDIT_BUTTON_STAMP, Item::zdmFuncSelectWaterMark},
        {Page::QXD_IDD_DIALOG_USER_PQC, Control::QXD_IDC_ICM_STATIC_TYPE, Item::zdmColorMatching},
        {Page::QXD_IDD_DIALOG_USER_PQC, Control::QXD_IDC_ICM_CHOICE_INTENT, Item::zdmColorMatching},
        {Page::QXD_IDD_DIALOG_USER_OTHERS, Control::QXD_IDC_PRINTQUALITY_CHOICE_OUTPUT_RESOLUTION,
         Item::zdmHiddenDstResolutionBoth},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        PageEntry* page = Page(c.page);
        ControlEntry* entry = Bind(page, c.control);
        ASSERT_NE(entry, nullptr);
        ASSERT_EQ(entry->node, nullptr);
        Set(c.switchSetting, 0);
        entry->stateFlags = 0;
        EXPECT_EQ(UiGetControlEnableState(ctx, page, entry), 0u);
    }
}

TEST_F(CycleTest, AModuleAnsweringTheStateEventKeepsTheDisabledCode) {
    PageEntry* edit = Page(Page::QXD_IDD_EDIT);
    ControlEntry* duplex = Bind(edit, Control::QXD_IDC_EDIT_CHOICE_DUPLEX);
    Set(Item::zdmMediaType, Resource::IDS_MEDIATYPE_TRANSPARENCY);
    module.eventHook = [](SettingsContext*, LONG event, void* param, void*) -> LONG {
        if (event != kEventControlState) return 0;
        static_cast<CfgControlStateEvent*>(param)->answered = 1;
        return 1;
    };
    duplex->stateFlags = 0;
    EXPECT_EQ(UiGetControlEnableState(ctx, edit, duplex), 0u);
}

TEST_F(CycleTest, StalenessFollowsTheSettingsTheConditionsRead) {
    PageEntry* edit = Page(Page::QXD_IDD_EDIT);
    PageEntry* finish = Page(Page::QXD_IDD_FINISH);
    ControlEntry* duplex = Bind(edit, Control::QXD_IDC_EDIT_CHOICE_DUPLEX);
    ControlEntry* staple = Bind(finish, Control::QXD_IDC_FINISH_CHOICE_STAPLE);
    ControlEntry* nup = Bind(edit, Control::QXD_IDC_EDIT_CHOICE_NUP);
    duplex->stateFlags = staple->stateFlags = nup->stateFlags = 0;
    EXPECT_FALSE(UiEnableStateStale(ctx, edit, duplex));
    EXPECT_FALSE(UiHideStateStale(ctx, finish, staple));

    // A change of a setting no condition of theirs reads leaves both current.
    Set(Item::dmCopies, 3);
    EXPECT_FALSE(UiEnableStateStale(ctx, edit, duplex));
    EXPECT_FALSE(UiHideStateStale(ctx, finish, staple));

    // Media is read by duplex's disable condition: stale although the code is still 0.
    ClearMarks();
    Set(Item::zdmMediaType, Resource::IDS_MEDIATYPE_THICK);
    EXPECT_TRUE(UiEnableStateStale(ctx, edit, duplex));
    EXPECT_FALSE(UiHideStateStale(ctx, finish, staple));

    // Sort is read by staple's hide condition; a stored code that differs is stale too.
    ClearMarks();
    Set(Item::zdmFuncSelectSort, 0);
    EXPECT_TRUE(UiHideStateStale(ctx, finish, staple));
    ClearMarks();
    EXPECT_TRUE(UiHideStateStale(ctx, finish, staple));  // hidden now, stored code 0
    staple->stateFlags = 1;
    EXPECT_FALSE(UiHideStateStale(ctx, finish, staple));

    // Without a condition block nothing is stale.
    EXPECT_FALSE(UiEnableStateStale(ctx, edit, nup));
}

TEST_F(CycleTest, AProgramReadsAChangedSettingOnlyBeforeItsEnd) {
    // Push duplex, end; then a record after the end that pushes media.
    alignas(4) BYTE program[16] = {};
    ImgPutU16(program, 0, kJudgeOpSetting);
    ImgPutU16(program, 2, Item::zdmFuncSelectDuplex);
    ImgPutU16(program, 4, kJudgeOpOperator);
    ImgPutU16(program, 6, kJudgeEnd);
    ImgPutU16(program, 8, kJudgeOpSetting);
    ImgPutU16(program, 10, Item::zdmMediaType);
    ImgPutU16(program, 12, kJudgeOpOperator);
    ImgPutU16(program, 14, kJudgeEnd);
    const auto* p = reinterpret_cast<const JudgeProgram*>(program);
    EXPECT_FALSE(UiProgramReadsChangedSetting(ctx, p));
    Set(Item::zdmMediaType, Resource::IDS_MEDIATYPE_THICK);
    EXPECT_FALSE(UiProgramReadsChangedSetting(ctx, p));
    Set(Item::zdmFuncSelectDuplex, 1);
    EXPECT_TRUE(UiProgramReadsChangedSetting(ctx, p));
    EXPECT_FALSE(UiProgramReadsChangedSetting(ctx, nullptr));
}

TEST_F(CycleTest, LockedByTheModelsLockConditionOrTheLockSetting) {
    PageEntry* finish = Page(Page::QXD_IDD_FINISH);
    PageEntry* sort = Page(Page::QXD_IDD_DIALOG_SORT);
    ControlEntry* staple = Bind(finish, Control::QXD_IDC_FINISH_CHOICE_STAPLE);
    ControlEntry* shift = Bind(sort, Radio("IDC_SORT_RADIO_SHIFT"), u"BUTTON", BS_AUTORADIOBUTTON);
    ControlEntry* rotation = Bind(sort, Radio("IDC_SORT_RADIO_ROTATION"), u"BUTTON", BS_AUTORADIOBUTTON);
    for (ControlEntry* e : {staple, shift, rotation}) {
        e->lockMessageId = 1;
        e->lockSetting = static_cast<SHORT>(Item::zdmFuncSelectDuplex);
    }
    // The block's lock condition (n-up on) and the value's own lock condition decide; the lock
    // setting counts only where the model has no lock condition.
    Set(Item::zdmFuncSelectDuplex, 1);
    EXPECT_FALSE(UiIsControlLocked(ctx, staple));
    EXPECT_FALSE(UiIsControlLocked(ctx, shift));
    EXPECT_TRUE(UiIsControlLocked(ctx, rotation));
    Set(Item::zdmFuncSelectNup, 1);
    EXPECT_TRUE(UiIsControlLocked(ctx, staple));
    EXPECT_TRUE(UiIsControlLocked(ctx, shift));
    Set(Item::zdmFuncSelectDuplex, 0);
    EXPECT_FALSE(UiIsControlLocked(ctx, rotation));
    // A control without a lock message cannot be locked.
    staple->lockMessageId = 0;
    EXPECT_FALSE(UiIsControlLocked(ctx, staple));
}

TEST_F(CycleTest, ValueIdsOfANodesValues) {
    PageEntry* sort = Page(Page::QXD_IDD_DIALOG_SORT);
    ControlEntry* shift = Bind(sort, Radio("IDC_SORT_RADIO_SHIFT"), u"BUTTON", BS_AUTORADIOBUTTON);
    const ModelNode* node = shift->node;
    ASSERT_NE(node, nullptr);
    int withCondition = 0, values = 0;
    for (const BYTE* v = MdlNodeValueData(node); v; v = MdlValueNext(v), ++values) {
        const BYTE* condition = reinterpret_cast<const BYTE*>(1);
        const DWORD id = UiGetNodeValueId(node, v, &condition);
        EXPECT_EQ(id, MdlValueCode(v));
        if (condition != nullptr) {
            ++withCondition;
            EXPECT_EQ(ImgU16(condition, kVcValue), id);
        }
    }
    EXPECT_EQ(values, 3);
    EXPECT_EQ(withCondition, 2);  // rotation and shift have conditions, standard has none
    // Boolean nodes have no value ids.
    PageEntry* edit = Page(Page::QXD_IDD_EDIT);
    ControlEntry* duplex = Bind(edit, Control::QXD_IDC_EDIT_CHOICE_DUPLEX);
    EXPECT_EQ(UiGetNodeValueId(duplex->node, MdlNodeValueData(duplex->node), nullptr), 0u);
}
