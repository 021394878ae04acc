// Advanced settings, authentication and job merge: the input rules of the print-type dialog
// and the key and password boxes, the job-password confirmation and the job-merge file check
// as a person meets them, the hidden-functions and disk-limit dialogs, and the pure rules
// (folder expansion, file-name characters, paste filters) as tables of cases.
#include <cstring>
#include <string>
#include <vector>

#include <platform/control.h>
#include <platform/ini.h>

#include "drawn_rows.h"
#include "module_fixture.h"
#include "modules/advanced_module.h"
#include "modules/module_hooks.h"
#include "qsvl/model_record.h"
#include "settings/change_flags.h"
#include "store/context_paths.h"
#include "sheet/page_proc.h"

namespace {

// --- Pure rules ---

TEST(LimitsJobMergeRules, FolderValuesExpandTheWindowsDirectory) {
    struct Case {
        const char16_t* value;
        const char16_t* windows;
        const char16_t* expected;
    };
    const Case cases[] = {
        {u"<OS>\\Temp\\Vmp", u"C:\\Windows", u"C:\\Windows\\Temp\\Vmp"},
        {u"<OSDRIVE>\\Spool", u"D:\\Windows", u"D:\\Spool"},
        {u"E:\\Merge", u"C:\\Windows", u"E:\\Merge"},
        {u"<os>\\Temp", u"C:\\Windows", u"<os>\\Temp"},  // the marks are case-sensitive
        {u"<OS>", u"C:\\Windows", u"C:\\Windows"},
        {u"", u"C:\\Windows", u""},
    };
    for (const Case& c : cases) {
        // The buffer starts with a character in it, so the row with the empty value passes only if
        // the function writes a terminator itself.
        WCHAR out[MAX_PATH] = {u'x'};
        ASSERT_TRUE(UiExpandJobMergeFolder(c.value, c.windows, out, MAX_PATH));
        EXPECT_EQ(std::u16string(out), c.expected);
    }
    // The expanded path "C:\Windows\Temp\Vmp" has 19 characters and needs 20 places with its
    // terminator. With 8 the call must fail and leave an empty string, not a cut-off path.
    WCHAR small[8] = {u'x'};
    EXPECT_FALSE(UiExpandJobMergeFolder(u"<OS>\\Temp\\Vmp", u"C:\\Windows", small, 8));
    EXPECT_EQ(small[0], 0);
}

// Each refused name carries a single bad character, so a failure points to the character missing
// from the rule. The empty name counts as valid here; the dialog's acceptance of an empty
// job-merge name agrees with that.
TEST(LimitsJobMergeRules, NamesWithPathOrWildcardCharactersAreInvalid) {
    for (const char16_t* bad : {u"a:b", u"a\\b", u"a/b", u"a;b", u"a,b", u"a*b", u"a?b", u"a\"b", u"a<b", u"a>b", u"a|b"})
        EXPECT_TRUE(UiHasInvalidJobMergeChar(bad));
    for (const char16_t* good : {u"report", u"Report 2024", u"a.b", u"a-b_c", u""}) EXPECT_FALSE(UiHasInvalidJobMergeChar(good));
}

// A rule stops at its limit or at the text's size, whichever comes first. In "abcdefgh-" the dash
// is the ninth byte, so an 8-byte rule still calls the text alphanumeric. The 16-byte quote row
// passes for the same reason, and the same text with a limit of 17 is refused.
TEST(LimitsPasteRules, EachRuleLooksAtItsOwnNumberOfBytes) {
    struct Case {
        const char* text;
        DWORD limit;
        BOOL noQuote;
        BOOL alphanumeric;
    };
    const Case cases[] = {
        {"ab12", 8, TRUE, TRUE},
        {"ab 12", 8, TRUE, FALSE},
        {"ab-12", 8, TRUE, FALSE},
        {"abcdefgh-", 8, TRUE, TRUE},     // the dash lies past the bytes looked at
        {"a\"b", 16, FALSE, FALSE},
        {"0123456789abcdef\"", 16, TRUE, TRUE},  // quote at byte 17 of a 16-byte rule
        {"0123456789abcdef\"", 17, FALSE, FALSE},
        {"", 8, TRUE, TRUE},
    };
    for (const Case& c : cases) {
        const SIZE_T n = std::strlen(c.text);
        EXPECT_EQ(UiPasteHasNoQuote(c.text, n, c.limit), c.noQuote) << c.text;
        EXPECT_EQ(UiPasteIsAlphanumeric(c.text, n, c.limit), c.alphanumeric) << c.text;
    }
    // There is no terminator here, and the quote sits at index 2, just past the size of 2 that is
    // passed. Reading on towards the limit of 16 would find the quote and then leave the array.
    const char unterminated[4] = {'a', 'b', '"', 'c'};
    EXPECT_TRUE(UiPasteHasNoQuote(unterminated, 2, 16)) << "the text ends at its size";
}

TEST(LimitsPasteRules, DoubleByteTextIsReadInPairs) {
    // Whether a byte is a lead byte depends on the ANSI code page. In 932 the byte 0x82 opens a
    // two-byte character, so the 0x22 after it belongs to that character.
    ASSERT_TRUE(PlatSetAnsiCodePage(932));
    const char pair[] = "\x82\x22ok";  // a lead byte whose trail byte is the quote's value
    EXPECT_TRUE(UiPasteHasNoQuote(pair, std::strlen(pair), 16)) << "a trail byte is no quote";
    EXPECT_FALSE(UiPasteIsAlphanumeric("a\x82\x60", 3, 8)) << "a lead byte refuses";
    EXPECT_FALSE(UiPasteIsNameText("a\x82\x60", 3, 128));
    EXPECT_TRUE(UiPasteIsNameText("user1", 5, 128));
    // This test has no fixture to clean up after it, so it puts the code page back itself; later
    // tests would otherwise read their text as double-byte.
    ASSERT_TRUE(PlatSetAnsiCodePage(1252));
}

TEST(LimitsJobTypes, EachJobTypeHasItsPasswordBox) {
    EXPECT_EQ(UiJobPasswordControl(kUiJobTypeSecure), Control::QXD_IDC_PRINTTYPE_EDIT_PASSWORD);
    EXPECT_EQ(UiJobPasswordControl(kUiJobTypeStored), Control::QXD_IDC_PRINTTYPE_EDIT_PASSWORD_STORED);
    EXPECT_EQ(UiJobPasswordControl(kUiJobTypeSave), Control::QXD_IDC_PRINTTYPE_EDIT_PASSWORD_SAVE);
    // Job types without a box of their own fall through to the print-and-save box, and so does 0,
    // which shows that the function has a default and needs no valid type.
    for (LONG other : {kUiJobTypePrintAndSave, kUiJobTypeMerge, kUiJobTypeHold, LONG{0}})
        EXPECT_EQ(UiJobPasswordControl(other), Control::QXD_IDC_PRINTTYPE_EDIT_PASSWORD_PRINT_AND_SAVE) << other;
}

// --- Dialogs ---

class LimitsAdvancedTest : public ModuleTest {
protected:
    // Restores code page 1252 before the shared cleanup, so that the setting does not carry over
    // from one test to the next.
    void TearDown() override {
        PlatSetAnsiCodePage(1252);
        ModuleTest::TearDown();
    }
    // Puts text on the clipboard as CF_UNICODETEXT, the format the paste tests start from. An
    // ASSERT that fails in here ends this helper but not the calling test.
    static void SetClipboard(const char16_t* text) {
        ASSERT_TRUE(OpenClipboard(nullptr));
        EmptyClipboard();
        // The size is in bytes and includes the terminator, which the clipboard format requires:
        // three characters take (3 + 1) * 2 = 8 bytes.
        const SIZE_T bytes = (std::char_traits<char16_t>::length(text) + 1) * sizeof(char16_t);
        HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, bytes);
        std::memcpy(GlobalLock(mem), text, bytes);
        GlobalUnlock(mem);
        // Once this succeeds the system owns the memory, so the helper must not free it.
        ASSERT_NE(SetClipboardData(CF_UNICODETEXT, mem), nullptr);
        CloseClipboard();
    }
    // Focus comes first because the typed keys go to the focused window. The pump afterwards lets
    // the box handle them before the test reads its text.
    static void Type(HWND box, std::u16string_view text) {
        SetFocus(box);
        PlatTypeText(text);
        PlatPumpMessages();
    }
    // Sends the paste message straight to the box, so neither focus nor a key chord matters. The
    // clipboard must have been filled before.
    static void Paste(HWND box) {
        SendMessageW(box, WM_PASTE, 0, 0);
        PlatPumpMessages();
    }
    // The tests call this before they open the print-type dialog, so that the dialog starts with
    // the job type already chosen.
    void JobType(LONG type) { CfgSetItemValue(ctx_, Item::zdmPrnMethod, static_cast<ULONG_PTR>(type)); }
    // Turns the outcome into a word that reads well in a failed comparison. Every error counts as
    // "missing", not just an absent value, and the number behind the pointer means something only
    // after "set". The name is copied because the API takes a pointer to non-const characters.
    std::u16string PrinterDword(const char16_t* name, DWORD* value) {
        std::u16string n(name);
        DWORD type = 0, needed = 0;
        const DWORD rc = GetPrinterDataW(printer_, n.data(), &type, reinterpret_cast<LPBYTE>(value), sizeof *value, &needed);
        return rc == ERROR_SUCCESS ? u"set" : u"missing";
    }
};

