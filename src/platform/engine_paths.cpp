// Paths of the graphics engine stand-in: the path objects handed to the drawing hooks, their
// enumeration in batches, the paths the engine makes of clip regions, and the engine's own
// path drawing that a driver falls back on. Live paths are kept in a process-wide table, so
// that a path the engine did not make is refused instead of read.
#include <platform/ddi_control.h>
#include <platform/windows.h>
#include <platform/winddi.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <mutex>

#include "engine_paths_internal.h"

namespace {

struct Batch {
    FLONG flags = 0;
    std::vector<POINTFIX> points;
};

}  // namespace

struct PlatPath::Record {
    PATHOBJ object{};
    std::vector<Batch> batches;
    size_t cursor = 0;
    bool engineMade = false;  // made by CLIPOBJ_ppoGetPath, freed by EngDeletePath
    bool open = false;        // a subpath has been started
};

namespace {

struct PathTables {
    std::mutex lock;
    std::map<PATHOBJ*, PlatPath::Record*> paths;
    bool failClipPaths = false;
    PlatPathCalls calls;
};

PathTables& Tables() {
    static PathTables tables;
    return tables;
}

PlatPath::Record* FindPath(PathTables& t, PATHOBJ* ppo) {
    const auto it = t.paths.find(ppo);
    return it == t.paths.end() ? nullptr : it->second;
}

void Register(PlatPath::Record* r) {
    PathTables& t = Tables();
    std::lock_guard guard(t.lock);
    t.paths[&r->object] = r;
}

void Unregister(PlatPath::Record* r) {
    PathTables& t = Tables();
    std::lock_guard guard(t.lock);
    t.paths.erase(&r->object);
}

void AddBatch(PlatPath::Record* r, const std::vector<POINTFIX>& points, bool bezier) {
    if (!r->open) {
        // A run without a MoveTo starts at (0, 0).
        Batch b;
        b.flags = PD_BEGINSUBPATH;
        b.points.push_back(POINTFIX{0, 0});
        r->batches.push_back(b);
        r->open = true;
    }
    Batch& last = r->batches.back();
    if ((last.flags & PD_BEGINSUBPATH) != 0 && last.points.size() == 1) {
        // The subpath's first run shares the batch of its start point.
        if (bezier) last.flags |= PD_BEZIERS;
        last.points.insert(last.points.end(), points.begin(), points.end());
    } else {
        Batch b;
        // A close made before this run moves on to the subpath's new last batch.
        b.flags = (bezier ? FLONG{PD_BEZIERS} : 0) | (last.flags & PD_CLOSEFIGURE);
        last.flags &= ~FLONG{PD_CLOSEFIGURE};
        b.points = points;
        r->batches.push_back(b);
    }
    r->object.cCurves += static_cast<ULONG>(bezier ? points.size() / 3 : points.size());
    if (bezier) r->object.fl |= PO_BEZIERS;
}

// A batch's flags as enumerated: PD_ENDSUBPATH on the last batch of each subpath.
FLONG EnumFlags(const PlatPath::Record* r, size_t i) {
    const bool last = i + 1 == r->batches.size() || (r->batches[i + 1].flags & PD_BEGINSUBPATH) != 0;
    return r->batches[i].flags | (last ? FLONG{PD_ENDSUBPATH} : 0);
}

}  // namespace

// ---- Path objects for tests and the host ------------------------------------------------

PlatPath::PlatPath() : record_(new Record) { Register(record_); }

PlatPath::~PlatPath() {
    Unregister(record_);
    delete record_;
}

PATHOBJ* PlatPath::object() { return &record_->object; }

void PlatPath::MoveTo(POINTFIX p) {
    Batch b;
    b.flags = PD_BEGINSUBPATH;
    b.points.push_back(p);
    record_->batches.push_back(b);
    record_->open = true;
}

void PlatPath::LineTo(const std::vector<POINTFIX>& points) { AddBatch(record_, points, false); }

void PlatPath::BezierTo(const std::vector<POINTFIX>& points) { AddBatch(record_, points, true); }

void PlatPath::Close() {
    // The closing flag travels on the subpath's last batch (where PD_ENDSUBPATH is).
    if (record_->open && !record_->batches.empty()) record_->batches.back().flags |= PD_CLOSEFIGURE;
}

