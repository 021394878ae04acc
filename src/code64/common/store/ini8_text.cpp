// 8-bit INI text in memory. A file image is the whole file plus one zero byte; a section
// cursor points at the first line after "[name]"; keys are looked up from a resume
// offset and wrap once to the section's start, so a section read in the order it was
// written costs one pass. Writes build a section in a buffer and merge it into the file
// in one atomic replacement. Every walk stops at the image's zero byte.
#include "store/ini8_text.h"

#include <platform/atomic_file.h>
#include <platform/windows.h>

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

DWORD StoReadIni8String(LPCWSTR key, LPCWSTR defaultText, WCHAR* out, DWORD capacity, const char* cursor,
                        DWORD* resume) {
    const std::string wanted = Ansi(key);
    if (cursor != nullptr && !wanted.empty()) {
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
                const char* value = p + i + 1;
                size_t n = 0;
                while (value[n] != 0 && value[n] != '\r' && value[n] != '\n') ++n;
                if (capacity > 0 && n > capacity - 1) n = capacity - 1;
                const char* next = NextLine(p);
                if (resume) *resume = static_cast<DWORD>(next - cursor);
                return Deliver(out, capacity, value, n);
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
