// The print quality forced for paper too large in device dots, and the resolution lock.
#pragma once

#include "qsvl/context.h"

// A side of this many dots or fewer is printable above 600 dpi.
constexpr LONG kMaxDotsAtHighResolution = 30708;
constexpr WORD kCappedResolution = 600;

// The dpi to force (0 for none). Recomputes the resolution settings and the paper
// geometry of the device mode, and under a resolution lock writes the locked dpi.
WORD MdlComputeResolutionCap(SettingsContext* ctx, BOOL destination, BOOL exact);
WORD MdlGetForcedPrintQuality(SettingsContext* ctx, BOOL destination);
WORD MdlGetForcedDstResolution(SettingsContext* ctx, BOOL destination);
BOOL MdlIsOutputSizeWithinLimit(const SettingsContext* ctx);
BOOL MdlIsScaledSourceWithinLimit(const SettingsContext* ctx);
