#include "model/model_reader.h"

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <new>

#include "model/char_class.h"
#include "model/command_templates.h"
#include "model/condition_compiler.h"
#include "model/model_lexer.h"
#include "model/model_statements.h"
#include "settings/cfg_alloc.h"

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
// Dispatch

namespace {

// The condition statements read their values as expressions of their own; every other
// statement's quoted strings are decoded by the quoted-string rules, <hex> included.
bool DecodesQuotedStrings(std::string_view keyword) {
    static constexpr std::string_view kConditionKeywords[] = {"Judge",       "Item",  "Action",   "Transact",
                                                              "AlertAction", "Alert", "Exclusive"};
    for (std::string_view k : kConditionKeywords)
        if (keyword == k) return false;
    return true;
}

}  // namespace

int MdlDispatchStatement(ModelParseState* state, StatementTokens* tokens) {
    std::string_view keyword = tokens->keyword.View();
    state->rejectReason.clear();
    // A malformed hex section decodes by the quoted-string rules (characters that are no hex
    // digit are skipped); check points it out.
    if (std::string why; DecodesQuotedStrings(keyword) && !MdlCheckHexSections(tokens->value.View(), &why))
        MdlWarn(state, std::string(keyword) + ": " + why + "; it is decoded skipping what is no hex digit");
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

// A description file read whole with one read: far cheaper than mapping and unmapping a view
// of a file this small, and a cache hit reads the file for its FileVersion each time.
class MappedFile {
public:
    // With a limit, only the file's first `limit` bytes are read; Whole() says whether that
    // was all of it.
    explicit MappedFile(LPCWSTR path, size_t limit = SIZE_MAX) {
        if (path == nullptr) return;
        HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) return;
        LARGE_INTEGER size{};
        if (GetFileSizeEx(file, &size) && size.QuadPart >= 0 && size.QuadPart <= 0x7FFFFFFF) {
            try {
                whole_ = static_cast<size_t>(size.QuadPart) <= limit;
                bytes_.resize(std::min(static_cast<size_t>(size.QuadPart), limit));
                DWORD got = 0;
                ok_ = bytes_.empty() ||
                      (ReadFile(file, bytes_.data(), static_cast<DWORD>(bytes_.size()), &got, nullptr) &&
                       got == bytes_.size());
            } catch (const std::bad_alloc&) {
                ok_ = false;
            }
        }
        CloseHandle(file);
    }
    bool Ok() const { return ok_; }
    bool Whole() const { return whole_; }
    std::string_view Bytes() const { return bytes_; }

private:
    std::string bytes_;
    bool ok_ = false;
    bool whole_ = false;
};

// The FileVersion statement's value among the bytes, as MdlConvertFileVersion gives it. With
// `whole` false the bytes are the file's beginning only: a statement found there counts only
// when it ends before the cut, where the whole file's reading would have ended it too.
bool FindFileVersion(std::string_view bytes, bool whole, StatementTokens* tokens, WCHAR* version16) {
    ModelFileReader reader(bytes);
    reader.codePage = GetACP();
    int rc = kMdlReadOk;
    while (rc == kMdlReadOk || rc == kMdlReadMalformed) {
        rc = MdlReadStatement(tokens, &reader);
        if (!whole && reader.pos >= bytes.size()) return false;
        if (rc == kMdlReadOk && tokens->keyword.View() == "FileVersion") {
            MdlConvertFileVersion(tokens->value.View(), version16);
            return true;
        }
    }
    return whole;
}

// Indented lines under a statement are not part of it: its value ended at its own line end.
// A condition written over several lines that way is cut to its first line, so the lines
// are named for `qsvl model check`.
void WarnPassedLines(ModelParseState* state, const StatementTokens& tokens, MdlPassedLines passed) {
    std::string statement(tokens.keyword.View());
    if (!tokens.word1.Empty()) statement += " " + std::string(tokens.word1.View());
    std::string lines = passed.count == 1 ? "line " + std::to_string(passed.first)
                                          : "lines " + std::to_string(passed.first) + "-" +
                                                std::to_string(passed.first + passed.count - 1);
    MdlWarn(state, statement + " ends at its own line; the indented " + lines + " below it " +
                       (passed.count == 1 ? "is" : "are") +
                       " not read (a value goes on to the next line only inside quotes, parentheses or braces)");
}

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
            const MdlPassedLines passed = MdlIndentedLinesAfter(&reader);
            rc = MdlDispatchStatement(state.get(), tokens.get());
            if (passed.count > 0) WarnPassedLines(state.get(), *tokens, passed);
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
    std::unique_ptr<StatementTokens> tokens(new (std::nothrow) StatementTokens());
    if (!tokens) return 1;
    // The version stands near the top of a description file: its first kilobytes are read,
    // and the whole file only when the statement is not found there.
    constexpr size_t kHeadBytes = 8192;
    {
        MappedFile head(path, kHeadBytes);
        if (!head.Ok()) return 1;
        if (FindFileVersion(head.Bytes(), head.Whole(), tokens.get(), version16) || head.Whole()) return 1;
    }
    MappedFile file(path);
    if (file.Ok()) FindFileVersion(file.Bytes(), true, tokens.get(), version16);
    return 1;
}

LPWSTR MdlGetModelFilePath(HANDLE printer) {
    // The record's size first, then the record into a buffer of that size.
    DWORD needed = 0;
    GetPrinterDriverW(printer, nullptr, 2, nullptr, 0, &needed);
    if (needed < sizeof(DRIVER_INFO_2W)) return nullptr;
    std::unique_ptr<std::uint64_t[]> record(new (std::nothrow) std::uint64_t[(needed + 7) / 8]());
    if (!record) return nullptr;
    auto* bytes = reinterpret_cast<LPBYTE>(record.get());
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

const std::vector<ParseDiagnostic>& MdlParseDiagnostics(const ModelParseState* state) { return state->diagnostics; }

bool MdlParseHasNodes(const ModelParseState* state) { return state != nullptr && state->FirstNode() != nullptr; }
