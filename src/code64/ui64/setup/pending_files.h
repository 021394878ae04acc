// Functions of the job-control operations that this part of the set-up calls and that
// are built elsewhere at the same time; the definitions here refuse until they land.
#pragma once

#include <platform/windows.h>

#include "qsvl/context.h"

// Reads the items of the mask from the open job-control component into their settings.
DWORD UiJcPullItems(SettingsContext* ctx, DWORD mask);
