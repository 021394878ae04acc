// Bitmap glyphs of text-bitmap mode: each glyph's bitmap is checked, packed (or sent raw when
// packing does not pay) and either placed every time it is drawn (0x53/0x57) or downloaded once
// a page (0x54) and placed by a glyph run (0x55).
#include <algorithm>
#include <cstring>

#include "device_record.h"
#include "stream_records.h"
#include "text_geometry.h"
#include "text_glyph_cache.h"
#include "text_glyph_pack.h"
#include "text_glyph_send.h"

namespace {

constexpr BYTE kGlyphFlagIndices = 4;
constexpr BYTE kGlyphFlagUnicode = 8;
// Marks a record that carries no bitmap because the glyph is already in the cache.
constexpr BYTE kGlyphFlagHit = 0x40;
constexpr BYTE kDataRaw = 0;
constexpr BYTE kDataPacked = 2;
constexpr char kEudcName[] = "EUDC";

// Positions are summed in 64 bits and tested here before they are narrowed to LONG.
bool FitsLong(long long v) { return v >= -2147483647ll - 1 && v <= 2147483647ll; }

BYTE GlyphFlags(const FontSpec* spec) {
    return spec->codeKind == kCodeKindGlyphIndex ? kGlyphFlagIndices : kGlyphFlagUnicode;
}

// A glyph's bitmap as the engine gives it, checked before a byte of it is read.
struct GlyphImage {
    // Borrowed from the engine's glyph data, neither copied nor freed here.
    const GLYPHBITS* bits = nullptr;
    DWORD width = 0;
    DWORD height = 0;
    DWORD rowBytes = 0;
    DWORD rawBytes = 0;
    POINTL at{};  // position + origin
};

// Missing skips just that glyph. Refused fails the string in GrSendBitmapGlyphs, while in
// GrDownloadGlyphs it gives up the run, and GrSendGlyphRun then falls back to single glyphs.
enum class Fetch { Ok, Missing, Refused };

// The largest glyph bitmap the driver sends, in bytes of rows: its rows rounded up to 4 after
// the larger glyph record header still fit a record's 31-bit length. A larger one fails the
// string.
constexpr unsigned long long kMaxGlyphBitmapBytes =
    0x7FFFFFFFull - 3 -
    (kBitmapGlyphHeaderBytes > kGlyphDownloadHeaderBytes ? kBitmapGlyphHeaderBytes : kGlyphDownloadHeaderBytes);

// Fills out only when the result is Ok; on Missing or Refused it keeps its defaults, so callers
// must test the result first.
Fetch FetchGlyph(FONTOBJ* font, const TextGlyph& g, GlyphImage* out) {
    HGLYPH hg = g.hg;
    GLYPHDATA* data = nullptr;
    if (FONTOBJ_cGetGlyphs(font, FO_GLYPHBITS, 1, &hg, reinterpret_cast<PVOID*>(&data)) == 0 || data == nullptr ||
        data->gdf.pgb == nullptr)
        return Fetch::Missing;
    const GLYPHBITS* gb = data->gdf.pgb;
    // Negative sizes have to go before the casts to unsigned below, which would turn them into
    // huge values.
    if (gb->sizlBitmap.cx < 0 || gb->sizlBitmap.cy < 0) return Fetch::Refused;
    // Rows hold one bit per pixel and end on a byte: a width of 17 takes 3 bytes. The 64-bit
    // product with the height cannot overflow, since both sizes are below 2^31.
    const unsigned long long rowBytes = (static_cast<unsigned long long>(gb->sizlBitmap.cx) + 7) / 8;
    const unsigned long long raw = rowBytes * static_cast<unsigned long long>(gb->sizlBitmap.cy);
    // Too large for a record: the string fails rather than losing the glyph.
    if (raw > kMaxGlyphBitmapBytes) return Fetch::Refused;
    const long long x = static_cast<long long>(g.pos.x) + gb->ptlOrigin.x;
    const long long y = static_cast<long long>(g.pos.y) + gb->ptlOrigin.y;
    // The far edges are tested as well as the origin, because GrSendBitmapGlyphs narrows both into
    // its box without testing again.
    if (!FitsLong(x) || !FitsLong(y) || !FitsLong(x + gb->sizlBitmap.cx) || !FitsLong(y + gb->sizlBitmap.cy))
        return Fetch::Refused;
    out->bits = gb;
    out->width = static_cast<DWORD>(gb->sizlBitmap.cx);
    out->height = static_cast<DWORD>(gb->sizlBitmap.cy);
    out->rowBytes = static_cast<DWORD>(rowBytes);
    out->rawBytes = static_cast<DWORD>(raw);
    out->at = POINTL{static_cast<LONG>(x), static_cast<LONG>(y)};
    return Fetch::Ok;
}

// The data a record carries for a glyph: packed into buffer when that pays, else the rows.
struct GlyphData {
    // Points either into the caller's pool buffer or at the engine's rows, so the buffer may be
    // freed only after the record has been encoded.
    const void* data = nullptr;
    DWORD length = 0;
    // Bytes the record sets aside for the data: the length rounded up to a multiple of 4.
    DWORD reserved = 0;
    BYTE mode = kDataRaw;
};

// The buffer must hold capacity bytes, which both callers take from RoundedRaw. A glyph without
// rows returns before the buffer is touched, so a null buffer is allowed for it.
GlyphData PackInto(PrinterDevice* pdev, const GlyphImage& img, BYTE* buffer, DWORD capacity) {
    GlyphData d;
    if (img.rawBytes == 0) return d;
    std::memset(buffer, 0, capacity);
    const DWORD n = GrPackGlyph(img.bits->aj, buffer, capacity, img.height, img.rowBytes);
    (void)pdev;
    // A result of 0 from the packer selects the raw rows. Packed data of 13 bytes is sent with
    // length 13 and 16 bytes reserved.
    if (n > 0) {
        d.data = buffer;
        d.length = n;
        d.reserved = (n + 3) & ~3u;
        d.mode = kDataPacked;
    } else {
        d.data = img.bits->aj;
        d.length = img.rawBytes;
        // The capacity is the raw size already rounded up to 4, so it serves as the reserved size.
        d.reserved = capacity;
        d.mode = kDataRaw;
    }
    return d;
}

// 10 bytes become 12. The limit in FetchGlyph leaves room for the rounding, so the sum cannot
// wrap.
DWORD RoundedRaw(const GlyphImage& img) { return (img.rawBytes + 3) & ~3u; }

}  // namespace

