// The finishing a printer's model does not describe is not on its sheet: the monochrome
// printer has no finisher, so its Finish page shows no stapling or punching; neither model
// describes Z-folding, a printer stamp or folding, so neither page shows them. What the
// model does describe stays, greyed while its conditions say so.
//
// The binding and punch edges a person chose stay as chosen when the page turns: every edge is
// offered in either orientation, and the sheet shows the edge the job names. Only a booklet's
// edge is not: the copier binds a landscape booklet at the top, the monochrome printer binds
// booklets on portrait pages only, and the models' actions on the orientation say what then.
#include <string>
#include <vector>

#include <platform/user_control.h>

#include "model/public_fields.h"
#include "paths_fixture.h"
#include "qsvl/le_bytes.h"
#include "session/devmode_merge.h"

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
                                       // The heading greys with the box it heads.
                                       {Control::QXD_IDC_FINISH_STATIC_STAPLE_TERM, State::Disabled},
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

// The hidden state comes from the conditions of each control's own node and from nothing else:
// a model that offers Z-folding and a printer stamp (their switches' nodes without the hide)
// shows those switches while the headings keep what their own nodes say, and a heading the
// model gives no node at all is left shown, whatever the model lacks.
TEST_F(DeviceFeaturesTest, EachControlFollowsItsOwnNodesConditions) {
    std::string text = Model("QSVLC4525.PPD");
    for (const char* row : {"  QXD_IDC_FINISH_CHOICE_Z_FOLD NotOffered NotOffered NULL NULL NULL NULL NULL\n",
                            "  QXD_IDC_FINISH_CHOICE_PRINTERSTAMP NotOffered NotOffered NULL NULL NULL NULL NULL\n",
                            "  QXD_IDC_FINISH_STATIC_SEPARATE_LINE NotOffered NotOffered NULL NULL NULL NULL NULL\n",
                            "*OpenUI *QXD_IDC_FINISH_STATIC_SEPARATE_LINE: TypeUnknown\n"
                            "*CloseUI: *QXD_IDC_FINISH_STATIC_SEPARATE_LINE\n"}) {
        const size_t at = text.find(row);
        ASSERT_NE(at, std::string::npos) << row;
        text.erase(at, std::string(row).size());
    }
    Expect(text, {
                     {Control::QXD_IDC_FINISH_CHOICE_Z_FOLD, State::Shown},
                     {Control::QXD_IDC_FINISH_CHOICE_PRINTERSTAMP, State::Shown},
                     {Control::QXD_IDC_FINISH_STATIC_Z_FOLD_TERM, State::Hidden},
                     {Control::QXD_IDC_FINISH_CHOICE_Z_FOLD_TYPE, State::Hidden},
                     {Control::QXD_IDC_FINISH_CHOICE_FOLDING, State::Hidden},
                     {Control::QXD_IDC_FINISH_STATIC_SEPARATE_LINE, State::Shown},
                 });
}

// The dialogs' boxes the printers do not offer (the margin dialog's crop and creep choices, the
// custom sizes' third unit, the input dialog's second boxes) and the size boxes of the unit not
// in force are hidden by the conditions of their nodes: a model that drops the condition shows
// the box, the unit's boxes follow the unit chosen.
struct DialogBoxCase {
    const char* model;
    WORD page, control;
    LONG unit;         // zdmDspUnit: 0 millimetres, 1 inches
    const char* drop;  // the node's condition row the model leaves out, or nullptr
    bool shown;
};

class DialogBoxTest : public DeviceFeaturesTest, public ::testing::WithParamInterface<DialogBoxCase> {};

TEST_P(DialogBoxTest, FollowsItsNodesConditions) {
    const DialogBoxCase& c = GetParam();
    std::string text = Model(c.model);
    if (c.drop != nullptr) {
        const size_t at = text.find(c.drop);
        ASSERT_NE(at, std::string::npos) << c.drop;
        text.erase(at, std::string(c.drop).size());
    }
    UseModel(text);
    if (HasFatalFailure()) return;
    CfgSetItemValue(ctx_, Item::zdmDspUnit, static_cast<ULONG_PTR>(c.unit));
    HWND page = OpenChildPage(c.page);
    ASSERT_NE(page, nullptr);
    HWND control = GetDlgItem(page, c.control);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(Shown(control), c.shown);
    DestroyWindow(page);
}

