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

// Bits of the change-flag word that the pages use.
constexpr DWORD kUiChangeAddPresetButton = 0x80000000u;  // the next sheet offers button 11111
constexpr DWORD kUiChangeRelabelOk = 0x40000000u;        // the next sheet's OK becomes 22222
constexpr DWORD kUiChangePresetSave = 0x10000000u;       // a preset save was asked for
constexpr DWORD kUiChangeCustomSizesLoaded = 0x4000000u;
constexpr DWORD kUiChangeUserPresetMode = 0x800000u;     // Apply turns into the preset command
// Flags of a ControlEntry's flags word that the page procedure reads.
constexpr DWORD kUiControlSavesPreset = 0x2000000u;      // its command saves a new preset as 11111 does
constexpr DWORD kUiControlNoContextHelp = 0x20000000u;   // no context help; Ctrl+Shift right double-click: event 14
// Flags of a PageEntry.
constexpr DWORD kUiPageDocument = 0x1;
constexpr DWORD kUiPageDevice = 0x2;
constexpr DWORD kUiPageCommitsOutsideUiMode = 0x10;
constexpr DWORD kUiPageFileDialogKinds = 0xFF00;
// Logical value of preset slot 0 in the preset settings (slots 0 to kPresetSlots - 1).
constexpr LONG kUiPresetValueBase = 119;

// Resource strings of the page procedure.
constexpr UINT kUiStrSavePresetAsButton = 372;
constexpr UINT kUiStrSavePresetButton = 373;
constexpr UINT kUiMsgPresetSlotReadOnly = 10024;
constexpr UINT kUiMsgPresetNameEmpty = 10031;
constexpr UINT kUiMsgPresetNameTaken = 10032;
// A new preset asked for while the list has no first entry (the standard settings).
constexpr UINT kUiMsgPresetNoStandard = 10240;
constexpr UINT kUiMsgBadImageFile = 10043;
// Cursors of the string module made at binding.
constexpr WORD kUiHandCursorId = 8000;
constexpr WORD kUiPressedHandCursorId = 8001;

// Feature-module events the page procedure raises, and the record of event 25.
constexpr LONG kUiEventHiddenControlClick = 14;   // CfgPageControlEvent
constexpr LONG kUiEventDialogClosed = 25;         // UiCloseCommandEvent
constexpr LONG kUiEventDocumentApplied = 28;      // no record
constexpr LONG kUiEventLockDefaultsStored = 61;   // no record
constexpr LONG kUiEventLockDefaultsOff = 62;      // no record
struct UiCloseCommandEvent {
    PageEntry* page;
    ControlEntry* control;
    DWORD command;
};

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

// The first preset slot named `name`: the preferred slot when its name matches, else the
// lowest one; -1 when none.
LONG UiFindPresetIndexByName(SettingsContext* ctx, LPCWSTR name, LONG preferred);

// Parts of the dialog procedure in page_commands.cpp, each answering what the procedure
// returns for the message.
// Commands 1, 2, 6, 7 and 8 of a dialog: checks of the page, then EndDialog.
INT_PTR UiRunCloseCommand(SettingsContext* ctx, PageEntry* page, HWND window, WORD command);
// Commands 11111 and 22222 (flagged: a control of flag kUiControlSavesPreset gave it).
INT_PTR UiRunPresetCommand(SettingsContext* ctx, PageEntry* page, HWND window, WORD command, ControlEntry* control,
                           BOOL flagged);
// PSN_APPLY.
INT_PTR UiApplyPage(SettingsContext* ctx, PageEntry* page, HWND window);
// The page check of Apply and the preset commands: 1 when the page's node accepts the
// current settings.
BOOL UiCheckPageAccepts(SettingsContext* ctx, PageEntry* page);

// A child window's rectangle in its parent's client coordinates.
RECT UiChildRect(HWND child, HWND parent);
