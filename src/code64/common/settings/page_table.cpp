// The PageTable: the compiled-in pages with their control arrays, the context copies
// (each page with its own control array, so per-control state belongs to one context),
// taken when a context is created, and the searches over them.
#include "settings/page_table.h"

#include "qsvl/context.h"

#include <cstring>

#include "settings/cfg_alloc.h"
#include "settings/name_tables.h"

// Serves the pages and controls of the user interface, either from the compiled-in table or from a
// context's own copy. A copy is one table block, one page array and one control array for each
// page that has controls; names and other pointers inside the entries stay shared with the
// template. The searches pick the table from the context and return pointers into it, so a result
// lives only as long as that table. The template's header is built on first use, and its entries
// are constant data despite the cast, so they must not be written through a result.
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
        // The assignment above also copied the template's control pointer. Clearing it keeps a
        // page without controls, or one whose allocation fails, from passing the compiled-in array
        // to CfgFreeBuffer later.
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

// Frees from the inside out, because the control pointers are stored in the page array and that
// pointer in the table. Only for tables from CfgCopyPageTable: the template is static storage.
void CfgFreePageTable(PageTable* table) {
    if (table == nullptr) return;
    if (table->pages != nullptr) {
        for (int i = 0; i < table->count; ++i) CfgFreeBuffer(table->pages[i].controls);
        CfgFreeBuffer(table->pages);
    }
    CfgFreeBuffer(table);
}

// The context's table; searches without a context look at the compiled-in table.
static const PageTable* TableOf(const SettingsContext* ctx) {
    if (ctx == nullptr) return CfgGetTemplatePageTable();
    // May be null: a context without a page table does not fall back to the template, and the
    // searches then find nothing.
    return ctx->pageTable;
}

PageEntry* CfgFindPage(const SettingsContext* ctx, SHORT pageId) {
    const PageTable* table = TableOf(ctx);
    if (table == nullptr) return nullptr;
    for (int i = 0; i < table->count; ++i)
        if (table->pages[i].pageId == pageId) return &table->pages[i];
    return nullptr;
}

PageEntry* CfgFindPageByName(const SettingsContext* ctx, const char* name) {
    const PageTable* table = TableOf(ctx);
    if (name == nullptr || table == nullptr) return nullptr;
    for (int i = 0; i < table->count; ++i)
        if (table->pages[i].name && std::strcmp(table->pages[i].name, name) == 0) return &table->pages[i];
    return nullptr;
}

ControlEntry* CfgGetPageControl(const PageEntry* page, int index) {
    if (page == nullptr || index < 0 || index >= page->controlCount) return nullptr;
    return &page->controls[index];
}

// A given page limits the search to its own controls, and a miss there does not widen it. Without
// a page, the pages are walked in table order, so an id used on two pages yields the control of
// the earlier one.
template <typename Match>
static ControlEntry* FindControl(const SettingsContext* ctx, const PageEntry* page, Match match) {
    if (page != nullptr) {
        for (int i = 0; i < page->controlCount; ++i)
            if (match(page->controls[i])) return &page->controls[i];
        return nullptr;
    }
    const PageTable* table = TableOf(ctx);
    if (table == nullptr) return nullptr;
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

// Goes through the name's key in the ValueNameTable, so a name unknown there finds nothing.
ControlEntry* CfgFindControlByName(const SettingsContext* ctx, const PageEntry* page, const char* name) {
    const ValueNameRow* row = CfgFindValueNameByName(name);
    if (row == nullptr) return nullptr;
    return CfgFindControlByKey(ctx, page, static_cast<WORD>(row->key));
}
