// The print-quality page's user button as a person uses it on the colour copier: with a
// quality set chosen in the page's list, the button opens the user-quality sheet; accepted,
// the sheet's settings go into the slot of the save dialog's slot setting, which becomes the
// page's quality set. The reference model has no list for the save dialog's slots: the test's
// model adds it.
#include <string>
#include <vector>

#include <platform/prsht.h>

#include "paths_fixture.h"
#include "qsvl/presets.h"
#include "store/presets.h"

namespace {

class QualityPathsTest : public PathsTest {
protected:
    void SetUp() override {
        PathsTest::SetUp();
        std::string text = ReferenceModelText("QSVLC4525.PPD");
        text += ListNode("QXD_IDC_PRINTQUALITY_CHOICE_USER_TYPE", "IDS_QUALITY_KEY");
        text += ListNode("QXD_IDC_SAVE_USER_CHOICE_USER_TYPE", "IDB_Q_E_CUS_");
        UseModel(text);
        if (HasFatalFailure()) return;
        // Three quality sets, each a file of the current settings.
        LPCWSTR ini = CfgGetIniPath(ctx_);
        const std::u16string section = CfgGetPrinterName(ctx_);
        for (int i = 0; i < 3; ++i) {
            const std::u16string n = U16(std::to_string(i));
            WritePrivateProfileStringW(section.c_str(), (u"QualityList" + n).c_str(), (u"C:\\_qsvl\\q" + n + u".vsq").c_str(), ini);
            WritePrivateProfileStringW(section.c_str(), (u"QualityList" + n + u"Name").c_str(), (u"Set " + n).c_str(), ini);
            ASSERT_TRUE(StoSaveQualityEntry(ctx_, i));
        }
        WritePrivateProfileStringW(section.c_str(), u"QualityCount", u"3", ini);
    }
    // A list node of three values named prefix1 to prefix3.
    static std::string ListNode(const std::string& name, const std::string& prefix) {
        std::string text = "\n*OpenUI *" + name + ": PickOne\n*Default" + name + ": " + prefix + "1\n";
        for (int i = 1; i <= 3; ++i) text += "*" + name + " " + prefix + std::to_string(i) + ": \"" + std::to_string(i) + "\"\n";
        return text + "*CloseUI: *" + name + "\n";
    }

    // Chooses the first set on the page, changes the brightness in the user-quality sheet and
    // saves the sheet into the third slot (the save dialog's picture IDB_Q_E_CUS_3).
    void SaveIntoTheThirdSlot(const char16_t* name = nullptr) {
        HWND page = OpenChildPage(Page::QXD_IDD_PRINTQUALITY);
        ASSERT_NE(page, nullptr);
        HWND list = GetDlgItem(page, Control::QXD_IDC_PRINTQUALITY_CHOICE_USER_TYPE);
        ASSERT_NE(list, nullptr);
        ASSERT_GE(SendMessageW(list, LB_GETCOUNT, 0, 0), 3) << "the page lists the quality sets";
        ASSERT_TRUE(PlatChooseListItem(list, 0));
        PlatPumpMessages();

        HWND sheetPage = nullptr;
        StartSteps({[&](HWND sheet) {
            CfgSetItemValue(ctx_, Item::zdmBrightness, 9);
            CfgSetItemEncoded(ctx_, Item::wdmUserSetType, 6139);
            if (name != nullptr) CfgSetItemString(ctx_, CfgFindItem(ctx_, Item::wdmUserSetName), name);
            sheetPage = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
            PlatClickWindow(GetDlgItem(sheet, IDOK));
        }});
        Click(page, Control::QXD_IDC_PRINTQUALITY_BUTTON_USER);
        PlatSetModalIdleHook(nullptr, nullptr);
        EXPECT_NE(sheetPage, nullptr) << "the button opens the user-quality sheet";
        EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 2) << "the page shows the saved set";
        DestroyWindow(page);
    }
};

// A printer whose quality list names no files (the driver's default file lists no quality
// sets, so every new printer starts so): the set saved through the button gets a user file of
// its own, the list's count takes it in, and choosing the set brings the saved settings back.
// Without that file the save would write nothing while the dialog was accepted.
TEST_F(QualityPathsTest, ASetSavedIntoAnEntryWithoutAFileKeepsItsSettings) {
    LPCWSTR ini = CfgGetIniPath(ctx_);
    const std::u16string section = CfgGetPrinterName(ctx_);
    for (int i = 0; i < 3; ++i) {
        const std::u16string n = U16(std::to_string(i));
        WritePrivateProfileStringW(section.c_str(), (u"QualityList" + n).c_str(), nullptr, ini);
        WritePrivateProfileStringW(section.c_str(), (u"QualityList" + n + u"Name").c_str(), nullptr, ini);
    }
    WritePrivateProfileStringW(section.c_str(), u"QualityCount", u"0", ini);

    SaveIntoTheThirdSlot();
    if (HasFatalFailure()) return;
    EXPECT_EQ(GetPrivateProfileIntW(section.c_str(), u"QualityCount", 0, ini), 3u);
    WCHAR file[MAX_PATH] = {};
    GetPrivateProfileStringW(section.c_str(), u"QualityList2", u"", file, MAX_PATH, ini);
    EXPECT_NE(std::u16string(file), u"");
    CfgSetItemValue(ctx_, Item::zdmBrightness, 0);
    ASSERT_TRUE(StoLoadQualityEntry(ctx_, 2));
    EXPECT_EQ(CfgGetItemValue(ctx_, Item::zdmBrightness), 9u);
}

TEST_F(QualityPathsTest, UserButtonSavesTheSheetsSettingsIntoTheSaveDialogsSlot) {
    SaveIntoTheThirdSlot();
    if (HasFatalFailure()) return;
    EXPECT_EQ(Value(Item::zdmUserPrintMacro), 137);
    // The third set's file holds the settings.
    CfgSetItemValue(ctx_, Item::zdmBrightness, 0);
    ASSERT_TRUE(StoLoadQualityEntry(ctx_, 2));
    EXPECT_EQ(CfgGetItemValue(ctx_, Item::zdmBrightness), 9u);
}

// The name typed for the set in the user-quality sheet is the name the list shows from then
// on: the save writes it beside the set's file (the set's file alone leaves the list's name as
// it was, and the name the person gave is lost).
TEST_F(QualityPathsTest, TheNameTypedForASavedSetIsTheNameTheListShows) {
    SaveIntoTheThirdSlot(u"Dark photos");
    if (HasFatalFailure()) return;
    WCHAR name[64] = {};
    GetPrivateProfileStringW(CfgGetPrinterName(ctx_), u"QualityList2Name", u"", name, 64, CfgGetIniPath(ctx_));
    EXPECT_EQ(std::u16string(name), u"Dark photos");
    CfgSetItemString(ctx_, CfgFindItem(ctx_, Item::wdmUserSetName), u"");
    ASSERT_TRUE(StoLoadQualityEntry(ctx_, 2));
    WCHAR loaded[64] = {};
    CfgGetItemString(ctx_, CfgFindItem(ctx_, Item::wdmUserSetName), loaded);
    EXPECT_EQ(std::u16string(loaded), u"Dark photos");
}

}  // namespace
