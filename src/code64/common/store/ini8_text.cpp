// 8-bit INI text in memory. A file image is the whole file plus one zero byte; a section
// cursor points at the first line after "[name]"; keys are looked up from a resume
// offset and wrap once to the section's start, so a section read in the order it was
// written costs one pass. Writes build a section in a buffer and merge it into the file
// in one atomic replacement. Every walk stops at the image's zero byte.
#include "store/ini8_text.h"

#include <platform/atomic_file.h>
#include <platform/windows.h>

#include <cstring>
#include <string>

#include "settings/change_flags.h"
#include "settings/item_access.h"
#include "store/store_text.h"

namespace {

char LowerA(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

bool IsDrivePath(LPCWSTR path) { return path != nullptr && path[0] != 0 && path[1] == u':'; }

std::string Ansi(LPCWSTR text) {
    const size_t n = sto::Length(text);
    if (n == 0) return {};
    // A character takes at most two bytes of a double-byte code page.
    std::string bytes(n * 2 + 1, '\0');
    CfgWideToAnsi(bytes.data(), text, static_cast<int>(bytes.size()));
    bytes.resize(std::char_traits<char>::length(bytes.c_str()));
    return bytes;
}

DWORD Deliver(WCHAR* out, DWORD capacity, const char* bytes, size_t length) {
    if (out == nullptr || capacity == 0) return 0;
    CfgAnsiFieldToWide(out, bytes, length, static_cast<int>(capacity));
    return static_cast<DWORD>(sto::Length(out));
}

// Length of the line at p, without its LF.
size_t LineLength(const char* p) {
    size_t n = 0;
    while (p[n] != 0 && p[n] != '\n') ++n;
    return n;
}

const char* NextLine(const char* p) {
    p += LineLength(p);
    return *p == '\n' ? p + 1 : p;
}

// Whether the line at p is "[name]" (name compared without case).
bool IsSectionHeader(const char* p, const std::string& name) {
    if (*p != '[') return false;
    size_t i = 0;
    for (; i < name.size(); ++i)
        if (p[1 + i] == 0 || LowerA(p[1 + i]) != LowerA(name[i])) return false;
    return p[1 + i] == ']';
}

// The 8-bit form of a section name as the files hold it: '[' and ']' become ','.
std::string SectionBytes(LPCWSTR section) {
    std::string name = Ansi(section);
    for (char& c : name)
        if (c == '[' || c == ']') c = ',';
    return name;
}

// Reads a whole file into bytes; a missing file is empty. False when it cannot be read
// or holds more than limit bytes.
bool ReadWholeFile(LPCWSTR path, std::string& bytes, DWORD limit, bool create) {
    bytes.clear();
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, create ? OPEN_ALWAYS : OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        return !create && (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND);
    }
    LARGE_INTEGER size{};
    bool ok = GetFileSizeEx(file, &size) != FALSE && size.QuadPart >= 0 &&
              static_cast<unsigned long long>(size.QuadPart) <= limit;
    if (ok && size.QuadPart > 0) {
        bytes.resize(static_cast<size_t>(size.QuadPart));
        DWORD got = 0;
        ok = ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr) != FALSE &&
             got == bytes.size();
    }
    CloseHandle(file);
    if (!ok) bytes.clear();
    return ok;
}

constexpr DWORD kMergeFileLimit = 16u << 20;

}  // namespace

BOOL StoLoadIni8File(LPCWSTR path, std::string& image, DWORD limit) {
    image.clear();
    if (!IsDrivePath(path)) return FALSE;
    return ReadWholeFile(path, image, limit, true) ? TRUE : FALSE;
}

const char* StoFindIni8Section(LPCWSTR section, const char* image) {
    if (image == nullptr || section == nullptr) return nullptr;
    const std::string name = SectionBytes(section);
    for (const char* p = image; *p != 0; p = NextLine(p))
        if (IsSectionHeader(p, name)) return NextLine(p);
    return nullptr;
}

namespace {

uint64_t KeyHash(const char* key, size_t length) {
    uint64_t hash = 14695981039346656037ull;
    for (size_t i = 0; i < length; ++i) hash = (hash ^ static_cast<unsigned char>(LowerA(key[i]))) * 1099511628211ull;
    hash ^= hash >> 29;
    hash *= 0xBF58476D1CE4E5B9ull;
    return hash ^ (hash >> 32);
}

bool SameKey(const char* a, const char* b, size_t length) {
    for (size_t i = 0; i < length; ++i)
        if (LowerA(a[i]) != LowerA(b[i])) return false;
    return true;
}

// Initial-exec model, as for every thread-local variable of a library that LoadLibrary opens:
// the variable lives in each thread's static thread-local area, reserved when the library is
// loaded, and no block is allocated for it at a thread's first use.
[[gnu::tls_model("initial-exec")]] thread_local const StoIni8SectionIndex* t_index = nullptr;

// The value of the key line at p (key of `length` bytes, then '='), delivered.
DWORD DeliverValue(const char* p, size_t length, WCHAR* out, DWORD capacity) {
    const char* value = p + length + 1;
    size_t n = 0;
    while (value[n] != 0 && value[n] != '\r' && value[n] != '\n') ++n;
    if (capacity > 0 && n > capacity - 1) n = capacity - 1;
    return Deliver(out, capacity, value, n);
}

}  // namespace

