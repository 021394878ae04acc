// The value map of display names, built from display_names.def.
#include "settings/display_names.h"

#include <iterator>

// Holds the display-name rows and looks them up in two ways: one follows replacements through the
// whole table, the other stops at the first match.
const DisplayNameRow ApiStringIdMapTable[] = {
#define QSVL_DISPLAY_NAME(value, string) {value, string},
#include "settings/display_names.def"
#undef QSVL_DISPLAY_NAME
    {0, 0},
};
static_assert(std::size(ApiStringIdMapTable) == kDisplayNameRows + 1);

std::span<const DisplayNameRow> CfgGetDisplayNameTable() { return {ApiStringIdMapTable, kDisplayNameRows}; }

DWORD CfgMapDisplayName(DWORD valueCode) {
    // No early exit, so row order matters: {5,7} then {7,9} turns 5 into 9, but the reverse order
    // gives 7.
    for (const DisplayNameRow& row : CfgGetDisplayNameTable())
        if (row.valueCode == valueCode) valueCode = row.stringId;
    return valueCode;
}

WORD CfgFindDisplayName(WORD stringId) {
    if (stringId == 0) return 0;
    for (const DisplayNameRow* row = ApiStringIdMapTable; row->valueCode != 0; ++row)
        if (row->valueCode == stringId) return row->stringId;
    return 0;
}
