// The value map of display names (display_names.def): the string that names a list value
// when it is not the string whose id is the value's own code.
#pragma once

#include <span>

#include "qsvl/context.h"

struct DisplayNameRow {
    WORD valueCode;  // a list value's code, which doubles as the string id of its own name
    WORD stringId;   // the string shown for it instead
};
static_assert(sizeof(DisplayNameRow) == 4);
constexpr size_t kDisplayNameRows = 57;

// The table: its rows in order, ended by a row whose value code is 0. The capability
// value names and the sheets both read it.
extern const DisplayNameRow ApiStringIdMapTable[kDisplayNameRows + 1];
// The rows in table order (without the end row).
std::span<const DisplayNameRow> CfgGetDisplayNameTable();
// The string id a list value is shown by: the rows applied in table order, each to the
// result of the rows before; a code without a row is its own string id.
DWORD CfgMapDisplayName(DWORD valueCode);
// The display string of the first row whose value code is the given string id; 0 when no
// row has it.
WORD CfgFindDisplayName(WORD stringId);
