#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

#include "model/condition_compiler.h"
#include "model/model_statements.h"
#include "model_test_util.h"
#include "test_paths.h"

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
    // Beyond 32 bits the constant still keeps its low 16 bits: 2^32 + 1 and 2^64 + 5.
    EXPECT_EQ(Compile("A == 4294967297"), "S7 C1 == END");
    EXPECT_EQ(Compile("A == 18446744073709551621"), "S7 C5 == END");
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
    EXPECT_EQ(ListLength(s->judges), 4u);  // the second Judge1 is taken, with a warning
    EXPECT_EQ(JudgeProgramOf(s.get(), 2), "S7 C1 == S38 && END");
    // The name keeps the first statement's condition.
    EXPECT_EQ(JudgeProgramOf(s.get(), 1), "S7 C1 == END");
    EXPECT_EQ(JudgeProgramOf(s.get(), 3), "S7 C1 == C5 || END");
    EXPECT_EQ(JudgeProgramOf(s.get(), 4), "none");
    EXPECT_EQ(JudgeProgramOf(s.get(), 5), "none");  // its name stayed, but no record has number 4
    EXPECT_EQ(s->judges->programSize, 16);
    EXPECT_EQ(s->diagnostics.size(), 4u);
}

// A value ends at its line end outside quotes, parentheses and braces, and a line that begins
// with a blank is passed over: indented lines written as a condition's continuation are not
// part of it. The Judge keeps its first line and the check names the statement and the lines.
TEST(JudgeStatement, IndentedLinesUnderAConditionAreNamed) {
    struct Case {
        const char* text;
        const char* program;  // of Judge 9, as its first line alone compiles
        const char* warning;  // the words the one warning carries, or null for none
        int line;             // the warning's line
    };
    const Case cases[] = {
        {"*Judge Judge9=X: (A == 1) && (B == 2)\n  || (A == 3)\n*Judge 10: B\n", "(A == 1) && (B == 2)",
         "Judge Judge9=X ends at its own line; the indented line 2 below it is not read", 1},
        {"*% c\r\n*Judge 9: A == 1\r\n\t|| A == 3\r\n  || A == 4\r\n*Judge 10: B\r\n", "A == 1",
         "Judge 9 ends at its own line; the indented lines 3-4 below it are not read", 2},
        {"*Judge 9: A == 1\r  || A == 3\r*Judge 10: B\r", "A == 1", "the indented line 2 below it is not read", 1},
        // Inside parentheses the value goes on: both lines are one condition.
        {"*Judge 9: (A == 1\n  || A == 3)\n*Judge 10: B\n", "(A == 1 || A == 3)", nullptr, 0},
        // Blank lines and lines that begin otherwise are no continuation.
        {"*Judge 9: A == 1\n   \n  || A == 3\n*Judge 10: B\n", "A == 1", nullptr, 0},
        {"*Judge 9: A == 1\n|| A == 3\n*Judge 10: B\n", "A == 1", nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ParseStatePtr s = CompileText(Expand(c.text));
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(JudgeProgramOf(s.get(), 9), Compile(c.program));
        EXPECT_EQ(JudgeProgramOf(s.get(), 10), "S38 END");
        if (c.warning == nullptr) {
            for (const ParseDiagnostic& d : s->diagnostics) ADD_FAILURE() << d.line << ": " << d.reason;
            continue;
        }
        ASSERT_EQ(s->diagnostics.size(), 1u);
        EXPECT_TRUE(s->diagnostics[0].warning);
        EXPECT_EQ(s->diagnostics[0].line, c.line);
        EXPECT_NE(s->diagnostics[0].reason.find(c.warning), std::string::npos) << s->diagnostics[0].reason;
    }
}

// Two statements of one kind with one number: both are taken, references by number reach the
// first, and the check warns with both statements and both lines.
TEST(NumberedStatements, ARepeatedNumberIsTakenAndNamedWithBothLines) {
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
        EXPECT_EQ(c.records(s.get()), 3u) << k;
        ASSERT_EQ(s->diagnostics.size(), 1u) << k;
        const ParseDiagnostic& d = s->diagnostics[0];
        EXPECT_EQ(d.line, 3) << k;
        EXPECT_TRUE(d.warning) << k;
        for (const std::string& part : {k + " number 801 is taken twice", "\"" + k + "801=Second\" repeats",
                                        "\"" + k + "801=First\" at line 1"})
            EXPECT_NE(d.reason.find(part), std::string::npos) << k << ": " << d.reason;
    }
    // The later statement's name is entered with the number, so a condition built on it
    // copies the first record of that number.
    ParseStatePtr j = CompileText(Expand("*Judge Judge801=PrintType: A == 1\n"
                                         "*Judge Judge801=Margin: B == 2\n"
                                         "*Judge Judge900=UsesMargin: Margin\n"
                                         "*Judge Judge901=UsesPrintType: PrintType\n"));
    EXPECT_EQ(JudgeProgramOf(j.get(), 801), "S7 C1 == END");
    EXPECT_EQ(JudgeProgramOf(j.get(), 900), "S7 C1 == END");
    EXPECT_EQ(JudgeProgramOf(j.get(), 901), "S7 C1 == END");
    // One number in different kinds, or in two compiles, is no repetition.
    ParseStatePtr kinds = CompileText(Expand("*Judge 5=J: A\n*Action 5=J: { A 1 }\n*Transact 5: { J Action5 }\n"));
    EXPECT_EQ(kinds->diagnostics.size(), 0u);
    ParseStatePtr again = CompileText(Expand("*Judge 5=J: A\n"));
    EXPECT_EQ(again->diagnostics.size(), 0u);
}

