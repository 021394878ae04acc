// Surfaces of the graphics engine stand-in: engine-managed bitmaps and driver-drawn device
// surfaces, kept in a process-wide table. A handle is a number the table hands out once and
// never again, so a stale or made-up handle is simply not found. The SURFOBJ of a surface
// lives inside its record and keeps one address for the surface's life; a surface deleted
// while still locked stays readable until its last unlock but no longer counts as live.
#include <platform/ddi_control.h>
#include <platform/windows.h>
#include <platform/winddi.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "engine_pixels.h"

using namespace plateng;

namespace {

struct SurfaceRecord {
    SURFOBJ so{};
    BYTE* ownedBits = nullptr;  // bits the engine allocated; null for device surfaces and caller memory
    FLONG hooks = 0;
    bool banding = false;
    bool associated = false;
    bool deleted = false;
    int locks = 0;

    ~SurfaceRecord() { std::free(ownedBits); }
};

struct SurfaceTable {
    std::mutex lock;
    std::map<HSURF, std::unique_ptr<SurfaceRecord>> live;
    std::map<SURFOBJ*, SurfaceRecord*> byObject;          // live and deleted-but-locked records
    std::vector<std::unique_ptr<SurfaceRecord>> zombies;  // deleted while locked
    std::map<HDEV, DHPDEV> devices;
    ULONG_PTR nextHandle = 0x51000;
    ULONG nextUniq = 1;
    bool failCreate = false;
    std::uint64_t bitsLimit = 0;  // engine-allocated bitmaps above this many bytes fail; 0: no limit
};

SurfaceTable& Table() {
    static SurfaceTable table;
    return table;
}

// Each bitmap change gets a new, non-zero stamp so that caches keyed by it notice.
ULONG NextUniq(SurfaceTable& t) {
    if (++t.nextUniq == 0) t.nextUniq = 1;
    return t.nextUniq;
}

// Largest bitmap the engine makes: its bits must be addressable with a LONG row step.
constexpr std::uint64_t kMaxBitmapBytes = 0x7FFFFFFF;

HSURF AddRecord(SurfaceTable& t, std::unique_ptr<SurfaceRecord> record) {
    t.nextHandle += 4;
    auto handle = reinterpret_cast<HSURF>(t.nextHandle);
    record->so.hsurf = handle;
    record->so.iUniq = NextUniq(t);
    t.byObject[&record->so] = record.get();
    t.live.emplace(handle, std::move(record));
    return handle;
}

SurfaceRecord* FindLive(SurfaceTable& t, HSURF handle) {
    auto it = t.live.find(handle);
    return it == t.live.end() ? nullptr : it->second.get();
}

// The record of a SURFOBJ pointer, looked up without reading through it.
SurfaceRecord* FindObject(SurfaceTable& t, SURFOBJ* so, bool allowDeleted = false) {
    auto it = t.byObject.find(so);
    if (it == t.byObject.end()) return nullptr;
    if (it->second->deleted && !allowDeleted) return nullptr;
    return it->second;
}

// Fills columns [left, right) of one row with a colour index.
void FillSpan(ULONG format, BYTE* row, LONG left, LONG right, ULONG color) {
    const ULONG bpp = BitsPerPixel(format);
    if (bpp == 8) {
        std::memset(row + left, static_cast<int>(color & 0xFFu), static_cast<size_t>(right - left));
        return;
    }
    if (bpp < 8) {
        const LONG perByte = static_cast<LONG>(8 / bpp);
        LONG x = left;
        for (; x < right && x % perByte != 0; ++x) SetPixel(format, row, x, color);
        const LONG wholeEnd = right - (right - x) % perByte;
        if (x < wholeEnd) {
            BYTE pattern = 0;
            for (LONG i = 0; i < perByte; ++i) SetPixel(format, &pattern, i, color);
            std::memset(row + x / perByte, pattern, static_cast<size_t>((wholeEnd - x) / perByte));
            x = wholeEnd;
        }
        for (; x < right; ++x) SetPixel(format, row, x, color);
        return;
    }
    for (LONG x = left; x < right; ++x) SetPixel(format, row, x, color);
}

bool Intersect(RECTL& r, const RECTL& with) {
    r.left = std::max(r.left, with.left);
    r.top = std::max(r.top, with.top);
    r.right = std::min(r.right, with.right);
    r.bottom = std::min(r.bottom, with.bottom);
    return r.left < r.right && r.top < r.bottom;
}

}  // namespace

