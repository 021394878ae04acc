#include <cctype>
#include <string>
#include <tuple>
#include <vector>

#include "model/condition_compiler.h"
#include "model/model_statements.h"
#include "model_test_util.h"

namespace {

// Renders a program: S<ItemId>, C<constant>, operator words, END.
std::string Render(const std::vector<JudgeOp>& program) {
    static const char* kOps[] = {"?", "==", "!=", "&&", "||", "!", ">", "<", ">=", "<=", "END"};
    std::string out;
    for (const JudgeOp& r : program) {
        if (!out.empty()) out += ' ';
        if (r.op == kJudgeOpSetting) out += "S" + std::to_string(r.operand);
        else if (r.op == kJudgeOpConstant) out += "C" + std::to_string(r.operand);
        else if (r.op == kJudgeOpOperator && r.operand <= 10) out += kOps[r.operand];
        else out += "?";
    }
    return out;
}

// A standalone A stands for QXD_RADIOLIST_1 (ItemId 7), B for QXD_DstResolutionW (ItemId 38).
std::string Expand(const std::string& text) {
    auto word = [&](size_t i) { return i < text.size() && (std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '_'); };
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        bool alone = (i == 0 || !word(i - 1)) && !word(i + 1);
        if (alone && text[i] == 'A') out += "QXD_RADIOLIST_1";
        else if (alone && text[i] == 'B') out += "QXD_DstResolutionW";
        else out += text[i];
    }
    return out;
}

std::string Compile(const std::string& text, const ModelParseState* state = nullptr) {
    std::vector<JudgeOp> program;
    std::string reason;
    if (!MdlCompileCondition(state, Expand(text), &program, &reason)) return "FAIL: " + reason;
    return Render(program);
}

bool Valid(const std::string& text) {
    std::vector<JudgeOp> program;
    std::string reason;
    return MdlCompileCondition(nullptr, Expand(text), &program, &reason) &&
           MdlValidateProgram(program.data(), program.size()) == 1;
}

TEST(ConditionCompiler, EveryOperator) {
    struct Case {
        const char* text;
        const char* program;
    } cases[] = {
        {"A == 1", "S7 C1 == END"},   {"A != 1", "S7 C1 != END"}, {"A && B", "S7 S38 && END"},
        {"A || B", "S7 S38 || END"},  {"!A", "S7 ! END"},         {"A > 2", "S7 C2 > END"},
        {"A < 2", "S7 C2 < END"},     {"A >= 2", "S7 C2 >= END"}, {"A <= 2", "S7 C2 <= END"},
    };
    for (const Case& c : cases) EXPECT_EQ(Compile(c.text), c.program) << c.text;
}

TEST(ConditionCompiler, StrictlyLeftToRight) {
    // Each operator is applied right after its next operand, without precedence.
    EXPECT_EQ(Compile("A == 1 && B == 2"), "S7 C1 == S38 && C2 == END");
    EXPECT_EQ(Compile("A && B == 2"), "S7 S38 && C2 == END");
    EXPECT_EQ(Compile("A == 1 && (B == 2)"), "S7 C1 == S38 C2 == && END");
}

TEST(ConditionCompiler, WorkedEdgeCases) {
    EXPECT_EQ(Compile("A && (!B)"), "S7 S38 ! && END");
    EXPECT_EQ(Compile("!(A == 1)"), "S7 C1 == ! END");
    EXPECT_EQ(Compile("A == (B)"), "S7 S38 == END");
    EXPECT_EQ(Compile("A =="), "S7 END");
    EXPECT_EQ(Compile("A 70000"), "S7 C4464 END");
    EXPECT_EQ(Compile("IDOKBUTTON == IDS_PAPERSIZE_A3"), "S0 C40 == END");
    EXPECT_EQ(Compile("A ==\n 1 ; B"), "S7 C1 == END");
    EXPECT_EQ(Compile("A =! 1"), "S7 C1 END");  // a run that is no operator leaves none pending
    EXPECT_TRUE(Valid("!A"));
    EXPECT_TRUE(Valid("A && (!B)"));
    EXPECT_TRUE(Valid("A =="));
    EXPECT_FALSE(Valid("A B"));
    EXPECT_FALSE(Valid("A 70000"));
    EXPECT_FALSE(Valid(""));
}

