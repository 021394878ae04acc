// The graphics driver's branches of the settings library. Each test makes a context of
// the graphics driver (kind 0x10000) and an ordinary full context (kind 0) on the same
// printer and shows both behaviours side by side.
#include <gtest/gtest.h>

#include <platform/spooler.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "store/bidi_query.h"
#include "session/devmode_create.h"
#include "session/devmode_merge.h"
#include "settings/hook_dispatch.h"
#include "settings/custom_sizes.h"
#include "settings/item_access.h"
#include "qsvl/le_bytes.h"
#include "settings/page_table.h"
#include "model/paper_geometry.h"
#include "store/resource_text.h"
#include "model/public_fields.h"
#include "settings_fixture.h"
#include "settings/units.h"
#include "test_paths.h"

namespace {

constexpr LONG kOrdinary = 0;
constexpr LONG kGraphics = kKindGraphicsDevice;

constexpr WORD kA4 = 9;
constexpr WORD kChapterDefTrays[3] = {Item::zdmChapterDefTray1, Item::zdmChapterDefTray2, Item::zdmChapterDefTray3};

// Uses the library's own conversion, so that expected values round as the merged ones do. For
// example 2970 is 297 mm or about 11.69 inches, which at 1200 units to the inch is about 14031.
LONG Dots(LONG tenthMm) {
    return static_cast<LONG>(CfgUserUnitsToDots(kUnitTenthMm, static_cast<DWORD>(tenthMm), kMasterUnitsPerInch));
}

// Gives each test contexts of either kind on one printer. Value, Put and Items take the context as
// an argument because most tests hold two at once.
class GrBuildTest : public SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        printer = AddReferencePrinter(u"GrBuild", u"GRB.PPD");
        ASSERT_NE(printer, nullptr);
    }
    void TearDown() override {
        // The contexts go before the base class tears down, since they were made on the printer
        // set up on top of it. Clearing the list leaves no pointer to a released context.
        for (SettingsContext* c : mine_) CfgReleaseContext(c, kReleaseDestroy);
        mine_.clear();
        SettingsTest::TearDown();
    }
    // A full context of the kind on the test printer, released with the test.
    SettingsContext* Full(LONG kind) {
        SettingsContext* c = CfgCreateContextEx(printer, printer, nullptr, 0, kind, 0, nullptr);
        EXPECT_NE(c, nullptr);
        // The failure noted above does not stop the test, so null can reach the caller; tests
        // check the result with ASSERT_NE before using it.
        if (c == nullptr) return nullptr;
        EXPECT_NE(c->devmode, nullptr);
        // From here TearDown releases the context. A test must not release it too, which is why
        // the first test makes its graphics context by hand.
        mine_.push_back(c);
        return c;
    }
    static LONG Value(SettingsContext* ctx, WORD id) { return static_cast<LONG>(CfgGetItemValue(ctx, id)); }
    static void Put(SettingsContext* ctx, WORD id, LONG v) {
        // Goes through DWORD, so a negative value is stored with zero upper bits, and Value() gets
        // the sign back by narrowing to LONG.
        CfgSetItemValue(ctx, id, static_cast<ULONG_PTR>(static_cast<DWORD>(v)));
    }
    static std::vector<LONG> Items(SettingsContext* ctx, WORD first) {
        // Six items with consecutive ids: first = 47 gives 47 to 52, one whole set of paper
        // geometry.
        std::vector<LONG> v;
        for (WORD id = first; id < first + 6; ++id) v.push_back(Value(ctx, id));
        return v;
    }

    HANDLE printer = nullptr;

private:
    std::vector<SettingsContext*> mine_;
};

// Creation and release.

TEST_F(GrBuildTest, GraphicsContextRefersToTheCompiledInPageTableAndHasNoResourceModules) {
    // The table's count, page array and first control array are noted before any context exists,
    // to be compared after one that refers to them is released.
    PageTable* compiled = CfgGetTemplatePageTable();
    const SHORT pages = compiled->count;
    PageEntry* const entries = compiled->pages;
    ControlEntry* const firstControls = entries[0].controls;

    // Released by the test itself.
    SettingsContext* gr = CfgCreateContextEx(printer, printer, nullptr, 0, kGraphics, 0, nullptr);
    SettingsContext* ui = Full(kOrdinary);
    ASSERT_NE(gr, nullptr);
    ASSERT_NE(ui, nullptr);
    EXPECT_EQ(gr->pageTable, compiled);
    EXPECT_EQ(gr->stringModule, nullptr);
    EXPECT_EQ(gr->bitmapModule, nullptr);
    ASSERT_NE(ui->pageTable, nullptr);
    EXPECT_NE(ui->pageTable, compiled);
    // The table and each page's control array are separate allocations, so a new table address
    // alone would not prove that the controls were copied.
    EXPECT_NE(ui->pageTable->pages[0].controls, firstControls) << "the ordinary context copies each page's controls";
    // Searches of the graphics context find the compiled-in entries themselves.
    EXPECT_EQ(CfgFindPage(gr, entries[0].pageId), &entries[0]);

    // Releasing the graphics context leaves the compiled-in table whole (a free of it would
    // also be reported by the address checker).
    ASSERT_EQ(CfgReleaseContext(gr, kReleaseDestroy), 1);
    EXPECT_EQ(compiled->count, pages);
    EXPECT_EQ(compiled->pages, entries);
    EXPECT_EQ(compiled->pages[0].controls, firstControls);
    // Made once more after the release, to show that the table can still be handed out.
    SettingsContext* again = CfgCreateContextEx(printer, printer, nullptr, 0, kGraphics, 0, nullptr);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->pageTable, compiled);
    CfgReleaseContext(again, kReleaseDestroy);
}