// Picks one of three routes: glyph by glyph without the cache, glyph by glyph with it, or a
// download followed by a single run record.
BOOL GrSendBitmapText(PrinterDevice* pdev, FONTOBJ* font, STROBJ* str, const TextGeometry& geometry,
                      const FontSpec* spec) {
    // An exact EUDC family or face name rules out the cache, and so does a mirrored transform.
    const bool cacheable = std::strcmp(spec->familyName, kEudcName) != 0 &&
                           std::strcmp(spec->faceName, kEudcName) != 0 && !GrIsMirroredXform(geometry.xform);
    const bool upright = spec->angle == 0 && (str->flAccel & SO_VERTICAL) == 0;
    // Turned, vertical and end-user fonts go glyph by glyph and leave the cache alone.
    if (!cacheable || !upright) return GrSendBitmapGlyphs(pdev, font, str, geometry, false, spec);
    // A glyph run counts its entries in 16 bits: longer strings are placed glyph by glyph.
    if (str->cGlyphs > kMaxRunGlyphs) return GrSendBitmapGlyphs(pdev, font, str, geometry, true, spec);
    return GrSendGlyphRun(pdev, font, str, geometry, spec);
}

// Sends one record per glyph that has a bitmap. With cacheAllowed the bitmap goes out once and
// later uses refer to it; without it each record carries its data. When a glyph fails, the records
// of the glyphs before it stay in the stream.
BOOL GrSendBitmapGlyphs(PrinterDevice* pdev, FONTOBJ* font, STROBJ* str, const TextGeometry& geometry,
                        bool cacheAllowed, const FontSpec* spec) {
    const BYTE flags = GlyphFlags(spec);
    // Turns the ascent by the text angle to get from the glyph position to the corner of its cell.
    // The shift by 14 treats sine and cosine as scaled by 16384, so upright text with an ascent of
    // 100 gives dx 0 and dy 100, placing the cell 100 above the position.
    const long long dx = (static_cast<long long>(geometry.ascent) * GrSinDegrees(spec->angle)) >> 14;
    const long long dy = (static_cast<long long>(geometry.ascent) * GrCosDegrees(spec->angle)) >> 14;
    for (const TextGlyph& g : GrGatherGlyphs(str)) {
        GlyphImage img;
        const Fetch f = FetchGlyph(font, g, &img);
        if (f == Fetch::Missing) continue;
        if (f == Fetch::Refused) {
            SetLastError(ERROR_INVALID_DATA);
            return FALSE;
        }
        const RECTL box{img.at.x, img.at.y, static_cast<LONG>(img.at.x + static_cast<long long>(img.width)),
                        static_cast<LONG>(img.at.y + static_cast<long long>(img.height))};
        const long long cellX = g.pos.x - dx;
        const long long cellY = g.pos.y - dy;
        if (!FitsLong(cellX) || !FitsLong(cellY)) {
            SetLastError(ERROR_INVALID_DATA);
            return FALSE;
        }
        const GlyphBitmapSize size{img.width, img.height};
        int bucket = 0;
        if (cacheAllowed) {
            bucket = GrGlyphBucket(pdev, spec->fontId, spec->generation, g.code);
            // A cached glyph needs only its placement: the record goes out with the hit flag, null
            // data and zero lengths. Font, generation, code and code kind must all match the
            // entries made by GrAddGlyph below.
            if (GrFindGlyph(pdev, bucket, spec->fontId, spec->generation, g.code,
                            static_cast<signed char>(spec->codeKind)) != 0) {
                if (GrEncodeBitmapGlyph(&pdev->stream, 1, box, static_cast<BYTE>(flags | kGlyphFlagHit), g.code,
                                        static_cast<LONG>(cellX), static_cast<LONG>(cellY), img.at.x, img.at.y, size,
                                        nullptr, 0, 0, kDataRaw) == nullptr)
                    return FALSE;
                continue;
            }
        }
        const DWORD capacity = RoundedRaw(img);
        BYTE* buffer = nullptr;
        if (capacity > 0) {
            buffer = static_cast<BYTE*>(GrPoolAlloc(pdev->pool, capacity));
            // When the pool is exhausted the glyph cache is cleared and the allocation tried once
            // more; a second failure ends the string.
            if (buffer == nullptr) {
                GrClearGlyphCache(pdev);
                buffer = static_cast<BYTE*>(GrPoolAlloc(pdev->pool, capacity));
                if (buffer == nullptr) {
                    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
                    return FALSE;
                }
            }
        }
        const GlyphData d = PackInto(pdev, img, buffer, capacity);
        const BYTE* record = GrEncodeBitmapGlyph(&pdev->stream, cacheAllowed ? 1 : 0, box, flags, g.code,
                                                 static_cast<LONG>(cellX), static_cast<LONG>(cellY), img.at.x,
                                                 img.at.y, size, d.data, d.reserved, d.length, d.mode);
        // Freed before the record is tested, so that the failure path does not leak the buffer.
        if (buffer != nullptr) GrPoolFree(pdev->pool, buffer);
        if (record == nullptr) return FALSE;
        // The bitmap is already in the stream, so failing to remember it is no error: the cache is
        // emptied and later glyphs are sent with their data again.
        if (cacheAllowed && GrAddGlyph(pdev, bucket, spec->fontId, spec->generation, g.code,
                                       static_cast<signed char>(spec->codeKind)) == nullptr)
            GrClearGlyphCache(pdev);
    }
    return TRUE;
}

