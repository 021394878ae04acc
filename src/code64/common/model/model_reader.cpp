#include "model/model_reader.h"

#include <mutex>
#include <new>

#include "model/char_class.h"
#include "model/command_templates.h"
#include "model/condition_compiler.h"
#include "model/model_statements.h"
#include "settings/cfg_alloc.h"

// ---------------------------------------------------------------------------
// Buffers and the arena

bool TokenBuffer::Append(char c) {
    if (length >= Capacity()) {
        try {
            text.resize(text.size() + kGrowStep, '\0');
        } catch (const std::bad_alloc&) {
            return false;
        }
    }
    text[length++] = c;
    text[length] = '\0';
    return true;
}

void* ParseArena::Allocate(size_t bytes) {
    size_t words = (bytes + 7) / 8;
    if (words == 0) words = 1;
    std::unique_ptr<std::uint64_t[]> block(new (std::nothrow) std::uint64_t[words]());
    if (!block) return nullptr;
    void* p = block.get();
    try {
        blocks_.push_back(std::move(block));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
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

// ---------------------------------------------------------------------------
// Keyword table

const MdlKeywordRow g_mdlKeywordTable[24] = {
    {"FileVersion", MdlParseFileVersion},
    {"OpenUI", MdlParseOpenUI},
    {"CloseUI", MdlParseCloseUI},
    {"NumericValue", MdlParseNumericValue},
    {"StringValue", MdlParseStringValue},
    {"PageValue", MdlParsePageValue},
    {"PageMMValue", MdlParsePageMMValue},
    {"SlotPaper", MdlParseSlotPaper},
    {"TTFS", MdlParseTTFS},
    {"OptionCommand", MdlParseOptionCommand},
    {"CommandGroup", MdlParseCommandGroup},
    {"CommandString", MdlParseCommandString},
    {"DeviceFonts", MdlParseDeviceFonts},
    {"FontCartridge", MdlParseFontCartridge},
    {"UIResDLLName", MdlParseUIResDLLName},
    {"ExcDepDLLName", MdlParseExcDepDLLName},
    {"Judge", MdlParseJudge},
    {"Item", MdlParseItem},
    {"Action", MdlParseAction},
    {"Transact", MdlParseTransact},
    {"Alert", MdlParseAlert},
    {"AlertAction", MdlParseAlertAction},
    {"Exclusive", MdlParseExclusive},
    {nullptr, nullptr},
};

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
        do {
            if (!Take(r)) return kMdlReadEnd;
        } while (!IsLineEnd(r->current));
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

// ---------------------------------------------------------------------------
// Dispatch

int MdlDispatchStatement(ModelParseState* state, StatementTokens* tokens) {
    std::string_view keyword = tokens->keyword.View();
    state->rejectReason.clear();
    bool ran = false;
    if (!state->openKey.empty()) {
        int accepted = 0;
        if (keyword == state->openKey) {
            accepted = MdlParseOptionLine(state, tokens);
            ran = true;
        } else if (keyword.size() == 7 + state->openKey.size() && keyword.starts_with("Default") &&
                   keyword.substr(7) == state->openKey) {
            accepted = MdlParseDefault(state, tokens);
            ran = true;
        }
        if (ran && accepted == 1) return 0;
    }
    int row = -1;
    DWORD hit = state->lastKeywordHit;
    if (hit >= 1 && hit <= kMdlKeywordCount && keyword == g_mdlKeywordTable[hit - 1].keyword) {
        row = static_cast<int>(hit) - 1;
    } else {
        for (int i = 0; g_mdlKeywordTable[i].keyword != nullptr; ++i) {
            if (keyword == g_mdlKeywordTable[i].keyword) {
                row = i;
                break;
            }
        }
    }
    if (row < 0) {
        state->lastKeywordHit = 0;
        if (!ran) MdlNote(state, "unknown keyword \"" + std::string(keyword) + "\"");
        else MdlNote(state, "statement not taken: " + state->rejectReason);
        return 3;
    }
    state->lastKeywordHit = static_cast<DWORD>(row) + 1;
    if (g_mdlKeywordTable[row].handler(state, tokens) == 1) return 0;
    MdlNote(state, std::string(keyword) + " not taken: " +
                       (state->rejectReason.empty() ? std::string("rejected") : state->rejectReason));
    return 3;
}

// ---------------------------------------------------------------------------
// Compiling

namespace {

// The condition name lists are process-wide, so compiles in one process run one at a time.
std::mutex g_compileMutex;

// A mapped description file; an empty file has no view.
class MappedFile {
public:
    explicit MappedFile(LPCWSTR path) {
        if (path == nullptr) return;
        HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) return;
        LARGE_INTEGER size{};
        if (!GetFileSizeEx(file, &size) || size.QuadPart < 0) {
            CloseHandle(file);
            return;
        }
        size_ = static_cast<size_t>(size.QuadPart);
        if (size_ == 0) {
            CloseHandle(file);
            ok_ = true;
            return;
        }
        HANDLE mapping = CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
        CloseHandle(file);
        if (mapping == nullptr) return;
        view_ = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0);
        CloseHandle(mapping);
        ok_ = view_ != nullptr;
    }
    ~MappedFile() {
        if (view_ != nullptr) UnmapViewOfFile(view_);
    }
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    bool Ok() const { return ok_; }
    std::string_view Bytes() const {
        return view_ ? std::string_view(static_cast<const char*>(view_), size_) : std::string_view();
    }

private:
    void* view_ = nullptr;
    size_t size_ = 0;
    bool ok_ = false;
};

std::string_view ReaderError(const ModelFileReader& r) { return r.error ? r.error : "malformed statement"; }

ModelParseState* CompileBytes(std::string_view bytes) {
    std::lock_guard<std::mutex> lock(g_compileMutex);
    std::unique_ptr<StatementTokens> tokens(new (std::nothrow) StatementTokens());
    std::unique_ptr<ModelParseState> state(new (std::nothrow) ModelParseState());
    if (!tokens || !state) return nullptr;
    ModelFileReader reader(bytes);
    reader.codePage = GetACP();
    MdlClearNameLists();
    int rc = kMdlReadOk;
    while (rc == kMdlReadOk || rc == kMdlReadMalformed) {
        rc = MdlReadStatement(tokens.get(), &reader);
        state->currentLine = tokens->line;
        if (rc == kMdlReadOk) {
            rc = MdlDispatchStatement(state.get(), tokens.get());
        } else if (rc == kMdlReadMalformed) {
            std::string where = reader.line != tokens->line ? " (at line " + std::to_string(reader.line) + ")" : "";
            MdlNote(state.get(), "malformed statement: " + std::string(ReaderError(reader)) + where);
        } else if (rc == kMdlReadEnd && !tokens->keyword.Empty()) {
            MdlNote(state.get(), "the file ends inside the statement \"" + std::string(tokens->keyword.View()) +
                                     "\"; it is dropped");
        }
    }
    MdlFreeNameLists();
    if (rc != kMdlReadEnd) return nullptr;
    return state.release();
}

}  // namespace

