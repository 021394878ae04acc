// Helpers of the model compiler tests: compiling inline model text and naming table
// rows by their symbolic names.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "model/model_reader.h"
#include "settings/name_tables.h"

struct ParseStateDeleter {
    void operator()(ModelParseState* s) const { MdlFreeParseState(s); }
};
using ParseStatePtr = std::unique_ptr<ModelParseState, ParseStateDeleter>;

inline ParseStatePtr CompileText(std::string_view text) { return ParseStatePtr(MdlCompileModelText(text)); }

// Key and ItemId of a ValueNameTable name, and value of a value name; the test fails
// when the tables lack the name.
inline SHORT KeyOf(const char* name) {
    const ValueNameRow* row = CfgFindValueNameByName(name);
    EXPECT_NE(row, nullptr) << name;
    return row ? row->key : 0;
}
inline WORD ItemOf(const char* name) {
    const ValueNameRow* row = CfgFindValueNameByName(name);
    EXPECT_NE(row, nullptr) << name;
    return row ? static_cast<WORD>(row->settingId) : 0;
}
inline WORD ValueOf(const char* name) {
    const SymbolRow* row = CfgFindSymbolByName(name);
    EXPECT_NE(row, nullptr) << name;
    return row ? row->modelValue : 0;
}

// Number of entries of a singly linked list.
template <typename T>
size_t ListLength(const T* first) {
    size_t n = 0;
    for (; first != nullptr; first = first->next) ++n;
    return n;
}
