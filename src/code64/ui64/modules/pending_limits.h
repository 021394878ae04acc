// Services of other feature modules that the restriction and advanced modules call, declared
// as their modules give them; the definitions here refuse until those modules are merged.
#pragma once

#include <platform/windows.h>

#include "qsvl/context.h"

// The settings summary drawn into a status list control.
void UiPaintSettingsSummary(SettingsContext* ctx, PageEntry* page, ControlEntry* entry);
