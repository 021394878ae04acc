// Control interface of the graphics engine stand-in, for tests: palettes made by the driver
// can be inspected, counted and made to fail. These are C++ functions; driver code never
// calls them.
#pragma once

#include <platform/winddi.h>

#include <cstdint>
#include <vector>

struct PlatPaletteInfo {
    ULONG mode = 0;
    std::vector<ULONG> colors;  // the entries of an indexed palette
};

// The mode and entries of a live palette; false for a handle that is not one.
bool PlatDdiGetPalette(HPALETTE palette, PlatPaletteInfo& out);
// Palettes made and not yet deleted.
size_t PlatDdiLivePaletteCount();
// While set, EngCreatePalette answers null.
void PlatDdiFailPalettes(bool fail);

// ---- Surfaces ---------------------------------------------------------------------------

struct PlatSurfaceInfo {
    USHORT type = 0;     // STYPE_BITMAP or STYPE_DEVICE
    ULONG format = 0;    // BMF_...
    SIZEL size{};
    HDEV hdev = nullptr;      // from EngAssociateSurface
    DHPDEV dhpdev = nullptr;  // the PDEV registered for hdev when it was associated
    FLONG hooks = 0;
    bool associated = false;
    bool banding = false;     // EngMarkBandingSurface
    int locks = 0;            // EngLockSurface calls not yet unlocked
    SURFOBJ* object = nullptr;  // the surface's SURFOBJ (one address for its life)
};

// What the engine knows of a live surface; false for a handle that is not one.
bool PlatDdiGetSurface(HSURF surface, PlatSurfaceInfo& out);
// Surfaces made and not yet deleted.
size_t PlatDdiLiveSurfaceCount();
// While set, EngCreateBitmap and EngCreateDeviceSurface answer null.
void PlatDdiFailSurfaces(bool fail);
// While non-zero, EngCreateBitmap refuses (as out of memory) to allocate bits of more than
// this many bytes; 0 lifts the limit.
void PlatDdiLimitBitmapBytes(std::uint64_t bytes);
// The engine's device hdev belongs to the driver's PDEV dhpdev: EngAssociateSurface then fills
// SURFOBJ::dhpdev. An hdev never registered leaves it null.
void PlatDdiRegisterDevice(HDEV hdev, DHPDEV dhpdev);
void PlatDdiUnregisterDevice(HDEV hdev);
// Fills a rectangle given in page coordinates on a band bitmap whose top-left corner is the
// page point bandOrigin (0,0 for a whole-page surface), clipped to the band; false when the
// surface is not a live bitmap.
bool PlatDdiFillRect(SURFOBJ* surface, const RECTL& pageRect, POINTL bandOrigin, ULONG color);

// ---- Brushes and transforms ---------------------------------------------------------------

// The driver hooks the engine calls back for a device (DrvRealizeBrush) from the driver's
// hook table; a null table (or count 0) forgets them.
void PlatDdiRegisterDeviceHooks(HDEV hdev, const DRVFN* fns, ULONG count);

// What an engine brush is made of.
struct PlatBrushSpec {
    ULONG solidColor = 0xFFFFFFFF;  // 0xFFFFFFFF: a hatch or pattern brush
    FLONG colorType = 0;            // BR_... flags
    SURFOBJ* target = nullptr;      // the surface drawn on; its device realises the brush
    SURFOBJ* pattern = nullptr;     // the pattern bitmap of a pattern brush
    SURFOBJ* mask = nullptr;
    XLATEOBJ* xlate = nullptr;      // pattern colours to device colours
    ULONG hatch = HS_DDI_MAX;       // HS_... of a hatch brush, HS_DDI_MAX or more for a pattern
};

// An engine brush for drawing calls. Its BRUSHOBJ is known to the BRUSHOBJ_ services while
// the object lives; the realisation memory is freed with it.
class PlatBrush {
public:
    explicit PlatBrush(const PlatBrushSpec& spec);
    ~PlatBrush();
    PlatBrush(const PlatBrush&) = delete;
    PlatBrush& operator=(const PlatBrush&) = delete;

    BRUSHOBJ* object();
    // How many times the engine asked the driver to realise the brush.
    int RealizeCalls() const;
    // Bytes of the realisation memory the brush holds (0 when it holds none).
    ULONG AllocatedBytes() const;

    struct Record;

private:
    Record* record_;
};

// While set, BRUSHOBJ_pvAllocRbrush answers null.
void PlatDdiFailBrushMemory(bool fail);

// A transform handed to drawing hooks; XFORMOBJ_iGetXform answers the matrix and the
// complexity while the object lives.
class PlatXform {
public:
    PlatXform(const XFORML& matrix, ULONG complexity);
    ~PlatXform();
    PlatXform(const PlatXform&) = delete;
    PlatXform& operator=(const PlatXform&) = delete;

    XFORMOBJ* object() { return &object_; }

private:
    XFORMOBJ object_{};
};

// ---- Paths and clip regions ---------------------------------------------------------------

// A path for drawing calls, built from subpaths of straight lines and Bezier curves. Each
// LineTo or BezierTo call becomes one batch of PATHOBJ_bEnum (a subpath's first batch also
// carries its start point). The PATHOBJ is known to the PATHOBJ_ services while the object
// lives; cCurves counts the lines and Bezier curves (three points each) added, and a test may
// overwrite it through object().
class PlatPath {
public:
    PlatPath();
    ~PlatPath();
    PlatPath(const PlatPath&) = delete;
    PlatPath& operator=(const PlatPath&) = delete;

    PATHOBJ* object();
    // Starts a subpath at p (the previous one ends open unless closed).
    void MoveTo(POINTFIX p);
    // Straight lines to each point in turn.
    void LineTo(const std::vector<POINTFIX>& points);
    // Bezier points (control, control, end per curve); a count that is not a multiple of
    // three is kept as it is, so that a test can hand the driver a broken batch.
    void BezierTo(const std::vector<POINTFIX>& points);
    // Marks the current subpath closed.
    void Close();

    struct Record;

private:
    Record* record_;
};

// POINTFIX of whole device units.
inline POINTFIX PlatFix(LONG x, LONG y) { return POINTFIX{x * 16, y * 16}; }

// A clip object of the given complexity over a list of rectangles (rclBounds is their
// union). CLIPOBJ_cEnumStart/bEnum hand them out in order; CLIPOBJ_ppoGetPath makes a path
// of one closed subpath per rectangle.
class PlatClip {
public:
    PlatClip(const std::vector<RECTL>& rects, BYTE complexity = DC_COMPLEX, ULONG uniq = 0);
    ~PlatClip();
    PlatClip(const PlatClip&) = delete;
    PlatClip& operator=(const PlatClip&) = delete;

    CLIPOBJ* object();

    struct Record;

private:
    Record* record_;
};

// Paths made by CLIPOBJ_ppoGetPath and not yet deleted with EngDeletePath.
size_t PlatDdiLiveEnginePathCount();
// While set, CLIPOBJ_ppoGetPath answers null.
void PlatDdiFailClipPaths(bool fail);

// Calls of the engine's own path drawing since the last reset.
struct PlatPathCalls {
    int stroke = 0;
    int fill = 0;
    int strokeAndFill = 0;
};
PlatPathCalls PlatDdiPathCalls();
void PlatDdiResetPathCalls();
