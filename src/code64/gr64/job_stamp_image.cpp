// An image stamp: the bitmap file chosen in the image-stamp dialog, read whole, checked and
// turned into 24-bit rows, and drawn as an image record at each place of the stamp on the
// pages it applies to. A file that is missing or not a bitmap the driver can read is reported
// once in the job's debug output, and the pages print without it.
#include "job_stamp_image.h"

#include <platform/windows.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "device_record.h"
#include "image_blt.h"
#include "image_encode.h"
#include "state_caches.h"

namespace {

constexpr std::size_t kFileHeaderBytes = 14;
constexpr std::uint32_t kInfoHeaderBytes = 40;
constexpr std::uint32_t kCompressionNone = 0;
constexpr BYTE kRopCopy = 0xCC;
// Source AND destination: the picture multiplied into the page.
constexpr BYTE kRopMultiply = 0x88;
// Screen pictures carry no resolution of their own; they print as the screen shows them.
constexpr double kDefaultPixelsPerInch = 96.0;

std::uint32_t U16(const BYTE* p) { return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8; }
std::uint32_t U32(const BYTE* p) { return U16(p) | U16(p + 2) << 16; }
std::int32_t S32(const BYTE* p) { return static_cast<std::int32_t>(U32(p)); }

std::u16string Wide(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

// The pixels per inch a bitmap asks for (its pixels per metre), within sensible bounds.
double PixelsPerInch(std::int32_t perMetre) {
    if (perMetre <= 0) return kDefaultPixelsPerInch;
    return std::clamp(perMetre * 0.0254, 10.0, 10000.0);
}

}  // namespace

bool GrParseStampBitmap(const BYTE* data, std::size_t size, GrStampBitmap* out, std::string* why) {
    auto fail = [why](const std::string& text) {
        if (why != nullptr) *why = text;
        return false;
    };
    if (out == nullptr) return fail("no bitmap to fill");
    *out = GrStampBitmap{};
    if (data == nullptr || size < kFileHeaderBytes + kInfoHeaderBytes || data[0] != 'B' || data[1] != 'M')
        return fail("is not a bitmap file");
    const BYTE* info = data + kFileHeaderBytes;
    if (U32(info) != kInfoHeaderBytes)
        return fail("has an information header of " + std::to_string(U32(info)) + " bytes, not 40");
    const std::int32_t width = S32(info + 4), signedHeight = S32(info + 8);
    const std::uint32_t planes = U16(info + 12), bits = U16(info + 14), compression = U32(info + 16);
    if (planes != 1) return fail("has " + std::to_string(planes) + " colour planes, not 1");
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32)
        return fail("has " + std::to_string(bits) + " bits per pixel (1, 4, 8, 24 or 32 can be printed)");
    if (compression != kCompressionNone) return fail("is compressed (only uncompressed bitmaps can be printed)");
    const std::int64_t height = signedHeight < 0 ? -static_cast<std::int64_t>(signedHeight) : signedHeight;
    if (width <= 0 || height <= 0 || width > kGrStampBitmapMaxSide || height > kGrStampBitmapMaxSide)
        return fail("is " + std::to_string(width) + " x " + std::to_string(signedHeight) +
                    " pixels (at most " + std::to_string(kGrStampBitmapMaxSide) + " on a side)");

    // The palette of a bitmap of 8 bits or fewer: the colours in use, else all of them.
    std::uint32_t colours = 0;
    if (bits <= 8) {
        const std::uint32_t most = 1u << bits;
        colours = U32(info + 32) != 0 ? U32(info + 32) : most;
        if (colours > most) return fail("names " + std::to_string(colours) + " palette colours for " +
                                        std::to_string(bits) + " bits per pixel");
    }
    const std::uint64_t paletteEnd = kFileHeaderBytes + kInfoHeaderBytes + 4ull * colours;
    const std::uint64_t offset = U32(data + 10);
    const std::uint64_t stride = (static_cast<std::uint64_t>(width) * bits + 31) / 32 * 4;
    if (paletteEnd > size || offset < paletteEnd || offset + stride * static_cast<std::uint64_t>(height) > size)
        return fail("ends before its pixels do");

