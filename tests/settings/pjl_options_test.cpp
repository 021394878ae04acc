// The PJL option table: its rows as transcribed, the walk of a condition list, and the
// values a job variable offers under installed options and locks, on both reference models.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "model/public_fields.h"
#include "qsvl/le_bytes.h"
#include "settings/item_access.h"
#include "qsvl/pjl_options.h"
#include "model_context.h"
#include "test_paths.h"

namespace {

// Scans the table from the first row and compares names exactly, case included. The result points
// into the table itself, not to a copy, and is null when no row carries the name, so a caller that
// dereferences it directly relies on the row being present.
const PjlOption* RowNamed(const char* name) {
    const PjlOptionTable* t = CfgGetPjlVariableTable(nullptr);
    for (ULONG_PTR i = 0; i < t->count; ++i)
        if (std::strcmp(t->rows[i].name, name) == 0) return &t->rows[i];
    return nullptr;
}

// Copies the names out in table order, so the index in the vector equals the index in the row's
// value list. A row without a list gives an empty vector; the row pointer itself must not be null.
std::vector<std::string> ValueNames(const PjlOption* row) {
    std::vector<std::string> names;
    if (row->values != nullptr)
        for (ULONG_PTR i = 0; i < row->values->count; ++i) names.emplace_back(row->values->values[i].name);
    return names;
}

// ---- The table as transcribed --------------------------------------------------------

TEST(PjlOptionTable, HasThirtyNineRowsInOrderWithTheirKinds) {
    const PjlOptionTable* t = CfgGetPjlVariableTable(nullptr);
    ASSERT_NE(t, nullptr);
    // Stops the test on a wrong count, because the checks below index row 38 directly.
    ASSERT_EQ(t->count, 39u);
    EXPECT_STREQ(t->rows[0].name, "COLLATE");
    EXPECT_EQ(t->rows[0].setting, Item::zdmSortType);
    EXPECT_STREQ(t->rows[38].name, "FORCEFEED");
    // The last row has no setting item and is recognised by its kind. Setting 0 is therefore no
    // search key: CfgFindPjlOption is expected to find nothing for 0 even with every class bit
    // set.
    EXPECT_EQ(t->rows[38].setting, 0u);
    EXPECT_EQ(t->rows[38].kind, kPjlKindForceFeed);
    struct Case {
        const char* name;
        ULONG_PTR setting, kind, classMask, type, values;
    };
    // The class mask is a set of bits, so 3 puts a row in two classes while 1 and 4 put it in one.
    // The last column is the length of the value list, with 0 for a row that takes a free value.
    // PAPERSCALEH goes with zdmScaleV and PAPERSCALEW with zdmScaleH.
    const Case cases[] = {
        {"OUTBIN", Item::zdmOutputTrayID, 1, 3, 1, 7},
        {"TRAY", Item::dmDefaultSource, 1, 3, 1, 5},
        {"MEMORYSIZE", Item::zdmPrinterMemory, 2, 4, 1, 0},
        {"USERCODE", Item::zdmUserCode, 2, 4, 0x10, 0},
        {"TRAYPAPER3", Item::zdmTray3Paper, 1, 4, 1, 23},
        {"MANUALPAPERORIENT", Item::zdmTrayOrient27, 1, 4, 1, 2},
        {"MANUALPAPERMEDIA", Item::zdmTray28MediaManual, 1, 4, 1, 13},
        {"APLPAGESIZE", Item::dmPaperSize, 1, 1, 1, 22},
        {"PAPER", Item::zdmOutPaperSize, 1, 3, 1, 32},
        {"COPIES", Item::dmCopies, 2, 1, 8, 0},
        {"PAPERSCALEH", Item::zdmScaleV, 2, 1, 8, 0},
        {"PAPERSCALEW", Item::zdmScaleH, 2, 1, 8, 0},
        {"NUP", Item::zdmNUPType, 1, 1, 1, 16},
        {"SRCRESOLUTIONW", Item::dmPrintQuality, 1, 1, 1, 2},
        {"SIMPLEXBINDING", Item::zdmShiftDir, 1, 1, 1, 4},
    };
    for (const Case& c : cases) {
        const PjlOption* row = RowNamed(c.name);
        ASSERT_NE(row, nullptr) << c.name;
        EXPECT_EQ(row->setting, c.setting) << c.name;
        EXPECT_EQ(row->kind, c.kind) << c.name;
        EXPECT_EQ(row->classMask, c.classMask) << c.name;
        EXPECT_EQ(row->valueType, c.type) << c.name;
        // A row without a value list has a null pointer, which counts as 0 here instead of being
        // dereferenced.
        EXPECT_EQ(row->values == nullptr ? 0u : row->values->count, c.values) << c.name;
        // These are the row's own lists. The single values of a row can still carry conditions and
        // dependents, as the SHIFT value of COLLATE does.
        EXPECT_EQ(row->dependents, nullptr) << c.name;
        EXPECT_EQ(row->condition, nullptr) << c.name;
    }
}

// The 22 names of APLPAGESIZE are the common part. TRAYPAPER1 puts NONE in front, which makes 23;
// PAPER puts SAME in front and nine CUSTOM entries behind, which makes 1 + 22 + 9 = 32.
TEST(PjlOptionTable, PaperListsShareOneTranscription) {
    const std::vector<std::string> tray = ValueNames(RowNamed("TRAYPAPER1"));
    const std::vector<std::string> page = ValueNames(RowNamed("APLPAGESIZE"));
    const std::vector<std::string> out = ValueNames(RowNamed("PAPER"));
    ASSERT_EQ(tray.size(), 23u);
    EXPECT_EQ(tray.front(), "NONE");
    EXPECT_EQ(std::vector<std::string>(tray.begin() + 1, tray.end()), page);
    EXPECT_EQ(out.front(), "SAME");
    // The end of the range is exclusive: entries 1 to 22 are compared and entry 23, the first of
    // the CUSTOM aliases, is left out.
    EXPECT_EQ(std::vector<std::string>(out.begin() + 1, out.begin() + 23), page);
    const PjlValueList* values = RowNamed("PAPER")->values;
    EXPECT_EQ(values->values[0].storedValue, 1024u);
    // The aliases store consecutive numbers: entry 23 holds 384 and entry 31 holds 384 + 8 = 392.
    // Entry 22 before them is no alias and stores 256, so names alone do not tell the stored
    // values apart.
    for (ULONG_PTR i = 23; i < 32; ++i) {
        EXPECT_STREQ(values->values[i].name, "CUSTOM");
        EXPECT_EQ(values->values[i].storedValue, 384u + (i - 23));
        EXPECT_EQ(values->values[i].flags, kPjlValueAlias);
    }
    EXPECT_EQ(values->values[22].storedValue, 256u);
    EXPECT_EQ(values->values[22].flags, 0u);
}

TEST(PjlOptionTable, ConditionsAndDependentsAreLinkedInOrder) {
    const PjlValueList* collate = RowNamed("COLLATE")->values;
    const PjlOptionValue& shift = collate->values[1];
    EXPECT_STREQ(shift.name, "SHIFT");
    ASSERT_NE(shift.conditions, nullptr);
    EXPECT_EQ(shift.conditions->flags, 1u);
    EXPECT_EQ(shift.conditions->item, Item::zdmOutputOptionType14);
    // Follows the next pointers to the terminating null, so this fails on a clause lost in the
    // middle of the chain as well as on one too many.
    int n = 0;
    for (const PjlListNode* c = shift.conditions; c != nullptr; c = c->next) ++n;
    EXPECT_EQ(n, 9);
    ASSERT_NE(shift.dependents, nullptr);
    EXPECT_EQ(shift.dependents->item, Item::zdmFuncSelectSort);
    EXPECT_EQ(shift.dependents->value, 1u);
    EXPECT_EQ(shift.dependents->next, nullptr);
    // The flags are compared as a whole: the off entry carries this flag and no other.
    EXPECT_EQ(collate->values[2].flags, kPjlValueOff);

    const PjlValueList* nup = RowNamed("NUP")->values;
    EXPECT_EQ(nup->values[2].storedValue, 3u);
    EXPECT_EQ(nup->values[2].flags, kPjlValueAlias);
    const PjlListNode* d = nup->values[7].dependents;  // 9IN1P1
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->item, Item::zdmNUPPOSTKind);
    EXPECT_EQ(d->value, 3u);
    ASSERT_NE(d->next, nullptr);
    EXPECT_EQ(d->next->item, Item::zdmFuncSelectNup);

