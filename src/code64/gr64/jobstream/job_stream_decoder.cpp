/*
 * Turns a job stream into readable text and checks its structure on the way. DecodeJobStream
 * builds a Decoder, whose Run walks the blocks and appends their lines to the caller's string.
 * Command bytes are gathered in pending_, where RecordLength measures a record before Record
 * prints it through the Decode method that the record table selects. A record cut off by the end
 * of a block stays in pending_ for the next one, and segments_ keeps the link from there back to
 * stream offsets. The first failure is stored in result_ and ends the walk; text appended up to
 * then stays.
 */
#include "job_stream_decoder.h"

#include <cstdio>
#include <vector>

#include "stream_format.h"

namespace {

// Values in the stream are little-endian and are put together byte by byte, so p needs no
// alignment and the host's byte order does not matter: bytes 34 12 give 0x1234.
std::uint32_t Get16(const std::uint8_t* p) { return static_cast<std::uint32_t>(p[0] | (p[1] << 8)); }
std::uint32_t Get32(const std::uint8_t* p) {
    // Each byte is widened to unsigned before the shift; as a plain int, a top byte of 0x80 or
    // more would be shifted into the sign bit.
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::int32_t GetS32(const std::uint8_t* p) { return static_cast<std::int32_t>(Get32(p)); }
// The narrowing keeps the low 16 bits and reads them as two's complement, so 0xFFFF becomes -1.
std::int16_t GetS16(const std::uint8_t* p) { return static_cast<std::int16_t>(Get16(p)); }

// digits is a minimum width: shorter values are padded with zeros and longer ones are printed in
// full. The longest 32-bit result, "0x" and eight digits, fits the buffer.
std::string Hex(std::uint32_t v, int digits = 2) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "0x%0*X", digits, v);
    return buffer;
}

// Null marks a type that the table does not hold; Block relies on this to reject unknown blocks.
const char* BlockName(std::uint8_t type) {
    const StreamBlockFormat* format = GrFindStreamBlock(type);
    return format != nullptr ? format->name : nullptr;
}

// Null for an unknown opcode. Record appends the result without a test, which holds because
// RecordLength has already refused opcodes outside the table.
const char* RecordName(std::uint8_t opcode) {
    const PageRecordFormat* format = GrFindPageRecord(opcode);
    return format != nullptr ? format->name : nullptr;
}

// Appends " name=value" fields to one output line.
class Line {
public:
    // Keeps a reference, so the string must outlive the Line. Text added directly to the same
    // string between two calls lands in call order.
    explicit Line(std::string& out) : out_(out) {}
    Line& U(const char* name, std::uint32_t v) { return Put(name, std::to_string(v)); }
    Line& S(const char* name, std::int32_t v) { return Put(name, std::to_string(v)); }
    Line& X(const char* name, std::uint32_t v, int digits = 2) { return Put(name, Hex(v, digits)); }
    // Reads 16 bytes at p as four signed 32-bit values; the caller must know that they lie inside
    // the record.
    Line& Rect(const char* name, const std::uint8_t* p) {
        return Put(name, "(" + std::to_string(GetS32(p)) + "," + std::to_string(GetS32(p + 4)) + "," +
                             std::to_string(GetS32(p + 8)) + "," + std::to_string(GetS32(p + 12)) + ")");
    }
    Line& Put(const char* name, const std::string& value) {
        out_ += ' ';
        out_ += name;
        out_ += '=';
        out_ += value;
        return *this;
    }

private:
    std::string& out_;
};

// Text with bytes outside printable ASCII shown as \xNN.
std::string Printable(const std::uint8_t* p, std::size_t n) {
    std::string text;
    for (std::size_t i = 0; i < n; ++i) {
        // The backslash is escaped as well, as \x5C, so a backslash in the output can only be the
        // start of an escape.
        if (p[i] >= 0x20 && p[i] < 0x7F && p[i] != '\\') {
            text += static_cast<char>(p[i]);
        } else {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\x%02X", p[i]);
            text += buffer;
        }
    }
    return text;
}

