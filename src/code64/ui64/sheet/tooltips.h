// Balloon tooltips of the pages: a hidden popup made when the pointer rests on a control and
// shown by a one-second timer of the page while the pointer stays there. At most one balloon
// exists per context; its state is in the WorkRecord's frame.
#pragma once

#include <platform/windows.h>

#include "qsvl/context.h"

// Timer id of the balloon on the page window.
constexpr UINT_PTR kUiBalloonTimerId = 1;

// Schedules the balloon of the control for the screen point (x, y) and the item index (-1:
// a combo's current selection), or closes any shown balloon when the control is null.
void UiShowTooltipAt(SettingsContext* ctx, ControlEntry* entry, HWND pageWindow, int x, int y, int index);
// UiShowTooltipAt with index -1.
void UiShowTooltip(SettingsContext* ctx, ControlEntry* entry, HWND pageWindow, int x, int y);
// The page's WM_TIMER: shows the pending balloon when the pointer still lies on its control.
void UiBalloonTimer(SettingsContext* ctx, HWND pageWindow);
// Paints the shown balloon: pale yellow, black text inset by 2 pixels.
void UiPaintBalloon(SettingsContext* ctx);
