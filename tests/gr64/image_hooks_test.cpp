// Bit-block transfer hooks: the records of brush fills, of source copies in each printer
// format, of stretches (direct, shrunk, mirrored, gray on monochrome printers), of masked
// transfers; banding that leaves the drawing to the engine; read-backs from the printer
// surface; and sources or streams that cannot be used.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "brush_fixture.h"
#include "device_record.h"
#include "device_surface.h"
#include "driver_hooks.h"
#include "image_blt.h"
#include "state_page.h"
#include "stream_chunks.h"
#include "stream_records.h"

namespace {

constexpr DWORD kWhite = 0xFFFFFF;

std::uint32_t Get32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return b[at] | (std::uint32_t(b[at + 1]) << 8) | (std::uint32_t(b[at + 2]) << 16) | (std::uint32_t(b[at + 3]) << 24);
}

// One record of the page: its offset and length in the bytes taken from the stream.
struct Record {
    std::size_t at;
    std::size_t size;
    BYTE op;
};

// Splits page command bytes into records by each opcode's length rule.
std::vector<Record> Split(const std::vector<std::uint8_t>& b) {
    std::vector<Record> out;
    std::size_t at = 0;
    while (at + 4 <= b.size()) {
        const BYTE op = b[at];
        std::size_t size = 0;
        switch (op) {
        case kOpColor: size = b[at + 1]; break;
        case kOpBrush: size = GrBrushRecordBytes(b[at + 4] | (DWORD(b[at + 5]) << 8)); break;
        case kOpRect:
        case kOpSpans:
        case kOpImage: size = Get32(b, at + 4); break;
        default: size = kStateRecordBytes; break;
        }
        if (size == 0 || at + size > b.size()) {
            ADD_FAILURE() << "record 0x" << std::hex << int(op) << " overruns the page at " << std::dec << at;
            break;
        }
        out.push_back(Record{at, size, op});
        at += size;
    }
    EXPECT_EQ(at, b.size());
    return out;
}

std::vector<BYTE> Ops(const std::vector<Record>& records) {
    std::vector<BYTE> ops;
    for (const Record& r : records) ops.push_back(r.op);
    return ops;
}

class BltTest : public BrushFixture {
protected:
    void SetUp() override {
        BrushFixture::SetUp();
        // A colour printer unless a test says otherwise.
        pdev_->machineColor = 1;
        pdev_->color = 2;
        GrResetPageStateCaches(pdev_);
    }

    // A top-down bitmap of the format whose rows are filled with f(x, y) bytes.
    SURFOBJ* Filled(LONG cx, LONG cy, ULONG format, BYTE seed) {
        SURFOBJ* so = Bitmap(cx, cy, format, BMF_TOPDOWN);
        for (LONG y = 0; y < cy; ++y)
            for (LONG i = 0; i < so->lDelta; ++i)
                static_cast<BYTE*>(so->pvScan0)[y * so->lDelta + i] = static_cast<BYTE>(seed + 7 * y + 3 * i);
        return so;
    }
    // Everything the page holds, over all chunks, then an empty stream.
    Bytes TakeAll() {
        Bytes out;
        for (StreamChunk* c = pdev_->stream.first; c != nullptr; c = c->next) {
            const BYTE* data = reinterpret_cast<const BYTE*>(c + 1);
            out.insert(out.end(), data, static_cast<const BYTE*>(c->pos));
        }
        GrDiscardStream(&pdev_->stream);
        return out;
    }
    static const BYTE* RowOf(SURFOBJ* so, LONG y) { return static_cast<const BYTE*>(so->pvScan0) + y * so->lDelta; }

    // Checks an image record's header: flags, bounds, source point, data size, destination.
    static void ExpectImageHeader(const Bytes& b, const Record& r, BYTE flags, BYTE byte3, RECTL dest, POINTL from,
                                  DWORD dataW, DWORD dataH) {
        ASSERT_EQ(r.op, kOpImage);
        EXPECT_EQ(b[r.at + 1], 0);
        EXPECT_EQ(b[r.at + 2], flags);
        EXPECT_EQ(b[r.at + 3], byte3);
        EXPECT_EQ(Get32(b, r.at + 8), DWORD(dest.left));
        EXPECT_EQ(Get32(b, r.at + 12), DWORD(dest.top));
        EXPECT_EQ(Get32(b, r.at + 16), DWORD(dest.right));
        EXPECT_EQ(Get32(b, r.at + 20), DWORD(dest.bottom));
        EXPECT_EQ(Get32(b, r.at + 24), DWORD(from.x));
        EXPECT_EQ(Get32(b, r.at + 28), DWORD(from.y));
        EXPECT_EQ(Get32(b, r.at + 32), dataW);
        EXPECT_EQ(Get32(b, r.at + 36), dataH);
        EXPECT_EQ(Get32(b, r.at + 40), DWORD(dest.left));
        EXPECT_EQ(Get32(b, r.at + 44), DWORD(dest.top));
        EXPECT_EQ(Get32(b, r.at + 48), DWORD(dest.right - dest.left));
        EXPECT_EQ(Get32(b, r.at + 52), DWORD(dest.bottom - dest.top));
    }

    BOOL BitBlt(SURFOBJ* src, RECTL r, POINTL from, BRUSHOBJ* brush, ROP4 rop4, XLATEOBJ* xlate = nullptr,
                SURFOBJ* mask = nullptr, POINTL* maskAt = nullptr) {
        return DrvBitBlt(target_, src, mask, nullptr, xlate, &r, &from, maskAt, brush, nullptr, rop4);
    }
    BOOL Stretch(SURFOBJ* src, RECTL d, RECTL s, XLATEOBJ* xlate = nullptr) {
        return DrvStretchBlt(target_, src, nullptr, nullptr, xlate, nullptr, nullptr, &d, &s, nullptr, COLORONCOLOR);
    }
};

