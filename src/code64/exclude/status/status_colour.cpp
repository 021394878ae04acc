// Colour and print-quality items: 35 CMYK planes; the colour adjustments 39 colour mode,
// 40 brightness, 41 contrast, 42 saturation, 46 colour revision, 267 ICM intent and
// 269 colour-matching mode; 43 colour balance; 262 print-quality macros; 264 toner save.
//
// With adjustment by object on (zdmAdjustMode 1), a colour value is stored in the variant
// of the object zdmAdjustObject names (text, line art, image) instead of the setting itself.
#include "qsvl/presets.h"
#include "store/host.h"
#include "store/presets.h"
#include "status/status_b_util.h"
#include "status/status_handlers_b.h"

using namespace statusb;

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
    const LONG a = CapsDirect(ctx, capsId, nullptr);
    return a != -1 && a != 0;
}

constexpr WORD kPlanes[] = {Item::zdmPlaneUseCMYKCyan, Item::zdmPlaneUseCMYKMagenta, Item::zdmPlaneUseCMYKYellow,
                            Item::zdmPlaneUseCMYKBlack};
constexpr WORD kBalance[] = {Item::zdmColorBalanceR, Item::zdmColorBalanceG, Item::zdmColorBalanceB};

}  // namespace

// ---- 35 planes ----

LONG ApiSetPlanes(DWORD session, DWORD, BYTE* record, BYTE*, LONG) {
    SettingsContext* ctx = ChangeContext(session, record);
    if (ctx == nullptr) return -1;
    bool any = false;
    for (size_t i = 0; i < 4; ++i) {
        const LONG v = I32(record, 4 + 4 * i);
        any = any || v != 0;
        if (!Accepted(ctx, kPlanes[i], v)) return -1;
    }
    if (!any) return -1;
    for (size_t i = 0; i < 4; ++i) Set(ctx, kPlanes[i], I32(record, 4 + 4 * i));
    return 1;
}

LONG ApiVerifyPlanes(DWORD session, DWORD, BYTE* record, BYTE*, LONG) {
    SettingsContext* ctx = ChangeContext(session, record);
    if (ctx == nullptr) return -1;
    for (size_t i = 0; i < 4; ++i)
        if (I32(record, 4 + 4 * i) != Get(ctx, kPlanes[i])) return -1;
    return 1;
}

LONG ApiGetPlanes(DWORD session, DWORD, BYTE* record, DWORD) {
    SettingsContext* ctx = ApiSessionContext(session);
    if (ctx == nullptr) return -1;
    if (record != nullptr)
        for (size_t i = 0; i < 4; ++i) Put32(record, 4 + 4 * i, static_cast<DWORD>(Get(ctx, kPlanes[i])));
    return 32;
}

// ---- colour adjustments ----

LONG ApiSetColourAdjust(DWORD session, DWORD id, BYTE* record, BYTE*, LONG) {
    SettingsContext* ctx = ApiSessionContext(session);
    const WORD base = AdjustBase(id);
    if (ctx == nullptr || record == nullptr || base == 0) return -1;
    const LONG value = I16(record, 8);
    if (id == kStatusIcmIntent && (!CapsOffered(session, kCapsIcmIntent) || Get(ctx, Item::zdmColorMatching) == 0))
        return -1;
    if (id == kStatusColourMatching) {
        if (!CapsOffered(session, kCapsColourMatchingModes) || Get(ctx, Item::zdmColorMatching) != 0) return -1;
        const LONG profiles = ApiGetCmmCount(ctx);
        if (value >= kFirstProfileMode + (profiles > 0 ? profiles : 0)) return -1;
    }
    if (id == kStatusColourMode && value == kColourModeByObjectOnly) {
        if (Get(ctx, Item::zdmAdjustMode) == 1 && Get(ctx, Item::zdmAdjustObject) != kAdjustImage) return -1;
        std::vector<DWORD> modes;
        bool listed = false;
        if (CapsValues(ctx, kCapsColourModes, &modes))
            for (DWORD m : modes) listed = listed || static_cast<LONG>(m) == kColourModeByObjectOnly;
        if (!listed) return -1;
    }
    if (!Accepted(ctx, base, value)) return -1;
    Set(ctx, ApiGetAdjustedItem(ctx, base), value);
    return 1;
}

LONG ApiVerifyColourAdjust(DWORD session, DWORD id, BYTE* record, BYTE*, LONG) {
    SettingsContext* ctx = ApiSessionContext(session);
    const WORD base = AdjustBase(id);
    if (ctx == nullptr || record == nullptr || base == 0) return -1;
    return I16(record, 8) == static_cast<SHORT>(Get(ctx, ApiGetAdjustedItem(ctx, base))) ? 1 : -1;
}

