// The set-up check that runs before an entry works on a printer, the set-up record and the
// user's set-up kind.
//
// The printer set-up and the services it stands on (default files, the install-defaults
// merge, the user lists, the copy of the lists into the user's folder) are not built yet: a
// branch that needs one answers 0 with ERROR_CALL_NOT_IMPLEMENTED and a debugger line that
// names the missing step. A local printer on a machine that is not a terminal server needs
// none of them.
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
#include "store/printer_data_lists.h"

namespace {

constexpr DWORD kNoVersion = 0xFFFF;
constexpr DWORD kSettingsVersion = 322;
constexpr size_t kStampChars = 14;

// Answers 0 for a set-up step that is not built yet.
BOOL NotBuilt(const char16_t* step) {
    std::u16string line = u"qsvlui: set-up step not available: ";
    line += step;
    line += u"\n";
    OutputDebugStringW(line.c_str());
    SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
    return FALSE;
}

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

// The settings mutex, held for the life of the scope (no context: always taken).
struct SetupMutex {
    SetupMutex() { StoAcquireSetupMutex(nullptr); }
    ~SetupMutex() { StoReleaseSetupMutex(nullptr); }
    SetupMutex(const SetupMutex&) = delete;
    SetupMutex& operator=(const SetupMutex&) = delete;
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

// The user's copy: a kind other than current repairs it.
BOOL RefreshUserSetup(HANDLE printer, DWORD kind) {
    SettingsContext* ctx = UiCreateContext(printer, printer, nullptr, kCreateNoMutex | kCreateSkipAdminTest, kUiKindEntry);
    if (ctx == nullptr) return FALSE;
    LONG c = 2;
    if (kind == kUserSetupCompareVersions) {
        WCHAR user[MAX_PATH] = {};
        WCHAR common[MAX_PATH] = {};
        DWORD u = kNoVersion;
        DWORD m = kNoVersion;
        bool paths = false;
        {
            SetupMutex lock;
            paths = UiGetDriverIniPath(user, 0, kSetupRecordUser, printer) &&
                    UiGetDriverIniPath(common, 0, kSetupRecordCommon, printer);
            if (paths) {
                LPCWSTR language = CfgGetLanguageCode(ctx);
                u = StoReadIniInt(language, u"VstVersion", kNoVersion, user);
                m = StoReadIniInt(language, u"VstVersion", kNoVersion, common);
            }
        }
        if (!paths) {
            CfgDestroyContext(ctx);
            return FALSE;
        }
        if (u == kNoVersion || m == kNoVersion) {
            // Either copy lacks its settings version: nothing to compare, nothing changes.
            CfgDestroyContext(ctx);
            return TRUE;
        }
        c = CfgCompareVersions(u, m);
    }
    CfgDestroyContext(ctx);
    if (c == 2) return NotBuilt(u"printer set-up (type 6) for the user's settings");
    return NotBuilt(u"default files and install-defaults merge for the user's settings");
}

// A connection whose client folder is named by the server: the client copy must be current.
BOOL CheckClientFolderSetup(HANDLE printer, const PRINTER_INFO_2W* info) {
    if (!StoIsNt5OrLater() || !UiHasServerName(info)) return TRUE;
    WCHAR folder[MAX_PATH] = {};
    const int found = StoReadFolderValue(printer, u"_QSVLDirectoryClient", folder, MAX_PATH);
    if (found < 0) return FALSE;
    if (found == 0 || folder[0] == 0) return TRUE;
    WCHAR ini[MAX_PATH] = {};
    if (!UiGetDriverIniPath(ini, 0, kSetupRecordCommon, printer)) return FALSE;
    const std::u16string section = SectionOf(info);
    const DWORD v = StoReadIniInt(section.c_str(), u"VstVersion", kNoVersion, ini);
    const LONG c = v == kNoVersion ? 2 : CfgCompareVersions(v, kSettingsVersion);
    if (c == 0 && SameIgnoringCase(ReadText(section.c_str(), u"DrvInstVersion", ini), g_modelRecord.driverVersionText))
        return TRUE;
    if (c == 2) return NotBuilt(u"printer set-up (type 2) of a client folder");
    return NotBuilt(u"default files and install-defaults merge of a client folder");
}

}  // namespace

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
            if (!SameIgnoringCase(ReadText(section.c_str(), u"DrvInstVersion", ini), g_modelRecord.driverVersionText))
                return NotBuilt(u"default files and user lists of an upgraded connection");
        } else {
            return NotBuilt(u"printer set-up (type 7) of a new connection");
        }
    }
    if (StoIsTerminalServer(printer)) {
        DWORD kind = kUserSetupCurrent;
        if (!UiGetUserSetupKind(printer, &kind, info)) return FALSE;
        switch (kind) {
        case kUserSetupNoCopy: return NotBuilt(u"copy of the settings and lists into the user's folder");
        case kUserSetupCompareVersions:
        case kUserSetupCommonRenewed:
        case kUserSetupNoUserRecord: return RefreshUserSetup(printer, kind);
        default: return TRUE;
        }
    }
    return CheckClientFolderSetup(printer, info) ? TRUE : FALSE;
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
    SetupMutex lock;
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
    SetupMutex lock;
    WCHAR ini[MAX_PATH] = {};
    if (!UiGetDriverIniPath(ini, 0, folderMode == kSetupRecordUser ? kSetupRecordUser : kSetupRecordCommon, printer))
        return FALSE;
    StoWriteIniString(section, u"DrvInstTime", time.c_str(), ini);
    if (folderMode == kSetupRecordFirstInstall) StoWriteIniString(section, u"DrvFirstInstTime", time.c_str(), ini);
    StoWriteIniString(section, u"DrvInstType", type.c_str(), ini);
    StoWriteIniString(section, u"DrvInstVersion", g_modelRecord.driverVersionText, ini);
    return TRUE;
}

BOOL UiRunSetup(HANDLE printer, BYTE* devmodeOut, DWORD type) {
    (void)printer;
    (void)devmodeOut;
    (void)type;
    return NotBuilt(u"printer set-up");
}
