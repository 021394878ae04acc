// Helpers of the reference model tests: the two models of models/, each compiled from its
// file, and the choices of a compiled node.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "model_test_util.h"
#include "test_paths.h"

struct ReferenceModel {
    const char* file;
    const char* driverName;
};

inline void PrintTo(const ReferenceModel& m, std::ostream* os) { *os << m.file; }

inline const ReferenceModel kColourMfp = {"QSVLC4525.PPD", "QSVL C4525"};
inline const ReferenceModel kMonoPrinter = {"QSVLM4020.PPD", "QSVL M4020"};

inline std::string ModelText(const char* file) {
    std::ifstream in(SourcePath("models/") + file, std::ios::binary);
    EXPECT_TRUE(in.good()) << file;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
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


// The value codes of a compiled node's choices, in file order.
inline std::vector<WORD> ChoiceCodes(const ParseModelNode* node) {
    std::vector<WORD> out;
    for (auto* e = static_cast<const ParseValueEntry*>(node ? node->values : nullptr); e; e = e->next)
        out.push_back(static_cast<WORD>(e->value));
    return out;
}

// The choice of a compiled node with the value name, or none.
inline const ParseValueEntry* Choice(const ParseModelNode* node, const char* valueName) {
    const WORD code = ValueOf(valueName);
    for (auto* e = static_cast<const ParseValueEntry*>(node ? node->values : nullptr); e; e = e->next)
        if (e->value == code) return e;
    return nullptr;
}
