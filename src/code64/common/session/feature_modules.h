// The FeatureModuleTable of the ten feature modules and the HookList each context copies
// from it; the hook types, events and dispatch are in settings/hook_dispatch.h.
#pragma once

#include "settings/hook_dispatch.h"
#include "store/chapters.h"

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

// The table and the HookList built from it. A driver whose modules differ (the user
// interface) gives its own table of kFeatureModuleCount rows once, before its first context;
// nullptr goes back to the library's table. CfgGetLibraryFeatureModuleTable answers the
// library's rows whatever table is in use, so a driver's hook can hand on what it does not handle.
void CfgUseFeatureModuleTable(const FeatureModule* table);
const FeatureModule* CfgGetFeatureModuleTable(LONG* count);
const FeatureModule* CfgGetLibraryFeatureModuleTable();
BOOL CfgCreateHookList(SettingsContext* ctx);
void CfgFreeHookList(SettingsContext* ctx);

// The empty hooks of a module that takes no part: each answers 0.
LONG CfgNullValueHook(SettingsContext* ctx, WORD itemCode, void* data);
LONG CfgNullEventHook(SettingsContext* ctx, LONG event, void* param, void* data);

// Module 1: stamp save.
LONG CfgStampValueHook(SettingsContext* ctx, WORD itemCode, void* data);

// Module 4: cover media types, page lists and chapters.
// Writes the stored value of one cover media type (zdmCoverMediaType, zdmBackCoverMediaType,
// zdmMPInputMediaType, zdmChapterMediaType or zdmReverseCoverMediaType) into the other four;
// 0 for any other setting.
BOOL CfgCopyCoverMediaType(SettingsContext* ctx, WORD source);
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


// Module 3: custom-size input. Events of the custom-size dialogs (user interface), each
// with a CfgSizeInputEvent whose target is the control entry:
constexpr LONG kEventSizeEditShown = 38;      // value := the inch value of a length or width edit
constexpr LONG kEventSizeEditTyped = 39;      // the inch value := value
constexpr LONG kEventSizeEditRefreshed = 40;  // as 38
constexpr LONG kEventSizeEditChanged = 41;    // the inch value := value (1/1200 inch) in display units
constexpr LONG kEventSizeSync = 42;           // no target: StoSyncInchPaperSize
constexpr LONG kEventSizeSpinMoved = 43;      // the inch value of a length or width spin := value
constexpr LONG kEventSizeLimits = 46;         // value, maximum, limitsGiven := the control's limits
constexpr LONG kEventSizeEditIsNumber = 51;   // value := 1 for an edit that takes a plain number
constexpr LONG kEventSizeEditAccepted = 55;   // as 41
// Events 38-43 and 55 act only on inch custom paper; every listed event answers 1.
LONG StoSizeInputEventHook(SettingsContext* ctx, LONG event, void* param, void* data);
// Brings zdmPaperINCHLength and zdmPaperINCHWidth in line with the custom size (1/1200 inch),
// kept within the size-input edits' ranges; nothing without usable edits.
void StoSyncInchPaperSize(SettingsContext* ctx);
// The first usable (present and not hidden) length or width edit of the page, or none.
ControlEntry* StoFindUsableSizeOption(SettingsContext* ctx, PageEntry* page, BOOL length);

// Module 6: TrueType substitution, the device-font list's enable state.
LONG CfgTtfEventHook(SettingsContext* ctx, LONG event, void* param, void* data);

// Module 9: separation sheets and the miscellaneous events.
LONG CfgSeparationItemHook(SettingsContext* ctx, WORD itemCode, void* data);
LONG CfgMiscEventHook(SettingsContext* ctx, LONG event, void* param, void* data);
void CfgSetSeparationCycle(SettingsContext* ctx);
void CfgRestoreColorMatchingItems(SettingsContext* ctx, PageEntry* page);
void CfgClearSavedColorMatching(SettingsContext* ctx, PageEntry* page);