// Decodes one stream and is meant for a single Run, since the result and the pending bytes are not
// reset. It borrows both the input bytes and the output string.
class Decoder {
public:
    Decoder(const std::uint8_t* data, std::size_t size, std::string& out) : data_(data), size_(size), out_(out) {}

    JobStreamResult Run() {
        std::size_t pos = 0;
        while (pos < size_ && result_.ok) {
            if (!Block(pos)) break;
        }
        // Bytes left after the last block belong to a record that never got its end. Commands has
        // moved that record to the front of pending_, so position 0 holds its opcode and gives the
        // offset to report.
        if (result_.ok && !pending_.empty()) {
            Fail(FileOffset(0), "record " + Hex(pending_[0]) + " cut short at the end of the stream (" +
                                    std::to_string(pending_.size()) + " bytes present)");
        }
        return result_;
    }

private:
    // Keeps the first error and ignores later ones. It returns false so that a caller can report
    // and leave in one statement.
    bool Fail(std::size_t offset, const std::string& reason) {
        if (result_.ok) {
            result_.ok = false;
            result_.errorOffset = offset;
            result_.reason = reason;
        }
        return false;
    }

    // One block at pos; advances pos.
    bool Block(std::size_t& pos) {
        // Cannot wrap, because Run calls this only while pos is below size_.
        const std::size_t left = size_ - pos;
        if (left < 8) {
            return Fail(pos, "block header cut short: " + std::to_string(left) + " of 8 bytes");
        }
        const std::uint8_t* header = data_ + pos;
        const std::uint8_t type = header[0];
        const char* name = BlockName(type);
        if (name == nullptr) return Fail(pos, "unknown block type " + Hex(type));
        // The three bytes after the type must be zero; the error offset names the exact byte that
        // is not.
        for (std::size_t i = 1; i < 4; ++i) {
            if (header[i] != 0) return Fail(pos + i, "reserved byte of the block header is " + Hex(header[i]));
        }
        const std::uint32_t length = Get32(header + 4);
        // Compared with what is left after the header instead of adding 8 to length, so a huge
        // length cannot wrap. With 20 bytes left, a length of 12 fits and 13 fails.
        if (length > left - 8) {
            return Fail(pos + 4, "block length " + std::to_string(length) + " runs past the end of the stream (" +
                                     std::to_string(left - 8) + " bytes left)");
        }
        // Only another 0xF5 block can continue a record. Any other type arriving while bytes are
        // pending means that the record was cut short, and the error points to the start of that
        // record, not to this block.
        if (type != 0xF5 && !pending_.empty()) {
            return Fail(FileOffset(0), "record " + Hex(pending_[0]) + " cut short at the end of the page data (" +
                                           std::to_string(pending_.size()) + " bytes present)");
        }
        out_ += "block " + Hex(type) + " " + name + " at " + std::to_string(pos) + " length " +
                std::to_string(length) + "\n";
        const std::uint8_t* payload = header + 8;
        const std::size_t payloadOffset = pos + 8;
        switch (type) {
            case 0xF0:
                if (length != 0) return Fail(pos + 4, "page-header-end block has length " + std::to_string(length));
                break;
            case 0xF1:
            case 0xF3:
            case 0xF4:
                TextLines(payload, length);
                break;
            case 0xF7:
                DeviceMode(payload, length);
                break;
            case 0xF5:
                if (!Commands(payload, length, payloadOffset)) return false;
                break;
            // The other types in the table are accepted with their header line alone; their
            // payload is skipped unread.
            default:
                break;
        }
        // Reached only when the payload was accepted, so the block count leaves out a block that
        // failed.
        pos += 8 + static_cast<std::size_t>(length);
        ++result_.blocks;
        return true;
    }

    // Splits at line feeds and drops one carriage return before each. "A\r\nB" gives the lines A
    // and B: a last line needs no line feed, and a final line feed adds no empty line.
    void TextLines(const std::uint8_t* p, std::size_t n) {
        std::size_t start = 0;
        while (start < n) {
            std::size_t end = start;
            while (end < n && p[end] != '\n') ++end;
            std::size_t textEnd = end;
            if (textEnd > start && p[textEnd - 1] == '\r') --textEnd;
            out_ += "  | " + Printable(p + start, textEnd - start) + "\n";
            start = end + 1;
        }
    }

