// Path records: the engine's path, read batch by batch, written as a path record (0x11 with
// Bezier curves, 0x12 of straight lines only) in the stream, one record per subpath for some
// strokes, or as a glyph outline into a caller's buffer. Points keep the engine's 28.4 values.
//
// The path is read whole before anything is written, so that a malformed path (Bezier points
// not in threes, a subpath without a start point) appends nothing, and the record is
// reserved for what its data really needs even when the engine's curve count is short.
#include "path_records.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <vector>

#include "stream_chunks.h"
#include "stream_records.h"
#include "device_record.h"

namespace {

constexpr DWORD kElementLine = 0;
constexpr DWORD kElementBezier = 1;
constexpr std::uint64_t kMaxRecordBytes = 0x7FFFFFFF;

struct Element {
    DWORD kind;
    POINTFIX p[3];  // a line uses p[0]
};

struct Subpath {
    POINTFIX start{};
    std::vector<Element> elements;
    bool closed = false;
    std::uint64_t lines = 0;
    std::uint64_t curves = 0;

    std::uint64_t DataBytes() const {
        return kPathSubpathHeadBytes + kPathLineBytes * lines + kPathBezierBytes * curves;
    }
};

struct ParsedPath {
    std::vector<Subpath> subpaths;
    std::uint64_t ends = 0;  // subpath ends that were not in the last batch
    bool closed = false;
    std::uint64_t lines = 0;
    std::uint64_t curves = 0;