StoIni8SectionIndex::StoIni8SectionIndex(const char* cursor) : cursor_(cursor), outer_(t_index) {
    t_index = this;
    if (cursor_ == nullptr) return;
    // The text ends at the image's zero byte; a line at its LF or there.
    const char* const stop = cursor_ + std::strlen(cursor_);
    // Offsets are kept in 32 bits: a larger image is not indexed (reads scan it).
    if (static_cast<size_t>(stop - cursor_) > 0xFFFFFFF0u) return;
    const auto lineEnd = [stop](const char* p) {
        const void* lf = std::memchr(p, '\n', static_cast<size_t>(stop - p));
        return lf != nullptr ? static_cast<const char*>(lf) : stop;
    };
    size_t lines = 0;
    for (const char* p = cursor_; p < stop; p = lineEnd(p) + 1) ++lines;
    keys_.reserve(lines);
    const char* p = cursor_;
    while (p < stop && *p != '[') {
        const char* const end = lineEnd(p);
        const void* eq = std::memchr(p, '=', static_cast<size_t>(end - p));
        if (eq != nullptr && eq != p)
            keys_.push_back(Key{static_cast<uint32_t>(p - cursor_),
                                static_cast<uint32_t>(static_cast<const char*>(eq) - p), 0, 0});
        p = end < stop ? end + 1 : stop;
    }
    end_ = static_cast<size_t>(p - cursor_);
    size_t size = 8;
    while (size < keys_.size() * 2) size *= 2;
    slots_.assign(size, 0);
    const size_t mask = size - 1;
    for (size_t k = 0; k < keys_.size(); ++k) {
        Key& key = keys_[k];
        const char* text = cursor_ + key.offset;
        size_t at = KeyHash(text, key.length) & mask;
        for (;; at = (at + 1) & mask) {
            if (slots_[at] == 0) {
                slots_[at] = static_cast<uint32_t>(k + 1);
                key.last = static_cast<uint32_t>(k + 1);
                break;
            }
            Key& first = keys_[slots_[at] - 1];
            if (first.length == key.length && SameKey(cursor_ + first.offset, text, key.length)) {
                keys_[first.last - 1].next = static_cast<uint32_t>(k + 1);
                first.last = static_cast<uint32_t>(k + 1);
                break;
            }
        }
    }
}

StoIni8SectionIndex::~StoIni8SectionIndex() { t_index = outer_; }

const StoIni8SectionIndex* StoIni8SectionIndex::For(const char* cursor) {
    for (const StoIni8SectionIndex* index = t_index; index != nullptr; index = index->outer_)
        if (index->cursor_ == cursor && cursor != nullptr) return index;
    return nullptr;
}

long long StoIni8SectionIndex::Find(const std::string& key, DWORD resume) const {
    // A scan starts at a line of the section (or at its end, where it wraps at once).
    if (resume > end_ || (resume > 0 && cursor_[resume - 1] != '\n') || slots_.empty()) return -2;
    const size_t mask = slots_.size() - 1;
    for (size_t at = KeyHash(key.data(), key.size()) & mask; slots_[at] != 0; at = (at + 1) & mask) {
        const Key& first = keys_[slots_[at] - 1];
        if (first.length != key.size() || !SameKey(cursor_ + first.offset, key.data(), key.size())) continue;
        // The first line at or after the resume offset, else (wrapping) the section's first.
        for (const Key* k = &first;; k = &keys_[k->next - 1]) {
            if (k->offset >= resume) return k->offset;
            if (k->next == 0) break;
        }
        return first.offset;
    }
    return -1;
}

