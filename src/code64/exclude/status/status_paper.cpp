// Paper items: 7 paper size with the custom size, 8 output paper size, 11 scaling,
// 34 resolution and 63 the paper of a tray.
//
// Widths and lengths of a record are in display units (0.1 mm with the metric unit
// setting, else 0.01 inch). The public paper width and length of the device mode are
// always 0.1 mm, so the record's numbers are converted on their way in and out; with the
// metric setting the two are the same numbers.
#include <platform/spooler.h>

#include <cstring>

#include "api/api_checks.h"
#include "api/api_frame.h"
#include "caps/devmode_export.h"
#include "model/node_queries.h"
#include "model/public_fields.h"
#include "model/validity.h"
#include "qsvl/model.h"
#include "settings/compiled_tables.h"
#include "settings/setting_rules.h"
#include "settings/units.h"
#include "status/status_common.h"
#include "status/status_handlers_b.h"

namespace {

// Capabilities this file reads: the paper sources, and the custom-size limits as 16-bit
// pairs (below level 16) or 32-bit pairs (from level 16), all in 0.1 mm.
constexpr DWORD kCapsPaperSources = 2;
constexpr DWORD kCapsLargestPaper = 13;
constexpr DWORD kCapsSmallestPaper = 14;
constexpr DWORD kCapsLargestCustom = 124;
constexpr DWORD kCapsSmallestCustom = 125;
// Session levels from this one on use the 32-bit limit pairs; level 15 still reads the 16-bit
// ones.
constexpr LONG kWideCustomLimitLevel = 16;

constexpr DWORD kPaperCustom = 256;
constexpr DWORD kOutPaperCustom = 448;
constexpr DWORD kPublicSideLimit = 32760;  // the public width and length are 16-bit
constexpr WORD kMessageLockedPaper = 10205;
constexpr WORD kNotifyPaperChange = 1;     // ApiNotifyItemChange: run the paper-change rules
constexpr WORD kManualFeedValueKey = 8;    // dmDefaultSource's value whose condition moves tray 4
// Index into ApiTraySlotTable, and also the offset added to the first tray item numbers in
// ApiGetTrayPaper.
constexpr size_t kManualFeedSlot = 27;
constexpr LONG kMetricDisplayUnit = 0;

bool Metric(SettingsContext* ctx) { return StatusGetSigned(ctx, Item::zdmDspUnit) == kMetricDisplayUnit; }
// With the metric setting the number passes through unchanged; otherwise 850 (8.50 inch) stands
// for 2159 tenths of a millimetre.
DWORD DisplayToTenthMm(SettingsContext* ctx, DWORD v) { return Metric(ctx) ? v : CfgHundredthInchToTenthMm(v); }
DWORD TenthMmToDisplay(SettingsContext* ctx, DWORD v) { return Metric(ctx) ? v : CfgTenthMmToHundredthInch(v); }
LONG ToMaster(SettingsContext* ctx, DWORD display) {
    // The cap comes before the cast because a DWORD above 0x7FFFFFFF would turn into a negative
    // LONG. Item 0 is passed and just the returned number is used, so callers can test a size
    // before they store it.
    return CfgDisplayToMasterUnits(ctx, 0, display > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<LONG>(display));
}
// Takes an item number, not a measurement: the master-unit value comes from the settings.
DWORD ToDisplay(SettingsContext* ctx, WORD item) { return static_cast<DWORD>(CfgMasterToDisplayUnits(ctx, item, 0)); }

// Both end codes belong to the range.
bool IsStoredCustomSize(LONG size) { return size >= static_cast<LONG>(kFirstUserSizeCode) && size <= static_cast<LONG>(kLastUserSizeCode); }

// Exactly available: one of the values and neither disabled nor hidden.
bool Available(SettingsContext* ctx, WORD item, LONG v) {
    ItemDescriptor* d = CfgFindItem(ctx, item);
    // An item that has no descriptor counts as not available, so callers need no null test of
    // their own.
    return d != nullptr && CfgCheckItemValue(d, item, v, ctx) == kValidityAllowed;
}

void SetFieldBits(SettingsContext* ctx, DWORD set, DWORD clear) {
    // The clear mask is applied before the set mask, so a bit given in both ends up set. Bits in
    // neither mask keep their state.
    const DWORD fields = static_cast<DWORD>(StatusGetSigned(ctx, Item::dmFields));
    StatusPutSigned(ctx, Item::dmFields, static_cast<LONG>((fields & ~clear) | set));
}

// Width and length of the paper in display units, as GET of 7 and of output 1024 give them.
void SourceDims(SettingsContext* ctx, DWORD* width, DWORD* length) {
    *width = TenthMmToDisplay(ctx, static_cast<DWORD>(StatusGetSigned(ctx, Item::dmPaperWidth)) & 0xFFFF);
    *length = TenthMmToDisplay(ctx, static_cast<DWORD>(StatusGetSigned(ctx, Item::dmPaperLength)) & 0xFFFF);
    // This flag tells which fields hold the size. At 0 the public fields just read are valid.
    // Otherwise ApiStoreCustomPaper has zeroed them, and the size comes from the master-unit
    // items: a metric width of 40000 leaves dmPaperWidth at 0 and is read from
    // zdmPaperFreeSizeWidth.
    if (StatusGetSigned(ctx, Item::zdmFuncSelectFreeShortOver) == 0) return;
    const LONG size = StatusGetSigned(ctx, Item::dmPaperSize);
    if (size == static_cast<LONG>(kPaperCustom)) {
        *width = ToDisplay(ctx, Item::zdmPaperFreeSizeWidth);
        *length = ToDisplay(ctx, Item::zdmPaperFreeSizeLength);
    } else if (IsStoredCustomSize(size)) {
        *width = ToDisplay(ctx, Item::wdmFreeSizeWidth);
        *length = ToDisplay(ctx, Item::wdmFreeSizeLength);
    }
}

// Reads one width and length limit. The caller must pair the capability with the right width flag:
// 16-bit pairs have the length at byte 2, 32-bit pairs at byte 4. The outputs stay untouched when
// the capability call gives -1.
bool ReadPair(SettingsContext* ctx, DWORD capsId, bool wide, DWORD* width, DWORD* length) {
    BYTE pair[8] = {};
    if (StatusCapsDirect(ctx, capsId, pair) == -1) return false;
    *width = wide ? LeRead32(pair) : LeRead16(pair);
    *length = wide ? LeRead32(pair + 4) : LeRead16(pair + 2);
    return true;
}

}  // namespace

