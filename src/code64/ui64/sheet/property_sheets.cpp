// The document and device sheets reason by reason, the document-properties calls without a
// sheet, the printer properties, and the pages of a sheet.
//
// A sheet's SettingsContext is made at reason INIT, kept in the PROPSHEETUI_INFO's user data
// while the sheet lives and destroyed at reason DESTROY, after the commit (the pages set the
// CommitFlag when the user accepts) or the cancel. A cancelled sheet writes nothing of the
// user's changes: the printer's stored settings stay as they were unless an earlier Apply
// committed them, or a pending take-over of the device's trays is recorded with the device
// mode as the sheet opened.
#include "sheet/property_sheets.h"

#include <platform/compstui.h>
#include <platform/windows.h>

#include <cstddef>

#include "entry/convert_devmode.h"
#include "entry/ui_context.h"
#include "entry/ui_entries.h"
#include "modules/advanced_module.h"
#include "qsvl/le_bytes.h"
#include "qsvl/session.h"
#include "qsvl/settings.h"
#include "session/devmode_create.h"
#include "session/devmode_merge.h"
#include "settings/compiled_tables.h"
#include "settings/devmode_header.h"
#include "settings/item_access.h"
#include "setup/device_query.h"
#include "setup/job_control.h"
#include "setup/preset_lists.h"
#include "setup/printer_data.h"
#include "setup/remote_config.h"
#include "setup/rename_refresh.h"
#include "setup/settings_files.h"
#include "setup/setup.h"
#include "setup/user_ini.h"
#include "modules/module_services.h"
#include "modules/sheet_extension.h"
#include "sheet/item_hooks.h"
#include "sheet/page_proc.h"
#include "sheet/page_refresh.h"
#include "settings/page_table.h"
#include "store/context_paths.h"
#include "store/file_utils.h"
#include "store/host.h"
#include "store/install_presets.h"
#include "store/item_store.h"
#include "store/job_control.h"
#include "store/module_data.h"
#include "store/printer_data_lists.h"
#include "store/query_state.h"
#include "store/resource_text.h"
#include "store/settings_files.h"
#include "table_ids.h"

