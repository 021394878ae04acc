// Change-action codes as a person sets them off on the colour copier's pages: the version
// buttons (code 250, a control's own action), and the codes a model's actions name (323 reload
// the printer's defaults, 324 call a node's message, 325 write the chosen quality set), each on
// the reference model with one check box's row given the action.
#include <string>
#include <vector>

#include "paths_fixture.h"
#include "modules/advanced_module.h"
#include "modules/color_module.h"
#include "modules/module_hooks.h"
#include "modules/restriction_module.h"
#include "qsvl/presets.h"
#include "settings/change_flags.h"
#include "settings/message_table.h"
#include "sheet/page_refresh.h"
#include "stand_in_script.h"
#include "store/presets.h"
#include "store/settings_files.h"
#include "settings/language.h"

namespace {

constexpr char16_t kJcKey[] = u"SOFTWARE\\QSVL Stand-ins\\QXJC64";

class ActionPathsTest : public PathsTest {
protected:
    // The reference model with the action code `code` run by the transaction TestCodeNow and a
    // notice TestNotes, and `row` (an Exclusive row of the model, whole) replaced by `newRow`.
    void UseModelWithAction(const char* code, const std::string& row, const std::string& newRow) {
        std::string text = ReferenceModelText("QSVLC4525.PPD");
        AddAction(text, "TestCode", std::string("QXD_BuiltInFunc ") + code);
        AddNotice(text, "TestNotes", "QXD_NupOnMessage");
        ReplaceOnce(text, row, newRow);
        UseModel(text);
    }

    // The print-quality page's toner-save box sets the code off; the third quality set is listed
    // with the file.
    void UseTonerSaveCode(const char* code, const std::u16string& listed) {
        UseModelWithAction(code, kTonerSaveRow,
                           "QXD_IDC_PRINTQUALITY_CHOICE_TONERSAVE_MODE Is1200 NULL NULL NULL TestCodeNow NULL NULL");
        if (HasFatalFailure()) return;
        ASSERT_TRUE(WritePrivateProfileStringW(CfgGetPrinterName(ctx_), u"QualityList2", listed.c_str(), CfgGetIniPath(ctx_)));
    }

