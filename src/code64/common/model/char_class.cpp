/*
 * Works out at compile time a byte of class flags for each of the 256 byte values, then spells the
 * result into the plain array that other code reads. The passes only OR bits in, so their order
 * does not matter and a byte can carry several flags: 'A' ends as 0x40 | 0x08 | 0x04 | 0x02 =
 * 0x4E.
 */
#include "model/char_class.h"

#include <array>
#include <string_view>

namespace {

constexpr std::array<BYTE, 256> BuildCharClassTable() {
    std::array<BYTE, 256> t{};
    for (int c = '0'; c <= '9'; ++c) t[c] |= kCharDigit;
    for (int c = 'A'; c <= 'F'; ++c) t[c] |= kCharHexLetter;
    for (int c = 'a'; c <= 'f'; ++c) t[c] |= kCharHexLetter;
    t['\n'] |= kCharLineEnd;
    t['\r'] |= kCharLineEnd;
    t['\t'] |= kCharBlank | kCharPrintable | kCharDelimiter;
    t[' '] |= kCharBlank | kCharPrintable | kCharDelimiter;
    t['\n'] |= kCharDelimiter;
    t['\r'] |= kCharDelimiter;
    for (int c = 0x21; c <= 0x7E; ++c) {
        // ':' gets neither flag here and ends with the delimiter flag alone, 0x01; '/' misses only
        // the word flag and ends as 0x0B.
        if (c != ':') t[c] |= kCharPrintable;
        if (c != ':' && c != '/') t[c] |= kCharWord;
    }
    std::string_view keyword = "/0123456789@[\\]^_`";
    for (char c : keyword) t[static_cast<unsigned char>(c)] |= kCharKeyword;
    for (int c = 'A'; c <= 'Z'; ++c) t[c] |= kCharKeyword;
    for (int c = 'a'; c <= 'z'; ++c) t[c] |= kCharKeyword;
    std::string_view delimiters = "\"#$%&'()*,./:;<=>?{}|";
    for (char c : delimiters) t[static_cast<unsigned char>(c)] |= kCharDelimiter;
    return t;
}

constexpr std::array<BYTE, 256> kTable = BuildCharClassTable();

}  // namespace

// A std::array cannot initialise a built-in array, so ROW writes out eight elements at a time, 32
// rows in all.
const BYTE g_charClassTable[256] = {
#define ROW(i) kTable[i], kTable[i + 1], kTable[i + 2], kTable[i + 3], kTable[i + 4], kTable[i + 5], kTable[i + 6], kTable[i + 7]
    ROW(0), ROW(8), ROW(16), ROW(24), ROW(32), ROW(40), ROW(48), ROW(56),
    ROW(64), ROW(72), ROW(80), ROW(88), ROW(96), ROW(104), ROW(112), ROW(120),
    ROW(128), ROW(136), ROW(144), ROW(152), ROW(160), ROW(168), ROW(176), ROW(184),
    ROW(192), ROW(200), ROW(208), ROW(216), ROW(224), ROW(232), ROW(240), ROW(248),
#undef ROW
};