// The two contexts differ in their kind alone, so it is the kind that decides whether the page
// table is shared.
TEST_F(GrBuildTest, TablesOnlyGraphicsContextAlsoSharesThePageTable) {
    SettingsContext* gr = TablesContext(printer, kGraphics);
    SettingsContext* ui = TablesContext(printer, kOrdinary);
    ASSERT_NE(gr, nullptr);
    ASSERT_NE(ui, nullptr);
    EXPECT_TRUE(CfgIsGraphicsDriverContext(gr));
    EXPECT_FALSE(CfgIsGraphicsDriverContext(ui));
    EXPECT_EQ(gr->pageTable, CfgGetTemplatePageTable());
    EXPECT_NE(ui->pageTable, CfgGetTemplatePageTable());
}

// Feature-module events.

TEST_F(GrBuildTest, BidirectionalEventsPassUnansweredInTheGraphicsDriver) {
    SettingsContext* gr = Full(kGraphics);
    SettingsContext* ui = Full(kOrdinary);
    ASSERT_NE(gr, nullptr);
    ASSERT_NE(ui, nullptr);
    // A mark that is none of the expected answers. An event that nobody answered can thus be told
    // from one answered with 0 or 1.
    constexpr DWORD kUntouched = 0xDEAD;
    struct Case {
        LONG event;
        DWORD graphics;  // answer left in the record
        DWORD ordinary;
    };
    const Case cases[] = {
        {kEventBidiQueryStart, kUntouched, 1},
        {kEventFitPaper, 1, 1},  // the small standard paper, in both builds
    };
    for (const Case& c : cases) {
        DWORD answer = kUntouched;
        CfgDispatchEvent(gr, c.event, &answer);
        EXPECT_EQ(answer, c.graphics) << "graphics, event " << c.event;
        answer = kUntouched;
        CfgDispatchEvent(ui, c.event, &answer);
        EXPECT_EQ(answer, c.ordinary) << "ordinary, event " << c.event;
    }
    // Event 17 carries the wait dialog's owner before its answer.
    const DWORD ordinary = static_cast<DWORD>(StoQueryBidiOptionsFromUi(ui, nullptr));
    CfgDeviceQueryEvent query{nullptr, kUntouched};
    CfgDispatchEvent(gr, kEventBidiQueryFromUi, &query);
    EXPECT_EQ(query.answer, kUntouched) << "graphics, event 17";
    query.answer = kUntouched;
    CfgDispatchEvent(ui, kEventBidiQueryFromUi, &query);
    EXPECT_EQ(query.answer, ordinary) << "ordinary, event 17";
    // The owner is input only; the dispatch must leave it as it was given.
    EXPECT_EQ(query.window, nullptr);
}

TEST_F(GrBuildTest, DefaultTrayEventLeavesTheChapterDefaultTraysInTheGraphicsDriver) {
    SettingsContext* gr = Full(kGraphics);
    SettingsContext* ui = Full(kOrdinary);
    ASSERT_NE(gr, nullptr);
    ASSERT_NE(ui, nullptr);
    const auto tray = static_cast<LONG>(StoMapTrayValue(3));
    // Always 7 away from the mapped tray, so "left alone" and "written" cannot look the same
    // whatever the mapping returns.
    const LONG before = tray + 7;
    for (SettingsContext* ctx : {gr, ui})
        for (WORD id : kChapterDefTrays) Put(ctx, id, before);
    CfgDispatchEvent(gr, kEventDefaultTrays, nullptr);
    CfgDispatchEvent(ui, kEventDefaultTrays, nullptr);
    for (WORD id : kChapterDefTrays) {
        EXPECT_EQ(Value(gr, id), before) << id;
        EXPECT_EQ(Value(ui, id), tray) << id;
    }
}

// User print macro.

TEST_F(GrBuildTest, UserPrintMacro160SelectsEntry128OnlyInTheGraphicsDriver) {
    SettingsContext* gr = Full(kGraphics);
    SettingsContext* ui = Full(kOrdinary);
    ASSERT_NE(gr, nullptr);
    ASSERT_NE(ui, nullptr);
    struct Case {
        LONG useMacro;
        LONG macro;
        LONG graphics;  // quality-list entry, -1 for none
        LONG ordinary;
    };
    // Macros 32 to 39 give entry macro - 32, so 32 is 0 and 39 is 7, while 31 and 40 just outside
    // give -1. The graphics driver also takes 160, by the same subtraction entry 128, but not 161.
    // With the use flag at 0 there is no entry at all.
    const Case cases[] = {
        {1, 160, 128, -1}, {1, 32, 0, 0},   {1, 39, 7, 7},     {1, 40, -1, -1},
        {1, 31, -1, -1},   {1, 161, -1, -1}, {0, 160, -1, -1}, {0, 33, -1, -1},
    };
    for (const Case& c : cases) {
        for (SettingsContext* ctx : {gr, ui}) {
            Put(ctx, Item::zdmUseUserMacro, c.useMacro);
            Put(ctx, Item::zdmUserPrintMacro, c.macro);
        }
        EXPECT_EQ(CfgGetQualityMacroEntry(gr), c.graphics) << "graphics, macro " << c.macro << " on " << c.useMacro;
        EXPECT_EQ(CfgGetQualityMacroEntry(ui), c.ordinary) << "ordinary, macro " << c.macro << " on " << c.useMacro;
    }
    // A null context is allowed and counts as no entry.
    EXPECT_EQ(CfgGetQualityMacroEntry(nullptr), -1);
}

