// Printer-data and INI marks of the conversion, event and capability entries. Every value
// read from printer data is read into a buffer of the value's fixed size; a value of
// another size counts as missing.
#include "entry/printer_marks.h"

#include <platform/spooler_driver.h>

#include <cstring>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include "qsvl/model_record.h"
#include "qsvl/session.h"
#include "qsvl/settings.h"
#include "store/context_paths.h"
#include "store/ini_access.h"
#include "store/item_store.h"
#include "store/job_control.h"
#include "table_ids.h"

namespace {

// Succeeds only when the stored value is exactly `size` bytes. A longer one makes GetPrinterDataW
// fail, and a shorter one is caught by `needed`: 2 stored bytes read for a DWORD give needed 2
// against size 4, so false.
bool ReadPrinterBytes(HANDLE printer, LPCWSTR name, void* out, DWORD size) {
    DWORD type = 0;
    DWORD needed = 0;
    return GetPrinterDataW(printer, const_cast<LPWSTR>(name), &type, static_cast<BYTE*>(out), size, &needed) ==
               ERROR_SUCCESS &&
           needed == size;
}

// A text without its terminator (the spooler's other programs read these by size).
bool WriteUnterminated(HANDLE printer, LPCWSTR name, LPCWSTR text) {
    if (text == nullptr) return false;
    // Counts characters only: a six-character name is stored as 12 bytes, where WriteTerminated
    // stores 14.
    const DWORD bytes = static_cast<DWORD>(std::char_traits<char16_t>::length(text) * sizeof(WCHAR));
    return SetPrinterDataW(printer, const_cast<LPWSTR>(name), REG_SZ,
                           reinterpret_cast<BYTE*>(const_cast<WCHAR*>(text)), bytes) == ERROR_SUCCESS;
}

// Unlike WriteUnterminated, this takes no null text.
bool WriteTerminated(HANDLE printer, LPCWSTR name, LPCWSTR text) {
    const DWORD bytes = static_cast<DWORD>((std::char_traits<char16_t>::length(text) + 1) * sizeof(WCHAR));
    return SetPrinterDataW(printer, const_cast<LPWSTR>(name), REG_SZ,
                           reinterpret_cast<BYTE*>(const_cast<WCHAR*>(text)), bytes) == ERROR_SUCCESS;
}

// Returns a pointer into `path`, not a copy, so it lasts only as long as the caller's buffer. A
// path without a separator comes back whole; one ending in a separator gives an empty name.
LPCWSTR FileNamePart(LPCWSTR path) {
    LPCWSTR name = path;
    for (LPCWSTR p = path; *p != 0; ++p)
        if (*p == u'\\' || *p == u'/') name = p + 1;
    return name;
}

}  // namespace

// A missing or wrongly sized value reads as not done, so UiOnInitialize goes on towards its
// set-up.
BOOL UiIsBatchInstallDone(HANDLE printer) {
    DWORD value = 0;
    return ReadPrinterBytes(printer, u"BatchInstallDone", &value, sizeof value) && value != 0;
}

// Writes the INI entry, not the printer data value of the same name that UiIsBatchInstallDone
// reads.
BOOL UiWriteBatchInstallDone(LPCWSTR iniPath, LPCWSTR section, DWORD value) {
    if (iniPath == nullptr || section == nullptr) return FALSE;
    WCHAR text[16] = {};
    DWORD n = value;
    int len = 0;
    WCHAR digits[16];
    // Digits come out lowest first and are reversed below: 120 gives 0, 2, 1. The do-while makes
    // zero yield "0" rather than an empty text, and the ten digits of the largest DWORD leave room
    // for the terminator from the zero fill.
    do {
        digits[len++] = static_cast<WCHAR>(u'0' + n % 10);
        n /= 10;
    } while (n != 0);
    for (int i = 0; i < len; ++i) text[i] = digits[len - 1 - i];
    return StoWriteIniString(section, u"BatchInstallDone", text, iniPath);
}

BOOL UiHasPrinterDevmode(HANDLE printer) {
    auto* info = static_cast<PRINTER_INFO_2W*>(StoGetPrinterInfo(printer, 2));
    if (info == nullptr) return FALSE;
    // The device mode pointer belongs to the info block, so it is tested before the block is
    // freed.
    const BOOL has = info->pDevMode != nullptr;
    CfgFreeBuffer(info);
    return has;
}

BOOL UiReadLockInfoBits(HANDLE printer, BYTE* out, WORD itemId) {
    if (out == nullptr) return FALSE;
    LPCWSTR name = itemId == Item::zdmLock000InfoBitDefault  ? u"zdmLock000InfoBit"
                   : itemId == Item::zdmLock001InfoBitColor ? u"zdmLock001InfoBit"
                                                             : nullptr;
    if (name == nullptr) return FALSE;
    // Read into a local first, so a failed read leaves the caller's byte unchanged.
    BYTE value = 0;
    if (!ReadPrinterBytes(printer, name, &value, 1)) return FALSE;
    *out = value;
    return TRUE;
}

