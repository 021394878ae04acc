// The finishing a printer's model does not describe is not on its sheet: the monochrome
// printer has no finisher, so its Finish page shows no stapling or punching; neither model
// describes Z-folding, a printer stamp or folding, so neither page shows them. What the
// model does describe stays, greyed while its conditions say so.
#include <string>
#include <vector>

#include <platform/user_control.h>

#include "paths_fixture.h"
#include "sheet/page_refresh.h"

namespace {

enum class State { Shown, Disabled, Hidden };

const char* Name(State s) { return s == State::Shown ? "shown" : s == State::Disabled ? "disabled" : "hidden"; }

class DeviceFeaturesTest : public PathsTest {
protected:
    struct Row {
        WORD control;
        State state;
    };

    static std::string Model(const char* file) { return ReferenceModelText(file); }

    // Opens the Finish page on the model text and checks each control's state.
    void Expect(const std::string& text, const std::vector<Row>& rows) {
        UseModel(text);
        if (HasFatalFailure()) return;
        HWND page = OpenChildPage(Page::QXD_IDD_FINISH);
        ASSERT_NE(page, nullptr);
        for (const Row& row : rows) {
            HWND control = GetDlgItem(page, row.control);
            ASSERT_NE(control, nullptr) << row.control;
            const State seen =
                !Shown(control) ? State::Hidden : IsWindowEnabled(control) ? State::Shown : State::Disabled;
            EXPECT_STREQ(Name(seen), Name(row.state)) << "control " << row.control;
        }
        DestroyWindow(page);
    }
};

TEST_F(DeviceFeaturesTest, TheMonochromePrinterShowsNoFinishingItLacks) {
    Expect(Model("QSVLM4020.PPD"), {
                                       {Control::QXD_IDC_FINISH_STATIC_STAPLE_TERM, State::Hidden},
                                       {Control::QXD_IDC_FINISH_CHOICE_STAPLE, State::Hidden},
                                       {Control::QXD_IDC_FINISH_STATIC_STAPLE, State::Hidden},
                                       {Control::QXD_IDC_FINISH_CHOICE_STAPLE_TYPE, State::Hidden},
                                       {Control::QXD_IDC_FINISH_CHOICE_STAPLE_TYPE_LAND, State::Hidden},
                                       {Control::QXD_IDC_FINISH_STATIC_PUNCH_TERM, State::Hidden},
                                       {Control::QXD_IDC_FINISH_CHOICE_PUNCH, State::Hidden},
                                       {Control::QXD_IDC_FINISH_STATIC_PUNCH, State::Hidden},
                                       {Control::QXD_IDC_FINISH_CHOICE_PUNCH_TYPE, State::Hidden},
                                       {Control::QXD_IDC_FINISH_CHOICE_PUNCH_TYPE_LAND, State::Hidden},
                                       {Control::QXD_IDC_FINISH_STATIC_Z_FOLD_TERM, State::Hidden},
                                       {Control::QXD_IDC_FINISH_CHOICE_Z_FOLD, State::Hidden},
                                       {Control::QXD_IDC_FINISH_STATIC_Z_FOLD, State::Hidden},
                                       {Control::QXD_IDC_FINISH_CHOICE_Z_FOLD_TYPE, State::Hidden},
                                       {Control::QXD_IDC_FINISH_STATIC_SEPARATE_LINE, State::Hidden},
                                       {Control::QXD_IDC_FINISH_CHOICE_PRINTERSTAMP, State::Hidden},
                                       {Control::QXD_IDC_FINISH_CHOICE_FOLDING, State::Hidden},
                                       {Control::QXD_IDC_FINISH_BUTTON_FOLDING, State::Hidden},
                                       // What the printer does: sorting and separator sheets.
                                       {Control::QXD_IDC_FINISH_CHOICE_SORT, State::Shown},
                                       {Control::QXD_IDC_FINISH_CHOICE_SEPARATIONSHEET, State::Shown},
                                       {Control::QXD_IDC_FINISH_BUTTON_DEFAULT, State::Shown},
                                   });
}

TEST_F(DeviceFeaturesTest, TheCopierGreysItsFinisherUntilInstalledAndShowsNoZFold) {
    Expect(Model("QSVLC4525.PPD"), {
                                       {Control::QXD_IDC_FINISH_STATIC_STAPLE_TERM, State::Shown},
                                       {Control::QXD_IDC_FINISH_CHOICE_STAPLE, State::Disabled},
                                       {Control::QXD_IDC_FINISH_CHOICE_STAPLE_TYPE, State::Disabled},
                                       // The landscape positions stand in for the portrait ones.
                                       {Control::QXD_IDC_FINISH_CHOICE_STAPLE_TYPE_LAND, State::Hidden},
                                       {Control::QXD_IDC_FINISH_CHOICE_PUNCH, State::Disabled},
                                       {Control::QXD_IDC_FINISH_CHOICE_PUNCH_TYPE, State::Disabled},
                                       {Control::QXD_IDC_FINISH_CHOICE_PUNCH_TYPE_LAND, State::Hidden},
                                       {Control::QXD_IDC_FINISH_STATIC_Z_FOLD_TERM, State::Hidden},
                                       {Control::QXD_IDC_FINISH_CHOICE_Z_FOLD, State::Hidden},
                                       {Control::QXD_IDC_FINISH_CHOICE_Z_FOLD_TYPE, State::Hidden},
                                       {Control::QXD_IDC_FINISH_CHOICE_PRINTERSTAMP, State::Hidden},
                                       {Control::QXD_IDC_FINISH_BUTTON_FOLDING, State::Hidden},
                                       {Control::QXD_IDC_FINISH_CHOICE_SORT, State::Shown},
                                   });
}

// The rule follows the model, not the printer: a model that describes the Z-fold switch
// gets the Z-fold controls back, and one that describes only the printer stamp gets the
// printer stamp and the heading it shares with folding.
TEST_F(DeviceFeaturesTest, AFeatureTheModelDescribesIsShown) {
    std::string text = Model("QSVLC4525.PPD");
    AddNode(text,
            "*OpenUI *QXD_IDC_FINISH_CHOICE_Z_FOLD: Boolean\n*DefaultQXD_IDC_FINISH_CHOICE_Z_FOLD: False\n"
            "*CloseUI: *QXD_IDC_FINISH_CHOICE_Z_FOLD\n"
            "*OpenUI *QXD_IDC_FINISH_CHOICE_PRINTERSTAMP: Boolean\n*DefaultQXD_IDC_FINISH_CHOICE_PRINTERSTAMP: False\n"
            "*CloseUI: *QXD_IDC_FINISH_CHOICE_PRINTERSTAMP\n");
    if (HasFatalFailure()) return;
    Expect(text, {
                     {Control::QXD_IDC_FINISH_STATIC_Z_FOLD_TERM, State::Shown},
                     {Control::QXD_IDC_FINISH_CHOICE_Z_FOLD, State::Shown},
                     {Control::QXD_IDC_FINISH_STATIC_Z_FOLD, State::Shown},
                     {Control::QXD_IDC_FINISH_CHOICE_Z_FOLD_TYPE, State::Shown},
                     {Control::QXD_IDC_FINISH_STATIC_SEPARATE_LINE, State::Shown},
                     {Control::QXD_IDC_FINISH_CHOICE_PRINTERSTAMP, State::Shown},
                     {Control::QXD_IDC_FINISH_CHOICE_FOLDING, State::Hidden},
                     {Control::QXD_IDC_FINISH_BUTTON_FOLDING, State::Hidden},
                 });
}

// Without a model nothing is known to be missing, and nothing is hidden for it.
TEST_F(DeviceFeaturesTest, NoModelHidesNothing) {
    EXPECT_FALSE(UiDeviceLacksFeatureOf(nullptr, Control::QXD_IDC_FINISH_CHOICE_STAPLE));
    UseModel(Model("QSVLM4020.PPD"));
    if (HasFatalFailure()) return;
    EXPECT_TRUE(UiDeviceLacksFeatureOf(ctx_, Control::QXD_IDC_FINISH_CHOICE_STAPLE));
    EXPECT_FALSE(UiDeviceLacksFeatureOf(ctx_, Control::QXD_IDC_FINISH_CHOICE_SORT));
    const ModelImage* image = ctx_->modelImage;
    ctx_->modelImage = nullptr;
    EXPECT_FALSE(UiDeviceLacksFeatureOf(ctx_, Control::QXD_IDC_FINISH_CHOICE_STAPLE));
    ctx_->modelImage = image;
}

}  // namespace
