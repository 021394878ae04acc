/*
 * Compiles short model texts through CompileText and checks the parse state that comes out, mostly
 * from its node list. Each OpenUI block accepted adds a node to the list that starts at
 * FirstNode(), and the lines inside the block fill that node until CloseUI ends it. What a node's
 * values pointer leads to depends on its type: a linked list of choices or a single record, so a
 * test must cast it to match the block it wrote. Refused statements are checked through the
 * diagnostics and through what they left unchanged. The last test calls the text reading helpers
 * directly on cursors and words, without compiling anything.
 */
#include <string>
#include <vector>

#include "model/model_statements.h"
#include "model_test_util.h"

namespace {

// Settings and values of the compiled-in tables used by these tests.
constexpr const char* kRadio = "QXD_RADIOLIST_1";                 // a setting with an ItemId of its own
constexpr const char* kPaper = "QXD_IDC_PRESET_CHOICE_PAPERSIZE";  // another setting
constexpr const char* kReso = "QXD_DstResolutionW";
// The paper size names also serve as choices of the radio list, as trays and as font sets. The
// tests only need names that ValueOf can turn into a number, not a sensible pairing.
constexpr const char* kA3 = "IDS_PAPERSIZE_A3";
constexpr const char* kA4 = "IDS_PAPERSIZE_A4";
constexpr const char* kA5 = "IDS_PAPERSIZE_A5";

// The body must be empty or end in a newline, or CloseUI would join its last line. A variant
// becomes a second word before the colon: with "5" the first line reads "*OpenUI *QXD_RADIOLIST_1
// 5: PickOne", and with the empty default there is no second word.
std::string Block(const char* name, const char* type, const std::string& body, const char* variant = "") {
    return std::string("*OpenUI *") + name + (variant[0] ? std::string(" ") + variant : "") + ": " + type + "\n" +
           body + "*CloseUI: *" + name + "\n";
}

// Use this only on nodes whose values are a list of entries. Boolean, Numeric and String nodes
// keep one record behind the same pointer, and walking that as a list would read its fields as
// links. A node without values gives an empty vector.
std::vector<WORD> Choices(const ParseModelNode* node) {
    std::vector<WORD> out;
    for (auto* e = static_cast<const ParseValueEntry*>(node->values); e != nullptr; e = e->next)
        out.push_back(static_cast<WORD>(e->value));
    return out;
}

const ParseModelNode* NodeOf(const ModelParseState* s, const char* name) {
    return MdlFindNodeByKeyParse(s, KeyOf(name));
}

TEST(OpenUI, NewNodeEntersListAndTable) {
    ParseStatePtr s = CompileText(Block(kRadio, "PickOne", "") + Block(kReso, "Numeric", ""));
    ASSERT_NE(s, nullptr);
    const ParseModelNode* first = s->FirstNode();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->nameKey, KeyOf(kRadio));
    EXPECT_EQ(first->itemId, ItemOf(kRadio));
    EXPECT_EQ(first->typeWord, kTypePickOne);
    ASSERT_NE(first->next, nullptr);
    EXPECT_EQ(first->next->typeWord, kTypeNumeric);
    // A node is reachable in two ways, by the list and by a header slot whose offset comes from
    // its item id. Both must lead to the same object.
    EXPECT_EQ(s->HeaderPointer(MdlNodeSlotOffset(ItemOf(kRadio))), first);
    EXPECT_EQ(s->HeaderPointer(MdlNodeSlotOffset(ItemOf(kReso))), first->next);
    // CloseUI clears the open key. While it is set, a further OpenUI is refused.
    EXPECT_TRUE(s->openKey.empty());
}

