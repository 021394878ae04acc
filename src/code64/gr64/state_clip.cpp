// The clip cache, the choice of the clip record a drawing call needs (none, a rectangle or
// a clip path), and the clip region sent as span records.
#include "state_clip.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

#include "device_record.h"
#include "path_records.h"
#include "stream_chunks.h"
#include "stream_records.h"

namespace {

// All four edges must match exactly; GrFindClip uses this because two clips with different ids can
// still describe the same rectangle.
bool SameRect(const RECTL& a, const RECTL& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

}  // namespace

// Zeroing the block is what sets the starting state: valid 0 and, as kClipNone is 0, kind
// kClipNone. GrSelectClip therefore sends no clip-off record for unclipped drawing until some clip
// has been stored.
void* GrCreateClipCache(PrinterDevice* pdev) {
    if (pdev == nullptr) return nullptr;
    auto* cache = static_cast<GrClipCache*>(GrPoolAlloc(pdev->pool, sizeof(GrClipCache)));
    if (cache != nullptr) std::memset(static_cast<void*>(cache), 0, sizeof(GrClipCache));
    return cache;
}

// Once valid is 0, GrFindClip misses whatever the rectangle or id, so the next clipped call
// appends its record again instead of returning one from before the reset.
void GrResetClipCache(void* cache) {
    if (cache != nullptr) static_cast<GrClipCache*>(cache)->valid = 0;
}

// The constant null result lets a caller overwrite its cache pointer in the same statement that
// frees it.
void* GrFreeClipCache(PrinterDevice* pdev, void* cache) {
    if (pdev != nullptr && cache != nullptr) GrPoolFree(pdev->pool, cache);
    return nullptr;
}

// The kind is compared before anything else, so a rectangle left over from an earlier kClipRect
// entry cannot match after a complex clip or no clip has replaced it. Asking for kClipNone finds
// nothing.
BYTE* GrFindClip(void* cache, DWORD clipId, DWORD kind, const RECTL* rect) {
    const auto* c = static_cast<const GrClipCache*>(cache);
    if (c == nullptr || c->valid == 0 || c->kind != kind) return nullptr;
    if (kind == kClipRect) return (rect != nullptr && SameRect(c->rect, *rect)) ? c->lastRecord : nullptr;
    if (kind == kClipComplex) return c->clipId == clipId ? c->lastRecord : nullptr;
    return nullptr;
}

// Call this only once the record has been appended, since later lookups hand out the stored
// pointer as the clip in force. A null rect leaves the old rectangle in place, which does no harm
// because GrFindClip reads it only for kClipRect.
int GrStoreClip(void* cache, DWORD clipId, BYTE* record, DWORD kind, const RECTL* rect) {
    auto* c = static_cast<GrClipCache*>(cache);
    if (c == nullptr) return 0;
    c->valid = 1;
    c->clipId = clipId;
    c->lastRecord = record;
    c->kind = kind;
    if (rect != nullptr) c->rect = *rect;
    return 1;
}

BYTE* GrEncodeClipRect(PrinterDevice* pdev, const RECTL& rect) {
    return pdev == nullptr ? nullptr : GrEncodeClipRectInto(&pdev->stream, rect);
}

// The failure paths return before the cache is touched, so it goes on describing the last clip
// that was sent.
LONG_PTR GrSelectClip(PrinterDevice* pdev, CLIPOBJ* clip) {
    if (!GrIsValidPdev(pdev)) return -1;
    void* cache = pdev->clipCache;
    auto* c = static_cast<GrClipCache*>(cache);
    // A null clip object counts as unclipped and takes the same path as DC_TRIVIAL.
    const BYTE complexity = clip != nullptr ? clip->iDComplexity : static_cast<BYTE>(DC_TRIVIAL);

    if (complexity == DC_RECT) {
        const RECTL bounds = clip->rclBounds;
        if (BYTE* cached = GrFindClip(cache, clip->iUniq, kClipRect, &bounds))
            return reinterpret_cast<LONG_PTR>(cached);
        BYTE* record = GrEncodeClipRect(pdev, bounds);
        if (record == nullptr) return -1;
        GrStoreClip(cache, clip->iUniq, record, kClipRect, &bounds);
        return reinterpret_cast<LONG_PTR>(record);
    }
    if (complexity == DC_COMPLEX) {
        // An id of 0 does not identify a clip, so such a clip is encoded on every call. It is
        // still stored, because the kind must show that a clip is on.
        if (clip->iUniq != 0) {
            if (BYTE* cached = GrFindClip(cache, clip->iUniq, kClipComplex, nullptr))
                return reinterpret_cast<LONG_PTR>(cached);
        }
        // A complex clip travels as a clip path, made by the engine and freed here.
        PATHOBJ* path = CLIPOBJ_ppoGetPath(clip);
        if (path == nullptr) return -1;
        BYTE* record = GrEncodePath(pdev, path, kPathClip);
        // The path is deleted before the record is tested, so that it is also released when
        // encoding fails.
        EngDeletePath(path);
        if (record == nullptr) return -1;
        GrStoreClip(cache, clip->iUniq, record, kClipComplex, nullptr);
        return reinterpret_cast<LONG_PTR>(record);
    }
    // No clip. Without a cache it is unknown what the printer holds, so the clip is turned
    // off every time.
    if (c != nullptr && c->kind == kClipNone) return 0;
    if (GrEncodeClipOff(&pdev->stream) == nullptr) return -1;
    // Changing the kind alone is enough to retire the old entry. Rectangle A, then no clip, then A
    // again appends three records, as the last lookup finds kClipNone instead of kClipRect.
    if (c != nullptr) c->kind = kClipNone;
    return 0;
}
namespace {

constexpr LONG kShortFieldMax = 32767;
// A span is three fields, y, first x and last x: 6 bytes with 16-bit fields, 12 with 32-bit ones.
constexpr std::size_t kShortSpanBytes = 6;
constexpr std::size_t kLongSpanBytes = 12;

// An edge of 32767 still fits the short form; 32768 makes the whole series wide.
bool OutsideShort(const RECTL& r) {
    return r.left > kShortFieldMax || r.top > kShortFieldMax || r.right > kShortFieldMax || r.bottom > kShortFieldMax;
}

bool BelowShort(const RECTL& r) {
    constexpr LONG low = -32768;
    return r.left < low || r.top < low || r.right < low || r.bottom < low;
}

// The span buffer: 2000 entries from the stream's pool, sent as span records when full and
// at the end.
class SpanBuffer {
public:
    // The width is fixed for the whole series, as it sets both the entry size and the flag on each
    // record. Allocation can fail, so ok() must be checked before the first Add.
    SpanBuffer(CommandStream* stream, const RECTL& bounds, bool wide)
        : stream_(stream), bounds_(bounds), wide_(wide), entryBytes_(wide ? kLongSpanBytes : kShortSpanBytes) {
        const std::size_t n = kMaxSpansPerRecord * entryBytes_;
        data_ = static_cast<BYTE*>(stream->device.alloc != nullptr ? stream->device.alloc(stream->device.pool, n)
                                                                    : ::operator new(n, std::nothrow));
    }
    // The release follows the same test of device.alloc as the constructor, so that memory goes
    // back to where it came from; the hook must not change while the buffer lives.
    ~SpanBuffer() {
        if (data_ == nullptr) return;
        if (stream_->device.alloc != nullptr) {
            if (stream_->device.free != nullptr) stream_->device.free(stream_->device.pool, data_);
        } else {
            ::operator delete(data_);
        }
    }
    // Copying is barred because two holders would free the same block.
    SpanBuffer(const SpanBuffer&) = delete;
    SpanBuffer& operator=(const SpanBuffer&) = delete;

