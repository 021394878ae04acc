// Code pages of the platform stand-in: 1252 (a table for 0x80-0x9F, Latin-1 elsewhere),
// 932 (tables built once from the host's CP932 converter, plus the single bytes Windows maps
// to U+0080 and the private-use U+F8F0-U+F8F3) and UTF-8, with Windows' rules for sizes,
// terminators, short buffers and default characters. Wide to 8-bit conversion maps only
// characters that convert back unchanged; there is no best-fit mapping.
#include "plat_internal.h"

#include <cstring>
#include <iconv.h>

namespace plat {

namespace {

// Code page 1252, bytes 0x80-0x9F. The five bytes Windows leaves unassigned map to the C1
// control of the same value.
constexpr char16_t k1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

constexpr char16_t k932Invalid = 0x30FB;  // what Windows shows for an unassigned double byte

// Lookup tables for code page 932 in both directions: single is indexed by byte, dbcs by the two
// bytes of a pair, encode by UTF-16 unit. Zero means "no entry" in all three, so character 0 needs
// care: decoding byte 0 still yields 0, while encoding it relies on EncodeChar's ASCII branch.
// While ok is false the tables are empty.
struct Cp932 {
    bool ok = false;
    std::vector<char16_t> single = std::vector<char16_t>(256, 0);     // 0 = lead byte or unassigned
    std::vector<char16_t> dbcs = std::vector<char16_t>(0x10000, 0);   // lead << 8 | trail
    std::vector<std::uint16_t> encode = std::vector<std::uint16_t>(0x10000, 0);  // 0 = unmappable
};

// The gap between the two ranges, 0xA0 to 0xDF, holds single-byte characters, mainly the
// half-width katakana.
bool IsLead932(BYTE b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// Converts one complete input and reports the bytes produced. It succeeds only when iconv raises
// no error and consumes all the input, so a truncated sequence counts as a failure.
bool Convert(iconv_t cd, const char* in, size_t inSize, char* out, size_t outSize, size_t& produced) {
    char* inPtr = const_cast<char*>(in);
    char* outPtr = out;
    size_t inLeft = inSize, outLeft = outSize;
    // The descriptors are reused for thousands of calls; this puts cd back into its initial state
    // so that a failed conversion can't affect the next one.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    const bool ok = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<size_t>(-1) && inLeft == 0;
    produced = outSize - outLeft;
    return ok;
}

// Builds the tables on first use. Initialisation of a local static runs once even with several
// threads, and the tables are never freed, so they stay valid until the process ends. If a
// converter can't be opened, the result has ok false and IsCodePageSupported refuses 932.
const Cp932& Tables932() {
    static const Cp932* tables = [] {
        auto* t = new Cp932;
        iconv_t toWide = iconv_open("UTF-16LE", "CP932");
        iconv_t fromWide = iconv_open("CP932", "UTF-16LE");
        if (toWide == reinterpret_cast<iconv_t>(-1) || fromWide == reinterpret_cast<iconv_t>(-1)) return t;
        char out[8];
        size_t produced = 0;
        for (unsigned b = 0; b < 0x80; ++b) t->single[b] = static_cast<char16_t>(b);
        // Half-width katakana lie in the same order in both sets: byte 0xB1 becomes 0xFF61 + 0x10
        // = U+FF71.
        for (unsigned b = 0xA1; b <= 0xDF; ++b) t->single[b] = static_cast<char16_t>(0xFF61 + (b - 0xA1));
        t->single[0x80] = 0x0080;
        t->single[0xA0] = 0xF8F0;
        t->single[0xFD] = 0xF8F1;
        t->single[0xFE] = 0xF8F2;
        t->single[0xFF] = 0xF8F3;
        for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
            if (!IsLead932(static_cast<BYTE>(lead))) continue;
            for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
                if (trail == 0x7F) continue;
                const char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
                // Only pairs that give exactly one UTF-16 unit are stored; the rest stay 0, which
                // Decode treats as unassigned. The output is low byte first: 0x82 0xA0 gives 0x42
                // 0x30, stored as dbcs[0x82A0] = U+3042.
                if (Convert(toWide, in, 2, out, sizeof out, produced) && produced == 2) {
                    t->dbcs[(lead << 8) | trail] = static_cast<char16_t>(static_cast<BYTE>(out[0]) |
                                                                         (static_cast<BYTE>(out[1]) << 8));
                }
            }
        }
        // Single bytes go in first, so the loop below skips their characters and can't replace
        // them with a double-byte code.
        for (unsigned b = 1; b < 256; ++b)
            if (t->single[b] != 0) t->encode[t->single[b]] = static_cast<std::uint16_t>(b);
        // Wide to 932 takes the host converter's choice among duplicates, kept only when it
        // converts back to the same character.
        for (unsigned c = 0x80; c < 0x10000; ++c) {
            // Surrogate halves are no characters by themselves and keep 0, so they are unmappable.
            if ((c >= 0xD800 && c <= 0xDFFF) || t->encode[c] != 0) continue;
            const char in[2] = {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
            if (!Convert(fromWide, in, 2, out, sizeof out, produced) || produced != 2) continue;
            // The code is lead byte first, unlike the UTF-16 input: U+3042 gives 0x82 0xA0 and
            // code 0x82A0, kept because dbcs[0x82A0] is U+3042 again.
            const unsigned code = (static_cast<BYTE>(out[0]) << 8) | static_cast<BYTE>(out[1]);
            if (t->dbcs[code] == c) t->encode[c] = static_cast<std::uint16_t>(code);
        }
        iconv_close(toWide);
        iconv_close(fromWide);
        t->ok = true;
        return t;
    }();
    return *tables;
}

// Decodes bytes; invalid is set when a byte or sequence had no character.
std::u16string Decode(std::string_view bytes, UINT cp, bool& invalid) {
    std::u16string out;
    out.reserve(bytes.size());
    invalid = false;
    if (cp == CP_UTF8) {
        out = FromUtf8(bytes);
        // Well-formed input converts back byte for byte; malformed bytes became U+FFFD.
        invalid = ToUtf8(out) != bytes;
        return out;
    }
    // Every byte has a character here, so invalid stays false and MB_ERR_INVALID_CHARS can't fail
    // for 1252.
    if (cp == 1252) {
        for (unsigned char b : bytes) out += (b >= 0x80 && b <= 0x9F) ? k1252High[b - 0x80] : static_cast<char16_t>(b);
        return out;
    }
    // Any other code page number would be decoded as 932 too, so callers check IsCodePageSupported
    // first.
    const Cp932& t = Tables932();
    for (size_t i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<BYTE>(bytes[i]);
        if (!IsLead932(b)) {
            out += t.single[b];
            continue;
        }
        if (i + 1 < bytes.size()) {
            const auto trail = static_cast<BYTE>(bytes[i + 1]);
            const char16_t c = t.dbcs[(b << 8) | trail];
            if (c != 0) {
                out += c;
                ++i;
                continue;
            }
            // A trail byte outside the valid range isn't swallowed: 0x81 0x0A gives U+30FB and
            // then the line feed, whereas an unassigned pair with a valid trail gives one U+30FB
            // for both bytes. A lead byte at the very end also gives one.
            if (trail >= 0x40 && trail <= 0xFC && trail != 0x7F) ++i;  // an unassigned pair counts as one
        }
        out += k932Invalid;
        invalid = true;
    }
    return out;
}

// Encodes one wide character (or surrogate pair) into out; false when it has no code.
bool EncodeChar(char32_t c, UINT cp, std::string& out) {
    // ASCII is the same in both code pages. This branch also takes character 0, whose entry in the
    // 932 table would read as unmappable.
    if (c < 0x80) {
        out += static_cast<char>(c);
        return true;
    }
    // Neither code page reaches beyond U+FFFF, and the check keeps the index into encode within
    // its 0x10000 entries.
    if (c > 0xFFFF) return false;
    if (cp == 1252) {
        if (c >= 0xA0 && c <= 0xFF) {
            out += static_cast<char>(c);
            return true;
        }
        // U+20AC is found at index 0 and becomes 0x80. U+0080 is not in the table, so it has no
        // code in 1252.
        for (unsigned i = 0; i < 32; ++i) {
            if (k1252High[i] == c) {
                out += static_cast<char>(0x80 + i);
                return true;
            }
        }
        return false;
    }
    const std::uint16_t code = Tables932().encode[c];
    if (code == 0) return false;
    if (code > 0xFF) out += static_cast<char>(code >> 8);
    out += static_cast<char>(code & 0xFF);
    return true;
}

}  // namespace

// Only the two "current code page" constants are translated. Other numbers pass through unchecked,
// so the result still has to go through IsCodePageSupported.
UINT ResolveCodePage(UINT codePage) {
    if (codePage == CP_ACP || codePage == CP_THREAD_ACP) return CurrentFacts().ansiCodePage;
    return codePage;
}

bool IsCodePageSupported(UINT codePage) {
    if (codePage == 1252 || codePage == CP_UTF8) return true;
    return codePage == 932 && Tables932().ok;
}

// For use inside the platform: an unsupported code page falls back to 1252 and invalid bytes are
// not reported, where MultiByteToWideChar would fail.
std::u16string DecodeBytes(std::string_view bytes, UINT codePage) {
    bool invalid = false;
    const UINT cp = ResolveCodePage(codePage);
    return Decode(bytes, IsCodePageSupported(cp) ? cp : 1252, invalid);
}

std::string EncodeText(std::u16string_view text, UINT codePage) {
    UINT cp = ResolveCodePage(codePage);
    if (!IsCodePageSupported(cp)) cp = 1252;
    if (cp == CP_UTF8) return ToUtf8(text);
    std::string out;
    // Works on single UTF-16 units, so a surrogate pair becomes two question marks;
    // WideCharToMultiByte writes one default character for it.
    for (char16_t c : text)
        if (!EncodeChar(c, cp, out)) out += '?';
    return out;
}

}  // namespace plat

