// The advanced page and the authentication dialog end to end on the colour copier: a person
// ticks the authentication boxes and types the network key, confirms it when the page is
// applied (in a sheet and as the dialog it is here), and signs in through the authentication
// dialog, whose OK hands the user name and password to the job-control component.
#include <platform/prsht.h>

#include <string>
#include <vector>

#include "paths_fixture.h"
#include "modules/advanced_module.h"
#include "settings/setting_rules.h"
#include "settings/change_flags.h"
#include "sheet/dialog_launcher.h"
#include "stand_in_script.h"

namespace {

constexpr char16_t kJcKey[] = u"SOFTWARE\\QSVL Stand-ins\\QXJC64";

class AdvancedPathsTest : public PathsTest {
protected:
    void TearDown() override {
        PlatSetAnsiCodePage(1252);
        PathsTest::TearDown();
    }

    // A person's typing into a box: focus, keys, and the messages they cause.
    static void Type(HWND box, std::u16string_view text) {
        SetFocus(box);
        PlatTypeText(text);
        PlatPumpMessages();
    }
    static void Tick(HWND dialog, WORD id) {
        HWND box = GetDlgItem(dialog, id);
        ASSERT_NE(box, nullptr) << id;
        if (SendMessageW(box, BM_GETCHECK, 0, 0) != BST_CHECKED) PlatClickWindow(box);
        PlatPumpMessages();
    }
    static std::string Calls() { return ReadStandInLog(kJcKey); }
    static bool Has(const std::string& calls, const std::string& line) { return calls.find(line) != std::string::npos; }

    // The advanced page as a page of a property sheet of its own.
    INT_PTR RunAdvancedSheet(std::vector<std::function<void(HWND)>> steps) {
        return RunSheetOfPage(Page::QXD_IDD_ADVANCED, std::move(steps));
    }
    static HWND PageOf(HWND sheet) { return PropSheet_GetCurrentPageHwnd(sheet); }
};

// Applying the advanced page with authentication in secure mode asks for the network key
// again: a different confirmation empties the key and keeps the sheet open; the same one
// lets the sheet close with the key stored.
TEST_F(AdvancedPathsTest, AppliedSheetPageConfirmsTheNetworkKey) {
    PlatScriptMessageBoxAnswers({IDOK});
    bool stayed = false;
    std::u16string keyAfterMismatch = u"<unread>";
    bool focusOnKey = false;
    const INT_PTR result = RunAdvancedSheet({
        [&](HWND sheet) {
            HWND page = PageOf(sheet);
            ASSERT_NE(page, nullptr);
            Tick(page, Control::QXD_IDC_ADVANCED_CHOICE_AUTHENTICATION);
            Tick(page, Control::QXD_IDC_ADVANCED_CHOICE_NETWORK);
            Type(GetDlgItem(page, Control::QXD_IDC_ADVANCED_EDIT_NETWORK_KEY), u"key-42");
            PropSheet_PressButton(sheet, PSBTN_OK);
        },
        [&](HWND confirm) {
            SetDlgItemTextW(confirm, Control::QXD_IDC_NETWORK_KEY_INPUT_EDIT_KEY, u"key-43");
            PlatClickWindow(GetDlgItem(confirm, IDOK));
        },
        [&](HWND sheet) {
            stayed = IsWindow(sheet) != FALSE;
            HWND page = PageOf(sheet);
            keyAfterMismatch = Text(GetDlgItem(page, Control::QXD_IDC_ADVANCED_EDIT_NETWORK_KEY));
            focusOnKey = GetFocus() == GetDlgItem(page, Control::QXD_IDC_ADVANCED_EDIT_NETWORK_KEY);
            Type(GetDlgItem(page, Control::QXD_IDC_ADVANCED_EDIT_NETWORK_KEY), u"key-42");
            PropSheet_PressButton(sheet, PSBTN_OK);
        },
        [&](HWND confirm) {
            SetDlgItemTextW(confirm, Control::QXD_IDC_NETWORK_KEY_INPUT_EDIT_KEY, u"key-42");
            PlatClickWindow(GetDlgItem(confirm, IDOK));
        },
    });
    const std::vector<std::u16string> shown = ShownTexts();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], String(kUiMsgNetworkKeysDiffer));
    EXPECT_TRUE(stayed);
    EXPECT_EQ(keyAfterMismatch, u"") << "the key is emptied after a different confirmation";
    EXPECT_TRUE(focusOnKey);
    EXPECT_GT(result, 0) << "the sheet closed with OK";
    EXPECT_EQ(Setting(Item::wdmAuthenticationNetworkKey), u"key-42");
    EXPECT_EQ(CfgGetChangeFlags(ctx_) & kUiFlagNetworkKeyTouched, 0u);
}

