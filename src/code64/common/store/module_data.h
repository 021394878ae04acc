// Small store helpers of the feature modules: the chapter list sizes and the module
// data load.
#pragma once

#include "qsvl/context.h"

// wdmChapterMax and wdmChapterTrayMax from their keys in the printer's INI section.
void StoLoadListCounts(SettingsContext* ctx);
// Dispatches event 12 with the answer 1 first; answers what the modules left.
LONG CfgLoadModuleData(SettingsContext* ctx);
