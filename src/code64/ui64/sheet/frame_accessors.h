// Small accessors of the UI frame over single settings and the model.
#pragma once

#include <platform/windows.h>

#include "qsvl/context.h"

LONG UiGetBiDirect(SettingsContext* ctx);                    // status byte zdmBiDirect
void UiSetUserCodeFix(SettingsContext* ctx, LONG value);     // zdmUserCodeFIX := value
LONG UiGetNoPermission(SettingsContext* ctx);                // zdmNoPermission
LONG UiGetPresentUIMode(SettingsContext* ctx);               // zdmPresentUIMode
void UiSetPresentUIMode(SettingsContext* ctx, LONG value);
LONG UiGetServerClientMode(SettingsContext* ctx);            // zdmServerClientMode: 0 server, 1 client
void UiSetBidiFunc(SettingsContext* ctx, LONG value);        // zdmBidiFunc := low byte
void UiSetPropertyType(SettingsContext* ctx);                // zdmPropertyType := 1
// Stores the value by the setting's type, marks it changed and runs its linked-value rule.
void UiSetItemValue(SettingsContext* ctx, ItemDescriptor* item, LONG value);
// The model node with that name key, or none.
const ModelNode* UiGetNodeByNameKey(SettingsContext* ctx, DWORD nameKey);
