/*
 * Reads the value text of description-file statements and builds the parse-time list of setting
 * nodes from it. The reading functions move a ValueCursor forward through the text, and the
 * handlers use them to fill nodes, choices and records taken from the state's arena.
 * MdlParseOpenUI appends a node and marks it open, later handlers find it again by its key, and
 * MdlParseCloseUI settles its default choice and closes it, so a block's statements must come in
 * that order. A handler returns 1 even when it only notes a problem and skips the statement; it
 * returns 0, with state->rejectReason set, when it refuses the statement.
 */
#include "model/model_statements.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <new>
#include <vector>

#include "model/char_class.h"
#include "model/model_lexer.h"
#include "settings/name_tables.h"

// ---------------------------------------------------------------------------
// Value-text reading rules

void MdlSkipSpace(ValueCursor* cur) {
    while (!cur->AtEnd() && MdlCharIs(cur->Peek(), kCharBlank | kCharLineEnd)) ++cur->pos;
}

// Returns false only when nothing but space was left. A true result can still come with an empty
// word, when a delimiter stands where the word should begin, so callers that need a name test the
// word too.
bool MdlNextWord(ValueCursor* cur, std::string* word, char* ended) {
    word->clear();
    MdlSkipSpace(cur);
    if (cur->AtEnd()) {
        *ended = '\0';
        return false;
    }
    // One leading '*' is dropped, so "*Name" and "Name" give the same word.
    if (cur->Peek() == '*') ++cur->pos;
    while (!cur->AtEnd() && !MdlCharIs(cur->Peek(), kCharBlank | kCharLineEnd | kCharDelimiter))
        word->push_back(cur->text[cur->pos++]);
    // The character that ended the word is consumed and survives only in *ended. A caller looking
    // for a brace, bar or quote must therefore test *ended before it searches the text, or it
    // would find the next one instead.
    if (cur->AtEnd()) {
        *ended = '\0';
    } else {
        *ended = cur->text[cur->pos++];
    }
    return true;
}

// Reads without a range check: digits accumulate modulo 2^32, so "4294967297" gives 1. The
// character after the digits is reported but not consumed, unlike in MdlNextWord. A position
// without digits gives 0.
LONG MdlNextNumber(ValueCursor* cur, char* after) {
    MdlSkipSpace(cur);
    if (cur->AtEnd()) {
        *after = '\0';
        return 0;
    }
    bool negative = false;
    if (cur->Peek() == '-') {
        negative = true;
        ++cur->pos;
    }
    DWORD value = 0;
    while (!cur->AtEnd() && MdlCharIs(cur->Peek(), kCharDigit)) value = value * 10u + DWORD(cur->text[cur->pos++] - '0');
    *after = cur->Peek();
    // Negating while still unsigned avoids signed overflow: for "-2147483648" the value 0x80000000
    // negates to itself and converts to the lowest LONG.
    if (negative) value = 0u - value;
    return static_cast<LONG>(value);
}

namespace {

// Text of a number for a message, cut so that a huge one does not flood the report.
std::string NumberText(std::string_view text) {
    constexpr size_t kShown = 40;
    // A text of exactly 40 characters is shown whole; one of 41 becomes its first 40 characters
    // and "...".
    if (text.size() <= kShown) return std::string(text);
    return std::string(text.substr(0, kShown)) + "...";
}

std::string RangeText(LONG lo, LONG hi) { return "(" + std::to_string(lo) + " to " + std::to_string(hi) + ")"; }

// Reads an optional sign and decimal digits from text at *pos, holding the magnitude
// to 2^32 so that no digit count can wrap it. *digits counts the digits read.
bool ReadMagnitude(std::string_view text, size_t* pos, bool allowPlus, bool* negative, std::uint64_t* magnitude,
                   size_t* digits) {
    *negative = false;
    if (*pos < text.size() && (text[*pos] == '-' || (allowPlus && text[*pos] == '+'))) {
        *negative = text[*pos] == '-';
        ++*pos;
    }
    // The ceiling lies above the magnitude of every LONG, so a clamped number still fails the
    // range check in FitNumber. Ten times the ceiling plus a digit stays far inside 64 bits, so
    // the next step cannot wrap.
    constexpr std::uint64_t kCeiling = 0x100000000ull;
    *magnitude = 0;
    *digits = 0;
    while (*pos < text.size() && MdlCharIs(text[*pos], kCharDigit)) {
        *magnitude = *magnitude * 10u + std::uint64_t(text[(*pos)++] - '0');
        if (*magnitude > kCeiling) *magnitude = kCeiling;
        // The count tells a written "0" from no number at all, which the magnitude alone cannot
        // do.
        ++*digits;
    }
    return true;
}

// Checks a magnitude from ReadMagnitude against a field's range. On failure only *why is written:
// "40000" for a 16-bit field gives "the number 40000 does not fit (-32768 to 32767)". The shown
// text is used for the message alone.
bool FitNumber(std::string_view shown, bool negative, std::uint64_t magnitude, LONG lo, LONG hi, LONG* value,
               std::string* why) {
    // The magnitude is at most 2^32, so both the conversion and the negation fit a signed 64-bit
    // number, and the range test can compare without wrapping.
    const auto signedValue = negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
    if (signedValue < lo || signedValue > hi) {
        *why = "the number " + NumberText(shown) + " does not fit " + RangeText(lo, hi);
        return false;
    }
    *value = static_cast<LONG>(signedValue);
    return true;
}

}  // namespace

// The checked counterpart of MdlNextNumber. *value is set to 0 first and stays 0 when the number
// does not fit. The following character is left unread, so the next call starts at it. The warning
// is optional: pass null to go without it.
bool MdlNextNumberIn(ValueCursor* cur, LONG lo, LONG hi, LONG* value, char* after, std::string* why,
                     std::string* warning) {
    *value = 0;
    MdlSkipSpace(cur);
    // The end of the text counts as a number left out: the result is 0 and success, and that 0 is
    // not tested against lo and hi.
    if (cur->AtEnd()) {
        *after = '\0';
        return true;
    }
    size_t start = cur->pos;
    bool negative = false;
    std::uint64_t magnitude = 0;
    size_t digits = 0;
    // A plus sign is not accepted here, so for "+5" nothing is consumed and the number is 0.
    // MdlWordToIntIn does accept it.
    ReadMagnitude(cur->text, &cur->pos, false, &negative, &magnitude, &digits);
    *after = cur->Peek();
    // Text stuck to the digits does not fail the call but is reported: for "12.5" the digits end
    // at the point, the value is 12 and the warning reads "12.5" is read as 12.
    if (warning != nullptr && !cur->AtEnd() && (cur->Peek() == '.' || !MdlCharIs(cur->Peek(), kCharDelimiter))) {
        // Read as far as the digits go: the rest is not part of the number.
        size_t end = cur->pos;
        while (end < cur->text.size() && !MdlCharIs(cur->text[end], kCharBlank | kCharLineEnd) && cur->text[end] != '"')
            ++end;
        // Inside this block the name digits means the slice of text that was read, sign included;
        // after the block it is the count again.
        const std::string_view digits = cur->text.substr(start, cur->pos - start);
        *warning = "\"" + NumberText(cur->text.substr(start, end - start)) + "\" is read as " +
                   (digits.empty() ? std::string("0") : NumberText(digits));
    }
    // Without digits the number is 0, and here that 0 must lie within lo and hi like a written
    // one.
    if (digits == 0) return FitNumber("0", false, 0, lo, hi, value, why);
    return FitNumber(cur->text.substr(start, cur->pos - start), negative, magnitude, lo, hi, value, why);
}

