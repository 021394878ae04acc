// The user interface's access to settings through controls: a control's logical value and
// its write, the text setting of a control by id, the display text of a setting's value and
// the tray kept with a custom paper size.
#pragma once

#include <span>

#include <platform/windows.h>

#include "qsvl/context.h"
#include "settings/display_names.h"

// Characters a buffer of UiGetControlText and UiFormatItemValue callers must hold at least.
constexpr DWORD kUiControlTextChars = 1025;

// Logical value of the control's setting (decoded through its descriptor); 0 without one.
LONG UiGetControlValue(SettingsContext* ctx, ControlEntry* entry);
// Logical write through the control's descriptor (change mark, change flags, linked values);
// nothing without one.
void UiSetControlValue(SettingsContext* ctx, ControlEntry* entry, LONG value);
// The text setting of the first control with that id in any page, into a buffer of
// kUiControlTextChars characters ("wrong" for a setting that is no text); 0 when no control
// has that id (the buffer is then left alone), else 1.
int UiGetControlText(SettingsContext* ctx, DWORD controlId, WCHAR* buffer);
// Stores the text into the text setting of that control (cut to the field); nothing when no
// control has that id or its setting is no text.
void UiSetControlText(SettingsContext* ctx, DWORD controlId, LPCWSTR text);
// Display text of the current value of the setting with that name key, at most size - 1
// characters and a terminator.
void UiFormatItemValue(SettingsContext* ctx, DWORD nameKey, WCHAR* buffer, DWORD size);
// The tray kept with the custom-size slot of a custom paper code (256, 384-393, 448): mode 0
// answers it, mode 1 also writes it to dmDefaultSource and answers 1; other modes and codes 0.
LONG UiGetCustomSizeTray(SettingsContext* ctx, DWORD paperCode, DWORD mode);

// The value map of display names (the settings library's one table, display_names.def): a
// list value with a row is shown by the row's string.
using UiDisplayNameRow = DisplayNameRow;
std::span<const UiDisplayNameRow> UiGetDisplayNameTable();
// The string id of a list value: the rows applied in order, each to the result of the rows before.
DWORD UiMapDisplayName(DWORD valueCode);