constexpr const char* kCropsRow = "  QXD_IDC_MARGIN_CHOICE_CROPS NotOffered NotOffered NULL NULL NULL NULL NULL\n";
constexpr const char* kMiscRow = "  QXD_IDC_FREESIZE_EDIT_LENGTH_MISC NotOffered NotOffered NULL NULL NULL NULL NULL\n";
constexpr const char* kSecondRow = "  QXD_IDC_FREE_EDIT_LENGTH2 NotOffered NotOffered NULL NULL NULL NULL NULL\n";
constexpr const char* kInchRow = "  QXD_IDC_FREESIZE_EDIT_LENGTH_INCH NULL SizesInMillimetres NULL NULL NULL NULL NULL\n";
constexpr WORD kMargin = Page::QXD_IDD_DIALOG_MARGIN;
constexpr WORD kSizes = Page::QXD_IDD_DIALOG_FREESIZE;
constexpr WORD kInput = Page::QXD_IDD_DIALOG_FREESIZE_INPUT;

INSTANTIATE_TEST_SUITE_P(
    Cases, DialogBoxTest,
    ::testing::Values(DialogBoxCase{"QSVLC4525.PPD", kMargin, Control::QXD_IDC_MARGIN_CHOICE_CROPS, 0, nullptr, false},
                      DialogBoxCase{"QSVLC4525.PPD", kMargin, Control::QXD_IDC_MARGIN_CHOICE_CROPS, 0, kCropsRow, true},
                      DialogBoxCase{"QSVLM4020.PPD", kSizes, Control::QXD_IDC_FREESIZE_EDIT_LENGTH_MISC, 0, nullptr, false},
                      DialogBoxCase{"QSVLM4020.PPD", kSizes, Control::QXD_IDC_FREESIZE_EDIT_LENGTH_MISC, 0, kMiscRow, true},
                      DialogBoxCase{"QSVLM4020.PPD", kInput, Control::QXD_IDC_FREE_EDIT_LENGTH2, 0, nullptr, false},
                      DialogBoxCase{"QSVLM4020.PPD", kInput, Control::QXD_IDC_FREE_EDIT_LENGTH2, 0, kSecondRow, true},
                      DialogBoxCase{"QSVLC4525.PPD", kSizes, Control::QXD_IDC_FREESIZE_EDIT_LENGTH_MM, 0, nullptr, true},
                      DialogBoxCase{"QSVLC4525.PPD", kSizes, Control::QXD_IDC_FREESIZE_EDIT_LENGTH_MM, 1, nullptr, false},
                      DialogBoxCase{"QSVLC4525.PPD", kSizes, Control::QXD_IDC_FREESIZE_EDIT_LENGTH_INCH, 1, nullptr, true},
                      DialogBoxCase{"QSVLC4525.PPD", kSizes, Control::QXD_IDC_FREESIZE_EDIT_LENGTH_INCH, 0, nullptr, false},
                      DialogBoxCase{"QSVLC4525.PPD", kSizes, Control::QXD_IDC_FREESIZE_EDIT_LENGTH_INCH, 0, kInchRow, true}));

// Turning the page on the first page of the sheet, as a person clicks Portrait or Landscape.
class EdgeTurnTest : public DeviceFeaturesTest {
protected:
    // The orientation radio buttons of the first page (they have no name of their own).
    static constexpr WORD kPortraitButton = 2026;
    static constexpr WORD kLandscapeButton = 2027;
    LONG Raw(WORD id) { return static_cast<LONG>(CfgGetItemValue(ctx_, id)); }
    void PutRaw(WORD id, LONG v) { CfgSetItemValue(ctx_, id, static_cast<ULONG_PTR>(v)); }
    void SetUp() override {
        DeviceFeaturesTest::SetUp();
        UseModel(Model("QSVLC4525.PPD"), {u"Duplex"});  // two-sided printing needs the copier's unit
    }
    HWND OpenPortraitPresetPage() {
        PutRaw(Item::dmOrientation, 1);
        PutRaw(Item::zdmFuncSelectNup, 0);
        PutRaw(Item::zdmFuncSelectDuplex, 0);
        return OpenChildPage(Page::QXD_IDD_PRESET);
    }
    // The row the layout page's binding-edge list shows selected (-1: none).
    LRESULT ShownBindingRow() {
        HWND page = OpenChildPage(Page::QXD_IDD_EDIT);
        if (page == nullptr) return -2;
        const LRESULT row = SendMessageW(GetDlgItem(page, Control::QXD_IDC_EDIT_CHOICE_DUPLEX_TYPE), LB_GETCURSEL, 0, 0);
        DestroyWindow(page);
        return row;
    }
};

