// The command stream: page command records are built in place in a chain of chunks
// and leave the driver as typed blocks through one writer.
#pragma once

#include <cstddef>
#include <cstdint>

#include <platform/windows.h>

// Data bytes of the built-in chunk, and the unit that added chunks are rounded up to.
constexpr DWORD kStreamChunkBytes = 10240;
// The stream is flushed before a new chunk is added once more than this was reserved.
constexpr DWORD kStreamFlushThreshold = 0x100000;
// The writer hands bytes to the output in pieces of at most this size.
constexpr DWORD kStreamWritePiece = 4096;
// PrinterDevice flag: a write to the output failed.
constexpr DWORD kDeviceFlagWriteFailed = 0x8;

// Wire format of a block: {type, 0, 0, 0, u32 payload length (LE)} followed by the payload.
constexpr std::size_t kBlockHeaderBytes = 8;
constexpr std::size_t kBlockTypeOffset = 0;
constexpr std::size_t kBlockLengthOffset = 4;

// Block types, from the record table.
enum StreamBlockType : BYTE {
#define STREAM_BLOCK(type, id, name) kBlock##id = type,
#include "stream_records.def"
};

// Fills an 8-byte block header.
void GrFillBlockHeader(BYTE* header, BYTE type, DWORD length);

// Chunk header; the data bytes follow it directly.
struct StreamChunk {
    StreamChunk* next;
    BYTE* pos;  // write position
    BYTE* end;  // one past the last data byte
};
static_assert(sizeof(StreamChunk) % 8 == 0, "chunk data must start 8-byte aligned");

struct StreamBuiltInChunk {
    StreamChunk head;
    BYTE data[kStreamChunkBytes];
};
static_assert(offsetof(StreamBuiltInChunk, data) == sizeof(StreamChunk));

// What the stream uses of the PrinterDevice that holds it: its flags word, raw mode and page
// count, and its memory pool. The PrinterDevice binds these when it sets up its stream.
struct StreamDeviceLink {
    DWORD* flags;  // 0x8 is set here when a write fails
    const SHORT* rawMode;  // non-zero: page 1 carries ready printer data
    const LONG* pageCount;  // pages started in this document
    void* pool;
    void* (*alloc)(void* pool, std::size_t n);  // unbound: the C++ heap
    void (*free)(void* pool, void* p);
};

// The sink: the output library's write entry or a filter plug-in's write, called with the
// output handle. It must report every byte as written for the write to count.
using StreamWriteFn = BOOL (*)(std::uint64_t handle, const void* bytes, DWORD count, DWORD* written);

// Lives inside the PrinterDevice, which is zero-filled; a zero-filled stream is reset on first use.
// It points into itself, so it is never copied.
struct CommandStream {
    HANDLE printer;
    StreamDeviceLink device;
    StreamBuiltInChunk firstChunk;
    StreamChunk* first;    // always &firstChunk.head once reset
    StreamChunk* current;  // the chunk being filled
    DWORD buffered;        // bytes reserved since the last flush
    LONG records;          // reservations since the last flush
    HANDLE outputModule;
    std::uint64_t handle;
    StreamWriteFn write;
};

// Empties the stream: the built-in chunk alone, nothing reserved. Frees no added chunk: call
// GrFlushStream or GrDiscardStream for that.
void GrResetStream(CommandStream* stream);
// Frees every added chunk and resets, sending nothing.
void GrDiscardStream(CommandStream* stream);
// Binds (or, with a null write, unbinds) the output.
void GrBindStreamOutput(CommandStream* stream, HANDLE module, std::uint64_t handle, StreamWriteFn write);

// n bytes at the end of the stream for the caller to fill, or null (flush failed, no memory,
// n of 0 or above 0x7FFFFFFF).
BYTE* GrReserveCommand(CommandStream* stream, std::size_t n);
// Gives back the unfilled end of the record just reserved: the write position becomes end,
// rounded up to a multiple of 4. An end outside the last reservation is ignored.
void GrTrimCommand(CommandStream* stream, BYTE* end);
// Sends the chain as 0xF5 blocks and empties the stream, giving the added chunks back to the
// pool; TRUE when nothing was buffered.
BOOL GrFlushStream(CommandStream* stream);
// Writes each chunk as one 0xF5 block (nothing in raw mode on page 1).
BOOL GrSendChunks(CommandStream* stream);
// The writer: n bytes to the sink in pieces of at most 4096 bytes. Without a bound sink the
// write fails, so that a job never reports success for output that went nowhere. A failed
// write sets the device flag 0x8.
BOOL GrWriteOutput(CommandStream* stream, const void* bytes, std::size_t n);
// Writes an 8-byte block header and the payload.
BOOL GrWriteBlock(CommandStream* stream, BYTE type, const void* payload, DWORD length);

// A template expander: with size 0 and no buffer it only counts (into *length); otherwise it
// writes at most size bytes. A negative result is a failure.
struct SettingsContext;
using TemplateExpander = int (*)(SettingsContext* settings, int size, char* buffer, int* length);

// One text block of the given type from a template expander.
BOOL GrSendTemplateBlock(CommandStream* stream, SettingsContext* settings, BYTE type, TemplateExpander expander);
// The page-header block (0xF4) from the expander, followed by the empty 0xF0 block.
BOOL GrSendPageHeaderBlocks(CommandStream* stream, SettingsContext* settings, TemplateExpander expander);
