// Searches of the compiled-in name tables. Model compilation looks names up tens of
// thousands of times, so each search goes through a hash index built once per process
// from the tables. The indexes are filled in table order and keep the first row for a
// name or key that several rows share, so they answer exactly what a walk of the table
// in order would (the SymbolTable's rows before the resource-name table's).
#include "settings/name_tables.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "table_ids.h"

namespace {

// The names the ValueNameTable leaves out (see CfgFindSettingName): the settings of each
// object's colour correction carry no name key of the table, so a model could not list them.
constexpr ValueNameRow kSettingNamesBeyondTable[] = {
    {static_cast<SHORT>(Item::wdmQualityFuncTextColorRevision), 1722, 0, "QXD_ColorRevisionText"},
    {static_cast<SHORT>(Item::wdmQualityFuncLineColorRevision), 1723, 0, "QXD_ColorRevisionLine"},
    {static_cast<SHORT>(Item::wdmQualityFuncImageColorRevision), 1724, 0, "QXD_ColorRevisionImage"},
};

// Names cut at their first NUL, as a C-string comparison would see them.
std::string_view CName(std::string_view name) {
    const size_t nul = name.find('\0');
    return nul == std::string_view::npos ? name : name.substr(0, nul);
}

DWORD SymbolKey(WORD settingId, WORD modelValue) { return (DWORD(settingId) << 16) | modelValue; }

// The value-name rows by name. Built apart from the index by key: a settings change looks a
// few keys up and no name, and should not pay for hashing every name.
struct ValueNameIndex {
    std::unordered_map<std::string_view, const ValueNameRow*> byName;
    ValueNameIndex() {
        byName.reserve(static_cast<size_t>(g_valueNameRowCount));
        for (int i = 0; i < g_valueNameRowCount; ++i) {
            const ValueNameRow& row = g_valueNameRows[i];
            if (row.name != nullptr) byName.emplace(std::string_view(row.name), &row);  // first row wins
        }
    }
};

// The value-name rows by key: the rows in order of key, rows of one key in table order, so that
// the first row of a key is the one a walk of the table meets first.
struct ValueKeyIndex {
    std::vector<const ValueNameRow*> rows;
    ValueKeyIndex() {
        rows.reserve(static_cast<size_t>(g_valueNameRowCount));
        for (int i = 0; i < g_valueNameRowCount; ++i) rows.push_back(&g_valueNameRows[i]);
        std::stable_sort(rows.begin(), rows.end(), [](const ValueNameRow* a, const ValueNameRow* b) {
            return static_cast<WORD>(a->key) < static_cast<WORD>(b->key);
        });
    }
    const ValueNameRow* Find(WORD key) const {
        const auto it = std::lower_bound(rows.begin(), rows.end(), key, [](const ValueNameRow* row, WORD k) {
            return static_cast<WORD>(row->key) < k;
        });
        return it != rows.end() && static_cast<WORD>((*it)->key) == key ? *it : nullptr;
    }
};

struct SymbolIndex {
    std::unordered_map<std::string_view, const SymbolRow*> byName;
    std::unordered_map<DWORD, const SymbolRow*> byKey;
    SymbolIndex() {
        const size_t total = static_cast<size_t>(g_symbolRowCount + g_resourceNameRowCount);
        byName.reserve(total);
        byKey.reserve(total);
        Add(g_symbolRows, g_symbolRowCount);
        Add(g_resourceNameRows, g_resourceNameRowCount);
    }
    void Add(const SymbolRow* rows, int count) {
        for (int i = 0; i < count; ++i) {
            const SymbolRow& row = rows[i];
            if (row.name != nullptr) byName.emplace(std::string_view(row.name), &row);  // first row wins
            byKey.emplace(SymbolKey(static_cast<WORD>(row.settingId), row.modelValue), &row);
        }
    }
};

const ValueNameIndex& ValueNames() {
    static const ValueNameIndex index;
    return index;
}

const ValueKeyIndex& ValueKeys() {
    static const ValueKeyIndex index;  // let go with the module: driver libraries are unloaded
    return index;
}

const SymbolIndex& Symbols() {
    static const SymbolIndex index;
    return index;
}

template <class Map>
auto Lookup(const Map& map, const typename Map::key_type& key) -> typename Map::mapped_type {
    const auto it = map.find(key);
    return it == map.end() ? nullptr : it->second;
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

const ValueNameRow* CfgFindValueNameByKey(WORD key) { return ValueKeys().Find(key); }

const ValueNameRow* CfgFindValueNameByName(const char* name) {
    return name == nullptr ? nullptr : CfgFindValueNameByName(std::string_view(name));
}

const ValueNameRow* CfgFindValueNameByName(std::string_view name) {
    name = CName(name);
    if (name.empty()) return nullptr;
    return Lookup(ValueNames().byName, name);
}

const SymbolRow* CfgFindSymbolByKey(WORD settingId, WORD modelValue) {
    return Lookup(Symbols().byKey, SymbolKey(settingId, modelValue));
}

const SymbolRow* CfgFindSymbolByName(const char* name) {
    return name == nullptr ? nullptr : CfgFindSymbolByName(std::string_view(name));
}

const SymbolRow* CfgFindSymbolByName(std::string_view name) {
    name = CName(name);
    if (name.empty()) return nullptr;
    return Lookup(Symbols().byName, name);
}

const ValueNameRow* CfgFindSettingName(std::string_view name) {
    if (const ValueNameRow* row = CfgFindValueNameByName(name)) return row;
    name = CName(name);
    for (const ValueNameRow& row : kSettingNamesBeyondTable)
        if (!name.empty() && name == row.name) return &row;
    return nullptr;
}

const ValueNameRow* CfgFindSettingNameByKey(WORD key) {
    if (const ValueNameRow* row = CfgFindValueNameByKey(key)) return row;
    for (const ValueNameRow& row : kSettingNamesBeyondTable)
        if (key != 0 && static_cast<WORD>(row.key) == key) return &row;
    return nullptr;
}

bool CfgIsSettingBeyondTable(WORD settingId) {
    for (const ValueNameRow& row : kSettingNamesBeyondTable)
        if (settingId != 0 && static_cast<WORD>(row.settingId) == settingId) return true;
    return false;
}
