// IsDialogMessageW's mnemonics (Alt+letter, and the plain letter where the focus takes no
// characters) by control kind, and a modeless dialog driven by a plain message loop.
#include "user_fixture.h"

using namespace usertest;

namespace {

// These ids link the template, the focus checks and the recorded WM_COMMAND words, so two controls
// must not share one. None may equal IDOK or IDCANCEL, because RecordingProc closes the dialog on
// those two.
enum : WORD {
    kNameLabel = 10,
    kName = 11,
    kApply = 20,
    kStaple = 21,
    kLeft = 22,
    kRight = 23,
    kQuiet = 24,
    kQuit = 25,
    kGroup = 26,
    kInside = 27,
    kDisabled = 28,
    kFish = 29,
    kChips = 30,
};

// RecordingProc gets no context pointer, so the log is a function-local static that outlives a
// single test. A test has to clear it before it sends its keys, or it sees entries left by the
// previous dialog.
std::vector<std::pair<WORD, WORD>>& Commands() {
    static std::vector<std::pair<WORD, WORD>> commands;
    return commands;
}

INT_PTR CALLBACK RecordingProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM) {
    if (msg == WM_INITDIALOG) return TRUE;
    if (msg == WM_COMMAND) {
        // The edit's focus notifications follow the focus, which each case checks itself.
        const bool editFocus = LOWORD(wParam) == kName && (HIWORD(wParam) == EN_SETFOCUS || HIWORD(wParam) == EN_KILLFOCUS);
        // Stored as {control id, notification code}, the same shape as the expected lists in the
        // tests. A button press is therefore {id, BN_CLICKED}.
        if (!editFocus) Commands().emplace_back(LOWORD(wParam), HIWORD(wParam));
        // The window is destroyed before the quit message is posted, and the exit code is the
        // button's id. RunLoop returns that code, which is how a test learns which button ended
        // the dialog.
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
            DestroyWindow(dlg);
            PostQuitMessage(LOWORD(wParam));
        }
        return TRUE;
    }
    return FALSE;
}

class MnemonicTest : public UserTest {
protected:
    // The order of the controls is part of the tests. The dialog manager looks for the next tab
    // stop in creation order, so "&Name:" must stand just before the edit, the group box just
    // before "inside", and the "Fish" label just before "chips". WS_GROUP on Left and again on the
    // Quiet label bounds the radio group to Left and Right.
    HWND MakeDialog() {
        TemplateBuilder t(DS_SETFONT | WS_POPUP | WS_CAPTION | WS_VISIBLE, 200, 160, u"Mnemonics");
        t.Control(TemplateBuilder::kStatic, kNameLabel, SS_LEFT, 4, 4, 40, 10, u"&Name:")
            .Control(TemplateBuilder::kEdit, kName, WS_TABSTOP | WS_BORDER, 50, 4, 60, 12, u"Ann")
            .Control(TemplateBuilder::kButton, kApply, BS_PUSHBUTTON | WS_TABSTOP, 4, 20, 40, 14, u"&Apply")
            .Control(TemplateBuilder::kButton, kStaple, BS_AUTOCHECKBOX | WS_TABSTOP, 4, 36, 60, 10, u"&Staple")
            .Control(TemplateBuilder::kButton, kLeft, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 4, 48, 40, 10, u"&Left")
            .Control(TemplateBuilder::kButton, kRight, BS_AUTORADIOBUTTON, 50, 48, 40, 10, u"&Right")
            .Control(TemplateBuilder::kStatic, kQuiet, SS_LEFT | SS_NOPREFIX | WS_GROUP, 4, 60, 40, 10, u"&Quiet")
            .Control(TemplateBuilder::kButton, kQuit, BS_PUSHBUTTON | WS_TABSTOP, 50, 60, 40, 14, u"Quit")
            .Control(TemplateBuilder::kButton, kGroup, BS_GROUPBOX, 4, 76, 100, 30, u"&Group")
            .Control(TemplateBuilder::kButton, kInside, BS_PUSHBUTTON | WS_TABSTOP, 8, 86, 40, 14, u"inside")
            .Control(TemplateBuilder::kButton, kDisabled, BS_PUSHBUTTON | WS_TABSTOP | WS_DISABLED, 60, 86, 40, 14, u"&Disabled")
            .Control(TemplateBuilder::kStatic, kFish, SS_LEFT, 4, 110, 60, 10, u"Fish && &Chips")
            .Control(TemplateBuilder::kButton, kChips, BS_PUSHBUTTON | WS_TABSTOP, 70, 110, 40, 14, u"chips")
            .Control(TemplateBuilder::kButton, IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 100, 140, 40, 14, u"OK")
            .Control(TemplateBuilder::kButton, IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 150, 140, 40, 14, u"Cancel");
        // The window and its controls are built from the template during this call, so the local
        // builder may go out of scope on return.
        return CreateDialogIndirectParamW(nullptr, t.Get(), nullptr, RecordingProc, 0);
    }
};

