// Layout items: 14 N-up, 15 duplex with binding margins, 18 shift, 28 paper rotation,
// 47 header and footer, 58 manual-tray orientation, 62 index rotation and the
// margin-area options 68 edge corner, 69 margin overlap, 70 crop marks, 71 creep margins.
// Margins of a record are 0.1 mm; the settings hold 1200-dpi dots.
#include <cstring>

#include "api/api_checks.h"
#include "api/api_frame.h"
#include "caps/devmode_export.h"
#include "session/devmode_merge.h"
#include "settings/setting_rules.h"
#include "status/status_common.h"
#include "status/status_handlers_b.h"

namespace {

// Capability asked for the list of duplex types a model with locked duplex still takes.
// ApiSetDuplex is its only user here.
constexpr DWORD kCapsDuplexTypes = 104;
constexpr DWORD kCapsHeaderFooterOrder = 79;
constexpr LONG kWideNupKindLevel = 15;
// The limit is inclusive: type 32768 still takes a line, while 32769 to 32772 (kind 9 below) do
// not.
constexpr LONG kLastPlainNupType = 32768;  // types above carry no separator line

// N-up kind that goes with an N-up type; 0 for a type that leaves the kind as it is.
// minLevel: the level from which the kind exists.
struct NupKindRow {
    LONG first, last;
    LONG kind;
    LONG minLevel;
};
// Both ends of a range are inclusive and the ranges do not overlap, so the order of the rows does
// not matter. Type 34 gives kind 2, type 130 gives kind 11 but only from level 15, and type 4 has
// no row.
constexpr NupKindRow kNupKinds[] = {
    {1, 3, 1, 0},         {33, 34, 2, 0},   {37, 38, 2, 0},   {65, 66, 3, 0},    {69, 70, 3, 0},
    {97, 98, 4, 0},       {101, 102, 4, 0}, {129, 130, 11, kWideNupKindLevel},
    {161, 163, 10, kWideNupKindLevel},      {32769, 32772, 9, 0},
};
// Null means the type has no row. ApiSetNup then neither checks nor writes the kind.
const NupKindRow* FindNupKind(LONG type) {
    for (const NupKindRow& row : kNupKinds)
        if (type >= row.first && type <= row.last) return &row;
    return nullptr;
}

// Margin-area options need the margin switch's node present and shown.
bool MarginSwitchShown(SettingsContext* ctx) {
    // When item 18 has no function switch there is no node to look for, and the options are let
    // through.
    if (StatusSwitchOf(18) == 0) return true;
    const ModelNode* n = ApiGetEffectiveNode(ctx, Item::zdmFuncSelectMargin);
    return n != nullptr && !ApiIsNodeHidden(ctx, n);
}

// A margin setting keeps its dots while the margin switch is off, so the switch decides what a GET
// reports: 0 when off, else the dots turned into 0.1 mm. At 1200 dpi, 1200 dots are 25.4 mm,
// reported as 254.
LONG MarginOrZero(SettingsContext* ctx, WORD item) {
    return StatusGetSigned(ctx, Item::zdmFuncSelectMargin) != 0
               ? static_cast<LONG>(StatusDotsToMargin(StatusGetSigned(ctx, item)))
               : 0;
}

}  // namespace

// ---- 14 N-up ----

LONG ApiSetNup(DWORD session, DWORD id, BYTE* record, BYTE*, LONG) {
    SettingsContext* ctx = ApiSessionContext(session);
    const LONG level = ApiGetLevel();
    if (ctx == nullptr || record == nullptr) return -1;
    const DWORD v = StatusRecordSetVersion(id, record, level);
    const LONG type = RecordI32(record, 4);
    // This comes before the switch test, so with a locked kind a record of type 0 is refused even
    // when it only wants N-up off.
    if (v == 0 || (CfgIsNupKindLocked(ctx) && type == 0)) return -1;
    // A record that switches N-up off ends here, before its type, kind or line is looked at.
    if (StatusSwitchedOff(ctx, record, Item::zdmFuncSelectNup)) return 1;
    const LONG sw = RecordI32(record, kSwitchOffset);
    if (!StatusIsAcceptedValue(ctx, Item::zdmNUPType, type)) return -1;
    // Kept because the kind is written before the remaining checks and has to go back if one of
    // them fails.
    const LONG oldKind = StatusGetSigned(ctx, Item::zdmNUPPOSTKind);
    if (const NupKindRow* row = FindNupKind(type)) {
        // The kind is stored ahead of the trial below, so the type is tried with its own kind in
        // place. A refusal on this line needs no restore, as nothing has been written yet.
        if (level < row->minLevel || !StatusIsAcceptedValue(ctx, Item::zdmNUPPOSTKind, row->kind)) return -1;
        StatusPutSigned(ctx, Item::zdmNUPPOSTKind, row->kind);
    }
    // Offset 8 counts only from record version 2 and only for types up to 32768. In other records
    // the word is neither checked nor stored.
    const bool withLine = v >= 2 && type <= kLastPlainNupType;
    const LONG line = RecordI32(record, 8);
    // The trial puts the device mode back whatever its result, so the old kind is the only value
    // to restore on failure.
    if (!ApiTryWithSwitchOn(session, ctx, id, Item::zdmFuncSelectNup, Item::zdmNUPType, type) ||
        (withLine && !StatusIsAcceptedValue(ctx, Item::zdmNUPLine, line))) {
        StatusPutSigned(ctx, Item::zdmNUPPOSTKind, oldKind);
        return -1;
    }
    // The trial left nothing behind, so the type is written here for good, then the line, then the
    // record's own switch word.
    StatusPutSigned(ctx, Item::zdmNUPType, type);
    if (withLine) StatusPutSigned(ctx, Item::zdmNUPLine, line);
    StatusPutSigned(ctx, Item::zdmFuncSelectNup, sw);
    return 1;
}

