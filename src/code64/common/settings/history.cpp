// Settings history: saved copies of the device-mode buffer, and the default section.
#include "settings/history.h"

#include <cstring>

#include "settings/cfg_alloc.h"
#include "settings/hook_dispatch.h"

// To be completed with the settings history: the slot status words and font lists.
void CfgPushDevmodeHistory(SettingsContext* ctx) {
    if (ctx == nullptr || ctx->work == nullptr || ctx->devmode == nullptr) return;
    BYTE* copy = static_cast<BYTE*>(CfgAlloc(kDevmodeBufferSize));
    if (copy == nullptr) return;
    std::memcpy(copy, ctx->devmode, kDevmodeBufferSize);
    BYTE** slots = ctx->work->history;
    CfgFreeBuffer(slots[2]);
    slots[2] = slots[1];
    slots[1] = slots[0];
    slots[0] = copy;
    CfgDispatchEvent(ctx, 26, nullptr);
}

// To be completed with the settings history: the slot status words and font lists.
void CfgPopDevmodeHistory(SettingsContext* ctx, BOOL restore) {
    if (ctx == nullptr || ctx->work == nullptr) return;
    BYTE** slots = ctx->work->history;
    if (slots[0] == nullptr) return;
    if (restore && ctx->devmode != nullptr) std::memcpy(ctx->devmode, slots[0], kDevmodeBufferSize);
    CfgFreeBuffer(slots[0]);
    slots[0] = slots[1];
    slots[1] = slots[2];
    slots[2] = nullptr;
    if (restore) CfgDispatchEvent(ctx, 27, nullptr);
}

// To be completed with the default section of the settings INI.
LONG CfgReadDefaultSection(SettingsContext*) { return 0; }
// To be completed with the default section of the settings INI.
LONG CfgWriteDefaultSection(SettingsContext*) { return 1; }
