// Control interface of the graphics engine stand-in, for tests: palettes made by the driver
// can be inspected, counted and made to fail. These are C++ functions; driver code never
// calls them.
#pragma once

#include <platform/winddi.h>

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
