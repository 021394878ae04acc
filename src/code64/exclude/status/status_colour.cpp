// Colour and print-quality items: 35 CMYK planes; the colour adjustments 39 colour mode,
// 40 brightness, 41 contrast, 42 saturation, 46 colour revision, 267 ICM intent and
// 269 colour-matching mode; 43 colour balance; 262 print-quality macros; 264 toner save.
//
// With adjustment by object on (zdmAdjustMode 1), a colour value is stored in the variant
// of the object zdmAdjustObject names (text, line art, image) instead of the setting itself.
#include "api/api_checks.h"
#include "api/api_frame.h"
#include "qsvl/presets.h"
#include "status/status_common.h"
#include "status/status_handlers_b.h"
#include "store/presets.h"

namespace {

constexpr DWORD kCapsColourModes = 61;
constexpr DWORD kCapsPrintMacros = 266;
constexpr DWORD kCapsBalanceMacros = 268;
constexpr DWORD kCapsTonerSavePlace = 274;
constexpr DWORD kCapsTonerSaveValues = 275;
constexpr DWORD kCapsIcmIntent = 278;
constexpr DWORD kCapsColourMatchingModes = 281;

constexpr DWORD kStatusColourMode = 39;
constexpr DWORD kStatusIcmIntent = 267;
constexpr DWORD kStatusColourMatching = 269;

constexpr LONG kColourModeByObjectOnly = 255;  // a colour mode only images may take
constexpr LONG kAdjustImage = 2;
constexpr LONG kFirstProfileMode = 200;        // colour-matching modes from here name profiles
constexpr LONG kTonerSaveOnUserDialog = 2;     // toner save sits on the user-settings dialog

// Quality macros: user print macros from 32 name the user's quality sets (set = macro - 32);
// macro 160 is the interface's own quality set 128.
constexpr LONG kFirstUserMacro = 32;
constexpr LONG kInterfaceMacro = 160;
constexpr LONG kInterfaceQualitySet = 128;

// Maps a status id to its plain setting, the one without an object variant. The colour adjustment
// handlers treat 0 as an id they do not serve and refuse it.
WORD AdjustBase(DWORD id) {
    switch (id) {
    case 39: return Item::zdmColorMode;
    case 40: return Item::zdmBrightness;
    case 41: return Item::zdmContrast;
    case 42: return Item::zdmSaturation;
    case 46: return Item::zdmQualityFuncColorRevision;
    case 267: return Item::zdmICMIntent;
    case 269: return Item::zdmColorMatchingMode;
    default: return 0;
    }
}

// The capability an item's GET and SET need, 0 for none.
DWORD AdjustCaps(DWORD id) {
    if (id == kStatusIcmIntent) return kCapsIcmIntent;
    if (id == kStatusColourMatching) return kCapsColourMatchingModes;
    return 0;
}

// A list capability counts as offered when its answer is neither -1 nor 0.
bool ListOffered(SettingsContext* ctx, DWORD capsId) {
    const LONG a = StatusCapsDirect(ctx, capsId, nullptr);
    return a != -1 && a != 0;
}

// The order is the record layout: cyan, magenta, yellow and black sit at offsets 4, 8, 12 and 16.
// Reordering the array would swap planes for the callers.
constexpr WORD kPlanes[] = {Item::zdmPlaneUseCMYKCyan, Item::zdmPlaneUseCMYKMagenta, Item::zdmPlaneUseCMYKYellow,
                            Item::zdmPlaneUseCMYKBlack};
// Also in record order: the three plain values are the 16-bit fields at offsets 8, 10 and 12.
constexpr WORD kBalance[] = {Item::zdmColorBalanceR, Item::zdmColorBalanceG, Item::zdmColorBalanceB};

}  // namespace

// ---- 35 planes ----

