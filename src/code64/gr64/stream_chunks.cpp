/*
 * Page records are reserved in place in a chain of chunks, and a flush writes each chunk out as
 * one block, frees the added chunks and returns to the built-in one. Reserving can itself flush,
 * so a record pointer must be filled before the next reservation. Template and page-header blocks
 * skip the chain and go straight to the output, ahead of records still buffered. All output passes
 * through GrWriteOutput, which records a failure in the device flags.
 */
#include "stream_chunks.h"

#include <cstring>
#include <new>

namespace {

void* StreamAlloc(const CommandStream* stream, std::size_t n) {
    if (stream->device.alloc != nullptr) return stream->device.alloc(stream->device.pool, n);
    return ::operator new(n, std::nothrow);
}

// Memory must go back where it came from: the C++ heap is used only when no pool allocator is
// bound. With alloc bound but no free, the block is left to the pool.
void StreamFree(const CommandStream* stream, void* p) {
    if (p == nullptr) return;
    if (stream->device.free != nullptr) {
        stream->device.free(stream->device.pool, p);
    } else if (stream->device.alloc == nullptr) {
        ::operator delete(p);
    }
}

BYTE* ChunkData(StreamChunk* chunk) { return reinterpret_cast<BYTE*>(chunk + 1); }

void SetWriteFailed(CommandStream* stream) {
    if (stream->device.flags != nullptr) *stream->device.flags |= kDeviceFlagWriteFailed;
}

// Gives the added chunks back to the pool: they live until the next flush.
void EmptyAddedChunks(CommandStream* stream) {
    // A null first means a zero-filled stream that was never reset. Afterwards current may still
    // point at a freed chunk, so both callers reset the stream next.
    if (stream->first == nullptr) return;
    StreamChunk* chunk = stream->first->next;
    while (chunk != nullptr) {
        StreamChunk* next = chunk->next;
        StreamFree(stream, chunk);
        chunk = next;
    }
    stream->first->next = nullptr;
}

}  // namespace

void GrFillBlockHeader(BYTE* header, BYTE type, DWORD length) {
    header[0] = type;
    header[1] = header[2] = header[3] = 0;
    // Low byte first: a length of 10240 (0x2800) becomes 00 28 00 00.
    for (int i = 0; i < 4; ++i) header[4 + i] = static_cast<BYTE>(length >> (8 * i));
}

void GrResetStream(CommandStream* stream) {
    StreamChunk* chunk = &stream->firstChunk.head;
    chunk->next = nullptr;
    chunk->pos = stream->firstChunk.data;
    chunk->end = stream->firstChunk.data + kStreamChunkBytes;
    stream->first = chunk;
    stream->current = chunk;
    stream->buffered = 0;
    stream->records = 0;
}

void GrDiscardStream(CommandStream* stream) {
    EmptyAddedChunks(stream);
    GrResetStream(stream);
}

void GrBindStreamOutput(CommandStream* stream, HANDLE module, std::uint64_t handle, StreamWriteFn write) {
    stream->outputModule = module;
    stream->handle = handle;
    stream->write = write;
}

BYTE* GrReserveCommand(CommandStream* stream, std::size_t n) {
    if (n == 0 || n > 0x7FFFFFFF) return nullptr;
    if (stream->current == nullptr) GrResetStream(stream);
    StreamChunk* chunk = stream->current;
    // A record that exactly fills the chunk also starts a new one.
    if (static_cast<std::size_t>(chunk->end - chunk->pos) <= n) {
        // The size check happens only when a new chunk is needed, so the buffer can pass the
        // threshold. If the flush fails, the stream has already been emptied and the earlier
        // records are gone.
        if (stream->buffered > kStreamFlushThreshold) {
            if (!GrFlushStream(stream)) return nullptr;
            chunk = stream->current;
        }
        // The record rounded up to the chunk unit.
        const std::size_t dataBytes = (n - 1) / kStreamChunkBytes * kStreamChunkBytes + kStreamChunkBytes;
        auto* added = static_cast<StreamChunk*>(StreamAlloc(stream, sizeof(StreamChunk) + dataBytes));
        if (added == nullptr) return nullptr;
        added->next = nullptr;
        added->pos = ChunkData(added);
        added->end = added->pos + dataBytes;
        chunk->next = added;
        stream->current = added;
        chunk = added;
    }
    BYTE* record = chunk->pos;
    chunk->pos += n;
    stream->buffered += static_cast<DWORD>(n);
    stream->records += 1;
    return record;
}