// ---- Engine-made paths --------------------------------------------------------------------

PATHOBJ* PlatMakeRectPath(const std::vector<RECTL>& rects) {
    {
        PathTables& t = Tables();
        std::lock_guard guard(t.lock);
        if (t.failClipPaths) return nullptr;
    }
    auto* r = new PlatPath::Record;
    r->engineMade = true;
    for (const RECTL& rc : rects) {
        // Coordinates beyond the 28.4 range are held at its ends.
        const auto fix = [](LONG v) {
            return static_cast<FIX>(std::clamp<std::int64_t>(std::int64_t(v) * 16, INT32_MIN, INT32_MAX));
        };
        Batch b;
        b.flags = PD_BEGINSUBPATH | PD_CLOSEFIGURE;
        b.points = {{fix(rc.left), fix(rc.top)},
                    {fix(rc.right), fix(rc.top)},
                    {fix(rc.right), fix(rc.bottom)},
                    {fix(rc.left), fix(rc.bottom)}};
        r->batches.push_back(b);
        r->object.cCurves += 3;
    }
    Register(r);
    return &r->object;
}

size_t PlatDdiLiveEnginePathCount() {
    PathTables& t = Tables();
    std::lock_guard guard(t.lock);
    return static_cast<size_t>(
        std::count_if(t.paths.begin(), t.paths.end(), [](const auto& e) { return e.second->engineMade; }));
}

void PlatDdiFailClipPaths(bool fail) {
    PathTables& t = Tables();
    std::lock_guard guard(t.lock);
    t.failClipPaths = fail;
}

PlatPathCalls PlatDdiPathCalls() {
    PathTables& t = Tables();
    std::lock_guard guard(t.lock);
    return t.calls;
}

void PlatDdiResetPathCalls() {
    PathTables& t = Tables();
    std::lock_guard guard(t.lock);
    t.calls = PlatPathCalls{};
}

// ---- Engine services ------------------------------------------------------------------

extern "C" void APIENTRY PATHOBJ_vEnumStart(PATHOBJ* ppo) {
    PathTables& t = Tables();
    std::lock_guard guard(t.lock);
    if (PlatPath::Record* r = FindPath(t, ppo)) r->cursor = 0;
}

extern "C" BOOL APIENTRY PATHOBJ_bEnum(PATHOBJ* ppo, PATHDATA* ppd) {
    if (ppd == nullptr) return FALSE;
    *ppd = PATHDATA{};
    PathTables& t = Tables();
    std::lock_guard guard(t.lock);
    PlatPath::Record* r = FindPath(t, ppo);
    if (r == nullptr || r->cursor >= r->batches.size()) return FALSE;
    const size_t i = r->cursor++;
    Batch& b = r->batches[i];
    ppd->flags = EnumFlags(r, i);
    ppd->count = static_cast<ULONG>(b.points.size());
    ppd->pptfx = b.points.empty() ? nullptr : b.points.data();
    return r->cursor < r->batches.size() ? TRUE : FALSE;
}

extern "C" void APIENTRY PATHOBJ_vGetBounds(PATHOBJ* ppo, PRECTFX prectfx) {
    if (prectfx == nullptr) return;
    *prectfx = RECTFX{};
    PathTables& t = Tables();
    std::lock_guard guard(t.lock);
    PlatPath::Record* r = FindPath(t, ppo);
    if (r == nullptr) return;
    bool first = true;
    for (const Batch& b : r->batches) {
        for (const POINTFIX& p : b.points) {
            if (first) {
                *prectfx = RECTFX{p.x, p.y, p.x, p.y};
                first = false;
                continue;
            }
            prectfx->xLeft = std::min(prectfx->xLeft, p.x);
            prectfx->yTop = std::min(prectfx->yTop, p.y);
            prectfx->xRight = std::max(prectfx->xRight, p.x);
            prectfx->yBottom = std::max(prectfx->yBottom, p.y);
        }
    }
}

extern "C" void APIENTRY EngDeletePath(PATHOBJ* ppo) {
    PlatPath::Record* doomed = nullptr;
    {
        PathTables& t = Tables();
        std::lock_guard guard(t.lock);
        PlatPath::Record* r = FindPath(t, ppo);
        if (r == nullptr || !r->engineMade) return;
        t.paths.erase(ppo);
        doomed = r;
    }
    delete doomed;
}

