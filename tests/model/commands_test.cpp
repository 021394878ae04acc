/*
 * Each test compiles a short model description with CompileText and checks the records left in the
 * parse state, from the header slots to the node and command-string lists. Command groups are
 * trees, so Render and RenderGroup call each other to flatten one into a single string that can be
 * compared whole. The pointers being checked are read out of the state, so each test holds its
 * ParseStatePtr until the last expectation. Many inputs place a valid entry or statement after a
 * bad one to show where reading resumes.
 */
#include <string>
#include <vector>

#include "model/command_templates.h"
#include "model/model_statements.h"
#include "model_test_util.h"

namespace {

// Reads the header field as UTF-16 up to its terminating zero, so the field must be terminated
// even when the text was cut.
std::u16string Version(const ModelParseState* s) {
    return std::u16string(reinterpret_cast<const char16_t*>(s->header + kImgFileVersion));
}

// The slot carries no type, so the cast is right only for the command-group slots. A null slot
// passes through and RenderGroup shows it as "none".
const ParseCommandGroup* Group(const ModelParseState* s, size_t slot) {
    return static_cast<const ParseCommandGroup*>(s->HeaderPointer(slot));
}

// Renders a command list: G<key>/<variant>, S<number>, F, C<judge>[then|else].
std::string Render(const ParseCommandEntry* e);
// An empty list renders as nothing, so a group under Judge 5 with only an else part reads
// "C5[|S9]".
std::string RenderGroup(const ParseCommandGroup* g) {
    if (g == nullptr) return "none";
    return "C" + std::to_string(g->judge) + "[" + Render(g->thenList) + "|" + Render(g->elseList) + "]";
}
// The kind decides which record type an entry is cast to, so it has to be tested before any field
// beyond the common ones is read.
std::string Render(const ParseCommandEntry* e) {
    std::string out;
    for (; e != nullptr; e = e->next) {
        if (!out.empty()) out += ' ';
        switch (e->kind) {
        case kCommandKindGroup: {
            auto* g = reinterpret_cast<const ParseGroupEntry*>(e);
            out += "G" + std::to_string(g->nameKey) + "/" + std::to_string(g->variant);
            break;
        }
        case kCommandKindString:
            out += "S" + std::to_string(reinterpret_cast<const ParseStringEntry*>(e)->number);
            break;
        case kCommandKindFont: out += "F"; break;
        case kCommandKindCondition:
            out += RenderGroup(reinterpret_cast<const ParseConditionEntry*>(e)->group);
            break;
        // An unknown kind still leaves a mark, so it makes a comparison fail instead of vanishing
        // from the list.
        default: out += "?"; break;
        }
    }
    return out;
}

TEST(FileVersion, KeepsTheFirst14CharactersRaw) {
    ParseStatePtr s = CompileText("*FileVersion: \"1.23.456.7890.12345\"  \n");
    // The opening quote counts as one of the 14 characters: one quote plus the 13 characters of
    // 1.23.456.7890.
    EXPECT_EQ(Version(s.get()), u"\"1.23.456.7890");
    WCHAR buffer[16];
    MdlConvertFileVersion("", buffer);
    EXPECT_EQ(buffer[0], 0);
    // Called directly, the conversion keeps a trailing blank; it does no trimming of its own.
    MdlConvertFileVersion("ab ", buffer);
    EXPECT_EQ(std::u16string(buffer), u"ab ");
}

TEST(ModuleNames, FirstQuotedString) {
    // The unquoted x is passed over, <2E> is decoded to a dot, and the second quoted string is
    // ignored.
    ParseStatePtr s = CompileText("*UIResDLLName: x \"res<2E>dll\" \"other\"\n*ExcDepDLLName: \"exc.dll\"\n");
    EXPECT_EQ(std::u16string(static_cast<const char16_t*>(s->HeaderPointer(kImgResDllName))), u"res.dll");
    EXPECT_EQ(std::u16string(static_cast<const char16_t*>(s->HeaderPointer(kImgExcDllName))), u"exc.dll");
    // A repeated statement replaces the earlier one, so the slot ends up null although the first
    // statement named a module.
    ParseStatePtr none = CompileText("*UIResDLLName: \"a\"\n*UIResDLLName: \"\"\n");
    EXPECT_EQ(none->HeaderPointer(kImgResDllName), nullptr);
}

TEST(OptionCommand, PrefixAndSuffixOfTheOpenNode) {
    // The percent sign keeps the following < literal, so the suffix stays the text <0D0A> instead
    // of becoming two bytes. The last statement stands after both nodes are closed and changes
    // neither of them.
    ParseStatePtr s = CompileText("*OpenUI *QXD_RADIOLIST_1: PickOne\n*OptionCommand: { \"@PJL SET X=\" \"%<0D0A>\" }\n"
                                  "*CloseUI: *QXD_RADIOLIST_1\n"
                                  "*OpenUI *QXD_DstResolutionW: Numeric\n*OptionCommand: { \"only\"}\n"
                                  "*CloseUI: *QXD_DstResolutionW\n"
                                  "*OptionCommand: { \"outside\" }\n");
    const ParseModelNode* n = s->FirstNode();
    ASSERT_NE(n->optionCommand, nullptr);
    EXPECT_STREQ(n->optionCommand->prefix, "@PJL SET X=");
    EXPECT_STREQ(n->optionCommand->suffix, "<0D0A>");
    ASSERT_NE(n->next->optionCommand, nullptr);
    EXPECT_STREQ(n->next->optionCommand->prefix, "only");
    // With a single string only the prefix is set; the missing suffix is null, not an empty
    // string.
    EXPECT_EQ(n->next->optionCommand->suffix, nullptr);
}

TEST(CommandString, RecordsAndRejections) {
    // Letters before the number are skipped, so Cmd12 and 12 give the same number, and both
    // records are kept in statement order without a diagnostic. Only the statement without a
    // quoted text is refused.
    ParseStatePtr s = CompileText("*CommandString Cmd12: \"<1B>E\"\n*CommandString 12: \"second\"\n"
                                  "*CommandString -4: \"neg\"\n*CommandString 5: no text\n");
    ASSERT_EQ(ListLength(s->commandStrings), 3u);
    const CommandStringRecord* r = s->commandStrings;
    EXPECT_EQ(r->number, 12);
    // <1B> decodes to one byte, so the text is two bytes long and the size of 3 includes the
    // terminating zero.
    EXPECT_EQ(r->size, 3);
    // The literal is split because E is a hex digit and would otherwise be read as part of the \x
    // escape.
    EXPECT_STREQ(r->text, "\x1b" "E");
    EXPECT_EQ(r->next->number, 12);
    EXPECT_EQ(r->next->next->number, -4);
    ASSERT_EQ(s->diagnostics.size(), 1u);
    EXPECT_EQ(s->diagnostics[0].line, 4);
}

TEST(CommandGroup, EntriesOfEveryKind) {
    // The unknown setting, the number 0 and the number too large to hold each drop their own
    // entry. StringType gathers digits only, so -5 gives 5 and n6x1 gives 61, while a GroupType
    // variant keeps its sign and is 0 when left out. A Command with nothing in either branch, as
    // under Judge6, leaves no entry.
    ParseStatePtr s = CompileText(
        "*Judge 3=Color: QXD_RADIOLIST_1 == 1\n"
        "*CommandGroup: JobStart {\n"
        "  Type : GroupType QXD_RADIOLIST_1 -2\n"
        "  Type : GroupType QXD_DstResolutionW\n"
        "  Type : StringType Cmd7\n"
        "  Type : FontType\n"
        "  Type : GroupType NoSuchSetting 4\n"
        "  Type : StringType 0\n"
        "  Type : StringType -5\n"
        "  Type : StringType n6x1\n"
        "  Type : StringType 99999999999\n"
        "  Command : Color { Type : StringType 1 } ElseIf : Judge4 { Type : StringType 2 } Else { Type : StringType 3 }\n"
        "  Command : NULL { Type : FontType }\n"
        "  Command : Judge5 { } Else { Type : StringType 9 }\n"
        "  Command : Judge6 { }\n"
        "}\n");
    // "ElseIf" opens a record with a Judge of its own, which takes the "Else" that follows.
    const SHORT radio = KeyOf("QXD_RADIOLIST_1");
    const SHORT reso = KeyOf("QXD_DstResolutionW");
    // The outer C0 is the unconditional top-level record. The ElseIf record sits in the else list
    // of C3, hence C3[S1|C4[S2|S3]].
    EXPECT_EQ(RenderGroup(Group(s.get(), kImgJobStart)),
              "C0[G" + std::to_string(radio) + "/-2 G" + std::to_string(reso) +
                  "/0 S7 F S5 S61 C3[S1|C4[S2|S3]] C0[F|] C5[|S9]|]");
    for (size_t slot : {kImgJobEnd, kImgDocReset, kImgPageStart, kImgPageEnd}) EXPECT_EQ(Group(s.get(), slot), nullptr);
}

TEST(CommandGroup, SlotsAndOddForms) {
    ParseStatePtr s = CompileText(
        "*CommandGroup: PageEnd { Type : FontType }\n"
        "*CommandGroup: DocReset{ Type : StringType 1 }\n"
        "*CommandGroup: PageStart { Type: StringType 1\n Type : StringType 2 }\n"
        "*CommandGroup: JobEnd { Type : FontType } Else { Type : StringType 1 }\n"
        "*CommandGroup: Nowhere { Type : FontType }\n"
        "*CommandGroup: JobStart { Bogus : FontType }\n");
    EXPECT_EQ(RenderGroup(Group(s.get(), kImgPageEnd)), "C0[F|]");
    EXPECT_EQ(RenderGroup(Group(s.get(), kImgDocReset)), "C0[S1|]");
    // The colon written right after "Type" is taken with the word, so the next colon is used.
    EXPECT_EQ(RenderGroup(Group(s.get(), kImgPageStart)), "C0[S2|]");
    // "Else" after the top level ends the list.
    EXPECT_EQ(RenderGroup(Group(s.get(), kImgJobEnd)), "C0[F|]");
    // The only entry has an unknown keyword, and a group left without entries is not stored, so
    // the slot stays null.
    EXPECT_EQ(Group(s.get(), kImgJobStart), nullptr);
}

// A Command whose condition names no Judge stated before the list (stated further down, or
// misspelt) counts as none: the entry is unconditional, with a warning. Without a condition
// no ElseIf or Else is read, so such a word ends the enclosing list.
TEST(CommandGroup, ConditionNamedBeforeItsJudgeCountsAsNone) {
    struct Row {
        const char* command;
        const char* expected;  // the job-start record
        bool noted;
    } rows[] = {
        {"Command : Later { Type : StringType 1 }", "C0[S7 C0[S1|] S8|]", true},
        {"Command : Later { Type : StringType 1 } ElseIf : Earlier { Type : StringType 2 } Else { Type : StringType 3 }",
         "C0[S7 C0[S1|]|]", true},
        {"Command : Erlier { Type : StringType 1 }", "C0[S7 C0[S1|] S8|]", true},
        {"Command : Earlier { Type : StringType 1 }", "C0[S7 C3[S1|] S8|]", false},
        {"Command : NULL { Type : StringType 1 }", "C0[S7 C0[S1|] S8|]", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.command);
        // Strings 7 and 8 stand on either side of the command: S8 is missing from the result
        // exactly when the command ended the enclosing list early. Judge 4 is stated after the
        // group so that Later is still unknown when the list is read.
        ParseStatePtr s = CompileText(std::string("*Judge 3=Earlier: QXD_RADIOLIST_1 == 1\n"
                                                  "*CommandGroup: JobStart {\n  Type : StringType 7\n  ") +
                                      row.command + "\n  Type : StringType 8\n}\n*Judge 4=Later: QXD_RADIOLIST_1 == 2\n");
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(RenderGroup(Group(s.get(), kImgJobStart)), row.expected);
        EXPECT_EQ(!s->diagnostics.empty(), row.noted);
    }
}

TEST(CommandGroup, NestingIsBounded) {
    std::string text = "*CommandGroup: JobStart { ";
    for (int i = 0; i < 200; ++i) text += "Command : Judge1 { ";
    text += "Type : FontType ";
    // One more closing brace than there are Commands, because the group's own brace has to be
    // closed too.
    for (int i = 0; i < 201; ++i) text += "} ";
    text += "\n*FileVersion: after\n";
    ParseStatePtr s = CompileText(text);
    ASSERT_NE(s, nullptr);
    // The statement after the over-deep group must still be read, so hitting the limit may not
    // abandon the rest of the text.
    EXPECT_EQ(Version(s.get()), u"after");
    EXPECT_FALSE(s->diagnostics.empty());
}

// A number its field cannot hold leaves out its own entry, never cut onto another number, and
// what follows it is read on: the next entry on the GroupType's line, the next font group.
TEST(CommandGroup, ANumberThatDoesNotFitLeavesOutItsEntryOnly) {
    ParseStatePtr s = CompileText(
        "*CommandGroup: JobStart { Type : GroupType QXD_RADIOLIST_1 70000 Type : StringType 2\n"
        "  Type : StringType 3 }\n"
        "*DeviceFonts: IDList { {\"Big\" 99999999999} {\"After\" 7} }\n");
    EXPECT_EQ(RenderGroup(Group(s.get(), kImgJobStart)), "C0[S2 S3|]");
    // Only the kept font is counted. This has to be an ASSERT, since fonts[0] is dereferenced
    // below.
    ASSERT_EQ(s->HeaderLong(kImgDeviceFontCount), 1);
    auto** fonts = static_cast<ParseFontRecord**>(s->HeaderPointer(kImgDeviceFonts));
    EXPECT_STREQ(fonts[0]->name, "After");
    EXPECT_EQ(fonts[0]->id, 7);
    int notes = 0;
    // Counts diagnostics that are not warnings: one for the variant 70000 and one for the font id
    // 99999999999.
    for (const ParseDiagnostic& d : s->diagnostics) notes += d.warning ? 0 : 1;
    EXPECT_EQ(notes, 2);
}

TEST(FontLists, IdsNamesAndEnds) {
    ParseStatePtr s = CompileText(
        "*DeviceFonts: IDList { {\"Courier\" 3} {\"Gothic%}\" } {\"Mincho\" 9}\n {7} {\"After\" 1} }\n"
        "*FontCartridge: IDList {{\"Only\" 1}}\n");
    // Five entries are written but three are kept: {7} has no name and ends the list, so After is
    // never read. A font without a number, like the second one, is kept with id 0.
    ASSERT_EQ(s->HeaderLong(kImgDeviceFontCount), 3);
    auto** fonts = static_cast<ParseFontRecord**>(s->HeaderPointer(kImgDeviceFonts));
    EXPECT_STREQ(fonts[0]->name, "Courier");
    EXPECT_EQ(fonts[0]->id, 3);
    EXPECT_STREQ(fonts[1]->name, "Gothic}");
    EXPECT_EQ(fonts[1]->id, 0);
    EXPECT_STREQ(fonts[2]->name, "Mincho");
    EXPECT_EQ(fonts[2]->id, 9);
    ASSERT_EQ(s->HeaderLong(kImgFontCartridgeCount), 1);

    // A later list replaces the earlier one instead of adding to it; an empty one resets both the
    // count and the pointer.
    ParseStatePtr replaced = CompileText("*DeviceFonts: IDList { {\"A\" 1} }\n*DeviceFonts: IDList { }\n");
    EXPECT_EQ(replaced->HeaderLong(kImgDeviceFontCount), 0);
    EXPECT_EQ(replaced->HeaderPointer(kImgDeviceFonts), nullptr);
}

}  // namespace
