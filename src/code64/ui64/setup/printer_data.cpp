// Printer data of the user-interface driver. Every value read from printer data is read into
// a buffer of the value's fixed size; a value of another size counts as missing.
#include "setup/printer_data.h"

#include <platform/spooler_driver.h>

#include <string>
#include <vector>

#include "qsvl/model_record.h"
#include "qsvl/session.h"
#include "qsvl/settings.h"
#include "store/context_paths.h"
#include "store/ini_access.h"
#include "table_ids.h"

namespace {

LPCWSTR FileNamePart(LPCWSTR path) {
    LPCWSTR name = path;
    for (LPCWSTR p = path; *p != 0; ++p)
        if (*p == u'\\' || *p == u'/') name = p + 1;
    return name;
}

}  // namespace

bool UiReadPrinterDataExact(HANDLE printer, LPCWSTR name, void* out, DWORD size) {
    DWORD type = 0;
    DWORD needed = 0;
    return GetPrinterDataW(printer, const_cast<LPWSTR>(name), &type, static_cast<BYTE*>(out), size, &needed) ==
               ERROR_SUCCESS &&
           needed == size;
}

// A text without its terminator (the spooler's other programs read these by size).
bool UiWritePrinterTextUnterminated(HANDLE printer, LPCWSTR name, LPCWSTR text) {
    if (text == nullptr) return false;
    const DWORD bytes = static_cast<DWORD>(std::char_traits<char16_t>::length(text) * sizeof(WCHAR));
    return SetPrinterDataW(printer, const_cast<LPWSTR>(name), REG_SZ,
                           reinterpret_cast<BYTE*>(const_cast<WCHAR*>(text)), bytes) == ERROR_SUCCESS;
}

bool UiWritePrinterText(HANDLE printer, LPCWSTR name, LPCWSTR text) {
    const DWORD bytes = static_cast<DWORD>((std::char_traits<char16_t>::length(text) + 1) * sizeof(WCHAR));
    return SetPrinterDataW(printer, const_cast<LPWSTR>(name), REG_SZ,
                           reinterpret_cast<BYTE*>(const_cast<WCHAR*>(text)), bytes) == ERROR_SUCCESS;
}

BOOL UiHasPrinterDevmode(HANDLE printer) {
    auto* info = static_cast<PRINTER_INFO_2W*>(StoGetPrinterInfo(printer, 2));
    if (info == nullptr) return FALSE;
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
    BYTE value = 0;
    if (!UiReadPrinterDataExact(printer, name, &value, 1)) return FALSE;
    *out = value;
    return TRUE;
}

BOOL UiWriteDriverFileNames(HANDLE printer, SettingsContext* ctx) {
    if (ctx == nullptr) return FALSE;
    const ModelRecord* record = ctx->modelRecord != nullptr ? ctx->modelRecord : CfgGetModelRecordTemplate();
    BOOL ok = TRUE;
    if (record->outputLibraryName != nullptr && !UiWritePrinterTextUnterminated(printer, u"SPLUserModePrinterDriver", record->outputLibraryName))
        ok = FALSE;
    if (record->settingsIniName != nullptr && !UiWritePrinterTextUnterminated(printer, u"DriverIniFileName", record->settingsIniName))
        ok = FALSE;
    // The graphics driver's file and the model data INI's entry; their results do not count.
    DWORD needed = 0;
    GetPrinterDriverW(printer, nullptr, 3, nullptr, 0, &needed);
    if (needed != 0) {
        std::vector<BYTE> block(needed);
        if (GetPrinterDriverW(printer, nullptr, 3, block.data(), needed, &needed)) {
            const auto* driver = reinterpret_cast<const DRIVER_INFO_3W*>(block.data());
            if (driver->pDriverPath != nullptr) UiWritePrinterText(printer, u"DriverGRFileName", FileNamePart(driver->pDriverPath));
        }
    }
    WCHAR edName[26] = {};
    if (LPCWSTR dataIni = CfgGetModelDataPath(ctx); dataIni != nullptr && dataIni[0] != 0)
        StoReadIniString(u"DriversFileName", u"DriverEDFileName", u"", edName, 26, dataIni);
    UiWritePrinterText(printer, u"DriverEDFileName", edName);
    return ok;
}

