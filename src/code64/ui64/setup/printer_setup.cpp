// The printer set-up: prepares one printer for the user-interface driver at installation,
// connection, conversion and upgrade, and when the set-up check finds it not set up. It is
// a fixed order of the other set-up services; the set-up's own work is its context, the
// choice of steps by type, the marks it writes and the device mode it hands back.
#include <platform/spooler_driver.h>
#include <platform/windows.h>

#include <cstring>
#include <vector>

#include "entry/convert_devmode.h"
#include "entry/ui_context.h"
#include "model/node_queries.h"
#include "qsvl/model_record.h"
#include "qsvl/session.h"
#include "qsvl/settings.h"
#include "settings/compiled_tables.h"
#include "setup/install_defaults.h"
#include "setup/job_control.h"
#include "setup/driver_ini.h"
#include "setup/preset_lists.h"
#include "setup/remote_config.h"
#include "setup/settings_files.h"
#include "setup/stamp_lists.h"
#include "setup/system_ini.h"
#include "setup/user_ini.h"
#include "setup/printer_data.h"
#include "setup/settings_folders.h"
#include "setup/setup.h"
#include "store/host.h"
#include "store/ini_access.h"
#include "store/install_presets.h"
#include "store/item_store.h"
#include "store/printer_data_lists.h"
#include "store/query_state.h"
#include "table_ids.h"

namespace {

// Job-control masks of the set-up: the items written at every set-up, the identity items a
// new connection empties, and the items whose settings the device mode must not keep.
constexpr DWORD kJcSetupItems = 0x700;
constexpr DWORD kJcConnectionReset = 0x9E;
constexpr DWORD kJcClearedItems = 0x389F;
// Feature-module events: the model database decision of a connection, the lists repaired,
// and the lock keys written into the quality-set files, then into the preset files.
constexpr LONG kEventModelDatabase = 49;
constexpr LONG kEventListsRepaired = 48;
constexpr LONG kEventQualityLocks = 60;
constexpr LONG kEventPresetLocks = 59;
// Section 2 of the device-mode buffer.
constexpr LONG kSettingsSection2 = 2;
constexpr LONG kRemoteConnected = 1;

// The set-up type as the steps see it: what the caller passed turned into the effective
// type and the marks.
struct SetupKind {
    DWORD type = 0;        // effective type: 0 installation, 1 initialise/upgrade, 2 connection
    bool upgrade = false;  // passed type 6
    bool batch = false;    // passed type 7
    bool fromStored = false;  // passed type 5: the stored settings are loaded at creation
    WORD openMode = 0;
};

// The kinds of the types a caller may pass; false for another type.
bool KindOf(DWORD passed, SetupKind* kind) {
    switch (passed) {
    case kSetupTypeInstall: *kind = {0, false, false, false, 1}; return true;
    case kSetupTypeInitialize: *kind = {1, false, false, false, 3}; return true;
    case kSetupTypeConnection: *kind = {2, false, false, false, 1}; return true;
    case kSetupTypeInstallStored: *kind = {0, false, false, true, 1}; return true;
    case kSetupTypeUserUpgrade: *kind = {1, true, false, false, 3}; return true;
    case kSetupTypeBatchConnection: *kind = {2, false, true, false, 1}; return true;
    default: return false;
    }
}

// Record of feature-module event 49: the set-up type and the modules' answer.
struct ModelDatabaseQuery {
    ULONGLONG type;
    ULONGLONG answer;
};

bool IsOn(SettingsContext* ctx, WORD id) { return CfgGetItemValue(ctx, id) != 0; }

// A configured shared folder replaces the old default one: the connection's client folder
// value, or the driver's registry value for an installation.
bool HasConfiguredFolder(HANDLE printer, DWORD type) {
    WCHAR folder[MAX_PATH] = {};
    if (type == 2) return StoReadFolderValue(printer, u"_QSVLDirectoryClient", folder, MAX_PATH) == 1 && folder[0] != 0;
    // An empty registry value configures nothing: the old default folder is then in use.
    if (type == 0)
        return StoReadDriverRegValue(u"_QSVLDirectory", reinterpret_cast<BYTE*>(folder), sizeof folder - sizeof(WCHAR)) &&
               folder[0] != 0;
    return false;
}

// The device-query state flags cleared, straight in printer data.
bool ClearDeviceQueryFlags(HANDLE printer) {
    const BYTE zero[4] = {};
    bool ok = StoSetPrinterDataBinary(printer, zero, 4, u"BidiFlag") != FALSE;
    ok = StoSetPrinterDataBinary(printer, zero, 4, u"BidiExFlag") != FALSE && ok;
    ok = StoSetPrinterDataBinary(printer, zero, 1, u"BidiFunc") != FALSE && ok;
    return ok;
}

// The shared settings folder created, and a folder indeed (a file of its name is no folder).
bool SharedFolderReady(HANDLE printer) {
    if (!UiCreateSharedSettingsDir(printer)) return false;
    WCHAR folder[MAX_PATH] = {};
    if (UiGetSharedSettingsDir(folder, MAX_PATH, printer) == 0) return false;
    const DWORD attributes = GetFileAttributesW(folder);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}


// The lock copy of the device-mode buffer takes the current one, and goes to printer data.
void KeepLockDefaults(HANDLE printer, SettingsContext* ctx) {
    WorkRecord* work = ctx->work;
    const DWORD size = CfgGetDevmodeBufferSize();
    if (work->lockDevmode == nullptr) work->lockDevmode = static_cast<BYTE*>(CfgAlloc(size));
    if (work->lockDevmode == nullptr) return;
    std::memcpy(work->lockDevmode, ctx->devmode, size);
    UiWriteLockDefaultData(printer, ctx);
}

}  // namespace

