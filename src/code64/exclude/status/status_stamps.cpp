// The interface stamp (status 16), the stamp selection (17) and the copy of a stored
// stamp into the interface stamp (status 50's sub-code 247).
//
// Outside programs own one stamp slot, 256, of the stamps kept in the settings INI. A
// definition is written into the session's stamp settings inside a device-mode history
// bracket, saved as slot 256, and the bracket restores the session: only the stored
// interface stamp changes.
#include <algorithm>
#include <string>
#include <vector>

#include "api/api_checks.h"
#include "api/api_frame.h"
#include "settings/history.h"
#include "status/status_common.h"
#include "status/status_handlers.h"
#include "status/status_records.h"
#include "store/stamps.h"

namespace {

using SR = QSVLStampRecord;

constexpr DWORD kStatusStamp = 16;
constexpr DWORD kCapsStampIds = 32;
constexpr DWORD kCapsTwoPlaneKinds = 77;
constexpr DWORD kCapsPrintOrder = 78;
// Both writers of the interface stamp, StatusSetStamp and StatusCopyStoredStamp, save to this
// slot, and StatusGetStamp loads from it.
constexpr LONG kInterfaceSlot = 256;
// Lowest caller level at which a security stamp is accepted; the record must also be version 2 or
// later.
constexpr LONG kSecurityKindLevel = 3;
constexpr LONG kStampCopyLevel = 12;
constexpr DWORD kPositionCentre = 0;
constexpr DWORD kPositionRepeated = 64;
// Longest string a security stamp may carry in the path field: 32 bytes pass, 33 are refused.
constexpr size_t kSecondTextChars = 32;
// The setting holds 2 for a rotated tile pattern while the record holds 1, so both directions
// translate.
constexpr DWORD kTileRotated = 2;

// The record speaks the public values of the stamp kind and position; the settings keep
// them in the settings core's own codes (the security pattern is kind 4 there,
// ApiStoredStampKind, and the positions count 1..6 and 65..70 where the record has one bit
// each).
struct PositionCode {
    DWORD publicValue, stored;
};
// Each value occurs once in its column, so the table can be searched both ways. Public 8 is stored
// as 4; public 72, which is 64 + 8, is stored as 68, which is 64 + 4. A new position needs a value
// unused in either column.
constexpr PositionCode kPositions[] = {{0, 0},   {1, 1},   {2, 2},   {4, 3},   {8, 4},   {16, 5},  {32, 6},
                                       {64, 64}, {65, 65}, {66, 66}, {68, 67}, {72, 68}, {80, 69}, {96, 70}};

bool IsPublicKind(DWORD kind) {
    return kind == QSVL_STAMP_KIND_NONE || kind == QSVL_STAMP_KIND_TEXT || kind == QSVL_STAMP_KIND_IMAGE ||
           kind == QSVL_STAMP_KIND_OVERLAY || kind == QSVL_STAMP_KIND_SECURITY;
}

// The stored code of a public position, or false for a value outside the list.
bool StoredPosition(DWORD position, DWORD* stored) {
    for (const PositionCode& code : kPositions) {
        if (code.publicValue == position) {
            *stored = code.stored;
            return true;
        }
    }
    // The output is left untouched here, so a caller must test the answer before using it.
    return false;
}
// The reverse lookup cannot fail: a stored code outside the table, such as 7, is handed out
// unchanged.
DWORD PublicPosition(DWORD stored) {
    for (const PositionCode& code : kPositions) {
        if (code.stored == stored) return code.publicValue;
    }
    return stored;
}

// Which stamp kinds print on two planes (capability 77), and whether the print order is
// offered (capability 78).
struct StampCaps {
    // The flags start as false because StatusSetStamp asks for the capabilities only for text and
    // image stamps of version 3 or later. In other cases the two-plane and print order fields are
    // neither checked nor written.
    bool textTwoPlane = false;
    bool imageTwoPlane = false;
    bool printOrder = false;
    // A kind other than text gets the image answer, so callers first make sure that the kind is
    // text or image.
    bool TwoPlane(DWORD kind) const { return kind == QSVL_STAMP_KIND_TEXT ? textTwoPlane : imageTwoPlane; }
};

// -1: the kinds list could not be allocated.
int ReadStampCaps(DWORD session, SettingsContext* ctx, StampCaps* caps) {
    std::vector<DWORD> kinds;
    const int read = StatusCapsList(session, kCapsTwoPlaneKinds, &kinds);
    // Only a negative answer stops here. With an empty list both two-plane flags become false, and
    // the print order is still asked for, as it does not depend on the list.
    if (read < 0) return -1;
    caps->textTwoPlane = std::find(kinds.begin(), kinds.end(), QSVL_STAMP_KIND_TEXT) != kinds.end();
    caps->imageTwoPlane = std::find(kinds.begin(), kinds.end(), QSVL_STAMP_KIND_IMAGE) != kinds.end();
    caps->printOrder = StatusCapsGate(session, kCapsPrintOrder);
    return 1;
}

bool IsDomain(WORD setting, DWORD value) { return StatusIsDomainValue(setting, value); }

// The caller stores the colour number itself; this adds its red, green and blue parts. A number
// without a row in the colour table leaves the three settings as they are.
void PutColour(SettingsContext* ctx, DWORD colour, WORD red, WORD green, WORD blue) {
    if (const ApiColourRow* row = ApiFindColour(static_cast<LONG>(colour))) {
        StatusPut(ctx, red, row->red);
        StatusPut(ctx, green, row->green);
        StatusPut(ctx, blue, row->blue);
    }
}

// Whether a public stamp id is one capability 32 lists; -1 when the list cannot be
// allocated, 0 when the id is not listed or the list cannot be read.
int IsListedStamp(DWORD session, SettingsContext* ctx, DWORD publicId) {
    std::vector<DWORD> ids;
    const int read = StatusCapsList(session, kCapsStampIds, &ids);
    // Zero and negative answers pass straight through, so callers can tell an unlisted stamp (0)
    // from a failed allocation (-1) and report an error only for the latter.
    if (read <= 0) return read;
    return std::find(ids.begin(), ids.end(), publicId) != ids.end() ? 1 : 0;
}

// The checks of a stamp definition (every one before anything is written).
struct StampDefinition {
    // These two have no initial value: StatusSetStamp must fill both before CheckStamp reads them.
    DWORD version, kind;
    DWORD storedPosition = 0;
    // Set by CheckStamp: true for a text stamp, and for a security stamp whose text is not empty.
    // WriteStamp relies on it to choose the font, colour and angle settings.
    bool textLike;
    std::string text, fontName, path;
    StampCaps caps;
};

// With code 0 the session's last error stays as it was; a nonzero code replaces it. The answer is
// -1 either way, so callers can return it directly.
LONG Refuse(DWORD session, LONG code = 0) {
    if (code != 0) ApiSetLastError(session, code);
    return -1;
}

// Answers 1 when the definition may be written, otherwise -1. It fills the strings, the stored
// position and textLike in s, but leaves the numbers in the record, where WriteStamp reads them
// again. The record is not const because the colour of a two-plane text stamp is zeroed in place.
LONG CheckStamp(DWORD session, SettingsContext* ctx, BYTE* record, LONG level, StampDefinition* s) {
    const DWORD k = s->kind;
    if (!IsPublicKind(k)) return -1;
    if (k == QSVL_STAMP_KIND_SECURITY) {
        if (level < kSecurityKindLevel || s->version < 2) return -1;
        if (!ApiHasFunc1Bits(ctx, kApiFunc1Watermark128)) return -1;
    }
    // Only the text fields the kind reads are taken, each within its field: an unterminated
    // one would be read past the record. A field the kind does not read is left as it is.
    const bool readsText = k == QSVL_STAMP_KIND_TEXT || k == QSVL_STAMP_KIND_SECURITY;
    const bool readsPath = k == QSVL_STAMP_KIND_IMAGE || k == QSVL_STAMP_KIND_OVERLAY || k == QSVL_STAMP_KIND_SECURITY;
    // The text has to be read before textLike is decided, since a security stamp counts as
    // text-like only if it has text. The font name is then read only for text-like stamps.
    if (readsText && !RecordText(record, offsetof(SR, text), sizeof(SR{}.text), &s->text)) return -1;
    s->textLike = k == QSVL_STAMP_KIND_TEXT || (k == QSVL_STAMP_KIND_SECURITY && !s->text.empty());
    if (s->textLike && !RecordText(record, offsetof(SR, fontName), sizeof(SR{}.fontName), &s->fontName)) return -1;
    if (readsPath && !RecordText(record, offsetof(SR, path), sizeof(SR{}.path), &s->path)) return -1;
    // Placed stamps are those with a position. An overlay has none, and neither has a security
    // stamp without text, so their position field is not checked.
    const bool placed = k == QSVL_STAMP_KIND_TEXT || k == QSVL_STAMP_KIND_IMAGE || (k == QSVL_STAMP_KIND_SECURITY && s->textLike);
    const bool opaqueUsed = placed || k == QSVL_STAMP_KIND_OVERLAY;
    const DWORD position = RecordU32(record, offsetof(SR, position));
    // The position must be a value from the table, not any mix of bits: 4 is accepted and stored
    // as 3, while 3 is refused.
    if (placed && !StoredPosition(position, &s->storedPosition)) return -1;
    if (opaqueUsed && RecordU32(record, offsetof(SR, opaque)) > 1) return -1;
    if (RecordU32(record, offsetof(SR, pages)) > 1) return -1;

    // The meaning of size depends on the kind: a font point size from 6 to 999 for text-like
    // stamps, a scale from 30 to 999 for images. Other stamps do not have it checked.
    const DWORD size = RecordU32(record, offsetof(SR, size));
    const DWORD angle = RecordU32(record, offsetof(SR, angle));
    if (s->textLike) {
        if (!IsDomain(Item::wdmWmFontStyle, RecordU32(record, offsetof(SR, fontStyle))) ||
            !IsDomain(Item::wdmWmEffect, RecordU32(record, offsetof(SR, effect))))
            return -1;
        const DWORD colour = RecordU32(record, offsetof(SR, colour));
        if (k == QSVL_STAMP_KIND_TEXT) {
            // A text stamp printed on two planes takes its colour from the planes.
            if (s->version >= 3 && s->caps.textTwoPlane)
                PutRecordU32(record, offsetof(SR, colour), 0);
            else if (!IsDomain(Item::wdmWmColor, colour))
                return -1;
        } else if (colour != 0 && colour != 4 && colour != 5) {
            return -1;
        }
        if (RecordU32(record, offsetof(SR, density)) > 100) return -1;
        if (size < 6 || size > 999) return -1;
        if (angle > 359) return -1;
        if (k == QSVL_STAMP_KIND_TEXT && s->text.empty()) return -1;
        // An empty or uninstalled font name sets a last error, unlike the range checks above,
        // which answer -1 without one.
        if (s->fontName.empty() || !ApiIsFontInstalled(s->fontName.c_str())) return Refuse(session, kApiErrFontMissing);
    } else if (k == QSVL_STAMP_KIND_IMAGE && (size < 30 || size > 999)) {
        return -1;
    }
    if (k == QSVL_STAMP_KIND_IMAGE || k == QSVL_STAMP_KIND_OVERLAY) {
        // The kind is passed along because the file check depends on it: an image and an overlay
        // are each tested as their own kind.
        if (s->path.empty() || !ApiCheckFileType(static_cast<LONG>(k), s->path.c_str()))
            return Refuse(session, kApiErrBadFile);
    }
    // For a security stamp the path field is checked by length alone; no file type check is made.
    if (k == QSVL_STAMP_KIND_SECURITY && s->path.size() > kSecondTextChars) return -1;
    // Text may be turned only at the centre (0) or when repeated (64). An angle of 45 passes with
    // position 64 but is refused with position 1 or 65.
    if (s->textLike && position != kPositionCentre && position != kPositionRepeated && angle != 0) return -1;
    if (s->textLike && k == QSVL_STAMP_KIND_SECURITY) {
        if (RecordU32(record, offsetof(SR, linePitch)) > 999) return -1;
        if (!IsDomain(Item::wdmWmTextPattern, RecordU32(record, offsetof(SR, textPattern))) ||
            !IsDomain(Item::wdmWmTilePattern, RecordU32(record, offsetof(SR, tilePattern))) ||
            !IsDomain(Item::wdmWmTileColor, RecordU32(record, offsetof(SR, tileColour))) ||
            !IsDomain(Item::wdmWmTileMask, RecordU32(record, offsetof(SR, tileMask))))
            return -1;
        if (RecordU32(record, offsetof(SR, tileDensity)) > 100) return -1;
    }
    // This pattern is checked with or without text, because WriteStamp stores it for every
    // security stamp.
    if (k == QSVL_STAMP_KIND_SECURITY &&
        !IsDomain(Item::wdmWmSecretPattern, RecordU32(record, offsetof(SR, securityPattern))))
        return -1;
    if (s->version >= 3 && (k == QSVL_STAMP_KIND_TEXT || k == QSVL_STAMP_KIND_IMAGE)) {
        // A field whose capability is missing is ignored rather than refused, and WriteStamp skips
        // it under the same conditions. Keep the two in step, or an unchecked value could be
        // stored.
        if (s->caps.TwoPlane(k) && RecordU32(record, offsetof(SR, twoPlane)) > 1) return -1;
        if (s->caps.printOrder && RecordU32(record, offsetof(SR, printOrder)) > 1) return -1;
    }
    return 1;
}

// Call this only after CheckStamp has answered 1 for the same record, and inside the history
// bracket. It checks nothing itself and overwrites the session's stamp settings.
void WriteStamp(SettingsContext* ctx, const BYTE* record, const StampDefinition& s) {
    const DWORD k = s.kind;
    // The same test as in CheckStamp; storedPosition holds a looked-up value only when it is true.
    const bool placed = k == QSVL_STAMP_KIND_TEXT || k == QSVL_STAMP_KIND_IMAGE || (k == QSVL_STAMP_KIND_SECURITY && s.textLike);
    StatusPut(ctx, Item::zdmWmKind, ApiStoredStampKind(k));
    if (s.textLike) StatusPut(ctx, Item::wdmWmUnit, 0);
    if (placed) StatusPut(ctx, Item::wdmWmPosi, s.storedPosition);
    StatusPut(ctx, Item::wdmWmOpaque, RecordU32(record, offsetof(SR, opaque)));
    StatusPut(ctx, Item::wdmWmPage, RecordU32(record, offsetof(SR, pages)));
    // The record's pages value goes to the page setting alone; the first and last page are set to
    // 1 for every stamp.
    StatusPut(ctx, Item::wdmWmStartPage, 1);
    StatusPut(ctx, Item::wdmWmEndPage, 1);
    if (s.textLike) {
        const DWORD colour = RecordU32(record, offsetof(SR, colour));
        StatusPut(ctx, Item::wdmWmFontStyle, RecordU32(record, offsetof(SR, fontStyle)));
        StatusPut(ctx, Item::wdmWmEffect, RecordU32(record, offsetof(SR, effect)));
        StatusPut(ctx, Item::wdmWmColor, colour);
        PutColour(ctx, colour, Item::wdmWmColorR, Item::wdmWmColorG, Item::wdmWmColorB);
        StatusPut(ctx, Item::wdmWmDensity, RecordU32(record, offsetof(SR, density)));
        StatusPut(ctx, Item::wdmWmFontPoint, RecordU32(record, offsetof(SR, size)));
        StatusPut(ctx, Item::wdmWmAngle, RecordU32(record, offsetof(SR, angle)));
        StatusPutText(ctx, Item::wdmWmChar, s.text);
        StatusPutText(ctx, Item::wdmWmFontName, s.fontName);
    }
    // An image's size goes to the scale setting, while a text-like stamp's size went to the font
    // point setting above.
    if (k == QSVL_STAMP_KIND_IMAGE) StatusPut(ctx, Item::wdmWmFontScale, RecordU32(record, offsetof(SR, size)));
    if (k == QSVL_STAMP_KIND_IMAGE || k == QSVL_STAMP_KIND_OVERLAY || k == QSVL_STAMP_KIND_SECURITY)
        StatusPutText(ctx, Item::wdmWmImage, s.path);
    if (k == QSVL_STAMP_KIND_SECURITY) {
        if (s.textLike) {
            const DWORD tileColour = RecordU32(record, offsetof(SR, tileColour));
            StatusPut(ctx, Item::wdmWmLinePitch, RecordU32(record, offsetof(SR, linePitch)));
            StatusPut(ctx, Item::wdmWmTextPattern, RecordU32(record, offsetof(SR, textPattern)));
            StatusPut(ctx, Item::wdmWmTilePattern, RecordU32(record, offsetof(SR, tilePattern)));
            StatusPut(ctx, Item::wdmWmTileColor, tileColour);
            PutColour(ctx, tileColour, Item::wdmWmTileColorR, Item::wdmWmTileColorG, Item::wdmWmTileColorB);
            StatusPut(ctx, Item::wdmWmTileDensity, RecordU32(record, offsetof(SR, tileDensity)));
            StatusPut(ctx, Item::wdmWmTileMask, RecordU32(record, offsetof(SR, tileMask)));
            // Only the lowest bit of the field counts: 1 and 3 are stored as 2, and 0 and 2 as 0.
            StatusPut(ctx, Item::wdmWmTileRotate, (RecordU32(record, offsetof(SR, tileRotate)) & 1) ? kTileRotated : 0);
        }
        // Written even when the text is empty, because the empty text is how FillStamp later
        // recognises a security stamp without text.
        StatusPutText(ctx, Item::wdmWmChar, s.text);
        StatusPut(ctx, Item::wdmWmSecretPattern, RecordU32(record, offsetof(SR, securityPattern)));
    }
    if (s.version >= 3 && (k == QSVL_STAMP_KIND_TEXT || k == QSVL_STAMP_KIND_IMAGE)) {
        if (s.caps.TwoPlane(k))
            StatusPut(ctx, Item::wdmWMPrinterStamp2PlanePrint, RecordU32(record, offsetof(SR, twoPlane)));
        if (s.caps.printOrder) StatusPut(ctx, Item::wdmWMFuncSelectOrder, RecordU32(record, offsetof(SR, printOrder)));
    }
}

// Fills the GET fields of the stamp loaded into the session's settings.
// Answers false when the caller asked for a version that cannot hold the stamp's kind.
LONG FillStamp(DWORD session, SettingsContext* ctx, BYTE* record, DWORD version) {
    const DWORD k = ApiPublicStampKind(StatusGet(ctx, Item::zdmWmKind));
    // The kind is written before the version test, so a version 1 caller refused for a security
    // stamp still finds the kind in its record.
    PutRecordU32(record, offsetof(SR, kind), k);
    if (k == QSVL_STAMP_KIND_SECURITY && version < 2) return Refuse(session, kApiErrVersion);
    const std::string text = StatusGetText(ctx, Item::wdmWmChar);
    const std::string image = StatusGetText(ctx, Item::wdmWmImage);
    // The settings hold no text-like flag, so it is worked out again from the kind and the stored
    // text, by the same rule as in CheckStamp.
    const bool textLike = k == QSVL_STAMP_KIND_TEXT || (k == QSVL_STAMP_KIND_SECURITY && !text.empty());
    const bool placed = k == QSVL_STAMP_KIND_TEXT || k == QSVL_STAMP_KIND_IMAGE || (k == QSVL_STAMP_KIND_SECURITY && textLike);
    const bool opaqueUsed = placed || k == QSVL_STAMP_KIND_OVERLAY;
    // A field the kind does not use is set to 0 instead of being skipped, so the caller sees
    // neither its own old bytes nor a leftover setting.
    auto put = [&](size_t offset, bool used, WORD setting) { PutRecordU32(record, offset, used ? StatusGet(ctx, setting) : 0); };
    PutRecordU32(record, offsetof(SR, position), placed ? PublicPosition(StatusGet(ctx, Item::wdmWmPosi)) : 0);
    put(offsetof(SR, opaque), opaqueUsed, Item::wdmWmOpaque);
    put(offsetof(SR, pages), true, Item::wdmWmPage);
    put(offsetof(SR, fontStyle), textLike, Item::wdmWmFontStyle);
    put(offsetof(SR, effect), textLike, Item::wdmWmEffect);
    put(offsetof(SR, colour), textLike, Item::wdmWmColor);
    put(offsetof(SR, density), textLike, Item::wdmWmDensity);
    // The reverse of WriteStamp: text-like stamps read the font point size, images the scale, and
    // the rest get 0.
    put(offsetof(SR, size), textLike || k == QSVL_STAMP_KIND_IMAGE,
        textLike ? Item::wdmWmFontPoint : Item::wdmWmFontScale);
    put(offsetof(SR, angle), textLike, Item::wdmWmAngle);
    // The three text fields are cleared first, so those the kind does not use come back empty.
    ClearRecordField(record, offsetof(SR, text), sizeof(SR{}.text));
    ClearRecordField(record, offsetof(SR, fontName), sizeof(SR{}.fontName));
    ClearRecordField(record, offsetof(SR, path), sizeof(SR{}.path));
    if (textLike) {
        PutRecordText(record, offsetof(SR, text), sizeof(SR{}.text), text);
        PutRecordText(record, offsetof(SR, fontName), sizeof(SR{}.fontName), StatusGetText(ctx, Item::wdmWmFontName));
    }
    // A stored path longer than the field (only other writers store one) is not cut:
    // the field stays empty rather than name another file.
    if (k == QSVL_STAMP_KIND_IMAGE || k == QSVL_STAMP_KIND_OVERLAY || k == QSVL_STAMP_KIND_SECURITY)
        PutRecordText(record, offsetof(SR, path), sizeof(SR{}.path), image);
    // The fields from here on are written only for version 2 or later, and the last two only for
    // version 3, so an older caller's record is not touched there.
    if (version >= 2) {
        const bool security = textLike && k == QSVL_STAMP_KIND_SECURITY;
        put(offsetof(SR, linePitch), security, Item::wdmWmLinePitch);
        put(offsetof(SR, textPattern), security, Item::wdmWmTextPattern);
        put(offsetof(SR, tilePattern), security, Item::wdmWmTilePattern);
        put(offsetof(SR, tileColour), security, Item::wdmWmTileColor);
        put(offsetof(SR, tileDensity), security, Item::wdmWmTileDensity);
        put(offsetof(SR, tileMask), security, Item::wdmWmTileMask);
        // Only a stored 2 is reported as 1; any other stored value reads as not rotated.
        PutRecordU32(record, offsetof(SR, tileRotate), security && StatusGet(ctx, Item::wdmWmTileRotate) == kTileRotated ? 1 : 0);
        put(offsetof(SR, securityPattern), k == QSVL_STAMP_KIND_SECURITY, Item::wdmWmSecretPattern);
        ClearRecordField(record, offsetof(SR, unused), sizeof(SR{}.unused));
    }
    if (version >= 3) {
        // Both fields are zeroed before the capabilities are asked for, so they hold 0 if the list
        // fails or a capability is missing.
        PutRecordU32(record, offsetof(SR, twoPlane), 0);
        PutRecordU32(record, offsetof(SR, printOrder), 0);
        if (k == QSVL_STAMP_KIND_TEXT || k == QSVL_STAMP_KIND_IMAGE) {
            StampCaps caps;
            // Without the kinds list the record stays as filled so far.
            if (ReadStampCaps(session, ctx, &caps) < 0) return 1;
            if (caps.TwoPlane(k)) PutRecordU32(record, offsetof(SR, twoPlane), StatusGet(ctx, Item::wdmWMPrinterStamp2PlanePrint));
            if (caps.printOrder) PutRecordU32(record, offsetof(SR, printOrder), StatusGet(ctx, Item::wdmWMFuncSelectOrder));
        }
    }
    return 1;
}

// Loads a stamp slot into the session's stamp settings, from a clean text and path.
bool LoadSlot(SettingsContext* ctx, LONG slot) {
    // Call this inside a history bracket, as both callers do, because it overwrites session
    // settings. Text left over from the session could otherwise make a security stamp without text
    // look text-like to FillStamp.
    StatusPutText(ctx, Item::wdmWmChar, "");
    StatusPutText(ctx, Item::wdmWmImage, "");
    return StoLoadStamp(ctx, slot) != FALSE;
}

}  // namespace

