// Image records: the three encoders against hand-built bytes (header fields from the format
// word, gray conversion, the two-byte shift of 1-bit rows after a palette, row order, pieces
// of at most 1 MiB), the row-size and depth rules, the gray-ramp test and the palette.
#include <cstring>
#include <memory>
#include <numeric>
#include <vector>

#include "device_record.h"
#include "image_blt.h"
#include "image_copy.h"
#include "image_encode.h"
#include "stream_chunks.h"
#include "gr_fixture.h"
#include "stream_harness.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Assembles a little-endian value. The top byte is cast to unsigned before its shift, since a byte
// of 0x80 or more moved up by 24 would not fit a signed int. Nothing checks the range, so the
// caller must know that at + 3 lies inside the bytes.
std::uint32_t Get32(const Bytes& b, std::size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

// Reads the same four bytes as signed, for the destination position and extents that the copy
// tests compare with LONG coordinates.
LONG GetS32Of(const Bytes& b, std::size_t at) { return static_cast<LONG>(Get32(b, at)); }

// Rows of distinct bytes: row r, byte i holds (r * 31 + i * 7 + 1) & 0xFF.
Bytes Pixels(std::size_t rowBytes, std::size_t rows) {
    // The cast in the loop keeps the low eight bits, so the pattern wraps. Neighbouring rows
    // differ by 31 and neighbouring bytes by 7, which makes a swapped row or a shifted start show
    // up in a comparison.
    Bytes p(rowBytes * rows);
    for (std::size_t r = 0; r < rows; ++r)
        for (std::size_t i = 0; i < rowBytes; ++i) p[r * rowBytes + i] = static_cast<std::uint8_t>(r * 31 + i * 7 + 1);
    return p;
}

using Encoder = BYTE* (*)(CommandStream*, const GrImageOutput&, const GrImageData&);

// Pairs an encoder with the label that SCOPED_TRACE prints, so a failure inside a loop over the
// encoders names the one that broke.
struct NamedEncoder {
    const char* name;
    Encoder encode;
};
// For loops over layouts on which the three encoders must agree byte for byte. Cases where they
// differ, such as the flag bytes or the number of reservations, call the encoders by name instead.
const NamedEncoder kEncoders[] = {
    {"pieces", &GrEncodeImage},
    {"whole", &GrEncodeImageWhole},
    {"per row", &GrEncodeImageRows},
};

class ImageEncodeTest : public StreamHarness {
protected:
    // Everything the stream holds, as it would reach the printer.
    Bytes Sent() {
        // Flushing moves the pending chunks to the sink as blocks. Joining the payloads hides
        // where one block ends and the next begins, so records can be compared whatever way they
        // were cut up. The sink is emptied afterwards, so the next call returns only what was sent
        // since.
        EXPECT_TRUE(GrFlushStream(stream));
        Bytes all;
        for (const SeenBlock& b : SplitBlocks(sink.bytes)) all.insert(all.end(), b.payload.begin(), b.payload.end());
        sink.bytes.clear();
        return all;
    }
    // Describes an image at (100, 200) whose destination is twice its pixel size, so a header that
    // mixed up pixel counts and destination extents would fail. Only pointers to the pixels and
    // the palette are stored, so both vectors must outlive the encode call. Stride, row order and
    // source offset keep their defaults until a test sets them.
    static GrImageData Image(DWORD format, DWORD width, DWORD rows, const Bytes& pixels,
                             const Bytes* palette = nullptr) {
        GrImageData image;
        image.x = 100;
        image.y = 200;
        image.width = static_cast<LONG>(width) * 2;
        image.height = static_cast<LONG>(rows) * 2;
        image.pixelsPerRow = width;
        image.rows = rows;
        image.format = format;
        image.pixels = pixels.data();
        image.palette = palette != nullptr ? palette->data() : nullptr;
        return image;
    }
};

TEST_F(ImageEncodeTest, HeaderOfA24BitImage) {
    const Bytes pixels = Pixels(8, 2);  // 2 pixels a row: 6 bytes, padded to 8
    GrImageData image = Image(kImageDepth24, 2, 2, pixels);
    image.srcX = -3;
    image.srcY = 5;
    ASSERT_NE(GrEncodeImage(stream, GrImageOutput{}, image), nullptr);
    // The second group of four bytes is the record length: a 56-byte header plus two rows of 8
    // bytes gives 72. In the flag byte 0x24, 0x20 says that no palette follows and 4 is the 24-bit
    // depth code.
    Bytes expected{0x20, 0, 0x24, 0, 72, 0, 0, 0};
    auto add32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) expected.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    // Left, top, right and bottom. The right edge is 100 + 2 * 2 = 104, because Image() doubles
    // the two pixels of the row.
    for (std::uint32_t v : {100u, 200u, 104u, 204u}) add32(v);             // bounds
    add32(static_cast<std::uint32_t>(-3));                                  // source x
    add32(5);                                                               // source y
    add32(2);                                                               // pixels per row
    add32(2);                                                               // rows
    // Unlike the bounds, the destination is a position followed by a width and a height, hence 4
    // and 4 where the bounds have 104 and 204.
    for (std::uint32_t v : {100u, 200u, 4u, 4u}) add32(v);                 // destination
    expected.insert(expected.end(), pixels.begin(), pixels.end());
    EXPECT_EQ(Sent(), expected);
}

