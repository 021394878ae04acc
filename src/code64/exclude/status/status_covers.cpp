// Front cover (12), mark paper (13), back cover (64), reverse cover (65) and the media
// type of every cover kind (66). All use the 32-byte value record: the type or mode at
// 4, the tray at 8, the printed-side-outside flag at 12 and the switch word at 28.
#include "api/api_checks.h"
#include "api/api_frame.h"
#include "model/validity.h"
#include "status/status_common.h"
#include "status/status_handlers.h"
#include "status/status_records.h"

namespace {

// Compared with the front cover's type word, unlike the 3 below, which is a mode of the back
// cover.
constexpr DWORD kCoverTypeHiddenCheck = 3;  // the front-cover type the model may hide
constexpr DWORD kBackCoverDuplexMode = 3;

// The cover-type rule while duplex is on with one of the booklet duplex types.
bool IsBookletDuplex(const SettingsContext* ctx) {
    // The duplex switch is asked first, because a duplex type can still be stored while duplex is
    // off.
    if (StatusGet(ctx, Item::zdmFuncSelectDuplex) == 0) return false;
    const DWORD type = StatusGet(ctx, Item::zdmDuplexType);
    return type == 17 || type == 18 || type == 19;
}

// The value's public id names a value of the setting that is available.
bool PublicValueAvailable(SettingsContext* ctx, WORD setting, DWORD publicId) {
    // The availability check works on the value's key, not on its public id. A key of 0 means that
    // no value was found and ends the test before that check.
    const WORD key = ApiFindValueByPublicId(ctx, setting, static_cast<WORD>(publicId));
    return key != 0 && ApiIsValueAvailable(ctx, setting, key, kApiCheckJudge | kApiCheckItem);
}

// The model's verdict on one value under the settings as they stand in the context, so callers put
// the settings it should depend on in place first. The answer is 0 when the context has no such
// item.
LONG ValueState(SettingsContext* ctx, WORD setting, DWORD value) {
    ItemDescriptor* d = CfgFindItem(ctx, setting);
    return d ? CfgCheckItemValue(d, setting, static_cast<LONG>(value), ctx) : 0;
}

// Puts a device-mode copy back on every way out.
class DevmodeCopy {
public:
    // Saves the device mode and leaves the context itself in use: writes made while this object
    // lives go to the real settings, and the saved bytes are what comes back. Test ok() before the
    // first trial write, since without a snapshot there is nothing to put back.
    explicit DevmodeCopy(SettingsContext* ctx) : ctx_(ctx), copy_(ApiSnapshotDevmode(ctx)) {}
    ~DevmodeCopy() { ApiRestoreDevmode(ctx_, copy_, TRUE); }
    // Not copyable, because two objects holding one snapshot would each restore it.
    DevmodeCopy(const DevmodeCopy&) = delete;
    DevmodeCopy& operator=(const DevmodeCopy&) = delete;
    bool ok() const { return copy_ != nullptr; }

private:
    // Borrowed; the context must outlive this object, as the destructor uses it.
    SettingsContext* ctx_;
    BYTE* copy_;
};

// The two items with a function switch, a type and a tray.
struct SwitchedCover {
    // Only used to look up the function switch, which can be missing; the handlers then work on
    // type and tray alone.
    DWORD statusId;
    WORD type, tray;
};
constexpr SwitchedCover kFront{12, Item::zdmCoverType, Item::zdmCoverInputTray};
constexpr SwitchedCover kMark{13, Item::zdmMarkPaperType, Item::zdmMPInputTray};

// SET of a switched cover: switch word 0 turns the function off; otherwise type and tray
// must be accepted values and pass the item's own test, then both are written and the
// switch takes the switch word.
LONG SetSwitched(DWORD session, const SwitchedCover& cover, const BYTE* record,
                 bool (*typeOffered)(SettingsContext* ctx, DWORD type, DWORD tray)) {
    SettingsContext* ctx = StatusContext(session);
    if (ctx == nullptr || record == nullptr) return -1;
    const WORD switchSetting = ApiFindFunctionSwitch(static_cast<LONG>(cover.statusId), nullptr);
    const DWORD switchWord = RecordU32(record, kSwitchOffset);
    // Off leaves type and tray as stored and does not check the record's values. An item without a
    // function switch cannot be turned off this way, so a switch word of 0 goes on to the type and
    // tray checks.
    if (switchSetting != 0 && switchWord == 0) {
        StatusPut(ctx, switchSetting, 0);
        return 1;
    }
    const DWORD type = RecordU32(record, kValueOffset);
    const DWORD tray = RecordU32(record, kValue2Offset);
    if (!StatusIsAcceptedValue(ctx, cover.type, type) || !StatusIsAcceptedValue(ctx, cover.tray, tray)) return -1;
    // The item's own test runs before the lasting writes. It may change settings for a trial, but
    // must have put them back by the time it returns.
    if (!typeOffered(ctx, type, tray)) return -1;
    StatusPut(ctx, cover.type, type);
    StatusPut(ctx, cover.tray, tray);
    // The record's word is stored as it is; it cannot be 0 here, because that case returned above.
    if (switchSetting != 0) StatusPut(ctx, switchSetting, switchWord);
    return 1;
}

// A record with switch word 0 is answered before anything stored is compared. Otherwise the stored
// switch must be on, with any nonzero value, and type and tray must both equal the record's words.
LONG VerifySwitched(DWORD session, const SwitchedCover& cover, const BYTE* record) {
    SettingsContext* ctx = StatusContext(session);
    if (ctx == nullptr || record == nullptr) return -1;
    const WORD switchSetting = ApiFindFunctionSwitch(static_cast<LONG>(cover.statusId), nullptr);
    if (switchSetting != 0) {
        if (RecordU32(record, kSwitchOffset) == 0) return 1;
        if (StatusGet(ctx, switchSetting) == 0) return -1;
    }
    return RecordU32(record, kValueOffset) == StatusGet(ctx, cover.type) &&
                   RecordU32(record, kValue2Offset) == StatusGet(ctx, cover.tray)
               ? 1
               : -1;
}

// A null record is a size query and gets only the record size. The switch word is filled only for
// an item that has a function switch; otherwise the caller's word stays as it was.
LONG GetSwitched(DWORD session, const SwitchedCover& cover, BYTE* record) {
    SettingsContext* ctx = StatusContext(session);
    if (ctx == nullptr) return -1;
    if (record != nullptr) {
        const WORD switchSetting = ApiFindFunctionSwitch(static_cast<LONG>(cover.statusId), nullptr);
        PutRecordU32(record, kValueOffset, StatusGet(ctx, cover.type));
        PutRecordU32(record, kValue2Offset, StatusGet(ctx, cover.tray));
        if (switchSetting != 0) PutRecordU32(record, kSwitchOffset, StatusGet(ctx, switchSetting));
    }
    return kValueRecordSize;
}

// Back and reverse cover: mode -> type, 0 for a mode without one.
struct ModeCover {
    // The switch setting is named here directly, so these covers need no lookup by status id.
    WORD switchSetting, type, tray;
    DWORD maxMode;
    // Entry 0 is not a mode, since mode 0 means the cover is off, and entries above maxMode are
    // filler.
    DWORD types[4];  // type of modes 1..maxMode (index = mode)
};
// Back cover mode 1 is stored as type 0, mode 2 as type 2 and mode 3 as type 3. For the reverse
// cover, modes 1 and 2 equal their types.
constexpr ModeCover kBack{Item::zdmFuncSelectBack, Item::zdmBackCoverType, Item::zdmBackCoverInputTray, 3, {0, 0, 2, 3}};
constexpr ModeCover kReverse{Item::zdmFuncSelectReverseCover, Item::zdmReverseCoverType, Item::zdmReverseCoverInputTray, 2,
                             {0, 1, 2, 0}};

// The answer depends on the settings in the context at the time of the call: SetModeCover asks
// during its trial, with the new cover in place, and VerifyModeCover asks on the stored settings.
bool OutsideFlagOffered(SettingsContext* ctx) {
    return ApiIsValueAvailable(ctx, Item::zdmExtOutput2ReverseCoverOutside, 0, kApiCheckJudge | kApiCheckItem) != FALSE;
}

// Tries the new cover on the live settings, puts them back, and repeats the writes for good only
// when every check has passed. A refusal therefore leaves the settings as they were.
LONG SetModeCover(DWORD session, const ModeCover& cover, const BYTE* record) {
    SettingsContext* ctx = StatusContext(session);
    if (ctx == nullptr || record == nullptr) return -1;
    const DWORD mode = RecordU32(record, kValueOffset);
    if (mode == 0) {
        StatusPut(ctx, cover.switchSetting, 0);
        return 1;
    }
    // Also guards the table lookup below, as the mode is used as an index into types.
    if (mode > cover.maxMode) return -1;
    // The back cover is recognised by the address of its table entry, so callers must pass kBack
    // itself; a copy with equal contents would lose the duplex rule.
    const bool duplexMode = &cover == &kBack && mode == kBackCoverDuplexMode;
    // Back cover mode 3 needs duplex to be on; with duplex off it is refused as a conflict before
    // any trial starts.
    if (duplexMode && StatusGet(ctx, Item::zdmFuncSelectDuplex) == 0) {
        ApiSetLastError(session, kApiErrConflict);
        return -1;
    }
    const DWORD tray = RecordU32(record, kValue2Offset);
    const DWORD outside = RecordU32(record, kValue3Offset);
    if (!StatusIsAcceptedValue(ctx, cover.tray, tray)) return -1;
    const DWORD type = cover.types[mode];
    // Declared outside the block because the answer is found during the trial but needed after the
    // settings have been put back.
    bool offered = false;
    {
        // The checks run on a copy of the settings with the cover on and its tray set.
        DevmodeCopy copy(ctx);
        if (!copy.ok()) return -1;
        StatusPut(ctx, cover.switchSetting, 1);
        StatusPut(ctx, cover.tray, tray);
        // The hidden state is asked with the cover on and its tray set, but before the type is
        // written. The early return still restores the settings through the destructor.
        if (duplexMode && ValueState(ctx, cover.type, type) == kValidityHidden) {
            ApiSetLastError(session, kApiErrConflict);
            return -1;
        }
        StatusPut(ctx, cover.type, type);
        // Asked last, once switch, tray and type all hold their new values. The record's outside
        // flag is checked only when the setting is offered.
        offered = OutsideFlagOffered(ctx);
        if (offered && !StatusIsAcceptedValue(ctx, Item::zdmExtOutput2ReverseCoverOutside, outside)) return -1;
    }
    // The closing brace above has undone the trial, so the same values are written again, this
    // time to stay.
    StatusPut(ctx, cover.switchSetting, 1);
    StatusPut(ctx, cover.type, type);
    StatusPut(ctx, cover.tray, tray);
    // When the flag is not offered, the record's word is ignored and the stored flag keeps its
    // value.
    if (offered) StatusPut(ctx, Item::zdmExtOutput2ReverseCoverOutside, outside);
    return 1;
}

LONG VerifyModeCover(DWORD session, const ModeCover& cover, const BYTE* record) {
    SettingsContext* ctx = StatusContext(session);
    if (ctx == nullptr || record == nullptr) return -1;
    const DWORD mode = RecordU32(record, kValueOffset);
    // Off is compared with the stored switch here, unlike in VerifySwitched, which accepts an off
    // record without reading it.
    if (mode == 0) return StatusGet(ctx, cover.switchSetting) == 0 ? 1 : -1;
    // The mode's upper limit is tested first, so the table is not read past its last valid mode.
    if (mode > cover.maxMode || StatusGet(ctx, cover.type) != cover.types[mode]) return -1;
    if (RecordU32(record, kValue2Offset) != StatusGet(ctx, cover.tray)) return -1;
    if (OutsideFlagOffered(ctx) && RecordU32(record, kValue3Offset) != StatusGet(ctx, Item::zdmExtOutput2ReverseCoverOutside))
        return -1;
    return 1;
}

LONG GetModeCover(DWORD session, const ModeCover& cover, BYTE* record) {
    SettingsContext* ctx = StatusContext(session);
    if (ctx == nullptr) return -1;
    if (record == nullptr) return kValueRecordSize;
    // With the cover off the mode is 0 whatever type is stored; tray and outside flag are still
    // reported below.
    if (StatusGet(ctx, cover.switchSetting) == 0) {
        PutRecordU32(record, kValueOffset, 0);
    } else {
        // A type outside the mapping leaves the caller's mode word as it was.
        const DWORD type = StatusGet(ctx, cover.type);
        // Starts at 1 because entry 0 is not a mode. For the back cover a stored type 0 thus gives
        // mode 1, and type 3 gives mode 3.
        for (DWORD mode = 1; mode <= cover.maxMode; ++mode) {
            if (cover.types[mode] == type) {
                PutRecordU32(record, kValueOffset, mode);
                break;
            }
        }
    }
    PutRecordU32(record, kValue2Offset, StatusGet(ctx, cover.tray));
    PutRecordU32(record, kValue3Offset, StatusGet(ctx, Item::zdmExtOutput2ReverseCoverOutside));
    return kValueRecordSize;
}

}  // namespace

