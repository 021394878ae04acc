// Functions of other feature modules that the settings-file dialogs call, declared as their
// owners define them; refusing stand-ins (pending_files.cpp) until those modules are built.
#pragma once

#include <platform/windows.h>

#include "qsvl/context.h"

// Preset module: the buffer that receives the complete result of the last successful file
// dialog (1025 characters), and the process-wide offset of its first file name.
WCHAR* UiGetOpenFileBuffer(SettingsContext* ctx);
void UiSetOpenFileNameOffset(SettingsContext* ctx, DWORD offset);
// Colour-matching module: the hook of the colour-profile variant of the bitmap page.
UINT_PTR UiProfileFileDialogHook(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
