// Test support: settings contexts (see test_contexts.h).
#include "test_contexts.h"

#include "qsvl/session.h"
#include "qsvl/settings.h"
#include "test_printers.h"

namespace {

// Fills in a buffer only where creation left none, so a device mode the context already has is
// kept. A null context passes through, and devmode stays null if the allocation fails.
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

SettingsContext* CreateFuzzModelContext(const char* modelText) {
    // The locks come first, before any context is made.
    StoInitLocks();
    TestPrinter printer;
    printer.name = u"Fuzz Printer";
    printer.driverName = u"QSVL Fuzz Driver";
    printer.dataFile = u"C:\\Models\\FUZZ.PPD";
    HANDLE h = InstallPrinterWithModel(printer, modelText);
    if (h == nullptr) return nullptr;
    SettingsContext* ctx = CreateModelContext(h, kKindCapabilities);
    // CreateModelContext can return a context whose buffer allocation failed; it is released here,
    // so a non-null result has a device mode.
    if (ctx != nullptr && ctx->devmode == nullptr) {
        CfgReleaseContext(ctx, kReleaseDestroy);
        return nullptr;
    }
    return ctx;
}
