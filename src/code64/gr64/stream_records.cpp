/*
 * Each encoder checks its arguments, reserves a zero-filled record in the command stream and
 * writes its fields at fixed offsets, returning null when the input is refused or no space can be
 * had. Small state records share StateRecord, and records with a bounding rectangle share
 * RectRecord, which stores the total size at 4 and the rectangle at 8. The returned pointer leads
 * into the stream's own memory, so it must not be used after a later reservation or flush. The two
 * mapping functions turn the engine's mixes and pattern operations into the device's raster codes.
 */
#include "stream_records.h"

#include <cstring>

#include "stream_chunks.h"
#include "stream_inputs.h"

// Pattern-only ternary raster operations (those that use only the pattern and the
// destination) to the engine's mixes; row r holds codes 16r .. 16r+15.
const BYTE kGrPatternRopTable[kPatternRopTableSize] = {
    //0  1  2  3  4  5  6  7  8  9  A  B  C  D  E  F
    1,  0, 0, 0, 0, 2,  0, 0, 0, 0, 3,  0, 0, 0, 0, 4,   // 0x00
    0,  0, 0, 0, 0, 0,  0, 0, 0, 0, 0,  0, 0, 0, 0, 0,   // 0x10
    0,  0, 0, 0, 0, 0,  0, 0, 0, 0, 0,  0, 0, 0, 0, 0,   // 0x20
    0,  0, 0, 0, 0, 0,  0, 0, 0, 0, 0,  0, 0, 0, 0, 0,   // 0x30
    0,  0, 0, 0, 0, 0,  0, 0, 0, 0, 0,  0, 0, 0, 0, 0,   // 0x40
    5,  0, 0, 0, 0, 6,  0, 0, 0, 0, 7,  0, 0, 0, 0, 8,   // 0x50
    0,  0, 0, 0, 0, 0,  0, 0, 0, 0, 0,  0, 0, 0, 0, 0,   // 0x60
    0,  0, 0, 0, 0, 0,  0, 0, 0, 0, 0,  0, 0, 0, 0, 0,   // 0x70
    0,  0, 0, 0, 0, 0,  0, 0, 0, 0, 0,  0, 0, 0, 0, 0,   // 0x80
    0,  0, 0, 0, 0, 0,  0, 0, 0, 0, 0,  0, 0, 0, 0, 0,   // 0x90
    9,  0, 0, 0, 0, 10, 0, 0, 0, 0, 11, 0, 0, 0, 0, 12,  // 0xA0
    0,  0, 0, 0, 0, 0,  0, 0, 0, 0, 0,  0, 0, 0, 0, 0,   // 0xB0
    0,  0, 0, 0, 0, 0,  0, 0, 0, 0, 0,  0, 0, 0, 0, 0,   // 0xC0
    0,  0, 0, 0, 0, 0,  0, 0, 0, 0, 0,  0, 0, 0, 0, 0,   // 0xD0
    0,  0, 0, 0, 0, 0,  0, 0, 0, 0, 0,  0, 0, 0, 0, 0,   // 0xE0
    13, 0, 0, 0, 0, 14, 0, 0, 0, 0, 15, 0, 0, 0, 0, 16,  // 0xF0
};

// Mix -> device raster operation; index 0 (no mix) paints the pen as a copy.
const BYTE kGrMixRopTable[kMixRopTableSize] = {
    0xCC,                    // 0
    0x00, 0x11, 0x22, 0x33,  // 1 R2_BLACK .. 4 R2_NOTCOPYPEN
    0x44, 0x55, 0x66, 0x77,  // 5 R2_MASKPENNOT .. 8 R2_NOTMASKPEN
    0x88, 0x99, 0xAA, 0xBB,  // 9 R2_MASKPEN .. 12 R2_MERGENOTPEN
    0xCC, 0xDD, 0xEE, 0xFF,  // 13 R2_COPYPEN .. 16 R2_WHITE
};

// A mix beyond the table is treated like mix 0 and becomes 0xCC, a plain copy.
BYTE GrMapRop2(BYTE mix) { return mix < kMixRopTableSize ? kGrMixRopTable[mix] : 0xCC; }

