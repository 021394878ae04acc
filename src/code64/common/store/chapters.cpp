// Loading and storing the chapter list. The list operations of the outside-program
// interfaces (insert, delete, clear, compare) are to be completed with the chapter
// dialog's operations.
#include "store/chapters.h"

#include <cstddef>
#include <cstdio>
#include <cstring>

#include "settings/cfg_alloc.h"
#include "settings/item_access.h"
#include "store/context_paths.h"
#include "store/ini_access.h"

namespace {

LONG ItemNumber(SettingsContext* ctx, WORD id) { return static_cast<LONG>(CfgGetItemValue(ctx, id)); }

// The array with room for at least `needed` entries; grown (keeping its entries) when
// wdmChapterMax or wdmChapterNum rose since it was allocated.
ChapterEntry* EnsureEntries(SettingsContext* ctx, LONG needed) {
    WorkRecord* w = ctx->work;
    if (needed < 1) needed = 1;
    if (needed > 0xFFFF) return nullptr;
    if (w->chapterEntries != nullptr && w->chapterCapacity >= needed) return w->chapterEntries;
    auto* grown = static_cast<ChapterEntry*>(CfgAlloc(static_cast<SIZE_T>(needed) * sizeof(ChapterEntry)));
    if (grown == nullptr) return nullptr;
    if (w->chapterEntries != nullptr) {
        std::memcpy(grown, w->chapterEntries, w->chapterCapacity * sizeof(ChapterEntry));
        CfgFreeBuffer(w->chapterEntries);
    }
    w->chapterEntries = grown;
    w->chapterCapacity = static_cast<WORD>(needed);
    return grown;
}

LONG Capacity(SettingsContext* ctx) {
    const LONG max = ItemNumber(ctx, Item::wdmChapterMax);
    const LONG num = ItemNumber(ctx, Item::wdmChapterNum);
    return (max > num ? max : num) + 1;
}

LPCWSTR FileOrIni(SettingsContext* ctx, LPCWSTR file) { return file != nullptr ? file : CfgGetIniPath(ctx); }

LONG ReadInt(SettingsContext* ctx, LONG i, int keyKind, LPCWSTR file) {
    WCHAR key[32];
    StoFormatChapterKey(key, i, keyKind);
    return static_cast<INT>(StoReadIniInt(CfgGetPrinterName(ctx), key, 0, file));
}

BOOL WriteInt(SettingsContext* ctx, LONG i, int keyKind, LONG value, LPCWSTR file) {
    WCHAR key[32];
    StoFormatChapterKey(key, i, keyKind);
    char text[16];
    std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
    WCHAR wide[16];
    for (int k = 0; k < 16; ++k) wide[k] = static_cast<WCHAR>(static_cast<unsigned char>(text[k]));
    return StoWriteIniString(CfgGetPrinterName(ctx), key, wide, file);
}

}  // namespace

void StoFormatChapterKey(WCHAR* out, LONG i, int keyKind) {
    const char* stem = keyKind == kChapterKeyPage    ? "wdmChapterPage"
                       : keyKind == kChapterKeyTray  ? "wdmChapterTray"
                       : keyKind == kChapterKeyKind  ? "wdmChapterKind"
                       : keyKind == kChapterKeyRange ? "wdmChapterPageRange"
                                                     : "wdmChapterPrint";
    char text[32];
    std::snprintf(text, sizeof text, "%s%ld", stem, static_cast<long>(i) + 1);
    for (int k = 0; k < 32; ++k) {
        out[k] = static_cast<WCHAR>(static_cast<unsigned char>(text[k]));
        if (text[k] == 0) break;
    }
}

ChapterEntry* StoGetChapterEntry(SettingsContext* ctx, LONG i) {
    if (ctx == nullptr || ctx->work == nullptr || i < 0 || i >= ItemNumber(ctx, Item::wdmChapterNum)) return nullptr;
    ChapterEntry* entries = EnsureEntries(ctx, Capacity(ctx));
    return entries != nullptr ? &entries[i] : nullptr;
}

LONG StoLoadChapters(SettingsContext* ctx, LPCWSTR file) {
    if (ctx == nullptr || ctx->work == nullptr) return 0;
    const LONG num = ItemNumber(ctx, Item::wdmChapterNum);
    if (num <= 0) return num;
    const LONG max = ItemNumber(ctx, Item::wdmChapterMax);
    ChapterEntry* entries = EnsureEntries(ctx, Capacity(ctx));
    if (entries == nullptr) return num;
    LPCWSTR path = FileOrIni(ctx, file);
    for (LONG i = 0; i < max; ++i) {
        ChapterEntry& e = entries[i];
        e = ChapterEntry{};
        if (i >= num) continue;
        e.page = static_cast<SHORT>(ReadInt(ctx, i, kChapterKeyPage, path));
        e.kind = static_cast<BYTE>(ReadInt(ctx, i, kChapterKeyKind, path));
        e.tray = static_cast<SHORT>(ReadInt(ctx, i, kChapterKeyTray, path));
        e.print = static_cast<BYTE>(ReadInt(ctx, i, kChapterKeyPrint, path));
        WCHAR key[32];
        StoFormatChapterKey(key, i, kChapterKeyRange);
        WCHAR range[17] = {};
        StoReadIniString(CfgGetPrinterName(ctx), key, u"", range, 17, path);
        std::memcpy(e.range, range, sizeof e.range);
    }
    return num;
}

BOOL StoSaveChapters(SettingsContext* ctx, LPCWSTR file) {
    if (ctx == nullptr || ctx->work == nullptr) return FALSE;
    const LONG max = ItemNumber(ctx, Item::wdmChapterMax);
    LPCWSTR path = FileOrIni(ctx, file);
    for (LONG i = 0; i < max; ++i) {
        ChapterEntry* e = StoGetChapterEntry(ctx, i);
        if (e == nullptr) break;
        WCHAR range[17] = {};
        std::memcpy(range, e->range, sizeof e->range);
        WCHAR key[32];
        StoFormatChapterKey(key, i, kChapterKeyRange);
        const bool ok = WriteInt(ctx, i, kChapterKeyPage, e->page, path) &&
                        WriteInt(ctx, i, kChapterKeyKind, e->kind, path) &&
                        WriteInt(ctx, i, kChapterKeyTray, e->tray, path) &&
                        WriteInt(ctx, i, kChapterKeyPrint, e->print, path) &&
                        StoWriteIniString(CfgGetPrinterName(ctx), key, range, path);
        if (!ok) return FALSE;
        if (e->page == 0) {
            CfgSetItemValue(ctx, Item::wdmChapterNum, static_cast<ULONG_PTR>(i));
            break;
        }
    }
    return TRUE;
}

void StoFreeChapterEntries(SettingsContext* ctx) {
    if (ctx == nullptr || ctx->work == nullptr) return;
    CfgFreeBuffer(ctx->work->chapterEntries);
    ctx->work->chapterEntries = nullptr;
    ctx->work->chapterCapacity = 0;
}
