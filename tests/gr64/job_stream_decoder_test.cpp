// The job-stream decoder behind `qsvl dump` and the record table it shares with the encoders:
// every record written by its encoder decodes to the fields it was given, and hand-built
// malformed streams stop at the first bad byte with its offset.
#include <cstdlib>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "image_encode.h"
#include "job_stream_decoder.h"
#include "path_records.h"
#include "stream_format.h"
#include "stream_chunks.h"
#include "stream_inputs.h"
#include "stream_records.h"
#include "stream_harness.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Appends the value low byte first, the byte order of the length field in a block header: 36
// becomes 24 00 00 00 in hex.
void Add32(Bytes& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// Builds one well-formed block: the type byte, three zero bytes, the payload's length as 32 bits,
// then the payload without padding. The header is 8 bytes, so in a stream of one block the byte n
// of the payload lies at offset 8 + n; the offsets expected in the tests below are worked out from
// that.
Bytes Block(std::uint8_t type, const Bytes& payload) {
    Bytes b{type, 0, 0, 0};
    Add32(b, static_cast<std::uint32_t>(payload.size()));
    b.insert(b.end(), payload.begin(), payload.end());
    return b;
}

Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Puts the parts directly behind each other, so the offset of a part is the sum of the sizes
// before it. It serves for whole blocks as well as for records inside one payload.
Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// The decoded text is handed back on failure as well, so that a test can look at the lines written
// before the bad byte and show them in its message. A caller that needs just the result leaves the
// pointer null.
JobStreamResult Decode(const Bytes& bytes, std::string* text = nullptr) {
    std::string out;
    JobStreamResult result = DecodeJobStream(bytes.data(), bytes.size(), out);
    if (text != nullptr) *text = out;
    return result;
}

// 16 bytes with little-endian fields: 0x1360 is the width 4960 and 0x1B68 the length 7016, each 32
// bits wide, then 0x0258 twice, a resolution of 600 in 16 bits. Other tests cut this record in
// pieces, so its size enters their offsets.
const Bytes kBeginPage{0x60, 0, 0, 0, 0x60, 0x13, 0, 0, 0x68, 0x1B, 0, 0, 0x58, 0x02, 0x58, 0x02};
const Bytes kEndPage{0x61, 0, 0, 0};

TEST(JobStreamDecoder, ShowsBlocksTextLinesAndRecords) {
    // The first payload is 15 + 21 = 36 bytes with its line ends, so the next block starts at 8 +
    // 36 = 44, the one after at 44 + 8 + 6 = 58 and the commands at 58 + 8 = 66. Their first
    // record is at 74, and its 16 bytes put the second at 90. A change to one text moves each
    // offset behind it.
    const Bytes stream = Join({Block(0xF3, Text("\x1B%-12345X@PJL\r\n@PJL SET COPIES = 2\r\n")),
                               Block(0xF4, Text("PAGE\r\n")), Block(0xF0, {}), Block(0xF5, Join({kBeginPage, kEndPage})),
                               Block(0xF1, Text("END\r\n"))});
    std::string text;
    const JobStreamResult result = Decode(stream, &text);
    ASSERT_TRUE(result.ok) << result.reason;
    EXPECT_EQ(result.blocks, 5u);
    EXPECT_EQ(result.records, 2u);
    // The whole output is compared, so the indentation, the line ends left out of the text lines
    // and the escape character written as \x1B are pinned along with the fields.
    EXPECT_EQ(text,
              "block 0xF3 job-header at 0 length 36\n"
              "  | \\x1B%-12345X@PJL\n"
              "  | @PJL SET COPIES = 2\n"
              "block 0xF4 page-header at 44 length 6\n"
              "  | PAGE\n"
              "block 0xF0 page-header-end at 58 length 0\n"
              "block 0xF5 commands at 66 length 20\n"
              "  74 0x60 begin-page width=4960 length=7016 xres=600 yres=600\n"
              "  90 0x61 end-page\n"
              "block 0xF1 page-end at 94 length 5\n"
              "  | END\n");
}

TEST(JobStreamDecoder, ShowsTheDeviceMode) {
    Bytes devmode(220, 0);
    const char name[] = "Office";
    // The name is UTF-16 with the low byte first, so each letter goes to an even byte and the odd
    // bytes stay 0. The zeros behind the sixth letter end the name.
    for (std::size_t i = 0; i < 6; ++i) devmode[2 * i] = static_cast<std::uint8_t>(name[i]);
    // Bytes 68 and 70 are the low bytes of the 16-bit dmSize and dmDriverExtra in a DEVMODEW. 220
    // fits in one byte, so byte 69 can stay 0.
    devmode[68] = 220;
    devmode[70] = 0;
    std::string text;
    ASSERT_TRUE(Decode(Block(0xF7, devmode), &text).ok);
    EXPECT_NE(text.find("dmDeviceName=\"Office\" dmSize=220 dmDriverExtra=0"), std::string::npos) << text;
}

// Records may straddle command blocks; offsets stay those of the stream.
TEST(JobStreamDecoder, RecordsContinueAcrossCommandBlocks) {
    // Cuts begin-page after 10 of its 16 bytes. The empty command block put between the two halves
    // must neither end the unfinished record nor count as the end of the page data.
    const Bytes first(kBeginPage.begin(), kBeginPage.begin() + 10);
    const Bytes second = Join({Bytes(kBeginPage.begin() + 10, kBeginPage.end()), kEndPage, {0x99, 0, 0, 0}});
    std::string text;
    const JobStreamResult result = Decode(Join({Block(0xF5, first), Block(0xF5, {}), Block(0xF5, second)}), &text);
    // A split record is reported at the offset of its first byte, here 8, not where its last piece
    // arrived. The record after it counts the block headers in between: 8 + 10 + 8 + 8 + 6 = 40.
    EXPECT_NE(text.find("  8 0x60 begin-page width=4960"), std::string::npos) << text;
    EXPECT_NE(text.find("  40 0x61 end-page"), std::string::npos) << text;
    ASSERT_FALSE(result.ok);
    EXPECT_EQ(result.errorOffset, 44u);  // 8 + 10 + 8 + 8 + 6 + 4
    EXPECT_NE(result.reason.find("unknown page command 0x99"), std::string::npos);
}

// Every record of the table, written by its encoder and flushed through the stream, decodes to
// the fields it was given: one case per record form, each alone in its command block.
class DecodeEncodedTest : public StreamHarness {
protected:
    // The decoded line of the one record the encoder wrote, without its offset.
    std::string EncodeThenDecode(const std::function<bool(CommandStream*)>& encode) {
        // The cases run one after another through the same sink, so what the previous one wrote
        // has to go first; otherwise the check for one block of one record fails.
        sink.bytes.clear();
        const bool encoded = encode(stream);
        // The flush runs before the encoder's own result is looked at, so a failure of the flush
        // is the one reported when both fail. The texts returned for failures can't equal an
        // expected record line, so the caller needs no separate status.
        if (!GrFlushStream(stream)) return "flush failed";
        if (!encoded) return "encoder failed";
        std::string text;
        const JobStreamResult result = Decode(sink.bytes, &text);
        if (!result.ok) return "decode failed: " + result.reason + "\n" + text;
        if (result.blocks != 1 || result.records != 1) return "not one block of one record:\n" + text;
        // The one block starts at offset 0 and its payload at 8, so the record's line begins with
        // two spaces, the 8 and a space. With the line break in front that makes the 5 characters
        // skipped below, and the result starts at the opcode.
        const std::size_t line = text.find("\n  8 ");
        if (line == std::string::npos) return "no record line:\n" + text;
        const std::size_t end = text.find('\n', line + 1);
        return text.substr(line + 5, end - line - 5);
    }
};

// A path of one subpath with a line and a curve, trimmed from its worst-case reservation
// (the path encoder reads an engine path; this is the record it writes for one).
bool EncodeSmallPath(CommandStream* stream, BYTE opcode, bool curve) {
    // Reserves 120 bytes before the record's real size is known and gives back the rest at the
    // end. The sum of header, subpath head, line and optional curve must stay within this, as the
    // writes below are not checked against it.
    BYTE* path = GrReserveCommand(stream, 40 + 40 * 2);
    if (path == nullptr) return false;
    // Clears exactly the reserved bytes. The points of the segments and the fields not set below
    // are then 0 instead of whatever the buffer held.
    std::memset(path, 0, 120);
    path[0] = opcode;
    path[2] = kPathClosedBit;
    GrPutRect(path + 8, RECTL{1, 2, 30, 40});
    GrPut32(path + 24, 7);
    std::size_t at = kPathHeaderBytes;
    GrPut32(path + at, curve ? 2 : 1);
    at += kPathSubpathHeadBytes;
    GrPut32(path + at, 0);
    at += kPathLineBytes;
    if (curve) {
        GrPut32(path + at, 1);
        at += kPathBezierBytes;
    }
    // The length is known once the optional curve is placed, so it is written last. It must be the
    // same value the record is trimmed to: a longer length would make the decoder wait for bytes
    // that are not there, a shorter one would leave bytes to be read as another record.
    GrPut32(path + 4, static_cast<DWORD>(at));
    GrTrimCommand(stream, path + at);
    return true;
}

TEST_F(DecodeEncodedTest, EveryRecordDecodesToWhatItsEncoderWasGiven) {
    // Four different coordinates, so that two swapped edges show in the decoded line.
    const RECTL r{1, 2, 30, 40};
    ColorState one{};
    // The expected lines show these colours with their three bytes reversed: 0x112233 comes back
    // as 0x332211. The bytes differ from each other, so a missing swap can't go unnoticed.
    one.first = 0x112233;
    ColorState two = one;
    two.mode = kColorModeOpaque;
    two.second = 0x445566;
    ColorState three = two;
    three.thirdSwitch = 1;
    three.third = 0x778899;
    three.purpose = kColorPurposeText;
    three.hostMatched = 1;
    // A realized brush is its head followed directly by its pixels. A side of 16 at 1 bit per
    // pixel is 2 bytes a row, 32 in all, which is the dataLength expected below.
    std::vector<std::uint8_t> hatch(sizeof(RealizedBrush) + 32, 0);
    RealizedBrush hatchHead{};
    hatchHead.kind = kBrushKindHatch;
    hatchHead.bitsPerPixel = 1;
    hatchHead.side = 16;
    hatchHead.hostMatched = 1;
    std::memcpy(hatch.data(), &hatchHead, sizeof hatchHead);
    // The same side at 24 bits needs 16 * 16 * 3 = 768 bytes. The head is copied into the byte
    // vector so that head and pixels lie in one piece, since the encoder is given nothing but a
    // pointer to the start.
    std::vector<std::uint8_t> deep(sizeof(RealizedBrush) + 16 * 16 * 3, 0);
    RealizedBrush deepHead{};
    deepHead.kind = kBrushKindPattern;
    deepHead.bitsPerPixel = 24;
    deepHead.side = 16;
    std::memcpy(deep.data(), &deepHead, sizeof deepHead);
    RealizedBrush solid{};
    // The fields that are set hold different numbers, so a pair exchanged by the encoder or the
    // decoder changes the expected line. The same font goes through the two font records, whose
    // lines differ just in opcode and name.
    FontSpec font{};
    std::strcpy(font.faceName, "Sans");
    font.kind = 2;
    font.charset = 128;
    font.pitchAndFamily = 0x31;
    font.weight = 700;
    font.angle = 900;
    font.width = 12;
    font.height = 24;
    font.extent = 5;
    font.defaultChar = 0x3F;
    // One span as row, left and right: it decodes to [5:10..20].
    const std::int16_t spans16[] = {5, 10, 20};
    // 70000 doesn't fit in 16 bits, so this span proves that the wide form is really read as 32
    // bits, and -3 that the sign survives.
    const std::int32_t spans32[] = {70000, -3, 9};
    const WORD codes[] = {0x41, 0x42};
    const SHORT advances[] = {10, -4};
    const std::uint8_t bits[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // Two entries of 6 bytes: x step, y step and code, each 16 bits with the low byte first. FF FF
    // is the step -1, so the second entry decodes to (-1,3,0x0042).
    const std::uint8_t entries[12] = {1, 0, 2, 0, 0x41, 0, 0xFF, 0xFF, 3, 0, 0x42, 0};
    // Rows of 10 pixels at 1 bit take 2 bytes and are padded to 4, so two rows fill these 8 bytes
    // and the line says rowBytes=4. The palette has one entry of 3 bytes for each of the two pixel
    // values.
    const std::uint8_t pixels[8] = {0xFF, 0xC0, 0, 0, 0x12, 0x34, 0, 0};
    const std::uint8_t palette[6] = {0, 0, 0, 0xFF, 0xFF, 0xFF};
    GrImageData image;
    image.x = 100;
    image.y = 200;
    image.width = 20;
    image.height = 4;
    image.pixelsPerRow = 10;
    image.rows = 2;
    image.format = kImageDepth1;
    image.pixels = pixels;
    image.palette = palette;

    struct Case {
        const char* form;
        std::function<bool(CommandStream*)> encode;
        const char* line;
    };
    // The lambdas that capture do so by reference, so the states and arrays above must live until
    // the loop below has run. An expected line starts with the opcode in hex, which the coverage
    // check reads back.
    const Case cases[] = {
        {"begin page", [](CommandStream* s) { return GrEncodeBeginPage(s, 4960, 7016, 600, 300) != nullptr; },
         "0x60 begin-page width=4960 length=7016 xres=600 yres=300"},
        {"end page", [](CommandStream* s) { return GrEncodeEndPage(s) != nullptr; }, "0x61 end-page"},
        {"rop", [](CommandStream* s) { return GrEncodeRop(s, 0x66) != nullptr; }, "0x31 rop rop=0x66"},
        {"rop 0xF0 goes as 0xCC", [](CommandStream* s) { return GrEncodeRop(s, 0xF0) != nullptr; },
         "0x31 rop rop=0xCC"},
        {"background mode", [](CommandStream* s) { return GrEncodeBkMode(s, 2) != nullptr; }, "0x32 bk-mode mode=2"},
        {"line style", [](CommandStream* s) { return GrEncodeLineStyle(s, 3, 0xF0F0F0F0, 2) != nullptr; },
         "0x33 line-style dashUnit=2 width=3 dashMask=0xF0F0F0F0"},
        {"dash phase", [](CommandStream* s) { return GrEncodeLineStylePhase(s, 5) != nullptr; },
         "0x34 dash-phase phase=5"},
        {"line cap", [](CommandStream* s) { return GrEncodeLineCap(s, 1) != nullptr; }, "0x35 line-cap cap=1"},
        {"line join", [](CommandStream* s) { return GrEncodeLineJoin(s, 2, 2560) != nullptr; },
         "0x36 line-join join=2 miterLimit=2560"},
        {"clip off", [](CommandStream* s) { return GrEncodeClipOff(s) != nullptr; }, "0x37 clip-off"},
        {"one colour", [&](CommandStream* s) { return GrEncodeColor(s, &one) != nullptr; },
         "0x30 color flags=0x01 first=0x332211"},
        {"two colours", [&](CommandStream* s) { return GrEncodeColor(s, &two) != nullptr; },
         "0x30 color flags=0x09 first=0x332211 second=0x665544"},
        {"three text colours matched by the host", [&](CommandStream* s) { return GrEncodeColor(s, &three) != nullptr; },
         "0x30 color flags=0xD9 first=0x332211 second=0x665544 third=0x998877"},
        {"solid brush", [&](CommandStream* s) { return GrEncodeBrush(s, &solid) != nullptr; },
         "0x40 brush flags=0x00 side=0 dataLength=0"},
        {"hatch brush", [&](CommandStream* s) {
             return GrEncodeBrush(s, reinterpret_cast<const RealizedBrush*>(hatch.data())) != nullptr;
         },
         "0x40 brush flags=0xC0 side=16 dataLength=32"},
        {"24-bit pattern brush", [&](CommandStream* s) {
             return GrEncodeBrush(s, reinterpret_cast<const RealizedBrush*>(deep.data())) != nullptr;
         },
         "0x40 brush flags=0x81 side=16 dataLength=768"},
        {"fill rectangle", [&](CommandStream* s) { return GrEncodeRectCommand(s, r, RECTL{-5, 6, 7, 8}, kRectFill) != nullptr; },
         "0x10 rect kind=1 rect=(1,2,30,40) second=(-5,6,7,8)"},
        {"clip rectangle", [&](CommandStream* s) { return GrEncodeClipRectInto(s, r) != nullptr; },
         "0x10 rect kind=5 rect=(1,2,30,40)"},
        {"16-bit spans", [&](CommandStream* s) {
             // The size is given in bytes, 6 here, not as a number of spans; the record's own
             // count comes out as 1.
             return GrEncodeSpans(s, sizeof spans16, kSpansFirst | kSpansLast, r, spans16) != nullptr;
         },
         "0x13 spans flags=0x0A bounds=(1,2,30,40) spans=1 [5:10..20]"},
        {"32-bit spans", [&](CommandStream* s) {
             return GrEncodeSpans(s, sizeof spans32, kSpans32Bit | kSpansContinued, r, spans32) != nullptr;
         },
         "0x13 spans flags=0x14 bounds=(1,2,30,40) spans=1 [70000:-3..9]"},
        {"path with a curve", [](CommandStream* s) { return EncodeSmallPath(s, kOpPathCurves, true); },
         "0x11 path-curves mode=0x08 bounds=(1,2,30,40) complexity=7 subpaths=1 segments=2 curves=1"},
        {"path of lines", [](CommandStream* s) { return EncodeSmallPath(s, kOpPathLines, false); },
         "0x12 path-lines mode=0x08 bounds=(1,2,30,40) complexity=7 subpaths=1 segments=1 curves=0"},
        {"1-bit image with its palette", [&](CommandStream* s) {
             return GrEncodeImage(s, GrImageOutput{}, image) != nullptr;
         },
         "0x20 image reduction=0x00 format=0x00 output=0x00 dest=(100,200,120,204) srcX=0 srcY=0 width=10 rows=2 "
         "dstX=100 dstY=200 dstWidth=20 dstHeight=4 paletteBytes=6 rowBytes=4"},
        {"font", [&](CommandStream* s) { return GrEncodeFontRecord(s, &font) != nullptr; },
         "0x50 font charset=128 pitchFamily=0x31 flags=0x0008 weight=700 angle=900 width=12 height=24 extent=5 "
         "defaultChar=0x003F face=\"Sans\""},
        {"bitmap font", [&](CommandStream* s) { return GrEncodeBitmapFontRecord(s, &font) != nullptr; },
         "0x56 bitmap-font charset=128 pitchFamily=0x31 flags=0x0008 weight=700 angle=900 width=12 height=24 "
         "extent=5 defaultChar=0x003F face=\"Sans\""},
        {"glyph cell", [&](CommandStream* s) { return GrEncodeGlyphCell(s, r, -5, 6, 0x41) != nullptr; },
         "0x51 glyph form=cell cell=(1,2,30,40) x=-5 y=6 code=0x0041"},
        {"glyph outline", [&](CommandStream* s) { return GrEncodeGlyphOutline(s, r, 5, 6, 0x41, bits, 8) != nullptr; },
         "0x51 glyph form=outline cell=(1,2,30,40) x=5 y=6 code=0x0041 outlineBytes=8"},
        {"text run with an advance per code", [&](CommandStream* s) {
             // The last argument is the number of advances. With 2 both are written and flag 0x80
             // is set; in the next case the same arrays go in with 1, and -4 must not appear in
             // the line.
             return GrEncodeTextRun(s, r, 5, 6, codes, advances, 2, 2) != nullptr;
         },
         "0x52 text-run flags=0x80 bounds=(1,2,30,40) x=5 y=6 codes=2 advances=10,-4 text=0x0041,0x0042"},
        {"text run with one advance", [&](CommandStream* s) {
             return GrEncodeTextRun(s, r, 5, 6, codes, advances, 2, 1) != nullptr;
         },
         "0x52 text-run flags=0x00 bounds=(1,2,30,40) x=5 y=6 codes=2 advances=10 text=0x0041,0x0042"},
        {"bitmap glyph kept", [&](CommandStream* s) {
             // Of the three numbers behind the pointer, 8 is the size of the array, 4 comes back
             // as dataLength and 2 as dataMode. A glyph with data tells where the data starts,
             // offset 64; the next case has none and tells 0.
             return GrEncodeBitmapGlyph(s, 1, r, 8, 0x41, 1, 2, 3, 4, GlyphBitmapSize{8, 4}, bits, 8, 4, 2) != nullptr;
         },
         "0x53 bitmap-glyph-kept glyphFlags=0x08 box=(1,2,30,40) cellX=1 cellY=2 dataOffset=64 bitmapX=3 "
         "bitmapY=4 bitmapWidth=8 bitmapHeight=4 dataLength=4 code=0x0041 dataMode=2"},
        {"bitmap glyph without data", [&](CommandStream* s) {
             return GrEncodeBitmapGlyph(s, 0, r, 8, 0x42, 0, 0, 0, 0, GlyphBitmapSize{0, 0}, nullptr, 0, 0, 0) !=
                    nullptr;
         },
         "0x57 bitmap-glyph glyphFlags=0x08 box=(1,2,30,40) cellX=0 cellY=0 dataOffset=0 bitmapX=0 bitmapY=0 "
         "bitmapWidth=0 bitmapHeight=0 dataLength=0 code=0x0042 dataMode=0"},
        {"glyph download", [&](CommandStream* s) {
             return GrEncodeGlyphDownload(s, 4, 0x41, GlyphBitmapSize{8, 4}, bits, 8, 6, 1) != nullptr;
         },
         "0x54 glyph-download glyphFlags=0x04 dataLength=6 bitmapWidth=8 bitmapHeight=4 code=0x0041 dataMode=1"},
        {"glyph run", [&](CommandStream* s) { return GrEncodeGlyphRun(s, r, 4, 5, 6, entries, 2) != nullptr; },
         "0x55 glyph-run glyphFlags=0x04 bounds=(1,2,30,40) x=5 y=6 entries=2 (1,2,0x0041) (-1,3,0x0042)"},
    };
    std::set<std::uint8_t> covered;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        const std::string line = EncodeThenDecode(c.encode);
        EXPECT_EQ(line, c.line);
        // strtoul stops at the space behind the opcode, so "0x60 begin-page" gives 0x60. The
        // opcode is taken from the expected line, so a case that fails still counts as present and
        // doesn't raise a second error below.
        covered.insert(static_cast<std::uint8_t>(std::strtoul(c.line, nullptr, 16)));
    }
    // A record added to the table gets a case here.
    for (const PageRecordFormat& format : kPageRecordFormats) {
        EXPECT_EQ(covered.count(format.opcode), 1u) << "no case for " << format.name;
    }
}

// The table itself: opcodes and block types unique, lengths whole multiples of 4, and every
// length rule's smallest record holds its header.
TEST(StreamRecordTable, EntriesAreConsistent) {
    std::set<std::uint8_t> opcodes;
    std::set<std::string> names;
    for (const PageRecordFormat& f : kPageRecordFormats) {
        SCOPED_TRACE(f.name);
        // insert returns false in second when the value is already there, which is how a duplicate
        // opcode or name is found.
        EXPECT_TRUE(opcodes.insert(f.opcode).second);
        EXPECT_TRUE(names.insert(f.name).second);
        EXPECT_EQ(f.minBytes % 4, 0u);
        EXPECT_GE(f.minBytes, 4u);
        // For a fixed record the header is the whole record, so the two sizes must agree. For the
        // other rules the smallest record may be longer than the header but never shorter, or
        // fields would be read behind the record's end.
        if (f.rule == PageLengthRule::Fixed) {
            EXPECT_EQ(f.minBytes, f.headerBytes);
            EXPECT_EQ(f.headerBytes % 4, 0u);
        } else {
            EXPECT_GE(f.minBytes, f.headerBytes);
        }
        // Compares addresses: the lookup has to return this very entry, so an earlier entry with
        // the same opcode would show here too.
        EXPECT_EQ(GrFindPageRecord(f.opcode), &f);
    }
    std::set<std::uint8_t> types;
    for (const StreamBlockFormat& b : kStreamBlockFormats) EXPECT_TRUE(types.insert(b.type).second) << b.name;
    // The malformed streams below use 0x99 and 0xF2 as their unknown opcode and unknown block
    // type. If one of them is ever added to a table, those cases need another number.
    EXPECT_EQ(GrFindPageRecord(0x99), nullptr);
    EXPECT_EQ(GrFindStreamBlock(0xF2), nullptr);
}

// The first malformed byte, by offset and reason.
TEST(JobStreamDecoder, MalformedStreamsStopAtTheFirstBadByte) {
    // Gives the leading bytes and fills up with zeros to the total size. The total must not be
    // smaller than the number of bytes given, as resize would then cut them off.
    auto Rec = [](std::initializer_list<std::uint8_t> head, std::size_t total) {
        Bytes r(head);
        r.resize(total, 0);
        return r;
    };
    // This record has its length, 28, at byte 14 and the face name from byte 24. Four letters fill
    // the rest with no terminator, so the error is expected at the start of the name, 8 + 24 = 32.
    Bytes unterminatedFont = Rec({0x50, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 28, 0}, 28);
    std::memset(unterminatedFont.data() + 24, 'x', 4);
    // A path with one subpath: byte 28 holds the number of segments and byte 40 the kind of the
    // first one, hence the error offset 8 + 40 = 48. The next record uses the same places for kind
    // 1, a curve, under the opcode for straight lines.
    Bytes badSegment = Rec({0x12, 0, 0, 0, 52, 0, 0, 0}, 52);
    badSegment[28] = 1;  // one segment
    badSegment[40] = 2;  // of kind 2
    Bytes curveInLines = Rec({0x12, 0, 0, 0, 68, 0, 0, 0}, 68);
    curveInLines[28] = 1;
    curveInLines[40] = 1;
    // The format byte is 0, 1 bit per pixel, so 10 pixels take 4 padded bytes and two rows need 8.
    // The record's 64 bytes don't leave room for them, and the error is put on the length field.
    Bytes shortImage = Rec({0x20, 0, 0, 0, 64, 0, 0, 0}, 64);
    shortImage[32] = 10;
    shortImage[36] = 2;
    // The data is said to start at 64 and be 5 bytes long, which ends at 69 in a record of 68. The
    // error points at the data length, byte 52 of the record, so 8 + 52 = 60.
    Bytes glyphData = Rec({0x53, 0, 0, 0, 68, 0, 0, 0}, 68);
    glyphData[32] = 64;
    glyphData[52] = 5;

    struct Case {
        const char* name;
        Bytes bytes;
        std::size_t offset;
        const char* reason;
    };
    // Offsets below 8 lie in the block header: 2 is a reserved byte, 4 the length. For a single
    // command block, 8 is the start of the record, used when the record is cut short or its opcode
    // is unknown, and 12 is its 32-bit length field.
    const Case cases[] = {
        {"short header", {0xF5, 0, 0}, 0, "block header cut short"},
        {"reserved byte", {0xF3, 0, 7, 0, 0, 0, 0, 0}, 2, "reserved byte"},
        {"length past the end", Join({{0xF3, 0, 0, 0, 100, 0, 0, 0}, Text("abcd")}), 4, "runs past the end"},
        {"unknown block", Block(0xF2, {}), 0, "unknown block type 0xF2"},
        {"non-empty end of header", Block(0xF0, {1, 2}), 4, "page-header-end block has length 2"},
        {"unknown opcode", Block(0xF5, {0x99, 0, 0, 0}), 8, "unknown page command 0x99"},
        {"no page-placement record", Block(0xF5, Rec({0x62, 0, 4, 2}, 24)), 8, "unknown page command 0x62"},
        {"record cut by another block", Join({Block(0xF5, Bytes(kBeginPage.begin(), kBeginPage.begin() + 8)),
                                              Block(0xF1, {})}),
         8, "cut short at the end of the page data"},
        {"record cut by the end", Block(0xF5, {0x61, 0}), 8, "cut short at the end of the stream"},
        {"colour length", Block(0xF5, Rec({0x30, 10, 1, 0}, 12)), 9, "not 8, 12 or 16"},
        {"colour flags", Block(0xF5, Rec({0x30, 12, 0x01, 0}, 12)), 9, "does not match its flags"},
        {"rect length by kind", Block(0xF5, Rec({0x10, 0, 1, 0, 24, 0, 0, 0}, 24)), 12, "kind 1 has length 24"},
        {"unaligned length", Block(0xF5, Rec({0x13, 0, 0x0A, 0, 30, 0, 0, 0}, 32)), 12, "length 30 is not valid"},
        {"length below the header", Block(0xF5, Rec({0x52, 0, 0, 0, 8, 0, 0, 0}, 8)), 12, "length 8 is not valid"},
        {"font name", Block(0xF5, unterminatedFont), 32, "not terminated"},
        {"path segment kind", Block(0xF5, badSegment), 48, "path segment kind 2"},
        {"curve in lines", Block(0xF5, curveInLines), 48, "curve in a path of straight lines"},
        {"image rows", Block(0xF5, shortImage), 12, "shorter than its 8 bytes of rows"},
        {"image depth", Block(0xF5, Rec({0x20, 0, 3, 0, 56, 0, 0, 0}, 56)), 10, "depth code 3"},
        {"glyph data", Block(0xF5, glyphData), 60, "runs past the record"},
        {"download data", Block(0xF5, Rec({0x54, 0, 0, 0, 32, 0, 0, 0}, 32)), 16, "does not fit"},
        {"text run", Block(0xF5, Rec({0x52, 0, 0x80, 0, 36, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0}, 36)),
         12, "does not match 2 codes"},
        {"glyph run", Block(0xF5, Rec({0x55, 0, 0, 0, 36, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                       0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0}, 36)),
         12, "does not match 1 entries"},
        {"brush data", Block(0xF5, Rec({0x40, 0, 16, 1, 8, 0}, 16)), 12, "does not match side 16"},
        {"glyph cell length", Block(0xF5, Rec({0x51, 0, 0, 0, 40, 0, 0, 0}, 40)), 12, "glyph cell record"},
        {"spans", Block(0xF5, Rec({0x13, 0, 0x1A, 0, 28, 0, 0, 0}, 28)), 12, "holds 0 spans"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text;
        const JobStreamResult result = Decode(c.bytes, &text);
        // A stream that is accepted by mistake ends the test here, so the cases behind it don't
        // run. A wrong offset or reason is recorded and the loop goes on.
        ASSERT_FALSE(result.ok) << text;
        EXPECT_EQ(result.errorOffset, c.offset) << result.reason;
        EXPECT_NE(result.reason.find(c.reason), std::string::npos) << result.reason;
    }
}

TEST(JobStreamDecoder, AnEmptyStreamIsEmpty) {
    std::string text;
    // An empty vector may hand over a null pointer with a size of 0, so the decoder must not touch
    // the data before it has looked at the size.
    const JobStreamResult result = Decode({}, &text);
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.blocks, 0u);
    EXPECT_TRUE(text.empty());
}

// A length field near 4 GiB waits for bytes that never come, without reading past the data.
TEST(JobStreamDecoder, AHugeRecordLengthIsCutShort) {
    // The length is 0xFFFFFFF0. It is a multiple of 4, so a check for alignment doesn't catch it,
    // and adding 16 to it in 32 bits would give 0. The error has to stay at the start of the
    // record.
    const JobStreamResult result = Decode(Block(0xF5, {0x20, 0, 0, 0, 0xF0, 0xFF, 0xFF, 0xFF}));
    ASSERT_FALSE(result.ok);
    EXPECT_EQ(result.errorOffset, 8u);
    EXPECT_NE(result.reason.find("cut short"), std::string::npos);
}

}  // namespace