using namespace plat;

extern "C" {

UINT WINAPI GetACP() { return CurrentFacts().ansiCodePage; }

UINT WINAPI GetOEMCP() { return CurrentFacts().ansiCodePage == 932 ? 932 : 437; }

int WINAPI MultiByteToWideChar(UINT CodePage, DWORD dwFlags, LPCSTR lpMultiByteStr, int cbMultiByte,
                               LPWSTR lpWideCharStr, int cchWideChar) {
    const UINT cp = ResolveCodePage(CodePage);
    if (lpMultiByteStr == nullptr || cbMultiByte == 0 || cbMultiByte < -1 || cchWideChar < 0 ||
        (cchWideChar > 0 && lpWideCharStr == nullptr) || !IsCodePageSupported(cp)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const DWORD allowed = cp == CP_UTF8 ? MB_ERR_INVALID_CHARS
                                        : (MB_PRECOMPOSED | MB_COMPOSITE | MB_USEGLYPHCHARS | MB_ERR_INVALID_CHARS);
    if (dwFlags & ~allowed) {
        SetLastError(ERROR_INVALID_FLAGS);
        return 0;
    }
    // With -1 the terminator is converted and counted: "AB" gives 3, but 2 when the length is
    // passed as 2. With an explicit length no terminator is added.
    const size_t length = cbMultiByte == -1 ? std::strlen(lpMultiByteStr) + 1 : static_cast<size_t>(cbMultiByte);
    bool invalid = false;
    const std::u16string wide = Decode(std::string_view(lpMultiByteStr, length), cp, invalid);
    if (invalid && (dwFlags & MB_ERR_INVALID_CHARS)) {
        SetLastError(ERROR_NO_UNICODE_TRANSLATION);
        return 0;
    }
    if (cchWideChar == 0) return static_cast<int>(wide.size());
    // A short buffer is filled as far as it goes, without a terminator, yet the call returns 0.
    if (wide.size() > static_cast<size_t>(cchWideChar)) {
        std::memcpy(lpWideCharStr, wide.data(), static_cast<size_t>(cchWideChar) * sizeof(WCHAR));
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(lpWideCharStr, wide.data(), wide.size() * sizeof(WCHAR));
    return static_cast<int>(wide.size());
}

int WINAPI WideCharToMultiByte(UINT CodePage, DWORD dwFlags, LPCWSTR lpWideCharStr, int cchWideChar,
                               LPSTR lpMultiByteStr, int cbMultiByte, LPCSTR lpDefaultChar, LPBOOL lpUsedDefaultChar) {
    const UINT cp = ResolveCodePage(CodePage);
    if (lpWideCharStr == nullptr || cchWideChar == 0 || cchWideChar < -1 || cbMultiByte < 0 ||
        (cbMultiByte > 0 && lpMultiByteStr == nullptr) || !IsCodePageSupported(cp)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (cp == CP_UTF8) {
        if (lpDefaultChar != nullptr || lpUsedDefaultChar != nullptr) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        if (dwFlags & ~static_cast<DWORD>(WC_ERR_INVALID_CHARS)) {
            SetLastError(ERROR_INVALID_FLAGS);
            return 0;
        }
    } else if (dwFlags & WC_ERR_INVALID_CHARS) {
        SetLastError(ERROR_INVALID_FLAGS);
        return 0;
    }
    const size_t length =
        cchWideChar == -1 ? std::char_traits<char16_t>::length(lpWideCharStr) + 1 : static_cast<size_t>(cchWideChar);
    const std::u16string_view wide(lpWideCharStr, length);

    // A missing or empty default character means "?". Two bytes are taken only in 932 when the
    // first is a lead byte; otherwise just the first byte counts.
    std::string defaultChar = "?";
    if (lpDefaultChar != nullptr && lpDefaultChar[0] != 0) {
        const bool pair = cp == 932 && IsLead932(static_cast<BYTE>(lpDefaultChar[0])) && lpDefaultChar[1] != 0;
        defaultChar.assign(lpDefaultChar, pair ? 2 : 1);
    }
    std::string out;
    std::vector<size_t> ends;  // end of each character's bytes, so a short buffer never splits one
    bool usedDefault = false;
    for (size_t i = 0; i < wide.size(); ++i) {
        const char16_t c = wide[i];
        const bool high = c >= 0xD800 && c <= 0xDBFF;
        const bool pair = high && i + 1 < wide.size() && wide[i + 1] >= 0xDC00 && wide[i + 1] <= 0xDFFF;
        char32_t code = c;
        // Joins the halves: 0xD83D 0xDE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
        if (pair) code = 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (wide[i + 1] - 0xDC00);
        if (cp == CP_UTF8) {
            const bool lone = (c >= 0xD800 && c <= 0xDFFF) && !pair;
            if (lone && (dwFlags & WC_ERR_INVALID_CHARS)) {
                SetLastError(ERROR_NO_UNICODE_TRANSLATION);
                return 0;
            }
            out += ToUtf8(wide.substr(i, pair ? 2 : 1));
        } else if (!EncodeChar(code, cp, out)) {
            out += defaultChar;
            usedDefault = true;
        }
        // The low half is already dealt with, so a pair yields one entry in ends and at most one
        // default character.
        if (pair) ++i;
        ends.push_back(out.size());
    }
    // Set before the size query returns, so a caller can learn of lost characters without
    // supplying a buffer.
    if (lpUsedDefaultChar) *lpUsedDefaultChar = usedDefault ? TRUE : FALSE;
    if (cbMultiByte == 0) return static_cast<int>(out.size());
    if (out.size() > static_cast<size_t>(cbMultiByte)) {
        // With output 0x82 0xA0 0x82 0xA2 and room for 3 bytes, ends holds 2 and 4, so 2 bytes are
        // copied and the call still returns 0.
        size_t fits = 0;
        for (size_t end : ends) {
            if (end > static_cast<size_t>(cbMultiByte)) break;
            fits = end;
        }
        std::memcpy(lpMultiByteStr, out.data(), fits);
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(lpMultiByteStr, out.data(), out.size());
    return static_cast<int>(out.size());
}

// Of the supported code pages only 932 has lead bytes; for any other number the answer is FALSE,
// with no error set here.
BOOL WINAPI IsDBCSLeadByteEx(UINT CodePage, BYTE TestChar) {
    const UINT cp = ResolveCodePage(CodePage);
    return cp == 932 && IsLead932(TestChar) ? TRUE : FALSE;
}

BOOL WINAPI IsDBCSLeadByte(BYTE TestChar) { return IsDBCSLeadByteEx(CP_ACP, TestChar); }

}  // extern "C"
