// Functions of the other concerns of the sheets that the change cycle, the refresh and the
// painted texts call, declared as their owners declare them.
#pragma once

#include <platform/windows.h>

#include "qsvl/context.h"

// Control values and item hooks.
LONG UiGetControlValue(SettingsContext* ctx, ControlEntry* entry);
void UiSetControlValue(SettingsContext* ctx, ControlEntry* entry, LONG value);
int UiRunItemHooks(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, UINT message, WPARAM wParam,
                   LPARAM lParam);
void UiRefreshPresetControls(SettingsContext* ctx);
void UiRefreshLayoutLists(SettingsContext* ctx);
// Balloon tooltips (a null control closes the balloon).
void UiShowTooltip(SettingsContext* ctx, ControlEntry* entry, HWND pageWindow, int x, int y);
// Dialog launcher.
int UiShowDialog(SettingsContext* ctx, DWORD sheetPageFlags, DWORD pageId, HWND owner);
// Control kinds.
const WORD* UiGetKindRecord(const ControlEntry* entry, DWORD type);
int UiInitControl(SettingsContext* ctx, PageEntry* page, ControlEntry* entry);
int UiShowControlValue(SettingsContext* ctx, PageEntry* page, ControlEntry* entry);
HDC UiGetControlDC(SettingsContext* ctx, HWND window);
void UiReleaseControlDC(SettingsContext* ctx, HWND window, HDC dc);
LRESULT CALLBACK UiLockPictureProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Picture composition.
int UiComposePicture(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, HDC dc, const RECT* rect, LONG x,
                     LONG y, DWORD pictureId, DWORD flags, DWORD mode);