    const PjlValueList* res = RowNamed("DSTRESOLUTIONW")->values;
    EXPECT_EQ(res->values[1].storedValue, 1200u);
    EXPECT_EQ(res->values[1].dependents->item, Item::zdmBalanceMacro);
    EXPECT_EQ(res->values[1].dependents->value, 18u);
}

TEST(PjlOptionTable, SmallTablesOfTheBridge) {
    ASSERT_EQ(CfgGetPjlLockCount(), 8u);
    const PjlLockRow* locks = CfgGetPjlLockTable();
    EXPECT_EQ(locks[0].setting, Item::dmDefaultSource);
    // This lock row belongs to no single setting, only to a lock item. Its effect shows in
    // LocksNarrowTheOfferedValues, where the item takes the off entry away from zdmNUPType.
    EXPECT_EQ(locks[3].setting, 0);
    EXPECT_EQ(locks[3].lockItem, Item::zdmLock000InfoBitNupKindAll);
    EXPECT_EQ(locks[7].lockedValueItem, Item::wdmLock008Info);
    EXPECT_EQ(CfgGetPjlKeyMap()->count, 1u);
    // The key map works in one direction. The function switch leads to the setting whose row holds
    // the values, and an item that is not a key, such as that setting itself, gives 0.
    EXPECT_EQ(CfgMapPjlKey(Item::zdmFuncSelectSort), Item::zdmSortType);
    EXPECT_EQ(CfgMapPjlKey(Item::zdmSortType), 0u);
    const PjlOutputTable* out = CfgGetPjlOutputTable();
    ASSERT_EQ(out->count, 18u);
    EXPECT_EQ(out->rows[5].valueType, 256u);
    EXPECT_EQ(out->rows[5].item, 0u);
    EXPECT_EQ(out->rows[17].item, Item::wdmWmColorB);
}

