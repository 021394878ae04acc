// The job-control component seen from the user interface.
#pragma once

#include <platform/windows.h>

#include "qsvl/context.h"

// The job-control component for the context's printer: open, write the items of a mask,
// notify with a code, close. 0 or the component's error.
DWORD UiJcOpen(SettingsContext* ctx);
DWORD UiJcPushItems(SettingsContext* ctx, DWORD mask);
DWORD UiJcNotify(SettingsContext* ctx, DWORD code);
DWORD UiJcClose(SettingsContext* ctx);