// Compares the switch as on or off and, where SET stored one, the separator line. The N-up type is
// not compared.
LONG ApiVerifyNup(DWORD session, DWORD id, BYTE* record, BYTE*, LONG) {
    SettingsContext* ctx = StatusChangeContext(session, record);
    if (ctx == nullptr) return -1;
    // A record that asked for N-up off passes without a look at the settings.
    if (RecordI32(record, kSwitchOffset) == 0) return 1;
    if (StatusGetSigned(ctx, Item::zdmFuncSelectNup) == 0) return -1;
    const DWORD v = StatusRecordSetVersion(id, record, ApiGetLevel());
    // Same condition as withLine in ApiSetNup. A line word that SET ignored must not make the
    // check fail.
    if (v >= 2 && RecordI32(record, 4) <= kLastPlainNupType &&
        RecordI32(record, 8) != StatusGetSigned(ctx, Item::zdmNUPLine))
        return -1;
    return 1;
}

LONG ApiGetNup(DWORD session, DWORD id, BYTE* record, DWORD version) {
    SettingsContext* ctx = nullptr;
    DWORD size = 32;
    const DWORD v = StatusBeginGet(session, id, version, &ctx, &size);
    if (v == 0) return -1;
    // A null record is a question for the size alone. The version has been resolved by then, so an
    // unserved version answers -1 even without a record.
    if (record != nullptr) {
        PutRecordU32(record, 4, static_cast<DWORD>(StatusGetSigned(ctx, Item::zdmNUPType)));
        // For version 1 the word at offset 8 is left as the caller had it.
        if (v >= 2) PutRecordU32(record, 8, static_cast<DWORD>(StatusGetSigned(ctx, Item::zdmNUPLine)));
        PutRecordU32(record, kSwitchOffset, static_cast<DWORD>(StatusGetSigned(ctx, Item::zdmFuncSelectNup)));
    }
    return static_cast<LONG>(size);
}

// ---- 15 duplex ----

LONG ApiSetDuplex(DWORD session, DWORD id, BYTE* record, BYTE*, LONG) {
    SettingsContext* ctx = StatusChangeContext(session, record);
    if (ctx == nullptr) return -1;
    const LONG type = RecordI32(record, 4);
    // With duplex locked, the type must be in the capability's list. This runs before the switch
    // test, so a record that turns duplex off must carry a listed type too. Only a failed list
    // query sets a last error here; an unlisted type just answers -1.
    if (CfgIsDuplexLocked(ctx)) {
        std::vector<DWORD> types;
        if (!StatusCapsDirectList(ctx, kCapsDuplexTypes, &types)) {
            ApiSetLastError(session, kApiErrGeneral);
            return -1;
        }
        bool listed = false;
        for (DWORD t : types) listed = listed || static_cast<LONG>(t) == type;
        if (!listed) return -1;
    }
    const LONG sw = RecordI32(record, kSwitchOffset);
    // Switching off clears the switch alone. The stored type and margins stay, and the public
    // duplex field is synchronised before leaving.
    if (sw == 0) {
        StatusPutSigned(ctx, Item::zdmFuncSelectDuplex, 0);
        CfgSyncPublicDuplex(ctx->devmode, ctx);
        return 1;
    }
    // The type has to be accepted as a value and also hold with the duplex switch on. The trial
    // works on a copy that is put back, so a refusal changes nothing.
    if (!StatusIsAcceptedValue(ctx, Item::zdmDuplexType, type) ||
        !ApiTryWithSwitchOn(session, ctx, id, Item::zdmFuncSelectDuplex, Item::zdmDuplexType, type))
        return -1;
    // Only types that ApiIsDuplexKind accepts use the binding margins. For other types the words
    // at offsets 8 and 12 are neither checked nor stored.
    const bool binding = ApiIsDuplexKind(type) != 0;
    // Converted before the check because the settings, and so the values they accept, are in dots:
    // 254 in the record is 25.4 mm, or 1200 dots.
    const LONG odd = static_cast<LONG>(StatusMarginToDots(RecordI32(record, 8)));
    const LONG even = static_cast<LONG>(StatusMarginToDots(RecordI32(record, 12)));
    if (binding && (!StatusIsAcceptedValue(ctx, Item::zdmMarginOdd, odd) ||
                    !StatusIsAcceptedValue(ctx, Item::zdmMarginEven, even)))
        return -1;
    // Every check has passed by this point. Keep new checks above this line, so that a refused
    // record leaves the settings unchanged.
    StatusPutSigned(ctx, Item::zdmDuplexType, type);
    StatusPutSigned(ctx, Item::zdmFuncSelectDuplex, sw);
    // Runs after the type and the switch are stored, so that it works from the new values.
    CfgSyncPublicDuplex(ctx->devmode, ctx);
    if (binding) {
        // Without the margin switch ApiGetDuplex would report both binding margins as 0, since it
        // reads them through MarginOrZero.
        StatusPutSigned(ctx, Item::zdmFuncSelectMargin, 1);
        StatusPutSigned(ctx, Item::zdmMarginOdd, odd);
        StatusPutSigned(ctx, Item::zdmMarginEven, even);
    }
    return 1;
}

