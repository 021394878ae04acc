// Property sheets and the common property-sheet entry: the documented order of a sheet's life
// as pages hear it (WM_INITDIALOG, PSN_SETACTIVE, KILLACTIVE, APPLY, RESET, QUERYCANCEL, HELP,
// the page callbacks), DWLP_MSGRESULT answers honoured, the Apply button following
// PSM_CHANGED and PSM_UNCHANGED, the buttons pressed by message and by key, results, bad
// records refused; and the PROPSHEETUI_INFO reasons with the callback's functions.
#include "user_fixture.h"

#include <platform/compstui.h>
#include <platform/prsht.h>

#include <functional>
#include <string>

using namespace usertest;

namespace {

// What the pages heard, as "page:EVENT" lines, and the answers they give.
struct Recorder {
    std::vector<std::string> events;
    std::map<std::pair<int, UINT>, std::vector<LRESULT>> answers;  // consumed in order; the last repeats
    // Keyed by page index. Handles stay here after their windows are destroyed, which lets a test
    // check with IsWindow that a page is gone.
    std::map<int, HWND> windows;
    // Holds 1 or 0, not the raw parameter: whether the record given to WM_INITDIALOG had the full
    // size and this dialog procedure.
    std::map<int, LPARAM> initParams;
    std::vector<std::function<void(HWND)>> steps;  // the person's actions, one per idle pass
    // Index into steps of the next action to run. It equals steps.size() once all have run.
    size_t next = 0;
    std::vector<std::pair<int, WORD>> commands;  // {page, command id} of WM_COMMAND
    std::map<int, WORD> focusOnApply;            // {page, control} the page focuses when it hears PSN_APPLY
};
// Window procedures and page callbacks have no way to receive the fixture, so they find the
// recorder here. It is valid from SetUp to TearDown.
Recorder* g_rec = nullptr;

const char* CodeName(UINT code) {
    switch (code) {
        case PSN_SETACTIVE: return "SETACTIVE";
        case PSN_KILLACTIVE: return "KILLACTIVE";
        case PSN_APPLY: return "APPLY";
        case PSN_RESET: return "RESET";
        case PSN_HELP: return "HELP";
        case PSN_QUERYCANCEL: return "QUERYCANCEL";
        case PSN_TRANSLATEACCELERATOR: return "TRANSLATEACCELERATOR";
        default: return "OTHER";
    }
}

// Serves all pages. The page's index comes from the lParam of its record at WM_INITDIALOG and is
// kept in DWLP_USER, from where the later messages read it.
INT_PTR CALLBACK RecordingPage(HWND h, UINT msg, WPARAM w, LPARAM l) {
    Recorder& r = *g_rec;
    if (msg == WM_INITDIALOG) {
        const auto* psp = reinterpret_cast<const PROPSHEETPAGEW*>(l);
        const int page = static_cast<int>(psp->lParam);
        SetWindowLongPtrW(h, DWLP_USER, page);
        r.windows[page] = h;
        // The page's record as the sheet keeps it.
        r.initParams[page] = psp->dwSize == sizeof(PROPSHEETPAGEW) && psp->pfnDlgProc == &RecordingPage;
        r.events.push_back(std::to_string(page) + ":INIT");
        return TRUE;
    }
    if (msg == WM_COMMAND) {
        r.commands.emplace_back(static_cast<int>(GetWindowLongPtrW(h, DWLP_USER)), LOWORD(w));
        // Recorded but reported as not handled, so normal processing goes on.
        return FALSE;
    }
    if (msg != WM_NOTIFY) return FALSE;
    const int page = static_cast<int>(GetWindowLongPtrW(h, DWLP_USER));
    const auto* n = reinterpret_cast<const PSHNOTIFY*>(l);
    std::string e = std::to_string(page) + ":" + CodeName(n->hdr.code);
    // For these two codes lParam tells how the sheet was used. The tests expect APPLY(1) from OK,
    // APPLY(0) from the Apply button and RESET(0) from Cancel.
    if (n->hdr.code == PSN_APPLY || n->hdr.code == PSN_RESET) e += n->lParam ? "(1)" : "(0)";
    r.events.push_back(e);
    // The focus moves while the notification is still being handled, before the page has answered.
    // That is what a page does when it points the user at a wrong field and then refuses.
    if (auto f = r.focusOnApply.find(page); n->hdr.code == PSN_APPLY && f != r.focusOnApply.end())
        SetFocus(GetDlgItem(h, f->second));
    LRESULT answer = 0;
    auto it = r.answers.find({page, n->hdr.code});
    if (it != r.answers.end() && !it->second.empty()) {
        answer = it->second.front();
        // The last answer is kept, so {TRUE, FALSE} gives TRUE once and FALSE from then on, while
        // {TRUE} refuses every time. Without an entry the answer is 0.
        if (it->second.size() > 1) it->second.erase(it->second.begin());
    }
    // Returning TRUE tells the dialog manager that the real answer is in DWLP_MSGRESULT. It is
    // written for every notification, zero included, so an earlier refusal cannot be read again.
    SetWindowLongPtrW(h, DWLP_MSGRESULT, answer);
    return TRUE;
}

// The names are indexed by the callback message, 0 to 2. Returning 1 matters for CREATE, where
// zero would stop the page from being created.
UINT CALLBACK PageCallback(HWND, UINT msg, PROPSHEETPAGEW* p) {
    static const char* kNames[] = {"ADDREF", "RELEASE", "CREATE"};
    g_rec->events.push_back(std::to_string(p->lParam) + ":" + (msg < 3 ? kNames[msg] : "?"));
    return 1;
}

// The sheet's modal loop calls this when it is idle, and one queued step runs per call. The index
// goes up before the step's body starts, so an idle call nested inside a step runs the next step
// and does not repeat the current one.
void Idle(HWND sheet, void*) {
    Recorder& r = *g_rec;
    if (r.next < r.steps.size()) r.steps[r.next++](sheet);
    // More steps to come: keep the loop from taking the idle sheet for abandoned.
    if (r.next < r.steps.size() && IsWindow(sheet)) PostMessageW(sheet, WM_NULL, 0, 0);
}

// A test queues its steps with Then and calls Run, which blocks in the modal loop while Idle plays
// them. The events the pages recorded are compared after Run returns.
class PropertySheetTest : public UserTest {
protected:
    void SetUp() override {
        UserTest::SetUp();
        g_rec = &rec;
        PlatSetModalIdleHook(Idle, nullptr);
        // Page 1 is the widest (230) and page 0 the tallest (120), so no single page has the size
        // the layout test expects. Page 2 has no controls, which the focus test needs.
        templates.emplace_back(DS_SETFONT | WS_CHILD | WS_CAPTION, 200, 120, u"General");
        templates.back().Control(TemplateBuilder::kButton, 1001, BS_AUTOCHECKBOX | WS_TABSTOP, 7, 7, 80, 10, u"&Staple");
        templates.emplace_back(DS_SETFONT | WS_CHILD | WS_CAPTION, 230, 100, u"Paper");
        templates.back().Control(TemplateBuilder::kButton, 1002, BS_AUTOCHECKBOX | WS_TABSTOP, 7, 7, 80, 10, u"Duplex");
        templates.emplace_back(DS_SETFONT | WS_CHILD | WS_CAPTION, 150, 60, u"About");
    }
    void TearDown() override {
        // The hook is removed before the base class tears down and before g_rec becomes null,
        // because Idle dereferences g_rec without a check.
        PlatSetModalIdleHook(nullptr, nullptr);
        UserTest::TearDown();
        g_rec = nullptr;
    }

