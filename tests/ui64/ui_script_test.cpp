// The steps of `qsvl ui --script`: how a script file is read (and refused line by line), and
// what each step does as a person in a property sheet made of the pages' own templates and
// in a dialog: choosing, typing, checking, pressing, switching pages, painting, describing.
#include <gtest/gtest.h>

#include <platform/commctrl.h>
#include <platform/prsht.h>
#include <platform/resources.h>
#include <platform/user.h>
#include <platform/user_control.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../../tools/qsvl/ui_script.h"
#include "machine_root.h"
#include "table_ids.h"

namespace {

// Tests UI scripts at three levels. Plain tests hand text to ParseUiScript and compare the steps
// or the refusal. ScriptSheetTest parses one line at a time and passes the step straight to
// RunUiWindowStep on a modeless sheet or dialog. ScriptHookTest runs whole scripts inside a modal
// sheet, where UiScriptIdleHook takes the steps and UiScriptMessageBoxHook answers the boxes, and
// reads the outcome from the shared UiScriptRun. Both fixtures build their sheet with
// ScriptQualitySheet, and their window procedures report through static members that SetUp must
// reset.
TEST(ScriptParseTest, StepsAreReadWithTheirArguments) {
    const char* text =
        "# a comment, then a blank line\n"
        "\n"
        "open document\n"
        "page QXD_IDD_BASIC\n"
        "choose QXD_IDC_BASIC_CHOICE_COLOR \"Black and \\\"white\\\"\"\n"
        "choose 2017 3\n"
        "type 3352 \"12\"\r\n"
        "  check QXD_IDC_BASIC_CHOICE_COVER off\n"
        "show 2064\n"
        "paint /tmp/page.png\n"
        "press Apply\n"
        "settings\n";
    std::vector<UiScriptStep> steps;
    std::string error;
    ASSERT_TRUE(ParseUiScript(text, steps, error)) << error;
    // This must stop the test on a wrong count, because the loop below indexes want[] by
    // steps.size() and the array has exactly ten rows.
    ASSERT_EQ(steps.size(), 10u);
    struct Want {
        UiScriptStep::Kind kind;
        int line;
        const char* target;
        const char* value;
        // The value is stored without its quotes, so this flag alone tells an item's text from its
        // index: choose with "3" in quotes means the text, a bare 3 means the fourth item.
        bool quoted;
    };
    const Want want[] = {
        {UiScriptStep::Open, 3, "document", "", false},
        {UiScriptStep::Page, 4, "QXD_IDD_BASIC", "", false},
        {UiScriptStep::Choose, 5, "QXD_IDC_BASIC_CHOICE_COLOR", "Black and \"white\"", true},
        {UiScriptStep::Choose, 6, "2017", "3", false},
        {UiScriptStep::Type, 7, "3352", "12", true},
        {UiScriptStep::Check, 8, "QXD_IDC_BASIC_CHOICE_COVER", "off", false},
        {UiScriptStep::Show, 9, "2064", "", false},
        {UiScriptStep::Paint, 10, "/tmp/page.png", "", false},
        {UiScriptStep::Press, 11, "Apply", "", false},
        {UiScriptStep::Settings, 12, "", "", false},
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        EXPECT_EQ(steps[i].kind, want[i].kind) << i;
        EXPECT_EQ(steps[i].line, want[i].line) << i;
        EXPECT_EQ(steps[i].target, want[i].target) << i;
        EXPECT_EQ(steps[i].value, want[i].value) << i;
        EXPECT_EQ(steps[i].quoted, want[i].quoted) << i;
    }
    // Steps 0, 1 and 9 are open, page and settings. Open and settings can be taken with no window
    // on screen, while page has to act on a sheet.
    EXPECT_FALSE(UiScriptStepNeedsWindow(steps[0]));
    EXPECT_TRUE(UiScriptStepNeedsWindow(steps[1]));
    EXPECT_FALSE(UiScriptStepNeedsWindow(steps[9]));
}

TEST(ScriptParseTest, AnswerAndPrintStepsTakeTheirButtonAndPages) {
    std::vector<UiScriptStep> steps;
    std::string error;
    ASSERT_TRUE(ParseUiScript("answer Yes\nanswer Ignore\nprint job.spl\nprint \"my job.spl\" --pages 12\n", steps, error))
        << error;
    ASSERT_EQ(steps.size(), 4u);
    EXPECT_EQ(steps[0].kind, UiScriptStep::Answer);
    // The button is held as the command id that MessageBoxW returns, not as a word, so it can be
    // compared with a box's answer directly.
    EXPECT_EQ(steps[0].button, IDYES);
    EXPECT_EQ(steps[1].button, IDIGNORE);
    EXPECT_EQ(steps[2].kind, UiScriptStep::Print);
    EXPECT_EQ(steps[2].target, "job.spl");
    EXPECT_EQ(steps[2].pages, 1) << "one page unless told";
    EXPECT_EQ(steps[3].target, "my job.spl");
    EXPECT_EQ(steps[3].pages, 12);
    // An answer is given before the box that will take it exists, so it must not wait for a
    // window; print needs none either.
    for (const UiScriptStep& step : steps) EXPECT_FALSE(UiScriptStepNeedsWindow(step)) << step.line;
}

TEST(ScriptParseTest, ABadLineIsRefusedWithItsNumberAndReason) {
    struct Case {
        const char* text;
        const char* error;
    };
    // Each row is refused at its first bad line, even when good lines precede it. Words are
    // matched by case (Yes is a button, yes is not), and a quoted word is never a step name, as
    // "open" shows. The page limits are tried just outside the range, with 0 and 1001.
    const Case cases[] = {
        {"open document\nclik 2017\n", "line 2: unknown step 'clik'"},
        {"open printer\n", "line 1: open takes document or device, not 'printer'"},
        {"open\n", "line 1: expected open document|device"},
        {"open document device\n", "line 1: expected open document|device"},
        {"choose 2017\n", "line 1: expected choose NAME|ID INDEX|\"TEXT\""},
        {"choose 2017 first\n", "line 1: choose takes an item's index or its text in quotes, not 'first'"},
        {"choose 2017 -1\n", "line 1: choose takes an item's index or its text in quotes, not '-1'"},
        {"type 3352 12\n", "line 1: type takes its text in quotes"},
        {"type 3352 \"12\n", "line 1: a text without its closing quote"},
        {"check 2071 yes\n", "line 1: check takes on or off, not 'yes'"},
        {"press Yes\n", "line 1: press takes OK, Cancel, Apply or Close, not 'Yes'"},
        {"settings now\n", "line 1: expected settings"},
        {"# fine\n\n\"open\" document\n", "line 3: unknown step 'open'"},
        {"answer\n", "line 1: expected answer OK|Cancel|Yes|No|Retry|Ignore"},
        {"answer yes\n", "line 1: answer takes OK, Cancel, Yes, No, Retry or Ignore, not 'yes'"},
        {"answer Apply\n", "line 1: answer takes OK, Cancel, Yes, No, Retry or Ignore, not 'Apply'"},
        {"print\n", "line 1: expected print FILE [--pages N]"},
        {"print job.spl 3\n", "line 1: expected print FILE [--pages N]"},
        {"print job.spl --copies 3\n", "line 1: expected print FILE [--pages N]"},
        {"print job.spl --pages\n", "line 1: expected print FILE [--pages N]"},
        {"print job.spl --pages 0\n", "line 1: print takes from 1 to 1000 pages, not '0'"},
        {"print job.spl --pages -2\n", "line 1: print takes from 1 to 1000 pages, not '-2'"},
        {"print job.spl --pages 1001\n", "line 1: print takes from 1 to 1000 pages, not '1001'"},
        {"print \"\"\n", "line 1: expected print FILE [--pages N]"},
    };
    for (const Case& c : cases) {
        std::vector<UiScriptStep> steps;
        std::string error;
        EXPECT_FALSE(ParseUiScript(c.text, steps, error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

// The sheet of the user quality sub-dialogs, its two pages made from the string module's
// templates with the page procedure given: PropertySheetW's answer (the modeless sheet's
// window with PSH_MODELESS).
INT_PTR ScriptQualitySheet(HMODULE module, DLGPROC pageProc, DWORD flags) {
    // The order matters: the sheet starts on its first page, and both fixtures look for the mode
    // list, name field and defaults button there.
    const WORD ids[] = {static_cast<WORD>(Page::QXD_IDD_DIALOG_USER_PQC), static_cast<WORD>(Page::QXD_IDD_DIALOG_USER_BALANCE)};
    HPROPSHEETPAGE pages[2] = {};
    for (int i = 0; i < 2; ++i) {
        PROPSHEETPAGEW p{};
        p.dwSize = sizeof(p);
        p.hInstance = module;
        p.pszTemplate = MAKEINTRESOURCEW(ids[i]);
        p.pfnDlgProc = pageProc;
        // The page description is copied into the page object, so the local may go out of scope on
        // each turn. The handles then belong to the sheet, which destroys them with itself, and no
        // caller frees them.
        pages[i] = CreatePropertySheetPageW(&p);
        EXPECT_NE(pages[i], nullptr);
    }
    PROPSHEETHEADERW h{};
    h.dwSize = sizeof(h);
    // With 0 the call is modal and returns only when the sheet has ended, positive after OK and 0
    // after a cancel. With PSH_MODELESS it returns the window at once. Neither value includes
    // PSH_PROPSHEETPAGE, so the pages are read as handles from phpage.
    h.dwFlags = flags;
    h.pszCaption = u"Quality";
    h.nPages = 2;
    h.phpage = pages;
    return PropertySheetW(&h);
}

// A modeless sheet of two pages made from the string module's templates of the user quality
// sub-dialogs, with page procedures that do nothing but note Apply.
class ScriptSheetTest : public MachineRootTest {
protected:
    void SetUp() override {
        module_ = LoadLibraryW(u"QXRESUS.DLL");
        ASSERT_NE(module_, nullptr);
        // These two are static and outlive a test object, so counts from an earlier test would
        // otherwise leak into this one.
        applied_ = 0;
        commands_.clear();
    }
    void TearDown() override {
        // TearDown also runs after a failed assertion, so any handle may still be null or its
        // window already gone. The windows go before the module is released, because their
        // templates come from it.
        if (sheet_ && IsWindow(sheet_)) DestroyWindow(sheet_);
        if (dialog_ && IsWindow(dialog_)) DestroyWindow(dialog_);
        if (module_) FreeLibrary(module_);
    }

    static INT_PTR CALLBACK PageProc(HWND, UINT message, WPARAM, LPARAM lParam) {
        // lParam is a NMHDR pointer only for WM_NOTIFY, so the message has to be tested before the
        // cast is read. Answering FALSE to PSN_APPLY accepts the change and lets the sheet go on.
        if (message == WM_NOTIFY && reinterpret_cast<NMHDR*>(lParam)->code == PSN_APPLY) ++applied_;
        return FALSE;
    }
    static INT_PTR CALLBACK DialogProc(HWND, UINT message, WPARAM wParam, LPARAM) {
        // The command is only noted and nothing closes the dialog, so it stays open after OK or
        // Cancel and one test can press both.
        if (message == WM_COMMAND) commands_.push_back(LOWORD(wParam));
        return FALSE;
    }

    void MakeSheet() {
        sheet_ = reinterpret_cast<HWND>(ScriptQualitySheet(module_, PageProc, PSH_MODELESS));
        ASSERT_TRUE(IsWindow(sheet_));
        // For a sheet this gives the current page, not the sheet itself. The value is kept for the
        // whole test, so page_ goes on meaning the first page after a page step has switched away.
        page_ = UiScriptControlParent(sheet_);
        ASSERT_NE(page_, sheet_);
        HWND combo = Item(Control::QXD_IDC_USER_QUALITY_CHOICE_MODE);
        SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"Standard"));
        SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"Fine"));
        // The tests rely on this starting state: two items, index 0 "Standard" selected, and "old
        // name" in the field.
        SendMessageW(combo, CB_SETCURSEL, 0, 0);
        SetWindowTextW(Item(Control::QXD_IDC_USER_QUALITY_EDIT_NAME), u"old name");
    }

    // Looks on the first page only, whichever page is showing, and needs MakeSheet to have run.
    HWND Item(WORD id) const { return GetDlgItem(page_, id); }

    // Runs one script line on the window; answers the error ("" when the step was done).
    std::string Step(HWND window, const std::string& line) {
        std::vector<UiScriptStep> steps;
        std::string error;
        EXPECT_TRUE(ParseUiScript(line, steps, error)) << line << ": " << error;
        // A line that did not parse, or gave no step, must not reach steps[0] below. The returned
        // text makes the caller's comparison fail as well.
        if (steps.size() != 1) return "not one step";
        // Cleared for each step, so output_ holds what the latest step alone printed.
        output_.clear();
        RunUiWindowStep(window, steps[0], output_, error);
        return error;
    }

    HMODULE module_ = nullptr;
    HWND sheet_ = nullptr;
    HWND page_ = nullptr;
    HWND dialog_ = nullptr;
    std::string output_;
    static inline int applied_ = 0;
    // The page and dialog procedures are plain callbacks without an object, so what they record
    // has to be static.
    static inline std::vector<WORD> commands_;
};

TEST_F(ScriptSheetTest, ChoosingTypingAndCheckingChangeWhatThePageShows) {
    MakeSheet();
    HWND combo = Item(Control::QXD_IDC_USER_QUALITY_CHOICE_MODE);
    EXPECT_EQ(Step(sheet_, "choose QXD_IDC_USER_QUALITY_CHOICE_MODE \"Fine\""), "");
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 1);
    // The same control addressed by its number, and the item by its index from zero. This also
    // puts the selection back to "Standard", which the show step further down expects.
    EXPECT_EQ(Step(sheet_, "choose " + std::to_string(Control::QXD_IDC_USER_QUALITY_CHOICE_MODE) + " 0"), "");
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 0);

    HWND edit = Item(Control::QXD_IDC_USER_QUALITY_EDIT_NAME);
    EXPECT_EQ(Step(sheet_, "type QXD_IDC_USER_QUALITY_EDIT_NAME \"Photo, fine\""), "");
    WCHAR text[64] = {};
    GetWindowTextW(edit, text, 64);
    EXPECT_EQ(std::u16string(text), u"Photo, fine") << "what was there is replaced";
    // Leaving the field makes the edit control send its kill-focus notice, as it does when a
    // person moves on after typing.
    EXPECT_NE(GetFocus(), edit) << "the field is left";

    HWND check = Item(Control::QXD_IDC_USER_QUALITY_CHOICE_SMOOTHING);
    EXPECT_EQ(Step(sheet_, "check QXD_IDC_USER_QUALITY_CHOICE_SMOOTHING on"), "");
    EXPECT_EQ(SendMessageW(check, BM_GETCHECK, 0, 0), BST_CHECKED);
    // A blind click would toggle the box off again, as the page procedure does nothing about it.
    // The repeated step therefore shows that check compares the state first.
    EXPECT_EQ(Step(sheet_, "check QXD_IDC_USER_QUALITY_CHOICE_SMOOTHING on"), "") << "already on: no click";
    EXPECT_EQ(SendMessageW(check, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(Step(sheet_, "check QXD_IDC_USER_QUALITY_CHOICE_SMOOTHING off"), "");
    EXPECT_EQ(SendMessageW(check, BM_GETCHECK, 0, 0), BST_UNCHECKED);

    EXPECT_EQ(Step(sheet_, "show QXD_IDC_USER_QUALITY_CHOICE_MODE"), "");
    EXPECT_NE(output_.find("ComboBox"), std::string::npos) << output_;
    EXPECT_NE(output_.find("visible, enabled, 2 items, selected 0 \"Standard\""), std::string::npos) << output_;
    EXPECT_EQ(Step(sheet_, "show QXD_IDC_USER_QUALITY_CHOICE_SMOOTHING"), "");
    EXPECT_NE(output_.find("unchecked"), std::string::npos) << output_;
}

TEST_F(ScriptSheetTest, StepsAPersonCannotTakeAreRefusedWithTheReason) {
    MakeSheet();
    const std::string mode = std::to_string(Control::QXD_IDC_USER_QUALITY_CHOICE_MODE);
    // One field is disabled and one check box hidden so that the rows below can tell the two
    // refusals apart.
    EnableWindow(Item(Control::QXD_IDC_USER_QUALITY_EDIT_NAME), FALSE);
    ShowWindow(Item(Control::QXD_IDC_USER_QUALITY_CHOICE_ICMPROGRAM), SW_HIDE);
    struct Case {
        std::string line;
        std::string error;
    };
    // The list has items 0 and 1, so index 2 is the first one out of range. Errors repeat the
    // target as the script wrote it, name or number. A name no table knows, a known name that
    // belongs to another page, and an unused number each get their own wording.
    const Case cases[] = {
        {"choose " + mode + " 2", "'" + mode + "' has 2 items, no item 2"},
        {"choose " + mode + " \"Draft\"", "'" + mode + "' has no item \"Draft\""},
        {"choose QXD_IDC_USER_QUALITY_CHOICE_SMOOTHING 0", "'QXD_IDC_USER_QUALITY_CHOICE_SMOOTHING' is no list"},
        {"type QXD_IDC_USER_QUALITY_EDIT_NAME \"x\"", "'QXD_IDC_USER_QUALITY_EDIT_NAME' is disabled"},
        {"check QXD_IDC_USER_QUALITY_CHOICE_ICMPROGRAM on", "'QXD_IDC_USER_QUALITY_CHOICE_ICMPROGRAM' is hidden"},
        {"type " + mode + " \"x\"", "'" + mode + "' is no text field"},
        {"check " + mode + " on", "'" + mode + "' is no check box or radio button"},
        {"click QXD_IDC_NO_SUCH_CONTROL", "no control is named 'QXD_IDC_NO_SUCH_CONTROL'"},
        {"click QXD_IDC_BASIC_CHOICE_COLOR", "'QXD_IDC_BASIC_CHOICE_COLOR' is not on this page"},
        {"click 65000", "no control 65000 on this page"},
        {"page QXD_IDD_NO_SUCH_PAGE", "no page is named 'QXD_IDD_NO_SUCH_PAGE'"},
        {"page " + std::to_string(Page::QXD_IDD_BASIC), "the sheet has no page " + std::to_string(Page::QXD_IDD_BASIC)},
        {"paint /no/such/folder/page.png", "the window could not be painted to /no/such/folder/page.png"},
        {"hover QXD_IDC_USER_QUALITY_CHOICE_ICMPROGRAM", "'QXD_IDC_USER_QUALITY_CHOICE_ICMPROGRAM' is hidden"},
    };
    // All rows run on the same sheet one after the other, so a refused step that still changed
    // something would disturb the rows after it.
    for (const Case& c : cases) EXPECT_EQ(Step(sheet_, c.line), c.error) << c.line;
    WCHAR text[64] = {};
    GetWindowTextW(Item(Control::QXD_IDC_USER_QUALITY_EDIT_NAME), text, 64);
    // The type step aimed at the disabled field was refused before any text was set, so the value
    // from MakeSheet is still there.
    EXPECT_EQ(std::u16string(text), u"old name");
}

// A hover step rests the pointer on the control until its tip shows; the picture painted next
// holds the tip.
TEST_F(ScriptSheetTest, HoverRestsThePointerUntilTheTipShows) {
    MakeSheet();
    HWND field = Item(Control::QXD_IDC_USER_QUALITY_EDIT_NAME);
    HWND tip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0, 0, sheet_,
                               nullptr, nullptr, nullptr);
    ASSERT_NE(tip, nullptr);
    TTTOOLINFOW ti{};
    ti.cbSize = sizeof ti;
    // TTF_IDISHWND makes uId the field's window handle instead of a number, and TTF_SUBCLASS lets
    // the tip watch that window's mouse messages itself, so no relaying is needed here.
    ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    ti.hwnd = page_;
    ti.uId = reinterpret_cast<UINT_PTR>(field);
    ti.lpszText = const_cast<LPWSTR>(u"The name of the quality set");
    ASSERT_TRUE(SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti)));
    // Guards the check after the hover: a tip that was visible from the start would prove nothing.
    ASSERT_FALSE(IsWindowVisible(tip));
    EXPECT_EQ(Step(sheet_, "hover QXD_IDC_USER_QUALITY_EDIT_NAME"), "");
    EXPECT_TRUE(IsWindowVisible(tip)) << "the tip shows after the pointer rested";
    RECT r{}, place{};
    GetWindowRect(tip, &r);
    // The tip's rectangle is in screen coordinates, while the picture starts at the sheet's
    // corner, so the sheet's position is subtracted. A tip at left 110 on a sheet at left 100 is
    // sampled at x = 10 + 2 = 12. The two pixels inward step past the tip's edge onto its
    // background.
    GetWindowRect(sheet_, &place);
    HBITMAP picture = PlatPaintWindowPicture(sheet_);
    ASSERT_NE(picture, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, picture);
    EXPECT_EQ(GetPixel(dc, r.left - place.left + 2, r.bottom - place.top - 2), GetSysColor(COLOR_INFOBK));
    // The old object goes back first, because a bitmap cannot be deleted properly while it is
    // still selected into a device context.
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(picture);
    DestroyWindow(tip);
}

