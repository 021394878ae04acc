// An INI file as a list of its lines, so that a change touches only the lines it must and
// every other line, comment and blank stays where it was.
//
// The text is kept once; a line is a span of it (a changed line's text lives in a second
// buffer). A parsed document indexes its sections and the keys of each section's first
// copy, so that a look-up costs the same in a file of a million keys as in one of ten. A
// change drops the index and later look-ups scan the lines, as a document that is changed
// is written out and read again anyway.
#pragma once

#include "plat_internal.h"

#include <cstdint>
#include <optional>

namespace plat {

class IniDocument {
public:
    static IniDocument Parse(std::u16string text);
    std::u16string Serialize() const;

    // Reads. Sections and keys compare without case; the first section of a name counts.
    std::vector<std::u16string> SectionNames() const;
    std::vector<std::u16string> KeyNames(std::u16string_view section) const;
    // The value of a key, blanks around it removed (quotes kept), or none. The view stays
    // valid until the document changes.
    std::optional<std::u16string_view> Find(std::u16string_view section, std::u16string_view key) const;
    // "key=value" for each key of the section, in file order.
    std::vector<std::u16string> SectionEntries(std::u16string_view section) const;

    // Whether Set, DeleteKey or DeleteSection with these arguments would change the document
    // (a null key: DeleteSection; a null value: DeleteKey).
    bool WouldChange(std::u16string_view section, const char16_t* key, const char16_t* value) const;

    // Changes; each answers whether the document changed.
    bool Set(std::u16string_view section, std::u16string_view key, std::u16string_view value);
    bool DeleteKey(std::u16string_view section, std::u16string_view key);
    bool DeleteSection(std::u16string_view section);
    bool ReplaceSection(std::u16string_view section, const std::vector<std::u16string>& entries);

    // Whether look-ups go through the index (a parsed document that has not changed since).
    bool Indexed() const { return indexed_; }

private:
    enum class Kind : uint8_t { Other, Blank, Comment, Section, Entry };
    // A line of the text: its span, and the spans of its name (section or key) and value
    // relative to the line's start.
    struct Line {
        uint32_t start = 0;
        uint32_t length = 0;
        uint32_t nameAt = 0, nameLength = 0;
        uint32_t valueAt = 0, valueLength = 0;
        Kind kind = Kind::Other;
        bool hasEquals = false;
        bool added = false;  // the text lives in added_, not in text_
    };
    // A slot of the index: a line's number plus one (0: empty) and, for a key, the number
    // of its section's header line.
    struct Slot {
        uint32_t line = 0;
        uint32_t header = 0;
        uint32_t hash = 0;  // low bits of the name's hash, to pass over other names quickly
    };

    Line Classify(uint32_t start, uint32_t length, bool added) const;
    Line AddLine(std::u16string_view text);
    std::u16string_view TextOf(const Line& line) const;
    std::u16string_view NameOf(const Line& line) const;
    std::u16string_view ValueOf(const Line& line) const;
    // Index of the first header of the section, or npos; end of its body (next header or end).
    size_t FindSection(std::u16string_view section) const;
    size_t SectionEnd(size_t header) const;
    size_t FindKey(size_t header, std::u16string_view key) const;
    void BuildIndex();
    void DropIndex();

    std::u16string text_;
    std::u16string added_;
    std::vector<Line> lines_;
    std::u16string newline_ = u"\r\n";
    bool finalNewline_ = true;
    bool indexed_ = false;
    std::vector<Slot> sections_;  // open addressing, a power of two long
    std::vector<Slot> keys_;
};

}  // namespace plat
