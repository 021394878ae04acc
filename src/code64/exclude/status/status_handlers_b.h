// Status item handlers of paper, layout and finishing (status_paper.cpp,
// status_layout.cpp, status_finishing.cpp), colour and print quality (status_colour.cpp),
// settings files, presets, load share and driver information (status_files.cpp,
// status_driver_info.cpp), with the operations other areas call by name.
//
// Handlers follow the contract of api/api_items.h: SET and VERIFY answer 1 when done,
// GET answers the record size of the version it served (also for a null record) or -1.
#pragma once

#include <platform/wintypes.h>

#include "api/api_items.h"

struct SettingsContext;

// ---- Operations other areas use ----

// How the destination resolution is held: -1 the model gives no usable node, 0 a code of
// the resolution table (zdmDstResolutionW), 1 dots per inch (zdmDstResolutionBoth).
LONG ApiGetResolutionKind(SettingsContext* ctx);
// Whether a custom paper's width and length lie within the model's custom-size limits of
// the level (capabilities 14 and 13 below level 16, 125 and 124 from 16).
BOOL ApiIsCustomSizeInRange(SettingsContext* ctx, LONG level, DWORD width, DWORD length);
// The paper of a custom-paper record (size at 4, width at 8 and length at 12 in display
// units) into the device mode: the public width and length in 0.1 mm with their field bits,
// or, when a side does not fit the 16-bit fields, zdmFuncSelectFreeShortOver set and the
// public fields cleared with DM_PAPERSIZE in their place.
void ApiStoreCustomPaper(SettingsContext* ctx, const BYTE* record);
// Tries the value with the item's function switch on, on a copy of the device mode that
// is put back in every case: 1 when the switch stays on and the value is accepted.
BOOL ApiTryWithSwitchOn(DWORD session, SettingsContext* ctx, DWORD statusId, WORD switchItem, WORD item, LONG value);

// ---- Paper (status_paper.cpp): 7 paper, 8 output paper, 11 scaling, 34 resolution, 63 tray paper ----
LONG ApiSetPaper(DWORD session, DWORD id, BYTE* record, BYTE* changeBitmap, LONG mode);
LONG ApiVerifyPaper(DWORD session, DWORD id, BYTE* record, BYTE* changeBitmap, LONG mode);
LONG ApiGetPaper(DWORD session, DWORD id, BYTE* record, DWORD version);
LONG ApiSetOutPaper(DWORD session, DWORD id, BYTE* record, BYTE* changeBitmap, LONG mode);
LONG ApiVerifyOutPaper(DWORD session, DWORD id, BYTE* record, BYTE* changeBitmap, LONG mode);
LONG ApiGetOutPaper(DWORD session, DWORD id, BYTE* record, DWORD version);
LONG ApiSetScaling(DWORD session, DWORD id, BYTE* record, BYTE* changeBitmap, LONG mode);
LONG ApiVerifyScaling(DWORD session, DWORD id, BYTE* record, BYTE* changeBitmap, LONG mode);
LONG ApiGetScaling(DWORD session, DWORD id, BYTE* record, DWORD version);
LONG ApiSetResolution(DWORD session, DWORD id, BYTE* record, BYTE* changeBitmap, LONG mode);
LONG ApiGetResolution(DWORD session, DWORD id, BYTE* record, DWORD version);
LONG ApiGetTrayPaper(DWORD session, DWORD id, BYTE* record, DWORD version);

// ---- Layout (status_layout.cpp): 14 N-up, 15 duplex, 18 shift, 28 rotation, 47 header
// and footer, 58 manual tray, 62 index rotation, 68-71 margin-area options ----
LONG ApiSetNup(DWORD session, DWORD id, BYTE* record, BYTE* changeBitmap, LONG mode);
LONG ApiVerifyNup(DWORD session, DWORD id, BYTE* record, BYTE* changeBitmap, LONG mode);
LONG ApiGetNup(DWORD session, DWORD id, BYTE* record, DWORD version);
LONG ApiSetDuplex(DWORD session, DWORD id, BYTE* record, BYTE* changeBitmap, LONG mode);
LONG ApiGetDuplex(DWORD session, DWORD id, BYTE* record, DWORD version);
LONG ApiSetShift(DWORD session, DWORD id, BYTE* record, BYTE* changeBitmap, LONG mode);
LONG ApiGetShift(DWORD session, DWORD id, BYTE* record, DWORD version);
LONG ApiSetRotation(DWORD session, DWORD id, BYTE* record, BYTE* changeBitmap, LONG mode);
LONG ApiVerifyRotation(DWORD session, DWORD id, BYTE* record, BYTE* changeBitmap, LONG mode);
LONG ApiGetRotation(DWORD session, DWORD id, BYTE* record, DWORD version);
LONG ApiSetHeaderFooter(DWORD session, DWORD id, BYTE* record, BYTE* changeBitmap, LONG mode);
LONG ApiVerifyHeaderFooter(DWORD session, DWORD id, BYTE* record, BYTE* changeBitmap, LONG mode);
LONG ApiGetHeaderFooter(DWORD session, DWORD id, BYTE* record, DWORD version);
LONG ApiSetManualTray(DWORD session, DWORD id, BYTE* record, BYTE* changeBitmap, LONG mode);
LONG ApiVerifyManualTray(DWORD session, DWORD id, BYTE* record, BYTE* changeBitmap, LONG mode);
LONG ApiGetManualTray(DWORD session, DWORD id, BYTE* record, DWORD version);
LONG ApiSetIndexRotation(DWORD session, DWORD id, BYTE* record, BYTE* changeBitmap, LONG mode);
LONG ApiVerifyIndexRotation(DWORD session, DWORD id, BYTE* record, BYTE* changeBitmap, LONG mode);
LONG ApiGetIndexRotation(DWORD session, DWORD id, BYTE* record, DWORD version);
// 68 edge corner, 69 margin overlap, 70 crop marks, 71 creep margins.
LONG ApiSetMarginArea(DWORD session, DWORD id, BYTE* record, BYTE* changeBitmap, LONG mode);
LONG ApiVerifyMarginArea(DWORD session, DWORD id, BYTE* record, BYTE* changeBitmap, LONG mode);
LONG ApiGetMarginArea(DWORD session, DWORD id, BYTE* record, DWORD version);