TEST_F(EdgeTurnTest, TheChosenEdgesStayWhenThePageTurnsAndABookletStaysABooklet) {
    struct Case {
        LONG binding, landscapeBinding, portraitAgain;  // zdmDuplexType: portrait, landscape, portrait
        LONG punch;                                     // zdmPunchType, never changed by a turn
    };
    const Case cases[] = {
        {3, 3, 3, 1},     // left edge
        {2, 2, 2, 3},     // right edge
        {1, 1, 1, 2},     // top edge
        {18, 17, 18, 1},  // booklet bound on the left: a landscape booklet is bound at the top
        {19, 17, 18, 1},  // booklet bound on the right likewise, and on the left when turned back
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("binding " + std::to_string(c.binding) + ", punch " + std::to_string(c.punch));
        HWND page = OpenPortraitPresetPage();
        ASSERT_NE(page, nullptr);
        PutRaw(Item::zdmFuncSelectDuplex, 1);
        PutRaw(Item::zdmDuplexType, c.binding);
        PutRaw(Item::zdmPunchType, c.punch);
        Click(page, kLandscapeButton);
        ASSERT_EQ(Raw(Item::dmOrientation), 2);
        EXPECT_EQ(Raw(Item::zdmDuplexType), c.landscapeBinding);
        EXPECT_EQ(Raw(Item::zdmPunchType), c.punch);
        EXPECT_GE(ShownBindingRow(), 0) << "the landscape list shows the edge the job names";
        Click(page, kPortraitButton);
        ASSERT_EQ(Raw(Item::dmOrientation), 1);
        EXPECT_EQ(Raw(Item::zdmDuplexType), c.portraitAgain);
        EXPECT_EQ(Raw(Item::zdmPunchType), c.punch);
        EXPECT_GE(ShownBindingRow(), 0) << "the portrait list shows the edge the job names";
        DestroyWindow(page);
    }
}

// The monochrome printer has no landscape booklet: turned to landscape, a booklet gives way to
// two-sided printing bound on the left edge, which its list shows.
class MonochromeEdgeTurnTest : public EdgeTurnTest {
protected:
    void SetUp() override {
        DeviceFeaturesTest::SetUp();
        UseModel(Model("QSVLM4020.PPD"));
    }
};

TEST_F(MonochromeEdgeTurnTest, ALandscapeBookletIsBoundOnTheLeft) {
    HWND page = OpenPortraitPresetPage();
    ASSERT_NE(page, nullptr);
    PutRaw(Item::zdmFuncSelectDuplex, 1);
    PutRaw(Item::zdmDuplexType, 18);
    Click(page, kLandscapeButton);
    ASSERT_EQ(Raw(Item::dmOrientation), 2);
    EXPECT_EQ(Raw(Item::zdmDuplexType), 3);
    EXPECT_EQ(Raw(Item::zdmFuncSelectDuplex), 1);
    EXPECT_GE(ShownBindingRow(), 0);
    DestroyWindow(page);
}

// Two pages on a portrait page print on a landscape sheet; the edges chosen stay as they are.
TEST_F(EdgeTurnTest, PagesPerSheetLeaveTheEdgesAsChosen) {
    HWND first = OpenPortraitPresetPage();
    ASSERT_NE(first, nullptr);
    DestroyWindow(first);
    PutRaw(Item::zdmDuplexType, 3);
    PutRaw(Item::zdmPunchType, 1);
    HWND page = OpenChildPage(Page::QXD_IDD_EDIT);
    ASSERT_NE(page, nullptr);
    Click(page, Control::QXD_IDC_EDIT_CHOICE_NUP);
    ASSERT_EQ(Raw(Item::zdmFuncSelectNup), 1);
    ASSERT_EQ(Raw(Item::dmOrientation), 1);
    EXPECT_EQ(Raw(Item::zdmDuplexType), 3);
    EXPECT_EQ(Raw(Item::zdmPunchType), 1);
    DestroyWindow(page);
}