namespace {

// Calls the common sheet library's entry, loaded by name for this call: the entry's answer,
// or -1 with entryFound false when the library or its entry is missing.
LONG CallCommonSheet(HWND owner, PFNPROPSHEETUI function, LPARAM param, DWORD* result, bool* entryFound) {
    *entryFound = false;
    HMODULE library = LoadLibraryW(u"compstui.dll");
    if (library == nullptr) return -1;
    auto entry = reinterpret_cast<decltype(&CommonPropertySheetUIW)>(
        reinterpret_cast<void (*)()>(GetProcAddress(library, "CommonPropertySheetUIW")));
    LONG answer = -1;
    if (entry != nullptr) {
        *entryFound = true;
        answer = entry(owner, function, param, result);
    }
    FreeLibrary(library);
    return answer;
}

// Features and product bits the sheets ask for.
constexpr int kFeatureJobControl = 0;
constexpr int kFeaturePrintNotification = 1;
constexpr int kFeatureSheetExtension = 3;
constexpr int kFeatureBitServerPresets = 7;
constexpr int kFeatureBitSheetExtension = 8;

// Merge flags of the sheets' device-mode merges.
constexpr DWORD kMergeDocumentSheet = 0x2000000;
constexpr DWORD kMergeDocumentNotify = 0x2400000;
constexpr DWORD kMergeDeviceSheet = 0x400000A;
constexpr DWORD kMergeNoUi = 0x22000008;

// Companion programs of StoIsCompanionInstalled.
constexpr DWORD kCompanionJobBinder = 2;
constexpr DWORD kCompanionPreview = 8;

// Job-control masks of the document sheet's close and the device sheet's start.
constexpr DWORD kJcDocumentCloseItems = 158;
constexpr DWORD kJcDocumentPasswordItem = 4096;
constexpr DWORD kJcDocumentAllItems = 14494;
constexpr DWORD kJcWriteItemsMode = 1;
constexpr DWORD kJcNotifyUserNameEmpty = 9;
constexpr WORD kAuthFilledDocument = 3;
constexpr WORD kAuthFilledUserName = 0x1;
constexpr WORD kAuthFilledPassword = 0x2;

// Preset refresh modes.
constexpr DWORD kPresetRefreshOpen = 0;
constexpr DWORD kPresetRefreshDeviceClose = 1;
constexpr DWORD kPresetRefreshDeviceOpen = 2;

constexpr DWORD kOsKindNt5 = 2;
constexpr DWORD kOsKindOlder = 1;
constexpr WORD kInfoHeaderFlags = PSUIHDRF_NOAPPLYNOW | PSUIHDRF_PROPTITLE;
constexpr LONG kVersionConvertible = 1;

UiSheetState* SheetOf(SettingsContext* ctx) {
    return ctx != nullptr && ctx->work != nullptr ? &ctx->work->sheet : nullptr;
}

void SetValue(SettingsContext* ctx, WORD id, ULONG_PTR value) { CfgSetItemValue(ctx, id, value); }
ULONG_PTR Value(SettingsContext* ctx, WORD id) { return CfgGetItemValue(ctx, id); }

// A device mode of another size, or whose private part is neither current nor an own-model
// part of a convertible version, gives way to the defaults; a convertible one is converted.
void RepairDevmode(SettingsContext* ctx) {
    const BYTE* dm = ctx->devmode;
    const DWORD sizes = LeRead16(dm + offsetof(DEVMODEW, dmSize)) + LeRead16(dm + offsetof(DEVMODEW, dmDriverExtra));
    const bool convertible = CfgIsOwnModelDevmode(dm) && CfgCheckDevmodeVersion(dm) == kVersionConvertible;
    if (sizes != CfgGetDevmodeSize() || (!CfgCheckDevmodeHeader(dm) && !convertible)) {
        UiResetToDefaults(ctx);
        StoFreeFontBuffers(ctx);
        StoRestoreDeviceQueryState(ctx);
    } else if (convertible) {
        CfgUpgradeDevmode(dm, ctx);
    }
}

// A context for one sheet or call, repaired; none (and nothing left behind) when it cannot
// be made or has no model.
SettingsContext* OpenContext(SettingsContext* ctx) {
    if (ctx == nullptr) return nullptr;
    if (ctx->modelImage == nullptr || ctx->devmode == nullptr || ctx->work == nullptr) {
        CfgDestroyContext(ctx);
        return nullptr;
    }
    RepairDevmode(ctx);
    return ctx;
}

// The user's preference INI: a recorded display language, or the waiting values taken over.
void ApplyUserIni(SettingsContext* ctx) {
    WCHAR path[MAX_PATH] = {};
    if (StoBuildCommonFolderPath(path, MAX_PATH, u"QXUSER.ini", ctx) == nullptr || path[0] == 0 ||
        !StoFileExists(path))
        return;
    LPCWSTR section = UiGetIniSectionName(ctx);
    if (section == nullptr) return;
    const auto done = static_cast<INT>(StoReadIniInt(section, u"QsvlInstDone", -1, path));
    if (done == 1)
        SetValue(ctx, Item::zdmLanguageID, StoReadIniInt(section, u"DispLang", 0, path) & 0xFF);
    else if (done == 0)
        UiLoadUserIniDefaults(section, ctx);
}

// zdmCallSrc (1: the call comes from the printing preferences) and zdmOSKind.
void SetCallerBytes(SettingsContext* ctx, DWORD mode) {
    if (UiIsWin2000PreSp4()) {
        SetValue(ctx, Item::zdmCallSrc, 1);
        SetValue(ctx, Item::zdmOSKind, kOsKindNt5);
        return;
    }
    ULONG_PTR callSource = 0;
    if ((mode & kUiDmUserDefault) != 0) callSource = UiIsWin2000Sp4() && !UiIsExplorerProcess() ? 0 : 1;
    SetValue(ctx, Item::zdmCallSrc, callSource);
    SetValue(ctx, Item::zdmOSKind, StoIsNt5OrLater() ? kOsKindNt5 : kOsKindOlder);
}

// The environment bytes a merged input device mode must not change, taken before the merge
// and set again after it.
struct EnvironmentBytes {
    ULONG_PTR jobBinder = 0;
    ULONG_PTR preview = 0;
    ULONG_PTR userCodeGet = 0;
};

EnvironmentBytes TakeEnvironment(SettingsContext* ctx) {
    EnvironmentBytes e;
    e.jobBinder = StoIsCompanionInstalled(kCompanionJobBinder, ctx) ? 1 : 0;
    e.preview = StoIsCompanionInstalled(kCompanionPreview, ctx) ? 1 : 0;
    SetValue(ctx, Item::zdmJBInstalled, e.jobBinder);
    SetValue(ctx, Item::zdmPLInstalled, e.preview);
    UiApplyUserCodeProvider(ctx);
    e.userCodeGet = Value(ctx, Item::zdmUserCodeGet);
    return e;
}

void RestoreEnvironment(SettingsContext* ctx, const EnvironmentBytes& e) {
    SetValue(ctx, Item::zdmJBInstalled, e.jobBinder);
    SetValue(ctx, Item::zdmPLInstalled, e.preview);
    const ULONG_PTR userCode = e.userCodeGet == 1 ? 1 : 0;
    SetValue(ctx, Item::zdmUserCodeGet, userCode);
    SetValue(ctx, Item::zdmUserCodeDLL, userCode);
}

void FillInfoHeader(LPARAM param, LPWSTR title) {
    auto* header = reinterpret_cast<PROPSHEETUI_INFO_HEADER*>(param);
    if (header == nullptr) return;
    header->Flags = kInfoHeaderFlags;
    header->pTitle = title;
    header->hInst = UiGetModuleHandle();
    header->IconID = kUiSheetIconId;
}

void ReportAccepted(PROPSHEETUI_INFO* info, const UiSheetState& sheet) {
    info->Result = CPSUI_OK;
    if (sheet.callback != nullptr) sheet.callback(sheet.handle, CPSFUNC_SET_RESULT, 0, CPSUI_OK);
}

void SetResultFrom(PROPSHEETUI_INFO* info, LPARAM param) {
    if (const auto* set = reinterpret_cast<const SETRESULT_INFO*>(param)) info->Result = static_cast<ULONG_PTR>(set->Result);
}

void EndContext(PROPSHEETUI_INFO* info, SettingsContext* ctx) {
    if (UiSheetState* sheet = SheetOf(ctx)) {
        CfgFreeBuffer(sheet->savedDevmode);
        sheet->savedDevmode = nullptr;
        // An extension still held goes with the sheet's context.
        UiUnloadSheetExtension(ctx);
    }
    // A sheet's context holds what the person changed, committed or not: parked for reuse
    // it would hand a cancelled choice (an option ticked, a setting changed) to the next
    // context of the printer. It goes for good.
    UiReleaseContextMode(ctx, kReleaseDestroy);
    info->UserData = 0;
}

// ---- Document sheet ----------------------------------------------------------------------

// Reason INIT up to the merge: the context with the sheet's environment and the caller's
// device mode merged in; none on failure.
SettingsContext* OpenDocumentSheet(const DOCUMENTPROPERTYHEADER* header) {
    HANDLE printer = header->hPrinter;
    SettingsContext* ctx = OpenContext(CfgCreateContext(printer, printer, nullptr, kUiKindEntry));
    if (ctx == nullptr) return nullptr;
    UiFollowPrinterRename(ctx);
    if (CfgTestFeatureBit(kFeatureBitServerPresets)) UiSyncServerPresetLists(ctx);
    ApplyUserIni(ctx);
    SetValue(ctx, Item::zdmTSE, StoDetectTerminalServer(printer) ? 1 : 0);
    SetValue(ctx, Item::zdmAdmin, StoHasAdminRights(ctx) ? 1 : 0);

    DWORD merge = kMergeDocumentSheet;
    if (CfgIsFeatureEnabled(ctx, kFeaturePrintNotification) && Value(ctx, Item::zdmPresentUIMode) == 0) {
        CfgQueryPrintNotification(ctx, 1);
        merge = kMergeDocumentNotify;
    }
    const bool client = Value(ctx, Item::zdmServerClientMode) == 1;
    if (!client && StoHasBidiFlagEntry(ctx)) StoLoadPrinterStateIni(ctx);
    UiAutoQueryDevice(ctx, nullptr);
    // The device's default trays wait to be taken over when the device was queried and the
    // take-over was not recorded yet.
    if (!UiIsDefaultTrayTakeoverDone(ctx) && UiIsDeviceQueriedOnRecord(ctx)) UiStoreDeviceTrays(ctx);

    const DWORD mode = header->fMode;
    SetCallerBytes(ctx, mode);
    SetValue(ctx, Item::zdmPropertyType, 0);
    const bool noPermission = (mode & kUiDmNoPermission) != 0;
    SetValue(ctx, Item::zdmNoPermission, noPermission ? 1 : 0);
    const EnvironmentBytes environment = TakeEnvironment(ctx);

    if (!noPermission) {
        if (UiIsWin2000PreSp4()) {
            if (StoWriteItemToPrinterData(printer, ctx, CfgFindItem(ctx, Item::zdmSourceOptionTypeDuplex)))
                UiRunPresetRefresh(ctx, kPresetRefreshOpen);
        } else if (Value(ctx, Item::zdmCallSrc) == 1) {
            UiRunPresetRefresh(ctx, kPresetRefreshOpen);
        }
    }
    if (!CfgApplyDevmode(ctx, reinterpret_cast<const BYTE*>(header->pdmIn), merge | mode)) {
        CfgDestroyContext(ctx);
        return nullptr;
    }
    RestoreEnvironment(ctx, environment);
    if (CfgIsFeatureEnabled(ctx, kFeatureJobControl)) UiResumeSheetSignIn(ctx);
    // A sheet shown to a person on a printer that authenticates its users: whether the card
    // authentication is on is the job-control component's word, not the incoming device mode's.
    if ((mode & kUiDmPrompt) != 0 && CfgGetItemDecoded(ctx, Item::zdmPrnFuncAuthenticationMode) != 0)
        SetValue(ctx, Item::zdmFuncSelectCardAuthentication, UiJcHasStatusFlag(ctx) ? 1 : 0);
    return ctx;
}

LONG_PTR DocumentSheetInit(PROPSHEETUI_INFO* info, const DOCUMENTPROPERTYHEADER* header) {
    SettingsContext* ctx = OpenDocumentSheet(header);
    if (ctx == nullptr) return -1;
    info->UserData = reinterpret_cast<ULONG_PTR>(ctx);
    CfgApplyLocaleDefaults(ctx);
    // A pending take-over keeps the opening device mode (with the device's trays) for the
    // close; a copy that cannot be made keeps the sheet from opening.
    BOOL pending = FALSE;
    BYTE* kept = UiBeginTrayTakeover(ctx, &pending);
    if (pending && kept == nullptr) {
        EndContext(info, ctx);
        return -1;
    }
    UiSheetState& sheet = ctx->work->sheet;
    sheet.inputDevmode = reinterpret_cast<BYTE*>(header->pdmIn);
    sheet.outputDevmode = reinterpret_cast<BYTE*>(header->pdmOut);
    sheet.mode = header->fMode;
    sheet.callback = info->pfnComPropSheet;
    sheet.handle = info->hComPropSheet;
    sheet.applied = 0;
    sheet.kind = kUiSheetDocument;
    sheet.savedDevmode = kept;
    UiAddSheetPages(ctx, kUiDocumentPages);
    return 1;
}

// The job items of an accepted document sheet go to the job-control component; the
// authentication texts the user left unfilled are emptied first.
void HandOverDocumentJobItems(SettingsContext* ctx) {
    UiJcOpen(ctx);
    if (CfgIsFeatureEnabled(ctx, kFeatureJobControl)) {
        UiJcPushItems(ctx, kJcDocumentCloseItems);
        const WORD filled = UiGetAuthFilledMask(ctx, kAuthFilledDocument);
        if ((filled & kAuthFilledUserName) == 0) {
            UiJcNotify(ctx, kJcNotifyUserNameEmpty);
            CfgSetItemString(ctx, CfgFindItem(ctx, Item::wdmAuthenticationUserName), u"");
        }
        if ((filled & kAuthFilledPassword) == 0) {
            CfgSetItemString(ctx, CfgFindItem(ctx, Item::wdmAuthenticationPassword), u"");
            UiJcPushItems(ctx, kJcDocumentPasswordItem);
        }
    } else {
        UiJcPushItems(ctx, kJcDocumentAllItems);
    }
    StoWriteJobControlItems(ctx, kJcWriteItemsMode);
    UiJcClose(ctx);
}

void SaveDeviceSetupCopy(SettingsContext* ctx) {
    if (!UiIsSaveDeviceSetup(ctx)) return;
    UiSaveDefaultSettingsFile(ctx);
    StoWriteAllSettingsText(ctx);
}

LONG_PTR DocumentSheetDestroy(PROPSHEETUI_INFO* info, SettingsContext* ctx) {
    UiSheetState& sheet = ctx->work->sheet;
    BYTE* kept = sheet.savedDevmode;
    sheet.savedDevmode = nullptr;
    // The take-over is asked again at the close: another sheet of the printer, accepted
    // meanwhile, may have made and recorded it. This sheet's opening device mode then has
    // nothing left to carry.
    if (kept != nullptr && (UiIsDefaultTrayTakeoverDone(ctx) || !UiIsDeviceQueriedOnRecord(ctx))) {
        CfgFreeBuffer(kept);
        kept = nullptr;
    }
    // A sign-in handed over from the authentication dialog stands only with the sheet's
    // settings: by its OK, or by an Apply before a cancel.
    UiEndSheetSignIn(ctx, ctx->work->frame.commitFlag == 1 || (StoIsNt5OrLater() && sheet.applied == 1));
    if (ctx->work->frame.commitFlag == 1) {
        HandOverDocumentJobItems(ctx);
        if ((sheet.mode & (kUiDmUpdate | kUiDmCopy)) != 0) UiCommitDocumentSettings(ctx);
        if (kept != nullptr) UiEndTrayTakeover(ctx, kept, kSheetAccepted);
        SaveDeviceSetupCopy(ctx);
        ReportAccepted(info, sheet);
    } else if (StoIsNt5OrLater() && sheet.applied == 1) {
        // An Apply committed the sheet before the cancel: that commit stands.
        if (kept != nullptr) UiEndTrayTakeover(ctx, kept, kSheetCancelledAfterApply);
        ReportAccepted(info, sheet);
    } else if (kept != nullptr) {
        // The take-over of the device's trays survives a cancel: the device mode kept at the
        // opening (with the device's trays, without the user's changes) is committed and the
        // take-over recorded, and the caller hears that settings were written.
        UiEndTrayTakeover(ctx, kept, kSheetCancelled);
        ReportAccepted(info, sheet);
    } else {
        // A plain cancel writes nothing.
        info->Result = CPSUI_CANCEL;
    }
    EndContext(info, ctx);
    return 1;
}

// ---- Device sheet ------------------------------------------------------------------------

SettingsContext* OpenDeviceSheet(const DEVICEPROPERTYHEADER* header) {
    HANDLE printer = header->hPrinter;
    SettingsContext* ctx = OpenContext(CfgCreateContext(printer, printer, nullptr, kUiKindEntry));
    if (ctx == nullptr) return nullptr;
    UiFollowPrinterRename(ctx);
    ApplyUserIni(ctx);
    SetValue(ctx, Item::zdmTSE, StoDetectTerminalServer(printer) ? 1 : 0);
    SetValue(ctx, Item::zdmAdmin, StoHasAdminRights(ctx) ? 1 : 0);
    if (Value(ctx, Item::zdmServerClientMode) != 1 && StoHasBidiFlagEntry(ctx) && StoIsBidiFlagInIni(ctx))
        StoLoadPrinterStateIni(ctx);
    UiAskModulesDeviceQuery(ctx, nullptr);
    SetValue(ctx, Item::zdmOSKind, StoIsNt5OrLater() ? kOsKindNt5 : kOsKindOlder);
    SetValue(ctx, Item::zdmCallSrc, 1);
    SetValue(ctx, Item::zdmPropertyType, 1);
    SetValue(ctx, Item::zdmNoPermission, (header->Flags & DPS_NOPERMISSION) != 0 ? 1 : 0);
    TakeEnvironment(ctx);
    if (CfgIsFeatureEnabled(ctx, kFeatureJobControl)) StoReadJobControlItems(ctx, kUiJcNetworkKey);
    if (Value(ctx, Item::zdmNoPermission) == 0 && Value(ctx, Item::zdmBiDirect) == 0)
        UiRunPresetRefresh(ctx, kPresetRefreshDeviceOpen);
    if (!CfgApplyDevmode(ctx, nullptr, kMergeDeviceSheet)) {
        CfgDestroyContext(ctx);
        return nullptr;
    }
    // The User code page shows the code in use, which no device mode carries.
    UiLoadUserCodeForSheet(ctx);
    return ctx;
}

bool UsesSheetExtension() {
    return CfgTestFeatureBit(kFeatureBitSheetExtension) && CfgIsFeatureEnabled(nullptr, kFeatureSheetExtension);
}

void DeviceSheetInit(PROPSHEETUI_INFO* info, const DEVICEPROPERTYHEADER* header, SettingsContext* ctx) {
    CfgApplyLocaleDefaults(ctx);
    const bool noPermission = (header->Flags & DPS_NOPERMISSION) != 0;
    SetValue(ctx, Item::zdmCallSrc, 1);
    SetValue(ctx, Item::zdmPropertyType, 1);
    SetValue(ctx, Item::zdmNoPermission, noPermission ? 1 : 0);
    UiSheetState& sheet = ctx->work->sheet;
    sheet.hasPermission = noPermission ? 0 : 1;
    sheet.callback = info->pfnComPropSheet;
    sheet.handle = info->hComPropSheet;
    sheet.applied = 0;
    sheet.kind = kUiSheetDevice;
    UiAddSheetPages(ctx, kUiDevicePages);
    if (UsesSheetExtension()) UiLoadSheetExtension(ctx);
}

void DeviceSheetDestroy(PROPSHEETUI_INFO* info, SettingsContext* ctx) {
    if (UsesSheetExtension()) UiUnloadSheetExtension(ctx);
    if (ctx->work->frame.commitFlag == 1) {
        if (CfgIsFeatureEnabled(ctx, kFeatureJobControl)) UiHandOverNetworkKey(ctx);
        UiCommitDeviceSettings(ctx);
        SaveDeviceSetupCopy(ctx);
        UiRunPresetRefresh(ctx, kPresetRefreshDeviceClose);
        if (StoRewriteBidiFlag(ctx)) StoClearPrinterStateSection(ctx);
        ReportAccepted(info, ctx->work->sheet);
    } else {
        info->Result = CPSUI_CANCEL;
    }
    EndContext(info, ctx);
}

// The printer's directory-service entry is brought up to date at every reason of the
// device sheet.
void UpdateDirectoryEntry(HANDLE printer) {
    PRINTER_INFO_7W entry{nullptr, DSPRINT_UPDATE};
    SetPrinterW(printer, 7, reinterpret_cast<BYTE*>(&entry), 0);
}

// The sheet functions in the sheet library's own signature.
LONG DocumentSheetFunction(PROPSHEETUI_INFO* info, LPARAM param) {
    return static_cast<LONG>(UiDocumentPropertySheetsWork(info, param));
}
LONG DeviceSheetFunction(PROPSHEETUI_INFO* info, LPARAM param) {
    return static_cast<LONG>(UiDevicePropertySheetsWork(info, param));
}

}  // namespace