void GrTrimCommand(CommandStream* stream, BYTE* end) {
    StreamChunk* chunk = stream->current;
    if (chunk == nullptr || end == nullptr) return;
    BYTE* data = ChunkData(chunk);
    if (end < data || end > chunk->pos) return;
    // Rounding is relative to the chunk's data: an end 5 bytes in moves the position to 8. If
    // rounding would pass the current position, nothing moves. The buffered count keeps the full
    // reserved size.
    const std::size_t used = static_cast<std::size_t>(end - data);
    const std::size_t rounded = (used + 3) & ~static_cast<std::size_t>(3);
    if (data + rounded <= chunk->pos) chunk->pos = data + rounded;
}

BOOL GrWriteOutput(CommandStream* stream, const void* bytes, std::size_t n) {
    const auto* p = static_cast<const BYTE*>(bytes);
    while (n > 0) {
        const DWORD piece = n < kStreamWritePiece ? static_cast<DWORD>(n) : kStreamWritePiece;
        if (stream->write == nullptr) {
            SetWriteFailed(stream);
            return FALSE;
        }
        DWORD written = 0;
        // A short write counts as a failure and is not resumed. 10000 bytes go out as 4096, 4096
        // and 1808.
        if (!stream->write(stream->handle, p, piece, &written) || written != piece) {
            SetWriteFailed(stream);
            return FALSE;
        }
        p += piece;
        n -= piece;
    }
    return TRUE;
}

BOOL GrWriteBlock(CommandStream* stream, BYTE type, const void* payload, DWORD length) {
    BYTE header[kBlockHeaderBytes];
    GrFillBlockHeader(header, type, length);
    if (!GrWriteOutput(stream, header, sizeof header)) return FALSE;
    return length == 0 ? TRUE : GrWriteOutput(stream, payload, length);
}

BOOL GrSendChunks(CommandStream* stream) {
    for (StreamChunk* chunk = stream->first; chunk != nullptr; chunk = chunk->next) {
        // Returning TRUE here lets the flush go on to empty the chain, so these records are
        // dropped without an error.
        const bool rawFirstPage = stream->device.rawMode != nullptr && *stream->device.rawMode != 0 &&
                                  stream->device.pageCount != nullptr && *stream->device.pageCount == 1;
        if (rawFirstPage) return TRUE;
        const auto length = static_cast<DWORD>(chunk->pos - ChunkData(chunk));
        if (!GrWriteBlock(stream, kBlockCommands, ChunkData(chunk), length)) return FALSE;
    }
    return TRUE;
}

BOOL GrFlushStream(CommandStream* stream) {
    if (stream->current == nullptr) GrResetStream(stream);
    if (stream->buffered == 0) return TRUE;
    const BOOL sent = GrSendChunks(stream);
    // Chunks are released whether or not sending worked, so a failed flush cannot be retried.
    EmptyAddedChunks(stream);
    GrResetStream(stream);
    return sent;
}

BOOL GrSendTemplateBlock(CommandStream* stream, SettingsContext* settings, BYTE type, TemplateExpander expander) {
    if (expander == nullptr) return FALSE;
    int length = 0;
    // The first pass only measures; the second fills a buffer of that size. The header carries the
    // measured length, so a shorter second result is padded with zeros.
    if (expander(settings, 0, nullptr, &length) < 0 || length < 0) return FALSE;
    // 8 header bytes, the text, and 4 spare zero bytes that are not sent.
    auto* block = static_cast<BYTE*>(StreamAlloc(stream, static_cast<std::size_t>(length) + 12));
    if (block == nullptr) return FALSE;
    GrFillBlockHeader(block, type, static_cast<DWORD>(length));
    std::memset(block + kBlockHeaderBytes, 0, static_cast<std::size_t>(length) + 4);
    int written = 0;
    BOOL ok = FALSE;
    if (expander(settings, length, reinterpret_cast<char*>(block + kBlockHeaderBytes), &written) >= 0) {
        ok = GrWriteOutput(stream, block, static_cast<std::size_t>(length) + kBlockHeaderBytes);
    }
    StreamFree(stream, block);
    return ok;
}

BOOL GrSendPageHeaderBlocks(CommandStream* stream, SettingsContext* settings, TemplateExpander expander) {
    if (!GrSendTemplateBlock(stream, settings, kBlockPageHeader, expander)) return FALSE;
    return GrWriteBlock(stream, kBlockPageHeaderEnd, nullptr, 0);
}
