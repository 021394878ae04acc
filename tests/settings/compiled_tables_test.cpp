// The small compiled-in tables: the ModelRecord, the MessageTable, the custom-media
// table, the lock item map, the resolution and display-language tables, the
// device-mode sizes and the build switches.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "qsvl/context.h"
#include "qsvl/model_record.h"
#include "settings/compiled_tables.h"
#include "settings/message_table.h"

namespace {

// ASCII view of a wide text, for readable failure messages.
std::string Narrow(LPCWSTR text) {
    // A null text gets a visible marker, so a missing string shows up as a failed comparison
    // instead of a crash.
    if (text == nullptr) {
        return "<null>";
    }
    std::string out;
    for (; *text != 0; ++text) {
        // Characters of 0x80 and above become '?', so a text with any of them can't match a plain
        // ASCII expectation by accident.
        out.push_back(*text < 0x80 ? static_cast<char>(*text) : '?');
    }
    return out;
}

// Slot i (from 1) of a ModelRecord read as the raw pointer-size word.
LONG_PTR Slot(const ModelRecord& record, int i) {
    // Slot i starts at byte (i - 1) * sizeof(void*), so slot 34 is at byte 264 when pointers have
    // 8 bytes. memcpy reads the word whatever the field's declared type, without breaking the
    // aliasing rules.
    LONG_PTR value = 0;
    std::memcpy(&value, reinterpret_cast<const BYTE*>(&record) + (i - 1) * sizeof(void*), sizeof(value));
    return value;
}

// Only meaningful for slots that hold a text pointer; a number slot would be turned into a wild
// address.
LPCWSTR TextSlot(const ModelRecord& record, int i) { return reinterpret_cast<LPCWSTR>(Slot(record, i)); }

// A context with a WorkRecord whose model variant word the test sets.
struct ContextWithWork {
    // The struct owns the WorkRecord and ctx only points to it, so ctx must not be used after the
    // struct is gone.
    std::unique_ptr<WorkRecord> work = std::make_unique<WorkRecord>();
    SettingsContext ctx{};
    ContextWithWork() { ctx.work = work.get(); }
};

// ---- ModelRecord --------------------------------------------------------------

TEST(ModelRecord, NumbersSitInTheirSlots) {
    // Lists the slots holding plain numbers. Slot 34 is left to the signature test, 65 to the
    // variant test, 55 to the check at the end, and the remaining gaps hold texts. Together the
    // tests cover slots 1 to 65, so a field added or resized in the middle shifts the later ones
    // and is noticed.
    const std::vector<std::pair<int, LONG_PTR>> numbers = {
        {1, 0x0401}, {2, 0x0400}, {5, 0x7F03}, {6, 999},   {7, 1},     {8, 4},      {9, 90},
        {10, 600},   {11, 0},     {12, 1},     {13, 9},    {14, 0},    {15, 0},     {16, 100},
        {17, 1},     {18, 7},     {19, 600},   {20, 2},    {21, 1},    {22, 600},   {23, 3},
        {24, 0},     {26, 1},     {27, 1},     {28, 1},    {29, 1},    {30, 1},     {31, 1000},
        {32, 1},     {33, 999},   {35, 0},     {36, 322},  {37, 141},  {38, 1},     {39, 600},
        {40, 600},   {41, 1},     {42, 1},     {43, 1},    {44, 1},    {45, 0},     {46, 16},
        {47, 32},    {59, 322},   {60, 4250},  {61, 14412}, {62, 6992}, {63, 21590},
    };
    const ModelRecord& record = *CfgGetModelRecordTemplate();
    for (const auto& [slot, value] : numbers) {
        EXPECT_EQ(Slot(record, slot), value) << "slot " << slot;
    }
    EXPECT_EQ(Slot(record, 55), 0);
}

// These slots hold pointers, so the text they point to is compared, not the slot word.
TEST(ModelRecord, TextsSitInTheirSlots) {
    const std::vector<std::pair<int, std::string>> texts = {
        {3, "QXDRV.ini"},    {4, "QXSPOOL.DLL"},  {25, "A4"},          {48, "01.00"},
        {49, "01.00"},       {50, "US"},          {51, ""},            {52, "QXDRV2.ini"},
        {53, "QXAUX.dll"},   {54, "qsvlexc.dll"}, {56, "QXDATA64.dll"}, {57, ""},
        {58, "7.60"},        {64, "QXINST.INI"},
    };
    const ModelRecord& record = *CfgGetModelRecordTemplate();
    for (const auto& [slot, text] : texts) {
        EXPECT_EQ(Narrow(TextSlot(record, slot)), text) << "slot " << slot;
    }
}

// Checks the signature twice: as bytes in memory and as a number filling its whole slot.
TEST(ModelRecord, SignatureIsPrivInMemoryOrder) {
    const DWORD word = static_cast<DWORD>(g_modelRecord.privateSignature);
    char bytes[4];
    // On a little-endian machine 0x76697270 is stored as 70 72 69 76, which reads "priv". The four
    // bytes have no terminator, hence the explicit length in the comparison.
    std::memcpy(bytes, &word, sizeof(bytes));
    EXPECT_EQ(std::string(bytes, 4), "priv");
    EXPECT_EQ(Slot(g_modelRecord, 34), 0x76697270);
}

TEST(ModelRecord, VariantListHasSixNamedEntriesWithoutFeatures) {
    // Slot 65 holds the address of the variant list, so the word is turned back into a pointer.
    const ModelVariantList* list = reinterpret_cast<const ModelVariantList*>(Slot(g_modelRecord, 65));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count, 6);
    std::map<std::string, int> seen;
    for (int i = 0; i < list->count; ++i) {
        const ModelVariant& entry = list->entries[i];
        const std::string name = Narrow(entry.name);
        EXPECT_FALSE(name.empty()) << "entry " << i;
        EXPECT_EQ(entry.featureWord, 0u) << name;
        EXPECT_EQ(entry.reserved, 0) << name;
        // The counter goes up before the comparison, so the first use of a name gives 1 and a
        // second use gives 2 and fails.
        EXPECT_EQ(++seen[name], 1) << "duplicate variant name " << name;
    }
}

