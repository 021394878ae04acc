// The reference printer models of models/: both compile with every statement taken,
// every condition word in them names a statement that exists, they declare what a
// user of such a printer expects, and their constraints hold in a live context.
#include <gtest/gtest.h>

#include <platform/control.h>
#include <platform/windows.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "context.h"
#include "host.h"
#include "image_cache.h"
#include "item_access.h"
#include "judge_eval.h"
#include "machine_root.h"
#include "model_test_util.h"
#include "node_queries.h"
#include "page_table.h"
#include "test_paths.h"

namespace {

struct ReferenceModel {
    const char* file;
    const char* driverName;
};

void PrintTo(const ReferenceModel& m, std::ostream* os) { *os << m.file; }

const ReferenceModel kColourMfp = {"QSVLC4525.PPD", "QSVL C4525"};
const ReferenceModel kMonoPrinter = {"QSVLM4020.PPD", "QSVL M4020"};

std::string ModelText(const char* file) {
    std::ifstream in(SourcePath("models/") + file, std::ios::binary);
    EXPECT_TRUE(in.good()) << file;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The statements of one keyword as the file writes them: the first word and the words
// of the braced value, in file order. Quoted texts are dropped; braces only delimit.
struct BlockStatement {
    std::string word1;
    std::vector<std::string> words;
};

std::vector<BlockStatement> BlockStatements(const std::string& text, const std::string& keyword) {
    std::vector<BlockStatement> out;
    const std::string head = "*" + keyword;
    size_t pos = 0;
    while ((pos = text.find(head, pos)) != std::string::npos) {
        const bool atLineStart = pos == 0 || text[pos - 1] == '\n';
        const char after = pos + head.size() < text.size() ? text[pos + head.size()] : '\0';
        pos += head.size();
        if (!atLineStart || (after != ' ' && after != ':')) continue;
        BlockStatement st;
        const size_t colon = text.find(':', pos);
        std::istringstream(text.substr(pos, colon - pos)) >> st.word1;
        int depth = 0;
        std::string word;
        size_t i = colon + 1;
        auto flush = [&] {
            if (!word.empty()) st.words.push_back(word);
            word.clear();
        };
        for (; i < text.size(); ++i) {
            const char c = text[i];
            if (c == '{' || c == '}') {
                flush();
                depth += c == '{' ? 1 : -1;
                if (depth == 0) break;
            } else if (c == ' ' || c == '\n' || c == '\r' || c == '\t') {
                flush();
            } else {
                word += c;
            }
        }
        pos = i;
        out.push_back(st);
    }
    return out;
}

class ParsedModel {
public:
    explicit ParsedModel(const ReferenceModel& model) : text_(ModelText(model.file)), state_(CompileText(text_)) {}
    const std::string& Text() const { return text_; }
    const ModelParseState* State() const { return state_.get(); }

    // The first node of a ValueNameTable name with variant field 0, or of a key and variant.
    const ParseModelNode* Node(const char* name) const { return FindNode(KeyOf(name), 0); }
    const ParseModelNode* FindNode(SHORT key, SHORT variant) const {
        for (const ParseModelNode* n = state_->FirstNode(); n; n = n->next)
            if (n->nameKey == key && n->variant == variant) return n;
        return nullptr;
    }
    size_t NodeCount() const { return ListLength(state_->FirstNode()); }

private:
    std::string text_;
    ParseStatePtr state_;
};

template <typename Record>
std::set<LONG> NumbersOf(const Record* first) {
    std::set<LONG> out;
    for (; first; first = first->next) out.insert(first->number);
    return out;
}

// ---------------------------------------------------------------------------
// Both models compile, and every reference word names a statement.

class ReferenceModelTest : public ::testing::TestWithParam<ReferenceModel> {};

TEST_P(ReferenceModelTest, CompilesWithEveryStatementTaken) {
    ParsedModel model(GetParam());
    ASSERT_NE(model.State(), nullptr);
    for (const ParseDiagnostic& d : model.State()->diagnostics)
        ADD_FAILURE() << GetParam().file << ":" << d.line << ": " << d.reason;
    // Every block became a node.
    size_t blocks = 0;
    for (size_t pos = 0; (pos = model.Text().find("\n*OpenUI ", pos)) != std::string::npos; ++pos) ++blocks;
    EXPECT_EQ(model.NodeCount(), blocks);
    // The version equals the driver's, so the compiled image is kept in a cache file.
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(model.State()->header)), u"7.60");
    EXPECT_NE(model.State()->HeaderPointer(kImgResDllName), nullptr);
    EXPECT_NE(model.State()->HeaderPointer(kImgExcDllName), nullptr);
}

// A line that begins with a blank is skipped unless it continues a value whose
// parentheses or braces are still open; a condition or list cut short that way would
// compile silently to less than the file says.
TEST_P(ReferenceModelTest, EveryIndentedLineContinuesAnOpenValue) {
    std::istringstream in(ModelText(GetParam().file));
    std::string line;
    int depth = 0, number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (line.rfind("*%", 0) == 0) continue;
        if (line.empty() || line[0] == '*') {
            depth = 0;
        } else {
            EXPECT_GT(depth, 0) << GetParam().file << ":" << number << " is outside every statement";
        }
        bool quoted = false;
        for (size_t i = 0; i < line.size(); ++i) {
            const char c = line[i];
            if (c == '"') quoted = !quoted;
            else if (quoted && c == '%') ++i;
            else if (!quoted && (c == '(' || c == '{')) ++depth;
            else if (!quoted && (c == ')' || c == '}')) --depth;
        }
    }
}

