// Capability lists on both reference models and on small models that show one rule each.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "qsvl/capabilities.h"
#include "model/node_queries.h"
#include "model_context.h"
#include "settings/custom_sizes.h"
#include "settings/item_access.h"
#include "settings/units.h"
#include "store/module_data.h"

namespace {

// Checks the capability lists against expected values for two reference models and against small
// models built from text. The helpers follow the calling pattern of the list functions: a first
// call with a null buffer returns the count, a second fills a buffer of that size and must return
// the same count. A count of 0 or less becomes an empty vector, and filler values make entries
// that were never written stand out. The model tests then compare whole lists, where order
// matters, and change settings on the context to see which lists react.
std::vector<WORD> Ids(SettingsContext* ctx, LONG (*list)(SettingsContext*, WORD*)) {
    const LONG n = list(ctx, nullptr);
    if (n <= 0) return {};
    std::vector<WORD> v(static_cast<size_t>(n), 0xEEEE);
    EXPECT_EQ(list(ctx, v.data()), n);
    return v;
}

// A failure of -1 and a list of no entries both come back as an empty vector; the optional answer
// keeps the raw count so that the two can be told apart.
std::vector<WORD> ValueIds(SettingsContext* ctx, WORD item, LONG* answer = nullptr) {
    const LONG n = CfgListItemValueIds(ctx, nullptr, item);
    if (answer != nullptr) *answer = n;
    if (n <= 0) return {};
    std::vector<WORD> v(static_cast<size_t>(n), 0xEEEE);
    EXPECT_EQ(CfgListItemValueIds(ctx, v.data(), item), n);
    return v;
}

// Names lie in the buffer at a fixed distance, whatever their length: with a stride of 64 the
// third one starts at character 128. Each is read up to its terminator, so it must end within its
// own slot.
std::vector<std::u16string> Names(LONG n, const std::vector<WCHAR>& buffer, LONG stride) {
    std::vector<std::u16string> out;
    for (LONG i = 0; i < n; ++i) out.emplace_back(buffer.data() + static_cast<size_t>(i * stride));
    return out;
}

std::vector<std::u16string> ValueNames(SettingsContext* ctx, WORD item, LONG stride = 64) {
    const LONG n = CfgListItemValueNames(ctx, nullptr, stride, item);
    if (n <= 0) return {};
    // The buffer is counted in characters, n times the stride. The # filler exposes a name without
    // a terminator, because the string read back would run on into the filler.
    std::vector<WCHAR> buffer(static_cast<size_t>(n * stride), u'#');
    EXPECT_EQ(CfgListItemValueNames(ctx, buffer.data(), stride, item), n);
    return Names(n, buffer, stride);
}

// Works like ValueNames, but the bins have a list function of their own that takes no item.
std::vector<std::u16string> BinNames(SettingsContext* ctx, LONG stride = 64) {
    const LONG n = CfgListBinNames(ctx, nullptr, stride);
    if (n <= 0) return {};
    std::vector<WCHAR> buffer(static_cast<size_t>(n * stride), u'#');
    EXPECT_EQ(CfgListBinNames(ctx, buffer.data(), stride), n);
    return Names(n, buffer, stride);
}

// Entry i describes the paper at index i of the dmPaperSize list. The tests use that index to find
// the size of a given paper.
std::vector<CfgPaperDimension> Dimensions(SettingsContext* ctx) {
    const LONG n = CfgListPaperDimensions(ctx, nullptr);
    if (n <= 0) return {};
    std::vector<CfgPaperDimension> v(static_cast<size_t>(n));
    EXPECT_EQ(CfgListPaperDimensions(ctx, v.data()), n);
    return v;
}

// The resolution list in a buffer of exactly the counted entries (one value per code, two per
// pair) followed by guard values that must stay untouched; the guards are taken off again.
std::vector<DWORD> Resolutions(SettingsContext* ctx, LONG mode) {
    constexpr DWORD kGuardValue = 0xEEEEEEEE;
    const LONG n = CfgListResolutions(ctx, nullptr, mode);
    // The list is never expected to be empty: even a model without a resolution node has one
    // entry, as MissingOrWrongNodesGiveNoList shows.
    EXPECT_GE(n, 1);
    // For two resolutions, code mode needs 2 values and pair mode 4, so the guards sit at indexes
    // 2 and 3 or at 4 and 5. A function that wrote pairs in code mode would overwrite them.
    const size_t values = static_cast<size_t>(n) * (mode == kResolutionCodes ? 1 : 2);
    std::vector<DWORD> v(values + 2, kGuardValue);
    EXPECT_EQ(CfgListResolutions(ctx, v.data(), mode), n);
    EXPECT_EQ(v[values], kGuardValue) << "written past the counted entries";
    EXPECT_EQ(v[values + 1], kGuardValue) << "written past the counted entries";
    v.resize(values);
    return v;
}

// The base fixture supplies ctx for the model file named by the test parameter.
class CapabilityModelTest : public ReferenceContextTest {};

// One row per reference model. The vectors are compared as a whole, so they state the order of the
// entries as well as the contents.
struct ModelLists {
    const char* file;
    std::vector<WORD> bins;
    std::vector<WORD> papers;
    std::vector<WORD> outputs;
};
// The QSVLM4020 row lacks bin 3 and papers 8, 12 and 3, so the same tests run on lists of
// different lengths: 24 papers against 21.
const ModelLists kLists[] = {
    {"QSVLC4525.PPD", {7, 1, 3, 4}, {9, 8, 11, 12, 13, 1, 5, 3, 7, 20, 37, 27, 28, 256, 384, 385, 386, 387, 388, 389, 390, 391, 392, 393},
     {1024, 9, 8, 11, 12, 13, 1, 5, 3}},
    {"QSVLM4020.PPD", {7, 1, 4}, {9, 11, 13, 1, 5, 7, 20, 37, 27, 28, 256, 384, 385, 386, 387, 388, 389, 390, 391, 392, 393},
     {1024, 9, 11, 1}},
};
const ModelLists& ListsOf(const char* file) {
    for (const ModelLists& l : kLists)
        if (std::string(l.file) == file) return l;
    // An unknown name gets the first row instead of an error, so a model added to the suite needs
    // a row of its own or it is measured against the wrong lists.
    return kLists[0];
}

TEST_P(CapabilityModelTest, BinsPapersAndSizesAgree) {
    const ModelLists& want = ListsOf(GetParam());
    EXPECT_EQ(Ids(ctx, CfgListBinIds), want.bins);
    EXPECT_EQ(BinNames(ctx).size(), want.bins.size());
    const std::vector<WORD> papers = ValueIds(ctx, Item::dmPaperSize);
    EXPECT_EQ(papers, want.papers);
    // Names, ids and sizes are separate functions whose results callers match by index, so the
    // three counts have to be equal.
    EXPECT_EQ(ValueNames(ctx, Item::dmPaperSize).size(), papers.size());
    const std::vector<CfgPaperDimension> sizes = Dimensions(ctx);
    ASSERT_EQ(sizes.size(), papers.size());
    // A4 first; Letter where it stands in the list.
    EXPECT_EQ(sizes[0].width, 2100);
    EXPECT_EQ(sizes[0].length, 2970);
    for (size_t i = 0; i < papers.size(); ++i)
        if (papers[i] == 1) {
            // Sizes are in tenths of a millimetre: Letter is 8.5 by 11 inches, and 8.5 x 25.4 mm =
            // 215.9 mm gives 2159.
            EXPECT_EQ(sizes[i].width, 2159);
            EXPECT_EQ(sizes[i].length, 2794);
        }
    // The 32-bit list takes pick-one settings only, and only their enabled values, in order.
    EXPECT_EQ(CfgListItemValueDwords(ctx, nullptr, Item::dmPaperSize), -1);
    const std::vector<WORD> media = ValueIds(ctx, Item::zdmMediaType);
    const LONG enabled = CfgListItemValueDwords(ctx, nullptr, Item::zdmMediaType);
    ASSERT_GT(enabled, 0);
    std::vector<DWORD> dwords(static_cast<size_t>(enabled));
    EXPECT_EQ(CfgListItemValueDwords(ctx, dwords.data(), Item::zdmMediaType), enabled);
    auto from = media.begin();
    for (DWORD v : dwords) {
        // Each search starts where the previous one stopped, so a value that stands earlier in the
        // media list is not found. This checks the order as well as the membership.
        from = std::find(from, media.end(), static_cast<WORD>(v));
        EXPECT_NE(from, media.end()) << v;
    }
}

TEST_P(CapabilityModelTest, ADisabledPaperLeavesEveryPaperListInStep) {
    // Tray 1 is a small cassette: the large papers and the envelopes are disabled from it.
    CfgSetItemValue(ctx, Item::dmDefaultSource, 1);
    const std::vector<WORD> papers = ValueIds(ctx, Item::dmPaperSize);
    ASSERT_FALSE(papers.empty());
    // The full list is the yardstick here: choosing the tray must remove something, or the checks
    // below would prove little.
    EXPECT_LT(papers.size(), ListsOf(GetParam()).papers.size());
    // Paper 3 is not in the QSVLM4020 list at all, so for that model only paper 20 shows the
    // effect of the tray.
    for (WORD disabled : {WORD{3}, WORD{20}}) EXPECT_EQ(std::count(papers.begin(), papers.end(), disabled), 0) << disabled;
    EXPECT_EQ(ValueNames(ctx, Item::dmPaperSize).size(), papers.size());
    EXPECT_EQ(Dimensions(ctx).size(), papers.size());
}

TEST_P(CapabilityModelTest, AnOutputSizeListKeepsDisabledValues) {
    const ModelLists& want = ListsOf(GetParam());
    EXPECT_EQ(ValueIds(ctx, Item::zdmOutPaperSize), want.outputs);
    // The same tray setting shortens the paper list in the test above; here the list has to stay
    // exactly as it was.
    CfgSetItemValue(ctx, Item::dmDefaultSource, 1);
    EXPECT_EQ(ValueIds(ctx, Item::zdmOutPaperSize), want.outputs);
}

TEST_P(CapabilityModelTest, ResolutionsCopiesAndFixedFacts) {
    // Pairs are stored flat, horizontal and vertical value in turn, so these four numbers are two
    // entries.
    EXPECT_EQ(Resolutions(ctx, kResolutionPairs), (std::vector<DWORD>{600, 600, 1200, 1200}));
    EXPECT_EQ(Resolutions(ctx, kResolutionCodes),
              (std::vector<DWORD>{MdlFindResolutionCode(600, 600), MdlFindResolutionCode(1200, 1200)}));
    EXPECT_EQ(CfgGetMaxCopies(ctx), 999);
    EXPECT_EQ(CfgGetLandscapeRotation(ctx), 90);
    // The setting is switched both ways because the answer follows its current value and is not a
    // fixed fact of the model.
    CfgSetItemValue(ctx, Item::zdmSourceOptionTypeDuplex, 0);
    EXPECT_FALSE(CfgHasDuplexUnit(ctx));
    CfgSetItemValue(ctx, Item::zdmSourceOptionTypeDuplex, 1);
    EXPECT_TRUE(CfgHasDuplexUnit(ctx));
    // Both zooms have numeric nodes of 25-400 %; both binding margins run from 0 to 50 mm
    // (2362 master units).
    WORD low[2] = {}, high[2] = {};
    ASSERT_TRUE(CfgGetZoomRange(ctx, low, high));
    EXPECT_EQ(low[0], 25);
    EXPECT_EQ(low[1], 25);
    EXPECT_EQ(high[0], 400);
    EXPECT_EQ(high[1], 400);
    // The start value of -1 makes a lower limit of 0 count as written. The upper limit follows
    // from 1200 master units to the inch: 50 / 25.4 x 1200 is about 2362.
    LONG oddLow = -1, oddHigh = -1, evenLow = -1, evenHigh = -1;
    ASSERT_TRUE(CfgGetMarginRanges(ctx, &oddLow, &oddHigh, &evenLow, &evenHigh));
    EXPECT_EQ(oddLow, 0);
    EXPECT_EQ(oddHigh, 2362);
    EXPECT_EQ(evenLow, 0);
    EXPECT_EQ(evenHigh, 2362);
    EXPECT_FALSE(CfgGetMarginRanges(ctx, nullptr, nullptr, nullptr, nullptr));
}

TEST_P(CapabilityModelTest, PaperExtentsInTenthsOfAMillimetreWhateverTheDisplayUnit) {
    // Both display units must give the same numbers, so the extents may not pass through the unit
    // chosen for display.
    for (DWORD unit : {0u, 1u}) {
        CfgSetItemValue(ctx, Item::zdmDspUnit, unit);
        WORD extent[2] = {};
        // The result packs the length into the high word and the width into the low word. The
        // minimum of 90.0 by 148.0 mm is 1480 above 900, while the array holds the width first.
        EXPECT_EQ(CfgGetPaperExtent(ctx, extent, kPaperExtentMinimum), (1480u << 16) | 900u) << unit;
        EXPECT_EQ(extent[0], 900);
        EXPECT_EQ(extent[1], 1480);
        // The array is optional; with null the packed result still carries both sides.
        EXPECT_EQ(CfgGetPaperExtent(ctx, nullptr, kPaperExtentMaximum), (4570u << 16) | 3050u) << unit;
        DWORD limit[2] = {};
        // With 1 as the last argument the limit equals the maximum extent above, but as two DWORDs
        // and with a success flag.
        EXPECT_TRUE(CfgGetCustomSizeLimit(ctx, limit, 1));
        EXPECT_EQ(limit[0], 3050u);
        EXPECT_EQ(limit[1], 4570u);
    }
    // These limits are in master units, not in tenths of a millimetre: 6992 / 1200 x 25.4 is about
    // 148 mm, and 21590 gives about 457 mm.
    LONG minimum[2] = {}, maximum[2] = {};
    CfgGetModelSizeLimits(ctx, minimum, maximum);
    EXPECT_EQ(minimum[0], 4250);
    EXPECT_EQ(minimum[1], 6992);
    EXPECT_EQ(maximum[0], 14412);
    EXPECT_EQ(maximum[1], 21590);
    // The -1 is a marker: the call has a valid place for the minimum but none for the maximum, and
    // must then leave both alone.
    minimum[0] = -1;
    CfgGetModelSizeLimits(ctx, minimum, nullptr);
    EXPECT_EQ(minimum[0], -1) << "nothing is written when an output is missing";
}

TEST_P(CapabilityModelTest, TheCurrentCustomSizeIsListedWithItsOwnSize) {
    const std::vector<WORD> papers = ValueIds(ctx, Item::dmPaperSize);
    // 256 is the id of the custom size. Its place in the id list is also its place in the size
    // list read further down.
    const auto at = std::find(papers.begin(), papers.end(), WORD{256});
    ASSERT_NE(at, papers.end());
    CfgSetItemValue(ctx, Item::zdmPaperFreeSizeWidth, 6000);   // 5 inches
    CfgSetItemValue(ctx, Item::zdmPaperFreeSizeLength, 9600);  // 8 inches
    const std::vector<CfgPaperDimension> sizes = Dimensions(ctx);
    ASSERT_EQ(sizes.size(), papers.size());
    const size_t i = static_cast<size_t>(at - papers.begin());
    // The settings are in master units and the list in tenths of a millimetre: 6000 / 1200 = 5
    // inches = 127.0 mm gives 1270, and 9600 gives 8 inches = 203.2 mm, hence 2032.
    EXPECT_EQ(sizes[i].width, 1270);
    EXPECT_EQ(sizes[i].length, 2032);
}

// These names have to match the file fields of kLists exactly, because ListsOf finds its row by
// them.
INSTANTIATE_TEST_SUITE_P(ReferenceModels, CapabilityModelTest, ::testing::Values("QSVLC4525.PPD", "QSVLM4020.PPD"),
                         ReferenceModelName);

}  // namespace

