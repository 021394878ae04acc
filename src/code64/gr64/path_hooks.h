// The work of the path hooks (strokes, fills and stroke-and-fills).
#pragma once

#include <cstddef>

#include <platform/winddi.h>
#include <platform/windows.h>

struct PrinterDevice;

// The work of the three path hooks after their common head. Each answers TRUE, FALSE, or
// DDI_ERROR (after SetLastError) when a brush cannot be selected.
BOOL GrStrokePath(PrinterDevice* pdev, SURFOBJ* pso, PATHOBJ* path, CLIPOBJ* clip, XFORMOBJ* xform, BRUSHOBJ* brush,
                  POINTL* brushOrigin, LINEATTRS* lineAttrs, MIX mix);
BOOL GrFillPath(PrinterDevice* pdev, SURFOBJ* pso, PATHOBJ* path, CLIPOBJ* clip, BRUSHOBJ* brush, POINTL* brushOrigin,
                MIX mix, FLONG options);
BOOL GrFillThenStroke(PrinterDevice* pdev, SURFOBJ* pso, PATHOBJ* path, CLIPOBJ* clip, XFORMOBJ* xform,
                      BRUSHOBJ* stroke, LINEATTRS* lineAttrs, BRUSHOBJ* fill, POINTL* brushOrigin, MIX mix,
                      FLONG options);
