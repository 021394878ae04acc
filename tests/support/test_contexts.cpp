// Test support: settings contexts (see test_contexts.h).
#include "test_contexts.h"

#include "qsvl/session.h"
#include "qsvl/settings.h"

namespace {

SettingsContext* WithDevmodeBuffer(SettingsContext* ctx) {
    if (ctx != nullptr && ctx->devmode == nullptr) ctx->devmode = static_cast<BYTE*>(CfgAlloc(kDevmodeBufferSize));
    return ctx;
}

}  // namespace

SettingsContext* CreateTablesContext(HANDLE printer, LONG kind, WORD flags) {
    SettingsContext* ctx = CfgCreateContextEx(printer, printer, nullptr, flags, kind, 0, nullptr);
    if (ctx != nullptr) ctx->devmode = static_cast<BYTE*>(CfgAlloc(kDevmodeBufferSize));
    return ctx;
}

SettingsContext* CreateModelContext(HANDLE printer, LONG kind, WORD flags) {
    return WithDevmodeBuffer(CfgCreateContextEx(printer, printer, nullptr, flags, kind, 0, nullptr));
}
