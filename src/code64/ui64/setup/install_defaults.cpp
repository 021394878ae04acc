// Installation default settings files. A default file is a settings file whose language
// section holds the settings a new printer starts with and the lists of its preset and
// quality-set files, custom sizes and stamps. The set-up applies one: the machine-wide
// installation INI's "DefaultVst", else the driver's own one named by the model INI.
#include "setup/install_defaults.h"

#include <platform/windows.h>

#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "entry/ui_context.h"
#include "qsvl/model_record.h"
#include "qsvl/presets.h"
#include "qsvl/session.h"
#include "qsvl/settings.h"
#include "settings/change_flags.h"
#include "settings/compiled_tables.h"
#include "settings/custom_sizes.h"
#include "settings/item_access.h"
#include "setup/driver_ini.h"
#include "setup/job_control.h"
#include "setup/preset_lists.h"
#include "setup/printer_data.h"
#include "setup/remote_config.h"
#include "setup/settings_files.h"
#include "setup/stamp_lists.h"
#include "setup/user_ini.h"
#include "setup/settings_folders.h"
#include "setup/system_ini.h"
#include "store/file_utils.h"
#include "store/free_sizes.h"
#include "store/host.h"
#include "store/ini_access.h"
#include "store/install_presets.h"
#include "store/item_store.h"
#include "store/context_paths.h"
#include "store/paths.h"
#include "store/settings_files.h"
#include "store/stamps.h"
#include "store/store_text.h"
#include "store/store_model.h"
#include "table_ids.h"

