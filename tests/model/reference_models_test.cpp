// The reference printer models of models/: both compile with every statement taken, and
// every condition word in them names a statement that exists.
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

#include "qsvl/context.h"
#include "store/host.h"
#include "session/image_cache.h"
#include "settings/item_access.h"
#include "model/judge_eval.h"
#include "machine_root.h"
#include "model_test_util.h"
#include "model/model_statements.h"
#include "model/node_queries.h"
#include "settings/page_table.h"
#include "reference_model_fixture.h"

namespace {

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

// Every setting a block is written for has a node (of its own, or one that shares another
// setting's values through Identity), except the conversion rule, which is a rule without
// a setting.
TEST_P(ReferenceModelTest, EveryConditionBlockBelongsToANode) {
    ParsedModel model(GetParam());
    ASSERT_NE(model.State(), nullptr);
    const SHORT convert = KeyOf("QXD_ConvertDevmode");
    for (const ExclusiveEntry* e = model.State()->exclusives; e; e = e->next) {
        if (e->nameKey != convert) {
            const ParseModelNode* node = MdlFindNodeByKeyParse(model.State(), e->nameKey);
            ASSERT_NE(node, nullptr) << "key " << e->nameKey;
            if (node->variant != 0) EXPECT_NE(node->typeWord & kTypeIdentity, 0) << "key " << e->nameKey;
        }
    }
}

// A choice runs the same warnings and the same follow-up actions whichever document page it is
// made on: the controls of the document pages that set one setting (the Basic page's lists
// and their Preset page twins) have condition blocks with the same alert list and the same
// action list, or none of either.
TEST_P(ReferenceModelTest, EveryDocumentPageRunsTheSameRulesForASetting) {
    ParsedModel model(GetParam());
    ASSERT_NE(model.State(), nullptr);
    std::map<SHORT, const ExclusiveEntry*> blocks;
    for (const ExclusiveEntry* e = model.State()->exclusives; e; e = e->next) blocks.emplace(e->nameKey, e);
    struct Rules {
        std::string control;
        ULONGLONG alert;
        ULONGLONG transact;
    };
    std::map<SHORT, std::vector<Rules>> bySetting;
    for (int p = 0; p < g_pageEntryCount; ++p) {
        const PageEntry& page = g_pageEntries[p];
        if ((page.flags & 0x1) == 0) continue;
        for (int c = 0; c < page.controlCount; ++c) {
            const ControlEntry& control = page.controls[c];
            // Value controls only: check boxes, radio buttons, lists, combos and edits.
            const DWORD kind = control.controlKind;
            if (kind != 22 && kind != 41 && !(kind >= 42 && kind <= 49) && kind != 61 && kind != 63) continue;
            const ValueNameRow* row = CfgFindValueNameByKey(control.nameKey);
            if (row == nullptr || row->settingId == 0) continue;
            if (MdlFindNodeByKeyParse(model.State(), static_cast<SHORT>(control.nameKey)) == nullptr) continue;
            const auto block = blocks.find(static_cast<SHORT>(control.nameKey));
            const ExclusiveEntry* e = block != blocks.end() ? block->second : nullptr;
            bySetting[row->settingId].push_back({row->name, e ? e->alert : 0, e ? e->transact : 0});
        }
    }
    int twins = 0;
    for (const auto& [setting, controls] : bySetting) {
        for (const Rules& r : controls) {
            if (r.control == controls.front().control) continue;
            ++twins;
            EXPECT_EQ(r.alert, controls.front().alert) << r.control << " warns otherwise than " << controls.front().control;
            EXPECT_EQ(r.transact, controls.front().transact)
                << r.control << " acts otherwise than " << controls.front().control;
        }
    }
    EXPECT_GE(twins, 4) << "the Basic page's paper, tray, media and print-type lists have twins";
}

INSTANTIATE_TEST_SUITE_P(Models, ReferenceModelTest, ::testing::Values(kColourMfp, kMonoPrinter),
                         [](const ::testing::TestParamInfo<ReferenceModel>& info) {
                             return std::string(info.param.file).substr(0, 9);
                         });

}  // namespace
