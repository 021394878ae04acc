// Tests of the compiled-in tables generated from settings/tables/*.tsv: their row
// counts, the rows the texts fix, the device-mode field map and the consistency
// between the tables (keys, value maps, symbols, controls and domains).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <sstream>
#include <set>
#include <string>
#include <vector>

#include "cfg_tables.h"
#include "name_tables.h"
#include "test_paths.h"

namespace {

DWORD Section(const ItemRow& r) { return r.typeWord >> 30; }
DWORD Kind(const ItemRow& r) { return (r.typeWord >> 24) & 0x3F; }
DWORD Size(const ItemRow& r) { return r.typeWord & 0xFFFF; }
bool IsBitKind(DWORD kind) { return kind >= 16 && kind <= 47; }

const ItemRow* Item(int id) {
    for (int i = 0; i < g_itemRowCount; ++i)
        if (g_itemRows[i].id == id) return &g_itemRows[i];
    return nullptr;
}

std::u16string Wide(LPCWSTR text) { return text ? std::u16string(text) : std::u16string(); }

const ItemRow* ItemByField(const char* name) {
    std::u16string wide(name, name + std::strlen(name));
    for (int i = 0; i < g_itemRowCount; ++i)
        if (Wide(g_itemRows[i].fieldName) == wide) return &g_itemRows[i];
    return nullptr;
}

// Items whose value map holds a second sub-map after the end entry of the first.
int SubMapCount(int id) { return id == 92 || id == 94 || id == 120 || id == 121 ? 2 : 1; }

// Entries of one sub-map of an item's value map (without the end entry).
std::vector<ValueMapEntry> SubMap(int id, int sub) {
    const ItemRow* row = Item(id);
    std::vector<ValueMapEntry> out;
    if (row == nullptr || row->valueMap == nullptr) return out;
    const ValueMapEntry* e = row->valueMap;
    for (int s = 1; s < sub; ++s) {
        while (e->model != 0) ++e;
        ++e;
    }
    for (; e->model != 0; ++e) out.push_back(*e);
    return out;
}

const PageEntry* Page(int id) {
    for (int i = 0; i < g_pageEntryCount; ++i)
        if (g_pageEntries[i].pageId == id) return &g_pageEntries[i];
    return nullptr;
}

const ItemDomainRow* Domain(DWORD id) {
    for (int i = 0; i < g_itemDomainRowCount; ++i)
        if (g_itemDomainRows[i].itemId == id) return &g_itemDomainRows[i];
    return nullptr;
}

template <typename F>
void ForEachControl(F f) {
    for (int p = 0; p < g_pageEntryCount; ++p)
        for (int c = 0; c < g_pageEntries[p].controlCount; ++c) f(g_pageEntries[p], g_pageEntries[p].controls[c]);
}

// The setting a control's name key stands for: an item whose name key it is, else the
// value-name row's setting id (the binding rule of the settings core).
int SettingOfKey(WORD key) {
    for (int i = 0; i < g_itemRowCount; ++i)
        if (g_itemRows[i].nameKey == key) return g_itemRows[i].id;
    const ValueNameRow* row = CfgFindValueNameByKey(key);
    return row ? row->settingId : 0;
}

TEST(TableCounts, RowCounts) {
    EXPECT_EQ(g_valueNameRowCount, 1721);
    EXPECT_EQ(g_symbolRowCount, 2992);
    EXPECT_EQ(g_resourceNameRowCount, 1267);
    EXPECT_EQ(g_itemRowCount, 1989);
    EXPECT_EQ(g_pageEntryCount, 79);
    EXPECT_EQ(g_controlEntryCount, 1397);
    EXPECT_EQ(g_itemDomainRowCount, 259);

    int named = 0;
    for (int i = 0; i < g_valueNameRowCount; ++i) named += g_valueNameRows[i].settingId != 0;
    EXPECT_EQ(named, 527);

    int maps = 0;
    for (int i = 0; i < g_itemRowCount; ++i) maps += g_itemRows[i].valueMap != nullptr;
    EXPECT_EQ(maps, 88);

    int controls = 0;
    for (int p = 0; p < g_pageEntryCount; ++p) controls += g_pageEntries[p].controlCount;
    EXPECT_EQ(controls, 1397);

    const ItemDomainRow& end = g_itemDomainRows[g_itemDomainRowCount];
    EXPECT_EQ(end.itemId, 0u);
    EXPECT_EQ(end.values, nullptr);
}

// ---------------------------------------------------------------- ValueNameTable

TEST(ValueNameRows, KeysAreUniqueAndRunFromOne) {
    std::set<int> keys;
    for (int i = 0; i < g_valueNameRowCount; ++i) {
        EXPECT_TRUE(keys.insert(g_valueNameRows[i].key).second) << g_valueNameRows[i].name;
        EXPECT_EQ(g_valueNameRows[i].zero, 0u);
    }
    EXPECT_EQ(*keys.begin(), 1);
    EXPECT_EQ(*keys.rbegin(), 1721);
}

TEST(ValueNameRows, TellingRows) {
    EXPECT_STREQ(g_valueNameRows[0].name, "QXD_zdmJobBinder");
    EXPECT_EQ(g_valueNameRows[0].key, 10);
    EXPECT_EQ(g_valueNameRows[0].settingId, 704);
    EXPECT_STREQ(g_valueNameRows[g_valueNameRowCount - 1].name, "IDHELPBUTTON");
    EXPECT_EQ(g_valueNameRows[g_valueNameRowCount - 1].key, 9);

    struct Row { const char* name; int key; int setting; };
    const Row rows[] = {
        {"QXD_ScaleIllegalMessage", 271, 0}, {"QXD_DuplexSetMessage", 305, 0},
        {"QXD_BuiltInFunc", 193, 1018},      {"QXD_RADIOLIST_1", 404, 7},
        {"QXD_IDC_PRESET_CHOICE_PAPERSIZE2", 437, 8},
        {"QXD_Fin500PortSet", 0, 739},      {"QXD_SameSizeMulti", 0, 826},
        {"QXD_ResolutionOverCheck", 0, 835}, {"QXD_SamePaperMarkSrcTray", 0, 837},
        {"QXD_ConvertDevmode", 0, 0},        {"QXD_ConditionOption", 0, 0},
        {"IDOKBUTTON", 1, 0},
    };
    for (const Row& r : rows) {
        const ValueNameRow* v = CfgFindValueNameByName(r.name);
        ASSERT_NE(v, nullptr) << r.name;
        if (r.key) {
            EXPECT_EQ(v->key, r.key) << r.name;
        }
        EXPECT_EQ(v->settingId, r.setting) << r.name;
    }
}

TEST(ValueNameRows, PageKeysFollowThePageTable) {
    for (int i = 0; i < g_pageEntryCount; ++i) {
        const PageEntry& p = g_pageEntries[i];
        EXPECT_EQ(p.nameKey, 306 + i) << p.name;
        const ValueNameRow* v = CfgFindValueNameByKey(p.nameKey);
        ASSERT_NE(v, nullptr);
        EXPECT_STREQ(v->name, p.name);
        EXPECT_EQ(v->settingId, 0);
    }
}

TEST(ValueNameRows, SettingIdsNameItems) {
    for (int i = 0; i < g_valueNameRowCount; ++i)
        if (g_valueNameRows[i].settingId) {
            EXPECT_NE(Item(g_valueNameRows[i].settingId), nullptr) << g_valueNameRows[i].name;
        }
}

// ---------------------------------------------------------------- symbols

void ExpectSymbol(const SymbolRow* s, int setting, int key, int model, int flag, LONG_PTR stored) {
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->settingId, setting) << s->name;
    EXPECT_EQ(s->nameKey, key) << s->name;
    EXPECT_EQ(s->modelValue, model) << s->name;
    EXPECT_EQ(s->flag, flag) << s->name;
    EXPECT_EQ(s->storedValue, stored) << s->name;
    EXPECT_EQ(s->zero, 0) << s->name;
}

