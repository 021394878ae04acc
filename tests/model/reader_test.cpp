#include <string>
#include <vector>

#include "model/char_class.h"
#include "machine_root.h"
#include "model_test_util.h"
#include "test_printers.h"

#include "settings/cfg_alloc.h"

namespace {

// Reads every statement of the text and renders each result as
// "rc keyword|word1|word2|value" (values with line ends shown as \n).
std::vector<std::string> Tokenise(std::string_view text) {
    StatementTokens tokens;
    ModelFileReader reader(text);
    std::vector<std::string> out;
    for (int guard = 0; guard < 1000; ++guard) {
        int rc = MdlReadStatement(&tokens, &reader);
        if (rc == kMdlReadEnd) break;
        std::string line = std::to_string(rc);
        if (rc == kMdlReadOk) {
            std::string value;
            for (char c : tokens.value.View()) value += c == '\n' ? std::string("\\n") : std::string(1, c);
            line += " " + std::string(tokens.keyword.View()) + "|" + std::string(tokens.word1.View()) + "|" +
                    std::string(tokens.word2.View()) + "|" + value;
        }
        out.push_back(line);
    }
    return out;
}

using Lines = std::vector<std::string>;

TEST(CharClassTable, FlagsOfTellingBytes) {
    EXPECT_EQ(g_charClassTable['0'], kCharDigit | kCharPrintable | kCharWord | kCharKeyword);
    EXPECT_EQ(g_charClassTable['a'], kCharHexLetter | kCharPrintable | kCharWord | kCharKeyword);
    EXPECT_EQ(g_charClassTable['g'], kCharPrintable | kCharWord | kCharKeyword);
    EXPECT_EQ(g_charClassTable['\n'], kCharLineEnd | kCharDelimiter);
    EXPECT_EQ(g_charClassTable['\t'], kCharBlank | kCharPrintable | kCharDelimiter);
    EXPECT_EQ(g_charClassTable[' '], kCharBlank | kCharPrintable | kCharDelimiter);
    EXPECT_EQ(g_charClassTable[':'], kCharDelimiter);
    EXPECT_EQ(g_charClassTable['/'], kCharPrintable | kCharKeyword | kCharDelimiter);
    EXPECT_EQ(g_charClassTable['"'], kCharPrintable | kCharWord | kCharDelimiter);
    EXPECT_EQ(g_charClassTable['-'], kCharPrintable | kCharWord);
    EXPECT_EQ(g_charClassTable[0x80], 0);
    EXPECT_EQ(g_charClassTable[0x01], 0);
    int delimiters = 0;
    for (int i = 0; i < 256; ++i) delimiters += (g_charClassTable[i] & kCharDelimiter) != 0;
    EXPECT_EQ(delimiters, 4 + 21);
}

TEST(ModelReader, StatementFormsGolden) {
    EXPECT_EQ(Tokenise("*Key\n*Key: value\n*Key w1: v\n*Key w1 w2: v v\n"),
              (Lines{"0 Key|||", "0 Key|||value", "0 Key|w1||v", "0 Key|w1|w2|v v"}));
    // Blanks before the colon and before the value are not kept; the value runs to the line end.
    EXPECT_EQ(Tokenise("*Key  w1 \t w2 :  \"a b\" tail  \r\n"), (Lines{"0 Key|w1|w2|\"a b\" tail  "}));
}

TEST(ModelReader, IgnoredLines) {
    EXPECT_EQ(Tokenise(" *Key: 1\n*% comment\n\n\nplain text\n*Next: 2\n"), (Lines{"0 Next|||2"}));
}

TEST(ModelReader, MalformedStatements) {
    EXPECT_EQ(Tokenise("*Key \n*Key w1/w2: v\n*Key a b c: v\n*: v\n"), (Lines{"3", "3", "3", "3"}));
    EXPECT_EQ(Tokenise("*Key: (\"(\")\n"), (Lines{"3"}));
    EXPECT_EQ(Tokenise("*Key: a)\n*Key: \"}\"\n*Key: ({)\n"), (Lines{"3", "3", "3"}));
}

TEST(ModelReader, ValuesSpanLinesInsideBracketsAndQuotes) {
    EXPECT_EQ(Tokenise("*Key: { a\n b }\n*Key: \"x\ny\"\n*Key: (1\n2)\n*Next\n"),
              (Lines{"0 Key|||{ a\\n b }", "0 Key|||\"x\\ny\"", "0 Key|||(1\\n2)", "0 Next|||"}));
}

TEST(ModelReader, PercentProtectsTheNextCharacterInsideQuotes) {
    EXPECT_EQ(Tokenise("*Key: \"a%\"b\"\n"), (Lines{"0 Key|||\"a%\"b\""}));
    EXPECT_EQ(Tokenise("*Key: \"a%(\"\n"), (Lines{"0 Key|||\"a%(\""}));
    // A percent sign at the end of a line inside quotes is an error.
    EXPECT_EQ(Tokenise("*Key: \"a%\n*Next\n"), (Lines{"3", "0 Next|||"}));
}

TEST(ModelReader, NewStatementRightAfterTheFailingCharacter) {
    // The statement fails at ')' and the search resumes behind it, at the asterisk.
    EXPECT_EQ(Tokenise("*Key: )*Next: 1\n"), (Lines{"3", "0 Next|||1"}));
    // Otherwise the rest of the failed line is discarded.
    EXPECT_EQ(Tokenise("*Key: ) *Next: 1\n*Last\n"), (Lines{"3", "0 Last|||"}));
}

TEST(ModelReader, TheFileEndsInsideAStatement) {
    EXPECT_EQ(Tokenise("*A: 1\n*B: 2"), (Lines{"0 A|||1"}));
    EXPECT_EQ(Tokenise("*A: 1\n*B: 2\n"), (Lines{"0 A|||1", "0 B|||2"}));
    EXPECT_EQ(Tokenise("*A: \"open\n*B: 2\n"), (Lines{}));
    EXPECT_EQ(Tokenise("*A: {\n"), (Lines{}));
    EXPECT_EQ(Tokenise("*"), (Lines{}));
}

TEST(ModelReader, TokenBufferGrowsByBlocks) {
    std::string text = "*Key: \"" + std::string(5000, 'x') + "\"\n";
    StatementTokens tokens;
    ModelFileReader reader(text);
    ASSERT_EQ(MdlReadStatement(&tokens, &reader), kMdlReadOk);
    EXPECT_EQ(tokens.value.length, 5002u);
    EXPECT_EQ(tokens.value.Capacity() % TokenBuffer::kGrowStep, 0u);
    EXPECT_EQ(tokens.value.Data()[tokens.value.length], '\0');
}

TEST(ModelCompile, EmptyInputsGiveAnEmptyState) {
    for (std::string_view text : {std::string_view(""), std::string_view("*% only a comment\n\n  text\n")}) {
        ParseStatePtr state = CompileText(text);
        ASSERT_NE(state, nullptr);
        EXPECT_EQ(state->FirstNode(), nullptr);
        EXPECT_EQ(state->judges, nullptr);
        EXPECT_TRUE(state->diagnostics.empty());
    }
}

TEST(ModelCompile, UnknownAndLowerCaseKeywordsAreSkippedWithAReason) {
    ParseStatePtr state = CompileText("*fileversion: 9\n*FileVersion: 2\n*Bogus: 1\n");
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(state->header)), u"2");
    ASSERT_EQ(state->diagnostics.size(), 2u);
    EXPECT_EQ(state->diagnostics[0].line, 1);
    EXPECT_NE(state->diagnostics[0].reason.find("fileversion"), std::string::npos);
    EXPECT_EQ(state->diagnostics[1].line, 3);
}

