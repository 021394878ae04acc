// DrvConvertDevMode's worker. The size check comes first and decides everything the caller's
// buffers allow: no device mode is copied before both its sizes are known to fit. The driver
// default of a connection or of a batch-installed printer is built from the model without a
// set-up; any other printer's first default runs the installation set-up and then takes the
// print server's device mode when one comes; the conversion of a printer whose settings INI
// exists runs the upgrade set-up (installation data, or the settings moved over by the
// device mode's version) and records it.
#include "entry/convert_devmode.h"

#include <platform/spooler_driver.h>
#include <platform/winddiui.h>

#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "entry/printer_handle.h"
#include "setup/job_control.h"
#include "setup/printer_data.h"
#include "setup/system_ini.h"
#include "entry/ui_context.h"
#include "qsvl/le_bytes.h"
#include "qsvl/session.h"
#include "session/devmode_merge.h"
#include "settings/compiled_tables.h"
#include "model/node_queries.h"
#include "settings/setting_rules.h"
#include "setup/install_defaults.h"
#include "setup/driver_ini.h"
#include "setup/preset_lists.h"
#include "setup/remote_config.h"
#include "setup/settings_files.h"
#include "setup/stamp_lists.h"
#include "setup/user_ini.h"
#include "setup/settings_folders.h"
#include "setup/setup.h"
#include "store/host.h"
#include "store/install_presets.h"
#include "store/item_store.h"
#include "store/module_data.h"
#include "table_ids.h"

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
// Kinds of the set-up record: an installation, a conversion that moved the settings over,
// one that took installation data, and one of an incompatible version.
constexpr DWORD kRecordInstall = 1;
constexpr DWORD kRecordConverted = 2;
constexpr DWORD kRecordInstallData = 3;
// The print server reports this type for a client of a server.
constexpr BYTE kServerTypeClient = 17;
// Upgrade flag of UiInstallDefaultFiles, the save flags of the custom-function settings
// and the merge of a converted device mode.
constexpr DWORD kInstallKeepOwn = 0x1000;
constexpr DWORD kSaveCustomFunctionsAll = kSaveNoDefaultCompare | kSaveCustomFunctions;
constexpr DWORD kApplyConverted = 0x4000008;
constexpr LONG kSettingsSection2 = 2;
constexpr int kFeaturePrintNotification = 1;

// Context flags of the conversion (open mode 0 with cache reuse, or no mutex and no
// administrator test).
constexpr WORD kDefaultContextFlags = kCreateAnyHandle | kCreateAllowReuse | kCreateSkipAdminTest | kCreateNoMutex;
constexpr WORD kUpgradeContextFlags = kCreateSkipAdminTest | kCreateNoMutex;

WORD Read16(const void* devmode, DWORD offset) { return LeRead16(static_cast<const BYTE*>(devmode) + offset); }
void Write16(void* devmode, DWORD offset, WORD value) { LeWrite16(static_cast<BYTE*>(devmode) + offset, value); }
DWORD Extent(const void* devmode) { return DWORD{Read16(devmode, kOffSize)} + Read16(devmode, kOffDriverExtra); }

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
        if (!UiRunSetup(p, reinterpret_cast<BYTE*>(out), kSetupTypeInstall)) return FALSE;
    }
    UiSetSetupRunning(FALSE);
    // Under feature bit 7 the print server's device mode comes next, rated by its version.
    BYTE serverType = 0;
    if (CfgTestFeatureBit(kFeatureBitServerDevmode)) {
        UiContextPtr ctx(UiCreateContext(p, p, nullptr, kUpgradeContextFlags, kUiKindEntry));
        if (!ctx) return FALSE;
        std::vector<BYTE> server(kDevmodeSize, 0);
        if (UiGetServerDevmode(ctx.get(), server.data(), &serverType)) {
            switch (CfgCheckDevmodeVersion(server.data())) {
            case kVersionConvert:
                if (CfgCopyDevmodePartsBounded(server.data(), kDevmodeSize, ctx->devmode) > 0) {
                    CfgUpgradeDevmode(server.data(), ctx.get());
                    CfgApplyDevmode(ctx.get(), nullptr, kApplyConverted);
                    std::memcpy(out, ctx->devmode, kDevmodeSize);
                }
                break;
            case kVersionIncompatible: break;
            default: std::memcpy(out, server.data(), kDevmodeSize); break;
            }
        }
    }
    // The set-up wrote the default device mode; a kind 0 record for a client of a server.
    const bool client = std::u16string_view(name).find(u"\\Client") != std::u16string_view::npos ||
                        serverType == kServerTypeClient;
    return UiRecordSetup(p, kRecordInstall, client ? kSetupRecordCommon : kSetupRecordFirstInstall);
}