// Goes through the mix as a middle step: 0x5A gives mix 7, which gives 0x66, and 0xF0 gives mix
// 13, which gives 0xCC. Codes that have no entry give mix 0 and so also end as 0xCC. A byte index
// cannot leave the 256-entry table.
BYTE GrMapPatternRop(BYTE rop3) { return GrMapRop2(kGrPatternRopTable[rop3]); }

namespace {

constexpr std::uint64_t kMaxRecordBytes = 0x7FFFFFFF;

// Reserves a record of n bytes, zero-filled, with its opcode in place.
BYTE* Reserve(CommandStream* stream, std::uint64_t n, BYTE opcode) {
    // The size arrives as 64 bits so that a caller's header and padding can be added to a 32-bit
    // length without wrapping; sizes that are too large are refused here, before the cast.
    if (n == 0 || n > kMaxRecordBytes) return nullptr;
    BYTE* record = GrReserveCommand(stream, static_cast<std::size_t>(n));
    if (record == nullptr) return nullptr;
    // Chunk memory is reused after a flush and holds old bytes, so without this the padding and
    // the fields an encoder leaves unset would carry leftovers to the printer.
    std::memset(record, 0, static_cast<std::size_t>(n));
    record[0] = opcode;
    return record;
}

BYTE* StateRecord(CommandStream* stream, BYTE opcode, BYTE value) {
    BYTE* record = Reserve(stream, kStateRecordBytes, opcode);
    if (record != nullptr) record[1] = value;
    return record;
}

// Writes the low byte first and drops the top one: 0x00332211 becomes 11 22 33. ColorState holds
// its colours already swapped for this order.
void PutColor(BYTE* p, DWORD value) {
    p[0] = static_cast<BYTE>(value);
    p[1] = static_cast<BYTE>(value >> 8);
    p[2] = static_cast<BYTE>(value >> 16);
}

// Kinds 1 to 4 each add their own flag, and any kind other than 2 also adds kFontNotKind2. Kind 5
// has no flag of its own, so it shows only through that one. Glyph-index codes (codeKind 3) add
// the kind 3 flag whatever the kind is.
WORD FontFlags(const FontSpec& font) {
    WORD flags = 0;
    if (font.italic != 0) flags |= kFontItalic;
    if (font.bold != 0) flags |= kFontBold;
    if (font.boldAgain != 0) flags |= kFontBoldAgain;
    switch (font.kind) {
        case 1: flags |= kFontKind1; break;
        case 2: flags |= kFontKind2; break;
        case 3: flags |= kFontKind3; break;
        case 4: flags |= kFontKind4; break;
        default: break;
    }
    if (font.codeKind == 3) flags |= kFontKind3;
    if (font.reservedOption == 1) flags |= kFontReservedOption;
    if (font.vertical != 0) flags |= kFontVertical;
    if (font.kind != 2) flags |= kFontNotKind2;
    return flags;
}

// Byte pairs of the face name before the first pair of two zero bytes.
DWORD FaceNameUnits(const FontSpec& font) {
    DWORD units = 0;
    // A single zero byte does not end the name, since two-byte characters often contain one: 41 00
    // 42 00 00 00 counts as 2 units. The bound of 130 pairs stops the scan at the end of a name
    // that fills the array.
    while (units < kFontSpecNameBytes / 2 &&
           (font.faceName[2 * units] != 0 || font.faceName[2 * units + 1] != 0)) {
        ++units;
    }
    return units;
}

// Fields shared by the font records 0x50 and 0x56; the face name is copied at nameOffset.
BYTE* FontRecord(CommandStream* stream, const FontSpec* font, BYTE opcode, DWORD nameOffset, DWORD total) {
    // total must come from the same FaceNameUnits count that is used for the copy below, or the
    // name would run past the record. Charset and pitch are left to the callers, because the two
    // records keep them at different offsets.
    BYTE* record = Reserve(stream, total, opcode);
    if (record == nullptr) return nullptr;
    GrPut16(record + 4, FontFlags(*font));
    GrPut16(record + 6, static_cast<WORD>(font->weight));
    GrPut16(record + 8, static_cast<WORD>(font->angle));
    GrPut16(record + 10, static_cast<WORD>(font->width));
    GrPut16(record + 12, static_cast<WORD>(font->height));
    GrPut16(record + 14, total);
    GrPut16(record + 20, static_cast<WORD>(font->extent));
    GrPut16(record + 22, font->defaultChar);
    std::memcpy(record + nameOffset, font->faceName, 2 * FaceNameUnits(*font));
    return record;
}

// Header of a record of the given total that holds a RECTL at [8].
BYTE* RectRecord(CommandStream* stream, std::uint64_t total, BYTE opcode, const RECTL& rect) {
    // Reserve has already refused totals above 0x7FFFFFFF, so storing the size as a DWORD loses
    // nothing. The rectangle takes 16 bytes, so a caller's own fields begin at 24, apart from the
    // flag byte at 2.
    BYTE* record = Reserve(stream, total, opcode);
    if (record == nullptr) return nullptr;
    GrPut32(record + 4, static_cast<DWORD>(total));
    GrPutRect(record + 8, rect);
    return record;
}

}  // namespace

