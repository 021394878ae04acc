// The clip cache and the choice of the clip record a drawing call needs.
#include <cstring>

#include "drawing_state.h"
#include "page_commands.h"
#include "printer_device.h"

namespace {

bool SameRect(const RECTL& a, const RECTL& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

}  // namespace

void* GrCreateClipCache(PrinterDevice* pdev) {
    if (pdev == nullptr) return nullptr;
    auto* cache = static_cast<GrClipCache*>(GrPoolAlloc(pdev->pool, sizeof(GrClipCache)));
    if (cache != nullptr) std::memset(static_cast<void*>(cache), 0, sizeof(GrClipCache));
    return cache;
}

void GrResetClipCache(void* cache) {
    if (cache != nullptr) static_cast<GrClipCache*>(cache)->valid = 0;
}

void* GrFreeClipCache(PrinterDevice* pdev, void* cache) {
    if (pdev != nullptr && cache != nullptr) GrPoolFree(pdev->pool, cache);
    return nullptr;
}

BYTE* GrFindClip(void* cache, DWORD clipId, DWORD kind, const RECTL* rect) {
    const auto* c = static_cast<const GrClipCache*>(cache);
    if (c == nullptr || c->valid == 0 || c->kind != kind) return nullptr;
    if (kind == kClipRect) return (rect != nullptr && SameRect(c->rect, *rect)) ? c->lastRecord : nullptr;
    if (kind == kClipComplex) return c->clipId == clipId ? c->lastRecord : nullptr;
    return nullptr;
}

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

LONG_PTR GrSelectClip(PrinterDevice* pdev, CLIPOBJ* clip) {
    if (!GrIsValidPdev(pdev)) return -1;
    void* cache = pdev->clipCache;
    auto* c = static_cast<GrClipCache*>(cache);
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
        if (clip->iUniq != 0) {
            if (BYTE* cached = GrFindClip(cache, clip->iUniq, kClipComplex, nullptr))
                return reinterpret_cast<LONG_PTR>(cached);
        }
        // A complex clip travels as a clip path, which the path encoder writes; until it
        // exists such a clip cannot be given to the printer, and the drawing call fails.
        return -1;
    }
    // No clip. Without a cache it is unknown what the printer holds, so the clip is turned
    // off every time.
    if (c != nullptr && c->kind == kClipNone) return 0;
    if (GrEncodeClipOff(&pdev->stream) == nullptr) return -1;
    if (c != nullptr) c->kind = kClipNone;
    return 0;
}
BYTE* GrSendClipSpans(CommandStream*, CLIPOBJ*, const RECTL*) { return nullptr; }