TEST_F(ScriptSheetTest, PagesAndTheSheetsButtons) {
    MakeSheet();
    EXPECT_EQ(Step(sheet_, "page QXD_IDD_DIALOG_USER_BALANCE"), "");
    HWND balance = UiScriptControlParent(sheet_);
    EXPECT_NE(balance, page_);
    EXPECT_NE(GetDlgItem(balance, Control::QXD_IDC_USER_QUALITY_SCROLLBAR_BRIGHTNESS), nullptr);
    EXPECT_EQ(Step(sheet_, "page " + std::to_string(Page::QXD_IDD_DIALOG_USER_PQC)), "");
    // Going back gives the same window as before: the sheet hides a page on switching and does not
    // create it anew, so what was entered on it survives.
    EXPECT_EQ(UiScriptControlParent(sheet_), page_);

    const std::string png = RootPath() + "/sheet.png";
    EXPECT_EQ(Step(sheet_, "paint " + png), "");
    EXPECT_TRUE(std::filesystem::exists(png));
    EXPECT_EQ(output_, "painted " + png + "\n");

    // A changed page makes Apply commit; OK ends the sheet.
    SendMessageW(sheet_, PSM_CHANGED, reinterpret_cast<WPARAM>(page_), 0);
    EXPECT_EQ(Step(sheet_, "press Apply"), "");
    // PSN_APPLY goes to every page created so far, and both have been shown by now, so one press
    // may count more than once. Hence at least one, not exactly one.
    EXPECT_GE(applied_, 1);
    EXPECT_EQ(Step(sheet_, "press OK"), "");
    // OK does not destroy a modeless sheet. It stops having a current page, which is the sign for
    // its owner to destroy the window, and TearDown does that.
    EXPECT_EQ(SendMessageW(sheet_, PSM_GETCURRENTPAGEHWND, 0, 0), 0);
}

