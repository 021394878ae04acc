// The set-up check that runs before an entry works on a printer, the set-up record, the
// user's set-up kind and the repairs the check makes: the set-up of a new connection, the
// refresh of a client folder or of an upgraded connection, the copy of the common settings
// into a terminal-server user's folder and the refresh of that copy.
//
// Every repair runs under the machine-wide settings mutex: it rewrites the settings INI
// files, lists and printer data that other processes read and write under it.
#include "setup/setup.h"

#include <platform/windows.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "entry/ui_context.h"
#include "qsvl/model_record.h"
#include "qsvl/session.h"
#include "qsvl/settings.h"
#include "session/devmode_merge.h"
#include "settings/language.h"
#include "store/host.h"
#include "store/ini_access.h"
#include "qsvl/presets.h"
#include "setup/install_defaults.h"
#include "setup/driver_ini.h"
#include "setup/job_control.h"
#include "setup/preset_lists.h"
#include "setup/printer_data.h"
#include "setup/remote_config.h"
#include "setup/settings_files.h"
#include "setup/stamp_lists.h"
#include "setup/system_ini.h"
#include "setup/user_ini.h"
#include "setup/settings_folders.h"
#include "store/paths.h"
#include "store/file_utils.h"
#include "store/install_presets.h"
#include "store/presets.h"
#include "store/printer_data_lists.h"
#include "table_ids.h"

