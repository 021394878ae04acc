// Texts of the string resource module.
#pragma once

#include "settings/cfg_context.h"

// Loads string `id` into `buffer` (at most capacity - 1 characters); the buffer is
// empty when the text cannot be had. Answers the text's length.
int CfgLoadResourceText(SettingsContext* ctx, UINT id, WCHAR* buffer, int capacity, BOOL decorate);
void CfgFreeResourceModules(SettingsContext* ctx);
