// Device-independent bitmaps drawn or turned into bitmaps: the reading of a DIB (header,
// colour table, bits; uncompressed or run-length encoded) shared by SetDIBitsToDevice,
// StretchDIBits, CreateDIBitmap and the resource loader, and those three calls.
//
// Run-length encoded bits (BI_RLE8, BI_RLE4) are pairs: a count n > 0 and a byte give n
// pixels of that index (for 4 bits the byte's two nibbles in turn); a count 0 is an escape:
// 0 ends the line, 1 ends the bitmap, 2 is a delta (the next two bytes move right and up),
// 3-255 are that many literal pixels (bytes, or nibbles for 4 bits) padded to a 16-bit
// boundary. Rows run bottom-up. Pixels the codes skip keep index 0. A run or literal past
// the row's end, a delta outside the bitmap, a row above the top, codes cut short and a
// stream without its end mark are refused.
#include <algorithm>
#include <cstring>

#include "gdi_internal.h"

namespace plat::gdi {

namespace {

LONG RowBytes(LONG width, WORD bits) { return static_cast<LONG>(((static_cast<size_t>(width) * bits + 31) / 32) * 4); }

bool Fail(std::string* why, const char* text) {
    if (why != nullptr) *why = text;
    return false;
}

// Decodes run-length encoded bits into top-down indices; false (with the reason) when the
// stream is malformed.
bool DecodeRle(const BYTE* bits, size_t size, LONG width, LONG height, WORD bitsPixel, std::vector<DWORD>& values,
               std::string* why) {
    LONG x = 0;
    LONG row = 0;  // counted from the bottom
    size_t at = 0;
    auto put = [&](DWORD index) {
        values[static_cast<size_t>(height - 1 - row) * static_cast<size_t>(width) + static_cast<size_t>(x)] = index;
        ++x;
    };
    while (true) {
        if (size - at < 2) return Fail(why, "the run-length codes end without the end-of-bitmap mark");
        const BYTE count = bits[at];
        const BYTE value = bits[at + 1];
        at += 2;
        if (count > 0) {
            if (row >= height) return Fail(why, "a run lies above the bitmap's top row");
            if (count > width - x) return Fail(why, "a run goes past the end of its row");
            for (BYTE i = 0; i < count; ++i)
                put(bitsPixel == 8 ? value : (i % 2 == 0 ? value >> 4 : value & 0x0F));
            continue;
        }
        switch (value) {
        case 0:  // end of line
            x = 0;
            ++row;
            continue;
        case 1:  // end of bitmap
            return true;
        case 2: {  // delta
            if (size - at < 2) return Fail(why, "a delta is cut short");
            const LONG dx = bits[at], dy = bits[at + 1];
            at += 2;
            if (dx > width - x || dy >= height - row) return Fail(why, "a delta moves outside the bitmap");
            x += dx;
            row += dy;
            continue;
        }
        default: {  // literal pixels
            const LONG n = value;
            const size_t bytes = bitsPixel == 8 ? static_cast<size_t>(n) : static_cast<size_t>(n + 1) / 2;
            const size_t padded = (bytes + 1) & ~static_cast<size_t>(1);
            if (row >= height) return Fail(why, "literal pixels lie above the bitmap's top row");
            if (n > width - x) return Fail(why, "literal pixels go past the end of their row");
            if (size - at < padded) return Fail(why, "literal pixels are cut short");
            for (LONG i = 0; i < n; ++i) {
                const BYTE b = bits[at + (bitsPixel == 8 ? static_cast<size_t>(i) : static_cast<size_t>(i) / 2)];
                put(bitsPixel == 8 ? b : (i % 2 == 0 ? b >> 4 : b & 0x0F));
            }
            at += padded;
            continue;
        }
        }
    }
}

}  // namespace

DWORD DibImage::Rgb(LONG x, LONG y) const {
    const DWORD v = values[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
    if (bitsPixel > 8) return v;
    if (v >= table.size()) return 0;
    const RGBQUAD& q = table[v];
    return (DWORD(q.rgbRed) << 16) | (DWORD(q.rgbGreen) << 8) | q.rgbBlue;
}

bool ReadDib(const BITMAPINFO* info, size_t infoSize, const void* bits, size_t bitsSize, DibImage& out,
             std::string* why) {
    if (info == nullptr || infoSize < sizeof(BITMAPINFOHEADER)) return Fail(why, "no bitmap header");
    BITMAPINFOHEADER h{};
    std::memcpy(&h, info, sizeof h);
    if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biSize > infoSize) return Fail(why, "the header size is wrong");
    const WORD bitsPixel = h.biBitCount;
    const bool rle = h.biCompression == BI_RLE8 || h.biCompression == BI_RLE4;
    if (h.biPlanes != 1) return Fail(why, "a bitmap has one plane");
    if (h.biCompression == BI_RLE8 && bitsPixel != 8) return Fail(why, "BI_RLE8 needs 8 bits per pixel");
    if (h.biCompression == BI_RLE4 && bitsPixel != 4) return Fail(why, "BI_RLE4 needs 4 bits per pixel");
    if (!rle && h.biCompression != BI_RGB) return Fail(why, "the compression is not supported");
    if (bitsPixel != 1 && bitsPixel != 4 && bitsPixel != 8 && bitsPixel != 24 && bitsPixel != 32)
        return Fail(why, "the bit count is not supported");
    if (h.biWidth <= 0 || h.biWidth > 0x8000 || h.biHeight == 0 || h.biHeight < -0x8000 || h.biHeight > 0x8000)
        return Fail(why, "the size is out of range");
    if (rle && h.biHeight < 0) return Fail(why, "run-length encoded bitmaps run bottom-up");
    const LONG width = h.biWidth;
    const LONG height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    size_t colours = 0;
    if (bitsPixel <= 8) {
        colours = h.biClrUsed != 0 ? h.biClrUsed : (size_t{1} << bitsPixel);
        if (colours > (size_t{1} << bitsPixel)) return Fail(why, "the colour table is too long");
    }
    if ((infoSize - h.biSize) / 4 < colours) return Fail(why, "the colour table is cut short");
    if (bits == nullptr) return Fail(why, "no bits");
    out.width = width;
    out.height = height;
    out.bitsPixel = bitsPixel;
    out.table.resize(colours);
    if (colours > 0)
        std::memcpy(out.table.data(), reinterpret_cast<const BYTE*>(info) + h.biSize, colours * sizeof(RGBQUAD));
    out.values.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    const auto* p = static_cast<const BYTE*>(bits);
    if (rle) return DecodeRle(p, bitsSize, width, height, bitsPixel, out.values, why);
    const size_t stride = static_cast<size_t>(RowBytes(width, bitsPixel));
    if (bitsSize / stride < static_cast<size_t>(height)) return Fail(why, "the bits are cut short");
    for (LONG y = 0; y < height; ++y) {
        const LONG source = h.biHeight < 0 ? y : height - 1 - y;
        const BYTE* row = p + stride * static_cast<size_t>(source);
        DWORD* line = &out.values[static_cast<size_t>(y) * static_cast<size_t>(width)];
        for (LONG x = 0; x < width; ++x) {
            if (bitsPixel <= 8) {
                const size_t bit = static_cast<size_t>(x) * bitsPixel;
                line[x] = (row[bit / 8] >> (8 - bitsPixel - bit % 8)) & ((1u << bitsPixel) - 1);
            } else {
                const BYTE* q = row + static_cast<size_t>(x) * (bitsPixel / 8);
                line[x] = (DWORD(q[2]) << 16) | (DWORD(q[1]) << 8) | q[0];
            }
        }
    }
    return true;
}

// The header of a caller's DIB, which may lie at any address (a bitmap file's bytes).
BITMAPINFOHEADER HeaderOf(const BITMAPINFO* info) {
    BITMAPINFOHEADER h{};
    std::memcpy(&h, info, sizeof h);
    return h;
}

size_t DibBitsSize(const BITMAPINFO* info) {
    if (info == nullptr) return 0;
    const BITMAPINFOHEADER h = HeaderOf(info);
    if (h.biCompression == BI_RLE8 || h.biCompression == BI_RLE4) return h.biSizeImage;
    if (h.biWidth <= 0 || h.biWidth > 0x8000 || h.biHeight == 0 || h.biHeight < -0x8000 || h.biHeight > 0x8000 ||
        h.biBitCount == 0 || h.biBitCount > 32)
        return 0;
    const size_t rows = static_cast<size_t>(h.biHeight < 0 ? -static_cast<long long>(h.biHeight) : h.biHeight);
    return static_cast<size_t>(RowBytes(h.biWidth, h.biBitCount)) * rows;
}

size_t DibInfoSize(const BITMAPINFO* info) {
    if (info == nullptr) return 0;
    const BITMAPINFOHEADER h = HeaderOf(info);
    size_t colours = 0;
    if (h.biBitCount <= 8) colours = h.biClrUsed != 0 ? std::min<size_t>(h.biClrUsed, 256) : (size_t{1} << h.biBitCount);
    return std::max<size_t>(h.biSize, sizeof(BITMAPINFOHEADER)) + colours * sizeof(RGBQUAD);
}

}  // namespace plat::gdi

