// Pictures of the settings: bitmaps of the two resource modules (or bitmap files) drawn over
// a control's background, recoloured for a colour-adjustment sample, and composed off screen
// before they are copied to the window in one step.
#pragma once

#include <platform/windows.h>

#include "qsvl/context.h"

// Drawing flags.
constexpr DWORD kPictureKeepBackground = 0x1;
constexpr DWORD kPictureNaturalSize = 0x2;
constexpr DWORD kPictureOpaque = 0x4;
constexpr DWORD kPictureCentreX = 0x10;
constexpr DWORD kPictureRight = 0x20;
constexpr DWORD kPictureCentreY = 0x40;
constexpr DWORD kPictureBottom = 0x80;

// Draws the picture (with the offsets and flags of its picture-table row) into the window's
// client area, or without a window into the rectangle of the shared paint DC (centred). The
// background colour of the work record is given back afterwards.
void UiDrawSettingsPicture(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, HWND window, const RECT* rect,
                           DWORD pictureId, DWORD flags, DWORD mode);
// Composes one picture into the DC within the rectangle, (x, y) from the rectangle's corner
// naming the picture's left, centre or right (top, centre, bottom) as the flags say. The
// picture is a resource id below 0x10000, a bitmap file path ("X:..."), a bitmap name of the
// bitmap module, or 0 for the bitmap in the work record's picture slot.
void UiComposePicture(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, HDC dc, const RECT* rect, LONG x,
                      LONG y, ULONG_PTR picture, DWORD flags, DWORD mode);
// The plain composition of a resource picture at its own size (the alternate drawing).
void UiComposePlainPicture(SettingsContext* ctx, HDC dc, const RECT* rect, LONG x, LONG y, DWORD pictureId,
                           DWORD flags);
// Off-screen composition: pictures drawn between the two land in one bitmap that the flush
// copies to the window's client area or to the rectangle of the shared paint DC.
void UiBeginPictureBatch(SettingsContext* ctx);
void UiFlushPictureBatch(SettingsContext* ctx, HWND window, const RECT* rect);

// The module a picture id comes from: 0 the string module, 1 the bitmap module, -1 none.
LONG UiGetPictureModuleKind(DWORD pictureId);
// Loading: the bitmap of an id (the caller deletes it), the bitmap of a name in the bitmap
// module, the raw device-independent bitmap of an id (its size in *size), a bitmap file.
HBITMAP UiLoadPictureBitmap(SettingsContext* ctx, DWORD pictureId);
HBITMAP UiLoadNamedPicture(SettingsContext* ctx, LPCWSTR name);
const BYTE* UiLoadPictureResource(SettingsContext* ctx, DWORD pictureId, DWORD* size);
HBITMAP UiLoadBmpFile(LPCWSTR path, LONG* width, LONG* height);

// A colour through the six colour-adjustment parameters of the work record (50 neutral);
// with the grey flag its luminance.
COLORREF UiAdjustPictureColour(SettingsContext* ctx, COLORREF color, BOOL grey);
// Draws an icon of the string module at the window's corner (not available: refused).
void UiDrawPictureToWindow(SettingsContext* ctx, HWND window, DWORD iconId);
// Major x 100 + minor of the common controls, 0 when the library or its entry is missing.
DWORD UiGetCommonControlsVersion();

// Palette handling of 256-colour displays: non-zero when the display needs it. The window
// system's surfaces hold 32-bit colour and give every colour back exactly (the test of
// 0xFF3333 against its nearest colour always matches), so no palette is needed: the answer is
// 0 and a DC is left as it is.
int UiPicturePalette(void* dc, LONG index, DWORD colour);
