// Page command records: every encoder against hand-built bytes, the argument checks, and the
// raster-operation tables.
#include <cstring>
#include <vector>

#include "device_record.h"
#include "stream_chunks.h"
#include "stream_inputs.h"
#include "state_clip.h"
#include "stream_records.h"
#include "stream_harness.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

class PageCommandsTest : public StreamHarness {
protected:
    // Little-endian pieces for building expected records.
    static void Add16(Bytes& b, std::uint32_t v) {
        b.push_back(static_cast<std::uint8_t>(v));
        b.push_back(static_cast<std::uint8_t>(v >> 8));
    }
    // Negative values arrive converted to unsigned, so -5 becomes FB FF FF FF.
    static void Add32(Bytes& b, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    static void AddRect(Bytes& b, const RECTL& r) {
        Add32(b, static_cast<std::uint32_t>(r.left));
        Add32(b, static_cast<std::uint32_t>(r.top));
        Add32(b, static_cast<std::uint32_t>(r.right));
        Add32(b, static_cast<std::uint32_t>(r.bottom));
    }
    // Only for growing: a size below the current one would cut bytes off the expected record.
    static void PadTo(Bytes& b, std::size_t n) { b.resize(n, 0); }
};

// The negative left edge shows whether the encoders keep the sign of coordinates.
const RECTL kRect{-5, 10, 300, 400};
const RECTL kOther{1, 2, 3, 4};

TEST_F(PageCommandsTest, FixedRecordsMatchTheirLayout) {
    struct Case {
        const char* name;
        // The lambdas capture nothing and so convert to this plain function pointer, which lets
        // encoders with different arguments share one table.
        BYTE* (*encode)(CommandStream*);
        Bytes expected;
    };
    // Multi-byte fields are little-endian: 4960 is 0x1360 and goes out as 60 13 00 00, 600 is
    // 0x0258 and goes out as 58 02. The raster operation 0xF0 is sent as 0xCC, while 0x66 and 0xCC
    // pass unchanged.
    const Case cases[] = {
        {"begin page", [](CommandStream* s) { return GrEncodeBeginPage(s, 4960, 7016, 600, 600); },
         {0x60, 0, 0, 0, 0x60, 0x13, 0, 0, 0x68, 0x1B, 0, 0, 0x58, 0x02, 0x58, 0x02}},
        {"end page", [](CommandStream* s) { return GrEncodeEndPage(s); }, {0x61, 0, 0, 0}},
        {"rop", [](CommandStream* s) { return GrEncodeRop(s, 0x66); }, {0x31, 0x66, 0, 0}},
        {"rop 0xF0", [](CommandStream* s) { return GrEncodeRop(s, 0xF0); }, {0x31, 0xCC, 0, 0}},
        {"rop 0xCC", [](CommandStream* s) { return GrEncodeRop(s, 0xCC); }, {0x31, 0xCC, 0, 0}},
        {"bk mode", [](CommandStream* s) { return GrEncodeBkMode(s, 2); }, {0x32, 2, 0, 0}},
        {"line style", [](CommandStream* s) { return GrEncodeLineStyle(s, 0x0123, 0xFFFFFFFF, 3); },
         {0x33, 3, 0x23, 0x01, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"dash phase", [](CommandStream* s) { return GrEncodeLineStylePhase(s, 7); }, {0x34, 7, 0, 0}},
        {"line cap", [](CommandStream* s) { return GrEncodeLineCap(s, 2); }, {0x35, 2, 0, 0}},
        {"line join", [](CommandStream* s) { return GrEncodeLineJoin(s, 2, 2560); },
         {0x36, 2, 0, 0, 0x00, 0x0A, 0, 0}},
        {"clip off", [](CommandStream* s) { return GrEncodeClipOff(s); }, {0x37, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rewinds to the start of the built-in chunk, where the check on the returned pointer
        // expects the record.
        GrDiscardStream(stream);
        // Garbage first, so that unset bytes would show.
        std::memset(stream->firstChunk.data, 0xEE, 64);
        BYTE* record = c.encode(stream);
        ASSERT_EQ(record, stream->firstChunk.data);
        EXPECT_EQ(FirstChunkBytes(), c.expected);
    }
}

// Byte 1 holds the length of the whole record: 4 bytes of header plus 3 for each colour, rounded
// up to a multiple of four. One colour gives 7 and so 8, two give 10 and so 12, three give 13 and
// so 16; the rest is zero.
TEST_F(PageCommandsTest, ColorRecordsCarryOneTwoOrThreeColours) {
    ColorState state{};
    state.first = 0x00302010;
    state.second = 0x00605040;
    state.mode = 2;
    ASSERT_NE(GrEncodeColor(stream, &state), nullptr);
    // Low byte of each held value first.
    EXPECT_EQ(FirstChunkBytes(), (Bytes{0x30, 12, 0x09, 0, 0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0, 0}));

    GrDiscardStream(stream);
    // Cleared, so that the second colour and the mode of the case before cannot leak into this
    // record.
    state = ColorState{};
    state.first = 0x00ABCDEF;
    state.mode = 1;
    state.purpose = kColorPurposeText;
    state.hostMatched = 1;
    ASSERT_NE(GrEncodeColor(stream, &state), nullptr);
    EXPECT_EQ(FirstChunkBytes(), (Bytes{0x30, 8, 0xC1, 0, 0xEF, 0xCD, 0xAB, 0}));

    GrDiscardStream(stream);
    state = ColorState{};
    state.first = 0x010203;
    state.second = 0x040506;
    state.third = 0x070809;
    state.mode = 2;
    state.thirdSwitch = 1;
    state.purpose = 3;
    ASSERT_NE(GrEncodeColor(stream, &state), nullptr);
    EXPECT_EQ(FirstChunkBytes(),
              (Bytes{0x30, 16, 0x19, 0, 0x03, 0x02, 0x01, 0x06, 0x05, 0x04, 0x09, 0x08, 0x07, 0, 0, 0}));
    EXPECT_EQ(GrEncodeColor(stream, nullptr), nullptr);
}

// The engine's colour 0x302010 (bytes 0x10, 0x20, 0x30) is held byte-swapped as 0x102030 and
// so reaches the wire as 0x30, 0x20, 0x10.
TEST_F(PageCommandsTest, SwappedColoursGoOutRedFirst) {
    ColorState state{};
    state.first = 0x102030;
    state.second = 0x405060;
    state.mode = 2;
    ASSERT_NE(GrEncodeColor(stream, &state), nullptr);
    EXPECT_EQ(FirstChunkBytes(), (Bytes{0x30, 12, 0x09, 0, 0x30, 0x20, 0x10, 0x60, 0x50, 0x40, 0, 0}));
}

// A brush header followed by its pattern bytes.
struct BrushBuffer {
    RealizedBrush brush{};
    std::vector<std::uint8_t> storage;
    // Storage holds the header and the pattern in one block, because the encoder gets only a
    // header pointer and finds the pattern behind it. Pattern byte i is i modulo 256.
    BrushBuffer(WORD kind, WORD bpp, WORD side, std::size_t dataBytes) {
        storage.resize(sizeof(RealizedBrush) + dataBytes);
        brush.kind = kind;
        brush.bitsPerPixel = bpp;
        brush.side = side;
        for (std::size_t i = 0; i < dataBytes; ++i) storage[sizeof(RealizedBrush) + i] = static_cast<std::uint8_t>(i);
    }
    const RealizedBrush* Get() {
        // The header is copied in at each call, so a test may change brush after construction, as
        // the hatch case does. The returned pointer is valid only as long as this object lives.
        std::memcpy(storage.data(), &brush, sizeof brush);
        return reinterpret_cast<const RealizedBrush*>(storage.data());
    }
};

TEST_F(PageCommandsTest, BrushRecords) {
    BrushBuffer solid(0, 0, 0, 0);
    BYTE* data = GrEncodeBrush(stream, solid.Get());
    // The result points to the pattern area at offset 6, not to the start of the record as with
    // the fixed records.
    ASSERT_EQ(data, stream->firstChunk.data + 6);
    EXPECT_EQ(FirstChunkBytes(), (Bytes{0x40, 0x00, 0, 1, 0, 0, 0, 0}));

    GrDiscardStream(stream);
    // A 16 by 16 pattern at 1 bit per pixel takes 32 bytes. With the 6 bytes of header that makes
    // 38, padded to 40.
    BrushBuffer hatch(2, 1, 16, 32);
    hatch.brush.hostMatched = 1;
    ASSERT_NE(GrEncodeBrush(stream, hatch.Get()), nullptr);
    Bytes expected{0x40, 0xC0, 16, 1, 32, 0};
    for (int i = 0; i < 32; ++i) expected.push_back(static_cast<std::uint8_t>(i));
    PadTo(expected, 40);
    EXPECT_EQ(FirstChunkBytes(), expected);

    GrDiscardStream(stream);
    // 64 * 64 pixels at 3 bytes each are 12288 bytes; 6 more for the header make 12294, padded to
    // 12296.
    BrushBuffer deep(3, 24, 64, 12288);
    ASSERT_NE(GrEncodeBrush(stream, deep.Get()), nullptr);
    ASSERT_EQ(ChunkCount(), 2u);  // 12296 bytes need a chunk of their own
    // The record is too long for the built-in chunk, so it is read from the added one, whose data
    // starts right behind the chunk header.
    const BYTE* r = reinterpret_cast<BYTE*>(stream->current + 1);
    EXPECT_EQ(stream->current->pos - r, 12296);
    EXPECT_EQ(r[1], 0x81);
    EXPECT_EQ(r[2], 64);
    EXPECT_EQ(r[4] | r[5] << 8, 12288);
    EXPECT_EQ(r[6 + 12287], static_cast<std::uint8_t>(12287));
    // The last two bytes are padding and must be cleared by the encoder, since an added chunk
    // comes from malloc with undefined content.
    EXPECT_EQ(r[12294], 0);
    EXPECT_EQ(r[12295], 0);

    // A side the printer does not know is sent as 0 with no data.
    GrDiscardStream(stream);
    BrushBuffer odd(3, 1, 8, 8);
    ASSERT_NE(GrEncodeBrush(stream, odd.Get()), nullptr);
    EXPECT_EQ(FirstChunkBytes(), (Bytes{0x40, 0x80, 0, 1, 0, 0, 0, 0}));
}

TEST_F(PageCommandsTest, BrushesThatCannotBeSentAreRefused) {
    BrushBuffer kind1(1, 1, 16, 32);
    BrushBuffer depth8(3, 8, 16, 256);
    EXPECT_EQ(GrEncodeBrush(stream, kind1.Get()), nullptr);
    EXPECT_EQ(GrEncodeBrush(stream, depth8.Get()), nullptr);
    EXPECT_EQ(GrEncodeBrush(stream, nullptr), nullptr);
    // A refused brush leaves no record behind, so the caller can go on with the stream as it was.
    EXPECT_EQ(stream->records, 0);
}

TEST_F(PageCommandsTest, RectangleRecords) {
    // Only the fill kind carries both rectangles: 8 bytes of header and 2 * 16 give 40. The other
    // kinds tested here carry one and take 24.
    ASSERT_NE(GrEncodeRectCommand(stream, kRect, kRect, kRectFill), nullptr);
    Bytes fill{0x10, 0, 1, 0};
    Add32(fill, 40);
    AddRect(fill, kRect);
    AddRect(fill, kRect);
    EXPECT_EQ(FirstChunkBytes(), fill);

    GrDiscardStream(stream);
    ASSERT_NE(GrEncodeClipRectInto(stream, kRect), nullptr);
    // Two different rectangles show which one is kept: for kind 6 the first argument goes out and
    // the second is dropped.
    ASSERT_NE(GrEncodeRectCommand(stream, kOther, kRect, 6), nullptr);
    Bytes clip{0x10, 0, 5, 0};
    Add32(clip, 24);
    AddRect(clip, kRect);
    clip.insert(clip.end(), {0x10, 0, 6, 0});
    Add32(clip, 24);
    AddRect(clip, kOther);
    EXPECT_EQ(FirstChunkBytes(), clip);
}

TEST_F(PageCommandsTest, SpanRecords) {
    const std::int16_t spans16[] = {7, 10, 20};
    // The size argument counts bytes, not spans: three 16-bit values are 6. Header 8, bounds 16
    // and data 6 make 30, padded to 32 with two zero bytes.
    ASSERT_NE(GrEncodeSpans(stream, 6, 0x0A, kRect, spans16), nullptr);
    Bytes expected{0x13, 0, 0x0A, 0};
    Add32(expected, 32);
    AddRect(expected, kRect);
    expected.insert(expected.end(), {7, 0, 10, 0, 20, 0, 0, 0});
    EXPECT_EQ(FirstChunkBytes(), expected);

    GrDiscardStream(stream);
    const std::int32_t spans32[] = {-1, 2, 3, 4, 5, 6};
    // Here 8 + 16 + 24 is already a multiple of four, so no padding follows.
    ASSERT_NE(GrEncodeSpans(stream, 24, 0x1A, kRect, spans32), nullptr);
    EXPECT_EQ(FirstChunkBytes().size(), 48u);

    GrDiscardStream(stream);
    // An empty span list is refused and leaves no record.
    EXPECT_EQ(GrEncodeSpans(stream, 0, 0x0A, kRect, spans16), nullptr);
    EXPECT_EQ(stream->records, 0);
}

FontSpec MakeFont(const char* face) {
    FontSpec font{};
    // A name as long as the field would be left without a terminator; shorter names are filled up
    // with zeros.
    std::strncpy(font.faceName, face, sizeof font.faceName);
    font.charset = 128;
    font.pitchAndFamily = 0x31;
    font.weight = 700;
    font.angle = 90;
    font.width = 20;
    font.height = 40;
    font.defaultChar = 0x20;
    font.kind = 2;
    return font;
}

TEST_F(PageCommandsTest, FontRecordLengthsFollowTheFaceName) {
    struct Case {
        const char* face;
        std::size_t total;
    };
    // The totals follow (n + 28) & ~3, with the name length n first rounded up to an even number.
    // "AB" gives 30 and so 28, "ABCDE" gives 6 + 28 = 34 and so 32, "ABCDEFG" gives 8 + 28 = 36.
    // With the name at offset 24, at least two zero bytes follow it in each case.
    for (const Case& c : {Case{"AB", 28}, Case{"ABCDE", 32}, Case{"ABCDEFG", 36}, Case{"ABCDEFGH", 36}, Case{"", 28}}) {
        SCOPED_TRACE(c.face);
        GrDiscardStream(stream);
        const FontSpec font = MakeFont(c.face);
        ASSERT_NE(GrEncodeFontRecord(stream, &font), nullptr);
        const Bytes r = FirstChunkBytes();
        ASSERT_EQ(r.size(), c.total);
        // The record states its own length in bytes 14 and 15, and this has to agree with the
        // bytes reserved.
        EXPECT_EQ(r[14] | r[15] << 8, static_cast<int>(c.total));
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(r.data() + 24)), c.face);
    }
}

TEST_F(PageCommandsTest, FontRecordFields) {
    FontSpec font = MakeFont("ABCDE");
    font.italic = 1;
    font.bold = 1;
    font.boldAgain = 1;
    font.vertical = 1;
    ASSERT_NE(GrEncodeFontRecord(stream, &font), nullptr);
    Bytes expected{0x50, 0, 128, 0x31};
    // The bit 0x0008 comes from font kind 2, as FontFlagsByKind shows; the four switches set above
    // account for the other bits.
    Add16(expected, 0x0001 | 0x0002 | 0x0020 | 0x0008 | 0x0080);
    Add16(expected, 700);
    Add16(expected, 90);
    Add16(expected, 20);
    Add16(expected, 40);
    Add16(expected, 32);
    Add32(expected, 0);
    Add16(expected, 0);
    Add16(expected, 0x20);
    expected.insert(expected.end(), {'A', 'B', 'C', 'D', 'E', 0, 0, 0});
    EXPECT_EQ(FirstChunkBytes(), expected);

    // The bitmap form has its own layout: the charset moves to byte 1, the pitch to byte 2, and
    // the name starts at offset 32 behind eight zero bytes, not at 24.
    GrDiscardStream(stream);
    FontSpec bitmap = MakeFont("ABC");
    bitmap.kind = 5;
    ASSERT_NE(GrEncodeBitmapFontRecord(stream, &bitmap), nullptr);
    const Bytes r = FirstChunkBytes();
    ASSERT_EQ(r.size(), 40u);  // (2*2 + 36) & ~3
    EXPECT_EQ(r[0], 0x56);
    EXPECT_EQ(r[1], 128);
    EXPECT_EQ(r[2], 0x31);
    EXPECT_EQ(r[3], 0);
    EXPECT_EQ(r[4] | r[5] << 8, 0x2000);
    EXPECT_EQ(r[14] | r[15] << 8, 40);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(r.data() + 32)), "ABC");
    EXPECT_EQ(Bytes(r.begin() + 24, r.begin() + 32), Bytes(8, 0));
}

