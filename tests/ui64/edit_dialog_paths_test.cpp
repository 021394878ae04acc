// The buttons of the Edit and Basic pages that open a dialog of their function, on both
// reference printers, as a person uses them: "Margins...", "Copy protection...", "Cover
// sheets..." and "Slip sheets..." stay grey while their function is off; once it is ticked on
// the page, each opens its own dialog, where Cancel leaves a changed box as it was before and
// OK commits it.
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "paths_fixture.h"
#include "entry/ui_context.h"

namespace {

struct DialogButtonCase {
    const char* name;
    WORD page;         // the page that holds the button
    WORD functionBox;  // the check box of the function on that page
    WORD function;     // its setting
    WORD button;       // the button that opens the dialog
    WORD dialog;       // the dialog it opens
    WORD dialogBox;    // a box of the dialog a person changes (a check box or a radio button)
    WORD dialogSetting;
};

const DialogButtonCase kCases[] = {
    {"margins", Page::QXD_IDD_EDIT, Control::QXD_IDC_FINISH_CHOICE_MARGIN, Item::zdmFuncSelectMargin,
     Control::QXD_IDC_FINISH_BUTTON_MARGIN, Page::QXD_IDD_DIALOG_MARGIN, Control::QXD_IDC_HF_CHOICE_DATE,
     Item::zdmHFFuncSelectDate},
    {"copy_protection", Page::QXD_IDD_EDIT, Control::QXD_IDC_EDIT_CHOICE_ILLEGALCOPY_PROTECT,
     Item::zdmFuncSelectCopyProtect, Control::QXD_IDC_EDIT_BUTTON_ILLEGALCOPY_PROTECT,
     Page::QXD_IDD_DIALOG_ILLEGALCOPY_PROTECT, Control::QXD_IDC_ILLEGALCOPY_PROTECT_CHOICE_COPY_GUARD,
     Item::zdmCopyProtectFuncSelectCopyGuard},
    {"cover_sheets", Page::QXD_IDD_BASIC, Control::QXD_IDC_BASIC_CHOICE_COVER, Item::zdmFuncSelectCover,
     Control::QXD_IDC_BASIC_BUTTON_COVER, Page::QXD_IDD_DIALOG_COVER, 3707 /* print on the front */,
     Item::zdmCoverType},
    {"slip_sheets", Page::QXD_IDD_BASIC, Control::QXD_IDC_BASIC_CHOICE_MARKPAPER, Item::zdmFuncSelectMark,
     Control::QXD_IDC_BASIC_BUTTON_MARKPAPER, Page::QXD_IDD_DIALOG_MARK, 3720 /* printed */,
     Item::zdmMarkPaperType},
};

class EditDialogPathsTest : public PathsTest,
                            public ::testing::WithParamInterface<std::tuple<const char*, DialogButtonCase>> {
protected:
    const char* Model() const override { return std::get<0>(GetParam()); }
    const DialogButtonCase& Case() const { return std::get<1>(GetParam()); }
    ULONG_PTR Raw(WORD id) { return CfgGetItemValue(ctx_, id); }

    // Clicks the button; in the dialog it opens, clicks the dialog's box and then `answer`.
    // The page id of the dialog that opened (0: none).
    WORD OpenAndAnswer(HWND page, int answer) {
        WORD opened = 0;
        StartSteps({[&](HWND dialog) {
            PageEntry* entry = UiFindPageByHwnd(ctx_, dialog);
            opened = entry != nullptr ? static_cast<WORD>(entry->pageId) : 0;
            HWND box = GetDlgItem(dialog, Case().dialogBox);
            if (box != nullptr && Shown(box) && Enabled(box)) {
                PlatClickWindow(box);
                PlatPumpMessages();
            }
            PlatClickWindow(GetDlgItem(dialog, answer));
        }});
        Click(page, Case().button);
        PlatSetModalIdleHook(nullptr, nullptr);
        return opened;
    }
};

TEST_P(EditDialogPathsTest, TheButtonIsGreyUntilItsFunctionIsOnThenOpensItsDialog) {
    HWND page = OpenChildPage(Case().page);
    ASSERT_NE(page, nullptr);
    HWND button = GetDlgItem(page, Case().button);
    ASSERT_NE(button, nullptr);
    ASSERT_EQ(Raw(Case().function), 0u) << "a new printer has the function off";
    EXPECT_TRUE(Shown(button));
    EXPECT_FALSE(Enabled(button)) << "grey while the function is off";

    Click(page, Case().functionBox);
    ASSERT_EQ(Raw(Case().function), 1u);
    ASSERT_TRUE(Enabled(button)) << "usable once the function is on";

    // Cancel: the dialog opened, and what was changed in it is put back.
    const ULONG_PTR before = Raw(Case().dialogSetting);
    EXPECT_EQ(OpenAndAnswer(page, IDCANCEL), Case().dialog);
    EXPECT_EQ(Raw(Case().dialogSetting), before) << "Cancel keeps the setting";
    EXPECT_EQ(Raw(Case().function), 1u);

    // OK commits the change.
    EXPECT_EQ(OpenAndAnswer(page, IDOK), Case().dialog);
    EXPECT_NE(Raw(Case().dialogSetting), before) << "OK commits the box";
    EXPECT_EQ(Raw(Case().function), 1u);
    DestroyWindow(page);
}

INSTANTIATE_TEST_SUITE_P(ReferenceModels, EditDialogPathsTest,
                         ::testing::Combine(::testing::Values("QSVLC4525.PPD", "QSVLM4020.PPD"),
                                            ::testing::ValuesIn(kCases)),
                         [](const auto& info) {
                             std::string model = std::get<0>(info.param);
                             return model.substr(0, model.find('.')) + "_" + std::get<1>(info.param).name;
                         });

}  // namespace
