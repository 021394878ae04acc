// The machine-wide installation INI: its one-shot keys, the installation-data test, the
// folder and spool keys, the marks and the hand-over of installed identity items.
#include "setup/system_ini.h"

#include <platform/spooler_driver.h>

#include <cstring>
#include <initializer_list>
#include <string>

#include "entry/ui_context.h"
#include "qsvl/le_bytes.h"
#include "qsvl/session.h"
#include "qsvl/settings.h"
#include "setup/job_control.h"
#include "setup/install_defaults.h"
#include "setup/printer_data.h"
#include "setup/settings_folders.h"
#include "setup/user_ini.h"
#include "settings/item_access.h"
#include "settings/status_bytes.h"
#include "store/context_paths.h"
#include "store/file_utils.h"
#include "store/ini_access.h"
#include "store/install_presets.h"
#include "store/item_store.h"
#include "store/paths.h"
#include "store/store_model.h"
#include "store/store_text.h"
#include "table_ids.h"

namespace {

constexpr char16_t kSystemIniName[] = u"QSVL.ini";
constexpr char16_t kDriverRegKey[] = u"SOFTWARE\\MELVO\\QsvlDrv";
// A key read with this default is missing; present with an empty value it reads "".
constexpr char16_t kAbsent[] = u"*";
// "DrvInstSet" read with this default is missing.
constexpr DWORD kDrvInstSetMissing = 0x7FFF;
// Import flags of the default file's presets and quality sets at set-up.
constexpr DWORD kPreinstallFlags = 0x102;
// Room the folder keys leave: the shared folder gets "_qsvl" and the files below it, the
// spool folder its own file names.
constexpr size_t kSharedFolderReserve = 46;
constexpr size_t kSpoolFolderReserve = 21;

// One key read into a buffer of the key's own length (characters with the terminator).
struct IniText {
    IniText(LPCWSTR iniPath, LPCWSTR section, LPCWSTR key, LPCWSTR fallback, DWORD chars) : text(chars + 1, 0) {
        StoReadIniString(section, key, fallback, text.data(), chars, iniPath);
        text[chars] = 0;
    }
    bool Absent() const { return std::u16string_view(text.data()) == kAbsent; }
    bool Empty() const { return text[0] == 0; }
    LPCWSTR c_str() const { return text.data(); }
    std::u16string text;
};

bool FileExists(LPCWSTR path) { return path != nullptr && path[0] != 0 && StoFileExists(path); }

// A folder exists when a file search finds it (a trailing backslash is not part of the name).
bool FolderExists(LPCWSTR path) {
    std::u16string name(path);
    while (name.size() > 3 && name.back() == u'\\') name.pop_back();
    if (!StoIsAbsolutePath(name.c_str())) return false;
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW(name.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return false;
    FindClose(search);
    return (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// A REG_SZ value of the driver's machine key (created when missing); the byte count includes
// the terminator.
bool WriteDriverRegText(LPCWSTR valueName, const std::u16string& text) {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, kDriverRegKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return false;
    const LONG result = RegSetValueExW(key, valueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                                       static_cast<DWORD>((text.size() + 1) * sizeof(WCHAR)));
    RegCloseKey(key);
    return result == ERROR_SUCCESS;
}

// A leading macro (any case) replaced by the replacement text.
void ReplacePrefix(std::u16string& path, const std::u16string_view macro, const std::u16string& replacement) {
    if (path.size() < macro.size()) return;
    const std::u16string head(path.substr(0, macro.size()));
    const std::u16string wanted(macro);
    if (!sto::EqualNoCase(head.c_str(), wanted.c_str())) return;
    path = replacement + path.substr(macro.size());
}

std::u16string WindowsDir() {
    WCHAR buffer[MAX_PATH] = {};
    const UINT n = GetWindowsDirectoryW(buffer, MAX_PATH);
    return n != 0 && n < MAX_PATH ? std::u16string(buffer, n) : std::u16string();
}

std::u16string SystemDrive() { return WindowsDir().substr(0, 2); }

// A one-shot key deleted after use, keeping the file's last-write time; a missing key is
// left alone so that no file is created for it.
void DeleteKeepTime(LPCWSTR iniPath, LPCWSTR section, LPCWSTR key, const IniText& value) {
    if (!value.Absent()) UiWriteIniKeepTime(section, key, nullptr, iniPath);
}

// A key that carried a secret: blanked, then deleted, so that the value is not left behind.
void EraseSecretKey(LPCWSTR iniPath, LPCWSTR section, LPCWSTR key) {
    StoWriteIniString(section, key, u" ", iniPath);
    StoWriteIniString(section, key, nullptr, iniPath);
}

void DeleteKey(LPCWSTR iniPath, LPCWSTR section, LPCWSTR key) { StoWriteIniString(section, key, nullptr, iniPath); }

// The 8-bit form of a text (the ANSI code page), at most `bytes` bytes; false when it does
// not fit.
bool AnsiForm(LPCWSTR text, size_t bytes, std::string* out) {
    std::string buffer(2 * sto::Length(text) + 2, '\0');
    CfgWideToAnsi(buffer.data(), text, static_cast<int>(buffer.size() - 1));
    buffer.resize(std::strlen(buffer.c_str()));
    if (buffer.size() > bytes) return false;
    *out = buffer;
    return true;
}

bool IsAlnum(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The 8-bit form has at most `most` characters, each passing the test.
template <typename Test>
bool AnsiOnly(LPCWSTR text, size_t most, Test test) {
    std::string form;
    if (!AnsiForm(text, most, &form)) return false;
    for (char c : form)
        if (!test(c)) return false;
    return true;
}

void SetText(SettingsContext* ctx, WORD id, LPCWSTR text) {
    if (ItemDescriptor* d = CfgFindItem(ctx, id)) CfgSetItemString(ctx, d, text);
}

void SetLogical(SettingsContext* ctx, WORD id, ULONG_PTR value) {
    if (ItemDescriptor* d = CfgFindItem(ctx, id)) CfgWriteItemEncoded(ctx, d, value);
}

void WriteToPrinterData(SettingsContext* ctx, WORD id) {
    if (ItemDescriptor* d = CfgFindItem(ctx, id)) StoWriteItemToPrinterData(ctx->printer, ctx, d);
}

// The user code's job-control row to the component and to printer data, then the user-code
// settings to printer data.
void PublishUserCode(SettingsContext* ctx) {
    UiJcPushItems(ctx, kJcMaskUserCode);
    UiSaveJcItems(ctx, kJcMaskUserCode);
    WriteToPrinterData(ctx, Item::zdmLogCodeUse);
    WriteToPrinterData(ctx, Item::zdmLogCode);
}

bool SectionHoldsInstallData(LPCWSTR iniPath, LPCWSTR section) {
    if (!IniText(iniPath, section, u"DefaultVst", u"", MAX_PATH).Empty()) return true;
    for (LPCWSTR key : {u"SetUserCode", u"SetAuthenticationMode", u"SetAuthenticationSecureMode",
                        u"SetAuthenticationNetworkKey", u"SetAuthenticationUserName", u"QSVLDirectory",
                        u"QSVLDirectoryClient"})
        if (!IniText(iniPath, section, key, kAbsent, MAX_PATH).Absent()) return true;
    return !IniText(iniPath, section, u"SetUserID", u"", 10).Empty() ||
           !IniText(iniPath, section, u"SetOwnerID", u"", 18).Empty();
}

bool IniHasInstallData(LPCWSTR iniPath, LPCWSTR section) {
    return FileExists(iniPath) && section != nullptr && section[0] != 0 && SectionHoldsInstallData(iniPath, section);
}

std::u16string SystemIniPath() {
    WCHAR path[MAX_PATH] = {};
    UiBuildSystemIniPath(path, MAX_PATH);
    return path;
}

}  // namespace

WCHAR* UiBuildSystemIniPath(WCHAR* buffer, DWORD size) {
    if (buffer == nullptr || size < MAX_PATH) return buffer;
    return StoBuildSystemDirPath(buffer, size, kSystemIniName);
}

LPCWSTR UiGetSystemIniPath(SettingsContext* ctx) {
    if (ctx == nullptr || ctx->work == nullptr) return nullptr;
    return UiBuildSystemIniPath(ctx->work->systemIniPath, MAX_PATH);
}

BOOL UiIsInstallSectionEmpty(LPCWSTR iniPath, LPCWSTR section) {
    if (iniPath == nullptr || section == nullptr || section[0] == 0) return FALSE;
    return SectionHoldsInstallData(iniPath, section) ? FALSE : TRUE;
}

BOOL UiSystemIniHasInstallData(LPCWSTR printerName) {
    return IniHasInstallData(SystemIniPath().c_str(), printerName) ? TRUE : FALSE;
}

BOOL UiDriverIniHasInstallData(LPCWSTR printerName, HANDLE printer) {
    WCHAR path[MAX_PATH] = {};
    UiGetModelIniPath(printer, path);
    return IniHasInstallData(path, printerName) ? TRUE : FALSE;
}

BOOL UiContextSystemIniHasInstallData(SettingsContext* ctx) {
    if (ctx == nullptr) return FALSE;
    return UiSystemIniHasInstallData(UiGetPrinterSectionName(nullptr, ctx));
}

BOOL UiSystemIniSectionHasData(HANDLE printer) {
    const std::u16string path = SystemIniPath();
    if (!FileExists(path.c_str())) return FALSE;
    WCHAR name[MAX_PATH] = {};
    if (UiGetPrinterName(printer, name, MAX_PATH) == nullptr || name[0] == 0) return FALSE;
    WCHAR head[16] = {};
    if (GetPrivateProfileSectionW(name, head, 16, path.c_str()) == 0) return FALSE;
    return SectionHoldsInstallData(path.c_str(), name) ? TRUE : FALSE;
}

BOOL UiApplySystemIniKeys(SettingsContext* ctx) {
    if (ctx == nullptr || ctx->work == nullptr) return FALSE;
    const std::u16string ini = UiGetSystemIniPath(ctx);
    if (!FileExists(ini.c_str())) return FALSE;
    // The one-shot keys are deleted as they are applied; a read-only file would keep them.
    UiClearReadOnly(ini.c_str());
    LPCWSTR section = UiGetPrinterSectionName(nullptr, ctx);
    if (section == nullptr || section[0] == 0) return FALSE;
    BOOL answer = TRUE;
    if (SectionHoldsInstallData(ini.c_str(), section)) {
        WCHAR file[MAX_PATH + 1] = {};
        StoReadIniString(section, u"DefaultVst", u"", file, MAX_PATH, ini.c_str());
        if (file[0] != 0) {
            // The default file's presets and quality sets are put in place ahead of the
            // file itself; a failure there does not stop the set-up.
            UiMakeDriverDirPath(file, MAX_PATH, ctx);
            if (file[0] != 0) {
                LPCWSTR language = StoGetLangSection(ctx);
                StoImportDefaultConfigFiles(file, language, kPreinstallFlags, ctx, 0, nullptr);
                UiInstallDefaultQualitySets(file, language, kPreinstallFlags, ctx);
            }
        } else {
            // Installation data without a default file: the installation counts as done.
            answer = FALSE;
            UiClearReadOnly(ini.c_str());
            UiWriteBatchInstallDone(ini.c_str(), section, 1);
            UiWriteBatchInstallDoneEx(CfgGetIniPath(ctx), section, 1, TRUE, ctx);
        }
    }
    UiApplyInstallUserCode(ini.c_str(), section, ctx);
    UiApplyInstallIdentity(ini.c_str(), section, ctx);
    UiApplySpoolDirectoryKeys(CfgGetModelDataPath(ctx), section, ctx);
    UiApplySpoolDirectoryKeys(ini.c_str(), section, ctx);
    return answer;
}

BOOL UiApplyInstallUserCode(LPCWSTR iniPath, LPCWSTR section, SettingsContext* ctx) {
    if (iniPath == nullptr || section == nullptr || ctx == nullptr || ctx->work == nullptr) return TRUE;
    ctx->work->installUserCodeApplied = 0;
    // Read whole: a value longer than the 8 digits a code may have is refused, not cut.
    const IniText code(iniPath, section, u"SetUserCode", kAbsent, MAX_PATH);
    if (code.Absent()) {
        CfgClearPrintLog(ctx);
        return TRUE;
    }
    if (!code.Empty()) {
        if (AnsiOnly(code.c_str(), 8, IsDigit)) {
            CfgSetItemValue(ctx, Item::zdmLogCodeUse, 1);
            SetText(ctx, Item::zdmLogCode, code.c_str());
            SetText(ctx, Item::zdmUserCode, code.c_str());
            PublishUserCode(ctx);
            ctx->work->installUserCodeApplied = 1;
            CfgWritePrintLog(ctx, 1);
        } else {
            CfgClearPrintLog(ctx);
        }
    } else {
        UiWriteUserIniUserCode(section, kUserIniCodeCleared, ctx);
        CfgSetItemValue(ctx, Item::zdmLogCodeUse, 0);
        CfgWriteUserCodeFix(ctx, 0);
        ctx->work->installUserCodeApplied = 1;
        SetText(ctx, Item::zdmLogCode, u"");
        SetText(ctx, Item::zdmUserCode, u"");
        PublishUserCode(ctx);
        CfgClearPrintLog(ctx);
    }
    EraseSecretKey(iniPath, section, u"SetUserCode");
    return TRUE;
}

BOOL UiApplyInstallIdentity(LPCWSTR iniPath, LPCWSTR section, SettingsContext* ctx) {
    if (iniPath == nullptr || section == nullptr || ctx == nullptr || ctx->work == nullptr) return FALSE;
    DWORD mask = 0;
    bool modeSet = false;
    BOOL answer = FALSE;
    BYTE& bits = ctx->work->installAuthBits;
    bits = 0;
    auto forceMode = [&] {
        SetLogical(ctx, Item::zdmPrnFuncAuthenticationMode, 1);
        DeleteKey(iniPath, section, u"SetAuthenticationMode");
    };
    // A switch key: empty sets 0, "0" or "1" set that value; other values change nothing.
    // True when the key was present.
    auto switchKey = [&](LPCWSTR key, WORD id, BYTE keyBits) {
        const IniText value(iniPath, section, key, kAbsent, 3);
        if (value.Absent()) return false;
        const std::u16string_view v(value.c_str());
        if (v.empty() || v == u"0" || v == u"1") {
            SetLogical(ctx, id, v == u"1" ? 1 : 0);
            modeSet = modeSet || !v.empty();
            bits |= keyBits;
        }
        answer = TRUE;
        return true;
    };
    // A secret text key: empty clears the setting, letters and digits up to `most` set it;
    // the key is blanked and deleted whatever it held. True when the key was present.
    auto secretKey = [&](LPCWSTR key, WORD id, DWORD chars, size_t most, DWORD maskBit, BYTE given, BYTE cleared) {
        const IniText value(iniPath, section, key, kAbsent, chars);
        if (value.Absent()) return false;
        if (value.Empty() || AnsiOnly(value.c_str(), most, IsAlnum)) {
            SetText(ctx, id, value.c_str());
            mask |= maskBit;
            bits |= value.Empty() ? static_cast<BYTE>(given | cleared) : given;
        }
        answer = TRUE;
        EraseSecretKey(iniPath, section, key);
        return true;
    };

    if (const IniText id(iniPath, section, u"SetUserID", u"", 10); !id.Empty()) {
        if (AnsiOnly(id.c_str(), 8, IsAlnum)) {
            SetText(ctx, Item::zdmUserID, id.c_str());
            mask |= kJcMaskUserId;
        }
        answer = TRUE;
        DeleteKey(iniPath, section, u"SetUserID");
    }
    if (const IniText owner(iniPath, section, u"SetOwnerID", u"", 18); !owner.Empty()) {
        std::string form;
        if (AnsiForm(owner.c_str(), 16, &form)) {
            SetText(ctx, Item::zdmOwnerName, owner.c_str());
            mask |= kJcMaskOwner;
        }
        answer = TRUE;
        DeleteKey(iniPath, section, u"SetOwnerID");
    }
    // The network key turns the secure mode and the authentication mode on.
    if (secretKey(u"SetAuthenticationNetworkKey", Item::wdmAuthenticationNetworkKey, 34, 32, kJcMaskNetworkKey,
                  kInstallAuthMode | kInstallAuthSecureMode | kInstallAuthNetworkKey, kInstallAuthNetworkKeyCleared)) {
        SetLogical(ctx, Item::zdmPrnFuncAuthenticationSecureMode, 1);
        DeleteKey(iniPath, section, u"SetAuthenticationSecureMode");
        forceMode();
    }
    if (switchKey(u"SetAuthenticationSecureMode", Item::zdmPrnFuncAuthenticationSecureMode,
                  kInstallAuthMode | kInstallAuthSecureMode)) {
        forceMode();
        DeleteKey(iniPath, section, u"SetAuthenticationSecureMode");
    }
    if (secretKey(u"SetAuthenticationUserName", Item::wdmAuthenticationUserName, 130, 128, kJcMaskAuthUserName,
                  kInstallAuthMode | kInstallAuthUserName, kInstallAuthUserNameCleared))
        forceMode();
    if (switchKey(u"SetAuthenticationMode", Item::zdmPrnFuncAuthenticationMode, kInstallAuthMode))
        DeleteKey(iniPath, section, u"SetAuthenticationMode");

    if (mask != 0 || modeSet) {
        if (mask != 0) {
            // A cleared value also replaces its printer-data copy, so that the next hand-over
            // cannot bring an older value back.
            if (bits & kInstallAuthNetworkKeyCleared) {
                mask &= ~kJcMaskNetworkKey;
                SetText(ctx, Item::wdmAuthenticationNetworkKey, u"");
                UiJcPushItems(ctx, kJcMaskNetworkKey);
                UiSaveJcItems(ctx, kJcMaskNetworkKey);
            }
            if (bits & kInstallAuthUserNameCleared) {
                mask &= ~kJcMaskAuthUserName;
                UiJcNotify(ctx, kJcNoticeUserNameCleared);
                UiSaveJcItems(ctx, kJcMaskAuthUserName);
            }
            UiJcPushItems(ctx, mask);
            UiSaveJcItems(ctx, mask);
        }
        UiClearReadOnly(iniPath);
        UiWriteDrvInstSet(iniPath, section, 1);
    }
    return answer;
}

BOOL UiApplyDataFolderKeys(HANDLE printer, LPCWSTR section, LPCWSTR iniPath) {
    if (section == nullptr || iniPath == nullptr) return FALSE;
    const IniText folder(iniPath, section, u"QSVLDirectory", kAbsent, MAX_PATH);
    if (!folder.Absent() && !folder.Empty()) {
        std::u16string path(folder.c_str());
        ReplacePrefix(path, u"%SYSTEMDRIVE%", SystemDrive());
        ReplacePrefix(path, u"%SYSTEMROOT%", WindowsDir());
        if (FolderExists(path.c_str())) {
            if (path.back() != u'\\' && path.size() < MAX_PATH - 1) path += u'\\';
            if (path.size() + kSharedFolderReserve < MAX_PATH) WriteDriverRegText(u"_QSVLDirectory", path + u"_qsvl");
        }
    } else if (!folder.Absent()) {
        WriteDriverRegText(u"_QSVLDirectory", u"");
    }
    DeleteKeepTime(iniPath, section, u"QSVLDirectory", folder);

    const IniText client(iniPath, section, u"QSVLDirectoryClient", kAbsent, MAX_PATH);
    if (UiIsLocalPrinter(printer) && !client.Absent() && !client.Empty())
        UiWritePrinterTextUnterminated(printer, u"_QSVLDirectoryClient", client.c_str());
    DeleteKeepTime(iniPath, section, u"QSVLDirectoryClient", client);
    return TRUE;
}

BOOL UiApplyModelIniFolderKeys(HANDLE printer, LPCWSTR section, SettingsContext* ctx) {
    if (ctx == nullptr) return TRUE;
    UiApplyDataFolderKeys(printer, section, CfgGetModelDataPath(ctx));
    return TRUE;
}

BOOL UiApplySystemIniFolderKeys(HANDLE printer, LPCWSTR section) {
    const std::u16string ini = SystemIniPath();
    UiClearReadOnly(ini.c_str());
    UiApplyDataFolderKeys(printer, section, ini.c_str());
    return TRUE;
}

BOOL UiApplySpoolDirectoryKeys(LPCWSTR iniPath, LPCWSTR section, SettingsContext* ctx) {
    if (iniPath == nullptr || section == nullptr || ctx == nullptr) return FALSE;
    const IniText folder(iniPath, section, u"SpoolDirectory", kAbsent, MAX_PATH);
    // "SpoolDirectoryAll" defaults to "OFF"; only "ON" exactly makes the folder machine-wide.
    const IniText all(iniPath, section, u"SpoolDirectoryAll", kAbsent, 32);
    const bool machineWide = std::u16string_view(all.c_str()) == u"ON";
    if (!folder.Absent() && !folder.Empty()) {
        std::u16string path(folder.c_str());
        ReplacePrefix(path, u"%SYSTEMDRIVE%", SystemDrive());
        if (FolderExists(path.c_str()) && path.size() + kSpoolFolderReserve < MAX_PATH) {
            if (machineWide)
                WriteDriverRegText(u"SpoolDirectory", path);
            else
                UiWritePrinterText(ctx->printer, u"SpoolDirectory", path.c_str());
        }
    } else if (!folder.Absent() && machineWide) {
        WriteDriverRegText(u"SpoolDirectory", u"");
    }
    DeleteKeepTime(iniPath, section, u"SpoolDirectory", folder);
    DeleteKeepTime(iniPath, section, u"SpoolDirectoryAll", all);
    return TRUE;
}

BOOL UiWriteBatchInstallDone(LPCWSTR iniPath, LPCWSTR section, DWORD value) {
    if (iniPath == nullptr || section == nullptr) return FALSE;
    const std::string digits = std::to_string(value);
    const std::u16string text(digits.begin(), digits.end());
    return StoWriteIniString(section, u"BatchInstallDone", text.c_str(), iniPath);
}

BOOL UiWriteBatchInstallDoneEx(LPCWSTR iniPath, LPCWSTR section, DWORD value, DWORD toPrinterData,
                               SettingsContext* ctx) {
    BOOL ok = UiWriteBatchInstallDone(iniPath, section, value);
    if (toPrinterData && ctx != nullptr)
        if (!StoSetPrinterDataBinary(ctx->printer, reinterpret_cast<const BYTE*>(&value), sizeof value,
                                     u"BatchInstallDone"))
            ok = FALSE;
    return ok;
}

BOOL UiReadBatchInstallDone(HANDLE printer, DWORD* value) {
    // A value of fewer bytes (or of another type) reads with the bytes it has, the rest 0.
    BYTE bytes[4] = {};
    if (!StoGetPrinterData(printer, bytes, sizeof bytes, u"BatchInstallDone")) return FALSE;
    const DWORD read = LeRead32(bytes);
    if (value != nullptr) *value = read;
    return read != 0 ? TRUE : FALSE;
}

BOOL UiIsBatchInstallDone(HANDLE printer) { return UiReadBatchInstallDone(printer, nullptr); }

BOOL UiWriteDrvInstSet(LPCWSTR iniPath, LPCWSTR section, DWORD value) {
    if (iniPath == nullptr || section == nullptr) return FALSE;
    const std::string digits = std::to_string(value);
    const std::u16string text(digits.begin(), digits.end());
    return StoWriteIniString(section, u"DrvInstSet", text.c_str(), iniPath);
}

BOOL UiReadDrvInstSet(LPCWSTR iniPath, LPCWSTR section) {
    if (iniPath == nullptr || section == nullptr) return FALSE;
    const DWORD value = StoReadIniInt(section, u"DrvInstSet", kDrvInstSetMissing, iniPath);
    return value != 0 && value != kDrvInstSetMissing ? TRUE : FALSE;
}

BOOL UiHandOverInstallItems(SettingsContext* ctx) {
    if (ctx == nullptr || ctx->work == nullptr) return FALSE;
    const std::u16string ini = SystemIniPath();
    LPCWSTR section = UiGetPrinterSectionName(nullptr, ctx);
    if (!FileExists(ini.c_str()) || section == nullptr || section[0] == 0 || !UiReadDrvInstSet(ini.c_str(), section))
        return FALSE;
    UiLoadJcItems(ctx, kJcMaskInstallHandOver);
    UiJcPushItemsOnce(ctx, kJcMaskInstallHandOver);
    if (ItemDescriptor* d = CfgFindItem(ctx, Item::zdmUserCode))
        if (UiReadSettingFromPrinterData(ctx->printer, ctx, d)) UiJcPushItemsOnce(ctx, kJcMaskUserCode);
    // The printer-data copies exist only for this hand-over; the secret ones are not left
    // readable after it.
    UiDeleteJcSecretCopies(ctx, kJcMaskInstallHandOver | kJcMaskUserCode);
    UiClearReadOnly(ini.c_str());
    UiWriteDrvInstSet(ini.c_str(), section, 0);
    return TRUE;
}
