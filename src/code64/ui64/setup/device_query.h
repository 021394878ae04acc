// The device query as the user interface runs it: the automatic query when the document
// sheet opens, the query on a command and at every opening of the device sheet (feature
// event 17), the firmware-version query, the wait dialog and the error message, the
// one-time take-over of the device's default trays into the tray settings, and the state
// INI's creation.
//
// Three flags describe a printer's query state: "BidiFlag" (4 bytes, bit 0: queried),
// "BidiFunc" (1 byte: the device's function bits) and "BidiExFlag" (4 bytes, bit 0: the
// default trays were taken over). They live in printer data, or, for a printer that is
// not a client connection and whose section of the state INI holds the flag's key, in the
// state INI (the store rule, applied to each flag on its own).
#pragma once

#include <platform/windows.h>

#include "qsvl/context.h"

// Resource ids of the wait dialog and of the failed-query message.
constexpr UINT kDeviceQueryWaitText = 7001;
constexpr UINT kDeviceQueryFailedText = 7002;

// Feature events: 17 asks the modules to query the device with the record below; 65 asks
// whether a query is wanted although one is on record (a DWORD answer).
constexpr LONG kEventDeviceQuery = 17;
constexpr LONG kEventDeviceQueryWanted = 65;

// The automatic query at the opening of the document sheet: 1, or the modules' answer when
// the device is to be asked.
DWORD UiAutoQueryDevice(SettingsContext* ctx, HWND parent);
// Dispatches event 17 with {parent, answer 0} and returns the answer.
DWORD UiAskModulesDeviceQuery(SettingsContext* ctx, HWND parent);
// The update-from-device command: the shared query with the wait dialog. 1 success, 0 failure.
BOOL UiQueryDeviceOptions(SettingsContext* ctx, HWND parent);
// The firmware-version query behind the wait dialog: 1 or 0. Writes no state flag.
BOOL UiQueryDeviceWithWait(SettingsContext* ctx, HWND parent);
// The wait dialog around the component's calls (string 7001, caption the printer's name).
HWND UiShowDeviceQueryWait(SettingsContext* ctx, HWND parent);
void UiCloseDeviceQueryWait(HWND parent, HWND dialog);
// Message 7002 in a warning box.
void UiShowDeviceQueryError(SettingsContext* ctx, HWND parent);

// Flag accessors. Printer data: 1 when the spooler call succeeds (values read at their
// fixed size). State INI: whether the printer's section holds "BidiExFlag", and whether it
// is set.
BOOL UiReadBidiFunc(SettingsContext* ctx, BYTE* value);
BOOL UiReadBidiExFlag(SettingsContext* ctx, DWORD* value);
BOOL UiWriteBidiExFlagData(SettingsContext* ctx, DWORD value);
BOOL UiHasBidiExFlagEntry(SettingsContext* ctx);
BOOL UiIsBidiExFlagInIni(SettingsContext* ctx);
// "BidiFlag" bit 0 under the store rule.
BOOL UiIsDeviceQueriedOnRecord(SettingsContext* ctx);

// Take-over of the device's default trays.
// Whether the default-tray take-over of a queried device is done: 1 when it was made (or
// must not be made: the user may not write the printer's data).
BOOL UiIsDefaultTrayTakeoverDone(SettingsContext* ctx);
// Copies the device's default trays into the tray settings (and wdmChapterTray into the
// per-printer settings INI) unless the take-over is done.
void UiStoreDeviceTrays(SettingsContext* ctx);
// Records the take-over: "BidiExFlag" = 1 in the state INI or in printer data.
BOOL UiWriteBidiExFlag(SettingsContext* ctx);

// The document sheet's part of the take-over. UiBeginTrayTakeover runs after the automatic
// query: when the take-over is pending it copies the trays and answers a copy of the
// device-mode buffer to keep (freed by UiEndTrayTakeover), else null with *pending 0. A
// pending take-over whose copy cannot be allocated answers null with *pending 1: the sheet
// does not open.
BYTE* UiBeginTrayTakeover(SettingsContext* ctx, BOOL* pending);
// Closing kinds of the document sheet.
enum UiSheetClose : DWORD {
    kSheetAccepted = 0,
    kSheetCancelledAfterApply = 1,
    kSheetCancelled = 2,
};
// Ends a take-over that UiBeginTrayTakeover started (kept non-null): records it, and on a
// plain cancel first puts the kept device mode back and commits the document settings.
// Answers 1 when the sheet reports CPSUI_OK to its caller because of the take-over.
BOOL UiEndTrayTakeover(SettingsContext* ctx, BYTE* kept, DWORD closeKind);

// Creates the state INI open to everyone, or resets an existing one's access list.
BOOL UiSecureStateIni(SettingsContext* ctx);
