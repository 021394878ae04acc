// Parsing and editing of INI files line by line (see ini_document.h). A line is a section
// header "[name]", a comment starting with ';', a blank, or an entry "key=value" (a line
// without '=' inside a section is a key with no value). Blanks and tabs around names and
// values do not count: names a caller gives are trimmed as well before they are compared or
// written, as Windows does, so " Name " finds, changes and writes the section "Name".
#include "ini_document.h"

namespace plat {

namespace {

constexpr size_t npos = static_cast<size_t>(-1);

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

std::u16string_view TrimView(std::u16string_view text) {
    size_t start = 0, end = text.size();
    while (start < end && IsBlank(text[start])) ++start;
    while (end > start && IsBlank(text[end - 1])) --end;
    return text.substr(start, end - start);
}

std::u16string Trim(std::u16string_view text) { return std::u16string(TrimView(text)); }

}  // namespace

IniDocument::Line IniDocument::Classify(std::u16string text) {
    Line line;
    line.text = std::move(text);
    const std::u16string_view trimmed = TrimView(line.text);
    if (trimmed.empty()) {
        line.kind = Kind::Blank;
    } else if (trimmed[0] == u';') {
        line.kind = Kind::Comment;
    } else if (trimmed[0] == u'[') {
        line.kind = Kind::Section;
        const size_t close = trimmed.find(u']');
        line.name = Trim(trimmed.substr(1, close == std::u16string_view::npos ? npos : close - 1));
    } else {
        line.kind = Kind::Entry;
        const size_t equals = trimmed.find(u'=');
        line.hasEquals = equals != std::u16string_view::npos;
        line.name = Trim(trimmed.substr(0, equals));
        if (line.hasEquals) line.value = Trim(trimmed.substr(equals + 1));
    }
    return line;
}

IniDocument IniDocument::Parse(std::u16string_view text) {
    IniDocument doc;
    if (text.empty()) return doc;
    const size_t firstBreak = text.find(u'\n');
    doc.newline_ = (firstBreak != npos && firstBreak > 0 && text[firstBreak - 1] == u'\r') ? u"\r\n" : u"\n";
    if (firstBreak == npos) doc.newline_ = u"\r\n";
    doc.finalNewline_ = text.back() == u'\n';
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(u'\n', start);
        if (end == npos) end = text.size();
        std::u16string line(text.substr(start, end - start));
        if (!line.empty() && line.back() == u'\r') line.pop_back();
        doc.lines_.push_back(Classify(std::move(line)));
        start = end + 1;
    }
    return doc;
}

std::u16string IniDocument::Serialize() const {
    std::u16string out;
    for (size_t i = 0; i < lines_.size(); ++i) {
        out += lines_[i].text;
        if (i + 1 < lines_.size() || finalNewline_) out += newline_;
    }
    return out;
}

size_t IniDocument::FindSection(std::u16string_view section) const {
    const std::u16string name = Trim(section);
    for (size_t i = 0; i < lines_.size(); ++i)
        if (lines_[i].kind == Kind::Section && EqualNoCase(lines_[i].name, name)) return i;
    return npos;
}

size_t IniDocument::SectionEnd(size_t header) const {
    size_t i = header + 1;
    while (i < lines_.size() && lines_[i].kind != Kind::Section) ++i;
    return i;
}

std::vector<std::u16string> IniDocument::SectionNames() const {
    std::vector<std::u16string> names;
    for (const Line& line : lines_) {
        if (line.kind != Kind::Section) continue;
        bool seen = false;
        for (const auto& n : names) seen = seen || EqualNoCase(n, line.name);
        if (!seen) names.push_back(line.name);
    }
    return names;
}

std::vector<std::u16string> IniDocument::KeyNames(std::u16string_view section) const {
    std::vector<std::u16string> names;
    const size_t header = FindSection(section);
    if (header == npos) return names;
    for (size_t i = header + 1, end = SectionEnd(header); i < end; ++i)
        if (lines_[i].kind == Kind::Entry && !lines_[i].name.empty()) names.push_back(lines_[i].name);
    return names;
}

const std::u16string* IniDocument::Find(std::u16string_view section, std::u16string_view key) const {
    const size_t header = FindSection(section);
    if (header == npos) return nullptr;
    const std::u16string name = Trim(key);
    for (size_t i = header + 1, end = SectionEnd(header); i < end; ++i)
        if (lines_[i].kind == Kind::Entry && EqualNoCase(lines_[i].name, name)) return &lines_[i].value;
    return nullptr;
}

std::vector<std::u16string> IniDocument::SectionEntries(std::u16string_view section) const {
    std::vector<std::u16string> entries;
    const size_t header = FindSection(section);
    if (header == npos) return entries;
    for (size_t i = header + 1, end = SectionEnd(header); i < end; ++i) {
        const Line& line = lines_[i];
        if (line.kind != Kind::Entry) continue;
        entries.push_back(line.hasEquals ? line.name + u"=" + line.value : line.name);
    }
    return entries;
}

bool IniDocument::Set(std::u16string_view section, std::u16string_view keyName, std::u16string_view value) {
    const std::u16string key = Trim(keyName);
    const size_t header = FindSection(section);
    if (header == npos) {
        lines_.push_back(Classify(u"[" + Trim(section) + u"]"));
        lines_.push_back(Classify(key + u"=" + std::u16string(value)));
        return true;
    }
    const size_t end = SectionEnd(header);
    size_t insertAt = header + 1;
    for (size_t i = header + 1; i < end; ++i) {
        Line& line = lines_[i];
        if (line.kind == Kind::Entry && EqualNoCase(line.name, key)) {
            // The key keeps the spelling it has in the file.
            std::u16string text = line.name + u"=" + std::u16string(value);
            if (text == line.text) return false;
            line = Classify(std::move(text));
            return true;
        }
        if (line.kind == Kind::Entry || line.kind == Kind::Comment) insertAt = i + 1;
    }
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insertAt), Classify(key + u"=" + std::u16string(value)));
    return true;
}

bool IniDocument::DeleteKey(std::u16string_view section, std::u16string_view keyName) {
    const size_t header = FindSection(section);
    if (header == npos) return false;
    const std::u16string key = Trim(keyName);
    for (size_t i = header + 1, end = SectionEnd(header); i < end; ++i) {
        if (lines_[i].kind == Kind::Entry && EqualNoCase(lines_[i].name, key)) {
            lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(i));
            return true;
        }
    }
    return false;
}

bool IniDocument::DeleteSection(std::u16string_view section) {
    const size_t header = FindSection(section);
    if (header == npos) return false;
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(header),
                 lines_.begin() + static_cast<std::ptrdiff_t>(SectionEnd(header)));
    return true;
}

bool IniDocument::ReplaceSection(std::u16string_view section, const std::vector<std::u16string>& entries) {
    size_t header = FindSection(section);
    if (header == npos) {
        lines_.push_back(Classify(u"[" + Trim(section) + u"]"));
        header = lines_.size() - 1;
    } else {
        lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(header) + 1,
                     lines_.begin() + static_cast<std::ptrdiff_t>(SectionEnd(header)));
    }
    size_t at = header + 1;
    for (const auto& entry : entries)
        lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at++), Classify(entry));
    return true;
}

}  // namespace plat