TEST(ConditionCompiler, FailuresGiveReasons) {
    EXPECT_EQ(Compile("A == NoSuchName"), "FAIL: unknown name \"NoSuchName\" in a condition");
    EXPECT_EQ(Compile("(A == 1; B)"), "FAIL: a parenthesis is not closed");
    EXPECT_EQ(Compile("(A"), "FAIL: a parenthesis is not closed");
    // A digit run directly followed by a keyword character is a name.
    EXPECT_EQ(Compile("12abc"), "FAIL: unknown name \"12abc\" in a condition");
}

TEST(ConditionCompiler, NestingDepthIsBounded) {
    std::string ok = std::string(kMdlMaxConditionDepth, '(') + "A" + std::string(kMdlMaxConditionDepth, ')');
    EXPECT_EQ(Compile(ok), "S7 END");
    std::string deep = std::string(kMdlMaxConditionDepth + 1, '(') + "A" + std::string(kMdlMaxConditionDepth + 1, ')');
    EXPECT_EQ(Compile(deep), "FAIL: parentheses nested too deeply");
    std::string huge(100000, '(');
    EXPECT_EQ(Compile(huge), "FAIL: parentheses nested too deeply");
}

TEST(ValidateProgram, StackLimitAndShortfalls) {
    std::vector<JudgeOp> p;
    for (int i = 0; i < 127; ++i) p.push_back({kJudgeOpConstant, 1});
    for (int i = 0; i < 126; ++i) p.push_back({kJudgeOpOperator, kJudgeAnd});
    p.push_back({kJudgeOpOperator, kJudgeEnd});
    EXPECT_EQ(MdlValidateProgram(p.data(), p.size()), 1);
    p.insert(p.begin(), JudgeOp{kJudgeOpConstant, 1});
    p.insert(p.end() - 1, JudgeOp{kJudgeOpOperator, kJudgeOr});
    EXPECT_EQ(MdlValidateProgram(p.data(), p.size()), 0);  // 128 values at once

    std::vector<JudgeOp> shortfall = {{kJudgeOpConstant, 1}, {kJudgeOpOperator, kJudgeEqual}, {kJudgeOpOperator, kJudgeEnd}};
    EXPECT_EQ(MdlValidateProgram(shortfall.data(), shortfall.size()), 0);
    std::vector<JudgeOp> notEmpty = {{kJudgeOpOperator, kJudgeNot}, {kJudgeOpOperator, kJudgeEnd}};
    EXPECT_EQ(MdlValidateProgram(notEmpty.data(), notEmpty.size()), 0);
    std::vector<JudgeOp> badOp = {{kJudgeOpConstant, 1}, {7, 0}, {kJudgeOpOperator, kJudgeEnd}};
    EXPECT_EQ(MdlValidateProgram(badOp.data(), badOp.size()), 0);
    std::vector<JudgeOp> noEnd = {{kJudgeOpConstant, 1}};
    EXPECT_EQ(MdlValidateProgram(noEnd.data(), noEnd.size()), 0);
    EXPECT_EQ(MdlValidateProgram(nullptr, 4), 0);
}

std::string JudgeProgramOf(const ModelParseState* s, LONG number) {
    for (const JudgeRecord* j = s->judges; j != nullptr; j = j->next)
        if (j->number == number)
            return Render(std::vector<JudgeOp>(j->program, j->program + j->programSize / sizeof(JudgeOp)));
    return "none";
}