    // The context's settings with this many copies become the printer's stored settings.
    void StoreAsPrinterDefaults(LONG copies) {
        SetValue(Item::dmCopies, copies);
        std::vector<BYTE> devmode(ctx_->devmode, ctx_->devmode + kDevmodeSize);
        DWORD needed = 0;
        GetPrinterW(printer_, 2, nullptr, 0, &needed);
        std::vector<BYTE> info(needed);
        ASSERT_TRUE(GetPrinterW(printer_, 2, info.data(), needed, &needed));
        reinterpret_cast<PRINTER_INFO_2W*>(info.data())->pDevMode = reinterpret_cast<DEVMODEW*>(devmode.data());
        ASSERT_TRUE(SetPrinterW(printer_, 2, info.data(), 0));
    }
    static constexpr WORD kNupNoticeKey = 300;  // QXD_NupOnMessage, the message the test alert names
    static constexpr const char* kSortRow = "QXD_IDC_FINISH_CHOICE_SORT SortNoMemory NULL NULL NULL NULL NULL SingleCopy";
    static constexpr const char* kTonerSaveRow = "QXD_IDC_PRINTQUALITY_CHOICE_TONERSAVE_MODE Is1200 NULL NULL NULL NULL NULL NULL";
};

// The version button of the initial-settings dialog asks the device for its versions and
// reads the user code from the job-control component.
TEST_F(ActionPathsTest, InitialSettingsVersionButtonReadsTheUserCodeFromJobControl) {
    InstallJobControl();
    ScriptStandInText(kJcKey, u"Item1", u"U77");
    ASSERT_EQ(Setting(Item::zdmUserCode), u"");
    const INT_PTR result = RunDialog(Page::QXD_IDD_DIALOG_INIT, {[&](HWND dialog) {
                                         Click(dialog, Control::QXD_IDC_OTHERS_BUTTON_VERSION);
                                         PlatClickWindow(GetDlgItem(dialog, IDCANCEL));
                                     }});
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_NE(ReadStandInLog(kJcKey).find("GetItem 1 "), std::string::npos) << ReadStandInLog(kJcKey);
    EXPECT_EQ(Setting(Item::zdmUserCode), u"U77");
}

// The version buttons of the preset and basic pages carry code 250 as their action: with the
// model node the reference models give them, a click runs it.
TEST_F(ActionPathsTest, VersionButtonsWithANodeRunCode250) {
    UseModel(ReferenceModelText("QSVLC4525.PPD"));
    if (HasFatalFailure()) return;
    InstallJobControl();
    const struct {
        WORD page;
        WORD button;
        const char16_t* code;
    } cases[] = {
        {Page::QXD_IDD_PRESET, Control::QXD_IDC_PRESET_BUTTON_VERSION, u"P1"},
        {Page::QXD_IDD_BASIC, Control::QXD_IDC_BASIC_BUTTON_VERSION, u"B2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        ScriptStandInText(kJcKey, u"Item1", c.code);
        HWND page = OpenChildPage(c.page);
        ASSERT_NE(page, nullptr);
        Click(page, c.button);
        EXPECT_EQ(Setting(Item::zdmUserCode), c.code);
        DestroyWindow(page);
    }
}

// Code 323 takes the printer's stored settings back, except the device-query state, and marks
// the settings as the printer's properties.
TEST_F(ActionPathsTest, ReloadCodeTakesThePrintersStoredSettingsBack) {
    UseModelWithAction("BUILT_IN_FUNC_LOCK_UPDATE_DEVMODE", kSortRow,
                       "QXD_IDC_FINISH_CHOICE_SORT SortNoMemory NULL NULL NULL TestCodeNow NULL SingleCopy");
    if (HasFatalFailure()) return;
    StoreAsPrinterDefaults(2);
    HWND page = OpenChildPage(Page::QXD_IDD_FINISH);
    ASSERT_NE(page, nullptr);
    SetValue(Item::dmCopies, 5);
    CfgSetItemValue(ctx_, Item::zdmBiDirect, 1);
    CfgSetItemValue(ctx_, Item::zdmPropertyType, 0);
    Click(page, Control::QXD_IDC_FINISH_CHOICE_SORT);
    EXPECT_EQ(Value(Item::dmCopies), 2) << "the stored copies are back";
    EXPECT_EQ(CfgGetItemValue(ctx_, Item::zdmBiDirect), 1u) << "the device-query state is kept";
    EXPECT_EQ(CfgGetItemValue(ctx_, Item::zdmPropertyType), 1u);
    DestroyWindow(page);
}

// A built-in function that reloads the printer's settings runs every node's actions again:
// the node that names it does not start it again inside itself (the click ends, the stored
// copies are back), and another node's built-in function still runs inside it (here the
// toner-save box's, which marks the settings changed for the preset save).
TEST_F(ActionPathsTest, AReloadNamedByItsOwnNodeEndsAndRunsTheOtherNodesFunctions) {
    std::string text = ReferenceModelText("QSVLC4525.PPD");
    AddAction(text, "TestCode", "QXD_BuiltInFunc BUILT_IN_FUNC_LOCK_UPDATE_DEVMODE");
    AddAction(text, "SaveMark", "QXD_BuiltInFunc 2");
    ReplaceOnce(text, kSortRow, "QXD_IDC_FINISH_CHOICE_SORT SortNoMemory NULL NULL NULL TestCodeNow NULL SingleCopy");
    ReplaceOnce(text, kTonerSaveRow,
                "QXD_IDC_PRINTQUALITY_CHOICE_TONERSAVE_MODE Is1200 NULL NULL NULL SaveMarkNow NULL NULL");
    UseModel(text);
    if (HasFatalFailure()) return;
    StoreAsPrinterDefaults(2);
    HWND page = OpenChildPage(Page::QXD_IDD_FINISH);
    ASSERT_NE(page, nullptr);
    SetValue(Item::dmCopies, 5);
    CfgClearChangeFlags(ctx_, 0x10000000);
    Click(page, Control::QXD_IDC_FINISH_CHOICE_SORT);
    EXPECT_EQ(Value(Item::dmCopies), 2) << "the stored copies are back";
    EXPECT_NE(CfgGetChangeFlags(ctx_) & 0x10000000, 0u) << "the other node's function did not run inside the reload";
    EXPECT_EQ(CfgGetItemValue(ctx_, Item::wdmBuiltInFunc), 0u) << "the pseudo setting was written";
    DestroyWindow(page);
}

// Code 324 shows the message of the node whose control was used last, which its change alone
// does not show (the message has no condition and waits for the sheet).
TEST_F(ActionPathsTest, CallAlertCodeShowsTheMessageOfTheControlJustUsed) {
    UseModelWithAction("BUILT_IN_FUNC_CALL_ALERT", kSortRow,
                       "QXD_IDC_FINISH_CHOICE_SORT SortNoMemory NULL NULL TestNotes TestCodeNow NULL SingleCopy");
    if (HasFatalFailure()) return;
    HWND page = OpenChildPage(Page::QXD_IDD_FINISH);
    ASSERT_NE(page, nullptr);
    PlatScriptMessageBoxAnswers({IDOK});
    const ULONG_PTR sortBefore = CfgGetItemValue(ctx_, Item::zdmFuncSelectSort);
    Click(page, Control::QXD_IDC_FINISH_CHOICE_SORT);
    const std::vector<PlatShownMessageBox> shown = PlatShownMessageBoxes();
    ASSERT_EQ(shown.size(), 1u);
    // The message of the alert: the N-up notice of the message table (key 300).
    const MessageRow* row = CfgFindMessageByKey(ctx_, kNupNoticeKey);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(shown[0].text, String(row->stringId));
    EXPECT_EQ(shown[0].style & MB_ICONMASK, static_cast<UINT>(MB_ICONINFORMATION));
    EXPECT_EQ(CfgGetItemValue(ctx_, Item::zdmFuncSelectSort), sortBefore == 0 ? 1u : 0u) << "the message only informs";
    DestroyWindow(page);
}

// Code 325 writes the quality settings into the chosen quality set's file while quality sets
// are used; without them nothing is written.
TEST_F(ActionPathsTest, QualityWriteCodeSavesTheChosenQualitySet) {
    const std::u16string file = u"C:\\_qsvl\\quality2.vsq";
    UseTonerSaveCode("BUILT_IN_FUNC_QUALITY_WRITE_FILE", file);
    if (HasFatalFailure()) return;

    HWND page = OpenChildPage(Page::QXD_IDD_PRINTQUALITY);
    ASSERT_NE(page, nullptr);
    // Quality sets not in use: ticking toner save writes no file.
    CfgSetItemValue(ctx_, Item::zdmUseUserMacro, 0);
    CfgSetItemValue(ctx_, Item::zdmUserPrintMacro, 34);
    Click(page, Control::QXD_IDC_PRINTQUALITY_CHOICE_TONERSAVE_MODE);
    EXPECT_EQ(GetFileAttributesW(file.c_str()), INVALID_FILE_ATTRIBUTES);
    Click(page, Control::QXD_IDC_PRINTQUALITY_CHOICE_TONERSAVE_MODE);

    // The third quality set in use: its file takes the settings of the set, such as the
    // brightness the person chose before.
    CfgSetItemValue(ctx_, Item::zdmUseUserMacro, 1);
    CfgSetItemValue(ctx_, Item::zdmBrightness, 7);
    Click(page, Control::QXD_IDC_PRINTQUALITY_CHOICE_TONERSAVE_MODE);
    ASSERT_NE(GetFileAttributesW(file.c_str()), INVALID_FILE_ATTRIBUTES);
    CfgSetItemValue(ctx_, Item::zdmBrightness, 0);
    ASSERT_TRUE(StoLoadQualityEntry(ctx_, 2));
    EXPECT_EQ(CfgGetItemValue(ctx_, Item::zdmBrightness), 7u) << "the file holds the brightness";
    DestroyWindow(page);
}

// Code 311 names the chosen quality set after its default copy: with quality sets in use the
// set's name comes from the default file's language section.
TEST_F(ActionPathsTest, QualityNameCodeReadsTheChosenSetsDefaultName) {
    const std::u16string listed = u"C:\\_qsvl\\fine.vst";
    UseTonerSaveCode("BUILT_IN_FUNC_QUALITY_READ_DEFAULT_NAME", listed);
    if (HasFatalFailure()) return;
    WCHAR defaults[MAX_PATH] = {};
    ASSERT_TRUE(StoMakeListCopyPath(defaults, listed.c_str(), MAX_PATH, u"vsq", ctx_));
    ASSERT_TRUE(WritePrivateProfileStringW(CfgGetLanguageCode(ctx_), u"qualityname", u"Fine text", defaults));

    HWND page = OpenChildPage(Page::QXD_IDD_PRINTQUALITY);
    ASSERT_NE(page, nullptr);
    ItemDescriptor* name = CfgFindItem(ctx_, Item::wdmUserSetName);
    ASSERT_NE(name, nullptr);
    CfgSetItemString(ctx_, name, u"before");
    CfgSetItemValue(ctx_, Item::zdmUserPrintMacro, 34);  // the third quality set
    CfgSetItemValue(ctx_, Item::zdmUseUserMacro, 0);
    Click(page, Control::QXD_IDC_PRINTQUALITY_CHOICE_TONERSAVE_MODE);
    EXPECT_EQ(Setting(Item::wdmUserSetName), u"before") << "no quality set in use";
    CfgSetItemValue(ctx_, Item::zdmUseUserMacro, 1);
    Click(page, Control::QXD_IDC_PRINTQUALITY_CHOICE_TONERSAVE_MODE);
    EXPECT_EQ(Setting(Item::wdmUserSetName), u"Fine text");
    DestroyWindow(page);
}

}  // namespace
