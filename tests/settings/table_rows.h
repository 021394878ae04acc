// Helpers of the table tests: rows of the compiled-in tables found by id, and the fields of
// an item row's type word.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "qsvl/tables.h"
#include "settings/name_tables.h"

namespace table_rows {

inline DWORD Section(const ItemRow& r) { return r.typeWord >> 30; }
inline DWORD Kind(const ItemRow& r) { return (r.typeWord >> 24) & 0x3F; }
inline DWORD Size(const ItemRow& r) { return r.typeWord & 0xFFFF; }
inline bool IsBitKind(DWORD kind) { return kind >= 16 && kind <= 47; }

inline const ItemRow* ItemRowById(int id) {
    for (int i = 0; i < g_itemRowCount; ++i)
        if (g_itemRows[i].id == id) return &g_itemRows[i];
    return nullptr;
}

inline std::u16string Wide(LPCWSTR text) { return text ? std::u16string(text) : std::u16string(); }

inline const ItemRow* ItemByField(const char* name) {
    std::u16string wide(name, name + std::strlen(name));
    for (int i = 0; i < g_itemRowCount; ++i)
        if (Wide(g_itemRows[i].fieldName) == wide) return &g_itemRows[i];
    return nullptr;
}

// Items whose value map holds a second sub-map after the end entry of the first.
inline int SubMapCount(int id) { return id == 92 || id == 94 || id == 120 || id == 121 ? 2 : 1; }

// Entries of one sub-map of an item's value map (without the end entry).
inline std::vector<ValueMapEntry> SubMap(int id, int sub) {
    const ItemRow* row = ItemRowById(id);
    std::vector<ValueMapEntry> out;
    if (row == nullptr || row->valueMap == nullptr) return out;
    const ValueMapEntry* e = row->valueMap;
    for (int s = 1; s < sub; ++s) {
        while (e->model != 0) ++e;
        ++e;
    }
    for (; e->model != 0; ++e) out.push_back(*e);
    return out;
}

inline const PageEntry* PageById(int id) {
    for (int i = 0; i < g_pageEntryCount; ++i)
        if (g_pageEntries[i].pageId == id) return &g_pageEntries[i];
    return nullptr;
}

inline const ItemDomainRow* Domain(DWORD id) {
    for (int i = 0; i < g_itemDomainRowCount; ++i)
        if (g_itemDomainRows[i].itemId == id) return &g_itemDomainRows[i];
    return nullptr;
}

template <typename F>
inline void ForEachControl(F f) {
    for (int p = 0; p < g_pageEntryCount; ++p)
        for (int c = 0; c < g_pageEntries[p].controlCount; ++c) f(g_pageEntries[p], g_pageEntries[p].controls[c]);
}

// The setting a control's name key stands for: an item whose name key it is, else the
// value-name row's setting id (the binding rule of the settings core).
inline int SettingOfKey(WORD key) {
    for (int i = 0; i < g_itemRowCount; ++i)
        if (g_itemRows[i].nameKey == key) return g_itemRows[i].id;
    const ValueNameRow* row = CfgFindValueNameByKey(key);
    return row ? row->settingId : 0;
}

}  // namespace table_rows