TEST_F(PageCommandsTest, FontFlagsByKind) {
    struct Case {
        signed char kind;
        BYTE codeKind;
        BYTE reservedOption;
        WORD flags;
    };
    // Kinds 1, 3, 4 and 5 share the bit 0x2000, which kind 2 lacks. For kind 2, a codeKind of 3
    // adds 0x0010 and a reservedOption of 1 adds 0x0040, while a reservedOption of 2 adds nothing.
    const Case cases[] = {
        {1, 2, 0, 0x2004}, {2, 2, 0, 0x0008}, {3, 2, 0, 0x2010}, {4, 2, 0, 0x2200},
        {5, 2, 0, 0x2000}, {2, 3, 0, 0x0018}, {2, 2, 1, 0x0048}, {2, 2, 2, 0x0008},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        GrDiscardStream(stream);
        FontSpec font = MakeFont("F");
        font.kind = c.kind;
        font.codeKind = c.codeKind;
        font.reservedOption = c.reservedOption;
        ASSERT_NE(GrEncodeFontRecord(stream, &font), nullptr);
        const Bytes r = FirstChunkBytes();
        EXPECT_EQ(r[4] | r[5] << 8, c.flags);
    }
}

TEST_F(PageCommandsTest, FontNameFillingTheWholeFieldStaysInsideTheRecord) {
    FontSpec font = MakeFont("");
    // No terminator is left in the field, so the encoder must stop at the field's size and not
    // search for a zero beyond it.
    std::memset(font.faceName, 'x', sizeof font.faceName);
    ASSERT_NE(GrEncodeFontRecord(stream, &font), nullptr);
    const Bytes r = FirstChunkBytes();
    // 260 name bytes + 28 = 288. The name ends at offset 283 and a zero follows inside the record,
    // so a reader still finds an end.
    ASSERT_EQ(r.size(), 288u);
    EXPECT_EQ(r[24 + 259], 'x');
    EXPECT_EQ(r[24 + 260], 0);
}

