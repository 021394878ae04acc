// Derived finishing values: tray queries, sheet orientation, the staple and punch
// rules of the finisher groups, the forced feed, and the values the model's conditions
// read through the judge.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <vector>

#include "model/derived_values.h"
#include "model/finishing_tables.h"
#include "model/judge_eval.h"
#include "model_context.h"
#include "qsvl/model_record.h"

namespace {

using DI = DerivedInput;
using P = PaperCode;

// dmCopies (key 407) carries a condition on QXD_Fin500StapleTypeSupport (ItemId 742).
const char kModel[] =
    "*OpenUI *QXD_IDC_PRESET_EDIT_COPIES: Numeric\n"
    "*NumericValue: \"3 1 1 999\"\n"
    "*CloseUI\n"
    "*Judge Judge1=StapleFits: QXD_Fin500StapleTypeSupport\n"
    "*Exclusive: { QXD_IDC_PRESET_EDIT_COPIES Judge1 NULL NULL NULL NULL NULL NULL "
    "NULL NULL NULL NULL NULL NULL NULL NULL }\n";

// Fixture for the tests that need a context. It builds one from kModel and brings it to a known
// state. The helpers write raw input settings, and D reads back a derived value by its item id, so
// a test sets inputs and then asks for results. Writes accumulate within a test until Reset is
// called.
class DerivedTest : public ModelContextTest {
protected:
    // The base class must be set up before ContextFor is called. The assertion comes before Reset
    // because Reset writes through the pointer; a fatal failure here also makes gtest skip the
    // test body.
    void SetUp() override {
        ModelContextTest::SetUp();
        ctx = ContextFor(kModel);
        ASSERT_NE(ctx, nullptr);
        Reset(ctx);
    }
    // Every input of the rules cleared; a portrait page (L = 0) on tray 1.
    void Reset(SettingsContext* c) {
        // The loop walks the DerivedInput enumerators by number, so an input added to the enum is
        // cleared here with no further change. The two trays after it are cleared by item id.
        for (int i = 0; i < kDerivedInputCount; ++i) CfgSetItemValue(c, MdlDerivedInputItem(static_cast<DI>(i)), 0);
        CfgSetItemValue(c, Item::zdmBackCoverInputTray, 0);
        CfgSetItemValue(c, Item::wdmChapterTray, 0);
        // The defaults must come after the loop, which has just zeroed these same two settings.
        // Orientation 1 is portrait and 2 is landscape, as in Sheet below.
        CfgSetItemValue(c, MdlDerivedInputItem(DI::Orientation), 1);
        CfgSetItemValue(c, MdlDerivedInputItem(DI::DefaultSource), kTrayCode1);
        // The machine id lives in the model record and not in a setting, so the loop cannot
        // restore it. Tests that try another machine rely on this line to get back to 141.
        if (c->modelRecord) c->modelRecord->machineId = 141;
    }
    void Set(DI input, ULONG_PTR v) { CfgSetItemValue(ctx, MdlDerivedInputItem(input), v); }
    // Switches the listed inputs on with the value 1 and leaves the others as they are. Calling it
    // with DI::Fin2000 and DI::FuncSelectStaple in braces picks this overload.
    void Set(std::initializer_list<DI> inputs) {
        for (DI i : inputs) Set(i, 1);
    }
    void Paper(WORD p) { CfgSetItemValue(ctx, Item::zdmOutPaperSize, p); }
    // Sets only the page orientation. N-up and duplex settings can still turn the resulting sheet,
    // as the SheetOrientation test shows.
    void Sheet(bool landscape) { Set(DI::Orientation, landscape ? 2 : 1); }
    // Tray 1 holds the paper, fed portrait or landscape; it is the source.
    void Tray1(WORD paper, bool landscapeFed) {
        // Other trays keep their contents, so a test that wants the paper in tray 1 alone has to
        // start from Reset.
        Set(DI::Tray1Paper, paper);
        Set(DI::TrayOrient0, landscapeFed ? 1 : 0);
        Set(DI::DefaultSource, kTrayCode1);
    }
    LONG D(WORD id) { return MdlGetDerivedValue(ctx, id); }

