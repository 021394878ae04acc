// Tests of the searches of the compiled-in name tables.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "qsvl/tables.h"
#include "settings/name_tables.h"
#include "table_ids.h"

namespace {

// Membership is decided by address, not by content, since the same name can stand in both symbol
// tables. The range is half-open: rows + count is already outside. A null row, the answer of a
// failed search, belongs to no table.
bool InTable(const SymbolRow* row, const SymbolRow* rows, int count) {
    return row != nullptr && row >= rows && row < rows + count;
}

TEST(ValueNameSearch, ByKey) {
    // Key 10 is also checked for its setting id, 704, because the row's key and its setting id are
    // separate numbers.
    const ValueNameRow* row = CfgFindValueNameByKey(10);
    ASSERT_NE(row, nullptr);
    EXPECT_STREQ(row->name, "QXD_zdmJobBinder");
    EXPECT_EQ(row->settingId, 704);
    EXPECT_STREQ(CfgFindValueNameByKey(1)->name, "IDOKBUTTON");
    EXPECT_STREQ(CfgFindValueNameByKey(306)->name, "QXD_IDD_PRESET");
    EXPECT_STREQ(CfgFindValueNameByKey(1721)->name, "QXD_IDD_DIALOG_FOLDING_HELP");
    // Keys 0 and 1722 lie just outside the run whose ends, 1 and 1721, are found above; 0xFFFF is
    // the largest value a 16-bit key can take.
    EXPECT_EQ(CfgFindValueNameByKey(0), nullptr);
    EXPECT_EQ(CfgFindValueNameByKey(1722), nullptr);
    EXPECT_EQ(CfgFindValueNameByKey(0xFFFF), nullptr);
}

TEST(ValueNameSearch, ByName) {
    const ValueNameRow* row = CfgFindValueNameByName("QXD_IDD_DIALOG_HIDDEN_FUNC");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->key, 344);
    // A row may carry setting id 0 and still be found, so callers must tell "no such name" by the
    // null pointer and not by the id.
    EXPECT_EQ(CfgFindValueNameByName("QXD_ConvertDevmode")->settingId, 0);
    // The whole name must match, byte for byte.
    EXPECT_EQ(CfgFindValueNameByName("QXD_IDD_PRES"), nullptr);
    // One byte too many, another case, an empty name and a null pointer all answer null.
    EXPECT_EQ(CfgFindValueNameByName("QXD_IDD_PRESETX"), nullptr);
    EXPECT_EQ(CfgFindValueNameByName("qxd_idd_preset"), nullptr);
    EXPECT_EQ(CfgFindValueNameByName(""), nullptr);
    EXPECT_EQ(CfgFindValueNameByName(nullptr), nullptr);
}

TEST(SymbolSearch, ByNameTriesTheSymbolTableFirst) {
    // Present in both tables: the SymbolTable row wins.
    const SymbolRow* both = CfgFindSymbolByName("IDC_PRESET_RADIO_PORTRAIT");
    // The name alone could not tell which table answered, so the row's address is checked against
    // the table's bounds.
    EXPECT_TRUE(InTable(both, g_symbolRows, g_symbolRowCount));
    // Only in the resource-name table.
    const SymbolRow* res = CfgFindSymbolByName("IDB_I_POS_4_M_P");
    EXPECT_TRUE(InTable(res, g_resourceNameRows, g_resourceNameRowCount));
    EXPECT_EQ(res->settingId, 0);
    // Several rows share a name: the first in table order answers (the first tray's paper).
    const SymbolRow* a3 = CfgFindSymbolByName("IDS_PAPERSIZE_A3");
    ASSERT_NE(a3, nullptr);
    // Setting id and model value pin down which of the rows sharing this name came back; comparing
    // the name would pass for each of them.
    EXPECT_EQ(a3->settingId, 10175);
    EXPECT_EQ(a3->modelValue, 40);
    EXPECT_EQ(CfgFindSymbolByName(""), nullptr);
    EXPECT_EQ(CfgFindSymbolByName(nullptr), nullptr);
    EXPECT_EQ(CfgFindSymbolByName("IDS_NO_SUCH_NAME"), nullptr);
}

