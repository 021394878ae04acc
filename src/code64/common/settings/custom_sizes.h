// Custom paper sizes, in one place: the paper codes of the custom sizes and their slots,
// the twelve FreeSizeRow rows in the WorkRecord (rows 0-9 the user's slots 384-393, row 10
// the current custom paper size 256, row 11 the current custom print size 448), the copies
// between the rows and the settings, and the slot loads and dialog limits. The custom-size
// input module (session/module_sizes.cpp) and the paper geometry build on it.
#pragma once

#include "qsvl/context.h"
#include "qsvl/presets.h"  // FreeSizeRow, StoGetFreeSizeRow, StoLoadAllFreeSizes

LONG StoGetFreeSizeRowCount();
// The user's custom-size slots (rows 0-9): 10.
LONG StoGetFreeSizeSlotCount(const SettingsContext* ctx);
// Paper code of a slot among the first rowCount rows of the slot table, else 0.
LONG StoFreeSizeSlotToPaper(LONG slot, LONG rowCount);
void StoFreeFreeSizeRows(SettingsContext* ctx);

// Settings 915-919 (StoStoreFreeSizeRow) or 920-924 (StoStoreFreeSizeRow2) into row n. The
// captions are resource text 109 + n; the graphics driver, which has no resource texts,
// gives the captions the slot's own name.
void StoStoreFreeSizeRow(SettingsContext* ctx, LONG n);
void StoStoreFreeSizeRow2(SettingsContext* ctx, LONG n);
// Row n's width, length, tray and orientation into slot n's four settings (n 0-9).
void StoApplyFreeSizeRow(SettingsContext* ctx, LONG n);

// Paper codes of the custom sizes: the ten user slots 384-393, 256 (slot 10) and 448 (slot 11).
BOOL StoIsFreeSizePaper(LONG code);
LONG StoFreeSizePaperToSlot(LONG code);
// 1 when the paper is the current custom paper size (256) and sizes are shown in inches.
BOOL StoIsCustomPaperSelected(SettingsContext* ctx);
void StoFillCurrentSizeRow(SettingsContext* ctx, LONG code, LONG row);
void StoRestoreFreeSizeItems2(SettingsContext* ctx, LONG row);
void StoRestoreFreeSizeItems(SettingsContext* ctx, LONG row);
// The second custom size (920-924) into the one being edited (915-919), as a slot's row
// carries it from the one to the other; copied directly, since the row is read back only
// once the rows were loaded.
void StoCopySecondFreeSizeItems(SettingsContext* ctx);

// Reading and writing a slot's section of the settings INI is the store's: it registers
// its routine when a context is built (store/free_sizes.cpp). Modes below; 1 when the
// section was moved, 0 when it was missing, unreadable or could not be written.
constexpr DWORD kFreeSizeLoad = 1;    // section -> 915-919
constexpr DWORD kFreeSizeLoad2 = 2;   // section -> 920-924
constexpr DWORD kFreeSizeSave = 3;    // 915-919 -> section
using FreeSizeSectionIo = BOOL (*)(SettingsContext* ctx, LONG slot, DWORD mode);
void StoSetFreeSizeSectionIo(FreeSizeSectionIo io);

// Clears 915-919, loads slot n's section into them and copies their stored width, length,
// tray and orientation into the slot's own four settings. 0 when nothing was read (the
// cleared values are copied all the same) or n is not a user slot.
BOOL StoLoadFreeSizeSlot(SettingsContext* ctx, LONG slot);
// Clears 920-924 and loads slot n's section into them (under the keys of 915-919).
BOOL StoLoadFreeSizeSlot2(SettingsContext* ctx, LONG slot);
// Stores 915-919 into slot n's section, then copies them into the slot's four settings.
// 0 when the write failed (the settings are left as they are).
BOOL StoSaveFreeSizeSlot(SettingsContext* ctx, LONG slot);
// Limits in 1/1200 inch of a width or length control of the custom-size dialogs; 1 with
// limits, 0 (outputs untouched) for any other control.
LONG StoGetControlSizeLimits(SettingsContext* ctx, const ControlEntry* control, LONG* minimum, LONG* maximum);
