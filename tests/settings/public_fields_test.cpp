// Public DEVMODEW fields: acceptance against the model's nodes and the ModelRecord's
// defaults, and the public duplex, media type and resolution kept in step.
#include <platform/spooler.h>

#include <string>

#include "session/devmode_create.h"
#include "settings/code_tables.h"
#include "devmode_fixture.h"
#include "model/public_fields.h"
#include "session/devmode_merge.h"

namespace {

// Nodes for orientation, paper, copies, print quality and ICM method; none for the rest.
const char* const kPublicModel =
    "*OpenUI *QXD_RADIOLIST_1: PickOne\n"
    "*DefaultQXD_RADIOLIST_1: IDC_PRESET_RADIO_PORTRAIT\n"
    "*QXD_RADIOLIST_1 IDC_PRESET_RADIO_PORTRAIT: \"PORTRAIT\"\n"
    "*QXD_RADIOLIST_1 IDC_PRESET_RADIO_LANDSCAPE: \"LANDSCAPE\"\n"
    "*CloseUI: *QXD_RADIOLIST_1\n"
    "*OpenUI *QXD_IDC_PRESET_CHOICE_PAPERSIZE: PickPage\n"
    "*DefaultQXD_IDC_PRESET_CHOICE_PAPERSIZE: IDS_PAPERSIZE_A4\n"
    "*QXD_IDC_PRESET_CHOICE_PAPERSIZE: IDList { { IDS_PAPERSIZE_A4 \"A4\" } { IDS_FREESIZE_INPUT \"CUSTOM\" } }\n"
    "*PageMMValue Size IDS_PAPERSIZE_A4: \"2100 2970\"\n"
    "*PageValue Area IDS_PAPERSIZE_A4: ZDMRESO_600DPI IDC_PRESET_RADIO_PORTRAIT \"100 100 4761 6816 4961 7016\"\n"
    "*CloseUI: *QXD_IDC_PRESET_CHOICE_PAPERSIZE\n"
    "*OpenUI *QXD_IDC_PRESET_EDIT_COPIES: Numeric\n"
    "*NumericValue: \"3 1 1 999 1 1 1 1\"\n"
    "*CloseUI: *QXD_IDC_PRESET_EDIT_COPIES\n"
    "*OpenUI *QXD_PrintQuality: PickOne\n"
    "*DefaultQXD_PrintQuality: DMRESO_600DPI\n"
    "*QXD_PrintQuality DMRESO_600DPI: \"600\"\n"
    "*QXD_PrintQuality DMRESO_1200DPI: \"1200\"\n"
    "*CloseUI: *QXD_PrintQuality\n"
    "*OpenUI *QXD_ICMMethod: PickOne\n"
    "*DefaultQXD_ICMMethod: DMICMMETHOD_SYSTEM\n"
    "*QXD_ICMMethod DMICMMETHOD_NONE: \"NONE\"\n"
    "*QXD_ICMMethod DMICMMETHOD_SYSTEM: \"SYSTEM\"\n"
    "*CloseUI: *QXD_ICMMethod\n";

// Opens a DEVMODE from a model text, overwrites chosen public fields at their byte offsets, runs
// the check and reads the fields back. A test must assign ctx from OpenSmall or OpenReference and
// assert it before calling a helper, since dm() dereferences ctx without a null test.
class PublicFieldsTest : public DevmodeTest {
protected:
    BYTE* dm() { return ctx->devmode; }
    // The cast to SHORT makes a stored 0xFFFD read as -3 instead of 65533, so the tables can hold
    // negative codes as plain numbers.
    SHORT Get16(DWORD off) { return static_cast<SHORT>(LeRead16(dm() + off)); }
    DWORD Fields() { return LeRead32(dm() + kDmFields); }
    void Check() { CfgCheckPublicFields(1, ctx); }
    SettingsContext* ctx = nullptr;
};

// Rows share one DEVMODE and run in order, each writing one field and expecting either the same
// value back or the field's default. Nothing is reset between rows except dmFields, so a field
// keeps the outcome of its last row while later fields are tested.
TEST_F(PublicFieldsTest, SixteenBitFieldsAgainstTheirNodes) {
    ctx = OpenSmall(kPublicModel);
    ASSERT_NE(ctx, nullptr);
    ASSERT_NE(ctx->devmode, nullptr);
    struct Row {
        const char* what;
        DWORD offset;
        SHORT given;
        SHORT expected;
        DWORD bit;  // set after the check
    };
    // Values sit on both sides of a limit where there is one: paper 118 is kept and 119 becomes 9,
    // while 256 is kept again; copies 1000 is one past the 999 in the model's NumericValue line
    // and becomes 1. Duplex, source and TrueType option have no node in kPublicModel, so the given
    // 2, 2 and 1 give way to 1, 7 and 3.
    const Row rows[] = {
        {"orientation 3", kDmOrientation, 3, 1, DM_ORIENTATION},
        {"orientation 2", kDmOrientation, 2, 2, DM_ORIENTATION},
        {"paper 256", kDmPaperSize, 256, 256, DM_PAPERSIZE},
        {"paper 118", kDmPaperSize, 118, 118, DM_PAPERSIZE},
        {"paper 119", kDmPaperSize, 119, 9, DM_PAPERSIZE},
        {"paper 0", kDmPaperSize, 0, 9, DM_PAPERSIZE},
        {"paper -1", kDmPaperSize, -1, 9, DM_PAPERSIZE},
        {"paper -32768", kDmPaperSize, -32768, 9, DM_PAPERSIZE},
        {"copies 5", kDmCopies, 5, 5, DM_COPIES},
        {"copies 0", kDmCopies, 0, 1, DM_COPIES},
        {"copies 1000", kDmCopies, 1000, 1, DM_COPIES},
        {"quality -3", kDmPrintQuality, -3, -3, DM_PRINTQUALITY},
        {"quality -5", kDmPrintQuality, -5, 600, DM_PRINTQUALITY},
        {"quality 1200", kDmPrintQuality, 1200, 1200, DM_PRINTQUALITY},
        {"duplex without node", kDmDuplex, 2, 1, DM_DUPLEX},
        {"source without node", kDmDefaultSource, 2, 7, DM_DEFAULTSOURCE},
        {"TrueType option without node", kDmTTOption, 1, 3, DM_TTOPTION},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // Cleared for each row so that the bit tested below must come from this check and not from
        // an earlier row.
        LeWrite32(dm() + kDmFields, 0);
        LeWrite16(dm() + r.offset, static_cast<WORD>(r.given));
        Check();
        EXPECT_EQ(Get16(r.offset), r.expected);
        // The bit is expected for replaced values as well: orientation 3 ends as 1 with
        // DM_ORIENTATION set.
        EXPECT_NE(Fields() & r.bit, 0u);
    }
}

// The paper source is a signed field: a negative code is no slot and takes the default.
TEST_F(PublicFieldsTest, SourceAgainstItsSlotNode) {
    // The slot node is appended to the shared model, which has none. With it 1 is kept, whereas
    // without it the previous test sees a source of 2 replaced by 7.
    const std::string model = std::string(kPublicModel) +
        "*OpenUI *QXD_IDC_PRESET_CHOICE_SOURCETRAY: PickSlot\n"
        "*DefaultQXD_IDC_PRESET_CHOICE_SOURCETRAY: IDS_SOURCE_TRAY1\n"
        "*QXD_IDC_PRESET_CHOICE_SOURCETRAY IDS_SOURCE_TRAY1: \"TRAY1\"\n"
        "*CloseUI: *QXD_IDC_PRESET_CHOICE_SOURCETRAY\n";
    ctx = OpenSmall(model.c_str());
    ASSERT_NE(ctx, nullptr);
    ASSERT_NE(ctx->devmode, nullptr);
    // 15 is kept and 16 is not, yet 256 is kept again, so acceptance is not one continuous range.
    // -1 is stored as 0xFFFF; read unsigned it would be 65535 and lie above the accepted 256, but
    // the expected result is the default 7.
    const struct {
        SHORT given;
        SHORT expected;
    } rows[] = {{1, 1}, {15, 15}, {16, 7}, {0, 7}, {256, 256}, {-1, 7}, {-32768, 7}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.given);
        LeWrite16(dm() + kDmDefaultSource, static_cast<WORD>(r.given));
        Check();
        EXPECT_EQ(Get16(kDmDefaultSource), r.expected);
    }
}

