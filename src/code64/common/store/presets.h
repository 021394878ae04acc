// Presets and quality sets.
#pragma once

#include "qsvl/context.h"

// The default face name of new settings into out (at least 32 characters): the Japanese
// gothic face with a Japanese resource file, else "Arial".
void StoGetDefaultFontName(SettingsContext* ctx, WCHAR* out);

// Quality sets and the lists' INI section.
LPCWSTR StoGetPrinterSection(SettingsContext* ctx);
void StoFormatQualityKey(WCHAR* out, LONG n);  // out holds at least 32 characters
BOOL StoLoadQualityEntry(SettingsContext* ctx, LONG n);
BOOL StoLoadQualityName(SettingsContext* ctx, LPCWSTR key);

// Modes: 0 forget every buffer without freeing it, 1 unpack, 2 pack, 3 free every buffer.
// 1 when mode 1 restored a preset, else 0.
LONG StoCachePresetSlot(SettingsContext* ctx, LPCWSTR listKey, LONG mode);
BOOL StoSaveQualityEntry(SettingsContext* ctx, LONG n);