// A reference word that names nothing compiles silently to "no statement"; here every
// word other than NULL must have become the number of a statement that exists.
TEST_P(ReferenceModelTest, EveryReferenceWordNamesAStatement) {
    ParsedModel model(GetParam());
    const ModelParseState* s = model.State();
    ASSERT_NE(s, nullptr);
    const std::set<LONG> judges = NumbersOf(s->judges), items = NumbersOf(s->items),
                         transacts = NumbersOf(s->transacts), alerts = NumbersOf(s->alerts),
                         alertActions = NumbersOf(s->alertActions), actions = NumbersOf(s->actions);
    auto expectRef = [](const std::string& word, ULONGLONG ref, const std::set<LONG>& known) {
        if (word == "NULL") {
            EXPECT_EQ(ref, 0u);
        } else {
            EXPECT_TRUE(known.count(static_cast<LONG>(ref & 0xFFFF))) << word << " names no statement";
        }
    };

    // Exclusive: NAME DISABLE HIDE ITEM ALERT TRANSACT TRANSACT INFORMATION.
    std::vector<std::string> words;
    for (const BlockStatement& st : BlockStatements(model.Text(), "Exclusive"))
        words.insert(words.end(), st.words.begin(), st.words.end());
    ASSERT_EQ(words.size() % 8, 0u);
    const ExclusiveEntry* e = s->exclusives;
    for (size_t i = 0; i < words.size(); i += 8, e = e->next) {
        ASSERT_NE(e, nullptr) << "entry " << i / 8;
        EXPECT_EQ(e->nameKey, KeyOf(words[i].c_str()));
        expectRef(words[i + 1], e->disable, judges);
        expectRef(words[i + 2], e->hide, judges);
        expectRef(words[i + 3], e->item, items);
        expectRef(words[i + 4], e->alert, alerts);
        expectRef(words[i + 5], e->transact, transacts);
        expectRef(words[i + 6], e->transact2, transacts);
        expectRef(words[i + 7], e->information, judges);
    }
    EXPECT_EQ(e, nullptr) << "more entries compiled than written";

    // Item: VALUE DISABLE HIDE INFORMATION.
    const ItemRecord* item = s->items;
    for (const BlockStatement& st : BlockStatements(model.Text(), "Item")) {
        ASSERT_NE(item, nullptr) << st.word1;
        const ValueCondition* v = item->first;
        for (size_t i = 0; i < st.words.size(); i += 4, v = v->next) {
            ASSERT_NE(v, nullptr) << st.word1;
            EXPECT_EQ(v->value, ValueOf(st.words[i].c_str())) << st.word1;
            expectRef(st.words[i + 1], v->disable, judges);
            expectRef(st.words[i + 2], v->hide, judges);
            expectRef(st.words[i + 3], v->information, judges);
        }
        item = item->next;
    }
    // Transact: JUDGE ACTION.
    const TransactRecord* tr = s->transacts;
    for (const BlockStatement& st : BlockStatements(model.Text(), "Transact")) {
        ASSERT_NE(tr, nullptr) << st.word1;
        const TransactEntry* t = tr->first;
        for (size_t i = 0; i < st.words.size(); i += 2, t = t->next) {
            ASSERT_NE(t, nullptr) << st.word1;
            expectRef(st.words[i], t->judge, judges);
            expectRef(st.words[i + 1], t->action, actions);
        }
        tr = tr->next;
    }
    // Alert: JUDGE MESSAGE ICON BUTTONS TIMING ALERTACTION.
    const AlertRecord* al = s->alerts;
    for (const BlockStatement& st : BlockStatements(model.Text(), "Alert")) {
        ASSERT_NE(al, nullptr) << st.word1;
        const AlertEntry* a = al->first;
        for (size_t i = 0; i < st.words.size(); i += 6, a = a->next) {
            ASSERT_NE(a, nullptr) << st.word1;
            expectRef(st.words[i], a->judge, judges);
            EXPECT_NE(a->messageKey, 0) << st.words[i + 1];
            EXPECT_GE(a->icon, 0) << st.words[i + 2];
            EXPECT_GE(a->buttons, 0) << st.words[i + 3];
            EXPECT_GE(a->timing, 0) << st.words[i + 4];
            expectRef(st.words[i + 5], a->alertAction, alertActions);
        }
        al = al->next;
    }
    // AlertAction: BUTTON TRANSACT PAGE CONTROL.
    const AlertActionRecord* aa = s->alertActions;
    for (const BlockStatement& st : BlockStatements(model.Text(), "AlertAction")) {
        ASSERT_NE(aa, nullptr) << st.word1;
        const AlertActionEntry* a = aa->first;
        for (size_t i = 0; i < st.words.size(); i += 4, a = a->next) {
            ASSERT_NE(a, nullptr) << st.word1;
            EXPECT_NE(a->button, 0) << st.words[i];
            expectRef(st.words[i + 1], a->transact, transacts);
            EXPECT_EQ(st.words[i + 2] == "NULL", a->pageId == 0) << st.words[i + 2];
            EXPECT_EQ(st.words[i + 3] == "NULL", a->controlId == 0) << st.words[i + 3];
        }
        aa = aa->next;
    }
    // Action: TARGET VALUE; every target is a setting or a page.
    const ActionRecord* ac = s->actions;
    for (const BlockStatement& st : BlockStatements(model.Text(), "Action")) {
        ASSERT_NE(ac, nullptr) << st.word1;
        const ActionEntry* a = ac->first;
        for (size_t i = 0; i < st.words.size(); i += 2, a = a->next) {
            ASSERT_NE(a, nullptr) << st.word1;
            EXPECT_NE(a->target, 0) << st.words[i];
        }
        ac = ac->next;
    }
}