TEST_F(BltTest, DestinationOnlyOperationAppendsNothing) {
    EXPECT_TRUE(BitBlt(nullptr, RECTL{0, 0, 5, 5}, POINTL{0, 0}, nullptr, 0xAAAA));
    EXPECT_TRUE(Take().empty());
}

TEST_F(BltTest, BlacknessIsASolidBlackRectangle) {
    ASSERT_TRUE(BitBlt(nullptr, RECTL{10, 20, 30, 40}, POINTL{0, 0}, nullptr, 0x0000));
    const Bytes b = Take();
    const auto records = Split(b);
    ASSERT_EQ(Ops(records), (std::vector<BYTE>{kOpBrush, kOpColor, kOpBkMode, kOpRop, kOpRect}));
    EXPECT_EQ(b[records[0].at + 1] & kBrushPattern, 0);  // solid
    const Record& color = records[1];
    EXPECT_EQ(Bytes(b.begin() + color.at + 4, b.begin() + color.at + 7), (Bytes{0, 0, 0}));
    const Record& rop = records[3];
    EXPECT_EQ(Bytes(b.begin() + rop.at, b.begin() + rop.at + 4), (Bytes{kOpRop, 0x00, 0, 0}));
    const Record& rect = records[4];
    ASSERT_EQ(rect.size, 40u);
    const Bytes expected = {kOpRect, 0, kRectFill, 0, 40, 0, 0, 0, 10, 0, 0, 0, 20, 0, 0, 0, 30, 0, 0, 0,
                            40, 0, 0, 0, 10, 0, 0, 0, 20, 0, 0, 0, 30, 0, 0, 0, 40, 0, 0, 0};
    EXPECT_EQ(Bytes(b.begin() + rect.at, b.begin() + rect.at + 40), expected);
}

TEST_F(BltTest, PatternFillSendsThePatternBrushAndACopyOperation) {
    PlatBrushSpec spec;
    spec.target = target_;
    spec.hatch = HS_CROSS;
    PlatBrush brush(spec);
    ASSERT_TRUE(BitBlt(nullptr, RECTL{0, 0, 8, 8}, POINTL{0, 0}, brush.object(), 0xF0F0));
    const Bytes b = Take();
    const auto records = Split(b);
    ASSERT_EQ(Ops(records), (std::vector<BYTE>{kOpBrush, kOpColor, kOpBkMode, kOpRop, kOpRect}));
    EXPECT_NE(b[records[0].at + 1] & kBrushPattern, 0);
    EXPECT_EQ(b[records[3].at + 1], 0xCC);  // pattern copy goes as the printer's copy
    // A pattern fill without a brush has nothing to paint with.
    EXPECT_FALSE(BitBlt(nullptr, RECTL{0, 0, 8, 8}, POINTL{0, 0}, nullptr, 0xF0F0));
}