// The checked counterpart of MdlWordToInt. Only leading blanks, a sign and the digits matter:
// "600dpi" gives 600, and the rest of the word is ignored without a warning. A word without digits
// counts as 0, which must fit the range too.
bool MdlWordToIntIn(std::string_view word, LONG lo, LONG hi, LONG* value, std::string* why) {
    size_t pos = 0;
    while (pos < word.size() && MdlCharIs(word[pos], kCharBlank)) ++pos;
    size_t start = pos;
    bool negative = false;
    std::uint64_t magnitude = 0;
    size_t digits = 0;
    ReadMagnitude(word, &pos, true, &negative, &magnitude, &digits);
    if (digits == 0) {
        *value = 0;
        return FitNumber("0", false, 0, lo, hi, value, why);
    }
    return FitNumber(word.substr(start, pos - start), negative, magnitude, lo, hi, value, why);
}

// Checks the hex sections of a value without decoding them, following the same quote, '%' and '<'
// rules as MdlQuotedString, so a change to those rules belongs in both. Text outside quotes is not
// examined. "<>" passes with no digits, while "<1B4>" is refused for having three.
bool MdlCheckHexSections(std::string_view value, std::string* why) {
    bool quoted = false;
    for (size_t i = 0; i < value.size(); ++i) {
        char c = value[i];
        if (!quoted) {
            if (c == '"') quoted = true;
            continue;
        }
        if (c == '"') {
            quoted = false;
        } else if (c == '%') {
            // The character after '%' is literal, so it is stepped over: a quote there does not
            // end the string and a '<' there opens no hex section.
            ++i;
        } else if (c == '<') {
            size_t start = i;
            size_t digits = 0;
            for (++i;; ++i) {
                // A closing quote before '>' means the section was left open. Testing the end of
                // the text first also keeps value[i] within bounds.
                if (i >= value.size() || value[i] == '"') {
                    *why = "the hex section \"" + NumberText(value.substr(start, i - start)) + "\" is not closed by '>'";
                    return false;
                }
                char h = value[i];
                if (h == '>') break;
                if (MdlCharIs(h, kCharDigit | kCharHexLetter)) {
                    ++digits;
                } else if (!MdlCharIs(h, kCharBlank | kCharLineEnd)) {
                    // The message shows the section up to its '>', or the rest of the text when
                    // there is none; NumberText cuts it if it is long.
                    size_t end = value.find('>', i);
                    size_t shownEnd = end == std::string_view::npos ? value.size() : end + 1;
                    *why = "malformed hex \"" + NumberText(value.substr(start, shownEnd - start)) + "\": '" +
                           std::string(1, h) + "' is no hex digit";
                    return false;
                }
            }
            if (digits % 2 != 0) {
                *why = "malformed hex \"" + NumberText(value.substr(start, i + 1 - start)) +
                       "\": an odd number of hex digits";
                return false;
            }
        }
    }
    return true;
}

// Looks for c anywhere ahead, passing over whatever lies between. The cursor stays where it was
// when c is not found.
bool MdlSkipPast(ValueCursor* cur, char c) {
    size_t at = cur->text.find(c, cur->pos);
    if (at == std::string_view::npos) return false;
    cur->pos = at + 1;
    return true;
}

// Decodes the next quoted string, wherever it begins after the cursor. Line ends are dropped, '%'
// makes the next character literal and '<' to '>' holds hex digits: "A<1B 40>%"B" gives A, the
// bytes 1B and 40, a quote and B. The result can therefore hold zero bytes.
bool MdlQuotedString(ValueCursor* cur, std::string* out, char* after) {
    out->clear();
    if (!MdlSkipPast(cur, '"')) {
        // Without an opening quote the rest of the text is used up, so the caller finds the cursor
        // at the end and not at its old place.
        cur->pos = cur->text.size();
        *after = '\0';
        return false;
    }
    bool hex = false;
    int nibbles = 0;
    unsigned byte = 0;
    while (!cur->AtEnd()) {
        char c = cur->text[cur->pos++];
        if (hex) {
            if (c == '>') {
                hex = false;
                nibbles = 0;
            } else if (MdlCharIs(c, kCharDigit | kCharHexLetter)) {
                // Setting bit 0x20 turns a capital letter into its small form, so 'B' and 'b' both
                // give 11.
                unsigned v = MdlCharIs(c, kCharDigit) ? unsigned(c - '0') : unsigned((c | 0x20) - 'a' + 10);
                byte = (byte << 4) | v;
                if (++nibbles == 2) {
                    // A digit left over from an odd section stays in byte. Two more digits push it
                    // above the low eight bits, where the mask removes it: a left-over 4 followed
                    // by 1B makes 0x41B and is stored as 0x1B.
                    out->push_back(static_cast<char>(byte & 0xFF));
                    nibbles = 0;
                    byte = 0;
                }
            }
            continue;
        }
        if (c == '"') break;
        // Leaving out line ends lets a long string run over several lines of the file without the
        // breaks becoming part of it.
        if (MdlCharIs(c, kCharLineEnd)) continue;
        if (c == '%') {
            if (cur->AtEnd()) break;
            out->push_back(cur->text[cur->pos++]);
            continue;
        }
        if (c == '<') {
            hex = true;
            continue;
        }
        out->push_back(c);
    }
    *after = cur->Peek();
    // An empty string "" also returns false, so callers treat it like a missing one. *after is
    // still set to the character behind the closing quote.
    return !out->empty();
}

// Converts a word without any range check: digits wrap modulo 2^32 and whatever follows them is
// ignored. Use MdlWordToIntIn where the number goes into a narrower field.
LONG MdlWordToInt(std::string_view word) {
    ValueCursor cur(word);
    while (!cur.AtEnd() && MdlCharIs(cur.Peek(), kCharBlank)) ++cur.pos;
    bool negative = false;
    if (cur.Peek() == '-' || cur.Peek() == '+') negative = word[cur.pos++] == '-';
    DWORD value = 0;
    while (!cur.AtEnd() && MdlCharIs(cur.Peek(), kCharDigit)) value = value * 10u + DWORD(word[cur.pos++] - '0');
    return static_cast<LONG>(negative ? 0u - value : value);
}