// The words of a type are joined by '|' and their bits combined. An unknown word counts as 0x0001,
// so "String | Bogus" gives 0x0010 | 0x0001 = 0x0011. PickPage, PickSlot and FontTbl contain the
// PickOne bit as well, so a test for that bit alone matches them too.
TEST(OpenUI, TypeWords) {
    struct Case {
        const char* value;
        WORD type;
    } cases[] = {
        {"PickOne", 0x0001},         {"PickMany", 0x0002},       {"Boolean", 0x0004},
        {"Numeric", 0x0008},         {"String", 0x0010},         {"PickPage", 0x0101},
        {"PickSlot", 0x0201},        {"FontTbl", 0x0401},        {"TypeUnknown", 0x2000},
        {"Nonsense", 0x0001},        {"PickOne|TypeUnknown", 0x2001}, {"String | Bogus", 0x0011},
        {"PickOneWithAVeryLongWord", 0x0001},
    };
    for (const Case& c : cases) {
        ParseStatePtr s = CompileText(Block(kRadio, c.value, ""));
        ASSERT_NE(s, nullptr);
        ASSERT_NE(s->FirstNode(), nullptr) << c.value;
        EXPECT_EQ(s->FirstNode()->typeWord, c.type) << c.value;
    }
}

TEST(OpenUI, RejectedForms) {
    ParseStatePtr s = CompileText("*OpenUI QXD_RADIOLIST_1: PickOne\n"
                                  "*OpenUI *NoSuchSetting: PickOne\n"
                                  "*OpenUI *QXD_RADIOLIST_1: PickOne\n"
                                  "*OpenUI *QXD_DstResolutionW: PickOne\n");
    ASSERT_NE(s, nullptr);
    ASSERT_NE(s->FirstNode(), nullptr);
    EXPECT_EQ(s->FirstNode()->next, nullptr);  // the second OpenUI inside an open block is skipped
    // One each for the name without its star, the unknown setting and the OpenUI inside the open
    // block. Reaching the end of the text with the block still open adds none.
    EXPECT_EQ(s->diagnostics.size(), 3u);
    EXPECT_EQ(s->openKey, kRadio);
}

TEST(OpenUI, VariantCopiesTheBaseNode) {
    std::string text = Block(kRadio, "PickOne", "*QXD_RADIOLIST_1 IDS_PAPERSIZE_A3: \"A3\"\n*QXD_RADIOLIST_1 IDS_PAPERSIZE_A4: \"A4\"\n*DefaultQXD_RADIOLIST_1: IDS_PAPERSIZE_A4\n") +
                       Block(kRadio, "Ignored", "*DefaultQXD_RADIOLIST_1: IDS_PAPERSIZE_A3\n", "-3");
    ParseStatePtr s = CompileText(text);
    ASSERT_NE(s, nullptr);
    const ParseModelNode* base = s->FirstNode();
    const ParseModelNode* variant = base->next;
    ASSERT_NE(variant, nullptr);
    EXPECT_EQ(variant->variant, -3);
    EXPECT_EQ(variant->typeWord, kTypePickOne);
    // The pointers are compared, not the contents: a variant shares the choice list of its base,
    // so a change to the list through one node shows in the other. The current index is each
    // node's own.
    EXPECT_EQ(variant->values, base->values);
    EXPECT_EQ(base->currentIndex, 1);
    EXPECT_EQ(variant->currentIndex, 0);  // its default A3 is position 0
    EXPECT_EQ(variant->next, nullptr);
    // The slot stays with the base node, so a lookup by item id does not end at a variant added
    // later.
    EXPECT_EQ(s->HeaderPointer(MdlNodeSlotOffset(ItemOf(kRadio))), base);
}

// The second word makes a variant only when the setting already has a node. Here there is none, so
// the 5 is dropped and the block becomes an ordinary node.
TEST(OpenUI, SecondWordWithoutBaseGivesAPlainNode) {
    ParseStatePtr s = CompileText(Block(kRadio, "PickOne", "", "5"));
    ASSERT_NE(s->FirstNode(), nullptr);
    EXPECT_EQ(s->FirstNode()->variant, 0);
}

