// The PageTable of the user interface's pages and dialogs and its searches.
#pragma once

#include "qsvl/context.h"

// The compiled-in PageTable, a context's own copy of it, and freeing such a copy.
PageTable* CfgGetTemplatePageTable();
PageTable* CfgCopyPageTable();
void CfgFreePageTable(PageTable* table);

// A page by id or by name, a page's control by index, and a control of a page by control
// id, name key or name; none when not found.
PageEntry* CfgFindPage(const SettingsContext* ctx, SHORT pageId);
PageEntry* CfgFindPageByName(const SettingsContext* ctx, const char* name);
ControlEntry* CfgGetPageControl(const PageEntry* page, int index);
ControlEntry* CfgFindControlByCtrlId(const SettingsContext* ctx, const PageEntry* page, WORD controlId);
ControlEntry* CfgFindControlByKey(const SettingsContext* ctx, const PageEntry* page, WORD key);
ControlEntry* CfgFindControlByName(const SettingsContext* ctx, const PageEntry* page, const char* name);
