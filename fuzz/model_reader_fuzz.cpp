// Fuzz target over the model description reader and compiler: any bytes are compiled
// into a parse state, whose records are then walked, and the condition compiler is fed
// the same bytes directly. Nothing may crash, overrun or leak; every stored Judge
// program must be a valid one.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "model/condition_compiler.h"
#include "model/model_reader.h"
#include "model/model_statements.h"

namespace {

void Check(bool condition) {
    // Calls abort rather than assert, so the checks still stop the run in a build that defines
    // NDEBUG.
    if (!condition) std::abort();
}

// Follows the sibling chain in a loop and recurses only into the two branches of a kind 3 entry. A
// header group's own lists are depth 0, a group inside them 1. The depth is tested even for an
// empty branch.
void WalkCommands(const ParseCommandEntry* e, int depth) {
    Check(depth <= kMdlMaxConditionDepth + 2);
    for (; e != nullptr; e = e->next) {
        Check(e->kind >= 1 && e->kind <= 4);
        if (e->kind == 3) {
            // Kind 3 is the tag that makes this cast valid; other kinds must not be read as a
            // condition entry.
            auto* group = reinterpret_cast<const ParseConditionEntry*>(e)->group;
            Check(group != nullptr);
            WalkCommands(group->thenList, depth + 1);
            WalkCommands(group->elseList, depth + 1);
        }
    }
}

void WalkState(const ModelParseState* s) {
    for (const ParseModelNode* n = s->FirstNode(); n != nullptr; n = n->next) {
        (void)MdlGetParseNodeValue(n->itemId, s->header);
        // The values are walked as a list only when one of the two low type bits is set. Taking
        // the size reads each text up to its NUL.
        if ((n->typeWord & 3) != 0)
            for (auto* v = static_cast<const ParseValueEntry*>(n->values); v != nullptr; v = v->next)
                if (v->text) (void)std::string_view(v->text).size();
    }
    // programSize counts bytes, while the validator takes a number of operations.
    for (const JudgeRecord* j = s->judges; j != nullptr; j = j->next)
        Check(MdlValidateProgram(j->program, static_cast<size_t>(j->programSize) / sizeof(JudgeOp)) == 1);
    for (size_t slot = kImgJobStart; slot <= kImgPageEnd; slot += 8) {
        auto* g = static_cast<const ParseCommandGroup*>(s->HeaderPointer(slot));
        if (g) {
            WalkCommands(g->thenList, 0);
            WalkCommands(g->elseList, 0);
        }
    }
    for (size_t slot : {kImgDeviceFonts, kImgFontCartridge}) {
        auto** fonts = static_cast<ParseFontRecord**>(s->HeaderPointer(slot));
        // Each font table has its own count; a null table is accepted only with a count of zero.
        LONG count = s->HeaderLong(slot == kImgDeviceFonts ? kImgDeviceFontCount : kImgFontCartridgeCount);
        Check(count >= 0 && (count == 0 || fonts != nullptr));
        for (LONG i = 0; i < count; ++i) Check(fonts[i] != nullptr && fonts[i]->name != nullptr);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (ModelParseState* state = MdlCompileModelText(bytes)) {
        WalkState(state);
        MdlFreeParseState(state);
    }
    std::vector<JudgeOp> program;
    std::string reason;
    // A refused condition is a normal outcome; only an accepted one must yield operations.
    if (MdlCompileCondition(nullptr, bytes, &program, &reason)) Check(!program.empty());
    return 0;
}
