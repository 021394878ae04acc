// Copy protection (status 55): a pattern printed so that it shows when the page is
// copied, with an optional text, placed once or repeated over the page.
#include <string>

#include "api/api_checks.h"
#include "api/api_frame.h"
#include "status/status_common.h"
#include "status/status_handlers.h"
#include "status/status_records.h"

namespace {

using CP = QSVLCopyProtectRecord;

constexpr DWORD kStatusCopyProtect = 55;
constexpr DWORD kCapsCopyProtect = 84;
// The setter and getter translate between these mode words and what is stored. Besides the
// function switch, a mode is held as the copy-guard flag and as whether zdmCopyProtectChar has a
// text, so there is no stored mode number to keep in step.
constexpr DWORD kModeOff = 0;
constexpr DWORD kModeGuardOnly = 1;
constexpr DWORD kModePattern = 2;
constexpr DWORD kModeGuardWithText = 3;
constexpr DWORD kPositionCentre = 0;
// Stands for repetition over the page. The getter reports it whenever the repeat flag is on, in
// place of the stored position.
constexpr DWORD kPositionRepeated = 64;
// A border word is kept as two flags: 3 is outline on, 255 is white background on, and 0 is both
// off.
constexpr DWORD kBorderNone = 0;
constexpr DWORD kBorderOutline = 3;
constexpr DWORD kBorderWhite = 255;
// Longest text the setter takes, terminator not counted: 64 characters pass, 65 are refused.
constexpr size_t kTextChars = 64;

// Reads the record's word as signed before comparing, so ranges that reach below zero work:
// against -90..90, the word 0xFFFFFFD3 is -45 and passes. Both ends are inclusive. A setting
// without a numeric model node accepts nothing.
bool InRange(SettingsContext* ctx, WORD setting, DWORD value) {
    LONG low = 0;
    LONG high = 0;
    return StatusNumericRange(ctx, setting, &low, &high) && static_cast<LONG>(value) >= low &&
           static_cast<LONG>(value) <= high;
}

}  // namespace

