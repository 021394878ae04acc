// Dialogs from templates: controls placed in dialog units, WM_SETFONT and WM_INITDIALOG and
// its focus answer, the modal loop ending at EndDialog with its result and the owner disabled
// meanwhile, DWLP_MSGRESULT read back by the sender, the keyboard of the dialog manager, and
// the dialog-item helpers.
#include "user_fixture.h"

#include <platform/gdi_control.h>

#include "dialog_template.h"
#include "test_paths.h"

using namespace usertest;

namespace {

constexpr WORD kName = 101;
constexpr WORD kCopies = 102;
constexpr WORD kLabel = 103;
// kColour and kMono have to stay consecutive, because CheckRadioButton works on a range of ids:
// called with 104, 105 and 105 it clears 104 and checks 105.
constexpr WORD kColour = 104;
constexpr WORD kMono = 105;
constexpr WORD kStaple = 106;

// The order of the Control calls is the Z order, and so the tab order and the item index in the
// parsed template: label 0, kName 1, up to IDOK 6 and IDCANCEL 7. Moving or adding a control
// changes what the focus, tab and template reader tests expect. The first control with WS_TABSTOP
// is disabled on purpose, so that kCopies is the first one that can take the focus. WS_GROUP on
// kColour opens the radio group and WS_GROUP on kStaple closes it.
TemplateBuilder PrintDialog(DWORD extraStyle = 0) {
    // A modeless dialog is shown on creation only if its template has WS_VISIBLE, so tests that
    // click or press keys in one pass it as extraStyle. DialogBox shows its dialog either way.
    TemplateBuilder t(DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU | extraStyle, 200, 120, u"Print");
    t.Control(TemplateBuilder::kStatic, kLabel, SS_LEFT, 7, 7, 50, 8, u"&Name:")
        .Control(TemplateBuilder::kButton, kName, BS_PUSHBUTTON | WS_TABSTOP | WS_DISABLED, 60, 7, 50, 14, u"Disabled")
        .Control(TemplateBuilder::kButton, kCopies, BS_AUTOCHECKBOX | WS_TABSTOP, 7, 25, 80, 10, u"Collate")
        .Control(TemplateBuilder::kButton, kColour, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 7, 40, 80, 10, u"Colour")
        .Control(TemplateBuilder::kButton, kMono, BS_AUTORADIOBUTTON, 7, 52, 80, 10, u"Mono")
        .Control(TemplateBuilder::kButton, kStaple, BS_CHECKBOX | WS_GROUP | WS_TABSTOP, 7, 64, 80, 10, u"Staple")
        .Control(TemplateBuilder::kButton, IDOK, BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP, 90, 100, 50, 14, u"OK")
        .Control(TemplateBuilder::kButton, IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 145, 100, 50, 14, u"Cancel");
    return t;
}

// The dialog procedure of the tests: logs what it gets, answers WM_INITDIALOG as told and
// ends the dialog on OK and Cancel with results of its own.
struct DialogScript {
    // Holds each message that reaches the procedure, in order of arrival, including those that
    // `extra` answers.
    std::vector<Logged> log;
    // Returned from WM_INITDIALOG: TRUE leaves the focus to the dialog manager, FALSE keeps what
    // the procedure has set.
    INT_PTR initAnswer = TRUE;
    LPARAM initParam = 0;
    // The control the dialog manager proposes for the focus, from the wParam of WM_INITDIALOG; it
    // is picked before the procedure runs.
    HWND focusOnInit = nullptr;
    HWND focusAfterInit = nullptr;
    // Kept after the dialog is gone, so that a test can ask IsWindow about a modal dialog whose
    // handle it never got back.
    HWND dialog = nullptr;
    // Runs before the built-in answers. A nonzero result is final; zero falls through to them, so
    // a hook can watch WM_COMMAND or WM_INITDIALOG and still leave the normal handling in place.
    std::function<INT_PTR(HWND, UINT, WPARAM, LPARAM)> extra;
};
// A dialog procedure is a plain function, so its state is reached through this pointer. It must be
// set before a dialog using ScriptedDialog is created and stay set until that dialog is destroyed.
DialogScript* g_script = nullptr;

// Logs first, then asks `extra`, then gives the built-in answers. Messages sent from inside a
// handler re-enter this function, and since the outer message is already in the log by then, the
// log keeps the order of arrival.
INT_PTR CALLBACK ScriptedDialog(HWND h, UINT msg, WPARAM w, LPARAM l) {
    DialogScript& s = *g_script;
    s.log.push_back({h, msg, w, l});
    // Calling an empty std::function throws, and most tests need no hook.
    if (s.extra) {
        const INT_PTR r = s.extra(h, msg, w, l);
        if (r) return r;
    }
    switch (msg) {
        case WM_INITDIALOG:
            s.dialog = h;
            s.initParam = l;
            s.focusOnInit = reinterpret_cast<HWND>(w);
            return s.initAnswer;
        case WM_COMMAND:
            if (LOWORD(w) == IDOK) {
                // 42, and 7 for Cancel, differ from the values of IDOK and IDCANCEL, so a test
                // that sees them knows the result came through EndDialog and is not just the id of
                // the button.
                EndDialog(h, 42);
                return TRUE;
            }
            if (LOWORD(w) == IDCANCEL) {
                EndDialog(h, 7);
                return TRUE;
            }
            return FALSE;
        default: return FALSE;
    }
}

class DialogsTest : public UserTest {
protected:
    void SetUp() override {
        UserTest::SetUp();
        // Points at the member itself, so a test may assign a fresh DialogScript to script_
        // between dialogs and the pointer stays good.
        g_script = &script_;
    }
    void TearDown() override {
        // Windows left open are destroyed while their procedure's script still exists.
        UserTest::TearDown();
        g_script = nullptr;
    }
    // Filters the log down to the messages in `keep`, in order of arrival and with repeats, so the
    // result serves both to compare a sequence and to count one message. Windows are not told
    // apart: with two dialogs on one script, their messages mix.
    std::vector<UINT> DialogMessages(const std::vector<UINT>& keep) {
        std::vector<UINT> out;
        for (const Logged& l : script_.log)
            if (std::find(keep.begin(), keep.end(), l.message) != keep.end()) out.push_back(l.message);
        return out;
    }
    DialogScript script_;
};

// Idle hooks: what the person does once the modal dialog waits.
void ClickOk(HWND dialog, void*) { PlatClickWindow(GetDlgItem(dialog, IDOK)); }
// The key travels as a pointer, so the UINT behind it must live until the modal loop has ended.
void PressKey(HWND, void* key) { PlatPressKey(*static_cast<UINT*>(key)); }

// DialogBoxIndirectParamW returns only once the dialog has ended, so everything that happens
// meanwhile is driven by the idle hook and observed by the script.
TEST_F(DialogsTest, ModalLoopEndsAtEndDialogWithItsResult) {
    HWND owner = TopLevel(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    const TemplateBuilder t = PrintDialog();
    bool ownerDisabledMeanwhile = false;
    // The owner has to be sampled here: `extra` runs before the built-in WM_COMMAND answer calls
    // EndDialog, while the loop still holds the owner disabled. Returning FALSE lets that answer
    // end the dialog with 42.
    script_.extra = [&](HWND, UINT msg, WPARAM, LPARAM) -> INT_PTR {
        if (msg == WM_COMMAND) ownerDisabledMeanwhile = !IsWindowEnabled(owner);
        return FALSE;
    };
    // Must be in place before the blocking call below, or nothing would ever press OK.
    PlatSetModalIdleHook(ClickOk, nullptr);
    EXPECT_EQ(DialogBoxIndirectParamW(nullptr, t.Get(), owner, ScriptedDialog, 0x5150), 42);
    EXPECT_EQ(script_.initParam, 0x5150);
    EXPECT_TRUE(ownerDisabledMeanwhile);
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_FALSE(IsWindow(script_.dialog)) << "the loop destroys the dialog after EndDialog";
    EXPECT_EQ(GetActiveWindow(), owner);
    // The owner was told the dialog was idle before the person acted.
    EXPECT_FALSE(MessagesOf(owner, {WM_ENTERIDLE}).empty());
    EXPECT_EQ(DialogMessages({WM_INITDIALOG, WM_COMMAND, WM_DESTROY, WM_NCDESTROY}),
              (std::vector<UINT>{WM_INITDIALOG, WM_COMMAND, WM_DESTROY, WM_NCDESTROY}));
}

TEST_F(DialogsTest, KeysOfTheDialogManagerPressItsButtons) {
    struct Case {
        UINT key;
        INT_PTR result;
    };
    // Escape is Cancel; Enter is the default push button (OK) when focus is not on a button.
    for (const Case c : {Case{VK_ESCAPE, 7}, Case{VK_RETURN, 42}}) {
        // Each round starts with an empty log and no hook; g_script still points at the same
        // object.
        script_ = DialogScript{};
        // A non-const copy, since the hook takes a void*. It outlives the modal call made in the
        // same round.
        UINT key = c.key;
        PlatSetModalIdleHook(PressKey, &key);
        const TemplateBuilder t = PrintDialog();
        EXPECT_EQ(DialogBoxIndirectParamW(nullptr, t.Get(), nullptr, ScriptedDialog, 0), c.result) << c.key;
    }
}

// The first dialog leaves the focus to the dialog manager, the second sets it from WM_INITDIALOG.
// Both share script_, so it is reset between them, after the first is destroyed.
TEST_F(DialogsTest, InitDialogNamesTheFirstTabStopAndTrueGivesItTheFocus) {
    const TemplateBuilder t = PrintDialog(WS_VISIBLE);
    // TRUE: the first enabled tab stop (the disabled button is skipped) takes the focus.
    HWND dlg = CreateDialogIndirectParamW(nullptr, t.Get(), nullptr, ScriptedDialog, 0);
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(script_.focusOnInit, GetDlgItem(dlg, kCopies));
    EXPECT_EQ(GetFocus(), GetDlgItem(dlg, kCopies));
    DestroyWindow(dlg);

    // FALSE: the procedure's own choice of focus stands.
    script_ = DialogScript{};
    script_.initAnswer = FALSE;
    // FALSE from the hook passes WM_INITDIALOG on to the built-in case, which then returns
    // initAnswer. Returning TRUE here would ask for the default focus and undo the SetFocus.
    script_.extra = [](HWND h, UINT msg, WPARAM, LPARAM) -> INT_PTR {
        if (msg == WM_INITDIALOG) SetFocus(GetDlgItem(h, IDCANCEL));
        return FALSE;
    };
    dlg = CreateDialogIndirectParamW(nullptr, t.Get(), nullptr, ScriptedDialog, 0);
    EXPECT_EQ(GetFocus(), GetDlgItem(dlg, IDCANCEL));
    EXPECT_TRUE(IsWindowVisible(dlg));
    DestroyWindow(dlg);
}

// TRUE asks for the default focus as the dialog stands once WM_INITDIALOG has run: a control
// the procedure hid or disabled there never takes it, the next visible enabled tab stop does,
// and with none left no control is focused.
TEST_F(DialogsTest, TheDefaultFocusIsChosenAfterInitDialogChangedTheControls) {
    // `init` stands for what a program does to its controls in WM_INITDIALOG, and `focused` is the
    // control expected to have the focus afterwards.
    struct Case {
        const char* name;
        std::function<void(HWND)> init;
        WORD focused;  // 0: no control of the dialog has the focus
    };
    // The ids are copied into a vector owned by the returned closure, because the array behind an
    // initializer_list is gone by the time WM_INITDIALOG calls it.
    const auto hide = [](std::initializer_list<WORD> ids) {
        return [ids = std::vector<WORD>(ids)](HWND h) {
            for (WORD id : ids) ShowWindow(GetDlgItem(h, id), SW_HIDE);
        };
    };
    // With kCopies out of the way the next candidate is kColour. The last case hides all five
    // enabled tab stops; kName is disabled, and kMono and the label have no WS_TABSTOP, so none of
    // those may step in.
    const Case cases[] = {
        {"untouched", [](HWND) {}, kCopies},
        {"named control hidden", hide({kCopies}), kColour},
        {"named control disabled", [](HWND h) { EnableWindow(GetDlgItem(h, kCopies), FALSE); }, kColour},
        {"every tab stop hidden", hide({kCopies, kColour, kStaple, IDOK, IDCANCEL}), 0},
    };
    const TemplateBuilder t = PrintDialog(WS_VISIBLE);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        script_ = DialogScript{};
        script_.extra = [&c](HWND h, UINT msg, WPARAM, LPARAM) -> INT_PTR {
            if (msg == WM_INITDIALOG) c.init(h);
            return FALSE;
        };
        HWND dlg = CreateDialogIndirectParamW(nullptr, t.Get(), nullptr, ScriptedDialog, 0);
        ASSERT_NE(dlg, nullptr);
        // Holds even where `init` hides or disables kCopies: wParam was settled before the
        // procedure ran, and only the focus itself is decided afterwards.
        EXPECT_EQ(script_.focusOnInit, GetDlgItem(dlg, kCopies)) << "WM_INITDIALOG names the first tab stop";
        HWND focus = GetFocus();
        if (c.focused != 0) {
            EXPECT_EQ(focus, GetDlgItem(dlg, c.focused));
        } else {
            // The focus may be nowhere, on the dialog itself or on another window. IsChild is
            // false for the dialog's own handle, so only a focused control fails this.
            EXPECT_TRUE(focus == nullptr || !IsChild(dlg, focus));
        }
        if (focus != nullptr && IsChild(dlg, focus)) EXPECT_TRUE(IsWindowVisible(focus) && IsWindowEnabled(focus));
        DestroyWindow(dlg);
    }
}

// For most messages a dialog procedure returns only whether it handled the message, and the real
// result goes through DWLP_MSGRESULT. WM_CTLCOLORDLG is among the few whose return value goes
// straight to the sender.
TEST_F(DialogsTest, TheSenderReadsDwlpMsgResult) {
    const TemplateBuilder t = PrintDialog();
    script_.extra = [](HWND h, UINT msg, WPARAM w, LPARAM) -> INT_PTR {
        if (msg == WM_APP) {
            SetWindowLongPtrW(h, DWLP_MSGRESULT, 1234);
            return w ? TRUE : FALSE;  // FALSE: not handled, the result slot does not count
        }
        if (msg == WM_CTLCOLORDLG) return 0x77;  // answered directly, not through the slot
        if (msg == WM_APP + 1) return TRUE;      // handled without a result: 0, not a stale one
        return FALSE;
    };
    HWND dlg = CreateDialogIndirectParamW(nullptr, t.Get(), nullptr, ScriptedDialog, 0);
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(SendMessageW(dlg, WM_APP, 1, 0), 1234);
    // The same slot value is stored as in the send before, but the procedure answers FALSE, so the
    // default handling gives the result, 0.
    EXPECT_EQ(SendMessageW(dlg, WM_APP, 0, 0), 0);
    EXPECT_EQ(SendMessageW(dlg, WM_CTLCOLORDLG, 0, 0), 0x77);
    // Sent after messages that stored 1234, so 0 shows that a value left in the slot does not leak
    // into a later message.
    EXPECT_EQ(SendMessageW(dlg, WM_APP + 1, 0, 0), 0);
    SetWindowLongPtrW(dlg, DWLP_USER, 99);
    EXPECT_EQ(GetWindowLongPtrW(dlg, DWLP_USER), 99);
    EXPECT_EQ(GetWindowLongPtrW(dlg, DWLP_DLGPROC), reinterpret_cast<LONG_PTR>(ScriptedDialog));
    DestroyWindow(dlg);
}

TEST_F(DialogsTest, TheDialogFontReachesTheDialogAndEveryControlBeforeInitDialog) {
    const TemplateBuilder t = PrintDialog();
    HWND dlg = CreateDialogIndirectParamW(nullptr, t.Get(), nullptr, ScriptedDialog, 0);
    ASSERT_NE(dlg, nullptr);
    const LRESULT font = SendMessageW(dlg, WM_GETFONT, 0, 0);
    // A zero handle means the dialog got no font, so there is nothing to compare. The skip leaves
    // the test at once and TearDown destroys the dialog.
    if (font == 0) GTEST_SKIP() << "GDI's fonts are not in this build";
    EXPECT_EQ(DialogMessages({WM_SETFONT, WM_INITDIALOG}), (std::vector<UINT>{WM_SETFONT, WM_INITDIALOG}));
    // Walks the direct children in Z order. Their own WM_SETFONT does not pass through the dialog
    // procedure's log, so each control is asked for its font instead.
    for (HWND c = GetWindow(dlg, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) EXPECT_EQ(SendMessageW(c, WM_GETFONT, 0, 0), font);
    DestroyWindow(dlg);
}

TEST_F(DialogsTest, ControlsArePlacedInDialogUnitsOfTheDialogFont) {
    const TemplateBuilder t = PrintDialog();
    HWND dlg = CreateDialogIndirectParamW(nullptr, t.Get(), nullptr, nullptr, 0);
    ASSERT_NE(dlg, nullptr) << "a null dialog procedure is allowed";
    // The OK button as left, top, right and bottom: the template puts it at 90, 100 with size 50
    // by 14, hence 140 and 114. MapDialogRect turns these units into pixels in place.
    RECT expected{90, 100, 140, 114};
    ASSERT_TRUE(MapDialogRect(dlg, &expected));
    RECT actual{};
    GetWindowRect(GetDlgItem(dlg, IDOK), &actual);
    // GetWindowRect answers in screen coordinates, while the template's are relative to the
    // dialog's client area. The RECT is converted as two points, its top left and bottom right
    // corner.
    MapWindowPoints(nullptr, dlg, reinterpret_cast<POINT*>(&actual), 2);
    EXPECT_EQ(actual.left, expected.left);
    EXPECT_EQ(actual.top, expected.top);
    EXPECT_EQ(actual.right, expected.right);
    EXPECT_EQ(actual.bottom, expected.bottom);
    RECT client{};
    GetClientRect(dlg, &client);
    RECT size{0, 0, 200, 120};
    MapDialogRect(dlg, &size);
    EXPECT_EQ(client.right, size.right) << "the template gives the client size";
    EXPECT_EQ(client.bottom, size.bottom);
    EXPECT_GT(size.right, 200) << "a dialog unit is a fraction of a character, more than a pixel here";
    WCHAR text[16];
    // The count leaves out the terminator, and the ampersand that marks the access key is part of
    // the text: "&Name:" has 6 characters.
    EXPECT_EQ(GetDlgItemTextW(dlg, kLabel, text, 16), 6u);
    EXPECT_EQ(std::u16string(text), u"&Name:");
    DestroyWindow(dlg);
}

TEST_F(DialogsTest, ButtonsChecksAndRadioGroups) {
    const TemplateBuilder t = PrintDialog(WS_VISIBLE);
    HWND dlg = CreateDialogIndirectParamW(nullptr, t.Get(), nullptr, ScriptedDialog, 0);
    ASSERT_NE(dlg, nullptr);

    // A click on an automatic check box checks it, then tells the dialog.
    script_.log.clear();
    PlatClickWindow(GetDlgItem(dlg, kCopies));
    EXPECT_EQ(IsDlgButtonChecked(dlg, kCopies), static_cast<UINT>(BST_CHECKED));
    ASSERT_EQ(DialogMessages({WM_COMMAND}).size(), 1u);
    // Safe to dereference because the assertion above found exactly one WM_COMMAND. Its wParam
    // packs the control id in the low word and the notification code in the high word; lParam is
    // the control's handle.
    const Logged cmd = *std::find_if(script_.log.begin(), script_.log.end(), [](const Logged& l) { return l.message == WM_COMMAND; });
    EXPECT_EQ(cmd.wParam, MAKEWPARAM(kCopies, BN_CLICKED));
    EXPECT_EQ(reinterpret_cast<HWND>(cmd.lParam), GetDlgItem(dlg, kCopies));

    // A plain check box only tells; the dialog checks it.
    PlatClickWindow(GetDlgItem(dlg, kStaple));
    EXPECT_EQ(IsDlgButtonChecked(dlg, kStaple), static_cast<UINT>(BST_UNCHECKED));
    EXPECT_TRUE(CheckDlgButton(dlg, kStaple, BST_CHECKED));
    EXPECT_EQ(IsDlgButtonChecked(dlg, kStaple), static_cast<UINT>(BST_CHECKED));

    // Automatic radio buttons check one of their group; CheckRadioButton sets a range.
    PlatClickWindow(GetDlgItem(dlg, kMono));
    EXPECT_EQ(IsDlgButtonChecked(dlg, kMono), static_cast<UINT>(BST_CHECKED));
    PlatClickWindow(GetDlgItem(dlg, kColour));
    EXPECT_EQ(IsDlgButtonChecked(dlg, kColour), static_cast<UINT>(BST_CHECKED));
    EXPECT_EQ(IsDlgButtonChecked(dlg, kMono), static_cast<UINT>(BST_UNCHECKED));
    // The range is 104 to 105 and the checked id 105, so Colour, checked by the click before, is
    // cleared.
    EXPECT_TRUE(CheckRadioButton(dlg, kColour, kMono, kMono));
    EXPECT_EQ(IsDlgButtonChecked(dlg, kColour), static_cast<UINT>(BST_UNCHECKED));
    EXPECT_EQ(IsDlgButtonChecked(dlg, kMono), static_cast<UINT>(BST_CHECKED));
    // PrintDialog gives kMono no WS_TABSTOP, so the style bit found here came from checking the
    // button.
    EXPECT_TRUE(GetWindowLongPtrW(GetDlgItem(dlg, kMono), GWL_STYLE) & WS_TABSTOP) << "a checked radio button is a tab stop";

    // A disabled button hears nothing of a click.
    script_.log.clear();
    PlatClickWindow(GetDlgItem(dlg, kName));
    EXPECT_TRUE(DialogMessages({WM_COMMAND}).empty());
    DestroyWindow(dlg);
}

TEST_F(DialogsTest, TabOrderAndTheDefaultButton) {
    const TemplateBuilder t = PrintDialog(WS_VISIBLE);
    HWND dlg = CreateDialogIndirectParamW(nullptr, t.Get(), nullptr, ScriptedDialog, 0);
    ASSERT_NE(dlg, nullptr);
    auto item = [&](int id) { return GetDlgItem(dlg, id); };
    // Tab stops in Z order: disabled controls and statics are skipped, and it wraps.
    EXPECT_EQ(GetNextDlgTabItem(dlg, nullptr, FALSE), item(kCopies));
    // From here the next stop is kStaple, not kMono, which has no WS_TABSTOP.
    EXPECT_EQ(GetNextDlgTabItem(dlg, item(kCopies), FALSE), item(kColour));
    // Past Cancel the search starts again at the top, where the label is no tab stop and kName is
    // disabled, so it lands on kCopies. The TRUE in the next check searches backwards over the
    // same gap.
    EXPECT_EQ(GetNextDlgTabItem(dlg, item(IDCANCEL), FALSE), item(kCopies));
    EXPECT_EQ(GetNextDlgTabItem(dlg, item(kCopies), TRUE), item(IDCANCEL));
    // Moving within a group ignores WS_TABSTOP, which is how the arrow keys reach kMono. The group
    // ends before kStaple, the next control with WS_GROUP.
    EXPECT_EQ(GetNextDlgGroupItem(dlg, item(kColour), FALSE), item(kMono));
    EXPECT_EQ(GetNextDlgGroupItem(dlg, item(kMono), FALSE), item(kColour)) << "groups wrap at the next WS_GROUP";

    EXPECT_EQ(GetFocus(), item(kCopies));
    PlatPressKey(VK_TAB);
    EXPECT_EQ(GetFocus(), item(kColour));

    // The low word is the id of the default button; DC_HASDEFID in the high word says that there
    // is one.
    EXPECT_EQ(SendMessageW(dlg, DM_GETDEFID, 0, 0), MAKELRESULT(IDOK, DC_HASDEFID));
    SendMessageW(dlg, DM_SETDEFID, IDCANCEL, 0);
    EXPECT_EQ(SendMessageW(dlg, DM_GETDEFID, 0, 0), MAKELRESULT(IDCANCEL, DC_HASDEFID));
    // Naming Cancel the default also takes the default look from OK. The mask leaves out
    // WS_TABSTOP and the other style bits, so only the button type is compared.
    EXPECT_EQ(GetWindowLongPtrW(item(IDOK), GWL_STYLE) & BS_TYPEMASK, BS_PUSHBUTTON);
    DestroyWindow(dlg);
}

TEST_F(DialogsTest, ClosingAModelessDialogIsItsCancelButton) {
    const TemplateBuilder t = PrintDialog(WS_VISIBLE);
    HWND dlg = CreateDialogIndirectParamW(nullptr, t.Get(), nullptr, ScriptedDialog, 0);
    SendMessageW(dlg, WM_CLOSE, 0, 0);
    EXPECT_TRUE(IsWindow(dlg)) << "WM_CLOSE does not destroy a dialog";
    // WM_CLOSE posts the Cancel command rather than sending it, so it reaches the procedure only
    // when the queue is pumped.
    PlatPumpMessages();
    const auto it = std::find_if(script_.log.begin(), script_.log.end(), [](const Logged& l) { return l.message == WM_COMMAND; });
    ASSERT_NE(it, script_.log.end());
    EXPECT_EQ(it->wParam, MAKEWPARAM(IDCANCEL, BN_CLICKED));
    DestroyWindow(dlg);
}

// The conversions work on an item's text, so a static label serves as well as an edit, and no
// dialog procedure is needed.
TEST_F(DialogsTest, DialogItemIntegers) {
    const TemplateBuilder t = PrintDialog();
    HWND dlg = CreateDialogIndirectParamW(nullptr, t.Get(), nullptr, nullptr, 0);
    struct Case {
        const char16_t* text;
        BOOL isSigned;
        BOOL translated;
        UINT value;
    };
    // The limits are tried from both sides: unsigned text may reach 4294967295, signed text runs
    // from -2147483648 to 2147483647. Failure gives 0, which is also a valid number, so
    // `translated` is what tells them apart.
    const Case cases[] = {
        {u"12", FALSE, TRUE, 12},
        {u"  12  ", FALSE, TRUE, 12},
        {u"-5", TRUE, TRUE, static_cast<UINT>(-5)},
        {u"-5", FALSE, FALSE, 0},
        {u"12a", FALSE, FALSE, 0},
        {u"", FALSE, FALSE, 0},
        {u"4294967295", FALSE, TRUE, 4294967295u},
        {u"4294967296", FALSE, FALSE, 0},
        {u"2147483648", TRUE, FALSE, 0},
        {u"-2147483648", TRUE, TRUE, 0x80000000u},
    };
    for (const Case& c : cases) {
        SetDlgItemTextW(dlg, kLabel, c.text);
        // Neither TRUE nor FALSE, so a call that leaves the flag unwritten fails the comparison.
        BOOL translated = 2;
        EXPECT_EQ(GetDlgItemInt(dlg, kLabel, &translated, c.isSigned), c.value) << c.isSigned << " case " << (&c - cases);
        EXPECT_EQ(translated, c.translated);
    }
    // The same bits are written twice: as a signed number they read -40, as an unsigned one
    // 4294967296 - 40 = 4294967256.
    EXPECT_TRUE(SetDlgItemInt(dlg, kLabel, static_cast<UINT>(-40), TRUE));
    WCHAR text[16];
    GetDlgItemTextW(dlg, kLabel, text, 16);
    EXPECT_EQ(std::u16string(text), u"-40");
    SetDlgItemInt(dlg, kLabel, static_cast<UINT>(-40), FALSE);
    GetDlgItemTextW(dlg, kLabel, text, 16);
    EXPECT_EQ(std::u16string(text), u"4294967256");
    EXPECT_EQ(GetDlgItem(dlg, 999), nullptr);
    EXPECT_EQ(GetDlgItemTextW(dlg, 999, text, 16), 0u);
    // The buffer still held "4294967256" from the call before, so this shows that a missing item
    // empties it.
    EXPECT_EQ(text[0], 0);
    DestroyWindow(dlg);
}

TEST_F(DialogsTest, DialogsFromTheResourceModule) {
    // The name has to be registered with the path of the built library before LoadLibraryW can
    // find it.
    ASSERT_TRUE(PlatRegisterModule(u"QXUSERTEST.DLL", BuiltLibrary("qxusertest")));
    HMODULE module = LoadLibraryW(u"QXUSERTEST.DLL");
    ASSERT_NE(module, nullptr) << PlatLastModuleError();
    // Several starting values are the opposite of what is expected, such as hiddenShown being true
    // and staple 9, so the checks fail if the script never runs.
    struct Seen {
        std::u16string caption;
        DWORD exStyle = 0;
        bool hiddenShown = true;
        bool editHasEdge = false;
        int staticId = 0;
        UINT staple = 9;
    } seen;
    script_.extra = [&](HWND h, UINT msg, WPARAM, LPARAM) -> INT_PTR {
        if (msg != WM_INITDIALOG) return FALSE;
        WCHAR text[64];
        GetWindowTextW(h, text, 64);
        seen.caption = text;
        seen.exStyle = static_cast<DWORD>(GetWindowLongPtrW(h, GWL_EXSTYLE));
        // Reads the control's own style bit. IsWindowVisible would also depend on the dialog,
        // which is not yet shown during WM_INITDIALOG, and so would be false for visible controls
        // too.
        seen.hiddenShown = (GetWindowLongPtrW(GetDlgItem(h, 1003), GWL_STYLE) & WS_VISIBLE) != 0;
        seen.editHasEdge = (GetWindowLongPtrW(GetDlgItem(h, 1002), GWL_EXSTYLE) & WS_EX_CLIENTEDGE) != 0;
        // The label is found as the sibling after control 1001, since its id, 0xFFFF, is the one
        // labels commonly share and is no good for a lookup.
        seen.staticId = GetDlgCtrlID(GetWindow(GetDlgItem(h, 1001), GW_HWNDNEXT));
        return FALSE;
    };
    // The person checks Staple with the space bar (the focus is on it) and presses Enter.
    PlatSetModalIdleHook(
        [](HWND dlg, void* seenPtr) {
            SetFocus(GetDlgItem(dlg, 1001));
            PlatPressKey(VK_SPACE);
            // Must be read before Enter is pressed, because that ends the dialog and its controls
            // go with it. Enter reaches OK since the focused check box is not a push button.
            static_cast<Seen*>(seenPtr)->staple = IsDlgButtonChecked(dlg, 1001);
            PlatPressKey(VK_RETURN);
        },
        &seen);
    EXPECT_EQ(DialogBoxParamW(module, MAKEINTRESOURCEW(2000), nullptr, ScriptedDialog, 0), 42);
    EXPECT_EQ(seen.caption, u"Finishing \"Options\"");
    EXPECT_TRUE(seen.exStyle & WS_EX_CONTEXTHELP) << "DS_CONTEXTHELP shows as the extended style";
    EXPECT_TRUE(seen.exStyle & WS_EX_DLGMODALFRAME);
    EXPECT_FALSE(seen.hiddenShown);
    EXPECT_TRUE(seen.editHasEdge);
    EXPECT_EQ(seen.staticId, 0xFFFF);
    EXPECT_EQ(seen.staple, static_cast<UINT>(BST_CHECKED));

    // Cleared so that a nonzero code afterwards can only come from the failed creation. The two
    // calls report failure differently: null for a modeless dialog, -1 for a modal one.
    SetLastError(0);
    EXPECT_EQ(CreateDialogParamW(module, MAKEINTRESOURCEW(2001), nullptr, ScriptedDialog, 0), nullptr);
    EXPECT_NE(GetLastError(), 0u);
    EXPECT_EQ(DialogBoxParamW(module, MAKEINTRESOURCEW(2001), nullptr, ScriptedDialog, 0), -1);
    FreeLibrary(module);
}

TEST_F(DialogsTest, TheTemplatesFontGoesWithTheDialog) {
    const TemplateBuilder t = PrintDialog();
    // Taken before any dialog exists, so the equal counts after each half show that no GDI object
    // is left behind.
    const size_t before = PlatGdiLiveObjects();
    HWND dialog = CreateDialogIndirectParamW(nullptr, t.Get(), nullptr, ScriptedDialog, 0);
    ASSERT_NE(dialog, nullptr);
    HGDIOBJ own = reinterpret_cast<HGDIOBJ>(SendMessageW(dialog, WM_GETFONT, 0, 0));
    EXPECT_EQ(GetObjectType(own), static_cast<DWORD>(OBJ_FONT));
    DestroyWindow(dialog);
    EXPECT_EQ(GetObjectType(own), 0u) << "the font made from the template is deleted with the dialog";
    EXPECT_EQ(PlatGdiLiveObjects(), before);

    // A font the program sets replaces the dialog's own, which is deleted; the program's stays.
    dialog = CreateDialogIndirectParamW(nullptr, t.Get(), nullptr, ScriptedDialog, 0);
    ASSERT_NE(dialog, nullptr);
    own = reinterpret_cast<HGDIOBJ>(SendMessageW(dialog, WM_GETFONT, 0, 0));
    LOGFONTW lf{};
    lf.lfHeight = -12;
    HFONT given = CreateFontIndirectW(&lf);
    SendMessageW(dialog, WM_SETFONT, reinterpret_cast<WPARAM>(given), FALSE);
    EXPECT_EQ(GetObjectType(own), 0u);
    DestroyWindow(dialog);
    EXPECT_EQ(GetObjectType(given), static_cast<DWORD>(OBJ_FONT));
    // The program still owns the font it set, so the test deletes it; otherwise the count below
    // would be one too high.
    DeleteObject(given);
    EXPECT_EQ(PlatGdiLiveObjects(), before);
}

// A dialog with a text box that opens a second modal dialog from its "Ask" button; the second
// dialog shows the answer given last time in its text box, as a settings dialog shows the value
// it holds. The person's steps run one per idle pass of whichever loop is waiting.
constexpr WORD kOuterBox = 201;
constexpr WORD kAsk = 202;
constexpr WORD kInnerBox = 301;

// State of one run of the nested dialogs, shared by NestedDialog and NestedStep through g_nested.
struct NestedScript {
    // Each step gets the handle of whichever dialog is waiting when it runs, so the order of the
    // steps must match the order in which the dialogs open and close.
    std::vector<std::function<void(HWND)>> steps;
    size_t next = 0;
    // Starts without controls; the test adds them before the outer dialog runs, since Ask uses the
    // template as it stands then.
    TemplateBuilder inner{DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION, 120, 60, u"Confirm"};
    // Not empty, so that typing has something to replace: if the text were not selected, it would
    // survive next to what is typed.
    std::u16string lastAnswer = u"earlier";
    INT_PTR innerResult = 0;
};
NestedScript* g_nested = nullptr;

// Serves both dialogs. The init parameter tells them apart: the outer one is opened with 0, the
// inner one with 1.
INT_PTR CALLBACK NestedDialog(HWND h, UINT msg, WPARAM w, LPARAM l) {
    if (msg == WM_INITDIALOG) {
        if (l == 1) SetDlgItemTextW(h, kInnerBox, g_nested->lastAnswer.c_str());
        // TRUE has the dialog manager focus the first tab stop, the text box. The text is filled
        // in before that, so it is there to be selected.
        return TRUE;
    }
    if (msg != WM_COMMAND) return FALSE;
    if (LOWORD(w) == kAsk) {
        // Blocks inside the outer dialog's WM_COMMAND until the inner one ends. Its loop runs the
        // same idle hook, which is how the next step comes to act on the inner dialog.
        g_nested->innerResult = DialogBoxIndirectParamW(nullptr, g_nested->inner.Get(), h, NestedDialog, 1);
        return TRUE;
    }
    if (LOWORD(w) == IDOK || LOWORD(w) == IDCANCEL) {
        EndDialog(h, LOWORD(w));
        return TRUE;
    }
    return FALSE;
}

void NestedStep(HWND dialog, void*) {
    NestedScript& s = *g_nested;
    if (s.next >= s.steps.size()) return;
    // `next` moves on before the step runs, so if a step opens another modal loop before
    // returning, that loop's idle pass takes the following step instead of repeating this one.
    s.steps[s.next++](dialog);
    // More steps to come: the waiting loop is not left without input.
    if (s.next < s.steps.size() && IsWindow(dialog)) PostMessageW(dialog, WM_NULL, 0, 0);
}

// The buffer takes 63 characters and the terminator; longer text is cut. A missing item gives an
// empty string.
std::u16string BoxText(HWND dialog, int id) {
    WCHAR text[64] = {};
    GetDlgItemTextW(dialog, id, text, 64);
    return text;
}

// The dialog manager selects the whole text of an edit it gives the focus to, so what the
// person types replaces the text shown rather than going in front of it.
TEST_F(DialogsTest, TypingReplacesTheTextOfABoxTheDialogManagerFocuses) {
    // Letters of both cases, digits, blanks and characters no plain key gives.
    const std::u16string typed = u"Ab 4711-x.Z";
    struct Case {
        const char* name;
        bool tabBack;  // the person tabs away from the box and back; else the dialog's first focus
    };
    for (const Case c : {Case{"first focus", false}, Case{"tab and shift+tab", true}}) {
        SCOPED_TRACE(c.name);
        NestedScript script;
        // The box is added first, which makes it the first tab stop and so the control focused on
        // opening.
        script.inner.Control(TemplateBuilder::kEdit, kInnerBox, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 7, 7, 100, 12, u"")
            .Control(TemplateBuilder::kButton, IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 7, 40, 50, 14, u"OK")
            .Control(TemplateBuilder::kButton, IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 62, 40, 50, 14, u"Cancel");
        TemplateBuilder outer(DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION, 160, 80, u"Print type");
        outer.Control(TemplateBuilder::kEdit, kOuterBox, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 7, 7, 100, 12, u"")
            .Control(TemplateBuilder::kButton, kAsk, BS_PUSHBUTTON | WS_TABSTOP, 7, 25, 50, 14, u"Ask")
            .Control(TemplateBuilder::kButton, IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 7, 60, 50, 14, u"OK");
        std::u16string innerSeen, outerSeen;
        HWND focusAfter = nullptr, ask = nullptr;
        // Three steps, one per idle pass: type in the outer box and click Ask, type in the inner
        // box and press Enter, then close the outer dialog. What they see goes into locals, as the
        // controls are gone when the modal call returns.
        script.steps = {
            [&](HWND dialog) {
                PlatTypeText(u"1234");  // the outer dialog's first focus is its box
                outerSeen = BoxText(dialog, kOuterBox);
                ask = GetDlgItem(dialog, kAsk);
                PlatClickWindow(ask);
            },
            [&](HWND inner) {
                if (c.tabBack) {
                    // Tab goes from the box to OK, and Tab with Shift held goes back, so the box
                    // gets the focus from the keyboard and its text must be selected anew.
                    PlatPressKey(VK_TAB);
                    PlatKeyDown(VK_SHIFT);
                    PlatPressKey(VK_TAB);
                    PlatKeyUp(VK_SHIFT);
                }
                PlatTypeText(typed);
                // Read before Enter, which ends the inner dialog and takes the box with it.
                innerSeen = BoxText(inner, kInnerBox);
                PlatPressKey(VK_RETURN);
            },
            [&](HWND dialog) {
                // Read before the click on OK, which could move the focus itself.
                focusAfter = GetFocus();
                PlatClickWindow(GetDlgItem(dialog, IDOK));
            },
        };
        g_nested = &script;
        PlatSetModalIdleHook(NestedStep, nullptr);
        EXPECT_EQ(DialogBoxIndirectParamW(nullptr, outer.Get(), nullptr, NestedDialog, 0), IDOK);
        // The hook and the pointer are both withdrawn before `script` goes out of scope at the end
        // of the round, since NestedStep uses g_nested without a check.
        PlatSetModalIdleHook(nullptr, nullptr);
        g_nested = nullptr;
        // Fewer than three would mean that a dialog closed before its step had run.
        EXPECT_EQ(script.next, 3u);
        EXPECT_EQ(outerSeen, u"1234");
        EXPECT_EQ(innerSeen, typed);
        EXPECT_EQ(script.innerResult, IDOK) << "Enter pressed the inner dialog's OK";
        EXPECT_EQ(focusAfter, ask) << "the outer dialog's focus is back on the button that opened the inner one";
    }
}

// Needs no window, so it uses no fixture. The whole template is parsed first, to show that the
// refusals below come from the missing bytes and not from a template that is bad anyway.
TEST(DialogTemplateReader, RefusesEveryTruncationOfATemplate) {
    const TemplateBuilder t = PrintDialog();
    const std::vector<BYTE>& bytes = t.Bytes();
    auto whole = plat::user::ParseDialogTemplate(bytes.data(), bytes.size());
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->items.size(), 8u);
    EXPECT_EQ(whole->face, u"MS Shell Dlg");
    // Items keep the order of the Control calls in PrintDialog, where OK is the seventh. Its class
    // is stored as an ordinal, which the next line turns back into a name.
    EXPECT_EQ(whole->items[6].id, static_cast<DWORD>(IDOK));
    EXPECT_EQ(plat::user::PredefinedClassName(whole->items[6].cls.ordinal), u"Button");
    // Each prefix is read into a buffer of exactly its size, so a read past it is caught.
    for (size_t n = 0; n + 1 < bytes.size(); ++n) {
        std::vector<BYTE> prefix(bytes.begin(), bytes.begin() + static_cast<long>(n));
        // The first round passes no bytes at all, where data() may be null, and that has to be
        // refused like the rest.
        EXPECT_FALSE(plat::user::ParseDialogTemplate(prefix.data(), prefix.size())) << n;
    }
}

}  // namespace
