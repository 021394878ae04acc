/*
 * Turns model statements, one at a time, into records linked onto the parse state. ConditionLexer
 * cuts a condition into tokens, ConditionCompiler writes them as postfix records, and
 * MdlValidateProgram checks the result before it is copied into the arena. Block statements are
 * cut into words whose position alone decides their field. Names go into process-wide lists as
 * statements are read, so a reference by name finds only earlier statements, while one by number
 * is taken without checking that the statement exists. Handlers return 1, or 0 with a reason in
 * the state; an unknown word inside a block is reported and the statement kept.
 */
#include "model/condition_compiler.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>

#include "model/char_class.h"
#include "model/model_reader.h"
#include "model/model_statements.h"
#include "settings/message_table.h"
#include "settings/name_tables.h"
#include "settings/page_table.h"

// ---------------------------------------------------------------------------
// Name lists

namespace {

// Holds its own copy of the name, because EnterName receives only a view into the statement's
// text.
struct NamedStatement {
    std::string name;
    LONG number;
};

// One list per kind, indexed by MdlStatementKind (slot 0 unused). Process-wide: a
// compile clears them at its start and frees them at its end; compiles are serialised.
std::vector<NamedStatement> g_nameLists[7];

// Running out of memory here loses only the name: a later reference by that name then resolves to
// 0. A name entered twice gets two entries, and MdlFindStatementName returns the number of the
// first.
void EnterName(int kind, std::string_view name, LONG number) {
    try {
        g_nameLists[kind].push_back({std::string(name), number});
    } catch (const std::bad_alloc&) {
    }
}

// Name part of a statement's first word: the text after its '='.
std::string_view StatementName(std::string_view word) {
    // "Judge5=Duplex" gives "Duplex"; "Judge5" has no '=' and gives an empty view, for which
    // NumberedStatement enters no name.
    size_t eq = word.find('=');
    return eq == std::string_view::npos ? std::string_view() : word.substr(eq + 1);
}

}  // namespace

void MdlClearNameLists() {
    // Clearing keeps each vector's capacity for the compile that follows; MdlFreeNameLists is the
    // one that gives the memory back.
    for (auto& list : g_nameLists) list.clear();
}

void MdlFreeNameLists() {
    // The swap hands the old storage to an empty temporary, which frees it at once; clear() alone
    // would keep it allocated.
    for (auto& list : g_nameLists) std::vector<NamedStatement>().swap(list);
}

LONG MdlFindStatementName(int kind, std::string_view name) {
    // The kind is also the array index, so a value outside 1 to 6 has to be turned away before the
    // lists are touched.
    if (kind < 1 || kind > 6) return 0;
    for (const auto& entry : g_nameLists[kind])
        if (entry.name == name) return entry.number;
    return 0;
}

// A word that starts with one of the prefixes is read as kind plus number and never falls back to
// the name lists; other words are looked up by name. The comparison is case-sensitive.
LONG MdlResolveReference(std::string_view word, int kind) {
    struct Prefix {
        std::string_view text;
        int kind;
    };
    // The first prefix that fits decides, so AlertAction must stand before Alert: otherwise
    // "AlertAction3" would be taken for an Alert and give 0 in a field that expects an
    // AlertAction.
    static constexpr Prefix kPrefixes[] = {
        {"Judge", kMdlKindJudge},   {"Item", kMdlKindItem},
        {"Action", kMdlKindAction}, {"Transact", kMdlKindTransact},
        {"AlertAction", kMdlKindAlertAction}, {"Alert", kMdlKindAlert},
        {"NULL", kMdlKindNone},
    };
    for (const auto& prefix : kPrefixes) {
        if (!word.starts_with(prefix.text)) continue;
        // "Item4" in a field that expects a Judge ends here with 0. NULL takes the same way out
        // for the six numbered kinds.
        if (prefix.kind != kind) return 0;
        // A number too large for a statement would wrap onto another's: it names nothing.
        LONG number = 0;
        std::string why;
        if (!MdlStatementNumberIn(word, &number, &why)) return 0;
        // Only the range is checked, not whether the statement exists, so "Judge12" may be used in
        // a field before Judge 12 has been read.
        return (number >= 1 && number <= 32767) ? number : 0;
    }
    return MdlFindStatementName(kind, word);
}

// ---------------------------------------------------------------------------
// Setting names

