// Test harness for the command stream: an in-memory sink, a counting (and failing on
// request) allocator, and the device fields the stream reads.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "stream_chunks.h"

struct MemorySink {
    std::vector<std::uint8_t> bytes;
    std::vector<DWORD> pieces;  // size of every write call
    int failOnCall = -1;        // this call (0-based) returns FALSE
    int shortOnCall = -1;       // this call reports one byte less than asked

    // The stream passes the handle back as a plain integer, which is cast to the sink it was made
    // from, so the sink must outlive the binding.
    static BOOL Write(std::uint64_t handle, const void* data, DWORD count, DWORD* written) {
        auto* sink = reinterpret_cast<MemorySink*>(static_cast<std::uintptr_t>(handle));
        // Read before the push, so the first call is number 0. A refused call is still recorded in
        // pieces but adds no bytes.
        const int call = static_cast<int>(sink->pieces.size());
        sink->pieces.push_back(count);
        if (call == sink->failOnCall) {
            *written = 0;
            return FALSE;
        }
        const auto* p = static_cast<const std::uint8_t*>(data);
        // A short write still returns TRUE; only the reported count tells the caller that a byte
        // is missing.
        const DWORD taken = call == sink->shortOnCall ? count - 1 : count;
        sink->bytes.insert(sink->bytes.end(), p, p + taken);
        *written = taken;
        return TRUE;
    }
};

struct CountingPool {
    int allocations = 0;
    int frees = 0;
    int failAfter = -1;  // allocations beyond this many fail

    static void* Alloc(void* pool, std::size_t n) {
        auto* self = static_cast<CountingPool*>(pool);
        // A negative limit turns the check off. Refused requests are not counted, and setting 0 in
        // the middle of a test refuses every later request however many succeeded before.
        if (self->failAfter >= 0 && self->allocations >= self->failAfter) return nullptr;
        ++self->allocations;
        return std::malloc(n);
    }
    static void Free(void* pool, void* p) {
        ++static_cast<CountingPool*>(pool)->frees;
        std::free(p);
    }
};

class StreamHarness : public ::testing::Test {
protected:
    void SetUp() override {
        holder_ = std::make_unique<CommandStream>();
        stream = holder_.get();
        // The stream keeps pointers to these fixture members, so a test changes a page count or
        // flag directly and the stream sees it at its next read.
        stream->device.flags = &flags;
        stream->device.rawMode = &rawMode;
        stream->device.pageCount = &pageCount;
        stream->device.pool = &pool;
        stream->device.alloc = &CountingPool::Alloc;
        stream->device.free = &CountingPool::Free;
        GrResetStream(stream);
        BindSink();
    }
    // Added chunks go back while the pool and the stream they belong to still exist.
    void TearDown() override { GrDiscardStream(stream); }

    void BindSink() {
        GrBindStreamOutput(stream, reinterpret_cast<HANDLE>(&sink),
                           static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(&sink)), &MemorySink::Write);
    }

    // The bytes filled so far in the built-in chunk.
    std::vector<std::uint8_t> FirstChunkBytes() const {
        // Covers the built-in chunk only; a record that went to an added chunk has to be read
        // through current.
        const StreamChunk& head = stream->firstChunk.head;
        return std::vector<std::uint8_t>(stream->firstChunk.data, head.pos);
    }

    std::size_t ChunkCount() const {
        std::size_t n = 0;
        // The built-in chunk is counted too, so a stream without added chunks gives 1.
        for (const StreamChunk* c = stream->first; c != nullptr; c = c->next) ++n;
        return n;
    }

    MemorySink sink;
    CountingPool pool;
    DWORD flags = 0;
    SHORT rawMode = 0;
    LONG pageCount = 1;
    CommandStream* stream = nullptr;

private:
    std::unique_ptr<CommandStream> holder_;
};

// One block as the sink received it.
struct SeenBlock {
    std::uint8_t type;
    std::uint32_t length;
    std::vector<std::uint8_t> payload;
};

// Splits the sink's bytes into blocks; fails the test on a malformed header.
inline std::vector<SeenBlock> SplitBlocks(const std::vector<std::uint8_t>& bytes) {
    std::vector<SeenBlock> blocks;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        // A header takes 8 bytes: the type, three zero bytes and a little-endian length.
        if (bytes.size() - pos < 8) {
            ADD_FAILURE() << "block header cut short at " << pos;
            break;
        }
        EXPECT_EQ(bytes[pos + 1], 0);
        EXPECT_EQ(bytes[pos + 2], 0);
        EXPECT_EQ(bytes[pos + 3], 0);
        // A length of 10240 (0x2800) arrives as 00 28 00 00. The top byte is widened to unsigned
        // before the shift, since shifting it as an int could reach the sign bit.
        const std::uint32_t length = bytes[pos + 4] | bytes[pos + 5] << 8 | bytes[pos + 6] << 16 |
                                     static_cast<std::uint32_t>(bytes[pos + 7]) << 24;
        // At least 8 bytes remain here, so the subtraction cannot wrap, whatever length the header
        // claims.
        if (length > bytes.size() - pos - 8) {
            ADD_FAILURE() << "block at " << pos << " runs past the end";
            break;
        }
        blocks.push_back({bytes[pos], length,
                          std::vector<std::uint8_t>(bytes.begin() + static_cast<std::ptrdiff_t>(pos + 8),
                                                    bytes.begin() + static_cast<std::ptrdiff_t>(pos + 8 + length))});
        pos += 8 + length;
    }
    return blocks;
}
