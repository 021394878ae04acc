// Glyph bitmap packing and its inverse (the inverse serves the decoder and the tests; the
// printer does the same when it draws).
#include "text_glyph_pack.h"

namespace {

// Shrinks a bitmap to blocks of skipped zero bytes followed by a repeated byte or literal bytes,
// and expands such blocks again. The packer scans the input once and writes through a bounded
// writer, whose first refusal ends the packing with -1. The unpacker starts from a zero-filled
// buffer, so it only steps over zero runs, and a tail that was never written is already right.
struct Writer {
    BYTE* out;
    std::size_t capacity;
    std::size_t length = 0;
    bool Put(BYTE b) {
        if (length >= capacity) return false;
        out[length++] = b;
        return true;
    }
    // The part of a count above its field's largest value, as extension bytes.
    bool Extend(std::size_t rest) {
        // The last byte must be below 0xFF because that is what stops the reader: a rest of 255
        // becomes FF 00, a rest of 0 a single 00.
        while (rest >= 255) {
            if (!Put(0xFF)) return false;
            rest -= 255;
        }
        return Put(static_cast<BYTE>(rest));
    }
};

}  // namespace

long GrPackGlyphBits(const BYTE* input, std::size_t inputLength, BYTE* output, std::size_t capacity) {
    Writer w{output, capacity};
    std::size_t pos = 0;
    while (pos < inputLength) {
        std::size_t zeros = 0;
        while (pos < inputLength && input[pos] == 0) {
            ++zeros;
            ++pos;
        }
        if (pos >= inputLength) break;
        const BYTE b = input[pos];
        std::size_t same = 1;
        while (pos + same < inputLength && input[pos + same] == b) ++same;
        bool repeat = false;
        std::size_t length = 0;
        if (same >= 3) {
            repeat = true;
            length = same;
        } else {
            // A literal ends at the input's end, before a zero, before a run of 4 equal bytes,
            // or before a run of exactly 3 that a zero follows.
            std::size_t end = pos + 1;
            // Scanning starts one past pos, whose byte is known to be nonzero, so a literal holds
            // at least one byte and its stored length never goes below 0.
            while (end < inputLength) {
                const BYTE c = input[end];
                if (c == 0) break;
                std::size_t run = 1;
                while (end + run < inputLength && input[end + run] == c && run < 4) ++run;
                if (run >= 4) break;
                // The zero needs a new block anyway, so two bytes of repeat block replace three
                // literal bytes at no extra header. Other runs of 3 stay in the literal.
                if (run == 3 && end + 3 < inputLength && input[end + 3] == 0) break;
                ++end;
            }
            length = end - pos;
        }
        const std::size_t m = repeat ? length - 2 : length - 1;
        // Example: 00 00 05 05 05 05 gives zeros 2 and m 4 - 2 = 2, so the header is 0x80 | 0x10 |
        // 0x02 = 0x92 and the single byte 05 follows.
        const BYTE header = static_cast<BYTE>((repeat ? 0x80 : 0) | ((zeros >= 15 ? 15 : zeros) << 3) | (m >= 7 ? 7 : m));
        if (!w.Put(header)) return -1;
        if (zeros >= 15 && !w.Extend(zeros - 15)) return -1;
        if (m >= 7 && !w.Extend(m - 7)) return -1;
        if (repeat) {
            if (!w.Put(b)) return -1;
        } else {
            // The copy below bypasses Put, so room for the whole literal is checked first.
            if (w.length + length > w.capacity) return -1;
            for (std::size_t k = 0; k < length; ++k) w.out[w.length++] = input[pos + k];
        }
        pos += length;
    }
    return static_cast<long>(w.length);
}

DWORD GrPackGlyph(const BYTE* rows, BYTE* output, DWORD capacity, DWORD rowCount, DWORD bytesPerRow) {
    const long n = GrPackGlyphBits(rows, static_cast<std::size_t>(rowCount) * bytesPerRow, output, capacity);
    return n < 0 ? 0 : static_cast<DWORD>(n);
}

bool GrUnpackGlyphBits(const BYTE* packed, std::size_t length, std::size_t rawLength, std::vector<BYTE>& out) {
    out.assign(rawLength, 0);
    std::size_t in = 0;
    std::size_t at = 0;
    auto extended = [&](std::size_t base, std::size_t& value) {
        value = base;
        while (true) {
            if (in >= length) return false;
            const BYTE e = packed[in++];
            value += e;
            if (e != 0xFF) return true;
        }
    };
    while (in < length) {
        const BYTE header = packed[in++];
        std::size_t zeros = (header >> 3) & 15;
        std::size_t m = header & 7;
        // The extensions are read in the order the packer writes them, zero count before length;
        // 15 with the bytes FF 00 means 270 zeros.
        if (zeros == 15 && !extended(15, zeros)) return false;
        if (m == 7 && !extended(7, m)) return false;
        // Since at never passes rawLength, comparing with the remaining room cannot wrap, as a sum
        // with a huge count could.
        if (zeros > rawLength - at) return false;
        at += zeros;
        if (header & 0x80) {
            if (in >= length) return false;
            const BYTE b = packed[in++];
            if (m + 2 > rawLength - at) return false;
            for (std::size_t k = 0; k < m + 2; ++k) out[at++] = b;
        } else {
            if (m + 1 > length - in || m + 1 > rawLength - at) return false;
            for (std::size_t k = 0; k <= m; ++k) out[at++] = packed[in++];
        }
    }
    return true;
}