// Without the secure mode the key is not asked again; a cancelled confirmation is a refusal.
TEST_F(AdvancedPathsTest, KeyIsConfirmedOnlyInSecureModeAndCancelRefuses) {
    int confirmations = 0;
    INT_PTR result = RunAdvancedSheet({
        [&](HWND sheet) {
            HWND page = PageOf(sheet);
            Tick(page, Control::QXD_IDC_ADVANCED_CHOICE_AUTHENTICATION);
            Type(GetDlgItem(page, Control::QXD_IDC_ADVANCED_EDIT_NETWORK_KEY), u"plain");
            PropSheet_PressButton(sheet, PSBTN_OK);
        },
        [&](HWND window) {
            // Only reached when something is still open: a confirmation dialog, or the sheet.
            ++confirmations;
            PostMessageW(window, WM_COMMAND, IDCANCEL, 0);
        },
    });
    EXPECT_GT(result, 0);
    EXPECT_EQ(confirmations, 0) << "no confirmation without the secure mode";
    EXPECT_EQ(Setting(Item::wdmAuthenticationNetworkKey), u"plain");

    bool stayed = false;
    std::u16string key = u"<unread>";
    result = RunAdvancedSheet({
        [&](HWND sheet) {
            HWND page = PageOf(sheet);
            Tick(page, Control::QXD_IDC_ADVANCED_CHOICE_NETWORK);
            SetFocus(GetDlgItem(page, Control::QXD_IDC_ADVANCED_EDIT_NETWORK_KEY));
            PlatPumpMessages();
            PropSheet_PressButton(sheet, PSBTN_OK);
        },
        [&](HWND confirm) { PlatClickWindow(GetDlgItem(confirm, IDCANCEL)); },
        [&](HWND sheet) {
            stayed = IsWindow(sheet) != FALSE;
            key = Text(GetDlgItem(PageOf(sheet), Control::QXD_IDC_ADVANCED_EDIT_NETWORK_KEY));
            PropSheet_PressButton(sheet, PSBTN_CANCEL);
        },
    });
    EXPECT_TRUE(stayed);
    EXPECT_EQ(key, u"");
    EXPECT_EQ(result, 0) << "cancelled";
    EXPECT_TRUE(ShownTexts().empty()) << "a cancelled confirmation shows no message";
}

