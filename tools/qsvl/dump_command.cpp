// qsvl dump FILE: decodes a job stream as the graphics driver writes it.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "commands.h"

#include "job_stream_decoder.h"

int RunDump(const Args& args) {
    if (args.size() != 1) return kBadUsage;
    const std::string& path = args[0];
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        std::fprintf(stderr, "qsvl dump: cannot open '%s'\n", path.c_str());
        return 1;
    }
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad()) {
        std::fprintf(stderr, "qsvl dump: cannot read '%s'\n", path.c_str());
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