// Output paper geometry.

TEST_F(GrBuildTest, OutputSameAsSourceCopiesTheSourceGeometryForEveryPaperInTheGraphicsDriver) {
    SettingsContext* gr = Full(kGraphics);
    SettingsContext* ui = Full(kOrdinary);
    ASSERT_NE(gr, nullptr);
    ASSERT_NE(ui, nullptr);
    // Uneven numbers that no computation from A4 is likely to produce, so finding them in the
    // output items means they were copied.
    const std::vector<LONG> source = {7001, 5001, 6801, 4801, 101, 99};
    for (SettingsContext* ctx : {gr, ui}) {
        LeWrite16(ctx->devmode + kDmPaperSize, kA4);
        LeWrite16(ctx->devmode + kDmOrientation, DMORIENT_PORTRAIT);
        // The source set is items 40 to 45 and the output set 47 to 52. The output starts as all
        // ones, so an item that was not written would show.
        for (WORD i = 0; i < 6; ++i) Put(ctx, static_cast<WORD>(40 + i), source[i]);
        for (WORD id = 47; id <= 52; ++id) Put(ctx, id, 1);
    }
    // 1024 is the code for "same as source". With A4 as the source the graphics driver still
    // copies, where the ordinary build looks to the model.
    EXPECT_EQ(CfgComputeOutputGeometry(1024, Item::zdmOutPaperSize, gr, gr->devmode), 1);
    EXPECT_EQ(Items(gr, 47), source);
    // The ordinary build computes a standard source paper anew from the model's image area.
    CfgComputeOutputGeometry(1024, Item::zdmOutPaperSize, ui, ui->devmode);
    // Compares the six values as a whole, so a single differing item is enough; the test does not
    // fix what the model's image area yields.
    EXPECT_NE(Items(ui, 47), source);

    // A custom source is copied in both builds.
    for (SettingsContext* ctx : {gr, ui}) {
        // 256 is the custom paper code. The outputs are set back to 1 first, because the graphics
        // context already holds the copied values from above.
        LeWrite16(ctx->devmode + kDmPaperSize, 256);
        for (WORD id = 47; id <= 52; ++id) Put(ctx, id, 1);
        EXPECT_EQ(CfgComputeOutputGeometry(1024, Item::zdmOutPaperSize, ctx, ctx->devmode), 1);
        EXPECT_EQ(Items(ctx, 47), source);
    }
}

// The graphics driver turns the size when the slot's own orientation is 2 and ignores the page.
// The ordinary build does not look at the slot and follows the page orientation and swap flag,
// which change together in these cases.
TEST_F(GrBuildTest, OutputCustomSizeTurnsByTheSlotOrientationInTheGraphicsDriver) {
    SettingsContext* gr = Full(kGraphics);
    SettingsContext* ui = Full(kOrdinary);
    ASSERT_NE(gr, nullptr);
    ASSERT_NE(ui, nullptr);
    // Width 9920 and length 14032 master units: 4960 and 7016 dots at 600 dpi.
    struct Case {
        LONG slotOrientation;
        WORD pageOrientation;
        BOOL swapFlag;
        bool graphicsTurned;
        bool ordinaryTurned;
    };
    // The first and third rows tell the builds apart. Slot 2 on a portrait page turns only in the
    // graphics driver, and slot 1 on a landscape page with the swap flag turns only in the
    // ordinary build.
    const Case cases[] = {
        {2, DMORIENT_PORTRAIT, FALSE, true, false},
        {2, DMORIENT_LANDSCAPE, TRUE, true, true},
        {1, DMORIENT_LANDSCAPE, TRUE, false, true},
        {1, DMORIENT_PORTRAIT, FALSE, false, false},
    };
    for (const Case& c : cases) {
        for (SettingsContext* ctx : {gr, ui}) {
            Put(ctx, Item::zdmDstResolutionW, 600);
            Put(ctx, Item::zdmDstResolutionH, 600);
            // The current custom paper size (code 256) and the custom size being worked on
            // hold the same size, so the slot reload brings the same values back.
            Put(ctx, Item::zdmPaperFreeSizeWidth, 9920);
            Put(ctx, Item::zdmPaperFreeSizeLength, 14032);
            Put(ctx, Item::zdmPaperFreeSizeOrient, c.slotOrientation);
            Put(ctx, Item::wdmFreeSizeWidth, 9920);
            Put(ctx, Item::wdmFreeSizeLength, 14032);
            Put(ctx, Item::wdmFreeSizeOrient, c.slotOrientation);
            LeWrite16(ctx->devmode + kDmOrientation, c.pageOrientation);
            ASSERT_EQ(CfgComputeOutputGeometryEx(256, Item::zdmOutPaperSize, ctx, ctx->devmode, c.swapFlag), 1);
            // Turned means that length and width change places: the length in dots becomes 4960
            // instead of 7016, and the width 7016 instead of 4960.
            const bool turned = CfgIsGraphicsDriverContext(ctx) ? c.graphicsTurned : c.ordinaryTurned;
            EXPECT_EQ(Value(ctx, Item::zdmDstPaperLengthDot), turned ? 4960 : 7016)
                << (ctx == gr ? "graphics" : "ordinary") << ", slot " << c.slotOrientation << ", page "
                << c.pageOrientation << ", swap " << c.swapFlag;
            EXPECT_EQ(Value(ctx, Item::zdmDstPaperWidthDot), turned ? 7016 : 4960);
        }
    }
}

