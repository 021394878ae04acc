// Page command records: the binary commands a page is drawn with, their byte layouts, the
// encoders that append them to the CommandStream, and the raster-operation tables.
#pragma once

#include <cstddef>
#include <cstdint>

#include <platform/windows.h>

#include "stream_chunks.h"
#include "stream_inputs.h"

// Opcodes (byte [0] of every record).
enum PageOpcode : BYTE {
    kOpRect = 0x10,
    kOpPathCurves = 0x11,
    kOpPathLines = 0x12,
    kOpSpans = 0x13,
    kOpImage = 0x20,
    kOpColor = 0x30,
    kOpRop = 0x31,
    kOpBkMode = 0x32,
    kOpLineStyle = 0x33,
    kOpLinePhase = 0x34,
    kOpLineCap = 0x35,
    kOpLineJoin = 0x36,
    kOpClipOff = 0x37,
    kOpBrush = 0x40,
    kOpFont = 0x50,
    kOpGlyph = 0x51,
    kOpTextRun = 0x52,
    kOpBitmapGlyphKept = 0x53,
    kOpGlyphDownload = 0x54,
    kOpGlyphRun = 0x55,
    kOpBitmapFont = 0x56,
    kOpBitmapGlyph = 0x57,
    kOpBeginPage = 0x60,
    kOpEndPage = 0x61,
};

// Fixed record sizes and header sizes of the variable records.
constexpr std::size_t kBeginPageBytes = 16;
constexpr std::size_t kStateRecordBytes = 4;      // 0x31, 0x32, 0x34, 0x35, 0x37, 0x61
constexpr std::size_t kLineStyleBytes = 8;        // 0x33
constexpr std::size_t kLineJoinBytes = 8;         // 0x36
constexpr std::size_t kRectShortBytes = 24;       // 0x10 kinds 5 and 6
constexpr std::size_t kRectLongBytes = 40;        // 0x10 other kinds
constexpr std::size_t kSpansHeaderBytes = 24;     // 0x13
constexpr std::size_t kPathHeaderBytes = 28;      // 0x11, 0x12
constexpr std::size_t kImageHeaderBytes = 56;     // 0x20
constexpr std::size_t kBrushHeaderBytes = 6;      // 0x40
constexpr std::size_t kFontHeaderBytes = 24;      // 0x50 (face name at [24])
constexpr std::size_t kBitmapFontHeaderBytes = 32;  // 0x56 (face name at [32])
constexpr std::size_t kGlyphCellBytes = 36;       // 0x51
constexpr std::size_t kTextRunHeaderBytes = 36;   // 0x52
constexpr std::size_t kBitmapGlyphHeaderBytes = 64;  // 0x53, 0x57
constexpr std::size_t kGlyphDownloadHeaderBytes = 28;  // 0x54
constexpr std::size_t kGlyphRunHeaderBytes = 36;  // 0x55
constexpr std::size_t kGlyphRunEntryBytes = 6;
constexpr std::size_t kMaxSpansPerRecord = 2000;

// Rectangle kinds of record 0x10.
constexpr BYTE kRectFill = 1;
constexpr BYTE kRectClip = 5;

// Span record flags.
constexpr BYTE kSpansFirst = 0x02;
constexpr BYTE kSpansContinued = 0x04;
constexpr BYTE kSpansLast = 0x08;
constexpr BYTE kSpans32Bit = 0x10;

// Colour record flags.
constexpr BYTE kColorAlways = 0x01;
constexpr BYTE kColorSecond = 0x08;
constexpr BYTE kColorThird = 0x10;
constexpr BYTE kColorText = 0x40;
constexpr BYTE kColorHostMatched = 0x80;

// Brush record flags.
constexpr BYTE kBrush24Bit = 0x01;
constexpr BYTE kBrushHostMatched = 0x40;
constexpr BYTE kBrushPattern = 0x80;

// Font record flags (0x50 and 0x56).
constexpr WORD kFontItalic = 0x0001;
constexpr WORD kFontBold = 0x0002;
constexpr WORD kFontKind1 = 0x0004;
constexpr WORD kFontKind2 = 0x0008;
constexpr WORD kFontKind3 = 0x0010;
constexpr WORD kFontBoldAgain = 0x0020;
constexpr WORD kFontReservedOption = 0x0040;
constexpr WORD kFontVertical = 0x0080;
constexpr WORD kFontKind4 = 0x0200;
constexpr WORD kFontNotKind2 = 0x2000;

// Little-endian stores into a record.
inline void GrPut16(BYTE* p, std::uint32_t v) {
    p[0] = static_cast<BYTE>(v);
    p[1] = static_cast<BYTE>(v >> 8);
}
inline void GrPut32(BYTE* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<BYTE>(v >> (8 * i));
}
inline void GrPutRect(BYTE* p, const RECTL& r) {
    GrPut32(p, static_cast<std::uint32_t>(r.left));
    GrPut32(p + 4, static_cast<std::uint32_t>(r.top));
    GrPut32(p + 8, static_cast<std::uint32_t>(r.right));
    GrPut32(p + 12, static_cast<std::uint32_t>(r.bottom));
}

