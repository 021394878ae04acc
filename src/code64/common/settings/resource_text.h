// Texts of the string resource module.
#pragma once

#include "qsvl/context.h"
#include "qsvl/settings.h"

// Loads string `id` into `buffer` (at most capacity - 1 characters); the buffer is
// empty when the text cannot be had. Answers the text's length.
void CfgFreeResourceModules(SettingsContext* ctx);
