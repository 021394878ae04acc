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
// Icons of the string module: drawn at (x, y) of a DC, or at the corner of a window's client
// area through a window DC. A missing module, icon or DC draws nothing.
void UiDrawResourceIcon(SettingsContext* ctx, HDC dc, LONG x, LONG y, DWORD iconId);
void UiDrawPictureToWindow(SettingsContext* ctx, HWND window, DWORD iconId);
// Major x 100 + minor of the common controls, 0 when the library or its entry is missing.
DWORD UiGetCommonControlsVersion();

// Palette of 256-colour displays. The first call tests the display once for the process: a
// palette is needed when the display's nearest colour to 0xFF3333 is another colour. Without
// a DC the answer is that need (1 or 0). When no palette is needed nothing is done and the
// answer is 0. Otherwise index -1 selects a palette made from the shared 256 entries into
// the DC (foreground), realises it and answers the palette selected before (an HPALETTE; the
// caller selects it back and deletes the one made); an index 0-255 sets that shared entry to
// the colour and answers 1; other indexes answer 0.
ULONG_PTR UiPicturePalette(HDC dc, LONG index, COLORREF colour);
// Forgets the display test and the shared entries (the next call tests the display again).
void UiForgetPicturePalette();