    // The index chooses the template and is also stored in lParam, the identity by which the
    // recorder knows the page. With PSP_DLGINDIRECT, pResource points into the fixture's template,
    // so templates must not change while a page may still be created from it.
    PROPSHEETPAGEW Page(int index, DWORD flags = 0) {
        PROPSHEETPAGEW p{};
        p.dwSize = sizeof(p);
        p.dwFlags = PSP_DLGINDIRECT | flags;
        p.pResource = templates[static_cast<size_t>(index)].Get();
        p.pfnDlgProc = RecordingPage;
        p.lParam = index;
        if (flags & PSP_USECALLBACK) p.pfnCallback = PageCallback;
        return p;
    }
    std::vector<HPROPSHEETPAGE> Handles(int count, DWORD flags = 0) {
        std::vector<HPROPSHEETPAGE> out;
        for (int i = 0; i < count; ++i) {
            // The record lives for one turn of the loop. That is enough, because the handle keeps
            // its own copy.
            PROPSHEETPAGEW p = Page(i, flags);
            out.push_back(CreatePropertySheetPageW(&p));
        }
        return out;
    }
    // For a modal sheet the result is 1 after OK or applied changes, 0 after Cancel and -1 for a
    // refused header. With PSH_MODELESS it is the sheet's window handle. A finished sheet has used
    // up its pages, so a second run needs fresh ones from Handles.
    INT_PTR Run(std::vector<HPROPSHEETPAGE>& pages, DWORD flags = 0, HWND owner = nullptr) {
        PROPSHEETHEADERW h{};
        h.dwSize = sizeof(h);
        h.dwFlags = flags;
        h.hwndParent = owner;
        h.pszCaption = u"Printer";
        h.nPages = static_cast<UINT>(pages.size());
        h.phpage = pages.data();
        return PropertySheetW(&h);
    }
    // Steps must be queued before Run, which does not return until the modal sheet is closed.
    void Then(std::function<void(HWND)> step) { rec.steps.push_back(std::move(step)); }
    // Sent, not posted: the pages' answers and any page change are complete when this returns, so
    // a step can check the outcome on its next line.
    static void Press(HWND sheet, int button) { SendMessageW(sheet, PSM_PRESSBUTTON, static_cast<WPARAM>(button), 0); }

