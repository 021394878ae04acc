// Functions the property sheets and the dialog launcher call that other work builds: the page
// and dialog procedures, the page refresh, the re-initialisation of the named combo boxes after
// a settings file was loaded, the settings-file dialogs and the device-sheet plug-in. Each is
// declared as its owner defines it; until it exists it refuses (ERROR_CALL_NOT_IMPLEMENTED).
#pragma once

#include <platform/commdlg.h>
#include <platform/windows.h>

#include "qsvl/context.h"

// Page and dialog procedures.
INT_PTR UiPageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR UiDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Refresh of a page; full 1 treats every setting as changed.
void UiRefreshPage(SettingsContext* ctx, PageEntry* page, DWORD full);

// The named combo boxes and lists initialised again on their open pages.
void UiRefreshSourceTrayCombos(SettingsContext* ctx);
void UiRefreshPaperSizeCombos(SettingsContext* ctx);
void UiRefreshOutputCombos(SettingsContext* ctx);
void UiRefreshLayoutLists(SettingsContext* ctx);
void UiRefreshPresetControls(SettingsContext* ctx);

// Settings-file dialogs: the page kind, its filter pattern, the dialog record's set-up, the
// dialog itself and its hook.
int UiIsFileDialogPage(PageEntry* page);
LPCWSTR UiGetFileDialogFilter(PageEntry* page);
void UiPrepareFileDialog(SettingsContext* ctx, PageEntry* page, OPENFILENAMEW* dialog);
int UiRunFileDialog(SettingsContext* ctx, PageEntry* page, OPENFILENAMEW* dialog, WCHAR* fileBuffer);
UINT_PTR UiFileDialogHookProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The device-sheet plug-in's page: added at the sheet's start, released at its end.
void UiLoadSheetExtension(SettingsContext* ctx);
void UiUnloadSheetExtension(SettingsContext* ctx);
