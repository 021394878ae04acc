// Integer geometry shared by text and fonts: float scaling, an arctangent in whole degrees
// by a search of a tangent table, sine and cosine per degree from a sine table, and an
// integer hypotenuse.
#include "text_geometry.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <algorithm>

// The tangent table: entry t is 32767 * tan(t / 10 degrees) rounded to the nearest integer,
// t = 0 to 449 (tenths of a degree below 45). The comment of each row is its first index.
const SHORT kGrTangentTable[kTangentTableSize] = {
    0, 57, 114, 172, 229, 286, 343, 400, 458, 515,  // 0
    572, 629, 686, 744, 801, 858, 915, 973, 1030, 1087,  // 10
    1144, 1202, 1259, 1316, 1373, 1431, 1488, 1545, 1603, 1660,  // 20
    1717, 1775, 1832, 1889, 1947, 2004, 2062, 2119, 2176, 2234,  // 30
    2291, 2349, 2406, 2464, 2521, 2579, 2636, 2694, 2752, 2809,  // 40
    2867, 2924, 2982, 3040, 3097, 3155, 3213, 3271, 3328, 3386,  // 50
    3444, 3502, 3560, 3618, 3675, 3733, 3791, 3849, 3907, 3965,  // 60
    4023, 4081, 4139, 4198, 4256, 4314, 4372, 4430, 4489, 4547,  // 70
    4605, 4663, 4722, 4780, 4839, 4897, 4956, 5014, 5073, 5131,  // 80
    5190, 5248, 5307, 5366, 5425, 5483, 5542, 5601, 5660, 5719,  // 90
    5778, 5837, 5896, 5955, 6014, 6073, 6132, 6191, 6251, 6310,  // 100
    6369, 6429, 6488, 6547, 6607, 6667, 6726, 6786, 6845, 6905,  // 110
    6965, 7025, 7084, 7144, 7204, 7264, 7324, 7384, 7444, 7505,  // 120
    7565, 7625, 7685, 7746, 7806, 7867, 7927, 7988, 8048, 8109,  // 130
    8170, 8231, 8291, 8352, 8413, 8474, 8535, 8596, 8657, 8719,  // 140
    8780, 8841, 8903, 8964, 9026, 9087, 9149, 9210, 9272, 9334,  // 150
    9396, 9458, 9520, 9582, 9644, 9706, 9768, 9831, 9893, 9955,  // 160
    10018, 10080, 10143, 10206, 10269, 10331, 10394, 10457, 10520, 10583,  // 170
    10647, 10710, 10773, 10837, 10900, 10964, 11027, 11091, 11155, 11219,  // 180
    11283, 11347, 11411, 11475, 11539, 11603, 11668, 11732, 11797, 11861,  // 190
    11926, 11991, 12056, 12121, 12186, 12251, 12316, 12382, 12447, 12513,  // 200
    12578, 12644, 12709, 12775, 12841, 12907, 12973, 13040, 13106, 13172,  // 210
    13239, 13305, 13372, 13439, 13506, 13573, 13640, 13707, 13774, 13841,  // 220
    13909, 13976, 14044, 14112, 14180, 14247, 14316, 14384, 14452, 14520,  // 230
    14589, 14657, 14726, 14795, 14864, 14933, 15002, 15071, 15140, 15210,  // 240
    15280, 15349, 15419, 15489, 15559, 15629, 15699, 15770, 15840, 15911,  // 250
    15982, 16052, 16123, 16194, 16266, 16337, 16408, 16480, 16552, 16624,  // 260
    16696, 16768, 16840, 16912, 16985, 17057, 17130, 17203, 17276, 17349,  // 270
    17423, 17496, 17570, 17643, 17717, 17791, 17865, 17939, 18014, 18088,  // 280
    18163, 18238, 18313, 18388, 18463, 18539, 18614, 18690, 18766, 18842,  // 290
    18918, 18994, 19071, 19147, 19224, 19301, 19378, 19456, 19533, 19611,  // 300
    19688, 19766, 19844, 19923, 20001, 20080, 20158, 20237, 20316, 20396,  // 310
    20475, 20555, 20634, 20714, 20795, 20875, 20955, 21036, 21117, 21198,  // 320
    21279, 21361, 21442, 21524, 21606, 21688, 21770, 21853, 21936, 22019,  // 330
    22102, 22185, 22268, 22352, 22436, 22520, 22604, 22689, 22774, 22859,  // 340
    22944, 23029, 23115, 23200, 23286, 23372, 23459, 23545, 23632, 23719,  // 350
    23807, 23894, 23982, 24070, 24158, 24246, 24335, 24424, 24513, 24602,  // 360
    24692, 24781, 24872, 24962, 25052, 25143, 25234, 25325, 25417, 25508,  // 370
    25600, 25693, 25785, 25878, 25971, 26064, 26158, 26251, 26345, 26440,  // 380
    26534, 26629, 26724, 26819, 26915, 27011, 27107, 27204, 27300, 27397,  // 390
    27495, 27592, 27690, 27788, 27887, 27986, 28085, 28184, 28284, 28384,  // 400
    28484, 28584, 28685, 28787, 28888, 28990, 29092, 29194, 29297, 29400,  // 410
    29504, 29607, 29711, 29816, 29920, 30025, 30131, 30237, 30343, 30449,  // 420
    30556, 30663, 30770, 30878, 30986, 31095, 31204, 31313, 31422, 31532,  // 430
    31643, 31753, 31865, 31976, 32088, 32200, 32313, 32426, 32539, 32653,  // 440
};

