// Tests of the compiled-in tables generated from settings/tables/*.tsv: their row counts,
// and the value-name and symbol rows the texts fix, with the keys and symbols consistent.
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
#include "table_ids.h"
#include "table_rows.h"

namespace {

using namespace table_rows;

TEST(TableCounts, RowCounts) {
    // The original names and those added since, with the three colour-balance labels, the nine
    // inch twins of the length-box labels and range texts and the three names of the custom-size
    // dialogs' range texts.
    EXPECT_EQ(g_valueNameRowCount, 1724 + 3 + 9 + 3);
    EXPECT_EQ(g_symbolRowCount, 2992);
    // The original names, and the value names of four copy-protection lists: seven colours,
    // seven places, four font styles and the four masking patterns' pictures; the display unit
    // noted before the unit dialog, named as the display unit is; the 22 pictures of the picture
    // controls that show no setting's value, the quality-set list control the models grey, and
    // seven pictures of the sheet preview (its two pages, the poster on two sheets and three
    // pages-per-sheet orders).
    EXPECT_EQ(g_resourceNameRowCount, 1267 + 7 + 7 + 4 + 4 + 2 + 22 + 1 + 7);
    EXPECT_EQ(g_itemRowCount, 1989);
    EXPECT_EQ(g_pageEntryCount, 79);
    // With the three colour-balance labels, the inch twins of nine labels and range texts, and
    // six range texts more in each custom-size dialog.
    EXPECT_EQ(g_controlEntryCount, 1397 + 3 + 9 + 12);
    EXPECT_EQ(g_itemDomainRowCount, 259);

    int named = 0;
    for (int i = 0; i < g_valueNameRowCount; ++i) named += g_valueNameRows[i].settingId != 0;
    // The names of the original tables, and bound to their settings the sixteen boxes and lists
    // of the copy-protection dialog, the nine header and footer boxes and lists of the margin
    // dialog, the box of the header and footer's own text, and the thirty-six radio lists and
    // boxes by which the reference models name their settings (covers' and slip sheets' trays,
    // kinds and paper types, the sort kind, the TrueType handling, the custom size and its
    // tray and feed, the bypass orientation, the text stamp's look, the colour planes, the
    // chapter tray and the sign-in name and password), the output resolution's box of the
    // user-quality sheet, whose setting the reference models' condition reads, and the six boxes,
    // lists and texts of the stamp dialogs by which the models write the stamp lines (the text
    // stamp's text, place, opaque, page-range and both-sides boxes, the image stamp's file).
    EXPECT_EQ(named, 527 + 16 + 9 + 1 + 36 + 1 + 6 + 3);

    int maps = 0;
    for (int i = 0; i < g_itemRowCount; ++i) maps += g_itemRows[i].valueMap != nullptr;
    // The original tables' maps, the seven that the settings of the cover dialogs' tray and
    // paper-type boxes borrow from the cover tray and the paper type, and the four of the
    // copy-protection lists (colour, place, font style, masking pattern).
    EXPECT_EQ(maps, 88 + 7 + 4 + 1);

    int controls = 0;
    for (int p = 0; p < g_pageEntryCount; ++p) controls += g_pageEntries[p].controlCount;
    EXPECT_EQ(controls, 1397 + 3 + 9 + 12);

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
    EXPECT_EQ(*keys.rbegin(), 1792);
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

// The preset icon lists (the Preset page's and the preset manager's) draw each icon as the
// picture of their linked control: the sheet preview, whose first row in page order carries
// the preview's record.
TEST(ControlRows, PresetIconListsLinkToTheSheetPreview) {
    constexpr DWORD kPresetListKind = 50;
    constexpr WORD kPreviewRecordType = 8;
    const ControlEntry* preview = nullptr;
    int lists = 0;
    for (int p = 0; p < g_pageEntryCount; ++p)
        for (int i = 0; i < g_pageEntries[p].controlCount; ++i) {
            const ControlEntry& c = g_pageEntries[p].controls[i];
            if (preview == nullptr && c.controlId == Control::QXD_IDC_BASIC_STATIC_PREVIEW) preview = &c;
            if (c.controlKind != kPresetListKind) continue;
            ++lists;
            EXPECT_EQ(c.link, Control::QXD_IDC_BASIC_STATIC_PREVIEW) << c.controlId;
        }
    EXPECT_EQ(lists, 2);
    ASSERT_NE(preview, nullptr);
    ASSERT_NE(preview->list, nullptr);
    ASSERT_GT(preview->list->count, 0);
    EXPECT_EQ(preview->list->values[0], kPreviewRecordType);
}

TEST(ValueNameRows, SettingIdsNameItems) {
    for (int i = 0; i < g_valueNameRowCount; ++i)
        if (g_valueNameRows[i].settingId) {
            EXPECT_NE(ItemRowById(g_valueNameRows[i].settingId), nullptr) << g_valueNameRows[i].name;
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
    // Free names added for the models: the pictures of the picture controls that show no
    // setting's value (named by the controls' nodes), pictures of the bitmap module, and the
    // sheet preview's pages and layers of the string module.
    const std::set<std::string> addedPictures = {
        "IDB_Q_E_POP", "IDB_Q_E_BALANCE", "IDB_Q_E_SPEED", "IDB_A4FIT", "IDB_COPYGUARD", "IDB_ILLEGALCOPY_PRINTED",
        "IDB_ILLEGALCOPY_ARROW", "IDB_ILLEGALCOPY_COPIED", "IDB_MARGIN_SIMPLEX", "IDB_MARGIN_DUPLEX",
        "IDB_ILLEGALCOPY_PAGE_P", "IDB_ILLEGALCOPY_PAGE_L", "IDB_USER_QUALITY_SAMPLE",
        "IDB_USER_QUALITY_SAMPLE_GREY", "IDB_SORT_STANDARD", "IDB_SORT_ROTATION", "IDB_SORT_SHIFT",
        "IDB_ROTATION_TURNED_P", "IDB_ROTATION_TURNED_L", "IDB_ROTATION_UPRIGHT_P", "IDB_ROTATION_UPRIGHT_L",
        "IDB_M_FIN_BESIDE_URAP", "IDB_I_PAGE_P", "IDB_I_PAGE_L", "IDB_I_POS_2_P", "IDB_I_POS_2_L", "IDB_I_NUP_4C_L",
        "IDB_I_NUP_9A_P", "IDB_I_NUP_9A_L"};
    std::map<int, int> bySetting;
    size_t added = 0;
    for (int i = 0; i < g_resourceNameRowCount; ++i) {
        const SymbolRow& s = g_resourceNameRows[i];
        if (addedPictures.count(s.name) != 0) {
            EXPECT_EQ(s.settingId, 0) << s.name;
            // The copy-protection previews' pages are the picture table's page pictures 7414
            // (portrait) and 7415 (landscape).
            // The sheet preview's pages and the layers that have no centring row of the picture
            // table under their own names are pictures 6013-6019 of the string module.
            EXPECT_TRUE((s.modelValue >= 6909 && s.modelValue <= 6934) || s.modelValue == 7414 || s.modelValue == 7415 ||
                        (s.modelValue >= 6013 && s.modelValue <= 6019))
                << s.name;
            ++added;
            continue;
        }
        ++bySetting[s.settingId];
    }
    EXPECT_EQ(added, addedPictures.size());
    // The free names, with the quality-set list control the models name to grey it.
    EXPECT_EQ(bySetting[0], 445 + 1);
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
                EXPECT_TRUE(fits(*ItemRowById(rows[i].settingId), rows[i].storedValue))
                    << rows[i].name << " of " << rows[i].settingId << " = " << rows[i].storedValue;
            }
    };
    check(g_symbolRows, g_symbolRowCount);
    check(g_resourceNameRows, g_resourceNameRowCount);
    for (int i = 0; i < g_itemDomainRowCount; ++i) {
        const ItemDomainRow& d = g_itemDomainRows[i];
        const ItemRow& r = *ItemRowById(d.itemId);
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

}  // namespace