TEST_F(PublicFieldsTest, DefaultsThatLeaveOrClearTheirBits) {
    ctx = OpenSmall(kPublicModel);
    ASSERT_NE(ctx, nullptr);
    // Without nodes: dmFields first becomes the ModelRecord's 0x7F03; scale 401 becomes 100,
    // colour and media type take their defaults, and none of them changes dmFields after it.
    LeWrite32(dm() + kDmFields, DM_SCALE | DM_PAPERLENGTH | DM_FORMNAME);
    // Each field gets a value that differs from its expected default, so the comparisons after the
    // check prove a write: scale 401 against 100, colour 1 against 2, media type 0 against 1,
    // paper length 500 against 0.
    LeWrite16(dm() + kDmScale, 401);
    LeWrite16(dm() + kDmColor, 1);
    LeWrite32(dm() + kDmMediaType, 0);
    LeWrite16(dm() + kDmPaperLength, 500);
    LeWrite16(dm() + kDmFormName, u'X');
    Check();
    EXPECT_EQ(Get16(kDmScale), 100);
    EXPECT_EQ(Get16(kDmColor), 2);
    // 0x7F03 covers orientation, paper size and the run from copies to TrueType option. It leaves
    // out DM_SCALE (0x10), DM_PAPERLENGTH (0x4) and DM_FORMNAME (0x10000), the three bits set
    // before the check, so equality here also shows that none of them survived.
    EXPECT_EQ(Fields(), 0x7F03u | DM_ICMMETHOD);  // the model's ICM method node accepts its default
    EXPECT_EQ(LeRead32(dm() + kDmMediaType), 1u);
    EXPECT_EQ(Get16(kDmPaperLength), 0);
    EXPECT_EQ(Fields() & DM_PAPERLENGTH, 0u);
    // dmFormName without a node: the ModelRecord's "A4", its bit cleared.
    EXPECT_EQ(LeRead16(dm() + kDmFormName), u'A');
    // Characters are two bytes wide: offset 2 holds the second one and offset 4 the terminator.
    EXPECT_EQ(LeRead16(dm() + kDmFormName + 2), u'4');
    EXPECT_EQ(LeRead16(dm() + kDmFormName + 4), 0);
    EXPECT_EQ(Fields() & DM_FORMNAME, 0u);
    // dmYResolution without its node follows the checked print quality.
    LeWrite16(dm() + kDmPrintQuality, 1200);
    // -7 is a stale value that has to disappear; finding 1200 afterwards shows that the check
    // copied the quality instead of leaving the field alone.
    LeWrite16(dm() + kDmYResolution, -7);
    Check();
    EXPECT_EQ(Get16(kDmYResolution), 1200);
}