TEST_F(ImageEncodeTest, FlagBytesFollowTheFormatWordAndTheOutput) {
    // Shared by all the cases: the largest image here, 4 pixels of 24 bits in 2 rows, reads 24 of
    // these 32 bytes.
    const Bytes pixels = Pixels(16, 2);
    const Bytes palette2(6, 0x11);
    struct Case {
        const char* name;
        Encoder encode;
        DWORD format;
        bool palette;
        GrImageOutput output;
        BYTE b1, b2, b3;
    };
    const GrImageOutput plain{};
    const GrImageOutput banded{true, false, false};
    const GrImageOutput mono{false, true, false};
    // The format word is spread over the flag bytes. For 0x20804, the 4 joins 0x20 in byte 2, the
    // 0x08 of the second byte goes to byte 3 and the 0x02 of the third byte goes to byte 1. Bit
    // 0x80 stays in byte 2, giving 0xA4, and also keeps the image in colour on monochrome output.
    // Banding adds 0x04 to byte 3. Gray conversion turns depth 4 into 0x32, which is 0x20, 0x10
    // and the 8-bit code 2.
    const Case cases[] = {
        {"24-bit", &GrEncodeImage, 4, false, plain, 0x00, 0x24, 0x00},
        {"from a bit-block transfer", &GrEncodeImage, 0x84, false, plain, 0x00, 0xA4, 0x00},
        {"reduced and host-matched", &GrEncodeImage, 0x20804, false, plain, 0x02, 0x24, 0x08},
        {"banded", &GrEncodeImage, 4, false, banded, 0x00, 0x24, 0x04},
        {"1-bit with palette", &GrEncodeImage, 0, true, plain, 0x00, 0x00, 0x00},
        {"1-bit without palette", &GrEncodeImage, 0, false, banded, 0x00, 0x20, 0x04},
        {"gray on a monochrome printer", &GrEncodeImage, 4, false, mono, 0x00, 0x32, 0x00},
        {"bit-block colour stays colour", &GrEncodeImage, 0x84, false, mono, 0x00, 0xA4, 0x00},
        {"whole keeps colour", &GrEncodeImageWhole, 4, false, mono, 0x00, 0x24, 0x00},
        {"whole keeps the band flag", &GrEncodeImageWhole, 0x84, false, banded, 0x00, 0xA4, 0x04},
        {"per row drops 0x80 and the band flag", &GrEncodeImageRows, 0x20884, false, banded, 0x02, 0x24, 0x08},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the record of the previous case; FirstChunkBytes reads from the start of the
        // stream, so an old record would be checked in place of the new one.
        GrDiscardStream(stream);
        ASSERT_NE(c.encode(stream, c.output, Image(c.format, 4, 2, pixels, c.palette ? &palette2 : nullptr)), nullptr);
        const Bytes record = FirstChunkBytes();
        EXPECT_EQ(record[1], c.b1);
        EXPECT_EQ(record[2], c.b2);
        EXPECT_EQ(record[3], c.b3);
        // The length must also hold where the record is not simply header plus source rows: with
        // gray conversion, and with the 1-bit palette and its two closing bytes.
        EXPECT_EQ(Get32(record, 4), record.size());
    }
}

TEST_F(ImageEncodeTest, MonochromeOutputSendsEightBitGray) {
    // Pixels in memory order blue, green, red; 3 pixels (9 bytes, row of 12).
    const Bytes pixels{0, 0, 255, 0, 255, 0, 255, 0, 0, 0xEE, 0xEE, 0xEE,
                       255, 255, 255, 10, 20, 30, 0, 0, 0, 0xEE, 0xEE, 0xEE};
    ASSERT_NE(GrEncodeImage(stream, GrImageOutput{false, true, false}, Image(kImageDepth24, 3, 2, pixels)), nullptr);
    const Bytes record = Sent();
    // Gray needs one byte a pixel, so 3 pixels pad to a row of 4 instead of the source's 12. The
    // length is therefore 56 + 2 * 4 = 64.
    ASSERT_EQ(record.size(), 56u + 2 * 4);
    EXPECT_EQ(record[2], 0x32);
    EXPECT_EQ(Get32(record, 4), 64u);
    // (r * 306 + g * 601 + b * 117) >> 10, the row padded with zeros.
    const Bytes rows(record.begin() + 56, record.end());
    // Pure red gives 255 * 306 >> 10 = 76, green 149 and blue 29. The weights add up to 1024, so
    // white stays 255. The last pixel has blue 10, green 20 and red 30: 22370 >> 10 = 21. The 0xEE
    // filler of the source rows must not show up in the padding.
    EXPECT_EQ(rows, (Bytes{76, 149, 29, 0, 255, (30 * 306 + 20 * 601 + 10 * 117) >> 10, 0, 0}));
}

TEST_F(ImageEncodeTest, OneBitRowsAfterAPaletteStartTwoBytesEarly) {
    // Rows of 4 and of 8 bytes (the shortest and a longer row).
    for (DWORD width : {16u, 40u}) {
        // 16 pixels take 2 bytes and round up to 4; 40 pixels take 5 bytes and round up to 8.
        const std::size_t rowBytes = width <= 32 ? 4 : 8;
        const Bytes pixels = Pixels(rowBytes, 3);
        const Bytes palette{0xFF, 0xFF, 0xFF, 0, 0, 0};
        for (const NamedEncoder& e : kEncoders) {
            SCOPED_TRACE(std::string(e.name) + " width " + std::to_string(width));
            ASSERT_NE(e.encode(stream, GrImageOutput{}, Image(kImageDepth1, width, 3, pixels, &palette)), nullptr);
            const Bytes record = Sent();
            // The 64 is the 56-byte header, the 6 palette bytes and 2 closing bytes. Header and
            // palette end at 62, which is not a multiple of 4, and the closing bytes bring the
            // total back to one.
            ASSERT_EQ(record.size(), 64 + 3 * rowBytes);
            EXPECT_EQ(Get32(record, 4), record.size());
            EXPECT_EQ(record[2], 0x00);
            EXPECT_EQ(Bytes(record.begin() + 56, record.begin() + 62), palette);
            // The rows follow the palette without a gap, and two zero bytes end the record.
            EXPECT_EQ(Bytes(record.begin() + 62, record.end() - 2), pixels);
            EXPECT_EQ(record[record.size() - 2], 0);
            EXPECT_EQ(record[record.size() - 1], 0);
        }
    }
}

