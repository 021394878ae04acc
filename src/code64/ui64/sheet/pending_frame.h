// Functions of other concerns of the user interface that the frame calls, declared until their
// own headers land. Their definitions here refuse the call.
#pragma once

#include <platform/windows.h>

#include "qsvl/context.h"

// Initialises a control again through its kind.
int UiInitControl(SettingsContext* ctx, PageEntry* page, ControlEntry* entry);
// Hidden code of a control by its node; 0 when shown.
DWORD UiGetControlHideState(SettingsContext* ctx, const ModelNode* node, DWORD controlId);
