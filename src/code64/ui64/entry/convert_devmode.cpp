// DrvConvertDevMode's worker. The size check comes first and decides everything the caller's
// buffers allow: no device mode is copied before both its sizes are known to fit. The driver
// default of a connection or of a batch-installed printer is built from the model without a
// set-up; any other printer's first default, and the conversion after a driver upgrade,
// run the set-up (the printer's settings folder, INI files and printer data).
#include "entry/convert_devmode.h"

#include <platform/spooler_driver.h>
#include <platform/winddiui.h>

#include <cstring>
#include <memory>

#include "entry/printer_handle.h"
#include "setup/job_control.h"
#include "setup/printer_data.h"
#include "setup/system_ini.h"
#include "entry/ui_context.h"
#include "qsvl/le_bytes.h"
#include "qsvl/session.h"
#include "session/devmode_merge.h"
#include "settings/compiled_tables.h"
#include "setup/setup.h"
#include "store/host.h"

namespace {

constexpr DWORD kOffSpecVersion = offsetof(DEVMODEW, dmSpecVersion);
constexpr DWORD kOffDriverVersion = offsetof(DEVMODEW, dmDriverVersion);
constexpr DWORD kOffSize = offsetof(DEVMODEW, dmSize);
constexpr DWORD kOffDriverExtra = offsetof(DEVMODEW, dmDriverExtra);

// The old public form of CDM_CONVERT351.
constexpr WORD kOldPublicSize = 188;
constexpr WORD kOldSpecVersion = 0x320;
constexpr WORD kOldDriverVersion = 0x350;

// Product feature bit of the print server's device mode at installation.
constexpr int kFeatureBitServerDevmode = 7;
// Set-up type of the installation and the set-up record's kind.
constexpr DWORD kSetupInstall = 0;
constexpr DWORD kRecordInstall = 1;

// Context flags of the conversion (open mode 0 with cache reuse, or no mutex and no
// administrator test).
constexpr WORD kDefaultContextFlags = kCreateAnyHandle | kCreateAllowReuse | kCreateSkipAdminTest | kCreateNoMutex;
constexpr WORD kUpgradeContextFlags = kCreateSkipAdminTest | kCreateNoMutex;

WORD Read16(const void* devmode, DWORD offset) { return LeRead16(static_cast<const BYTE*>(devmode) + offset); }
void Write16(void* devmode, DWORD offset, WORD value) { LeWrite16(static_cast<BYTE*>(devmode) + offset, value); }
DWORD Extent(const void* devmode) { return DWORD{Read16(devmode, kOffSize)} + Read16(devmode, kOffDriverExtra); }

// The settings mutex for the life of the scope.
class SetupMutexScope {
public:
    SetupMutexScope() { StoAcquireSetupMutex(nullptr); }
    ~SetupMutexScope() { StoReleaseSetupMutex(nullptr); }
    SetupMutexScope(const SetupMutexScope&) = delete;
    SetupMutexScope& operator=(const SetupMutexScope&) = delete;
};

// CDM_DRIVER_DEFAULT after the size check: the model's defaults for a connection or a
// batch-installed printer, the installation set-up for any other.
BOOL DriverDefault(LPWSTR name, DEVMODEW* out) {
    UiPrinterHandle printer(name, {PRINTER_READ});
    if (printer.get() != nullptr && !UiIsConnectionPrinter(printer.get())) printer.Reopen(name, {PRINTER_ALL_ACCESS});
    if (printer.get() == nullptr) return FALSE;
    UiSetupRunningScope running;
    const HANDLE p = printer.get();
    if (UiIsConnectionPrinter(p) || (UiIsBatchInstallDone(p) && UiHasPrinterDevmode(p))) {
        UiContextPtr ctx(UiCreateContext(p, p, nullptr, kDefaultContextFlags, kUiKindEntry));
        if (!ctx) return FALSE;
        UiResetToDefaults(ctx.get());
        std::memcpy(out, ctx->devmode, kDevmodeSize);
        return TRUE;
    }
    {
        SetupMutexScope mutex;
        if (!UiRunSetup(p, reinterpret_cast<BYTE*>(out), kSetupInstall)) return FALSE;
    }
    UiSetSetupRunning(FALSE);
    // Under feature bit 7 the print server's device mode comes next, through the
    // remote-configuration component, rated by its version and merged (its server type also
    // chooses the record's kind). That import is a set-up service not built yet: refused
    // plainly rather than recording a set-up that skipped it.
    if (CfgTestFeatureBit(kFeatureBitServerDevmode)) {
        SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
        return FALSE;
    }
    // The set-up wrote the default device mode; a kind 0 record for a client of a server.
    const bool client = std::u16string_view(name).find(u"\\Client") != std::u16string_view::npos;
    return UiRecordSetup(p, kRecordInstall, client ? kSetupRecordCommon : kSetupRecordFirstInstall);
}

// The upgrade set-up of CDM_CONVERT for a printer whose driver INI exists: under the set-up
// switch and with a context of its own it hands the job-control user code over, marks the
// printer's name, runs the set-up of the install data or moves the settings over by the
// version answer, and records the set-up. Those steps are the printer set-up's services,
// which are not built: the conversion stands, the set-up is refused plainly.
BOOL UpgradeSetup(HANDLE printer) {
    UiSetupRunningScope running;
    UiContextPtr ctx(UiCreateContext(printer, printer, nullptr, kUpgradeContextFlags, kUiKindEntry));
    if (!ctx) return FALSE;
    SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
    return FALSE;
}

// CDM_CONVERT after the copy: nothing more unless the printer's driver INI exists.
BOOL AfterConvert(LPWSTR name) {
    const DWORD access = UiIsConnectionPrinterName(name) ? PRINTER_READ : PRINTER_ALL_ACCESS;
    UiPrinterHandle printer(name, {access});
    if (printer.get() == nullptr) return FALSE;
    WCHAR iniPath[MAX_PATH] = {};
    if (UiGetDriverIniPath(iniPath, 0, 0, printer.get()) && GetFileAttributesW(iniPath) == INVALID_FILE_ATTRIBUTES)
        return TRUE;
    return UpgradeSetup(printer.get());
}

}  // namespace

