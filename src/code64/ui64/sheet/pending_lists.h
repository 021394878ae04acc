// Functions of other concerns that the list, button, scroll, tab and tree kinds call, declared
// as their owners declare them. Their definitions in pending_lists.cpp refuse the call until
// the owners' files are linked in their place.
#pragma once

#include <platform/windows.h>

#include "qsvl/context.h"

// Change cycle and page refresh.
int UiOnValueChanged(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, LONG value, DWORD store);
int UiCommitControlValue(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, LONG value);
int UiCheckNodeAfterChange(SettingsContext* ctx, PageEntry* page, const ModelNode* node);
BOOL UiRunNodeActionList(SettingsContext* ctx, PageEntry* page, const ModelNode* node, DWORD changeAction);
void UiRefreshPage(SettingsContext* ctx, PageEntry* page, DWORD full);

// Button captions.
DWORD UiLoadButtonCaptionId(SettingsContext* ctx, ControlEntry* entry);
void UiClearButtonCaptionId(SettingsContext* ctx);

// Control kinds' shared drawing and dispatch.
int UiShowControlValue(SettingsContext* ctx, PageEntry* page, ControlEntry* entry);
HDC UiGetControlDC(SettingsContext* ctx, HWND window);
void UiReleaseControlDC(SettingsContext* ctx, HWND window, HDC dc);
int UiDrawButtonFace(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, HWND captionWindow, HDC dc,
                     RECT* rect, DWORD style, BOOL pressed, BOOL focused);
void UiFillSolidRect(HDC dc, const RECT* rect, COLORREF colour);
void UiDrawValuePicture(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, HDC dc, const RECT* rect);

// Pictures of the settings.
void UiBeginPictureBatch(SettingsContext* ctx);
void UiFlushPictureBatch(SettingsContext* ctx, HWND window, RECT* rect);
void UiComposePicture(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, HDC dc, const RECT* rect, LONG x, LONG y,
                      DWORD pictureId, DWORD flags, DWORD mode);
void UiDrawSettingsPicture(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, HWND window, const RECT* rect,
                           DWORD pictureId, DWORD flags, DWORD mode);
HBITMAP UiLoadPictureBitmap(SettingsContext* ctx, DWORD pictureId);
int UiPicturePalette(void* ignored, LONG mode, DWORD flags);

// Preset lists.
void UiReadPresetListText(HWND list, DWORD row, DWORD which, WCHAR* buffer);
