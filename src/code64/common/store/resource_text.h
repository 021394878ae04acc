// The string resource module of a context, its texts with their decorations, and the
// formatting of values for display.
//
// The string module is the library at CfgGetLocalizedFilePath: the driver directory and
// the model's resource-library name with the display language's two letters before the
// extension (QXRESUS.DLL for "us", QXRESGM.DLL for "gm"). It lives in the store layer
// because finding it and decorating custom sizes read the printer's store. The graphics
// driver's build has no resource modules: its contexts load none and every text is empty.
#pragma once

#include "qsvl/context.h"
#include "qsvl/settings.h"

#include <string>

// Decoration kinds of the text decoration table.
constexpr DWORD kDecorateItemText = 1;    // ":" and the text of the row's setting
constexpr DWORD kDecoratePaperSize = 2;   // " (W x L unit)" of a custom size
constexpr DWORD kDecorateUnit = 3;        // the text becomes the display unit's text
constexpr DWORD kDecorateByModules = 4;   // the feature modules may rewrite it (event 16)
constexpr DWORD kDecorateSizeRange = 5;   // a format filled with the custom-size limits
constexpr DWORD kDecorateCustomMedia = 6; // a custom media name replaces the text (switches on)

// Rows {string id, ItemId (0: none), kind}; CfgGetTextDecorationRowCount rows, then a row
// whose string id is 0. Searched in order for the first row with a string id.
struct TextDecorationRow {
    DWORD stringId;
    DWORD itemId;
    DWORD kind;
};
const TextDecorationRow* CfgGetTextDecorationTable();
int CfgGetTextDecorationRowCount();

// String ids of the unit texts.
constexpr UINT kUnitTextMetric = 153;
constexpr UINT kUnitTextInch = 154;

// The context's string module, loaded at first use; none when it cannot be loaded (the
// next call tries again) and always none in the graphics driver.
HMODULE CfgLoadStringModule(SettingsContext* ctx);
// Frees the string and bitmap modules the context holds and clears both.
void CfgFreeResourceModules(SettingsContext* ctx);
// (CfgLoadResourceText is declared in qsvl/settings.h.) The buffer is emptied first; when
// the string module can be had the text is loaded (at most capacity - 1 characters) and,
// with `decorate`, decorated. Answers the resulting length.
// Decorates a loaded text in place (at most capacity - 1 characters).
void CfgDecorateResourceText(SettingsContext* ctx, UINT id, WCHAR* buffer, int capacity);

// Kind 6 once its switches are on: the custom media name of the setting (its first 256
// characters) replaces the text in the buffer; an empty name leaves the text as loaded.
constexpr int kCustomMediaNameChars = 257;
void CfgDecorateCustomMediaName(SettingsContext* ctx, WORD itemId, WCHAR* buffer, int capacity);

// A non-negative value with d decimals, d being how often the scale divides by 10 while it
// is above 1 (10: 1, 100: 2, 1000: 3, 10000: 4; 0 or above 4: the plain value); then a
// decimal comma for the European display languages. The buffer holds at least
// kFixedPointChars characters. A negative value is formatted as 0.
constexpr int kFixedPointChars = 24;
WCHAR* CfgFormatFixedPoint(WCHAR* buffer, LONG scale, LONG value, const SettingsContext* ctx);
// One end of a custom-size range, a value in display units: 0.1 mm with its tenth, except that
// whole millimetres lose their ".0" (297.0 becomes 297), or 0.01 inch with two decimals.
std::u16string CfgFormatRangeEnd(LONG displayValue, BOOL metric, const SettingsContext* ctx);
// Every "." becomes "," from the end of the text back to its first "(" (kept as it is).
WCHAR* CfgUseDecimalComma(WCHAR* text);

// 1 and the open file (read access, positioned after the header size field) when the file
// at the path (as 8-bit text of at most 260 bytes) is a bitmap file whose info header is 40
// bytes long; else 0 with the handle INVALID_HANDLE_VALUE.
BOOL CfgOpenBmpFile(LPCWSTR path, HANDLE* file);
