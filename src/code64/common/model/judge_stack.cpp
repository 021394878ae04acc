/*
 * Sets up and tears down the judge stack that hangs off the context's work block.
 */
#include "model/judge_stack.h"

#include "settings/cfg_alloc.h"

LONG MdlAllocJudgeStack(SettingsContext* ctx) {
    if (ctx == nullptr || ctx->work == nullptr) return -1;
    ctx->work->judgeStackTop = 0;
    ctx->work->judgeStack = static_cast<LONG*>(CfgAlloc(sizeof(LONG) * kJudgeStackEntries));
    return ctx->work->judgeStack ? 0 : -1;
}

void MdlFreeJudgeStack(SettingsContext* ctx) {
    if (ctx == nullptr || ctx->work == nullptr) return;
    CfgFreeBuffer(ctx->work->judgeStack);
    // Nulled so a repeated call does not pass the freed buffer on again.
    ctx->work->judgeStack = nullptr;
    ctx->work->judgeStackTop = 0;
}
