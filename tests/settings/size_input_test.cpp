// Feature module 3: the inch values of a custom paper size kept in step with the
// custom-size dialogs and the device mode, through the module dispatch.
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "qsvl/le_bytes.h"
#include "session/feature_modules.h"
#include "settings/custom_sizes.h"
#include "settings/hook_dispatch.h"
#include "settings/page_table.h"
#include "store/free_size_limits.h"
#include "store_fixture.h"

namespace {

// Sends size-input events with a small record and checks how the record and the two inch items
// change. The inch items hold hundredths of an inch, the device mode tenths of a millimetre, and
// the changed and accepted edits 1/1200 inch, so most expected numbers are unit conversions. The
// module acts only while custom paper, inch display and paper input are all selected, which SetUp
// arranges. A return of 1 means the event was answered, not that anything changed.
class SizeInputTest : public StoreContextTest {
protected:
    // The base SetUp comes first because Set works on the inherited fixture state. 1100 by 850 is
    // 11 by 8.5 inches, the start that later tests compare against.
    void SetUp() override {
        StoreContextTest::SetUp();
        InchCustomPaper(true, true, true);
        Set(Item::zdmPaperINCHLength, 1100);
        Set(Item::zdmPaperINCHWidth, 850);
    }
    // Each flag switches one precondition on its own, so a test can break exactly one. 256 is the
    // Windows user-defined paper size and 9 is A4.
    void InchCustomPaper(bool custom, bool inch, bool paperInput) {
        Set(Item::dmPaperSize, custom ? 256 : 9);
        Set(Item::zdmDspUnit, inch ? 1 : 0);
        Set(Item::wdmInputFreeSizeType, paperInput ? 1 : 0);
    }
    // The lookups use EXPECT, so a missing page or control is recorded as a failure and null is
    // returned while the test goes on.
    ControlEntry* Control(SHORT page, WORD id) {
        PageEntry* p = CfgFindPage(ctx, page);
        EXPECT_NE(p, nullptr) << page;
        ControlEntry* c = p ? CfgFindControlByCtrlId(ctx, p, id) : nullptr;
        EXPECT_NE(c, nullptr) << id;
        return c;
    }
    ControlEntry* Input(WORD id) { return Control(Page::QXD_IDD_DIALOG_FREESIZE_INPUT, id); }
    // The same record goes through the dispatcher and then straight to the hook, so an expected
    // result has to hold after both calls. The return value is the hook's own.
    LONG Send(LONG event, CfgSizeInputEvent* e) {
        CfgDispatchEvent(ctx, event, e);
        return StoSizeInputEventHook(ctx, event, e, nullptr);
    }
    LONG Length() { return static_cast<LONG>(Value(Item::zdmPaperINCHLength)); }
    LONG Width() { return static_cast<LONG>(Value(Item::zdmPaperINCHWidth)); }
};

TEST_F(SizeInputTest, EditsShowAndTakeTheInchValues) {
    struct Case {
        WORD control;
        ULONG_PTR shown;
    };
    // The spin row expects 7, the value the record starts with: the shown and refreshed events
    // fill in edits only, yet a spin is still answered with 1.
    for (const Case& c : {Case{Control::QXD_IDC_FREE_EDIT_LENGTH1, 1100}, Case{Control::QXD_IDC_FREE_EDIT_LENGTH3, 1100},
                          Case{Control::QXD_IDC_FREE_EDIT_WIDTH2, 850}, Case{Control::QXD_IDC_FREE_SPIN_WIDTH2, 7}}) {
        for (LONG event : {kEventSizeEditShown, kEventSizeEditRefreshed}) {
            CfgSizeInputEvent e{Input(c.control), 7, 0, 0};
            EXPECT_EQ(Send(event, &e), 1);
            EXPECT_EQ(e.value, c.shown) << c.control << " event " << event;
        }
    }
    // A typed value is already in hundredths of an inch and is stored as it is, unlike the changed
    // and accepted values below.
    CfgSizeInputEvent typed{Input(Control::QXD_IDC_FREE_EDIT_LENGTH2), 1400, 0, 0};
    Send(kEventSizeEditTyped, &typed);
    EXPECT_EQ(Length(), 1400);
    EXPECT_EQ(Width(), 850);
    // 10200/1200 inch is 8.5 inches: 850 hundredths.
    for (LONG event : {kEventSizeEditChanged, kEventSizeEditAccepted}) {
        // Resetting the width to 1 makes each event prove its own write; otherwise the second
        // could pass on the first one's 850.
        Set(Item::zdmPaperINCHWidth, 1);
        CfgSizeInputEvent changed{Input(Control::QXD_IDC_FREE_EDIT_WIDTH1), 10200, 0, 0};
        Send(event, &changed);
        EXPECT_EQ(Width(), 850) << event;
    }
    CfgSizeInputEvent spin{Input(Control::QXD_IDC_FREE_SPIN_LENGTH3), 1700, 0, 0};
    Send(kEventSizeSpinMoved, &spin);
    EXPECT_EQ(Length(), 1700);
    CfgSizeInputEvent editAsSpin{Input(Control::QXD_IDC_FREE_EDIT_LENGTH3), 1800, 0, 0};
    Send(kEventSizeSpinMoved, &editAsSpin);
    EXPECT_EQ(Length(), 1700) << "event 43 moves spins only";
}

TEST_F(SizeInputTest, WithoutInchCustomPaperTheEventsAreAnsweredButChangeNothing) {
    struct Case {
        bool custom, inch, paperInput;
    };
    // Each row turns off one of the three conditions and leaves the other two on, so every
    // condition is shown to be needed.
    for (const Case& c : {Case{false, true, true}, Case{true, false, true}, Case{true, true, false}}) {
        InchCustomPaper(c.custom, c.inch, c.paperInput);
        CfgSizeInputEvent typed{Input(Control::QXD_IDC_FREE_EDIT_LENGTH1), 1400, 0, 0};
        EXPECT_EQ(Send(kEventSizeEditTyped, &typed), 1);
        CfgSizeInputEvent shown{Input(Control::QXD_IDC_FREE_EDIT_LENGTH1), 7, 0, 0};
        EXPECT_EQ(Send(kEventSizeEditShown, &shown), 1);
        EXPECT_EQ(shown.value, 7u);
        // A zeroed buffer stands in for the device mode. The record's value staying 0 says no
        // geometry was given; it becomes 1 when the sizes are written.
        std::vector<BYTE> devmode(CfgGetDevmodeSize());
        CfgSizeInputEvent geometry{devmode.data(), 0, 0, 0};
        EXPECT_EQ(Send(kEventSourcePaperGeometry, &geometry), 1);
        EXPECT_EQ(geometry.value, 0u);
        EXPECT_EQ(Length(), 1100) << c.custom << c.inch << c.paperInput;
    }
}

TEST_F(SizeInputTest, DeviceModeSizesConvertBetweenTenthsOfMillimetresAndHundredthsOfInches) {
    std::vector<BYTE> devmode(CfgGetDevmodeSize());
    BYTE* length = CfgGetItemAddressIn(devmode.data(), Item(Item::dmPaperLength));
    BYTE* width = CfgGetItemAddressIn(devmode.data(), Item(Item::dmPaperWidth));
    ASSERT_TRUE(length && width);
    // Tenths of a millimetre become hundredths of an inch by * 100 / 254: 2158 gives 849.6, cut to
    // 849, while 2794 gives exactly 1100.
    LeWrite16(length, 2158);
    LeWrite16(width, 2794);
    CfgSizeInputEvent merged{devmode.data(), 0, 0, 0};
    EXPECT_EQ(Send(kEventMergeTookPublic, &merged), 1);
    EXPECT_EQ(Length(), 849) << "truncated";
    EXPECT_EQ(Width(), 1100);

    // The way back is raised until it gives the inch value again: 849 -> 2157, not 2156.
    struct Case {
        LONG inch;
        WORD tenths;
    };
    // 849 * 254 / 100 is 2156 after truncation, but 2156 converts back to 848, so 2157 is
    // expected. Likewise 1 gives 2, which converts back to 0, so 3 is needed. 850 and 1100 convert
    // exactly.
    for (const Case& c : {Case{850, 2159}, Case{1100, 2794}, Case{849, 2157}, Case{1, 3}}) {
        Set(Item::zdmPaperINCHLength, c.inch);
        CfgSizeInputEvent geometry{devmode.data(), 0, 0, 0};
        EXPECT_EQ(Send(kEventSourcePaperGeometry, &geometry), 1);
        EXPECT_EQ(LeRead16(length), c.tenths) << c.inch;
        EXPECT_EQ(geometry.value, 1u);
        EXPECT_EQ(static_cast<LONG>(LeRead16(length)) * 100 / 254, c.inch);
    }
}

TEST_F(SizeInputTest, SyncTakesTheCustomSizeIntoTheInchValuesThroughUsableEdits) {
    Set(Item::zdmPaperFreeSizeLength, 13200);  // 11 inches
    Set(Item::zdmPaperFreeSizeWidth, 10200);   // 8.5 inches
    // With every length edit hidden there is nothing to bring in line.
    PageEntry* page = CfgFindPage(ctx, Page::QXD_IDD_DIALOG_FREESIZE_INPUT);
    ASSERT_NE(page, nullptr);
    // 1 is a marker: a sync that ran for the length would replace it with 1100.
    Set(Item::zdmPaperINCHLength, 1);
    for (WORD id : {Control::QXD_IDC_FREE_EDIT_LENGTH1, Control::QXD_IDC_FREE_EDIT_LENGTH2,
                    Control::QXD_IDC_FREE_EDIT_LENGTH3})
        Input(id)->stateFlags = 2;
    EXPECT_EQ(StoFindUsableSizeOption(ctx, page, TRUE), nullptr);
    CfgSizeInputEvent sync{nullptr, 0, 0, 0};
    EXPECT_EQ(Send(kEventSizeSync, &sync), 1);
    EXPECT_EQ(Length(), 1);
    // Only the third length edit is usable now, so the search must pass over the two hidden ones.
    // TRUE asks for a length edit and FALSE for a width edit, where the first is still usable.
    Input(Control::QXD_IDC_FREE_EDIT_LENGTH3)->stateFlags = 0;
    EXPECT_EQ(StoFindUsableSizeOption(ctx, page, TRUE), Input(Control::QXD_IDC_FREE_EDIT_LENGTH3));
    EXPECT_EQ(StoFindUsableSizeOption(ctx, page, FALSE), Input(Control::QXD_IDC_FREE_EDIT_WIDTH1));
    Send(kEventSizeSync, &sync);
    EXPECT_EQ(Length(), 1100);
    EXPECT_EQ(Width(), 850);
}

TEST_F(SizeInputTest, LimitsAndNumberEditsAnswerThroughTheRecord) {
    // No custom-size limit rows in this configuration: the record keeps what it held.
    CfgSizeInputEvent limits{Input(Control::QXD_IDC_FREE_EDIT_LENGTH1), 5, 6, 0};
    EXPECT_EQ(Send(kEventSizeLimits, &limits), 1);
    EXPECT_EQ(limits.value, 5u);
    EXPECT_EQ(limits.limitsGiven, 0u);
    // -7 is a marker that shows the outputs stay untouched when the limit functions return 0.
    LONG low = -7, high = -7;
    EXPECT_EQ(StoGetFreeSizeLimits(ctx, 1, 1, &low, &high, TRUE), 0);
    EXPECT_EQ(StoGetControlSizeLimits(ctx, Input(Control::QXD_IDC_FREE_SPIN_WIDTH1), &low, &high), 0);
    EXPECT_EQ(low, -7);
    EXPECT_EQ(StoFindModelNameIndex(ctx), nullptr);

    struct Case {
        SHORT page;
        WORD control;
        ULONG_PTR answer;
    };
    const SHORT size = Page::QXD_IDD_DIALOG_FREESIZE;
    const SHORT input = Page::QXD_IDD_DIALOG_FREESIZE_INPUT;
    // Edits on both pages answer 1; spins leave the 9 that the record came with.
    for (const Case& c : {Case{size, Control::QXD_IDC_FREESIZE_EDIT_LENGTH_MM, 1},
                          Case{size, Control::QXD_IDC_FREESIZE_EDIT_WIDTH_MISC, 1},
                          Case{size, Control::QXD_IDC_FREESIZE_SPIN_LENGTH_INCH, 9},
                          Case{input, Control::QXD_IDC_FREE_EDIT_WIDTH3, 1},
                          Case{input, Control::QXD_IDC_FREE_SPIN_LENGTH1, 9}}) {
        CfgSizeInputEvent e{Control(c.page, c.control), 9, 0, 0};
        EXPECT_EQ(Send(kEventSizeEditIsNumber, &e), 1);
        EXPECT_EQ(e.value, c.answer) << c.control;
    }
    // Events that are not the module's are not answered and their records not read.
    DWORD answer = 3;
    EXPECT_EQ(StoSizeInputEventHook(ctx, kEventPaperSourceList, &answer, nullptr), 0);
    EXPECT_EQ(answer, 3u);
}

}  // namespace
