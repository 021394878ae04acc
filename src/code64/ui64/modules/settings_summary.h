// The settings summary: a multi-line text of the current settings painted into a text
// control (the status dialog's list, and the status boxes of the preset maintenance,
// restriction and version dialogs), and the item hook of the status dialog.
#pragma once

#include <platform/windows.h>

#include "qsvl/context.h"

// Characters of the text buffers: a control with a summary list, and one without.
constexpr DWORD kSummaryTextChars = 10240;
constexpr DWORD kSummaryPlainChars = 1025;
// The summary stops with the cut-off mark once fewer than this many characters stay free.
constexpr DWORD kSummaryReserveChars = 256;

// The status dialog's item hook: WM_PAINT of its summary list rebuilds the text; always 0
// so that painting goes on.
LONG UiStatusPageItemHandler(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, UINT message, WPARAM wParam);
// The tray-table row of a tray value: its tray number and the string that names the tray;
// false when the value has no row.
bool UiFindTrayRow(WORD value, DWORD* tray, WORD* display);
// Builds the summary of the control's summary list (or, without a list, the text of its
// string setting or its own window text) and sets it into the control when it differs.
void UiPaintSummaryText(SettingsContext* ctx, PageEntry* page, ControlEntry* entry);