// ---- Small models, one rule each --------------------------------------------------------

class CapabilityRuleTest : public ModelContextTest {};

// The paper group is left open on purpose of use: each test adds further values if it needs them
// and then the CloseUI that ends the group.
constexpr char kPaperHead[] =
    "*OpenUI *QXD_IDC_PRESET_CHOICE_PAPERSIZE: PickPage\n"
    "*DefaultQXD_IDC_PRESET_CHOICE_PAPERSIZE: IDS_PAPERSIZE_A4\n"
    "*QXD_IDC_PRESET_CHOICE_PAPERSIZE IDS_PAPERSIZE_A4: \"A4\"\n";

TEST_F(CapabilityRuleTest, AValueWithoutASymbolFailsTheIdsButNotTheNames) {
    SettingsContext* ctx = ContextFor(std::string(kPaperHead) +
                                      "*QXD_IDC_PRESET_CHOICE_PAPERSIZE IDS_SOURCE_AUTO: \"ODD\"\n"
                                      "*PageMMValue Size IDS_PAPERSIZE_A4: \"2100 2970\"\n"
                                      "*PageMMValue Size IDS_SOURCE_AUTO: \"1000 2000\"\n"
                                      "*CloseUI: *QXD_IDC_PRESET_CHOICE_PAPERSIZE\n");
    ASSERT_NE(ctx, nullptr);
    // One value without a paper id fails the whole id list with -1, rather than being left out,
    // while names and sizes still count both values.
    EXPECT_EQ(CfgListItemValueIds(ctx, nullptr, Item::dmPaperSize), -1);
    EXPECT_EQ(CfgListItemValueNames(ctx, nullptr, 64, Item::dmPaperSize), 2);
    const std::vector<CfgPaperDimension> sizes = Dimensions(ctx);
    ASSERT_EQ(sizes.size(), 2u);
    // The second size comes from the PageMMValue of the odd value, already in tenths of a
    // millimetre, so 1000 and 2000 arrive unchanged.
    EXPECT_EQ(sizes[1].width, 1000);
    EXPECT_EQ(sizes[1].length, 2000);
}