namespace {

constexpr DWORD kNoVersion = 0xFFFF;
constexpr DWORD kSettingsVersion = 322;
constexpr size_t kStampChars = 14;

// The printer information given, or read now and freed with the holder.
struct InfoHolder {
    InfoHolder(HANDLE printer, const PRINTER_INFO_2W* given) : info(given) {
        if (info == nullptr) info = owned = static_cast<PRINTER_INFO_2W*>(StoGetPrinterInfo(printer, 2));
    }
    ~InfoHolder() { CfgFreeBuffer(owned); }
    InfoHolder(const InfoHolder&) = delete;
    InfoHolder& operator=(const InfoHolder&) = delete;
    const PRINTER_INFO_2W* info = nullptr;
    PRINTER_INFO_2W* owned = nullptr;
};

std::u16string ReadText(LPCWSTR section, LPCWSTR key, LPCWSTR ini) {
    WCHAR text[MAX_PATH] = {};
    StoReadIniString(section, key, u"", text, MAX_PATH, ini);
    return text;
}

bool SameIgnoringCase(const std::u16string& a, LPCWSTR b) { return lstrcmpiW(a.c_str(), b) == 0; }

// The printer's section name: its name as the spooler reports it.
std::u16string SectionOf(const PRINTER_INFO_2W* info) {
    return info != nullptr && info->pPrinterName != nullptr ? std::u16string(info->pPrinterName) : std::u16string();
}

// "major.minor" split at its last '.', each part a number.
void SplitVersion(const std::u16string& text, long* major, long* minor) {
    const size_t dot = text.rfind(u'.');
    auto number = [](const std::u16string& s) {
        long n = 0;
        for (char16_t c : s) {
            if (c < u'0' || c > u'9') break;
            n = n * 10 + (c - u'0');
        }
        return n;
    };
    *major = number(dot == std::u16string::npos ? text : text.substr(0, dot));
    *minor = dot == std::u16string::npos ? 0 : number(text.substr(dot + 1));
}

// 1 when the user's driver version is not older than the running driver's.
bool VersionNotOlder(const std::u16string& user, const std::u16string& running) {
    long um = 0, un = 0, rm = 0, rn = 0;
    SplitVersion(user, &um, &un);
    SplitVersion(running, &rm, &rn);
    if (um != rm) return um > rm;
    return un >= rn;
}

// Upgrade flag of UiInstallDefaultFiles: existing own list files are kept.
constexpr DWORD kInstallKeepOwn = 0x1000;
// Context of a repair: open mode 0, no settings mutex of its own, no administrator test.
constexpr WORD kRepairContextFlags = kCreateNoMutex | kCreateSkipAdminTest;
constexpr DWORD kRecordCheck = 1;
// Bound of a preset or quality list read from an INI file.
constexpr LONG kMaxListedFiles = 0xFFFE;

// A context released (destroyed) with the holder.
struct RepairContext {
    RepairContext(HANDLE printer, WORD flags) : ctx(UiCreateContext(printer, printer, nullptr, flags, kUiKindEntry)) {}
    ~RepairContext() {
        if (ctx != nullptr) CfgReleaseContext(ctx, kReleaseDestroy);
    }
    RepairContext(const RepairContext&) = delete;
    RepairContext& operator=(const RepairContext&) = delete;
    SettingsContext* ctx;
};

// With the default-lock bits on, the default device-mode copy follows the refreshed lists.
void RefreshLockedDefaults(SettingsContext* ctx) {
    if (CfgGetItemValue(ctx, Item::zdmLockInfoLockInfo) != 0 && CfgGetItemValue(ctx, Item::zdmLock000InfoBitDefault) != 0)
        CfgRefreshDefaultDevmode(ctx);
}

// The printer set-up of a lazy check, under the settings mutex.
BOOL RunSetupLocked(HANDLE printer, DWORD type) {
    SetupMutexScope lock;
    return UiRunSetup(printer, nullptr, type);
}

// The folder part of a path, with its final backslash.
std::u16string FolderOf(LPCWSTR path) {
    const std::u16string text(path);
    const size_t cut = text.rfind(u'\\');
    return cut == std::u16string::npos ? std::u16string() : text.substr(0, cut + 1);
}

// Copies the list files the common INI names under the keys into the user's folder and
// points the user's INI at the copies. A listed name whose file part is not a plain file
// name is left out.
void CopyListFiles(LPCWSTR section, LPCWSTR common, LPCWSTR user, const std::u16string& userFolder, LONG count,
                   void (*format)(WCHAR*, LONG)) {
    for (LONG i = 0; i < count; ++i) {
        WCHAR key[32] = {};
        format(key, i);
        const std::u16string source = ReadText(section, key, common);
        if (source.empty()) continue;
        LPCWSTR name = StoFindFileName(source.c_str());
        if (name == nullptr || !StoIsPlainFileName(name)) continue;
        const std::u16string copy = userFolder + name;
        UiCopyFileIfChanged(copy.c_str(), source.c_str(), kCopyWhenTimeDiffers);
        if (StoFileExists(copy.c_str())) StoWriteIniString(section, key, copy.c_str(), user);
    }
}

void FormatPresetKey(WCHAR* out, LONG n) { StoFormatPresetKey(out, n, 0); }

}  // namespace

BOOL UiRefreshUserSetup(HANDLE printer, DWORD kind) {
    RepairContext repair(printer, kRepairContextFlags);
    SettingsContext* ctx = repair.ctx;
    if (ctx == nullptr) return FALSE;
    LONG c = 2;
    if (kind == kUserSetupCompareVersions) {
        WCHAR user[MAX_PATH] = {};
        WCHAR common[MAX_PATH] = {};
        DWORD u = kNoVersion;
        DWORD m = kNoVersion;
        bool paths = false;
        {
            SetupMutexScope lock;
            paths = UiGetDriverIniPath(user, 0, kSetupRecordUser, printer) &&
                    UiGetDriverIniPath(common, 0, kSetupRecordCommon, printer);
            if (paths) {
                LPCWSTR language = CfgGetLanguageCode(ctx);
                u = StoReadIniInt(language, u"VstVersion", kNoVersion, user);
                m = StoReadIniInt(language, u"VstVersion", kNoVersion, common);
            }
        }
        if (!paths) return FALSE;
        // Either copy lacks its settings version: nothing to compare, nothing changes.
        if (u == kNoVersion || m == kNoVersion) return TRUE;
        c = CfgCompareVersions(u, m);
    }
    UiJcSetupUserCode(ctx);
    CfgQueryPrintNotification(ctx, 1);
    {
        SetupMutexScope lock;
        if (c == 2) {
            if (!UiRunSetup(printer, nullptr, kSetupTypeUserUpgrade)) return FALSE;
        } else {
            UiInstallDefaultFiles(ctx, kInstallKeepOwn);
            if (c == 1) UiReloadUserLists(printer, ctx);
            UiMergeInstallDefaultsIni(printer, 0, 1, ctx);
            if (c == 1) RefreshLockedDefaults(ctx);
        }
        UiWriteUserJobMergePaths(printer);
    }
    if (!UiRecordSetup(printer, kRecordCheck, kSetupRecordUser)) return FALSE;
    UiOpenSettingsDirAccess(ctx);
    return TRUE;
}

