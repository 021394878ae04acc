// An INI file as a list of its lines, so that a change touches only the lines it must and
// every other line, comment and blank stays where it was.
#pragma once

#include "plat_internal.h"

namespace plat {

class IniDocument {
public:
    static IniDocument Parse(std::u16string_view text);
    std::u16string Serialize() const;

    // Reads. Sections and keys compare without case; the first section of a name counts.
    std::vector<std::u16string> SectionNames() const;
    std::vector<std::u16string> KeyNames(std::u16string_view section) const;
    // The value of a key, blanks around it removed (quotes kept), or none.
    const std::u16string* Find(std::u16string_view section, std::u16string_view key) const;
    // "key=value" for each key of the section, in file order.
    std::vector<std::u16string> SectionEntries(std::u16string_view section) const;

    // Changes; each answers whether the document changed.
    bool Set(std::u16string_view section, std::u16string_view key, std::u16string_view value);
    bool DeleteKey(std::u16string_view section, std::u16string_view key);
    bool DeleteSection(std::u16string_view section);
    bool ReplaceSection(std::u16string_view section, const std::vector<std::u16string>& entries);

private:
    enum class Kind { Other, Blank, Comment, Section, Entry };
    struct Line {
        std::u16string text;
        Kind kind = Kind::Other;
        std::u16string name;   // section name or key
        std::u16string value;  // entry value, trimmed
        bool hasEquals = false;
    };
    static Line Classify(std::u16string text);
    // Index of the first header of the section, or npos; end of its body (next header or end).
    size_t FindSection(std::u16string_view section) const;
    size_t SectionEnd(size_t header) const;

    std::vector<Line> lines_;
    std::u16string newline_ = u"\r\n";
    bool finalNewline_ = true;
};

}  // namespace plat
