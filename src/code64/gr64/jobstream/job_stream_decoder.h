// Decoder of a job stream as the driver writes it: typed blocks, their text lines, and the
// page command records carried in the command-data blocks. It reads outside bytes: every
// length and offset is checked before use, and the first malformed byte ends the decoding.
// Standard C++ only: the library qsvl_jobstream that the host, the tests and the fuzz target
// link. It reads the blocks and records of stream_records.def, as the driver writes them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct JobStreamResult {
    bool ok = true;
    std::size_t errorOffset = 0;  // offset in the stream of the first malformed byte
    std::string reason;
    std::size_t blocks = 0;   // blocks read completely
    std::size_t records = 0;  // page command records read completely
};

// Decodes size bytes and appends one line per block, text line and record to out (also the
// part read before an error).
JobStreamResult DecodeJobStream(const std::uint8_t* data, std::size_t size, std::string& out);
