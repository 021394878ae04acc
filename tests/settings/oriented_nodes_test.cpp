// The four layout and finishing settings whose values a model names by the pictures of the
// sheet's orientation (N-up type, duplex type, punch type, staple type): a landscape
// device mode keeps their values through validation and takes the landscape defaults.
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
    LONG orientation;      // dmOrientation: 1 portrait, 2 landscape
    LONG value;            // a logical value the orientation offers
    LONG landscapeDefault; // the logical value of the model's default in this orientation
};

// Portrait documents stay on a portrait sheet (no N-up, no booklet), landscape ones on a
// landscape sheet, so both value maps are asked.
const OrientedCase kCases[] = {
    {"nup_type_portrait", Item::zdmNUPType, 1, 2, 1},
    {"nup_type_landscape", Item::zdmNUPType, 2, 3, 3},
    {"duplex_type_portrait", Item::zdmDuplexType, 1, 2, 3},
    {"duplex_type_landscape", Item::zdmDuplexType, 2, 1, 1},
    {"staple_type_portrait", Item::zdmStapleType, 1, 49, 50},
    {"staple_type_landscape", Item::zdmStapleType, 2, 49, 50},
};

TEST_F(OrientedNodesTest, ValuesSurviveValidationAndDefaultsAreValuesInBothOrientations) {
    for (const OrientedCase& c : kCases) {
        SCOPED_TRACE(c.name);
        Put(Item::dmOrientation, c.orientation);
        Put(c.item, c.value);
        // The node asked is the one whose pictures the orientation's value map knows.
        const ModelNode* node = MdlGetItemNode(c.item, ctx);
        ASSERT_NE(node, nullptr);
        ItemDescriptor* d = CfgFindItem(ctx, c.item);
        ASSERT_NE(d, nullptr);
        const WORD first = MdlValueCode(MdlNodeValueData(node));
        EXPECT_NE(CfgEncodeItemValue(ctx, d, first), first);

        EXPECT_EQ(CfgValidateItemValue(c.item, c.value, ctx), 1);
        EXPECT_EQ(Value(c.item), c.value);
        CfgSetItemDefault(ctx, d);
        EXPECT_EQ(Value(c.item), c.landscapeDefault);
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