LONG ApiSetPlanes(DWORD session, DWORD, BYTE* record, BYTE*, LONG) {
    SettingsContext* ctx = StatusChangeContext(session, record);
    if (ctx == nullptr) return -1;
    bool any = false;
    for (size_t i = 0; i < 4; ++i) {
        const LONG v = RecordI32(record, 4 + 4 * i);
        any = any || v != 0;
        if (!StatusIsAcceptedValue(ctx, kPlanes[i], v)) return -1;
    }
    // At least one plane has to be in use; a record with four zeros is refused even if each zero
    // is an accepted value.
    if (!any) return -1;
    for (size_t i = 0; i < 4; ++i) StatusPutSigned(ctx, kPlanes[i], RecordI32(record, 4 + 4 * i));
    return 1;
}

LONG ApiVerifyPlanes(DWORD session, DWORD, BYTE* record, BYTE*, LONG) {
    SettingsContext* ctx = StatusChangeContext(session, record);
    if (ctx == nullptr) return -1;
    for (size_t i = 0; i < 4; ++i)
        if (RecordI32(record, 4 + 4 * i) != StatusGetSigned(ctx, kPlanes[i])) return -1;
    return 1;
}

// A null record is a question for the size, so the answer is 32 with or without a buffer.
LONG ApiGetPlanes(DWORD session, DWORD, BYTE* record, DWORD) {
    SettingsContext* ctx = ApiSessionContext(session);
    if (ctx == nullptr) return -1;
    if (record != nullptr)
        for (size_t i = 0; i < 4; ++i)
            PutRecordU32(record, 4 + 4 * i, static_cast<DWORD>(StatusGetSigned(ctx, kPlanes[i])));
    return 32;
}

// ---- colour adjustments ----

LONG ApiSetColourAdjust(DWORD session, DWORD id, BYTE* record, BYTE*, LONG) {
    SettingsContext* ctx = ApiSessionContext(session);
    const WORD base = AdjustBase(id);
    if (ctx == nullptr || record == nullptr || base == 0) return -1;
    // The field is a signed 16-bit number: the bytes FF FF mean -1.
    const LONG value = RecordI16(record, 8);
    // The ICM intent needs colour matching to be nonzero, while the colour-matching mode below
    // needs it to be 0. At a given moment, then, at most one of the two ids can be set.
    if (id == kStatusIcmIntent &&
        (!StatusCapsGate(session, kCapsIcmIntent) || StatusGetSigned(ctx, Item::zdmColorMatching) == 0))
        return -1;
    if (id == kStatusColourMatching) {
        if (!StatusCapsGate(session, kCapsColourMatchingModes) || StatusGetSigned(ctx, Item::zdmColorMatching) != 0)
            return -1;
        const LONG profiles = ApiGetCmmCount(ctx);
        // Profile modes run from 200 up, one for each profile counted. With 3 profiles 200 to 202
        // pass and 203 is refused; with none, 200 is already too high. Lower values are left to
        // the acceptance test.
        if (value >= kFirstProfileMode + (profiles > 0 ? profiles : 0)) return -1;
    }
    if (id == kStatusColourMode && value == kColourModeByObjectOnly) {
        // The object matters just while adjustment by object is on; in the other modes the value
        // 255 goes straight to the list test.
        if (StatusGetSigned(ctx, Item::zdmAdjustMode) == 1 &&
            StatusGetSigned(ctx, Item::zdmAdjustObject) != kAdjustImage)
            return -1;
        std::vector<DWORD> modes;
        bool listed = false;
        // Being an image mode is not enough: the model's own list of colour modes must contain 255
        // as well. A list that cannot be read counts as not containing it.
        if (StatusCapsDirectList(ctx, kCapsColourModes, &modes))
            for (DWORD m : modes) listed = listed || static_cast<LONG>(m) == kColourModeByObjectOnly;
        if (!listed) return -1;
    }
    if (!StatusIsAcceptedValue(ctx, base, value)) return -1;
    StatusPutSigned(ctx, ApiGetAdjustedItem(ctx, base), value);
    return 1;
}

LONG ApiVerifyColourAdjust(DWORD session, DWORD id, BYTE* record, BYTE*, LONG) {
    SettingsContext* ctx = ApiSessionContext(session);
    const WORD base = AdjustBase(id);
    if (ctx == nullptr || record == nullptr || base == 0) return -1;
    // Looks up the target item again, so the adjustment mode and object must still be those of the
    // set call. The stored value is cut to 16 bits because that is the width of the record's
    // field.
    return RecordI16(record, 8) == static_cast<SHORT>(StatusGetSigned(ctx, ApiGetAdjustedItem(ctx, base))) ? 1 : -1;
}

