// Services of the feature modules that the pages call and that are not built yet: the preset
// module's list texts and duplicate-name selection, and the file dialogs' extension test. Each
// refuses plainly (ERROR_CALL_NOT_IMPLEMENTED) until its module exists, so that a caller
// takes its failure branch instead of acting on a made-up answer.
#pragma once

#include <platform/windows.h>

#include "qsvl/context.h"

// The name (which 1) or comment (which 2) of a preset list's row into the buffer (1025
// characters); the buffer is emptied.
void UiReadPresetListText(HWND list, DWORD row, DWORD which, WCHAR* buffer);
// Looks for another preset of the name being saved; the slot, or -1.
int UiSelectPresetAndNotify(SettingsContext* ctx, HWND window, LONG preferred);
// 1 when the file can be opened for reading.
BOOL UiFileExists(LPCWSTR path);
// 1 when the extension matches the file filter of the page's file-dialog kind.
BOOL UiMatchFileExtension(PageEntry* page, LPCWSTR extension);
