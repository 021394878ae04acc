// The UI frame's window lookups, the font-substitution table of the TrueType substitution
// dialog, the remote-configuration switch and the job-control hand-overs.
#include <platform/windows.h>

#include <cstring>

#include "entry/ui_context.h"
#include "qsvl/settings.h"
#include "settings/compiled_tables.h"
#include "settings/font_lists.h"
#include "settings/history.h"
#include "settings/item_access.h"
#include "setup/printer_data.h"
#include "setup/remote_config.h"
#include "store/job_control.h"
#include "store/printer_data_lists.h"
#include "table_ids.h"

// Linear searches through the context's page table tie window handles and page ids to their
// entries, the first match winning and null meaning not found. The pointers returned point into
// those tables, so they are borrowed, not copies. Replacing the font table changes two device-mode
// items, the table reference and its row count, which must stay in step. The remaining functions
// choose a connect routine or pass a job-control event to the store.
PageEntry* UiFindPageByHwnd(SettingsContext* ctx, HWND window) {
    if (ctx == nullptr || ctx->pageTable == nullptr || ctx->pageTable->pages == nullptr || window == nullptr)
        return nullptr;
    for (SHORT i = 0; i < ctx->pageTable->count; ++i)
        if (ctx->pageTable->pages[i].window == window) return &ctx->pageTable->pages[i];
    return nullptr;
}

// Null means either that no page has this id or that the page's entry holds no window.
HWND UiGetPageWindow(SettingsContext* ctx, DWORD pageId) {
    if (ctx == nullptr || ctx->pageTable == nullptr || ctx->pageTable->pages == nullptr) return nullptr;
    for (SHORT i = 0; i < ctx->pageTable->count; ++i)
        if (static_cast<DWORD>(ctx->pageTable->pages[i].pageId) == pageId) return ctx->pageTable->pages[i].window;
    return nullptr;
}

namespace {

ControlEntry* FindInPage(PageEntry* page, HWND window) {
    if (page == nullptr || page->controls == nullptr) return nullptr;
    for (SHORT i = 0; i < page->controlCount; ++i)
        if (page->controls[i].window == window) return &page->controls[i];
    return nullptr;
}

}  // namespace

// A given page confines the search to that page, with no fallback to the others, and ctx is then
// not looked at. The null check comes first because a null handle would match an entry whose
// window is null.
ControlEntry* UiFindControlByHwnd(SettingsContext* ctx, PageEntry* page, HWND window) {
    if (window == nullptr) return nullptr;
    if (page != nullptr) return FindInPage(page, window);
    if (ctx == nullptr || ctx->pageTable == nullptr || ctx->pageTable->pages == nullptr) return nullptr;
    for (SHORT i = 0; i < ctx->pageTable->count; ++i)
        if (ControlEntry* c = FindInPage(&ctx->pageTable->pages[i], window)) return c;
    return nullptr;
}

// Takes ownership of table: it is either registered or freed here, so the caller must not use it
// after any return.
BOOL UiSetFontSubstTable(SettingsContext* ctx, DWORD count, BYTE* table) {
    ItemDescriptor* list = ctx != nullptr && ctx->devmode != nullptr && ctx->work != nullptr
                               ? CfgFindItem(ctx, Item::zdmFontTable)
                               : nullptr;
    ItemDescriptor* num = list != nullptr ? CfgFindItem(ctx, Item::zdmFontTableNum) : nullptr;
    BYTE* listField = list != nullptr ? CfgGetItemAddress(ctx, list) : nullptr;
    if (listField == nullptr || num == nullptr) {
        CfgFreeBuffer(table);
        return FALSE;
    }
    if (ctx->work->historyFontSaved == 0) {
        // First replacement in this context: the device mode's table is set aside (the
        // settings history gives it back when the dialog is cancelled) and the device mode
        // no longer refers to it.
        CfgRememberFontTable(ctx, static_cast<DWORD>(CfgReadItemRaw(ctx, list)),
                             static_cast<DWORD>(CfgReadItemRaw(ctx, num)));
        // The old reference and count were read just above; clearing them earlier would set aside
        // zeros.
        std::memset(listField, 0, sizeof(DWORD));
        CfgWriteItemRaw(ctx, num, 0);
    }
    // A null table asks for the defaults, whatever count says. The set-aside has already happened,
    // so this change can be cancelled too.
    if (table == nullptr) return UiLoadDefaultFontTables(ctx->printer, ctx);
    const DWORD ref = count != 0 ? CfgRegisterFontList(table, static_cast<SIZE_T>(count) * kFontTableEntrySize) : 0;
    // Reference 0 covers both an empty list and a failed registration. Either way both items
    // become 0: count 0 returns TRUE, while count 3 with a failed registration returns FALSE and
    // leaves the list empty.
    if (ref == 0) CfgFreeBuffer(table);
    StoSetFontListItems(ctx, Item::zdmFontTableNum, Item::zdmFontTable, ref != 0 ? count : 0, ref);
    return ref != 0 || count == 0;
}

namespace {

// Kinds of the print-server configuration connect.
constexpr DWORD kRemoteKindPlain = 0;
constexpr DWORD kRemoteKindExtended = 7;

}  // namespace

BOOL UiConnectRemoteByKind(DWORD kind, LONG_PTR, SettingsContext* ctx) {
    if (kind != kRemoteKindPlain && kind != kRemoteKindExtended) return FALSE;
    // The kind doubles as the feature bit number, so kind 7 needs bit 7 set.
    if (!CfgTestFeatureBit(static_cast<int>(kind))) return FALSE;
    return kind == kRemoteKindExtended ? UiConnectRemoteConfigEx(ctx) : UiConnectRemoteConfig(ctx);
}

DWORD UiJobControlReadAll(SettingsContext* ctx, DWORD mask) {
    return StoJobControlEvent(ctx, kJcEventReadOnce, mask);
}

DWORD UiJobControlWriteAll(SettingsContext* ctx, DWORD mask) {
    return StoJobControlEvent(ctx, kJcEventWriteOnce, mask);
}