TEST_F(ScriptSheetTest, InADialogOkAndCancelAreItsButtonsAndThereIsNoPage) {
    dialog_ = CreateDialogParamW(module_, MAKEINTRESOURCEW(static_cast<WORD>(Page::QXD_IDD_DIALOG_ROTATION)), nullptr,
                                 DialogProc, 0);
    ASSERT_NE(dialog_, nullptr);
    ShowWindow(dialog_, SW_SHOW);
    EXPECT_EQ(UiScriptControlParent(dialog_), dialog_);
    EXPECT_EQ(Step(dialog_, "check QXD_IDC_ROTATION_CHOICE_DIRECTION on"), "");
    EXPECT_EQ(SendDlgItemMessageW(dialog_, Control::QXD_IDC_ROTATION_CHOICE_DIRECTION, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(Step(dialog_, "press Apply"), "a dialog has no Apply button");
    EXPECT_EQ(Step(dialog_, "page QXD_IDD_BASIC"), "a dialog is open: 'page' needs the sheet");
    // The check step above may have sent commands of its own, so the record starts afresh before
    // the buttons are pressed.
    commands_.clear();
    EXPECT_EQ(Step(dialog_, "press Cancel"), "");
    // This is the same window that has just been cancelled; it is still there because DialogProc
    // only records the command.
    EXPECT_EQ(Step(dialog_, "press OK"), "");
    const std::vector<WORD> pressed(commands_.end() - 2, commands_.end());
    EXPECT_EQ(pressed, (std::vector<WORD>{IDCANCEL, IDOK}));
}

// A modal sheet of the same two pages driven by the script hook, as `qsvl ui --script` drives
// the driver's sheets: the steps are taken whenever the sheet or a dialog it opened is idle.
class ScriptHookTest : public MachineRootTest {
protected:
    void SetUp() override {
        module_ = LoadLibraryW(u"QXRESUS.DLL");
        ASSERT_NE(module_, nullptr);
        applied_ = 0;
        // -1 means that the rotation dialog never ended with OK. It must differ from
        // BST_UNCHECKED, which is 0 and would be a real answer.
        rotationChecked_ = -1;
        printed_.clear();
    }
    void TearDown() override {
        // The idle hook is given a pointer to run_, a member of this fixture, so it must not stay
        // set once the test object is gone.
        PlatSetModalIdleHook(nullptr, nullptr);
        if (module_) FreeLibrary(module_);
    }

    // The first page fills its mode list; its defaults button opens the rotation dialog.
    static INT_PTR CALLBACK PageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_INITDIALOG) {
            HWND combo = GetDlgItem(page, Control::QXD_IDC_USER_QUALITY_CHOICE_MODE);
            // Both pages share this procedure, and the balance page has no mode list, so the
            // lookup may give null.
            if (combo) {
                SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"Standard"));
                SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"Fine"));
                SendMessageW(combo, CB_SETCURSEL, 0, 0);
            }
        } else if (message == WM_NOTIFY && reinterpret_cast<NMHDR*>(lParam)->code == PSN_APPLY) {
            ++applied_;
        } else if (message == WM_COMMAND && LOWORD(wParam) == Control::QXD_IDC_USER_QUALITY_BUTTON_DEFAULT) {
            // A question first: the dialog opens on Yes (the default).
            if (MessageBoxW(page, u"Restore the defaults?\nThe rotation is asked next.", u"Quality", MB_YESNO | MB_ICONQUESTION) ==
                IDYES)
                DialogBoxParamW(module_, MAKEINTRESOURCEW(static_cast<WORD>(Page::QXD_IDD_DIALOG_ROTATION)), page, RotationProc, 0);
        }
        return FALSE;
    }
    static INT_PTR CALLBACK RotationProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
        if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
            // The box is read while the dialog still exists, and only on OK. A cancel leaves -1 in
            // place, which is how the tests tell the two endings apart.
            if (LOWORD(wParam) == IDOK)
                rotationChecked_ = static_cast<int>(SendDlgItemMessageW(dialog, Control::QXD_IDC_ROTATION_CHOICE_DIRECTION, BM_GETCHECK, 0, 0));
            EndDialog(dialog, LOWORD(wParam));
            return TRUE;
        }
        return FALSE;
    }

    // Runs the script's steps in the sheet; answers PropertySheetW's answer.
    INT_PTR Run(const std::string& script) {
        std::string error;
        EXPECT_TRUE(ParseUiScript(script, run_.steps, error)) << error;
        run_.print = [](const std::string& text) { printed_ += text; };
        run_.printSettings = [] { printed_ += "(settings)\n"; };
        // Both hooks must be set before the sheet opens, since the modal call below does not
        // return until the sheet has ended and the steps are all taken inside it.
        PlatSetModalIdleHook(UiScriptIdleHook, &run_);
        PlatSetMessageBoxHook(UiScriptMessageBoxHook, &run_);
        const INT_PTR answer = ScriptQualitySheet(module_, PageProc, 0);
        PlatSetModalIdleHook(nullptr, nullptr);
        PlatSetMessageBoxHook(nullptr, nullptr);
        UiScriptCheckAnswerTaken(run_);
        return answer;
    }

    UiScriptRun run_;
    static inline HMODULE module_ = nullptr;
    static inline int applied_ = 0;
    static inline int rotationChecked_ = -1;
    static inline std::string printed_;
};