namespace {

constexpr DWORD kNoCount = 0xFFFF;
constexpr DWORD kMaxListEntries = 0xFFFE;
// Stamp numbers from a file stay below the number that never counts.
constexpr DWORD kMaxFileStamps = static_cast<DWORD>(kStampNotCounted);
// Job-control items an installation default file hands over (owner, passwords, user ID,
// document name, authentication user name, network key); bit 1 is the user code.
constexpr DWORD kJcInstallMask = 0x389E;
constexpr DWORD kJcUserCode = 0x1;
// Reader flags of a default file and of a custom-size slot.
constexpr DWORD kReadDefaults = SF_DEFAULTS;
constexpr DWORD kReadFreeSize = SF_FREESIZE;
constexpr DWORD kReadQualityConvert = SF_QUALITY;
constexpr DWORD kUserCodeChars = 9;

std::u16string ReadText(LPCWSTR section, LPCWSTR key, LPCWSTR file, DWORD chars = MAX_PATH) {
    if (section == nullptr || file == nullptr) return {};
    std::vector<WCHAR> text(chars + 1, 0);
    StoReadIniString(section, key, u"", text.data(), chars, file);
    return text.data();
}

bool HasDrive(LPCWSTR path) { return path != nullptr && path[0] != 0 && path[1] == u':'; }

std::u16string Numbered(const char* pattern, DWORD n) {
    char text[48];
    std::snprintf(text, sizeof text, pattern, static_cast<unsigned>(n));
    return std::u16string(text, text + std::strlen(text));
}

LPCWSTR LanguageSection(SettingsContext* ctx) {
    LPCWSTR section = StoGetLangSection(ctx);
    return section != nullptr && section[0] != 0 ? section : nullptr;
}

LPCWSTR PrinterSection(SettingsContext* ctx) { return UiGetPrinterSectionName(nullptr, ctx); }

// The machine-wide installation INI's path (empty when the system folder is not known).
std::u16string SystemIni() {
    WCHAR path[MAX_PATH] = {};
    UiBuildSystemIniPath(path, MAX_PATH);
    return path;
}

bool AllDigits(const std::u16string& text) {
    if (text.empty()) return false;
    for (char16_t c : text)
        if (c < u'0' || c > u'9') return false;
    return true;
}

// A text setting's value, or empty when it has none.
std::u16string ItemText(SettingsContext* ctx, WORD id) {
    ItemDescriptor* d = CfgFindItem(ctx, id);
    if (d == nullptr) return {};
    std::vector<WCHAR> text(1025, 0);
    CfgGetItemString(ctx, d, text.data());
    return text.data();
}

void SetItemText(SettingsContext* ctx, WORD id, const std::u16string& text) {
    if (ItemDescriptor* d = CfgFindItem(ctx, id)) CfgSetItemString(ctx, d, text.c_str());
}

// Installation values that a default file must not replace.
struct KeptInstallValues {
    explicit KeptInstallValues(SettingsContext* ctx)
        : userId(ItemText(ctx, Item::zdmUserID)),
          ownerName(ItemText(ctx, Item::zdmOwnerName)),
          networkKey(ItemText(ctx, Item::wdmAuthenticationNetworkKey)),
          userName(ItemText(ctx, Item::wdmAuthenticationUserName)),
          authMode(CfgGetItemDecoded(ctx, Item::zdmPrnFuncAuthenticationMode)),
          secureMode(CfgGetItemDecoded(ctx, Item::zdmPrnFuncAuthenticationSecureMode)) {}
    std::u16string userId, ownerName, networkKey, userName;
    ULONG_PTR authMode, secureMode;
};

// A destination of an installation file: an absolute path on the system drive with no
// "." or ".." part, so that a listed name cannot climb out of the folder its macro names.
bool IsSafeInstallDestination(LPCWSTR path) {
    if (path == nullptr || !HasDrive(path) || (path[2] != u'\\' && path[2] != u'/')) return false;
    WCHAR system[MAX_PATH] = {};
    if (GetSystemDirectoryW(system, MAX_PATH) == 0 || sto::Lower(system[0]) != sto::Lower(path[0])) return false;
    std::u16string part;
    for (LPCWSTR p = path + 3;; ++p) {
        if (*p == u'\\' || *p == u'/' || *p == 0) {
            if (part == u"." || part == u"..") return false;
            if (*p == 0) break;
            part.clear();
        } else {
            if (*p == u':') return false;
            part += *p;
        }
    }
    return !part.empty();
}

// The model INI's path, an absolute one first brought up from the driver folder.
std::u16string ModelIniPath(SettingsContext* ctx) {
    LPCWSTR name = ctx->modelRecord != nullptr ? ctx->modelRecord->modelDataIniName : g_modelRecord.modelDataIniName;
    if (name == nullptr || name[0] == 0) return {};
    if (HasDrive(name)) {
        UiCopyFromDriverDirEx(name, nullptr, kCopyWhenTimeDiffers, ctx, 0);
        return name;
    }
    LPCWSTR path = CfgGetModelDataPath(ctx);
    return path != nullptr ? std::u16string(path) : std::u16string();
}

// The named default file as a path: an absolute one first brought up from the driver
// folder, a relative one taken in the driver folder.
void PlaceDefaultFile(WCHAR* file, SettingsContext* ctx) {
    if (HasDrive(file)) {
        UiCopyFromDriverDirEx(file, nullptr, kCopyWhenTimeDiffers, ctx, 0);
        return;
    }
    UiMakeDriverDirPath(file, MAX_PATH, ctx);
}

// "DefaultVst" of the INI's section into buffer (MAX_PATH); the INI must have a drive.
BOOL ReadDefaultVst(WCHAR* buffer, LPCWSTR section, LPCWSTR ini) {
    if (buffer == nullptr) return FALSE;
    buffer[0] = 0;
    if (!HasDrive(ini) || section == nullptr) return FALSE;
    StoReadIniString(section, u"DefaultVst", u"", buffer, MAX_PATH, ini);
    return buffer[0] != 0 ? TRUE : FALSE;
}

bool HasExtension(LPCWSTR file, LPCWSTR extension) {
    int length = 0;
    LPCWSTR found = StoFindExtension(file, &length);
    if (found == nullptr) return false;
    return std::u16string(found, found + length).size() == std::char_traits<char16_t>::length(extension) &&
           sto::StartsWithNoCase(found, extension);
}

}  // namespace

BOOL UiIsUsableSettingsFile(LPCWSTR file) {
    return file != nullptr && StoHasShortExtension(StoFindFileName(file)) && StoFileExists(file) ? TRUE : FALSE;
}

BOOL UiCopyFromDriverDirEx(LPCWSTR destination, LPCWSTR sourceName, DWORD mode, SettingsContext* ctx,
                           DWORD timeMode) {
    if (destination == nullptr || destination[0] == 0 || ctx == nullptr) return FALSE;
    if (!HasDrive(destination)) return StoCopyFromDriverDir(destination, sourceName, static_cast<int>(mode), ctx);
    WCHAR source[MAX_PATH] = {};
    StoBuildDriverDirPath(source, MAX_PATH, sourceName != nullptr ? sourceName : StoFindFileName(destination),
                          ctx->printer);
    if (source[0] == 0 || !StoFileExists(source)) return FALSE;
    if (sto::EqualNoCase(source, destination)) return TRUE;
    if (mode == kCopyWhenMissing) return StoFileExists(destination) ? TRUE : StoCopyFile(source, destination, FALSE);
    if (StoFileExists(destination)) {
        const bool current = timeMode == 0 ? StoCompareFileTimes(source, destination, 0) != FALSE
                                           : StoCompareFileTimes(source, destination, 1) != FALSE;
        if (current) return TRUE;
        if (!StoDeleteFile(destination)) return FALSE;
    }
    return StoCopyFile(source, destination, FALSE);
}

