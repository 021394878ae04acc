// The TrueType font substitution module (feature module 6): the font page of the device
// sheet and the user's font dialog list the system's TrueType families, each with the device
// font that replaces it when printing, beside the printer's device fonts. Choosing a device
// font for a family rebuilds the context's font-substitution table from the list.
#pragma once

#include <platform/windows.h>

#include <string>

#include "qsvl/context.h"

// A row of the TrueType list: the face padded with blanks to kUiTtfFaceChars characters,
// then " > ", then the substitute's name, which therefore starts at kUiTtfSubstituteAt.
constexpr int kUiTtfFaceChars = 31;
constexpr int kUiTtfFaceCut = 32;          // the face part of a row: the face and its padding
constexpr int kUiTtfSubstituteAt = 34;

// What the font enumeration callback adds to: the TrueType list (rows with substitutes) or a
// font combo box (the face, with its row index as item data).
struct UiFontEnumParam {
    SettingsContext* ctx;
    HWND control;
    WCHAR* buffer;   // kUiControlTextChars characters of room for a row
};

// Every page message of pages 1009 and 4004 goes to the handler; 0 for other pages.
int UiTrueTypeItemHandler(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, UINT message, WPARAM wParam,
                          LPARAM lParam);
// EnumFontFamiliesW callback: skips fonts that are not TrueType and vertical faces (a leading
// "@"); adds the family to the list or combo of the UiFontEnumParam. A list row shows the
// table's printer font for the face, or, with no row, that of the face's class, which is the
// row's item data. Always 1 (go on).
int CALLBACK UiEnumTrueTypeFace(const LOGFONTW* font, const TEXTMETRICW* metrics, DWORD fontType, LPARAM param);
// Fills a list box (LB_ADDSTRING rows) or combo box (CB_ADDSTRING) with the screen's TrueType
// families through UiEnumTrueTypeFace, with the desktop window's DC.
void UiEnumScreenTrueTypeFaces(SettingsContext* ctx, HWND control);
// The substitution table from the list's rows: one entry for each row whose substitute is not
// the printer font of its face's class (the row's item data, a CfgFontClass), after the
// table's rows for families the list does not show. UiSetFontSubstTable's answer, -1 when the
// list's count cannot be read.
LONG UiRebuildFontSubstTable(SettingsContext* ctx, HWND list);
// The text of a row of a list box or combo box; empty when the row does not exist or its
// text would not fit the shared text buffer.
std::u16string UiListRowText(HWND listOrCombo, LRESULT row);