// Sends the bitmaps of the string that the cache does not hold yet, without placing them. A code
// that occurs twice is downloaded once, because the first occurrence has entered the cache by
// then. FALSE may leave some glyphs downloaded; GrSendGlyphRun handles that by clearing the cache.
BOOL GrDownloadGlyphs(PrinterDevice* pdev, FONTOBJ* font, STROBJ* str, const FontSpec* spec) {
    const BYTE flags = GlyphFlags(spec);
    for (const TextGlyph& g : GrGatherGlyphs(str)) {
        GlyphImage img;
        const Fetch f = FetchGlyph(font, g, &img);
        if (f == Fetch::Missing) continue;
        if (f == Fetch::Refused) return FALSE;
        const int bucket = GrGlyphBucket(pdev, spec->fontId, spec->generation, g.code);
        const auto codeKind = static_cast<signed char>(spec->codeKind);
        if (GrFindGlyph(pdev, bucket, spec->fontId, spec->generation, g.code, codeKind) != 0) continue;
        // A blank glyph has no data to download, but it still enters the cache below and so is
        // found the next time.
        if (img.rawBytes > 0) {
            const DWORD capacity = RoundedRaw(img);
            auto* buffer = static_cast<BYTE*>(GrPoolAlloc(pdev->pool, capacity));
            if (buffer == nullptr) return FALSE;
            const GlyphData d = PackInto(pdev, img, buffer, capacity);
            const BYTE* record = GrEncodeGlyphDownload(&pdev->stream, flags, g.code, GlyphBitmapSize{img.width, img.height},
                                                       d.data, d.reserved, d.length, d.mode);
            GrPoolFree(pdev->pool, buffer);
            if (record == nullptr) return FALSE;
        }
        // Entered only after the record has been encoded, so that a failed download is never taken
        // for a cached glyph.
        if (GrAddGlyph(pdev, bucket, spec->fontId, spec->generation, g.code, codeKind) == nullptr) return FALSE;
    }
    return TRUE;
}