// Stores the size code and the public side of a custom size: width, length, oversize flag and
// field bits. The master-unit width and length are not written here; ApiSetPaper does that right
// after the call, and an oversize paper depends on it.
void ApiStoreCustomPaper(SettingsContext* ctx, const BYTE* record) {
    if (ctx == nullptr || record == nullptr || ctx->devmode == nullptr) return;
    StatusPutSigned(ctx, Item::dmPaperSize, RecordI32(record, 4));
    const DWORD w = DisplayToTenthMm(ctx, RecordU32(record, 8));
    const DWORD l = DisplayToTenthMm(ctx, RecordU32(record, 12));
    // One side over the limit moves both out of the public fields. In tenths of a millimetre 32760
    // still fits and 32761 does not.
    const bool over = w > kPublicSideLimit || l > kPublicSideLimit;
    // Written in both cases, so that an ordinary size following an oversize one clears the flag
    // and SourceDims goes back to the public fields.
    StatusPutSigned(ctx, Item::zdmFuncSelectFreeShortOver, over ? 1 : 0);
    if (over) {
        // The 16-bit public fields cannot carry the size: the custom-size settings do.
        StatusPutSigned(ctx, Item::dmPaperLength, 0);
        StatusPutSigned(ctx, Item::dmPaperWidth, 0);
        // The field bits name the members that hold the paper: the size code here, since width and
        // length are now 0, and width and length in the other branch. The opposite bits are
        // cleared so that the two descriptions do not compete.
        SetFieldBits(ctx, DM_PAPERSIZE, DM_PAPERLENGTH | DM_PAPERWIDTH);
    } else {
        StatusPutSigned(ctx, Item::dmPaperWidth, static_cast<LONG>(w));
        StatusPutSigned(ctx, Item::dmPaperLength, static_cast<LONG>(l));
        SetFieldBits(ctx, DM_PAPERLENGTH | DM_PAPERWIDTH, DM_PAPERSIZE);
    }
}