// Typing and pasting are refused differently. A typed quote is dropped by itself, so a"b leaves
// "ab", while a pasted text with a quote is refused whole, so x"y leaves nothing. The last paste
// shows that the box still accepts a clean text.
TEST_F(LimitsAdvancedTest, PrintTypeNameBoxesRefuseQuotesTypedOrPasted) {
    JobType(kUiJobTypeMerge);
    HWND dialog = OpenPage(Page::QXD_IDD_DIALOG_PRINTTYPE);
    ASSERT_NE(dialog, nullptr);
    HWND name = GetDlgItem(dialog, Control::QXD_IDC_PRINTTYPE_EDIT_NAME);
    Type(name, u"a\"b");
    EXPECT_EQ(Text(name), u"ab");

    SetWindowTextW(name, u"");
    SetClipboard(u"x\"y");
    Paste(name);
    EXPECT_EQ(Text(name), u"");
    SetClipboard(u"merged");
    Paste(name);
    EXPECT_EQ(Text(name), u"merged");
    DestroyWindow(dialog);
}

TEST_F(LimitsAdvancedTest, UserIdTakesOnlyLettersAndDigitsFromTheClipboard) {
    HWND dialog = OpenPage(Page::QXD_IDD_DIALOG_PRINTTYPE);
    ASSERT_NE(dialog, nullptr);
    HWND user = GetDlgItem(dialog, Control::QXD_IDC_PRINTTYPE_EDIT_USERID);
    SetWindowTextW(user, u"");
    // The three texts fail on a space, a dash and a letter outside ASCII. The box is emptied just
    // once before the loop, because each refused paste has to leave it empty for the next round.
    for (const char16_t* refused : {u"ab 12", u"ab-1", u"a\u00e9"}) {
        SetClipboard(refused);
        Paste(user);
        EXPECT_EQ(Text(user), u"") << "refused";
    }
    SetClipboard(u"ab12");
    Paste(user);
    EXPECT_EQ(Text(user), u"ab12");
    DestroyWindow(dialog);
}