TEST(SymbolSearch, ByKey) {
    // A symbol's key is the pair of setting id and model value.
    const SymbolRow* portrait = CfgFindSymbolByKey(7, 2026);
    ASSERT_NE(portrait, nullptr);
    EXPECT_STREQ(portrait->name, "IDC_PRESET_RADIO_PORTRAIT");
    // Setting 1018 has several rows, told apart only by their model value: 10020 and 1 give
    // different names.
    EXPECT_STREQ(CfgFindSymbolByKey(1018, 10020)->name, "BF_zdmFuncSelect_0");
    EXPECT_STREQ(CfgFindSymbolByKey(1018, 1)->name, "BUILT_IN_FUNC_RATE");
    // The hidden-function names exist only in the resource-name table.
    const SymbolRow* hidden = CfgFindSymbolByName("IDS_HIDDEN_FUNC_00");
    ASSERT_NE(hidden, nullptr);
    // Searching by the key of a row found by name must lead back to that same row. As the row lies
    // in the resource-name table, this also shows that the key search goes on to the second table.
    EXPECT_EQ(CfgFindSymbolByKey(1555, hidden->modelValue), hidden);
    EXPECT_TRUE(InTable(hidden, g_resourceNameRows, g_resourceNameRowCount));
    // Both fields must match.
    EXPECT_EQ(CfgFindSymbolByKey(7, 2), nullptr);
    // Setting 7 with value 2026 exists, but changing either half of the pair, to (7, 2) or (8,
    // 2026), finds nothing.
    EXPECT_EQ(CfgFindSymbolByKey(8, 2026), nullptr);
    EXPECT_EQ(CfgFindSymbolByKey(9999, 1), nullptr);
}

TEST(NameTableHeaders, PointAtTheCompiledInRows) {
    EXPECT_EQ(CfgGetValueNameTable()->count, 1724 + 3 + 9 + 3);
    // Comparing pointers shows that the header refers to the compiled-in array itself and not to a
    // copy, which the address checks on returned rows rely on.
    EXPECT_EQ(CfgGetValueNameTable()->rows, g_valueNameRows);
    EXPECT_EQ(CfgGetSymbolTable()->count, 2992);
    EXPECT_EQ(CfgGetSymbolTable()->rows, g_symbolRows);
    EXPECT_EQ(CfgGetResourceNameTable()->count, g_resourceNameRowCount);
    EXPECT_EQ(CfgGetResourceNameTable()->rows, g_resourceNameRows);
}

// The indexed searches against a walk of the tables in order, for every name and key the
// tables carry, plus names that no row carries: the answers must be the same rows.
namespace walk {

// The reference answer: the first row in table order whose name matches byte for byte. Rows
// without a name are skipped, and the name passed in must not be null because it goes straight to
// strcmp.
const ValueNameRow* ValueNameByName(const char* name) {
    for (int i = 0; i < g_valueNameRowCount; ++i)
        if (g_valueNameRows[i].name != nullptr && std::strcmp(g_valueNameRows[i].name, name) == 0)
            return &g_valueNameRows[i];
    return nullptr;
}

// Keys are compared as 16-bit numbers, and the first row in table order wins.
const ValueNameRow* ValueNameByKey(WORD key) {
    for (int i = 0; i < g_valueNameRowCount; ++i)
        if (static_cast<WORD>(g_valueNameRows[i].key) == key) return &g_valueNameRows[i];
    return nullptr;
}

const SymbolRow* SymbolIn(const SymbolRow* rows, int count, const char* name) {
    for (int i = 0; i < count; ++i)
        if (rows[i].name != nullptr && std::strcmp(rows[i].name, name) == 0) return &rows[i];
    return nullptr;
}

// The resource-name table is consulted only when the symbol table has no row of that name, so a
// name in both answers with the symbol table's row.
const SymbolRow* SymbolByName(const char* name) {
    if (const SymbolRow* row = SymbolIn(g_symbolRows, g_symbolRowCount, name)) return row;
    return SymbolIn(g_resourceNameRows, g_resourceNameRowCount, name);
}

const SymbolRow* SymbolIn(const SymbolRow* rows, int count, WORD settingId, WORD modelValue) {
    for (int i = 0; i < count; ++i)
        if (static_cast<WORD>(rows[i].settingId) == settingId && rows[i].modelValue == modelValue) return &rows[i];
    return nullptr;
}

// Same precedence as by name: a pair present in both tables answers from the symbol table.
const SymbolRow* SymbolByKey(WORD settingId, WORD modelValue) {
    if (const SymbolRow* row = SymbolIn(g_symbolRows, g_symbolRowCount, settingId, modelValue)) return row;
    return SymbolIn(g_resourceNameRows, g_resourceNameRowCount, settingId, modelValue);
}

}  // namespace walk

