// qsvl dump FILE...: decodes job streams as the graphics driver writes them.
#include <cstdio>
#include <string>
#include <vector>

#include "commands.h"
#include "input_file.h"

#include "job_stream_decoder.h"

namespace {

// Decodes one job file to stdout; false (with the reason on stderr) when it cannot.
bool DumpOne(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!ReadInputFile(path, kMaxJobFileBytes, "job file", bytes, error)) {
        std::fprintf(stderr, "qsvl dump: %s\n", error.c_str());
        return false;
    }
    // A job always has blocks; an empty file is no job, not one of zero blocks.
    if (bytes.empty()) {
        std::fprintf(stderr, "qsvl dump: '%s' is empty: it holds no blocks\n", path.c_str());
        return false;
    }
    std::string text;
    const JobStreamResult result = DecodeJobStream(bytes.data(), bytes.size(), text);
    std::fwrite(text.data(), 1, text.size(), stdout);
    if (!result.ok) {
        std::fflush(stdout);
        std::fprintf(stderr, "qsvl dump: %s: offset %zu: %s\n", path.c_str(), result.errorOffset,
                     result.reason.c_str());
        return false;
    }
    std::printf("%zu bytes, %zu blocks, %zu page commands\n", bytes.size(), result.blocks, result.records);
    return true;
}

}  // namespace

// One file is decoded as it stands. Several files are decoded in turn, each after a line
// "== dump of FILE", so that a script reads many jobs with one start of the host; every file
// is decoded even when one before it fails, and the status then says that one failed.
int RunDump(const Args& args) {
    if (args.empty()) return kBadUsage;
    if (args.size() == 1) return DumpOne(args[0]) ? 0 : 1;
    bool ok = true;
    for (const std::string& path : args) {
        std::printf("== dump of %s\n", path.c_str());
        std::fflush(stdout);
        if (!DumpOne(path)) ok = false;
        std::fflush(stdout);
    }
    return ok ? 0 : 1;
}