TEST(SymbolRows, TellingRows) {
    ExpectSymbol(CfgFindSymbolByName("IDC_PRESET_RADIO_PORTRAIT"), 7, 404, 2026, 1, 1);
    ExpectSymbol(CfgFindSymbolByName("IDC_PRESET_RADIO_LANDSCAPE"), 7, 404, 2027, 1, 2);
    ExpectSymbol(CfgFindSymbolByName("BF_zdmFuncSelect_0"), 1018, 193, 10020, 1, 10020);
    ExpectSymbol(CfgFindSymbolByName("BUILT_IN_FUNC_RATE"), 1018, 193, 1, 1, 1);

    bool a3 = false;
    for (int i = 0; i < g_symbolRowCount; ++i) {
        const SymbolRow& s = g_symbolRows[i];
        if (std::strcmp(s.name, "IDS_PAPERSIZE_A3") == 0 && s.settingId == 8 && s.nameKey == 437) {
            EXPECT_EQ(s.modelValue, 40);
            EXPECT_EQ(s.storedValue, 8);
            a3 = true;
        }
    }
    for (int i = 0; i < g_resourceNameRowCount; ++i) {
        const SymbolRow& s = g_resourceNameRows[i];
        if (std::strcmp(s.name, "IDS_PAPERSIZE_A3") == 0 && s.settingId == 8 && s.nameKey == 437) {
            EXPECT_EQ(s.modelValue, 40);
            EXPECT_EQ(s.storedValue, 8);
            a3 = true;
        }
    }
    EXPECT_TRUE(a3) << "no IDS_PAPERSIZE_A3 row of setting 8 under key 437";
}

TEST(SymbolRows, ResourceNameMembers) {
    std::map<int, int> bySetting;
    for (int i = 0; i < g_resourceNameRowCount; ++i) ++bySetting[g_resourceNameRows[i].settingId];
    EXPECT_EQ(bySetting[0], 445);
    EXPECT_EQ(bySetting[92], 84);
    EXPECT_EQ(bySetting[1555], 64);
    EXPECT_EQ(bySetting[37], 48);
    EXPECT_EQ(bySetting[121], 40);
    for (int i = 0; i < g_resourceNameRowCount; ++i) {
        const SymbolRow& s = g_resourceNameRows[i];
        if (s.settingId == 0) {
            EXPECT_EQ(s.flag, 0) << s.name;
            EXPECT_EQ(s.storedValue, 0) << s.name;
        }
    }
}

