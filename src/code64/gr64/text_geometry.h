// The small integer geometry that text and fonts share.
#pragma once

#include <cstddef>

#include <platform/windows.h>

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