TEST_F(CapabilityRuleTest, MissingOrWrongNodesGiveNoList) {
    SettingsContext* ctx = ContextFor(std::string(kPaperHead) + "*CloseUI: *QXD_IDC_PRESET_CHOICE_PAPERSIZE\n");
    ASSERT_NE(ctx, nullptr);
    // The model has a paper node only. A list whose node does not exist answers -1, not 0.
    EXPECT_EQ(CfgListBinIds(ctx, nullptr), -1);
    EXPECT_EQ(CfgListBinNames(ctx, nullptr, 32), -1);
    EXPECT_EQ(CfgListItemValueIds(ctx, nullptr, Item::zdmMediaType), -1);
    EXPECT_EQ(CfgListItemValueNames(ctx, nullptr, 32, Item::zdmMediaType), -1);
    // Without a resolution list: the ModelRecord's resolution as the one entry, the pair
    // {600, 600} or, in code mode, the one code of 600 x 600 dpi.
    EXPECT_EQ(Resolutions(ctx, kResolutionPairs), (std::vector<DWORD>{600, 600}));
    EXPECT_EQ(Resolutions(ctx, kResolutionCodes), (std::vector<DWORD>{MdlFindResolutionCode(600, 600)}));
    // Makes sure that the code differs from the plain dpi number; if they were equal, the check
    // above could not tell code mode from pair mode.
    EXPECT_NE(MdlFindResolutionCode(600, 600), 600u);
    // Without a copies node the maximum is 999.
    EXPECT_EQ(CfgGetMaxCopies(ctx), 999);
}