    // g_rec points at this member, so a test can assign a new Recorder between two runs without
    // setting the pointer again. That also drops old steps and resets next to 0.
    Recorder rec;
    std::vector<TemplateBuilder> templates;
};

using Events = std::vector<std::string>;

// Page 2 is not shown, so it hears neither INIT nor APPLY. KILLACTIVE goes to the current page
// alone, and after that both created pages are told to apply, in page order.
TEST_F(PropertySheetTest, PagesAreCreatedWhenFirstShownAndOkAppliesEveryCreatedPage) {
    auto pages = Handles(3);
    Then([](HWND sheet) { EXPECT_TRUE(PropSheet_SetCurSel(sheet, nullptr, 1)); });
    Then([](HWND sheet) { Press(sheet, PSBTN_OK); });
    EXPECT_EQ(Run(pages), 1);
    EXPECT_EQ(rec.events, (Events{"0:INIT", "0:SETACTIVE", "0:KILLACTIVE", "1:INIT", "1:SETACTIVE", "1:KILLACTIVE",
                                  "0:APPLY(1)", "1:APPLY(1)"}));
    EXPECT_EQ(rec.initParams[1], TRUE);
}

// A page that gives the sheet's OK button a command of its own (a "save" command in OK's place)
// still has the sheet closed by the OK message once its command has run.
TEST_F(PropertySheetTest, OkMessagePressesOkAfterAPageGaveTheButtonAnotherId) {
    auto pages = Handles(1);
    Then([](HWND sheet) {
        HWND ok = GetDlgItem(sheet, IDOK);
        ASSERT_NE(ok, nullptr);
        // From here GetDlgItem(sheet, IDOK) no longer finds the button, so the press must work
        // without looking it up by that id.
        SetWindowLongPtrW(ok, GWLP_ID, 22222);
        Press(sheet, PSBTN_OK);
    });
    // A way out if the OK press fails: the sheet then closes with 0 and the test fails instead of
    // waiting in the modal loop.
    Then([](HWND sheet) { Press(sheet, PSBTN_CANCEL); });
    EXPECT_EQ(Run(pages), 1) << "the sheet was not closed by its OK";
    EXPECT_EQ(rec.events, (Events{"0:INIT", "0:SETACTIVE", "0:KILLACTIVE", "0:APPLY(1)"}));
}

TEST_F(PropertySheetTest, PageCallbacksComeAtCreationShowingAndRelease) {
    PROPSHEETPAGEW records[2] = {Page(0, PSP_USECALLBACK), Page(1, PSP_USECALLBACK)};
    UINT refs = 0;
    for (auto& r : records) {
        r.dwFlags |= PSP_USEREFPARENT;
        r.pcRefParent = &refs;
    }
    // Both pages count although just the first has a window, since the reference belongs to the
    // page and not to its dialog.
    Then([&](HWND) { EXPECT_EQ(refs, 2u); });
    Then([](HWND sheet) { Press(sheet, PSBTN_CANCEL); });
    PROPSHEETHEADERW h{};
    h.dwSize = sizeof(h);
    // The header takes the array of records in ppsp instead of handles, so the sheet creates and
    // releases the pages itself.
    h.dwFlags = PSH_PROPSHEETPAGE;
    h.nPages = 2;
    h.ppsp = records;
    EXPECT_EQ(PropertySheetW(&h), 0);
    // ADDREF and RELEASE come for both pages, CREATE only for the one that was shown.
    EXPECT_EQ(rec.events, (Events{"0:ADDREF", "1:ADDREF", "0:CREATE", "0:INIT", "0:SETACTIVE", "0:QUERYCANCEL",
                                  "0:RESET(0)", "0:RELEASE", "1:RELEASE"}));
    EXPECT_EQ(refs, 0u);
}

TEST_F(PropertySheetTest, KillActiveTrueKeepsThePage) {
    auto pages = Handles(2);
    // A single answer repeats, so page 0 refuses both the page change and the OK. That accounts
    // for the two KILLACTIVE events in a row.
    rec.answers[{0, PSN_KILLACTIVE}] = {TRUE};
    Then([&](HWND sheet) {
        EXPECT_FALSE(PropSheet_SetCurSel(sheet, nullptr, 1));
        EXPECT_EQ(PropSheet_GetCurrentPageHwnd(sheet), rec.windows[0]);
        EXPECT_TRUE(IsWindowVisible(rec.windows[0]));
        // OK stops at the same answer: nothing is applied and the sheet stays.
        Press(sheet, PSBTN_OK);
        EXPECT_EQ(PropSheet_GetCurrentPageHwnd(sheet), rec.windows[0]);
    });
    // Cancel can still end the sheet because it asks PSN_QUERYCANCEL and not PSN_KILLACTIVE.
    Then([](HWND sheet) { Press(sheet, PSBTN_CANCEL); });
    EXPECT_EQ(Run(pages), 0);
    EXPECT_EQ(rec.events, (Events{"0:INIT", "0:SETACTIVE", "0:KILLACTIVE", "0:KILLACTIVE", "0:QUERYCANCEL", "0:RESET(0)"}));
}

TEST_F(PropertySheetTest, InvalidApplyAnswersKeepTheSheetOpen) {
    auto pages = Handles(3);
    // Page 1 refuses once without moving, then once asking to be shown, then accepts.
    rec.answers[{1, PSN_APPLY}] = {PSNRET_INVALID_NOCHANGEPAGE, PSNRET_INVALID, PSNRET_NOERROR};
    HWND stayedOn = nullptr;
    HWND movedTo = nullptr;
    Then([](HWND sheet) { PropSheet_SetCurSel(sheet, nullptr, 1); });
    // Back to page 0, so that page 1 exists but is not current when OK is pressed. Otherwise
    // "stay" and "show the refusing page" would look the same.
    Then([](HWND sheet) { PropSheet_SetCurSel(sheet, nullptr, 0); });
    Then([&](HWND sheet) {
        Press(sheet, PSBTN_OK);
        stayedOn = PropSheet_GetCurrentPageHwnd(sheet);
    });
    Then([&](HWND sheet) {
        Press(sheet, PSBTN_OK);
        movedTo = PropSheet_GetCurrentPageHwnd(sheet);
    });
    Then([](HWND sheet) { Press(sheet, PSBTN_OK); });
    EXPECT_EQ(Run(pages), 1);
    EXPECT_EQ(stayedOn, rec.windows[0]);
    EXPECT_EQ(movedTo, rec.windows[1]);
    // The third OK starts on page 1, where the second refusal left the sheet. That is why page 1
    // hears KILLACTIVE here while APPLY still runs from page 0.
    const Events tail(rec.events.end() - 3, rec.events.end());
    EXPECT_EQ(tail, (Events{"1:KILLACTIVE", "0:APPLY(1)", "1:APPLY(1)"}));
}

TEST_F(PropertySheetTest, RefusingPageKeepsTheFocusItGaveItsField) {
    // A page whose field to correct is not its first control.
    templates[0].Control(TemplateBuilder::kEdit, 1003, ES_AUTOHSCROLL | WS_TABSTOP, 7, 20, 80, 12, u"");
    auto pages = Handles(1);
    // The refusal keeps the sheet open long enough to read the focus. The second OK is then
    // accepted and ends the sheet.
    rec.answers[{0, PSN_APPLY}] = {PSNRET_INVALID_NOCHANGEPAGE, PSNRET_NOERROR};
    rec.focusOnApply[0] = 1003;
    HWND focused = nullptr;
    HWND field = nullptr;
    Then([&](HWND sheet) {
        Press(sheet, PSBTN_OK);
        focused = GetFocus();
        field = GetDlgItem(rec.windows[0], 1003);
    });
    Then([](HWND sheet) { Press(sheet, PSBTN_OK); });
    EXPECT_EQ(Run(pages), 1);
    // Without this, a missing edit and no focus at all would compare equal as two null handles.
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(focused, field);
}

// A sheet opening on a page without a tab stop leaves the focus on its tab control: the page
// window never holds it, so pressing OK sends the page no WM_KILLFOCUS of its own. A page with
// a tab stop gives it the focus.
TEST_F(PropertySheetTest, TheFocusGoesToThePagesFirstTabStopElseToTheTabControl) {
    struct Case {
        int page;  // 0 has a check box, 2 ("About") no control
        bool onTab;
    };
    for (const Case c : {Case{0, false}, Case{2, true}}) {
        rec = Recorder{};
        // The sheet has one page, yet the recorder files it under c.page, because the key is the
        // record's lParam and not the position in the sheet.
        std::vector<PROPSHEETPAGEW> records{Page(c.page)};
        HWND focused = nullptr, tab = nullptr, first = nullptr;
        Then([&](HWND sheet) {
            focused = GetFocus();
            tab = PropSheet_GetTabControl(sheet);
            // Null for the "About" page, which has no such control. The value is compared only in
            // the other case.
            first = GetDlgItem(rec.windows[c.page], 1001);
            Press(sheet, PSBTN_CANCEL);
        });
        PROPSHEETHEADERW h{};
        h.dwSize = sizeof(h);
        h.dwFlags = PSH_PROPSHEETPAGE | PSH_NOAPPLYNOW;
        h.pszCaption = u"Focus";
        h.nPages = 1;
        h.ppsp = records.data();
        PropertySheetW(&h);
        // The tab control is fetched inside the step, so a null here also shows that the step did
        // not run.
        ASSERT_NE(tab, nullptr) << c.page;
        if (c.onTab)
            EXPECT_EQ(focused, tab) << c.page;
        else
            EXPECT_EQ(focused, first) << c.page;
    }
}

// Apply is enabled while at least one page has unsaved changes. The five samples are: no change,
// page 0 changed, page 1 changed with page 0 withdrawn, both withdrawn, and after applying.
TEST_F(PropertySheetTest, ApplyFollowsChangedAndUnchangedAndStaysOpen) {
    auto pages = Handles(2);
    std::vector<BOOL> enabled;
    Then([&](HWND sheet) {
        HWND apply = GetDlgItem(sheet, ID_APPLY_NOW);
        PropSheet_SetCurSel(sheet, nullptr, 1);
        enabled.push_back(IsWindowEnabled(apply));
        PropSheet_Changed(sheet, rec.windows[0]);
        enabled.push_back(IsWindowEnabled(apply));
        PropSheet_Changed(sheet, rec.windows[1]);
        PropSheet_UnChanged(sheet, rec.windows[0]);
        enabled.push_back(IsWindowEnabled(apply));  // page 1 still has changes
        PropSheet_UnChanged(sheet, rec.windows[1]);
        enabled.push_back(IsWindowEnabled(apply));
        // Pressing a disabled Apply does nothing.
        Press(sheet, PSBTN_APPLYNOW);
        PropSheet_Changed(sheet, rec.windows[1]);
        // Leaves just the events of the Apply and the final Cancel for the comparison.
        rec.events.clear();
        Press(sheet, PSBTN_APPLYNOW);
        enabled.push_back(IsWindowEnabled(apply));
        EXPECT_EQ(PropSheet_GetCurrentPageHwnd(sheet), rec.windows[1]);
    });
    Then([](HWND sheet) { Press(sheet, PSBTN_CANCEL); });
    // Cancel after an Apply still reports the applied changes.
    EXPECT_EQ(Run(pages), 1);
    EXPECT_EQ(enabled, (std::vector<BOOL>{FALSE, TRUE, TRUE, FALSE, FALSE}));
    // Page 0 is asked to apply although page 1 alone reported a change. No SETACTIVE follows the
    // Apply, since page 1 simply stays current.
    EXPECT_EQ(rec.events, (Events{"1:KILLACTIVE", "0:APPLY(0)", "1:APPLY(0)", "1:QUERYCANCEL", "0:RESET(0)", "1:RESET(0)"}));
}

TEST_F(PropertySheetTest, QueryCancelTrueKeepsTheSheetAndHelpGoesToTheCurrentPage) {
    PROPSHEETPAGEW records[2] = {Page(0, PSP_HASHELP), Page(1)};
    std::vector<HPROPSHEETPAGE> pages{CreatePropertySheetPageW(&records[0]), CreatePropertySheetPageW(&records[1])};
    // The first Cancel is refused and the second accepted.
    rec.answers[{0, PSN_QUERYCANCEL}] = {TRUE, FALSE};
    // Both flags start opposite to the expected value, so a step that did not run cannot pass.
    BOOL helpOnFirst = FALSE;
    BOOL helpOnSecond = TRUE;
    Then([&](HWND sheet) {
        helpOnFirst = IsWindowEnabled(GetDlgItem(sheet, IDHELP));
        Press(sheet, PSBTN_HELP);
        Press(sheet, PSBTN_CANCEL);
        EXPECT_NE(PropSheet_GetCurrentPageHwnd(sheet), nullptr);
        PropSheet_SetCurSel(sheet, nullptr, 1);
        helpOnSecond = IsWindowEnabled(GetDlgItem(sheet, IDHELP));
        // Page 0 must be current again, because the second Cancel asks the current page and page 0
        // holds the remaining FALSE answer.
        PropSheet_SetCurSel(sheet, nullptr, 0);
    });
    Then([](HWND sheet) { Press(sheet, PSBTN_CANCEL); });
    EXPECT_EQ(Run(pages, PSH_HASHELP), 0);
    EXPECT_TRUE(helpOnFirst);
    EXPECT_FALSE(helpOnSecond);
    // Entries 0 and 1 are INIT and SETACTIVE of page 0, so the help request and the refused cancel
    // come right after them.
    EXPECT_EQ(rec.events[2], "0:HELP");
    EXPECT_EQ(rec.events[3], "0:QUERYCANCEL");
    EXPECT_EQ(rec.events.back(), "1:RESET(0)");
}

TEST_F(PropertySheetTest, KeysGoThroughTheDialogManagerAndCtrlTabTurnsPages) {
    auto pages = Handles(2);
    HWND afterCtrlTab = nullptr;
    Then([&](HWND sheet) {
        PlatKeyDown(VK_CONTROL);
        PlatPressKey(VK_TAB);
        PlatKeyUp(VK_CONTROL);
        afterCtrlTab = PropSheet_GetCurrentPageHwnd(sheet);
        PlatPressKey(VK_ESCAPE);
    });
    EXPECT_EQ(Run(pages), 0);
    EXPECT_EQ(afterCtrlTab, rec.windows[1]);
    // Reads rec through the fixture, so the same lambda works for the later runs after rec has
    // been replaced.
    auto has = [&](const char* e) { return std::find(rec.events.begin(), rec.events.end(), e) != rec.events.end(); };
    EXPECT_TRUE(has("1:RESET(0)"));

    // Enter presses the default button, OK.
    rec = Recorder{};
    auto more = Handles(1);
    Then([](HWND) { PlatPressKey(VK_RETURN); });
    EXPECT_EQ(Run(more), 1);
    EXPECT_TRUE(has("0:APPLY(1)"));

    // A page that takes a key message (PSNRET_MESSAGEHANDLED) keeps it from the sheet.
    rec = Recorder{};
    auto taking = Handles(1);
    // The answer repeats, so the page claims each key message it is offered. Escape then has no
    // effect and the sheet must be closed by message.
    rec.answers[{0, PSN_TRANSLATEACCELERATOR}] = {PSNRET_MESSAGEHANDLED};
    bool open = false;
    Then([&](HWND sheet) {
        PlatPressKey(VK_ESCAPE);
        open = PropSheet_GetCurrentPageHwnd(sheet) != nullptr;
        Press(sheet, PSBTN_CANCEL);
    });
    EXPECT_EQ(Run(taking), 0);
    EXPECT_TRUE(open);
    EXPECT_TRUE(has("0:TRANSLATEACCELERATOR"));
    // Only the Cancel pressed by message asked.
    EXPECT_EQ(std::count(rec.events.begin(), rec.events.end(), "0:QUERYCANCEL"), 1);
}

TEST_F(PropertySheetTest, ClickingATabTurnsThePageUnlessTheCurrentPageRefuses) {
    auto pages = Handles(3);
    // Page 1 refuses the first attempt to leave and allows later ones, so the same click gives two
    // different results.
    rec.answers[{1, PSN_KILLACTIVE}] = {TRUE, FALSE};
    std::vector<LRESULT> selection;
    std::vector<HWND> shown;
    Then([&](HWND sheet) {
        HWND tab = PropSheet_GetTabControl(sheet);
        ASSERT_EQ(SendMessageW(tab, TCM_GETITEMCOUNT, 0, 0), 3);
        auto click = [&](int item) {
            RECT r{};
            SendMessageW(tab, TCM_GETITEMRECT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&r));
            // The middle of the item's rectangle, in the tab control's client coordinates, so the
            // click does not depend on font or label width.
            PlatClick(tab, POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
            selection.push_back(SendMessageW(tab, TCM_GETCURSEL, 0, 0));
            shown.push_back(PropSheet_GetCurrentPageHwnd(sheet));
        };
        click(1);  // page 0 lets go
        click(2);  // page 1 refuses: the tab stays on it
        click(2);  // now it lets go
        // PSM_SETCURSEL moves the tab's selection too.
        PropSheet_SetCurSel(sheet, nullptr, 0);
        selection.push_back(SendMessageW(tab, TCM_GETCURSEL, 0, 0));
        Press(sheet, PSBTN_CANCEL);
    });
    EXPECT_EQ(Run(pages), 0);
    // Tab selection and visible page must agree: 1 after the first click, still 1 after the
    // refusal, then 2. The final 0 comes from the message and has no entry in shown.
    EXPECT_EQ(selection, (std::vector<LRESULT>{1, 1, 2, 0}));
    EXPECT_EQ(shown, (std::vector<HWND>{rec.windows[1], rec.windows[1], rec.windows[2]}));
    EXPECT_FALSE(IsWindow(rec.windows[2]));
    // Nine events reach as far as page 2 becoming active. The two KILLACTIVE of page 1 are the
    // refusal and the permission.
    const Events head(rec.events.begin(), rec.events.begin() + 9);
    EXPECT_EQ(head, (Events{"0:INIT", "0:SETACTIVE", "0:KILLACTIVE", "1:INIT", "1:SETACTIVE", "1:KILLACTIVE",
                            "1:KILLACTIVE", "2:INIT", "2:SETACTIVE"}));
}

TEST_F(PropertySheetTest, LayoutFitsTheLargestPageAndPlacesTheButtons) {
    auto pages = Handles(3);
    Then([&](HWND sheet) {
        HWND page = PropSheet_GetCurrentPageHwnd(sheet);
        // The template asks for WS_CAPTION and not for DS_CONTROL, so the sheet must change the
        // style when it creates the page.
        const LONG_PTR style = GetWindowLongPtrW(page, GWL_STYLE);
        EXPECT_TRUE(style & WS_CHILD);
        EXPECT_TRUE(style & DS_CONTROL);
        EXPECT_FALSE(style & WS_CAPTION);
        EXPECT_EQ(GetParent(page), sheet);
        // The page area is the widest and the tallest page in the sheet's dialog units.
        RECT want{0, 0, 230, 120};
        // Converts dialog units to pixels with the sheet's own font. The 230 comes from page 1,
        // which has no window yet, so the sheet must measure the templates and not the created
        // pages.
        MapDialogRect(sheet, &want);
        RECT pr;
        GetClientRect(page, &pr);
        EXPECT_EQ(pr.right, want.right);
        EXPECT_EQ(pr.bottom, want.bottom);
        EXPECT_NE(PropSheet_GetTabControl(sheet), nullptr);
        // OK, Cancel and Apply in a row along the bottom, right-aligned; no Help without PSH_HASHELP.
        RECT ok, cancel, apply, client;
        GetWindowRect(GetDlgItem(sheet, IDOK), &ok);
        GetWindowRect(GetDlgItem(sheet, IDCANCEL), &cancel);
        GetWindowRect(GetDlgItem(sheet, ID_APPLY_NOW), &apply);
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(sheet, IDHELP)));
        EXPECT_LT(ok.right, cancel.left);
        EXPECT_LT(cancel.right, apply.left);
        EXPECT_EQ(ok.top, apply.top);
        GetClientRect(sheet, &client);
        POINT corner{client.right, client.bottom};
        // GetWindowRect gives screen coordinates, so the client corner has to be converted before
        // the button edges are compared with it.
        ClientToScreen(sheet, &corner);
        RECT margin{0, 0, 7, 7};
        MapDialogRect(sheet, &margin);
        // (within a pixel: each edge is rounded from dialog units on its own)
        EXPECT_NEAR(apply.right, corner.x - margin.right, 1);
        EXPECT_NEAR(apply.bottom, corner.y - margin.bottom, 1);
        Press(sheet, PSBTN_CANCEL);
    });
    EXPECT_EQ(Run(pages), 0);

    // Without Apply, Cancel takes its place at the right.
    rec = Recorder{};
    auto fewer = Handles(1);
    Then([&](HWND sheet) {
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(sheet, ID_APPLY_NOW)));
        RECT cancel, client;
        GetWindowRect(GetDlgItem(sheet, IDCANCEL), &cancel);
        GetClientRect(sheet, &client);
        POINT corner{client.right, 0};
        ClientToScreen(sheet, &corner);
        RECT margin{0, 0, 7, 7};
        MapDialogRect(sheet, &margin);
        EXPECT_NEAR(cancel.right, corner.x - margin.right, 1);
        Press(sheet, PSBTN_CANCEL);
    });
    EXPECT_EQ(Run(fewer, PSH_NOAPPLYNOW), 0);
}

