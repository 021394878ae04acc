// The model description file's lexer: the token buffers and the parse arena, the notes
// against the current statement, and the cutting of the file into statements.
#include "model/model_lexer.h"

#include <new>

#include "model/char_class.h"

// ---------------------------------------------------------------------------
// Buffers and the arena

bool TokenBuffer::Grow() {
    try {
        text.resize(text.size() + kGrowStep, '\0');
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

void* ParseArena::Allocate(size_t bytes) {
    size_t words = (bytes + 7) / 8;
    if (words == 0) words = 1;
    if (words > freeWords_) {
#if defined(__SANITIZE_ADDRESS__)
        // Under the address sanitizer every allocation is a block of its own, so that an
        // overrun of one is caught rather than landing in the next.
        const size_t chunk = words;
#else
        const size_t chunk = words > kChunkWords / 4 ? words : kChunkWords;
#endif
        std::unique_ptr<std::uint64_t[]> block(new (std::nothrow) std::uint64_t[chunk]());
        if (!block) return nullptr;
        std::uint64_t* start = block.get();
        try {
            blocks_.push_back(std::move(block));
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
        if (chunk == words) {  // a large block of its own; the current chunk's rest stays in use
            used_ += words * 8;
            return start;
        }
        free_ = start;
        freeWords_ = chunk;
    }
    void* p = free_;
    free_ += words;
    freeWords_ -= words;
    used_ += words * 8;
    return p;
}

char* ParseArena::CopyText(std::string_view text) {
    char* p = static_cast<char*>(Allocate(text.size() + 1));
    if (p != nullptr && !text.empty()) std::memcpy(p, text.data(), text.size());
    return p;
}

void MdlFreeParseState(ModelParseState* state) { delete state; }

void MdlNote(ModelParseState* state, std::string reason) {
    if (state == nullptr) return;
    try {
        state->diagnostics.push_back({state->currentLine, std::move(reason)});
    } catch (const std::bad_alloc&) {
    }
}

void MdlWarn(ModelParseState* state, std::string reason) {
    if (state == nullptr) return;
    try {
        state->diagnostics.push_back({state->currentLine, std::move(reason), true});
    } catch (const std::bad_alloc&) {
    }
}

// ---------------------------------------------------------------------------
// Reading bytes

ModelFileReader::ModelFileReader(std::string_view bytes) : data(bytes.data()), size(bytes.size()) {}

namespace {

// Takes the next byte into `current`; false at the end (current unchanged).
bool Take(ModelFileReader* r) {
    if (r->pos >= r->size) return false;
    char c = r->data[r->pos++];
    if (c == '\n' || (c == '\r' && (r->pos >= r->size || r->data[r->pos] != '\n'))) ++r->line;
    r->current = c;
    return true;
}

bool IsLineEnd(char c) { return MdlCharIs(c, kCharLineEnd); }
bool IsBlank(char c) { return MdlCharIs(c, kCharBlank); }

bool IsLeadByte(const ModelFileReader* r, char c) {
    auto b = static_cast<BYTE>(c);
    return b >= 0x80 && r->codePage != 0 && IsDBCSLeadByteEx(r->codePage, b);
}

// Finds the next statement start. kMdlReadOk leaves the keyword's first byte current.
int FindStatement(ModelFileReader* r, int* startLine) {
    for (;;) {
        int line = r->line;
        if (!Take(r)) return kMdlReadEnd;
        char c = r->current;
        if (c == '*') {
            if (!Take(r)) return kMdlReadEnd;
            c = r->current;
            if (c != '%') {
                *startLine = line;
                return kMdlReadOk;
            }
        }
        if (IsLineEnd(c)) continue;
        // The rest of a line that starts no statement; its bytes before the line end count no
        // line, so they are passed over without Take.
        size_t end = r->pos;
        while (end < r->size && !IsLineEnd(r->data[end])) ++end;
        if (end > r->pos) r->current = r->data[end - 1];
        r->pos = end;
        if (!Take(r)) return kMdlReadEnd;
    }
}

// Collects characters of the class into the buffer, starting with the current byte;
// the first other byte stays current.
int Collect(ModelFileReader* r, TokenBuffer* buf, BYTE flag) {
    while (MdlCharIs(r->current, flag)) {
        if (!buf->Append(r->current)) return kMdlReadNoMemory;
        if (!Take(r)) return kMdlReadEnd;
    }
    return kMdlReadOk;
}

int SkipBlanks(ModelFileReader* r) {
    while (IsBlank(r->current))
        if (!Take(r)) return kMdlReadEnd;
    return kMdlReadOk;
}

int Malformed(ModelFileReader* r, const char* why) {
    r->error = why;
    return kMdlReadMalformed;
}

int ReadValue(ModelFileReader* r, TokenBuffer* value) {
    do {
        if (!Take(r)) return kMdlReadEnd;
    } while (IsBlank(r->current));
    bool quoted = false;
    int parens = 0;
    int braces = 0;
    for (;;) {
        char c = r->current;
        if (IsLineEnd(c) && !quoted && parens == 0 && braces == 0) return kMdlReadOk;
        if (!value->Append(c)) return kMdlReadNoMemory;
        switch (c) {
        case '"':
            quoted = !quoted;
            break;
        case '(':
            if (quoted) return Malformed(r, "'(' inside a quoted string");
            ++parens;
            break;
        case ')':
            if (quoted) return Malformed(r, "')' inside a quoted string");
            if (parens == 0) return Malformed(r, "')' without an open parenthesis");
            --parens;
            break;
        case '{':
            if (quoted) return Malformed(r, "'{' inside a quoted string");
            if (parens > 0) return Malformed(r, "'{' inside parentheses");
            ++braces;
            break;
        case '}':
            if (quoted) return Malformed(r, "'}' inside a quoted string");
            if (parens > 0) return Malformed(r, "'}' inside parentheses");
            if (braces == 0) return Malformed(r, "'}' without an open brace");
            --braces;
            break;
        case '%':
            if (quoted) {
                if (!Take(r)) return kMdlReadEnd;
                if (IsLineEnd(r->current)) return Malformed(r, "'%' escape at the end of a line");
                if (!value->Append(r->current)) return kMdlReadNoMemory;
            }
            break;
        default:
            if (IsLeadByte(r, c)) {
                if (!Take(r)) return kMdlReadEnd;
                if (!value->Append(r->current)) return kMdlReadNoMemory;
            }
            break;
        }
        if (!Take(r)) return kMdlReadEnd;
    }
}

}  // namespace

MdlPassedLines MdlIndentedLinesAfter(const ModelFileReader* r) {
    MdlPassedLines passed;
    if (r == nullptr || r->data == nullptr) return passed;
    size_t p = r->pos;
    int line = r->line;
    // A statement's value ends with its line end taken; of a CR LF pair only the CR.
    if (r->current == '\r' && p < r->size && r->data[p] == '\n') {
        ++p;
        ++line;
    }
    while (p < r->size && IsBlank(r->data[p])) {
        bool text = false;
        while (p < r->size && !IsLineEnd(r->data[p])) text |= !IsBlank(r->data[p++]);
        if (!text) break;
        if (passed.count++ == 0) passed.first = line;
        if (p < r->size && r->data[p] == '\r') ++p;
        else if (p < r->size && r->data[p] == '\n') ++p;
        else break;
        if (r->data[p - 1] == '\r' && p < r->size && r->data[p] == '\n') ++p;
        ++line;
    }
    return passed;
}

int MdlReadStatement(StatementTokens* tokens, ModelFileReader* reader) {
    tokens->Clear();
    reader->error = nullptr;
    int line = reader->line;
    int rc = FindStatement(reader, &line);
    if (rc != kMdlReadOk) return rc;
    tokens->line = line;
    if ((rc = Collect(reader, &tokens->keyword, kCharKeyword)) != kMdlReadOk) return rc;
    if (tokens->keyword.Empty()) return Malformed(reader, "no keyword after '*'");
    if (IsLineEnd(reader->current)) return kMdlReadOk;
    if ((rc = SkipBlanks(reader)) != kMdlReadOk) return rc;
    if (reader->current != ':') {
        if ((rc = Collect(reader, &tokens->word1, kCharWord)) != kMdlReadOk) return rc;
        if (tokens->word1.Empty()) return Malformed(reader, "a keyword followed by neither a word nor ':'");
        if ((rc = SkipBlanks(reader)) != kMdlReadOk) return rc;
    }
    if (reader->current != ':') {
        if ((rc = Collect(reader, &tokens->word2, kCharWord)) != kMdlReadOk) return rc;
        if (tokens->word2.Empty()) return Malformed(reader, "a word followed by a character that is no word");
        if ((rc = SkipBlanks(reader)) != kMdlReadOk) return rc;
        if (reader->current != ':') return Malformed(reader, "more than two words, or no ':' after the words");
    }
    return ReadValue(reader, &tokens->value);
}
