// The dialog launcher on a printer whose string module holds a few page templates of the
// test's own (tests/ui64/sheets_dialogs): modal dialogs ended from the modal loop as a person
// would, the nested sheet of user sub-dialogs, the device mode given back on a cancel and the
// feature events; the clearing of pending node actions and the context help.
#include <gtest/gtest.h>

#include <platform/commctrl_bars.h>
#include <platform/compstui.h>
#include <platform/control.h>
#include <platform/prsht.h>
#include <platform/user_control.h>
#include <platform/windows.h>

#include <string>
#include <vector>

#include "entry/ui_context.h"
#include "qsvl/settings.h"
#include "settings/hook_dispatch.h"
#include "settings/page_table.h"
#include "sheet/dialog_launcher.h"
#include "sheet/property_sheets.h"
#include "store/module_data.h"
#include "store/resource_text.h"
#include "table_ids.h"
#include "ui_fixture.h"

namespace {

// Opens the launcher's dialogs on a printer built for the test and checks what they leave behind
// in the device mode, the current page, the recorded events and the opening sheet. The fixture
// places a recording function in front of the first module's event hook and stands a plain window
// in the role of the sheet. Modal dialogs would block the test, so an idle hook inspects and ends
// them from inside their own loop. The records are globals, which the fixture empties before each
// test and some tests empty again for each row.
struct LaunchEvent {
    LONG event;
    PageEntry* page;
};
std::vector<LaunchEvent> g_launchEvents;
// Holds the hook that the recorder replaced. The recorder passes every event on to it, so the
// module's own handling still takes place.
FeatureEventHook g_launchForward = nullptr;

// Only the two color matching events are recorded, and only with a parameter, because just for
// these is the parameter read as a page event. The result is that of the replaced hook, or 0 if
// there was none.
LONG LaunchRecordEvent(SettingsContext* ctx, LONG event, void* param, void* data) {
    if ((event == kEventRestoreColorMatching || event == kEventColorMatchingRestored) && param != nullptr)
        g_launchEvents.push_back({event, static_cast<CfgPageEvent*>(param)->page});
    return g_launchForward != nullptr ? g_launchForward(ctx, event, param, data) : 0;
}

// The opening sheet: a frame window that records PSM_CHANGED, and the opening page inside it.
std::vector<WPARAM> g_launchChanged;
// The wParam of this message is the window of the page that changed, which tests compare with the
// opening page's window.
LRESULT CALLBACK LaunchSheetProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == PSM_CHANGED) g_launchChanged.push_back(wParam);
    return DefWindowProcW(window, message, wParam, lParam);
}

// Returns true for WM_INITDIALOG and 0 otherwise, for a page that a test creates itself without
// the launcher.
INT_PTR CALLBACK LaunchPlainDialogProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

