// Fuzz target: the job-stream decoder over arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "job_stream_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text;
    const JobStreamResult result = DecodeJobStream(data, size, text);
    // A failure names an offset inside the data (or its end, for a cut-short stream).
    if (!result.ok && result.errorOffset > size) __builtin_trap();
    return 0;
}