// A mapped item keeps its offset from the start of its range: offset 5 in the source range becomes
// offset 5 in the support range. Offsets 0 to 31 belong to a range; one step before it or offset
// 32 gives 0, meaning no mapping.
TEST(PjlOptionTable, MappedRangesCoverThirtyTwoIdsEach) {
    EXPECT_EQ(CfgMapOptionConditionItem(Item::zdmSourceOptionTypeDuplex), Item::zdmInOptionSupportDuplex);
    EXPECT_EQ(CfgMapOptionConditionItem(Item::zdmSourceOptionTypeDuplex + 31), Item::zdmInOptionSupportDuplex + 31u);
    EXPECT_EQ(CfgMapOptionConditionItem(Item::zdmOutputOption4Type0 + 5), Item::zdmOutOption4Support0 + 5u);
    EXPECT_EQ(CfgMapOptionConditionItem(Item::zdmOutputOption4Type0 + 32), 0u);
    EXPECT_EQ(CfgMapOptionConditionItem(Item::zdmSourceOptionTypeDuplex - 1), 0u);
}

// ---- Condition walk on a tables-only context ------------------------------------------

class PjlConditionTest : public SettingsTest {};

// Builds a linked list from {flags, item, value} clauses.
struct ClauseList {
    // The nodes point at each other inside this vector, so they are linked only once it is filled,
    // and it must not grow afterwards. A copied list would still point into the vector of its
    // source.
    std::vector<PjlListNode> nodes;
    explicit ClauseList(std::initializer_list<PjlListNode> clauses) : nodes(clauses) {
        // Writing the bound as i + 1 < size keeps an empty list out of the loop, where size - 1
        // would wrap around. The last node keeps the null next pointer it was given, which ends
        // the walk.
        for (std::size_t i = 0; i + 1 < nodes.size(); ++i) nodes[i].next = &nodes[i + 1];
    }
    const PjlListNode* head() const { return nodes.empty() ? nullptr : nodes.data(); }
};

