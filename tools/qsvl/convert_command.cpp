// qsvl convert NAME --default|--from FILE [--to FILE] [--mode convert|convert351|default]:
// calls the user-interface driver's DrvConvertDevMode as the spooler does (the driver
// default asked with a size first, a conversion into an output of this driver's sizes or
// of the old 188-byte form), prints the answer, the size and the device mode's main fields,
// and writes the result to --to.
#include <platform/control.h>
#include <platform/windows.h>
#include <platform/winddiui.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "commands.h"
#include "input_file.h"
#include "text.h"

namespace {

using ConvertFn = BOOL(WINAPI*)(LPWSTR, DEVMODEW*, DEVMODEW*, LONG*, DWORD);

constexpr WORD kPublicSize = 220;
constexpr WORD kPrivateSize = 1016;
constexpr WORD kOldPublicSize = 188;
constexpr WORD kDriverVersion = 0x400;

void PrintDevmode(const DEVMODEW& dm) {
    std::printf("  dmSpecVersion 0x%X, dmDriverVersion 0x%X, dmSize %u, dmDriverExtra %u\n", dm.dmSpecVersion,
                dm.dmDriverVersion, dm.dmSize, dm.dmDriverExtra);
    std::printf("  dmFields 0x%08X\n", dm.dmFields);
    std::printf("  orientation %d, paper %d (%d x %d), copies %d, source %d, quality %d\n", dm.dmOrientation,
                dm.dmPaperSize, dm.dmPaperWidth, dm.dmPaperLength, dm.dmCopies, dm.dmDefaultSource, dm.dmPrintQuality);
    std::printf("  color %d, duplex %d, collate %d, form \"%s\"\n", dm.dmColor, dm.dmDuplex, dm.dmCollate,
                ToUtf8(std::u16string(dm.dmFormName, dm.dmFormName + CCHFORMNAME).c_str()).c_str());
}

const char* Reason(DWORD error) {
    switch (error) {
    case ERROR_INSUFFICIENT_BUFFER: return "the output is smaller than the device mode";
    case ERROR_INVALID_PARAMETER: return "the device modes' sizes do not allow the conversion";
    default: return "the driver refused the conversion";
    }
}

// What `devmode --check` finds wrong with the private part of a converted device mode. The
// old 188-byte public form is looked at as the same private part behind a public part of
// this driver's size.
std::vector<std::string> PrivatePartFaults(const std::vector<BYTE>& output) {
    const auto* dm = reinterpret_cast<const DEVMODEW*>(output.data());
    if (output.size() < sizeof(DEVMODEW) || dm->dmDriverExtra != kPrivateSize ||
        static_cast<size_t>(dm->dmSize) + dm->dmDriverExtra > output.size() ||
        (dm->dmSize != kPublicSize && dm->dmSize != kOldPublicSize))
        return {};
    std::vector<BYTE> view(static_cast<size_t>(kPublicSize) + kPrivateSize, 0);
    std::memcpy(view.data(), output.data(), dm->dmSize);
    std::memcpy(view.data() + kPublicSize, output.data() + dm->dmSize, kPrivateSize);
    auto* public_ = reinterpret_cast<DEVMODEW*>(view.data());
    public_->dmSpecVersion = DM_SPECVERSION;
    public_->dmSize = kPublicSize;
    return DevmodeFaults(view);
}

}  // namespace