// Reports the plain setting and its three object variants together, whatever the adjustment mode
// is, so a caller can read a variant without selecting its object.
LONG ApiGetColourAdjust(DWORD session, DWORD id, BYTE* record, DWORD) {
    SettingsContext* ctx = ApiSessionContext(session);
    const WORD base = AdjustBase(id);
    if (ctx == nullptr || base == 0) return -1;
    // The gate comes before the null-record case, so even the question for the size is refused
    // when the capability is not offered.
    if (AdjustCaps(id) != 0 && !StatusCapsGate(session, AdjustCaps(id))) return -1;
    if (record != nullptr) {
        PutRecordU16(record, 8, StatusGetSigned(ctx, base));
        // Object 0 goes to offset 10, object 1 to 12 and object 2, the image variant, to 14.
        for (LONG object = 0; object < 3; ++object)
            PutRecordU16(record, 10 + 2 * static_cast<size_t>(object),
                         StatusGetSigned(ctx, ApiMapAdjustObjectItem(base, object)));
    }
    return 32;
}

// ---- 43 colour balance ----

LONG ApiSetColourBalance(DWORD session, DWORD, BYTE* record, BYTE*, LONG) {
    SettingsContext* ctx = StatusChangeContext(session, record);
    if (ctx == nullptr) return -1;
    // The three components are checked before the first is written, so a refusal cannot leave a
    // balance that mixes old and new components.
    for (size_t i = 0; i < 3; ++i)
        if (!StatusIsAcceptedValue(ctx, kBalance[i], RecordI16(record, 8 + 2 * i))) return -1;
    for (size_t i = 0; i < 3; ++i)
        StatusPutSigned(ctx, ApiGetAdjustedItem(ctx, kBalance[i]), RecordI16(record, 8 + 2 * i));
    return 1;
}

LONG ApiVerifyColourBalance(DWORD session, DWORD, BYTE* record, BYTE*, LONG) {
    SettingsContext* ctx = StatusChangeContext(session, record);
    if (ctx == nullptr) return -1;
    for (size_t i = 0; i < 3; ++i)
        if (RecordI16(record, 8 + 2 * i) !=
            static_cast<SHORT>(StatusGetSigned(ctx, ApiGetAdjustedItem(ctx, kBalance[i]))))
            return -1;
    return 1;
}

LONG ApiGetColourBalance(DWORD session, DWORD, BYTE* record, DWORD) {
    SettingsContext* ctx = ApiSessionContext(session);
    if (ctx == nullptr) return -1;
    if (record == nullptr) return 32;
    for (size_t i = 0; i < 3; ++i) PutRecordU16(record, 8 + 2 * i, StatusGetSigned(ctx, kBalance[i]));
    // Three variants of three components follow the plain values. Object 0 starts at offset 14;
    // blue of object 2 lands at 14 + 12 + 4 = 30, the last two bytes of the 32-byte record.
    for (LONG object = 0; object < 3; ++object)
        for (size_t i = 0; i < 3; ++i)
            PutRecordU16(record, 14 + 6 * static_cast<size_t>(object) + 2 * i,
                         StatusGetSigned(ctx, ApiMapAdjustObjectItem(kBalance[i], object)));
    return 32;
}

// ---- 262 print-quality macros ----