// Every setting a block is written for has a node, except the conversion rule, which
// is a rule without a setting.
TEST_P(ReferenceModelTest, EveryConditionBlockBelongsToANode) {
    ParsedModel model(GetParam());
    ASSERT_NE(model.State(), nullptr);
    const SHORT convert = KeyOf("QXD_ConvertDevmode");
    for (const ExclusiveEntry* e = model.State()->exclusives; e; e = e->next) {
        if (e->nameKey != convert) {
            EXPECT_NE(model.FindNode(e->nameKey, 0), nullptr) << "key " << e->nameKey;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Models, ReferenceModelTest, ::testing::Values(kColourMfp, kMonoPrinter),
                         [](const ::testing::TestParamInfo<ReferenceModel>& info) {
                             return std::string(info.param.file).substr(0, 9);
                         });

// ---------------------------------------------------------------------------
// What the models declare.

std::vector<WORD> ChoiceCodes(const ParseModelNode* node) {
    std::vector<WORD> out;
    for (auto* e = static_cast<const ParseValueEntry*>(node ? node->values : nullptr); e; e = e->next)
        out.push_back(static_cast<WORD>(e->value));
    return out;
}

const ParseValueEntry* Choice(const ParseModelNode* node, const char* valueName) {
    const WORD code = ValueOf(valueName);
    for (auto* e = static_cast<const ParseValueEntry*>(node ? node->values : nullptr); e; e = e->next)
        if (e->value == code) return e;
    return nullptr;
}

struct PaperExpectation {
    const char* model;
    size_t papers;       // paper choices, custom size included
    bool hasA3;
    WORD maxCustomWidth;  // 1/1200 inch
};

TEST(ReferenceModelPapers, PaperListsSizesAndImageAreas) {
    for (const PaperExpectation& x : {PaperExpectation{kColourMfp.file, 14, true, 14412},
                                      PaperExpectation{kMonoPrinter.file, 11, false, 10205}}) {
        SCOPED_TRACE(x.model);
        ParsedModel model({x.model, ""});
        ASSERT_NE(model.State(), nullptr);
        const ParseModelNode* paper = model.Node("QXD_IDC_PRESET_CHOICE_PAPERSIZE");
        ASSERT_NE(paper, nullptr);
        EXPECT_EQ(paper->itemId, 8);
        EXPECT_EQ(paper->typeWord, 0x101);
        EXPECT_EQ(ChoiceCodes(paper).size(), x.papers);
        EXPECT_EQ(paper->currentIndex, 0) << "A4 is the first choice and the default";
        EXPECT_EQ(ChoiceCodes(paper).front(), ValueOf("IDS_PAPERSIZE_A4"));
        EXPECT_EQ(Choice(paper, "IDS_PAPERSIZE_A3") != nullptr, x.hasA3);
        for (const char* name : {"IDS_PAPERSIZE_LETTER", "IDS_PAPERSIZE_LEGAL", "IDS_PAPERSIZE_EXECUTIVE",
                                 "IDS_PAPERSIZE_A5", "IDS_PAPERSIZE_B5", "IDS_PAPERSIZE_COM10ENV",
                                 "IDS_PAPERSIZE_DLENV", "IDS_PAPERSIZE_C5ENV", "IDS_FREESIZE_INPUT"})
            EXPECT_NE(Choice(paper, name), nullptr) << name;

        // Every standard paper has its size in 0.1 mm and a portrait image area at
        // 600 and 1200 dpi that lies inside the sheet.
        const WORD portrait = ValueOf("IDC_PRESET_RADIO_PORTRAIT");
        for (auto* e = static_cast<const ParseValueEntry*>(paper->values); e; e = e->next) {
            if (e->value == ValueOf("IDS_FREESIZE_INPUT")) continue;
            auto* p = reinterpret_cast<const ParsePaperEntry*>(e);
            EXPECT_GT(p->paperWidth, 900) << e->value;
            EXPECT_GT(p->paperLength, p->paperWidth) << e->value;
            for (WORD dpi : {ValueOf("ZDMRESO_600DPI"), ValueOf("ZDMRESO_1200DPI")}) {
                const ParseGeometry* g = p->geometry;
                while (g && !(g->resolution == dpi && g->orientation == portrait && g->condKey == 0)) g = g->next;
                ASSERT_NE(g, nullptr) << "paper " << e->value << " at " << dpi;
                EXPECT_GT(g->left, 0);
                EXPECT_LE(g->left + g->width, g->paperWidth);
                EXPECT_LE(g->top + g->height, g->paperLength);
                // The sheet in dots agrees with its size in 0.1 mm within a dot or two.
                EXPECT_NEAR(g->paperWidth * 254.0 / dpi, p->paperWidth, 1.0) << e->value;
            }
        }
        auto* a4 = reinterpret_cast<const ParsePaperEntry*>(Choice(paper, "IDS_PAPERSIZE_A4"));
        EXPECT_EQ(a4->paperWidth, 2100);
        EXPECT_EQ(a4->paperLength, 2970);
        EXPECT_EQ(a4->geometry->paperWidth, 4961);
        EXPECT_EQ(a4->geometry->paperLength, 7016);

        const ParseModelNode* width = model.Node("QXD_IDC_FREE_EDIT_WIDTH1");
        ASSERT_NE(width, nullptr);
        ASSERT_NE(width->values, nullptr);
        EXPECT_EQ(static_cast<const ParseNumeric*>(width->values)->maximum, x.maxCustomWidth);
    }
}

TEST(ReferenceModelTrays, EnvelopesAndCustomSizesFeedFromTheBypassOnly) {
    for (const ReferenceModel& m : {kColourMfp, kMonoPrinter}) {
        SCOPED_TRACE(m.file);
        ParsedModel model(m);
        ASSERT_NE(model.State(), nullptr);
        const ParseModelNode* source = model.Node("QXD_IDC_PRESET_CHOICE_SOURCETRAY");
        ASSERT_NE(source, nullptr);
        EXPECT_EQ(source->typeWord, 0x201);
        auto papersOf = [&](const char* tray) {
            std::set<WORD> out;
            auto* slot = reinterpret_cast<const ParseSlotEntry*>(Choice(source, tray));
            if (slot)
                for (LONG i = 0; i < slot->count; ++i) out.insert(slot->papers[i]);
            return out;
        };
        const std::set<WORD> bypass = papersOf("IDS_SOURCE_MULTI"), tray1 = papersOf("IDS_SOURCE_TRAY1");
        for (const char* name : {"IDS_PAPERSIZE_COM10ENV", "IDS_PAPERSIZE_DLENV", "IDS_FREESIZE_INPUT"}) {
            EXPECT_TRUE(bypass.count(ValueOf(name))) << name;
            EXPECT_FALSE(tray1.count(ValueOf(name))) << name;
        }
        EXPECT_TRUE(tray1.count(ValueOf("IDS_PAPERSIZE_A4")));
        // The tray papers of the device options share the paper list.
        const ParseModelNode* paper = model.Node("QXD_IDC_PRESET_CHOICE_PAPERSIZE");
        const ParseModelNode* tray1Paper = model.FindNode(KeyOf("QXD_Tray1PaperSize"), paper->nameKey);
        ASSERT_NE(tray1Paper, nullptr);
        EXPECT_EQ(tray1Paper->values, paper->values);
        EXPECT_EQ(tray1Paper->typeWord, 0x1000 | 0x101);
    }
}

TEST(ReferenceModelFeatures, ColourAndFinishingBelongToTheCopierOnly) {
    ParsedModel mfp(kColourMfp), mono(kMonoPrinter);
    ASSERT_NE(mfp.State(), nullptr);
    ASSERT_NE(mono.State(), nullptr);
    // Settings both printers offer.
    for (const char* name : {"QXD_IDC_EDIT_CHOICE_DUPLEX", "QXD_IDC_EDIT_CHOICE_NUP_KIND", "QXD_PrintQuality",
                             "QXD_IDC_PRINTQUALITY_CHOICE_TONERSAVE_MODE", "QXD_IDC_FINISH_CHOICE_SORT",
                             "QXD_IDC_PRESET_CHOICE_MEDIATYPE", "QXD_IDC_PRESET_EDIT_COPIES"}) {
        EXPECT_NE(mfp.Node(name), nullptr) << name;
        EXPECT_NE(mono.Node(name), nullptr) << name;
    }
    // Staple and punch: the copier's finisher only.
    for (const char* name : {"QXD_IDC_FINISH_CHOICE_STAPLE", "QXD_IDC_FINISH_CHOICE_PUNCH",
                             "QXD_IDC_FINISH_CHOICE_STAPLE_TYPE", "QXD_IDC_FINISH_CHOICE_PUNCH_TYPE"}) {
        EXPECT_NE(mfp.Node(name), nullptr) << name;
        EXPECT_EQ(mono.Node(name), nullptr) << name;
    }
    // Colour: a choice on the copier, a setting of unknown type (absent) on the printer.
    const ParseModelNode* colour = mfp.Node("QXD_IDC_PRESET_CHOICE_COLOR");
    ASSERT_NE(colour, nullptr);
    EXPECT_EQ(ChoiceCodes(colour), (std::vector<WORD>{ValueOf("IDS_COLOR"), ValueOf("IDS_MONO")}));
    ASSERT_NE(mono.Node("QXD_IDC_PRESET_CHOICE_COLOR"), nullptr);
    EXPECT_EQ(mono.Node("QXD_IDC_PRESET_CHOICE_COLOR")->typeWord, 0x2000);
    // Both resolutions on both.
    for (const ParsedModel* m : {&mfp, &mono})
        EXPECT_EQ(ChoiceCodes(m->Node("QXD_PrintQuality")),
                  (std::vector<WORD>{ValueOf("DMRESO_600DPI"), ValueOf("DMRESO_1200DPI")}));
    // Fonts.
    EXPECT_EQ(mfp.State()->HeaderLong(kImgDeviceFontCount), 8);
    EXPECT_EQ(mfp.State()->HeaderLong(kImgFontCartridgeCount), 2);
    EXPECT_EQ(mono.State()->HeaderLong(kImgDeviceFontCount), 5);
    EXPECT_EQ(mono.State()->HeaderLong(kImgFontCartridgeCount), 1);
}

TEST(ReferenceModelFeatures, BookletCommandIsAVariantOfTheBindingEdge) {
    for (const ReferenceModel& m : {kColourMfp, kMonoPrinter}) {
        SCOPED_TRACE(m.file);
        ParsedModel model(m);
        ASSERT_NE(model.State(), nullptr);
        const SHORT key = KeyOf("QXD_IDC_EDIT_CHOICE_DUPLEX_TYPE");
        const ParseModelNode* base = model.FindNode(key, 0);
        const ParseModelNode* booklet = model.FindNode(key, 1);
        ASSERT_NE(base, nullptr);
        ASSERT_NE(booklet, nullptr);
        EXPECT_EQ(booklet->values, base->values) << "the variant shares the list of edges";
        ASSERT_NE(base->optionCommand, nullptr);
        ASSERT_NE(booklet->optionCommand, nullptr);
        EXPECT_STREQ(base->optionCommand->prefix, "@PJL SET BINDING=");
        EXPECT_STREQ(booklet->optionCommand->prefix, "@PJL SET BOOKLET=");
        EXPECT_STREQ(booklet->optionCommand->suffix, "\n");
        // The variant's default is the first booklet edge.
        const std::vector<WORD> edges = ChoiceCodes(base);
        ASSERT_LT(booklet->currentIndex, edges.size());
        EXPECT_EQ(edges[booklet->currentIndex], ValueOf("IDB_E_BOO_AL_P"));
        EXPECT_EQ(edges[base->currentIndex], ValueOf("IDB_E_DUP_L_P"));
    }
}

// Job information: the texts the job header carries, with their limits.
TEST(ReferenceModelFeatures, JobTextsHaveTheirLengthsKindsAndFlags) {
    struct Case {
        const char* model;
        const char* setting;
        SHORT maxLength, kind, flags;
    };
    const Case cases[] = {
        {kColourMfp.file, "QXD_IDC_PRINTTYPE_EDIT_USERID", 8, 2, 0x200},
        {kColourMfp.file, "QXD_IDC_PRINTTYPE_EDIT_PASSWORD", 4, 4, 0x100},
        {kColourMfp.file, "QXD_IDC_PRINTTYPE_EDIT_DOCUMENT", 31, 1, 0},
        {kMonoPrinter.file, "QXD_IDC_PRINTTYPE_EDIT_USERID", 8, 2, 0x400},
        {kMonoPrinter.file, "QXD_IDC_PRINTTYPE_EDIT_DOCUMENT", 31, 8, 0},
        {kMonoPrinter.file, "QXD_IDC_PRINTTYPE_EDIT_OWNER", 16, 0x10, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " " + c.setting);
        ParsedModel model({c.model, ""});
        ASSERT_NE(model.State(), nullptr);
        const ParseModelNode* node = model.Node(c.setting);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->typeWord, 0x10);
        auto* rec = static_cast<const ParseString*>(node->values);
        ASSERT_NE(rec, nullptr);
        EXPECT_EQ(rec->maxLength, c.maxLength);
        EXPECT_EQ(rec->kind, c.kind);
        EXPECT_EQ(rec->flags, c.flags);
    }
}

// The job header group: the UEL line and PJL lines first, the language switch last,
// with every one of the five command groups present.
TEST(ReferenceModelCommands, JobHeaderStartsWithUelAndEndsWithTheLanguageSwitch) {
    for (const ReferenceModel& m : {kColourMfp, kMonoPrinter}) {
        SCOPED_TRACE(m.file);
        ParsedModel model(m);
        ASSERT_NE(model.State(), nullptr);
        for (size_t slot : {kImgJobStart, kImgJobEnd, kImgDocReset, kImgPageStart, kImgPageEnd})
            EXPECT_NE(model.State()->HeaderPointer(slot), nullptr) << slot;
        std::map<LONG, std::string> strings;
        for (const CommandStringRecord* c = model.State()->commandStrings; c; c = c->next)
            strings.emplace(c->number, c->text);
        EXPECT_EQ(strings[1], "\x1B%-12345X@PJL\n");
        EXPECT_EQ(strings[3], "@PJL ENTER LANGUAGE=QSVL\n");
        EXPECT_EQ(strings[5], "\x1B%-12345X");

        auto* job = static_cast<const ParseCommandGroup*>(model.State()->HeaderPointer(kImgJobStart));
        ASSERT_NE(job, nullptr);
        std::vector<const ParseCommandEntry*> entries;
        for (const ParseCommandEntry* e = job->thenList; e; e = e->next) entries.push_back(e);
        ASSERT_GT(entries.size(), 10u);
        ASSERT_EQ(entries.front()->kind, 2u);
        EXPECT_EQ(reinterpret_cast<const ParseStringEntry*>(entries.front())->number, 1);
        ASSERT_EQ(entries.back()->kind, 2u);
        EXPECT_EQ(reinterpret_cast<const ParseStringEntry*>(entries.back())->number, 3);
        size_t fonts = 0, conditionals = 0, settings = 0;
        for (const ParseCommandEntry* e : entries) {
            fonts += e->kind == 4;
            conditionals += e->kind == 3;
            settings += e->kind == 1;
        }
        EXPECT_GE(settings, 10u);
        EXPECT_GE(conditionals, 3u);
        // The font line stands directly in the copier's header, inside an unconditional
        // entry in the printer's.
        EXPECT_EQ(fonts, std::strcmp(m.file, kColourMfp.file) == 0 ? 1u : 0u);
    }
}

// ---------------------------------------------------------------------------
// The constraints, run in a live context of a printer that uses the model.

class ReferenceModelContextTest : public MachineRootTest {
protected:
    void TearDown() override {
        if (ctx) CfgReleaseContext(ctx, kReleaseDestroy);
        CfgExpireContexts(TRUE);
        MdlFreeImageCache();
        if (printer) ClosePrinter(printer);
        StoTermLocks();
        MachineRootTest::TearDown();
    }

    // Installs a printer whose driver's data file is the model, and opens a full context.
    void Open(const ReferenceModel& m) {
        StoResetHostState();
        StoInitLocks();
        // Each test compiles its model afresh in its own root.
        MdlFreeImageCache();
        const std::u16string dir = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\";
        ASSERT_TRUE(WriteRootFile(dir + U16(m.file), ModelText(m.file)));
        PlatPrinterSpec spec;
        spec.name = u"Reference";
        spec.driver.name = U16(m.driverName);
        spec.driver.driverPath = u"qsvlgr.dll";
        spec.driver.dataFile = U16(m.file);
        spec.driver.configFile = u"qsvlui.dll";
        ASSERT_TRUE(PlatAddPrinter(spec));
        ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(spec.name.c_str()), &printer, nullptr));
        ctx = CfgCreateContextEx(printer, printer, nullptr, 0, 0x10000, 0, nullptr);
        ASSERT_NE(ctx, nullptr);
        ASSERT_NE(ctx->modelImage, nullptr);
        // A zeroed device mode of our own when creation has not built one.
        if (ctx->devmode == nullptr) ctx->devmode = static_cast<BYTE*>(CfgAlloc(kDevmodeBufferSize));
        ASSERT_NE(ctx->devmode, nullptr);
    }

    void Set(const char* setting, const char* valueName) {
        ASSERT_NE(CfgFindItem(ctx, ItemOf(setting)), nullptr) << setting;
        CfgSetItemEncoded(ctx, ItemOf(setting), ValueOf(valueName));
        ASSERT_EQ(CfgGetItemDecoded(ctx, ItemOf(setting)), ValueOf(valueName)) << setting << " " << valueName;
    }
    void SetNumber(const char* setting, ULONG_PTR value) { CfgSetItemValue(ctx, ItemOf(setting), value); }
    const ModelNode* NodeOf(const char* name) { return MdlFindNodeByKey(KeyOf(name), ctx); }
    // 1 when the setting itself is disabled.
    LONG Disabled(const char* setting) { return MdlEvalNodeJudge(NodeOf(setting), 0, ctx); }
    // 1 when one value of the setting is disabled.
    LONG ValueDisabled(const char* setting, const char* valueName) {
        return MdlEvalNodeJudge(NodeOf(setting), ValueOf(valueName), ctx);
    }

    HANDLE printer = nullptr;
    SettingsContext* ctx = nullptr;
};

