// The capability table: which ids have rows in which range, and how much of the caller's
// buffer one element of each id's answer takes.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "caps/caps_table.h"
#include "table_ids.h"

namespace {

// Checks the capability lookups against literal expectations, with no session or printer set up,
// so the tests share no state and can run in any order. The first two walk the id ranges for rows
// and their settings, the third adds a caller's two upper limits, and the last turns an id and its
// answer into buffer bytes.
TEST(CapsTable, RowsCoverTheThreeRangesAndNothingElse) {
    for (DWORD id = 1; id <= 127; ++id) {
        const CapsEntry* row = ApiFindCapsRow(id);
        // Asserted, not expected, because the next lines dereference the row.
        ASSERT_NE(row, nullptr) << id;
        EXPECT_EQ(row->id, id);
        EXPECT_EQ(row->version, 1u);
    }
    for (DWORD id = 257; id <= 282; ++id) ASSERT_NE(ApiFindCapsRow(id), nullptr) << id;
    // Mostly range edges: 128 and 256 bound the gap, 283 follows the second range, and 0x2FFFF and
    // 0x30001 surround the lone id 0x30000.
    for (DWORD id : {0u, 128u, 200u, 256u, 283u, 512u, 600u, 0x2FFFFu, 0x30001u, 0x80000001u})
        EXPECT_EQ(ApiFindCapsRow(id), nullptr) << id;
    EXPECT_EQ(ApiFindCapsRow(0x30000)->id, 0x30000u);
}

TEST(CapsTable, UnservedRowsAndGates) {
    for (DWORD id : {58u, 59u, 68u}) EXPECT_EQ(ApiFindCapsRow(id)->supported, 0u) << id;
    // 273 exists and says supported; the served-id template keeps it out.
    EXPECT_EQ(ApiFindCapsRow(273)->supported, 1u);
    // Exactly these rows carry a gate setting.
    const std::vector<DWORD> gated = {8, 55, 61, 64, 65, 70, 72, 75, 126, 262, 263, 264, 265, 266, 267, 268, 269};
    for (DWORD id = 1; id <= 282; ++id) {
        const CapsEntry* row = ApiFindCapsRow(id);
        // Ids 128 to 256 have no row.
        if (!row) continue;
        bool isGated = std::find(gated.begin(), gated.end(), id) != gated.end();
        // Compares both ways, so a gate missing from a listed row and a gate on an unlisted row
        // both fail.
        EXPECT_EQ(row->gateItem != 0, isGated) << id;
    }
    EXPECT_EQ(ApiFindCapsRow(8)->gateItem, Item::dmColor);
    EXPECT_EQ(ApiFindCapsRow(126)->gateItem, Item::zdmFunc2SelectFolding);
    // The terminal-server rule: 49..53 and 121..123.
    for (DWORD id = 1; id <= 282; ++id) {
        const CapsRowInfo* info = ApiFindCapsRowInfo(id);
        if (!info) continue;
        bool ts = (id >= 49 && id <= 53) || (id >= 121 && id <= 123);
        EXPECT_EQ((info->flags & kCapsTerminalServerLocked) != 0, ts) << id;
    }
}

// Limit n bounds ids up to 127 and m those from 257, both inclusive: 275 is found with m = 275,
// but 276 is not. Id 0x30000 is found even with both limits 0.
TEST(CapsTable, LookupWithinLevelLimits) {
    struct Case {
        DWORD id;
        LONG n, m;
        bool found;
    } cases[] = {
        {0, 127, 282, false},      {1, 55, 55, true},         {55, 55, 55, true},
        {56, 55, 55, false},       {257, 55, 55, false},      {127, 123, 282, false},
        {127, 127, 282, true},     {275, 69, 275, true},      {276, 69, 275, false},
        {0x30000, 0, 0, true},     {600, 127, 282, false},    {282, 127, 282, true},
    };
    for (const Case& c : cases) EXPECT_EQ(ApiFindCapsItemWithin(c.id, c.n, c.m) != nullptr, c.found) << c.id;
}

TEST(CapsTable, ElementSizesOfTheCallersBuffer) {
    struct Case {
        DWORD id;
        CapsShape shape;
        DWORD element;
    } cases[] = {
        {0, CapsShape::Scalar, 1},       {1, CapsShape::Scalar, 0},     {2, CapsShape::List, 4},
        {3, CapsShape::List, 24},        {5, CapsShape::List, 64},      {12, CapsShape::List, 8},
        {13, CapsShape::Pair, 4},        {20, CapsShape::Pair, 4},      {124, CapsShape::Pair, 8},
        {127, CapsShape::List, 260},     {272, CapsShape::List, 64},    {0x30000, CapsShape::Scalar, 0},
        {600, CapsShape::Scalar, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ApiCapsShape(c.id), c.shape) << c.id;
        EXPECT_EQ(ApiCapsElementSize(c.id), c.element) << c.id;
    }
    EXPECT_EQ(ApiCapsBufferBytes(3, 5), 5u * 24);
    // A negative answer needs no bytes instead of wrapping to a huge unsigned size.
    EXPECT_EQ(ApiCapsBufferBytes(3, -1), 0u);
    // A pair takes one element whatever the answer; read as a count, 0x01000200 would give
    // 67110912 bytes.
    EXPECT_EQ(ApiCapsBufferBytes(13, 0x01000200), 4u);
    EXPECT_EQ(ApiCapsBufferBytes(124, 1), 8u);
    EXPECT_EQ(ApiCapsBufferBytes(0, 64), 64u);
    EXPECT_EQ(ApiCapsBufferBytes(17, 999), 0u);
}

}  // namespace
