// The job-stream decoder behind `qsvl dump`: streams written by the encoders decode record by
// record, and hand-built malformed streams stop at the first bad byte with its offset.
#include <cstring>
#include <string>
#include <vector>

#include "job_stream_decoder.h"
#include "stream_chunks.h"
#include "stream_inputs.h"
#include "stream_records.h"
#include "stream_harness.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

void Add32(Bytes& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

Bytes Block(std::uint8_t type, const Bytes& payload) {
    Bytes b{type, 0, 0, 0};
    Add32(b, static_cast<std::uint32_t>(payload.size()));
    b.insert(b.end(), payload.begin(), payload.end());
    return b;
}

Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

JobStreamResult Decode(const Bytes& bytes, std::string* text = nullptr) {
    std::string out;
    JobStreamResult result = DecodeJobStream(bytes.data(), bytes.size(), out);
    if (text != nullptr) *text = out;
    return result;
}

const Bytes kBeginPage{0x60, 0, 0, 0, 0x60, 0x13, 0, 0, 0x68, 0x1B, 0, 0, 0x58, 0x02, 0x58, 0x02};
const Bytes kEndPage{0x61, 0, 0, 0};

TEST(JobStreamDecoder, ShowsBlocksTextLinesAndRecords) {
    const Bytes stream = Join({Block(0xF3, Text("\x1B%-12345X@PJL\r\n@PJL SET COPIES = 2\r\n")),
                               Block(0xF4, Text("PAGE\r\n")), Block(0xF0, {}), Block(0xF5, Join({kBeginPage, kEndPage})),
                               Block(0xF1, Text("END\r\n"))});
    std::string text;
    const JobStreamResult result = Decode(stream, &text);
    ASSERT_TRUE(result.ok) << result.reason;
    EXPECT_EQ(result.blocks, 5u);
    EXPECT_EQ(result.records, 2u);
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
    for (std::size_t i = 0; i < 6; ++i) devmode[2 * i] = static_cast<std::uint8_t>(name[i]);
    devmode[68] = 220;
    devmode[70] = 0;
    std::string text;
    ASSERT_TRUE(Decode(Block(0xF7, devmode), &text).ok);
    EXPECT_NE(text.find("dmDeviceName=\"Office\" dmSize=220 dmDriverExtra=0"), std::string::npos) << text;
}

// Records may straddle command blocks; offsets stay those of the stream.
TEST(JobStreamDecoder, RecordsContinueAcrossCommandBlocks) {
    const Bytes first(kBeginPage.begin(), kBeginPage.begin() + 10);
    const Bytes second = Join({Bytes(kBeginPage.begin() + 10, kBeginPage.end()), kEndPage, {0x99, 0, 0, 0}});
    std::string text;
    const JobStreamResult result = Decode(Join({Block(0xF5, first), Block(0xF5, {}), Block(0xF5, second)}), &text);
    EXPECT_NE(text.find("  8 0x60 begin-page width=4960"), std::string::npos) << text;
    EXPECT_NE(text.find("  40 0x61 end-page"), std::string::npos) << text;
    ASSERT_FALSE(result.ok);
    EXPECT_EQ(result.errorOffset, 44u);  // 8 + 10 + 8 + 8 + 6 + 4
    EXPECT_NE(result.reason.find("unknown page command 0x99"), std::string::npos);
}

// Every encoder's output, flushed through the stream, decodes record by record.
class DecodeEncodedTest : public StreamHarness {};

TEST_F(DecodeEncodedTest, EveryOpcodeRoundTrips) {
    const RECTL r{1, 2, 3, 4};
    ColorState color{};
    color.first = 0x112233;
    color.mode = 2;
    FontSpec font{};
    std::strcpy(font.faceName, "Sans");
    font.kind = 2;
    std::vector<std::uint8_t> brushMemory(sizeof(RealizedBrush) + 32, 0);
    RealizedBrush brush{};
    brush.kind = 2;
    brush.bitsPerPixel = 1;
    brush.side = 16;
    std::memcpy(brushMemory.data(), &brush, sizeof brush);
    const std::int16_t spans[] = {1, 2, 3};
    const WORD codes[] = {0x41, 0x42};
    const SHORT advances[] = {10};
    const std::uint8_t bits[4] = {1, 2, 3, 4};
    const std::uint8_t entries[6] = {1, 0, 0, 0, 0x41, 0};

    ASSERT_NE(GrEncodeBeginPage(stream, 100, 200, 300, 300), nullptr);
    ASSERT_NE(GrEncodeRop(stream, 0x66), nullptr);
    ASSERT_NE(GrEncodeBkMode(stream, 1), nullptr);
    ASSERT_NE(GrEncodeLineStyle(stream, 3, 0xF0F0F0F0, 2), nullptr);
    ASSERT_NE(GrEncodeLineStylePhase(stream, 1), nullptr);
    ASSERT_NE(GrEncodeLineCap(stream, 1), nullptr);
    ASSERT_NE(GrEncodeLineJoin(stream, 2, 2560), nullptr);
    ASSERT_NE(GrEncodeClipOff(stream), nullptr);
    ASSERT_NE(GrEncodeColor(stream, &color), nullptr);
    ASSERT_NE(GrEncodeBrush(stream, reinterpret_cast<const RealizedBrush*>(brushMemory.data())), nullptr);
    ASSERT_NE(GrEncodeRectCommand(stream, r, r, kRectFill), nullptr);
    ASSERT_NE(GrEncodeClipRectInto(stream, r), nullptr);
    ASSERT_NE(GrEncodeSpans(stream, 6, 0x0A, r, spans), nullptr);
    ASSERT_NE(GrEncodeFontRecord(stream, &font), nullptr);
    ASSERT_NE(GrEncodeBitmapFontRecord(stream, &font), nullptr);
    ASSERT_NE(GrEncodeGlyphCell(stream, r, 5, 6, 0x41), nullptr);
    ASSERT_NE(GrEncodeGlyphOutline(stream, r, 5, 6, 0x41, bits, 4), nullptr);
    ASSERT_NE(GrEncodeTextRun(stream, r, 5, 6, codes, advances, 2, 1), nullptr);
    ASSERT_NE(GrEncodeBitmapGlyph(stream, 1, r, 8, 0x41, 0, 0, 0, 0, GlyphBitmapSize{8, 4}, bits, 4, 4, 0), nullptr);
    ASSERT_NE(GrEncodeBitmapGlyph(stream, 0, r, 8, 0x41, 0, 0, 0, 0, GlyphBitmapSize{0, 0}, nullptr, 0, 0, 0),
              nullptr);
    ASSERT_NE(GrEncodeGlyphDownload(stream, 4, 0x41, GlyphBitmapSize{8, 4}, bits, 4, 4, 0), nullptr);
    ASSERT_NE(GrEncodeGlyphRun(stream, r, 4, 5, 6, entries, 1), nullptr);
    // A path of one subpath with a line and a curve, trimmed from its worst-case reservation.
    BYTE* path = GrReserveCommand(stream, 40 + 40 * 2);
    ASSERT_NE(path, nullptr);
    std::memset(path, 0, 120);
    path[0] = kOpPathCurves;
    path[2] = 0x08;
    std::size_t at = 28;
    GrPut32(path + at, 2);
    at += 12;
    GrPut32(path + at, 0);
    at += 12;
    GrPut32(path + at, 1);
    at += 28;
    GrPut32(path + 4, static_cast<DWORD>(at));
    GrTrimCommand(stream, path + at);
    // The 1-bit image of 10 x 2 pixels with its palette: rows at [62] and [66].
    BYTE* image = GrReserveCommand(stream, 72);
    ASSERT_NE(image, nullptr);
    std::memset(image, 0, 72);
    image[0] = kOpImage;
    GrPut32(image + 4, 72);
    GrPut32(image + 32, 10);
    GrPut32(image + 36, 2);
    ASSERT_NE(GrEncodeEndPage(stream), nullptr);
    const int encoded = stream->records;
    ASSERT_TRUE(GrFlushStream(stream));

    std::string text;
    const JobStreamResult result = Decode(sink.bytes, &text);
    ASSERT_TRUE(result.ok) << result.reason << " at " << result.errorOffset << "\n" << text;
    EXPECT_EQ(result.records, static_cast<std::size_t>(encoded));
    for (const char* name : {"begin-page", "rop=0x66", "bk-mode", "line-style", "dash-phase", "line-cap",
                             "line-join", "clip-off", "color flags=0x09 first=0x332211 second=0x000000",
                             "brush flags=0x80 side=16 dataLength=32", "rect kind=1", "rect kind=5", "spans",
                             "font charset", "face=\"Sans\"", "bitmap-font", "form=cell", "form=outline",
                             "text-run flags=0x00", "advances=10 text=0x0041,0x0042", "bitmap-glyph-kept",
                             "bitmap-glyph glyphFlags", "glyph-download", "glyph-run", "(1,0,0x0041)",
                             "path-curves mode=0x08", "subpaths=1 segments=2 curves=1",
                             "image reduction", "paletteBytes=6 rowBytes=4", "end-page"}) {
        EXPECT_NE(text.find(name), std::string::npos) << name << "\n" << text;
    }
}

// The first malformed byte, by offset and reason.
TEST(JobStreamDecoder, MalformedStreamsStopAtTheFirstBadByte) {
    auto Rec = [](std::initializer_list<std::uint8_t> head, std::size_t total) {
        Bytes r(head);
        r.resize(total, 0);
        return r;
    };
    Bytes unterminatedFont = Rec({0x50, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 28, 0}, 28);
    std::memset(unterminatedFont.data() + 24, 'x', 4);
    Bytes badSegment = Rec({0x12, 0, 0, 0, 52, 0, 0, 0}, 52);
    badSegment[28] = 1;  // one segment
    badSegment[40] = 2;  // of kind 2
    Bytes curveInLines = Rec({0x12, 0, 0, 0, 68, 0, 0, 0}, 68);
    curveInLines[28] = 1;
    curveInLines[40] = 1;
    Bytes shortImage = Rec({0x20, 0, 0, 0, 64, 0, 0, 0}, 64);
    shortImage[32] = 10;
    shortImage[36] = 2;
    Bytes glyphData = Rec({0x53, 0, 0, 0, 68, 0, 0, 0}, 68);
    glyphData[32] = 64;
    glyphData[52] = 5;

    struct Case {
        const char* name;
        Bytes bytes;
        std::size_t offset;
        const char* reason;
    };
    const Case cases[] = {
        {"short header", {0xF5, 0, 0}, 0, "block header cut short"},
        {"reserved byte", {0xF3, 0, 7, 0, 0, 0, 0, 0}, 2, "reserved byte"},
        {"length past the end", Join({{0xF3, 0, 0, 0, 100, 0, 0, 0}, Text("abcd")}), 4, "runs past the end"},
        {"unknown block", Block(0xF2, {}), 0, "unknown block type 0xF2"},
        {"non-empty end of header", Block(0xF0, {1, 2}), 4, "page-header-end block has length 2"},
        {"unknown opcode", Block(0xF5, {0x99, 0, 0, 0}), 8, "unknown page command 0x99"},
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
        ASSERT_FALSE(result.ok) << text;
        EXPECT_EQ(result.errorOffset, c.offset) << result.reason;
        EXPECT_NE(result.reason.find(c.reason), std::string::npos) << result.reason;
    }
}

TEST(JobStreamDecoder, AnEmptyStreamIsEmpty) {
    std::string text;
    const JobStreamResult result = Decode({}, &text);
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.blocks, 0u);
    EXPECT_TRUE(text.empty());
}

// A length field near 4 GiB waits for bytes that never come, without reading past the data.
TEST(JobStreamDecoder, AHugeRecordLengthIsCutShort) {
    const JobStreamResult result = Decode(Block(0xF5, {0x20, 0, 0, 0, 0xF0, 0xFF, 0xFF, 0xFF}));
    ASSERT_FALSE(result.ok);
    EXPECT_EQ(result.errorOffset, 8u);
    EXPECT_NE(result.reason.find("cut short"), std::string::npos);
}

}  // namespace
