// Paths, lines and geometry: the path records of strokes and fills (also used for clip
// regions and glyph outlines), the line attributes, and the small integer geometry that text
// and fonts share.
#pragma once

#include <cstddef>

#include <platform/winddi.h>
#include <platform/windows.h>

struct PrinterDevice;

// ---- Path records -------------------------------------------------------------------------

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

// ---- Line attributes ----------------------------------------------------------------------

// The printer's line state as the pen conversion produces it.
struct LineAttr {
    WORD reserved;
    WORD styleUnit;   // device units of one bit of the dash mask
    WORD join;        // 0 round, 1 bevel, 2 miter
    WORD endCap;      // 0 round, 1 butt, 2 square
    WORD width;       // device units, at least 1
    WORD stylePhase;  // start offset into the dash mask in bits; its low byte is sent
    DWORD miterLimit; // 8.8 fixed point
    DWORD dashMask;   // most significant bit first: 1 draws; 0xFFFFFFFF is solid
    DWORD color;      // the pen's solid colour
};

// Default miter limit (10.0) and the limits of a given one (1.0 to 32767.0), in 8.8.
constexpr DWORD kDefaultMiterLimit = 2560;
constexpr DWORD kSolidDashMask = 0xFFFFFFFF;

// Converts the engine's pen into the printer's line state; 1, or 0 when the line cannot be
// drawn by the printer (only geometric lines fail). *geometric is 1 for a geometric line.
int GrConvertLineAttrs(PrinterDevice* pdev, const LINEATTRS* lineAttrs, DWORD color, XFORMOBJ* xform, LineAttr* out,
                       int* geometric);
// Appends the line-state records (0x33-0x36) that differ from what the printer holds; FALSE
// when one cannot be appended.
BOOL GrSelectLineAttrs(PrinterDevice* pdev, const LineAttr* attr);

// ---- Path hooks ----------------------------------------------------------------------------

// The work of the three path hooks after their common head. Each answers TRUE, FALSE, or
// DDI_ERROR (after SetLastError) when a brush cannot be selected.
BOOL GrStrokePath(PrinterDevice* pdev, SURFOBJ* pso, PATHOBJ* path, CLIPOBJ* clip, XFORMOBJ* xform, BRUSHOBJ* brush,
                  POINTL* brushOrigin, LINEATTRS* lineAttrs, MIX mix);
BOOL GrFillPath(PrinterDevice* pdev, SURFOBJ* pso, PATHOBJ* path, CLIPOBJ* clip, BRUSHOBJ* brush, POINTL* brushOrigin,
                MIX mix, FLONG options);
BOOL GrFillThenStroke(PrinterDevice* pdev, SURFOBJ* pso, PATHOBJ* path, CLIPOBJ* clip, XFORMOBJ* xform,
                      BRUSHOBJ* stroke, LINEATTRS* lineAttrs, BRUSHOBJ* fill, POINTL* brushOrigin, MIX mix,
                      FLONG options);

// ---- Geometry -------------------------------------------------------------------------------

constexpr std::size_t kTangentTableSize = 450;
constexpr std::size_t kSineTableSize = 91;
// Entry t: 32767 * tan(t / 10 degrees), rounded.
extern const SHORT kGrTangentTable[kTangentTableSize];
// Entry d: 16384 * sin(d degrees), rounded (21 degrees: 5871).
extern const LONG kGrSineTable[kSineTableSize];

// e * n truncated toward zero; held at the ends of the 32-bit range (NaN gives 0).
LONG GrScaleFloat(float e, LONG n);
// The direction of (x, y) in whole degrees, -180 to 180 (x and y taken as 16-bit).
LONG GrAtan2Degrees(LONG x, LONG y);
// The tangent table index (tenths of a degree) at or below target, by quarter search
// between low and high.
LONG GrAtanSearch(LONG low, LONG high, LONG target);
// sin and cos of whole degrees, times 16384. Negative angles are taken modulo 360.
LONG GrSinDegrees(LONG degrees);
LONG GrCosDegrees(LONG degrees);
// The smallest r with r * r >= a * a + b * b (held at 0x7FFFFFFF).
LONG GrIntHypot(LONG a, LONG b);
