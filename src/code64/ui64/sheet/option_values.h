// Which values of a setting's job option the current settings and locks offer.
#pragma once

#include "qsvl/context.h"

// 1 when the job option bound to the setting offers at least one value that does not
// switch its function off; 0 when it offers none or the setting has no option.
BOOL UiHasAllowedOptionValue(SettingsContext* ctx, WORD setting);