// The sheet's own texts follow the user's display language: the first preferred display
// language of the user's registry, else the language of the user's locale; English for a
// language the sheet has no texts for.
TEST_F(PropertySheetTest, TheFrameSpeaksTheUsersDisplayLanguage) {
    struct Case {
        const char* what;
        // Null removes the value from the registry, so the language must come from the locale
        // column.
        const char16_t* preferred;  // "PreferredUILanguages"; none when null
        LCID locale;
        const char16_t *title, *ok, *cancel, *apply, *help, *close;
    };
    const Case cases[] = {
        {"English by default", nullptr, 0x0409, u"Printer Properties", u"OK", u"Cancel", u"&Apply", u"Help", u"Close"},
        {"German display language", u"de-DE", 0x0409, u"Eigenschaften von Printer", u"OK", u"Abbrechen",
         u"\u00DC&bernehmen", u"Hilfe", u"Schlie\u00DFen"},
        {"German locale, nothing preferred", nullptr, 0x0407, u"Eigenschaften von Printer", u"OK", u"Abbrechen",
         u"\u00DC&bernehmen", u"Hilfe", u"Schlie\u00DFen"},
        {"English preferred over a German locale", u"en-US", 0x0407, u"Printer Properties", u"OK", u"Cancel", u"&Apply",
         u"Help", u"Close"},
        {"a language without texts", u"fr-FR", 0x0409, u"Printer Properties", u"OK", u"Cancel", u"&Apply", u"Help",
         u"Close"},
        {"a name the system does not know", u"xx-YY", 0x0407, u"Eigenschaften von Printer", u"OK", u"Abbrechen",
         u"\u00DC&bernehmen", u"Hilfe", u"Schlie\u00DFen"},
    };
    auto text = [](HWND window) {
        WCHAR buffer[80] = {};
        GetWindowTextW(window, buffer, 80);
        return std::u16string(buffer);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Control Panel\\Desktop", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                                  nullptr),
                  ERROR_SUCCESS);
        if (c.preferred != nullptr) {
            std::u16string list = c.preferred;
            // REG_MULTI_SZ needs one null to end the string and another to end the list. For
            // "de-DE" that is 5 + 2 = 7 units, or 14 bytes.
            list += std::u16string(2, u'\0');
            ASSERT_EQ(RegSetValueExW(key, u"PreferredUILanguages", 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(list.data()),
                                     static_cast<DWORD>(list.size() * sizeof(char16_t))),
                      ERROR_SUCCESS);
        } else {
            // Each row uses the same key, so a value written by the previous row would otherwise
            // still decide the language.
            RegDeleteValueW(key, u"PreferredUILanguages");
        }
        RegCloseKey(key);
        // Language and locale are both set before the pages and the sheet are created, as the
        // sheet's texts are checked in its first step.
        PlatSetUserLocale(c.locale);
        rec = Recorder{};
        auto pages = Handles(1);
        Then([&](HWND sheet) {
            EXPECT_EQ(text(sheet), c.title);
            EXPECT_EQ(text(GetDlgItem(sheet, IDOK)), c.ok);
            EXPECT_EQ(text(GetDlgItem(sheet, IDCANCEL)), c.cancel);
            EXPECT_EQ(text(GetDlgItem(sheet, ID_APPLY_NOW)), c.apply);
            EXPECT_EQ(text(GetDlgItem(sheet, IDHELP)), c.help);
            // A caption set later gets the same words.
            PropSheet_SetTitle(sheet, PSH_PROPTITLE, u"Printer");
            EXPECT_EQ(text(sheet), c.title);
            // Sent directly so that the new button text can be read on the next line.
            SendMessageW(sheet, PSM_CANCELTOCLOSE, 0, 0);
            EXPECT_EQ(text(GetDlgItem(sheet, IDOK)), c.close);
            Press(sheet, PSBTN_OK);
        });
        // PSH_PROPTITLE wraps the caption in the language's wording for "Properties", which makes
        // the title depend on the language too.
        Run(pages, PSH_PROPTITLE | PSH_HASHELP);
    }
    // Puts the English locale back for tests that run later and compare English texts.
    PlatSetUserLocale(0x0409);
}

