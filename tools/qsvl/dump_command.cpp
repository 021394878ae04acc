// qsvl dump FILE: decodes a job stream as the graphics driver writes it.
#include <cstdio>
#include <string>
#include <vector>

#include "commands.h"
#include "input_file.h"

#include "job_stream_decoder.h"

int RunDump(const Args& args) {
    if (args.size() != 1) return kBadUsage;
    const std::string& path = args[0];
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!ReadInputFile(path, kMaxJobFileBytes, "job file", bytes, error)) {
        std::fprintf(stderr, "qsvl dump: %s\n", error.c_str());
        return 1;
    }
    // A job always has blocks; an empty file is no job, not one of zero blocks.
    if (bytes.empty()) {
        std::fprintf(stderr, "qsvl dump: '%s' is empty: it holds no blocks\n", path.c_str());
        return 1;
    }
    std::string text;
    const JobStreamResult result = DecodeJobStream(bytes.data(), bytes.size(), text);
    std::fwrite(text.data(), 1, text.size(), stdout);
    if (!result.ok) {
        std::fflush(stdout);
        std::fprintf(stderr, "qsvl dump: %s: offset %zu: %s\n", path.c_str(), result.errorOffset,
                     result.reason.c_str());
        return 1;
    }
    std::printf("%zu bytes, %zu blocks, %zu page commands\n", bytes.size(), result.blocks, result.records);
    return 0;
}
