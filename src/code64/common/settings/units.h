// Units, resolution and paper-size rules.
//
// Lengths of paper, margins and custom sizes are held in master units of 1/1200 inch.
// The user sees tenths of a millimetre or hundredths of an inch; the printer works in
// dots at the output resolution. The conversions round so that a value stays
// consistent with its conversion back. Values are unsigned 32-bit and every intermediate
// is exact in 64 bits: a result that does not fit saturates at the largest unsigned
// 32-bit value (0xFFFFFFFF) instead of wrapping.
#pragma once

#include "qsvl/context.h"
#include "qsvl/settings.h"

// Unit flags: bit 0 tenths of a millimetre (tested first), bit 1 hundredths of an inch.
constexpr DWORD kUnitTenthMm = 1;
constexpr DWORD kUnitHundredthInch = 2;
constexpr DWORD kMasterUnitsPerInch = 1200;

// Paper codes of the output-size rules.
constexpr DWORD kOutPaperFitFirst = 1025;
constexpr DWORD kPaperLetter = 1;
constexpr DWORD kPaperTabloid = 3;
constexpr DWORD kPaperA3 = 8;
constexpr DWORD kPaperA4 = 9;
constexpr DWORD kFirstUserSizeCode = 384;   // custom-size slots 0-9: 384-393
constexpr DWORD kLastUserSizeCode = 393;

// Change kinds of CfgApplyPaperChange.
constexpr int kPaperChangeGeometry = 1;
constexpr int kPaperChangeSourceSlot = 3;
constexpr int kPaperChangeOutputSlot = 4;

// Value to dots: rounds down onto an even master grid. 0 for a flag with neither bit.
DWORD CfgUserUnitsToDots(DWORD unitFlag, DWORD value, DWORD resolution);
// Dots to value: the smallest value that covers the dots. 0 for a flag with neither bit.
DWORD CfgDotsToUserUnits(DWORD unitFlag, DWORD dots, DWORD resolution);

// Master units and the display unit (zdmDspUnit: 0 tenths of a millimetre, else
// hundredths of an inch). A negative value converts to 0. With an ItemId, the master
// value is that setting's logical value, respectively the result is stored into it.
// Results beyond the signed range saturate at 0x7FFFFFFF.
LONG CfgMasterToDisplayUnits(SettingsContext* ctx, WORD itemId, LONG master);
LONG CfgDisplayToMasterUnits(SettingsContext* ctx, WORD itemId, LONG display);

DWORD CfgHundredthInchToTenthMm(DWORD value);   // the smallest value whose reverse reaches it
DWORD CfgTenthMmToHundredthInch(DWORD value);   // truncated

// Custom width (wdmFreeSizeWidth, 916) or length (wdmFreeSizeLength, 917) limits of the
// model in display units, rounded inward. 0 for any other ItemId; either output may be none.
BOOL CfgGetFreeSizeDisplayLimits(SettingsContext* ctx, WORD itemId, LONG* minimum, LONG* maximum);

// The innermost display values whose master equivalents lie inside [low, high] (1/1200
// inch); either output may be none.
void CfgInwardDisplayRange(SettingsContext* ctx, LONG low, LONG high, LONG* minimum, LONG* maximum);

// a * b / c, or -1 when c is 0. A quotient beyond the signed range saturates.
LONG CfgScaleRatio(LONG a, LONG b, LONG c);

BOOL CfgIsInchRegion(const SettingsContext* ctx);
// The paper code the output is printed on: the source paper, the standard fit paper or
// the chosen output paper.
DWORD CfgGetOutputPaperSize(SettingsContext* ctx);