TEST_F(ScriptHookTest, TheStepsRunInTheSheetAndInTheDialogItOpens) {
    const std::string button = std::to_string(Control::QXD_IDC_USER_QUALITY_BUTTON_DEFAULT);
    // No answer step precedes the click, so the question takes its default, Yes, and the rotation
    // dialog opens. The check and the first press OK then act on that dialog; page and the second
    // press OK act on the sheet again.
    const INT_PTR answer = Run("choose QXD_IDC_USER_QUALITY_CHOICE_MODE \"Fine\"\n"
                               "show QXD_IDC_USER_QUALITY_CHOICE_MODE\n"
                               "settings\n"
                               "click " + button + "\n"
                               "check QXD_IDC_ROTATION_CHOICE_DIRECTION on\n"
                               "press OK\n"
                               "page QXD_IDD_DIALOG_USER_BALANCE\n"
                               "press OK\n");
    EXPECT_EQ(run_.error, "");
    EXPECT_TRUE(run_.sheetShown);
    EXPECT_FALSE(run_.endedOpen);
    EXPECT_EQ(run_.next, run_.steps.size());
    EXPECT_EQ(rotationChecked_, BST_CHECKED) << "the dialog's OK saw its check box on";
    EXPECT_GT(answer, 0) << "the sheet ended with OK";
    EXPECT_NE(printed_.find("selected 1 \"Fine\""), std::string::npos) << printed_;
    EXPECT_NE(printed_.find("(settings)"), std::string::npos) << printed_;
}

