// Custom paper sizes, in one place: the paper codes of the custom sizes and their slots,
// the twelve FreeSizeRow rows in the WorkRecord (rows 0-9 the user's slots 384-393, row 10
// the current custom paper size 256, row 11 the current custom print size 448), the copies
// between the rows and the settings, and the slot loads and dialog limits. The custom-size
// input module (session/module_sizes.cpp) and the paper geometry build on it.
#pragma once

#include "qsvl/context.h"

struct FreeSizeRow {
    char caption[64];   // slot caption shown in lists (rows 10 and 11: wide text)
    char caption2[64];  // second copy of the caption
    char name[64];      // the user's name of the size, 8-bit
    LONG width;         // logical value of the width setting, 1/1200 inch
    LONG length;        // logical value of the length setting, 1/1200 inch
    SHORT tray;         // stored value of the tray setting
    SHORT orientation;  // stored value of the orientation setting
};
static_assert(sizeof(FreeSizeRow) == 204);

constexpr LONG kFreeSizeRowCount = 12;

LONG StoGetFreeSizeRowCount();
// Paper code of a slot among the first rowCount rows of the slot table, else 0.
LONG StoFreeSizeSlotToPaper(LONG slot, LONG rowCount);
// Row n (0-11) of the context, allocated zero-filled at first use; null for another n or
// without memory.
FreeSizeRow* StoGetFreeSizeRow(SettingsContext* ctx, LONG n);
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
void StoLoadAllFreeSizes(SettingsContext* ctx);
void StoFillCurrentSizeRow(SettingsContext* ctx, LONG code, LONG row);
void StoRestoreFreeSizeItems2(SettingsContext* ctx, LONG row);
void StoRestoreFreeSizeItems(SettingsContext* ctx, LONG row);

// Loads custom-size slot n (0-9) into the current custom-size settings and the slot's own.
void StoLoadFreeSizeSlot(SettingsContext* ctx, LONG slot);
// Limits in 1/1200 inch of a width or length control of the custom-size dialogs; 1 with
// limits, 0 (outputs untouched) for any other control.
LONG StoGetControlSizeLimits(SettingsContext* ctx, const ControlEntry* control, LONG* minimum, LONG* maximum);
