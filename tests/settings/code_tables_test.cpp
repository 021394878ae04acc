// Value sets, the ItemDomainTable lookup, the option-query code maps, the one-step option
// number and the default zdmOther text.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "qsvl/context.h"
#include "settings/code_tables.h"
#include "settings/item_access.h"
#include "store/host.h"
#include "machine_root.h"
#include "settings_fixture.h"

namespace {

using Rows = std::vector<std::pair<DWORD, DWORD>>;

// The rows of a map up to its {0, 0} end.
Rows RowsOf(const CodeMapRow* map) {
    // A row ends the map only when key and code are both 0. Testing the code alone would stop at
    // once on maps that open with {2048, 0}.
    Rows rows;
    for (; map->key != 0 || map->code != 0; ++map) rows.emplace_back(map->key, map->code);
    return rows;
}

TEST(ValueSetsTest, MembershipAndBounds) {
    struct Case {
        DWORD set;
        DWORD value;
        BOOL in;
    };
    // Values sit on both sides of a set's edges where possible. Set 6 is tested from 10014 to
    // 10045, which is 32 values and matches its count of 32 below; set 8 runs from 10111 to 10174,
    // matching 64. Set numbers past 12 contain nothing, even 0xFFFFFFFF.
    const Case cases[] = {
        {0, 1, TRUE},       {0, 17, TRUE},      {0, 20, TRUE},      {0, 2, FALSE},
        {1, 22, TRUE},      {1, 17, FALSE},     {2, 10004, TRUE},   {2, 10009, TRUE},
        {2, 10010, FALSE},  {3, 5, TRUE},       {4, 1, TRUE},       {4, 6, FALSE},
        {5, 10011, TRUE},   {5, 10012, FALSE},  {5, 10354, TRUE},   {5, 10355, TRUE},
        {6, 10014, TRUE},   {6, 10045, TRUE},   {6, 10046, FALSE},  {7, 10109, TRUE},
        {7, 10110, FALSE},  {7, 10290, TRUE},   {7, 10353, TRUE},   {7, 10289, FALSE},
        {8, 10111, TRUE},   {8, 10174, TRUE},   {8, 10175, FALSE},  {9, 18, TRUE},
        {9, 17, FALSE},     {10, 21, TRUE},     {11, 17, TRUE},     {12, 20, TRUE},
        {12, 22, FALSE},    {13, 1, FALSE},     {0xFFFFFFFF, 1, FALSE},
    };
    for (const Case& c : cases) EXPECT_EQ(CfgIsInValueSet(c.set, c.value), c.in) << c.set << ": " << c.value;

    // The position in this array is the set number, so adding, removing or moving a set means
    // changing this list as well.
    const DWORD counts[kValueSetCount] = {3, 6, 6, 5, 5, 13, 32, 128, 64, 2, 2, 1, 1};
    for (DWORD i = 0; i < kValueSetCount; ++i) {
        const ValueSetRow* row = CfgGetValueSet(i);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->marker, 0xFFFF);
        EXPECT_EQ(row->count, counts[i]) << "set " << i;
    }
    EXPECT_EQ(CfgGetValueSet(13), nullptr);
    // The table itself ends with a row of zeros behind set 12.
    const ValueSetRow* end = CfgGetValueSet(12) + 1;
    // Reached by stepping one row past set 12, since the lookup itself answers null for 13. This
    // works only while the sets lie in order in one array.
    EXPECT_EQ(end->marker, 0);
    EXPECT_EQ(end->count, 0u);
}

