// Printer data and registry values of the user-interface driver. Every value read from printer
// data is read into a buffer of the value's fixed size; a value of another size counts as
// missing. The commit of the property sheets lives in sheet_commit.cpp.
#include "setup/printer_data.h"

#include <platform/spooler_driver.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "qsvl/le_bytes.h"
#include "qsvl/model_record.h"
#include "qsvl/session.h"
#include "qsvl/settings.h"
#include "settings/cfg_alloc.h"
#include "settings/item_access.h"
#include "settings/setting_rules.h"
#include "store/context_paths.h"
#include "store/ini_access.h"
#include "store/item_store.h"
#include "store/printer_data_lists.h"
#include "table_ids.h"

namespace {

// These three keys are opened under HKEY_LOCAL_MACHINE, so what is stored there is shared by all
// printers of the machine, unlike the printer data, which belongs to one printer handle.
constexpr char16_t kPrintLogKey[] = u"Software\\MELVO\\PrintLog";
constexpr char16_t kCustomSetupKey[] = u"Software\\MELVO\\QsvlDrvCustomSetup";
constexpr char16_t kDriverKey[] = u"SOFTWARE\\MELVO\\QsvlDrv";
// A size in bytes: 520 bytes are 260 UTF-16 characters. UiEnsurePrintLogDefaults adds one more
// character to its buffer for a terminator.
constexpr DWORD kLogDirectoryBytes = 520;
constexpr DWORD kDefaultMaxLogSize = 64;
constexpr DWORD kSaveDeviceSetupBytes = 520;
// Also in bytes: 522 / 2 = 261 characters, that is a name of up to 260 and its terminator.
// UiReadPrinterNameMarker copies this full size, so it is the least a caller's buffer must hold.
constexpr DWORD kNameMarkerBytes = 522;
constexpr DWORD kEdNameChars = 26;

// Returns a pointer into the given path, not a copy, so the result lives only as long as the path.
// "C:\drv\a.dll" gives "a.dll", a path without separators comes back whole, and one ending in a
// separator gives an empty text. The path must not be null.
LPCWSTR FileNamePart(LPCWSTR path) {
    LPCWSTR name = path;
    for (LPCWSTR p = path; *p != 0; ++p)
        if (*p == u'\\' || *p == u'/') name = p + 1;
    return name;
}

// Counts characters without the terminator; callers turn the count into bytes themselves and must
// rule out null first.
DWORD TextLength(LPCWSTR text) { return static_cast<DWORD>(std::char_traits<char16_t>::length(text)); }

// The printer's level-2 information, freed with the holder.
using PrinterInfo2 = std::unique_ptr<PRINTER_INFO_2W, void (*)(void*)>;
// The strings of the structure lie in the same block as the structure, so they may be used only
// while the holder lives. An empty holder means the query failed; callers test for it before
// touching a field.
PrinterInfo2 GetInfo2(HANDLE printer) {
    return PrinterInfo2(static_cast<PRINTER_INFO_2W*>(StoGetPrinterInfo(printer, 2)), CfgFreeBuffer);
}

// The installed driver's level-3 information, or none.
struct DriverInfo3 {
    // The first call passes no buffer and only learns the size needed; the second fills the block.
    // A failure of either leaves the block empty, which get() reports as null.
    explicit DriverInfo3(HANDLE printer) {
        DWORD needed = 0;
        GetPrinterDriverW(printer, nullptr, 3, nullptr, 0, &needed);
        if (needed < sizeof(DRIVER_INFO_3W)) return;
        block.assign(needed, 0);
        if (!GetPrinterDriverW(printer, nullptr, 3, block.data(), needed, &needed)) block.clear();
    }
    // The structure's string pointers point into the block, so they end with this object. A copy
    // of the object would still carry pointers into the first one's block.
    const DRIVER_INFO_3W* get() const {
        return block.empty() ? nullptr : reinterpret_cast<const DRIVER_INFO_3W*>(block.data());
    }
    std::vector<BYTE> block;
};

// The field name of a setting: its key in settings files, and its value name for the
// printer-data copies of the job items.
LPCWSTR FieldNameOf(const SettingsContext* ctx, const ItemDescriptor* d) {
    if (d == nullptr) return nullptr;
    // The name in the descriptor's side record goes first, and the lookup by id is made only when
    // that pointer is null. An empty name from either source ends as null, so callers need a
    // single test for "no field name".
    LPCWSTR name = d->side != nullptr ? d->side->fieldName : nullptr;
    if (name == nullptr) name = CfgGetItemFieldName(ctx, d->id);
    return name != nullptr && name[0] != 0 ? name : nullptr;
}

}  // namespace