TEST_F(LimitsAdvancedTest, PasswordBoxesRefuseEveryPaste) {
    JobType(kUiJobTypeSecure);
    HWND dialog = OpenPage(Page::QXD_IDD_DIALOG_PRINTTYPE);
    ASSERT_NE(dialog, nullptr);
    SetClipboard(u"secret1");
    // All four boxes are tried although the secure job type uses just the first, so the refusal
    // may not depend on the chosen job type.
    for (WORD id : {Control::QXD_IDC_PRINTTYPE_EDIT_PASSWORD, Control::QXD_IDC_PRINTTYPE_EDIT_PASSWORD_STORED,
                    Control::QXD_IDC_PRINTTYPE_EDIT_PASSWORD_SAVE, Control::QXD_IDC_PRINTTYPE_EDIT_PASSWORD_PRINT_AND_SAVE}) {
        HWND box = GetDlgItem(dialog, id);
        SetWindowTextW(box, u"");
        Paste(box);
        EXPECT_EQ(Text(box), u"") << id;
    }
    DestroyWindow(dialog);
}

// The steps run one after another while the dialog is modal. The first presses OK with a colon in
// the name; the second can look at the dialog only because that OK was refused, then corrects the
// name and closes it.
TEST_F(LimitsAdvancedTest, JobMergeNameWithAPathCharacterKeepsTheDialogOpen) {
    JobType(kUiJobTypeMerge);
    // Both flags start as false, so the test also fails if the second step never runs.
    bool stayed = false;
    bool focused = false;
    const INT_PTR result = RunDialog(Page::QXD_IDD_DIALOG_PRINTTYPE,
                                     {[&](HWND dialog) {
                                          SetDlgItemTextW(dialog, Control::QXD_IDC_PRINTTYPE_EDIT_NAME, u"c:report");
                                          PlatClickWindow(GetDlgItem(dialog, IDOK));
                                      },
                                      [&](HWND dialog) {
                                          stayed = IsWindow(dialog) != FALSE;
                                          focused = GetFocus() == GetDlgItem(dialog, Control::QXD_IDC_PRINTTYPE_EDIT_NAME);
                                          SetDlgItemTextW(dialog, Control::QXD_IDC_PRINTTYPE_EDIT_NAME, u"report");
                                          PlatClickWindow(GetDlgItem(dialog, IDOK));
                                      }});
    EXPECT_TRUE(stayed);
    EXPECT_TRUE(focused);
    EXPECT_EQ(result, IDOK) << "a valid name whose file does not exist passes";
    // The list covers both presses of OK. One entry means that the refusal was announced once and
    // the corrected name brought up no message.
    const std::vector<std::u16string> shown = ShownTexts();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], String(kUiMsgJobMergeNameInvalid));
}

