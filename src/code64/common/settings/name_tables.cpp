// Searches of the compiled-in name tables. The tables are small (a few thousand
// rows) and searched rarely (model compilation, binding of pages), so every search
// walks its table in order and answers the first match, as the table order decides
// between rows that share a name or a number.
#include "settings/name_tables.h"

#include <cstring>

namespace {

bool IsEmpty(const char* name) { return name == nullptr || name[0] == '\0'; }

const SymbolRow* FindSymbol(const SymbolRow* rows, int count, WORD settingId, WORD modelValue) {
    for (int i = 0; i < count; ++i)
        if (static_cast<WORD>(rows[i].settingId) == settingId && rows[i].modelValue == modelValue) return &rows[i];
    return nullptr;
}

const SymbolRow* FindSymbol(const SymbolRow* rows, int count, const char* name) {
    for (int i = 0; i < count; ++i)
        if (std::strcmp(rows[i].name, name) == 0) return &rows[i];
    return nullptr;
}

}  // namespace

// Headers built on first use, so that callers from other static initializers see them filled.
const ValueNameTable* CfgGetValueNameTable() {
    static const ValueNameTable table{static_cast<SHORT>(g_valueNameRowCount), g_valueNameRows};
    return &table;
}

const SymbolTable* CfgGetSymbolTable() {
    static const SymbolTable table{static_cast<SHORT>(g_symbolRowCount), g_symbolRows};
    return &table;
}

const SymbolTable* CfgGetResourceNameTable() {
    static const SymbolTable table{static_cast<SHORT>(g_resourceNameRowCount), g_resourceNameRows};
    return &table;
}

const ValueNameRow* CfgFindValueNameByKey(WORD key) {
    for (int i = 0; i < g_valueNameRowCount; ++i)
        if (static_cast<WORD>(g_valueNameRows[i].key) == key) return &g_valueNameRows[i];
    return nullptr;
}

const ValueNameRow* CfgFindValueNameByName(const char* name) {
    if (IsEmpty(name)) return nullptr;
    for (int i = 0; i < g_valueNameRowCount; ++i)
        if (std::strcmp(g_valueNameRows[i].name, name) == 0) return &g_valueNameRows[i];
    return nullptr;
}

const SymbolRow* CfgFindSymbolByKey(WORD settingId, WORD modelValue) {
    if (const SymbolRow* row = FindSymbol(g_symbolRows, g_symbolRowCount, settingId, modelValue)) return row;
    return FindSymbol(g_resourceNameRows, g_resourceNameRowCount, settingId, modelValue);
}

const SymbolRow* CfgFindSymbolByName(const char* name) {
    if (IsEmpty(name)) return nullptr;
    if (const SymbolRow* row = FindSymbol(g_symbolRows, g_symbolRowCount, name)) return row;
    return FindSymbol(g_resourceNameRows, g_resourceNameRowCount, name);
}