// Merge of the public paper fields.

struct PaperInput {
    // Becomes part of the test's name, so it has to stay unique among the cases.
    const char* name;
    // DM_ bits that say which of the members below count. A member whose bit is missing is still
    // written to the input, to show what the merge makes of it.
    DWORD fields;
    SHORT orientation;
    SHORT paper;
    SHORT length;
    SHORT width;
};
// The value -1 has two meanings here. For length and width the check is left out, while for the
// custom items it demands that they were not touched.
struct PaperOutcome {
    SHORT paper;
    SHORT length;  // -1: not checked
    SHORT width;
    LONG customLength;  // item 341 in 1/1200 inch; -1: left as it was
    LONG customWidth;   // item 340
};
// One input with the result expected from each build, so that a difference between them can be
// read off a single row.
struct PaperMergeCase {
    PaperInput in;
    PaperOutcome graphics;
    PaperOutcome ordinary;
};

class GrPaperMergeTest : public GrBuildTest, public ::testing::WithParamInterface<PaperMergeCase> {};

TEST_P(GrPaperMergeTest, BothBuilds) {
    const PaperMergeCase& p = GetParam();
    for (LONG kind : {kGraphics, kOrdinary}) {
        // A new context for each kind, so nothing merged for the first build can leak into the
        // second.
        SettingsContext* ctx = Full(kind);
        ASSERT_NE(ctx, nullptr);
        const PaperOutcome& want = kind == kGraphics ? p.graphics : p.ordinary;
        const char* build = kind == kGraphics ? "graphics" : "ordinary";
        BYTE* c = ctx->devmode;
        // The held device mode starts in portrait, so any turn seen afterwards comes from the
        // incoming orientation.
        LeWrite16(c + kDmOrientation, DMORIENT_PORTRAIT);
        Put(ctx, Item::zdmFuncSelectFreeShortOver, 0);
        // Small enough to be no converted size of these cases; finding 5 afterwards means that the
        // merge left the item alone.
        constexpr LONG kUnset = 5;
        Put(ctx, Item::zdmPaperFreeSizeLength, kUnset);
        Put(ctx, Item::zdmPaperFreeSizeWidth, kUnset);
        // The input begins as a copy of the held device mode, so the two differ only in the
        // members set below.
        std::vector<BYTE> in(c, c + kDevmodeSize);
        LeWrite32(in.data() + kDmFields, p.in.fields);
        LeWrite16(in.data() + kDmOrientation, static_cast<WORD>(p.in.orientation));
        LeWrite16(in.data() + kDmPaperSize, static_cast<WORD>(p.in.paper));
        LeWrite16(in.data() + kDmPaperLength, static_cast<WORD>(p.in.length));
        LeWrite16(in.data() + kDmPaperWidth, static_cast<WORD>(p.in.width));

        CfgMergePublicFields(c, in.data(), ctx);

        EXPECT_EQ(static_cast<SHORT>(LeRead16(c + kDmPaperSize)), want.paper) << build;
        // These fields are read as signed 16-bit values like the expected ones, and a negative
        // expectation skips the check.
        if (want.length >= 0) EXPECT_EQ(static_cast<SHORT>(LeRead16(c + kDmPaperLength)), want.length) << build;
        if (want.width >= 0) EXPECT_EQ(static_cast<SHORT>(LeRead16(c + kDmPaperWidth)), want.width) << build;
        EXPECT_EQ(Value(ctx, Item::zdmPaperFreeSizeLength), want.customLength < 0 ? kUnset : want.customLength) << build;
        EXPECT_EQ(Value(ctx, Item::zdmPaperFreeSizeWidth), want.customWidth < 0 ? kUnset : want.customWidth) << build;
    }
}

constexpr DWORD kDims = DM_PAPERLENGTH | DM_PAPERWIDTH;

// A job's device mode made from the current one that asks for a landscape custom size of
// 2100 x 2970 (0.1 mm), given as the paper's portrait length and width.
std::vector<BYTE> LandscapeCustomJob(const BYTE* current) {
    // Everything but the public paper fields is the same as in the current device mode. The buffer
    // is a copy of its own, so later merges into the current one do not change the job.
    std::vector<BYTE> job(current, current + kDevmodeSize);
    LeWrite32(job.data() + kDmFields, DM_ORIENTATION | DM_PAPERSIZE | kDims);
    LeWrite16(job.data() + kDmOrientation, DMORIENT_LANDSCAPE);
    LeWrite16(job.data() + kDmPaperSize, 256);
    LeWrite16(job.data() + kDmPaperLength, 2970);
    LeWrite16(job.data() + kDmPaperWidth, 2100);
    return job;
}

