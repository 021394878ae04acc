// The dialog launcher: every secondary dialog of the user interface (a settings-file dialog,
// a nested sheet of sub-pages or a modal dialog) opened from a page id of the PageTable, with
// the device mode saved before it and given back when it is cancelled; and the two helpers
// the common dialog procedure calls for every message.
#pragma once

#include <platform/windows.h>

#include "qsvl/context.h"

// Page flags of the launcher: a user sub-dialog, and the flags of nested sheets of sub-pages.
constexpr DWORD kUiUserSubDialogPage = 0x20;
constexpr DWORD kUiNestedSheetPages = 0xF0;

// The file commands a settings-file dialog's hook leaves in the WorkRecord.
constexpr DWORD kUiFileCommandExport = 5001;
constexpr DWORD kUiFileCommandLoad = 5002;
constexpr DWORD kUiFileCommandDelete = 5003;

// Shows the dialog of the page id; the sheet page flags ask for a nested sheet of the pages
// with those flags. The dialog's result; -1 when the context's string module is missing
// (or a file dialog's buffers cannot be had); 0 when the page id is not in the PageTable.
// Accepted: the feature modules hear event 35 with the opening page, which is marked changed
// and refreshed; cancelled: the device mode is restored and the modules hear event 34.
int UiShowDialog(SettingsContext* ctx, DWORD sheetPageFlags, DWORD pageId, HWND owner);

// Clears ActionDialogGuard and ActionDialogNode when the force flag is set or the message
// closes or commits a dialog (PSN_APPLY, PSN_RESET; IDOK, IDCANCEL, IDYES, IDNO, IDCLOSE).
void UiClearPendingOnClose(SettingsContext* ctx, UINT message, WPARAM wParam, NMHDR* header, DWORD force);

// Help of a visible control of a page at WM_HELP (HELP_WM_HELP to the control) and
// WM_CONTEXTMENU (HELP_CONTEXTMENU to the control, or to the page for controls of kind 4).
void UiShowContextHelp(HWND pageWindow, HWND controlWindow, UINT message);

// 0 for the status dialog (1020) and the version dialog (1025), whose OK leaves the opening sheet
// page unchanged; 1 for every other page.
BOOL UiMarksSheetChanged(DWORD pageId);