// ---- Workers -----------------------------------------------------------------------------

LONG_PTR UiDocumentPropertySheetsWork(void* infoArg, LPARAM param) {
    auto* info = static_cast<PROPSHEETUI_INFO*>(infoArg);
    auto* header = reinterpret_cast<DOCUMENTPROPERTYHEADER*>(info != nullptr ? info->lParamInit : param);
    if (header == nullptr) return -1;
    // The set-up check runs at every reason of the sheet; without a sheet only when there is
    // something to write.
    const bool check = info != nullptr || (header->fMode != 0 && header->pdmOut != nullptr);
    const bool current = !check || UiEnsureSetupCurrent(header->hPrinter) == 1;
    if (info == nullptr) return current ? UiDocumentPropertiesNoUi(header) : -1;
    if (!current) {
        // A failed check at DESTROY still ends the sheet's context (nothing is committed): the
        // library calls no other reason after it.
        if (info->Reason == PROPSHEETUI_REASON_DESTROY) {
            if (auto* ctx = reinterpret_cast<SettingsContext*>(info->UserData)) {
                info->Result = CPSUI_CANCEL;
                EndContext(info, ctx);
            }
        }
        return -1;
    }

    if (info->Reason == PROPSHEETUI_REASON_INIT) return DocumentSheetInit(info, header);
    auto* ctx = reinterpret_cast<SettingsContext*>(info->UserData);
    if (ctx == nullptr || ctx->work == nullptr) return -1;
    switch (info->Reason) {
        case PROPSHEETUI_REASON_GET_INFO_HEADER: FillInfoHeader(param, header->pszPrinterName); return 1;
        case PROPSHEETUI_REASON_DESTROY: return DocumentSheetDestroy(info, ctx);
        case PROPSHEETUI_REASON_SET_RESULT: SetResultFrom(info, param); return 1;
        case PROPSHEETUI_REASON_GET_ICON: return -1;
        default: return 1;
    }
}

