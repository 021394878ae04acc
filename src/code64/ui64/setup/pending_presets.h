// Services of other set-up concerns that presets and scenario files call, declared here
// until their own headers exist; each refuses (ERROR_CALL_NOT_IMPLEMENTED) meanwhile.
#pragma once

#include <platform/windows.h>

#include "qsvl/context.h"

// Settings files of the user interface: loads a settings file into the context with the
// flags; the context's last error tells why a load failed.
BOOL UiLoadSettingsFile(HANDLE printer, LPCWSTR path, DWORD flags, SettingsContext* ctx);