// ---- Engine services ------------------------------------------------------------------

extern "C" HBITMAP APIENTRY EngCreateBitmap(SIZEL sizl, LONG lWidth, ULONG iFormat, FLONG fl, PVOID pvBits) {
    const ULONG bpp = BitsPerPixel(iFormat);
    if (bpp == 0 || sizl.cx <= 0 || sizl.cy <= 0 || lWidth < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const std::uint64_t rowBits = std::uint64_t(sizl.cx) * bpp;
    const std::uint64_t minRow = (rowBits + 7) / 8;
    std::uint64_t stride = lWidth != 0 ? std::uint64_t(lWidth) : ((rowBits + 31) / 32) * 4;
    const std::uint64_t total = stride * std::uint64_t(sizl.cy);
    if (stride < minRow || total > kMaxBitmapBytes) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    SurfaceTable& t = Table();
    {
        std::lock_guard guard(t.lock);
        if (t.failCreate || (pvBits == nullptr && t.bitsLimit != 0 && total > t.bitsLimit)) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
    }
    auto record = std::make_unique<SurfaceRecord>();
    BYTE* bits = static_cast<BYTE*>(pvBits);
    if (bits == nullptr) {
        record->ownedBits = static_cast<BYTE*>((fl & BMF_NOZEROINIT) ? std::malloc(total) : std::calloc(total, 1));
        if (record->ownedBits == nullptr) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
        bits = record->ownedBits;
    }
    SURFOBJ& so = record->so;
    so.sizlBitmap = sizl;
    so.cjBits = static_cast<ULONG>(total);
    so.pvBits = bits;
    const bool topDown = (fl & BMF_TOPDOWN) != 0;
    so.pvScan0 = topDown ? bits : bits + (total - stride);
    so.lDelta = topDown ? static_cast<LONG>(stride) : -static_cast<LONG>(stride);
    so.iBitmapFormat = iFormat;
    so.iType = STYPE_BITMAP;
    so.fjBitmap = static_cast<USHORT>(fl & (BMF_TOPDOWN | BMF_NOZEROINIT | BMF_DONTCACHE | BMF_USERMEM));
    std::lock_guard guard(t.lock);
    return reinterpret_cast<HBITMAP>(AddRecord(t, std::move(record)));
}

extern "C" HSURF APIENTRY EngCreateDeviceSurface(DHSURF dhsurf, SIZEL sizl, ULONG iFormatCompat) {
    if (BitsPerPixel(iFormatCompat) == 0 || sizl.cx <= 0 || sizl.cy <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    SurfaceTable& t = Table();
    std::lock_guard guard(t.lock);
    if (t.failCreate) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    auto record = std::make_unique<SurfaceRecord>();
    record->so.dhsurf = dhsurf;
    record->so.sizlBitmap = sizl;
    record->so.iBitmapFormat = iFormatCompat;
    record->so.iType = STYPE_DEVICE;
    return AddRecord(t, std::move(record));
}

extern "C" BOOL APIENTRY EngAssociateSurface(HSURF hsurf, HDEV hdev, FLONG flHooks) {
    SurfaceTable& t = Table();
    std::lock_guard guard(t.lock);
    SurfaceRecord* r = FindLive(t, hsurf);
    if (r == nullptr || hdev == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    r->so.hdev = hdev;
    const auto device = t.devices.find(hdev);
    r->so.dhpdev = device == t.devices.end() ? nullptr : device->second;
    r->hooks = flHooks;
    r->associated = true;
    return TRUE;
}

extern "C" BOOL APIENTRY EngMarkBandingSurface(HSURF hsurf) {
    SurfaceTable& t = Table();
    std::lock_guard guard(t.lock);
    SurfaceRecord* r = FindLive(t, hsurf);
    if (r == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    r->banding = true;
    return TRUE;
}

extern "C" BOOL APIENTRY EngDeleteSurface(HSURF hsurf) {
    SurfaceTable& t = Table();
    std::lock_guard guard(t.lock);
    auto it = t.live.find(hsurf);
    if (it == t.live.end()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::unique_ptr<SurfaceRecord> record = std::move(it->second);
    t.live.erase(it);
    if (record->locks > 0) {
        record->deleted = true;  // freed at its last unlock
        t.zombies.push_back(std::move(record));
    } else {
        t.byObject.erase(&record->so);
    }
    return TRUE;
}

extern "C" SURFOBJ* APIENTRY EngLockSurface(HSURF hsurf) {
    SurfaceTable& t = Table();
    std::lock_guard guard(t.lock);
    SurfaceRecord* r = FindLive(t, hsurf);
    if (r == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    ++r->locks;
    return &r->so;
}

extern "C" void APIENTRY EngUnlockSurface(SURFOBJ* pso) {
    SurfaceTable& t = Table();
    std::lock_guard guard(t.lock);
    SurfaceRecord* r = FindObject(t, pso, true);
    if (r == nullptr || r->locks == 0) return;
    if (--r->locks == 0 && r->deleted) {
        t.byObject.erase(pso);
        std::erase_if(t.zombies, [r](const std::unique_ptr<SurfaceRecord>& z) { return z.get() == r; });
    }
}

extern "C" BOOL APIENTRY EngEraseSurface(SURFOBJ* pso, RECTL* prcl, ULONG iColor) {
    SurfaceTable& t = Table();
    std::lock_guard guard(t.lock);
    SurfaceRecord* r = FindObject(t, pso);
    if (r == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    SURFOBJ& so = r->so;
    if (so.iType != STYPE_BITMAP) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    RECTL area{0, 0, so.sizlBitmap.cx, so.sizlBitmap.cy};
    if (prcl != nullptr && !Intersect(area, *prcl)) return TRUE;  // nothing of the bitmap to fill
    const ULONG format = so.iBitmapFormat;
    const ULONG bpp = BitsPerPixel(format);
    FillSpan(format, Row(so, area.top), area.left, area.right, iColor);
    if (bpp >= 8) {
        // Whole-byte formats: the first row's span is the pattern of every other row.
        const size_t offset = static_cast<size_t>(area.left) * (bpp / 8);
        const size_t length = static_cast<size_t>(area.right - area.left) * (bpp / 8);
        for (LONG y = area.top + 1; y < area.bottom; ++y)
            std::memcpy(Row(so, y) + offset, Row(so, area.top) + offset, length);
    } else {
        for (LONG y = area.top + 1; y < area.bottom; ++y) FillSpan(format, Row(so, y), area.left, area.right, iColor);
    }
    so.iUniq = NextUniq(t);
    return TRUE;
}

extern "C" BOOL APIENTRY EngCopyBits(SURFOBJ* psoDest, SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclDest,
                                     POINTL* pptlSrc) {
    SurfaceTable& t = Table();
    std::lock_guard guard(t.lock);
    SurfaceRecord* dr = FindObject(t, psoDest);
    SurfaceRecord* sr = FindObject(t, psoSrc);
    if (dr == nullptr || sr == nullptr || prclDest == nullptr || pptlSrc == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // A clip of many rectangles needs its enumeration, which this engine does not have yet;
    // device surfaces would need the driver's own drawing.
    if ((pco != nullptr && pco->iDComplexity != DC_TRIVIAL && pco->iDComplexity != DC_RECT) ||
        dr->so.iType != STYPE_BITMAP || sr->so.iType != STYPE_BITMAP) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    // A translation table maps source indexes to destination indexes; without one (or for
    // a trivial translation) the formats' default palettes are used.
    const ULONG* table = nullptr;
    ULONG tableSize = 0;
    if (pxlo != nullptr && (pxlo->flXlate & XO_TABLE) != 0 && pxlo->pulXlate != nullptr && pxlo->cEntries > 0) {
        table = pxlo->pulXlate;
        tableSize = pxlo->cEntries;
    }
    const SURFOBJ& src = sr->so;
    SURFOBJ& dst = dr->so;
    // The destination rectangle, clipped to the destination and to what the source holds.
    RECTL area = *prclDest;
    const std::int64_t dx = std::int64_t(pptlSrc->x) - prclDest->left;
    const std::int64_t dy = std::int64_t(pptlSrc->y) - prclDest->top;
    auto clampL = [](std::int64_t v) {
        return static_cast<LONG>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
    };
    const RECTL srcInDest{clampL(-dx), clampL(-dy), clampL(src.sizlBitmap.cx - dx), clampL(src.sizlBitmap.cy - dy)};
    if (!Intersect(area, RECTL{0, 0, dst.sizlBitmap.cx, dst.sizlBitmap.cy}) || !Intersect(area, srcInDest) ||
        (pco != nullptr && pco->iDComplexity == DC_RECT && !Intersect(area, pco->rclBounds)))
        return TRUE;
    const LONG width = area.right - area.left;
    const LONG height = area.bottom - area.top;
    const LONG sx = static_cast<LONG>(area.left + dx);
    const LONG sy = static_cast<LONG>(area.top + dy);
    const ULONG sf = src.iBitmapFormat;
    const ULONG df = dst.iBitmapFormat;
    const ULONG sbpp = BitsPerPixel(sf);

    // Rows of the source read first when source and destination share bits, so that an
    // overlapping copy reads the picture as it was.
    std::vector<BYTE> snapshot;
    LONG snapshotStride = 0;
    if (sr == dr) {
        snapshotStride = static_cast<LONG>((std::int64_t(sx + width) * sbpp + 7) / 8);
        snapshot.resize(static_cast<size_t>(snapshotStride) * height);
        for (LONG y = 0; y < height; ++y)
            std::memcpy(snapshot.data() + static_cast<size_t>(y) * snapshotStride, Row(src, sy + y),
                        static_cast<size_t>(snapshotStride));
    }
    auto sourceRow = [&](LONG y) -> const BYTE* {
        return snapshot.empty() ? Row(src, sy + y) : snapshot.data() + static_cast<size_t>(y) * snapshotStride;
    };

    for (LONG y = 0; y < height; ++y) {
        const BYTE* in = sourceRow(y);
        BYTE* out = Row(dst, area.top + y);
        if (table != nullptr) {
            for (LONG x = 0; x < width; ++x) {
                const ULONG index = GetPixel(sf, in, sx + x);
                SetPixel(df, out, area.left + x, index < tableSize ? table[index] : 0u);
            }
        } else if (sf == df && sbpp >= 8) {
            const size_t bytes = sbpp / 8;
            std::memcpy(out + static_cast<size_t>(area.left) * bytes, in + static_cast<size_t>(sx) * bytes,
                        static_cast<size_t>(width) * bytes);
        } else if (sf == df) {
            // Sub-byte pixels: whole bytes at once when both sides start on a byte.
            const LONG perByte = static_cast<LONG>(8 / sbpp);
            LONG x = 0;
            if (sx % perByte == 0 && area.left % perByte == 0) {
                x = width - width % perByte;
                std::memcpy(out + area.left / perByte, in + sx / perByte, static_cast<size_t>(x / perByte));
            }
            for (; x < width; ++x) SetPixel(df, out, area.left + x, GetPixel(sf, in, sx + x));
        } else {
            for (LONG x = 0; x < width; ++x)
                SetPixel(df, out, area.left + x, FromRgb(df, ToRgb(sf, GetPixel(sf, in, sx + x))));
        }
    }
    dst.iUniq = NextUniq(t);
    return TRUE;
}

namespace {

// The drawing hooks of a device that a transfer onto its device surface goes through.
struct DrawHooks {
    PFN copyBits = nullptr;
    PFN bitBlt = nullptr;
};

std::mutex& DrawHookLock() {
    static std::mutex lock;
    return lock;
}

std::map<HDEV, DrawHooks>& DrawHookTable() {
    static std::map<HDEV, DrawHooks> table;
    return table;
}

using PfnCopyBits = BOOL(APIENTRY*)(SURFOBJ*, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, RECTL*, POINTL*);
using PfnBitBlt = BOOL(APIENTRY*)(SURFOBJ*, SURFOBJ*, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, RECTL*, POINTL*, POINTL*,
                                  BRUSHOBJ*, POINTL*, ROP4);

// An engine bitmap of the given size and format, locked, deleted with the holder.
class TempBitmap {
public:
    TempBitmap(SIZEL size, ULONG format) {
        handle_ = reinterpret_cast<HSURF>(EngCreateBitmap(size, 0, format, BMF_TOPDOWN, nullptr));
        if (handle_ != nullptr) so_ = EngLockSurface(handle_);
    }
    ~TempBitmap() {
        if (so_ != nullptr) EngUnlockSurface(so_);
        if (handle_ != nullptr) EngDeleteSurface(handle_);
    }
    TempBitmap(const TempBitmap&) = delete;
    TempBitmap& operator=(const TempBitmap&) = delete;
    SURFOBJ* get() const { return so_; }

private:
    HSURF handle_ = nullptr;
    SURFOBJ* so_ = nullptr;
};

// A stretch onto a device surface: the engine draws the stretched picture (and mask) into
// bitmaps of the device's format covering the destination, then hands them to the driver's
// DrvCopyBits (DrvBitBlt with the mask, as 0xCCAA), which the device must have hooked.
BOOL StretchOntoDevice(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                       COLORADJUSTMENT* pca, POINTL* pptlHTOrg, const RECTL& d, RECTL* prclSrc, POINTL* pptlMask,
                       ULONG iMode) {
    FLONG hooks = 0;
    HDEV hdev = nullptr;
    {
        SurfaceTable& t = Table();
        std::lock_guard guard(t.lock);
        SurfaceRecord* r = FindObject(t, psoDest);
        if (r == nullptr) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        hooks = r->hooks;
        hdev = r->so.hdev;
    }
    DrawHooks fns;
    {
        std::lock_guard guard(DrawHookLock());
        const auto it = DrawHookTable().find(hdev);
        if (it != DrawHookTable().end()) fns = it->second;
    }
    const bool masked = psoMask != nullptr;
    if (masked ? (fns.bitBlt == nullptr || !(hooks & HOOK_BITBLT)) : (fns.copyBits == nullptr || !(hooks & HOOK_COPYBITS))) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    if (masked && pptlMask == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    RECTL area{std::min(d.left, d.right), std::min(d.top, d.bottom), std::max(d.left, d.right),
               std::max(d.top, d.bottom)};
    if (!Intersect(area, RECTL{0, 0, psoDest->sizlBitmap.cx, psoDest->sizlBitmap.cy}) ||
        (pco != nullptr && pco->iDComplexity != DC_TRIVIAL && !Intersect(area, pco->rclBounds)))
        return TRUE;
    const SIZEL size{area.right - area.left, area.bottom - area.top};
    // The destination rectangle in the bitmaps' own coordinates, its order (a mirror) kept.
    RECTL local{static_cast<LONG>(std::int64_t(d.left) - area.left), static_cast<LONG>(std::int64_t(d.top) - area.top),
                static_cast<LONG>(std::int64_t(d.right) - area.left),
                static_cast<LONG>(std::int64_t(d.bottom) - area.top)};
    TempBitmap picture(size, psoDest->iBitmapFormat);
    if (picture.get() == nullptr) return FALSE;
    if (!EngStretchBltROP(picture.get(), psoSrc, nullptr, nullptr, pxlo, pca, pptlHTOrg, &local, prclSrc, nullptr,
                          iMode, nullptr, 0xCCCC))
        return FALSE;
    POINTL origin{0, 0};
    RECTL target = area;
    if (!masked) return reinterpret_cast<PfnCopyBits>(reinterpret_cast<void (*)()>(fns.copyBits))(psoDest, picture.get(), pco, nullptr, &target, &origin);

    TempBitmap mask(size, BMF_1BPP);
    if (mask.get() == nullptr) return FALSE;
    RECTL maskSource{pptlMask->x, pptlMask->y,
                     static_cast<LONG>(std::int64_t(pptlMask->x) + prclSrc->right - prclSrc->left),
                     static_cast<LONG>(std::int64_t(pptlMask->y) + prclSrc->bottom - prclSrc->top)};
    if (!EngStretchBltROP(mask.get(), psoMask, nullptr, nullptr, nullptr, nullptr, nullptr, &local, &maskSource, nullptr,
                          COLORONCOLOR, nullptr, 0xCCCC))
        return FALSE;
    return reinterpret_cast<PfnBitBlt>(reinterpret_cast<void (*)()>(fns.bitBlt))(psoDest, picture.get(), mask.get(), pco, nullptr, &target, &origin,
                                                  &origin, nullptr, nullptr, 0xCCAA);
}

}  // namespace

// The engine's stretch: a mask makes it 0xCCAA (source where the mask is 1), else 0xCCCC; a
// destination given in reverse mirrors the picture. Bitmaps are drawn by the engine itself,
// device surfaces through their driver (StretchOntoDevice).
extern "C" BOOL APIENTRY EngStretchBlt(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco,
                                       XLATEOBJ* pxlo, COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDest,
                                       RECTL* prclSrc, POINTL* pptlMask, ULONG iMode) {
    if (psoDest == nullptr || prclDest == nullptr || prclSrc == nullptr || !IsLiveSurface(psoDest)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const DWORD rop4 = psoMask != nullptr ? 0xCCAA : 0xCCCC;
    if (psoDest->iType != STYPE_DEVICE)
        return EngStretchBltROP(psoDest, psoSrc, psoMask, pco, pxlo, pca, pptlHTOrg, prclDest, prclSrc, pptlMask, iMode,
                                nullptr, rop4);
    const RECTL d = *prclDest;
    if (d.left == d.right || d.top == d.bottom) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return StretchOntoDevice(psoDest, psoSrc, psoMask, pco, pxlo, pca, pptlHTOrg, d, prclSrc, pptlMask, iMode);
}

void plateng::SetDeviceDrawHooks(HDEV hdev, PFN copyBits, PFN bitBlt) {
    std::lock_guard guard(DrawHookLock());
    if (copyBits == nullptr && bitBlt == nullptr)
        DrawHookTable().erase(hdev);
    else
        DrawHookTable()[hdev] = DrawHooks{copyBits, bitBlt};
}

// ---- Controls -------------------------------------------------------------------------

bool PlatDdiGetSurface(HSURF surface, PlatSurfaceInfo& out) {
    SurfaceTable& t = Table();
    std::lock_guard guard(t.lock);
    SurfaceRecord* r = FindLive(t, surface);
    if (r == nullptr) return false;
    out.type = r->so.iType;
    out.format = r->so.iBitmapFormat;
    out.size = r->so.sizlBitmap;
    out.hdev = r->so.hdev;
    out.dhpdev = r->so.dhpdev;
    out.hooks = r->hooks;
    out.associated = r->associated;
    out.banding = r->banding;
    out.locks = r->locks;
    out.object = &r->so;
    return true;
}

size_t PlatDdiLiveSurfaceCount() {
    SurfaceTable& t = Table();
    std::lock_guard guard(t.lock);
    return t.live.size();
}

void PlatDdiFailSurfaces(bool fail) {
    SurfaceTable& t = Table();
    std::lock_guard guard(t.lock);
    t.failCreate = fail;
}

void PlatDdiLimitBitmapBytes(std::uint64_t bytes) {
    SurfaceTable& t = Table();
    std::lock_guard guard(t.lock);
    t.bitsLimit = bytes;
}

void PlatDdiRegisterDevice(HDEV hdev, DHPDEV dhpdev) {
    SurfaceTable& t = Table();
    std::lock_guard guard(t.lock);
    t.devices[hdev] = dhpdev;
}

void PlatDdiUnregisterDevice(HDEV hdev) {
    SurfaceTable& t = Table();
    std::lock_guard guard(t.lock);
    t.devices.erase(hdev);
}

bool PlatDdiFillRect(SURFOBJ* surface, const RECTL& pageRect, POINTL bandOrigin, ULONG color) {
    // Page coordinates to the band bitmap's own: the band's top-left corner is its origin.
    RECTL r{static_cast<LONG>(std::clamp<std::int64_t>(std::int64_t(pageRect.left) - bandOrigin.x, INT32_MIN, INT32_MAX)),
            static_cast<LONG>(std::clamp<std::int64_t>(std::int64_t(pageRect.top) - bandOrigin.y, INT32_MIN, INT32_MAX)),
            static_cast<LONG>(std::clamp<std::int64_t>(std::int64_t(pageRect.right) - bandOrigin.x, INT32_MIN, INT32_MAX)),
            static_cast<LONG>(std::clamp<std::int64_t>(std::int64_t(pageRect.bottom) - bandOrigin.y, INT32_MIN, INT32_MAX))};
    if (r.left >= r.right || r.top >= r.bottom) return true;
    return EngEraseSurface(surface, &r, color) != FALSE;
}

// ---- Shared with the bit-block transfers ---------------------------------------------------

bool plateng::IsLiveSurface(SURFOBJ* so) {
    SurfaceTable& t = Table();
    std::lock_guard guard(t.lock);
    return FindObject(t, so) != nullptr;
}

void plateng::MarkChanged(SURFOBJ* so) {
    SurfaceTable& t = Table();
    std::lock_guard guard(t.lock);
    if (FindObject(t, so) != nullptr) so->iUniq = NextUniq(t);
}