// A name the tables bind to no setting is taken as setting 0 (a condition pushes ItemId 0, an
// Action's entry stays without a target) with a warning that names it and its line; a name
// no table knows fails a condition and is reported where a block is named.
TEST(SettingNames, ANameBoundToNoSettingIsTakenAsZeroAndNamedWithItsStatementAndLine) {
    struct Case {
        const char* statement;  // written on line 2, after a first line that declares A
        std::vector<std::string> named;
        size_t (*records)(const ModelParseState*);  // records of the statement's kind
        size_t expected;                              // ... after the statement
        bool warning;                                 // taken with a warning, else refused or noted
    };
    auto judges = [](const ModelParseState* s) { return ListLength(s->judges); };
    auto actions = [](const ModelParseState* s) { return ListLength(s->actions); };
    auto none = [](const ModelParseState*) { return size_t(0); };
    const Case cases[] = {
        // Conditions: a button's control and a dialog button push ItemId 0; a name no table
        // knows fails the condition.
        {"*Judge Judge801=Pressed: QXD_IDC_BASIC_BUTTON_COVER == 1",
         {"Judge \"Judge801=Pressed\" at line 2", "\"QXD_IDC_BASIC_BUTTON_COVER\" names no setting"}, judges, 2, true},
        {"*Judge Judge801=Answered: A == 1 && IDOKBUTTON", {"Judge \"Judge801=Answered\" at line 2", "\"IDOKBUTTON\""},
         judges, 2, true},
        {"*Judge Judge801=Typo: QXD_zdmCovrType == 1", {"Judge \"Judge801=Typo\" at line 2", "\"QXD_zdmCovrType\""},
         judges, 1, false},
        // Action targets: a button's control, a name no table knows, and digits a lone minus
        // sign pushed into the target's place leave their entries without a target.
        {"*Action Action801=Press: { A 1 QXD_IDC_BASIC_BUTTON_COVER 1 }",
         {"\"QXD_IDC_BASIC_BUTTON_COVER\" names no setting"}, actions, 1, true},
        {"*Action Action801=Typo: { QXD_zdmCovrType 1 }", {"\"QXD_zdmCovrType\" is neither a page nor a setting"},
         actions, 1, true},
        {"*Action Action801=Shifted: { B -5 }", {"\"5\" is neither a page nor a setting"}, actions, 1, true},
        // Statements that name a setting's block by its name.
        {"*OpenUI *QXD_zdmCovrType: PickOne", {"\"QXD_zdmCovrType\""}, none, 0, false},
        {"*OpenUI *QXD_IDC_COVER_CHOICE_MEDIATYPE: Identity *QXD_zdmCovrType", {"\"QXD_zdmCovrType\""}, none, 0, false},
        {"*Exclusive: { QXD_zdmCovrType NULL NULL NULL NULL NULL NULL NULL }", {"\"QXD_zdmCovrType\""}, none, 0, false},
        {"*CommandGroup: JobStart { Type : GroupType QXD_zdmCovrType }", {"\"QXD_zdmCovrType\""}, none, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement);
        ParseStatePtr s = CompileText(Expand("*Judge Judge1=First: A == 1\n" + std::string(c.statement) + "\n"));
        ASSERT_NE(s, nullptr);
        ASSERT_GE(s->diagnostics.size(), 1u);
        const ParseDiagnostic* d = nullptr;
        for (const ParseDiagnostic& each : s->diagnostics)
            if (each.reason.find(c.named.back()) != std::string::npos) d = &each;
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->line, 2);
        EXPECT_EQ(d->warning, c.warning);
        for (const std::string& part : c.named) EXPECT_NE(d->reason.find(part), std::string::npos) << d->reason;
        EXPECT_EQ(c.records(s.get()), c.expected);
    }
    // The pushes and the targets themselves.
    EXPECT_EQ(Compile("QXD_IDC_BASIC_BUTTON_COVER == 1"), "S0 C1 == END");
    ParseStatePtr s = CompileText(Expand("*Action Action801=Typo: { QXD_zdmCovrType 70000 }\n"));
    ASSERT_EQ(ListLength(s->actions), 1u);
    EXPECT_EQ(s->actions->first->target, 0);
    EXPECT_EQ(s->actions->first->targetKind, 0);
    EXPECT_EQ(s->actions->first->value, 70000) << "an Action's value is a 32-bit number";
}

