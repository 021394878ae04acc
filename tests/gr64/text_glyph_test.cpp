// Glyph packing (every worked example, a round trip of random bitmaps through our unpacker,
// the capacity limit) and the glyph cache (buckets, chains, generations, clearing).
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "device_record.h"
#include "text_glyph_cache.h"
#include "text_glyph_pack.h"

namespace {

using Bytes = std::vector<BYTE>;

// Returns the packed bytes cut to their real length. An all-zero input gives an empty result,
// which stays distinct from the marker for a failed fit.
Bytes Pack(const Bytes& in, std::size_t capacity = 4096) {
    Bytes out(capacity);
    const long n = GrPackGlyphBits(in.data(), in.size(), out.data(), out.size());
    // The marker cannot be mistaken for packed data: 0xEE has the repeat bit 0x80 set, and a
    // repeat needs a byte after its header.
    if (n < 0) return {0xEE};  // marks "did not fit"
    out.resize(static_cast<std::size_t>(n));
    return out;
}

// The closing byte must be nonzero for the zeros to show up in the packed form, because trailing
// zeros are dropped.
Bytes Zeros(std::size_t n, BYTE then) {
    Bytes b(n, 0);
    b.push_back(then);
    return b;
}

TEST(GlyphPacking, WorkedExamples) {
    struct Case {
        const char* name;
        Bytes input;
        Bytes packed;
    };
    // In a header, 0x80 marks a repeat, the next four bits count the zeros before it and the low
    // three bits hold m. A literal has m + 1 bytes, a repeat m + 2. So 0x92 is two zeros, then
    // four copies. A count of 15 or an m of 7 goes on in extra bytes, and 0xFF means another
    // follows: 300 is 15 + 255 + 30.
    const Case cases[] = {
        {"repeat after two zeros", {0, 0, 5, 5, 5, 5}, {0x92, 0x05}},
        {"literal of three", {1, 2, 3}, {0x02, 0x01, 0x02, 0x03}},
        {"trailing zeros are dropped", {1, 0, 0, 0}, {0x00, 0x01}},
        {"twenty zeros extend the count", Zeros(20, 7), {0x78, 0x05, 0x07}},
        {"three hundred zeros chain 0xFF", Zeros(300, 7), {0x78, 0xFF, 0x1E, 0x07}},
        {"twelve equal bytes extend the length", Bytes(12, 9), {0x87, 0x03, 0x09}},
        {"a run of four leaves the literal", {1, 2, 2, 2, 2, 3}, {0x00, 0x01, 0x82, 0x02, 0x00, 0x03}},
        {"a run of three inside a literal", {1, 2, 2, 2, 3}, {0x04, 0x01, 0x02, 0x02, 0x02, 0x03}},
        {"a run of three before a zero", {1, 2, 2, 2, 0}, {0x00, 0x01, 0x81, 0x02}},
        {"all zero packs to nothing", Bytes(40, 0), {}},
        {"a rest of exactly 255 is 0xFF 0x00", Zeros(15 + 255, 1), {0x78, 0xFF, 0x00, 0x01}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Pack(c.input), c.packed);
        Bytes back;
        // The unpacker needs the original size, since dropped trailing zeros are recorded nowhere
        // in the packed bytes.
        ASSERT_TRUE(GrUnpackGlyphBits(c.packed.data(), c.packed.size(), c.input.size(), back));
        EXPECT_EQ(back, c.input);
    }
}

TEST(GlyphPacking, OutputNeverPassesTheCapacity) {
    const Bytes in = {1, 2, 3, 4, 5, 6, 7, 8};
    // Header, length extension (m = 7 is extended by 0) and eight literal bytes fit exactly.
    EXPECT_EQ(Pack(in, 10), (Bytes{0x07, 0x00, 1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(Pack(in, 9), Bytes{0xEE});   // the literal would not fit whole
    // This input needs two bytes, a header and the repeated 5, so a capacity of one fails.
    EXPECT_EQ(Pack({0, 0, 5, 5, 5}, 1), Bytes{0xEE});
    // GrPackGlyph turns "does not fit" and "all zero" into 0: the caller sends raw rows.
    Bytes out(4);
    EXPECT_EQ(GrPackGlyph(in.data(), out.data(), 4, 2, 4), 0u);
    const Bytes blank(8, 0);
    EXPECT_EQ(GrPackGlyph(blank.data(), out.data(), 4, 2, 4), 0u);
    const Bytes runs = {0, 0, 0, 0, 9, 9, 9, 9};
    // Four zeros and four nines fit one repeat record: a header and the byte 9.
    EXPECT_EQ(GrPackGlyph(runs.data(), out.data(), 4, 2, 4), 2u);
}

TEST(GlyphPacking, RandomBitmapsSurviveTheRoundTrip) {
    // The fixed seed makes mt19937 yield the same sequence on each run, so a failing round number
    // can be reproduced.
    std::mt19937 rng(1234);
    for (int round = 0; round < 400; ++round) {
        const std::size_t n = rng() % 700;
        Bytes in(n);
        // Sparse, runny and noisy bitmaps alike.
        const int style = round % 3;
        for (std::size_t i = 0; i < n; ++i) {
            const unsigned r = rng();
            // Style 0 leaves about four bytes in five zero, style 1 draws from 0x00, 0x55 and
            // 0xAA, and style 2 takes arbitrary values, which mostly end up in literals.
            in[i] = style == 0 ? (r % 5 == 0 ? static_cast<BYTE>(r >> 8) : 0)
                    : style == 1 ? static_cast<BYTE>((i / (1 + r % 7)) % 3 * 0x55)
                                 : static_cast<BYTE>(r >> 4);
        }
        // The capacity lies well above the input size, so the marker for a failed fit counts as an
        // error here.
        const Bytes packed = Pack(in, 2 * n + 64);
        ASSERT_NE(packed, Bytes{0xEE}) << round;
        Bytes back;
        ASSERT_TRUE(GrUnpackGlyphBits(packed.data(), packed.size(), n, back)) << round;
        ASSERT_EQ(back, in) << round;
    }
}

TEST(GlyphPacking, TheUnpackerRefusesMalformedData) {
    Bytes out;
    const Bytes cases[] = {
        {0x02, 0x01},        // literal of three with one byte
        {0x80},              // repeat without its byte
        {0x78, 0xFF},        // extension cut off
        {0x87, 0x03, 0x09},  // twelve bytes into a smaller bitmap
    };
    for (const Bytes& c : cases) EXPECT_FALSE(GrUnpackGlyphBits(c.data(), c.size(), 8, out));
}

// Provides a bare device with just the magic values and a memory pool, which is what the cache
// functions work on here. The pool belongs to the fixture and is created and destroyed around each
// test.
class GlyphCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        pdev_.magic = kPdevMagic;
        pdev_.magicEnd = kPdevMagic;
        pdev_.pool = GrPoolCreate();
        ASSERT_NE(pdev_.pool, nullptr);
    }
    void TearDown() override { GrPoolDestroy(pdev_.pool); }

    // Counts the pool's blocks by walking its list; this relies on each block starting with the
    // pointer to the next one.
    int PoolBlocks() const {
        int n = 0;
        for (void* p = pdev_.pool->head; p != nullptr; p = *static_cast<void**>(p)) ++n;
        return n;
    }

    PrinterDevice pdev_{};
};

TEST_F(GlyphCacheTest, ABucketKeepsEveryEntryOfItsChain) {
    // The bucket is the low ten bits of font id, generation and code added up: 0x1044 gives 0x44.
    EXPECT_EQ(GrGlyphBucket(&pdev_, 0x1000, 3, 0x41), (0x1000 + 3 + 0x41) & 0x3FF);
    // Four keys of one bucket (the sum is the same), and one that differs in code kind only.
    const int b = GrGlyphBucket(&pdev_, 100, 0, 10);
    for (DWORD id : {100u, 101u, 102u, 103u}) {
        const WORD code = static_cast<WORD>(110 - id);
        ASSERT_EQ(GrGlyphBucket(&pdev_, id, 0, code), b);
        ASSERT_NE(GrAddGlyph(&pdev_, b, id, 0, code, 2), nullptr);
    }
    for (DWORD id : {100u, 101u, 102u, 103u}) EXPECT_EQ(GrFindGlyph(&pdev_, b, id, 0, static_cast<WORD>(110 - id), 2), 1);
    // Each lookup passes the right bucket but differs in one part of the key, the code kind here
    // and the generation on the next line, so the whole key must be compared and not the bucket
    // alone.
    EXPECT_EQ(GrFindGlyph(&pdev_, b, 100, 0, 10, 3), 0);
    EXPECT_EQ(GrFindGlyph(&pdev_, b, 100, 1, 10, 2), 0);
    // Buckets run from 0 to 1023; an index outside them finds nothing and adds nothing.
    EXPECT_EQ(GrFindGlyph(&pdev_, 1024, 100, 0, 10, 2), 0);
    EXPECT_EQ(GrAddGlyph(&pdev_, 1024, 100, 0, 10, 2), nullptr);
    EXPECT_EQ(GrAddGlyph(&pdev_, -1, 100, 0, 10, 2), nullptr);
}

TEST_F(GlyphCacheTest, ClearingEmptiesTheBucketsAdvancesTheGenerationAndFreesEntries) {
    // The baseline is measured rather than assumed to be 0, so blocks the pool may already hold do
    // not disturb the counts.
    const int empty = PoolBlocks();
    // 3000 consecutive codes over 1024 buckets put two or three entries in each, so clearing has
    // to free whole chains and not just their heads.
    for (WORD code = 0; code < 3000; ++code) {
        const int b = GrGlyphBucket(&pdev_, 7, pdev_.glyphGeneration, code);
        ASSERT_NE(GrAddGlyph(&pdev_, b, 7, pdev_.glyphGeneration, code, 2), nullptr);
    }
    EXPECT_EQ(PoolBlocks(), empty + 3000);
    EXPECT_TRUE(GrClearGlyphCache(&pdev_));
    EXPECT_EQ(pdev_.glyphGeneration, 1);
    for (void* head : pdev_.glyphCache) EXPECT_EQ(head, nullptr);
    EXPECT_EQ(GrFindGlyph(&pdev_, GrGlyphBucket(&pdev_, 7, 0, 5), 7, 0, 5, 2), 0);
    // Every entry went back to the pool.
    EXPECT_EQ(PoolBlocks(), empty);
    // The cleared cache must accept the same codes again, now under generation 1.
    for (WORD code = 0; code < 3000; ++code) {
        const int b = GrGlyphBucket(&pdev_, 7, 1, code);
        ASSERT_NE(GrAddGlyph(&pdev_, b, 7, 1, code, 2), nullptr);
    }
    EXPECT_EQ(GrFindGlyph(&pdev_, GrGlyphBucket(&pdev_, 7, 1, 2999), 7, 1, 2999, 2), 1);

    // The generation is a 16-bit count, so clearing at 0xFFFF wraps it to 0.
    pdev_.glyphGeneration = 0xFFFF;
    GrClearGlyphCache(&pdev_);
    EXPECT_EQ(pdev_.glyphGeneration, 0);
}

}  // namespace