TEST(SymbolRows, BuiltInFunctionsAndBitFieldsFormTheJudgeHookDomain) {
    // Setting 1018 holds the built-in function numbers and the bit-field symbols;
    // its domain row lists exactly their values.
    std::set<DWORD> values;
    int bf = 0;
    for (int i = 0; i < g_symbolRowCount; ++i) {
        const SymbolRow& s = g_symbolRows[i];
        if (s.settingId != 1018) continue;
        EXPECT_EQ(s.nameKey, 193) << s.name;
        EXPECT_EQ(s.storedValue, s.modelValue) << s.name;
        values.insert(s.modelValue);
        if (std::strncmp(s.name, "BF_", 3) == 0) {
            EXPECT_EQ(s.modelValue, 10000 + bf) << s.name;
            ++bf;
        }
    }
    EXPECT_EQ(bf, 1977);
    const ItemDomainRow* d = Domain(1018);
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->count, 2043u);
    EXPECT_EQ(std::set<DWORD>(d->values, d->values + d->count), values);

    struct Code { const char* name; int value; };
    const Code codes[] = {{"BUILT_IN_FUNC_RESET", 100}, {"BUILT_IN_FUNC_CMM_GET_DATA", 124},
                          {"BUILT_IN_FUNC_PAPER", 200}, {"BUILT_IN_FUNC_FREE_REGIST", 205},
                          {"BUILT_IN_FUNC_VERSION", 250}, {"BUILT_IN_FUNC_CHAP_ADD_DATA", 300},
                          {"BUILT_IN_FUNC_TONERSAVE_DENSITY_TYPE", 308}, {"BUILT_IN_FUNC_INIT_LOCKINFO", 312},
                          {"BUILT_IN_FUNC_STAMPID_LOCK_0", 318}, {"BUILT_IN_FUNC_LOCK_UPDATE_PRNMETHOD", 326},
                          {"BUILT_IN_FUNC_STAMP_WRITE_FILE", 327}, {"BUILT_IN_FUNC_GAMMA", 900},
                          {"BUILT_IN_FUNC_COPYCOPIESTOSEPSHEETCYCLECOPIES", 901}};
    for (const Code& c : codes) {
        const SymbolRow* s = CfgFindSymbolByName(c.name);
        ASSERT_NE(s, nullptr) << c.name;
        EXPECT_EQ(s->modelValue, c.value) << c.name;
    }
}

TEST(SymbolRows, ANameStandsForOneNumber) {
    std::map<std::string, int> model;
    auto check = [&](const SymbolRow* rows, int count) {
        for (int i = 0; i < count; ++i) {
            auto [it, fresh] = model.emplace(rows[i].name, rows[i].modelValue);
            if (!fresh) {
                EXPECT_EQ(it->second, rows[i].modelValue) << rows[i].name;
            }
        }
    };
    check(g_symbolRows, g_symbolRowCount);
    check(g_resourceNameRows, g_resourceNameRowCount);
}

TEST(SymbolRows, StoredValuesFitTheirSetting) {
    // A value of a setting must be storable in the setting's field.
    auto fits = [](const ItemRow& r, LONG_PTR v) {
        switch (Kind(r)) {
            case 1: return v >= -128 && v <= 127;
            case 2: return v >= -32768 && v <= 32767;
            case 4: return v >= 0 && v <= 255;
            case 5: return v >= 0 && v <= 65535;
            case 3: case 6: return v >= -2147483648LL && v <= 4294967295LL;
            default: return IsBitKind(Kind(r)) && (v == 0 || v == 1);
        }
    };
    auto check = [&](const SymbolRow* rows, int count) {
        for (int i = 0; i < count; ++i)
            if (rows[i].settingId) {
                EXPECT_TRUE(fits(*Item(rows[i].settingId), rows[i].storedValue))
                    << rows[i].name << " of " << rows[i].settingId << " = " << rows[i].storedValue;
            }
    };
    check(g_symbolRows, g_symbolRowCount);
    check(g_resourceNameRows, g_resourceNameRowCount);
    for (int i = 0; i < g_itemDomainRowCount; ++i) {
        const ItemDomainRow& d = g_itemDomainRows[i];
        const ItemRow& r = *Item(d.itemId);
        const DWORD kind = Kind(r);
        if (kind == 1 || kind == 2 || kind == 4 || kind == 5) {
            for (DWORD k = 0; k < d.count; ++k) {
                const bool isSigned = kind == 1 || kind == 2;
                const LONG_PTR v = isSigned ? static_cast<LONG_PTR>(static_cast<int32_t>(d.values[k])) : d.values[k];
                EXPECT_TRUE(fits(r, v)) << "domain of " << d.itemId << " holds " << d.values[k];
            }
        }
    }
}

TEST(SymbolRows, KeysOfValuesNameTheirSetting) {
    auto check = [](const SymbolRow* rows, int count) {
        for (int i = 0; i < count; ++i) {
            const SymbolRow& s = rows[i];
            if (s.settingId == 0) continue;
            EXPECT_EQ(s.flag, 1) << s.name;
            EXPECT_EQ(SettingOfKey(static_cast<WORD>(s.nameKey)), s.settingId) << s.name << " key " << s.nameKey;
        }
    };
    check(g_symbolRows, g_symbolRowCount);
    check(g_resourceNameRows, g_resourceNameRowCount);
}