// Here the advanced page is a dialog of its own: its OK is its apply, so the key is confirmed
// there too and a different confirmation keeps the dialog open.
TEST_F(AdvancedPathsTest, AdvancedDialogsOkConfirmsTheNetworkKey) {
    PlatScriptMessageBoxAnswers({IDOK});
    bool stayed = false;
    std::u16string keyAfterMismatch = u"<unread>";
    StartSteps({
        [&](HWND dialog) {
            Tick(dialog, Control::QXD_IDC_ADVANCED_CHOICE_AUTHENTICATION);
            Tick(dialog, Control::QXD_IDC_ADVANCED_CHOICE_NETWORK);
            Type(GetDlgItem(dialog, Control::QXD_IDC_ADVANCED_EDIT_NETWORK_KEY), u"abc");
            PlatClickWindow(GetDlgItem(dialog, IDOK));
        },
        [&](HWND confirm) {
            SetDlgItemTextW(confirm, Control::QXD_IDC_NETWORK_KEY_INPUT_EDIT_KEY, u"abd");
            PlatClickWindow(GetDlgItem(confirm, IDOK));
        },
        [&](HWND dialog) {
            stayed = IsWindow(dialog) != FALSE;
            keyAfterMismatch = Text(GetDlgItem(dialog, Control::QXD_IDC_ADVANCED_EDIT_NETWORK_KEY));
            Type(GetDlgItem(dialog, Control::QXD_IDC_ADVANCED_EDIT_NETWORK_KEY), u"abc");
            PlatClickWindow(GetDlgItem(dialog, IDOK));
        },
        [&](HWND confirm) {
            SetDlgItemTextW(confirm, Control::QXD_IDC_NETWORK_KEY_INPUT_EDIT_KEY, u"abc");
            PlatClickWindow(GetDlgItem(confirm, IDOK));
        },
    });
    const int result = UiShowDialog(ctx_, 0, Page::QXD_IDD_ADVANCED, nullptr);
    PlatSetModalIdleHook(nullptr, nullptr);
    const std::vector<std::u16string> shown = ShownTexts();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], String(kUiMsgNetworkKeysDiffer));
    EXPECT_TRUE(stayed);
    EXPECT_EQ(keyAfterMismatch, u"");
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(Setting(Item::wdmAuthenticationNetworkKey), u"abc");
}

// The authentication dialog's OK: the password is confirmed, then the user name and the
// password go to the job-control component and their character sets follow the code page.
TEST_F(AdvancedPathsTest, AuthenticationOkConfirmsThePasswordAndPushesTheSignIn) {
    InstallJobControl();
    ASSERT_TRUE(PlatSetAnsiCodePage(932));
    const INT_PTR result = RunDialog(Page::QXD_IDD_DIALOG_AUTHENTICATION,
                                     {
                                         [&](HWND dialog) {
                                             Tick(dialog, Control::QXD_IDC_AUTHENTICATION_CHOICE_AUTHENTICATION);
                                             Type(GetDlgItem(dialog, Control::QXD_IDC_AUTHENTICATION_EDIT_USER), u"alice");
                                             Type(GetDlgItem(dialog, Control::QXD_IDC_AUTHENTICATION_EDIT_PASSWORD), u"pw12");
                                             PlatClickWindow(GetDlgItem(dialog, IDOK));
                                         },
                                         [&](HWND confirm) {
                                             SetDlgItemTextW(confirm, Control::QXD_IDC_ATPASSWORD_INPUT_EDIT_PASSWORD, u"pw12");
                                             PlatClickWindow(GetDlgItem(confirm, IDOK));
                                         },
                                     });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(Setting(Item::wdmAuthenticationUserName), u"alice");
    EXPECT_EQ(Setting(Item::wdmAuthenticationPassword), u"pw12");
    const std::string calls = Calls();
    EXPECT_TRUE(Has(calls, "SetItem 9 ")) << calls;
    EXPECT_TRUE(Has(calls, "SetItem 10 ")) << calls;
    EXPECT_FALSE(Has(calls, "Notify 9")) << calls;
    EXPECT_TRUE(Has(calls, "Close")) << calls;
    // The character sets follow the code page (the printer's code of the Japanese set).
    const BYTE japanese = CfgCharsetCodeOfCodePage(932);
    ASSERT_NE(japanese, CfgCharsetCodeOfCodePage(1252));
    EXPECT_EQ(CfgGetItemValue(ctx_, Item::zdmAuthUserNameCharSet), japanese);
    EXPECT_EQ(CfgGetItemValue(ctx_, Item::zdmAuthPasswordCharSet), japanese);
}

