#include "module_data.h"

#include <initializer_list>

#include "context.h"
#include "feature_modules.h"
#include "ini_access.h"
#include "item_access.h"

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
