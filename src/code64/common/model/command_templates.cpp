/*
 * Turns the values of model statements into header slots, arena records and node entries. The
 * handlers that parse a value run a ValueCursor forward over it, and what must outlive the call is
 * allocated from state->arena, so slots and lists can point to it afterwards. A repeated statement
 * overwrites its header slot, while command strings are appended to a list. Handlers return 1 even
 * when a value was unusable and merely noted; only MdlParseCommandString returns 0, after setting
 * rejectReason.
 */
#include "model/command_templates.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include <platform/windows.h>

#include <new>
#include <string>
#include <vector>

#include "model/char_class.h"
#include "model/condition_compiler.h"
#include "model/model_reader.h"
#include "model/model_statements.h"
#include "settings/name_tables.h"

void MdlConvertFileVersion(std::string_view value, WCHAR* version16) {
    WCHAR wide[kImgFileVersionChars * 2] = {};
    // 14 characters never take more than 28 bytes, even when every one is double-byte.
    int bytes = static_cast<int>(std::min<size_t>(value.size(), 2 * kImgFileVersionMax));
    // MultiByteToWideChar treats a length of zero as an error, so an empty value skips the call
    // and counts as zero characters.
    int n = bytes > 0 ? MultiByteToWideChar(GetACP(), 0, value.data(), bytes, wide, kImgFileVersionChars * 2) : 0;
    if (n < 0) n = 0;
    // Writes all the places, not just those converted: text stops at kImgFileVersionMax and zeros
    // fill the rest, which also terminates it.
    for (size_t i = 0; i < kImgFileVersionChars; ++i)
        version16[i] = i < static_cast<size_t>(n) && i < kImgFileVersionMax ? wide[i] : 0;
}

int MdlParseFileVersion(ModelParseState* state, StatementTokens* tokens) {
    WCHAR version[kImgFileVersionChars];
    MdlConvertFileVersion(tokens->value.View(), version);
    // Copies the whole fixed-size field, zeros included, so nothing of an earlier, longer version
    // stays behind in the header.
    std::memcpy(state->header + kImgFileVersion, version, sizeof version);
    return 1;
}