class LaunchTest : public UiPrinterTest {
protected:
    void SetUp() override {
        UiPrinterTest::SetUp();
        g_launchEvents.clear();
        g_launchChanged.clear();
        // The driver directory gets a file of the module's name, while the code that is loaded
        // under this name comes from the library registered in the next step.
        ASSERT_TRUE(WriteRootFile(std::u16string(kDriverDirectory) + u"QXUISHUS.DLL", "test page module\n"));
        ASSERT_TRUE(PlatRegisterModule(u"QXUISHUS.DLL", BuiltLibrary("qxuishus")));
        const std::u16string n = U16(std::to_string(PrinterCount()));
        TestPrinter printer;
        printer.name = u"Launch Printer " + n;
        printer.driverName = u"QSVL Test Driver " + n;
        printer.dataFile = u"C:\\Models\\LAUNCH" + n + u".PPD";
        printer_ = KeepNewPrinter(InstallPrinterWithModel(
            printer, "*FileVersion: 7.60\n*UIResDLLName: \"QXUISHUS.DLL\"\n*OpenUI *QXD_IDC_PRESET_EDIT_COPIES: Numeric\n"
                     "*NumericValue: \"1 1 1 999\"\n*CloseUI\n"
                     // The balance sub-dialog is disabled while more than one copy is asked for.
                     "*OpenUI *QXD_IDD_DIALOG_USER_BALANCE: PickOne\n*CloseUI\n"
                     "*Judge Judge1=ManyCopies: QXD_IDC_PRESET_EDIT_COPIES > 1\n"
                     "*Exclusive: { QXD_IDD_DIALOG_USER_BALANCE Judge1 NULL NULL NULL NULL NULL NULL "
                     "NULL NULL NULL NULL NULL NULL NULL NULL }\n"));
        ASSERT_NE(printer_, nullptr);
        ctx_ = UiCreateContext(printer_, printer_, nullptr, 0, kUiKindEntry);
        ASSERT_NE(ctx_, nullptr);
        ASSERT_NE(CfgLoadStringModule(ctx_), nullptr);
        HookList* hooks = ctx_->work->hookList;
        ASSERT_TRUE(hooks != nullptr && hooks->count > 0);
        // The old hook must be saved before it is replaced. In the other order the recorder would
        // forward to itself without end.
        g_launchForward = hooks->modules[0].eventHook;
        hooks->modules[0].eventHook = LaunchRecordEvent;

        WNDCLASSW cls{};
        cls.lpfnWndProc = LaunchSheetProc;
        cls.lpszClassName = u"LaunchSheet";
        RegisterClassW(&cls);
        sheet_ = CreateWindowExW(0, u"LaunchSheet", u"Sheet", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr, nullptr,
                                 nullptr, nullptr);
        opener_ = CfgFindPage(ctx_, Page::QXD_IDD_PRESET);
        ASSERT_NE(opener_, nullptr);
        // The opening page is given a window by hand, as a child of the sheet, so the launcher
        // finds the state of a sheet that is already open.
        opener_->window = CreateWindowExW(0, u"Static", u"", WS_CHILD, 0, 0, 300, 200, sheet_, nullptr, nullptr, nullptr);
        ctx_->currentPageId = Page::QXD_IDD_PRESET;
    }
    // The idle hook goes first, because its context is a local variable of the test that has
    // ended. The settings context is destroyed next, then the sheet window together with the page
    // inside it.
    void TearDown() override {
        PlatSetModalIdleHook(nullptr, nullptr);
        if (ctx_ != nullptr) CfgDestroyContext(ctx_);
        if (sheet_ != nullptr) DestroyWindow(sheet_);
        UiPrinterTest::TearDown();
    }
    // Returns a copy of all bytes, so a state taken before a dialog does not change along with the
    // device mode.
    std::vector<BYTE> Devmode() const { return std::vector<BYTE>(ctx_->devmode, ctx_->devmode + kDevmodeSize); }

    HANDLE printer_ = nullptr;
    SettingsContext* ctx_ = nullptr;
    HWND sheet_ = nullptr;
    PageEntry* opener_ = nullptr;
};

// Besides the two exceptions, an ordinary page and the page number 0 count as marking the sheet
// too.
TEST_F(LaunchTest, OnlyTheStatusAndVersionDialogsLeaveTheSheetPageUnchanged) {
    struct Row {
        DWORD page;
        BOOL marks;
    };
    for (const Row& row : {Row{Page::QXD_IDD_DIALOG_STATUS, FALSE}, Row{Page::QXD_IDD_DIALOG_VERSION, FALSE},
                           Row{Page::QXD_IDD_DIALOG_UNIT, TRUE}, Row{Page::QXD_IDD_PRESET, TRUE}, Row{0, TRUE}}) {
        SCOPED_TRACE(row.page);
        EXPECT_EQ(UiMarksSheetChanged(row.page), row.marks);
    }
}

// A modal dialog as a person ends it, after changing a setting in it.
struct LaunchModalRun {
    SettingsContext* ctx;
    DWORD page;
    LONG commit;
    // Set only if the page is marked open while its dialog runs, so it stays false if the idle
    // hook was never called.
    bool sawOpen = false;
    LONG_PTR currentPage = 0;
};