    bool ok() const { return data_ != nullptr; }

    // Adds one span; false when a full buffer could not be sent.
    bool Add(std::int64_t y, LONG xFirst, LONG xLast) {
        // A full buffer is sent only when another span arrives, so Finish always has the final
        // spans left to mark as last. With 2000 entries, 4500 spans go out as 2000 (first), 2000
        // (continued) and 500 (continued and last).
        if (count_ == kMaxSpansPerRecord) {
            if (Send(sent_ == 0 ? kSpansFirst : kSpansContinued) == nullptr) return false;
        }
        BYTE* p = data_ + count_ * entryBytes_;
        if (wide_) {
            GrPut32(p, static_cast<std::uint32_t>(y));
            GrPut32(p + 4, static_cast<std::uint32_t>(xFirst));
            GrPut32(p + 8, static_cast<std::uint32_t>(xLast));
        } else {
            GrPut16(p, static_cast<std::uint32_t>(y));
            GrPut16(p + 2, static_cast<std::uint32_t>(xFirst));
            GrPut16(p + 4, static_cast<std::uint32_t>(xLast));
        }
        ++count_;
        return true;
    }

    // Sends what is left as the series' last record; null when there was no span at all.
    BYTE* Finish() {
        if (count_ == 0) return nullptr;
        // A series that fits one record carries both the first and the last flag.
        return Send(static_cast<BYTE>(kSpansLast | (sent_ == 0 ? kSpansFirst : kSpansContinued)));
    }

private:
    BYTE* Send(BYTE flags) {
        // The flag has to agree with the entry size used in Add, as it tells the two layouts
        // apart.
        if (wide_) flags = static_cast<BYTE>(flags | kSpans32Bit);
        BYTE* record = GrEncodeSpans(stream_, static_cast<DWORD>(count_ * entryBytes_), flags, bounds_, data_);
        if (record == nullptr) return nullptr;
        ++sent_;
        // The count is cleared only after success, and the next Add then overwrites data_ from the
        // start.
        count_ = 0;
        return record;
    }

