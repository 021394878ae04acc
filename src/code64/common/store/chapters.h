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

constexpr int kChapterRangeChars = 16;

// The tray key table of module 4 (session/module_pages.cpp): model value of a tray choice
// -> tray number.
struct TrayKeyRow {
    DWORD tray;
    WORD modelValue;
};
constexpr int kTrayKeyRows = 32;
const TrayKeyRow* CfgGetTrayKeyTable(int* count);
DWORD CfgMapTrayKeyToTray(WORD modelValue);

// Entry i, or none when i < 0, i >= wdmChapterNum or the array cannot be allocated.
ChapterEntry* StoGetChapterEntry(SettingsContext* ctx, LONG i);
void StoFormatChapterKey(WCHAR* out, LONG i, int keyKind);  // out holds 32 characters
// One key of entry i in the printer's section of the file (none: the per-printer settings
// INI): an integer (default 0), or a range text of at most 16 characters into out (17);
// the text's length.
LONG StoReadChapterInt(SettingsContext* ctx, LONG i, int keyKind, LPCWSTR file);
LONG StoReadChapterText(SettingsContext* ctx, LONG i, int keyKind, LPCWSTR file, WCHAR* out);
BOOL StoWriteChapterInt(SettingsContext* ctx, LONG i, int keyKind, LONG value, LPCWSTR file);
BOOL StoWriteChapterText(SettingsContext* ctx, LONG i, int keyKind, LPCWSTR text, LPCWSTR file);
// Reads the entries from the file (none: the per-printer settings INI); -> wdmChapterNum.
LONG StoLoadChapters(SettingsContext* ctx, LPCWSTR file);
// Writes the reachable entries; a page-0 entry ends the list and sets wdmChapterNum.
// Returns 0 when a write failed.
BOOL StoSaveChapters(SettingsContext* ctx, LPCWSTR file);
void StoFreeChapterEntries(SettingsContext* ctx);

// The tray number of a stored wdmChapterTray value.
DWORD StoMapChapterTray(SettingsContext* ctx, LONG storedTray);
// Merges pages (ending with 0) into the list as entries of the current wdmChapterKind,
// wdmChapterTray and wdmChapterPrint; ranges, when given, holds one range text ("4-6") per
// page. 0 done; 1 refused with the list unchanged: too many entries, overlapping ranges, a
// range that is not "first-last" in numbers, a range from page 1 under a cover, more trays
// than wdmChapterTrayMax, or print modes 1 and 2 on one tray.
// Why an insert was refused, for callers that tell the user which rule the pages broke.
enum class ChapterRefusal : LONG {
    None = 0,
    NoMemory,       // or no context or list
    TooMany,        // more than wdmChapterMax entries
    BadPage,        // a page outside 1..32767 or a range text that is not "first-last"
    Overlap,        // a page or range inside a range entry, or a range over an entry
    CoverStart,     // a range from page 1 while a cover is printed
    TooManyTrays,   // more distinct chapter-start trays than wdmChapterTrayMax
    PrintConflict,  // print modes 1 and 2 on one tray
};
LONG StoInsertChapterPages(SettingsContext* ctx, const LONG* pages, const WCHAR (*ranges)[kChapterRangeChars],
                           ChapterRefusal* why = nullptr);
// Removes the entry the WorkRecord's chapter selection names. 0 done; 1 when the chapter
// dialog's choice list is missing, the selection names no entry or memory fails.
LONG StoDeleteChapterEntry(SettingsContext* ctx);
// Empties the list; 0.
LONG StoClearChapterEntries(SettingsContext* ctx);
// 1 when a list is missing or one of the first wdmChapterNum entries (at most
// wdmChapterMax) differs in page, tray, kind or print; range texts are not compared.
LONG StoChapterEntriesDiffer(SettingsContext* ctx, const ChapterEntry* a, const ChapterEntry* b);
