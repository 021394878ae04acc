// The feature-module table, dispatch through a context's HookList, and the behaviour of
// modules 1, 4, 6 and 9.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "model_context.h"
#include "store_fixture.h"
#include "store/bidi_query.h"
#include "store/chapters.h"
#include "session/feature_modules.h"
#include "settings/hook_dispatch.h"
#include "store/item_store.h"
#include "model/judge_eval.h"
#include "store/module_data.h"
#include "store/presets.h"
#include "store/settings_files.h"
#include "store/stamps.h"

namespace {

// The order matters to the copy test: it stores 10 + index in these items, so the value found in
// all five afterwards tells which one was the source. Index 1 gives 11, index 3 gives 13 and index
// 4 gives 14.
constexpr WORD kMedia[5] = {Item::zdmCoverMediaType, Item::zdmBackCoverMediaType, Item::zdmMPInputMediaType,
                            Item::zdmChapterMediaType, Item::zdmReverseCoverMediaType};

// Hooks that note their module number and answer as told.
std::vector<int> g_visits;
// Module and Answer are template parameters because a hook slot takes a plain function pointer,
// which can carry no captured state. Each instantiation is a function of its own, and what it
// notes has to go to the global g_visits.
template <int Module, LONG Answer>
LONG NoteEvent(SettingsContext*, LONG, void*, void*) {
    g_visits.push_back(Module);
    return Answer;
}
// The same for the item-hook signature, which takes the item or code as a WORD in place of the
// event number and record.
template <int Module, LONG Answer>
LONG NoteItem(SettingsContext*, WORD, void*) {
    g_visits.push_back(Module);
    return Answer;
}

// Module(i) reaches the context's own copy of a table entry, so a test can swap hooks or set them
// to null without changing the shared table or another context.
class FeatureModulesTest : public StoreContextTest {
protected:
    void SetUp() override {
        StoreContextTest::SetUp();
        // g_visits is global and outlives a test, so visits left by an earlier test in the same
        // process would otherwise be counted here.
        g_visits.clear();
    }
    FeatureModule& Module(int i) { return ctx->work->hookList->modules[i]; }
    // Widening through LONG_PTR keeps the sign: -1 is stored with all bits of the pointer-sized
    // value set. Signed() cuts the value back to 32 bits and gets -1 again.
    void SetSigned(WORD id, LONG v) { Set(id, static_cast<ULONG_PTR>(static_cast<LONG_PTR>(v))); }
    LONG Signed(WORD id) { return static_cast<LONG>(Value(id)); }
};

// The shared table keeps a null data pointer in every entry. Only a context's copy of module 4
// gets a block, 8 zero bytes long, and two contexts must not share it.
TEST_F(FeatureModulesTest, EveryContextCopiesTheTenModulesWithItsOwnZeroedData) {
    LONG count = 0;
    const FeatureModule* table = CfgGetFeatureModuleTable(&count);
    ASSERT_EQ(count, 10);
    SettingsContext* other = NewContext(0);
    for (int i = 0; i < count; ++i) {
        EXPECT_EQ(table[i].data, nullptr) << i;
        EXPECT_EQ(Module(i).dataSize, i == 4 ? 8 : 0) << i;
        EXPECT_EQ(Module(i).eventHook, table[i].eventHook) << i;
    }
    const BYTE* data = static_cast<const BYTE*>(Module(4).data);
    // Fatal on purpose, since the loop below reads through this pointer.
    ASSERT_NE(data, nullptr);
    EXPECT_NE(data, other->work->hookList->modules[4].data) << "each context has its own block";
    for (int k = 0; k < 8; ++k) EXPECT_EQ(data[k], 0);
}

// Module 0 answers 0, so the walk goes on. Module 1 has no hook and is passed over. Module 2
// answers 1, which ends the walk before module 3, hence the visits 0 and 2.
TEST_F(FeatureModulesTest, DispatchStopsAtTheFirstNonZeroAnswerAndPassesMissingHooks) {
    Module(0).eventHook = NoteEvent<0, 0>;
    Module(1).eventHook = nullptr;
    Module(2).eventHook = NoteEvent<2, 1>;
    Module(3).eventHook = NoteEvent<3, 1>;
    CfgDispatchEvent(ctx, 999, nullptr);
    EXPECT_EQ(g_visits, (std::vector<int>{0, 2}));

    g_visits.clear();
    Module(0).itemHook = NoteItem<0, 0>;
    Module(1).itemHook = nullptr;
    Module(2).itemHook = NoteItem<2, 0>;
    // The answer 7 shows that any non-zero value ends the walk, not just 1. Modules 4 and 5 are
    // therefore not reached, and the library's own hook in module 4 has no say here.
    Module(3).itemHook = NoteItem<3, 7>;
    Module(5).itemHook = NoteItem<5, 1>;
    CfgDispatchItemHook(ctx, 9999);
    EXPECT_EQ(g_visits, (std::vector<int>{0, 2, 3}));

    // The modules of the library answer their own codes and so end the dispatch.
    for (WORD code : {WORD{kCodeStampSave}, WORD{303}, WORD{kCodeSeparationCycle}}) {
        // Hooks set above are removed so that only library hooks stand before module 8. Modules 6
        // and 7 keep the hooks they came with; for the separation-cycle code the visit to module 8
        // shows that they let it pass.
        for (int i : {0, 2, 3, 5}) Module(i).itemHook = nullptr;
        Module(1).itemHook = CfgStampValueHook;
        Module(4).itemHook = CfgCoverMediaItemHook;
        Module(8).itemHook = NoteItem<8, 1>;
        g_visits.clear();
        CfgDispatchItemHook(ctx, code);
        // Modules 1 and 4 stand before module 8; module 9 stands after it.
        const std::vector<int> expected = code == kCodeSeparationCycle ? std::vector<int>{8} : std::vector<int>{};
        EXPECT_EQ(g_visits, expected) << code;
    }

    // Without a HookList nothing runs.
    HookList* list = ctx->work->hookList;
    ctx->work->hookList = nullptr;
    g_visits.clear();
    CfgDispatchEvent(ctx, 999, nullptr);
    CfgDispatchItemHook(ctx, 1);
    EXPECT_TRUE(g_visits.empty());
    ctx->work->hookList = list;
}

// Module 9 is the last of the ten, so its visit proves that each module before it answered 0 to
// the event.
TEST_F(FeatureModulesTest, SectionWalksAndFileTransfersLetLaterModulesRun) {
    Module(9).eventHook = NoteEvent<9, 1>;
    StoWalkEvent walk{3, kStoreModeChapters};
    CfgDispatchEvent(ctx, kEventItemsLoaded, &walk);
    CfgDispatchEvent(ctx, kEventItemsSaved, &walk);
    // Flags 8 is neither the 1 (read) nor the 2 (write) that the transfer test further down uses;
    // only the path through the modules matters here.
    CfgFileTransferEvent file{8, u"C:\\x.txt"};
    CfgDispatchEvent(ctx, kEventSettingsFileTransfer, &file);
    EXPECT_EQ(g_visits, (std::vector<int>{9, 9, 9}));
    // Module 4 answers event 11 and so stops it before module 9.
    g_visits.clear();
    CfgDispatchEvent(ctx, kEventSettingsReset, nullptr);
    EXPECT_TRUE(g_visits.empty());
}

TEST_F(FeatureModulesTest, EventsNoModuleAnswersLeaveTheRecordAsFilled) {
    CfgFileItemEvent item{Item(Item::wdmOvlPath), 0};
    CfgDispatchEvent(ctx, kEventSettingsFileItem, &item);
    EXPECT_EQ(item.skip, 0u);
    // Starts at 7 and not at 0, so that a module writing 0 as its answer would be noticed too.
    DWORD sources = 7;
    CfgDispatchEvent(ctx, kEventPaperSourceList, &sources);
    EXPECT_EQ(sources, 7u);
    // Outside pass mode 2 the page-list module keeps every item.
    StoItemEvent plain{0, Item(Item::wdmOvlPath), 0};
    CfgDispatchEvent(ctx, kEventLoadItem, &plain);
    EXPECT_EQ(plain.answer, 0);
}

// The store holds both chapter items and an overlay path. A load in chapter mode must take the
// first and leave the second, even though a stored value for it is there.
TEST_F(FeatureModulesTest, PassModeTwoLoadsOnlyThePageListItems) {
    Set(Item::wdmChapterNum, 3);
    Set(Item::wdmChapterUseTray1, 4);
    CfgSetItemString(ctx, Item(Item::wdmOvlPath), u"C:\\ovl");
    // Saved in mode 0 and not in chapter mode, where the page-list module would skip the path. The
    // load below then has a stored path that it could wrongly take.
    ASSERT_TRUE(StoSaveItems(printer, ctx, 3, 0));

    SettingsContext* other = NewContext(0);
    // Differs from the stored C:\ovl, so a path overwritten by the load would show.
    CfgSetItemString(other, CfgFindItem(other, Item::wdmOvlPath), u"C:\\mine");
    ASSERT_TRUE(StoLoadItemsWorker(printer, other, 3, kStoreModeChapters, nullptr));
    EXPECT_EQ(CfgGetItemValue(other, Item::wdmChapterNum), 3u);
    EXPECT_EQ(CfgGetItemValue(other, Item::wdmChapterUseTray1), 4u);
    WCHAR text[300] = {};
    CfgGetItemString(other, CfgFindItem(other, Item::wdmOvlPath), text);
    EXPECT_EQ(std::u16string(text), u"C:\\mine");

    // The item events themselves: a chapter item passes, any other is skipped.
    for (WORD id : {WORD{995}, WORD{996}, WORD{1009}, WORD{1010}, WORD{953}}) {
        StoItemEvent e{kStoreModeChapters, Item(id), 0};
        CfgDispatchEvent(ctx, kEventSaveItem, &e);
        // Answer 1 means skip and 0 means keep. The ids lie on both sides of each end of the
        // range: 995 is skipped, 996 and 1009 are kept, 1010 is skipped; 953 lies well outside.
        EXPECT_EQ(e.answer, (id >= 996 && id <= 1009) ? 0 : 1) << id;
    }
}

// Each code names one source item whose value goes to the other four. The items are filled anew
// before each step, because after a copy all five are equal and a second copy could not be told
// from none.
TEST_F(FeatureModulesTest, CoverMediaCodesCopyTheSourceIntoTheOtherFour) {
    for (int i = 0; i < 5; ++i) Set(kMedia[i], 10 + i);
    CfgDispatchItemHook(ctx, 306);  // source: zdmChapterMediaType (407)
    for (WORD id : kMedia) EXPECT_EQ(Value(id), 13u) << id;

    for (int i = 0; i < 5; ++i) Set(kMedia[i], 10 + i);
    CfgDispatchItemHook(ctx, 307);  // source: zdmReverseCoverMediaType (409)
    for (WORD id : kMedia) EXPECT_EQ(Value(id), 14u) << id;

    for (int i = 0; i < 5; ++i) Set(kMedia[i], 10 + i);
    // The code after the two copying ones belongs to no source, so the five items keep their
    // separate values 10 to 14.
    CfgDispatchItemHook(ctx, 308);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Value(kMedia[i]), 10u + i);

