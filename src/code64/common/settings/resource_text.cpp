// To be completed with the resource module: until the localized string library is
// built, every text loads as empty.
#include <platform/windows.h>

#include "settings/resource_text.h"

int CfgLoadResourceText(SettingsContext* ctx, UINT id, WCHAR* buffer, int capacity, BOOL decorate) {
    (void)ctx;
    (void)id;
    (void)decorate;
    if (buffer != nullptr && capacity > 0) buffer[0] = 0;
    return 0;
}

void CfgFreeResourceModules(SettingsContext* ctx) {
    if (ctx == nullptr) return;
    if (ctx->stringModule) FreeLibrary(ctx->stringModule);
    if (ctx->bitmapModule) FreeLibrary(ctx->bitmapModule);
    ctx->stringModule = nullptr;
    ctx->bitmapModule = nullptr;
}
