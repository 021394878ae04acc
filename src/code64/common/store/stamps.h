// Stamps (watermarks): "StampCount" in the language-code section of the per-printer
// settings INI and stamp n in section "Stamp<n><language code>", moved with the
// settings-file load and store under the stamp class.
#pragma once

#include "qsvl/context.h"
#include "qsvl/presets.h"

// StoReadStampCount, StoFormatStampSection and kStampNotCounted are in qsvl/presets.h.

BOOL StoWriteStampCount(SettingsContext* ctx, LONG n);
// Loads stamp n's section into the context, then zdmWmID := n. 0 when nothing was read.
BOOL StoLoadStamp(SettingsContext* ctx, LONG n);
// Stores the stamp class into stamp n's section; a number at or past the count (other than
// 256) raises "StampCount" to n + 1 after the section is written, all under the settings
// mutex; zdmWmID := n; empties the preset cache. 0 when a write failed.
BOOL StoSaveStamp(SettingsContext* ctx, LONG n);
// Reloads the selected stamp when the watermark is on and its kind is a known one.
void StoReloadCurrentStamp(SettingsContext* ctx);