// An id is cut to its low half before the search, so 0x1000E finds the row of 0x000E. Values are
// not cut: -4 is compared as 0xFFFFFFFC and does not equal 0xFFFC. An item without a row accepts
// not even 0.
TEST(ValueSetsTest, ItemDomainMatchesLowHalfOfTheId) {
    EXPECT_TRUE(CfgIsValueInItemDomain(Item::dmPrintQuality, 600));
    EXPECT_FALSE(CfgIsValueInItemDomain(Item::dmPrintQuality, 601));
    EXPECT_TRUE(CfgIsValueInItemDomain(0x1000E, 600)) << "rows match the low 16 bits of the ItemId";
    EXPECT_TRUE(CfgIsValueInItemDomain(Item::dmYResolution, static_cast<DWORD>(-4))) << "members compare as 32-bit values";
    EXPECT_FALSE(CfgIsValueInItemDomain(Item::dmYResolution, 0xFFFC)) << "a 16-bit look-alike of -4 is not -4";
    EXPECT_FALSE(CfgIsValueInItemDomain(Item::dmDeviceName, 0)) << "no row for dmDeviceName";
}

TEST(CodeMapsTest, RowCountsAndEnds) {
    struct Case {
        const char* what;
        const CodeMapRow* map;
        size_t rows;
        std::pair<DWORD, DWORD> first, last;
    };
    // The first and last rows are pinned along with the count, so a row lost at one end and made
    // up for elsewhere is still noticed.
    const Case cases[] = {
        {"option codes", CfgGetOptionCodeMap(0), kOptionCodeMapRows, {10014, 1}, {10070, 3}},
        {"map 6", CfgGetDeviceCodeMap6(), kDeviceCodeMap6Rows, {1, 3}, {298, 70}},
        {"map 7", CfgGetDeviceCodeMap7(), kDeviceCodeMap7Rows, {2048, 0}, {562, 284}},
        {"map 8", CfgGetDeviceCodeMap8(), kDeviceCodeMap8Rows, {2048, 0}, {449, 2}},
        {"map 9", CfgGetDeviceCodeMap9(), kDeviceCodeMap9Rows, {2048, 0}, {1040, 115}},
        {"tray installed", CfgGetTrayInstalledMap(), kTrayMapRows, {10111, 3}, {10124, 70}},
        {"tray orientation", CfgGetTrayOrientMap(), kTrayMapRows, {10143, 3}, {10156, 70}},
        {"tray paper", CfgGetTrayPaperMap(), kTrayMapRows, {10175, 3}, {10188, 70}},
        {"tray media", CfgGetTrayMediaMap(), kTrayMapRows, {10207, 3}, {10220, 70}},
        {"tray lock", CfgGetTrayLockMap(), kTrayMapRows, {10239, 3}, {10252, 70}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Rows rows = RowsOf(c.map);
        // Has to stop the test on a mismatch, because front and back on an empty list are
        // undefined.
        ASSERT_EQ(rows.size(), c.rows);
        EXPECT_EQ(rows.front(), c.first);
        EXPECT_EQ(rows.back(), c.last);
    }
    // Compares addresses, not contents: models 0 and 7 must get the very same table.
    EXPECT_EQ(CfgGetOptionCodeMap(0), CfgGetOptionCodeMap(7)) << "one map serves every model";
    EXPECT_EQ(RowsOf(CfgGetDeviceCodeMap8())[33], (std::pair<DWORD, DWORD>{2049, 1})) << "the second marker";
}

// Duplicate keys keep their rows, in the listed order: the option query takes the first match.
TEST(CodeMapsTest, DuplicateRowsStayInOrder) {
    // Collects the codes of every row with the key in table order, so the first element is the one
    // a first-match search would return.
    auto codesOf = [](const CodeMapRow* map, DWORD key) {
        std::vector<DWORD> codes;
        for (const auto& [k, code] : RowsOf(map))
            if (k == key) codes.push_back(code);
        return codes;
    };
    // Key 10023 must give 105 before 106 and 30; sorting the table would change the answer to 30.
    EXPECT_EQ(codesOf(CfgGetOptionCodeMap(0), 10023), (std::vector<DWORD>{105, 106, 30}));
    EXPECT_EQ(codesOf(CfgGetDeviceCodeMap6(), 11), (std::vector<DWORD>{11, 7}));
    EXPECT_EQ(codesOf(CfgGetDeviceCodeMap6(), 4), (std::vector<DWORD>{1, 2}));
    EXPECT_EQ(codesOf(CfgGetDeviceCodeMap9(), 264), (std::vector<DWORD>{9, 22}));
    // Two identical rows are both kept, so removing exact duplicates would also fail here.
    EXPECT_EQ(codesOf(CfgGetDeviceCodeMap9(), 263), (std::vector<DWORD>{4, 4}));
    EXPECT_EQ(codesOf(CfgGetTrayPaperMap(), 10176), (std::vector<DWORD>{4, 12}));
    EXPECT_EQ(codesOf(CfgGetTrayPaperMap(), 10200), (std::vector<DWORD>{7, 11}));
}

TEST(CodeMapsTest, TrayMapsFollowTheirPattern) {
    // Offsets from a map's base key, with their codes. With base 10175, offset 1 gives key 10176
    // with codes 4 and 12, and offset 25 gives 10200 with 7 and 11. Offset 13 comes last, out of
    // numeric order, and the comparison holds it there.
    const Rows pattern = {{0, 3}, {1, 4}, {1, 12}, {2, 5}, {3, 6}, {5, 8}, {6, 9},
                          {25, 7}, {25, 11}, {27, 1}, {28, 2}, {29, 101}, {13, 70}};
    const std::pair<const CodeMapRow*, DWORD> maps[] = {
        {CfgGetTrayInstalledMap(), 10111}, {CfgGetTrayOrientMap(), 10143}, {CfgGetTrayPaperMap(), 10175},
        {CfgGetTrayMediaMap(), 10207},     {CfgGetTrayLockMap(), 10239},
    };
    for (const auto& [map, base] : maps) {
        Rows expected;
        for (const auto& [offset, code] : pattern) expected.emplace_back(base + offset, code);
        EXPECT_EQ(RowsOf(map), expected) << "base " << base;
    }
}

TEST(CodeMapsTest, MediaMapEndsWithTheCustomMediaRun) {
    const Rows rows = RowsOf(CfgGetDeviceCodeMap9());
    ASSERT_EQ(rows.size(), 63u);
    // The last 16 of the 63 rows climb in step, from {1025, 100} at row 47 to {1040, 115} at row
    // 62.
    for (DWORD i = 0; i < 16; ++i) EXPECT_EQ(rows[47 + i], (std::pair<DWORD, DWORD>{1025 + i, 100 + i}));
    // Pins the row just before the run, so the run cannot begin earlier.
    EXPECT_EQ(rows[46], (std::pair<DWORD, DWORD>{520, 45}));
}

// Gives the tests a context on which the item values can be set and read back.
class CodeTablesContextTest : public SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        ctx = TablesContext();
        ASSERT_NE(ctx, nullptr);
    }
    // Reads the item's raw bytes instead of its numeric value. The length is bounded by the field
    // size, so a text that fills the field without a terminator is not read past its end.
    std::string Other() {
        const ItemDescriptor* d = CfgFindItem(ctx, Item::zdmOther);
        const char* p = reinterpret_cast<const char*>(CfgGetItemAddress(ctx, d));
        return std::string(p, strnlen(p, kOtherCodeSize));
    }
    SettingsContext* ctx = nullptr;
};

