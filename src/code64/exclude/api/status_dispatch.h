// The status item dispatch: QSVLDrvGetStatus and QSVLDrvSetStatus around the catalogue's
// handlers, with the snapshots and roll-back of a change, the re-evaluation of dependent
// settings after it and the change bitmap that tells the caller which other items moved.
//   status_dispatch.cpp   the two exports and the steps of a change
//   status_reevaluate.cpp re-evaluation of dependent settings after a change
//   change_bitmap.cpp     command-state snapshot and the change bitmap
#pragma once

#include <platform/wintypes.h>

#include <cstddef>

struct SettingsContext;
struct StatusItemEntry;
struct ChapterEntry;

// 1 when the record's version (its first word) is newer than the row's.
BOOL ApiCompareInputVersion(const StatusItemEntry* row, const BYTE* record);

// Records the disabled and hidden state of every related setting of the current level's
// supported status ids in the session's snapshot array.
void ApiSnapshotCommandStates(DWORD session);

// Before a change: the current device mode becomes the comparison copy (its font lists
// freed first) and the command states are snapshot; nothing without a comparison copy.
void ApiPrepareSet(DWORD session);

// After a change: runs the actions of the settings that depend on the item, finishes and
// revalidates the device mode and fills the change bitmap (bitmapBytes long) when given.
void ApiReevaluateAfterSet(DWORD session, const StatusItemEntry* row, DWORD id, const BYTE* record, BYTE* changeBitmap,
                           size_t bitmapBytes);

// Fills the change bitmap: every supported status id of the current level whose settings
// changed against the comparison copy; chaptersBefore is the chapter list as the change
// left it before the re-evaluation (count entries).
void ApiFillChangeBitmap(DWORD session, DWORD id, const BYTE* record, const ChapterEntry* chaptersBefore, size_t count,
                         BYTE* changeBitmap, size_t bitmapBytes);

// The answer of a capability's handler for a null buffer after its gate, -1 without a row
// or handler (the caller holds the session's printer open).
LONG ApiCapsAnswer(SettingsContext* ctx, DWORD capsId);

// 1 when a setting differs from its value in the comparison copy (texts: both exist and
// differ).
BOOL ApiSettingChanged(SettingsContext* ctx, WORD setting);