// ---- MessageTable -------------------------------------------------------------

TEST(MessageTable, HasThirtyFiveRowsWithKeys271To305InOrder) {
    // With a null context the lookups use this same compiled-in table, so its count and theirs
    // must agree.
    const MessageTable* table = CfgGetMessageTableTemplate();
    ASSERT_EQ(table->count, 35);
    ASSERT_EQ(CfgGetMessageCount(nullptr), 35);
    for (int i = 0; i < 35; ++i) {
        const MessageRow* row = CfgGetMessageRow(nullptr, i);
        ASSERT_NE(row, nullptr);
        // Keys follow the row index without gaps: row 0 has 271 and row 34 has 305.
        EXPECT_EQ(row->key, 271 + i);
        EXPECT_EQ(row->zero, 0u);
        EXPECT_EQ(row->reserved, 0);
        EXPECT_EQ(std::strncmp(row->name, "QXD_", 4), 0) << row->name;
    }
    // Both ends are checked: -1 is just before the first row and 35 just after the last, and each
    // gives null.
    EXPECT_EQ(CfgGetMessageRow(nullptr, -1), nullptr);
    EXPECT_EQ(CfgGetMessageRow(nullptr, 35), nullptr);
}

// The string id can't be worked out from the key: 275 has 239, but 280 has 10009. The samples
// include the first and the last row.
TEST(MessageTable, FindsRowsByKey) {
    struct Case {
        WORD key;
        WORD stringId;
        const char* name;
    };
    const Case cases[] = {
        {271, 235, "QXD_ScaleIllegalMessage"},
        {275, 239, "QXD_CopiesIllegalMessage"},
        {280, 10009, "QXD_MargeIllegalMessage"},
        {301, 10059, "QXD_OverlaylllegalMessage"},
        {305, 10080, "QXD_DuplexSetMessage"},
    };
    for (const Case& c : cases) {
        const MessageRow* row = CfgFindMessageByKey(nullptr, c.key);
        ASSERT_NE(row, nullptr) << c.key;
        EXPECT_EQ(row->stringId, c.stringId) << c.key;
        EXPECT_STREQ(row->name, c.name);
    }
    // 270 and 306 are the direct neighbours of the key range; 0 and 0xFFFF are the ends of the
    // WORD range.
    for (WORD missing : {0, 270, 306, 0xFFFF}) {
        EXPECT_EQ(CfgFindMessageByKey(nullptr, missing), nullptr) << missing;
    }
}