// Tests a custom size against the limits for the session's level. Both limits are inclusive, and a
// side of 0 is refused before any conversion.
BOOL ApiIsCustomSizeInRange(SettingsContext* ctx, LONG level, DWORD width, DWORD length) {
    if (ctx == nullptr || width == 0 || length == 0) return FALSE;
    // The limits are 0.1 mm; the record's numbers are display units.
    const DWORD w = DisplayToTenthMm(ctx, width);
    const DWORD l = DisplayToTenthMm(ctx, length);
    // One flag picks both the capability numbers and the way the pairs are decoded, so the two
    // cannot disagree: level 15 reads 14 and 13 as 16-bit pairs, level 16 reads 125 and 124 as
    // 32-bit pairs.
    const bool wide = level >= kWideCustomLimitLevel;
    DWORD minW = 0, minL = 0, maxW = 0, maxL = 0;
    // Limits that cannot be read refuse the size; the zeros set above are not used as limits.
    if (!ReadPair(ctx, wide ? kCapsSmallestCustom : kCapsSmallestPaper, wide, &minW, &minL)) return FALSE;
    if (!ReadPair(ctx, wide ? kCapsLargestCustom : kCapsLargestPaper, wide, &maxW, &maxL)) return FALSE;
    return w >= minW && w <= maxW && l >= minL && l <= maxL;
}

// Tells how the model describes resolution: 0 for a list of choices, 1 for a number, -1 for
// neither. The set and get of item 34 branch on this, because the record's value is a resolution
// code in the first case and a plain dpi number in the second.
LONG ApiGetResolutionKind(SettingsContext* ctx) {
    if (ctx == nullptr) return -1;
    const ModelNode* n = ApiGetEffectiveNode(ctx, Item::zdmDstResolutionW);
    if (n == nullptr) return -1;
    const WORD kind = MdlNodeTypeWord(n) & kTypeKindMask;
    const BYTE* values = MdlNodeValueData(n);
    if ((kind == kTypePickOne || kind == kTypePickMany) && values != nullptr) return 0;
    // A numeric node with a default of 0 does not count as a usable resolution and falls through
    // to -1.
    if (kind == kTypeNumeric && values != nullptr && ImgI32(values, kNumericDefault) != 0) return 1;
    return -1;
}

// ---- 7 paper ----

LONG ApiSetPaper(DWORD session, DWORD id, BYTE* record, BYTE*, LONG) {
    SettingsContext* ctx = ApiSessionContext(session);
    const LONG level = ApiGetLevel();
    if (ctx == nullptr || record == nullptr) return -1;
    // The layout version decides which fields may be read: the orientation at offset 16 counts
    // from version 2 on, and 0 means the record is not usable.
    const DWORD v = StatusRecordSetVersion(id, record, level);
    const LONG size = RecordI32(record, 4);
    if (v == 0 || !StatusIsAcceptedValue(ctx, Item::dmPaperSize, size)) return -1;
    // The value test for locked settings runs only while some lock is set, and before the first
    // write below, so a refusal leaves the paper items as they were.
    if (CfgIsAnyLockSet(ctx) &&
        ApiTestValueMessage(ctx, Item::dmPaperSize, kMessageLockedPaper, static_cast<WORD>(size), 1))
        return -1;
    const bool custom = size == static_cast<LONG>(kPaperCustom);
    DWORD width = RecordU32(record, 8);
    DWORD length = RecordU32(record, 12);
    const LONG orientation = RecordI32(record, 16);
    if (custom) {
        // The sides are checked here in display units as the caller gave them; conversion to 0.1
        // mm happens inside the range check.
        if (!ApiIsCustomSizeInRange(ctx, level, width, length)) return -1;
        if (v >= 2 && !StatusIsAcceptedValue(ctx, Item::zdmPaperFreeSizeOrient, orientation)) return -1;
    }
    StatusPutSigned(ctx, Item::dmPaperSize, size);
    if (custom) {
        // Custom sizes are stored with the short side as the width: 4200 by 2970 becomes 2970 by
        // 4200. The swap is written back to the caller's record because ApiStoreCustomPaper reads
        // the sides from there, and a later verify of the same record then compares the stored
        // order.
        if (length < width) {
            std::swap(width, length);
            PutRecordU32(record, 8, width);
            PutRecordU32(record, 12, length);
        }
        ApiStoreCustomPaper(ctx, record);
        // The returned number is dropped; unlike ToMaster, this call names the item that takes the
        // converted side. The cap keeps the cast from going negative.
        CfgDisplayToMasterUnits(ctx, Item::zdmPaperFreeSizeWidth, static_cast<LONG>(std::min<DWORD>(width, 0x7FFFFFFF)));
        CfgDisplayToMasterUnits(ctx, Item::zdmPaperFreeSizeLength, static_cast<LONG>(std::min<DWORD>(length, 0x7FFFFFFF)));
        // Must follow the calls that set the size, since the geometry is worked out from the
        // stored settings.
        ApiComputePaperGeometry(ctx);
        if (v >= 2) StatusPutSigned(ctx, Item::zdmPaperFreeSizeOrient, orientation);
    } else {
        // A size chosen by code makes the size code count and drops the width and length bits left
        // by an earlier custom size. Stored custom sizes take this path too.
        SetFieldBits(ctx, DM_PAPERSIZE, DM_PAPERLENGTH | DM_PAPERWIDTH);
    }
    // Comes last so that the paper-change rules see the complete new paper.
    ApiNotifyItemChange(ctx, kNotifyPaperChange);
    return 1;
}