// ---- Plain printer-data access -----------------------------------------------------------

bool UiReadPrinterDataExact(HANDLE printer, LPCWSTR name, void* out, DWORD size) {
    // The type is fetched but not compared. A stored value that is too long already fails in the
    // call, while a shorter one succeeds with a smaller needed size, hence the second test. In
    // that case the buffer may have been partly filled although the result is false.
    DWORD type = 0;
    DWORD needed = 0;
    return GetPrinterDataW(printer, const_cast<LPWSTR>(name), &type, static_cast<BYTE*>(out), size, &needed) ==
               ERROR_SUCCESS &&
           needed == size;
}

bool UiWritePrinterTextUnterminated(HANDLE printer, LPCWSTR name, LPCWSTR text) {
    if (text == nullptr) return false;
    // Only the characters count: "a.dll" is written as 10 bytes, where UiWritePrinterText writes
    // 12. A reader must take the end of the text from the size of the value.
    const DWORD bytes = TextLength(text) * sizeof(WCHAR);
    return SetPrinterDataW(printer, const_cast<LPWSTR>(name), REG_SZ,
                           reinterpret_cast<BYTE*>(const_cast<WCHAR*>(text)), bytes) == ERROR_SUCCESS;
}

bool UiWritePrinterText(HANDLE printer, LPCWSTR name, LPCWSTR text) {
    if (text == nullptr) return false;
    const DWORD bytes = (TextLength(text) + 1) * sizeof(WCHAR);
    return SetPrinterDataW(printer, const_cast<LPWSTR>(name), REG_SZ,
                           reinterpret_cast<BYTE*>(const_cast<WCHAR*>(text)), bytes) == ERROR_SUCCESS;
}

// ---- Printer data and registry values ----------------------------------------------------

BOOL UiWriteDriverFileNames(HANDLE printer, SettingsContext* ctx) {
    if (ctx == nullptr) return FALSE;
    // A context without a model record of its own falls back to the template, so there is a record
    // to read names from in either case.
    const ModelRecord* record = ctx->modelRecord != nullptr ? ctx->modelRecord : CfgGetModelRecordTemplate();
    BOOL ok = TRUE;
    // A refused write only clears the result; the later names are still attempted.
    if (record->outputLibraryName != nullptr &&
        !UiWritePrinterTextUnterminated(printer, u"SPLUserModePrinterDriver", record->outputLibraryName))
        ok = FALSE;
    if (record->settingsIniName != nullptr &&
        !UiWritePrinterTextUnterminated(printer, u"DriverIniFileName", record->settingsIniName))
        ok = FALSE;
    // The graphics driver's file and the model data INI's entry; their results do not count.
    const DriverInfo3 driver(printer);
    if (driver.get() != nullptr && driver.get()->pDriverPath != nullptr)
        UiWritePrinterText(printer, u"DriverGRFileName", FileNamePart(driver.get()->pDriverPath));
    WCHAR edName[kEdNameChars] = {};
    if (LPCWSTR dataIni = CfgGetModelDataPath(ctx); dataIni != nullptr && dataIni[0] != 0)
        StoReadIniString(u"DriversFileName", u"DriverEDFileName", u"", edName, kEdNameChars, dataIni);
    // Written even when no name was found: the zeroed buffer then stores an empty text in place of
    // a name left from before.
    UiWritePrinterText(printer, u"DriverEDFileName", edName);
    return ok;
}

