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

// A copy's side records lie in one block (a context holds about two thousand rows, and one
// allocation each cost as much as the rest of the copy); each row points at its own record.
ItemTable* CfgCopyItemTable() {
    auto* table = static_cast<ItemTable*>(CfgAlloc(sizeof(ItemTable)));
    if (table == nullptr) return nullptr;
    const auto count = static_cast<SIZE_T>(g_itemRowCount);
    table->rows = static_cast<ItemDescriptor*>(CfgAlloc(sizeof(ItemDescriptor) * count));
    auto* sides = static_cast<ItemSideRecord*>(CfgAlloc(sizeof(ItemSideRecord) * count));
    if (table->rows == nullptr || sides == nullptr) {
        CfgFreeBuffer(sides);
        CfgFreeBuffer(table->rows);
        CfgFreeBuffer(table);
        return nullptr;
    }
    table->count = static_cast<SHORT>(g_itemRowCount);
    for (int i = 0; i < g_itemRowCount; ++i) BuildRow(table->rows[i], g_itemRows[i], &sides[i]);
    return table;
}

void CfgFreeItemTable(ItemTable* table) {
    if (table == nullptr) return;
    if (table->rows != nullptr) {
        // The block of side records starts at the lowest row's record, whatever the rows' order.
        ItemSideRecord* sides = nullptr;
        for (int i = 0; i < table->count; ++i)
            if (table->rows[i].side != nullptr && (sides == nullptr || table->rows[i].side < sides)) sides = table->rows[i].side;
        CfgFreeBuffer(sides);
        CfgFreeBuffer(table->rows);
    }
    CfgFreeBuffer(table);
}
