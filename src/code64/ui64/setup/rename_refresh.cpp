// The rename follow-up and the default-preset refresh.
//
// The spooler does not tell the driver about a new printer name, but the INI files are
// keyed by it: printer data "QSVLPrinterName" keeps the name of the last set-up, and when it
// differs the printer's keys, state section, default settings, lists and user preference
// section are carried to the new name.
//
// The default-preset refresh runs once per printer ("PresetRefresh"): it drops the presets
// the printer's default settings file no longer allows and imports its default presets.
// On first use of the document sheet it tells the user (message 7004) and shows the device
// options dialog first; only the dialog's OK saves the options and runs the refresh.
#include "setup/rename_refresh.h"

#include <memory>
#include <new>
#include <vector>

#include "entry/ui_messages.h"
#include "table_ids.h"
#include "qsvl/presets.h"
#include "qsvl/session.h"
#include "settings/item_access.h"
#include "setup/driver_ini.h"
#include "setup/install_defaults.h"
#include "setup/preset_lists.h"
#include "setup/printer_data.h"
#include "setup/stamp_lists.h"
#include "setup/user_ini.h"
#include "sheet/dialog_launcher.h"
#include "setup/setup.h"
#include "store/host.h"
#include "store/ini_access.h"
#include "store/install_presets.h"
#include "store/item_store.h"
#include "store/paths.h"
#include "store/presets.h"
#include "store/settings_files.h"
#include "store/store_model.h"
#include "store/store_text.h"

namespace {

// Messages: the first use of the printer's sheets and the removal of presets.
constexpr UINT kMsgFirstUse = 7004;
constexpr UINT kMsgRemovePresets = 10017;

// The state INI's section is read with a buffer of 61,440 bytes.
constexpr DWORD kSectionChars = 30720;
// Printer-name values are read into 522 bytes, "ClientName" into 520.
constexpr DWORD kNameMarkerBytes = 522;
constexpr DWORD kClientNameBytes = 520;
constexpr DWORD kListFileChars = 260;
constexpr DWORD kListTextChars = 513;
constexpr DWORD kNoDefaultList = 0xFFFF;
constexpr LONG kMaxRefreshedPresets = 1024;  // far above any list a person builds (16 slots)

LPCWSTR PrinterIni(SettingsContext* ctx) { return CfgGetIniPath(ctx); }

// The low byte of an integer key of the printer section.
BYTE PrinterFlag(SettingsContext* ctx, LPCWSTR key) {
    return static_cast<BYTE>(StoReadIniInt(CfgGetPrinterName(ctx), key, 0, PrinterIni(ctx)) & 0xFF);
}

// "PresetRefresh" := 1 in the printer section and in printer data.
void MarkRefreshed(SettingsContext* ctx) {
    StoWriteIniString(CfgGetPrinterName(ctx), u"PresetRefresh", u"1", PrinterIni(ctx));
    const BYTE one[4] = {1, 0, 0, 0};
    StoSetPrinterDataBinary(ctx->printer, one, sizeof one, u"PresetRefresh");
}

void RefreshAndMark(SettingsContext* ctx) {
    UiRefreshDefaultPresets(ctx, 0);
    MarkRefreshed(ctx);
}

// The device options dialog of the first use, modal, without its Cancel button (the frame
// hides it while the first-use mark is set). True when it ended with OK. The caller's commit
// flag is kept: the dialog's answer is its own.
bool ShowFirstUseOptions(SettingsContext* ctx) {
    UiFrameState& frame = ctx->work->frame;
    const LONG callerCommit = frame.commitFlag;
    frame.commitFlag = 0;
    frame.setupOptionDialogActive = 1;
    UiShowDialog(ctx, 0, Page::QXD_IDD_DIALOG_OPTION, nullptr);
    frame.setupOptionDialogActive = 0;
    const bool accepted = frame.commitFlag == 1;
    frame.commitFlag = callerCommit;
    return accepted;
}

// Copies the old name's section of the per-printer state INI over the new name's. A section
// too long for the buffer is not copied: a cut copy would lose its last keys.
void CopyStateSection(SettingsContext* ctx, LPCWSTR oldName, LPCWSTR newName) {
    WCHAR ini[MAX_PATH] = {};
    if (StoBuildCommonFolderPath(ini, MAX_PATH, u"QXSTATE.ini", ctx) == nullptr || ini[0] == 0) return;
    std::unique_ptr<WCHAR[]> section(new (std::nothrow) WCHAR[kSectionChars]);
    if (!section) return;
    WCHAR from[261];
    WCHAR to[261];
    StoNormalizeIniSection(from, oldName);
    StoNormalizeIniSection(to, newName);
    section[0] = section[1] = 0;
    const DWORD got = GetPrivateProfileSectionW(from, section.get(), kSectionChars, ini);
    if (got == kSectionChars - 2) return;  // too long to copy whole: not carried over cut
    WritePrivateProfileSectionW(to, section.get(), ini);
}

// The file-name part of a path compared without case.
bool SameFileName(LPCWSTR a, LPCWSTR b) { return lstrcmpiW(StoFindFileName(a), StoFindFileName(b)) == 0; }

// The default entries "Deficonfiles1" .. of the default settings file, resolved; false when
// the list is missing or an entry is missing or cannot be resolved.
bool ReadDefaultEntries(SettingsContext* ctx, LPCWSTR file, LPCWSTR lang, std::vector<std::u16string>& entries) {
    const DWORD d = StoReadIniInt(lang, u"NumDeficonfiles", static_cast<INT>(kNoDefaultList), file);
    if (d == kNoDefaultList) return false;
    for (DWORD i = 1; i <= d; ++i) {
        WCHAR key[32] = u"Deficonfiles";
        StoFormatDecimal(key + 12, static_cast<LONG>(i));
        WCHAR entry[MAX_PATH] = {};
        StoReadIniString(lang, key, u"", entry, kListFileChars, file);
        if (entry[0] == 0 || !StoResolveListFileName(entry, MAX_PATH, ctx)) return false;
        entries.emplace_back(entry);
    }
    return true;
}

// Whether a listed preset stays (see UiRefreshDefaultPresets).
bool PresetStays(SettingsContext* ctx, const PresetRecord& preset, const std::vector<std::u16string>& defaults) {
    int length = 0;
    LPCWSTR extension = StoFindExtension(preset.file, &length);
    if (extension == nullptr || length == 0) return true;
    if (length == 3 && extension[0] == u'v' && extension[1] == u's' && extension[2] == u'r') {
        for (const std::u16string& entry : defaults)
            if (SameFileName(preset.path, entry.c_str()))
                return StoCheckFileConditions(preset.path, ctx) && StoCheckFileWatermarkOff(preset.path, ctx);
        return true;
    }
    return StoCheckDefaultPresetAllowed(preset.file, ctx) != 0;
}

}  // namespace

