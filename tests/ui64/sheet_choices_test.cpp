// What a person chooses on the reference models' pages is what the device mode holds
// afterwards, in a form the rules of the settings library keep: the kind of N-up chosen
// brings a layout of that kind, in either orientation.
#include <string>
#include <vector>

#include <platform/user_control.h>

#include "model/validity.h"
#include "paths_fixture.h"

namespace {

class SheetChoicesTest : public PathsTest {
protected:
    struct NupKindRow {
        int comboIndex;  // row of the kind box
        LONG kind;       // zdmNUPPOSTKind it stores
    };

    LONG Raw(WORD id) { return static_cast<LONG>(CfgGetItemValue(ctx_, id)); }
    void PutRaw(WORD id, LONG v) { CfgSetItemValue(ctx_, id, static_cast<ULONG_PTR>(static_cast<DWORD>(v))); }

    // For each orientation and kind: N-up on, the kind chosen in its box; the layout stored
    // is one of that kind, and the validation a device mode goes through on its way to the
    // job keeps the kind.
    void ChooseEveryKind(const char* model, const std::vector<NupKindRow>& rows) {
        UseModel(ReferenceModelText(model));
        if (HasFatalFailure()) return;
        for (LONG orientation : {1L, 2L}) {
            // One-sided, so that the poster kind is offered too.
            PutRaw(Item::zdmFuncSelectDuplex, 0);
            PutRaw(Item::dmDuplex, 1);
            PutRaw(Item::dmOrientation, orientation);
            PutRaw(Item::zdmFuncSelectNup, 0);
            HWND page = OpenChildPage(Page::QXD_IDD_EDIT);
            ASSERT_NE(page, nullptr);
            Click(page, Control::QXD_IDC_EDIT_CHOICE_NUP);
            ASSERT_EQ(Raw(Item::zdmFuncSelectNup), 1);
            HWND kinds = GetDlgItem(page, Control::QXD_IDC_EDIT_CHOICE_NUP_KIND);
            ASSERT_NE(kinds, nullptr);
            // Backwards, so that every choice changes the kind.
            for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
                SCOPED_TRACE(std::string(model) + (orientation == 1 ? " portrait" : " landscape") + " kind row " +
                             std::to_string(row->comboIndex));
                ASSERT_TRUE(PlatChooseListItem(kinds, row->comboIndex));
                PlatPumpMessages();
                EXPECT_EQ(Raw(Item::zdmNUPPOSTKind), row->kind);
                const LONG type = Raw(Item::zdmNUPType);
                EXPECT_EQ(CfgGetNupKindOfType(type), row->kind) << "layout " << type;
                ItemDescriptor* d = CfgFindItem(ctx_, Item::zdmNUPType);
                ASSERT_NE(d, nullptr);
                EXPECT_TRUE(CfgIsMappedValue(ctx_, d, static_cast<ULONG_PTR>(type))) << "layout " << type;
                EXPECT_EQ(CfgValidateItemValue(Item::zdmNUPType, type, ctx_), 1);
                EXPECT_EQ(Raw(Item::zdmNUPType), type);
                EXPECT_EQ(Raw(Item::zdmNUPPOSTKind), row->kind);
            }
            DestroyWindow(page);
        }
    }
};

TEST_F(SheetChoicesTest, EveryNupKindOfTheCopierBringsALayoutOfItsKind) {
    ChooseEveryKind("QSVLC4525.PPD", {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 9}});
}

TEST_F(SheetChoicesTest, EveryNupKindOfTheMonochromePrinterBringsALayoutOfItsKind) {
    ChooseEveryKind("QSVLM4020.PPD", {{0, 1}, {1, 2}, {2, 9}});
}

// Every device mode taken in spools in EMF format again, so the Others page shows no box for
// it on either reference model: a box a person unticks would be ticked again at the next
// opening. The settings hold it on.
class EmfSpoolBoxTest : public SheetChoicesTest {
protected:
    void Expect(const char* model) {
        UseModel(ReferenceModelText(model));
        if (HasFatalFailure()) return;
        HWND page = OpenChildPage(Page::QXD_IDD_OTHERS);
        ASSERT_NE(page, nullptr);
        HWND box = GetDlgItem(page, Control::QXD_IDC_OTHERS_CHOICE_EMFSPOOL);
        ASSERT_NE(box, nullptr);
        EXPECT_FALSE(Shown(box));
        EXPECT_EQ(Raw(Item::zdmExtOutputEMFSpool), 1);
        DestroyWindow(page);
    }
};

TEST_F(EmfSpoolBoxTest, TheCopierShowsNone) { Expect("QSVLC4525.PPD"); }
TEST_F(EmfSpoolBoxTest, TheMonochromePrinterShowsNone) { Expect("QSVLM4020.PPD"); }

}  // namespace

