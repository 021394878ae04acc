/*
 * Answers 1 for a landscape sheet and 0 for portrait, swapping the two while N-up is on with types
 * 1 to 18 or duplex is on with types from 17 up.
 */
#include "item_access.h"
#include "model_queries.h"

LONG MdlIsSheetLandscape(const SettingsContext* ctx) {
    constexpr WORD kOrientation = 7;
    constexpr WORD kFuncSelectNup = 56;
    constexpr WORD kFuncSelectDuplex = 58;
    constexpr WORD kNupType = 92;
    constexpr WORD kDuplexType = 94;
    // Any orientation other than 1 counts as landscape.
    const bool portrait = CfgGetItemValue(ctx, kOrientation) == 1;
    const ULONG_PTR nupType = CfgGetItemValue(ctx, kNupType);
    if (CfgGetItemValue(ctx, kFuncSelectNup) == 1 && nupType >= 1 && nupType <= 18) return portrait ? 1 : 0;
    if (CfgGetItemValue(ctx, kFuncSelectDuplex) == 1 && CfgGetItemValue(ctx, kDuplexType) >= 17) return portrait ? 1 : 0;
    return portrait ? 0 : 1;
}
