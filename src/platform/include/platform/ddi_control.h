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
