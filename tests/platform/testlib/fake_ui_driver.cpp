// The spooler tests' fake user-interface driver (see fake_ui_driver.h).
#include "fake_ui_driver.h"

#include <platform/compstui.h>
#include <platform/spooler_driver.h>

#include <algorithm>
#include <cstring>

namespace {

// DrvDocumentPropertySheets logs the call, then answers it by the shared configuration: a sheet
// call gets a plain yes or no, a size query gets the configured size, and an output call gets a
// device mode built by WriteDevmode. The orientation lives in the report and carries over from
// call to call until FakeUiConfigure resets it.
FakeUiConfig g_config;
FakeUiReport g_report;

// The private part's bytes, so that a test can tell a whole device mode from a cut one.
constexpr BYTE kPrivateFill = 0xA5;

void WriteDevmode(DEVMODEW* out) {
    DEVMODEW dm{};
    dm.dmSpecVersion = DM_SPECVERSION;
    dm.dmSize = sizeof(DEVMODEW);
    // The comparison keeps the unsigned subtraction from wrapping: a configured size below the
    // public structure gives no private bytes, and the full public part is still written.
    const DWORD extra = g_config.devmodeSize > sizeof(DEVMODEW) ? g_config.devmodeSize - sizeof(DEVMODEW) : 0;
    dm.dmDriverExtra = static_cast<WORD>(extra);
    dm.dmFields = DM_ORIENTATION;
    dm.dmOrientation = g_report.orientation;
    std::memcpy(out, &dm, sizeof dm);
    std::memset(reinterpret_cast<BYTE*>(out) + sizeof dm, kPrivateFill, extra);
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) LONG_PTR WINAPI DrvDocumentPropertySheets(void* infoArg, LPARAM param) {
    auto* info = static_cast<PROPSHEETUI_INFO*>(infoArg);
    // A sheet call carries the header in lParamInit; a direct call passes the header itself as
    // param.
    auto* header = reinterpret_cast<DOCUMENTPROPERTYHEADER*>(info != nullptr ? info->lParamInit : param);
    if (header == nullptr) return -1;
    FakeUiCall call;
    call.withSheet = info != nullptr;
    call.reason = info != nullptr ? info->Reason : 0;
    call.mode = header->fMode;
    call.input = header->pdmIn != nullptr;
    call.output = header->pdmOut != nullptr;
    call.printerName = header->pszPrinterName != nullptr ? header->pszPrinterName : u"";
    // Logged before any refusal, so a test also sees the calls that were answered with -1.
    g_report.calls.push_back(call);
    if (info != nullptr) return info->Reason == PROPSHEETUI_REASON_INIT && g_config.refuseInit ? -1 : 1;
    if (g_config.refuse) return -1;
    // Set before the output is refused, so the caller learns the size even then.
    header->cbOut = g_config.devmodeSize;
    if (header->fMode == 0 || header->pdmOut == nullptr) return static_cast<LONG_PTR>(g_config.devmodeSize);
    if (g_config.refuseOutput) return -1;
    // The merge comes before the write, so a landscape input shows up in the output of the same
    // call. An input without DM_ORIENTATION in its fields leaves the current setting alone.
    if ((header->fMode & DM_IN_BUFFER) != 0 && header->pdmIn != nullptr &&
        (header->pdmIn->dmFields & DM_ORIENTATION) != 0)
        g_report.orientation = header->pdmIn->dmOrientation;
    if ((header->fMode & (DM_OUT_BUFFER | DM_OUT_DEFAULT)) != 0) WriteDevmode(header->pdmOut);
    return 1;
}

__attribute__((visibility("default"))) void FakeUiConfigure(const FakeUiConfig* config) {
    g_config = *config;
    g_report = FakeUiReport{};
}

__attribute__((visibility("default"))) const FakeUiReport* FakeUiGetReport() { return &g_report; }

}  // extern "C"
