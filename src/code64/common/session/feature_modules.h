// The FeatureModuleTable of the ten feature modules and the HookList each context copies
// from it; the hook types, events and dispatch are in settings/hook_dispatch.h.
#pragma once

#include "settings/hook_dispatch.h"

constexpr LONG kFeatureModuleCount = 10;

// Item codes the modules of this library handle.
constexpr WORD kCodeCoverMediaFirst = 303;       // 303-307: copy one media type into the others
constexpr WORD kCodeCoverMediaLast = 307;
constexpr WORD kCodeStampSave = 327;
constexpr WORD kCodeSeparationCycle = 901;

// Colour-matching items the user interface keeps in the WorkRecord while a page is shown;
// bit n of the saved-flags byte says saved byte n holds a value.
constexpr BYTE kSavedColorMatchingMode = 0x1;   // zdmColorMatchingMode (133)
constexpr BYTE kSavedColorMatchingText = 0x2;   // wdmColorMatchingText (961)
constexpr BYTE kSavedColorMatchingLine = 0x4;   // wdmColorMatchingLine (962)
constexpr BYTE kSavedColorMatchingImage = 0x8;  // wdmColorMatchingImage (963)

// The table and the HookList built from it.
const FeatureModule* CfgGetFeatureModuleTable(LONG* count);
BOOL CfgCreateHookList(SettingsContext* ctx);
void CfgFreeHookList(SettingsContext* ctx);
// Value of a judge-hook item for the condition machine; 0 for ids no module answers.
LONG CfgEvalJudgeHookItem(SettingsContext* ctx, WORD itemId);

// Module 1: stamp save.
LONG CfgStampItemHook(SettingsContext* ctx, WORD itemCode, void* data);

// Module 4: cover media types, page lists and chapters.
LONG CfgCoverMediaItemHook(SettingsContext* ctx, WORD itemCode, void* data);
LONG CfgPageListEventHook(SettingsContext* ctx, LONG event, void* param, void* data);
BOOL CfgIsPageListItem(WORD itemId);
WORD CfgTestChapterTrayFlags(DWORD flags, DWORD kind);
void CfgSetChapterDefaultTray(SettingsContext* ctx, DWORD flags, LONG value, BYTE* mask);
void CfgSetChapterDefaultTrays(SettingsContext* ctx);
void CfgRevalidateChapterEntries(SettingsContext* ctx);
// 1 when the page lists were loaded before, else the printer-data read's result.
LONG CfgLoadPageListsOnce(SettingsContext* ctx);
void CfgLoadChapterDataIfOn(SettingsContext* ctx);

// The tray key table of module 4: model value of a tray choice -> tray number.
struct TrayKeyRow {
    DWORD tray;
    WORD modelValue;
};
constexpr int kTrayKeyRows = 32;
const TrayKeyRow* CfgGetTrayKeyTable(int* count);
DWORD CfgMapTrayKeyToTray(WORD modelValue);

// Module 3: custom-size input.
LONG StoSizeInputEventHook(SettingsContext* ctx, LONG event, void* param, void* data);

// Module 6: control state.
LONG CfgControlStateEventHook(SettingsContext* ctx, LONG event, void* param, void* data);

// Module 9: separation sheets and the miscellaneous events.
LONG CfgSeparationItemHook(SettingsContext* ctx, WORD itemCode, void* data);
LONG CfgMiscEventHook(SettingsContext* ctx, LONG event, void* param, void* data);
void CfgSetSeparationCycle(SettingsContext* ctx);
void CfgRestoreColorMatchingItems(SettingsContext* ctx, PageEntry* page);
void CfgClearSavedColorMatching(SettingsContext* ctx, PageEntry* page);