LONG_PTR UiDevicePropertySheetsWork(void* infoArg, LPARAM param) {
    auto* info = static_cast<PROPSHEETUI_INFO*>(infoArg);
    if (info == nullptr) return -1;
    auto* header = reinterpret_cast<DEVICEPROPERTYHEADER*>(info->lParamInit);
    if (header == nullptr) return -1;
    if (info->Reason != PROPSHEETUI_REASON_DESTROY && UiEnsureSetupCurrent(header->hPrinter) != 1) return -1;

    SettingsContext* ctx = nullptr;
    if (info->Reason == PROPSHEETUI_REASON_INIT) {
        ctx = OpenDeviceSheet(header);
        if (ctx == nullptr) return -1;
        info->UserData = reinterpret_cast<ULONG_PTR>(ctx);
    } else {
        ctx = reinterpret_cast<SettingsContext*>(info->UserData);
        if (ctx == nullptr || ctx->work == nullptr) return -1;
    }
    UpdateDirectoryEntry(ctx->printer);
    switch (info->Reason) {
        case PROPSHEETUI_REASON_INIT: DeviceSheetInit(info, header, ctx); return 1;
        case PROPSHEETUI_REASON_GET_INFO_HEADER: FillInfoHeader(param, header->pszPrinterName); return 1;
        case PROPSHEETUI_REASON_DESTROY: DeviceSheetDestroy(info, ctx); return 1;
        case PROPSHEETUI_REASON_SET_RESULT: SetResultFrom(info, param); return 1;
        case PROPSHEETUI_REASON_GET_ICON: return -1;
        default: return 1;
    }
}

