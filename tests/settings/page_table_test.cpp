// The PageTable searches and the context's own copy of the control arrays.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "qsvl/context.h"
#include "store/host.h"
#include "machine_root.h"
#include "settings/name_tables.h"
#include "settings/page_table.h"

namespace {

// Checks how pages and controls are found by id, name, key and index, and who owns the entries
// found. Each test works on a fresh context created without a printer, whose page entries may be
// edited freely; with a null context the same searches answer from the compiled-in table, which
// must stay as it was. The store's locks are set up before the context is created and torn down
// after it is released.
class PageTableTest : public MachineRootTest {
protected:
    void SetUp() override {
        MachineRootTest::SetUp();
        StoInitLocks();
        ctx = CfgCreateContextEx(nullptr, nullptr, nullptr, 4, 0, 0, nullptr);
        ASSERT_NE(ctx, nullptr);
    }
    void TearDown() override {
        // The context goes first, while the locks it was created under still exist.
        CfgReleaseContext(ctx, kReleaseDestroy);
        StoTermLocks();
        MachineRootTest::TearDown();
    }
    SettingsContext* ctx = nullptr;
};

TEST_F(PageTableTest, PagesAreFoundByIdAndName) {
    const PageEntry* hidden = CfgFindPage(ctx, 1065);
    ASSERT_NE(hidden, nullptr);
    EXPECT_STREQ(hidden->name, "QXD_IDD_DIALOG_HIDDEN_FUNC");
    EXPECT_EQ(hidden->controlCount, 3);
    EXPECT_EQ(CfgFindPage(ctx, 1064), nullptr);
    EXPECT_EQ(CfgFindPageByName(ctx, "QXD_IDD_BASIC"), CfgFindPage(ctx, 1002));
    EXPECT_EQ(CfgFindPageByName(ctx, "qxd_idd_basic"), nullptr) << "byte comparison";
    EXPECT_EQ(CfgFindPageByName(ctx, nullptr), nullptr);
    // Without a context the compiled-in table answers.
    const PageEntry* fromTemplate = CfgFindPageByName(nullptr, "QXD_FILESAVE");
    ASSERT_NE(fromTemplate, nullptr);
    EXPECT_EQ(fromTemplate->pageId, 4009);
    // Same page id but another address: the context answers from its own copy, not from the
    // compiled-in table.
    EXPECT_NE(fromTemplate, CfgFindPage(ctx, 4009));
}

TEST_F(PageTableTest, ControlIndexStopsAtTheCount) {
    const PageEntry* page = CfgFindPage(ctx, 1001);
    ASSERT_NE(page, nullptr);
    // Valid indexes run from 0 to controlCount - 1. The count itself, a negative index and a null
    // page all give null instead of reading outside the array.
    EXPECT_NE(CfgGetPageControl(page, page->controlCount - 1), nullptr);
    EXPECT_EQ(CfgGetPageControl(page, page->controlCount), nullptr);
    EXPECT_EQ(CfgGetPageControl(page, -1), nullptr);
    EXPECT_EQ(CfgGetPageControl(nullptr, 0), nullptr);
}

TEST_F(PageTableTest, ControlSearchesWithoutAPageWalkThePagesInOrder) {
    // Give a control of a later page the key of a control of page 1001 (the context's
    // copy may be changed): the search without a page answers page 1001's control.
    PageEntry* first = CfgFindPage(ctx, 1001);
    PageEntry* later = CfgFindPage(ctx, 4034);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(later, nullptr);
    const WORD key = first->controls[5].nameKey;
    later->controls[0].nameKey = key;
    EXPECT_EQ(CfgFindControlByKey(ctx, nullptr, key), &first->controls[5]);
    // Naming the page limits the search to it, so the duplicate key now leads to the later page's
    // control.
    EXPECT_EQ(CfgFindControlByKey(ctx, later, key), &later->controls[0]);
    later->controls[0].controlId = first->controls[5].controlId;
    EXPECT_EQ(CfgFindControlByCtrlId(ctx, nullptr, first->controls[5].controlId), &first->controls[5]);
    const PageEntry* preset = CfgFindPage(ctx, 1001);
    const ControlEntry* c = CfgGetPageControl(preset, 1);
    ASSERT_NE(c, nullptr);
    // Compares ids, not addresses, so the check holds even if the page carries the same id twice.
    EXPECT_EQ(CfgFindControlByCtrlId(ctx, preset, c->controlId)->controlId, c->controlId);
    // The control holds only a key. The value-name table turns it into the name, and the search by
    // name must lead back to the same key.
    const ValueNameRow* name = CfgFindValueNameByKey(c->nameKey);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(CfgFindControlByName(ctx, preset, name->name)->nameKey, c->nameKey);
    EXPECT_EQ(CfgFindControlByName(ctx, nullptr, "QXD_NO_SUCH_CONTROL"), nullptr);
}

TEST_F(PageTableTest, ControlStateBelongsToOneContext) {
    SettingsContext* other = CfgCreateContextEx(nullptr, nullptr, nullptr, 4, 0, 0, nullptr);
    ASSERT_NE(other, nullptr);
    // The write goes through one context. The second context and the compiled-in table must both
    // still read 0.
    CfgFindPage(ctx, 1002)->controls[0].stateFlags = 3;
    EXPECT_EQ(CfgFindPage(other, 1002)->controls[0].stateFlags, 0u);
    EXPECT_EQ(CfgFindPage(nullptr, 1002)->controls[0].stateFlags, 0u) << "the compiled-in data is never written";
    CfgReleaseContext(other, kReleaseDestroy);
}

}  // namespace