TEST_F(ImageEncodeTest, PalettesOfFourAndEightBitsPrecedeAlignedRows) {
    struct Case {
        DWORD format;
        DWORD width;
        std::size_t paletteBytes;
        std::size_t rowBytes;
    };
    // A 4-bit row of 9 pixels needs 5 bytes and an 8-bit row of 5 pixels needs 5 as well; both
    // round up to 8. The palettes have 16 and 256 entries of 3 bytes. Both sizes are multiples of
    // 4, so the rows start right after them with no shift and no closing bytes.
    for (const Case& c : {Case{kImageDepth4, 9, 48, 8}, Case{kImageDepth8, 5, 768, 8}}) {
        const Bytes pixels = Pixels(c.rowBytes, 2);
        Bytes palette(c.paletteBytes);
        std::iota(palette.begin(), palette.end(), 0);
        for (const NamedEncoder& e : kEncoders) {
            SCOPED_TRACE(std::string(e.name) + " depth " + std::to_string(c.format));
            ASSERT_NE(e.encode(stream, GrImageOutput{}, Image(c.format, c.width, 2, pixels, &palette)), nullptr);
            const Bytes record = Sent();
            ASSERT_EQ(record.size(), 56 + c.paletteBytes + 2 * c.rowBytes);
            // With a palette present the 0x20 bit is absent, which leaves the bare depth code.
            EXPECT_EQ(record[2], c.format);
            EXPECT_EQ(Bytes(record.begin() + 56, record.begin() + 56 + static_cast<std::ptrdiff_t>(c.paletteBytes)),
                      palette);
            EXPECT_EQ(Bytes(record.end() - static_cast<std::ptrdiff_t>(pixels.size()), record.end()), pixels);
        }
    }
}

TEST_F(ImageEncodeTest, RowsGoOutTopRowFirstWhateverTheMemoryOrder) {
    // Three 8-byte rows stored bottom-up: the top row is last in memory.
    const Bytes memory = Pixels(8, 3);
    // The expected order, built independently of the encoders by copying rows 2, 1 and 0 out of
    // memory.
    const Bytes topDown = [&] {
        Bytes b;
        for (int r = 2; r >= 0; --r) b.insert(b.end(), memory.begin() + r * 8, memory.begin() + r * 8 + 8);
        return b;
    }();
    GrImageData image = Image(kImageDepth8, 8, 3, memory);
    // For a bottom-up image the pixel pointer names the top row, here at 2 * 8 = 16, and not the
    // start of the memory. The encoder walks down in addresses from there.
    image.pixels = memory.data() + 16;
    image.bottomUp = true;
    ASSERT_NE(GrEncodeImage(stream, GrImageOutput{}, image), nullptr);
    Bytes record = Sent();
    EXPECT_EQ(Bytes(record.begin() + 56, record.end()), topDown);

    // The same through the bitmap's own (negative) row step.
    image.bottomUp = false;
    // A negative stride already carries the direction, so bottomUp is cleared first; the pixel
    // pointer still names the top row at offset 16.
    image.stride = -8;
    ASSERT_NE(GrEncodeImageRows(stream, GrImageOutput{}, image), nullptr);
    record = Sent();
    EXPECT_EQ(Bytes(record.begin() + 56, record.end()), topDown);

    // Rows wider in memory than in the record: only the record's bytes of each row are sent.
    Bytes wide(3 * 12, 0xEE);
    // Each 12-byte row holds 8 wanted bytes and 4 of 0xEE, so sending the gap between rows would
    // spoil the comparison.
    for (int r = 0; r < 3; ++r) std::memcpy(wide.data() + r * 12, topDown.data() + r * 8, 8);
    // Building the image anew also resets bottomUp and the negative stride left by the steps
    // above.
    image = Image(kImageDepth8, 8, 3, wide);
    image.stride = 12;
    ASSERT_NE(GrEncodeImageWhole(stream, GrImageOutput{}, image), nullptr);
    record = Sent();
    EXPECT_EQ(Bytes(record.begin() + 56, record.end()), topDown);
}

TEST_F(ImageEncodeTest, ImpossibleImagesAppendNothing) {
    const Bytes pixels = Pixels(8, 2);
    struct Case {
        const char* name;
        Encoder encode;
        GrImageData image;
    };
    GrImageData noWidth = Image(kImageDepth8, 0, 2, pixels);
    GrImageData noPixels = Image(kImageDepth8, 8, 2, pixels);
    noPixels.pixels = nullptr;
    GrImageData narrowStride = Image(kImageDepth8, 8, 2, pixels);
    narrowStride.stride = 4;  // rows of 8 bytes cannot be 4 bytes apart
    // A row takes 0x10000 * 3 bytes and there are 0x10000 of them, more than the 32-bit length
    // field can express. Only 16 bytes of pixels stand behind this image, so the encoders must
    // refuse it before they read a row.
    GrImageData huge = Image(kImageDepth24, 0x10000, 0x10000, pixels);  // 12 GiB of rows
    const Case cases[] = {
        {"no width", &GrEncodeImage, noWidth},
        {"no width, per row", &GrEncodeImageRows, noWidth},
        {"no pixels", &GrEncodeImage, noPixels},
        {"no pixels, whole", &GrEncodeImageWhole, noPixels},
        {"narrow stride", &GrEncodeImage, narrowStride},
        {"narrow stride, per row", &GrEncodeImageRows, narrowStride},
        {"too large for a record", &GrEncodeImage, huge},
        {"too large, whole", &GrEncodeImageWhole, huge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.encode(stream, GrImageOutput{}, c.image), nullptr);
        // The stream is not discarded between the cases, so a count of zero shows that none of
        // them so far has left even a header behind.
        EXPECT_EQ(stream->records, 0);
    }
    // The null stream is passed with an image that would be refused anyway; what matters is that
    // the call returns null without touching the stream.
    EXPECT_EQ(GrEncodeImage(nullptr, GrImageOutput{}, noWidth), nullptr);
    // Without the row-size check, a whole record of no width is its header alone.
    ASSERT_NE(GrEncodeImageWhole(stream, GrImageOutput{}, noWidth), nullptr);
    EXPECT_EQ(FirstChunkBytes().size(), 56u);
}