LONG ApiVerifyPaper(DWORD session, DWORD id, BYTE* record, BYTE*, LONG) {
    // Checks that the settings hold what the record asks for, and changes no paper item itself. A
    // size other than the custom one is settled by its code alone.
    SettingsContext* ctx = StatusChangeContext(session, record);
    if (ctx == nullptr) return -1;
    const DWORD v = StatusRecordSetVersion(id, record, ApiGetLevel());
    const LONG size = RecordI32(record, 4);
    if (size != StatusGetSigned(ctx, Item::dmPaperSize)) return -1;
    if (size != static_cast<LONG>(kPaperCustom)) return 1;
    const DWORD width = RecordU32(record, 8);
    const DWORD length = RecordU32(record, 12);
    // An oversize paper has zeros in the public fields, so comparing them would reject a size that
    // was stored correctly. The mask drops the sign extension of the 16-bit members.
    if (StatusGetSigned(ctx, Item::zdmFuncSelectFreeShortOver) == 0) {
        if (DisplayToTenthMm(ctx, width) != (static_cast<DWORD>(StatusGetSigned(ctx, Item::dmPaperWidth)) & 0xFFFF))
            return -1;
        if (DisplayToTenthMm(ctx, length) != (static_cast<DWORD>(StatusGetSigned(ctx, Item::dmPaperLength)) & 0xFFFF))
            return -1;
    }
    // The record's side is converted to master units, the same direction as when it was stored, so
    // rounding affects both numbers alike.
    if (ToMaster(ctx, width) != StatusGetSigned(ctx, Item::zdmPaperFreeSizeWidth)) return -1;
    if (ToMaster(ctx, length) != StatusGetSigned(ctx, Item::zdmPaperFreeSizeLength)) return -1;
    if (v >= 2 && RecordI32(record, 16) != StatusGetSigned(ctx, Item::zdmPaperFreeSizeOrient)) return -1;
    return 1;
}

LONG ApiGetPaper(DWORD session, DWORD id, BYTE* record, DWORD version) {
    SettingsContext* ctx = nullptr;
    DWORD size = 32;
    const DWORD v = StatusBeginGet(session, id, version, &ctx, &size);
    if (v == 0) return -1;
    // A null record asks for the size of the layout, so nothing is read or written.
    if (record == nullptr) return static_cast<LONG>(size);
    const LONG paper = StatusGetSigned(ctx, Item::dmPaperSize);
    DWORD width = 0, length = 0;
    SourceDims(ctx, &width, &length);
    PutRecordU32(record, 4, static_cast<DWORD>(paper));
    PutRecordU32(record, 8, width);
    PutRecordU32(record, 12, length);
    // The orientation starts at 0 and keeps that value for version 1 records and for papers that
    // are not custom.
    PutRecordU32(record, 16, 0);
    if (v >= 2) {
        if (paper == static_cast<LONG>(kPaperCustom))
            PutRecordU32(record, 16, static_cast<DWORD>(StatusGetSigned(ctx, Item::zdmPaperFreeSizeOrient)));
        else if (IsStoredCustomSize(paper))
            PutRecordU32(record, 16, static_cast<DWORD>(StatusGetSigned(ctx, Item::wdmSrcFreeSizeOrient)));
    }
    return static_cast<LONG>(size);
}

