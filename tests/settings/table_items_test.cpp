// Tests of the compiled-in item table: the device-mode field map, storage and units, the
// value maps and the item domains, each consistent with the other tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "qsvl/tables.h"
#include "settings/name_tables.h"
#include "table_rows.h"

namespace {

using namespace table_rows;

// The item whose value map a setting bound to a cover dialog's box borrows, 0 for none.
WORD BorrowedMapSource(int id) {
    // Item ids start at 1, so 0 can stand for "not borrowed". The symbol test uses that to leave
    // these items out, and the borrowed-map test uses it to pick them.
    switch (id) {
    case Item::zdmBackCoverInputTray:
    case Item::zdmReverseCoverInputTray: return Item::zdmCoverInputTray;
    case Item::zdmCoverMediaType:
    case Item::zdmBackCoverMediaType:
    case Item::zdmMPInputMediaType:
    case Item::zdmChapterMediaType:
    case Item::zdmReverseCoverMediaType: return Item::zdmMediaType;
    default: return 0;
    }
}

// ---------------------------------------------------------------- ItemTable

TEST(ItemRows, IdsAndSections) {
    for (int i = 0; i < g_itemRowCount; ++i) {
        const ItemRow& r = g_itemRows[i];
        // Ids run in two unbroken blocks. Rows 0 to 1554 hold ids 1 to 1555, and row 1555 starts
        // again at 10001, so row 1988 holds 10434.
        const int id = i < 1555 ? i + 1 : 10001 + (i - 1555);
        ASSERT_EQ(r.id, id);
        // Section 1 is ids 1 to 722. Section 2 is 1452 to 1542 and everything from 10001 up.
        // Section 3 is what remains, 723 to 1451 and 1543 to 1555.
        DWORD section = id <= 722 ? 1 : (id >= 1452 && id <= 1542) || id >= 10001 ? 2 : 3;
        EXPECT_EQ(Section(r), section) << id;
        // Bits 16 to 23 of the type word lie between the size (bits 0 to 15) and the kind (bits 24
        // to 29). No helper reads them, so they must stay zero.
        EXPECT_EQ((r.typeWord >> 16) & 0xFF, 0u) << id;
        // 0x303 covers bits 0, 1, 8 and 9. The member classes use bits 2 to 7 of the same word and
        // are checked in MemberClasses.
        EXPECT_EQ(r.stateBits & 0x303, 0u) << id;
    }
}

// The kind fixes the width of a field: one byte for 1 and 4, two for 2 and 5, four for 3 and 6. A
// new kind number outside these cases and the bit range stops the test at the default branch.
TEST(ItemRows, KindsAndSizesAreThoseTheTableUses) {
    int kind3 = 0;
    for (int i = 0; i < g_itemRowCount; ++i) {
        const ItemRow& r = g_itemRows[i];
        const DWORD kind = Kind(r), size = Size(r);
        switch (kind) {
            case 1: case 4: EXPECT_EQ(size, 1u) << r.id; break;
            case 2: case 5: EXPECT_EQ(size, 2u) << r.id; break;
            // Kind 3 belongs to item 10289 alone. The counter makes the test fail too when that
            // row is lost, which the checks inside the case could not show.
            case 3: ++kind3; EXPECT_EQ(size, 4u); EXPECT_EQ(r.id, 10289); break;
            case 6: EXPECT_EQ(size, 4u) << r.id; break;
            case 10: EXPECT_GE(size, 5u) << r.id; EXPECT_LE(size, 521u) << r.id; break;
            // Items 1 and 20 are the two names of the public device mode, each 32 wide characters
            // of two bytes, hence 64.
            case 11: EXPECT_TRUE(r.id == 1 || r.id == 20) << r.id; EXPECT_EQ(size, 64u); break;
            default:
                // This has to stop the test before the subtraction below, because kind is unsigned
                // and a value under 16 would wrap to a huge bit number.
                ASSERT_TRUE(IsBitKind(kind)) << r.id << " kind " << kind;
                EXPECT_TRUE(size == 1 || size == 2 || size == 4) << r.id;
                // The bit number is kind less 16 and must fall inside the word that holds it. A
                // two-byte word allows bits 0 to 15, so kinds 16 to 31.
                EXPECT_LT(kind - 16, size * 8) << r.id;
        }
    }
    EXPECT_EQ(kind3, 1);
}

TEST(ItemRows, FieldsLieInsideTheirSectionsAndDoNotOverlap) {
    // Indexed by section number, sizes in bytes. Slot 0 is no section: its size of 0 makes a row
    // with section 0 fail the bounds check below.
    const DWORD sizes[] = {0, 1236, 5264, 4088};
    std::map<std::pair<DWORD, DWORD>, int> owner;   // (section, bit) -> item
    for (int i = 0; i < g_itemRowCount; ++i) {
        const ItemRow& r = g_itemRows[i];
        const DWORD s = Section(r), kind = Kind(r), size = Size(r);
        ASSERT_LE(r.offset + size, sizes[s]) << r.id;
        std::vector<DWORD> bits;
        if (IsBitKind(kind)) {
            const DWORD bit = kind - 16;
            // Places the bit by its byte, low byte first, so that bits of wide words and whole
            // byte fields can be compared. Bit 13 of the word at 576 is bit 5 of byte 577, which
            // gives 577 * 8 + 5 = 4621.
            bits.push_back((r.offset + bit / 8) * 8 + bit % 8);
        } else {
            // A field that is not a bit claims its whole range. Two bytes at offset 64 claim bits
            // 512 to 527.
            for (DWORD b = r.offset * 8; b < (r.offset + size) * 8; ++b) bits.push_back(b);
        }
        for (DWORD b : bits) {
            // emplace leaves an existing entry alone, so on a clash it->second is still the item
            // that claimed the bit first, the one with the earlier row.
            auto [it, fresh] = owner.emplace(std::make_pair(s, b), r.id);
            // wdmWmPosiTile (940) is bit 6 of the wdmWmPosi byte (939): the one shared byte.
            if (!fresh) {
                // The order of the pair matters: 939 has the earlier row and claims all eight bits
                // of byte 1333, then 940 meets it on bit 6. Any other shared bit fails.
                EXPECT_TRUE(it->second == 939 && r.id == 940) << r.id << " overlaps " << it->second;
            }
        }
    }
}

TEST(ItemRows, BitFieldsOfTheFieldMap) {
    struct Bit { const char* name; DWORD offset; DWORD size; DWORD bit; int id; };
    // Samples from words of one, two and four bytes in all three sections, with both ends of the
    // four-byte word at 436 (bits 0 and 31).
    const Bit bits[] = {
        {"zdmFuncSelectWaterMark", 436, 4, 5, 60},
        {"zdmQualityFuncTextBitmapSupport", 576, 2, 13, 166},
        {"zdmHidden2Func7", 896, 4, 7, 454},
        {"zdmFuncSelectScale", 436, 4, 0, 55},
        {"zdmFuncSelectReserve1", 436, 4, 31, 86},
        {"zdmScaleCentering", 441, 1, 0, 88},
        {"wdmWmPosiTile", 1333, 1, 6, 940},
        {"wdmJudgeHookUcf015", 3484, 2, 15, 1274},
        {"wdmJudgeHookUcf90", 3502, 2, 0, 1403},
        {"zdmLockInfoLockSmallPaperTray", 336, 4, 31, 10417},
        {"zdmSourceOptionType1Step", 52, 4, 9, 10023},
    };
    for (const Bit& b : bits) {
        const ItemRow* r = ItemByField(b.name);
        ASSERT_NE(r, nullptr) << b.name;
        EXPECT_EQ(r->id, b.id) << b.name;
        EXPECT_EQ(r->offset, b.offset) << b.name;
        EXPECT_EQ(Size(*r), b.size) << b.name;
        // The bit number is carried in the kind itself, so bit 31 shows as kind 47, the highest
        // that IsBitKind accepts.
        EXPECT_EQ(Kind(*r), 16 + b.bit) << b.name;
    }
    // The nameless derived bits 723-914: six 32-bit words at the start of section 3.
    for (int id = 723; id <= 914; ++id) {
        const ItemRow* r = ItemRowById(id);
        EXPECT_EQ(Section(*r), 3u);
        // Integer division picks the word and the remainder picks the bit. Item 755 is (32 / 32) *
        // 4 = offset 4, bit 0. Item 914 is 191 / 32 = 5, so offset 20, and bit 31.
        EXPECT_EQ(r->offset, DWORD((id - 723) / 32 * 4)) << id;
        EXPECT_EQ(Kind(*r), DWORD(16 + (id - 723) % 32)) << id;
        // Without a field name these rows cannot be found by ItemByField, only by id.
        EXPECT_EQ(r->fieldName, nullptr) << id;
    }
}

TEST(ItemRows, PublicPartAndHeader) {
    struct Field { int id; const char* name; DWORD offset; DWORD kind; DWORD size; };
    // Items 1 to 34 must match the public DEVMODEW layout byte for byte, ending at 216 + 4 = 220.
    // The driver's own fields come after it. Their ids do not follow their offsets: 704 sits at
    // 224, before 697 at 228.
    const Field fields[] = {
        {1, "dmDeviceName", 0, 11, 64},     {2, "dmSpecVersion", 64, 5, 2},    {3, "dmDriverVersion", 66, 5, 2},
        {4, "dmSize", 68, 5, 2},            {5, "dmDriverExtra", 70, 5, 2},    {6, "dmFields", 72, 6, 4},
        {7, "dmOrientation", 76, 2, 2},     {8, "dmPaperSize", 78, 2, 2},      {9, "dmPaperLength", 80, 2, 2},
        {10, "dmPaperWidth", 82, 2, 2},     {11, "dmScale", 84, 2, 2},         {12, "dmCopies", 86, 2, 2},
        {13, "dmDefaultSource", 88, 2, 2},  {14, "dmPrintQuality", 90, 2, 2},  {15, "dmColor", 92, 2, 2},
        {16, "dmDuplex", 94, 2, 2},         {17, "dmYResolution", 96, 2, 2},   {18, "dmTTOption", 98, 2, 2},
        {19, "dmCollate", 100, 2, 2},       {20, "dmFormName", 102, 11, 64},   {21, "dmLogPixels", 166, 5, 2},
        {22, "dmBitsPerPel", 168, 6, 4},    {23, "dmPelsWidth", 172, 6, 4},    {24, "dmPelsHeight", 176, 6, 4},
        {25, "dmDisplayFlags", 180, 6, 4},  {26, "dmDisplayFrequency", 184, 6, 4}, {27, "dmICMMethod", 188, 6, 4},
        {28, "dmICMIntent", 192, 6, 4},     {29, "dmMediaType", 196, 6, 4},    {30, "dmDitherType", 200, 6, 4},
        {31, "dmICCManufacturer", 204, 6, 4}, {32, "dmICCModel", 208, 6, 4},   {33, "dmPanningWidth", 212, 6, 4},
        {34, "dmPanningHeight", 216, 6, 4},
        {697, "zdmIniFileName", 228, 10, 16}, {698, "zdmiCDCVerStr", 244, 10, 16}, {699, "zdmiQPJLVerStr", 260, 10, 16},
        {700, "zdmVcomMark", 276, 10, 8},   {701, "zdmVcomVersion", 284, 4, 1}, {702, "zdmVcomMember", 285, 10, 32},
        {703, "zdmVcomCaps", 317, 10, 32},  {704, "zdmJobBinder", 224, 6, 4},
        {705, "zdmPLInstalled", 1218, 4, 1}, {713, "zdmBidiSupport", 1226, 4, 1}, {714, "zdmServerClientMode", 1227, 4, 1},
        {720, "zdmTSE", 1233, 4, 1},        {721, "zdmAdmin", 1234, 4, 1},     {722, "zdmBidiFunc", 1235, 4, 1},
        {35, "zdmMachineID", 368, 4, 1},    {242, "zdmDriverType", 811, 4, 1},
    };
    for (const Field& f : fields) {
        const ItemRow* r = ItemRowById(f.id);
        ASSERT_NE(r, nullptr);
        // The table holds wide names and this list plain ones. Widening char by char is enough
        // because the names are ASCII.
        EXPECT_EQ(Wide(r->fieldName), std::u16string(f.name, f.name + std::strlen(f.name))) << f.id;
        EXPECT_EQ(Section(*r), 1u) << f.id;
        EXPECT_EQ(r->offset, f.offset) << f.name;
        EXPECT_EQ(Kind(*r), f.kind) << f.name;
        EXPECT_EQ(Size(*r), f.size) << f.name;
    }
    // These items are single bytes in id order. The last, 722, is at 1218 + 17 = 1235, the final
    // byte of the 1236-byte section 1.
    for (int id = 705; id <= 722; ++id) EXPECT_EQ(ItemRowById(id)->offset, DWORD(1218 + id - 705)) << id;
}

TEST(ItemRows, MemberClasses) {
    int preset = 0, quality = 0, stamp = 0, presetAndStamp = 0;
    for (int i = 0; i < g_itemRowCount; ++i) {
        const DWORD s = g_itemRows[i].stateBits;
        // Each class owns a pair of bits, and either bit of the pair makes the item a member: 0xC
        // for presets, 0x30 for quality, 0xC0 for stamps.
        const bool p = (s & 0xC) != 0, q = (s & 0x30) != 0, st = (s & 0xC0) != 0;
        // Preset and stamp may meet in one item, but a quality item belongs to no other class.
        EXPECT_FALSE(q && (p || st)) << g_itemRows[i].id;
        // An item in both classes is counted only here. The preset and stamp counts below
        // therefore leave it out: 58 items carry a preset bit and 25 a stamp bit.
        if (p && st) ++presetAndStamp;
        else if (p) ++preset;
        else if (q) ++quality;
        else if (st) ++stamp;
    }
    // Toner save (two settings) and reverse order also travel with a preset: a preset picked
    // again gives back what its file holds.
    EXPECT_EQ(preset, 57);
    EXPECT_EQ(quality, 61);
    EXPECT_EQ(stamp, 24);
    EXPECT_EQ(presetAndStamp, 1);
    // 0x44 is 0x4 from the preset pair and 0x40 from the stamp pair, which makes this the one item
    // of both classes.
    EXPECT_EQ(ItemByField("zdmWmID")->stateBits, 0x44u);
    EXPECT_EQ(ItemRowById(1545)->stateBits, 0x4u);
    EXPECT_EQ(ItemByField("wdmWmLinePitch")->stateBits, 0u);   // joined to the stamp class only at run time
}

TEST(ItemRows, StorageColumns) {
    struct Stored { int id; DWORD kind; const char16_t* name; };
    const Stored stored[] = {
        {1452, 1, u"Tray1"}, {1460, 1, u"Tray9"}, {10001, 1, u"ServerUse"}, {10012, 1, u"RAM"},
        {10060, 1, u"Fin500"}, {10136, 1, u"LCT1Field"}, {10171, 1, u"MultiOrient"}, {10203, 1, u"MultiPaper"},
        {10235, 1, u"MultiMedia"}, {10267, 1, u"MultiLock"}, {10275, 1, u"Logging"}, {10277, 1, u"MarkTray"},
        {203, 1, u"UserCode"}, {209, 2, u"PrnMethod"}, {212, 2, u"ACT_PROOFPRINT"}, {217, 2, u"ACT_FORMOVERLAY"},
        {243, 2, u"APIUseFlag"}, {348, 2, u"FrontFunc"}, {953, 2, u"OverlayDataPath"},
    };
    int kept = 0;
    for (int i = 0; i < g_itemRowCount; ++i) {
        const ItemRow& r = g_itemRows[i];
        // The column exists but no row may fill it.
        EXPECT_EQ(r.sectionOverride, nullptr) << r.id;
        // The first items of the packed lock runs are kept under the packed values' names.
        const bool packedHead = r.id == 10386 || r.id == 10418 || r.id == 10426;
        // Storage kind and value name go together: a row has both or neither. The packed heads are
        // the exception, kept without a name in their own row.
        EXPECT_EQ(r.storageKind != 0, r.valueName != nullptr || packedHead) << r.id;
        if (packedHead) EXPECT_EQ(r.storageKind, 1u) << r.id;
        kept += r.storageKind != 0;
    }
    EXPECT_EQ(kept, 72);   // 59 printer-data values, the 3 packed lock values and 10 INI keys
    for (const Stored& s : stored) {
        const ItemRow* r = ItemRowById(s.id);
        EXPECT_EQ(r->storageKind, s.kind) << s.id;
        // Wide turns a null pointer into an empty string, so a lost name is reported as a
        // mismatch.
        EXPECT_EQ(Wide(r->valueName), std::u16string(s.name)) << s.id;
    }
    EXPECT_EQ(ItemRowById(214)->valueName, nullptr);   // the action bits without an older key
    EXPECT_EQ(ItemRowById(10386)->valueName, nullptr); // packed lock bits are stored as one value
}

TEST(ItemRows, UnitCodes) {
    // Lists every item that has a unit. The loop requires 0 for the rest, so giving a unit to
    // another item means adding it here.
    const std::map<int, DWORD> codes = {{210, 1}, {98, 2}, {99, 2}, {1, 3}, {697, 5}, {992, 6},
                                        {993, 7}, {96, 9}, {97, 10}, {111, 13}, {991, 101}};
    for (int i = 0; i < g_itemRowCount; ++i) {
        auto it = codes.find(g_itemRows[i].id);
        EXPECT_EQ(g_itemRows[i].unitCode, it == codes.end() ? 0u : it->second) << g_itemRows[i].id;
    }
}

TEST(ItemRows, NameKeys) {
    std::set<int> keys;
    for (int i = 0; i < g_itemRowCount; ++i) {
        const ItemRow& r = g_itemRows[i];
        // Key 0 means the item has no name key, so it may repeat and is not looked up.
        if (r.nameKey == 0) continue;
        // SettingOfKey returns the first item that holds a key. A second item with the same key
        // would never be reached through it.
        EXPECT_TRUE(keys.insert(r.nameKey).second) << r.id;
        const ValueNameRow* v = CfgFindValueNameByKey(r.nameKey);
        ASSERT_NE(v, nullptr) << r.id;
        // The value-name row may leave its setting at 0, but if it names one it must be this item.
        // Otherwise the key would lead to two settings.
        EXPECT_TRUE(v->settingId == 0 || v->settingId == r.id) << r.id;
    }
    struct Named { int id; const char* name; };
    const Named named[] = {{704, "QXD_zdmJobBinder"}, {1018, "QXD_BuiltInFunc"}, {739, "QXD_Fin500PortSet"},
                           {1543, "QXD_IDC_BASIC_BMP_PRINTER"}, {1544, "QXD_IDC_MAINTENANCE_ICONLIST"},
                           {1545, "QXD_IDC_MAINTENANCE_EDIT_HELP"}, {1550, "QXD_RADIOLIST_5"},
                           {1552, "QXD_IDC_PASSWORD_INPUT_EDIT_PASSWORD"}, {1555, "QXD_IDC_HIDDEN_FUNC"},
                           {349, "QXD_HiddenFunc00"}, {478, "QXD_HiddenFunc63"}, {14, "QXD_PrintQuality"}};
    for (const Named& n : named) EXPECT_STREQ(CfgFindValueNameByKey(ItemRowById(n.id)->nameKey)->name, n.name) << n.id;
}

// ---------------------------------------------------------------- value maps

TEST(ValueMapRows, TellingRows) {
    // Sub-maps are numbered from 1. In an entry, stored is the value kept in the device mode (1
    // portrait, 2 landscape) and model is the number the symbols use for it.
    auto orientation = SubMap(7, 1);
    ASSERT_EQ(orientation.size(), 2u);
    EXPECT_EQ(orientation[0].stored, 1u);
    EXPECT_EQ(orientation[0].model, 2026);
    EXPECT_EQ(orientation[1].stored, 2u);
    EXPECT_EQ(orientation[1].model, 2027);

    auto source = SubMap(13, 1);
    ASSERT_EQ(source.size(), 49u);
    // The entries are in table order, not sorted: stored 3 comes before stored 2. The loop
    // compares position by position, so reordering the map fails.
    const std::pair<DWORD, WORD> first[] = {{1, 2}, {3, 3}, {2, 5}, {4, 8}, {7, 1}};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(source[i].stored, first[i].first);
        EXPECT_EQ(source[i].model, first[i].second);
    }
    std::set<DWORD> without;
    for (size_t i = 5; i < source.size(); ++i) {
        // 0xFFFF marks a stored value that has no model value. It must differ from 0, which ends a
        // sub-map, or the walk in SubMap would stop at entry 5.
        EXPECT_EQ(source[i].model, 0xFFFF);
        without.insert(source[i].stored);
    }
    // A sample of the 44 entries left after the first five. Their order is not checked.
    for (DWORD v : {5u, 6u, 8u, 9u, 10u, 11u, 14u, 15u, 256u, 272u, 281u, 290u}) EXPECT_TRUE(without.count(v)) << v;
}