// Each row gives the input as name, fields, orientation, paper, length and width, followed by the
// graphics and the ordinary result. In the landscape row the graphics driver turns 2970 x 2100
// into length 2100 and width 2970 and stores the custom items the same way round, while the
// ordinary build keeps 2970 x 2100 for both.
INSTANTIATE_TEST_SUITE_P(
    Cases, GrPaperMergeTest,
    ::testing::Values(
        // A slot code with its own length and width: the graphics driver takes the length and
        // width; the ordinary build takes the slot's stored size and leaves 340/341.
        PaperMergeCase{{"slot code with size", DM_PAPERSIZE | kDims, 1, 385, 2970, 2100},
                       {385, 2970, 2100, Dots(2970), Dots(2100)},
                       {385, -1, -1, -1, -1}},
        // A length and width beside a standard code: the graphics driver calls it a custom size.
        PaperMergeCase{{"size beside a standard code", kDims, 1, kA4, 2970, 2100},
                       {256, 2970, 2100, Dots(2970), Dots(2100)},
                       {kA4, 2970, 2100, Dots(2970), Dots(2100)}},
        // A custom size arriving in landscape is turned in the graphics driver only.
        PaperMergeCase{{"landscape custom size", DM_ORIENTATION | DM_PAPERSIZE, 2, 256, 2970, 2100},
                       {256, 2100, 2970, Dots(2100), Dots(2970)},
                       {256, 2970, 2100, Dots(2970), Dots(2100)}},
        // The current print size code (448) with a size counts as a custom size too.
        PaperMergeCase{{"print size code with size", DM_PAPERSIZE | kDims, 1, 448, 1480, 1050},
                       {448, 1480, 1050, Dots(1480), Dots(1050)},
                       {448, -1, -1, -1, -1}},
        // Zero length: nothing taken from the fields in either build.
        PaperMergeCase{{"zero length beside a slot code", DM_PAPERSIZE | kDims, 1, 385, 0, 2100},
                       {385, -1, -1, -1, -1},
                       {385, -1, -1, -1, -1}}),
    [](const ::testing::TestParamInfo<PaperMergeCase>& info) {
        // Test names may hold only letters, digits and underscores, so other characters are
        // replaced: "slot code with size" becomes slot_code_with_size.
        std::string s;
        // The cast matters because isalnum is undefined for negative values, which a plain char
        // may have.
        for (const char* p = info.param.in.name; *p; ++p) s += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return s;
    });

// A merge that repeats the turn would swap length and width back each time. The steps below
// therefore merge the same size again and again in the ways a job can reach the library.
TEST_F(GrBuildTest, LandscapeCustomSizeIsTurnedOnceWhetherTheJobOrTheHeldDevmodeIsMergedAgain) {
    SettingsContext* gr = Full(kGraphics);
    ASSERT_NE(gr, nullptr);
    BYTE* c = gr->devmode;
    LeWrite16(c + kDmOrientation, DMORIENT_PORTRAIT);
    Put(gr, Item::zdmFuncSelectFreeShortOver, 0);
    // Taken before the first merge, so it keeps length 2970 and width 2100 however often the held
    // device mode is turned.
    const std::vector<BYTE> job = LandscapeCustomJob(c);

    // Checks the public fields in 0.1 mm and the custom items in master units, since a turn has to
    // reach both or the two would disagree about the paper.
    const auto expectTurned = [&](const char* step) {
        EXPECT_EQ(LeRead16(c + kDmPaperLength), 2100) << step;
        EXPECT_EQ(LeRead16(c + kDmPaperWidth), 2970) << step;
        EXPECT_EQ(Value(gr, Item::zdmPaperFreeSizeLength), Dots(2100)) << step;
        EXPECT_EQ(Value(gr, Item::zdmPaperFreeSizeWidth), Dots(2970)) << step;
    };
    CfgMergePublicFields(c, job.data(), gr);
    expectTurned("job");
    // Source and target are the same buffer, and its size has been turned already. Turning it
    // again would give 2970 x 2100 in landscape.
    CfgMergePublicFields(c, c, gr);
    expectTurned("device mode merged into itself");
    ASSERT_NE(CfgApplyDevmode(gr, nullptr, kApplyMerge), 0);
    expectTurned("device mode applied again without an incoming one");
    // The job still says 2970 x 2100, so turning it from its own values gives 2100 x 2970 once
    // more, not the held size turned back.
    CfgMergePublicFields(c, job.data(), gr);
    expectTurned("job again");
    // A copy of the turned device mode handed in from outside is a landscape size like any
    // other: turned.
    const std::vector<BYTE> copy(c, c + kDevmodeSize);
    // The copy's bytes equal those of the held device mode, yet the result is the opposite of the
    // merge into itself. What counts is whether the input is the held buffer, not what it
    // contains: 2100 x 2970 is turned into 2970 x 2100.
    CfgMergePublicFields(c, copy.data(), gr);
    EXPECT_EQ(LeRead16(c + kDmPaperLength), 2970);
    EXPECT_EQ(LeRead16(c + kDmPaperWidth), 2100);
}