TEST_F(PjlConditionTest, WalkHoldsWhenRequiredHoldAndOneAlternativeDoes) {
    SettingsContext* ctx = TablesContext();
    ASSERT_NE(ctx, nullptr);
    CfgSetItemValue(ctx, Item::dmCopies, 3);
    CfgSetItemValue(ctx, Item::dmColor, 2);
    const DWORD copies = Item::dmCopies, color = Item::dmColor;
    struct Case {
        const char* what;
        ClauseList list;
        BOOL expected;
    };
    // Each clause reads {next, flags, item, value}. With copies at 3 and colour at 2, a clause
    // holds when it names exactly those values. Flag 1 marks a required clause and flag 0 an
    // alternative, of which one is enough; with required clauses only, no alternative is needed.
    const Case cases[] = {
        {"empty", ClauseList{}, TRUE},
        {"one alternative holds", ClauseList{{nullptr, 0, copies, 3}}, TRUE},
        {"one alternative fails", ClauseList{{nullptr, 0, copies, 4}}, FALSE},
        {"required fails first, a later alternative would hold",
         ClauseList{{nullptr, 1, copies, 9}, {nullptr, 0, color, 2}}, FALSE},
        {"required holds, no alternative holds",
         ClauseList{{nullptr, 1, copies, 3}, {nullptr, 0, color, 1}, {nullptr, 0, color, 3}}, FALSE},
        {"required holds, the last alternative holds",
         ClauseList{{nullptr, 1, copies, 3}, {nullptr, 0, color, 1}, {nullptr, 0, color, 2}}, TRUE},
        {"two required hold", ClauseList{{nullptr, 1, copies, 3}, {nullptr, 1, color, 2}}, TRUE},
        {"second required fails", ClauseList{{nullptr, 1, copies, 3}, {nullptr, 1, color, 1}}, FALSE},
        // A failing clause with the bit value 2 moves the walk onto the next clause and past
        // it: the alternative that would hold is never tested.
        {"a failing bit-2 clause passes over the next",
         ClauseList{{nullptr, 2, copies, 4}, {nullptr, 0, color, 2}}, FALSE},
        {"a holding bit-2 clause does not skip the alternatives",
         ClauseList{{nullptr, 2, copies, 3}, {nullptr, 0, color, 1}}, FALSE},
    };
    for (const Case& c : cases) EXPECT_EQ(CfgEvalOptionConditions(ctx, c.list.head()), c.expected) << c.what;
}

TEST_F(PjlConditionTest, MappedWalkReadsTheOptionSupportFields) {
    SettingsContext* ctx = TablesContext();
    ASSERT_NE(ctx, nullptr);
    // Installed in the section-2 item, not supported in the device mode's field: the
    // mapped walk reads the field.
    CfgSetItemValue(ctx, Item::zdmSourceOptionTypeDuplex, 1);
    CfgSetItemValue(ctx, Item::zdmInOptionSupportDuplex, 0);
    // One required clause is given to both walks. The plain walk reads the item it names, which is
    // 1, and holds; the mapped walk reads zdmInOptionSupportDuplex instead and fails until that is
    // 1 too.
    ClauseList duplex{{nullptr, 1, Item::zdmSourceOptionTypeDuplex, 1}};
    EXPECT_TRUE(CfgEvalOptionConditions(ctx, duplex.head()));
    EXPECT_FALSE(CfgEvalOptionConditionsMapped(ctx, duplex.head()));
    CfgSetItemValue(ctx, Item::zdmInOptionSupportDuplex, 1);
    EXPECT_TRUE(CfgEvalOptionConditionsMapped(ctx, duplex.head()));
    // A clause outside every range takes no part: the required copies clause that fails
    // would otherwise end the walk with 0.
    ClauseList mixed{{nullptr, 1, Item::dmCopies, 77}, {nullptr, 1, Item::zdmSourceOptionTypeDuplex, 1}};
    EXPECT_TRUE(CfgEvalOptionConditionsMapped(ctx, mixed.head()));
}

