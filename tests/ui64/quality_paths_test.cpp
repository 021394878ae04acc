// The print-quality page's user button as a person uses it on the colour copier: with a
// quality set chosen in the page's list, the button opens the user-quality sheet; its OK asks
// in the save dialog for the set's name and icon, and the sheet's settings go into the set of
// the icon chosen there, which becomes the page's quality set.
#include <functional>
#include <string>
#include <vector>

#include <platform/prsht.h>
#include <platform/user_control.h>

#include "paths_fixture.h"
#include "qsvl/presets.h"
#include "store/presets.h"

namespace {

class QualityPathsTest : public PathsTest {
protected:
    void SetUp() override {
        PathsTest::SetUp();
        UseModel(ReferenceModelText("QSVLC4525.PPD"));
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
    // The save dialog as a person fills it: the icon of the set (`slot` 0-3, none when -1), the
    // name typed (none when null), then OK or Cancel.
    std::function<void(HWND)> SaveDialog(int slot, const char16_t* name, WORD button = IDOK) {
        return [this, slot, name, button](HWND dialog) {
            saveDialogShown_ = UiFindPageByHwnd(ctx_, dialog) == Page(Page::QXD_IDD_DIALOG_SAVE_USER);
            if (!saveDialogShown_) return;
            HWND icons = GetDlgItem(dialog, Control::QXD_IDC_SAVE_USER_CHOICE_USER_TYPE);
            iconCount_ = SendMessageW(icons, LB_GETCOUNT, 0, 0);
            iconShown_ = SendMessageW(icons, LB_GETCURSEL, 0, 0);
            if (slot >= 0) EXPECT_TRUE(PlatChooseListItem(icons, slot));
            if (name != nullptr) {
                HWND edit = GetDlgItem(dialog, Control::QXD_IDC_SAVE_USER_EDIT_NAME);
                PlatClickWindow(edit);
                SendMessageW(edit, EM_SETSEL, 0, -1);
                PlatTypeText(name);
            }
            PlatClickWindow(GetDlgItem(dialog, button));
        };
    }

    // Chooses the set in row `row` of the page, changes the brightness in the user-quality
    // sheet and presses the sheet's OK; `save` is the save dialog's step, `more` what follows.
    // The page's list afterwards.
    HWND SaveFromRow(int row, std::function<void(HWND)> save, std::vector<std::function<void(HWND)>> more = {}) {
        page_ = OpenChildPage(Page::QXD_IDD_PRINTQUALITY);
        EXPECT_NE(page_, nullptr);
        if (page_ == nullptr) return nullptr;
        // The list is chosen from while "Use a quality set" is ticked.
        HWND use = GetDlgItem(page_, Control::QXD_IDC_PRINTQUALITY_CHOICE_USER);
        if (SendMessageW(use, BM_GETCHECK, 0, 0) != BST_CHECKED) Click(page_, Control::QXD_IDC_PRINTQUALITY_CHOICE_USER);
        HWND list = GetDlgItem(page_, Control::QXD_IDC_PRINTQUALITY_CHOICE_USER_TYPE);
        EXPECT_GE(SendMessageW(list, LB_GETCOUNT, 0, 0), 4) << "the page lists the quality sets";
        EXPECT_TRUE(IsWindowEnabled(list));
        EXPECT_TRUE(PlatChooseListItem(list, row));
        PlatPumpMessages();
        EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), row);

        std::vector<std::function<void(HWND)>> steps{[&](HWND sheet) {
            CfgSetItemValue(ctx_, Item::zdmBrightness, 9);
            sheetPage_ = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
            PlatClickWindow(GetDlgItem(sheet, IDOK));
        }, std::move(save)};
        for (auto& step : more) steps.push_back(std::move(step));
        StartSteps(std::move(steps));
        Click(page_, Control::QXD_IDC_PRINTQUALITY_BUTTON_USER);
        PlatSetModalIdleHook(nullptr, nullptr);
        EXPECT_NE(sheetPage_, nullptr) << "the button opens the user-quality sheet";
        return list;
    }
    // The brightness kept in set j's file.
    ULONG_PTR BrightnessOfSet(int j) {
        CfgSetItemValue(ctx_, Item::zdmBrightness, 0);
        if (!StoLoadQualityEntry(ctx_, j)) return 12345;
        return CfgGetItemValue(ctx_, Item::zdmBrightness);
    }

