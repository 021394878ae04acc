// Complex clips as clip paths (and the clip cache that spares them), and clip regions sent as
// span records.
#include <algorithm>
#include <vector>

#include "path_fixture.h"
#include "path_records.h"
#include "state_clip.h"
#include "state_page.h"
#include "stream_records.h"

namespace {

using namespace path_test;

class ClipTest : public PathFixture {};

struct Span {
    std::int32_t y, x0, x1;
    bool operator==(const Span& o) const { return y == o.y && x0 == o.x0 && x1 == o.x1; }
};

// Spans start at byte 24. The kSpans32Bit flag decides between three 32-bit values (12 bytes) and
// three 16-bit values (6 bytes) per span, in both cases y, first x, last x. A tail shorter than
// one span is ignored.
std::vector<Span> Spans(const PageRecord& r) {
    std::vector<Span> out;
    const bool wide = (r.bytes[2] & kSpans32Bit) != 0;
    const size_t size = wide ? 12 : 6;
    for (size_t i = 24; i + size <= r.bytes.size(); i += size) {
        const std::uint8_t* p = r.bytes.data() + i;
        out.push_back(wide ? Span{GetS32(p), GetS32(p + 4), GetS32(p + 8)}
                           : Span{GetS16(p), GetS16(p + 2), GetS16(p + 4)});
    }
    return out;
}

// The steps share one printer state, so their order matters: send, repeat, turn off, turn off
// again, then a page reset. Id 42 is not zero, which lets the repeat be answered from the cache.
TEST_F(ClipTest, AComplexClipIsAClipPathSparedWhileCached) {
    PlatClip clip({{0, 0, 10, 10}, {20, 0, 30, 10}}, DC_COMPLEX, 42);
    const LONG_PTR first = GrSelectClip(pdev_, clip.object());
    ASSERT_GT(first, 0);
    auto recs = TakeRecords();
    ASSERT_EQ(recs.size(), 1u);
    EXPECT_EQ(recs[0].opcode, 0x12);
    EXPECT_EQ(recs[0].bytes[2], kPathClip | kPathClosedBit | kPathSubpathsBit);
    EXPECT_EQ(GetS32(recs[0].bytes.data() + 16), 30);  // bounds right

    // The same region again: the cached record, nothing sent.
    EXPECT_EQ(GrSelectClip(pdev_, clip.object()), first);
    EXPECT_EQ(TakeAll(), Bytes{});

    // Without a clip the printer's clip is turned off once.
    EXPECT_EQ(GrSelectClip(pdev_, nullptr), 0);
    EXPECT_EQ(Opcodes(TakeRecords()), (std::vector<std::uint8_t>{0x37}));
    EXPECT_EQ(GrSelectClip(pdev_, nullptr), 0);
    EXPECT_EQ(TakeAll(), Bytes{});

    // After a page start the region is sent again.
    ASSERT_GT(GrSelectClip(pdev_, clip.object()), 0);
    TakeAll();
    GrResetPageStateCaches(pdev_);
    ASSERT_GT(GrSelectClip(pdev_, clip.object()), 0);
    EXPECT_EQ(Opcodes(TakeRecords()), (std::vector<std::uint8_t>{0x12}));
}

// A complex clip is recognised by its id alone and id 0 identifies no region, so the second pass
// must send the path again although the clip object is unchanged.
TEST_F(ClipTest, AComplexClipWithoutAnIdIsSentEveryTime) {
    PlatClip clip({{0, 0, 4, 4}}, DC_COMPLEX, 0);
    for (int i = 0; i < 2; ++i) {
        ASSERT_GT(GrSelectClip(pdev_, clip.object()), 0);
        EXPECT_EQ(Opcodes(TakeRecords()), (std::vector<std::uint8_t>{0x12})) << i;
    }
}

TEST_F(ClipTest, AMissingOrUnwritableClipPathGivesMinusOne) {
    PlatClip clip({{0, 0, 4, 4}}, DC_COMPLEX, 5);
    PlatDdiFailClipPaths(true);
    EXPECT_EQ(GrSelectClip(pdev_, clip.object()), -1);
    PlatDdiFailClipPaths(false);
    // The engine gives the path again here, so this -1 comes from the stream and not from the
    // path.
    BreakStream();
    EXPECT_EQ(GrSelectClip(pdev_, clip.object()), -1);
    Recover();
    // Neither failure was cached.
    ASSERT_GT(GrSelectClip(pdev_, clip.object()), 0);
    EXPECT_EQ(Opcodes(TakeRecords()), (std::vector<std::uint8_t>{0x12}));
}

TEST_F(ClipTest, OneSpanPerDotRowOfEachRectangle) {
    // Right and bottom edges are exclusive: {10, 20, 30, 22} covers rows 20 and 21, x 10 to 29.
    // The second rectangle has both pairs swapped and is read as {1, 29, 5, 30}, which is row 29,
    // x 1 to 4.
    PlatClip clip({{10, 20, 30, 22}, {5, 30, 1, 29}}, DC_COMPLEX, 1);
    const RECTL bounds{0, 0, 100, 100};
    BYTE* last = GrSendClipSpans(&pdev_->stream, clip.object(), &bounds);
    ASSERT_NE(last, nullptr);
    const auto recs = TakeRecords();
    ASSERT_EQ(recs.size(), 1u);
    EXPECT_EQ(recs[0].bytes[2], kSpansFirst | kSpansLast);
    EXPECT_EQ(GetS32(recs[0].bytes.data() + 16), 100);
    // A rectangle given the wrong way round is taken in order.
    EXPECT_EQ(Spans(recs[0]), (std::vector<Span>{{20, 10, 29}, {21, 10, 29}, {29, 1, 4}}));
}

// The first record carries 0x02 and later ones 0x04; 0x08 marks the last and 0x10 marks 32-bit
// spans. A region that fits one record is first and last at once, 0x0A.
TEST_F(ClipTest, LongRegionsAreSplitIntoRecordsOfTwoThousandSpans) {
    struct Case {
        const char* name;
        LONG rows;
        // The bounds decide the span width: with a right edge of 40000 the spans are 32-bit even
        // though x 7 to 8 would fit 16 bits.
        RECTL bounds;
        std::vector<std::uint8_t> flags;
        std::vector<size_t> counts;
    } cases[] = {
        {"4500 rows", 4500, {0, 0, 50, 5000}, {0x02, 0x04, 0x0C}, {2000, 2000, 500}},
        {"exactly 2000 rows", 2000, {0, 0, 50, 5000}, {0x0A}, {2000}},
        {"2001 rows", 2001, {0, 0, 50, 5000}, {0x02, 0x0C}, {2000, 1}},
        {"wide bounds", 3, {0, 0, 40000, 10}, {0x1A}, {3}},
        {"wide and split", 2500, {0, 0, 40000, 5000}, {0x12, 0x1C}, {2000, 500}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlatClip clip({{7, 100, 9, 100 + c.rows}}, DC_COMPLEX, 1);
        ASSERT_NE(GrSendClipSpans(&pdev_->stream, clip.object(), &c.bounds), nullptr);
        const auto recs = TakeRecords();
        ASSERT_EQ(recs.size(), c.flags.size());
        // y is the first row expected in each record, so a row lost or repeated at a split shows.
        // For 2001 rows the records start at 100 and 2100, and y ends at 2101.
        LONG y = 100;
        for (size_t i = 0; i < recs.size(); ++i) {
            EXPECT_EQ(recs[i].opcode, 0x13);
            EXPECT_EQ(recs[i].bytes[2], c.flags[i]) << i;
            const auto spans = Spans(recs[i]);
            ASSERT_EQ(spans.size(), c.counts[i]) << i;
            EXPECT_EQ(spans.front(), (Span{y, 7, 8})) << i;
            y += static_cast<LONG>(spans.size());
        }
        EXPECT_EQ(y, 100 + c.rows);
    }
}

TEST_F(ClipTest, NoSpansOrAFailedRecordGiveNull) {
    const RECTL bounds{0, 0, 10, 10};
    // Top and bottom are both 5, so the rectangle has no dot row and yields no span.
    PlatClip empty({{3, 5, 8, 5}}, DC_COMPLEX, 1);
    EXPECT_EQ(GrSendClipSpans(&pdev_->stream, empty.object(), &bounds), nullptr);
    CLIPOBJ foreign{};
    foreign.iDComplexity = DC_COMPLEX;
    EXPECT_EQ(GrSendClipSpans(&pdev_->stream, &foreign, &bounds), nullptr);
    EXPECT_EQ(TakeAll(), Bytes{});

    PlatClip clip({{0, 0, 4, 4}}, DC_COMPLEX, 1);
    BreakStream();
    EXPECT_EQ(GrSendClipSpans(&pdev_->stream, clip.object(), &bounds), nullptr);
    Recover();
}

}  // namespace
