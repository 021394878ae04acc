// The image record encoders and the format rules they share.
#include "image_encode.h"

#include <cstdint>
#include <cstring>

#include "device_record.h"
#include "stream_chunks.h"
#include "stream_records.h"

namespace {

// Turns a described bitmap into an image record in the command stream. An encoder first has
// MakePlan check the arguments and fix each size and flag, then reserves space, lets WriteHeader
// fill the head and FillRows the pixels. The three encoders differ mainly in how they split the
// reservations. The functions after them serve callers preparing the arguments: row sizes, depth
// codes, and the palette, which is left out when the colours form a plain gray ramp.
constexpr std::uint64_t kMaxRecordBytes = 0x7FFFFFFF;

// Besides the reservation size, the choice steers MakePlan: only Pieces converts to gray, only
// Whole accepts rows of zero bytes, and PerRow drops two flags.
enum class Reservation { Pieces, Whole, PerRow };

DWORD BitsOfDepth(DWORD depthCode) {
    switch (depthCode) {
        case kImageDepth1: return 1;
        case kImageDepth4: return 4;
        case kImageDepth8: return 8;
        default: return 24;
    }
}

// The 64-bit product cannot wrap for any DWORD width, so callers can compare the result with the
// limit afterwards. Five 24-bit pixels: (120 + 31) / 32 = 4 words, 16 bytes.
std::uint64_t RowBytes64(DWORD bits, DWORD pixelsPerRow) {
    return (static_cast<std::uint64_t>(pixelsPerRow) * bits + 31) / 32 * 4;
}

// Everything the three encoders derive from their arguments before they write.
struct Plan {
    const GrImageData* image = nullptr;
    DWORD paletteBytes = 0;
    // Differs from rowBytes only for gray output: ten pixels are read as 32 bytes but written as
    // 12. Stride checks and stepping need this one, record sizes the other.
    std::uint64_t sourceRowBytes = 0;  // bytes of one row read from the pixels
    std::uint64_t rowBytes = 0;        // bytes of one row in the record
    std::uint64_t headerBytes = 0;
    std::uint64_t total = 0;
    std::int64_t step = 0;  // from one source row to the next
    bool gray = false;
    // The head is rounded up to 64 bytes here, and the palette ends at byte 62. The two bytes left
    // over carry the start of row 0, so every later row is moved forward by two.
    bool shifted = false;  // 1-bit rows after a 6-byte palette start two bytes early
    BYTE flags1 = 0;
    BYTE flags2 = 0;
    BYTE flags3 = 0;

    // Signed 64-bit arithmetic lets a negative step walk down in memory; pixels then addresses row
    // 0, not the lowest byte of the bitmap.
    const BYTE* Row(DWORD r) const { return image->pixels + static_cast<std::int64_t>(r) * step; }