TEST(MessageTable, FindsRowsByExactName) {
    const MessageRow* row = CfgFindMessageByName(nullptr, "QXD_OverlaylllegalMessage");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->key, 301);
    // Asserted before the next line reads through the same result.
    ASSERT_NE(CfgFindMessageByName(nullptr, "QXD_DuplexSetMessage"), nullptr);
    EXPECT_EQ(CfgFindMessageByName(nullptr, "QXD_DuplexSetMessage")->stringId, 10080);
    // The comparison is byte for byte: no case folding, no prefixes, no corrected spelling.
    for (const char* missing : {"QXD_OverlayIllegalMessage", "qxd_scaleillegalmessage", "QXD_Scale", "", "x"}) {
        EXPECT_EQ(CfgFindMessageByName(nullptr, missing), nullptr) << missing;
    }
    // A null name is answered with null instead of being compared.
    EXPECT_EQ(CfgFindMessageByName(nullptr, nullptr), nullptr);
}

// The context's own table replaces the compiled-in one completely; only a null table pointer
// brings the compiled-in rows back.
TEST(MessageTable, UsesTheContextsTableAndFallsBackToTheCompiledIn) {
    // Key 271 exists in both tables but here sits in the second row with string id 2, so a hit
    // shows which table was searched.
    const MessageRow rows[] = {{400, 1, 0, "First", 0}, {271, 2, 0, "Second", 0}};
    const MessageTable own = {2, rows};
    SettingsContext ctx{};

    ctx.messageTable = &own;
    EXPECT_EQ(CfgGetMessageCount(&ctx), 2);
    // Compares addresses: the lookup returns the row of the table itself, not a copy.
    EXPECT_EQ(CfgFindMessageByKey(&ctx, 271), &rows[1]);
    EXPECT_EQ(CfgFindMessageByName(&ctx, "First"), &rows[0]);
    // This name exists only among the compiled-in rows. A miss in the context's table is final and
    // doesn't go on to the other one.
    EXPECT_EQ(CfgFindMessageByName(&ctx, "QXD_ScaleIllegalMessage"), nullptr);
    EXPECT_EQ(CfgGetMessageRow(&ctx, 2), nullptr);

    ctx.messageTable = nullptr;
    EXPECT_EQ(CfgGetMessageCount(&ctx), 35);
    EXPECT_EQ(CfgFindMessageByKey(&ctx, 271)->stringId, 235);

    // A broken table has no rows rather than a wild read.
    const MessageTable negative = {-3, rows};
    const MessageTable rowless = {5, nullptr};
    for (const MessageTable* bad : {&negative, &rowless}) {
        ctx.messageTable = bad;
        EXPECT_EQ(CfgGetMessageCount(&ctx), 0);
        EXPECT_EQ(CfgGetMessageRow(&ctx, 0), nullptr);
        EXPECT_EQ(CfgFindMessageByKey(&ctx, 400), nullptr);
    }
}

// ---- Build switches -------------------------------------------------------------

TEST(BuildSwitches, FeaturesBelowSixAreOn) {
    ContextWithWork c;
    // The range runs past both sides of the limit. Negative numbers are below six as well and
    // answer TRUE, and the context makes no difference.
    for (int n = -2; n <= 32; ++n) {
        const BOOL expected = n <= 5;
        EXPECT_EQ(CfgIsFeatureEnabled(nullptr, n), expected) << n;
        EXPECT_EQ(CfgIsFeatureEnabled(&c.ctx, n), expected) << n;
    }
}

// Bits outside a 32-bit word must answer FALSE too. 39 is the telling case: a shift count taken
// modulo 32 would land on bit 7.
TEST(BuildSwitches, OnlyProductFeatureBitSevenIsOn) {
    for (int bit = -1; bit <= 40; ++bit) {
        EXPECT_EQ(CfgTestFeatureBit(bit), bit == 7 ? TRUE : FALSE) << bit;
    }
}

TEST(BuildSwitches, ConstantAnswers) {
    // Compares with TRUE itself, so another non-zero value would fail.
    EXPECT_EQ(CfgIsApiEnabled(), TRUE);
    EXPECT_EQ(CfgIsCommonModuleOn(), FALSE);
    EXPECT_EQ(CfgGetUserCodeCharset(), 4u);
}

