// Handlers of the status items served by this folder's value, print-method, stamp,
// cover and chapter files, and the record-version rules they share. The rows that name
// them are in status_items.def.
#pragma once

#include "api/api_items.h"

// The catalogue row of a status id (1..79, 257..269) whatever the level, or null.
const StatusItemEntry* StatusCatalogueRow(DWORD id);

// ---- Record versions (status_versions.def) ----

struct StatusVersionRow {
    DWORD size;      // record size of the version
    DWORD minLevel;  // lowest API level that serves the version
};

// The version rows of an item with more than one record version, or null.
struct StatusVersions {
    DWORD id;
    DWORD count;
    StatusVersionRow rows[3];
};
const StatusVersions* StatusFindVersions(DWORD id);

// The version a SET serves for a record carrying recordVersion at the API level given
// (1 for an item outside the version table): 0 is served as version 1, a version above the
// item's newest as the newest. Answers 0 (the SET is refused, no code of its own) when the
// level is below the served version's minimum or the version has no record.
DWORD StatusSetVersion(DWORD id, DWORD recordVersion, DWORD level);

// For an item of the version table: the version a GET serves for a requested version
// (0 = the newest) at the API level given, with its record size in *size; 0 when the level is below the version's minimum
// or the version does not exist (the GET stores last error 6 and answers -1).
DWORD StatusGetVersion(DWORD id, DWORD requested, DWORD level, DWORD* size);

// ---- Single-value family (status_value.cpp) ----
LONG StatusSetValue(DWORD session, DWORD id, BYTE* record, BYTE* changeBitmap, LONG mode);
LONG StatusVerifyValue(DWORD session, DWORD id, BYTE* record, BYTE* changeBitmap, LONG mode);
LONG StatusGetValue(DWORD session, DWORD id, BYTE* record, DWORD version);
// VERIFY of the items that compare nothing after their SET.
LONG StatusVerifyAlways(DWORD session, DWORD id, BYTE* record, BYTE* changeBitmap, LONG mode);

// ---- Print method, user id, print actions, authentication (status_print_method.cpp,
//      status_authentication.cpp) ----
LONG StatusSetPrintMethod(DWORD session, DWORD id, BYTE* record, BYTE* changeBitmap, LONG mode);
LONG StatusVerifyPrintMethod(DWORD session, DWORD id, BYTE* record, BYTE* changeBitmap, LONG mode);
LONG StatusGetPrintMethod(DWORD session, DWORD id, BYTE* record, DWORD version);
LONG StatusSetUserId(DWORD session, DWORD id, BYTE* record, BYTE* changeBitmap, LONG mode);
LONG StatusGetUserId(DWORD session, DWORD id, BYTE* record, DWORD version);
LONG StatusSetPrintAction(DWORD session, DWORD id, BYTE* record, BYTE* changeBitmap, LONG mode);
LONG StatusVerifyPrintAction(DWORD session, DWORD id, BYTE* record, BYTE* changeBitmap, LONG mode);
LONG StatusGetPrintAction(DWORD session, DWORD id, BYTE* record, DWORD version);
LONG StatusGetAuthMode(DWORD session, DWORD id, BYTE* record, DWORD version);
LONG StatusSetAuthentication(DWORD session, DWORD id, BYTE* record, BYTE* changeBitmap, LONG mode);
LONG StatusGetAuthentication(DWORD session, DWORD id, BYTE* record, DWORD version);
LONG StatusSetNetworkKey(DWORD session, DWORD id, BYTE* record, BYTE* changeBitmap, LONG mode);
LONG StatusVerifyNetworkKey(DWORD session, DWORD id, BYTE* record, BYTE* changeBitmap, LONG mode);
LONG StatusGetNetworkKey(DWORD session, DWORD id, BYTE* record, DWORD version);

// ---- Stamps and copy protection (status_stamps.cpp, status_copy_protect.cpp) ----
LONG StatusSetStamp(DWORD session, DWORD id, BYTE* record, BYTE* changeBitmap, LONG mode);
LONG StatusGetStamp(DWORD session, DWORD id, BYTE* record, DWORD version);
LONG StatusSetStampSelect(DWORD session, DWORD id, BYTE* record, BYTE* changeBitmap, LONG mode);
LONG StatusGetStampSelect(DWORD session, DWORD id, BYTE* record, DWORD version);
// Status 50's sub-code 247 (its SET): copies the stored stamp of a public stamp id into
// the interface stamp; from API level 12 on, below it accepted without doing anything.
LONG StatusCopyStoredStamp(DWORD session, DWORD publicId);
LONG StatusSetCopyProtect(DWORD session, DWORD id, BYTE* record, BYTE* changeBitmap, LONG mode);
LONG StatusVerifyCopyProtect(DWORD session, DWORD id, BYTE* record, BYTE* changeBitmap, LONG mode);
LONG StatusGetCopyProtect(DWORD session, DWORD id, BYTE* record, DWORD version);

// ---- Covers, mark paper, cover media, chapters (status_covers.cpp, status_chapters.cpp) ----
LONG StatusSetFrontCover(DWORD session, DWORD id, BYTE* record, BYTE* changeBitmap, LONG mode);
LONG StatusVerifyFrontCover(DWORD session, DWORD id, BYTE* record, BYTE* changeBitmap, LONG mode);
LONG StatusGetFrontCover(DWORD session, DWORD id, BYTE* record, DWORD version);
LONG StatusSetMarkPaper(DWORD session, DWORD id, BYTE* record, BYTE* changeBitmap, LONG mode);
LONG StatusVerifyMarkPaper(DWORD session, DWORD id, BYTE* record, BYTE* changeBitmap, LONG mode);
LONG StatusGetMarkPaper(DWORD session, DWORD id, BYTE* record, DWORD version);
LONG StatusSetBackCover(DWORD session, DWORD id, BYTE* record, BYTE* changeBitmap, LONG mode);
LONG StatusVerifyBackCover(DWORD session, DWORD id, BYTE* record, BYTE* changeBitmap, LONG mode);
LONG StatusGetBackCover(DWORD session, DWORD id, BYTE* record, DWORD version);
LONG StatusSetReverseCover(DWORD session, DWORD id, BYTE* record, BYTE* changeBitmap, LONG mode);
LONG StatusVerifyReverseCover(DWORD session, DWORD id, BYTE* record, BYTE* changeBitmap, LONG mode);
LONG StatusGetReverseCover(DWORD session, DWORD id, BYTE* record, DWORD version);
LONG StatusSetCoverMedia(DWORD session, DWORD id, BYTE* record, BYTE* changeBitmap, LONG mode);
LONG StatusGetCoverMedia(DWORD session, DWORD id, BYTE* record, DWORD version);
LONG StatusSetChapters(DWORD session, DWORD id, BYTE* record, BYTE* changeBitmap, LONG mode);
LONG StatusVerifyChapters(DWORD session, DWORD id, BYTE* record, BYTE* changeBitmap, LONG mode);
LONG StatusGetChapters(DWORD session, DWORD id, BYTE* record, DWORD version);