TEST_F(PropertySheetTest, ResultsAndTheOwnerDuringTheSheet) {
    HWND owner = TopLevel();
    auto pages = Handles(1);
    Then([&](HWND sheet) {
        EXPECT_FALSE(IsWindowEnabled(owner));
        EXPECT_EQ(GetWindow(sheet, GW_OWNER), owner);
        // The reboot request outranks the way the sheet is closed: Cancel follows, and the result
        // is still ID_PSREBOOTSYSTEM.
        PropSheet_RebootSystem(sheet);
        Press(sheet, PSBTN_CANCEL);
    });
    EXPECT_EQ(Run(pages, 0, owner), ID_PSREBOOTSYSTEM);
    // The owner is disabled for the length of the modal sheet and must be usable again once it
    // returns.
    EXPECT_TRUE(IsWindowEnabled(owner));

    auto again = Handles(1);
    Then([](HWND sheet) {
        PropSheet_CancelToClose(sheet);
        // The change to "Close" goes through the message queue here, so it is pumped before the
        // buttons are read.
        PlatPumpMessages();
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(sheet, IDCANCEL)));
        WCHAR text[16] = {};
        GetWindowTextW(GetDlgItem(sheet, IDOK), text, 16);
        EXPECT_EQ(std::u16string(text), u"Close");
        PropSheet_RestartWindows(sheet);
        Press(sheet, PSBTN_OK);
    });
    EXPECT_EQ(Run(again), ID_PSRESTARTWINDOWS);
}

