// The page text of the chapter dialog: the pages (and page ranges) a person types, parsed
// into a sorted array of page values with a range text per value.
#pragma once

#include <platform/windows.h>

#include "qsvl/context.h"
#include "store/chapters.h"

// The parsed values: at most kUiPageValueSlots - 1 values, ended by 0.
constexpr LONG kUiPageValueSlots = 512;
// Pages a chapter entry can start at.
constexpr LONG kUiFirstPage = 1;
constexpr LONG kUiLastPage = 30000;
// The kind of entry that covers a page range ("first-last" in its range text).
constexpr LONG kUiChapterKindRange = 3;

// Messages of the page text.
constexpr DWORD kUiMsgBadPageText = 10073;     // empty token, lone '-', two '-' in a token, page out of range
constexpr DWORD kUiMsgTooManyPages = 10065;    // more values than the list can hold
constexpr DWORD kUiMsgBadPageChar = 12049;     // a character other than digits, ',' and '-'
constexpr DWORD kUiMsgBadPageCharAlt = 12047;  // the same under product feature 9

using UiRangeText = WCHAR[kChapterRangeChars];

// The parse itself, without the context: kind 3 keeps each range as one value with its text,
// other kinds expand ranges into their pages; then the single pages. maxEntries bounds the
// values of the range passes (the array's own bound applies as well). The number of values
// (values zero-filled after them), or -1 with *error set to the message id.
LONG UiParsePageValues(LPCWSTR text, LONG kind, LONG maxEntries, LONG* values, UiRangeText* ranges, DWORD* error);
// The first character that is not a digit, ',' or '-', or -1 when there is none.
LONG UiFindBadPageChar(LPCWSTR text);

// With the context's wdmChapterKind and wdmChapterMax; on an error its message is shown over
// the page and -1 answered. values and ranges hold kUiPageValueSlots slots.
LONG UiParsePageText(SettingsContext* ctx, PageEntry* page, LONG* values, LPCWSTR text, UiRangeText* ranges);
// Ascending Shell sort of the first count values (with their range texts for kind 3); the
// slots after them are zeroed.
void UiSortPageValues(SettingsContext* ctx, LONG* values, LONG count, UiRangeText* ranges);
void UiSortPageValuesOfKind(LONG kind, LONG* values, LONG count, UiRangeText* ranges);