// The settings of an upgraded printer moved over without a new set-up: the model database,
// the installation files, the modules' data when a device mode is converted, and the custom
// functions.
void RefreshAfterUpgrade(HANDLE printer, SettingsContext* ctx, bool loadModuleData) {
    UiUpdateModelDatabase(ctx);
    UiInstallDefaultFiles(ctx, kInstallKeepOwn);
    if (loadModuleData) CfgLoadModuleData(ctx);
    CfgSetItemValue(ctx, Item::wdmCustomFunc1, static_cast<ULONG_PTR>(MdlGetNodeValue(Item::wdmCustomFunc1, ctx)));
    StoSaveItems(printer, ctx, kSettingsSection2, kSaveCustomFunctionsAll);
}

// The upgrade set-up of CDM_CONVERT for a printer whose driver INI exists, under the set-up
// switch and with a context of its own: the user code handed over, the printer's name
// marked, then the set-up of the installation data, or the settings moved over by the
// version answer of the incoming device mode; the set-up is recorded with its kind.
BOOL UpgradeSetup(LPWSTR name, HANDLE printer, const DEVMODEW* in, LONG version, DEVMODEW* out) {
    UiSetupRunningScope running;
    UiContextPtr ctx(UiCreateContext(printer, printer, nullptr, kUpgradeContextFlags, kUiKindEntry));
    if (!ctx) return FALSE;
    SettingsContext* c = ctx.get();
    UiJcSetupUserCode(c);
    UiWritePrinterNameMarker(printer);
    auto* output = reinterpret_cast<BYTE*>(out);
    DWORD kind = kRecordConverted;
    if (UiSystemIniHasInstallData(name) || UiDriverIniHasInstallData(name, printer)) {
        if (!UiRunSetup(printer, output, kSetupTypeInstallStored)) return FALSE;
        kind = kRecordInstallData;
    } else if (version == kVersionConvert) {
        RefreshAfterUpgrade(printer, c, true);
        if (output != nullptr) CfgCopyDevmodePartsBounded(output, Extent(output), c->devmode);
        CfgUpgradeDevmode(reinterpret_cast<const BYTE*>(in), c);
        if (CfgIsFeatureEnabled(c, kFeaturePrintNotification)) CfgQueryPrintNotification(c, 1);
        CfgApplyDevmode(c, nullptr, kApplyConverted);
        UiReloadUserLists(printer, c);
        if (output != nullptr) CfgCopyDevmodePartsBounded(c->devmode, kDevmodeSize, output);
        UiMergeInstallDefaultsIni(printer, 0, 1, c);
        UiOpenSettingsDirAccess(c);
        if (CfgIsFeatureEnabled(c, kFeatureSettingLock) && UiIsLockInfoOn(c) && CfgIsDefaultLocked(c))
            CfgRefreshDefaultDevmode(c);
    } else if (version == kVersionIncompatible) {
        if (!UiRunSetup(printer, output, kSetupTypeInitialize)) return FALSE;
        if (output != nullptr) {
            UiResetToDefaults(c);
            if (CfgIsFeatureEnabled(c, kFeaturePrintNotification)) CfgQueryPrintNotification(c, 0);
            CfgCopyDevmodePartsBounded(c->devmode, kDevmodeSize, output);
        }
        kind = kRecordInstall;
    } else {
        RefreshAfterUpgrade(printer, c, false);
        UiMergeInstallDefaultsIni(printer, 0, 1, c);
        UiOpenSettingsDirAccess(c);
    }
    UiSetSetupRunning(FALSE);
    return UiRecordSetup(printer, kind, kSetupRecordCommon);
}

// CDM_CONVERT after the copy: nothing more unless the printer's driver INI exists.
BOOL AfterConvert(LPWSTR name, const DEVMODEW* in, DEVMODEW* out) {
    const LONG version = CfgCheckDevmodeVersion(reinterpret_cast<const BYTE*>(in));
    const DWORD access = UiIsConnectionPrinterName(name) ? PRINTER_READ : PRINTER_ALL_ACCESS;
    UiPrinterHandle printer(name, {access});
    if (printer.get() == nullptr) return FALSE;
    WCHAR iniPath[MAX_PATH] = {};
    if (UiGetDriverIniPath(iniPath, 0, 0, printer.get()) && GetFileAttributesW(iniPath) == INVALID_FILE_ATTRIBUTES)
        return TRUE;
    return UpgradeSetup(name, printer.get(), in, version, out);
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
    if (check == kConvertDone && mode == CDM_CONVERT) return AfterConvert(printerName, in, out);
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