LONG ApiGetColourAdjust(DWORD session, DWORD id, BYTE* record, DWORD) {
    SettingsContext* ctx = ApiSessionContext(session);
    const WORD base = AdjustBase(id);
    if (ctx == nullptr || base == 0) return -1;
    if (AdjustCaps(id) != 0 && !CapsOffered(session, AdjustCaps(id))) return -1;
    if (record != nullptr) {
        Put16(record, 8, Get(ctx, base));
        for (LONG object = 0; object < 3; ++object)
            Put16(record, 10 + 2 * static_cast<size_t>(object), Get(ctx, ApiMapAdjustObjectItem(base, object)));
    }
    return 32;
}

// ---- 43 colour balance ----

LONG ApiSetColourBalance(DWORD session, DWORD, BYTE* record, BYTE*, LONG) {
    SettingsContext* ctx = ChangeContext(session, record);
    if (ctx == nullptr) return -1;
    for (size_t i = 0; i < 3; ++i)
        if (!Accepted(ctx, kBalance[i], I16(record, 8 + 2 * i))) return -1;
    for (size_t i = 0; i < 3; ++i) Set(ctx, ApiGetAdjustedItem(ctx, kBalance[i]), I16(record, 8 + 2 * i));
    return 1;
}

LONG ApiVerifyColourBalance(DWORD session, DWORD, BYTE* record, BYTE*, LONG) {
    SettingsContext* ctx = ChangeContext(session, record);
    if (ctx == nullptr) return -1;
    for (size_t i = 0; i < 3; ++i)
        if (I16(record, 8 + 2 * i) != static_cast<SHORT>(Get(ctx, ApiGetAdjustedItem(ctx, kBalance[i])))) return -1;
    return 1;
}

LONG ApiGetColourBalance(DWORD session, DWORD, BYTE* record, DWORD) {
    SettingsContext* ctx = ApiSessionContext(session);
    if (ctx == nullptr) return -1;
    if (record == nullptr) return 32;
    for (size_t i = 0; i < 3; ++i) Put16(record, 8 + 2 * i, Get(ctx, kBalance[i]));
    for (LONG object = 0; object < 3; ++object)
        for (size_t i = 0; i < 3; ++i)
            Put16(record, 14 + 6 * static_cast<size_t>(object) + 2 * i,
                  Get(ctx, ApiMapAdjustObjectItem(kBalance[i], object)));
    return 32;
}

// ---- 262 print-quality macros ----

LONG ApiSetQualityMacro(DWORD session, DWORD, BYTE* record, BYTE*, LONG) {
    SettingsContext* ctx = ChangeContext(session, record);
    if (ctx == nullptr) return -1;
    const bool p = ListOffered(ctx, kCapsPrintMacros);
    const bool b = ListOffered(ctx, kCapsBalanceMacros);
    const LONG printMacro = I32(record, 4);
    const LONG balanceMacro = I32(record, 8);
    const LONG userMacro = I32(record, 12);
    const LONG word = I32(record, kSwitchWord);
    if (word == 0) {
        if ((p && !Accepted(ctx, Item::zdmPrintMacro, printMacro)) ||
            (b && !Accepted(ctx, Item::zdmBalanceMacro, balanceMacro)))
            return -1;
        Set(ctx, Item::zdmUseUserMacro, 0);
        if (p) Set(ctx, Item::zdmPrintMacro, printMacro);
        if (b) {
            Set(ctx, Item::wdmUIStart, 1);
            Set(ctx, Item::zdmUserPrintMacro, kFirstUserMacro);
            ApplyItemActions(ctx, Item::zdmMediaType);
            Set(ctx, Item::wdmUIStart, 0);
            Set(ctx, Item::zdmBalanceMacro, balanceMacro);
            if (balanceMacro == kFirstUserMacro)
                StoLoadQualityEntry(ctx, Get(ctx, Item::zdmUserPrintMacro) - kFirstUserMacro);
        }
        return 1;
    }
    if (!Accepted(ctx, Item::zdmUserPrintMacro, userMacro)) return -1;
    if (userMacro != kInterfaceMacro) {
        if (!ApiIsOptionAvailable(ctx, Item::zdmUserPrintMacro)) return -1;
        StoLoadQualityEntry(ctx, userMacro - kFirstUserMacro);
    } else {
        // Saving the interface's quality set writes a listed file: a persistent write that
        // needs the rights the store's writers of shared settings need.
        if (!StoIsAdminToken()) {
            ApiSetLastError(session, kApiErrNoRights);
            return -1;
        }
        if (!StoSaveQualityEntry(ctx, kInterfaceQualitySet)) return -1;
    }
    Set(ctx, Item::zdmUseUserMacro, word);
    Set(ctx, Item::zdmUserPrintMacro, userMacro);
    if (!p && b) Set(ctx, Item::zdmBalanceMacro, kFirstUserMacro);
    return 1;
}

