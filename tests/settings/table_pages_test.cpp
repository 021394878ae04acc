// Tests of the compiled-in page table: pages, their controls, and the keys and ids the
// controls name.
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

// ---------------------------------------------------------------- pages and controls

TEST(PageRows, Pages) {
    struct P { int id; int key; DWORD flags; const char* name; int help; int count; };
    // A sample of pages. The key is 306 plus the row's position: page 1001 is row 0, and page 4034
    // with key 384 is row 78, the last of 79.
    const P pages[] = {{1001, 306, 0x1, "QXD_IDD_PRESET", 20101, 42},
                       {1002, 307, 0x11, "QXD_IDD_BASIC", 22001, 54},
                       {1024, 332, 0x4, "QXD_IDD_DIALOG_MARGIN", 22601, 72},
                       {4001, 354, 0x100, "QXD_FILEOPEN", 0, 12},
                       {4009, 359, 0x2000, "QXD_FILESAVE", 0, 12},
                       {1065, 344, 0x4, "QXD_IDD_DIALOG_HIDDEN_FUNC", 0, 3},
                       {4034, 384, 0x4, "QXD_IDD_DIALOG_FOLDING", 0, 21}};
    for (const P& p : pages) {
        const PageEntry* e = PageById(p.id);
        ASSERT_NE(e, nullptr) << p.id;
        EXPECT_EQ(e->nameKey, p.key);
        EXPECT_EQ(e->flags, p.flags);
        EXPECT_STREQ(e->name, p.name);
        EXPECT_EQ(e->helpId, p.help);
        EXPECT_EQ(e->controlCount, p.count);
        EXPECT_EQ(e->reserved, 0);
    }
    // Page ids have gaps. PageById has to answer null for a missing one, even though 1065 exists.
    EXPECT_EQ(PageById(1064), nullptr);
}

TEST(PageRows, ControlCounts) {
    int described = 0, listed = 0, limited = 0, lengths = 0;
    std::set<DWORD> kinds;
    // Goes over every control of every page once. The comparisons add 0 or 1 to each count, so the
    // totals below change whenever a control is added, removed or bound differently.
    ForEachControl([&](const PageEntry&, const ControlEntry& c) {
        described += c.descriptor != nullptr;
        listed += c.list != nullptr;
        limited += c.limits[1] != 0;
        lengths += c.optionFlags == 0x80000000u;
        kinds.insert(c.controlKind);
        // Only the second limit is ever filled, which is why it alone decides whether a control
        // counts as limited.
        EXPECT_EQ(c.limits[0], 0);
        EXPECT_EQ(c.stateFlags, 0u);
        EXPECT_TRUE(c.optionFlags == 0 || c.optionFlags == 0x80000000u);
    });
    // The copy-protection dialog's boxes are bound through their settings' name keys, with no
    // compiled-in descriptor of their own.
    EXPECT_EQ(described, 302);
    EXPECT_EQ(listed, 28);
    EXPECT_EQ(limited, 67);
    EXPECT_EQ(lengths, 35);
    // The exact set of kinds in use. A control of a new kind fails here until the kind is added.
    EXPECT_EQ(kinds, (std::set<DWORD>{1, 2, 4, 21, 22, 23, 41, 42, 43, 47, 48, 49, 50, 61, 63, 81, 82, 84, 105}));
}

TEST(PageRows, ControlsNameKeysOfTheirPage) {
    // The controls of a page are the names that follow the page's name in the
    // ValueNameTable, radio buttons of one list sharing its key.
    ForEachControl([&](const PageEntry& p, const ControlEntry& c) {
        EXPECT_GT(c.nameKey, 0) << p.name;
        EXPECT_NE(CfgFindValueNameByKey(c.nameKey), nullptr) << p.name;
        if (c.descriptor) {
            // A control reaches its setting in two ways, through the descriptor and through its
            // name key. SettingOfKey asks the item rows first and then the value-name row, and the
            // result has to be the descriptor's item.
            EXPECT_EQ(SettingOfKey(c.nameKey), c.descriptor->id) << p.name << " control " << c.controlId;
        }
    });
    const PageEntry* option = PageById(1011);
    int radios = 0;
    for (int i = 0; i < option->controlCount; ++i) {
        const ControlEntry& c = option->controls[i];
        if (c.controlKind != 41) continue;
        ++radios;
        // Both buttons carry the key of their list, so a name key does not identify a single
        // control on a page. The control id does.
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
        const PageEntry* p = PageById(c.page);
        // Controls hold no name of their own. The name is turned into its key, and the page is
        // searched for that key.
        const ValueNameRow* v = CfgFindValueNameByName(c.name);
        ASSERT_NE(v, nullptr) << c.name;
        bool found = false;
        for (int i = 0; i < p->controlCount; ++i)
            if (p->controls[i].nameKey == v->key) {
                // The search goes on after a hit, so every control of the page with this key must
                // have the expected id.
                EXPECT_EQ(p->controls[i].controlId, c.id) << c.name;
                found = true;
            }
        EXPECT_TRUE(found) << c.name;
    }
    for (int i = 0; i < g_pageEntryCount; ++i) {
        // A new set for each page: ids must differ within a page, while two pages may use the same
        // one.
        std::set<WORD> ids;
        for (int c = 0; c < g_pageEntries[i].controlCount; ++c)
            EXPECT_TRUE(ids.insert(g_pageEntries[i].controls[c].controlId).second) << g_pageEntries[i].name;
    }
}

TEST(PageRows, ControlRecords) {
    const PageEntry* hidden = PageById(1065);
    const ControlEntry* list = nullptr;
    // The list is found by its kind, 49, rather than by position, so moving controls within the
    // page does not break the test.
    for (int i = 0; i < hidden->controlCount; ++i)
        if (hidden->controls[i].controlKind == 49) list = &hidden->controls[i];
    ASSERT_NE(list, nullptr);
    ASSERT_NE(list->list, nullptr);
    // The 64 items come in two runs of 32. Positions 0 to 31 are items 349 to 380, and positions
    // 32 to 63 are 447 to 478.
    ASSERT_EQ(list->list->count, 64);
    EXPECT_EQ(list->list->values[0], 349);
    EXPECT_EQ(list->list->values[31], 380);
    EXPECT_EQ(list->list->values[32], 447);
    EXPECT_EQ(list->list->values[63], 478);
    EXPECT_EQ(SettingOfKey(list->nameKey), 1555);

    const ControlEntry* status = nullptr;
    ForEachControl([&](const PageEntry&, const ControlEntry& c) {
        // Keeping the address is sound because ForEachControl passes references to the table's own
        // entries, which outlive the loop.
        if (c.controlId == 2248) status = &c;
    });
    ASSERT_NE(status, nullptr);
    ASSERT_NE(status->list, nullptr);
    const WORD* w = status->list->values;
    EXPECT_EQ(w[0], 4);                           // summary record
    ASSERT_EQ(w[5], 68);                          // entries
    // Six header words, the last of them the number of entries, then three words per entry: 6 + 68
    // * 3 = 210.
    EXPECT_EQ(status->list->count, 6 + 68 * 3);
    EXPECT_EQ(w[6], 240);                         // first label, key 1 none, key 2 the resolution combo
    EXPECT_EQ(w[7], 0);
    // Words 6 to 8 are the first entry: label, key 1, key 2. A key of 0 means none, and any other
    // key is looked up in the value names.
    EXPECT_STREQ(CfgFindValueNameByKey(w[8])->name, "QXD_IDC_USER_QUALITY_CHOICE_RESOLUTION");
}

}  // namespace
