// Checks of names and paths that outside programs hand in as 8-bit text of the system code
// page. A lead byte of a double-byte character is passed over with its trail byte, so a
// trail byte that happens to equal '\\' or a forbidden character is never mistaken for it.
#include <platform/windows.h>

#include <cstring>

#include "api/api_checks.h"

namespace {

bool IsLead(char c) { return IsDBCSLeadByte(static_cast<BYTE>(c)) != FALSE; }

bool EqualsNoCase(const char* a, const char* b, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// Calls fn with each single-byte character of the text (a double-byte character is passed
// over whole) until fn answers true; true when it did.
template <typename Fn>
bool AnySingleByte(const char* text, Fn fn) {
    for (const char* p = text; *p != 0; ++p) {
        if (IsLead(*p) && p[1] != 0) {
            ++p;
            continue;
        }
        if (fn(p)) return true;
    }
    return false;
}

// The last position of a single-byte character, or none.
const char* FindLast(const char* text, char c) {
    const char* found = nullptr;
    AnySingleByte(text, [&](const char* p) {
        if (*p == c) found = p;
        return false;
    });
    return found;
}

}  // namespace

BOOL ApiIsAlphanumeric(const char* text) {
    if (text == nullptr) return TRUE;
    for (const char* p = text; *p != 0; ++p) {
        const char c = *p;
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return FALSE;
    }
    return TRUE;
}

BOOL ApiCheckPathChars(const char* text, BOOL allowBackslash) {
    if (text == nullptr) return FALSE;
    const bool refused = AnySingleByte(text, [allowBackslash](const char* p) {
        return std::strchr("/:;,*?\"<>|", *p) != nullptr || (*p == '\\' && !allowBackslash);
    });
    return refused ? FALSE : TRUE;
}

BOOL ApiIsValidFileName(const char* text) { return ApiCheckPathChars(text, FALSE); }

BOOL ApiIsValidPath(const char* text) {
    if (text == nullptr) return FALSE;
    if (text[0] != 0 && !IsLead(text[0]) && text[1] == ':') text += 2;
    return ApiCheckPathChars(text, TRUE);
}

const char* ApiFindFileNamePart(const char* text) {
    if (text == nullptr) return nullptr;
    const char* slash = FindLast(text, '\\');
    return slash != nullptr ? slash + 1 : text;
}

const char* ApiFindExtensionPart(const char* text, size_t* length) {
    if (length != nullptr) *length = 0;
    if (text == nullptr) return nullptr;
    if (FindLast(text, '\\') == nullptr) return text;
    const char* name = ApiFindFileNamePart(text);
    const char* dot = FindLast(name, '.');
    if (dot == nullptr) return text;
    if (length != nullptr) *length = std::strlen(dot + 1);
    return dot + 1;
}

BOOL ApiIsOverlayFilePath(const char* text) {
    if (!ApiIsValidPath(text) || FindLast(text, '\\') == nullptr) return FALSE;
    if (!ApiIsValidFileName(ApiFindFileNamePart(text))) return FALSE;
    size_t n = 0;
    const char* ext = ApiFindExtensionPart(text, &n);
    return n == 3 && EqualsNoCase(ext, "vpo", 3) ? TRUE : FALSE;
}

BOOL ApiContainsChar(const char* text, char c) {
    if (text == nullptr) return FALSE;
    return AnySingleByte(text, [c](const char* p) { return *p == c; }) ? TRUE : FALSE;
}

BOOL ApiIsDuplexKind(LONG value) { return value >= 1 && value <= 3 ? TRUE : FALSE; }

BOOL ApiIsSafeLineText(const char* text) {
    if (text == nullptr) return TRUE;
    for (const char* p = text; *p != 0; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        if (IsLead(*p) && p[1] != 0) {
            // The trail byte of a double-byte character is never a control byte or a quote
            // of its own, but one below 0x20 means the text is not well formed.
            if (static_cast<unsigned char>(p[1]) < 0x20) return FALSE;
            ++p;
            continue;
        }
        if (c < 0x20 || c == 0x7F || c == '"') return FALSE;
    }
    return TRUE;
}
