// "@PJL SET" lines: the growable text, the line parser and writer, and the block
// operations (value of a name, difference). The merge, which needs the variable table,
// is in pjl_bridge.cpp. This file stands alone so that the command-line host reads
// lines with the same parser.
#include "pjl_text.h"

#include <cstdlib>
#include <cstring>
#include <new>


namespace {

// Character classes of the line grammar: TAB and SPACE are blanks, CR and LF end a line.
// Nothing else is special; "=" and the double quote are ordinary bytes of a token.
constexpr BYTE kBlank = 1;
constexpr BYTE kLineEnd = 2;

struct CharClasses {
    BYTE cls[256];
    constexpr CharClasses() : cls() {
        cls['\t'] = kBlank;
        cls[' '] = kBlank;
        cls['\r'] = kLineEnd;
        cls['\n'] = kLineEnd;
    }
};
constexpr CharClasses kClasses;

bool IsBlank(char c) { return kClasses.cls[static_cast<BYTE>(c)] == kBlank; }
bool IsLineEnd(char c) { return kClasses.cls[static_cast<BYTE>(c)] == kLineEnd; }
bool IsControl(char c) { return static_cast<BYTE>(c) < 0x20 || static_cast<BYTE>(c) == 0x7F; }

const char* SkipBlanks(const char* p) {
    while (IsBlank(*p)) ++p;
    return p;
}

// Copies one token (up to a blank, line end or NUL) into out; null with *why when it
// does not fit or may not enter a line.
const char* CopyToken(const char* p, char* out, bool isValue, const char** why) {
    const char* start = p;
    while (*p != '\0' && !IsBlank(*p) && !IsLineEnd(*p)) ++p;
    const size_t length = static_cast<size_t>(p - start);
    // An empty token is copied as such: an empty value is allowed, and an empty name
    // fails at the "=" that must follow it.
    if (length != 0) {
        if (const char* problem = PjlTokenProblem(start, length, isValue)) {
            *why = problem;
            return nullptr;
        }
    }
    std::memcpy(out, start, length);
    out[length] = '\0';
    return p;
}

LONG Fail(const char** why, const char* reason) {
    if (why != nullptr) *why = reason;
    return -1;
}

}  // namespace

// ---- PjlText ------------------------------------------------------------------------

LONG PjlTextCreate(PjlText* text) {
    if (text == nullptr) return -1;
    text->capacity = 0;
    text->length = 0;
    text->data = static_cast<char*>(std::calloc(kPjlTextStep, 1));
    if (text->data == nullptr) return -1;
    text->capacity = kPjlTextStep;
    return 0;
}

LONG PjlTextReserve(PjlText* text, LONG n) {
    if (text == nullptr || n < 0) return -1;
    if (text->data != nullptr && static_cast<long long>(text->capacity) >= static_cast<long long>(text->length) + n)
        return 0;
    long long want = text->capacity > 0 ? text->capacity : 0;
    while (want < static_cast<long long>(text->length) + n) want += kPjlTextStep;
    if (want > 0x40000000) return -1;  // a block is never near a gigabyte
    char* grown = static_cast<char*>(std::calloc(static_cast<size_t>(want), 1));
    if (grown == nullptr) return -1;
    if (text->data != nullptr) std::memcpy(grown, text->data, static_cast<size_t>(text->length));
    std::free(text->data);
    text->data = grown;
    text->capacity = static_cast<LONG>(want);
    return 0;
}

LONG PjlTextAppendBytes(PjlText* text, const char* bytes, LONG count) {
    if (count < 0 || (bytes == nullptr && count != 0)) return -1;
    if (PjlTextReserve(text, count + 1) != 0) return -1;
    if (count != 0) std::memcpy(text->data + text->length, bytes, static_cast<size_t>(count));
    text->length += count;
    text->data[text->length] = '\0';
    return 0;
}

LONG PjlTextAppend(PjlText* text, const char* string) {
    if (string == nullptr) return -1;
    const size_t n = std::strlen(string);
    if (n > 0x3FFFFFFF) return -1;
    return PjlTextAppendBytes(text, string, static_cast<LONG>(n));
}

LONG PjlTextAppendByte(PjlText* text, char byte) {
    if (PjlTextReserve(text, 1) != 0) return -1;
    text->data[text->length++] = byte;
    return 0;
}

void PjlTextTruncate(PjlText* text, LONG length) {
    if (text == nullptr || text->data == nullptr || length < 0 || length > text->length) return;
    std::memset(text->data + length, 0, static_cast<size_t>(text->length - length));
    text->length = length;
}