// Called from the modal loop while the dialog is up. It notes what can only be seen at that time,
// changes a setting, and then sets the commit flag and ends the dialog with the matching button.
void LaunchEndModal(HWND dialog, void* context) {
    auto& run = *static_cast<LaunchModalRun*>(context);
    PageEntry* page = CfgFindPage(run.ctx, static_cast<SHORT>(run.page));
    // The test templates hold a control whose ID equals the page's number. Finding it proves that
    // this dialog came from the template that was asked for.
    run.sawOpen = page != nullptr && page->open == 1 && GetDlgItem(dialog, static_cast<int>(run.page)) != nullptr;
    run.currentPage = run.ctx->currentPageId;
    // The change is made for cancelled dialogs as well. Without it, the later comparison of the
    // device mode would succeed even if nothing were given back.
    CfgSetItemValue(run.ctx, Item::dmCopies, CfgGetItemValue(run.ctx, Item::dmCopies) + 5);
    run.ctx->work->frame.commitFlag = run.commit;
    EndDialog(dialog, run.commit ? IDOK : IDCANCEL);
}

TEST_F(LaunchTest, ModalDialogsCommitOrGiveTheDevmodeBack) {
    struct Row {
        const char* what;
        DWORD page;
        LONG commit;
        bool marksChanged;
    };
    // Only the accepted unit dialog marks the sheet as changed. Status and version do not even
    // when accepted, and a cancel does not for either kind.
    const Row rows[] = {
        {"unit dialog accepted", Page::QXD_IDD_DIALOG_UNIT, 1, true},
        {"status dialog accepted", Page::QXD_IDD_DIALOG_STATUS, 1, false},
        {"version dialog accepted", Page::QXD_IDD_DIALOG_VERSION, 1, false},
        {"unit dialog cancelled", Page::QXD_IDD_DIALOG_UNIT, 0, false},
        {"status dialog cancelled", Page::QXD_IDD_DIALOG_STATUS, 0, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        g_launchEvents.clear();
        g_launchChanged.clear();
        ctx_->work->frame.commitFlag = 0;
        // Set as if the dialog had been requested, so the 0 checked afterwards shows that the
        // launcher cleared the request.
        ctx_->work->frame.pendingDialogId = static_cast<WORD>(row.page);
        const std::vector<BYTE> before = Devmode();
        // Read again for each row because accepted rows add up: the first three raise the copies
        // by 5 each, and the cancelled ones leave them as they are.
        const ULONG_PTR copies = CfgGetItemValue(ctx_, Item::dmCopies);
        LaunchModalRun run{ctx_, row.page, row.commit};
        PlatSetModalIdleHook(LaunchEndModal, &run);

        EXPECT_EQ(UiShowDialog(ctx_, 0, row.page, sheet_), row.commit ? IDOK : IDCANCEL);
        // The hook holds the address of this row's run, so it is removed before that variable goes
        // out of scope.
        PlatSetModalIdleHook(nullptr, nullptr);
        EXPECT_TRUE(run.sawOpen) << "the dialog of the page ran with its open mark";
        EXPECT_EQ(run.currentPage, static_cast<LONG_PTR>(row.page));
        EXPECT_EQ(ctx_->currentPageId, Page::QXD_IDD_PRESET) << "the opening page is current again";
        EXPECT_EQ(CfgFindPage(ctx_, static_cast<SHORT>(row.page))->open, 0u);
        EXPECT_EQ(ctx_->work->frame.pendingDialogId, 0) << "the dialog asked for is closed";
        ASSERT_EQ(g_launchEvents.size(), 1u);
        // An accepted dialog and a cancelled one each send exactly one event, but a different one.
        // Its page is the opening page and not the dialog's.
        EXPECT_EQ(g_launchEvents[0].event, row.commit ? kEventColorMatchingRestored : kEventRestoreColorMatching);
        EXPECT_EQ(g_launchEvents[0].page, opener_);
        if (row.commit) {
            EXPECT_EQ(CfgGetItemValue(ctx_, Item::dmCopies), copies + 5);
        } else {
            EXPECT_TRUE(Devmode() == before) << "a cancelled dialog leaves the device mode byte for byte";
        }
        // The count is asserted before the first entry is read, since most rows leave the list
        // empty.
        ASSERT_EQ(g_launchChanged.size(), row.marksChanged ? 1u : 0u);
        if (row.marksChanged) EXPECT_EQ(g_launchChanged[0], reinterpret_cast<WPARAM>(opener_->window));
    }
}

// The two failures have different results: 0 for a page that does not exist and -1 for a missing
// context.
TEST_F(LaunchTest, AnUnknownPageOpensNothingAndChangesNothing) {
    const std::vector<BYTE> before = Devmode();
    EXPECT_EQ(UiShowDialog(ctx_, 0, 9999, sheet_), 0);
    EXPECT_TRUE(Devmode() == before);
    EXPECT_EQ(ctx_->currentPageId, Page::QXD_IDD_PRESET);
    EXPECT_TRUE(g_launchEvents.empty());
    EXPECT_EQ(UiShowDialog(nullptr, 0, Page::QXD_IDD_DIALOG_UNIT, sheet_), -1);
}

// The page count starts at -1 and is also -1 if the sheet has no tab control, so neither case
// looks like a sheet with no pages.
struct LaunchSheetRun {
    int pages = -1;
    bool startsAtRequested = false;
    std::u16string caption;
    DWORD requested = 0;
};

// Reads everything from the open sheet first and presses Cancel last, which ends the modal loop.
// The number of tabs serves as the number of pages.
void LaunchLookAtSheet(HWND sheet, void* context) {
    auto& run = *static_cast<LaunchSheetRun*>(context);
    HWND tabs = PropSheet_GetTabControl(sheet);
    run.pages = tabs != nullptr ? static_cast<int>(SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0)) : -1;
    HWND current = PropSheet_GetCurrentPageHwnd(sheet);
    run.startsAtRequested = current != nullptr && GetDlgItem(current, static_cast<int>(run.requested)) != nullptr;
    WCHAR caption[128] = {};
    GetWindowTextW(sheet, caption, 128);
    run.caption = caption;
    PropSheet_PressButton(sheet, PSBTN_CANCEL);
}

