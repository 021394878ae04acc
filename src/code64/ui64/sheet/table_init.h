// The user interface's adjustments of a context's ItemTable and PageTable before its
// pages are bound: behaviour flags of settings and controls, the preset number's value
// map, shared bindings and shared storage, and the two kind records whose related-setting
// lists are turned from control ids and name keys into ItemIds.
#pragma once

#include <span>

#include <platform/windows.h>

#include "qsvl/context.h"

// Behaviour flags of a descriptor (ItemDescriptor::changeWord). A write raises the bits
// under kUiReinitMask as change flags; the refresh re-initialises every control whose flag
// word shares a raised bit.
constexpr DWORD kUiReinitMask = 0x011F0000;
constexpr DWORD kUiReinitPaper = 0x00010000;        // paper, tray and finishing settings ...
constexpr DWORD kUiReinitPunch = 0x00020000;
constexpr DWORD kUiReinitPrintType = 0x00100000;    // storage options that change the print types
constexpr DWORD kUiReinitFold = 0x01000000;
constexpr DWORD kUiItemFlagsPaper = kUiReinitPaper | kUiReinitPunch | kUiReinitFold;
constexpr DWORD kUiItemLength = 0x80000000;         // a length in master units shown in display units

// Flags of a ControlEntry (ControlEntry::optionFlags) besides the re-initialisation bits.
constexpr DWORD kUiCtlNoArrowStep = 0x00200000;     // numeric edit: arrow keys do not step the value
constexpr DWORD kUiCtlFileNameEdit = 0x00400000;
constexpr DWORD kUiCtlTextEdit = 0x00800000;
constexpr DWORD kUiCtlPresetSave = 0x02000000;      // the button acts as the preset-save command
constexpr DWORD kUiCtlKeepWhenStale = 0x04000000;   // not re-initialised while its state is stale
constexpr DWORD kUiCtlCheckList = 0x08000000;       // owner-drawn check list (kind 47)
constexpr DWORD kUiCtlHiddenChord = 0x20000000;     // no context help; the key chord raises event 14
constexpr DWORD kUiAuxLocked = 0x1;                 // ControlEntry::auxFlags: locked, lock picture while disabled

// A control of a page, by ids; a list of them ends with a page id of 0.
struct UiNamedControl {
    WORD pageId;
    WORD controlId;
};

// The context's descriptor of a control's setting: the one bound to it, else the one of its
// compiled-in row, else the setting its name key names; none without any.
ItemDescriptor* UiFindControlItem(const SettingsContext* ctx, const ControlEntry* entry);

// Adjusts the context's ItemTable and PageTable; runs once per context, just before its
// pages are bound. Missing controls and descriptors are skipped.
void UiInitTables(SettingsContext* ctx);

// The compiled-in tables, for their users and for the checks of their row counts.
struct UiControlFlagRow {
    WORD controlId;
    WORD pageId;      // 0: on every page
    DWORD flag;
    BOOL replace;     // the flag replaces the control's flag word instead of being added
};
struct UiSharedKeyRow {
    WORD pageId;
    WORD controlId;
    WORD sourcePageId;
    WORD sourceControlId;
};
// Settings that take the re-initialisation flags 0x1030000 (97 settings).
std::span<const WORD> UiGetReinitSettings();
std::span<const UiControlFlagRow> UiGetControlFlagTable();
std::span<const UiSharedKeyRow> UiGetSharedKeyTable();
// The preset number's value map: stored -1 -> 118, stored n (0-15) -> 119 + n; ended by a
// row whose model value is 0.
const ValueMapEntry* UiGetPresetNoValueMap();
// The two process-wide kind records (colour-adjustment sample and preview), as last built.
const ControlList* UiGetSampleKindRecord();
const ControlList* UiGetPreviewKindRecord();
