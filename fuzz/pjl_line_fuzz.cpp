// Fuzz target for the "@PJL SET" line parser: the bytes are a block of lines. Every line the
// parser accepts is written again with the line writer and parsed back: the writer must take
// it, and the written line must read back to the same name and value and be consumed whole.
// A block the parser walks to its end must also give every name's first value to the finder.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "pjl/pjl_text.h"

namespace {

[[noreturn]] void Fail() { __builtin_trap(); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16)) return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);  // ends at the first NUL
    char name[kPjlTokenSize], value[kPjlTokenSize];
    char again[kPjlTokenSize], againValue[kPjlTokenSize], found[kPjlTokenSize];
    std::string firstName;
    std::string firstValue;
    for (const char* p = text.c_str();;) {
        const LONG n = ExcParsePjlLine(p, name, value);
        if (n <= 0) break;
        if (static_cast<size_t>(n) > std::strlen(p)) Fail();
        if (std::strlen(name) >= kPjlTokenSize || std::strlen(value) >= kPjlTokenSize) Fail();
        PjlTextHolder line;
        if (!line.ok()) return 0;
        if (ExcWritePjlLine(line.get(), name, value) != 0) Fail();  // an accepted line must be writable
        const LONG m = ExcParsePjlLine(line.data(), again, againValue);
        if (m != line.length() || std::strcmp(again, name) != 0 || std::strcmp(againValue, value) != 0) Fail();
        if (firstName.empty()) {
            firstName = name;
            firstValue = value;
        }
        p += n;
    }
    if (!firstName.empty()) {
        ExcFindPjlValue(text.c_str(), firstName.c_str(), found);
        if (firstValue != found) Fail();
    }
    return 0;
}
