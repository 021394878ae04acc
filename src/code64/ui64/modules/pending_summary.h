// Functions of other feature modules that the summary calls, until those modules are built:
// each refuses (ERROR_CALL_NOT_IMPLEMENTED) and answers none.
#pragma once

#include <platform/windows.h>

#include "qsvl/context.h"

// One row of the device options' compiled-in dependency table: the option key (also the
// resource string of its name; 0 ends the table) and the settings that mark it installed.
struct OptionRule {
    WORD key;
    WORD setting;
    LONG value;
    WORD setting2;
    LONG value2;
    const void* greyCondition;
    const void* group;
    const void* onList;
    const void* offList;
    LONG rebuildTrayList;
    LONG repaintOptionList;
};

// The option dependency table of the device-options module (every model gets the same one).
const OptionRule* UiGetOptionRuleTable(DWORD modelId);
