// Page command records: the binary commands a page is drawn with (their layouts are in the
// record table, jobstream/stream_records.def), the encoders that append them to the
// CommandStream, and the raster-operation tables. The length rules of the variable records
// are in stream_format.h, shared with the decoder.
#pragma once

#include <cstddef>
#include <cstdint>

#include <platform/windows.h>

#include "stream_chunks.h"
#include "stream_format.h"
#include "stream_inputs.h"

// Opcodes (byte [0] of every record), from the record table.
enum PageOpcode : BYTE {
#define PAGE_RECORD(opcode, id, name, headerBytes, minBytes, rule) kOp##id = opcode,
#include "stream_records.def"
};

// Fixed record sizes and header sizes of the variable records, from the record table.
constexpr std::size_t kBeginPageBytes = GrPageHeaderBytes(kOpBeginPage);
constexpr std::size_t kStateRecordBytes = GrPageHeaderBytes(kOpRop);  // 0x31, 0x32, 0x34, 0x35, 0x37, 0x61
constexpr std::size_t kLineStyleBytes = GrPageHeaderBytes(kOpLineStyle);
constexpr std::size_t kLineJoinBytes = GrPageHeaderBytes(kOpLineJoin);
constexpr std::size_t kRectShortBytes = GrPageHeaderBytes(kOpRect);  // kinds 5 and 6; kRectLongBytes the others
constexpr std::size_t kSpansHeaderBytes = GrPageHeaderBytes(kOpSpans);
constexpr std::size_t kPathHeaderBytes = GrPageHeaderBytes(kOpPathLines);
constexpr std::size_t kImageHeaderBytes = GrPageHeaderBytes(kOpImage);
constexpr std::size_t kBrushHeaderBytes = GrPageHeaderBytes(kOpBrush);
constexpr std::size_t kFontHeaderBytes = GrPageHeaderBytes(kOpFont);              // face name at [24]
constexpr std::size_t kBitmapFontHeaderBytes = GrPageHeaderBytes(kOpBitmapFont);  // face name at [32]
constexpr std::size_t kGlyphCellBytes = GrPageHeaderBytes(kOpGlyph);
constexpr std::size_t kTextRunHeaderBytes = GrPageHeaderBytes(kOpTextRun);
constexpr std::size_t kBitmapGlyphHeaderBytes = GrPageHeaderBytes(kOpBitmapGlyph);
constexpr std::size_t kGlyphDownloadHeaderBytes = GrPageHeaderBytes(kOpGlyphDownload);
constexpr std::size_t kGlyphRunHeaderBytes = GrPageHeaderBytes(kOpGlyphRun);
static_assert(kStateRecordBytes == GrPageHeaderBytes(kOpEndPage) && kStateRecordBytes == GrPageHeaderBytes(kOpClipOff));
static_assert(kBitmapGlyphHeaderBytes == GrPageHeaderBytes(kOpBitmapGlyphKept));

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
// 0x60: the page size in dots and the resolution.
BYTE* GrEncodeBeginPage(CommandStream* stream, DWORD width, DWORD length, WORD xResolution, WORD yResolution);
// 0x61.
BYTE* GrEncodeEndPage(CommandStream* stream);
// 0x31: the raster operation (0xF0 goes as 0xCC).
BYTE* GrEncodeRop(CommandStream* stream, BYTE rop);
// 0x32: the background mode.
BYTE* GrEncodeBkMode(CommandStream* stream, BYTE mode);
// 0x33: the line width and dash mask.
BYTE* GrEncodeLineStyle(CommandStream* stream, WORD width, DWORD dashMask, BYTE dashUnit);
// 0x34: the dash phase.
BYTE* GrEncodeLineStylePhase(CommandStream* stream, BYTE phase);
// 0x35: the line cap.
BYTE* GrEncodeLineCap(CommandStream* stream, BYTE cap);
// 0x36: the line join and miter limit.
BYTE* GrEncodeLineJoin(CommandStream* stream, BYTE join, DWORD miterLimit);
// 0x37: no clip.
BYTE* GrEncodeClipOff(CommandStream* stream);
// 0x30: the one to three colours of a colour state.
BYTE* GrEncodeColor(CommandStream* stream, const ColorState* state);
// 0x40: a realised brush with its pattern data.
BYTE* GrEncodeBrush(CommandStream* stream, const RealizedBrush* brush);
// 0x10: a rectangle of a kind (the second rectangle goes with kinds other than 5 and 6).
BYTE* GrEncodeRectCommand(CommandStream* stream, const RECTL& rect, const RECTL& second, BYTE kind);
// A clip rectangle (0x10 of kind 5) into a stream (GrEncodeClipRect: into a PrinterDevice's).
BYTE* GrEncodeClipRectInto(CommandStream* stream, const RECTL& rect);
// 0x13: spans of dataLength bytes within the bounds.
BYTE* GrEncodeSpans(CommandStream* stream, DWORD dataLength, BYTE flags, const RECTL& bounds, const void* spans);
// 0x50 and 0x56: the current font of a string.
BYTE* GrEncodeFontRecord(CommandStream* stream, const FontSpec* font);
BYTE* GrEncodeBitmapFontRecord(CommandStream* stream, const FontSpec* font);
// 0x51: a glyph cell, or (GrEncodeGlyphOutline) a glyph with its outline.
BYTE* GrEncodeGlyphCell(CommandStream* stream, const RECTL& cell, LONG x, LONG y, WORD code);
BYTE* GrEncodeGlyphOutline(CommandStream* stream, const RECTL& cell, LONG x, LONG y, WORD code, const void* outline,
                           DWORD length);
// 0x52: codes with their advances (one advance per code, or one for all).
BYTE* GrEncodeTextRun(CommandStream* stream, const RECTL& bounds, LONG x, LONG y, const WORD* codes,
                      const SHORT* advances, DWORD codeCount, DWORD advanceCount);
// 0x53 (keep) or 0x57: a glyph bitmap placed in its box.
BYTE* GrEncodeBitmapGlyph(CommandStream* stream, int keep, const RECTL& box, BYTE glyphFlags, WORD code, LONG cellX,
                          LONG cellY, LONG bitmapX, LONG bitmapY, const GlyphBitmapSize& size, const void* data,
                          DWORD reservedLength, DWORD dataLength, BYTE dataMode);
// 0x54: a glyph bitmap the printer keeps for later runs.
BYTE* GrEncodeGlyphDownload(CommandStream* stream, BYTE glyphFlags, WORD code, const GlyphBitmapSize& size,
                            const void* data, DWORD reservedLength, DWORD dataLength, BYTE dataMode);
// 0x55: entries of glyphs downloaded before.
BYTE* GrEncodeGlyphRun(CommandStream* stream, const RECTL& bounds, BYTE glyphFlags, LONG x, LONG y,
                       const void* entries, DWORD count);
