// Judge hooks whose value the model compiler computes itself.
#include "model/judge_hooks.h"

#include "settings/item_access.h"

namespace {

constexpr WORD kItemApiUseFlag = 243;    // zdmAPIUseFlag
constexpr WORD kItemFrontFunc = 348;     // zdmFrontFunc
constexpr WORD kItemPreviewPrint = 601;  // zdmPreviewPrint
constexpr WORD kItemJobBinder = 704;     // zdmJobBinder
constexpr WORD kItemPLInstalled = 705;   // zdmPLInstalled

}  // namespace

LONG MdlEvalJudgeHook(SettingsContext* ctx, WORD itemId) {
    if (ctx == nullptr || itemId != kJudgeHookCore00) return 0;
    const bool holds = (CfgGetItemValue(ctx, kItemFrontFunc) & 0x100) != 0 &&
                       CfgGetItemValue(ctx, kItemApiUseFlag) == 0 && (CfgGetItemValue(ctx, kItemJobBinder) & 1) == 0 &&
                       (CfgGetItemValue(ctx, kItemPreviewPrint) & 0xFF) != 0 &&
                       (CfgGetItemValue(ctx, kItemPLInstalled) & 0xFF) != 0;
    return holds ? 1 : 0;
}