// A name stands for the setting its ValueNameTable row carries, and for nothing else: the
// custom paper's width and length boxes carry theirs; the print-quality radio list carries
// none, although the print mode's item has its key, so a condition pushes ItemId 0 and an
// Action's entry writes nothing.
TEST(SettingNames, ANameNamesOnlyTheSettingItsRowCarries) {
    const std::string width = "S" + std::to_string(Item::zdmPaperFreeSizeWidth);
    const std::string length = "S" + std::to_string(Item::zdmPaperFreeSizeLength);
    EXPECT_EQ(Compile("QXD_IDC_FREE_EDIT_WIDTH1 > QXD_IDC_FREE_EDIT_LENGTH1"), width + " " + length + " > END");
    EXPECT_EQ(Compile("QXD_IDC_FREE_SPIN_WIDTH1"), width + " END");
    EXPECT_EQ(Compile("QXD_RADIOLIST_3 == 1"), "S0 C1 == END");
    ParseStatePtr s = CompileText(
        "*Action Action801=FirstTray: { QXD_IDC_COVER_CHOICE_TRAY IDS_SOURCE_TRAY1 QXD_RADIOLIST_3 1 }\n");
    ASSERT_EQ(ListLength(s->actions), 1u);
    const ActionEntry* tray = s->actions->first;
    EXPECT_EQ(tray->target, Item::zdmCoverInputTray);
    EXPECT_EQ(tray->targetKind, 0);
    EXPECT_EQ(tray->value, ValueOf("IDS_SOURCE_TRAY1"));
    ASSERT_NE(tray->next, nullptr);
    EXPECT_EQ(tray->next->target, 0);
    ASSERT_EQ(s->diagnostics.size(), 1u);
    EXPECT_NE(s->diagnostics[0].reason.find("\"QXD_RADIOLIST_3\" names no setting"), std::string::npos);
}