BOOL UiReadModelDefaultVst(WCHAR* buffer, SettingsContext* ctx) {
    return ctx != nullptr ? ReadDefaultVst(buffer, LanguageSection(ctx), CfgGetModelDataPath(ctx)) : FALSE;
}

BOOL UiReadPrinterDefaultVst(WCHAR* buffer, SettingsContext* ctx) {
    return ctx != nullptr ? ReadDefaultVst(buffer, PrinterSection(ctx), CfgGetIniPath(ctx)) : FALSE;
}

BOOL UiIsDriverIniVersionStale(LPCWSTR iniPath, LPCWSTR /*modelIniPath*/, DWORD* missing, SettingsContext* ctx) {
    if (missing != nullptr) *missing = 0;
    LPCWSTR section = ctx != nullptr ? LanguageSection(ctx) : nullptr;
    const DWORD version = section != nullptr && iniPath != nullptr ? StoReadIniInt(section, u"VstVersion", kNoCount, iniPath)
                                                                   : kNoCount;
    if (version == kNoCount) {
        if (missing != nullptr) *missing = 1;
        return TRUE;
    }
    const ModelRecord* record = ctx->modelRecord != nullptr ? ctx->modelRecord : &g_modelRecord;
    return StoIsSameVersionFamily(static_cast<WORD>(version), static_cast<WORD>(record->settingsFileVersion)) ? FALSE
                                                                                                              : TRUE;
}

BOOL UiImportFilePrinterItems(LPCWSTR file, DWORD flags, SettingsContext* ctx) {
    return StoTransferPrinterItems(file, flags + SF_READ, ctx);
}

BOOL UiLoadDefaultSettingsFile(LPCWSTR file, LPCWSTR /*section*/, SettingsContext* ctx) {
    if (ctx == nullptr) return FALSE;
    UiLoadSettingsFile(ctx->printer, file, kReadDefaults, ctx);
    UiImportFilePrinterItems(file, kReadDefaults, ctx);
    CfgSetItemValue(ctx, Item::zdmPresentUIMode, CfgGetItemValue(ctx, Item::zdmUIModeChange) != 0 ? 1 : 0);
    return TRUE;
}

BOOL UiApplyDefaultFileLists(LPCWSTR file, LPCWSTR section, DWORD flags, SettingsContext* ctx) {
    UiImportFilePrinterItems(file, kReadDefaults, ctx);
    const BOOL presets = StoImportDefaultConfigFiles(file, section, flags + kQualityList, ctx, 0, nullptr);
    const BOOL qualities = UiInstallDefaultQualitySets(file, section, flags + kQualityList, ctx);
    return presets && qualities ? TRUE : FALSE;
}

BOOL UiLoadFileFreeSizes(LPCWSTR file, LPCWSTR section, SettingsContext* ctx) {
    if (file == nullptr || section == nullptr || ctx == nullptr || ctx->work == nullptr) return FALSE;
    const DWORD count = StoReadIniInt(section, u"FreeSizeCount", 0, file);
    // Rows 0-9 are the user's slots; the last two rows are the current sizes.
    constexpr DWORD slots = static_cast<DWORD>(kFreeSizeRowCount - 2);
    const std::u16string printerName(ctx->work->printerName);
    for (DWORD i = 0; i < count && i < slots; ++i) {
        WCHAR slotSection[48] = {};
        StoFormatFreeSizeSection(slotSection, static_cast<LONG>(i), ctx);
        // The reader takes the printer's section: the slot's section stands in for it.
        sto::CopyCut(ctx->work->printerName, std::size(ctx->work->printerName), slotSection);
        SetItemText(ctx, Item::wdmFreeSizeName, u"");
        for (WORD id : {Item::wdmFreeSizeWidth, Item::wdmFreeSizeLength, Item::wdmFreeSizeTray, Item::wdmFreeSizeOrient})
            CfgSetItemValue(ctx, id, 0);
        const BOOL loaded = StoLoadSettingsFile(ctx->printer, file, kReadFreeSize, ctx);
        sto::CopyCut(ctx->work->printerName, std::size(ctx->work->printerName), printerName.c_str());
        if (loaded) StoSaveFreeSizeSlot(ctx, static_cast<LONG>(i));
    }
    return TRUE;
}