TEST_F(ImageEncodeTest, RowsAreReservedInPiecesOfAtMostOneMebibyte) {
    // 300 rows bytes: 0x100000 / 300 = 3495 rows a piece. Each piece is larger than what is
    // left of its chunk, so each one shows as a block of its own.
    const Bytes pixels = Pixels(300, 5000);
    const Bytes palette(768, 0x42);
    ASSERT_NE(GrEncodeImage(stream, GrImageOutput{}, Image(kImageDepth8, 300, 5000, pixels, &palette)), nullptr);
    ASSERT_TRUE(GrFlushStream(stream));
    std::vector<std::size_t> sizes;
    Bytes all;
    for (const SeenBlock& b : SplitBlocks(sink.bytes)) {
        // Blocks of length zero carry no rows, so they are left out of the size comparison.
        if (b.length != 0) sizes.push_back(b.length);
        all.insert(all.end(), b.payload.begin(), b.payload.end());
    }
    // Header and palette come first as one reservation of 56 + 768 = 824 bytes. Then come 3495
    // full rows, and 5000 - 3495 = 1505 rows remain for the second piece.
    EXPECT_EQ(sizes, (std::vector<std::size_t>{824, 3495 * 300, 1505 * 300}));
    ASSERT_EQ(all.size(), 824 + pixels.size());
    // The header's length covers the whole record, although the rows arrive in later blocks; the
    // pieces are continuations and carry no headers of their own.
    EXPECT_EQ(Get32(all, 4), all.size());
    EXPECT_TRUE(std::equal(pixels.begin(), pixels.end(), all.begin() + 824));

    // A row above 1 MiB goes alone.
    sink.bytes.clear();
    // The width is a multiple of 4, so a row is exactly this long. Dividing 1 MiB by it gives zero
    // rows a piece, and the encoder has to take at least one row to make progress.
    const DWORD width = 0x100004;
    const Bytes big = Pixels(width, 2);
    ASSERT_NE(GrEncodeImage(stream, GrImageOutput{}, Image(kImageDepth8, width, 2, big)), nullptr);
    ASSERT_TRUE(GrFlushStream(stream));
    sizes.clear();
    for (const SeenBlock& b : SplitBlocks(sink.bytes))
        if (b.length != 0) sizes.push_back(b.length);
    // Without a palette the first block is the bare 56-byte header, and each of the two rows
    // follows as its own block.
    EXPECT_EQ(sizes, (std::vector<std::size_t>{56, width, width}));
}

TEST_F(ImageEncodeTest, WholeIsOneReservationAndPerRowOneEachRow) {
    const Bytes pixels = Pixels(4000, 6);  // 24 000 bytes: more than one built-in chunk
    ASSERT_NE(GrEncodeImageWhole(stream, GrImageOutput{}, Image(kImageDepth8, 4000, 6, pixels)), nullptr);
    // The counter goes up once for each reservation and not once for each image, which is what
    // lets this test tell the encoders apart.
    EXPECT_EQ(stream->records, 1);
    const Bytes whole = Sent();
    GrDiscardStream(stream);
    ASSERT_NE(GrEncodeImageRows(stream, GrImageOutput{}, Image(kImageDepth8, 4000, 6, pixels)), nullptr);
    // One reservation for the header and one for each of the 6 rows. The bytes are still the same
    // as those of the whole record, as the next check shows.
    EXPECT_EQ(stream->records, 1 + 6);
    EXPECT_EQ(Sent(), whole);
}

TEST_F(ImageEncodeTest, AFailedPieceKeepsWhatWasAppended) {
    const Bytes pixels = Pixels(300, 5000);
    // The header still fits into the built-in chunk, but the first piece of 3495 * 300 bytes needs
    // a new one. The failure therefore comes after the header has been appended, and a null result
    // does not mean an untouched stream.
    pool.failAfter = 0;  // no chunk can be added
    EXPECT_EQ(GrEncodeImage(stream, GrImageOutput{}, Image(kImageDepth8, 300, 5000, pixels)), nullptr);
    // The header stayed; the caller falls back to the per-row encoder.
    EXPECT_EQ(stream->records, 1);
    EXPECT_EQ(FirstChunkBytes().size(), 56u);
}

// ---- Formats, gray ramps and palettes --------------------------------------------------

TEST(ImageFormatTest, RowBytesOfEngineFormats) {
    struct Case {
        ULONG format;
        LONG width;
        LONG bytes;
    };
    // Rows round up to 4 bytes: 33 pixels of 1 bit need 5 bytes and give 8, and 5 pixels of 24
    // bits need 15 and give 16. Zero stands for no valid row: a width of zero or less, an unknown
    // format such as 7, or a size beyond LONG, as 0x20000000 * 4 = 0x80000000 is.
    const Case cases[] = {
        {BMF_1BPP, 1, 4},     {BMF_1BPP, 32, 4},   {BMF_1BPP, 33, 8},    {BMF_1BPP, 4960, 620},
        {BMF_4BPP, 9, 8},     {BMF_8BPP, 5, 8},    {BMF_16BPP, 3, 8},    {BMF_24BPP, 5, 16},
        {BMF_24BPP, 4960, 14880}, {BMF_32BPP, 3, 12}, {BMF_24BPP, 0, 0}, {BMF_24BPP, -1, 0},
        {7, 10, 0},           {BMF_32BPP, 0x20000000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.format) + " x " + std::to_string(c.width));
        EXPECT_EQ(GrRowBytes(c.format, c.width), c.bytes);
    }
    // The record's row rule and the bitmap's agree for every format the printer reads, so that
    // a bitmap's rows are sent as they lie.
    const std::pair<ULONG, DWORD> depths[] = {
        {BMF_1BPP, kImageDepth1}, {BMF_4BPP, kImageDepth4}, {BMF_8BPP, kImageDepth8}, {BMF_24BPP, kImageDepth24}};
    // Widths up to 70 cross the 4-byte boundaries of 1-bit rows at 33 and 65 pixels, and pass
    // through every remainder for the other depths. The 16-bit and 32-bit formats are left out
    // because they have no depth code of their own.
    for (const auto& [format, depth] : depths)
        for (LONG w = 1; w <= 70; ++w) ASSERT_EQ(GrRowBytes(format, w), static_cast<LONG>(GrImageRowBytes(depth, w)));
}