// ---- The engine's own path drawing -----------------------------------------------------------

namespace {

// The points of a live path, subpath by subpath (closed ones repeat their start point).
bool CopyOutline(PATHOBJ* ppo, std::vector<std::vector<POINTFIX>>& out) {
    PathTables& t = Tables();
    std::lock_guard guard(t.lock);
    PlatPath::Record* r = FindPath(t, ppo);
    if (r == nullptr) return false;
    for (const Batch& b : r->batches) {
        if ((b.flags & PD_BEGINSUBPATH) != 0 || out.empty()) out.emplace_back();
        out.back().insert(out.back().end(), b.points.begin(), b.points.end());
        if ((b.flags & PD_CLOSEFIGURE) != 0 && !out.back().empty()) out.back().push_back(out.back().front());
    }
    return true;
}

// One-pixel line from a to b (28.4, rounded to whole pixels) on a bitmap surface.
void DrawSegment(SURFOBJ* pso, POINTFIX a, POINTFIX b, ULONG color) {
    std::int64_t x0 = (std::int64_t(a.x) + 8) >> 4, y0 = (std::int64_t(a.y) + 8) >> 4;
    const std::int64_t x1 = (std::int64_t(b.x) + 8) >> 4, y1 = (std::int64_t(b.y) + 8) >> 4;
    const std::int64_t dx = x1 > x0 ? x1 - x0 : x0 - x1, dy = -(y1 > y0 ? y1 - y0 : y0 - y1);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    std::int64_t err = dx + dy;
    const std::int64_t w = pso->sizlBitmap.cx, h = pso->sizlBitmap.cy;
    // A segment wholly beside the surface draws nothing.
    if (std::max(x0, x1) < 0 || std::max(y0, y1) < 0 || std::min(x0, x1) >= w || std::min(y0, y1) >= h) return;
    for (std::int64_t steps = 0; steps <= dx - dy; ++steps) {
        if (x0 >= 0 && y0 >= 0 && x0 < w && y0 < h) {
            const auto x = static_cast<LONG>(x0), y = static_cast<LONG>(y0);
            RECTL px{x, y, x + 1, y + 1};
            EngEraseSurface(pso, &px, color);
        }
        if (x0 == x1 && y0 == y1) break;
        const std::int64_t e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

BOOL DrawOutline(SURFOBJ* pso, PATHOBJ* ppo, BRUSHOBJ* pbo) {
    std::vector<std::vector<POINTFIX>> outline;
    if (pso == nullptr || !CopyOutline(ppo, outline)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Only bitmap surfaces are drawn on; a pattern brush draws nothing.
    if (pso->iType != STYPE_BITMAP || pbo == nullptr || pbo->iSolidColor == 0xFFFFFFFF) return TRUE;
    for (const auto& sub : outline)
        for (size_t i = 1; i < sub.size(); ++i) DrawSegment(pso, sub[i - 1], sub[i], pbo->iSolidColor);
    return TRUE;
}

void Count(int PlatPathCalls::*field) {
    PathTables& t = Tables();
    std::lock_guard guard(t.lock);
    ++(t.calls.*field);
}

}  // namespace

extern "C" BOOL APIENTRY EngStrokePath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ*, XFORMOBJ*, BRUSHOBJ* pbo, POINTL*,
                                       LINEATTRS*, MIX) {
    Count(&PlatPathCalls::stroke);
    return DrawOutline(pso, ppo, pbo);
}

extern "C" BOOL APIENTRY EngFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ*, BRUSHOBJ* pbo, POINTL*, MIX, FLONG) {
    Count(&PlatPathCalls::fill);
    return DrawOutline(pso, ppo, pbo);
}

extern "C" BOOL APIENTRY EngStrokeAndFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ*, XFORMOBJ*, BRUSHOBJ* pboStroke,
                                              LINEATTRS*, BRUSHOBJ* pboFill, POINTL*, MIX, FLONG) {
    Count(&PlatPathCalls::strokeAndFill);
    if (!DrawOutline(pso, ppo, pboFill)) return FALSE;
    return DrawOutline(pso, ppo, pboStroke);
}