    out->width = width;
    out->height = static_cast<LONG>(height);
    out->pixelsPerInchX = PixelsPerInch(S32(info + 24));
    out->pixelsPerInchY = PixelsPerInch(S32(info + 28));
    out->stride = static_cast<LONG>((static_cast<std::uint64_t>(width) * 24 + 31) / 32 * 4);
    out->rows.assign(static_cast<std::size_t>(out->stride) * static_cast<std::size_t>(height), 0);
    const BYTE* palette = data + kFileHeaderBytes + kInfoHeaderBytes;
    for (std::int64_t y = 0; y < height; ++y) {
        // Rows lie bottom up unless the height is negative; ours go top down.
        const std::int64_t fileRow = signedHeight < 0 ? y : height - 1 - y;
        const BYTE* src = data + offset + stride * static_cast<std::uint64_t>(fileRow);
        BYTE* dst = out->rows.data() + static_cast<std::size_t>(out->stride) * static_cast<std::size_t>(y);
        for (std::int32_t x = 0; x < width; ++x, dst += 3) {
            if (bits == 24 || bits == 32) {
                const BYTE* px = src + static_cast<std::size_t>(x) * (bits / 8);
                dst[0] = px[0];
                dst[1] = px[1];
                dst[2] = px[2];
                continue;
            }
            const std::uint64_t bit = static_cast<std::uint64_t>(x) * bits;
            const unsigned shift = 8 - bits - static_cast<unsigned>(bit % 8);
            const std::uint32_t index = (src[bit / 8] >> shift) & ((1u << bits) - 1);
            // An index past the palette's colours prints black.
            if (index < colours) {
                dst[0] = palette[4 * index];
                dst[1] = palette[4 * index + 1];
                dst[2] = palette[4 * index + 2];
            }
        }
    }
    return true;
}

GrStampBitmap GrReduceStampBitmap(const GrStampBitmap& in, LONG width, LONG height) {
    const LONG w = std::clamp<LONG>(width, 1, std::max<LONG>(in.width, 1));
    const LONG h = std::clamp<LONG>(height, 1, std::max<LONG>(in.height, 1));
    if (in.width <= 0 || in.height <= 0 || (w == in.width && h == in.height) ||
        in.rows.size() < static_cast<std::size_t>(in.stride) * static_cast<std::size_t>(in.height))
        return in;
    GrStampBitmap out;
    out.width = w;
    out.height = h;
    out.stride = static_cast<LONG>((static_cast<std::uint64_t>(w) * 24 + 31) / 32 * 4);
    out.pixelsPerInchX = in.pixelsPerInchX * w / in.width;
    out.pixelsPerInchY = in.pixelsPerInchY * h / in.height;
    out.rows.assign(static_cast<std::size_t>(out.stride) * static_cast<std::size_t>(h), 0);
    // New pixel (x, y) stands for the old columns [x * in.width / w, (x + 1) * in.width / w)
    // and rows likewise: at least one of each, as no side grows.
    for (LONG y = 0; y < h; ++y) {
        const std::int64_t top = static_cast<std::int64_t>(y) * in.height / h;
        const std::int64_t bottom = static_cast<std::int64_t>(y + 1) * in.height / h;
        BYTE* dst = out.rows.data() + static_cast<std::size_t>(out.stride) * static_cast<std::size_t>(y);
        for (LONG x = 0; x < w; ++x, dst += 3) {
            const std::int64_t left = static_cast<std::int64_t>(x) * in.width / w;
            const std::int64_t right = static_cast<std::int64_t>(x + 1) * in.width / w;
            std::uint64_t sum[3] = {0, 0, 0};
            for (std::int64_t r = top; r < bottom; ++r) {
                const BYTE* src = in.rows.data() + static_cast<std::size_t>(in.stride) * static_cast<std::size_t>(r) +
                                  3 * static_cast<std::size_t>(left);
                for (std::int64_t c = left; c < right; ++c, src += 3) {
                    sum[0] += src[0];
                    sum[1] += src[1];
                    sum[2] += src[2];
                }
            }
            const std::uint64_t n = static_cast<std::uint64_t>((bottom - top) * (right - left));
            for (int k = 0; k < 3; ++k) dst[k] = static_cast<BYTE>((sum[k] + n / 2) / n);
        }
    }
    return out;
}

bool GrLoadStampBitmap(const std::u16string& path, GrStampBitmap* out, std::string* why) {
    auto fail = [why](const std::string& text) {
        if (why != nullptr) *why = text;
        return false;
    };
    if (path.empty()) return fail("is not named");
    HANDLE file = CreateFileW(reinterpret_cast<LPCWSTR>(path.c_str()), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        return fail(error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND
                        ? "does not exist"
                        : "cannot be opened (error " + std::to_string(error) + ")");
    }
    DWORD high = 0;
    const DWORD low = GetFileSize(file, &high);
    if ((low == INVALID_FILE_SIZE && GetLastError() != NO_ERROR) || high != 0 || low > kGrStampBitmapMaxBytes) {
        CloseHandle(file);
        return fail("is larger than " + std::to_string(kGrStampBitmapMaxBytes / (1024 * 1024)) + " MB");
    }
    std::string bytes(low, '\0');
    DWORD read = 0;
    const BOOL ok = low == 0 || ReadFile(file, bytes.data(), low, &read, nullptr);
    CloseHandle(file);
    if (!ok || read != low) return fail("cannot be read");
    return GrParseStampBitmap(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size(), out, why);
}