BOOL UiCopySettingsToUser(HANDLE printer) {
    WCHAR user[MAX_PATH] = {};
    WCHAR common[MAX_PATH] = {};
    WCHAR section[MAX_PATH] = {};
    if (!UiGetDriverIniPath(user, 0, kSetupRecordUser, printer) ||
        !UiGetDriverIniPath(common, 0, kSetupRecordCommon, printer) || !UiGetPrinterName(printer, section, MAX_PATH) ||
        section[0] == 0)
        return FALSE;
    const std::u16string userFolder = FolderOf(user);
    if (userFolder.empty()) return FALSE;
    UiCreateFolder(userFolder.substr(0, userFolder.size() - 1).c_str());
    UiCopyFileIfChanged(user, common, kCopyWhenTimeDiffers);
    SetupMutexScope lock;
    LONG presets = static_cast<LONG>(StoReadIniInt(section, u"Count", 0, common));
    if (presets > kMaxListedFiles) presets = kMaxListedFiles;
    CopyListFiles(section, common, user, userFolder, presets, FormatPresetKey);
    LONG qualities = static_cast<LONG>(StoReadIniInt(section, u"QualityCount", 0, common));
    if (qualities > kMaxListedFiles) qualities = kMaxListedFiles;
    CopyListFiles(section, common, user, userFolder, qualities, StoFormatQualityKey);
    UiWriteUserJobMergePaths(printer);
    return TRUE;
}

BOOL UiRefreshClientSetup(HANDLE printer, LPCWSTR iniPath, LPCWSTR sectionName) {
    WCHAR ini[MAX_PATH] = {};
    WCHAR name[MAX_PATH] = {};
    if (iniPath == nullptr) {
        if (!UiGetDriverIniPath(ini, 0, kSetupRecordCommon, printer)) return FALSE;
        iniPath = ini;
    }
    if (sectionName == nullptr) {
        if (!UiGetPrinterName(printer, name, MAX_PATH) || name[0] == 0) return FALSE;
        sectionName = name;
    }
    const DWORD v = StoReadIniInt(sectionName, u"VstVersion", kNoVersion, iniPath);
    const LONG c = v == kNoVersion ? 2 : CfgCompareVersions(v, kSettingsVersion);
    if (c == 0 && SameIgnoringCase(ReadText(sectionName, u"DrvInstVersion", iniPath), g_modelRecord.driverVersionText))
        return TRUE;
    SetupMutexScope lock;
    if (c == 2 && !UiRunSetup(printer, nullptr, kSetupTypeConnection)) return FALSE;
    RepairContext repair(printer, kRepairContextFlags);
    SettingsContext* ctx = repair.ctx;
    if (ctx == nullptr) return FALSE;
    UiJcSetupUserCode(ctx);
    if (c != 2) {
        UiInstallDefaultFiles(ctx, kInstallKeepOwn);
        if (c == 1) UiReloadUserLists(printer, ctx);
        UiMergeInstallDefaultsIni(printer, 0, 1, ctx);
        if (c == 1) RefreshLockedDefaults(ctx);
    }
    WCHAR version[16] = {};
    StoFormatDecimal(version, static_cast<LONG>(kSettingsVersion));
    const BOOL written = StoWriteIniString(sectionName, u"VstVersion", version, iniPath) &&
                         StoWriteIniString(sectionName, u"DrvInstVersion", g_modelRecord.driverVersionText, iniPath);
    UiOpenSettingsDirAccess(ctx);
    return written;
}