TEST(ImageFormatTest, DepthCodes) {
    struct Case {
        ULONG format;
        bool native;
        DWORD depth;
    };
    const Case cases[] = {{BMF_1BPP, true, 0}, {BMF_4BPP, true, 1},   {BMF_8BPP, true, 2},
                          {BMF_24BPP, true, 4}, {BMF_16BPP, false, 4}, {BMF_32BPP, false, 4}, {9, false, 4}};
    for (const Case& c : cases) {
        // A value that is no depth code, so an output left unwritten would be noticed. The code is
        // set even when the function returns false: formats that are not native report 4, the
        // 24-bit code they are converted to.
        DWORD depth = 99;
        EXPECT_EQ(GrDepthCodeOf(c.format, &depth), c.native) << c.format;
        EXPECT_EQ(depth, c.depth) << c.format;
    }
}

// Builds evenly spaced gray levels from black to white; multiplying by 0x010101 copies the level
// into all three colour bytes. With 16 entries the step is 255 / 15 = 17, so entry 1 is 0x111111.
// A single entry is not allowed, since it would divide by zero.
std::vector<ULONG> Ramp(ULONG entries) {
    std::vector<ULONG> v(entries);
    for (ULONG i = 0; i < entries; ++i) v[i] = (i * 255 / (entries - 1)) * 0x010101u;
    return v;
}

// The result points into the caller's table, which must outlive it and must not be resized
// meanwhile. flXlate stays zero, so a test that depends on XO_TABLE or another flag sets it
// afterwards.
XLATEOBJ Xlate(std::vector<ULONG>& table) {
    XLATEOBJ x{};
    x.cEntries = static_cast<ULONG>(table.size());
    x.pulXlate = table.data();
    return x;
}

TEST(ImageFormatTest, GrayRamps) {
    std::vector<ULONG> blackWhite{0, 0xFFFFFF}, whiteBlack{0xFFFFFF, 0}, ramp16 = Ramp(16), ramp256 = Ramp(256);
    std::vector<ULONG> off256 = Ramp(256);
    // Changes only the lowest bit of the middle entry, 0x808080 to 0x808081. Checking the ends of
    // the table alone would miss it.
    off256[128] ^= 1;
    std::vector<ULONG> tinted{0, 0xFFFFFE};
    struct Case {
        const char* name;
        std::vector<ULONG>* table;
        ULONG format;
        bool ramp;
    };
    // A ramp must run from black to white, and its entry count must be the one the depth calls
    // for: 2, 16 or 256. That is why the 16-level table passes as 4-bit and fails as 8-bit.
    const Case cases[] = {
        {"black, white", &blackWhite, BMF_1BPP, true},
        {"white, black", &whiteBlack, BMF_1BPP, false},
        {"16 levels", &ramp16, BMF_4BPP, true},
        {"256 levels", &ramp256, BMF_8BPP, true},
        {"one level off", &off256, BMF_8BPP, false},
        {"not gray", &tinted, BMF_1BPP, false},
        {"entries do not match the depth", &ramp16, BMF_8BPP, false},
        {"24-bit has no palette", &blackWhite, BMF_24BPP, false},
    };
    for (const Case& c : cases) {
        XLATEOBJ x = Xlate(*c.table);
        EXPECT_EQ(GrIsGrayRamp(&x, c.format), c.ramp) << c.name;
    }
    EXPECT_FALSE(GrIsGrayRamp(nullptr, BMF_1BPP));
    // An entry count without a table behind it must be refused before any entry is read.
    XLATEOBJ noTable{};
    noTable.cEntries = 2;
    EXPECT_FALSE(GrIsGrayRamp(&noTable, BMF_1BPP));
}

class ImagePaletteTest : public ::testing::Test {
protected:
    // The device is built directly and not enabled through the driver; a memory pool is set up
    // because palettes are allocated from it. The output rules test only needs plain fields.
    void SetUp() override {
        pdev_ = std::make_unique<PrinterDevice>();
        pdev_->pool = GrPoolCreate();
        ASSERT_NE(pdev_->pool, nullptr);
    }
    // The palettes handed out during a test belong to the pool and go away with it, so the tests
    // never free them one by one.
    void TearDown() override { GrPoolDestroy(pdev_->pool); }
    std::unique_ptr<PrinterDevice> pdev_;
};

TEST_F(ImagePaletteTest, EntriesInMemoryOrderPaddedToTheDepthsSize) {
    std::vector<ULONG> whiteBlack{0xFFFFFF, 0};
    XLATEOBJ x = Xlate(whiteBlack);
    BYTE* palette = nullptr;
    ASSERT_TRUE(GrBuildImagePalette(pdev_.get(), &x, BMF_1BPP, kImageDepth1, &palette));
    ASSERT_NE(palette, nullptr);
    EXPECT_EQ(Bytes(palette, palette + 6), (Bytes{0xFF, 0xFF, 0xFF, 0, 0, 0}));

    // Three entries of an 8-bit image: the low three bytes of each, bits 0-7 first; the rest
    // of the 768 bytes zero. An entry count above 256 is cut, never read past.
    std::vector<ULONG> three{0xAA112233, 0x00445566, 0x00778899};
    x = Xlate(three);
    ASSERT_TRUE(GrBuildImagePalette(pdev_.get(), &x, BMF_8BPP, kImageDepth8, &palette));
    ASSERT_NE(palette, nullptr);
    Bytes expected(768, 0);
    const Bytes head{0x33, 0x22, 0x11, 0x66, 0x55, 0x44, 0x99, 0x88, 0x77};
    std::copy(head.begin(), head.end(), expected.begin());
    EXPECT_EQ(Bytes(palette, palette + 768), expected);
    std::vector<ULONG> many(300, 0x010203);
    x = Xlate(many);
    ASSERT_TRUE(GrBuildImagePalette(pdev_.get(), &x, BMF_8BPP, kImageDepth8, &palette));
    // Offset 765 is 255 * 3, the first byte of the last entry, and 0x03 is the low byte of
    // 0x010203. It shows that the palette is filled up to its final entry when the table holds
    // 300.
    EXPECT_EQ(palette[765], 0x03);
}

