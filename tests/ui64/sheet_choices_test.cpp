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
