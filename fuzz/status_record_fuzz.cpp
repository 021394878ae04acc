// Fuzz target for the status records outside programs hand in and take back. The input
// picks a status id (bytes 0-1), a record version (byte 2, below the item's own up to one
// above it) and a mode (byte 3); the rest is the caller's record. The record is set and
// then read back in a buffer of exactly the size the item answers for that version,
// framed by guard bytes, as is the change bitmap: a write past either is a fault. The
// inputs work on one session on the colour reference model, closed at exit.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <platform/control.h>
#include <platform/windows.h>

#include "api/api_frame.h"
#include "api/api_items.h"
#include "dll_main.h"
#include "qsvl/context.h"
#include "qsvlexc.h"
#include "root_files.h"
#include "test_paths.h"
#include "test_printers.h"

namespace {

constexpr char kPrinter[] = "Status Fuzz Printer";
constexpr size_t kGuard = 32;
constexpr BYTE kGuardByte = 0xA5;

struct Fixture {
    DWORD session = 0;
};

Fixture* Setup() {
    static Fixture* fixture = [] {
        auto* f = new Fixture;
        DllMain(nullptr, DLL_PROCESS_ATTACH, nullptr);
        InstallResourceModules();
        // The printer's user-interface driver, which the session's opening asks for the
        // default device mode.
        PlatRegisterModule(u"qsvlui.dll", BuiltLibrary("qsvlui"));
        WriteRootFile(std::u16string(kDriverDirectory) + u"qsvlui.dll", "installed");
        CreateDirectoryW(u"C:\\_qsvl", nullptr);
        WriteRootFile(std::u16string(kDriverDirectory) + u"QXDRV2.ini", "[QSVLAPI]\r\nQSVLAPIVer=16\r\n");
        TestPrinter printer;
        printer.name = u"Status Fuzz Printer";
        printer.driverName = u"QSVL Reference Driver";
        printer.dataFile = u"C:\\Models\\QSVLC4525.PPD";
        // A root kept from an earlier run already has the printer.
        if (HANDLE h = InstallPrinterWithModel(printer, ReferenceModelText("QSVLC4525.PPD"))) ClosePrinter(h);
        QSVLDrvCheckAPIVer(kPrinter);
        const QsvlInitRequest request{0, QSVL_API_MAX_LEVEL};
        QSVLDrvInit(1, &request);
        f->session = QSVLDrvEnable(kPrinter);
        std::atexit([] { DllMain(nullptr, DLL_PROCESS_DETACH, nullptr); });
        return f;
    }();
    return fixture;
}

// A buffer of n bytes between two guards.
struct Guarded {
    explicit Guarded(size_t n) : bytes(n + 2 * kGuard, kGuardByte), size(n) {}
    BYTE* data() { return bytes.data() + kGuard; }
    void Check(const char* what) const {
        for (size_t i = 0; i < kGuard; ++i) {
            if (bytes[i] != kGuardByte || bytes[kGuard + size + i] != kGuardByte) {
                std::fprintf(stderr, "%s: a byte outside the caller's %zu bytes was written\n", what, size);
                std::abort();
            }
        }
    }
    std::vector<BYTE> bytes;
    size_t size;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4 || size > 4096) return 0;
    Fixture* f = Setup();
    if (f->session == 0) return 0;

    const DWORD id = static_cast<DWORD>(data[0] | data[1] << 8) % (kStatusHighFirst + kStatusHighCount + 1);
    const StatusItemEntry* row = ApiFindStatusItem(id);
    const DWORD own = row != nullptr ? row->version : 1;
    const DWORD version = data[2] % (own + 2);  // 0 (the item's own) .. one above it
    const LONG mode = data[3] % 3;

    const int32_t needed = QSVLDrvGetStatus(f->session, id, nullptr, version);
    if (needed < 4 || needed > 65536) {
        // Not served at this version: the change is refused without touching a record.
        Guarded empty(0);
        QSVLDrvSetStatus(f->session, id, nullptr, empty.data(), mode);
        empty.Check("refused change");
        return 0;
    }
    Guarded record(static_cast<size_t>(needed));
    std::memset(record.data(), 0, record.size);
    std::memcpy(record.data(), data + 4, std::min(size - 4, record.size));
    std::memcpy(record.data(), &version, sizeof version);
    Guarded changed(ApiBitmapSizeAt(ApiGetLevel()));
    std::memset(changed.data(), 0, changed.size);
    QSVLDrvSetStatus(f->session, id, record.data(), changed.data(), mode);
    record.Check("record of a change");
    changed.Check("change bitmap");

    Guarded back(static_cast<size_t>(needed));
    QSVLDrvGetStatus(f->session, id, back.data(), version);
    back.Check("record read back");
    return 0;
}