// ---- 8 output paper ----

LONG ApiSetOutPaper(DWORD session, DWORD id, BYTE* record, BYTE*, LONG) {
    SettingsContext* ctx = StatusChangeContext(session, record);
    if (ctx == nullptr) return -1;
    const DWORD v = StatusRecordSetVersion(id, record, ApiGetLevel());
    const LONG size = RecordI32(record, 4);
    if (v == 0 || !StatusIsAcceptedValue(ctx, Item::zdmOutPaperSize, size)) return -1;
    // The value meaning same as source is exempt from the stricter availability test, but it must
    // still have passed the accepted-value test above.
    if (size != static_cast<LONG>(kOutPaperSameAsSource) && !Available(ctx, Item::zdmOutPaperSize, size)) return -1;
    const bool custom = size == static_cast<LONG>(kOutPaperCustom);
    LONG width = 0, length = 0;
    const LONG orientation = RecordI32(record, 16);
    if (custom) {
        // A version 1 record cannot carry a custom output size, so it is refused before the width
        // and length are read.
        if (v < 2) return -1;
        // Unlike item 7, these sides are converted first and then tested against the items' own
        // allowed values, in master units. The converted numbers are kept and stored unchanged
        // below.
        width = ToMaster(ctx, RecordU32(record, 8));
        length = ToMaster(ctx, RecordU32(record, 12));
        if (!Available(ctx, Item::zdmPrintFreeSizeWidth, width) || !Available(ctx, Item::zdmPrintFreeSizeLength, length))
            return -1;
        if (v >= 3 && !StatusIsAcceptedValue(ctx, Item::zdmPrintFreeSizeOrient, orientation)) return -1;
    }
    // Every check is behind this point, so a refused record leaves the output paper items
    // unwritten.
    StatusPutSigned(ctx, Item::zdmOutPaperSize, size);
    if (custom) {
        StatusPutSigned(ctx, Item::zdmPrintFreeSizeWidth, width);
        StatusPutSigned(ctx, Item::zdmPrintFreeSizeLength, length);
        ApiComputePaperGeometry(ctx);
        if (v >= 3) StatusPutSigned(ctx, Item::zdmPrintFreeSizeOrient, orientation);
    }
    ApiNotifyItemChange(ctx, kNotifyPaperChange);
    return 1;
}

LONG ApiVerifyOutPaper(DWORD session, DWORD id, BYTE* record, BYTE*, LONG) {
    SettingsContext* ctx = StatusChangeContext(session, record);
    if (ctx == nullptr) return -1;
    const DWORD v = StatusRecordSetVersion(id, record, ApiGetLevel());
    const LONG size = RecordI32(record, 4);
    if (size != StatusGetSigned(ctx, Item::zdmOutPaperSize)) return -1;
    // Version 1 has no width and length to compare, so a matching size code is enough.
    if (size != static_cast<LONG>(kOutPaperCustom) || v < 2) return 1;
    // The comparison is made in display units, the form in which ApiGetOutPaper hands these sides
    // out.
    if (RecordU32(record, 8) != ToDisplay(ctx, Item::zdmPrintFreeSizeWidth)) return -1;
    if (RecordU32(record, 12) != ToDisplay(ctx, Item::zdmPrintFreeSizeLength)) return -1;
    if (v >= 3 && RecordI32(record, 16) != StatusGetSigned(ctx, Item::zdmPrintFreeSizeOrient)) return -1;
    return 1;
}