LONG ApiSetQualityMacro(DWORD session, DWORD, BYTE* record, BYTE*, LONG) {
    SettingsContext* ctx = StatusChangeContext(session, record);
    if (ctx == nullptr) return -1;
    const bool p = ListOffered(ctx, kCapsPrintMacros);
    const bool b = ListOffered(ctx, kCapsBalanceMacros);
    const LONG printMacro = RecordI32(record, 4);
    const LONG balanceMacro = RecordI32(record, 8);
    const LONG userMacro = RecordI32(record, 12);
    const LONG word = RecordI32(record, kSwitchOffset);
    if (word == 0) {
        // A macro field is tested just when its list is offered. Both tests precede the writes, so
        // a bad balance macro does not leave a new print macro behind.
        if ((p && !StatusIsAcceptedValue(ctx, Item::zdmPrintMacro, printMacro)) ||
            (b && !StatusIsAcceptedValue(ctx, Item::zdmBalanceMacro, balanceMacro)))
            return -1;
        StatusPutSigned(ctx, Item::zdmUseUserMacro, 0);
        if (p) StatusPutSigned(ctx, Item::zdmPrintMacro, printMacro);
        if (b) {
            // The start flag is raised only while the media type's actions run and must go back to
            // 0 afterwards. User macro 32 is set before them so that they run with it. The balance
            // macro is written after them, so their effects cannot replace the requested value.
            StatusPutSigned(ctx, Item::wdmUIStart, 1);
            StatusPutSigned(ctx, Item::zdmUserPrintMacro, kFirstUserMacro);
            StatusApplyItemActions(ctx, Item::zdmMediaType);
            StatusPutSigned(ctx, Item::wdmUIStart, 0);
            StatusPutSigned(ctx, Item::zdmBalanceMacro, balanceMacro);
            // Balance macro 32 stands for a user quality set, so that set is loaded too. The user
            // macro is read back from the context instead of assuming the 32 written above; if it
            // is still 32, this loads set 0.
            if (balanceMacro == kFirstUserMacro)
                StoLoadQualityEntry(ctx, StatusGetSigned(ctx, Item::zdmUserPrintMacro) - kFirstUserMacro);
        }
        return 1;
    }
    if (!StatusIsAcceptedValue(ctx, Item::zdmUserPrintMacro, userMacro)) return -1;
    // The user's sets are loaded into the session: macro 35 loads set 3. Macro 160 goes the other
    // way and saves the session's current quality values as set 128, so nothing is loaded over
    // them.
    if (userMacro != kInterfaceMacro) {
        if (!ApiIsOptionAvailable(ctx, Item::zdmUserPrintMacro)) return -1;
        StoLoadQualityEntry(ctx, userMacro - kFirstUserMacro);
    } else {
        // The session holds the interface's own set whether or not the printer's list names
        // a file to keep it in.
        StoSaveQualityEntry(ctx, kInterfaceQualitySet);
    }
    // The word is stored as it came, not reduced to 1, because the verify handler compares it with
    // the setting unchanged.
    StatusPutSigned(ctx, Item::zdmUseUserMacro, word);
    StatusPutSigned(ctx, Item::zdmUserPrintMacro, userMacro);
    // Where the balance list is the only one offered, its macro has to show 32 for the user set in
    // use.
    if (!p && b) StatusPutSigned(ctx, Item::zdmBalanceMacro, kFirstUserMacro);
    return 1;
}

LONG ApiVerifyQualityMacro(DWORD session, DWORD, BYTE* record, BYTE*, LONG) {
    SettingsContext* ctx = StatusChangeContext(session, record);
    if (ctx == nullptr) return -1;
    const LONG word = RecordI32(record, kSwitchOffset);
    if (word != 0) {
        if (RecordI32(record, 12) != StatusGetSigned(ctx, Item::zdmUserPrintMacro)) return -1;
    } else {
        if (ListOffered(ctx, kCapsPrintMacros) && RecordI32(record, 4) != StatusGetSigned(ctx, Item::zdmPrintMacro))
            return -1;
        if (ListOffered(ctx, kCapsBalanceMacros)) {
            const LONG balanceMacro = RecordI32(record, 8);
            if (balanceMacro != StatusGetSigned(ctx, Item::zdmBalanceMacro)) return -1;
            // For balance macro 32 the set handler loaded a quality set after clearing the switch,
            // so the switch is left out of the comparison here.
            if (balanceMacro == kFirstUserMacro) return 1;
        }
    }
    return word == StatusGetSigned(ctx, Item::zdmUseUserMacro) ? 1 : -1;
}