// ---------------------------------------------------------------- ItemTable

TEST(ItemRows, IdsAndSections) {
    for (int i = 0; i < g_itemRowCount; ++i) {
        const ItemRow& r = g_itemRows[i];
        const int id = i < 1555 ? i + 1 : 10001 + (i - 1555);
        ASSERT_EQ(r.id, id);
        DWORD section = id <= 722 ? 1 : (id >= 1452 && id <= 1542) || id >= 10001 ? 2 : 3;
        EXPECT_EQ(Section(r), section) << id;
        EXPECT_EQ((r.typeWord >> 16) & 0xFF, 0u) << id;
        EXPECT_EQ(r.stateBits & 0x303, 0u) << id;
    }
}

TEST(ItemRows, KindsAndSizesAreThoseTheTableUses) {
    int kind3 = 0;
    for (int i = 0; i < g_itemRowCount; ++i) {
        const ItemRow& r = g_itemRows[i];
        const DWORD kind = Kind(r), size = Size(r);
        switch (kind) {
            case 1: case 4: EXPECT_EQ(size, 1u) << r.id; break;
            case 2: case 5: EXPECT_EQ(size, 2u) << r.id; break;
            case 3: ++kind3; EXPECT_EQ(size, 4u); EXPECT_EQ(r.id, 10289); break;
            case 6: EXPECT_EQ(size, 4u) << r.id; break;
            case 10: EXPECT_GE(size, 5u) << r.id; EXPECT_LE(size, 521u) << r.id; break;
            case 11: EXPECT_TRUE(r.id == 1 || r.id == 20) << r.id; EXPECT_EQ(size, 64u); break;
            default:
                ASSERT_TRUE(IsBitKind(kind)) << r.id << " kind " << kind;
                EXPECT_TRUE(size == 1 || size == 2 || size == 4) << r.id;
                EXPECT_LT(kind - 16, size * 8) << r.id;
        }
    }
    EXPECT_EQ(kind3, 1);
}

TEST(ItemRows, FieldsLieInsideTheirSectionsAndDoNotOverlap) {
    const DWORD sizes[] = {0, 1236, 5264, 4088};
    std::map<std::pair<DWORD, DWORD>, int> owner;   // (section, bit) -> item
    for (int i = 0; i < g_itemRowCount; ++i) {
        const ItemRow& r = g_itemRows[i];
        const DWORD s = Section(r), kind = Kind(r), size = Size(r);
        ASSERT_LE(r.offset + size, sizes[s]) << r.id;
        std::vector<DWORD> bits;
        if (IsBitKind(kind)) {
            const DWORD bit = kind - 16;
            bits.push_back((r.offset + bit / 8) * 8 + bit % 8);
        } else {
            for (DWORD b = r.offset * 8; b < (r.offset + size) * 8; ++b) bits.push_back(b);
        }
        for (DWORD b : bits) {
            auto [it, fresh] = owner.emplace(std::make_pair(s, b), r.id);
            // wdmWmPosiTile (940) is bit 6 of the wdmWmPosi byte (939): the one shared byte.
            if (!fresh) {
                EXPECT_TRUE(it->second == 939 && r.id == 940) << r.id << " overlaps " << it->second;
            }
        }
    }
}

TEST(ItemRows, BitFieldsOfTheFieldMap) {
    struct Bit { const char* name; DWORD offset; DWORD size; DWORD bit; int id; };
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
        EXPECT_EQ(Kind(*r), 16 + b.bit) << b.name;
    }
    // The nameless derived bits 723-914: six 32-bit words at the start of section 3.
    for (int id = 723; id <= 914; ++id) {
        const ItemRow* r = Item(id);
        EXPECT_EQ(Section(*r), 3u);
        EXPECT_EQ(r->offset, DWORD((id - 723) / 32 * 4)) << id;
        EXPECT_EQ(Kind(*r), DWORD(16 + (id - 723) % 32)) << id;
        EXPECT_EQ(r->fieldName, nullptr) << id;
    }
}

TEST(ItemRows, PublicPartAndHeader) {
    struct Field { int id; const char* name; DWORD offset; DWORD kind; DWORD size; };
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
        const ItemRow* r = Item(f.id);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(Wide(r->fieldName), std::u16string(f.name, f.name + std::strlen(f.name))) << f.id;
        EXPECT_EQ(Section(*r), 1u) << f.id;
        EXPECT_EQ(r->offset, f.offset) << f.name;
        EXPECT_EQ(Kind(*r), f.kind) << f.name;
        EXPECT_EQ(Size(*r), f.size) << f.name;
    }
    for (int id = 705; id <= 722; ++id) EXPECT_EQ(Item(id)->offset, DWORD(1218 + id - 705)) << id;
}

