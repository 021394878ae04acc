// Small store helpers: the chapter list sizes, the module data load, the work-settings
// save, model nodes by name key, tray settings and product feature bit 15.
#pragma once

#include "qsvl/context.h"

// wdmChapterMax and wdmChapterTrayMax from their keys in the printer's INI section, else 0.
void StoLoadListCounts(SettingsContext* ctx);
// Dispatches event 12 with the answer 1 first; answers what the modules left.
LONG CfgLoadModuleData(SettingsContext* ctx);

struct ModelNode;

// Save flags 2 of the section-3 settings into the printer's stored data; the save's result.
BOOL CfgSaveWorkItems(SettingsContext* ctx);
// The model node of a name key, or none.
const ModelNode* CfgFindKeyNode(SettingsContext* ctx, WORD nameKey);
// 0 for key 0 or a key without node; else the node's Judge condition for value 0.
LONG CfgIsKeyNodeDisabled(SettingsContext* ctx, WORD nameKey);
// The value entry after `entry` in the node's list of values, or none: only pick-one and
// pick-many nodes have such a list.
const BYTE* CfgGetNextListValue(const ModelNode* node, const BYTE* entry);
// Stores the value of a tray's setting (the tray code is not needed to find it).
void CfgSetTrayItemValue(DWORD trayCode, WORD itemId, ULONG_PTR value, SettingsContext* ctx);
// Product feature bit 15 as 1/0.
BOOL CfgIsFeatureBit15Set();