// Collects the digits from anywhere in the word up to the first '=' or blank, passing over other
// characters: "A1B2" gives 12. A '-' anywhere before that point makes the result negative, so
// "X-3" gives -3. The value wraps modulo 2^32.
LONG MdlStatementNumber(std::string_view word) {
    DWORD value = 0;
    bool negative = false;
    for (char c : word) {
        if (c == '=' || MdlCharIs(c, kCharBlank)) break;
        if (c == '-') negative = true;
        if (MdlCharIs(c, kCharDigit)) value = value * 10u + DWORD(c - '0');
    }
    return static_cast<LONG>(negative ? 0u - value : value);
}

// Reads a word by the same rules as MdlStatementNumber but refuses what does not fit 32 signed
// bits. "N4294967296" fails here with *value 0 and a reason, where the unchecked function would
// wrap to 0 and report nothing.
bool MdlStatementNumberIn(std::string_view word, LONG* value, std::string* why) {
    constexpr std::uint64_t kCeiling = 0x100000000ull;
    std::uint64_t magnitude = 0;
    bool negative = false;
    size_t end = 0;
    for (; end < word.size(); ++end) {
        const char c = word[end];
        if (c == '=' || MdlCharIs(c, kCharBlank)) break;
        if (c == '-') negative = true;
        // Clamping at 2^32 after each digit keeps the product within 64 bits however many digits
        // follow, and leaves the clamped value outside the accepted range.
        if (MdlCharIs(c, kCharDigit)) magnitude = std::min<std::uint64_t>(magnitude * 10u + std::uint64_t(c - '0'), kCeiling);
    }
    const auto signedValue = negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
    if (signedValue < INT32_MIN || signedValue > INT32_MAX) {
        *value = 0;
        *why = "the number of \"" + NumberText(word.substr(0, end)) + "\" does not fit " + RangeText(INT32_MIN, INT32_MAX);
        return false;
    }
    *value = static_cast<LONG>(signedValue);
    return true;
}

// Gives the code under which a value name is stored in nodes and choices. *value is left alone
// when the name is unknown.
bool MdlFindValueName(std::string_view name, WORD* value) {
    const SymbolRow* row = CfgFindSymbolByName(name);
    if (row == nullptr) return false;
    *value = row->modelValue;
    return true;
}

// ---------------------------------------------------------------------------
// Parse-time nodes

ParseModelNode* MdlFindNodeByKeyParse(const ModelParseState* state, SHORT key) {
    // Variants carry the same nameKey as the block they were copied from and stand after it in the
    // list, so the first match is the block itself.
    for (ParseModelNode* n = state->FirstNode(); n != nullptr; n = n->next)
        if (n->nameKey == key) return n;
    return nullptr;
}

// Key and variant together find one particular variant. For an Identity node the variant field
// holds the key of the other setting, so that key is what must be passed.
ParseModelNode* MdlFindNodeVariantParse(const ModelParseState* state, SHORT key, SHORT variant) {
    for (ParseModelNode* n = state->FirstNode(); n != nullptr; n = n->next)
        if (n->nameKey == key && n->variant == variant) return n;
    return nullptr;
}

ParseValueEntry* MdlFindChoice(ParseValueEntry* first, WORD value) {
    for (ParseValueEntry* e = first; e != nullptr; e = e->next)
        if (e->value == value) return e;
    return nullptr;
}

// Appends at the end, because currentIndex counts positions in this order. A value already in the
// list is refused and the earlier choice stays; the refused entry remains in the arena. The
// entry's next must already be null, as it is not cleared here.
bool MdlAddChoice(ParseModelNode* node, ParseValueEntry* entry) {
    auto* first = static_cast<ParseValueEntry*>(node->values);
    if (first == nullptr) {
        // Only this node gets the new list head. A variant or Identity node that shares a list
        // sees later additions only if the list had an entry when the pointer was copied.
        node->values = entry;
        return true;
    }
    ParseValueEntry* last = first;
    for (ParseValueEntry* e = first; e != nullptr; e = e->next) {
        if (e->value == entry->value) return false;
        last = e;
    }
    last->next = entry;
    return true;
}

// Reads the default of a setting straight from the header block, null giving 0. Settings with a
// header slot are found through it, which leads to the newest block; the others are searched for
// in the node list, where the first match wins.
LONG MdlGetParseNodeValue(WORD itemId, const BYTE* header) {
    if (header == nullptr) return 0;
    const ParseModelNode* node = nullptr;
    if (size_t slot = MdlNodeSlotOffset(itemId); slot != 0) {
        node = reinterpret_cast<const ParseModelNode*>(ImgPtr(header, slot));
    } else {
        for (auto* n = reinterpret_cast<const ParseModelNode*>(ImgPtr(header, kImgNodeList)); n; n = n->next)
            if (n->itemId == itemId) {
                node = n;
                break;
            }
    }
    return MdlParseNodeDefault(node);
}

// A null node and a node without values both give 0, so MdlGetParseNodeValue can pass on whatever
// its search found.
LONG MdlParseNodeDefault(const ParseModelNode* node) {
    if (node == nullptr || node->values == nullptr) return 0;
    switch ((node->typeWord & ~kTypeFlagMask) & kTypeKindMask) {
    case kTypePickOne: {
        const auto* e = static_cast<const ParseValueEntry*>(node->values);
        // currentIndex is a position here, which holds once MdlParseCloseUI has converted it;
        // until then it may still be the value code from MdlParseDefault. A position past the end
        // of the list gives 0.
        for (unsigned i = 0; e != nullptr && i < node->currentIndex; ++i) e = e->next;
        // Going through WORD keeps the result within 0 to 65535, so a code with its top bit set
        // does not turn negative.
        return e ? static_cast<LONG>(static_cast<WORD>(e->value)) : 0;
    }
    case kTypeBoolean:
        return static_cast<LONG>(static_cast<const ParseBoolean*>(node->values)->value);
    case kTypeNumeric:
        return static_cast<const ParseNumeric*>(node->values)->defaultValue;
    case kTypeString:
        return static_cast<const ParseString*>(node->values)->defaultValue;
    default:
        return 0;
    }
}

// ---------------------------------------------------------------------------
// Handlers