TEST_F(PageCommandsTest, GlyphCellAndOutlineRecords) {
    ASSERT_NE(GrEncodeGlyphCell(stream, kRect, -3, 4, 0x4142), nullptr);
    Bytes cell{0x51, 0, 0, 0};
    // 8 bytes of header, 16 of bounds, two 4-byte positions, the 2-byte code and 2 zero bytes make
    // 36.
    Add32(cell, 36);
    AddRect(cell, kRect);
    Add32(cell, static_cast<std::uint32_t>(-3));
    Add32(cell, 4);
    Add16(cell, 0x4142);
    Add16(cell, 0);
    EXPECT_EQ(FirstChunkBytes(), cell);

    GrDiscardStream(stream);
    const std::uint8_t outline[5] = {1, 2, 3, 4, 5};
    ASSERT_NE(GrEncodeGlyphOutline(stream, kRect, -3, 4, 0x4142, outline, 5), nullptr);
    // An outline record is the cell record with byte 2 set to 1, a new length and the outline
    // behind it. 36 + 5 = 41 bytes are padded to 44; the length is below 256, so changing its low
    // byte is enough.
    Bytes expected = cell;
    expected[2] = 1;
    expected[4] = 44;  // (5 + 39) & ~3
    expected.insert(expected.end(), {1, 2, 3, 4, 5, 0, 0, 0});
    EXPECT_EQ(FirstChunkBytes(), expected);
}