TEST_F(PropertySheetTest, IndexMessagesAndPagesAddedAndRemoved) {
    auto pages = Handles(2);
    Then([&](HWND sheet) {
        EXPECT_EQ(PropSheet_HwndToIndex(sheet, rec.windows[0]), 0);
        EXPECT_EQ(PropSheet_IndexToHwnd(sheet, 1), nullptr);  // not shown yet
        EXPECT_EQ(PropSheet_IndexToPage(sheet, 1), pages[1]);
        EXPECT_EQ(PropSheet_PageToIndex(sheet, pages[1]), 1);
        EXPECT_EQ(PropSheet_PageToIndex(sheet, nullptr), -1);
        PROPSHEETPAGEW p = Page(2);
        HPROPSHEETPAGE third = CreatePropertySheetPageW(&p);
        EXPECT_TRUE(PropSheet_AddPage(sheet, third));
        EXPECT_FALSE(PropSheet_AddPage(sheet, third));  // a page is in one sheet once
        // The handle takes precedence over the index: with page 2's handle and index 0, page 2 is
        // shown.
        EXPECT_TRUE(PropSheet_SetCurSel(sheet, third, 0));
        EXPECT_EQ(PropSheet_GetCurrentPageHwnd(sheet), rec.windows[2]);
        // Removing the current page shows a neighbour without asking the removed one.
        PropSheet_RemovePage(sheet, 2, nullptr);
        EXPECT_FALSE(IsWindow(rec.windows[2]));
        // Page 1 had no window until now, as the null from IndexToHwnd showed. The removal is what
        // creates it.
        EXPECT_EQ(PropSheet_GetCurrentPageHwnd(sheet), rec.windows[1]);
        EXPECT_EQ(PropSheet_IndexToPage(sheet, 2), nullptr);
        Press(sheet, PSBTN_CANCEL);
    });
    EXPECT_EQ(Run(pages), 0);
}

