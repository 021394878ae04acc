// Statements that declare settings (OpenUI ... CloseUI blocks, option lines, defaults,
// numeric and string records, paper geometry, tray papers, font substitutions), the
// value-text reading rules shared by every statement handler, and the parse-time
// node lookups.
#pragma once

#include <string>
#include <string_view>

#include "model/parse_state.h"

// ---------------------------------------------------------------------------
// Reading a statement's value (or word) with a cursor.
struct ValueCursor {
    std::string_view text;
    size_t pos = 0;

    explicit ValueCursor(std::string_view t) : text(t) {}
    bool AtEnd() const { return pos >= text.size(); }
    char Peek() const { return pos < text.size() ? text[pos] : '\0'; }
};

// Next word: skips blanks and line ends and a leading '*'; runs to the first blank,
// line end or delimiter, which is reported in *ended (NUL at the end) and consumed.
// Returns false when the text has no more word (at the end).
bool MdlNextWord(ValueCursor* cur, std::string* word, char* ended);
// Next number: optional '-' and decimal digits (0 when none). *after is the character
// after the number (NUL at the end), not consumed. Digits beyond 32 bits wrap.
LONG MdlNextNumber(ValueCursor* cur, char* after);
// Moves just behind the next occurrence of c; false when there is none.
bool MdlSkipPast(ValueCursor* cur, char c);
// Skips blanks and line ends.
void MdlSkipSpace(ValueCursor* cur);
// Quoted string: skips to the first '"', decodes up to the next unescaped '"' ('%'
// escapes, <hex> sections, line ends dropped). False when nothing was decoded.
// *after is the character behind the closing quote (NUL at the end).
bool MdlQuotedString(ValueCursor* cur, std::string* out, char* after);
// A word read as an integer: optional blanks and sign, then digits; 0 otherwise.
LONG MdlWordToInt(std::string_view word);
// Checked forms for values that are stored: the number must fit [lo, hi], so "4294967295"
// in a 32-bit field is refused instead of wrapped. On refusal *why says what and the cursor
// is left after the digits read. An absent number reads as 0, as with MdlNextNumber. A
// number followed by '.' or a letter ("2.5", "400mm") is its digits; *warning (when given)
// then says so.
bool MdlNextNumberIn(ValueCursor* cur, LONG lo, LONG hi, LONG* value, char* after, std::string* why,
                     std::string* warning = nullptr);
// MdlWordToInt held to [lo, hi]; a word that does not begin with a number is 0.
bool MdlWordToIntIn(std::string_view word, LONG lo, LONG hi, LONG* value, std::string* why);
// Checks the <hex> sections inside the quoted strings of a statement value: each must hold
// only hex digits and blanks, an even number of digits, and close with '>' before its
// string ends. False with *why at the first that does not.
bool MdlCheckHexSections(std::string_view value, std::string* why);
// Statement number of a word: all digits up to its end, a blank or '='; a '-' makes
// it negative.
LONG MdlStatementNumber(std::string_view word);
// The same held to a signed 32-bit number: false (with *why, and *value 0) for a number that
// does not fit, which MdlStatementNumber would wrap onto another statement's number.
bool MdlStatementNumberIn(std::string_view word, LONG* value, std::string* why);

// Value name (SymbolTable, then resource names) -> its 16-bit value.
bool MdlFindValueName(std::string_view name, WORD* value);

// ---------------------------------------------------------------------------
// Parse-time nodes
ParseModelNode* MdlFindNodeByKeyParse(const ModelParseState* state, SHORT key);
ParseModelNode* MdlFindNodeVariantParse(const ModelParseState* state, SHORT key, SHORT variant);
ParseValueEntry* MdlFindChoice(ParseValueEntry* first, WORD value);
// Appends the entry unless an entry of the same value is in the list; false when discarded.
bool MdlAddChoice(ParseModelNode* node, ParseValueEntry* entry);
// Current value of the setting's node in a header under construction (addresses in
// its slots), by the rules of the node queries.
LONG MdlGetParseNodeValue(WORD itemId, const BYTE* header);
// The default value of a node being read: the chosen value of a list, a switch's state, a
// number's or a text's default; 0 without a node or values.
LONG MdlParseNodeDefault(const ParseModelNode* node);

// ---------------------------------------------------------------------------
// Handlers: 1 accepted, 0 rejected.
int MdlParseOpenUI(ModelParseState* state, StatementTokens* tokens);
int MdlParseCloseUI(ModelParseState* state, StatementTokens* tokens);
int MdlParseOptionLine(ModelParseState* state, StatementTokens* tokens);
int MdlParseDefault(ModelParseState* state, StatementTokens* tokens);
int MdlParseNumericValue(ModelParseState* state, StatementTokens* tokens);
int MdlParseStringValue(ModelParseState* state, StatementTokens* tokens);
int MdlParsePageValue(ModelParseState* state, StatementTokens* tokens);
int MdlParsePageMMValue(ModelParseState* state, StatementTokens* tokens);
int MdlParseSlotPaper(ModelParseState* state, StatementTokens* tokens);
int MdlParseTTFS(ModelParseState* state, StatementTokens* tokens);