LONG ApiGetDuplex(DWORD session, DWORD, BYTE* record, DWORD) {
    SettingsContext* ctx = ApiSessionContext(session);
    if (ctx == nullptr) return -1;
    if (record != nullptr) {
        PutRecordU32(record, 4, static_cast<DWORD>(StatusGetSigned(ctx, Item::zdmDuplexType)));
        // Both margins read 0 while the margin switch is off, even if the settings still hold
        // values. The type is reported as stored whatever the duplex switch says.
        PutRecordU32(record, 8, static_cast<DWORD>(MarginOrZero(ctx, Item::zdmMarginOdd)));
        PutRecordU32(record, 12, static_cast<DWORD>(MarginOrZero(ctx, Item::zdmMarginEven)));
        PutRecordU32(record, kSwitchOffset, static_cast<DWORD>(StatusGetSigned(ctx, Item::zdmFuncSelectDuplex)));
    }
    return 32;
}

// ---- 18 shift ----

LONG ApiSetShift(DWORD session, DWORD, BYTE* record, BYTE*, LONG) {
    SettingsContext* ctx = StatusChangeContext(session, record);
    if (ctx == nullptr) return -1;
    // The switch word of the record plays no part here: an accepted shift, even one of 0 by 0,
    // turns the margin function on.
    const LONG dir = RecordI32(record, 4);
    const LONG x = static_cast<LONG>(StatusMarginToDots(RecordI32(record, 8)));
    const LONG y = static_cast<LONG>(StatusMarginToDots(RecordI32(record, 12)));
    // Direction and both distances are checked before the first write, so one bad word refuses the
    // whole shift and leaves the old one in place.
    if (!StatusIsAcceptedValue(ctx, Item::zdmShiftDir, dir) || !StatusIsAcceptedValue(ctx, Item::zdmShiftMarginX, x) ||
        !StatusIsAcceptedValue(ctx, Item::zdmShiftMarginY, y))
        return -1;
    StatusPutSigned(ctx, Item::zdmShiftDir, dir);
    StatusPutSigned(ctx, Item::zdmShiftMarginX, x);
    StatusPutSigned(ctx, Item::zdmShiftMarginY, y);
    // The distances count only with this switch on. ApiGetShift answers 0 for them otherwise.
    StatusPutSigned(ctx, Item::zdmFuncSelectMargin, 1);
    return 1;
}

LONG ApiGetShift(DWORD session, DWORD, BYTE* record, DWORD) {
    SettingsContext* ctx = ApiSessionContext(session);
    if (ctx == nullptr) return -1;
    if (record != nullptr) {
        // The direction is reported as stored, while the two distances below drop to 0 when the
        // margin switch is off.
        PutRecordU32(record, 4, static_cast<DWORD>(StatusGetSigned(ctx, Item::zdmShiftDir)));
        PutRecordU32(record, 8, static_cast<DWORD>(MarginOrZero(ctx, Item::zdmShiftMarginX)));
        PutRecordU32(record, 12, static_cast<DWORD>(MarginOrZero(ctx, Item::zdmShiftMarginY)));
    }
    return 32;
}

// ---- 28 paper rotation ----

namespace {
constexpr LONG kRotationByPaper = 2;  // rotation mode that carries the rotation itself
constexpr LONG kRotationByLayout = 1; // rotation mode that carries the N-up and book layouts
// Runs parallel to kLayoutOffsets: the N-up layout is at offset 12 of the record and the book
// layout at 16. Change both arrays together, along with the loops that count to 2.
constexpr WORD kLayouts[] = {Item::zdmNupLayout, Item::zdmBookLayout};
constexpr size_t kLayoutOffsets[] = {12, 16};
}  // namespace