BOOL UiLoadFileStamps(LPCWSTR file, LPCWSTR section, SettingsContext* ctx) {
    if (file == nullptr || ctx == nullptr) return FALSE;
    const LONG have = StoReadStampCount(ctx);
    DWORD count = UiReadFileStampCount(file, section, ctx);
    if (count > kMaxFileStamps) count = kMaxFileStamps;
    if (have < static_cast<LONG>(count)) StoWriteStampCount(ctx, static_cast<LONG>(count));
    const ULONG_PTR selected = CfgGetItemValue(ctx, Item::zdmWmID);
    // A stamp whose section the file lacks or could not give is not stored: storing would put
    // the previous stamp's settings in its place. One whose section lacks a key is stored with
    // what it holds (the load answers 0 then, with no error).
    for (DWORD i = 0; i < count; ++i) {
        CfgSetLastError(ctx, kSfErrorUnreadable);  // stays so when the file has no such section
        if (UiLoadFileStamp(file, i, ctx) || CfgGetLastError(ctx) == kSfErrorNone)
            StoSaveStamp(ctx, static_cast<LONG>(i));
    }
    CfgSetItemValue(ctx, Item::zdmWmID, selected);
    return TRUE;
}

BOOL UiApplyInstallDefaultFile(DWORD flags, SettingsContext* ctx, BOOL upgrade) {
    if (ctx == nullptr || ctx->work == nullptr || ctx->devmode == nullptr) return FALSE;
    const std::u16string systemIni = SystemIni();
    LPCWSTR printerSection = PrinterSection(ctx);
    if (systemIni.empty() || printerSection == nullptr) return FALSE;
    const bool terminalServer = StoIsTerminalServer(ctx->printer) != FALSE;
    const bool installData = UiContextSystemIniHasInstallData(ctx) != FALSE;
    if (!installData &&
        !(upgrade && terminalServer && StoReadIniInt(printerSection, u"BatchInstallDone", 0, systemIni.c_str()) != 0))
        return FALSE;

    const DWORD backupSize = CfgGetDevmodeBufferSize();
    std::vector<BYTE> backup(backupSize);
    WCHAR file[MAX_PATH] = {};
    if (terminalServer && installData)
        UiReadPrinterDefaultVst(file, ctx);
    else
        StoReadIniString(printerSection, u"DefaultVst", u"", file, MAX_PATH, systemIni.c_str());
    UiMakeDriverDirPath(file, MAX_PATH, ctx);

    BOOL applied = FALSE;
    LPCWSTR language = LanguageSection(ctx);
    if (file[0] != 0 && language != nullptr && UiIsUsableSettingsFile(file)) {
        std::memcpy(backup.data(), ctx->devmode, backupSize);
        const KeptInstallValues kept(ctx);
        UiLoadDefaultSettingsFile(file, language, ctx);
        if (!kept.userId.empty()) SetItemText(ctx, Item::zdmUserID, kept.userId);
        if (!kept.ownerName.empty()) SetItemText(ctx, Item::zdmOwnerName, kept.ownerName);
        const DWORD bits = ctx->work->installAuthBits;
        if (bits & kInstallAuthNetworkKey) SetItemText(ctx, Item::wdmAuthenticationNetworkKey, kept.networkKey);
        if (bits & kInstallAuthUserName) SetItemText(ctx, Item::wdmAuthenticationUserName, kept.userName);
        applied = UiApplyDefaultFileLists(file, language, flags + kQualityInstallRun, ctx);
        // Nothing of a half-applied file stays in the settings; written lists stay.
        if (!applied) std::memcpy(ctx->devmode, backup.data(), backupSize);
        // Applied or restored, the authentication modes the installation asked to keep are
        // put back and the file is recorded as the printer's default file: the lists it
        // did install are the printer's now, and the preset refresh reads them from it.
        if (bits & kInstallAuthMode) CfgSetItemEncoded(ctx, Item::zdmPrnFuncAuthenticationMode, kept.authMode);
        if (bits & kInstallAuthSecureMode)
            CfgSetItemEncoded(ctx, Item::zdmPrnFuncAuthenticationSecureMode, kept.secureMode);
        UiCopyDriverIniKeys(ctx, 1, file);
    }

    if (applied) {
        UiLoadFileFreeSizes(file, language, ctx);
        UiLoadFileStamps(file, language, ctx);
        DWORD mask = kJcInstallMask;
        WCHAR named[MAX_PATH] = {};
        StoReadIniString(printerSection, u"DefaultVst", u"", named, MAX_PATH, systemIni.c_str());
        if (!ctx->work->installUserCodeApplied && named[0] != 0) {
            // The user code a default file carries, when it is a plain number.
            UiMakeDriverDirPath(named, MAX_PATH, ctx);
            LPCWSTR key = CfgGetItemFieldName(ctx, Item::zdmUserCode);
            if (key != nullptr && AllDigits(ReadText(language, key, named, kUserCodeChars))) {
                CfgSetItemValue(ctx, Item::zdmPrintLog, 0);
                mask |= kJcUserCode;
            }
        }
        UiJcPushItemsOnce(ctx, mask);
        UiSaveJcItems(ctx, mask);
        UiClearReadOnly(systemIni.c_str());
        StoWriteIniString(printerSection, u"DrvInstSet", u"1", systemIni.c_str());
        if (mask & kJcUserCode) {
            for (WORD id : {Item::zdmLogCodeUse, Item::zdmLogCode})
                if (ItemDescriptor* d = CfgFindItem(ctx, id)) StoWriteItemToPrinterData(ctx->printer, ctx, d);
        }
    }

    // Applied or not, the installation is recorded as done and its one-shot key consumed.
    UiClearReadOnly(systemIni.c_str());
    UiWriteBatchInstallDone(systemIni.c_str(), printerSection, 1);
    UiWriteBatchInstallDoneEx(CfgGetIniPath(ctx), printerSection, 1, TRUE, ctx);
    StoWriteIniString(printerSection, u"DefaultVstName", file, systemIni.c_str());
    StoWriteIniString(printerSection, u"DefaultVst", nullptr, systemIni.c_str());
    return applied;
}