TEST_F(ImagePaletteTest, NoPaletteForGrayRampsColourOrMissingTables) {
    std::vector<ULONG> blackWhite{0, 0xFFFFFF};
    XLATEOBJ ramp = Xlate(blackWhite);
    XLATEOBJ trivial{};
    trivial.flXlate = XO_TRIVIAL;
    // Starts as a non-null value that is never dereferenced, so the first check proves that the
    // function itself writes null.
    BYTE* palette = reinterpret_cast<BYTE*>(1);
    // Success with a null palette means that the image needs none. False is kept for a palette
    // that was needed but could not be allocated, so callers have to look at both the result and
    // the pointer.
    EXPECT_TRUE(GrBuildImagePalette(pdev_.get(), &ramp, BMF_1BPP, kImageDepth1, &palette));
    EXPECT_EQ(palette, nullptr);
    EXPECT_TRUE(GrBuildImagePalette(pdev_.get(), &trivial, BMF_8BPP, kImageDepth8, &palette));
    EXPECT_EQ(palette, nullptr);
    EXPECT_TRUE(GrBuildImagePalette(pdev_.get(), nullptr, BMF_8BPP, kImageDepth8, &palette));
    EXPECT_EQ(palette, nullptr);
    std::vector<ULONG> colours{0x123456, 0x654321};
    XLATEOBJ x = Xlate(colours);
    EXPECT_TRUE(GrBuildImagePalette(pdev_.get(), &x, BMF_24BPP, kImageDepth24, &palette));
    EXPECT_EQ(palette, nullptr);
    // Without memory the caller must fail.
    EXPECT_FALSE(GrBuildImagePalette(nullptr, &x, BMF_1BPP, kImageDepth1, &palette));
}

