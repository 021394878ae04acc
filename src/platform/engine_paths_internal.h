// What the clip objects of the engine stand-in use of its paths.
#pragma once

#include <platform/winddi.h>

#include <vector>

// A new engine-made path of one closed subpath per rectangle, freed by EngDeletePath; null
// while clip paths are made to fail.
PATHOBJ* PlatMakeRectPath(const std::vector<RECTL>& rects);