TEST_F(PageCommandsTest, TextRunRecords) {
    const WORD codes[] = {0x41, 0x42, 0x43};
    const SHORT advances[] = {10, -2, 30};
    // The first count is for the codes, the second for the advances. In the record the advances
    // come before the codes, the reverse of the argument order.
    ASSERT_NE(GrEncodeTextRun(stream, kRect, 5, 6, codes, advances, 3, 3), nullptr);
    Bytes expected{0x52, 0, 0x80, 0};
    Add32(expected, 48);  // 36 + ((6 + 6 + 3) & ~3)
    AddRect(expected, kRect);
    Add32(expected, 5);
    Add32(expected, 6);
    Add16(expected, 3);
    Add16(expected, 0);
    for (SHORT a : advances) Add16(expected, static_cast<std::uint16_t>(a));
    for (WORD c : codes) Add16(expected, c);
    EXPECT_EQ(FirstChunkBytes(), expected);

    GrDiscardStream(stream);
    // With a single advance only the 10 is written, the codes move up to offset 38, and byte 2
    // changes from 0x80 to 0.
    ASSERT_NE(GrEncodeTextRun(stream, kRect, 5, 6, codes, advances, 3, 1), nullptr);
    const Bytes r = FirstChunkBytes();
    ASSERT_EQ(r.size(), 44u);  // 36 + ((2 + 6 + 3) & ~3)
    EXPECT_EQ(r[2], 0);
    EXPECT_EQ(Bytes(r.begin() + 36, r.end()), (Bytes{10, 0, 0x41, 0, 0x42, 0, 0x43, 0}));
}