// Each message box is printed on one line with the button pressed: the script's answer, else
// the default. An answer the box does not offer, or one no box takes, fails at its line.
TEST_F(ScriptHookTest, MessageBoxesArePrintedAndAnsweredAsTheScriptSays) {
    const std::string button = std::to_string(Control::QXD_IDC_USER_QUALITY_BUTTON_DEFAULT);
    // The line break inside the box's text is printed as a backslash and an n, which keeps each
    // message on a single output line.
    const std::string asked = "message: Quality: Restore the defaults?\\nThe rotation is asked next. [Yes No] -> ";
    struct Case {
        std::string script;
        std::string error;
        std::string printed;  // the message line, "" for none
        bool dialogOpened;
    };
    // A row that ends in the dialog needs two press OK steps, one for the dialog and one for the
    // sheet. Retry is not offered, so the box gets its default, the dialog opens and the failed
    // run then cancels it. Two answers in a row fail at the second one, before the click, so no
    // box is shown.
    const Case cases[] = {
        {"click " + button + "\npress OK\npress OK\n", "", asked + "Yes\n", true},
        {"answer No\nclick " + button + "\npress OK\n", "", asked + "No\n", false},
        {"answer Yes\nclick " + button + "\npress OK\npress OK\n", "", asked + "Yes\n", true},
        {"answer Retry\nclick " + button + "\npress OK\n",
         "line 1: the message box \"Quality\" has no Retry button (it has Yes No)", asked + "Yes\n", true},
        {"answer Yes\nanswer No\nclick " + button + "\n", "line 1: no message box took the answer Yes before line 2", "",
         false},
        {"answer No\npress OK\n", "line 1: no message box took the answer No", "", false},
    };
    for (const Case& c : cases) {
        // A fresh run drops the steps, the position, the error and any waiting answer of the row
        // before.
        run_ = UiScriptRun{};
        printed_.clear();
        rotationChecked_ = -1;
        Run(c.script);
        EXPECT_EQ(run_.error, c.error) << c.script;
        const size_t line = printed_.find("message: ");
        const std::string message = line == std::string::npos ? "" : printed_.substr(line, printed_.find('\n', line) - line + 1);
        EXPECT_EQ(message, c.printed) << c.script << printed_;
        // The dialog's OK is reached only when it opened and the script did not fail; in the Retry
        // row it opened but was cancelled, so the value stays -1.
        EXPECT_EQ(rotationChecked_ != -1, c.dialogOpened && c.error.empty()) << c.script;
        // Button ids start at 1, so 0 can stand for no waiting answer.
        if (c.error.empty()) EXPECT_EQ(run_.answer, 0) << c.script << ": no answer is left for a later box";
    }
}

