// DrvPrinterEvent and DrvUpgradePrinter's workers. The printer is opened with a list of
// accesses tried in order. Set-up work runs under the set-up switch (and the settings mutex
// where the event asks for it); a set-up that fails makes the answer FALSE and is never
// recorded as done. Nothing here runs a program or opens a path named by printer data.
#include "entry/printer_events.h"

#include <platform/spooler_driver.h>
#include <platform/winddiui.h>

#include <initializer_list>
#include <memory>

#include "entry/printer_handle.h"
#include "setup/job_control.h"
#include "setup/printer_data.h"
#include "setup/system_ini.h"
#include "entry/ui_context.h"
#include "qsvl/session.h"
#include "qsvl/settings.h"
#include "settings/compiled_tables.h"
#include "setup/setup.h"
#include "store/host.h"
#include "store/ini_access.h"
#include "table_ids.h"

namespace {

// Set-up types and the record's kind of the events.
constexpr DWORD kSetupInitialize = 1;
constexpr DWORD kSetupConnection = 2;
constexpr DWORD kRecordEvent = 1;
// Product feature bit under which an added connection's set-up takes the settings mutex.
constexpr int kFeatureBitSetupMutex = 7;
constexpr DWORD kJcUserCodeMask = 1;

// The client's identity away for the life of the scope.
class RevertedScope {
public:
    RevertedScope() : token_(UiRevertToSelf()) {}
    ~RevertedScope() { UiImpersonateClient(token_); }
    RevertedScope(const RevertedScope&) = delete;
    RevertedScope& operator=(const RevertedScope&) = delete;

private:
    HANDLE token_;
};

// The set-up of one type under the settings mutex when asked; 1 when it ran.
BOOL RunSetup(HANDLE printer, DWORD type, bool takeMutex) {
    if (takeMutex) StoAcquireSetupMutex(nullptr);
    const BOOL ran = UiRunSetup(printer, nullptr, type);
    if (takeMutex) StoReleaseSetupMutex(nullptr);
    return ran;
}

}  // namespace

HANDLE UiRevertToSelf() { return RevertToPrinterSelf(); }

BOOL UiImpersonateClient(HANDLE token) { return token != nullptr ? ImpersonatePrinterClient(token) : FALSE; }

BOOL UiPrinterEventWork(LPWSTR printerName, int event, DWORD, LPARAM) {
    switch (event) {
    case PRINTER_EVENT_ADD_CONNECTION: {
        RevertedScope reverted;
        return UiOnAddConnection(printerName);
    }
    case PRINTER_EVENT_DELETE_CONNECTION: {
        RevertedScope reverted;
        UiOnDeleteConnection(printerName);
        return TRUE;
    }
    case PRINTER_EVENT_INITIALIZE: return UiOnInitialize(printerName);
    case PRINTER_EVENT_DELETE: UiOnDeletePrinter(printerName); return TRUE;
    default: return TRUE;
    }
}

BOOL UiOnAddConnection(LPWSTR printerName) {
    UiPrinterHandle printer(printerName, {PRINTER_ALL_ACCESS, PRINTER_READ});
    if (printer.get() == nullptr) return FALSE;
    BOOL ran = FALSE;
    {
        UiSetupRunningScope running;
        ran = RunSetup(printer.get(), kSetupConnection, CfgTestFeatureBit(kFeatureBitSetupMutex) != FALSE);
    }
    return ran && UiRecordSetup(printer.get(), kRecordEvent, kSetupRecordCommon);
}

BOOL UiOnDeleteConnection(LPWSTR printerName) {
    UiPrinterHandle printer(printerName, {PRINTER_ALL_ACCESS, SERVER_ALL_ACCESS, PRINTER_ACCESS_USE});
    if (printer.get() == nullptr) return FALSE;
    const HANDLE p = printer.get();
    if (UiContextPtr ctx{CfgCreateContext(p, p, nullptr, kUiKindEntry)}) {
        // The job-control component forgets the user's identity items.
        UiJcOpen(ctx.get());
        if (ItemDescriptor* d = CfgFindItem(ctx.get(), Item::zdmUserCode)) CfgSetItemString(ctx.get(), d, u"");
        UiJcPushItems(ctx.get(), kJcUserCodeMask);
        for (const DWORD code : kJcDeleteConnectionCodes) UiJcNotify(ctx.get(), code);
        UiJcClose(ctx.get());
        // The next use of the printer by this user runs the set-up again.
        LPCWSTR ini = CfgGetIniPath(ctx.get());
        LPCWSTR section = CfgGetPrinterName(ctx.get());
        UiWriteBatchInstallDone(ini, section, 0);
        StoWriteIniString(section, u"DrvInstVersion", u"", ini);
    }
    return TRUE;
}

BOOL UiOnInitialize(LPWSTR printerName) {
    UiPrinterHandle printer(printerName, {PRINTER_ALL_ACCESS});
    if (printer.get() == nullptr) return FALSE;
    const HANDLE p = printer.get();
    RevertedScope reverted;
    UiSetupRunningScope running;
    if (UiIsBatchInstallDone(p)) return TRUE;
    const bool nt5 = StoIsNt5OrLater() != FALSE;
    // From NT 5 on, a printer the machine-wide installation INI prepares is set up there.
    if (nt5 && UiSystemIniSectionHasData(p)) return TRUE;
    if (!RunSetup(p, kSetupInitialize, nt5)) return FALSE;
    UiSetSetupRunning(FALSE);
    return UiRecordSetup(p, kRecordEvent, kSetupRecordCommon);
}

BOOL UiOnDeletePrinter(LPWSTR printerName) {
    UiPrinterHandle printer(printerName, {PRINTER_ALL_ACCESS, SERVER_ALL_ACCESS, PRINTER_ACCESS_USE});
    if (printer.get() == nullptr) return FALSE;
    const HANDLE p = printer.get();
    if (UiContextPtr ctx{CfgCreateContext(p, p, nullptr, kUiKindEntry)}) {
        UiJcOpen(ctx.get());
        for (const DWORD code : kJcDeletePrinterCodes) UiJcNotify(ctx.get(), code);
        UiJcClose(ctx.get());
    }
    return TRUE;
}

BOOL UiUpgradePrinterWork(DWORD level, LPBYTE info) {
    const auto* upgrade = reinterpret_cast<const DRIVER_UPGRADE_INFO_1*>(info);
    if (level != 1 || upgrade == nullptr || upgrade->pPrinterName == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    UiPrinterHandle printer(upgrade->pPrinterName, {PRINTER_ALL_ACCESS});
    if (printer.get() == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const HANDLE p = printer.get();
    if (UiEnsureSetupCurrent(p) != 1) return FALSE;
    UiContextPtr ctx{CfgCreateContext(p, p, nullptr, kUiKindEntry)};
    return ctx && UiWriteDriverFileNames(p, ctx.get()) ? TRUE : FALSE;
}