TEST_F(BltTest, SourcesInAPrinterFormatAreSentFromTheirOwnRows) {
    ULONG ramp[2] = {0x000000, 0xFFFFFF};
    ULONG inverted[2] = {0xFFFFFF, 0x000000};
    std::vector<ULONG> colours(256);
    for (ULONG i = 0; i < 256; ++i) colours[i] = (i << 16) | 0x0102;
    XLATEOBJ rampX{0, XO_TABLE, 0, 0, 2, ramp};
    XLATEOBJ invertedX{0, XO_TABLE, 0, 0, 2, inverted};
    XLATEOBJ coloursX{0, XO_TABLE, 0, 0, 256, colours.data()};
    struct Case {
        const char* name;
        ULONG format;
        LONG cx;
        XLATEOBJ* xlate;
        BYTE flags;
        DWORD paletteBytes;
        DWORD rowBytes;
    };
    const Case cases[] = {
        {"1 bit, black-white ramp", BMF_1BPP, 40, &rampX, 0xA0, 0, 8},
        {"1 bit, white-black", BMF_1BPP, 40, &invertedX, 0x80, 6, 8},
        {"8 bit with colours", BMF_8BPP, 5, &coloursX, 0x82, 768, 8},
        {"24 bit", BMF_24BPP, 3, nullptr, 0xA4, 0, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SURFOBJ* src = Filled(c.cx, 3, c.format, 0x21);
        ASSERT_TRUE(BitBlt(src, RECTL{100, 200, 100 + c.cx, 203}, POINTL{0, 0}, nullptr, 0xCCCC, c.xlate));
        const Bytes b = Take();
        const auto records = Split(b);
        ASSERT_FALSE(records.empty());
        const Record& image = records.back();
        ExpectImageHeader(b, image, c.flags, 0, RECTL{100, 200, 100 + c.cx, 203}, POINTL{0, 0}, DWORD(c.cx), 3);
        // Header, palette (a one-bit palette shifts the rows by two bytes), rows.
        const std::size_t header = (c.paletteBytes + 59) & ~std::size_t{3};
        const std::size_t rowsAt = image.at + (c.paletteBytes == 6 ? 62 : header);
        ASSERT_GE(image.size, rowsAt - image.at + 3 * c.rowBytes);
        if (c.paletteBytes == 768) {
            EXPECT_EQ(b[image.at + 56 + 3 * 7], 0x02);
            EXPECT_EQ(b[image.at + 56 + 3 * 7 + 2], 7);
        }
        if (c.paletteBytes == 6) EXPECT_EQ(Bytes(b.begin() + image.at + 56, b.begin() + image.at + 62), (Bytes{255, 255, 255, 0, 0, 0}));
        for (LONG y = 0; y < 3; ++y) {
            const std::size_t used = c.format == BMF_1BPP ? 5 : (c.format == BMF_8BPP ? 5 : 9);
            EXPECT_EQ(0, std::memcmp(b.data() + rowsAt + y * c.rowBytes, RowOf(src, y), used)) << "row " << y;
        }
        // The state before the image: opaque mode, copy, then white image colours.
        EXPECT_EQ(Ops(records), (std::vector<BYTE>{kOpBkMode, kOpRop, kOpColor, kOpImage}));
        EXPECT_EQ(Bytes(b.begin() + records[2].at + 4, b.begin() + records[2].at + 7), Bytes(3, 0xFF));
        EXPECT_EQ(b[records[0].at + 1], 2);
        GrResetPageStateCaches(pdev_);
    }
}

TEST_F(BltTest, ASourcePointInsideTheBitmapSendsThePartAtItsOrigin) {
    SURFOBJ* src = Filled(6, 4, BMF_8BPP, 0x10);
    ASSERT_TRUE(BitBlt(src, RECTL{0, 0, 3, 2}, POINTL{2, 1}, nullptr, 0xCCCC));
    const Bytes b = Take();
    const auto records = Split(b);
    ASSERT_EQ(Ops(records), (std::vector<BYTE>{kOpBkMode, kOpRop, kOpColor, kOpImage}));
    const Record& image = records.back();
    ExpectImageHeader(b, image, 0xA2, 0, RECTL{0, 0, 3, 2}, POINTL{0, 0}, 3, 2);
    for (LONG y = 0; y < 2; ++y)
        EXPECT_EQ(0, std::memcmp(b.data() + image.at + 56 + 4 * y, RowOf(src, 1 + y) + 2, 3)) << y;
}

TEST_F(BltTest, BitBltKeepsColourOnAMonochromePrinterWhileStretchSendsGray) {
    pdev_->color = 1;
    pdev_->monoSurface = 0;
    SURFOBJ* src = Filled(2, 2, BMF_24BPP, 0x40);
    ASSERT_TRUE(BitBlt(src, RECTL{0, 0, 2, 2}, POINTL{0, 0}, nullptr, 0xCCCC));
    Bytes b = Take();
    EXPECT_EQ(b[Split(b).back().at + 2], 0xA4);

    ASSERT_TRUE(Stretch(src, RECTL{0, 0, 4, 4}, RECTL{0, 0, 2, 2}));
    b = Take();
    const Record image = Split(b).back();
    ExpectImageHeader(b, image, 0x32, 0, RECTL{0, 0, 4, 4}, POINTL{0, 0}, 2, 2);
    const BYTE* px = RowOf(src, 1);
    EXPECT_EQ(b[image.at + 56 + 4], static_cast<BYTE>((px[2] * 306 + px[1] * 601 + px[0] * 117) >> 10));
}

// A monochrome page on a one-bit device surface leaves the stretch to the engine, which
// halftones it into a bitmap of the page's format and hands that to DrvCopyBits: the page
// gets the picture.
TEST_F(BltTest, AStretchOnAMonochromeDeviceSurfaceReachesThePageThroughCopyBits) {
    pdev_->colorProcess = 1;
    pdev_->color = 1;
    pdev_->monoSurface = 1;
    const DRVFN fns[] = {
        {INDEX_DrvRealizeBrush, reinterpret_cast<PFN>(reinterpret_cast<void (*)()>(&DrvRealizeBrush))},
        {INDEX_DrvCopyBits, reinterpret_cast<PFN>(reinterpret_cast<void (*)()>(&DrvCopyBits))},
        {INDEX_DrvBitBlt, reinterpret_cast<PFN>(reinterpret_cast<void (*)()>(&DrvBitBlt))}};
    PlatDdiRegisterDeviceHooks(pdev_->hdev, fns, 3);
    struct DeviceSurface {
        HSURF handle = nullptr;
        SURFOBJ* object = nullptr;
        ~DeviceSurface() {
            if (object != nullptr) EngUnlockSurface(object);
            if (handle != nullptr) EngDeleteSurface(handle);
        }
    } surface;
    surface.handle = EngCreateDeviceSurface(reinterpret_cast<DHSURF>(pdev_), SIZEL{64, 64}, BMF_1BPP);
    ASSERT_NE(surface.handle, nullptr);
    ASSERT_TRUE(EngAssociateSurface(surface.handle, pdev_->hdev, kGrDeviceHooks));
    SURFOBJ* page = surface.object = EngLockSurface(surface.handle);
    ASSERT_NE(page, nullptr);

    SURFOBJ* src = Filled(4, 4, BMF_24BPP, 0x30);
    RECTL d{8, 8, 16, 16}, s{0, 0, 4, 4};
    EXPECT_TRUE(DrvStretchBlt(page, src, nullptr, nullptr, nullptr, nullptr, nullptr, &d, &s, nullptr, COLORONCOLOR));
    const Bytes b = Take();
    const auto records = Split(b);
    ASSERT_FALSE(records.empty());
    const Record& image = records.back();
    ASSERT_EQ(image.op, kOpImage);
    // An 8 x 8 one-bit image at the destination, sent from the engine's bitmap.
    EXPECT_EQ(Get32(b, image.at + 8), 8u);
    EXPECT_EQ(Get32(b, image.at + 12), 8u);
    EXPECT_EQ(Get32(b, image.at + 16), 16u);
    EXPECT_EQ(Get32(b, image.at + 20), 16u);
    EXPECT_EQ(Get32(b, image.at + 32), 8u);
    EXPECT_EQ(Get32(b, image.at + 36), 8u);
}

TEST_F(BltTest, StretchesAreSentDirectShrunkOrMirrored) {
    SURFOBJ* src = Filled(8, 2, BMF_24BPP, 0x05);
    // Larger destination: the source's own rows.
    ASSERT_TRUE(Stretch(src, RECTL{0, 0, 16, 4}, RECTL{0, 0, 8, 2}));
    Bytes b = Take();
    ExpectImageHeader(b, Split(b).back(), 0x24, 0, RECTL{0, 0, 16, 4}, POINTL{0, 0}, 8, 2);

    // Smaller destination under a copy: shrunk to the destination size first.
    ASSERT_TRUE(Stretch(src, RECTL{0, 0, 4, 1}, RECTL{0, 0, 8, 2}));
    b = Take();
    ExpectImageHeader(b, Split(b).back(), 0x24, 0, RECTL{0, 0, 4, 1}, POINTL{0, 0}, 4, 1);

    // A source rectangle beyond the bitmap is cut to it.
    ASSERT_TRUE(Stretch(src, RECTL{0, 0, 4, 2}, RECTL{4, 0, 20, 2}));
    b = Take();
    ExpectImageHeader(b, Split(b).back(), 0x24, 0, RECTL{0, 0, 4, 2}, POINTL{0, 0}, 4, 2);
}

// A destination given right to left or bottom to top mirrors the picture: the image is sent
// at the normalised rectangle with the pixels in reverse order, also when the source is
// converted to 24 bits on the way or sent at a part of the bitmap.
TEST_F(BltTest, MirroredStretchesSendTheMirroredPicture) {
    struct Case {
        const char* name;
        ULONG format;
        RECTL dest;
        RECTL source;
    };
    const Case cases[] = {
        {"left to right", BMF_24BPP, RECTL{8, 0, 0, 3}, RECTL{0, 0, 8, 3}},
        {"top to bottom", BMF_24BPP, RECTL{0, 3, 8, 0}, RECTL{0, 0, 8, 3}},
        {"both", BMF_24BPP, RECTL{8, 3, 0, 0}, RECTL{0, 0, 8, 3}},
        {"both, 32 bits converted", BMF_32BPP, RECTL{8, 3, 0, 0}, RECTL{0, 0, 8, 3}},
        {"left to right, a part", BMF_24BPP, RECTL{4, 0, 0, 2}, RECTL{2, 1, 6, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SURFOBJ* src = Filled(8, 3, c.format, 0x05);
        const LONG sw = c.source.right - c.source.left, sh = c.source.bottom - c.source.top;
        const bool flipX = c.dest.right < c.dest.left, flipY = c.dest.bottom < c.dest.top;
        ASSERT_TRUE(Stretch(src, c.dest, c.source));
        const Bytes b = Take();
        const Record image = Split(b).back();
        const RECTL normal{std::min(c.dest.left, c.dest.right), std::min(c.dest.top, c.dest.bottom),
                           std::max(c.dest.left, c.dest.right), std::max(c.dest.top, c.dest.bottom)};
        ExpectImageHeader(b, image, 0x24, 0, normal, POINTL{0, 0}, DWORD(sw), DWORD(sh));
        const std::size_t rowBytes = (std::size_t(sw) * 3 + 3) & ~std::size_t{3};
        const LONG bytesIn = c.format == BMF_32BPP ? 4 : 3;
        for (LONG y = 0; y < sh; ++y) {
            const BYTE* from = RowOf(src, c.source.top + (flipY ? sh - 1 - y : y));
            for (LONG x = 0; x < sw; ++x) {
                const LONG sx = c.source.left + (flipX ? sw - 1 - x : x);
                EXPECT_EQ(0, std::memcmp(b.data() + image.at + 56 + y * rowBytes + 3 * x, from + bytesIn * sx, 3))
                    << "pixel " << x << "," << y;
            }
        }
        GrResetPageStateCaches(pdev_);
    }
}

TEST_F(BltTest, MaskedTransferSendsTheMaskThenThePicture) {
    SURFOBJ* src = Filled(4, 2, BMF_8BPP, 0x30);
    SURFOBJ* mask = Bitmap(8, 2, BMF_1BPP, BMF_TOPDOWN);
    static_cast<BYTE*>(mask->pvScan0)[0] = 0x50;  // row 0: pixels 1 and 3
    POINTL maskAt{0, 0};
    ASSERT_TRUE(BitBlt(src, RECTL{0, 0, 4, 2}, POINTL{0, 0}, nullptr, 0xAACC, nullptr, mask, &maskAt));
    const Bytes b = Take();
    const auto records = Split(b);
    ASSERT_EQ(Ops(records),
              (std::vector<BYTE>{kOpBkMode, kOpRop, kOpColor, kOpRop, kOpImage, kOpRop, kOpImage}));
    EXPECT_EQ(b[records[0].at + 1], 1);  // transparent: the background leaves the destination
    EXPECT_EQ(b[records[1].at + 1], 0xCC);
    EXPECT_EQ(b[records[3].at + 1], 0xEE);
    ExpectImageHeader(b, records[4], 0x20, 0, RECTL{0, 0, 4, 2}, POINTL{0, 0}, 4, 2);
    EXPECT_EQ(b[records[4].at + 56] & 0xF0, 0x50);
    EXPECT_EQ(b[records[5].at + 1], 0x88);
    const Record& picture = records[6];
    ExpectImageHeader(b, picture, 0xA2, 0, RECTL{0, 0, 4, 2}, POINTL{0, 0}, 4, 2);
    // Where the mask is 0 the picture is white; where it is 1 it is the source.
    const BYTE* row = b.data() + picture.at + 56;
    EXPECT_EQ(row[0], 0xFF);
    EXPECT_EQ(row[1], RowOf(src, 0)[1]);
    EXPECT_EQ(row[3], RowOf(src, 0)[3]);
}

// The mask image holds the mask's part from the mask origin, inverted for 0xCCAA, in the
// picture's size: a stretch shrunk to its destination takes the mask at the same size.
TEST_F(BltTest, TheMaskImageIsTheMasksPartFromItsOrigin) {
    auto maskBit = [](LONG x, LONG y) { return (x + 2 * y) % 3 == 0; };
    SURFOBJ* mask = Bitmap(16, 6, BMF_1BPP, BMF_TOPDOWN);
    for (LONG y = 0; y < 6; ++y)
        for (LONG x = 0; x < 16; ++x)
            if (maskBit(x, y)) static_cast<BYTE*>(mask->pvScan0)[y * mask->lDelta + x / 8] |= BYTE(0x80 >> (x % 8));
    struct Case {
        const char* name;
        bool stretch;
        DWORD rop4;
        LONG width, height;  // of the destination; the source is 8 x 4
        LONG step;           // mask pixels a sent pixel stands for
    };
    const Case cases[] = {
        {"transfer, source where the mask is 1", false, 0xAACC, 8, 4, 1},
        {"transfer, source where the mask is 0", false, 0xCCAA, 8, 4, 1},
        {"stretch to a larger destination", true, 0xCCAA, 16, 8, 1},
        {"stretch shrunk to its destination", true, 0xCCAA, 4, 2, 2},
    };
    POINTL maskAt{3, 1};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SURFOBJ* src = Filled(8, 4, BMF_24BPP, 0x11);
        RECTL d{0, 0, c.width, c.height}, s{0, 0, 8, 4};
        POINTL from{0, 0};
        ASSERT_TRUE(c.stretch ? DrvStretchBlt(target_, src, mask, nullptr, nullptr, nullptr, nullptr, &d, &s, &maskAt,
                                              COLORONCOLOR)
                              : BitBlt(src, d, from, nullptr, c.rop4, nullptr, mask, &maskAt));
        const Bytes b = Take();
        const auto records = Split(b);
        const auto first = std::find_if(records.begin(), records.end(), [](const Record& r) { return r.op == kOpImage; });
        ASSERT_NE(first, records.end());
        const LONG w = 8 / c.step, h = 4 / c.step;
        ExpectImageHeader(b, *first, 0x20, 0, d, POINTL{0, 0}, DWORD(w), DWORD(h));
        for (LONG y = 0; y < h; ++y)
            for (LONG x = 0; x < w; ++x) {
                const BYTE byte = b[first->at + 56 + 4 * y + x / 8];
                const bool sent = (byte & (0x80 >> (x % 8))) != 0;
                const LONG mx = maskAt.x + x * c.step + c.step / 2, my = maskAt.y + y * c.step + c.step / 2;
                EXPECT_EQ(sent, maskBit(mx, my) != (c.rop4 == 0xCCAA)) << "pixel " << x << "," << y;
            }
        GrResetPageStateCaches(pdev_);
    }
}

TEST_F(BltTest, BandingLeavesTheDrawingToTheEngine) {
    pdev_->banding = 1;
    PlatBrushSpec spec;
    spec.solidColor = 0x0000FF;
    PlatBrush brush(spec);
    RECTL r{1, 1, 3, 2};
    ASSERT_TRUE(DrvBitBlt(target_, nullptr, nullptr, nullptr, nullptr, &r, nullptr, nullptr, brush.object(), nullptr,
                          0xF0F0));
    EXPECT_TRUE(Take().empty());
    const BYTE* row = RowOf(target_, 1);
    EXPECT_EQ(Bytes(row + 3, row + 9), (Bytes{0xFF, 0, 0, 0xFF, 0, 0}));
    EXPECT_EQ(row[9], 0);

    SURFOBJ* src = Filled(2, 1, BMF_24BPP, 0x60);
    RECTL d{0, 5, 4, 6}, s{0, 0, 2, 1};
    ASSERT_TRUE(DrvStretchBlt(target_, src, nullptr, nullptr, nullptr, nullptr, nullptr, &d, &s, nullptr, COLORONCOLOR));
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(0, std::memcmp(RowOf(target_, 5) + 3, RowOf(src, 0), 3));

    // A copy onto a bitmap that is not the printer surface is refused, also for the band
    // bitmap of a banding device: it hooks no copies, and the engine draws into it itself.
    const Bytes before(RowOf(target_, 8), RowOf(target_, 8) + 6);
    RECTL c{0, 8, 2, 9};
    POINTL from{0, 0};
    EXPECT_FALSE(DrvCopyBits(target_, src, nullptr, nullptr, &c, &from));
    EXPECT_EQ(Bytes(RowOf(target_, 8), RowOf(target_, 8) + 6), before);
    EXPECT_TRUE(Take().empty());
}

TEST_F(BltTest, CopyFromThePrinterSurfaceFillsTheBitmapWhite) {
    HSURF device = EngCreateDeviceSurface(reinterpret_cast<DHSURF>(pdev_), SIZEL{64, 64}, BMF_24BPP);
    ASSERT_NE(device, nullptr);
    ASSERT_TRUE(EngAssociateSurface(device, pdev_->hdev, 0));
    SURFOBJ* deviceObject = EngLockSurface(device);
    SURFOBJ* bitmap = Filled(4, 2, BMF_24BPP, 0);
    RECTL r{0, 0, 4, 2};
    POINTL from{0, 0};
    EXPECT_TRUE(DrvCopyBits(bitmap, deviceObject, nullptr, nullptr, &r, &from));
    for (LONG y = 0; y < 2; ++y)
        for (LONG i = 0; i < 12; ++i) EXPECT_EQ(RowOf(bitmap, y)[i], 0xFF);
    EXPECT_TRUE(Take().empty());
    // A copy onto the printer surface is an image placed at the rectangle.
    ASSERT_TRUE(DrvCopyBits(deviceObject, bitmap, nullptr, nullptr, &r, &from));
    const Bytes b = Take();
    ExpectImageHeader(b, Split(b).back(), 0x24, 0, r, POINTL{0, 0}, 4, 2);
    EngUnlockSurface(deviceObject);
    EngDeleteSurface(device);
}

// A bit-block transfer to an empty target and a stretch from a reversed source rectangle
// have no bitmap of their size: they fail and send nothing. A stretch to an empty destination
// sends its source's pixels to a rectangle without width, from the bitmap's own rows or
// through a bitmap of the source's size.
TEST_F(BltTest, EmptyTargetsAndReversedSourcesFailButAnEmptyStretchIsSent) {
    SURFOBJ* src = Filled(4, 4, BMF_24BPP, 1);
    RECTL empty{2, 2, 2, 6}, whole{0, 0, 4, 4}, reversed{4, 0, 0, 4}, part{0, 0, 2, 4};
    POINTL origin{0, 0};
    EXPECT_FALSE(GrBltImage(pdev_, nullptr, src, &empty, &origin, nullptr, nullptr, 0xCCCC));
    EXPECT_FALSE(GrStretchImage(pdev_, nullptr, src, nullptr, nullptr, &whole, &reversed, nullptr, nullptr, 0xCCCC));
    EXPECT_TRUE(Take().empty());

    ASSERT_TRUE(Stretch(src, empty, whole));
    Bytes b = Take();
    ExpectImageHeader(b, Split(b).back(), 0x24, 0, empty, POINTL{0, 0}, 4, 4);
    ASSERT_TRUE(Stretch(src, empty, part));
    b = Take();
    ExpectImageHeader(b, Split(b).back(), 0x24, 0, empty, POINTL{0, 0}, 2, 4);
}

TEST_F(BltTest, UnusableSourcesAndStreamsFail) {
    // A caller's bitmap whose row step is shorter than its width claims, or whose size is
    // negative, is refused before a pixel is read.
    std::vector<BYTE> bits(12);
    SURFOBJ tight{};
    tight.iType = STYPE_BITMAP;
    tight.iBitmapFormat = BMF_24BPP;
    tight.sizlBitmap = SIZEL{8, 1};
    tight.lDelta = 12;
    tight.pvScan0 = bits.data();
    tight.fjBitmap = BMF_TOPDOWN;
    RECTL whole{0, 0, 8, 1}, part{0, 0, 4, 1};
    POINTL origin{0, 0};
    EXPECT_FALSE(GrBltImage(pdev_, nullptr, &tight, &whole, &origin, nullptr, nullptr, 0xCCCC));
    EXPECT_FALSE(GrStretchImage(pdev_, nullptr, &tight, nullptr, nullptr, &part, &whole, nullptr, nullptr, 0xCCCC));
    SURFOBJ negative = tight;
    negative.sizlBitmap = SIZEL{-4, 1};
    EXPECT_FALSE(GrBltImage(pdev_, nullptr, &negative, &part, &origin, nullptr, nullptr, 0xCCCC));
    EXPECT_TRUE(Take().empty());

    // A direct send needs its rectangle inside the bitmap and an 8-, 24- or 32-bit source.
    SURFOBJ* src = Filled(4, 4, BMF_24BPP, 1);
    RECTL outside{2, 0, 6, 4}, d{0, 0, 4, 4};
    EXPECT_EQ(GrSendImageDirect(pdev_, src, &outside, &d, nullptr, nullptr, nullptr, false), nullptr);
    SURFOBJ* four = Filled(4, 4, BMF_4BPP, 1);
    RECTL inside{0, 0, 4, 4};
    EXPECT_EQ(GrSendImageDirect(pdev_, four, &inside, &d, nullptr, nullptr, nullptr, false), nullptr);
    EXPECT_TRUE(Take().empty());

    // An image that cannot be written is not reported as drawn.
    BreakStream();
    RECTL r{0, 0, 4, 4};
    POINTL from{0, 0};
    EXPECT_FALSE(GrBltImage(pdev_, nullptr, src, &r, &from, nullptr, nullptr, 0xCCCC));
    Recover();
}

TEST_F(BltTest, ThirtyTwoBitSourcesGoDirectAtHalfSizeWhenDrawnSmaller) {
    SURFOBJ* src = Filled(4, 4, BMF_32BPP, 0x11);
    RECTL s{0, 0, 4, 4}, d{10, 10, 12, 12};
    BYTE* record = GrSendImageDirect(pdev_, src, &s, &d, nullptr, nullptr, nullptr, false);
    ASSERT_NE(record, nullptr);
    const Bytes b = Take();
    const auto records = Split(b);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(b[1], 0x02);
    EXPECT_EQ(b[2], 0x24);
    EXPECT_EQ(Get32(b, 32), 2u);
    EXPECT_EQ(Get32(b, 36), 2u);
    // Row 1 of the record is source row 2, pixel 1 is source pixel 2 (B, G, R of its 4 bytes).
    const BYTE* px = RowOf(src, 2) + 4 * 2;
    EXPECT_EQ(Bytes(b.begin() + 56 + 8 + 3, b.begin() + 56 + 8 + 6), (Bytes{px[0], px[1], px[2]}));
}

}  // namespace

namespace {

TEST_F(BltTest, StretchWithoutATemporaryBitmapGoesDirectOrSmaller) {
    // 24-bit: the source rectangle's own rows, straight from the bitmap.
    SURFOBJ* deep = Filled(8, 4, BMF_24BPP, 0x09);
    PlatDdiFailSurfaces(true);
    ASSERT_TRUE(Stretch(deep, RECTL{0, 0, 8, 8}, RECTL{2, 1, 6, 3}));
    Bytes b = Take();
    Record image = Split(b).back();
    ExpectImageHeader(b, image, 0x24, 0, RECTL{0, 0, 8, 8}, POINTL{0, 0}, 4, 2);
    EXPECT_EQ(0, std::memcmp(b.data() + image.at + 56 + 12, RowOf(deep, 2) + 6, 12));

    // 4-bit: no direct path; nothing can be made at any size, so nothing is sent.
    SURFOBJ* shallow = nullptr;
    PlatDdiFailSurfaces(false);
    shallow = Filled(20, 10, BMF_4BPP, 0x42);
    PlatDdiFailSurfaces(true);
    EXPECT_FALSE(Stretch(shallow, RECTL{0, 0, 16, 8}, RECTL{0, 0, 16, 8}));
    PlatDdiFailSurfaces(false);
    GrDiscardStream(&pdev_->stream);
    GrResetPageStateCaches(pdev_);

    // 16 x 8 at 4 bits needs 64 bytes; with 40 the half size (8 x 4, 16 bytes) is taken and the
    // record is marked reduced.
    PlatDdiLimitBitmapBytes(40);
    const BOOL ok = Stretch(shallow, RECTL{0, 0, 16, 8}, RECTL{0, 0, 16, 8});
    PlatDdiLimitBitmapBytes(0);
    ASSERT_TRUE(ok);
    b = Take();
    image = Split(b).back();
    EXPECT_EQ(b[image.at + 1], 0x02);
    EXPECT_EQ(b[image.at + 2], 0x21);
    EXPECT_EQ(Get32(b, image.at + 32), 8u);
    EXPECT_EQ(Get32(b, image.at + 36), 4u);
    EXPECT_EQ(Get32(b, image.at + 48), 16u);
}

TEST_F(BltTest, SixteenBitSourcesGoThroughATwentyFourBitBitmap) {
    SURFOBJ* src = Bitmap(2, 1, BMF_16BPP, BMF_TOPDOWN);
    auto* px = static_cast<BYTE*>(src->pvScan0);
    px[0] = 0x00;
    px[1] = 0x7C;  // 5-5-5 red
    px[2] = 0x1F;
    px[3] = 0x00;  // blue
    ASSERT_TRUE(BitBlt(src, RECTL{3, 4, 5, 5}, POINTL{0, 0}, nullptr, 0xCCCC));
    const Bytes b = Take();
    const Record image = Split(b).back();
    ExpectImageHeader(b, image, 0xA4, 0, RECTL{3, 4, 5, 5}, POINTL{0, 0}, 2, 1);
    EXPECT_EQ(Bytes(b.begin() + image.at + 56, b.begin() + image.at + 62), (Bytes{0, 0, 0xFF, 0xFF, 0, 0}));
}

}  // namespace

namespace {

TEST_F(BltTest, AClipTooComplexForAPathIsSentAsSpansWhenSimplifying) {
    std::vector<RECTL> rows;
    for (LONG y = 0; y < 2000; ++y) rows.push_back(RECTL{y % 7, y, 8 + y % 5, y + 1});
    PlatClip complex(rows, DC_COMPLEX, 77);
    PlatClip box(std::vector<RECTL>{RECTL{0, 0, 50, 50}}, DC_RECT);
    const size_t paths = PlatDdiLiveEnginePathCount();
    RECTL r{0, 0, 16, 2000};
    POINTL none{0, 0};
    auto fill = [&](CLIPOBJ* clip) {
        return DrvBitBlt(target_, nullptr, nullptr, clip, nullptr, &r, &none, nullptr, nullptr, nullptr, 0x0000);
    };

    pdev_->simplifyClip = 1;
    ASSERT_TRUE(fill(box.object()));  // the printer now holds a clip rectangle
    Take();
    ASSERT_TRUE(fill(complex.object()));
    Bytes b = TakeAll();
    std::vector<BYTE> ops = Ops(Split(b));
    ASSERT_FALSE(ops.empty());
    EXPECT_EQ(std::count(ops.begin(), ops.end(), kOpRect), 0);
    EXPECT_EQ(std::count(ops.begin(), ops.end(), kOpPathLines) + std::count(ops.begin(), ops.end(), kOpPathCurves), 0);
    const auto off = std::find(ops.begin(), ops.end(), kOpClipOff);
    const auto spans = std::find(ops.begin(), ops.end(), kOpSpans);
    ASSERT_NE(spans, ops.end()) << ::testing::PrintToString(ops);
    EXPECT_LT(off, spans);
    EXPECT_EQ(PlatDdiLiveEnginePathCount(), paths);

    // Without simplifying, the clip goes as it is and the rectangle is filled.
    pdev_->simplifyClip = 0;
    GrResetPageStateCaches(pdev_);
    ASSERT_TRUE(fill(complex.object()));
    b = TakeAll();
    ASSERT_GE(b.size(), 40u);
    const std::size_t last = b.size() - 40;
    EXPECT_EQ(b[last], kOpRect);
    EXPECT_EQ(b[last + 2], kRectFill);
    EXPECT_EQ(Get32(b, last + 4), 40u);
    EXPECT_EQ(PlatDdiLiveEnginePathCount(), paths);
}

}  // namespace

namespace {

TEST_F(BltTest, EveryHookOpensWithTheCommonHead) {
    SURFOBJ* src = Filled(2, 2, BMF_24BPP, 3);
    RECTL r{0, 0, 2, 2};
    POINTL from{0, 0};
    const auto calls = [&](SURFOBJ* target) {
        return std::vector<BOOL>{
            DrvBitBlt(target, src, nullptr, nullptr, nullptr, &r, &from, nullptr, nullptr, nullptr, 0xCCCC),
            DrvStretchBlt(target, src, nullptr, nullptr, nullptr, nullptr, nullptr, &r, &r, nullptr, COLORONCOLOR),
            DrvStretchBltROP(target, src, nullptr, nullptr, nullptr, nullptr, nullptr, &r, &r, nullptr, COLORONCOLOR,
                             nullptr, 0xCCCC),
        };
    };
    // No output wanted: success without a record.
    pdev_->noOutput = 1;
    EXPECT_EQ(calls(target_), (std::vector<BOOL>{TRUE, TRUE, TRUE}));
    pdev_->noOutput = 0;
    EXPECT_TRUE(Take().empty());
    // A write already failed: failure without a record.
    pdev_->flags |= kPdevWriteFailed;
    EXPECT_EQ(calls(target_), (std::vector<BOOL>{FALSE, FALSE, FALSE}));
    pdev_->flags &= ~kPdevWriteFailed;
    EXPECT_TRUE(Take().empty());
    // A surface of no PrinterDevice.
    SURFOBJ stranger{};
    SetLastError(0);
    EXPECT_EQ(calls(&stranger), (std::vector<BOOL>{FALSE, FALSE, FALSE}));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

}  // namespace

namespace {

TEST_F(BltTest, StretchWithAnOperationSendsTheBrushColourAndTheOperation) {
    PlatBrushSpec spec;
    spec.solidColor = 0x112233;
    spec.target = target_;
    PlatBrush brush(spec);
    SURFOBJ* src = Filled(2, 2, BMF_24BPP, 0x50);
    RECTL d{0, 0, 4, 4}, s{0, 0, 2, 2};
    ASSERT_TRUE(DrvStretchBltROP(target_, src, nullptr, nullptr, nullptr, nullptr, nullptr, &d, &s, nullptr,
                                 COLORONCOLOR, brush.object(), 0xB8B8));
    const Bytes b = Take();
    const auto records = Split(b);
    ASSERT_EQ(Ops(records), (std::vector<BYTE>{kOpBkMode, kOpBrush, kOpColor, kOpRop, kOpImage}));
    EXPECT_EQ(b[records[0].at + 1], 2);
    EXPECT_EQ(Bytes(b.begin() + records[2].at + 4, b.begin() + records[2].at + 7), (Bytes{0x11, 0x22, 0x33}));
    EXPECT_EQ(b[records[3].at + 1], 0xB8);
    ExpectImageHeader(b, records[4], 0x24, 0, d, POINTL{0, 0}, 2, 2);
    // Without a brush object neither a pattern nor colours are sent: those in force stay.
    GrResetPageStateCaches(pdev_);
    ASSERT_TRUE(DrvStretchBltROP(target_, src, nullptr, nullptr, nullptr, nullptr, nullptr, &d, &s, nullptr,
                                 COLORONCOLOR, nullptr, 0xCCCC));
    const Bytes plain = Take();
    EXPECT_EQ(Ops(Split(plain)), (std::vector<BYTE>{kOpBkMode, kOpRop, kOpImage}));
    // No source: nothing to stretch.
    EXPECT_FALSE(DrvStretchBltROP(target_, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &d, &s, nullptr,
                                  COLORONCOLOR, brush.object(), 0xB8B8));
}

// A source transfer selects background mode and raster operation before the image colours;
// its colour state starts cleared, so the colour record carries the brush's first colour
// alone whatever the background mode, as the stretch with an operation sends it.
TEST_F(BltTest, SourceTransferSelectsModeAndOperationBeforeTheColoursOfAClearedState) {
    PlatBrushSpec spec;
    spec.target = target_;
    spec.hatch = HS_CROSS;  // black lines on white
    PlatBrush brush(spec);
    struct Case {
        const char* name;
        ROP4 rop4;
        BYTE mode;
    };
    const Case cases[] = {
        {"opaque background", 0xB8B8, 2},
        {"background left alone", 0xAAB8, 1},
    };
    SURFOBJ* src = Filled(4, 2, BMF_24BPP, 0x11);
    RECTL d{0, 0, 4, 2}, s{0, 0, 4, 2};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GrResetPageStateCaches(pdev_);
        ASSERT_TRUE(BitBlt(src, RECTL{0, 0, 4, 2}, POINTL{0, 0}, brush.object(), c.rop4));
        const Bytes b = Take();
        const auto records = Split(b);
        ASSERT_EQ(Ops(records), (std::vector<BYTE>{kOpBrush, kOpBkMode, kOpRop, kOpColor, kOpImage}));
        EXPECT_EQ(b[records[1].at + 1], c.mode);
        EXPECT_EQ(b[records[2].at + 1], 0xB8);
        const Record& color = records[3];
        EXPECT_EQ(b[color.at + 2] & kColorSecond, 0);
        EXPECT_EQ(color.size, 8u);
        // The black of the lines.
        EXPECT_EQ(Bytes(b.begin() + color.at + 4, b.begin() + color.at + 7), Bytes(3, 0x00));
        // The stretch with the same brush and operation sends the same colour record.
        GrResetPageStateCaches(pdev_);
        ASSERT_TRUE(DrvStretchBltROP(target_, src, nullptr, nullptr, nullptr, nullptr, nullptr, &d, &s, nullptr,
                                     COLORONCOLOR, brush.object(), c.rop4));
        const Bytes stretched = Take();
        const auto again = Split(stretched);
        const auto at = std::find_if(again.begin(), again.end(), [&](const Record& r) { return stretched[r.at] == kOpColor; });
        ASSERT_NE(at, again.end());
        EXPECT_EQ(Bytes(stretched.begin() + at->at, stretched.begin() + at->at + at->size),
                  Bytes(b.begin() + color.at, b.begin() + color.at + color.size));
    }
}

}  // namespace
