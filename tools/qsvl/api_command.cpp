// qsvl api NAME SUBCOMMAND ...: the host plays an outside program of the settings services
// on printer NAME. The library is loaded and a session opened once; the subcommand then
// works on it: `status get ID [--out FILE]` shows a status item's record field by field,
// `status set ID VALUE|FILE` changes it and names the items that changed with it.
#include <platform/control.h>
#include <platform/windows.h>

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "api_host.h"
#include "commands.h"
#include "printer_lock.h"
#include "input_file.h"
#include "library_paths.h"
#include "qsvlexc.h"
#include "text.h"

namespace {

using CheckApiVerFn = int32_t (*)(const char*);
using InitFn = int32_t (*)(int32_t, const QsvlInitRequest*);
using EnableFn = uint32_t (*)(const char*);
using DisableFn = int32_t (*)(uint32_t);
using LastErrorFn = uint32_t (*)(uint32_t);
using GetStatusFn = int32_t (*)(uint32_t, uint32_t, void*, uint32_t);
using SetStatusFn = int32_t (*)(uint32_t, uint32_t, void*, void*, int32_t);

// The same name is used to register the library and to load it, so both calls in Open must keep
// using this constant.
constexpr char16_t kLibraryName[] = u"qsvlexc.dll";
// The largest record file `status set` reads: far beyond the largest record.
constexpr std::size_t kMaxRecordFileBytes = 64u << 10;

// Base 0 lets strtoll pick the radix from the prefix: "0x10" gives 16, "010" gives 8 and "10"
// gives 10. The whole text must be consumed, so "12a" fails. A value too large for long long comes
// back clamped to the type's limit, which the range checks in ParseId and StatusSet then reject.
bool ParseNumber(const std::string& text, long long* out) {
    if (text.empty() || text.size() > 20) return false;
    char* end = nullptr;
    const long long v = std::strtoll(text.c_str(), &end, 0);
    if (end == nullptr || *end != 0) return false;
    *out = v;
    return true;
}

// The range test comes before the narrowing cast; without it 0x100000001 would silently become id
// 1.
bool ParseId(const std::string& text, DWORD* id) {
    long long v = 0;
    if (!ParseNumber(text, &v) || v < 0 || v > 0xFFFFFFFFLL) return false;
    *id = static_cast<DWORD>(v);
    return true;
}

// QSVL_LAST_ERROR_NONE means that no code was kept, which differs from a kept code of 0. Codes
// without a case come out as the bare number.
std::string ErrorName(DWORD code) {
    switch (code) {
    case QSVL_LAST_ERROR_NONE: return "none kept";
    case QSVL_ERR_NONE: return "0 (no error)";
    case QSVL_ERR_NOT_SUPPORTED: return "2 (not supported)";
    case QSVL_ERR_MISSING_INPUT: return "5 (input missing)";
    case QSVL_ERR_VERSION: return "6 (version not served)";
    case QSVL_ERR_NOT_AVAILABLE: return "7 (not available or refused)";
    case QSVL_ERR_GENERAL: return "100 (general failure)";
    case QSVL_ERR_MACRO_BOUND: return "1000 (bound to the user print macro)";
    case QSVL_ERR_TERMINAL_SERVER: return "1002 (locked in a terminal-server session)";
    default: return std::to_string(code);
    }
}

// The record's 32-bit words with their offsets; a run of printable bytes ending in a zero
// is shown as text at its offset as well.
void PrintRecord(const std::vector<BYTE>& record) {
    // The version is the first four bytes, lowest byte first. The top byte is cast to unsigned
    // before the shift because a value of 0x80 or more shifted by 24 does not fit a signed int.
    std::printf("version %u, %zu bytes\n", record.size() >= 4 ? record[0] | record[1] << 8 | record[2] << 16 | static_cast<unsigned>(record[3]) << 24 : 0,
                record.size());
    // Only whole words are listed, so one to three bytes left over at the end get no word line.
    for (size_t off = 4; off + 4 <= record.size(); off += 4) {
        const DWORD w = record[off] | record[off + 1] << 8 | record[off + 2] << 16 | static_cast<DWORD>(record[off + 3]) << 24;
        std::printf("  +%-4zu %u (0x%08X)\n", off, w, w);
    }
    // This second pass looks for text at any offset, not just word boundaries. "Tray" plus its
    // zero at offset 8 gives end = 12, a run of four bytes, which is printed; the scan goes on at
    // 13. Shorter runs, and runs that meet another byte or the record's end before a zero, are
    // skipped. Moving to end + 1 guarantees progress even when the run is empty.
    for (size_t off = 4; off < record.size();) {
        size_t end = off;
        while (end < record.size() && record[end] >= 0x20 && record[end] < 0x7F) ++end;
        if (end - off >= 4 && end < record.size() && record[end] == 0) {
            std::printf("  +%-4zu text \"%.*s\"\n", off, static_cast<int>(end - off), reinterpret_cast<const char*>(&record[off]));
            off = end + 1;
        } else {
            off = end + 1;
        }
    }
}

// The status item's current record at its own version; empty with a message on failure.
bool ReadRecord(ApiHost& host, DWORD id, std::vector<BYTE>& record) {
    auto get = host.Export<GetStatusFn>("QSVLDrvGetStatus");
    if (get == nullptr) return false;
    // The first call passes no buffer and its answer is taken as the record's size; the second
    // call fills a buffer of that size.
    const int32_t size = get(host.session(), id, nullptr, 0);
    // The upper bound keeps an absurd answer from becoming a huge allocation, and the lower one
    // makes the cast to size_t below valid.
    if (size <= 0 || size > static_cast<int32_t>(kMaxRecordFileBytes)) {
        std::fprintf(stderr, "qsvl api: status %u cannot be read: answer %d, last error %s\n", id, size,
                     ErrorName(host.LastError()).c_str());
        return false;
    }
    record.assign(static_cast<size_t>(size), 0);
    const int32_t got = get(host.session(), id, record.data(), 0);
    if (got < 0) {
        std::fprintf(stderr, "qsvl api: status %u cannot be read: last error %s\n", id, ErrorName(host.LastError()).c_str());
        return false;
    }
    return true;
}

// Here args holds only what follows the id, so "--out" is at index 0. The file receives the raw
// record bytes, the form StatusSet accepts as its file input.
int StatusGet(ApiHost& host, DWORD id, const Args& args) {
    std::vector<BYTE> record;
    if (!ReadRecord(host, id, record)) return 1;
    std::printf("status %u on '%s' (level %d): ", id, host.printer().c_str(), host.level());
    PrintRecord(record);
    if (args.size() == 2 && args[0] == "--out") {
        std::string reason;
        if (!PlatWriteFileAtomic(args[1], std::string_view(reinterpret_cast<const char*>(record.data()), record.size()), &reason)) {
            std::fprintf(stderr, "qsvl api: %s\n", reason.c_str());
            return 1;
        }
        std::printf("record written to %s\n", args[1].c_str());
    }
    return 0;
}

// The current record is read first in both cases: a number replaces just its value word and leaves
// the other fields as they are, and a file is measured against its size.
int StatusSet(ApiHost& host, DWORD id, const std::string& input) {
    auto set = host.Export<SetStatusFn>("QSVLDrvSetStatus");
    if (set == nullptr) return 1;
    std::vector<BYTE> record;
    if (!ReadRecord(host, id, record)) return 1;
    long long value = 0;
    // A number wins over a file name, so a file called 12 has to be given as ./12.
    if (ParseNumber(input, &value)) {
        // A number is the item's value word (the first word after the version).
        if (record.size() < 8 || value < -0x80000000LL || value > 0xFFFFFFFFLL) {
            std::fprintf(stderr, "qsvl api: status %u: %s does not fit the record's value word\n", id, input.c_str());
            return 1;
        }
        // The range above admits both signed and unsigned readings of the word: -1 is stored as FF
        // FF FF FF. Bytes go in lowest first, so 258 (0x102) becomes 02 01 00 00 at offsets 4 to
        // 7.
        const DWORD w = static_cast<DWORD>(value);
        for (int i = 0; i < 4; ++i) record[4 + i] = static_cast<BYTE>(w >> (8 * i));
    } else {
        std::vector<std::uint8_t> bytes;
        std::string error;
        if (!ReadInputFile(input, kMaxRecordFileBytes, "status record", bytes, error)) {
            std::fprintf(stderr, "qsvl api: %s\n", error.c_str());
            return 1;
        }
        if (bytes.size() < 4) {
            std::fprintf(stderr, "qsvl api: '%s' holds %zu bytes, less than a record's version word\n", input.c_str(), bytes.size());
            return 1;
        }
        // The record the library reads is never shorter than the item's own size.
        if (bytes.size() < record.size()) bytes.resize(record.size(), 0);
        record.assign(bytes.begin(), bytes.end());
    }
    // The call is not told this buffer's size, hence the maximum. It starts zeroed so that bits
    // the library leaves alone read as unchanged.
    BYTE changed[QSVL_API_BITMAP_MAX_BYTES] = {};
    const int32_t answer = set(host.session(), id, record.data(), changed, 1);
    if (answer < 0) {
        const DWORD error = host.LastError();
        std::string reason;
        if (error == QSVL_LAST_ERROR_NONE)
            reason = "the library kept no reason";
        else
            reason = "last error " + ErrorName(error);
        std::fprintf(stderr, "qsvl api: status %u was refused: %s\n", id, reason.c_str());
        return 1;
    }
    std::printf("status %u set (answer %d)\n", id, answer);
    std::string list;
    // Ids count from 1 and start at the highest bit of each byte: id 10 is byte 1, mask 0x40.
    for (DWORD i = 1; i <= QSVL_API_BITMAP_MAX_BYTES * 8; ++i)
        if (changed[(i - 1) / 8] & (0x80 >> ((i - 1) % 8))) list += (list.empty() ? "" : " ") + std::to_string(i);
    std::printf("changed with it: %s\n", list.empty() ? "none" : list.c_str());
    return 0;
}

}  // namespace

