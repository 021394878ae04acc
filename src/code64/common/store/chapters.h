// The chapter list: page-numbered inserts of a document, kept in the WorkRecord as an
// array of ChapterEntry records and stored as numbered keys in the printer's section of
// the per-printer settings INI or of a settings file.
#pragma once

#include <cstddef>

#include "qsvl/context.h"

struct ChapterEntry {
    SHORT page;       // first page; 0 ends the list
    SHORT tray;       // stored value of wdmChapterTray
    BYTE kind;        // 0 chapter start and 3 page range carry a tray and a print mode
    BYTE print;
    WCHAR range[16];  // "first-last" of a kind-3 entry, else empty
};
static_assert(sizeof(ChapterEntry) == 38);
static_assert(offsetof(ChapterEntry, kind) == 4 && offsetof(ChapterEntry, range) == 6);

// Key kinds of StoFormatChapterKey.
constexpr int kChapterKeyPage = 1;
constexpr int kChapterKeyTray = 2;
constexpr int kChapterKeyKind = 3;
constexpr int kChapterKeyPrint = 4;
constexpr int kChapterKeyRange = 5;

// Entry i, or none when i < 0, i >= wdmChapterNum or the array cannot be allocated.
ChapterEntry* StoGetChapterEntry(SettingsContext* ctx, LONG i);
void StoFormatChapterKey(WCHAR* out, LONG i, int keyKind);  // out holds 32 characters
// Reads the entries from the file (none: the per-printer settings INI); -> wdmChapterNum.
LONG StoLoadChapters(SettingsContext* ctx, LPCWSTR file);
// Writes the reachable entries; a page-0 entry ends the list and sets wdmChapterNum.
// Returns 0 when a write failed.
BOOL StoSaveChapters(SettingsContext* ctx, LPCWSTR file);
void StoFreeChapterEntries(SettingsContext* ctx);
