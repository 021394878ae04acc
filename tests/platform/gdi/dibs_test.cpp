// Device-independent bits drawn into a DC and made into bitmaps: uncompressed rows in both
// orders, and run-length encoded bits (8 and 4 bits per pixel) with each of their escapes;
// malformed codes are refused and draw nothing.
#include <platform/gdi.h>
#include <platform/gdi_control.h>
#include <platform/kernel.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "canvas.h"

namespace {

constexpr COLORREF kBackground = RGB(200, 200, 200);
// Colours of indexes 0-3; index 0 is what pixels skipped by the codes show.
const COLORREF kColours[] = {RGB(10, 10, 10), RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)};

// Header and a 16-entry colour table (the first four given), then the bits.
std::vector<BYTE> Dib(LONG width, LONG height, WORD bits, DWORD compression, const std::vector<BYTE>& data) {
    std::vector<BYTE> out(sizeof(BITMAPINFOHEADER) + 16 * 4);
    auto* h = reinterpret_cast<BITMAPINFOHEADER*>(out.data());
    h->biSize = sizeof(BITMAPINFOHEADER);
    h->biWidth = width;
    h->biHeight = height;
    h->biPlanes = 1;
    h->biBitCount = bits;
    h->biCompression = compression;
    h->biSizeImage = static_cast<DWORD>(data.size());
    h->biClrUsed = 16;
    auto* table = reinterpret_cast<RGBQUAD*>(out.data() + sizeof(BITMAPINFOHEADER));
    for (int i = 0; i < 4; ++i)
        table[i] = RGBQUAD{GetBValue(kColours[i]), GetGValue(kColours[i]), GetRValue(kColours[i]), 0};
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

// The colours drawn, top row first, as letters: 0-3 the indexes, '.' untouched.
std::string Drawn(const Canvas& canvas, int width, int height) {
    std::string out;
    for (int y = 0; y < height; ++y) {
        if (y > 0) out += '/';
        for (int x = 0; x < width; ++x) {
            const COLORREF c = canvas.At(x, y);
            char letter = '?';
            if (c == kBackground) letter = '.';
            for (int i = 0; i < 4; ++i)
                if (c == kColours[i]) letter = static_cast<char>('0' + i);
            out += letter;
        }
    }
    return out;
}

struct RleCase {
    const char* what;
    LONG width, height;
    WORD bits;
    std::vector<BYTE> codes;
    const char* drawn;  // null: refused
};

const RleCase kRleCases[] = {
    // Runs; rows run bottom-up, so the first row of codes is the picture's bottom row.
    {"runs", 4, 2, 8, {2, 1, 2, 2, 0, 0, 4, 3, 0, 1}, "3333/1122"},
    {"literal pixels padded to a word", 4, 2, 8, {0, 3, 1, 2, 3, 0, 0, 0, 0, 4, 3, 2, 1, 0, 0, 1}, "3210/1230"},
    {"a row ended early keeps index 0", 4, 2, 8, {1, 2, 0, 0, 2, 3, 0, 1}, "3300/2000"},
    {"a delta moves right and up", 4, 2, 8, {1, 1, 0, 2, 2, 1, 1, 2, 0, 1}, "0002/1000"},
    {"the bitmap ends early", 4, 2, 8, {4, 1, 0, 1}, "0000/1111"},
    {"4-bit runs alternate nibbles", 4, 1, 4, {4, 0x12, 0, 1}, "1212"},
    {"4-bit literal nibbles", 4, 1, 4, {0, 3, 0x12, 0x30, 0, 1}, "1230"},
    {"4-bit odd run", 3, 2, 4, {3, 0x31, 0, 0, 1, 0x20, 0, 1}, "200/313"},
    // Malformed codes are refused.
    {"a run past its row", 4, 2, 8, {5, 1, 0, 1}, nullptr},
    {"a run after a full row", 4, 1, 8, {4, 1, 1, 1, 0, 1}, nullptr},
    {"literal pixels past their row", 4, 2, 8, {0, 5, 1, 1, 1, 1, 1, 0, 0, 1}, nullptr},
    {"a delta right out of the bitmap", 4, 2, 8, {0, 2, 5, 0, 0, 1}, nullptr},
    {"a delta above the top", 4, 2, 8, {0, 2, 0, 2, 0, 1}, nullptr},
    {"rows above the top", 4, 2, 8, {4, 1, 0, 0, 4, 1, 0, 0, 4, 1, 0, 1}, nullptr},
    {"codes cut short in a pair", 4, 2, 8, {4, 1, 0, 0, 4}, nullptr},
    {"literal pixels cut short", 4, 2, 8, {0, 4, 1, 2}, nullptr},
    {"a delta cut short", 4, 2, 8, {0, 2, 1}, nullptr},
    {"no end-of-bitmap mark", 4, 2, 8, {4, 1, 0, 0, 4, 1}, nullptr},
    {"no codes at all", 4, 2, 8, {}, nullptr},
};

TEST(GdiDibs, RunLengthEncodedBitsDrawOrAreRefused) {
    for (const RleCase& c : kRleCases) {
        const std::vector<BYTE> dib = Dib(c.width, c.height, c.bits, c.bits == 8 ? BI_RLE8 : BI_RLE4, c.codes);
        const auto* info = reinterpret_cast<const BITMAPINFO*>(dib.data());
        const BYTE* bits = dib.data() + sizeof(BITMAPINFOHEADER) + 16 * 4;
        Canvas canvas(8, 4, kBackground);
        const int lines = SetDIBitsToDevice(canvas.dc(), 0, 0, c.width, c.height, 0, 0, 0, c.height,
                                            c.codes.empty() ? nullptr : bits, info, DIB_RGB_COLORS);
        if (c.drawn == nullptr) {
            EXPECT_EQ(lines, 0) << c.what;
            EXPECT_EQ(canvas.Inked(kBackground).right, 0) << c.what << ": nothing drawn";
            EXPECT_EQ(CreateDIBitmap(nullptr, &info->bmiHeader, CBM_INIT, bits, info, DIB_RGB_COLORS), nullptr) << c.what;
            continue;
        }
        EXPECT_EQ(lines, c.height) << c.what;
        EXPECT_EQ(Drawn(canvas, c.width, c.height), c.drawn) << c.what;
        // The same bits as a bitmap, and stretched to twice the size.
        HBITMAP bitmap = CreateDIBitmap(nullptr, &info->bmiHeader, CBM_INIT, bits, info, DIB_RGB_COLORS);
        ASSERT_NE(bitmap, nullptr) << c.what;
        Canvas copy(8, 4, kBackground);
        HDC source = CreateCompatibleDC(nullptr);
        HGDIOBJ kept = SelectObject(source, bitmap);
        BitBlt(copy.dc(), 0, 0, c.width, c.height, source, 0, 0, SRCCOPY);
        EXPECT_EQ(Drawn(copy, c.width, c.height), c.drawn) << c.what << " (bitmap)";
        SelectObject(source, kept);
        DeleteDC(source);
        DeleteObject(bitmap);
        Canvas twice(8, 4, kBackground);
        EXPECT_EQ(StretchDIBits(twice.dc(), 0, 0, 2 * c.width, 2 * c.height, 0, 0, c.width, c.height, bits, info,
                                DIB_RGB_COLORS, SRCCOPY),
                  c.height)
            << c.what;
        EXPECT_EQ(twice.At(2 * c.width - 1, 2 * c.height - 1), copy.At(c.width - 1, c.height - 1)) << c.what;
    }
}

TEST(GdiDibs, RunLengthCodesNeedTheirDepthAndBottomUpRows) {
    const std::vector<BYTE> codes{4, 1, 0, 1};
    struct Case {
        LONG height;
        WORD bits;
        DWORD compression;
    } cases[] = {{-1, 8, BI_RLE8}, {1, 4, BI_RLE8}, {1, 8, BI_RLE4}, {1, 24, BI_RLE8}};
    for (const Case& c : cases) {
        const std::vector<BYTE> dib = Dib(4, c.height, c.bits, c.compression, codes);
        const auto* info = reinterpret_cast<const BITMAPINFO*>(dib.data());
        Canvas canvas(8, 4, kBackground);
        SetLastError(0);
        EXPECT_EQ(SetDIBitsToDevice(canvas.dc(), 0, 0, 4, 1, 0, 0, 0, 1, dib.data() + 104, info, DIB_RGB_COLORS), 0)
            << c.height << " " << c.bits << " " << c.compression;
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    }
}

TEST(GdiDibs, UncompressedRowsInEitherOrderAndTheSourceCorner) {
    // 2 x 2 at 8 bits: rows of 4 bytes; in memory the bottom row comes first.
    const std::vector<BYTE> rows{1, 2, 0, 0, 3, 0, 0, 0};
    for (LONG height : {2, -2}) {
        const std::vector<BYTE> dib = Dib(2, height, 8, BI_RGB, rows);
        const auto* info = reinterpret_cast<const BITMAPINFO*>(dib.data());
        const BYTE* bits = dib.data() + 104;
        Canvas canvas(8, 4, kBackground);
        EXPECT_EQ(SetDIBitsToDevice(canvas.dc(), 1, 1, 2, 2, 0, 0, 0, 2, bits, info, DIB_RGB_COLORS), 2);
        const char* expected = height > 0 ? "..../.30./.12." : "..../.12./.30.";
        EXPECT_EQ(Drawn(canvas, 4, 3), expected) << height;
        // One pixel from source row 1: counted from the bottom of a bottom-up bitmap and from
        // the top of a top-down one, it is the second row in memory either way.
        Canvas corner(8, 4, kBackground);
        SetDIBitsToDevice(corner.dc(), 0, 0, 1, 1, 0, 1, 0, 2, bits, info, DIB_RGB_COLORS);
        EXPECT_EQ(corner.At(0, 0), kColours[3]) << height;
    }
    const std::vector<BYTE> dib = Dib(2, 2, 8, BI_RGB, rows);
    Canvas canvas(8, 4, kBackground);
    EXPECT_EQ(SetDIBitsToDevice(canvas.dc(), 0, 0, 2, 2, 0, 0, 0, 2, dib.data() + 104,
                                reinterpret_cast<const BITMAPINFO*>(dib.data()), DIB_PAL_COLORS),
              0)
        << "palette indexes are not served";
}

}  // namespace