// Works in two phases once the short modes are dealt with: the record's fields are read and
// checked first, then the settings are written in one run. Apart from the function switch, a
// refused record therefore leaves the copy-protect settings unwritten. A new field needs its check
// above the first write of the second phase.
LONG StatusSetCopyProtect(DWORD session, DWORD, BYTE* record, BYTE*, LONG) {
    SettingsContext* ctx = StatusContext(session);
    if (ctx == nullptr || record == nullptr) return -1;
    const WORD switchSetting = ApiFindFunctionSwitch(kStatusCopyProtect, nullptr);
    const DWORD mode = RecordU32(record, offsetof(CP, mode));
    // Turning off writes only the switch. The other copy-protect settings keep their values and
    // the rest of the record is not looked at.
    if (switchSetting != 0 && mode == kModeOff) {
        StatusPut(ctx, switchSetting, 0);
        return 1;
    }
    // The switch goes on before the checks; a refusal is taken back with the device mode.
    if (switchSetting != 0) StatusPut(ctx, switchSetting, 1);
    if (mode == kModeGuardOnly) {
        // Guard alone is stored as the guard flag with an empty text. Clearing the text matters
        // because the getter and the verify handler tell this mode from guard with text by the
        // text alone.
        StatusPut(ctx, Item::zdmCopyProtectFuncSelectCopyGuard, 1);
        StatusPutText(ctx, Item::zdmCopyProtectChar, "");
        return 1;
    }
    if (mode != kModePattern && mode != kModeGuardWithText) return -1;

    const DWORD colour = RecordU32(record, offsetof(CP, colour));
    const DWORD density = RecordU32(record, offsetof(CP, density));
    const DWORD mask = RecordU32(record, offsetof(CP, tileMask));
    const DWORD switchPattern = RecordU32(record, offsetof(CP, switchPattern));
    // Colour, density, mask and switch pattern are checked in pattern mode only, because the
    // guard-with-text branch below does not write them.
    if (mode == kModePattern) {
        if (!StatusIsAcceptedValue(ctx, Item::zdmCopyProtectColor, colour) ||
            !StatusIsAcceptedValue(ctx, Item::zdmCopyProtectDensity, density))
            return -1;
        // A mask of 0 means no mask and skips the model's check; it is stored later as a cleared
        // mask flag.
        if (mask != 0 && !StatusIsAcceptedValue(ctx, Item::zdmCopyProtectTileMask, mask)) return -1;
        if (switchPattern > 1) return -1;
    }
    std::string text;
    std::string fontName;
    // The field width comes from the record type itself, so a text without a terminator inside its
    // field is refused before its length is compared.
    if (!RecordText(record, offsetof(CP, text), sizeof(CP{}.text), &text) || text.size() > kTextChars) return -1;
    if (!RecordText(record, offsetof(CP, fontName), sizeof(CP{}.fontName), &fontName)) return -1;
    // This is the one refusal here that stores a last error itself. An empty name is tested first,
    // so the font lookup runs only for a real name.
    if (fontName.empty() || !ApiIsFontInstalled(fontName.c_str())) {
        ApiSetLastError(session, kApiErrFontMissing);
        return -1;
    }
    // Checked ahead of the writes because StatusPutText writes nothing when a text does not fit,
    // and its result is not read below.
    if (fontName.size() > StatusTextCapacity(ctx, Item::zdmCopyProtectFontName)) return -1;
    const DWORD fontSize = RecordU32(record, offsetof(CP, fontSize));
    const DWORD fontStyle = RecordU32(record, offsetof(CP, fontStyle));
    if (!InRange(ctx, Item::zdmCopyProtectFontPoint, fontSize)) return -1;
    if (!StatusIsAcceptedValue(ctx, Item::zdmCopyProtectFontStyle, fontStyle)) return -1;

    const DWORD position = RecordU32(record, offsetof(CP, position));
    const DWORD linePitch = RecordU32(record, offsetof(CP, linePitch));
    const DWORD reversed = RecordU32(record, offsetof(CP, reversed));
    bool repeated = false;
    // The model's own positions are tried first. Only when the value is not among them can 64
    // select repetition, and line pitch and the reversed word are checked in that case alone.
    if (!StatusIsAcceptedValue(ctx, Item::zdmCopyProtectPosi, position)) {
        if (position != kPositionRepeated) return -1;
        repeated = true;
        if (!InRange(ctx, Item::zdmCopyProtectLinePitch, linePitch) || reversed > 1) return -1;
    }
    const DWORD angle = RecordU32(record, offsetof(CP, angle));
    // An angle applies to the centred and the repeated placement. For other positions the record's
    // angle is not checked, and 0 is stored instead of it.
    const bool angled = repeated || position == kPositionCentre;
    if (angled && !InRange(ctx, Item::zdmCopyProtectAngle, angle)) return -1;
    const DWORD border = RecordU32(record, offsetof(CP, border));
    // The border word is checked in both remaining modes, although the white border is written in
    // pattern mode only.
    if (border != kBorderNone && border != kBorderOutline && border != kBorderWhite) return -1;

    if (mode == kModeGuardWithText) {
        StatusPut(ctx, Item::zdmCopyProtectFuncSelectCopyGuard, 1);
    } else {
        StatusPut(ctx, Item::zdmCopyProtectFuncSelectCopyGuard, 0);
        StatusPut(ctx, Item::zdmCopyProtectColor, colour);
        StatusPut(ctx, Item::zdmCopyProtectDensity, density);
        // The mask is split into a flag and a value. With mask 0 the flag goes off and the last
        // tile mask stays in its setting, which is why readers must look at the flag first.
        StatusPut(ctx, Item::zdmCopyProtectFuncSelectMaskPattern, mask != 0 ? 1 : 0);
        if (mask != 0) StatusPut(ctx, Item::zdmCopyProtectTileMask, mask);
        StatusPut(ctx, Item::zdmCopyProtectFuncSelectSwitchPattern, switchPattern);
        // White background and outline exclude each other, so setting one clears the other. In
        // guard-with-text mode a border of 255 leaves both flags as they are.
        if (border == kBorderWhite) {
            StatusPut(ctx, Item::zdmCopyProtectFuncSelectWhiteBackground, 1);
            StatusPut(ctx, Item::zdmCopyProtectFuncSelectOutline, 0);
        }
    }
    // A repeated placement leaves zdmCopyProtectPosi alone and sets the repeat flag; a single
    // placement stores the position and clears that flag, so the flag decides which of the two
    // counts.
    if (repeated) {
        StatusPut(ctx, Item::zdmCopyProtectFuncSelectRepeat, 1);
        StatusPut(ctx, Item::zdmCopyProtectFuncSelectReverse, reversed);
        StatusPut(ctx, Item::zdmCopyProtectLinePitch, linePitch);
    } else {
        StatusPut(ctx, Item::zdmCopyProtectPosi, position);
        StatusPut(ctx, Item::zdmCopyProtectFuncSelectRepeat, 0);
    }
    StatusPut(ctx, Item::zdmCopyProtectAngle, angled ? angle : 0);
    if (border == kBorderOutline) {
        StatusPut(ctx, Item::zdmCopyProtectFuncSelectOutline, 1);
        StatusPut(ctx, Item::zdmCopyProtectFuncSelectWhiteBackground, 0);
    } else if (border == kBorderNone) {
        StatusPut(ctx, Item::zdmCopyProtectFuncSelectOutline, 0);
        StatusPut(ctx, Item::zdmCopyProtectFuncSelectWhiteBackground, 0);
    }
    StatusPutText(ctx, Item::zdmCopyProtectChar, text);
    StatusPutText(ctx, Item::zdmCopyProtectFontName, fontName);
    StatusPut(ctx, Item::zdmCopyProtectFontPoint, fontSize);
    StatusPut(ctx, Item::zdmCopyProtectFontStyle, fontStyle);
    return 1;
}

