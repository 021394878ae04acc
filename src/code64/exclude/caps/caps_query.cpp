// The capability query: QSVLDrvGetCaps and its sized form, the per-id query with its
// printer open and close, gate, terminal-server rule and last-error bracket, and the
// lookups of a row at a level.
//
// The export reads the API level once and the whole call (nested queries included) uses
// that value, so a level another thread negotiates meanwhile never changes the sizes and
// rows of a call that is running.
#include "caps/caps_query.h"

#include "api/api_checks.h"
#include "api/api_frame.h"
#include "caps/all_caps_record.h"
#include "caps/caps_handlers.h"
#include "caps/caps_table.h"
#include "qsvlexc.h"

#define QSVLEXC_EXPORT __attribute__((visibility("default")))

namespace {

// The level of a query: the running call's, or the current level outside any call.
LONG QueryLevel() { return CapsCall().session != 0 ? CapsCall().level : ApiGetLevel(); }

// Gate and terminal-server rule of a row; true when the handler may run.
bool PassesRowTests(SettingsContext* ctx, const CapsEntry* row) {
    if (row->gateItem != 0 && !ApiIsOptionAvailable(ctx, row->gateItem)) return false;
    const CapsRowInfo* info = ApiFindCapsRowInfo(row->id);
    if (info != nullptr && (info->flags & kCapsTerminalServerLocked) != 0 && ApiIsTerminalServerLocked(ctx))
        return false;
    return true;
}

}  // namespace

LONG ApiQueryCapsAt(DWORD session, DWORD id, BYTE* buffer, LONG level, size_t capacity) {
    if (session == 0 || ApiSessionContext(session) == nullptr) return -1;
    if (id == kCapsStatusBitmapId) {
        const LONG size = ApiGetStatusSupportBitmapAt(nullptr, level);
        if (buffer == nullptr) return size;
        if (size < 0 || static_cast<size_t>(size) > capacity) {
            CapsCall().needed = static_cast<size_t>(size);
            return -1;
        }
        return ApiGetStatusSupportBitmapAt(buffer, level);
    }
    if (id == kCapsBuildAllId) return static_cast<LONG>(ApiBuildAllCapsRecord(session, level));
    if (id == kCapsFreeAllId) {
        ApiFreeAllCapsRecord(static_cast<DWORD>(reinterpret_cast<uintptr_t>(buffer)));
        return 1;
    }
    if (!ApiIsItemSupported(kApiKindCaps, id)) return 0;
    CapsCallScope scope(session, level, capacity);
    return ApiGetCapsItemAt(session, id, buffer, level);
}


const CapsEntry* ApiFindCapsItemAt(DWORD id, LONG level) {
    const ApiLimitRow limits = ApiCapsLimitsAt(level);
    return ApiFindCapsItemWithin(id, limits.n, limits.m);
}

const CapsEntry* ApiFindCapsItem(DWORD id) { return ApiFindCapsItemAt(id, QueryLevel()); }

LONG ApiGetCapsItem(DWORD session, DWORD id, BYTE* buffer) {
    const LONG level = QueryLevel();
    CapsCallScope scope(session, level, CapsCall().capacity);
    return ApiGetCapsItemAt(session, id, buffer, level);
}

LONG ApiGetCapsItemAt(DWORD session, DWORD id, BYTE* buffer, LONG level) {
    const CapsEntry* row = ApiFindCapsItemAt(id, level);
    if (row == nullptr || row->supported == 0 || row->handler == nullptr) return 0;
    ApiPrinterScope printer(session, false);
    if (!printer) {
        ApiSetLastError(session, kApiErrGeneral);
        return -1;
    }
    SettingsContext* ctx = ApiSessionContext(session);
    if (ctx == nullptr || !PassesRowTests(ctx, row)) return 0;
    const LONG kept = ApiGetLastError(session);
    ApiSetLastError(session, kApiErrGeneral);
    const LONG answer = row->handler(ctx, id, buffer);
    if (answer != -1) ApiSetLastError(session, kept);
    return answer;
}

LONG ApiQueryCapsNested(SettingsContext* ctx, DWORD id, BYTE* buffer) {
    if (!ApiIsItemSupported(kApiKindCaps, id)) return 0;
    const CapsEntry* row = ApiFindCapsItemAt(id, QueryLevel());
    if (row == nullptr || row->supported == 0 || row->handler == nullptr) return 0;
    if (!PassesRowTests(ctx, row)) return 0;
    return row->handler(ctx, id, buffer);
}

extern "C" {

QSVLEXC_EXPORT int32_t QSVLDrvGetCaps(uint32_t session, uint32_t id, void* buffer) {
    try {
        ApiLevelScope pin;
        return ApiQueryCapsAt(session, id, static_cast<BYTE*>(buffer), ApiGetLevel(), static_cast<size_t>(-1));
    } catch (...) {
        return -1;
    }
}

QSVLEXC_EXPORT const QSVLAllCapsRecord* QSVLDrvGetAllCapsRecord(uint32_t handle) {
    return reinterpret_cast<const QSVLAllCapsRecord*>(ApiResolveAllCapsRecord(handle));
}

}  // extern "C"
