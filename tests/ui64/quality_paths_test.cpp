// The print-quality page's user button as a person uses it on the colour copier: with a
// quality set chosen in the page's list, the button opens the save dialog; the slot chosen
// there takes the current settings and becomes the page's quality set. The reference model
// lists no quality sets and gives the button no dialog: the test's model adds both.
#include <string>
#include <vector>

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
        AddAction(text, "ShowSaveUser", "QXD_IDD_DIALOG_SAVE_USER 0");
        AddButtonNode(text, "QXD_IDC_PRINTQUALITY_BUTTON_USER", "ShowSaveUserNow");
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
};

TEST_F(QualityPathsTest, UserButtonSavesTheSettingsIntoTheSlotChosenInItsDialog) {
    HWND page = OpenChildPage(Page::QXD_IDD_PRINTQUALITY);
    ASSERT_NE(page, nullptr);
    HWND list = GetDlgItem(page, Control::QXD_IDC_PRINTQUALITY_CHOICE_USER_TYPE);
    ASSERT_NE(list, nullptr);
    ASSERT_GE(SendMessageW(list, LB_GETCOUNT, 0, 0), 3) << "the page lists the quality sets";
    ASSERT_TRUE(PlatChooseListItem(list, 0));
    PlatPumpMessages();

    int slotRows = -1;
    StartSteps({[&](HWND dialog) {
        // A setting changed while the dialog is open: a brightness the sets do not have.
        CfgSetItemValue(ctx_, Item::zdmBrightness, 9);
        HWND slots = GetDlgItem(dialog, Control::QXD_IDC_SAVE_USER_CHOICE_USER_TYPE);
        ASSERT_NE(slots, nullptr);
        slotRows = static_cast<int>(SendMessageW(slots, LB_GETCOUNT, 0, 0));
        ASSERT_TRUE(PlatChooseListItem(slots, 2));
        PlatPumpMessages();
        PlatClickWindow(GetDlgItem(dialog, IDOK));
    }});
    Click(page, Control::QXD_IDC_PRINTQUALITY_BUTTON_USER);
    PlatSetModalIdleHook(nullptr, nullptr);

    EXPECT_GE(slotRows, 3) << "the dialog offers the slots";
    EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 2) << "the page shows the saved set";
    EXPECT_EQ(Value(Item::zdmUserPrintMacro), 137);
    // The third set's file holds the settings.
    CfgSetItemValue(ctx_, Item::zdmBrightness, 0);
    ASSERT_TRUE(StoLoadQualityEntry(ctx_, 2));
    EXPECT_EQ(CfgGetItemValue(ctx_, Item::zdmBrightness), 9u);
    DestroyWindow(page);
}

}  // namespace
