// The condition compiler: Judge conditions become postfix JudgePrograms; Item, Action,
// Transact, Alert, AlertAction and Exclusive statements become records whose cross
// references stay statement numbers until the image is built.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "model/parse_state.h"
#include "qsvl/tables.h"

// Kinds of numbered statements (reference prefixes and name lists).
enum MdlStatementKind : int {
    kMdlKindNone = 0,
    kMdlKindJudge = 1,
    kMdlKindItem = 2,
    kMdlKindAction = 3,
    kMdlKindTransact = 4,
    kMdlKindAlert = 5,
    kMdlKindAlertAction = 6,
};

// Deepest nesting of parentheses a condition may have.
constexpr int kMdlMaxConditionDepth = 64;
// Most records one JudgeProgram may hold (named Judges are copied into later ones,
// so without a bound a chain of Judges could double in size at every step).
constexpr size_t kMdlMaxProgramRecords = 16384;
// Most bytes all JudgePrograms of one file may take together: a short Judge that copies
// a long named one costs up to 64 KiB, so their sum is bounded as well, well below the
// reach of the image's condition references.
constexpr size_t kMdlMaxProgramBytes = size_t(32) << 20;

// The six process-wide name lists of one compile.
void MdlClearNameLists();
void MdlFreeNameLists();
// Number entered for the name in the list of that kind, 0 when none.
LONG MdlFindStatementName(int kind, std::string_view name);

// Resolves a reference word for a field that expects `kind`: the referenced
// statement's number, 0 for nothing.
LONG MdlResolveReference(std::string_view word, int kind);

// Compiles a condition into a JudgeProgram ending with {3, 10}. False (with a reason)
// when it names something unknown, nests too deep or grows too long. *warnings (when given)
// lists what was taken but is worth a look: a name of no setting, a constant cut to 16 bits.
bool MdlCompileCondition(const ModelParseState* state, std::string_view text, std::vector<JudgeOp>* program,
                         std::string* reason, std::vector<std::string>* warnings = nullptr);
// 1 when the program is valid (at most maxRecords records are read), else 0.
LONG MdlValidateProgram(const JudgeOp* program, size_t maxRecords);

// Statement handlers: 1 accepted, 0 rejected.
int MdlParseJudge(ModelParseState* state, StatementTokens* tokens);
int MdlParseItem(ModelParseState* state, StatementTokens* tokens);
int MdlParseAction(ModelParseState* state, StatementTokens* tokens);
int MdlParseTransact(ModelParseState* state, StatementTokens* tokens);
int MdlParseAlert(ModelParseState* state, StatementTokens* tokens);
int MdlParseAlertAction(ModelParseState* state, StatementTokens* tokens);
int MdlParseExclusive(ModelParseState* state, StatementTokens* tokens);
