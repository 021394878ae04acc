// The FeatureModuleTable: optional features hook into the core through item codes and
// events. Every context holds its own copy (the HookList) with its own module data, and
// dispatch visits the modules in table order until one answers non-zero.
#pragma once

#include "cfg_context.h"

using FeatureItemHook = LONG (*)(SettingsContext* ctx, WORD itemCode, void* data);
using FeatureControlHook = LONG (*)(SettingsContext* ctx, void* message, void* data);
using FeatureEventHook = LONG (*)(SettingsContext* ctx, LONG event, void* param, void* data);

struct FeatureModule {
    LONG_PTR dataSize;
    void* data;
    FeatureItemHook itemHook;
    FeatureControlHook controlHook;
    FeatureEventHook eventHook;
};

struct HookList {
    FeatureModule* modules;
    LONG count;
};

constexpr LONG kFeatureModuleCount = 10;

// Event codes. The store's item and walk events (4, 5, 18, 23) and their records are in
// store/item_store.h. A hook answers through the record the dispatching site filled;
// an event nobody answers leaves the record as it was.
constexpr LONG kEventContextCreated = 1;         // no record
constexpr LONG kEventContextDestroyed = 2;       // no record; handlers may use their module data only
constexpr LONG kEventControlState = 3;           // CfgControlStateEvent (user interface)
constexpr LONG kEventSettingsFileItem = 6;       // CfgFileItemEvent
constexpr LONG kEventAskTrayUse = 8;             // CfgTrayUseEvent
constexpr LONG kEventTrayAttribute = 9;          // CfgTrayAttributeEvent
constexpr LONG kEventDefaultTrays = 10;          // no record
constexpr LONG kEventSettingsReset = 11;       // no record
constexpr LONG kEventLoadModuleData = 12;        // DWORD answer
constexpr LONG kEventFieldsReconciled = 13;      // no record
constexpr LONG kEventDecorateText = 16;          // CfgDecorateTextEvent
constexpr LONG kEventBidiQueryFromUi = 17;       // DWORD answer (user interface)
constexpr LONG kEventBidiQueryStart = 21;        // DWORD answer
constexpr LONG kEventBidiQueryEnded = 22;        // no record
constexpr LONG kEventSettingsFileTransfer = 24;  // CfgFileTransferEvent
constexpr LONG kEventHistoryPushed = 26;         // no record
constexpr LONG kEventHistoryPopped = 27;         // no record
constexpr LONG kEventResolutionList = 30;        // DWORD answer: list disabled resolutions too
constexpr LONG kEventIncomingResolution = 32;    // CfgResolutionEvent
constexpr LONG kEventPaperSourceList = 33;       // DWORD answer: list disabled sources too
constexpr LONG kEventRestoreColorMatching = 34;  // CfgPageEvent (user interface)
constexpr LONG kEventColorMatchingRestored = 35; // CfgPageEvent
constexpr LONG kEventColorMatchingChanged = 36;  // no record
constexpr LONG kEventMergeTookPublic = 44;       // CfgSizeInputEvent {device mode}
constexpr LONG kEventSourcePaperGeometry = 45;   // CfgSizeInputEvent {device mode, answer in value}
constexpr LONG kEventCustomSizesEdited = 47;     // CfgPageControlEvent (user interface)
constexpr LONG kEventDevmodeApplied = 52;        // DWORD apply flags
constexpr LONG kEventDerivedRefreshed = 53;      // no record
constexpr LONG kEventFitPaper = 54;              // DWORD answer: 1 = the small standard paper
constexpr LONG kEventJobControlText = 57;        // CfgJobTextEvent
constexpr LONG kEventRefreshLocks = 59;          // no record
constexpr LONG kEventRefreshLocks2 = 60;         // no record
constexpr LONG kEventControlFlags = 66;          // CfgPageControlEvent (user interface)
constexpr LONG kEventPageFlags = 67;             // CfgPageEvent (user interface)

// Item codes the modules of this library handle.
constexpr WORD kCodeCoverMediaFirst = 303;       // 303-307: copy one media type into the others
constexpr WORD kCodeCoverMediaLast = 307;
constexpr WORD kCodeStampSave = 327;
constexpr WORD kCodeSeparationCycle = 901;

// Parameter records of the events.
struct CfgControlStateEvent {
    ControlEntry* control;
    PageEntry* page;
    ULONG_PTR answered;
};

struct CfgFileItemEvent {
    ItemDescriptor* descriptor;
    ULONG_PTR skip;
};

struct CfgTrayUseEvent {
    DWORD attributes;
    DWORD kind;      // 0-3
    WORD answer;
};

struct CfgTrayAttributeEvent {
    DWORD attributes;
    LONG value;      // stored tray value
    BYTE* flags;     // the query's flags byte
};

struct CfgDecorateTextEvent {
    DWORD stringId;
    WCHAR* text;
};

struct CfgFileTransferEvent {
    DWORD flags;     // settings-file flags: 1 read, 2 write, 4 preset
    LPCWSTR fileName;
};

struct CfgResolutionEvent {
    BYTE* devmode;
    ItemDescriptor* descriptor;
    ULONG_PTR value;
};

struct CfgPageEvent {
    PageEntry* page;
};

struct CfgPageControlEvent {
    PageEntry* page;
    ControlEntry* control;
};

struct CfgSizeInputEvent {
    void* target;    // control entry or device mode
    ULONG_PTR value;
    ULONG_PTR maximum;
    ULONG_PTR limitsGiven;
};

struct CfgJobTextEvent {
    WCHAR* text;
    ULONG_PTR length;  // 16
};

// Colour-matching items the user interface keeps in the WorkRecord while a page is shown;
// bit n of the saved-flags byte says saved byte n holds a value.
constexpr BYTE kSavedColorMatchingMode = 0x1;   // zdmColorMatchingMode (133)
constexpr BYTE kSavedColorMatchingText = 0x2;   // wdmColorMatchingText (961)
constexpr BYTE kSavedColorMatchingLine = 0x4;   // wdmColorMatchingLine (962)
constexpr BYTE kSavedColorMatchingImage = 0x8;  // wdmColorMatchingImage (963)

// The table, the HookList and dispatch.
const FeatureModule* CfgGetFeatureModuleTable(LONG* count);
BOOL CfgCreateHookList(SettingsContext* ctx);
void CfgFreeHookList(SettingsContext* ctx);
void CfgDispatchItemHook(SettingsContext* ctx, WORD itemCode);
void CfgDispatchEvent(SettingsContext* ctx, LONG event, void* param);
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
