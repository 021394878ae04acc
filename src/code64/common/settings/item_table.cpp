// Building ItemTables from the compiled-in rows: the process-wide template table
// and the context copies, whose rows each own a side record.
#include <mutex>
#include <vector>

#include "settings/cfg_alloc.h"
#include "settings/item_access.h"

namespace {

// State bits 0-9 of a compiled-in row; the change state (bits 0-1) starts at zero.
constexpr DWORD kStateMask = 0x3FF;

void BuildRow(ItemDescriptor& d, const ItemRow& row, ItemSideRecord* side) {
    d.id = row.id;
    d.nameKey = row.nameKey;
    d.typeWord = row.typeWord;
    d.offset = row.offset;
    d.storageKind = row.storageKind;
    d.sectionOverride = row.sectionOverride;
    d.valueName = row.valueName;
    d.unitCode = row.unitCode;
    d.stateWord = row.stateBits & kStateMask & ~3u;
    side->valueMap = row.valueMap;
    side->fieldName = row.fieldName;
    d.side = side;
    d.changeWord = 0;
}

}  // namespace

ItemTable* CfgGetTemplateItemTable() {
    static ItemTable table{};
    static std::vector<ItemDescriptor> rows;
    static std::vector<ItemSideRecord> sides;
    static std::once_flag once;
    std::call_once(once, [] {
        rows.resize(static_cast<size_t>(g_itemRowCount));
        sides.resize(static_cast<size_t>(g_itemRowCount));
        for (int i = 0; i < g_itemRowCount; ++i) BuildRow(rows[static_cast<size_t>(i)], g_itemRows[i], &sides[static_cast<size_t>(i)]);
        table.count = static_cast<SHORT>(g_itemRowCount);
        table.rows = rows.data();
    });
    return &table;
}

ItemTable* CfgCopyItemTable() {
    auto* table = static_cast<ItemTable*>(CfgAlloc(sizeof(ItemTable)));
    if (table == nullptr) return nullptr;
    table->rows = static_cast<ItemDescriptor*>(CfgAlloc(sizeof(ItemDescriptor) * static_cast<SIZE_T>(g_itemRowCount)));
    if (table->rows == nullptr) {
        CfgFreeBuffer(table);
        return nullptr;
    }
    table->count = static_cast<SHORT>(g_itemRowCount);
    for (int i = 0; i < g_itemRowCount; ++i) {
        auto* side = static_cast<ItemSideRecord*>(CfgAlloc(sizeof(ItemSideRecord)));
        if (side == nullptr) {
            CfgFreeItemTable(table);
            return nullptr;
        }
        BuildRow(table->rows[i], g_itemRows[i], side);
    }
    return table;
}

void CfgFreeItemTable(ItemTable* table) {
    if (table == nullptr) return;
    if (table->rows != nullptr) {
        for (int i = 0; i < table->count; ++i) CfgFreeBuffer(table->rows[i].side);
        CfgFreeBuffer(table->rows);
    }
    CfgFreeBuffer(table);
}