TEST_F(PropertySheetTest, ModelessSheetAnswersItsResultAfterOk) {
    auto pages = Handles(1);
    // A modeless sheet returns at once with its window, so no step is queued and the test drives
    // it directly.
    const INT_PTR made = Run(pages, PSH_MODELESS);
    ASSERT_NE(made, -1);
    HWND sheet = reinterpret_cast<HWND>(made);
    ASSERT_TRUE(IsWindow(sheet));
    EXPECT_EQ(PropSheet_GetCurrentPageHwnd(sheet), rec.windows[0]);
    // -1 stands for a sheet still open, so it cannot be mistaken for a cancelled one.
    EXPECT_EQ(PropSheet_GetResult(sheet), -1);
    Press(sheet, PSBTN_OK);
    // A null current page is the sign that the sheet is finished. The window still exists, and
    // destroying it is left to the caller.
    EXPECT_EQ(PropSheet_GetCurrentPageHwnd(sheet), nullptr);
    EXPECT_EQ(PropSheet_GetResult(sheet), 1);
    EXPECT_TRUE(DestroyWindow(sheet));
}

TEST_F(PropertySheetTest, BadRecordsAndStaleHandlesAreRefused) {
    EXPECT_EQ(PropertySheetW(nullptr), -1);
    PROPSHEETPAGEW p = Page(0);
    p.dwSize = 40;
    EXPECT_EQ(CreatePropertySheetPageW(&p), nullptr);
    EXPECT_EQ(CreatePropertySheetPageW(nullptr), nullptr);
    p = Page(0);
    p.pResource = nullptr;
    EXPECT_EQ(CreatePropertySheetPageW(&p), nullptr);
    // The first version's size is accepted.
    p = Page(0);
    p.dwSize = PROPSHEETPAGEW_V1_SIZE;
    HPROPSHEETPAGE v1 = CreatePropertySheetPageW(&p);
    ASSERT_NE(v1, nullptr);
    EXPECT_TRUE(DestroyPropertySheetPage(v1));
    // The handle is already released, and the second call must notice that instead of freeing it
    // twice. The stale list below puts the same handle into a header.
    EXPECT_FALSE(DestroyPropertySheetPage(v1));

    std::vector<HPROPSHEETPAGE> stale{v1};
    EXPECT_EQ(Run(stale), -1);
    auto pages = Handles(1);
    PROPSHEETHEADERW h{};
    h.dwSize = 20;
    h.nPages = 1;
    h.phpage = pages.data();
    EXPECT_EQ(PropertySheetW(&h), -1);
    h.dwSize = PROPSHEETHEADERW_V1_SIZE;
    // The array holds one page, so the count has to be refused before the handles are read.
    h.nPages = MAXPROPPAGES + 1;
    EXPECT_EQ(PropertySheetW(&h), -1);
    // The first version's header shows the sheet.
    h.nPages = 1;
    Then([](HWND sheet) { Press(sheet, PSBTN_OK); });
    // The same page handle was in both refused headers and still works, so a refused call must not
    // consume its pages.
    EXPECT_EQ(PropertySheetW(&h), 1);
    EXPECT_TRUE(rec.events.size() >= 2);
}

// ---- The common property-sheet entry ---------------------------------------------------
struct SheetFunction {
    std::vector<std::string> reasons;
    std::vector<HPROPSHEETPAGE> pages;
    // Below 1 the function refuses INIT and adds no pages.
    LONG initAnswer = 1;
    // Saved at INIT together with the callback, so tests can call back while the sheet is open and
    // again after the handle has gone stale.
    HANDLE handle = nullptr;
    PFNCOMPROPSHEET callback = nullptr;
    LONG_PTR added = 0;
    // -1 means that SET_RESULT has not been heard. The result set by the function itself is 1.
    LRESULT resultSeen = -1;
    HANDLE resultHandle = nullptr;
    LPARAM destroyParam = -1;
    // When false, DESTROY leaves the result alone, so the caller sees what an untouched Result
    // gives.
    bool setResultAtDestroy = true;
};
SheetFunction* g_fn = nullptr;

// Plays the part of a printer driver's sheet function: it adds the pages at INIT, describes the
// header, and passes on a result at DESTROY. Each reason is logged on entry, so a reason that
// arrives inside another one's handling appears after it.
LONG CALLBACK TestSheetFunction(PROPSHEETUI_INFO* info, LPARAM lParam) {
    SheetFunction& f = *g_fn;
    static const char* kNames[] = {"INIT", "GET_INFO_HEADER", "DESTROY", "SET_RESULT", "GET_ICON", "BEFORE_INIT"};
    f.reasons.push_back(info->Reason < 6 ? kNames[info->Reason] : "?");
    EXPECT_EQ(info->cbSize, sizeof(PROPSHEETUI_INFO));
    switch (info->Reason) {
        case PROPSHEETUI_REASON_INIT:
            f.handle = info->hComPropSheet;
            f.callback = info->pfnComPropSheet;
            // An arbitrary mark. GET_INFO_HEADER checks that it is still there, so the value must
            // be kept between calls.
            info->UserData = 77;
            // Checked after the handle and callback are saved, because the test of stale handles
            // needs them from a refused INIT.
            if (f.initAnswer < 1) return f.initAnswer;
            for (HPROPSHEETPAGE p : f.pages) {
                const LONG_PTR r = info->pfnComPropSheet(info->hComPropSheet, CPSFUNC_ADD_HPROPSHEETPAGE,
                                                         reinterpret_cast<LPARAM>(p), 0);
                // Zero means the page was not taken, so added may be smaller than the number of
                // pages offered.
                if (r) ++f.added;
            }
            return 1;
        case PROPSHEETUI_REASON_GET_INFO_HEADER: {
            EXPECT_EQ(info->UserData, 77u);
            auto* h = reinterpret_cast<PROPSHEETUI_INFO_HEADER*>(lParam);
            // Static because the header keeps just the pointer, which is used after this function
            // has returned.
            static WCHAR title[] = u"Office Printer";
            h->pTitle = title;
            h->Flags = PSUIHDRF_NOAPPLYNOW | PSUIHDRF_PROPTITLE;
            return 1;
        }
        case PROPSHEETUI_REASON_DESTROY:
            f.destroyParam = lParam;
            if (f.setResultAtDestroy) {
                info->Result = 1;
                // Setting a result calls for the SET_RESULT reason, which copies the value into
                // info->Result.
                info->pfnComPropSheet(info->hComPropSheet, CPSFUNC_SET_RESULT, 0, 1);
            }
            return 1;
        case PROPSHEETUI_REASON_SET_RESULT: {
            const auto* r = reinterpret_cast<const SETRESULT_INFO*>(lParam);
            f.resultSeen = r->Result;
            f.resultHandle = r->hSetResult;
            info->Result = static_cast<ULONG_PTR>(r->Result);
            return 1;
        }
        default: return 1;
    }
}