    // Record rows first .. first + count - 1 into out (count * rowBytes bytes).
    void FillRows(DWORD first, DWORD count, BYTE* out) const {
        // Never below 4 when rows are filled, since row sizes are multiples of 4, so rb - 2 below
        // cannot wrap.
        const auto rb = static_cast<std::size_t>(rowBytes);
        for (DWORD r = first; r < first + count; ++r, out += rb) {
            const BYTE* src = Row(r);
            if (shifted) {
                // The rest of this row, then the first two bytes of the next (zero after the last).
                std::memcpy(out, src + 2, rb - 2);
                // Tested against the image's row count, not the piece's, so the last row of a
                // piece still borrows from the first row of the next piece.
                if (r + 1 < image->rows) std::memcpy(out + rb - 2, Row(r + 1), 2);
                else out[rb - 2] = out[rb - 1] = 0;
            } else if (gray) {
                const DWORD n = image->pixelsPerRow;
                for (DWORD p = 0; p < n; ++p) {
                    const BYTE* px = src + 3 * static_cast<std::size_t>(p);
                    // The weights add up to 1024, so the shift by 10 keeps white at 255; pure red
                    // gives 255 * 306 >> 10 = 76. Blue comes first in the source pixel.
                    out[p] = static_cast<BYTE>((px[2] * 306u + px[1] * 601u + px[0] * 117u) >> 10);
                }
                // The padding up to the 4-byte boundary is cleared because reserved stream memory
                // is not assumed to be zero.
                std::memset(out + n, 0, rb - n);
            } else {
                std::memcpy(out, src, rb);
            }
        }
    }
};

// Checks the arguments and lays the record out; false when it cannot be written.
bool MakePlan(const GrImageOutput& output, const GrImageData& image, Reservation how, Plan& plan) {
    plan.image = &image;
    const DWORD depth = image.format & kImageDepthMask;
    const DWORD bits = BitsOfDepth(depth);
    plan.paletteBytes = image.palette != nullptr ? GrImagePaletteBytes(depth) : 0;
    // Compares the whole format word, not just the depth, so a 24-bit image with any extra flag
    // set keeps its colours.
    plan.gray = how == Reservation::Pieces && output.monochrome && image.format == kImageDepth24;
    plan.shifted = plan.paletteBytes == 6;
    plan.sourceRowBytes = RowBytes64(bits, image.pixelsPerRow);
    plan.rowBytes = plan.gray ? RowBytes64(8, image.pixelsPerRow) : plan.sourceRowBytes;
    // With the row size bounded to 31 bits, the multiplication by a 32-bit row count below fits in
    // 64 bits, and the check of the total can be relied on.
    if (plan.sourceRowBytes > kMaxRecordBytes) return false;
    // GrEncodeImage divides by rowBytes, and the per-row encoder would reserve nothing for each
    // row. The whole-record encoder skips the rows instead.
    if (plan.rowBytes == 0 && how != Reservation::Whole) return false;
    // 56 fixed bytes plus the palette, rounded up to 4: no palette gives 56, 6 bytes give 65 & ~3
    // = 64, 48 bytes give 104.
    plan.headerBytes = (plan.paletteBytes + 59u) & ~3u;
    plan.total = plan.headerBytes + plan.rowBytes * image.rows;
    if (plan.total > kMaxRecordBytes) return false;
    if (plan.rowBytes != 0 && image.rows != 0) {
        if (image.pixels == nullptr) return false;
        if (image.stride != 0) {
            // Widened first, so that negating the smallest LONG stays defined.
            const std::int64_t stride = image.stride;
            // Rows narrower than the record's would be read past their end.
            if (static_cast<std::uint64_t>(stride < 0 ? -stride : stride) < plan.sourceRowBytes) return false;
            plan.step = stride;
        } else {
            const auto rb = static_cast<std::int64_t>(plan.sourceRowBytes);
            // bottomUp counts only without a stride; a given stride already carries its direction
            // in its sign.
            plan.step = image.bottomUp ? -rb : rb;
        }
    }
    const BYTE noPalette = plan.paletteBytes == 0 ? kImageNoPalette : 0;
    const auto low = static_cast<BYTE>(image.format);
    plan.flags2 = static_cast<BYTE>(noPalette | (how == Reservation::PerRow ? low & ~kImageFromBitBlt : low));
    // Replaces the depth code in the low four bits and keeps the flags above: 0x24 (24-bit, no
    // palette) becomes 0x32 (gray, no palette, 8-bit).
    if (plan.gray) plan.flags2 = static_cast<BYTE>(((plan.flags2 | kImageGray) & 0xF0) | kImageDepth8);
    plan.flags3 = static_cast<BYTE>(image.format >> 8);
    if (output.banding && how != Reservation::PerRow) plan.flags3 |= kImageBanded;
    plan.flags1 = static_cast<BYTE>(image.format >> 16);
    return true;
}

// The header and palette (and, for shifted rows, the first two bytes of row 0).
void WriteHeader(const Plan& plan, BYTE* record) {
    const GrImageData& image = *plan.image;
    // Also leaves the two borrowed bytes after a 6-byte palette at zero when the image has no
    // rows.
    std::memset(record, 0, static_cast<std::size_t>(plan.headerBytes));
    record[0] = kOpImage;
    record[1] = plan.flags1;
    record[2] = plan.flags2;
    record[3] = plan.flags3;
    // The length covers head and rows together, so the encoders that reserve rows separately must
    // append exactly rows * rowBytes bytes straight after the head.
    GrPut32(record + 4, static_cast<std::uint32_t>(plan.total));
    // Right and bottom are position plus extent, added in 64 bits so the sum itself cannot
    // overflow before it is narrowed.
    const RECTL bounds{image.x, image.y, static_cast<LONG>(static_cast<std::int64_t>(image.x) + image.width),
                       static_cast<LONG>(static_cast<std::int64_t>(image.y) + image.height)};
    GrPutRect(record + 8, bounds);
    GrPut32(record + 24, static_cast<std::uint32_t>(image.srcX));
    GrPut32(record + 28, static_cast<std::uint32_t>(image.srcY));
    GrPut32(record + 32, image.pixelsPerRow);
    GrPut32(record + 36, image.rows);
    GrPut32(record + 40, static_cast<std::uint32_t>(image.x));
    GrPut32(record + 44, static_cast<std::uint32_t>(image.y));
    GrPut32(record + 48, static_cast<std::uint32_t>(image.width));
    GrPut32(record + 52, static_cast<std::uint32_t>(image.height));
    if (plan.paletteBytes != 0) std::memcpy(record + kImageHeaderBytes, image.palette, plan.paletteBytes);
    // Row(0) is the first row in record order, and FillRows starts two bytes into it; both must
    // agree on the shift or the pixels move sideways.
    if (plan.shifted && image.rows != 0) std::memcpy(record + kImageHeaderBytes + 6, plan.Row(0), 2);
}

}  // namespace

