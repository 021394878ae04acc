// Unit conversions, custom-size limits and the paper-size rules.
#include "settings/units.h"

#include <cstdint>

#include "qsvl/model_record.h"
#include "settings/custom_sizes.h"
#include "settings/fitted_papers.h"
#include "settings/hook_dispatch.h"
#include "settings/item_access.h"

namespace {

constexpr uint64_t kMax32 = 0xFFFFFFFFu;
constexpr LONG kMaxLong = 0x7FFFFFFF;

// Event sent by CfgGetStandardFitPaper; whatever number the handlers leave in the passed DWORD
// picks the smaller or the larger paper.
constexpr LONG kEventStandardFitPaper = 54;

// Whether paper is listed for the fit target: the part before the separator holds the
// papers fitted to the smaller targets (Letter, A4), the part after it the others.
bool IsListedForTarget(DWORD target, DWORD paper) {
    const bool small = target == kPaperLetter || target == kPaperA4;
    bool inSmallPart = true;
    // A zero entry ends the list, so paper code 0 is never found. Passing the separator switches
    // from the small-target part to the other one.
    for (const DWORD p : CfgGetFittedPaperList()) {
        if (p == 0) break;
        if (p == kFittedPaperSeparator) {
            inSmallPart = false;
            continue;
        }
        if (inSmallPart == small && p == paper) return true;
    }
    return false;
}

DWORD Saturate(uint64_t v) { return v > kMax32 ? 0xFFFFFFFFu : static_cast<DWORD>(v); }

// The primitive conversions, exact in 64 bits; callers saturate what they answer.
// to x (a div from) + to x (a mod from) div from, i.e. floor(a x to / from).
uint64_t Rescale(uint64_t a, uint64_t from, uint64_t to) {
    // Splitting a into quotient and remainder keeps both products small enough for 64 bits.
    // Rescale(1000, 1200, 600) is 600 * 0 + 600 * 1000 / 1200 = 500. A zero resolution gives 0
    // instead of a division by zero.
    if (from == 0 || to == 0) return 0;
    return to * (a / from) + to * (a % from) / from;
}

uint64_t ToMaster(DWORD flag, uint64_t v) {
    // An inch is 254 tenths of a millimetre or 1200 master units, so 212 tenths become 1001
    // (1001.57 cut down).
    if (flag & kUnitTenthMm) return 1200 * (v / 254) + 1200 * (v % 254) / 254;
    if (flag & kUnitHundredthInch) return v * 12;
    return 0;
}

uint64_t FromMaster(DWORD flag, uint64_t n) {
    // This also rounds down, so a trip there and back can lose one: 1001 master units read back as
    // 211 tenths, not 212. The public conversions correct for that.
    if (flag & kUnitTenthMm) return 254 * (n / 1200) + 254 * (n % 1200) / 1200;
    if (flag & kUnitHundredthInch) return n / 12;
    return 0;
}

bool HasUnit(DWORD flag) { return (flag & (kUnitTenthMm | kUnitHundredthInch)) != 0; }

DWORD DisplayUnit(const SettingsContext* ctx) { return CfgIsMetricUnit(ctx) ? kUnitTenthMm : kUnitHundredthInch; }

LONG ClampToLong(DWORD v) { return v > static_cast<DWORD>(kMaxLong) ? kMaxLong : static_cast<LONG>(v); }

const ModelRecord* RecordOf(const SettingsContext* ctx) {
    // Without a context, or with one that carries no record, the global model record supplies the
    // limits.
    return (ctx && ctx->modelRecord) ? ctx->modelRecord : &g_modelRecord;
}

bool InRange(ULONG_PTR v, DWORD low, DWORD high) { return v >= low && v <= high; }

}  // namespace

void CfgInwardDisplayRange(SettingsContext* ctx, LONG low, LONG high, LONG* minimum, LONG* maximum) {
    if (maximum) {
        // The conversion yields the smallest display value covering high, which may overshoot it.
        // In metric, 997 gives 212, which returns as 1000, so the maximum drops to 211. ItemId 0
        // keeps both calls from touching a setting.
        LONG d = CfgMasterToDisplayUnits(ctx, 0, high);
        if (CfgDisplayToMasterUnits(ctx, 0, d) > high && d > 0) --d;
        *maximum = d;
    }
    if (minimum) {
        // The way back lands on the even grid and can fall below low. In metric, 1001 gives 212,
        // which returns as 1000, so the minimum rises to 213.
        LONG d = CfgMasterToDisplayUnits(ctx, 0, low);
        if (CfgDisplayToMasterUnits(ctx, 0, d) < low && d < kMaxLong) ++d;
        *minimum = d;
    }
}

