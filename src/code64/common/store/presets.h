// Presets and quality sets: the lists of preset and quality-set files in the printer's
// section of the per-printer settings INI, loading a preset by its list key (with the
// stamp fix-up), the per-context cache of the sixteen preset slots, quality sets, and
// the default font name of new settings (declared in qsvl/presets.h).
#pragma once

#include "qsvl/context.h"
#include "qsvl/presets.h"

// The lists' section (the context's printer name); the keys are in qsvl/presets.h.
LPCWSTR StoGetPrinterSection(SettingsContext* ctx);

// Modes: 0 forget every buffer without freeing it, 1 unpack, 2 pack, 3 free every buffer.
// 1 when mode 1 restored a preset, else 0.
LONG StoCachePresetSlot(SettingsContext* ctx, LPCWSTR listKey, LONG mode);


// After a preset was applied: a watermark whose stamp is still listed gets the stamp
// reloaded (kinds 1-3 of the stamp list); otherwise the watermark goes off and its stamp
// number becomes 0.
void StoRepairPresetStamp(SettingsContext* ctx);

// Quality sets by list key or by number n ("QualityList%d"; StoLoadQualityEntry in
// qsvl/presets.h).
BOOL StoLoadQualityFile(SettingsContext* ctx, LPCWSTR listKey);
BOOL StoLoadQualityName(SettingsContext* ctx, LPCWSTR listKey);
BOOL StoSaveQualityFile(SettingsContext* ctx, LPCWSTR listKey);
BOOL StoSaveQualityEntry(SettingsContext* ctx, LONG n);
// The shared copy (".vsq" in the settings folder) of a listed quality set.
BOOL StoLoadSharedQualityFile(SettingsContext* ctx, LPCWSTR listKey);
BOOL StoLoadSharedQualityEntry(SettingsContext* ctx, LONG n);

// Loads a listed settings file with the flags. The transfer answers 0 whenever one item of
// the class is missing from the file, so "loaded" here means: the file was there and the
// load left no error (header accepted, file readable).
BOOL StoLoadListedFile(SettingsContext* ctx, LPCWSTR path, DWORD flags);

// Decimal text of n into out (at least 12 characters).
void StoFormatDecimal(WCHAR* out, LONG n);