namespace {

// Every list entry gets room for the largest entry kind, so an entry reached through
// a node of another kind (Identity, variants) is never accessed beyond its block.
constexpr size_t kEntryRoom = sizeof(ParseFontTblEntry);

struct TypeWordRow {
    const char* word;
    WORD value;
};
constexpr TypeWordRow kTypeWords[] = {
    {"PickOne", kTypePickOne},   {"PickMany", kTypePickMany}, {"Boolean", kTypeBoolean},
    {"Numeric", kTypeNumeric},   {"String", kTypeString},     {"PickPage", kTypePickPage},
    {"PickSlot", kTypePickSlot}, {"FontTbl", kTypeFontTbl},   {"Identity", kTypeIdentity},
    {"TypeUnknown", kTypeUnknown},
};
constexpr size_t kTypeWordRoom = 15;

// Matching is exact and case-sensitive, and an unknown word counts as PickOne. The length test
// changes no result, since the table's longest word has 11 characters.
WORD LookUpTypeWord(std::string_view word) {
    if (word.size() > kTypeWordRoom) return kTypePickOne;
    for (const auto& row : kTypeWords)
        if (word == row.word) return row.value;
    return kTypePickOne;
}

struct WordValue {
    const char* word;
    SHORT value;
};
constexpr WordValue kCharKinds[] = {{"MultiByte", 1}, {"ASCII", 2}, {"Numeric", 4}, {"Capital", 8}, {"Small", 0x10}};
constexpr WordValue kDisplayFlags[] = {{"Password", 0x100}, {"ShowCapital", 0x200}, {"ShowSmall", 0x400}};

// The table size comes from the argument, so a row added to a table is searched without further
// changes. The caller picks the result for an unknown word.
template <size_t N>
SHORT LookUpWord(const WordValue (&table)[N], std::string_view word, SHORT notFound) {
    for (const auto& row : table)
        if (word == row.word) return row.value;
    return notFound;
}

// Accepts only these two spellings and leaves *value alone for anything else, so callers set it to
// 0 beforehand.
bool BooleanWord(std::string_view word, LONG* value) {
    if (word == "True") return *value = 1, true;
    if (word == "False") return *value = 0, true;
    return false;
}

// Removes the flag bits so that the result can be compared directly with a single type constant.
WORD Kind(const ParseModelNode* node) { return node->typeWord & ~kTypeFlagMask; }

// Finds the open block by key alone. While a variant is open this is the base block and not the
// variant, so option lines and value statements act on the base, whereas MdlParseDefault and
// MdlParseCloseUI go through OpenVariantNode.
ParseModelNode* OpenNode(ModelParseState* state) {
    if (state->openKey.empty()) return nullptr;
    return MdlFindNodeByKeyParse(state, state->openNodeKey);
}

ParseModelNode* OpenVariantNode(ModelParseState* state) {
    if (state->openKey.empty()) return nullptr;
    return MdlFindNodeVariantParse(state, state->openNodeKey, state->openVariant);
}

// Returns 0 so that a handler can refuse a statement and give its reason in a single return.
int Reject(ModelParseState* state, std::string why) {
    state->rejectReason = std::move(why);
    return 0;
}

void NoteUnknownValue(ModelParseState* state, std::string_view name) {
    MdlNote(state, "unknown value name \"" + std::string(name) + "\"");
}

// The choice named by the second word of PageValue, PageMMValue, SlotPaper and TTFS,
// when the open node is of the given kind.
ParseValueEntry* NamedChoice(ModelParseState* state, StatementTokens* tokens, WORD kind) {
    ParseModelNode* node = OpenNode(state);
    if (node == nullptr || tokens->word2.Empty() || tokens->value.Empty()) return nullptr;
    if (Kind(node) != kind) {
        MdlNote(state, "the open block is not of the kind this statement needs");
        return nullptr;
    }
    WORD value = 0;
    if (!MdlFindValueName(tokens->word2.View(), &value)) {
        NoteUnknownValue(state, tokens->word2.View());
        return nullptr;
    }
    // Callers cast the result to the paper, slot or font entry that belongs to the kind they asked
    // for. This depends on those types beginning with the same fields as ParseValueEntry and on
    // NewEntry reserving kEntryRoom bytes for every entry.
    ParseValueEntry* entry = MdlFindChoice(static_cast<ParseValueEntry*>(node->values), value);
    if (entry == nullptr) MdlNote(state, "\"" + std::string(tokens->word2.View()) + "\" is no choice of the block");
    return entry;
}

char* CopyText(ModelParseState* state, const std::string& text) { return state->arena.CopyText(text); }

// Bounds of the 16-bit and 32-bit fields. A number is tested against them before it is cast, so
// the later casts do not cut it.
constexpr LONG kShortMin = SHRT_MIN;
constexpr LONG kShortMax = SHRT_MAX;
constexpr LONG kLongMin = INT32_MIN;
constexpr LONG kLongMax = INT32_MAX;

// The name appears in messages, after "the" and before a colon, so it is written in lower case
// without an article.
struct NumberField {
    const char* name;
    LONG lo;
    LONG hi;
};

// The numbers of NumericValue in the order they are read, with the range of the field
// each is stored in.
constexpr NumberField kNumericFields[] = {
    {"maximum characters", kShortMin, kShortMax}, {"default", kLongMin, kLongMax},
    {"minimum", kLongMin, kLongMax},              {"maximum", kLongMin, kLongMax},
    {"display divisor", kShortMin, kShortMax},    {"step", kShortMin, kShortMax},
    {"command multiplier", kShortMin, kShortMax}, {"command divisor", kShortMin, kShortMax},
};

// Reads numbers into the fields until one is followed by the end or the closing quote.
// False (the statement refused, with the reason) when a number does not fit its field.
bool ReadNumberFields(ModelParseState* state, ValueCursor* cur, const NumberField* fields, size_t count, LONG* out) {
    // Fields after the stopping point keep what the caller put into out. For "10 20" the second
    // number is followed by the quote, so the loop ends with two values set. A field that is
    // reached but has no digits becomes 0.
    for (size_t i = 0; i < count; ++i) {
        char after = 0;
        std::string why;
        std::string warning;
        if (!MdlNextNumberIn(cur, fields[i].lo, fields[i].hi, &out[i], &after, &why, &warning)) {
            state->rejectReason = std::string("the ") + fields[i].name + ": " + why;
            return false;
        }
        if (!warning.empty()) MdlWarn(state, std::string("the ") + fields[i].name + ": " + warning);
        if (after == '\0' || after == '"') break;
    }
    return true;
}


}  // namespace

namespace {

// A block declared a second time is taken as before (the lookups by name find the first
// node, the setting's slot the newest); check reports it with the first one's line.
void NoteRepeatedBlock(ModelParseState* state, const std::string& name, const ParseModelNode* node, bool variant) {
    // The key holds the name key in the upper half, a variant mark in bit 16 and the variant
    // number below it. Name key 5 gives 0x500000000 for the block and 0x500010002 for its variant
    // 2. The mark keeps variant 0 apart from the block itself.
    const std::uint64_t key = (std::uint64_t(static_cast<WORD>(node->nameKey)) << 32) |
                              (variant ? 0x10000u | static_cast<WORD>(node->variant) : 0u);
    // Running out of memory here costs only the duplicate report; the block is still taken.
    // try_emplace keeps the first line number, so a third declaration is also reported against the
    // first.
    try {
        auto [at, fresh] = state->blockLines.try_emplace(key, state->currentLine);
        if (fresh) return;
        std::string what = variant ? "variant " + std::to_string(node->variant) + " of block" : "block";
        MdlWarn(state, "duplicate " + what + " \"" + name + "\"; the first is at line " + std::to_string(at->second));
    } catch (const std::bad_alloc&) {
    }
}

}  // namespace