    // The copy by setting: one of the five is the source, any other setting copies nothing.
    EXPECT_TRUE(CfgCopyCoverMediaType(ctx, Item::zdmBackCoverMediaType));
    for (WORD id : kMedia) EXPECT_EQ(Value(id), 11u) << id;
    for (int i = 0; i < 5; ++i) Set(kMedia[i], 10 + i);
    // zdmMediaType is a media type but not one of the five. The call answers FALSE and must not
    // have written anything by then.
    EXPECT_FALSE(CfgCopyCoverMediaType(ctx, Item::zdmMediaType));
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Value(kMedia[i]), 10u + i);
}

// Works on its two arguments alone, so it needs no context and no fixture.
TEST(ChapterTrayFlags, AnswerPerKind) {
    struct Case {
        DWORD flags, kind;
        WORD answer;
    };
    // By these rows kinds 1, 2 and 3 each look at one bit, 0x20, 0x40 and 0x80, while kind 0 is
    // content with one of them and kinds 4 and 5 answer 0 even with all three set. For example
    // 0xA0 is 0x80 + 0x20 and lacks 0x40, so kind 2 answers 0.
    const Case cases[] = {{0x80, 0, 1}, {0x20, 0, 1}, {0x00, 0, 0}, {0x1F, 0, 0}, {0x20, 1, 1}, {0x40, 1, 0},
                          {0x40, 2, 1}, {0xA0, 2, 0}, {0x80, 3, 1}, {0x60, 3, 0}, {0xE0, 5, 0}, {0xE0, 4, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(CfgTestChapterTrayFlags(c.flags, c.kind), c.answer) << std::hex << c.flags << " kind " << c.kind;
}

TEST_F(FeatureModulesTest, TrayUseEventAnswersThroughTheRecord) {
    // The same flags and kind as a row of the table above, now sent as an event. The answer starts
    // at 0, so the 1 can only come from the module.
    CfgTrayUseEvent e{0x40, 2, 0};
    CfgDispatchEvent(ctx, kEventAskTrayUse, &e);
    EXPECT_EQ(e.answer, 1);
}

// The flag bits are tried in the order 0x20, 0x40, 0x80 and the first hit wins. 0x60 holds 0x20
// and 0x40 but sets tray 1 only, and 0xC0 holds 0x40 and 0x80 but sets tray 2 only. 0x1F holds
// none of them and changes nothing.
TEST_F(FeatureModulesTest, TrayAttributeSetsTheFirstMatchingChapterDefaultTray) {
    struct Case {
        DWORD flags;
        WORD item;
        BYTE mask;
    };
    const Case cases[] = {{0x60, Item::zdmChapterDefTray1, 4}, {0xC0, Item::zdmChapterDefTray2, 8}, {0x80, Item::zdmChapterDefTray3, 16}, {0x1F, 0, 0}};
    for (const Case& c : cases) {
        // All three are cleared for every case, or a tray set by the case before would look like a
        // second match.
        for (WORD id : {Item::zdmChapterDefTray1, Item::zdmChapterDefTray2, Item::zdmChapterDefTray3}) Set(id, 0);
        // Starts with a bit of its own, because the event adds to the mask and must not replace
        // it: for 0x60 the result is 1 | 4 = 5.
        BYTE mask = 0x1;
        CfgTrayAttributeEvent e{c.flags, 7, &mask};
        CfgDispatchEvent(ctx, kEventTrayAttribute, &e);
        for (WORD id : {Item::zdmChapterDefTray1, Item::zdmChapterDefTray2, Item::zdmChapterDefTray3}) EXPECT_EQ(Value(id), id == c.item ? 7u : 0u) << c.flags;
        EXPECT_EQ(mask, 0x1 | c.mask) << c.flags;
    }
}

TEST_F(FeatureModulesTest, DefaultTraysTakeTheStoredValueOfDeviceTrayThree) {
    // 9 is not the expected result, so a tray the event left out would show.
    for (WORD id : {Item::zdmChapterDefTray1, Item::zdmChapterDefTray2, Item::zdmChapterDefTray3}) Set(id, 9);
    CfgDispatchEvent(ctx, kEventDefaultTrays, nullptr);
    for (WORD id : {Item::zdmChapterDefTray1, Item::zdmChapterDefTray2, Item::zdmChapterDefTray3}) EXPECT_EQ(Value(id), 1u) << id;  // device tray 3 is tray 1
    // The mapping tried directly: 70 has a value of its own, and 1000 comes back as 0.
    EXPECT_EQ(StoMapTrayValue(70), 298u);
    EXPECT_EQ(StoMapTrayValue(1000), 0u);
}

// The judge item compares the cycle with the copies, and code 901 then corrects the cycle. Both
// read the same two items, which is why they are tested together.
TEST_F(FeatureModulesTest, SeparationCycleAndItsJudgeItem) {
    struct Case {
        LONG copies, cycle, judge;
    };
    // The rows fit "cycle greater than copies" on signed 16-bit values. 5 > 3 gives 1, an equal 5
    // and 5 gives 0, and 0 > -1 gives 1. 0x8000 counts as -32768, so it is not above 3 and gives
    // 0; compared as 32-bit numbers it would give 1.
    const Case cases[] = {{3, 5, 1}, {3, 0, 0}, {5, 5, 0}, {-1, 0, 1}, {3, 0x8000, 0}};
    for (const Case& c : cases) {
        SetSigned(Item::dmCopies, c.copies);
        SetSigned(Item::zdmSeparationSheetCycle, c.cycle);
        EXPECT_EQ(CfgEvalJudgeHookItem(ctx, Item::wdmJudgeHookUcf90), c.judge) << c.copies << " / " << c.cycle;
    }
    // With 3 copies and cycle 5 the separation item answers 1, so a 0 from the ids below means
    // that they are not tied to this comparison.
    SetSigned(Item::dmCopies, 3);
    SetSigned(Item::zdmSeparationSheetCycle, 5);
    for (WORD id : {WORD{1404}, WORD{1418}, WORD{1290}, WORD{1419}})
        EXPECT_EQ(CfgEvalJudgeHookItem(ctx, id), 0) << id;
    // 1291 belongs to the colour-profile list: no profile chosen counts as a built-in one.
    EXPECT_EQ(CfgEvalJudgeHookItem(ctx, Item::wdmJudgeHookUcf20), 1);

    // The cycle of 5 is above the 3 copies and is brought down to 3.
    CfgDispatchItemHook(ctx, 901);
    EXPECT_EQ(Signed(Item::zdmSeparationSheetCycle), 3);
    SetSigned(Item::dmCopies, 0);
    CfgDispatchItemHook(ctx, 901);
    EXPECT_EQ(Signed(Item::zdmSeparationSheetCycle), 3) << "no copies leave the cycle alone";
}

// The condition machine reaches the judge-hook items through the modules.
class JudgeHookTest : public ModelContextTest {};

TEST_F(JudgeHookTest, ConditionsReadTheSeparationHook) {
    SettingsContext* c =
        ContextFor("*OpenUI *QXD_IDC_PRESET_EDIT_COPIES: Numeric\n*NumericValue: \"3 1 1 999\"\n*CloseUI\n");
    ASSERT_NE(c, nullptr);
    // The program is a run of 16-bit words, read in place through the cast below, so the vector
    // has to stay alive and unchanged during both runs.
    const std::vector<WORD> program = {1, 1403, 3, 10};  // push wdmJudgeHookUcf90, end
    CfgSetItemValue(c, Item::dmCopies, 3);
    CfgSetItemValue(c, Item::zdmSeparationSheetCycle, 5);
    EXPECT_EQ(MdlRunJudge(reinterpret_cast<const JudgeProgram*>(program.data()), c), 1);
    // Same program and same context; only the cycle changes. 5 > 3 gave 1, and 0 > 3 gives 0, so
    // the item is evaluated on each run and not remembered.
    CfgSetItemValue(c, Item::zdmSeparationSheetCycle, 0);
    EXPECT_EQ(MdlRunJudge(reinterpret_cast<const JudgeProgram*>(program.data()), c), 0);
}

TEST_F(JudgeHookTest, AnIncomingResolutionTakesTheModelsCurrentChoiceAsStoredValue) {
    SettingsContext* c = ContextFor(
        "*OpenUI *QXD_IDC_USER_QUALITY_CHOICE_RESOLUTION: PickOne\n"
        "*QXD_IDC_USER_QUALITY_CHOICE_RESOLUTION IDS_RESOLUTION_600X600: \"600\"\n"
        "*QXD_IDC_USER_QUALITY_CHOICE_RESOLUTION IDS_RESOLUTION_1800X600: \"1800\"\n"
        "*CloseUI\n");
    ASSERT_NE(c, nullptr);
    ASSERT_NE(c->modelImage, nullptr);
    // 99 is the value the caller offers. It must be replaced when the model has a node for the
    // item and must survive when it has none.
    CfgResolutionEvent e{c->devmode, CfgFindItem(c, Item::zdmDstResolutionBoth), 99};
    CfgDispatchEvent(c, kEventIncomingResolution, &e);
    EXPECT_EQ(e.value, 3u) << "model value 506 (600 x 600) is stored as 3";
    // An item the model has no node for keeps the value the caller offered.
    CfgResolutionEvent none{c->devmode, CfgFindItem(c, Item::zdmDstResolutionW), 99};
    CfgDispatchEvent(c, kEventIncomingResolution, &none);
    EXPECT_EQ(none.value, 99u);
}

// Each answer starts at the opposite of what is expected, 0 before a 1 and 1 before a 0, so an
// event that nobody answered fails the check.
TEST_F(FeatureModulesTest, MiscellaneousAnswers) {
    DWORD answer = 0;
    CfgDispatchEvent(ctx, kEventBidiQueryStart, &answer);
    EXPECT_EQ(answer, 1u);
    answer = 0;
    CfgDispatchEvent(ctx, kEventFitPaper, &answer);
    EXPECT_EQ(answer, 1u);
    answer = 1;
    CfgDispatchEvent(ctx, kEventResolutionList, &answer);
    EXPECT_EQ(answer, 0u);
}

TEST(TrayKeyTable, MapsModelValuesToTrays) {
    int count = 0;
    const TrayKeyRow* rows = CfgGetTrayKeyTable(&count);
    ASSERT_EQ(count, 32);
    // Reads one row past the count on purpose: the array holds 32 rows and the closing zero row.
    // The loop below makes sure that no zero stands earlier, where it would end a walk that relies
    // on the mark.
    EXPECT_EQ(rows[count].modelValue, 0) << "ended by a zero row";
    for (int i = 0; i < count; ++i) EXPECT_NE(rows[i].modelValue, 0) << i;
    struct Case {
        WORD model;
        DWORD tray;
    };
    const Case cases[] = {{2, 0},     {3, 1},     {169, 25},   {618, 27},   {13551, 286}, {13552, 299},
                          {13627, 4}, {13254, 14}, {865, 3},  {1, 0},      {0, 0},       {65535, 0}};
    // The result 0 also stands for "not found": no row has model value 0, yet looking up 0 gives
    // tray 0.
    for (const Case& c : cases) EXPECT_EQ(CfgMapTrayKeyToTray(c.model), c.tray) << c.model;
}

TEST_F(FeatureModulesTest, PageListsLoadOncePerContext) {
    SetIniKey(u"wdmChapterMax", u"5");
    SetIniKey(u"wdmChapterTrayMax", u"2");
    SetIniKey(u"wdmChapterNum", u"0");
    EXPECT_EQ(CfgLoadModuleData(ctx), 1);
    EXPECT_EQ(Value(Item::wdmChapterMax), 5u);
    EXPECT_EQ(Value(Item::wdmChapterTrayMax), 2u);

    // The INI now says 9 while the context holds 5. The second call still answers 1, so the result
    // means "the lists are loaded" and not "something was read".
    SetIniKey(u"wdmChapterMax", u"9");
    Set(Item::wdmChapterMax, 5);
    EXPECT_EQ(CfgLoadModuleData(ctx), 1);
    EXPECT_EQ(Value(Item::wdmChapterMax), 5u) << "the second load reads nothing";

    // Event 13 loads only with chapters on.
    SettingsContext* off = NewContext(0);
    CfgSetItemValue(off, Item::zdmFuncSelectChapter, 0);
    CfgDispatchEvent(off, kEventFieldsReconciled, nullptr);
    // The flag must stay 0 when chapters are off. Were it set here, the event sent again with
    // chapters on would find the lists already loaded and skip them.
    EXPECT_EQ(off->work->pageListsLoaded, 0u);
    CfgSetItemValue(off, Item::zdmFuncSelectChapter, 1);
    CfgDispatchEvent(off, kEventFieldsReconciled, nullptr);
    EXPECT_EQ(off->work->pageListsLoaded, 1u);
    EXPECT_EQ(CfgGetItemValue(off, Item::wdmChapterMax), 9u);
}

// A list of chapter entries written into the context.
void FillChapters(SettingsContext* c, std::initializer_list<ChapterEntry> entries) {
    // The count goes in first, because StoGetChapterEntry answers null for an index at or above
    // wdmChapterNum and its result is written through unchecked below. Callers also set
    // wdmChapterMax beforehand.
    CfgSetItemValue(c, Item::wdmChapterNum, entries.size());
    LONG i = 0;
    for (const ChapterEntry& e : entries) *StoGetChapterEntry(c, i++) = e;
}

TEST_F(FeatureModulesTest, ChaptersFollowTheWorkSectionThroughTheSettingsIni) {
    SetIniKey(u"wdmChapterMax", u"4");
    Set(Item::wdmChapterMax, 4);
    // The members are page, tray, kind, print and range. Keys in the INI count from 1, so the
    // entry with index 1 (page 7) is found under the keys ending in 2.
    FillChapters(ctx, {{3, 2, 0, 1, u""}, {7, 5, 3, 2, u"7-9"}, {12, 0, 1, 0, u""}});
    ASSERT_TRUE(StoSaveItems(printer, ctx, 3, 0));
    EXPECT_EQ(IniKey(u"wdmChapterPage2"), u"7");
    EXPECT_EQ(IniKey(u"wdmChapterPageRange2"), u"7-9");

    // A fresh context reads the lists once, sizes first.
    SettingsContext* other = NewContext(0);
    ASSERT_EQ(CfgLoadModuleData(other), 1);
    ASSERT_EQ(CfgGetItemValue(other, Item::wdmChapterNum), 3u);
    const ChapterEntry* e = StoGetChapterEntry(other, 1);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->page, 7);
    EXPECT_EQ(e->tray, 5);
    EXPECT_EQ(e->kind, 3);
    EXPECT_EQ(e->print, 2);
    EXPECT_EQ(std::u16string(e->range), u"7-9");
    EXPECT_EQ(StoGetChapterEntry(other, 3), nullptr) << "entry 3 is beyond wdmChapterNum";
    EXPECT_EQ(StoGetChapterEntry(other, -1), nullptr);

    // A page-0 entry ends the list when it is stored.
    StoGetChapterEntry(ctx, 2)->page = 0;
    // The entry at index 2 now has page 0, so storing lowers the count from 3 to 2 even though
    // three entries were filled in.
    ASSERT_TRUE(StoSaveChapters(ctx, nullptr));
    EXPECT_EQ(Value(Item::wdmChapterNum), 2u);
}

// A write that fails (a range text holding a line break, which the INI refuses) makes the
// store answer FALSE; the other keys and entries are written all the same, and the end mark
// still sets the count.
TEST_F(FeatureModulesTest, AFailedChapterWriteDoesNotStopTheOthers) {
    Set(Item::wdmChapterMax, 4);
    // The first entry fails on its range text, the second is sound and the third, with page 0, is
    // the end mark. That puts a failure ahead of everything that still has to be written.
    FillChapters(ctx, {{3, 2, 0, 1, u"3\n4"}, {7, 5, 3, 2, u"7-9"}, {0, 0, 0, 0, u""}});
    EXPECT_FALSE(StoSaveChapters(ctx, nullptr));
    EXPECT_EQ(IniKey(u"wdmChapterPrint1"), u"1");
    EXPECT_EQ(IniKey(u"wdmChapterPage2"), u"7");
    EXPECT_EQ(IniKey(u"wdmChapterPageRange2"), u"7-9");
    // The end mark is itself written, as page 0 under number 3, before the count falls to 2.
    EXPECT_EQ(IniKey(u"wdmChapterPage3"), u"0");
    EXPECT_EQ(Value(Item::wdmChapterNum), 2u);
}

TEST_F(FeatureModulesTest, SettingsFileTransfersCarryTheChapterList) {
    Set(Item::wdmChapterMax, 2);
    FillChapters(ctx, {{4, 1, 0, 1, u""}});
    const std::u16string file = u"C:\\_qsvl\\saved.txt";
    // Flags 2 writes the list to the named file, and flags 1 further down reads it back.
    CfgFileTransferEvent write{2, file.c_str()};
    CfgDispatchEvent(ctx, kEventSettingsFileTransfer, &write);
    // A key that is missing and one that is empty both pass; only a stored page number would mean
    // that the INI was written.
    EXPECT_EQ(IniKey(u"wdmChapterPage1", u"Office A").value_or(u""), u"") << "the INI is not touched";

    // Changed in memory only, so the 4 found after the read must have come from the file.
    StoGetChapterEntry(ctx, 0)->page = 9;
    CfgFileTransferEvent read{1, file.c_str()};
    CfgDispatchEvent(ctx, kEventSettingsFileTransfer, &read);
    EXPECT_EQ(StoGetChapterEntry(ctx, 0)->page, 4);

    // Flags 3 (read and write at once) move nothing.
    StoGetChapterEntry(ctx, 0)->page = 9;
    CfgFileTransferEvent both{3, file.c_str()};
    CfgDispatchEvent(ctx, kEventSettingsFileTransfer, &both);
    EXPECT_EQ(StoGetChapterEntry(ctx, 0)->page, 9);
}

TEST_F(FeatureModulesTest, TheChapterArrayGrowsWithTheListSizes) {
    // The first access sizes the array for a single entry; the larger sizes set afterwards have to
    // make the next access enlarge it.
    Set(Item::wdmChapterMax, 1);
    FillChapters(ctx, {{2, 0, 0, 0, u""}});
    Set(Item::wdmChapterMax, 40);
    Set(Item::wdmChapterNum, 40);
    ChapterEntry* last = StoGetChapterEntry(ctx, 39);
    ASSERT_NE(last, nullptr);
    last->page = 77;  // would overrun an array of the first size
    // Entry 0 is fetched again and not kept from before, since an array that grows may move and
    // leave older pointers dangling.
    EXPECT_EQ(StoGetChapterEntry(ctx, 0)->page, 2) << "entries survive the growth";
}

TEST_F(FeatureModulesTest, RevalidationRestoresTheNewEntrySettings) {
    Set(Item::wdmChapterMax, 3);
    FillChapters(ctx, {{3, 2, 0, 1, u""}, {5, 4, 0, 2, u""}});
    // Tray 6 is in neither entry (2 and 4), so a value copied between the entries and the
    // new-entry settings would be noticed.
    SetSigned(Item::wdmChapterTray, 6);
    Set(Item::wdmChapterPrint, 1);
    CfgDispatchEvent(ctx, kEventSettingsReset, nullptr);
    // Without a model the node actions change nothing: the entries and settings stay.
    EXPECT_EQ(StoGetChapterEntry(ctx, 0)->tray, 2);
    EXPECT_EQ(StoGetChapterEntry(ctx, 1)->print, 2);
    EXPECT_EQ(Signed(Item::wdmChapterTray), 6);
    EXPECT_EQ(Value(Item::wdmChapterPrint), 1u);
}

TEST_F(FeatureModulesTest, ControlStateOfTheOneControl) {
    ControlEntry control{};
    control.controlId = 2384;
    control.stateFlags = 0xF;
    PageEntry page{};
    page.pageId = 1000;
    // The record points at the control and the page. Changing page.pageId below therefore changes
    // what the second dispatch sees without building a new record.
    CfgControlStateEvent e{&control, &page, 0};
    Set(Item::zdmCallSrc, 1);
    CfgDispatchEvent(ctx, kEventControlState, &e);
    EXPECT_EQ(e.answered, 0u);
    EXPECT_EQ(control.stateFlags, 0xFu);
    page.pageId = 4004;
    CfgDispatchEvent(ctx, kEventControlState, &e);
    EXPECT_EQ(e.answered, 1u);
    // Only the value 8 is taken away, 0xF becoming 0x7; the lower three bits stay as they were.
    EXPECT_EQ(control.stateFlags, 0x7u);
}

TEST_F(FeatureModulesTest, CopyGuardAndWatermarkDisableTheirControlsOnPage1003) {
    PageEntry page{};
    page.pageId = 1003;
    ControlEntry guard{}, mark{}, other{};
    guard.controlId = 2929;
    mark.controlId = 2406;
    other.controlId = 2000;
    Set(Item::zdmFunc2SelectUICtrlCopyGuard, 1);
    Set(Item::zdmFunc2SelectUICtrlWaterMark, 0);
    // The same event goes out for all three controls, and the module has to pick by control id and
    // by setting. The guard's setting is on, the watermark's is off, and 2000 belongs to neither.
    for (ControlEntry* c : {&guard, &mark, &other}) {
        CfgPageControlEvent e{&page, c};
        CfgDispatchEvent(ctx, kEventControlFlags, &e);
    }
    EXPECT_EQ(guard.stateFlags & 3, 1u);
    EXPECT_EQ(mark.stateFlags & 3, 0u);
    EXPECT_EQ(other.stateFlags & 3, 0u);

    const DWORD before = page.flags;
    CfgPageEvent shown{&page};
    CfgDispatchEvent(ctx, kEventPageFlags, &shown);
    EXPECT_EQ(page.flags, before | 2u) << "the page gains the value 2 and nothing else";
}

TEST_F(FeatureModulesTest, SavedColourMatchingComesBackOnceForItsPage) {
    PageEntry page{};
    page.flags = 0x20;
    // Text and image are marked as saved, line is not. Slot 1 belongs to text and slot 3 to image,
    // so text must come back as 2 and image as 1 while line stays 0.
    ctx->work->savedColorMatchingFlags = kSavedColorMatchingText | kSavedColorMatchingImage;
    ctx->work->savedColorMatching[1] = 2;
    ctx->work->savedColorMatching[3] = 1;
    Set(Item::wdmColorMatchingText, 0);
    Set(Item::wdmColorMatchingLine, 0);
    Set(Item::wdmColorMatchingImage, 0);
    CfgPageEvent e{&page};
    CfgDispatchEvent(ctx, kEventRestoreColorMatching, &e);
    EXPECT_EQ(Value(Item::wdmColorMatchingText), 2u);
    EXPECT_EQ(Value(Item::wdmColorMatchingLine), 0u);
    EXPECT_EQ(Value(Item::wdmColorMatchingImage), 1u);
    EXPECT_EQ(ctx->work->savedColorMatchingFlags, 0) << "event 35 cleared the saved flags";

    // Another page leaves everything.
    page.flags = 0;
    // Marked again because the first event cleared the flags. The record still points at the same
    // page, whose flags no longer hold 0x20, so the saved value has to wait for the right page.
    ctx->work->savedColorMatchingFlags = kSavedColorMatchingText;
    Set(Item::wdmColorMatchingText, 0);
    CfgDispatchEvent(ctx, kEventRestoreColorMatching, &e);
    EXPECT_EQ(Value(Item::wdmColorMatchingText), 0u);
    EXPECT_EQ(ctx->work->savedColorMatchingFlags, kSavedColorMatchingText);
}

}  // namespace
