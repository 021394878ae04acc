// The command stream: chunking, the flush threshold, block framing, the writer and its
// failures, raw mode, and the template blocks.
#include <cstring>
#include <string>

#include "stream_harness.h"
#include "stream_chunks.h"

namespace {

using CommandStreamTest = StreamHarness;

// SetUp has already reset the stream, so this pins the state the other tests start from: first and
// current both name the built-in chunk and all of its 10240 bytes are free.
TEST_F(CommandStreamTest, ResetLeavesTheBuiltInChunkAloneAndEmpty) {
    EXPECT_EQ(stream->first, &stream->firstChunk.head);
    EXPECT_EQ(stream->current, stream->first);
    EXPECT_EQ(stream->first->next, nullptr);
    EXPECT_EQ(stream->first->pos, stream->firstChunk.data);
    EXPECT_EQ(stream->first->end - stream->first->pos, 10240);
    EXPECT_EQ(stream->buffered, 0u);
    EXPECT_EQ(stream->records, 0);
}

TEST_F(CommandStreamTest, ConsecutiveReservationsFollowOneAnother) {
    BYTE* a = GrReserveCommand(stream, 16);
    BYTE* b = GrReserveCommand(stream, 24);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(b, a + 16);
    EXPECT_EQ(stream->buffered, 40u);
    EXPECT_EQ(stream->records, 2);
    EXPECT_EQ(ChunkCount(), 1u);
    // A request for zero bytes yields null, the same result as a failed reservation, and adds
    // nothing to the chunk.
    EXPECT_EQ(GrReserveCommand(stream, 0), nullptr);
}

// Which reservations fit the built-in chunk, and how large an added chunk is.
TEST_F(CommandStreamTest, ChunkSizesFollowTheReservation) {
    struct Case {
        std::size_t already;  // bytes reserved before
        std::size_t n;
        bool added;
        std::size_t addedBytes;
    };
    // A request fits only when it is strictly smaller than the room left: 10239 stays, 10240 does
    // not, and after 10236 bytes the last 4 cannot be used. An added chunk holds the request
    // rounded up to a multiple of 10240, so 10241 gives 20480 and 20481 gives 30720.
    const Case cases[] = {
        {0, 10239, false, 0},     {0, 10240, true, 10240},  {0, 10241, true, 20480},
        {0, 20480, true, 20480},  {0, 20481, true, 30720},  {10236, 4, true, 10240},
        {10232, 4, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("already " + std::to_string(c.already) + " n " + std::to_string(c.n));
        // Drops the chunk an earlier case added, so that each case starts with the whole built-in
        // chunk free.
        GrDiscardStream(stream);
        if (c.already != 0) ASSERT_NE(GrReserveCommand(stream, c.already), nullptr);
        BYTE* p = GrReserveCommand(stream, c.n);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(ChunkCount(), c.added ? 2u : 1u);
        if (c.added) {
            StreamChunk* chunk = stream->first->next;
            EXPECT_EQ(chunk, stream->current);
            EXPECT_EQ(static_cast<std::size_t>(chunk->end - reinterpret_cast<BYTE*>(chunk + 1)), c.addedBytes);
            EXPECT_EQ(p, reinterpret_cast<BYTE*>(chunk + 1));
        }
    }
}

TEST_F(CommandStreamTest, FlushSendsEveryChunkAsOneBlockAndEmptiesTheStream) {
    BYTE* a = GrReserveCommand(stream, 8);
    std::memset(a, 0xA1, 8);
    BYTE* b = GrReserveCommand(stream, 10240);  // not below the room left: a chunk of its own
    std::memset(b, 0xB2, 10240);
    ASSERT_EQ(ChunkCount(), 2u);
    ASSERT_TRUE(GrFlushStream(stream));

    const auto blocks = SplitBlocks(sink.bytes);
    // Blocks come out in chain order, one for each chunk, and carry only the filled bytes: 8 from
    // the first chunk, not its 10240.
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[0].type, 0xF5);
    EXPECT_EQ(blocks[0].length, 8u);
    EXPECT_EQ(blocks[0].payload, std::vector<std::uint8_t>(8, 0xA1));
    EXPECT_EQ(blocks[1].type, 0xF5);
    EXPECT_EQ(blocks[1].length, 10240u);
    EXPECT_EQ(blocks[1].payload, std::vector<std::uint8_t>(10240, 0xB2));
    EXPECT_EQ(ChunkCount(), 1u);
    EXPECT_EQ(stream->buffered, 0u);
    EXPECT_EQ(stream->records, 0);
    // The added chunk lives until the flush, which gives it back to the pool.
    EXPECT_EQ(pool.allocations, 1);
    EXPECT_EQ(pool.frees, 1);
}

TEST_F(CommandStreamTest, AnUnusedBuiltInChunkGoesOutAsAnEmptyBlock) {
    ASSERT_NE(GrReserveCommand(stream, 10240), nullptr);
    ASSERT_TRUE(GrFlushStream(stream));
    const auto blocks = SplitBlocks(sink.bytes);
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[0].length, 0u);
    EXPECT_EQ(blocks[1].length, 10240u);
}