BOOL UiIsClientCopy(SettingsContext* ctx) {
    if (ctx == nullptr) return FALSE;
    WCHAR name[kClientNameBytes / sizeof(WCHAR) + 1] = {};
    return StoGetPrinterData(ctx->printer, reinterpret_cast<BYTE*>(name), kClientNameBytes, u"ClientName") &&
                   name[0] != 0
               ? TRUE
               : FALSE;
}

BOOL UiFollowPrinterRename(SettingsContext* ctx) {
    if (ctx == nullptr || ctx->work == nullptr) return FALSE;
    if (StoIsRemotePrinter(ctx) || UiIsClientCopy(ctx)) return FALSE;
    WCHAR oldName[kNameMarkerBytes / sizeof(WCHAR) + 1] = {};
    const bool known = StoGetPrinterData(ctx->printer, reinterpret_cast<BYTE*>(oldName), kNameMarkerBytes,
                                         u"QSVLPrinterName") != 0;
    WCHAR newName[261];
    sto::CopyCut(newName, 261, CfgGetPrinterName(ctx));
    if (newName[0] == 0) return FALSE;
    if (known && lstrcmpiW(oldName, newName) == 0) return FALSE;

    // The settings INI of the shared settings folder, also on a terminal server.
    const LONG kind = ctx->work->kind;
    ctx->work->kind = kind | kKindCommonFolder;
    UiCopyDriverIniKeys(ctx, kDriverIniKeysSetup, nullptr);
    if (known && oldName[0] != 0) CopyStateSection(ctx, oldName, newName);
    UiApplyDriverDefaultFile(0x10, -1, ctx);
    UiRepairListsFromModel(ctx);
    UiWriteUserIni(newName, ctx);
    ctx->work->kind = kind;

    if (!UiRecordSetup(ctx->printer, 1, kSetupRecordCommon)) return FALSE;
    UiWritePrinterNameMarker(ctx->printer);
    UiWriteDriverName(ctx->printer);
    return TRUE;
}