TEST(ValueMapRows, LengthsAndSubMaps) {
    for (int id : {8, 10175, 10176, 10177, 10178, 10200, 10203}) EXPECT_EQ(SubMap(id, 1).size(), 186u) << id;
    for (int id : {13, 123, 125, 342, 346, 918, 10276, 10277}) EXPECT_EQ(SubMap(id, 1).size(), 49u) << id;
    // The four items for which SubMapCount gives 2. SubMap reaches the second by stepping over the
    // end entry of the first, so that entry must be present even where a map is edited.
    for (int id : {92, 94, 120, 121}) {
        EXPECT_FALSE(SubMap(id, 1).empty()) << id;
        EXPECT_FALSE(SubMap(id, 2).empty()) << id;
    }
    size_t longest = 0;
    for (int i = 0; i < g_itemRowCount; ++i) {
        const ItemRow& r = g_itemRows[i];
        if (!r.valueMap) continue;
        longest = std::max(longest, SubMap(r.id, 1).size());
        EXPECT_FALSE(SubMap(r.id, 1).empty()) << r.id;
    }
    // Only first sub-maps are measured. The longest is the paper map, whose length also has to
    // match the 186 values of the paper domains.
    EXPECT_EQ(longest, 186u);
    // The landscape sub-map of zdmNUPType holds the landscape layouts (2-up landscape is type 3).
    bool has3 = false;
    for (const ValueMapEntry& e : SubMap(92, 2)) has3 |= e.stored == 3;
    EXPECT_TRUE(has3);
}