TEST_F(CommandStreamTest, FlushOfAnEmptyStreamWritesNothing) {
    // With nothing buffered the flush succeeds without needing an output;
    // FlushWithoutABoundSinkFails shows the opposite case, where bytes are waiting.
    GrBindStreamOutput(stream, nullptr, 0, nullptr);  // not even a sink is needed
    EXPECT_TRUE(GrFlushStream(stream));
    EXPECT_TRUE(sink.pieces.empty());
    EXPECT_EQ(flags, 0u);
}

// The stream is sent first when more than 1 MiB was reserved and a new chunk is needed.
TEST_F(CommandStreamTest, ReservationAboveTheThresholdFlushesFirst) {
    int reserved = 0;
    // Each 10000-byte request leaves only 240 bytes in its chunk, so every pass after the first
    // adds a chunk. After 104 passes the total is 1,040,000, still not above the threshold, so one
    // more pass runs.
    while (stream->buffered <= kStreamFlushThreshold) {
        ASSERT_NE(GrReserveCommand(stream, 10000), nullptr);
        ++reserved;
    }
    EXPECT_EQ(reserved, 105);  // 105 * 10000 = 1,050,000 > 1,048,576
    // Crossing the threshold sends nothing by itself; the check waits for the next request that
    // needs a new chunk.
    EXPECT_TRUE(sink.bytes.empty());

    // Request 106 does not fit, so the 105 filled chunks go out first. Only then is it placed,
    // which leaves it as the sole record in the totals.
    ASSERT_NE(GrReserveCommand(stream, 10000), nullptr);
    auto blocks = SplitBlocks(sink.bytes);
    ASSERT_EQ(blocks.size(), 105u);
    std::size_t data = 0;
    for (const auto& b : blocks) data += b.length;
    EXPECT_EQ(data, 1050000u);
    EXPECT_EQ(stream->buffered, 10000u);
    EXPECT_EQ(stream->records, 1);

    // The emptied built-in chunk stays first, so it goes out as an empty block next time.
    sink.bytes.clear();
    ASSERT_TRUE(GrFlushStream(stream));
    blocks = SplitBlocks(sink.bytes);
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[0].length, 0u);
    EXPECT_EQ(blocks[1].length, 10000u);
}

// Trimmed records count with their reserved size towards the threshold.
TEST_F(CommandStreamTest, ThresholdCountsReservedNotTrimmedBytes) {
    int reserved = 0;
    // Thirty trimmed records fill 240 bytes of a chunk and leave exactly 10000, which is not
    // enough for the next request. The total passes the threshold at record 105, but a new chunk
    // is next needed at record 121, and that one triggers the flush. If trimmed sizes counted,
    // 1000 records would reach only 8000 bytes and the loop would run to its bound.
    while (sink.bytes.empty() && reserved < 1000) {
        BYTE* p = GrReserveCommand(stream, 10000);
        ASSERT_NE(p, nullptr);
        GrTrimCommand(stream, p + 8);
        ++reserved;
    }
    ASSERT_FALSE(sink.bytes.empty());
    EXPECT_LT(reserved, 200);
    std::size_t data = 0;
    for (const auto& b : SplitBlocks(sink.bytes)) data += b.length;
    // The last record triggered the flush and sits in the new chunk, so it is not in the output:
    // 120 records give 960 bytes.
    EXPECT_EQ(data, 8u * static_cast<std::size_t>(reserved - 1));
}

TEST_F(CommandStreamTest, TrimRoundsUpToFourAndIgnoresForeignEnds) {
    BYTE* p = GrReserveCommand(stream, 40);
    // Thirteen used bytes become 16. Trimming moves only the write position, so buffered keeps the
    // 40 bytes that were reserved.
    GrTrimCommand(stream, p + 13);
    EXPECT_EQ(stream->current->pos, p + 16);
    EXPECT_EQ(stream->buffered, 40u);
    GrTrimCommand(stream, p + 40);  // beyond the write position: ignored
    EXPECT_EQ(stream->current->pos, p + 16);
    GrTrimCommand(stream, p - 1);  // before the chunk: ignored
    EXPECT_EQ(stream->current->pos, p + 16);
    // The tail released by the trim is handed out again, so nothing may be written past the
    // trimmed end afterwards.
    EXPECT_EQ(GrReserveCommand(stream, 4), p + 16);
}