// Two choices make up the text. Driver type 0 begins with 8303, while types 1 and 7 begin with
// 8302. Memory of 96 or more gives the ending 0207d014, less gives 0107d00a, which is why 95 and
// 96 are both listed.
TEST_F(CodeTablesContextTest, OtherCodeByDriverTypeAndMemory) {
    struct Case {
        BYTE driverType;
        DWORD memory;
        const char* text;
    };
    const Case cases[] = {
        {1, 128, "8302890207d014"}, {0, 80, "8303890107d00a"}, {0, 64, "8303890107d00a"},
        {1, 64, "8302890107d00a"},  {0, 96, "8303890207d014"}, {0, 95, "8303890107d00a"},
        {7, 0, "8302890107d00a"},   {0, 384, "8303890207d014"},
    };
    for (const Case& c : cases) {
        // A longer text before must not survive behind the new one.
        std::memset(CfgGetItemAddress(ctx, CfgFindItem(ctx, Item::zdmOther)), 'x', kOtherCodeSize);
        CfgSetItemValue(ctx, Item::zdmDriverType, c.driverType);
        CfgSetItemValue(ctx, Item::zdmPrinterMemory, c.memory);
        // Takes driver type and memory from the context, so both must be set before this call.
        CfgFillOtherCode(ctx);
        EXPECT_EQ(Other(), c.text) << "driver type " << int(c.driverType) << ", memory " << c.memory;
    }
    // The base text depends on the driver type alone and is the one for small memory.
    EXPECT_STREQ(CfgGetOtherCodeBase(0), "8303890107d00a");
    EXPECT_STREQ(CfgGetOtherCodeBase(2), "8302890107d00a");
}

