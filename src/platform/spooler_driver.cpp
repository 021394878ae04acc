// The spooler's calls into a printer's user-interface driver and the services it offers the
// driver for them: DeviceCapabilitiesW loads the printer's configuration file through the
// module map and asks its DrvDeviceCapabilities export, as the spooler does; EnumFormsW
// serves the built-in forms database; RevertToPrinterSelf and ImpersonatePrinterClient hand
// out and take back the client's token around a printer event.
#include <platform/spooler_driver.h>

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

}  // namespace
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
    DWORD needed = 0;
    GetPrinterDriverW(printer, nullptr, 2, nullptr, 0, &needed);
    std::vector<BYTE> info(needed);
    HMODULE module = nullptr;
    if (needed != 0 && GetPrinterDriverW(printer, nullptr, 2, info.data(), needed, &needed)) {
        const auto* driver = reinterpret_cast<const DRIVER_INFO_2W*>(info.data());
        if (driver->pConfigFile != nullptr) module = LoadLibraryW(driver->pConfigFile);
    }
    if (module != nullptr) {
        auto entry = reinterpret_cast<DeviceCapabilitiesFn>(
            reinterpret_cast<void (*)()>(GetProcAddress(module, "DrvDeviceCapabilities")));
        if (entry != nullptr) {
            answer = static_cast<int>(entry(printer, name.data(), fwCapability, pOutput, const_cast<DEVMODEW*>(pDevMode)));
        } else {
            SetLastError(ERROR_PROC_NOT_FOUND);
        }
        FreeLibrary(module);
    }
    ClosePrinter(printer);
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