TEST(ValueMapRows, EverySymbolOfAMappedSettingIsInItsMap) {
    // Stored values that a setting's symbols use are known to its map, and every map
    // entry with a model value stands for a symbol of that setting.
    auto check = [](const SymbolRow* rows, int count) {
        for (int i = 0; i < count; ++i) {
            const SymbolRow& s = rows[i];
            const ItemRow* item = s.settingId ? ItemRowById(s.settingId) : nullptr;
            // Symbols without a setting, and settings without a map, have nothing to be looked up
            // in.
            if (!item || !item->valueMap) continue;
            bool found = false;
            // Being in one sub-map is enough: a landscape layout may be missing from the first and
            // found in the second.
            for (int sub = 1; sub <= SubMapCount(s.settingId) && !found; ++sub)
                for (const ValueMapEntry& e : SubMap(s.settingId, sub))
                    found |= e.stored == static_cast<DWORD>(s.storedValue);
            EXPECT_TRUE(found) << s.name << " of " << s.settingId;
        }
    };
    // Symbols are spread over two tables of the same row type, and both have to agree with the
    // maps.
    check(g_symbolRows, g_symbolRowCount);
    check(g_resourceNameRows, g_resourceNameRowCount);
    for (int i = 0; i < g_itemRowCount; ++i) {
        const ItemRow& r = g_itemRows[i];
        if (!r.valueMap || (r.id >= 954 && r.id <= 957)) continue;   // the work twins copy zdm maps
        if (BorrowedMapSource(r.id) != 0) continue;                    // checked below
        for (int sub = 1; sub <= SubMapCount(r.id); ++sub)
            for (const ValueMapEntry& e : SubMap(r.id, sub)) {
                // Such an entry only makes the stored value known and has no symbol to find.
                if (e.model == 0xFFFF) continue;
                const SymbolRow* s = CfgFindSymbolByKey(r.id, e.model);
                ASSERT_NE(s, nullptr) << r.id << " model " << e.model;
                // This closes the circle: from the entry's model value to its symbol and back to
                // the stored value. The cast lets a signed -1 equal the 0xFFFFFFFF of a map entry.
                EXPECT_EQ(static_cast<DWORD>(s->storedValue), e.stored) << r.id;
            }
    }
}