// The answer depends on the variant word in the context's WorkRecord; without a context or a
// WorkRecord there is no word to test and the answer is FALSE.
TEST(BuildSwitches, ModelFeatureTestsTheContextsVariantWord) {
    const DWORD masks[] = {0x1, 0x2, 0x80000000u, 0xFFFFFFFFu};
    EXPECT_EQ(CfgTestModelFeature(nullptr, 1), FALSE);
    SettingsContext bare{};
    // This context has no WorkRecord, so even a mask with all bits set finds nothing.
    EXPECT_EQ(CfgTestModelFeature(&bare, 0xFFFFFFFFu), FALSE);

    // Every compiled-in variant gives a word of 0, so no mask is ever met.
    ContextWithWork c;
    const ModelVariantList& list = *g_modelRecord.modelVariants;
    for (int i = 0; i < list.count; ++i) {
        c.work->modelVariantWord = list.entries[i].featureWord;
        for (DWORD mask : masks) {
            EXPECT_EQ(CfgTestModelFeature(&c.ctx, mask), FALSE) << Narrow(list.entries[i].name) << " " << mask;
        }
    }

    // 0x5 has bits 0 and 2 set. Mask 0x6 shares only bit 2 and still answers TRUE, so one common
    // bit is enough. Mask 0 shares none and answers FALSE.
    c.work->modelVariantWord = 0x5;
    EXPECT_EQ(CfgTestModelFeature(&c.ctx, 0x1), TRUE);
    EXPECT_EQ(CfgTestModelFeature(&c.ctx, 0x2), FALSE);
    EXPECT_EQ(CfgTestModelFeature(&c.ctx, 0x6), TRUE);
    EXPECT_EQ(CfgTestModelFeature(&c.ctx, 0), FALSE);
}

// The sizes build on each other: 220 + 1016 = 1236 for the device mode, and 1236 + 5264 + 4088 =
// 10588 for the whole buffer. Changing one part means changing the sums as well.
TEST(BuildSwitches, DevmodeSizesAreTheWindowsNtOnes) {
    EXPECT_EQ(CfgGetPublicDevmodeSize(), 220u);
    EXPECT_EQ(CfgGetPrivateDevmodeSize(), 1016u);
    EXPECT_EQ(CfgGetDevmodeSize(), 1236u);
    EXPECT_EQ(CfgGetSection2Size(), 5264u);
    EXPECT_EQ(CfgGetSection3Size(), 4088u);
    EXPECT_EQ(CfgGetDevmodeBufferSize(), 10588u);
    EXPECT_EQ(CfgGetDevmodeSize() + CfgGetSection2Size() + CfgGetSection3Size(), CfgGetDevmodeBufferSize());
}

// ---- Custom-media table -----------------------------------------------------------

TEST(CustomMediaTable, SixteenRowsOfConsecutiveIdsThenTheEndRow) {
    const CustomMediaRow* rows = CfgGetCustomMediaTable();
    int n = 0;
    for (; rows[n].index != 0; ++n) {
        // Stops the walk if the end row with index 0 is missing, before it runs far past the
        // table.
        ASSERT_LT(n, kCustomMediaRowCount);
        // The ids are fixed offsets from the row number. Row 0 has items 1495, 1511 and 1527, and
        // row 15 has 1510, 1526 and 1542, so the three item ranges join without a gap or an
        // overlap.
        EXPECT_EQ(rows[n].index, n + 1);
        EXPECT_EQ(rows[n].stringId, 13708 + n);
        EXPECT_EQ(rows[n].quotaItemId, 1495 + n);
        EXPECT_EQ(rows[n].nameItemId, 1511 + n);
        EXPECT_EQ(rows[n].nameCharSetItemId, 1527 + n);
    }
    EXPECT_EQ(n, 16);
}

// ---- Lock item map ----------------------------------------------------------------

class LockItemMapTest : public ::testing::Test {
protected:
    // Reads the map once per test and builds an index in each direction. The walk ends only at a
    // pair with both ids 0.
    void SetUp() override {
        for (const LockItemPair* p = CfgGetLockItemMap(); p->lockId != 0 || p->itemId != 0; ++p) {
            // The limit is well above the real 1976 pairs and only stops a walk that finds no end.
            ASSERT_LT(pairs.size(), 5000u) << "no zero pair";
            pairs.push_back(*p);
        }
        for (const LockItemPair& p : pairs) {
            itemOfLock[p.lockId] = p.itemId;
            // Filled in table order. Since the lock ids rise, the list for each setting is in
            // rising order, which the comparisons with literal lists rely on.
            locksOfItem[p.itemId].push_back(p.lockId);
        }
    }
    std::vector<LockItemPair> pairs;
    std::map<WORD, WORD> itemOfLock;
    std::map<WORD, std::vector<WORD>> locksOfItem;
};