// Everything that can refuse the definition runs before the bracket opens, so a refused record
// leaves the settings and the stored stamp alone. Only the save can fail after that, and the
// bracket is closed before its result is returned.
LONG StatusSetStamp(DWORD session, DWORD, BYTE* record, BYTE*, LONG) {
    SettingsContext* ctx = StatusContext(session);
    if (ctx == nullptr || record == nullptr) return -1;
    const LONG level = ApiGetLevel();
    StampDefinition s;
    s.version = StatusSetVersion(kStatusStamp, RecordU32(record, 0), static_cast<DWORD>(level));
    if (s.version == 0) return -1;
    s.kind = RecordU32(record, offsetof(SR, kind));
    // This must come before CheckStamp, which needs the two-plane flag to decide whether a text
    // stamp's colour is checked or zeroed.
    if (s.version >= 3 && (s.kind == QSVL_STAMP_KIND_TEXT || s.kind == QSVL_STAMP_KIND_IMAGE) &&
        ReadStampCaps(session, ctx, &s.caps) < 0)
        return Refuse(session, kApiErrGeneral);
    if (CheckStamp(session, ctx, record, level, &s) != 1) return -1;

    // The definition passes through the session's stamp settings; the history bracket
    // puts the session back afterwards.
    CfgPushDevmodeHistory(ctx);
    // WriteStamp does not write both strings for every kind. Without this clearing, an image stamp
    // would be saved while the session's own text was still in the settings.
    StatusPutText(ctx, Item::wdmWmChar, "");
    StatusPutText(ctx, Item::wdmWmImage, "");
    WriteStamp(ctx, record, s);
    // The save has to come before the pop, since the pop takes the definition out of the settings
    // again.
    const BOOL saved = StoSaveStamp(ctx, kInterfaceSlot);
    CfgPopDevmodeHistory(ctx, TRUE);
    return saved ? 1 : -1;
}

