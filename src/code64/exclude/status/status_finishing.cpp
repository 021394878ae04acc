// Finishing items: 19 sorting with separation sheets, 20 staple, 21 punch, 51 fold,
// 79 folding; the trial of a value with its function switch on, and the VERIFY of the
// items whose check is the switch alone.
#include "api/api_checks.h"
#include "api/api_frame.h"
#include "caps/devmode_export.h"
#include "session/devmode_merge.h"
#include "status/status_common.h"
#include "status/status_handlers_b.h"

namespace {
// The one id for which the trial in ApiTryWithSwitchOn also calls CfgSyncPublicDuplex on the
// device mode.
constexpr DWORD kStatusDuplex = 15;
constexpr DWORD kCapsSeparationCycle = 76;
}  // namespace

// Tells whether a value holds once its function switch is on, without leaving the trial values
// behind. When the switch is already on it answers TRUE without looking at the value, so a caller
// has to check the value itself, as ApiSetFinishing does first.
BOOL ApiTryWithSwitchOn(DWORD session, SettingsContext* ctx, DWORD statusId, WORD switchItem, WORD item, LONG value) {
    if (ctx == nullptr) return FALSE;
    if (StatusGetSigned(ctx, switchItem) != 0) return TRUE;
    // Taken before the first write, so a failed snapshot returns with the session still unchanged.
    BYTE* snapshot = ApiSnapshotDevmode(ctx);
    if (snapshot == nullptr) {
        ApiSetLastError(session, kApiErrGeneral);
        return FALSE;
    }
    // The trial runs on the context's own device mode; the copy goes back in every case.
    StatusPutSigned(ctx, switchItem, 1);
    StatusPutSigned(ctx, item, value);
    // For duplex the sync runs on both sides of the item actions: once for the values just
    // written, and again for whatever the actions changed, before the merge.
    if (statusId == kStatusDuplex) CfgSyncPublicDuplex(ctx->devmode, ctx);
    StatusApplyItemActions(ctx, switchItem);
    if (statusId == kStatusDuplex) CfgSyncPublicDuplex(ctx->devmode, ctx);
    ApiMergeDevmode(ctx, nullptr);
    // The actions and the merge may switch the function off again or narrow what is accepted, so
    // both are read back. This has to happen before the restore, which discards the trial state.
    const bool held = StatusGetSigned(ctx, switchItem) != 0 && StatusIsAcceptedValue(ctx, item, value);
    ApiRestoreDevmode(ctx, snapshot, TRUE);
    return held ? TRUE : FALSE;
}

// Compares the switch alone, never the type. A record with switch 0 passes whatever the session
// holds; a record with switch 1 gives -1 when the session's switch is 0.
LONG ApiVerifySwitchOnly(DWORD session, DWORD id, BYTE* record, BYTE*, LONG) {
    SettingsContext* ctx = ApiSessionContext(session);
    const WORD sw = StatusSwitchOf(id);
    if (ctx == nullptr || record == nullptr || sw == 0) return -1;
    return RecordI32(record, kSwitchOffset) == 0 || StatusGetSigned(ctx, sw) != 0 ? 1 : -1;
}

// ---- 19 sorting ----

LONG ApiSetSort(DWORD session, DWORD id, BYTE* record, BYTE*, LONG) {
    SettingsContext* ctx = StatusChangeContext(session, record);
    if (ctx == nullptr) return -1;
    const DWORD v = StatusRecordSetVersion(id, record, ApiGetLevel());
    if (v == 0) return -1;
    // A record taken as switched off succeeds here, so its type, sheet and cycle are not
    // validated.
    if (StatusSwitchedOff(ctx, record, Item::zdmFuncSelectSort)) return 1;
    const LONG sw = RecordI32(record, kSwitchOffset);
    const LONG type = RecordI32(record, 4);
    const LONG sheet = RecordI32(record, 8);
    const LONG cycle = RecordI32(record, 12);
    if (!StatusIsAcceptedValue(ctx, Item::zdmSortType, type)) return -1;
    // For a version 1 record, or without the capability, the sheet and cycle fields are neither
    // checked nor stored.
    const bool sheets = v >= 2 && StatusCapsGate(session, kCapsSeparationCycle);
    if (sheets) {
        if (!StatusIsAcceptedValue(ctx, Item::zdmExtOutput2SeparationSheet, sheet)) return -1;
        // The cycle counts only when sheet is 1. With any other accepted sheet value its field is
        // ignored and the stored cycle stays.
        if (sheet == 1 && !StatusIsAcceptedValue(ctx, Item::zdmSeparationSheetCycle, cycle)) return -1;
    }
    // Writing starts only after every check has passed, so a refused value leaves no half-applied
    // sort settings.
    StatusPutSigned(ctx, Item::zdmSortType, type);
    if (sheets) {
        StatusPutSigned(ctx, Item::zdmExtOutput2SeparationSheet, sheet);
        if (sheet == 1) StatusPutSigned(ctx, Item::zdmSeparationSheetCycle, cycle);
    }
    StatusPutSigned(ctx, Item::zdmFuncSelectSort, sw);
    return 1;
}