BOOL UiWritePermission(HANDLE printer, const BYTE* data, DWORD size) {
    // The caller's bytes are written as given; without bytes there is nothing to write.
    if (data == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return SetPrinterDataW(printer, const_cast<LPWSTR>(u"Permission"), REG_DWORD, const_cast<BYTE*>(data), size) ==
                   ERROR_SUCCESS
               ? TRUE
               : FALSE;
}

BOOL UiGetAuthenticationMode(HANDLE printer, DWORD* out) {
    if (out == nullptr) return FALSE;
    // A value of fewer bytes (or of another type) reads with the bytes it has, the rest 0.
    BYTE bytes[4] = {};
    // The caller's variable is set only after a successful read, so on FALSE it keeps its earlier
    // content.
    if (!StoGetPrinterData(printer, bytes, sizeof bytes, u"AuthenticationMode")) return FALSE;
    *out = LeRead32(bytes);
    return TRUE;
}

BOOL UiWritePrinterNameMarker(HANDLE printer) {
    const PrinterInfo2 p = GetInfo2(printer);
    if (p == nullptr || p->pPrinterName == nullptr) return FALSE;
    return UiWritePrinterText(printer, u"QSVLPrinterName", p->pPrinterName) ? TRUE : FALSE;
}

BOOL UiReadPrinterNameMarker(HANDLE printer, WCHAR* buffer, SettingsContext* ctx) {
    // Without a buffer of the caller's the name goes into the WorkRecord's saved printer name.
    if (buffer == nullptr && ctx != nullptr && ctx->work != nullptr) buffer = ctx->work->savedPrinterName;
    if (buffer == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    constexpr DWORD kChars = kNameMarkerBytes / sizeof(WCHAR);
    // The name is read into a local buffer first, so a failed read or a value that is not REG_SZ
    // leaves the caller's buffer or the saved printer name as it was. A stored value above 522
    // bytes fails the read instead of being cut.
    WCHAR name[kChars] = {};
    DWORD type = 0, needed = 0;
    if (GetPrinterDataW(printer, const_cast<LPWSTR>(u"QSVLPrinterName"), &type, reinterpret_cast<BYTE*>(name),
                        kNameMarkerBytes, &needed) != ERROR_SUCCESS ||
        type != REG_SZ)
        return FALSE;
    // A name that fills the buffer ends in its last character, whatever was stored.
    name[kChars - 1] = 0;
    // All 522 bytes are copied, however short the name, so the tail of the target is zeroed too.
    std::memcpy(buffer, name, sizeof name);
    return TRUE;
}

BOOL UiWriteDriverName(HANDLE printer) {
    const PrinterInfo2 p = GetInfo2(printer);
    if (p == nullptr || p->pDriverName == nullptr) return FALSE;
    return UiWritePrinterText(printer, u"DriverName", p->pDriverName) ? TRUE : FALSE;
}

BOOL UiWriteHelpFileName(SettingsContext* ctx) {
    if (ctx == nullptr) return FALSE;
    // The printer is the one the context holds; there is no separate handle to pass, unlike in the
    // neighbouring functions.
    const DriverInfo3 driver(ctx->printer);
    if (driver.get() == nullptr || driver.get()->pHelpFile == nullptr) return FALSE;
    return UiWritePrinterText(ctx->printer, u"HelpFileName", FileNamePart(driver.get()->pHelpFile)) ? TRUE : FALSE;
}

BOOL UiGetHelpFileNameFor(WCHAR* buffer, DWORD size, HANDLE printer) {
    if (buffer == nullptr || size == 0) return FALSE;
    // A zeroed scratch buffer of the caller's size keeps the caller's buffer untouched until the
    // read has succeeded.
    std::vector<WCHAR> name(size, 0);
    DWORD type = 0, needed = 0;
    // One character is held back from the spooler so that a value stored without terminator still
    // ends in a zero. A value stored with its terminator therefore needs one character more than
    // its own size: "a.chm" takes 12 bytes, so size must be at least 7.
    const DWORD status = GetPrinterDataW(printer, const_cast<LPWSTR>(u"HelpFileName"), &type,
                                         reinterpret_cast<BYTE*>(name.data()), (size - 1) * sizeof(WCHAR), &needed);
    if (status != ERROR_SUCCESS || type != REG_SZ) return FALSE;
    name[size - 1] = 0;
    std::memcpy(buffer, name.data(), size * sizeof(WCHAR));
    return TRUE;
}

BOOL UiWriteMachineRegValue(LPCWSTR key, LPCWSTR valueName, const BYTE* data, DWORD size, DWORD type) {
    // Null data is accepted only with size 0, which stores an empty value.
    if (key == nullptr || (data == nullptr && size != 0)) return FALSE;
    HKEY h = nullptr;
    // Opens the key, or creates it when it does not exist. The caller needs write access to
    // HKEY_LOCAL_MACHINE; without it the function returns FALSE here and nothing is stored.
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, key, 0, nullptr, 0, KEY_WRITE, nullptr, &h, nullptr) != ERROR_SUCCESS)
        return FALSE;
    const LONG status = RegSetValueExW(h, valueName, 0, type, data, size);
    RegCloseKey(h);
    return status == ERROR_SUCCESS ? TRUE : FALSE;
}