namespace {

// Converts in two passes, first to measure and then to write into an arena block. The byte count
// passed in leaves out the terminator, so n does too and one more character is allocated: "abc"
// gives n = 3 and room for 4. Returns null for empty text, a failed conversion or a failed
// allocation.
WCHAR* WideCopy(ModelParseState* state, const std::string& text) {
    int n = text.empty() ? 0 : MultiByteToWideChar(GetACP(), 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    if (n <= 0) return nullptr;
    auto* wide = static_cast<WCHAR*>(state->arena.Allocate((static_cast<size_t>(n) + 1) * sizeof(WCHAR)));
    if (wide == nullptr) return nullptr;
    MultiByteToWideChar(GetACP(), 0, text.data(), static_cast<int>(text.size()), wide, n);
    wide[n] = 0;
    return wide;
}

int ModuleName(ModelParseState* state, StatementTokens* tokens, size_t slot) {
    ValueCursor cur(tokens->value.View());
    std::string name;
    char after = 0;
    WCHAR* wide = MdlQuotedString(&cur, &name, &after) ? WideCopy(state, name) : nullptr;
    if (wide == nullptr) MdlNote(state, "the module name is no quoted text");
    // The slot is written in either case, so a statement whose name cannot be used replaces an
    // earlier name with null.
    state->SetHeaderPointer(slot, wide);
    return 1;
}

}  // namespace

int MdlParseUIResDLLName(ModelParseState* state, StatementTokens* tokens) {
    return ModuleName(state, tokens, kImgResDllName);
}

int MdlParseExcDepDLLName(ModelParseState* state, StatementTokens* tokens) {
    return ModuleName(state, tokens, kImgExcDllName);
}

int MdlParseOptionCommand(ModelParseState* state, StatementTokens* tokens) {
    if (state->openKey.empty() || tokens->value.Empty()) return 1;
    // The command belongs to the setting and variant that are open at this point, so the
    // statements that open them must have been handled before this one.
    ParseModelNode* node = MdlFindNodeVariantParse(state, state->openNodeKey, state->openVariant);
    if (node == nullptr) return 1;
    ValueCursor cur(tokens->value.View());
    if (!MdlSkipPast(&cur, '{')) {
        MdlNote(state, "OptionCommand: no '{'");
        return 1;
    }
    auto* record = state->arena.New<ParseOptionCommand>();
    if (record == nullptr) return 1;
    // Attached before the texts are read, so the node keeps the record even if no quoted text
    // follows the brace. A second OptionCommand for the same node replaces this one.
    node->optionCommand = record;
    std::string text;
    char after = 0;
    if (MdlQuotedString(&cur, &text, &after)) record->prefix = state->arena.CopyText(text);
    // The texts are told apart by order alone: the first is the prefix, the second the suffix. A
    // '\0' in after means there is nothing left in which to look for a suffix.
    if (after != '\0' && MdlQuotedString(&cur, &text, &after)) record->suffix = state->arena.CopyText(text);
    return 1;
}

int MdlParseCommandString(ModelParseState* state, StatementTokens* tokens) {
    LONG number = 0;
    // Number and text are both checked before anything is allocated, so a rejected statement
    // leaves the list as it was.
    if (std::string why; !MdlStatementNumberIn(tokens->word1.View(), &number, &why)) {
        state->rejectReason = "CommandString: " + why;
        return 0;
    }
    ValueCursor cur(tokens->value.View());
    std::string text;
    char after = 0;
    if (!MdlQuotedString(&cur, &text, &after)) {
        state->rejectReason = "CommandString has no quoted text";
        return 0;
    }
    auto* record = state->arena.New<CommandStringRecord>();
    char* copy = state->arena.CopyText(text);
    if (record == nullptr || copy == nullptr) {
        state->rejectReason = "out of memory";
        return 0;
    }
    record->number = number;
    // The size counts one byte more than the text, for the terminator: a three-byte text is stored
    // with size 4.
    record->size = static_cast<LONG>(text.size() + 1);
    record->text = copy;
    // Walks the links rather than the records, so an empty list needs no special case. Appending
    // keeps statement order, and a repeated number is added again rather than replacing the
    // earlier record. The new record's next is not set here, so the walk relies on New handing it
    // out as null.
    CommandStringRecord** link = &state->commandStrings;
    while (*link != nullptr) link = &(*link)->next;
    *link = record;
    return 1;
}

// ---------------------------------------------------------------------------
// Command groups

namespace {

// Recursive reader for the nested lists of a command group. Record reads a then-list and perhaps
// an else-list through List; List hands a "Command" entry to CommandEntryFromHere, which calls
// Record again one level deeper. They all share one cursor, so each must leave it just behind what
// it has read.
class CommandGroupReader {
public:
    CommandGroupReader(ModelParseState* state, std::string_view text) : state_(state), cur_(text) {}
    // Returned by reference so that the caller can read the group name and '{' first and Record
    // then goes on from that very place.
    ValueCursor& Cursor() { return cur_; }

