// The change cycle of a page's control: storing the new value, the model's alerts on the
// control's node (message box, resolution by the user's answer, or taking the value back),
// the node's actions, preset tracking, and the hidden, disabled and locked queries the
// page refresh rests on.
//
// The condition records are read from the context's ModelImage through the model layer's
// accessors (model/judge_eval.h). Records are handled as `const BYTE*` of the image:
//   alert entry       kAl* fields of qsvl/model_image.h (condition, message key, icon and
//                     button styles, resolution list)
//   resolution entry  kAa* fields (answer, action-block list, page id, control id)
//   action block      kTr* fields (condition, action list)
// Of a node's conditions, the first program of the block and of each per-value record is
// its hide condition, the second its disable condition and the third its lock condition.
#pragma once

#include <platform/windows.h>

#include "qsvl/context.h"
#include "qsvl/model_image.h"
#include "sheet/page_proc.h"

// Pseudo setting of an action: never stored, it runs the change action of the action's value.
constexpr WORD kUiBuiltInFuncSetting = 1018;
// A numeric edit whose change raised an alert posts kUiMsgDeferredConflict (page_proc.h) to
// its page; a refused change tells the item hooks kUiHookRefused (wParam the alert's message key).
// Module events of the cycle.
constexpr LONG kUiEventChangeRefused = 42;  // no record
// Event 47, before a node's actions run, carries a CfgPageControlEvent: the page and the
// page's control bound to the node (null when the page has none). The custom-size module
// reads the control of this record, so the record never carries the node itself.
constexpr LONG kUiEventNodeActions = 47;

// Runs the change cycle of a control. store non-zero writes value through the control's
// descriptor first. Answers 1 when the change was refused (the value taken back), else 0.
int UiOnValueChanged(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, LONG value, DWORD store);
// UiOnValueChanged with store 1: the control kinds call it.
int UiCommitControlValue(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, LONG value);
// Alert check of a node after a module changed its settings: the MessageBox answer, 0 when
// no alert holds.
int UiCheckNodeAfterChange(SettingsContext* ctx, PageEntry* page, const ModelNode* node);
// Post-change action: 1, 3, 4 the paper-change follow-ups, 2 the preset-save change flag,
// any other code the feature modules' value hooks.
void UiRunChangeAction(SettingsContext* ctx, DWORD code);
// Runs the node's actions and the control's change action; 1 when the actions opened a dialog.
BOOL UiRunNodeActionList(SettingsContext* ctx, PageEntry* page, const ModelNode* node, DWORD changeAction);

// The message box of a MessageTable row (caption: the row's caption string, or the printer
// name); the MessageBox answer, 0 when the key has no row.
int UiShowMessageByKey(SettingsContext* ctx, WORD key, HWND window, UINT style);
// The alert's message box; the MessageBox answer, 0 when its message key has no MessageTable row.
int UiShowConflictMessage(SettingsContext* ctx, const BYTE* alert, HWND window);
// The first alert of the list whose condition holds (no condition holds), or null.
const BYTE* UiFindHoldingAlert(const BYTE* alertList, SettingsContext* ctx);
// Runs action blocks; the setting of the first stop action (a dialog id), else 0.
DWORD UiRunNodeActions(const BYTE* blockList, SettingsContext* ctx);
// Runs the resolution of the alert whose answer matches and moves the focus it names;
// what UiRunNodeActions answered, 0 when no resolution matches.
DWORD UiApplyAlertResolution(const ModelNode* node, const BYTE* alert, int answer, SettingsContext* ctx);

// Hidden code of a control of the node (1 hidden, 0 shown), as the model's conditions give it.
DWORD UiGetControlHideState(SettingsContext* ctx, const ModelNode* node, DWORD controlId);
// Disabled code of a control (1 disabled, 0 enabled); the control's state bits stay as they are.
DWORD UiGetControlEnableState(SettingsContext* ctx, PageEntry* page, ControlEntry* entry);
// 1 when the control's disabled (hidden) state must be evaluated again: the fresh state
// differs from the stored code, or one of its conditions reads a setting changed since the
// last refresh.
BOOL UiEnableStateStale(SettingsContext* ctx, PageEntry* page, ControlEntry* entry);
BOOL UiHideStateStale(SettingsContext* ctx, PageEntry* page, ControlEntry* entry);
// 1 when the program pushes a setting whose change mark is 1.
BOOL UiProgramReadsChangedSetting(SettingsContext* ctx, const JudgeProgram* program);
// 1 when the control is locked by the administrator's settings or the model's lock condition.
BOOL UiIsControlLocked(SettingsContext* ctx, ControlEntry* entry);
// Value id of one value record of the node's value list: list kinds (1, 2) the value code,
// string kind (16) the string key, others 0. `out` receives the node's per-value condition
// of that id, or null when the id is 0 or there is none.
DWORD UiGetNodeValueId(const ModelNode* node, const BYTE* value, const BYTE** out);
// UiHasAllowedOptionValue is in sheet/option_values.h.

// Change marks (bits 0-1 of an ItemDescriptor's state word): a value write sets them to 1,
// the page refresh reads and clears them.
DWORD UiGetChangeMark(const ItemDescriptor* item);
BOOL UiSettingChanged(SettingsContext* ctx, WORD itemId);