TEST_F(LaunchTest, UserSubDialogsShowAsOneSheetStartingAtTheRequestedPage) {
    struct Row {
        const char* what;
        ULONG_PTR copies;
        int pages;
    };
    // The fixture's model disables the balance dialog when copies are greater than 1. With 1 copy
    // the condition is false and four pages are shown; with 3 copies it is true and three remain.
    for (const Row& row : {Row{"all four sub-dialogs", 1, 4}, Row{"the balance page disabled", 3, 3}}) {
        SCOPED_TRACE(row.what);
        g_launchEvents.clear();
        CfgSetItemValue(ctx_, Item::dmCopies, row.copies);
        // Makes sure that the model's rule has taken effect before the sheet is opened, so a wrong
        // page count afterwards is the launcher's doing.
        ASSERT_EQ(CfgIsKeyNodeDisabled(ctx_, NameKey::QXD_IDD_DIALOG_USER_BALANCE) != 0, row.pages == 3);
        const std::vector<BYTE> before = Devmode();
        LaunchSheetRun run;
        run.requested = Page::QXD_IDD_DIALOG_USER_TTF;
        PlatSetModalIdleHook(LaunchLookAtSheet, &run);
        UiShowDialog(ctx_, 0, Page::QXD_IDD_DIALOG_USER_TTF, sheet_);
        PlatSetModalIdleHook(nullptr, nullptr);
        EXPECT_EQ(run.pages, row.pages);
        EXPECT_TRUE(run.startsAtRequested);
        EXPECT_EQ(run.caption, u"User settings");
        EXPECT_TRUE(Devmode() == before);
        ASSERT_EQ(g_launchEvents.size(), 1u);
        // The sheet was closed with Cancel, so it reports the same event as a single dialog that
        // is cancelled.
        EXPECT_EQ(g_launchEvents[0].event, kEventRestoreColorMatching);
    }
}