void UiTakeServerLocks(HANDLE printer, SettingsContext* ctx) {
    if (ctx == nullptr || ctx->devmode == nullptr) return;
    // The bits of 10418-10425 and 10426-10433 have no value names of their own: each run is
    // one packed byte in printer data, read whole into the byte that holds the run.
    for (WORD id : {Item::zdmLock000InfoBitDefault, Item::zdmLock001InfoBitColor}) {
        BYTE bits = 0;
        ItemDescriptor* d = CfgFindItem(ctx, id);
        BYTE* at = d != nullptr ? CfgGetItemAddress(ctx, d) : nullptr;
        if (at != nullptr && UiReadLockInfoBits(printer, &bits, id)) *at = bits;
    }
    if (ItemDescriptor* d = CfgFindItem(ctx, Item::zdmLockDstResolutionBoth))
        StoReadItemFromPrinterData(printer, ctx, d, 0, nullptr);
    StoLoadLockValues(printer, ctx);
    CfgDispatchEvent(ctx, kEventQualityLocks, nullptr);
    CfgDispatchEvent(ctx, kEventPresetLocks, nullptr);
}

BOOL UiRunSetup(HANDLE printer, BYTE* devmodeOut, DWORD passedType) {
    // 1. The set-up's own context.
    SetupKind kind;
    if (!KindOf(passedType, &kind)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    WORD flags = static_cast<WORD>(kind.openMode | kCreateNoMutex | kCreateSkipAdminTest);
    if (kind.fromStored) flags |= kCreateLoadStored;
    SettingsContext* ctx = UiCreateContext(printer, printer, nullptr, flags, kUiKindEntry);
    if (ctx == nullptr || ctx->work == nullptr || ctx->devmode == nullptr) {
        if (ctx != nullptr) CfgReleaseContext(ctx, kReleaseDestroy);
        return FALSE;
    }
    const DWORD type = kind.type;
    // The answer: 0 when the settings folder could not be had, the default files could not
    // be installed, a mark of this set-up could not be written or the asked device mode was
    // not produced; the callers then record no set-up.
    BOOL result = TRUE;
    LPCWSTR section = UiGetPrinterSectionName(nullptr, ctx);
    const std::vector<WCHAR> sectionCopy(section, section + std::char_traits<WCHAR>::length(section) + 1);
    section = sectionCopy.data();
    const bool nt5 = StoIsNt5OrLater() != FALSE;

    // 2-3. Data folders, and the shared settings folder.
    UiApplyModelIniFolderKeys(printer, section, ctx);
    UiApplySystemIniFolderKeys(printer, section);
    if (nt5 && !SharedFolderReady(printer)) result = FALSE;

    // 4. The custom-function settings from the model, saved to printer data.
    CfgSetItemValue(ctx, Item::wdmCustomFunc1, static_cast<ULONG_PTR>(MdlGetNodeValue(Item::wdmCustomFunc1, ctx)));
    StoSaveItems(printer, ctx, kSettingsSection2, kSaveCustomFunctions);

    // 5. The old default folder goes when a configured one replaces it (installation and
    // connection only).
    if (nt5 && (IsOn(ctx, Item::wdmCustomFunc1) || IsOn(ctx, Item::zdmHidden2Func7)) && HasConfiguredFolder(printer, type))
        UiRemoveLegacySettingsDir(printer);

    // 6-13. Installation data, the model's programs, status and printer names, user
    // preferences, the model INI merge and the device-query state section.
    bool installData = UiSystemIniHasInstallData(section) != FALSE;
    UiRunExpandFilePrograms(ctx);
    CfgSetItemValue(ctx, Item::zdmOSKind, nt5 ? 2 : 1);
    if (type != 2) UiWriteHelpFileName(ctx);
    UiLoadUserIniDefaults(section, ctx);
    UiMergeInstallDefaultsIni(printer, 0, 0, ctx);
    if (type != 2) {
        UiWritePrinterNameMarker(printer);
        UiWriteDriverName(printer);
        UiWriteDefaultFontTableOnce(printer, ctx);
    }
    StoClearPrinterStateSection(ctx);

    // 14. Installation files, default presets and quality sets; 15-22 stand on them.
    if (UiInstallDefaultFiles(ctx, 0)) {
        UiJcInit(ctx);
        UiJcPushItemsOnce(ctx, kJcSetupItems);
        if (type == 2) {
            UiJcOpen(ctx);
            UiJcResetItems(ctx, kJcConnectionReset);
            UiJcClose(ctx);
        }
        const bool jcOpen = UiContextSystemIniHasInstallData(ctx) != FALSE;
        if (jcOpen) UiJcOpen(ctx);
        // 17. The machine-wide keys and their default file, else the driver's own.
        if (!UiApplySystemIniKeys(ctx) || !UiApplyInstallDefaultFile(0, ctx, kind.upgrade ? TRUE : FALSE)) {
            UiApplyDriverDefaultFile(0, type, ctx);
            installData = false;
        }
        UiCopyDriverIniKeys(ctx, 0, nullptr);
        LPCWSTR ini = CfgGetIniPath(ctx);
        if (installData && !StoWriteIniString(section, u"PackInstallDone", u"1", ini)) result = FALSE;
        if (type == 2 && !StoWriteIniString(section, u"DrvInstVersion", g_modelRecord.driverVersionText, ini))
            result = FALSE;
        if (type != 2) {
            UiWriteModelDatabase(ctx);
        } else {
            ModelDatabaseQuery query{type, 0};
            CfgDispatchEvent(ctx, kEventModelDatabase, &query);
            if (query.answer == 1) UiWriteModelDatabase(ctx);
        }
        if (jcOpen) UiJcClose(ctx);
    } else {
        result = FALSE;
    }

    // 23. Lists the model leaves incomplete.
    UiRepairListsFromModel(ctx);
    CfgDispatchEvent(ctx, kEventListsRepaired, nullptr);

    // 24. Installation and initialisation: printer data of the settings, locks, file names.
    if (type != 2) {
        CfgQueryPrintNotification(ctx, 0);
        UiJcClearItems(ctx, kJcClearedItems);
        if ((type == 1 && kind.upgrade) || StoGetRemoteConfigMode(ctx) == kRemoteConnected)
            UiSaveDefaultFontLists(printer, ctx);
        else
            UiSaveSetupDeviceSettings(printer, ctx);
        if (IsOn(ctx, Item::zdmLockInfoLockInfo) && IsOn(ctx, Item::zdmLock000InfoBitDefault))
            KeepLockDefaults(printer, ctx);
        UiWriteDriverFileNames(printer, ctx);
        ClearDeviceQueryFlags(printer);
    }

    // 25. Print log.
    UiWriteLogFileName(type != 2 ? 1 : 0, ctx);

    // 26. The device mode the caller asked for.
    if (type == 0 && devmodeOut != nullptr) {
        // Several steps above write settings raw (the locale's paper and units among them):
        // the context's own device mode is merged once more, as a settings-file load merges
        // it, and its public fields finished, so that the default device mode handed out
        // agrees with itself (its paper's size and printable area with its paper).
        constexpr DWORD kApplyOwnDevmode = 0x10000008;
        CfgApplyDevmode(ctx, nullptr, kApplyOwnDevmode);
        CfgFinishDevmode(ctx->devmode, ctx, 2);
        UiSetEnvironmentFlags(ctx);
        std::memcpy(devmodeOut, ctx->devmode, CfgGetDevmodeSize());
    }

    // 27-29. Folder access, the print server's configuration, a server printer's locks.
    UiOpenSettingsDirAccess(ctx);
    if (type == 1 && !kind.upgrade) {
        UiConnectRemoteConfigEx(ctx);
    } else if (type == 2 && !kind.batch && StoGetRemoteConfigMode(ctx) == kRemoteConnected) {
        UiClearServerInformation(ctx);
    }
    if (type == 2 && StoIsRemotePrinter(ctx)) UiTakeServerLocks(printer, ctx);

    // 30. The context is destroyed, never parked for reuse.
    CfgReleaseContext(ctx, kReleaseDestroy);
    return result;
}
