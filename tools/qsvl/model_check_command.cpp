// `qsvl model check FILE`: compiles a model description file and lists every
// statement the compiler could not take, or took only in part, with its line and the
// reason, and warnings (a block declared twice). Exit 0 only when every statement was
// taken and the file describes something.
#include <cstdio>
#include <memory>
#include <string>

#include "commands.h"
#include "input_file.h"
#include "model_image_io.h"
#include "text.h"
#include "qsvl/model.h"

namespace {

struct StateDeleter {
    void operator()(ModelParseState* s) const { MdlFreeParseState(s); }
};

}  // namespace

int RunModelCheck(const Args& args) {
    if (args.size() != 1) return kBadUsage;
    const std::string& path = args[0];
    const std::string shown = ShownText(path);
    std::string bytes;
    std::string error;
    if (!ReadInputFile(path, kMaxModelFileBytes, "model file", bytes, error)) {
        std::fprintf(stderr, "qsvl model check: %s\n", error.c_str());
        return 1;
    }
    std::unique_ptr<ModelParseState, StateDeleter> state(MdlCompileModelText(bytes));
    if (!state) {
        std::fprintf(stderr, "%s: out of memory while compiling\n", shown.c_str());
        return 2;
    }
    const ModelTextCheck check = CheckModelText(path, state.get());
    for (const std::string& line : check.lines) std::printf("%s\n", line.c_str());
    if (!check.refusals.empty())
        std::printf("%s: %zu statement(s) not taken or taken in part\n", shown.c_str(), check.refusals.size());
    // A file that compiles to no node (empty, only comments, or bytes that hold no
    // statement) would install a printer that fails at its first job.
    if (!check.describesSomething) {
        std::printf("%s: %s\n", shown.c_str(), check.Verdict().c_str());
        return 1;
    }
    if (!check.refusals.empty()) return 1;
    const size_t warnings = check.warnings;
    if (warnings == 0) std::printf("%s: every statement taken\n", shown.c_str());
    else std::printf("%s: every statement taken, %zu warning(s)\n", shown.c_str(), warnings);
    return 0;
}