TEST_F(ReferenceModelContextTest, CopierFinishingFollowsPaperOrientationAndFinisher) {
    Open(kColourMfp);
    // The file version equals the driver's, so the compiled image was kept beside the file.
    EXPECT_TRUE(ReadRootFile(u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\QSVLC4525.BCS").has_value());
    Set("QXD_IDC_PRESET_CHOICE_PAPERSIZE", "IDS_PAPERSIZE_A4");
    Set("QXD_RADIOLIST_1", "IDC_PRESET_RADIO_PORTRAIT");
    Set("QXD_IDC_PRESET_CHOICE_MEDIATYPE", "IDS_MEDIATYPE_NORMAL");
    SetNumber("QXD_OptionFin500", 0);
    EXPECT_EQ(Disabled("QXD_IDC_FINISH_CHOICE_STAPLE"), 1) << "no finisher installed";
    EXPECT_EQ(Disabled("QXD_IDC_FINISH_CHOICE_PUNCH"), 1);
    EXPECT_EQ(ValueDisabled("QXD_IDC_PRESET_CHOICE_OUTPUT", "IDS_OUTPUT_FINISHERSHIFT"), 1);

    SetNumber("QXD_OptionFin500", 1);
    EXPECT_EQ(Disabled("QXD_IDC_FINISH_CHOICE_STAPLE"), 0);
    EXPECT_EQ(Disabled("QXD_IDC_FINISH_CHOICE_PUNCH"), 0);
    EXPECT_EQ(ValueDisabled("QXD_IDC_PRESET_CHOICE_OUTPUT", "IDS_OUTPUT_FINISHERSHIFT"), 0);

    struct Case {
        const char* paper;
        const char* orientation;
        const char* media;
        LONG staple, punch;
    };
    const Case cases[] = {
        {"IDS_PAPERSIZE_A4", "IDC_PRESET_RADIO_PORTRAIT", "IDS_MEDIATYPE_NORMAL", 0, 0},
        {"IDS_PAPERSIZE_A3", "IDC_PRESET_RADIO_PORTRAIT", "IDS_MEDIATYPE_NORMAL", 0, 0},
        {"IDS_PAPERSIZE_LETTER", "IDC_PRESET_RADIO_PORTRAIT", "IDS_MEDIATYPE_RECYCLED", 0, 0},
        {"IDS_PAPERSIZE_A4", "IDC_PRESET_RADIO_LANDSCAPE", "IDS_MEDIATYPE_NORMAL", 0, 1},
        {"IDS_PAPERSIZE_B5", "IDC_PRESET_RADIO_PORTRAIT", "IDS_MEDIATYPE_NORMAL", 0, 1},
        {"IDS_PAPERSIZE_LEGAL", "IDC_PRESET_RADIO_PORTRAIT", "IDS_MEDIATYPE_NORMAL", 0, 1},
        {"IDS_PAPERSIZE_COM10ENV", "IDC_PRESET_RADIO_PORTRAIT", "IDS_MEDIATYPE_NORMAL", 1, 1},
        {"IDS_PAPERSIZE_DLENV", "IDC_PRESET_RADIO_LANDSCAPE", "IDS_MEDIATYPE_NORMAL", 1, 1},
        {"IDS_PAPERSIZE_A4", "IDC_PRESET_RADIO_PORTRAIT", "IDS_MEDIATYPE_TRANSPARENCY", 1, 1},
        {"IDS_PAPERSIZE_A4", "IDC_PRESET_RADIO_PORTRAIT", "IDS_MEDIATYPE_SEAL", 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.paper) + " " + c.orientation + " " + c.media);
        Set("QXD_IDC_PRESET_CHOICE_PAPERSIZE", c.paper);
        Set("QXD_RADIOLIST_1", c.orientation);
        Set("QXD_IDC_PRESET_CHOICE_MEDIATYPE", c.media);
        EXPECT_EQ(Disabled("QXD_IDC_FINISH_CHOICE_STAPLE"), c.staple);
        EXPECT_EQ(Disabled("QXD_IDC_FINISH_CHOICE_PUNCH"), c.punch);
    }
}

TEST_F(ReferenceModelContextTest, CopierImageAreasFollowResolutionOrientationAndPrintArea) {
    Open(kColourMfp);
    struct Case {
        const char* paper;
        ULONG_PTR dpi;
        const char* orientation;
        const char* printArea;
        MdlRect area;
        MdlSize sheet;
    };
    const Case cases[] = {
        {"IDS_PAPERSIZE_A4", 600, "IDC_PRESET_RADIO_PORTRAIT", "IDS_PRINTAREA_STANDARD",
         {100, 100, 4861, 6916}, {4961, 7016}},
        {"IDS_PAPERSIZE_A4", 600, "IDC_PRESET_RADIO_PORTRAIT", "IDS_PRINTAREA_MAX",
         {50, 50, 4911, 6966}, {4961, 7016}},
        {"IDS_PAPERSIZE_A4", 1200, "IDC_PRESET_RADIO_PORTRAIT", "IDS_PRINTAREA_STANDARD",
         {200, 200, 9721, 13831}, {9921, 14031}},
        // A4 has a landscape record of its own.
        {"IDS_PAPERSIZE_A4", 600, "IDC_PRESET_RADIO_LANDSCAPE", "IDS_PRINTAREA_STANDARD",
         {100, 100, 6916, 4861}, {7016, 4961}},
        // A3 has portrait records only: landscape turns the portrait one.
        {"IDS_PAPERSIZE_A3", 600, "IDC_PRESET_RADIO_LANDSCAPE", "IDS_PRINTAREA_STANDARD",
         {100, 100, 9821, 6916}, {9921, 7016}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.paper) + " " + std::to_string(c.dpi) + " " + c.orientation + " " + c.printArea);
        SetNumber("QXD_DstResolutionW", c.dpi);
        Set("QXD_RADIOLIST_1", c.orientation);
        Set("QXD_IDC_INIT_CHOICE_PRINTAREA", c.printArea);
        MdlRect area{};
        MdlSize sheet{};
        ASSERT_EQ(MdlGetPaperImageArea(ctx, &area, &sheet, ValueOf(c.paper)), 1);
        EXPECT_EQ(area.left, c.area.left);
        EXPECT_EQ(area.top, c.area.top);
        EXPECT_EQ(area.right, c.area.right);
        EXPECT_EQ(area.bottom, c.area.bottom);
        EXPECT_EQ(sheet.width, c.sheet.width);
        EXPECT_EQ(sheet.length, c.sheet.length);
    }
}

