// Parsing and editing of INI files line by line (see ini_document.h). A line is a section
// header "[name]", a comment starting with ';', a blank, or an entry "key=value" (a line
// without '=' inside a section is a key with no value). Blanks and tabs around names and
// values do not count: names a caller gives are trimmed as well before they are compared or
// written, as Windows does, so " Name " finds, changes and writes the section "Name".
#include "ini_document.h"

#include <algorithm>

namespace plat {

namespace {

// Equal to the npos of the standard strings, so results of find can be tested against it directly.
constexpr size_t npos = static_cast<size_t>(-1);

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

// An all-blank text gives an empty view that still points into the original buffer; Classify
// relies on this when it turns views into offsets.
std::u16string_view TrimView(std::u16string_view text) {
    size_t start = 0, end = text.size();
    while (start < end && IsBlank(text[start])) ++start;
    while (end > start && IsBlank(text[end - 1])) --end;
    return text.substr(start, end - start);
}

std::u16string Trim(std::u16string_view text) { return std::u16string(TrimView(text)); }

// A hash of a name that ignores case the way EqualNoCase does, so that names it calls equal
// hash alike; `salt` tells the keys of one section from those of another.
uint64_t NameHash(std::u16string_view name, uint64_t salt) {
    uint64_t hash = 14695981039346656037ull ^ (salt * 0x9E3779B97F4A7C15ull);
    for (char16_t c : name) hash = (hash ^ UpperChar(c)) * 1099511628211ull;
    // The table index comes from the low bits and the stored check from the high 32, so the high
    // bits are folded down to make both depend on the whole name.
    hash ^= hash >> 29;
    hash *= 0xBF58476D1CE4E5B9ull;
    return hash ^ (hash >> 32);
}

// At least twice as many slots as entries, so every table keeps an empty slot and the probe loops,
// which stop at one, must end. 4 entries give 8 slots, 5 give 16. The result is a power of two, so
// size - 1 works as a mask.
size_t TableSize(size_t entries) {
    size_t size = 8;
    while (size < entries * 2) size *= 2;
    return size;
}

}  // namespace

// Lines hold offsets, not pointers, so the buffers may grow or move with the document and the
// lines stay right. The view returned here does not outlive such a change.
std::u16string_view IniDocument::TextOf(const Line& line) const {
    return std::u16string_view(line.added ? added_ : text_).substr(line.start, line.length);
}

std::u16string_view IniDocument::NameOf(const Line& line) const {
    return TextOf(line).substr(line.nameAt, line.nameLength);
}

std::u16string_view IniDocument::ValueOf(const Line& line) const {
    return TextOf(line).substr(line.valueAt, line.valueLength);
}

// The span must already be in its buffer, as the text is read back through TextOf. Offsets count
// from the untrimmed start: in "  k = v " the name is at 2 and the value at 6, each of length 1.
IniDocument::Line IniDocument::Classify(uint32_t start, uint32_t length, bool added) const {
    Line line;
    line.start = start;
    line.length = length;
    line.added = added;
    const std::u16string_view text = TextOf(line);
    const std::u16string_view trimmed = TrimView(text);
    const auto at = [&text](std::u16string_view part) { return static_cast<uint32_t>(part.data() - text.data()); };
    const auto name = [&](std::u16string_view part) {
        const std::u16string_view t = TrimView(part);
        line.nameAt = at(t);
        line.nameLength = static_cast<uint32_t>(t.size());
    };
    if (trimmed.empty()) {
        line.kind = Kind::Blank;
    } else if (trimmed[0] == u';') {
        line.kind = Kind::Comment;
    } else if (trimmed[0] == u'[') {
        line.kind = Kind::Section;
        const size_t close = trimmed.find(u']');
        // Text after the first ']' is ignored, and a header without one takes the rest of the line
        // as its name: "[ a ]x" gives "a", and so does "[a".
        name(trimmed.substr(1, close == std::u16string_view::npos ? npos : close - 1));
    } else {
        line.kind = Kind::Entry;
        // The first '=' splits the line, so "a=b=c" is key "a" with value "b=c". Without one, npos
        // makes the substr below take the whole line as the name.
        const size_t equals = trimmed.find(u'=');
        line.hasEquals = equals != std::u16string_view::npos;
        name(trimmed.substr(0, equals));
        if (line.hasEquals) {
            const std::u16string_view value = TrimView(trimmed.substr(equals + 1));
            line.valueAt = at(value);
            line.valueLength = static_cast<uint32_t>(value.size());
        }
    }
    return line;
}

// Appends and leaves older text in place, so spans of other added lines stay valid. Text of
// replaced or deleted lines stays in the buffers too, but Serialize writes just the spans listed
// in lines_.
IniDocument::Line IniDocument::AddLine(std::u16string_view text) {
    const auto start = static_cast<uint32_t>(added_.size());
    added_.append(text);
    return Classify(start, static_cast<uint32_t>(text.size()), true);
}

IniDocument IniDocument::Parse(std::u16string source) {
    IniDocument doc;
    // An empty document keeps the defaults, CRLF and a final newline, and has no index. Its tables
    // are empty, so look-ups must take the scanning path.
    if (source.empty()) return doc;
    doc.text_ = std::move(source);
    const std::u16string_view text = doc.text_;
    const size_t firstBreak = text.find(u'\n');
    // The first line break decides for the whole document: Serialize writes this one form after
    // every line, also where the source mixed the two.
    doc.newline_ = (firstBreak != npos && firstBreak > 0 && text[firstBreak - 1] == u'\r') ? u"\r\n" : u"\n";
    if (firstBreak == npos) doc.newline_ = u"\r\n";
    doc.finalNewline_ = text.back() == u'\n';
    doc.lines_.reserve(static_cast<size_t>(std::count(text.begin(), text.end(), u'\n')) + 1);
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(u'\n', start);
        if (end == npos) end = text.size();
        size_t stop = end;
        if (stop > start && text[stop - 1] == u'\r') --stop;
        doc.lines_.push_back(doc.Classify(static_cast<uint32_t>(start), static_cast<uint32_t>(stop - start), false));
        // Steps over the break. In "a\n" this leaves start past the end, so a final newline makes
        // no extra blank line; finalNewline_ remembers it instead.
        start = end + 1;
    }
    doc.BuildIndex();
    return doc;
}