TEST_F(LimitsAdvancedTest, EmptyJobMergeNamePasses) {
    JobType(kUiJobTypeMerge);
    const INT_PTR result = RunDialog(Page::QXD_IDD_DIALOG_PRINTTYPE, {[&](HWND dialog) {
                                         SetDlgItemTextW(dialog, Control::QXD_IDC_PRINTTYPE_EDIT_NAME, u"");
                                         PlatClickWindow(GetDlgItem(dialog, IDOK));
                                     }});
    EXPECT_EQ(result, IDOK);
    EXPECT_TRUE(ShownTexts().empty());
}

// A printer section whose job-merge folder and extension were set up empty (a model INI
// without them) checks the file of the default folder and extension: "<OS>\Temp\Vmp" and
// "vmp", never "\name.".
TEST_F(LimitsAdvancedTest, EmptyJobMergeKeysTakeTheirDefaults) {
    JobType(kUiJobTypeMerge);
    LPCWSTR ini = CfgGetIniPath(ctx_);
    const std::u16string section = CfgGetPrinterName(ctx_);
    WCHAR windows[MAX_PATH] = {};
    ASSERT_GT(GetWindowsDirectoryW(windows, MAX_PATH), 0u);
    // This is the one file the cases can find. It lies where the defaults lead: the Windows
    // directory for "<OS>", then "\Temp\Vmp", with the extension "vmp".
    ASSERT_TRUE(WriteRootFile(std::u16string(windows) + u"\\Temp\\Vmp\\taken.vmp", "merged job"));
    struct Case {
        const char16_t* folder;  // nullptr: the key is missing
        const char16_t* extension;
        const char16_t* name;
        DWORD message;
    } cases[] = {
        {u"", u"", u"taken", kUiMsgJobMergeFileExists},
        {nullptr, nullptr, u"taken", kUiMsgJobMergeFileExists},
        {u"", u"", u"free", 0},
        {u"C:\\Elsewhere", u"", u"taken", 0},
        {u"", u"job", u"taken", 0},
    };
    // The dialog is opened once, before the keys change, so the check has to read folder and
    // extension anew on each call and take the name from the box.
    HWND dialog = OpenPage(Page::QXD_IDD_DIALOG_PRINTTYPE);
    ASSERT_NE(dialog, nullptr);
    for (const Case& c : cases) {
        // A null value deletes the key, while an empty string leaves it present but empty. The
        // first two rows therefore test two different states of the INI that must give the same
        // defaults. The row with the extension "job" looks for taken.job, which does not exist,
        // and so expects 0.
        WritePrivateProfileStringW(section.c_str(), u"DrvDefJobMergePath", c.folder, ini);
        WritePrivateProfileStringW(section.c_str(), u"DrvDefJobMergeFileExt", c.extension, ini);
        SetDlgItemTextW(dialog, Control::QXD_IDC_PRINTTYPE_EDIT_NAME, c.name);
        EXPECT_EQ(UiCheckJobMergeFile(ctx_, dialog), c.message)
            << (c.folder != nullptr ? U8(c.folder) : "missing") << " " << U8(c.name);
    }
    DestroyWindow(dialog);
}