LONG StatusGetStamp(DWORD session, DWORD, BYTE* record, DWORD requested) {
    SettingsContext* ctx = StatusContext(session);
    if (ctx == nullptr) return -1;
    DWORD size = 0;
    const DWORD version = StatusGetVersion(kStatusStamp, requested, static_cast<DWORD>(ApiGetLevel()), &size);
    if (version == 0) return Refuse(session, kApiErrVersion);
    // A null record asks for the size alone. It is answered after the version check but before
    // looking for the stamp, so a caller gets the size even when no interface stamp is stored.
    if (record == nullptr) return static_cast<LONG>(size);
    if (!ApiHasApiStamp(ctx)) return Refuse(session, kApiErrStampMissing);
    CfgPushDevmodeHistory(ctx);
    LONG answer = -1;
    if (LoadSlot(ctx, kInterfaceSlot)) {
        // When FillStamp refuses, it has already set the last error, so only a failed load sets
        // one here. Both paths go on to the pop below.
        answer = FillStamp(session, ctx, record, version) == 1 ? static_cast<LONG>(size) : -1;
    } else {
        ApiSetLastError(session, kApiErrStampMissing);
    }
    CfgPopDevmodeHistory(ctx, TRUE);
    return answer;
}

LONG StatusSetStampSelect(DWORD session, DWORD, BYTE* record, BYTE*, LONG) {
    SettingsContext* ctx = StatusContext(session);
    if (ctx == nullptr || record == nullptr) return -1;
    const DWORD switchWord = RecordU32(record, kSwitchOffset);
    // Switching off leaves the selected stamp id as it is and does not look at the id in the
    // record.
    if (switchWord == 0) {
        StatusPut(ctx, Item::zdmFuncSelectWaterMark, 0);
        return 1;
    }
    const DWORD publicId = RecordU32(record, kValueOffset);
    if (publicId == QSVL_STAMP_INTERFACE_ID) {
        if (!ApiHasApiStamp(ctx)) return -1;
        StatusPut(ctx, Item::zdmWmID, QSVL_STAMP_INTERFACE_ID);
    } else {
        const int listed = IsListedStamp(session, ctx, publicId);
        if (listed < 0) return Refuse(session, kApiErrGeneral);
        // Id 0 is refused even if listed: the stored id is one less than the public one, and 0 - 1
        // would wrap to 4294967295.
        if (listed == 0 || publicId == 0) return -1;
        StatusPut(ctx, Item::zdmWmID, publicId - 1);
    }
    // The switch is written last, after the id has been accepted, so a refused selection changes
    // neither setting.
    StatusPut(ctx, Item::zdmFuncSelectWaterMark, switchWord);
    return 1;
}

