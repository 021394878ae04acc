// qsvl devmode NAME --out FILE: writes the printer's device mode (public part and private
// part, 1236 bytes) to FILE. qsvl devmode --check FILE: says whether a device-mode file is
// one of this driver's and, when not, every reason why; exit 0 only for a sound one.
#include <platform/control.h>
#include <platform/windows.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "commands.h"
#include "input_file.h"
#include "qsvl/context.h"
#include "qsvl/le_bytes.h"
#include "qsvl/model_record.h"
#include "qsvl/session.h"
#include "qsvl/settings.h"
#include "text.h"

namespace {

namespace fs = std::filesystem;

// Once the printer is open, failures set status instead of returning, so that each path reaches
// the clean-up at the end. That runs in reverse order of the set-up: context, locks, printer.
int WriteDevmode(const std::string& printerName, const fs::path& out) {
    std::u16string name = FromUtf8(printerName);
    HANDLE printer = nullptr;
    if (!OpenPrinterW(name.data(), &printer, nullptr)) {
        std::fprintf(stderr, "qsvl devmode: %s\n", PrinterOpenFailure(printerName).c_str());
        return 1;
    }
    StoInitLocks();
    SettingsContext* ctx = CfgCreateContextEx(printer, printer, nullptr, 0, 0, 0, nullptr);
    int status = 0;
    // A context can come back without a device mode. That counts as a failure too, yet such a
    // context must still be released below, hence the separate null test there.
    if (ctx == nullptr || ctx->devmode == nullptr) {
        std::fprintf(stderr, "qsvl devmode: '%s': its model cannot be had\n", printerName.c_str());
        status = 1;
    } else {
        // One atomic write: a new file beside the target, never through a link, renamed in.
        // The device mode may hold the job's passwords: the file is its owner's only.
        std::string reason;
        if (!PlatWritePrivateFileAtomic(out.string(), std::string_view(reinterpret_cast<const char*>(ctx->devmode), kDevmodeSize),
                                 &reason)) {
            std::fprintf(stderr, "qsvl devmode: %s\n", reason.c_str());
            status = 1;
        } else {
            std::printf("%s: %u bytes, private version %u\n", out.c_str(), kDevmodeSize, CfgGetPrivateVersionOf(ctx->devmode));
        }
    }
    if (ctx) CfgReleaseContext(ctx, kReleaseDestroy);
    StoTermLocks();
    ClosePrinter(printer);
    return status;
}

}  // namespace

// Returns one sentence for each fault, and an empty list for a sound device mode. The length tests
// are nested so that a field is read only once the bytes are known to reach it: first the public
// part, then the full 1236 bytes.
std::vector<std::string> DevmodeFaults(const std::vector<BYTE>& bytes) {
    std::vector<std::string> faults;
    const ModelRecord& record = g_modelRecord;
    if (bytes.size() < kPublicDevmodeSize) {
        faults.push_back("the file holds " + std::to_string(bytes.size()) + " bytes, less than the 220-byte public part");
    } else {
        // In a DEVMODEW the two sizes follow 64 bytes of device name and two 16-bit versions: 64 +
        // 2 + 2 = 68 for dmSize, then 70 for dmDriverExtra.
        const WORD size = LeRead16(&bytes[68]);
        const WORD extra = LeRead16(&bytes[70]);
        // This test and the next are separate on purpose: a size of another known DEVMODE layout
        // gives just the second fault, an unknown size gives both.
        if (CfgGetDevmodeSpecVersion(bytes.data()) == 0) faults.push_back("dmSize " + std::to_string(size) + " is no known public size");
        if (size != kPublicDevmodeSize) faults.push_back("dmSize is " + std::to_string(size) + ", not 220");
        if (extra != kPrivateDevmodeSize) faults.push_back("dmDriverExtra is " + std::to_string(extra) + ", not 1016");
        // Added as size_t, so the largest pair, 65535 + 65535 = 131070, does not wrap. A sound
        // file has 220 + 1016 = 1236.
        if (static_cast<size_t>(size) + extra > bytes.size())
            faults.push_back("dmSize + dmDriverExtra (" + std::to_string(size + extra) + ") is more than the file holds (" +
                             std::to_string(bytes.size()) + ")");
        // Goes by the bytes really present, not by the sizes the header claims, because the reads
        // below use fixed offsets up to 811.
        if (bytes.size() < kDevmodeSize) {
            faults.push_back("the private part is incomplete: " + std::to_string(bytes.size()) + " of 1236 bytes");
        } else {
            const BYTE* dm = bytes.data();
            // These offsets count from the start of the whole device mode and assume the 220-byte
            // public part, whatever dmSize says. A wrong dmSize can therefore bring further faults
            // here.
            if (LeRead32(dm + 349) != static_cast<DWORD>(record.privateSignature)) faults.push_back("the private-part signature is not this driver's");
            if (LeRead32(dm + 353) != kPrivateDevmodeSize) faults.push_back("the private size is " + std::to_string(LeRead32(dm + 353)) + ", not 1016");
            if (LeRead32(dm + 357) != static_cast<DWORD>(record.privateVersion))
                faults.push_back("the private version is " + std::to_string(LeRead32(dm + 357)) + ", not " +
                                 std::to_string(record.privateVersion) + " (a merge converts older versions)");
            if (dm[368] != static_cast<BYTE>(record.machineId)) faults.push_back("the machine id is " + std::to_string(dm[368]) + ", not " + std::to_string(record.machineId));
            // A record whose driver type is above 1 skips this comparison, so the byte may then
            // hold any value.
            if (record.driverType <= 1 && dm[811] != static_cast<BYTE>(record.driverType))
                faults.push_back("the driver type is " + std::to_string(dm[811]) + ", not " + std::to_string(record.driverType));
            // The library's own check runs last, and only when nothing more exact was found. It
            // catches what the tests above miss without adding a general complaint to a specific
            // one.
            if (faults.empty() && !CfgCheckDevmodeHeader(dm)) faults.push_back("the private header is not this driver's");
        }
    }
    return faults;
}

namespace {

// Faults go to stdout because they are the answer asked for; only a file that cannot be read is
// reported on stderr. Both cases return 1.
int CheckDevmode(const fs::path& path) {
    std::vector<BYTE> bytes;
    std::string error;
    if (!ReadInputFile(path.string(), kMaxDevmodeFileBytes, "device-mode file", bytes, error)) {
        std::fprintf(stderr, "qsvl devmode: %s\n", error.c_str());
        return 1;
    }
    const std::vector<std::string> faults = DevmodeFaults(bytes);
    if (faults.empty()) {
        std::printf("%s: a device mode of this driver\n", path.c_str());
        return 0;
    }
    for (const std::string& f : faults) std::printf("%s: %s\n", path.c_str(), f.c_str());
    return 1;
}

}  // namespace

// The argument count is tested first, so a printer that is itself called "--check" can still be
// written out with three arguments.
int RunDevmode(const Args& args) {
    if (args.size() == 2 && args[0] == "--check") return CheckDevmode(args[1]);
    if (args.size() == 3 && args[1] == "--out") return WriteDevmode(args[0], args[2]);
    return kBadUsage;
}