// What is stored depends on the record version. Version 1 carries the rotation alone, version 2
// adds the mode, and version 3 adds the two layouts, which go with mode 1. The rotation of a
// version 2 or 3 record is used only in mode 2.
LONG ApiSetRotation(DWORD session, DWORD id, BYTE* record, BYTE*, LONG) {
    SettingsContext* ctx = StatusChangeContext(session, record);
    if (ctx == nullptr) return -1;
    const DWORD v = StatusRecordSetVersion(id, record, ApiGetLevel());
    if (v == 0) return -1;
    const LONG rotation = RecordI32(record, 4);
    const LONG mode = RecordI32(record, 8);
    // A version 1 record has no mode, so the word at offset 8 is not judged and the stored mode
    // stays as it is.
    if (v == 1) {
        if (!StatusIsAcceptedValue(ctx, Item::zdmExtOutputPaperRotation, rotation)) return -1;
        StatusPutSigned(ctx, Item::zdmExtOutputPaperRotation, rotation);
        return 1;
    }
    if (!StatusIsAcceptedValue(ctx, Item::zdmRotationMode, mode)) return -1;
    // Versions 2 and 3 share this branch. The rotation is checked before either value is written,
    // so a refused rotation leaves the mode alone too.
    if (mode == kRotationByPaper) {
        if (!StatusIsAcceptedValue(ctx, Item::zdmExtOutputPaperRotation, rotation)) return -1;
        StatusPutSigned(ctx, Item::zdmExtOutputPaperRotation, rotation);
        StatusPutSigned(ctx, Item::zdmRotationMode, mode);
        return 1;
    }
    // Version 2 stores any accepted mode by itself, without looking at the layout words.
    if (v == 2) {
        StatusPutSigned(ctx, Item::zdmRotationMode, mode);
        return 1;
    }
    if (mode != kRotationByLayout) return 1;  // version 3: other modes write nothing
    StatusPutSigned(ctx, Item::zdmRotationMode, mode);
    for (size_t i = 0; i < 2; ++i) {
        // A layout the model does not offer is skipped rather than refused, so its word in the
        // record may hold anything.
        if (!ApiIsValueAvailable(ctx, kLayouts[i], 0, kApiCheckJudge | kApiCheckItem)) continue;
        const LONG layout = RecordI32(record, kLayoutOffsets[i]);
        if (!StatusIsAcceptedValue(ctx, kLayouts[i], layout)) return -1;
        StatusPutSigned(ctx, kLayouts[i], layout);
    }
    return 1;
}

LONG ApiVerifyRotation(DWORD session, DWORD id, BYTE* record, BYTE*, LONG) {
    SettingsContext* ctx = StatusChangeContext(session, record);
    if (ctx == nullptr) return -1;
    const DWORD v = StatusRecordSetVersion(id, record, ApiGetLevel());
    const LONG rotation = RecordI32(record, 4);
    const LONG mode = RecordI32(record, 8);
    // Version 1 compares the rotation and nothing else.
    if (v <= 1) return rotation == StatusGetSigned(ctx, Item::zdmExtOutputPaperRotation) ? 1 : -1;
    // In other modes SET does not store the rotation, so a difference there is no failure.
    if (mode == kRotationByPaper && rotation != StatusGetSigned(ctx, Item::zdmExtOutputPaperRotation)) return -1;
    if (mode != StatusGetSigned(ctx, Item::zdmRotationMode)) return -1;
    if (v == 2 || mode == kRotationByPaper) return 1;
    // Only version 3 records in a mode other than 2 get here. Layouts that are not available are
    // passed over, as in SET.
    for (size_t i = 0; i < 2; ++i)
        if (ApiIsValueAvailable(ctx, kLayouts[i], 0, kApiCheckJudge | kApiCheckItem) &&
            RecordI32(record, kLayoutOffsets[i]) != StatusGetSigned(ctx, kLayouts[i]))
            return -1;
    return 1;
}

LONG ApiGetRotation(DWORD session, DWORD id, BYTE* record, DWORD version) {
    SettingsContext* ctx = nullptr;
    DWORD size = 32;
    const DWORD v = StatusBeginGet(session, id, version, &ctx, &size);
    if (v == 0) return -1;
    if (record == nullptr) return 32;
    PutRecordU32(record, 4, static_cast<DWORD>(StatusGetSigned(ctx, Item::zdmExtOutputPaperRotation)));
    if (v >= 2) PutRecordU32(record, 8, static_cast<DWORD>(StatusGetSigned(ctx, Item::zdmRotationMode)));
    // The word of an unavailable layout is not written and keeps what the caller put there. The
    // last layout word ends at byte 20, inside the 32 bytes answered for every version.
    if (v >= 3)
        for (size_t i = 0; i < 2; ++i)
            if (ApiIsValueAvailable(ctx, kLayouts[i], 0, kApiCheckJudge))
                PutRecordU32(record, kLayoutOffsets[i], static_cast<DWORD>(StatusGetSigned(ctx, kLayouts[i])));
    return 32;
}

// ---- 47 header and footer ----