// Raster-operation tables.
constexpr std::size_t kPatternRopTableSize = 256;
constexpr std::size_t kMixRopTableSize = 17;
// Pattern-only ternary raster operation -> engine mix (R2_BLACK 1 .. R2_WHITE 16), 0 otherwise.
extern const BYTE kGrPatternRopTable[kPatternRopTableSize];
// Engine mix -> device raster operation (the mix's ternary code with the source as the pen).
extern const BYTE kGrMixRopTable[kMixRopTableSize];

// Device raster operation of a mix; 0xCC for a mix above 16.
BYTE GrMapRop2(BYTE mix);
// Device raster operation of a pattern-only ternary raster operation.
BYTE GrMapPatternRop(BYTE rop3);

// Encoders. Each reserves its whole record and returns a pointer to it (GrEncodeBrush: to the
// pattern data), or null when the reservation or an argument check fails; then nothing of
// the record is appended.
BYTE* GrEncodeBeginPage(CommandStream* stream, DWORD width, DWORD length, WORD xResolution, WORD yResolution);
BYTE* GrEncodeEndPage(CommandStream* stream);
BYTE* GrEncodeRop(CommandStream* stream, BYTE rop);
BYTE* GrEncodeBkMode(CommandStream* stream, BYTE mode);
BYTE* GrEncodeLineStyle(CommandStream* stream, WORD width, DWORD dashMask, BYTE dashUnit);
BYTE* GrEncodeLineStylePhase(CommandStream* stream, BYTE phase);
BYTE* GrEncodeLineCap(CommandStream* stream, BYTE cap);
BYTE* GrEncodeLineJoin(CommandStream* stream, BYTE join, DWORD miterLimit);
BYTE* GrEncodeClipOff(CommandStream* stream);
BYTE* GrEncodeColor(CommandStream* stream, const ColorState* state);
BYTE* GrEncodeBrush(CommandStream* stream, const RealizedBrush* brush);
BYTE* GrEncodeRectCommand(CommandStream* stream, const RECTL& rect, const RECTL& second, BYTE kind);
// A clip rectangle (0x10 of kind 5) into a stream, or into the PrinterDevice's stream.
BYTE* GrEncodeClipRectInto(CommandStream* stream, const RECTL& rect);
struct PrinterDevice;
BYTE* GrEncodeClipRect(PrinterDevice* pdev, const RECTL& rect);
BYTE* GrEncodeSpans(CommandStream* stream, DWORD dataLength, BYTE flags, const RECTL& bounds, const void* spans);
BYTE* GrEncodeFontRecord(CommandStream* stream, const FontSpec* font);
BYTE* GrEncodeBitmapFontRecord(CommandStream* stream, const FontSpec* font);
BYTE* GrEncodeGlyphCell(CommandStream* stream, const RECTL& cell, LONG x, LONG y, WORD code);
BYTE* GrEncodeGlyphOutline(CommandStream* stream, const RECTL& cell, LONG x, LONG y, WORD code, const void* outline,
                           DWORD length);
BYTE* GrEncodeTextRun(CommandStream* stream, const RECTL& bounds, LONG x, LONG y, const WORD* codes,
                      const SHORT* advances, DWORD codeCount, DWORD advanceCount);
BYTE* GrEncodeBitmapGlyph(CommandStream* stream, int keep, const RECTL& box, BYTE glyphFlags, WORD code, LONG cellX,
                          LONG cellY, LONG bitmapX, LONG bitmapY, const GlyphBitmapSize& size, const void* data,
                          DWORD reservedLength, DWORD dataLength, BYTE dataMode);
BYTE* GrEncodeGlyphDownload(CommandStream* stream, BYTE glyphFlags, WORD code, const GlyphBitmapSize& size,
                            const void* data, DWORD reservedLength, DWORD dataLength, BYTE dataMode);
BYTE* GrEncodeGlyphRun(CommandStream* stream, const RECTL& bounds, BYTE glyphFlags, LONG x, LONG y,
                       const void* entries, DWORD count);

// Length rules shared by the encoders and the stream decoder.
constexpr DWORD GrColorRecordBytes(DWORD colourBytes) { return (colourBytes + 7) & ~3u; }
constexpr DWORD GrBrushRecordBytes(DWORD dataBytes) { return (dataBytes + 9) & ~3u; }
constexpr DWORD GrSpansRecordBytes(DWORD dataBytes) { return (dataBytes + 27) & ~3u; }
constexpr DWORD GrFontRecordBytes(DWORD units) { return (2 * units + 28) & ~3u; }
constexpr DWORD GrBitmapFontRecordBytes(DWORD units) { return (2 * units + 36) & ~3u; }
constexpr DWORD GrGlyphOutlineBytes(DWORD n) { return (n + 39) & ~3u; }
constexpr DWORD GrTextRunBytes(DWORD advances, DWORD codes) { return 36 + ((2 * advances + 2 * codes + 3) & ~3u); }
constexpr DWORD GrBitmapGlyphBytes(DWORD reserved) { return (reserved + 67) & ~3u; }
constexpr DWORD GrGlyphDownloadBytes(DWORD reserved) { return (reserved + 31) & ~3u; }
constexpr DWORD GrGlyphRunBytes(DWORD count) { return 36 + ((6 * count + 3) & ~3u); }
// Palette bytes of an image record by depth code (0 1-bit, 1 4-bit, 2 8-bit; none for 24-bit).
constexpr DWORD GrImagePaletteBytes(DWORD depthCode) {
    return depthCode == 0 ? 6 : depthCode == 1 ? 48 : depthCode == 2 ? 768 : 0;
}
