// Saved-settings files. To be completed with the settings files themselves.
#pragma once

#include "qsvl/context.h"

BOOL StoLoadSettingsFile(HANDLE printer, LPCWSTR path, DWORD flags, SettingsContext* ctx);