TEST(ItemRows, MemberClasses) {
    int preset = 0, quality = 0, stamp = 0, presetAndStamp = 0;
    for (int i = 0; i < g_itemRowCount; ++i) {
        const DWORD s = g_itemRows[i].stateBits;
        const bool p = (s & 0xC) != 0, q = (s & 0x30) != 0, st = (s & 0xC0) != 0;
        EXPECT_FALSE(q && (p || st)) << g_itemRows[i].id;
        if (p && st) ++presetAndStamp;
        else if (p) ++preset;
        else if (q) ++quality;
        else if (st) ++stamp;
    }
    EXPECT_EQ(preset, 54);
    EXPECT_EQ(quality, 61);
    EXPECT_EQ(stamp, 24);
    EXPECT_EQ(presetAndStamp, 1);
    EXPECT_EQ(ItemByField("zdmWmID")->stateBits, 0x44u);
    EXPECT_EQ(Item(1545)->stateBits, 0x4u);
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
        EXPECT_EQ(r.sectionOverride, nullptr) << r.id;
        EXPECT_EQ(r.storageKind != 0, r.valueName != nullptr) << r.id;
        kept += r.storageKind != 0;
    }
    EXPECT_EQ(kept, 69);   // 59 printer-data values and 10 INI keys
    for (const Stored& s : stored) {
        const ItemRow* r = Item(s.id);
        EXPECT_EQ(r->storageKind, s.kind) << s.id;
        EXPECT_EQ(Wide(r->valueName), std::u16string(s.name)) << s.id;
    }
    EXPECT_EQ(Item(214)->valueName, nullptr);   // the action bits without an older key
    EXPECT_EQ(Item(10386)->valueName, nullptr); // packed lock bits are stored as one value
}

TEST(ItemRows, UnitCodes) {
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
        if (r.nameKey == 0) continue;
        EXPECT_TRUE(keys.insert(r.nameKey).second) << r.id;
        const ValueNameRow* v = CfgFindValueNameByKey(r.nameKey);
        ASSERT_NE(v, nullptr) << r.id;
        EXPECT_TRUE(v->settingId == 0 || v->settingId == r.id) << r.id;
    }
    struct Named { int id; const char* name; };
    const Named named[] = {{704, "QXD_zdmJobBinder"}, {1018, "QXD_BuiltInFunc"}, {739, "QXD_Fin500PortSet"},
                           {1543, "QXD_IDC_BASIC_BMP_PRINTER"}, {1544, "QXD_IDC_MAINTENANCE_ICONLIST"},
                           {1545, "QXD_IDC_MAINTENANCE_EDIT_HELP"}, {1550, "QXD_RADIOLIST_5"},
                           {1552, "QXD_IDC_PASSWORD_INPUT_EDIT_PASSWORD"}, {1555, "QXD_IDC_HIDDEN_FUNC"},
                           {349, "QXD_HiddenFunc00"}, {478, "QXD_HiddenFunc63"}, {14, "QXD_PrintQuality"}};
    for (const Named& n : named) EXPECT_STREQ(CfgFindValueNameByKey(Item(n.id)->nameKey)->name, n.name) << n.id;
}

// ---------------------------------------------------------------- value maps

TEST(ValueMapRows, TellingRows) {
    auto orientation = SubMap(7, 1);
    ASSERT_EQ(orientation.size(), 2u);
    EXPECT_EQ(orientation[0].stored, 1u);
    EXPECT_EQ(orientation[0].model, 2026);
    EXPECT_EQ(orientation[1].stored, 2u);
    EXPECT_EQ(orientation[1].model, 2027);

    auto source = SubMap(13, 1);
    ASSERT_EQ(source.size(), 49u);
    const std::pair<DWORD, WORD> first[] = {{1, 2}, {3, 3}, {2, 5}, {4, 8}, {7, 1}};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(source[i].stored, first[i].first);
        EXPECT_EQ(source[i].model, first[i].second);
    }
    std::set<DWORD> without;
    for (size_t i = 5; i < source.size(); ++i) {
        EXPECT_EQ(source[i].model, 0xFFFF);
        without.insert(source[i].stored);
    }
    for (DWORD v : {5u, 6u, 8u, 9u, 10u, 11u, 14u, 15u, 256u, 272u, 281u, 290u}) EXPECT_TRUE(without.count(v)) << v;
}

TEST(ValueMapRows, LengthsAndSubMaps) {
    for (int id : {8, 10175, 10176, 10177, 10178, 10200, 10203}) EXPECT_EQ(SubMap(id, 1).size(), 186u) << id;
    for (int id : {13, 123, 125, 342, 346, 918, 10276, 10277}) EXPECT_EQ(SubMap(id, 1).size(), 49u) << id;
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
            const ItemRow* item = s.settingId ? Item(s.settingId) : nullptr;
            if (!item || !item->valueMap) continue;
            bool found = false;
            for (int sub = 1; sub <= SubMapCount(s.settingId) && !found; ++sub)
                for (const ValueMapEntry& e : SubMap(s.settingId, sub))
                    found |= e.stored == static_cast<DWORD>(s.storedValue);
            EXPECT_TRUE(found) << s.name << " of " << s.settingId;
        }
    };
    check(g_symbolRows, g_symbolRowCount);
    check(g_resourceNameRows, g_resourceNameRowCount);
    for (int i = 0; i < g_itemRowCount; ++i) {
        const ItemRow& r = g_itemRows[i];
        if (!r.valueMap || (r.id >= 954 && r.id <= 957)) continue;   // the work twins copy zdm maps
        for (int sub = 1; sub <= SubMapCount(r.id); ++sub)
            for (const ValueMapEntry& e : SubMap(r.id, sub)) {
                if (e.model == 0xFFFF) continue;
                const SymbolRow* s = CfgFindSymbolByKey(r.id, e.model);
                ASSERT_NE(s, nullptr) << r.id << " model " << e.model;
                EXPECT_EQ(static_cast<DWORD>(s->storedValue), e.stored) << r.id;
            }
    }
}

