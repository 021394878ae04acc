// Fuzz target for a scripted session of the constraint service, driven through its exports
// as an outside program drives it. The bytes are a script: the text up to a line "--" is the
// command base; each line after it is a step:
//   @PJL ...  an update line (sent as written, its line end included)
//   ?NAME     the values of a variable; ?!NAME only those that change nothing else
//   #NAME     the printer's options of a variable;  =NAME  a printer value
//   W0, W1    the stamp lists;  B  the command base;  C  the change list
// Every answer must be one the export documents; every text is read twice, into a buffer one
// byte short (which must stay untouched) and into one of the needed size (lists must end
// with their second NUL inside it); the command base must always be whole lines.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "pjl/pjl_text.h"
#include "qsvl/session.h"
#include "qsvlexc.h"
#include "test_contexts.h"

namespace {

[[noreturn]] void Fail() { __builtin_trap(); }

ExcHandle* Handle() {
    static ExcHandle* handle = [] {
        StoInitLocks();
        CreateDirectoryW(u"C:\\_qsvl", nullptr);
        // "Fuzz Printer" with the small fuzz model: installed by an earlier run in the same
        // root, else now (its context stays for the run).
        if (ExcHandle* existing = ExcGetExclusive("Fuzz Printer")) return existing;
        static SettingsContext* installed = CreateFuzzModelContext(kFuzzModel);
        if (installed == nullptr) Fail();  // a target that tests nothing must not pass
        return ExcGetExclusive("Fuzz Printer");
    }();
    return handle;
}

template <typename Call>
std::vector<char> ReadText(Call call, bool list) {
    int32_t need = -7;
    const int32_t first = call(0, nullptr, &need);
    if (first == -1) return {};
    if (need < 0) Fail();
    if (need == 0) {
        if (first != 0) Fail();
        return {};
    }
    if (first != 1) Fail();
    std::vector<char> shortBuffer(static_cast<size_t>(need) + 16, '\x5a');
    int32_t got = -7;
    if (call(need - 1, shortBuffer.data(), &got) != 1) Fail();
    for (char c : shortBuffer)
        if (c != '\x5a') Fail();
    std::vector<char> buffer(static_cast<size_t>(need));
    if (call(need, buffer.data(), &got) != 0 || got != need) Fail();
    if (buffer.back() != '\0') Fail();
    if (list && (need < 2 || buffer[buffer.size() - 2] != '\0')) Fail();
    return buffer;
}

void CheckBase(ExcHandle* h) {
    const std::vector<char> base =
        ReadText([&](int32_t s, char* b, int32_t* n) { return ExcGetCommandBase(h, s, b, n); }, false);
    if (base.empty()) return;
    char name[kPjlTokenSize], value[kPjlTokenSize];
    const char* p = base.data();
    const char* end = p + base.size() - 1;
    while (p < end) {
        const LONG n = ExcParsePjlLine(p, name, value);
        if (n <= 0) Fail();
        p += n;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 14)) return 0;
    ExcHandle* h = Handle();
    if (h == nullptr) Fail();
    const std::string script(reinterpret_cast<const char*>(data), size);
    const size_t cut = script.find("\n--\n");
    const std::string base = script.substr(0, cut);
    int32_t length = -7;
    const int32_t set = ExcSetCommandBase(h, base.c_str(), &length);
    if (set < -2 || set > 1 || length < 0) Fail();
    CheckBase(h);
    if (cut == std::string::npos) return 0;
    size_t at = cut + 4;
    while (at < script.size()) {
        size_t end = script.find('\n', at);
        end = end == std::string::npos ? script.size() : end + 1;
        const std::string line = script.substr(at, end - at);
        at = end;
        std::string word = line;
        while (!word.empty() && (word.back() == '\n' || word.back() == '\r')) word.pop_back();
        if (line.rfind("@PJL", 0) == 0) {
            const int32_t r = ExcUpdateCommand(h, line.c_str(), &length);
            if (r < -1 || r > 1 || length < 0) Fail();
            CheckBase(h);
        } else if (word.rfind("?!", 0) == 0) {
            ReadText([&](int32_t s, char* b, int32_t* n) { return ExcGetCommandValue(h, word.c_str() + 2, 1, s, b, n); }, true);
        } else if (word.rfind("?", 0) == 0) {
            ReadText([&](int32_t s, char* b, int32_t* n) { return ExcGetCommandValue(h, word.c_str() + 1, 0, s, b, n); }, true);
        } else if (word.rfind("#", 0) == 0) {
            ReadText([&](int32_t s, char* b, int32_t* n) { return ExcGetPrinterOption(h, word.c_str() + 1, s, b, n); }, true);
        } else if (word.rfind("=", 0) == 0) {
            ReadText([&](int32_t s, char* b, int32_t* n) { return ExcGetPrinterValue(h, word.c_str() + 1, s, b, n); }, false);
        } else if (word == "W0" || word == "W1") {
            const int32_t kind = word[1] - '0';
            ReadText([&](int32_t s, char* b, int32_t* n) { return ExcGetWaterMarkList(h, kind, s, b, n); }, true);
        } else if (word == "B") {
            CheckBase(h);
        } else if (word == "C") {
            ReadText([&](int32_t s, char* b, int32_t* n) { return ExcGetCommandChange(h, s, b, n); }, false);
        }
    }
    return 0;
}