TEST_F(CapabilityRuleTest, ANumericCopyCountGivesItsMaximum) {
    SettingsContext* ctx = ContextFor(std::string(kPaperHead) +
                                      "*CloseUI: *QXD_IDC_PRESET_CHOICE_PAPERSIZE\n"
                                      "*OpenUI *QXD_IDC_PRESET_EDIT_COPIES: Numeric\n"
                                      "*NumericValue: \"3 1 1 250 1 1 1 1\"\n"
                                      "*CloseUI: *QXD_IDC_PRESET_EDIT_COPIES\n");
    ASSERT_NE(ctx, nullptr);
    // The maximum is the fourth number of NumericValue, here 250, and it replaces the 999 given
    // when there is no copies node.
    EXPECT_EQ(CfgGetMaxCopies(ctx), 250);
}

TEST_F(CapabilityRuleTest, ANumericResolutionListsItsOneValue) {
    // This shared part closes the paper group and adds a numeric node for the W resolution alone,
    // so the two contexts below differ just in the second resolution node.
    const std::string numeric = std::string(kPaperHead) +
                                "*CloseUI: *QXD_IDC_PRESET_CHOICE_PAPERSIZE\n"
                                "*OpenUI *QXD_DstResolutionW: Numeric\n"
                                "*NumericValue: \"4 1200 300 2400 1 1 1 1\"\n"
                                "*CloseUI: *QXD_DstResolutionW\n";
    // With a numeric node for both resolutions the current value is the one pair.
    SettingsContext* both = ContextFor(numeric +
                                       "*OpenUI *QXD_IDC_USER_QUALITY_CHOICE_RESOLUTION: Numeric\n"
                                       "*NumericValue: \"4 1200 300 2400 1 1 1 1\"\n"
                                       "*CloseUI: *QXD_IDC_USER_QUALITY_CHOICE_RESOLUTION\n");
    ASSERT_NE(both, nullptr);
    CfgSetItemValue(both, Item::zdmDstResolutionW, 1200);
    // The single current value serves for both directions, so 1200 becomes the pair {1200, 1200}.
    EXPECT_EQ(Resolutions(both, kResolutionPairs), (std::vector<DWORD>{1200, 1200}));
    EXPECT_EQ(Resolutions(both, kResolutionCodes), (std::vector<DWORD>{MdlFindResolutionCode(1200, 1200)}));
    // A current value of 0 is no usable list.
    CfgSetItemValue(both, Item::zdmDstResolutionW, 0);
    DWORD out[2] = {};
    // The result is still one entry, not a failure: the list falls back to the 600 of the
    // ModelRecord.
    EXPECT_EQ(CfgListResolutions(both, out, kResolutionPairs), 1);
    EXPECT_EQ(out[0], 600u);
    // Without the node of both resolutions the ModelRecord's pair stands.
    SettingsContext* alone = ContextFor(numeric);
    ASSERT_NE(alone, nullptr);
    // The current value is 1200 again, so the 600 by 600 below shows that it is ignored when the
    // second node is absent.
    CfgSetItemValue(alone, Item::zdmDstResolutionW, 1200);
    EXPECT_EQ(CfgListResolutions(alone, out, kResolutionPairs), 1);
    EXPECT_EQ(out[0], 600u);
    EXPECT_EQ(out[1], 600u);
}

