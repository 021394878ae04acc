// Values that would be stored wrong are refused with their line: numbers that do not fit
// their field or are no whole numbers, and malformed hex inside quoted strings. A refused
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
        const char* why;  // part of the reason when refused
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
        {"1e308", INT32_MIN, INT32_MAX, false, 0, "\"1e308\" is not a whole number"},
        {"2.5", INT32_MIN, INT32_MAX, false, 0, "\"2.5\" is not a whole number"},
        {"12abc", INT32_MIN, INT32_MAX, false, 0, "not a whole number"},
        {"abc", INT32_MIN, INT32_MAX, false, 0, "not a whole number"},
        {"  -12 7", INT32_MIN, INT32_MAX, true, -12, ""},
        {"42\"", INT32_MIN, INT32_MAX, true, 42, ""},
        {"", INT32_MIN, INT32_MAX, true, 0, ""},
        {"0", 1, 65535, false, 0, "(1 to 65535)"},
    };
    for (const Case& c : cases) {
        ValueCursor cur(c.text);
        LONG value = -77;
        char after = 0;
        std::string why;
        EXPECT_EQ(MdlNextNumberIn(&cur, c.lo, c.hi, &value, &after, &why), c.ok) << c.text;
        if (c.ok) EXPECT_EQ(value, c.value) << c.text;
        else EXPECT_NE(why.find(c.why), std::string::npos) << c.text << ": " << why;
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
        {"Numeric", "*NumericValue: \"3 7 0 99\"\n*NumericValue: \"1e308\"\n", "\"1e308\" is not a whole number"},
        {"Numeric", "*NumericValue: \"3 7 0 99\"\n*NumericValue: 70000 \"3 7 0 99\"\n", "unit"},
        {"Numeric", "*NumericValue: \"3 7 0 99\"\n*NumericValue: -1 \"3 7 0 99\"\n", "unit"},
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
        CompileText(Block(kRadio, "Numeric", "*NumericValue: 65535 \"32767 -2147483648 0 2147483647 1 1 -32768 32767\"\n"));
    EXPECT_TRUE(Refusals(edge.get()).empty());
    const ParseNumeric* n = NumericOf(edge.get());
    EXPECT_EQ(static_cast<WORD>(n->unit), 0xFFFF);  // a string id above 32767, as the controls read it
    EXPECT_EQ(n->maxChars, 32767);
    EXPECT_EQ(n->defaultValue, INT32_MIN);
    EXPECT_EQ(n->maximum, INT32_MAX);
    EXPECT_EQ(n->cmdMultiplier, -32768);
    EXPECT_EQ(n->cmdDivisor, 32767);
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
        "*PageValue x IDS_PAPERSIZE_A4: 600 DMORIENT_PORTRAIT \"1 2.5\"\n";    // 9
    ParseStatePtr s = CompileText(Block(kPaper, "PickPage", body));
    auto* paper = static_cast<const ParsePaperEntry*>(s->FirstNode()->values);
    ASSERT_NE(paper, nullptr);
    EXPECT_EQ(paper->paperWidth, 2100);
    EXPECT_EQ(paper->paperLength, 2970);
    ASSERT_EQ(ListLength(paper->geometry), 1u);
    EXPECT_EQ(paper->geometry->paperLength, 6);
    std::vector<int> lines;
    for (const ParseDiagnostic& d : Refusals(s.get())) lines.push_back(d.line);
    EXPECT_EQ(lines, (std::vector<int>{4, 5, 7, 8, 9}));
}

TEST(MalformedHex, RefusedWithItsLine) {
    struct Case {
        const char* value;  // the text of an option line's quoted string
        bool taken;
        const char* why;
    } cases[] = {
        {"\"<0A41>\"", true, ""},
        {"\"<0a 41\n42>\"", true, ""},
        {"\"text <41> text\"", true, ""},
        {"\"%<not hex\"", true, ""},
        {"\"<0AZZ>\"", false, "'Z' is no hex digit"},
        {"\"<0A4>\"", false, "odd number of hex digits"},
        {"\"<0A41\"", false, "not closed by '>'"},
        {"\"<0A\"", false, "not closed"},
        {"\"<0x41>\"", false, "'x' is no hex digit"},
    };
    for (const Case& c : cases) {
        std::string body = std::string("*QXD_RADIOLIST_1 IDS_PAPERSIZE_A4: ") + c.value + "\n";
        ParseStatePtr s = CompileText(Block(kRadio, "PickOne", body));
        ASSERT_NE(s, nullptr);
        const bool added = s->FirstNode()->values != nullptr;
        EXPECT_EQ(added, c.taken) << c.value;
        std::vector<ParseDiagnostic> refused = Refusals(s.get());
        if (c.taken) {
            EXPECT_TRUE(refused.empty()) << c.value;
            continue;
        }
        ASSERT_EQ(refused.size(), 1u) << c.value;
        EXPECT_EQ(refused[0].line, 2) << c.value;
        EXPECT_NE(refused[0].reason.find(c.why), std::string::npos) << refused[0].reason;
    }
    // Command templates are held to the same rule.
    ParseStatePtr cmd = CompileText("*CommandString 1: \"<1B4G>\"\n");
    ASSERT_EQ(Refusals(cmd.get()).size(), 1u);
    EXPECT_EQ(cmd->commandStrings, nullptr);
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
        {"*Action 1: { QXD_RADIOLIST_1 1 }\n*Action 4294967297: { QXD_RADIOLIST_1 2 }\n", "does not fit"},
        {"*Action 1: { QXD_RADIOLIST_1 1 }\n*Action 2: { QXD_RADIOLIST_1 70000 }\n", "Action value"},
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
            for (const ActionEntry* e = a->first; e != nullptr; e = e->next) EXPECT_NE(e->value, 70000 - 65536);
        }
        EXPECT_LE(firstActions, 1);
    }
}

}  // namespace