// Compares the record with the stored settings, field by field, and answers 1 only when those that
// matter for the record's mode agree. It writes no setting. Fields that the mode or placement does
// not use, such as line pitch for a single placement, are not compared.
LONG StatusVerifyCopyProtect(DWORD session, DWORD, BYTE* record, BYTE*, LONG) {
    SettingsContext* ctx = StatusContext(session);
    if (ctx == nullptr || record == nullptr) return -1;
    const WORD switchSetting = ApiFindFunctionSwitch(kStatusCopyProtect, nullptr);
    if (switchSetting == 0) return -1;
    const DWORD mode = RecordU32(record, offsetof(CP, mode));
    // A record asking for off is answered here, before the stored switch is read.
    if (mode == kModeOff) return 1;
    if (StatusGet(ctx, switchSetting) == 0) return -1;
    const bool guard = StatusGet(ctx, Item::zdmCopyProtectFuncSelectCopyGuard) != 0;
    const std::string storedText = StatusGetText(ctx, Item::zdmCopyProtectChar);
    // Guard alone needs both halves of its stored form: the flag on and no text.
    if (mode == kModeGuardOnly) return guard && storedText.empty() ? 1 : -1;
    if (mode != kModePattern && mode != kModeGuardWithText) return -1;
    if (mode == kModeGuardWithText && !guard) return -1;
    std::string text;
    std::string fontName;
    if (!RecordText(record, offsetof(CP, text), sizeof(CP{}.text), &text) || text.empty()) return -1;
    if (!RecordText(record, offsetof(CP, fontName), sizeof(CP{}.fontName), &fontName)) return -1;
    // Compares the raw 32-bit word of a record field with a setting; fields stored in split form,
    // such as mask and border, are compared by hand instead.
    auto equal = [&](size_t offset, WORD setting) { return RecordU32(record, offset) == StatusGet(ctx, setting); };
    const DWORD border = RecordU32(record, offsetof(CP, border));
    const bool outline = StatusGet(ctx, Item::zdmCopyProtectFuncSelectOutline) != 0;
    const bool white = StatusGet(ctx, Item::zdmCopyProtectFuncSelectWhiteBackground) != 0;
    if (mode == kModePattern) {
        if (!equal(offsetof(CP, colour), Item::zdmCopyProtectColor) || !equal(offsetof(CP, density), Item::zdmCopyProtectDensity) ||
            !equal(offsetof(CP, switchPattern), Item::zdmCopyProtectFuncSelectSwitchPattern))
            return -1;
        const DWORD mask = RecordU32(record, offsetof(CP, tileMask));
        const bool maskOn = StatusGet(ctx, Item::zdmCopyProtectFuncSelectMaskPattern) != 0;
        // Mask 0 matches only a cleared mask flag. A mask of 5, for example, needs the flag on and
        // 5 stored, so a leftover value behind a cleared flag does not count as a match.
        if (mask == 0 ? maskOn : (!maskOn || mask != StatusGet(ctx, Item::zdmCopyProtectTileMask))) return -1;
        if (border == kBorderWhite && !white) return -1;
    }
    const DWORD position = RecordU32(record, offsetof(CP, position));
    const bool repeated = position == kPositionRepeated;
    if (repeated) {
        if (StatusGet(ctx, Item::zdmCopyProtectFuncSelectRepeat) == 0) return -1;
        // Compared as on or off rather than by value, so any nonzero word matches any nonzero
        // setting.
        if ((RecordU32(record, offsetof(CP, reversed)) != 0) !=
            (StatusGet(ctx, Item::zdmCopyProtectFuncSelectReverse) != 0))
            return -1;
        if (!equal(offsetof(CP, linePitch), Item::zdmCopyProtectLinePitch)) return -1;
    } else if (!equal(offsetof(CP, position), Item::zdmCopyProtectPosi)) {
        return -1;
    }
    // Follows the setter's rule for angles: only centred and repeated placements carry one, and
    // for the rest the record's angle is ignored.
    if ((repeated || position == kPositionCentre) && !equal(offsetof(CP, angle), Item::zdmCopyProtectAngle)) return -1;
    if (border == kBorderOutline && (!outline || white)) return -1;
    if (border == kBorderNone && (outline || white)) return -1;
    if (text != storedText || fontName != StatusGetText(ctx, Item::zdmCopyProtectFontName)) return -1;
    if (!equal(offsetof(CP, fontSize), Item::zdmCopyProtectFontPoint) || !equal(offsetof(CP, fontStyle), Item::zdmCopyProtectFontStyle))
        return -1;
    return 1;
}