// Bytes 1 to 3 stay zero; the page size is written as two 32-bit values and the resolutions as two
// 16-bit ones.
BYTE* GrEncodeBeginPage(CommandStream* stream, DWORD width, DWORD length, WORD xResolution, WORD yResolution) {
    BYTE* record = Reserve(stream, kBeginPageBytes, kOpBeginPage);
    if (record == nullptr) return nullptr;
    GrPut32(record + 4, width);
    GrPut32(record + 8, length);
    GrPut16(record + 12, xResolution);
    GrPut16(record + 14, yResolution);
    return record;
}

BYTE* GrEncodeEndPage(CommandStream* stream) { return StateRecord(stream, kOpEndPage, 0); }

// 0xF0 copies the pattern and is sent as 0xCC, the same code that GrMapPatternRop gives for it.
// Other codes pass unchanged, so the caller must map them beforehand.
BYTE* GrEncodeRop(CommandStream* stream, BYTE rop) { return StateRecord(stream, kOpRop, rop == 0xF0 ? 0xCC : rop); }

BYTE* GrEncodeBkMode(CommandStream* stream, BYTE mode) { return StateRecord(stream, kOpBkMode, mode); }

// The dash unit is sent as one byte, so a caller holding a WORD must narrow it first.
BYTE* GrEncodeLineStyle(CommandStream* stream, WORD width, DWORD dashMask, BYTE dashUnit) {
    BYTE* record = Reserve(stream, kLineStyleBytes, kOpLineStyle);
    if (record == nullptr) return nullptr;
    record[1] = dashUnit;
    GrPut16(record + 2, width);
    GrPut32(record + 4, dashMask);
    return record;
}

BYTE* GrEncodeLineStylePhase(CommandStream* stream, BYTE phase) { return StateRecord(stream, kOpLinePhase, phase); }

BYTE* GrEncodeLineCap(CommandStream* stream, BYTE cap) { return StateRecord(stream, kOpLineCap, cap); }

// The miter limit is written for every join, not just for miter joins. In 8.8 fixed point the
// default 2560 stands for 10.0.
BYTE* GrEncodeLineJoin(CommandStream* stream, BYTE join, DWORD miterLimit) {
    BYTE* record = Reserve(stream, kLineJoinBytes, kOpLineJoin);
    if (record == nullptr) return nullptr;
    record[1] = join;
    GrPut32(record + 4, miterLimit);
    return record;
}

BYTE* GrEncodeClipOff(CommandStream* stream) { return StateRecord(stream, kOpClipOff, 0); }