TEST_F(MnemonicTest, EachKindOfControlActsOnItsLetter) {
    struct Case {
        const char* name;
        WORD focusFirst;  // the control focused before the key
        bool alt;
        UINT key;
        WORD focusAfter;
        std::vector<std::pair<WORD, WORD>> commands;
        WORD checked;  // a button that must be checked afterwards (0: none)
    };
    // Besides the edit, Quit, inside, chips, OK and Cancel carry no mnemonic of their own. A click
    // on inside or chips can therefore only come from the label or group box in front of it.
    const Case cases[] = {
        {"a label hands the focus to the next tab stop", kApply, true, 'N', kName, {}, 0},
        {"a push button is pressed, the focus stays", kName, true, 'A', kName, {{kApply, BN_CLICKED}}, 0},
        {"a check box is focused and toggled", kName, true, 'S', kStaple, {{kStaple, BN_CLICKED}}, kStaple},
        {"a radio button is focused and checked", kName, true, 'R', kRight, {{kRight, BN_CLICKED}}, kRight},
        {"a static with SS_NOPREFIX has no mnemonic", kName, true, 'Q', kName, {}, 0},
        {"a group box hands the letter to the next tab stop", kName, true, 'G', kName, {{kInside, BN_CLICKED}}, 0},
        {"a disabled control is skipped", kName, true, 'D', kName, {}, 0},
        {"&& is a plain ampersand", kName, true, 'C', kName, {{kChips, BN_CLICKED}}, 0},
        {"the letter's case does not matter", kName, true, 'a', kName, {{kApply, BN_CLICKED}}, 0},
        {"a plain letter where the focus takes no characters", kStaple, false, 'A', kStaple, {{kApply, BN_CLICKED}}, 0},
        {"a plain letter goes to an edit that takes characters", kName, false, 'A', kName,
         {{kName, EN_UPDATE}, {kName, EN_CHANGE}}, 0},
    };
    // A new dialog for each row keeps check marks and focus from one row out of the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND dlg = MakeDialog();
        ASSERT_NE(dlg, nullptr);
        SetFocus(GetDlgItem(dlg, c.focusFirst));
        // Cleared after SetFocus, so that notifications caused by preparing the focus do not count
        // as results of the key.
        Commands().clear();
        HWND focus = GetFocus();
        MSG m{};
        m.hwnd = focus;
        m.message = c.alt ? WM_SYSCHAR : WM_CHAR;
        // Capitals from the table are sent in lower case: 'A' is 65, plus 32 gives 97, 'a'. A key
        // outside A to Z passes unchanged. The template marks capitals, so a match needs a
        // comparison that ignores case.
        m.wParam = c.key >= 'A' && c.key <= 'Z' ? c.key + ('a' - 'A') : c.key;
        // The low word is a repeat count of 1. Bit 29 is the context code, set while Alt is held,
        // as a real WM_SYSCHAR has it.
        m.lParam = c.alt ? (1 | (1 << 29)) : 1;
        // TRUE is expected in the rows without a match too: the dialog manager has dealt with the
        // message, even when no control acts on the letter.
        EXPECT_TRUE(IsDialogMessageW(dlg, &m));
        PlatPumpMessages();
        EXPECT_EQ(GetDlgCtrlID(GetFocus()), c.focusAfter);
        EXPECT_EQ(Commands(), c.commands);
        if (c.checked) EXPECT_EQ(IsDlgButtonChecked(dlg, c.checked), static_cast<UINT>(BST_CHECKED));
        if (c.checked == kRight) EXPECT_EQ(IsDlgButtonChecked(dlg, kLeft), static_cast<UINT>(BST_UNCHECKED));
        DestroyWindow(dlg);
    }
}