LONG ApiVerifySort(DWORD session, DWORD id, BYTE* record, BYTE*, LONG) {
    SettingsContext* ctx = StatusChangeContext(session, record);
    if (ctx == nullptr) return -1;
    if (RecordI32(record, kSwitchOffset) == 0) return 1;
    if (StatusGetSigned(ctx, Item::zdmFuncSelectSort) == 0) return -1;
    const DWORD v = StatusRecordSetVersion(id, record, ApiGetLevel());
    // Only the separation sheet is compared besides the switch; a differing sort type or cycle
    // does not fail the check.
    if (v >= 2 && StatusCapsGate(session, kCapsSeparationCycle) &&
        RecordI32(record, 8) != StatusGetSigned(ctx, Item::zdmExtOutput2SeparationSheet))
        return -1;
    return 1;
}

LONG ApiGetSort(DWORD session, DWORD id, BYTE* record, DWORD version) {
    SettingsContext* ctx = nullptr;
    DWORD size = 32;
    const DWORD v = StatusBeginGet(session, id, version, &ctx, &size);
    if (v == 0) return -1;
    // Asking for the size with a null record still needs a valid session and version, because
    // StatusBeginGet has run by now.
    if (record == nullptr) return 32;
    PutRecordU32(record, 4, static_cast<DWORD>(StatusGetSigned(ctx, Item::zdmSortType)));
    // A version 1 record keeps its bytes at 8 and 12 untouched; a later version without the
    // capability gets 0 in both.
    if (v >= 2) {
        const bool sheets = StatusCapsGate(session, kCapsSeparationCycle);
        PutRecordU32(record, 8,
                     sheets ? static_cast<DWORD>(StatusGetSigned(ctx, Item::zdmExtOutput2SeparationSheet)) : 0);
        PutRecordU32(record, 12, sheets ? static_cast<DWORD>(StatusGetSigned(ctx, Item::zdmSeparationSheetCycle)) : 0);
    }
    PutRecordU32(record, kSwitchOffset, static_cast<DWORD>(StatusGetSigned(ctx, Item::zdmFuncSelectSort)));
    return 32;
}

// ---- 20 staple, 21 punch, 51 fold ----

namespace {
// The 0 for other ids makes both the set and the get below answer -1.
WORD TypeItemOf(DWORD id) {
    switch (id) {
    case 20: return Item::zdmStapleType;
    case 21: return Item::zdmPunchType;
    case 51: return Item::zdmFoldType;
    default: return 0;
    }
}
}  // namespace

LONG ApiSetFinishing(DWORD session, DWORD id, BYTE* record, BYTE*, LONG) {
    SettingsContext* ctx = ApiSessionContext(session);
    const WORD sw = StatusSwitchOf(id);
    const WORD typeItem = TypeItemOf(id);
    if (ctx == nullptr || record == nullptr || sw == 0 || typeItem == 0) return -1;
    const LONG word = RecordI32(record, kSwitchOffset);
    // Switching off clears the switch only; the stored type remains and is still reported by
    // ApiGetFinishing.
    if (word == 0) {
        StatusPutSigned(ctx, sw, 0);
        return 1;
    }
    const LONG type = RecordI32(record, 4);
    // The type is checked against the current settings first, and only then tried with the switch
    // on.
    if (!StatusIsAcceptedValue(ctx, typeItem, type) || !ApiTryWithSwitchOn(session, ctx, id, sw, typeItem, type))
        return -1;
    // The trial put the device mode back, so type and switch are written here for good.
    StatusPutSigned(ctx, typeItem, type);
    StatusPutSigned(ctx, sw, word);
    return 1;
}