BYTE* GrEncodeColor(CommandStream* stream, const ColorState* state) {
    if (state == nullptr) return nullptr;
    const bool second = state->mode == kColorModeOpaque;
    const bool third = state->thirdSwitch != 0;
    // Three bytes for each colour sent: 3 for the foreground alone, 6 with one extra colour and 9
    // with both.
    const DWORD colourBytes = 3 * (1 + (second ? 1 : 0) + (third ? 1 : 0));
    const DWORD total = GrColorRecordBytes(colourBytes);
    BYTE* record = Reserve(stream, total, kOpColor);
    if (record == nullptr) return nullptr;
    BYTE flags = kColorAlways;
    if (second) flags |= kColorSecond;
    if (third) flags |= kColorThird;
    if (state->purpose == kColorPurposeText) flags |= kColorText;
    if (state->hostMatched != 0) flags |= kColorHostMatched;
    // The size must fit in one byte, which holds because there are at most 9 colour bytes.
    record[1] = static_cast<BYTE>(total);
    record[2] = flags;
    BYTE* p = record + 4;
    PutColor(p, state->first);
    p += 3;
    // The colours are packed without gaps, so a third colour sent without a second one directly
    // follows the first. The flags tell the printer which ones are present.
    if (second) {
        PutColor(p, state->second);
        p += 3;
    }
    if (third) PutColor(p, state->third);
    return record;
}

// Unlike the other encoders, this returns the address just past the record's header, where the
// pattern data lies. The pattern bytes must directly follow the brush header in memory, and their
// number is worked out from the side and depth.
BYTE* GrEncodeBrush(CommandStream* stream, const RealizedBrush* brush) {
    if (brush == nullptr) return nullptr;
    if (brush->kind != kBrushKindSolid && brush->kind != kBrushKindHatch && brush->kind != kBrushKindPattern) {
        return nullptr;
    }
    bool deep = false;
    // Only kind 3 looks at the depth; a hatch brush is taken as one bit per dot whatever its
    // bitsPerPixel says.
    if (brush->kind == kBrushKindPattern) {
        if (brush->bitsPerPixel != 1 && brush->bitsPerPixel != 24) return nullptr;
        deep = brush->bitsPerPixel == 24;
    }
    BYTE flags = 0;
    if (deep) flags |= kBrush24Bit;
    if (brush->kind != kBrushKindSolid) flags |= kBrushPattern;
    if (brush->hostMatched != 0) flags |= kBrushHostMatched;
    DWORD side = 0;
    // Any other side counts as 0, which gives a record without pattern data but with the pattern
    // flag still set for a non-solid brush.
    if (brush->kind != kBrushKindSolid && (brush->side == 16 || brush->side == 32 || brush->side == 64)) {
        side = brush->side;
    }
    // A side of 16 gives 32 bytes at one bit or 768 at 24 bits; a side of 64 gives 512 or 12288.
    // The largest still fits the 16-bit length field.
    const DWORD data = deep ? side * side * 3 : side * side / 8;
    BYTE* record = Reserve(stream, GrBrushRecordBytes(data), kOpBrush);
    if (record == nullptr) return nullptr;
    record[1] = flags;
    record[2] = static_cast<BYTE>(side);
    record[3] = 1;
    GrPut16(record + 4, data);
    if (data != 0) std::memcpy(record + kBrushHeaderBytes, GrBrushPatternData(brush), data);
    return record + kBrushHeaderBytes;
}

BYTE* GrEncodeRectCommand(CommandStream* stream, const RECTL& rect, const RECTL& second, BYTE kind) {
    // Kinds 5 and 6 carry one rectangle; the second argument is ignored for them. Every other kind
    // uses the longer record, with the second rectangle at 24.
    const bool shortForm = kind == 5 || kind == 6;
    BYTE* record = RectRecord(stream, shortForm ? kRectShortBytes : kRectLongBytes, kOpRect, rect);
    if (record == nullptr) return nullptr;
    record[2] = kind;
    if (!shortForm) GrPutRect(record + 24, second);
    return record;
}

BYTE* GrEncodeClipRectInto(CommandStream* stream, const RECTL& rect) {
    // Passes the same rectangle twice, so that both places of a long record would hold the clip
    // bounds.
    return GrEncodeRectCommand(stream, rect, rect, kRectClip);
}

BYTE* GrEncodeSpans(CommandStream* stream, DWORD dataLength, BYTE flags, const RECTL& bounds, const void* spans) {
    if (dataLength == 0 || spans == nullptr) return nullptr;
    // 24 header bytes plus the data rounded up to a multiple of 4: 5 data bytes give 32. The
    // 64-bit sum keeps a length near 0xFFFFFFFF from wrapping to a small record that the copy
    // would overrun.
    BYTE* record = RectRecord(stream, (static_cast<std::uint64_t>(dataLength) + 27) & ~3ull, kOpSpans, bounds);
    if (record == nullptr) return nullptr;
    record[2] = flags;
    std::memcpy(record + kSpansHeaderBytes, spans, dataLength);
    return record;
}

