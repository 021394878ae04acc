#include "item_store.h"

#include <initializer_list>

#include "font_lists.h"
#include "item_access.h"

// To be completed with the item store: nothing is stored yet, so there is nothing to load.
BOOL StoRestoreDeviceQueryState(SettingsContext* ctx) {
    (void)ctx;
    return TRUE;
}

void StoFreeFontBuffers(SettingsContext* ctx) {
    if (ctx == nullptr || ctx->devmode == nullptr) return;
    for (WORD id : {kItemDeviceFont, kItemOptionFont, kItemFontTable}) {
        ItemDescriptor* d = CfgFindItem(ctx, id);
        if (d == nullptr) continue;
        const DWORD ref = static_cast<DWORD>(CfgReadItemRaw(ctx, d));
        if (ref != 0) CfgReleaseFontList(ref);
        // Cleared without marking the item: freeing is not a change of settings.
        BYTE* p = CfgGetItemAddress(ctx, d);
        if (p) p[0] = p[1] = p[2] = p[3] = 0;
    }
}
