// The frame's paths through real pages of the colour copier: a conflict met while typing a
// number is told once the typing has reached the page (message 32769) and the number goes
// back; the preset page shows the preset its defaults button loads.
#include <string>
#include <vector>

#include "paths_fixture.h"
#include "qsvl/presets.h"
#include "setup/preset_lists.h"
#include "sheet/page_proc.h"
#include "sheet/page_refresh.h"
#include "settings/message_table.h"

namespace {

class PagePathsTest : public PathsTest {
protected:
    static constexpr WORD kNupNoticeKey = 300;  // QXD_NupOnMessage of the message table
};

// Typing a number that a rule warns about: nothing interrupts the typing; when the person
// leaves the box the page posts the warning to itself (message 32769), shows it once the
// focus has moved, and gives the focus back to the box for a correction.
TEST_F(PagePathsTest, WarningAboutATypedNumberComesWhenTheBoxIsLeft) {
    std::string text = ReferenceModelText("QSVLC4525.PPD");
    AddJudge(text, "ManyCopies", "QXD_IDC_PRESET_EDIT_COPIES >= 50");
    AddWarning(text, "CopiesWarnings", "ManyCopies", "QXD_NupOnMessage", "MB_ICONEXCLAMATION", "MB_OK");
    AddExclusiveRow(text, "QXD_IDC_PRESET_EDIT_COPIES NULL NULL NULL CopiesWarnings NULL NULL NULL");
    UseModel(text);
    if (HasFatalFailure()) return;

    HWND page = OpenChildPage(Page::QXD_IDD_PRESET);
    ASSERT_NE(page, nullptr);
    HWND copies = GetDlgItem(page, Control::QXD_IDC_PRESET_EDIT_COPIES);
    ASSERT_NE(copies, nullptr);
    PlatScriptMessageBoxAnswers({IDOK, IDOK});
    SetFocus(copies);
    SendMessageW(copies, EM_SETSEL, 0, -1);
    PlatTypeText(u"4");
    SetFocus(page);
    PlatPumpMessages();
    EXPECT_EQ(Value(Item::dmCopies), 4);
    EXPECT_TRUE(ShownTexts().empty()) << "four copies draw no warning";

    SetFocus(copies);
    SendMessageW(copies, EM_SETSEL, 0, -1);
    PlatTypeText(u"60");
    PlatPumpMessages();
    EXPECT_EQ(Value(Item::dmCopies), 60);
    EXPECT_TRUE(ShownTexts().empty()) << "no message while typing";
    HWND other = GetDlgItem(page, Control::QXD_IDC_PRESET_EDIT_SCALE);
    ASSERT_NE(other, nullptr);
    SetFocus(other);
    PlatPumpMessages();
    const std::vector<PlatShownMessageBox> shown = PlatShownMessageBoxes();
    ASSERT_EQ(shown.size(), 1u) << "one warning when the box is left";
    const MessageRow* row = CfgFindMessageByKey(ctx_, kNupNoticeKey);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(shown[0].text, String(row->stringId));
    EXPECT_EQ(shown[0].style & MB_ICONMASK, static_cast<UINT>(MB_ICONEXCLAMATION));
    EXPECT_EQ(GetFocus(), copies) << "the box has the focus back";
    DestroyWindow(page);
}

// The preset page's defaults button loads the first preset: its settings come back and the
// page shows its name at once.
TEST_F(PagePathsTest, PresetDefaultsButtonLoadsAndShowsTheFirstPreset) {
    LPCWSTR ini = CfgGetIniPath(ctx_);
    const std::u16string section = CfgGetPrinterName(ctx_);
    WritePrivateProfileStringW(section.c_str(), u"PresetList0", u"C:\\_qsvl\\default.vst", ini);
    WritePrivateProfileStringW(section.c_str(), u"PresetList0Name", u"Default", ini);
    WritePrivateProfileStringW(section.c_str(), u"Count", u"1", ini);
    SetValue(Item::zdmFuncSelectDuplex, 0);
    ASSERT_TRUE(UiSavePresetFileByKey(ctx_, u"PresetList0"));

    HWND page = OpenChildPage(Page::QXD_IDD_PRESET);
    ASSERT_NE(page, nullptr);
    HWND name = GetDlgItem(page, Control::QXD_IDC_PRESET_EDIT_PRESETNAME);
    ASSERT_NE(name, nullptr);
    SetValue(Item::zdmFuncSelectDuplex, 1);
    SetValue(Item::zdmPresetNo, kUiPresetValueBase - 1);
    UiRefreshPage(ctx_, Page(Page::QXD_IDD_PRESET), 1);
    ASSERT_EQ(Text(name), u"");

    Click(page, Control::QXD_IDC_PRESET_BUTTON_DEFAULT);
    EXPECT_EQ(Value(Item::zdmFuncSelectDuplex), 0) << "the preset's settings are back";
    EXPECT_EQ(Value(Item::zdmPresetNo), kUiPresetValueBase);
    EXPECT_EQ(Text(name), u"Default") << "the page shows the loaded preset";
    DestroyWindow(page);
}

}  // namespace