BOOL UiCheckClientFolderSetup(HANDLE printer, const PRINTER_INFO_2W* given) {
    InfoHolder holder(printer, given);
    if (!StoIsNt5OrLater() || !UiHasServerName(holder.info)) return TRUE;
    WCHAR folder[MAX_PATH] = {};
    const int found = StoReadFolderValue(printer, u"_QSVLDirectoryClient", folder, MAX_PATH);
    if (found < 0) return FALSE;
    if (found == 0 || folder[0] == 0) return TRUE;
    return UiRefreshClientSetup(printer, nullptr, nullptr);
}

BOOL UiEnsureSetupCurrent(HANDLE printer) { return UiCheckSetupCurrent(printer, kSetupCheckConnection, nullptr); }

BOOL UiCheckSetupCurrent(HANDLE printer, DWORD flags, const PRINTER_INFO_2W* given) {
    InfoHolder holder(printer, given);
    const PRINTER_INFO_2W* info = holder.info;
    // The connection check: a shared printer set up by an older driver, or never.
    if ((flags & kSetupCheckConnection) && UiHasServerName(info)) {
        WCHAR ini[MAX_PATH] = {};
        if (!UiGetDriverIniPath(ini, 0, kSetupRecordCommon, printer)) return FALSE;
        const std::u16string section = SectionOf(info);
        if (StoReadIniInt(section.c_str(), UiGetBatchInstallDoneKey(), 0, ini) != 0) {
            // Set up before: an upgraded driver refreshes the default files and lists.
            if (!SameIgnoringCase(ReadText(section.c_str(), u"DrvInstVersion", ini), g_modelRecord.driverVersionText)) {
                SetupMutexScope lock;
                {
                    RepairContext repair(printer, kCreateSkipAdminTest);
                    if (repair.ctx == nullptr) return FALSE;
                    UiInstallDefaultFiles(repair.ctx, kInstallKeepOwn);
                    UiReloadUserLists(nullptr, repair.ctx);
                    UiOpenSettingsDirAccess(repair.ctx);
                }
                if (!StoWriteIniString(section.c_str(), u"DrvInstVersion", g_modelRecord.driverVersionText, ini))
                    return FALSE;
            }
        } else {
            // Never set up here: the connection's set-up with the batch mark, recorded only
            // when it ran.
            BOOL ran = FALSE;
            {
                UiSetupRunningScope running;
                ran = RunSetupLocked(printer, kSetupTypeBatchConnection);
            }
            if (!ran || !UiRecordSetup(printer, kRecordCheck, kSetupRecordCommon)) return FALSE;
            if (!StoWriteIniString(section.c_str(), u"DrvInstVersion", g_modelRecord.driverVersionText, ini))
                return FALSE;
        }
    }
    if (StoIsTerminalServer(printer)) {
        DWORD kind = kUserSetupCurrent;
        if (!UiGetUserSetupKind(printer, &kind, info)) return FALSE;
        switch (kind) {
        case kUserSetupNoCopy: return UiCopySettingsToUser(printer);
        case kUserSetupCompareVersions:
        case kUserSetupCommonRenewed:
        case kUserSetupNoUserRecord: return UiRefreshUserSetup(printer, kind);
        default: return TRUE;
        }
    }
    return UiCheckClientFolderSetup(printer, info) ? TRUE : FALSE;
}