LONG ApiGetFinishing(DWORD session, DWORD id, BYTE* record, DWORD) {
    SettingsContext* ctx = ApiSessionContext(session);
    const WORD sw = StatusSwitchOf(id);
    const WORD typeItem = TypeItemOf(id);
    if (ctx == nullptr || sw == 0 || typeItem == 0) return -1;
    if (record != nullptr) {
        PutRecordU32(record, 4, static_cast<DWORD>(StatusGetSigned(ctx, typeItem)));
        PutRecordU32(record, kSwitchOffset, static_cast<DWORD>(StatusGetSigned(ctx, sw)));
    }
    return 32;
}

// ---- 79 folding ----

namespace {
constexpr LONG kFoldingOff = 255;
constexpr DWORD kFoldingPunchBit = 0x1;
constexpr DWORD kFoldingCornerBit = 0x2;
// The sub-type setting of a folding type, 0 for types without one.
WORD FoldingSubTypeItem(LONG type) {
    switch (type) {
    case 5: return Item::zdmFoldingLongFanType;
    case 6: return Item::zdmFoldingCustomType;
    case 7: return Item::zdmFoldingProgramType;
    default: return 0;
    }
}
}  // namespace

LONG ApiSetFolding(DWORD session, DWORD id, BYTE* record, BYTE*, LONG) {
    SettingsContext* ctx = StatusChangeContext(session, record);
    if (ctx == nullptr) return -1;
    const LONG type = RecordI32(record, 4);
    // Type 255 clears just the switch and keeps the stored type, sub-type, punch and corner. If
    // the id has no switch, 255 goes through the checks below like any other type.
    if (type == kFoldingOff && StatusSwitchOf(id) != 0) {
        StatusPutSigned(ctx, Item::zdmFunc2SelectFolding, 0);
        return 1;
    }
    const LONG sub = RecordI32(record, 8);
    const DWORD bits = RecordU32(record, 12);
    const LONG punch = (bits & kFoldingPunchBit) ? 1 : 0;
    const LONG corner = (bits & kFoldingCornerBit) ? 1 : 0;
    const WORD subItem = FoldingSubTypeItem(type);
    // All checks come before the first write. The sub-type at 8 matters only for types 5, 6 and 7:
    // type 6 with sub 2 and bits 3 stores folding type 6, custom type 2, punch 1 and corner 1.
    if (!StatusIsAcceptedValue(ctx, Item::zdmFunc2SelectFolding, 1) ||
        !StatusIsAcceptedValue(ctx, Item::zdmFunc2SelectFoldingPunch, punch) ||
        !StatusIsAcceptedValue(ctx, Item::zdmFunc2SelectFoldingCorner, corner) ||
        !StatusIsAcceptedValue(ctx, Item::zdmFoldingType, type) ||
        (subItem != 0 && !StatusIsAcceptedValue(ctx, subItem, sub)))
        return -1;
    StatusPutSigned(ctx, Item::zdmFunc2SelectFolding, type != kFoldingOff ? 1 : 0);
    StatusPutSigned(ctx, Item::zdmFunc2SelectFoldingPunch, punch);
    StatusPutSigned(ctx, Item::zdmFunc2SelectFoldingCorner, corner);
    StatusPutSigned(ctx, Item::zdmFoldingType, type);
    if (subItem != 0) StatusPutSigned(ctx, subItem, sub);
    return 1;
}

LONG ApiGetFolding(DWORD session, DWORD, BYTE* record, DWORD) {
    SettingsContext* ctx = ApiSessionContext(session);
    if (ctx == nullptr) return -1;
    if (record == nullptr) return 32;
    const bool on = StatusGetSigned(ctx, Item::zdmFunc2SelectFolding) != 0;
    const LONG type = StatusGetSigned(ctx, Item::zdmFoldingType);
    const WORD subItem = FoldingSubTypeItem(type);
    // While the switch is off the caller sees 255, though the sub-type at 8 still follows the
    // stored type: stored type 6 gives 255 at 4 and the custom type at 8.
    PutRecordU32(record, 4, on ? static_cast<DWORD>(type) : static_cast<DWORD>(kFoldingOff));
    PutRecordU32(record, 8, subItem != 0 ? static_cast<DWORD>(StatusGetSigned(ctx, subItem)) : 0);
    DWORD bits = 0;
    // Only a stored value of exactly 1 sets a bit.
    if (StatusGetSigned(ctx, Item::zdmFunc2SelectFoldingPunch) == 1) bits |= kFoldingPunchBit;
    if (StatusGetSigned(ctx, Item::zdmFunc2SelectFoldingCorner) == 1) bits |= kFoldingCornerBit;
    PutRecordU32(record, 12, bits);
    return 32;
}