// The cover, back-cover, reverse-cover, slip-sheet and chapter settings bound to the cover
// dialogs' boxes have no symbols of their own: their boxes list the trays of the cover tray and
// the paper types of the main paper type, so their maps are those settings' maps, entry for
// entry, and they store the same tray and media codes.
TEST(ValueMapRows, BorrowedMapsAreTheirSourcesMaps) {
    int borrowed = 0;
    for (int i = 0; i < g_itemRowCount; ++i) {
        const WORD source = BorrowedMapSource(g_itemRows[i].id);
        if (source == 0) continue;
        ++borrowed;
        // Adds the item id to every failure in this pass, since the messages below do not print
        // it.
        SCOPED_TRACE(g_itemRows[i].id);
        ASSERT_NE(g_itemRows[i].valueMap, nullptr);
        const auto own = SubMap(g_itemRows[i].id, 1);
        const auto theirs = SubMap(source, 1);
        // Has to stop the test on a difference, because the loop below indexes both lists with the
        // same e.
        ASSERT_EQ(own.size(), theirs.size());
        for (size_t e = 0; e < own.size(); ++e) {
            EXPECT_EQ(own[e].stored, theirs[e].stored);
            EXPECT_EQ(own[e].model, theirs[e].model);
        }
    }
    // Matches the seven cases of BorrowedMapSource. If one of those items left the table, the loop
    // would pass over it in silence and only this count would tell.
    EXPECT_EQ(borrowed, 7);
}