TEST_F(ImagePaletteTest, OutputRulesOfThePrinterDevice) {
    struct Case {
        const char* name;
        SHORT banding;
        DWORD machineColor, color, printMethod, apiUse, devmodeBlock;
        bool expectBanding, monochrome, whole;
    };
    // Either a monochrome machine (machineColor 0) or a monochrome page (color 1) is enough for
    // gray output. Print methods 5 and 7, API use and a device-mode block each ask for whole
    // records on their own.
    const Case cases[] = {
        {"colour machine, colour page", 0, 1, 2, 0, 0, 0, false, false, false},
        {"monochrome machine", 1, 0, 2, 0, 0, 0, true, true, false},
        {"monochrome page", 0, 1, 1, 0, 0, 0, false, true, false},
        {"print method 7", 0, 1, 2, 7, 0, 0, false, false, true},
        {"print method 5", 0, 1, 2, 5, 0, 0, false, false, true},
        {"API use", 0, 1, 2, 0, 1, 0, false, false, true},
        {"device-mode block", 0, 1, 2, 0, 0, 1, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The device is shared by all the cases, so every field is written each time; otherwise a
        // setting from one row would leak into the next.
        pdev_->banding = c.banding;
        pdev_->machineColor = c.machineColor;
        pdev_->color = c.color;
        pdev_->printMethod = c.printMethod;
        pdev_->apiUse = c.apiUse;
        pdev_->devmodeBlock = c.devmodeBlock;
        const GrImageOutput out = GrImageOutputOf(pdev_.get());
        EXPECT_EQ(out.banding, c.expectBanding);
        EXPECT_EQ(out.monochrome, c.monochrome);
        EXPECT_EQ(out.whole, c.whole);
    }
}

// ---- Bitmaps placed in a destination ----------------------------------------------------

class CopyImageTest : public GrDriverTest {
protected:
    void SetUp() override {
        GrDriverTest::SetUp();
        pdev_ = Enable(AddReferencePrinter("QSVLC4525.PPD")).record;
        ASSERT_NE(pdev_, nullptr);
        // Plain colour output without banding, whatever the model chose, so the flag bytes in the
        // tests depend only on the image. A test that wants another mode changes the field itself.
        pdev_->banding = 0;
        pdev_->machineColor = 1;
        pdev_->color = 2;
        // Empties the stream, so the first Take() returns only what the test itself appended.
        GrDiscardStream(&pdev_->stream);
        // Taken after the PDEV exists and before any source bitmap is made, so surfaces belonging
        // to the PDEV count towards the baseline.
        surfaces_ = PlatDdiLiveSurfaceCount();
    }
    void TearDown() override {
        // Source bitmaps are unlocked before they are deleted, and both happen before the count is
        // compared. The base class comes last because it disables the PDEV, which would change the
        // number of surfaces.
        for (auto [so, h] : sources_) {
            EngUnlockSurface(so);
            EngDeleteSurface(h);
        }
        // Every temporary bitmap went away.
        EXPECT_EQ(PlatDdiLiveSurfaceCount(), surfaces_);
        GrDriverTest::TearDown();
    }
    // A source bitmap whose byte i holds i * 3 + 1.
    SURFOBJ* Source(ULONG format, LONG cx, LONG cy, bool topDown = true) {
        // A row width of 0 with no bits lets the engine choose the aligned row size and allocate
        // the memory.
        auto h = reinterpret_cast<HSURF>(EngCreateBitmap(SIZEL{cx, cy}, 0, format, topDown ? BMF_TOPDOWN : 0, nullptr));
        EXPECT_NE(h, nullptr);
        SURFOBJ* so = EngLockSurface(h);
        auto* bits = static_cast<BYTE*>(so->pvBits);
        for (ULONG i = 0; i < so->cjBits; ++i) bits[i] = static_cast<BYTE>(i * 3 + 1);
        sources_.push_back({so, h});
        return so;
    }
    static const BYTE* Pixel(const SURFOBJ* so, LONG x, LONG y, LONG bytesPerPixel) {
        // Goes from pvScan0 by lDelta, so the same formula finds row y from the top in bitmaps of
        // either row order. It suits formats with whole bytes per pixel only.
        return static_cast<const BYTE*>(so->pvScan0) + static_cast<std::ptrdiff_t>(y) * so->lDelta + x * bytesPerPixel;
    }
    // The records appended since the last call (all in the built-in chunk here).
    Bytes Take() {
        CommandStream& s = pdev_->stream;
        Bytes out;
        // Reads the built-in chunk up to its write position and nothing beyond it, so a test with
        // larger images would get a truncated record here.
        if (s.first != nullptr) out.assign(s.firstChunk.data, s.firstChunk.head.pos);
        GrDiscardStream(&s);
        return out;
    }

    PrinterDevice* pdev_ = nullptr;
    std::size_t surfaces_ = 0;
    std::vector<std::pair<SURFOBJ*, HSURF>> sources_;
};

TEST_F(CopyImageTest, AMatchingBitmapIsSentFromItsOwnBitsWithItsPalette) {
    SURFOBJ* src = Source(BMF_8BPP, 8, 3);
    std::vector<ULONG> table{0x00112233, 0x00445566};
    XLATEOBJ x = Xlate(table);
    x.flXlate = XO_TABLE | XO_HOST_ICM;
    POINTL at{0, 0};
    RECTL dest{50, 70, 42, 67};  // mirrored edges: placed at the smaller ones
    // The edges 42 to 50 and 67 to 70 give 8 x 3, the exact size of the bitmap, and its format is
    // native. That is what allows the bits to be sent without a temporary copy.
    ASSERT_TRUE(GrCopyImage(pdev_, &x, src, &at, &dest));
    const Bytes r = Take();
    ASSERT_EQ(r.size(), 56u + 768 + 3 * 8);
    EXPECT_EQ(r[2], kImageDepth8);
    EXPECT_EQ(r[3], 0x08);  // host-matched
    EXPECT_EQ(GetS32Of(r, 40), 42);
    EXPECT_EQ(GetS32Of(r, 44), 67);
    EXPECT_EQ(GetS32Of(r, 48), 8);
    EXPECT_EQ(GetS32Of(r, 52), 3);
    EXPECT_EQ(Bytes(r.begin() + 56, r.begin() + 62), (Bytes{0x33, 0x22, 0x11, 0x66, 0x55, 0x44}));
    const auto* bits = static_cast<const BYTE*>(src->pvBits);
    // The rows start at 56 + 768 = 824. The bitmap is top-down with 8-byte rows, so its 24 bytes
    // must appear unchanged.
    EXPECT_EQ(Bytes(r.begin() + 824, r.end()), Bytes(bits, bits + 24));

    // A gray-ramp translation sends no palette.
    std::vector<ULONG> ramp = Ramp(256);
    x = Xlate(ramp);
    ASSERT_TRUE(GrCopyImage(pdev_, &x, src, &at, &dest));
    EXPECT_EQ(Take()[2], kImageNoPalette | kImageDepth8);
}

TEST_F(CopyImageTest, BottomUpBitmapsGoTopRowFirst) {
    SURFOBJ* src = Source(BMF_24BPP, 4, 3, false);
    // Confirms the premise of the test: a negative step means that the top row lies last in
    // memory.
    ASSERT_LT(src->lDelta, 0);
    POINTL at{0, 0};
    RECTL dest{0, 0, 4, 3};
    ASSERT_TRUE(GrCopyImage(pdev_, nullptr, src, &at, &dest));
    const Bytes r = Take();
    ASSERT_EQ(r.size(), 56u + 3 * 12);
    for (LONG y = 0; y < 3; ++y) {
        const BYTE* row = Pixel(src, 0, y, 3);
        EXPECT_EQ(Bytes(r.begin() + 56 + 12 * y, r.begin() + 68 + 12 * y), Bytes(row, row + 12)) << y;
    }
}

TEST_F(CopyImageTest, APartOfATwentyFourBitBitmapIsCutOutDirectly) {
    SURFOBJ* src = Source(BMF_24BPP, 10, 8);
    pdev_->banding = 1;  // the part record carries no output flags
    POINTL at{3, 2};
    RECTL dest{100, 100, 105, 104};
    ASSERT_TRUE(GrCopyImage(pdev_, nullptr, src, &at, &dest));
    const Bytes r = Take();
    const std::size_t rowBytes = 16;  // 5 pixels of 3 bytes, rounded up to 4
    // The bitmap's own rows are longer than the 16 bytes sent here, so each row must be cut out
    // and padded anew.
    ASSERT_EQ(r.size(), 56 + 4 * rowBytes);
    EXPECT_EQ(Bytes(r.begin(), r.begin() + 4), (Bytes{0x20, 0, 0x24, 0}));
    EXPECT_EQ(Get32(r, 4), r.size());
    // The source x is zero although the part began at column 3, because the record holds only the
    // pixels that were cut out.
    EXPECT_EQ(GetS32Of(r, 24), 0);
    EXPECT_EQ(Get32(r, 32), 5u);
    EXPECT_EQ(Get32(r, 36), 4u);
    for (LONG y = 0; y < 4; ++y) {
        const BYTE* row = Pixel(src, 3, 2 + y, 3);
        const auto at56 = r.begin() + 56 + static_cast<std::ptrdiff_t>(rowBytes) * y;
        EXPECT_EQ(Bytes(at56, at56 + 15), Bytes(row, row + 15)) << y;
        // The 16th byte is padding and must be zero, not the byte of the next source pixel that
        // follows in memory.
        EXPECT_EQ(Bytes(at56 + 15, at56 + 16), Bytes{0}) << y;
    }
}

// A 24-bit part of no width or no height inside the bitmap is one record without rows.
TEST_F(CopyImageTest, AnEmptyPartOfATwentyFourBitBitmapIsARecordWithoutRows) {
    SURFOBJ* src = Source(BMF_24BPP, 4, 4);
    POINTL origin{0, 0};
    for (RECTL dest : {RECTL{0, 0, 0, 4}, RECTL{0, 0, 4, 0}}) {
        SCOPED_TRACE(dest.right);
        ASSERT_TRUE(GrCopyImage(pdev_, nullptr, src, &origin, &dest));
        const Bytes r = Take();
        ASSERT_EQ(r.size(), 56u);
        EXPECT_EQ(r[0], 0x20);
        EXPECT_EQ(r[2], 0x24);
        EXPECT_EQ(Get32(r, 4), 56u);
        // Both rectangles start at the origin, so right and bottom are also the width and height.
        // The header keeps the side that is not zero.
        EXPECT_EQ(Get32(r, 32), static_cast<std::uint32_t>(dest.right));
        EXPECT_EQ(Get32(r, 36), static_cast<std::uint32_t>(dest.bottom));
    }
}

TEST_F(CopyImageTest, OtherExtentsAndFormatsGoThroughATemporaryBitmap) {
    // A part reaching past the bitmap: only what exists is sent (a 2 x 2 rest).
    SURFOBJ* src24 = Source(BMF_24BPP, 10, 10);
    // From (8, 8) only 2 of the 10 columns and rows are left, although the destination asks for 5
    // x 5.
    POINTL corner{8, 8};
    RECTL dest{0, 0, 5, 5};
    ASSERT_TRUE(GrCopyImage(pdev_, nullptr, src24, &corner, &dest));
    Bytes r = Take();
    EXPECT_EQ(Get32(r, 32), 2u);
    EXPECT_EQ(Get32(r, 36), 2u);
    // The destination width shrinks with the part, so the remaining 2 pixels are not stretched
    // over 5.
    EXPECT_EQ(GetS32Of(r, 48), 2);
    EXPECT_EQ(Bytes(r.begin() + 56, r.begin() + 62), Bytes(Pixel(src24, 8, 8, 3), Pixel(src24, 8, 8, 3) + 6));

    // An 8-bit part keeps its depth and palette.
    SURFOBJ* src8 = Source(BMF_8BPP, 16, 4);
    std::vector<ULONG> table{0x0000FF};
    XLATEOBJ x = Xlate(table);
    x.flXlate = XO_TABLE;
    POINTL at{4, 1};
    dest = RECTL{10, 10, 18, 12};
    ASSERT_TRUE(GrCopyImage(pdev_, &x, src8, &at, &dest));
    r = Take();
    // One table entry still yields the full 768-byte palette, since its size follows from the
    // depth. The 8 x 2 part adds two rows of 8 bytes.
    ASSERT_EQ(r.size(), 56u + 768 + 2 * 8);
    EXPECT_EQ(r[2], kImageDepth8);
    EXPECT_EQ(Bytes(r.begin() + 824, r.begin() + 832), Bytes(Pixel(src8, 4, 1, 1), Pixel(src8, 4, 1, 1) + 8));
    EXPECT_EQ(Bytes(r.begin() + 832, r.end()), Bytes(Pixel(src8, 4, 2, 1), Pixel(src8, 4, 2, 1) + 8));

    // A format the printer does not read becomes 24-bit.
    SURFOBJ* src32 = Source(BMF_32BPP, 3, 2);
    POINTL origin{0, 0};
    dest = RECTL{0, 0, 3, 2};
    ASSERT_TRUE(GrCopyImage(pdev_, nullptr, src32, &origin, &dest));
    r = Take();
    EXPECT_EQ(r[2], kImageNoPalette | kImageDepth24);
    // Three pixels of 3 bytes make 9, rounded up to 12 a row. The fourth byte of each 32-bit pixel
    // is dropped, as the next check shows for the first one.
    ASSERT_EQ(r.size(), 56u + 2 * 12);
    EXPECT_EQ(Bytes(r.begin() + 56, r.begin() + 59), Bytes(Pixel(src32, 0, 0, 4), Pixel(src32, 0, 0, 4) + 3));
}

TEST_F(CopyImageTest, FailuresAndEmptyParts) {
    SURFOBJ* src = Source(BMF_8BPP, 16, 4);
    RECTL dest{0, 0, 4, 4};
    POINTL outside{20, 0};
    EXPECT_FALSE(GrCopyImage(pdev_, nullptr, src, &outside, &dest));  // nothing of the source there
    POINTL negative{-1, 0};
    EXPECT_FALSE(GrCopyImage(pdev_, nullptr, src, &negative, &dest));
    // Starting at column 1 makes this a part of an 8-bit bitmap, which needs a temporary surface.
    // Starting at column 0 with the full extent would not reach the failure set up next.
    POINTL at{1, 0};
    PlatDdiFailSurfaces(true);
    EXPECT_FALSE(GrCopyImage(pdev_, nullptr, src, &at, &dest));
    // The switch stays on until it is cleared, and later surface creation would fail with it.
    PlatDdiFailSurfaces(false);
    // None of the failed calls so far may have appended a header or part of a record.
    EXPECT_EQ(Take(), Bytes{});
    EXPECT_FALSE(GrCopyImage(nullptr, nullptr, src, &at, &dest));
    EXPECT_FALSE(GrCopyImage(pdev_, nullptr, nullptr, &at, &dest));
    EXPECT_FALSE(GrCopyImage(pdev_, nullptr, src, &at, nullptr));
    HSURF temp = nullptr;
    // A width of zero and an unknown format are both refused, and the handle must still be null
    // afterwards, so a caller has nothing to delete.
    EXPECT_EQ(GrCreateTempSurface(pdev_, &temp, 0, 5, BMF_24BPP), nullptr);
    EXPECT_EQ(GrCreateTempSurface(pdev_, &temp, 5, 5, 99), nullptr);
    EXPECT_EQ(temp, nullptr);
}

}  // namespace