namespace {
constexpr size_t kHfParts = 4;
constexpr size_t kHfFont = 8;
// The name runs from offset 8 to 40, where the font size begins. One place is needed for the
// terminator, so the longest accepted name has 31 characters.
constexpr size_t kHfFontChars = 32;
constexpr size_t kHfFontSize = 40;
constexpr size_t kHfText = 68;
// Room for 32 characters and a terminator. The field ends at byte 101, and the order word follows
// at 104, the next multiple of 4.
constexpr size_t kHfTextChars = 33;
constexpr size_t kHfOrder = 104;
constexpr LONG kHfTextFormatOwn = 2;  // the text format that prints the record's text
constexpr DWORD kHfPartMask = 0x7;

// Per part: its bit, switch, position and format settings and their record offsets.
struct HfPart {
    DWORD bit;
    WORD switchItem, position, format;
    size_t positionOff, formatOff;
};
// Positions and formats fill offsets 44 to 67 in pairs of words, up to the text at 68. SET, VERIFY
// and GET all loop over these rows, so a new part also needs its bit in kHfPartMask.
constexpr HfPart kHfPartRows[] = {
    {0x1, Item::zdmHFFuncSelectDate, Item::zdmHFDatePosi, Item::zdmHFDateForm, 44, 48},
    {0x2, Item::zdmHFFuncSelectPage, Item::zdmHFPagePosi, Item::zdmHFPageForm, 52, 56},
    {0x4, Item::zdmHFFuncSelectString, Item::zdmHFStrPosi, Item::zdmHFStrForm, 60, 64},
};
bool IsTextPart(const HfPart& p) { return p.switchItem == Item::zdmHFFuncSelectString; }

}  // namespace

// Works in two passes: the first checks every selected part and the font, the second writes. Keep
// them apart, so that a bad word in a later part cannot leave an earlier part already changed.
LONG ApiSetHeaderFooter(DWORD session, DWORD id, BYTE* record, BYTE*, LONG) {
    SettingsContext* ctx = StatusChangeContext(session, record);
    if (ctx == nullptr) return -1;
    const DWORD v = StatusRecordSetVersion(id, record, ApiGetLevel());
    if (v == 0) return -1;
    const ModelNode* marginNode = ApiGetEffectiveNode(ctx, Item::zdmFuncSelectMargin);
    // A hidden margin switch refuses the record even when it selects no part. A model without the
    // node is not refused here.
    if (marginNode != nullptr && ApiIsNodeHidden(ctx, marginNode)) return -1;
    const DWORD parts = RecordU32(record, kHfParts) & kHfPartMask;
    // Bits outside the three known parts are dropped, and the masked word is written back into the
    // caller's record: 0xF becomes 0x7.
    PutRecordU32(record, kHfParts, parts);
    const size_t textLen = RecordTextLength(record, kHfText, kHfTextChars);
    for (const HfPart& p : kHfPartRows) {
        // The words of an unselected part are not checked, so the caller may leave them unset.
        if ((parts & p.bit) == 0) continue;
        const LONG format = RecordI32(record, p.formatOff);
        if (!StatusIsAcceptedValue(ctx, p.position, RecordI32(record, p.positionOff)) ||
            !StatusIsAcceptedValue(ctx, p.format, format))
            return -1;
        if (IsTextPart(p) && format == kHfTextFormatOwn) {
            // The record's own text must have 1 to 32 characters. A length equal to the whole
            // field means no terminator was found. Other formats do not need the text.
            if (textLen == 0 || textLen == kHfTextChars) return -1;
        }
    }
    // The order word is used only when the record is version 2 or later and the capability gate is
    // open. Otherwise it is ignored without an error.
    const bool order = v >= 2 && StatusCapsGate(session, kCapsHeaderFooterOrder);
    const size_t fontLen = RecordTextLength(record, kHfFont, kHfFontChars);
    // A record that only turns the parts off needs no valid font, size or order.
    if (parts != 0) {
        if (fontLen == 0 || fontLen == kHfFontChars) return -1;
        // The name is at most 31 characters here, so the zero-filled buffer leaves it terminated.
        char font[kHfFontChars + 1] = {};
        std::memcpy(font, record + kHfFont, fontLen);
        if (!ApiIsFontInstalled(font)) {
            ApiSetLastError(session, kApiErrFontMissing);
            return -1;
        }
        if (!StatusIsAcceptedValue(ctx, Item::zdmHFFontPoint, RecordI32(record, kHfFontSize))) return -1;
        if (order && !StatusIsAcceptedValue(ctx, Item::zdmHFFuncSelectOrder, RecordI32(record, kHfOrder))) return -1;
    }
    for (const HfPart& p : kHfPartRows) {
        const bool on = (parts & p.bit) != 0;
        // The switches of all three parts are written, not just the selected ones. A parts word of
        // 2 turns the page part on and the date and text parts off, whose positions and formats
        // keep their old values.
        StatusPutSigned(ctx, p.switchItem, on ? 1 : 0);
        if (!on) continue;
        StatusPutSigned(ctx, p.position, RecordI32(record, p.positionOff));
        StatusPutSigned(ctx, p.format, RecordI32(record, p.formatOff));
        if (IsTextPart(p) && RecordI32(record, p.formatOff) == kHfTextFormatOwn)
            StatusPutWideText(ctx, Item::zdmHFString, record + kHfText, textLen);
    }
    // With no part selected, the margin switch and the stored font are left alone.
    if (parts == 0) return 1;
    StatusPutSigned(ctx, Item::zdmFuncSelectMargin, 1);
    StatusPutWideText(ctx, Item::zdmHFFontName, record + kHfFont, fontLen);
    StatusPutSigned(ctx, Item::zdmHFFontPoint, RecordI32(record, kHfFontSize));
    if (order) StatusPutSigned(ctx, Item::zdmHFFuncSelectOrder, RecordI32(record, kHfOrder));
    return 1;
}