TEST(ValueMapRows, PresetNumberAndUserQualityCodes) {
    auto preset = SubMap(37, 1);
    // Sixteen preset slots and one entry for no slot. Slot 0 has model 119 and slot 15 has 119 +
    // 15 = 134.
    ASSERT_EQ(preset.size(), 17u);
    for (int slot = 0; slot < 16; ++slot) {
        EXPECT_EQ(preset[slot].stored, DWORD(slot));
        EXPECT_EQ(preset[slot].model, 119 + slot);
    }
    // This is -1 seen as an unsigned value. Its model number, 118, lies just below that of slot 0.
    EXPECT_EQ(preset[16].stored, 0xFFFFFFFFu);
    EXPECT_EQ(preset[16].model, 118);
    auto user = SubMap(179, 1);
    ASSERT_EQ(user.size(), 8u);
    for (int j = 0; j < 8; ++j) {
        // Stored codes 32 to 39 pair with models 135 to 142, which carry on directly after the
        // last preset slot's 134.
        EXPECT_EQ(user[j].stored, DWORD(32 + j));
        EXPECT_EQ(user[j].model, 135 + j);
    }
    auto userType = SubMap(928, 1);
    ASSERT_EQ(userType.size(), 8u);
    EXPECT_EQ(userType[0].model, 6137);
}