void GrReportStampProblem(const GrStamp& stamp, LONG page, const std::string& what) {
    const char* thing = stamp.kind == kStampKindOverlay ? "overlay" : "stamp image";
    const std::u16string line = Wide("qsvlgr: the " + std::string(thing) + " \"") + stamp.file +
                                Wide("\" " + what + "; page " + std::to_string(page) +
                                     " and the others it is on print without it\n");
    OutputDebugStringW(reinterpret_cast<LPCWSTR>(line.c_str()));
}

std::size_t GrStampImageCopies(const std::vector<std::uint64_t>& bytes) {
    std::uint64_t sum = 0;
    std::size_t n = 0;
    for (const std::uint64_t b : bytes) {
        // Compared as what is left, so that no sum of large copies wraps round.
        if (n > 0 && b > kGrTiledImageBytes - std::min(sum, kGrTiledImageBytes)) break;
        sum += std::min(b, kGrTiledImageBytes);
        ++n;
    }
    return n;
}

bool GrStampCopyOnArea(LONG x, LONG y, LONG width, LONG height, LONG pixelsWide, LONG pixelsHigh, LONG areaWidth,
                       LONG areaLength, GrStampCopyPart* out) {
    if (out == nullptr || width <= 0 || height <= 0 || pixelsWide <= 0 || pixelsHigh <= 0) return false;
    // One direction: the copy starts at `at` and is `size` dots long for `pixels` pixels; the
    // area runs from 0 to `area`. Pixel p covers the dots from at + p * size / pixels on.
    struct Span {
        LONG first, last, from, to;  // pixels [first, last), dots [from, to)
    };
    auto cut = [](std::int64_t at, std::int64_t size, std::int64_t pixels, std::int64_t area, Span* span) {
        const std::int64_t shows = std::max<std::int64_t>(at, 0) - at;   // dots of the copy before the area
        const std::int64_t ends = std::min<std::int64_t>(at + size, area) - at;
        if (ends <= shows) return false;
        const std::int64_t first = shows * pixels / size;
        const std::int64_t last = std::min<std::int64_t>((ends * pixels + size - 1) / size, pixels);
        span->first = static_cast<LONG>(first);
        span->last = static_cast<LONG>(last);
        span->from = static_cast<LONG>(at + first * size / pixels);
        span->to = static_cast<LONG>(at + (last * size + pixels - 1) / pixels);
        return true;
    };
    Span across{}, down{};
    if (!cut(x, width, pixelsWide, areaWidth, &across) || !cut(y, height, pixelsHigh, areaLength, &down)) return false;
    out->pixels = {across.first, down.first, across.last, down.last};
    out->dots = {across.from, down.from, across.to, down.to};
    return true;
}

LONG GrFirstStampPage(const GrStamp& stamp) {
    if (stamp.firstPageOnly) return 1;
    return stamp.startPage > 0 ? stamp.startPage : 1;
}

