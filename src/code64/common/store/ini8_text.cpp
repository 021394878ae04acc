// Least forms of the in-memory INI text operations; to be completed with the
// saved-settings files (section images, resume offsets and their fuzzed readers).
#include "store/ini8_text.h"

#include <platform/windows.h>

#include <string>

#include "settings/item_access.h"
#include "store/store_text.h"

namespace {

char LowerA(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

std::string Ansi(LPCWSTR text) {
    const size_t n = sto::Length(text);
    std::string bytes(n * 2 + 1, '\0');
    if (n > 0) CfgWideToAnsi(bytes.data(), text, static_cast<int>(bytes.size()));
    bytes.resize(std::char_traits<char>::length(bytes.c_str()));
    return bytes;
}

DWORD Deliver(WCHAR* out, DWORD capacity, const char* bytes, size_t length) {
    if (out == nullptr || capacity == 0) return 0;
    CfgAnsiFieldToWide(out, bytes, length, static_cast<int>(capacity));
    return static_cast<DWORD>(sto::Length(out));
}

}  // namespace

DWORD StoReadIni8String(LPCWSTR key, LPCWSTR defaultText, WCHAR* out, DWORD capacity, const char* cursor,
                        DWORD* resume) {
    const std::string wanted = Ansi(key);
    const char* p = cursor ? cursor + (resume ? *resume : 0) : nullptr;
    while (p != nullptr && *p != 0 && *p != '[' && !wanted.empty()) {
        size_t lineLength = 0;
        while (p[lineLength] != 0 && p[lineLength] != '\n') ++lineLength;
        size_t i = 0;
        while (i < wanted.size() && i < lineLength && LowerA(p[i]) == LowerA(wanted[i])) ++i;
        if (i == wanted.size() && i < lineLength && p[i] == '=') {
            size_t end = lineLength;
            if (end > i + 1 && p[end - 1] == '\r') --end;
            return Deliver(out, capacity, p + i + 1, end - i - 1);
        }
        p += lineLength;
        if (*p == '\n') ++p;
    }
    const std::string fallback = Ansi(defaultText);
    return Deliver(out, capacity, fallback.c_str(), fallback.size());
}

BOOL StoAppendIni8Key(DWORD* used, LPCWSTR key, LPCWSTR value, char* buffer, DWORD capacity) {
    if (used == nullptr || buffer == nullptr || key == nullptr) return FALSE;
    if (key[0] == 0) return TRUE;
    const std::string line = Ansi(key) + "=" + Ansi(value) + "\r\n";
    if (*used > capacity || line.size() + 1 > capacity - *used) return FALSE;
    line.copy(buffer + *used, line.size());
    *used += static_cast<DWORD>(line.size());
    buffer[*used] = 0;
    return TRUE;
}
