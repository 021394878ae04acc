// The single-value items, the print actions and the cover items, through
// QSVLDrvSetStatus and QSVLDrvGetStatus on both reference models.
#include <gtest/gtest.h>

#include "status_test_support.h"

namespace {

using StatusValueTest = StatusItemsTest;

// These have the values of the Windows DM_ORIENTATION, DM_COPIES and DM_DEFAULTSOURCE bits, which
// tell a reader of a DEVMODE which members hold a valid value.
constexpr DWORD kDmFieldOrientation = 0x1;
constexpr DWORD kDmFieldCopies = 0x100;
constexpr DWORD kDmFieldDefaultSource = 0x200;

TEST_F(StatusValueTest, SetWritesTheSettingAndItsDeviceModeFieldBit) {
    struct Case {
        const char* model;
        DWORD id;
        WORD item;
        DWORD value;
        // With 0 the two field-bit steps below are skipped, so such an item is checked for its
        // value alone.
        DWORD fieldBit;  // 0: the item has no public field
    };
    const Case cases[] = {
        {"QSVLC4525.PPD", 2, Item::dmDefaultSource, 3, kDmFieldDefaultSource},
        {"QSVLC4525.PPD", 6, Item::dmOrientation, 2, kDmFieldOrientation},
        {"QSVLC4525.PPD", 9, Item::dmCopies, 12, kDmFieldCopies},
        {"QSVLC4525.PPD", 3, Item::zdmMediaType, 2, 0},
        {"QSVLM4020.PPD", 2, Item::dmDefaultSource, 4, kDmFieldDefaultSource},
        {"QSVLM4020.PPD", 3, Item::zdmMediaType, 268, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " id " + std::to_string(c.id));
        // The printer name joins id and model, because ids 2 and 3 occur on both models: id 2
        // gives P2QSVLC4525.PPD and P2QSVLM4020.PPD, two separate printers.
        const DWORD session = OpenSession("P" + std::to_string(c.id) + c.model, c.model);
        // The bit is cleared first, since a bit already set when the session opens would let the
        // check after the SET pass without the SET having done anything.
        if (c.fieldBit) Put(session, Item::dmFields, Value(session, Item::dmFields) & ~c.fieldBit);
        GuardedRecord record(QSVL_STATUS_VALUE_RECORD_SIZE);
        record.Clear();
        record.Put32(4, c.value);
        EXPECT_EQ(Set(session, c.id, record), 0);
        EXPECT_EQ(Value(session, c.item), c.value);
        if (c.fieldBit) EXPECT_NE(Value(session, Item::dmFields) & c.fieldBit, 0u);
        // This record is not cleared, so its fill pattern stays wherever GET does not write, which
        // is what the check from offset 8 on relies on.
        GuardedRecord back(QSVL_STATUS_VALUE_RECORD_SIZE);
        // GET answers the full record size of 32 although it fills in just the first 8 bytes.
        EXPECT_EQ(Get(session, c.id, back), 32);
        EXPECT_EQ(back.Get32(0), 1u);
        EXPECT_EQ(back.Get32(4), c.value);
        // Only the version and the value are written.
        EXPECT_TRUE(back.UntouchedFrom(8));
        QSVLDrvDisable(session);
    }
}

TEST_F(StatusValueTest, ARefusedValueLeavesTheSettingAndTheFieldBitsAsTheyWere) {
    const DWORD session = OpenSession("P");
    const DWORD source = Value(session, Item::dmDefaultSource);
    // With the bit cleared beforehand, a SET that marked the field before checking the value would
    // show up as a changed dmFields word.
    Put(session, Item::dmFields, Value(session, Item::dmFields) & ~kDmFieldDefaultSource);
    const DWORD fields = Value(session, Item::dmFields);
    GuardedRecord record(QSVL_STATUS_VALUE_RECORD_SIZE);
    record.Clear();
    // The last value is -1 when read as signed, so a signed range check without a lower bound
    // would let it through.
    for (DWORD refused : {0u, 2u, 5u, 0xFFFFFFFFu}) {
        record.Put32(4, refused);
        EXPECT_EQ(Set(session, 2, record), -1) << refused;
        EXPECT_EQ(Value(session, Item::dmDefaultSource), source);
        EXPECT_EQ(Value(session, Item::dmFields), fields);
    }
}

TEST_F(StatusValueTest, GetWithoutARecordAnswersTheSizeAndWritesNothing) {
    const DWORD session = OpenSession("P");
    // A null record of length 0 is a size query. Id 75 answers it too, although
    // ReducedFontIsReadOnly shows that its SET is refused.
    for (DWORD id : {2u, 3u, 5u, 6u, 9u, 75u}) EXPECT_EQ(QSVLDrvGetStatus(session, id, nullptr, 0), 32) << id;
}

TEST_F(StatusValueTest, CapabilityGatesRefuseEveryValue) {
    // The reference models offer neither job notices (capabilities 80, 81) nor the
    // preview (87) nor the printer side (280): SET and GET are refused. The copier's
    // user-quality dialog offers its colour-matching box, so capabilities 276 and 277 are
    // there and items 265 and 266 answer.
    const DWORD session = OpenSession("P");
    GuardedRecord record(QSVL_STATUS_VALUE_RECORD_SIZE);
    EXPECT_EQ(QSVLDrvGetCaps(session, 276, nullptr), 1);
    EXPECT_GT(QSVLDrvGetCaps(session, 277, nullptr), 0);
    EXPECT_EQ(Get(session, 265, record), 32);
    EXPECT_EQ(Get(session, 266, record), 32);
    const struct {
        DWORD id, caps;
    } gates[] = {{52, 80}, {53, 81}, {57, 87}, {268, 280}};
    for (const auto& [id, caps] : gates) {
        // The capability must read 0 first; otherwise the refusals below would say nothing about
        // the gate.
        ASSERT_EQ(QSVLDrvGetCaps(session, caps, nullptr), 0) << id;
        // Both 0 and 1 are tried, because a closed gate refuses switching a function off just as
        // it refuses switching it on.
        for (DWORD value : {0u, 1u}) {
            record.Clear();
            record.Put32(4, value);
            EXPECT_EQ(Set(session, id, record), -1) << id << " " << value;
        }
        EXPECT_EQ(Get(session, id, record), -1) << id;
        EXPECT_EQ(QSVLDrvGetLastError(session), 100u) << id;
    }
}

TEST_F(StatusValueTest, PageSeparationNeedsTheModelIniBitAndTakesOnlyZeroOrOne) {
    // The session is opened before the model file changes and is not reopened, so the bit written
    // below has to take effect on a running session.
    const DWORD session = OpenSession("P");
    GuardedRecord record(QSVL_STATUS_VALUE_RECORD_SIZE);
    record.Clear();
    record.Put32(4, 1);
    EXPECT_EQ(Set(session, 73, record), -1);  // bit 512 of QSVLAPIFunc1 clear
    EXPECT_EQ(Get(session, 73, record), -1);
    WriteModelIni(16, 512);
    // With the gate open, 2 is still refused and the setting stays 0; it is not clamped to 1.
    record.Put32(4, 2);
    EXPECT_EQ(Set(session, 73, record), -1);
    EXPECT_EQ(Value(session, Item::zdmFunc2SelectPageSeparation), 0u);
    record.Put32(4, 1);
    EXPECT_EQ(Set(session, 73, record), 0);
    EXPECT_EQ(Value(session, Item::zdmFunc2SelectPageSeparation), 1u);
    GuardedRecord back(32);
    EXPECT_EQ(Get(session, 73, back), 32);
    EXPECT_EQ(back.Get32(4), 1u);
}

TEST_F(StatusValueTest, ReducedFontIsReadOnly) {
    const DWORD session = OpenSession("P");
    // The setting is written directly, since SET refuses this id. A stored 1 against the 0 in the
    // record below makes a SET that took effect visible.
    Put(session, Item::zdmPrnFuncReduceFont, 1);
    GuardedRecord record(QSVL_STATUS_VALUE_RECORD_SIZE);
    record.Clear();
    record.Put32(4, 0);
    EXPECT_EQ(Set(session, 75, record), -1);
    EXPECT_EQ(QSVLDrvGetLastError(session), 100u);
    // The record still holds the 0 of the refused SET, so reading 1 afterwards proves that GET
    // wrote the word.
    EXPECT_EQ(Get(session, 75, record), 32);
    EXPECT_EQ(record.Get32(4), 1u);
}

TEST_F(StatusValueTest, PrintActionsOfTheFileMergeNeedTheJobBinder) {
    const DWORD session = OpenSession("P");
    GuardedRecord record(QSVL_STATUS_VALUE_RECORD_SIZE);
    record.Clear();
    record.Put32(4, 1);
    // The value before the SET is read, not assumed, so the test does not depend on the model's
    // default for this action.
    const auto before = Value(session, Item::zdmActionMarge);
    EXPECT_EQ(Set(session, 29, record), -1);
    EXPECT_EQ(Value(session, Item::zdmActionMarge), before);
    // GET reads each action's own setting.
    Put(session, Item::zdmActionSave, 1);
    EXPECT_EQ(Get(session, 77, record), 32);
    EXPECT_EQ(record.Get32(4), 1u);
    // The record still holds the 1 read for id 77, so the 0 must come from the setting behind id
    // 76.
    EXPECT_EQ(Get(session, 76, record), 32);
    EXPECT_EQ(record.Get32(4), 0u);
}

TEST_F(StatusValueTest, BackCoverOnTwoSidesNeedsDuplex) {
    const DWORD session = OpenSession("P");
    // Mode 3 is refused for lack of duplex, so duplex has to be off for this case to mean
    // anything.
    ASSERT_EQ(Value(session, Item::zdmFuncSelectDuplex), 0u);
    // Starting from 1 shows two things: the refused mode 3 leaves the switch alone, and mode 0
    // later really changes it.
    Put(session, Item::zdmFuncSelectBack, 1);
    GuardedRecord record(QSVL_STATUS_VALUE_RECORD_SIZE);
    record.Clear();
    record.Put32(4, 3);
    EXPECT_EQ(Set(session, 64, record), -1);
    // Missing duplex gives error 15, unlike the 100 that the capability gates and the read-only
    // item give.
    EXPECT_EQ(QSVLDrvGetLastError(session), 15u);
    EXPECT_EQ(Value(session, Item::zdmFuncSelectBack), 1u);
    // Modes outside 0..3 are refused; mode 0 turns the back cover off.
    record.Put32(4, 4);
    EXPECT_EQ(Set(session, 64, record), -1);
    record.Put32(4, 0);
    EXPECT_EQ(Set(session, 64, record), 0);
    EXPECT_EQ(Value(session, Item::zdmFuncSelectBack), 0u);
    GuardedRecord back(QSVL_STATUS_VALUE_RECORD_SIZE);
    // The 77 makes sure that the 0 read back was written by GET and was not there before.
    back.Put32(4, 77);
    EXPECT_EQ(Get(session, 64, back), 32);
    EXPECT_EQ(back.Get32(4), 0u);
    // The tray word is filled in even while the back cover is off.
    EXPECT_EQ(back.Get32(8), Value(session, Item::zdmBackCoverInputTray));
}

TEST_F(StatusValueTest, CoverModesReadBackThroughTheirTypeMapping) {
    const DWORD session = OpenSession("P");
    struct Case {
        DWORD id;
        WORD switchItem, typeItem;
        DWORD type, mode;  // mode 0xCDCDCDCD: a type outside the mapping leaves the word
    };
    // For id 64 the types 0, 2 and 3 read back as modes 1, 2 and 3, and type 1 has no mode. For id
    // 65 the types 1 and 2 are their own modes, and type 0 has none.
    const Case cases[] = {
        {64, Item::zdmFuncSelectBack, Item::zdmBackCoverType, 0, 1},
        {64, Item::zdmFuncSelectBack, Item::zdmBackCoverType, 2, 2},
        {64, Item::zdmFuncSelectBack, Item::zdmBackCoverType, 3, 3},
        {64, Item::zdmFuncSelectBack, Item::zdmBackCoverType, 1, 0xCDCDCDCDu},
        {65, Item::zdmFuncSelectReverseCover, Item::zdmReverseCoverType, 1, 1},
        {65, Item::zdmFuncSelectReverseCover, Item::zdmReverseCoverType, 2, 2},
        {65, Item::zdmFuncSelectReverseCover, Item::zdmReverseCoverType, 0, 0xCDCDCDCDu},
    };
    for (const Case& c : cases) {
        // The switch has to be on, because a cover that is off reads back as mode 0, as
        // BackCoverOnTwoSidesNeedsDuplex shows for id 64.
        Put(session, c.switchItem, 1);
        Put(session, c.typeItem, c.type);
        // A fresh record for each case is needed: in a reused one an unmapped type would leave the
        // mode of the case before, not the fill pattern.
        GuardedRecord record(QSVL_STATUS_VALUE_RECORD_SIZE);
        EXPECT_EQ(Get(session, c.id, record), 32);
        EXPECT_EQ(record.Get32(4), c.mode) << c.id << " type " << c.type;
    }
}

TEST_F(StatusValueTest, FrontCoverMarkPaperAndCoverMediaFollowTheModel) {
    // The reference models offer covers and slip sheets from their trays on the paper types
    // of their lists: a switch word 0 turns the function off, 1 turns it on with the kind and
    // tray given, and a kind the model does not offer is refused and changes nothing.
    const DWORD session = OpenSession("P");
    struct Case {
        DWORD id;
        WORD switchItem, typeItem, trayItem;
    };
    const Case cases[] = {{12, Item::zdmFuncSelectCover, Item::zdmCoverType, Item::zdmCoverInputTray},
                          {13, Item::zdmFuncSelectMark, Item::zdmMarkPaperType, Item::zdmMPInputTray}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // The switch starts at 1 so that the first SET, with switch word 0, has something to turn
        // off.
        Put(session, c.switchItem, 1);
        GuardedRecord record(QSVL_STATUS_VALUE_RECORD_SIZE);
        record.Clear();
        // The kind goes at offset 4, the tray at 8 and the switch word at 28. Kind and tray keep
        // their valid 1 while the switch word goes from 0 to 1.
        record.Put32(4, 1);
        record.Put32(8, 1);
        record.Put32(28, 0);
        EXPECT_EQ(Set(session, c.id, record), 0);
        EXPECT_EQ(Value(session, c.switchItem), 0u);
        record.Put32(28, 1);
        EXPECT_EQ(Set(session, c.id, record), 0);
        EXPECT_EQ(Value(session, c.switchItem), 1u);
        EXPECT_EQ(Value(session, c.typeItem), 1u);
        EXPECT_EQ(Value(session, c.trayItem), 1u);
        GuardedRecord back(QSVL_STATUS_VALUE_RECORD_SIZE);
        EXPECT_EQ(Get(session, c.id, back), 32);
        EXPECT_EQ(back.Get32(4), 1u);
        EXPECT_EQ(back.Get32(8), 1u);
        EXPECT_EQ(back.Get32(28), 1u);
        EXPECT_TRUE(back.UntouchedFrom(32));
        // Tray and switch word stay valid here, so the kind alone causes the refusal.
        record.Put32(4, 77);  // no kind of the model
        EXPECT_EQ(Set(session, c.id, record), -1);
        EXPECT_EQ(Value(session, c.typeItem), 1u);
    }
    GuardedRecord record(QSVL_STATUS_VALUE_RECORD_SIZE);
    record.Clear();
    record.Put32(4, 4242);  // no paper type
    EXPECT_EQ(Set(session, 66, record), -1);
    EXPECT_EQ(Value(session, Item::zdmCoverMediaType), 1u);
    // GET of id 66 answers from zdmMPInputMediaType: the 5 stored there comes back, while
    // zdmCoverMediaType was just seen to be 1.
    Put(session, Item::zdmMPInputMediaType, 5);
    EXPECT_EQ(Get(session, 66, record), 32);
    EXPECT_EQ(record.Get32(4), 5u);
}

}  // namespace
