// The job-control component seen from the user interface.
#include "setup/job_control.h"

#include "qsvl/session.h"
#include "store/job_control.h"

DWORD UiJcOpen(SettingsContext* ctx) { return StoJobControlEvent(ctx, kJcEventOpen, 0); }

DWORD UiJcPushItems(SettingsContext* ctx, DWORD mask) { return StoJobControlEvent(ctx, kJcEventWrite, mask); }

DWORD UiJcNotify(SettingsContext* ctx, DWORD code) {
    if (ctx == nullptr || ctx->work == nullptr) return ERROR_INVALID_PARAMETER;
    const JcInterfaceState& state = ctx->work->jobControl;
    const auto* table = static_cast<const JobControlInterface*>(state.table);
    if (table == nullptr || state.connection == nullptr || table->notify == nullptr) return ERROR_INVALID_HANDLE;
    return table->notify(state.connection, code);
}

DWORD UiJcClose(SettingsContext* ctx) { return StoJobControlEvent(ctx, kJcEventClose, 0); }