LONG ApiVerifyQualityMacro(DWORD session, DWORD, BYTE* record, BYTE*, LONG) {
    SettingsContext* ctx = ChangeContext(session, record);
    if (ctx == nullptr) return -1;
    const LONG word = I32(record, kSwitchWord);
    if (word != 0) {
        if (I32(record, 12) != Get(ctx, Item::zdmUserPrintMacro)) return -1;
    } else {
        if (ListOffered(ctx, kCapsPrintMacros) && I32(record, 4) != Get(ctx, Item::zdmPrintMacro)) return -1;
        if (ListOffered(ctx, kCapsBalanceMacros)) {
            const LONG balanceMacro = I32(record, 8);
            if (balanceMacro != Get(ctx, Item::zdmBalanceMacro)) return -1;
            if (balanceMacro == kFirstUserMacro) return 1;
        }
    }
    return word == Get(ctx, Item::zdmUseUserMacro) ? 1 : -1;
}

LONG ApiGetQualityMacro(DWORD session, DWORD, BYTE* record, DWORD) {
    SettingsContext* ctx = ApiSessionContext(session);
    if (ctx == nullptr) return -1;
    if (record == nullptr) return 32;
    const LONG userMacro = Get(ctx, Item::zdmUserPrintMacro);
    Put32(record, 4, static_cast<DWORD>(Get(ctx, Item::zdmPrintMacro)));
    Put32(record, 8, static_cast<DWORD>(Get(ctx, Item::zdmBalanceMacro)));
    Put32(record, 12, static_cast<DWORD>(userMacro));
    Put32(record, kSwitchWord, static_cast<DWORD>(Get(ctx, Item::zdmUseUserMacro)));
    if (!ListOffered(ctx, kCapsPrintMacros) && ListOffered(ctx, kCapsBalanceMacros) && userMacro != kInterfaceMacro)
        Put32(record, kSwitchWord, 0);
    return 32;
}

// ---- 264 toner save ----

LONG ApiSetTonerSave(DWORD session, DWORD id, BYTE* record, BYTE*, LONG) {
    SettingsContext* ctx = ChangeContext(session, record);
    if (ctx == nullptr) return -1;
    const LONG place = CapsDirect(ctx, kCapsTonerSavePlace, nullptr);
    if (place == 0 || place == -1) return -1;
    if (place == kTonerSaveOnUserDialog && !ApiIsUserMacroQuality(ctx)) {
        ApiSetLastError(session, kApiErrMacroBound);
        return -1;
    }
    const WORD sw = SwitchOf(id);
    const LONG word = I32(record, kSwitchWord);
    if (word == 0) {
        Set(ctx, sw, 0);
        return 1;
    }
    const LONG value = I32(record, 4);
    if (CapsDirect(ctx, kCapsTonerSaveValues, nullptr) == 1) {
        // A single offered value: nothing to change, the value must be the current one.
        if (value != Get(ctx, Item::zdmTonerSave)) return -1;
    } else {
        if (!Accepted(ctx, Item::zdmTonerSave, value)) return -1;
        Set(ctx, Item::zdmTonerSave, value);
    }
    Set(ctx, sw, word);
    return 1;
}

LONG ApiVerifyTonerSave(DWORD session, DWORD id, BYTE* record, BYTE*, LONG) {
    SettingsContext* ctx = ApiSessionContext(session);
    const WORD sw = SwitchOf(id);
    if (ctx == nullptr || record == nullptr || sw == 0) return -1;
    const LONG word = I32(record, kSwitchWord);
    if (word == 0) return 1;
    return word == Get(ctx, sw) && I32(record, 4) == Get(ctx, Item::zdmTonerSave) ? 1 : -1;
}

LONG ApiGetTonerSave(DWORD session, DWORD, BYTE* record, DWORD) {
    SettingsContext* ctx = ApiSessionContext(session);
    if (ctx == nullptr) return -1;
    if (record != nullptr) {
        Put32(record, 4, static_cast<DWORD>(Get(ctx, Item::zdmTonerSave)));
        Put32(record, kSwitchWord, static_cast<DWORD>(Get(ctx, Item::zdmFuncSelectTonerSave)));
    }
    return 32;
}
