// The frame's paths through real pages of the colour copier: a conflict met while typing a
// number is told once the typing has reached the page (message 32769) and the number goes
// back; the preset page shows the preset its defaults button loads; the previews follow the
// choices of the page and of the text stamp dialog.
#include <string>
#include <vector>

#include <platform/user_control.h>

#include "paths_fixture.h"
#include "qsvl/presets.h"
#include "setup/preset_lists.h"
#include "setup/stamp_lists.h"
#include "settings/custom_sizes.h"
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

// The preset page's defaults button loads the first preset: its settings come back, with the
// copies that no preset holds, and the page shows the preset's name at once.
TEST_F(PagePathsTest, PresetDefaultsButtonLoadsAndShowsTheFirstPreset) {
    LPCWSTR ini = CfgGetIniPath(ctx_);
    const std::u16string section = CfgGetPrinterName(ctx_);
    WritePrivateProfileStringW(section.c_str(), u"PresetList0", u"C:\\_qsvl\\default.vst", ini);
    WritePrivateProfileStringW(section.c_str(), u"PresetList0Name", u"Default", ini);
    WritePrivateProfileStringW(section.c_str(), u"Count", u"1", ini);
    SetValue(Item::zdmFuncSelectDuplex, 0);
    ASSERT_TRUE(UiSavePresetFileByKey(ctx_, u"PresetList0"));

    // The settings are the person's own, no listed preset's.
    SetValue(Item::zdmFuncSelectDuplex, 1);
    SetValue(Item::dmCopies, 5);
    SetValue(Item::zdmPresetNo, kUiPresetValueBase - 1);
    HWND page = OpenChildPage(Page::QXD_IDD_PRESET);
    ASSERT_NE(page, nullptr);
    HWND name = GetDlgItem(page, Control::QXD_IDC_PRESET_EDIT_PRESETNAME);
    ASSERT_NE(name, nullptr);
    UiRefreshPage(ctx_, Page(Page::QXD_IDD_PRESET), 1);
    ASSERT_EQ(Text(name), u"");

    Click(page, Control::QXD_IDC_PRESET_BUTTON_DEFAULT);
    EXPECT_EQ(Value(Item::zdmFuncSelectDuplex), 0) << "the preset's settings are back";
    EXPECT_EQ(Value(Item::dmCopies), 1) << "the page's own defaults follow the preset";
    EXPECT_EQ(Value(Item::zdmPresetNo), kUiPresetValueBase);
    EXPECT_EQ(Text(name), u"Default") << "the page shows the loaded preset";
    DestroyWindow(page);
}

// The custom paper size dialog's defaults button gives every slot the model's default size
// and returns to the first slot. The reference model has no default actions for the slots;
// the test's model gives the button those of the width and the length.
TEST_F(PagePathsTest, CustomSizeDefaultsButtonResetsEverySlot) {
    std::string text = ReferenceModelText("QSVLC4525.PPD");
    for (const char* edit : {"QXD_IDC_FREESIZE_EDIT_WIDTH_MM", "QXD_IDC_FREESIZE_EDIT_LENGTH_MM"})
        AddNode(text, std::string("*OpenUI *") + edit + ": Numeric\n*NumericValue: \"5 " +
                          (std::string(edit).find("WIDTH") != std::string::npos ? "9921" : "14031") +
                          " 4250 21590 1 12 254 1200\"\n*CloseUI: *" + edit + "\n");
    AddAction(text, "SlotDefaults", "QXD_IDC_FREESIZE_EDIT_WIDTH_MM Default QXD_IDC_FREESIZE_EDIT_LENGTH_MM Default");
    AddButtonNode(text, "QXD_IDC_FREESIZE_BUTTON_DEFAULT", "SlotDefaultsNow");
    UseModel(text);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(UiLoadFreeSizeList(ctx_));
    const LONG slots = StoGetFreeSizeSlotCount(ctx_);
    ASSERT_EQ(slots, 10);

    LONG selected = -1;
    const INT_PTR result = RunDialog(Page::QXD_IDD_DIALOG_FREESIZE, {[&](HWND dialog) {
        HWND list = GetDlgItem(dialog, Control::QXD_IDC_FREESIZE_CHOICE_ENTRY);
        ASSERT_TRUE(PlatChooseListItem(list, 3));
        PlatPumpMessages();
        CfgSetItemValue(ctx_, Item::wdmFreeSizeWidth, 5000);  // the person's own size in slot 3
        Click(dialog, Control::QXD_IDC_FREESIZE_BUTTON_DEFAULT);
        selected = static_cast<LONG>(SendMessageW(list, LB_GETCURSEL, 0, 0));
        PlatClickWindow(GetDlgItem(dialog, IDOK));
    }});
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(selected, 0) << "back at the first slot";
    for (LONG i = 0; i < slots; ++i) {
        SCOPED_TRACE(i);
        const auto* row = StoGetFreeSizeRow(ctx_, i);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->width, 9921);
        EXPECT_EQ(row->length, 14031);
    }
}

// A choice in the text stamp dialog (colour, frame, position) repaints the dialog's preview of
// the stamp, and the N-up box of the layout page repaints the page's preview of the sheet.
TEST_F(PagePathsTest, ThePreviewsFollowTheChoicesBesideThem) {
    CfgSetItemValue(ctx_, Item::zdmFuncSelectWaterMark, 1);
    CfgSetItemValue(ctx_, Item::zdmWmKind, 1);
    struct Step {
        WORD page, control;
        bool list;
    };
    for (const Step& step : {Step{Page::QXD_IDD_DIALOG_STAMP_CHAR, Control::QXD_IDC_STAMP_CHAR_CHOICE_COLOR, true},
                             Step{Page::QXD_IDD_DIALOG_STAMP_CHAR, Control::QXD_IDC_STAMP_CHAR_CHOICE_EFFECT, true},
                             Step{Page::QXD_IDD_DIALOG_STAMP_CHAR, Control::QXD_IDC_STAMP_CHAR_CHOICE_POSITION, true},
                             Step{Page::QXD_IDD_EDIT, Control::QXD_IDC_EDIT_CHOICE_NUP, false}}) {
        HWND page = OpenChildPage(step.page);
        ASSERT_NE(page, nullptr);
        PlatPumpMessages();
        HWND preview = GetDlgItem(page, Control::QXD_IDC_BASIC_STATIC_PREVIEW);
        ASSERT_NE(preview, nullptr);
        PlatDeferPainting(true);
        ValidateRect(preview, nullptr);
        if (step.list) {
            ASSERT_TRUE(PlatChooseListItem(GetDlgItem(page, step.control), 2)) << step.control;
            PlatPumpMessages();
        } else {
            Click(page, step.control);
        }
        RECT r{};
        EXPECT_TRUE(GetUpdateRect(preview, &r, FALSE)) << step.control;
        PlatDeferPainting(false);
        DestroyWindow(page);
    }
}

}  // namespace
