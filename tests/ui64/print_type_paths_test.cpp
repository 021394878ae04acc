// The print type on the Preset page of both reference printers, as a person takes it: the
// "Print type..." button opens the print-type dialog, and choosing Locked print without a PIN
// asks for one in that dialog. What is typed and confirmed there commits the choice; Cancel
// puts the earlier print type back.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "paths_fixture.h"
#include "entry/ui_context.h"
#include "modules/advanced_module.h"

namespace {

struct PrintTypeModel {
    const char* file;
};

class PrintTypePathsTest : public PathsTest, public ::testing::WithParamInterface<PrintTypeModel> {
protected:
    const char* Model() const override { return GetParam().file; }

    // A person's typing into a box of the dialog.
    static void Type(HWND dialog, WORD id, std::u16string_view text) {
        HWND box = GetDlgItem(dialog, id);
        ASSERT_NE(box, nullptr) << id;
        ASSERT_TRUE(Shown(box)) << id;
        SetFocus(box);
        PlatTypeText(text);
        PlatPumpMessages();
    }
    // The Preset page's print-type list with the row of the text chosen.
    void ChooseType(HWND page, std::u16string_view text) {
        HWND list = GetDlgItem(page, Control::QXD_IDC_PRESET_CHOICE_PRINTTYPE);
        ASSERT_NE(list, nullptr);
        const std::vector<std::u16string> rows = Items(list);
        const auto row = std::find(rows.begin(), rows.end(), text);
        ASSERT_NE(row, rows.end()) << "no row of that text";
        ASSERT_TRUE(PlatChooseListItem(list, static_cast<int>(row - rows.begin())));
        PlatPumpMessages();
    }
    LONG RawType() { return static_cast<LONG>(CfgGetItemValue(ctx_, Item::zdmPrnMethod)); }
};

// The button opens the print-type dialog (template 1019), whatever print type is chosen.
TEST_P(PrintTypePathsTest, ThePrintTypeButtonOpensThePrintTypeDialog) {
    HWND page = OpenChildPage(Page::QXD_IDD_PRESET);
    ASSERT_NE(page, nullptr);
    WORD opened = 0;
    StartSteps({[&](HWND dialog) {
        PageEntry* entry = UiFindPageByHwnd(ctx_, dialog);
        opened = entry != nullptr ? static_cast<WORD>(entry->pageId) : 0;
        PlatClickWindow(GetDlgItem(dialog, IDCANCEL));
    }});
    Click(page, Control::QXD_IDC_PRESET_BUTTON_PRINTTYPE);
    PlatSetModalIdleHook(nullptr, nullptr);
    EXPECT_EQ(opened, Page::QXD_IDD_DIALOG_PRINTTYPE);
    EXPECT_EQ(RawType(), 0) << "the print type stays as it was";
}

// Locked print without a PIN: the message's OK opens the dialog with the PIN box of the new
// choice; a PIN typed and confirmed keeps Locked print, and Cancel puts Normal print back.
TEST_P(PrintTypePathsTest, LockedPrintWithoutAPinAsksForItInThePrintTypeDialog) {
    struct Case {
        const char* name;
        bool typed;   // the PIN typed, confirmed and OK pressed; otherwise the dialog is cancelled
        LONG type;    // the print type afterwards
        std::u16string pin;
    };
    const std::vector<Case> cases = {
        {"pin typed and confirmed", true, kUiJobTypeSecure, u"1234"},
        {"dialog cancelled", false, 0, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetValue(Item::zdmPrnMethod, Resource::IDS_PRINTTYPE_NORMAL);
        CfgSetItemString(ctx_, CfgFindItem(ctx_, Item::zdmJOBPassword), u"");
        HWND page = OpenChildPage(Page::QXD_IDD_PRESET);
        ASSERT_NE(page, nullptr);
        PlatClearShownMessageBoxes();
        PlatScriptMessageBoxAnswers({IDOK});
        bool pinBoxShown = false;
        std::vector<std::function<void(HWND)>> steps = {[&](HWND dialog) {
            HWND box = GetDlgItem(dialog, Control::QXD_IDC_PRINTTYPE_EDIT_PASSWORD);
            pinBoxShown = box != nullptr && Shown(box);
            if (!c.typed) {
                PlatClickWindow(GetDlgItem(dialog, IDCANCEL));
                return;
            }
            Type(dialog, Control::QXD_IDC_PRINTTYPE_EDIT_PASSWORD, c.pin);
            PlatClickWindow(GetDlgItem(dialog, IDOK));
        }};
        if (c.typed)
            steps.push_back([&](HWND confirm) {
                SetDlgItemTextW(confirm, Control::QXD_IDC_PASSWORD_INPUT_EDIT_PASSWORD, c.pin.c_str());
                PlatClickWindow(GetDlgItem(confirm, IDOK));
            });
        StartSteps(std::move(steps));
        ChooseType(page, String(Resource::IDS_PRINTTYPE_SECURITY));
        PlatSetModalIdleHook(nullptr, nullptr);
        EXPECT_EQ(PlatShownMessageBoxes().size(), 1u) << "the message asking for the PIN";
        EXPECT_TRUE(pinBoxShown) << "the dialog shows the PIN box of Locked print";
        EXPECT_EQ(RawType(), c.type);
        EXPECT_EQ(Setting(Item::zdmJOBPassword), c.pin);
        HWND list = GetDlgItem(page, Control::QXD_IDC_PRESET_CHOICE_PRINTTYPE);
        WCHAR shown[256] = {};
        GetWindowTextW(list, shown, 256);
        EXPECT_EQ(std::u16string(shown),
                  String(c.type == kUiJobTypeSecure ? Resource::IDS_PRINTTYPE_SECURITY : Resource::IDS_PRINTTYPE_NORMAL));
        DestroyWindow(page);
        PlatPumpMessages();
    }
}

INSTANTIATE_TEST_SUITE_P(ReferenceModels, PrintTypePathsTest,
                         ::testing::Values(PrintTypeModel{"QSVLC4525.PPD"}, PrintTypeModel{"QSVLM4020.PPD"}),
                         [](const ::testing::TestParamInfo<PrintTypeModel>& info) {
                             return std::string(info.param.file).substr(0, 9);
                         });

}  // namespace