LONG StatusGetStampSelect(DWORD session, DWORD, BYTE* record, DWORD) {
    SettingsContext* ctx = StatusContext(session);
    if (ctx == nullptr) return -1;
    if (record != nullptr) {
        const DWORD slot = StatusGet(ctx, Item::zdmWmID);
        // Undoes the shift made by the SET: stored 0 is reported as 1, while the interface id is
        // kept unshifted in both directions.
        PutRecordU32(record, kValueOffset, slot == QSVL_STAMP_INTERFACE_ID ? slot : slot + 1);
        PutRecordU32(record, kSwitchOffset, StatusGet(ctx, Item::zdmFuncSelectWaterMark));
    }
    return kValueRecordSize;
}

LONG StatusCopyStoredStamp(DWORD session, DWORD publicId) {
    SettingsContext* ctx = StatusContext(session);
    if (ctx == nullptr) return -1;
    if (ApiGetLevel() < kStampCopyLevel) return 1;  // older callers: accepted, nothing done
    if (publicId == QSVL_STAMP_INTERFACE_ID || publicId == 0) return -1;
    const int listed = IsListedStamp(session, ctx, publicId);
    if (listed < 0) return Refuse(session, kApiErrGeneral);
    if (listed == 0) return -1;
    CfgPushDevmodeHistory(ctx);
    // Public id 5 is loaded from slot 4. The save runs only if the load succeeded, so a failed
    // load does not overwrite the stored interface stamp.
    const bool copied = LoadSlot(ctx, static_cast<LONG>(publicId - 1)) && StoSaveStamp(ctx, kInterfaceSlot);
    CfgPopDevmodeHistory(ctx, TRUE);
    return copied ? 1 : -1;
}
