// Decorated strings, message boxes (inserts, bounds, caption and icon) and the language
// lookups of the user interface.
#include <gtest/gtest.h>

#include <platform/control.h>
#include <platform/user_control.h>

#include <string>
#include <vector>

#include "entry/ui_context.h"
#include "entry/ui_messages.h"
#include "qsvl/session.h"
#include "qsvl/settings.h"
#include "ui_fixture.h"

namespace {

class UiMessagesTest : public UiPrinterTest {
protected:
    void SetUp() override {
        UiPrinterTest::SetUp();
        printer = NewPrinter();
        ctx = Keep(UiCreateContext(printer, printer, nullptr, 0, kUiKindEntry));
        ASSERT_NE(ctx, nullptr);
        PlatClearShownMessageBoxes();
    }
    // The one box shown since the last look.
    PlatShownMessageBox OnlyBox() {
        const std::vector<PlatShownMessageBox> shown = PlatShownMessageBoxes();
        PlatClearShownMessageBoxes();
        EXPECT_EQ(shown.size(), 1u);
        return shown.empty() ? PlatShownMessageBox{} : shown.back();
    }
    HANDLE printer = nullptr;
    SettingsContext* ctx = nullptr;
};

TEST_F(UiMessagesTest, FixedFormsShowTheStringWithThePrinterNameAndWarningIcon) {
    PlatScriptMessageBoxAnswers({IDCANCEL, IDOK, IDOK, IDOK});
    EXPECT_EQ(UiMessageBoxOkCancel(ctx, nullptr, 60001), IDCANCEL);
    PlatShownMessageBox box = OnlyBox();
    EXPECT_EQ(box.text, u"Delete %s now?");  // no insert: the text as it is
    EXPECT_EQ(box.caption, u"UI Printer 0");
    EXPECT_EQ(box.style, static_cast<UINT>(MB_ICONWARNING | MB_OKCANCEL));

    EXPECT_EQ(UiMessageBoxId(ctx, nullptr, 60001), IDOK);
    EXPECT_EQ(OnlyBox().style, static_cast<UINT>(MB_ICONWARNING | MB_OK));

    EXPECT_EQ(UiMessageBoxInsert(ctx, nullptr, 60001, u"file.vst"), IDOK);
    EXPECT_EQ(OnlyBox().text, u"Delete file.vst now?");

    UiMessageBoxStyle(ctx, nullptr, 60001, MB_ICONINFORMATION, MB_YESNO);
    EXPECT_EQ(OnlyBox().style, static_cast<UINT>(MB_ICONINFORMATION | MB_YESNO));
}

TEST_F(UiMessagesTest, RequestsJoinLeadingMessageAndTrailingTextsWithTheirBreaks) {
    const WORD numbers[] = {7, 12, 0xAB, u'Z', 42, 5, 1, 1, 1};
    struct Case {
        const char* what;
        MessageRequest request;
        int answer;             // 0: refused, no box
        std::u16string text;
        std::u16string caption;
    };
    const Case cases[] = {
        {"leading and trailing around a plain message",
         {60001, 0, MB_ICONWARNING, 0, u"Lead", 0, 0, nullptr, u"Trail"}, IDOK,
         u"Lead\r\n\r\nDelete %s now?\r\n\r\nTrail\r\n\r\n", u"UI Printer 0"},
        {"a caption string", {60001, 60004, 0, 0, nullptr, kInsertString, 0, u"x", nullptr}, IDOK, u"Delete x now?",
         u"%s and %s"},
        {"a string insert used once", {60004, 0, 0, 0, nullptr, kInsertString, 0, u"cats", nullptr}, IDOK,
         u"cats and ", u"UI Printer 0"},
        {"six numbers", {60002, 0, 0, 0, nullptr, kInsertNumbers, 6, numbers, nullptr}, IDOK,
         u"Sheets 7 of 12, code AB, mark Z, 00042|5  |", u"UI Printer 0"},
        {"nine numbers pass only the first", {60002, 0, 0, 0, nullptr, kInsertNumbers, 9, numbers, nullptr}, IDOK,
         u"Sheets 7 of , code , mark , ||", u"UI Printer 0"},
        {"numbers with count 0", {60002, 0, 0, 0, nullptr, kInsertNumbers, 0, numbers, nullptr}, 0, u"", u""},
        {"an insert of kind 0", {60001, 0, 0, 0, nullptr, 0, 1, u"x", nullptr}, 0, u"", u""},
    };
    for (const Case& c : cases) {
        PlatScriptMessageBoxAnswers({IDOK});
        EXPECT_EQ(UiMessageBox(ctx, &c.request, nullptr), c.answer) << c.what;
        const std::vector<PlatShownMessageBox> shown = PlatShownMessageBoxes();
        PlatClearShownMessageBoxes();
        if (c.answer == 0) {
            EXPECT_TRUE(shown.empty()) << c.what;
            continue;
        }
        ASSERT_EQ(shown.size(), 1u) << c.what;
        EXPECT_EQ(shown[0].text, c.text) << c.what;
        EXPECT_EQ(shown[0].caption, c.caption) << c.what;
    }
    EXPECT_EQ(UiMessageBox(ctx, nullptr, nullptr), 0);
}

TEST_F(UiMessagesTest, TextsStopAtTheirBounds) {
    // A message string longer than 1024 characters is cut to 1023.
    MessageRequest plain{60005, 0, 0, 0, nullptr, kInsertString, 0, nullptr, nullptr};
    UiMessageBox(ctx, &plain, nullptr);
    EXPECT_EQ(OnlyBox().text, std::u16string(1023, u'M'));
    // A long leading text and insert are carried whole: the buffers are sized for them.
    const std::u16string lead(3000, u'a');
    const std::u16string insert(2500, u'b');
    MessageRequest big{60004, 0, 0, 0, lead.c_str(), kInsertString, 0, insert.c_str(), nullptr};
    UiMessageBox(ctx, &big, nullptr);
    EXPECT_EQ(OnlyBox().text, lead + u"\r\n\r\n" + insert + u" and ");
    // Conversions that expand past the buffer stop at its last character: 2048 bytes of
    // message room, 2 + 2 for the absent texts and 32 per number make 1058 characters.
    const WORD two[] = {1, 2};
    MessageRequest wide{60006, 0, 0, 0, nullptr, kInsertNumbers, 2, two, nullptr};
    UiMessageBox(ctx, &wide, nullptr);
    const std::u16string shown = OnlyBox().text;
    EXPECT_EQ(shown.size(), 1057u);
    EXPECT_EQ(shown.find_first_not_of(u' '), 998u);
    EXPECT_EQ(shown[998], u'1');
    // A caption string longer than its 261 characters is cut to 260.
    MessageRequest caption{60001, 60005, 0, 0, nullptr, kInsertString, 0, nullptr, nullptr};
    UiMessageBox(ctx, &caption, nullptr);
    EXPECT_EQ(OnlyBox().caption, std::u16string(260, u'M'));
}

TEST_F(UiMessagesTest, DecoratedStringsFollowTheDisplayUnit) {
    WCHAR text[32] = {};
    CfgSetItemValue(ctx, Item::zdmDspUnit, 1);
    ASSERT_EQ(CfgGetItemValue(ctx, Item::zdmDspUnit), 1u);
    UiLoadDecoratedString(ctx, 153, text, 32);
    EXPECT_EQ(std::u16string(text), u" in");
    CfgSetItemValue(ctx, Item::zdmDspUnit, 0);
    UiLoadDecoratedString(ctx, 154, text, 32);
    EXPECT_EQ(std::u16string(text), u" mm");
    // Without a string module every text is empty.
    ctx->stringModule = nullptr;
    ASSERT_TRUE(PlatUnregisterModule(u"QXUITUS.DLL"));
    text[0] = u'x';
    EXPECT_EQ(UiLoadDecoratedString(ctx, 60001, text, 32), 0);
    EXPECT_EQ(text[0], 0);
}

TEST_F(UiMessagesTest, BitmapModuleIsLoadedOnceFromItsDerivedNameAndRetriedWhenMissing) {
    // QXUITUS.DLL gives the bitmap module QXUCTXX.DLL, which this root does not have yet.
    EXPECT_EQ(UiLoadBitmapModule(ctx), nullptr);
    std::string pictures;
    for (const auto& [dll, library] : BuiltResourceModules())
        if (dll == "QXRCSXX.DLL") pictures = library;
    ASSERT_FALSE(pictures.empty());
    ASSERT_TRUE(WriteRootFile(std::u16string(kDriverDirectory) + u"QXUCTXX.DLL", "bitmap module\n"));
    ASSERT_TRUE(PlatRegisterModule(u"QXUCTXX.DLL", pictures));
    HMODULE module = UiLoadBitmapModule(ctx);
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(ctx->bitmapModule, module);
    EXPECT_EQ(UiLoadBitmapModule(ctx), module);
}

TEST_F(UiMessagesTest, SystemErrorShowsTheSystemsTextUnderThePrinterName) {
    EXPECT_EQ(UiShowSystemError(ctx, ERROR_ACCESS_DENIED, nullptr), 1);
    const PlatShownMessageBox box = OnlyBox();
    EXPECT_EQ(box.text, u"Access is denied.\r\n");
    EXPECT_EQ(box.caption, u"UI Printer 0");
    EXPECT_EQ(box.style, static_cast<UINT>(MB_ICONWARNING));
    // A code without a text shows nothing and still answers 1.
    EXPECT_EQ(UiShowSystemError(ctx, 0xFFFF0, nullptr), 1);
    EXPECT_TRUE(PlatShownMessageBoxes().empty());
}

TEST_F(UiMessagesTest, UserLanguageIndexMatchesPrimaryAndSubLanguage) {
    struct Case {
        LCID lcid;
        WORD index;
    };
    const Case cases[] = {
        {0x0007, 4},       // German, no sub-language: the German row
        {0x0407, 0xFFFF},  // German (Germany): the row names no sub-language
        {0x0804, 16},      // Chinese (sub-language 2)
        {0x0404, 17},      // Chinese (sub-language 1)
        {0x0C04, 0xFFFF},  // Chinese (sub-language 3): primary known, sub-language not
        {0x0041, 0xFFFF},  // a language the table lacks
    };
    for (const Case& c : cases) {
        PlatSetUserLocale(c.lcid);
        EXPECT_EQ(UiGetUserLanguageIndex(), c.index) << std::hex << c.lcid;
    }
    EXPECT_EQ(UiFindLanguageIndex(4), 0x07);
}

TEST_F(UiMessagesTest, DriverLanguageComesFromTheDriversHelpFileName) {
    // The test printers' driver file is qsvlgr.dll with no help file: "gr" names no language.
    EXPECT_EQ(UiGetDriverFileLanguage(ctx), 1);
    EXPECT_EQ(std::u16string(UiGetDriverFileLanguageCode(ctx)), u"us");
    struct Case {
        const char16_t* driverFile;
        const char16_t* helpFile;
        WORD language;
        const char16_t* code;
    };
    const Case cases[] = {
        {u"qsvlgr.dll", u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\QXRESGM.HLP", 4, u"gm"},
        {u"qsvlgr.dll", u"QXRESUS.HLP", 1, u"us"},
        {u"qsvlgr.dll", u"qxresfr.hlp", 6, u"fr"},
        {u"qsvlgr.dll", u"QXRESXX.HLP", 1, u"us"},  // not a language of the table
        {u"qsvlgr.dll", u"HELP", 1, u"us"},         // no extension
        {u"QXDRVJP.DLL", u"", 0, u"jp"},            // no help file: the driver file tells
        {u"QXDRVJP.DLL", u"QXRESGM.HLP", 4, u"gm"}, // the help file wins over the driver file
    };
    int n = 0;
    for (const Case& c : cases) {
        PlatPrinterSpec spec;
        spec.name = u"Language printer " + std::u16string(1, static_cast<char16_t>(u'a' + n++));
        spec.driver.name = u"QSVL Language Driver " + spec.name;
        spec.driver.driverPath = c.driverFile;
        spec.driver.helpFile = c.helpFile;
        spec.driver.dataFile = u"C:\\Models\\UI0.PPD";  // the fixture printer's model
        spec.driver.configFile = u"qsvlui.dll";
        ASSERT_TRUE(PlatAddPrinter(spec));
        HANDLE h = nullptr;
        ASSERT_TRUE(OpenPrinterW(spec.name.data(), &h, nullptr));
        Keep(h);
        SettingsContext* c2 = Keep(UiCreateContext(h, h, nullptr, 0, kUiKindEntry));
        ASSERT_NE(c2, nullptr);
        SCOPED_TRACE(std::string(spec.name.begin(), spec.name.end()));
        EXPECT_EQ(UiGetDriverFileLanguage(c2), c.language);
        EXPECT_EQ(std::u16string(UiGetDriverFileLanguageCode(c2)), c.code);
    }
}

}  // namespace
