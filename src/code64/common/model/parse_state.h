// The in-memory form of a model description file while it is being compiled.
//
// The reader cuts the file into statements (StatementTokens), the statement handlers
// fill one ModelParseState: the 15944-byte image header buffer (file version, node
// table, command groups, fonts, module names, written as addresses at parse time),
// the list of all nodes with their value records, and the condition and command
// records. The image serialiser copies these records into the ModelImage, where the
// same layouts are stored with offsets in place of addresses; that is why every
// record below keeps its exact x64 size and field offsets.
//
// Every record is allocated from the state's arena and freed with the state, so
// records shared between nodes (a variant or Identity node takes over the value
// records of another) are freed exactly once.
#pragma once

#include <platform/wintypes.h>

#include "qsvl/model.h"
#include "qsvl/model_image.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// ---------------------------------------------------------------------------
// Tokens of one statement

// Growable NUL-terminated byte buffer. Starts with room for 1024 characters and
// grows by 1024 at a time. Handlers reuse `length` as their read cursor.
struct TokenBuffer {
    static constexpr size_t kGrowStep = 1024;
    std::vector<char> text;   // capacity + 1 bytes, always NUL-terminated at `length`
    size_t length = 0;

    TokenBuffer() : text(kGrowStep + 1, '\0') {}
    size_t Capacity() const { return text.size() - 1; }
    const char* Data() const { return text.data(); }
    std::string_view View() const { return {text.data(), length}; }
    bool Empty() const { return length == 0; }
    void Clear() {
        length = 0;
        text[0] = '\0';
    }
    // Appends one byte; false when memory ran out. Inline: the lexer calls it for every byte
    // of a model file, and only a full buffer takes the call that grows it.
    bool Append(char c) {
        if (length >= Capacity() && !Grow()) return false;
        text[length++] = c;
        text[length] = '\0';
        return true;
    }
    // Adds kGrowStep bytes of room; false when memory ran out.
    bool Grow();
};

// The keyword, the first word, the second word and the value of one statement.
struct StatementTokens {
    TokenBuffer keyword;
    TokenBuffer word1;
    TokenBuffer word2;
    TokenBuffer value;
    int line = 0;             // line on which the statement began (diagnostics)
    void Clear() {
        keyword.Clear();
        word1.Clear();
        word2.Clear();
        value.Clear();
    }
};

// Nodes, value records, command groups and fonts are the parse-time structs of
// model_image.h (ParseModelNode, ParseValueEntry, ..., ParseFontRecord).

struct CommandStringRecord {
    CommandStringRecord* next;
    LONG number;
    LONG size;          // text length including the terminator
    char* text;
};
static_assert(sizeof(CommandStringRecord) == 24);

// ---------------------------------------------------------------------------
// Conditions

struct JudgeOp {
    WORD op;        // 1 push setting, 2 push constant, 3 operator
    WORD operand;
};
static_assert(sizeof(JudgeOp) == 4);

struct JudgeRecord {
    JudgeRecord* next;
    LONG number;
    LONG programSize;   // bytes, end record included
    JudgeOp* program;
};
static_assert(sizeof(JudgeRecord) == 24);

// Item entry.
struct ValueCondition {
    ValueCondition* next;
    ULONGLONG disable;       // Judge numbers at parse time
    ULONGLONG hide;
    ULONGLONG information;
    WORD value;
    BYTE reserved[6];
};
static_assert(sizeof(ValueCondition) == 40);

struct ActionEntry {
    ActionEntry* next;
    WORD target;
    SHORT targetKind;   // 0 setting, 1 page or dialog
    DWORD reserved;
    LONG value;
    DWORD reserved2;
};
static_assert(sizeof(ActionEntry) == 24);
static_assert(offsetof(ActionEntry, value) == 16);

struct TransactEntry {
    TransactEntry* next;
    ULONGLONG judge;    // Judge number
    ULONGLONG action;   // Action number
};
static_assert(sizeof(TransactEntry) == 24);

struct AlertEntry {
    AlertEntry* next;
    ULONGLONG judge;
    WORD messageKey;
    SHORT icon;
    SHORT buttons;
    SHORT timing;
    ULONGLONG alertAction;
};
static_assert(sizeof(AlertEntry) == 32);
static_assert(offsetof(AlertEntry, messageKey) == 16);

struct AlertActionEntry {
    AlertActionEntry* next;
    SHORT button;
    BYTE reserved[6];
    ULONGLONG transact;
    SHORT pageId;
    SHORT controlId;
    DWORD reserved2;
};
static_assert(sizeof(AlertActionEntry) == 32);
static_assert(offsetof(AlertActionEntry, pageId) == 24);

