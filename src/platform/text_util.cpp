// Text helpers of the platform stand-in: UTF-8/UTF-16, case mapping without locale, host
// file-name encoding, the quoting of the text stores and Windows' string answers.
#include "plat_internal.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace plat {

namespace {

// Decodes one UTF-8 sequence at text[pos]; a malformed byte gives U+FFFD and moves by one.
char32_t DecodeUtf8Char(std::string_view text, size_t& pos) {
    const auto b0 = static_cast<unsigned char>(text[pos]);
    // ASCII bytes stand for themselves.
    if (b0 < 0x80) {
        ++pos;
        return b0;
    }
    // extra is the number of continuation bytes, cp starts with the payload bits of the lead byte,
    // and min is the lowest value that needs this length. For C3 A9, cp goes from 3 to (3 << 6) |
    // 0x29 = 0xE9.
    int extra = 0;
    char32_t cp = 0;
    char32_t min = 0;
    if ((b0 & 0xE0) == 0xC0) {
        extra = 1;
        cp = b0 & 0x1F;
        min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2;
        cp = b0 & 0x0F;
        min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3;
        cp = b0 & 0x07;
        min = 0x10000;
    } else {
        // A continuation byte on its own, or a byte from 0xF8 up, cannot start a sequence.
        ++pos;
        return 0xFFFD;
    }
    // pos + extra is the index of the last byte needed, so reaching size() means that the sequence
    // is cut off.
    if (pos + extra >= text.size()) {
        ++pos;
        return 0xFFFD;
    }
    for (int i = 1; i <= extra; ++i) {
        const auto b = static_cast<unsigned char>(text[pos + i]);
        if ((b & 0xC0) != 0x80) {
            // Moves past the lead byte alone, so what follows is decoded afresh: C3 41 gives
            // U+FFFD and then 'A'.
            ++pos;
            return 0xFFFD;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    // Refuses overlong forms, values past Unicode's end and encoded surrogates. C0 AF would decode
    // to '/', but 0x2F is below the minimum of 0x80.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++pos;
        return 0xFFFD;
    }
    pos += extra + 1;
    return cp;
}

// Picks the shortest form for the value. Surrogates are not checked here; ToUtf8 replaces lone
// ones and QuoteText escapes them before calling.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Values from 0x10000 become a surrogate pair: 0x1F600 less 0x10000 is 0xF600, which splits into
// D83D and DE00.
void AppendUtf16(std::u16string& out, char32_t cp) {
    if (cp < 0x10000) {
        out += static_cast<char16_t>(cp);
    } else {
        cp -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (cp >> 10));
        out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    }
}

bool IsHigh(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLow(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

// Lone surrogates become U+FFFD, so such a text does not come back the same through FromUtf8;
// QuoteText keeps them.
std::string ToUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (IsHigh(c) && i + 1 < text.size() && IsLow(text[i + 1])) {
            AppendUtf8(out, 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        } else if (IsHigh(c) || IsLow(c)) {
            AppendUtf8(out, 0xFFFD);
        } else {
            AppendUtf8(out, c);
        }
    }
    return out;
}

std::u16string FromUtf8(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    size_t pos = 0;
    while (pos < text.size()) AppendUtf16(out, DecodeUtf8Char(text, pos));
    return out;
}

// Maps one unit to one unit for Latin, Greek, Cyrillic and full-width letters, and returns others
// unchanged. Stored file names are built from the result, so changing a mapping would move the
// path at which existing printers and drivers are looked up.
char16_t UpperChar(char16_t c) {
    if (c < 0x80) return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 0x20) : c;
    // 0xF7 is the division sign, which sits among the letters but has no upper case.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<char16_t>(c - 0x20);
    if (c == 0xFF) return 0x178;
    if (c >= 0x100 && c <= 0x17F) {
        // In this block upper and lower case are neighbours, but the parity changes along the way:
        // 0x101 goes to 0x100, while 0x13A goes to 0x139.
        const bool oddLower = (c <= 0x137) || (c >= 0x14A && c <= 0x177);
        const bool evenLower = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        if (oddLower && (c & 1)) return static_cast<char16_t>(c - 1);
        if (evenLower && !(c & 1)) return static_cast<char16_t>(c - 1);
        return c;
    }
    if (c >= 0x3B1 && c <= 0x3CB && c != 0x3C2) return static_cast<char16_t>(c - 0x20);
    // The final sigma shares its capital with the ordinary one, so the two compare as equal.
    // LowerChar turns that capital into 0x3C3, not back into 0x3C2.
    if (c == 0x3C2) return 0x3A3;
    if (c >= 0x430 && c <= 0x44F) return static_cast<char16_t>(c - 0x20);
    // This Cyrillic group lies 0x50 above its capitals, not 0x20: 0x451 goes to 0x401.
    if (c >= 0x450 && c <= 0x45F) return static_cast<char16_t>(c - 0x50);
    if (c >= 0xFF41 && c <= 0xFF5A) return static_cast<char16_t>(c - 0x20);
    return c;
}

char16_t LowerChar(char16_t c) {
    if (c < 0x80) return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 0x20) : c;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<char16_t>(c + 0x20);
    if (c == 0x178) return 0xFF;
    if (c >= 0x100 && c <= 0x17F) {
        // The parities of UpperChar seen from the other side: here the even member of a pair is
        // the capital in the first ranges and the odd one in the others.
        const bool evenUpper = (c <= 0x137) || (c >= 0x14A && c <= 0x177);
        const bool oddUpper = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        if (evenUpper && !(c & 1)) return static_cast<char16_t>(c + 1);
        if (oddUpper && (c & 1)) return static_cast<char16_t>(c + 1);
        return c;
    }
    if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return static_cast<char16_t>(c + 0x20);
    if (c >= 0x410 && c <= 0x42F) return static_cast<char16_t>(c + 0x20);
    if (c >= 0x400 && c <= 0x40F) return static_cast<char16_t>(c + 0x50);
    if (c >= 0xFF21 && c <= 0xFF3A) return static_cast<char16_t>(c + 0x20);
    return c;
}