TEST(ValueMapRows, PresetNumberAndUserQualityCodes) {
    auto preset = SubMap(37, 1);
    ASSERT_EQ(preset.size(), 17u);
    for (int slot = 0; slot < 16; ++slot) {
        EXPECT_EQ(preset[slot].stored, DWORD(slot));
        EXPECT_EQ(preset[slot].model, 119 + slot);
    }
    EXPECT_EQ(preset[16].stored, 0xFFFFFFFFu);
    EXPECT_EQ(preset[16].model, 118);
    auto user = SubMap(179, 1);
    ASSERT_EQ(user.size(), 8u);
    for (int j = 0; j < 8; ++j) {
        EXPECT_EQ(user[j].stored, DWORD(32 + j));
        EXPECT_EQ(user[j].model, 135 + j);
    }
    auto userType = SubMap(928, 1);
    ASSERT_EQ(userType.size(), 8u);
    EXPECT_EQ(userType[0].model, 6137);
}

// ---------------------------------------------------------------- ItemDomainTable

TEST(ItemDomainRows, TellingRows) {
    for (int i = 0; i < g_itemDomainRowCount; ++i) ASSERT_GT(g_itemDomainRows[i].count, 0u);
    const ItemDomainRow* q = Domain(14);
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(std::vector<DWORD>(q->values, q->values + q->count),
              (std::vector<DWORD>{150, 200, 300, 400, 600, 1200, 2400}));
    EXPECT_EQ(Domain(171)->count, 2u);
    EXPECT_EQ(Domain(1018)->count, 2043u);
    std::set<DWORD> paper(Domain(10175)->values, Domain(10175)->values + 186);
    for (DWORD id = 10175; id <= 10206; ++id) {
        ASSERT_EQ(Domain(id)->count, 186u) << id;
        EXPECT_EQ(std::set<DWORD>(Domain(id)->values, Domain(id)->values + 186), paper) << id;
    }
    for (DWORD id = 10207; id <= 10238; ++id) EXPECT_EQ(Domain(id)->count, 74u) << id;
    // The paper values are those of the paper maps.
    std::set<DWORD> mapped;
    for (const ValueMapEntry& e : SubMap(10175, 1)) mapped.insert(e.stored);
    EXPECT_EQ(mapped, paper);
    const ItemDomainRow* source = Domain(13);
    EXPECT_EQ(source->count, 36u);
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
    EXPECT_EQ(pos918, pos10434 + 1);
    EXPECT_EQ(g_itemDomainRows[0].itemId, 8u);
}

// ---------------------------------------------------------------- pages and controls

TEST(PageRows, Pages) {
    struct P { int id; int key; DWORD flags; const char* name; int help; int count; };
    const P pages[] = {{1001, 306, 0x1, "QXD_IDD_PRESET", 20101, 42},
                       {1002, 307, 0x11, "QXD_IDD_BASIC", 22001, 54},
                       {1024, 332, 0x4, "QXD_IDD_DIALOG_MARGIN", 22601, 68},
                       {4001, 354, 0x100, "QXD_FILEOPEN", 0, 12},
                       {4009, 359, 0x2000, "QXD_FILESAVE", 0, 12},
                       {1065, 344, 0x4, "QXD_IDD_DIALOG_HIDDEN_FUNC", 0, 3},
                       {4034, 384, 0x4, "QXD_IDD_DIALOG_FOLDING", 0, 21}};
    for (const P& p : pages) {
        const PageEntry* e = Page(p.id);
        ASSERT_NE(e, nullptr) << p.id;
        EXPECT_EQ(e->nameKey, p.key);
        EXPECT_EQ(e->flags, p.flags);
        EXPECT_STREQ(e->name, p.name);
        EXPECT_EQ(e->helpId, p.help);
        EXPECT_EQ(e->controlCount, p.count);
        EXPECT_EQ(e->reserved, 0);
    }
    EXPECT_EQ(Page(1064), nullptr);
}

TEST(PageRows, ControlCounts) {
    int described = 0, listed = 0, limited = 0, lengths = 0;
    std::set<DWORD> kinds;
    ForEachControl([&](const PageEntry&, const ControlEntry& c) {
        described += c.descriptor != nullptr;
        listed += c.list != nullptr;
        limited += c.limits[1] != 0;
        lengths += c.optionFlags == 0x80000000u;
        kinds.insert(c.controlKind);
        EXPECT_EQ(c.limits[0], 0);
        EXPECT_EQ(c.stateFlags, 0u);
        EXPECT_TRUE(c.optionFlags == 0 || c.optionFlags == 0x80000000u);
    });
    EXPECT_EQ(described, 302);
    EXPECT_EQ(listed, 28);
    EXPECT_EQ(limited, 67);
    EXPECT_EQ(lengths, 35);
    EXPECT_EQ(kinds, (std::set<DWORD>{1, 2, 4, 21, 22, 23, 41, 42, 43, 47, 48, 49, 50, 61, 63, 81, 82, 84, 105}));
}

