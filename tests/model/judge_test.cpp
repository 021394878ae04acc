// Running JudgePrograms on the context's stack, and the condition, message and action
// queries.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "model/judge_eval.h"
#include "model_context.h"
#include "model/node_queries.h"

namespace {

// dmCopies is named QXD_IDC_PRESET_EDIT_COPIES; QXD_ConvertDevmode is a named block;
// QXD_ScaleIllegalMessage is a message key.
const char kModel[] =
    "*OpenUI *QXD_IDC_PRESET_EDIT_COPIES: Numeric\n"
    "*NumericValue: \"3 1 1 999\"\n"
    "*CloseUI\n"
    "*Judge Judge1=Many: QXD_IDC_PRESET_EDIT_COPIES > 1\n"
    "*Judge Judge2: QXD_IDC_PRESET_EDIT_COPIES < 5\n"
    "*Action Action1: { QXD_IDC_PRESET_EDIT_COPIES 1 }\n"
    "*Action Action2: { QXD_IDC_PRESET_EDIT_COPIES 7 }\n"
    "*Action Action3: { QXD_IDC_PRESET_EDIT_COPIES 3 QXD_IDD_BASIC 0 QXD_IDC_PRESET_EDIT_COPIES 9 }\n"
    "*Transact Transact1: { Judge1 Action1 Judge1 Action2 }\n"
    "*Transact Transact2: { NULL Action3 }\n"
    "*Alert Alert1: { NULL QXD_ScaleIllegalMessage MB_ICONSTOP MB_OK AlertAtOnce NULL "
    "Judge1 QXD_ScaleIllegalMessage MB_ICONSTOP MB_OK AlertAtOnce NULL }\n"
    "*Exclusive: { QXD_IDC_PRESET_EDIT_COPIES Judge1 Judge2 NULL Alert1 Transact1 NULL NULL "
    "QXD_ConvertDevmode NULL NULL NULL NULL Transact2 NULL NULL }\n";

// Builds a fresh context from kModel for each test and keeps the condition block of the copies
// setting. In that block Judge1 (copies > 1) is the disable condition and Judge2 (copies < 5) the
// item condition, so changing one setting drives every query. A failed ASSERT in SetUp keeps the
// test body from running with a null ctx or block.
class JudgeTest : public ModelContextTest {
protected:
    void SetUp() override {
        ModelContextTest::SetUp();
        ctx = ContextFor(kModel);
        ASSERT_NE(ctx, nullptr);
        ASSERT_NE(ctx->modelImage, nullptr);
        block = MdlFindBlockByKey(NameKey::QXD_IDC_PRESET_EDIT_COPIES, ctx);
        ASSERT_NE(block, nullptr);
    }
    // The cast through LONG_PTR widens the sign first, so -1 is stored with every bit set and not
    // as a mid-range number on a 64-bit build. The order test relies on this.
    void Copies(LONG n) { CfgSetItemValue(ctx, Item::dmCopies, static_cast<ULONG_PTR>(static_cast<LONG_PTR>(n))); }
    LONG Copies() { return static_cast<LONG>(CfgGetItemDecoded(ctx, Item::dmCopies)); }
    // Words are read in pairs of operation and operand: 1 pushes the setting with that ItemId, 2
    // pushes a constant, 3 applies an operator, and the pair 3, 10 ends the program. So {1, 12, 2,
    // 4, 3, 9, 3, 10} asks whether copies <= 4. The result points into the vector, which must
    // outlive the run.
    static const JudgeProgram* Program(const std::vector<WORD>& words) {
        return reinterpret_cast<const JudgeProgram*>(words.data());
    }
    LONG Disable() { return MdlEvalBlockJudge(block, 0, ctx); }