// The printer sheets' pages skip a disabled node's page too, keeping the others' order.
LONG_PTR LaunchTakePage(HANDLE, UINT function, LPARAM page, LPARAM) {
    if (function != CPSFUNC_ADD_HPROPSHEETPAGE) return 0;
    // The record must be read before the page handle is destroyed. Its template field holds a
    // resource number in place of a pointer, and that number is the page's ID.
    PROPSHEETPAGEW record{};
    PlatGetPropertySheetPageRecord(reinterpret_cast<HPROPSHEETPAGE>(page), &record);
    DestroyPropertySheetPage(reinterpret_cast<HPROPSHEETPAGE>(page));
    // The list of changed pages is used here to collect page IDs instead, which is why the test
    // empties it before adding pages.
    g_launchChanged.push_back(reinterpret_cast<WPARAM>(record.pszTemplate));
    return 1;
}

TEST_F(LaunchTest, SheetPagesLeaveOutAPageWhoseNodeIsDisabled) {
    UiSheetState& sheet = ctx_->work->sheet;
    EXPECT_EQ(UiAddSheetPages(ctx_, kUiUserSubDialogPage), 0u) << "no sheet library yet";
    sheet.callback = LaunchTakePage;
    // Any handle that is not null will do, since LaunchTakePage ignores it.
    sheet.handle = reinterpret_cast<HANDLE>(0x51);
    // Set to 1 so that the 0 checked below must come from adding the pages.
    ctx_->work->frame.commitFlag = 1;
    CfgSetItemValue(ctx_, Item::dmCopies, 3);
    g_launchChanged.clear();
    EXPECT_EQ(UiAddSheetPages(ctx_, kUiUserSubDialogPage), 3u);
    EXPECT_EQ(ctx_->work->frame.commitFlag, 0) << "a new sheet starts uncommitted";
    EXPECT_EQ(g_launchChanged, (std::vector<WPARAM>{Page::QXD_IDD_DIALOG_USER_PQC, Page::QXD_IDD_DIALOG_USER_TTF,
                                                    Page::QXD_IDD_DIALOG_USER_OTHERS}));
}

TEST_F(LaunchTest, ClosingMessagesClearThePendingNodeActions) {
    struct Row {
        const char* what;
        UINT message;
        WPARAM wParam;
        UINT code;
        DWORD force;
        bool cleared;
    };
    // A command is judged by its low word, so IDOK packed with a notification code still counts as
    // OK. IDRETRY is a button too but clears nothing, and WM_PAINT clears only in the row where
    // force is 1.
    const Row rows[] = {
        {"PSN_APPLY", WM_NOTIFY, 0, PSN_APPLY, 0, true},
        {"PSN_RESET", WM_NOTIFY, 0, PSN_RESET, 0, true},
        {"PSN_SETACTIVE", WM_NOTIFY, 0, PSN_SETACTIVE, 0, false},
        {"OK", WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0, 0, true},
        {"Cancel", WM_COMMAND, IDCANCEL, 0, 0, true},
        {"Yes", WM_COMMAND, IDYES, 0, 0, true},
        {"No", WM_COMMAND, IDNO, 0, 0, true},
        {"Close", WM_COMMAND, IDCLOSE, 0, 0, true},
        {"Retry", WM_COMMAND, IDRETRY, 0, 0, false},
        {"a control's command", WM_COMMAND, MAKEWPARAM(2001, CBN_SELCHANGE), 0, 0, false},
        {"forced", WM_PAINT, 0, 0, 1, true},
        {"paint", WM_PAINT, 0, 0, 0, false},
    };
    // Only the address matters, as a node pointer that is not null. The integer is not a node and
    // must not be read as one.
    static const int node = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        UiFrameState& frame = ctx_->work->frame;
        // Both fields are set again for each row, because a row that clears them leaves nothing
        // for the next one to test.
        frame.actionDialogGuard = 1;
        frame.actionDialogNode = reinterpret_cast<const ModelNode*>(&node);
        NMHDR header{};
        header.code = row.code;
        UiClearPendingOnClose(ctx_, row.message, row.wParam, row.message == WM_NOTIFY ? &header : nullptr, row.force);
        EXPECT_EQ(frame.actionDialogGuard == 0 && frame.actionDialogNode == nullptr, row.cleared);
    }
    UiClearPendingOnClose(nullptr, WM_COMMAND, IDOK, nullptr, 1);  // no context: nothing to clear
}