// Here the character message is not built by hand. It has to come out of key translation, so this
// covers the path from the key state to the dialog that the table test skips.
TEST_F(MnemonicTest, AltLetterFromTheKeyboardThroughTheQueue) {
    HWND dlg = MakeDialog();
    ASSERT_NE(dlg, nullptr);
    SetFocus(GetDlgItem(dlg, kName));
    Commands().clear();
    // Alt down, S, Alt up: WM_SYSKEYDOWN is translated to WM_SYSCHAR, which the dialog reads.
    PlatKeyDown(VK_MENU);
    PlatPressKey('S');
    PlatKeyUp(VK_MENU);
    EXPECT_EQ(IsDlgButtonChecked(dlg, kStaple), static_cast<UINT>(BST_CHECKED));
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), kStaple);
    PlatPressKey('S');  // a plain letter on a check box: the same mnemonic
    EXPECT_EQ(IsDlgButtonChecked(dlg, kStaple), static_cast<UINT>(BST_UNCHECKED));
    // One BN_CLICKED per press: the Alt+S that checked the box and the plain S that cleared it.
    EXPECT_EQ(Commands().size(), 2u);
    DestroyWindow(dlg);
}

// A modeless dialog in an application's own loop: GetMessageW, IsDialogMessageW, and the
// messages it does not take translated and dispatched.
int RunLoop(HWND dlg) {
    MSG m;
    int guard = 0;
    while (GetMessageW(&m, nullptr, 0, 0) > 0 && ++guard < 1000) {
        // Once the dialog is destroyed, IsWindow is false and the rest of the queue goes straight
        // to translate and dispatch, without offering messages to a dead handle.
        if (!IsWindow(dlg) || !IsDialogMessageW(dlg, &m)) {
            TranslateMessage(&m);
            DispatchMessageW(&m);
        }
    }
    return m.message == WM_QUIT ? static_cast<int>(m.wParam) : -1;
}

// Enter must reach OK although the focus passed over the Apply push button on its way. Alt+L moves
// it on to a radio button, so the dialog's default button is OK again and Apply does not appear in
// the log.
TEST_F(MnemonicTest, AModelessDialogInAPlainMessageLoop) {
    for (const UINT closing : {VK_RETURN, VK_ESCAPE}) {
        SCOPED_TRACE(closing == VK_RETURN ? "Enter" : "Escape");
        HWND dlg = MakeDialog();
        ASSERT_NE(dlg, nullptr);
        SetFocus(GetDlgItem(dlg, kName));
        Commands().clear();
        // The person's keys wait in the queue before the loop runs.
        PostMessageW(dlg, WM_KEYDOWN, VK_TAB, 1);            // the focus moves to Apply
        PostMessageW(dlg, WM_SYSCHAR, u'l', 1 | (1 << 29));  // Alt+L checks Left
        PostMessageW(dlg, WM_KEYDOWN, closing, 1);
        // The exit code is the id of the button that closed the dialog, so Enter gives IDOK and
        // Escape gives IDCANCEL.
        EXPECT_EQ(RunLoop(dlg), closing == VK_RETURN ? IDOK : IDCANCEL);
        EXPECT_FALSE(IsWindow(dlg)) << "DestroyWindow ended it";
        const WORD end = closing == VK_RETURN ? IDOK : IDCANCEL;
        EXPECT_EQ(Commands(), (std::vector<std::pair<WORD, WORD>>{{kLeft, BN_CLICKED}, {end, BN_CLICKED}}));
    }
}

TEST_F(MnemonicTest, TabStepsThroughAModelessDialog) {
    HWND dlg = MakeDialog();
    ASSERT_NE(dlg, nullptr);
    SetFocus(GetDlgItem(dlg, kName));
    std::vector<int> seen;
    for (int i = 0; i < 3; ++i) {
        // Handed directly to IsDialogMessageW without a queue or a loop. The focus moves inside
        // the call and can be read right after it.
        MSG m{dlg, WM_KEYDOWN, VK_TAB, 1, 0, {}};
        EXPECT_TRUE(IsDialogMessageW(dlg, &m));
        seen.push_back(GetDlgCtrlID(GetFocus()));
    }
    // From Name the next three tab stops in template order are Apply, Staple and Left.
    EXPECT_EQ(seen, (std::vector<int>{kApply, kStaple, kLeft}));
    DestroyWindow(dlg);
}

}  // namespace