// Tables hold line numbers plus one, and lines_ must be complete before this runs. Sections go in
// by name; keys go into one table shared by all sections, told apart by their header's line.
void IniDocument::BuildIndex() {
    size_t sectionCount = 0, entryCount = 0;
    for (const Line& line : lines_) {
        if (line.kind == Kind::Section) ++sectionCount;
        if (line.kind == Kind::Entry) ++entryCount;
    }
    sections_.assign(TableSize(sectionCount), Slot{});
    keys_.assign(TableSize(entryCount), Slot{});
    const size_t sectionMask = sections_.size() - 1, keyMask = keys_.size() - 1;
    // Entries before the first header, and those of a repeated section, are never found.
    bool counts = false;
    uint32_t header = 0;
    for (size_t i = 0; i < lines_.size(); ++i) {
        const Line& line = lines_[i];
        if (line.kind == Kind::Section) {
            const std::u16string_view name = NameOf(line);
            const uint64_t hash = NameHash(name, 0);
            size_t at = hash & sectionMask;
            while (sections_[at].line != 0 && !(sections_[at].hash == static_cast<uint32_t>(hash >> 32) &&
                                                EqualNoCase(NameOf(lines_[sections_[at].line - 1]), name)))
                at = (at + 1) & sectionMask;
            // The probe stopped either at an empty slot, so the name is new, or at an earlier
            // header of that name. In the second case the entries below are skipped until the next
            // header.
            counts = sections_[at].line == 0;
            if (counts) sections_[at] = Slot{static_cast<uint32_t>(i + 1), 0, static_cast<uint32_t>(hash >> 32)};
            header = static_cast<uint32_t>(i);
            continue;
        }
        if (line.kind != Kind::Entry || !counts) continue;
        const std::u16string_view name = NameOf(line);
        const uint64_t hash = NameHash(name, header + 1ull);
        size_t at = hash & keyMask;
        bool seen = false;
        // Keys of different sections can meet in one probe run, so the header must match as well
        // as the name; otherwise "path" in one section would hide "path" in another.
        while (keys_[at].line != 0) {
            if (keys_[at].hash == static_cast<uint32_t>(hash >> 32) && keys_[at].header == header &&
                EqualNoCase(NameOf(lines_[keys_[at].line - 1]), name)) {
                seen = true;  // a key given twice is found at its first line
                break;
            }
            at = (at + 1) & keyMask;
        }
        if (!seen) keys_[at] = Slot{static_cast<uint32_t>(i + 1), header, static_cast<uint32_t>(hash >> 32)};
    }
    indexed_ = true;
}

// Must come before lines are inserted or erased, as the slots hold line numbers that would then
// point at the wrong lines. The index is not built again after an edit; the cleared flag sends
// FindSection and FindKey to their scans.
void IniDocument::DropIndex() {
    if (!indexed_) return;
    indexed_ = false;
    sections_ = {};
    keys_ = {};
}

