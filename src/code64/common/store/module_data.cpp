#include "store/module_data.h"

#include <initializer_list>

#include "settings/hook_dispatch.h"
#include "settings/item_access.h"
#include "store/context_paths.h"
#include "store/ini_access.h"

void StoLoadListCounts(SettingsContext* ctx) {
    if (ctx == nullptr || ctx->work == nullptr) return;
    for (WORD id : {WORD{994}, WORD{995}}) {
        LPCWSTR key = CfgGetItemFieldName(ctx, id);
        if (key == nullptr) continue;
        const INT v = static_cast<INT>(StoReadIniInt(CfgGetPrinterName(ctx), key, 0, CfgGetIniPath(ctx)));
        CfgSetItemValue(ctx, id, static_cast<ULONG_PTR>(static_cast<LONG_PTR>(v)));
    }
}

LONG CfgLoadModuleData(SettingsContext* ctx) {
    DWORD answer = 1;
    CfgDispatchEvent(ctx, kEventLoadModuleData, &answer);
    return static_cast<LONG>(answer);
}