TEST(JudgeStatement, NumbersNamesAndCopies) {
    ParseStatePtr s = CompileText(Expand(
        "*Judge Judge1=First: A == 1\n"
        "*Judge 2=Second: First && B\n"
        "*Judge Judge1=First: B == 9\n"
        "*Judge 3: First || 5\n"
        "*Judge Judge0: A\n"
        "*Judge 4=Bad: A B\n"
        "*Judge 5: Bad\n"));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(ListLength(s->judges), 3u);  // the second Judge1 is refused
    EXPECT_EQ(JudgeProgramOf(s.get(), 2), "S7 C1 == S38 && END");
    // The name keeps the first statement's condition.
    EXPECT_EQ(JudgeProgramOf(s.get(), 1), "S7 C1 == END");
    EXPECT_EQ(JudgeProgramOf(s.get(), 3), "S7 C1 == C5 || END");
    EXPECT_EQ(JudgeProgramOf(s.get(), 4), "none");
    EXPECT_EQ(JudgeProgramOf(s.get(), 5), "none");  // its name stayed, but no record has number 4
    EXPECT_EQ(s->judges->programSize, 16);
    EXPECT_EQ(s->diagnostics.size(), 4u);
}

// Two statements of one kind with one number: the second is refused, its name is not
// entered, and the check names both statements and both lines.
TEST(NumberedStatements, ARepeatedNumberIsRefusedAndNamedWithBothLines) {
    struct Case {
        const char* kind;
        const char* body;
        size_t (*records)(const ModelParseState*);
    };
    const Case cases[] = {
        {"Judge", "A == 1", [](const ModelParseState* s) { return ListLength(s->judges); }},
        {"Item", "{ IDS_PAPERSIZE_A3 NULL NULL NULL }", [](const ModelParseState* s) { return ListLength(s->items); }},
        {"Action", "{ A 1 }", [](const ModelParseState* s) { return ListLength(s->actions); }},
        {"Transact", "{ NULL NULL }", [](const ModelParseState* s) { return ListLength(s->transacts); }},
        {"Alert", "{ NULL QXD_ScaleIllegalMessage MB_ICONSTOP MB_OK AlertDialog NULL }",
         [](const ModelParseState* s) { return ListLength(s->alerts); }},
        {"AlertAction", "{ IDOKBUTTON NULL NULL NULL }",
         [](const ModelParseState* s) { return ListLength(s->alertActions); }},
    };
    for (const Case& c : cases) {
        const std::string k = c.kind;
        ParseStatePtr s = CompileText(Expand("*" + k + " " + k + "801=First: " + c.body + "\n" +  //
                                             "*" + k + " " + k + "802=Other: " + c.body + "\n" +  //
                                             "*" + k + " " + k + "801=Second: " + c.body + "\n"));
        ASSERT_NE(s, nullptr) << k;
        EXPECT_EQ(c.records(s.get()), 2u) << k;
        ASSERT_EQ(s->diagnostics.size(), 1u) << k;
        const ParseDiagnostic& d = s->diagnostics[0];
        EXPECT_EQ(d.line, 3) << k;
        EXPECT_FALSE(d.warning) << k;
        for (const std::string& part : {k + " number 801 is taken twice", "\"" + k + "801=Second\" at line 3",
                                        "\"" + k + "801=First\" at line 1"})
            EXPECT_NE(d.reason.find(part), std::string::npos) << k << ": " << d.reason;
    }
    // The refused statement's name names nothing: a condition built on it is refused too,
    // instead of quietly reading the first statement's condition.
    ParseStatePtr j = CompileText(Expand("*Judge Judge801=PrintType: A == 1\n"
                                         "*Judge Judge801=Margin: B == 2\n"
                                         "*Judge Judge900=UsesMargin: Margin\n"
                                         "*Judge Judge901=UsesPrintType: PrintType\n"));
    EXPECT_EQ(JudgeProgramOf(j.get(), 801), "S7 C1 == END");
    EXPECT_EQ(JudgeProgramOf(j.get(), 900), "none");
    EXPECT_EQ(JudgeProgramOf(j.get(), 901), "S7 C1 == END");
    // One number in different kinds, or in two compiles, is no repetition.
    ParseStatePtr kinds = CompileText(Expand("*Judge 5=J: A\n*Action 5=J: { A 1 }\n*Transact 5: { J Action5 }\n"));
    EXPECT_EQ(kinds->diagnostics.size(), 0u);
    ParseStatePtr again = CompileText(Expand("*Judge 5=J: A\n"));
    EXPECT_EQ(again->diagnostics.size(), 0u);
}