// The same page and control are used throughout. The test varies the message, the control's kind
// and its state, and then the windows that are passed in.
TEST_F(LaunchTest, ContextHelpAddressesTheControlOrThePage) {
    HMODULE strings = CfgLoadStringModule(ctx_);
    HWND page = CreateDialogParamW(strings, MAKEINTRESOURCEW(Page::QXD_IDD_DIALOG_UNIT), nullptr, LaunchPlainDialogProc, 0);
    ASSERT_NE(page, nullptr);
    HWND control = GetDlgItem(page, Page::QXD_IDD_DIALOG_UNIT);
    ASSERT_NE(control, nullptr);
    PageEntry* entry = CfgFindPage(ctx_, Page::QXD_IDD_DIALOG_UNIT);
    ASSERT_TRUE(entry != nullptr && entry->controlCount > 0);
    // The page was created without the launcher, so its window and the control's are entered by
    // hand. The help function needs them to find the control's entry from a window.
    entry->window = page;
    ControlEntry& bound = entry->controls[0];
    bound.window = control;
    const std::u16string helpFile = UiGetHelpFilePath(ctx_);

    // A page that carries no context gets no help.
    PlatClearHelpRequests();
    UiShowContextHelp(page, control, WM_HELP);
    EXPECT_TRUE(PlatHelpRequests().empty());
    // The help function reaches the settings context through this slot of the page window, which
    // is why the call above, made before it was set, showed nothing.
    SetWindowLongPtrW(page, DWLP_USER, reinterpret_cast<LONG_PTR>(ctx_));

    struct Row {
        const char* what;
        UINT message;
        DWORD kind;
        DWORD state;
        bool shown;
        UINT command;
        bool toPage;
    };
    // The kind matters only for a right click, where kind 4 sends the request to the page and not
    // to the control. State 1 and state 2 both suppress the help, while the disabled state 4 does
    // not.
    const Row rows[] = {
        {"F1", WM_HELP, 22, 0, true, HELP_WM_HELP, false},
        {"F1 on a kind-4 control", WM_HELP, 4, 0, true, HELP_WM_HELP, false},
        {"right click", WM_CONTEXTMENU, 22, 0, true, HELP_CONTEXTMENU, false},
        {"right click on a kind-4 control", WM_CONTEXTMENU, 4, 0, true, HELP_CONTEXTMENU, true},
        {"hidden control", WM_HELP, 22, 1, false, 0, false},
        {"hidden by its node", WM_CONTEXTMENU, 22, 2, false, 0, false},
        {"disabled control", WM_HELP, 22, 4, true, HELP_WM_HELP, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        PlatClearHelpRequests();
        bound.controlKind = row.kind;
        bound.stateFlags = row.state;
        UiShowContextHelp(page, control, row.message);
        const std::vector<PlatHelpRequest> requests = PlatHelpRequests();
        ASSERT_EQ(requests.size(), row.shown ? 1u : 0u);
        if (!row.shown) continue;
        EXPECT_EQ(requests[0].window, row.toPage ? page : control);
        EXPECT_EQ(requests[0].file, helpFile);
        EXPECT_EQ(requests[0].command, row.command);
        // The request carries the control's ID followed by its help ID, even when it is addressed
        // to the page.
        EXPECT_EQ(requests[0].data, (std::vector<DWORD>{bound.controlId, bound.helpId}));
    }
    // A window that no control of the page has, or none at all.
    PlatClearHelpRequests();
    // The last row left the control disabled. With the state back at 0, only the windows passed in
    // can be the reason that no help is shown.
    bound.stateFlags = 0;
    UiShowContextHelp(page, sheet_, WM_HELP);
    UiShowContextHelp(page, nullptr, WM_HELP);
    UiShowContextHelp(nullptr, control, WM_HELP);
    EXPECT_TRUE(PlatHelpRequests().empty());
    // The entries are detached before the window is destroyed, so the context that TearDown
    // destroys holds no handles of windows that are gone.
    entry->window = nullptr;
    bound.window = nullptr;
    DestroyWindow(page);
}

}  // namespace
