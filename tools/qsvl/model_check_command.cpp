// `qsvl model check FILE`: compiles a model description file and lists every
// statement the compiler could not take, or took only in part, with its line and the
// reason. Exit 0 only when there is none.
#include <cstdio>
#include <memory>
#include <string>

#include "commands.h"
#include "input_file.h"
#include "qsvl/model.h"

namespace {

struct StateDeleter {
    void operator()(ModelParseState* s) const { MdlFreeParseState(s); }
};

}  // namespace

int RunModelCheck(const Args& args) {
    if (args.size() != 1) return kBadUsage;
    const std::string& path = args[0];
    std::string bytes;
    std::string error;
    if (!ReadInputFile(path, kMaxModelFileBytes, "model file", bytes, error)) {
        std::fprintf(stderr, "qsvl model check: %s\n", error.c_str());
        return 1;
    }
    std::unique_ptr<ModelParseState, StateDeleter> state(MdlCompileModelText(bytes));
    if (!state) {
        std::fprintf(stderr, "%s: out of memory while compiling\n", path.c_str());
        return 2;
    }
    for (const ParseDiagnostic& d : MdlParseDiagnostics(state.get()))
        std::printf("%s:%d: %s\n", path.c_str(), d.line, d.reason.c_str());
    if (MdlParseDiagnostics(state.get()).empty()) {
        std::printf("%s: every statement taken\n", path.c_str());
        return 0;
    }
    std::printf("%s: %zu statement(s) not taken or taken in part\n", path.c_str(), MdlParseDiagnostics(state.get()).size());
    return 1;
}
