// Judge hooks whose value the model compiler computes itself.
#include "model/judge_hooks.h"

#include "settings/item_access.h"

namespace {

}  // namespace

LONG MdlEvalJudgeHook(SettingsContext* ctx, WORD itemId) {
    if (ctx == nullptr || itemId != Item::wdmJudgeHookCore00) return 0;
    // Only the tested bits count: a zdmFrontFunc of 0x300 passes because bit 0x100 is set, while a
    // zdmPreviewPrint of 0x100 fails because its low byte is zero.
    const bool holds = (CfgGetItemValue(ctx, Item::zdmFrontFunc) & 0x100) != 0 &&
                       CfgGetItemValue(ctx, Item::zdmAPIUseFlag) == 0 && (CfgGetItemValue(ctx, Item::zdmJobBinder) & 1) == 0 &&
                       (CfgGetItemValue(ctx, Item::zdmPreviewPrint) & 0xFF) != 0 &&
                       (CfgGetItemValue(ctx, Item::zdmPLInstalled) & 0xFF) != 0;
    return holds ? 1 : 0;
}