namespace {

// Shared by conditions and Action targets; the caller supplies the second half, since the effect
// of such a name differs between the two.
std::string NoSettingWarning(std::string_view name, std::string_view what) {
    return "\"" + std::string(name) + "\" names no setting: " + std::string(what);
}

}  // namespace

// ---------------------------------------------------------------------------
// Condition tokens

namespace {

// Other stands for two things: a single character that fits no other kind, or, with an empty text,
// the end of the input.
enum class TokenKind { Number, Name, Bracket, Operator, Other };

// The text is a view into the lexer's input, so a token must not outlive the string it was cut
// from.
struct ConditionToken {
    TokenKind kind;
    std::string_view text;
};

// Serves conditions and, through BlockWords, the field words of block statements. That second use
// is why braces are tokens here although no condition uses them for grouping.
class ConditionLexer {
public:
    explicit ConditionLexer(std::string_view text) : text_(text) {}

    // A call consumes at least one character unless the end is reached, so a caller that stops at
    // the empty token cannot loop forever.
    ConditionToken Next() {
        while (pos_ < text_.size() && MdlCharIs(text_[pos_], kCharBlank | kCharLineEnd)) ++pos_;
        if (pos_ >= text_.size()) return {TokenKind::Other, {}};
        size_t start = pos_;
        char c = text_[pos_];
        if (MdlCharIs(c, kCharDigit)) {
            while (pos_ < text_.size() && MdlCharIs(text_[pos_], kCharDigit)) ++pos_;
            // Digits followed directly by a keyword character are no number. The scan then goes on
            // from the end of the digits with start still on the first one, so a name that begins
            // with digits keeps them.
            if (pos_ >= text_.size() || !MdlCharIs(text_[pos_], kCharKeyword))
                return {TokenKind::Number, text_.substr(start, pos_ - start)};
        }
        if (MdlCharIs(c, kCharKeyword)) {
            while (pos_ < text_.size() && MdlCharIs(text_[pos_], kCharKeyword)) ++pos_;
            return {TokenKind::Name, text_.substr(start, pos_ - start)};
        }
        if (c == '(' || c == ')' || c == '{' || c == '}') {
            ++pos_;
            return {TokenKind::Bracket, text_.substr(start, 1)};
        }
        // Neighbouring operator characters form one token and are not split into known operators,
        // so two operators in a row need a blank or a bracket between them.
        if (IsOperatorChar(c)) {
            while (pos_ < text_.size() && IsOperatorChar(text_[pos_])) ++pos_;
            return {TokenKind::Operator, text_.substr(start, pos_ - start)};
        }
        ++pos_;
        return {TokenKind::Other, text_.substr(start, 1)};
    }

    // Trailing blanks still count as text: this can be false while the following Next returns the
    // empty end token.
    bool AtEnd() const { return pos_ >= text_.size(); }

private:
    static bool IsOperatorChar(char c) {
        return c == '=' || c == '!' || c == '&' || c == '|' || c == '>' || c == '<';
    }
    std::string_view text_;
    size_t pos_ = 0;
};

// The whole run must match an entry of the operator table. The result 0 also means "nothing
// pending" in Group, so an unknown operator between two operands writes no record; both operands
// stay on the stack and MdlValidateProgram refuses the program.
WORD OperatorCode(std::string_view op) {
    static constexpr std::pair<std::string_view, WORD> kOps[] = {
#define JUDGE_OP(name, code, text, operands) {text, kJudge##name},
#include "qsvl/judge_ops.def"
#undef JUDGE_OP
    };
    for (const auto& [text, code] : kOps)
        if (op == text) return code;
    return 0;
}

// True up to 65535, false from 65536 on. Group only uses this to decide on a warning; the constant
// itself comes from LowBits.
bool FitsConstant(std::string_view digits) {
    unsigned long long value = 0;
    for (char c : digits) {
        value = value * 10u + unsigned(c - '0');
        // Leaving at the first excess keeps the sum small, so a number of any length cannot
        // overflow the 64-bit value.
        if (value > 0xFFFFull) return false;
    }
    return true;
}

WORD LowBits(std::string_view digits) {
    WORD value = 0;
    // Cutting to 16 bits after each digit gives the same result as cutting the full number once:
    // 70000 goes through 7, 70, 700 and 7000 to 70000 - 65536 = 4464.
    for (char c : digits) value = static_cast<WORD>(value * 10u + unsigned(c - '0'));
    return value;
}

// Returns the first record with the number, or null when there is none or no state was given.
// Records are appended in reading order, so the earliest Judge wins when a number is repeated.
const JudgeRecord* FindJudgeRecord(const ModelParseState* state, LONG number) {
    for (const JudgeRecord* j = state ? state->judges : nullptr; j != nullptr; j = j->next)
        if (j->number == number) return j;
    return nullptr;
}

// Compiles one condition and is then done: the lexer position, the first failure and the warnings
// all belong to that single Run. The output vector is borrowed from the caller, who has to clear
// it beforehand.
class ConditionCompiler {
public:
    ConditionCompiler(const ModelParseState* state, std::string_view text, std::vector<JudgeOp>* out)
        : state_(state), lexer_(text), out_(out) {}

