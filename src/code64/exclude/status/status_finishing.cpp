// Finishing items: 19 sorting with separation sheets, 20 staple, 21 punch, 51 fold,
// 79 folding; the trial of a value with its function switch on, and the VERIFY of the
// items whose check is the switch alone.
#include "caps/devmode_export.h"
#include "session/devmode_merge.h"
#include "status/status_b_util.h"
#include "status/status_handlers_b.h"

using namespace statusb;

namespace {
constexpr DWORD kStatusDuplex = 15;
constexpr DWORD kCapsSeparationCycle = 76;
}  // namespace

BOOL ApiTryWithSwitchOn(DWORD session, SettingsContext* ctx, DWORD statusId, WORD switchItem, WORD item, LONG value) {
    if (ctx == nullptr) return FALSE;
    if (Get(ctx, switchItem) != 0) return TRUE;
    BYTE* snapshot = ApiSnapshotDevmode(ctx);
    if (snapshot == nullptr) {
        ApiSetLastError(session, kApiErrGeneral);
        return FALSE;
    }
    // The trial runs on the context's own device mode; the copy goes back in every case.
    Set(ctx, switchItem, 1);
    Set(ctx, item, value);
    if (statusId == kStatusDuplex) CfgSyncPublicDuplex(ctx->devmode, ctx);
    ApplyItemActions(ctx, switchItem);
    if (statusId == kStatusDuplex) CfgSyncPublicDuplex(ctx->devmode, ctx);
    ApiMergeDevmode(ctx, nullptr);
    const bool held = Get(ctx, switchItem) != 0 && Accepted(ctx, item, value);
    ApiRestoreDevmode(ctx, snapshot, TRUE);
    return held ? TRUE : FALSE;
}

LONG ApiVerifySwitchOnly(DWORD session, DWORD id, BYTE* record, BYTE*, LONG) {
    SettingsContext* ctx = ApiSessionContext(session);
    const WORD sw = SwitchOf(id);
    if (ctx == nullptr || record == nullptr || sw == 0) return -1;
    return I32(record, kSwitchWord) == 0 || Get(ctx, sw) != 0 ? 1 : -1;
}

// ---- 19 sorting ----

LONG ApiSetSort(DWORD session, DWORD id, BYTE* record, BYTE*, LONG) {
    SettingsContext* ctx = ChangeContext(session, record);
    if (ctx == nullptr) return -1;
    const DWORD v = SetVersion(id, record, ApiGetLevel());
    if (v == 0) return -1;
    if (SwitchedOff(ctx, record, Item::zdmFuncSelectSort)) return 1;
    const LONG sw = I32(record, kSwitchWord);
    const LONG type = I32(record, 4);
    const LONG sheet = I32(record, 8);
    const LONG cycle = I32(record, 12);
    if (!Accepted(ctx, Item::zdmSortType, type)) return -1;
    const bool sheets = v >= 2 && CapsOffered(session, kCapsSeparationCycle);
    if (sheets) {
        if (!Accepted(ctx, Item::zdmExtOutput2SeparationSheet, sheet)) return -1;
        if (sheet == 1 && !Accepted(ctx, Item::zdmSeparationSheetCycle, cycle)) return -1;
    }
    Set(ctx, Item::zdmSortType, type);
    if (sheets) {
        Set(ctx, Item::zdmExtOutput2SeparationSheet, sheet);
        if (sheet == 1) Set(ctx, Item::zdmSeparationSheetCycle, cycle);
    }
    Set(ctx, Item::zdmFuncSelectSort, sw);
    return 1;
}

LONG ApiVerifySort(DWORD session, DWORD id, BYTE* record, BYTE*, LONG) {
    SettingsContext* ctx = ChangeContext(session, record);
    if (ctx == nullptr) return -1;
    if (I32(record, kSwitchWord) == 0) return 1;
    if (Get(ctx, Item::zdmFuncSelectSort) == 0) return -1;
    const DWORD v = SetVersion(id, record, ApiGetLevel());
    if (v >= 2 && CapsOffered(session, kCapsSeparationCycle) &&
        I32(record, 8) != Get(ctx, Item::zdmExtOutput2SeparationSheet))
        return -1;
    return 1;
}

