// "@PJL SET" lines: the parser's grammar and its refusals, the writer, the growable text,
// and the block operations (value of a name, difference, merge).
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "pjl/pjl_bridge.h"
#include "pjl/pjl_text.h"

namespace {

// Result of one parse, held in strings so a test can compare it after the parser's buffers are
// gone. The name and value are filled just for a positive count. A refusal (-1) and the end of
// input (0) both show as empty strings, so consumed has to be checked to tell them apart.
struct Parsed {
    LONG consumed;
    std::string name, value;
};

Parsed Parse(const std::string& text) {
    // Both buffers have the full token size and start zeroed.
    char name[kPjlTokenSize] = {}, value[kPjlTokenSize] = {};
    const LONG n = ExcParsePjlLine(text.c_str(), name, value);
    return {n, n > 0 ? name : "", n > 0 ? value : ""};
}

// Builds a block by appending one written line per pair, so its lines have the writer's exact
// form, with the blank before CR LF. EXPECT is used because ASSERT cannot return from a function
// with a result: a refused pair fails the test but the remaining pairs are still written.
std::string Block(std::initializer_list<std::pair<const char*, const char*>> lines) {
    PjlTextHolder t;
    for (const auto& [n, v] : lines) EXPECT_EQ(ExcWritePjlLine(t.get(), n, v), 0);
    // The text is copied into the returned string before the holder goes out of scope.
    return t.data();
}

TEST(PjlLineParser, AcceptsTheGrammarAndCountsWhatItConsumed) {
    struct Case {
        const char* text;
        LONG consumed;
        const char* name;
        const char* value;
    };
    // The count covers leading blanks and the CR LF, but nothing after it. "@PJL SET COPIES = 5"
    // is 19 characters, so 21 with the line end and 23 with two blanks in front; in the tab row
    // "next" stays unread. A blank is needed between the name and the equals sign, while the one
    // after the sign may be missing.
    const Case cases[] = {
        {"@PJL SET COPIES = 5\r\n", 21, "COPIES", "5"},
        {"  @PJL SET COPIES = 5\r\n", 23, "COPIES", "5"},
        {"@PJL SET COPIES =5\r\n", 20, "COPIES", "5"},
        {"@PJLSET COPIES = 5\r\n", 20, "COPIES", "5"},
        {"@PJL SET COPIES = 5 \t \r\n", 24, "COPIES", "5"},
        {"@PJL SET COPIES =   \r\n", 22, "COPIES", ""},
        {"@PJL\tSET\tTRAY\t=\tTRAY1\r\nnext", 23, "TRAY", "TRAY1"},
        {"@PJL SET A=B = C=D\r\n", 20, "A=B", "C=D"},
        {"@PJL SET USERCODE = \"ab12\"\r\n", 28, "USERCODE", "\"ab12\""},
    };
    for (const Case& c : cases) {
        const Parsed p = Parse(c.text);
        EXPECT_EQ(p.consumed, c.consumed) << c.text;
        EXPECT_EQ(p.name, c.name) << c.text;
        EXPECT_EQ(p.value, c.value) << c.text;
    }
}

TEST(PjlLineParser, RefusesMalformedLinesAndTokensThatCouldBreakALine) {
    // The two lengths sit on either side of the limit: 271 characters plus the terminating NUL
    // take 272 bytes, so a token of 272 characters is already too long.
    const std::string longToken(272, 'A');
    const std::string longest(271, 'A');
    const char* malformed[] = {
        "@PJL SET COPIES=5\r\n",             // the name swallows "=5"
        "@pjl set COPIES = 5\r\n",           // keywords are case-sensitive
        "@PJL SET COPIES = 5\n",             // LF alone
        "@PJL SET COPIES = 5",               // no line end
        "@PJL SET COPIES = 5\r",             // CR alone
        "@PJL SET DOC = \"a b\"\r\n",        // a blank inside quotes ends the value
        "@PJL SET DOC = a\x01" "b\r\n",      // control byte
        "@PJL SET DOC = a\x7F" "b\r\n",      // DEL
        "@PJL SET = 5\r\n",                  // no name
        "@PJL SET\r\n",
        "@PJL COPIES = 5\r\n",
        "PJL SET COPIES = 5\r\n",
        "@PJL SET COPIES 5\r\n",
    };
    // A malformed line gives -1, not 0, so a caller can tell a broken line from the end of the
    // block.
    for (const char* text : malformed) EXPECT_EQ(Parse(text).consumed, -1) << text;
    // Double quotes are ordinary characters of a token, wherever they stand.
    for (const char* text : {"@PJL SET DOC = a\"b\r\n", "@PJL SET DOC = \"ab\r\n", "@PJL SET D\"C = ab\r\n",
                             "@PJL SET COPIES = 3\"\r\n"})
        EXPECT_EQ(Parse(text).consumed, static_cast<LONG>(std::strlen(text))) << text;
    // The limit holds for the name and the value separately, so each is tried with the other one
    // short.
    EXPECT_EQ(Parse("@PJL SET " + longToken + " = 1\r\n").consumed, -1);
    EXPECT_EQ(Parse("@PJL SET N = " + longToken + "\r\n").consumed, -1);
    // Both tokens at full length in one line must come back whole, without being cut.
    const Parsed fits = Parse("@PJL SET " + longest + " = " + longest + "\r\n");
    EXPECT_EQ(fits.name, longest);
    EXPECT_EQ(fits.value, longest);
}

TEST(PjlLineParser, AnswersZeroAtTheEndAndForNullArguments) {
    char name[kPjlTokenSize], value[kPjlTokenSize];
    EXPECT_EQ(ExcParsePjlLine("", name, value), 0);
    EXPECT_EQ(ExcParsePjlLine(" \t  ", name, value), 0);
    EXPECT_EQ(ExcParsePjlLine(nullptr, name, value), 0);
    EXPECT_EQ(ExcParsePjlLine("@PJL SET A = 1\r\n", nullptr, value), 0);
    // The Ex form also hands back a reason for the refusal; here the line ends with LF alone.
    const char* why = nullptr;
    EXPECT_EQ(ExcParsePjlLineEx("@PJL SET A = 1\n", name, value, &why), -1);
    EXPECT_STREQ(why, "line does not end with CR LF");
}

TEST(PjlLineWriter, WritesTheExactLineAndRefusesTokensTheParserWouldNotReadBack) {
    PjlTextHolder t;
    ASSERT_TRUE(t.ok());
    EXPECT_EQ(ExcWritePjlLine(t.get(), "TRAY", "TRAY1"), 0);
    EXPECT_STREQ(t.data(), "@PJL SET TRAY = TRAY1 \r\n");
    EXPECT_EQ(ExcWritePjlLine(t.get(), "EMPTY", ""), 0);
    // Length after two good lines. A refused write must add nothing, not even the start of a line,
    // so it is compared again after the refusals.
    const LONG before = t.length();
    // The first value would end its own line and begin a second SET command if it were written as
    // it stands. The others carry a lone LF, a blank, an empty name, a tab in the name and a
    // control byte.
    const char* refused[][2] = {
        {"DOC", "a\r\n@PJL SET COPIES = 99"}, {"DOC", "a\nb"}, {"DOC", "a b"},
        {"", "1"}, {"N\tM", "1"}, {"DOC", "\x1b"},
    };
    for (const auto& r : refused) EXPECT_EQ(ExcWritePjlLine(t.get(), r[0], r[1]), -1) << r[1];
    EXPECT_EQ(ExcWritePjlLine(t.get(), "DOC", std::string(272, 'x').c_str()), -1);
    EXPECT_EQ(t.length(), before);
    // An empty value leaves two blanks after the equals sign: the one that follows the sign and
    // the one that precedes CR LF.
    EXPECT_STREQ(t.data(), "@PJL SET TRAY = TRAY1 \r\n@PJL SET EMPTY =  \r\n");
    // Every written line reads back to its tokens.
    const Parsed p = Parse("@PJL SET EMPTY =  \r\n");
    EXPECT_EQ(p.name, "EMPTY");
    EXPECT_EQ(p.value, "");
}

TEST(PjlTextBuffer, GrowsInStepsAndKeepsEveryByte) {
    PjlText t{};
    ASSERT_EQ(PjlTextCreate(&t), 0);
    EXPECT_EQ(t.capacity, 4096);
    EXPECT_EQ(t.length, 0);
    std::string expected;
    // The chunks add up to 60 + 630 + 4800 = 5490 bytes (ten of 6, ninety of 7, six hundred of 8),
    // so the text must outgrow its first 4096 bytes while earlier content is kept.
    for (int i = 0; i < 700; ++i) {
        const std::string chunk = "line" + std::to_string(i) + ";";
        ASSERT_EQ(PjlTextAppend(&t, chunk.c_str()), 0);
        expected += chunk;
    }
    ASSERT_GT(t.length, 4096);
    // Capacity grows in whole steps of 4096.
    EXPECT_EQ(t.capacity % 4096, 0);
    EXPECT_EQ(std::string(t.data, static_cast<size_t>(t.length)), expected);
    // The terminator stands just past the length and is not counted in it, yet the capacity must
    // have room for it.
    EXPECT_EQ(t.data[t.length], '\0');
    // A NUL appended as a byte counts as content, and the next append continues after it.
    // Appending by the stored length gives 2 more bytes; searching for the first NUL would
    // overwrite it.
    ASSERT_EQ(PjlTextAppendByte(&t, '\0'), 0);
    ASSERT_EQ(PjlTextAppend(&t, "x"), 0);
    EXPECT_EQ(static_cast<size_t>(t.length), expected.size() + 2);
    // Truncating also moves the terminator, so the text reads as a C string of 3 characters.
    PjlTextTruncate(&t, 3);
    EXPECT_STREQ(t.data, "lin");
    PjlTextRelease(&t);
    EXPECT_EQ(t.capacity, 0);
    EXPECT_EQ(t.length, 0);
    EXPECT_EQ(t.data, nullptr);
}

TEST(PjlBlocks, FindsTheFirstValueOfANameAndStopsAtABrokenLine) {
    // TRAY appears twice with different values, so the answer shows which of the two lines wins.
    const std::string block = Block({{"TRAY", "TRAY1"}, {"DUPLEX", "ON"}, {"TRAY", "TRAY2"}, {"EMPTY", ""}});
    char value[kPjlTokenSize];
    ExcFindPjlValue(block.c_str(), "TRAY", value);
    EXPECT_STREQ(value, "TRAY1");
    ExcFindPjlValue(block.c_str(), "EMPTY", value);
    EXPECT_STREQ(value, "");
    // Names are compared with case. An absent name gives the same empty string as a name present
    // with an empty value, so the result alone does not tell them apart.
    ExcFindPjlValue(block.c_str(), "tray", value);
    EXPECT_STREQ(value, "");
    // In the second line "B=2" is taken whole as the name and no separate equals sign follows, so
    // the line is malformed. The search ends there and the valid line for C is never reached.
    const std::string broken = "@PJL SET A = 1\r\n@PJL SET B=2\r\n@PJL SET C = 3\r\n";
    ExcFindPjlValue(broken.c_str(), "C", value);
    EXPECT_STREQ(value, "");
    ExcFindPjlValue(nullptr, "C", value);
    EXPECT_STREQ(value, "");
}

TEST(PjlBlocks, DiffReportsWhatChangedAndWhatDidNotTake) {
    struct Case {
        const char* base;
        const char* current;
        const char* update;  // a value of DUPLEX, of TRAY (prefixed "T:"), or none
        const char* expected;
    };
    // For a name in the update, the current value is compared with the one asked for; for other
    // names, with the base. In the "T:ALL" row TRAY is TRAY1 in both base and current, but ALL was
    // asked, so TRAY is reported along with the changed DUPLEX.
    const Case cases[] = {
        {"OFF", "ON", "ON", ""},                        // took what the caller asked
        {"OFF", "ON", "T:TRAY1", "@PJL SET DUPLEX = ON \r\n"},  // changed in consequence
        {"OFF", "ON", "T:ALL", "@PJL SET DUPLEX = ON \r\n@PJL SET TRAY = TRAY1 \r\n"},
        {"OFF", "OFF", "ON", "@PJL SET DUPLEX = OFF \r\n"},   // the request did not take
        {"OFF", "OFF", nullptr, ""},
        {"OFF", "ON", nullptr, "@PJL SET DUPLEX = ON \r\n"},
    };
    for (const Case& c : cases) {
        const std::string base = Block({{"DUPLEX", c.base}, {"TRAY", "TRAY1"}});
        const std::string current = Block({{"COPIES", "3"}, {"DUPLEX", c.current}, {"TRAY", "TRAY1"}});
        std::string update;
        if (c.update != nullptr)
            update = std::strncmp(c.update, "T:", 2) == 0 ? Block({{"TRAY", c.update + 2}}) : Block({{"DUPLEX", c.update}});
        PjlTextHolder out;
        // Without an update a null pointer is passed, not an empty block.
        ASSERT_EQ(ExcDiffBlocks(out.get(), base.c_str(), current.c_str(), c.update ? update.c_str() : nullptr), 0);
        // COPIES is not in the base: never reported.
        EXPECT_EQ(std::string(out.data()), c.expected) << c.base << " " << c.current << " " << (c.update ? c.update : "-");
    }
}

TEST(PjlBlocks, MergeTakesCurrentValuesAndDropsLinesWithoutCounterpart) {
    const std::string base = Block({{"DUPLEX", "OFF"}, {"TRAY", "TRAY1"}, {"VENDOR", "X"}, {"COPIES", "2"}});
    const std::string current = Block({{"DUPLEX", "ON"}, {"TRAY", "TRAY2"}});
    PjlTextHolder out;
    // With no update, the base's VENDOR and COPIES have no current line and both disappear.
    ASSERT_EQ(ExcMergeBase(out.get(), nullptr, base.c_str(), current.c_str(), nullptr), 0);
    EXPECT_STREQ(out.data(), "@PJL SET DUPLEX = ON \r\n@PJL SET TRAY = TRAY2 \r\n");
    // With an update line, a command variable without a current line keeps the asked or
    // the base value; a name that is no command variable still disappears.
    const std::string update = Block({{"COPIES", "7"}});
    PjlTextHolder withUpdate;
    ASSERT_EQ(ExcMergeBase(withUpdate.get(), nullptr, base.c_str(), current.c_str(), update.c_str()), 0);
    EXPECT_STREQ(withUpdate.data(),
                 "@PJL SET DUPLEX = ON \r\n@PJL SET TRAY = TRAY2 \r\n@PJL SET COPIES = 7 \r\n");
    // The update names TRAY alone, so COPIES keeps the base's 2. The asked ALL does not replace
    // the current TRAY2: a current line wins over the update.
    const std::string otherUpdate = Block({{"TRAY", "ALL"}});
    PjlTextHolder keepsBase;
    ASSERT_EQ(ExcMergeBase(keepsBase.get(), nullptr, base.c_str(), current.c_str(), otherUpdate.c_str()), 0);
    EXPECT_STREQ(keepsBase.data(),
                 "@PJL SET DUPLEX = ON \r\n@PJL SET TRAY = TRAY2 \r\n@PJL SET COPIES = 2 \r\n");
}

}  // namespace
