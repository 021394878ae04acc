// The list operation: the chapter and colour-profile list work that the chapter item,
// the dispatcher's change bitmap and the colour-profile helpers share. One operation per
// call; its operands and results travel in one record.
#pragma once

#include <platform/wintypes.h>

#include <cstddef>

struct SettingsContext;
struct ChapterEntry;

constexpr LONG kApiListCmmCount = 0;        // -> count
constexpr LONG kApiListCmmText = 1;         // index, text -> the profile's mode text
constexpr LONG kApiListAddChapter = 2;      // firstPage, lastPage (0: one page) -> result
constexpr LONG kApiListDeleteChapter = 3;   // index -> result
constexpr LONG kApiListClearChapters = 4;   // -> result
constexpr LONG kApiListReadChapter = 5;     // index -> page, kind, tray, print, lastPage
constexpr LONG kApiListChaptersDiffer = 6;  // listA, listB -> result (1 = they differ)

struct ApiListArgs {
    // Operands.
    LONG index = 0;
    LONG firstPage = 0;
    LONG lastPage = 0;
    char* text = nullptr;    // code 1: receives the text, at most textSize - 1 bytes
    size_t textSize = 0;
    const ChapterEntry* listA = nullptr;
    const ChapterEntry* listB = nullptr;
    // Results.
    LONG count = 0;
    LONG result = 0;         // codes 2-4: 0 done, 1 refused; code 6: 1 differ
    LONG page = 0, kind = 0, tray = 0, print = 0, last = 0;
};

// 1 when the operation ran, 0 for an unknown code or a missing piece (no context, no
// chapter page, no mode control or setting).
LONG ApiListOperation(SettingsContext* ctx, LONG code, ApiListArgs* args);