LONG ApiVerifyHeaderFooter(DWORD session, DWORD id, BYTE* record, BYTE*, LONG) {
    SettingsContext* ctx = StatusChangeContext(session, record);
    if (ctx == nullptr) return -1;
    const DWORD v = StatusRecordSetVersion(id, record, ApiGetLevel());
    const DWORD parts = RecordU32(record, kHfParts) & kHfPartMask;
    for (const HfPart& p : kHfPartRows) {
        const bool on = (parts & p.bit) != 0;
        // Compared both ways, so a part that is on without being asked for fails as well.
        if (on != (StatusGetSigned(ctx, p.switchItem) != 0)) return -1;
        if (!on) continue;
        const LONG format = RecordI32(record, p.formatOff);
        if (RecordI32(record, p.positionOff) != StatusGetSigned(ctx, p.position) ||
            format != StatusGetSigned(ctx, p.format))
            return -1;
        // The text is compared only in the format for which SET stores it.
        if (IsTextPart(p) && format == kHfTextFormatOwn &&
            !StatusWideTextEquals(ctx, Item::zdmHFString, record + kHfText,
                                  RecordTextLength(record, kHfText, kHfTextChars)))
            return -1;
    }
    if (parts == 0) return 1;
    if (!StatusWideTextEquals(ctx, Item::zdmHFFontName, record + kHfFont,
                              RecordTextLength(record, kHfFont, kHfFontChars)) ||
        RecordI32(record, kHfFontSize) != StatusGetSigned(ctx, Item::zdmHFFontPoint))
        return -1;
    // Same gate as in SET, so an order word that was never stored cannot fail the check.
    if (v >= 2 && StatusCapsGate(session, kCapsHeaderFooterOrder) &&
        RecordI32(record, kHfOrder) != StatusGetSigned(ctx, Item::zdmHFFuncSelectOrder))
        return -1;
    return 1;
}

LONG ApiGetHeaderFooter(DWORD session, DWORD id, BYTE* record, DWORD version) {
    SettingsContext* ctx = nullptr;
    DWORD size = 32;
    const DWORD v = StatusBeginGet(session, id, version, &ctx, &size);
    if (v == 0) return -1;
    if (record == nullptr) return static_cast<LONG>(size);
    DWORD parts = 0;
    for (const HfPart& p : kHfPartRows) {
        // Only the parts word tells which parts are on. Positions and formats are reported for
        // parts that are off too.
        if (StatusGetSigned(ctx, p.switchItem) != 0) parts |= p.bit;
        PutRecordU32(record, p.positionOff, static_cast<DWORD>(StatusGetSigned(ctx, p.position)));
        PutRecordU32(record, p.formatOff, static_cast<DWORD>(StatusGetSigned(ctx, p.format)));
    }
    PutRecordU32(record, kHfParts, parts);
    StatusGetWideText(ctx, Item::zdmHFFontName, record, kHfFont, kHfFontChars);
    PutRecordU32(record, kHfFontSize, static_cast<DWORD>(StatusGetSigned(ctx, Item::zdmHFFontPoint)));
    StatusGetWideText(ctx, Item::zdmHFString, record, kHfText, kHfTextChars);
    // From version 2 on the order word is always filled, with 0 when the capability gate is
    // closed. For version 1 offset 104 is not touched.
    if (v >= 2)
        PutRecordU32(record, kHfOrder,
                     StatusCapsGate(session, kCapsHeaderFooterOrder)
                         ? static_cast<DWORD>(StatusGetSigned(ctx, Item::zdmHFFuncSelectOrder))
                         : 0);
    return static_cast<LONG>(size);
}

// ---- 58 manual-tray orientation ----

LONG ApiSetManualTray(DWORD session, DWORD id, BYTE* record, BYTE*, LONG) {
    SettingsContext* ctx = StatusChangeContext(session, record);
    if (ctx == nullptr) return -1;
    // This item keeps its on/off word at offset 4, not at kSwitchOffset, with the orientation
    // behind it at 8.
    const LONG sw = RecordI32(record, 4);
    const LONG orientation = RecordI32(record, 8);
    // Switching off keeps the stored orientation. If the item has no function switch, a 0 gets no
    // shortcut and has to pass the value checks below like any other word.
    if (StatusSwitchOf(id) != 0 && sw == 0) {
        StatusPutSigned(ctx, Item::zdmExtOutput2OrientationManualTray, 0);
        return 1;
    }
    if (!StatusIsAcceptedValue(ctx, Item::zdmExtOutput2OrientationManualTray, sw) ||
        !StatusIsAcceptedValue(ctx, Item::zdmOrientationManualTray, orientation))
        return -1;
    StatusPutSigned(ctx, Item::zdmExtOutput2OrientationManualTray, sw);
    StatusPutSigned(ctx, Item::zdmOrientationManualTray, orientation);
    return 1;
}

