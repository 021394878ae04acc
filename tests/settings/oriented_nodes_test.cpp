// The four layout and finishing settings whose values a model names by the pictures of the
// sheet's orientation (N-up type, duplex type, punch type, staple type): one node lists the
// pictures of both orientations, a landscape device mode keeps their values through
// validation, and a value of the other orientation gives way.
#include <gtest/gtest.h>

#include <platform/spooler.h>

#include <fstream>
#include <iterator>
#include <string>

#include "model/node_queries.h"
#include "model/validity.h"
#include "qsvl/session.h"
#include "settings/item_access.h"
#include "settings_fixture.h"
#include "table_ids.h"
#include "test_paths.h"

namespace {

class OrientedNodesTest : public SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        printer = AddReferencePrinter(u"Oriented", u"ORI.PPD");
        ASSERT_NE(printer, nullptr);
        ctx = CfgCreateContextEx(printer, printer, nullptr, 0, 0, 0, nullptr);
        ASSERT_NE(ctx, nullptr);
        ASSERT_NE(ctx->modelImage, nullptr);
    }
    void TearDown() override {
        if (ctx != nullptr) CfgReleaseContext(ctx, kReleaseDestroy);
        SettingsTest::TearDown();
    }
    void Put(WORD id, LONG v) { CfgSetItemValue(ctx, id, static_cast<ULONG_PTR>(static_cast<DWORD>(v))); }
    LONG Value(WORD id) { return static_cast<LONG>(CfgGetItemValue(ctx, id)); }
    HANDLE printer = nullptr;
    SettingsContext* ctx = nullptr;
};

struct OrientedCase {
    const char* name;
    WORD item;
    WORD listKey;       // the name key of the page's list whose node the setting has
    LONG orientation;   // dmOrientation: 1 portrait, 2 landscape
    LONG value;         // a value the orientation offers
    LONG modelDefault;  // the model's default, the same in both orientations
};

// Portrait documents stay on a portrait sheet (no N-up, no booklet), landscape ones on a
// landscape sheet, so both value maps are asked.
const OrientedCase kCases[] = {
    {"nup_type_portrait", Item::zdmNUPType, NameKey::QXD_IDC_EDIT_CHOICE_NUP_TYPE, 1, 2, 1},
    {"nup_type_landscape", Item::zdmNUPType, NameKey::QXD_IDC_EDIT_CHOICE_NUP_TYPE, 2, 3, 1},
    {"duplex_type_portrait", Item::zdmDuplexType, NameKey::QXD_IDC_EDIT_CHOICE_DUPLEX_TYPE, 1, 2, 3},
    {"duplex_type_landscape", Item::zdmDuplexType, NameKey::QXD_IDC_EDIT_CHOICE_DUPLEX_TYPE, 2, 1, 3},
    {"staple_type_portrait", Item::zdmStapleType, NameKey::QXD_IDC_FINISH_CHOICE_STAPLE_TYPE, 1, 49, 50},
    {"staple_type_landscape", Item::zdmStapleType, NameKey::QXD_IDC_FINISH_CHOICE_STAPLE_TYPE, 2, 49, 50},
    {"punch_type_portrait", Item::zdmPunchType, NameKey::QXD_IDC_FINISH_CHOICE_PUNCH_TYPE, 1, 3, 1},
    {"punch_type_landscape", Item::zdmPunchType, NameKey::QXD_IDC_FINISH_CHOICE_PUNCH_TYPE, 2, 3, 1},
};

// The setting's node is the one its ItemId names in either orientation: one list that holds the
// pictures of both, whose values the orientation's value map knows.
TEST_F(OrientedNodesTest, OneNodeHoldsTheValuesOfBothOrientations) {
    for (const OrientedCase& c : kCases) {
        SCOPED_TRACE(c.name);
        Put(Item::dmOrientation, c.orientation);
        Put(c.item, c.value);
        const ModelNode* node = MdlGetItemNode(c.item, ctx);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(MdlNodeNameKey(node), c.listKey);
        EXPECT_EQ(MdlNodeVariant(node), 0);
        ItemDescriptor* d = CfgFindItem(ctx, c.item);
        ASSERT_NE(d, nullptr);
        bool listed = false;
        const WORD code = static_cast<WORD>(CfgReadItemDecoded(ctx, d));
        for (const BYTE* e = MdlNodeValueData(node); e; e = MdlValueNext(e)) listed |= MdlValueCode(e) == code;
        EXPECT_TRUE(listed) << code;

        EXPECT_EQ(CfgValidateItemValue(c.item, c.value, ctx), 1);
        EXPECT_EQ(Value(c.item), c.value);
        CfgSetItemDefault(ctx, d);
        EXPECT_EQ(Value(c.item), c.modelDefault);
    }
}

// The 2-up order of one orientation is not offered in the other: with two pages per sheet on,
// the N-up rule turns it into the first 2-up order of the page's orientation.
TEST_F(OrientedNodesTest, TheNupRuleTurnsATwoUpOrderWithThePage) {
    Put(Item::zdmFuncSelectNup, 1);
    Put(Item::zdmNUPPOSTKind, 1);
    const struct {
        LONG orientation;
        LONG before;
        LONG after;
    } rows[] = {{2, 1, 3}, {2, 2, 3}, {1, 3, 1}, {2, 3, 3}, {1, 2, 2}};
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << r.orientation << ": " << r.before);
        Put(Item::dmOrientation, r.orientation);
        Put(Item::zdmNUPType, r.before);
        EXPECT_EQ(CfgValidateItemValue(Item::zdmNUPType, r.before, ctx), 1);
        EXPECT_EQ(Value(Item::zdmNUPType), r.after);
    }
}

TEST_F(OrientedNodesTest, PunchTypeOfALandscapeSheetIsALandscapeValue) {
    Put(Item::dmOrientation, 2);
    ItemDescriptor* d = CfgFindItem(ctx, Item::zdmPunchType);
    ASSERT_NE(d, nullptr);
    CfgSetItemDefault(ctx, d);
    const LONG value = Value(Item::zdmPunchType);
    EXPECT_TRUE(CfgIsMappedValue(ctx, d, static_cast<ULONG_PTR>(value))) << value;
    EXPECT_EQ(CfgValidateItemValue(Item::zdmPunchType, value, ctx), 1);
    EXPECT_EQ(Value(Item::zdmPunchType), value);
}

}  // namespace
