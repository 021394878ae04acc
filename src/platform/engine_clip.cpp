// Clip objects of the graphics engine stand-in: a clip region is a list of rectangles that
// CLIPOBJ_bEnum hands out and CLIPOBJ_ppoGetPath turns into a path. Live clips are kept in a
// process-wide table, so that a clip the engine did not make is refused instead of read.
#include <platform/ddi_control.h>
#include <platform/windows.h>
#include <platform/winddi.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <map>
#include <mutex>

#include "engine_paths_internal.h"

// Keeps each clip's rectangles beside the CLIPOBJ handed out, and answers calls on that pointer
// through a table lookup. The constructor enters the finished record as its last step, and the
// destructor removes it before freeing it. CLIPOBJ_cEnumStart rewinds a cursor stored in the
// record and CLIPOBJ_bEnum moves it on, so two enumerations of one clip share a position. The
// table's lock guards lookups and cursor alike.
struct PlatClip::Record {
    CLIPOBJ object{};
    std::vector<RECTL> rects;
    size_t cursor = 0;
};

namespace {

struct ClipTables {
    std::mutex lock;
    std::map<CLIPOBJ*, PlatClip::Record*> clips;
};

ClipTables& Tables() {
    static ClipTables tables;
    return tables;
}

// The caller holds t.lock. The pointer serves only as a map key and is not dereferenced, so an
// unknown or null one simply gives nullptr.
PlatClip::Record* FindClip(ClipTables& t, CLIPOBJ* pco) {
    const auto it = t.clips.find(pco);
    return it == t.clips.end() ? nullptr : it->second;
}

}  // namespace

PlatClip::PlatClip(const std::vector<RECTL>& rects, BYTE complexity, ULONG uniq) : record_(new Record) {
    record_->rects = rects;
    record_->object.iUniq = uniq;
    record_->object.iDComplexity = complexity;
    // The first rectangle seeds the bounds; merged into the zeroed ones instead, a lone {10, 10,
    // 20, 20} would grow to {0, 0, 20, 20}. An empty list leaves them zero.
    bool first = true;
    for (const RECTL& r : rects) {
        RECTL& b = record_->object.rclBounds;
        if (first) {
            b = r;
            first = false;
            continue;
        }
        b.left = std::min(b.left, r.left);
        b.top = std::min(b.top, r.top);
        b.right = std::max(b.right, r.right);
        b.bottom = std::max(b.bottom, r.bottom);
    }
    ClipTables& t = Tables();
    std::lock_guard guard(t.lock);
    t.clips[&record_->object] = record_;
}

PlatClip::~PlatClip() {
    {
        ClipTables& t = Tables();
        std::lock_guard guard(t.lock);
        t.clips.erase(&record_->object);
    }
    delete record_;
}

CLIPOBJ* PlatClip::object() { return &record_->object; }

extern "C" ULONG APIENTRY CLIPOBJ_cEnumStart(CLIPOBJ* pco, BOOL, ULONG iType, ULONG, ULONG) {
    ClipTables& t = Tables();
    std::lock_guard guard(t.lock);
    PlatClip::Record* r = FindClip(t, pco);
    if (r == nullptr || iType != CT_RECTANGLES) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0xFFFFFFFF;
    }
    r->cursor = 0;
    return static_cast<ULONG>(r->rects.size());
}

extern "C" BOOL APIENTRY CLIPOBJ_bEnum(CLIPOBJ* pco, ULONG cj, ULONG* pv) {
    if (pv == nullptr || cj < sizeof(ULONG)) return FALSE;
    // The count goes first, then as many whole rectangles as the buffer holds.
    auto* out = reinterpret_cast<BYTE*>(pv);
    // With 4-byte ULONGs and 16-byte rectangles, cj = 40 gives (40 - 4) / 16 = 2, and the last 4
    // bytes stay unused.
    const ULONG room = static_cast<ULONG>((cj - sizeof(ULONG)) / sizeof(RECTL));
    ULONG count = 0;
    ClipTables& t = Tables();
    std::lock_guard guard(t.lock);
    PlatClip::Record* r = FindClip(t, pco);
    if (r != nullptr) {
        while (count < room && r->cursor < r->rects.size()) {
            std::memcpy(out + sizeof(ULONG) + count * sizeof(RECTL), &r->rects[r->cursor++], sizeof(RECTL));
            ++count;
        }
    }
    std::memcpy(out, &count, sizeof(ULONG));
    // TRUE means rectangles remain. Five rectangles with room for two come as 2 (TRUE), 2 (TRUE),
    // 1 (FALSE), so the batch that arrives with FALSE still counts.
    return r != nullptr && r->cursor < r->rects.size() ? TRUE : FALSE;
}

extern "C" PATHOBJ* APIENTRY CLIPOBJ_ppoGetPath(CLIPOBJ* pco) {
    // Copied under the lock, so that the path is built after its release.
    std::vector<RECTL> rects;
    {
        ClipTables& t = Tables();
        std::lock_guard guard(t.lock);
        PlatClip::Record* r = FindClip(t, pco);
        if (r == nullptr) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        rects = r->rects;
    }
    return PlatMakeRectPath(rects);
}