TEST_F(ReferenceModelContextTest, CopierDuplexPosterAndBypassRules) {
    Open(kColourMfp);
    Set("QXD_IDC_PRESET_CHOICE_PAPERSIZE", "IDS_PAPERSIZE_A4");
    Set("QXD_IDC_PRESET_CHOICE_MEDIATYPE", "IDS_MEDIATYPE_NORMAL");
    Set("QXD_IDC_PRESET_CHOICE_SOURCETRAY", "IDS_SOURCE_TRAY2");
    EXPECT_EQ(Disabled("QXD_IDC_EDIT_CHOICE_DUPLEX"), 0);
    for (const char* media : {"IDS_MEDIATYPE_TRANSPARENCY", "IDS_MEDIATYPE_SEAL", "IDS_MEDIATYPE_CARD2"}) {
        Set("QXD_IDC_PRESET_CHOICE_MEDIATYPE", media);
        EXPECT_EQ(Disabled("QXD_IDC_EDIT_CHOICE_DUPLEX"), 1) << media;
    }
    Set("QXD_IDC_PRESET_CHOICE_MEDIATYPE", "IDS_MEDIATYPE_NORMAL");
    Set("QXD_IDC_PRESET_CHOICE_PAPERSIZE", "IDS_PAPERSIZE_C5ENV");
    EXPECT_EQ(Disabled("QXD_IDC_EDIT_CHOICE_DUPLEX"), 1) << "no duplex on envelopes";

    // Envelopes, custom sizes and thick media come from the bypass tray only.
    Set("QXD_IDC_PRESET_CHOICE_PAPERSIZE", "IDS_PAPERSIZE_A4");
    for (const char* value : {"IDS_PAPERSIZE_COM10ENV", "IDS_PAPERSIZE_MONARCH", "IDS_FREESIZE_INPUT"})
        EXPECT_EQ(ValueDisabled("QXD_IDC_PRESET_CHOICE_PAPERSIZE", value), 1) << value;
    EXPECT_EQ(ValueDisabled("QXD_IDC_PRESET_CHOICE_MEDIATYPE", "IDS_MEDIATYPE_THICK"), 1);
    EXPECT_EQ(ValueDisabled("QXD_IDC_PRESET_CHOICE_PAPERSIZE", "IDS_PAPERSIZE_A3"), 0) << "tray 2 takes A3";
    Set("QXD_IDC_PRESET_CHOICE_SOURCETRAY", "IDS_SOURCE_MULTI");
    for (const char* value : {"IDS_PAPERSIZE_COM10ENV", "IDS_PAPERSIZE_MONARCH", "IDS_FREESIZE_INPUT"})
        EXPECT_EQ(ValueDisabled("QXD_IDC_PRESET_CHOICE_PAPERSIZE", value), 0) << value;
    EXPECT_EQ(ValueDisabled("QXD_IDC_PRESET_CHOICE_MEDIATYPE", "IDS_MEDIATYPE_THICK"), 0);
    Set("QXD_IDC_PRESET_CHOICE_PAPERSIZE", "IDS_PAPERSIZE_DLENV");
    EXPECT_EQ(ValueDisabled("QXD_IDC_PRESET_CHOICE_SOURCETRAY", "IDS_SOURCE_TRAY1"), 1);
    EXPECT_EQ(ValueDisabled("QXD_IDC_PRESET_CHOICE_SOURCETRAY", "IDS_SOURCE_TRAY2"), 1);
    EXPECT_EQ(ValueDisabled("QXD_IDC_PRESET_CHOICE_SOURCETRAY", "IDS_SOURCE_MULTI"), 0);

    // Poster excludes duplex: the poster kind is disabled while duplex is on.
    Set("QXD_IDC_PRESET_CHOICE_PAPERSIZE", "IDS_PAPERSIZE_A4");
    SetNumber("QXD_IDC_EDIT_CHOICE_DUPLEX", 0);
    EXPECT_EQ(ValueDisabled("QXD_IDC_EDIT_CHOICE_NUP_KIND", "IDS_NUP_POSTER"), 0);
    SetNumber("QXD_IDC_EDIT_CHOICE_DUPLEX", 1);
    EXPECT_EQ(ValueDisabled("QXD_IDC_EDIT_CHOICE_NUP_KIND", "IDS_NUP_POSTER"), 1);
    EXPECT_EQ(ValueDisabled("QXD_IDC_EDIT_CHOICE_NUP_KIND", "IDS_NUP_4IN1"), 0);
}