// The same setting is found or not depending on the class asked for: the sort row answers to two
// classes, the tray paper row to the printer class but not to the job class.
TEST_F(PjlConditionTest, FindRespectsTheClassMask) {
    SettingsContext* ctx = TablesContext();
    ASSERT_NE(ctx, nullptr);
    EXPECT_NE(CfgFindPjlOption(ctx, Item::zdmSortType, kPjlClassJob), nullptr);
    EXPECT_NE(CfgFindPjlOption(ctx, Item::zdmSortType, kPjlClassOwnCondition), nullptr);
    EXPECT_EQ(CfgFindPjlOption(ctx, Item::zdmSortType, kPjlClassPrinter), nullptr);
    EXPECT_EQ(CfgFindPjlOption(ctx, Item::zdmTray1Paper, kPjlClassJob), nullptr);
    EXPECT_NE(CfgFindPjlOption(ctx, Item::zdmTray1Paper, kPjlClassPrinter), nullptr);
    EXPECT_EQ(CfgFindPjlOption(ctx, 0, 0xFFFFFFFF), nullptr);
    // The search does not go through the key map: zdmFuncSelectSort maps to zdmSortType, but has
    // no job row under its own id.
    EXPECT_EQ(CfgFindPjlOption(ctx, Item::zdmFuncSelectSort, kPjlClassJob), nullptr);
}

// ---- Offered values on both reference models ------------------------------------------

class PjlModelTest : public ReferenceContextTest {
protected:
    void SetUp() override {
        ReferenceContextTest::SetUp();
        ASSERT_NE(ctx, nullptr);
        // No installed option and no lock: each case sets what it needs.
        for (WORD id : {Item::zdmSourceOptionType1Step, Item::zdmSourceOptionTypeMulti,
                        Item::zdmSourceOptionTypeDuplex, Item::zdmOutputOptionTypeHDD, Item::zdmOutputOptionType14,
                        Item::zdmOutputOptionTypeMailbox2, Item::zdm1StepOptionNum, Item::zdmPrinterMemory})
            CfgSetItemValue(ctx, id, 0);
        // Walks the numeric ids with both ends included, so each lock switch numbered between the
        // two is cleared, whatever its name.
        for (WORD id = Item::zdmLock000InfoBitDefault; id <= Item::zdmLock001InfoBitColor; ++id)
            CfgSetItemValue(ctx, id, 0);
    }
    // Asks twice, as a caller would: first with no array to learn the count, then with an array of
    // exactly that size. An empty offer is already complete on the first call. The filler
    // 0xEEEEEEEE would show up in the caller's comparison if an entry were counted but not
    // written.
    std::vector<DWORD> Offered(WORD setting, BOOL excludeOff = FALSE) {
        DWORD count = 0;
        const LONG first = CfgListOptionValuesEx(ctx, setting, 0, nullptr, &count, excludeOff);
        if (count == 0) {
            EXPECT_EQ(first, kPjlListDone);
            return {};
        }
        EXPECT_EQ(first, kPjlListTooSmall);
        std::vector<DWORD> v(count, 0xEEEEEEEE);
        EXPECT_EQ(CfgListOptionValuesEx(ctx, setting, count, v.data(), &count, excludeOff), kPjlListDone);
        EXPECT_EQ(count, v.size());
        return v;
    }
    void Set(WORD id, DWORD value) { CfgSetItemValue(ctx, id, value); }
    // The stored values of the job row's entries CfgTestOptionValue finds available.
    std::vector<DWORD> Available(WORD setting) {
        const PjlOption* row = CfgFindPjlOption(ctx, setting, kPjlClassJob);
        // Entries are kept in row order, so the result can be compared directly with what Offered
        // returns.
        std::vector<DWORD> v;
        if (row == nullptr || row->values == nullptr) return v;
        for (ULONG_PTR i = 0; i < row->values->count; ++i)
            if (CfgTestOptionValue(ctx, row, &row->values->values[i])) v.push_back(row->values->values[i].storedValue);
        return v;
    }
};