LONG ApiGetOutPaper(DWORD session, DWORD id, BYTE* record, DWORD version) {
    SettingsContext* ctx = nullptr;
    DWORD size = 32;
    const DWORD v = StatusBeginGet(session, id, version, &ctx, &size);
    if (v == 0) return -1;
    const LONG paper = StatusGetSigned(ctx, Item::zdmOutPaperSize);
    // Tested ahead of the null-record case, so a mere size query with version 1 also fails while a
    // custom output size is set.
    if (v == 1 && paper == static_cast<LONG>(kOutPaperCustom)) {
        // The first layout cannot describe a custom output size.
        ApiSetLastError(session, kApiErrVersion);
        return -1;
    }
    if (record == nullptr) return static_cast<LONG>(size);
    PutRecordU32(record, 4, static_cast<DWORD>(paper));
    PutRecordU32(record, 16, 0);
    // Version 1 callers get the size code and a 0 at offset 16; the bytes at offsets 8 and 12 keep
    // what the caller had there.
    if (v == 1) return static_cast<LONG>(size);
    DWORD width = 0, length = 0;
    if (paper == static_cast<LONG>(kOutPaperSameAsSource)) {
        // Output that follows the source reports the source's dimensions, including an oversize
        // one.
        SourceDims(ctx, &width, &length);
    } else if (paper == static_cast<LONG>(kOutPaperCustom)) {
        width = ToDisplay(ctx, Item::zdmPrintFreeSizeWidth);
        length = ToDisplay(ctx, Item::zdmPrintFreeSizeLength);
        if (v >= 3) PutRecordU32(record, 16, static_cast<DWORD>(StatusGetSigned(ctx, Item::zdmPrintFreeSizeOrient)));
    } else if (CfgIsDefinedCustomSize(paper, ctx)) {
        // The custom sizes defined under a code share these items, which are separate from the
        // print items of the plain custom code.
        width = ToDisplay(ctx, Item::wdmFreeSizeWidth);
        length = ToDisplay(ctx, Item::wdmFreeSizeLength);
        if (v >= 3) PutRecordU32(record, 16, static_cast<DWORD>(StatusGetSigned(ctx, Item::wdmFreeSizeOrient)));
    } else {
        MdlSize paper = {};
        // A listed size takes its dimensions from the model in 0.1 mm. If the lookup fails, width
        // and length stay 0 and the call still succeeds. Negative sides are raised to 0, because
        // the cast to DWORD would make them huge.
        if (MdlGetPaperSize(ctx, &paper, Item::zdmOutPaperSize)) {
            width = TenthMmToDisplay(ctx, static_cast<DWORD>(std::max<LONG>(paper.width, 0)));
            length = TenthMmToDisplay(ctx, static_cast<DWORD>(std::max<LONG>(paper.length, 0)));
        }
    }
    PutRecordU32(record, 8, width);
    PutRecordU32(record, 12, length);
    return static_cast<LONG>(size);
}

// ---- 11 scaling ----

namespace {
constexpr LONG kScaleFree = 1;       // one scale for both directions
constexpr LONG kScaleToPaper = 2;    // fitted to the output paper
constexpr LONG kScaleFreeXY = 3;     // horizontal and vertical scales
// The horizontal scale serves as the single scale of type 1 and as the first of the two in type 3.
// Fitting to paper uses no scale from the record.
bool HasH(LONG type) { return type == kScaleFree || type == kScaleFreeXY; }
}  // namespace

LONG ApiSetScaling(DWORD session, DWORD id, BYTE* record, BYTE*, LONG) {
    SettingsContext* ctx = StatusChangeContext(session, record);
    if (ctx == nullptr) return -1;
    const DWORD v = StatusRecordSetVersion(id, record, ApiGetLevel());
    if (v == 0) return -1;
    // A record that switches scaling off is finished here, so its type and scales are not checked.
    if (StatusSwitchedOff(ctx, record, Item::zdmFuncSelectScale)) return 1;
    const LONG sw = RecordI32(record, kSwitchOffset);
    const LONG type = RecordI32(record, 4);
    const LONG h = RecordI32(record, 8);
    const LONG vScale = RecordI32(record, 12);
    const LONG centring = RecordI32(record, 16);
    if (!StatusIsAcceptedValue(ctx, Item::zdmScaleType, type)) return -1;
    // Scales are tested just for the types that use them, so a record that fits to paper may hold
    // anything at offsets 8 and 12.
    if (HasH(type) && !StatusIsAcceptedValue(ctx, Item::zdmScaleH, h)) return -1;
    if (type == kScaleFreeXY && !StatusIsAcceptedValue(ctx, Item::zdmScaleV, vScale)) return -1;
    if (v >= 2 && !StatusIsAcceptedValue(ctx, Item::zdmScaleCentering, centring)) return -1;
    StatusPutSigned(ctx, Item::zdmScaleType, type);
    if (HasH(type)) StatusPutSigned(ctx, Item::zdmScaleH, h);
    if (type == kScaleFreeXY) StatusPutSigned(ctx, Item::zdmScaleV, vScale);
    if (v >= 2) StatusPutSigned(ctx, Item::zdmScaleCentering, centring);
    // The switch is stored after the type and scales it puts into force.
    StatusPutSigned(ctx, Item::zdmFuncSelectScale, sw);
    // Of the scaling types, this one depends on the output paper, so the paper-change rules have
    // to run again.
    if (type == kScaleToPaper) ApiNotifyItemChange(ctx, kNotifyPaperChange);
    return 1;
}

