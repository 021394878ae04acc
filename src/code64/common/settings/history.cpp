// Settings history: saved copies of the device-mode buffer and ItemTable snapshots.
//
// The three history buffers are allocated with the context and live until it is
// destroyed; pushing and popping copy whole buffers between them, so a pop never frees
// a buffer and slot 2 keeps what it held (three pushes and four restores give C, B, A, A).
#include "settings/history.h"

#include <cstring>

#include "qsvl/settings.h"
#include "settings/cfg_alloc.h"
#include "settings/font_lists.h"
#include "settings/hook_dispatch.h"
#include "settings/item_access.h"

namespace {

bool HistoryReady(const SettingsContext* ctx) {
    if (ctx == nullptr || ctx->work == nullptr) return false;
    for (const BYTE* slot : ctx->work->history)
        if (slot == nullptr) return false;
    return true;
}

void ShiftUp(WorkRecord* w) {
    std::memcpy(w->history[0], w->history[1], kDevmodeBufferSize);
    w->historyStatus[0] = w->historyStatus[1];
    std::memcpy(w->history[1], w->history[2], kDevmodeBufferSize);
    w->historyStatus[1] = w->historyStatus[2];
}

void ForgetRememberedFontTable(WorkRecord* w, bool release) {
    if (release) CfgReleaseFontList(w->historyFontList);
    w->historyFontList = 0;
    w->historyFontCount = 0;
    w->historyFontSaved = 0;
}

}  // namespace

void CfgPushDevmodeHistory(SettingsContext* ctx) {
    if (!HistoryReady(ctx) || ctx->devmode == nullptr) return;
    WorkRecord* w = ctx->work;
    std::memcpy(w->history[2], w->history[1], kDevmodeBufferSize);
    w->historyStatus[2] = w->historyStatus[1];
    std::memcpy(w->history[1], w->history[0], kDevmodeBufferSize);
    w->historyStatus[1] = w->historyStatus[0];
    std::memcpy(w->history[0], ctx->devmode, kDevmodeBufferSize);
    w->historyStatus[0] = w->historyStatus[3];
    CfgDispatchEvent(ctx, kEventHistoryPushed, nullptr);
}

void CfgPopDevmodeHistory(SettingsContext* ctx, BOOL restore) {
    if (!HistoryReady(ctx)) return;
    WorkRecord* w = ctx->work;
    if (restore && ctx->devmode != nullptr) {
        if (w->historyFontSaved != 0) {
            // Slot 0 refers to the remembered table: the one the current device mode refers
            // to is dropped and slot 0's comes back with the restore.
            const ItemDescriptor* d = CfgFindItem(ctx, Item::zdmFontTable);
            DWORD slotRef = 0;
            if (d != nullptr) std::memcpy(&slotRef, CfgGetItemAddressIn(w->history[0], d), sizeof slotRef);
            if (slotRef == w->historyFontList) {
                DWORD currentRef = 0;
                if (d != nullptr) std::memcpy(&currentRef, CfgGetItemAddressIn(ctx->devmode, d), sizeof currentRef);
                if (currentRef != slotRef) CfgReleaseFontList(currentRef);
                ForgetRememberedFontTable(w, false);
            }
        }
        std::memcpy(ctx->devmode, w->history[0], kDevmodeBufferSize);
        w->historyStatus[3] = w->historyStatus[0];
        w->dirty = 0;
        if (ctx->itemTable != nullptr && ctx->itemTable->rows != nullptr)
            for (SHORT i = 0; i < ctx->itemTable->count; ++i) ctx->itemTable->rows[i].stateWord &= ~3u;
        CfgDispatchEvent(ctx, kEventHistoryPopped, nullptr);
    } else if (!restore && w->historyFontSaved != 0) {
        ForgetRememberedFontTable(w, true);
    }
    ShiftUp(w);
}

ItemTable* CfgSnapshotItemTable(SettingsContext* ctx) {
    if (ctx == nullptr || ctx->itemTable == nullptr) return nullptr;
    auto* snapshot = static_cast<ItemTable*>(CfgAlloc(sizeof(ItemTable)));
    if (snapshot == nullptr) return nullptr;
    snapshot->count = ctx->itemTable->count;
    snapshot->rows = nullptr;
    if (snapshot->count > 0 && ctx->itemTable->rows != nullptr) {
        const SIZE_T bytes = sizeof(ItemDescriptor) * static_cast<SIZE_T>(snapshot->count);
        snapshot->rows = static_cast<ItemDescriptor*>(CfgAlloc(bytes));
        if (snapshot->rows != nullptr) std::memcpy(static_cast<void*>(snapshot->rows), ctx->itemTable->rows, bytes);
    }
    return snapshot;
}

void CfgRestoreItemTable(SettingsContext* ctx, ItemTable* snapshot) {
    if (snapshot == nullptr) return;
    if (ctx != nullptr && ctx->itemTable != nullptr && ctx->itemTable->rows != nullptr && snapshot->rows != nullptr) {
        // The context's count decides; a snapshot is only ever taken of the same table.
        const SHORT count = snapshot->count < ctx->itemTable->count ? snapshot->count : ctx->itemTable->count;
        if (count > 0)
            std::memcpy(static_cast<void*>(ctx->itemTable->rows), snapshot->rows,
                        sizeof(ItemDescriptor) * static_cast<SIZE_T>(count));
    }
    CfgFreeBuffer(snapshot->rows);
    CfgFreeBuffer(snapshot);
}

void CfgRememberFontTable(SettingsContext* ctx, DWORD ref, DWORD count) {
    if (ctx == nullptr || ctx->work == nullptr) return;
    WorkRecord* w = ctx->work;
    if (w->historyFontList != 0 && w->historyFontList != ref) CfgReleaseFontList(w->historyFontList);
    w->historyFontList = ref;
    w->historyFontCount = ref != 0 ? count : 0;
    w->historyFontSaved = 1;
}