BOOL UiWriteDriverRegValue(LPCWSTR valueName, LPCWSTR text, DWORD size) {
    if (text == nullptr) return FALSE;
    // The size is the caller's; no more than the text and its terminator is taken.
    const DWORD whole = (TextLength(text) + 1) * sizeof(WCHAR);
    return UiWriteMachineRegValue(kDriverKey, valueName, reinterpret_cast<const BYTE*>(text),
                                  size < whole ? size : whole, REG_SZ);
}

BOOL UiEnsurePrintLogDefaults() {
    // 520 / 2 + 1 = 261 characters. The read may fill 260 of them, and the last stays reserved for
    // the zero set below, so the text ends even if the stored value has no terminator.
    WCHAR directory[kLogDirectoryBytes / sizeof(WCHAR) + 1] = {};
    bool haveDirectory = StoReadMachineRegValue(kPrintLogKey, u"LogFileDirectory", reinterpret_cast<BYTE*>(directory),
                                                kLogDirectoryBytes) != FALSE;
    directory[kLogDirectoryBytes / sizeof(WCHAR)] = 0;
    BOOL ok = TRUE;
    // A directory value that exists but is empty counts as missing and gets the default; a filled
    // one is left alone.
    if (!haveDirectory || directory[0] == 0) {
        WCHAR path[MAX_PATH + 32] = {};
        const UINT n = GetWindowsDirectoryW(path, MAX_PATH);
        // On success the call returns the length without terminator, and when the buffer is too
        // small the size it would need, so a result of MAX_PATH or more means the path was not
        // delivered. Leaving here also skips the size default below.
        if (n == 0 || n >= MAX_PATH) return FALSE;
        std::u16string value(path);
        // With the Windows directory at "C:\Windows" the value becomes "C:\Windows\temp\PrintLog".
        // The folder itself is not created here.
        value += u"\\temp\\PrintLog";
        ok = UiWriteMachineRegValue(kPrintLogKey, u"LogFileDirectory", reinterpret_cast<const BYTE*>(value.c_str()),
                                    static_cast<DWORD>((value.size() + 1) * sizeof(WCHAR)), REG_SZ);
    }
    BYTE size[4] = {};
    // The read serves only to find out whether a value is there; the number read is not used, and
    // an existing one is kept.
    if (!StoReadMachineRegValue(kPrintLogKey, u"MaxLogFileSize", size, sizeof size)) {
        BYTE bytes[4];
        LeWrite32(bytes, kDefaultMaxLogSize);
        if (!UiWriteMachineRegValue(kPrintLogKey, u"MaxLogFileSize", bytes, sizeof bytes, REG_DWORD)) ok = FALSE;
    }
    return ok;
}