TEST_F(LimitsAdvancedTest, EditedJobPasswordMustBeConfirmedInFull) {
    JobType(kUiJobTypeSecure);
    struct Case {
        const char16_t* confirmation;  // nullptr: the confirmation is cancelled
        bool accepted;
        bool mismatch;
    };
    // The model's job password is four digits.
    // A confirmation after an earlier one starts again from an empty box.
    // The confirmation box takes digits only, as the password box does: a letter typed is
    // dropped, and the shorter password differs.
    for (const Case c : {Case{u"4711", true, false}, Case{u"4712", false, true}, Case{nullptr, false, false},
                         Case{u"4711", true, false}, Case{u"47a1", false, true}}) {
        // Each round starts without old messages and without the edited mark, so that what it sees
        // comes from its own typing.
        PlatClearShownMessageBoxes();
        CfgClearChangeFlags(ctx_, kUiFlagJobPasswordEdited);
        // The "?" differs from an empty box, so a confirmation step that never ran cannot pass for
        // a box that opened empty. The variable for the password left over starts empty, and there
        // the stayed flag shows that the step ran.
        std::u16string left, openedWith = u"?", typed;
        bool stayed = false;
        const INT_PTR result = RunDialog(
            Page::QXD_IDD_DIALOG_PRINTTYPE,
            {[&](HWND dialog) {
                 HWND box = GetDlgItem(dialog, Control::QXD_IDC_PRINTTYPE_EDIT_PASSWORD);
                 SetWindowTextW(box, u"");
                 // The password goes in as keystrokes, as a person would enter it, after the box
                 // has been emptied so that an earlier round's text cannot mix in.
                 Type(box, u"4711");
                 PlatClickWindow(GetDlgItem(dialog, IDOK));
             },
             [&](HWND confirm) {
                 // The confirmation dialog is the active one now.
                 if (c.confirmation == nullptr) {
                     PlatClickWindow(GetDlgItem(confirm, IDCANCEL));
                     return;
                 }
                 HWND box = GetDlgItem(confirm, Control::QXD_IDC_PASSWORD_INPUT_EDIT_PASSWORD);
                 openedWith = Text(box);
                 // The box has the dialog's first focus: the person just types.
                 PlatTypeText(c.confirmation);
                 typed = Text(box);
                 PlatClickWindow(GetDlgItem(confirm, IDOK));
             },
             [&](HWND dialog) {
                 // This step is reached in the refused rounds only; after a matching confirmation
                 // the dialog has already closed with IDOK. Its cancel ends the modal run, which
                 // is why those rounds expect IDCANCEL.
                 stayed = IsWindow(dialog) != FALSE;
                 left = Text(GetDlgItem(dialog, Control::QXD_IDC_PRINTTYPE_EDIT_PASSWORD));
                 PlatClickWindow(GetDlgItem(dialog, IDCANCEL));
             }});
        if (c.confirmation != nullptr) {
            EXPECT_EQ(openedWith, u"") << "the confirmation box opens empty";
            // Works out what a digits-only box keeps. From "47a1" it is "471", which is shorter
            // than "4711" and so must count as a mismatch.
            std::u16string digits;
            for (const char16_t* p = c.confirmation; *p != 0; ++p)
                if (*p >= u'0' && *p <= u'9') digits += *p;
            EXPECT_EQ(typed, digits);
        }
        if (c.accepted) {
            EXPECT_EQ(result, IDOK) << "confirmed";
        } else {
            EXPECT_TRUE(stayed);
            EXPECT_EQ(left, u"") << "the password box is emptied";
            EXPECT_EQ(result, IDCANCEL);
        }
        const std::vector<std::u16string> shown = ShownTexts();
        // The check for an empty list must come first, since back() needs an element. A cancelled
        // confirmation is refused too but must not claim that the passwords differ, hence the
        // separate mismatch column.
        EXPECT_EQ(!shown.empty() && shown.back() == String(kUiMsgPasswordsDiffer), c.mismatch);
    }
}

// The help buttons beside the authentication dialog's user-name and password boxes each show
// their box's help text as an information message; the boxes and the dialog stay as they are.
TEST_F(LimitsAdvancedTest, AuthenticationHelpButtonsShowTheirBoxesHelpText) {
    struct Case {
        WORD button;
        UINT text;
    };
    HWND dialog = OpenPage(Page::QXD_IDD_DIALOG_AUTHENTICATION);
    ASSERT_NE(dialog, nullptr);
    HWND user = GetDlgItem(dialog, Control::QXD_IDC_AUTHENTICATION_EDIT_USER);
    SetWindowTextW(user, u"alice");
    for (const Case c : {Case{Control::QXD_IDC_AUTHENTICATION_STATIC_USER_HELP, 12015},
                         Case{Control::QXD_IDC_AUTHENTICATION_STATIC_PASSWORD_HELP, 12016}}) {
        SCOPED_TRACE(c.button);
        PlatClearShownMessageBoxes();
        // The answer has to be scripted before the click, because the message box comes up while
        // the click is being handled.
        PlatScriptMessageBoxAnswers({IDOK});
        HWND button = GetDlgItem(dialog, c.button);
        ASSERT_NE(button, nullptr);
        PlatClickWindow(button);
        PlatPumpMessages();
        const std::vector<PlatShownMessageBox> shown = PlatShownMessageBoxes();
        ASSERT_EQ(shown.size(), 1u);
        // If the string were missing, two empty texts would compare as equal below, so the text
        // must first be shown to exist.
        EXPECT_FALSE(String(c.text).empty());
        EXPECT_EQ(shown[0].text, String(c.text));
        // The mask leaves just the icon bits, so the choice of buttons does not affect the
        // comparison.
        EXPECT_EQ(shown[0].style & MB_ICONMASK, static_cast<UINT>(MB_ICONINFORMATION));
        EXPECT_TRUE(IsWindow(dialog));
        EXPECT_EQ(Text(user), u"alice");
    }
    DestroyWindow(dialog);
}

TEST_F(LimitsAdvancedTest, NetworkKeyBoxesTakePrintableAsciiOnly) {
    HWND dialog = OpenPage(Page::QXD_IDD_DIALOG_NETWORK_KEY_INPUT);
    ASSERT_NE(dialog, nullptr);
    HWND box = GetDlgItem(dialog, Control::QXD_IDC_NETWORK_KEY_INPUT_EDIT_KEY);
    // The accented letter and the tab are dropped and the rest is kept, giving "ky~1". The tilde
    // is the last printable ASCII character and so marks the upper edge of the range.
    Type(box, u"k\u00e9y~\t1");
    EXPECT_EQ(Text(box), u"ky~1");
    // Backspace reaches an edit box as a control character, so a filter that lets through
    // printable characters alone would also block editing.
    PlatPressKey(VK_BACK);
    PlatPumpMessages();
    EXPECT_EQ(Text(box), u"ky~") << "backspace still edits";
    DestroyWindow(dialog);
}