DWORD StoReadIni8String(LPCWSTR key, LPCWSTR defaultText, WCHAR* out, DWORD capacity, const char* cursor,
                        DWORD* resume) {
    const std::string wanted = Ansi(key);
    const StoIni8SectionIndex* index =
        cursor != nullptr && wanted.find('=') == std::string::npos ? StoIni8SectionIndex::For(cursor) : nullptr;
    const long long indexed = index != nullptr && !wanted.empty() ? index->Find(wanted, resume ? *resume : 0) : -2;
    if (indexed >= 0) {
        const char* p = cursor + indexed;
        if (resume) *resume = static_cast<DWORD>(NextLine(p) - cursor);
        return DeliverValue(p, wanted.size(), out, capacity);
    }
    if (indexed == -1) {
        if (resume) *resume = 0;
    } else if (cursor != nullptr && !wanted.empty()) {
        DWORD offset = resume ? *resume : 0;
        // A resume offset past the section's text (a caller's stale value) starts over.
        for (DWORD i = 0; i < offset; ++i)
            if (cursor[i] == 0) {
                offset = 0;
                break;
            }
        const char* start = cursor + offset;
        const char* p = start;
        bool wrapped = false;
        for (;;) {
            if (*p == 0 || *p == '[') {
                if (wrapped || start == cursor) break;
                wrapped = true;
                p = cursor;
                if (p == start) break;
                continue;
            }
            const size_t length = LineLength(p);
            size_t i = 0;
            while (i < wanted.size() && i < length && LowerA(p[i]) == LowerA(wanted[i])) ++i;
            if (i == wanted.size() && i < length && p[i] == '=') {
                if (resume) *resume = static_cast<DWORD>(NextLine(p) - cursor);
                return DeliverValue(p, i, out, capacity);
            }
            p = NextLine(p);
            if (wrapped && p >= start) break;
        }
        if (resume) *resume = 0;
    }
    const std::string fallback = Ansi(defaultText);
    return Deliver(out, capacity, fallback.c_str(), fallback.size());
}

LONG StoReadIni8Int(LPCWSTR key, LONG defaultValue, const char* cursor, DWORD* resume) {
    WCHAR text[11] = {};
    if (StoReadIni8String(key, u"", text, 11, cursor, resume) == 0) return defaultValue;
    size_t i = 0;
    while (text[i] == u' ' || text[i] == u'\t') ++i;
    bool negative = false;
    if (text[i] == u'-' || text[i] == u'+') negative = text[i++] == u'-';
    long long value = 0;
    for (; text[i] >= u'0' && text[i] <= u'9'; ++i) value = value * 10 + (text[i] - u'0');
    return static_cast<LONG>(static_cast<DWORD>(negative ? -value : value));
}

BOOL StoBeginIni8Section(DWORD* used, LPCWSTR section, char* buffer, DWORD capacity) {
    if (used == nullptr || buffer == nullptr || section == nullptr) return FALSE;
    const std::string line = "[" + SectionBytes(section) + "]\r\n";
    if (*used > capacity || line.size() + 1 > capacity - *used) return FALSE;
    line.copy(buffer + *used, line.size());
    *used += static_cast<DWORD>(line.size());
    buffer[*used] = 0;
    return TRUE;
}

BOOL StoAppendIni8Key(DWORD* used, LPCWSTR key, LPCWSTR value, char* buffer, DWORD capacity) {
    if (used == nullptr || buffer == nullptr || key == nullptr) return FALSE;
    if (key[0] == 0) return TRUE;
    std::string line = Ansi(key) + "=" + Ansi(value);
    // A value never carries a line break into the file: it would start a new key or section.
    for (char& c : line)
        if (c == '\r' || c == '\n') c = ' ';
    line += "\r\n";
    if (*used > capacity || line.size() + 1 > capacity - *used) return FALSE;
    line.copy(buffer + *used, line.size());
    *used += static_cast<DWORD>(line.size());
    buffer[*used] = 0;
    return TRUE;
}

BOOL StoMergeIni8Section(SettingsContext* ctx, LPCWSTR path, LPCWSTR section, const char* buffer, DWORD used) {
    if (!IsDrivePath(path) || section == nullptr || (buffer == nullptr && used != 0)) return FALSE;
    std::string old;
    if (!ReadWholeFile(path, old, kMergeFileLimit, false)) {
        // A file that exists but cannot be read whole is not replaced: its other sections
        // would be lost.
        if (ctx) CfgSetLastError(ctx, static_cast<LONG>(ERROR_READ_FAULT));
        return FALSE;
    }
    const std::string name = SectionBytes(section);
    size_t begin = old.size(), end = old.size();
    for (size_t at = 0; at < old.size();) {
        const char* line = old.c_str() + at;
        if (IsSectionHeader(line, name)) {
            begin = at;
            size_t next = NextLine(line) - old.c_str();
            while (next < old.size() && old[next] != '[') {
                const size_t after = NextLine(old.c_str() + next) - old.c_str();
                if (after == next) {  // a zero byte: the section runs to the end
                    next = old.size();
                    break;
                }
                next = after;
            }
            end = next;
            break;
        }
        const size_t next = NextLine(line) - old.c_str();
        if (next == at) break;  // a zero byte inside the file ends the text
        at = next;
    }
    std::string text(buffer ? buffer : "", used);
    text.append(old, 0, begin);
    if (end < old.size()) text.append(old, end, std::string::npos);
    if (!QsvlWriteFileAtomicW(path, text.data(), static_cast<DWORD>(text.size()))) {
        DWORD error = GetLastError();
        if (ctx) CfgSetLastError(ctx, static_cast<LONG>(error != 0 ? error : ERROR_WRITE_FAULT));
        return FALSE;
    }
    return TRUE;
}
