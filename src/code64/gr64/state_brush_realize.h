// Brush realisation: the engine's hatch styles and pattern bitmaps as the printer's 32 x 32
// patterns.
#pragma once

#include <platform/winddi.h>
#include <platform/windows.h>


struct CommandStream;
struct PrinterDevice;

constexpr DWORD kPatternSide = 32;
constexpr DWORD kPattern1BitBytes = kPatternSide * kPatternSide / 8;  // 128
constexpr DWORD kPattern24BitBytes = kPatternSide * kPatternSide * 3;  // 3072

// 1 when the 64 pixels of an 8 x 8 BMF_24BPP pattern (192 bytes from bits) hold at most two
// colours: colors[0] the first pixel's (byte 0 high), colors[1] the other one or 0. 0 for
// any other format or a null argument.
int GrTwoColorPattern(const BYTE* bits, ULONG format, DWORD colors[2]);
// The 32 x 32 24-bit pattern (3072 bytes into out) of a pattern that is not 8 x 8, stretched
// by the engine to a square of 4, 8, 16 or 32 dots and repeated; 1, or 0 when it was not
// stretched (an 8 x 8 pattern, or a failure).
int GrStretchPattern(PrinterDevice* pdev, SURFOBJ* pattern, XLATEOBJ* xlate, BYTE* out);