// The hook returns 1 whether or not it opens the dialog, so the return value cannot tell the two
// cases apart. The caption does: the step that fills it runs only once a dialog is up.
TEST_F(LimitsAdvancedTest, HiddenChordOpensTheHiddenFunctionsOnlyForTheDefaultsSheet) {
    HWND page = OpenPage(Page::QXD_IDD_DIALOG_PRINTTYPE);
    CfgPageControlEvent event{Page(Page::QXD_IDD_DIALOG_PRINTTYPE), nullptr};
    std::u16string caption;
    // The step is queued before the first call and stays pending, since that call opens nothing.
    // The second call's dialog then uses it, and the cancel in it lets the modal call return.
    StartSteps({[&](HWND dialog) {
        WCHAR text[64] = {};
        GetWindowTextW(dialog, text, 64);
        caption = text;
        PlatClickWindow(GetDlgItem(dialog, IDCANCEL));
    }});
    CfgSetItemValue(ctx_, Item::zdmCallSrc, 0);
    EXPECT_EQ(UiAdvancedEventHook(ctx_, kUiEventHiddenControlClick, &event, nullptr), 1);
    EXPECT_EQ(caption, u"") << "no dialog";
    CfgSetItemValue(ctx_, Item::zdmCallSrc, 1);
    EXPECT_EQ(UiAdvancedEventHook(ctx_, kUiEventHiddenControlClick, &event, nullptr), 1);
    EXPECT_EQ(caption, u"Special functions");
    DestroyWindow(page);
}

// Covers both directions of the OK button with one setting on and two off: XMFSave, not stored by
// the test, ends up as 1, and RDFSave disappears.
TEST_F(LimitsAdvancedTest, HiddenFunctionsWriteOrDeleteTheirPrinterData) {
    CfgSetItemValue(ctx_, Item::zdmHidden2Func3, 1);
    CfgSetItemValue(ctx_, Item::zdmHidden2Func4, 0);
    CfgSetItemValue(ctx_, Item::zdmHidden2Func5, 0);
    // RDFSave is stored beforehand, because without it "missing" at the end would prove no
    // deletion.
    DWORD one = 1;
    std::u16string rdf = u"RDFSave";
    ASSERT_EQ(SetPrinterDataW(printer_, rdf.data(), REG_DWORD, reinterpret_cast<LPBYTE>(&one), sizeof one), ERROR_SUCCESS);
    const INT_PTR result = RunDialog(Page::QXD_IDD_DIALOG_HIDDEN_FUNC,
                                     {[&](HWND dialog) { PlatClickWindow(GetDlgItem(dialog, IDOK)); }});
    EXPECT_EQ(result, IDOK);
    DWORD value = 0;
    EXPECT_EQ(PrinterDword(u"XMFSave", &value), u"set");
    EXPECT_EQ(value, 1u);
    EXPECT_EQ(PrinterDword(u"RDFSave", &value), u"missing");
}

TEST_F(LimitsAdvancedTest, CancelledDiskLimitKeepsTheHiddenFunctionsOpen) {
    // With this setting on, OK in the hidden-functions dialog brings up the disk-limit dialog; the
    // test before this one leaves it at 0 and needs no second step. Cancelling the inner dialog
    // must lead back to the outer one, which the third step then closes.
    CfgSetItemValue(ctx_, Item::zdmHidden2Func5, 1);
    bool stayed = false;
    const INT_PTR result = RunDialog(Page::QXD_IDD_DIALOG_HIDDEN_FUNC,
                                     {[&](HWND dialog) { PlatClickWindow(GetDlgItem(dialog, IDOK)); },
                                      [&](HWND disk) { PlatClickWindow(GetDlgItem(disk, IDCANCEL)); },
                                      [&](HWND dialog) {
                                          stayed = IsWindow(dialog) != FALSE;
                                          PlatClickWindow(GetDlgItem(dialog, IDCANCEL));
                                      }});
    EXPECT_TRUE(stayed);
    EXPECT_EQ(result, IDCANCEL);
}