// The answer covers only the two names from the model record. A name the record lacks is skipped
// without counting as a failure, and one failed write does not stop the others.
BOOL UiWriteDriverFileNames(HANDLE printer, SettingsContext* ctx) {
    if (ctx == nullptr) return FALSE;
    const ModelRecord* record = ctx->modelRecord != nullptr ? ctx->modelRecord : CfgGetModelRecordTemplate();
    BOOL ok = TRUE;
    if (record->outputLibraryName != nullptr && !WriteUnterminated(printer, u"SPLUserModePrinterDriver", record->outputLibraryName))
        ok = FALSE;
    if (record->settingsIniName != nullptr && !WriteUnterminated(printer, u"DriverIniFileName", record->settingsIniName))
        ok = FALSE;
    // The graphics driver's file and the model data INI's entry; their results do not count.
    DWORD needed = 0;
    // This call passes no buffer and only asks for the size; zero means there is nothing to fetch.
    GetPrinterDriverW(printer, nullptr, 3, nullptr, 0, &needed);
    if (needed != 0) {
        std::vector<BYTE> block(needed);
        if (GetPrinterDriverW(printer, nullptr, 3, block.data(), needed, &needed)) {
            const auto* driver = reinterpret_cast<const DRIVER_INFO_3W*>(block.data());
            if (driver->pDriverPath != nullptr) WriteTerminated(printer, u"DriverGRFileName", FileNamePart(driver->pDriverPath));
        }
    }
    // Zero-filled because it is written below in any case: without a model data INI, an empty text
    // replaces whatever was stored.
    WCHAR edName[26] = {};
    if (LPCWSTR dataIni = CfgGetModelDataPath(ctx); dataIni != nullptr && dataIni[0] != 0)
        StoReadIniString(u"DriversFileName", u"DriverEDFileName", u"", edName, 26, dataIni);
    WriteTerminated(printer, u"DriverEDFileName", edName);
    return ok;
}

WCHAR* UiBuildSystemIniPath(WCHAR* buffer, DWORD size) {
    // A buffer under MAX_PATH characters is returned untouched, so the caller must clear it
    // beforehand to recognise that case.
    if (buffer == nullptr || size < MAX_PATH) return buffer;
    const UINT n = GetSystemDirectoryW(buffer, size);
    constexpr char16_t kName[] = u"\\QSVL.ini";
    // The name counts 10 characters with its terminator, so a 260-character buffer takes a system
    // directory of up to 250. The same test catches a directory too long for the buffer, where `n`
    // is the size required.
    if (n == 0 || n + std::size(kName) > size) {
        buffer[0] = 0;
        return buffer;
    }
    std::memcpy(buffer + n, kName, sizeof kName);
    return buffer;
}

// TRUE makes UiOnInitialize return success without running or recording a set-up. A section counts
// only if it holds one of the keys tested below.
BOOL UiSystemIniSectionHasData(HANDLE printer) {
    WCHAR path[MAX_PATH] = {};
    UiBuildSystemIniPath(path, MAX_PATH);
    if (path[0] == 0 || GetFileAttributesW(path) == INVALID_FILE_ATTRIBUTES) return FALSE;
    auto* info = static_cast<PRINTER_INFO_2W*>(StoGetPrinterInfo(printer, 2));
    if (info == nullptr || info->pPrinterName == nullptr) {
        CfgFreeBuffer(info);
        return FALSE;
    }
    // Copied because the name lies in the info block freed next.
    std::u16string section(info->pPrinterName);
    CfgFreeBuffer(info);
    WCHAR head[16] = {};
    // Only empty or not matters here, so a truncated read into 16 characters is enough.
    if (GetPrivateProfileSectionW(section.c_str(), head, 16, path) == 0) return FALSE;
    WCHAR value[261] = {};
    auto read = [&](LPCWSTR key, LPCWSTR fallback) {
        StoReadIniString(section.c_str(), key, fallback, value, 261, path);
        return std::u16string(value);
    };
    if (!read(u"DefaultVst", u"").empty()) return TRUE;
    // The "*" fallback tells an absent key from one present but empty: "SetUserCode=" counts as
    // data. DefaultVst, SetUserID and SetOwnerID must have a non-empty value instead.
    for (LPCWSTR key : {u"SetUserCode", u"SetAuthenticationMode", u"SetAuthenticationSecureMode",
                        u"SetAuthenticationNetworkKey", u"SetAuthenticationUserName", u"QSVLDirectory",
                        u"QSVLDirectoryClient"})
        if (read(key, u"*") != u"*") return TRUE;
    return !read(u"SetUserID", u"").empty() || !read(u"SetOwnerID", u"").empty();
}

// The event code calls this before any push or notification on the context, and UiJcClose last.
DWORD UiJcOpen(SettingsContext* ctx) { return StoJobControlEvent(ctx, kJcEventOpen, 0); }

DWORD UiJcPushItems(SettingsContext* ctx, DWORD mask) { return StoJobControlEvent(ctx, kJcEventWrite, mask); }

// Calls the component's table directly instead of going through StoJobControlEvent, so it needs
// the connection held in the context's work state. Without one it returns ERROR_INVALID_HANDLE and
// sends nothing.
DWORD UiJcNotify(SettingsContext* ctx, DWORD code) {
    if (ctx == nullptr || ctx->work == nullptr) return ERROR_INVALID_PARAMETER;
    const JcInterfaceState& state = ctx->work->jobControl;
    const auto* table = static_cast<const JobControlInterface*>(state.table);
    if (table == nullptr || state.connection == nullptr || table->notify == nullptr) return ERROR_INVALID_HANDLE;
    return table->notify(state.connection, code);
}

DWORD UiJcClose(SettingsContext* ctx) { return StoJobControlEvent(ctx, kJcEventClose, 0); }