    // What was taken as written but is worth a look (a name of no setting, a cut constant).
    const std::vector<std::string>& Warnings() const { return warnings_; }

    // A true result means that the names were known and the limits kept. Whether operators and
    // operands balance is left to MdlValidateProgram.
    bool Run(std::string* reason) {
        bool ok = Group(0);
        // The end record goes through Append as well, so it counts towards the record limit.
        if (ok && !Append({kJudgeOpOperator, kJudgeEnd})) ok = false;
        if (!ok && reason) *reason = reason_;
        return ok;
    }

private:
    bool Fail(std::string why) {
        // The first reason is kept, because it is nearest to the cause; later calls on the way out
        // of nested groups do not replace it.
        if (reason_.empty()) reason_ = std::move(why);
        return false;
    }
    // A warning that finds no memory is dropped, so that it cannot turn an accepted condition into
    // a failed one.
    void Warn(std::string why) {
        try {
            warnings_.push_back(std::move(why));
        } catch (const std::bad_alloc&) {
        }
    }

    bool Append(JudgeOp op) {
        // Tested before each record, copied ones included, so a chain of Judges that each use the
        // previous one twice stops at the limit instead of doubling on.
        if (out_->size() >= kMdlMaxProgramRecords) return Fail("the condition is too long");
        try {
            out_->push_back(op);
        } catch (const std::bad_alloc&) {
            return Fail("out of memory");
        }
        return true;
    }

    // Writes the waiting operator after its right operand, which is what makes the output postfix.
    // It is cleared first, so it cannot be written twice.
    bool ApplyPending(WORD* pending) {
        if (*pending == 0) return true;
        WORD op = *pending;
        *pending = 0;
        return Append({kJudgeOpOperator, op});
    }

    // Setting names are tried first, then value names, then Judge names; a Judge that shares its
    // name with a setting or a value is therefore not reached from a condition.
    bool Name(std::string_view name) {
        if (const ValueNameRow* row = CfgFindSettingName(name)) {
            // A name of no setting pushes ItemId 0: the run reads it as the value it read last.
            const WORD setting = static_cast<WORD>(row->settingId);
            if (setting == 0)
                Warn(NoSettingWarning(name, "the condition reads it as ItemId 0, the value the run read last"));
            return Append({kJudgeOpSetting, setting});
        }
        WORD value = 0;
        if (MdlFindValueName(name, &value)) return Append({kJudgeOpConstant, value});
        // Judges are looked up by name here and not through MdlResolveReference, so a word such as
        // "Judge5" counts only if a Judge carries it as its name.
        LONG number = MdlFindStatementName(kMdlKindJudge, name);
        // The name list alone is not enough: a Judge's own name is entered before its condition is
        // compiled, but its record is linked only afterwards. A Judge whose number is new thus
        // cannot include itself.
        const JudgeRecord* judge = number != 0 ? FindJudgeRecord(state_, number) : nullptr;
        if (judge == nullptr) return Fail("unknown name \"" + std::string(name) + "\" in a condition");
        size_t records = static_cast<size_t>(judge->programSize) / sizeof(JudgeOp);
        // Copies everything but the last record, the end mark, which would otherwise stop the run
        // in the middle of the outer condition. Writing i + 1 < records also keeps a count of 0
        // from wrapping.
        for (size_t i = 0; i + 1 < records; ++i)
            if (!Append(judge->program[i])) return false;
        return true;
    }

