// The model description file reader: finds the file of a printer, cuts it into
// statements (keyword, up to two words, value) and hands each statement to its
// handler, which fills the ModelParseState.
#pragma once

#include <platform/windows.h>

#include <string>
#include <string_view>

#include "model/parse_state.h"

// Result codes of every reading step.
constexpr int kMdlReadOk = 0;         // a statement (or part of one) was read
constexpr int kMdlReadEnd = 1;        // end of the file
constexpr int kMdlReadMalformed = 3;  // the statement is malformed
constexpr int kMdlReadNoMemory = 4;   // memory ran out

// Read-only view of the whole file and the read position.
struct ModelFileReader {
    const char* data = nullptr;
    size_t size = 0;
    size_t pos = 0;          // next byte to take
    char current = 0;        // the byte taken last
    int line = 1;            // line of the next byte (1-based)
    UINT codePage = 0;       // ANSI code page for DBCS lead bytes, 0 for none
    const char* error = nullptr;  // why the last statement was malformed

    ModelFileReader() = default;
    explicit ModelFileReader(std::string_view bytes);
};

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
ModelParseState* MdlCompileModelText(std::string_view bytes);

// Writes the value of the file's first "FileVersion" statement into the buffer
// (at most 14 characters and a terminator); leaves the buffer alone when the file
// cannot be read or has none. Returns 1.
LONG MdlReadFileVersion(LPCWSTR path, WCHAR* version16);

// Reads the next statement into the tokens (result codes above).
int MdlReadStatement(StatementTokens* tokens, ModelFileReader* reader);

// Runs the handler of one statement: 0 accepted, 3 not.
int MdlDispatchStatement(ModelParseState* state, StatementTokens* tokens);

// Records why a statement was not taken, or what part of it was dropped, against the
// line of the statement being handled.
void MdlNote(ModelParseState* state, std::string reason);