TEST(NameIndexes, AnswerWhatAWalkInTableOrderAnswers) {
    std::vector<std::string> names;
    // A std::string cannot be built from a null pointer, so this test needs a name in every row,
    // although the walks above tolerate rows without one.
    for (int i = 0; i < g_valueNameRowCount; ++i) names.emplace_back(g_valueNameRows[i].name);
    for (int i = 0; i < g_symbolRowCount; ++i) names.emplace_back(g_symbolRows[i].name);
    for (int i = 0; i < g_resourceNameRowCount; ++i) names.emplace_back(g_resourceNameRows[i].name);
    // Near misses of real names: cut short, one byte longer, another case.
    const size_t real = names.size();
    // Every seventh name gets variants. The bound is the count taken before the pushes, so no
    // variants are made of variants. A variant that happens to equal another real name does no
    // harm, since the expected answer comes from the walk.
    for (size_t i = 0; i < real; i += 7) {
        const std::string n = names[i];  // a copy: the pushes below may move the vector
        if (n.size() > 1) names.push_back(n.substr(0, n.size() - 1));
        names.push_back(n + "X");
        std::string lower = n;
        // std::tolower takes an int that must be in the range of unsigned char or EOF, hence the
        // cast before the call.
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        names.push_back(lower);
    }
    int duplicates = 0;
    for (const std::string& n : names) {
        SCOPED_TRACE(n);
        const ValueNameRow* valueName = walk::ValueNameByName(n.c_str());
        const SymbolRow* symbol = walk::SymbolByName(n.c_str());
        // The pointers are compared, so an equal-looking row elsewhere in the table does not pass.
        // Both the C-string and the string_view overload must give the walk's row.
        ASSERT_EQ(CfgFindValueNameByName(n.c_str()), valueName);
        ASSERT_EQ(CfgFindValueNameByName(std::string_view(n)), valueName);
        ASSERT_EQ(CfgFindSymbolByName(n.c_str()), symbol);
        ASSERT_EQ(CfgFindSymbolByName(std::string_view(n)), symbol);
        // Counts list entries whose answer came from the symbol table although the resource-name
        // table has the name too. A name in both tables was collected from each, so it counts at
        // least twice.
        if (symbol != nullptr && symbol != walk::SymbolIn(g_resourceNameRows, g_resourceNameRowCount, n.c_str()) &&
            walk::SymbolIn(g_resourceNameRows, g_resourceNameRowCount, n.c_str()) != nullptr)
            ++duplicates;
    }
    // The tables do repeat names across the two symbol tables, so first-row-wins is exercised.
    EXPECT_GT(duplicates, 0);

    for (int i = 0; i < g_valueNameRowCount; ++i) {
        const WORD key = static_cast<WORD>(g_valueNameRows[i].key);
        ASSERT_EQ(CfgFindValueNameByKey(key), walk::ValueNameByKey(key)) << key;
        // Beside each key, one the table may not hold.
        const WORD next = static_cast<WORD>(key + 1);
        // The cast wraps 65535 to 0, keeping the neighbour a valid 16-bit key.
        ASSERT_EQ(CfgFindValueNameByKey(next), walk::ValueNameByKey(next)) << next;
    }
    for (const auto* table : {CfgGetSymbolTable(), CfgGetResourceNameTable()}) {
        for (int i = 0; i < table->count; ++i) {
            const WORD id = static_cast<WORD>(table->rows[i].settingId);
            const WORD value = table->rows[i].modelValue;
            // A pair taken from the resource-name table may be answered by a symbol table row; the
            // walk uses the same order, so the two still agree.
            ASSERT_EQ(CfgFindSymbolByKey(id, value), walk::SymbolByKey(id, value)) << id << " " << value;
            ASSERT_EQ(CfgFindSymbolByKey(id, static_cast<WORD>(value + 1)),
                      walk::SymbolByKey(id, static_cast<WORD>(value + 1)));
        }
    }
}