ModelParseState* MdlCompileModelText(std::string_view bytes) { return CompileBytes(bytes); }

ModelParseState* MdlCompileModelFile(LPCWSTR path) {
    MappedFile file(path);
    if (!file.Ok()) return nullptr;
    return CompileBytes(file.Bytes());
}

LONG MdlReadFileVersion(LPCWSTR path, WCHAR* version16) {
    if (version16 == nullptr) return 1;
    MappedFile file(path);
    if (!file.Ok()) return 1;
    std::unique_ptr<StatementTokens> tokens(new (std::nothrow) StatementTokens());
    if (!tokens) return 1;
    ModelFileReader reader(file.Bytes());
    reader.codePage = GetACP();
    int rc = kMdlReadOk;
    while (rc == kMdlReadOk || rc == kMdlReadMalformed) {
        rc = MdlReadStatement(tokens.get(), &reader);
        if (rc == kMdlReadOk && tokens->keyword.View() == "FileVersion") {
            MdlConvertFileVersion(tokens->value.View(), version16);
            break;
        }
    }
    return 1;
}

LPWSTR MdlGetModelFilePath(HANDLE printer) {
    DWORD needed = 0;
    if (GetPrinterDriverW(printer, nullptr, 2, nullptr, 0, &needed) || GetLastError() != ERROR_INSUFFICIENT_BUFFER ||
        needed < sizeof(DRIVER_INFO_2W))
        return nullptr;
    std::unique_ptr<std::uint64_t[]> buffer(new (std::nothrow) std::uint64_t[(needed + 7) / 8]());
    if (!buffer) return nullptr;
    auto* bytes = reinterpret_cast<LPBYTE>(buffer.get());
    if (!GetPrinterDriverW(printer, nullptr, 2, bytes, needed, &needed)) return nullptr;
    const auto* info = reinterpret_cast<const DRIVER_INFO_2W*>(bytes);
    if (info->pDataFile == nullptr) return nullptr;
    size_t n = 0;
    while (info->pDataFile[n] != 0) ++n;
    auto* path = static_cast<LPWSTR>(CfgAlloc((n + 1) * sizeof(WCHAR)));
    if (path == nullptr) return nullptr;
    std::memcpy(path, info->pDataFile, (n + 1) * sizeof(WCHAR));
    return path;
}