// ---------------------------------------------------------------- ItemDomainTable

TEST(ItemDomainRows, TellingRows) {
    // Stops the test on an empty row, since the checks below read values straight from the arrays.
    for (int i = 0; i < g_itemDomainRowCount; ++i) ASSERT_GT(g_itemDomainRows[i].count, 0u);
    const ItemDomainRow* q = Domain(14);
    ASSERT_NE(q, nullptr);
    // Compared as a vector, so the order of the resolutions counts as well as their values.
    EXPECT_EQ(std::vector<DWORD>(q->values, q->values + q->count),
              (std::vector<DWORD>{150, 200, 300, 400, 600, 1200, 2400}));
    EXPECT_EQ(Domain(171)->count, 2u);
    EXPECT_EQ(Domain(1018)->count, 2043u);
    std::set<DWORD> paper(Domain(10175)->values, Domain(10175)->values + 186);
    // Thirty-two items share one list of papers. They are compared as sets, so each row may order
    // it differently.
    for (DWORD id = 10175; id <= 10206; ++id) {
        ASSERT_EQ(Domain(id)->count, 186u) << id;
        EXPECT_EQ(std::set<DWORD>(Domain(id)->values, Domain(id)->values + 186), paper) << id;
    }
    for (DWORD id = 10207; id <= 10238; ++id) EXPECT_EQ(Domain(id)->count, 74u) << id;
    // The paper values are those of the paper maps.
    std::set<DWORD> mapped;
    for (const ValueMapEntry& e : SubMap(10175, 1)) mapped.insert(e.stored);
    // The map has 186 entries and the domain 186 values, so a paper added to one has to be added
    // to the other.
    EXPECT_EQ(mapped, paper);
    const ItemDomainRow* source = Domain(13);
    EXPECT_EQ(source->count, 36u);
    // 256 is DMBIN_USER, where the tray codes a driver defines itself begin. The last value is
    // 299, not 291, so the 36 codes are not one unbroken run.
    EXPECT_EQ(source->values[0], 256u);
    EXPECT_EQ(source->values[35], 299u);
    EXPECT_EQ(Domain(27), nullptr);
    EXPECT_EQ(Domain(28), nullptr);
    EXPECT_EQ(Domain(30), nullptr);
    // Order of the rows as listed: ... 10434, then 918.
    int pos10434 = -1, pos918 = -1;
    for (int i = 0; i < g_itemDomainRowCount; ++i) {
        if (g_itemDomainRows[i].itemId == 10434) pos10434 = i;
        if (g_itemDomainRows[i].itemId == 918) pos918 = i;
    }
    // Both positions start at -1, so if both rows were missing this would compare -1 with 0 and
    // fail.
    EXPECT_EQ(pos918, pos10434 + 1);
    EXPECT_EQ(g_itemDomainRows[0].itemId, 8u);
}

}  // namespace