TEST_F(LimitsAdvancedTest, DiskLimitWithoutAValidNumberWritesNothing) {
    // This value stands for a limit without a valid number, and the first OK must leave the dialog
    // open with it.
    CfgSetItemValue(ctx_, Item::zdmDiskSpace, static_cast<ULONG_PTR>(0xFFFFFFFF));
    bool stayed = false;
    RunDialog(Page::QXD_IDD_DIALOG_DISKLIMIT, {[&](HWND dialog) { PlatClickWindow(GetDlgItem(dialog, IDOK)); },
                                               [&](HWND dialog) {
                                                   stayed = IsWindow(dialog) != FALSE;
                                                   // The number is changed in the setting and not in
                                                   // the box, so the second OK has to take what it
                                                   // writes to the printer data from the setting.
                                                   CfgSetItemValue(ctx_, Item::zdmDiskSpace, 500);
                                                   PlatClickWindow(GetDlgItem(dialog, IDOK));
                                               }});
    EXPECT_TRUE(stayed);
    DWORD value = 0;
    EXPECT_EQ(PrinterDword(u"DiskLimit", &value), u"set");
    EXPECT_EQ(value, 500u);
}

TEST_F(LimitsAdvancedTest, JobPasswordConfirmationTakesAsManyCharactersAsAJobPassword) {
    HWND dialog = OpenPage(Page::QXD_IDD_DIALOG_PASSWORD_INPUT);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(SendDlgItemMessageW(dialog, Control::QXD_IDC_PASSWORD_INPUT_EDIT_PASSWORD, EM_GETLIMITTEXT, 0, 0), 8);
    DestroyWindow(dialog);
}

TEST_F(LimitsAdvancedTest, VersionDialogShowsTheModelsDummyVersionWhileItIsOpen) {
    ItemDescriptor* version = CfgFindItem(ctx_, Item::wdmDriverVersion);
    ASSERT_NE(version, nullptr);
    CfgSetItemString(ctx_, version, u"1.20");
    // Reads the setting afresh on each call, so the same helper serves while the dialog is open
    // and after it has closed.
    auto shown = [&] {
        WCHAR text[64] = {};
        CfgGetItemString(ctx_, version, text);
        return std::u16string(text);
    };
    // Without a dummy version the real one shows.
    std::u16string during;
    RunDialog(Page::QXD_IDD_DIALOG_VERSION2, {[&](HWND dialog) {
                  during = shown();
                  PlatClickWindow(GetDlgItem(dialog, IDOK));
              }});
    EXPECT_EQ(during, u"1.20");

    ASSERT_TRUE(WritePrivateProfileStringW(u"common", u"DummyVersion", u"9.99", CfgGetModelDataPath(ctx_)));
    // Both ways of closing are tried, since the real version must come back after a cancel as well
    // as after OK.
    for (int button : {IDOK, IDCANCEL}) {
        // Without this the second round could pass on the text read in the first.
        during.clear();
        RunDialog(Page::QXD_IDD_DIALOG_VERSION2, {[&](HWND dialog) {
                      during = shown();
                      // Posting the command lets the step return before the dialog acts on it, and
                      // it works for either id whether or not the template has such a button.
                      PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
                  }});
        EXPECT_EQ(during, u"9.99");
        EXPECT_EQ(shown(), u"1.20") << "the real version is back after " << button;
    }
}

TEST_F(LimitsAdvancedTest, SeparationCycleCodeIsTheLibrarys) {
    // A result of 1 means that the hook took the action code and 0 that it left it alone. The
    // neighbouring code 900 guards against a hook that claims too much, and neither code needs
    // data.
    EXPECT_EQ(UiAdvancedActionHook(ctx_, 901, nullptr), 1);
    EXPECT_EQ(UiAdvancedActionHook(ctx_, 900, nullptr), 0);
}


// --- Initial-settings dialog: the tray statics ---

class LimitsInitDialogTest : public ModuleTest {
protected:
    // Gives a control's rectangle in its parent's client coordinates, so places can be compared
    // wherever the dialog stands on the screen. The rectangle is mapped as two points, its top
    // left and bottom right corners.
    static RECT PlaceOf(HWND control) {
        RECT r{};
        GetWindowRect(control, &r);
        MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&r), 2);
        return r;
    }
    // Paints the control's client black, leaving its update region empty.
    static void Blacken(HWND w) {
        BlackenClient(w);
        // A paint still pending would wipe out the black by itself and make a repaint test pass
        // for the wrong reason.
        ValidateRect(w, nullptr);
    }
    // The share of the control's pixels that are black.
    static double BlackShare(HWND w) {
        RECT r{};
        GetClientRect(w, &r);
        HDC dc = GetDC(w);
        int black = 0;
        for (int y = 0; y < r.bottom; ++y)
            for (int x = 0; x < r.right; ++x) black += GetPixel(dc, x, y) == RGB(0, 0, 0) ? 1 : 0;
        ReleaseDC(w, dc);
        // A control without any area yields 0.0 instead of a division by zero.
        return r.right * r.bottom > 0 ? static_cast<double>(black) / (r.right * r.bottom) : 0.0;
    }
    // A pixel other than the dialog face at or right of column x0.
    static bool InkFrom(HWND w, int x0) {
        RECT r{};
        GetClientRect(w, &r);
        HDC dc = GetDC(w);
        bool ink = false;
        for (int x = x0; x < r.right && !ink; ++x)
            for (int y = 0; y < r.bottom && !ink; ++y) ink = GetPixel(dc, x, y) != GetSysColor(COLOR_BTNFACE);
        ReleaseDC(w, dc);
        return ink;
    }
    // The lines the option group is tested against. Each must exist in the template, but a printer
    // may hide some, so the repaint test keeps just the shown ones.
    static constexpr WORD kTrayStatics[] = {
        Control::QXD_IDC_INIT_STATIC_TRAY1, Control::QXD_IDC_INIT_STATIC_MULTITRAY, Control::QXD_IDC_INIT_STATIC_TRAY2,
        Control::QXD_IDC_INIT_STATIC_TRAY3, Control::QXD_IDC_INIT_STATIC_TRAY4,     Control::QXD_IDC_INIT_STATIC_TRAY5,
        Control::QXD_IDC_INIT_STATIC_NTRAY5, Control::QXD_IDC_INIT_STATIC_LCTTRAY, Control::QXD_IDC_INIT_STATIC_MANUALTRAY};
};