BOOL UiWriteLogFileName(DWORD printLog, SettingsContext* ctx) {
    if (ctx == nullptr) return FALSE;
    // The registry defaults are set up even when the flag is 0, as UiRunSetup passes it for a
    // connection. Their result does not affect the one returned.
    UiEnsurePrintLogDefaults();
    if (printLog == 0) return TRUE;
    const DriverInfo3 driver(ctx->printer);
    if (driver.get() == nullptr || driver.get()->pDriverPath == nullptr) return FALSE;
    // The driver file's name up to and with its last dot, then "log"; no dot gives "log".
    std::u16string name(FileNamePart(driver.get()->pDriverPath));
    // Only the last dot counts: "a.b.dll" becomes "a.b.log".
    const size_t dot = name.rfind(u'.');
    name = dot == std::u16string::npos ? std::u16string() : name.substr(0, dot + 1);
    name += u"log";
    return UiWritePrinterText(ctx->printer, u"LogFileName", name.c_str()) ? TRUE : FALSE;
}

BOOL UiIsSaveDeviceSetup(SettingsContext* /*ctx*/) {
    BYTE value[kSaveDeviceSetupBytes] = {};
    if (!StoReadMachineRegValue(kCustomSetupKey, u"SaveDeviceSetup", value, sizeof value)) return FALSE;
    // Only the first two bytes are compared, so the answer is TRUE for exactly 1 in the low 16
    // bits, and what follows in the buffer has no influence. An unreadable value means off.
    return LeRead16(value) == 1 ? TRUE : FALSE;
}

BOOL UiHasPrinterDevmode(HANDLE printer) {
    const PrinterInfo2 p = GetInfo2(printer);
    return p != nullptr && p->pDevMode != nullptr ? TRUE : FALSE;
}

BOOL UiReadSettingFromPrinterData(HANDLE printer, SettingsContext* ctx, ItemDescriptor* d) {
    LPCWSTR field = FieldNameOf(ctx, d);
    if (ctx == nullptr || field == nullptr) return FALSE;
    // The value name is changed in a copy, so the context's own descriptor keeps its usual name
    // for the other store calls. The copy is shallow: what it points to is still shared.
    ItemDescriptor byField = *d;
    byField.valueName = field;
    return StoReadItemFromPrinterData(printer, ctx, &byField, 0, nullptr);
}

BOOL UiWriteSettingToPrinterData(HANDLE printer, SettingsContext* ctx, ItemDescriptor* d) {
    LPCWSTR field = FieldNameOf(ctx, d);
    if (ctx == nullptr || field == nullptr) return FALSE;
    // Same renaming on a copy as in UiReadSettingFromPrinterData; both take the name from
    // FieldNameOf, so a value written here is found again by the reader and by
    // UiDeleteSettingFromPrinterData.
    ItemDescriptor byField = *d;
    byField.valueName = field;
    return StoWriteItemToPrinterData(printer, ctx, &byField);
}

BOOL UiDeleteSettingFromPrinterData(HANDLE printer, SettingsContext* ctx, WORD itemId) {
    LPCWSTR field = FieldNameOf(ctx, CfgFindItem(ctx, itemId));
    if (field == nullptr) return FALSE;
    const DWORD status = DeletePrinterDataW(printer, const_cast<LPWSTR>(field));
    // A value that was never there counts as deleted, so the call can be repeated.
    return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND ? TRUE : FALSE;
}

// Works in place and swaps one character for one, so the length stays the same and no buffer has
// to grow: "[A] x" becomes ",A, x". The text must be writable.
void UiSanitizeIniValue(WCHAR* text) {
    if (text == nullptr) return;
    for (; *text != 0; ++text)
        if (*text == u'[' || *text == u']') *text = u',';
}

std::u16string UiSanitizedIniText(std::u16string_view text) {
    std::u16string out(text);
    UiSanitizeIniValue(out.data());
    return out;
}

std::u16string UiSanitizedIniText(LPCWSTR text) {
    // Null is turned into an empty view here, because building a view from a null pointer is not
    // allowed.
    return UiSanitizedIniText(text != nullptr ? std::u16string_view(text) : std::u16string_view());
}