    // Compiles up to the end (depth 0) or up to the group's ')' (depth > 0).
    bool Group(int depth) {
        // Holds the operator that still waits for its right operand; each nested group has its
        // own. "A op1 (B op2 C)" becomes A B C op2 op1, since the outer op1 waits until the inner
        // Group returns.
        WORD pending = 0;
        for (;;) {
            ConditionToken t = lexer_.Next();
            switch (t.kind) {
            case TokenKind::Name:
                if (!Name(t.text) || !ApplyPending(&pending)) return false;
                break;
            case TokenKind::Number:
                // A constant keeps the low 16 bits of its number.
                if (!FitsConstant(t.text))
                    Warn("the constant " + std::string(t.text.substr(0, 40)) + (t.text.size() > 40 ? "..." : "") +
                         " is taken as its low 16 bits, " + std::to_string(LowBits(t.text)));
                // The operand is appended before the pending operator; the other way round the
                // operator would run with its right operand not yet on the stack.
                if (!Append({kJudgeOpConstant, LowBits(t.text)}) || !ApplyPending(&pending)) return false;
                break;
            case TokenKind::Operator:
                // There is no precedence: operators apply from left to right, so "A op1 B op2 C"
                // becomes A B op1 C op2. Another grouping needs parentheses.
                if (!ApplyPending(&pending)) return false;
                pending = OperatorCode(t.text);
                break;
            case TokenKind::Bracket:
                if (t.text == "(") {
                    // Each level is a recursive call, so this limit also bounds the use of the
                    // machine stack: 64 levels compile, the 65th is refused.
                    if (depth + 1 > kMdlMaxConditionDepth) return Fail("parentheses nested too deeply");
                    if (!Group(depth + 1) || !ApplyPending(&pending)) return false;
                    break;
                }
                if (t.text == ")") return ApplyPending(&pending);
                [[fallthrough]];
            case TokenKind::Other:
                // The empty token at the end of the text arrives here, so a group still open at
                // that point is reported as missing its parenthesis.
                if (depth > 0) return Fail("a parenthesis is not closed");
                return true;
            }
        }
    }

    const ModelParseState* state_;
    ConditionLexer lexer_;
    std::vector<JudgeOp>* out_;
    std::string reason_;
    std::vector<std::string> warnings_;
};

}  // namespace

bool MdlCompileCondition(const ModelParseState* state, std::string_view text, std::vector<JudgeOp>* program,
                         std::string* reason, std::vector<std::string>* warnings) {
    // Starts from an empty program, whatever the caller left in it. After a failure it may hold
    // the records written up to that point and must not be used.
    program->clear();
    ConditionCompiler compiler(state, text, program);
    const bool ok = compiler.Run(reason);
    // Handed over after a failed run too, replacing what the caller's vector held. The reason, in
    // contrast, is written only on failure.
    if (warnings != nullptr) *warnings = compiler.Warnings();
    return ok;
}

// Follows the stack depth without running anything. Operand, operand, binary operator, end gives
// depths 1, 2, 1 and is valid; operand, operand, end stops at depth 2 and is not. A null program
// is invalid, and so is one without an end record within maxRecords.
LONG MdlValidateProgram(const JudgeOp* program, size_t maxRecords) {
    if (program == nullptr) return 0;
    int depth = 0;
    for (size_t i = 0; i < maxRecords; ++i) {
        const JudgeOp& r = program[i];
        if (r.op == kJudgeOpSetting || r.op == kJudgeOpConstant) {
            // At most 127 values may be on the stack at once; the 128th makes the program invalid.
            if (++depth >= 128) return 0;
            continue;
        }
        if (r.op != kJudgeOpOperator) return 0;
        // Exactly one value, the result, has to be left. Records behind the end mark are not
        // looked at.
        if (r.operand == kJudgeEnd) return depth == 1 ? 1 : 0;
        if (MdlJudgeOperands(r.operand) == 1) {
            if (depth < 1) return 0;
        } else if (MdlJudgeOperands(r.operand) == 2) {
            // A binary operator takes two values and leaves one, hence one less; an operator with
            // one operand leaves the depth as it is.
            if (depth < 2) return 0;
            --depth;
        } else {
            return 0;
        }
    }
    return 0;
}

// ---------------------------------------------------------------------------
// Statement handlers