LONG UiConvertSizeCheck(LPWSTR /*printerName*/, const DEVMODEW* in, DEVMODEW* out, LONG* size, DWORD mode) {
    if (size == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return kConvertFailed;
    }
    switch (mode) {
    case CDM_CONVERT: {
        if (out != nullptr && in != nullptr && *size >= 0 && Extent(out) <= static_cast<DWORD>(*size) &&
            CfgCopyDevmodePartsBounded(reinterpret_cast<const BYTE*>(in), Extent(in), reinterpret_cast<BYTE*>(out)) > 0) {
            *size = static_cast<LONG>(Extent(out));
            return kConvertDone;
        }
        SetLastError(ERROR_INVALID_PARAMETER);
        return kConvertFailed;
    }
    case CDM_CONVERT351: {
        const LONG needed = kPrivateDevmodeSize + kOldPublicSize;
        if (out == nullptr || *size < needed) {
            *size = needed;
            SetLastError(ERROR_INSUFFICIENT_BUFFER);
            return kConvertFailed;
        }
        Write16(out, kOffSpecVersion, kOldSpecVersion);
        Write16(out, kOffSize, kOldPublicSize);
        Write16(out, kOffDriverVersion, kOldDriverVersion);
        Write16(out, kOffDriverExtra, kPrivateDevmodeSize);
        if (in != nullptr &&
            CfgCopyDevmodePartsBounded(reinterpret_cast<const BYTE*>(in), Extent(in), reinterpret_cast<BYTE*>(out)) > 0) {
            *size = needed;
            return kConvertDone;
        }
        SetLastError(ERROR_INVALID_PARAMETER);
        return kConvertFailed;
    }
    case CDM_DRIVER_DEFAULT: {
        const LONG needed = kDevmodeSize;
        if (out == nullptr || *size < needed) {
            *size = needed;
            SetLastError(ERROR_INSUFFICIENT_BUFFER);
            return kConvertFailed;
        }
        *size = needed;
        return kConvertContinue;
    }
    default:
        return kConvertContinue;
    }
}

BOOL UiConvertDevModeWork(LPWSTR printerName, DEVMODEW* in, DEVMODEW* out, LONG* size, DWORD mode) {
    const LONG check = UiConvertSizeCheck(printerName, in, out, size, mode);
    if (check == kConvertContinue && mode == CDM_DRIVER_DEFAULT) return DriverDefault(printerName, out);
    if (check == kConvertDone && mode == CDM_CONVERT) return AfterConvert(printerName);
    return check == kConvertDone;
}

LONG UiConvertDevmodeSized(const BYTE* source, const BYTE* sizeTemplate, BYTE* destination) {
    if (destination == nullptr) return -1;
    if (source == nullptr) return 0;
    if (sizeTemplate == nullptr) {
        std::memcpy(destination, source, Extent(source));
        return 1;
    }
    const BYTE* publicFrom = Read16(sizeTemplate, kOffSize) < Read16(source, kOffSize) ? sizeTemplate : source;
    const BYTE* privateFrom =
        Read16(sizeTemplate, kOffDriverExtra) < Read16(source, kOffDriverExtra) ? sizeTemplate : source;
    Write16(destination, kOffSpecVersion, Read16(publicFrom, kOffSpecVersion));
    Write16(destination, kOffSize, Read16(publicFrom, kOffSize));
    Write16(destination, kOffDriverVersion, Read16(privateFrom, kOffDriverVersion));
    Write16(destination, kOffDriverExtra, Read16(privateFrom, kOffDriverExtra));
    return CfgCopyDevmodePartsBounded(source, Extent(source), destination) > 0 ? 1 : 0;
}

BOOL UiIsConnectionPrinterName(LPWSTR printerName) {
    if (printerName == nullptr) return FALSE;
    UiPrinterHandle printer(printerName, {PRINTER_READ});
    return printer.get() != nullptr && UiIsConnectionPrinter(printer.get());
}
