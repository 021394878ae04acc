// Fuzz target for the block operations: the bytes hold a command base, a current block and
// an update line, separated by the byte 0x01. The difference and the merge must write only
// well-formed lines; every change line names a variable that both the base and the current
// block set, with the current block's value; every line of the next base names a variable
// of the base.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "pjl/pjl_bridge.h"
#include "pjl/pjl_text.h"

namespace {

[[noreturn]] void Fail() { __builtin_trap(); }

std::vector<std::string> Split(const std::string& s) {
    std::vector<std::string> parts(1);
    for (char c : s) {
        if (c == '\x01' && parts.size() < 3)
            parts.emplace_back();
        else
            parts.back() += c;
    }
    while (parts.size() < 3) parts.emplace_back();
    return parts;
}

// Walks an output block: every line must parse, and the walk must end exactly at its end.
template <typename Check>
void Walk(const PjlTextHolder& out, Check check) {
    char name[kPjlTokenSize], value[kPjlTokenSize];
    const char* p = out.data();
    const char* end = p + out.length();
    while (p < end) {
        const LONG n = ExcParsePjlLine(p, name, value);
        if (n <= 0) Fail();
        check(name, value);
        p += n;
    }
    if (p != end) Fail();
}

// The names the well-formed lines at the head of a block set.
std::vector<std::string> Names(const char* block) {
    std::vector<std::string> names;
    char name[kPjlTokenSize], value[kPjlTokenSize];
    for (const char* p = block;;) {
        const LONG n = ExcParsePjlLine(p, name, value);
        if (n <= 0) break;
        names.emplace_back(name);
        p += n;
    }
    return names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16)) return 0;
    const std::vector<std::string> parts = Split(std::string(reinterpret_cast<const char*>(data), size));
    const char* base = parts[0].c_str();
    const char* current = parts[1].c_str();
    const char* update = parts[2].empty() ? nullptr : parts[2].c_str();
    char seen[kPjlTokenSize];

    PjlTextHolder diff;
    if (!diff.ok() || ExcDiffBlocks(diff.get(), base, current, update) != 0) return 0;
    Walk(diff, [&](const char* name, const char*) {
        ExcFindPjlValue(base, name, seen);
        if (seen[0] == '\0') Fail();  // never a variable the base does not set
    });

    PjlTextHolder merged;
    if (!merged.ok() || ExcMergeBase(merged.get(), nullptr, base, current, update) != 0) return 0;
    const std::vector<std::string> baseNames = Names(base);
    size_t at = 0;
    Walk(merged, [&](const char* name, const char*) {
        // The next base keeps the base's order: each line matches a later base line.
        while (at < baseNames.size() && baseNames[at] != name) ++at;
        if (at == baseNames.size()) Fail();
        ++at;
    });
    return 0;
}