// Rebuilds the record from the settings. The capability gate comes before the size answer, so even
// a size query with a null record is refused when the capability answers -1 or 0.
LONG StatusGetCopyProtect(DWORD session, DWORD, BYTE* record, DWORD) {
    SettingsContext* ctx = StatusContext(session);
    if (ctx == nullptr || !StatusCapsGate(session, kCapsCopyProtect)) return -1;
    if (record == nullptr) return QSVL_COPY_PROTECT_RECORD_SIZE;
    const bool on = StatusGet(ctx, Item::zdmFuncSelectCopyProtect) != 0;
    const bool guard = StatusGet(ctx, Item::zdmCopyProtectFuncSelectCopyGuard) != 0;
    const std::string text = StatusGetText(ctx, Item::zdmCopyProtectChar);
    DWORD mode = kModeOff;
    if (on) {
        // With the switch on, text and guard give mode 3, text alone gives 2, and guard alone
        // gives 1. With the switch off the mode stays 0, but the other fields are still filled
        // from the settings.
        if (!text.empty()) mode = guard ? kModeGuardWithText : kModePattern;
        else if (guard) mode = kModeGuardOnly;
    }
    const bool repeated = StatusGet(ctx, Item::zdmCopyProtectFuncSelectRepeat) != 0;
    const bool maskOn = StatusGet(ctx, Item::zdmCopyProtectFuncSelectMaskPattern) != 0;
    DWORD border = kBorderNone;
    // The outline flag is asked first and wins if both border flags are on.
    if (StatusGet(ctx, Item::zdmCopyProtectFuncSelectOutline) != 0) border = kBorderOutline;
    else if (StatusGet(ctx, Item::zdmCopyProtectFuncSelectWhiteBackground) != 0) border = kBorderWhite;
    PutRecordU32(record, offsetof(CP, mode), mode);
    PutRecordU32(record, offsetof(CP, colour), StatusGet(ctx, Item::zdmCopyProtectColor));
    PutRecordU32(record, offsetof(CP, density), StatusGet(ctx, Item::zdmCopyProtectDensity));
    // Reports 0 while the mask flag is off, so a tile mask kept from earlier does not look active.
    PutRecordU32(record, offsetof(CP, tileMask), maskOn ? StatusGet(ctx, Item::zdmCopyProtectTileMask) : 0);
    PutRecordU32(record, offsetof(CP, switchPattern), StatusGet(ctx, Item::zdmCopyProtectFuncSelectSwitchPattern));
    PutRecordU32(record, offsetof(CP, position), repeated ? kPositionRepeated : StatusGet(ctx, Item::zdmCopyProtectPosi));
    PutRecordU32(record, offsetof(CP, reversed), StatusGet(ctx, Item::zdmCopyProtectFuncSelectReverse));
    PutRecordU32(record, offsetof(CP, linePitch), StatusGet(ctx, Item::zdmCopyProtectLinePitch));
    PutRecordU32(record, offsetof(CP, border), border);
    // Both text fields are cleared before they are filled: no old bytes of the caller's buffer
    // remain behind the terminator, and a text that does not fit leaves an empty field, since
    // PutRecordText then writes nothing.
    ClearRecordField(record, offsetof(CP, text), sizeof(CP{}.text));
    ClearRecordField(record, offsetof(CP, fontName), sizeof(CP{}.fontName));
    PutRecordText(record, offsetof(CP, text), sizeof(CP{}.text), text);
    PutRecordText(record, offsetof(CP, fontName), sizeof(CP{}.fontName), StatusGetText(ctx, Item::zdmCopyProtectFontName));
    PutRecordU32(record, offsetof(CP, fontSize), StatusGet(ctx, Item::zdmCopyProtectFontPoint));
    PutRecordU32(record, offsetof(CP, fontStyle), StatusGet(ctx, Item::zdmCopyProtectFontStyle));
    PutRecordU32(record, offsetof(CP, angle), StatusGet(ctx, Item::zdmCopyProtectAngle));
    return QSVL_COPY_PROTECT_RECORD_SIZE;
}