TEST(OpenUI, IdentitySharesAnEarlierBlockOnly) {
    std::string text = Block(kPaper, "PickPage", "*QXD_IDC_PRESET_CHOICE_PAPERSIZE IDS_PAPERSIZE_A3: \"A3\"\n*DefaultQXD_IDC_PRESET_CHOICE_PAPERSIZE: IDS_PAPERSIZE_A3\n") +
                       Block(kRadio, "Identity *QXD_IDC_PRESET_CHOICE_PAPERSIZE", "") +
                       Block(kReso, "Identity *QXD_IDC_EDIT_EDIT_MARGIN", "");
    ParseStatePtr s = CompileText(text);
    const ParseModelNode* paper = NodeOf(s.get(), kPaper);
    const ParseModelNode* radio = NodeOf(s.get(), kRadio);
    const ParseModelNode* reso = NodeOf(s.get(), kReso);
    ASSERT_TRUE(paper && radio && reso);
    EXPECT_EQ(radio->typeWord, kTypeIdentity | kTypePickPage);
    // For an Identity node the variant field holds the key of the setting it names, not a variant
    // number, so the type word must be checked before the field is read.
    EXPECT_EQ(radio->variant, KeyOf(kPaper));
    EXPECT_EQ(radio->values, paper->values);
    // Identity of a block defined later shares nothing.
    EXPECT_EQ(reso->typeWord, kTypeIdentity);
    // The key is recorded even though no node for that setting was found. A caller must therefore
    // not take a set key as proof that there are values.
    EXPECT_EQ(reso->variant, KeyOf("QXD_IDC_EDIT_EDIT_MARGIN"));
    EXPECT_EQ(reso->values, nullptr);
}

// An Identity node's copied position is read as a value at the block's end like any default:
// when no choice has that value the node falls back to the first choice; its own Default line
// gives it another. A variant keeps a copied position that names a choice.
TEST(CloseUI, AnIdentityNodeWithoutADefaultOfItsOwnGetsTheFirstChoice) {
    const std::string paper = Block(kPaper, "PickPage",
                                    "*QXD_IDC_PRESET_CHOICE_PAPERSIZE IDS_PAPERSIZE_A3: \"A3\"\n"
                                    "*QXD_IDC_PRESET_CHOICE_PAPERSIZE IDS_PAPERSIZE_A4: \"A4\"\n"
                                    "*DefaultQXD_IDC_PRESET_CHOICE_PAPERSIZE: IDS_PAPERSIZE_A4\n");
    ParseStatePtr s = CompileText(paper + Block(kRadio, "Identity *QXD_IDC_PRESET_CHOICE_PAPERSIZE", ""));
    ASSERT_NE(NodeOf(s.get(), kPaper), nullptr);
    ASSERT_NE(NodeOf(s.get(), kRadio), nullptr);
    EXPECT_EQ(NodeOf(s.get(), kPaper)->currentIndex, 1);
    // The copied 1 was the position of A4 in the paper block. Looked up as a value it finds no
    // choice, and the index falls back to 0.
    EXPECT_EQ(NodeOf(s.get(), kRadio)->currentIndex, 0);

    s = CompileText(paper + Block(kRadio, "Identity *QXD_IDC_PRESET_CHOICE_PAPERSIZE",
                                  "*DefaultQXD_RADIOLIST_1: IDS_PAPERSIZE_A4\n"));
    EXPECT_EQ(NodeOf(s.get(), kRadio)->currentIndex, 1);

    // With a base present, "0" makes a variant just as "7" does. Neither block has a Default line,
    // so both keep the base's position 1, that of A4.
    s = CompileText(paper + Block(kPaper, "Ignored", "", "0") + Block(kPaper, "Ignored", "", "7"));
    for (const ParseModelNode* n = s->FirstNode(); n != nullptr; n = n->next) EXPECT_EQ(n->currentIndex, 1) << n->variant;
}

TEST(OptionLines, ChoicesDefaultsAndDuplicates) {
    std::string body =
        "*QXD_RADIOLIST_1 IDS_PAPERSIZE_A3: \"A%\"3<41 42>\"\n"
        "*QXD_RADIOLIST_1 IDS_PAPERSIZE_A4: \"A4\"\n"
        "*QXD_RADIOLIST_1 NoSuchValue: \"x\"\n"
        "*QXD_RADIOLIST_1 IDS_PAPERSIZE_A3: \"again\"\n"
        "*DefaultQXD_RADIOLIST_1: IDS_PAPERSIZE_A4 trailing\n";
    ParseStatePtr s = CompileText(Block(kRadio, "PickOne", body));
    const ParseModelNode* node = s->FirstNode();
    ASSERT_NE(node, nullptr);
    // The unknown name and the second A3 add no entry, and the rest keep the order of their lines.
    EXPECT_EQ(Choices(node), (std::vector<WORD>{ValueOf(kA3), ValueOf(kA4)}));
    // In the text, %" stands for a plain quote and <41 42> for two bytes in hex, A and B, so
    // A%"3<41 42> becomes A"3AB. The text "again" of the repeated line does not replace it.
    EXPECT_STREQ(static_cast<ParseValueEntry*>(node->values)->text, "A\"3AB");
    // Only the first word after the colon names the default; "trailing" is ignored.
    EXPECT_EQ(node->currentIndex, 1);
}