TEST(JudgeStatement, CopiesCannotGrowWithoutBound) {
    std::string text = "*Judge 1=J1: A == 1 && B\n";
    for (int i = 2; i <= 40; ++i)
        text += "*Judge " + std::to_string(i) + "=J" + std::to_string(i) + ": J" + std::to_string(i - 1) + " || J" +
                std::to_string(i - 1) + "\n";
    ParseStatePtr s = CompileText(Expand(text));
    ASSERT_NE(s, nullptr);
    size_t largest = 0;
    for (const JudgeRecord* j = s->judges; j; j = j->next) largest = std::max<size_t>(largest, j->programSize);
    EXPECT_LE(largest, kMdlMaxProgramRecords * sizeof(JudgeOp));
    EXPECT_LT(ListLength(s->judges), 40u);
}

TEST(JudgeStatement, CopiesAreBoundedInTotal) {
    // J11 holds about 6000 records (24 KiB); each later Judge copies it in a line of a few bytes.
    std::string text = "*Judge 1=J1: A == 1 && B\n";
    for (int i = 2; i <= 11; ++i)
        text += "*Judge " + std::to_string(i) + "=J" + std::to_string(i) + ": J" + std::to_string(i - 1) + " || J" +
                std::to_string(i - 1) + "\n";
    for (int i = 100; i < 1700; ++i) text += "*Judge " + std::to_string(i) + ": J11\n";
    ParseStatePtr s = CompileText(Expand(text));
    ASSERT_NE(s, nullptr);
    size_t total = 0;
    for (const JudgeRecord* j = s->judges; j; j = j->next) total += static_cast<size_t>(j->programSize);
    EXPECT_LE(total, kMdlMaxProgramBytes);
    EXPECT_GT(total, kMdlMaxProgramBytes / 2);
    EXPECT_FALSE(s->diagnostics.empty());
}

TEST(BlockStatements, ItemEntriesAndReferences) {
    ParseStatePtr s = CompileText(Expand(
        "*Judge 1=Off: A == 0\n"
        "*Item Item3=Values: { IDS_PAPERSIZE_A3 Judge1 NULL Off\n Unknown Off Judge2 Alert1 }\n"));
    ASSERT_EQ(ListLength(s->items), 1u);
    EXPECT_EQ(s->items->number, 3);
    const ValueCondition* e = s->items->first;
    ASSERT_EQ(ListLength(e), 2u);
    EXPECT_EQ(e->value, ValueOf("IDS_PAPERSIZE_A3"));
    EXPECT_EQ(e->disable, 1u);
    EXPECT_EQ(e->hide, 0u);
    EXPECT_EQ(e->information, 1u);
    e = e->next;
    EXPECT_EQ(e->value, 0);
    EXPECT_EQ(e->disable, 1u);
    EXPECT_EQ(e->hide, 2u);  // forward references are numbers
    EXPECT_EQ(e->information, 0u);  // a reference of another kind yields nothing
    EXPECT_EQ(MdlFindStatementName(kMdlKindItem, "Values"), 0);  // name lists are freed after the compile
}

TEST(BlockStatements, ActionTargetsAndValues) {
    ParseStatePtr s = CompileText(Expand(
        "*OpenUI *QXD_RADIOLIST_1: PickOne\n*QXD_RADIOLIST_1 IDS_PAPERSIZE_A4: \"\"\n"
        "*DefaultQXD_RADIOLIST_1: IDS_PAPERSIZE_A4\n*CloseUI: *QXD_RADIOLIST_1\n"
        "*Action 1: { A 12 B IDS_PAPERSIZE_A3 QXD_IDD_PRESET 0 A Default Nowhere 5 B -5 }\n"));
    ASSERT_EQ(ListLength(s->actions), 1u);
    std::vector<std::tuple<int, int, int>> got;
    for (const ActionEntry* e = s->actions->first; e; e = e->next) got.emplace_back(e->target, e->targetKind, e->value);
    std::vector<std::tuple<int, int, int>> want = {
        {7, 0, 12},
        {38, 0, ValueOf("IDS_PAPERSIZE_A3")},
        {1001, 1, 0},                         // a page target
        {7, 0, ValueOf("IDS_PAPERSIZE_A4")},  // "Default": the node's value at that point
        {0, 0, 5},                            // no target
        {38, 0, 0},                           // the minus sign is a word of its own ...
        {0, 0, 0},                            // ... and shifts the digits into the next entry
    };
    EXPECT_EQ(got, want);
}