TEST_F(ReferenceModelContextTest, CopierWarnsAndRepairsDuplexOnTransparencies) {
    Open(kColourMfp);
    Set("QXD_IDC_PRESET_CHOICE_PAPERSIZE", "IDS_PAPERSIZE_A4");
    Set("QXD_IDC_PRESET_CHOICE_MEDIATYPE", "IDS_MEDIATYPE_TRANSPARENCY");
    SetNumber("QXD_IDC_EDIT_CHOICE_DUPLEX", 1);
    const ModelNode* duplex = NodeOf("QXD_IDC_EDIT_CHOICE_DUPLEX");
    ASSERT_NE(duplex, nullptr);
    EXPECT_EQ(MdlEvalNodeChoice(duplex, ctx), KeyOf("QXD_DuplexOnMessage"));
    EXPECT_EQ(MdlApplyNodeActions(duplex, ctx), 0) << "no page action";
    EXPECT_EQ(CfgGetItemValue(ctx, ItemOf("QXD_IDC_EDIT_CHOICE_DUPLEX")), 0u) << "duplex switched off";
    EXPECT_EQ(MdlEvalNodeChoice(duplex, ctx), 0);
}

TEST_F(ReferenceModelContextTest, CopierStapleOnEnvelopesIsUndoneAndShowsTheFinishingPage) {
    Open(kColourMfp);
    SetNumber("QXD_OptionFin500", 1);
    Set("QXD_IDC_PRESET_CHOICE_PAPERSIZE", "IDS_PAPERSIZE_A4");
    Set("QXD_IDC_PRESET_CHOICE_OUTPUT", "IDS_OUTPUT_STANDARD");
    SetNumber("QXD_IDC_FINISH_CHOICE_STAPLE", 1);
    const ModelNode* staple = NodeOf("QXD_IDC_FINISH_CHOICE_STAPLE");
    ASSERT_NE(staple, nullptr);
    EXPECT_EQ(MdlEvalNodeChoice(staple, ctx), KeyOf("QXD_StaplePunchOnMessage")) << "asks to use the finisher bin";
    EXPECT_EQ(MdlApplyNodeActions(staple, ctx), 0);
    EXPECT_EQ(CfgGetItemDecoded(ctx, ItemOf("QXD_IDC_PRESET_CHOICE_OUTPUT")), ValueOf("IDS_OUTPUT_FINISHERSHIFT"));
    EXPECT_EQ(CfgGetItemValue(ctx, ItemOf("QXD_IDC_FINISH_CHOICE_STAPLE")), 1u);

    Set("QXD_IDC_PRESET_CHOICE_PAPERSIZE", "IDS_PAPERSIZE_COM10ENV");
    const PageEntry* finishing = CfgFindPageByName(ctx, "QXD_IDD_FINISH");
    ASSERT_NE(finishing, nullptr);
    EXPECT_EQ(MdlApplyNodeActions(staple, ctx), finishing->pageId) << "the walk ends at the page action";
    EXPECT_EQ(CfgGetItemValue(ctx, ItemOf("QXD_IDC_FINISH_CHOICE_STAPLE")), 0u);
}