TEST_F(CommandStreamTest, WritesGoOutInPiecesOfAtMost4096Bytes) {
    std::vector<std::uint8_t> data(10000);
    // Neighbouring bytes differ and the pattern repeats only every 256 bytes, so a byte dropped or
    // doubled at a piece boundary would show.
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i * 7);
    ASSERT_TRUE(GrWriteOutput(stream, data.data(), data.size()));
    EXPECT_EQ(sink.pieces, (std::vector<DWORD>{4096, 4096, 1808}));
    EXPECT_EQ(sink.bytes, data);
}

TEST_F(CommandStreamTest, FailedOrShortWritesSetTheFlagAndFail) {
    struct Case {
        const char* name;
        int failOnCall;
        int shortOnCall;
    };
    // Call 1 is the second of the three pieces that 9000 bytes need (4096, 4096, 808). The refused
    // write returns FALSE, but the short one returns TRUE with a count one too low, so the writer
    // has to compare the count as well.
    for (const Case& c : {Case{"refused", 1, -1}, Case{"short", -1, 1}}) {
        SCOPED_TRACE(c.name);
        // Assigning in place keeps the sink's address, to which the stream is bound, and starts
        // its call count again at 0.
        sink = MemorySink{};
        sink.failOnCall = c.failOnCall;
        sink.shortOnCall = c.shortOnCall;
        // A bit set beforehand must survive: the writer adds its own flag and does not overwrite
        // the field.
        flags = 0x4;
        std::vector<std::uint8_t> data(9000, 1);
        EXPECT_FALSE(GrWriteOutput(stream, data.data(), data.size()));
        EXPECT_EQ(flags, 0x4u | kDeviceFlagWriteFailed);
        EXPECT_EQ(sink.pieces.size(), 2u);  // stops at the failing piece
    }
}

// Output that goes nowhere is a failure, not a silent success.
TEST_F(CommandStreamTest, FlushWithoutABoundSinkFails) {
    GrBindStreamOutput(stream, nullptr, 0, nullptr);
    ASSERT_NE(GrReserveCommand(stream, 16), nullptr);
    EXPECT_FALSE(GrFlushStream(stream));
    EXPECT_EQ(flags & kDeviceFlagWriteFailed, kDeviceFlagWriteFailed);
    EXPECT_EQ(stream->buffered, 0u);  // the chain is emptied all the same
}

TEST_F(CommandStreamTest, AFailedFlushBeforeANewChunkFailsTheReservation) {
    while (stream->buffered <= kStreamFlushThreshold) ASSERT_NE(GrReserveCommand(stream, 10000), nullptr);
    // Nothing has been written yet, so call 0 is the first write of the flush that the next
    // reservation starts.
    sink.failOnCall = 0;
    EXPECT_EQ(GrReserveCommand(stream, 10000), nullptr);
    EXPECT_EQ(flags & kDeviceFlagWriteFailed, kDeviceFlagWriteFailed);
}

TEST_F(CommandStreamTest, RawModeDiscardsPageOneOnly) {
    rawMode = 1;
    pageCount = 1;
    // More than the built-in chunk holds, so the discarded page includes a pool chunk whose return
    // can be checked.
    ASSERT_NE(GrReserveCommand(stream, 20000), nullptr);
    EXPECT_TRUE(GrFlushStream(stream));
    EXPECT_TRUE(sink.bytes.empty());
    EXPECT_EQ(pool.allocations, pool.frees);  // the page's chunk went back
    EXPECT_EQ(stream->buffered, 0u);

    // Raw mode stays on; only the page count changes, and the flush now sends its block.
    pageCount = 2;
    ASSERT_NE(GrReserveCommand(stream, 16), nullptr);
    EXPECT_TRUE(GrFlushStream(stream));
    EXPECT_EQ(SplitBlocks(sink.bytes).size(), 1u);
    GrDiscardStream(stream);
    EXPECT_EQ(pool.allocations, pool.frees);
}

TEST_F(CommandStreamTest, PoolExhaustionFailsTheReservationAndKeepsWhatWasReserved) {
    // This fits the built-in chunk and needs no allocation; the second request needs a new chunk
    // and meets the refusing pool.
    BYTE* a = GrReserveCommand(stream, 10000);
    std::memset(a, 0x5A, 10000);
    pool.failAfter = 0;
    EXPECT_EQ(GrReserveCommand(stream, 10000), nullptr);
    EXPECT_EQ(stream->records, 1);
    EXPECT_EQ(stream->buffered, 10000u);
    ASSERT_TRUE(GrFlushStream(stream));
    const auto blocks = SplitBlocks(sink.bytes);
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0].payload, std::vector<std::uint8_t>(10000, 0x5A));
}