LONG ApiGetSort(DWORD session, DWORD id, BYTE* record, DWORD version) {
    SettingsContext* ctx = nullptr;
    DWORD size = 32;
    const DWORD v = BeginGet(session, id, version, &ctx, &size);
    if (v == 0) return -1;
    if (record == nullptr) return 32;
    Put32(record, 4, static_cast<DWORD>(Get(ctx, Item::zdmSortType)));
    if (v >= 2) {
        const bool sheets = CapsOffered(session, kCapsSeparationCycle);
        Put32(record, 8, sheets ? static_cast<DWORD>(Get(ctx, Item::zdmExtOutput2SeparationSheet)) : 0);
        Put32(record, 12, sheets ? static_cast<DWORD>(Get(ctx, Item::zdmSeparationSheetCycle)) : 0);
    }
    Put32(record, kSwitchWord, static_cast<DWORD>(Get(ctx, Item::zdmFuncSelectSort)));
    return 32;
}

// ---- 20 staple, 21 punch, 51 fold ----

namespace {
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
    const WORD sw = SwitchOf(id);
    const WORD typeItem = TypeItemOf(id);
    if (ctx == nullptr || record == nullptr || sw == 0 || typeItem == 0) return -1;
    const LONG word = I32(record, kSwitchWord);
    if (word == 0) {
        Set(ctx, sw, 0);
        return 1;
    }
    const LONG type = I32(record, 4);
    if (!Accepted(ctx, typeItem, type) || !ApiTryWithSwitchOn(session, ctx, id, sw, typeItem, type)) return -1;
    Set(ctx, typeItem, type);
    Set(ctx, sw, word);
    return 1;
}

LONG ApiGetFinishing(DWORD session, DWORD id, BYTE* record, DWORD) {
    SettingsContext* ctx = ApiSessionContext(session);
    const WORD sw = SwitchOf(id);
    const WORD typeItem = TypeItemOf(id);
    if (ctx == nullptr || sw == 0 || typeItem == 0) return -1;
    if (record != nullptr) {
        Put32(record, 4, static_cast<DWORD>(Get(ctx, typeItem)));
        Put32(record, kSwitchWord, static_cast<DWORD>(Get(ctx, sw)));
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
    SettingsContext* ctx = ChangeContext(session, record);
    if (ctx == nullptr) return -1;
    const LONG type = I32(record, 4);
    if (type == kFoldingOff && SwitchOf(id) != 0) {
        Set(ctx, Item::zdmFunc2SelectFolding, 0);
        return 1;
    }
    const LONG sub = I32(record, 8);
    const DWORD bits = U32(record, 12);
    const LONG punch = (bits & kFoldingPunchBit) ? 1 : 0;
    const LONG corner = (bits & kFoldingCornerBit) ? 1 : 0;
    const WORD subItem = FoldingSubTypeItem(type);
    if (!Accepted(ctx, Item::zdmFunc2SelectFolding, 1) || !Accepted(ctx, Item::zdmFunc2SelectFoldingPunch, punch) ||
        !Accepted(ctx, Item::zdmFunc2SelectFoldingCorner, corner) || !Accepted(ctx, Item::zdmFoldingType, type) ||
        (subItem != 0 && !Accepted(ctx, subItem, sub)))
        return -1;
    Set(ctx, Item::zdmFunc2SelectFolding, type != kFoldingOff ? 1 : 0);
    Set(ctx, Item::zdmFunc2SelectFoldingPunch, punch);
    Set(ctx, Item::zdmFunc2SelectFoldingCorner, corner);
    Set(ctx, Item::zdmFoldingType, type);
    if (subItem != 0) Set(ctx, subItem, sub);
    return 1;
}

LONG ApiGetFolding(DWORD session, DWORD, BYTE* record, DWORD) {
    SettingsContext* ctx = ApiSessionContext(session);
    if (ctx == nullptr) return -1;
    if (record == nullptr) return 32;
    const bool on = Get(ctx, Item::zdmFunc2SelectFolding) != 0;
    const LONG type = Get(ctx, Item::zdmFoldingType);
    const WORD subItem = FoldingSubTypeItem(type);
    Put32(record, 4, on ? static_cast<DWORD>(type) : static_cast<DWORD>(kFoldingOff));
    Put32(record, 8, subItem != 0 ? static_cast<DWORD>(Get(ctx, subItem)) : 0);
    DWORD bits = 0;
    if (Get(ctx, Item::zdmFunc2SelectFoldingPunch) == 1) bits |= kFoldingPunchBit;
    if (Get(ctx, Item::zdmFunc2SelectFoldingCorner) == 1) bits |= kFoldingCornerBit;
    Put32(record, 12, bits);
    return 32;
}