    // Reads a record whose then-list starts at the cursor (behind its '{'); null when
    // both lists are empty or memory ran out.
    ParseCommandGroup* Record(LONG judge, int depth) {
        ParseCommandEntry* thenList = nullptr;
        ParseCommandEntry* elseList = nullptr;
        List(&thenList, depth);
        // Only a conditional record looks for an else part. After an unconditional one an "Else"
        // stays unread, and the enclosing List ends there because it is no entry word.
        if (judge != 0) {
            MdlSkipSpace(&cur_);
            std::string_view rest = cur_.text.substr(cur_.pos);
            // Must be tested before "Else", which is also a prefix of "ElseIf". The ElseIf becomes
            // a single nested Command entry forming the whole else-list, so a later Else belongs
            // to that nested record, and each link of such a chain uses up one level of depth.
            if (rest.starts_with("ElseIf")) {
                cur_.pos += 6;
                if (MdlSkipPast(&cur_, ':')) elseList = CommandEntryFromHere(depth);
            } else if (rest.starts_with("Else")) {
                cur_.pos += 4;
                if (MdlSkipPast(&cur_, '{')) List(&elseList, depth);
            }
        }
        if (thenList == nullptr && elseList == nullptr) return nullptr;
        auto* record = state_->arena.New<ParseCommandGroup>();
        if (record == nullptr) return nullptr;
        // Keeps the low 16 bits of the reference: 0x20005 would be stored as 5. The test for a
        // condition above uses the full value.
        record->judge = static_cast<ULONGLONG>(judge) & 0xFFFF;
        record->thenList = thenList;
        record->elseList = elseList;
        return record;
    }

private:
    // Appends through a pointer to the last link, which keeps the entries in file order and leaves
    // *head untouched if none is accepted. The list ends at its '}', at the end of the text, at a
    // word that starts no entry, or at an entry without ':'.
    void List(ParseCommandEntry** head, int depth) {
        ParseCommandEntry** tail = head;
        std::string word;
        for (;;) {
            char ended = 0;
            if (!MdlNextWord(&cur_, &word, &ended)) return;
            bool command = word == "Command";
            if (!command && word != "Type") {
                if (!word.empty()) MdlNote(state_, "command list: \"" + word + "\" is no entry word; the list ends");
                return;
            }
            if (!MdlSkipPast(&cur_, ':')) return;
            ParseCommandEntry* entry = command ? CommandEntryFromHere(depth) : TypeEntry();
            // A dropped entry comes back as null and is simply not linked; the loop goes on, so
            // the entries around it are kept.
            if (entry != nullptr) {
                *tail = entry;
                tail = &entry->next;
            }
            MdlSkipSpace(&cur_);
            if (cur_.AtEnd()) return;
            // The closing brace is consumed here so that Record can look for an Else right behind
            // it, or the outer List for its next entry.
            if (cur_.Peek() == '}') {
                ++cur_.pos;
                return;
            }
        }
    }

    // "Command" entry: a Judge reference and a braced nested record.
    ParseCommandEntry* CommandEntryFromHere(int depth) {
        std::string word;
        char ended = 0;
        MdlNextWord(&cur_, &word, &ended);
        // An empty word and "NULL" are the ways to ask for an unconditional entry, and neither
        // draws the warning below.
        LONG judge = word.empty() ? 0 : MdlResolveReference(word, kMdlKindJudge);
        // A word that is no Judge stated before the list (a misspelt name, or one stated
        // further down) counts as none: the entry is unconditional.
        if (judge == 0 && !word.empty() && word != "NULL")
            MdlWarn(state_, "command list: \"" + word + "\" is no Judge stated before the list; its Command entry is unconditional");
        // The word may already have ended at the brace, with the cursor behind it. Searching again
        // would then skip to the brace of some inner entry.
        if (ended != '{' && !MdlSkipPast(&cur_, '{')) {
            MdlNote(state_, "command list: a Command entry without '{' is dropped");
            return nullptr;
        }
        // Bounds the recursion, and with it stack use on hostile or broken nesting. The top record
        // has depth 0, so levels 1 to 64 are read and a 65th is refused.
        if (depth + 1 > kMdlMaxCommandDepth) {
            MdlNote(state_, "command list: conditional entries nested too deeply");
            // Moving to the end of the text makes every enclosing List stop at its next check,
            // while the entries they have already linked are kept.
            cur_.pos = cur_.text.size();
            return nullptr;
        }
        ParseCommandGroup* nested = Record(judge, depth + 1);
        if (nested == nullptr) return nullptr;
        auto* entry = state_->arena.New<ParseConditionEntry>();
        if (entry == nullptr) return nullptr;
        entry->head.kind = kCommandKindCondition;
        entry->group = nested;
        // Lists link only the common head; its kind tells a reader of the list which larger record
        // surrounds it.
        return &entry->head;
    }

    // Stops on the line end without consuming it, or at the end of the text.
    void SkipLine() {
        while (!cur_.AtEnd() && !MdlCharIs(cur_.Peek(), kCharLineEnd)) ++cur_.pos;
    }

