// Printer and driver information from the spooler, and what the context remembers of it.
#include "settings/cfg_alloc.h"
#include "store/host.h"
#include "store/store_text.h"

namespace {

using InfoCall = BOOL (*)(HANDLE, DWORD, BYTE*, DWORD, DWORD*);

// The spooler's two-call protocol: ask for the size first, then fetch into a block of it.
void* FetchInfo(HANDLE printer, DWORD level, InfoCall call) {
    DWORD needed = 0;
    // The sizing call is expected to fail. Success without a buffer means there is nothing to
    // fetch, and any error but ERROR_INSUFFICIENT_BUFFER leaves no size to rely on.
    if (call(printer, level, nullptr, 0, &needed)) return nullptr;
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || needed == 0) return nullptr;
    auto* block = static_cast<BYTE*>(CfgAlloc(needed));
    if (block == nullptr) return nullptr;
    // This call can still fail, for instance when the data has grown since the size was asked.
    if (!call(printer, level, block, needed, &needed)) {
        CfgFreeBuffer(block);
        return nullptr;
    }
    // The strings of the structure lie in the same block, so one CfgFreeBuffer releases them all
    // and none may be used afterwards.
    return block;
}

BOOL CallPrinter(HANDLE h, DWORD level, BYTE* buf, DWORD size, DWORD* needed) {
    return GetPrinterW(h, level, buf, size, needed);
}
// Leaves out the environment argument, where null means the current one, so that the call fits
// InfoCall.
BOOL CallDriver(HANDLE h, DWORD level, BYTE* buf, DWORD size, DWORD* needed) {
    return GetPrinterDriverW(h, nullptr, level, buf, size, needed);
}

}  // namespace

void* StoGetDriverInfo(HANDLE printer, DWORD level) { return FetchInfo(printer, level, CallDriver); }
void* StoGetPrinterInfo(HANDLE printer, DWORD level) { return FetchInfo(printer, level, CallPrinter); }

void StoCachePrinterInfo(const PRINTER_INFO_2W* info, SettingsContext* ctx) {
    if (info == nullptr || ctx == nullptr || ctx->work == nullptr) return;
    WorkRecord* w = ctx->work;
    // Each field is filled only while it is unset, so the first answer stays. For connectionKind,
    // 0 means not yet known, 1 a server's printer and 2 a local one.
    if (w->connectionKind == 0) w->connectionKind = info->pServerName != nullptr ? 1 : 2;
    if (w->printerName[0] == 0) sto::CopyCut(w->printerName, 261, info->pPrinterName);
    if (w->driverName[0] == 0) sto::CopyCut(w->driverName, 32, info->pDriverName);
    if (!w->printerInfoTaken) {
        w->printerAttributes = info->Attributes;
        w->printerInfoTaken = 1;
    }
}

BOOL StoTestPrinterAttribute(DWORD mask, SettingsContext* ctx) {
    if (ctx == nullptr || ctx->work == nullptr) return FALSE;
    if (!ctx->work->printerInfoTaken) {
        auto* info = static_cast<PRINTER_INFO_2W*>(StoGetPrinterInfo(ctx->printer, 2));
        // printerInfoTaken stays 0 here, so the next call asks the spooler again.
        if (info == nullptr) return FALSE;
        ctx->work->printerAttributes = info->Attributes;
        ctx->work->printerInfoTaken = 1;
        StoCachePrinterInfo(info, ctx);
        CfgFreeBuffer(info);
    }
    // One matching bit is enough when the mask has several.
    return (ctx->work->printerAttributes & mask) ? TRUE : FALSE;
}

BOOL StoIsPrinterBidiEnabled(SettingsContext* ctx) { return StoTestPrinterAttribute(PRINTER_ATTRIBUTE_ENABLE_BIDI, ctx); }

// ctx must not be null, as its printer is read at once; a null work record only means that nothing
// is remembered.
BOOL StoQueryRemotePrinter(SettingsContext* ctx) {
    auto* info = static_cast<PRINTER_INFO_2W*>(StoGetPrinterInfo(ctx->printer, 2));
    if (info == nullptr) return FALSE;
    StoCachePrinterInfo(info, ctx);
    const BOOL remote = (info->pServerName && info->pServerName[0]) ? TRUE : FALSE;
    CfgFreeBuffer(info);
    return remote;
}

BOOL StoIsRemotePrinter(SettingsContext* ctx) {
    if (ctx == nullptr || ctx->work == nullptr) return FALSE;
    // The query's own answer replaces the kind that StoCachePrinterInfo stored during it. A failed
    // query gives 2 and is not repeated for this context.
    if (ctx->work->connectionKind == 0) ctx->work->connectionKind = StoQueryRemotePrinter(ctx) ? 1 : 2;
    return ctx->work->connectionKind == 1 ? TRUE : FALSE;
}

BOOL StoIsRemotePrinterName(HANDLE printer) {
    auto* info = static_cast<PRINTER_INFO_2W*>(StoGetPrinterInfo(printer, 2));
    if (info == nullptr) return FALSE;
    // Must be worked out before the block is freed, because pServerName points into it.
    const BOOL remote = (info->pServerName && info->pServerName[0]) ? TRUE : FALSE;
    CfgFreeBuffer(info);
    return remote;
}