TEST(OptionLines, DefaultWithoutChoiceBecomesFirst) {
    ParseStatePtr s = CompileText(Block(kRadio, "PickOne",
                                        "*QXD_RADIOLIST_1 IDS_PAPERSIZE_A3: \"A3\"\n*DefaultQXD_RADIOLIST_1: IDS_PAPERSIZE_A5\n"));
    EXPECT_EQ(s->FirstNode()->currentIndex, 0);
    // A block left open keeps the value in its current index.
    ParseStatePtr open = CompileText("*OpenUI *QXD_RADIOLIST_1: PickOne\n*QXD_RADIOLIST_1 IDS_PAPERSIZE_A3: \"\"\n"
                                     "*DefaultQXD_RADIOLIST_1: IDS_PAPERSIZE_A3\n");
    // During a block the current index holds the value of the default, and CloseUI turns it into a
    // position in the list. Code that runs before the block is closed must not use it as a
    // position.
    EXPECT_EQ(open->FirstNode()->currentIndex, ValueOf(kA3));
}

TEST(OptionLines, IdList) {
    ParseStatePtr s = CompileText(Block(
        kRadio, "PickMany",
        "*QXD_RADIOLIST_1: IDList { IDS_PAPERSIZE_A3 {IDS_PAPERSIZE_A4 \"Four\"}\n IDS_PAPERSIZE_A3 Unknown IDS_PAPERSIZE_A5 }\n"));
    const ParseModelNode* node = s->FirstNode();
    // The repeated A3 adds nothing. A5 is a known name but stays out, because the reading ended
    // earlier in the list; the choices read up to then are kept.
    EXPECT_EQ(Choices(node), (std::vector<WORD>{ValueOf(kA3), ValueOf(kA4)}));
    EXPECT_STREQ(static_cast<ParseValueEntry*>(node->values)->next->text, "Four");
    // IDList on a Numeric block does nothing.
    ParseStatePtr numeric = CompileText(Block(kRadio, "Numeric", "*QXD_RADIOLIST_1: IDList { IDS_PAPERSIZE_A3 }\n"));
    // A Numeric node's values are read as one ParseNumeric record, so a choice entry put there
    // would be misread.
    EXPECT_EQ(numeric->FirstNode()->values, nullptr);
}

// A Boolean node has one record instead of a list. The choice named True fills the true text,
// another name, here Other, fills the false text, and the default goes into the record's value.
TEST(OptionLines, BooleanTextsAndDefault) {
    ParseStatePtr s = CompileText(Block(kRadio, "Boolean",
                                        "*QXD_RADIOLIST_1 True: \"On\"\n*QXD_RADIOLIST_1 Other: \"Off\"\n"
                                        "*DefaultQXD_RADIOLIST_1: True\n"));
    auto* record = static_cast<const ParseBoolean*>(s->FirstNode()->values);
    ASSERT_NE(record, nullptr);
    EXPECT_STREQ(record->trueText, "On");
    EXPECT_STREQ(record->falseText, "Off");
    EXPECT_EQ(record->value, 1);
}

TEST(NumericValue, FieldsInOrder) {
    // The number before the quotes is the unit; the eight inside fill the remaining fields in the
    // order checked below.
    ParseStatePtr s = CompileText(Block(kRadio, "Numeric", "*NumericValue: 12 \"4 50 -10 999 10 5 3 2\"\n"));
    auto* n = static_cast<const ParseNumeric*>(s->FirstNode()->values);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->unit, 12);
    EXPECT_EQ(n->maxChars, 4);
    EXPECT_EQ(n->defaultValue, 50);
    EXPECT_EQ(n->minimum, -10);
    EXPECT_EQ(n->maximum, 999);
    EXPECT_EQ(n->divisor, 10);
    EXPECT_EQ(n->step, 5);
    EXPECT_EQ(n->cmdMultiplier, 3);
    EXPECT_EQ(n->cmdDivisor, 2);
}