    std::uint64_t DataBytes() const {
        std::uint64_t n = 0;
        for (const Subpath& s : subpaths) n += s.DataBytes();
        return n;
    }
    std::uint64_t Weight() const { return 3 * lines + 7 * curves + 3 * (ends + 1) + (ends > 0 ? 1 : 0); }
};

// Reads the whole path; a path without a subpath reads as empty. False for a malformed
// path: a subpath start without a point, points before any subpath start, Bezier points not
// in threes, or (strict) a batch without points.
bool ReadPath(PATHOBJ* path, ParsedPath& out, bool strict) {
    if (path == nullptr) return false;
    try {
        PATHOBJ_vEnumStart(path);
        for (;;) {
            PATHDATA pd{};
            const BOOL more = PATHOBJ_bEnum(path, &pd);
            if (pd.count > 0 && pd.pptfx == nullptr) return false;
            if (pd.count == 0 && strict) return false;
            const POINTFIX* pts = pd.pptfx;
            ULONG count = pd.count;
            if ((pd.flags & PD_BEGINSUBPATH) != 0) {
                if (count == 0) return false;
                out.subpaths.emplace_back();
                out.subpaths.back().start = pts[0];
                ++pts;
                --count;
            } else if (out.subpaths.empty()) {
                if (count != 0) return false;
                if (!more) break;
                continue;
            }
            Subpath& sub = out.subpaths.back();
            if ((pd.flags & PD_BEZIERS) != 0) {
                if (count % 3 != 0) return false;
                for (ULONG i = 0; i < count; i += 3)
                    sub.elements.push_back(Element{kElementBezier, {pts[i], pts[i + 1], pts[i + 2]}});
                sub.curves += count / 3;
                out.curves += count / 3;
            } else {
                for (ULONG i = 0; i < count; ++i) sub.elements.push_back(Element{kElementLine, {pts[i], {}, {}}});
                sub.lines += count;
                out.lines += count;
            }
            if ((pd.flags & PD_CLOSEFIGURE) != 0) {
                sub.closed = true;
                out.closed = true;
            }
            if ((pd.flags & PD_ENDSUBPATH) != 0 && more) ++out.ends;
            if (!more) break;
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

BYTE* Put(BYTE* p, DWORD v) {
    GrPut32(p, v);
    return p + 4;
}

BYTE* PutPoint(BYTE* p, POINTFIX pt, LONG dx, LONG dy) {
    p = Put(p, static_cast<DWORD>(static_cast<std::int64_t>(pt.x) + dx));
    return Put(p, static_cast<DWORD>(static_cast<std::int64_t>(pt.y) + dy));
}

// Writes one subpath's data: count, start point, elements; the end of what was written.
BYTE* WriteSubpath(BYTE* p, const Subpath& sub, LONG dx, LONG dy) {
    p = Put(p, static_cast<DWORD>(sub.elements.size()));
    p = PutPoint(p, sub.start, dx, dy);
    for (const Element& e : sub.elements) {
        p = Put(p, e.kind);
        p = PutPoint(p, e.p[0], dx, dy);
        if (e.kind == kElementBezier) {
            p = PutPoint(p, e.p[1], dx, dy);
            p = PutPoint(p, e.p[2], dx, dy);
        }
    }
    return p;
}

// The path's bounds in device dots (28.4 shifted right, rounding toward minus infinity).
RECTL DotBounds(PATHOBJ* path) {
    RECTFX b{};
    PATHOBJ_vGetBounds(path, &b);
    return RECTL{b.xLeft >> 4, b.yTop >> 4, b.xRight >> 4, b.yBottom >> 4};
}

// A path record of `need` bytes in a reservation of at least the worst case for cCurves;
// null when it cannot be had or is too long for the stream.
BYTE* ReserveRecord(PrinterDevice* pdev, ULONG cCurves, std::uint64_t need) {
    const std::uint64_t n = std::max<std::uint64_t>(40ull * cCurves + 40, need);
    if (n > kMaxRecordBytes) return nullptr;
    return GrReserveCommand(&pdev->stream, static_cast<std::size_t>(n));
}

void PutHeader(BYTE* rec, bool curves, BYTE mode, std::uint64_t length, const RECTL& bounds, std::uint64_t weight) {
    rec[0] = curves ? kOpPathCurves : kOpPathLines;
    rec[1] = 0;
    rec[2] = mode;
    rec[3] = 0;
    GrPut32(rec + 4, static_cast<DWORD>(length));
    GrPutRect(rec + 8, bounds);
    GrPut32(rec + 24, static_cast<DWORD>(weight));
}

}  // namespace

BYTE* GrReservePathRecord(PrinterDevice* pdev, ULONG curves) {
    if (!GrIsValidPdev(pdev)) return nullptr;
    return ReserveRecord(pdev, curves, 0);
}

BYTE* GrAllocPathPoints(PrinterDevice* pdev, ULONG curves) {
    if (!GrIsValidPdev(pdev)) return nullptr;
    const std::uint64_t n = GrPathPointsBytes(curves);
    if (n > kMaxRecordBytes) return nullptr;
    return static_cast<BYTE*>(GrPoolAlloc(pdev->pool, static_cast<SIZE_T>(n)));
}

DWORD GrIsSimplePath(PrinterDevice* pdev, PATHOBJ* path) {
    if (pdev == nullptr || path == nullptr || pdev->simplifyClip == 0) return 1;
    return path->cCurves > kSimplePathCurves ? 0 : 1;
}

BYTE* GrEncodePath(PrinterDevice* pdev, PATHOBJ* path, BYTE mode) {
    if (!GrIsValidPdev(pdev) || path == nullptr) return nullptr;
    ParsedPath pp;
    if (!ReadPath(path, pp, false)) return nullptr;
    // A stroke of several subpaths with a closed one is drawn subpath by subpath.
    if (mode == kPathStroke && pp.closed && pp.ends > 0) return GrEncodePathPerSubpath(pdev, path, mode);

    const std::uint64_t need = kPathHeaderBytes + pp.DataBytes();
    BYTE* rec = ReserveRecord(pdev, path->cCurves, need);
    if (rec == nullptr) return nullptr;
    BYTE* p = rec + kPathHeaderBytes;
    for (const Subpath& sub : pp.subpaths) p = WriteSubpath(p, sub, 0, 0);
    const BYTE bits = static_cast<BYTE>((pp.ends > 0 ? kPathSubpathsBit : 0) | (pp.closed ? kPathClosedBit : 0));
    PutHeader(rec, pp.curves > 0, static_cast<BYTE>(mode | bits), need, DotBounds(path), pp.Weight());
    GrTrimCommand(&pdev->stream, rec + need);
    return rec;
}

BYTE* GrEncodePathPerSubpath(PrinterDevice* pdev, PATHOBJ* path, BYTE mode) {
    if (!GrIsValidPdev(pdev) || path == nullptr) return nullptr;
    ParsedPath pp;
    if (!ReadPath(path, pp, false) || pp.subpaths.empty()) return nullptr;
    const RECTL bounds = DotBounds(path);
    BYTE* first = nullptr;
    for (const Subpath& sub : pp.subpaths) {
        const std::uint64_t need = kPathHeaderBytes + sub.DataBytes();
        BYTE* rec = ReserveRecord(pdev, path->cCurves, need);
        if (rec == nullptr) return nullptr;
        WriteSubpath(rec + kPathHeaderBytes, sub, 0, 0);
        const std::uint64_t weight = 3 * sub.lines + 7 * sub.curves + 3;
        PutHeader(rec, sub.curves > 0, static_cast<BYTE>(mode | (sub.closed ? kPathClosedBit : 0)), need, bounds,
                  weight);
        GrTrimCommand(&pdev->stream, rec + need);
        if (first == nullptr) first = rec;
    }
    return first;
}

DWORD GrEncodeGlyphPath(PrinterDevice*, PATHOBJ* path, BOOL* closed, BYTE* buffer, LONG xOffset, LONG yOffset) {
    if (closed != nullptr) *closed = FALSE;
    if (path == nullptr || buffer == nullptr) return 0;
    ParsedPath pp;
    if (!ReadPath(path, pp, true) || pp.subpaths.empty()) return 0;
    const std::uint64_t need = 4 + pp.DataBytes();
    if (need > GrPathPointsBytes(path->cCurves)) return 0;
    // Every moved point must stay a 32-bit value.
    const auto fits = [&](POINTFIX p) {
        const std::int64_t x = static_cast<std::int64_t>(p.x) + xOffset;
        const std::int64_t y = static_cast<std::int64_t>(p.y) + yOffset;
        return x >= INT32_MIN && x <= INT32_MAX && y >= INT32_MIN && y <= INT32_MAX;
    };
    for (const Subpath& sub : pp.subpaths) {
        if (!fits(sub.start)) return 0;
        for (const Element& e : sub.elements)
            for (int i = 0; i < (e.kind == kElementBezier ? 3 : 1); ++i)
                if (!fits(e.p[i])) return 0;
    }
    BYTE* p = Put(buffer, static_cast<DWORD>(pp.Weight()));
    for (const Subpath& sub : pp.subpaths) p = WriteSubpath(p, sub, xOffset, yOffset);
    if (closed != nullptr) *closed = pp.closed ? TRUE : FALSE;
    return static_cast<DWORD>((need + 3) & ~3ull);
}

namespace {

BYTE* PutFix(BYTE* p, POINTFIX pt) {
    GrPut32(p, static_cast<std::uint32_t>(pt.x));
    GrPut32(p + 4, static_cast<std::uint32_t>(pt.y));
    return p + 8;
}

}  // namespace

bool GrSendClosedFigure(PrinterDevice* pdev, POINTFIX start, const std::vector<POINTFIX>& points, bool curves,
                        const RECTL& bounds, BYTE mode) {
    const size_t segments = curves ? points.size() / 3 : points.size();
    const size_t need = kPathHeaderBytes + kPathSubpathHeadBytes + segments * (curves ? kPathBezierBytes : kPathLineBytes);
    BYTE* rec = GrReserveCommand(&pdev->stream, need);
    if (rec == nullptr) return false;
    rec[0] = curves ? kOpPathCurves : kOpPathLines;
    rec[1] = 0;
    rec[2] = static_cast<BYTE>(mode | kPathClosedBit);
    rec[3] = 0;
    GrPut32(rec + 4, static_cast<std::uint32_t>(need));
    GrPutRect(rec + 8, bounds);
    GrPut32(rec + 24, static_cast<std::uint32_t>((curves ? 7 : 3) * segments + 3));
    BYTE* p = rec + kPathHeaderBytes;
    GrPut32(p, static_cast<std::uint32_t>(segments));
    p = PutFix(p + 4, start);
    for (size_t i = 0; i < segments; ++i) {
        GrPut32(p, curves ? 1 : 0);
        p += 4;
        if (curves) {
            for (size_t k = 0; k < 3; ++k) p = PutFix(p, points[3 * i + k]);
        } else {
            p = PutFix(p, points[i]);
        }
    }
    GrTrimCommand(&pdev->stream, rec + need);
    return true;
}