    // "Type" entry: GroupType, StringType or FontType.
    ParseCommandEntry* TypeEntry() {
        std::string word;
        char ended = 0;
        MdlNextWord(&cur_, &word, &ended);
        if (word == "GroupType") {
            MdlNextWord(&cur_, &word, &ended);
            const ValueNameRow* row = CfgFindSettingName(word);
            if (row == nullptr) {
                MdlNote(state_, "command list: unknown setting \"" + word + "\"");
                // Drops the variant that may follow the unknown name, which would otherwise be
                // read as the next entry word. If the name itself ended the line, skipping would
                // lose the following line instead.
                if (!MdlCharIs(ended, kCharLineEnd)) SkipLine();
                return nullptr;
            }
            // Stays 0 when the line or the text ends right after the setting name.
            SHORT variant = 0;
            if (ended != '\0' && !MdlCharIs(ended, kCharLineEnd)) {
                while (!cur_.AtEnd() && MdlCharIs(cur_.Peek(), kCharBlank)) ++cur_.pos;
                // Only tabs and spaces were passed over, so a number on the next line is never
                // taken for this entry's variant.
                if (!cur_.AtEnd() && !MdlCharIs(cur_.Peek(), kCharLineEnd)) {
                    char after = 0;
                    LONG n = 0;
                    std::string why, warning;
                    if (!MdlNextNumberIn(&cur_, SHRT_MIN, SHRT_MAX, &n, &after, &why, &warning)) {
                        // The entry is dropped rather than given a variant cut to 16 bits; the
                        // rest of the line is read on.
                        MdlNote(state_, "command list: the variant of \"" + word + "\": " + why);
                        return nullptr;
                    }
                    if (!warning.empty()) MdlWarn(state_, "command list: the variant of \"" + word + "\": " + warning);
                    variant = static_cast<SHORT>(n);
                }
            }
            auto* entry = state_->arena.New<ParseGroupEntry>();
            if (entry == nullptr) return nullptr;
            entry->head.kind = kCommandKindGroup;
            entry->nameKey = row->key;
            entry->variant = variant;
            return &entry->head;
        }
        if (word == "StringType") {
            MdlNextWord(&cur_, &word, &ended);
            // The word's digits, wherever they stand, give the CommandString number; only a
            // number its 32-bit field cannot hold refuses the entry.
            std::int64_t digits = 0;
            // Digits are joined across other characters, so "A12_3" gives 123. Capping at
            // INT32_MAX + 1 after each digit keeps the 64-bit product from overflowing however
            // long the word is, yet still marks the number as too large: 2147483647 passes and
            // 2147483648 is refused.
            for (char c : word) {
                if (!MdlCharIs(c, kCharDigit)) continue;
                digits = std::min<std::int64_t>(digits * 10 + (c - '0'), std::int64_t{INT32_MAX} + 1);
            }
            if (digits > INT32_MAX) {
                MdlNote(state_, "command list: the StringType number of \"" + word + "\" does not fit");
                return nullptr;
            }
            const auto number = static_cast<LONG>(digits);
            // Zero stands both for a word without digits and for a written 0, so an entry cannot
            // refer to a CommandString numbered 0. Other numbers are stored without checking that
            // such a string exists.
            if (number == 0) {
                MdlNote(state_, "command list: a StringType entry without a number");
                return nullptr;
            }
            auto* entry = state_->arena.New<ParseStringEntry>();
            if (entry == nullptr) return nullptr;
            entry->head.kind = kCommandKindString;
            entry->number = number;
            return &entry->head;
        }
        if (word == "FontType") {
            // Carries no data beyond its kind, so the bare head is the whole entry.
            auto* entry = state_->arena.New<ParseCommandEntry>();
            if (entry != nullptr) entry->kind = kCommandKindFont;
            return entry;
        }
        MdlNote(state_, "command list: unknown entry type \"" + word + "\"");
        return nullptr;
    }