TEST(NumericValue, FewerNumbersAndReplacement) {
    ParseStatePtr s = CompileText(Block(kRadio, "Numeric",
                                        "*NumericValue: 12 \"4 50 -10 999 10 5 3 2\"\n*NumericValue: \"3 7\"\n"));
    auto* n = static_cast<const ParseNumeric*>(s->FirstNode()->values);
    EXPECT_EQ(n->unit, 0);
    EXPECT_EQ(n->maxChars, 3);
    EXPECT_EQ(n->defaultValue, 7);
    // A second statement replaces the whole record. Fields it does not give become 0, so the -10
    // of the first statement does not survive.
    EXPECT_EQ(n->minimum, 0);
    EXPECT_EQ(n->cmdDivisor, 0);
    // A number that does not fit its field refuses the statement; the earlier record stays.
    ParseStatePtr big = CompileText(Block(kRadio, "Numeric",
                                          "*NumericValue: \"3 7\"\n*NumericValue: \"1 99999999999999999999\"\n"));
    ASSERT_NE(big->FirstNode()->values, nullptr);
    EXPECT_EQ(static_cast<const ParseNumeric*>(big->FirstNode()->values)->defaultValue, 7);
    ASSERT_EQ(MdlParseDiagnostics(big.get()).size(), 1u);
    EXPECT_EQ(MdlParseDiagnostics(big.get())[0].line, 3);
}

TEST(StringValue, KeepsTheDefaultAndReadsKindAndFlag) {
    ParseStatePtr s = CompileText(Block(kRadio, "String",
                                        "*DefaultQXD_RADIOLIST_1: IDS_PAPERSIZE_A4\n*StringValue: 31 ASCII | Password\n"));
    auto* r = static_cast<const ParseString*>(s->FirstNode()->values);
    ASSERT_NE(r, nullptr);
    // A String node has no choices to search, so the record keeps the value itself and not a
    // position. StringValue comes after the Default line here and must not reset it.
    EXPECT_EQ(r->defaultValue, static_cast<SHORT>(ValueOf(kA4)));
    EXPECT_EQ(r->maxLength, 31);
    EXPECT_EQ(r->kind, 2);
    EXPECT_EQ(r->flags, 0x100);
    ParseStatePtr t = CompileText(Block(kRadio, "String", "*StringValue: 8 Strange|ShowSmall\n"));
    auto* r2 = static_cast<const ParseString*>(t->FirstNode()->values);
    // Without a known kind word the kind is 1. The unknown word does not stop the reading, so the
    // flag after it still counts.
    EXPECT_EQ(r2->kind, 1);
    EXPECT_EQ(r2->flags, 0x400);
}