TEST_F(PageCommandsTest, BitmapGlyphRecords) {
    const std::uint8_t bits[6] = {0xF0, 0x0F, 0xAA, 0x55, 0x11, 0x22};
    // The room of 8 bytes sets the record length, while the data length of 6 is stored separately;
    // the two bytes not filled must be zero.
    ASSERT_NE(GrEncodeBitmapGlyph(stream, 1, kRect, 8, 0x3042, 1, 2, 3, 4, GlyphBitmapSize{12, 3}, bits, 8, 6, 2),
              nullptr);
    Bytes expected{0x53, 0, 8, 0};
    Add32(expected, 72);  // (8 + 67) & ~3
    AddRect(expected, kRect);
    Add32(expected, 1);
    Add32(expected, 2);
    // The offset of the bitmap data, counted from the start of the record, whose fixed part is 64
    // bytes long.
    Add32(expected, 64);
    Add32(expected, 3);
    Add32(expected, 4);
    Add32(expected, 12);
    Add32(expected, 3);
    Add32(expected, 6);
    Add32(expected, 0);
    Add16(expected, 0x3042);
    expected.insert(expected.end(), {2, 0});
    expected.insert(expected.end(), bits, bits + 6);
    PadTo(expected, 72);
    EXPECT_EQ(FirstChunkBytes(), expected);

    GrDiscardStream(stream);
    // A glyph without a bitmap is accepted: null data with zero sizes gives just the fixed part.
    // The first argument also selects the record type, 0x53 for 1 and 0x57 for 0.
    ASSERT_NE(GrEncodeBitmapGlyph(stream, 0, kRect, 0x44, 1, 0, 0, 0, 0, GlyphBitmapSize{0, 0}, nullptr, 0, 0, 0),
              nullptr);
    const Bytes empty = FirstChunkBytes();
    ASSERT_EQ(empty.size(), 64u);
    EXPECT_EQ(empty[0], 0x57);
    EXPECT_EQ(empty[32], 0);  // no data: offset 0

    // More data than the record holds is refused.
    EXPECT_EQ(GrEncodeBitmapGlyph(stream, 1, kRect, 8, 1, 0, 0, 0, 0, GlyphBitmapSize{1, 1}, bits, 4, 6, 0), nullptr);
}