TEST_F(CommandStreamTest, AZeroFilledStreamIsUsableWithTheHeap) {
    // The stream is value-initialized and gets neither a reset nor an allocator, so the first
    // reservation has to cope with null chunk pointers and null hooks.
    auto fresh = std::make_unique<CommandStream>();
    GrBindStreamOutput(fresh.get(), nullptr, reinterpret_cast<std::uintptr_t>(&sink), &MemorySink::Write);
    ASSERT_NE(GrReserveCommand(fresh.get(), 30000), nullptr);
    EXPECT_TRUE(GrFlushStream(fresh.get()));
    EXPECT_EQ(SplitBlocks(sink.bytes).size(), 2u);
    GrDiscardStream(fresh.get());
}

// Template blocks: an expander that counts, then writes the text.
const char* g_templateText = "";
int g_failOnPass = 0;  // 1: fail counting, 2: fail writing
// Runs in two passes: a null buffer asks for the length only, and a second call fills the buffer.
// Zero means success and a negative result failure.
int TextExpander(SettingsContext*, int size, char* buffer, int* length) {
    const int n = static_cast<int>(std::strlen(g_templateText));
    if (buffer == nullptr) {
        if (g_failOnPass == 1) return -1;
        *length = n;
        return 0;
    }
    if (g_failOnPass == 2) return -1;
    std::memcpy(buffer, g_templateText, static_cast<std::size_t>(n < size ? n : size));
    *length = n;
    return 0;
}

TEST_F(CommandStreamTest, TemplateBlocksCarryTheExpandedText) {
    g_failOnPass = 0;
    g_templateText = "@PJL ENTER LANGUAGE = X\r\n";
    ASSERT_TRUE(GrSendTemplateBlock(stream, nullptr, kBlockJobHeader, &TextExpander));
    g_templateText = "";
    ASSERT_TRUE(GrSendPageHeaderBlocks(stream, nullptr, &TextExpander));
    const auto blocks = SplitBlocks(sink.bytes);
    ASSERT_EQ(blocks.size(), 3u);
    EXPECT_EQ(blocks[0].type, 0xF3);
    EXPECT_EQ(std::string(blocks[0].payload.begin(), blocks[0].payload.end()), "@PJL ENTER LANGUAGE = X\r\n");
    EXPECT_EQ(blocks[1].type, 0xF4);
    EXPECT_EQ(blocks[1].length, 0u);  // an empty expansion still gives a header
    EXPECT_EQ(blocks[2].type, 0xF0);
    EXPECT_EQ(blocks[2].length, 0u);
    EXPECT_EQ(pool.allocations, pool.frees);
}

TEST_F(CommandStreamTest, AFailingExpanderSendsNothing) {
    g_templateText = "TEXT";
    for (int pass : {1, 2}) {
        SCOPED_TRACE(pass);
        g_failOnPass = pass;
        EXPECT_FALSE(GrSendTemplateBlock(stream, nullptr, kBlockPageEnd, &TextExpander));
        EXPECT_FALSE(GrSendPageHeaderBlocks(stream, nullptr, &TextExpander));
    }
    g_failOnPass = 0;
    EXPECT_TRUE(sink.bytes.empty());
    // In pass 2 the failure comes after the length is known, so a buffer taken from the pool by
    // then must still go back.
    EXPECT_EQ(pool.allocations, pool.frees);
    EXPECT_FALSE(GrSendTemplateBlock(stream, nullptr, kBlockPageEnd, nullptr));
}

TEST_F(CommandStreamTest, APageHeaderWhoseWriteFailsGivesNoEndBlock) {
    g_failOnPass = 0;
    g_templateText = "HEADER";
    sink.failOnCall = 0;
    EXPECT_FALSE(GrSendPageHeaderBlocks(stream, nullptr, &TextExpander));
    // The sink records refused calls too, so one piece means that writing stopped at the very
    // first call and the end block was not attempted.
    EXPECT_EQ(sink.pieces.size(), 1u);
    EXPECT_EQ(flags & kDeviceFlagWriteFailed, kDeviceFlagWriteFailed);
}

// Every band takes its chunks from the pool and gives them back at its flush.
TEST_F(CommandStreamTest, AddedChunksLiveUntilTheNextFlush) {
    for (int b = 0; b < 3; ++b) {
        SCOPED_TRACE(b);
        // Each row is too big for the built-in chunk and gets its own. Ten rows reserve 1,000,000
        // bytes, below the threshold of 1,048,576, so no flush happens inside a band.
        for (int row = 0; row < 10; ++row) ASSERT_NE(GrReserveCommand(stream, 100000), nullptr);
        EXPECT_EQ(pool.allocations - pool.frees, 10);
        ASSERT_TRUE(GrFlushStream(stream));
        EXPECT_EQ(pool.allocations, 10 * (b + 1));
        EXPECT_EQ(pool.frees, pool.allocations);
    }
    // Each band gives eleven blocks: the empty built-in chunk and its ten added ones.
    EXPECT_EQ(SplitBlocks(sink.bytes).size(), 3u * 11u);
}

}  // namespace