using V = std::vector<DWORD>;

// Values come in table order, which is why 3 stands before 2. The one-step unit brings 3, and a
// tray count of 2 brings 2 as well.
TEST_P(PjlModelTest, TrayThreeNeedsTheOneStepUnitWithTwoTrays) {
    EXPECT_EQ(Offered(Item::dmDefaultSource), (V{7, 1}));
    Set(Item::zdmSourceOptionType1Step, 1);
    EXPECT_EQ(Offered(Item::dmDefaultSource), (V{7, 1, 3}));
    EXPECT_EQ(Available(Item::dmDefaultSource), (V{7, 1, 3}));
    Set(Item::zdm1StepOptionNum, 2);
    EXPECT_EQ(Offered(Item::dmDefaultSource), (V{7, 1, 3, 2}));
    EXPECT_EQ(Available(Item::dmDefaultSource), (V{7, 1, 3, 2}));
    // The tray count is still 2 here, yet both 3 and 2 disappear: the count has no effect without
    // the unit.
    Set(Item::zdmSourceOptionType1Step, 0);
    EXPECT_EQ(Offered(Item::dmDefaultSource), (V{7, 1}));
    Set(Item::zdmSourceOptionTypeMulti, 1);
    EXPECT_EQ(Offered(Item::dmDefaultSource), (V{7, 1, 4}));
}

TEST_P(PjlModelTest, SortNeedsTheDiskOrAListedMemoryAndShiftTheFinisherToo) {
    struct Case {
        DWORD hdd, memory, finisher;
        V collate;
    };
    // Memory counts by listed sizes, not from a threshold: 128, 256 and 384 allow sorting, while
    // 200 does not although it is larger than 128. The finisher adds 4 only where sorting is
    // possible, so {0, 64, 1} leaves just the off value 0.
    const Case cases[] = {
        {0, 0, 0, {0}},        {1, 0, 0, {1, 0}},    {0, 128, 0, {1, 0}},  {0, 384, 0, {1, 0}},
        {0, 200, 0, {0}},      {0, 64, 1, {0}},      {1, 0, 1, {1, 4, 0}}, {0, 256, 1, {1, 4, 0}},
    };
    for (const Case& c : cases) {
        Set(Item::zdmOutputOptionTypeHDD, c.hdd);
        Set(Item::zdmPrinterMemory, c.memory);
        Set(Item::zdmOutputOptionType14, c.finisher);
        EXPECT_EQ(Offered(Item::zdmSortType), c.collate) << c.hdd << " " << c.memory << " " << c.finisher;
        EXPECT_EQ(CfgModelOffersSort(ctx), c.collate.size() > 1 ? TRUE : FALSE);
        // Stapling follows the same conditions as shifting.
        EXPECT_EQ(Offered(Item::zdmStapleType).size(), c.collate.size() == 3 ? 3u : 1u);
    }
}

TEST_P(PjlModelTest, ExcludeOffAndASmallArray) {
    Set(Item::zdmOutputOptionTypeHDD, 1);
    EXPECT_EQ(Offered(Item::zdmSortType, TRUE), (V{1}));
    DWORD one[1] = {0xEEEEEEEE};
    DWORD count = 0;
    // Two values, 1 and 0, are on offer for an array of one. The call writes none of them and
    // reports the count needed.
    EXPECT_EQ(CfgListOptionValuesEx(ctx, Item::zdmSortType, 1, one, &count, FALSE), kPjlListTooSmall);
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(one[0], 0xEEEEEEEEu) << "a too small array is left alone";
    EXPECT_EQ(CfgListOptionValues(ctx, Item::zdmSortType, 0, nullptr, &count), kPjlListTooSmall);
    EXPECT_EQ(count, 2u);
}

