// Small helpers on UTF-16 texts in counted buffers, shared by the store's path, file
// and INI code. Every copy is bounded by the buffer's size in characters.
#pragma once

#include <platform/wintypes.h>

#include <cstddef>

namespace sto {

inline size_t Length(const WCHAR* s) {
    size_t n = 0;
    if (s != nullptr)
        while (s[n] != 0) ++n;
    return n;
}

inline WCHAR Lower(WCHAR c) { return (c >= u'A' && c <= u'Z') ? static_cast<WCHAR>(c + 32) : c; }

// Case-insensitive (ASCII letters) comparison of whole texts.
inline bool EqualNoCase(const WCHAR* a, const WCHAR* b) {
    if (a == nullptr || b == nullptr) return a == b;
    size_t i = 0;
    for (; a[i] != 0 && b[i] != 0; ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return a[i] == b[i];
}

// True when `text` begins with `prefix`, letters compared without case.
inline bool StartsWithNoCase(const WCHAR* text, const WCHAR* prefix) {
    for (size_t i = 0; prefix[i] != 0; ++i)
        if (text[i] == 0 || Lower(text[i]) != Lower(prefix[i])) return false;
    return true;
}

// Copies text into a field of `capacity` characters, cutting it to fit; none gives "".
inline void CopyCut(WCHAR* field, size_t capacity, const WCHAR* text) {
    if (field == nullptr || capacity == 0) return;
    size_t i = 0;
    if (text != nullptr)
        for (; i + 1 < capacity && text[i] != 0; ++i) field[i] = text[i];
    field[i] = 0;
}

// Writes the concatenation of the parts into buffer (size characters with the
// terminator); false, with an empty buffer, when it does not fit.
inline bool Join(WCHAR* buffer, size_t size, const WCHAR* a, const WCHAR* b = nullptr, const WCHAR* c = nullptr) {
    if (buffer == nullptr || size == 0) return false;
    const size_t la = Length(a), lb = Length(b), lc = Length(c);
    if (la + lb + lc + 1 > size) {
        buffer[0] = 0;
        return false;
    }
    // The first part may be the buffer itself (appending in place); the others must not
    // overlap it.
    WCHAR* out = buffer;
    if (a != buffer)
        for (size_t i = 0; i < la; ++i) out[i] = a[i];
    for (size_t i = 0; i < lb; ++i) out[la + i] = b[i];
    for (size_t i = 0; i < lc; ++i) out[la + lb + i] = c[i];
    out[la + lb + lc] = 0;
    return true;
}

}  // namespace sto
