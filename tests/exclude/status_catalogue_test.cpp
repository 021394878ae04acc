// The status item catalogue's rows and the record-version table.
#include <gtest/gtest.h>

#include "table_ids.h"

#include <set>

#include "api/api_items.h"
#include "status/status_handlers.h"

namespace {

// Finds the row of an id in one of two tables. The low table starts at id 1, so id 1 is index 0;
// the high table starts at kStatusHighFirst. Nothing is range-checked here, so pass just ids that
// have a row, such as those from AllIds.
const StatusItemEntry& Row(DWORD id) {
    return id < kStatusHighFirst ? g_statusItemsLow[id - 1] : g_statusItemsHigh[id - kStatusHighFirst];
}

// Lists the ids of both tables as two separate runs, so that each one is a valid argument for Row.
std::vector<DWORD> AllIds() {
    std::vector<DWORD> ids;
    for (DWORD id = 1; id <= kStatusLowCount; ++id) ids.push_back(id);
    for (DWORD id = kStatusHighFirst; id < kStatusHighFirst + kStatusHighCount; ++id) ids.push_back(id);
    return ids;
}

TEST(StatusCatalogue, UnsupportedHandlerlessAndReadOnlyRows) {
    for (DWORD id : AllIds()) {
        const StatusItemEntry& row = Row(id);
        // Adds the id to failure messages, since the same checks run for each row.
        SCOPED_TRACE(id);
        // Being supported does not imply having handlers: 36, 258 to 261 and 263 are marked
        // supported and still have three null pointers.
        EXPECT_EQ(row.supported, (id == 37 || id == 44) ? 0u : 1u);
        // Rows that the dispatcher reaches but that serve nothing.
        if (id == 36 || id == 37 || id == 44 || (id >= 258 && id <= 261) || id == 263) {
            EXPECT_EQ(row.set, nullptr);
            EXPECT_EQ(row.verify, nullptr);
            EXPECT_EQ(row.get, nullptr);
        }
        // Read-only rows have a GET but neither SET nor VERIFY.
        if (id == 54 || id == 75) {
            EXPECT_EQ(row.set, nullptr);
            EXPECT_EQ(row.verify, nullptr);
            EXPECT_NE(row.get, nullptr);
        }
        // A SET always comes with a VERIFY and a GET.
        if (row.set != nullptr) {
            EXPECT_NE(row.verify, nullptr);
            EXPECT_NE(row.get, nullptr);
        }
    }
}

TEST(StatusCatalogue, RelatedSettingsEndAtZeroWithoutRepeats) {
    for (DWORD id : AllIds()) {
        const StatusItemEntry& row = Row(id);
        SCOPED_TRACE(id);
        std::set<WORD> seen;
        bool ended = false;
        // The list has eight fixed places and 0 ends it early. The loop goes on after a 0 instead
        // of breaking off, so that a setting placed behind the end is noticed. A full list has no
        // closing 0, so a reader must also stop at the eighth place.
        for (WORD item : row.related) {
            if (item == 0) {
                ended = true;
                continue;
            }
            EXPECT_FALSE(ended) << "a setting after the list's end";
            EXPECT_TRUE(seen.insert(item).second) << "setting " << item << " listed twice";
        }
    }
    // The longest lists fill all eight places.
    EXPECT_EQ(Row(10).related[7], Item::wdmOvlPath);
    EXPECT_EQ(Row(47).related[7], Item::zdmHFString);
    EXPECT_EQ(Row(67).related[7], Item::wdmChapterUseTray7);
    // An empty list is valid too: its first place is already 0.
    EXPECT_EQ(Row(16).related[0], 0);
}

TEST(StatusCatalogue, FamiliesShareTheirHandlers) {
    struct Family {
        std::vector<DWORD> ids;
        ApiStatusGetFn get;
    };
    // Members of a family share one GET, and their related list holds exactly the main setting
    // followed by the closing 0.
    const Family families[] = {
        {{2, 3, 4, 5, 6, 9, 22, 23, 24, 25, 27, 38, 45, 48, 49, 52, 53, 57, 72, 73, 74, 75, 257, 265, 266, 268},
         StatusGetValue},
        {{29, 30, 31, 32, 33, 76, 77, 78}, StatusGetPrintAction},
    };
    for (const Family& family : families) {
        for (DWORD id : family.ids) {
            SCOPED_TRACE(id);
            EXPECT_EQ(Row(id).get, family.get);
            EXPECT_EQ(Row(id).related[0], Row(id).mainSetting);
            EXPECT_EQ(Row(id).related[1], 0);
        }
    }
    // Items whose VERIFY compares nothing.
    for (DWORD id : {16u, 17u, 26u, 59u, 66u}) EXPECT_EQ(Row(id).verify, StatusVerifyAlways) << id;
}

TEST(StatusVersions, SetServesTheRecordsVersionAndNewerOnesAsTheItemsOwn) {
    struct Case {
        DWORD id, recordVersion, level, served;
    };
    // Served 0 means refused. A version above the newest is first lowered to the newest and then
    // held to that version's level: item 10 with version 4 becomes 3, which level 14 serves and
    // level 13 refuses. There is no fall back to version 2, although level 10 would be enough for
    // it. The largest DWORD must behave like any other high version.
    const Case cases[] = {
        {10, 1, 1, 1},   {10, 2, 9, 0},   {10, 2, 10, 2}, {10, 3, 13, 0}, {10, 3, 14, 3},
        // A version above the item's is served as the item's newest, under that one's level.
        {10, 9, 14, 3},  {10, 4, 14, 3}, {10, 99, 14, 3}, {10, 0xFFFFFFFF, 14, 3}, {10, 4, 13, 0},
        {10, 0, 1, 1},   // version 0 is served as version 1
        {16, 2, 2, 0},   {16, 2, 3, 2},   {16, 4, 9, 0}, {16, 4, 10, 3}, {67, 1, 12, 0}, {67, 1, 13, 1},
        {67, 2, 14, 0},  {67, 3, 15, 2},
        {56, 1, 20, 0},  // item 56 has no version 1 record
        {56, 2, 11, 2},  {56, 3, 11, 2}, {2, 1, 1, 1}, {2, 0, 1, 1},  // items outside the table: version 1
        {2, 2, 1, 1},    {2, 99, 20, 1}, {2, 0xFFFFFFFF, 20, 1}, {7, 3, 20, 2}, {7, 3, 11, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StatusSetVersion(c.id, c.recordVersion, c.level), c.served)
            << "id " << c.id << " version " << c.recordVersion << " level " << c.level;
    }
}

TEST(StatusVersions, GetAnswersTheSizeOfTheServedVersion) {
    struct Case {
        DWORD id, requested, level, served, size;
    };
    // Unlike SET, a GET refuses a version above the newest, and 0 asks for the newest instead of
    // version 1. The newest must still fit the level: item 10 with request 0 gives version 3 at
    // level 14 but nothing at level 12, even though version 2 is served from level 10.
    const Case cases[] = {
        {10, 0, 14, 3, 484}, {10, 0, 12, 0, 0}, {10, 1, 12, 1, 392}, {10, 2, 10, 2, 408},
        {10, 4, 20, 0, 0},   // no such version
        {7, 1, 1, 1, 32},    {7, 2, 11, 0, 0},  {7, 2, 12, 2, 32},   {16, 0, 10, 3, 420},
        {16, 2, 3, 2, 412},  {47, 1, 7, 0, 0},  {47, 1, 8, 1, 104},  {47, 0, 10, 2, 108},
        {56, 1, 20, 0, 0},   {56, 0, 11, 2, 824}, {67, 0, 15, 2, 40}, {67, 1, 13, 1, 36},
    };
    for (const Case& c : cases) {
        // Reset for each case, so a size left by the previous case cannot pass for this one;
        // refused requests are expected to end with 0.
        DWORD size = 0;
        EXPECT_EQ(StatusGetVersion(c.id, c.requested, c.level, &size), c.served)
            << "id " << c.id << " requested " << c.requested << " level " << c.level;
        EXPECT_EQ(size, c.size) << "id " << c.id;
    }
}

}  // namespace