LONG ApiGetQualityMacro(DWORD session, DWORD, BYTE* record, DWORD) {
    SettingsContext* ctx = ApiSessionContext(session);
    if (ctx == nullptr) return -1;
    if (record == nullptr) return 32;
    const LONG userMacro = StatusGetSigned(ctx, Item::zdmUserPrintMacro);
    PutRecordU32(record, 4, static_cast<DWORD>(StatusGetSigned(ctx, Item::zdmPrintMacro)));
    PutRecordU32(record, 8, static_cast<DWORD>(StatusGetSigned(ctx, Item::zdmBalanceMacro)));
    PutRecordU32(record, 12, static_cast<DWORD>(userMacro));
    PutRecordU32(record, kSwitchOffset, static_cast<DWORD>(StatusGetSigned(ctx, Item::zdmUseUserMacro)));
    // On models that offer just the balance list, the user set shows through balance macro 32, so
    // the switch is reported as 0. With user macro 35 a stored 1 reads as 0; with macro 160 it
    // stays 1.
    if (!ListOffered(ctx, kCapsPrintMacros) && ListOffered(ctx, kCapsBalanceMacros) && userMacro != kInterfaceMacro)
        PutRecordU32(record, kSwitchOffset, 0);
    return 32;
}

// ---- 264 toner save ----

LONG ApiSetTonerSave(DWORD session, DWORD id, BYTE* record, BYTE*, LONG) {
    SettingsContext* ctx = StatusChangeContext(session, record);
    if (ctx == nullptr) return -1;
    const LONG place = StatusCapsDirect(ctx, kCapsTonerSavePlace, nullptr);
    if (place == 0) return -1;
    if (place == kTonerSaveOnUserDialog && !ApiIsUserMacroQuality(ctx)) {
        ApiSetLastError(session, kApiErrMacroBound);
        return -1;
    }
    const WORD sw = StatusSwitchOf(id);
    const LONG word = RecordI32(record, kSwitchOffset);
    // Turning off leaves the stored level alone, and the value field of the record is not looked
    // at.
    if (word == 0) {
        StatusPutSigned(ctx, sw, 0);
        return 1;
    }
    const LONG value = RecordI32(record, 4);
    // The model may offer the toner-save levels only while toner save is on: the switch
    // goes on before the checks; a refusal is taken back with the device mode.
    StatusPutSigned(ctx, sw, word);
    if (StatusCapsDirect(ctx, kCapsTonerSaveValues, nullptr) == 1) {
        // A single offered value: nothing to change, the value must be the current one.
        if (value != StatusGetSigned(ctx, Item::zdmTonerSave)) return -1;
    } else {
        if (!StatusIsAcceptedValue(ctx, Item::zdmTonerSave, value)) return -1;
        StatusPutSigned(ctx, Item::zdmTonerSave, value);
    }
    // Written again after the level, so that the requested word stands even if storing the level
    // had an effect on the switch.
    StatusPutSigned(ctx, sw, word);
    return 1;
}

LONG ApiVerifyTonerSave(DWORD session, DWORD id, BYTE* record, BYTE*, LONG) {
    SettingsContext* ctx = ApiSessionContext(session);
    const WORD sw = StatusSwitchOf(id);
    if (ctx == nullptr || record == nullptr || sw == 0) return -1;
    const LONG word = RecordI32(record, kSwitchOffset);
    if (word == 0) return 1;
    // Switch and level must both match. The whole word is compared, so a stored 1 does not match a
    // record with 2.
    return word == StatusGetSigned(ctx, sw) && RecordI32(record, 4) == StatusGetSigned(ctx, Item::zdmTonerSave) ? 1
                                                                                                                : -1;
}

// Reports the level even while the switch is off, so a caller has to read both fields to know
// whether it applies.
LONG ApiGetTonerSave(DWORD session, DWORD, BYTE* record, DWORD) {
    SettingsContext* ctx = ApiSessionContext(session);
    if (ctx == nullptr) return -1;
    if (record != nullptr) {
        PutRecordU32(record, 4, static_cast<DWORD>(StatusGetSigned(ctx, Item::zdmTonerSave)));
        PutRecordU32(record, kSwitchOffset, static_cast<DWORD>(StatusGetSigned(ctx, Item::zdmFuncSelectTonerSave)));
    }
    return 32;
}