// Opens a block and appends its node to the list. The node is linked only at the end, so a refusal
// on the way leaves the list as it was, and a node already allocated just stays in the arena.
int MdlParseOpenUI(ModelParseState* state, StatementTokens* tokens) {
    if (!state->openKey.empty()) return Reject(state, "a block is already open");
    std::string_view word = tokens->word1.View();
    if (word.empty() || word[0] != '*') return Reject(state, "the setting name does not begin with '*'");
    std::string name(word.substr(1));
    const ValueNameRow* row = CfgFindSettingName(name);
    if (row == nullptr) return Reject(state, "unknown setting name \"" + name + "\"");
    auto* node = state->arena.New<ParseModelNode>();
    if (node == nullptr) return Reject(state, "out of memory");

    // A second word makes this a variant only when a block of that name exists already. Otherwise
    // the word is ignored and an ordinary block is built.
    ParseModelNode* base = tokens->word2.Empty() ? nullptr : MdlFindNodeByKeyParse(state, row->key);
    if (base != nullptr) {
        LONG variant = 0;
        std::string why;
        if (!MdlWordToIntIn(tokens->word2.View(), kShortMin, kShortMax, &variant, &why))
            return Reject(state, "the variant: " + why);
        *node = *base;
        // The copy shares the base's values pointer, so choices or records reached through it are
        // common to both, while currentIndex is the variant's own. That is what lets a variant
        // have a different default choice.
        node->variant = static_cast<SHORT>(variant);
        // The copied link still points into the middle of the list. Appending the node with it
        // would close the list into a loop.
        node->next = nullptr;
    } else {
        node->nameKey = row->key;
        node->itemId = static_cast<WORD>(row->settingId);
        std::string_view value = tokens->value.View();
        size_t end = 0;
        while (end < value.size() && value[end] != '|' && !MdlCharIs(value[end], kCharBlank)) ++end;
        WORD type = LookUpTypeWord(value.substr(0, end));
        if (value.substr(0, end) == "Identity") {
            size_t p = end;
            while (p < value.size() && MdlCharIs(value[p], kCharBlank)) ++p;
            if (p < value.size() && value[p] == '*') ++p;
            size_t q = p;
            while (q < value.size() && !MdlCharIs(value[q], kCharBlank | kCharLineEnd)) ++q;
            std::string other(value.substr(p, q - p));
            const ValueNameRow* otherRow = CfgFindValueNameByName(other.c_str());
            if (otherRow == nullptr) {
                MdlNote(state, "Identity names an unknown setting \"" + other + "\"");
            } else {
                // An Identity node keeps the other setting's key in its variant field. If that
                // setting was declared earlier, its values, current position and type bits are
                // taken over too, so later tests treat the node like the other kind; otherwise
                // only the key is kept.
                node->variant = otherRow->key;
                if (ParseModelNode* shared = MdlFindNodeByKeyParse(state, otherRow->key)) {
                    node->values = shared->values;
                    node->currentIndex = shared->currentIndex;
                    type |= shared->typeWord;
                }
            }
        } else if (size_t bar = value.find('|', end); bar != std::string_view::npos) {
            // The word after the bar adds its bits to the first type, as in "PickOne | Boolean".
            // Blanks around the bar are allowed, because the search starts where the first word
            // ended.
            size_t p = bar + 1;
            while (p < value.size() && MdlCharIs(value[p], kCharBlank)) ++p;
            size_t q = p;
            while (q < value.size() && !MdlCharIs(value[q], kCharBlank)) ++q;
            type |= LookUpTypeWord(value.substr(p, q - p));
        }
        node->typeWord = type;
        // Only an ordinary block takes the header slot. A variant leaves it alone, so the slot
        // goes on leading to a block.
        if (size_t slot = MdlNodeSlotOffset(node->itemId); slot != 0) state->SetHeaderPointer(slot, node);
    }
    if (!state->openKey.empty()) state->openKey.clear();
    try {
        state->openKey = name;
    } catch (const std::bad_alloc&) {
        return Reject(state, "out of memory");
    }
    // The open block is remembered by key and variant, and each handler looks it up again. A
    // non-empty openKey is the sign that a block is open.
    state->openNodeKey = node->nameKey;
    state->openVariant = node->variant;
    state->openIsVariant = base != nullptr;
    NoteRepeatedBlock(state, name, node, base != nullptr);
    // Appending at the tail keeps the order of the file, on which the searches that return the
    // first match depend.
    if (state->lastNode == nullptr) state->SetHeaderPointer(kImgNodeList, node);
    else state->lastNode->next = node;
    state->lastNode = node;
    return 1;
}

// Turns the value code that MdlParseDefault left in currentIndex into the position of that choice.
// With choices 5, 9 and 12 and a default of 9, currentIndex becomes 1. This has to wait for the
// end of the block, when its choices are known. Closing with no block open changes no node and is
// accepted.
int MdlParseCloseUI(ModelParseState* state, StatementTokens*) {
    if (ParseModelNode* node = OpenVariantNode(state); node != nullptr && (node->typeWord & 1) != 0) {
        unsigned count = 0;
        bool found = false;
        for (auto* e = static_cast<ParseValueEntry*>(node->values); e != nullptr; e = e->next, ++count) {
            // The found flag stops a second match. Once currentIndex is a position, a later choice
            // whose code happens to equal that position would otherwise replace it.
            if (!found && e->value == node->currentIndex) {
                node->currentIndex = static_cast<WORD>(count);
                found = true;
            }
        }
        // A variant keeps the position it copied from its block when it names a choice; any
        // other node (an Identity node among them) falls back to the first choice.
        if (!found && !(state->openIsVariant && node->currentIndex < count)) node->currentIndex = 0;
    }
    state->openKey.clear();
    state->openNodeKey = 0;
    state->openVariant = 0;
    state->openIsVariant = false;
    state->lastKeywordHit = 0;
    return 1;
}