// 10000 to 11976 is 1977 ids; without 11922 that leaves 1976.
TEST_F(LockItemMapTest, HasAllLockIdsRisingFrom10000To11976Except11922) {
    ASSERT_EQ(pairs.size(), 1976u);
    EXPECT_EQ(pairs.front().lockId, 10000);
    EXPECT_EQ(pairs.back().lockId, 11976);
    for (std::size_t i = 1; i < pairs.size(); ++i) {
        // The difference is taken as int, so a falling id gives a negative step instead of
        // wrapping round.
        const int step = pairs[i].lockId - pairs[i - 1].lockId;
        // The only step of 2 is the one from 11921 to 11923, over the id left out.
        EXPECT_EQ(step, pairs[i].lockId == 11923 ? 2 : 1) << pairs[i].lockId;
    }
    EXPECT_EQ(itemOfLock.count(11922), 0u);
}

// Within a run the distance between lock and setting stays the same: 10000 - 35 and 10651 - 686
// are both 9965. The next run starts at 10652 with 697, a distance of 9955. Checking both ends of
// a run therefore catches a shift inside it.
TEST_F(LockItemMapTest, RunBoundariesMapToTheirSettings) {
    const std::pair<WORD, WORD> cases[] = {
        {10000, 35},    {10651, 686},   {10652, 697},   {10894, 939},  {10895, 941},  {10962, 1008},
        {10963, 1010},  {11169, 1216},  {11170, 1249},  {11413, 1492}, {11414, 10001}, {11847, 10434},
        {11848, 1217},  {11879, 1248},  {11880, 1},     {11911, 32},   {11912, 31},   {11915, 34},
        {11916, 687},   {11921, 692},   {11923, 693},   {11926, 696},  {11927, 1493}, {11976, 1542},
    };
    for (const auto& [lockId, itemId] : cases) {
        // Looks with count first, because operator[] would add a missing lock with setting 0.
        ASSERT_EQ(itemOfLock.count(lockId), 1u) << lockId;
        EXPECT_EQ(itemOfLock[lockId], itemId) << lockId;
    }
}

TEST_F(LockItemMapTest, EverySettingHasOneLockExceptTheListedOnes) {
    // The run from 11880 covers settings 1 to 32, so 11910 and 11911 lock 31 and 32. The run from
    // 11912 starts at 31 again, which gives these two settings a second lock.
    EXPECT_EQ(locksOfItem[31], (std::vector<WORD>{11910, 11912}));
    EXPECT_EQ(locksOfItem[32], (std::vector<WORD>{11911, 11913}));
    std::vector<WORD> unlocked = {940, 1009};
    for (WORD id = 1543; id <= 1555; ++id) {
        unlocked.push_back(id);
    }
    for (WORD id : unlocked) {
        // Uses count, since operator[] would create an empty list for the id.
        EXPECT_EQ(locksOfItem.count(id), 0u) << id;
    }
    // Every other setting of 1-1542 and every section-2 bit 10001-10434 has exactly one lock id.
    for (WORD id = 1; id <= 1542; ++id) {
        if (id == 31 || id == 32 || id == 940 || id == 1009) {
            continue;
        }
        // The numbers add up to the size of the map: 1538 settings with one lock, two settings
        // with two, and 434 bits make 1538 + 4 + 434 = 1976.
        EXPECT_EQ(locksOfItem[id].size(), 1u) << id;
    }
    for (WORD id = 10001; id <= 10434; ++id) {
        EXPECT_EQ(locksOfItem[id].size(), 1u) << id;
    }
}

// ---- Resolution table -------------------------------------------------------------

TEST(ResolutionTable, FifteenRowsThenTheZeroRow) {
    const ResolutionRow* rows = CfgGetResolutionTable();
    int n = 0;
    while (rows[n].code != 0) {
        // Guards the walk against a table without its zero row.
        ASSERT_LT(n, kResolutionRowCount);
        ++n;
    }
    EXPECT_EQ(n, 15);
    EXPECT_EQ(rows[n].dpiX, 0);
    EXPECT_EQ(rows[n].dpiY, 0);
    // The rows are not sorted by code: the first has 6 and the last 20. Their order matters for
    // the search by resolution, which takes the first match.
    EXPECT_EQ(rows[0].code, 6);
    EXPECT_EQ(rows[14].code, 20);
}

