// Services the control kinds call that are built elsewhere in the user interface and not
// yet joined to these files; each answers a clear refusal until its own file lands.
#pragma once

#include <platform/windows.h>

#include "qsvl/context.h"

struct ModelNode;

// Item hooks, control values and owner-drawn value pictures of the UI frame.
int UiRunItemHooks(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, UINT message, WPARAM wParam,
                   LPARAM lParam);
LONG UiGetControlValue(SettingsContext* ctx, ControlEntry* entry);
DWORD UiFindValuePicture(ControlEntry* entry, DWORD valueId);

// The change cycle.
DWORD UiGetNodeValueId(const ModelNode* node, const BYTE* value, const BYTE** list);
BOOL UiOnValueChanged(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, LONG value, DWORD store);
BOOL UiCommitControlValue(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, LONG value);
BOOL UiIsControlLocked(SettingsContext* ctx, ControlEntry* entry);

// Balloon tooltips.
void UiShowTooltipAt(SettingsContext* ctx, ControlEntry* entry, HWND pageWindow, int x, int y, int index);