BYTE* GrEncodeFontRecord(CommandStream* stream, const FontSpec* font) {
    if (font == nullptr) return nullptr;
    BYTE* record = FontRecord(stream, font, kOpFont, kFontHeaderBytes, GrFontRecordBytes(FaceNameUnits(*font)));
    if (record == nullptr) return nullptr;
    // Charset and pitch sit at 2 and 3 here, but at 1 and 2 in the bitmap font record, so the two
    // encoders cannot share these lines.
    record[2] = font->charset;
    record[3] = font->pitchAndFamily;
    return record;
}

BYTE* GrEncodeBitmapFontRecord(CommandStream* stream, const FontSpec* font) {
    if (font == nullptr) return nullptr;
    BYTE* record =
        FontRecord(stream, font, kOpBitmapFont, kBitmapFontHeaderBytes, GrBitmapFontRecordBytes(FaceNameUnits(*font)));
    if (record == nullptr) return nullptr;
    record[1] = font->charset;
    record[2] = font->pitchAndFamily;
    return record;
}

// Uses the same opcode as the outline record; the byte at 2 stays zero here and is 1 there, which
// tells the two apart.
BYTE* GrEncodeGlyphCell(CommandStream* stream, const RECTL& cell, LONG x, LONG y, WORD code) {
    BYTE* record = RectRecord(stream, kGlyphCellBytes, kOpGlyph, cell);
    if (record == nullptr) return nullptr;
    GrPut32(record + 24, static_cast<DWORD>(x));
    GrPut32(record + 28, static_cast<DWORD>(y));
    GrPut16(record + 32, code);
    return record;
}

BYTE* GrEncodeGlyphOutline(CommandStream* stream, const RECTL& cell, LONG x, LONG y, WORD code, const void* outline,
                           DWORD length) {
    // A zero length is allowed, even with a null outline, and gives a record of the header alone
    // that is still marked as an outline.
    if (length != 0 && outline == nullptr) return nullptr;
    // 36 header bytes plus the padded outline: a length of 10 gives 48.
    BYTE* record = RectRecord(stream, (static_cast<std::uint64_t>(length) + 39) & ~3ull, kOpGlyph, cell);
    if (record == nullptr) return nullptr;
    record[2] = 1;
    GrPut32(record + 24, static_cast<DWORD>(x));
    GrPut32(record + 28, static_cast<DWORD>(y));
    GrPut16(record + 32, code);
    if (length != 0) std::memcpy(record + kGlyphCellBytes, outline, length);
    return record;
}

BYTE* GrEncodeTextRun(CommandStream* stream, const RECTL& bounds, LONG x, LONG y, const WORD* codes,
                      const SHORT* advances, DWORD codeCount, DWORD advanceCount) {
    // The code count is stored in 16 bits, so a larger one would be cut off and no longer match
    // the data.
    if (codeCount > 0xFFFF || advanceCount > 0xFFFF) return nullptr;
    if ((codeCount != 0 && codes == nullptr) || (advanceCount != 0 && advances == nullptr)) return nullptr;
    BYTE* record = RectRecord(stream, GrTextRunBytes(advanceCount, codeCount), kOpTextRun, bounds);
    if (record == nullptr) return nullptr;
    // Marks a run with one advance for each code. The advance count is not written as a field of
    // its own. Two zero counts are equal too and also set the mark.
    if (advanceCount == codeCount) record[2] = 0x80;
    GrPut32(record + 24, static_cast<DWORD>(x));
    GrPut32(record + 28, static_cast<DWORD>(y));
    GrPut16(record + 32, codeCount);
    BYTE* p = record + kTextRunHeaderBytes;
    // All advances come before the codes, so the codes start 2 * advanceCount bytes after the
    // header; with 3 advances that is 6 bytes in. Negative advances keep their two's complement
    // bits.
    for (DWORD i = 0; i < advanceCount; ++i, p += 2) GrPut16(p, static_cast<WORD>(advances[i]));
    for (DWORD i = 0; i < codeCount; ++i, p += 2) GrPut16(p, codes[i]);
    return record;
}