// With the finisher installed the copier punches in either orientation; A5 it cannot punch.
TEST_F(EdgeTurnTest, TheCopierPunchesLandscapePagesToo) {
    PutRaw(Item::zdmOutputOptionType14, 1);  // the finisher (QXD_OptionFin500)
    struct Case {
        LONG orientation;
        WORD paper;
        bool offered;
    };
    for (const Case& c : {Case{1, Resource::IDS_PAPERSIZE_A4, true}, Case{2, Resource::IDS_PAPERSIZE_A4, true},
                          Case{2, Resource::IDS_PAPERSIZE_LETTER, true}, Case{2, Resource::IDS_PAPERSIZE_A5, false}}) {
        SCOPED_TRACE("orientation " + std::to_string(c.orientation) + ", paper " + std::to_string(c.paper));
        PutRaw(Item::dmOrientation, c.orientation);
        ItemDescriptor* paper = CfgFindItem(ctx_, Item::dmPaperSize);
        ASSERT_NE(paper, nullptr);
        CfgWriteItemEncoded(ctx_, paper, c.paper);
        HWND page = OpenChildPage(Page::QXD_IDD_FINISH);
        ASSERT_NE(page, nullptr);
        HWND punch = GetDlgItem(page, Control::QXD_IDC_FINISH_CHOICE_PUNCH);
        ASSERT_NE(punch, nullptr);
        EXPECT_TRUE(Shown(punch));
        EXPECT_EQ(IsWindowEnabled(punch) != FALSE, c.offered);
        DestroyWindow(page);
    }
}

// An application's own device mode (public fields only) that turns the page leaves the
// printer's private settings in force as they are: the binding and punch edges they hold are
// edges the landscape page offers too, and the sheet shows them as held. A device mode with
// our private part brings its own edges, which are taken as they come.
TEST_F(EdgeTurnTest, AnApplicationsTurnedDeviceModeKeepsTheHeldEdges) {
    struct Case {
        const char* what;
        bool ownPrivatePart;   // the device mode carries our private part (made on a landscape page)
        SHORT orientation;     // its dmOrientation
        LONG binding, punch;   // the edges held before the merge (portrait) or carried (own part)
        LONG mergedBinding, mergedPunch;
    };
    const Case cases[] = {
        {"application, landscape, bound left", false, 2, 3, 1, 3, 1},
        {"application, landscape, bound right", false, 2, 2, 3, 2, 3},
        {"application, landscape, bound top", false, 2, 1, 2, 1, 2},
        {"application, portrait", false, 1, 3, 1, 3, 1},
        {"own, landscape, bound top", true, 2, 1, 2, 1, 2},
        {"own, landscape, bound left", true, 2, 3, 1, 3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HWND first = OpenPortraitPresetPage();
        ASSERT_NE(first, nullptr);
        DestroyWindow(first);
        std::vector<BYTE> in;
        if (c.ownPrivatePart) {
            PutRaw(Item::dmOrientation, c.orientation);
            PutRaw(Item::zdmDuplexType, c.binding);
            PutRaw(Item::zdmPunchType, c.punch);
            in.assign(ctx_->devmode, ctx_->devmode + kDevmodeSize);
            LeWrite32(in.data() + kDmFields, LeRead32(in.data() + kDmFields) | DM_ORIENTATION | DM_DUPLEX);
            PutRaw(Item::dmOrientation, 1);
            PutRaw(Item::zdmDuplexType, 3);
            PutRaw(Item::zdmPunchType, 1);
        } else {
            PutRaw(Item::zdmDuplexType, c.binding);
            PutRaw(Item::zdmPunchType, c.punch);
            in.assign(kPublicDevmodeSize, 0);
            LeWrite16(in.data() + kDmSize, static_cast<WORD>(kPublicDevmodeSize));
            LeWrite16(in.data() + kDmSpecVersion, 0x401);
            LeWrite32(in.data() + kDmFields, DM_ORIENTATION | DM_DUPLEX);
        }
        LeWrite16(in.data() + kDmOrientation, static_cast<WORD>(c.orientation));
        LeWrite16(in.data() + kDmDuplex, DMDUP_SIMPLEX);
        ASSERT_EQ(CfgApplyDevmodeBounded(ctx_, in.data(), in.size(), kApplyMerge), 1);
        ASSERT_EQ(Raw(Item::dmOrientation), c.orientation);
        ASSERT_EQ(Raw(Item::zdmFuncSelectDuplex), 0);
        EXPECT_EQ(Raw(Item::zdmDuplexType), c.mergedBinding);
        EXPECT_EQ(Raw(Item::zdmPunchType), c.mergedPunch);

        // Two-sided ticked on the layout page binds on the edge the merge left.
        HWND page = OpenChildPage(Page::QXD_IDD_EDIT);
        ASSERT_NE(page, nullptr);
        Click(page, Control::QXD_IDC_EDIT_CHOICE_DUPLEX);
        EXPECT_EQ(Raw(Item::zdmFuncSelectDuplex), 1);
        EXPECT_EQ(Raw(Item::zdmDuplexType), c.mergedBinding);
        DestroyWindow(page);
    }
}

}  // namespace
