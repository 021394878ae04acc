// Bitmaps: device-dependent bitmaps (monochrome or colour), DIB sections whose memory the
// caller writes, and reading pixels back with GetDIBits.
#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include "gdi_internal.h"

namespace plat::gdi {

namespace {

// Device-dependent rows are padded to 16 bits: 17 pixels at 1 bit give (17 + 15) / 16 = 2 words,
// so 4 bytes.
LONG DdbRowBytes(LONG width, WORD bits) { return ((width * bits + 15) / 16) * 2; }
// DIB rows are padded to 32 bits instead: 5 pixels at 24 bits are 120 bits, (120 + 31) / 32 = 4,
// so 16 bytes. The two paddings agree at 32 bits per pixel but can differ at lower depths.
LONG DibRowBytes(LONG width, WORD bits) { return ((width * bits + 31) / 32) * 4; }

// Linear search by squared RGB distance. The comparison is strict, so the first of several equally
// near entries wins, and an empty table gives index 0.
BYTE NearestIndex(const std::vector<RGBQUAD>& table, DWORD rgb) {
    const int r = (rgb >> 16) & 0xFF;
    const int g = (rgb >> 8) & 0xFF;
    const int b = rgb & 0xFF;
    size_t best = 0;
    // A negative distance marks that no entry has been looked at yet, so the first one is taken
    // whatever its distance.
    long bestDistance = -1;
    for (size_t i = 0; i < table.size(); ++i) {
        const long dr = table[i].rgbRed - r;
        const long dg = table[i].rgbGreen - g;
        const long db = table[i].rgbBlue - b;
        const long d = dr * dr + dg * dg + db * db;
        if (bestDistance < 0 || d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return static_cast<BYTE>(best);
}

bool SupportedBits(WORD bits) { return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32; }

}  // namespace

// Returns the pixel as 0x00RRGGBB at whatever depth it is stored. Nothing is range-checked here,
// so x and y must lie inside the bitmap. Row 0 is the top of the picture; a negative step lets the
// same formula walk a bottom-up store.
DWORD Bitmap::Get(LONG x, LONG y) const {
    const BYTE* row = top + static_cast<ptrdiff_t>(y) * step;
    switch (bitsPixel) {
    case 32:
    case 24: {
        const BYTE* p = row + static_cast<size_t>(x) * (bitsPixel / 8);
        return (DWORD(p[2]) << 16) | (DWORD(p[1]) << 8) | p[0];
    }
    case 16: {
        const DWORD v = row[size_t(x) * 2] | (DWORD(row[size_t(x) * 2 + 1]) << 8);
        const DWORD r = (v >> 10) & 31, g = (v >> 5) & 31, b = v & 31;
        // Widens five bits to eight by repeating the top bits below, so the ends of the range are
        // kept: 31 becomes 248 | 7 = 255 and 16 becomes 128 | 4 = 132.
        return (((r << 3) | (r >> 2)) << 16) | (((g << 3) | (g >> 2)) << 8) | ((b << 3) | (b >> 2));
    }
    default: {
        const size_t bit = size_t(x) * bitsPixel;
        // The leftmost pixel sits in the highest bits of a byte. At 4 bits, x = 2 starts at bit 8:
        // byte 1, shift 8 - 4 - 0 = 4, the high half; x = 3 has shift 0, the low half.
        const unsigned index = (row[bit / 8] >> (8 - bitsPixel - bit % 8)) & ((1u << bitsPixel) - 1);
        // A DIB section may have a colour table shorter than its depth allows, so a stored index
        // can lie past the end; it reads as black.
        if (index >= colours.size()) return 0;
        const RGBQUAD& q = colours[index];
        return (DWORD(q.rgbRed) << 16) | (DWORD(q.rgbGreen) << 8) | q.rgbBlue;
    }
    }
}

// Counterpart of Get, with the same need for coordinates inside the bitmap. At 32 bits the fourth
// byte is left as it was. At reduced depths the colour read back can differ from the one written.
void Bitmap::Set(LONG x, LONG y, DWORD rgb) {
    BYTE* row = top + static_cast<ptrdiff_t>(y) * step;
    switch (bitsPixel) {
    case 32:
    case 24: {
        BYTE* p = row + static_cast<size_t>(x) * (bitsPixel / 8);
        p[0] = BYTE(rgb);
        p[1] = BYTE(rgb >> 8);
        p[2] = BYTE(rgb >> 16);
        return;
    }
    case 16: {
        // Keeps the top five bits of each channel: red, at bits 16 to 23, loses its low three
        // through the shift by 19.
        const DWORD v = (((rgb >> 19) & 31) << 10) | (((rgb >> 11) & 31) << 5) | ((rgb >> 3) & 31);
        row[size_t(x) * 2] = BYTE(v);
        row[size_t(x) * 2 + 1] = BYTE(v >> 8);
        return;
    }
    default: {
        const size_t bit = size_t(x) * bitsPixel;
        const unsigned shift = 8 - bitsPixel - bit % 8;
        // The mask covers just this pixel, so its neighbours in the byte survive. At 1 bit, x = 10
        // lies in byte 1 with shift 8 - 1 - 2 = 5 and mask 0x20.
        const unsigned mask = ((1u << bitsPixel) - 1) << shift;
        const unsigned index = NearestIndex(colours, rgb);
        row[bit / 8] = BYTE((row[bit / 8] & ~mask) | ((index << shift) & mask));
        return;
    }
    }
}

namespace {

constexpr size_t kHugePage = size_t(2) << 20;
constexpr size_t kSmallPage = 4096;
// Stores from this size on are mapped from the system: a window's surface, not a picture.
constexpr size_t kMappedFrom = size_t(1) << 20;

}  // namespace

// Replaces the whole store, so pointers into the old one are dead afterwards. Size 0 leaves it
// empty with a null pointer. Since the old store is released first, a failed allocation throws
// with the store empty, not with its former contents.
void PixelStore::assign(size_t size, BYTE zero) {
    (void)zero;  // stores always start zeroed
    Release();
    if (size == 0) return;
    if (size < kMappedFrom) {
        bytes_ = static_cast<BYTE*>(std::calloc(size, 1));
        if (bytes_ == nullptr) throw std::bad_alloc();
        size_ = size;
        return;
    }
    // From a huge-page boundary: map one huge page more, then give back what lies before the
    // boundary and after the end. Whole huge pages of the store are huge; its tail stays in
    // small pages rather than rounded up to a huge page that would be cleared for nothing.
    const size_t length = (size + kSmallPage - 1) / kSmallPage * kSmallPage;
    void* mapped = ::mmap(nullptr, length + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
    // With a mapping that starts 1 MiB past a 2 MiB boundary, the aligned start is 1 MiB further
    // on; that 1 MiB is unmapped in front and the other 1 MiB of the spare huge page behind. A
    // start already on the boundary gives back the full 2 MiB behind.
    const std::uintptr_t aligned = (start + kHugePage - 1) / kHugePage * kHugePage;
    if (aligned > start) ::munmap(mapped, aligned - start);
    const size_t after = start + length + kHugePage - (aligned + length);
    if (after > 0) ::munmap(reinterpret_cast<void*>(aligned + length), after);
    bytes_ = reinterpret_cast<BYTE*>(aligned);
    size_ = size;
    // The page-rounded length, not the requested size. A nonzero value also tells Release to unmap
    // the store instead of freeing it.
    mapped_ = length;
#ifdef MADV_HUGEPAGE
    ::madvise(bytes_, mapped_, MADV_HUGEPAGE);  // advice only: without huge pages, small ones serve
#endif
}

// Resets all fields, so a second call is harmless: it ends in free(nullptr), which does nothing.
void PixelStore::Release() {
    if (mapped_ != 0)
        ::munmap(bytes_, mapped_);
    else
        std::free(bytes_);
    bytes_ = nullptr;
    size_ = mapped_ = 0;
}

// Builds a zeroed, top-down bitmap with device-dependent row padding. It has no handle until
// AddBitmap takes it, and its dimensions must have been checked by the caller.
std::unique_ptr<Bitmap> NewBitmap(LONG width, LONG height, WORD bitsPixel) {
    auto b = std::make_unique<Bitmap>();
    b->width = width;
    b->height = height;
    b->bitsPixel = bitsPixel;
    b->widthBytes = DdbRowBytes(width, bitsPixel);
    b->own.assign(size_t(b->widthBytes) * size_t(height), 0);
    b->top = b->own.data();
    b->step = b->widthBytes;
    // Get and Set go through the colour table at 1 bit, so index 0 must be black and 1 white here.
    // The depths above 8 need no table.
    if (bitsPixel == 1) b->colours = {RGBQUAD{0, 0, 0, 0}, RGBQUAD{255, 255, 255, 0}};
    return b;
}

// Moves the bitmap into a new object and returns the handle Add gives for it. The callers in this
// file hold the GDI lock at this point.
HBITMAP AddBitmap(std::unique_ptr<Bitmap> bitmap) {
    auto object = std::make_unique<Object>();
    object->type = OBJ_BITMAP;
    object->bitmap = std::move(bitmap);
    return static_cast<HBITMAP>(Add(std::move(object)));
}

// Expects at least width * height pixels as 0x00RRGGBB, row by row from the top.
HBITMAP NewBitmapFromPixels(LONG width, LONG height, const std::vector<DWORD>& pixels, bool dibSection) {
    GdiLock lock(Mutex());
    auto b = NewBitmap(width, height, 32);
    if (dibSection) {
        b->dibSection = true;
        b->header.biSize = sizeof(BITMAPINFOHEADER);
        b->header.biWidth = width;
        // Negative height declares the rows top-down, matching the layout NewBitmap made.
        b->header.biHeight = -height;
        b->header.biPlanes = 1;
        b->header.biBitCount = 32;
    }
    for (LONG y = 0; y < height; ++y)
        for (LONG x = 0; x < width; ++x) b->Set(x, y, pixels[size_t(y) * size_t(width) + size_t(x)]);
    return AddBitmap(std::move(b));
}

}  // namespace plat::gdi

using namespace plat::gdi;

extern "C" {

HBITMAP WINAPI CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitCount, const void* lpBits) {
    if (nWidth < 0 || nHeight < 0 || nPlanes != 1 || (nBitCount != 1 && nBitCount != 16 && nBitCount != 24 &&
                                                      nBitCount != 32) ||
        nWidth > 0x8000 || nHeight > 0x8000) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    GdiLock lock(Mutex());
    // An empty size still yields a bitmap, a single monochrome pixel; lpBits is not read then.
    if (nWidth == 0 || nHeight == 0) return AddBitmap(NewBitmap(1, 1, 1));
    auto b = NewBitmap(nWidth, nHeight, static_cast<WORD>(nBitCount));
    // Copies as many bytes as the store holds, so the caller's rows must have the 16-bit padding:
    // 3 x 2 pixels at 24 bits take 10 bytes a row, 20 in all.
    if (lpBits != nullptr) std::memcpy(b->own.data(), lpBits, b->own.size());
    return AddBitmap(std::move(b));
}

HBITMAP WINAPI CreateCompatibleBitmap(HDC hdc, int cx, int cy) {
    if (cx < 0 || cy < 0 || cx > 0x8000 || cy > 0x8000) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    GdiLock lock(Mutex());
    Dc* dc = FindDc(hdc);
    if (dc == nullptr) return nullptr;
    if (cx == 0 || cy == 0) return AddBitmap(NewBitmap(1, 1, 1));
    // Compatible with what the DC draws on: a fresh memory DC holds a monochrome bitmap.
    const Bitmap* target = Target(*dc);
    const WORD bits = target != nullptr && target->bitsPixel == 1 ? 1 : 32;
    return AddBitmap(NewBitmap(cx, cy, bits));
}

HBITMAP WINAPI CreateDIBSection(HDC hdc, const BITMAPINFO* pbmi, UINT usage, void** ppvBits, HANDLE hSection,
                                DWORD offset) {
    (void)hdc;
    (void)offset;
    // Cleared before any check, so each failure return leaves the caller with a null pointer.
    if (ppvBits != nullptr) *ppvBits = nullptr;
    if (hSection != nullptr) {
        SetLastError(ERROR_CALL_NOT_IMPLEMENTED);  // file-mapping backed sections are not served
        return nullptr;
    }
    if (pbmi == nullptr || pbmi->bmiHeader.biSize < sizeof(BITMAPINFOHEADER) || usage != DIB_RGB_COLORS) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const BITMAPINFOHEADER& h = pbmi->bmiHeader;
    const LONG rows = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    if (h.biWidth <= 0 || rows == 0 || h.biWidth > 0x8000 || rows > 0x8000 || h.biPlanes != 1 ||
        !SupportedBits(h.biBitCount) || h.biCompression != BI_RGB) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    GdiLock lock(Mutex());
    auto b = std::make_unique<Bitmap>();
    b->width = h.biWidth;
    b->height = rows;
    b->bitsPixel = h.biBitCount;
    b->widthBytes = DibRowBytes(h.biWidth, h.biBitCount);
    b->own.assign(size_t(b->widthBytes) * size_t(rows), 0);
    if (h.biHeight < 0) {
        b->top = b->own.data();
        b->step = b->widthBytes;
    } else {
        // For a bottom-up section, top points at the last row in memory and the step is negative.
        // With 3 rows of 16 bytes, top is at offset 32 and y = 2 lands at offset 0.
        b->top = b->own.data() + size_t(rows - 1) * size_t(b->widthBytes);
        b->step = -b->widthBytes;
    }
    if (h.biBitCount <= 8) {
        // Zero or an oversized count means a full table: 16 entries at 4 bits. A smaller count is
        // kept, so 20 at 8 bits copies just 20.
        DWORD count = h.biClrUsed == 0 || h.biClrUsed > (1u << h.biBitCount) ? (1u << h.biBitCount) : h.biClrUsed;
        // The colours follow the header at its declared size, which may be larger than
        // BITMAPINFOHEADER.
        const auto* table = reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const BYTE*>(pbmi) + h.biSize);
        b->colours.assign(table, table + count);
    }
    b->dibSection = true;
    b->header = h;
    // Only the basic header was copied, so its size must say so even if the caller passed a longer
    // one.
    b->header.biSize = sizeof(BITMAPINFOHEADER);
    b->header.biSizeImage = static_cast<DWORD>(b->own.size());
    // Taken before the bitmap is moved away. Only the owning pointer moves, so the address stays
    // good. It is the start of the store, which for a bottom-up section is the bottom row.
    void* bits = b->own.data();
    HBITMAP handle = AddBitmap(std::move(b));
    if (handle != nullptr && ppvBits != nullptr) *ppvBits = bits;
    return handle;
}

// Has three uses: describing the bitmap when there is no buffer and the bit count is 0, filling in
// the image size when there is no buffer but a format is given, and otherwise copying lines, for
// which it returns the number copied.
int WINAPI GetDIBits(HDC hdc, HBITMAP hbm, UINT start, UINT cLines, LPVOID lpvBits, LPBITMAPINFO lpbmi, UINT usage) {
    GdiLock lock(Mutex());
    if (FindDc(hdc) == nullptr) return 0;
    Bitmap* b = FindBitmap(hbm);
    if (b == nullptr) return 0;
    if (lpbmi == nullptr || lpbmi->bmiHeader.biSize < sizeof(BITMAPINFOHEADER) || usage != DIB_RGB_COLORS) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    BITMAPINFOHEADER& h = lpbmi->bmiHeader;
    if (lpvBits == nullptr && h.biBitCount == 0) {
        // Describe the bitmap.
        h.biWidth = b->width;
        h.biHeight = b->height;
        h.biPlanes = 1;
        h.biBitCount = b->bitsPixel;
        h.biCompression = BI_RGB;
        h.biSizeImage = static_cast<DWORD>(DibRowBytes(b->width, b->bitsPixel) * b->height);
        return b->height;
    }
    // Get converts from any stored depth, but output is 24 or 32 bits only. The width must match
    // exactly; of the height only the sign is used.
    if ((h.biBitCount != 24 && h.biBitCount != 32) || h.biCompression != BI_RGB || h.biWidth != b->width) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const LONG rowBytes = DibRowBytes(b->width, h.biBitCount);
    h.biSizeImage = static_cast<DWORD>(rowBytes * b->height);
    if (lpvBits == nullptr) return b->height;
    const bool topDown = h.biHeight < 0;
    UINT copied = 0;
    // Stops at the bitmap's last line, so the result can be less than cLines, and is 0 when start
    // lies past the end.
    for (UINT line = start; line < start + cLines && line < UINT(b->height); ++line, ++copied) {
        // Line numbers count from the bottom for a bottom-up request.
        const LONG y = topDown ? LONG(line) : b->height - 1 - LONG(line);
        // Output begins at the start of the buffer whatever start is. For 10 rows, bottom-up,
        // start = 2 puts row y = 7 first.
        BYTE* out = static_cast<BYTE*>(lpvBits) + size_t(line - start) * size_t(rowBytes);
        for (LONG x = 0; x < b->width; ++x) {
            const DWORD rgb = b->Get(x, y);
            BYTE* p = out + size_t(x) * (h.biBitCount / 8);
            p[0] = BYTE(rgb);
            p[1] = BYTE(rgb >> 8);
            p[2] = BYTE(rgb >> 16);
            // Get drops the fourth byte of 32-bit pixels, so it is written as zero, not copied
            // from the bitmap.
            if (h.biBitCount == 32) p[3] = 0;
        }
    }
    return static_cast<int>(copied);
}

BOOL WINAPI GdiFlush() { return TRUE; }  // drawing is never batched

}  // extern "C"