BYTE* GrEncodeBitmapGlyph(CommandStream* stream, int keep, const RECTL& box, BYTE glyphFlags, WORD code, LONG cellX,
                          LONG cellY, LONG bitmapX, LONG bitmapY, const GlyphBitmapSize& size, const void* data,
                          DWORD reservedLength, DWORD dataLength, BYTE dataMode) {
    // The record holds reservedLength data bytes; more would run past its end.
    if (dataLength > reservedLength || (dataLength != 0 && data == nullptr)) return nullptr;
    // The record is sized from reservedLength, not dataLength: 10 reserved bytes give 64 + 12 =
    // 76. The part the data does not fill stays zero. keep changes only the opcode.
    BYTE* record = RectRecord(stream, (static_cast<std::uint64_t>(reservedLength) + 67) & ~3ull,
                              keep != 0 ? kOpBitmapGlyphKept : kOpBitmapGlyph, box);
    if (record == nullptr) return nullptr;
    record[2] = glyphFlags;
    GrPut32(record + 24, static_cast<DWORD>(cellX));
    GrPut32(record + 28, static_cast<DWORD>(cellY));
    // This is the offset of the data within the record, with 0 meaning that no bitmap is attached.
    GrPut32(record + 32, dataLength != 0 ? kBitmapGlyphHeaderBytes : 0);
    GrPut32(record + 36, static_cast<DWORD>(bitmapX));
    GrPut32(record + 40, static_cast<DWORD>(bitmapY));
    GrPut32(record + 44, size.width);
    GrPut32(record + 48, size.height);
    GrPut32(record + 52, dataLength);
    GrPut16(record + 60, code);
    record[62] = dataMode;
    if (dataLength != 0) std::memcpy(record + kBitmapGlyphHeaderBytes, data, dataLength);
    return record;
}

BYTE* GrEncodeGlyphDownload(CommandStream* stream, BYTE glyphFlags, WORD code, const GlyphBitmapSize& size,
                            const void* data, DWORD reservedLength, DWORD dataLength, BYTE dataMode) {
    // A download without data is refused, whereas GrEncodeBitmapGlyph accepts an empty bitmap.
    if (reservedLength == 0 || dataLength == 0 || data == nullptr || dataLength > reservedLength) return nullptr;
    // 28 header bytes plus the reserved length rounded up to 4: 10 gives 40. There is no bounding
    // rectangle, so the size is stored here rather than by RectRecord.
    const std::uint64_t total = (static_cast<std::uint64_t>(reservedLength) + 31) & ~3ull;
    BYTE* record = Reserve(stream, total, kOpGlyphDownload);
    if (record == nullptr) return nullptr;
    record[2] = glyphFlags;
    GrPut32(record + 4, static_cast<DWORD>(total));
    GrPut32(record + 8, dataLength);
    GrPut32(record + 12, size.width);
    GrPut32(record + 16, size.height);
    GrPut16(record + 24, code);
    record[26] = dataMode;
    std::memcpy(record + kGlyphDownloadHeaderBytes, data, dataLength);
    return record;
}

BYTE* GrEncodeGlyphRun(CommandStream* stream, const RECTL& bounds, BYTE glyphFlags, LONG x, LONG y,
                       const void* entries, DWORD count) {
    // The count goes into a 16-bit field, so longer runs must be split by the caller.
    if (count > 0xFFFF || (count != 0 && entries == nullptr)) return nullptr;
    BYTE* record = RectRecord(stream, GrGlyphRunBytes(count), kOpGlyphRun, bounds);
    if (record == nullptr) return nullptr;
    record[2] = glyphFlags;
    GrPut32(record + 24, static_cast<DWORD>(x));
    GrPut32(record + 28, static_cast<DWORD>(y));
    GrPut16(record + 32, count);
    // Entries are copied byte for byte, so the caller must already have them in the record's
    // layout, kGlyphRunEntryBytes each. With the count limited above, the product cannot overflow.
    if (count != 0) std::memcpy(record + kGlyphRunHeaderBytes, entries, kGlyphRunEntryBytes * count);
    return record;
}