TEST_F(PageCommandsTest, GlyphDownloadRecords) {
    const std::uint8_t bits[5] = {1, 2, 3, 4, 5};
    ASSERT_NE(GrEncodeGlyphDownload(stream, 4, 0x1234, GlyphBitmapSize{9, 5}, bits, 8, 5, 0), nullptr);
    Bytes expected{0x54, 0, 4, 0};
    // The fixed part is 28 bytes; with room for 8 the sum is 36. The data length of 5 is sent as
    // its own field, and the three bytes behind the data are zero.
    Add32(expected, 36);  // (8 + 31) & ~3
    Add32(expected, 5);
    Add32(expected, 9);
    Add32(expected, 5);
    Add32(expected, 0);
    Add16(expected, 0x1234);
    expected.insert(expected.end(), {0, 0});
    expected.insert(expected.end(), bits, bits + 5);
    PadTo(expected, 36);
    EXPECT_EQ(FirstChunkBytes(), expected);

    const GlyphBitmapSize size{1, 1};
    // Unlike a bitmap glyph, a download must carry data: no room, no length, null bits, or more
    // data than room are each refused.
    EXPECT_EQ(GrEncodeGlyphDownload(stream, 4, 1, size, bits, 0, 5, 0), nullptr);
    EXPECT_EQ(GrEncodeGlyphDownload(stream, 4, 1, size, bits, 8, 0, 0), nullptr);
    EXPECT_EQ(GrEncodeGlyphDownload(stream, 4, 1, size, nullptr, 8, 5, 0), nullptr);
    EXPECT_EQ(GrEncodeGlyphDownload(stream, 4, 1, size, bits, 4, 5, 0), nullptr);
    // The stream was not discarded in between, so the one record counted is the valid download at
    // the top.
    EXPECT_EQ(stream->records, 1);
}