int RunConvert(const Args& args) {
    if (args.empty()) return kBadUsage;
    std::string from, to, modeText;
    bool driverDefault = false;
    for (size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--default") {
            driverDefault = true;
        } else if ((args[i] == "--from" || args[i] == "--to" || args[i] == "--mode") && i + 1 < args.size()) {
            (args[i] == "--from" ? from : args[i] == "--to" ? to : modeText) = args[i + 1];
            ++i;
        } else {
            return kBadUsage;
        }
    }
    if (driverDefault == !from.empty()) return kBadUsage;
    DWORD mode = driverDefault ? CDM_DRIVER_DEFAULT : CDM_CONVERT;
    if (modeText == "convert") mode = CDM_CONVERT;
    else if (modeText == "convert351") mode = CDM_CONVERT351;
    else if (modeText == "default") mode = CDM_DRIVER_DEFAULT;
    else if (!modeText.empty()) {
        std::fprintf(stderr, "qsvl convert: '%s' is not a mode (convert, convert351 or default)\n", modeText.c_str());
        return 2;
    }
    std::vector<BYTE> input;
    if (!from.empty()) {
        std::string error;
        if (!ReadInputFile(from, kMaxDevmodeFileBytes, "device-mode file", input, error)) {
            std::fprintf(stderr, "qsvl convert: %s\n", error.c_str());
            return 1;
        }
        const auto* dm = reinterpret_cast<const DEVMODEW*>(input.data());
        if (input.size() < sizeof(DEVMODEW) || input.size() < static_cast<size_t>(dm->dmSize) + dm->dmDriverExtra) {
            std::fprintf(stderr, "qsvl convert: %s: the file holds less than its device mode's own sizes\n", from.c_str());
            return 1;
        }
    }
    std::u16string name = FromUtf8(args[0]);
    HANDLE printer = nullptr;
    if (!OpenPrinterW(name.data(), &printer, nullptr)) {
        std::fprintf(stderr, "qsvl convert: %s\n", PrinterOpenFailure(args[0]).c_str());
        return 1;
    }
    ClosePrinter(printer);
    HMODULE library = LoadLibraryW(u"qsvlui.dll");
    auto convert = library ? reinterpret_cast<ConvertFn>(reinterpret_cast<void (*)()>(GetProcAddress(library, "DrvConvertDevMode")))
                           : nullptr;
    if (convert == nullptr) {
        std::fprintf(stderr, "qsvl convert: the user-interface driver qsvlui.dll cannot be loaded (%s)\n",
                     PlatLastModuleError().c_str());
        if (library) FreeLibrary(library);
        return 1;
    }
    // The output as the spooler prepares it: this driver's sizes, or the size asked first.
    LONG size = 0;
    std::vector<BYTE> output;
    if (mode == CDM_DRIVER_DEFAULT || mode == CDM_CONVERT351) {
        SetLastError(ERROR_SUCCESS);
        convert(name.data(), input.empty() ? nullptr : reinterpret_cast<DEVMODEW*>(input.data()), nullptr, &size, mode);
        if (size <= 0) size = kPublicSize + kPrivateSize;
    } else {
        size = kPublicSize + kPrivateSize;
    }
    output.assign(static_cast<size_t>(size), 0);
    if (mode == CDM_CONVERT) {
        auto* out = reinterpret_cast<DEVMODEW*>(output.data());
        out->dmSpecVersion = DM_SPECVERSION;
        out->dmDriverVersion = kDriverVersion;
        out->dmSize = kPublicSize;
        out->dmDriverExtra = kPrivateSize;
    }
    SetLastError(ERROR_SUCCESS);
    const BOOL ok = convert(name.data(), input.empty() ? nullptr : reinterpret_cast<DEVMODEW*>(input.data()),
                            reinterpret_cast<DEVMODEW*>(output.data()), &size, mode);
    const DWORD error = GetLastError();
    FreeLibrary(library);
    std::printf("DrvConvertDevMode: %s, size %ld\n", ok ? "TRUE" : "FALSE", static_cast<long>(size));
    if (!ok) {
        std::fprintf(stderr, "qsvl convert: '%s': %s (error %u)\n", args[0].c_str(), Reason(error), error);
        return 1;
    }
    const auto* result = reinterpret_cast<const DEVMODEW*>(output.data());
    PrintDevmode(*result);
    // The driver copies the private part of the device mode it is given as it is. One that
    // is not this driver's (another signature, size, version, machine or header) is not
    // handed back: `devmode --check` and `print --devmode` would refuse it.
    if (const std::vector<std::string> faults = PrivatePartFaults(output); !faults.empty()) {
        for (const std::string& f : faults)
            std::fprintf(stderr, "qsvl convert: '%s': the converted device mode: %s\n", args[0].c_str(), f.c_str());
        std::fprintf(stderr, "qsvl convert: '%s': the result is no device mode of this driver; nothing was written\n",
                     args[0].c_str());
        return 1;
    }
    if (!to.empty()) {
        const size_t bytes = std::min(output.size(), static_cast<size_t>(result->dmSize) + result->dmDriverExtra);
        std::string reason;
        if (!PlatWriteFileAtomic(to, std::string_view(reinterpret_cast<const char*>(output.data()), bytes), &reason)) {
            std::fprintf(stderr, "qsvl convert: %s\n", reason.c_str());
            return 1;
        }
        std::printf("%s: %zu bytes\n", to.c_str(), bytes);
    }
    return 0;
}
