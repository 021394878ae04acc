// Byte output of the template writers (a TemplateSink that counts or stores) and the clean-up
// of texts from outside the model before they enter a PJL line.
#pragma once

#include <platform/windows.h>

#include <cstddef>
#include <string>

// Output of a template writer. With a null buffer the writer only counts. In write mode no
// byte is stored at or past `capacity`; `overflow` records that more was offered.
struct TemplateSink {
    char* buffer = nullptr;
    int capacity = 0;
    int position = 0;
    bool overflow = false;
};

// Raw bytes (the model's own literals and affixes).
void GrAppendBytes(TemplateSink* sink, const char* bytes, std::size_t n);
// Prefix, text and suffix, each when present. `affixes` is a node's affix record {prefix,
// suffix} or null. The text is written as it is: for texts of the model.
int GrAppendValue(const BYTE* affixes, const char* text, TemplateSink* sink);
// As GrAppendValue, for a text from outside the model (names, settings texts, paths): the
// text passes GrMakePjlSafe first.
int GrAppendOutsideValue(const BYTE* affixes, const char* text, TemplateSink* sink);

// Makes a text from outside safe inside a quoted PJL value: control bytes (CR, LF, ESC and
// the rest below 0x20, and 0x7F) become blanks and a double quote becomes an apostrophe.
// With `listSafe`, '/' (the separator of the font lists) becomes '_' as well.
std::string GrMakePjlSafe(const char* text, bool listSafe = false);

// A wide text as 8-bit text of at most maxBytes bytes (a double-byte character is never cut
// in half); empty for a null text.
std::string GrWideToAnsi(LPCWSTR text, int maxBytes);