TEST_P(PjlModelTest, PrinterVariablesAndFreeValuesListNothing) {
    for (WORD setting : {Item::zdmTray1Paper, Item::zdmPrinterMemory, Item::dmCopies, Item::zdmScaleH}) {
        // Starting from 99 proves that the call sets the count to 0 itself. The tray paper row has
        // values but is not in the job class; the copies and scale rows are, but have no value
        // list.
        DWORD count = 99;
        DWORD v[4] = {};
        EXPECT_EQ(CfgListOptionValuesEx(ctx, setting, 4, v, &count, FALSE), kPjlListDone) << setting;
        EXPECT_EQ(count, 0u) << setting;
    }
}

TEST_P(PjlModelTest, ChoicesFollowDuplexNupAndTheInstalledUnits) {
    EXPECT_EQ(Offered(Item::zdmFuncSelectDuplex), (V{0}));
    Set(Item::zdmSourceOptionTypeDuplex, 1);
    EXPECT_EQ(Offered(Item::zdmFuncSelectDuplex), (V{1, 0}));
    // The duplex switch decides which of two settings has values: 1 opens the duplex type and
    // empties the shift direction, 0 does the reverse.
    Set(Item::zdmFuncSelectDuplex, 1);
    EXPECT_EQ(Offered(Item::zdmDuplexType), (V{3, 2, 1}));
    EXPECT_EQ(Offered(Item::zdmShiftDir), V{});
    Set(Item::zdmFuncSelectDuplex, 0);
    EXPECT_EQ(Offered(Item::zdmDuplexType), V{});
    EXPECT_EQ(Offered(Item::zdmShiftDir), (V{3, 2, 1, 4}));
    EXPECT_EQ(Offered(Item::zdmOutputTrayID), (V{2, 0}));
    Set(Item::zdmOutputOptionTypeMailbox2, 1);
    EXPECT_EQ(Offered(Item::zdmOutputTrayID), (V{2, 15, 16, 17, 18, 0}));
    EXPECT_EQ(Offered(Item::zdmMediaType).size(), 11u);
    Set(Item::zdmSourceOptionTypeMulti, 1);
    EXPECT_EQ(Offered(Item::zdmMediaType).size(), 13u);
    Set(Item::zdmFuncSelectNup, 0);
    EXPECT_EQ(Offered(Item::zdmNUPLine), V{});
    Set(Item::zdmFuncSelectNup, 1);
    EXPECT_EQ(Offered(Item::zdmNUPLine), (V{1, 0}));
}

TEST_P(PjlModelTest, LocksNarrowTheOfferedValues) {
    // Installed first so that 3 is on offer at all; the lock then leaves only that one of 7, 1 and
    // 3.
    Set(Item::zdmSourceOptionType1Step, 1);
    Set(Item::zdmLock000InfoBitTray, 1);
    Set(Item::wdmLock001Info, 3);
    EXPECT_EQ(Offered(Item::dmDefaultSource), (V{3}));
    Set(Item::wdmLock001Info, 9);
    EXPECT_EQ(Offered(Item::dmDefaultSource), V{}) << "a locked value the row does not have";
    Set(Item::zdmLock000InfoBitTray, 0);
    EXPECT_EQ(Offered(Item::dmDefaultSource), (V{7, 1, 3}));

    // The N-up kind locked to 4-up: only the 4-up layouts, never "off".
    Set(Item::zdmLock000InfoBitNupKind, 1);
    // The 2 is a kind shared by four layouts, not a stored value of zdmNUPType, so the result
    // holds four other numbers.
    Set(Item::wdmLock003Info, 2);
    EXPECT_EQ(Offered(Item::zdmNUPType), (V{33, 37, 34, 38}));
    // The narrower lock is still on, but the wider one prevails: 16 layouts less the off entry
    // give 15, not 4.
    Set(Item::zdmLock000InfoBitNupKindAll, 1);
    EXPECT_EQ(Offered(Item::zdmNUPType).size(), 15u) << "every layout but off";
    Set(Item::zdmLock000InfoBitNupKind, 0);
    Set(Item::zdmLock000InfoBitNupKindAll, 0);
    EXPECT_EQ(Offered(Item::zdmNUPType).size(), 16u);
}