    SettingsContext* ctx = nullptr;
};

// Pins the size of the tables, so that a row added or dropped by accident fails here before it
// shows up as a wrong derived value elsewhere.
TEST(FinishingTables, RowCountsAndListMembers) {
    EXPECT_EQ(MdlPaperListMembers(PaperList::FinishingSize).size(), 13u);
    EXPECT_EQ(MdlPaperListMembers(PaperList::Narrow).size(), 11u);
    EXPECT_EQ(MdlPaperListMembers(PaperList::FinBFSize).size(), 6u);
    EXPECT_EQ(MdlPaperListMembers(PaperList::Type14Size).size(), 11u);
    EXPECT_EQ(MdlPaperListMembers(PaperList::Type15Size).size(), 14u);
    EXPECT_EQ(MdlPaperListMembers(PaperList::LongPaper).size(), 9u);
    EXPECT_TRUE(MdlPaperListMembers(PaperList::None).empty());
    EXPECT_EQ(MdlTrayRows().size(), 9u);
    EXPECT_EQ(MdlAutomaticTrayOrder().size(), 8u);
    EXPECT_EQ(MdlFinisherGroupRows().size(), 9u);
    EXPECT_EQ(MdlStapleRows().size(), 10u);
    EXPECT_EQ(MdlPunchVariantRows().size(), 20u);
    EXPECT_EQ(MdlFeedStapleRows().size(), 8u);
    EXPECT_EQ(MdlSlotExclusionRows().size(), 8u);
    // No list repeats a paper; HLT and A5 come only through the extension.
    for (PaperList l : {PaperList::FinishingSize, PaperList::Narrow, PaperList::FinBFSize, PaperList::Type14Size,
                        PaperList::Type15Size, PaperList::LongPaper}) {
        // The copy lets the test sort without touching the table. The begin and end iterators come
        // from two separate calls, so both calls must refer to the same storage for the pair to
        // form a valid range.
        std::vector<WORD> v(MdlPaperListMembers(l).begin(), MdlPaperListMembers(l).end());
        std::sort(v.begin(), v.end());
        // In a sorted range equal values lie side by side, so adjacent_find reaching the end means
        // that there is no duplicate.
        EXPECT_EQ(std::adjacent_find(v.begin(), v.end()), v.end());
    }
    EXPECT_FALSE(MdlPaperInList(PaperList::FinishingSize, P::HLT));
    EXPECT_FALSE(MdlPaperInList(PaperList::FinishingSize, P::A5));
    EXPECT_TRUE(MdlPaperInList(PaperList::Type15Size, P::Unnamed512));
    EXPECT_FALSE(MdlPaperInList(PaperList::Type14Size, P::F));
    // Each group's members are distinct settings; the getter table names 74 settings once.
    std::vector<WORD> items;
    for (int i = 0; i < kDerivedInputCount; ++i) items.push_back(MdlDerivedInputItem(static_cast<DI>(i)));
    std::sort(items.begin(), items.end());
    EXPECT_EQ(std::adjacent_find(items.begin(), items.end()), items.end());
    // The loop pushes one id per enumerator, so this also fixes kDerivedInputCount at 74. With the
    // check above it shows that 74 inputs map to 74 different settings.
    EXPECT_EQ(items.size(), 74u);
}

// Switches on as much as possible and then expects 0 from ids that have no rule, so a zero cannot
// be explained by a missing finisher or an empty tray.
TEST_F(DerivedTest, IdsWithoutARuleAreZeroEvenWithEverythingInstalled) {
    for (int i = static_cast<int>(DI::SourceOptionManual); i < kDerivedInputCount; ++i) Set(static_cast<DI>(i), 1);
    Paper(P::A3);
    Tray1(P::A3, false);
    Set(DI::FuncSelectStaple, 1);
    Set(DI::StapleType, 49);
    // Control value: 723 has a rule and must answer 1 with this setup. Without it the zeros below
    // would also pass if the inputs had never taken effect.
    ASSERT_EQ(D(723), 1);
    std::vector<WORD> ids = {722, 730, 738, 793, 794, 802, 810, 818, 840, 915, 0, 0xFFFF};
    // Adds six consecutive ids from each start, for instance 743 to 748. The run from 842 overlaps
    // the loop below, which only means that a few ids are checked twice.
    for (WORD id : {743, 759, 775, 829, 842})
        for (WORD n = 0; n < 6; ++n) ids.push_back(static_cast<WORD>(id + n));
    for (WORD id = 842; id <= 914; ++id) ids.push_back(id);
    for (WORD id : ids) EXPECT_EQ(D(id), 0) << id;
    // The same id gave 1 with a context a few lines above, so this 0 comes from the null context
    // alone.
    EXPECT_EQ(MdlGetDerivedValue(nullptr, 723), 0);
}

// Paper, tray, staple and punch are all set up, so the missing finisher is the only thing that can
// hold the other ids at 0.
TEST_F(DerivedTest, WithoutAFinisherOnlyTheSizeListSlotsAnswer) {
    Paper(P::A3);
    Tray1(P::A3, false);
    Set(DI::FuncSelectStaple, 1);
    Set(DI::StapleType, 49);
    Set(DI::FuncSelectPunch, 1);
    Set(DI::PunchType, 1);
    // The groups of seven ids start at 723, 731, 795, 803 and 811, and their size-list slots are
    // base+2, base+5 and base+6, for example 725, 728 and 729. The groups of four start at 739,
    // 755 and 771 and have one such slot at base+2. These slots compare the paper with a list and
    // need no finisher.
    const std::vector<WORD> sizeSlots = {725, 728, 729, 733, 736, 737, 741, 757, 773, 791,
                                         797, 800, 801, 805, 808, 809, 813, 816, 817};
    for (WORD id = 723; id <= 818; ++id) {
        // Walking the whole range, and not just the list, also catches an id that answers 1 when
        // it should not.
        const bool sizeSlot = std::find(sizeSlots.begin(), sizeSlots.end(), id) != sizeSlots.end();
        EXPECT_EQ(D(id), sizeSlot ? 1 : 0) << id;
    }
    // 791 also answers for B5 lying landscape in the source tray.
    Paper(P::B5);
    Tray1(P::B5, false);
    // Counter-case: with portrait feed B5 gets no answer, so the 1 below comes from the landscape
    // feed and not from the size list.
    EXPECT_EQ(D(791), 0);
    Tray1(P::B5, true);
    EXPECT_EQ(D(791), 1);
}

TEST_F(DerivedTest, TrayQueriesFollowCodesBypassAndLocks) {
    Set(DI::Tray1Paper, P::A4);
    Set(DI::Tray2Paper, P::B5);
    Set(DI::TrayOrient1, 1);
    Set(DI::TrayManualPaper, P::A3);
    Set(DI::TrayMultiPaper, P::Letter);
    Set(DI::TrayLct1Paper, P::Legal);
    Set(DI::TrayExt1Paper, P::DLT);
    // The field holds is the expected answer when the feed direction is ignored, oriented the one
    // when it must match too. Tray 1 has A4 fed portrait, so code 1 with orientation 1 gives 1 and
    // 0.
    struct Case {
        DWORD code, paper, orientation;
        LONG holds, oriented;
    };
    // Neither bypass installed: code 4 is never true; 286 is never a tray for these queries.
    for (const Case& c : std::vector<Case>{{1, P::A4, 0, 1, 1}, {1, P::A4, 1, 1, 0}, {3, P::B5, 1, 1, 1},
                                           {2, P::A4, 0, 0, 0}, {11, P::Legal, 0, 1, 1}, {4, P::A3, 0, 0, 0},
                                           {4, P::Letter, 0, 0, 0}, {286, P::DLT, 0, 0, 0}, {99, P::A4, 0, 0, 0},
                                           {7, P::A4, 0, 1, 1}, {7, P::Legal, 0, 0, 0}}) {
        // The codes do not follow the tray numbers: 1 is tray 1, but 3 is tray 2 and 2 is tray 3.
        // That is why code 2 finds nothing here although tray 2 is loaded. Code 11 finds Legal
        // even with the large-capacity option off, while automatic selection, code 7, does not.
        EXPECT_EQ(MdlTrayHoldsPaper(ctx, c.code, c.paper), c.holds) << c.code << " " << c.paper;
        EXPECT_EQ(MdlTrayHoldsPaperOriented(ctx, c.code, c.paper, c.orientation), c.oriented) << c.code;
    }
    // Both bypass options: the manual bypass answers for code 4; only multi: the multi one.
    Set({DI::SourceOptionManual, DI::SourceOptionMulti});
    EXPECT_EQ(MdlTrayHoldsPaper(ctx, 4, P::A3), 1);
    EXPECT_EQ(MdlTrayHoldsPaper(ctx, 4, P::Letter), 0);
    // The papers in both bypass trays stay as they were, so the two answers swap only because code
    // 4 now resolves to the other tray.
    Set(DI::SourceOptionManual, 0);
    EXPECT_EQ(MdlTrayHoldsPaper(ctx, 4, P::A3), 0);
    EXPECT_EQ(MdlTrayHoldsPaper(ctx, 4, P::Letter), 1);
    // Automatic selection: the large-capacity tray only when installed, and never when locked.
    EXPECT_EQ(MdlTrayHoldsPaper(ctx, 7, P::Legal), 0);
    Set(DI::SourceOptionLct1, 1);
    EXPECT_EQ(MdlTrayHoldsPaper(ctx, 7, P::Legal), 1);
    Set(DI::TrayLock25, 1);
    EXPECT_EQ(MdlTrayHoldsPaper(ctx, 7, P::Legal), 0);
    EXPECT_EQ(MdlTrayHoldsPaper(ctx, 11, P::Legal), 1);  // by its own code the lock is not tested
    EXPECT_EQ(MdlTrayHoldsPaper(ctx, 7, P::Letter), 1);  // multi bypass, installed
    // The paper query knows the external tray and single trays, not automatic selection.
    DWORD paper = 0, orientation = 7;
    EXPECT_EQ(MdlGetTrayPaper(ctx, 286, &paper, &orientation), 1);
    EXPECT_EQ(paper, P::DLT);
    // The variable started at 7, so reading 0 proves that the call wrote the orientation and did
    // not leave it alone.
    EXPECT_EQ(orientation, 0u);
    EXPECT_EQ(MdlGetTrayPaper(ctx, 3, &paper, &orientation), 1);
    EXPECT_EQ(paper, P::B5);
    EXPECT_EQ(orientation, 1u);
    EXPECT_EQ(MdlGetTrayPaper(ctx, 7, &paper, &orientation), 0);
}

// Runs one tray at a time through the queries by code, by automatic selection and by source feed,
// so that a tray wired to a neighbour's paper, orientation or lock setting shows up in its own
// row.
TEST_F(DerivedTest, EachTrayCodeReadsItsOwnPaperOrientationAndLock) {
    // Each row: the tray's settings by name, the installed options set, whether its code names
    // it and whether automatic selection takes it. Only this tray holds A4, fed landscape.
    struct Case {
        const char* what;
        DWORD code;
        WORD paper, orientation, lock;  // lock 0: the tray has none
        std::vector<WORD> installed;
        // The two can differ. With both bypass options on, code 4 resolves to the manual bypass,
        // which is empty in that row, so byCode is false; automatic selection looks at the multi
        // bypass as well and still finds the paper.
        bool byCode, automatic;
    };
    const std::vector<Case> cases = {
        {"tray 1", 1, Item::zdmTray1Paper, Item::zdmTrayOrient0, Item::zdmTrayLock0, {}, true, true},
        {"tray 2", 3, Item::zdmTray2Paper, Item::zdmTrayOrient1, Item::zdmTrayLock1, {}, true, true},
        {"tray 3", 2, Item::zdmTray3Paper, Item::zdmTrayOrient2, Item::zdmTrayLock2, {}, true, true},
        {"tray 4", 256, Item::zdmTray4Paper, Item::zdmTrayOrient3, Item::zdmTrayLock3, {}, true, true},
        {"tray 5", 261, Item::zdmTray5Paper, Item::zdmTrayOrient4, Item::zdmTrayLock4, {}, true, true},
        {"large-capacity, not installed", 11, Item::zdmTray26PaperLCT1, Item::zdmTrayOrient25, Item::zdmTrayLock25,
         {}, true, false},
        {"large-capacity", 11, Item::zdmTray26PaperLCT1, Item::zdmTrayOrient25, Item::zdmTrayLock25,
         {Item::zdmSourceOptionTypeLCT1}, true, true},
        {"manual bypass", 4, Item::zdmTray28PaperManual, Item::zdmTrayOrient27, Item::zdmTrayLock27,
         {Item::zdmSourceOptionTypeManual}, true, true},
        {"multi bypass", 4, Item::zdmTray29PaperMulti, Item::zdmTrayOrient28, Item::zdmTrayLock28,
         {Item::zdmSourceOptionTypeMulti}, true, true},
        {"multi bypass beside the manual one", 4, Item::zdmTray29PaperMulti, Item::zdmTrayOrient28,
         Item::zdmTrayLock28, {Item::zdmSourceOptionTypeManual, Item::zdmSourceOptionTypeMulti}, false, true},
        {"external tray 1", 286, Item::zdmTray30PaperExt1, Item::zdmTrayOrient29, 0, {}, false, false},
    };
    for (const Case& c : cases) {
        // Clears the paper, option and lock of the previous row. Otherwise automatic selection
        // could find A4 in a tray left over from an earlier pass.
        Reset(ctx);
        for (WORD option : c.installed) CfgSetItemValue(ctx, option, 1);
        CfgSetItemValue(ctx, c.paper, P::A4);
        CfgSetItemValue(ctx, c.orientation, 1);
        EXPECT_EQ(MdlTrayHoldsPaperOriented(ctx, c.code, P::A4, 1), c.byCode ? 1 : 0) << c.what;
        // The only A4 is fed landscape, so asking for portrait must fail in every row, whatever
        // the code resolves to.
        EXPECT_EQ(MdlTrayHoldsPaperOriented(ctx, c.code, P::A4, 0), 0) << c.what;
        EXPECT_EQ(MdlTrayHoldsPaperOriented(ctx, kTrayCodeAuto, P::A4, 1), c.automatic ? 1 : 0) << c.what;
        Set(DI::DefaultSource, c.code);
        // The result is a pair of bits: 1 for the paper fed portrait, 2 for the paper fed
        // landscape. With A4 fed landscape only, the expected value is 2 or 0.
        EXPECT_EQ(MdlGetSourceFeedFlags(ctx, P::A4), c.byCode ? 2 : 0) << c.what;
        Set(DI::DefaultSource, kTrayCodeAuto);
        EXPECT_EQ(MdlGetSourceFeedFlags(ctx, P::A4), c.automatic ? 2 : 0) << c.what;
        if (c.lock != 0) {
            // A lock takes the tray out of automatic selection only.
            CfgSetItemValue(ctx, c.lock, 1);
            EXPECT_EQ(MdlTrayHoldsPaper(ctx, kTrayCodeAuto, P::A4), 0) << c.what;
            EXPECT_EQ(MdlTrayHoldsPaper(ctx, c.code, P::A4), c.byCode ? 1 : 0) << c.what;
        }
    }
    // The paper query alone knows the external tray.
    DWORD paper = 0, orientation = 0;
    // This relies on the external tray being the last row of the table. Reset runs at the start of
    // a pass, so the A4 and the landscape feed of that row are still set when the loop ends.
    EXPECT_EQ(MdlGetTrayPaper(ctx, 286, &paper, &orientation), 1);
    EXPECT_EQ(paper, P::A4);
    EXPECT_EQ(orientation, 1u);
}

TEST_F(DerivedTest, SourceFeedFlagsAndSameSizeValues) {
    Paper(P::A4);
    Set(DI::Tray1Paper, P::A4);
    Set(DI::Tray2Paper, P::A4);
    Set(DI::TrayOrient1, 1);
    Set(DI::TrayExt1Paper, P::A4);
    struct Case {
        DWORD source;
        LONG flags;
    };
    // Tray 1 feeds A4 portrait and gives 1, and tray 2 feeds it landscape and gives 2. Automatic
    // selection combines both trays into 3. The external tray holds A4 too but adds nothing, and
    // an unknown code gives 0.
    for (const Case& c : std::vector<Case>{{1, 1}, {3, 2}, {2, 0}, {7, 3}, {286, 0}, {12345, 0}}) {
        Set(DI::DefaultSource, c.source);
        EXPECT_EQ(MdlGetSourceFeedFlags(ctx, P::A4), c.flags) << c.source;
    }
    // With the external tray as source no feed-dependent value holds, but the same-size
    // values still answer for their own trays.
    Set({DI::Fin2000, DI::FuncSelectStaple});
    Set(DI::StapleType, 49);
    Set(DI::DefaultSource, 286);
    EXPECT_EQ(D(723), 0);
    EXPECT_EQ(D(727), 0);
    const LONG sameSize[] = {1, 1, 1, 0, 0, 0, 0};  // 820 automatic, tray 1, 2, 3, 4, LCT, bypass
    // The source is still 286 here, which shows that these values look at their own trays and not
    // at the selected source. Only trays 1 and 2 hold A4, so 820, 821 and 822 are 1.
    for (WORD i = 0; i < 7; ++i) EXPECT_EQ(D(static_cast<WORD>(820 + i)), sameSize[i]) << 820 + i;
    // Automatic selection with every tray locked: no feed, and QXD_SameSizeAuto is 0.
    Set(DI::DefaultSource, 7);
    // Baseline before locking: staple code 49 accepts either feed, so 727 answers 1 as long as
    // automatic selection finds the paper. The 0 further down is then due to the locks.
    EXPECT_EQ(D(727), 1);
    Set({DI::TrayLock0, DI::TrayLock1, DI::TrayLock2, DI::TrayLock3, DI::TrayLock4, DI::TrayLock25, DI::TrayLock27,
         DI::TrayLock28});
    EXPECT_EQ(MdlGetSourceFeedFlags(ctx, P::A4), 0);
    EXPECT_EQ(D(820), 0);
    EXPECT_EQ(D(727), 0);
    // Tray 1 is locked by now, but its own same-size value does not test the lock. Only the
    // automatic value 820 dropped to 0.
    EXPECT_EQ(D(821), 1);
}

// Checks when N-up and duplex turn the page. A layout type counts only while its function is
// switched on, which the last row tests with types set and both functions off.
TEST_F(DerivedTest, SheetOrientation) {
    struct Case {
        int orientation, nup, nupType, duplex, duplexType;
        LONG landscape;
    };
    // The sheet starts from the page orientation and some types turn it. N-up types 1, 4 and 18
    // turn it, so a landscape page with type 4 becomes a portrait sheet; 0 and 19 do not. Duplex
    // types 17 and 20 turn it, and 16 does not.
    for (const Case& c : std::vector<Case>{{1, 0, 0, 0, 0, 0},   {2, 0, 0, 0, 0, 1},   {1, 1, 1, 0, 0, 1},
                                           {1, 1, 18, 0, 0, 1},  {1, 1, 19, 0, 0, 0},  {2, 1, 4, 0, 0, 0},
                                           {1, 1, 0, 0, 0, 0},   {2, 0, 0, 1, 17, 0},  {2, 0, 0, 1, 16, 1},
                                           {1, 0, 0, 1, 20, 1},  {1, 1, 0, 1, 17, 1},  {1, 0, 5, 0, 17, 0}}) {
        Set(DI::Orientation, c.orientation);
        Set(DI::FuncSelectNup, c.nup);
        Set(DI::NUPType, c.nupType);
        Set(DI::FuncSelectDuplex, c.duplex);
        Set(DI::DuplexType, c.duplexType);
        EXPECT_EQ(MdlIsSheetLandscape(ctx), c.landscape)
            << c.orientation << " " << c.nup << "/" << c.nupType << " " << c.duplex << "/" << c.duplexType;
        EXPECT_EQ(D(819), c.landscape);
    }
}

// One finisher installed, paper A4 (or the given paper) in tray 1 fed as given.
struct StapleCase {
    DI option;
    WORD item;
    DWORD staple;
    bool landscapeFed, landscapeSheet;
    LONG expected;
    // Kept last and with a default, so that rows about A4 can leave it out.
    WORD paper = P::A4;
};

TEST_F(DerivedTest, StapleRulesFollowTheMatrix) {
    // In the notes below, match means that the paper is fed in the same direction as the sheet,
    // cross that the two differ, and any that the direction is ignored. For example, code 1 on
    // Fin2000 is cross: portrait feed with a landscape sheet gives 1. Code 17 is match: portrait
    // feed with a portrait sheet gives 1.
    const std::vector<StapleCase> cases = {
        // Fin2000/Fin3000: 1, 2 cross; 17, 18 match; 49, 50 any; 68 never.
        {DI::Fin2000, 727, 1, false, true, 1},      {DI::Fin2000, 727, 2, false, false, 0},
        {DI::Fin3000, 727, 17, false, false, 1},    {DI::Fin2000, 727, 18, true, false, 0},
        {DI::Fin2000, 727, 49, true, false, 1},     {DI::Fin2000, 727, 49, true, true, 1},
        {DI::Fin2000, 727, 68, false, false, 0},    {DI::Fin2000, 727, 99, false, false, 0},
        {DI::Fin2000, 727, 65, true, true, 1},      {DI::Fin2000, 727, 67, true, false, 1},
        {DI::Fin2000, 727, 33, false, false, 0, P::A5},  // no extension for stapling
        // Fin1000: only 33 and 34.
        {DI::Fin1000, 758, 33, false, false, 1},    {DI::Fin1000, 758, 34, false, true, 1},
        {DI::Fin1000, 758, 49, false, false, 0},
        // Type14: 49 match, 50 cross; a landscape-fed tray answers only for a landscape sheet.
        {DI::Type14, 742, 49, true, true, 1},       {DI::Type14, 742, 49, true, false, 0},
        {DI::Type14, 742, 50, true, false, 1},      {DI::Type14, 742, 33, false, false, 0},
        // Type14 with B5: the portrait feed does not count.
        {DI::Type14, 742, 49, false, false, 0, P::B5}, {DI::Type14, 742, 49, true, true, 1, P::B5},
        {DI::Type14, 742, 50, false, true, 0, P::B5},
        // Type15: 49/50 any, 65 match, 66/67 cross, 33 never.
        {DI::Type15, 774, 50, true, false, 1},      {DI::Type15, 774, 65, false, true, 0},
        {DI::Type15, 774, 66, false, true, 1},      {DI::Type15, 774, 33, false, false, 0},
        // FIN1: 68 portrait-fed, neither B5 nor Legal.
        {DI::FinMF, 807, 68, false, true, 1},       {DI::FIN1NA, 807, 68, true, false, 0},
        {DI::FinMF, 807, 68, false, false, 0, P::Legal}, {DI::FinMF, 807, 68, false, false, 0, P::B5},
        {DI::FinMF, 807, 34, true, false, 1},
        // FIN2, FIN3, FIN4.
        {DI::Fin50, 815, 65, false, false, 1},      {DI::Fin100, 799, 66, true, false, 1},
        {DI::FIN4EU, 735, 33, false, true, 0},      {DI::FIN4NoPunch, 735, 68, false, false, 0},
        {DI::FIN4NE, 735, 1, false, true, 0},
    };
    for (const StapleCase& c : cases) {
        Reset(ctx);
        Set(c.option, 1);
        Paper(c.paper);
        Tray1(c.paper, c.landscapeFed);
        Sheet(c.landscapeSheet);
        // Reset left FuncSelectStaple at 0 and no row sets it, yet many rows expect 1. The staple
        // slots therefore judge the code, whether or not stapling is switched on.
        Set(DI::StapleType, c.staple);
        EXPECT_EQ(D(c.item), c.expected) << "item " << c.item << " staple " << c.staple << " paper " << c.paper
                                         << " fed " << c.landscapeFed << " sheet " << c.landscapeSheet;
        // The same with the paper in no tray.
        Set(DI::Tray1Paper, P::DLT == c.paper ? P::A3 : P::DLT);
        // The staple code, feed and sheet stay the same and only the paper in tray 1 is swapped
        // for a different one, so rows that gave 1 must now drop to 0.
        EXPECT_EQ(D(c.item), 0) << c.item;
    }
}

struct PunchCase {
    // More than one option can be on at once, which is needed to test which variant wins and what
    // a no-punch part does. They are plain switches, so their order inside a row has no effect.
    std::vector<DI> options;
    WORD item;
    DWORD punch;
    WORD paper;
    bool landscapeFed, landscapeSheet;
    LONG expected;
};

TEST_F(DerivedTest, PunchRulesFollowTheFirstInstalledVariant) {
    // Several rows are meant to be read in pairs. Code 17 on landscape-fed A4 gives 1 with
    // Fin2000NA alone but 0 once plain Fin2000 is on as well, because Fin2000 decides first and
    // does not know 17. Code 1 on Fin2000 gives 1 until Fin2000NoPunch joins it.
    const std::vector<PunchCase> cases = {
        {{DI::Fin2000}, 726, 1, P::A4, false, false, 1},
        {{DI::Fin2000}, 726, 2, P::A4, false, false, 0},
        {{DI::Fin2000}, 726, 2, P::A4, true, false, 1},
        {{DI::Fin2000}, 726, 17, P::A4, true, true, 0},     // not a code of the variant
        {{DI::Fin2000}, 726, 1, P::A5, false, false, 1},    // A5 through the extension
        {{DI::Fin2000, DI::Fin2000NoPunch}, 726, 1, P::A4, false, false, 0},
        {{DI::Fin3000, DI::Fin3000NoPunch}, 726, 1, P::A4, false, false, 0},
        {{DI::Fin2000NA}, 726, 17, P::A4, true, true, 1},
        {{DI::Fin2000NA}, 726, 17, P::A4, false, false, 0}, // narrow paper fed portrait
        {{DI::Fin2000NA}, 726, 17, P::A3, false, false, 1},
        {{DI::Fin2000NA}, 726, 19, P::A3, false, true, 1},
        {{DI::Fin2000NA}, 726, 18, P::A3, true, false, 1},
        {{DI::Fin2000EU}, 726, 34, P::A3, false, true, 1},
        {{DI::Fin2000EU}, 726, 18, P::A3, true, false, 0},
        {{DI::Fin2000NE}, 726, 49, P::A4, false, false, 1},
        {{DI::Fin2000NE}, 726, 51, P::A4, true, false, 1},
        {{DI::Fin3000NA3}, 726, 1, P::A4, false, false, 0},
        {{DI::Fin3000NA3}, 726, 17, P::A4, true, true, 1},
        // The first installed variant decides: plain Fin2000 before the NA variant.
        {{DI::Fin2000, DI::Fin2000NA}, 726, 17, P::A4, true, true, 0},
        {{DI::FinMF}, 806, 3, P::A4, true, false, 1},
        {{DI::FIN1NE}, 806, 49, P::A4, false, false, 1},
        {{DI::FIN1NE, DI::FIN1NoPunch}, 806, 49, P::A4, false, false, 0},
        {{DI::Fin50}, 814, 1, P::A4, false, false, 1},
        {{DI::FIN2EU}, 814, 33, P::A3, false, false, 1},
        {{DI::FIN2NE, DI::FIN2NoPunch}, 814, 49, P::A4, false, false, 0},
        {{DI::Fin100}, 798, 2, P::A4, false, true, 1},
        {{DI::FIN3NA, DI::FIN3NoPunch}, 798, 17, P::A4, true, true, 0},
        {{DI::FIN4NA2}, 734, 1, P::A4, false, false, 1},
        {{DI::FIN4NE}, 734, 49, P::A4, false, false, 0},
        {{DI::FIN4EU}, 734, 17, P::A4, true, true, 1},
        {{DI::FIN4NoPunch}, 734, 33, P::A4, true, true, 1},  // FIN4 has no no-punch test
        {{DI::FIN4NoPunch}, 734, 1, P::A4, false, false, 0},
        {{}, 726, 1, P::A4, false, false, 0},
    };
    for (const PunchCase& c : cases) {
        Reset(ctx);
        for (DI o : c.options) Set(o, 1);
        Paper(c.paper);
        Tray1(c.paper, c.landscapeFed);
        Sheet(c.landscapeSheet);
        // As with stapling, the function switch stays off here: the punch slot answers for the
        // code itself. Only the forced feed takes the switch into account.
        Set(DI::PunchType, c.punch);
        EXPECT_EQ(D(c.item), c.expected) << "item " << c.item << " punch " << c.punch << " paper " << c.paper
                                         << " fed " << c.landscapeFed << " sheet " << c.landscapeSheet;
    }
}

// Slot layout used here: base is portrait feed, base+1 landscape feed, base+2 the plain size list,
// base+5 the list with its extension, and base+6 drops narrow paper. The bases are 723, 803 and
// 811.
TEST_F(DerivedTest, SevenSlotGroupsAndTheHltExtension) {
    // Fin2000/Fin3000 with only its Fin3000 part: HLT is not in the extension.
    Set(DI::Fin3000, 1);
    Paper(P::HLT);
    Tray1(P::HLT, false);
    EXPECT_EQ(D(723), 0);
    EXPECT_EQ(D(728), 0);
    Tray1(P::HLT, true);
    EXPECT_EQ(D(724), 0);
    // Tray 1 still feeds HLT landscape, so 724 is the feed slot that can change. Adding a Fin2000
    // part is what brings HLT into the extension, and 724 and 728 go from 0 to 1.
    Set(DI::Fin2000NE, 1);
    EXPECT_EQ(D(724), 1);
    EXPECT_EQ(D(728), 1);
    EXPECT_EQ(D(725), 0);  // size list without extension
    // Long paper is never landscape-fed for finishing; narrow paper sets base+6 to 0.
    Reset(ctx);
    Set(DI::FIN1EU, 1);
    Paper(P::A3);
    Tray1(P::A3, true);
    EXPECT_EQ(D(804), 0);
    Tray1(P::A3, false);
    EXPECT_EQ(D(803), 1);
    EXPECT_EQ(D(809), 1);
    Paper(P::A4);
    Tray1(P::A4, true);
    EXPECT_EQ(D(804), 1);
    EXPECT_EQ(D(809), 0);
    // HLT for the FIN2 group needs the group installed.
    Reset(ctx);
    Paper(P::HLT);
    EXPECT_EQ(D(816), 0);
    Set(DI::FIN2NA, 1);
    // No tray is loaded after Reset, so this also shows that a size-list slot does not ask whether
    // the paper is present. Papers of the plain list, such as A3, get a 1 from 816 even with no
    // finisher installed.
    EXPECT_EQ(D(816), 1);
}

TEST_F(DerivedTest, MachineExceptionsOfTheSlots) {
    struct Case {
        DI option;
        WORD item;
        WORD paper;
        bool landscapeFed;
        LONG machine, expected;
    };
    // Most exceptions come with a control row. A5 on 731 gives 0 for machine 138 and 1 for 141.
    // Executive on 740 gives 0 for 131 and 137 but 1 for 141, and B5 on 131 still gives 1, so that
    // exception concerns the paper and not the whole slot.
    for (const Case& c : std::vector<Case>{
             {DI::FIN4NA2, 731, P::A5, false, 138, 0}, {DI::FIN4NA2, 731, P::A5, false, 141, 1},
             {DI::FIN4NA2, 732, P::A5, true, 138, 0},  {DI::FIN4NA2, 732, P::A5, true, 141, 1},
             {DI::Type14, 739, P::B5, false, 141, 0},  {DI::Type14, 739, P::K16, false, 141, 0},
             {DI::Type14, 739, P::Executive, false, 141, 0}, {DI::Type14, 739, P::A4, false, 141, 1},
             {DI::Type14, 740, P::Executive, true, 131, 0},  {DI::Type14, 740, P::Executive, true, 137, 0},
             {DI::Type14, 740, P::Executive, true, 141, 1},  {DI::Type14, 740, P::B5, true, 131, 1},
             {DI::Type15, 771, P::Unnamed512, false, 142, 0}, {DI::Type15, 771, P::Unnamed512, false, 141, 1},
             {DI::Type15, 772, P::Unnamed512, true, 141, 0},  // long paper
             {DI::Fin1000, 756, P::A4, true, 141, 1},     {DI::Fin1000, 755, P::A5, false, 141, 0}}) {
        Reset(ctx);
        // Must follow Reset, which puts the machine id back to 141.
        ctx->modelRecord->machineId = c.machine;
        Set(c.option, 1);
        Paper(c.paper);
        Tray1(c.paper, c.landscapeFed);
        EXPECT_EQ(D(c.item), c.expected) << c.item << " paper " << c.paper << " machine " << c.machine;
    }
}

TEST_F(DerivedTest, FinBFValues) {
    struct Case {
        WORD paper;
        bool landscapeFed, landscapeSheet;
        DWORD staple;
        LONG v787, v788, v789, v790, v792;
    };
    Set(DI::FinBF, 1);
    // In these rows 787 holds for long paper fed portrait, 788 for landscape feed and 789 for A4
    // or Letter fed portrait; 790 is 1 exactly where 787 or 789 is. 792 judges the staple code: 33
    // and 65 need feed and sheet to agree, 34 and 66 need them to differ. Portrait-fed B5 gets
    // nothing.
    for (const Case& c : std::vector<Case>{
             {P::A3, false, false, 33, 1, 0, 0, 1, 1}, {P::A3, false, true, 33, 1, 0, 0, 1, 0},
             {P::A3, false, true, 34, 1, 0, 0, 1, 1},  {P::A4, true, true, 65, 0, 1, 0, 0, 1},
             {P::A4, true, false, 65, 0, 1, 0, 0, 0},  {P::A4, true, false, 66, 0, 1, 0, 0, 1},
             {P::A4, false, false, 49, 0, 0, 1, 1, 1}, {P::B5, true, false, 50, 0, 1, 0, 0, 1},
             {P::Letter, false, false, 68, 0, 0, 1, 1, 1}, {P::B5, false, false, 68, 0, 0, 0, 0, 0},
             {P::Legal, false, false, 68, 1, 0, 0, 1, 1},  {P::A4, false, false, 12, 0, 0, 1, 1, 0}}) {
        // There is no Reset in this loop. It works because a row rewrites the paper, tray, sheet
        // and staple code, while FinBF stays on throughout.
        Paper(c.paper);
        Tray1(c.paper, c.landscapeFed);
        Sheet(c.landscapeSheet);
        Set(DI::StapleType, c.staple);
        // Collecting the five values first lets one failed comparison print all of them side by
        // side.
        const std::vector<LONG> got = {D(787), D(788), D(789), D(790), D(792)};
        EXPECT_EQ(got, (std::vector<LONG>{c.v787, c.v788, c.v789, c.v790, c.v792}))
            << "paper " << c.paper << " staple " << c.staple;
    }
    Set(DI::FinBF, 0);
    Paper(P::A3);
    Tray1(P::A3, false);
    Set(DI::StapleType, 33);
    // Paper, feed, sheet and staple are those of the first row, which gave 1, so the 0 is due to
    // FinBF being off. 791 below does not need the finisher.
    EXPECT_EQ(D(792), 0);
    EXPECT_EQ(D(791), 1);
}

struct FeedCase {
    std::vector<DI> options;
    bool punchOn;
    DWORD punch;
    bool stapleOn;
    DWORD staple;
    bool landscapeSheet;
    LONG feed;
    WORD paper = P::A4;
};

// The result is 0 when no feed fits or no finisher is there, 1 for portrait, 2 for landscape and 3
// when either feed will do. A usable punch code decides first; otherwise the staple code does.
TEST_F(DerivedTest, FinishingFeed) {
    // Example: on Fin2000, punch 1 with staple 49 gives 1 for a portrait sheet and 2 for a
    // landscape one, since the punch follows the sheet. With punching off, the same staple 49
    // leaves the feed open and gives 3.
    const std::vector<FeedCase> cases = {
        {{}, true, 1, true, 33, false, 0},
        {{DI::Fin2000}, false, 0, false, 0, false, 3},
        {{DI::Fin2000}, true, 1, true, 49, false, 1},
        {{DI::Fin2000}, true, 1, true, 49, true, 2},
        {{DI::Fin2000}, true, 35, false, 0, false, 2},
        {{DI::Fin2000}, true, 5, true, 33, true, 2},       // unknown punch code goes on to the staple
        {{DI::Fin2000, DI::Fin2000NoPunch}, true, 1, true, 34, false, 2},
        {{DI::Fin2000}, false, 1, true, 49, false, 3},
        {{DI::Fin2000}, false, 0, true, 68, false, 0},
        {{DI::Fin2000}, true, 1, true, 33, false, 1, P::A5},  // with extension
        {{DI::Fin2000}, true, 1, true, 33, false, 0, P::K8 + 1},
        {{DI::FIN4NoPunch}, true, 2, true, 33, false, 2},  // FIN4 punches regardless
        {{DI::FIN4EU}, true, 49, true, 66, true, 1},        // 49 is no FIN4 punch code
        {{DI::Fin1000}, true, 1, true, 33, true, 2},        // Fin1000 does not punch
        {{DI::Fin1000}, false, 0, true, 49, false, 0},
        {{DI::Fin1000}, false, 0, true, 34, false, 2},
        {{DI::Fin1000}, false, 0, true, 33, false, 0, P::A5},  // no extension
        {{DI::FinBF}, false, 0, true, 68, true, 1},
        {{DI::FinBF}, false, 0, true, 33, false, 0, P::B5},
        {{DI::FinMF}, false, 0, true, 68, true, 1},
        {{DI::FIN1NoPunch}, true, 1, true, 67, false, 2},
        {{DI::Type14}, false, 0, true, 49, true, 2},
        {{DI::Type14}, false, 0, true, 50, true, 1},
        {{DI::Type14}, false, 0, true, 65, true, 0},
        {{DI::Type15}, false, 0, true, 33, false, 0},
        {{DI::Type15}, false, 0, true, 65, false, 1},
        // The first installed group in order decides.
        {{DI::Fin1000, DI::FinMF}, false, 0, true, 68, false, 0},
        {{DI::FIN4NA2, DI::FinBF}, false, 0, true, 68, false, 1},
    };
    for (const FeedCase& c : cases) {
        Reset(ctx);
        for (DI o : c.options) Set(o, 1);
        Paper(c.paper);
        // The tray is fed portrait in all rows, though many expect 2. The forced feed follows from
        // the codes and the sheet, not from how the tray is loaded.
        Tray1(c.paper, false);
        Sheet(c.landscapeSheet);
        Set(DI::FuncSelectPunch, c.punchOn);
        Set(DI::PunchType, c.punch);
        Set(DI::FuncSelectStaple, c.stapleOn);
        Set(DI::StapleType, c.staple);
        EXPECT_EQ(MdlGetFinishingFeed(ctx), c.feed)
            << "punch " << c.punchOn << "/" << c.punch << " staple " << c.stapleOn << "/" << c.staple;
        // A result of 3 must leave both flags at 0, as nothing is forced then; the same goes for
        // 0.
        EXPECT_EQ(D(827), c.feed == 1 ? 1 : 0);
        EXPECT_EQ(D(828), c.feed == 2 ? 1 : 0);
        EXPECT_EQ(MdlIsForceFeedPortrait(ctx), c.feed == 1 ? 1 : 0);
        EXPECT_EQ(MdlIsForceFeedLandscape(ctx), c.feed == 2 ? 1 : 0);
    }
}

// Each value tells whether the tray named by one setting has the same paper and the same feed as
// the source. Tray 2 (code 3) has A4 portrait, tray 3 (code 2) A4 landscape and tray 1 B5, so
// naming 3 matches only source 3 among the single trays.
TEST_F(DerivedTest, OtherTraysAgainstTheSource) {
    Set(DI::Tray1Paper, P::B5);
    Set(DI::Tray2Paper, P::A4);
    Set(DI::Tray3Paper, P::A4);
    Set(DI::TrayOrient2, 1);
    struct Case {
        DWORD named, source;
        LONG machine, expected;
    };
    // The order matters: entry k is the setting read by derived id 836 + k, so 125 belongs to 836
    // and 1003 to 839.
    const WORD settings[] = {125, 123, 127, 1003};
    for (int k = 0; k < 4; ++k) {
        for (const Case& c : std::vector<Case>{{3, 3, 141, 1},
                                               {3, 2, 141, 0},     // same paper, other orientation
                                               {3, 1, 141, 0},
                                               {3, 7, 141, 0},     // automatic counts as tray 1
                                               {3, 7, 138, 1},     // except on this machine
                                               {1, 7, 141, 1},
                                               {7, 7, 141, 0},     // automatic names no single tray
                                               {4, 3, 141, 0},     // bypass not installed
                                               {286, 3, 141, 0}}) {
            ctx->modelRecord->machineId = c.machine;
            CfgSetItemValue(ctx, settings[k], c.named);
            Set(DI::DefaultSource, c.source);
            EXPECT_EQ(D(static_cast<WORD>(836 + k)), c.expected)
                << 836 + k << " named " << c.named << " source " << c.source << " machine " << c.machine;
        }
        // Cleared so that a tray name left in this setting cannot influence the ids tested after
        // it.
        CfgSetItemValue(ctx, settings[k], 0);
    }
}

TEST_F(DerivedTest, GettersFollowWritesAndKeepContextsApart) {
    SettingsContext* other = ContextFor(kModel);
    ASSERT_NE(other, nullptr);
    Reset(other);
    for (int round = 0; round < 3; ++round) {
        // Both contexts are written before either is read. If the getter shared state between
        // them, ctx would return the value of the other one, for example 65 in place of 33.
        Set(DI::StapleType, 33 + round);
        CfgSetItemValue(other, MdlDerivedInputItem(DI::StapleType), 65 + round);
        EXPECT_EQ(MdlGetDerivedInput(ctx, DI::StapleType), CfgGetItemValue(ctx, Item::zdmStapleType));
        EXPECT_EQ(MdlGetDerivedInput(ctx, DI::StapleType), 33u + round);
        EXPECT_EQ(MdlGetDerivedInput(other, DI::StapleType), 65u + round);
    }
    // Bit settings read as 0 or 1.
    Set(DI::TrayLock27, 1);
    EXPECT_EQ(MdlGetDerivedInput(ctx, DI::TrayLock27), 1u);
    // The lock was set in ctx only, so this checks that the write did not reach the second
    // context.
    EXPECT_EQ(MdlGetDerivedInput(other, DI::TrayLock27), 0u);
    CfgSetItemValue(ctx, Item::zdmBackCoverInputTray, 261);
    EXPECT_EQ(MdlGetBackCoverInputTray(ctx), 261u);
}

TEST_F(DerivedTest, EachContextKeepsTheDescriptorsItsGettersFoundInItsOwnWorkRecord) {
    // More contexts than any small shared cache would hold, read in turns on one thread.
    std::vector<SettingsContext*> contexts{ctx};
    for (int i = 0; i < 10; ++i) {
        contexts.push_back(ContextFor(kModel));
        ASSERT_NE(contexts.back(), nullptr);
    }
    // Fills the slots of all eleven contexts before any is checked. With the check in the same
    // loop, a later context overwriting an earlier one would go unnoticed.
    for (SettingsContext* c : contexts) {
        MdlGetDerivedInput(c, DI::NUPType);
        MdlGetDerivedInput(c, DI::TrayLock25);
    }
    for (SettingsContext* c : contexts) {
        // The slots are indexed by the DerivedInput number and hold the descriptor that
        // CfgFindItem returns for the same context, so a pointer from another context fails the
        // comparison.
        ItemDescriptor* const* slots = c->work->derivedInputSlots;
        EXPECT_EQ(slots[static_cast<int>(DI::NUPType)], CfgFindItem(c, Item::zdmNUPType));
        EXPECT_EQ(slots[static_cast<int>(DI::TrayLock25)], CfgFindItem(c, Item::zdmTrayLock25));
    }
    // A kept slot reads the current value.
    CfgSetItemValue(contexts[3], Item::zdmNUPType, 4);
    // The slot was filled before the write, so reading 4 shows that the slot keeps the descriptor
    // and not a copy of the value.
    EXPECT_EQ(MdlGetDerivedInput(contexts[3], DI::NUPType), 4u);
}

// Switches on one member at a time and expects its own group, and no other, to report as
// installed. A member listed in two groups would fail here.
TEST_F(DerivedTest, GroupTestsTakeAnyMember) {
    for (const FinisherGroupRow& g : MdlFinisherGroupRows()) {
        for (DI member : g.members) {
            Reset(ctx);
            EXPECT_FALSE(MdlIsFinisherInstalled(ctx, g.group));
            Set(member, 1);
            for (const FinisherGroupRow& h : MdlFinisherGroupRows())
                EXPECT_EQ(MdlIsFinisherInstalled(ctx, h.group) != 0, h.group == g.group) << MdlDerivedInputItem(member);
        }
    }
    Reset(ctx);
    Set(DI::Fin3000NoPunch, 1);
    // A no-punch option on its own already counts as an installed part. The combined group is
    // present through its Fin3000 half, while the Fin2000 half stays absent, a difference the HLT
    // extension depends on.
    EXPECT_FALSE(MdlIsFin2000PartInstalled(ctx));
    EXPECT_TRUE(MdlIsFin3000PartInstalled(ctx));
    EXPECT_TRUE(MdlIsFinisherInstalled(ctx, FinisherGroup::Fin2000Fin3000));
}

// Follows the whole path from a condition in the model text to a derived value: Judge1 of kModel
// reads item 742, the staple slot of Type14.
TEST_F(DerivedTest, ModelConditionsReadTheDerivedValue) {
    const NodeConditionBlock* block = MdlFindBlockByKey(407, ctx);
    ASSERT_NE(block, nullptr);
    Set(DI::Type14, 1);
    Paper(P::A4);
    Tray1(P::A4, true);
    Sheet(true);
    Set(DI::StapleType, 49);
    // Staple code 49 on Type14 needs feed and sheet to agree. Both are landscape here, so the
    // judge gives 1; turning only the sheet to portrait below makes it 0. The same block is used
    // both times, so the value is worked out at evaluation and not when the model is loaded.
    EXPECT_EQ(MdlEvalBlockJudge(block, 0, ctx), 1);
    Sheet(false);
    EXPECT_EQ(MdlEvalBlockJudge(block, 0, ctx), 0);
}

}  // namespace