TEST(PageValues, GeometryAndSize) {
    std::string body =
        "*QXD_IDC_PRESET_CHOICE_PAPERSIZE IDS_PAPERSIZE_A4: \"A4\"\n"
        "*PageValue x IDS_PAPERSIZE_A4: ZDMRESO_600DPI DMORIENT_PORTRAIT \"10 20 30 40 50 60\"\n"
        "*PageValue x IDS_PAPERSIZE_A4: 300 DMORIENT_LANDSCAPE QXD_RADIOLIST_1 IDS_PAPERSIZE_A3 \"1 2\"\n"
        "*PageValue x IDS_PAPERSIZE_A4: nonsense DMORIENT_PORTRAIT \"1\"\n"
        "*PageValue x IDS_PAPERSIZE_A4: 0 DMORIENT_PORTRAIT \"1\"\n"
        "*PageValue x IDS_PAPERSIZE_A4: +0 DMORIENT_PORTRAIT \"1\"\n"
        "*PageValue x IDS_PAPERSIZE_A4: +1200 DMORIENT_PORTRAIT \"7\"\n"
        "*PageValue x IDS_PAPERSIZE_A5: 600 DMORIENT_PORTRAIT \"1\"\n"
        "*PageMMValue x IDS_PAPERSIZE_A4: \"2100 2970\"\n";
    ParseStatePtr s = CompileText(Block(kPaper, "PickPage", body));
    auto* paper = static_cast<const ParsePaperEntry*>(s->FirstNode()->values);
    ASSERT_NE(paper, nullptr);
    // PageMMValue sets the sheet size on the entry itself, here A4 in tenths of a millimetre. The
    // 50 and 60 of the first PageValue line belong to that geometry record only.
    EXPECT_EQ(paper->paperWidth, 2100);
    EXPECT_EQ(paper->paperLength, 2970);
    // Of the seven PageValue lines three are kept: the named 600, 300 and +1200. A word that is no
    // resolution, a zero with or without a sign, and a size that is no choice of this block are
    // refused.
    ASSERT_EQ(ListLength(paper->geometry), 3u);
    const ParseGeometry* g = paper->geometry;
    EXPECT_EQ(g->resolution, 600);
    EXPECT_EQ(g->orientation, ValueOf("DMORIENT_PORTRAIT"));
    // A key of 0 means that the geometry has no condition. The second line names a setting and a
    // value before its numbers and so gets one.
    EXPECT_EQ(g->condKey, 0);
    EXPECT_EQ(std::vector<LONG>({g->left, g->top, g->width, g->height, g->paperWidth, g->paperLength}),
              (std::vector<LONG>{10, 20, 30, 40, 50, 60}));
    g = g->next;
    EXPECT_EQ(g->resolution, 300);
    EXPECT_EQ(g->condKey, KeyOf(kRadio));
    EXPECT_EQ(g->condValue, static_cast<SHORT>(ValueOf(kA3)));
    EXPECT_EQ(g->left, 1);
    EXPECT_EQ(g->top, 2);
    // Only two numbers were given, so the other four stay 0.
    EXPECT_EQ(g->width, 0);
    g = g->next;  // a resolution written with its sign is a number as well
    EXPECT_EQ(g->resolution, 1200);
    EXPECT_EQ(g->left, 7);
}

// The size fields belong to the entries of PickPage blocks. A write that went by the statement's
// name alone, without checking the block's type, would land past the end of a PickOne entry.
TEST(PageValues, NeverWrittenIntoShorterEntries) {
    // PageMMValue on a PickOne block must not touch its 24-byte entries.
    ParseStatePtr s = CompileText(Block(kRadio, "PickOne",
                                        "*QXD_RADIOLIST_1 IDS_PAPERSIZE_A4: \"A4\"\n*PageMMValue x IDS_PAPERSIZE_A4: \"1 2\"\n"));
    auto* paper = static_cast<const ParsePaperEntry*>(s->FirstNode()->values);
    EXPECT_EQ(paper->paperWidth, 0);
    EXPECT_FALSE(s->diagnostics.empty());
}

TEST(SlotPaper, PapersOfATray) {
    std::string body =
        "*QXD_RADIOLIST_1 IDS_PAPERSIZE_A3: \"Tray\"\n"
        "*SlotPaper x IDS_PAPERSIZE_A3: { IDS_PAPERSIZE_A4 IDS_PAPERSIZE_A5   }\n"
        "*SlotPaper x IDS_PAPERSIZE_A3: { IDS_PAPERSIZE_A4 Unknown }\n";
    ParseStatePtr s = CompileText(Block(kRadio, "PickSlot", body));
    auto* slot = static_cast<const ParseSlotEntry*>(s->FirstNode()->values);
    // The second statement, which holds an unknown name, changes nothing: had its A4 been taken,
    // the count would be 1 after a replacement or 3 after an addition.
    ASSERT_EQ(slot->count, 2);
    EXPECT_EQ(slot->papers[0], ValueOf(kA4));
    EXPECT_EQ(slot->papers[1], ValueOf(kA5));
    ParseStatePtr t = CompileText(Block(kRadio, "PickSlot",
                                        "*QXD_RADIOLIST_1 IDS_PAPERSIZE_A3: \"Tray\"\n*SlotPaper x IDS_PAPERSIZE_A3: {IDS_PAPERSIZE_A4}\n"));
    auto* tight = static_cast<const ParseSlotEntry*>(t->FirstNode()->values);
    // The closing brace ends the name even with no blank before it.
    ASSERT_EQ(tight->count, 1);
    EXPECT_EQ(tight->papers[0], ValueOf(kA4));
}