// The sampled codes have the same value for both directions, so one dpi number per case is enough.
TEST(ResolutionTable, FindsByCode) {
    struct Case {
        WORD code;
        WORD dpi;
    };
    const Case cases[] = {{6, 200}, {1, 300}, {5, 2400}, {33, 150}, {37, 1200}, {20, 600}};
    for (const Case& c : cases) {
        const ResolutionRow* row = CfgFindResolutionByCode(c.code);
        ASSERT_NE(row, nullptr) << c.code;
        EXPECT_EQ(row->code, c.code);
        EXPECT_EQ(row->dpiX, c.dpi);
        EXPECT_EQ(row->dpiY, c.dpi);
    }
    // The end row is not a row: code 0 is unknown like any other missing code.
    for (WORD missing : {0, 7, 16, 21, 38, 0xFFFF}) {
        EXPECT_EQ(CfgFindResolutionByCode(missing), nullptr) << missing;
    }
}

// Codes 3 and 20 both stand for 600 dpi. The search returns 3, as 20 is in the last row, so moving
// rows can change the code found for a resolution.
TEST(ResolutionTable, FindsTheFirstRowOfADpiPair) {
    struct Case {
        WORD dpiX, dpiY, code;
    };
    const Case cases[] = {{600, 600, 3}, {300, 300, 1}, {1200, 1200, 4}, {150, 150, 33}, {200, 200, 6}};
    for (const Case& c : cases) {
        const ResolutionRow* row = CfgFindResolutionByDpi(c.dpiX, c.dpiY);
        ASSERT_NE(row, nullptr) << c.dpiX;
        EXPECT_EQ(row->code, c.code) << c.dpiX;
    }
    // Both directions must match; 600 alone is not enough.
    EXPECT_EQ(CfgFindResolutionByDpi(600, 300), nullptr);
    // The end row has 0 for both values, and the search must stop before it instead of returning
    // it.
    EXPECT_EQ(CfgFindResolutionByDpi(0, 0), nullptr);
}

// ---- Display-language table ---------------------------------------------------------

TEST(LanguageTable, NineteenRowsInSearchOrder) {
    struct Expected {
        WORD number, primary, sub, languageClass;
        const char* code;
    };
    // The table is in search order, not by number: 15 comes last, after 18. The rows "cs" and "ct"
    // share primary id 0x04 and are told apart only by their sub ids, 2 and 1.
    const Expected expected[] = {
        {0, 0x11, 0, 9, "jp"},  {1, 0x09, 0, 1, "us"},  {2, 0x05, 0, 1, "cz"},  {3, 0x06, 0, 1, "dn"},
        {4, 0x07, 0, 1, "gm"},  {5, 0x0A, 0, 1, "sp"},  {6, 0x0C, 0, 1, "fr"},  {7, 0x10, 0, 1, "it"},
        {8, 0x0E, 0, 1, "hn"},  {9, 0x13, 0, 1, "dt"},  {10, 0x14, 0, 1, "nw"}, {11, 0x15, 0, 1, "pl"},
        {12, 0x16, 0, 1, "pr"}, {13, 0x0B, 0, 1, "fn"}, {14, 0x1D, 0, 1, "sw"}, {16, 0x04, 2, 9, "cs"},
        {17, 0x04, 1, 9, "ct"}, {18, 0x12, 0, 9, "kr"}, {15, 0x19, 0, 9, "ru"},
    };
    const LanguageRow* rows = CfgGetLanguageTable();
    int n = 0;
    for (; rows[n].number != kLanguageTableEnd; ++n) {
        // Ends the walk if the end mark is missing from the table.
        ASSERT_LT(n, kLanguageRowCount);
        const Expected& e = expected[n];
        EXPECT_EQ(rows[n].number, e.number) << "row " << n;
        EXPECT_EQ(rows[n].primaryLanguageId, e.primary) << "row " << n;
        EXPECT_EQ(rows[n].subLanguageId, e.sub) << "row " << n;
        EXPECT_EQ(rows[n].languageClass, e.languageClass) << "row " << n;
        EXPECT_EQ(Narrow(rows[n].code), e.code) << "row " << n;
    }
    // The loop compares only rows that exist, so a table cut short would pass it; this count
    // catches that.
    EXPECT_EQ(n, 19);
}

}  // namespace