    void DeviceMode(const std::uint8_t* p, std::size_t n) {
        out_ += "  device mode of " + std::to_string(n) + " bytes";
        // The name takes 64 bytes and the two sizes shown sit at 68 and 70, so 72 bytes are needed
        // to read them all. A shorter block is not an error and shows just its byte count.
        if (n >= 72) {
            std::string name;
            // The name holds at most 32 UTF-16 units, and the bound ends the loop when no zero
            // unit closes it.
            for (std::size_t i = 0; i < 32 && Get16(p + 2 * i) != 0; ++i) {
                const std::uint32_t c = Get16(p + 2 * i);
                name += c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?';
            }
            Line(out_).Put("dmDeviceName", "\"" + name + "\"").U("dmSize", Get16(p + 68)).U("dmDriverExtra",
                                                                                              Get16(p + 70));
        }
        out_ += "\n";
    }

    // Command bytes continue across consecutive 0xF5 blocks: a record may straddle them.
    bool Commands(const std::uint8_t* p, std::size_t n, std::size_t fileOffset) {
        if (n == 0) return true;
        // Must come before the insert: the current size of pending_ is the position that the first
        // new byte will get.
        segments_.push_back({pending_.size(), fileOffset});
        pending_.insert(pending_.end(), p, p + n);
        std::size_t at = 0;
        while (at < pending_.size()) {
            std::size_t length = 0;
            const int state = RecordLength(at, length);
            if (state < 0) return false;
            // The record is incomplete but not wrong. Its bytes stay in pending_ until the next
            // command block extends them.
            if (state == 0) break;
            // The pointer into pending_ stays valid because the vector is not changed until
            // Consume runs after the loop.
            if (!Record(pending_.data() + at, length, FileOffset(at))) return false;
            ++result_.records;
            at += length;
        }
        // Finished records are removed in one step here, so that at and the segment positions keep
        // their meaning throughout the loop.
        Consume(at);
        return true;
    }

    // Maps a position in pending_ to its offset in the stream, using the last segment that starts
    // at or before it. With segments {0, 100} and {30, 200}, position 29 gives 129 and position 35
    // gives 205. The segments must be in rising order of pendingPos.
    std::size_t FileOffset(std::size_t pendingPos) const {
        std::size_t offset = 0;
        for (const Segment& s : segments_) {
            if (s.pendingPos > pendingPos) break;
            offset = s.fileOffset + (pendingPos - s.pendingPos);
        }
        return offset;
    }

