// The PageTable of the user interface's pages and dialogs and its searches.
#pragma once

#include "settings/cfg_context.h"

PageTable* CfgGetTemplatePageTable();
PageTable* CfgCopyPageTable();
void CfgFreePageTable(PageTable* table);

PageEntry* CfgFindPage(const SettingsContext* ctx, SHORT pageId);
PageEntry* CfgFindPageByName(const SettingsContext* ctx, const char* name);
ControlEntry* CfgGetPageControl(const PageEntry* page, int index);
ControlEntry* CfgFindControlByCtrlId(const SettingsContext* ctx, const PageEntry* page, WORD controlId);
ControlEntry* CfgFindControlByKey(const SettingsContext* ctx, const PageEntry* page, WORD key);
ControlEntry* CfgFindControlByName(const SettingsContext* ctx, const PageEntry* page, const char* name);
