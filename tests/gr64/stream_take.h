// Helpers of the fixtures that read what a PDEV's command stream holds and make its next
// reservation fail.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "device_record.h"
#include "stream_chunks.h"

// What the page holds so far (the built-in chunk), then an empty stream.
inline std::vector<std::uint8_t> TakeStream(PrinterDevice* pdev) {
    CommandStream& s = pdev->stream;
    std::vector<std::uint8_t> out;
    if (s.first != nullptr) out.assign(s.firstChunk.data, s.firstChunk.head.pos);
    GrDiscardStream(&s);
    return out;
}

inline void* FailingStreamAlloc(void*, std::size_t) { return nullptr; }

// The next reservation of any size fails: the built-in chunk is full and no chunk can be
// added. Undone by RecoverStream.
inline void BreakStream(PrinterDevice* pdev) {
    CommandStream& s = pdev->stream;
    ASSERT_NE(GrReserveCommand(&s, kStreamChunkBytes - 4), nullptr);
    s.device.alloc = &FailingStreamAlloc;
}

inline void RecoverStream(PrinterDevice* pdev) {
    GrLinkStream(pdev);
    GrDiscardStream(&pdev->stream);
}