TEST(PageRows, ControlsNameKeysOfTheirPage) {
    // The controls of a page are the names that follow the page's name in the
    // ValueNameTable, radio buttons of one list sharing its key.
    ForEachControl([&](const PageEntry& p, const ControlEntry& c) {
        EXPECT_GT(c.nameKey, 0) << p.name;
        EXPECT_NE(CfgFindValueNameByKey(c.nameKey), nullptr) << p.name;
        if (c.descriptor) {
            EXPECT_EQ(SettingOfKey(c.nameKey), c.descriptor->id) << p.name << " control " << c.controlId;
        }
    });
    const PageEntry* option = Page(1011);
    int radios = 0;
    for (int i = 0; i < option->controlCount; ++i) {
        const ControlEntry& c = option->controls[i];
        if (c.controlKind != 41) continue;
        ++radios;
        EXPECT_STREQ(CfgFindValueNameByKey(c.nameKey)->name, "QXD_RADIOLIST_5");
        EXPECT_TRUE(c.controlId == 2173 || c.controlId == 2175);
    }
    EXPECT_EQ(radios, 2);
}

TEST(PageRows, ControlIdsTheTextsGive) {
    struct C { int page; const char* name; int id; };
    const C controls[] = {
        {1001, "QXD_IDC_PRESET_ICONLIST", 2001},        {1002, "QXD_IDC_BASIC_STATIC_PREVIEW", 2039},
        {1002, "QXD_IDC_PRESET_CHOICE_SOURCETRAY2", 2007}, {1002, "QXD_IDC_BASIC_CHOICE_OUTPUT", 2066},
        {1003, "QXD_IDC_EDIT_CHOICE_NUP_TYPE", 2085},   {1004, "QXD_IDC_FINISH_CHOICE_STAPLE_TYPE", 2100},
        {1007, "QXD_IDC_MAINTENANCE_EDIT_HELP", 2146},  {1011, "QXD_IDC_OPTION_CHOICE_TRAYLOCK", 2551},
        {1023, "QXD_IDC_STAMP_IMAGE_EDIT_FILE", 2341},  {1038, "QXD_IDC_USER_QUALITY_SAMPLE", 2249},
        {4031, "QXD_IDC_LIMITATION_CHOICE_SOURCETRAY", 3141}, {4032, "QXD_IDC_LIMITATION_STATUS_EDIT_LIST", 3164},
        {4031, "QXD_IDD_DIALOG_LIMITATION_OK", 1},      {4031, "QXD_IDD_DIALOG_LIMITATION_HELP", 9},
        {4002, "QXD_ITEM_11522", 1152},                 {4002, "QXD_IDC_BUTTON_DEL", 5003},
    };
    for (const C& c : controls) {
        const PageEntry* p = Page(c.page);
        const ValueNameRow* v = CfgFindValueNameByName(c.name);
        ASSERT_NE(v, nullptr) << c.name;
        bool found = false;
        for (int i = 0; i < p->controlCount; ++i)
            if (p->controls[i].nameKey == v->key) {
                EXPECT_EQ(p->controls[i].controlId, c.id) << c.name;
                found = true;
            }
        EXPECT_TRUE(found) << c.name;
    }
    for (int i = 0; i < g_pageEntryCount; ++i) {
        std::set<WORD> ids;
        for (int c = 0; c < g_pageEntries[i].controlCount; ++c)
            EXPECT_TRUE(ids.insert(g_pageEntries[i].controls[c].controlId).second) << g_pageEntries[i].name;
    }
}

TEST(PageRows, ControlRecords) {
    const PageEntry* hidden = Page(1065);
    const ControlEntry* list = nullptr;
    for (int i = 0; i < hidden->controlCount; ++i)
        if (hidden->controls[i].controlKind == 49) list = &hidden->controls[i];
    ASSERT_NE(list, nullptr);
    ASSERT_NE(list->list, nullptr);
    ASSERT_EQ(list->list->count, 64);
    EXPECT_EQ(list->list->values[0], 349);
    EXPECT_EQ(list->list->values[31], 380);
    EXPECT_EQ(list->list->values[32], 447);
    EXPECT_EQ(list->list->values[63], 478);
    EXPECT_EQ(SettingOfKey(list->nameKey), 1555);

    const ControlEntry* status = nullptr;
    ForEachControl([&](const PageEntry&, const ControlEntry& c) {
        if (c.controlId == 2248) status = &c;
    });
    ASSERT_NE(status, nullptr);
    ASSERT_NE(status->list, nullptr);
    const WORD* w = status->list->values;
    EXPECT_EQ(w[0], 4);                           // summary record
    ASSERT_EQ(w[5], 68);                          // entries
    EXPECT_EQ(status->list->count, 6 + 68 * 3);
    EXPECT_EQ(w[6], 240);                         // first label, key 1 none, key 2 the resolution combo
    EXPECT_EQ(w[7], 0);
    EXPECT_STREQ(CfgFindValueNameByKey(w[8])->name, "QXD_IDC_USER_QUALITY_CHOICE_RESOLUTION");
}

// ---------------------------------------------------------------- the generator's checks

namespace fs = std::filesystem;