// The names of the per-object colour corrections, which the ValueNameTable leaves out, name
// their settings alike in a condition and as an Action's target.
TEST(SettingNames, TheColourCorrectionNamesAreSettingsInConditionsAndActions) {
    const struct {
        const char* name;
        WORD item;
    } names[] = {{"QXD_ColorRevisionText", Item::wdmQualityFuncTextColorRevision},
                 {"QXD_ColorRevisionLine", Item::wdmQualityFuncLineColorRevision},
                 {"QXD_ColorRevisionImage", Item::wdmQualityFuncImageColorRevision}};
    for (const auto& n : names) {
        SCOPED_TRACE(n.name);
        EXPECT_EQ(Compile(std::string(n.name) + " == 1"), "S" + std::to_string(n.item) + " C1 == END");
        ParseStatePtr s = CompileText("*Action Action801=Fix: { " + std::string(n.name) + " 1 }\n");
        ASSERT_EQ(ListLength(s->actions), 1u);
        EXPECT_EQ(s->actions->first->target, n.item);
        EXPECT_EQ(s->actions->first->targetKind, 0);
        EXPECT_EQ(s->actions->first->value, 1);
        EXPECT_TRUE(s->diagnostics.empty());
    }
}

// The value Default of an Action is the value the target setting's node holds at that point:
// the node last entered under the setting's ItemId. A radio list and a switch give their
// default choice; of two blocks of one setting (the N-up layout's portrait and landscape
// pictures) the later one's default is taken, whichever name the Action writes.
TEST(SettingNames, AnActionsDefaultIsTheDefaultOfTheSettingsNodeAtThatPoint) {
    ParseStatePtr s = CompileText(
        "*OpenUI *QXD_RADIOLIST_7: PickOne\n*DefaultQXD_RADIOLIST_7: IDC_SORT_RADIO_SHIFT\n"
        "*QXD_RADIOLIST_7 IDC_SORT_RADIO_STANDARD: \"STANDARD\"\n*QXD_RADIOLIST_7 IDC_SORT_RADIO_SHIFT: \"SHIFT\"\n"
        "*CloseUI: *QXD_RADIOLIST_7\n"
        "*OpenUI *QXD_IDC_INIT_CHOICE_A4FIT: Boolean\n*DefaultQXD_IDC_INIT_CHOICE_A4FIT: True\n"
        "*QXD_IDC_INIT_CHOICE_A4FIT True: \"ON\"\n*QXD_IDC_INIT_CHOICE_A4FIT False: \"OFF\"\n"
        "*CloseUI: *QXD_IDC_INIT_CHOICE_A4FIT\n"
        "*OpenUI *QXD_IDC_EDIT_CHOICE_NUP_TYPE: PickOne\n*DefaultQXD_IDC_EDIT_CHOICE_NUP_TYPE: IDB_E_LAY_2A_P\n"
        "*QXD_IDC_EDIT_CHOICE_NUP_TYPE IDB_E_LAY_2A_P: \"LEFTTORIGHT\"\n*CloseUI: *QXD_IDC_EDIT_CHOICE_NUP_TYPE\n"
        "*Action Action1=Back: { QXD_RADIOLIST_7 Default QXD_IDC_INIT_CHOICE_A4FIT Default "
        "QXD_IDC_EDIT_CHOICE_NUP_TYPE Default }\n"
        "*OpenUI *QXD_IDC_EDIT_CHOICE_NUP_TYPE_LAND: PickOne\n*DefaultQXD_IDC_EDIT_CHOICE_NUP_TYPE_LAND: IDB_E_LAY_2A_L\n"
        "*QXD_IDC_EDIT_CHOICE_NUP_TYPE_LAND IDB_E_LAY_2A_L: \"TOPTOBOTTOM\"\n"
        "*CloseUI: *QXD_IDC_EDIT_CHOICE_NUP_TYPE_LAND\n"
        "*Action Action2=Later: { QXD_IDC_EDIT_CHOICE_NUP_TYPE Default }\n");
    ASSERT_EQ(ListLength(s->actions), 2u);
    const ActionEntry* sort = s->actions->first;
    ASSERT_NE(sort, nullptr);
    EXPECT_EQ(sort->target, Item::zdmSortType);
    EXPECT_EQ(sort->value, ValueOf("IDC_SORT_RADIO_SHIFT"));
    ASSERT_NE(sort->next, nullptr);
    EXPECT_EQ(sort->next->target, Item::zdmExtOutput2A4Fit);
    EXPECT_EQ(sort->next->value, 1);
    ASSERT_NE(sort->next->next, nullptr);
    EXPECT_EQ(sort->next->next->target, Item::zdmNUPType);
    EXPECT_EQ(sort->next->next->value, ValueOf("IDB_E_LAY_2A_P"));
    const ActionEntry* later = s->actions->next->first;
    EXPECT_EQ(later->target, Item::zdmNUPType);
    EXPECT_EQ(later->value, ValueOf("IDB_E_LAY_2A_L"));
    EXPECT_TRUE(s->diagnostics.empty());
}

