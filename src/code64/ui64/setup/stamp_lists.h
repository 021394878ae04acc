// The stamp list and the ten custom paper sizes of a printer, seen from the user interface:
// list operations over the settings store's one-entry loads and stores, and the driver
// defaults from the model INI. Both lists live in the per-printer settings INI, one section
// per entry ("Stamp<n><language>", "FreeSize<n><language>"), with "StampCount" and
// "FreeSizeCount" in the language section.
#pragma once

#include <platform/windows.h>

#include "qsvl/context.h"

// Custom-size slots of a printer.
constexpr DWORD kUiFreeSizeSlots = 10;
// Driver defaults of a slot the model INI leaves open: A4 in 1/1200 inch, tray 4, portrait.
constexpr LONG kUiFreeSizeDefaultWidth = 9921;
constexpr LONG kUiFreeSizeDefaultLength = 14031;
constexpr LONG kUiFreeSizeDefaultTray = 4;
constexpr LONG kUiFreeSizeDefaultOrientation = 1;
// Resource string of slot 0's caption; slot i uses this + i.
constexpr UINT kUiFreeSizeFirstCaption = 109;

// The language section's name: the two-letter code of the display-language setting ("us"
// when it has none).
LPCWSTR UiGetLanguageSectionName(SettingsContext* ctx);

// Stamps. Removes stamp n (n below the count); the later stamps move up one place and the
// count drops by one. 0 when n is not a stamp of the list.
BOOL UiDeleteStampEntry(SettingsContext* ctx, DWORD n);
// Loads and stores every stamp of the list again (in the current format); the settings are
// left as they were. A stamp that cannot be loaded is left as it is.
BOOL UiRefreshStampList(SettingsContext* ctx);
// "StampCount" of the model INI's language section, 0 when missing.
DWORD UiReadModelStampCount(SettingsContext* ctx);
// Stamp n (or the named section) of the model INI into the current stamp settings; the
// settings-file load's answer.
BOOL UiLoadModelStamp(SettingsContext* ctx, DWORD n);
BOOL UiLoadModelStampSection(SettingsContext* ctx, LPCWSTR section);
// "StampCount" of the section of the file, 0 when missing.
DWORD UiReadFileStampCount(LPCWSTR file, LPCWSTR section, SettingsContext* ctx);
// Stamp n (or the named section) of the file into the current stamp settings.
BOOL UiLoadFileStamp(LPCWSTR file, DWORD n, SettingsContext* ctx);
BOOL UiLoadFileStampSection(LPCWSTR file, LPCWSTR section, SettingsContext* ctx);

// Custom sizes. Sets the ten rows to the driver defaults (captions from the resources,
// sizes from the model INI or the defaults above).
BOOL UiLoadFreeSizeList(SettingsContext* ctx);
// Stores the ten rows into the per-printer settings INI; the settings are left as they were.
BOOL UiStoreAllFreeSizes(SettingsContext* ctx);
// Loads and stores every slot again; a slot that cannot be loaded is left as it is.
BOOL UiRefreshFreeSizeList(SettingsContext* ctx);
// 10 when the model INI's language section has "FreeSizeCount" = 10, else 0.
DWORD UiReadModelFreeSizeCount(SettingsContext* ctx);
// "FreeSizeCount" = n into the per-printer settings INI's language section.
BOOL UiWriteFreeSizeCount(SettingsContext* ctx, DWORD n);
// Slot i (or the named section) of the model INI into the custom-size settings; name,
// width and length the section does not hold are left empty or 0.
BOOL UiLoadModelFreeSize(SettingsContext* ctx, DWORD i);
BOOL UiLoadModelFreeSizeSection(SettingsContext* ctx, LPCWSTR section);
