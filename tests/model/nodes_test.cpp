// Node lookup and node queries: kinds, values, paper geometry, resolutions and fonts.
#include <gtest/gtest.h>

#include <string>

#include "model/judge_eval.h"
#include "model_context.h"
#include "model/node_queries.h"
#include "settings/custom_sizes.h"
#include <platform/windows.h>

namespace {

// Paper sizes: IDS_PAPERSIZE_A4 is model value 41 (stored 9), A3 40 (stored 8).
// Orientation portrait is model value 2026, ZDMRESO_600DPI 600.
const char kModel[] =
    "*OpenUI *QXD_IDC_PRESET_CHOICE_PAPERSIZE: PickPage\n"
    "*QXD_IDC_PRESET_CHOICE_PAPERSIZE IDS_PAPERSIZE_A4: \"A4\"\n"
    "*QXD_IDC_PRESET_CHOICE_PAPERSIZE IDS_PAPERSIZE_A3: \"A3\"\n"
    "*DefaultQXD_IDC_PRESET_CHOICE_PAPERSIZE: IDS_PAPERSIZE_A4\n"
    "*PageMMValue Size IDS_PAPERSIZE_A4: \"2100 2970\"\n"
    "*PageMMValue Size IDS_PAPERSIZE_A3: \"2970 4200\"\n"
    "*PageValue Area IDS_PAPERSIZE_A4: ZDMRESO_600DPI IDC_PRESET_RADIO_PORTRAIT \"10 20 2080 2930 2100 2970\"\n"
    "*CloseUI\n"
    "*OpenUI *QXD_IDC_PRESET_CHOICE_PRINTSIZE: PickOne\n"
    "*QXD_IDC_PRESET_CHOICE_PRINTSIZE IDS_PRINTSIZE_SAME: \"same\"\n"
    "*QXD_IDC_PRESET_CHOICE_PRINTSIZE IDS_PAPERSIZE_A4: \"A4\"\n"
    "*QXD_IDC_PRESET_CHOICE_PRINTSIZE IDS_PAPERSIZE_A3: \"A3\"\n"
    "*CloseUI\n"
    "*OpenUI *QXD_IDC_PRESET_EDIT_COPIES: Numeric\n"
    "*NumericValue: \"3 1 1 999\"\n"
    "*CloseUI\n"
    "*OpenUI *QXD_IDC_BASIC_BMP_PRINTER: Boolean\n"
    "*DefaultQXD_IDC_BASIC_BMP_PRINTER: True\n"
    "*CloseUI\n"
    "*OpenUI *QXD_DstResolutionW: TypeUnknown\n"
    "*CloseUI\n"
    "*OpenUI *QXD_Tray1CoverMediaType: FontTbl\n"
    "*QXD_Tray1CoverMediaType IDS_PAPERSIZE_A3: \"none\"\n"
    "*QXD_Tray1CoverMediaType IDS_PAPERSIZE_A4: \"pairs\"\n"
    "*TTFS Subst IDS_PAPERSIZE_A4: IDList { {\"Arial\" \"Helvetica\"} "
    "{\"A font name that is much longer than thirty-one\" \"B\"} }\n"
    "*CloseUI\n"
    "*OpenUI *QXD_RADIOLIST_1: PickOne\n"
    "*QXD_RADIOLIST_1 IDC_PRESET_RADIO_PORTRAIT: \"Portrait\"\n"
    "*QXD_RADIOLIST_1 IDC_PRESET_RADIO_LANDSCAPE: \"Landscape\"\n"
    "*CloseUI\n"
    "*Item Item2: { IDC_PRESET_RADIO_LANDSCAPE Judge1 NULL NULL }\n"
    "*Exclusive: { QXD_RADIOLIST_1 NULL NULL Item2 NULL NULL NULL NULL }\n"
    "*Judge Judge1: QXD_IDC_PRESET_EDIT_COPIES > 1\n"
    "*Item Item1: { IDS_PAPERSIZE_A3 Judge1 NULL NULL }\n"
    "*Exclusive: { QXD_IDC_PRESET_CHOICE_PAPERSIZE NULL NULL Item1 NULL NULL NULL NULL }\n"
    "*DeviceFonts: IDList { {\"Courier\" 3} {\"Letter Gothic\" 4} {\"A font name that is much longer than thirty-one\" 5} }\n"
    "*FontCartridge: IDList { {\"Barcode\" 9} }\n";

// Gives each test a context on kModel with a known starting point: A4, portrait, 600 dpi and one
// copy. The tests change single settings from there and watch how the node queries, which combine
// the model image with the settings, respond.
class NodesTest : public ModelContextTest {
protected:
    void SetUp() override {
        ModelContextTest::SetUp();
        ctx = ContextFor(kModel);
        ASSERT_NE(ctx, nullptr);
        ASSERT_NE(ctx->modelImage, nullptr);
        // The encoded setter takes the model value 41 and stores the device mode's code 9. The
        // plain setter used for the other settings takes the stored value itself, so the two must
        // not be swapped.
        CfgSetItemEncoded(ctx, Item::dmPaperSize, 41);  // A4
        CfgSetItemValue(ctx, Item::dmOrientation, 1);      // portrait
        // The only image area record in kModel is for 600 dpi; with another resolution the area
        // query finds nothing.
        CfgSetItemValue(ctx, Item::zdmDstResolutionW, 600);
        // One copy makes Judge1 (copies > 1) false, so the conditions on A3 and on landscape start
        // out not holding.
        CfgSetItemValue(ctx, Item::dmCopies, 1);
    }
    SettingsContext* ctx = nullptr;
};

TEST_F(NodesTest, KindsValuesAndCounts) {
    struct Case {
        WORD item;
        WORD type;
        LONG value;
        LONG count;
    } cases[] = {
        {8, 0x101, 41, 2},       // list: the entry at the current index
        {12, 0x8, 1, 0},         // Numeric: its default
        {1543, 0x4, 1, 0},       // Boolean, found through the node list (no table slot)
        {13, 0, 0, -1},          // no node
        {0, 0, 0, -1},
    };
    // The count separates two cases that look alike: 0 is a node that has no list of choices, -1
    // is no node at all. Type and value are 0 for an absent node, so they cannot prove that one
    // exists.
    for (const Case& c : cases) {
        EXPECT_EQ(MdlGetNodeType(c.item, ctx), c.type) << c.item;
        EXPECT_EQ(MdlGetNodeValue(c.item, ctx), c.value) << c.item;
        EXPECT_EQ(MdlCountNodeValues(c.item, ctx), c.count) << c.item;
    }
    // 99 is a marker that no valid index here can equal, so the test can tell a written index from
    // an untouched one. Callers must set the index themselves before asking about a node that may
    // not be a list.
    WORD index = 99;
    ASSERT_NE(MdlGetNodeValues(Item::dmPaperSize, ctx, &index), nullptr);
    EXPECT_EQ(index, 0);
    index = 99;
    EXPECT_NE(MdlGetNodeValues(Item::dmCopies, ctx, &index), nullptr);
    EXPECT_EQ(index, 99) << "no index for a Numeric node";
    EXPECT_EQ(MdlGetNodeValues(Item::dmDefaultSource, ctx, &index), nullptr);
}

TEST_F(NodesTest, CurrentIndexBeyondTheListGivesValueZero) {
    // The lookup returns the node inside the image and not a copy, so writing through this pointer
    // changes what later queries read. That is why the last step puts index 0 back.
    BYTE* node = const_cast<BYTE*>(reinterpret_cast<const BYTE*>(MdlFindNode(Item::dmPaperSize, ctx)));
    // The list has two entries, so 2 is the first index past its end. The answer must be 0 and not
    // whatever bytes follow the list.
    ImgPutU16(node, kNodeCurrentIndex, 2);
    EXPECT_EQ(MdlGetNodeValue(Item::dmPaperSize, ctx), 0);
    ImgPutU16(node, kNodeCurrentIndex, 1);
    // The node's value follows its own current index: index 1 gives A3 (40), although the
    // context's paper setting is still A4.
    EXPECT_EQ(MdlGetNodeValue(Item::dmPaperSize, ctx), 40);
    ImgPutU16(node, kNodeCurrentIndex, 0);
}

TEST_F(NodesTest, TypeUnknownNodeIsFoundButCountsAsAbsent) {
    EXPECT_NE(MdlGetItemNode(Item::zdmDstResolutionW, ctx), nullptr);
    // Finding a node and having a usable one are different questions. The raw type keeps the flag
    // 0x2000, while the plain type drops it and leaves 0, the same answer as for an absent node.
    EXPECT_EQ(MdlHasItemNode(ctx, Item::zdmDstResolutionW), 0);
    EXPECT_EQ(MdlHasItemNode(ctx, Item::dmCopies), 1);
    EXPECT_EQ(MdlGetNodeRawType(Item::zdmDstResolutionW, ctx), 0x2000);
    EXPECT_EQ(MdlGetNodeType(Item::zdmDstResolutionW, ctx), 0);
}

TEST_F(NodesTest, ValueConditionsAndEnabledValues) {
    EXPECT_EQ(MdlEvalValueJudge(Item::dmPaperSize, 41, ctx), 1) << "A4 has no ValueCondition";
    // Item1 ties A3 (40) to Judge1, so the answer is that condition's own result: 0 with one copy
    // and 1 with two. A value without a record answers 1, and an item without a block -1.
    EXPECT_EQ(MdlEvalValueJudge(Item::dmPaperSize, 40, ctx), 0);
    CfgSetItemValue(ctx, Item::dmCopies, 2);
    EXPECT_EQ(MdlEvalValueJudge(Item::dmPaperSize, 40, ctx), 1);
    EXPECT_EQ(MdlEvalValueJudge(Item::dmCopies, 1, ctx), -1) << "no block";
    EXPECT_NE(MdlGetNodeBlock(Item::dmPaperSize, ctx), nullptr);
    EXPECT_EQ(MdlGetNodeBlock(Item::dmCopies, ctx), nullptr);
    // Valid-node search: with the node itself disabled there is no other.
    EXPECT_EQ(MdlFindValidNode(Item::dmPaperSize, ctx, 1), MdlFindNode(Item::dmPaperSize, ctx));
}

TEST_F(NodesTest, EnabledValueCodesAreThePublicValuesOfEnabledChoices) {
    // The buffer needs room for every choice of the node, here two; the return value says how many
    // entries were filled.
    DWORD codes[2] = {};
    ASSERT_EQ(MdlListEnabledValueCodes(ctx, codes, Item::dmOrientation), 2);
    // The codes are the stored ones, 1 and 2, and not model values such as 2026 for portrait.
    EXPECT_EQ(codes[0], 1u);  // portrait, as stored in the device mode
    EXPECT_EQ(codes[1], 2u);
    CfgSetItemValue(ctx, Item::dmCopies, 2);  // landscape is disabled now
    // A condition that holds takes the choice out of this list: with 2 copies Judge1 is true for
    // landscape, and only portrait remains.
    ASSERT_EQ(MdlListEnabledValueCodes(ctx, codes, Item::dmOrientation), 1);
    EXPECT_EQ(codes[0], 1u);
    EXPECT_EQ(MdlListEnabledValueCodes(ctx, nullptr, Item::dmCopies), -1) << "not a PickOne node";
    EXPECT_EQ(MdlListEnabledValueCodes(ctx, nullptr, Item::dmPaperSize), -1) << "PickPage is not PickOne";
}

TEST_F(NodesTest, ResolutionCodes) {
    EXPECT_EQ(MdlFindResolutionCodeByX(600), 3);
    // More than one row can have the same horizontal resolution. Passing the last code found
    // continues the search behind its row, so 600 gives first 3 and then 17.
    EXPECT_EQ(MdlFindResolutionCodeAfter(600, 3), 17);
    EXPECT_EQ(MdlFindResolutionCode(150, 150), 33);
    // 0 is the answer for no match, which is why no row may be looked up under code 0. An unknown
    // starting code also ends the search with 0.
    EXPECT_EQ(MdlFindResolutionCode(0, 150), 0);
    EXPECT_EQ(MdlFindResolutionCodeAfter(600, 9999), 0);
    EXPECT_EQ(MdlFindResolutionRow(0), nullptr);
    ASSERT_NE(MdlFindResolutionRow(3), nullptr);
    EXPECT_EQ(MdlFindResolutionRow(3)->dpiX, 600);
}

TEST_F(NodesTest, PaperSizeAndImageAreaTurnForLandscape) {
    MdlSize size{};
    ASSERT_EQ(MdlGetPaperSize(ctx, &size, 0), 1);
    EXPECT_EQ(size.width, 2100);
    EXPECT_EQ(size.length, 2970);
    MdlRect area{};
    MdlSize paper{};
    // The record "10 20 2080 2930 2100 2970" holds left, top, width, length and the paper size.
    // The far edges are sums: right is 10 + 2080 = 2090 and bottom is 20 + 2930 = 2950.
    ASSERT_EQ(MdlGetPaperImageArea(ctx, &area, &paper, 41), 1);
    EXPECT_EQ(area.left, 10);
    EXPECT_EQ(area.top, 20);
    EXPECT_EQ(area.right, 2090);
    EXPECT_EQ(area.bottom, 2950);
    EXPECT_EQ(paper.width, 2100);
    // Landscape: only a portrait record exists, so it is used turned by a quarter.
    CfgSetItemValue(ctx, Item::dmOrientation, 2);
    ASSERT_EQ(MdlGetPaperSize(ctx, &size, 0), 1);
    EXPECT_EQ(size.width, 2970);
    EXPECT_EQ(size.length, 2100);
    // Turning exchanges the two axes of both the area and the paper: left 10 and top 20 become 20
    // and 10, right 2090 and bottom 2950 become 2950 and 2090.
    ASSERT_EQ(MdlGetPaperImageArea(ctx, &area, &paper, 41), 1);
    EXPECT_EQ(area.left, 20);
    EXPECT_EQ(area.top, 10);
    EXPECT_EQ(area.right, 2950);
    EXPECT_EQ(area.bottom, 2090);
    EXPECT_EQ(paper.width, 2970);
    EXPECT_EQ(paper.length, 2100);
    // No record for the resolution, and no such paper.
    CfgSetItemValue(ctx, Item::zdmDstResolutionW, 1200);
    EXPECT_EQ(MdlGetPaperImageArea(ctx, &area, &paper, 41), 0);
    EXPECT_EQ(MdlGetPaperImageArea(ctx, &area, &paper, 99), 0);
}

TEST_F(NodesTest, PaperByDimensionsWithTolerance) {
    struct Case {
        LONG w, l;
        BOOL tolerant;
        WORD code;
    } cases[] = {
        {2100, 2970, FALSE, 9}, {2970, 2100, FALSE, 9}, {2110, 2980, FALSE, 0},
        {2117, 2987, TRUE, 9},  {2987, 2117, TRUE, 9},  {2118, 2970, TRUE, 0},
        {2970, 4200, FALSE, 8}, {2099, 2970, TRUE, 0},
    };
    // Both orientations match, and the answer is the stored code (9 for A4). The tolerance reaches
    // upwards only: 2117 is 17 above 2100 and still matches, 2118 does not, and 2099 fails
    // although it is just 1 below.
    for (const Case& c : cases)
        EXPECT_EQ(MdlFindPaperSizeByDimensions(ctx, c.w, c.l, c.tolerant), c.code) << c.w << "x" << c.l;
}

TEST_F(NodesTest, PaperByDimensionsSkipsOutputSizesTheModelDoesNotOffer) {
    // The model offers A4 and A3 as output sizes; a model without an output-size
    // setting offers none, so no paper is found by its dimensions.
    EXPECT_EQ(MdlFindPaperSizeByDimensions(ctx, 2100, 2970, FALSE), 9);
    // This model keeps A4 and its 2100 x 2970 record, so the 0 below cannot come from a missing
    // paper size.
    SettingsContext* bare = ContextFor("*OpenUI *QXD_IDC_PRESET_CHOICE_PAPERSIZE: PickPage\n"
                                       "*QXD_IDC_PRESET_CHOICE_PAPERSIZE IDS_PAPERSIZE_A4: \"A4\"\n"
                                       "*PageMMValue Size IDS_PAPERSIZE_A4: \"2100 2970\"\n"
                                       "*CloseUI\n");
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(MdlFindPaperSizeByDimensions(bare, 2100, 2970, FALSE), 0);
}

TEST_F(NodesTest, InputAndOutputPaperSizes) {
    MdlSize size{};
    ASSERT_EQ(MdlGetInputPaperSize(ctx, &size), 1);
    EXPECT_EQ(size.width, 2100);
    EXPECT_EQ(size.length, 2970);
    // Output "same as source", and an output paper measured as a source without
    // changing the source.
    CfgSetItemValue(ctx, Item::zdmOutPaperSize, 1024);
    ASSERT_EQ(MdlGetOutputPaperSize(ctx, &size), 1);
    EXPECT_EQ(size.length, 2970);
    CfgSetItemValue(ctx, Item::zdmOutPaperSize, 8);  // A3
    ASSERT_EQ(MdlGetOutputPaperSize(ctx, &size), 1);
    EXPECT_EQ(size.width, 2970);
    EXPECT_EQ(size.length, 4200);
    // Measuring the output paper must leave the source setting as it was, or asking for a size
    // would change the job.
    EXPECT_EQ(CfgGetItemValue(ctx, Item::dmPaperSize), 9u) << "the source paper is put back";
    // A custom source: the current custom size (1/1200 inch) in 0.1 mm, turned for
    // landscape, when the device mode names its paper by code.
    CfgSetItemValue(ctx, Item::dmPaperSize, 384);
    CfgSetItemValue(ctx, Item::dmFields, 0x2);
    // 12000 / 1200 is 10 inches, or 254 mm, which gives 2540 in tenths of a millimetre; 24000
    // gives 5080.
    CfgSetItemValue(ctx, Item::wdmFreeSizeWidth, 12000);
    CfgSetItemValue(ctx, Item::wdmFreeSizeLength, 24000);
    // Slots 0 and 1 (papers 384 and 385) hold the size in the printer's settings INI.
    CreateDirectoryW(u"C:\\_qsvl", nullptr);
    // Each save writes the custom size currently in the settings to a slot, so both slots hold the
    // same size. The settings must therefore be filled before these calls.
    ASSERT_TRUE(StoSaveFreeSizeSlot(ctx, 0));
    ASSERT_TRUE(StoSaveFreeSizeSlot(ctx, 1));
    ASSERT_EQ(MdlGetInputPaperSize(ctx, &size), 1);
    EXPECT_EQ(size.width, 2540);
    EXPECT_EQ(size.length, 5080);
    CfgSetItemValue(ctx, Item::dmOrientation, 2);
    ASSERT_EQ(MdlGetInputPaperSize(ctx, &size), 1);
    EXPECT_EQ(size.width, 5080);
    // Without DM_PAPERSIZE and without the short-over switch: the public width and length.
    CfgSetItemValue(ctx, Item::dmFields, 0);
    CfgSetItemValue(ctx, Item::dmPaperLength, 2500);
    CfgSetItemValue(ctx, Item::dmPaperWidth, 1500);
    ASSERT_EQ(MdlGetInputPaperSize(ctx, &size), 1);
    EXPECT_EQ(size.width, 1500);
    EXPECT_EQ(size.length, 2500);
    // A custom output paper is never turned.
    CfgSetItemValue(ctx, Item::zdmOutPaperSize, 385);
    ASSERT_EQ(MdlGetOutputPaperSize(ctx, &size), 1);
    EXPECT_EQ(size.width, 2540);
    EXPECT_EQ(size.length, 5080);
}

TEST_F(NodesTest, CurrentCustomSizesAreMeasuredFromTheirFilledRows) {
    // The custom size being worked on (916/917) differs from the current print size (row 11)
    // and the current paper size (row 10): each code is measured by its own row.
    CfgSetItemValue(ctx, Item::wdmFreeSizeWidth, 12000);
    CfgSetItemValue(ctx, Item::wdmFreeSizeLength, 24000);
    CfgSetItemValue(ctx, Item::zdmPrintFreeSizeWidth, 6000);
    CfgSetItemValue(ctx, Item::zdmPrintFreeSizeLength, 9600);
    CfgSetItemValue(ctx, Item::zdmPaperFreeSizeWidth, 4800);
    CfgSetItemValue(ctx, Item::zdmPaperFreeSizeLength, 7200);
    MdlSize size{};
    CfgSetItemValue(ctx, Item::zdmOutPaperSize, 448);
    ASSERT_EQ(MdlGetOutputPaperSize(ctx, &size), 1);
    EXPECT_EQ(size.width, 1270);
    EXPECT_EQ(size.length, 2032);
    // A current custom source paper with the short-over switch: row 10, turned for landscape.
    CfgSetItemValue(ctx, Item::dmPaperSize, 256);
    CfgSetItemValue(ctx, Item::dmFields, 0x2);
    CfgSetItemValue(ctx, Item::zdmFuncSelectFreeShortOver, 1);
    ASSERT_EQ(MdlGetInputPaperSize(ctx, &size), 1);
    EXPECT_EQ(size.width, 1016);
    EXPECT_EQ(size.length, 1524);
    CfgSetItemValue(ctx, Item::dmOrientation, 2);
    ASSERT_EQ(MdlGetInputPaperSize(ctx, &size), 1);
    EXPECT_EQ(size.width, 1524);
    EXPECT_EQ(size.length, 1016);
}

TEST_F(NodesTest, FontListsHaveTheirOwnCountsAndCutNames) {
    LONG count = -1;
    // The three list functions return a buffer that the caller releases with CfgFreeBuffer, and
    // report its length through count.
    MdlFontListRecord* fonts = MdlGetDeviceFontList(ctx, &count);
    ASSERT_NE(fonts, nullptr);
    ASSERT_EQ(count, 3);
    EXPECT_EQ(fonts[1].number, 4);
    EXPECT_EQ(std::u16string(fonts[1].name), u"Letter Gothic");
    // Longer names are cut to 31 characters, which for this one leaves "A font name that is much
    // longer".
    EXPECT_EQ(std::u16string(fonts[2].name).size(), 31u);
    CfgFreeBuffer(fonts);
    MdlFontListRecord* cartridges = MdlGetFontCartridgeList(ctx, &count);
    ASSERT_NE(cartridges, nullptr);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(std::u16string(cartridges[0].name), u"Barcode");
    CfgFreeBuffer(cartridges);
    // The substitution list comes from the first FontTbl entry that has pairs.
    MdlFontSubstRecord* subst = MdlGetFontSubstList(ctx, &count);
    ASSERT_NE(subst, nullptr);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(std::u16string(subst[0].first), u"Arial");
    EXPECT_EQ(std::u16string(subst[0].second), u"Helvetica");
    EXPECT_EQ(std::u16string(subst[1].first), u"A font name that is much longer");
    CfgFreeBuffer(subst);
}

TEST_F(NodesTest, ContextWithoutImageHasNoNodes) {
    const ModelImage* image = ctx->modelImage;
    // Only the pointer is taken out, and it is put back at the end. The checks in between are
    // EXPECTs, which carry on after a failure, so the restoring line is still reached.
    ctx->modelImage = nullptr;
    LONG count = 7;
    EXPECT_EQ(MdlFindNode(Item::dmPaperSize, ctx), nullptr);
    EXPECT_EQ(MdlCountNodeValues(Item::dmPaperSize, ctx), -1);
    EXPECT_EQ(MdlGetDeviceFontList(ctx, &count), nullptr);
    // On failure the count keeps its old value, so callers must test the returned pointer before
    // they use it.
    EXPECT_EQ(count, 7);
    EXPECT_EQ(MdlFindBlockByKey(398, ctx), nullptr);
    EXPECT_EQ(MdlGetUiResDllName(ctx), nullptr);
    // Without the paper's node no paper is measured, a custom size neither.
    MdlSize size{};
    CfgSetItemValue(ctx, Item::zdmOutPaperSize, 448);
    EXPECT_EQ(MdlGetOutputPaperSize(ctx, &size), 0);
    EXPECT_EQ(MdlGetCustomPaperSize(ctx, &size, 448, FALSE), 0);
    EXPECT_EQ(MdlGetCustomPaperSize(ctx, &size, 384, TRUE), 0);
    ctx->modelImage = image;
}

}  // namespace
