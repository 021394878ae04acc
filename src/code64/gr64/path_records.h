// Path records of strokes and fills (also used for clip regions and glyph outlines).
#pragma once

#include <cstddef>
#include <vector>

#include <platform/winddi.h>
#include <platform/windows.h>

struct PrinterDevice;

// Path modes (byte [2] of a path record) and the bits added to them.
constexpr BYTE kPathStroke = 0;
constexpr BYTE kPathFillAlternate = 1;
constexpr BYTE kPathFillWinding = 2;
constexpr BYTE kPathStrokeFillAlternate = 3;
constexpr BYTE kPathStrokeFillWinding = 4;
constexpr BYTE kPathClip = 5;
constexpr BYTE kPathClosedBit = 0x08;
constexpr BYTE kPathSubpathsBit = 0x10;

// Paths with more curves than this are handed back to the engine when the simplify setting
// is on.
constexpr ULONG kSimplePathCurves = 5000;

// Bytes of one element of path data.
constexpr std::size_t kPathLineBytes = 12;
constexpr std::size_t kPathBezierBytes = 28;
constexpr std::size_t kPathSubpathHeadBytes = 12;  // count, start x, start y

// One path record for the whole path in the given mode (0-5, with the closed and subpath
// bits added here), or null when it cannot be written. A stroke of several subpaths of which
// one is closed is written one record per subpath (the first is returned).
BYTE* GrEncodePath(PrinterDevice* pdev, PATHOBJ* path, BYTE mode);
// One path record per subpath; the first record, or null when one cannot be written (the
// records before it stay).
BYTE* GrEncodePathPerSubpath(PrinterDevice* pdev, PATHOBJ* path, BYTE mode);
// A glyph outline into buffer: the path weight, then the path data with every point moved by
// (xOffset, yOffset) in 28.4. The buffer must hold GrPathPointsBytes(cCurves) bytes (as
// GrAllocPathPoints gives); an outline that would not fit, an empty batch, Bezier points not
// in threes or a point moved out of the 32-bit range give 0. Otherwise the bytes written,
// rounded up to 4; *closed tells whether a subpath was closed.
DWORD GrEncodeGlyphPath(PrinterDevice* pdev, PATHOBJ* path, BOOL* closed, BYTE* buffer, LONG xOffset, LONG yOffset);
// Room for a path record of the given number of lines and curves in the PrinterDevice's
// stream: 40 * curves + 40 bytes; null when it cannot be had.
BYTE* GrReservePathRecord(PrinterDevice* pdev, ULONG curves);
// Bytes of a glyph outline buffer: 40 * curves + 16.
constexpr unsigned long long GrPathPointsBytes(ULONG curves) { return 40ull * curves + 16; }
// A glyph outline buffer from the PrinterDevice's pool (free with GrPoolFree); null when it
// cannot be had.
BYTE* GrAllocPathPoints(PrinterDevice* pdev, ULONG curves);
// 1 when the driver takes the path on as it is: always without the simplify setting,
// otherwise when it has at most 5000 curves.
DWORD GrIsSimplePath(PrinterDevice* pdev, PATHOBJ* path);
// A closed figure as one path record, in dots of the printable area: the start and then lines
// to each point, or Bezier curves through each three points; mode is a path mode
// (kPathStroke, kPathFillWinding...). False when the record cannot be added.
bool GrSendClosedFigure(PrinterDevice* pdev, POINTFIX start, const std::vector<POINTFIX>& points, bool curves,
                        const RECTL& bounds, BYTE mode);