// The printer's stored default decides nothing: a landscape custom size from the job is
// turned whether the default held the same size in landscape or a standard paper in portrait.
TEST_F(GrBuildTest, LandscapeCustomSizeFromTheJobIsTurnedWhateverTheStoredDefault) {
    // The state the context holds before the job arrives, standing in for the printer's stored
    // default.
    struct Held {
        const char* name;
        WORD orientation, paper;
        SHORT length, width;
    };
    for (const Held& held : {Held{"landscape custom default", DMORIENT_LANDSCAPE, 256, 2970, 2100},
                             Held{"portrait A4 default", DMORIENT_PORTRAIT, kA4, 2970, 2100}}) {
        SettingsContext* gr = Full(kGraphics);
        ASSERT_NE(gr, nullptr);
        BYTE* c = gr->devmode;
        LeWrite16(c + kDmOrientation, held.orientation);
        LeWrite16(c + kDmPaperSize, held.paper);
        LeWrite16(c + kDmPaperLength, static_cast<WORD>(held.length));
        LeWrite16(c + kDmPaperWidth, static_cast<WORD>(held.width));
        // The bits are added to those already set, so the held orientation and size count as given
        // and could influence the merge if it looked at them.
        LeWrite32(c + kDmFields, LeRead32(c + kDmFields) | DM_ORIENTATION | DM_PAPERSIZE | kDims);
        Put(gr, Item::zdmFuncSelectFreeShortOver, 0);

        // Built after the held values are written, since it starts as a copy of them; its own
        // paper fields then replace them, so both rounds send the same request.
        const std::vector<BYTE> job = LandscapeCustomJob(c);
        // Goes through CfgApplyDevmode and not straight to the merge, to cover the way a job's
        // device mode comes in.
        ASSERT_NE(CfgApplyDevmode(gr, job.data(), kApplyMerge), 0) << held.name;
        EXPECT_EQ(LeRead16(c + kDmPaperLength), 2100) << held.name;
        EXPECT_EQ(LeRead16(c + kDmPaperWidth), 2970) << held.name;
        EXPECT_EQ(Value(gr, Item::zdmPaperFreeSizeLength), Dots(2100)) << held.name;
        EXPECT_EQ(Value(gr, Item::zdmPaperFreeSizeWidth), Dots(2970)) << held.name;
        // The document's start applies the device mode it holds again: not turned back.
        ASSERT_NE(CfgApplyDevmode(gr, nullptr, kApplyMerge), 0) << held.name;
        // With null as the input the held device mode is applied to itself, so the turned 2100 x
        // 2970 has to stay.
        EXPECT_EQ(LeRead16(c + kDmPaperLength), 2100) << held.name;
        EXPECT_EQ(LeRead16(c + kDmPaperWidth), 2970) << held.name;
    }
}

// Here the size is already held and only the orientation arrives. The graphics driver has to turn
// the size when the orientation changes, and only then; the ordinary build leaves it alone
// throughout.
TEST_F(GrBuildTest, OrientationAloneTurnsAHeldCustomSizeOnceInTheGraphicsDriver) {
    for (LONG kind : {kGraphics, kOrdinary}) {
        SettingsContext* ctx = Full(kind);
        ASSERT_NE(ctx, nullptr);
        const bool graphics = kind == kGraphics;
        BYTE* c = ctx->devmode;
        LeWrite16(c + kDmOrientation, DMORIENT_PORTRAIT);
        LeWrite16(c + kDmPaperSize, 256);
        LeWrite16(c + kDmPaperLength, 2970);
        LeWrite16(c + kDmPaperWidth, 2100);
        LeWrite32(c + kDmFields, LeRead32(c + kDmFields) | DM_PAPERSIZE | kDims);
        // The custom items are made to agree with the held 2970 x 2100, so that both can be
        // followed through the turns.
        Put(ctx, Item::zdmPaperFreeSizeLength, Dots(2970));
        Put(ctx, Item::zdmPaperFreeSizeWidth, Dots(2100));

        std::vector<BYTE> in(c, c + kDevmodeSize);
        // Only the orientation counts. The size members in the buffer are the untouched copy and
        // must not be taken as a new size.
        LeWrite32(in.data() + kDmFields, DM_ORIENTATION);
        LeWrite16(in.data() + kDmOrientation, DMORIENT_LANDSCAPE);
        CfgMergePublicFields(c, in.data(), ctx);
        ASSERT_EQ(LeRead16(c + kDmOrientation), DMORIENT_LANDSCAPE);
        EXPECT_EQ(LeRead16(c + kDmPaperLength), graphics ? 2100 : 2970) << kind;
        EXPECT_EQ(LeRead16(c + kDmPaperWidth), graphics ? 2970 : 2100) << kind;
        EXPECT_EQ(Value(ctx, Item::zdmPaperFreeSizeLength), graphics ? Dots(2100) : Dots(2970)) << kind;
        EXPECT_EQ(Value(ctx, Item::zdmPaperFreeSizeWidth), graphics ? Dots(2970) : Dots(2100)) << kind;

        // Landscape again (a device mode merged into itself): not turned a second time.
        CfgMergePublicFields(c, in.data(), ctx);
        // The held orientation is landscape by now, so this merge changes nothing and the graphics
        // driver's length stays 2100.
        EXPECT_EQ(LeRead16(c + kDmPaperLength), graphics ? 2100 : 2970) << kind;

        // Back to portrait: turned back.
        LeWrite16(in.data() + kDmOrientation, DMORIENT_PORTRAIT);
        CfgMergePublicFields(c, in.data(), ctx);
        // The change back to portrait turns 2100 x 2970 into 2970 x 2100 again. The ordinary build
        // reaches the same numbers because it never left them.
        EXPECT_EQ(LeRead16(c + kDmPaperLength), 2970) << kind;
        EXPECT_EQ(LeRead16(c + kDmPaperWidth), 2100) << kind;
        EXPECT_EQ(Value(ctx, Item::zdmPaperFreeSizeLength), Dots(2970)) << kind;
    }
}