std::u16string Upper(std::u16string_view text) {
    std::u16string out(text);
    for (auto& c : out) c = UpperChar(c);
    return out;
}

// Unequal lengths can be refused at once because case mapping never changes the number of units.
bool EqualNoCase(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (UpperChar(a[i]) != UpperChar(b[i])) return false;
    return true;
}

// Orders by the upper-cased unit values, so "ab" comes before "a_" ('B' is 0x42, '_' is 0x5F).
// When one text begins the other, the shorter comes first.
int CompareNoCase(std::u16string_view a, std::u16string_view b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const char16_t x = UpperChar(a[i]);
        const char16_t y = UpperChar(b[i]);
        if (x != y) return x < y ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

// Works on the UTF-8 bytes and keeps case as given; callers that want to ignore case pass the name
// through Upper first. '%' is itself encoded as %25, so a name containing "%2F" stays distinct
// from one containing a slash.
std::string EncodeFileName(std::u16string_view name) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char b : ToUtf8(name)) {
        const bool plain = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == ' ' ||
                           b == '.' || b == '_' || b == '-';
        if (plain) {
            out += static_cast<char>(b);
        } else {
            out += '%';
            out += kHex[b >> 4];
            out += kHex[b & 15];
        }
    }
    // "." and ".." are not usable as names of their own.
    if (out == "." || out == "..") out = out == "." ? "%2E" : "%2E%2E";
    // A name beyond the host's 255 bytes (a long name in a script of three-byte letters is
    // nine bytes a letter) keeps its first 200 bytes and a hash of the whole, so that it still
    // maps to one file name of its own.
    if (out.size() > 255) {
        std::uint64_t hash = 14695981039346656037ULL;  // FNV-1a
        // The hash runs over the whole encoded name and so has to come before the cut.
        for (const unsigned char c : out) hash = (hash ^ c) * 1099511628211ULL;
        size_t keep = 200;  // never inside a %XX
        // If the cut would leave only "%" or "%X" at the end, that piece is dropped, leaving 199
        // or 198 bytes.
        if (out[keep - 1] == '%') keep -= 1;
        else if (out[keep - 2] == '%') keep -= 2;
        out.resize(keep);
        // A '~' in a name is encoded as %7E, so a shortened name cannot equal one that was kept
        // whole. With 16 hash digits the result has at most 217 bytes.
        out += '~';
        for (int shift = 60; shift >= 0; shift -= 4) out += kHex[(hash >> shift) & 15];
    }
    return out;
}

