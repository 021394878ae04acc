// The page and dialog procedure of the user interface: every property page of the two sheets
// and every modal dialog runs UiDialogProc; property pages reach it through UiPageProc, which
// takes the context from the page's creation record and adds the user-preset buttons.
#pragma once

#include <platform/windows.h>

#include "qsvl/context.h"

// Private window messages of the pages.
constexpr UINT kUiMsgDeferredConflict = 32769;   // wParam control id, lParam the alert entry
constexpr WORD kUiCmdPressOk = 32771;            // WM_COMMAND id: press the sheet's OK button
constexpr UINT kUiMsgFitPage = 32774;            // lay the page out and show it
constexpr UINT kUiHookRefused = 32775;           // item-hook code: a change or preset command was refused
// Command ids of the user-preset buttons beside OK.
constexpr WORD kUiCmdSavePresetAs = 11111;
constexpr WORD kUiCmdSavePreset = 22222;

// Dialog procedure of every PROPSHEETPAGEW; lParam of WM_INITDIALOG is the PROPSHEETPAGEW
// whose lParam is the SettingsContext. Returns what UiDialogProc returns.
INT_PTR UiPageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Common dialog procedure of pages and modal dialogs. At WM_INITDIALOG lParam is the
// SettingsContext (whose current page id names the page); afterwards the context is read
// from DWLP_USER and the page is the one whose window is this window.
INT_PTR UiDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// One-time binding of all controls of all pages to their descriptors, nodes and second ids,
// with the frame's resources. Returns at once when a control of the page (the PageTable's
// first page when null) already has a node.
void UiBindPageTable(SettingsContext* ctx, PageEntry* page);
// Handler of message 32774: scales the children to the client area, shows the children that
// are no controls of the page, enables the page and runs its first full refresh.
void UiFitPage(SettingsContext* ctx, HWND window);
// 1 when any descriptor's change mark (bits 0-1 of its state word) is set.
BOOL UiAnySettingChanged(SettingsContext* ctx);
// Clears the change marks of all descriptors.
void UiClearChangeMarks(SettingsContext* ctx);