    // Drops the first n pending bytes and rebases the segments. With {0, 100} and {30, 200}, n =
    // 40 removes the first, which ends at 30, and turns the second into {0, 210}, because ten of
    // its bytes are gone.
    void Consume(std::size_t n) {
        if (n == 0) return;
        pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(n));
        std::vector<Segment> kept;
        for (std::size_t i = 0; i < segments_.size(); ++i) {
            // A segment ends where the next begins. The last has no successor, so it gets an open
            // end and the loop always keeps it.
            const std::size_t end = i + 1 < segments_.size() ? segments_[i + 1].pendingPos : SIZE_MAX;
            if (end <= n) continue;
            Segment s = segments_[i];
            if (s.pendingPos < n) {
                s.fileOffset += n - s.pendingPos;
                s.pendingPos = 0;
            } else {
                s.pendingPos -= n;
            }
            kept.push_back(s);
        }
        segments_ = std::move(kept);
        // The open-ended last segment survives the loop even when none of its bytes remain, so it
        // is cleared here and the next block starts a fresh list.
        if (pending_.empty()) segments_.clear();
    }

    // 1 with the record's total length, 0 when more bytes are needed, -1 malformed. The
    // record table says where each record's length is found.
    int RecordLength(std::size_t at, std::size_t& length) {
        const std::uint8_t* r = pending_.data() + at;
        const std::size_t avail = pending_.size() - at;
        const std::uint8_t opcode = r[0];
        const PageRecordFormat* format = GrFindPageRecord(opcode);
        // Fail returns a bool, so the comma operator discards it and makes -1 the result.
        if (format == nullptr) return Fail(FileOffset(at), "unknown page command " + Hex(opcode)), -1;
        std::size_t need = 0;         // bytes needed to read the length
        std::size_t lengthField = 4;  // where the length is, for the error offset
        // The first switch says how many bytes must be present before the length can be read; the
        // second reads it. The test between them keeps a record split inside its header from being
        // read too far.
        switch (format->rule) {
            case PageLengthRule::Fixed:
                length = format->headerBytes;
                return avail >= length ? 1 : 0;
            case PageLengthRule::Byte1: need = 2; lengthField = 1; break;
            case PageLengthRule::BrushData: need = 6; break;
            case PageLengthRule::U16At14: need = 16; lengthField = 14; break;
            case PageLengthRule::U32At4: need = 8; break;
        }
        if (avail < need) return 0;
        switch (format->rule) {
            case PageLengthRule::Byte1:
                length = r[1];
                if (length != GrColorRecordBytes(3) && length != GrColorRecordBytes(6) &&
                    length != GrColorRecordBytes(9)) {
                    return Fail(FileOffset(at + 1), "colour record length " + std::to_string(length) +
                                                        " is not 8, 12 or 16"), -1;
                }
                break;
            // The length field counts the data alone. The rule adds the 6 bytes before it and
            // rounds up to 4, so 32 data bytes make a record of 40.
            case PageLengthRule::BrushData: length = GrBrushRecordBytes(Get16(r + 4)); break;
            case PageLengthRule::U16At14: length = Get16(r + 14); break;
            default: length = Get32(r + 4); break;
        }
        // Ensures the table's minimum size for the record, which the Decode methods rely on when
        // they read header fields without testing n again.
        if (length < format->minBytes || length % 4 != 0) {
            return Fail(FileOffset(at + lengthField), std::string(format->name) + " record length " +
                                                          std::to_string(length) + " is not valid"), -1;
        }
        // A length beyond the bytes at hand is not an error yet, as a later block may supply them.
        // If none does, Block or Run reports the record as cut short.
        return avail >= length ? 1 : 0;
    }

    // Fields of one complete record r of n bytes at the stream offset at.
    bool Record(const std::uint8_t* r, std::size_t n, std::size_t at) {
        const std::uint8_t op = r[0];
        out_ += "  " + std::to_string(at) + " " + Hex(op) + " " + RecordName(op);
        Line line(out_);
        bool ok = true;
        switch (op) {
// The table expands to one case per record, each calling the method named Decode plus the record's
// id. A new table entry therefore compiles only once such a method exists here.
#define PAGE_RECORD(opcode, id, name, headerBytes, minBytes, rule) \
            case opcode: ok = Decode##id(r, n, at, line); break;
#include "stream_records.def"
            default: break;
        }
        // Added on failure too, so a rejected record still leaves a complete line with the fields
        // shown so far.
        out_ += "\n";
        return ok;
    }

    // One reader per record of the table: checks what the length rule cannot and appends the
    // fields. The fixed records only show their fields.
    bool DecodeBeginPage(const std::uint8_t* r, std::size_t, std::size_t, Line& line) {
        line.U("width", Get32(r + 4)).U("length", Get32(r + 8)).U("xres", Get16(r + 12)).U("yres", Get16(r + 14));
        return true;
    }
    bool DecodeEndPage(const std::uint8_t*, std::size_t, std::size_t, Line&) { return true; }
    bool DecodeClipOff(const std::uint8_t*, std::size_t, std::size_t, Line&) { return true; }
    // The comma operator drops the Line that X returns and yields true, since no value is refused
    // here.
    bool DecodeRop(const std::uint8_t* r, std::size_t, std::size_t, Line& line) { return line.X("rop", r[1]), true; }
    bool DecodeBkMode(const std::uint8_t* r, std::size_t, std::size_t, Line& line) {
        return line.U("mode", r[1]), true;
    }
    bool DecodeLinePhase(const std::uint8_t* r, std::size_t, std::size_t, Line& line) {
        return line.U("phase", r[1]), true;
    }
    bool DecodeLineCap(const std::uint8_t* r, std::size_t, std::size_t, Line& line) {
        return line.U("cap", r[1]), true;
    }
    bool DecodeLineStyle(const std::uint8_t* r, std::size_t, std::size_t, Line& line) {
        line.U("dashUnit", r[1]).U("width", Get16(r + 2)).X("dashMask", Get32(r + 4), 8);
        return true;
    }
    bool DecodeLineJoin(const std::uint8_t* r, std::size_t, std::size_t, Line& line) {
        line.U("join", r[1]).U("miterLimit", Get32(r + 4));
        return true;
    }

    // The table needs one method per id, so records with a common layout get thin forwarders like
    // this one. The shared reader looks at r[0] where the opcodes differ.
    bool DecodePathCurves(const std::uint8_t* r, std::size_t n, std::size_t at, Line& line) {
        return DecodePath(r, n, at, line);
    }
    bool DecodePathLines(const std::uint8_t* r, std::size_t n, std::size_t at, Line& line) {
        return DecodePath(r, n, at, line);
    }
    bool DecodeBitmapFont(const std::uint8_t* r, std::size_t n, std::size_t at, Line& line) {
        return DecodeFont(r, n, at, line);
    }
    bool DecodeBitmapGlyphKept(const std::uint8_t* r, std::size_t n, std::size_t at, Line& line) {
        return DecodeBitmapGlyph(r, n, at, line);
    }

    // One colour is always present, and flags 0x08 and 0x10 add one each. Flags 0x18 mean three
    // colours, thus 9 bytes and a record of 16; the length must agree exactly.
    bool DecodeColor(const std::uint8_t* r, std::size_t n, std::size_t at, Line& line) {
        const std::uint8_t flags = r[2];
        const std::size_t colours = 1 + ((flags & 0x08) ? 1 : 0) + ((flags & 0x10) ? 1 : 0);
        if (GrColorRecordBytes(static_cast<std::uint32_t>(3 * colours)) != n) {
            return Fail(at + 1, "colour record length " + std::to_string(n) + " does not match its flags " +
                                    Hex(flags));
        }
        line.X("flags", flags);
        static const char* const names[] = {"first", "second", "third"};
        for (std::size_t i = 0; i < colours; ++i) {
            const std::uint8_t* c = r + 4 + 3 * i;
            // The first byte becomes the highest, so bytes 12 34 56 print as 0x123456. The labels
            // count positions: with 0x10 set alone, its colour is shown as second.
            line.X(names[i], static_cast<std::uint32_t>(c[0] << 16 | c[1] << 8 | c[2]), 6);
        }
        return true;
    }

    bool DecodeBrush(const std::uint8_t* r, std::size_t, std::size_t at, Line& line) {
        const std::uint32_t side = r[2];
        const std::uint32_t data = Get16(r + 4);
        const bool deep = (r[1] & 0x01) != 0;
        // Three bytes per pixel when deep, else one bit per pixel. Side 16 needs 768 or 32 bytes,
        // and side 0 must carry no data.
        const std::uint32_t expected = deep ? side * side * 3 : side * side / 8;
        if (side != 0 && side != 16 && side != 32 && side != 64) return Fail(at + 2, "brush side " + std::to_string(side));
        if (data != expected) {
            return Fail(at + 4, "brush data length " + std::to_string(data) + " does not match side " +
                                    std::to_string(side));
        }
        line.X("flags", r[1]).U("side", side).U("dataLength", data);
        return true;
    }

    bool DecodeRect(const std::uint8_t* r, std::size_t n, std::size_t at, Line& line) {
        const std::uint8_t kind = r[2];
        const std::size_t expected = (kind == 5 || kind == 6) ? GrPageHeaderBytes(0x10) : kRectLongBytes;
        if (n != expected) {
            return Fail(at + 4, "rect record of kind " + std::to_string(kind) + " has length " + std::to_string(n));
        }
        line.U("kind", kind).Rect("rect", r + 8);
        // The second rect fills bytes 24 to 39, so it exists only in the 40-byte form.
        if (n == 40) line.Rect("second", r + 24);
        return true;
    }

    // Walks the subpaths behind the 28-byte header, each with a 12-byte header of its own that
    // begins with its segment count. One subpath with a line (12 bytes) and a curve (28 bytes)
    // ends at 28 + 12 + 12 + 28 = 80.
    bool DecodePath(const std::uint8_t* r, std::size_t n, std::size_t at, Line& line) {
        line.X("mode", r[2]).Rect("bounds", r + 8).U("complexity", Get32(r + 24));
        std::size_t p = 28;
        std::size_t subpaths = 0;
        std::size_t segments = 0;
        std::size_t curves = 0;
        while (p < n) {
            if (n - p < 12) return Fail(at + p, "path subpath header cut short");
            const std::uint32_t count = Get32(r + p);
            p += 12;
            // The count comes from the stream and may be huge, but each accepted segment uses at
            // least 12 bytes, so the loop fails as soon as the record runs out.
            for (std::uint32_t i = 0; i < count; ++i) {
                if (n - p < 4) return Fail(at + p, "path segment cut short");
                const std::uint32_t kind = Get32(r + p);
                const std::size_t size = kind == 0 ? 12 : kind == 1 ? 28 : 0;
                if (size == 0) return Fail(at + p, "path segment kind " + std::to_string(kind));
                if (kind == 1 && r[0] == 0x12) return Fail(at + p, "curve in a path of straight lines");
                if (n - p < size) return Fail(at + p, "path segment cut short");
                p += size;
                // The kind is 0 or 1 by now, so adding it counts the curves.
                curves += kind;
            }
            segments += count;
            ++subpaths;
        }
        line.U("subpaths", static_cast<std::uint32_t>(subpaths)).U("segments", static_cast<std::uint32_t>(segments))
            .U("curves", static_cast<std::uint32_t>(curves));
        return true;
    }

    bool DecodeSpans(const std::uint8_t* r, std::size_t n, std::size_t at, Line& line) {
        const std::uint8_t flags = r[2];
        const std::size_t size = (flags & 0x10) ? kSpanWideBytes : kSpanShortBytes;
        // The division discards the padding: a single short span sits in a 32-byte record, and (32
        // - 24) / 6 is 1.
        const std::size_t count = (n - 24) / size;
        if (count == 0 || count > kMaxSpansPerRecord) return Fail(at + 4, "span record holds " + std::to_string(count) + " spans");
        line.X("flags", flags).Rect("bounds", r + 8).U("spans", static_cast<std::uint32_t>(count));
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint8_t* s = r + GrPageHeaderBytes(0x13) + i * size;
            const bool wide = size == kSpanWideBytes;
            const std::int32_t y = wide ? GetS32(s) : GetS16(s);
            const std::int32_t x0 = wide ? GetS32(s + 4) : GetS16(s + 2);
            const std::int32_t x1 = wide ? GetS32(s + 8) : GetS16(s + 4);
            out_ += " [" + std::to_string(y) + ":" + std::to_string(x0) + ".." + std::to_string(x1) + "]";
        }
        return true;
    }

    bool DecodeImage(const std::uint8_t* r, std::size_t n, std::size_t at, Line& line) {
        const std::uint8_t format = r[2];
        const std::uint32_t depthCode = format & 0x0F;
        static const std::uint32_t bitsOf[] = {1, 4, 8, 0, 24};
        // Code 3 has no depth and its table entry is just a filler. Codes above 4 must be refused
        // before bitsOf is indexed.
        if (depthCode > 4 || depthCode == 3) return Fail(at + 2, "image depth code " + std::to_string(depthCode));
        // Bit 0x20 says that the record carries no palette, whatever its depth.
        const std::size_t palette = (format & 0x20) ? 0 : GrImagePaletteBytes(depthCode);
        if (GrPageHeaderBytes(0x20) + palette > n) return Fail(at + 4, "image record length " + std::to_string(n) + " leaves no room for its palette");
        const std::uint64_t width = Get32(r + 32);
        const std::uint64_t rows = Get32(r + 36);
        // Rows are padded to whole 32-bit units: 10 pixels of 24 bits are 240 bits, which give 8
        // units or 32 bytes.
        const std::uint64_t stride = (width * bitsOf[depthCode] + 31) / 32 * 4;
        line.X("reduction", r[1]).X("format", format).X("output", r[3]).Rect("dest", r + 8)
            .S("srcX", GetS32(r + 24)).S("srcY", GetS32(r + 28)).U("width", Get32(r + 32)).U("rows", Get32(r + 36))
            .S("dstX", GetS32(r + 40)).S("dstY", GetS32(r + 44)).S("dstWidth", GetS32(r + 48))
            .S("dstHeight", GetS32(r + 52)).U("paletteBytes", static_cast<std::uint32_t>(palette))
            .U("rowBytes", static_cast<std::uint32_t>(stride));
        const std::uint64_t pixels = stride * rows;
        if (GrPageHeaderBytes(0x20) + palette + pixels > n) {
            return Fail(at + 4, "image record length " + std::to_string(n) + " is shorter than its " +
                                    std::to_string(pixels) + " bytes of rows");
        }
        return true;
    }

    bool DecodeFont(const std::uint8_t* r, std::size_t n, std::size_t at, Line& line) {
        const bool bitmap = r[0] == 0x56;
        const std::size_t nameAt = GrPageHeaderBytes(r[0]);
        // Looks for the closing zero within the record; reaching n means that there is none.
        std::size_t end = nameAt;
        while (end < n && r[end] != 0) ++end;
        if (end == n) return Fail(at + nameAt, "font face name is not terminated within the record");
        // In record 0x56 the character set and pitch bytes sit one place earlier than in the other
        // font record; from offset 4 on both are read alike.
        line.U("charset", bitmap ? r[1] : r[2]).X("pitchFamily", bitmap ? r[2] : r[3]).X("flags", Get16(r + 4), 4)
            .U("weight", Get16(r + 6)).U("angle", Get16(r + 8)).U("width", Get16(r + 10))
            .U("height", Get16(r + 12)).U("extent", Get16(r + 20)).X("defaultChar", Get16(r + 22), 4)
            .Put("face", "\"" + Printable(r + nameAt, end - nameAt) + "\"");
        return true;
    }

    bool DecodeGlyph(const std::uint8_t* r, std::size_t n, std::size_t at, Line& line) {
        if (r[2] == 0 && n != 36) return Fail(at + 4, "glyph cell record has length " + std::to_string(n));
        if (r[2] > 1) return Fail(at + 2, "glyph record form " + std::to_string(r[2]));
        line.Put("form", r[2] == 0 ? "cell" : "outline").Rect("cell", r + 8).S("x", GetS32(r + 24))
            .S("y", GetS32(r + 28)).X("code", Get16(r + 32), 4);
        // This counts the padding as well: 5 outline bytes make a record of 44 and show as 8.
        if (r[2] == 1) line.U("outlineBytes", static_cast<std::uint32_t>(n - 36));
        return true;
    }

    bool DecodeTextRun(const std::uint8_t* r, std::size_t n, std::size_t at, Line& line) {
        const std::uint32_t codes = Get16(r + 32);
        // With bit 0x80 each code has its own advance, otherwise one advance serves the run. Three
        // codes need 48 bytes with the bit and 44 without it.
        const std::uint32_t advances = (r[2] & 0x80) ? codes : 1;
        if (GrTextRunBytes(advances, codes) != n) {
            return Fail(at + 4, "text-run length " + std::to_string(n) + " does not match " + std::to_string(codes) +
                                    " codes");
        }
        line.X("flags", r[2]).Rect("bounds", r + 8).S("x", GetS32(r + 24)).S("y", GetS32(r + 28)).U("codes", codes);
        out_ += " advances=";
        for (std::uint32_t i = 0; i < advances; ++i) out_ += (i ? "," : "") + std::to_string(GetS16(r + 36 + 2 * i));
        out_ += " text=";
        // The codes follow the advances directly, so their start moves with the number of
        // advances: offset 42 after three, 38 after one.
        for (std::uint32_t i = 0; i < codes; ++i) out_ += (i ? "," : "") + Hex(Get16(r + 36 + 2 * (advances + i)), 4);
        return true;
    }

    bool DecodeBitmapGlyph(const std::uint8_t* r, std::size_t n, std::size_t at, Line& line) {
        const std::uint32_t dataAt = Get32(r + 32);
        const std::uint32_t data = Get32(r + 52);
        // The data either is absent, with offset 0, or starts right behind the 64 fixed bytes. The
        // next test makes a zero offset and a zero length go together.
        if (dataAt != 0 && dataAt != 64) return Fail(at + 32, "bitmap glyph data offset " + std::to_string(dataAt));
        if ((dataAt == 0) != (data == 0)) return Fail(at + 32, "bitmap glyph data offset and length disagree");
        if (data > n - 64) return Fail(at + 52, "bitmap glyph data length " + std::to_string(data) + " runs past the record");
        line.X("glyphFlags", r[2]).Rect("box", r + 8).S("cellX", GetS32(r + 24)).S("cellY", GetS32(r + 28))
            .U("dataOffset", dataAt).S("bitmapX", GetS32(r + 36)).S("bitmapY", GetS32(r + 40))
            .U("bitmapWidth", Get32(r + 44)).U("bitmapHeight", Get32(r + 48)).U("dataLength", data)
            .X("code", Get16(r + 60), 4).U("dataMode", r[62]);
        return true;
    }

    bool DecodeGlyphDownload(const std::uint8_t* r, std::size_t n, std::size_t at, Line& line) {
        const std::uint32_t data = Get32(r + 8);
        // Unlike a bitmap glyph record, a download must bring data, and it has to fit behind the
        // first 28 bytes.
        if (data == 0 || data > n - 28) return Fail(at + 8, "glyph download data length " + std::to_string(data) + " does not fit the record");
        line.X("glyphFlags", r[2]).U("dataLength", data).U("bitmapWidth", Get32(r + 12))
            .U("bitmapHeight", Get32(r + 16)).X("code", Get16(r + 24), 4).U("dataMode", r[26]);
        return true;
    }

    bool DecodeGlyphRun(const std::uint8_t* r, std::size_t n, std::size_t at, Line& line) {
        const std::uint32_t count = Get16(r + 32);
        // Entries take 6 bytes and the total is padded to 4, so three entries need 36 + 20 = 56
        // bytes.
        if (GrGlyphRunBytes(count) != n) {
            return Fail(at + 4, "glyph-run length " + std::to_string(n) + " does not match " + std::to_string(count) +
                                    " entries");
        }
        line.X("glyphFlags", r[2]).Rect("bounds", r + 8).S("x", GetS32(r + 24)).S("y", GetS32(r + 28))
            .U("entries", count);
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::uint8_t* e = r + GrPageHeaderBytes(0x55) + kGlyphRunEntryBytes * i;
            out_ += " (" + std::to_string(GetS16(e)) + "," + std::to_string(GetS16(e + 2)) + "," +
                    Hex(Get16(e + 4), 4) + ")";
        }
        return true;
    }

    // Describes a stretch of pending_ that came from one command block. No length is stored,
    // because a stretch ends where the next one starts.
    struct Segment {
        std::size_t pendingPos;  // where the block's bytes start in pending_
        std::size_t fileOffset;  // where they start in the stream
    };

    const std::uint8_t* data_;
    std::size_t size_;
    std::string& out_;
    JobStreamResult result_;
    // Between blocks this is empty or holds one unfinished record, with its opcode first.
    std::vector<std::uint8_t> pending_;
    std::vector<Segment> segments_;
};

}  // namespace

JobStreamResult DecodeJobStream(const std::uint8_t* data, std::size_t size, std::string& out) {
    // A null pointer counts as an empty stream, which decodes successfully with no blocks.
    if (data == nullptr) size = 0;
    return Decoder(data, size, out).Run();
}