std::u16string IniDocument::Serialize() const {
    std::u16string out;
    // Enough for the whole result: a line's text is in one of the two buffers and a break is at
    // most two characters.
    out.reserve(text_.size() + added_.size() + lines_.size() * 2);
    for (size_t i = 0; i < lines_.size(); ++i) {
        out += TextOf(lines_[i]);
        if (i + 1 < lines_.size() || finalNewline_) out += newline_;
    }
    return out;
}

size_t IniDocument::FindSection(std::u16string_view section) const {
    const std::u16string_view name = TrimView(section);
    if (indexed_) {
        const size_t mask = sections_.size() - 1;
        const uint64_t hash = NameHash(name, 0);
        // Nothing is removed from a table once built, so reaching an empty slot proves the name is
        // absent.
        for (size_t at = hash & mask; sections_[at].line != 0; at = (at + 1) & mask)
            if (sections_[at].hash == static_cast<uint32_t>(hash >> 32) &&
                EqualNoCase(NameOf(lines_[sections_[at].line - 1]), name))
                return sections_[at].line - 1;
        return npos;
    }
    for (size_t i = 0; i < lines_.size(); ++i)
        if (lines_[i].kind == Kind::Section && EqualNoCase(NameOf(lines_[i]), name)) return i;
    return npos;
}

size_t IniDocument::SectionEnd(size_t header) const {
    size_t i = header + 1;
    while (i < lines_.size() && lines_[i].kind != Kind::Section) ++i;
    return i;
}

// Expects a header index that came from FindSection. The index holds no keys for a repeated
// header, whereas the scan would find them.
size_t IniDocument::FindKey(size_t header, std::u16string_view key) const {
    const std::u16string_view name = TrimView(key);
    if (indexed_) {
        const size_t mask = keys_.size() - 1;
        const uint64_t hash = NameHash(name, header + 1ull);
        for (size_t at = hash & mask; keys_[at].line != 0; at = (at + 1) & mask)
            if (keys_[at].hash == static_cast<uint32_t>(hash >> 32) && keys_[at].header == header &&
                EqualNoCase(NameOf(lines_[keys_[at].line - 1]), name))
                return keys_[at].line - 1;
        return npos;
    }
    for (size_t i = header + 1, end = SectionEnd(header); i < end; ++i)
        if (lines_[i].kind == Kind::Entry && EqualNoCase(NameOf(lines_[i]), name)) return i;
    return npos;
}

std::vector<std::u16string> IniDocument::SectionNames() const {
    std::vector<std::u16string> names;
    for (size_t i = 0; i < lines_.size(); ++i) {
        if (lines_[i].kind != Kind::Section) continue;
        const std::u16string_view name = NameOf(lines_[i]);
        // A name is listed once, at its first header.
        bool seen;
        if (indexed_) {
            // FindSection gives the first header of a name, so any other line number means a
            // repeat. Without the index, the names collected so far are searched instead.
            seen = FindSection(name) != i;
        } else {
            seen = false;
            for (const auto& n : names) seen = seen || EqualNoCase(n, name);
        }
        if (!seen) names.emplace_back(name);
    }
    return names;
}

std::vector<std::u16string> IniDocument::KeyNames(std::u16string_view section) const {
    std::vector<std::u16string> names;
    const size_t header = FindSection(section);
    if (header == npos) return names;
    // An entry such as "=x" has an empty name and is left out here, though SectionEntries returns
    // it. A key that occurs twice is listed twice.
    for (size_t i = header + 1, end = SectionEnd(header); i < end; ++i)
        if (lines_[i].kind == Kind::Entry && lines_[i].nameLength != 0) names.emplace_back(NameOf(lines_[i]));
    return names;
}

std::optional<std::u16string_view> IniDocument::Find(std::u16string_view section, std::u16string_view key) const {
    const size_t header = FindSection(section);
    if (header == npos) return std::nullopt;
    const size_t line = FindKey(header, key);
    if (line == npos) return std::nullopt;
    // A key without '=' gives an empty value, not nullopt, so callers can tell it from a missing
    // key.
    return ValueOf(lines_[line]);
}

