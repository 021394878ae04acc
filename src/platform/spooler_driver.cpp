// The spooler's calls into a printer's user-interface driver and the services it offers the
// driver for them: DeviceCapabilitiesW and DocumentPropertiesW load the printer's
// configuration file through the module map and ask its DrvDeviceCapabilities and
// DrvDocumentPropertySheets (or DrvDocumentProperties) exports, as the spooler does; EnumFormsW
// serves the built-in forms database; RevertToPrinterSelf and ImpersonatePrinterClient hand
// out and take back the client's token around a printer event.
#include <platform/compstui.h>
#include <platform/spooler_driver.h>
#include <platform/user.h>

#include "spooler_store.h"

#include <array>
#include <cstring>
#include <set>

namespace plat {
namespace {

// The built-in forms, in paper-size order (form n is paper size n), sizes in 0.001 mm.
struct BuiltInForm {
    const char16_t* name;
    LONG width;
    LONG length;
};
constexpr std::array<BuiltInForm, 13> kBuiltInForms = {{
    {u"Letter", 215900, 279400},
    {u"Letter Small", 215900, 279400},
    {u"Tabloid", 279400, 431800},
    {u"Ledger", 431800, 279400},
    {u"Legal", 215900, 355600},
    {u"Statement", 139700, 215900},
    {u"Executive", 184150, 266700},
    {u"A3", 297000, 420000},
    {u"A4", 210000, 297000},
    {u"A4 Small", 210000, 297000},
    {u"A5", 148000, 210000},
    {u"B4 (JIS)", 257000, 364000},
    {u"B5 (JIS)", 182000, 257000},
}};

// Tokens handed out by RevertToPrinterSelf and not yet given back.
std::mutex g_tokenMutex;
std::set<uintptr_t> g_clientTokens;
uintptr_t g_nextToken = 0x7E000000;

using DeviceCapabilitiesFn = DWORD (*)(HANDLE, LPWSTR, WORD, void*, DEVMODEW*);
using DocumentPropertySheetsFn = LONG_PTR (*)(void*, LPARAM);

template <class Fn>
Fn Entry(HMODULE module, const char* name) {
    return reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

// The printer's user-interface driver (its configuration file) loaded through the module
// map; null with the last error set when the printer names none or it cannot be loaded.
HMODULE LoadUiDriver(HANDLE printer) {
    const std::u16string config = PrinterConfigFile(printer);
    if (config.empty()) {
        SetLastError(ERROR_UNKNOWN_PRINTER_DRIVER);
        return nullptr;
    }
    return LoadLibraryW(config.c_str());
}

// The driver's sheet function during a prompted call, handed to the common property-sheet
// entry through a function of the entry's own signature.
thread_local DocumentPropertySheetsFn t_promptSheets = nullptr;
LONG PromptSheetFunction(PROPSHEETUI_INFO* info, LPARAM param) {
    return t_promptSheets != nullptr ? static_cast<LONG>(t_promptSheets(info, param)) : -1;
}

// DM_IN_PROMPT: the document sheet through "CommonPropertySheetUIW" of "compstui.dll".
LONG PromptDocumentSheet(HWND owner, DocumentPropertySheetsFn sheets, DOCUMENTPROPERTYHEADER* header) {
    HMODULE library = LoadLibraryW(u"compstui.dll");
    auto entry = library != nullptr ? Entry<decltype(&CommonPropertySheetUIW)>(library, "CommonPropertySheetUIW")
                                    : nullptr;
    if (entry == nullptr) {
        if (library != nullptr) FreeLibrary(library);
        SetLastError(ERROR_NOT_SUPPORTED);
        return -1;
    }
    DWORD result = CPSUI_CANCEL;
    DocumentPropertySheetsFn outer = t_promptSheets;
    t_promptSheets = sheets;
    const LONG answer = entry(owner, PromptSheetFunction, reinterpret_cast<LPARAM>(header), &result);
    t_promptSheets = outer;
    FreeLibrary(library);
    // A sheet that could not be shown keeps the last error the sheet entry set.
    if (answer < 0) return -1;
    return answer == CPSUI_CANCEL || result == CPSUI_CANCEL ? IDCANCEL : IDOK;
}

// The document properties asked of a loaded user-interface driver.
LONG AskDocumentProperties(HMODULE module, HWND owner, HANDLE printer, LPWSTR name, DEVMODEW* out, DEVMODEW* in,
                           DWORD mode) {
    const bool sizeOnly = mode == 0 || out == nullptr;
    if (auto sheets = Entry<DocumentPropertySheetsFn>(module, "DrvDocumentPropertySheets")) {
        DOCUMENTPROPERTYHEADER header{};
        header.cbSize = sizeof header;
        header.hPrinter = printer;
        header.pszPrinterName = name;
        header.pdmIn = in;
        header.pdmOut = sizeOnly ? nullptr : out;
        header.fMode = sizeOnly ? 0 : mode;
        if ((header.fMode & DM_IN_PROMPT) != 0) return PromptDocumentSheet(owner, sheets, &header);
        const LONG_PTR answer = sheets(nullptr, reinterpret_cast<LPARAM>(&header));
        if (answer <= 0) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return -1;
        }
        if (!sizeOnly) return IDOK;
        // The driver reports the size in the header; its answer is the size as well.
        const LONG_PTR size = header.cbOut != 0 ? static_cast<LONG_PTR>(header.cbOut) : answer;
        return size >= static_cast<LONG_PTR>(sizeof(DEVMODEW)) && size <= 0x7FFFFFFF ? static_cast<LONG>(size) : -1;
    }
    if (auto properties = Entry<PFN_DrvDocumentProperties>(module, "DrvDocumentProperties")) {
        const LONG answer = properties(owner, printer, name, sizeOnly ? nullptr : out, in, sizeOnly ? 0 : mode);
        if (answer < 0) return -1;
        if (sizeOnly) return answer >= static_cast<LONG>(sizeof(DEVMODEW)) ? answer : -1;
        return answer;
    }
    SetLastError(ERROR_PROC_NOT_FOUND);
    return -1;
}

}  // namespace

std::u16string PrinterConfigFile(HANDLE printer) {
    DWORD needed = 0;
    GetPrinterDriverW(printer, nullptr, 2, nullptr, 0, &needed);
    if (needed == 0) return {};
    std::vector<BYTE> info(needed);
    if (!GetPrinterDriverW(printer, nullptr, 2, info.data(), needed, &needed)) return {};
    const auto* driver = reinterpret_cast<const DRIVER_INFO_2W*>(info.data());
    return driver->pConfigFile != nullptr ? std::u16string(driver->pConfigFile) : std::u16string();
}

}  // namespace plat

