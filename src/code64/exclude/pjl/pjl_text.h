// "@PJL SET" lines: the growable text buffer every block is built in, the line parser and
// writer, and the block operations the command base and the change list rest on (the
// value a block gives a name, the difference of two blocks; the merge into the next
// command base needs the variable table and is declared in pjl_bridge.h).
//
// A block is one NUL-terminated 8-bit string of lines, each "@PJL SET NAME = VALUE"
// ended by CR LF. Names and values are case-sensitive byte strings of at most 271 bytes;
// a token that holds a blank, a line end or another control byte is refused, so that no
// text can end a line early or hide a line; a double quote is an ordinary byte.
#pragma once

#include <platform/wintypes.h>

// Size of a name or value buffer: 271 bytes of token and the NUL.
constexpr DWORD kPjlTokenSize = 272;
// PjlText grows by steps of this many bytes.
constexpr LONG kPjlTextStep = 4096;

// The growable text. data stays NUL-terminated after every string append; the
// terminator is counted in length only when a writer appends it as a byte of its own.
struct PjlText {
    LONG capacity;  // bytes allocated
    LONG length;    // bytes in use
    char* data;
};

// 0, or -1 without memory (capacity stays 0).
LONG PjlTextCreate(PjlText* text);
// Room for n more bytes; 0, or -1 without memory (the text is kept as it was).
LONG PjlTextReserve(PjlText* text, LONG n);
LONG PjlTextAppend(PjlText* text, const char* string);
LONG PjlTextAppendBytes(PjlText* text, const char* bytes, LONG count);
LONG PjlTextAppendByte(PjlText* text, char byte);
// Drops the last count bytes (down to empty) and restores the terminator.
void PjlTextTruncate(PjlText* text, LONG length);
void PjlTextRelease(PjlText* text);

// Owns a PjlText for one scope.
class PjlTextHolder {
public:
    PjlTextHolder() { ok_ = PjlTextCreate(&text_) == 0; }
    ~PjlTextHolder() { PjlTextRelease(&text_); }
    PjlTextHolder(const PjlTextHolder&) = delete;
    PjlTextHolder& operator=(const PjlTextHolder&) = delete;
    bool ok() const { return ok_; }
    PjlText* get() { return &text_; }
    const char* data() const { return text_.data != nullptr ? text_.data : ""; }
    LONG length() const { return text_.length; }

private:
    PjlText text_{};
    bool ok_ = false;
};

// Why a token may not enter a line, or null when it may: empty name, more than 271
// bytes, or a blank, CR, LF or other control byte.
const char* PjlTokenProblem(const char* token, size_t length, bool isValue);

// Parses the line at text into name and value (each kPjlTokenSize bytes). Answers the
// bytes consumed up to and including the LF, 0 when only blanks are left, -1 when the
// line is malformed (name and value are then undefined). A null argument answers 0.
LONG ExcParsePjlLine(const char* text, char* name, char* value);
// Like ExcParsePjlLine, with the reason of a malformed line (a static text) in *why.
LONG ExcParsePjlLineEx(const char* text, char* name, char* value, const char** why);
// Appends "@PJL SET " name " = " value " \r\n"; 0, or -1 (nothing appended) without
// memory or when PjlTokenProblem refuses the name or the value.
LONG ExcWritePjlLine(PjlText* text, const char* name, const char* value);
// The value (kPjlTokenSize bytes) of the first line of block that sets name; empty when
// none does before the end or the first line that does not parse.
void ExcFindPjlValue(const char* block, const char* name, char* value);
// Appends to out the change lines of current against base under the update line (or
// null). 0, or -1 without memory.
LONG ExcDiffBlocks(PjlText* out, const char* base, const char* current, const char* update);
