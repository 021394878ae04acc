// Services of the feature modules that the pages and the controls call, declared in one place:
// the preset module's list texts and duplicate-name selection (modules/preset_module.cpp) and
// the settings-file dialogs (modules/file_dialogs.cpp, modules/file_dialog_hook.cpp). Each is
// built in its module and answers as its comment below says.
#pragma once

#include <platform/commdlg.h>
#include <platform/windows.h>

#include "qsvl/context.h"

// The name (which 1) or comment (which 2) of a preset list's row into the buffer (1025
// characters); the buffer is emptied.
void UiReadPresetListText(HWND list, DWORD row, DWORD which, WCHAR* buffer);
// Looks for another preset of the name being saved; the slot, or -1.
int UiSelectPresetAndNotify(SettingsContext* ctx, HWND window, LONG preferred);
// 1 when the file can be opened for reading.
BOOL UiFileExists(LPCWSTR path);
// 1 when the last four characters of a name (".vst") match the pattern of the page's file-dialog
// kind (any name for "*.*").
BOOL UiMatchFileExtension(PageEntry* page, LPCWSTR extension);

// Settings-file dialogs (modules/file_dialogs.h): the page kind (non-zero for the file-dialog
// kinds 0x100-0x2000 of the page flags), its filter pattern, the dialog record's set-up, the dialog itself
// and its hook.
int UiIsFileDialogPage(PageEntry* page);
LPCWSTR UiGetFileDialogFilter(PageEntry* page);
void UiPrepareFileDialog(SettingsContext* ctx, PageEntry* page, OPENFILENAMEW* dialog);
int UiRunFileDialog(SettingsContext* ctx, PageEntry* page, OPENFILENAMEW* dialog, WCHAR* fileBuffer);
UINT_PTR UiFileDialogHookProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