BOOL UiRunPresetRefresh(SettingsContext* ctx, DWORD mode) {
    if (ctx == nullptr || ctx->work == nullptr) return FALSE;
    const BYTE packInstalled = PrinterFlag(ctx, u"PackInstallDone");
    if (mode == kPresetRefreshDevice && packInstalled == 1) return TRUE;
    if (mode == kPresetRefreshDocument && (CfgGetItemValue(ctx, Item::zdmBiDirect, nullptr) == 1 || packInstalled == 1))
        mode = kPresetRefreshSilent;
    if (PrinterFlag(ctx, u"PresetRefresh") != 0) return TRUE;

    const bool terminalServer = StoDetectTerminalServer(ctx->printer) != 0;
    if (mode == kPresetRefreshDocument) {
        if (terminalServer) return TRUE;
        UiMessageBoxStyle(ctx, nullptr, kMsgFirstUse, MB_OK, MB_ICONINFORMATION);
        // Without OK nothing is saved or marked: the dialog comes again at the next use.
        if (ShowFirstUseOptions(ctx)) {
            StoSaveItems(ctx->printer, ctx, 2, 0);
            RefreshAndMark(ctx);
        }
        return TRUE;
    }
    if (mode == kPresetRefreshSilent) {
        RefreshAndMark(ctx);
        return TRUE;
    }
    if (mode == kPresetRefreshDevice && !terminalServer) {
        UiMessageBoxStyle(ctx, nullptr, kMsgFirstUse, MB_OK, MB_ICONINFORMATION);
        RefreshAndMark(ctx);
    }
    return TRUE;
}

BOOL UiRefreshDefaultPresets(SettingsContext* ctx, DWORD ask) {
    if (ctx == nullptr || ctx->work == nullptr) return FALSE;
    LONG n = StoReadPresetCount(ctx);
    if (n < 0) n = 0;
    // Every counted entry is carried over, also past the sheet's slots; only a count no list
    // can reach (a damaged INI) is refused, leaving the list as it is.
    if (n > kMaxRefreshedPresets) return FALSE;
    std::unique_ptr<PresetRecord[]> presets(new (std::nothrow) PresetRecord[n > 0 ? n : 1]());
    if (!presets) return FALSE;
    LPCWSTR section = CfgGetPrinterName(ctx);
    LPCWSTR ini = PrinterIni(ctx);
    for (LONG i = 0; i < n; ++i) {
        PresetRecord& p = presets[i];
        WCHAR key[48];
        StoFormatPresetKey(key, i, 0);
        StoReadIniString(section, key, u"", p.file, kListFileChars, ini);
        StoSetVsdExtension(p.path, p.file, kListFileChars, ctx);
        StoFormatPresetKey(key, i, 1);
        StoReadIniString(section, key, u"", p.name, kListTextChars, ini);
        StoFormatPresetKey(key, i, 2);
        StoReadIniString(section, key, u"", p.comment, kListTextChars, ini);
    }

    WCHAR defaultFile[MAX_PATH] = {};
    if (!UiReadPrinterDefaultVst(defaultFile, ctx) || defaultFile[0] == 0) return FALSE;
    WCHAR lang[32];
    sto::CopyCut(lang, 32, StoGetLangSection(ctx));
    std::vector<std::u16string> defaults;
    if (!ReadDefaultEntries(ctx, defaultFile, lang, defaults)) return FALSE;

    bool dropped = false;
    for (LONG i = 0; i < n; ++i)
        if (!PresetStays(ctx, presets[i], defaults)) {
            presets[i].drop = 1;
            dropped = true;
        }
    if (dropped && ask != 0 &&
        UiMessageBoxStyle(ctx, nullptr, kMsgRemovePresets, MB_OKCANCEL, MB_ICONEXCLAMATION) == IDCANCEL)
        return FALSE;

    CfgClearPresetList(ctx);
    for (LONG i = 0; i < n; ++i)
        if (presets[i].drop == 0) CfgAppendPresetEntry(ctx, presets[i].file, presets[i].name, presets[i].comment);
    return StoImportDefaultConfigFiles(defaultFile, lang, kImportAsPresets | kImportModelOnly | kImportKeepList, ctx, n,
                                       presets.get())
               ? TRUE
               : FALSE;
}