// The lambda captures nothing, which lets it pass as the plain function pointer SetSwitched takes.
// It runs after type and tray have passed the acceptance rule.
LONG StatusSetFrontCover(DWORD session, DWORD, BYTE* record, BYTE*, LONG) {
    return SetSwitched(session, kFront, record, [](SettingsContext* ctx, DWORD type, DWORD tray) {
        // The type is judged with the new tray in place, on a copy of the settings.
        DevmodeCopy copy(ctx);
        if (!copy.ok()) return false;
        StatusPut(ctx, kFront.tray, tray);
        // Only type 3 is tested for being hidden; the general acceptance rule lets hidden values
        // pass.
        if (type == kCoverTypeHiddenCheck && ValueState(ctx, kFront.type, type) == kValidityHidden) return false;
        // The public-id test applies only under duplex types 17, 18 and 19. The result is worked
        // out before the destructor restores the settings, so it still reflects the new tray.
        return !IsBookletDuplex(ctx) || PublicValueAvailable(ctx, kFront.type, type);
    });
}

LONG StatusVerifyFrontCover(DWORD session, DWORD, BYTE* record, BYTE*, LONG) { return VerifySwitched(session, kFront, record); }
LONG StatusGetFrontCover(DWORD session, DWORD, BYTE* record, DWORD) { return GetSwitched(session, kFront, record); }

