// Values that would be stored wrong are refused with their line: numbers that do not fit
// their field. Numbers followed by other text are read as far as their digits go and
// malformed hex inside quoted strings decodes by skipping, each with a warning. A refused
// statement leaves what earlier statements stored; blocks declared twice are warned about.
#include <string>
#include <vector>

#include "model/model_statements.h"
#include "model_test_util.h"

namespace {

constexpr const char* kRadio = "QXD_RADIOLIST_1";
constexpr const char* kPaper = "QXD_IDC_PRESET_CHOICE_PAPERSIZE";

std::string Block(const char* name, const char* type, const std::string& body) {
    return std::string("*OpenUI *") + name + ": " + type + "\n" + body + "*CloseUI: *" + name + "\n";
}

// The refusals (not the warnings) of a compile.
std::vector<ParseDiagnostic> Refusals(const ModelParseState* s) {
    std::vector<ParseDiagnostic> out;
    for (const ParseDiagnostic& d : MdlParseDiagnostics(s))
        if (!d.warning) out.push_back(d);
    return out;
}

const ParseNumeric* NumericOf(const ModelParseState* s) {
    return static_cast<const ParseNumeric*>(s->FirstNode()->values);
}

TEST(NumberRange, CheckedReading) {
    struct Case {
        const char* text;
        LONG lo, hi;
        bool ok;
        LONG value;
        const char* why;  // part of the reason when refused, or of the warning when taken
    } cases[] = {
        {"2147483647", INT32_MIN, INT32_MAX, true, INT32_MAX, ""},
        {"-2147483648", INT32_MIN, INT32_MAX, true, INT32_MIN, ""},
        {"2147483648", INT32_MIN, INT32_MAX, false, 0, "does not fit (-2147483648 to 2147483647)"},
        {"4294967295", INT32_MIN, INT32_MAX, false, 0, "4294967295 does not fit"},
        {"-2147483649", INT32_MIN, INT32_MAX, false, 0, "does not fit"},
        {"99999999999999999999999999", INT32_MIN, INT32_MAX, false, 0, "does not fit"},
        {"32767", -32768, 32767, true, 32767, ""},
        {"32768", -32768, 32767, false, 0, "(-32768 to 32767)"},
        {"-32769", -32768, 32767, false, 0, "does not fit"},
        {"1e308", INT32_MIN, INT32_MAX, true, 1, "\"1e308\" is read as 1"},
        {"2.5", INT32_MIN, INT32_MAX, true, 2, "\"2.5\" is read as 2"},
        {"400mm", INT32_MIN, INT32_MAX, true, 400, "\"400mm\" is read as 400"},
        {"abc", INT32_MIN, INT32_MAX, true, 0, "\"abc\" is read as 0"},
        {"  -12 7", INT32_MIN, INT32_MAX, true, -12, ""},
        {"42\"", INT32_MIN, INT32_MAX, true, 42, ""},
        {"", INT32_MIN, INT32_MAX, true, 0, ""},
        {"0", 1, 65535, false, 0, "(1 to 65535)"},
    };
    for (const Case& c : cases) {
        ValueCursor cur(c.text);
        LONG value = -77;
        char after = 0;
        std::string why, warning;
        EXPECT_EQ(MdlNextNumberIn(&cur, c.lo, c.hi, &value, &after, &why, &warning), c.ok) << c.text;
        if (c.ok) EXPECT_EQ(value, c.value) << c.text;
        EXPECT_NE((c.ok ? warning : why).find(c.why), std::string::npos) << c.text << ": " << why << warning;
        if (c.ok && c.why[0] == 0) EXPECT_TRUE(warning.empty()) << c.text << ": " << warning;
    }
    struct WordCase {
        const char* word;
        bool ok;
        LONG value;
    } words[] = {{"7", true, 7}, {"+7z", true, 7}, {"z7", true, 0}, {"-32768", true, -32768},
                 {"32768", false, 0}, {"65536", false, 0}, {"4294967303", false, 0}};
    for (const WordCase& w : words) {
        LONG value = -77;
        std::string why;
        EXPECT_EQ(MdlWordToIntIn(w.word, -32768, 32767, &value, &why), w.ok) << w.word;
        if (w.ok) EXPECT_EQ(value, w.value) << w.word;
    }
}

TEST(NumberRange, StatementsWithANumberThatDoesNotFitAreRefusedWithTheirLine) {
    // Each body's line 3 (after OpenUI and the choice line) is refused; the block keeps
    // what line 2 stored.
    struct Case {
        const char* type;
        const char* body;
        const char* reason;
    } cases[] = {
        {"Numeric", "*NumericValue: \"3 7 0 99\"\n*NumericValue: \"3 4294967295 0 99\"\n", "default"},
        {"Numeric", "*NumericValue: \"3 7 0 99\"\n*NumericValue: \"3 7 0 99 1 1 40000\"\n", "command multiplier"},
        {"Numeric", "*NumericValue: \"3 7 0 99\"\n*NumericValue: 70000 \"3 7 0 99\"\n", "unit"},
        {"Numeric", "*NumericValue: \"3 7 0 99\"\n*NumericValue: 40000 \"3 7 0 99\"\n", "unit"},
        {"Numeric", "*NumericValue: \"3 7 0 99\"\n*NumericValue: \"99999 7\"\n", "maximum characters"},
        {"String", "*StringValue: 31 ASCII\n*StringValue: 40000 ASCII\n", "maximum length"},
    };
    for (const Case& c : cases) {
        ParseStatePtr s = CompileText(Block(kRadio, c.type, c.body));
        ASSERT_NE(s, nullptr);
        std::vector<ParseDiagnostic> refused = Refusals(s.get());
        ASSERT_EQ(refused.size(), 1u) << c.body;
        EXPECT_EQ(refused[0].line, 3) << c.body;
        EXPECT_NE(refused[0].reason.find(c.reason), std::string::npos) << refused[0].reason;
        if (std::string(c.type) == "Numeric") {
            const ParseNumeric* n = NumericOf(s.get());
            ASSERT_NE(n, nullptr);
            EXPECT_EQ(n->defaultValue, 7) << c.body;
            EXPECT_EQ(n->maximum, 99) << c.body;
            EXPECT_EQ(n->cmdMultiplier, 0) << c.body;
        } else {
            EXPECT_EQ(static_cast<const ParseString*>(s->FirstNode()->values)->maxLength, 31);
        }
    }
    // A refused first record leaves the block without one.
    ParseStatePtr first = CompileText(Block(kRadio, "Numeric", "*NumericValue: \"1 99999999999999999999\"\n"));
    EXPECT_EQ(first->FirstNode()->values, nullptr);
    EXPECT_EQ(Refusals(first.get()).size(), 1u);
    // The extremes of each field are taken.
    ParseStatePtr edge =
        CompileText(Block(kRadio, "Numeric", "*NumericValue: -32768 \"32767 -2147483648 0 2147483647 1 1 -32768 32767\"\n"));
    EXPECT_TRUE(Refusals(edge.get()).empty());
    const ParseNumeric* n = NumericOf(edge.get());
    EXPECT_EQ(n->unit, -32768);  // the unit is a signed 16-bit field
    EXPECT_EQ(n->maxChars, 32767);
    EXPECT_EQ(n->defaultValue, INT32_MIN);
    EXPECT_EQ(n->maximum, INT32_MAX);
    EXPECT_EQ(n->cmdMultiplier, -32768);
    EXPECT_EQ(n->cmdDivisor, 32767);
}

// A number followed by a full stop or letters is its digits: the statement is taken, the
// numbers after it read as 0 (the cursor stays on the text), and check warns with the line.
TEST(NumberRange, NumbersFollowedByOtherTextAreTheirDigitsWithAWarning) {
    struct Case {
        const char* type;
        const char* body;  // line 2
        const char* warning;
    } cases[] = {
        {"Numeric", "*NumericValue: \"3 999.5 1 10\"\n", "\"999.5\" is read as 999"},
        {"Numeric", "*NumericValue: \"3 400mm 1 10\"\n", "\"400mm\" is read as 400"},
        {"String", "*StringValue: 31x ASCII\n", "\"31x\" is read as 31"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        ParseStatePtr s = CompileText(Block(kRadio, c.type, c.body));
        ASSERT_NE(s, nullptr);
        EXPECT_TRUE(Refusals(s.get()).empty());
        const std::vector<ParseDiagnostic>& all = MdlParseDiagnostics(s.get());
        ASSERT_FALSE(all.empty());
        EXPECT_TRUE(all[0].warning);
        EXPECT_EQ(all[0].line, 2);
        EXPECT_NE(all[0].reason.find(c.warning), std::string::npos) << all[0].reason;
        if (std::string(c.type) == "Numeric") {
            const ParseNumeric* n = NumericOf(s.get());
            ASSERT_NE(n, nullptr);
            EXPECT_EQ(n->maxChars, 3);
            EXPECT_EQ(n->defaultValue == 999 || n->defaultValue == 400, true) << n->defaultValue;
            EXPECT_EQ(n->minimum, 0);
            EXPECT_EQ(n->maximum, 0);
        } else {
            EXPECT_EQ(static_cast<const ParseString*>(s->FirstNode()->values)->maxLength, 31);
        }
    }
}

TEST(NumberRange, PaperSizesThatDoNotFitAreRefusedNotWrapped) {
    const std::string body =
        "*QXD_IDC_PRESET_CHOICE_PAPERSIZE IDS_PAPERSIZE_A4: \"A4\"\n"          // line 2
        "*PageMMValue x IDS_PAPERSIZE_A4: \"2100 2970\"\n"                      // 3
        "*PageMMValue x IDS_PAPERSIZE_A4: \"2100000000000 2970000000000\"\n"    // 4
        "*PageMMValue x IDS_PAPERSIZE_A4: \"2100 4294967295\"\n"                // 5
        "*PageValue x IDS_PAPERSIZE_A4: 600 DMORIENT_PORTRAIT \"1 2 3 4 5 6\"\n"  // 6
        "*PageValue x IDS_PAPERSIZE_A4: 600 DMORIENT_PORTRAIT \"1 2 3 4 5 9999999999\"\n"  // 7
        "*PageValue x IDS_PAPERSIZE_A4: 70000 DMORIENT_PORTRAIT \"1\"\n"      // 8
        "*PageValue x IDS_PAPERSIZE_A4: 600 DMORIENT_PORTRAIT \"1 2.5\"\n";    // 9: taken, top 2
    ParseStatePtr s = CompileText(Block(kPaper, "PickPage", body));
    auto* paper = static_cast<const ParsePaperEntry*>(s->FirstNode()->values);
    ASSERT_NE(paper, nullptr);
    EXPECT_EQ(paper->paperWidth, 2100);
    EXPECT_EQ(paper->paperLength, 2970);
    ASSERT_EQ(ListLength(paper->geometry), 2u);
    EXPECT_EQ(paper->geometry->paperLength, 6);
    EXPECT_EQ(paper->geometry->next->top, 2);
    std::vector<int> lines;
    for (const ParseDiagnostic& d : Refusals(s.get())) lines.push_back(d.line);
    EXPECT_EQ(lines, (std::vector<int>{4, 5, 7, 8}));
}

// A hex section decodes pairs of hex digits and skips any other character; a section that
// holds something else, an odd digit or no '>' is taken the same way, with a warning.
TEST(MalformedHex, DecodedBySkippingWithAWarning) {
    struct Case {
        const char* value;  // the text of an option line's quoted string
        const char* text;   // what it decodes to
        const char* why;    // part of the warning, "" for none
    } cases[] = {
        {"\"<0A41>\"", "\nA", ""},
        {"\"<0a 41\n42>\"", "\nAB", ""},
        {"\"text <41> text\"", "text A text", ""},
        {"\"%<not hex\"", "<not hex", ""},
        {"\"<41x33>\"", "A3", "'x' is no hex digit"},
        {"\"<0AZZ>\"", "\n", "'Z' is no hex digit"},
        {"\"<0A4>\"", "\n", "odd number of hex digits"},
        {"\"<0A41\"", "\nA", "not closed by '>'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        std::string body = std::string("*QXD_RADIOLIST_1 IDS_PAPERSIZE_A4: ") + c.value + "\n";
        ParseStatePtr s = CompileText(Block(kRadio, "PickOne", body));
        ASSERT_NE(s, nullptr);
        const auto* choice = static_cast<const ParseValueEntry*>(s->FirstNode()->values);
        ASSERT_NE(choice, nullptr);
        ASSERT_NE(choice->text, nullptr);
        EXPECT_STREQ(choice->text, c.text);
        EXPECT_TRUE(Refusals(s.get()).empty());
        const std::vector<ParseDiagnostic>& all = MdlParseDiagnostics(s.get());
        if (c.why[0] == 0) {
            EXPECT_TRUE(all.empty());
            continue;
        }
        ASSERT_EQ(all.size(), 1u);
        EXPECT_TRUE(all[0].warning);
        EXPECT_EQ(all[0].line, 2);
        EXPECT_NE(all[0].reason.find(c.why), std::string::npos) << all[0].reason;
    }
    // Command templates decode by the same rule.
    ParseStatePtr cmd = CompileText("*CommandString 1: \"<1B 45 Z>\"\n");
    EXPECT_TRUE(Refusals(cmd.get()).empty());
    ASSERT_NE(cmd->commandStrings, nullptr);
    EXPECT_STREQ(cmd->commandStrings->text, "\x1b" "E");
}

TEST(DuplicateBlocks, WarnedWithBothLinesAndTheFirstStillFoundByName) {
    const std::string text = Block(kRadio, "PickOne", "*QXD_RADIOLIST_1 IDS_PAPERSIZE_A4: \"A4\"\n") +  // 1-3
                             Block(kPaper, "PickPage", "") +                                         // 4-5
                             Block(kRadio, "PickOne", "*QXD_RADIOLIST_1 IDS_PAPERSIZE_A3: \"A3\"\n") +  // 6-8
                             Block(kRadio, "PickOne", "");                                           // 9-10
    ParseStatePtr s = CompileText(text);
    std::vector<ParseDiagnostic> warnings;
    for (const ParseDiagnostic& d : MdlParseDiagnostics(s.get()))
        if (d.warning) warnings.push_back(d);
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_EQ(warnings[0].line, 6);
    EXPECT_NE(warnings[0].reason.find("duplicate block \"QXD_RADIOLIST_1\"; the first is at line 1"), std::string::npos)
        << warnings[0].reason;
    EXPECT_EQ(warnings[1].line, 9);
    EXPECT_NE(warnings[1].reason.find("line 1"), std::string::npos);
    EXPECT_TRUE(Refusals(s.get()).empty());
    // Lookups by name keep finding the first block, with its own choice.
    const ParseModelNode* first = MdlFindNodeByKeyParse(s.get(), KeyOf(kRadio));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, s->FirstNode());
    EXPECT_EQ(static_cast<const ParseValueEntry*>(first->values)->value, ValueOf("IDS_PAPERSIZE_A4"));
    EXPECT_EQ(ListLength(s->FirstNode()), 4u);
}

TEST(DuplicateBlocks, VariantsAreNoDuplicatesButARepeatedVariantIs) {
    const std::string text = std::string("*OpenUI *QXD_RADIOLIST_1: PickOne\n*CloseUI: *QXD_RADIOLIST_1\n") +  // 1-2
                             "*OpenUI *QXD_RADIOLIST_1 1: PickOne\n*CloseUI: *QXD_RADIOLIST_1\n" +              // 3-4
                             "*OpenUI *QXD_RADIOLIST_1 2: PickOne\n*CloseUI: *QXD_RADIOLIST_1\n" +              // 5-6
                             "*OpenUI *QXD_RADIOLIST_1 1: PickOne\n*CloseUI: *QXD_RADIOLIST_1\n";               // 7-8
    ParseStatePtr s = CompileText(text);
    const std::vector<ParseDiagnostic>& all = MdlParseDiagnostics(s.get());
    ASSERT_EQ(all.size(), 1u);
    EXPECT_TRUE(all[0].warning);
    EXPECT_EQ(all[0].line, 7);
    EXPECT_NE(all[0].reason.find("variant 1 of block \"QXD_RADIOLIST_1\"; the first is at line 3"), std::string::npos)
        << all[0].reason;
}

TEST(DescribesNothing, NoNodeUnlessSomeBlockCompiles) {
    struct Case {
        std::string text;
        bool nodes;
    } cases[] = {
        {"", false},
        {"*% only a comment\n", false},
        {"*FileVersion: \"1.0\"\n", false},
        {std::string("\x89PNG\r\n\x1a\n\xff\xfe*\x01", 12), false},
        {Block(kRadio, "PickOne", ""), true},
    };
    for (const Case& c : cases) {
        ParseStatePtr s = CompileText(c.text);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(MdlParseHasNodes(s.get()), c.nodes) << c.text;
    }
    EXPECT_FALSE(MdlParseHasNodes(nullptr));
}

}  // namespace

namespace {

// Numbers of the command and condition statements: one that does not fit is refused (or, for
// a value inside a statement, named and left out) with its line, never wrapped onto another
// number (4294967308 would be 12, 4294967297 would be 1).
TEST(NumberRange, CommandAndConditionNumbersThatDoNotFitAreNamedNotWrapped) {
    struct Case {
        const char* text;  // the statement in question is on line 2
        const char* reason;
    } cases[] = {
        {"*CommandString 12: \"kept\"\n*CommandString 4294967308: \"wrapped\"\n", "does not fit"},
        {"*Judge 1=First: QXD_RADIOLIST_1 == 1\n*Judge 4294967297=Wrapped: QXD_RADIOLIST_1 == 2\n", "does not fit"},
        {"*Action 1: { QXD_RADIOLIST_1 3 }\n*Action 4294967297: { QXD_RADIOLIST_1 2 }\n", "does not fit"},
        {"*Judge 1=First: QXD_RADIOLIST_1 == 1\n"
         "*CommandGroup: JobStart { Type : GroupType QXD_RADIOLIST_1 70000 }\n",
         "the variant of \"QXD_RADIOLIST_1\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ParseStatePtr s = CompileText(c.text);
        ASSERT_NE(s, nullptr);
        std::vector<ParseDiagnostic> refused = Refusals(s.get());
        ASSERT_EQ(refused.size(), 1u);
        EXPECT_EQ(refused[0].line, 2);
        EXPECT_NE(refused[0].reason.find(c.reason), std::string::npos) << refused[0].reason;
        // The first statement keeps its number; nothing was stored under the wrapped one.
        if (s->commandStrings != nullptr) {
            EXPECT_EQ(s->commandStrings->number, 12);
            EXPECT_EQ(s->commandStrings->next, nullptr);
        }
        if (s->judges != nullptr) EXPECT_EQ(s->judges->next, nullptr);
        int firstActions = 0;
        for (const ActionRecord* a = s->actions; a != nullptr; a = a->next) {
            firstActions += a->number == 1 ? 1 : 0;
            for (const ActionEntry* e = a->first; e != nullptr; e = e->next) EXPECT_NE(e->value, 1) << "4294967297 wrapped";
        }
        EXPECT_LE(firstActions, 1);
    }
}

// An Action value beyond a signed 32-bit number is not cut onto another value: its entry keeps
// the value 0, with a warning, and the statement's other entries are taken as written.
TEST(NumberRange, AnActionValueThatDoesNotFitLeavesItsEntryAtZero) {
    ParseStatePtr s = CompileText("*Action 2: { QXD_RADIOLIST_1 4294967297 QXD_RADIOLIST_1 3 }\n");
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(Refusals(s.get()).empty());
    ASSERT_NE(s->actions, nullptr);
    EXPECT_EQ(s->actions->number, 2);
    const ActionEntry* big = s->actions->first;
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(big->value, 0);
    ASSERT_NE(big->next, nullptr);
    EXPECT_EQ(big->next->value, 3);
    bool warned = false;
    for (const ParseDiagnostic& d : MdlParseDiagnostics(s.get()))
        warned |= d.warning && d.line == 1 && d.reason.find("4294967297") != std::string::npos;
    EXPECT_TRUE(warned);
}

}  // namespace