    ModelParseState* state_;
    ValueCursor cur_;
};

}  // namespace

int MdlParseCommandGroup(ModelParseState* state, StatementTokens* tokens) {
    CommandGroupReader reader(state, tokens->value.View());
    ValueCursor& cur = reader.Cursor();
    std::string word;
    char ended = 0;
    MdlNextWord(&cur, &word, &ended);
    // Header slots in the order JobStart, JobEnd, DocReset, PageStart, PageEnd.
    size_t slot = 0;
    if (word == "JobStart") slot = kImgJobStart;
    else if (word == "JobEnd") slot = kImgJobEnd;
    else if (word == "PageStart") slot = kImgPageStart;
    else if (word == "PageEnd") slot = kImgPageEnd;
    else if (word == "DocReset") slot = kImgDocReset;
    // Zero serves as "no match", which holds only as long as none of the five group slots is
    // itself 0.
    if (slot == 0) {
        MdlNote(state, "CommandGroup: unknown group \"" + word + "\"");
        return 1;
    }
    if (ended != '{' && !MdlSkipPast(&cur, '{')) {
        MdlNote(state, "CommandGroup: no '{'");
        return 1;
    }
    // Judge 0 makes the outermost record unconditional. An empty group yields null, which is
    // stored too and clears a group set earlier. The records live in the arena, so they outlast
    // the local reader.
    state->SetHeaderPointer(slot, reader.Record(0, 0));
    return 1;
}

// ---------------------------------------------------------------------------
// Font lists

namespace {

// Reads IDList { { "name" id } ... } into an array of font pointers and its count. The two slots
// are written together on every path, so a malformed value leaves a null array with count 0, and a
// repeated statement replaces the earlier list instead of adding to it.
int FontList(ModelParseState* state, StatementTokens* tokens, size_t arraySlot, size_t countSlot) {
    ValueCursor cur(tokens->value.View());
    std::string word;
    char ended = 0;
    std::vector<ParseFontRecord*> fonts;
    bool ok = MdlNextWord(&cur, &word, &ended) && word == "IDList" && (ended == '{' || MdlSkipPast(&cur, '{'));
    if (!ok) MdlNote(state, "font list: the value is not IDList { ... }");
    while (ok) {
        MdlSkipSpace(&cur);
        if (cur.AtEnd() || cur.Peek() == '}') break;
        if (!MdlSkipPast(&cur, '{')) break;
        // The name must come first in its group, so a group never reads into the next one.
        MdlSkipSpace(&cur);
        std::string name;
        char after = 0;
        if (cur.Peek() != '"' || !MdlQuotedString(&cur, &name, &after)) {
            MdlNote(state, "font list: a group without a quoted name ends the list");
            break;
        }
        auto* font = state->arena.New<ParseFontRecord>();
        if (font == nullptr || (font->name = state->arena.CopyText(name)) == nullptr) break;
        // A text that stops right after the name has no id to read; the font is still added with
        // the id its new record came with.
        if (!cur.AtEnd()) {
            LONG id = 0;
            std::string why, warning;
            if (!MdlNextNumberIn(&cur, INT32_MIN, INT32_MAX, &id, &after, &why, &warning)) {
                // The font is left out rather than given an id cut to 32 bits; the groups
                // after it are read on.
                MdlNote(state, "font list: the id of \"" + name + "\": " + why + "; the font is left out");
                // Moves behind the bad group's brace so that the next group starts cleanly: of
                // three groups whose second id is out of range, the first and third are kept.
                if (!MdlSkipPast(&cur, '}')) break;
                continue;
            }
            if (!warning.empty()) MdlWarn(state, "font list: the id of \"" + name + "\": " + warning);
            font->id = id;
        }
        try {
            // Added before the closing brace is looked for, so a last group that lacks its '}'
            // still counts.
            fonts.push_back(font);
        } catch (const std::bad_alloc&) {
            // Running out of memory ends the list but keeps the fonts gathered so far.
            break;
        }
        if (!MdlSkipPast(&cur, '}')) break;
    }
    ParseFontRecord** array = nullptr;
    if (!fonts.empty()) {
        // The vector dies with this call, so its pointers are copied to an arena block of exact
        // size; the font records are already in the arena.
        array = static_cast<ParseFontRecord**>(state->arena.Allocate(fonts.size() * sizeof(ParseFontRecord*)));
        // Clearing the vector makes the stored count 0, so a null array is never paired with a
        // positive count.
        if (array == nullptr) fonts.clear();
        else std::memcpy(array, fonts.data(), fonts.size() * sizeof(ParseFontRecord*));
    }
    state->SetHeaderPointer(arraySlot, array);
    state->SetHeaderLong(countSlot, static_cast<LONG>(fonts.size()));
    return 1;
}

}  // namespace

int MdlParseDeviceFonts(ModelParseState* state, StatementTokens* tokens) {
    return FontList(state, tokens, kImgDeviceFonts, kImgDeviceFontCount);
}

int MdlParseFontCartridge(ModelParseState* state, StatementTokens* tokens) {
    return FontList(state, tokens, kImgFontCartridge, kImgFontCartridgeCount);
}