LONG UiDocumentPropertiesWork(HWND owner, HANDLE printer, LPWSTR deviceName, DEVMODEW* out, DEVMODEW* in,
                              DWORD mode) {
    if (mode == 0 || out == nullptr) return static_cast<LONG>(CfgGetDevmodeSize());
    UiEnsureSetupCurrent(printer);
    const LONG answer = UiRunDocumentProperties(owner, printer, deviceName, out, in, mode);
    if (answer > 0) return IDOK;
    if (answer == 0) return IDCANCEL;
    return answer;
}

LONG UiAdvancedDocumentPropertiesWork(HWND owner, HANDLE printer, LPWSTR deviceName, DEVMODEW* out, DEVMODEW* in) {
    if (out == nullptr) return static_cast<LONG>(CfgGetDevmodeSize());
    UiEnsureSetupCurrent(printer);
    return UiRunDocumentProperties(owner, printer, deviceName, out, in, kUiDmPrompt | kUiDmCopy | kUiDmAdvanced) > 0
               ? 1
               : 0;
}

BOOL UiPrinterPropertiesWork(HWND owner, HANDLE printer) {
    DEVICEPROPERTYHEADER header{};
    header.cbSize = sizeof header;
    header.hPrinter = printer;
    // Whether the user may change the printer is learnt by writing its permission word.
    const DWORD permission = 1;
    if (!UiWritePermission(printer, reinterpret_cast<const BYTE*>(&permission), sizeof permission))
        header.Flags |= DPS_NOPERMISSION;
    // The answer is the sheet's result, which starts as accepted: a sheet library that cannot
    // be loaded, or lacks its entry, leaves it so and the call answers TRUE.
    DWORD result = 1;
    UiCallCommonPropertySheet(owner, DeviceSheetFunction, reinterpret_cast<LPARAM>(&header), &result);
    return result != 0 ? TRUE : FALSE;
}

