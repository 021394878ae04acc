// The change-flag word lives in the last of the WorkRecord's four history status
// words; the first three belong to the history slots.
#include "settings/change_flags.h"

DWORD CfgRaiseChangeFlags(SettingsContext* ctx, DWORD bits) {
    if (ctx == nullptr || ctx->work == nullptr) return 0;
    DWORD& word = ctx->work->historyStatus[3];
    if (bits == 0) {
        word = 0;
        return 0;
    }
    // A new low-half code replaces the previous one; the high bits accumulate.
    if (bits & 0xFFFF) word &= 0xFFFF0000u;
    word |= bits;
    return word;
}

DWORD CfgGetChangeFlags(const SettingsContext* ctx) {
    return (ctx && ctx->work) ? ctx->work->historyStatus[3] : 0;
}

void CfgClearChangeFlags(SettingsContext* ctx, DWORD bits) {
    if (ctx == nullptr || ctx->work == nullptr) return;
    ctx->work->historyStatus[3] &= ~bits;
    if (bits & 0xF0000000u)
        for (int i = 0; i < 3; ++i) ctx->work->historyStatus[i] &= ~bits;
}

void CfgSetLastError(SettingsContext* ctx, LONG code) {
    if (ctx != nullptr && ctx->work != nullptr) ctx->work->lastError = code;
}

LONG CfgGetLastError(const SettingsContext* ctx) { return (ctx && ctx->work) ? ctx->work->lastError : 0; }