TEST_F(ReferenceModelContextTest, RuleNodesAnswerForInstalledOptionsAndConversion) {
    Open(kColourMfp);
    const ModelNode* rules = MdlFindNodeByNameKey(KeyOf("QXD_ConditionOption"), ctx);
    ASSERT_NE(rules, nullptr);
    for (const char* option : {"QXD_OptionHDD", "QXD_OptionDuplex", "QXD_OptionMailBox2", "QXD_OptionBankTray"})
        SetNumber(option, 0);
    for (const char* value : {"IDS_OPTION_HDD", "IDS_OPTION_DUPLEX", "IDS_OPTION_MAILBOX", "IDS_OPTION_TRAY3"})
        EXPECT_EQ(MdlEvalNodeJudge(rules, ValueOf(value), ctx), 0) << value;
    SetNumber("QXD_OptionHDD", 1);
    SetNumber("QXD_OptionBankTray", 1);
    EXPECT_EQ(MdlEvalNodeJudge(rules, ValueOf("IDS_OPTION_HDD"), ctx), 1);
    EXPECT_EQ(MdlEvalNodeJudge(rules, ValueOf("IDS_OPTION_TRAY3"), ctx), 1);
    EXPECT_EQ(MdlEvalNodeJudge(rules, ValueOf("IDS_OPTION_DUPLEX"), ctx), 0);

    // The conversion of an older device mode puts media and output back to the model's defaults.
    Set("QXD_IDC_PRESET_CHOICE_MEDIATYPE", "IDS_MEDIATYPE_THICK");
    Set("QXD_IDC_PRESET_CHOICE_OUTPUT", "IDS_OUTPUT_STANDARD");
    EXPECT_EQ(MdlApplyActionsByKey(KeyOf("QXD_ConvertDevmode"), 0, ctx), 0);
    EXPECT_EQ(CfgGetItemDecoded(ctx, ItemOf("QXD_IDC_PRESET_CHOICE_MEDIATYPE")), ValueOf("IDS_MEDIATYPE_NORMAL"));
    EXPECT_EQ(CfgGetItemDecoded(ctx, ItemOf("QXD_IDC_PRESET_CHOICE_OUTPUT")), ValueOf("IDS_OUTPUT_DEFAULT"));
}