// Without a device all three settings stay false: colour, no band flag, rows in pieces.
GrImageOutput GrImageOutputOf(const PrinterDevice* pdev) {
    GrImageOutput output;
    if (pdev == nullptr) return output;
    output.banding = pdev->banding != 0;
    output.monochrome = pdev->machineColor == 0 || pdev->color == 1;
    output.whole = GrIsSpecialOutputMode(pdev) || pdev->printMethod == 7;
    return output;
}

bool GrIsSpecialOutputMode(const PrinterDevice* pdev) {
    return pdev != nullptr && (pdev->printMethod == 5 || pdev->apiUse != 0 || pdev->devmodeBlock != 0);
}

DWORD GrImageRowBytes(DWORD depthCode, DWORD pixelsPerRow) {
    const std::uint64_t n = RowBytes64(BitsOfDepth(depthCode), pixelsPerRow);
    return n > kMaxRecordBytes ? 0 : static_cast<DWORD>(n);
}

BYTE* GrEncodeImage(CommandStream* stream, const GrImageOutput& output, const GrImageData& image) {
    // Decided before any planning, so output in one reservation is never turned to gray, even on a
    // monochrome device.
    if (output.whole) return GrEncodeImageWhole(stream, output, image);
    Plan plan;
    if (stream == nullptr || !MakePlan(output, image, Reservation::Pieces, plan)) return nullptr;
    BYTE* record = GrReserveCommand(stream, static_cast<std::size_t>(plan.headerBytes));
    if (record == nullptr) return nullptr;
    // Written in full before the rows are reserved: a reservation may flush the stream.
    WriteHeader(plan, record);
    // Rows in pieces of at most 1 MiB (a single row when one row is larger).
    DWORD perPiece = static_cast<DWORD>(kImagePieceBytes / plan.rowBytes);
    // Rows of 3000 bytes go 349 to a piece, so 1000 rows are sent as 349, 349 and 302. A row above
    // 1 MiB gives 0 here, which would keep the loop from advancing.
    if (perPiece == 0) perPiece = 1;
    for (DWORD first = 0; first < image.rows; first += perPiece) {
        const DWORD count = image.rows - first < perPiece ? image.rows - first : perPiece;
        BYTE* piece = GrReserveCommand(stream, static_cast<std::size_t>(plan.rowBytes * count));
        if (piece == nullptr) return nullptr;
        plan.FillRows(first, count, piece);
    }
    // After the row reservations this pointer serves as a sign of success; the header may already
    // have been flushed, so nothing should be written through it.
    return record;
}

BYTE* GrEncodeImageWhole(CommandStream* stream, const GrImageOutput& output, const GrImageData& image) {
    Plan plan;
    if (stream == nullptr || !MakePlan(output, image, Reservation::Whole, plan)) return nullptr;
    BYTE* record = GrReserveCommand(stream, static_cast<std::size_t>(plan.total));
    if (record == nullptr) return nullptr;
    WriteHeader(plan, record);
    // An image of zero width is sent as a header alone, with the length equal to headerBytes.
    if (plan.rowBytes != 0) plan.FillRows(0, image.rows, record + plan.headerBytes);
    return record;
}

BYTE* GrEncodeImageRows(CommandStream* stream, const GrImageOutput& output, const GrImageData& image) {
    Plan plan;
    if (stream == nullptr || !MakePlan(output, image, Reservation::PerRow, plan)) return nullptr;
    BYTE* record = GrReserveCommand(stream, static_cast<std::size_t>(plan.headerBytes));
    if (record == nullptr) return nullptr;
    WriteHeader(plan, record);
    for (DWORD r = 0; r < image.rows; ++r) {
        BYTE* row = GrReserveCommand(stream, static_cast<std::size_t>(plan.rowBytes));
        if (row == nullptr) return nullptr;
        // One row at a time still works for shifted rows, because FillRows looks up the following
        // row in the source itself.
        plan.FillRows(r, 1, row);
    }
    return record;
}