BOOL UiApplyDriverDefaultFile(DWORD flags, DWORD type, SettingsContext* ctx) {
    if (ctx == nullptr) return FALSE;
    WCHAR file[MAX_PATH] = {};
    LPCWSTR language = LanguageSection(ctx);
    if (UiReadModelDefaultVst(file, ctx)) {
        UiMakeDriverDirPath(file, MAX_PATH, ctx);
        if (language != nullptr && HasExtension(file, u"vsb") && StoFileExists(file)) {
            const BOOL ok = UiApplyDefaultFileLists(file, language, flags, ctx);
            constexpr DWORD kConnectionSetup = 2;
            UiWriteBatchInstallDoneEx(CfgGetIniPath(ctx), PrinterSection(ctx), ok ? 1 : 0,
                                      type != kConnectionSetup ? TRUE : FALSE, ctx);
            CfgSetItemValue(ctx, Item::zdmBatchInst, ok ? 1 : 0);
            UiCopyDriverIniKeys(ctx, 1, file);
        }
    }
    const std::u16string systemIni = SystemIni();
    LPCWSTR section = PrinterSection(ctx);
    if (section != nullptr && !systemIni.empty()) {
        StoWriteIniString(section, u"DefaultVstName", nullptr, systemIni.c_str());
        StoWriteIniString(section, u"BatchInstallDone", nullptr, systemIni.c_str());
    }
    return TRUE;
}

BOOL UiInstallDefaultFiles(SettingsContext* ctx, DWORD flags) {
    if (ctx == nullptr) return FALSE;
    UiCopyDefaultFileSections(ctx);
    LPCWSTR language = LanguageSection(ctx);
    const std::u16string model = ModelIniPath(ctx);
    if (!model.empty() && language != nullptr) UiCopyInstallFiles(model.c_str(), language, ctx);
    WCHAR file[MAX_PATH] = {};
    if (UiReadModelDefaultVst(file, ctx)) {
        PlaceDefaultFile(file, ctx);
        if (file[0] != 0 && language != nullptr) {
            // Failures leave the lists as they are; the set-up goes on.
            StoImportDefaultConfigFiles(file, language, flags + kQualityPutInPlace, ctx, 0, nullptr);
            UiInstallDefaultQualitySets(file, language, flags + kQualityPutInPlace, ctx);
        }
    }
    return TRUE;
}