namespace {

// Stapling and punching need the finisher: the copier offers them greyed until its finisher
// is installed.
class FinishingBoxesTest : public SheetChoicesTest {
protected:
    void Expect(const char* model, bool shown) {
        UseModel(ReferenceModelText(model));
        if (HasFatalFailure()) return;
        HWND page = OpenChildPage(Page::QXD_IDD_FINISH);
        ASSERT_NE(page, nullptr);
        for (WORD id : {Control::QXD_IDC_FINISH_CHOICE_STAPLE, Control::QXD_IDC_FINISH_CHOICE_PUNCH}) {
            HWND box = GetDlgItem(page, id);
            ASSERT_NE(box, nullptr) << id;
            EXPECT_EQ(Shown(box), shown) << id;
            EXPECT_FALSE(IsWindowEnabled(box)) << id;
        }
        DestroyWindow(page);
    }
};

TEST_F(FinishingBoxesTest, TheCopierWithoutItsFinisherGreysThem) { Expect("QSVLC4525.PPD", true); }

}  // namespace

namespace {

// A tray chosen on the first page that holds other paper than the size chosen (the device
// sheet says which) asks; the answer's resolution in the model decides what follows, and
// nothing else: OK prints on the tray's paper (as the output size while one is chosen and its
// list offers that paper, else as the paper), Cancel keeps the tray and the paper chosen before.
class TrayPaperTest : public SheetChoicesTest {
protected:
    static constexpr LONG kLetter = 1, kExecutive = 7, kA4 = 9, kA5 = 11;  // stored paper codes
    static constexpr LONG kTray2 = 3, kAutoTray = 7;                    // stored tray codes

    struct Case {
        const char* what;
        LONG held;        // what tray 2 holds
        LONG output;      // the output size chosen before (kOutPaperSameAsSource: none)
        int answer;
        LONG tray, paper, outputAfter;
    };
    // Tray 2 chosen on the first page with the case's settings; one question is asked.
    void ChooseTray2(const Case& c) {
        PutRaw(Item::dmDefaultSource, kAutoTray);
        PutRaw(Item::dmPaperSize, kLetter);
        PutRaw(Item::zdmOutPaperSize, c.output);
        PutRaw(Item::zdmTray2Paper, c.held);
        HWND page = OpenChildPage(Page::QXD_IDD_PRESET);
        ASSERT_NE(page, nullptr);
        HWND trays = GetDlgItem(page, Control::QXD_IDC_PRESET_CHOICE_SOURCETRAY);
        ASSERT_NE(trays, nullptr);
        const auto row = static_cast<int>(SendMessageW(trays, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                                       reinterpret_cast<LPARAM>(u"Tray 2")));
        ASSERT_GE(row, 0);
        PlatClearShownMessageBoxes();
        PlatScriptMessageBoxAnswers({c.answer});
        ASSERT_TRUE(PlatChooseListItem(trays, row));
        PlatPumpMessages();
        EXPECT_EQ(PlatShownMessageBoxes().size(), 1u);
        EXPECT_EQ(Raw(Item::dmDefaultSource), c.tray);
        EXPECT_EQ(Raw(Item::dmPaperSize), c.paper);
        EXPECT_EQ(Raw(Item::zdmOutPaperSize) & 0xFFFF, c.outputAfter);
        DestroyWindow(page);
    }
};

TEST_F(TrayPaperTest, TheTrayQuestionsAnswerDecidesWhatTheTrayBrings) {
    UseModel(ReferenceModelText("QSVLC4525.PPD"));
    if (HasFatalFailure()) return;
    const LONG same = kOutPaperSameAsSource;
    const Case cases[] = {
        {"OK: the tray's paper", kA5, same, IDOK, kTray2, kA5, same},
        {"Cancel: the tray and paper chosen before", kA5, same, IDCANCEL, kAutoTray, kLetter, same},
        {"OK with an output size: the tray's paper as the output size", kA5, kA4, IDOK, kTray2, kLetter, kA5},
        {"OK with an output size its list does not offer: the paper", kExecutive, kA4, IDOK, kTray2, kExecutive,
         same},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ChooseTray2(c);
    }
}

// The question's OK does what its resolution says and no more: a model whose OK brings
// nothing keeps the paper chosen.
TEST_F(TrayPaperTest, AnOkThatBringsNothingKeepsThePaper) {
    std::string text = ReferenceModelText("QSVLC4525.PPD");
    const std::string brings = "TrayHoldsOtherPaper QXD_PrintSizeIllegalMessage MB_ICONQUESTION MB_OKCANCEL AlertAtOnce";
    const size_t at = text.find(brings);
    ASSERT_NE(at, std::string::npos);
    const size_t end = text.find(" }", at);
    text.replace(at, end - at, brings + " NULL");
    UseModel(text);
    if (HasFatalFailure()) return;
    ChooseTray2({"OK, nothing brought", kA5, kOutPaperSameAsSource, IDOK, kTray2, kLetter, kOutPaperSameAsSource});
}

}  // namespace