DWORD CfgUserUnitsToDots(DWORD unitFlag, DWORD value, DWORD resolution) {
    if (!HasUnit(unitFlag)) return 0;
    // ToMaster has already rounded down, so the loop only has to drop an odd result by one. 212
    // tenths give 1001, then 1000, which is 500 dots at 600 dpi.
    uint64_t n = ToMaster(unitFlag, value);
    while (n > 0 && (FromMaster(unitFlag, n) > value || (n & 1))) --n;
    return Saturate(Rescale(n, kMasterUnitsPerInch, resolution));
}

DWORD CfgDotsToUserUnits(DWORD unitFlag, DWORD dots, DWORD resolution) {
    if (!HasUnit(unitFlag)) return 0;
    // The search starts at the rounded-down value and needs at most one step up. 500 dots at 600
    // dpi are 1000 master units; 211 tenths reach only 996, so the answer is 212, which converts
    // back to 500 dots.
    const uint64_t c = Rescale(dots, resolution, kMasterUnitsPerInch);
    for (uint64_t i = FromMaster(unitFlag, c); i < kMax32; ++i)
        if (ToMaster(unitFlag, i) >= c) return static_cast<DWORD>(i);
    return 0xFFFFFFFFu;  // no value covers the dots
}

LONG CfgMasterToDisplayUnits(SettingsContext* ctx, WORD itemId, LONG master) {
    if (master < 0) return 0;
    if (itemId != 0) {
        // The setting replaces the argument, but a negative argument has already returned 0 above,
        // so callers that name an item must pass a non-negative master.
        master = static_cast<LONG>(static_cast<DWORD>(CfgGetItemDecoded(ctx, itemId)));
        if (master < 0) return 0;
    }
    return ClampToLong(CfgDotsToUserUnits(DisplayUnit(ctx), static_cast<DWORD>(master), kMasterUnitsPerInch));
}

LONG CfgDisplayToMasterUnits(SettingsContext* ctx, WORD itemId, LONG display) {
    if (display < 0) return 0;
    // With the resolution equal to the master units per inch the last rescaling changes nothing,
    // leaving the even master value.
    DWORD m = CfgUserUnitsToDots(DisplayUnit(ctx), static_cast<DWORD>(display), kMasterUnitsPerInch);
    // Keep the even grid when the result has to be cut to the signed range.
    if (m > static_cast<DWORD>(kMaxLong)) m = static_cast<DWORD>(kMaxLong) - 1;
    // The capped value is what gets stored; a negative display value returned earlier and leaves
    // the setting alone.
    if (itemId != 0) CfgSetItemEncoded(ctx, itemId, m);
    return static_cast<LONG>(m);
}

DWORD CfgHundredthInchToTenthMm(DWORD value) {
    // For 3 the division gives 7, which converts back to 2, so the loop moves on to 8, which
    // converts back to 3.
    uint64_t r = uint64_t{value} * 254 / 100;
    while (r * 100 / 254 < value) ++r;
    return Saturate(r);
}

DWORD CfgTenthMmToHundredthInch(DWORD value) { return static_cast<DWORD>(uint64_t{value} * 100 / 254); }

BOOL CfgGetFreeSizeDisplayLimits(SettingsContext* ctx, WORD itemId, LONG* minimum, LONG* maximum) {
    const ModelRecord* record = RecordOf(ctx);
    LONG low = 0;
    LONG high = 0;
    if (itemId == Item::wdmFreeSizeWidth) {
        low = static_cast<LONG>(record->customWidthMin);
        high = static_cast<LONG>(record->customWidthMax);
    } else if (itemId == Item::wdmFreeSizeLength) {
        low = static_cast<LONG>(record->customLengthMin);
        high = static_cast<LONG>(record->customLengthMax);
    } else {
        // Both outputs stay unwritten for other items, so callers must check the result before
        // using them.
        return FALSE;
    }
    CfgInwardDisplayRange(ctx, low, high, minimum, maximum);
    return TRUE;
}