// ---- Calls and pages ---------------------------------------------------------------------

LONG UiRunDocumentProperties(HWND owner, HANDLE printer, LPWSTR deviceName, DEVMODEW* out, DEVMODEW* in,
                             DWORD mode) {
    DOCUMENTPROPERTYHEADER header{};
    header.cbSize = sizeof header;
    header.hPrinter = printer;
    header.pszPrinterName = deviceName;
    header.pdmIn = in;
    header.pdmOut = out;
    header.fMode = mode;
    if ((mode & kUiDmPrompt) == 0) return UiDocumentPropertiesNoUi(&header);
    // The answer is the result the sheet reported, whatever the library answered; only a
    // library or entry that cannot be found fails the call.
    DWORD result = CPSUI_CANCEL;
    bool entryFound = false;
    (void)CallCommonSheet(owner, DocumentSheetFunction, reinterpret_cast<LPARAM>(&header), &result, &entryFound);
    if (!entryFound) return -1;
    return result != 0 ? 1 : 0;
}

LONG UiDocumentPropertiesNoUi(DOCUMENTPROPERTYHEADER* header) {
    if (header == nullptr) return -1;
    const auto size = static_cast<LONG>(CfgGetDevmodeSize());
    header->cbOut = static_cast<DWORD>(size);
    const DWORD mode = header->fMode;
    if (mode == 0 || header->pdmOut == nullptr) return size;
    HANDLE printer = header->hPrinter;
    SettingsContext* ctx = OpenContext(
        UiCreateContextSub(printer, printer, nullptr, kUiKindDocumentSheet, static_cast<LONG>(mode)));
    if (ctx == nullptr) return -1;
    UiSheetState& sheet = ctx->work->sheet;
    sheet.inputDevmode = reinterpret_cast<BYTE*>(header->pdmIn);
    sheet.outputDevmode = reinterpret_cast<BYTE*>(header->pdmOut);
    sheet.mode = mode;
    UiFollowPrinterRename(ctx);
    if (CfgTestFeatureBit(kFeatureBitServerPresets)) UiSyncServerPresetLists(ctx);
    SetCallerBytes(ctx, mode);
    SetValue(ctx, Item::zdmNoPermission, (mode & kUiDmNoPermission) != 0 ? 1 : 0);
    SetValue(ctx, Item::zdmServerClientMode, StoIsRemotePrinter(ctx) ? 1 : 0);
    const EnvironmentBytes environment = TakeEnvironment(ctx);
    if ((mode & kUiDmModify) != 0 && header->pdmIn != nullptr) {
        if (!CfgApplyDevmode(ctx, reinterpret_cast<const BYTE*>(header->pdmIn), mode | kMergeNoUi)) {
            CfgDestroyContext(ctx);
            return -1;
        }
        RestoreEnvironment(ctx, environment);
    }
    if ((mode & (kUiDmUpdate | kUiDmCopy)) != 0) UiWriteOutputDevmode(ctx);
    CfgDestroyContext(ctx);
    return 1;
}