// ---- Fonts -------------------------------------------------------------------------------

BOOL UiLoadDefaultFontTables(HANDLE printer, SettingsContext* ctx) {
    if (ctx == nullptr || ctx->devmode == nullptr) return FALSE;
    // The list items are reset before the stored count is looked up, so a printer without a
    // default table, or with a count of 0, does not keep rows of an earlier list. Both cases
    // return TRUE.
    StoSetFontListItems(ctx, Item::zdmFontTableNum, Item::zdmFontTable, 0, 0);
    BYTE countBytes[2] = {};
    if (!StoGetPrinterData(printer, countBytes, sizeof countBytes, u"DefFontTableNum")) return TRUE;
    const DWORD count = LeRead16(countBytes);
    return count == 0 ? TRUE : StoLoadFontTableRows(printer, ctx, count, kFontSaveDefaultSet);
}

namespace {

BOOL SaveFontLists(HANDLE printer, SettingsContext* ctx, DWORD flags) {
    // The three saves run one after the other into separate results. Joining the calls with &&
    // would skip the later lists after the first failure.
    const BOOL device = StoSaveDeviceFonts(printer, ctx, flags);
    const BOOL option = StoSaveOptionFonts(printer, ctx, flags);
    const BOOL table = StoSaveFontTable(printer, ctx, flags);
    return device && option && table ? TRUE : FALSE;
}

}  // namespace

BOOL UiSaveDeviceSettings(HANDLE printer, SettingsContext* ctx) {
    if (ctx == nullptr) return FALSE;
    // Items and fonts are both attempted; a failure of the items does not keep the font lists from
    // being saved.
    const BOOL items = StoSaveItems(printer, ctx, 2, 0);
    const BOOL fonts = SaveFontLists(printer, ctx, kFontSaveIfChanged);
    return items && fonts ? TRUE : FALSE;
}

BOOL UiSaveSetupDeviceSettings(HANDLE printer, SettingsContext* ctx) {
    if (ctx == nullptr) return FALSE;
    const BOOL items = StoSaveItems(printer, ctx, 2, 0);
    // Differs from UiSaveDeviceSettings only in this flag. UiRunSetup uses this form for an
    // installation or initialisation, except for an upgrade or a connected remote configuration.
    const BOOL fonts = SaveFontLists(printer, ctx, kFontSaveFromModel);
    return items && fonts ? TRUE : FALSE;
}

BOOL UiSaveDefaultFontLists(HANDLE printer, SettingsContext* ctx) {
    if (ctx == nullptr) return FALSE;
    // Saves the font lists alone. UiRunSetup takes this way for an upgrade or a connected remote
    // configuration, so the settings in printer data are not rewritten by this step.
    return SaveFontLists(printer, ctx, kFontSaveFromModel);
}

BOOL UiWriteDefaultFontTableOnce(HANDLE printer, SettingsContext* ctx) {
    if (ctx == nullptr) return FALSE;
    BYTE countBytes[2] = {};
    // The readable count is the mark that a default table was already written; even a count of 0
    // stops a second write. The result of the save is not passed on.
    if (!StoGetPrinterData(printer, countBytes, sizeof countBytes, u"DefFontTableNum"))
        StoSaveFontTable(printer, ctx, kFontSaveFromModel | kFontSaveDefaultSet);
    return TRUE;
}

BOOL UiDeleteFontTables(HANDLE printer) {
    BYTE countBytes[2] = {};
    // Without a stored count there is nothing to go by, and the call ends as a success.
    if (!StoGetPrinterData(printer, countBytes, sizeof countBytes, u"LastFontTableNum")) return TRUE;
    const DWORD count = LeRead16(countBytes);
    // The numbering starts at 1, so a count of 3 removes TTFontTable1 to TTFontTable3 and the same
    // three of DevFontTable. The counter is wider than the 16-bit count, so the loop also ends at
    // 65535. Gaps do no harm, because the results of the deletions are ignored.
    for (DWORD n = 1; n <= count; ++n) {
        const std::string digits = std::to_string(n);
        // The digits are plain ASCII, so widening them character by character is enough.
        const std::u16string number(digits.begin(), digits.end());
        DeletePrinterDataW(printer, const_cast<LPWSTR>((u"TTFontTable" + number).c_str()));
        DeletePrinterDataW(printer, const_cast<LPWSTR>((u"DevFontTable" + number).c_str()));
    }
    return TRUE;
}