using namespace plat;

extern "C" {

int WINAPI DeviceCapabilitiesW(LPCWSTR pDevice, LPCWSTR /*pPort*/, WORD fwCapability, LPWSTR pOutput,
                               const DEVMODEW* pDevMode) {
    if (pDevice == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    std::u16string name(pDevice);
    HANDLE printer = nullptr;
    if (!OpenPrinterW(name.data(), &printer, nullptr)) return -1;
    int answer = -1;
    if (HMODULE module = LoadUiDriver(printer)) {
        if (auto entry = Entry<DeviceCapabilitiesFn>(module, "DrvDeviceCapabilities")) {
            answer = static_cast<int>(entry(printer, name.data(), fwCapability, pOutput, const_cast<DEVMODEW*>(pDevMode)));
        } else {
            SetLastError(ERROR_PROC_NOT_FOUND);
        }
        FreeLibrary(module);
    }
    ClosePrinter(printer);
    return answer;
}

LONG WINAPI DocumentPropertiesW(HWND hWnd, HANDLE hPrinter, LPWSTR pDeviceName, DEVMODEW* pDevModeOutput,
                                DEVMODEW* pDevModeInput, DWORD fMode) {
    HANDLE printer = hPrinter;
    HANDLE opened = nullptr;
    if (printer == nullptr) {
        if (pDeviceName == nullptr || pDeviceName[0] == 0) {
            SetLastError(ERROR_INVALID_HANDLE);
            return -1;
        }
        if (!OpenPrinterW(pDeviceName, &opened, nullptr)) return -1;
        printer = opened;
    }
    const auto object = HandleAs<PrinterObject>(printer, ObjectKind::Printer);
    if (object == nullptr || object->server) {
        if (opened != nullptr) ClosePrinter(opened);
        SetLastError(ERROR_INVALID_HANDLE);
        return -1;
    }
    std::u16string name = pDeviceName != nullptr && pDeviceName[0] != 0 ? std::u16string(pDeviceName) : object->name;
    LONG answer = -1;
    if (HMODULE module = LoadUiDriver(printer)) {
        answer = AskDocumentProperties(module, hWnd, printer, name.data(), pDevModeOutput, pDevModeInput, fMode);
        FreeLibrary(module);
    }
    if (opened != nullptr) ClosePrinter(opened);
    return answer;
}

BOOL WINAPI EnumFormsW(HANDLE hPrinter, DWORD Level, LPBYTE pForm, DWORD cbBuf, LPDWORD pcbNeeded,
                       LPDWORD pcReturned) {
    if (!HandleAs<PrinterObject>(hPrinter, ObjectKind::Printer)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (pcbNeeded == nullptr || pcReturned == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (Level != 1) {
        SetLastError(ERROR_INVALID_LEVEL);
        return FALSE;
    }
    *pcReturned = 0;
    const size_t fixed = kBuiltInForms.size() * sizeof(FORM_INFO_1W);
    const BOOL ok = PackInto(pForm, cbBuf, pcbNeeded, fixed, [&](Packer& pack, LPBYTE base) {
        for (size_t i = 0; i < kBuiltInForms.size(); ++i) {
            const BuiltInForm& f = kBuiltInForms[i];
            FORM_INFO_1W form{};
            form.Flags = FORM_BUILTIN;
            form.pName = pack.String(f.name);
            form.Size = {f.width, f.length};
            form.ImageableArea = {0, 0, f.width, f.length};
            if (base) std::memcpy(base + i * sizeof form, &form, sizeof form);
        }
    });
    if (ok) *pcReturned = static_cast<DWORD>(kBuiltInForms.size());
    return ok;
}

HANDLE WINAPI RevertToPrinterSelf(void) {
    std::lock_guard<std::mutex> guard(g_tokenMutex);
    const uintptr_t token = g_nextToken;
    g_nextToken += 4;
    g_clientTokens.insert(token);
    return reinterpret_cast<HANDLE>(token);
}

BOOL WINAPI ImpersonatePrinterClient(HANDLE hToken) {
    std::lock_guard<std::mutex> guard(g_tokenMutex);
    if (g_clientTokens.erase(reinterpret_cast<uintptr_t>(hToken)) == 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

}  // extern "C"