// Adds the sheet function's state to the recorder and steps of the base fixture, so the pages are
// driven and logged as in the other tests.
class CommonSheetTest : public PropertySheetTest {
protected:
    void SetUp() override {
        PropertySheetTest::SetUp();
        g_fn = &fn;
    }
    void TearDown() override {
        // Cleared before the base tears down, in the reverse order of SetUp.
        g_fn = nullptr;
        PropertySheetTest::TearDown();
    }
    SheetFunction fn;
};

TEST_F(CommonSheetTest, ReasonsComeInOrderAndTheSheetIsBuiltFromTheAddedPages) {
    fn.pages = Handles(2);
    std::u16string caption;
    Then([&](HWND sheet) {
        WCHAR text[64] = {};
        GetWindowTextW(sheet, text, 64);
        caption = text;
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(sheet, ID_APPLY_NOW)));
        EXPECT_EQ(fn.callback(fn.handle, CPSFUNC_GET_PAGECOUNT, 0, 0), 2);
        Press(sheet, PSBTN_OK);
    });
    // 99 is neither of the results a test expects, so a result that was not written is noticed.
    DWORD result = 99;
    EXPECT_EQ(CommonPropertySheetUIW(nullptr, TestSheetFunction, 5, &result), CPSUI_OK);
    EXPECT_EQ(fn.added, 2);
    EXPECT_EQ(fn.reasons, (std::vector<std::string>{"INIT", "GET_INFO_HEADER", "DESTROY", "SET_RESULT"}));
    EXPECT_EQ(caption, u"Office Printer Properties");
    // 1 tells the function at DESTROY that a sheet was shown. A refused INIT gives 0 instead.
    EXPECT_EQ(fn.destroyParam, 1);
    EXPECT_EQ(fn.resultSeen, 1);
    EXPECT_EQ(fn.resultHandle, fn.handle);
    EXPECT_EQ(result, 1u);
    EXPECT_EQ(rec.events.back(), "0:APPLY(1)");
}

TEST_F(CommonSheetTest, ACancelledSheetReportsTheFunctionsResult) {
    fn.pages = Handles(1);
    fn.setResultAtDestroy = false;
    Then([](HWND sheet) { Press(sheet, PSBTN_CANCEL); });
    DWORD result = 99;
    // Cancelling is not a failure of the call: the return value stays CPSUI_OK, and the zero in
    // result tells that nothing was set.
    EXPECT_EQ(CommonPropertySheetUIW(nullptr, TestSheetFunction, 0, &result), CPSUI_OK);
    EXPECT_EQ(result, 0u);
    EXPECT_EQ(fn.reasons, (std::vector<std::string>{"INIT", "GET_INFO_HEADER", "DESTROY"}));
}

TEST_F(CommonSheetTest, HandlesAreCheckedAndFailuresAnswerTheirCodes) {
    // A refused INIT: CPSUI_CANCEL, and DESTROY tells the function no sheet was shown.
    fn.initAnswer = -1;
    fn.setResultAtDestroy = false;
    DWORD result = 99;
    EXPECT_EQ(CommonPropertySheetUIW(nullptr, TestSheetFunction, 0, &result), CPSUI_CANCEL);
    EXPECT_EQ(fn.reasons, (std::vector<std::string>{"INIT", "DESTROY"}));
    EXPECT_EQ(fn.destroyParam, 0);
    // After the call its handle is stale.
    EXPECT_EQ(fn.callback(fn.handle, CPSFUNC_GET_PAGECOUNT, 0, 0), 0);
    // Failure values depend on the function: -1 for setting a result, 0 for counting or adding
    // pages.
    EXPECT_EQ(fn.callback(fn.handle, CPSFUNC_SET_RESULT, 0, 1), -1);
    // Its address is a valid pointer but not a sheet handle, so the entry must recognise its own
    // handles.
    int foreign = 0;
    EXPECT_EQ(fn.callback(&foreign, CPSFUNC_ADD_HPROPSHEETPAGE, 0, 0), 0);

    // No pages: the sheet cannot be shown.
    fn = SheetFunction{};
    EXPECT_EQ(CommonPropertySheetUIW(nullptr, TestSheetFunction, 0, &result), ERR_CPSUI_NO_PROPSHEETPAGE);
    // DESTROY still runs after the failure, and with the default settings the function sets its
    // result there, which makes SET_RESULT the last reason.
    EXPECT_EQ(fn.reasons.back(), "SET_RESULT");
    EXPECT_EQ(CommonPropertySheetUIW(nullptr, nullptr, 0, &result), ERR_CPSUI_GETLASTERROR);

    // A destroyed page and a page given twice are not added.
    fn = SheetFunction{};
    auto pages = Handles(2);
    ASSERT_TRUE(DestroyPropertySheetPage(pages[1]));
    // Three offers, one success: the first is taken, the repeat is refused as already present, and
    // the last is a destroyed handle. The sheet still opens with the one page.
    fn.pages = {pages[0], pages[0], pages[1]};
    Then([](HWND sheet) { Press(sheet, PSBTN_CANCEL); });
    EXPECT_EQ(CommonPropertySheetUIW(nullptr, TestSheetFunction, 0, &result), CPSUI_OK);
    EXPECT_EQ(fn.added, 1);
}

}  // namespace

TEST_F(PropertySheetTest, CommandsOfButtonsTheSheetDoesNotKnowGoToTheCurrentPage) {
    auto pages = Handles(2);
    Then([&](HWND sheet) {
        // A button added to the sheet beside OK, as a page may add one.
        HWND ok = GetDlgItem(sheet, IDOK);
        HWND extra = CreateWindowExW(0, u"BUTTON", u"Save", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 2, 2, 40, 14, sheet,
                                     reinterpret_cast<HMENU>(static_cast<ULONG_PTR>(4321)), nullptr, nullptr);
        ASSERT_NE(ok, nullptr);
        // Page 1 is made current so that the expected {1, 4321} can tell the current page from the
        // first one.
        PropSheet_SetCurSel(sheet, nullptr, 1);
        rec.commands.clear();
        PlatClickWindow(extra);
        EXPECT_TRUE(IsWindow(sheet)) << "an unknown command does not end the sheet";
        // The page hears the command once, with the button's id unchanged.
        EXPECT_EQ(rec.commands, (std::vector<std::pair<int, WORD>>{{1, 4321}}));
    });
    Then([](HWND sheet) { Press(sheet, PSBTN_CANCEL); });
    Run(pages);
    // The sheet's own buttons are not forwarded.
    for (const auto& c : rec.commands) EXPECT_NE(c.second, IDCANCEL);
}