// NodeConditionBlock, the Exclusive entry.
struct ExclusiveEntry {
    ExclusiveEntry* next;
    ULONGLONG disable;
    ULONGLONG hide;
    ULONGLONG item;
    ULONGLONG alert;
    ULONGLONG transact;
    ULONGLONG transact2;
    ULONGLONG information;
    SHORT nameKey;
    BYTE reserved[6];
};
static_assert(sizeof(ExclusiveEntry) == 72);
static_assert(offsetof(ExclusiveEntry, nameKey) == 64);

// Record of a numbered statement (Item, Action, Transact, Alert, AlertAction).
template <typename Entry>
struct StatementRecord {
    StatementRecord* next;
    LONG number;
    LONG reserved;
    Entry* first;
};
using ItemRecord = StatementRecord<ValueCondition>;
using ActionRecord = StatementRecord<ActionEntry>;
using TransactRecord = StatementRecord<TransactEntry>;
using AlertRecord = StatementRecord<AlertEntry>;
using AlertActionRecord = StatementRecord<AlertActionEntry>;
static_assert(sizeof(ItemRecord) == 24);

// ---------------------------------------------------------------------------
// The parse state

// Zero-filled allocations that live as long as the state.
class ParseArena {
public:
    // Zero-filled block of `bytes` (8-byte aligned), or null when memory ran out.
    void* Allocate(size_t bytes);
    template <typename T>
    T* New() { return static_cast<T*>(Allocate(sizeof(T))); }
    // Copy of the bytes with a terminating NUL, or null.
    char* CopyText(std::string_view text);
    size_t BytesUsed() const { return used_; }

private:
    // Allocations are cut from zero-filled chunks of kChunkWords words (a larger one alone).
    static constexpr size_t kChunkWords = 4096;
    std::vector<std::unique_ptr<std::uint64_t[]>> blocks_;
    std::uint64_t* free_ = nullptr;  // the unused rest of the newest chunk
    size_t freeWords_ = 0;
    size_t used_ = 0;
};

// One statement the compiler did not take: where and why.
struct ModelParseState {
    BYTE header[kImageHeaderSize] = {};

    std::string openKey;            // open block key without '*', empty when none
    SHORT openNodeKey = 0;
    SHORT openVariant = 0;
    bool openIsVariant = false;     // the open block is a variant of an earlier block
    DWORD lastKeywordHit = 0;       // index + 1 of the previous keyword hit, 0 none

    CommandStringRecord* commandStrings = nullptr;
    JudgeRecord* judges = nullptr;
    ItemRecord* items = nullptr;
    ActionRecord* actions = nullptr;
    TransactRecord* transacts = nullptr;
    AlertActionRecord* alertActions = nullptr;
    AlertRecord* alerts = nullptr;
    ExclusiveEntry* exclusives = nullptr;

    // Our own bookkeeping: tails for appending, the arena, and the reasons why
    // statements were not taken (for `qsvl model check`).
    ParseModelNode* lastNode = nullptr;
    ParseArena arena;
    std::vector<ParseDiagnostic> diagnostics;
    int currentLine = 0;            // line of the statement being handled
    std::string rejectReason;       // set by a handler that rejects its statement
    size_t programBytes = 0;        // bytes of all JudgePrograms so far
    // Line of the first OpenUI of each block (name key, and variant for a variant block),
    // so that a second declaration can be reported against the first.
    std::unordered_map<std::uint64_t, int> blockLines;
    // The statement that first took each number of a numbered kind (key: kind << 32 |
    // number), so that a second statement with that number is refused and named against it.
    struct NumberedLine {
        int line = 0;
        std::string word;  // the statement's first word, as written ("Judge801=MarginOn")
    };
    std::unordered_map<std::uint64_t, NumberedLine> numberLines;

    // Address stored in a header slot, or null.
    void* HeaderPointer(size_t offset) const {
        std::uintptr_t v = 0;
        std::memcpy(&v, header + offset, sizeof v);
        return reinterpret_cast<void*>(v);
    }
    void SetHeaderPointer(size_t offset, const void* p) {
        auto v = reinterpret_cast<std::uintptr_t>(p);
        std::memcpy(header + offset, &v, sizeof v);
    }
    LONG HeaderLong(size_t offset) const {
        LONG v = 0;
        std::memcpy(&v, header + offset, sizeof v);
        return v;
    }
    void SetHeaderLong(size_t offset, LONG v) { std::memcpy(header + offset, &v, sizeof v); }
    ParseModelNode* FirstNode() const { return static_cast<ParseModelNode*>(HeaderPointer(kImgNodeList)); }
};
