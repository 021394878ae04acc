// What a printer can do, answered from the ModelImage for the device-capability queries:
// bins, papers and other value lists as public ids, names or sizes, the resolutions, the
// paper extents, the copy, zoom and margin ranges.
//
// Every list follows the two-call protocol: a null buffer asks the number of entries, a
// buffer of that many entries is filled and the count answered; -1 when the list cannot be
// produced (no node, wrong node kind, an empty list or result, a value without a usable
// symbol).
#pragma once

#include "qsvl/context.h"

// The bins' public ids (16-bit) and resource names (stride characters each, terminator
// included, zero-filled first).
LONG CfgListBinIds(SettingsContext* ctx, WORD* ids);
LONG CfgListBinNames(SettingsContext* ctx, WCHAR* names, LONG stride);
// Paper (ItemId dmPaperSize: the values the model does not disable) or any other pick-one
// setting (every value): public ids and names. A user custom size is named by its slot;
// ask with a stride of at least 64 for lists that can hold one.
LONG CfgListItemValueIds(SettingsContext* ctx, WORD* ids, WORD itemId);
LONG CfgListItemValueNames(SettingsContext* ctx, WCHAR* names, LONG stride, WORD itemId);
// Width and length of each listed paper in tenths of a millimetre.
struct CfgPaperDimension {
    LONG width;
    LONG length;
};
LONG CfgListPaperDimensions(SettingsContext* ctx, CfgPaperDimension* pairs);
// The stored values of the enabled values of a pick-one setting.
LONG CfgListItemValueDwords(SettingsContext* ctx, DWORD* ids, WORD itemId);

// Mode 1: one resolution code per 32-bit entry; any other mode: {x, y} pairs of 32-bit
// values. Never fails: without a usable list the pair {600, 600} of the ModelRecord.
constexpr LONG kResolutionCodes = 1;
constexpr LONG kResolutionPairs = 0;
LONG CfgListResolutions(SettingsContext* ctx, DWORD* buffer, LONG mode);
LONG CfgListResolutionCodes(SettingsContext* ctx, DWORD* buffer);

// Smallest (4) or largest (5) paper in tenths of a millimetre: {width, length} into out,
// and length in the high 16 bits, width in the low 16 bits of the answer.
constexpr LONG kPaperExtentMinimum = 4;
constexpr LONG kPaperExtentMaximum = 5;
DWORD CfgGetPaperExtent(SettingsContext* ctx, WORD* out, LONG code);
// The same as two 32-bit values: flag 0 the minimum, 1 the maximum; answers 1.
BOOL CfgGetCustomSizeLimit(SettingsContext* ctx, DWORD* out, LONG flag);
// ModelRecord limits in master units; nothing is written when either output is null.
void CfgGetModelSizeLimits(SettingsContext* ctx, LONG* minimum, LONG* maximum);
LONG CfgGetModelMinWidth(SettingsContext* ctx);
LONG CfgGetModelMinLength(SettingsContext* ctx);
LONG CfgGetModelMaxWidth(SettingsContext* ctx);
LONG CfgGetModelMaxLength(SettingsContext* ctx);

LONG CfgGetMaxCopies(SettingsContext* ctx);
// {minimum of zdmScaleH, minimum of zdmScaleV} and the maxima; 0 when a zoom node is not
// numeric or both outputs are null.
BOOL CfgGetZoomRange(SettingsContext* ctx, WORD* minimum, WORD* maximum);
// Ranges of the odd and even margins; 0 when an asked margin's node is not numeric or
// every output is null.
BOOL CfgGetMarginRanges(SettingsContext* ctx, LONG* oddMin, LONG* oddMax, LONG* evenMin, LONG* evenMax);
BOOL CfgHasDuplexUnit(SettingsContext* ctx);
LONG CfgGetLandscapeRotation(SettingsContext* ctx);