TEST_F(CodeTablesContextTest, OneStepOptionNumber) {
    struct Case {
        const char* what;
        DWORD item;
        std::vector<DWORD> codes;
        ULONG_PTR number;
        DWORD state;
    };
    // The number starts at 9, so a 9 at the end means it was not touched. Codes 105 and 106
    // together give 2 in either order, while 105 with 30 stays at 1.
    const std::vector<Case> cases = {
        {"106 then 105", 10023, {106, 105}, 2, 2},
        {"105 alone", 10023, {105}, 1, 1},
        {"30 alone", 10023, {30}, 1, 1},
        {"105 then 106", 10023, {105, 106}, 2, 2},
        {"105 twice", 10023, {105, 30}, 1, 1},
        {"another code", 10023, {17}, 9, 0},
        {"another setting", 10014, {105, 106}, 9, 0},
    };
    for (const Case& c : cases) {
        CfgSetItemValue(ctx, Item::zdm1StepOptionNum, 9);
        // The state word remembers earlier codes between calls, which is how the second of a pair
        // is recognised. It must start at 0 for each case and be shared by all codes of that case.
        DWORD state = 0;
        for (DWORD code : c.codes) CfgSetOneStepOptionNum(c.item, code, &state, ctx);
        EXPECT_EQ(CfgGetItemValue(ctx, Item::zdm1StepOptionNum), c.number) << c.what;
        EXPECT_EQ(state, c.state) << c.what;
    }
    CfgSetOneStepOptionNum(10023, 105, nullptr, ctx);  // no state word: nothing happens
    // The 9 is left over from the last case above, which changes nothing; a new last case that
    // sets the number would break this check.
    EXPECT_EQ(CfgGetItemValue(ctx, Item::zdm1StepOptionNum), 9u);
}

// Each row must point at a control that exists in the page table; otherwise an item would refer to
// a control its page does not have.
TEST(ItemControlTableTest, RowsNameControlsOfThePageTable) {
    const ItemControlRef* row = CfgGetItemControlTable();
    int n = 0;
    for (; row->itemId != 0; ++row, ++n) {
        bool found = false;
        for (int p = 0; p < g_pageEntryCount && !found; ++p) {
            const PageEntry& page = g_pageEntries[p];
            // The search goes on after a page with the right id lacks the control, so several
            // entries with one page id would all be tried.
            if (page.pageId != row->pageId) continue;
            for (int c = 0; c < page.controlCount; ++c)
                if (page.controls[c].controlId == row->controlId) found = true;
        }
        EXPECT_TRUE(found) << "item " << row->itemId << ": control " << row->controlId << " of page " << row->pageId;
    }
    EXPECT_EQ(n, kItemControlRefRows);
    // The loop leaves the pointer on the end row, whose item id is 0; its other two fields must be
    // 0 as well.
    EXPECT_EQ(row->pageId, 0);
    EXPECT_EQ(row->controlId, 0);
}

}  // namespace