LONG ApiVerifyManualTray(DWORD session, DWORD, BYTE* record, BYTE*, LONG) {
    SettingsContext* ctx = StatusChangeContext(session, record);
    if (ctx == nullptr) return -1;
    const LONG sw = RecordI32(record, 4);
    if (sw != StatusGetSigned(ctx, Item::zdmExtOutput2OrientationManualTray)) return -1;
    // The orientation counts only while the setting is on, since SET may not have stored it
    // otherwise.
    return sw == 0 || RecordI32(record, 8) == StatusGetSigned(ctx, Item::zdmOrientationManualTray) ? 1 : -1;
}

LONG ApiGetManualTray(DWORD session, DWORD, BYTE* record, DWORD) {
    SettingsContext* ctx = ApiSessionContext(session);
    if (ctx == nullptr) return -1;
    if (record != nullptr) {
        PutRecordU32(record, 4, static_cast<DWORD>(StatusGetSigned(ctx, Item::zdmExtOutput2OrientationManualTray)));
        PutRecordU32(record, 8, static_cast<DWORD>(StatusGetSigned(ctx, Item::zdmOrientationManualTray)));
    }
    return 32;
}

// ---- 62 index rotation: 0 off, 1 rotation, 2 rotation with shift print ----

namespace {
constexpr LONG kIndexTabMedia = 272;  // the media type index rotation needs
constexpr LONG kIndexModes = 3;
}  // namespace

LONG ApiSetIndexRotation(DWORD session, DWORD, BYTE* record, BYTE*, LONG) {
    SettingsContext* ctx = StatusChangeContext(session, record);
    if (ctx == nullptr) return -1;
    const LONG mode = RecordI32(record, 4);
    if (mode < 0 || mode >= kIndexModes) return -1;
    // The media type has to be set to the index media before this item. The test applies to mode 0
    // as well, so on other media even switching off answers a conflict.
    if (StatusGetSigned(ctx, Item::zdmMediaType) != kIndexTabMedia) {
        ApiSetLastError(session, kApiErrConflict);
        return -1;
    }
    // The mode is held as two settings, rotation and shift print: mode 0 stores 0 and 0, mode 1
    // stores 1 and 0, mode 2 stores 1 and 1. Both are written each time, so going from 2 to 1
    // clears shift print.
    StatusPutSigned(ctx, Item::zdmExtOutputIndexRotation, mode != 0 ? 1 : 0);
    StatusPutSigned(ctx, Item::zdmExtOutputShiftPrint, mode == 2 ? 1 : 0);
    return 1;
}

namespace {
// The reverse of what SET stores, shared by VERIFY and GET. Rotation is tested first, so shift
// print alone, with rotation off, reads as mode 0.
LONG IndexMode(SettingsContext* ctx) {
    if (StatusGetSigned(ctx, Item::zdmExtOutputIndexRotation) == 0) return 0;
    return StatusGetSigned(ctx, Item::zdmExtOutputShiftPrint) != 0 ? 2 : 1;
}
}  // namespace

LONG ApiVerifyIndexRotation(DWORD session, DWORD, BYTE* record, BYTE*, LONG) {
    SettingsContext* ctx = StatusChangeContext(session, record);
    if (ctx == nullptr) return -1;
    return RecordI32(record, 4) == IndexMode(ctx) ? 1 : -1;
}

LONG ApiGetIndexRotation(DWORD session, DWORD, BYTE* record, DWORD) {
    SettingsContext* ctx = ApiSessionContext(session);
    if (ctx == nullptr) return -1;
    if (record != nullptr) PutRecordU32(record, 4, static_cast<DWORD>(IndexMode(ctx)));
    return 32;
}

// ---- 68-71 margin-area options ----

namespace {
constexpr DWORD kEdgeCorner = 68;
constexpr DWORD kMarginOverlap = 69;
constexpr DWORD kCropMarks = 70;
constexpr DWORD kCreepMargins = 71;
}  // namespace

