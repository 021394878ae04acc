// Functions of the other concerns of the sheets that the custom-control procedure and the
// edit kinds call, declared as their owners define them.
#pragma once

#include <platform/windows.h>

#include "controls/control_kinds.h"
#include "qsvl/context.h"

// Item hooks.
int UiRunItemHooks(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, UINT message, WPARAM wParam,
                   LPARAM lParam);
// Control kinds and their dispatch.
const ControlKind* UiFindControlKind(DWORD kind);
int UiDispatchControlCommand(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, WPARAM wParam,
                             LPARAM lParam);
int UiDispatchControlMessage(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, UINT message,
                             WPARAM wParam, LPARAM lParam);
ControlEntry* UiControlFromPoint(PageEntry* page, LONG x, LONG y);
int UiDrawValuePicture(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, HDC dc, const RECT* rect);
// Balloon tooltips.
int UiShowTooltip(SettingsContext* ctx, ControlEntry* entry, HWND pageWindow, LONG x, LONG y);
// Sliders and repeating buttons.
int UiPaintSlider(SettingsContext* ctx, PageEntry* page, ControlEntry* entry);
int UiPaintSliderReversed(SettingsContext* ctx, PageEntry* page, ControlEntry* entry);
int UiStepLinkedControls(SettingsContext* ctx, PageEntry* page, ControlEntry* entry);
// The change cycle.
BOOL UiOnValueChanged(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, LONG value, DWORD store);
