// Copies of the device mode (public and private part) and of section 3 of the device-mode
// buffer (the work settings), taken before a change and put back when it fails.
#include <cstring>

#include "api/api_checks.h"
#include "qsvl/context.h"
#include "qsvl/settings.h"

namespace {

BYTE* Copy(const BYTE* from, size_t bytes) {
    auto* copy = static_cast<BYTE*>(CfgAlloc(bytes));
    if (copy != nullptr) std::memcpy(copy, from, bytes);
    return copy;
}

}  // namespace

BYTE* ApiSnapshotDevmode(SettingsContext* ctx) {
    if (ctx == nullptr || ctx->devmode == nullptr) return nullptr;
    return Copy(ctx->devmode, kDevmodeSize);
}

void ApiRestoreDevmode(SettingsContext* ctx, BYTE* snapshot, BOOL restore) {
    if (snapshot == nullptr) return;
    if (restore && ctx != nullptr && ctx->devmode != nullptr) std::memcpy(ctx->devmode, snapshot, kDevmodeSize);
    CfgFreeBuffer(snapshot);
}

BYTE* ApiSnapshotSection3(SettingsContext* ctx) {
    if (ctx == nullptr || ctx->devmode == nullptr) return nullptr;
    return Copy(ctx->devmode + kSection3Offset, kSection3Size);
}

void ApiRestoreSection3(SettingsContext* ctx, BYTE* snapshot, BOOL restore) {
    if (snapshot == nullptr) return;
    if (restore && ctx != nullptr && ctx->devmode != nullptr) std::memcpy(ctx->devmode + kSection3Offset, snapshot, kSection3Size);
    CfgFreeBuffer(snapshot);
}
