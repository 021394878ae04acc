// Lists of settings whose choices are fixed codes of the driver rather than value names of the
// model: the copy-protection pattern's colour, tile mask, position and font style. The model
// gives such a setting a number node (its range, default and printer command); the list shows
// each code of the table below that lies in that range, named by its caption string, and
// stores the code itself.
#pragma once

#include <platform/windows.h>

#include <vector>

#include "qsvl/context.h"

// The codes a list of the entry's setting offers, in order: the table's codes of the setting
// inside the range of the entry's number node. Empty when the setting has no fixed choices or
// the entry no number node.
std::vector<DWORD> UiFixedChoiceValues(const ControlEntry* entry);
// The caption string of a code of the entry's setting; the code itself when the table has no
// row for it (a value id of a model's list is its own caption).
DWORD UiChoiceCaption(const ControlEntry* entry, DWORD value);
// The picture a picture list draws beside a code of the entry's setting: the table's picture
// for a fixed choice (0 when it has none), else the value itself (a value id of a model's list
// is its own picture).
DWORD UiChoicePicture(const ControlEntry* entry, DWORD value);
// Whether the setting's lists take their choices from the table.
bool UiHasFixedChoices(WORD itemId);
