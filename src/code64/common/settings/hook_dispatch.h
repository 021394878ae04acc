// Hooks of the feature modules: optional features hook into the core through item
// codes and events. Every context holds its own copy of the module table (the HookList,
// built by session/feature_modules.h) with its own module data; the core dispatches
// through it without knowing the modules.
#pragma once

#include "qsvl/context.h"
#include "qsvl/settings.h"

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
constexpr LONG kEventListCopy = 15;              // CfgListCopyEvent (user interface)
constexpr LONG kEventDecorateText = 16;          // CfgDecorateTextEvent
constexpr LONG kEventBidiQueryFromUi = 17;       // CfgDeviceQueryEvent (user interface)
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

// Parameter records of the events.
// Event 17: the owner window of the query's wait dialog (or null) and the answer, 0 until a
// module answers.
struct CfgDeviceQueryEvent {
    HWND window;
    DWORD answer;
};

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

// Event 16's record: `text` holds kDecorateTextChars characters whatever the caller's own
// buffer holds, so an answering module never writes past it.
constexpr DWORD kDecorateTextChars = 261;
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

// Event 15: the lists of the model INI (source) were copied into the per-printer settings
// INI (target), or kept (keptLists 1) because the target's lists are current.
struct CfgListCopyEvent {
    LPCWSTR source;
    LPCWSTR target;
    DWORD keptLists;
};

struct CfgJobTextEvent {
    WCHAR* text;
    ULONG_PTR length;  // 16
};

// Dispatch through the context's HookList: in table order until a hook answers non-zero;
// nothing without a HookList.
void CfgDispatchItemHook(SettingsContext* ctx, WORD itemCode);
// Value of a judge-hook item for the condition machine, answered by the module that owns
// it (session/feature_modules.cpp); 0 for ids no module answers.
LONG CfgEvalJudgeHookItem(SettingsContext* ctx, WORD itemId);