TEST(ModelCompile, DiagnosticsCarryLineNumbers) {
    ParseStatePtr state = CompileText("*% c\n*FileVersion: 1\n*Key w1/w2: v\n\r\n*OpenUI Foo: PickOne\n*B: {\n\n}\n*C: )\n");
    ASSERT_NE(state, nullptr);
    std::vector<int> lines;
    for (const auto& d : state->diagnostics) lines.push_back(d.line);
    EXPECT_EQ(lines, (std::vector<int>{3, 5, 6, 9}));
}

TEST(KeywordTable, TwentyThreeRowsAndAnEmptyRow) {
    int rows = 0;
    while (g_mdlKeywordTable[rows].keyword != nullptr) {
        EXPECT_NE(g_mdlKeywordTable[rows].handler, nullptr);
        ++rows;
    }
    EXPECT_EQ(rows, kMdlKeywordCount);
    EXPECT_EQ(rows, 23);
    EXPECT_EQ(g_mdlKeywordTable[rows].handler, nullptr);
}

TEST(ModelCompile, LastKeywordHit) {
    ParseStatePtr a = CompileText("*Judge 1: 1\n*Judge 2: 2\n");
    EXPECT_EQ(a->lastKeywordHit, 17u);  // "Judge" is row 16
    ParseStatePtr b = CompileText("*Judge 1: 1\n*Unknown: 2\n");
    EXPECT_EQ(b->lastKeywordHit, 0u);
    ParseStatePtr c = CompileText("*OpenUI *QXD_RADIOLIST_1: PickOne\n*CloseUI: *QXD_RADIOLIST_1\n");
    EXPECT_EQ(c->lastKeywordHit, 0u);
    // A rejected statement still counts as a hit of its row.
    ParseStatePtr d = CompileText("*Judge 0: 1\n");
    EXPECT_EQ(d->lastKeywordHit, 17u);
}

class ModelFileTest : public MachineRootTest {};

