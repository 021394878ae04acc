// Custom-size limits per model, tray and orientation. The tables are part of the
// compiled-in configuration (configuration/README.md); the lookup serves the custom-size
// input module's controls and the size texts of the resource module.
#pragma once

#include <span>

#include "qsvl/context.h"

// A limit row of table `table` (0: the default table): platform (1 Windows 9x, 2 Windows NT,
// 3 both), tray, orientation, then {minimum, maximum} in display units of length and width
// for metric, then for inch.
struct FreeSizeLimitRow {
    WORD table;
    WORD platform;
    WORD tray;
    WORD orientation;
    LONG limits[4][2];
};
// Picks table `table` for the models whose position n sets bit n - 1 of the mask.
struct FreeSizeModelTable {
    DWORD modelMask;
    WORD table;
};
// A source whose limits come from the next matching row while its setting is on.
struct FreeSizeSourceRow {
    WORD sourceKey;
    WORD itemId;
};

// The configuration's tables, in the order given.
std::span<const FreeSizeLimitRow> StoGetFreeSizeLimitRows();
std::span<const FreeSizeModelTable> StoGetFreeSizeModelTables();
std::span<const FreeSizeSourceRow> StoGetFreeSizeAlternateSources();

// The model's entry of the model-table list, or none (the default table then serves).
const void* StoFindModelNameIndex(SettingsContext* ctx);
// Whether a tray's limits come from the next matching row when the product has such rows
// (feature bit 15): the tray is a listed source whose setting is on or, with the tray lock
// on, the small-paper tray is locked.
BOOL StoTakesNextFreeSizeLimitRow(SettingsContext* ctx, LONG tray);
// Limits in 1/1200 inch of a tray and orientation from the model's custom-size limit table,
// the minimum rounded down and the maximum up to whole display units: 1 with a matching
// row, else 0 (outputs untouched).
LONG StoGetFreeSizeLimits(SettingsContext* ctx, LONG tray, LONG orientation, LONG* minimum, LONG* maximum,
                          BOOL length);