void PjlTextRelease(PjlText* text) {
    if (text == nullptr) return;
    std::free(text->data);
    text->data = nullptr;
    text->capacity = 0;
    text->length = 0;
}

// ---- Tokens and lines -------------------------------------------------------------------

const char* PjlTokenProblem(const char* token, size_t length, bool isValue) {
    if (length == 0) return isValue ? nullptr : "empty name";
    if (length >= kPjlTokenSize) return isValue ? "value longer than 271 bytes" : "name longer than 271 bytes";
    // A double quote is an ordinary character of a token; a line end, a blank or a control
    // byte would split or hide a line and is refused.
    for (size_t i = 0; i < length; ++i) {
        const char c = token[i];
        if (c == '\r' || c == '\n') return "line end inside a token";
        if (IsBlank(c)) return "blank inside a token";
        if (IsControl(c)) return "control byte inside a token";
    }
    return nullptr;
}

LONG ExcParsePjlLineEx(const char* text, char* name, char* value, const char** why) {
    if (why != nullptr) *why = nullptr;
    if (text == nullptr || name == nullptr || value == nullptr) return 0;
    const char* p = SkipBlanks(text);
    if (*p == '\0') return 0;
    if (std::strncmp(p, "@PJL", 4) != 0) return Fail(why, "line does not begin with @PJL");
    p = SkipBlanks(p + 4);
    if (std::strncmp(p, "SET", 3) != 0) return Fail(why, "@PJL is not followed by SET");
    p = SkipBlanks(p + 3);
    const char* reason = nullptr;
    p = CopyToken(p, name, false, &reason);
    if (p == nullptr) return Fail(why, reason);
    p = SkipBlanks(p);
    if (*p != '=') return Fail(why, "no \"=\" after the name");
    p = SkipBlanks(p + 1);
    p = CopyToken(p, value, true, &reason);
    if (p == nullptr) return Fail(why, reason);
    p = SkipBlanks(p);
    if (p[0] != '\r' || p[1] != '\n') return Fail(why, "line does not end with CR LF");
    p += 2;
    const ptrdiff_t consumed = p - text;
    if (consumed > 0x7FFFFFFF) return Fail(why, "line too long");
    return static_cast<LONG>(consumed);
}

LONG ExcParsePjlLine(const char* text, char* name, char* value) { return ExcParsePjlLineEx(text, name, value, nullptr); }

LONG ExcWritePjlLine(PjlText* text, const char* name, const char* value) {
    if (text == nullptr || name == nullptr || value == nullptr) return -1;
    const size_t nameLength = std::strlen(name);
    const size_t valueLength = std::strlen(value);
    if (PjlTokenProblem(name, nameLength, false) != nullptr || PjlTokenProblem(value, valueLength, true) != nullptr)
        return -1;
    const LONG need = static_cast<LONG>(9 + nameLength + 3 + valueLength + 3 + 1);
    if (PjlTextReserve(text, need) != 0) return -1;
    PjlTextAppend(text, "@PJL SET ");
    PjlTextAppend(text, name);
    PjlTextAppend(text, " = ");
    PjlTextAppend(text, value);
    PjlTextAppend(text, " \r\n");
    return 0;
}

void ExcFindPjlValue(const char* block, const char* name, char* value) {
    if (value == nullptr) return;
    value[0] = '\0';
    if (block == nullptr || name == nullptr) return;
    char lineName[kPjlTokenSize];
    const char* p = block;
    for (;;) {
        value[0] = '\0';
        const LONG n = ExcParsePjlLine(p, lineName, value);
        if (n <= 0) {
            value[0] = '\0';
            return;
        }
        if (std::strcmp(lineName, name) == 0) return;
        p += n;
    }
}

LONG ExcDiffBlocks(PjlText* out, const char* base, const char* current, const char* update) {
    if (out == nullptr || current == nullptr) return 0;
    char name[kPjlTokenSize], v[kPjlTokenSize], b[kPjlTokenSize], u[kPjlTokenSize];
    for (const char* p = current;;) {
        const LONG n = ExcParsePjlLine(p, name, v);
        if (n <= 0) break;
        p += n;
        ExcFindPjlValue(base, name, b);
        if (b[0] == '\0') continue;  // variables the base does not set are never reported
        u[0] = '\0';
        if (update != nullptr) ExcFindPjlValue(update, name, u);
        bool write;
        if (std::strcmp(v, b) != 0)
            write = !(u[0] != '\0' && std::strcmp(v, u) == 0);  // not when it took what was asked
        else
            write = u[0] != '\0' && std::strcmp(u, v) != 0;  // the request did not take
        if (write && ExcWritePjlLine(out, name, v) != 0) return -1;
    }
    return 0;
}