TEST(BlockStatements, TransactAlertAlertActionExclusive) {
    ParseStatePtr s = CompileText(Expand(
        "*Judge 4=Warn: A == 2\n"
        "*Transact 2=Fix: { Warn Action7 Judge5 Fix }\n"
        "*AlertAction 6=Buttons: { IDOKBUTTON Transact2 QXD_IDD_PRESET QXD_IDC_PRESET_ICONLIST IDCANCELBUTTON NULL }\n"
        "*Alert 1: { Warn QXD_ScaleIllegalMessage MB_ICONSTOP MB_YESNO AlertDialog Buttons Judge4 NoMsg Odd Odd Odd AlertAction6 }\n"
        "*Exclusive: { QXD_RADIOLIST_1 Warn Judge5 Item3 Alert1 Transact2 Transact9 Judge4 }\n"
        "*Exclusive: { QXD_DstResolutionW }\n"));
    ASSERT_EQ(ListLength(s->transacts), 1u);
    const TransactEntry* t = s->transacts->first;
    EXPECT_EQ(t->judge, 4u);
    EXPECT_EQ(t->action, 7u);
    EXPECT_EQ(t->next->judge, 5u);
    EXPECT_EQ(t->next->action, 0u);  // Fix names a Transact, not an Action

    const AlertActionEntry* aa = s->alertActions->first;
    EXPECT_EQ(aa->button, KeyOf("IDOKBUTTON"));
    EXPECT_EQ(aa->transact, 2u);
    EXPECT_EQ(aa->pageId, 1001);
    EXPECT_EQ(aa->controlId, 2001);
    EXPECT_EQ(aa->next->button, KeyOf("IDCANCELBUTTON"));

    const AlertEntry* al = s->alerts->first;
    EXPECT_EQ(al->judge, 4u);
    EXPECT_EQ(al->messageKey, 271);
    EXPECT_EQ(al->icon, 0x10);
    EXPECT_EQ(al->buttons, 4);
    EXPECT_EQ(al->timing, 3);
    EXPECT_EQ(al->alertAction, 6u);
    EXPECT_EQ(al->next->messageKey, 0);
    EXPECT_EQ(al->next->icon, -1);
    EXPECT_EQ(al->next->buttons, -1);
    EXPECT_EQ(al->next->timing, -1);

    ASSERT_EQ(ListLength(s->exclusives), 2u);
    const ExclusiveEntry* x = s->exclusives;
    EXPECT_EQ(x->nameKey, KeyOf("QXD_RADIOLIST_1"));
    EXPECT_EQ(std::vector<ULONGLONG>({x->disable, x->hide, x->item, x->alert, x->transact, x->transact2, x->information}),
              (std::vector<ULONGLONG>{4, 5, 3, 1, 2, 9, 4}));
    EXPECT_EQ(x->next->nameKey, KeyOf("QXD_DstResolutionW"));
}

TEST(BlockStatements, RejectedForms) {
    ParseStatePtr s = CompileText("*Item 0: { IDS_PAPERSIZE_A3 NULL NULL NULL }\n"
                                  "*Item NoNumber: { }\n"
                                  "*Action 2: A 1\n"
                                  "*Exclusive: QXD_RADIOLIST_1\n"
                                  "*Transact 99999: { Judge99999 Action1 }\n");
    EXPECT_EQ(s->items, nullptr);
    EXPECT_EQ(s->actions, nullptr);
    EXPECT_EQ(s->exclusives, nullptr);
    ASSERT_NE(s->transacts, nullptr);
    EXPECT_EQ(s->transacts->first->judge, 0u);  // numbers above 32767 are never resolved
    EXPECT_EQ(s->diagnostics.size(), 5u);
}

}  // namespace
