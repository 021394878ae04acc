// The model description file reader: finds the file of a printer, has the lexer
// (model_lexer.h) cut it into statements and hands each statement to its handler,
// which fills the ModelParseState.
#pragma once

#include <platform/windows.h>

#include <string>
#include <string_view>

#include "model/model_lexer.h"
#include "qsvl/model.h"

// Handler of one statement: 1 when it accepted the statement, anything else when not.
using MdlStatementHandler = int (*)(ModelParseState* state, StatementTokens* tokens);

struct MdlKeywordRow {
    const char* keyword;
    MdlStatementHandler handler;
};
// The 23 keyword rows, followed by an empty row.
extern const MdlKeywordRow g_mdlKeywordTable[24];
constexpr int kMdlKeywordCount = 23;

// Full path of the printer's model description file (pDataFile of its driver), newly
// allocated with CfgAlloc, or null. The caller frees it with CfgFreeBuffer.
LPWSTR MdlGetModelFilePath(HANDLE printer);

// Compiles a description file into a new parse state, or null when the file cannot
// be read or memory ran out. Free the state with MdlFreeParseState.
ModelParseState* MdlCompileModelFile(LPCWSTR path);
// The same for bytes already in memory (the file's whole content).

// Writes the value of the file's first "FileVersion" statement into the buffer
// (at most 14 characters and a terminator); leaves the buffer alone when the file
// cannot be read or has none. Returns 1.
LONG MdlReadFileVersion(LPCWSTR path, WCHAR* version16);

// Runs the handler of one statement: 0 accepted, 3 not.
int MdlDispatchStatement(ModelParseState* state, StatementTokens* tokens);