namespace {

// Returns 0 so that a handler can store the reason and leave in one statement.
int Reject(ModelParseState* state, std::string why) {
    state->rejectReason = std::move(why);
    return 0;
}

// Walks to the end to keep reading order, on which the rule that the first record of a number wins
// depends. The record's own next pointer is left alone, so a whole chain can be appended at once.
template <typename Record>
void AppendRecord(Record** head, Record* record) {
    while (*head != nullptr) head = &(*head)->next;
    *head = record;
}

// Field words of a block statement: the tokens between its outer braces.
// False when the value ends before the closing brace.
bool BlockWords(std::string_view value, std::vector<std::string_view>* words) {
    ConditionLexer lexer(value);
    int depth = 0;
    for (;;) {
        if (lexer.AtEnd()) return false;
        ConditionToken t = lexer.Next();
        if (t.kind == TokenKind::Bracket && t.text == "{") {
            // Inner braces are counted but not passed on: "{ {a b} {c d} }" gives the words a, b,
            // c, d. Entries are later formed by counting words, not by these braces.
            ++depth;
            continue;
        }
        if (t.kind == TokenKind::Bracket && t.text == "}") {
            if (--depth <= 0) return true;
            continue;
        }
        // Whatever is not a brace counts as a word, including parentheses, operators and single
        // characters, so each of them takes up a field position.
        words->push_back(t.text);
    }
}

std::string_view KindWord(int kind) {
    static constexpr std::string_view kWords[] = {"", "Judge", "Item", "Action", "Transact", "Alert", "AlertAction"};
    return kind >= 1 && kind <= 6 ? kWords[kind] : std::string_view("statement");
}

// Number and name of a numbered statement; 0 when it must be rejected, with *why set when
// the number does not fit. A number an earlier statement of the kind already took is taken
// again (references reach the first record of a number, so the later one is reached only by
// its name), with a warning naming both lines.
LONG NumberedStatement(ModelParseState* state, StatementTokens* tokens, int kind, std::string* why) {
    LONG number = 0;
    if (!MdlStatementNumberIn(tokens->word1.View(), &number, why)) return 0;
    // Leaves *why as it is; callers put in their own text for a missing number when it is empty.
    if (number == 0) return 0;
    const std::string_view word = tokens->word1.View();
    // The kind fills the upper 32 bits, so equal numbers of different kinds do not meet: Judge 5
    // is 0x100000005, Item 5 is 0x200000005.
    const std::uint64_t key = (std::uint64_t(static_cast<unsigned>(kind)) << 32) | static_cast<std::uint32_t>(number);
    try {
        // Inserts only if the key is new. The line and word of the first statement thus stay in
        // place, and a third use of the number is still compared with the first.
        auto [at, fresh] = state->numberLines.try_emplace(key);
        if (!fresh) {
            MdlWarn(state, std::string(KindWord(kind)) + " number " + std::to_string(number) + " is taken twice: \"" +
                               std::string(word) + "\" repeats \"" + at->second.word + "\" at line " +
                               std::to_string(at->second.line) + "; references by number reach the first");
        } else {
            at->second.line = state->currentLine;
            at->second.word = std::string(word);
        }
    } catch (const std::bad_alloc&) {
        *why = "out of memory";
        return 0;
    }
    std::string_view name = StatementName(word);
    if (!name.empty()) EnterName(kind, name, number);
    return number;
}

// A reference that leads nowhere does not reject the statement: the field gets 0 and a note is
// written. "NULL" and "0" mean nothing on purpose and stay silent.
LONG Reference(ModelParseState* state, std::string_view word, int kind) {
    LONG n = MdlResolveReference(word, kind);
    if (n == 0 && word != "NULL" && word != "0")
        MdlNote(state, "reference \"" + std::string(word) + "\" names nothing of the kind the field expects");
    return n;
}

// Gives the row's key, not the setting id that conditions and Action targets store. An unknown
// name gives 0 and a note.
SHORT SettingKey(ModelParseState* state, std::string_view word) {
    std::string z(word);
    const ValueNameRow* row = CfgFindSettingName(z);
    if (row == nullptr) {
        MdlNote(state, "unknown setting name \"" + z + "\"");
        return 0;
    }
    return row->key;
}

struct WordCode {
    std::string_view word;
    SHORT code;
};
// The icon and button codes are the Win32 MessageBox flag values, so they must not be renumbered.
constexpr WordCode kIcons[] = {{"MB_ICONEXCLAMATION", 0x30},
                               {"MB_ICONINFORMATION", 0x40},
                               {"MB_ICONQUESTION", 0x20},
                               {"MB_ICONSTOP", 0x10}};
constexpr WordCode kButtons[] = {{"MB_ABORTRETRYIGNORE", 2}, {"MB_OK", 0},    {"MB_OKCANCEL", 1},
                                 {"MB_RETRYCANCEL", 5},      {"MB_YESNO", 4}, {"MB_YESNOCANCEL", 3}};
constexpr WordCode kTimings[] = {{"AlertAtOnce", 0}, {"AlertProperty", 1}, {"AlertOkApply", 2}, {"AlertDialog", 3}};

template <size_t N>
SHORT WordTable(ModelParseState* state, const WordCode (&table)[N], std::string_view word) {
    for (const auto& row : table)
        if (row.word == word) return row.code;
    MdlNote(state, "unknown word \"" + std::string(word) + "\"");
    // Unknown words give -1 because 0 is a real code, as for MB_OK and AlertAtOnce.
    return -1;
}

// The statement as a refusal names it: its kind, its first word as written and its line.
std::string StatementPlace(const ModelParseState* state, StatementTokens* tokens, int kind) {
    return std::string(KindWord(kind)) + " \"" + std::string(tokens->word1.View()) + "\" at line " +
           std::to_string(state->currentLine) + ": ";
}

// Handles a numbered block statement: splits the field words into entries of
// `size` words and lets `fill` set each entry's fields.
template <typename Entry, typename Fill>
int NumberedBlock(ModelParseState* state, StatementTokens* tokens, int kind, size_t size,
                  StatementRecord<Entry>** list, Fill fill) {
    std::vector<std::string_view> words;
    // Tested before the number is taken, so a block that is cut off enters neither its number nor
    // its name.
    if (!BlockWords(tokens->value.View(), &words)) return Reject(state, "the value has no closing '}'");
    std::string why;
    LONG number = NumberedStatement(state, tokens, kind, &why);
    if (number == 0) return Reject(state, why.empty() ? "the statement number is 0 or missing" : why);
    auto* record = state->arena.New<StatementRecord<Entry>>();
    if (record == nullptr) return Reject(state, "out of memory");
    record->number = number;
    Entry** tail = &record->first;
    // Words are grouped by count alone: 10 words at 4 per entry give entries of 4, 4 and 2. One
    // word too few shifts all later fields of the statement.
    for (size_t i = 0; i < words.size(); i += size) {
        auto* entry = state->arena.New<Entry>();
        if (entry == nullptr) return Reject(state, "out of memory");
        // The second test covers a short last entry; the fields it does not reach stay as
        // arena.New left them.
        for (size_t f = 0; f < size && i + f < words.size(); ++f) fill(entry, f, words[i + f]);
        *tail = entry;
        tail = &entry->next;
    }
    // Linked only when complete, so running out of memory halfway leaves no partial record in the
    // list.
    AppendRecord(list, record);
    return 1;
}

}  // namespace