// The session must end before the module is freed, since Export looks the function up in that
// module. Both tests allow for an Open that stopped partway.
ApiHost::~ApiHost() {
    if (session_ != 0) {
        if (auto disable = Export<DisableFn>("QSVLDrvDisable")) disable(session_);
    }
    if (module_ != nullptr) FreeLibrary(module_);
}

DWORD ApiHost::LastError() const {
    auto lastError = Export<LastErrorFn>("QSVLDrvGetLastError");
    return lastError != nullptr ? lastError(session_) : QSVL_LAST_ERROR_NONE;
}

// The steps depend on each other: the name is registered before it is loaded, and the exports are
// looked up before any is called. On failure, whatever was already acquired stays in the members
// for the destructor to release.
bool ApiHost::Open(const std::string& printerName) {
    printer_ = printerName;
    if (!PlatRegisterModule(kLibraryName, SettingsServicesLibrary())) {
        error_ = "cannot register the settings services library: " + ErrorText(GetLastError());
        return false;
    }
    module_ = LoadLibraryW(kLibraryName);
    if (module_ == nullptr) {
        error_ = "cannot load the settings services library (" + PlatLastModuleError() + ")";
        return false;
    }
    auto check = Export<CheckApiVerFn>("QSVLDrvCheckAPIVer");
    auto init = Export<InitFn>("QSVLDrvInit");
    auto enable = Export<EnableFn>("QSVLDrvEnable");
    if (check == nullptr || init == nullptr || enable == nullptr) {
        error_ = "the library lacks its level and session exports";
        return false;
    }
    level_ = check(printerName.c_str());
    const QsvlInitRequest request{0, QSVL_API_MAX_LEVEL};
    init(1, &request);
    // The level kept is the smaller of the printer's answer and the highest level this program
    // asks for.
    level_ = level_ < QSVL_API_MAX_LEVEL ? level_ : QSVL_API_MAX_LEVEL;
    session_ = enable(printerName.c_str());
    if (session_ == 0) {
        error_ = "no session on printer '" + printerName + "' (no such printer, or its model cannot be had)";
        return false;
    }
    return true;
}

