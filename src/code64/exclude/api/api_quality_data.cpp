// Keeping and restoring the quality data of a session: the whole device-mode buffer is
// copied into the session's saved block, and the restore writes back every setting the
// item table marks as quality data, then the three print-macro settings.
#include "api/api_checks.h"
#include "api/api_frame.h"
#include "qsvl/api_session.h"
#include "qsvl/context.h"
#include "qsvl/settings.h"
#include "table_ids.h"

#include <cstring>
#include <initializer_list>

#define QSVLEXC_EXPORT __attribute__((visibility("default")))

namespace {

// Bits of a descriptor's state word that mark quality data.
constexpr DWORD kQualityStateBits = 0x10 | 0x20;

}  // namespace

ULONG_PTR ApiReadSavedItemValue(SettingsContext* ctx, const BYTE* saved, size_t savedSize, const ItemDescriptor* descriptor) {
    if (ctx == nullptr || saved == nullptr || descriptor == nullptr || savedSize < kDevmodeBufferSize) return 0;
    if (ItemSection(descriptor->typeWord) == 0) return 0;
    // Read through the settings core's own decoding with the saved buffer in place of the
    // current one; the sections lie where this driver's layout puts them.
    BYTE* current = ctx->devmode;
    ctx->devmode = const_cast<BYTE*>(saved);
    const ULONG_PTR value = CfgReadItemRaw(ctx, descriptor);
    ctx->devmode = current;
    return value;
}

extern "C" QSVLEXC_EXPORT LONG QSVLDrvSaveQualityData(DWORD session) {
    SettingsContext* ctx = ApiSessionContext(session);
    ApiSession* s = ApiSessionBlock(session);
    if (ctx == nullptr || s == nullptr || s->savedBlock == nullptr || ctx->devmode == nullptr) return 0;
    std::memcpy(s->savedBlock, ctx->devmode, kDevmodeBufferSize);
    return 1;
}

extern "C" QSVLEXC_EXPORT LONG QSVLDrvRestoreQualityData(DWORD session) {
    SettingsContext* ctx = ApiSessionContext(session);
    ApiSession* s = ApiSessionBlock(session);
    if (ctx == nullptr || s == nullptr || s->savedBlock == nullptr || ctx->devmode == nullptr || ctx->itemTable == nullptr)
        return 0;
    auto restore = [&](ItemDescriptor* d) {
        if (d == nullptr || ItemSection(d->typeWord) == 0) return;
        CfgWriteItemRaw(ctx, d, ApiReadSavedItemValue(ctx, s->savedBlock, kDevmodeBufferSize, d));
    };
    for (SHORT i = 0; i < ctx->itemTable->count; ++i) {
        ItemDescriptor* d = &ctx->itemTable->rows[i];
        if ((d->stateWord & kQualityStateBits) != 0) restore(d);
    }
    for (WORD id : {Item::zdmPrintMacro, Item::zdmBalanceMacro, Item::zdmUseUserMacro}) restore(CfgFindItem(ctx, id));
    return 1;
}