// The value walk of the small store helpers: the next entry of a pick list, none after the
// last, and none for a node without a list (a number).
TEST_F(CapabilityRuleTest, NextListValueWalksPickListsOnly) {
    SettingsContext* ctx = ContextFor(std::string(kPaperHead) +
                                      "*QXD_IDC_PRESET_CHOICE_PAPERSIZE IDS_PAPERSIZE_A3: \"A3\"\n"
                                      "*PageMMValue Size IDS_PAPERSIZE_A4: \"2100 2970\"\n"
                                      "*PageMMValue Size IDS_PAPERSIZE_A3: \"2970 4200\"\n"
                                      "*CloseUI: *QXD_IDC_PRESET_CHOICE_PAPERSIZE\n"
                                      "*OpenUI *QXD_IDC_PRESET_EDIT_COPIES: Numeric\n"
                                      "*NumericValue: \"3 1 1 250 1 1 1 1\"\n"
                                      "*CloseUI: *QXD_IDC_PRESET_EDIT_COPIES\n");
    ASSERT_NE(ctx, nullptr);
    const ModelNode* paper = MdlFindNode(Item::dmPaperSize, ctx);
    ASSERT_NE(paper, nullptr);
    const BYTE* first = MdlNodeValueData(paper);
    ASSERT_NE(first, nullptr);
    // The walk starts from the first value, which MdlNodeValueData supplies, and each step needs
    // the entry before it. The paper list has two values, so the second step already ends it.
    const BYTE* second = CfgGetNextListValue(paper, first);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(MdlValueCode(second), MdlValueCode(first));
    EXPECT_EQ(CfgGetNextListValue(paper, second), nullptr);
    // A null previous entry does not restart the list; it gives null as well.
    EXPECT_EQ(CfgGetNextListValue(paper, nullptr), nullptr);
    const ModelNode* copies = MdlFindNode(Item::dmCopies, ctx);
    ASSERT_NE(copies, nullptr);
    // For a numeric node the value data is a record of limits rather than list entries, so
    // stepping on from it would read something that is no value.
    EXPECT_EQ(CfgGetNextListValue(copies, MdlNodeValueData(copies)), nullptr);
}
