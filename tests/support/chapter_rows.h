// A chapter entry as the tests compare it: its fields with the range text as a string.
#pragma once

#include <ostream>
#include <string>

#include "root_files.h"
#include "store/chapters.h"

struct ChapterRow {
    SHORT page;
    SHORT tray;
    BYTE kind;
    BYTE print;
    std::u16string range;
};

inline bool operator==(const ChapterRow& a, const ChapterRow& b) {
    return a.page == b.page && a.tray == b.tray && a.kind == b.kind && a.print == b.print && a.range == b.range;
}
inline void PrintTo(const ChapterRow& r, std::ostream* os) {
    *os << "{" << r.page << ", " << r.tray << ", " << int(r.kind) << ", " << int(r.print) << ", " << U8(r.range) << "}";
}

// The range text of an entry: up to 16 characters, terminated or not.
inline std::u16string RangeText(const ChapterEntry& e) {
    size_t n = 0;
    while (n < kChapterRangeChars && e.range[n] != 0) ++n;
    return std::u16string(e.range, n);
}