// Custom-size rows.

// An 8-bit field of n bytes up to its terminator.
std::string Field(const char* p, size_t n) { return std::string(p, std::find(p, p + n, '\0')); }

// The order is that of the number lists in the cases below: 915 is the name, 916 the width, 917
// the length, 918 the tray and 919 the orientation.
struct SizeItemIds {
    WORD name, width, length, tray, orientation;
};

// Both store functions read their own set of five items and write one row. The builds agree on the
// name and the sizes and differ only in the two captions.
TEST_F(GrBuildTest, StoredRowsTakeTheSlotNameAsCaptionInTheGraphicsDriver) {
    struct Case {
        void (*store)(SettingsContext*, LONG);
        SizeItemIds items;
        // Counts from 0 while the caption counts from 1: row 3 uses text 109 + 3 = 112, which
        // reads "Custom size 4".
        LONG row;
        const char16_t* name;
        const char* caption;  // resource text 109 + row of the English string module
    };
    const Case cases[] = {
        {StoStoreFreeSizeRow, {915, 916, 917, 918, 919}, 3, u"Poster", "Custom size 4"},
        {StoStoreFreeSizeRow2, {920, 921, 922, 923, 924}, 7, u"Banner", "Custom size 8"},
    };
    SettingsContext* gr = Full(kGraphics);
    SettingsContext* ui = Full(kOrdinary);
    ASSERT_NE(gr, nullptr);
    ASSERT_NE(ui, nullptr);
    for (const Case& c : cases) {
        for (SettingsContext* ctx : {gr, ui}) {
            ASSERT_NE(CfgSetItemString(ctx, CfgFindItem(ctx, c.items.name), c.name), nullptr);
            Put(ctx, c.items.width, 9920);
            Put(ctx, c.items.length, 14032);
            Put(ctx, c.items.tray, 3);
            Put(ctx, c.items.orientation, 2);
            c.store(ctx, c.row);
            const FreeSizeRow* row = StoGetFreeSizeRow(ctx, c.row);
            ASSERT_NE(row, nullptr);
            const std::string name = U8(c.name);
            EXPECT_EQ(Field(row->name, 64), name);
            // The row keeps decoded sizes, so the expected value is read through CfgGetItemDecoded
            // and not taken from the 9920 put in above.
            EXPECT_EQ(row->width, static_cast<LONG>(CfgGetItemDecoded(ctx, c.items.width)));
            EXPECT_EQ(row->length, static_cast<LONG>(CfgGetItemDecoded(ctx, c.items.length)));
            EXPECT_EQ(row->tray, 3);
            EXPECT_EQ(row->orientation, 2);
            if (ctx == gr) {
                // A graphics context has no string module to load a caption from, so the name the
                // user gave serves as both captions.
                EXPECT_EQ(Field(row->caption, 64), name);
                EXPECT_EQ(Field(row->caption2, 64), name);
            } else {
                // The ordinary build captions the row with resource text 109 + n.
                WCHAR text[64] = {};
                CfgLoadResourceText(ui, 109 + static_cast<UINT>(c.row), text, 64, FALSE);
                // Checks the resource text itself first, so that a changed text is not mistaken
                // for a fault in the row.
                EXPECT_EQ(U8(text), c.caption);
                EXPECT_EQ(Field(row->caption, 64), c.caption);
                EXPECT_EQ(Field(row->caption2, 64), c.caption);
            }
        }
    }
}

TEST_F(GrBuildTest, RowNameKeepsAtMost63Characters) {
    SettingsContext* gr = Full(kGraphics);
    ASSERT_NE(gr, nullptr);
    // Longer than the row's 64-byte name field, so the name has to be cut.
    const std::u16string longName(80, u'x');
    ASSERT_NE(CfgSetItemString(gr, CfgFindItem(gr, Item::wdmFreeSizeName), longName.c_str()), nullptr);
    WCHAR held[1100] = {};
    CfgGetItemString(gr, CfgFindItem(gr, Item::wdmFreeSizeName), held);
    StoStoreFreeSizeRow(gr, 0);
    const FreeSizeRow* row = StoGetFreeSizeRow(gr, 0);
    ASSERT_NE(row, nullptr);
    // The item may itself hold less than the 80 characters, so the limit is applied to what it
    // gives back. If it holds all 80, then 63 are expected and the last byte of the field is the
    // terminator.
    const size_t expected = std::min<size_t>(63, std::u16string(held).size());
    EXPECT_EQ(Field(row->name, 64).size(), expected);
    EXPECT_EQ(row->name[63], 0);
    EXPECT_EQ(Field(row->caption, 64).size(), expected);
}