// ---------------------------------------------------------------------------
// Formats, gray ramps and palettes

LONG GrRowBytes(ULONG bitmapFormat, LONG width) {
    // A negative width yields 0, the same answer as an unknown format, so callers cannot tell the
    // two apart.
    if (width < 0) return 0;
    std::uint64_t bits = 0;
    const auto w = static_cast<std::uint64_t>(width);
    switch (bitmapFormat) {
        case BMF_1BPP: bits = w; break;
        case BMF_4BPP: bits = 4 * w; break;
        case BMF_8BPP: bits = 8 * w; break;
        case BMF_16BPP: bits = 16 * w; break;
        case BMF_24BPP: bits = 24 * w; break;
        case BMF_32BPP: return width > 0x7FFFFFFF / 4 ? 0 : width * 4;
        default: return 0;
    }
    // Rounds to whole bytes, then to 4: nine 4-bit pixels are 36 bits, 5 bytes, 8 after padding.
    const std::uint64_t bytes = ((bits + 7) / 8 + 3) & ~std::uint64_t{3};
    return bytes > kMaxRecordBytes ? 0 : static_cast<LONG>(bytes);
}

bool GrDepthCodeOf(ULONG bitmapFormat, DWORD* depthCode) {
    DWORD code = kImageDepth24;
    bool native = true;
    switch (bitmapFormat) {
        case BMF_1BPP: code = kImageDepth1; break;
        case BMF_4BPP: code = kImageDepth4; break;
        case BMF_8BPP: code = kImageDepth8; break;
        case BMF_24BPP: code = kImageDepth24; break;
        default: native = false; break;
    }
    // Stored even when the answer is false, so the caller already holds the 24-bit code for its
    // converted copy.
    if (depthCode != nullptr) *depthCode = code;
    return native;
}

bool GrIsGrayRamp(const XLATEOBJ* xlate, ULONG bitmapFormat) {
    if (xlate == nullptr || xlate->pulXlate == nullptr) return false;
    ULONG entries = 0;
    switch (bitmapFormat) {
        case BMF_1BPP: entries = 2; break;
        case BMF_4BPP: entries = 16; break;
        case BMF_8BPP: entries = 256; break;
        default: return false;
    }
    // The table must have exactly the full size for the format; a shorter one is sent as a palette
    // even if its entries are gray.
    if (xlate->cEntries != entries) return false;
    for (ULONG i = 0; i < entries; ++i) {
        // For 16 entries the step is 17, so entry 5 must be 85, that is 0x555555. A ramp from
        // white to black fails at entry 0.
        const ULONG v = i * 255 / (entries - 1);
        if (xlate->pulXlate[i] != v * 0x010101u) return false;
    }
    return true;
}

bool GrBuildImagePalette(PrinterDevice* pdev, const XLATEOBJ* xlate, ULONG bitmapFormat, DWORD depthCode,
                         BYTE** palette) {
    *palette = nullptr;
    const DWORD bytes = GrImagePaletteBytes(depthCode);
    // Success with a null palette is a normal result; MakePlan then sets the no-palette flag.
    if (bytes == 0 || xlate == nullptr || xlate->pulXlate == nullptr || xlate->cEntries == 0) return true;
    if (GrIsGrayRamp(xlate, bitmapFormat)) return true;
    auto* p = static_cast<BYTE*>(GrPoolAlloc(pdev != nullptr ? pdev->pool : nullptr, bytes));
    if (p == nullptr) return false;
    std::memset(p, 0, bytes);
    // Capped by the room in the palette as well as by the table, so neither is overrun when the
    // sizes differ.
    const ULONG entries = xlate->cEntries < bytes / 3 ? xlate->cEntries : bytes / 3;
    for (ULONG i = 0; i < entries; ++i) {
        const ULONG v = xlate->pulXlate[i];
        // The value 0x00332211 is stored as the bytes 11, 22, 33 in hexadecimal; the top byte is
        // dropped.
        p[3 * i] = static_cast<BYTE>(v);
        p[3 * i + 1] = static_cast<BYTE>(v >> 8);
        p[3 * i + 2] = static_cast<BYTE>(v >> 16);
    }
    *palette = p;
    return true;
}