int MdlParseJudge(ModelParseState* state, StatementTokens* tokens) {
    std::string why;
    // Comes before the compile so that the name is known to later statements; the condition itself
    // is read only after this.
    LONG number = NumberedStatement(state, tokens, kMdlKindJudge, &why);
    if (number == 0) return Reject(state, why.empty() ? "the Judge number is 0 or missing" : why);
    std::vector<JudgeOp> program;
    std::string reason;
    std::vector<std::string> warnings;
    if (!MdlCompileCondition(state, tokens->value.View(), &program, &reason, &warnings))
        return Reject(state, StatementPlace(state, tokens, kMdlKindJudge) + reason);
    // Warnings reach the log only for a condition that compiled; for a refused one the reason
    // alone is given.
    for (std::string& w : warnings) MdlWarn(state, StatementPlace(state, tokens, kMdlKindJudge) + std::move(w));
    // The compiler writes records without counting operands, so this is the step that refuses an
    // operator lacking one. Later conditions copy stored programs without checking them again.
    if (!MdlValidateProgram(program.data(), program.size()))
        return Reject(state, "the condition is not a complete expression (operands and operators do not match)");
    size_t bytes = program.size() * sizeof(JudgeOp);
    // The sum over all Judges is tested before anything is allocated, and it includes the records
    // copied from named Judges.
    if (state->programBytes + bytes > kMdlMaxProgramBytes)
        return Reject(state, "the conditions of the file are too large in total");
    state->programBytes += bytes;
    auto* record = state->arena.New<JudgeRecord>();
    auto* ops = static_cast<JudgeOp*>(state->arena.Allocate(program.size() * sizeof(JudgeOp)));
    if (record == nullptr || ops == nullptr) return Reject(state, "out of memory");
    // The vector ends with this call, so the record needs its own copy in the arena.
    std::memcpy(ops, program.data(), program.size() * sizeof(JudgeOp));
    record->number = number;
    // The size is in bytes and includes the end record; ConditionCompiler::Name divides it by the
    // record size and leaves out the last record.
    record->programSize = static_cast<LONG>(program.size() * sizeof(JudgeOp));
    record->program = ops;
    // From here on later conditions can include this Judge by name.
    AppendRecord(&state->judges, record);
    return 1;
}