TEST_F(GrBuildTest, CurrentSizeRowsFillFromTheCurrentCustomSizesAndRestore) {
    SettingsContext* gr = Full(kGraphics);
    ASSERT_NE(gr, nullptr);
    Put(gr, Item::zdmPaperFreeSizeWidth, 9920);
    Put(gr, Item::zdmPaperFreeSizeLength, 14032);
    Put(gr, Item::zdmPaperFreeSizeTray, 4);
    Put(gr, Item::zdmPaperFreeSizeOrient, 2);
    // Paper code 256 takes the current custom paper size and puts it into row 10; the row is then
    // the source for the restore below.
    StoFillCurrentSizeRow(gr, 256, 10);
    const FreeSizeRow* row = StoGetFreeSizeRow(gr, 10);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->width, static_cast<LONG>(CfgGetItemDecoded(gr, Item::zdmPaperFreeSizeWidth)));
    EXPECT_EQ(row->orientation, 2);
    // Copies the row back into the items of the size being worked on, so these must now decode to
    // the same values as the current custom paper size.
    StoRestoreFreeSizeItems(gr, 10);
    EXPECT_EQ(CfgGetItemDecoded(gr, Item::wdmFreeSizeWidth), CfgGetItemDecoded(gr, Item::zdmPaperFreeSizeWidth));
    EXPECT_EQ(CfgGetItemDecoded(gr, Item::wdmFreeSizeLength), CfgGetItemDecoded(gr, Item::zdmPaperFreeSizeLength));
    EXPECT_EQ(Value(gr, Item::wdmFreeSizeTray), 4);
    EXPECT_EQ(Value(gr, Item::wdmFreeSizeOrient), 2);
    // Any code but 256 and 448 leaves the row alone.
    const LONG width = row->width;
    // The item is changed first, or a refill by mistake would write the same width and pass
    // unseen.
    Put(gr, Item::zdmPaperFreeSizeWidth, 4800);
    StoFillCurrentSizeRow(gr, 1024, 10);
    StoFillCurrentSizeRow(gr, 384, 10);
    // The pointer leads to the live row, so this sees any write made by the two calls above.
    EXPECT_EQ(row->width, width);
    // 448 fills from the current print size.
    Put(gr, Item::zdmPrintFreeSizeWidth, 4800);
    StoFillCurrentSizeRow(gr, 448, 11);
    EXPECT_EQ(StoGetFreeSizeRow(gr, 11)->width, static_cast<LONG>(CfgGetItemDecoded(gr, Item::zdmPrintFreeSizeWidth)));
    // The second argument is the number of rows. With 12 rows slot 10 stands for paper 256 and
    // slot 11 for 448, while slot 12 is past the end and gives 0. With only 10 rows slot 10 is
    // past the end as well.
    EXPECT_EQ(StoFreeSizeSlotToPaper(10, 12), 256);
    EXPECT_EQ(StoFreeSizeSlotToPaper(11, 12), 448);
    EXPECT_EQ(StoFreeSizeSlotToPaper(12, 12), 0);
    EXPECT_EQ(StoFreeSizeSlotToPaper(10, 10), 0);
    // Valid rows are 0 to 11; an index on either side gives null, so callers have to check before
    // they read a row.
    EXPECT_EQ(StoGetFreeSizeRow(gr, 12), nullptr);
    EXPECT_EQ(StoGetFreeSizeRow(gr, -1), nullptr);
}

TEST_F(GrBuildTest, EditedSizesEventAppliesRowsOnlyOutsideTheGraphicsDriver) {
    SettingsContext* gr = Full(kGraphics);
    SettingsContext* ui = Full(kOrdinary);
    ASSERT_NE(gr, nullptr);
    ASSERT_NE(ui, nullptr);
    PageEntry page{};
    page.pageId = 1017;
    // Each slot has four items in a row, in the order width, length, tray, orientation. Slot 2
    // counts from 0, so its width lies 4 * 2 = 8 ids after that of the first slot.
    constexpr WORD kSlot2Width = Item::wdmFreeSize1Width + 4 * 2;
    for (SettingsContext* ctx : {gr, ui}) {
        // Set in both contexts, so the flag cannot be the reason why the graphics driver leaves
        // the items alone.
        ctx->work->customSizeFlag = 1;
        FreeSizeRow* row = StoGetFreeSizeRow(ctx, 2);
        ASSERT_NE(row, nullptr);
        row->width = 5000;
        row->length = 7000;
        row->tray = 1;
        row->orientation = 2;
        // The slot's four items start at 9, which is none of the row's values, so both a missing
        // and an unwanted write can be seen.
        for (WORD k = 0; k < 4; ++k) Put(ctx, static_cast<WORD>(kSlot2Width + k), 9);
        CfgPageControlEvent e{&page, nullptr};
        CfgDispatchEvent(ctx, kEventCustomSizesEdited, &e);
    }
    for (WORD k = 0; k < 4; ++k) EXPECT_EQ(Value(gr, static_cast<WORD>(kSlot2Width + k)), 9) << k;
    // The row's four members arrive in the slot's items one by one and unchanged, 5000 staying
    // 5000.
    EXPECT_EQ(Value(ui, kSlot2Width), 5000);
    EXPECT_EQ(Value(ui, kSlot2Width + 1), 7000);
    EXPECT_EQ(Value(ui, kSlot2Width + 2), 1);
    EXPECT_EQ(Value(ui, kSlot2Width + 3), 2);

    // Without the user interface's custom-size flag the rows stay out of the settings.
    ui->work->customSizeFlag = 0;
    // The row is edited again, but with the flag at 0 the item must keep the 5000 from the first
    // event.
    StoGetFreeSizeRow(ui, 2)->width = 6000;
    CfgPageControlEvent e{&page, nullptr};
    CfgDispatchEvent(ui, kEventCustomSizesEdited, &e);
    EXPECT_EQ(Value(ui, kSlot2Width), 5000);
}

}  // namespace