// A copy of the table folder in a temporary folder, changed by the test, then handed
// to the generator; the generator must refuse a broken table with a message.
class TableGeneratorTest : public ::testing::Test {
public:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("qsvl_tables_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                            "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "in");
        const fs::path src = fs::path(SourcePath("src/code64/common/settings/tables"));
        for (const auto& entry : fs::directory_iterator(src))
            if (entry.path().extension() == ".tsv" || entry.path().extension() == ".py")
                fs::copy_file(entry.path(), dir_ / "in" / entry.path().filename());
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Replaces the line of a table whose first column equals `first` by `edit` of its columns.
    void EditRow(const std::string& table, const std::string& first, const std::function<void(std::vector<std::string>&)>& edit) {
        std::vector<std::string> lines = Lines(table);
        bool done = false;
        for (size_t i = 1; i < lines.size() && !done; ++i) {
            std::vector<std::string> cells = Split(lines[i]);
            if (cells[0] != first) continue;
            edit(cells);
            lines[i] = Join(cells);
            done = true;
        }
        ASSERT_TRUE(done) << table << " " << first;
        Write(table, lines);
    }

    std::vector<std::string> Lines(const std::string& table) {
        std::ifstream in(dir_ / "in" / table);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    void Write(const std::string& table, const std::vector<std::string>& lines) {
        std::ofstream out(dir_ / "in" / table, std::ios::trunc);
        for (const std::string& line : lines) out << line << "\n";
    }
    static std::vector<std::string> Split(const std::string& line) {
        std::vector<std::string> cells;
        std::stringstream ss(line);
        for (std::string cell; std::getline(ss, cell, '\t');) cells.push_back(cell);
        if (!line.empty() && line.back() == '\t') cells.push_back("");
        return cells;
    }
    static std::string Join(const std::vector<std::string>& cells) {
        std::string s;
        for (size_t i = 0; i < cells.size(); ++i) s += (i ? "\t" : "") + cells[i];
        return s;
    }

    // Runs the generator; returns its exit status and leaves its error text in `message`.
    int Generate(std::string& message) {
        const std::string cmd = "python3 '" + (dir_ / "in" / "gen_tables.py").string() + "' '" + (dir_ / "in").string() +
                                "' '" + (dir_ / "out").string() + "' '" + (dir_ / "ids").string() + "' 2> '" + (dir_ / "err.txt").string() + "'";
        const int status = std::system(cmd.c_str());
        std::ifstream err(dir_ / "err.txt");
        message.assign(std::istreambuf_iterator<char>(err), std::istreambuf_iterator<char>());
        return status;
    }

    fs::path dir_;
};

TEST_F(TableGeneratorTest, AcceptsTheTablesAsTheyAre) {
    std::string message;
    ASSERT_EQ(Generate(message), 0) << message;
    EXPECT_TRUE(fs::exists(dir_ / "out" / "table_items.cpp"));
    EXPECT_TRUE(fs::exists(dir_ / "out" / "tables_internal.h"));
    EXPECT_TRUE(fs::exists(dir_ / "ids" / "table_ids.h"));
}

TEST_F(TableGeneratorTest, RefusesBrokenTables) {
    struct Case { const char* what; std::function<void(TableGeneratorTest&)> change; const char* message; };
    const Case cases[] = {
        {"duplicate key", [](TableGeneratorTest& t) { t.EditRow("value_names.tsv", "11", [](auto& c) { c[0] = "10"; }); },
         "duplicate key 10"},
        {"overlap", [](TableGeneratorTest& t) { t.EditRow("items.tsv", "61", [](auto& c) { c[3] = "21"; }); },
         "item 61 overlaps item 60"},
        {"outside", [](TableGeneratorTest& t) { t.EditRow("items.tsv", "1555", [](auto& c) { c[5] = "4087"; }); },
         "outside section 3"},
        {"bit", [](TableGeneratorTest& t) { t.EditRow("items.tsv", "88", [](auto& c) { c[3] = "24"; }); },
         "does not fit a word of 1 bytes"},
        {"order", [](TableGeneratorTest& t) {
             std::vector<std::string> lines = t.Lines("items.tsv");
             std::swap(lines[10], lines[11]);
             t.Write("items.tsv", lines);
         }, "sorted"},
        {"controls", [](TableGeneratorTest& t) {
             std::vector<std::string> lines = t.Lines("pages.tsv");
             std::vector<std::string> cells = Split(lines[1]);
             cells[5] = "41";
             lines[1] = Join(cells);
             t.Write("pages.tsv", lines);
         }, "page 1001 says 41 controls"},
        {"control name", [](TableGeneratorTest& t) {
             // The second control of page 1001 takes the name of the first, which has another id.
             std::vector<std::string> lines = t.Lines("controls.tsv");
             std::vector<std::string> cells = Split(lines[2]);
             cells[2] = Split(lines[1])[2];
             lines[2] = Join(cells);
             t.Write("controls.tsv", lines);
         }, "QXD_IDC_PRESET_ICONLIST names controls 2001 and 3300"},
    };
    for (const Case& c : cases) {
        SetUp();
        c.change(*this);
        std::string message;
        EXPECT_NE(Generate(message), 0) << c.what;
        EXPECT_NE(message.find(c.message), std::string::npos) << c.what << ": " << message;
        EXPECT_FALSE(fs::exists(dir_ / "out" / "table_items.cpp")) << c.what;
    }
}

}  // namespace