BOOL GrSendImageStamp(PrinterDevice* pdev, GrStamp& stamp) {
    if (!GrIsValidPdev(pdev)) return TRUE;
    const bool firstPage = pdev->pageCount == GrFirstStampPage(stamp);
    GrStampBitmap bitmap;
    std::string why;
    if (!GrLoadStampBitmap(stamp.file, &bitmap, &why)) {
        if (firstPage) GrReportStampProblem(stamp, pdev->pageCount, why);
        return TRUE;
    }
    // Its size on the page: its own pixels at its resolution, times the stamp's size, and no
    // larger than the printable area (the proportions kept).
    const LONG resolution = std::max<LONG>(pdev->resolution, 1);
    const double scale = std::clamp<LONG>(stamp.widthPercent, 1, 1000) / 100.0;
    double w = bitmap.width * resolution / bitmap.pixelsPerInchX * scale;
    double h = bitmap.height * resolution / bitmap.pixelsPerInchY * scale;
    const double fit = std::min({1.0, pdev->printWidthDots / std::max(w, 1.0), pdev->printLengthDots / std::max(h, 1.0)});
    stamp.imageWidth = std::max<LONG>(1, static_cast<LONG>(std::lround(w * fit)));
    stamp.imageHeight = std::max<LONG>(1, static_cast<LONG>(std::lround(h * fit)));
    // A picture of more pixels than dots is reduced once for all its copies.
    bitmap = GrReduceStampBitmap(bitmap, stamp.imageWidth, stamp.imageHeight);
    const std::vector<GrStampPlace> places =
        GrPlaceStamp(stamp, pdev->printWidthDots, pdev->printLengthDots, pdev->resolution);
    // The part of each copy on the printable area, and the bytes of pixels it sends.
    std::vector<GrStampCopyPart> parts;
    std::vector<std::uint64_t> bytes;
    for (const GrStampPlace& p : places) {
        GrStampCopyPart part{};
        if (!GrStampCopyOnArea(p.x, p.y, stamp.imageWidth, stamp.imageHeight, bitmap.width, bitmap.height,
                               pdev->printWidthDots, pdev->printLengthDots, &part))
            continue;
        parts.push_back(part);
        bytes.push_back(static_cast<std::uint64_t>(GrImageRowBytes(kImageDepth24, static_cast<DWORD>(
                            part.pixels.right - part.pixels.left))) *
                        static_cast<std::uint64_t>(part.pixels.bottom - part.pixels.top));
    }
    if (parts.empty()) return TRUE;
    const std::size_t copies = GrStampImageCopies(bytes);
    if (GrSelectStampClip(pdev, stamp) == -1 || !GrSetRop(pdev, stamp.opaque ? kRopCopy : kRopMultiply))
        return FALSE;
    std::vector<BYTE> cut;
    for (std::size_t i = 0; i < copies; ++i) {
        const GrStampCopyPart& part = parts[i];
        const LONG wide = part.pixels.right - part.pixels.left, high = part.pixels.bottom - part.pixels.top;
        GrImageData image;
        image.x = part.dots.left;
        image.y = part.dots.top;
        image.width = part.dots.right - part.dots.left;
        image.height = part.dots.bottom - part.dots.top;
        image.pixelsPerRow = static_cast<DWORD>(wide);
        image.rows = static_cast<DWORD>(high);
        image.format = kImageDepth24;
        image.bottomUp = false;
        if (wide == bitmap.width && high == bitmap.height) {
            image.pixels = bitmap.rows.data();
            image.stride = bitmap.stride;
        } else {
            // A copy cut at the area's edges sends the pixels that show, as rows of their own
            // (a record's rows are read whole, padding included, from where they start).
            const auto stride = static_cast<std::size_t>(GrImageRowBytes(kImageDepth24, static_cast<DWORD>(wide)));
            cut.assign(stride * static_cast<std::size_t>(high), 0);
            for (LONG r = 0; r < high; ++r)
                std::memcpy(cut.data() + stride * static_cast<std::size_t>(r),
                            bitmap.rows.data() + static_cast<std::size_t>(bitmap.stride) *
                                                     static_cast<std::size_t>(part.pixels.top + r) +
                                3 * static_cast<std::size_t>(part.pixels.left),
                            3 * static_cast<std::size_t>(wide));
            image.pixels = cut.data();
            image.stride = static_cast<LONG>(stride);
        }
        if (!GrSendImageRecord(pdev, image)) return FALSE;
    }
    return TRUE;
}

BOOL GrSendPageStamp(PrinterDevice* pdev, SURFOBJ* pso) {
    if (!GrIsValidPdev(pdev) || pdev->noOutput != 0) return TRUE;
    GrStamp stamp;
    if (!GrReadStamp(pdev->settings, &stamp) || !GrStampOnPage(stamp, pdev->pageCount)) return TRUE;
    if (stamp.kind == kStampKindImage) return GrSendImageStamp(pdev, stamp);
    if (stamp.kind == kStampKindOverlay) {
        // An overlay file's content is the printer's form: its format is not one the driver
        // reads, so the pages print without it, and the job's output says so once.
        if (pdev->pageCount == GrFirstStampPage(stamp))
            GrReportStampProblem(stamp, pdev->pageCount,
                                 stamp.file.empty() ? "is not named"
                                 : GetFileAttributesW(reinterpret_cast<LPCWSTR>(stamp.file.c_str())) == INVALID_FILE_ATTRIBUTES
                                     ? "does not exist"
                                     : "holds a form the printer keeps, which the driver cannot draw");
        return TRUE;
    }
    return GrSendTextStamp(pdev, pso, stamp);
}