namespace {

// Sets the value alone; next and text are expected to come from the arena already null. Returns
// null when memory ran out, which callers must test.
ParseValueEntry* NewEntry(ModelParseState* state, WORD value) {
    auto* entry = static_cast<ParseValueEntry*>(state->arena.Allocate(kEntryRoom));
    if (entry != nullptr) entry->value = value;
    return entry;
}

// Adds the choices of a list such as {A {B "text"} C}, where a braced entry brings its own text.
// ended is the character MdlNextWord consumed after IDList: if it was the '{', the list is already
// entered and searching again would skip to an inner brace.
void AddIdList(ModelParseState* state, ParseModelNode* node, ValueCursor* cur, char ended) {
    if (ended != '{' && !MdlSkipPast(cur, '{')) return;
    std::string name;
    std::string text;
    for (;;) {
        MdlSkipSpace(cur);
        if (cur->AtEnd() || cur->Peek() == '}') return;
        bool braced = cur->Peek() == '{';
        if (braced) ++cur->pos;
        char end = 0;
        MdlNextWord(cur, &name, &end);
        WORD value = 0;
        // An unknown name ends the whole list. Choices added before it stay in the node.
        if (!MdlFindValueName(name, &value)) {
            NoteUnknownValue(state, name);
            return;
        }
        ParseValueEntry* entry = NewEntry(state, value);
        if (entry == nullptr) return;
        if (braced) {
            char after = 0;
            // MdlNextWord has already consumed the opening quote when it follows the name
            // directly, as in {B"text"}. Stepping back lets MdlQuotedString find that quote and
            // not the closing one.
            if (end == '"') --cur->pos;
            if (MdlQuotedString(cur, &text, &after)) entry->text = CopyText(state, text);
            MdlSkipSpace(cur);
            if (cur->Peek() != '}') {
                // The entry is still added when its brace is missing, but reading stops, since it
                // is no longer clear where the next entry begins.
                MdlAddChoice(node, entry);
                MdlNote(state, "an IDList entry is not closed by '}'");
                return;
            }
            ++cur->pos;
        }
        MdlAddChoice(node, entry);
        // For an unbraced name the '}' was the end of the list and is already consumed, so going
        // on would read text behind the list.
        if (!braced && end == '}') return;
    }
}

}  // namespace

// Handles three forms by the kind of the open block: a named choice with its text, the text of a
// Boolean's True or False, and a line without a name that holds an IDList. Names it cannot use are
// noted and the statement still counts as accepted.
int MdlParseOptionLine(ModelParseState* state, StatementTokens* tokens) {
    ParseModelNode* node = OpenNode(state);
    if (node == nullptr) return 1;
    std::string_view word = tokens->word1.View();
    std::string text;
    char after = 0;
    if (!word.empty() && (node->typeWord & 3) != 0) {
        WORD value = 0;
        if (!MdlFindValueName(word, &value)) {
            NoteUnknownValue(state, word);
            return 1;
        }
        ParseValueEntry* entry = NewEntry(state, value);
        if (entry == nullptr) return 1;
        ValueCursor cur(tokens->value.View());
        // An empty or missing string leaves entry->text as the arena delivered it; the choice is
        // added all the same.
        if (!tokens->value.Empty() && MdlQuotedString(&cur, &text, &after)) entry->text = CopyText(state, text);
        if (!MdlAddChoice(node, entry)) MdlWarn(state, "a second choice \"" + std::string(word) + "\" is discarded");
    } else if (!word.empty() && Kind(node) == kTypeBoolean) {
        // The record is made by whichever statement needs it first, here or in MdlParseDefault, so
        // options and Default may come in either order.
        auto* record = static_cast<ParseBoolean*>(node->values);
        if (record == nullptr) {
            record = state->arena.New<ParseBoolean>();
            if (record == nullptr) return 1;
            node->values = record;
        }
        ValueCursor cur(tokens->value.View());
        // The word True selects trueText and any other word falseText. An empty string stores
        // null, which replaces a text set earlier.
        if (!tokens->value.Empty()) {
            char* copy = MdlQuotedString(&cur, &text, &after) ? CopyText(state, text) : nullptr;
            (word == "True" ? record->trueText : record->falseText) = copy;
        }
    } else if (word.empty() && (node->typeWord & 3) != 0) {
        ValueCursor cur(tokens->value.View());
        std::string first;
        char ended = 0;
        if (MdlNextWord(&cur, &first, &ended) && first == "IDList" && (ended != '\0' || !cur.AtEnd()))
            AddIdList(state, node, &cur, ended);
    } else if (!word.empty() || !tokens->value.Empty()) {
        MdlNote(state, "an option line has no meaning for this kind of block");
    }
    return 1;
}

// Stores the default in the open node itself, using the variant when one is open. Only the value's
// first word counts; the rest after a blank or line end is cut off.
int MdlParseDefault(ModelParseState* state, StatementTokens* tokens) {
    ParseModelNode* node = OpenVariantNode(state);
    if (node == nullptr) return 1;
    std::string_view value = tokens->value.View();
    size_t cut = 0;
    while (cut < value.size() && !MdlCharIs(value[cut], kCharBlank | kCharLineEnd)) ++cut;
    value = value.substr(0, cut);
    WORD code = 0;
    if ((node->typeWord & 1) != 0) {
        // This is the value code and not yet a position, because the choices may still follow.
        // MdlParseCloseUI converts it.
        if (MdlFindValueName(value, &code)) node->currentIndex = code;
        else NoteUnknownValue(state, value);
    } else if (Kind(node) == kTypeBoolean) {
        auto* record = static_cast<ParseBoolean*>(node->values);
        if (record == nullptr && (record = state->arena.New<ParseBoolean>()) != nullptr) node->values = record;
        LONG b = 0;
        // A word that is neither leaves b at 0, so after the note the default is stored as False.
        if (!BooleanWord(value, &b)) MdlNote(state, "\"" + std::string(value) + "\" is neither True nor False");
        if (record != nullptr) record->value = b;
    } else if (Kind(node) == kTypeString) {
        auto* record = static_cast<ParseString*>(node->values);
        if (record == nullptr && (record = state->arena.New<ParseString>()) != nullptr) node->values = record;
        if (!MdlFindValueName(value, &code)) NoteUnknownValue(state, value);
        else if (record != nullptr) record->defaultValue = static_cast<SHORT>(code);
    }
    return 1;
}

// Reads an optional unit and then up to eight numbers in quotes. 123 "5 0 0 9999" gives unit 123,
// maxChars 5, default 0, minimum 0 and maximum 9999; the four numbers left out are stored as 0. A
// later NumericValue replaces the whole record.
int MdlParseNumericValue(ModelParseState* state, StatementTokens* tokens) {
    ParseModelNode* node = OpenNode(state);
    if (node == nullptr || tokens->value.Empty()) return 1;
    if (Kind(node) != kTypeNumeric) {
        MdlNote(state, "NumericValue outside a Numeric block");
        return 1;
    }
    // The record is built aside and stored only when every number fits, so a refused
    // statement leaves the block as it was.
    ParseNumeric built{};
    ValueCursor cur(tokens->value.View());
    while (!cur.AtEnd() && MdlCharIs(cur.Peek(), kCharBlank)) ++cur.pos;
    char ended = 0;
    if (cur.Peek() != '"') {
        std::string unit;
        MdlNextWord(&cur, &unit, &ended);
        LONG n = 0;
        std::string why;
        // The unit is the id of the string shown after the number, a signed 16-bit field.
        if (!MdlWordToIntIn(unit, kShortMin, kShortMax, &n, &why)) return Reject(state, "the unit: " + why);
        built.unit = static_cast<SHORT>(n);
    }
    // If MdlNextWord ended the unit at the quote, the cursor is already inside the string, and
    // another search would run on to the closing quote. Without a quoted part only the unit is
    // set.
    if (ended == '"' || MdlSkipPast(&cur, '"')) {
        constexpr size_t kCount = sizeof kNumericFields / sizeof kNumericFields[0];
        LONG numbers[kCount] = {};
        if (!ReadNumberFields(state, &cur, kNumericFields, kCount, numbers)) return 0;
        built.maxChars = static_cast<SHORT>(numbers[0]);
        built.defaultValue = numbers[1];
        built.minimum = numbers[2];
        built.maximum = numbers[3];
        built.divisor = static_cast<SHORT>(numbers[4]);
        built.step = static_cast<SHORT>(numbers[5]);
        built.cmdMultiplier = static_cast<SHORT>(numbers[6]);
        built.cmdDivisor = static_cast<SHORT>(numbers[7]);
    }
    auto* record = static_cast<ParseNumeric*>(node->values);
    if (record == nullptr) {
        record = state->arena.New<ParseNumeric>();
        if (record == nullptr) return 1;
        node->values = record;
    }
    *record = built;
    return 1;
}

