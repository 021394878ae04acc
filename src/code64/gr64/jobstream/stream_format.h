// The job stream's format as data: the block types and page command records of
// stream_records.def, and the length rules that the encoders and the decoder share. Standard
// C++ only, so that the host and the fuzz target use it without the platform.
#pragma once

#include <cstddef>
#include <cstdint>

// Where a record's length is found (see stream_records.def).
enum class PageLengthRule : std::uint8_t { Fixed, Byte1, BrushData, U16At14, U32At4 };

struct PageRecordFormat {
    std::uint8_t opcode;
    const char* name;
    std::uint32_t headerBytes;
    std::uint32_t minBytes;
    PageLengthRule rule;
};

struct StreamBlockFormat {
    std::uint8_t type;
    const char* name;
};

inline constexpr PageRecordFormat kPageRecordFormats[] = {
#define PAGE_RECORD(opcode, id, name, headerBytes, minBytes, rule) \
    {opcode, name, headerBytes, minBytes, PageLengthRule::rule},
#include "stream_records.def"
};

inline constexpr StreamBlockFormat kStreamBlockFormats[] = {
#define STREAM_BLOCK(type, id, name) {type, name},
#include "stream_records.def"
};

// The format of a page command record, or null for an unknown opcode.
constexpr const PageRecordFormat* GrFindPageRecord(std::uint8_t opcode) {
    for (const PageRecordFormat& f : kPageRecordFormats)
        if (f.opcode == opcode) return &f;
    return nullptr;
}

// The format of a block type, or null for an unknown type.
constexpr const StreamBlockFormat* GrFindStreamBlock(std::uint8_t type) {
    for (const StreamBlockFormat& f : kStreamBlockFormats)
        if (f.type == type) return &f;
    return nullptr;
}

// The header bytes of an opcode the table holds (a compile-time error for any other).
constexpr std::uint32_t GrPageHeaderBytes(std::uint8_t opcode) { return GrFindPageRecord(opcode)->headerBytes; }

// The rectangle record 0x10 of a kind other than 5 and 6 carries a second rect at [24].
constexpr std::size_t kRectLongBytes = 40;
// A span record holds at most this many spans.
constexpr std::size_t kMaxSpansPerRecord = 2000;
// Bytes of one span: three s16, or three s32 with the 32-bit flag.
constexpr std::uint32_t kSpanShortBytes = 6;
constexpr std::uint32_t kSpanWideBytes = 12;
// Bytes of one glyph-run entry {s16 x, s16 y, u16 code}.
constexpr std::size_t kGlyphRunEntryBytes = 6;

// Length rules of the variable records, shared by the encoders and the stream decoder.
constexpr std::uint32_t GrColorRecordBytes(std::uint32_t colourBytes) { return (colourBytes + 7) & ~3u; }
constexpr std::uint32_t GrBrushRecordBytes(std::uint32_t dataBytes) { return (dataBytes + 9) & ~3u; }
constexpr std::uint32_t GrSpansRecordBytes(std::uint32_t dataBytes) { return (dataBytes + 27) & ~3u; }
constexpr std::uint32_t GrFontRecordBytes(std::uint32_t units) { return (2 * units + 28) & ~3u; }
constexpr std::uint32_t GrBitmapFontRecordBytes(std::uint32_t units) { return (2 * units + 36) & ~3u; }
constexpr std::uint32_t GrGlyphOutlineBytes(std::uint32_t n) { return (n + 39) & ~3u; }
constexpr std::uint32_t GrTextRunBytes(std::uint32_t advances, std::uint32_t codes) {
    return 36 + ((2 * advances + 2 * codes + 3) & ~3u);
}
constexpr std::uint32_t GrBitmapGlyphBytes(std::uint32_t reserved) { return (reserved + 67) & ~3u; }
constexpr std::uint32_t GrGlyphDownloadBytes(std::uint32_t reserved) { return (reserved + 31) & ~3u; }
constexpr std::uint32_t GrGlyphRunBytes(std::uint32_t count) { return 36 + ((6 * count + 3) & ~3u); }
// Palette bytes of an image record by depth code (0 1-bit, 1 4-bit, 2 8-bit; none for 24-bit).
constexpr std::uint32_t GrImagePaletteBytes(std::uint32_t depthCode) {
    return depthCode == 0 ? 6 : depthCode == 1 ? 48 : depthCode == 2 ? 768 : 0;
}