TEST_F(ReferenceModelContextTest, PrinterHasNoColourAndStoresJobsOnlyOnItsDisk) {
    Open(kMonoPrinter);
    EXPECT_EQ(MdlHasItemNode(ctx, ItemOf("QXD_IDC_PRESET_CHOICE_COLOR")), 0);
    EXPECT_EQ(MdlHasItemNode(ctx, ItemOf("QXD_IDC_PRESET_CHOICE_PAPERSIZE")), 1);
    EXPECT_EQ(MdlFindNode(ItemOf("QXD_IDC_FINISH_CHOICE_STAPLE"), ctx), nullptr);

    SetNumber("QXD_OptionHDD", 0);
    EXPECT_EQ(ValueDisabled("QXD_IDC_PRESET_CHOICE_PRINTTYPE", "IDS_PRINTTYPE_STORED"), 1);
    EXPECT_EQ(ValueDisabled("QXD_IDC_PRESET_CHOICE_PRINTTYPE", "IDS_PRINTTYPE_SECURITY"), 0);
    SetNumber("QXD_OptionHDD", 1);
    EXPECT_EQ(ValueDisabled("QXD_IDC_PRESET_CHOICE_PRINTTYPE", "IDS_PRINTTYPE_STORED"), 0);

    // Toner save is off limits at 1200 dpi.
    Set("QXD_PrintQuality", "DMRESO_600DPI");
    EXPECT_EQ(Disabled("QXD_IDC_PRINTQUALITY_CHOICE_TONERSAVE_MODE"), 0);
    Set("QXD_PrintQuality", "DMRESO_1200DPI");
    EXPECT_EQ(Disabled("QXD_IDC_PRINTQUALITY_CHOICE_TONERSAVE_MODE"), 1);
}

TEST_F(ReferenceModelContextTest, PrinterBookletNeedsSingleUpPortraitStandardPaper) {
    Open(kMonoPrinter);
    Set("QXD_IDC_PRESET_CHOICE_PAPERSIZE", "IDS_PAPERSIZE_A4");
    Set("QXD_RADIOLIST_1", "IDC_PRESET_RADIO_PORTRAIT");
    SetNumber("QXD_IDC_EDIT_CHOICE_DUPLEX", 1);
    SetNumber("QXD_IDC_EDIT_CHOICE_NUP", 0);
    const char* binding = "QXD_IDC_EDIT_CHOICE_DUPLEX_TYPE";
    EXPECT_EQ(Disabled(binding), 0);
    EXPECT_EQ(ValueDisabled(binding, "IDB_E_BOO_AL_P"), 0);
    SetNumber("QXD_IDC_EDIT_CHOICE_NUP", 1);
    EXPECT_EQ(ValueDisabled(binding, "IDB_E_BOO_AL_P"), 1) << "no booklet of N-up pages";
    SetNumber("QXD_IDC_EDIT_CHOICE_NUP", 0);
    Set("QXD_IDC_PRESET_CHOICE_PAPERSIZE", "IDS_PAPERSIZE_MONARCH");
    EXPECT_EQ(ValueDisabled(binding, "IDB_E_BOO_AL_P"), 1) << "no booklet of envelopes";
    EXPECT_EQ(Disabled("QXD_IDC_EDIT_CHOICE_DUPLEX"), 1);

    // The portrait pictures of the binding edge show in portrait, the landscape ones in landscape.
    Set("QXD_IDC_PRESET_CHOICE_PAPERSIZE", "IDS_PAPERSIZE_A4");
    EXPECT_EQ(MdlEvalNodeItem(NodeOf(binding), 0, ctx), 0);
    EXPECT_EQ(MdlEvalNodeItem(NodeOf("QXD_IDC_EDIT_CHOICE_DUPLEX_TYPE_LAND"), 0, ctx), 1);
    Set("QXD_RADIOLIST_1", "IDC_PRESET_RADIO_LANDSCAPE");
    EXPECT_EQ(MdlEvalNodeItem(NodeOf(binding), 0, ctx), 1);
    EXPECT_EQ(MdlEvalNodeItem(NodeOf("QXD_IDC_EDIT_CHOICE_DUPLEX_TYPE_LAND"), 0, ctx), 0);
    SetNumber("QXD_IDC_EDIT_CHOICE_DUPLEX", 0);
    EXPECT_EQ(Disabled(binding), 1) << "no binding edge for one-sided printing";
}

// The model data INI that ships with the models: each driver name has its model name and
// a one-byte driver id, and the default lists are complete (ten custom sizes, every stamp).
class ReferenceModelIniTest : public MachineRootTest {
protected:
    void SetUp() override {
        std::ifstream in(SourcePath("models/QXDRV2.ini"), std::ios::binary);
        ASSERT_TRUE(in.good());
        ASSERT_TRUE(WriteRootFile(kPath, std::string(std::istreambuf_iterator<char>(in), {})));
    }
    std::u16string Text(const std::u16string& section, const std::u16string& key) {
        WCHAR buffer[261] = {};
        GetPrivateProfileStringW(section.c_str(), key.c_str(), u"", buffer, 261, kPath);
        return buffer;
    }
    int Int(const std::u16string& section, const std::u16string& key) {
        return static_cast<int>(GetPrivateProfileIntW(section.c_str(), key.c_str(), -1, kPath));
    }
    static constexpr const char16_t* kPath = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\QXDRV2.ini";
};

TEST_F(ReferenceModelIniTest, DriverNamesHaveModelNamesAndDriverIds) {
    for (const ReferenceModel& m : {kColourMfp, kMonoPrinter}) {
        const std::u16string driver = U16(m.driverName);
        EXPECT_EQ(Text(u"Models", driver), driver);
        const int id = Int(driver, u"DriverID");
        EXPECT_GT(id, 0);
        EXPECT_LT(id, 256) << "the driver id is a one-byte setting";
        EXPECT_GT(Int(driver, u"PPM"), 0);
        EXPECT_FALSE(Text(driver, u"ResDll").empty());
    }
}

TEST_F(ReferenceModelIniTest, DefaultListsAreComplete) {
    EXPECT_EQ(Int(u"us", u"VstVersion"), 322);
    EXPECT_EQ(Int(u"us", u"FreeSizeCount"), 10) << "the default custom sizes are taken only as ten slots";
    for (int slot = 0; slot < 10; ++slot) {
        const std::u16string section = U16("FreeSize" + std::to_string(slot) + "us");
        SCOPED_TRACE(U8(section));
        EXPECT_FALSE(Text(section, u"wdmFreeSizeName").empty());
        const int width = Int(section, u"wdmFreeSizeWidth"), length = Int(section, u"wdmFreeSizeLength");
        // Within the custom sizes both models accept, in 1/1200 inch.
        EXPECT_GE(width, 4250);
        EXPECT_LE(width, 10205);
        EXPECT_GE(length, 6992);
        EXPECT_LE(length, 16819);
        EXPECT_GE(Int(section, u"wdmFreeSizeTray"), 0);
        EXPECT_GE(Int(section, u"wdmFreeSizeOrient"), 0);
    }
    const int stamps = Int(u"us", u"StampCount");
    EXPECT_GT(stamps, 0);
    for (int i = 0; i < stamps; ++i) {
        const std::u16string section = U16("Stamp" + std::to_string(i) + "us");
        EXPECT_EQ(Int(section, u"zdmWmKind"), 1) << "a text stamp";
        EXPECT_FALSE(Text(section, u"wdmWmChar").empty());
        EXPECT_FALSE(Text(section, u"wdmWmCharName").empty());
    }
}

}  // namespace