TEST_F(PageCommandsTest, GlyphRunRecords) {
    const std::uint8_t entries[18] = {1, 0, 2, 0, 0x41, 0, 0xFF, 0xFF, 0, 0, 0x42, 0, 3, 0, 4, 0, 0x43, 0};
    // The last argument counts entries, and each takes 6 bytes: 36 + 3 * 6 = 54, padded to 56. The
    // entries are copied through as they are.
    ASSERT_NE(GrEncodeGlyphRun(stream, kRect, 8, 100, 200, entries, 3), nullptr);
    Bytes expected{0x55, 0, 8, 0};
    Add32(expected, 56);
    AddRect(expected, kRect);
    Add32(expected, 100);
    Add32(expected, 200);
    Add16(expected, 3);
    Add16(expected, 0);
    expected.insert(expected.end(), entries, entries + 18);
    expected.insert(expected.end(), {0, 0});
    EXPECT_EQ(FirstChunkBytes(), expected);
}

TEST_F(PageCommandsTest, AFailedReservationAppendsNothing) {
    ASSERT_NE(GrEncodeEndPage(stream), nullptr);
    pool.failAfter = 0;  // no chunk can be added
    BrushBuffer deep(3, 24, 64, 12288);
    // 12296 bytes cannot fit the built-in chunk, so the encoder needs the chunk that the pool
    // refuses. The 4 bytes of the end-page record stay as they were.
    EXPECT_EQ(GrEncodeBrush(stream, deep.Get()), nullptr);
    EXPECT_EQ(stream->records, 1);
    EXPECT_EQ(stream->buffered, 4u);
    // A record that still fits the chunk is appended right after the earlier one.
    EXPECT_EQ(GrEncodeClipOff(stream), stream->firstChunk.data + 4);
}

TEST(RopTables, PatternTableHasSixteenMixes) {
    static_assert(sizeof(kGrPatternRopTable) == 256);
    // These are the operations that depend on pattern and destination but not on the source, so
    // both hex digits are 0, 5, A or F. Numbering those digits 0 to 3, the mix is 4 * high + low +
    // 1: 0x5A gives 4 * 1 + 2 + 1 = 7.
    const std::pair<int, int> mixes[] = {{0x00, 1}, {0x05, 2},  {0x0A, 3},  {0x0F, 4},  {0x50, 5},  {0x55, 6},
                                         {0x5A, 7}, {0x5F, 8},  {0xA0, 9},  {0xA5, 10}, {0xAA, 11}, {0xAF, 12},
                                         {0xF0, 13}, {0xF5, 14}, {0xFA, 15}, {0xFF, 16}};
    // Counting the entries that are not zero, together with the sixteen checks below, proves that
    // every other index holds 0.
    int nonZero = 0;
    for (std::size_t i = 0; i < kPatternRopTableSize; ++i) nonZero += kGrPatternRopTable[i] != 0;
    EXPECT_EQ(nonZero, 16);
    for (const auto& [rop, mix] : mixes) EXPECT_EQ(kGrPatternRopTable[rop], mix) << rop;
    // The digit B depends on the source, so this operation has no mix.
    EXPECT_EQ(kGrPatternRopTable[0x5B], 0);
}

