// Regions as canonical rectangle lists, the region objects, and a DC's clip region.
#include <algorithm>
#include <vector>

#include "gdi_internal.h"

namespace plat::gdi {

namespace {

bool Valid(const RECT& r) { return r.left < r.right && r.top < r.bottom; }

RECT Normalised(LONG x1, LONG y1, LONG x2, LONG y2) {
    return RECT{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

// The grid's edges: every distinct value, in order.
std::vector<LONG> Edges(std::vector<LONG> values) {
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    return values;
}

// Which cells of the band starting at y a region covers: cell i runs from grid[i] to
// grid[i + 1], and is in the region when a rectangle holds its top left pixel. Every
// rectangle's edges are on the grid, so a rectangle crossing the band covers whole cells.
void Cover(const Region& r, LONG y, const std::vector<LONG>& grid, std::vector<char>& in) {
    std::fill(in.begin(), in.end(), 0);
    for (const RECT& rc : r.rects) {
        if (y < rc.top || y >= rc.bottom) continue;
        const size_t from = size_t(std::lower_bound(grid.begin(), grid.end(), rc.left) - grid.begin());
        const size_t to = size_t(std::lower_bound(grid.begin(), grid.end(), rc.right) - grid.begin());
        for (size_t i = from; i < to && i < in.size(); ++i) in[i] = 1;
    }
}

bool Member(bool a, bool b, int mode) {
    switch (mode) {
    case RGN_AND: return a && b;
    case RGN_OR: return a || b;
    case RGN_XOR: return a != b;
    case RGN_DIFF: return a && !b;
    default: return a;
    }
}

}  // namespace

Region Region::Of(const RECT& r) {
    Region out;
    if (Valid(r)) out.rects.push_back(r);
    return out;
}

bool Region::Contains(LONG x, LONG y) const {
    for (const RECT& r : rects)
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
    return false;
}

RECT Region::Box() const {
    if (rects.empty()) return RECT{};
    RECT box = rects.front();
    for (const RECT& r : rects) {
        box.left = std::min(box.left, r.left);
        box.top = std::min(box.top, r.top);
        box.right = std::max(box.right, r.right);
        box.bottom = std::max(box.bottom, r.bottom);
    }
    return box;
}

void Region::Offset(LONG dx, LONG dy) {
    for (RECT& r : rects) {
        r.left += dx;
        r.right += dx;
        r.top += dy;
        r.bottom += dy;
    }
}

// The grid of every edge of both inputs splits the plane into cells that are wholly in or
// out of each input; the cells in the result become spans per band, and equal neighbouring
// bands merge, which gives the same list for the same set of pixels.
Region Combine(const Region& a, const Region& b, int mode) {
    std::vector<LONG> xs;
    std::vector<LONG> ys;
    for (const Region* r : {&a, &b})
        for (const RECT& rc : r->rects) {
            xs.push_back(rc.left);
            xs.push_back(rc.right);
            ys.push_back(rc.top);
            ys.push_back(rc.bottom);
        }
    const std::vector<LONG> gx = Edges(std::move(xs));
    const std::vector<LONG> gy = Edges(std::move(ys));
    Region out;
    std::vector<RECT> previous;  // spans of the band above, for merging
    size_t previousStart = 0;
    // Which cells of the current band each input covers, found once per band.
    std::vector<char> inA(gx.empty() ? 0 : gx.size() - 1), inB(inA.size());
    for (size_t j = 0; j + 1 < gy.size(); ++j) {
        Cover(a, gy[j], gx, inA);
        Cover(b, gy[j], gx, inB);
        std::vector<RECT> spans;
        for (size_t i = 0; i + 1 < gx.size(); ++i) {
            if (!Member(inA[i] != 0, inB[i] != 0, mode)) continue;
            if (!spans.empty() && spans.back().right == gx[i])
                spans.back().right = gx[i + 1];
            else
                spans.push_back(RECT{gx[i], gy[j], gx[i + 1], gy[j + 1]});
        }
        const bool same = !spans.empty() && spans.size() == previous.size() &&
                          previous.front().bottom == gy[j] &&
                          std::equal(spans.begin(), spans.end(), previous.begin(), [](const RECT& s, const RECT& p) {
                              return s.left == p.left && s.right == p.right;
                          });
        if (same) {
            for (size_t k = previousStart; k < out.rects.size(); ++k) out.rects[k].bottom = gy[j + 1];
            for (RECT& p : previous) p.bottom = gy[j + 1];
            continue;
        }
        previousStart = out.rects.size();
        out.rects.insert(out.rects.end(), spans.begin(), spans.end());
        previous = spans;
    }
    return out;
}

}  // namespace plat::gdi

using namespace plat::gdi;

namespace {

Object* RegionObject(HRGN h) { return Find(h, OBJ_REGION); }

HRGN NewRegion(Region region) {
    auto object = std::make_unique<Object>();
    object->type = OBJ_REGION;
    object->region = std::move(region);
    return static_cast<HRGN>(Add(std::move(object)));
}

// Narrows the DC's clip (in surface coordinates) by a logical rectangle.
int ClipWith(HDC hdc, int left, int top, int right, int bottom, int mode) {
    GdiLock lock(Mutex());
    Dc* dc = FindDc(hdc);
    if (dc == nullptr) return ERROR;
    const POINT a = ToSurface(*dc, left, top);
    const POINT b = ToSurface(*dc, right, bottom);
    const Region rect = Region::Of(RECT{a.x, a.y, b.x, b.y});
    Region current = dc->state.clip ? *dc->state.clip : Base(*dc);
    dc->state.clip = Combine(current, rect, mode);
    return dc->state.clip->Complexity();
}

}  // namespace

extern "C" {

HRGN WINAPI CreateRectRgn(int x1, int y1, int x2, int y2) {
    GdiLock lock(Mutex());
    return NewRegion(Region::Of(Normalised(x1, y1, x2, y2)));
}

HRGN WINAPI CreateRectRgnIndirect(const RECT* lprect) {
    if (lprect == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return CreateRectRgn(lprect->left, lprect->top, lprect->right, lprect->bottom);
}

BOOL WINAPI SetRectRgn(HRGN hrgn, int left, int top, int right, int bottom) {
    GdiLock lock(Mutex());
    Object* o = RegionObject(hrgn);
    if (o == nullptr) return FALSE;
    o->region = Region::Of(Normalised(left, top, right, bottom));
    return TRUE;
}

int WINAPI CombineRgn(HRGN hrgnDst, HRGN hrgnSrc1, HRGN hrgnSrc2, int iMode) {
    GdiLock lock(Mutex());
    Object* dst = RegionObject(hrgnDst);
    Object* a = RegionObject(hrgnSrc1);
    if (dst == nullptr || a == nullptr || iMode < RGN_AND || iMode > RGN_COPY) return ERROR;
    if (iMode == RGN_COPY) {
        dst->region = a->region;
        return dst->region.Complexity();
    }
    Object* b = RegionObject(hrgnSrc2);
    if (b == nullptr) return ERROR;
    dst->region = Combine(a->region, b->region, iMode);
    return dst->region.Complexity();
}

int WINAPI OffsetRgn(HRGN hrgn, int x, int y) {
    GdiLock lock(Mutex());
    Object* o = RegionObject(hrgn);
    if (o == nullptr) return ERROR;
    o->region.Offset(x, y);
    return o->region.Complexity();
}

BOOL WINAPI PtInRegion(HRGN hrgn, int x, int y) {
    GdiLock lock(Mutex());
    Object* o = RegionObject(hrgn);
    return o != nullptr && o->region.Contains(x, y);
}

int WINAPI GetRgnBox(HRGN hrgn, LPRECT lprc) {
    GdiLock lock(Mutex());
    Object* o = RegionObject(hrgn);
    if (o == nullptr || lprc == nullptr) return ERROR;
    *lprc = o->region.Box();
    return o->region.Complexity();
}

int WINAPI SelectClipRgn(HDC hdc, HRGN hrgn) {
    GdiLock lock(Mutex());
    Dc* dc = FindDc(hdc);
    if (dc == nullptr) return ERROR;
    if (hrgn == nullptr) {
        dc->state.clip.reset();
        return SIMPLEREGION;
    }
    Object* o = RegionObject(hrgn);
    if (o == nullptr) return ERROR;
    // The region is in device units; a window DC's device units start at its origin.
    Region copy = o->region;
    copy.Offset(dc->origin.x, dc->origin.y);
    dc->state.clip = Combine(copy, Base(*dc), RGN_AND);
    return dc->state.clip->Complexity();
}

int WINAPI GetClipBox(HDC hdc, LPRECT lprect) {
    GdiLock lock(Mutex());
    Dc* dc = FindDc(hdc);
    if (dc == nullptr || lprect == nullptr) return ERROR;
    Region visible = Drawable(*dc);
    RECT box = visible.Box();
    const POINT zero = ToSurface(*dc, 0, 0);
    if (!visible.Empty()) {
        box.left -= zero.x;
        box.right -= zero.x;
        box.top -= zero.y;
        box.bottom -= zero.y;
    }
    *lprect = box;
    return visible.Complexity();
}

int WINAPI IntersectClipRect(HDC hdc, int left, int top, int right, int bottom) {
    return ClipWith(hdc, left, top, right, bottom, RGN_AND);
}

int WINAPI ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom) {
    return ClipWith(hdc, left, top, right, bottom, RGN_DIFF);
}

}  // extern "C"