PROPSHEETPAGEW UiMakeSheetPage(SettingsContext* ctx, HMODULE strings, SHORT pageId) {
    PROPSHEETPAGEW page{};
    page.dwSize = kUiSheetPageSize;
    page.dwFlags = PSP_HASHELP;
    page.hInstance = strings;
    page.pszTemplate = MAKEINTRESOURCEW(pageId);
    page.pfnDlgProc = UiPageProc;
    page.lParam = reinterpret_cast<LPARAM>(ctx);
    return page;
}

DWORD UiAddSheetPages(SettingsContext* ctx, DWORD pageFlag) {
    UiSheetState* sheet = SheetOf(ctx);
    if (sheet == nullptr || sheet->callback == nullptr || sheet->handle == nullptr) return 0;
    ctx->work->frame.commitFlag = 0;
    if (ctx->pageTable == nullptr) return 0;
    HMODULE strings = CfgLoadStringModule(ctx);
    DWORD added = 0;
    for (SHORT i = 0; i < ctx->pageTable->count; ++i) {
        const PageEntry& entry = ctx->pageTable->pages[i];
        if ((entry.flags & pageFlag) == 0 || CfgIsKeyNodeDisabled(ctx, entry.nameKey) != 0) continue;
        const PROPSHEETPAGEW page = UiMakeSheetPage(ctx, strings, entry.pageId);
        HPROPSHEETPAGE handle = CreatePropertySheetPageW(&page);
        if (handle == nullptr) continue;
        if (sheet->callback(sheet->handle, CPSFUNC_ADD_HPROPSHEETPAGE, reinterpret_cast<LPARAM>(handle), 0) != 0)
            ++added;
        else
            DestroyPropertySheetPage(handle);
    }
    return added;
}

LONG UiCallCommonPropertySheet(HWND owner, PFNPROPSHEETUI function, LPARAM param, DWORD* result) {
    bool entryFound = false;
    return CallCommonSheet(owner, function, param, result, &entryFound);
}