// Unlike the front cover, the type is judged on the settings as they are, without putting the new
// tray in place, so no snapshot is needed.
LONG StatusSetMarkPaper(DWORD session, DWORD, BYTE* record, BYTE*, LONG) {
    return SetSwitched(session, kMark, record, [](SettingsContext* ctx, DWORD type, DWORD) {
        return PublicValueAvailable(ctx, kMark.type, type);
    });
}

LONG StatusVerifyMarkPaper(DWORD session, DWORD, BYTE* record, BYTE*, LONG) { return VerifySwitched(session, kMark, record); }
LONG StatusGetMarkPaper(DWORD session, DWORD, BYTE* record, DWORD) { return GetSwitched(session, kMark, record); }

LONG StatusSetBackCover(DWORD session, DWORD, BYTE* record, BYTE*, LONG) { return SetModeCover(session, kBack, record); }
LONG StatusVerifyBackCover(DWORD session, DWORD, BYTE* record, BYTE*, LONG) { return VerifyModeCover(session, kBack, record); }
LONG StatusGetBackCover(DWORD session, DWORD, BYTE* record, DWORD) { return GetModeCover(session, kBack, record); }
LONG StatusSetReverseCover(DWORD session, DWORD, BYTE* record, BYTE*, LONG) { return SetModeCover(session, kReverse, record); }
LONG StatusVerifyReverseCover(DWORD session, DWORD, BYTE* record, BYTE*, LONG) {
    return VerifyModeCover(session, kReverse, record);
}
LONG StatusGetReverseCover(DWORD session, DWORD, BYTE* record, DWORD) { return GetModeCover(session, kReverse, record); }

// One media type serves all five cover kinds. It is checked against the front cover's setting only
// and then written to each of them.
LONG StatusSetCoverMedia(DWORD session, DWORD, BYTE* record, BYTE*, LONG) {
    SettingsContext* ctx = StatusContext(session);
    if (ctx == nullptr || record == nullptr) return -1;
    const DWORD media = RecordU32(record, kValueOffset);
    if (!StatusIsAcceptedValue(ctx, Item::zdmCoverMediaType, media)) return -1;
    for (WORD setting : {Item::zdmCoverMediaType, Item::zdmBackCoverMediaType, Item::zdmMPInputMediaType,
                         Item::zdmChapterMediaType, Item::zdmReverseCoverMediaType})
        StatusPut(ctx, setting, media);
    return 1;
}

// Reads the mark-paper setting as the representative, since the setter gives all five the same
// value. A null record asks for the size only.
LONG StatusGetCoverMedia(DWORD session, DWORD, BYTE* record, DWORD) {
    SettingsContext* ctx = StatusContext(session);
    if (ctx == nullptr) return -1;
    if (record != nullptr) PutRecordU32(record, kValueOffset, StatusGet(ctx, Item::zdmMPInputMediaType));
    return kValueRecordSize;
}
