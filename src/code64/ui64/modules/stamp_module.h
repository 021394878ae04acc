// The stamp, overlay and margin module (feature module 1): the stamp list of the edit page
// and its three stamp dialogs (text stamp, image stamp, overlay), the font combos of the text
// stamp, header/footer and copy-protection dialogs filled with the screen's TrueType
// families, the margin dialog made compact on products without its edge, crop and creep
// options, and the stamp previews over the page pictures.
#pragma once

#include <platform/windows.h>

#include <string>

#include "qsvl/context.h"

// The stamp list: at most kUiStampMax stamps; the first kUiStampFixedRows cannot be deleted.
constexpr LONG kUiStampMax = 32;
constexpr LONG kUiStampFixedRows = 5;
// Kinds of a stamp (zdmWmKind).
constexpr DWORD kUiStampKindText = 1;
constexpr DWORD kUiStampKindImage = 2;
constexpr DWORD kUiStampKindOverlay = 3;
// Row text of a stamp whose kind is none of the three.
constexpr const char16_t* kUiStampReadError = u"read error";

// Messages and dialog titles.
constexpr UINT kUiMsgStampDelete = 10029;           // delete the selected stamp?
constexpr UINT kUiMsgStampFixed = 10041;            // the first stamps cannot be deleted
constexpr UINT kUiMsgStampDeleteNoOverlay = 10063;  // delete? (products without overlays)
constexpr UINT kUiTitleModifyTextStamp = 1165;
constexpr UINT kUiTitleModifyImageStamp = 1166;
constexpr UINT kUiTitleModifyOverlay = 1167;

// Change-flag bits the stamp buttons raise for the next dialog, with a control or string id
// in the low 16 bits: run that control's node actions and clear the stamp fields; take that
// string as the title.
constexpr DWORD kUiChangeRunControlActions = 0x20000000u;
constexpr DWORD kUiChangeDialogTitle = 0x2000000u;
// The product feature bit of the margin dialog's edge, crop and creep options.
constexpr int kUiFeatureBitMarginOptions = 6;

// Item handlers by page: the stamp pages (1003, 1022, 1023, 1037), the margin dialog and the
// copy-protection dialog. 1 when the message was handled.
int UiStampItemHook(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, UINT message, WPARAM wParam,
                    LPARAM lParam);
int UiMarginItemHook(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, UINT message, WPARAM wParam,
                     LPARAM lParam);
int UiCopyProtectItemHook(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, UINT message, WPARAM wParam,
                          LPARAM lParam);
// The margin dialog without its edge, crop and creep controls: they shrink to one pixel at
// the marker, the buttons move up to the marker and the dialog gets shorter.
void UiCompactMarginDialog(HWND dialog);
// "(low to high mm)" or "(low to high in)": a range of lengths given in 1/1200 inch, in the
// display unit the length boxes show; empty without the resource text.
std::u16string UiLengthRangeText(SettingsContext* ctx, LONG low, LONG high);

// Font combos. Fill: the screen's TrueType families, the row of the font setting selected
// (else the default font's row, else row 0, whose name the setting then takes). Store: the
// selected row's name into the setting. Reset (after a Default button): the locked default
// on the header/footer and copy-protection dialogs, else the default font name.
int UiFillFontCombo(SettingsContext* ctx, PageEntry* page, ControlEntry* combo, DWORD fontSetting);
int UiStoreFontSelection(SettingsContext* ctx, PageEntry* page, ControlEntry* combo, DWORD fontSetting);
int UiResetFontCombo(SettingsContext* ctx, PageEntry* page, ControlEntry* control, DWORD fontSetting, DWORD comboId);

// The RECT's corners from screen to the window's client coordinates; 1.
int UiScreenToClientRect(HWND window, RECT* rect);