TEST_F(LimitsInitDialogTest, OnMachine140TheMultiTrayLineTakesTheManualTraysPlace) {
    for (const LONG_PTR machine : {LONG_PTR{140}, LONG_PTR{141}}) {
        SCOPED_TRACE(machine);
        // The machine must be set before the dialog opens, because the places are compared right
        // after opening. Machine 141 is the counter-case that keeps the ordinary layout.
        ctx_->modelRecord->machineId = machine;
        HWND dialog = OpenPage(Page::QXD_IDD_DIALOG_INIT);
        ASSERT_NE(dialog, nullptr);
        const RECT multi = PlaceOf(GetDlgItem(dialog, Control::QXD_IDC_INIT_STATIC_MULTITRAY));
        const RECT manual = PlaceOf(GetDlgItem(dialog, Control::QXD_IDC_INIT_STATIC_MANUALTRAY));
        const RECT tray1 = PlaceOf(GetDlgItem(dialog, Control::QXD_IDC_INIT_STATIC_TRAY1));
        if (machine == 140) {
            EXPECT_TRUE(EqualRect(&multi, &manual));
        } else {
            // The bypass tray's line heads the tray column, above the trays, so that the trays
            // a printer may lack come last.
            EXPECT_EQ(multi.left, tray1.left) << "the multi-tray line stays in the tray column";
            EXPECT_LT(multi.top, tray1.top);
        }
        DestroyWindow(dialog);
    }
}

TEST_F(LimitsInitDialogTest, OptionGroupRepaintsTheTrayLinesItIsDrawnOver) {
    HWND dialog = OpenPage(Page::QXD_IDD_DIALOG_INIT);
    ASSERT_NE(dialog, nullptr);
    UpdateWindow(dialog);
    std::vector<HWND> shown;
    for (WORD id : kTrayStatics) {
        HWND w = GetDlgItem(dialog, id);
        ASSERT_NE(w, nullptr) << id;
        if (Shown(w)) shown.push_back(w);
    }
    // The code below takes the first element, which an empty list does not have; an empty list
    // would also let the final loop pass without checking a thing.
    ASSERT_FALSE(shown.empty());
    // A tray line painted by itself shows the tray's paper after the template's own text.
    HWND first = shown.front();
    WCHAR own[64] = {};
    GetWindowTextW(first, own, 64);
    HDC dc = GetDC(first);
    // The width must be measured in the control's own font. A fresh DC holds the system font, and
    // its different width would shift the column where the paper text is looked for.
    SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(first, WM_GETFONT, 0, 0)));
    SIZE ownSize{};
    GetTextExtentPoint32W(dc, own, static_cast<int>(std::char_traits<char16_t>::length(own)), &ownSize);
    ReleaseDC(first, dc);
    Blacken(first);
    InvalidateRect(first, nullptr, TRUE);
    UpdateWindow(first);
    // Half is a loose bound on purpose: the line's own dark text leaves some black pixels, while a
    // line that was not repainted stays fully black.
    EXPECT_LT(BlackShare(first), 0.5);
    EXPECT_TRUE(InkFrom(first, ownSize.cx + 8)) << "the paper follows the tray name";

    // The option group's paint repaints every shown tray line.
    for (HWND w : shown) Blacken(w);
    HWND group = GetDlgItem(dialog, Control::QXD_IDC_INIT_GROUP_OPTION);
    ASSERT_NE(group, nullptr);
    // Just the group is invalidated, and the tray lines were validated when they were blackened,
    // so they can lose their black only through the group's paint.
    InvalidateRect(group, nullptr, TRUE);
    UpdateWindow(group);
    PlatPumpMessages();
    for (HWND w : shown) EXPECT_LT(BlackShare(w), 0.5) << GetDlgCtrlID(w);
    DestroyWindow(dialog);
}

}  // namespace
