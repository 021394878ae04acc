// The PageTable: the compiled-in pages with their control arrays, the context copies
// (each page with its own control array, so per-control state belongs to one context),
// taken at a context's first look at its table, and the searches over them.
#include "settings/page_table.h"

#include "qsvl/context.h"

#include <atomic>
#include <cstring>

#include "settings/cfg_alloc.h"
#include "settings/name_tables.h"

PageTable* CfgGetTemplatePageTable() {
    static PageTable table{static_cast<SHORT>(g_pageEntryCount), const_cast<PageEntry*>(g_pageEntries)};
    return &table;
}

PageTable* CfgCopyPageTable() {
    const PageTable* src = CfgGetTemplatePageTable();
    auto* table = static_cast<PageTable*>(CfgAlloc(sizeof(PageTable)));
    if (table == nullptr) return nullptr;
    table->pages = static_cast<PageEntry*>(CfgAlloc(sizeof(PageEntry) * static_cast<SIZE_T>(src->count)));
    if (table->pages == nullptr) {
        CfgFreeBuffer(table);
        return nullptr;
    }
    table->count = src->count;
    for (int i = 0; i < src->count; ++i) {
        PageEntry& page = table->pages[i];
        page = src->pages[i];
        page.controls = nullptr;
        if (src->pages[i].controlCount > 0) {
            const SIZE_T bytes = sizeof(ControlEntry) * static_cast<SIZE_T>(src->pages[i].controlCount);
            page.controls = static_cast<ControlEntry*>(CfgAlloc(bytes));
            if (page.controls == nullptr) {
                CfgFreePageTable(table);
                return nullptr;
            }
            std::memcpy(page.controls, src->pages[i].controls, bytes);
        }
    }
    return table;
}

PageTable* PageTableSlot::Take() const {
    auto* owner = reinterpret_cast<SettingsContext*>(value_ & ~kPending);
    std::atomic_ref<ULONG_PTR> home(owner->pageTable.value_);
    ULONG_PTR seen = home.load(std::memory_order_acquire);
    if (seen & kPending) {
        PageTable* copy = CfgCopyPageTable();
        if (copy == nullptr) return nullptr;  // looked for again at the next use
        // Two threads looking first at once: one copy is kept, the other's freed.
        if (home.compare_exchange_strong(seen, reinterpret_cast<ULONG_PTR>(copy), std::memory_order_acq_rel))
            return copy;
        CfgFreePageTable(copy);
    }
    return reinterpret_cast<PageTable*>(seen);
}

void CfgFreePageTable(PageTable* table) {
    if (table == nullptr) return;
    if (table->pages != nullptr) {
        for (int i = 0; i < table->count; ++i) CfgFreeBuffer(table->pages[i].controls);
        CfgFreeBuffer(table->pages);
    }
    CfgFreeBuffer(table);
}

static const PageTable* TableOf(const SettingsContext* ctx) {
    const PageTable* own = ctx ? static_cast<PageTable*>(ctx->pageTable) : nullptr;
    return own ? own : CfgGetTemplatePageTable();
}

PageEntry* CfgFindPage(const SettingsContext* ctx, SHORT pageId) {
    const PageTable* table = TableOf(ctx);
    for (int i = 0; i < table->count; ++i)
        if (table->pages[i].pageId == pageId) return &table->pages[i];
    return nullptr;
}

PageEntry* CfgFindPageByName(const SettingsContext* ctx, const char* name) {
    if (name == nullptr) return nullptr;
    const PageTable* table = TableOf(ctx);
    for (int i = 0; i < table->count; ++i)
        if (table->pages[i].name && std::strcmp(table->pages[i].name, name) == 0) return &table->pages[i];
    return nullptr;
}

ControlEntry* CfgGetPageControl(const PageEntry* page, int index) {
    if (page == nullptr || index < 0 || index >= page->controlCount) return nullptr;
    return &page->controls[index];
}

template <typename Match>
static ControlEntry* FindControl(const SettingsContext* ctx, const PageEntry* page, Match match) {
    if (page != nullptr) {
        for (int i = 0; i < page->controlCount; ++i)
            if (match(page->controls[i])) return &page->controls[i];
        return nullptr;
    }
    const PageTable* table = TableOf(ctx);
    for (int p = 0; p < table->count; ++p) {
        const PageEntry& each = table->pages[p];
        for (int i = 0; i < each.controlCount; ++i)
            if (match(each.controls[i])) return &each.controls[i];
    }
    return nullptr;
}

ControlEntry* CfgFindControlByCtrlId(const SettingsContext* ctx, const PageEntry* page, WORD controlId) {
    return FindControl(ctx, page, [controlId](const ControlEntry& c) { return c.controlId == controlId; });
}

ControlEntry* CfgFindControlByKey(const SettingsContext* ctx, const PageEntry* page, WORD key) {
    return FindControl(ctx, page, [key](const ControlEntry& c) { return c.nameKey == key; });
}

ControlEntry* CfgFindControlByName(const SettingsContext* ctx, const PageEntry* page, const char* name) {
    const ValueNameRow* row = CfgFindValueNameByName(name);
    if (row == nullptr) return nullptr;
    return CfgFindControlByKey(ctx, page, static_cast<WORD>(row->key));
}