// A different confirmation empties the password and keeps the dialog open, with nothing
// handed over; an empty user name is announced and the emptied password still pushed.
TEST_F(AdvancedPathsTest, AuthenticationRefusesADifferentPasswordAndAnnouncesAnEmptyUser) {
    InstallJobControl();
    PlatScriptMessageBoxAnswers({IDOK});
    bool stayed = false;
    std::u16string password = u"<unread>";
    std::string callsWhileOpen;
    const INT_PTR result = RunDialog(Page::QXD_IDD_DIALOG_AUTHENTICATION,
                                     {
                                         [&](HWND dialog) {
                                             Tick(dialog, Control::QXD_IDC_AUTHENTICATION_CHOICE_AUTHENTICATION);
                                             Type(GetDlgItem(dialog, Control::QXD_IDC_AUTHENTICATION_EDIT_PASSWORD), u"pw12");
                                             PlatClickWindow(GetDlgItem(dialog, IDOK));
                                         },
                                         [&](HWND confirm) {
                                             SetDlgItemTextW(confirm, Control::QXD_IDC_ATPASSWORD_INPUT_EDIT_PASSWORD, u"pw13");
                                             PlatClickWindow(GetDlgItem(confirm, IDOK));
                                         },
                                         [&](HWND dialog) {
                                             stayed = IsWindow(dialog) != FALSE;
                                             password = Text(GetDlgItem(dialog, Control::QXD_IDC_AUTHENTICATION_EDIT_PASSWORD));
                                             callsWhileOpen = Calls();
                                             PlatClickWindow(GetDlgItem(dialog, IDOK));
                                         },
                                     });
    const std::vector<std::u16string> shown = ShownTexts();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], String(kUiMsgAuthPasswordsDiffer));
    EXPECT_TRUE(stayed);
    EXPECT_EQ(password, u"");
    EXPECT_FALSE(Has(callsWhileOpen, "SetItem")) << callsWhileOpen;
    EXPECT_EQ(result, IDOK) << "an empty password needs no confirmation";
    EXPECT_EQ(Setting(Item::wdmAuthenticationPassword), u"");
    const std::string calls = Calls();
    EXPECT_TRUE(Has(calls, "Notify 9")) << calls;
    EXPECT_FALSE(Has(calls, "SetItem 9 ")) << "no user name is pushed: " << calls;
    EXPECT_TRUE(Has(calls, "SetItem 10 ")) << calls;
}

}  // namespace

// The frame's messages 2985 and 2986 make the advanced page's buttons catch up with their
// boxes: a box ticked without its command having run (its setting still 0) runs the command,
// and the setting follows the box; a box that agrees with its setting runs nothing.
TEST_F(AdvancedPathsTest, FrameMessagesRunTheCommandOfABoxThatDisagreesWithItsSetting) {
    LONG afterCheck = -1, afterRecheck = -1, secureBefore = -1;
    RunAdvancedSheet({
        [&](HWND sheet) {
            HWND page = PageOf(sheet);
            ASSERT_NE(page, nullptr);
            HWND authentication = GetDlgItem(page, Control::QXD_IDC_ADVANCED_CHOICE_AUTHENTICATION);
            HWND secure = GetDlgItem(page, Control::QXD_IDC_ADVANCED_CHOICE_NETWORK);
            ASSERT_NE(authentication, nullptr);
            ASSERT_NE(secure, nullptr);
            SendMessageW(authentication, BM_SETCHECK, BST_CHECKED, 0);
            SendMessageW(page, kUiMsgAdvancedButtonsCheck, 0, 0);
            PlatPumpMessages();
            afterCheck = static_cast<LONG>(CfgGetItemValue(ctx_, Item::zdmPrnFuncAuthenticationMode));
            secureBefore = static_cast<LONG>(CfgGetItemValue(ctx_, Item::zdmPrnFuncAuthenticationSecureMode));
            SendMessageW(secure, BM_SETCHECK, BST_CHECKED, 0);
            SendMessageW(page, kUiMsgAdvancedButtonsRecheck, 0, 0);
            PlatPumpMessages();
            afterRecheck = static_cast<LONG>(CfgGetItemValue(ctx_, Item::zdmPrnFuncAuthenticationSecureMode));
            PropSheet_PressButton(sheet, PSBTN_CANCEL);
        },
    });
    EXPECT_EQ(afterCheck, 1) << "message 2985 runs the command of the ticked box";
    EXPECT_EQ(secureBefore, 0) << "a box that agrees with its setting runs nothing";
    EXPECT_EQ(afterRecheck, 1) << "message 2986 runs the command of the ticked box";
}