BOOL UiCopyInstallFiles(LPCWSTR iniPath, LPCWSTR section, SettingsContext* ctx) {
    if (iniPath == nullptr || section == nullptr || ctx == nullptr) return TRUE;
    DWORD count = StoReadIniInt(section, u"NumInstallfiles", kNoCount, iniPath);
    if (count == kNoCount || count == 0) return TRUE;
    if (count > kMaxListEntries) count = kMaxListEntries;
    for (DWORD k = 1; k <= count; ++k) {
        WCHAR name[MAX_PATH] = {};
        StoReadIniString(section, Numbered("Installfiles%u", k).c_str(), u"", name, MAX_PATH, iniPath);
        if (name[0] == 0 || !StoExpandPathMacros(name, MAX_PATH, 0, ctx)) continue;
        if (!IsSafeInstallDestination(name) || !StoIsPlainFileName(StoFindFileName(name))) continue;
        UiCopyFromDriverDirEx(name, nullptr, kCopyWhenTimeDiffers, ctx, 1);
    }
    return TRUE;
}

BOOL UiInstallDefaultQualitySets(LPCWSTR file, LPCWSTR section, DWORD flags, SettingsContext* ctx) {
    if (file == nullptr || section == nullptr || ctx == nullptr) return FALSE;
    if (flags & kQualityList) UiClearQualityList(ctx);
    DWORD count = StoReadIniInt(section, u"NumDefqualityfiles", kNoCount, file);
    if (count == kNoCount || count == 0) return TRUE;
    if (!HasDrive(CfgGetIniPath(ctx))) return FALSE;
    if (count > kMaxListEntries) count = kMaxListEntries;
    BOOL result = TRUE;
    for (DWORD k = 1; k <= count; ++k) {
        WCHAR listed[MAX_PATH] = {};
        StoReadIniString(section, Numbered("Defqualityfiles%u", k).c_str(), u"", listed, MAX_PATH, file);
        if (listed[0] == 0 || !StoResolveListFileName(listed, MAX_PATH, ctx)) continue;
        WCHAR own[MAX_PATH] = {};
        if (!StoMakeReadOnlyListPath(own, listed, MAX_PATH, ctx)) {
            result = FALSE;
            continue;
        }
        if (flags & kQualityList) {
            WCHAR name[MAX_PATH] = {};
            UiReadDefaultQualityName(listed, section, name, MAX_PATH);
            UiAddQualityEntry(own, name, ctx);
            if (flags & kQualityConvert) StoConvertSettingsFile(own, listed, kReadQualityConvert, ctx);
        }
        if (flags & kQualityPutInPlace) {
            BOOL copied = UiCopyFromDriverDirEx(listed, nullptr, kCopyWhenTimeDiffers, ctx, 0);
            if (!copied && (flags & kQualityInstallRun))
                copied = UiCopyFromDriverDirEx(listed, nullptr, kCopyWhenTimeDiffers, ctx, 0);
            if (StoFileExists(own)) {
                if (!(flags & kQualityKeepOwn)) StoConvertSettingsFile(own, listed, kReadQualityConvert, ctx);
            } else {
                if (flags & kQualityInstallRun) UiCopyFromDriverDirEx(own, nullptr, kCopyWhenMissing, ctx, 0);
                if (!StoHasVstVersion(own, ctx)) StoConvertSettingsFile(own, listed, kReadQualityConvert, ctx);
            }
            // A listed file that is not in place, or an own file that could be neither
            // copied nor made, is not installed.
            if (!copied || !StoFileExists(own)) result = FALSE;
        }
        if (flags & kQualityDeleteOwn) StoDeleteFile(own);
    }
    if ((flags & kQualityInstallRun) && result) StoWriteIniString(section, u"DrvInstQualityDone", u"1", file);
    return result;
}

BOOL UiMergeModelIni(HANDLE printer, DWORD /*spare*/, DWORD versionOnly, SettingsContext* ctx) {
    WCHAR model[MAX_PATH] = {};
    WCHAR ini[MAX_PATH] = {};
    UiGetModelIniPath(printer, model);
    if (model[0] == 0 || !UiGetDriverIniPath(ini, 0, 0, printer)) return FALSE;
    if (versionOnly)
        UiCopyVstVersion(ini, model, ctx);
    else
        UiCopyModelLists(ini, model, ctx);
    UiCopyPrinterInformation(u"PrinterInformation", ini, model);
    UiApplyDefaultFreeSizes(ini, model, ctx);
    return TRUE;
}

BOOL UiMergeInstallDefaultsIni(HANDLE printer, DWORD spare, DWORD versionOnly, SettingsContext* ctx) {
    return UiMergeModelIni(printer, spare, versionOnly, ctx);
}
