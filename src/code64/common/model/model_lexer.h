// The lexer of model description files: cuts the file into statements (keyword, up to
// two words, value) for the reader, and keeps the notes the statement handlers leave.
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

// Reads the next statement into the tokens (result codes above).
int MdlReadStatement(StatementTokens* tokens, ModelFileReader* reader);

// The lines that directly follow the statement just read (result kMdlReadOk) and begin with
// a blank but hold more than blanks: a value ends at its line end outside quotes,
// parentheses and braces, and a line that does not begin with '*' is passed over, so such
// lines are never read although they look like the statement's continuation. Gives the
// first of them and how many there are in a row (0 and 0 for none); the reader is unchanged.
struct MdlPassedLines {
    int first = 0;
    int count = 0;
};
MdlPassedLines MdlIndentedLinesAfter(const ModelFileReader* reader);

// Records why a statement was not taken, or what part of it was dropped, against the
// line of the statement being handled.
void MdlNote(ModelParseState* state, std::string reason);
// Records a warning against the line of the statement being handled: the statement was
// taken as written, but is worth a look.
void MdlWarn(ModelParseState* state, std::string reason);