// A row of the trial kind decides by writing the value and its dependents on the device mode
// and applying the option defaults: a written setting the defaults change refuses the value,
// the "off" entry does not write the row's own setting, the entry's condition is not read,
// and the device mode is put back whatever the answer.
TEST_P(PjlModelTest, TrialRowsTryTheValueOnTheDeviceModeAndPutItBack) {
    ASSERT_NE(ctx->devmode, nullptr);
    const DWORD line = static_cast<DWORD>(CfgGetItemValue(ctx, Item::zdmNUPLine));
    const DWORD length = static_cast<DWORD>(CfgGetItemValue(ctx, Item::zdmSrcPaperLengthDot));
    // One more than the current length, so applying the defaults computes the old length again and
    // the written value does not survive. The clause below can never hold, since the line setting
    // keeps its present value.
    const PjlListNode recomputed{nullptr, 1, Item::zdmSrcPaperLengthDot, length + 1};
    const PjlListNode never{nullptr, 1, Item::zdmNUPLine, line + 1};
    const PjlOption lineRow{Item::zdmNUPLine, 0, kPjlKindTrial, kPjlClassJob, kPjlTypeEnum, "TRIAL",
                            nullptr, nullptr, nullptr};
    const PjlOption lengthRow{Item::zdmSrcPaperLengthDot, 0, kPjlKindTrial, kPjlClassJob, kPjlTypeNumber, "TRIAL",
                              nullptr, nullptr, nullptr};
    struct Case {
        const PjlOption* row;
        ULONG_PTR flags;
        DWORD stored;
        const PjlListNode* dependents;
        const PjlListNode* condition;
        BOOL allowed;
        const char* what;
    };
    const Case cases[] = {
        {&lineRow, 0, line, nullptr, nullptr, TRUE, "a value the defaults keep"},
        {&lineRow, 0, line, &recomputed, nullptr, FALSE, "a dependent the defaults compute again"},
        {&lengthRow, 0, length + 1, nullptr, nullptr, FALSE, "the row's own setting computed again"},
        {&lengthRow, kPjlValueOff, length + 1, nullptr, nullptr, TRUE, "the off entry leaves the setting alone"},
        {&lineRow, 0, line, nullptr, &never, TRUE, "the condition is not the test of a trial row"},
    };
    // Taken once before the loop, so each case is measured against the original device mode and a
    // leftover from one case cannot become the baseline of the next.
    const std::vector<BYTE> before(ctx->devmode, ctx->devmode + kDevmodeBufferSize);
    for (const Case& c : cases) {
        const PjlOptionValue value{c.flags, c.stored, "V", 0, c.dependents, c.condition, 0};
        EXPECT_EQ(CfgIsPjlValueAllowed(ctx, c.row, &value), c.allowed) << c.what;
        EXPECT_EQ(std::memcmp(before.data(), ctx->devmode, kDevmodeBufferSize), 0) << c.what;
    }
}

TEST_P(PjlModelTest, ApplyingDefaultsMarksThePrintQuality) {
    ASSERT_NE(ctx->devmode, nullptr);
    // Clears the print quality bit first, so that finding it set afterwards can only come from the
    // call.
    LeWrite32(ctx->devmode + kDmFields, LeRead32(ctx->devmode + kDmFields) & ~0x400u);
    EXPECT_EQ(CfgApplyPjlOptionDefaults(ctx), 0);
    EXPECT_NE(LeRead32(ctx->devmode + kDmFields) & 0x400u, 0u);
    // A null context also gives 0, so the return value does not tell whether defaults were
    // applied.
    EXPECT_EQ(CfgApplyPjlOptionDefaults(nullptr), 0);
}

// Each test of the suite runs once per model, so the expected lists above have to hold for both.
INSTANTIATE_TEST_SUITE_P(ReferenceModels, PjlModelTest, ::testing::Values("QSVLC4525.PPD", "QSVLM4020.PPD"),
                         ReferenceModelName);

}  // namespace