std::vector<std::u16string> IniDocument::SectionEntries(std::u16string_view section) const {
    std::vector<std::u16string> entries;
    const size_t header = FindSection(section);
    if (header == npos) return entries;
    for (size_t i = header + 1, end = SectionEnd(header); i < end; ++i) {
        const Line& line = lines_[i];
        if (line.kind != Kind::Entry) continue;
        // Rebuilt from the trimmed parts: "k = v" comes out as "k=v", and a key without '=' as its
        // bare name.
        std::u16string entry(NameOf(line));
        if (line.hasEquals) {
            entry += u'=';
            entry += ValueOf(line);
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

bool IniDocument::WouldChange(std::u16string_view section, const char16_t* key, const char16_t* value) const {
    const size_t header = FindSection(section);
    // A null key is dealt with before anything reads it, and value is ignored in that case.
    if (key == nullptr) return header != npos;
    if (header == npos) return value != nullptr;
    // Set and DeleteKey act on the first line of the key in the section.
    const size_t line = FindKey(header, key);
    if (value == nullptr) return line != npos;
    if (line == npos) return true;
    const std::u16string_view name = NameOf(lines_[line]), text = TextOf(lines_[line]);
    const std::u16string_view wanted(value);
    // Compares with the exact text Set would write, without building it. A line "k = v" therefore
    // counts as a change for value "v", since Set would rewrite it as "k=v". The size test comes
    // first and keeps the index of '=' in range.
    return !(text.size() == name.size() + 1 + wanted.size() && text.substr(0, name.size()) == name &&
             text[name.size()] == u'=' && text.substr(name.size() + 1) == wanted);
}

bool IniDocument::Set(std::u16string_view section, std::u16string_view keyName, std::u16string_view value) {
    const std::u16string key = Trim(keyName);
    const size_t header = FindSection(section);
    if (header == npos) {
        DropIndex();
        lines_.push_back(AddLine(u"[" + Trim(section) + u"]"));
        lines_.push_back(AddLine(key + u"=" + std::u16string(value)));
        return true;
    }
    const size_t end = SectionEnd(header);
    // A new key goes after the last entry or comment, ahead of blanks that separate the next
    // section. With the header at 3, an entry at 4, a blank at 5 and the next header at 6, it is
    // inserted at 5.
    size_t insertAt = header + 1;
    for (size_t i = header + 1; i < end; ++i) {
        const Line& line = lines_[i];
        if (line.kind == Kind::Entry && EqualNoCase(NameOf(line), key)) {
            // The key keeps the spelling it has in the file.
            std::u16string text = std::u16string(NameOf(line)) + u"=" + std::u16string(value);
            // An identical line leaves the document and its index untouched.
            if (text == TextOf(line)) return false;
            DropIndex();
            lines_[i] = AddLine(text);
            return true;
        }
        if (line.kind == Kind::Entry || line.kind == Kind::Comment) insertAt = i + 1;
    }
    DropIndex();
    // The new text is joined into a string of its own before AddLine grows added_, so value may be
    // a view that Find returned from this document.
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insertAt), AddLine(key + u"=" + std::u16string(value)));
    return true;
}

// Removes the first matching line alone. If the key occurs again further down the section, Find
// then returns that later value.
bool IniDocument::DeleteKey(std::u16string_view section, std::u16string_view keyName) {
    const size_t header = FindSection(section);
    if (header == npos) return false;
    const std::u16string key = Trim(keyName);
    for (size_t i = header + 1, end = SectionEnd(header); i < end; ++i) {
        if (lines_[i].kind == Kind::Entry && EqualNoCase(NameOf(lines_[i]), key)) {
            DropIndex();
            lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(i));
            return true;
        }
    }
    return false;
}

bool IniDocument::DeleteSection(std::u16string_view section) {
    const size_t header = FindSection(section);
    if (header == npos) return false;
    DropIndex();
    // Comments and blanks up to the next header go too. A later section of the same name then
    // becomes the one that look-ups find.
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(header),
                 lines_.begin() + static_cast<std::ptrdiff_t>(SectionEnd(header)));
    return true;
}

// An existing header keeps its line and spelling, while its whole body, comments included, gives
// way to the entries. No comparison is made, so the answer is true even if the text ends up the
// same.
bool IniDocument::ReplaceSection(std::u16string_view section, const std::vector<std::u16string>& entries) {
    size_t header = FindSection(section);
    DropIndex();
    if (header == npos) {
        lines_.push_back(AddLine(u"[" + Trim(section) + u"]"));
        header = lines_.size() - 1;
    } else {
        lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(header) + 1,
                     lines_.begin() + static_cast<std::ptrdiff_t>(SectionEnd(header)));
    }
    // Moves on with each insert, so the entries keep their given order. Each is stored as given
    // and classified afresh, so one starting with ';' becomes a comment.
    size_t at = header + 1;
    for (const auto& entry : entries)
        lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at++), AddLine(entry));
    return true;
}

}  // namespace plat