// Each object's colour correction has no name in the ValueNameTable; a model names it all the
// same, through the setting-name searches, which answer the table's own names as the table does.
TEST(SettingNameSearch, NamesTheSettingsTheTableLeavesOut) {
    struct Case {
        const char* name;
        WORD key;
        WORD setting;
    };
    const Case beyond[] = {
        {"QXD_ColorRevisionText", 1722, Item::wdmQualityFuncTextColorRevision},
        {"QXD_ColorRevisionLine", 1723, Item::wdmQualityFuncLineColorRevision},
        {"QXD_ColorRevisionImage", 1724, Item::wdmQualityFuncImageColorRevision},
    };
    for (const Case& c : beyond) {
        SCOPED_TRACE(c.name);
        const ValueNameRow* row = CfgFindSettingName(c.name);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(static_cast<WORD>(row->key), c.key);
        EXPECT_EQ(static_cast<WORD>(row->settingId), c.setting);
        // The name search and the key search must return the same row object, not two equal ones.
        EXPECT_EQ(CfgFindSettingNameByKey(c.key), row);
        EXPECT_EQ(CfgFindSettingName(std::string(c.name) + '\0' + "tail"), row);
        // The table itself still holds nothing of them.
        EXPECT_EQ(CfgFindValueNameByName(c.name), nullptr);
        // The plain table searches must keep answering null here; only the setting-name searches
        // know these rows.
        EXPECT_EQ(CfgFindValueNameByKey(c.key), nullptr);
    }
    for (const char* name : {"QXD_IDD_PRESET", "QXD_DitherTypeText", "QXD_IDC_USER_OTHERS_CHOICE_COLORREVISION"}) {
        SCOPED_TRACE(name);
        ASSERT_NE(CfgFindValueNameByName(name), nullptr);
        EXPECT_EQ(CfgFindSettingName(name), CfgFindValueNameByName(name));
        // Takes the key from the row found by name and searches with it, so for table names the
        // key search must also return the table's own row.
        EXPECT_EQ(CfgFindSettingNameByKey(static_cast<WORD>(CfgFindValueNameByName(name)->key)),
                  CfgFindValueNameByName(name));
    }
    for (const char* name : {"", "QXD_ColorRevision", "QXD_ColorRevisionTextX", "qxd_colorrevisiontext"})
        EXPECT_EQ(CfgFindSettingName(name), nullptr) << name;
    EXPECT_EQ(CfgFindSettingNameByKey(0), nullptr);
    EXPECT_EQ(CfgFindSettingNameByKey(1793), nullptr);
}

TEST(NameIndexes, ViewsAreCutAtTheirFirstNul) {
    // A token with a NUL inside answers as its C-string prefix would.
    const std::string withNul = std::string("QXD_IDD_PRESET") + '\0' + "tail";
    EXPECT_EQ(CfgFindValueNameByName(std::string_view(withNul)), CfgFindValueNameByName("QXD_IDD_PRESET"));
    const std::string symbolWithNul = std::string("IDS_PAPERSIZE_A3") + '\0' + "x";
    EXPECT_EQ(CfgFindSymbolByName(std::string_view(symbolWithNul)), CfgFindSymbolByName("IDS_PAPERSIZE_A3"));
    // The length is explicit because a view built from the pointer alone would end at the leading
    // NUL. The 17 bytes are that NUL and the 16 letters of the name; cut at the NUL, nothing
    // remains, and an empty name finds no row.
    EXPECT_EQ(CfgFindSymbolByName(std::string_view("\0IDS_PAPERSIZE_A3", 17)), nullptr);
    // A default-constructed view has a null data pointer and length 0, and must answer null like
    // an empty name.
    EXPECT_EQ(CfgFindValueNameByName(std::string_view()), nullptr);
}

}  // namespace
