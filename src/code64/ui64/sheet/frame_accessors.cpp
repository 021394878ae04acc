// Small accessors of the UI frame over single settings and the model.
#include "sheet/frame_accessors.h"

#include "model/judge_eval.h"
#include "settings/item_access.h"
#include "settings/status_bytes.h"

// Passes single settings and model lookups between the user interface and the settings library.
// The getters answer 0, or no node, without a context, while the setters hand the context on as
// they get it, except UiSetItemValue, which then does nothing.
LONG UiGetBiDirect(SettingsContext* ctx) { return ctx ? CfgDevmodeGetBiDirect(ctx->devmode) : 0; }
void UiSetUserCodeFix(SettingsContext* ctx, LONG value) { CfgWriteUserCodeFix(ctx, static_cast<ULONG_PTR>(value)); }
LONG UiGetNoPermission(SettingsContext* ctx) { return ctx ? CfgDevmodeGetNoPermission(ctx->devmode) : 0; }
LONG UiGetPresentUIMode(SettingsContext* ctx) {
    return ctx ? static_cast<LONG>(CfgGetItemValue(ctx, Item::zdmPresentUIMode)) : 0;
}
void UiSetPresentUIMode(SettingsContext* ctx, LONG value) { CfgWritePresentUIMode(ctx, static_cast<ULONG_PTR>(value)); }
LONG UiGetServerClientMode(SettingsContext* ctx) { return ctx ? CfgGetServerClientMode(ctx) : 0; }
void UiSetBidiFunc(SettingsContext* ctx, LONG value) { CfgWriteBidiFunc(ctx, static_cast<ULONG_PTR>(value) & 0xFF); }
void UiSetPropertyType(SettingsContext* ctx) { CfgWritePropertyType(ctx, 1); }

void UiSetItemValue(SettingsContext* ctx, ItemDescriptor* item, LONG value) {
    if (ctx == nullptr || item == nullptr) return;
    // The step through DWORD stops sign extension: -1 goes on as 0xFFFFFFFF, with the upper half
    // of the 64-bit value zero.
    CfgWriteItemRaw(ctx, item, static_cast<ULONG_PTR>(static_cast<DWORD>(value)));
}

const ModelNode* UiGetNodeByNameKey(SettingsContext* ctx, DWORD nameKey) {
    return ctx ? MdlFindNodeByKey(static_cast<WORD>(nameKey), ctx) : nullptr;
}
