// The run-length packing of glyph bitmaps that the glyph records carry (data mode 2).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <platform/windows.h>

// Packs input into output (capacity bytes): the packed length, or -1 when it does not fit.
// Blocks: a header (bit 7 repeat, bits 6-3 zero bytes before the data with 15 extended, bits
// 2-0 the length field with 7 extended), the zero-count extension bytes, the length extension
// bytes (each 0xFF adds 255, a byte below 0xFF adds itself and ends), then the data: one byte
// standing for length + 2 bytes (repeat) or length + 1 literal bytes. Trailing zeros are not
// written.
long GrPackGlyphBits(const BYTE* input, std::size_t inputLength, BYTE* output, std::size_t capacity);
// Packs rows * bytesPerRow bytes of a glyph bitmap: the packed length, or 0 when the packing
// does not fit the capacity or the bitmap is all zero (the caller then sends the rows raw).
DWORD GrPackGlyph(const BYTE* rows, BYTE* output, DWORD capacity, DWORD rowCount, DWORD bytesPerRow);
// The bitmap of rawLength bytes that packed data stands for; false when the data is malformed
// or describes more than rawLength bytes.
bool GrUnpackGlyphBits(const BYTE* packed, std::size_t length, std::size_t rawLength, std::vector<BYTE>& out);