// Reads a length, a kind of character and, after a bar, a display flag. 16 ASCII | Password gives
// maxLength 16, kind 2 and flags 0x100. The default value is not touched, so Default may stand
// before or after this statement.
int MdlParseStringValue(ModelParseState* state, StatementTokens* tokens) {
    ParseModelNode* node = OpenNode(state);
    if (node == nullptr || tokens->value.Empty()) return 1;
    if (Kind(node) != kTypeString) {
        MdlNote(state, "StringValue outside a String block");
        return 1;
    }
    ValueCursor cur(tokens->value.View());
    char after = 0;
    LONG length = 0;
    std::string why;
    std::string warning;
    if (!MdlNextNumberIn(&cur, kShortMin, kShortMax, &length, &after, &why, &warning))
        return Reject(state, "the maximum length: " + why);
    if (!warning.empty()) MdlWarn(state, "the maximum length: " + warning);
    auto* record = static_cast<ParseString*>(node->values);
    if (record == nullptr) {
        record = state->arena.New<ParseString>();
        if (record == nullptr) return 1;
        node->values = record;
    }
    // Cleared first because the function may return after any part of the value; kind and flags of
    // an earlier StringValue would otherwise remain.
    record->maxLength = record->kind = record->flags = 0;
    record->maxLength = static_cast<SHORT>(length);
    if (after == '\0') return 1;
    std::string word;
    char ended = 0;
    MdlNextWord(&cur, &word, &ended);
    // An unknown word counts as MultiByte, value 1, without a note.
    record->kind = LookUpWord(kCharKinds, word, 1);
    if (ended == '\0') return 1;
    bool bar = ended == '|';
    // The bar may have ended the word directly, and is then already consumed, or it may follow
    // after blanks. Both spellings lead to the flag.
    if (!bar) {
        MdlSkipSpace(&cur);
        if (cur.Peek() == '|') {
            ++cur.pos;
            bar = true;
        }
    }
    if (bar && MdlNextWord(&cur, &word, &ended)) record->flags = LookUpWord(kDisplayFlags, word, 0);
    return 1;
}

// Adds one geometry to a paper: resolution, orientation, an optional condition of a setting and
// its value, then six numbers in quotes. It is built in geo and linked last, so a statement that
// fails midway adds nothing to the paper.
int MdlParsePageValue(ModelParseState* state, StatementTokens* tokens) {
    auto* paper = reinterpret_cast<ParsePaperEntry*>(NamedChoice(state, tokens, kTypePickPage));
    if (paper == nullptr) return 1;
    ValueCursor cur(tokens->value.View());
    std::string word;
    char ended = 0;
    ParseGeometry geo{};
    WORD value = 0;
    MdlNextWord(&cur, &word, &ended);
    if (MdlFindValueName(word, &value)) {
        // Names are tried before numbers. A plain number must lie within 1 to 65535: one outside 0
        // to 65535 refuses the statement, while 0, which is also what a lone sign gives, is only
        // noted and the statement skipped.
        geo.resolution = value;
    } else if (!word.empty() && (MdlCharIs(word[0], kCharDigit) || word[0] == '+' || word[0] == '-')) {
        LONG n = 0;
        std::string why;
        if (!MdlWordToIntIn(word, 0, 0xFFFF, &n, &why)) return Reject(state, "the resolution: " + why);
        if (n == 0) {
            MdlNote(state, "PageValue: unknown resolution \"" + word + "\"");
            return 1;
        }
        geo.resolution = static_cast<WORD>(n);
    } else {
        MdlNote(state, "PageValue: unknown resolution \"" + word + "\"");
        return 1;
    }
    MdlNextWord(&cur, &word, &ended);
    if (!MdlFindValueName(word, &value)) {
        MdlNote(state, "PageValue: unknown orientation \"" + word + "\"");
        return 1;
    }
    geo.orientation = value;
    while (!cur.AtEnd() && MdlCharIs(cur.Peek(), kCharBlank)) ++cur.pos;
    // The condition is absent when the quote comes next, whether MdlNextWord has consumed it
    // already or it is still ahead of the cursor.
    if (ended != '"' && cur.Peek() != '"') {
        std::string setting;
        const ValueNameRow* row = nullptr;
        if (MdlNextWord(&cur, &setting, &ended)) row = CfgFindValueNameByName(setting.c_str());
        if (row == nullptr) {
            MdlNote(state, "PageValue: unknown condition setting \"" + setting + "\"");
            return 1;
        }
        geo.condKey = row->key;
        if (!MdlNextWord(&cur, &word, &ended) || word.empty()) {
            MdlNote(state, "PageValue: the condition has no value");
            return 1;
        }
        LONG b = 0;
        // Value names take precedence; only a word that is none of them is tried as True or False,
        // stored as 1 or 0.
        if (MdlFindValueName(word, &value)) {
            geo.condValue = static_cast<SHORT>(value);
        } else {
            // Neither a value name nor True/False: the Boolean words' "not found", 0.
            if (!BooleanWord(word, &b))
                MdlWarn(state, "PageValue: the condition value \"" + word + "\" is no value name; it is taken as 0");
            geo.condValue = static_cast<SHORT>(b);
        }
    }
    if (ended != '"' && !MdlSkipPast(&cur, '"')) return 1;
    static constexpr NumberField kGeometryFields[] = {
        {"left", kLongMin, kLongMax},  {"top", kLongMin, kLongMax},         {"width", kLongMin, kLongMax},
        {"height", kLongMin, kLongMax}, {"paper width", kLongMin, kLongMax}, {"paper length", kLongMin, kLongMax},
    };
    LONG numbers[6] = {};
    if (!ReadNumberFields(state, &cur, kGeometryFields, 6, numbers)) return 0;
    geo.left = numbers[0];
    geo.top = numbers[1];
    geo.width = numbers[2];
    geo.height = numbers[3];
    geo.paperWidth = numbers[4];
    geo.paperLength = numbers[5];
    auto* record = state->arena.New<ParseGeometry>();
    if (record == nullptr) return 1;
    *record = geo;
    // Walks to the end of the paper's chain, so several PageValue statements for one paper stay in
    // file order.
    ParseGeometry** link = &paper->geometry;
    while (*link != nullptr) link = &(*link)->next;
    *link = record;
    return 1;
}

