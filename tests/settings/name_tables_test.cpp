// Tests of the searches of the compiled-in name tables.
#include <gtest/gtest.h>

#include <cstring>

#include "qsvl/tables.h"
#include "settings/name_tables.h"

namespace {

bool InTable(const SymbolRow* row, const SymbolRow* rows, int count) {
    return row != nullptr && row >= rows && row < rows + count;
}

TEST(ValueNameSearch, ByKey) {
    const ValueNameRow* row = CfgFindValueNameByKey(10);
    ASSERT_NE(row, nullptr);
    EXPECT_STREQ(row->name, "QXD_zdmJobBinder");
    EXPECT_EQ(row->settingId, 704);
    EXPECT_STREQ(CfgFindValueNameByKey(1)->name, "IDOKBUTTON");
    EXPECT_STREQ(CfgFindValueNameByKey(306)->name, "QXD_IDD_PRESET");
    EXPECT_STREQ(CfgFindValueNameByKey(1721)->name, "QXD_IDD_DIALOG_FOLDING_HELP");
    EXPECT_EQ(CfgFindValueNameByKey(0), nullptr);
    EXPECT_EQ(CfgFindValueNameByKey(1722), nullptr);
    EXPECT_EQ(CfgFindValueNameByKey(0xFFFF), nullptr);
}

TEST(ValueNameSearch, ByName) {
    const ValueNameRow* row = CfgFindValueNameByName("QXD_IDD_DIALOG_HIDDEN_FUNC");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->key, 344);
    EXPECT_EQ(CfgFindValueNameByName("QXD_ConvertDevmode")->settingId, 0);
    // The whole name must match, byte for byte.
    EXPECT_EQ(CfgFindValueNameByName("QXD_IDD_PRES"), nullptr);
    EXPECT_EQ(CfgFindValueNameByName("QXD_IDD_PRESETX"), nullptr);
    EXPECT_EQ(CfgFindValueNameByName("qxd_idd_preset"), nullptr);
    EXPECT_EQ(CfgFindValueNameByName(""), nullptr);
    EXPECT_EQ(CfgFindValueNameByName(nullptr), nullptr);
}

TEST(SymbolSearch, ByNameTriesTheSymbolTableFirst) {
    // Present in both tables: the SymbolTable row wins.
    const SymbolRow* both = CfgFindSymbolByName("IDC_PRESET_RADIO_PORTRAIT");
    EXPECT_TRUE(InTable(both, g_symbolRows, g_symbolRowCount));
    // Only in the resource-name table.
    const SymbolRow* res = CfgFindSymbolByName("IDB_I_POS_4_M_P");
    EXPECT_TRUE(InTable(res, g_resourceNameRows, g_resourceNameRowCount));
    EXPECT_EQ(res->settingId, 0);
    // Several rows share a name: the first in table order answers (the first tray's paper).
    const SymbolRow* a3 = CfgFindSymbolByName("IDS_PAPERSIZE_A3");
    ASSERT_NE(a3, nullptr);
    EXPECT_EQ(a3->settingId, 10175);
    EXPECT_EQ(a3->modelValue, 40);
    EXPECT_EQ(CfgFindSymbolByName(""), nullptr);
    EXPECT_EQ(CfgFindSymbolByName(nullptr), nullptr);
    EXPECT_EQ(CfgFindSymbolByName("IDS_NO_SUCH_NAME"), nullptr);
}

TEST(SymbolSearch, ByKey) {
    const SymbolRow* portrait = CfgFindSymbolByKey(7, 2026);
    ASSERT_NE(portrait, nullptr);
    EXPECT_STREQ(portrait->name, "IDC_PRESET_RADIO_PORTRAIT");
    EXPECT_STREQ(CfgFindSymbolByKey(1018, 10020)->name, "BF_zdmFuncSelect_0");
    EXPECT_STREQ(CfgFindSymbolByKey(1018, 1)->name, "BUILT_IN_FUNC_RATE");
    // The hidden-function names exist only in the resource-name table.
    const SymbolRow* hidden = CfgFindSymbolByName("IDS_HIDDEN_FUNC_00");
    ASSERT_NE(hidden, nullptr);
    EXPECT_EQ(CfgFindSymbolByKey(1555, hidden->modelValue), hidden);
    EXPECT_TRUE(InTable(hidden, g_resourceNameRows, g_resourceNameRowCount));
    // Both fields must match.
    EXPECT_EQ(CfgFindSymbolByKey(7, 2), nullptr);
    EXPECT_EQ(CfgFindSymbolByKey(8, 2026), nullptr);
    EXPECT_EQ(CfgFindSymbolByKey(9999, 1), nullptr);
}

TEST(NameTableHeaders, PointAtTheCompiledInRows) {
    EXPECT_EQ(CfgGetValueNameTable()->count, 1721);
    EXPECT_EQ(CfgGetValueNameTable()->rows, g_valueNameRows);
    EXPECT_EQ(CfgGetSymbolTable()->count, 2992);
    EXPECT_EQ(CfgGetSymbolTable()->rows, g_symbolRows);
    EXPECT_EQ(CfgGetResourceNameTable()->count, 1267);
    EXPECT_EQ(CfgGetResourceNameTable()->rows, g_resourceNameRows);
}

}  // namespace