// The sine table: entry d is 16384 * sin(d degrees) rounded to the nearest integer, d = 0 to
// 90, except 21 degrees, which is 5871. The comment of each row is its first index.
const LONG kGrSineTable[kSineTableSize] = {
    0, 286, 572, 857, 1143, 1428, 1713, 1997, 2280, 2563,  // 0
    2845, 3126, 3406, 3686, 3964, 4240, 4516, 4790, 5063, 5334,  // 10
    5604, 5871, 6138, 6402, 6664, 6924, 7182, 7438, 7692, 7943,  // 20
    8192, 8438, 8682, 8923, 9162, 9397, 9630, 9860, 10087, 10311,  // 30
    10531, 10749, 10963, 11174, 11381, 11585, 11786, 11982, 12176, 12365,  // 40
    12551, 12733, 12911, 13085, 13255, 13421, 13583, 13741, 13894, 14044,  // 50
    14189, 14330, 14466, 14598, 14726, 14849, 14968, 15082, 15191, 15296,  // 60
    15396, 15491, 15582, 15668, 15749, 15826, 15897, 15964, 16026, 16083,  // 70
    16135, 16182, 16225, 16262, 16294, 16322, 16344, 16362, 16374, 16382,  // 80
    16384,  // 90
};

LONG GrScaleFloat(float e, LONG n) {
    const double v = static_cast<double>(e * static_cast<float>(n));
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0) return 0x7FFFFFFF;
    if (v <= -2147483648.0) return static_cast<LONG>(-2147483647 - 1);
    return static_cast<LONG>(v);  // truncates toward zero
}

LONG GrAtanSearch(LONG low, LONG high, LONG target) {
    // The indexes stay inside the table whatever the caller passes.
    if (low < 0) low = 0;
    if (high > static_cast<LONG>(kTangentTableSize)) high = static_cast<LONG>(kTangentTableSize);
    while (high - low >= 2) {
        const LONG q3 = (low + 3 * high) >> 2;
        if (kGrTangentTable[q3] < target) {
            low = q3;
            continue;
        }
        const LONG mid = (low + high) >> 1;
        if (kGrTangentTable[mid] < target) {
            low = mid;
            high = q3;
            continue;
        }
        const LONG q1 = (high + 3 * low) >> 2;
        if (kGrTangentTable[q1] < target) {
            low = q1;
            high = mid;
        } else {
            high = q1;
        }
    }
    return low;
}

namespace {

// a * b / c rounded to the nearest integer (halves away from zero), as the platform's MulDiv;
// c is never 0 here.
LONG MulDivRound(LONG a, LONG b, LONG c) {
    const long long n = static_cast<long long>(a) * b;
    const long long divisor = std::llabs(static_cast<long long>(c));
    const long long magnitude = (std::llabs(n) + divisor / 2) / divisor;
    return static_cast<LONG>((n < 0) != (c < 0) ? -magnitude : magnitude);
}

}  // namespace

LONG GrAtan2Degrees(LONG xIn, LONG yIn) {
    const LONG x = static_cast<SHORT>(xIn);
    const LONG y = static_cast<SHORT>(yIn);
    if (y == 0) return x < 0 ? 180 : 0;
    if (x == 0) return y < 0 ? -90 : 90;
    // The quadrant gives a base angle and the pair whose ratio the table is searched for.
    LONG base = 0, e = 0, d = 0;
    if (x > 0 && y > 0) {
        base = 0, e = x, d = y;
    } else if (x < 0 && y > 0) {
        base = 90, e = y, d = -x;
    } else if (x < 0 && y < 0) {
        base = -180, e = -x, d = -y;
    } else {
        base = -90, e = -y, d = x;
    }
    if (e == d) return base + 45;
    // A side of 32768 (a 16-bit -32768) leaves the pair as it is.
    const LONG factor = std::max<LONG>(1, std::min(32767 / e, 32767 / d));
    e *= factor;
    d *= factor;
    const LONG lo = std::min(e, d), hi = std::max(e, d);
    const LONG t = GrAtanSearch(0, static_cast<LONG>(kTangentTableSize), MulDivRound(lo, 32767, hi));
    return base + ((e >= d ? t : 900 - t) + 5) / 10;
}

namespace {

// sin of whole degrees with the quadrant counted from the given start (0 sine, 1 cosine).
LONG SineFrom(LONG degrees, LONG quadrantStart) {
    degrees %= 360;
    if (degrees < 0) degrees += 360;
    const LONG q = degrees / 90 + quadrantStart;
    const LONG r = degrees % 90;
    const LONG v = (q & 1) == 0 ? kGrSineTable[r] : kGrSineTable[90 - r];
    return (q & 2) != 0 ? -v : v;
}

}  // namespace

LONG GrSinDegrees(LONG degrees) { return SineFrom(degrees, 0); }
LONG GrCosDegrees(LONG degrees) { return SineFrom(degrees, 1); }

LONG GrIntHypot(LONG a, LONG b) {
    const std::uint64_t ua = static_cast<std::uint64_t>(std::llabs(static_cast<long long>(a)));
    const std::uint64_t ub = static_cast<std::uint64_t>(std::llabs(static_cast<long long>(b)));
    std::uint64_t r = 0;
    if (ua == 0) {
        r = ub;
    } else if (ub == 0) {
        r = ua;
    } else {
        // The smallest r with r * r >= a * a + b * b: the stepwise growth from max(|a|, |b|)
        // ends there, so it is found directly from the square root and corrected.
        const std::uint64_t s = ua * ua + ub * ub;
        r = static_cast<std::uint64_t>(std::sqrt(static_cast<long double>(s)));
        while (r > 0 && (r - 1) * (r - 1) >= s) --r;
        while (r * r < s) ++r;
    }
    return r > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<LONG>(r);
}