// Four words make one entry: a value name, then the Judges for disable, hide and information.
int MdlParseItem(ModelParseState* state, StatementTokens* tokens) {
    return NumberedBlock<ValueCondition>(
        state, tokens, kMdlKindItem, 4, &state->items, [state](ValueCondition* e, size_t field, std::string_view w) {
            switch (field) {
            case 0: {
                WORD value = 0;
                // An unknown value name is noted and the entry stays with the value 0.
                if (!MdlFindValueName(w, &value)) MdlNote(state, "unknown value name \"" + std::string(w) + "\"");
                e->value = value;
                break;
            }
            case 1: e->disable = static_cast<ULONGLONG>(Reference(state, w, kMdlKindJudge)); break;
            case 2: e->hide = static_cast<ULONGLONG>(Reference(state, w, kMdlKindJudge)); break;
            default: e->information = static_cast<ULONGLONG>(Reference(state, w, kMdlKindJudge)); break;
            }
        });
}

// Two words make one entry, target and value. The target has to come first, because the value
// "Default" is worked out from it.
int MdlParseAction(ModelParseState* state, StatementTokens* tokens) {
    return NumberedBlock<ActionEntry>(
        state, tokens, kMdlKindAction, 2, &state->actions,
        [state](ActionEntry* e, size_t field, std::string_view w) {
            std::string z(w);
            if (field == 0) {
                // Pages are tried before settings, so a name that is both becomes a page.
                // targetKind 1 marks the page.
                if (const PageEntry* page = CfgFindPageByName(nullptr, z.c_str())) {
                    e->target = static_cast<WORD>(page->pageId);
                    e->targetKind = 1;
                } else if (const ValueNameRow* row = CfgFindSettingName(z)) {
                    e->target = static_cast<WORD>(row->settingId);
                    if (e->target == 0) MdlWarn(state, NoSettingWarning(w, "the Action's entry writes nothing"));
                } else {
                    // The entry stays, without a target: running it writes nothing.
                    MdlWarn(state, "Action target \"" + z + "\" is neither a page nor a setting name; the entry writes nothing");
                }
                return;
            }
            WORD value = 0;
            // all_of is true for an empty word, hence the separate test. Only plain digits count
            // as a number; a word with a sign goes on to the name lookups.
            if (!w.empty() && std::all_of(w.begin(), w.end(), [](char c) { return MdlCharIs(c, kCharDigit); })) {
                LONG n = 0;
                std::string why;
                // The value is a signed 32-bit number: one beyond it is not cut onto another
                // value; the entry keeps the value 0, as for a word that is no value.
                if (MdlWordToIntIn(w, 0, INT32_MAX, &n, &why)) e->value = n;
                else MdlWarn(state, "Action value " + z + ": " + why + "; the entry's value is 0");
            } else if (w == "Default") {
                // The default of a setting comes from the model header as parsed so far; a page
                // has none and gets 0.
                e->value = e->targetKind != 0 ? 0 : MdlGetParseNodeValue(e->target, state->header);
            } else if (MdlFindValueName(w, &value)) {
                e->value = value;
            } else {
                MdlNote(state, "Action value \"" + z + "\" is neither a number nor a value name");
            }
        });
}

// Two words make one entry: the Judge that is the condition and the Action that goes with it, both
// kept as statement numbers.
int MdlParseTransact(ModelParseState* state, StatementTokens* tokens) {
    return NumberedBlock<TransactEntry>(
        state, tokens, kMdlKindTransact, 2, &state->transacts,
        [state](TransactEntry* e, size_t field, std::string_view w) {
            if (field == 0) e->judge = static_cast<ULONGLONG>(Reference(state, w, kMdlKindJudge));
            else e->action = static_cast<ULONGLONG>(Reference(state, w, kMdlKindAction));
        });
}