TEST_F(ScriptHookTest, AFailedStepOrTheScriptsEndCancelsTheOpenWindows) {
    struct Case {
        std::string script;
        std::string error;
        bool endedOpen;
    };
    const std::string button = std::to_string(Control::QXD_IDC_USER_QUALITY_BUTTON_DEFAULT);
    // Two endings are told apart: a failed step sets error and leaves endedOpen false, while a
    // script that runs out with a window still open has no error but sets endedOpen. In the second
    // row the failure happens inside the dialog, so both the dialog and the sheet have to be
    // cancelled.
    const Case cases[] = {
        {"check QXD_IDC_USER_QUALITY_CHOICE_SMOOTHING on\nclick QXD_IDC_NO_SUCH_CONTROL\npress OK\n",
         "line 2: no control is named 'QXD_IDC_NO_SUCH_CONTROL'", false},
        {"click " + button + "\npress Apply\npress OK\n", "line 2: a dialog has no Apply button", false},
        {"open device\n", "line 1: a sheet is open already", false},
        {"check QXD_IDC_USER_QUALITY_CHOICE_SMOOTHING on\n", "", true},
        {"click " + button + "\n", "", true},
    };
    for (const Case& c : cases) {
        run_ = UiScriptRun{};
        applied_ = 0;
        rotationChecked_ = -1;
        const INT_PTR answer = Run(c.script);
        EXPECT_EQ(run_.error, c.error) << c.script;
        EXPECT_EQ(run_.endedOpen, c.endedOpen) << c.script;
        EXPECT_EQ(answer, 0) << c.script << ": cancelled";
        // A cancelled sheet sends its pages no PSN_APPLY, so the box checked by the script is
        // never committed.
        EXPECT_EQ(applied_, 0) << c.script;
        EXPECT_EQ(rotationChecked_, -1) << c.script << ": the dialog was cancelled too";
    }
}