// ---- Locks -------------------------------------------------------------------------------

BOOL UiReadLockDefaultData(HANDLE printer, SettingsContext* ctx) { return StoLoadLockDefaultData(printer, ctx); }

// What is written is the lock copy in the WorkRecord, not the current device mode.
// KeepLockDefaults in the set-up therefore fills that copy first and calls this afterwards.
BOOL UiWriteLockDefaultData(HANDLE printer, SettingsContext* ctx) { return StoSaveLockDefaultData(printer, ctx); }

BOOL UiReadLockInfoBits(HANDLE printer, BYTE* out, DWORD itemId) {
    if (out == nullptr) return FALSE;
    // Only the first item of each run of lock bits is accepted, because the whole run is stored as
    // one packed byte under that name.
    LPCWSTR name = itemId == Item::zdmLock000InfoBitDefault  ? u"zdmLock000InfoBit"
                   : itemId == Item::zdmLock001InfoBitColor ? u"zdmLock001InfoBit"
                                                             : nullptr;
    if (name == nullptr) return FALSE;
    // Read into a local byte so that the output changes only on success; UiTakeServerLocks depends
    // on the return value to leave its lock bits alone when the printer has none stored.
    BYTE value = 0;
    if (!UiReadPrinterDataExact(printer, name, &value, 1)) return FALSE;
    *out = value;
    return TRUE;
}

BOOL UiWriteLockedValues(HANDLE printer, SettingsContext* ctx) {
    if (ctx == nullptr || ctx->devmode == nullptr) return FALSE;
    // Each lock, in the order its reader takes them: the settings whose values it keeps.
    struct LockedValues {
        BOOL (*locked)(const SettingsContext*);
        // Two slots per lock, of which the second is used only by the N-up lock. A null name ends
        // the list, and items[i] belongs to names[i]. A lock with three settings would need larger
        // arrays and a higher loop bound below.
        WORD items[2];
        LPCWSTR names[2];
    };
    static const LockedValues kLocks[] = {
        {CfgIsTrayLocked, {Item::dmDefaultSource, 0}, {u"LockTrayData", nullptr}},
        {CfgIsMediaLocked, {Item::zdmMediaType, 0}, {u"LockMediaData", nullptr}},
        {CfgIsPrintTypeLocked, {Item::zdmLockPrnMethod, 0}, {u"LockPrnMethodData", nullptr}},
        {CfgIsColorLocked, {Item::dmColor, 0}, {u"LockColorData", nullptr}},
        {CfgIsNupKindLocked, {Item::zdmNUPPOSTKind, Item::zdmNUPType}, {u"LockNUPPOSTKindData", u"LockNUPTypeData"}},
        {CfgIsDuplexLocked, {Item::zdmDuplexType, 0}, {u"LockDuplexTypeData", nullptr}},
    };
    for (const LockedValues& lock : kLocks) {
        // A lock that is off is passed over: its value is neither written nor deleted, so one
        // stored earlier stays in printer data.
        if (!lock.locked(ctx)) continue;
        for (int i = 0; i < 2 && lock.names[i] != nullptr; ++i) {
            BYTE value[4];
            // Each value is cut to 32 bits and written as 4 bytes, whatever width the setting has
            // in the device mode.
            LeWrite32(value, static_cast<DWORD>(CfgGetItemValue(ctx, lock.items[i])));
            // The first refused write ends the function. Values written before it stay, and the
            // remaining locks are not handled.
            if (!StoSetPrinterDataBinary(printer, value, sizeof value, lock.names[i])) return FALSE;
        }
    }
    return TRUE;
}