    SettingsContext* ctx = nullptr;
    const NodeConditionBlock* block = nullptr;
};

TEST_F(JudgeTest, ConditionsFollowTheSettingsWithUnsignedOrder) {
    struct Case {
        LONG copies;
        LONG many, small;
    } cases[] = {{1, 0, 1}, {2, 1, 1}, {5, 1, 0}, {-1, 1, 0}};  // -1 is above every value
    // A value argument of 0 asks for the block's own condition and not that of one choice. With 5
    // copies, 5 > 1 gives 1 and 5 < 5 gives 0.
    for (const Case& c : cases) {
        Copies(c.copies);
        EXPECT_EQ(MdlEvalBlockJudge(block, 0, ctx), c.many) << c.copies;
        EXPECT_EQ(MdlEvalBlockItem(block, 0, ctx), c.small) << c.copies;
        EXPECT_EQ(MdlEvalNodeJudge(MdlFindNode(Item::dmCopies, ctx), 0, ctx), c.many);
        EXPECT_EQ(ctx->work->judgeStackTop, 0);
    }
    EXPECT_EQ(MdlEvalJudgeByKey(NameKey::QXD_IDC_PRESET_EDIT_COPIES, 0, ctx), MdlEvalBlockJudge(block, 0, ctx));
    // A key without a block answers -1, which keeps "no such block" apart from a condition that is
    // false.
    EXPECT_EQ(MdlEvalJudgeByKey(NameKey::QXD_IDC_PRESET_CHOICE_PAPERSIZE, 0, ctx), -1);
    EXPECT_EQ(MdlEvalItemByKey(NameKey::QXD_IDC_PRESET_CHOICE_PAPERSIZE, 0, ctx), -1);
}

TEST_F(JudgeTest, ValueWithoutValueConditionGetsTheNeutralAnswers) {
    // The neutral answer depends on the question: a missing disable condition is 0, a missing
    // value condition is 1. A null block gets the same answers as an unlisted value.
    EXPECT_EQ(MdlEvalBlockJudge(block, 77, ctx), 0);
    EXPECT_EQ(MdlEvalBlockValueJudge(block, 77, ctx), 1);
    EXPECT_EQ(MdlEvalBlockItem(block, 77, ctx), 0);
    EXPECT_EQ(MdlEvalBlockJudge(nullptr, 0, ctx), 0);
    EXPECT_EQ(MdlEvalBlockValueJudge(nullptr, 0, ctx), 1);
    EXPECT_EQ(MdlEvalValueJudge(Item::dmCopies, 77, ctx), 1);
    EXPECT_EQ(MdlEvalValueJudge(Item::dmPaperSize, 77, ctx), -1) << "no node";
}

TEST_F(JudgeTest, RunsOfHandBuiltProgramsLeaveTheStackAsFound) {
    EXPECT_EQ(MdlRunJudge(nullptr, ctx), 0);
    Copies(4);
    struct Case {
        const char* name;
        std::vector<WORD> program;
        LONG result;
    } cases[] = {
        {"ItemId 0 first pushes the remembered 0", {1, 0, 2, 0, 3, 1, 3, 10}, 1},
        {"ItemId 0 after a setting ends the run", {1, 12, 1, 0, 3, 1, 3, 10}, 0},
        {"setting without descriptor ends the run", {2, 1, 2, 2, 1, 9999, 3, 4, 3, 10}, 0},
        {"a setting read twice", {1, 12, 1, 12, 3, 1, 3, 10}, 1},
        {"not", {1, 12, 3, 5, 3, 10}, 0},
        {"or", {2, 0, 1, 12, 3, 4, 3, 10}, 1},
        {"less or equal", {1, 12, 2, 4, 3, 9, 3, 10}, 1},
        {"greater or equal", {1, 12, 2, 5, 3, 8, 3, 10}, 0},
        {"unknown operators and ops are passed over", {1, 12, 3, 11, 7, 0, 2, 4, 3, 1, 3, 10}, 1},
        {"operator short of operands", {3, 1, 3, 10}, 0},
    };
    // Copies is 4 in all of these runs. A run that is ended early gives 0 even when constants are
    // already on the stack, as in the case with setting 9999.
    for (const Case& c : cases) {
        // Starting above 0 shows that a run works relative to the top it finds and puts back that
        // top, also after an early end.
        ctx->work->judgeStackTop = 3;  // as inside a nested run
        EXPECT_EQ(MdlRunJudge(Program(c.program), ctx), c.result) << c.name;
        EXPECT_EQ(ctx->work->judgeStackTop, 3) << c.name;
    }
}

TEST_F(JudgeTest, RunNeverLeavesTheStack) {
    // A run that starts near the top of the 256 entries ends with 0 instead of writing past them.
    std::vector<WORD> program;
    for (int i = 0; i < 8; ++i) program.insert(program.end(), {2, 1});
    for (int i = 0; i < 7; ++i) program.insert(program.end(), {3, 3});
    program.insert(program.end(), {3, 10});
    // Eight pushes from 250 would need entries up to 257, past the last index 255. The same
    // program started at 0 fits and gives 1, so the 0 comes from the bound and not from the
    // program.
    ctx->work->judgeStackTop = 250;
    EXPECT_EQ(MdlRunJudge(Program(program), ctx), 0);
    EXPECT_EQ(ctx->work->judgeStackTop, 250);
    ctx->work->judgeStackTop = 0;
    EXPECT_EQ(MdlRunJudge(Program(program), ctx), 1);
}

// A condition long enough to pass the compiler's and the image check's bound is run to its
// end: each named Judge doubles the one before it, so the last holds 8192 records.
TEST_F(ModelContextTest, LongConditionsRunToTheirEnd) {
    std::string model =
        "*OpenUI *QXD_IDC_PRESET_EDIT_COPIES: Numeric\n"
        "*NumericValue: \"3 1 1 999\"\n"
        "*CloseUI\n"
        "*Judge Judge1=L0: QXD_IDC_PRESET_EDIT_COPIES > 1\n";
    // Without its end record L0 has 3 records, and each step joins two copies with one operator:
    // 3, 7, 15, up to 8191 for L11. The end record makes 8192, at 4 bytes each. The stack need
    // grows by only one entry per step, from 2 to 13.
    for (int k = 1; k <= 11; ++k)
        model += "*Judge Judge" + std::to_string(k + 1) + "=L" + std::to_string(k) + ": L" + std::to_string(k - 1) +
                 " && L" + std::to_string(k - 1) + "\n";
    model += "*Exclusive: { QXD_IDC_PRESET_EDIT_COPIES Judge12 NULL NULL NULL NULL NULL NULL }\n";
    SettingsContext* ctx = ContextFor(model);
    ASSERT_NE(ctx, nullptr);
    const NodeConditionBlock* block = MdlFindBlockByKey(NameKey::QXD_IDC_PRESET_EDIT_COPIES, ctx);
    ASSERT_NE(block, nullptr);
    const void* program = ImgPtr(block, kBlkDisable);
    ASSERT_NE(program, nullptr);
    EXPECT_EQ(MdlProgramLength(program, size_t(1) << 20), size_t(8192 * 4));
    CfgSetItemValue(ctx, Item::dmCopies, 5);
    EXPECT_EQ(MdlEvalBlockJudge(block, 0, ctx), 1);
    CfgSetItemValue(ctx, Item::dmCopies, 1);
    EXPECT_EQ(MdlEvalBlockJudge(block, 0, ctx), 0);
    EXPECT_EQ(ctx->work->judgeStackTop, 0);
}

TEST_F(JudgeTest, ActionBlocksRerunASharedConditionAfterItHeld) {
    // Block 1 holds and sets copies to 1; block 2 shares the program, which is run again and
    // now fails, so its action (copies 7) is not applied.
    Copies(5);
    // 0 means that no action named a page; it does not tell whether a setting was written.
    EXPECT_EQ(MdlApplyNodeActions(MdlFindNode(Item::dmCopies, ctx), ctx), 0);
    EXPECT_EQ(Copies(), 1);
    // When the condition fails for block 1, block 2 is passed over.
    EXPECT_EQ(MdlApplyNodeActions(MdlFindNode(Item::dmCopies, ctx), ctx), 0);
    EXPECT_EQ(Copies(), 1);
    EXPECT_EQ(MdlApplyNodeActions(nullptr, ctx), 0);
}

TEST_F(JudgeTest, PageActionStopsTheWalkAfterTheEarlierWrites) {
    Copies(5);
    // Transact2 has NULL as its condition, and its action is applied regardless of the settings.
    // In an alert record NULL has the opposite effect.
    EXPECT_EQ(MdlApplyActionsByKey(NameKey::QXD_ConvertDevmode, 0, ctx), Page::QXD_IDD_BASIC);
    EXPECT_EQ(Copies(), 3) << "the first action is written, the one after the page is not";
    EXPECT_EQ(MdlApplyActionsByKey(NameKey::QXD_IDC_PRESET_CHOICE_PAPERSIZE, 0, ctx), 0);
}

TEST_F(JudgeTest, AlertChainAnswersTheFirstMessageWhoseConditionHolds) {
    const ModelNode* node = MdlFindNode(Item::dmCopies, ctx);
    Copies(5);
    // Both records carry the same message, so this answer alone cannot show which one matched. The
    // call with one copy does: Judge1 fails there and the NULL record yields nothing.
    EXPECT_EQ(MdlEvalNodeChoice(node, ctx), NameKey::QXD_ScaleIllegalMessage);
    Copies(1);
    EXPECT_EQ(MdlEvalNodeChoice(node, ctx), 0) << "a record without a condition never applies";
    // The count covers the whole chain, including the record that never applies.
    EXPECT_EQ(MdlCountChain(ImgPtr(block, kBlkAlerts)), 2);
    EXPECT_EQ(MdlCountChain(nullptr), 0);
}

}  // namespace
