// CharClassTable: one flag byte per byte value, shared by the reader, the statement
// handlers and the condition compiler. Bytes 0x80-0xFF and control characters other
// than tab, LF and CR carry no flag.
#pragma once

#include <platform/wintypes.h>

constexpr BYTE kCharDigit = 0x80;      // 0-9
constexpr BYTE kCharHexLetter = 0x40;  // A-F, a-f
constexpr BYTE kCharLineEnd = 0x20;    // LF, CR
constexpr BYTE kCharBlank = 0x10;      // tab, space
constexpr BYTE kCharPrintable = 0x08;  // space, tab, printable ASCII except ':'
constexpr BYTE kCharWord = 0x04;       // printable ASCII except space, ':' and '/'
constexpr BYTE kCharKeyword = 0x02;    // '/', digits, '@', A-Z, '[', '\', ']', '^', '_', '`', a-z
constexpr BYTE kCharDelimiter = 0x01;  // blanks, line ends and "#$%&'()*,./:;<=>?{}|

extern const BYTE g_charClassTable[256];

inline bool MdlCharIs(char c, BYTE flag) {
    return (g_charClassTable[static_cast<unsigned char>(c)] & flag) != 0;
}