TEST(RopTables, MixTableAndMapRop2) {
    static_assert(sizeof(kGrMixRopTable) == 17);
    // Entry m from 1 to 16 is 0x11 * (m - 1), so 7 gives 0x66. Entry 0 is the fallback, plain copy
    // 0xCC.
    const BYTE expected[17] = {0xCC, 0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77,
                               0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF};
    EXPECT_EQ(0, std::memcmp(kGrMixRopTable, expected, 17));
    EXPECT_EQ(GrMapRop2(1), 0x00);
    EXPECT_EQ(GrMapRop2(16), 0xFF);
    EXPECT_EQ(GrMapRop2(0), 0xCC);
    // Values above 16 get the same fallback as 0 and must not index past the 17 entries.
    EXPECT_EQ(GrMapRop2(17), 0xCC);
    EXPECT_EQ(GrMapRop2(200), 0xCC);
    EXPECT_EQ(GrMapRop2(13), 0xCC);  // R2_COPYPEN
    EXPECT_EQ(GrMapRop2(6), 0x55);   // R2_NOT
    EXPECT_EQ(GrMapRop2(9), 0x88);   // R2_MASKPEN
    // Pattern-only operations go through both tables: PATINVERT 0x5A -> R2_XORPEN -> 0x66.
    EXPECT_EQ(GrMapPatternRop(0x5A), 0x66);
    EXPECT_EQ(GrMapPatternRop(0xF0), 0xCC);
    // An operation without a mix finds 0 in the first table and so ends as a copy.
    EXPECT_EQ(GrMapPatternRop(0x5B), 0xCC);
}

}  // namespace

namespace {

// The PrinterDevice form writes into the record's own stream, from the record's pool.
TEST(PageCommandsPdev, ClipRectGoesIntoTheDevicesStream) {
    MemoryPool* pool = GrPoolCreate();
    ASSERT_NE(pool, nullptr);
    // The record lives in the pool it also allocates from, so destroying the pool at the end frees
    // both, and pdev must not be used after that.
    auto* pdev = static_cast<PrinterDevice*>(GrPoolAlloc(pool, sizeof(PrinterDevice)));
    ASSERT_NE(pdev, nullptr);
    // Cleared before the pool is set and the stream linked; doing it later would wipe both.
    std::memset(static_cast<void*>(pdev), 0, sizeof(PrinterDevice));
    pdev->pool = pool;
    GrLinkStream(pdev);
    GrResetStream(&pdev->stream);
    MemorySink sink;
    GrBindStreamOutput(&pdev->stream, nullptr, reinterpret_cast<std::uintptr_t>(&sink), &MemorySink::Write);

    const RECTL clip{0, 0, 4960, 7016};
    ASSERT_NE(GrEncodeClipRect(pdev, clip), nullptr);
    ASSERT_NE(GrReserveCommand(&pdev->stream, 20000), nullptr);  // an added chunk from the pool
    ASSERT_TRUE(GrFlushStream(&pdev->stream));
    const auto blocks = SplitBlocks(sink.bytes);
    ASSERT_EQ(blocks.size(), 2u);
    // 24 bytes is the one-rectangle form: 8 of header and 16 for the clip bounds. The large
    // reservation went to its own chunk and so to the second block.
    ASSERT_EQ(blocks[0].length, 24u);
    EXPECT_EQ(blocks[0].payload[0], 0x10);
    EXPECT_EQ(blocks[0].payload[2], 5);
    EXPECT_EQ(blocks[1].length, 20000u);
    EXPECT_EQ(GrEncodeClipRect(nullptr, clip), nullptr);
    GrPoolDestroy(pool);
}

}  // namespace