// ---- Finishing (status_finishing.cpp): 19 sorting, 20 staple, 21 punch, 51 fold, 79 folding ----
LONG ApiSetSort(DWORD session, DWORD id, BYTE* record, BYTE* changeBitmap, LONG mode);
LONG ApiVerifySort(DWORD session, DWORD id, BYTE* record, BYTE* changeBitmap, LONG mode);
LONG ApiGetSort(DWORD session, DWORD id, BYTE* record, DWORD version);
LONG ApiSetFinishing(DWORD session, DWORD id, BYTE* record, BYTE* changeBitmap, LONG mode);
LONG ApiGetFinishing(DWORD session, DWORD id, BYTE* record, DWORD version);
LONG ApiSetFolding(DWORD session, DWORD id, BYTE* record, BYTE* changeBitmap, LONG mode);
LONG ApiGetFolding(DWORD session, DWORD id, BYTE* record, DWORD version);
// VERIFY of the items whose check is the switch alone (15, 18, 20, 21, 51, 79): the item's
// function switch exists and the switch word is 0 or the switch is on.
LONG ApiVerifySwitchOnly(DWORD session, DWORD id, BYTE* record, BYTE* changeBitmap, LONG mode);

// ---- Colour and quality (status_colour.cpp) ----
LONG ApiSetPlanes(DWORD session, DWORD id, BYTE* record, BYTE* changeBitmap, LONG mode);
LONG ApiVerifyPlanes(DWORD session, DWORD id, BYTE* record, BYTE* changeBitmap, LONG mode);
LONG ApiGetPlanes(DWORD session, DWORD id, BYTE* record, DWORD version);
// 39 colour mode, 40 brightness, 41 contrast, 42 saturation, 46 colour revision, 267 ICM
// intent, 269 colour-matching mode.
LONG ApiSetColourAdjust(DWORD session, DWORD id, BYTE* record, BYTE* changeBitmap, LONG mode);
LONG ApiVerifyColourAdjust(DWORD session, DWORD id, BYTE* record, BYTE* changeBitmap, LONG mode);
LONG ApiGetColourAdjust(DWORD session, DWORD id, BYTE* record, DWORD version);
LONG ApiSetColourBalance(DWORD session, DWORD id, BYTE* record, BYTE* changeBitmap, LONG mode);
LONG ApiVerifyColourBalance(DWORD session, DWORD id, BYTE* record, BYTE* changeBitmap, LONG mode);
LONG ApiGetColourBalance(DWORD session, DWORD id, BYTE* record, DWORD version);
LONG ApiSetQualityMacro(DWORD session, DWORD id, BYTE* record, BYTE* changeBitmap, LONG mode);
LONG ApiVerifyQualityMacro(DWORD session, DWORD id, BYTE* record, BYTE* changeBitmap, LONG mode);
LONG ApiGetQualityMacro(DWORD session, DWORD id, BYTE* record, DWORD version);
LONG ApiSetTonerSave(DWORD session, DWORD id, BYTE* record, BYTE* changeBitmap, LONG mode);
LONG ApiVerifyTonerSave(DWORD session, DWORD id, BYTE* record, BYTE* changeBitmap, LONG mode);
LONG ApiGetTonerSave(DWORD session, DWORD id, BYTE* record, DWORD version);

// ---- Settings files, presets, load share (status_files.cpp) ----
LONG ApiSetSettingsFile(DWORD session, DWORD id, BYTE* record, BYTE* changeBitmap, LONG mode);
LONG ApiGetSettingsFile(DWORD session, DWORD id, BYTE* record, DWORD version);
LONG ApiSetPreset(DWORD session, DWORD id, BYTE* record, BYTE* changeBitmap, LONG mode);
LONG ApiVerifyPreset(DWORD session, DWORD id, BYTE* record, BYTE* changeBitmap, LONG mode);
LONG ApiGetPreset(DWORD session, DWORD id, BYTE* record, DWORD version);
LONG ApiSetLoadShare(DWORD session, DWORD id, BYTE* record, BYTE* changeBitmap, LONG mode);
LONG ApiVerifyLoadShare(DWORD session, DWORD id, BYTE* record, BYTE* changeBitmap, LONG mode);
LONG ApiGetLoadShare(DWORD session, DWORD id, BYTE* record, DWORD version);

// ---- Driver information (status_driver_info.cpp): 50 by sub-code ----
LONG ApiSetDriverInfo(DWORD session, DWORD id, BYTE* record, BYTE* changeBitmap, LONG mode);
LONG ApiVerifyDriverInfo(DWORD session, DWORD id, BYTE* record, BYTE* changeBitmap, LONG mode);
LONG ApiGetDriverInfo(DWORD session, DWORD id, BYTE* record, DWORD version);