// Six words make one entry: Judge, message, icon, buttons, timing and AlertAction. Icon, buttons
// and timing become -1 for an unknown word, while an unknown message leaves its key untouched.
int MdlParseAlert(ModelParseState* state, StatementTokens* tokens) {
    return NumberedBlock<AlertEntry>(
        state, tokens, kMdlKindAlert, 6, &state->alerts, [state](AlertEntry* e, size_t field, std::string_view w) {
            std::string z(w);
            switch (field) {
            case 0: e->judge = static_cast<ULONGLONG>(Reference(state, w, kMdlKindJudge)); break;
            case 1:
                if (const MessageRow* m = CfgFindMessageByName(nullptr, z.c_str())) e->messageKey = m->key;
                else MdlNote(state, "unknown message name \"" + z + "\"");
                break;
            case 2: e->icon = WordTable(state, kIcons, w); break;
            case 3: e->buttons = WordTable(state, kButtons, w); break;
            case 4: e->timing = WordTable(state, kTimings, w); break;
            default: e->alertAction = static_cast<ULONGLONG>(Reference(state, w, kMdlKindAlertAction)); break;
            }
        });
}

// Four words make one entry: button, Transact, page and control. For page and control, "0" and
// "NULL" mean none and are not reported.
int MdlParseAlertAction(ModelParseState* state, StatementTokens* tokens) {
    return NumberedBlock<AlertActionEntry>(
        state, tokens, kMdlKindAlertAction, 4, &state->alertActions,
        [state](AlertActionEntry* e, size_t field, std::string_view w) {
            std::string z(w);
            switch (field) {
            case 0: e->button = SettingKey(state, w); break;
            case 1: e->transact = static_cast<ULONGLONG>(Reference(state, w, kMdlKindTransact)); break;
            case 2:
                if (const PageEntry* page = CfgFindPageByName(nullptr, z.c_str())) e->pageId = page->pageId;
                else if (w != "0" && w != "NULL") MdlNote(state, "unknown page name \"" + z + "\"");
                break;
            default:
                if (const ControlEntry* c = CfgFindControlByName(nullptr, nullptr, z.c_str()))
                    e->controlId = static_cast<SHORT>(c->controlId);
                else if (w != "0" && w != "NULL") MdlNote(state, "unknown control name \"" + z + "\"");
                break;
            }
        });
}

// An Exclusive statement has no number and enters no name, so it does not go through
// NumberedBlock; its entries of eight words each hang directly in one list.
int MdlParseExclusive(ModelParseState* state, StatementTokens* tokens) {
    std::vector<std::string_view> words;
    if (!BlockWords(tokens->value.View(), &words)) return Reject(state, "the value has no closing '}'");
    // The chain is built apart from the state, so running out of memory leaves the list of earlier
    // statements unchanged.
    ExclusiveEntry* first = nullptr;
    ExclusiveEntry** tail = &first;
    for (size_t i = 0; i < words.size(); i += 8) {
        auto* e = state->arena.New<ExclusiveEntry>();
        if (e == nullptr) return Reject(state, "out of memory");
        for (size_t f = 0; f < 8 && i + f < words.size(); ++f) {
            std::string_view w = words[i + f];
            switch (f) {
            case 0: e->nameKey = SettingKey(state, w); break;
            case 1: e->disable = static_cast<ULONGLONG>(Reference(state, w, kMdlKindJudge)); break;
            case 2: e->hide = static_cast<ULONGLONG>(Reference(state, w, kMdlKindJudge)); break;
            case 3: e->item = static_cast<ULONGLONG>(Reference(state, w, kMdlKindItem)); break;
            case 4: e->alert = static_cast<ULONGLONG>(Reference(state, w, kMdlKindAlert)); break;
            case 5: e->transact = static_cast<ULONGLONG>(Reference(state, w, kMdlKindTransact)); break;
            case 6:
                // Kept in the image for its readers, but no change of a setting runs it: a model that
                // puts its follow-up there would wait for an action that never comes.
                e->transact2 = static_cast<ULONGLONG>(Reference(state, w, kMdlKindTransact));
                if (e->transact2 != 0)
                    MdlWarn(state, "Exclusive: the second action list \"" + std::string(w) + "\" is kept but never runs");
                break;
            default: e->information = static_cast<ULONGLONG>(Reference(state, w, kMdlKindJudge)); break;
            }
        }
        *tail = e;
        tail = &e->next;
    }
    // Appends the whole chain at once. An empty block leaves first null, which changes nothing,
    // and the statement is still accepted.
    AppendRecord(&state->exclusives, first);
    return 1;
}