int MdlParsePageMMValue(ModelParseState* state, StatementTokens* tokens) {
    auto* paper = reinterpret_cast<ParsePaperEntry*>(NamedChoice(state, tokens, kTypePickPage));
    if (paper == nullptr) return 1;
    ValueCursor cur(tokens->value.View());
    if (!MdlSkipPast(&cur, '"')) return 1;
    static constexpr NumberField kSizeFields[] = {{"paper width", kLongMin, kLongMax},
                                                  {"paper length", kLongMin, kLongMax}};
    // Starting from the present sizes means a number left out keeps its old value: "2100" alone
    // changes the width and leaves the length. An empty pair of quotes still counts as a first
    // number of 0.
    LONG numbers[2] = {paper->paperWidth, paper->paperLength};
    if (!ReadNumberFields(state, &cur, kSizeFields, 2, numbers)) return 0;
    paper->paperWidth = numbers[0];
    paper->paperLength = numbers[1];
    return 1;
}

// Stores the papers of a slot from a braced list of value names. The slot is written last, so an
// unknown name or lack of memory leaves its earlier list in place, and a complete list replaces
// it.
int MdlParseSlotPaper(ModelParseState* state, StatementTokens* tokens) {
    auto* slot = reinterpret_cast<ParseSlotEntry*>(NamedChoice(state, tokens, kTypePickSlot));
    if (slot == nullptr) return 1;
    ValueCursor cur(tokens->value.View());
    if (!MdlSkipPast(&cur, '{')) return 1;
    std::vector<WORD> papers;
    for (;;) {
        while (!cur.AtEnd() && MdlCharIs(cur.Peek(), kCharBlank | kCharLineEnd)) ++cur.pos;
        if (cur.AtEnd() || cur.Peek() == '}' || cur.Peek() == '\0') break;
        size_t start = cur.pos;
        while (!cur.AtEnd() && !MdlCharIs(cur.Peek(), kCharBlank | kCharLineEnd) && cur.Peek() != '}' &&
               cur.Peek() != '\0')
            ++cur.pos;
        std::string_view name = cur.text.substr(start, cur.pos - start);
        WORD value = 0;
        if (!MdlFindValueName(name, &value)) {
            NoteUnknownValue(state, name);
            return 1;
        }
        try {
            papers.push_back(value);
        } catch (const std::bad_alloc&) {
            return 1;
        }
    }
    // The codes move from the vector into the arena, because the slot keeps the pointer after this
    // function has returned.
    auto* array = static_cast<WORD*>(state->arena.Allocate(papers.size() * sizeof(WORD)));
    if (array == nullptr) return 1;
    if (!papers.empty()) std::memcpy(array, papers.data(), papers.size() * sizeof(WORD));
    slot->papers = papers.empty() ? nullptr : array;
    slot->count = static_cast<LONG>(papers.size());
    return 1;
}

namespace {

// Reads one braced group of quoted strings: '{', up to `want` quoted strings, '}'. The
// strings must each follow directly (after blanks), so a group never reaches into the
// next one. Returns the number of strings read; *closed tells whether its '}' was found.
int ReadQuotedGroup(ValueCursor* cur, std::string* first, std::string* second, bool* closed) {
    *closed = false;
    MdlSkipSpace(cur);
    if (cur->Peek() != '{') return 0;
    ++cur->pos;
    int read = 0;
    std::string* outs[] = {first, second};
    for (std::string* out : outs) {
        // With second null the group holds a single string, and the loop ends after the first.
        if (out == nullptr) break;
        MdlSkipSpace(cur);
        if (cur->Peek() != '"') break;
        char after = 0;
        // MdlQuotedString returns false for "" as well, so an empty name counts as missing and the
        // group comes out short.
        if (!MdlQuotedString(cur, out, &after)) break;
        ++read;
    }
    MdlSkipSpace(cur);
    if (cur->Peek() == '}') {
        ++cur->pos;
        *closed = true;
    }
    return read;
}

}  // namespace

// Reads pairs of names such as IDList {{"a" "b"} {"c" "d"}} into the chosen font entry. Pairs are
// gathered first and copied to the arena afterwards, when their number is known. A further TTFS
// for the same choice replaces its lists.
int MdlParseTTFS(ModelParseState* state, StatementTokens* tokens) {
    auto* entry = reinterpret_cast<ParseFontTblEntry*>(NamedChoice(state, tokens, kTypeFontTbl));
    if (entry == nullptr) return 1;
    ValueCursor cur(tokens->value.View());
    std::string word;
    char ended = 0;
    if (!MdlNextWord(&cur, &word, &ended) || word != "IDList") {
        MdlNote(state, "TTFS: the value does not begin with IDList");
        return 1;
    }
    // MdlNextWord has consumed the outer brace if it directly followed IDList; otherwise the brace
    // must be the next character after space. Skipping to any later '{' would enter the first
    // group in its place.
    if (ended != '{') {
        MdlSkipSpace(&cur);
        if (cur.Peek() != '{') {
            MdlNote(state, "TTFS: no '{' after IDList");
            return 1;
        }
        ++cur.pos;
    }
    std::vector<std::pair<std::string, std::string>> pairs;
    for (;;) {
        MdlSkipSpace(&cur);
        if (cur.AtEnd() || cur.Peek() != '{') break;
        std::string a;
        std::string b;
        bool closed = false;
        // A group that is short or has an empty name ends the list, but the pairs read before it
        // are kept and stored.
        if (ReadQuotedGroup(&cur, &a, &b, &closed) != 2) {
            MdlNote(state, "TTFS: a group without both names ends the list");
            break;
        }
        try {
            pairs.emplace_back(std::move(a), std::move(b));
        } catch (const std::bad_alloc&) {
            break;
        }
        // The pair from an unclosed group has been kept, but nothing after it is read, as the
        // start of the next group is uncertain.
        if (!closed) break;
    }
    // Two parallel arrays: firsts[i] and seconds[i] come from the same group, and a single count
    // serves both.
    auto** firsts = static_cast<char**>(state->arena.Allocate(pairs.size() * sizeof(char*)));
    auto** seconds = static_cast<char**>(state->arena.Allocate(pairs.size() * sizeof(char*)));
    if (firsts == nullptr || seconds == nullptr) return 1;
    for (size_t i = 0; i < pairs.size(); ++i) {
        firsts[i] = CopyText(state, pairs[i].first);
        seconds[i] = CopyText(state, pairs[i].second);
        if (firsts[i] == nullptr || seconds[i] == nullptr) return 1;
    }
    // The entry changes only after every copy has succeeded, so running out of memory leaves its
    // former lists and count matching each other.
    entry->first = firsts;
    entry->second = seconds;
    entry->count = static_cast<LONG>(pairs.size());
    return 1;
}