namespace {

#pragma pack(push, 1)
// One glyph of a run: the step from the previous bitmap's corner, then the code. The entries are
// handed to the encoder as raw bytes, so the layout must stay packed at 6 bytes.
struct RunEntry {
    SHORT dx;
    SHORT dy;
    WORD code;
};
#pragma pack(pop)
static_assert(sizeof(RunEntry) == 6);

}  // namespace

// Downloads first, then walks the string again to turn absolute bitmap corners into steps. Nothing
// is placed until all steps are known, so both fallbacks can still draw the whole string without
// drawing a glyph twice.
BOOL GrSendGlyphRun(PrinterDevice* pdev, FONTOBJ* font, STROBJ* str, const TextGeometry& geometry,
                    const FontSpec* spec) {
    if (!GrDownloadGlyphs(pdev, font, str, spec)) {
        // Some glyphs may have been downloaded before the failure. Clearing the cache and sending
        // with cacheAllowed false makes each record carry its own data.
        GrClearGlyphCache(pdev);
        return GrSendBitmapGlyphs(pdev, font, str, geometry, false, spec);
    }
    const std::vector<TextGlyph> glyphs = GrGatherGlyphs(str);
    // Each glyph keeps an entry, even one without a bitmap, which stays in the run with its code
    // and a step of zero.
    std::vector<RunEntry> entries(glyphs.size(), RunEntry{0, 0, 0});
    const RECTL& bg = str->rclBkGround;
    POINTL start{bg.left, bg.top};
    bool started = false;
    POINTL previous{};
    bool fits = true;
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        entries[i].code = glyphs[i].code;
        GlyphImage img;
        if (FetchGlyph(font, glyphs[i], &img) != Fetch::Ok) {
            // A first glyph without a bitmap leaves the run starting at the background's
            // corner, which the next glyph steps from.
            if (i == 0) {
                started = true;
                previous = start;
            }
            // The previous corner is left alone, so the next glyph steps from the last one that
            // had a bitmap.
            continue;
        }
        if (!started) {
            // The first bitmap's corner becomes the start of the run and its own step stays zero.
            // Corners at x 100, 112 and 130 give a start of 100 and steps of 0, 12 and 18.
            start = img.at;
            started = true;
        } else {
            const long long dx = static_cast<long long>(img.at.x) - previous.x;
            const long long dy = static_cast<long long>(img.at.y) - previous.y;
            if (dx < -32768 || dx > 32767 || dy < -32768 || dy > 32767) {
                fits = false;
                break;
            }
            entries[i].dx = static_cast<SHORT>(dx);
            entries[i].dy = static_cast<SHORT>(dy);
        }
        previous = img.at;
    }
    // Steps that leave 16 bits go glyph by glyph; the glyphs are downloaded, so each record
    // refers to its download.
    if (!fits) return GrSendBitmapGlyphs(pdev, font, str, geometry, true, spec);
    return GrEncodeGlyphRun(&pdev->stream, bg, GlyphFlags(spec), start.x, start.y, entries.data(),
                            static_cast<DWORD>(entries.size())) != nullptr
               ? TRUE
               : FALSE;
}