LONG ApiSetMarginArea(DWORD session, DWORD id, BYTE* record, BYTE*, LONG) {
    SettingsContext* ctx = ApiSessionContext(session);
    if (ctx == nullptr || record == nullptr || !MarginSwitchShown(ctx)) return -1;
    // The meaning of the two words depends on the item: a corner position, an overlap value, the
    // crop marks with their second option, or the inside and outside creep margins in 0.1 mm.
    const LONG a = RecordI32(record, 4);
    const LONG b = RecordI32(record, 8);
    switch (id) {
    case kEdgeCorner: {
        const LONG word = RecordI32(record, kSwitchOffset);
        // Switching the edge corner off leaves its position and the margin switch as they are,
        // since other items use that switch too.
        if (word == 0) {
            StatusPutSigned(ctx, Item::zdmFunc2SelectEdgeCorner, 0);
            return 1;
        }
        if (!StatusIsAcceptedValue(ctx, Item::zdmCornerPosi, a)) return -1;
        StatusPutSigned(ctx, Item::zdmFuncSelectMargin, 1);
        StatusPutSigned(ctx, Item::zdmFunc2SelectEdgeCorner, word);
        StatusPutSigned(ctx, Item::zdmCornerPosi, a);
        return 1;
    }
    case kMarginOverlap:
        if (!StatusIsAcceptedValue(ctx, Item::zdmFuncSelectMarginOverlap, a)) return -1;
        // Turned on for any accepted overlap value, including one that switches the overlap off.
        StatusPutSigned(ctx, Item::zdmFuncSelectMargin, 1);
        StatusPutSigned(ctx, Item::zdmFuncSelectMarginOverlap, a);
        return 1;
    case kCropMarks:
        if (!StatusIsAcceptedValue(ctx, Item::zdmFuncSelectCrops, a)) return -1;
        // The second word matters only when the first is 1. Otherwise it is not checked and the
        // stored option stays.
        if (a == 1 && !StatusIsAcceptedValue(ctx, Item::zdmFuncSelectCropsFirst, b)) return -1;
        StatusPutSigned(ctx, Item::zdmFuncSelectCrops, a);
        if (a == 1) StatusPutSigned(ctx, Item::zdmFuncSelectCropsFirst, b);
        StatusPutSigned(ctx, Item::zdmFuncSelectMargin, 1);
        return 1;
    case kCreepMargins: {
        // Converted first because the limits are judged in dots. Both margins must pass before
        // either is stored.
        const LONG inside = static_cast<LONG>(StatusMarginToDots(a));
        const LONG outside = static_cast<LONG>(StatusMarginToDots(b));
        if (!StatusIsAcceptedValue(ctx, Item::zdmCreepMarginInside, inside) ||
            !StatusIsAcceptedValue(ctx, Item::zdmCreepMarginOutside, outside))
            return -1;
        StatusPutSigned(ctx, Item::zdmCreepMarginInside, inside);
        StatusPutSigned(ctx, Item::zdmCreepMarginOutside, outside);
        StatusPutSigned(ctx, Item::zdmFuncSelectMargin, 1);
        return 1;
    }
    default:
        return -1;
    }
}

LONG ApiVerifyMarginArea(DWORD session, DWORD id, BYTE* record, BYTE*, LONG) {
    SettingsContext* ctx = StatusChangeContext(session, record);
    if (ctx == nullptr) return -1;
    const LONG a = RecordI32(record, 4);
    const LONG b = RecordI32(record, 8);
    switch (id) {
    case kEdgeCorner:
        // A record that asked for the corner to be off passes without a look at the settings.
        if (RecordI32(record, kSwitchOffset) == 0) return 1;
        return StatusGetSigned(ctx, Item::zdmFunc2SelectEdgeCorner) != 0 &&
                       a == StatusGetSigned(ctx, Item::zdmCornerPosi)
                   ? 1
                   : -1;
    case kMarginOverlap:
        return a == StatusGetSigned(ctx, Item::zdmFuncSelectMarginOverlap) ? 1 : -1;
    case kCropMarks:
        if (a != StatusGetSigned(ctx, Item::zdmFuncSelectCrops)) return -1;
        // The second option is compared only when the first word is 1, the one case in which SET
        // stores it.
        return a != 1 || b == StatusGetSigned(ctx, Item::zdmFuncSelectCropsFirst) ? 1 : -1;
    case kCreepMargins:
        // Compared in dots: the record's margins as SET stored them.
        return static_cast<LONG>(StatusMarginToDots(a)) == StatusGetSigned(ctx, Item::zdmCreepMarginInside) &&
                       static_cast<LONG>(StatusMarginToDots(b)) == StatusGetSigned(ctx, Item::zdmCreepMarginOutside)
                   ? 1
                   : -1;
    default:
        return -1;
    }
}

LONG ApiGetMarginArea(DWORD session, DWORD id, BYTE* record, DWORD) {
    SettingsContext* ctx = ApiSessionContext(session);
    if (ctx == nullptr) return -1;
    // Answered before the id is looked at, so the refusal of other ids below applies only when
    // there is a record to fill.
    if (record == nullptr) return 32;
    switch (id) {
    case kEdgeCorner:
        PutRecordU32(record, 4, static_cast<DWORD>(StatusGetSigned(ctx, Item::zdmCornerPosi)));
        PutRecordU32(record, kSwitchOffset, static_cast<DWORD>(StatusGetSigned(ctx, Item::zdmFunc2SelectEdgeCorner)));
        break;
    case kMarginOverlap:
        PutRecordU32(record, 4, static_cast<DWORD>(StatusGetSigned(ctx, Item::zdmFuncSelectMarginOverlap)));
        break;
    case kCropMarks:
        PutRecordU32(record, 4, static_cast<DWORD>(StatusGetSigned(ctx, Item::zdmFuncSelectCrops)));
        PutRecordU32(record, 8, static_cast<DWORD>(StatusGetSigned(ctx, Item::zdmFuncSelectCropsFirst)));
        break;
    case kCreepMargins:
        // Creep margins read 0 while the margin switch is off. The other three items report their
        // settings as stored.
        PutRecordU32(record, 4, static_cast<DWORD>(MarginOrZero(ctx, Item::zdmCreepMarginInside)));
        PutRecordU32(record, 8, static_cast<DWORD>(MarginOrZero(ctx, Item::zdmCreepMarginOutside)));
        break;
    default:
        return -1;
    }
    return 32;
}
