// Stamps (used by the feature modules).
#pragma once

#include "qsvl/context.h"

// Reloads the selected stamp when the watermark is on.
void StoReloadCurrentStamp(SettingsContext* ctx);

constexpr LONG kStampNotCounted = 256;  // a stamp number that never changes "StampCount"
LONG StoReadStampCount(SettingsContext* ctx);
BOOL StoWriteStampCount(SettingsContext* ctx, LONG n);
BOOL StoSaveStamp(SettingsContext* ctx, LONG n);