std::string QuoteText(std::u16string_view text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out = "\"";
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        switch (c) {
            // continue belongs to the for loop, so an escaped character skips the general encoding
            // below the switch.
            case u'\\': out += "\\\\"; continue;
            case u'"': out += "\\\""; continue;
            case u'\n': out += "\\n"; continue;
            case u'\r': out += "\\r"; continue;
            case u'\t': out += "\\t"; continue;
            default: break;
        }
        if (IsHigh(c) && i + 1 < text.size() && IsLow(text[i + 1])) {
            AppendUtf8(out, 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        } else if (c < 0x20 || c == 0x7F || IsHigh(c) || IsLow(c) || c == 0xFFFD) {
            out += "\\u";
            for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(c >> shift) & 15];
        } else {
            AppendUtf8(out, c);
        }
    }
    out += '"';
    return out;
}

// Reads one quoted text starting at pos. Only success moves pos, to just after the closing quote,
// which lets ListField go on from there; on failure out may hold part of the text.
bool UnquoteText(std::string_view text, size_t& pos, std::u16string& out) {
    out.clear();
    if (pos >= text.size() || text[pos] != '"') return false;
    size_t i = pos + 1;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '"') {
            pos = i + 1;
            return true;
        }
        if (c != '\\') {
            // DecodeUtf8Char moves i itself. It passes a malformed byte alone, so a closing quote
            // right after one is still seen.
            AppendUtf16(out, DecodeUtf8Char(text, i));
            continue;
        }
        if (i + 1 >= text.size()) return false;
        const char e = text[i + 1];
        i += 2;
        switch (e) {
            case '\\': out += u'\\'; break;
            case '"': out += u'"'; break;
            case 'n': out += u'\n'; break;
            case 'r': out += u'\r'; break;
            case 't': out += u'\t'; break;
            case '0': out += u'\0'; break;
            case 'u': {
                if (i + 4 > text.size()) return false;
                unsigned v = 0;
                for (int k = 0; k < 4; ++k) {
                    const int h = HexValue(text[i + k]);
                    if (h < 0) return false;
                    v = (v << 4) | static_cast<unsigned>(h);
                }
                // Adds one unit without checking for surrogates, so two escapes in a row can form
                // a pair and a lone one is preserved.
                out += static_cast<char16_t>(v);
                i += 4;
                break;
            }
            default: return false;
        }
    }
    // The text ended without a closing quote.
    return false;
}

// The stores keep device modes and other blocks of several KB as hex text, so both directions
// write into a buffer sized once rather than appending a character or byte at a time.
std::string HexBytes(std::span<const BYTE> bytes) {
    static const char kHex[] = "0123456789abcdef";
    std::string out(bytes.size() * 2, '\0');
    char* p = out.data();
    for (BYTE b : bytes) {
        *p++ = kHex[b >> 4];
        *p++ = kHex[b & 15];
    }
    return out;
}

// Takes digits of either case: "0A1f" gives the bytes 0A and 1F. Empty text succeeds with no
// bytes; an odd length or a foreign character fails and leaves out empty.
bool ParseHexBytes(std::string_view text, std::vector<BYTE>& out) {
    out.clear();
    if (text.size() % 2 != 0) return false;
    // Each character's value, 0xFF for a character that is not a hex digit.
    static const auto kValues = [] {
        std::array<BYTE, 256> values{};
        for (int c = 0; c < 256; ++c) {
            const int v = HexValue(static_cast<char>(c));
            values[static_cast<size_t>(c)] = v < 0 ? 0xFF : static_cast<BYTE>(v);
        }
        return values;
    }();
    out.resize(text.size() / 2);
    BYTE* p = out.data();
    for (size_t i = 0; i < text.size(); i += 2) {
        const BYTE hi = kValues[static_cast<unsigned char>(text[i])];
        const BYTE lo = kValues[static_cast<unsigned char>(text[i + 1])];
        // Valid digits are at most 15, so this catches the 0xFF that marks any other character.
        if (hi > 15 || lo > 15) {
            out.clear();
            return false;
        }
        *p++ = static_cast<BYTE>((hi << 4) | lo);
    }
    return true;
}

// The result has two meanings. For "abc" a size of 3 writes nothing and returns 4, the size needed
// with the terminator; a size of 4 copies the text and returns 3, the length without it. A result
// below size therefore means that the text was copied, provided buffer is not null.
DWORD CopyOutLength(std::u16string_view text, LPWSTR buffer, DWORD size) {
    const auto length = static_cast<DWORD>(text.size());
    if (buffer == nullptr || size <= length) return length + 1;
    std::memcpy(buffer, text.data(), text.size() * sizeof(WCHAR));
    buffer[length] = 0;
    return length;
}

}  // namespace plat