    CommandStream* stream_;
    RECTL bounds_;
    bool wide_;
    std::size_t entryBytes_;
    BYTE* data_ = nullptr;
    std::size_t count_ = 0;
    std::size_t sent_ = 0;
};

}  // namespace

// Rectangles are not cut to the bounds here; the bounds only accompany each record. When a later
// record fails the result is null, but records appended before it are not taken back.
BYTE* GrSendClipSpans(CommandStream* stream, CLIPOBJ* clip, const RECTL* bounds) {
    if (stream == nullptr || clip == nullptr || bounds == nullptr) return nullptr;
    // 32-bit fields when the bounds leave the 16-bit range; also when the clip region itself
    // does, so that no span value is cut.
    const bool wide = OutsideShort(*bounds) || OutsideShort(clip->rclBounds) || BelowShort(*bounds) ||
                      BelowShort(clip->rclBounds);
    SpanBuffer buffer(stream, *bounds, wide);
    if (!buffer.ok()) return nullptr;

    CLIPOBJ_cEnumStart(clip, FALSE, CT_RECTANGLES, CD_ANY, 0);
    BOOL more = TRUE;
    while (more) {
        // ENUMRECTS has room for one rectangle, so each call yields at most one. The zeroed count
        // makes a call that writes nothing count as empty, and the loop then goes by the returned
        // flag.
        ENUMRECTS er{};
        more = CLIPOBJ_bEnum(clip, sizeof er, reinterpret_cast<ULONG*>(&er));
        if (er.c == 0) continue;
        const RECTL& r = er.arcl[0];
        const std::int64_t yFirst = std::min(r.top, r.bottom);
        // Bottom and right edges are exclusive while spans are inclusive: top 10 and bottom 12
        // give rows 10 and 11, left 5 and right 8 give dots 5 to 7. The 64-bit step keeps the
        // subtraction from overflowing at the lowest LONG.
        const std::int64_t yLast = std::max<std::int64_t>(std::int64_t(std::max(r.top, r.bottom)) - 1, 0);
        const LONG xFirst = std::min(r.left, r.right);
        const LONG xLast = static_cast<LONG>(std::max<std::int64_t>(std::int64_t(std::max(r.left, r.right)) - 1, 0));
        for (std::int64_t y = yFirst; y <= yLast; ++y)
            if (!buffer.Add(y, xFirst, xLast)) return nullptr;
    }
    return buffer.Finish();
}