TEST_F(ModelFileTest, CompileFileAndZeroLengthFile) {
    ASSERT_TRUE(WriteRootFile(u"C:\\models\\empty.qmd", ""));
    ParseStatePtr empty(MdlCompileModelFile(u"C:\\models\\empty.qmd"));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->FirstNode(), nullptr);

    ASSERT_TRUE(WriteRootFile(u"C:\\models\\one.qmd", "*FileVersion: 7.1\n"));
    ParseStatePtr one(MdlCompileModelFile(u"C:\\models\\one.qmd"));
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(one->header)), u"7.1");

    EXPECT_EQ(MdlCompileModelFile(u"C:\\models\\missing.qmd"), nullptr);
    EXPECT_EQ(MdlCompileModelFile(nullptr), nullptr);
}

TEST_F(ModelFileTest, ReadFileVersionTakesTheFirstStatement) {
    ASSERT_TRUE(WriteRootFile(u"C:\\m.qmd", "*Key: )\n*FileVersion: \"1.0\"\n*FileVersion: 2.0\n"));
    WCHAR buffer[16] = u"unchanged";
    EXPECT_EQ(MdlReadFileVersion(u"C:\\m.qmd", buffer), 1);
    EXPECT_EQ(std::u16string(buffer), u"\"1.0\"");

    WCHAR untouched[16] = u"keep";
    EXPECT_EQ(MdlReadFileVersion(u"C:\\nothing.qmd", untouched), 1);
    EXPECT_EQ(std::u16string(untouched), u"keep");
    ASSERT_TRUE(WriteRootFile(u"C:\\none.qmd", "*OpenUI *X: PickOne\n"));
    EXPECT_EQ(MdlReadFileVersion(u"C:\\none.qmd", untouched), 1);
    EXPECT_EQ(std::u16string(untouched), u"keep");

    // The compile keeps the last one.
    ParseStatePtr state(MdlCompileModelFile(u"C:\\m.qmd"));
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(state->header)), u"2.0");
}

// A long file is read from its beginning for the version; where the statement lies does not
// change what is found: early, late, across any cut, or after a quoted value of many lines.
TEST_F(ModelFileTest, ReadFileVersionFindsTheStatementWhereverItLies) {
    // Comment lines of exactly n bytes.
    auto filler = [](size_t n) {
        std::string text;
        while (n > 0) {
            const size_t line = std::min<size_t>(n, 64);
            text += line >= 4 ? "*% " + std::string(line - 4, 'x') + "\n" : std::string(line, '\n');
            n -= line;
        }
        return text;
    };
    struct Case {
        const char* what;
        std::string text;
        const char16_t* version;
    };
    const Case cases[] = {
        {"at the top of a long file", "*FileVersion: 3.1\n" + filler(40000), u"3.1"},
        {"after many kilobytes", filler(20000) + "*FileVersion: 3.2\n" + filler(100), u"3.2"},
        {"across the first 8 KB", filler(8192 - 8) + "*FileVersion: 3.3\n", u"3.3"},
        {"its value across the first 8 KB", filler(8192 - 17) + "*FileVersion: 7.60.1234\n", u"7.60.1234"},
        {"its value at the end of the first 8 KB", filler(8192 - 19) + "*FileVersion: 3.5\n*X: 1\n", u"3.5"},
        {"after a quoted value of many lines", "*Note: \"" + filler(12000) + "\"\n*FileVersion: 3.6\n", u"3.6"},
        {"only inside a quoted value", "*Note: \"*FileVersion: 9.9\n" + filler(9000) + "\"\n", u"keep"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(WriteRootFile(u"C:\\long.qmd", c.text)) << c.what;
        WCHAR buffer[16] = u"keep";
        EXPECT_EQ(MdlReadFileVersion(u"C:\\long.qmd", buffer), 1) << c.what;
        EXPECT_EQ(std::u16string(buffer), c.version) << c.what;
    }
}

TEST_F(ModelFileTest, ModelFilePathIsTheDriversDataFile) {
    // A short record and one larger than the look-up's first buffer give the same answer.
    const std::u16string deep = u"C:\\models\\" + std::u16string(300, u'd') + u"\\" + std::u16string(300, u'e');
    for (const std::u16string& folder : {std::u16string(u"C:\\models"), deep}) {
        TestPrinter office;
        office.name = u"Office " + std::u16string(1, static_cast<char16_t>(u'0' + folder.size() % 10));
        office.dataFile = folder + u"\\MODEL.PPD";
        HANDLE printer = InstallTestPrinter(office);
        ASSERT_NE(printer, nullptr);
        LPWSTR path = MdlGetModelFilePath(printer);
        ASSERT_NE(path, nullptr);
        EXPECT_EQ(std::u16string(path).size() > 400, folder.size() > 400);
        EXPECT_NE(std::u16string(path).find(u"MODEL.PPD"), std::u16string::npos);
        CfgFreeBuffer(path);
        ClosePrinter(printer);
    }
    EXPECT_EQ(MdlGetModelFilePath(nullptr), nullptr);
}

}  // namespace