LONG CfgScaleRatio(LONG a, LONG b, LONG c) {
    if (c == 0) return -1;
    // The product of two 32-bit values fits in 64 bits, and the division truncates toward zero.
    // Since -1 can also be a true quotient, callers that need to tell a zero divisor apart must
    // test c themselves.
    const int64_t q = int64_t{a} * b / c;
    if (q > kMaxLong) return kMaxLong;
    if (q < -int64_t{kMaxLong} - 1) return -kMaxLong - 1;
    return static_cast<LONG>(q);
}

BOOL CfgIsInchRegion(const SettingsContext* ctx) {
    const bool r = CfgGetItemValue(ctx, Item::zdmDriverType) != 0 && CfgGetItemValue(ctx, Item::zdmLocaleID) != 0;
    // The flag inverts the answer in both directions: an inch region becomes metric and a metric
    // one becomes inch.
    const bool flip = CfgGetItemValue(ctx, Item::zdmHiddenFunc16) == 1;
    return (flip ? !r : r) ? TRUE : FALSE;
}

DWORD CfgGetStandardFitPaper(SettingsContext* ctx) {
    // Every module table of the system answers 1 (the smaller paper); start from that
    // answer so that a table without the answering module behaves the same.
    DWORD answer = 1;
    CfgDispatchEvent(ctx, kEventStandardFitPaper, &answer);
    // Any answer other than 1 selects the larger paper of the region.
    if (CfgIsInchRegion(ctx)) return answer == 1 ? kPaperLetter : kPaperTabloid;
    return answer == 1 ? kPaperA4 : kPaperA3;
}

BOOL CfgNeedsStandardSizeFit(SettingsContext* ctx) {
    // These tests run from the cheapest setting checks to the event dispatch and list search, and
    // one failing test turns the fit off.
    if ((CfgGetItemValue(ctx, Item::zdmFrontFunc) & 8) == 0 || CfgGetItemValue(ctx, Item::zdmExtOutput2A4Fit) == 0)
        return FALSE;
    if (!InRange(CfgGetItemValue(ctx, Item::zdmOutPaperSize), kOutPaperSameAsSource, kOutPaperFitLast)) return FALSE;
    const ULONG_PTR method = CfgGetItemValue(ctx, Item::zdmPrnMethod);
    if (method == 5 || method == 7) return FALSE;
    // When scaling is selected, only scale type 2 still allows the fit.
    if (CfgGetItemValue(ctx, Item::zdmFuncSelectScale) != 0 && CfgGetItemValue(ctx, Item::zdmScaleType) != 2) return FALSE;
    const DWORD target = CfgGetStandardFitPaper(ctx);
    const DWORD paper = static_cast<DWORD>(CfgGetItemValue(ctx, Item::dmPaperSize));
    // A source that already has the target size needs no fit, even if the list names it.
    if (target == paper) return FALSE;
    return IsListedForTarget(target, paper) ? TRUE : FALSE;
}

BOOL CfgIsStandardFitSource(SettingsContext* ctx, DWORD paperCode) {
    if (ctx == nullptr) return FALSE;
    // Unlike CfgNeedsStandardSizeFit, this looks only at the list and ignores the current output,
    // method and scaling settings.
    return IsListedForTarget(CfgGetStandardFitPaper(ctx), paperCode) ? TRUE : FALSE;
}

DWORD CfgGetOutputPaperSize(SettingsContext* ctx) {
    const DWORD out = static_cast<DWORD>(CfgGetItemValue(ctx, Item::zdmOutPaperSize));
    if (out == kOutPaperSameAsSource)
        return CfgNeedsStandardSizeFit(ctx) ? CfgGetStandardFitPaper(ctx)
                                            : static_cast<DWORD>(CfgGetItemValue(ctx, Item::dmPaperSize));
    // Codes in the fit range name a rule, not a paper, so they are resolved to the region's
    // standard paper; other codes pass through unchanged.
    if (InRange(out, kOutPaperFitFirst, kOutPaperFitLast)) return CfgGetStandardFitPaper(ctx);
    return out;
}

