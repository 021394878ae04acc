// Fuzz target for the graphics driver's escapes: an application hands DrvEscape any bytes
// and buffer sizes. The first byte picks the escape, the second the output size; the rest is
// the input, in a buffer of exactly its length, and the output buffer is exactly the size
// given, so that any read or write past either is caught. Every input runs on the same PDEV.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include <platform/windows.h>

#include "device_record.h"
#include "driver_hooks.h"
#include "job_escapes.h"
#include "stream_chunks.h"
#include "test_printers.h"

namespace {

constexpr char kModel[] =
    "*FileVersion: 7.60\n"
    "*OpenUI *QXD_IDC_PRESET_EDIT_COPIES: Numeric\n"
    "*NumericValue: \"1 1 1 999\"\n"
    "*CloseUI\n";

// The escapes the driver answers, and a few it does not.
constexpr ULONG kEscapes[] = {kEscQueryEscSupport, kEscSetCopyCount,  kEscPassThrough,    kEscGetTechnology,
                              kEscGetDeviceUnits,  kEscUserCode,      kEscOwnerName,      kEscJobPassword,
                              kEscUserId,          kEscDocumentName,  kEscTelNo,          kEscTelLine,
                              kEscStoredPassword,  kEscDefaultSource, kEscPrintMethod,    kEscIniPath,
                              kEscResourceTexts,   kEscAuthUserName,  kEscAuthNetworkKey, kEscAuthPassword,
                              kEscApiUse,          kEscBuildId,       kEscOutputLibrary,  0,
                              127,                 0xFFFFFFFF};

// Written bytes go nowhere but count as written, so pass-through data never fails the PDEV.
BOOL Discard(std::uint64_t, const void*, DWORD count, DWORD* written) {
    *written = count;
    return TRUE;
}

PrinterDevice* Setup() {
    static PrinterDevice* pdev = [] () -> PrinterDevice* {
        DllMain(reinterpret_cast<HINSTANCE>(static_cast<LONG_PTR>(0x5A5A0000)), DLL_PROCESS_ATTACH, nullptr);
        TestPrinter printer;
        printer.name = u"Fuzz Printer";
        printer.driverName = u"QSVL Fuzz Driver";
        printer.dataFile = u"C:\\Models\\FUZZ.PPD";
        HANDLE h = InstallPrinterWithModel(printer, kModel);
        if (h == nullptr) return nullptr;
        GDIINFO gdi{};
        DEVINFO dev{};
        DHPDEV d = DrvEnablePDEV(nullptr, nullptr, 0, nullptr, sizeof gdi, &gdi, sizeof dev, &dev, nullptr, nullptr, h);
        auto* p = reinterpret_cast<PrinterDevice*>(d);
        if (p != nullptr) GrBindStreamOutput(&p->stream, nullptr, 1, Discard);
        return p;
    }();
    return pdev;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2 || size > 65536) return 0;
    PrinterDevice* pdev = Setup();
    if (pdev == nullptr) return 0;
    const ULONG escape = kEscapes[data[0] % std::size(kEscapes)];
    // Output sizes around the records the escapes answer with, and none at all.
    const ULONG outSize = data[1] == 0xFF ? 0 : data[1] % 64;
    std::vector<BYTE> in(data + 2, data + size);  // exactly the caller's bytes
    std::vector<BYTE> out(outSize);
    // Raw mode decides whether pass-through is offered; both are fuzzed.
    pdev->rawMode = static_cast<SHORT>(data[1] & 1);
    SURFOBJ surface{};
    surface.dhpdev = reinterpret_cast<DHPDEV>(pdev);
    (void)DrvEscape(&surface, escape, static_cast<ULONG>(in.size()), in.empty() ? nullptr : in.data(), outSize,
                    out.empty() ? nullptr : out.data());
    // Whatever the escape did, the next input starts with an empty stream and a working output.
    pdev->flags &= ~kPdevWriteFailed;
    GrDiscardStream(&pdev->stream);
    return 0;
}