    HWND page_ = nullptr;
    HWND sheetPage_ = nullptr;
    bool saveDialogShown_ = false;
    LRESULT iconCount_ = -1;
    LRESULT iconShown_ = -1;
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

    SaveFromRow(0, SaveDialog(2, nullptr));
    EXPECT_EQ(GetPrivateProfileIntW(section.c_str(), u"QualityCount", 0, ini), 3u);
    WCHAR file[MAX_PATH] = {};
    GetPrivateProfileStringW(section.c_str(), u"QualityList2", u"", file, MAX_PATH, ini);
    EXPECT_NE(std::u16string(file), u"");
    EXPECT_EQ(BrightnessOfSet(2), 9u);
}

// The sheet's OK asks for the set in the save dialog, which offers the four sets' icons: the
// settings go into the set of the icon chosen there, whichever row the page had chosen, and
// that set becomes the page's quality set. Edited again, the set's own icon is the one the
// dialog starts at, so OK alone saves it where it was.
TEST_F(QualityPathsTest, TheSheetsOkSavesIntoTheSetOfTheIconChosenInTheSaveDialog) {
    HWND list = SaveFromRow(0, SaveDialog(2, nullptr));
    EXPECT_TRUE(saveDialogShown_) << "the sheet's OK opens the save dialog";
    EXPECT_EQ(iconCount_, 4);
    EXPECT_EQ(Value(Item::zdmUserPrintMacro), 137);
    EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 2) << "the page shows the saved set";
    EXPECT_EQ(BrightnessOfSet(2), 9u);
    EXPECT_EQ(BrightnessOfSet(0), 0u) << "the row chosen before keeps its settings";
    DestroyWindow(page_);

    SaveFromRow(2, SaveDialog(-1, nullptr));
    EXPECT_EQ(iconShown_, 2) << "the dialog starts at the icon the set was saved with";
    EXPECT_EQ(BrightnessOfSet(2), 9u);
    EXPECT_EQ(Value(Item::zdmUserPrintMacro), 137);
    DestroyWindow(page_);
}

// Cancel in the save dialog saves nothing and leaves the user-quality sheet open: the person
// may press OK again or cancel the sheet. The dialog opens at the icon the loaded set's
// settings hold (the fixture's sets were saved before any icon was chosen: the first one);
// nothing picks one for the person.
TEST_F(QualityPathsTest, CancellingTheSaveDialogKeepsTheSheetOpenAndSavesNothing) {
    const LONG before = Value(Item::zdmUserPrintMacro);
    bool sheetStayed = false;
    SaveFromRow(1, SaveDialog(2, u"Not kept", IDCANCEL), {[&](HWND sheet) {
                    sheetStayed = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0)) == sheetPage_;
                    PlatClickWindow(GetDlgItem(sheet, IDCANCEL));
                }});
    EXPECT_TRUE(saveDialogShown_);
    EXPECT_EQ(iconShown_, 0);
    EXPECT_TRUE(sheetStayed) << "the sheet is still open after the save dialog's Cancel";
    EXPECT_EQ(Value(Item::zdmUserPrintMacro), before);
    EXPECT_EQ(BrightnessOfSet(2), 0u);
    WCHAR name[64] = {};
    GetPrivateProfileStringW(CfgGetPrinterName(ctx_), u"QualityList2Name", u"", name, 64, CfgGetIniPath(ctx_));
    EXPECT_EQ(std::u16string(name), u"Set 2");
    DestroyWindow(page_);
}

// The name typed in the save dialog is the name the list shows from then on: the save writes
// it beside the set's file (the set's file alone leaves the list's name as it was, and the name
// the person gave is lost).
TEST_F(QualityPathsTest, TheNameTypedForASavedSetIsTheNameTheListShows) {
    SaveFromRow(0, SaveDialog(2, u"Dark photos"));
    DestroyWindow(page_);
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