BOOL UiGetUserSetupKind(HANDLE printer, DWORD* kind, const PRINTER_INFO_2W* given) {
    if (kind == nullptr) return FALSE;
    InfoHolder holder(printer, given);
    const std::u16string section = SectionOf(holder.info);
    WCHAR user[MAX_PATH] = {};
    if (!UiGetDriverIniPath(user, 0, kSetupRecordUser, printer)) {
        *kind = kUserSetupCurrent;
        return TRUE;
    }
    if (GetFileAttributesW(user) == INVALID_FILE_ATTRIBUTES) {
        *kind = kUserSetupNoCopy;
        return TRUE;
    }
    SetupMutexScope lock;
    const std::u16string u = ReadText(section.c_str(), u"DrvInstTime", user);
    WCHAR common[MAX_PATH] = {};
    if (!UiGetDriverIniPath(common, 0, kSetupRecordCommon, printer)) {
        *kind = kUserSetupCurrent;
        return TRUE;
    }
    const std::u16string c = ReadText(section.c_str(), u"DrvInstTime", common);
    if (u.empty()) {
        *kind = c.empty() ? kUserSetupCompareVersions : kUserSetupNoUserRecord;
        return TRUE;
    }
    if (c.substr(0, kStampChars).compare(u.substr(0, kStampChars)) <= 0) {
        *kind = kUserSetupCurrent;
        return TRUE;
    }
    DWORD adminChange = 0;
    if (UiGetAdminChange(printer, &adminChange) ||
        ReadText(section.c_str(), u"DrvFirstInstTime", common).substr(0, kStampChars).compare(u.substr(0, kStampChars)) > 0) {
        *kind = kUserSetupCommonRenewed;
        return TRUE;
    }
    if (StoReadIniInt(section.c_str(), u"DrvInstType", 0, common) != 2) {
        *kind = kUserSetupCommonRenewed;
        return TRUE;
    }
    *kind = VersionNotOlder(ReadText(section.c_str(), u"DrvInstVersion", user), g_modelRecord.driverVersionText)
                ? kUserSetupCurrent
                : kUserSetupCompareVersions;
    return TRUE;
}

BOOL UiGetUserSetupKindWithInfo(HANDLE printer, DWORD* kind, const PRINTER_INFO_2W* given) {
    return UiGetUserSetupKind(printer, kind, given);
}

BOOL UiGetUserSetupKindByHandle(HANDLE printer, DWORD* kind) { return UiGetUserSetupKind(printer, kind, nullptr); }

BOOL UiGetUserSetupKindOfPrinter(HANDLE printer, DWORD* kind) { return UiGetUserSetupKind(printer, kind, nullptr); }

BOOL UiRecordSetup(HANDLE printer, DWORD kind, DWORD folderMode) {
    if (!StoIsTerminalServer(printer)) return TRUE;
    SYSTEMTIME t{};
    GetLocalTime(&t);
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d%02d%02d%02d", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute,
                  t.wSecond);
    const std::u16string time(stamp, stamp + std::strlen(stamp));
    char number[16];
    std::snprintf(number, sizeof number, "%lu", static_cast<unsigned long>(kind));
    const std::u16string type(number, number + std::strlen(number));
    WCHAR section[MAX_PATH] = {};
    UiGetPrinterName(printer, section, MAX_PATH);
    SetupMutexScope lock;
    WCHAR ini[MAX_PATH] = {};
    if (!UiGetDriverIniPath(ini, 0, folderMode == kSetupRecordUser ? kSetupRecordUser : kSetupRecordCommon, printer))
        return FALSE;
    StoWriteIniString(section, u"DrvInstTime", time.c_str(), ini);
    if (folderMode == kSetupRecordFirstInstall) StoWriteIniString(section, u"DrvFirstInstTime", time.c_str(), ini);
    StoWriteIniString(section, u"DrvInstType", type.c_str(), ini);
    StoWriteIniString(section, u"DrvInstVersion", g_modelRecord.driverVersionText, ini);
    return TRUE;
}