// Value 2 is DMICMMETHOD_SYSTEM, which the model lists, so it stays and its bit is set. Zero is
// replaced by 1 with the bit left clear, although the model's own default is the system method, so
// the replacement does not come from the node's default line.
TEST_F(PublicFieldsTest, IcmMethodKeepsANonZeroPickOneValue) {
    ctx = OpenSmall(kPublicModel);
    ASSERT_NE(ctx, nullptr);
    LeWrite32(dm() + kDmFields, 0);
    LeWrite32(dm() + kDmICMMethod, 2);
    Check();
    EXPECT_EQ(LeRead32(dm() + kDmICMMethod), 2u);
    EXPECT_NE(Fields() & DM_ICMMETHOD, 0u);
    // The first check has just set DM_ICMMETHOD; without clearing it again the last expectation
    // could not tell a bit left clear from one left over.
    LeWrite32(dm() + kDmFields, 0);
    LeWrite32(dm() + kDmICMMethod, 0);
    Check();
    EXPECT_EQ(LeRead32(dm() + kDmICMMethod), 1u);
    EXPECT_EQ(Fields() & DM_ICMMETHOD, 0u);
}

TEST_F(PublicFieldsTest, ModelWithoutNodesGivesEveryDefault) {
    ctx = OpenSmall("");
    ASSERT_NE(ctx, nullptr);
    std::vector<BYTE> garbage(kPublicDevmodeSize, 0x5A);
    // The copy starts at byte 64, where dmSpecVersion follows the 32-character device name, so the
    // name stays as opened. Everything behind it in the public part becomes 0x5A, including dmSize
    // and dmDriverExtra, which the check must therefore rewrite without relying on their old
    // contents.
    std::copy(garbage.begin() + 64, garbage.end(), dm() + 64);
    Check();
    EXPECT_EQ(LeRead16(dm() + kDmSpecVersion), 0x401);
    EXPECT_EQ(LeRead16(dm() + kDmDriverVersion), 0x400);
    EXPECT_EQ(LeRead16(dm() + kDmSize), 220);
    EXPECT_EQ(LeRead16(dm() + kDmDriverExtra), 1016);
    EXPECT_EQ(Fields(), 0x7F03u);
    EXPECT_EQ(Get16(kDmOrientation), 1);
    EXPECT_EQ(Get16(kDmPaperSize), 9);
    EXPECT_EQ(Get16(kDmCopies), 1);
    EXPECT_EQ(Get16(kDmDefaultSource), 7);
    EXPECT_EQ(Get16(kDmPrintQuality), 600);
    EXPECT_EQ(Get16(kDmYResolution), 600);
    EXPECT_EQ(Get16(kDmCollate), 0);
    // Fields that are never changed.
    EXPECT_EQ(dm()[166], 0x5A);
    // Byte 216 begins dmPanningHeight, the last field of the 220-byte public part; byte 166 above
    // begins dmLogPixels.
    EXPECT_EQ(dm()[216], 0x5A);
}

