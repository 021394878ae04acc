// Functions of the other concerns of the sheets that the page procedure calls, declared as
// their owners give them; pending_pageproc.cpp refuses them until the owners' files are in.
#pragma once

#include <platform/windows.h>

#include "qsvl/context.h"

struct AlertEntry;

// Item hooks and the named control lists.
int UiRunItemHooks(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, UINT message, WPARAM wParam,
                   LPARAM lParam);
void UiInitTables(SettingsContext* ctx);
void UiRefreshSourceTrayCombos(SettingsContext* ctx);
void UiRefreshPaperSizeCombos(SettingsContext* ctx);
void UiRefreshOutputCombos(SettingsContext* ctx);
void UiRefreshPresetControls(SettingsContext* ctx);

// Change cycle and refresh.
BOOL UiOnValueChanged(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, LONG value, DWORD store);
void UiRefreshPage(SettingsContext* ctx, PageEntry* page, DWORD full);
int UiShowConflictMessage(SettingsContext* ctx, const AlertEntry* alert, HWND window);
BOOL UiRunNodeActionList(SettingsContext* ctx, PageEntry* page, const ModelNode* node, DWORD changeAction);
void UiRunChangeAction(SettingsContext* ctx, DWORD code);

// Control kinds' dispatch.
int UiInitControl(SettingsContext* ctx, PageEntry* page, ControlEntry* entry);
int UiRouteControlCommand(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, WPARAM wParam, LPARAM lParam);
int UiRouteControlMessage(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, UINT message, WPARAM wParam,
                          LPARAM lParam);
ControlEntry* UiControlFromPoint(PageEntry* page, LONG x, LONG y);

// Dialog launcher.
int UiShowDialog(SettingsContext* ctx, DWORD flags, DWORD pageId, HWND owner);
void UiClearPendingOnClose(SettingsContext* ctx, UINT message, WPARAM wParam, const NMHDR* header, DWORD force);
void UiShowContextHelp(HWND pageWindow, HWND controlWindow, UINT message);

// Preset module: the slot whose name another slot repeats, posted to the window as 32772.
int UiSelectPresetAndNotify(SettingsContext* ctx, HWND window, LONG preferred);
// Preset module: the balloon text of a preset (its comment).
BOOL UiReadPresetListText(SettingsContext* ctx, ControlEntry* list, LONG row, DWORD which, WCHAR* buffer);
// Combo balloons: the balloon string of a value.
DWORD UiFindValueBalloon(ControlEntry* entry, DWORD valueId);

// File dialogs: a file that can be opened for reading; an extension the page's filter takes.
BOOL UiFileExists(LPCWSTR path);
BOOL UiMatchFileExtension(PageEntry* page, LPCWSTR extension);