using namespace plat::gdi;

namespace {

// A caller's DIB read into an image; false with ERROR_INVALID_PARAMETER when it cannot be.
bool CallerDib(const void* bits, const BITMAPINFO* info, UINT usage, DibImage& image) {
    if (usage != DIB_RGB_COLORS || info == nullptr || bits == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    if (!ReadDib(info, DibInfoSize(info), bits, DibBitsSize(info), image, nullptr)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    return true;
}

// The image as a 32-bit bitmap in a memory DC for the transfer calls.
struct ImageDc {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ kept = nullptr;
    explicit ImageDc(const DibImage& image) {
        std::vector<DWORD> pixels(static_cast<size_t>(image.width) * static_cast<size_t>(image.height));
        for (LONG y = 0; y < image.height; ++y)
            for (LONG x = 0; x < image.width; ++x)
                pixels[static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)] = image.Rgb(x, y);
        bitmap = NewBitmapFromPixels(image.width, image.height, pixels, false);
        dc = CreateCompatibleDC(nullptr);
        kept = SelectObject(dc, bitmap);
    }
    ~ImageDc() {
        SelectObject(dc, kept);
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
    ImageDc(const ImageDc&) = delete;
    ImageDc& operator=(const ImageDc&) = delete;
};

}  // namespace

extern "C" {

int WINAPI SetDIBitsToDevice(HDC hdc, int xDest, int yDest, DWORD w, DWORD h, int xSrc, int ySrc, UINT StartScan,
                             UINT cLines, const void* lpvBits, const BITMAPINFO* lpbmi, UINT ColorUse) {
    GdiLock lock(Mutex());
    if (FindDc(hdc) == nullptr) return 0;
    DibImage image;
    if (StartScan != 0 || !CallerDib(lpvBits, lpbmi, ColorUse, image)) {
        if (StartScan != 0) SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const LONG lines = std::min<LONG>(static_cast<LONG>(std::min<UINT>(cLines, 0x8000)), image.height);
    // ySrc counts from the bitmap's bottom row for a bottom-up bitmap, from its top otherwise.
    const bool bottomUp = HeaderOf(lpbmi).biHeight > 0;
    const LONG height = static_cast<LONG>(std::min<DWORD>(h, 0x8000));
    const LONG top = bottomUp ? image.height - ySrc - height : ySrc;
    ImageDc source(image);
    BitBlt(hdc, xDest, yDest, static_cast<int>(std::min<DWORD>(w, 0x8000)), height, source.dc, xSrc, top, SRCCOPY);
    return lines;
}

int WINAPI StretchDIBits(HDC hdc, int xDest, int yDest, int DestWidth, int DestHeight, int xSrc, int ySrc, int SrcWidth,
                         int SrcHeight, const void* lpBits, const BITMAPINFO* lpbmi, UINT iUsage, DWORD rop) {
    GdiLock lock(Mutex());
    if (FindDc(hdc) == nullptr) return 0;
    DibImage image;
    if (!CallerDib(lpBits, lpbmi, iUsage, image)) return 0;
    const bool bottomUp = HeaderOf(lpbmi).biHeight > 0;
    const int top = bottomUp ? image.height - ySrc - SrcHeight : ySrc;
    ImageDc source(image);
    if (!StretchBlt(hdc, xDest, yDest, DestWidth, DestHeight, source.dc, xSrc, top, SrcWidth, SrcHeight, rop)) return 0;
    return static_cast<int>(image.height);
}

HBITMAP WINAPI CreateDIBitmap(HDC hdc, const BITMAPINFOHEADER* pbmih, DWORD flInit, const void* pjBits,
                              const BITMAPINFO* pbmi, UINT iUsage) {
    GdiLock lock(Mutex());
    if ((hdc != nullptr && FindDc(hdc) == nullptr) || pbmih == nullptr) {
        if (pbmih == nullptr) SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const LONG width = pbmih->biWidth;
    const LONG height = pbmih->biHeight < 0 ? -pbmih->biHeight : pbmih->biHeight;
    if (width <= 0 || height <= 0 || width > 0x8000 || height > 0x8000) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::vector<DWORD> pixels(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    if ((flInit & CBM_INIT) != 0) {
        DibImage image;
        if (!CallerDib(pjBits, pbmi, iUsage, image)) return nullptr;
        for (LONG y = 0; y < std::min(height, image.height); ++y)
            for (LONG x = 0; x < std::min(width, image.width); ++x)
                pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] = image.Rgb(x, y);
    }
    return NewBitmapFromPixels(width, height, pixels, false);
}

}  // extern "C"