// Both reference models compile without a word, and none of their conditions or actions
// reads or writes setting 0.
TEST(SettingNames, NoConditionOrActionOfAReferenceModelNamesSettingZero) {
    for (const char* model : {"models/QSVLC4525.PPD", "models/QSVLM4020.PPD"}) {
        SCOPED_TRACE(model);
        std::ifstream in(SourcePath(model), std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_FALSE(text.empty());
        ParseStatePtr s = CompileText(text);
        ASSERT_NE(s, nullptr);
        for (const ParseDiagnostic& d : s->diagnostics) ADD_FAILURE() << d.line << ": " << d.reason;
        size_t judges = 0;
        for (const JudgeRecord* j = s->judges; j != nullptr; j = j->next, ++judges)
            for (size_t i = 0; i < static_cast<size_t>(j->programSize) / sizeof(JudgeOp); ++i)
                EXPECT_FALSE(j->program[i].op == kJudgeOpSetting && j->program[i].operand == 0) << "Judge" << j->number;
        EXPECT_GT(judges, 100u);
        for (const ActionRecord* a = s->actions; a != nullptr; a = a->next)
            for (const ActionEntry* e = a->first; e != nullptr; e = e->next)
                EXPECT_NE(e->target, 0) << "Action" << a->number;
    }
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
        "*Action 1: { A 12 B IDS_PAPERSIZE_A3 QXD_IDD_PRESET 0 A Default B - }\n"));
    ASSERT_EQ(ListLength(s->actions), 1u);
    std::vector<std::tuple<int, int, int>> got;
    for (const ActionEntry* e = s->actions->first; e; e = e->next) got.emplace_back(e->target, e->targetKind, e->value);
    std::vector<std::tuple<int, int, int>> want = {
        {7, 0, 12},
        {38, 0, ValueOf("IDS_PAPERSIZE_A3")},
        {1001, 1, 0},                         // a page target
        {7, 0, ValueOf("IDS_PAPERSIZE_A4")},  // "Default": the node's value at that point
        {38, 0, 0},                           // a minus sign alone is no value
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
    // The second action list is kept, but no change of a setting runs it: the check says so.
    const auto second = std::count_if(s->diagnostics.begin(), s->diagnostics.end(), [](const auto& d) {
        return d.warning && d.reason.find("\"Transact9\" is kept but never runs") != std::string::npos;
    });
    EXPECT_EQ(second, 1);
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