TEST_F(PublicFieldsTest, PublicDuplexFollowsTheDuplexType) {
    ctx = OpenReference();
    ASSERT_NE(ctx, nullptr);
    // The rows with type 17 expect it to behave as a member of this value set, so the test stops
    // here if the table no longer lists it.
    ASSERT_TRUE(CfgIsInValueSet(kValueSetDuplexOneSide, 17));
    struct Row {
        LONG on, type;
        WORD orientation, expected;
    };
    // Simplex results if the switch is off or the type is 0. Otherwise type and orientation decide
    // together: 17 gives horizontal on portrait and vertical on landscape, and 2 gives the
    // reverse.
    const Row rows[] = {
        {0, 17, DMORIENT_PORTRAIT, DMDUP_SIMPLEX},    {1, 0, DMORIENT_PORTRAIT, DMDUP_SIMPLEX},
        {1, 17, DMORIENT_PORTRAIT, DMDUP_HORIZONTAL}, {1, 17, DMORIENT_LANDSCAPE, DMDUP_VERTICAL},
        {1, 2, DMORIENT_PORTRAIT, DMDUP_VERTICAL},    {1, 2, DMORIENT_LANDSCAPE, DMDUP_HORIZONTAL},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.on << " " << r.type << " " << r.orientation);
        CfgSetItemValue(ctx, Item::zdmFuncSelectDuplex, r.on);
        CfgSetItemValue(ctx, Item::zdmDuplexType, r.type);
        LeWrite16(ctx->devmode + kDmOrientation, r.orientation);
        // Zero is none of the DMDUP values, so every expected result, simplex included, must have
        // been written by the sync.
        LeWrite16(ctx->devmode + kDmDuplex, 0);
        CfgSyncPublicDuplex(ctx->devmode, ctx);
        EXPECT_EQ(LeRead16(ctx->devmode + kDmDuplex), r.expected);
    }
}

TEST_F(PublicFieldsTest, MediaTypeAndResolutionSync) {
    ctx = OpenReference();
    ASSERT_NE(ctx, nullptr);
    CfgSetItemValue(ctx, Item::zdmMediaType, 3);
    CfgSyncPublicMediaType(ctx->devmode, ctx);
    EXPECT_EQ(LeRead32(ctx->devmode + kDmMediaType), 3u);

    // Print quality is the source here: 1200 spreads to dmYResolution and to both destination
    // resolution items.
    LeWrite16(ctx->devmode + kDmPrintQuality, 1200);
    CfgSyncResolutionFromQuality(ctx->devmode, ctx);
    EXPECT_EQ(LeRead16(ctx->devmode + kDmYResolution), 1200);
    EXPECT_EQ(Value(ctx, Item::zdmDstResolutionW), 1200);
    EXPECT_EQ(Value(ctx, Item::zdmDstResolutionH), 1200);

    // Now the width item is the source. The height still holds 1200 from the step above, and its
    // change to 600 shows that it is overwritten, along with both public fields.
    CfgSetItemValue(ctx, Item::zdmDstResolutionW, 600);
    CfgSyncResolutionFromDst(ctx->devmode, ctx);
    EXPECT_EQ(Value(ctx, Item::zdmDstResolutionH), 600);
    EXPECT_EQ(LeRead16(ctx->devmode + kDmPrintQuality), 600);
    EXPECT_EQ(LeRead16(ctx->devmode + kDmYResolution), 600);
}

TEST_F(PublicFieldsTest, WatermarkAndMacroOnlyWhenSwitchedOn) {
    ctx = OpenReference();
    ASSERT_NE(ctx, nullptr);
    // The id is stored before the switch is turned off, so -1 means that the switch hides a stored
    // id, and the same 4 reappears once it is on.
    CfgSetItemValue(ctx, Item::zdmWmID, 4);
    CfgSetItemValue(ctx, Item::zdmFuncSelectWaterMark, 0);
    EXPECT_EQ(CfgGetActiveWatermarkId(ctx), -1);
    CfgSetItemValue(ctx, Item::zdmFuncSelectWaterMark, 1);
    EXPECT_EQ(CfgGetActiveWatermarkId(ctx), 4);
    CfgSetItemValue(ctx, Item::zdmUseUserMacro, 0);
    EXPECT_EQ(CfgGetActiveUserMacro(ctx), -1);
    EXPECT_EQ(CfgGetFixedResolution(ctx), 0);
    // A null context is accepted and gives the same -1 as a watermark that is switched off.
    EXPECT_EQ(CfgGetActiveWatermarkId(nullptr), -1);
}

TEST_F(PublicFieldsTest, EvaluateAllNodesCountsTheTable) {
    ctx = OpenReference();
    ASSERT_NE(ctx, nullptr);
    // The return value is a tally that must match the item table's count, so adding table rows
    // needs no change here.
    EXPECT_EQ(CfgEvaluateAllNodes(ctx), ctx->itemTable->count);
    EXPECT_EQ(CfgApplyItemNodeActions(ctx, 0xFFFF), 0);
}

}  // namespace