LONG ApiVerifyScaling(DWORD session, DWORD id, BYTE* record, BYTE*, LONG) {
    SettingsContext* ctx = StatusChangeContext(session, record);
    if (ctx == nullptr) return -1;
    // A record with the switch at 0 makes no claim about type or scales, so nothing more is
    // compared.
    if (RecordI32(record, kSwitchOffset) == 0) return 1;
    if (StatusGetSigned(ctx, Item::zdmFuncSelectScale) == 0) return -1;
    const DWORD v = StatusRecordSetVersion(id, record, ApiGetLevel());
    const LONG type = RecordI32(record, 4);
    if (type != StatusGetSigned(ctx, Item::zdmScaleType)) return -1;
    if (HasH(type) && RecordI32(record, 8) != StatusGetSigned(ctx, Item::zdmScaleH)) return -1;
    if (type == kScaleFreeXY && RecordI32(record, 12) != StatusGetSigned(ctx, Item::zdmScaleV)) return -1;
    if (v >= 2 && RecordI32(record, 16) != StatusGetSigned(ctx, Item::zdmScaleCentering)) return -1;
    return 1;
}

LONG ApiGetScaling(DWORD session, DWORD id, BYTE* record, DWORD version) {
    SettingsContext* ctx = ApiSessionContext(session);
    if (ctx == nullptr) return -1;
    if (record == nullptr) return 32;
    // No level check: every version of this item is 32 bytes.
    const DWORD v = version == 0 ? StatusNewestVersion(id) : version;
    const LONG type = StatusGetSigned(ctx, Item::zdmScaleType);
    PutRecordU32(record, 4, static_cast<DWORD>(type));
    PutRecordU32(record, 8, static_cast<DWORD>(StatusGetSigned(ctx, Item::zdmScaleH)));
    PutRecordU32(record, 12, static_cast<DWORD>(StatusGetSigned(ctx, Item::zdmScaleV)));
    // With version 1 the caller's bytes at offset 16 are left alone.
    if (v >= 2) PutRecordU32(record, 16, static_cast<DWORD>(StatusGetSigned(ctx, Item::zdmScaleCentering)));
    PutRecordU32(record, kSwitchOffset, static_cast<DWORD>(StatusGetSigned(ctx, Item::zdmFuncSelectScale)));
    if (type == kScaleToPaper) ApiNotifyItemChange(ctx, kNotifyPaperChange);
    return 32;
}

// ---- 34 resolution ----

LONG ApiSetResolution(DWORD session, DWORD, BYTE* record, BYTE*, LONG) {
    SettingsContext* ctx = StatusChangeContext(session, record);
    if (ctx == nullptr) return -1;
    const LONG kind = ApiGetResolutionKind(ctx);
    // For a numeric resolution, offset 4 holds the dpi itself as a 32-bit number, and one item
    // covers both directions.
    if (kind == 1) {
        const LONG dpi = RecordI32(record, 4);
        if (!StatusIsAcceptedValue(ctx, Item::zdmDstResolutionBoth, dpi)) return -1;
        StatusPutSigned(ctx, Item::zdmDstResolutionBoth, dpi);
        ApiApplyResolutionActions(ctx);
        // Runs after the new value is stored, because the resolution is synchronised from that
        // item; the list branch below keeps the same order.
        CfgSyncResolutionFromDst(ctx->devmode, ctx);
        return 1;
    }
    // For a list, the low 16 bits at offset 4 are a code looked up in the resolution table. A
    // model without a usable resolution gets a null row as well, so both cases share the error
    // below.
    const ResolutionRow* row = kind == 0 ? MdlFindResolutionRow(static_cast<WORD>(RecordI16(record, 4))) : nullptr;
    if (row == nullptr) {
        ApiSetLastError(session, kApiErrGeneral);
        return -1;
    }
    if (!StatusIsAcceptedValue(ctx, Item::zdmDstResolutionW, row->dpiX)) return -1;
    StatusPutSigned(ctx, Item::zdmDstResolutionW, row->dpiX);
    CfgSyncResolutionFromDst(ctx->devmode, ctx);
    return 1;
}

