// The custom-size slot sections "FreeSize<n><language code>" of the per-printer settings
// INI, moved with the settings-file load and store (flags SF_FREESIZE, SF_FREESIZE2).
#pragma once

#include "qsvl/context.h"

void StoFormatFreeSizeSection(WCHAR* out, LONG n, SettingsContext* ctx);  // out: 48 characters
// Hands the slot-section routine to the custom-size rows (settings/custom_sizes.h).
void StoRegisterFreeSizeSections();
