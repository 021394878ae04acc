// Presets, quality sets, stamps and custom paper sizes, for the library's users: the
// lists kept in the per-printer settings INI and loading their entries into a context.
#pragma once

#include <platform/wintypes.h>

#include "qsvl/context.h"

// --- Presets and quality sets (store/presets.cpp) ---

// The default face name of new settings into out (at least 32 characters): the Japanese
// gothic face with a Japanese resource file, else "Arial".
void StoGetDefaultFontName(SettingsContext* ctx, WCHAR* out);

constexpr LONG kPresetSlots = 16;        // PresetList0 .. PresetList15; 0 is the fallback
constexpr DWORD kListPathChars = 261;    // a listed file path with its terminator

// The lists' keys. Key buffers hold at least 32 characters; part 1 appends "Name", part 2
// "Comment".
void StoFormatPresetKey(WCHAR* out, LONG n, LONG part);
void StoFormatQualityKey(WCHAR* out, LONG n);
LONG StoReadPresetCount(SettingsContext* ctx);   // "Count", 0 when missing
LONG StoReadQualityCount(SettingsContext* ctx);  // "QualityCount", 0 when missing

// Appends {file, name, comment} as entry "Count" and then raises "Count" (under the
// settings mutex, so a reader never sees the count before the entry); empties the cache.
// 0 when a write failed.
LONG CfgAppendPresetEntry(SettingsContext* ctx, LPCWSTR file, LPCWSTR name, LPCWSTR comment);
// "Count" := 0 and the cache emptied; 0 when the write failed.
LONG CfgClearPresetList(SettingsContext* ctx);
// 1 for a preset the user may not remove: the fallback entry 0, a file that says
// "Readonly" = 1, or a file kept in the read-only list folder.
BOOL StoIsBuiltInPreset(SettingsContext* ctx, LONG n);
// Removes entry n: later entries move down one, then "Count" is written once, all under
// the settings mutex. Refused (0, last error ERROR_ACCESS_DENIED) for a built-in preset;
// 0 for an n outside the list or a failed write.
BOOL StoRemovePresetEntry(SettingsContext* ctx, LONG n);

// Loads the preset file a list key names (PresetList0 when the key's value is empty), fixes
// the watermark stamp, packs the slot and notifies the modules. 1 when the file loaded.
BOOL StoLoadPresetByKey(SettingsContext* ctx, LPCWSTR listKey);
// Preset n (0-15); any other n does nothing and answers 0.
BOOL StoLoadPresetByIndex(SettingsContext* ctx, LONG n);
// Quality set n ("QualityList%d") and its name into wdmUserSetName.
BOOL StoLoadQualityEntry(SettingsContext* ctx, LONG n);

// --- Stamps (store/stamps.cpp) ---

constexpr LONG kStampNotCounted = 256;  // a stamp number that never changes "StampCount"
LONG StoReadStampCount(SettingsContext* ctx);
void StoFormatStampSection(WCHAR* out, LONG n, SettingsContext* ctx);  // out: 48 characters

// --- Custom paper sizes (settings/custom_sizes.cpp) ---

// Twelve rows per context: rows 0-9 the user's slots (paper codes 384-393), row 10 the
// current custom paper size (256), row 11 the current custom print size (448).
struct FreeSizeRow {
    char caption[64];   // slot caption shown in lists (rows 10 and 11: wide text)
    char caption2[64];  // second copy of the caption
    char name[64];      // the user's name of the size, 8-bit
    LONG width;         // logical value of the width setting, 1/1200 inch
    LONG length;        // logical value of the length setting, 1/1200 inch
    SHORT tray;         // stored value of the tray setting
    SHORT orientation;  // stored value of the orientation setting
};
static_assert(sizeof(FreeSizeRow) == 204);

constexpr LONG kFreeSizeRowCount = 12;

// Row n (0-11) of the context, allocated zero-filled at first use; null for another n or
// without memory.
FreeSizeRow* StoGetFreeSizeRow(SettingsContext* ctx, LONG n);
// Reads every user slot once per context (change flag 0x4000000) into rows 0-9 and the
// slots' own settings; the other settings are left as they were.
void StoLoadAllFreeSizes(SettingsContext* ctx);