// The close step cancels whatever is open, the dialog first and then the sheet, and stays the
// next step until the sheet is gone; without an open window it does nothing.
TEST_F(ScriptHookTest, CloseCancelsTheOpenDialogAndTheSheet) {
    const std::string button = std::to_string(Control::QXD_IDC_USER_QUALITY_BUTTON_DEFAULT);
    for (const std::string& script : {std::string("close\n"),
                                      "check QXD_IDC_USER_QUALITY_CHOICE_SMOOTHING on\nclick " + button + "\nclose\n"}) {
        run_ = UiScriptRun{};
        applied_ = 0;
        rotationChecked_ = -1;
        const INT_PTR answer = Run(script);
        EXPECT_EQ(run_.error, "") << script;
        // An explicit close differs from a script that simply runs out: the windows are cancelled
        // in both cases, but only the latter sets endedOpen.
        EXPECT_FALSE(run_.endedOpen) << script;
        EXPECT_EQ(answer, 0) << script << ": cancelled";
        EXPECT_EQ(applied_, 0) << script;
        EXPECT_EQ(rotationChecked_, -1) << script << ": the dialog was cancelled, not accepted";
        // The close step is last in both scripts, so next stays on its index: 0 of 1 step in the
        // first, 2 of 3 in the second.
        EXPECT_EQ(run_.next, run_.steps.size() - 1) << script << ": the close step is left for the host to pass";
    }
    std::vector<UiScriptStep> steps;
    std::string error;
    ASSERT_TRUE(ParseUiScript("close\n", steps, error)) << error;
    EXPECT_FALSE(UiScriptStepNeedsWindow(steps[0]));
}

}  // namespace
