// The User code page's "Change user code..." button as a person uses it, on both reference
// printers: the input dialog opens empty, takes digits only and asks for a confirmation that
// shows the code; No there keeps the input open, Yes makes the code the page's code in use (an
// empty one too: the page's OK asks for a code while its box is ticked). Cancel, or No
// followed by Cancel, leaves the page and the job's code as they were.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "modules/user_code_dialogs.h"
#include "paths_fixture.h"

namespace {

struct UserCodeModel {
    const char* file;
};

class UserCodeDialogsTest : public PathsTest, public ::testing::WithParamInterface<UserCodeModel> {
protected:
    const char* Model() const override { return GetParam().file; }

    static WORD PageIdOf(SettingsContext* ctx, HWND dialog) {
        PageEntry* entry = UiFindPageByHwnd(ctx, dialog);
        return entry != nullptr ? static_cast<WORD>(entry->pageId) : 0;
    }
    static void TypeCode(HWND dialog, std::u16string_view text) {
        HWND box = GetDlgItem(dialog, Control::QXD_IDC_USERCODE_INPUT_EDIT_USERCODE);
        ASSERT_NE(box, nullptr);
        SetFocus(box);
        PlatTypeText(text);
        PlatPumpMessages();
    }
};

// What a person does in the dialogs the button opens, one step a dialog shown.
enum class Step { TypeAndOk, OkEmpty, Cancel, Yes, No };

TEST_P(UserCodeDialogsTest, TheChangeButtonAsksForTheCodeAndItsConfirmation) {
    struct Case {
        const char* name;
        const char16_t* typed;      // typed into the input dialog at each TypeAndOk
        std::vector<Step> steps;
        std::vector<WORD> dialogs;  // the dialog each step found
        const char16_t* pageCode;   // the page's code afterwards ("" = as before)
        ULONG_PTR used;             // its tick afterwards
        const char16_t* confirmed;  // the code the confirmation showed ("" = none shown)
        size_t messages;            // message boxes shown
    };
    constexpr WORD kInput = Page::QXD_IDD_DIALOG_USERCODE_INPUT;
    constexpr WORD kConfirm = Page::QXD_IDD_DIALOG_USERCODE_CONFIRMATION;
    const Case cases[] = {
        {"typed and confirmed", u"4711", {Step::TypeAndOk, Step::Yes}, {kInput, kConfirm}, u"4711", 1, u"4711", 0},
        {"letters are not taken", u"12ab34", {Step::TypeAndOk, Step::Yes}, {kInput, kConfirm}, u"1234", 1, u"1234", 0},
        {"cancelled", u"4711", {Step::Cancel}, {kInput}, u"", 0, u"", 0},
        {"no keeps the input open, then cancelled",
         u"4711",
         {Step::TypeAndOk, Step::No, Step::Cancel},
         {kInput, kConfirm, kInput},
         u"",
         0,
         u"4711",
         0},
        {"empty asked for, no, then typed", u"815", {Step::OkEmpty, Step::No, Step::TypeAndOk, Step::Yes},
         {kInput, kConfirm, kInput, kConfirm}, u"815", 1, u"815", 0},
        {"empty confirmed", u"", {Step::OkEmpty, Step::Yes}, {kInput, kConfirm}, u"", 1, u"", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CfgSetItemValue(ctx_, Item::zdmLogCodeUse, 0);
        CfgSetItemString(ctx_, CfgFindItem(ctx_, Item::zdmLogCode), u"");
        CfgSetItemString(ctx_, CfgFindItem(ctx_, Item::zdmUserCode), u"99");
        HWND page = OpenChildPage(Page::QXD_IDD_USER_CODE);
        ASSERT_NE(page, nullptr);
        PlatClearShownMessageBoxes();
        PlatScriptMessageBoxAnswers({IDOK});
        std::vector<WORD> found;
        std::u16string confirmed;
        std::u16string openedWith = u"<not opened>";
        std::vector<std::function<void(HWND)>> steps;
        for (Step step : c.steps)
            steps.push_back([&, step](HWND dialog) {
                found.push_back(PageIdOf(ctx_, dialog));
                if (found.size() == 1) openedWith = Text(GetDlgItem(dialog, Control::QXD_IDC_USERCODE_INPUT_EDIT_USERCODE));
                switch (step) {
                    case Step::TypeAndOk:
                        TypeCode(dialog, c.typed);
                        PlatClickWindow(GetDlgItem(dialog, IDOK));
                        break;
                    case Step::OkEmpty: PlatClickWindow(GetDlgItem(dialog, IDOK)); break;
                    case Step::Cancel: PlatClickWindow(GetDlgItem(dialog, IDCANCEL)); break;
                    case Step::Yes:
                    case Step::No:
                        confirmed = Text(GetDlgItem(dialog, Control::QXD_IDC_USERCODE_CONFIRMATION_USERCODE));
                        PlatClickWindow(GetDlgItem(dialog, step == Step::Yes ? IDYES : IDNO));
                        break;
                }
            });
        StartSteps(std::move(steps));
        Click(page, Control::QXD_IDC_USERCODE_BUTTON_CHANGE);
        PlatSetModalIdleHook(nullptr, nullptr);

        EXPECT_EQ(found, c.dialogs);
        EXPECT_EQ(openedWith, u"") << "the input dialog opens empty";
        EXPECT_EQ(confirmed, c.confirmed);
        EXPECT_EQ(PlatShownMessageBoxes().size(), c.messages);
        EXPECT_EQ(Setting(Item::zdmLogCode), c.pageCode);
        EXPECT_EQ(CfgGetItemValue(ctx_, Item::zdmLogCodeUse), c.used);
        EXPECT_EQ(Text(GetDlgItem(page, Control::QXD_IDC_USERCODE_EDIT_USERCODE)), c.pageCode) << "the page shows it";
        if (c.used == 0) EXPECT_EQ(Setting(Item::zdmUserCode), u"99") << "the job's code is as it was";
        DestroyWindow(page);
        PlatPumpMessages();
    }
}

INSTANTIATE_TEST_SUITE_P(ReferenceModels, UserCodeDialogsTest,
                         ::testing::Values(UserCodeModel{"QSVLC4525.PPD"}, UserCodeModel{"QSVLM4020.PPD"}),
                         [](const ::testing::TestParamInfo<UserCodeModel>& info) {
                             return std::string(info.param.file).substr(0, 9);
                         });

}  // namespace