LONG ApiGetResolution(DWORD session, DWORD, BYTE* record, DWORD) {
    SettingsContext* ctx = ApiSessionContext(session);
    if (ctx == nullptr) return -1;
    const LONG kind = ApiGetResolutionKind(ctx);
    if (kind == -1) {
        ApiSetLastError(session, kApiErrGeneral);
        return -1;
    }
    DWORD value = 0;
    if (kind == 1) {
        value = static_cast<DWORD>(StatusGetSigned(ctx, Item::zdmDstResolutionBoth));
    } else {
        const WORD dpi = static_cast<WORD>(StatusGetSigned(ctx, Item::zdmDstResolutionW));
        // The list stores just one dpi number, so it is passed for both directions: a stored 600
        // is looked up as 600 by 600. A result of 0 means no code fits, and the call fails.
        value = MdlFindResolutionCode(dpi, dpi);
        if (value == 0) return -1;
    }
    // The value is worked out even when no record is given, so a size query fails wherever the
    // real call would.
    if (record != nullptr) PutRecordU32(record, 4, value);
    return 32;
}

// ---- 63 tray paper ----

LONG ApiGetTrayPaper(DWORD session, DWORD, BYTE* record, DWORD) {
    constexpr LONG kSize = 56;
    SettingsContext* ctx = ApiSessionContext(session);
    if (ctx == nullptr) return -1;
    if (record == nullptr) return kSize;
    const DWORD tray = RecordU32(record, 4);
    std::vector<DWORD> sources;
    bool offered = false;
    // A source list that cannot be read leaves the tray not offered, which gives the same error as
    // an unknown tray.
    if (StatusCapsDirectList(ctx, kCapsPaperSources, &sources))
        for (DWORD s : sources) offered = offered || s == tray;
    if (!offered) {
        ApiSetLastError(session, kApiErrNotAvailable);
        return -1;
    }
    // Clears the 48 bytes after the tray number, so a tray that matches no slot returns zeros, not
    // the caller's old data.
    std::memset(record + 8, 0, kSize - 8);
    const bool manualFeedMoved =
        tray == 4 && MdlEvalValueJudge(Item::dmDefaultSource, kManualFeedValueKey, ctx) != 0;
    for (size_t i = 0; i < kApiTraySlots; ++i) {
        // A table entry of 0 marks no tray, so asking for tray 0 matches nothing.
        if (static_cast<DWORD>(ApiTraySlotTable[i]) != tray || ApiTraySlotTable[i] == 0) continue;
        // Once the manual feed has moved, tray 4 takes its values from slot 27 alone and other
        // slots listing tray 4 are passed over.
        if (manualFeedMoved && i != kManualFeedSlot) continue;
        const WORD k = static_cast<WORD>(i);
        // The slot index is added to the first item of each group, so the tray items must be
        // numbered consecutively in table order. If several slots match, each overwrites the same
        // offsets and the highest slot remains.
        PutRecordU32(record, 8, static_cast<DWORD>(StatusGetSigned(ctx, static_cast<WORD>(Item::zdmTray1Paper + k))));
        PutRecordU32(record, 12, static_cast<DWORD>(StatusGetSigned(ctx, static_cast<WORD>(Item::zdmTrayOrient0 + k))));
        PutRecordU32(record, 16, static_cast<DWORD>(StatusGetSigned(ctx, static_cast<WORD>(Item::zdmTray1Media + k))));
        PutRecordU32(record, 20, static_cast<DWORD>(StatusGetSigned(ctx, static_cast<WORD>(Item::zdmTrayLock0 + k))));
    }
    return kSize;
}