TEST(TTFS, PairsAndEscapedBracesInsideNames) {
    // Braces inside quotes must be escaped with '%' to pass the reader; the group
    // reading honours quotes and escapes, so they never end a group.
    std::string body =
        "*QXD_RADIOLIST_1 IDS_PAPERSIZE_A3: \"Set\"\n"
        "*TTFS x IDS_PAPERSIZE_A3: IDList { {\"Arial\" \"Helv\"} {\"a%}b%\"c\" \"x%{y\"}\n {\"Lonely\"} {\"N\" \"M\"} }\n";
    ParseStatePtr s = CompileText(Block(kRadio, "FontTbl", body));
    auto* e = static_cast<const ParseFontTblEntry*>(s->FirstNode()->values);
    // The group with a single name ends the reading, so the complete pair "N" "M" after it is not
    // stored, while the two pairs before it are kept.
    ASSERT_EQ(e->count, 2);
    EXPECT_STREQ(e->first[0], "Arial");
    EXPECT_STREQ(e->second[0], "Helv");
    EXPECT_STREQ(e->first[1], "a}b\"c");
    EXPECT_STREQ(e->second[1], "x{y");
}

TEST(ParseNodeValue, ByKind) {
    std::string text = Block(kRadio, "PickOne",
                             "*QXD_RADIOLIST_1 IDS_PAPERSIZE_A3: \"\"\n*QXD_RADIOLIST_1 IDS_PAPERSIZE_A4: \"\"\n"
                             "*DefaultQXD_RADIOLIST_1: IDS_PAPERSIZE_A4\n") +
                       Block(kReso, "Numeric", "*NumericValue: \"3 600 1 1200\"\n");
    ParseStatePtr s = CompileText(text);
    // For a node with choices the result is the value at the current position, not the position:
    // index 1 gives the value of A4. A Numeric node gives its default, the second quoted number.
    EXPECT_EQ(MdlGetParseNodeValue(ItemOf(kRadio), s->header), ValueOf(kA4));
    EXPECT_EQ(MdlGetParseNodeValue(ItemOf(kReso), s->header), 600);
    // A setting without a node gives 0, which a caller cannot tell from a stored 0.
    EXPECT_EQ(MdlGetParseNodeValue(ItemOf(kPaper), s->header), 0);
}

TEST(ValueReading, QuotedStringsAndNumbers) {
    std::string out;
    char after = 0;
    ValueCursor c1("x \"a\nb%>c<4142 zz 43>d\" tail");
    EXPECT_TRUE(MdlQuotedString(&c1, &out, &after));
    // Text before the first quote is skipped and the line break inside is dropped. %> gives a
    // plain '>', and in <4142 zz 43> the characters that are not hex digits are passed over,
    // leaving A, B and C.
    EXPECT_EQ(out, "ab>cABCd");
    EXPECT_EQ(after, ' ');
    ValueCursor c2("\"\"");
    // An empty string reports false, as if there were none. Choices written with "" are still
    // accepted, as the test of node values relies on, so this result alone must not refuse a line.
    EXPECT_FALSE(MdlQuotedString(&c2, &out, &after));
    ValueCursor c3("  -12x");
    EXPECT_EQ(MdlNextNumber(&c3, &after), -12);
    // The character that ended the number is handed back, so the caller can tell what follows it.
    EXPECT_EQ(after, 'x');
    ValueCursor c4("-");
    EXPECT_EQ(MdlNextNumber(&c4, &after), 0);
    // This helper finds a number anywhere in the text and takes a minus directly before it as its
    // sign. MdlWordToInt reads only at the start, after blanks, and so gives 0 for "z7".
    EXPECT_EQ(MdlStatementNumber("Judge12=Name"), 12);
    EXPECT_EQ(MdlStatementNumber("x-3"), -3);
    EXPECT_EQ(MdlWordToInt("  +7z"), 7);
    EXPECT_EQ(MdlWordToInt("z7"), 0);
}

}  // namespace