// "get" takes two words, or four with an option and its file; three words are a usage error.
int RunApiStatus(ApiHost& host, const Args& args) {
    DWORD id = 0;
    if (args.size() >= 2 && args[0] == "get" && ParseId(args[1], &id) && (args.size() == 2 || args.size() == 4))
        return StatusGet(host, id, Args(args.begin() + 2, args.end()));
    if (args.size() == 3 && args[0] == "set" && ParseId(args[1], &id)) return StatusSet(host, id, args[2]);
    return kBadUsage;
}

// For "P status get 5", args[0] is the printer P, sub is "status" and rest is {get, 5}. An unknown
// subcommand is turned away before any lock is taken or library loaded.
int RunApi(const Args& args) {
    if (args.size() < 2) return kBadUsage;
    const std::string& sub = args[1];
    const Args rest(args.begin() + 2, args.end());
    // Each area's subcommand: one branch line each.
    int (*run)(ApiHost&, const Args&) = nullptr;
    if (sub == "status") run = RunApiStatus;
    if (sub == "caps") run = RunApiCaps;
    if (sub == "pjl") run = RunApiPjl;
    if (run == nullptr) {
        std::fprintf(stderr, "qsvl api: unknown subcommand '%s' (known: status, caps, pjl)\n", sub.c_str());
        return 2;
    }
    // A status change reads the printer's stored settings when the session opens and writes
    // them back when it ends: the printer's change lock spans both.
    std::optional<PrinterChangeLock> lock;
    // The lock is taken just for "status set"; the && chain leaves it empty for other commands.
    if (sub == "status" && !rest.empty() && rest[0] == "set" && !lock.emplace(args[0]).Held()) {
        std::fprintf(stderr, "qsvl api: '%s': the printer's change lock cannot be had\n", args[0].c_str());
        return 1;
    }
    // The host must stay declared after the lock: locals are destroyed in reverse order, so the
    // session is closed while the lock is still held.
    ApiHost host;
    if (!host.Open(args[0])) {
        std::fprintf(stderr, "qsvl api: %s\n", host.error().c_str());
        return 1;
    }
    return run(host, rest);
}
